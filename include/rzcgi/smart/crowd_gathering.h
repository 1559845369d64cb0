// Crowd gathering of a channel: one polygonal area watched for people
// gathering, with alarm rules of three levels (minor, major, critical), its
// week schedule, its three-level and single alarm linkage.
//
// Every request here waits at most 5000 ms. Each function sends one
// request, except the two linkage readers, which also ask for the alarm
// outputs: RZCGIConfigGetGatheringDetectLink sends up to four requests,
// RZCGIConfigGetGatheringDetectEventHandler up to two.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"
#include "rzcgi/smart/detection.h"        // SmartPoint
#include "rzcgi/smart/people_counting.h"  // LevelEventHandlers, RZCGI_ALARM_LEVELS

// Corners the watched area holds. A reply with more fills the first ones; a
// pointCount above it sends this many.
#define RZCGI_GATHERING_POINTS 10

// The gathering setting of a channel. Flags hold 1 or 0.
struct GatheringDetectConfig {
    uint8_t enabled;                            // gathering detection is on
    int32_t lefttopX;                           // upper-left corner of the on-screen display, horizontal
    int32_t lefttopY;                           // upper-left corner of the on-screen display, vertical
    uint8_t minorEnable;                        // the minor alarm rule is on
    int32_t minorAlarm;                         // number of people that raises the minor alarm
    uint8_t majorEnable;                        // the major alarm rule is on
    int32_t majorAlarm;                         // number of people that raises the major alarm
    uint8_t criticalEnable;                     // the critical alarm rule is on
    int32_t criticalAlarm;                      // number of people that raises the critical alarm
    int32_t uploadinterval;                     // upload interval; 0 is not sent
    uint8_t exist;                              // the area exists
    int32_t pointCount;                         // corners in use, 0 to RZCGI_GATHERING_POINTS
    SmartPoint points[RZCGI_GATHERING_POINTS];  // the corners in order
};

// channel is 0-based and sent + 1. Beyond the usual codes: -4 for a negative
// channel or a null record (nothing sent). The readers clear the record
// first.

// The gathering setting. The reader answers -1 for a reply without
// "gatheringdetection"; a missing area, display corner or rule leaves its
// fields 0. The writer sends the area as the only one, with its first
// pointCount corners (none when pointCount is 0 or negative).
RZCGI_API int RZCGIConfigGetGatheringDetectConfig(RZCGIHandle handle, int channel, GatheringDetectConfig* config);
RZCGI_API int RZCGIConfigSetGatheringDetectConfig(RZCGIHandle handle, int channel, GatheringDetectConfig* config);
// The week schedule. The writer sends nothing for a period that does not
// start before it ends (-4; a disabled period from 00:00:00 to 00:00:00 is an
// unused one and passes).
RZCGI_API int RZCGIConfigGetGatheringDetectSchedule(RZCGIHandle handle, int channel, ScheduleConfig* schedule);
RZCGI_API int RZCGIConfigSetGatheringDetectSchedule(RZCGIHandle handle, int channel, ScheduleConfig* schedule);
// The alarm linkage of the three levels. The reader fills each level the
// reply holds (a missing one stays cleared) and asks the device for its
// alarm outputs once for each ("get.system.info", one request per level
// held, so up to four requests in all); a failed alarm-output request is not
// reported (that level's alarmOutCount reads 0). The writer sends one level
// (0 to 2, else -4).
RZCGI_API int RZCGIConfigGetGatheringDetectLink(RZCGIHandle handle, int channel, LevelEventHandlers* links);
RZCGI_API int RZCGIConfigSetGatheringDetectLink(RZCGIHandle handle, int channel, int level,
                                                EventHandlerConfig* config);
// The single alarm linkage of crowd gathering. A reply without it leaves the
// record cleared and answers 0; with it, the device is also asked for its
// alarm outputs, and a failure of that request is not reported
// (alarmOutCount reads 0).
RZCGI_API int RZCGIConfigGetGatheringDetectEventHandler(RZCGIHandle handle, int channel, EventHandlerConfig* config);
RZCGI_API int RZCGIConfigSetGatheringDetectEventHandler(RZCGIHandle handle, int channel, EventHandlerConfig* config);
