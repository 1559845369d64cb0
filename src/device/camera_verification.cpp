// Consumer-camera verification code: "set.seurity.verifycode" (the device's
// spelling) carries the SHA-256 digests of the old and the new code.

#include <cstdio>
#include <cstring>

#include "rzcgi/device/camera_verification.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

// Replaces the camera's verification code by sending hex digests of the old and new codes in place
// of the codes themselves. The setter hashes both fields with the helper here and adds the aespwd
// text when there is one.
CRZString IRZCGIConfig::Sha256Hex(const char* text, size_t maxLength) {
    // The limit lets a code fill its whole array without a terminator. A null text is hashed as an
    // empty one.
    const size_t length = text ? strnlen(text, maxLength) : 0;
    unsigned char digest[32];
    RZSHA256(length ? text : "", length, digest);
    CRZString hex;
    // Two digits per byte keep leading zeros: 10 becomes "0a", so the result has 64 characters.
    for (unsigned char byte : digest) hex.Append("%02x", byte);
    return hex;
}

int IRZCGIConfig::SetDeviceVerifycode(const VerifyCodeChange* change) {
    if (!change) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.AppendText("<content><old>");
    content.AppendText(Sha256Hex(change->oldcode, sizeof change->oldcode).str());
    content.AppendText("</old><new>");
    content.AppendText(Sha256Hex(change->newcode, sizeof change->newcode).str());
    content.AppendText("</new>");
    // An empty aespwd leaves the element out altogether.
    if (!change->aespwd.IsEmpty()) {
        content.AppendText("<aespwd>");
        content.AppendText(XmlEscape(change->aespwd.c_str(), change->aespwd.Length()));
        content.AppendText("</aespwd>");
    }
    content.AppendText("<acountid>0</acountid><bencode>true</bencode></content>");
    return CommandXml("set.seurity.verifycode", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigSetDeviceVerifycode, (RZCGIHandle handle, VerifyCodeChange* change),
              SetDeviceVerifycode, (change))
