// Camera app push: the push settings with their week plan read and written
// over JSON, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_app_push.h"
#include "session/RZCGIConfig.h"

using fake::JsonReply;
using fake::Reply;
using nlohmann::json;

namespace {

using AppPush = fake::DeviceSession;

// Sits in the unnamed namespace, so a function of the same name in another test file does not
// clash with it. The text must match the sent bytes exactly, spaces included.
std::string JsonRequest(const std::string& command, const std::string& content) {
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// The sections carry no "type" member, unlike a full alarm week, so the read has to cope without
// it. Day 6, section 5 starts at "6-5", which tells it apart from its neighbours; the end is the
// same throughout.
json Week(int days = 7) {
    json week = json::array();
    for (int d = 0; d < days; ++d) {
        json time = json::array();
        for (int s = 0; s < 6; ++s)
            time.push_back({{"section", std::to_string(s)},
                            {"enabled", 1},
                            {"start", std::to_string(d) + "-" + std::to_string(s)},
                            {"end", "24:00"}});
        week.push_back({{"week", "d" + std::to_string(d)}, {"time", time}});
    }
    return week;
}

// eventtype has three values for the two places in the record, and supporteventtype has one, so a
// single reply covers both a list that is too long and one that is too short. The angle brackets
// in the device name must come through JSON unchanged.
json Content() {
    return {{"pushenable", 1},       {"thirdpartytype", 3},         {"pushdevicename", "Front <door>"},
            {"account", "me@x.org"}, {"areacode", "+49"},           {"eventtype", {2, 23, 7}},
            {"supporteventtype", {23}}, {"uploadtype", 4},           {"schedule", Week()}};
}

// The 0x5a filling makes a field that was never written stand out from one that was set to 0 or to
// an empty text.
std::unique_ptr<ThirdPartyPush> Dirty() {
    auto push = std::make_unique<ThirdPartyPush>();
    std::memset(push.get(), 0x5a, sizeof *push);
    return push;
}

// Works on bytes, padding included, so it holds only if the read has cleared the record over its
// full size.
bool IsZero(const ThirdPartyPush& push) {
    ThirdPartyPush zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&push, &zero, sizeof zero) == 0;
}

TEST_F(AppPush, ReadFillsEveryField) {
    auto push = Dirty();
    device.Queue("get.thirdpartypush.info", JsonReply(0, {{"content", Content()}}));
    ASSERT_EQ(RZCGIIOTConfigGetAppPush(handle, push.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("get.thirdpartypush.info", "\"content\": {}"));
    EXPECT_EQ(push->pushenable, 1);
    EXPECT_EQ(push->thirdpartytype, 3);
    EXPECT_STREQ(push->pushdevicename, "Front <door>");
    EXPECT_STREQ(push->account, "me@x.org");
    EXPECT_STREQ(push->areacode, "+49");
    EXPECT_EQ(push->eventtype[0], 2);  // a third value is dropped
    EXPECT_EQ(push->eventtype[1], 23);
    EXPECT_EQ(push->supporteventtype[0], 23);
    // The list has one entry; the second place must be 0 and not the old filling.
    EXPECT_EQ(push->supporteventtype[1], 0);
    EXPECT_EQ(push->uploadtype, 4);
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(push->schedule[d].week, "d" + std::to_string(d));
        for (int s = 0; s < 6; ++s) {
            EXPECT_EQ(push->schedule[d].sections[s].enabled, 1);
            EXPECT_EQ(push->schedule[d].sections[s].section, std::to_string(s));
            // The reply has no type, so this empty text comes from clearing the record.
            EXPECT_STREQ(push->schedule[d].sections[s].type, "");
            EXPECT_EQ(push->schedule[d].sections[s].start, std::to_string(d) + "-" + std::to_string(s));
            EXPECT_STREQ(push->schedule[d].sections[s].end, "24:00");
        }
    }
}

TEST_F(AppPush, ReadTextsMustFitAndListsAreOptional) {
    json content = Content();
    // Marks the limits of the text fields: 16 characters are too many for pushdevicename, 15 fit
    // account, and 8 are too many for areacode. A text that is too long is dropped whole and the
    // read still returns 0, so a caller sees an empty text and no error.
    content["pushdevicename"] = std::string(16, 'n');
    content["account"] = std::string(15, 'a');
    content["areacode"] = "12345678";
    // One list is missing and the other is empty; both have to end up as zeros.
    content.erase("supporteventtype");
    content["eventtype"] = json::array();
    auto push = Dirty();
    device.Queue("get.thirdpartypush.info", JsonReply(0, {{"content", content}}));
    ASSERT_EQ(RZCGIIOTConfigGetAppPush(handle, push.get()), 0);
    EXPECT_STREQ(push->pushdevicename, "");
    EXPECT_EQ(push->account, std::string(15, 'a'));
    EXPECT_STREQ(push->areacode, "");
    EXPECT_EQ(push->eventtype[0], 0);
    EXPECT_EQ(push->supporteventtype[0], 0);
    EXPECT_EQ(push->supporteventtype[1], 0);

    // Seven characters plus the terminator just fill the 8-byte field. The record is reused, and
    // the area code was empty after the first read, so the text must come from this reply.
    content["areacode"] = "1234567";
    device.Queue("get.thirdpartypush.info", JsonReply(0, {{"content", content}}));
    ASSERT_EQ(RZCGIIOTConfigGetAppPush(handle, push.get()), 0);
    EXPECT_STREQ(push->areacode, "1234567");
}

TEST_F(AppPush, ReadFailures) {
    // These two contents are complete up to the week plan, which makes the read fail at that point
    // and not earlier.
    json sixDays = Content();
    sixDays["schedule"] = Week(6);
    json noSchedule = Content();
    noSchedule.erase("schedule");
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        bool valuesKept;  // the values before the week plan were read
    } cases[] = {
        {"device error", {200, {}, JsonReply(5, {{"content", Content()}})}, 5, false},
        {"not json", {200, {}, "<xml/>"}, -900, false},
        {"no body", {200, {}, "{\"error\": 0, \"content\": {}}"}, -1, false},
        {"no content", {200, {}, JsonReply(0, {{"other", Content()}})}, -1, false},
        {"no schedule", {200, {}, JsonReply(0, {{"content", noSchedule}})}, -1, true},
        {"six days", {200, {}, JsonReply(0, {{"content", sixDays}})}, -1, true},
        {"http status", {404, {}, ""}, 404, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto push = Dirty();
        device.Queue("get.thirdpartypush.info", c.reply);
        EXPECT_EQ(RZCGIIOTConfigGetAppPush(handle, push.get()), c.rc);
        // -1 alone does not tell how far the read got: with a bad week plan the other values are
        // already filled in, while the remaining failures leave the record zero. One number and
        // one text stand for the values that are kept.
        if (c.valuesKept) {
            EXPECT_EQ(push->uploadtype, 4);
            EXPECT_STREQ(push->account, "me@x.org");
        } else {
            EXPECT_TRUE(IsZero(*push));
        }
    }
}

TEST_F(AppPush, WriteSendsTheRecordAndTheWeek) {
    auto push = std::make_unique<ThirdPartyPush>();
    std::memset(push.get(), 0, sizeof *push);
    push->pushenable = 1;
    push->thirdpartytype = 3;
    std::strcpy(push->pushdevicename, "Front \"door\"");
    std::strcpy(push->account, "a\\b");
    std::strcpy(push->areacode, "+49");
    push->eventtype[0] = 2;
    push->eventtype[1] = 23;
    // 5 is not among the event types that are sent, so the expected list further down is [23] and
    // not [5,23].
    push->supporteventtype[0] = 5;
    push->supporteventtype[1] = 23;
    push->uploadtype = 4;
    std::strcpy(push->schedule[6].sections[5].type, "never sent");
    device.Queue("set.thirdpartypush.info", JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), 0);
    // The helper's text ends with the seventh day and leaves the array open, so the expected
    // request adds " ]" before closing the content.
    CRZString week;
    IRZCGIConfig::AppendScheduleDaysJson(push->schedule, week);
    EXPECT_EQ(Body(0), JsonRequest("set.thirdpartypush.info",
                                   "\"content\": {\"pushenable\": 1,\"thirdpartytype\": 3,"
                                   "\"pushdevicename\": \"Front \\\"door\\\"\",\"account\": \"a\\\\b\","
                                   "\"areacode\": \"+49\",\"eventtype\": [2,23], \"supporteventtype\": [23], "
                                   "\"uploadtype\": 4, " +
                                       week.str() + " ] }"));
    // The content closes right after the seventh day.
    EXPECT_NE(Body(0).find("\"end\": \"\" }  ] }  ] } }"), std::string::npos) << Body(0);
    EXPECT_EQ(Body(0).find("never sent"), std::string::npos);
    // Parsing shows that the hand-built text is valid JSON and that the escaped quotes turn back
    // into the original name. The content is copied out, as the parsed document lives only until
    // the end of this line.
    const json sent = json::parse(Body(0))["body"]["content"];
    EXPECT_EQ(sent["schedule"].size(), 7u);
    EXPECT_EQ(sent["pushdevicename"], "Front \"door\"");
}

TEST_F(AppPush, WriteSendsOnlyTheKnownEventTypes) {
    // 2 and 23 are sent and the other values tried here are left out, with no gap or stray comma:
    // {5, 23} gives [23]. Order and duplicates are kept, so {23, 23} gives [23,23], and two zeros
    // give an empty list, not a missing key.
    struct Case {
        int32_t a, b;
        const char* list;
    } cases[] = {{2, 23, "[2,23]"}, {5, 23, "[23]"}, {2, 0, "[2]"}, {0, 0, "[]"}, {23, 23, "[23,23]"}, {-2, 3, "[]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        auto push = std::make_unique<ThirdPartyPush>();
        std::memset(push.get(), 0, sizeof *push);
        push->eventtype[0] = c.a;
        push->eventtype[1] = c.b;
        push->supporteventtype[0] = c.a;
        push->supporteventtype[1] = c.b;
        device.ClearLog();
        device.Queue("set.thirdpartypush.info", JsonReply(0));
        ASSERT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), 0);
        // Both lists get the same pair, and the searched text runs to the comma after the second
        // one, so an extra entry in either list would break the match.
        EXPECT_NE(Body(0).find(std::string("\"eventtype\": ") + c.list + ", \"supporteventtype\": " + c.list + ", "),
                  std::string::npos)
            << Body(0);
    }
}

TEST_F(AppPush, WriteReportsFailuresAndReadsFieldsToTheirWidth) {
    auto push = std::make_unique<ThirdPartyPush>();
    std::memset(push.get(), 0, sizeof *push);
    // All 8 bytes are used here, one more than a read would accept, and the write must send the 8
    // characters and stop there.
    std::memset(push->areacode, '7', sizeof push->areacode);  // no terminator
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {{{200, {}, JsonReply(9)}, 9}, {{200, {}, "{}"}, -1}, {{500, {}, ""}, 500}};
    for (const Case& c : cases) {
        device.ClearLog();
        device.Queue("set.thirdpartypush.info", c.reply);
        EXPECT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), c.rc);
        // Checked in each round, because the request is the same whatever the device answers.
        EXPECT_NE(Body(0).find("\"areacode\": \"77777777\","), std::string::npos) << Body(0);
    }
}

// The texts and the week go into a JSON request: one that is not UTF-8
// gives -1 and nothing is sent.
TEST_F(AppPush, WriteRefusesTextsThatAreNotUtf8) {
    for (const std::string& bad : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(bad));
        for (int field = 0; field < 5; ++field) {
            auto push = std::make_unique<ThirdPartyPush>();
            std::memset(push.get(), 0, sizeof *push);
            // Three fields of the record itself and two deep inside the week. areacode is the
            // tightest with 8 bytes, so a text from the helper may have at most 7 for the
            // unchecked strcpy below.
            char* texts[] = {push->pushdevicename, push->account, push->areacode, push->schedule[6].week,
                             push->schedule[3].sections[2].start};
            std::strcpy(texts[field], bad.c_str());
            EXPECT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), -1) << field;
        }
    }
    // No reply was queued for these writes; the empty log shows that -1 came from the text check
    // and not from a failed exchange.
    EXPECT_NO_REQUEST(device);

    auto push = std::make_unique<ThirdPartyPush>();
    std::memset(push.get(), 0, sizeof *push);
    // A two-byte and a four-byte character, both valid, must reach the device as the same bytes.
    std::strcpy(push->pushdevicename, "T\xc3\xbcr \xf0\x9f\x9a\xaa");
    device.Queue("set.thirdpartypush.info", JsonReply(0));
    ASSERT_EQ(RZCGIIOTConfigSetAppPush(handle, push.get()), 0);
    EXPECT_EQ(fake::ParseJsonBody(Body(0))["body"]["content"]["pushdevicename"], "T\xc3\xbcr \xf0\x9f\x9a\xaa");
}

TEST_F(AppPush, NullArgumentsSendNothing) {
    // Left uninitialized, since the calls that get it have a null handle and return -5 before
    // using it.
    ThirdPartyPush push;
    EXPECT_EQ(RZCGIIOTConfigGetAppPush(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetAppPush(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetAppPush(nullptr, &push), -5);
    EXPECT_EQ(RZCGIIOTConfigSetAppPush(nullptr, &push), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
