// Video wall and decoder outputs: the monitors a decoder drives, laid out as
// a wall of rows and columns, the windows each output shows and the
// channels they decode, and the remote streams bound to wall channels.
//
// Numbers are sent as signed 32-bit decimals; reply numbers read into the
// unsigned fields accept the device's negative form (-1 reads 0xffffffff).
// Reply texts longer than a field are cut to its width less one; every text
// ends with a terminator. Entries beyond a capacity below are ignored.
//
// Each function here sends one request and waits at most 5000 ms for it
// (none when an argument is refused).
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Video wall and decoder outputs -----------------------------------------

#define RZCGI_WALL_WINDOW_CHANNELS 16        // channels of one WallWindowOutput
#define RZCGI_WALL_WINDOW_OUTPUTS_MAX 1024   // outputs one RZCGIGetWallWindowConfig delivers at most
#define RZCGI_WALL_OUTPUTS 16                // outputs of a DeviceOutputList
#define RZCGI_WALL_RESOLUTIONS 16            // supported resolutions of one WallOutputInfo
#define RZCGI_WALL_CELLS 100                 // cells of a WallConfig

// The channel one window decodes.
struct WallWindowChannel {
    uint32_t id;               // "id"
    char name[32];             // "name"
    int32_t decodingstatus;    // "decodingstatus", the device's number, passed on as sent
    int32_t connectionstatus;  // "connectionstatus", the device's number, passed on as sent
    char main_with_high[16];   // "main_with_high", main stream's width x height text
    char main_videotype[8];    // "main_videotype"
    int32_t main_fps;          // "main_fps"
    int32_t main_streamrate;   // "main_streamrate"
    char sub_with_high[16];    // "sub_with_high", sub stream's width x height text
    char sub_videotype[8];     // "sub_videotype"
    int32_t sub_fps;           // "sub_fps"
    int32_t sub_streamrate;    // "sub_streamrate"
};

// One output with the channels of its windows.
struct WallWindowOutput {
    uint32_t output_id;                                    // "output_id"
    uint32_t wallid;                                       // "wallid"
    uint32_t current_preview_mode;                         // "current_preview_mode", the device's number
    WallWindowChannel channels[RZCGI_WALL_WINDOW_CHANNELS];  // "channel" entries in order (the first 16); the rest zero
};

// Every output with its windows.
struct WallWindowList {
    uint32_t count;              // outputs in entries, 0 to RZCGI_WALL_WINDOW_OUTPUTS_MAX
    WallWindowOutput* entries;   // malloc'd by each successful read (null for count 0); free() it
};

// One video output.
struct WallOutputInfo {
    uint32_t output_id;   // "output_id", read and sent
    uint32_t wallid;      // "wallid", read only
    char name[64];        // "name", read and sent
    char resolution[16];  // "resolution", read and sent
    char resolution_support[RZCGI_WALL_RESOLUTIONS][16];  // "resolution_support" texts in order, read only
};

// The device's outputs.
struct DeviceOutputList {
    uint32_t count;                              // outputs filled, 0 to RZCGI_WALL_OUTPUTS
    WallOutputInfo outputs[RZCGI_WALL_OUTPUTS];  // in the device's order
};

// One cell of the wall.
struct WallCell {
    uint32_t wallid;          // "wallid"
    uint32_t bind_output_id;  // "bind_output_id", the output shown in the cell
    uint32_t row_index;       // "row_index"
    uint32_t column_index;    // "column_index"
};

// The wall layout. rows and columns hold the device's signed numbers (-1
// reads 0xffffffff); the cells filled are the first rows x columns entries,
// that signed product clamped to 0 ... RZCGI_WALL_CELLS (rows -1 with
// columns 2 fills none).
struct WallConfig {
    uint32_t rows;                     // "rows"
    uint32_t columns;                  // "columns"
    WallCell cells[RZCGI_WALL_CELLS];  // the first rows x columns entries of "list"; the rest zero
};

// The remote device whose stream a wall channel shows. Texts are read at
// most to their field's width.
struct WallBindDevice {
    char ip[32];            // the device's address
    uint32_t port;          // its port
    uint32_t protocol_type; // its protocol, the decoder's number
    char user_name[32];     // its user name
    char password[32];      // its password
    char main_stream[64];   // main stream address
    char sub_stream[64];    // sub stream address
    uint32_t channelid;     // its channel
};

// Reads every output with its windows ("get.wallwindow.config") into a new
// array: list->entries (malloc'd; the caller releases it with free()) holds
// list->count outputs. The walk stops at the first output without a
// "channel" member, which is not delivered, and after
// RZCGI_WALL_WINDOW_OUTPUTS_MAX outputs, far more than a decoder drives:
// later ones are ignored, and a count of exactly that many may have been
// cut. -4 for a null list (nothing sent); on a failure of the request or
// the reply the list is untouched (-1 for a reply without "content" or
// "output_list"); when the array cannot be allocated, -1 with count 0 and
// entries null. An array the list held before is never released by the
// library.
RZCGI_API int RZCGIGetWallWindowConfig(RZCGIHandle handle, WallWindowList* list);
// Sets the preview mode of a wall ("set.preview.mode"; mode the device's
// number).
RZCGI_API int RZCGISetPreviewMode(RZCGIHandle handle, uint32_t wallid, uint32_t mode);
// Starts (decoding not 0) or stops decoding channel channelId of a wall
// ("set.channel.decoding"; decoding is sent as given).
RZCGI_API int RZCGISetChannelDecoding(RZCGIHandle handle, uint32_t wallid, uint32_t channelId, uint32_t decoding);
// Clears a window of a wall ("set.clear.window"; type as the device
// numbers it).
RZCGI_API int RZCGISetClearWindow(RZCGIHandle handle, uint32_t type, uint32_t wallid, uint32_t channelId);
// Binds the stream of the remote device to channel bindChannel of a wall
// ("s.binddevice.wall"). -4 for a null device; -1 for a text of device
// that is not UTF-8 (nothing sent in either case).
RZCGI_API int RZCGIBindDeviceWall(RZCGIHandle handle, uint32_t wallid, uint32_t bindChannel, WallBindDevice* device);
// Reads the outputs into list ("get.device.output"). After the device's
// "error" was 0 the list is cleared (before that it is untouched); -1 for a
// reply without "content" or "output_list". -4 for a null list (nothing
// sent).
RZCGI_API int RZCGIGetDeviceOutput(RZCGIHandle handle, DeviceOutputList* list);
// Sends output_id, name and resolution of info ("s.modify.outputconfig";
// never wallid or the supported resolutions). -4 for a null info; -1 for a
// name or resolution that is not UTF-8 (nothing sent in either case).
RZCGI_API int RZCGIModifyOutputConfig(RZCGIHandle handle, WallOutputInfo* info);
// Reads the wall layout into config ("get.wall.config"). After the device's
// "error" was 0 the record is cleared; -1 for a reply without "content", or
// without "list" (rows and columns then filled). -4 for a null config
// (nothing sent).
RZCGI_API int RZCGIGetWallConfig(RZCGIHandle handle, WallConfig* config);
// Sets the wall's rows and columns ("s.modify.wallconfig").
RZCGI_API int RZCGIModifyWallConfig(RZCGIHandle handle, uint32_t rows, uint32_t columns);
// Binds an output to a wall ("s.bind.outputtowall").
RZCGI_API int RZCGIBindOutputToWall(RZCGIHandle handle, uint32_t outputId, uint32_t wallid);
// Releases the outputs bound to a wall ("s.unbind.wall").
RZCGI_API int RZCGIUnbindWall(RZCGIHandle handle, uint32_t wallid);
