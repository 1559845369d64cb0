// Alarm kinds of a channel: "get.alarm.ability.pack" says which kinds the
// device supports, "get.alarm.enable.pack" / "set.alarm.enable.pack" which
// are switched on. All three carry the kinds as one flat list of elements,
// one per entry of AlarmTypeTable.

#include <cstdint>
#include <cstring>

#include "rzcgi/device/alarm_ability.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// The element of each entry, in entry order (the same in all three commands).
const char* const kAlarmKindElements[RZCGI_ALARM_KINDS] = {
    "motiondetection", "videolost",    "videoshelter",       "cross_line",      "area_intrusion",
    "area_in",         "area_out",     "area_move",          "area_left",       "area_lose",
    "face_detect",     "area_wander",  "area_park",          "area_crowd",      "defocus",
    "suddenscene_change", "audio_exception", "audio_up",     "audio_down",      "peds_detection",
    "vehc_detection",
};

CRZString PackContent(int32_t channel) {
    CRZString content;
    content.Append("<content><chn>%lld</chn></content>", static_cast<long long>(channel) + 1);
    return content;
}

// The low 8 bits of a number, as a signed 8-bit value.
int8_t Low8(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xffu)); }

}  // namespace

int IRZCGIConfig::ParseAlarmTypeTable(const CRZString* reply, AlarmTypeTable* table) {
    if (!reply || !table) return RZCGI_ERR_ARGUMENT;
    XmlTree tree(CRZXmlNode::ParseXml(reply->c_str(), reply->Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    int rc = GetNodeError(tree.get());
    if (rc != 0) return rc;
    for (int kind = 0; kind < RZCGI_ALARM_KINDS; ++kind) {
        if (const char* value = GetChildValue(tree.get(), kAlarmKindElements[kind]))
            table->entries[kind] = Low8(TextToInt(value));
    }
    return 0;
}

int IRZCGIConfig::ReadAlarmPack(const char* command, int32_t channel, AlarmTypeTable* table) {
    if (!command || channel < 0 || !table) return RZCGI_ERR_ARGUMENT;
    std::memset(table, 0, sizeof *table);
    CRZString content = PackContent(channel);
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // The reply's "error" is checked before any entry is filled, so a failed
    // reply leaves the table all zero.
    return ParseAlarmTypeTable(&request, table);
}

int IRZCGIConfig::GetAlarmAbility(int32_t channel, AlarmTypeTable* table) {
    return ReadAlarmPack("get.alarm.ability.pack", channel, table);
}

int IRZCGIConfig::GetAlarmEnable(int32_t channel, AlarmTypeTable* table) {
    return ReadAlarmPack("get.alarm.enable.pack", channel, table);
}

int IRZCGIConfig::SetAlarmEnable(int32_t channel, const AlarmTypeTable* table) {
    if (channel < 0 || !table) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><chn>%lld</chn>", static_cast<long long>(channel) + 1);
    for (int kind = 0; kind < RZCGI_ALARM_KINDS; ++kind)
        content.Append("<%s>%d</%s>", kAlarmKindElements[kind], table->entries[kind], kAlarmKindElements[kind]);
    content.AppendText("</content>");
    return CommandXml("set.alarm.enable.pack", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetAlarmAbility, (RZCGIHandle handle, int channel, AlarmTypeTable* table),
              GetAlarmAbility, (channel, table))
RZCGI_FORWARD(RZCGIConfigGetAlarmEnable, (RZCGIHandle handle, int channel, AlarmTypeTable* table),
              GetAlarmEnable, (channel, table))
RZCGI_FORWARD(RZCGIConfigSetAlarmEnable, (RZCGIHandle handle, int channel, AlarmTypeTable* table),
              SetAlarmEnable, (channel, table))
