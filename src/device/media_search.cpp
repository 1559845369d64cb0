// Media search of the device-kind object: "get.record.session" opens the
// device's search and returns its id, "get.record.message" fetches the pages
// of results under that id until the device reports the last page (0). The
// records are collected in a pooled list and handed over as one array that
// the object keeps until its next search or its end.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "RZBase/RZListT"
#include "rzcgi/device/media_search.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

using FileList = CRZListP<tag_RZ_FILE_INFO*>;

// A value and the device's name for it.
struct NamedValue {
    uint8_t value;
    const char* name;
};

const NamedValue kFileTypes[] = {{1, "video"}, {2, "picture"}};
const NamedValue kStreams[] = {{0, "main"}, {1, "sub"}, {2, "all"}};
const NamedValue kOccurrences[] = {{0, "timing"}, {1, "manual"}, {2, "event"}};
const NamedValue kCodecs[] = {{1, "H.264"}, {2, "H.265"}};

template <size_t N>
const char* NameOf(const NamedValue (&table)[N], uint8_t value) {
    for (const NamedValue& entry : table)
        if (entry.value == value) return entry.name;
    return "";
}

// The value named text, or the record's cleared 0 when the text names none.
template <size_t N>
uint8_t ValueOf(const NamedValue (&table)[N], const char* text) {
    for (const NamedValue& entry : table)
        if (CRZString::IsEqual(entry.name, text)) return entry.value;
    return 0;
}

// The occurrence type a mask asks for: "all" for 255, else the first of its
// bits 0 to 2 (one type at most goes out), else nothing.
const char* OccurrenceText(uint8_t mask) {
    if (mask == 255) return "all";
    for (uint8_t bit = 0; bit < 3; ++bit)
        if (mask & (1u << bit)) return NameOf(kOccurrences, bit);
    return "";
}

// Reads numbers as sscanf reads "%d" directives with the literal character
// separators[i] between number i and i + 1 (blanks before a number skipped,
// a separator matched exactly, reading stops at the first mismatch). Each
// number is clamped to 32 bits.
int ScanNumbers(const char* text, const char* separators, int32_t* values, int maxCount) {
    int count = 0;
    const char* p = text;
    while (count < maxCount) {
        if (count > 0) {
            if (*p != separators[count - 1]) break;
            ++p;
        }
        while (std::isspace(static_cast<unsigned char>(*p))) ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        int64_t value = 0;
        for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            if (value <= INT64_C(1) << 32) value = value * 10 + (*p - '0');
        if (negative) value = -value;
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        values[count++] = static_cast<int32_t>(value);
    }
    return count;
}

// The end of a search that ran out of memory (a record, a list node or the
// array): no results, and the caller's pointer reset.
int NoMemory(tag_RZ_FILE_INFO** files) {
    *files = nullptr;
    return RZCGI_ERR_FAILED;
}

}  // namespace

void IRZCGIConfig::ReleaseFileInfo() {
    std::free(m_fileInfoArray);
    m_fileInfoArray = nullptr;
}

CRZString IRZCGIOKX::FormatCgiTime(const CGITime* time) {
    CRZString text;
    if (!time) return text;
    text.Append("%d-%02d-%02dt%02d:%02d:%02dz", time->year, time->month, time->day, time->hour, time->minute,
                time->second);
    return text;
}

CGITime IRZCGIOKX::ParseCgiTime(const char* text) {
    CGITime time{};
    if (!text) return time;
    int32_t values[6] = {};
    ScanNumbers(text, "--t::", values, 6);
    time.year = values[0];
    time.month = values[1];
    time.day = values[2];
    time.hour = values[3];
    time.minute = values[4];
    time.second = values[5];
    return time;
}

int IRZCGIOKX::ParseFileInfo(CRZXmlNode* data, tag_RZ_FILE_INFO* info) {
    if (!data || !info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    // The first element of each name below the record, in one walk.
    enum { kFileType, kOccurType, kChannel, kCodeType, kStart, kEnd, kSize, kIndex, kName, kDescribe, kFields };
    static const char* const kNames[kFields] = {"filetype", "occurtype", "channel", "codetype", "starttime",
                                                "endtime",  "filesize",  "idx",     "filename", "describe"};
    const char* v[kFields];
    data->FindValues(kNames, kFields, v);
    info->fileType = ValueOf(kFileTypes, v[kFileType]);
    info->occurrenceType = ValueOf(kOccurrences, v[kOccurType]);
    info->channel = static_cast<uint8_t>(TextToInt(v[kChannel]));
    info->codec = ValueOf(kCodecs, v[kCodeType]);
    info->start = ParseCgiTime(v[kStart]);
    info->end = ParseCgiTime(v[kEnd]);
    info->fileSize = TextToInt64(v[kSize]);
    info->index = TextToInt(v[kIndex]);
    CopyIfShorter(info->fileName, v[kName]);
    CopyIfShorter(info->description, v[kDescribe]);
    return 0;
}

CRZString IRZCGIOKX::BuildRecordSearch(const FileSearchRequest& request) {
    CRZString content("<content><record>");
    content.Append("<channel>%s</channel>", ChannelMasksToList(request.channels).c_str());
    content.Append("<filetype>%s</filetype>", NameOf(kFileTypes, request.fileType));
    content.Append("<starttime>%s</starttime>", FormatCgiTime(&request.start).c_str());
    content.Append("<endtime>%s</endtime>", FormatCgiTime(&request.end).c_str());
    content.Append("<stream>%s</stream>", NameOf(kStreams, request.stream));
    content.Append("<occurtype>%s</occurtype>", OccurrenceText(request.occurrenceMask));
    content.AppendText("</record></content>");
    return content;
}

int IRZCGIOKX::QueryRecordXml(const char* command, const CRZString& content, XmlTree& tree, bool print) {
    tree.reset();
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, kRequestTimeoutMs);
    if (rc != 0) return rc;
    // Printed only once the text holds the reply (never the request's header).
    if (print) RZPrintf("%s", request.c_str());
    tree.reset(CRZXmlNode::ParseXml(std::move(request.str())));  // the tree takes the reply over
    if (!tree || GetNodeError(tree.get()) != 0) {
        tree.reset();
        return RZCGI_ERR_FAILED;
    }
    return 0;
}

int IRZCGIOKX::MediaSearch(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                           uint32_t* count) {
    return SearchFiles(request, maxCount, files, count, kFileListBlock);
}

int IRZCGIOKX::SearchFiles(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                           uint32_t* count, uint32_t nodesPerBlock) {
    if (!request || !files || !count) return RZCGI_ERR_ARGUMENT;
    *count = 0;

    XmlTree tree;
    int rc = QueryRecordXml("get.record.session", BuildRecordSearch(*request), tree, false);
    if (rc != 0) return rc;
    const char* idText = GetChildValue(tree.get(), "id");
    if (!idText) return RZCGI_ERR_FAILED;  // no "id", or an empty one: no search to page
    CRZString pageContent("<content><record><id>");
    pageContent.AppendText(XmlEscape(idText));
    pageContent.AppendText("</id></record></content>");
    tree.reset();

    // Owns the collected records: they are released on every way out.
    FileList list(nodesPerBlock, true, 1);
    bool lastPage = false;
    for (uint32_t page = 0; page < RZCGI_MEDIA_SEARCH_MAX_PAGES && !lastPage; ++page) {
        rc = QueryRecordXml("get.record.message", pageContent, tree, true);
        if (rc != 0) return rc;
        lastPage = TextToInt(GetChildValue(tree.get(), "page")) == 0;

        CRZXmlNode* datalist = tree->FindNode("datalist");
        for (CRZXmlNode* data = datalist ? datalist->GetFirstChild() : nullptr; data;
             data = datalist->GetNextChild()) {
            if (maxCount != 0 && list.GetCount() >= maxCount) break;
            if (std::strcmp(data->GetKey(), "data") != 0) continue;
            // Held here until the list owns it, so that nothing thrown while
            // reading it can leak it.
            std::unique_ptr<tag_RZ_FILE_INFO, decltype(&std::free)> record(
                static_cast<tag_RZ_FILE_INFO*>(std::calloc(1, sizeof(tag_RZ_FILE_INFO))), &std::free);
            if (!record) return NoMemory(files);
            ParseFileInfo(data, record.get());
            if (!list.AddTail(record.get())) return NoMemory(files);  // the record is freed with its holder
            record.release();
        }
        tree.reset();
    }
    if (!lastPage) return RZCGI_ERR_FAILED;

    // At least one record, so that a search without results still gives an array.
    const uint32_t found = list.GetCount();
    auto* array = static_cast<tag_RZ_FILE_INFO*>(std::calloc(found ? found : 1, sizeof(tag_RZ_FILE_INFO)));
    if (!array) return NoMemory(files);
    uint32_t i = 0;
    for (FileList::Node* node = list.GetHead(); node; node = node->next) array[i++] = *node->element;
    ReleaseFileInfo();
    m_fileInfoArray = array;
    *files = array;
    *count = found;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIMediaSearch, (RZCGIHandle handle, FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files, uint32_t* count),
              MediaSearch, (request, maxCount, files, count))
