// Product check over JSON: "g.product.check" reports the production and
// security state texts.

#include <cstddef>
#include <cstring>

#include "rzcgi/device/product_check.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

struct StateText {
    const char* key;
    size_t offset;
};

#define STATE_TEXT(member) {#member, offsetof(ProductCheckInfo, member)}
// Members of "content".
const StateText kContentTexts[] = {STATE_TEXT(product_cfg), STATE_TEXT(upf_aes_key), STATE_TEXT(upf_public_pem),
                                   STATE_TEXT(jtag), STATE_TEXT(security)};
// Members of "content"."efuse".
const StateText kEfuseTexts[] = {STATE_TEXT(efuse0), STATE_TEXT(efuse1), STATE_TEXT(efuse2), STATE_TEXT(efuse3),
                                 STATE_TEXT(efuse4)};
#undef STATE_TEXT
constexpr size_t kTextWidth = sizeof(ProductCheckInfo::product_cfg);

template <size_t N>
void ReadTexts(IRZJsonNode& node, ProductCheckInfo* info, const StateText (&texts)[N]) {
    for (const StateText& text : texts) {
        CRZString value;
        if (node.Exchange(text.key, value, false))
            CopyCut(reinterpret_cast<char*>(info) + text.offset, kTextWidth, value.c_str());
    }
}

}  // namespace

int IRZCGIConfig::GetProductCheck(ProductCheckInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root;
    int rc = QueryJson("g.product.check", CRZString("\"content\": { }"), root);
    // A reply that is no JSON (the parser's code, nothing parsed) is a
    // failure of the library's own (-1); a device "error" of that number
    // (which only an object holds) stays the device's.
    if (rc == RZ_JSON_PARSE_FAILED && !root.IsObject()) return RZCGI_ERR_FAILED;
    if (rc != 0) return rc;
    IRZJsonNode values = root.GetChild("content");
    if (!values.IsValid()) return RZCGI_ERR_FAILED;
    std::memset(info, 0, sizeof *info);
    ReadTexts(values, info, kContentTexts);
    IRZJsonNode efuse = values.GetChild("efuse");
    if (!efuse.IsValid()) return RZCGI_ERR_FAILED;
    ReadTexts(efuse, info, kEfuseTexts);
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIGetProductCheck, (RZCGIHandle handle, ProductCheckInfo* info), GetProductCheck, (info))
