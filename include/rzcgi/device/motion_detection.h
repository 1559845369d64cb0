// Motion detection of a channel, read and written through the device-kind
// object.
//
// Each function here sends one request and waits at most 5000 ms for it.
// The request goes out from the device-kind object, with its own digest
// state; none is sent before RZCGIGetDeviceSpecialInfo.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Motion detection -----------------------------------------------------------

// Rows and columns of the detection grid of MotionDetectionConfig.
#define RZCGI_MOTION_GRID 32

// Motion detection of one channel. This device kind exchanges only enabled
// and sensitivity (and reads the sensitivity range); the read clears the
// rest of the record.
struct MotionDetectionConfig {
    uint32_t enabled;                                   // read: 1 on, 0 off; written: any non-zero value is on
    int32_t sensitivity;                                // read and written
    int32_t sensitivityMin;                             // lowest sensitivity (read)
    int32_t sensitivityMax;                             // highest sensitivity (read)
    uint8_t grid[RZCGI_MOTION_GRID][RZCGI_MOTION_GRID];  // detection grid; left 0
    int32_t rowCount;                                   // rows of the grid; left 0
    int32_t columnCount;                                // columns of the grid; left 0
    EventHandlerConfig linkage;                         // alarm linkage; left cleared
    ScheduleConfig schedule;                            // week schedule; left cleared
};

// Reads the motion detection of channel (0-based) into config, which is
// cleared first. -1 before RZCGIGetDeviceSpecialInfo (config untouched);
// -4 for a channel of 2^31 or above or a null config.
RZCGI_API int RZCGIConfigGetMotionDetection(RZCGIHandle handle, uint32_t channel, MotionDetectionConfig* config);
// Writes enabled ("true" for any non-zero value) and sensitivity of config
// to channel (0-based). -1 before RZCGIGetDeviceSpecialInfo; -4 for a
// channel of 2^31 or above or a null config.
RZCGI_API int RZCGIConfigSetMotionDetection(RZCGIHandle handle, uint32_t channel, MotionDetectionConfig* config);
