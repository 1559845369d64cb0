// Public interface of librzcgi: a client library for the HTTP command
// interface of video-surveillance devices (recorders, IP cameras, consumer
// cameras, video-wall decoders).
//
// Every function returns a signed 32-bit code: 0 on success, a negative code
// of the library (see rzcgi/session.h), an HTTP status, a failure code of the
// HTTP client or JSON parser, or the device's own error number.
#pragma once

#include "rzcgi/session.h"
#include "rzcgi/smart.h"
#include "rzcgi/library.h"
#include "rzcgi/device.h"
