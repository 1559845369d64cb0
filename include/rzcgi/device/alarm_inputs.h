// Network alarm inputs: alarm sources the device takes from other network
// devices, each with its base settings, week schedule and alarm linkage.
//
// Every request here waits at most 5000 ms. RZCGIConfigGetNetAlarmin sends
// up to four requests (20 s in all), RZCGIConfigSetNetAlarmin up to three
// (15 s), the others one.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Network alarm inputs ----------------------------------------------------

// Entries of NetAlarmInList and NetAlarmInPortList: a reply with more fills
// the first ones.
#define RZCGI_NET_ALARMIN_MAX 64
// Width of NetAlarmInBase::name, terminator included.
#define RZCGI_NET_ALARMIN_NAME 64

// Base settings of one input. 8-bit fields keep the low 8 bits of the
// device's number.
struct NetAlarmInBase {
    uint8_t id;                          // the device's number of the input ("id"); never sent
    int8_t channel;                      // channel of the input, 0-based (the device's "channel" less one)
    int8_t port;                         // port of the input ("port")
    uint8_t portnumber;                  // the device's "portnumber"; never sent
    char name[RZCGI_NET_ALARMIN_NAME];   // name, at most 63 characters (a longer one is not taken)
    uint32_t enable;                     // 1 when "enable" is "true", else 0; sent "true" for any value but 0
    uint32_t sensortype;                 // the device's sensor type number ("sensortype")
};

// One input with its alarm linkage and week schedule.
struct NetAlarmInConfig {
    NetAlarmInBase base;           // base settings
    EventHandlerConfig handler;    // what the device does when the input fires
    ScheduleConfig schedule;       // when the input is armed
};

// Base settings of every input.
struct NetAlarmInList {
    NetAlarmInBase inputs[RZCGI_NET_ALARMIN_MAX];  // one entry per child of the reply's "content"
    uint32_t count;                                // entries walked, 0 to RZCGI_NET_ALARMIN_MAX
};

// The "portnumber" of one channel.
struct NetAlarmInPort {
    uint16_t channel;     // 0-based (the device's "channel" less one, low 16 bits)
    uint16_t portnumber;  // the device's "portnumber", low 16 bits
};

// The "portnumber" of every channel.
struct NetAlarmInPortList {
    NetAlarmInPort ports[RZCGI_NET_ALARMIN_MAX];  // in the device's order
    uint32_t count;                               // entries filled, 0 to RZCGI_NET_ALARMIN_MAX
};

// index is the input's 0-based index (sent as "id" index + 1); -4 for a
// negative index or a null record (nothing sent).

// Clears config and reads the base settings, then the schedule, then the
// linkage (which also asks the device for its alarm outputs): four
// requests, each only after the one before succeeded; what a failed step
// did not read stays zero. A failed alarm-output request is not reported
// (the linkage's alarmOutCount reads 0). -1 for a base reply without
// "content".
RZCGI_API int RZCGIConfigGetNetAlarmin(RZCGIHandle handle, int index, NetAlarmInConfig* config);
// Writes the base settings, then the schedule (unchecked), then the
// linkage, each only after the device took the one before.
RZCGI_API int RZCGIConfigSetNetAlarmin(RZCGIHandle handle, int index, NetAlarmInConfig* config);
// *active becomes 1 when the reply's "status" is "true", else 0; a reply
// without "status" leaves it unchanged (result 0).
RZCGI_API int RZCGIConfigGetNetAlarminStatus(RZCGIHandle handle, int index, uint32_t* active);
// Reads every input: the children of the reply's "content" take entries 0,
// 1 ... in order (at most RZCGI_NET_ALARMIN_MAX); a "netalarmin" child
// writes the elements it holds into its entry, a child of another name
// takes an entry that it leaves as it was. The entries are not cleared
// first: clear the list before the call to get zeros where the device says
// nothing. count = the children walked; 0 on every failure. -4 for a null
// list; -1 for a reply without "content".
RZCGI_API int RZCGIConfigGetNetAlarminBaseAll(RZCGIHandle handle, NetAlarmInList* list);
// Clears list and reads the "portnumber" of every channel: each
// "netalarmin" child of the reply's "content" fills the next entry (at most
// RZCGI_NET_ALARMIN_MAX). -4 for a null list; -1 for a reply without
// "content".
RZCGI_API int RZCGIConfigGetNetAlarminPortNum(RZCGIHandle handle, NetAlarmInPortList* list);
