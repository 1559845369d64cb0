// Alarms of the consumer cameras: the motion alarm (alarm type 2) and the
// cry-detection alarm (alarm type 21, with a week plan), both behind
// "get.alarm.detailInfo" / "set.alarm.detailInfo", and the human-tracking
// switch.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/device/camera_schedule_plan.h"

// ---- Camera alarms ----------------------------------------------------------

// The motion alarm. interval_min and interval_max are read only: both start
// at 60 and take the smallest and largest value of the device's "range"
// (both 60 without a "range", both 0 without an "interval").
struct MotionAlarmConfig {
    int32_t id;               // "id" of "channel", read and sent unchanged
    int32_t enabled;          // "enabled"
    int32_t sensitivity;      // "sensitivity"
    int32_t max_sensitivity;  // "max_sensitivity"
    int32_t peds;             // "peds" of "smart_filter" (pedestrian filter)
    int32_t interval;         // "value" of "interval"
    int32_t interval_min;     // smallest of 60 and the "range" values (read only)
    int32_t interval_max;     // largest of 60 and the "range" values (read only)
    char schedule_mode[12];   // "schedule_mode", copied only when shorter than 12 characters
};

// The cry-detection alarm; the numbers as in MotionAlarmConfig.
struct CryAlarmConfig {
    int32_t id;                             // "id" of "channel", read and sent unchanged
    int32_t enabled;                        // "enabled"
    int32_t sensitivity;                    // "sensitivity"
    int32_t max_sensitivity;                // "max_sensitivity"
    int32_t interval;                       // "value" of "interval"
    int32_t interval_min;                   // smallest of 60 and the "range" values (read only)
    int32_t interval_max;                   // largest of 60 and the "range" values (read only)
    ScheduleDay schedule[RZCGI_PLAN_DAYS];  // the week plan, JSON form
};

// Clears config and reads the motion alarm. -4 for a null config; the
// transport's code, the JSON parser's, the device's error; -1 for a reply
// without "body", "content", "config" or "channel".
RZCGI_API int RZCGIIOTConfigGetDeviceMoveDetection(RZCGIHandle handle, MotionAlarmConfig* config);
// Sends the motion alarm (not interval_min and interval_max). -4 for a null config.
RZCGI_API int RZCGIIOTConfigSetDeviceMoveDetection(RZCGIHandle handle, MotionAlarmConfig* config);
// Clears config and reads the cry alarm with its week plan; as the motion
// read, and -1 when the "schedule", a day or a section is missing (the
// values read so far stay).
RZCGI_API int RZCGIIOTConfigGetDeviceCryDetection(RZCGIHandle handle, CryAlarmConfig* config);
// Sends the cry alarm with its week plan (no section "type"). -4 for a null config.
RZCGI_API int RZCGIIOTConfigSetDeviceCryDetection(RZCGIHandle handle, CryAlarmConfig* config);
// Reads the human-tracking switch into *enabled: 1 for "true", 0 for any
// other text; a missing or empty "enabled" leaves *enabled unchanged. -4 for
// a null pointer; -1 for a reply that is not XML or has no "humantrace".
RZCGI_API int RZCGIIOTConfigGetDeviceHumanTrace(RZCGIHandle handle, uint8_t* enabled);
// Switches human tracking on when *enabled is not 0, else off. -4 for a null pointer.
RZCGI_API int RZCGIIOTConfigSetDeviceHumanTrace(RZCGIHandle handle, uint8_t* enabled);
