// The consumer camera's QR-code text and its online (cloud) firmware
// upgrade: start it, then follow its status, progress and offered version.
//
// Each function here sends one request and waits at most 5000 ms for it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Camera QR code and online upgrade --------------------------------------

// Size of the caller's buffer for the texts read below: at least this many
// bytes. A longer device text is cut to RZCGI_IOT_TEXT_SIZE - 1 characters;
// the buffer always ends with a terminator.
#define RZCGI_IOT_TEXT_SIZE 512

// Each read empties the caller's text first, then copies the element's text
// (empty when the element is missing or has no text). The result is the
// reply's "error" (the text copied stays): the device's error, or -1
// without one. -4 for a null buffer (untouched, nothing sent); -1 for a
// reply that is not XML; the transport's code with an empty text.

// The device's QR-code text ("qrcode").
RZCGI_API int RZCGIConfigGetIOTQRCode(RZCGIHandle handle, char* buffer);
// The upgrade's status text ("upgradestatus").
RZCGI_API int RZAPIRZCGIConfigGetCloudUpdateStatus(RZCGIHandle handle, char* buffer);
// The upgrade's progress text ("process").
RZCGI_API int RZAPIRZCGIConfigGetCloudUpdateProcess(RZCGIHandle handle, char* buffer);
// The version the upgrade offers ("version").
RZCGI_API int RZAPIRZCGIConfigGetCloudUpdateVersion(RZCGIHandle handle, char* buffer);
// Starts the online upgrade: the transport's code, -1 for a reply that is
// not XML or has no "error", else the device's error.
RZCGI_API int RZAPIRZCGIConfigGetCloudUpgrade(RZCGIHandle handle);
