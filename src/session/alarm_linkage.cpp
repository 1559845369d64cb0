// The alarm linkage of the ".eventhandler" commands: what the device does
// when a detection fires (outputs, message, e-mail, buzzer, recording, PTZ
// actions, tour, snapshots, smart light, white-light flicker).

#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/values.h"

namespace {

// A numeric setting, its element and the device's fixed range for it.
struct RangeRule {
    // A pointer to member, so one loop or one Clamp can reach any of the six settings.
    RangedValue EventHandlerConfig::*field;
    const char* element;
    int32_t min;
    int32_t max;
};

// The values are subscripts of kRanges, so both must keep the same order: kBuzzerTime is 4, and
// row 4 is "buzzertime" with 1 to 30. A row added or moved in one place only would give a setting
// another one's limits.
enum RangeIndex { kInterval, kAlarmDelay, kRecordDelay, kSmartLightDelay, kBuzzerTime, kSnapTime };

// ParseEventHandler reports these limits to the caller and Clamp applies them to what is sent, so
// changing a row changes both.
constexpr RangeRule kRanges[] = {
    {&EventHandlerConfig::interval, "interval", 0, 600},
    {&EventHandlerConfig::alarmDelay, "alarmdelay", 10, 300},
    {&EventHandlerConfig::recordDelay, "recorddelay", 10, 300},
    {&EventHandlerConfig::smartLightDelay, "smartlightdelay", 10, 300},
    {&EventHandlerConfig::buzzerTime, "buzzertime", 1, 30},
    {&EventHandlerConfig::snapTime, "snaptime", 2, 5},
};

// A "true"/"false" flag read with a present flag.
struct FlagRule {
    const char* element;
    // Set to 1 when the reply brings the element and otherwise left alone, so a missing element
    // keeps what the caller's record held before.
    uint32_t EventHandlerConfig::*present;
    uint32_t EventHandlerConfig::*flag;
};

constexpr FlagRule kFlags[] = {
    {"message", &EventHandlerConfig::messagePresent, &EventHandlerConfig::message},
    {"email", &EventHandlerConfig::emailPresent, &EventHandlerConfig::email},
    {"buzzer", &EventHandlerConfig::buzzerPresent, &EventHandlerConfig::buzzer},
    {"record", &EventHandlerConfig::recordPresent, &EventHandlerConfig::record},
    {"ptzact", &EventHandlerConfig::ptzActPresent, &EventHandlerConfig::ptzAct},
    {"tour", &EventHandlerConfig::tourPresent, &EventHandlerConfig::tour},
    {"snap", &EventHandlerConfig::snapPresent, &EventHandlerConfig::snap},
    {"smartlight", &EventHandlerConfig::smartLightPresent, &EventHandlerConfig::smartLight},
};

// A channel list read into both halves of a mask pair.
struct MaskRule {
    const char* element;
    // The low half holds channels 1 to 64, the high half 65 to 128.
    ChannelMaskPair EventHandlerConfig::*masks;
};

constexpr MaskRule kMasks[] = {
    {"recordmask", &EventHandlerConfig::recordMask},
    {"tourmask", &EventHandlerConfig::tourMask},
    {"snapmask", &EventHandlerConfig::snapMask},
};

// Copied into the record for the caller's information; BuildPtzList sends each address as it
// stands.
constexpr PtzAddrRange kPtzAddrRanges[RZCGI_PTZ_ADDR_RANGES] = {{0, 0, 0}, {1, 0, 255}, {2, 0, 4}, {3, 0, 255}};

// PTZ action type names by type (0 is no action).
constexpr const char* kPtzTypes[] = {nullptr, "preset", "tour", "pattern"};

// White-light flicker levels by level.
constexpr const char* kFlickerLevels[] = {"NO", "low", "mid", "high"};

// Limits come from the fixed table, not from the min and max in the caller's record. With
// kBuzzerTime, 0 becomes 1, 45 becomes 30 and 12 stays 12.
int32_t Clamp(int32_t value, RangeIndex index) {
    const RangeRule& rule = kRanges[index];
    if (value < rule.min) return rule.min;
    if (value > rule.max) return rule.max;
    return value;
}

}  // namespace

// Reads the settings with one request, then ParseEventHandler makes a second one for the number of
// alarm outputs. A failure of the first is returned with config untouched; a failure of the second
// only shows as a count of 0. The channel counts from 0, and a null content asks for that channel
// alone.
int IRZCGIConfig::GetEventHandler(const char* command, int32_t channel, EventHandlerConfig* config,
                                  const char* content) {
    if (!command || channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml(command, ChannelContent(channel, content), tree);
    if (rc != 0) return rc;
    ParseEventHandler(tree.get(), config);
    return 0;
}

// Copies what the reply holds into the record. Fields whose element is missing keep their earlier
// value, so the caller decides the defaults by how it fills the record beforehand. The fixed
// ranges go in first because the reply may then replace one of them.
void IRZCGIConfig::ParseEventHandler(CRZXmlNode* node, EventHandlerConfig* config) {
    if (!node || !config) return;
    EventHandlerConfig& c = *config;

    // This sends a request of its own and waits for the answer; the count does not come from node.
    c.alarmOutCount = GetAlarmOutCount();
    for (const RangeRule& rule : kRanges) {
        (c.*rule.field).min = rule.min;
        (c.*rule.field).max = rule.max;
    }
    std::memcpy(c.ptzAddrRanges, kPtzAddrRanges, sizeof kPtzAddrRanges);
    if (c.alarmOutCount != 0) c.alarmOutAvailable = 1;

    for (const RangeRule& rule : kRanges) {
        if (rule.field == &EventHandlerConfig::snapTime) continue;  // read with its present flag below
        // The device's number is stored as read, even outside the range; limits are applied only
        // when the settings are sent.
        if (const char* value = GetChildValue(node, rule.element)) (c.*rule.field).value = TextToInt(value);
    }
    // Has to follow the loop that sets the fixed ranges, or the 10 from the table would overwrite
    // the device's own minimum.
    if (const char* value = GetChildValue(node, "alarmdelayMin")) c.alarmDelay.min = TextToInt(value);
    if (const char* value = GetChildValue(node, "snaptime")) {
        c.snapTimePresent = 1;
        c.snapTime.value = TextToInt(value);
    }

    if (const char* value = GetChildValue(node, "alarmout")) c.alarmOut = TextToBool(value) ? 1 : 0;
    if (const char* value = GetChildValue(node, "alarmoutmask")) {
        // Outputs 1 to 32, and the list values 65 to 96 (read, never sent).
        c.alarmOutMask = static_cast<uint32_t>(ListToChannelMaskLow(value));
        c.alarmOutMaskHigh = static_cast<uint32_t>(ListToChannelMaskHigh(value));
    }
    for (const FlagRule& rule : kFlags) {
        if (const char* value = GetChildValue(node, rule.element)) {
            // Present tells that the element was there, whatever its text: "false" gives present 1
            // and flag 0.
            c.*rule.present = 1;
            c.*rule.flag = TextToBool(value) ? 1 : 0;
        }
    }
    for (const MaskRule& rule : kMasks) {
        // Replaces both halves together: "1,64,65" sets bits 0 and 63 of the low half and bit 0 of
        // the high half.
        if (const char* value = GetChildValue(node, rule.element)) c.*rule.masks = ListToChannelMaskPair(value);
    }
    if (CRZXmlNode* list = node->FindNode("ptzlist")) ParsePtzList(c.ptzLinks, list);
    if (const char* value = GetChildValue(node, "support")) c.smartLightSupport = TextToBool(value) ? 1 : 0;
    // The first "value" below the node: in a device's reply, the one inside "whiteflicker".
    if (const char* value = GetChildValue(node, "value")) {
        c.whiteFlickerPresent = 1;
        // Cleared before the search so that an unknown name reads as level 0 and not as the
        // record's earlier level; "mid" gives 2.
        c.whiteFlickerLevel = 0;
        for (uint32_t level = 0; level < sizeof kFlickerLevels / sizeof kFlickerLevels[0]; ++level) {
            if (std::strcmp(value, kFlickerLevels[level]) == 0) c.whiteFlickerLevel = level;
        }
    }
}

// Takes the second number of "alarmport" as the count, so "4:16" gives 16. Callers cannot tell a
// failed request from a device without outputs, as both give 0.
int IRZCGIConfig::GetAlarmOutCount() {
    CRZString content("<content></content>"), request;
    BuildXmlRequest("get.system.info", &content, &request);
    // The string that carries the request out holds the reply afterwards, which is why request is
    // parsed next.
    if (SendRequest("POST", &request, kRequestTimeoutMs) != 0) return 0;
    XmlTree tree(CRZXmlNode::ParseXml(request.c_str(), request.Length()));
    if (!tree) return 0;
    // A reply without "error", or with one that is no whole number ("",
    // "x", "0abc"), gives no count, like any other failure: a count that
    // could not be read is 0, so the record never claims alarm outputs with
    // a count below 1.
    int32_t error = 0;
    if (!TextToWholeInt(GetChildValue(tree.get(), "error"), &error) || error != 0) return 0;
    int32_t port[2];
    // Both numbers are required: "4" alone yields one value and a missing element none, and either
    // gives 0.
    if (ScanInts(GetChildValue(tree.get(), "alarmport"), ':', port, 2) != 2) return 0;
    return port[1] > 0 ? port[1] : 0;
}

int IRZCGIConfig::ParsePtzList(PtzLink* links, CRZXmlNode* list) {
    if (!links || !list) return RZCGI_ERR_ARGUMENT;
    int64_t index = 0;
    // Every child counts, also past the 64th: a later "ptz" may name any
    // channel again. The element view costs nothing per child.
    for (CRZXmlElement child = list->AsElement().FirstChild(); child; child = child.NextSibling()) {
        if (!child.IsNamed("ptz")) continue;
        // A "ptz" without "chan" stands for the channel of the one before it.
        if (CRZXmlElement chan = child.Find("chan")) index = static_cast<int64_t>(TextToInt(chan.GetValue())) - 1;
        if (index < 0 || index >= RZCGI_PTZ_LINKS) continue;  // channels above 64 have no entry
        PtzLink& link = links[index];
        if (const char* type = child.Find("type").GetValue()) {
            for (uint32_t t = 1; t < sizeof kPtzTypes / sizeof kPtzTypes[0]; ++t) {
                if (std::strcmp(type, kPtzTypes[t]) == 0) link.type = t;
            }
        }
        if (CRZXmlElement addr = child.Find("addr")) link.addr = TextToInt(addr.GetValue());
    }
    return 0;
}

// Sends the whole record; values outside their range are corrected in the text only, never in
// config. Whatever must surround the "eventhandler" element comes from prefix and suffix.
int IRZCGIConfig::SetEventHandler(const char* command, const EventHandlerConfig* config, const char* prefix,
                                  const char* suffix) {
    if (!command || !config) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    BuildEventHandler(config, prefix, suffix, &content);
    return CommandXml(command, content);
}

// Appends to out without emptying it. Every element is written whether or not its present flag is
// set, so a caller changing one setting should start from a record that was read first.
void IRZCGIConfig::BuildEventHandler(const EventHandlerConfig* config, const char* prefix, const char* suffix,
                                     CRZString* out) {
    if (!config || !out) return;
    const EventHandlerConfig& c = *config;
    auto flag = [](uint32_t value) { return BoolToText(value ? 1 : 0); };
    CRZString ptzList;
    // Built in a string of its own because BuildPtzList empties its output; given out, it would
    // wipe the text already there.
    BuildPtzList(c.ptzLinks, &ptzList);

    out->AppendText(prefix);
    out->AppendText("<eventhandler>");
    out->Append("<interval>%d</interval>", ClampInterval(c.interval.value));
    out->Append("<alarmout>%s</alarmout>", flag(c.alarmOut));
    // Bit 0 is output 1, so a mask of 5 goes as "1,3" and a mask of 0 as an empty element.
    out->Append("<alarmoutmask>%s</alarmoutmask>", MaskToList(c.alarmOutMask, 1).c_str());
    out->Append("<alarmdelay>%d</alarmdelay>", ClampAlarmDelay(c.alarmDelay.value));
    out->Append("<message>%s</message>", flag(c.message));
    out->Append("<email>%s</email>", flag(c.email));
    out->Append("<buzzer>%s</buzzer>", flag(c.buzzer));
    out->Append("<buzzertime>%d</buzzertime>", ClampBuzzerTime(c.buzzerTime.value));
    out->Append("<record>%s</record>", flag(c.record));
    out->Append("<recordmask>%s</recordmask>", ChannelMasksToList(c.recordMask).c_str());
    out->Append("<recorddelay>%d</recorddelay>", ClampRecordDelay(c.recordDelay.value));
    out->Append("<ptzact>%s</ptzact>", flag(c.ptzAct));
    out->AppendText(ptzList.str());
    out->Append("<tour>%s</tour>", flag(c.tour));
    out->Append("<tourmask>%s</tourmask>", ChannelMasksToList(c.tourMask).c_str());
    out->Append("<snap>%s</snap>", flag(c.snap));
    out->Append("<snapmask>%s</snapmask>", ChannelMasksToList(c.snapMask).c_str());
    out->Append("<snaptime>%d</snaptime>", ClampSnapTime(c.snapTime.value));
    out->Append("<smartlight>%s</smartlight>", flag(c.smartLight));
    out->Append("<smartlightdelay>%d</smartlightdelay>", ClampSmartLightDelay(c.smartLightDelay.value));
    // A level too large for a signed number turns negative in the cast and so goes as "NO".
    out->Append("<whiteflicker><value>%s</value></whiteflicker>",
                WhiteFlickerLevelName(static_cast<int32_t>(c.whiteFlickerLevel)));
    out->AppendText("</eventhandler>");
    out->AppendText(suffix);
}

// Writes one "ptz" for each link that has an action: links[4] with type 1 and address 7 becomes
// channel 5, "preset", 7. With null links or no actions the list is still written, but empty.
int IRZCGIConfig::BuildPtzList(const PtzLink* links, CRZString* out) {
    if (!out) return 0;
    out->Empty();
    out->AppendText("<ptzlist>");
    for (int i = 0; links && i < RZCGI_PTZ_LINKS; ++i) {
        const PtzLink& link = links[i];
        // Drops links without an action and also keeps the subscript within kPtzTypes.
        if (link.type < 1 || link.type > 3) continue;
        out->Append("<ptz><chan>%d</chan><type>%s</type><addr>%d</addr></ptz>", i + 1, kPtzTypes[link.type],
                    link.addr);
    }
    out->AppendText("</ptzlist>");
    return 0;
}

// RangeIndex is known only in this file, so the class offers one function per setting;
// ClampSnapTime, for instance, turns 9 into 5 and 0 into 2.
int32_t IRZCGIConfig::ClampInterval(int32_t value) { return Clamp(value, kInterval); }
int32_t IRZCGIConfig::ClampAlarmDelay(int32_t value) { return Clamp(value, kAlarmDelay); }
int32_t IRZCGIConfig::ClampRecordDelay(int32_t value) { return Clamp(value, kRecordDelay); }
int32_t IRZCGIConfig::ClampSmartLightDelay(int32_t value) { return Clamp(value, kSmartLightDelay); }
int32_t IRZCGIConfig::ClampBuzzerTime(int32_t value) { return Clamp(value, kBuzzerTime); }
int32_t IRZCGIConfig::ClampSnapTime(int32_t value) { return Clamp(value, kSnapTime); }

const char* IRZCGIConfig::WhiteFlickerLevelName(int32_t level) {
    // Only four levels exist: any other goes as "NO".
    if (level < 0 || level > 3) return kFlickerLevels[0];
    return kFlickerLevels[level];
}
