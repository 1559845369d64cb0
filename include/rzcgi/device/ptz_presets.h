// Small PTZ commands of a channel: store and clear presets, move and zoom
// onto an area of the picture (3D positioning), and the lens wiper.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Presets, 3D positioning and wiper ----------------------------------------

// Size of PtzPreset::presetname, terminator included.
#define RZCGI_PRESET_NAME_SIZE 64

// A preset of a channel.
struct PtzPreset {
    uint32_t channel;                         // the channel's id, sent unchanged (not + 1) as a signed decimal
    uint32_t presetid;                        // the preset number, sent unchanged as a signed decimal
    char presetname[RZCGI_PRESET_NAME_SIZE];  // the preset's name (read at most to the field's width); add only
};

// A point of the picture, in the device's coordinates.
struct PtzPoint {
    int32_t x;  // horizontal coordinate
    int32_t y;  // vertical coordinate
};

// The lens wiper of a channel; each value keeps the low 8 bits of the device's number.
struct WiperConfig {
    uint8_t mode;      // the wiper's "mode"
    uint8_t interval;  // the wiper's "interval"
    uint8_t duration;  // the wiper's "duration"
};

// The numbers given (channel, preset, coordinates, flags) are sent unchanged,
// as signed decimals: a preset's channel or id of 0xffffffff goes out as -1.

// Stores preset->presetid with preset->presetname on preset->channel. -4 for a null record.
RZCGI_API int RZCGIConfigAddPreset(RZCGIHandle handle, PtzPreset* preset);
// Clears preset->presetid of preset->channel (the name is not used). -4 for a null record.
RZCGI_API int RZCGIConfigDeletePreset(RZCGIHandle handle, PtzPreset* preset);
// Moves and zooms channel onto the area of the two points; zoom is the
// device's zoom instruction code.
RZCGI_API int RZCGISetPTZ3DLocate(RZCGIHandle handle, int channel, PtzPoint first, PtzPoint second, int zoom);
// Reads the wiper of channel ("g.serial.wiper", JSON). -4 for a null record;
// -1 for a reply without a top-level "channel". The record is cleared only
// once "channel" is found; on every failure it is left as it was.
RZCGI_API int RZCGIGetSerialWiper(RZCGIHandle handle, int channel, WiperConfig* config);
// Switches the wiper of channel ("s.wiper.switch", JSON; enable sent unchanged).
RZCGI_API int RZCGISetWiperSwitch(RZCGIHandle handle, int channel, int enable);
