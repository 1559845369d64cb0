// The "error" value of arbitrary replies, XML and JSON, and the JSON model's
// reads of the values a JSON reply carries.

#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

// Reads what a JSON reader of the library reads from a value, going at most
// depth levels down.
void Walk(IRZJsonNode node, int depth) {
    int number = 0;
    long long wide = 0;
    CRZString text;
    std::vector<int> numbers;
    std::vector<CRZString> texts;
    for (const char* key : {"error", "body", "content", "id", "list", "total"}) {
        node.Exchange(key, number, false);
        node.Exchange(key, wide, false);
        node.Exchange(key, text, false);
        node.Exchange(key, numbers, false);
        node.Exchange(key, texts, false);
    }
    const int count = node.GetNumber();
    FUZZ_CHECK(count >= 0);
    if (depth == 0) return;
    for (int i = 0; i < count && i < 8; ++i) Walk(node.GetChild(i), depth - 1);
    Walk(node.GetChild("body"), depth - 1);
    FUZZ_CHECK(!node.GetChild(-1).IsValid());
    FUZZ_CHECK(!node.GetChild(static_cast<size_t>(count)).IsValid());
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const CRZString reply(std::string(reinterpret_cast<const char*>(data), size));

    // XML: the text's error and the parsed tree's agree.
    const int xmlError = IRZCGIConfig::GetXmlError(&reply);
    {
        XmlTree tree(CRZXmlNode::ParseXml(reply.c_str(), reply.Length()));
        FUZZ_CHECK(xmlError == IRZCGIConfig::GetNodeError(tree.get()));
        if (!tree) FUZZ_CHECK(xmlError == RZCGI_ERR_FAILED);
        // An "error" that is no number never reads as success.
        const char* text = IRZCGIConfig::GetChildValue(tree.get(), "error");
        if (xmlError == 0) FUZZ_CHECK(text != nullptr && std::strpbrk(text, "0123456789") != nullptr);
    }

    // JSON: a reply the model cannot parse gives its parse code.
    const int jsonError = IRZCGIConfig::GetJsonError(&reply);
    IRZJsonNode root;
    const int parsed = root.Parse(reply.c_str(), -1);
    if (parsed != 0) {
        FUZZ_CHECK(jsonError == parsed);
    } else {
        Walk(root, 3);
        CRZString built;
        root.Build(built);
        // What the model builds it parses again to the same text.
        IRZJsonNode again;
        FUZZ_CHECK(again.Parse(built.c_str(), static_cast<long>(built.Length())) == 0);
        CRZString rebuilt;
        again.Build(rebuilt);
        FUZZ_CHECK(rebuilt == built);
    }
    // Also with an explicit length: no read past it.
    std::vector<char> exact(data, data + size);
    IRZJsonNode sized;
    sized.Parse(exact.data(), static_cast<long>(exact.size()));
    return 0;
}
