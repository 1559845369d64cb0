// Plate comparison: recognised plates checked against the device's plate
// databases. The base setting is device-wide (a switch and the databases,
// each with its own selection flag); the schedule and linkage, kept per
// plate database, are read and written with
// RZCGIConfigGetLicencePlateCompareAlarm and
// RZCGIConfigSetLicencePlateCompareAlarm (rzcgi/smart/detection.h).
//
// Each function here sends one request ("get.smart.lprcmp",
// "set.smart.lprcmp") and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// Plate databases a PlateCompareConfig holds; a reply with more fills the
// first ones, and a count above it sends this many.
#define RZCGI_PLATE_COMPARE_DBS 8

// One plate database of the comparison.
struct PlateCompareItem {
    uint32_t id;    // the database id as the device gives it
    char name[32];  // the database name; left empty when the device's name does not fit
    uint32_t en;    // non-zero when plates are compared against this database
};

// Base setting of plate comparison.
struct PlateCompareConfig {
    uint32_t enabled;                                  // 1 when plate comparison is on
    PlateCompareItem entries[RZCGI_PLATE_COMPARE_DBS];  // the databases in the device's order
    uint32_t count;                                    // entries in use, 0 to RZCGI_PLATE_COMPARE_DBS
};

// Clears config and reads the switch and the databases (an "info" element
// without "id", "name" or "en" is skipped). Beyond the usual codes: -4 for
// a null config (nothing sent); -1 for a reply without "lprcmp" (enabled
// then stays filled).
RZCGI_API int RZCGIConfigGetLicencePlateCompareBase(RZCGIHandle handle, PlateCompareConfig* config);
// Sends the switch ("true" for any value but 0) and the ids, as read,
// of the first count entries whose en is non-zero; names are not sent.
// Beyond the usual codes: -4 for a null config (nothing sent).
RZCGI_API int RZCGIConfigSetLicencePlateCompareBase(RZCGIHandle handle, PlateCompareConfig* config);
