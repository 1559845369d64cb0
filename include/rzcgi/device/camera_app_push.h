// Push of a consumer camera's events to a phone application through an
// outside push service ("get.thirdpartypush.info", "set.thirdpartypush.info").
//
// Each function here sends one JSON request and waits at most 5000 ms for
// it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/device/camera_schedule_plan.h"

// ---- Camera app push --------------------------------------------------------

// Slots of ThirdPartyPush's event lists: a reply list with more values
// fills the first ones.
#define RZCGI_PUSH_EVENT_SLOTS 2

// The push settings. A reply text is copied only when it is shorter than its
// field (else the field stays empty). Only the event types 2 and 23 are sent;
// an empty slot holds 0.
struct ThirdPartyPush {
    int32_t pushenable;                                // "pushenable"
    int32_t thirdpartytype;                            // "thirdpartytype", the service kind
    char pushdevicename[16];                           // "pushdevicename", shown in the pushes
    char account[16];                                  // "account"
    char areacode[8];                                  // "areacode"
    int32_t eventtype[RZCGI_PUSH_EVENT_SLOTS];         // the first values of "eventtype"
    int32_t supporteventtype[RZCGI_PUSH_EVENT_SLOTS];  // the first values of "supporteventtype"
    int32_t uploadtype;                                // "uploadtype"
    ScheduleDay schedule[RZCGI_PLAN_DAYS];             // "schedule", the JSON week plan
};

// Clears push and reads the settings. -4 for a null push; the transport's
// code, the JSON parser's, the device's error; -1 for a reply without
// "body", "content", "schedule" or one of the days or sections (the values
// read so far stay).
RZCGI_API int RZCGIIOTConfigGetAppPush(RZCGIHandle handle, ThirdPartyPush* push);
// Sends the settings (no section "type"). -4 for a null push.
RZCGI_API int RZCGIIOTConfigSetAppPush(RZCGIHandle handle, ThirdPartyPush* push);
