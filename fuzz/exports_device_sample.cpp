// Sample group of the exports harness: the product check. (The device
// groups take it over.)

#include "rzcgi/device/product_check.h"
#include "support/exports.h"

template <>
struct fuzzing::Texts<ProductCheckInfo> {
    template <class F>
    static void Each(ProductCheckInfo& r, F&& f) {
        f(r.product_cfg), f(r.upf_aes_key), f(r.upf_public_pem), f(r.jtag), f(r.security);
        f(r.efuse0), f(r.efuse1), f(r.efuse2), f(r.efuse3), f(r.efuse4);
    }
};

FUZZ_EXPORT(RZCGIGetProductCheck) {
    fuzzing::Record<ProductCheckInfo> info;
    RZCGIGetProductCheck(handle, info.get());
    info.CheckTexts();
}
