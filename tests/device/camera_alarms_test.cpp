// Camera alarms: the motion and cry-detection alarms over JSON and the
// human-tracking switch over XML, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_alarms.h"
#include "session/RZCGIConfig.h"

using fake::JsonReply;
using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;
using nlohmann::json;

namespace {

using CameraAlarms = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // The tests compare whole request bodies with this text, so the spacing and the order of the
    // members count, down to the missing space before "username" and "password". content is pasted
    // in unquoted and must bring its own key, as in "content": { "alarmtype": 2 }. The closing " }
    // }" ends the body and then the whole request.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// The alarm type is the one thing that tells the two reads apart: 2 asks for the motion alarm, 21
// for the cry alarm. Both share the same command, so a mixed-up type would show in these texts and
// nowhere else in the request.
const std::string kMotionRequest = JsonRequest("get.alarm.detailInfo", "\"content\": { \"alarmtype\": 2 }");
const std::string kCryRequest = JsonRequest("get.alarm.detailInfo", "\"content\": { \"alarmtype\": 21 }");

// Wraps channel in the content and config levels that both alarm reads walk through. A nonzero
// error still carries the full channel, which lets a test show that the error is checked before
// values are taken over.
std::string AlarmReply(const json& channel, int error = 0) {
    return JsonReply(error, {{"content", {{"config", {{"channel", channel}}}}}});
}

// The double braces matter: {{"peds", 1}} makes an object, while {"peds", 1} would make an array
// of a text and a number. {10, 600} does become an array, which is the form the range needs.
json MotionChannel() {
    return {{"id", 3},
            {"enabled", 1},
            {"sensitivity", 4},
            {"max_sensitivity", 9},
            {"schedule_mode", "always"},
            {"smart_filter", {{"peds", 1}}},
            {"interval", {{"value", 120}, {"range", {10, 600}}}}};
}

// A full JSON week: day d section s has start "d:s", end "d:s+", enabled s % 2.
json Week(int days = 7) {
    // The labels make a misplaced entry visible: day 6, section 5 starts at "6:5", ends at "6:5+"
    // and is enabled, since 5 % 2 is 1. Passing days = 6 gives a well-formed week that stops one
    // day short.
    json week = json::array();
    for (int d = 0; d < days; ++d) {
        json time = json::array();
        for (int s = 0; s < 6; ++s)
            time.push_back({{"section", "s" + std::to_string(s)},
                            {"enabled", s % 2},
                            {"type", "t"},
                            {"start", std::to_string(d) + ":" + std::to_string(s)},
                            {"end", std::to_string(d) + ":" + std::to_string(s) + "+"}});
        week.push_back({{"week", "day" + std::to_string(d)}, {"time", time}});
    }
    return week;
}

// Gives a record whose bytes are all 0x5a, so a field the read forgets holds 0x5a5a5a5a and not a
// zero that looks right by chance. Text fields start without a terminator. T must be a plain
// struct, because memset writes over its bytes.
template <class T>
std::unique_ptr<T> Dirty() {
    auto record = std::make_unique<T>();
    std::memset(record.get(), 0x5a, sizeof *record);
    return record;
}

// Compares bytes and not fields, so padding counts as well. That is why zero is cleared with
// memset: T{} need not clear the padding. A dirty record passes only after the call has cleared it
// over its full size.
template <class T>
bool IsZero(const T& record) {
    T zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&record, &zero, sizeof zero) == 0;
}

// ---- Motion alarm -------------------------------------------------------------------

TEST_F(CameraAlarms, MotionReadFillsEveryField) {
    // Starting from a dirty record proves that the values below come from the reply.
    auto config = Dirty<MotionAlarmConfig>();
    device.Queue("get.alarm.detailInfo", AlarmReply(MotionChannel()));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceMoveDetection(handle, config.get()), 0);
    // Stops the test unless exactly one request was logged, so that Body(0) exists and is the read
    // just made.
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kMotionRequest);
    EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    EXPECT_EQ(config->id, 3);
    EXPECT_EQ(config->enabled, 1);
    EXPECT_EQ(config->sensitivity, 4);
    EXPECT_EQ(config->max_sensitivity, 9);
    EXPECT_EQ(config->peds, 1);
    EXPECT_EQ(config->interval, 120);
    EXPECT_EQ(config->interval_min, 10);
    EXPECT_EQ(config->interval_max, 600);
    EXPECT_STREQ(config->schedule_mode, "always");
}

TEST_F(CameraAlarms, MotionReadIntervalBoundsAndOptionalParts) {
    // The expected bounds fit one rule: both start at 60 and the range entries widen them, in
    // either order. {120, 600} gives 60 and 600, since 120 does not lower the minimum; {30, 5}
    // gives 5 and 60; without a range both stay 60. Without an interval object, value and bounds
    // are all 0. A mode of 11 characters fits the 12-byte field with its terminator; one of 12 is
    // dropped whole, not cut.
    struct Case {
        const char* name;
        json channel;
        int interval, low, high, peds;
        const char* mode;
    } cases[] = {
        {"range 120..600", {{"interval", {{"value", 90}, {"range", {120, 600}}}}}, 90, 60, 600, 0, ""},
        {"range 5..30", {{"interval", {{"value", 5}, {"range", {30, 5}}}}}, 5, 5, 60, 0, ""},
        {"no range", {{"interval", {{"value", 7}}}}, 7, 60, 60, 0, ""},
        {"no interval", {{"smart_filter", {{"peds", 2}}}}, 0, 0, 0, 2, ""},
        {"mode of 11", {{"schedule_mode", std::string(11, 'm')}}, 0, 0, 0, 0, "mmmmmmmmmmm"},
        {"mode of 12", {{"schedule_mode", std::string(12, 'm')}}, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = Dirty<MotionAlarmConfig>();
        device.Queue("get.alarm.detailInfo", AlarmReply(c.channel));
        ASSERT_EQ(RZCGIIOTConfigGetDeviceMoveDetection(handle, config.get()), 0);
        EXPECT_EQ(config->interval, c.interval);
        EXPECT_EQ(config->interval_min, c.low);
        EXPECT_EQ(config->interval_max, c.high);
        EXPECT_EQ(config->peds, c.peds);
        EXPECT_STREQ(config->schedule_mode, c.mode);
        // None of the channels has an id, so a missing number must read as 0 and not keep the 0x5a
        // filling.
        EXPECT_EQ(config->id, 0);
    }
}

// The same failures for both alarm reads; the record stays zero.
TEST_F(CameraAlarms, AlarmReadFailures) {
    // Return codes come from different layers: a positive device error or HTTP status is passed on
    // as it is, a reply that does not parse gives -900, and one that parses but lacks a needed
    // part gives -1. In the last three -1 cases an id of 1 sits at the wrong depth, so picking it
    // up there would break the zero check.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"device error", {200, {}, AlarmReply(MotionChannel(), 8)}, 8},
        {"error in body", {200, {}, "{\"body\": {\"error\": 9}}"}, 9},
        {"no error", {200, {}, "{\"body\": {}}"}, -1},
        {"not json", {200, {}, "{\"error\": 0, "}, -900},
        {"no body", {200, {}, "{\"error\": 0}"}, -1},
        {"no content", {200, {}, JsonReply(0, {{"config", {{"channel", {{"id", 1}}}}}})}, -1},
        {"no config", {200, {}, JsonReply(0, {{"content", {{"channel", {{"id", 1}}}}}})}, -1},
        {"no channel", {200, {}, JsonReply(0, {{"content", {{"config", {{"id", 1}}}}}})}, -1},
        {"http status", {503, {}, ""}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dirty record for each read makes the zero check meaningful: the call has to
        // clear the record even when it fails at the HTTP status, before there is a body to look
        // at.
        auto motion = Dirty<MotionAlarmConfig>();
        device.Queue("get.alarm.detailInfo", c.reply);
        EXPECT_EQ(RZCGIIOTConfigGetDeviceMoveDetection(handle, motion.get()), c.rc);
        EXPECT_TRUE(IsZero(*motion));
        auto cry = Dirty<CryAlarmConfig>();
        device.Queue("get.alarm.detailInfo", c.reply);
        EXPECT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, cry.get()), c.rc);
        EXPECT_TRUE(IsZero(*cry));
    }
}

TEST_F(CameraAlarms, MotionWriteSendsTheRecord) {
    // The values are given by position, so this line depends on the order of the struct's members:
    // peds is the fifth value, then come interval, its two bounds and the mode. Moving a member in
    // the struct would change what is sent here.
    MotionAlarmConfig config = {3, 1, 4, 9, 1, 120, 10, 600, "a\"b"};
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {{{200, {}, JsonReply(0)}, 0}, {{200, {}, JsonReply(6)}, 6}, {{200, {}, "nope"}, -900},
                 {{500, {}, ""}, 500}};
    for (const Case& c : cases) {
        // Without clearing, Body(0) would still be the request of the first round and the count
        // would grow past 1.
        device.ClearLog();
        device.Queue("set.alarm.detailInfo", c.reply);
        EXPECT_EQ(RZCGIIOTConfigSetDeviceMoveDetection(handle, &config), c.rc);
        // One request is expected in the failing rounds too: an error reply or a 500 does not lead
        // to a second try.
        ASSERT_EQ(device.Count(), 1u);
        // interval_min and interval_max are not sent; the mode is escaped.
        EXPECT_EQ(Body(0), JsonRequest("set.alarm.detailInfo",
                                       "\"content\": { \"alarmtype\": 2, \"config\": { \"channel\": { "
                                       "\"id\": 3, \"enabled\": 1, \"sensitivity\": 4, \"max_sensitivity\": 9, "
                                       "\"schedule_mode\": \"a\\\"b\", \"smart_filter\": { \"peds\": 1 }, "
                                       "\"interval\": { \"value\": 120 } } } }"));
    }
}

// A schedule_mode field without a terminator is read to its width only.
TEST_F(CameraAlarms, MotionWriteReadsTheModeToItsWidth) {
    MotionAlarmConfig config;
    std::memset(&config, 0, sizeof config);
    // Fills all 12 bytes and leaves no room for a terminator, so a plain C-string read would run
    // on past the field.
    std::memset(config.schedule_mode, 'x', sizeof config.schedule_mode);
    device.Queue("set.alarm.detailInfo", JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceMoveDetection(handle, &config), 0);
    // The closing quote and the next key belong to the searched text: they prove that the value
    // ends after exactly 12 characters.
    EXPECT_NE(Body(0).find("\"schedule_mode\": \"xxxxxxxxxxxx\", \"smart_filter\""), std::string::npos) << Body(0);
}

// ---- Cry alarm ----------------------------------------------------------------------

TEST_F(CameraAlarms, CryReadFillsTheNumbersAndTheWeek) {
    auto config = Dirty<CryAlarmConfig>();
    // The range {30, 900} lies around 60, so both bounds come back unchanged.
    json channel = {{"id", 5},         {"enabled", 1},       {"sensitivity", 2}, {"max_sensitivity", 3},
                    {"schedule", Week()}, {"interval", {{"value", 300}, {"range", {30, 900}}}}};
    device.Queue("get.alarm.detailInfo", AlarmReply(channel));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, config.get()), 0);
    EXPECT_EQ(Body(0), kCryRequest);
    EXPECT_EQ(config->id, 5);
    EXPECT_EQ(config->enabled, 1);
    EXPECT_EQ(config->sensitivity, 2);
    EXPECT_EQ(config->max_sensitivity, 3);
    EXPECT_EQ(config->interval, 300);
    EXPECT_EQ(config->interval_min, 30);
    EXPECT_EQ(config->interval_max, 900);
    for (int d = 0; d < 7; ++d) {
        // The right side is a std::string, so this compares text and not pointers. The field must
        // have been terminated by the read, as the record began without any zero byte.
        EXPECT_EQ(config->schedule[d].week, "day" + std::to_string(d));
        for (int s = 0; s < 6; ++s) {
            const ScheduleSection& sec = config->schedule[d].sections[s];
            EXPECT_EQ(sec.enabled, s % 2);
            EXPECT_EQ(sec.section, "s" + std::to_string(s));
            // The type is read from the device although the cry write leaves it out.
            EXPECT_STREQ(sec.type, "t");
            EXPECT_EQ(sec.start, std::to_string(d) + ":" + std::to_string(s));
            EXPECT_EQ(sec.end, std::to_string(d) + ":" + std::to_string(s) + "+");
        }
    }
}

TEST_F(CameraAlarms, CryReadWithoutIntervalOrWithAShortWeek) {
    auto config = Dirty<CryAlarmConfig>();
    device.Queue("get.alarm.detailInfo", AlarmReply({{"id", 5}, {"schedule", Week()}}));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, config.get()), 0);
    EXPECT_EQ(config->interval, 0);
    EXPECT_EQ(config->interval_min, 0);
    EXPECT_EQ(config->interval_max, 0);
    // The last section of the last day shows that the week is read to its end when the interval is
    // missing.
    EXPECT_STREQ(config->schedule[6].sections[5].end, "6:5+");

    // Six days: -1, with the numbers and the days read so far kept.
    config = Dirty<CryAlarmConfig>();
    // The interval has a value but no range, so the bounds fall back to 60 even though the call as
    // a whole fails on the week.
    device.Queue("get.alarm.detailInfo",
                 AlarmReply({{"id", 5}, {"interval", {{"value", 70}}}, {"schedule", Week(6)}}));
    EXPECT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, config.get()), -1);
    EXPECT_EQ(config->id, 5);
    EXPECT_EQ(config->interval, 70);
    EXPECT_EQ(config->interval_min, 60);
    EXPECT_STREQ(config->schedule[5].sections[5].end, "5:5+");
    // The missing day is empty and not 0x5a, so the record was cleared before the days were filled
    // in.
    EXPECT_STREQ(config->schedule[6].week, "");

    // A schedule that is absent altogether gives the same -1 as a short one, and the id is kept as
    // well. A caller therefore can't take -1 to mean an empty record.
    config = Dirty<CryAlarmConfig>();
    device.Queue("get.alarm.detailInfo", AlarmReply({{"id", 5}}));
    EXPECT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, config.get()), -1);
    EXPECT_EQ(config->id, 5);
}

TEST_F(CameraAlarms, CryWriteSendsTheNumbersTheWeekAndTheInterval) {
    auto config = std::make_unique<CryAlarmConfig>();
    std::memset(config.get(), 0, sizeof *config);
    *config = CryAlarmConfig{5, 1, 2, 3, 300, 30, 900, {}};
    // The section names are left empty on purpose for the comparison below, where "section" must
    // be sent as an empty text and not be left out.
    for (int d = 0; d < 7; ++d) {
        std::snprintf(config->schedule[d].week, sizeof config->schedule[d].week, "day%d", d);
        for (int s = 0; s < 6; ++s) {
            ScheduleSection& sec = config->schedule[d].sections[s];
            sec.enabled = 1;
            // Gives the unsent type a word that occurs nowhere else in the request, so that a
            // plain search can show it is missing.
            std::strcpy(sec.type, "motion");
            std::strcpy(sec.start, "00:00");
            std::strcpy(sec.end, "23:59");
        }
    }
    device.Queue("set.alarm.detailInfo", JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, config.get()), 0);
    // The expected week comes from the shared helper, so the comparison below checks the frame
    // around it. The helper's text brings the "schedule" key and the opening bracket but leaves
    // the array open; the writer has to add the " ]".
    CRZString week;
    IRZCGIConfig::AppendScheduleDaysJson(config->schedule, week);
    EXPECT_EQ(Body(0), JsonRequest("set.alarm.detailInfo",
                                   "\"content\": { \"alarmtype\": 21, \"config\": { \"channel\": { "
                                   "\"id\": 5,\"enabled\": 1,\"sensitivity\": 2,\"max_sensitivity\": 3," +
                                       week.str() + " ],\"interval\": { \"value\": 300 } } } }"));
    // The request is JSON and carries no mode, filter or section type.
    json sent = json::parse(Body(0));
    const json& channel = sent["body"]["content"]["config"]["channel"];
    EXPECT_EQ(channel["schedule"].size(), 7u);
    // Comparing parsed objects ignores the order of the members but not an extra one: a "type" in
    // the section would make the two differ.
    EXPECT_EQ(channel["schedule"][6]["time"][5],
              json({{"section", ""}, {"enabled", 1}, {"start", "00:00"}, {"end", "23:59"}}));
    EXPECT_EQ(Body(0).find("schedule_mode"), std::string::npos);
    EXPECT_EQ(Body(0).find("smart_filter"), std::string::npos);
    EXPECT_EQ(Body(0).find("motion"), std::string::npos);

    // The log is not cleared here, so Body(0) is still the first request; this part looks at the
    // return value alone.
    device.Queue("set.alarm.detailInfo", JsonReply(14));
    EXPECT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, config.get()), 14);
}

// A cry alarm read from the device goes back as it came.
TEST_F(CameraAlarms, CryReadThenWriteKeepsTheWeek) {
    json channel = {{"id", 5}, {"enabled", 0}, {"sensitivity", 2}, {"max_sensitivity", 3},
                    {"schedule", Week()}, {"interval", {{"value", 300}}}};
    device.Queue("get.alarm.detailInfo", AlarmReply(channel));
    // Both replies can be queued up front because they belong to different commands.
    device.Queue("set.alarm.detailInfo", JsonReply(0));
    CryAlarmConfig config;
    ASSERT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, &config), 0);
    ASSERT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, &config), 0);
    // Body(0) is the read and Body(1) the write. The channel is copied into sent, since the parsed
    // document is a temporary that is gone after this line; a reference would dangle.
    json sent = json::parse(Body(1))["body"]["content"]["config"]["channel"];
    // The write doesn't send the section type, so it is taken out of the expected week first.
    for (json& day : channel["schedule"])
        for (json& section : day["time"]) section.erase("type");
    EXPECT_EQ(sent["schedule"], channel["schedule"]);
    // The bounds, which the read set to 60 for lack of a range, must not turn up in the request.
    EXPECT_EQ(sent["interval"], json({{"value", 300}}));
}

// ---- Human tracking -----------------------------------------------------------------

// The texts of both alarms go into a JSON request: one that is not UTF-8
// gives -1 and nothing is sent. The section type is not sent, so it does
// not count.
TEST_F(CameraAlarms, WritesRefuseTextsThatAreNotUtf8) {
    for (const std::string& bad : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(bad));
        MotionAlarmConfig motion{};
        // strcpy does not check lengths, so the helper's texts have to fit the smallest field used
        // here, with their terminator.
        std::strcpy(motion.schedule_mode, bad.c_str());
        EXPECT_EQ(RZCGIIOTConfigSetDeviceMoveDetection(handle, &motion), -1);
        for (int field = 0; field < 4; ++field) {
            auto cry = std::make_unique<CryAlarmConfig>();
            std::memset(cry.get(), 0, sizeof *cry);
            // Spreads the bad text over the week: field 0 hits the name of day 2, field 1 a
            // section name on day 3, field 2 a start on day 4 and field 3 the end of the last
            // section on day 5. A check of the first day or section alone would miss them.
            ScheduleDay& day = cry->schedule[field + 2];
            char* texts[] = {day.week, day.sections[field].section, day.sections[field].start,
                             day.sections[5].end};
            std::strcpy(texts[field], bad.c_str());
            EXPECT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, cry.get()), -1) << field;
        }
    }
    // A failed exchange could also return -1, so the empty log is what proves that the texts were
    // refused before sending.
    EXPECT_NO_REQUEST(device);

    auto cry = std::make_unique<CryAlarmConfig>();
    std::memset(cry.get(), 0, sizeof *cry);
    // The counterpart: a bad text in the unsent type passes, and so does a week name with a valid
    // two-byte character.
    std::strcpy(cry->schedule[0].sections[0].type, InvalidUtf8Texts()[0].c_str());
    std::strcpy(cry->schedule[0].week, "s\xc3\xb8ndag");
    device.Queue("set.alarm.detailInfo", JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, cry.get()), 0);
    EXPECT_EQ(fake::ParseJsonBody(Body(0))["body"]["content"]["config"]["channel"]["schedule"][0]["week"],
              "s\xc3\xb8ndag");
}

TEST_F(CameraAlarms, HumanTraceRead) {
    const std::string request = XmlRequest("get.humantrace.info", "<content></content>");
    // before is set to differ from the expected result, and 7 marks a value the call must not
    // touch. Only the exact text "true" gives 1; "TRUE" gives 0. A missing or empty enabled
    // returns 0 yet leaves the output alone, so a caller has to preset it. Unlike the alarm reads,
    // a failure does not clear the output, and an unreadable reply gives -1, not -900.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        uint8_t before, after;
    } cases[] = {
        {"true", {200, {}, XmlReply(0, "<humantrace><enabled>true</enabled></humantrace>")}, 0, 0, 1},
        {"false", {200, {}, XmlReply(0, "<humantrace><enabled>false</enabled></humantrace>")}, 0, 1, 0},
        {"other text", {200, {}, XmlReply(0, "<humantrace><enabled>TRUE</enabled></humantrace>")}, 0, 1, 0},
        {"missing enabled", {200, {}, XmlReply(0, "<humantrace></humantrace>")}, 0, 7, 7},
        {"empty enabled", {200, {}, XmlReply(0, "<humantrace><enabled></enabled></humantrace>")}, 0, 7, 7},
        {"no humantrace", {200, {}, XmlReply(0, "<enabled>true</enabled>")}, -1, 7, 7},
        {"device error", {200, {}, XmlReply(4, "<humantrace><enabled>true</enabled></humantrace>")}, 4, 7, 7},
        {"not xml", {200, {}, "true"}, -1, 7, 7},
        {"http status", {401, {}, ""}, 401, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.humantrace.info", c.reply);
        uint8_t enabled = c.before;
        EXPECT_EQ(RZCGIIOTConfigGetDeviceHumanTrace(handle, &enabled), c.rc);
        EXPECT_EQ(enabled, c.after);
        EXPECT_EQ(Body(0), request);
    }
}

TEST_F(CameraAlarms, HumanTraceWrite) {
    // 200 stands for a nonzero value other than 1 and must be sent as "true". The same round also
    // gets the device error 3, which shows that the error is returned after a normal request.
    for (uint8_t value : {uint8_t{0}, uint8_t{1}, uint8_t{200}}) {
        device.ClearLog();
        device.Queue("set.humantrace.info", XmlReply(value == 200 ? 3 : 0, ""));
        EXPECT_EQ(RZCGIIOTConfigSetDeviceHumanTrace(handle, &value), value == 200 ? 3 : 0);
        EXPECT_EQ(Body(0), XmlRequest("set.humantrace.info", std::string("<content><humantrace><enabled>") +
                                                                 (value ? "true" : "false") +
                                                                 "</enabled></humantrace></content>"));
    }
}

TEST_F(CameraAlarms, NullArgumentsSendNothing) {
    // The records may stay uninitialized, because a null handle is turned down before they are
    // used. A null record gives -4 and a null handle -5.
    MotionAlarmConfig motion;
    CryAlarmConfig cry;
    uint8_t enabled = 0;
    EXPECT_EQ(RZCGIIOTConfigGetDeviceMoveDetection(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceMoveDetection(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceCryDetection(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceCryDetection(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceHumanTrace(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceHumanTrace(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceMoveDetection(nullptr, &motion), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceMoveDetection(nullptr, &motion), -5);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceCryDetection(nullptr, &cry), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceCryDetection(nullptr, &cry), -5);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceHumanTrace(nullptr, &enabled), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceHumanTrace(nullptr, &enabled), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
