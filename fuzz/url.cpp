// The device URL on arbitrary texts: the URL parser, the session built from
// it (markers, credentials, nonce, header password) and the request headers
// that carry its credentials, which must hold the user name intact.

#include <cstring>
#include <string>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

// RFC 3629 UTF-8 (what the JSON parser accepts in a string).
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t more;
        unsigned min;
        unsigned code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = code << 6 | (d & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

// XML keeps a text as it is when it has something besides blanks and no
// carriage return (line ends are normalised, blank-only texts dropped).
bool XmlKeepsIntact(const std::string& text) {
    if (text.find('\r') != std::string::npos) return false;
    return text.find_first_not_of(" \t\n") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A URL is a terminated text: it ends at the first zero byte.
    const std::string url(reinterpret_cast<const char*>(data), size);
    const char* text = url.c_str();

    CRZUrl parsed;
    parsed = text;
    FUZZ_CHECK(parsed.IsEmpty() == (*text == '\0'));
    const std::string target = parsed.GetURL();
    const std::string user = parsed.GetUsername();
    (void)parsed.GetProtocol(), (void)parsed.GetURLFull(), (void)parsed.GetPassword(), (void)parsed.GetHost();
    FUZZ_CHECK(parsed.GetPort() >= 0 && parsed.GetPort() <= 65535);
    // The credentials end at the last '@' before the query or fragment: the
    // host holds none, nor does the path up to its query.
    FUZZ_CHECK(std::string(parsed.GetHost()).find('@') == std::string::npos);
    const std::string path = parsed.GetPath();
    FUZZ_CHECK(path.substr(0, path.find_first_of("?#")).find('@') == std::string::npos);

    fuzzing::ClearScript();  // the device does not answer
    RZCGIHandle handle = nullptr;
    FUZZ_CHECK(RZCGIConfigCreate(&handle, text) == 0 && handle != nullptr);
    IRZCGIConfig& session = *static_cast<IRZCGIConfig*>(handle);
    // Creation sent the stream-key request and the header probe, unless the
    // URL without its markers (the one requests go to) names no host.
    std::string kept = text;
    for (const char* marker : {"/passwordencryption", "/pwdencryp"}) {
        const size_t at = kept.find(marker);
        if (at != std::string::npos) kept.erase(at, std::strlen(marker));
    }
    CRZUrl posted;
    posted = kept.c_str();
    FUZZ_CHECK(fuzzing::Sent().size() == (*posted.GetHost() ? 2u : 0u));

    const std::string name = session.GetUserName() ? session.GetUserName() : "";
    CRZString header;
    session.BuildXmlHeader(&header);
    {
        XmlTree tree(CRZXmlNode::ParseXml(header.c_str(), header.Length()));
        FUZZ_CHECK(tree != nullptr);  // escaped credentials never break the element
        if (XmlKeepsIntact(name)) {
            const char* got = IRZCGIConfig::GetChildValue(tree.get(), "header.username");
            FUZZ_CHECK(got != nullptr && name == got);
        }
    }
    CRZString json;
    session.BuildJsonHeader(&json);
    if (IsUtf8(name) && IsUtf8(session.GetHeaderPassword() ? session.GetHeaderPassword() : "")) {
        const nlohmann::json value = nlohmann::json::parse(json.str(), nullptr, false);
        FUZZ_CHECK(!value.is_discarded());
        FUZZ_CHECK(value.value("username", std::string("<none>")) == name);
    }
    FUZZ_CHECK(RZCGIConfigDelete(handle) == 0);
    return 0;
}
