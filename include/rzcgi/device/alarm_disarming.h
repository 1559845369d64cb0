// Alarm disarming of a recorder: the version of its disarm function, the
// disarm state of some or all channels for a period, and the channels
// disarmed.
//
// Each function here sends one JSON request and waits at most 5000 ms for
// it.
#pragma once

#include <cstdint>

#include "rzcgi/session.h"

// ---- Alarm disarming -----------------------------------------------------------

// Reads the version of the disarm function into *version (a number, or a
// text holding one); a reply without a usable "version" gives 0 and leaves
// *version unchanged. -4 for a null version (nothing sent).
RZCGI_API int RZCGIGetAlmDisarm(RZCGIHandle handle, uint32_t* version);
// Sets the disarm state: mode as the device numbers it, channel the
// device's channel text (null: channel 1), start and end the period's texts
// (both required, else -4 and nothing sent). The request carries a fixed
// week: every day from 00:00:00 to 23:59:59, first period enabled.
RZCGI_API int RZCGISetAlmDisarm(RZCGIHandle handle, int mode, const char* channel, const char* start,
                                const char* end);
// Reads the disarmed channels into *channels (the device's text, or a
// number's decimal text). -1 with *channels empty when the reply has no
// such "channel"; on an earlier failure *channels is untouched. -4 for a
// null channels (nothing sent).
RZCGI_API int RZCGIGetAlmDisarmNumber(RZCGIHandle handle, CRZString* channels);
