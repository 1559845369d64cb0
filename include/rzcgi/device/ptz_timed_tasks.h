// PTZ power-loss memory (the camera returns to its position a set time after
// power comes back) and PTZ timed tasks (per weekday, time windows that move
// the camera to a preset or run a tour).
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Power-loss memory --------------------------------------------------------

// Number of offered time values a PowerLostMemoryConfig holds.
#define RZCGI_ACTMEM_VALUES 16

// Power-loss memory of a channel.
struct PowerLostMemoryConfig {
    uint32_t supported[RZCGI_ACTMEM_VALUES];  // time values the device offers ("sup" of "ptzactmem"), first 16
    uint32_t count;                           // number of values in "sup" (at most 128; may exceed 16)
    uint32_t time;                            // the current setting ("time"); the only field written
};

// ---- Timed tasks ----------------------------------------------------------------

// Days of the timed tasks (Sunday first) and tasks of one day.
#define RZCGI_TIMING_DAYS 7
#define RZCGI_TIMING_TASKS 10

// One time window of a day.
struct PtzTimingTask {
    uint8_t taskID;    // the task's id ("taskID"), low 8 bits of the device's number
    uint8_t taskType;  // kind of task ("taskType"), the device's code
    uint8_t taskNum;   // preset or tour number the task uses ("taskNum")
    CGITime begin;     // start of the window; only hour and minute are used
    CGITime end;       // end of the window; only hour and minute are used
};

// The tasks of one weekday.
struct PtzTimingDay {
    PtzTimingTask tasks[RZCGI_TIMING_TASKS];  // tasks[0 .. count)
    uint32_t count;                           // tasks in use, 0 to 10 (a larger count sends 10)
};

// Timed tasks of a channel.
struct PtzTimingTaskConfig {
    uint32_t enabled;                       // 1 when "enabled" is "true", else 0; sent "true" for any value but 0
    uint32_t resumeTime;                    // the device's resume time ("resumeTime")
    int32_t pre[2];                         // min, max of the preset numbers ("rg" of "pre"); read only
    int32_t tour[2];                        // min, max of the tour numbers ("rg" of "tour"); read only
    int32_t custour[2];                     // min, max of the custom tour numbers ("rg" of "custour"); read only
    PtzTimingDay days[RZCGI_TIMING_DAYS];   // [0 Sunday ... 6 Saturday]
};

// channel is 0-based (sent + 1); -4 for a negative channel or a null record
// (nothing sent). A read clears the record first; it stays zero when the
// request fails.

// Reads the offered values and the current time. -1 for a reply without
// "ptzactmem" or its "sup" attribute.
RZCGI_API int RZCGIConfigGetPowerLostMemory(RZCGIHandle handle, int channel, PowerLostMemoryConfig* config);
// Writes config->time.
RZCGI_API int RZCGIConfigSetPowerLostMemory(RZCGIHandle handle, int channel, PowerLostMemoryConfig* config);
// Reads the switch, resume time, ranges and the tasks of every day (at most
// 10 a day). A day listed twice is read twice: the later list writes from
// task 0 again and sets the count anew, and an element its tasks lack keeps
// the value the earlier list gave. -1 for a reply without "ptz_TimingTask",
// with the switch, resume time and ranges already filled.
RZCGI_API int RZCGIConfigGetTimingTask(RZCGIHandle handle, int channel, PtzTimingTaskConfig* config);
// Writes the switch, resume time and each day's first count tasks (at most
// 10); the ranges are not sent. Every day is sent, also one without tasks.
RZCGI_API int RZCGIConfigSetTimingTask(RZCGIHandle handle, int channel, PtzTimingTaskConfig* config);
