// Smart search: "get.search.smart" asks which seconds of a recorded span
// show activity inside a shape; the device answers with a run of 32-bit
// masks, one bit a second from the span's start, which the search unfolds
// into a map of the day with one byte a second.

#include <cstdint>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

constexpr uint32_t kSearchTimeoutMs = 15000;
constexpr int64_t kSecondsOfDay = RZCGI_SMART_SEARCH_MAP_SIZE;

// The span's time as ISO 8601 text ("YYYY-MM-DDTHH:MM:SS").
CRZString TimeText(CRZTime& time, const CGITime& t) {
    time.SetYear(t.year);
    time.SetMonth(t.month);
    time.SetDay(t.day);
    time.SetHour(t.hour);
    time.SetMinute(t.minute);
    time.SetSecond(t.second);
    time.SetMillisecond(0);
    CRZString text;
    time.BuildISO8601(text);
    return text;
}

// The shape of the request inside "<data>".
void AppendShape(CRZString& content, const SmartSearchRequest& request) {
    if (!request.shape) return;
    int points = 0;
    switch (request.type) {
        case RZCGI_SMART_SEARCH_GRID: {
            const auto* grid = static_cast<const SmartSearchGrid*>(request.shape);
            for (const auto& row : grid->rows) {
                content.AppendText("<region>");
                for (int cell = 0; cell < RZCGI_SMART_GRID_CELLS; ++cell) content.Append("%d", row[cell]);
                content.AppendText("</region>");
            }
            return;
        }
        case RZCGI_SMART_SEARCH_TWO_POINTS: points = 2; break;
        case RZCGI_SMART_SEARCH_FOUR_POINTS: points = 4; break;
        default: return;
    }
    const auto* point = static_cast<const SmartSearchPoint*>(request.shape);
    for (int i = 0; i < points; ++i) content.Append("<pt>%d,%d</pt>", point[i].x, point[i].y);
}

// Lays the masks below smart into map from startSecond on: true unless a
// child is not a mask or a mask is to be laid outside the day.
bool LayMasks(CRZXmlNode* smart, int64_t startSecond, unsigned char* map) {
    int64_t position = 0;
    for (CRZXmlNode* child = smart->GetFirstChild(); child; child = smart->GetNextChild()) {
        if (!CRZString::IsEqual(child->GetKey(), "mask")) return false;
        const char* text = child->GetValue();
        if (!text) continue;
        const uint32_t mask = TextToUint(text);
        for (int bit = 0; bit < 32; ++bit) {
            const int64_t second = startSecond + position;
            if (second < 0 || second >= kSecondsOfDay) return false;
            map[second] = static_cast<unsigned char>((mask >> bit) & 1u);
            ++position;
            if (startSecond + position >= kSecondsOfDay) return true;  // the day is full
        }
    }
    return true;
}

}  // namespace

int IRZCGIConfig::SmartSearch(int32_t channel, const SmartSearchRequest* request, unsigned char* map) {
    if (channel < 0 || !request || !map) return RZCGI_ERR_ARGUMENT;
    std::memset(map, 0, RZCGI_SMART_SEARCH_MAP_SIZE);

    CRZTime time;
    const CRZString start = TimeText(time, request->start);
    const CRZString end = TimeText(time, request->end);
    CRZString content;
    content.Append("<content><chn>%lld</chn><type>%u</type>", static_cast<long long>(channel) + 1, request->type);
    content.Append("<st>%s</st><et>%s</et><data>", start.c_str(), end.c_str());
    AppendShape(content, *request);
    content.AppendText("</data></content>");

    CRZString reply;
    BuildXmlRequest("get.search.smart", &content, &reply);
    const int rc = SendRequest("POST", &reply, kSearchTimeoutMs);
    if (rc != 0) return rc;

    XmlTree tree(CRZXmlNode::ParseXml(reply.c_str(), reply.Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    const int error = GetNodeError(tree.get());
    if (error == RZCGI_ERR_FAILED) return RZCGI_ERR_SEARCH_NO_STATUS;
    if (error != 0) return error;
    CRZXmlNode* smart = tree->FindNode("smart");
    if (!smart) return RZCGI_ERR_FAILED;

    const CGITime& from = request->start;
    const int64_t startSecond = int64_t{from.hour} * 3600 + int64_t{from.minute} * 60 + from.second;
    if (!LayMasks(smart, startSecond, map)) {
        std::memset(map, 0, RZCGI_SMART_SEARCH_MAP_SIZE);
        return RZCGI_ERR_FAILED;
    }
    return 0;
}

RZCGI_FORWARD(RZCGIConfigSmartSearch, (RZCGIHandle handle, int channel, SmartSearchRequest* request, unsigned char* map),
              SmartSearch, (channel, request, map))
