// Alarm disarming over JSON: "g.alm.disarm" gives the version of the disarm
// function, "s.alm.disarm" sets the disarm state for a period, and
// "g.alm.disarm.number" lists the disarmed channels.

#include <cstdint>

#include "rzcgi/device/alarm_disarming.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// A bare member without outer braces, the same shape BuildAlmDisarm returns; both queries below
// pass it because they have no parameters.
const char kEmptyContent[] = "\"content\": { }";

// The fixed week of a disarm request: days in the device's order and names,
// six periods each, the first one enabled, every one the whole day.
const char* const kDisarmDays[] = {"Mon", "Tues", "Wed", "Thurs", "Fri", "Sat", "Sun"};
constexpr int kDisarmPeriods = 6;

}  // namespace

// Takes the version as a number or as text. A reply with neither form still returns 0 and leaves
// *version as the caller set it, so set it before the call.
int IRZCGIConfig::GetAlmDisarm(uint32_t* version) {
    if (!version) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root;
    int rc = QueryJson("g.alm.disarm", CRZString(kEmptyContent), root);
    if (rc != 0) return rc;
    long long number = 0;
    // The range spans signed and unsigned 32-bit values, so the cast keeps all 32 bits: -1 is
    // stored as 4294967295. A number outside it, such as 4294967296, is not cut to 0 here but goes
    // on to the text reading.
    if (root.Exchange("version", number, false) && number >= INT32_MIN && number <= UINT32_MAX) {
        *version = static_cast<uint32_t>(number);
        return 0;
    }
    CRZString text;
    if (root.Exchange("version", text, false) && !text.IsEmpty())
        *version = static_cast<uint32_t>(TextToInt(text.c_str()));
    return 0;
}

// Builds the content member piece by piece, so each opened brace must be closed by a later append.
// channel may be null; start and end are checked by SetAlmDisarm before they get here.
CRZString IRZCGIConfig::BuildAlmDisarm(int32_t mode, const char* channel, const char* start, const char* end) {
    CRZString content("\"content\": { ");
    if (channel) {
        content.AppendText("\"channel\": \"");
        content.AppendText(JsonEscape(channel));
        content.AppendText("\",");
    } else {
        // Without a channel the number 1 is sent unquoted, whereas a given channel goes as quoted,
        // escaped text.
        content.AppendText("\"channel\": 1,");
    }
    content.AppendText("\"handlermask\": 15,");
    content.Append("\"mode\": %d,", mode);
    content.AppendText("\"Period\": {\"s\": \"");
    content.AppendText(JsonEscape(start));
    content.AppendText("\",\"e\": \"");
    content.AppendText(JsonEscape(end));
    content.AppendText("\" },\"Schedule\": {");
    const int days = static_cast<int>(sizeof kDisarmDays / sizeof kDisarmDays[0]);
    for (int day = 0; day < days; ++day) {
        content.Append("\"%s\": {", kDisarmDays[day]);
        for (int period = 0; period < kDisarmPeriods; ++period) {
            // Keys count from 1: period 0 becomes "t1" and period 5 "t6". The "en" value is quoted
            // text, not a JSON boolean.
            content.Append("\"t%d\": {", period + 1);
            content.Append("\"en\": \"%s\",", period == 0 ? "true" : "false");
            content.AppendText("\"s\": \"00:00:00\",\"e\": \"23:59:59\"");
            // JSON allows no trailing comma, so "t1" to "t5" end with one and "t6" does not; the
            // days follow the same rule, with "Sun" last.
            content.AppendText(period == kDisarmPeriods - 1 ? " }" : " },");
        }
        content.AppendText(day == days - 1 ? " }" : " },");
    }
    // Closes "Schedule", then "content".
    content.AppendText(" } }");
    return content;
}

int IRZCGIConfig::SetAlmDisarm(int32_t mode, const char* channel, const char* start, const char* end) {
    if (!start || !end) return RZCGI_ERR_ARGUMENT;
    CRZString reply;
    return CommandJson("s.alm.disarm", BuildAlmDisarm(mode, channel, start, end), reply);
}

int IRZCGIConfig::GetAlmDisarmNumber(CRZString* channels) {
    if (!channels) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root;
    int rc = QueryJson("g.alm.disarm.number", CRZString(kEmptyContent), root);
    if (rc != 0) return rc;
    // Emptied after the query succeeds, so a failed query keeps the caller's text, while a reply
    // without "channel" leaves it empty and returns an error.
    channels->Empty();
    // A text, or a number as its decimal text.
    CRZString text;
    if (!root.Exchange("channel", text, false)) return RZCGI_ERR_FAILED;
    *channels = text;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIGetAlmDisarm, (RZCGIHandle handle, uint32_t* version), GetAlmDisarm, (version))
RZCGI_FORWARD(RZCGISetAlmDisarm, (RZCGIHandle handle, int mode, const char* channel, const char* start, const char* end),
              SetAlmDisarm, (mode, channel, start, end))
RZCGI_FORWARD(RZCGIGetAlmDisarmNumber, (RZCGIHandle handle, CRZString* channels), GetAlmDisarmNumber, (channels))
