// Cloud accounts: the accounts of the cloud service a device is bound to,
// their unbinding, and the switch of the cloud service itself.
//
// RZCGIConfigGetCloudAccount waits at most 15000 ms for its one request and
// RZCGIConfigUnbindCloudAccount 30000 ms, not the 5000 ms of most functions;
// RZCGIConfigSetCloudEnable sends one request and waits at most 5000 ms;
// RZCGIConfigCloudAccountFree sends none.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Cloud accounts -------------------------------------------------------------

// One bound account. Reply texts longer than a field are cut to its width
// less one; every text ends with a terminator. Numbers are the decimal
// values of their elements; numbers and texts are passed on as the device
// sent them (their values are the device's).
struct CloudAccount {
    int32_t id;            // "id"; sent back when unbinding
    char account[128];     // "account", the account's name
    char type[16];         // "type"; sent back when unbinding
    char createTime[32];   // "createTime", the device's text as it sent it
    int32_t creator;       // "creator", the device's number
    int32_t chnNo;         // "chnNo"; sent back when unbinding
    char powers[50];       // "powers", the device's text as it sent it
    char weekdays[16];     // "weekdays", the device's text as it sent it
    char periods[128];     // "periods", the device's text as it sent it
    uint32_t deleteMark;   // set to non-zero by the caller to unbind the account; never read
};

// Most accounts one list gives, far more than a device is bound to: the
// first RZCGI_CLOUD_ACCOUNTS_MAX "Account" elements are read, the rest are
// ignored, so a count of exactly this many may have been cut.
#define RZCGI_CLOUD_ACCOUNTS_MAX 1024u

// Lists the bound accounts ("get.network.account", 15 s time-out) into a
// zeroed array the library allocates: *accounts points at *count entries,
// which the caller gives back with RZCGIConfigCloudAccountFree (and only
// with it). The count is the device's "num", capped by the "Account"
// children of "RelatedAccount" the reply holds and by
// RZCGI_CLOUD_ACCOUNTS_MAX. Each field of an entry comes from the first
// element of its name anywhere below its "Account" (also one nested in
// another element); when that element has no text the field stays zero or
// empty, whatever later elements of the name hold. A "num" below 1, or a
// "RelatedAccount" without an "Account" child, gives 0 with *count 0 and
// *accounts as it was. -4 for a null argument (nothing sent). After a transport failure
// (its code), a device error (its "error") or a reply that is no XML or has
// no "error" (-1) both outputs are untouched; a reply without "num" (or
// with an empty one) or without "RelatedAccount" gives -1 with *count 0
// (and *accounts null for the latter).
RZCGI_API int RZCGIConfigGetCloudAccount(RZCGIHandle handle, CloudAccount** accounts, uint32_t* count);
// Unbinds ("set.network.account", 30 s time-out) the entries of accounts
// (count entries) whose deleteMark is not 0, sending their id, type and
// chnNo: every marked entry, however many (RZCGI_CLOUD_ACCOUNTS_MAX bounds
// reading only). A request goes out also when no entry is marked. The
// transport's code, else the reply's "error" (-1 for a reply that is no XML
// or has no "error"). -1 for a null array (nothing sent); a count of 0
// gives 0 without a request.
RZCGI_API int RZCGIConfigUnbindCloudAccount(RZCGIHandle handle, CloudAccount* accounts, uint32_t count);
// Releases an array from RZCGIConfigGetCloudAccount (no request); a null
// array does nothing. Always 0, but -5 for a null handle, and the array is
// then not released.
RZCGI_API int RZCGIConfigCloudAccountFree(RZCGIHandle handle, CloudAccount* accounts);
// Switches the cloud service on ("true" for enable not 0) or off ("false")
// ("set.network.cloud", one request, 5000 ms): the transport's code, else
// the reply's "error" (-1 for a reply that is no XML or has no "error").
RZCGI_API int RZCGIConfigSetCloudEnable(RZCGIHandle handle, uint8_t enable);
