// Pedestrian, vehicle, face and plate detection of a channel: the base
// settings (switch and detection regions) and the alarm settings (week
// schedule and alarm linkage) of the detection families, and of plate
// comparison, whose alarm settings are kept per plate database.
//
// Every request here waits at most 5000 ms. The base functions and
// RZCGIConfigGetFaceBaseInterval send one request; an alarm reader sends up
// to three and an alarm writer up to two, as told below.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Detection regions ------------------------------------------------------

// Regions a base setting holds, and corners a region holds. A reply with
// more fills the first ones; a count or pointnum above them sends this many.
#define RZCGI_SMART_REGIONS 10
#define RZCGI_REGION_POINTS 10

// One corner of a detection region, in the device's coordinates.
struct SmartPoint {
    int32_t x;  // horizontal coordinate
    int32_t y;  // vertical coordinate
};

// One detection region: a polygon with its own sensitivity.
struct SmartRegion {
    uint32_t subid;                            // the region's number as the device gives it
    SmartPoint points[RZCGI_REGION_POINTS];    // the corners in order
    uint32_t pointnum;                         // corners in use, 0 to RZCGI_REGION_POINTS
    uint32_t exist;                            // the device's "exist" value of the region
    uint32_t sensitivity;                      // the region's sensitivity
};

// Base setting of pedestrian, vehicle and face detection.
struct SmartRegionConfig {
    uint32_t enabled;                          // 1 when the function is on, else 0
    SmartRegion regions[RZCGI_SMART_REGIONS];  // the regions in the device's order
    uint32_t count;                            // regions in use, 0 to RZCGI_SMART_REGIONS
};

// Base setting of plate detection.
struct PlateDetectConfig {
    uint32_t enabled;                          // 1 when plate detection is on, else 0
    uint32_t snapTimeThr;                      // snapshot time threshold ("snapTimeThr")
    SmartRegion regions[RZCGI_SMART_REGIONS];  // the regions in the device's order
    uint32_t count;                            // regions in use, 0 to RZCGI_SMART_REGIONS
};

// ---- Detection alarms ---------------------------------------------------------

// Alarm setting of a detection family or of plate comparison.
struct SmartAlarmConfig {
    EventHandlerConfig linkage;  // what the device does when the detection fires
    ScheduleConfig schedule;     // when the detection is armed
};

// The base readers clear config and fill it from the device; the writers
// send the switch and the regions in order, each with its first pointnum
// corners (pointnum itself is not sent; only enabled == 1 switches on).
// pointnum is read as the device gives it (at most RZCGI_REGION_POINTS),
// not counted from the corners it sent. channel is 0-based. Beyond the
// usual codes: -4 for a negative channel or a null config (nothing sent);
// -1 for a reply without "enabled", or without "sublist" (enabled, and
// snapTimeThr, then stay filled and no region is).

// Pedestrian detection.
RZCGI_API int RZCGIConfigGetBodyDetectBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
RZCGI_API int RZCGIConfigSetBodyDetectBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
// Vehicle detection.
RZCGI_API int RZCGIConfigGetVechicleDetectBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
RZCGI_API int RZCGIConfigSetVehicleDetectBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
// Face detection.
RZCGI_API int RZCGIConfigGetFaceSnapBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
RZCGI_API int RZCGIConfigSetFaceSnapBase(RZCGIHandle handle, int channel, SmartRegionConfig* config);
// Plate detection, with its snapshot time threshold.
RZCGI_API int RZCGIConfigGetLicencePlateBase(RZCGIHandle handle, int channel, PlateDetectConfig* config);
RZCGI_API int RZCGIConfigSetLicencePlateBase(RZCGIHandle handle, int channel, PlateDetectConfig* config);

// The alarm readers clear config, then read the schedule and, when that
// succeeded, the linkage (which also asks the device for its alarm outputs):
// three requests, up to 15 s in all. A failed alarm-output request is not
// reported (the linkage's alarmOutCount then reads 0, alarmOutAvailable
// stays 0). The writers check the schedule first and send nothing when a
// period does not start before it ends (-4; a disabled period from 00:00:00
// to 00:00:00 is an unused one and passes), then send the schedule and, when
// the device took it, the linkage: two requests, up to 10 s. channel is
// 0-based. Beyond the usual codes: -4 for a negative channel or a null
// config (nothing sent).

// Pedestrian detection.
RZCGI_API int RZCGIConfigGetBodyDetectAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
RZCGI_API int RZCGIConfigSetBodyDetectAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
// Vehicle detection.
RZCGI_API int RZCGIConfigGetVehicleDetectAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
RZCGI_API int RZCGIConfigSetVehicleDetectAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
// Face detection.
RZCGI_API int RZCGIConfigGetFaceSnapAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
RZCGI_API int RZCGIConfigSetFaceSnapAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
// Plate detection.
RZCGI_API int RZCGIConfigGetLicencePlateAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
RZCGI_API int RZCGIConfigSetLicencePlateAlarm(RZCGIHandle handle, int channel, SmartAlarmConfig* config);
// Plate comparison of one plate database: database is its 0-based index
// (-4 when negative).
RZCGI_API int RZCGIConfigGetLicencePlateCompareAlarm(RZCGIHandle handle, int database, SmartAlarmConfig* config);
RZCGI_API int RZCGIConfigSetLicencePlateCompareAlarm(RZCGIHandle handle, int database, SmartAlarmConfig* config);

// Reads the face-detection linkage's "intervalHiddenFlag" into flag: 1 when
// its text is exactly "1", else 0 (flag is 0 on every failure). One request
// ("get.smart.facedetection.eventhandler"); channel is 0-based and sent + 1
// without a check (a negative one is not refused).
// Beyond the usual codes: -4 for a null flag; -1 when the reply has no
// "intervalHiddenFlag".
RZCGI_API int RZCGIConfigGetFaceBaseInterval(RZCGIHandle handle, int channel, uint32_t* flag);
