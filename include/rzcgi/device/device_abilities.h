// Device abilities: which functions the device as a whole offers (one flat
// table of flags) and which one channel offers.
//
// Every request here waits at most 5000 ms. RZCGIConfigGetABility sends two
// requests (10 s in all), RZCGIConfigGetChannelAbility one.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Device abilities -----------------------------------------------------------

// Entries of an AbilityFlags table.
#define RZCGI_ABILITY_FLAGS 128

// The entry of each ability, and the reply element it is read from
// ("group/element": the first element of that name below the first group
// element of the "g.sys.ability" reply). Entries 26, 27, 34 and 36 to 127
// are never written.
enum AbilityFlag {
    RZCGI_ABILITY_RAID = 0,                   // "enable_raid" of "get.hdd.ability"
    RZCGI_ABILITY_PEDESTRIAN = 1,             // "mskai/peds"
    RZCGI_ABILITY_VEHICLE = 2,                // "mskai/vehc"
    RZCGI_ABILITY_PLATE_COMPARE_EX = 3,       // "msk7/lprcmpex"
    RZCGI_ABILITY_PLATE_COMPARE = 4,          // "mskai/lprcmp"
    RZCGI_ABILITY_PLATE_SNAP = 5,             // "mskai/lprsnap"
    RZCGI_ABILITY_FACE = 6,                   // "mskai/face"
    RZCGI_ABILITY_LIGHT_DETERRENCE = 7,       // "msk5/ligthdeter"
    RZCGI_ABILITY_PEDESTRIAN_IND = 8,         // "msk4/pedsind"
    RZCGI_ABILITY_VEHICLE_IND = 9,            // "msk4/vehcind"
    RZCGI_ABILITY_ILLUMINATION_SCHEDULE = 10, // "msk5/illschedule"
    RZCGI_ABILITY_LINK_PTZ = 11,              // "actmsk/ptz"
    RZCGI_ABILITY_LINK_TIP = 12,              // "actmsk/tip"
    RZCGI_ABILITY_LINK_ALARM_OUT = 13,        // "actmsk/almout"
    RZCGI_ABILITY_LINK_BEEP = 14,             // "actmsk/beep"
    RZCGI_ABILITY_LINK_TOUR = 15,             // "actmsk/tour"
    RZCGI_ABILITY_LINK_EMAIL = 16,            // "actmsk/email"
    RZCGI_ABILITY_NEW_AUTO_IP = 17,           // "newautoip" anywhere
    RZCGI_ABILITY_SMART_SPACE = 18,           // "smartspace" anywhere
    RZCGI_ABILITY_PEOPLE_COUNTING = 19,       // "msk7/peoplecounting"
    RZCGI_ABILITY_NEW_EVENT_RECORD = 20,      // "msk7/new_eventrecord_protocol"
    RZCGI_ABILITY_ENHANCE = 21,               // "enhance" anywhere
    RZCGI_ABILITY_ENHANCE_TIP = 22,           // attribute "tip" of "enhance"
    RZCGI_ABILITY_ENHANCE_RESOLUTION = 23,    // attribute "resolution" of "enhance"
    RZCGI_ABILITY_3D_LOCATE = 24,             // "ptztour/Loc3D"
    RZCGI_ABILITY_STITCHING = 25,             // "msk5/stitching"
    RZCGI_ABILITY_CROSS_LINE = 28,            // "mskai/cross"
    RZCGI_ABILITY_INTRUSION = 29,             // "mskai/invade"
    RZCGI_ABILITY_TEMPERATURE = 30,           // "msk7/temperature"
    RZCGI_ABILITY_FIRE_POINT = 31,            // "msk7/firePoint"
    RZCGI_ABILITY_FIREWORK = 32,              // "msk7/fireWork"
    RZCGI_ABILITY_DISARM = 33,                // "msk6/disarm"
    RZCGI_ABILITY_WIPER = 35,                 // "msk8/wiper"
};

// The device-wide abilities: each used entry holds the low 8 bits of the
// device's number (256 reads as 0, 257 as 1); an entry whose element is
// missing or empty is 0.
struct AbilityFlags {
    uint8_t entries[RZCGI_ABILITY_FLAGS];  // entry AbilityFlag
};

// The abilities of one channel; each output is the number of the element of
// its name below the reply's "ability".
struct ChannelAbility {
    int32_t channel;             // input: channel number 1 to 128, sent unchanged
    int32_t sirenlist;           // "sirenlist"
    int32_t uploadsiren;         // "uploadsiren"
    int32_t filllightmode;       // "filllightmode"
    int32_t lightP;              // "lightP"
    int32_t alarmtrigger;        // "alarmtrigger"
    int32_t PeopleFlowCounting;  // "PeopleFlowCounting"
    int32_t ThreeDLocate;        // "ThreeDLocate"
    int32_t wiper;               // "wiper"
};

// Sets all entries of flags to 0, then reads the disk ability
// ("get.hdd.ability") and the system ability ("g.sys.ability"). The two
// requests are independent: one that fails leaves its entries 0 and the
// other still fills its own. The result is the first non-zero code of the
// two (0 when both succeeded). -4 for a null table (nothing sent).
RZCGI_API int RZCGIConfigGetABility(RZCGIHandle handle, AbilityFlags* flags);
// Reads the abilities of ability->channel ("g.ch.ability"). The record is
// not cleared: only fields whose element the reply holds with a value
// change; on every failure it keeps its contents. -4 for a null record; -1
// for a channel outside 1 to 128 (nothing sent), and for a reply that is no
// XML or has no "ability" element (its "error" is not consulted).
RZCGI_API int RZCGIConfigGetChannelAbility(RZCGIHandle handle, ChannelAbility* ability);
