// Media search through the device-kind object, end to end against the fake
// device: the search session, the page loop, the records, the limit, what
// is released when, and the failures.

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "device_support.h"
#include "fake/fake_device.h"
#include "session/session_support.h"
#include "rzcgi/device/media_search.h"
#include "session/RZCGIConfig.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' allocator statistics (their runtime's own interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using fake::XmlReply;

namespace {

// Bytes the process has allocated now (the sanitizers' allocator, or the C
// library's own, mapped blocks included).
size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    // With the address sanitizer its own allocator serves the program, so the C library's figures
    // would not show these allocations.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // The first number covers blocks within the heap, the second those mapped on their own. A
    // large array may be mapped, so leaving out the second could hide it.
    return info.uordblks + info.hblkhd;
#endif
}

// ---- Fixtures -----------------------------------------------------------------

// What a record must hold after the search.
struct ExpectedFile {
    // Unknown or missing texts give 0. Otherwise video is 1 and picture 2; timing is 0, manual 1
    // and event 2; H.264 is 1 and H.265 is 2. A missing occurrence type therefore looks the same
    // as timing.
    uint8_t fileType, occurrenceType, channel, codec;
    std::array<int32_t, 6> start, end;  // year, month, day, hour, minute, second
    int64_t fileSize;
    int32_t index;
    std::string fileName, description;
};

// Keeps what is sent and what must come out of it side by side, so a change to one is easily
// matched in the other.
struct PageFile {
    std::string xml;  // the "data" element the device sends
    ExpectedFile expected;
};

// Pairs on both sides of a limit: 79 characters still fit the file name and 127 the description.
// With one more character the field comes back empty instead of cut short.
const std::string k79(79, 'a'), k80(80, 'b'), k127(127, 'd'), k128(128, 'e');

// Five files over three pages, with every field form the reader knows.
const std::vector<PageFile>& Files() {
    // Some values are at the edge on purpose. Channel 300 does not fit a byte and comes back as
    // 300 - 256 = 44. The size 3221225472 needs more than 32 bits. An end time with a capital T
    // keeps its date but loses its hours, because only a small t is accepted between the two.
    static const std::vector<PageFile> files = {
        {"<data><filetype>video</filetype><occurtype>timing</occurtype><channel>1</channel>"
         "<codetype>H.264</codetype><starttime>2024-03-05t06:07:08z</starttime>"
         "<endtime>2024-03-05t07:00:00z</endtime><filesize>3221225472</filesize><idx>7</idx>"
         "<filename>" + k79 + "</filename><describe>" + k127 + "</describe></data>",
         {1, 0, 1, 1, {2024, 3, 5, 6, 7, 8}, {2024, 3, 5, 7, 0, 0}, 3221225472LL, 7, k79, k127}},
        {"<data><filetype>picture</filetype><occurtype>manual</occurtype><channel>300</channel>"
         "<codetype>H.265</codetype><starttime>2024-3-5t6:7:8z</starttime><endtime>bad</endtime>"
         "<filesize>-5</filesize><idx>-1</idx><filename>" + k80 + "</filename><describe>" + k128 +
         "</describe></data>",
         {2, 1, 44, 2, {2024, 3, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0}, -5, -1, "", ""}},
        {"<data><filetype>Video</filetype><occurtype>event</occurtype><channel>66</channel>"
         "<codetype>h.264</codetype><starttime>2024-03-06</starttime><endtime>2024-03-06T10:00:00Z</endtime>"
         "<filename>x&amp;y &lt;1&gt;.mp4</filename><describe>door</describe></data>",
         {0, 2, 66, 0, {2024, 3, 6, 0, 0, 0}, {2024, 3, 6, 0, 0, 0}, 0, 0, "x&y <1>.mp4", "door"}},
        {"<data><occurtype>other</occurtype><channel>2</channel><filesize>10</filesize><idx>4</idx></data>",
         {0, 0, 2, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 10, 4, "", ""}},
        {"<data><filetype>video</filetype><channel>128</channel><filesize>9223372036854775807</filesize>"
         "<starttime>2024-12-31t23:59:59z</starttime><endtime>2025-01-01t00:00:00z</endtime>"
         "<codetype>H.265</codetype><idx>2147483647</idx></data>",
         {1, 0, 128, 2, {2024, 12, 31, 23, 59, 59}, {2025, 1, 1, 0, 0, 0}, INT64_MAX, INT32_MAX, "", ""}},
    };
    return files;
}

// Also called while the constants further down are set up. That works because the list is built on
// first use and the long texts it needs are defined above it in the same file.
std::string Data(size_t i) { return Files()[i].xml; }

void ExpectTime(const CGITime& t, const std::array<int32_t, 6>& v, const char* what) {
    const std::array<int32_t, 6> fields = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    EXPECT_EQ(fields, v) << what;
    // The two unused members must be zero, so a parsed time holds no leftover bytes from the
    // record's memory.
    EXPECT_EQ(t.unused1, 0) << what;
    EXPECT_EQ(t.unused2, 0) << what;
}

void ExpectFile(const tag_RZ_FILE_INFO& f, const ExpectedFile& e, size_t i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(f.fileType, e.fileType);
    EXPECT_EQ(f.occurrenceType, e.occurrenceType);
    EXPECT_EQ(f.channel, e.channel);
    EXPECT_EQ(f.codec, e.codec);
    ExpectTime(f.start, e.start, "start");
    ExpectTime(f.end, e.end, "end");
    EXPECT_EQ(f.fileSize, e.fileSize);
    EXPECT_EQ(f.index, e.index);
    // The length is bounded by the field, so a record without a terminator fails the comparison
    // instead of reading past the field.
    EXPECT_EQ(std::string(f.fileName, strnlen(f.fileName, sizeof f.fileName)), e.fileName);
    EXPECT_EQ(std::string(f.description, strnlen(f.description, sizeof f.description)), e.description);
}

const char kSearchContent[] =
    "<content><record><channel>1,3,66</channel><filetype>video</filetype>"
    "<starttime>2024-03-05t06:07:08z</starttime><endtime>2024-03-05t23:59:59z</endtime>"
    "<stream>main</stream><occurtype>all</occurtype></record></content>";
// The id the device gives, as it arrives ("s&1") and as it goes back.
const char kPageContent[] = "<content><record><id>s&amp;1</id></record></content>";

// Gives exactly the search that kSearchContent spells out. Channel bits count from 0 and the
// second mask continues at 65: 0x5 has bits 0 and 2 for channels 1 and 3, and 0x2 has bit 1 for
// channel 64 + 2 = 66. The mask 255 becomes "all" and the stream 0 "main".
FileSearchRequest Request() {
    FileSearchRequest r{};
    r.fileType = 1;
    r.occurrenceMask = 255;
    r.channels = {0x5, 0x2};
    r.stream = 0;
    // 77 and 99 sit in the unused members. Neither may appear in the request, which has only
    // 06:07:08 after the date.
    r.start = CGITime{2024, 3, 5, 77, 6, 7, 8, 99};
    r.end = CGITime{2024, 3, 5, 0, 23, 59, 59, 0};
    return r;
}

class MediaSearch : public DeviceKindTest {
protected:
    void QueueSession() { device.Queue("get.record.session", XmlReply(0, "<id>s&amp;1</id>")); }
    // A page value other than 0 says that more pages follow, and 0 ends the search. Queue the last
    // page with 0, or the search will ask for another one.
    void QueuePage(int page, const std::string& data) {
        device.Queue("get.record.message", XmlReply(0, "<page>" + std::to_string(page) + "</page><datalist>" +
                                                           data + "</datalist>"));
    }
    // The three pages: files 0 and 1, a stray element and file 2, files 3 and 4.
    void QueueThreePages() {
        QueueSession();
        QueuePage(2, Data(0) + Data(1));
        // The stray element has a filetype like a real record but another name, so the reader must
        // skip it and not count it.
        QueuePage(1, "<other><filetype>video</filetype></other>" + Data(2));
        QueuePage(0, Data(3) + Data(4));
    }
    // Writes into the members files and count, which the tests then check. The default of 0 asks
    // for no limit.
    int Search(uint32_t maxCount = 0) {
        FileSearchRequest request = Request();
        return RZCGIMediaSearch(handle, &request, maxCount, &files, &count);
    }

    tag_RZ_FILE_INFO* files = nullptr;
    // A mark that no search here returns: if it is still 99 afterwards, the call did not touch the
    // count.
    uint32_t count = 99;
};

// ---- The search ---------------------------------------------------------------

TEST_F(MediaSearch, ThreePagesGiveEveryRecord) {
    QueueThreePages();
    ASSERT_EQ(Search(), 0);

    auto requests = device.Requests();
    // One request opens the search and three fetch the pages.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].body, fake::XmlRequest("get.record.session", kSearchContent));
    // All page requests are the same text. They carry the id but no page number, so it is the
    // device that keeps the position. The id is decoded on arrival and escaped again here.
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(requests[i].body, fake::XmlRequest("get.record.message", kPageContent));

    ASSERT_EQ(count, 5u);
    ASSERT_NE(files, nullptr);
    for (size_t i = 0; i < 5; ++i) ExpectFile(files[i], Files()[i].expected, i);
}

// How a record's numbers and elements read, each row one "data" element of
// the same page: a size in 64 bits, the index in 32 (both range-checked
// atoi: out of range gives the nearest limit), the channel as the low 8
// bits of its number, and the first element of each name in document order
// (a nested one first), also when it has no text.
TEST_F(MediaSearch, RecordNumberAndElementRules) {
    auto size = [](int64_t v) { ExpectedFile e{}; e.fileSize = v; return e; };
    auto index = [](int32_t v) { ExpectedFile e{}; e.index = v; return e; };
    auto channel = [](uint8_t v) { ExpectedFile e{}; e.channel = v; return e; };
    ExpectedFile firstOfEachName{};
    firstOfEachName.fileType = 2;
    firstOfEachName.fileName = "inner";
    struct Case {
        const char* what;
        std::string data;
        ExpectedFile expected;
    };
    const Case cases[] = {
        {"size of 18 digits", "<filesize>999999999999999999</filesize>", size(999999999999999999LL)},
        {"size of 19 digits", "<filesize>1000000000000000000</filesize>", size(1000000000000000000LL)},
        {"negative size of 18 digits", "<filesize>-999999999999999999</filesize>", size(-999999999999999999LL)},
        {"size above 64 bits", "<filesize>99999999999999999999</filesize>", size(INT64_MAX)},
        {"size below 64 bits", "<filesize>-99999999999999999999</filesize>", size(INT64_MIN)},
        {"index with leading zeros", "<idx>0012</idx>", index(12)},
        {"index after a blank", "<idx> 42</idx>", index(42)},
        {"index of a sign alone", "<idx>-</idx>", index(0)},
        {"index above 32 bits", "<idx>2147483648</idx>", index(INT32_MAX)},
        {"index below 32 bits", "<idx>-99999999999</idx>", index(INT32_MIN)},
        {"channel with a plus sign", "<channel>+7</channel>", channel(7)},
        {"channel before letters", "<channel>5x</channel>", channel(5)},
        {"channel 256", "<channel>256</channel>", channel(0)},
        {"channel -1", "<channel>-1</channel>", channel(255)},
        {"first element of each name",
         "<x><filename>inner</filename><filetype>picture</filetype></x><filename>outer</filename>"
         "<filetype>video</filetype><describe/><describe>later</describe>",
         firstOfEachName},
    };
    std::string page;
    for (const Case& c : cases) page += "<data>" + c.data + "</data>";
    QueueSession();
    QueuePage(0, page);
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ExpectFile(files[i], cases[i].expected, i);
    }
}

TEST_F(MediaSearch, LimitStopsCollectingButDrainsThePages) {
    // The limits fall inside the first page, at the end of the second, exactly on the total of
    // five and above it.
    for (uint32_t limit : {1u, 3u, 5u, 6u}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        device.ClearLog();
        QueueThreePages();
        ASSERT_EQ(Search(limit), 0);
        // Even with a limit of 1 all three pages are fetched; the limit only decides which records
        // are kept.
        EXPECT_EQ(device.RequestsOf("get.record.message").size(), 3u);
        ASSERT_EQ(count, std::min(limit, 5u));
        for (size_t i = 0; i < count; ++i) ExpectFile(files[i], Files()[i].expected, i);
    }
}

// A "data" element marked only by its position i in the whole search.
std::string Numbered(int i) {
    // The channel is a single byte in the record, so it repeats once i goes past 254. Tests with
    // long lists should compare the index, as they do here.
    return "<data><filetype>video</filetype><channel>" + std::to_string(i + 1) + "</channel><idx>" +
           std::to_string(i) + "</idx></data>";
}

// Three full pages, kept in order; with a limit, collecting stops inside the second page and the third
// is still fetched.
TEST_F(MediaSearch, ThreePagesOfEight) {
    // With a limit of 10, eight records come from the first page and two from the second. With 0
    // all 24 are kept.
    for (uint32_t limit : {10u, 0u}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        device.ClearLog();
        QueueSession();
        for (int page = 0; page < 3; ++page) {
            std::string data;
            // Numbers run on across the pages, so the second page holds 8 to 15 and any gap or
            // swap shows in the index.
            for (int i = 0; i < 8; ++i) data += Numbered(page * 8 + i);
            // The page values run 2, 1, 0, and the last one ends the search.
            QueuePage(2 - page, data);
        }
        ASSERT_EQ(Search(limit), 0);
        EXPECT_EQ(device.RequestsOf("get.record.message").size(), 3u);
        ASSERT_EQ(count, limit ? limit : 24u);
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(files[i].index, static_cast<int32_t>(i)) << i;
            EXPECT_EQ(files[i].channel, i + 1) << i;
            EXPECT_EQ(files[i].fileType, 1) << i;
        }
    }
}

TEST_F(MediaSearch, ReplyWithoutPageIsTheLastPage) {
    QueueSession();
    // With no page element the value counts as 0, so the search ends after this reply even though
    // another page is queued.
    device.Queue("get.record.message", XmlReply(0, "<datalist>" + Data(0) + "</datalist>"));
    QueuePage(0, Data(1));  // never asked for
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(device.RequestsOf("get.record.message").size(), 1u);
    ASSERT_EQ(count, 1u);
    ExpectFile(files[0], Files()[0].expected, 0);
}

TEST_F(MediaSearch, NoRecordGivesAnEmptyArray) {
    QueueSession();
    device.Queue("get.record.message", XmlReply(0, "<page>0</page>"));
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(count, 0u);
    // An empty result is still a success and its pointer is not null. Callers must look at the
    // count to see that nothing was found.
    EXPECT_NE(files, nullptr);
}

TEST_F(MediaSearch, RequestTexts) {
    // Covers how numbers become texts. Of several occurrence bits the lowest known one decides: 6
    // gives manual, 5 gives timing, and 0xF8 has no known bit and gives an empty text. File types
    // 0 and 3 and stream 3 give empty texts too. The top bit of each channel mask gives 64 and
    // 128. Years are neither padded nor cut, so 10000 and -1 appear as they are.
    struct Case {
        uint8_t fileType, occurrenceMask, stream;
        ChannelMaskPair channels;
        CGITime start;
        std::string content;  // expected record element content
    } cases[] = {
        {2, 6, 1, {0, 0x3}, {2024, 1, 2, 0, 3, 4, 5, 0},
         "<channel>65,66</channel><filetype>picture</filetype><starttime>2024-01-02t03:04:05z</starttime>"
         "<endtime>0-00-00t00:00:00z</endtime><stream>sub</stream><occurtype>manual</occurtype>"},
        {0, 0, 2, {0, 0}, {10000, 12, 31, 0, 23, 59, 59, 0},
         "<channel></channel><filetype></filetype><starttime>10000-12-31t23:59:59z</starttime>"
         "<endtime>0-00-00t00:00:00z</endtime><stream>all</stream><occurtype></occurtype>"},
        {3, 4, 3, {UINT64_C(1) << 63, UINT64_C(1) << 63}, {-1, 1, 1, 0, 0, 0, 0, 0},
         "<channel>64,128</channel><filetype></filetype><starttime>-1-01-01t00:00:00z</starttime>"
         "<endtime>0-00-00t00:00:00z</endtime><stream></stream><occurtype>event</occurtype>"},
        {1, 5, 0, {1, 0}, {2024, 1, 1, 0, 0, 0, 0, 0},
         "<channel>1</channel><filetype>video</filetype><starttime>2024-01-01t00:00:00z</starttime>"
         "<endtime>0-00-00t00:00:00z</endtime><stream>main</stream><occurtype>timing</occurtype>"},
        {1, 0xF8, 0, {1, 0}, {2024, 1, 1, 0, 0, 0, 0, 0},
         "<channel>1</channel><filetype>video</filetype><starttime>2024-01-01t00:00:00z</starttime>"
         "<endtime>0-00-00t00:00:00z</endtime><stream>main</stream><occurtype></occurtype>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("get.record.session", XmlReply(0, "<id>9</id>"));
        device.Queue("get.record.message", XmlReply(0, "<page>0</page>"));
        // The end time is never set and stays all zero, which is why each expected text has
        // 0-00-00t00:00:00z. Months and smaller parts are padded to two digits, the year is not.
        FileSearchRequest request{};
        request.fileType = c.fileType;
        request.occurrenceMask = c.occurrenceMask;
        request.stream = c.stream;
        request.channels = c.channels;
        request.start = c.start;
        ASSERT_EQ(RZCGIMediaSearch(handle, &request, 0, &files, &count), 0);
        auto requests = device.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].body,
                  fake::XmlRequest("get.record.session", "<content><record>" + c.content + "</record></content>"));
        EXPECT_EQ(requests[1].body,
                  fake::XmlRequest("get.record.message", "<content><record><id>9</id></record></content>"));
    }
}

// ---- What is released when ----------------------------------------------------

TEST_F(MediaSearch, SecondSearchReplacesTheArray) {
    QueueThreePages();
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, 5u);

    QueueSession();
    // The two files come in reverse order to show that records keep the order of the page, not
    // that of their times or indexes.
    QueuePage(0, Data(4) + Data(3));
    ASSERT_EQ(Search(), 0);
    // Two and not seven: a new search replaces the earlier records and does not add to them.
    ASSERT_EQ(count, 2u);
    ExpectFile(files[0], Files()[4].expected, 4);
    ExpectFile(files[1], Files()[3].expected, 3);
}

// The first array goes when the second search finishes, not only when the
// object goes: the memory in use drops by its size.
TEST_F(MediaSearch, SecondSearchReleasesTheFirstArrayWhenItFinishes) {
    // Enough records to make the array much larger than any other change in memory between the two
    // measurements.
    constexpr int kRecords = 4000;
    std::string data;
    for (int i = 0; i < kRecords; ++i) data += Numbered(i);
    QueueSession();
    QueuePage(0, data);
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, uint32_t{kRecords});
    EXPECT_EQ(files[kRecords - 1].index, kRecords - 1);
    // Taken while the first array is still held. The page text in data is alive at both
    // measurements, so it does not affect the difference.
    const size_t withFirst = AllocatedBytes();

    QueueSession();
    QueuePage(0, Data(2));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, 1u);
    ExpectFile(files[0], Files()[2].expected, 2);
    const size_t first = kRecords * sizeof(tag_RZ_FILE_INFO);
    // Asks for a drop of at least half the first array. Half leaves room for the small second
    // array and for other allocations, yet cannot be met while the first is still held.
    EXPECT_LT(AllocatedBytes() + first / 2, withFirst) << "the first array is still held";
}

TEST_F(MediaSearch, NewDeviceKindObjectReleasesTheResults) {
    QueueThreePages();
    ASSERT_EQ(Search(), 0);
    int arg = 0;
    // Replaces the object that holds the results, so files must not be read again until the next
    // search has set it.
    ASSERT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);

    // The new object searches on its own.
    device.ClearLog();
    QueueSession();
    QueuePage(0, Data(2));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, 1u);
    ExpectFile(files[0], Files()[2].expected, 2);
    // One request for the session and one for the page: the new object starts its own search and
    // does not carry on the earlier one.
    EXPECT_EQ(device.Count(), 2u);
}

TEST_F(MediaSearch, SessionDeletionReleasesTheResults) {
    QueueThreePages();
    ASSERT_EQ(Search(), 0);
    EXPECT_EQ(RZCGIConfigDelete(handle), 0);
    // The session no longer exists, so the handle is cleared to keep the fixture from using it
    // again.
    handle = nullptr;
}

// ---- Failures -----------------------------------------------------------------

struct FailureCase {
    // Used as the name of the test case, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    // Each reply is queued under its command, and replies to the same command are used in the
    // order given here.
    std::vector<std::pair<std::string, fake::Reply>> replies;  // in order of the commands
    int rc;
    size_t requests;  // requests sent
};

class MediaSearchFailure : public MediaSearch, public ::testing::WithParamInterface<FailureCase> {};

// A failed search keeps the previous results (the caller's pointer still
// reads them) and reports no record.
TEST_P(MediaSearchFailure, KeepsThePreviousArray) {
    // A successful search comes first, so that there is an array which the failing search could
    // wrongly release or overwrite.
    QueueSession();
    QueuePage(0, Data(0));
    ASSERT_EQ(Search(), 0);
    tag_RZ_FILE_INFO* previous = files;
    device.ClearLog();

    for (const auto& reply : GetParam().replies) device.Queue(reply.first, reply.second);
    // Set back to the mark, so that the 0 below is known to come from the failed search.
    count = 99;
    EXPECT_EQ(Search(), GetParam().rc);
    EXPECT_EQ(count, 0u);
    // The pointer must be the same and its record still readable, because a caller may go on using
    // the earlier results after an error.
    EXPECT_EQ(files, previous);
    ExpectFile(files[0], Files()[0].expected, 0);
    EXPECT_EQ(device.Count(), GetParam().requests);
}

fake::Reply Ok(const std::string& body) { return fake::Reply{200, {}, body}; }
std::pair<std::string, fake::Reply> Session(fake::Reply r) { return {"get.record.session", std::move(r)}; }
std::pair<std::string, fake::Reply> Page(fake::Reply r) { return {"get.record.message", std::move(r)}; }
const fake::Reply kSessionOk = Ok(XmlReply(0, "<id>s&amp;1</id>"));
// The page value 1 makes the search go on to a second page. When that one fails, the two good
// records from this page are dropped as well.
const fake::Reply kPage1 = Ok(XmlReply(0, "<page>1</page><datalist>" + Data(1) + Data(2) + "</datalist>"));

// Device errors 5 and 3 both come back as -1, unlike in the settings calls, while an HTTP status
// is returned unchanged. Failures of the session stop after one request; failures of the second
// page come after three. The cut-short case keeps only the first 200 characters, so its elements
// are never closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediaSearchFailure,
    ::testing::Values(
        FailureCase{"SessionDeviceError", {Session(Ok(XmlReply(5, "<id>1</id>")))}, -1, 1},
        FailureCase{"SessionWithoutError", {Session(Ok("<envelope><body><content><id>1</id></content></body></envelope>"))},
                    -1, 1},
        FailureCase{"SessionWithoutId", {Session(Ok(XmlReply(0, "<session>1</session>")))}, -1, 1},
        FailureCase{"SessionEmptyId", {Session(Ok(XmlReply(0, "<id></id>")))}, -1, 1},
        FailureCase{"SessionNotXml", {Session(Ok("<envelope><body>"))}, -1, 1},
        FailureCase{"SessionHttpError", {Session(fake::Reply{500, {}, XmlReply(0, "<id>1</id>")})}, 500, 1},
        FailureCase{"SecondPageDeviceError", {Session(kSessionOk), Page(kPage1), Page(Ok(XmlReply(3, "<page>0</page>")))},
                    -1, 3},
        FailureCase{"SecondPageNotXml", {Session(kSessionOk), Page(kPage1), Page(Ok("not xml"))}, -1, 3},
        FailureCase{"SecondPageHttpError", {Session(kSessionOk), Page(kPage1), Page(fake::Reply{404, {}, ""})}, 404, 3},
        FailureCase{"SecondPageCutShort",
                    {Session(kSessionOk), Page(kPage1), Page(Ok(XmlReply(0, "<page>0</page><datalist>" + Data(0)).substr(0, 200)))},
                    -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediaSearch, DeviceThatNeverEndsStopsAfterTheMaximumOfPages) {
    QueueSession();
    // Each page claims that another follows, so only the search's own limit on pages can end it.
    device.Default("get.record.message", XmlReply(0, "<page>1</page><datalist>" + Data(0) + "</datalist>"));
    tag_RZ_FILE_INFO untouched{};
    // The address of a local record serves as a mark: the failed search must leave the pointer as
    // it was, even with records already collected.
    files = &untouched;
    EXPECT_EQ(Search(), -1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(files, &untouched);
    EXPECT_EQ(device.RequestsOf("get.record.message").size(), size_t{RZCGI_MEDIA_SEARCH_MAX_PAGES});
}

TEST_F(MediaSearch, ARecordTheArrayCannotTakeFailsTheSearch) {
    // An array with no room to give: the first record fails the search.
    IRZCGIOKX device_kind(device.Url().c_str());
    // Requests made while the object was built are not part of the search, so they are dropped
    // from the log.
    device.ClearLog();
    QueueSession();
    QueuePage(1, Data(0) + Data(1));
    FileSearchRequest request = Request();
    tag_RZ_FILE_INFO stale{};
    files = &stale;
    // The last argument is the room the array starts with, and 0 means it cannot take even one
    // record. The page announces another one, but the search fails at once and does not fetch it.
    EXPECT_EQ(device_kind.SearchFiles(&request, 0, &files, &count, 0), -1);
    EXPECT_EQ(count, 0u);
    // Unlike the failures above, this one sets the pointer to null, so the stale address does not
    // remain.
    EXPECT_EQ(files, nullptr);
    EXPECT_EQ(device.RequestsOf("get.record.message").size(), 1u);

    // The same object with a growing array takes them all, also one that
    // starts with room for a single record and grows page by page.
    for (uint32_t first : {1u, 64u}) {
        SCOPED_TRACE(first);
        device.ClearLog();
        QueueThreePages();
        ASSERT_EQ(device_kind.SearchFiles(&request, 0, &files, &count, first), 0);
        ASSERT_EQ(count, 5u);
        for (size_t i = 0; i < 5; ++i) ExpectFile(files[i], Files()[i].expected, i);
    }
}

// Both commands of a search wait at most 5000 ms.
TEST_F(MediaSearch, EveryRequestWaitsAtMost5000Ms) {
    // Has to exist before the search starts, so that it sees the wait time of each request.
    TimeoutLog log;
    QueueThreePages();
    ASSERT_EQ(Search(), 0);
    // Four values, one for the session and three for the pages.
    EXPECT_EQ(log.Values(), (std::vector<unsigned>{5000, 5000, 5000, 5000}));
}

// A page of 10,000 full records (about 110,000 elements): every field of
// every record comes back.
TEST_F(MediaSearch, APageOfTenThousandRecordsIsReadWhole) {
    constexpr int kRecords = 10000;
    std::string data;
    // Roughly the length of one record's text, so the string seldom has to grow while it is built.
    data.reserve(kRecords * 330);
    for (int i = 0; i < kRecords; ++i) {
        const std::string n = std::to_string(i);
        // The fields repeat with different periods, so a record that is shifted or mixed with a
        // neighbour fails in some field. Record 23, for example, is a picture with the type event,
        // channel 23 and H.265; it starts on day 10 + 4 = 14 at 13:02:00, ends at second 33 and
        // has the size 3000000023.
        data += "<data><filetype>" + std::string(i % 2 ? "picture" : "video") + "</filetype><occurtype>" +
                (i % 3 == 0 ? "timing" : i % 3 == 1 ? "manual" : "event") + "</occurtype><channel>" +
                std::to_string(i % 200) + "</channel><codetype>" + (i % 2 ? "H.265" : "H.264") +
                "</codetype><starttime>2025-03-" + std::to_string(10 + i % 19) + "t1" + std::to_string(i % 10) +
                ":0" + std::to_string(i % 7) + ":00z</starttime><endtime>2025-04-01t00:00:" +
                std::to_string(10 + i % 50) + "z</endtime><filesize>" + std::to_string(3000000000LL + i) +
                "</filesize><idx>" + n + "</idx><filename>f" + n + ".mp4</filename><describe>d&amp;" + n +
                "</describe></data>";
    }
    QueueSession();
    QueuePage(0, data);
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, uint32_t{kRecords});
    for (int i = 0; i < kRecords; ++i) {
        const tag_RZ_FILE_INFO& f = files[i];
        const std::string n = std::to_string(i);
        // Repeats the arithmetic of the text above in numbers, so both must be changed together.
        // The order timing, manual, event matches the codes 0, 1, 2, which is why i % 3 can be
        // used directly.
        ExpectedFile e{static_cast<uint8_t>(i % 2 ? 2 : 1), static_cast<uint8_t>(i % 3),
                       static_cast<uint8_t>(i % 200), static_cast<uint8_t>(i % 2 ? 2 : 1),
                       {2025, 3, 10 + i % 19, 10 + i % 10, i % 7, 0}, {2025, 4, 1, 0, 0, 10 + i % 50},
                       3000000000LL + i, i, "f" + n + ".mp4", "d&" + n};
        ExpectFile(f, e, static_cast<size_t>(i));
        if (HasFailure()) break;  // one record's report is enough
    }
}

// With no limit a search keeps at most RZCGI_MEDIA_SEARCH_MAX_RECORDS
// records and, as past any limit, still fetches the remaining pages.
TEST_F(MediaSearch, NoLimitKeepsAtMostTheMaximumOfRecords) {
    std::string page;
    page.reserve((RZCGI_MEDIA_SEARCH_MAX_RECORDS / 2 + 10) * 32);
    // Each page holds a little over half the maximum. Neither page reaches it alone, but the two
    // together pass it, so the cut falls inside the second page.
    for (int i = 0; i < RZCGI_MEDIA_SEARCH_MAX_RECORDS / 2 + 10; ++i) page += "<data><idx>" + std::to_string(i) + "</idx></data>";
    // No limit, a limit one above the maximum and the largest possible limit must all end at the
    // same maximum.
    for (uint32_t maxCount : {0u, uint32_t{RZCGI_MEDIA_SEARCH_MAX_RECORDS} + 1, UINT32_MAX}) {
        SCOPED_TRACE(maxCount);
        device.ClearLog();
        QueueSession();
        QueuePage(2, page);
        QueuePage(1, page);
        QueuePage(0, Data(0));
        ASSERT_EQ(Search(maxCount), 0);
        EXPECT_EQ(device.RequestsOf("get.record.message").size(), 3u);
        ASSERT_EQ(count, uint32_t{RZCGI_MEDIA_SEARCH_MAX_RECORDS});
        // The last record kept is at position maximum - 1 and belongs to the second page, so its
        // index is lower by one full page. With a maximum of 100, a page would hold 60 records and
        // the last index would be 99 - 60 = 39.
        const int half = RZCGI_MEDIA_SEARCH_MAX_RECORDS / 2 + 10;
        EXPECT_EQ(files[0].index, 0);
        EXPECT_EQ(files[half - 1].index, half - 1);
        EXPECT_EQ(files[half].index, 0);  // the second page starts again at 0
        EXPECT_EQ(files[RZCGI_MEDIA_SEARCH_MAX_RECORDS - 1].index, RZCGI_MEDIA_SEARCH_MAX_RECORDS - 1 - half);
    }
}

TEST_F(MediaSearch, ArgumentsAndMissingDeviceKindObject) {
    FileSearchRequest request = Request();
    EXPECT_EQ(RZCGIMediaSearch(handle, nullptr, 0, &files, &count), -4);
    EXPECT_EQ(RZCGIMediaSearch(handle, &request, 0, nullptr, &count), -4);
    EXPECT_EQ(RZCGIMediaSearch(handle, &request, 0, &files, nullptr), -4);
    // Refused arguments leave the count alone, while a search that starts and then fails sets it
    // to 0.
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(RZCGIMediaSearch(nullptr, &request, 0, &files, &count), -5);
    EXPECT_NO_REQUEST(device);

    // A session made this way has no device-kind object, and the search needs one. It ends with -1
    // before any request and leaves both the pointer and the count as they were.
    RZCGIHandle plain = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&plain, device.Url().c_str()), 0);
    device.ClearLog();
    EXPECT_EQ(RZCGIMediaSearch(plain, &request, 0, &files, &count), -1);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(files, nullptr);
    EXPECT_NO_REQUEST(device);
    // This second session belongs to the test and not to the fixture, so the test deletes it.
    RZCGIConfigDelete(plain);
}

// ---- Credential mode ------------------------------------------------------------

TEST_F(MediaSearch, RequestsCarryTheSessionsCredentialMode) {
    Open("/passwordencryption/pwdencryp");
    QueueSession();
    QueuePage(0, Data(0));
    ASSERT_EQ(Search(), 0);
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Page requests need the credentials as much as the first request does, so the header is
    // checked on both.
    for (const auto& request : requests) ExpectTokenHeader(request);
    // The header differs from the one XmlRequest writes, so only the content is compared here.
    EXPECT_EQ(fake::XmlContent(requests[0].body), kSearchContent);
    EXPECT_EQ(fake::XmlContent(requests[1].body), kPageContent);
    EXPECT_EQ(count, 1u);
}

TEST_F(MediaSearch, DeviceKindObjectAnswersTheDigestChallenge) {
    fake::DigestOptions digest;
    digest.mode = fake::DigestMode::Challenge;
    // The challenge has to be in place before the session is opened below, so that opening it
    // already runs in digest mode.
    device.SetDigest(digest);
    Open("");
    // Opening the session may already have been accepted by digest, so the check below uses the
    // difference: 2, one for each request of the search.
    const int accepted = device.DigestAccepted();
    QueueSession();
    QueuePage(0, Data(0));
    ASSERT_EQ(Search(), 0);
    ASSERT_EQ(count, 1u);
    ExpectFile(files[0], Files()[0].expected, 0);
    EXPECT_EQ(device.DigestAccepted() - accepted, 2);
    std::vector<std::string> answered;  // bodies that carried an Authorization
    // A request that is first challenged is logged without the Authorization header and then sent
    // again with it. Only the answered ones are compared.
    for (const auto& request : device.Requests())
        if (request.HasHeader("Authorization")) answered.push_back(request.body);
    // The digest header carries no credentials.
    auto digestRequest = [](const std::string& command, const std::string& content) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>httpauth</security>"
               "</header><body><command>" + command + "</command>" + content + "</body></envelope>";
    };
    EXPECT_EQ(answered, (std::vector<std::string>{digestRequest("get.record.session", kSearchContent),
                                                  digestRequest("get.record.message", kPageContent)}));
}

// ---- Time texts -----------------------------------------------------------------

TEST(CgiTime, FormatAndParse) {
    // The 5 after the day and the 6 at the end are in the unused members and must not show in the
    // text.
    CGITime t{2026, 1, 2, 5, 3, 4, 5, 6};
    EXPECT_EQ(IRZCGIOKX::FormatCgiTime(&t).str(), "2026-01-02t03:04:05z");

    // Numbers are read from left to right, and at the first mismatch the remaining fields stay 0:
    // a blank in place of the t keeps only the date, slashes keep only the year, and a leading
    // letter keeps nothing. Padding is not required, and blanks before a number are skipped.
    // Values too large for 32 bits are held at the nearest limit, in both directions.
    struct Case {
        const char* text;
        std::array<int32_t, 6> fields;
    } cases[] = {
        {"2026-01-02t03:04:05z", {2026, 1, 2, 3, 4, 5}},
        {"2026-01-02t03:04:05", {2026, 1, 2, 3, 4, 5}},
        {"0000-00-00t00:00:00z", {0, 0, 0, 0, 0, 0}},
        {"2026-01-02t03:04:051z", {2026, 1, 2, 3, 4, 51}},  // one digit more than the usual form
        {"20261-01-02t03:04:05z", {20261, 1, 2, 3, 4, 5}},
        {"2026-01-02t03:04:5z", {2026, 1, 2, 3, 4, 5}},
        {"2026-1-2t3:4:5", {2026, 1, 2, 3, 4, 5}},
        {" 2026- 01- 02t 03: 04: 05z", {2026, 1, 2, 3, 4, 5}},
        {"2026-01-02 03:04:05", {2026, 1, 2, 0, 0, 0}},
        {"2026/01/02", {2026, 0, 0, 0, 0, 0}},
        {"x2026", {0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"99999999999-01-01t00:00:-99999999999z", {INT32_MAX, 1, 1, 0, 0, INT32_MIN}},
    };
    for (const Case& c : cases) ExpectTime(IRZCGIOKX::ParseCgiTime(c.text), c.fields, c.text);
    // A null text gives the same all-zero time as an empty one, so callers may pass a missing
    // element's text directly.
    ExpectTime(IRZCGIOKX::ParseCgiTime(nullptr), {0, 0, 0, 0, 0, 0}, "null");
}

TEST(FileInfo, NullArguments) {
    tag_RZ_FILE_INFO info;
    EXPECT_EQ(IRZCGIOKX::ParseFileInfo(nullptr, &info), -4);
    std::string xml = "<data><channel>5</channel></data>";
    // A valid record is parsed here so that the second -4 can come only from the missing output
    // and not from the input.
    XmlTree tree(CRZXmlNode::ParseXml(xml.c_str(), xml.size()));
    ASSERT_TRUE(tree);
    EXPECT_EQ(IRZCGIOKX::ParseFileInfo(tree.get(), nullptr), -4);
}

}  // namespace
