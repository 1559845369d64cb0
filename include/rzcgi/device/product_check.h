// The device's production and security state: ten short texts the device
// reports, passed on uninterpreted.
//
// RZCGIGetProductCheck sends one JSON request and waits at most 5000 ms for
// it.
#pragma once

#include "rzcgi/session.h"

// ---- Product check --------------------------------------------------------------

// The production and security state texts. Texts longer than 15 characters
// are cut to 15; every field ends with a terminator.
struct ProductCheckInfo {
    char product_cfg[16];     // "product_cfg", the product configuration
    char upf_aes_key[16];     // "upf_aes_key", state of the upgrade-file AES key
    char upf_public_pem[16];  // "upf_public_pem", state of the upgrade-file public key
    char jtag[16];            // "jtag", state of the JTAG port
    char security[16];        // "security", the security state
    char efuse0[16];          // "efuse0" of "efuse"
    char efuse1[16];          // "efuse1" of "efuse"
    char efuse2[16];          // "efuse2" of "efuse"
    char efuse3[16];          // "efuse3" of "efuse"
    char efuse4[16];          // "efuse4" of "efuse"
};

// Reads the state texts into info (a number is taken as its decimal text;
// a missing member leaves its field empty). -4 for a null info (nothing
// sent). On a transport failure, a device "error", a reply that is no JSON
// (-1, not the parser's code) or one without "content" (-1) the record is
// untouched; a "content" without "efuse" gives -1 after the first five
// fields were filled and the eFuse fields cleared.
RZCGI_API int RZCGIGetProductCheck(RZCGIHandle handle, ProductCheckInfo* info);
