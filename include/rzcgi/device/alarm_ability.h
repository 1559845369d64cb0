// Alarm kinds of a channel: which the device supports (the ability pack) and
// which are switched on (the enable pack), as one table indexed by kind.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Alarm ability and enable pack ------------------------------------------

// Entries of an AlarmTypeTable, and the kinds the device reports in it
// (entries RZCGI_ALARM_KINDS and above are never filled and never sent).
#define RZCGI_ALARM_TABLE_SIZE 64
#define RZCGI_ALARM_KINDS 21

// The entry of each alarm kind, and the element that carries it.
enum AlarmKind {
    RZCGI_ALARM_MOTION = 0,            // "motiondetection"
    RZCGI_ALARM_VIDEO_LOST = 1,        // "videolost"
    RZCGI_ALARM_VIDEO_SHELTER = 2,     // "videoshelter"
    RZCGI_ALARM_CROSS_LINE = 3,        // "cross_line"
    RZCGI_ALARM_AREA_INTRUSION = 4,    // "area_intrusion"
    RZCGI_ALARM_AREA_IN = 5,           // "area_in"
    RZCGI_ALARM_AREA_OUT = 6,          // "area_out"
    RZCGI_ALARM_AREA_MOVE = 7,         // "area_move"
    RZCGI_ALARM_AREA_LEFT = 8,         // "area_left"
    RZCGI_ALARM_AREA_LOSE = 9,         // "area_lose"
    RZCGI_ALARM_FACE_DETECT = 10,      // "face_detect"
    RZCGI_ALARM_AREA_WANDER = 11,      // "area_wander"
    RZCGI_ALARM_AREA_PARK = 12,        // "area_park"
    RZCGI_ALARM_AREA_CROWD = 13,       // "area_crowd"
    RZCGI_ALARM_DEFOCUS = 14,          // "defocus"
    RZCGI_ALARM_SCENE_CHANGE = 15,     // "suddenscene_change"
    RZCGI_ALARM_AUDIO_EXCEPTION = 16,  // "audio_exception"
    RZCGI_ALARM_AUDIO_UP = 17,         // "audio_up"
    RZCGI_ALARM_AUDIO_DOWN = 18,       // "audio_down"
    RZCGI_ALARM_PEDESTRIAN = 19,       // "peds_detection"
    RZCGI_ALARM_VEHICLE = 20,          // "vehc_detection"
};

// One value per alarm kind: supported (ability pack) or switched on (enable
// pack), in practice 0 or 1. A value read keeps the low 8 bits of the
// device's number (300 reads as 44, 200 as -56).
struct AlarmTypeTable {
    int8_t entries[RZCGI_ALARM_TABLE_SIZE];  // entry AlarmKind; 21 to 63 unused
};

// The readers set all 64 entries to 0 and fill the kinds the reply holds
// (a kind it lacks stays 0); on any failure after that the table stays all
// 0. channel is 0-based. Beyond the usual codes: -4 for a negative channel
// or a null table (nothing sent, the table untouched).
RZCGI_API int RZCGIConfigGetAlarmAbility(RZCGIHandle handle, int channel, AlarmTypeTable* table);
RZCGI_API int RZCGIConfigGetAlarmEnable(RZCGIHandle handle, int channel, AlarmTypeTable* table);
// Sends entries 0 to 20 of table, each as its signed number, as the enable
// pack of channel (0-based); the device decides what it accepts. -4 for a
// negative channel or a null table (nothing sent).
RZCGI_API int RZCGIConfigSetAlarmEnable(RZCGIHandle handle, int channel, AlarmTypeTable* table);
