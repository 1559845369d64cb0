// Consumer-camera verification code: changed with the SHA-256 digests of the
// old and the new code, never with the codes themselves.
//
// RZCGIIOTConfigSetDeviceVerifycode sends one request and waits at most
// 5000 ms for it.
#pragma once

#include "rzcgi/RZString.h"
#include "rzcgi/session.h"

// ---- Camera verification code ------------------------------------------------

// A change of the camera's verification code; read only.
struct VerifyCodeChange {
    char oldcode[20];  // the current code, at most 19 characters (read at most to the field's width)
    char newcode[28];  // the new code, at most 27 characters (read at most to the field's width)
    CRZString aespwd;  // an already protected password text; sent only when not empty
};

// Sends the lowercase hexadecimal SHA-256 digests of the old and the new
// code, aespwd when not empty, account id 0 and the encoded flag
// ("set.seurity.verifycode"). -4 for a null change.
RZCGI_API int RZCGIIOTConfigSetDeviceVerifycode(RZCGIHandle handle, VerifyCodeChange* change);
