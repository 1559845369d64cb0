// Consumer-camera switches, volume and time: the prompt and talk volume, the
// video, mirror, indicator-light and infrared switches, the clock and the
// daylight-saving rule. The switch and clock records are the blocks of the
// camera status, so a value read there can be changed and sent back.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/device/camera_status.h"
#include "rzcgi/session.h"

// ---- Camera switches, volume and time ------------------------------------------

// The camera's output volume.
struct AudioVolumeConfig {
    int32_t max_level;  // highest level the camera accepts (read only)
    int32_t min_level;  // lowest level (read only)
    int32_t level;      // current level: read from the prompt volume, written to prompt and talk
};

// One end of the daylight-saving period.
struct SummerTimePoint {
    int32_t year;    // year
    int32_t month;   // month
    int32_t day;     // day
    int32_t week;    // week
    int32_t hour;    // hour
    int32_t minute;  // minute
};

// The daylight-saving rule. Text fields hold at most their size less one
// characters and a terminator.
struct SummerTime {
    uint8_t enabled;        // 1 when daylight saving is on
    char type[8];           // the rule's kind, the device's text (a longer reply text leaves it empty)
    char supported[12];     // the kinds the device supports (a longer reply text leaves it empty)
    SummerTimePoint start;  // when summer time begins
    SummerTimePoint end;    // when it ends
    char datetime[32];      // the device's current date-time text, cut to 31 characters; never sent
};

// Clears volume and reads the prompt volume ("get.audio.outvolume", JSON):
// min_level, max_level and level of "body"."content"."prompt". -1 when
// "body", "content" or "prompt" is missing or "prompt" is not an object; a
// level that is missing or no integer reads 0 (the read still gives 0). The
// talk volume is not read. -4 for a null volume.
RZCGI_API int RZCGIIOTConfigGetDeviceAudioVolume(RZCGIHandle handle, AudioVolumeConfig* volume);
// Sends level as prompt and talk volume ("set.audio.outvolume", JSON).
// -4 for a null volume.
RZCGI_API int RZCGIIOTConfigSetDeviceAudioVolume(RZCGIHandle handle, AudioVolumeConfig* volume);
// Each sends one switch text of switches as it stands (also an empty one):
// vionoff ("set.videoswitch.vionoff"), mirror ("set.shape.mirror"),
// ledstatus ("set.indicatorled.switch"), all XML, and irmode ("setIRMode",
// JSON). -4 for a null switches.
RZCGI_API int RZCGIIOTConfigSetDeviceVideoSwitch(RZCGIHandle handle, SwitchState* switches);
RZCGI_API int RZCGIIOTConfigSetDeviceShapeMirror(RZCGIHandle handle, SwitchState* switches);
RZCGI_API int RZCGIIOTConfigSetDeviceIndicatorled(RZCGIHandle handle, SwitchState* switches);
RZCGI_API int RZCGIIOTConfigSetDeviceIRMode(RZCGIHandle handle, SwitchState* switches);
// Sends the time zone and date-time texts of time ("set.product.time").
// -4 for a null time.
RZCGI_API int RZCGIIOTConfigSetDeviceTime(RZCGIHandle handle, TimeConfig* time);
// Clears summer and reads the daylight-saving rule ("get.system.general"):
// -1 for a reply without "dstset"; missing parts leave their fields zero.
// -4 for a null summer.
RZCGI_API int RZCGIIOTConfigGetSummerTime(RZCGIHandle handle, SummerTime* summer);
// Sends the rule of summer, all but datetime ("set.system.general").
// -4 for a null summer.
RZCGI_API int RZCGIIOTConfigSetSummerTime(RZCGIHandle handle, SummerTime* summer);
