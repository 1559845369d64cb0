// The JSON document on arbitrary text: a reply parsed into its compact
// read-only form reads exactly as the same text parsed into the mutable
// form (a member of a built document), and both accept what the JSON
// library accepts (within the nesting limit): every value, key, number and
// text read, and the text built again.
//
// Input: the JSON text.

#include <string>
#include <vector>

#include "RZBase/RZJson.h"
#include "support/fuzz_support.h"

namespace {

std::string Built(const IRZJsonNode& node) {
    CRZString text;
    node.Build(text);
    return text.str();
}

// True when text nests no deeper than the document's limit (brackets
// outside strings; the text is known to be JSON).
bool WithinDepth(const std::string& text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > RZ_JSON_MAX_DEPTH) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Every read of a value agrees between the two forms, containers walked
// by position and by key (the walk is bounded by the text's size).
void CheckSameReads(IRZJsonNode a, IRZJsonNode b, int depth) {
    FUZZ_CHECK(a.IsValid() == b.IsValid());
    if (!a.IsValid()) return;
    FUZZ_CHECK(a.IsObject() == b.IsObject() && a.IsArray() == b.IsArray());
    FUZZ_CHECK(a.GetNumber() == b.GetNumber());
    FUZZ_CHECK(a.GetScalar().dump() == b.GetScalar().dump());
    if (depth == 0) return;
    const int n = a.GetNumber();
    for (int i = 0; i < n; ++i) {
        CRZString ka, kb;
        FUZZ_CHECK(a.GetKey(static_cast<size_t>(i), ka) == b.GetKey(static_cast<size_t>(i), kb));
        FUZZ_CHECK(ka == kb);
        CheckSameReads(a.GetChild(i), b.GetChild(i), depth - 1);
        if (!a.IsObject()) continue;
        const char* key = ka.c_str();
        int ia = -7, ib = -7;
        long long la = -7, lb = -7;
        CRZString ta("keep"), tb("keep");
        std::vector<int> va{9}, vb{9};
        std::vector<CRZString> xa, xb;
        FUZZ_CHECK(a.Exchange(key, ia, false) == b.Exchange(key, ib, false) && ia == ib);
        FUZZ_CHECK(a.Exchange(key, la, false) == b.Exchange(key, lb, false) && la == lb);
        FUZZ_CHECK(a.Exchange(key, ta, false) == b.Exchange(key, tb, false) && ta == tb);
        FUZZ_CHECK(a.Exchange(key, va, false) == b.Exchange(key, vb, false) && va == vb);
        FUZZ_CHECK(a.Exchange(key, xa, false) == b.Exchange(key, xb, false) && xa.size() == xb.size());
        for (size_t k = 0; k < xa.size(); ++k) FUZZ_CHECK(xa[k] == xb[k]);
    }
    CRZString none;
    FUZZ_CHECK(!a.GetKey(static_cast<size_t>(n), none) && !a.GetChild(static_cast<size_t>(n)).IsValid());
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    IRZJsonNode compact;
    const int compactRc = compact.Parse(text.data(), static_cast<long>(text.size()));
    IRZJsonNode holder;
    holder.Create();
    IRZJsonNode dom = holder.GetChild("v", true);
    const int domRc = dom.Parse(text.data(), static_cast<long>(text.size()));
    FUZZ_CHECK(compactRc == domRc);
    FUZZ_CHECK(compactRc == 0 || compactRc == RZ_JSON_PARSE_FAILED);

    // The library's own judgement of the text, within the nesting limit.
    const bool json = nlohmann::json::accept(text);
    if (json && WithinDepth(text)) FUZZ_CHECK(compactRc == 0);
    if (!json) FUZZ_CHECK(compactRc != 0);
    if (compactRc != 0) {
        FUZZ_CHECK(Built(compact) == "null");
        return 0;
    }
    FUZZ_CHECK(compact.GetDocumentBytes() <= 4 * text.size() + (64 << 10));
    FUZZ_CHECK(Built(compact) == Built(dom));
    CheckSameReads(compact, dom, 64);
    return 0;
}
