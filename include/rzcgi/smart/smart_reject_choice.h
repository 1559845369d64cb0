// How the analysis functions of a channel combine: the mutual-rejection
// flags and masks of one channel or of all channels, and the smart function
// selected for a channel among the ones it supports.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// Bits of SmartRejectInfo::flags.
#define RZCGI_REJECT_FACE_PEDS_VEHICLE 0x1u  // "facepedsvehcreject" is non-zero
#define RZCGI_REJECT_SMART_MUTEX 0x2u        // "smartmutex" is non-zero
#define RZCGI_REJECT_SMART_REJECT3 0x4u      // "smartreject3" is non-zero

// The rejection state of one channel. The masks are the device's decimal
// values as 32 bits; an element the reply lacks leaves its field 0.
struct SmartRejectInfo {
    int32_t channel;            // RZCGIConfigGetSmartReject: the 0-based channel asked for;
                                // RZCGIConfigGetAllSmartReject: the device's "channel", as it wrote it
    uint32_t flags;             // RZCGI_REJECT_... bits
    uint32_t smartenablestate;  // "smartenablestate"
    uint32_t alarmlinkmsk;      // "alarmlinkmsk"
    uint32_t smartfillmask;     // "smartfillmask"
    uint32_t warninglightmask;  // "warninglightmask"
    uint32_t whistlemask;       // "whistlemask"
};

// The smart function selected for a channel.
struct SmartChoiceConfig {
    int32_t value;       // the selected function ("val")
    uint32_t supported;  // selectable functions: function n (1 to 31) at bit n; read, never sent
};

// Reads the rejection state of channel (0-based) into info, which is cleared
// first. Beyond the usual codes: -4 for a negative channel or a null info
// (nothing sent); -1 for a reply without "reject".
RZCGI_API int RZCGIConfigGetSmartReject(RZCGIHandle handle, int channel, SmartRejectInfo* info);
// Reads the rejection state of every channel into array; *count holds the
// capacity of array (entries) on entry, and the entries filled on success.
// The first *count entries are cleared first. Beyond the usual codes: -4
// for a null array or count or a capacity below 1 (nothing sent); -1 for a
// reply without "content", or with more "reject" entries than the capacity
// (the first ones are filled; *count is left as it was).
RZCGI_API int RZCGIConfigGetAllSmartReject(RZCGIHandle handle, SmartRejectInfo* array, int* count);
// Reads the smart function selected for channel (0-based) into config,
// which is cleared first. Beyond the usual codes: -4 for a negative channel
// or a null config (nothing sent); -1 for a reply without "sc".
RZCGI_API int RZCGIConfigGetSmartChoice(RZCGIHandle handle, int channel, SmartChoiceConfig* config);
// Selects config->value for channel (0-based); supported is not sent.
// Beyond the usual codes: -4 for a negative channel or a null config.
RZCGI_API int RZCGIConfigSetSmartChoice(RZCGIHandle handle, int channel, SmartChoiceConfig* config);
