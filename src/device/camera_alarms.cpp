// Alarms of the consumer cameras. The motion alarm (alarm type 2) and the
// cry-detection alarm (alarm type 21) share "get.alarm.detailInfo" and
// "set.alarm.detailInfo" (JSON) and most of their fields; the cry alarm adds
// a week plan. Human tracking is an XML on/off switch.

#include <cstdint>
#include <cstring>
#include <vector>

#include "rzcgi/device/camera_alarms.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// These numbers go out as "alarmtype" in both the read and the write, and they alone tell the
// device which alarm a request means.
constexpr int32_t kMotionAlarm = 2;
constexpr int32_t kCryAlarm = 21;
// The interval bounds before the device's "range" widens them.
constexpr int32_t kDefaultInterval = 60;

// The temporary keeps value unchanged when the member is missing. The callers clear their record
// first, so such a field ends as 0.
void ReadInt(IRZJsonNode& node, const char* key, int32_t& value) {
    int read = 0;
    if (node.Exchange(key, read, false)) value = read;
}

// The numbers both alarm records share, from "channel".
template <class Config>
void ReadAlarmNumbers(IRZJsonNode& channel, Config* config) {
    // The template is used with MotionAlarmConfig and CryAlarmConfig, so both must keep these
    // fields under the same names. Renaming one in a single record breaks the build.
    ReadInt(channel, "id", config->id);
    ReadInt(channel, "enabled", config->enabled);
    ReadInt(channel, "max_sensitivity", config->max_sensitivity);
    ReadInt(channel, "sensitivity", config->sensitivity);
    IRZJsonNode interval = channel.GetChild("interval");
    if (!interval.IsValid()) return;  // interval and its bounds stay 0
    ReadInt(interval, "value", config->interval);
    // Both bounds start at 60 and "range" can only push them apart, in any order of its values.
    // [30, 120] gives 30 to 120, [70, 90] gives 60 to 90, [10, 20] gives 10 to 60, and a missing
    // range gives 60 to 60.
    int32_t low = kDefaultInterval, high = kDefaultInterval;
    std::vector<int> range;
    interval.Exchange("range", range, false);
    for (int value : range) {
        if (value < low) low = value;
        if (value > high) high = value;
    }
    config->interval_min = low;
    config->interval_max = high;
}

// "\"id\": n<sep>\"enabled\": n<sep>..." of the four numbers both alarms send.
template <class Config>
void AppendAlarmNumbers(const Config* config, const char* separator, CRZString& out) {
    // The separator also follows the last number, so the caller appends its next member directly.
    // With ", " and the values 1, 1, 3, 5 the text ends in "sensitivity": 3, "max_sensitivity": 5,
    // and a space.
    out.Append("\"id\": %d%s\"enabled\": %d%s\"sensitivity\": %d%s\"max_sensitivity\": %d%s", config->id, separator,
               config->enabled, separator, config->sensitivity, separator, config->max_sensitivity, separator);
}

}  // namespace

// Used by both alarm reads. The caller owns root, so the document stays alive while channel is
// being read.
int IRZCGIConfig::QueryCameraAlarm(int32_t alarmType, IRZJsonNode& root, IRZJsonNode& channel) {
    CRZString content;
    content.Append("\"content\": { \"alarmtype\": %d }", alarmType);
    int rc = QueryJson("get.alarm.detailInfo", content, root);
    if (rc != 0) return rc;
    // Only the end of the chain is checked, which relies on GetChild of an invalid node giving an
    // invalid node again. A reply lacking any of the four levels then ends as RZCGI_ERR_FAILED.
    channel = root.GetChild("body").GetChild("content").GetChild("config").GetChild("channel");
    return channel.IsValid() ? 0 : RZCGI_ERR_FAILED;
}

// The record is cleared before the query, and after a good query no single field is required:
// whatever the reply lacks stays 0 or empty and the result is still 0.
int IRZCGIConfig::GetDeviceMoveDetection(MotionAlarmConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    IRZJsonNode root, channel;
    int rc = QueryCameraAlarm(kMotionAlarm, root, channel);
    if (rc != 0) return rc;
    CRZString mode;
    // A mode that does not fit the field is left out rather than cut, so schedule_mode holds
    // either the full word or nothing.
    if (channel.Exchange("schedule_mode", mode, false) && !mode.IsEmpty())
        CopyIfShorter(config->schedule_mode, mode.c_str());
    IRZJsonNode filter = channel.GetChild("smart_filter");
    if (filter.IsValid()) ReadInt(filter, "peds", config->peds);
    ReadAlarmNumbers(channel, config);
    return 0;
}

int IRZCGIConfig::SetDeviceMoveDetection(const MotionAlarmConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    // Opens content, config and channel. The closing text further down must end these three after
    // closing "interval".
    content.Append("\"content\": { \"alarmtype\": %d, \"config\": { \"channel\": { ", kMotionAlarm);
    AppendAlarmNumbers(config, ", ", content);
    content.AppendText("\"schedule_mode\": \"");
    content.AppendText(JsonField(config->schedule_mode));
    // The first quote ends the schedule_mode text. Of the interval only the value is sent;
    // interval_min and interval_max are filled by the read and do not go back.
    content.Append("\", \"smart_filter\": { \"peds\": %d }, \"interval\": { \"value\": %d } } } }", config->peds,
                   config->interval);
    return CommandJson("set.alarm.detailInfo", content, reply);
}

int IRZCGIConfig::GetDeviceCryDetection(CryAlarmConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    std::memset(config, 0, sizeof *config);
    IRZJsonNode root, channel;
    int rc = QueryCameraAlarm(kCryAlarm, root, channel);
    if (rc != 0) return rc;
    ReadAlarmNumbers(channel, config);
    // The plan is read last and its result becomes the call's result. A reply with an incomplete
    // plan therefore returns RZCGI_ERR_FAILED although the numbers above are already filled in.
    return ReadScheduleDaysJson(channel, config->schedule);
}

int IRZCGIConfig::SetDeviceCryDetection(const CryAlarmConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    content.Append("\"content\": { \"alarmtype\": %d, \"config\": { \"channel\": { ", kCryAlarm);
    AppendAlarmNumbers(config, ",", content);
    AppendScheduleDaysJson(config->schedule, content);
    // The leading bracket closes the "schedule" array, which AppendScheduleDaysJson leaves open.
    // The braces then close interval, channel, config and content.
    content.Append(" ],\"interval\": { \"value\": %d } } } }", config->interval);
    return CommandJson("set.alarm.detailInfo", content, reply);
}

int IRZCGIConfig::GetDeviceHumanTrace(uint8_t* enabled) {
    if (!enabled) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml("get.humantrace.info", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* trace = tree->FindNode("humantrace");
    if (!trace) return RZCGI_ERR_FAILED;
    const char* text = GetChildValue(trace, "enabled");
    // A missing or empty element leaves the caller's byte as it was and still returns 0, so the
    // caller should set it before the call.
    if (text && *text) *enabled = TextToBool(text) ? 1 : 0;
    return 0;
}

int IRZCGIConfig::SetDeviceHumanTrace(const uint8_t* enabled) {
    if (!enabled) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    // Any non-zero byte is sent as true, not just 1.
    content.Append("<content><humantrace><enabled>%s</enabled></humantrace></content>",
                   *enabled != 0 ? "true" : "false");
    return CommandXml("set.humantrace.info", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigGetDeviceMoveDetection, (RZCGIHandle handle, MotionAlarmConfig* config),
              GetDeviceMoveDetection, (config))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceMoveDetection, (RZCGIHandle handle, MotionAlarmConfig* config),
              SetDeviceMoveDetection, (config))
RZCGI_FORWARD(RZCGIIOTConfigGetDeviceCryDetection, (RZCGIHandle handle, CryAlarmConfig* config),
              GetDeviceCryDetection, (config))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceCryDetection, (RZCGIHandle handle, CryAlarmConfig* config),
              SetDeviceCryDetection, (config))
RZCGI_FORWARD(RZCGIIOTConfigGetDeviceHumanTrace, (RZCGIHandle handle, uint8_t* enabled),
              GetDeviceHumanTrace, (enabled))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceHumanTrace, (RZCGIHandle handle, uint8_t* enabled),
              SetDeviceHumanTrace, (enabled))
