// Login lock, users and security abilities: the login check of the
// session's own credentials with the lock details, the device's salt and
// login delay, and the rights of one user.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "rzcgi/RZString.h"
#include "rzcgi/session.h"

// ---- Login lock, users and security abilities -----------------------------------

// The lock details the device reports with a refused login ("error" -4).
struct LoginLockInfo {
    uint8_t lockstate;        // "lockstate": 0 when the text is exactly "false", else 1
    uint32_t freeunlocktime;  // "freeunlocktime": the device's time until the lock ends, passed on as sent
    uint32_t freetrynumber;   // "freetrynumber": the device's count of remaining attempts
};

// A local date and time, as the library's clock gives it.
struct SecureTime {
    int32_t year;         // e.g. 2026
    int32_t month;        // 1 to 12
    int32_t day;          // 1 to 31
    int32_t hour;         // 0 to 23
    int32_t minute;       // 0 to 59
    int32_t second;       // 0 to 59
    int32_t millisecond;  // 0 to 999
};

// The device's salt and login delay ("g.secure.ability"). The unlock time is
// a SecureTime, a plain record of the base library's date-time fields: that
// time class itself is not part of the public headers.
struct SecureAbility {
    int32_t delay;          // "Delaytime": the device's delay in seconds
    CRZString salt;         // "salt": the device's salt text
    SecureTime unlockTime;  // local time of the request plus the delay (a SecureTime, not the base time class)
};

// Checks the session's credentials ("get.system.login"). The result is the
// device's "error", passed on unchanged: 0 for a good login; the device's -4
// for a refused one, which also fills lock from the reply's "lockinfo"
// (each field only when its element is present with a text); any other
// value leaves lock untouched. The device's -4 is the same number as the library's -4
// for a null lock, which is given before anything is sent: with a non-null
// lock, -4 always means the login was refused. A transport failure gives
// its code; -1 for a reply that is no XML or has no "error" (or one that is
// no whole number).
RZCGI_API int RZCGIConfigGetSystemLogin(RZCGIHandle handle, LoginLockInfo* lock);
// Reads the device's salt and delay ("g.secure.ability") into ability,
// which is not cleared. The reply's "error" is not consulted: -1 without a
// "salt" element, or without a "Delaytime" element (salt then assigned). A
// non-empty delay sets delay and unlockTime (the local time just before the
// request plus the delay); an empty one leaves both untouched. -4 for a
// null record (nothing sent).
RZCGI_API int RZCGIGetSecureAbility(RZCGIHandle handle, SecureAbility* ability);
// Children of "authoritylist" one rights read looks at: the rest are
// ignored. Far more than a device lists, rights of each of its 128 channels
// included, so that the map holds every right the device names; a cut could
// not show in the map, which has no count.
#define RZCGI_USER_RIGHTS_MAX 65536u

// Reads the rights of user ("get.user.info") into rights: each entry of the
// reply's "authoritylist" (its first RZCGI_USER_RIGHTS_MAX children) with a
// non-empty "authorityname" and "enable" sets rights[name] to true when
// enable is exactly "true", else false. Entries already in rights that the
// reply does not name are kept. -4 for a null user or rights (nothing
// sent); -1 without "authoritylist".
RZCGI_API int RZCGIGetUserInfo(RZCGIHandle handle, const char* user, std::map<std::string, bool>* rights);
