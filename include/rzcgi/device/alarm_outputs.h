// Alarm outputs: the relays a device switches (siren, light, door), with
// their type, name and state. Output ids and channels are the device's own
// numbers, sent unchanged.
//
// Each function here sends one request and waits at most 5000 ms for it
// (the channel-taking ones send none for a channel outside 1 to 128).
#pragma once

#include <cstdint>
#include <vector>

#include "rzcgi/session.h"

// ---- Alarm outputs and their status ----------------------------------------

// Entries of AlarmOutList: a reply with more fills the first ones.
#define RZCGI_ALARM_OUT_MAX 64
// Outputs RZCGIGetAllAlarmStatus appends at most, far more than a channel
// of a device drives: a reply with more gives the first ones, and a list of
// exactly this many may have been cut.
#define RZCGI_ALARM_STATUS_MAX 1024

// One alarm output. Reply texts longer than a field are cut to its width
// less one; every text ends with a terminator.
struct AlarmOutInfo {
    uint32_t id;        // the device's id of the output; sent back unchanged
    char type[32];      // output type, the device's word, passed on as sent and sent as given
    char name[128];     // output name
    char status[32];    // state text; only read, never sent
};

// Every alarm output.
struct AlarmOutList {
    AlarmOutInfo outputs[RZCGI_ALARM_OUT_MAX];  // in the device's order
    uint32_t count;                             // entries filled, 0 to RZCGI_ALARM_OUT_MAX
};

// State of one output of a channel.
struct AlarmOutStatus {
    int32_t id;        // the channel's "id" from the reply
    int32_t port;      // the output's port
    char status[8];    // the output's state text, cut to 7 characters
};

// Clears list and reads every output ("get.alarm.alarmout"): each
// "channel" child of the reply's "content" fills the next entry (its id,
// and type, name and status of its first "alarmout"). -4 for a null list;
// -1 for a reply without "content".
RZCGI_API int RZCGIConfigGetAlarmOutConfig(RZCGIHandle handle, AlarmOutList* list);
// Sends type and name of the output whose id info carries
// ("set.alarm.alarmout"). -4 for a null info.
RZCGI_API int RZCGIConfigSetAlarmOutConfig(RZCGIHandle handle, AlarmOutInfo* info);
// Switches output port of channel ("set.alarm.alarmout.switch"; channel 1 to
// 128, else -1 and nothing sent) on (type "on") when on is not 0, else off
// ("off").
RZCGI_API int RZCGISetAlarmOutSwitch(RZCGIHandle handle, int channel, int port, int on);
// Clears status and reads the first output of channel ("g.alm.status",
// JSON; a channel outside 1 to 128 gives -1 and nothing is sent, then -4
// for a null status). The reply's "error" is not read: -1 when the reply
// has no "channel" or no "alarmout"; the JSON parser's code for a reply
// that is no JSON. A reply whose "alarmout" has no element gives 0 with
// port 0 and an empty status.
RZCGI_API int RZCGIGetAlarmStatus(RZCGIHandle handle, int channel, AlarmOutStatus* status);
// The same request; every output of the reply's "alarmout", up to
// RZCGI_ALARM_STATUS_MAX, is appended to list (emptied first), each with the
// channel's id; an "alarmout" object gives its members in order. A channel
// outside 1 to 128 gives -1 with list untouched; a null list -4.
RZCGI_API int RZCGIGetAllAlarmStatus(RZCGIHandle handle, int channel, std::vector<AlarmOutStatus>* list);
