// Smart plan and exclusion of a channel: which analysis functions it supports
// and runs, which group of functions each one excludes, and switching one on
// or off.
//
// Each function here sends one request and waits at most 5000 ms for it
// (RZCGIConfigSetSmartExclude sends none for a thermal function).
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// The analysis functions, as indexes into SmartPlanInfo and
// SmartExcludeInfo and as the index argument of RZCGIConfigSetSmartExclude.
enum {
    RZCGI_SMART_FN_CROSS = 0,         // line crossing ("cross")
    RZCGI_SMART_FN_INVADE = 1,        // area intrusion ("invade")
    RZCGI_SMART_FN_IN = 2,            // "in"
    RZCGI_SMART_FN_OUT = 3,           // "out"
    RZCGI_SMART_FN_MD = 4,            // motion detection ("md")
    RZCGI_SMART_FN_FACE = 5,          // face detection ("face")
    RZCGI_SMART_FN_CROSSCNT = 6,      // people flow counting ("crosscnt")
    RZCGI_SMART_FN_CROWD = 7,         // crowd density ("crowd")
    RZCGI_SMART_FN_MOVE = 8,          // "move"
    RZCGI_SMART_FN_LEFT = 9,          // "left"
    RZCGI_SMART_FN_LOSE = 10,         // "lose"
    RZCGI_SMART_FN_WANDER = 11,       // "wander"
    RZCGI_SMART_FN_PARK = 12,         // "park"
    RZCGI_SMART_FN_DEFOCUS = 13,      // defocus ("defocus")
    RZCGI_SMART_FN_SCENECHG = 14,     // scene change ("scenechg")
    RZCGI_SMART_FN_HEATMAP = 15,      // heat map ("heatmap")
    RZCGI_SMART_FN_OLDCROWD = 16,     // "oldcrowd"
    RZCGI_SMART_FN_AUDIOEX = 17,      // "audioex"
    RZCGI_SMART_FN_TEMPERATURE = 18,  // "temperature" (thermal)
    RZCGI_SMART_FN_FIREPOINT = 19,    // "firePoint" (thermal)
    RZCGI_SMART_FN_FIREWORK = 20,     // "fireWork" (thermal)
};
// Functions of the table; the first RZCGI_SMART_EXCLUDE_FUNCTIONS of them
// (all but the thermal ones) take part in the exclusion.
#define RZCGI_SMART_FUNCTIONS 21
#define RZCGI_SMART_EXCLUDE_FUNCTIONS 18

// RZCGIConfigSetSmartExclude: a thermal function cannot be switched here.
#define RZCGI_ERR_SMART_THERMAL (-10)

// Groups of SmartExcludeEntry::group.
enum {
    RZCGI_SMART_GROUP_NONE = 0,                  // no group named, or one of another name
    RZCGI_SMART_GROUP_PERIMETER = 1,             // "Perimeter Protection"
    RZCGI_SMART_GROUP_OBJECT_DETECTION = 2,      // "Object Detection"
    RZCGI_SMART_GROUP_PEOPLE_COUNTING = 3,       // "People Counting" (also flow counting and crowd density)
    RZCGI_SMART_GROUP_ORDINARY = 4,              // "Ordinary Smart"
};
// SmartExcludeEntry::function when the exclusion names no single function.
#define RZCGI_SMART_FN_NONE 22

// One function of the plan.
struct SmartPlanEntry {
    uint8_t support;  // 1 when the channel supports the function, else 0
    uint8_t enable;   // 1 when the function is switched on, else 0
};

// The plan of a channel, by function index.
struct SmartPlanInfo {
    SmartPlanEntry entries[RZCGI_SMART_FUNCTIONS];  // entry of function i
};

// What switching one function on excludes.
struct SmartExcludeEntry {
    int32_t group;     // RZCGI_SMART_GROUP_... excluded
    int32_t function;  // RZCGI_SMART_FN_CROSSCNT or RZCGI_SMART_FN_CROWD when the exclusion names
                       // that function, else RZCGI_SMART_FN_NONE
    int32_t reboot;    // the device's "reboot" value: non-zero when switching needs a reboot
};

// The exclusion of a channel, by function index; the thermal entries (18 to
// 20) always hold group 0, function 22, reboot 0.
struct SmartExcludeInfo {
    SmartExcludeEntry entries[RZCGI_SMART_FUNCTIONS];  // entry of function i
};

// The readers clear the record first (every "function" at
// RZCGI_SMART_FN_NONE for the exclusion) and fill the functions the
// reply holds, each in its own group of the plan ("Perimeter_Protection",
// "Object_Detection", "People_Counting", "Ordinary_Smart", "Thermal"): a
// function elsewhere is not read. channel is 0-based. Beyond the usual
// codes: -4 for a negative channel or a null record (nothing sent); -1 for
// a plan reply without "smartplan", or an exclusion reply with neither
// "smartexclude" nor an "error" in its "body" (such a reply with an error 0
// gives 0 and the cleared record).
RZCGI_API int RZCGIConfigGetSmartPlan(RZCGIHandle handle, int channel, SmartPlanInfo* info);
RZCGI_API int RZCGIConfigGetSmartExclude(RZCGIHandle handle, int channel, SmartExcludeInfo* info);
// Switches function index (RZCGI_SMART_FN_...) of channel on (enable non-zero)
// or off. Beyond the usual codes: -4 for a negative channel or an index
// outside 0 to 20; RZCGI_ERR_SMART_THERMAL (-10) for 18 to 20 (nothing sent).
RZCGI_API int RZCGIConfigSetSmartExclude(RZCGIHandle handle, int channel, int index, uint8_t enable);
