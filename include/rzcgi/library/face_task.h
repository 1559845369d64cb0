// Face comparison tasks: a task compares the faces seen on one channel with a
// set of face databases, following a week schedule of its own, and on a
// match runs an alarm linkage of its own (up to 16 PTZ actions) and triggers
// the light and audio alarms of a list of cameras. The tasks of a channel are
// listed, added, changed, deleted and copied to other channels.
//
// The records hold standard-library strings and vectors and are passed by
// pointer (the vectors of task numbers and channels by value), so the caller
// shares the library's standard-library build. No value is range-tested:
// what the caller puts in goes to the device, what the device sends comes
// back. Channel and task numbers go to the device unchanged.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rzcgi/session.h"

// ---- Face comparison tasks --------------------------------------------------

// Days of a task's week schedule (day 0 is Sunday ... day 6 Saturday).
#define RZCGI_FACE_TASK_DAYS 7
// Periods of each day of a task's week schedule.
#define RZCGI_FACE_TASK_PERIODS 6
// PTZ actions of a task's alarm linkage.
#define RZCGI_FACE_TASK_PTZ 16
// Tasks RZCGIGetFaceTask reads from one reply, far more than a channel of a
// device holds; the elements after them are not read. A cut shows:
// FaceTaskList::count keeps the device's number, above the tasks appended.
#define RZCGI_FACE_TASKS 256
// Linked cameras read into one task, far more than a device has channels
// (1 to 128); the elements after them are not read. A task whose
// link_audio_light holds exactly this many may have been cut.
#define RZCGI_FACE_TASK_LINKS 1024

// One period of a task's week schedule; sent as "H:M:S" texts.
struct FaceTaskSlot {
    bool enabled = false;      // the period is in use
    uint32_t starthour = 0;    // start: hour
    uint32_t startminute = 0;  // start: minute
    uint32_t startsecond = 0;  // start: second
    uint32_t endhour = 0;      // end: hour
    uint32_t endminute = 0;    // end: minute
    uint32_t endsecond = 0;    // end: second
};

// One PTZ action of a task's alarm linkage.
struct FaceTaskPtz {
    int32_t chan = 0;  // channel of the PTZ camera
    std::string type;  // kind of action, as the device names it ("" for none)
    int32_t addr = 0;  // preset, tour or track number of the action
};

// The alarm linkage of a task. Each min/max pair is the range the device
// allows for the value before it (reported by the device, sent back as read).
struct FaceTaskHandler {
    int32_t interval = 0;         // alarm interval
    int32_t intervalmin = 0;      // interval: smallest allowed
    int32_t intervalmax = 0;      // interval: largest allowed
    bool alarmout = false;        // trigger the alarm outputs
    uint32_t alarmoutmask = 0;    // alarm outputs to trigger, one bit each
    int32_t alarmdelay = 0;       // alarm output delay
    bool message = false;         // send a message
    bool email = false;           // send an e-mail
    bool buzzer = false;          // sound the buzzer
    uint32_t buzzertimemin = 0;   // buzzer time: smallest allowed
    uint32_t buzzertimemax = 0;   // buzzer time: largest allowed
    uint32_t buzzertime = 0;      // buzzer time
    bool record = false;          // record the channels of recordmask
    uint32_t recordmask = 0;      // channels to record, one bit each
    uint32_t recorddelay = 0;     // recording delay
    uint32_t recorddelaymin = 0;  // recording delay: smallest allowed
    uint32_t recorddelaymax = 0;  // recording delay: largest allowed
    bool ptzact = false;          // run the PTZ actions
    FaceTaskPtz ptz[RZCGI_FACE_TASK_PTZ];  // the PTZ actions; all 16 are sent
    bool tour = false;            // start the tours of tourmask
    uint32_t tourmask = 0;        // tours to start, one bit each
    bool snap = false;            // take snapshots of the channels of snapmask
    uint32_t snapmask = 0;        // channels to snap, one bit each
    uint32_t snaptime = 0;        // snapshot time
    uint32_t snaptimemin = 0;     // snapshot time: smallest allowed
    uint32_t snaptimemax = 0;     // snapshot time: largest allowed
};

// A camera whose light and audio alarms a task triggers.
struct LinkAudioLight {
    uint32_t camera_id = 0;   // the camera's number
    std::string camera_name;  // the camera's name
    std::string camera_ip;    // the camera's address
    uint32_t lightmask = 0;   // light alarms to trigger, one bit each
    uint32_t audiomask = 0;   // audio alarms to trigger, one bit each
};

// One face comparison task. A fresh record (FaceTask{}) has every number 0,
// every text empty, every flag false and every list empty. Texts must be
// UTF-8.
struct FaceTask {
    uint32_t id = 0;              // task number, assigned by the device
    std::string name;             // task name
    int32_t alarmthreshold = 0;   // alarm threshold of the comparison
    int32_t matchmode = 0;        // match mode, passed through unchanged
    std::string description;      // free description
    bool enable = false;          // the task is switched on
    uint32_t facedbmask = 0;      // face databases compared against, one bit each
    FaceTaskSlot schedule[RZCGI_FACE_TASK_DAYS][RZCGI_FACE_TASK_PERIODS];  // [day][period]
    FaceTaskHandler eventhandler;  // alarm linkage
    std::vector<LinkAudioLight> link_audio_light;  // linked cameras, in order (read: RZCGI_FACE_TASK_LINKS at most)
};

// The tasks of a channel (RZCGIGetFaceTask).
struct FaceTaskList {
    int32_t count = 0;            // the task count the device reports (may differ from tasks.size())
    std::vector<FaceTask> tasks;  // tasks read, appended to what the vector held (RZCGI_FACE_TASKS a reply)
};

// Lists the face comparison tasks of channel ("get.facetask.query"). On
// success count is replaced by the device's task count, and the tasks the
// reply holds, the first RZCGI_FACE_TASKS of them, are appended to
// list->tasks, which is not emptied first: the count and the size of the
// vector may differ (a device may report more tasks than it sends, and a
// reused list keeps its earlier tasks). Values
// missing from a task, or of another kind, leave their fields at their fresh
// values. -4 for a null list; -1 when the reply lacks "content", its
// "tasklist" or that one's "count" or "tasks"; the JSON parser's code when
// the reply is no JSON (the list is left as it was on every failure).
RZCGI_API int RZCGIGetFaceTask(RZCGIHandle handle, int32_t channel, FaceTaskList* list);
// Adds a task to channel ("set.facetask.add") from its name, description,
// switch, threshold, match mode and database mask (the schedule, linkage
// and cameras are set with RZCGIModifyFaceTask: no camera of
// link_audio_light is sent here, so RZCGI_FACE_TASK_LINKS plays no part
// when adding). On success task->id is set to the number the device
// assigned; no other field changes. -4 for a null task; -1, with nothing
// sent, when the name or description is not valid UTF-8; -1 when the
// reply's "content" lacks "taskid"; -8 when the reply has no "content"; the
// JSON parser's code when the reply is no JSON.
RZCGI_API int RZCGIAddFaceTask(RZCGIHandle handle, int32_t channel, FaceTask* task);
// Replaces the task task->id of channel with the whole record
// ("set.facetask.modify"): all 42 periods, the linkage with all 16 PTZ
// actions and every camera of link_audio_light, however many. A read keeps
// up to RZCGI_FACE_TASK_LINKS cameras a task, far more than a device links,
// so a task read and sent back unchanged is sent whole; only a task read
// with exactly that many may have been cut, and sending it back would leave
// the device those alone. The record is not changed. -4 for a null task;
// -1, with nothing sent, when a text is not valid UTF-8.
RZCGI_API int RZCGIModifyFaceTask(RZCGIHandle handle, int32_t channel, const FaceTask* task);
// The same operation under its plain name.
RZCGI_API int ModifyFaceTask(RZCGIHandle handle, int32_t channel, const FaceTask* task);
// Deletes the tasks taskIds of channel ("set.facetask.delete"); an empty
// vector is sent as an empty list and answered by the device.
RZCGI_API int RZCGIDeleteFaceTask(RZCGIHandle handle, int32_t channel, std::vector<int32_t> taskIds);
// Copies the tasks sourceTaskIds of sourceChannel to every channel of
// targetChannels ("set.facetask.copytochannels"); empty vectors are sent as
// empty lists and answered by the device.
RZCGI_API int RZCGICopyToForTask(RZCGIHandle handle, int32_t sourceChannel, std::vector<int32_t> targetChannels,
                                 std::vector<int32_t> sourceTaskIds);
