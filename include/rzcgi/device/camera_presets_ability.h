// Pan-tilt presets of the consumer cameras (the camera's own list, names in
// Base64 on the wire) and one bit of the camera's ability bytes.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Camera presets and ability ---------------------------------------------

// Entries of the caller's preset array. Children of the device's
// "presetlist" past the last entry are ignored.
#define RZCGI_IOT_PRESET_MAX 32

// One preset.
struct PresetInfo {
    int32_t presetid;  // preset number as the device gives it
    char name[128];    // the decoded name (at most 127 bytes, cut beyond), then zero bytes
};

// Clears presets (RZCGI_IOT_PRESET_MAX entries) and reads the list: every
// child of "presetlist" takes the next entry; a "preset" with a "presetid"
// fills it, any other child leaves it zero. The result is the reply's
// "error" (entries filled stay filled): the device's error, or -1 without
// one; 0 and all entries zero for a good reply without a list. -4 for a null
// array; -1 for a reply that is not XML.
RZCGI_API int RZCGIConfigGetIOTPresetList(RZCGIHandle handle, PresetInfo* presets);
// Moves the camera to preset->presetid (sent unchanged). -4 for a null preset.
RZCGI_API int RZCGIConfigIOTPresetGoto(RZCGIHandle handle, PresetInfo* preset);
// Sets *ability to bit 7 of byte 14 of the Base64-decoded "devability"; the
// reply's "error" is not read. -1, with *ability unchanged, for a reply that
// is not XML, has no "devability", is not Base64 or decodes to fewer than
// 15 bytes. -4 for a null pointer.
RZCGI_API int RZCGIIOTGetDeviceAbility(RZCGIHandle handle, uint8_t* ability);
