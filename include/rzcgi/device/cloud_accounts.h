// Cloud accounts: the accounts of the cloud service a device is bound to,
// their unbinding, and the switch of the cloud service itself.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Cloud accounts -------------------------------------------------------------

// One bound account. Reply texts longer than a field are cut to its width
// less one; every text ends with a terminator.
struct CloudAccount {
    int32_t id;            // "id"; sent back when unbinding
    char account[128];     // "account", the account's name
    char type[16];         // "type"; sent back when unbinding
    char createTime[32];   // "createTime", the device's text
    int32_t creator;       // "creator"
    int32_t chnNo;         // "chnNo"; sent back when unbinding
    char powers[50];       // "powers", the device's text
    char weekdays[16];     // "weekdays", the device's text
    char periods[128];     // "periods", the device's text
    uint32_t deleteMark;   // set to non-zero by the caller to unbind the account; never read
};

// Most accounts one list gives, far more than a device is bound to: the
// first RZCGI_CLOUD_ACCOUNTS_MAX "Account" elements are read, the rest are
// ignored, so a count of exactly this many may have been cut.
#define RZCGI_CLOUD_ACCOUNTS_MAX 1024u

// Lists the bound accounts (15 s time-out) into a zeroed array the library
// allocates: *accounts points at *count entries, which the caller gives back
// with RZCGIConfigCloudAccountFree (and only with it). The count is the
// device's "num", capped by the "Account" elements the reply holds and by
// RZCGI_CLOUD_ACCOUNTS_MAX; an entry
// is filled from the elements present. A count of 0 gives 0 and leaves
// *accounts as it was. -4 for a null argument (nothing sent); on a device
// error or a reply that is no XML both outputs are untouched; a reply
// without "num" or "RelatedAccount" gives -1 with *count 0 (and *accounts
// null for the latter).
RZCGI_API int RZCGIConfigGetCloudAccount(RZCGIHandle handle, CloudAccount** accounts, uint32_t* count);
// Unbinds the entries of accounts (count entries) whose deleteMark is not 0,
// sending their id, type and chnNo (30 s time-out): every marked entry,
// however many (RZCGI_CLOUD_ACCOUNTS_MAX bounds reading only). A request
// goes out also when no entry is marked. -1 for a null array (nothing
// sent); a count of 0 gives 0 without a request.
RZCGI_API int RZCGIConfigUnbindCloudAccount(RZCGIHandle handle, CloudAccount* accounts, uint32_t count);
// Releases an array from RZCGIConfigGetCloudAccount; a null array does
// nothing. Always 0, but -5 for a null handle, and the array is then not
// released.
RZCGI_API int RZCGIConfigCloudAccountFree(RZCGIHandle handle, CloudAccount* accounts);
// Switches the cloud service on (enable not 0) or off.
RZCGI_API int RZCGIConfigSetCloudEnable(RZCGIHandle handle, uint8_t enable);
