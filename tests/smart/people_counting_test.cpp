// People counting: the counting setting, its schedule, the linkage of each
// alarm level, the on-screen counter, the single linkage and the flow query.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using PeopleCounting = SmartSession;

// The query that a linkage read sends after its own request, once for each linkage it parses. The
// linkage tests compare the recorded bodies with it to tell these probes from the reads and writes
// around them.
const std::string kSystemInfoRequest = XmlRequest("get.system.info", "<content></content>");

// A counting setting with a value in every element, in the writer's form.
const std::string kCountingXml =
    "<linecrossingcount><enabled>true</enabled>"
    "<minoralarmrule><minoralarm>10</minoralarm><minoralarmenable>true</minoralarmenable></minoralarmrule>"
    "<majoralarmrule><majoralarm>20</majoralarm><majoralarmenable>false</majoralarmenable></majoralarmrule>"
    "<criticalalarmrule><criticalalarm>30</criticalalarm><criticalalarmenable>true</criticalalarmenable>"
    "</criticalalarmrule><uploadinterval>60</uploadinterval><countingtype>2</countingtype>"
    "<sublist><sub><subid>1</subid><head>100,200</head><tail>-300,400</tail><exist>1</exist>"
    "<direction>b2a</direction></sub></sublist></linecrossingcount>";

// Counterpart of kCountingXml: each expected value is the number or flag written in that text, so
// the two must change together. The three alarm numbers differ (10, 20, 30) and so do the four
// coordinates, which makes a swapped field show up as a mismatch.
void ExpectCounting(const LineCrossingCountConfig& c) {
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.minorEnable, 1);
    EXPECT_EQ(c.minorAlarm, 10);
    EXPECT_EQ(c.majorEnable, 0);
    EXPECT_EQ(c.majorAlarm, 20);
    EXPECT_EQ(c.criticalEnable, 1);
    EXPECT_EQ(c.criticalAlarm, 30);
    EXPECT_EQ(c.uploadinterval, 60);
    EXPECT_EQ(c.countingtype, 2);
    EXPECT_EQ(c.head.x, 100);
    EXPECT_EQ(c.head.y, 200);
    EXPECT_EQ(c.tail.x, -300);
    EXPECT_EQ(c.tail.y, 400);
    EXPECT_EQ(c.exist, 1);
    EXPECT_EQ(c.direction, RZCGI_COUNT_B2A);
}

// Builds the body of a write. Here id is the channel as the device sees it, one above the index
// given to the call, so a test that writes to channel 4 passes 5. Writes wrap the number in an
// "id" element and put the setting beside it, while reads send the bare number inside "channel".
std::string WriteBody(const std::string& command, int id, const std::string& inner) {
    return XmlRequest(command, "<content><channel><id>" + std::to_string(id) + "</id>" + inner +
                                   "</channel></content>");
}

// ---- Counting setting -------------------------------------------------------------

TEST_F(PeopleCounting, ConfigReadFillsEveryFieldAndWritesBackTheSameText) {
    // Replies are queued by command name before the calls that consume them. The body check at the
    // end then relies on the order of the calls: body 0 is the read, body 1 the write.
    device.Queue("get.smart.linecrossingcount", XmlReply(0, kCountingXml));
    device.Queue("set.smart.linecrossingcount", XmlReply(0, ""));
    LineCrossingCountConfig config;
    // Every byte starts as 0x5a, so a field that the read forgets to fill keeps a nonsense value
    // and fails the checks instead of passing as a lucky zero.
    std::memset(&config, 0x5a, sizeof config);

    ASSERT_EQ(RZCGIConfigGetPeopleCountingConfig(handle, 0, &config), 0);
    ExpectCounting(config);
    // The record goes back untouched, so the write must rebuild kCountingXml character for
    // character, including the order of the elements, "true" and "false" for the flags and "b2a"
    // for the direction.
    ASSERT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, 0, &config), 0);

    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.linecrossingcount", "<content><channel>1</channel></content>"));
    EXPECT_EQ(Body(1), WriteBody("set.smart.linecrossingcount", 1, kCountingXml));
}

// Each row sets a direction and a counting type and gives the outcome. Direction 1 is sent as
// "a2b"; 2, 0 and -1 are all sent as "b2a"; 3 is refused with -4. Counting type 3 is refused too,
// yet -1 goes out unchanged, so a negative type is not an error here.
TEST_F(PeopleCounting, ConfigWriteSendsEveryFieldAndTheDirectionAsText) {
    struct Case {
        int32_t direction;
        int32_t countingtype;
        int result;
        const char* sent;  // direction text, when sent
    };
    const Case cases[] = {
        {1, 0, 0, "a2b"}, {2, 0, 0, "b2a"},  {0, 0, 0, "b2a"},  {-1, 0, 0, "b2a"},
        {3, 0, -4, nullptr}, {1, 3, -4, nullptr}, {1, -1, 0, "a2b"}, {1, 2, 0, "a2b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + ", countingtype " + std::to_string(c.countingtype));
        // Drops the requests of the previous row, so that the count and body 0 below belong to
        // this row alone.
        device.ClearLog();
        if (c.sent) device.Queue("set.smart.linecrossingcount", XmlReply(0, ""));
        LineCrossingCountConfig config{};
        config.enabled = 2;  // any non-zero flag is on
        // The numbers and their enable flags are set independently: the minor alarm is -5 with its
        // flag off, and the major flag is on with its number left at 0. Both halves of a rule must
        // still be sent, and the extreme values must pass without being clamped.
        config.minorAlarm = -5;
        config.majorEnable = 1;
        config.criticalAlarm = 2147483647;
        config.uploadinterval = 15;
        config.countingtype = c.countingtype;
        config.head = {1, 2};
        config.tail = {3, -4};
        // Any non-zero value is sent as 1: the 7 here appears as "<exist>1</exist>" in the
        // expected body.
        config.exist = 7;
        config.direction = c.direction;
        EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, 4, &config), c.result);
        // A null text marks a refused row. Leaving the loop here also matters for the code below,
        // which joins c.sent into a std::string and must not do so with a null pointer.
        if (!c.sent) {
            EXPECT_NO_REQUEST(device);
            continue;
        }
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0),
                  WriteBody("set.smart.linecrossingcount", 5,
                            "<linecrossingcount><enabled>true</enabled>"
                            "<minoralarmrule><minoralarm>-5</minoralarm><minoralarmenable>false</minoralarmenable>"
                            "</minoralarmrule><majoralarmrule><majoralarm>0</majoralarm>"
                            "<majoralarmenable>true</majoralarmenable></majoralarmrule><criticalalarmrule>"
                            "<criticalalarm>2147483647</criticalalarm><criticalalarmenable>false"
                            "</criticalalarmenable></criticalalarmrule><uploadinterval>15</uploadinterval>"
                            "<countingtype>" + std::to_string(c.countingtype) + "</countingtype>"
                            "<sublist><sub><subid>1</subid><head>1,2</head><tail>3,-4</tail><exist>1</exist>"
                            "<direction>" + c.sent + "</direction></sub></sublist></linecrossingcount>"));
    }
}

// Once the "linecrossingcount" block is there, the read succeeds with 0 whatever is missing inside
// it, and a field without a usable element ends up as zero.
TEST_F(PeopleCounting, ConfigReadToleratesMissingAndOddElements) {
    struct Case {
        const char* name;
        std::string content;
        LineCrossingCountConfig want;
    };
    // Starts from a zeroed record and applies the change, so a row names only the fields that
    // should differ from zero.
    auto with = [](auto change) {
        LineCrossingCountConfig c{};
        change(c);
        return c;
    };
    const Case cases[] = {
        {"no line, no rules",
         "<linecrossingcount><enabled>true</enabled><uploadinterval>5</uploadinterval></linecrossingcount>",
         with([](LineCrossingCountConfig& c) {
             c.enabled = 1;
             c.uploadinterval = 5;
         })},
        {"one rule only, its enable missing",
         "<linecrossingcount><majoralarmrule><majoralarm>7</majoralarm></majoralarmrule></linecrossingcount>",
         with([](LineCrossingCountConfig& c) { c.majorAlarm = 7; })},
        {"unknown direction, one-number points, exist as a number",
         "<linecrossingcount><enabled>True</enabled><sublist><sub><head>5</head><tail>x,3</tail><exist>2</exist>"
         "<direction>c2d</direction></sub></sublist></linecrossingcount>",
         with([](LineCrossingCountConfig& c) {
             // The head "5" gives x = 5 and leaves y at 0, while the tail "x,3" yields 0 for both
             // because its first part is no number. "True" with a capital does not count as true,
             // so enabled stays 0, and the unknown direction "c2d" also becomes 0.
             c.head = {5, 0};
             // The text says 2, but the record keeps only whether the value is non-zero, so 1 is
             // expected.
             c.exist = 1;
         })},
        {"direction a2b, exist 0, empty elements",
         "<linecrossingcount><enabled></enabled><countingtype></countingtype><sublist><sub><exist>0</exist>"
         "<direction>a2b</direction><head></head></sub></sublist></linecrossingcount>",
         with([](LineCrossingCountConfig& c) { c.direction = RZCGI_COUNT_A2B; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossingcount", XmlReply(0, c.content));
        LineCrossingCountConfig config;
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIConfigGetPeopleCountingConfig(handle, 1, &config), 0);
        // Comparing field by field names the field that differs when a row fails, and keeps any
        // padding in the record out of the comparison.
        EXPECT_EQ(config.enabled, c.want.enabled);
        EXPECT_EQ(config.minorEnable, c.want.minorEnable);
        EXPECT_EQ(config.minorAlarm, c.want.minorAlarm);
        EXPECT_EQ(config.majorEnable, c.want.majorEnable);
        EXPECT_EQ(config.majorAlarm, c.want.majorAlarm);
        EXPECT_EQ(config.criticalEnable, c.want.criticalEnable);
        EXPECT_EQ(config.criticalAlarm, c.want.criticalAlarm);
        EXPECT_EQ(config.uploadinterval, c.want.uploadinterval);
        EXPECT_EQ(config.countingtype, c.want.countingtype);
        EXPECT_EQ(config.head.x, c.want.head.x);
        EXPECT_EQ(config.head.y, c.want.head.y);
        EXPECT_EQ(config.tail.x, c.want.tail.x);
        EXPECT_EQ(config.tail.y, c.want.tail.y);
        EXPECT_EQ(config.exist, c.want.exist);
        EXPECT_EQ(config.direction, c.want.direction);
    }
}

// Three kinds of failure give three kinds of result: -1 for a reply that cannot be used, the
// device's own error number when it sends one, and the HTTP status when the transfer itself fails.
TEST_F(PeopleCounting, ConfigReadFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // Two rows carry a complete setting and must still fail. Without an error element the reply is
    // not accepted (-1), and with error 14 the setting beside it is ignored and 14 is returned.
    const Case cases[] = {
        {"no block", {200, {}, XmlReply(0, "<enabled>true</enabled>")}, -1},
        {"not XML", {200, {}, "<envelope><body>"}, -1},
        {"no error", {200, {}, "<envelope><content>" + kCountingXml + "</content></envelope>"}, -1},
        {"device error", {200, {}, XmlReply(14, kCountingXml)}, 14},
        {"HTTP failure", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossingcount", c.reply);
        LineCrossingCountConfig config;
        std::memset(&config, 0x5a, sizeof config);
        EXPECT_EQ(RZCGIConfigGetPeopleCountingConfig(handle, 0, &config), c.result);
        // A failed read leaves zeros, neither the old bytes nor part of the reply. This holds even
        // for the rows whose reply contains every field.
        EXPECT_TRUE(AllZero(config));
    }
    // Writes report the device's error number unchanged, just as reads do.
    device.Queue("set.smart.linecrossingcount", XmlReply(11, ""));
    LineCrossingCountConfig config{};
    EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, 0, &config), 11);
    // Only the first 40 characters of a success reply arrive. A write must not take such a
    // fragment for success, so it returns -1.
    device.Queue("set.smart.linecrossingcount", XmlReply(0, "").substr(0, 40));
    EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, 0, &config), -1);
}

// ---- Schedule ---------------------------------------------------------------------

TEST_F(PeopleCounting, ScheduleReadAndWrite) {
    // The argument 5 selects the sample schedule and has to be the same in ScheduleXml and
    // ExpectSchedule, since the first makes the text and the second checks the record parsed from
    // it.
    device.Queue("get.smart.linecrossingcount.schedule", XmlReply(0, ScheduleXml(5)));
    device.Queue("set.smart.linecrossingcount.schedule", XmlReply(0, ""));
    ScheduleConfig schedule;
    std::memset(&schedule, 0x5a, sizeof schedule);
    ASSERT_EQ(RZCGIConfigGetPeopleCountingSchedule(handle, 2, &schedule), 0);
    ExpectSchedule(schedule, 5);
    ASSERT_EQ(RZCGIConfigSetPeopleCountingSchedule(handle, 2, &schedule), 0);

    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0),
              XmlRequest("get.smart.linecrossingcount.schedule", "<content><channel>3</channel></content>"));
    // The two directions are not symmetric: the reply holds the schedule directly in its content,
    // while the write has to wrap the same text in a "linecrossingcount" element.
    EXPECT_EQ(Body(1), WriteBody("set.smart.linecrossingcount.schedule", 3,
                                 "<linecrossingcount>" + ScheduleXml(5) + "</linecrossingcount>"));
}

TEST_F(PeopleCounting, ScheduleFailures) {
    ScheduleConfig schedule;
    FillSchedule(schedule, 6);
    schedule.week.days[2][1].end = schedule.week.days[2][1].start;  // does not start before it ends
    // One period of no length, with its end equal to its start, is enough to refuse the whole
    // schedule. The check comes before any traffic, so the device never sees part of it.
    EXPECT_EQ(RZCGIConfigSetPeopleCountingSchedule(handle, 0, &schedule), -4);
    EXPECT_NO_REQUEST(device);

    device.Queue("get.smart.linecrossingcount.schedule", XmlReply(8, ScheduleXml(6)));
    // Filled with 0x5a again so that the zero check proves the failed read cleared the record. The
    // reply carries a full schedule along with error 8, and none of it may be kept.
    std::memset(&schedule, 0x5a, sizeof schedule);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingSchedule(handle, 0, &schedule), 8);
    EXPECT_TRUE(AllZero(schedule));

    // The failed read above left the record zeroed, so it needs a valid schedule again before the
    // write. Then the 9 can only come from the device's answer.
    FillSchedule(schedule, 6, true);
    device.Queue("set.smart.linecrossingcount.schedule", XmlReply(9, ""));
    EXPECT_EQ(RZCGIConfigSetPeopleCountingSchedule(handle, 0, &schedule), 9);
}

// ---- Linkage of the three levels -------------------------------------------------

const char kMajorLinkageXml[] = "<eventhandler><interval>45</interval><email>true</email></eventhandler>";
// The major and critical samples share no element: one has an interval and an e-mail flag, the
// other a buzzer and its time. A level stored in the wrong slot, or one that leaks into the next,
// is therefore visible.
const char kCriticalLinkageXml[] = "<eventhandler><buzzer>true</buzzer><buzzertime>9</buzzertime></eventhandler>";

TEST_F(PeopleCounting, LinkReadFillsEachLevelAndAsksForAlarmOutputsEachTime) {
    // The levels arrive as critical, minor, major, which is not the order of the array. Each must
    // be placed by the name of its element and not by its position in the reply.
    device.Queue("get.smart.linecrossingcount.eventhandler",
                 XmlReply(0, std::string("<linecrossingcount><criticalAlarm>") + kCriticalLinkageXml +
                                 "</criticalAlarm><minorAlarm>" + kLinkageXml + "</minorAlarm><majorAlarm>" +
                                 kMajorLinkageXml + "</majorAlarm></linecrossingcount>"));
    auto links = std::make_unique<LevelEventHandlers>();
    std::memset(links.get(), 0x5a, sizeof *links);

    ASSERT_EQ(RZCGIConfigGetPeopleCountingLink(handle, 0, links.get()), 0);
    // One request for the linkage and one probe for each of the three levels found: 1 + 3 = 4. The
    // probe is repeated for every level, not shared between them.
    ASSERT_EQ(device.Count(), 4u);
    EXPECT_EQ(Body(0),
              XmlRequest("get.smart.linecrossingcount.eventhandler", "<content><channel>1</channel></content>"));
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(Body(i), kSystemInfoRequest);

    ExpectLinkage(links->levels[RZCGI_ALARM_LEVEL_MINOR]);
    const EventHandlerConfig& major = links->levels[RZCGI_ALARM_LEVEL_MAJOR];
    // Only the 45 comes from the reply. The limits 0 and 600 are not in the text, so the read has
    // to supply them itself.
    ExpectRange(major.interval, 45, 0, 600, "major interval");
    EXPECT_EQ(major.emailPresent, 1u);
    EXPECT_EQ(major.email, 1u);
    EXPECT_EQ(major.buzzerPresent, 0u);
    // The major sample says nothing about alarm outputs, so this count cannot come from the
    // linkage text.
    EXPECT_EQ(major.alarmOutCount, 2);
    const EventHandlerConfig& critical = links->levels[RZCGI_ALARM_LEVEL_CRITICAL];
    ExpectRange(critical.buzzerTime, 9, 1, 30, "critical buzzertime");
    EXPECT_EQ(critical.buzzer, 1u);
    // The critical sample has no interval, so 0 is expected here. A 45 would mean that the value
    // of the major level had been carried over.
    EXPECT_EQ(critical.interval.value, 0);
    EXPECT_EQ(critical.emailPresent, 0u);
}

TEST_F(PeopleCounting, LinkReadLeavesMissingLevelsCleared) {
    // Two ways for a level to be missing: minor has no element at all, and critical has an empty
    // one without an "eventhandler" inside. Both must give a zeroed level and neither makes the
    // call fail.
    device.Queue("get.smart.linecrossingcount.eventhandler",
                 XmlReply(0, std::string("<linecrossingcount><majorAlarm>") + kMajorLinkageXml +
                                 "</majorAlarm><criticalAlarm></criticalAlarm></linecrossingcount>"));
    auto links = std::make_unique<LevelEventHandlers>();
    std::memset(links.get(), 0x5a, sizeof *links);
    ASSERT_EQ(RZCGIConfigGetPeopleCountingLink(handle, 3, links.get()), 0);
    ASSERT_EQ(device.Count(), 2u);  // one alarm-output probe, for the one level read
    EXPECT_TRUE(AllZero(links->levels[0]));
    EXPECT_EQ(links->levels[1].interval.value, 45);
    EXPECT_TRUE(AllZero(links->levels[2]));

    device.Queue("get.smart.linecrossingcount.eventhandler", XmlReply(6, ""));
    // Level 1 still holds the linkage of the first read, so the record is overwritten before the
    // failing one. With error 6 all three levels must be zero, not only those that the reply left
    // out.
    std::memset(links.get(), 0x5a, sizeof *links);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingLink(handle, 0, links.get()), 6);
    EXPECT_TRUE(AllZero(*links));
}

TEST_F(PeopleCounting, LinkWriteSendsOneLevelInsideTheCountingElement) {
    // The index is the level number given to the call: 0 minor, 1 major, 2 critical. It matches
    // the order of the levels array that a read fills.
    const char* const names[] = {"minorAlarm", "majorAlarm", "criticalAlarm"};
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(names[level]);
        device.ClearLog();
        device.Queue("set.smart.linecrossingcount.eventhandler", XmlReply(0, ""));
        EventHandlerConfig config{};
        ASSERT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 0, level, &config), 0);
        // A write sends a single request. Unlike a read, it does not ask the device for its alarm
        // outputs first.
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), WriteBody("set.smart.linecrossingcount.eventhandler", 1,
                                     std::string("<linecrossingcount><") + names[level] + ">" + kEmptyLinkageXml +
                                         "</" + names[level] + "></linecrossingcount>"));
    }
    EventHandlerConfig config{};
    // The log still holds the last write of the loop, so it is emptied before checking that
    // nothing was sent. The levels 3 and -1 lie just outside the valid range 0 to 2.
    device.ClearLog();
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 0, 3, &config), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 0, -1, &config), -4);
    EXPECT_NO_REQUEST(device);
    device.Queue("set.smart.linecrossingcount.eventhandler", XmlReply(21, ""));
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 0, 1, &config), 21);
}

// A linkage read from the device goes back as it came.
TEST_F(PeopleCounting, LinkReadThenWriteBackSendsWhatWasRead) {
    device.Queue("get.smart.linecrossingcount.eventhandler",
                 XmlReply(0, std::string("<linecrossingcount><criticalAlarm>") + kLinkageXml +
                                 "</criticalAlarm></linecrossingcount>"));
    device.Queue("set.smart.linecrossingcount.eventhandler", XmlReply(0, ""));
    auto links = std::make_unique<LevelEventHandlers>();
    ASSERT_EQ(RZCGIConfigGetPeopleCountingLink(handle, 1, links.get()), 0);
    // Removes the read and its probe from the log, which makes the write body 0.
    device.ClearLog();
    // The read returns all levels together but a write takes one, so the level number and the
    // array element passed must agree. Both are 2, the critical level that the reply filled.
    ASSERT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 1, 2, &links->levels[2]), 0);
    EXPECT_EQ(Body(0), WriteBody("set.smart.linecrossingcount.eventhandler", 2,
                                 std::string("<linecrossingcount><criticalAlarm>") + kLinkageXml +
                                     "</criticalAlarm></linecrossingcount>"));
}

// ---- On-screen counter ------------------------------------------------------------

TEST_F(PeopleCounting, OsdReadFillsEveryFieldAndWritesBackTheSameText) {
    const std::string osdXml =
        "<linecrossingcountosd><enabled>true</enabled><lefttoppoint>12,-34</lefttoppoint><zeroflag>1</zeroflag>"
        "<zerotime><osdzerotime>01:02:05</osdzerotime><zeroenabled>true</zeroenabled></zerotime>"
        "</linecrossingcountosd>";
    device.Queue("get.smart.linecrossingcount.osd", XmlReply(0, osdXml));
    device.Queue("set.smart.linecrossingcount.osd", XmlReply(0, ""));
    CountingOsd osd;
    std::memset(&osd, 0x5a, sizeof osd);
    ASSERT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 0, &osd), 0);
    EXPECT_EQ(osd.enabled, 1);
    EXPECT_EQ(osd.lefttopX, 12);
    EXPECT_EQ(osd.lefttopY, -34);
    EXPECT_EQ(osd.zeroenabled, 1);
    // 01:02:05 is kept as seconds since midnight: 1 * 3600 + 2 * 60 + 5 = 3725.
    EXPECT_EQ(osd.zerotime, 3725u);

    // The zero flag is an argument of the write and not taken from the record, so a caller must
    // supply it each time. The 9 counts as set and is sent as 1, which is what makes the body
    // equal to the text that was read.
    ASSERT_EQ(RZCGIConfigSetPeopleCountingOsd(handle, 0, 9, &osd), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.linecrossingcount.osd", "<content><channel>1</channel></content>"));
    EXPECT_EQ(Body(1), WriteBody("set.smart.linecrossingcount.osd", 1, osdXml));
}

TEST_F(PeopleCounting, OsdReadOfPartialReplies) {
    struct Case {
        const char* name;
        std::string content;
        int result;
        CountingOsd want;
    };
    // The expected records are listed as enabled, x, y, zeroenabled, zerotime. "7:30" without
    // seconds gives 7 * 3600 + 30 * 60 = 27000, and "24:00:00" is accepted as 86400. The point "8"
    // sets x alone. Only the reply without a "linecrossingcountosd" block fails, and then the
    // record is all zero.
    const Case cases[] = {
        {"hours and minutes only", "<linecrossingcountosd><zerotime><osdzerotime>7:30</osdzerotime></zerotime>"
                                   "</linecrossingcountosd>", 0, {0, 0, 0, 0, 27000}},
        {"no zero time", "<linecrossingcountosd><enabled>true</enabled><lefttoppoint>8</lefttoppoint>"
                         "</linecrossingcountosd>", 0, {1, 8, 0, 0, 0}},
        {"zero time without its value", "<linecrossingcountosd><zerotime><zeroenabled>true</zeroenabled>"
                                        "</zerotime></linecrossingcountosd>", 0, {0, 0, 0, 1, 0}},
        {"end of the day", "<linecrossingcountosd><zerotime><osdzerotime>24:00:00</osdzerotime></zerotime>"
                           "</linecrossingcountosd>", 0, {0, 0, 0, 0, 86400}},
        {"no block", "<linecrossingcount><enabled>true</enabled></linecrossingcount>", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossingcount.osd", XmlReply(0, c.content));
        CountingOsd osd;
        std::memset(&osd, 0x5a, sizeof osd);
        EXPECT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 0, &osd), c.result);
        EXPECT_EQ(osd.enabled, c.want.enabled);
        EXPECT_EQ(osd.lefttopX, c.want.lefttopX);
        EXPECT_EQ(osd.lefttopY, c.want.lefttopY);
        EXPECT_EQ(osd.zeroenabled, c.want.zeroenabled);
        EXPECT_EQ(osd.zerotime, c.want.zerotime);
    }
    // Numbers beyond any day are added up without overflowing.
    device.Queue("get.smart.linecrossingcount.osd",
                 XmlReply(0, "<linecrossingcountosd><zerotime><osdzerotime>2147483647:2147483647:2147483647"
                             "</osdzerotime></zerotime></linecrossingcountosd>"));
    // All three parts are 2147483647, so the sum is 2147483647 * (3600 + 60 + 1). It needs 64 bits
    // and is then cut to the low 32, which leaves 2147479987. The read does not limit the time to
    // one day; the write is where anything above 86400 is refused.
    CountingOsd osd;
    ASSERT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 0, &osd), 0);
    EXPECT_EQ(osd.zerotime, static_cast<uint32_t>(int64_t{2147483647} * 3661));

    device.Queue("get.smart.linecrossingcount.osd", XmlReply(4, ""));
    EXPECT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 0, &osd), 4);
}

TEST_F(PeopleCounting, OsdWriteSendsTheZeroTimeAsTimeOfDay) {
    struct Case {
        uint32_t zerotime;
        uint8_t zeroflag;
        const char* sent;  // nullptr: refused
    };
    // The limit is inclusive: 86400 is sent as "24:00:00" and 86401 is refused with -4. Just below
    // it, 86399 splits into 23 * 3600 + 59 * 60 + 59. The flag 255 shows that any non-zero byte is
    // sent as 1.
    const Case cases[] = {
        {3725, 0, "01:02:05"}, {86400, 1, "24:00:00"}, {0, 255, "00:00:00"},
        {86399, 0, "23:59:59"}, {86401, 0, nullptr}, {0xffffffffu, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zerotime);
        device.ClearLog();
        if (c.sent) device.Queue("set.smart.linecrossingcount.osd", XmlReply(0, ""));
        // The values are enabled, x, y, zeroenabled and zerotime, in that order. The corner lies
        // far outside any screen in both directions and must still be sent as given, since only
        // the time is checked.
        CountingOsd osd{0, -1, 2147483647, 0, c.zerotime};
        EXPECT_EQ(RZCGIConfigSetPeopleCountingOsd(handle, 6, c.zeroflag, &osd), c.sent ? 0 : -4);
        // As in the counting test, a refused row must stop here, before its null text is joined
        // into the expected body.
        if (!c.sent) {
            EXPECT_NO_REQUEST(device);
            continue;
        }
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), WriteBody("set.smart.linecrossingcount.osd", 7,
                                     std::string("<linecrossingcountosd><enabled>false</enabled>"
                                                 "<lefttoppoint>-1,2147483647</lefttoppoint><zeroflag>") +
                                         (c.zeroflag ? "1" : "0") + "</zeroflag><zerotime><osdzerotime>" + c.sent +
                                         "</osdzerotime><zeroenabled>false</zeroenabled></zerotime>"
                                         "</linecrossingcountosd>"));
    }
    device.Queue("set.smart.linecrossingcount.osd", XmlReply(17, ""));
    CountingOsd osd{};
    EXPECT_EQ(RZCGIConfigSetPeopleCountingOsd(handle, 0, 0, &osd), 17);
}

// ---- Single linkage ---------------------------------------------------------------

TEST_F(PeopleCounting, EventHandlerReadAndWrite) {
    // This linkage has commands and an enclosing element of its own, "peoplecounting" in place of
    // "linecrossingcount", and holds one handler instead of one for each level.
    device.Queue("get.smart.peoplecounting.eventhandler",
                 XmlReply(0, std::string("<peoplecounting>") + kLinkageXml + "</peoplecounting>"));
    device.Queue("set.smart.peoplecounting.eventhandler", XmlReply(0, ""));
    auto config = std::make_unique<EventHandlerConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);
    ASSERT_EQ(RZCGIConfigGetPeopleCountingEventHandler(handle, 1, config.get()), 0);
    ExpectLinkage(*config);
    ASSERT_EQ(RZCGIConfigSetPeopleCountingEventHandler(handle, 1, config.get()), 0);

    // The three requests are the read, one alarm-output probe for the single handler parsed, and
    // the write, which adds no probe.
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0),
              XmlRequest("get.smart.peoplecounting.eventhandler", "<content><channel>2</channel></content>"));
    EXPECT_EQ(Body(1), kSystemInfoRequest);
    EXPECT_EQ(Body(2), WriteBody("set.smart.peoplecounting.eventhandler", 2,
                                 std::string("<peoplecounting>") + kLinkageXml + "</peoplecounting>"));
}

TEST_F(PeopleCounting, EventHandlerReadWithoutItsBlockStaysCleared) {
    // Neither content has an "eventhandler" inside a "peoplecounting" element. The call still
    // returns 0, unlike the counting setting, where a missing block is -1, so a caller cannot tell
    // an absent linkage from an empty one by the result.
    const std::string contents[] = {
        kLinkageXml,                                     // no "peoplecounting"
        "<peoplecounting><interval>5</interval></peoplecounting>",  // no "eventhandler" in it
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        device.ClearLog();
        device.Queue("get.smart.peoplecounting.eventhandler", XmlReply(0, content));
        EventHandlerConfig config;
        std::memset(&config, 0x5a, sizeof config);
        EXPECT_EQ(RZCGIConfigGetPeopleCountingEventHandler(handle, 0, &config), 0);
        EXPECT_TRUE(AllZero(config));
        EXPECT_EQ(device.Count(), 1u);  // nothing parsed: no alarm-output probe
    }
    device.Queue("get.smart.peoplecounting.eventhandler", XmlReply(3, ""));
    EventHandlerConfig config;
    EXPECT_EQ(RZCGIConfigGetPeopleCountingEventHandler(handle, 0, &config), 3);
    device.Queue("set.smart.peoplecounting.eventhandler", XmlReply(4, ""));
    EXPECT_EQ(RZCGIConfigSetPeopleCountingEventHandler(handle, 0, &config), 4);
}

// ---- Flow data ----------------------------------------------------------------------

PeopleFlowQuery Query() {
    // The starting value of the flow tests, accepted by the call as it stands. Zeroing it first
    // keeps the bytes behind each short text defined, and every text must fit its field with the
    // terminator, because strcpy does not check.
    PeopleFlowQuery query{};
    std::strcpy(query.occurtype, "day");
    query.channel = 3;
    std::strcpy(query.occurtime, "2026-01-02");
    std::strcpy(query.starttime, "2026-01-01");
    return query;
}

std::string FlowRequest(const std::string& type, int channel, const std::string& occurtime,
                        const std::string& starttime) {
    // The texts are inserted as given, so a test that expects escaping must pass them already
    // escaped. This request differs from the others in having its own block inside the content,
    // with the channel as a plain element in it.
    return XmlRequest("get.smart.linecrossingcount.data",
                      "<content><LineCrossingCountData><occurtype>" + type + "</occurtype><channel>" +
                          std::to_string(channel) + "</channel><occurtime>" + occurtime + "</occurtime><starttime>" +
                          starttime + "</starttime></LineCrossingCountData></content>");
}

std::string Entry(int id, int in, int out) {
    // A complete entry with all three numbers. Tests that need an incomplete one write it out by
    // hand.
    return "<data><id>" + std::to_string(id) + "</id><innum>" + std::to_string(in) + "</innum><outnum>" +
           std::to_string(out) + "</outnum></data>";
}

TEST_F(PeopleCounting, FlowQuerySendsTheQueryAndReadsTheEntries) {
    // The "other" element stands between the second and third entries and ends the walk, so the
    // third is never read although it is well formed. That is why a count of 2 is expected.
    device.Queue("get.smart.linecrossingcount.data",
                 XmlReply(0, "<type>day</type><datalist>" + Entry(1, 10, 4) + Entry(2, -3, 2147483647) +
                                 "<other></other>" + Entry(3, 5, 5) + "</datalist>"));
    PeopleFlowQuery query = Query();
    PeopleFlowData data;
    std::memset(&data, 0x5a, sizeof data);
    ASSERT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);

    ASSERT_EQ(device.Count(), 1u);
    // Channel 3 is sent as 3. The flow query does not add one, unlike the calls that take a
    // channel index as an argument.
    EXPECT_EQ(Body(0), FlowRequest("day", 3, "2026-01-02", "2026-01-01"));
    EXPECT_STREQ(data.type, "day");
    ASSERT_EQ(data.count, 2);
    EXPECT_EQ(data.entries[0].id, 1);
    EXPECT_EQ(data.entries[0].innum, 10);
    EXPECT_EQ(data.entries[0].outnum, 4);
    EXPECT_EQ(data.entries[1].id, 2);
    EXPECT_EQ(data.entries[1].innum, -3);
    EXPECT_EQ(data.entries[1].outnum, 2147483647);
    // The slots behind the count must be zero and not 0x5a, so the record is cleared before the
    // entries are stored.
    for (int i = 2; i < RZCGI_FLOW_ENTRIES; ++i) EXPECT_TRUE(AllZero(data.entries[i])) << "entry " << i;
}

// Caller texts are escaped and read at most to their width; the channel goes
// out as it is.
TEST_F(PeopleCounting, FlowQueryEscapesAndBoundsItsTexts) {
    // An empty type and an empty list still form a valid answer: the call returns 0 with no
    // entries. It is the absence of either element that makes it fail.
    device.Queue("get.smart.linecrossingcount.data", XmlReply(0, "<type></type><datalist></datalist>"));
    PeopleFlowQuery query;
    // The field is filled to its last byte and then begins with three characters that need
    // escaping, which leaves 13 letters. The width is applied to the caller's text before
    // escaping, so the sent text may be longer than the field: 13 characters for the three escapes
    // plus 13 letters.
    std::memset(query.occurtype, 'a', sizeof query.occurtype);  // no terminator
    std::memcpy(query.occurtype, "<&>", 3);
    query.channel = -1;
    std::strcpy(query.occurtime, "</occurtime><x>");
    std::memset(query.starttime, 'z', sizeof query.starttime);  // no terminator
    PeopleFlowData data;
    ASSERT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);
    EXPECT_EQ(Body(0), FlowRequest("&lt;&amp;&gt;" + std::string(13, 'a'), -1, "&lt;/occurtime&gt;&lt;x&gt;",
                                   std::string(RZCGI_FLOW_TIME_SIZE, 'z')));
    EXPECT_STREQ(data.type, "");
    EXPECT_EQ(data.count, 0);
}

TEST_F(PeopleCounting, FlowQueryKeepsWithinTheRecord) {
    // More entries than the record holds: the first 32; a longer type is cut.
    std::string list;
    // Entry i holds i, 2i and 3i, so a number stored in the wrong field or slot is noticed. The
    // last one kept, number 31, must read 31, 62, 93.
    for (int i = 0; i < 40; ++i) list += Entry(i, i * 2, i * 3);
    device.Queue("get.smart.linecrossingcount.data",
                 XmlReply(0, "<type>" + std::string(100, 'T') + "</type><datalist>" + list + "</datalist>"));
    PeopleFlowQuery query = Query();
    PeopleFlowData data;
    ASSERT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);
    // One byte of the field is reserved for the terminator, so a type of 100 letters keeps
    // RZCGI_FLOW_TYPE_SIZE - 1 of them.
    EXPECT_EQ(std::string(data.type), std::string(RZCGI_FLOW_TYPE_SIZE - 1, 'T'));
    ASSERT_EQ(data.count, RZCGI_FLOW_ENTRIES);
    for (int i = 0; i < RZCGI_FLOW_ENTRIES; ++i) {
        EXPECT_EQ(data.entries[i].id, i);
        EXPECT_EQ(data.entries[i].innum, i * 2);
        EXPECT_EQ(data.entries[i].outnum, i * 3);
    }

    // The walk stops at the first "data" that lacks one of its numbers.
    device.Queue("get.smart.linecrossingcount.data",
                 XmlReply(0, "<type>hour</type><datalist>" + Entry(7, 1, 2) +
                                 "<data><id>8</id><innum>1</innum></data>" + Entry(9, 1, 2) + "</datalist>"));
    ASSERT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);
    EXPECT_STREQ(data.type, "hour");
    ASSERT_EQ(data.count, 1);
    EXPECT_EQ(data.entries[0].id, 7);
    // The record still held 32 entries from the first answer. This slot must be zero for two
    // reasons: the old entry was cleared, and entry 8, which has an id and an innum but no outnum,
    // was not stored in part.
    EXPECT_TRUE(AllZero(data.entries[1]));
}

TEST_F(PeopleCounting, FlowQueryFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
        const char* type;  // what type holds after the call
    };
    // The device's error number plays no role in this call: a reply with only error 5 gives -1 for
    // the missing data, where the other reads would return 5. The HTTP status is still passed on,
    // as the 404 shows.
    const Case cases[] = {
        {"no type", {200, {}, XmlReply(0, "<datalist>" + Entry(1, 1, 1) + "</datalist>")}, -1, ""},
        // "type" is copied before "datalist" is missed.
        {"no datalist", {200, {}, XmlReply(0, "<type>day</type>" + Entry(1, 1, 1))}, -1, "day"},
        {"only an error", {200, {}, XmlReply(5, "")}, -1, ""},
        {"not XML", {200, {}, "type datalist"}, -1, ""},
        {"HTTP failure", {404, {}, ""}, 404, ""},
    };
    PeopleFlowQuery query = Query();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.linecrossingcount.data", c.reply);
        PeopleFlowData data;
        std::memset(&data, 0x5a, sizeof data);
        EXPECT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), c.result);
        EXPECT_STREQ(data.type, c.type);
        // The type may legitimately hold "day" after a failure and has just been checked, so it is
        // wiped here to let the zero check cover the rest of the record.
        std::memset(data.type, 0, sizeof data.type);
        EXPECT_TRUE(AllZero(data));
    }
    // The answer is its data: a device error beside it is not read.
    device.Queue("get.smart.linecrossingcount.data",
                 XmlReply(5, "<type>day</type><datalist>" + Entry(1, 2, 3) + "</datalist>"));
    PeopleFlowData data;
    // Success is expected although the reply carries error 5. The counting setting behaves the
    // other way round: there error 14 wins over complete content.
    EXPECT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);
    EXPECT_EQ(data.count, 1);
}

TEST_F(PeopleCounting, FlowQueryWaitsFiveSeconds) {
    device.Queue("get.smart.linecrossingcount.data", XmlReply(0, "<type>day</type><datalist></datalist>"));
    // Created before the call so that the call's timeout is recorded. The list must hold exactly
    // one value, 5000 milliseconds, so a second timeout set along the way would also fail the
    // test.
    TimeoutLog timeouts;
    PeopleFlowQuery query = Query();
    PeopleFlowData data;
    ASSERT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, &data), 0);
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{5000});
}

// ---- Arguments ------------------------------------------------------------------------

TEST_F(PeopleCounting, BadArgumentsSendNothingAndLeaveRecordsAlone) {
    LineCrossingCountConfig config;
    std::memset(&config, 0x5a, sizeof config);
    // A copy to compare with afterwards: a bad channel must be refused before the record is
    // touched, whereas a read that fails later clears it.
    const LineCrossingCountConfig configBefore = config;
    ScheduleConfig schedule;
    // Filled with a sample schedule, not left unset, so that the write with channel -1 has no
    // other reason in its data to be refused.
    FillSchedule(schedule, 6);
    auto links = std::make_unique<LevelEventHandlers>();
    std::memset(links.get(), 0x5a, sizeof *links);
    CountingOsd osd{};
    EventHandlerConfig linkage{};
    PeopleFlowQuery query = Query();
    PeopleFlowData data{};

    EXPECT_EQ(RZCGIConfigGetPeopleCountingConfig(handle, -1, &config), -4);
    EXPECT_EQ(std::memcmp(&config, &configBefore, sizeof config), 0);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, -1, &config), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingSchedule(handle, -1, &schedule), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingSchedule(handle, -1, &schedule), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingLink(handle, -1, links.get()), -4);
    // Four bytes of 0x5a make this value, so it shows that the refused read did not clear the
    // linkage record.
    EXPECT_EQ(links->levels[0].interval.value, 0x5a5a5a5a);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingLink(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(handle, -1, 0, &linkage), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 0, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, -1, &osd), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingOsd(handle, -1, 0, &osd), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingOsd(handle, 0, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingEventHandler(handle, -1, &linkage), -4);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingEventHandler(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingEventHandler(handle, -1, &linkage), -4);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingEventHandler(handle, 0, nullptr), -4);
    // The flow query is tested with null pointers only. Its channel is a field of the query, and a
    // negative one there is sent as it is.
    EXPECT_EQ(RZCGIGetPeopleFlowCounting(handle, nullptr, &data), -4);
    EXPECT_EQ(RZCGIGetPeopleFlowCounting(handle, &query, nullptr), -4);
    // One check covers all the calls above, since the log has not been cleared in between.
    EXPECT_NO_REQUEST(device);

    // A missing handle has its own result, -5, distinct from the -4 for bad arguments. The
    // remaining arguments are non-null and the channel indexes are 0.
    EXPECT_EQ(RZCGIConfigGetPeopleCountingConfig(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingConfig(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingSchedule(nullptr, 0, &schedule), -5);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingSchedule(nullptr, 0, &schedule), -5);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingLink(nullptr, 0, links.get()), -5);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingLink(nullptr, 0, 0, &linkage), -5);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingOsd(nullptr, 0, &osd), -5);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingOsd(nullptr, 0, 0, &osd), -5);
    EXPECT_EQ(RZCGIConfigGetPeopleCountingEventHandler(nullptr, 0, &linkage), -5);
    EXPECT_EQ(RZCGIConfigSetPeopleCountingEventHandler(nullptr, 0, &linkage), -5);
    EXPECT_EQ(RZCGIGetPeopleFlowCounting(nullptr, &query, &data), -5);
}

// The largest channel goes out as channel + 1, without wrapping.
TEST_F(PeopleCounting, LargestChannelIsSentPlusOne) {
    device.Queue("set.smart.linecrossingcount.eventhandler", XmlReply(0, ""));
    // An empty block is enough for the read to succeed, as its fields may all be missing.
    device.Queue("get.smart.linecrossingcount.osd", XmlReply(0, "<linecrossingcountosd></linecrossingcountosd>"));
    EventHandlerConfig linkage{};
    CountingOsd osd;
    ASSERT_EQ(RZCGIConfigSetPeopleCountingLink(handle, 2147483647, 0, &linkage), 0);
    ASSERT_EQ(RZCGIConfigGetPeopleCountingOsd(handle, 2147483647, &osd), 0);
    // The sum 2147483647 + 1 does not fit a signed 32-bit integer, so it has to be formed in a
    // wider type. WriteBody takes an int and cannot express that id, so the start of the content
    // is compared instead; rfind from position 0 returns 0 only when the text begins with the
    // given prefix.
    EXPECT_EQ(fake::XmlContent(Body(0)).rfind("<content><channel><id>2147483648</id><linecrossingcount>", 0), 0u);
    EXPECT_EQ(fake::XmlContent(Body(1)), "<content><channel>2147483648</channel></content>");
}

}  // namespace
