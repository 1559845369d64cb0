// Consumer-camera switches, volume and time: the output volume and the
// infrared mode over JSON ("get./set.audio.outvolume", "setIRMode"), the
// video, mirror and indicator-light switches, the clock and the
// daylight-saving rule over XML.

#include <cstring>

#include "rzcgi/device/camera_switches_time.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// An XML switch: its command, the element its value goes in, and the field
// of SwitchState it sends.
struct CameraSwitch {
    const char* command;
    const char* tag;
    // A pointer to member lets one function serve three switches. The array length is part of the
    // type, so a field of another size does not fit here without changing this declaration.
    char (SwitchState::*field)[16];
};

const CameraSwitch kVideoSwitch{"set.videoswitch.vionoff", "vionoff", &SwitchState::vionoff};
const CameraSwitch kMirror{"set.shape.mirror", "mirror", &SwitchState::mirror};
const CameraSwitch kIndicator{"set.indicatorled.switch", "ledstatus", &SwitchState::ledstatus};

// Shared body of the three XML setters below. With kMirror and a mirror text of "on" it sends
// <content><mirror><value>on</value></mirror></content> under "set.shape.mirror". The text is not
// checked against a list of permitted values, so what the caller stored is what goes out.
int SetSwitch(IRZCGIConfig& session, const CameraSwitch& which, const SwitchState* switches) {
    if (!switches) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("<content><%s><value>", which.tag);
    // The caller's text goes in through AppendText after XmlField, not as part of a format, so a
    // percent sign in it is not taken for a conversion. The tag comes from the constant table and
    // can be a plain format argument.
    content.AppendText(XmlField(switches->*which.field));
    content.Append("</value></%s></content>", which.tag);
    return session.CommandXml(which.command, content);
}

// "<name><year>..</year>...<minute>..</minute></name>" of one end of the period.
void AppendPoint(CRZString& content, const char* name, const SummerTimePoint& point) {
    // The numbers go out as they stand, with no range check. The name is passed twice because it
    // both opens and closes the element.
    content.Append("<%s><year>%d</year><month>%d</month><day>%d</day><week>%d</week><hour>%d</hour>"
                   "<minute>%d</minute></%s>",
                   name, point.year, point.month, point.day, point.week, point.hour, point.minute, name);
}

// One end of the period from its element below dstset, when present.
void ReadPoint(CRZXmlNode* dstset, const char* name, SummerTimePoint& point) {
    CRZXmlNode* node = dstset->FindNode(name);
    if (!node) return;
    // The table is local because it holds addresses inside this one point. A new number needs a
    // row here and a matching element in AppendPoint, or reading and writing drift apart.
    const struct {
        const char* element;
        int32_t* value;
    } numbers[] = {{"year", &point.year}, {"month", &point.month}, {"day", &point.day},
                   {"week", &point.week}, {"hour", &point.hour},   {"minute", &point.minute}};
    // Once the element exists, all six numbers are overwritten. An absent element returns earlier
    // and leaves the point as it was, which is zero after the memset in GetSummerTime.
    for (const auto& number : numbers) *number.value = TextToInt(IRZCGIConfig::GetChildValue(node, number.element));
}

}  // namespace

int IRZCGIConfig::GetDeviceAudioVolume(AudioVolumeConfig* volume) {
    if (!volume) return RZCGI_ERR_ARGUMENT;
    // Clearing comes before the request, so after a failed query the caller sees zeros and not the
    // values of an earlier call.
    std::memset(volume, 0, sizeof *volume);
    IRZJsonNode root;
    int rc = QueryJson("get.audio.outvolume", CRZString("\"content\": { }"), root);
    if (rc != 0) return rc;
    IRZJsonNode prompt = root.GetChild("body").GetChild("content").GetChild("prompt");
    if (!prompt.IsObject()) return RZCGI_ERR_FAILED;  // missing, or no object of levels
    // A missing value, or one that is no integer, stays 0.
    prompt.Exchange("min_level", volume->min_level, false);
    prompt.Exchange("max_level", volume->max_level, false);
    prompt.Exchange("level", volume->level, false);
    // The talk volume is not read: the setter writes one level to both.
    return 0;
}

int IRZCGIConfig::SetDeviceAudioVolume(const AudioVolumeConfig* volume) {
    if (!volume) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    // Only level is used; min_level and max_level are neither sent nor compared with it. A level
    // of 5 gives "content": { "prompt": { "level": 5 }, "talk": { "level": 5 } }.
    content.Append("\"content\": { \"prompt\": { \"level\": %d }, \"talk\": { \"level\": %d } }", volume->level,
                   volume->level);
    return CommandJson("set.audio.outvolume", content, reply);
}

int IRZCGIConfig::SetDeviceVideoSwitch(const SwitchState* switches) {
    return SetSwitch(*this, kVideoSwitch, switches);
}
int IRZCGIConfig::SetDeviceShapeMirror(const SwitchState* switches) { return SetSwitch(*this, kMirror, switches); }
int IRZCGIConfig::SetDeviceIndicatorled(const SwitchState* switches) {
    return SetSwitch(*this, kIndicator, switches);
}

int IRZCGIConfig::SetDeviceIRMode(const SwitchState* switches) {
    if (!switches) return RZCGI_ERR_ARGUMENT;
    CRZString content, reply;
    content.AppendText("\"content\": { \"mode\": \"");
    // This value sits between JSON quotes, so it passes through JsonField and not the XmlField of
    // the other switches. The surrounding quotes are written here by hand.
    content.AppendText(JsonField(switches->irmode));
    content.AppendText("\" }");
    return CommandJson("setIRMode", content, reply);
}

// Both texts are sent as the caller wrote them, apart from the XML treatment. Their format is not
// checked here, so a malformed date is left for the device to judge.
int IRZCGIConfig::SetDeviceTime(const TimeConfig* time) {
    if (!time) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.AppendText("<content><time><timezone>");
    content.AppendText(XmlField(time->timezone));
    content.AppendText("</timezone><datatime>");  // the device's spelling
    content.AppendText(XmlField(time->datetime));
    content.AppendText("</datatime></time></content>");
    return CommandXml("set.product.time", content);
}

// Only dstset is required. The type, the two ends of the period and the date-time are optional,
// and a missing one stays zero while the call still returns 0.
int IRZCGIConfig::GetSummerTime(SummerTime* summer) {
    if (!summer) return RZCGI_ERR_ARGUMENT;
    std::memset(summer, 0, sizeof *summer);
    XmlTree tree;
    int rc = QueryXml("get.system.general", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* dstset = tree->FindNode("dstset");
    // The structure is already cleared at this point, so this failure leaves it all zero.
    if (!dstset) return RZCGI_ERR_FAILED;
    const char* enabled = GetChildValue(dstset, "enabled");
    // The comparison is exact and case-sensitive: "true" gives 1, while "True", "1" or a missing
    // element gives 0.
    summer->enabled = enabled && std::strcmp(enabled, "true") == 0 ? 1 : 0;
    if (CRZXmlNode* type = dstset->FindNode("type")) {
        // Both texts are looked up below type and not below dstset, which keeps them apart from
        // elements of the same name elsewhere in the reply.
        CopyCameraText(type, "value", summer->type, sizeof summer->type);
        CopyCameraText(type, "supported", summer->supported, sizeof summer->supported);
    }
    ReadPoint(dstset, "start", summer->start);
    ReadPoint(dstset, "end", summer->end);
    // The current date-time stands beside dstset, in "general".
    if (CRZXmlNode* general = tree->FindNode("general"))
        CopyCut(summer->datetime, GetChildValue(general, "datetime"));
    return 0;
}

// Writes the whole rule, not a difference, so a caller who wants to change one field should fill
// the structure with GetSummerTime first. The datetime member is not sent; the clock is set
// through SetDeviceTime.
int IRZCGIConfig::SetSummerTime(const SummerTime* summer) {
    if (!summer) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.AppendText("<content><system><general><dstset>");
    // A non-zero value of enabled counts as on, so 2 is sent as "true" just like 1.
    content.Append("<enabled>%s</enabled>", summer->enabled != 0 ? "true" : "false");
    content.AppendText("<type><value>");
    content.AppendText(XmlField(summer->type));
    content.AppendText("</value><supported>");
    content.AppendText(XmlField(summer->supported));
    content.AppendText("</supported></type>");
    // These names must match the ones ReadPoint is given in GetSummerTime.
    AppendPoint(content, "start", summer->start);
    AppendPoint(content, "end", summer->end);
    content.AppendText("</dstset></general></system></content>");
    return CommandXml("set.system.general", content);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIIOTConfigGetDeviceAudioVolume, (RZCGIHandle handle, AudioVolumeConfig* volume),
              GetDeviceAudioVolume, (volume))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceAudioVolume, (RZCGIHandle handle, AudioVolumeConfig* volume),
              SetDeviceAudioVolume, (volume))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceVideoSwitch, (RZCGIHandle handle, SwitchState* switches),
              SetDeviceVideoSwitch, (switches))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceShapeMirror, (RZCGIHandle handle, SwitchState* switches),
              SetDeviceShapeMirror, (switches))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceIndicatorled, (RZCGIHandle handle, SwitchState* switches),
              SetDeviceIndicatorled, (switches))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceIRMode, (RZCGIHandle handle, SwitchState* switches),
              SetDeviceIRMode, (switches))
RZCGI_FORWARD(RZCGIIOTConfigSetDeviceTime, (RZCGIHandle handle, TimeConfig* time), SetDeviceTime, (time))
RZCGI_FORWARD(RZCGIIOTConfigGetSummerTime, (RZCGIHandle handle, SummerTime* summer), GetSummerTime, (summer))
RZCGI_FORWARD(RZCGIIOTConfigSetSummerTime, (RZCGIHandle handle, SummerTime* summer), SetSummerTime, (summer))
