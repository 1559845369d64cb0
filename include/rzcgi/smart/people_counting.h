// People counting of a channel: the people who cross one counting line, with
// alarm rules of three levels (minor, major, critical), its week schedule,
// its three-level and single alarm linkage, its on-screen counter, and the
// query of the counted flow.
//
// Every request here waits at most 5000 ms. Each function sends one
// request, except the two linkage readers, which also ask for the alarm
// outputs: RZCGIConfigGetPeopleCountingLink sends up to four requests,
// RZCGIConfigGetPeopleCountingEventHandler up to two.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"  // SmartPoint

// ---- Alarm levels -------------------------------------------------------------

// The three alarm levels of people counting and crowd gathering; a level
// argument names one of them.
#define RZCGI_ALARM_LEVELS 3
enum {
    RZCGI_ALARM_LEVEL_MINOR = 0,     // "minorAlarm"
    RZCGI_ALARM_LEVEL_MAJOR = 1,     // "majorAlarm"
    RZCGI_ALARM_LEVEL_CRITICAL = 2,  // "criticalAlarm"
};

// The alarm linkage of each level.
struct LevelEventHandlers {
    EventHandlerConfig levels[RZCGI_ALARM_LEVELS];  // [minor, major, critical]
};

// ---- Settings -----------------------------------------------------------------

// Counted direction of the counting line.
enum {
    RZCGI_COUNT_A2B = 1,  // "a2b", from the head's side to the tail's
    RZCGI_COUNT_B2A = 2,  // "b2a"
};

// The counting setting of a channel. Flags hold 1 or 0.
struct LineCrossingCountConfig {
    uint8_t enabled;         // counting is on
    uint8_t minorEnable;     // the minor alarm rule is on
    int32_t minorAlarm;      // count that raises the minor alarm
    uint8_t majorEnable;     // the major alarm rule is on
    int32_t majorAlarm;      // count that raises the major alarm
    uint8_t criticalEnable;  // the critical alarm rule is on
    int32_t criticalAlarm;   // count that raises the critical alarm
    int32_t uploadinterval;  // upload interval of the counts
    int32_t countingtype;    // counting type; the writer takes values below 3
    SmartPoint head;         // first end of the counting line
    SmartPoint tail;         // second end of the counting line
    uint8_t exist;           // the line exists
    int32_t direction;       // RZCGI_COUNT_A2B or RZCGI_COUNT_B2A; 0 when the device sent another
};

// The on-screen counter of a channel.
struct CountingOsd {
    uint8_t enabled;      // the counter is shown
    int32_t lefttopX;     // upper-left corner of the counter, horizontal
    int32_t lefttopY;     // upper-left corner of the counter, vertical
    uint8_t zeroenabled;  // the counts go back to zero every day at zerotime
    uint32_t zerotime;    // time of day of the zeroing, in seconds (0 to 86400)
};

// ---- Flow data ----------------------------------------------------------------

// Widths of the texts of a flow query and of its answer, and the entries an
// answer holds. A longer type is cut to 15 characters; past the 32nd entry
// the device's entries are not read.
#define RZCGI_FLOW_TYPE_SIZE 16
#define RZCGI_FLOW_TIME_SIZE 32
#define RZCGI_FLOW_ENTRIES 32

// What flow data to ask for. The texts are read at most to their width.
struct PeopleFlowQuery {
    char occurtype[RZCGI_FLOW_TYPE_SIZE];  // kind of query, sent as "occurtype"
    int32_t channel;                       // channel, sent as it is (not + 1)
    char occurtime[RZCGI_FLOW_TIME_SIZE];  // time of the data, sent as "occurtime"
    char starttime[RZCGI_FLOW_TIME_SIZE];  // start time, sent as "starttime"
};

// One counted period.
struct PeopleFlowEntry {
    int32_t id;      // the entry's number as the device gives it
    int32_t innum;   // people in
    int32_t outnum;  // people out
};

// The flow data the device answered.
struct PeopleFlowData {
    char type[RZCGI_FLOW_TYPE_SIZE];               // the reply's "type"
    int32_t count;                                 // entries filled, 0 to RZCGI_FLOW_ENTRIES
    PeopleFlowEntry entries[RZCGI_FLOW_ENTRIES];   // in the device's order
};

// ---- Functions ----------------------------------------------------------------

// channel is 0-based and sent + 1. Beyond the usual codes: -4 for a negative
// channel or a null record (nothing sent). The readers clear the record
// first.

// The counting setting. The reader answers -1 for a reply without
// "linecrossingcount"; a reply without a line leaves head, tail, exist and
// direction 0. The writer sends every field, the line as the only one (its
// direction "a2b" for RZCGI_COUNT_A2B, "b2a" for any other value), and
// answers -4 for a countingtype or direction of 3 or more.
RZCGI_API int RZCGIConfigGetPeopleCountingConfig(RZCGIHandle handle, int channel, LineCrossingCountConfig* config);
RZCGI_API int RZCGIConfigSetPeopleCountingConfig(RZCGIHandle handle, int channel, LineCrossingCountConfig* config);
// The week schedule. The writer sends nothing for a period that does not
// start before it ends (-4; a disabled period from 00:00:00 to 00:00:00 is an
// unused one and passes).
RZCGI_API int RZCGIConfigGetPeopleCountingSchedule(RZCGIHandle handle, int channel, ScheduleConfig* schedule);
RZCGI_API int RZCGIConfigSetPeopleCountingSchedule(RZCGIHandle handle, int channel, ScheduleConfig* schedule);
// The alarm linkage of the three levels. The reader fills each level the
// reply holds (a missing one stays cleared) and asks the device for its
// alarm outputs once for each ("get.system.info", one request per level
// held, so up to four requests in all); a failed alarm-output request is not
// reported (that level's alarmOutCount reads 0). The writer sends one level
// (0 to 2, else -4).
RZCGI_API int RZCGIConfigGetPeopleCountingLink(RZCGIHandle handle, int channel, LevelEventHandlers* links);
RZCGI_API int RZCGIConfigSetPeopleCountingLink(RZCGIHandle handle, int channel, int level,
                                               EventHandlerConfig* config);
// The on-screen counter. The reader answers -1 for a reply without
// "linecrossingcountosd". The writer answers -4 for a zerotime above 86400;
// zeroflag (non-zero sends 1) goes with the request only and is never read.
RZCGI_API int RZCGIConfigGetPeopleCountingOsd(RZCGIHandle handle, int channel, CountingOsd* osd);
RZCGI_API int RZCGIConfigSetPeopleCountingOsd(RZCGIHandle handle, int channel, uint8_t zeroflag, CountingOsd* osd);
// The single alarm linkage of people counting. A reply without it leaves the
// record cleared and answers 0; with it, the device is also asked for its
// alarm outputs, and a failure of that request is not reported
// (alarmOutCount reads 0).
RZCGI_API int RZCGIConfigGetPeopleCountingEventHandler(RZCGIHandle handle, int channel, EventHandlerConfig* config);
RZCGI_API int RZCGIConfigSetPeopleCountingEventHandler(RZCGIHandle handle, int channel, EventHandlerConfig* config);

// Asks for the counted flow of query->channel (sent unchanged) into data,
// which is cleared first. The reply's "error" is not read: the answer is its
// "type" and the "data" elements of its "datalist" (up to the first other
// element or the first "data" without "id", "innum" or "outnum"). -4 for a
// null query or data; -1 for a reply that is no XML or lacks "type" or
// "datalist" (a reply with "type" but no "datalist" still fills type).
RZCGI_API int RZCGIGetPeopleFlowCounting(RZCGIHandle handle, PeopleFlowQuery* query, PeopleFlowData* data);
