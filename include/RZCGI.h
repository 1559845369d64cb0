// Public interface of librzcgi: a client library for the HTTP command
// interface of video-surveillance devices (recorders, IP cameras, consumer
// cameras, video-wall decoders).
//
// Every function returns a signed 32-bit code: 0 on success, a negative code
// of the library (see rzcgi/session.h), an HTTP status, a failure code of the
// HTTP client or JSON parser, or the device's own error number.
//
// rzcgi/version.h gives the version (RZCGI_VERSION_MAJOR, _MINOR, _PATCH and
// RZCGI_VERSION = major * 10000 + minor * 100 + patch). rzcgi/abi.h, reached
// from every header, stops a build whose C++ standard library set-up differs
// from the library's.
#pragma once

#include "rzcgi/version.h"
#include "rzcgi/session.h"
#include "rzcgi/smart.h"
#include "rzcgi/library.h"
#include "rzcgi/device.h"
