// Storage: the disks of a recorder, the RAID arrays built from them, hot
// spares, and the state of the last RAID operation.
//
// Numbering is 0-based throughout: a disk or array id read from the device
// is stored as the device's id - 1, and every function that names a disk or
// an array sends index + 1. A disk set is a bit mask in which bit n stands
// for the device's disk n + 1.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Storage and RAID ---------------------------------------------------------

// Disks one HddList holds; a reply with more fills the first ones.
#define RZCGI_HDD_MAX 8
// Arrays one RaidList holds; a reply with more fills the first ones.
#define RZCGI_RAID_MAX 8

// One disk. A reply text is copied only when it is shorter than its field;
// a longer one leaves the field empty.
struct HddInfo {
    uint32_t id;          // the device's disk id - 1
    char capacity[32];    // capacity text, as the device gives it
    char type[32];        // disk type text
    char status[32];      // disk state text
    char modelname[64];   // model name
};

// Every disk (RZCGIConfigGetHDD).
struct HddList {
    HddInfo hdd[RZCGI_HDD_MAX];  // in reply order
    uint32_t count;              // entries filled, 0 to RZCGI_HDD_MAX
    uint32_t hddnumber;          // the device's "hddnumber"
    uint32_t hddenable;          // disks of "hddenable": disk n sets bit n - 1
};

// One RAID array; texts as in HddInfo.
struct RaidInfo {
    uint32_t id;          // the device's array id - 1
    char capacity[32];    // capacity text
    char type[32];        // RAID type text, as the device names it
    char status[32];      // array state text
    char spare[32];       // hot-spare text
    uint32_t hdd;         // member disks: disk n sets bit n - 1
};

// Every RAID array (RZCGIConfigGetHDDVersionRaid).
struct RaidList {
    char version[64];              // RAID version; empty when 64 characters or longer
    RaidInfo raid[RZCGI_RAID_MAX]; // in reply order
    uint32_t count;                // entries filled, 0 to RZCGI_RAID_MAX
};

// Clears list and reads every disk ("get.raid.hdd"): each "hdd" child of the
// reply's "hddinfo" fills the next entry (other children use none). A reply
// without "hddinfo" gives 0 with no entry. -4 for a null list.
RZCGI_API int RZCGIConfigGetHDD(RZCGIHandle handle, HddList* list);
// Clears list and reads the RAID version and every array ("get.raid.base"):
// each "raid" child of the reply's "content" fills the next entry. A reply
// without "content" gives 0 with no entry. -4 for a null list.
RZCGI_API int RZCGIConfigGetHDDVersionRaid(RZCGIHandle handle, RaidList* list);
// Marks disk index (0-based) as hot spare when operation is 0, else releases
// it. -4 for a negative index, nothing sent.
RZCGI_API int RZCGIConfigSetHDDSpare(RZCGIHandle handle, int index, uint32_t operation);
// Creates an array of RAID type raidType (0-based, sent + 1) from the disks
// of the mask disks. A null handle gives -4.
RZCGI_API int RZCGIConfigSetRaidCreate(RZCGIHandle handle, int raidType, uint32_t disks);
// Lets the device build its arrays by itself. A null handle gives -4.
RZCGI_API int RZCGIConfigSetRaidQuickCreate(RZCGIHandle handle);
// Deletes array index (0-based), or every array when index is negative.
RZCGI_API int RZCGIConfigSetRaidDelete(RZCGIHandle handle, int index);
// State and result of the last RAID operation ("handlestatus",
// "handleresult"); a value the reply lacks leaves the caller's unchanged.
// -4 for a null status or result.
RZCGI_API int RZCGIConfigGetRaidStatus(RZCGIHandle handle, uint32_t* status, uint32_t* result);
