// Line crossing and area intrusion of a channel: the counting lines and the
// watched areas, and the small alarm linkage both functions share.
//
// Unlike the other smart families, these functions take the device's own
// 1-based channel number and send it unchanged.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"

// ---- Capacities ---------------------------------------------------------------

// Lines and areas a record holds; a reply with more fills the first ones,
// and the writers always send this many.
#define RZCGI_LINE_CROSS_REGIONS 4
#define RZCGI_AREA_INTRUSION_REGIONS 4
// Direction names the device offers for a line.
#define RZCGI_LINE_CROSS_DIRECTIONS 3
// Supported object kinds of a line or area; further kinds are ignored.
#define RZCGI_SMART_OBJKINDS 4
// Corners of an area.
#define RZCGI_AREA_INTRUSION_CORNERS 4
// Bytes of a name field, terminator included: a longer device text is cut
// to RZCGI_SMART_NAME_SIZE - 1 characters.
#define RZCGI_SMART_NAME_SIZE 16

// ---- Line crossing ------------------------------------------------------------

// One counting line. Points are the device's coordinates.
struct LineCrossRegion {
    int32_t subid;                                        // the device's id of the line
    uint8_t exist;                                        // 1 when the line exists, else 0
    int32_t sensitivity;                                  // sensitivity of the line
    char direction[RZCGI_SMART_NAME_SIZE];                // crossing direction name
    char objkinds[RZCGI_SMART_OBJKINDS][RZCGI_SMART_NAME_SIZE];  // object kinds the device supports (read only)
    char objkind[RZCGI_SMART_NAME_SIZE];                  // selected object kind
    SmartPoint head;                                      // first end of the line
    SmartPoint tail;                                      // second end of the line
    SmartPoint objminLeft;                                // minimum object box, first corner (read only)
    SmartPoint objminRight;                               // minimum object box, second corner (read only)
    SmartPoint objmaxLeft;                                // maximum object box, first corner (read only)
    SmartPoint objmaxRight;                               // maximum object box, second corner (read only)
};

// Line crossing of a channel.
struct LineCrossConfig {
    uint8_t enabled;                                      // 1 when line crossing is on
    uint8_t pedsenable;                                   // 1 when pedestrians are watched
    uint8_t vehcenable;                                   // 1 when vehicles are watched
    char directionOptions[RZCGI_LINE_CROSS_DIRECTIONS][RZCGI_SMART_NAME_SIZE];  // direction names offered (read only)
    int32_t sensitivityMin;                               // lowest sensitivity accepted (read only)
    int32_t sensitivityMax;                               // highest sensitivity accepted (read only)
    LineCrossRegion regions[RZCGI_LINE_CROSS_REGIONS];    // the lines, in the device's order
};

// ---- Area intrusion -----------------------------------------------------------

// One watched area: four corners and a time threshold.
struct AreaIntrusionRegion {
    int32_t subid;                                        // the device's id of the area
    uint8_t exist;                                        // 1 when the area exists (sent as the byte's value)
    int32_t timethreshold;                                // time threshold of the area
    int32_t sensitivity;                                  // sensitivity of the area (0: not sent)
    char objkinds[RZCGI_SMART_OBJKINDS][RZCGI_SMART_NAME_SIZE];  // object kinds the device supports (read only)
    char objkind[RZCGI_SMART_NAME_SIZE];                  // selected object kind
    SmartPoint area[RZCGI_AREA_INTRUSION_CORNERS];        // corners: the device's "a", "b", "d", "c" in this order
    SmartPoint objminLeft;                                // minimum object box, first corner (read only)
    SmartPoint objminRight;                               // minimum object box, second corner (read only)
    SmartPoint objmaxLeft;                                // maximum object box, first corner (read only)
    SmartPoint objmaxRight;                               // maximum object box, second corner (read only)
};

// Area intrusion of a channel.
struct AreaIntrusionConfig {
    uint8_t enabled;                                      // 1 when area intrusion is on
    uint8_t pedsenable;                                   // 1 when pedestrians are watched (sent as the byte's value)
    uint8_t vehcenable;                                   // 1 when vehicles are watched (sent as the byte's value)
    AreaIntrusionRegion regions[RZCGI_AREA_INTRUSION_REGIONS];  // the areas, in the device's order
};

// ---- Alarm linkage --------------------------------------------------------------

// What the device does when a line is crossed or an area entered. The
// present flags are set by the readers only; the writers send every action.
struct SmartEventHandler {
    int32_t interval;             // alarm interval, sent unchanged
    uint8_t alarmout;             // 1: switch the alarm outputs
    uint8_t alarmoutPresent;      // 1 when the reply held "alarmout"
    uint8_t record;               // 1: record
    uint8_t recordPresent;        // 1 when the reply held "record"
    uint8_t whistle;              // 1: sound the whistle
    uint8_t whistlePresent;       // 1 when the reply held "whistle"
    uint8_t warninglight;         // 1: switch the warning light on
    uint8_t warninglightPresent;  // 1 when the reply held "warninglight"
    uint8_t email;                // 1: send an e-mail
    uint8_t emailPresent;         // 1 when the reply held "email"
};

// channel is the device's 1-based number, sent unchanged. Beyond the usual
// codes: -4 for a channel below 1 or a null record (nothing sent). The
// setters return the reply's "error".
//
// Readers: -1 when the reply lacks "linecrossing" / "areaintrusion" (or
// "eventhandler" for the linkage), or its "sublist". A point ("x,y") is
// taken only from a text of exactly two numbers; otherwise it keeps its
// value. Name texts are cut to RZCGI_SMART_NAME_SIZE - 1 characters.
//
// RZCGIGetLineCross clears the record first; a reply without "option"
// gives -1 with the lines already filled. The direction options are taken
// only when the device offers exactly three. RZCGISetLineCross sends the
// switch, the two kind flags (1 or 0) and all four lines: subid, exist,
// sensitivity, the direction when not empty, head and tail when one of
// their coordinates is not 0, the object kind when not empty.
RZCGI_API int RZCGIGetLineCross(RZCGIHandle handle, int channel, LineCrossConfig* config);
RZCGI_API int RZCGISetLineCross(RZCGIHandle handle, int channel, LineCrossConfig* config);

// RZCGIGetAreaIn does not clear the record: a field whose element the reply
// lacks keeps the caller's value (enabled is always written).
// RZCGISetAreaIn sends the switch, the kind flags and exist as the bytes'
// values, and all four areas: subid, exist, sensitivity when not 0, the
// time threshold, the corners when one of them is not 0, the object kind
// when not empty.
RZCGI_API int RZCGIGetAreaIn(RZCGIHandle handle, int channel, AreaIntrusionConfig* config);
RZCGI_API int RZCGISetAreaIn(RZCGIHandle handle, int channel, AreaIntrusionConfig* config);

// Alarm linkage. RZCGIGetLineCrossHandle clears the record first;
// RZCGIGetAreaInHandle leaves an action the reply lacks (and its present
// flag) as the caller had it. An action is on only for the text "true".
RZCGI_API int RZCGIGetLineCrossHandle(RZCGIHandle handle, int channel, SmartEventHandler* handler);
RZCGI_API int RZCGISetLineCrossHandle(RZCGIHandle handle, int channel, SmartEventHandler* handler);
RZCGI_API int RZCGIGetAreaInHandle(RZCGIHandle handle, int channel, SmartEventHandler* handler);
RZCGI_API int RZCGISetAreaInHandle(RZCGIHandle handle, int channel, SmartEventHandler* handler);
