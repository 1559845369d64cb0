// Media search of the device-kind object: "get.record.session" opens the
// device's search and returns its id, "get.record.message" fetches the pages
// of results under that id until the device reports the last page (0). The
// records are read straight into one growing array (each record held once),
// which is handed over and kept by the object until its next search or its
// end.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "rzcgi/device/media_search.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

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

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
        while (IsSpace(*p)) ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        if (!IsDigit(*p)) break;
        int64_t value = 0;
        for (; IsDigit(*p); ++p)
            if (value <= INT64_C(1) << 32) value = value * 10 + (*p - '0');
        if (negative) value = -value;
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        values[count++] = static_cast<int32_t>(value);
    }
    return count;
}

// The records a search collects: one array, grown as records come (its
// first capacity, then doubling up to the limit), released unless taken.
class FileArray {
public:
    FileArray(uint32_t limit, uint32_t firstCapacity) : m_limit(limit), m_firstCapacity(firstCapacity) {}
    ~FileArray() { std::free(m_records); }
    FileArray(const FileArray&) = delete;
    FileArray& operator=(const FileArray&) = delete;

    uint32_t Count() const { return m_count; }
    bool Full() const { return m_count >= m_limit; }
    // Room for one more record (not full): the new record, cleared by its
    // reader, or null when memory ran out.
    tag_RZ_FILE_INFO* Add() {
        if (m_count == m_capacity) {
            const uint64_t grown = m_capacity ? uint64_t{m_capacity} * 2 : m_firstCapacity;
            const uint32_t capacity = static_cast<uint32_t>(grown < m_limit ? grown : m_limit);
            if (capacity <= m_capacity) return nullptr;
            void* bigger = std::realloc(m_records, size_t{capacity} * sizeof(tag_RZ_FILE_INFO));
            if (!bigger) return nullptr;
            m_records = static_cast<tag_RZ_FILE_INFO*>(bigger);
            m_capacity = capacity;
        }
        return &m_records[m_count++];
    }
    // Hands the records over in an array of exactly Count() records (one
    // cleared record when there is none), or null when memory ran out.
    tag_RZ_FILE_INFO* Take() {
        tag_RZ_FILE_INFO* array;
        if (m_count == 0) {
            array = static_cast<tag_RZ_FILE_INFO*>(std::calloc(1, sizeof(tag_RZ_FILE_INFO)));
            if (!array) return nullptr;
            std::free(m_records);
        } else {
            // A shrink that fails leaves the larger array, which serves as well.
            void* exact = m_count < m_capacity ? std::realloc(m_records, size_t{m_count} * sizeof(tag_RZ_FILE_INFO))
                                               : nullptr;
            array = exact ? static_cast<tag_RZ_FILE_INFO*>(exact) : m_records;
        }
        m_records = nullptr;
        m_count = m_capacity = 0;
        return array;
    }

private:
    tag_RZ_FILE_INFO* m_records = nullptr;
    uint32_t m_count = 0, m_capacity = 0;
    const uint32_t m_limit, m_firstCapacity;
};

// The form devices send, "yyyy-mm-ddthh:mm:ss" with every digit present:
// true with its six numbers in values (as ScanNumbers reads them), false
// for any other text.
bool ReadPlainTime(const char* text, int32_t* values) {
    // Each test stops at the terminator, so nothing past it is read.
    auto digits = [text](size_t at) { return IsDigit(text[at]) && IsDigit(text[at + 1]); };
    if (!(digits(0) && digits(2) && text[4] == '-' && digits(5) && text[7] == '-' && digits(8) && text[10] == 't' &&
          digits(11) && text[13] == ':' && digits(14) && text[16] == ':' && digits(17)))
        return false;
    auto two = [text](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    values[0] = two(0) * 100 + two(2);
    values[1] = two(5);
    values[2] = two(8);
    values[3] = two(11);
    values[4] = two(14);
    values[5] = two(17);
    return !IsDigit(text[19]);  // a longer number is ScanNumbers' to read
}

// TextToInt64 of text, read here for the texts devices send (a plain
// decimal of at most 18 digits, optionally negative) and by the shared
// reader for any other.
int64_t ReadInt64(const char* text) {
    if (text) {
        const char* p = text + (*text == '-');
        int64_t value = 0;
        int digits = 0;
        for (; IsDigit(*p) && digits < 18; ++p, ++digits) value = value * 10 + (*p - '0');
        if (*p == '\0' && digits > 0 && digits <= 18) return *text == '-' ? -value : value;
    }
    return TextToInt64(text);
}

// TextToInt of text, the same way.
int32_t ReadInt(const char* text) {
    const int64_t value = ReadInt64(text);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// The end of a search that ran out of memory: no results, and the caller's
// pointer reset.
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
    if (!ReadPlainTime(text, values)) ScanNumbers(text, "--t::", values, 6);
    time.year = values[0];
    time.month = values[1];
    time.day = values[2];
    time.hour = values[3];
    time.minute = values[4];
    time.second = values[5];
    return time;
}

int IRZCGIOKX::ParseFileInfo(CRZXmlNode* data, tag_RZ_FILE_INFO* info) {
    if (!data) return RZCGI_ERR_ARGUMENT;
    return ParseFileInfo(data->AsElement(), info);
}

int IRZCGIOKX::ParseFileInfo(CRZXmlElement data, tag_RZ_FILE_INFO* info) {
    if (!data || !info) return RZCGI_ERR_ARGUMENT;
    std::memset(info, 0, sizeof *info);
    // The first element of each name below the record, in one walk.
    enum { kFileType, kOccurType, kChannel, kCodeType, kStart, kEnd, kSize, kIndex, kName, kDescribe, kFields };
    static const char* const kNames[kFields] = {"filetype", "occurtype", "channel", "codetype", "starttime",
                                                "endtime",  "filesize",  "idx",     "filename", "describe"};
    static const CRZXmlNames kPrepared(kNames, kFields);
    const char* v[kFields];
    data.FindValues(kPrepared, v);
    info->fileType = ValueOf(kFileTypes, v[kFileType]);
    info->occurrenceType = ValueOf(kOccurrences, v[kOccurType]);
    info->channel = static_cast<uint8_t>(ReadInt(v[kChannel]));
    info->codec = ValueOf(kCodecs, v[kCodeType]);
    info->start = ParseCgiTime(v[kStart]);
    info->end = ParseCgiTime(v[kEnd]);
    info->fileSize = ReadInt64(v[kSize]);
    info->index = ReadInt(v[kIndex]);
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
    return SearchFiles(request, maxCount, files, count, kFileArrayFirst);
}

int IRZCGIOKX::SearchFiles(FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files,
                           uint32_t* count, uint32_t firstCapacity) {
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

    // No limit, or one past the most a search keeps, keeps that most.
    const uint32_t limit =
        maxCount == 0 || maxCount > RZCGI_MEDIA_SEARCH_MAX_RECORDS ? RZCGI_MEDIA_SEARCH_MAX_RECORDS : maxCount;
    FileArray collected(limit, firstCapacity);  // released on every way out
    bool lastPage = false;
    for (uint32_t page = 0; page < RZCGI_MEDIA_SEARCH_MAX_PAGES && !lastPage; ++page) {
        rc = QueryRecordXml("get.record.message", pageContent, tree, true);
        if (rc != 0) return rc;
        lastPage = TextToInt(GetChildValue(tree.get(), "page")) == 0;

        const CRZXmlElement datalist = tree->AsElement().Find("datalist");
        for (CRZXmlElement data = datalist.FirstChild(); data && !collected.Full(); data = data.NextSibling()) {
            if (!data.IsNamed("data")) continue;
            tag_RZ_FILE_INFO* record = collected.Add();
            if (!record) return NoMemory(files);
            ParseFileInfo(data, record);
        }
        tree.reset();
    }
    if (!lastPage) return RZCGI_ERR_FAILED;

    const uint32_t found = collected.Count();
    tag_RZ_FILE_INFO* array = collected.Take();
    if (!array) return NoMemory(files);
    ReleaseFileInfo();
    m_fileInfoArray = array;
    *files = array;
    *count = found;
    return 0;
}

// ---- Exported functions ---------------------------------------------------------

RZCGI_FORWARD(RZCGIMediaSearch, (RZCGIHandle handle, FileSearchRequest* request, uint32_t maxCount, tag_RZ_FILE_INFO** files, uint32_t* count),
              MediaSearch, (request, maxCount, files, count))
