// Illumination of a camera: which light (smart, white LED, infrared) each
// period of each weekday uses, the modes and levels of the infrared and
// white lights with over-exposure control, the illumination defaults, and
// the image abilities that tell which infrared functions the camera has.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Illumination schedule ------------------------------------------------------

// Days of the illumination schedule (Sunday first) and periods of one day.
#define RZCGI_ILLUM_DAYS 7
#define RZCGI_ILLUM_PERIODS 6

// Lights of a period (TypedScheduleSlot::type).
#define RZCGI_ILLUM_SMART 0
#define RZCGI_ILLUM_LED 1
#define RZCGI_ILLUM_IR 2

// One period of the illumination schedule.
struct TypedScheduleSlot {
    uint32_t type;      // 0 smart, 1 led, 2 ir ("type"); any other value is sent as an empty text
    ScheduleSlot slot;  // start, end (hour, minute and second count) and enabled
};

// Seven days, Sunday first, each always of six periods ("time1" to "time6").
struct IlluminationSchedule {
    TypedScheduleSlot days[RZCGI_ILLUM_DAYS][RZCGI_ILLUM_PERIODS];  // [0 Sunday ... 6 Saturday][period]
};

// ---- Illumination settings --------------------------------------------------------

// Light modes (IllumGroup::mode) and their bits in IllumGroup::supported.
#define RZCGI_ILLUM_MODE_CLOSE 0
#define RZCGI_ILLUM_MODE_AUTO 1
#define RZCGI_ILLUM_MODE_MANUAL 2

// One light. A level is value, min, max; a level whose max is 0 counts as
// absent and is not written.
struct IllumGroup {
    uint32_t mode;          // 0 close, 1 auto, 2 manual (written: 0 "close", 1 "auto", any other "manual")
    uint32_t supported;     // modes offered: bit 0 close, bit 1 auto, bit 2 manual
    uint32_t slider;        // 1 when the device lists its modes; 0 "noslidebar", 2 "slidebar2", 3 "slidebar3"
    int32_t level[3];       // value, min, max of the level
    int32_t level_near[3];  // value, min, max of the near level
    int32_t lvl3[3];        // value, min, max of the third level
    int32_t total;          // the device's "total"
};

// Bits of IlluminationConfig::present.
#define RZCGI_ILLUM_PRESENT_IR 0x1u
#define RZCGI_ILLUM_PRESENT_LED 0x2u

// Illumination settings of a channel.
struct IlluminationConfig {
    uint32_t present;             // bit 0: the reply had "ir"; bit 1: it had "led"
    IllumGroup ir;                // the infrared light
    IllumGroup led;               // the white light; the reader fills only mode, supported and level
    int32_t over_exp_value;       // over-exposure control setting
    uint32_t over_exp_supported;  // bit 0 when the offered values contain "0", bit 1 when "1"
};

// ---- Image ability ------------------------------------------------------------------

// Bits of ImageAbility::mask.
#define RZCGI_IMAGE_SMARTIR 0x1ull  // smart IR ("smartir")
#define RZCGI_IMAGE_DUALIR 0x2ull   // dual IR ("dualir")
#define RZCGI_IMAGE_TIR 0x4ull      // "tir"
#define RZCGI_IMAGE_IRNOAF 0x8ull   // "irnoaf"

// The infrared functions of a camera.
struct ImageAbility {
    uint64_t mask;  // RZCGI_IMAGE_* bits; other bits always 0
};

// channel is 0-based (sent + 1); -4 for a negative channel or a null record
// (nothing sent). A read clears the record first; it stays zero when the
// request fails, and elements the reply lacks leave their fields zero.

// Reads the schedule. -1 for a reply without "schedule".
RZCGI_API int RZCGIConfigGetIlluminationSchedule(RZCGIHandle handle, int channel, IlluminationSchedule* schedule);
// Writes all six periods of every day (no schedule check runs).
RZCGI_API int RZCGIConfigSetIlluminationSchedule(RZCGIHandle handle, int channel, IlluminationSchedule* schedule);
// Reads the settings; the request carries no channel (a negative one still gives -4).
RZCGI_API int RZCGIConfigGetIlluminationConfig(RZCGIHandle handle, int channel, IlluminationConfig* config);
// Writes both lights, whatever config->present says, and the over-exposure value.
RZCGI_API int RZCGIConfigSetIlluminationConfig(RZCGIHandle handle, int channel, IlluminationConfig* config);
// Restores the illumination defaults of channel. -4 for a negative channel.
RZCGI_API int RZCGIConfigIlluminationDefault(RZCGIHandle handle, int channel);
// Reads the image abilities. -1 for a reply without "ability".
RZCGI_API int RZCGIConfigGetImageAbility(RZCGIHandle handle, int channel, ImageAbility* ability);
