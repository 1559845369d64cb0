// Records of the shared blocks: the week schedule and the alarm linkage that
// most detection, comparison, counting and alarm families embed.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"  // CGITime, ChannelMaskPair

// ---- Week schedule ----------------------------------------------------------

// One schedule period; only hour, minute and second of the times count.
struct ScheduleSlot {
    CGITime start;     // start of the period
    CGITime end;       // end of the period
    uint32_t enabled;  // 1 armed, 0 not
};

// Days of a week schedule and periods of one day.
#define RZCGI_SCHEDULE_DAYS 7
#define RZCGI_SCHEDULE_PERIODS 6

// Seven days, Sunday first, of six periods each. A period that is not used
// is disabled and runs from 00:00:00 to 00:00:00.
struct WeeklySchedule {
    ScheduleSlot days[RZCGI_SCHEDULE_DAYS][RZCGI_SCHEDULE_PERIODS];  // [0 Sunday ... 6 Saturday][period]
};

// A week schedule with its periods-per-day count (a count below 1 or above 6
// sends six periods a day).
struct ScheduleConfig {
    uint32_t count;       // periods per day, as read; handed back to the writer
    WeeklySchedule week;  // the periods
};

// ---- Alarm linkage ----------------------------------------------------------

// A numeric setting with the device's range for it.
struct RangedValue {
    int32_t value;  // the setting
    int32_t min;    // lowest value the device takes
    int32_t max;    // highest value the device takes
};

// PTZ action of one channel: type 0 none, 1 preset, 2 tour, 3 pattern.
struct PtzLink {
    uint32_t type;  // 0 none, 1 preset, 2 tour, 3 pattern
    int32_t addr;   // preset, tour or pattern number
};

// Address range of one PTZ action type (filled by the reader, fixed table).
struct PtzAddrRange {
    uint32_t type;  // action type, as in PtzLink
    uint32_t min;   // lowest address
    uint32_t max;   // highest address
};

// Number of per-channel PTZ actions in EventHandlerConfig (channels 1 to 64).
#define RZCGI_PTZ_LINKS 64
// Number of PTZ action types with an address range (none, preset, tour, pattern).
#define RZCGI_PTZ_ADDR_RANGES 4

// Alarm linkage: what the device does when a detection fires. A "present"
// flag is 1 when the last reply held the element; flags hold 0 or 1. Every
// read of a linkage sends one request more after the linkage's own:
// "get.system.info" (5000 ms), for alarmOutCount; its failure is not
// reported.
struct EventHandlerConfig {
    RangedValue interval;             // alarm interval, 0 to 600
    uint32_t alarmOutAvailable;       // 1 when the device reports alarm outputs (left as it was otherwise)
    uint32_t alarmOut;                // alarm outputs switched
    int32_t alarmOutCount;            // alarm outputs of the device ("alarmport", second number); 0 when not read
    uint32_t alarmOutMask;            // outputs 1 to 32, output n at bit n-1
    uint32_t alarmOutMaskHigh;        // listed values 65 to 96 at bits 0 to 31; read, never sent
    RangedValue alarmDelay;           // output hold time, 10 (or the device's minimum) to 300
    uint32_t messagePresent;          // "message" was in the reply
    uint32_t message;                 // message push
    uint32_t emailPresent;            // "email" was in the reply
    uint32_t email;                   // e-mail
    uint32_t recordPresent;           // "record" was in the reply
    uint32_t record;                  // recording
    ChannelMaskPair recordMask;       // channels to record
    RangedValue recordDelay;          // recording hold time, 10 to 300
    uint32_t ptzActPresent;           // "ptzact" was in the reply
    uint32_t ptzAct;                  // PTZ actions
    PtzLink ptzLinks[RZCGI_PTZ_LINKS];  // PTZ action of channel i + 1
    PtzAddrRange ptzAddrRanges[RZCGI_PTZ_ADDR_RANGES];  // {0,0,0} {1,0,255} {2,0,4} {3,0,255}
    uint32_t smartLightPresent;       // "smartlight" was in the reply
    uint32_t smartLightSupport;       // the device supports the smart light
    uint32_t smartLight;              // smart light
    RangedValue smartLightDelay;      // smart-light hold time, 10 to 300
    uint32_t tourPresent;             // "tour" was in the reply
    uint32_t tour;                    // PTZ tour
    ChannelMaskPair tourMask;         // channels that tour
    uint32_t buzzerPresent;           // "buzzer" was in the reply
    uint32_t buzzer;                  // buzzer
    RangedValue buzzerTime;           // buzzer time, 1 to 30
    uint32_t snapPresent;             // "snap" was in the reply
    uint32_t snap;                    // snapshots
    ChannelMaskPair snapMask;         // channels that snap
    uint32_t snapTimePresent;         // "snaptime" was in the reply
    RangedValue snapTime;             // number of snapshots, 2 to 5
    uint32_t whiteFlickerPresent;     // "whiteflicker" value was in the reply
    uint32_t whiteFlickerLevel;       // 0 "NO", 1 "low", 2 "mid", 3 "high" (others go as "NO")
};
