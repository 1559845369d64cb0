// Crowd gathering of a channel ("smart.gatheringdetection"): one polygonal
// area watched for people gathering, with alarm rules of three levels. Its
// schedule, its three-level linkage and its single linkage
// ("smart.peoplegather") are those of people counting under its own names.

#include <cstdint>
#include <cstring>

#include "rzcgi/smart/crowd_gathering.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Used to find the block in a reply and passed to the level helpers. The get and set commands and
// the tags in SetGatheringDetectConfig spell the same word out, so a change here has to be made
// there too.
constexpr const char* kGatheringTag = "gatheringdetection";
// The name under which the single linkage is kept, as opposed to the three-level linkage, which
// goes by kGatheringTag.
constexpr const char* kGatheringBlock = "peoplegather";

}  // namespace

// Fills the record from one reply. The block itself must be there, but a reply without "sub" is
// still a success and leaves no corners and exist at 0.
int IRZCGIConfig::GetGatheringDetectConfig(int32_t channel, GatheringDetectConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Cleared before the request, so elements the reply lacks read as 0 and pointCount starts at 0
    // for the walk below. The record has to stay plain data for this.
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("get.smart.gatheringdetection", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* block = tree->FindNode(kGatheringTag);
    if (!block) return RZCGI_ERR_FAILED;
    GatheringDetectConfig& c = *config;

    c.enabled = TextToBool(GetChildValue(block, "enabled")) ? 1 : 0;
    // The text position is optional: without it both coordinates keep their 0.
    if (CRZXmlNode* osd = block->FindNode("gatheringosd")) {
        if (const char* value = GetChildValue(osd, "lefttoppoint")) ScanPoint(value, &c.lefttopX, &c.lefttopY);
    }
    // Index 0 is minor, 1 major and 2 critical; the writer lists the levels in the same order.
    LevelRules rules{};
    ReadLevelRules(block, &rules);
    c.minorEnable = rules.enable[0];
    c.minorAlarm = rules.value[0];
    c.majorEnable = rules.enable[1];
    c.majorAlarm = rules.value[1];
    c.criticalEnable = rules.enable[2];
    c.criticalAlarm = rules.value[2];
    c.uploadinterval = TextToInt(GetChildValue(block, "uploadinterval"));

    // One area is read, matching the single "sub" that the writer sends.
    CRZXmlNode* sub = block->FindNode("sub");
    if (!sub) return 0;
    if (CRZXmlNode* list = sub->FindNode("pointlist")) {
        // Every child with a text is a corner; the walk ends when the record is full.
        for (CRZXmlNode* point = list->GetFirstChild(); point && c.pointCount < RZCGI_GATHERING_POINTS;
             point = list->GetNextChild()) {
            // The position of the walk is kept in list, not in point, so a second walk over list
            // inside this loop would disturb it.
            const char* text = point->GetValue();
            // A child without text takes no place in the record: with texts in the first and third
            // child, the corners land at 0 and 1.
            if (!text) continue;
            SmartPoint& corner = c.points[c.pointCount];
            // The result is not tested, so a child with a text is counted whatever the text holds.
            ScanPoint(text, &corner.x, &corner.y);
            ++c.pointCount;
        }
    }
    c.exist = TextToInt(GetChildValue(sub, "exist")) != 0 ? 1 : 0;  // a non-zero number
    return 0;
}

// Builds the whole setting from the record and sends it in one command. Since the device gets the
// full block, start from a record read with GetGatheringDetectConfig when just one value is to
// change.
int IRZCGIConfig::SetGatheringDetectConfig(int32_t channel, const GatheringDetectConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const GatheringDetectConfig& c = *config;
    CRZString content;
    // Channel 0 goes out as id 1, and the 64-bit sum keeps the largest channel from overflowing.
    content.Append("<content><channel><id>%lld</id><gatheringdetection>", static_cast<long long>(channel) + 1);
    content.Append("<enabled>%s</enabled>", BoolToText(c.enabled));
    content.Append("<gatheringosd><lefttoppoint>%d,%d</lefttoppoint></gatheringosd>", c.lefttopX, c.lefttopY);
    // Switches first, then alarm values, both from minor to critical, as ReadLevelRules numbers
    // them.
    AppendLevelRules({{c.minorEnable, c.majorEnable, c.criticalEnable}, {c.minorAlarm, c.majorAlarm, c.criticalAlarm}},
                     &content);
    // An interval of 0 is not sent at all, so a record that was merely cleared names no interval
    // to the device.
    if (c.uploadinterval != 0) content.Append("<uploadinterval>%d</uploadinterval>", c.uploadinterval);
    content.AppendText("<sublist><sub><subid>1</subid><area><pointlist>");
    // A pointCount larger than the array is cut to its size, so the loop does not read past
    // points.
    const int32_t corners = c.pointCount < RZCGI_GATHERING_POINTS ? c.pointCount : RZCGI_GATHERING_POINTS;
    for (int32_t i = 0; i < corners; ++i) content.Append("<point>%d,%d</point>", c.points[i].x, c.points[i].y);
    content.AppendText("</pointlist></area>");
    // Any non-zero value goes out as 1. Unlike "enabled", this element carries a number and not a
    // boolean word.
    content.Append("<exist>%d</exist></sub></sublist>", c.exist ? 1 : 0);
    content.AppendText("</gatheringdetection></channel></content>");
    // The result includes the device's verdict on the setting, not just that of the exchange.
    return CommandXml("set.smart.gatheringdetection", content);
}

// The level helpers build their commands and elements from the tag, so this and the three methods
// below differ from those of other detections by kGatheringTag alone.
int IRZCGIConfig::GetGatheringDetectSchedule(int32_t channel, ScheduleConfig* schedule) {
    return GetLevelSchedule(kGatheringTag, channel, schedule);
}
int IRZCGIConfig::SetGatheringDetectSchedule(int32_t channel, const ScheduleConfig* schedule) {
    return SetLevelSchedule(kGatheringTag, channel, schedule);
}
int IRZCGIConfig::GetGatheringDetectLink(int32_t channel, LevelEventHandlers* links) {
    return GetLevelLinks(kGatheringTag, channel, links);
}
// Writes the linkage of one level per call, whereas GetGatheringDetectLink takes a record for the
// levels together.
int IRZCGIConfig::SetGatheringDetectLink(int32_t channel, int32_t level, const EventHandlerConfig* config) {
    return SetLevelLink(kGatheringTag, channel, level, config);
}
// The single linkage goes through the block helpers and the other name; passing kGatheringTag here
// would address a different setting.
int IRZCGIConfig::GetGatheringDetectEventHandler(int32_t channel, EventHandlerConfig* config) {
    return GetBlockEventHandler(kGatheringBlock, channel, config);
}
int IRZCGIConfig::SetGatheringDetectEventHandler(int32_t channel, const EventHandlerConfig* config) {
    return SetBlockEventHandler(kGatheringBlock, channel, config);
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetGatheringDetectConfig, (RZCGIHandle handle, int channel, GatheringDetectConfig* config),
              GetGatheringDetectConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetGatheringDetectConfig, (RZCGIHandle handle, int channel, GatheringDetectConfig* config),
              SetGatheringDetectConfig, (channel, config))
RZCGI_FORWARD(RZCGIConfigGetGatheringDetectSchedule, (RZCGIHandle handle, int channel, ScheduleConfig* schedule),
              GetGatheringDetectSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigSetGatheringDetectSchedule, (RZCGIHandle handle, int channel, ScheduleConfig* schedule),
              SetGatheringDetectSchedule, (channel, schedule))
RZCGI_FORWARD(RZCGIConfigGetGatheringDetectLink, (RZCGIHandle handle, int channel, LevelEventHandlers* links),
              GetGatheringDetectLink, (channel, links))
RZCGI_FORWARD(RZCGIConfigSetGatheringDetectLink, (RZCGIHandle handle, int channel, int level, EventHandlerConfig* config),
              SetGatheringDetectLink, (channel, level, config))
RZCGI_FORWARD(RZCGIConfigGetGatheringDetectEventHandler, (RZCGIHandle handle, int channel, EventHandlerConfig* config),
              GetGatheringDetectEventHandler, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetGatheringDetectEventHandler, (RZCGIHandle handle, int channel, EventHandlerConfig* config),
              SetGatheringDetectEventHandler, (channel, config))
