// Device session and protocol: the handle, return codes, shared records and
// the functions that create, delete and query a session.
#pragma once

#include "rzcgi/abi.h"
#include <cstdint>

#include "rzcgi/RZString.h"

#define RZCGI_API extern "C" __attribute__((visibility("default")))

// Handle of one device session, from RZCGIConfigCreate.
typedef void* RZCGIHandle;

// ---- Return codes -----------------------------------------------------------
enum {
    RZCGI_OK = 0,              // success
    RZCGI_ERR_FAILED = -1,     // reply not parseable, "error" or a required element missing,
                               // 401 in digest mode without a digest challenge, device-kind
                               // object missing, any exception inside the library
    RZCGI_ERR_ARGUMENT = -4,   // null record, negative channel, value out of range, bad schedule
    RZCGI_ERR_HANDLE = -5,     // null handle
    RZCGI_ERR_JSON_PARSE = -900,  // a JSON reply the JSON model could not parse
    // -1001 ... -1099: the HTTP client failed; the code is -1000 - the libcurl
    // error: -1003 URL malformed, -1006 host name not found, -1007 no
    // connection, -1028 time-out, -1052 connection closed without a reply,
    // -1056 receive failure (connection reset), -1060 certificate refused,
    // -1063 reply larger than the largest accepted.
    RZCGI_ERR_HTTP_CLIENT_BASE = -1000,
};
// Any other code is an HTTP status (401, 404, 500 ...) or the device's "error".
// A device's "error" is passed on unchanged, so a device may answer with a
// number that is also one of the codes above (a device's -4, for instance).

// ---- Shared records ---------------------------------------------------------

// A date and time. The media search and the heat-map report send it as
// "%d-%02d-%02dt%02d:%02d:%02dz", the smart search as
// "%04d-%02d-%02dT%02d:%02d:%02d"; the schedules use its time of day only.
struct CGITime {
    int32_t year;      // e.g. 2026
    int32_t month;     // 1 to 12
    int32_t day;       // 1 to 31
    int32_t unused1;   // neither read nor written by the library
    int32_t hour;      // 0 to 23
    int32_t minute;    // 0 to 59
    int32_t second;    // 0 to 59
    int32_t unused2;   // neither read nor written by the library
};

// Channels 1 to 64 (channel n at bit n-1 of low) and 65 to 128 (bit n-65 of high).
struct ChannelMaskPair {
    uint64_t low;   // channels 1 to 64
    uint64_t high;  // channels 65 to 128
};

#include "rzcgi/blocks.h"

// ---- Time-outs --------------------------------------------------------------
// Every request is one POST on a new connection and waits at most its
// time-out for the whole exchange (name resolution, connection, TLS, request
// and reply); one that has not ended by then fails with -1028. A request
// waits at most 5000 ms unless its function's header says otherwise; where a
// function takes a time-out, 0 means 5000 ms. In HTTP digest mode a request
// the device answers with 401 is sent once more with the digest answer and
// the same time-out, so it can wait twice as long. A function that sends
// several requests can wait the sum of their time-outs; each header says
// which of its functions send more than one.

// ---- Session ----------------------------------------------------------------

// The device's stream key (RZCGIConfigGetKey).
struct StreamKeyInfo {
    char key[36];       // "key", when shorter than 36 characters
    char kmw[512];      // "kmw", when shorter than 512 characters
    char synctime[32];  // "synctime", when shorter than 32 characters
};

// Opens a session for url, "scheme://user:password@address:port/path"
// (HTTPS when the scheme is "https" in any case, else HTTP). The markers
// "/passwordencryption" (user-name-token mode) and "/pwdencryp" (password
// encode flag) are cut out of the URL. Sends two requests, one after the
// other and neither answered with a digest retry: the stream-key request
// ("get.device.streamkey", at most 2000 ms) and the header probe
// ("get.header.content", at most 5000 ms). Returns 0 whether or not the
// device answered: against a device that accepts the connection and never
// answers, creation takes 7 s and gives 0, with no stream key and digest
// mode off. -4 for a null url (the handle is set to null first, nothing
// sent).
RZCGI_API int RZCGIConfigCreate(RZCGIHandle* handle, const char* url);
// Ends the session (no request): frees it, its device-kind object, the
// media-search results and every recording-status array its reads handed
// out (each RZCGIGetRecordStatus keeps one until here, so a session that
// polls the status grows until it is deleted). The handle is invalid
// afterwards.
RZCGI_API int RZCGIConfigDelete(RZCGIHandle handle);
// Creates (or replaces) the device-kind object that answers media search and
// motion detection; arg must not be null (-4, nothing sent) and is not
// otherwise used. Releases the previous device-kind object and its
// media-search results. The object is a second session on the same URL, in
// the session's credential mode, and its creation sends the same two
// requests as RZCGIConfigCreate (2000 ms and 5000 ms, up to 7 s in all); it
// gives 0 whether or not the device answered them.
RZCGI_API int RZCGIGetDeviceSpecialInfo(RZCGIHandle handle, void* arg);
// Asks the device for its stream key into info ("get.device.streamkey", one
// request waiting at most timeoutMs milliseconds; 0 means 5000). The key
// kept by the session is not changed. -4 for a null info (nothing sent).
RZCGI_API int RZCGIConfigGetKey(RZCGIHandle handle, StreamKeyInfo* info, uint32_t timeoutMs);
// Copies the key the session received at creation into buffer (at least 36
// characters), without a request: 0, or -1 with an empty text when the
// session holds no key; -4 for a null buffer.
RZCGI_API int RZCGIConfigGetExistKey(RZCGIHandle handle, char* buffer);
