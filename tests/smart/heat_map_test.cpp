// Heat map: the setting with its areas and week schedule, and the report of a
// time span with its colour table, space grid and picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "base/handover_failure.h"
#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using Heatmap = SmartSession;

// Eight areas in the writer's form; area i has corners (10i + k, 100 + k)
// and exist i % 2.
std::string AreasXml() {
    // Areas count from 1 in the text and from 0 in the record. Area 3 of the record, for instance,
    // goes out as subid 4 with the corners 30,100 to 33,103 and exist 1. ExpectAreas computes the
    // same numbers, so the two must change together.
    std::string text = "<sublist>";
    for (int i = 0; i < 8; ++i) {
        text += "<sub><subid>" + std::to_string(i + 1) + "</subid><area><pointlist>";
        for (int k = 0; k < 4; ++k)
            text += "<point>" + std::to_string(10 * i + k) + "," + std::to_string(100 + k) + "</point>";
        // The exist values alternate between 0 and 1, so a reader that shifts the areas by one or
        // gives them all the same value fails in ExpectAreas.
        text += "</pointlist><pointnum>4</pointnum></area><exist>" + std::to_string(i % 2) + "</exist></sub>";
    }
    return text + "</sublist>";
}

// An item carries its limits in rge and its value as text. No two items have the same limits and
// value, so swapped items show up; minobject adds negative numbers and scenechange sits on its
// upper limit. This string must stay above kSettingXml, because namespace-scope objects of one
// file that need run-time construction are built in the order they are defined.
const std::string kItemsXml =
    "<sensitivity rge=\"1,10\">5</sensitivity><background rge=\"0,100\">40</background>"
    "<minobject rge=\"-3,7\">-2</minobject><scenechange rge=\"2,9\">9</scenechange>";

// A setting in the very form the writer sends it.
const std::string kSettingXml = "<heatmap><enabled>true</enabled>" + AreasXml() + kItemsXml +
                                "<objectracking>true</objectracking></heatmap>";

// The trace name is needed because a failure reports a place inside this helper, which is the same
// for all four items.
void ExpectItem(const HeatmapItem& item, int min, int max, int value, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(item.min, min);
    EXPECT_EQ(item.max, max);
    EXPECT_EQ(item.value, value);
}

// Checks a record against the numbers AreasXml generates; area 3 must hold exist 1 and the corners
// (30,100) to (33,103).
void ExpectAreas(const HeatmapConfig& config) {
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("area " + std::to_string(i));
        EXPECT_EQ(config.areas[i].exist, static_cast<uint32_t>(i % 2));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(config.areas[i].points[k].x, 10 * i + k);
            EXPECT_EQ(config.areas[i].points[k].y, 100 + k);
        }
    }
}

// Hands out a record full of 0x5a bytes. A field the reader forgets then reads as 0x5a5a5a5a
// instead of a believable 0, which gives the checks for cleared fields their meaning. The memset
// relies on the record being plain data without constructors of its own.
std::unique_ptr<HeatmapConfig> Dirty() {
    auto config = std::make_unique<HeatmapConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);
    return config;
}

// One call makes two requests, the setting first and the schedule second, and both replies end up
// in the same record. The caller's channel counts from 0 and the device's from 1, so channel 2 is
// asked for as 3.
TEST_F(Heatmap, ReadsSettingAndSchedule) {
    device.Queue("get.heatmap.setting", XmlReply(0, kSettingXml));
    // The 5 selects the schedule's contents and must be the same number that ExpectSchedule gets
    // at the end.
    device.Queue("get.heatmap.schedule", XmlReply(0, ScheduleXml(5)));
    auto config = Dirty();
    ASSERT_EQ(RZCGIConfigGetHeatmap(handle, 2, config.get()), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.heatmap.setting", "<content><channel>3</channel></content>"));
    EXPECT_EQ(Body(1), XmlRequest("get.heatmap.schedule", "<content><channel>3</channel></content>"));
    EXPECT_EQ(config->enabled, 1u);
    EXPECT_EQ(config->objectracking, 1u);
    ExpectItem(config->sensitivity, 1, 10, 5, "sensitivity");
    ExpectItem(config->background, 0, 100, 40, "background");
    ExpectItem(config->minobject, -3, 7, -2, "minobject");
    ExpectItem(config->scenechange, 2, 9, 9, "scenechange");
    ExpectAreas(*config);
    ExpectSchedule(config->schedule, 5);
}

// The write makes two requests as well, and its order matters: the setting must be accepted before
// the schedule goes out, as WriterFailures shows.
TEST_F(Heatmap, WritesSettingThenSchedule) {
    HeatmapConfig config{};
    config.enabled = 1;
    config.objectracking = 0;
    config.sensitivity = {1, 10, 5};
    config.background = {0, 100, 40};
    config.minobject = {-3, 7, -2};
    config.scenechange = {2, 9, 9};
    // The inner braces are the four corners and the last number is exist. Areas 1 to 6 stay zero
    // on purpose, to show that unused areas are sent too.
    config.areas[0] = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 1};
    config.areas[7].exist = 0xffffffffu;  // written as the device's -1
    FillSchedule(config.schedule, 2);
    device.Queue("set.heatmap.setting", XmlReply(0, ""));
    device.Queue("set.heatmap.schedule", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetHeatmap(handle, 0, &config), 0);
    ASSERT_EQ(device.Count(), 2u);

    std::string areas = "<sublist><sub><subid>1</subid><area><pointlist><point>1,2</point><point>3,4</point>"
                        "<point>5,6</point><point>7,8</point></pointlist><pointnum>4</pointnum></area>"
                        "<exist>1</exist></sub>";
    // Unused areas are not left out: each goes out with four 0,0 corners and pointnum 4. Area 8
    // has exist 0xffffffff, which is -1 when the same 32 bits are read as a signed number.
    for (int i = 2; i <= 8; ++i) {
        areas += "<sub><subid>" + std::to_string(i) +
                 "</subid><area><pointlist><point>0,0</point><point>0,0</point><point>0,0</point>"
                 "<point>0,0</point></pointlist><pointnum>4</pointnum></area><exist>" +
                 (i == 8 ? "-1" : "0") + "</exist></sub>";
    }
    areas += "</sublist>";
    // A write puts the channel number in an id element inside channel, while a read puts it
    // straight into channel. The items go out with their rge limits, built from the record's min
    // and max, so the expected text can reuse kItemsXml.
    EXPECT_EQ(Body(0), XmlRequest("set.heatmap.setting", "<content><channel><id>1</id><heatmap><enabled>true</enabled>" +
                                                             areas + kItemsXml +
                                                             "<objectracking>false</objectracking></heatmap>"
                                                             "</channel></content>"));
    // The schedule travels in a heatmap element of its own, with the same channel id as the
    // setting.
    EXPECT_EQ(Body(1), XmlRequest("set.heatmap.schedule", "<content><channel><id>1</id><heatmap>" + ScheduleXml(2) +
                                                              "</heatmap></channel></content>"));
}


// Both switches are unsigned: any value but 0 goes out as "true".
TEST_F(Heatmap, WriteSwitchesAreTrueWhenNotZero) {
    // 0x80000000 has just the top bit set, so it would count as off if the switch were tested as a
    // signed number above 0. The 2 catches a comparison with 1. The first two cases set one switch
    // at a time, so swapped switches fail too.
    struct Case {
        uint32_t enabled, objectracking;
        const char *enabledText, *trackingText;
    } cases[] = {
        {0x80000000u, 0, "true", "false"},
        {0, 0x80000000u, "false", "true"},
        {0xFFFFFFFFu, 2, "true", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        // Without this, Body(0) would still be the setting request of the first case.
        device.ClearLog();
        HeatmapConfig config{};
        config.enabled = c.enabled;
        config.objectracking = c.objectracking;
        FillSchedule(config.schedule, 1);
        device.Queue("set.heatmap.setting", XmlReply(0, ""));
        device.Queue("set.heatmap.schedule", XmlReply(0, ""));
        ASSERT_EQ(RZCGIConfigSetHeatmap(handle, 0, &config), 0);
        const std::string body = Body(0);
        // The searched text includes the neighbouring tags, which pins the place as well as the
        // value: enabled comes directly after the opening heatmap tag, and objectracking directly
        // before the closing one.
        EXPECT_NE(body.find(std::string("<heatmap><enabled>") + c.enabledText + "</enabled><sublist>"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find(std::string("<objectracking>") + c.trackingText + "</objectracking></heatmap>"),
                  std::string::npos)
            << body;
    }
}
// A setting read and written back goes out as the device sent it; the
// schedule is not checked (an all-zero period goes out as it is).
TEST_F(Heatmap, ReadThenWriteBack) {
    // All four replies are queued before the first call. The read takes two and the write two, so
    // the written bodies are at indexes 2 and 3 of the log.
    device.Queue("get.heatmap.setting", XmlReply(0, kSettingXml));
    device.Queue("get.heatmap.schedule", XmlReply(0, ScheduleXml(6, true)));
    device.Queue("set.heatmap.setting", XmlReply(0, ""));
    device.Queue("set.heatmap.schedule", XmlReply(0, ""));
    auto config = Dirty();
    ASSERT_EQ(RZCGIConfigGetHeatmap(handle, 4, config.get()), 0);
    // Wednesday's second period now ends where it starts: sent all the same.
    config->schedule.week.days[3][1].enabled = 1;
    config->schedule.week.days[3][1].end = config->schedule.week.days[3][1].start;  // not before its end
    ASSERT_EQ(RZCGIConfigSetHeatmap(handle, 4, config.get()), 0);
    ASSERT_EQ(device.Count(), 4u);
    // The device's text is already in the writer's form, so any difference here is something the
    // read lost or the write changed. Channel 4 goes out as id 5.
    EXPECT_EQ(fake::XmlContent(Body(2)), "<content><channel><id>5</id>" + kSettingXml + "</channel></content>");
    std::string schedule = ScheduleXml(6, true);
    // The search starts at the wednesday element, so an equal end time on an earlier day cannot be
    // picked by mistake.
    const size_t end = schedule.find("<end>06:30:00</end>", schedule.find("<wednesday>"));
    ASSERT_NE(end, std::string::npos);
    // 19 is the length of the whole end element: 5 for the opening tag, 8 for the time and 6 for
    // the closing tag. The new time is the start of that period, since the record's end was set to
    // its start.
    schedule.replace(end, 19, "<end>04:15:01</end>");
    EXPECT_EQ(Body(3), XmlRequest("set.heatmap.schedule",
                                  "<content><channel><id>5</id><heatmap>" + schedule + "</heatmap></channel></content>"));
}

// Each case is one setting reply that must be accepted with result 0, however odd its content. The
// record is dirty again for each case, so an expected 0 was really written by the read.
TEST_F(Heatmap, ReaderEdgeCases) {
    struct Case {
        const char* name;
        std::string content;
        std::function<void(const HeatmapConfig&)> check;
    };
    std::string nine = "<sublist>";
    // The areas carry exist 1 to 9. The ninth must be dropped and not written past the array, and
    // the values above 1 show that exist is kept as a number and not reduced to a flag.
    for (int i = 0; i < 9; ++i) nine += "<sub><exist>" + std::to_string(i + 1) + "</exist></sub>";
    nine += "</sublist>";
    const Case cases[] = {
        {"one item, range of one number, other texts",
         "<heatmap><enabled>True</enabled><objectracking>1</objectracking><sublist/></heatmap>"
         "<sensitivity rge=\"1,10\">5</sensitivity><background rge=\"7\">3</background>"
         "<minobject rge=\"4,x\"/>",
         [](const HeatmapConfig& c) {
             // Only the exact text true switches something on, so both True and 1 read as 0.
             EXPECT_EQ(c.enabled, 0u);
             EXPECT_EQ(c.objectracking, 0u);
             ExpectItem(c.sensitivity, 1, 10, 5, "sensitivity");
             // A range of one number gives no limits at all, not even the lower one, but the value
             // 3 is still read.
             ExpectItem(c.background, 0, 0, 3, "background");
             // The range 4,x is dropped as a whole, although its first part is a number, and the
             // empty element has the value 0.
             ExpectItem(c.minobject, 0, 0, 0, "minobject");
             // An item missing from the reply is zero and no error. The items of this case stand
             // after the heatmap element and are found there as well as inside it.
             ExpectItem(c.scenechange, 0, 0, 0, "scenechange");
             // An empty sublist is a valid answer with no areas, whereas a missing sublist makes
             // the read fail, as ReaderFailures shows.
             EXPECT_TRUE(AllZero(c.areas));
         }},
        {"nine areas fill eight", "<heatmap>" + nine + "</heatmap>",
         [](const HeatmapConfig& c) {
             for (int i = 0; i < 8; ++i) EXPECT_EQ(c.areas[i].exist, static_cast<uint32_t>(i + 1));
         }},
        {"five corners fill four; a corner of another form keeps its place",
         "<heatmap><sublist><sub><area><pointlist><point>1,2</point><point/><point>7</point>"
         "<point>5,6</point><point>9,9</point></pointlist></area><exist>-1</exist></sub>"
         "<sub><pointlist><point>3,4</point></pointlist></sub></sublist></heatmap>",
         [](const HeatmapConfig& c) {
             // Corners are counted by element, readable or not. The empty point takes slot 1 and
             // the lone 7 takes slot 2, both as zeros, so 5,6 lands in slot 3; the fifth corner,
             // 9,9, has no slot left.
             const HeatmapArea& a = c.areas[0];
             EXPECT_EQ(a.exist, 0xffffffffu);
             EXPECT_EQ(a.points[0].x, 1);
             EXPECT_EQ(a.points[0].y, 2);
             EXPECT_EQ(a.points[1].x, 0);
             EXPECT_EQ(a.points[2].x, 0);
             EXPECT_EQ(a.points[2].y, 0);
             EXPECT_EQ(a.points[3].x, 5);
             EXPECT_EQ(a.points[3].y, 6);
             // The second area has its pointlist directly under sub, without an area element
             // around it, and its corner is read all the same.
             EXPECT_EQ(c.areas[1].points[0].x, 3);
             EXPECT_EQ(c.areas[1].points[0].y, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.heatmap.setting", XmlReply(0, c.content));
        device.Queue("get.heatmap.schedule", XmlReply(0, ScheduleXml(6)));
        auto config = Dirty();
        ASSERT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), 0);
        c.check(*config);
        // The schedule must arrive in full in each case, since odd content in the setting does not
        // stop the second request.
        ExpectSchedule(config->schedule, 6);
    }
}

TEST_F(Heatmap, ReaderFailures) {
    // No "heatmap": -1, cleared, no schedule asked for.
    device.Queue("get.heatmap.setting", XmlReply(0, kItemsXml));
    // The reply holds all four items but no heatmap element, so even the items, which may stand
    // outside that element, must stay unread.
    auto config = Dirty();
    EXPECT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), -1);
    EXPECT_TRUE(AllZero(*config));
    EXPECT_EQ(device.Count(), 1u);

    // No "sublist": -1 with the switches and items filled, no schedule asked for.
    device.ClearLog();
    device.Queue("get.heatmap.setting",
                 XmlReply(0, "<heatmap><enabled>true</enabled>" + kItemsXml + "</heatmap>"));
    config = Dirty();
    EXPECT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), -1);
    EXPECT_EQ(config->enabled, 1u);
    // The switches and items are read before the sublist is looked for, which is why they survive
    // this failure while the areas and the schedule stay zero.
    ExpectItem(config->scenechange, 2, 9, 9, "scenechange");
    EXPECT_TRUE(AllZero(config->areas));
    EXPECT_TRUE(AllZero(config->schedule));
    EXPECT_EQ(device.Count(), 1u);

    // The schedule's failure is the result; the setting stays read.
    device.Queue("get.heatmap.setting", XmlReply(0, kSettingXml));
    // The reply carries a complete schedule next to error 12, so the result must come from the
    // error number and not from whether a schedule could be parsed.
    device.Queue("get.heatmap.schedule", XmlReply(12, ScheduleXml(6)));
    config = Dirty();
    EXPECT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), 12);
    ExpectAreas(*config);

    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // The first two replies contain a full, readable setting. It must not reach the record when
    // the error number is not 0 or is absent.
    const Case cases[] = {
        {"device error", Reply{200, {}, XmlReply(21, kSettingXml)}, 21},
        {"no error element", Reply{200, {}, "<envelope><body>" + kSettingXml + "</body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "<envelope><body"}, -1},
        {"HTTP status", Reply{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.heatmap.setting", c.reply);
        config = Dirty();
        EXPECT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), c.result);
        // A failed read leaves a cleared record and not the caller's old one; refused arguments,
        // in contrast, leave the record alone, as BadArgumentsSendNothing checks.
        EXPECT_TRUE(AllZero(*config));
        EXPECT_EQ(device.Count(), 1u);
    }
}

// The log is not cleared between the steps, so the counts run on: one request for the refused
// setting, one more for the unreadable answer, then two for the call that gets as far as the
// schedule.
TEST_F(Heatmap, WriterFailures) {
    HeatmapConfig config{};
    // A refused setting leaves the schedule unsent.
    device.Queue("set.heatmap.setting", XmlReply(30, ""));
    EXPECT_EQ(RZCGIConfigSetHeatmap(handle, 0, &config), 30);
    EXPECT_EQ(device.Count(), 1u);
    // The HTTP status is 200, but an answer that is not XML cannot confirm anything, so the result
    // is -1 and the schedule is held back here too.
    device.Queue("set.heatmap.setting", Reply{200, {}, "no xml"});
    EXPECT_EQ(RZCGIConfigSetHeatmap(handle, 0, &config), -1);
    EXPECT_EQ(device.Count(), 2u);
    // A refused schedule is the result.
    device.Queue("set.heatmap.setting", XmlReply(0, ""));
    device.Queue("set.heatmap.schedule", XmlReply(31, ""));
    EXPECT_EQ(RZCGIConfigSetHeatmap(handle, 0, &config), 31);
    EXPECT_EQ(device.Count(), 4u);
}

// ---- Report -------------------------------------------------------------------

HeatmapQuery Query() {
    HeatmapQuery query{};
    query.reporttype = 2;
    query.type = 1;
    // The two 99s are in fields the request does not use: the sent text is 2026-03-04t05:06:07z,
    // and a 99 showing up in it would give away a shifted field.
    query.start = CGITime{2026, 3, 4, 99, 5, 6, 7, 99};
    query.end = CGITime{2026, 12, 31, 0, 23, 59, 59, 0};
    return query;
}

// A report filled with 0x5a bytes; a picture handed over is released with it.
struct Report {
    // The fill covers the image pointer too. Until a search has written to it, that pointer is no
    // address and must not be read through or freed.
    Report() : value(std::make_unique<HeatmapReport>()) { std::memset(value.get(), 0x5a, sizeof *value); }
    ~Report() {
        // Builds a pointer from the same 0x5a bytes to recognise an image field no call has
        // written. Passing that pattern to free would be undefined; a null pointer needs no
        // special case, because free ignores it.
        uint8_t* untouched;
        std::memset(&untouched, 0x5a, sizeof untouched);
        if (value->image != untouched) std::free(value->image);
    }
    HeatmapReport* operator->() { return value.get(); }
    HeatmapReport* get() { return value.get(); }
    std::unique_ptr<HeatmapReport> value;
};

// The length is passed along, so bytes after a zero byte are encoded too. The encoder's buffer
// belongs to the caller and is freed here once copied; a null result becomes an empty string.
std::string Base64(const std::string& bytes) {
    char* text = RZBASE64Encode(bytes.data(), bytes.size());
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

TEST_F(Heatmap, SearchSendsTheSpanAndReadsEveryField) {
    // The explicit length 7 is required. The data has a zero byte after PNG, and a string made
    // from the literal alone would end there with 4 bytes.
    const std::string picture("\x89PNG\0\x01\xff", 7);
    device.Queue("get.heatmap.report",
                 XmlReply(0, "<heatmap><reporttype>2</reporttype><type>1</type><maxtime>600</maxtime>"
                             "<row>3</row><col>4</col><timedata>5,0,-7,12</timedata>"
                             "<colortable><argb>255,16,32,64</argb><argb>1,2,3</argb><note>0,0,0,0</note>"
                             "<argb/><argb>0,0,0,9</argb></colortable>"
                             "<spacedata>1,2,3,4;5,6,7,8;9,10,11,12</spacedata><img>" +
                                 Base64(picture) + "</img></heatmap>"));
    HeatmapQuery query = Query();
    Report report;
    ASSERT_EQ(RZCGIConfigHeatmapSearch(handle, 1, &query, report.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Channel 1 goes out as id 2, and both times are written with a small t and z.
    EXPECT_EQ(Body(0), XmlRequest("get.heatmap.report",
                                  "<content><channel><id>2</id><heatmap><reporttype>2</reporttype><type>1</type>"
                                  "<starttime>2026-03-04t05:06:07z</starttime><endtime>2026-12-31t23:59:59z"
                                  "</endtime></heatmap></channel></content>"));
    EXPECT_EQ(report->reporttype, 2);
    EXPECT_EQ(report->type, 1);
    EXPECT_EQ(report->maxtime, 600);
    EXPECT_EQ(report->row, 3);
    EXPECT_EQ(report->col, 4);
    // The list is short, so timeCount tells how many entries count and the rest of the array must
    // be zero.
    ASSERT_EQ(report->timeCount, 4);
    EXPECT_EQ(report->timedata[0], 5);
    EXPECT_EQ(report->timedata[1], 0);
    EXPECT_EQ(report->timedata[2], -7);
    EXPECT_EQ(report->timedata[3], 12);
    for (int i = 4; i < RZCGI_HEATMAP_TIMES; ++i) EXPECT_EQ(report->timedata[i], 0);
    // An argb entry needs four numbers, packed from the highest byte down: 255,16,32,64 becomes
    // 0xff102040. The entry with three numbers, the empty one and the note element are skipped
    // without leaving a gap, so 0,0,0,9 follows directly as colour 1. Area corners behave
    // differently and keep their place.
    ASSERT_EQ(report->colourCount, 2);
    EXPECT_EQ(report->colours[0], 0xff102040u);
    EXPECT_EQ(report->colours[1], 9u);
    for (int i = 2; i < RZCGI_HEATMAP_COLOURS; ++i) EXPECT_EQ(report->colours[i], 0u);
    // The grid is handed over as the device's text and is not split into numbers; the semicolons
    // separate the 3 rows of 4 values.
    EXPECT_STREQ(report->spacedata, "1,2,3,4;5,6,7,8;9,10,11,12");
    ASSERT_NE(report->image, nullptr);
    ASSERT_EQ(report->imageLength, picture.size());
    // The comparison goes by imageLength, since the picture contains a zero byte and cannot be
    // treated as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(report->image), report->imageLength), picture);
    EXPECT_EQ(RZCGIConfigHeatmapSearchFree(handle, report->image), 0);
    // The search handed the buffer to the caller and the call above released it. Without this
    // reset, the destructor of Report would free it a second time.
    report->image = nullptr;
}

TEST_F(Heatmap, SearchWithoutMemoryForThePictureFails) {
    const std::string reply = XmlReply(0, "<heatmap><row>3</row><img>" + Base64("picture") + "</img></heatmap>");
    device.Queue("get.heatmap.report", reply);
    HeatmapQuery query = Query();
    Report report;
    {
        HandOverFailure failure(0, 1);
        EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, report.get()), RZCGI_ERR_FAILED);
    }
    EXPECT_EQ(report->row, 3);  // read before the picture
    EXPECT_EQ(report->image, nullptr);
    EXPECT_EQ(report->imageLength, 0u);

    device.Queue("get.heatmap.report", reply);
    Report again;
    ASSERT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, again.get()), 0);
    ASSERT_EQ(again->imageLength, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->image), again->imageLength), "picture");
    EXPECT_EQ(RZCGIConfigHeatmapSearchFree(handle, again->image), 0);
    again->image = nullptr;
}

TEST_F(Heatmap, SearchBoundsEveryList) {
    std::string colours, times;
    // 33 colours are one more than the table holds, and the 40 times end in a comma. The values
    // count up from 1, so it shows that the first 32 are kept and in which order.
    for (int i = 0; i < 33; ++i) colours += "<argb>0,0,0," + std::to_string(i + 1) + "</argb>";
    for (int i = 0; i < 40; ++i) times += std::to_string(i + 1) + ",";
    device.Queue("get.heatmap.report", XmlReply(0, "<heatmap><colortable>" + colours + "</colortable><timedata>" +
                                                       times + "</timedata><img>***</img></heatmap>"));
    HeatmapQuery query = Query();
    Report report;
    ASSERT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, report.get()), 0);
    ASSERT_EQ(report->colourCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(report->colours[i], static_cast<uint32_t>(i + 1));
    ASSERT_EQ(report->timeCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(report->timedata[i], i + 1);
    // A picture that is no Base64 is not handed over.
    EXPECT_EQ(report->image, nullptr);
    // A picture that cannot be decoded does not fail the search: the result is 0, with a null
    // image and length 0. A caller must look at the image before using it.
    EXPECT_EQ(report->imageLength, 0u);
    EXPECT_EQ(report->spacedata[0], '\0');
}

TEST_F(Heatmap, SpaceDataMustFitTheField) {
    // The longest text that fits is one character shorter than the field, because the last byte
    // holds the terminator.
    const std::string fits(RZCGI_HEATMAP_SPACEDATA - 1, '7');
    device.Queue("get.heatmap.report", XmlReply(0, "<heatmap><spacedata>" + fits + "</spacedata></heatmap>"));
    HeatmapQuery query = Query();
    Report report;
    ASSERT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, report.get()), 0);
    EXPECT_EQ(std::string(report->spacedata), fits);

    // One character more: -10, with what came before it read and the time
    // data and picture not.
    const std::string tooLong(RZCGI_HEATMAP_SPACEDATA, '7');
    device.Queue("get.heatmap.report",
                 XmlReply(0, "<heatmap><row>3</row><colortable><argb>1,1,1,1</argb></colortable><spacedata>" +
                                 tooLong + "</spacedata><timedata>1,2</timedata><img>" + Base64("abc") +
                                 "</img></heatmap>"));
    // A fresh report is filled with 0x5a again, so the zeros expected below come from this call
    // and not from the one before.
    Report second;
    EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, second.get()), RZCGI_ERR_HEATMAP_SPACEDATA);
    EXPECT_EQ(RZCGI_ERR_HEATMAP_SPACEDATA, -10);
    EXPECT_EQ(second->row, 3);
    EXPECT_EQ(second->colourCount, 1);
    // A text that is too long is not cut to fit. The field stays empty, so half a grid cannot be
    // taken for a whole one.
    EXPECT_EQ(second->spacedata[0], '\0');
    EXPECT_EQ(second->timeCount, 0);
    EXPECT_EQ(second->image, nullptr);
}

TEST_F(Heatmap, SearchFailures) {
    HeatmapQuery query = Query();
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    // In the first two replies a row of 3 is present, once outside a heatmap element and once
    // beside an error number. It must not be read in either case.
    const Case cases[] = {
        {"no heatmap", Reply{200, {}, XmlReply(0, "<row>3</row>")}, -1},
        {"device error", Reply{200, {}, XmlReply(7, "<heatmap><row>3</row></heatmap>")}, 7},
        {"not XML", Reply{200, {}, "<heatmap"}, -1},
        {"HTTP status", Reply{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.heatmap.report", c.reply);
        Report report;
        EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, report.get()), c.result);
        // The search clears the whole report, the image pointer and counts included, so a caller
        // may look at them after a failure too.
        EXPECT_TRUE(AllZero(*report.get()));
    }
}

TEST_F(Heatmap, BadArgumentsSendNothing) {
    auto config = Dirty();
    // Kept to prove that a refused argument is noticed before the record is cleared.
    const HeatmapConfig before = *config;
    EXPECT_EQ(RZCGIConfigGetHeatmap(handle, -1, config.get()), -4);
    EXPECT_EQ(std::memcmp(config.get(), &before, sizeof before), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetHeatmap(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetHeatmap(handle, -1, config.get()), -4);
    EXPECT_EQ(RZCGIConfigSetHeatmap(handle, 0, nullptr), -4);
    HeatmapQuery query = Query();
    Report report;
    EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, -1, &query, report.get()), -4);
    EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, 0, nullptr, report.get()), -4);
    EXPECT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, nullptr), -4);
    // The row still shows the fill pattern of Report, so none of the three refused searches
    // cleared the report.
    EXPECT_EQ(report->row, 0x5a5a5a5a) << "the report was touched";
    // Releasing a null picture succeeds, so the result of a search without a picture can be passed
    // on unchecked.
    EXPECT_EQ(RZCGIConfigHeatmapSearchFree(handle, nullptr), 0);
    EXPECT_NO_REQUEST(device);

    // The other arguments are good here, so -5 can only come from the null handle.
    EXPECT_EQ(RZCGIConfigGetHeatmap(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigSetHeatmap(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigHeatmapSearch(nullptr, 0, &query, report.get()), -5);
    // A null handle releases nothing: the buffer is still the caller's.
    void* buffer = std::malloc(16);
    // The buffer is real memory from malloc: had the call released it, the free below would be a
    // second one.
    EXPECT_EQ(RZCGIConfigHeatmapSearchFree(nullptr, buffer), -5);
    std::free(buffer);
}

// Every heat-map request waits the usual 5 s.
TEST_F(Heatmap, EveryRequestWaitsFiveSeconds) {
    device.Queue("get.heatmap.setting", XmlReply(0, kSettingXml));
    device.Queue("get.heatmap.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("set.heatmap.setting", XmlReply(0, ""));
    device.Queue("set.heatmap.schedule", XmlReply(0, ""));
    // An empty heatmap element is enough for a successful search; all its fields are optional.
    device.Queue("get.heatmap.report", XmlReply(0, "<heatmap></heatmap>"));
    TimeoutLog timeouts;
    auto config = Dirty();
    ASSERT_EQ(RZCGIConfigGetHeatmap(handle, 0, config.get()), 0);
    ASSERT_EQ(RZCGIConfigSetHeatmap(handle, 0, config.get()), 0);
    HeatmapQuery query{};
    auto report = std::make_unique<HeatmapReport>();
    ASSERT_EQ(RZCGIConfigHeatmapSearch(handle, 0, &query, report.get()), 0);
    // Five requests are expected: two for the read, two for the write and one for the search.
    // Their waiting times are compared in milliseconds, and the length of the list also catches a
    // request too many or too few.
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>(5, 5000));
}

}  // namespace
