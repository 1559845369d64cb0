// Recording calendar (both forms) and channel recording status, end to end
// against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/recording_status.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using RecordingStatus = fake::DeviceSession;

// Both calendar calls send this same command and layout, so one helper serves them. Channels and
// stream are inserted as they come, so a caller whose text needs escaping must pass it escaped.
std::string CalendarRequest(const std::string& channels, const std::string& stream, int year, int month) {
    return XmlRequest("get.record.search", "<content><record><channelmask>" + channels + "</channelmask><stream>" +
                                               stream + "</stream><year>" + std::to_string(year) +
                                               "</year><month>" + std::to_string(month) +
                                               "</month></record></content>");
}

// Year and month are fixed at 2026 and 3, which the expected requests repeat. Each slot starts
// with its own value from 1000 up, far from any day number, so a slot that was written, moved or
// cleared can be recognised.
RecordCalendar Calendar(uint64_t channels, uint32_t stream) {
    RecordCalendar calendar;
    std::memset(&calendar, 0, sizeof calendar);
    calendar.channels = channels;
    calendar.stream = stream;
    calendar.year = 2026;
    calendar.month = 3;
    for (uint32_t i = 0; i < RZCGI_RECORD_DAYS; ++i) calendar.days[i] = 1000 + i;
    return calendar;
}

// The comma goes in front of every number but the first, so DayList(1, 3) gives "1,2,3".
std::string DayList(int from, int to) {
    std::string list;
    for (int d = from; d <= to; ++d) list += (list.empty() ? "" : ",") + std::to_string(d);
    return list;
}

TEST_F(RecordingStatus, CalendarSendsChannelsStreamAndMonth) {
    // Bit n of the mask stands for channel n + 1: 0x5 has bits 0 and 2 set and gives "1,3", and
    // the top bit, 63, gives 64. An empty mask and the stream numbers 0 and 3 are not refused;
    // they send an empty element.
    struct Case {
        uint64_t channels;
        uint32_t stream;
        std::string channelText, streamText;
    } cases[] = {
        {0, 1, "", "main"},
        {0x5, 2, "1,3", "sub"},
        {0x8000000000000001ull, 0xffffffffu, "1,64", "all"},
        {0x2, 0, "2", ""},
        {0x2, 3, "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channelText + "/" + c.streamText);
        device.ClearLog();
        device.Queue("get.record.search", XmlReply(0, "<daymask>4</daymask>"));
        RecordCalendar calendar = Calendar(c.channels, c.stream);
        ASSERT_EQ(RZCGIConfigGetRecordSearch(handle, &calendar), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), CalendarRequest(c.channelText, c.streamText, 2026, 3));
        // The number from the list is stored as a value in the first free slot and is not used as
        // an index: day 4 lands in days[0]. The other calendar call does the opposite and sets a
        // flag at the day's index.
        EXPECT_EQ(calendar.days[0], 4u);
        EXPECT_EQ(calendar.days[1], 1001u);
    }
}

TEST_F(RecordingStatus, CalendarFillsDaysFromTheFirstSlot) {
    RecordCalendar calendar;
    // Three days: slots 3 onward keep the caller's values.
    device.Queue("get.record.search", XmlReply(0, "<daymask>3,17,28</daymask>"));
    // The record is rebuilt before each part because the read changes it in place.
    calendar = Calendar(1, 1);
    ASSERT_EQ(RZCGIConfigGetRecordSearch(handle, &calendar), 0);
    EXPECT_EQ(calendar.days[0], 3u);
    EXPECT_EQ(calendar.days[1], 17u);
    EXPECT_EQ(calendar.days[2], 28u);
    // Slots behind the list still hold 1003 onward, so a slot's content alone does not show
    // whether the reply filled it. Clear the days before the call if that matters.
    for (uint32_t i = 3; i < RZCGI_RECORD_DAYS; ++i) EXPECT_EQ(calendar.days[i], 1000 + i) << i;

    // Forty numbers: all 32 slots, the rest dropped.
    device.Queue("get.record.search", XmlReply(0, "<daymask>" + DayList(101, 140) + "</daymask>"));
    calendar = Calendar(1, 1);
    ASSERT_EQ(RZCGIConfigGetRecordSearch(handle, &calendar), 0);
    // The values 101 to 132 are no days of a month but are stored all the same: this form does not
    // check the range, and only the number of slots limits it.
    for (uint32_t i = 0; i < RZCGI_RECORD_DAYS; ++i) EXPECT_EQ(calendar.days[i], 101 + i) << i;

    // No list, an empty one or one without numbers: days untouched.
    for (const std::string& reply : {XmlReply(0, ""), XmlReply(0, "<daymask></daymask>"),
                                     XmlReply(0, "<daymask>,,</daymask>")}) {
        SCOPED_TRACE(reply);
        device.Queue("get.record.search", reply);
        calendar = Calendar(1, 1);
        // A reply without any day counts as a success, so a result of 0 does not mean that
        // something was written.
        ASSERT_EQ(RZCGIConfigGetRecordSearch(handle, &calendar), 0);
        for (uint32_t i = 0; i < RZCGI_RECORD_DAYS; ++i) EXPECT_EQ(calendar.days[i], 1000 + i) << i;
    }
}

TEST_F(RecordingStatus, CalendarFailuresLeaveDaysUntouched) {
    // The second reply has a day list but no "error", and the third breaks off inside its element;
    // both give -1. The 401 is handed on as it is.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(14, "<daymask>1,2</daymask>")}, 14},
        {{200, {}, "<envelope><body><content><daymask>1,2</daymask></content></body></envelope>"}, -1},
        {{200, {}, "<daymask>1,2"}, -1},
        {{401, {}, ""}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.record.search", c.reply);
        RecordCalendar calendar = Calendar(1, 1);
        EXPECT_EQ(RZCGIConfigGetRecordSearch(handle, &calendar), c.rc);
        for (uint32_t i = 0; i < RZCGI_RECORD_DAYS; ++i) EXPECT_EQ(calendar.days[i], 1000 + i) << i;
        // The same reply is queued once more for the second form of the call, which must fail with
        // the same code.
        device.Queue("get.record.search", c.reply);
        AvDaysQuery query{2026, 3, "main", "1"};
        AvDaysMask days;
        // The filler 7 is neither of the two values a flag can take, so a cleared flag would be
        // noticed as well as one that was set.
        std::memset(&days, 7, sizeof days);
        EXPECT_EQ(RZCGIGetAVDaysInMonth(handle, &query, &days), c.rc);
        for (uint8_t flag : days.day) EXPECT_EQ(flag, 7);
    }
}

TEST_F(RecordingStatus, DaysInMonthSendsTheTextsEscaped) {
    device.Queue("get.record.search", XmlReply(0, "<daymask>1</daymask>"));
    // This form passes the caller's texts on where the other one builds them from a mask and a
    // number. The stream need not be a known name, but its markup characters are escaped.
    AvDaysQuery query{2025, 12, "main<&>", "1,2,5"};
    AvDaysMask days;
    ASSERT_EQ(RZCGIGetAVDaysInMonth(handle, &query, &days), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), CalendarRequest("1,2,5", "main&lt;&amp;&gt;", 2025, 12));
}

TEST_F(RecordingStatus, DaysInMonthFlagsTheListedDays) {
    // Numbers outside 1 to 31 are dropped, so 0, 32 and 100 set nothing, and a number too long for
    // 64 bits must not wrap round to a valid day. Blanks, semicolons and letters separate numbers
    // as commas do: "x7y" gives 7, and "015" gives 15 in decimal. An empty list is a success with
    // no day set.
    struct Case {
        std::string daymask;
        std::string flagged;  // the days set, as "d,d,..."
    } cases[] = {
        {"<daymask>0,32,15</daymask>", "15"},
        {"<daymask>1, 31;2 x7y 015</daymask>", "1,2,7,15,31"},
        {"<daymask>99999999999999999999,100,31</daymask>", "31"},
        {"<daymask></daymask>", ""},
        {"<daymask/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daymask);
        device.Queue("get.record.search", XmlReply(0, c.daymask));
        AvDaysQuery query{2026, 1, "all", ""};
        AvDaysMask days;
        // A successful call has to write every flag: any 7 left over would fail the check against
        // 1 below.
        std::memset(&days, 7, sizeof days);
        ASSERT_EQ(RZCGIGetAVDaysInMonth(handle, &query, &days), 0);
        std::string flagged;
        // The index is the day itself, so day[1] is the first of the month and day[0] stays 0.
        // Going through the flags in order sorts the result, which is why the expected text is
        // ascending even if the reply was not.
        for (int d = 0; d < RZCGI_RECORD_DAYS; ++d) {
            ASSERT_LE(days.day[d], 1) << d;
            if (days.day[d]) flagged += (flagged.empty() ? "" : ",") + std::to_string(d);
        }
        EXPECT_EQ(flagged, c.flagged);
    }
}

TEST_F(RecordingStatus, DaysInMonthWithoutDayListFails) {
    // Without a "daymask" element this call fails and leaves the flags alone, while
    // RZCGIConfigGetRecordSearch reports 0 for the same situation.
    device.Queue("get.record.search", XmlReply(0, "<days>1</days>"));
    AvDaysQuery query{2026, 1, "all", "1"};
    AvDaysMask days;
    std::memset(&days, 7, sizeof days);
    EXPECT_EQ(RZCGIGetAVDaysInMonth(handle, &query, &days), -1);
    for (uint8_t flag : days.day) EXPECT_EQ(flag, 7);
}

TEST_F(RecordingStatus, StatusReadsEveryChild) {
    // The three children differ on purpose: a full record, one under another element name with no
    // record at all, and one that has only some values and its id after them. The reader must not
    // rely on the name "channel" or on the order inside it.
    device.Queue("get.record.status",
                 XmlReply(0, "<channel><id>1</id><record><status>1</status><streamtype>0</streamtype>"
                             "<framerate>25</framerate><bitrate>4096</bitrate><resomod>7</resomod>"
                             "<redundancy>0</redundancy></record></channel>"
                             "<ipc><id>2</id></ipc>"
                             "<channel><record><bitrate>-3</bitrate><redundancy>1</redundancy></record>"
                             "<id>3</id></channel>"));
    // The count of 99 is left over from before and has to be replaced, not added to.
    RecordStatusList list{99, nullptr};
    ASSERT_EQ(RZCGIGetRecordStatus(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.record.status", "<content></content>"));
    ASSERT_EQ(list.count, 3u);
    ASSERT_NE(list.entries, nullptr);
    const RecordStatusInfo& a = list.entries[0];
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(a.streamtype, 0);
    EXPECT_EQ(a.framerate, 25);
    EXPECT_EQ(a.bitrate, 4096);
    EXPECT_EQ(a.resomod, 7);
    EXPECT_EQ(a.redundancy, 0);
    const RecordStatusInfo& b = list.entries[1];
    EXPECT_EQ(b.id, 2);
    // Values the reply does not give read as 0, so a missing record looks the same as one that
    // reports 0 throughout.
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.bitrate, 0);
    EXPECT_EQ(b.redundancy, 0);
    const RecordStatusInfo& c = list.entries[2];
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.status, 0);
    // Numbers are kept signed, so a bitrate of -3 is handed on unchanged.
    EXPECT_EQ(c.bitrate, -3);
    EXPECT_EQ(c.redundancy, 1);
}

// Each read makes an array of its own; earlier ones stay readable and unchanged.
TEST_F(RecordingStatus, StatusArraysOutliveLaterReads) {
    // Several replies under one command are given out in the order they were queued, which ties
    // each list below to its reply.
    device.Queue("get.record.status", XmlReply(0, "<channel><id>5</id></channel><channel><id>6</id></channel>"));
    device.Queue("get.record.status", XmlReply(0, "<channel><id>7</id></channel>"));
    device.Queue("get.record.status", XmlReply(0, ""));
    RecordStatusList first{}, second{}, third{};
    ASSERT_EQ(RZCGIGetRecordStatus(handle, &first), 0);
    ASSERT_EQ(RZCGIGetRecordStatus(handle, &second), 0);
    ASSERT_EQ(RZCGIGetRecordStatus(handle, &third), 0);
    ASSERT_EQ(first.count, 2u);
    ASSERT_EQ(second.count, 1u);
    EXPECT_NE(first.entries, second.entries);
    // The first array is looked at only after two more reads, so a buffer shared between calls
    // would show the id 7 here.
    EXPECT_EQ(first.entries[0].id, 5);
    EXPECT_EQ(first.entries[1].id, 6);
    EXPECT_EQ(second.entries[0].id, 7);
    // No child: no array.
    EXPECT_EQ(third.count, 0u);
    EXPECT_EQ(third.entries, nullptr);
}

// A refusal gives the device's "error", with the entries its reply held; a
// reply without "error" still reads as 0.
TEST_F(RecordingStatus, StatusReportsTheDevicesError) {
    // The result and the entries are independent: a refusal with 8 still fills one entry, so a
    // caller must not take a nonzero result as an empty list. An "error" that is present but no
    // number, even an empty one, gives -1, whereas a missing one gives 0.
    struct Case {
        Reply reply;
        int rc;
        uint32_t count;  // entries filled
    } cases[] = {
        {{200, {}, XmlReply(8, "<channel><id>1</id></channel>")}, 8, 1},
        {{200, {}, XmlReply(-3, "")}, -3, 0},
        {{200, {}, XmlReply(0, "<channel><id>1</id></channel>")}, 0, 1},
        {{200, {}, "<envelope><body><content><channel><id>1</id></channel></content></body></envelope>"}, 0, 1},
        {{200, {}, "<envelope><error>x</error><body><content><channel><id>1</id></channel></content></body>"
                   "</envelope>"},
         -1, 1},
        {{200, {}, "<envelope><error></error><body><content></content></body></envelope>"}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.record.status", c.reply);
        RecordStatusInfo stale{};
        // The list arrives pointing at a local object. The call must replace that pointer without
        // releasing it or writing through it.
        RecordStatusList list{5, &stale};
        EXPECT_EQ(RZCGIGetRecordStatus(handle, &list), c.rc);
        ASSERT_EQ(list.count, c.count);
        // A count of 0 goes together with a null pointer, so the entries may be read only after
        // the count has been checked.
        if (c.count == 0) {
            EXPECT_EQ(list.entries, nullptr);
        } else {
            ASSERT_NE(list.entries, nullptr);
            EXPECT_NE(list.entries, &stale);
            EXPECT_EQ(list.entries[0].id, 1);
        }
    }
}

TEST_F(RecordingStatus, StatusFailuresLeaveTheListEmpty) {
    // A reply needs its content element even when it reports error 0. With status 500 the body is
    // not used, although this one would be a valid list.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "<content><channel>"}, -1},
        {{500, {}, XmlReply(0, "<channel><id>1</id></channel>")}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.record.status", c.reply);
        RecordStatusInfo stale{};
        RecordStatusList list{5, &stale};
        EXPECT_EQ(RZCGIGetRecordStatus(handle, &list), c.rc);
        // Unlike the calendar calls, which leave their record alone, a failed status read resets
        // both fields, so no stale pointer stays behind.
        EXPECT_EQ(list.count, 0u);
        EXPECT_EQ(list.entries, nullptr);
    }
}

// A list longer than the maximum fills the first RZCGI_RECORD_STATUS_MAX entries.
TEST_F(RecordingStatus, StatusStopsAtTheMaximum) {
    std::string children;
    // The list is two longer than the maximum, and the ids count from 1, so slot n holds id n + 1.
    // The element name "c" again shows that any child is taken.
    for (int i = 1; i <= RZCGI_RECORD_STATUS_MAX + 2; ++i) children += "<c><id>" + std::to_string(i) + "</id></c>";
    device.Queue("get.record.status", XmlReply(0, children));
    RecordStatusList list{};
    ASSERT_EQ(RZCGIGetRecordStatus(handle, &list), 0);
    ASSERT_EQ(list.count, static_cast<uint32_t>(RZCGI_RECORD_STATUS_MAX));
    EXPECT_EQ(list.entries[0].id, 1);
    // The last slot holding the id RZCGI_RECORD_STATUS_MAX proves that the surplus is cut from the
    // end; the call still returns 0.
    EXPECT_EQ(list.entries[RZCGI_RECORD_STATUS_MAX - 1].id, RZCGI_RECORD_STATUS_MAX);
}

TEST_F(RecordingStatus, InvalidArgumentsAndNullHandle) {
    AvDaysQuery query{2026, 1, "all", "1"};
    AvDaysMask days;
    RecordCalendar calendar = Calendar(1, 1);
    RecordStatusList list{};
    EXPECT_EQ(RZCGIConfigGetRecordSearch(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetAVDaysInMonth(handle, nullptr, &days), -4);
    EXPECT_EQ(RZCGIGetAVDaysInMonth(handle, &query, nullptr), -4);
    // A missing list gives -1 here and not the -4 of the two calendar calls, so a caller cannot
    // tell it by its code from a reply that could not be read.
    EXPECT_EQ(RZCGIGetRecordStatus(handle, nullptr), -1);
    // The records passed are valid, so each -5 is due to the null handle.
    EXPECT_EQ(RZCGIConfigGetRecordSearch(nullptr, &calendar), -5);
    EXPECT_EQ(RZCGIGetAVDaysInMonth(nullptr, &query, &days), -5);
    EXPECT_EQ(RZCGIGetRecordStatus(nullptr, &list), -5);
    // One check at the end covers all the calls above, since none of them may reach the device.
    EXPECT_NO_REQUEST(device);
}

}  // namespace
