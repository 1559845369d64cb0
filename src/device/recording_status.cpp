// Recording calendar and status: the days of a month with recordings
// ("get.record.search", in a numeric and a text form) and the recording
// status of every channel ("get.record.status").

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "rzcgi/device/recording_status.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

const char* StreamText(uint32_t stream) {
    switch (stream) {
    case RZCGI_RECORD_STREAM_MAIN: return "main";
    case RZCGI_RECORD_STREAM_SUB: return "sub";
    case RZCGI_RECORD_STREAM_ALL: return "all";
    default: return "";
    }
}

// Sets the flag of every day 1 to 31 named by a run of digits in text;
// everything else is skipped, so any separator gives the same days.
void MarkDays(const char* text, AvDaysMask* days) {
    for (const char* p = text; *p;) {
        if (*p < '0' || *p > '9') {
            ++p;
            continue;
        }
        uint32_t number = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (number < 100) number = number * 10 + static_cast<uint32_t>(*p - '0');  // past 99 it is no day
        if (number >= 1 && number <= 31) days->day[number] = 1;
    }
}

// The value of the element name below node, when there is one.
void ReadInt(CRZXmlNode* node, const char* name, int32_t& value) {
    if (const char* text = IRZCGIConfig::GetChildValue(node, name)) value = TextToInt(text);
}

}  // namespace

int IRZCGIConfig::FetchXml(const char* command, const CRZString& content, XmlTree& tree, uint32_t timeoutMs) {
    tree.reset();
    if (!command) return RZCGI_ERR_ARGUMENT;
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    tree.reset(CRZXmlNode::ParseXml(std::move(request.str())));  // the tree takes the reply over
    return tree ? 0 : RZCGI_ERR_FAILED;
}

int IRZCGIConfig::QueryRecordCalendar(const char* channels, const char* stream, int32_t year, int32_t month,
                                      XmlTree& tree) {
    CRZString content;
    content.AppendText("<content><record><channelmask>");
    content.AppendText(XmlEscape(channels));
    content.AppendText("</channelmask><stream>");
    content.AppendText(XmlEscape(stream));
    content.Append("</stream><year>%d</year><month>%d</month></record></content>", year, month);
    return QueryXml("get.record.search", content, tree);
}

int IRZCGIConfig::GetRecordSearch(RecordCalendar* calendar) {
    if (!calendar) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryRecordCalendar(ChannelMasksToList(calendar->channels, 0).c_str(), StreamText(calendar->stream),
                                 calendar->year, calendar->month, tree);
    if (rc != 0) return rc;
    if (const char* list = GetChildValue(tree.get(), "daymask")) {
        int32_t values[kSplitMaxItems];
        uint32_t count = 0;
        if (SplitToInts(list, ",", values, &count) == 0) {
            if (count > RZCGI_RECORD_DAYS) count = RZCGI_RECORD_DAYS;
            for (uint32_t i = 0; i < count; ++i) calendar->days[i] = static_cast<uint32_t>(values[i]);
        }
    }
    return 0;
}

int IRZCGIConfig::GetAVDaysInMonth(const AvDaysQuery* query, AvDaysMask* days) {
    if (!query || !days) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryRecordCalendar(query->channelmask.c_str(), query->stream.c_str(), query->year, query->month, tree);
    if (rc != 0) return rc;
    CRZXmlNode* daymask = tree->FindNode("daymask");
    if (!daymask) return RZCGI_ERR_FAILED;
    std::memset(days->day, 0, sizeof days->day);
    if (const char* text = daymask->GetValue()) MarkDays(text, days);
    return 0;
}

int IRZCGIConfig::GetRecordStatus(RecordStatusList* list) {
    if (!list) return RZCGI_ERR_FAILED;
    list->count = 0;
    list->entries = nullptr;
    XmlTree tree;
    int rc = FetchXml("get.record.status", CRZString("<content></content>"), tree);
    if (rc != 0) return rc;
    CRZXmlNode* content = tree->FindNode("content");
    if (!content) return RZCGI_ERR_FAILED;
    uint32_t present = 0;
    for (CRZXmlNode* child = content->GetFirstChild(); child && present < RZCGI_RECORD_STATUS_MAX;
         child = content->GetNextChild())
        ++present;
    if (present > 0) {
        // One array, sized once from the children read: the entries are never held twice.
        std::unique_ptr<RecordStatusInfo[]> entries(new (std::nothrow) RecordStatusInfo[present]);
        if (!entries) return RZCGI_ERR_FAILED;
        std::memset(entries.get(), 0, present * sizeof(RecordStatusInfo));
        uint32_t filled = 0;
        for (CRZXmlNode* child = content->GetFirstChild(); child && filled < present;
             child = content->GetNextChild()) {
            RecordStatusInfo& entry = entries[filled++];
            ReadInt(child, "id", entry.id);
            if (CRZXmlNode* record = child->FindNode("record")) {
                ReadInt(record, "status", entry.status);
                ReadInt(record, "streamtype", entry.streamtype);
                ReadInt(record, "framerate", entry.framerate);
                ReadInt(record, "bitrate", entry.bitrate);
                ReadInt(record, "resomod", entry.resomod);
                ReadInt(record, "redundancy", entry.redundancy);
            }
        }
        RecordStatusInfo* first = entries.get();
        m_recordStatusArrays.push_back(std::move(entries));
        list->count = present;
        list->entries = first;
    }
    // A refusal is reported, with whatever entries it held: a reply without
    // "error" reads as 0, one whose "error" is no whole number as -1.
    if (!tree->FindNode("error")) return 0;
    return GetNodeError(tree.get());
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIConfigGetRecordSearch, (RZCGIHandle handle, RecordCalendar* calendar),
              GetRecordSearch, (calendar))
RZCGI_FORWARD(RZCGIGetAVDaysInMonth, (RZCGIHandle handle, AvDaysQuery* query, AvDaysMask* days),
              GetAVDaysInMonth, (query, days))
RZCGI_FORWARD(RZCGIGetRecordStatus, (RZCGIHandle handle, RecordStatusList* list), GetRecordStatus, (list))
