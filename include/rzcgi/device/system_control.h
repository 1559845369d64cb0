// System information and control: the device's identity and channel count,
// its clock, media port and bandwidth figures, the indicator LED and the
// reboot.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/device/camera_status.h"  // TimeConfig
#include "rzcgi/session.h"

// ---- System information and control ---------------------------------------------
// Every text field holds at most its size less one characters and a
// terminator.

// The device's identity ("get.system.info", element "info" of
// "body.content.system.info"). A longer reply text is cut to the field's
// size less one; the rest of the field is zero bytes.
struct SystemInfo {
    char mac[18];          // "mac": MAC address text (17 characters fit)
    int32_t channelnum;    // "channelnum": number of channels
    char version[48];      // "version": firmware version text
    char releasedate[32];  // "releasedate": firmware release date text
    char model[64];        // "model": model text
    char cloudid[32];      // "cloudid": cloud id text
    char serial[32];       // "serial": serial number text
};

// The network bandwidth figures ("get.channelmanagement.config"), the
// device's texts as it writes them, cut to the field's size less one. A
// device without "support" reports receive, send, totalin and totalout; one
// with "support" bandwidthin and bandwidthout. The other form's fields stay
// empty.
struct BandwidthInfo {
    char receive[16];       // "receive": received bandwidth
    char send[16];          // "send": sent bandwidth
    char totalin[16];       // "totalin": total incoming bandwidth
    char totalout[16];      // "totalout": total outgoing bandwidth
    char bandwidthin[16];   // "bandwidthin": incoming bandwidth (with "support")
    char bandwidthout[16];  // "bandwidthout": outgoing bandwidth (with "support")
    uint8_t support;        // 1 when the reply holds a "support" element, else 0
};

// Reboots the device ("set.system.reboot"): the reply's "error".
RZCGI_API int RZCGIConfigReboot(RZCGIHandle handle);
// The indicator LED: *state is 1 for "led_on", 0 for anything else (set to
// 0 before the request, so 0 on every failure after the argument check).
RZCGI_API int RZCGIConfigGetLEDState(RZCGIHandle handle, uint32_t* state);
// Switches the indicator LED on for *state exactly 1, off for any other
// value: the reply's "error".
RZCGI_API int RZCGIConfigSetLEDState(RZCGIHandle handle, uint32_t* state);
// The number of channels ("channelnum" of "get.system.info") into *count,
// read as a decimal number (a text that begins with no number leaves *count
// as it was, as does every failure).
RZCGI_API int RZCGIConfigGetChannelNum(RZCGIHandle handle, uint32_t* count);
// Clears time, then reads the device's time zone and clock
// ("get.system.general"). A text is copied only when it fits its field
// (else the field stays empty); a missing "timezone" or "datetime" gives -1.
RZCGI_API int RZCGIGetSystemGeneral(RZCGIHandle handle, TimeConfig* time);
// The media port ("mediaport" of "base", "get.network.base") into *port;
// not cleared: without "mediaport" *port keeps its value. -1 without "base".
RZCGI_API int RZCGIGetNetInfo(RZCGIHandle handle, int32_t* port);
// Reads the device's identity into info, which is not cleared: a field whose
// element is missing keeps its contents. -1 without the "info" element.
RZCGI_API int RZCGIGetSystemInfo(RZCGIHandle handle, SystemInfo* info);
// Asks the device for its multiplex ports ("get.multiplex.port") and reports
// only whether it answered without error; ports is neither read nor written
// (it may be null).
RZCGI_API int RZCGIGetMultiplexPort(RZCGIHandle handle, void* ports);
// Clears info, then reads the bandwidth figures. The children of
// "bandwidth" must come in the order of their form; a missing child or one
// of another name gives -1, with the fields before it filled.
RZCGI_API int RZCGIConfigGetBandwidth(RZCGIHandle handle, BandwidthInfo* info);
