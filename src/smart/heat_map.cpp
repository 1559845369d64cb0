// Heat map of a channel: four tuning items with their ranges, object
// tracking and eight areas below "heatmap", the week schedule beside them,
// and the report of a time span with its colour table and picture.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// A tuning item: its element name and where it lives in the record.
struct TuningItem {
    const char* name;
    // The member pointer lets GetHeatmap and SetHeatmap share one table, so an item added there is
    // both read and written.
    HeatmapItem HeatmapConfig::*item;
};

// The order of the rows is the order in which SetHeatmap writes the elements.
const TuningItem kTuningItems[] = {
    {"sensitivity", &HeatmapConfig::sensitivity},
    {"background", &HeatmapConfig::background},
    {"minobject", &HeatmapConfig::minobject},
    {"scenechange", &HeatmapConfig::scenechange},
};

// The value and, from "rge" written as "min,max", the range of an item.
void ReadTuningItem(CRZXmlNode* node, HeatmapItem& item) {
    // An element without text keeps its value, and its range is still read.
    if (const char* text = node->GetValue()) item.value = TextToInt(text);
    int32_t range[2];
    // The range is taken only when both numbers are there: "0,100" sets 0 and 100, while "0"
    // changes neither bound. The array has no initial values, so it must not be read in any other
    // case.
    if (const char* rge = IRZCGIConfig::GetAttrValue(node, "rge");
        rge && IRZCGIConfig::ScanInts(rge, ',', range, 2) == 2) {
        item.min = range[0];
        item.max = range[1];
    }
}

// One child of "sublist": its "exist" and the corners of its "pointlist",
// one per child in order; a child that is not "x,y" leaves its corner as it
// was.
void ReadArea(CRZXmlNode* sub, HeatmapArea& area) {
    if (const char* exist = IRZCGIConfig::GetChildValue(sub, "exist"))
        area.exist = static_cast<uint32_t>(TextToInt(exist));
    CRZXmlNode* pointlist = sub->FindNode("pointlist");
    if (!pointlist) return;
    int corner = 0;
    // The parent node keeps the position of the walk, so starting another walk over the same
    // pointlist inside this loop would disturb it. The corner advances in the loop header, so that
    // continue counts the child as well: "10,20", "bad", "30,40" fill corners 0 and 2.
    for (CRZXmlNode* point = pointlist->GetFirstChild(); point && corner < RZCGI_HEATMAP_AREA_POINTS;
         point = pointlist->GetNextChild(), ++corner) {
        int32_t xy[2];
        const char* text = point->GetValue();
        if (!text || IRZCGIConfig::ScanInts(text, ',', xy, 2) != 2) continue;
        area.points[corner].x = xy[0];
        area.points[corner].y = xy[1];
    }
}

void ReadNumber(CRZXmlNode* node, const char* name, int32_t& field) {
    // A missing element leaves the field alone, which in HeatmapSearch means the zero set at its
    // start.
    if (const char* text = IRZCGIConfig::GetChildValue(node, name)) field = TextToInt(text);
}

// The "argb" entries of a colour table, "a,r,g,b", each packed into 32 bits;
// an entry of another form takes no slot.
void ReadColours(CRZXmlNode* table, HeatmapReport& report) {
    // In contrast to ReadArea, the count moves only when an entry is accepted, so the colours lie
    // without gaps. It must be 0 on entry.
    for (CRZXmlNode* entry = table->GetFirstChild(); entry && report.colourCount < RZCGI_HEATMAP_COLOURS;
         entry = table->GetNextChild()) {
        const char* text = entry->GetValue();
        int32_t argb[4];
        if (std::strcmp(entry->GetKey(), "argb") != 0 || !text || IRZCGIConfig::ScanInts(text, ',', argb, 4) != 4)
            continue;
        // "255,16,32,48" becomes 0xFF102030. The casts come before the shifts because 255 shifted
        // by 24 does not fit a signed int. The parts are not masked, so each is expected to lie
        // between 0 and 255.
        report.colours[report.colourCount++] = static_cast<uint32_t>(argb[0]) << 24 |
                                               static_cast<uint32_t>(argb[1]) << 16 |
                                               static_cast<uint32_t>(argb[2]) << 8 | static_cast<uint32_t>(argb[3]);
    }
}

}  // namespace

int IRZCGIConfig::GetHeatmap(int32_t channel, HeatmapConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    // Later steps skip what the reply does not contain, so this clearing is what makes missing
    // fields read as 0.
    std::memset(config, 0, sizeof *config);
    XmlTree tree;
    int rc = QueryXml("get.heatmap.setting", ChannelContent(channel, nullptr), tree);
    if (rc != 0) return rc;
    CRZXmlNode* heatmap = tree->FindNode("heatmap");
    if (!heatmap) return RZCGI_ERR_FAILED;
    if (CRZXmlNode* enabled = heatmap->FindNode("enabled")) config->enabled = TextToBool(enabled->GetValue()) ? 1 : 0;
    if (CRZXmlNode* tracking = heatmap->FindNode("objectracking"))
        config->objectracking = TextToBool(tracking->GetValue()) ? 1 : 0;
    // The tuning items are searched from the root of the document, while the switches and the
    // areas are searched from the heatmap node.
    for (const TuningItem& item : kTuningItems) {
        if (CRZXmlNode* node = tree->FindNode(item.name)) ReadTuningItem(node, config->*item.item);
    }
    CRZXmlNode* sublist = heatmap->FindNode("sublist");
    // The area list is required. Without it the call fails with the fields above already filled
    // and the schedule not requested.
    if (!sublist) return RZCGI_ERR_FAILED;
    int area = 0;
    // Areas are assigned by their position in the list; no number is read from the element, and
    // children beyond the last area are ignored.
    for (CRZXmlNode* sub = sublist->GetFirstChild(); sub && area < RZCGI_HEATMAP_AREAS;
         sub = sublist->GetNextChild(), ++area) {
        ReadArea(sub, config->areas[area]);
    }
    // The schedule needs a second request. If that fails, its error is returned although the
    // settings above are already in the record.
    return GetWeeklySchedule("get.heatmap.schedule", channel, &config->schedule.week, &config->schedule.count);
}

int IRZCGIConfig::SetHeatmap(int32_t channel, const HeatmapConfig* config) {
    if (channel < 0 || !config) return RZCGI_ERR_ARGUMENT;
    const long long id = static_cast<long long>(channel) + 1;
    CRZString content;
    content.Append("<content><channel><id>%lld</id>", id);
    content.Append("<heatmap><enabled>%s</enabled>", BoolToText(config->enabled));
    content.AppendText("<sublist>");
    // Every area is sent with all of its corners, also when its exist is 0, so the device receives
    // the full list each time. The numbers written start at 1.
    for (int i = 0; i < RZCGI_HEATMAP_AREAS; ++i) {
        const HeatmapArea& area = config->areas[i];
        content.Append("<sub><subid>%d</subid><area><pointlist>", i + 1);
        for (const SmartPoint& point : area.points) content.Append("<point>%d,%d</point>", point.x, point.y);
        content.Append("</pointlist><pointnum>%d</pointnum></area>", RZCGI_HEATMAP_AREA_POINTS);
        content.Append("<exist>%d</exist></sub>", static_cast<int32_t>(area.exist));
    }
    content.AppendText("</sublist>");
    for (const TuningItem& item : kTuningItems) {
        const HeatmapItem& value = config->*item.item;
        // The range goes back with the value, for example <sensitivity
        // rge="0,100">50</sensitivity>. The name appears twice in the format, for the opening and
        // the closing tag.
        content.Append("<%s rge=\"%d,%d\">%d</%s>", item.name, value.min, value.max, value.value, item.name);
    }
    content.Append("<objectracking>%s</objectracking>", BoolToText(config->objectracking));
    content.AppendText("</heatmap></channel></content>");
    int rc = CommandXml("set.heatmap.setting", content);
    // The schedule is sent only after the settings were accepted. If the schedule then fails, the
    // settings have already been sent and nothing here takes them back.
    if (rc != 0) return rc;
    CRZString prefix;
    // The prefix opens content, channel and heatmap, and the suffix passed below closes the last
    // two and content in reverse order. A change to one needs the matching change in the other.
    prefix.Append("<content><channel><id>%lld</id><heatmap>", id);
    return SetWeeklySchedule("set.heatmap.schedule", &config->schedule.week, config->schedule.count, prefix.c_str(),
                             "</heatmap></channel></content>");
}

int IRZCGIConfig::HeatmapSearch(int32_t channel, const HeatmapQuery* query, HeatmapReport* report) {
    if (channel < 0 || !query || !report) return RZCGI_ERR_ARGUMENT;
    std::memset(report, 0, sizeof *report);
    CRZString content;
    content.Append("<content><channel><id>%lld</id><heatmap><reporttype>%d</reporttype><type>%d</type>",
                   static_cast<long long>(channel) + 1, query->reporttype, query->type);
    content.Append("<starttime>%s</starttime><endtime>%s</endtime></heatmap></channel></content>",
                   IRZCGIOKX::FormatCgiTime(&query->start).c_str(), IRZCGIOKX::FormatCgiTime(&query->end).c_str());
    XmlTree tree;
    int rc = QueryXml("get.heatmap.report", content, tree);
    if (rc != 0) return rc;
    CRZXmlNode* heatmap = tree->FindNode("heatmap");
    if (!heatmap) return RZCGI_ERR_FAILED;
    ReadNumber(heatmap, "reporttype", report->reporttype);
    ReadNumber(heatmap, "type", report->type);
    ReadNumber(heatmap, "maxtime", report->maxtime);
    ReadNumber(heatmap, "row", report->row);
    ReadNumber(heatmap, "col", report->col);
    if (CRZXmlNode* table = heatmap->FindNode("colortable")) ReadColours(table, *report);
    if (CRZXmlNode* space = heatmap->FindNode("spacedata")) {
        const char* text = space->GetValue();
        if (text && !CopyIfShorter(report->spacedata, text)) return RZCGI_ERR_HEATMAP_SPACEDATA;
    }
    if (const char* times = GetChildValue(heatmap, "timedata")) {
        int32_t values[kSplitMaxItems];
        uint32_t count = 0;
        if (SplitToInts(times, ",", values, &count) == 0) {
            if (count > RZCGI_HEATMAP_TIMES) count = RZCGI_HEATMAP_TIMES;
            std::memcpy(report->timedata, values, count * sizeof values[0]);
            report->timeCount = static_cast<int32_t>(count);
        }
    }
    if (const char* img = GetChildValue(heatmap, "img")) {
        size_t length = 0;
        bool outOfMemory = false;
        unsigned char* picture = RZBASE64Decode(img, 0, &length, &outOfMemory);
        if (outOfMemory) return RZCGI_ERR_FAILED;  // no picture handed over, nothing else kept
        if (picture && length <= UINT32_MAX) {
            report->image = picture;
            report->imageLength = static_cast<uint32_t>(length);
        } else {
            std::free(picture);
        }
    }
    return 0;
}

int IRZCGIConfig::HeatmapSearchFree(void* buffer) {
    // Expects the image pointer of a report, or null. The report itself is not touched, so its
    // pointer must not be used or freed again afterwards.
    std::free(buffer);
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetHeatmap, (RZCGIHandle handle, int channel, HeatmapConfig* config),
              GetHeatmap, (channel, config))
RZCGI_FORWARD(RZCGIConfigSetHeatmap, (RZCGIHandle handle, int channel, HeatmapConfig* config),
              SetHeatmap, (channel, config))
RZCGI_FORWARD(RZCGIConfigHeatmapSearch, (RZCGIHandle handle, int channel, HeatmapQuery* query, HeatmapReport* report),
              HeatmapSearch, (channel, query, report))
RZCGI_API int RZCGIConfigHeatmapSearchFree(RZCGIHandle handle, void* buffer) {
    // The method is static and needs no session; the handle only takes the call through RZCGICall
    // like the other exports.
    return RZCGICall(handle, [&](IRZCGIConfig&) { return IRZCGIConfig::HeatmapSearchFree(buffer); });
}
