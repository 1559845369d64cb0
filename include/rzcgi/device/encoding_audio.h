// Encoding and audio: which channels are analogue, the encoding of a
// channel's stream, the MJPEG bit-rate choices and limits, the audio source
// of a channel and the audio output settings.
//
// Channel numbers differ between the functions: the audio source takes a
// 0-based channel (sent + 1), the MJPEG and stream-encoding reads send the
// channel unchanged, the audio output always addresses channel 1.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>
#include <string>

#include "rzcgi/session.h"

// ---- Encoding and audio settings ------------------------------------------------

// Entries of ChannelTypeList: a reply with more fills the first ones.
#define RZCGI_CHANNEL_TYPE_MAX 64
// Values of one MJPEG bit-rate list (choices, minima, maxima).
#define RZCGI_MJPEG_BITRATES 6

// Channel types (ChannelTypeList).
#define RZCGI_CHANNEL_ANALOGUE 1u  // "analogue"
#define RZCGI_CHANNEL_OTHER 2u     // any other type

// One channel's type.
struct ChannelTypeEntry {
    uint32_t id;    // the channel id as the device sent it (0 when absent)
    uint32_t type;  // RZCGI_CHANNEL_ANALOGUE, RZCGI_CHANNEL_OTHER, or 0 when the device gave none
};

// Every channel's type (RZCGIConfigGetAllChannelType).
struct ChannelTypeList {
    ChannelTypeEntry channels[RZCGI_CHANNEL_TYPE_MAX];  // in reply order
    uint32_t count;                                     // entries filled, 0 to RZCGI_CHANNEL_TYPE_MAX
};

// Audio source of a channel.
struct CoaxAudioConfig {
    uint32_t source;     // 0 local, 1 coax (the setter sends "coax" for any non-zero value)
    uint32_t supported;  // read only: bit 0 local, bit 1 coax
};

// Which MJPEG bit-rate list to read; each value sent unchanged.
struct MjpegBitrateQuery {
    uint32_t channel;       // the device's channel number
    uint32_t stream;        // the device's stream number
    uint32_t resolutionid;  // the device's resolution id
    uint32_t fps;           // frames per second
};

// MJPEG bit-rate limits of one resolution.
struct MjpegBitrateEntry {
    int32_t resolutionid;                 // the device's resolution id (unchanged when the reply has none)
    uint32_t max[RZCGI_MJPEG_BITRATES];   // maxima
    uint32_t min[RZCGI_MJPEG_BITRATES];   // minima
};

// The caller's room for MJPEG bit-rate limits (RZCGIGetMJPEGBitrateListM).
// No count is returned: clear the entries first to tell the filled ones.
struct MjpegBitrateTable {
    int32_t capacity;             // entries the caller provides (0 or less: none)
    MjpegBitrateEntry* entries;   // the caller's array of capacity entries
};

// Encoding of one stream (RZCGIGetVideoInfo).
struct VideoInfo {
    std::string reserved;     // not written by the library
    std::string fps;          // frame rate text
    std::string resolution;   // resolution text after the device's first colon (all of it without one)
    std::string bitrate;      // bit-rate text
    std::string compression;  // compression text
};

// Audio output settings; texts end with a terminator, a longer reply text is
// cut to the field's width less one.
struct OutputVolumeConfig {
    char currvalue[16];        // "currvalue" of "encode"
    char input[16];            // "value" of "input"
    char alarmaudiovolume[8];  // "value" of "alarmaudiovolume"
    char maxoutvolume[8];      // "value" of "maxoutvolume"
    char noisereduce[16];      // text of "noisereduce"
};

// Clears list and reads every channel's type: each "channel" child of the
// reply's "content" fills the next entry. -1 for a reply without "content";
// -4 for a null list.
RZCGI_API int RZCGIConfigGetAllChannelType(RZCGIHandle handle, ChannelTypeList* list);
// Clears config and reads the audio source of channel (0-based). -4 for a
// negative channel or a null config.
RZCGI_API int RZCGIConfigGetCoaxAudio(RZCGIHandle handle, int channel, CoaxAudioConfig* config);
// Sets the audio source of channel (0-based) from config's source. -4 for a
// negative channel or a null config.
RZCGI_API int RZCGIConfigSetCoaxAudio(RZCGIHandle handle, int channel, CoaxAudioConfig* config);
// Reads the MJPEG bit-rate choices of query into bitrates (room for
// RZCGI_MJPEG_BITRATES values; an empty list leaves them as they were): -1
// for a reply without "bitratelistMJPEG", else the reply's "error". -4 for
// a null query or bitrates.
RZCGI_API int RZCGIGetMJPEGBitrateList(RZCGIHandle handle, MjpegBitrateQuery* query, uint32_t* bitrates);
// Reads the MJPEG bit-rate limits of channel's sub stream, one child of its
// "bitratemode" per entry, at most table->capacity entries: -1 when an
// element of the path or an entry's "mjpegmin" / "mjpegmax" is missing (the
// entries filled before stay filled), else the reply's "error". -4 for a
// negative channel, a null table, or null entries with a capacity above 0.
RZCGI_API int RZCGIGetMJPEGBitrateListM(RZCGIHandle handle, int channel, MjpegBitrateTable* table);
// Reads the encoding of stream (0 main, 1 sub, 2 third) of channel into
// info; a text the reply lacks leaves its string unchanged. -1 for another
// stream (after the request) or a missing element (the strings set before
// stay set), else the reply's "error". -4 for a negative channel or a null info.
RZCGI_API int RZCGIGetVideoInfo(RZCGIHandle handle, int channel, uint32_t stream, VideoInfo* info);
// Reads the audio output settings into config (not cleared first; a value
// the reply lacks leaves its field): -1 when one of "encode", "input",
// "alarmaudiovolume", "maxoutvolume", "noisereduce" is missing (the fields
// set before stay set), else the reply's "error". -4 for a null config.
RZCGI_API int RZCGIGetOutPutVolumn(RZCGIHandle handle, OutputVolumeConfig* config);
// Writes the audio output settings of config; the reply's "error". -4 for a
// null config.
RZCGI_API int RZCGISetOutPutVolumn(RZCGIHandle handle, OutputVolumeConfig* config);
