// Plate comparison (monitor) tasks of a channel: each task compares the
// plates it sees against a list of plate libraries. RZCGIOptMonitorTask
// reads the tasks of a channel or edits one task.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Plate comparison tasks -------------------------------------------------

// Entries of a MonitorTaskList; a reply with more tasks fills the first ones.
#define RZCGI_MONITOR_TASKS 32

// What RZCGIOptMonitorTask does; only read. Texts are read at most to their
// field's width and sent escaped.
struct MonitorTaskRequest {
    uint32_t channel;    // the channel number, sent unchanged (by a read as a signed decimal)
    uint32_t operation;  // 0 reads the tasks into the list, any other value edits task taskid
    int32_t taskid;      // the task to edit
    char enable[8];      // the task's enable text, as the device expects it
    char val[512];       // the task's library list, as the device expects it
};

// One task of a channel.
struct MonitorTaskItem {
    int32_t taskid;  // the task id (0 when the device gave none)
    char enable[8];  // the task's enable text (cut to 7 characters)
    char val[512];   // the task's library list (cut to 511 characters)
};

// The tasks of a channel.
struct MonitorTaskList {
    uint32_t num;                                // tasks held, 0 to RZCGI_MONITOR_TASKS
    MonitorTaskItem entries[RZCGI_MONITOR_TASKS];  // the first num are valid
};

// operation 0: reads the tasks of request->channel into list, which is not
// cleared first; a reply without "content", "channel" or "tasklist" gives 0
// with the list untouched. Any other operation: sets the enable text and the
// library list of task request->taskid (the device is told "edit"); list is
// not used. Beyond the usual codes: -4 for a null request or a read with a
// null list (nothing sent); -1 for a task of the reply that lacks its "db"
// object (the entries before it stay filled, num already set), or, with
// nothing sent, for an edit text that is not UTF-8.
RZCGI_API int RZCGIOptMonitorTask(RZCGIHandle handle, const MonitorTaskRequest* request, MonitorTaskList* list);
