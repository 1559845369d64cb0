// Device activation: the activation state, the rules a new password must
// follow, and the activation that gives the device its first password.
//
// Each function here sends one request and waits at most 5000 ms for it
// (RZCGISetDeviceActive sends none when the encryption fails).
#pragma once

#include <cstdint>

#include "rzcgi/RZString.h"
#include "rzcgi/session.h"

// ---- Device activation and password rules ---------------------------------------

// The device's activation state ("get.device.activestatus"), each field
// the device's number (0 when the reply lacks it).
struct ActiveInfo {
    int32_t ability_activedevice;     // whether the device offers activation
    int32_t activestatus;             // the device's activation state
    int32_t getbackpasswordquestion;  // whether recovery by security questions is offered
    int32_t getbackpasswordqremail;   // whether recovery by e-mail is offered
};

// The rules a new password must follow ("g.sys.passwordrules"), 0 when the
// reply lacks a value.
struct PasswordRule {
    int32_t pwdcharactertype;  // the device's code for the kinds of characters required
    int32_t pwdminlength;      // shortest password the device accepts
    int32_t pwdmaxlength;      // longest password the device accepts
};

// Sets the record to 0, then reads the activation state. The request carries
// no credentials whatever the session's mode. -4 for a null record (nothing
// sent); on every failure the record stays all 0.
RZCGI_API int RZCGIGetActiveInfo(RZCGIHandle handle, ActiveInfo* info);
// Sets the record to 0, then reads the password rules (a JSON request). The
// reply's "error" is not consulted: -1 when the reply is no JSON or has no
// top-level "content"; a value that is missing or no number reads as 0. -4
// for a null record (nothing sent).
RZCGI_API int RZCGIGetPwdRule(RZCGIHandle handle, PasswordRule* rule);
// Activates the device with password, which travels AES-128 encrypted under
// the library's activation key (build setting RZCGI_ACTIVATION_KEY), as
// lower-case hexadecimal text; the request carries no credentials. 0 when
// the device accepted the password, else its "error" (-1 without one, or
// when the encryption failed: then nothing is sent).
RZCGI_API int RZCGISetDeviceActive(RZCGIHandle handle, CRZString password);
