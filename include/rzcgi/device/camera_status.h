// Consumer-camera status: the camera's whole state in one read, made of the
// blocks (clock, memory card, network, switches) that the other camera
// operations take as their records.
//
// RZCGIIOTConfigGetDeviceStatus sends one request and waits at most 5000 ms
// for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Camera status ------------------------------------------------------------
// Every text field holds at most its size less one characters and a
// terminator. A reply text too long for its field leaves the field as it was
// (empty after a read that clears its record); texts are never cut.

// The camera's clock as two texts the library never parses or checks: it
// passes on what the device wrote and sends what the caller wrote, so their
// form is the device's own. The date-time is the element "datatime" of the
// status read and the time setter, "datetime" of RZCGIGetSystemGeneral.
struct TimeConfig {
    char timezone[16];  // time-zone text ("timezone")
    char datetime[32];  // date-time text
};

// The camera's memory card.
struct TfCardInfo {
    uint8_t exist;      // 1 when the device says the card exists ("true"), else 0
    int32_t diskid;     // the card's disk id; the format command sends it back
    char status[16];    // "status": card state text, the device's word, passed on as written
    int32_t totalsum;   // "totalsum": total capacity as the device counts it (its unit; no conversion)
    int32_t freesum;    // "freesum": free capacity as the device counts it (its unit; no conversion)
};

// The camera's IPv4 settings.
struct NetworkConfig {
    uint8_t idhcp;          // 1 when the address comes from DHCP
    char address[16];       // IPv4 address text
    char submask[16];       // subnet mask text
    char gateway[16];       // gateway text
    char dns[16];           // first DNS server text (read by the network read only, never sent)
    char secondarydns[16];  // second DNS server text (read by the network read only, never sent)
};

// The camera's switches, each the device's own value text, passed through
// unchanged in both directions.
struct SwitchState {
    char vionoff[16];    // video on/off switch
    char mirror[16];     // image mirroring
    char irmode[16];     // infrared mode
    char ledstatus[16];  // indicator light
};

// The camera's whole state.
struct DeviceStatus {
    char mac[32];           // MAC address text ("mac" of "info")
    char model[32];         // model text ("model" of "info")
    char version[32];       // firmware version text ("version" of "info")
    TimeConfig time;        // block "time" (the date-time from "datatime")
    TfCardInfo tfcard;      // block "tfcard" and its "data"
    NetworkConfig network;  // block "network"; dns and secondarydns stay empty
    SwitchState switches;   // blocks "vionoff", "mirror", "IRMode" ("mode"), "ledstatus"
};

// Clears status and reads the camera's state ("get.device.status"). The
// blocks "info", "tfcard" with its "data", "network" and "time" are
// required: a missing one gives -1, with the blocks before it filled. The
// four switch blocks are optional (their fields stay empty). -4 for a null
// status; a transport, HTTP or device failure leaves status all zero.
RZCGI_API int RZCGIIOTConfigGetDeviceStatus(RZCGIHandle handle, DeviceStatus* status);
