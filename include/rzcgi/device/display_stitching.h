// The device's local display (output resolution and TV picture adjustment)
// and the stitching distance of a channel that joins several sensors.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Display and image stitching ---------------------------------------------

// The local display. Reply texts longer than a field are cut to its width
// less one; every text ends with a terminator.
struct DisplayConfig {
    char resolution[16];    // "value" below "resolution"; read and sent
    char supported[1024];   // "supported" below "resolution", the device's list text; read only
    int32_t top;            // "top" below "tvadjust"; read and sent
    int32_t bottom;         // "bottom" below "tvadjust"; read and sent
    int32_t left;           // "left" below "tvadjust"; read and sent
    int32_t right;          // "right" below "tvadjust"; read and sent
};

// The stitching distance of a channel.
struct StitchingConfig {
    uint32_t present;   // 1 when the reply held a "stitching" element, else 0; read only
    int32_t distance;   // "distance"; sent as an unsigned 32-bit decimal
    int32_t min;        // "min", lowest distance the device accepts; read only
    int32_t max;        // "max", highest distance; read only
};

// Clears config and reads the display settings. The reply's "error" is not
// read: -1 for a reply that is no XML or lacks "resolution" or "tvadjust"
// (what was found before stays filled). -1 for a null config (nothing sent).
RZCGI_API int RZCGIGetSystemDisplay(RZCGIHandle handle, DisplayConfig* config);
// Writes resolution and the four edges (never supported). -1 for a null
// config (nothing sent).
RZCGI_API int RZCGISetSystemDisplay(RZCGIHandle handle, DisplayConfig* config);
// Clears config and reads the stitching of channel (0-based, sent as
// channel + 1); a reply without "stitching" gives 0 with present 0. -4 for a
// negative channel or a null config (nothing sent).
RZCGI_API int RZCGIConfigGetImageStitchingConfig(RZCGIHandle handle, int channel, StitchingConfig* config);
// Writes the stitching distance of channel. -4 for a negative channel or a
// null config (nothing sent).
RZCGI_API int RZCGIConfigSetImageStitchingConfig(RZCGIHandle handle, int channel, StitchingConfig* config);
