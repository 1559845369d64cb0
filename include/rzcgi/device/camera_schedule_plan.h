// Week plans of the consumer cameras (cry alarm, app push, recording plan):
// seven days of six sections whose times stay the device's own texts, and
// the recording plan that carries one.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Schedule days ----------------------------------------------------------

// Days of a week plan (index 0 to 6) and sections of a day. Extra days or
// sections in a reply are ignored.
#define RZCGI_PLAN_DAYS 7
#define RZCGI_PLAN_SECTIONS 6

// One section of a day. A reply text is copied only when it is shorter than
// its field (else the field stays empty); every text ends with a terminator.
struct ScheduleSection {
    int32_t enabled;   // the section is active (device value, 0 or 1)
    char section[8];   // the section's name text
    char type[10];     // the section's kind text (never sent in the JSON form)
    char start[10];    // start time text, as the device writes it (passed on, never parsed)
    char end[10];      // end time text, as the device writes it
};

// One day of a week plan.
struct ScheduleDay {
    char week[16];                                 // the day's name text (JSON form only)
    ScheduleSection sections[RZCGI_PLAN_SECTIONS];  // sections 0 to 5
};

// ---- Recording plan ---------------------------------------------------------

// The recording plan of a camera. In the XML form day 0 is "sunday" ...
// day 6 "saturday", and only type, start and end of each section travel:
// week, enabled and section are neither read nor sent.
struct RecordPlan {
    int32_t channelId;                      // "id" of "channel", sent unchanged
    char recordstream[10];                  // "recordstream"
    int32_t prerecord;                      // "prerecord"
    uint8_t redundancy;                     // "redundancy": 1 for "true"; sent as "true" when not 0
    int32_t packetlength;                   // "packetlength"
    char recordcontrol[10];                 // "recordcontrol"
    ScheduleDay schedule[RZCGI_PLAN_DAYS];  // "schedule"
};

// Clears plan and reads the recording plan ("get.record.config"). A reply
// without "channel", "recordconfig", "schedule" or a day or "timeN" element
// leaves the fields below it zero and still gives 0. -4 for a null plan; -1
// for a reply that is not XML or has no "error"; else the device's error.
RZCGI_API int RZCGIIOTConfigGetRecordPlan(RZCGIHandle handle, RecordPlan* plan);
// Sends plan ("set.record.config"): the transport's code, else the reply's
// "error". -4 for a null plan.
RZCGI_API int RZCGIIOTConfigSetRecordPlan(RZCGIHandle handle, RecordPlan* plan);
