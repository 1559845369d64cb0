// The week schedule: reading it from a device, the periods-per-day count,
// writing it back, and the check the setters run first.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"

using fake::FakeDevice;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

// Position is the day index used for WeeklySchedule::days throughout: Sunday is 0 and Saturday 6.
// Reordering the names would make the replies built here disagree with the records they are
// compared against.
const char* const kDays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
// Serves both as the command handed to the session and as the key under which the fake device
// queues its reply, so the two have to match.
const char kGet[] = "get.smart.pedsdetection.schedule";
const char kSet[] = "set.smart.pedsdetection.schedule";

// Does no range check, which lets the tests build markers such as 77:77:77 and extremes such as
// INT_MIN. Fields other than these three stay zero from the braces.
CGITime Hms(int h, int m, int s) {
    CGITime t{};
    t.hour = h;
    t.minute = m;
    t.second = s;
    return t;
}

// Takes the flag first, while the aggregate holds it last. The flag is the full 32-bit number, not
// a bool, so values such as 7 or 0x80000000 reach the code under test as they are.
ScheduleSlot Slot(uint32_t enabled, CGITime start, CGITime end) { return ScheduleSlot{start, end, enabled}; }

// Period p of day d, as the device would send it: enabled on odd periods,
// starting at d:p*10:p and ending at d+1:p*10:p.
ScheduleSlot DeviceSlot(int d, int p) { return Slot(p % 2, Hms(d, p * 10, p), Hms(d + 1, p * 10, p)); }

// The index counts from 0 but the element name counts from 1, so index 0 gives "time1". Times are
// padded to two digits, the same form SetWeeklySchedule sends, and the round trip test depends on
// that match.
std::string PeriodXml(int index, const ScheduleSlot& s) {
    // A disabled period with two-digit times takes 81 characters, so 200 leaves ample room for the
    // values used here.
    char text[200];
    std::snprintf(text, sizeof text,
                  "<time%d><enabled>%s</enabled><start>%02d:%02d:%02d</start><end>%02d:%02d:%02d</end></time%d>",
                  index + 1, s.enabled ? "true" : "false", s.start.hour, s.start.minute, s.start.second, s.end.hour,
                  s.end.minute, s.end.second, index + 1);
    return text;
}

// A "schedule" element with periods[d] periods on day d (-1: the day is left out).
std::string ScheduleXml(const std::vector<int>& periods) {
    // Expects seven entries, one for each day, as the loop indexes them without a check.
    std::string xml = "<schedule>";
    for (int d = 0; d < 7; ++d) {
        // -1 and 0 differ: -1 leaves out the day's element, while 0 would give an empty one. The
        // reader treats a missing day and a missing period differently.
        if (periods[d] < 0) continue;
        xml += std::string("<") + kDays[d] + ">";
        for (int p = 0; p < periods[d]; ++p) xml += PeriodXml(p, DeviceSlot(d, p));
        xml += std::string("</") + kDays[d] + ">";
    }
    return xml + "</schedule>";
}

// Every field of a schedule set to a value no reply holds.
WeeklySchedule Stale() {
    WeeklySchedule week;
    // Start and end get different numbers, so a reader that swapped them or wrote one into the
    // other would show up too.
    for (auto& day : week.days)
        for (auto& slot : day) slot = Slot(7, Hms(77, 77, 77), Hms(88, 88, 88));
    return week;
}

// Looks at the three fields Hms sets and no others.
bool SameTime(const CGITime& a, const CGITime& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}
// The flag is compared as a number, not as true or false. A stale 7 therefore does not pass for a
// 1 taken from a reply.
bool SameSlot(const ScheduleSlot& a, const ScheduleSlot& b) {
    return a.enabled == b.enabled && SameTime(a.start, b.start) && SameTime(a.end, b.end);
}

// Counts opening tags when given "<time", since a closing tag has a slash after the bracket. The
// search resumes one character after each match, so overlapping matches would count as well.
size_t Occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
    return n;
}

using WeekSchedule = fake::DeviceSession;

// ---- Reading ---------------------------------------------------------------------

TEST_F(WeekSchedule, ReadsAllFortyTwoPeriods) {
    device.Queue(kGet, XmlReply(0, ScheduleXml({6, 6, 6, 6, 6, 6, 6})));
    // Starting from stale values proves that each of the periods was written: a skipped one would
    // still read 77 and 88.
    WeeklySchedule week = Stale();
    uint32_t count = 0;
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 2, &week, &count), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Channels count from 0 in the call and from 1 in the request, so channel 2 goes out as 3.
    // This content is what the reader builds when the caller gives none.
    EXPECT_EQ(device.Last().body, XmlRequest(kGet, "<content><channel>3</channel></content>"));
    EXPECT_EQ(count, 6u);
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 6; ++p) EXPECT_TRUE(SameSlot(week.days[d][p], DeviceSlot(d, p))) << d << ' ' << p;
}

// One reply shape and the count it must give.
struct CountCase {
    // Becomes the suffix of the generated test name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<int> periods;  // per day; -1 leaves the day out
    uint32_t expected;
};

// The fixture already brings the test base class, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class ScheduleCount : public WeekSchedule, public ::testing::WithParamInterface<CountCase> {};

// The count is not the number of periods found. It depends on the last day in the reply: 6 if that
// day has a "time6", otherwise 5. That agrees with ParseScheduleSlot, which reports period + 1 for
// a period it finds and the bare period for one it misses, so index 5 yields 6 or 5.
TEST_P(ScheduleCount, LastDayPresentDecides) {
    const CountCase& c = GetParam();
    device.Queue(kGet, XmlReply(0, ScheduleXml(c.periods)));
    WeeklySchedule week = Stale();
    uint32_t count = 3;  // kept when no day is present
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 0, &week, &count), 0);
    EXPECT_EQ(count, c.expected);
    // Periods the reply has are filled; the others keep what the record held.
    const WeeklySchedule stale = Stale();
    for (int d = 0; d < 7; ++d) {
        for (int p = 0; p < 6; ++p) {
            // A left-out day holds -1, which no period index is below, so its six slots are
            // expected stale without a special case.
            const bool sent = p < c.periods[d];
            EXPECT_TRUE(SameSlot(week.days[d][p], sent ? DeviceSlot(d, p) : stale.days[d][p])) << d << ' ' << p;
        }
    }
}

// Saturday with four periods gives 5, not 4. With Saturday absent, Friday decides: three periods
// there give 5 although the earlier days have six. With no day at all, the caller's 3 survives.
INSTANTIATE_TEST_SUITE_P(
    Replies, ScheduleCount,
    ::testing::Values(CountCase{"SixEverywhere", {6, 6, 6, 6, 6, 6, 6}, 6},
                      CountCase{"FiveEverywhere", {5, 5, 5, 5, 5, 5, 5}, 5},
                      CountCase{"SaturdayWithFour", {6, 6, 6, 6, 6, 6, 4}, 5},
                      CountCase{"SaturdayMissingFridaySix", {2, 2, 2, 2, 2, 6, -1}, 6},
                      CountCase{"SaturdayMissingFridayThree", {6, 6, 6, 6, 6, 3, -1}, 5},
                      CountCase{"NoDay", {-1, -1, -1, -1, -1, -1, -1}, 3}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(WeekSchedule, TimesWithOrWithoutLeadingZeros) {
    // Each period tries a different gap in the input: time1 has single digits, time2 an upper-case
    // flag and incomplete times, time3 neither flag nor end. Fields are taken one by one, so a bad
    // or absent one does not stop the others.
    device.Queue(kGet, XmlReply(0, "<schedule><sunday>"
                                   "<time1><enabled>true</enabled><start>7:5:0</start><end>23:59:59</end></time1>"
                                   "<time2><enabled>TRUE</enabled><start>07:05</start><end>x</end></time2>"
                                   "<time3><start>1:2:3</start></time3>"
                                   "</sunday></schedule>"));
    WeeklySchedule week = Stale();
    uint32_t count = 0;
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 0, &week, &count), 0);
    EXPECT_TRUE(SameSlot(week.days[0][0], Slot(1, Hms(7, 5, 0), Hms(23, 59, 59))));
    // Two numbers only, or none: the times stay; only exact "true" enables.
    EXPECT_TRUE(SameSlot(week.days[0][1], Slot(0, Hms(77, 77, 77), Hms(88, 88, 88))));
    // No "enabled": the flag stays.
    EXPECT_TRUE(SameSlot(week.days[0][2], Slot(7, Hms(1, 2, 3), Hms(88, 88, 88))));
    EXPECT_EQ(count, 5u);  // Sunday, the only day present, has no "time6"
}

TEST_F(WeekSchedule, GivenContentGoesUnchanged) {
    device.Queue(kGet, XmlReply(0, ScheduleXml({1, 1, 1, 1, 1, 1, 1})));
    WeeklySchedule week{};
    uint32_t count = 0;
    // The percent signs would be consumed or read stray arguments if the content were ever used as
    // a format string. Content given by the caller also replaces the default one, so no channel is
    // added.
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 0, &week, &count, "<content><id>%s%d</id></content>"), 0);
    EXPECT_EQ(device.Last().body, XmlRequest(kGet, "<content><id>%s%d</id></content>"));
}

// Bad arguments give -4 before anything is sent. After that the result is the HTTP status if the
// request failed, then the device's own error number, and -1 when the reply cannot be read or
// lacks the error or the schedule.
TEST_F(WeekSchedule, ReadFailures) {
    WeeklySchedule week{};
    uint32_t count = 0;
    EXPECT_EQ(Session().GetWeeklySchedule(nullptr, 0, &week, &count), -4);
    EXPECT_EQ(Session().GetWeeklySchedule(kGet, -1, &week, &count), -4);
    EXPECT_EQ(Session().GetWeeklySchedule(kGet, 0, nullptr, &count), -4);
    EXPECT_EQ(Session().GetWeeklySchedule(kGet, 0, &week, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // Two cases carry a complete schedule and must still fail: device error 12 is returned as 12,
    // and HTTP 500 wins over a body whose error is 0.
    const struct {
        fake::Reply reply;
        int expected;
    } cases[] = {
        {{200, {}, XmlReply(0, "<other/>")}, -1},            // no "schedule"
        {{200, {}, XmlReply(12, ScheduleXml({6, 6, 6, 6, 6, 6, 6}))}, 12},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "<envelope><body><schedule/></body></envelope>"}, -1},  // no "error"
        {{200, {}, "not xml"}, -1},
        {{500, {}, XmlReply(0, ScheduleXml({6, 6, 6, 6, 6, 6, 6}))}, 500},
    };
    for (const auto& c : cases) {
        device.Queue(kGet, c.reply);
        week = WeeklySchedule{};
        // A value that no outcome here would produce, to show that a failed read leaves the
        // caller's count alone.
        count = 4;
        EXPECT_EQ(Session().GetWeeklySchedule(kGet, 0, &week, &count), c.expected) << c.reply.body;
        EXPECT_EQ(count, 4u);
    }
}

TEST(ParseScheduleSlot, ArgumentsMissingDayAndMissingPeriod) {
    // Holds one period only, Monday's time2, which is day 1, period 1 in the zero-based arguments
    // below.
    const std::string xml =
        "<schedule><monday><time2><enabled>true</enabled><start>1:2:3</start><end>4:5:6</end></time2></monday>"
        "</schedule>";
    XmlTree tree(CRZXmlNode::ParseXml(xml.c_str(), xml.size()));
    ASSERT_TRUE(tree);
    CRZXmlNode* schedule = tree->FindNode("schedule");
    ASSERT_TRUE(schedule);
    const ScheduleSlot stale = Slot(7, Hms(77, 77, 77), Hms(88, 88, 88));
    // A missing day is a failure (-1) and leaves the count alone, whereas a missing period is a
    // success that sets the count to its index. Asking for Monday's period 3 gives 0 with count 3,
    // and the slot keeps its old content.
    const struct {
        const char* name;
        int32_t day, period;
        bool nullSlot, nullSchedule, nullCount;
        int expected;
        uint32_t count;    // afterwards (9: untouched)
        bool filled;       // the slot took Monday's time2
    } cases[] = {
        {"day -1", -1, 1, false, false, false, -4, 9, false},
        {"day 7", 7, 1, false, false, false, -4, 9, false},
        {"period -1", 1, -1, false, false, false, -4, 9, false},
        {"period 6", 1, 6, false, false, false, -4, 9, false},
        {"null slot", 1, 1, true, false, false, -4, 9, false},
        {"null schedule", 1, 1, false, true, false, -4, 9, false},
        {"null count", 1, 1, false, false, true, -4, 9, false},
        {"day missing: nothing written", 0, 1, false, false, false, -1, 9, false},
        {"period missing: count is the period", 1, 3, false, false, false, 0, 3, false},
        {"period present: count is period + 1", 1, 1, false, false, false, 0, 2, true},
    };
    for (const auto& c : cases) {
        ScheduleSlot slot = stale;
        uint32_t count = 9;
        // Each flag swaps one pointer for null while the other arguments stay valid, so -4 can
        // come from that pointer alone.
        EXPECT_EQ(IRZCGIConfig::ParseScheduleSlot(c.day, c.period, c.nullSlot ? nullptr : &slot,
                                                  c.nullSchedule ? nullptr : schedule, c.nullCount ? nullptr : &count),
                  c.expected)
            << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_TRUE(SameSlot(slot, c.filled ? Slot(1, Hms(1, 2, 3), Hms(4, 5, 6)) : stale)) << c.name;
    }
}

TEST_F(WeekSchedule, HostileReplyStaysInsideTheRecord) {
    // Periods beyond the six, numbers beyond 32 bits, empty and huge values,
    // a day twice: only the 42 periods of the record are written.
    const std::string huge(100000, '9');
    // The names time0, time7 and time99 fall outside time1 to time6 and must be ignored rather
    // than mapped to indexes -1, 6 and 98. The second Sunday offers another start for time1, which
    // must not replace the first.
    std::string xml = "<schedule><sunday>"
                      "<time0><enabled>true</enabled><start>1:1:1</start><end>2:2:2</end></time0>"
                      "<time1><enabled>true</enabled><start>99999999999:-99999999999:2147483648</start>"
                      "<end>" + huge + ":" + huge + ":" + huge + "</end></time1>"
                      "<time2><enabled/><start/><end></end></time2>"
                      "<time3><enabled>" + huge + "</enabled><start>" + huge + "</start></time3>"
                      "<time7><enabled>true</enabled><start>3:3:3</start><end>4:4:4</end></time7>"
                      "<time99/></sunday><sunday><time1><start>5:5:5</start></time1></sunday>"
                      "<saturday><time6><start>6:6:6</start></time6></saturday></schedule>";
    device.Queue(kGet, XmlReply(0, xml));
    auto week = std::make_unique<WeeklySchedule>(Stale());  // exactly one record: a write past it is caught
    uint32_t count = 0;
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 0, week.get(), &count), 0);
    EXPECT_EQ(count, 6u);  // Saturday has a "time6"
    // Numbers too large for 32 bits are clamped, not wrapped: 99999999999 and 2147483648 become
    // INT32_MAX, and -99999999999 becomes INT32_MIN. The 100000-digit values clamp in the same
    // way. The first Sunday's start is still in place.
    EXPECT_TRUE(SameSlot(week->days[0][0], Slot(1, Hms(INT32_MAX, INT32_MIN, INT32_MAX),
                                                Hms(INT32_MAX, INT32_MAX, INT32_MAX))));
    EXPECT_TRUE(SameSlot(week->days[0][1], Slot(0, Hms(77, 77, 77), Hms(88, 88, 88))));  // empty: flag off, times kept
    // Not "true", and a start of one number only: flag off, times kept.
    EXPECT_TRUE(SameSlot(week->days[0][2], Slot(0, Hms(77, 77, 77), Hms(88, 88, 88))));
    EXPECT_TRUE(SameSlot(week->days[0][3], Slot(7, Hms(77, 77, 77), Hms(88, 88, 88))));  // no "time4"
    // This period has a start but neither flag nor end, so one field changes and the other two
    // stay stale.
    EXPECT_TRUE(SameSlot(week->days[6][5], Slot(7, Hms(6, 6, 6), Hms(88, 88, 88))));
    const WeeklySchedule stale = Stale();
    for (int d = 1; d < 6; ++d)  // Monday to Friday are not in the reply
        for (int p = 0; p < 6; ++p) EXPECT_TRUE(SameSlot(week->days[d][p], stale.days[d][p])) << d << ' ' << p;
}

// ---- Writing ---------------------------------------------------------------------

TEST_F(WeekSchedule, WriteSendsExactBody) {
    // The days not set below stay zero and must still be sent, as disabled periods from 00:00:00
    // to 00:00:00. The device gets all seven days on each write.
    WeeklySchedule week{};
    week.days[0][0] = Slot(1, Hms(8, 0, 0), Hms(12, 30, 5));
    week.days[3][0] = Slot(0, Hms(1, 2, 3), Hms(4, 5, 6));
    week.days[6][0] = Slot(1, Hms(0, 0, 0), Hms(23, 59, 59));
    week.days[6][1] = Slot(1, Hms(1, 1, 1), Hms(2, 2, 2));  // beyond the count: not sent
    device.Queue(kSet, XmlReply(0, ""));
    // The prefix and suffix go around the schedule exactly as given. The caller has to make them
    // balance: here one opens the content element and the other closes it.
    ASSERT_EQ(Session().SetWeeklySchedule(kSet, &week, 1, "<content><channel>2</channel>", "</content>"), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(device.Last().body,
              XmlRequest(kSet,
                         "<content><channel>2</channel><schedule>"
                         "<sunday><time1><enabled>true</enabled><start>08:00:00</start><end>12:30:05</end></time1></sunday>"
                         "<monday><time1><enabled>false</enabled><start>00:00:00</start><end>00:00:00</end></time1></monday>"
                         "<tuesday><time1><enabled>false</enabled><start>00:00:00</start><end>00:00:00</end></time1></tuesday>"
                         "<wednesday><time1><enabled>false</enabled><start>01:02:03</start><end>04:05:06</end></time1></wednesday>"
                         "<thursday><time1><enabled>false</enabled><start>00:00:00</start><end>00:00:00</end></time1></thursday>"
                         "<friday><time1><enabled>false</enabled><start>00:00:00</start><end>00:00:00</end></time1></friday>"
                         "<saturday><time1><enabled>true</enabled><start>00:00:00</start><end>23:59:59</end></time1></saturday>"
                         "</schedule></content>"));
}

// The values 2 and 0x80000000 catch a writer that compares the flag with 1, tests the lowest bit,
// or treats it as a signed number above zero.
TEST(BuildScheduleDay, AnyNonZeroFlagIsSentEnabled) {
    ScheduleSlot slots[6] = {};
    slots[0] = Slot(2, Hms(1, 0, 0), Hms(2, 0, 0));
    slots[1] = Slot(0x80000000u, Hms(3, 0, 0), Hms(4, 0, 0));
    slots[2] = Slot(0, Hms(5, 0, 0), Hms(6, 0, 0));
    CRZString out;
    // Day 5 is Friday and the count of 3 limits output to time1 to time3, although the array has
    // six slots.
    ASSERT_EQ(IRZCGIConfig::BuildScheduleDay(5, slots, 3, &out), 0);
    EXPECT_EQ(out.str(),
              "<friday><time1><enabled>true</enabled><start>01:00:00</start><end>02:00:00</end></time1>"
              "<time2><enabled>true</enabled><start>03:00:00</start><end>04:00:00</end></time2>"
              "<time3><enabled>false</enabled><start>05:00:00</start><end>06:00:00</end></time3></friday>");
}

// A count of 0 means all six periods here, and anything above six is cut to six. The values from
// 0x80000000 up would turn negative if handled as signed and could slip under an upper limit.
TEST_F(WeekSchedule, PeriodsSentPerCount) {
    const struct {
        uint32_t count;
        size_t periods;
    } cases[] = {{0, 6}, {1, 1}, {3, 3}, {6, 6}, {7, 6}, {0xFFFFFFFFu, 6}, {0x80000000u, 6}};
    WeeklySchedule week = Stale();
    for (const auto& c : cases) {
        // Clears the previous request, so Last() below belongs to this case.
        device.ClearLog();
        device.Queue(kSet, XmlReply(0, ""));
        ASSERT_EQ(Session().SetWeeklySchedule(kSet, &week, c.count, nullptr, nullptr), 0) << c.count;
        const std::string content = fake::XmlContent(device.Last().body);
        // With a count of 3 this expects 7 * 3 = 21 opening tags.
        EXPECT_EQ(Occurrences(content, "<time"), 7 * c.periods) << c.count;
        // The highest period must appear once for each day, which rules out a right total that is
        // spread unevenly over the week.
        EXPECT_EQ(Occurrences(content, "<time" + std::to_string(c.periods) + ">"), 7u) << c.count;
        EXPECT_EQ(content.find("<time7>"), std::string::npos) << c.count;
        EXPECT_EQ(content.rfind("<schedule>", 0), 0u) << "nothing before the schedule without a prefix";
    }
}

// The write reports failures by the same scheme as the read: -4 for a null argument with nothing
// sent, the device's error number, -1 for a reply without one, and the HTTP status when the
// request itself fails.
TEST_F(WeekSchedule, WriteResults) {
    WeeklySchedule week{};
    EXPECT_EQ(Session().SetWeeklySchedule(nullptr, &week, 6, "", ""), -4);
    EXPECT_EQ(Session().SetWeeklySchedule(kSet, nullptr, 6, "", ""), -4);
    EXPECT_NO_REQUEST(device);
    device.Queue(kSet, XmlReply(9, ""));
    EXPECT_EQ(Session().SetWeeklySchedule(kSet, &week, 6, "", ""), 9);
    device.Queue(kSet, "<envelope/>");
    EXPECT_EQ(Session().SetWeeklySchedule(kSet, &week, 6, "", ""), -1);
    device.Queue(kSet, fake::Reply{404, {}, ""});
    EXPECT_EQ(Session().SetWeeklySchedule(kSet, &week, 6, "", ""), 404);
}

TEST_F(WeekSchedule, ReadScheduleIsWrittenBackUnchanged) {
    // As devices report it: used periods first, the rest disabled at 00:00:00.
    std::string schedule = "<schedule>";
    for (int d = 0; d < 7; ++d) {
        schedule += std::string("<") + kDays[d] + ">";
        for (int p = 0; p < 6; ++p) {
            // Period 0 runs from 00:00:00 to 11:59:59 and period 1 from 12:00:00 to 23:59:59. The
            // other four are all zero, the form the check accepts as unused.
            ScheduleSlot slot = p < 2 ? Slot(1, Hms(p * 12, 0, 0), Hms(p * 12 + 11, 59, 59)) : Slot(0, {}, {});
            schedule += PeriodXml(p, slot);
        }
        schedule += std::string("</") + kDays[d] + ">";
    }
    schedule += "</schedule>";
    device.Queue(kGet, XmlReply(0, schedule));
    ScheduleConfig config{};
    // The count comes back as 6 because Saturday has a "time6", even though it is disabled. The
    // write below therefore sends the unused periods too, which the exact comparison needs.
    ASSERT_EQ(Session().GetWeeklySchedule(kGet, 0, &config.week, &config.count), 0);
    // Passes only because disabled all-zero periods are exempt. Without that exemption, a schedule
    // just read could not be set again.
    ASSERT_EQ(IRZCGIConfig::CheckScheduleConfig(&config), 0);
    device.Queue(kSet, XmlReply(0, ""));
    ASSERT_EQ(Session().SetWeeklySchedule(kSet, &config.week, config.count, "<content>", "</content>"), 0);
    EXPECT_EQ(device.Last().body, XmlRequest(kSet, "<content>" + schedule + "</content>"));
}

TEST(BuildScheduleDay, DayOutOfRangeOrNull) {
    ScheduleSlot slots[6] = {};
    // Starts non-empty to show that a day out of range clears the output, so a caller cannot
    // append leftover text.
    CRZString out("stale");
    EXPECT_EQ(IRZCGIConfig::BuildScheduleDay(7, slots, 6, &out), -4);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(IRZCGIConfig::BuildScheduleDay(-1, slots, 6, &out), -4);
    EXPECT_EQ(IRZCGIConfig::BuildScheduleDay(0, nullptr, 6, &out), -4);
    EXPECT_EQ(IRZCGIConfig::BuildScheduleDay(0, slots, 6, nullptr), -4);
    // A count of 0 yields an empty day element at this level. The rule that 0 stands for six
    // periods belongs to SetWeeklySchedule.
    ASSERT_EQ(IRZCGIConfig::BuildScheduleDay(2, slots, 0, &out), 0);
    EXPECT_EQ(out.str(), "<tuesday></tuesday>");
}

// ---- The check ---------------------------------------------------------------------

TEST(CheckWeeklySchedule, EveryUsedPeriodStartsBeforeItEnds) {
    // The extreme values show that only the order is checked, not whether an hour or minute is
    // realistic. They also guard the comparison: turning INT_MAX hours into seconds would overflow
    // 32 bits and could reverse the result.
    const struct {
        const char* name;
        ScheduleSlot slot;  // placed at Wednesday, period 4; all others run 00:00:00 to 23:59:59
        int expected;
    } cases[] = {
        {"whole day", Slot(1, Hms(0, 0, 0), Hms(23, 59, 59)), 0},
        {"start equals end", Slot(1, Hms(10, 0, 0), Hms(10, 0, 0)), -4},
        {"disabled, start equals end", Slot(0, Hms(10, 0, 0), Hms(10, 0, 0)), -4},
        {"start after end", Slot(0, Hms(12, 0, 0), Hms(11, 59, 59)), -4},
        {"unused slot", Slot(0, Hms(0, 0, 0), Hms(0, 0, 0)), 0},
        {"enabled, all zero", Slot(1, Hms(0, 0, 0), Hms(0, 0, 0)), -4},
        {"one second", Slot(0, Hms(0, 0, 0), Hms(0, 0, 1)), 0},
        {"out of range numbers", Slot(1, Hms(INT_MIN, INT_MIN, INT_MIN), Hms(INT_MAX, INT_MAX, INT_MAX)), 0},
        {"out of range, reversed", Slot(1, Hms(INT_MAX, INT_MAX, INT_MAX), Hms(INT_MIN, INT_MIN, INT_MIN)), -4},
    };
    for (const auto& c : cases) {
        ScheduleConfig config{};
        config.count = 6;
        // Fills the other slots with valid periods, so the outcome depends on the one slot under
        // test. Its place in the middle of the week shows that the check goes beyond the first day
        // and period.
        for (auto& day : config.week.days)
            for (auto& slot : day) slot = Slot(1, Hms(0, 0, 0), Hms(23, 59, 59));
        config.week.days[3][4] = c.slot;
        EXPECT_EQ(IRZCGIConfig::CheckWeeklySchedule(&config.week), c.expected) << c.name;
        // The configuration check must agree with the plain schedule check for the same week, here
        // with all six periods counted.
        EXPECT_EQ(IRZCGIConfig::CheckScheduleConfig(&config), c.expected) << c.name;
    }
    WeeklySchedule unused{};  // a schedule of unused slots only
    EXPECT_EQ(IRZCGIConfig::CheckWeeklySchedule(&unused), 0);
    EXPECT_EQ(IRZCGIConfig::CheckWeeklySchedule(nullptr), -4);
    EXPECT_EQ(IRZCGIConfig::CheckScheduleConfig(nullptr), -4);
}

}  // namespace
