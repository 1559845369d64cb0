// Crowd gathering: the gathering setting with its area, its schedule, the
// linkage of each alarm level and the single linkage.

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

using CrowdGathering = SmartSession;

// A linkage read sends this as a follow-up, once for each linkage it found in the reply. The
// linkage tests compare whole bodies with it, so they pin both its text and its place in the
// request order.
const std::string kSystemInfoRequest = XmlRequest("get.system.info", "<content></content>");

// A gathering setting with a value in every element, in the writer's form.
const std::string kGatheringXml =
    "<gatheringdetection><enabled>true</enabled><gatheringosd><lefttoppoint>16,-32</lefttoppoint></gatheringosd>"
    "<minoralarmrule><minoralarm>3</minoralarm><minoralarmenable>false</minoralarmenable></minoralarmrule>"
    "<majoralarmrule><majoralarm>6</majoralarm><majoralarmenable>true</majoralarmenable></majoralarmrule>"
    "<criticalalarmrule><criticalalarm>9</criticalalarm><criticalalarmenable>true</criticalalarmenable>"
    "</criticalalarmrule><uploadinterval>30</uploadinterval><sublist><sub><subid>1</subid><area><pointlist>"
    "<point>0,0</point><point>100,0</point><point>100,-50</point></pointlist></area><exist>1</exist></sub>"
    "</sublist></gatheringdetection>";

// Write bodies wrap the channel number in an id element, while read bodies put the bare number
// inside channel. The id is the one on the wire, which is the caller's channel plus one: a write
// to channel 2 is expected here with id 3.
std::string WriteBody(const std::string& command, int id, const std::string& inner) {
    return XmlRequest(command, "<content><channel><id>" + std::to_string(id) + "</id>" + inner +
                                   "</channel></content>");
}

// Points(3) gives 0,0 then 1,-1 then 2,-2. Every point differs from the others, and y has the
// opposite sign of x, so a swapped coordinate, a lost point or a changed order shows up. Zero
// gives an empty string.
std::string Points(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "<point>" + std::to_string(i) + "," + std::to_string(-i) + "</point>";
    return text;
}

// ---- Gathering setting -------------------------------------------------------------

TEST_F(CrowdGathering, ConfigReadFillsEveryFieldAndWritesBackTheSameText) {
    device.Queue("get.smart.gatheringdetection", XmlReply(0, kGatheringXml));
    device.Queue("set.smart.gatheringdetection", XmlReply(0, ""));
    GatheringDetectConfig config;
    // The record starts as garbage so that a field the read forgets to set can't pass as zero. The
    // same fill is used before the other reads whose result is checked field by field.
    std::memset(&config, 0x5a, sizeof config);

    ASSERT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, 0, &config), 0);
    EXPECT_EQ(config.enabled, 1);
    EXPECT_EQ(config.lefttopX, 16);
    EXPECT_EQ(config.lefttopY, -32);
    // The minor level is the one that is off, and the three thresholds differ (3, 6, 9), so values
    // taken from the wrong level's rule would be noticed.
    EXPECT_EQ(config.minorEnable, 0);
    EXPECT_EQ(config.minorAlarm, 3);
    EXPECT_EQ(config.majorEnable, 1);
    EXPECT_EQ(config.majorAlarm, 6);
    EXPECT_EQ(config.criticalEnable, 1);
    EXPECT_EQ(config.criticalAlarm, 9);
    EXPECT_EQ(config.uploadinterval, 30);
    EXPECT_EQ(config.exist, 1);
    ASSERT_EQ(config.pointCount, 3);
    const SmartPoint want[] = {{0, 0}, {100, 0}, {100, -50}};
    // The loop covers the whole array, not just the three points received, because the read must
    // also zero the slots past pointCount.
    for (int i = 0; i < RZCGI_GATHERING_POINTS; ++i) {
        const SmartPoint expected = i < 3 ? want[i] : SmartPoint{0, 0};
        EXPECT_EQ(config.points[i].x, expected.x) << "point " << i;
        EXPECT_EQ(config.points[i].y, expected.y) << "point " << i;
    }

    // The record just read is written back unchanged. Anything the read dropped or altered would
    // therefore change the text compared below.
    ASSERT_EQ(RZCGIConfigSetGatheringDetectConfig(handle, 0, &config), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.gatheringdetection", "<content><channel>1</channel></content>"));
    // This is an exact text comparison, so the order of the elements, the true/false spelling and
    // the absence of extra whitespace are all part of what is checked.
    EXPECT_EQ(Body(1), WriteBody("set.smart.gatheringdetection", 1, kGatheringXml));
}

// The display corner is read only from "gatheringosd", and only the numbers
// of it that scan.
TEST_F(CrowdGathering, ConfigReadOfTheDisplayCorner) {
    struct Case {
        const char* name;
        std::string content;
        // The corner expected after the read. A number that doesn't scan is expected as 0, not as
        // the garbage the record held before.
        int32_t x, y;
    };
    // The two numbers scan from left to right and stand on their own: "7" and "7,b" both give (7,
    // 0), while "a,b" gives (0, 0). The last case shows that the corner is found at any depth
    // below gatheringosd, not only as its direct child.
    const Case cases[] = {
        {"outside gatheringosd", "<lefttoppoint>16,-32</lefttoppoint>", 0, 0},
        {"beside an empty gatheringosd", "<gatheringosd></gatheringosd><lefttoppoint>16,-32</lefttoppoint>", 0, 0},
        {"in another element", "<other><lefttoppoint>1,2</lefttoppoint></other><gatheringosd/>", 0, 0},
        {"no number", "<gatheringosd><lefttoppoint>a,b</lefttoppoint></gatheringosd>", 0, 0},
        {"empty", "<gatheringosd><lefttoppoint></lefttoppoint></gatheringosd>", 0, 0},
        {"one number", "<gatheringosd><lefttoppoint>7</lefttoppoint></gatheringosd>", 7, 0},
        {"second does not scan", "<gatheringosd><lefttoppoint>7,b</lefttoppoint></gatheringosd>", 7, 0},
        {"deep inside", "<gatheringosd><pos><lefttoppoint>3,4</lefttoppoint></pos></gatheringosd>", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.gatheringdetection",
                     XmlReply(0, "<gatheringdetection>" + c.content + "</gatheringdetection>"));
        GatheringDetectConfig config;
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, 0, &config), 0);
        EXPECT_EQ(config.lefttopX, c.x);
        EXPECT_EQ(config.lefttopY, c.y);
        // None of these replies has a point list, so the count must be zeroed even though the rest
        // of the block was read.
        EXPECT_EQ(config.pointCount, 0);
    }
}

TEST_F(CrowdGathering, ConfigReadOfTheArea) {
    struct Case {
        const char* name;
        std::string content;
        // The points expected in order from slot 0. The size of this vector is also the expected
        // pointCount.
        std::vector<SmartPoint> points;
        // The flag comes out as 0 or 1 whatever number the device sends: the case with 5 expects
        // 1, and a missing element expects 0.
        uint8_t exist;
    };
    // An empty point takes no slot, so 3,4 after it lands in slot 1. A point with text that
    // doesn't scan does take a slot, as (0, 0), which keeps the later points in place. Twelve
    // points run up to 11,-11, and the last two are dropped. The pt element shows that the
    // children of pointlist are taken whatever their name.
    const Case cases[] = {
        {"twelve points fill ten", "<sub><area><pointlist>" + Points(12) + "</pointlist></area></sub>",
         {{0, 0}, {1, -1}, {2, -2}, {3, -3}, {4, -4}, {5, -5}, {6, -6}, {7, -7}, {8, -8}, {9, -9}}, 0},
        {"an empty point is passed over",
         "<sub><area><pointlist><point>1,2</point><point></point><point>3,4</point></pointlist></area>"
         "<exist>5</exist></sub>",
         {{1, 2}, {3, 4}}, 1},
        {"one number is x", "<sub><area><pointlist><point>5</point><pt>7,8</pt></pointlist></area></sub>",
         {{5, 0}, {7, 8}}, 0},
        {"a point that does not scan is (0, 0) and counts",
         "<sub><area><pointlist><point>a,b</point><point>,9</point><point>3,4</point></pointlist></area></sub>",
         {{0, 0}, {0, 0}, {3, 4}}, 0},
        {"no pointlist", "<sub><exist>1</exist></sub>", {}, 1},
        {"no sub", "<sublist></sublist>", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.gatheringdetection",
                     XmlReply(0, "<gatheringdetection><enabled>true</enabled>" + c.content + "</gatheringdetection>"));
        GatheringDetectConfig config;
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, 0, &config), 0);
        EXPECT_EQ(config.enabled, 1);
        EXPECT_EQ(config.exist, c.exist);
        // This has to be an ASSERT: the loop below indexes c.points up to config.pointCount, so a
        // count larger than expected would read past the end of the vector.
        ASSERT_EQ(config.pointCount, static_cast<int32_t>(c.points.size()));
        for (int i = 0; i < RZCGI_GATHERING_POINTS; ++i) {
            const SmartPoint expected = i < config.pointCount ? c.points[i] : SmartPoint{0, 0};
            EXPECT_EQ(config.points[i].x, expected.x) << "point " << i;
            EXPECT_EQ(config.points[i].y, expected.y) << "point " << i;
        }
        // Neither display corner, rules nor interval were in the reply.
        EXPECT_EQ(config.lefttopX, 0);
        EXPECT_EQ(config.lefttopY, 0);
        EXPECT_EQ(config.minorEnable, 0);
        EXPECT_EQ(config.minorAlarm, 0);
        EXPECT_EQ(config.majorAlarm, 0);
        EXPECT_EQ(config.criticalAlarm, 0);
        EXPECT_EQ(config.uploadinterval, 0);
    }
}

TEST_F(CrowdGathering, ConfigWriteSendsTheAreaAndAnIntervalOnlyWhenSet) {
    struct Case {
        const char* name;
        int32_t pointCount;
        int32_t uploadinterval;
        std::string points;
        std::string interval;
    };
    // The count is held to the range 0 to 10 on the way out, so 12 sends ten points and -1 sends
    // none, though the empty pointlist is still written. The interval is left out only when it is
    // 0; a negative one such as -2 is sent as it stands.
    const Case cases[] = {
        {"twelve points send ten", 12, 0, Points(10), ""},
        {"no points", 0, 30, "", "<uploadinterval>30</uploadinterval>"},
        {"negative count", -1, -2, "", "<uploadinterval>-2</uploadinterval>"},
        {"four points", 4, 0, Points(4), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case so that the count of one and Body(0) refer to this
        // case's request alone.
        device.ClearLog();
        device.Queue("set.smart.gatheringdetection", XmlReply(0, ""));
        // Starting from zeros matters here: the fields not set below, such as enabled and the
        // major rule, are expected in the body as false and 0.
        GatheringDetectConfig config{};
        config.lefttopX = -7;
        // The largest 32-bit value must reach the text unchanged, which shows that the corner
        // isn't clipped to any screen range. The same goes for the -1 threshold below.
        config.lefttopY = 2147483647;
        // Flags are sent by whether they are nonzero: 9 here becomes true, and exist set to 3
        // becomes 1 in the body.
        config.minorEnable = 9;
        config.criticalAlarm = -1;
        config.exist = 3;
        config.uploadinterval = c.uploadinterval;
        config.pointCount = c.pointCount;
        // All slots are filled whatever the count, so the number of points in the body depends on
        // pointCount alone and not on which slots hold data.
        for (int i = 0; i < RZCGI_GATHERING_POINTS; ++i) config.points[i] = {i, -i};
        ASSERT_EQ(RZCGIConfigSetGatheringDetectConfig(handle, 2, &config), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0),
                  WriteBody("set.smart.gatheringdetection", 3,
                            "<gatheringdetection><enabled>false</enabled><gatheringosd>"
                            "<lefttoppoint>-7,2147483647</lefttoppoint></gatheringosd>"
                            "<minoralarmrule><minoralarm>0</minoralarm><minoralarmenable>true</minoralarmenable>"
                            "</minoralarmrule><majoralarmrule><majoralarm>0</majoralarm>"
                            "<majoralarmenable>false</majoralarmenable></majoralarmrule><criticalalarmrule>"
                            "<criticalalarm>-1</criticalalarm><criticalalarmenable>false</criticalalarmenable>"
                            "</criticalalarmrule>" + c.interval +
                                "<sublist><sub><subid>1</subid><area><pointlist>" + c.points +
                                "</pointlist></area><exist>1</exist></sub></sublist></gatheringdetection>"));
    }
}

TEST_F(CrowdGathering, ConfigFailures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // A missing block and a reply that isn't XML both give -1, while a device error and an HTTP
    // status are passed through as they are. The device error case carries a complete, readable
    // block on purpose: the code must win over the content.
    const Case cases[] = {
        {"no block", {200, {}, XmlReply(0, "<linecrossingcount><enabled>true</enabled></linecrossingcount>")}, -1},
        {"not XML", {200, {}, "gatheringdetection"}, -1},
        {"device error", {200, {}, XmlReply(15, kGatheringXml)}, 15},
        {"HTTP failure", {503, {}, ""}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.smart.gatheringdetection", c.reply);
        GatheringDetectConfig config;
        std::memset(&config, 0x5a, sizeof config);
        EXPECT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, 0, &config), c.result);
        // A read that reached the device and failed clears the record. This differs from a call
        // refused for its arguments, which leaves the record as it was.
        EXPECT_TRUE(AllZero(config));
    }
    device.Queue("set.smart.gatheringdetection", XmlReply(16, ""));
    GatheringDetectConfig config{};
    EXPECT_EQ(RZCGIConfigSetGatheringDetectConfig(handle, 0, &config), 16);
}

// ---- Schedule and linkage under the family's names -------------------------------

TEST_F(CrowdGathering, ScheduleReadAndWrite) {
    // The read reply holds the schedule without a gatheringdetection element around it, while the
    // write checked below must add one. The two directions are not symmetrical.
    device.Queue("get.smart.gatheringdetection.schedule", XmlReply(0, ScheduleXml(6, true)));
    device.Queue("set.smart.gatheringdetection.schedule", XmlReply(0, ""));
    ScheduleConfig schedule;
    std::memset(&schedule, 0x5a, sizeof schedule);
    ASSERT_EQ(RZCGIConfigGetGatheringDetectSchedule(handle, 1, &schedule), 0);
    ExpectSchedule(schedule, 6, true);
    ASSERT_EQ(RZCGIConfigSetGatheringDetectSchedule(handle, 1, &schedule), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0),
              XmlRequest("get.smart.gatheringdetection.schedule", "<content><channel>2</channel></content>"));
    EXPECT_EQ(Body(1), WriteBody("set.smart.gatheringdetection.schedule", 2,
                                 "<gatheringdetection>" + ScheduleXml(6, true) + "</gatheringdetection>"));

    device.ClearLog();
    // Only one span of an otherwise accepted schedule is spoiled, so the refusal comes from that
    // span. The whole write is then refused with -4 before anything is sent.
    schedule.week.days[0][0].start.hour = 23;  // starts after it ends
    EXPECT_EQ(RZCGIConfigSetGatheringDetectSchedule(handle, 1, &schedule), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(CrowdGathering, LinkReadAndWrite) {
    // Major has a full linkage, critical has only an interval, and minor is absent. One reply thus
    // covers a complete, a partial and a missing level.
    device.Queue("get.smart.gatheringdetection.eventhandler",
                 XmlReply(0, std::string("<gatheringdetection><majorAlarm>") + kLinkageXml +
                                 "</majorAlarm><criticalAlarm><eventhandler><interval>7</interval></eventhandler>"
                                 "</criticalAlarm></gatheringdetection>"));
    device.Queue("set.smart.gatheringdetection.eventhandler", XmlReply(0, ""));
    auto links = std::make_unique<LevelEventHandlers>();
    std::memset(links.get(), 0x5a, sizeof *links);
    ASSERT_EQ(RZCGIConfigGetGatheringDetectLink(handle, 0, links.get()), 0);
    // One request fetches the block, and one system info request follows for each level present,
    // here major and critical. The absent minor level causes none. No system info reply is queued
    // in this test, and the read still returns 0.
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0),
              XmlRequest("get.smart.gatheringdetection.eventhandler", "<content><channel>1</channel></content>"));
    EXPECT_EQ(Body(1), kSystemInfoRequest);
    EXPECT_EQ(Body(2), kSystemInfoRequest);
    // A level missing from the reply must be zeroed, not left with the fill from before the call.
    EXPECT_TRUE(AllZero(links->levels[RZCGI_ALARM_LEVEL_MINOR]));
    ExpectLinkage(links->levels[RZCGI_ALARM_LEVEL_MAJOR]);
    EXPECT_EQ(links->levels[RZCGI_ALARM_LEVEL_CRITICAL].interval.value, 7);

    device.ClearLog();
    // A write carries a single level, picked by the third argument: 1 puts the linkage inside
    // majorAlarm and leaves the other two levels out of the body. Unlike the read, it sends no
    // system info request.
    ASSERT_EQ(RZCGIConfigSetGatheringDetectLink(handle, 0, 1, &links->levels[1]), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), WriteBody("set.smart.gatheringdetection.eventhandler", 1,
                                 std::string("<gatheringdetection><majorAlarm>") + kLinkageXml +
                                     "</majorAlarm></gatheringdetection>"));

    device.ClearLog();
    // Levels run from 0 to 2, so 3 and -1 are the nearest values outside on either side.
    EXPECT_EQ(RZCGIConfigSetGatheringDetectLink(handle, 0, 3, &links->levels[1]), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectLink(handle, 0, -1, &links->levels[1]), -4);
    EXPECT_NO_REQUEST(device);

    device.Queue("get.smart.gatheringdetection.eventhandler", XmlReply(2, ""));
    EXPECT_EQ(RZCGIConfigGetGatheringDetectLink(handle, 0, links.get()), 2);
    // The record still held the major and critical linkages from the successful read, so this
    // shows that a failed read wipes all levels and leaves no old data behind.
    EXPECT_TRUE(AllZero(*links));
}

TEST_F(CrowdGathering, EventHandlerReadAndWrite) {
    // The single linkage uses peoplegather both in its command and as its block name, not
    // gatheringdetection as the per-level one does.
    device.Queue("get.smart.peoplegather.eventhandler",
                 XmlReply(0, std::string("<peoplegather>") + kLinkageXml + "</peoplegather>"));
    device.Queue("set.smart.peoplegather.eventhandler", XmlReply(0, ""));
    auto config = std::make_unique<EventHandlerConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);
    ASSERT_EQ(RZCGIConfigGetGatheringDetectEventHandler(handle, 4, config.get()), 0);
    ExpectLinkage(*config);
    ASSERT_EQ(RZCGIConfigSetGatheringDetectEventHandler(handle, 4, config.get()), 0);
    // Three requests in order: the read, its one system info request for the linkage found, then
    // the write.
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.peoplegather.eventhandler", "<content><channel>5</channel></content>"));
    EXPECT_EQ(Body(1), kSystemInfoRequest);
    EXPECT_EQ(Body(2), WriteBody("set.smart.peoplegather.eventhandler", 5,
                                 std::string("<peoplegather>") + kLinkageXml + "</peoplegather>"));

    // The people-counting block is not this family's.
    device.ClearLog();
    device.Queue("get.smart.peoplegather.eventhandler",
                 XmlReply(0, std::string("<peoplecounting>") + kLinkageXml + "</peoplecounting>"));
    std::memset(config.get(), 0x5a, sizeof *config);
    // A reply without the expected block is a success with a zeroed record here, whereas the
    // gathering setting's read returns -1 in that case. Callers can't tell a missing linkage from
    // an empty one by the result.
    EXPECT_EQ(RZCGIConfigGetGatheringDetectEventHandler(handle, 0, config.get()), 0);
    EXPECT_TRUE(AllZero(*config));
    // With no linkage found there is nothing to complete, so the system info request is not sent.
    EXPECT_EQ(device.Count(), 1u);

    device.Queue("set.smart.peoplegather.eventhandler", XmlReply(19, ""));
    EXPECT_EQ(RZCGIConfigSetGatheringDetectEventHandler(handle, 0, config.get()), 19);
}

// ---- Arguments ------------------------------------------------------------------------

TEST_F(CrowdGathering, BadArgumentsSendNothingAndLeaveRecordsAlone) {
    GatheringDetectConfig config;
    std::memset(&config, 0x5a, sizeof config);
    // A copy of the garbage-filled record, to prove byte for byte that a refused read writes
    // nothing into it.
    const GatheringDetectConfig before = config;
    ScheduleConfig schedule;
    // The schedule is filled so that the -4 for channel -1 is due to the channel and not to a
    // schedule that would be refused by itself.
    FillSchedule(schedule, 6);
    auto links = std::make_unique<LevelEventHandlers>();
    EventHandlerConfig linkage{};

    EXPECT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, -1, &config), -4);
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectConfig(handle, -1, &config), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectSchedule(handle, -1, &schedule), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectSchedule(handle, -1, &schedule), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectLink(handle, -1, links.get()), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectLink(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectLink(handle, -1, 0, &linkage), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectLink(handle, 0, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectEventHandler(handle, -1, &linkage), -4);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectEventHandler(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectEventHandler(handle, -1, &linkage), -4);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectEventHandler(handle, 0, nullptr), -4);
    // One check at the end is enough for all the calls above, since a request from any of them
    // would still be in the log.
    EXPECT_NO_REQUEST(device);

    // A null handle has its own code, -5. The other arguments are in range here, so this group
    // doesn't settle which code wins when both the handle and an argument are bad.
    EXPECT_EQ(RZCGIConfigGetGatheringDetectConfig(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectConfig(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectSchedule(nullptr, 0, &schedule), -5);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectSchedule(nullptr, 0, &schedule), -5);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectLink(nullptr, 0, links.get()), -5);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectLink(nullptr, 0, 0, &linkage), -5);
    EXPECT_EQ(RZCGIConfigGetGatheringDetectEventHandler(nullptr, 0, &linkage), -5);
    EXPECT_EQ(RZCGIConfigSetGatheringDetectEventHandler(nullptr, 0, &linkage), -5);
}

// Every gathering request waits the usual 5 s, the alarm-output request of a
// linkage read too.
TEST_F(CrowdGathering, EveryRequestWaitsFiveSeconds) {
    device.Fallback(Reply{200, {}, XmlReply(0, "")});
    // The link read needs a reply with a level in it, because only a linkage that is found
    // triggers the system info request whose timeout is to be checked.
    device.Queue("get.smart.gatheringdetection.eventhandler",
                 XmlReply(0, "<gatheringdetection><minorAlarm>" + std::string(kEmptyLinkageXml) +
                                 "</minorAlarm></gatheringdetection>"));
    // The log has to exist before the first call, as its values are compared with the full list of
    // requests at the end.
    TimeoutLog timeouts;
    GatheringDetectConfig config{};
    ScheduleConfig schedule{};
    FillSchedule(schedule, 6);
    auto links = std::make_unique<LevelEventHandlers>();
    EventHandlerConfig handler{};
    // The results are ignored on purpose. The fallback reply has no content, so some reads may
    // report failure, but the request has gone out by then and its timeout is all that counts
    // here.
    RZCGIConfigGetGatheringDetectConfig(handle, 0, &config);
    RZCGIConfigSetGatheringDetectConfig(handle, 0, &config);
    RZCGIConfigGetGatheringDetectSchedule(handle, 0, &schedule);
    // The read above has written into the schedule, so it is filled again. A schedule refused by
    // the write would send nothing, and the count below would fall short.
    FillSchedule(schedule, 6);
    RZCGIConfigSetGatheringDetectSchedule(handle, 0, &schedule);
    RZCGIConfigGetGatheringDetectLink(handle, 0, links.get());
    RZCGIConfigSetGatheringDetectLink(handle, 0, 0, &handler);
    RZCGIConfigGetGatheringDetectEventHandler(handle, 0, &handler);
    RZCGIConfigSetGatheringDetectEventHandler(handle, 0, &handler);
    // Eight calls send one request each, and the link read adds one system info request for its
    // minor level, which makes nine. The single linkage read adds none, as the fallback reply
    // holds no linkage.
    ASSERT_EQ(device.Count(), 9u);
    EXPECT_EQ(device.RequestsOf("get.system.info").size(), 1u);
    // The values are in milliseconds. Comparing the whole vector checks both that there were nine
    // waits and that each was 5000.
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>(9, 5000));
}

}  // namespace
