// Face comparison of a channel: the faces it detects matched against the
// device's face databases. One record holds the base setting (switch,
// similarity threshold, main and sub type, the databases with a selection
// flag each), the week schedule and the alarm linkage.
//
// Every request here waits at most 5000 ms; the reader sends up to four
// requests (up to 20 s in all), the writer up to three (15 s).
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// Face databases a FaceCompareBase holds; a reply with more fills the first ones.
#define RZCGI_FACE_COMPARE_DBS 4

// One face database of the comparison.
struct FaceCompareItem {
    int32_t id;     // the database id as the device gives it
    char name[32];  // the database name; left empty when the device's name does not fit
    int32_t sum;    // the device's "sum" value of the database
    int32_t size;   // the device's "size" value of the database
    int32_t en;     // non-zero when faces are compared against this database
};

// Base setting of face comparison.
struct FaceCompareBase {
    int32_t enabled;                                  // 1 when face comparison is on
    uint16_t sim;                                     // similarity threshold
    uint16_t maintypeSupport;                         // bit n set when main type n is supported (read only)
    uint16_t subtypeSupport;                          // bit n set when sub type n is supported (read only)
    uint8_t maintype;                                 // the selected main type
    uint8_t subtype;                                  // the selected sub type
    uint32_t count;                                   // entries in use, 0 to RZCGI_FACE_COMPARE_DBS
    FaceCompareItem entries[RZCGI_FACE_COMPARE_DBS];  // the databases in the device's order
};

// Face comparison of a channel.
struct FaceCompareConfig {
    FaceCompareBase base;        // switch, threshold, types and databases
    EventHandlerConfig linkage;  // what the device does on a match
    ScheduleConfig schedule;     // when the comparison is armed
};

// Clears config, then reads the base setting, the schedule and the linkage
// (which also asks the device for its alarm outputs): four requests, the
// first failure ends the read. channel is 0-based. Beyond the usual codes:
// -4 for a negative channel or a null config (nothing sent).
// A failed alarm-output request is not reported (alarmOutCount reads 0).
RZCGI_API int RZCGIConfigGetFaceCompare(RZCGIHandle handle, int channel, FaceCompareConfig* config);
// Checks the schedule (a period that does not start before it ends gives -4
// and nothing at all is sent; a disabled period from 00:00:00 to 00:00:00
// passes), then writes the base setting, the schedule and the linkage: three
// requests, the first failure ends the write. The base setting sends the switch ("true"
// for a value of 1 or more), sim, maintype, subtype and, of all four
// entries whatever count says, the ids + 1 of those whose en is non-zero.
// Beyond the usual codes: -4 for a negative channel or a null config.
RZCGI_API int RZCGIConfigSetFaceCompare(RZCGIHandle handle, int channel, FaceCompareConfig* config);
