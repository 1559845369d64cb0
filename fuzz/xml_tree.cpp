// The XML layer on arbitrary replies: parse, walk every element and
// attribute, look elements up by name and by dotted path, and take texts
// over from the tree.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

// Enough to reach everything a device reply holds, few enough to stay fast
// on inputs of many thousand elements.
constexpr size_t kMaxVisited = 4000;
constexpr size_t kMaxPathParts = 6;

// Paths the library's readers look up.
const char* const kPaths[] = {"error",          "body.content",    "content",   "schedule.sunday.time1.start",
                              "ptzlist",        "datalist",        "body.error", "envelope.body.content.channel",
                              "whiteflicker.value", "alarmport"};

bool HasDot(const char* name) { return std::strchr(name, '.') != nullptr; }

struct Frame {
    CRZXmlNode* node;
    std::vector<std::string> chain;  // names from the first element below the root down to node
    bool started = false;            // the node's walk has handed out its first child
};

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    // An exact-size copy: a read past the reply is a read past this buffer.
    std::vector<char> text(data, data + size);
    XmlTree root(CRZXmlNode::ParseXml(text.data(), text.size()));
    if (!root) return 0;

    for (const char* path : kPaths) {
        CRZXmlNode* found = root->FindNode(path);
        const char* last = std::strrchr(path, '.');
        if (found) FUZZ_CHECK(std::strcmp(found->GetKey(), last ? last + 1 : path) == 0);
        // The readers' lookup agrees with the tree's.
        FUZZ_CHECK(IRZCGIConfig::GetChildValue(root.get(), path) == (found ? found->GetValue() : nullptr));
    }
    IRZCGIConfig::GetNodeError(root.get());

    // Walk the tree depth first with an explicit stack (replies may nest
    // deeply). A walk hands out one wrapper, valid until that walk moves
    // on: each entry of the stack is a node whose walk is under way, and
    // the entry above it is its current child.
    size_t visited = 0;
    std::vector<char*> taken;
    auto check = [&](CRZXmlNode* node, const std::vector<std::string>& chain) {
        ++visited;
        const char* key = node->GetKey();
        FUZZ_CHECK(key != nullptr);
        if (const char* value = node->GetValue()) (void)std::strlen(value);

        for (CRZXmlAttr* attr = node->GetFirstAttr(); attr; attr = node->GetNextAttr()) {
            const char* name = attr->GetKey();
            FUZZ_CHECK(name != nullptr && attr->GetValue() != nullptr);
            // By name, the first attribute of that name.
            CRZXmlAttr* byName = node->FindAttr(name);
            FUZZ_CHECK(byName != nullptr && std::strcmp(byName->GetKey(), name) == 0);
            FUZZ_CHECK(IRZCGIConfig::GetAttrValue(node, name) == byName->GetValue());
        }

        // A dotted path of real element names always finds an element of the
        // last name (the first such chain, not necessarily this one).
        if (!chain.empty() && chain.size() <= kMaxPathParts) {
            std::string path;
            bool usable = true;
            for (const std::string& part : chain) {
                usable = usable && !part.empty() && !HasDot(part.c_str());
                if (!path.empty()) path += '.';
                path += part;
            }
            if (usable) {
                CRZXmlNode* found = root->FindNode(path.c_str());
                FUZZ_CHECK(found != nullptr);
                FUZZ_CHECK(chain.back() == found->GetKey());
            }
        }
        if (*key && !HasDot(key)) FUZZ_CHECK(root->FindNode(key) != nullptr);

        // Take the text of every third element over; the tree frees the rest.
        if (visited % 3 == 0) {
            char** value = CRZXmlNode::GetValue(node);
            FUZZ_CHECK(value != nullptr);
            if (*value) {
                const char* text = node->GetValue();
                FUZZ_CHECK(text != nullptr && std::strcmp(text, *value) == 0);
                taken.push_back(*value);
                *value = nullptr;
                // Asking again hands nothing more out.
                FUZZ_CHECK(*CRZXmlNode::GetValue(node) == nullptr);
            }
        }
    };
    std::vector<Frame> stack{{root.get(), {}}};
    check(root.get(), {});
    while (!stack.empty() && visited < kMaxVisited) {
        Frame& top = stack.back();
        CRZXmlNode* child = top.started ? top.node->GetNextChild() : top.node->GetFirstChild();
        if (!top.started && top.node != root.get()) {
            // The first element child is the one the walk starts with (the
            // same element: the same name text of the document).
            CRZXmlNode* first = top.node->GetFirstNode();
            FUZZ_CHECK(child ? first != nullptr && first->GetKey() == child->GetKey() : first == nullptr);
        }
        top.started = true;
        if (!child) {
            stack.pop_back();
            continue;
        }
        std::vector<std::string> chain = top.chain;
        chain.push_back(child->GetKey());
        check(child, chain);
        stack.push_back({child, std::move(chain)});
    }

    root.reset();
    // Taken texts outlive their tree.
    for (char* value : taken) {
        (void)std::strlen(value);
        std::free(value);
    }
    return 0;
}
