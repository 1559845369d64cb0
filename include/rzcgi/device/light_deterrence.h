// Light deterrence of a camera (a light switched on at an alarm, for a set
// time and in a set mode, within a week schedule), and its warning light
// and whistle.
//
// Every request here waits at most 5000 ms. RZCGIConfigGetLightDeter and
// RZCGIConfigSetLightDeter send up to two requests (10 s in all), the
// others one.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Light deterrence, warning light and whistle ----------------------------

// Light deterrence settings of a channel.
struct LightDeterConfig {
    uint32_t enabled;          // 1 when "enabled" is "true", else 0; sent "true" for any value but 0
    uint32_t lighttime;        // how long the light stays on, the device's number
    uint32_t lightmode;        // the light's mode, the device's number
    ScheduleConfig schedule;   // when the deterrence is armed
};

// Warning light and whistle state of a channel.
struct WarningLightStatus {
    uint32_t warningLight;        // 1 when "warningLight" is "true", else 0
    uint32_t whistle;             // 1 when "whistle" is "true", else 0
    uint8_t warningLightPresent;  // 1 when the reply held "warningLight"
    uint8_t whistlePresent;       // 1 when the reply held "whistle"
};

// channel is 0-based (sent + 1); -4 for a negative channel or a null record
// (nothing sent).

// Clears config, reads the settings and then, when that succeeded, the
// schedule. -1 for a settings reply without "lightdeter".
RZCGI_API int RZCGIConfigGetLightDeter(RZCGIHandle handle, int channel, LightDeterConfig* config);
// Checks the schedule (-4 and nothing sent when a period does not start
// before it ends; a disabled period from 00:00:00 to 00:00:00 is an unused
// one and passes), writes the settings and then, when the device took them,
// the schedule.
RZCGI_API int RZCGIConfigSetLightDeter(RZCGIHandle handle, int channel, LightDeterConfig* config);
// Clears status and reads both states. -1 for a reply without "status".
RZCGI_API int RZCGIConfigGetWarnningLightWhistle(RZCGIHandle handle, int channel, WarningLightStatus* status);
// Set off the warning light or the whistle of channel. -4 for a negative channel.
RZCGI_API int RZCGIConfigSetWarnningLight(RZCGIHandle handle, int channel);
RZCGI_API int RZCGIConfigSetWhistle(RZCGIHandle handle, int channel);
