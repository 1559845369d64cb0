// Alarm disarming over JSON, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/alarm_disarming.h"

using fake::Reply;

namespace {

using AlarmDisarming = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// The fixed week every disarm request carries.
std::string Week() {
    std::string text = "\"Schedule\": {";
    const char* days[] = {"Mon", "Tues", "Wed", "Thurs", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) {
        text += std::string("\"") + days[d] + "\": {";
        for (int p = 1; p <= 6; ++p) {
            text += "\"t" + std::to_string(p) + "\": {\"en\": \"" + (p == 1 ? "true" : "false") +
                    "\",\"s\": \"00:00:00\",\"e\": \"23:59:59\"" + (p == 6 ? " }" : " },");
        }
        text += d == 6 ? " }" : " },";
    }
    return text + " } }";
}

TEST_F(AlarmDisarming, VersionIsReadAsNumberOrText) {
    struct Case {
        std::string reply;
        uint32_t version;  // starting from 77
    } cases[] = {
        {"{\"error\":0,\"version\":2}", 2},
        {"{\"error\":0,\"version\":\"3\"}", 3},
        {"{\"error\":0,\"version\":\"\"}", 77},
        {"{\"error\":0,\"version\":\"v2\"}", 0},
        {"{\"error\":0,\"version\":4294967295}", 0xffffffffu},
        {"{\"error\":0,\"version\":-1}", 0xffffffffu},
        {"{\"error\":0,\"version\":true}", 77},
        {"{\"error\":0}", 77},
        {"{\"error\":0,\"body\":{\"version\":5}}", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("g.alm.disarm", c.reply);
        uint32_t version = 77;
        EXPECT_EQ(RZCGIGetAlmDisarm(handle, &version), 0);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(device.Last().body, JsonRequest("g.alm.disarm", "\"content\": { }"));
        EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    }
}

// A failed request or reply leaves the caller's values untouched.
const struct {
    Reply reply;
    int rc;
} kFailures[] = {
    {{200, {}, "{\"error\":5,\"version\":1,\"channel\":\"1\"}"}, 5},
    {{200, {}, "{\"body\":{\"error\":6},\"version\":1,\"channel\":\"1\"}"}, 6},
    {{200, {}, "{\"version\":1,\"channel\":\"1\"}"}, -1},
    {{200, {}, "{\"error\":\"0\",\"version\":1,\"channel\":\"1\"}"}, -1},
    {{200, {}, "{\"error\":0,"}, -900},
    {{500, {}, "{\"error\":0,\"version\":1,\"channel\":\"1\"}"}, 500},
};

TEST_F(AlarmDisarming, ReadFailuresLeaveTheCallersValues) {
    for (const auto& c : kFailures) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.alm.disarm", c.reply);
        uint32_t version = 77;
        EXPECT_EQ(RZCGIGetAlmDisarm(handle, &version), c.rc);
        EXPECT_EQ(version, 77u);
        device.Queue("g.alm.disarm.number", c.reply);
        CRZString channels("before");
        EXPECT_EQ(RZCGIGetAlmDisarmNumber(handle, &channels), c.rc);
        EXPECT_EQ(channels.str(), "before");
    }
}

TEST_F(AlarmDisarming, DisarmedChannelsAreReadAsText) {
    struct Case {
        std::string reply;
        int rc;
        std::string channels;
    } cases[] = {
        {"{\"error\":0,\"channel\":12}", 0, "12"},
        {"{\"error\":0,\"channel\":\"1,3,5\"}", 0, "1,3,5"},
        {"{\"error\":0,\"channel\":\"\"}", 0, ""},
        {"{\"error\":0,\"channel\":[1,2]}", -1, ""},
        {"{\"error\":0,\"channel\":false}", -1, ""},
        {"{\"error\":0}", -1, ""},
        {"{\"error\":0,\"body\":{\"channel\":\"1\"}}", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("g.alm.disarm.number", c.reply);
        CRZString channels("before");
        EXPECT_EQ(RZCGIGetAlmDisarmNumber(handle, &channels), c.rc);
        EXPECT_EQ(channels.str(), c.channels);
        EXPECT_EQ(device.Last().body, JsonRequest("g.alm.disarm.number", "\"content\": { }"));
    }
}

TEST_F(AlarmDisarming, DisarmSendsThePeriodAndTheFixedWeek) {
    device.Queue("s.alm.disarm", "{\"error\":0}");
    ASSERT_EQ(RZCGISetAlmDisarm(handle, 2, "1,2,4", "2026-01-02 08:00:00", "2026-01-02 18:30:00"), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("s.alm.disarm",
                                   "\"content\": { \"channel\": \"1,2,4\",\"handlermask\": 15,\"mode\": 2,"
                                   "\"Period\": {\"s\": \"2026-01-02 08:00:00\",\"e\": \"2026-01-02 18:30:00\" },"
                                   + Week()));
}

TEST_F(AlarmDisarming, DisarmWithoutChannelSendsChannelOne) {
    device.Queue("s.alm.disarm", "{\"error\":0}");
    ASSERT_EQ(RZCGISetAlmDisarm(handle, -3, nullptr, "", "x"), 0);
    EXPECT_EQ(Body(0), JsonRequest("s.alm.disarm",
                                   "\"content\": { \"channel\": 1,\"handlermask\": 15,\"mode\": -3,"
                                   "\"Period\": {\"s\": \"\",\"e\": \"x\" }," + Week()));
}

// Caller texts are escaped, so that the request stays one JSON document with
// the texts as given; 42 periods, 7 of them enabled, "en" as text.
TEST_F(AlarmDisarming, DisarmEscapesTheCallersTexts) {
    device.Queue("s.alm.disarm", "{\"error\":0}");
    const std::string channel = "1\",\"mode\": 9, \"x\": \"\\";
    const std::string start = "a\nb\"c";
    ASSERT_EQ(RZCGISetAlmDisarm(handle, 0, channel.c_str(), start.c_str(), "\x01"), 0);
    const nlohmann::json request = fake::ParseJsonBody(Body(0));
    const nlohmann::json& content = request["body"]["content"];
    EXPECT_EQ(content["channel"], channel);
    EXPECT_EQ(content["mode"], 0);
    EXPECT_EQ(content["handlermask"], 15);
    EXPECT_EQ(content["Period"]["s"], start);
    EXPECT_EQ(content["Period"]["e"], "\x01");
    EXPECT_EQ(content.size(), 5u);
    int periods = 0, enabled = 0;
    ASSERT_EQ(content["Schedule"].size(), 7u);
    for (const auto& day : content["Schedule"]) {
        for (const auto& period : day) {
            ++periods;
            ASSERT_TRUE(period["en"].is_string());
            if (period["en"] == "true") ++enabled;
        }
    }
    EXPECT_EQ(periods, 42);
    EXPECT_EQ(enabled, 7);
}

// Channel, start and end go into a JSON request: a text that is not UTF-8
// gives -1 and nothing is sent; a valid multi-byte text goes as it is.
TEST_F(AlarmDisarming, DisarmRefusesTextsThatAreNotUtf8) {
    for (const std::string& bad : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(bad));
        EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, bad.c_str(), "s", "e"), -1);
        EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, nullptr, bad.c_str(), "e"), -1);
        EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, "1", "s", bad.c_str()), -1);
    }
    EXPECT_NO_REQUEST(device);
    device.Queue("s.alm.disarm", "{\"error\":0}");
    ASSERT_EQ(RZCGISetAlmDisarm(handle, 1, "1,2", "2024-01-01 \xe2\x80\x94", "e"), 0);
    EXPECT_EQ(fake::ParseJsonBody(Body(0))["body"]["content"]["Period"]["s"], "2024-01-01 \xe2\x80\x94");
}

TEST_F(AlarmDisarming, DisarmReportsTheReply) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, "{\"error\":0}"}, 0},
        {{200, {}, "{\"error\":23}"}, 23},
        {{200, {}, "{\"body\":{\"error\":24}}"}, 24},
        {{200, {}, "{}"}, -1},
        {{200, {}, "not json"}, -900},
        {{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("s.alm.disarm", c.reply);
        EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, "1", "s", "e"), c.rc);
    }
}

TEST_F(AlarmDisarming, BadArgumentsSendNothing) {
    EXPECT_EQ(RZCGIGetAlmDisarm(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetAlmDisarmNumber(handle, nullptr), -4);
    EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, "1", nullptr, "e"), -4);
    EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, "1", "s", nullptr), -4);
    EXPECT_EQ(RZCGISetAlmDisarm(handle, 1, nullptr, nullptr, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    uint32_t version = 0;
    CRZString channels;
    EXPECT_EQ(RZCGIGetAlmDisarm(nullptr, &version), -5);
    EXPECT_EQ(RZCGIGetAlmDisarmNumber(nullptr, &channels), -5);
    EXPECT_EQ(RZCGISetAlmDisarm(nullptr, 1, "1", "s", "e"), -5);
}

}  // namespace
