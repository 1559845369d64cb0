// Light deterrence with its schedule, and the warning light and whistle,
// end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fake/fake_device.h"
#include "rzcgi/device/light_deterrence.h"
#include "smart/smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using LightDeterrence = fake::DeviceSession;

// Fills each byte with 0x5a, so an untouched 32-bit field reads 0x5a5a5a5a. A zero seen after a
// call was therefore written by that call and is not left over from a fresh record.
std::unique_ptr<LightDeterConfig> Dirty() {
    auto config = std::make_unique<LightDeterConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);
    return config;
}

TEST_F(LightDeterrence, ReadFillsSettingsAndSchedule) {
    // The channel argument counts from 0 and the device from 1, so the read of channel 2 below
    // asks for channel 3 in both requests.
    device.Queue("get.alarm.lightdeter",
                 XmlReply(0, "<channel><id>3</id><lightdeter><enabled>true</enabled><lighttime>30</lighttime>"
                             "<lightmode>2</lightmode></lightdeter></channel>"));
    device.Queue("get.alarm.lightdeter.schedule", XmlReply(0, ScheduleXml(6, true)));
    auto config = Dirty();
    ASSERT_EQ(RZCGIConfigGetLightDeter(handle, 2, config.get()), 0);
    // One read takes two requests, first the settings and then the schedule, and both must succeed
    // for the result 0.
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("get.alarm.lightdeter", "<content><channel>3</channel></content>"));
    EXPECT_EQ(Body(1), XmlRequest("get.alarm.lightdeter.schedule", "<content><channel>3</channel></content>"));
    EXPECT_EQ(config->enabled, 1u);
    EXPECT_EQ(config->lighttime, 30u);
    EXPECT_EQ(config->lightmode, 2u);
    ExpectSchedule(config->schedule, 6, true);
}

TEST_F(LightDeterrence, ReadTakesTheSettingsPresent) {
    // A missing setting reads as 0. Only the exact text "true" switches enabled on, so "True"
    // gives 0. Numbers are read as signed 32-bit values: -1 keeps its bits as 0xffffffff, and
    // 99999999999 is held at 0x7fffffff.
    struct Case {
        std::string lightdeter;
        uint32_t enabled, lighttime, lightmode;
    } cases[] = {
        {"<lightdeter><lighttime>30</lighttime></lightdeter>", 0, 30, 0},
        {"<lightdeter><enabled>True</enabled><lightmode>-1</lightmode></lightdeter>", 0, 0, 0xffffffffu},
        {"<lightdeter><enabled>false</enabled><lighttime>99999999999</lighttime></lightdeter>", 0, 0x7fffffffu, 0},
        {"<lightdeter/>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lightdeter);
        // Here the settings stand without the channel element that the first test has around them;
        // the reader accepts both places.
        device.Queue("get.alarm.lightdeter", XmlReply(0, c.lightdeter));
        device.Queue("get.alarm.lightdeter.schedule", XmlReply(0, ScheduleXml(6)));
        auto config = Dirty();
        ASSERT_EQ(RZCGIConfigGetLightDeter(handle, 0, config.get()), 0);
        EXPECT_EQ(config->enabled, c.enabled);
        EXPECT_EQ(config->lighttime, c.lighttime);
        EXPECT_EQ(config->lightmode, c.lightmode);
        ExpectSchedule(config->schedule, 6);
    }
}

// A failed settings read sends no schedule request and leaves the schedule zero.
TEST_F(LightDeterrence, ReadFailures) {
    const std::string settings = "<lightdeter><enabled>true</enabled><lighttime>5</lighttime></lightdeter>";
    // The count of requests tells where the read stopped: 1 means the settings failed and the
    // schedule was not asked for, 2 means the schedule failed. settingsRead says whether the
    // settings must be in the record afterwards.
    struct Case {
        const char* name;
        Reply base, schedule;
        int rc;
        size_t requests;
        bool settingsRead;
    } cases[] = {
        {"device error", {200, {}, XmlReply(4, settings)}, {}, 4, 1, false},
        {"no lightdeter", {200, {}, XmlReply(0, "<enabled>true</enabled>")}, {}, -1, 1, false},
        {"no error", {200, {}, "<envelope><body><content>" + settings + "</content></body></envelope>"}, {}, -1, 1,
         false},
        {"not xml", {200, {}, "{}"}, {}, -1, 1, false},
        {"http", {403, {}, ""}, {}, 403, 1, false},
        {"schedule error", {200, {}, XmlReply(0, settings)}, {200, {}, XmlReply(6, ScheduleXml(6))}, 6, 2, true},
        {"no schedule", {200, {}, XmlReply(0, settings)}, {200, {}, XmlReply(0, "")}, -1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so that the count below covers this read alone.
        device.ClearLog();
        device.Queue("get.alarm.lightdeter", c.base);
        if (c.requests > 1) device.Queue("get.alarm.lightdeter.schedule", c.schedule);
        auto config = Dirty();
        EXPECT_EQ(RZCGIConfigGetLightDeter(handle, 0, config.get()), c.rc);
        EXPECT_EQ(device.Count(), c.requests);
        // When the settings reply fails, its values are not taken even if it carries them, as in
        // "device error": the fields become 0 and do not keep 0x5a. When only the schedule fails,
        // the settings already read stay in the record.
        EXPECT_EQ(config->enabled, c.settingsRead ? 1u : 0u);
        EXPECT_EQ(config->lighttime, c.settingsRead ? 5u : 0u);
        // This holds for "schedule error" too, where the failing reply does contain a schedule.
        EXPECT_TRUE(AllZero(config->schedule));
    }
}

TEST_F(LightDeterrence, WriteSendsSettingsThenSchedule) {
    // Any nonzero enabled value is sent as "true". 0x80000000 has only its top bit set, so a test
    // of the low bits or a check for greater than zero as a signed number would get it wrong. The
    // id is the channel plus 1.
    struct Case {
        int channel;
        uint32_t enabled;
        std::string id, enabledText;
    } cases[] = {
        {0, 5, "1", "true"},
        {4, 0, "5", "false"},
        {1, 1, "2", "true"},
        {1, 0x80000000u, "2", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + c.enabledText);
        device.ClearLog();
        device.Queue("set.alarm.lightdeter", XmlReply(0, ""));
        device.Queue("set.alarm.lightdeter.schedule", XmlReply(0, ""));
        LightDeterConfig config{};
        config.enabled = c.enabled;
        config.lighttime = 45;
        // Written as -1, the same text that the read turns back into 0xffffffff, so the value
        // survives a round trip.
        config.lightmode = 0xffffffffu;
        // The argument 3 must match the one given to ScheduleXml below, as the two describe the
        // same schedule.
        FillSchedule(config.schedule, 3);
        ASSERT_EQ(RZCGIConfigSetLightDeter(handle, c.channel, &config), 0);
        ASSERT_EQ(device.Count(), 2u);
        EXPECT_EQ(Body(0), XmlRequest("set.alarm.lightdeter",
                                      "<content><channel><id>" + c.id + "</id><lightdeter><enabled>" + c.enabledText +
                                          "</enabled><lighttime>45</lighttime><lightmode>-1</lightmode>"
                                          "</lightdeter></channel></content>"));
        // The schedule is a request of its own, wrapped in lightdeter inside the channel, and it
        // comes after the settings request.
        EXPECT_EQ(Body(1), XmlRequest("set.alarm.lightdeter.schedule",
                                      "<content><channel><id>" + c.id + "</id><lightdeter>" + ScheduleXml(3) +
                                          "</lightdeter></channel></content>"));
    }
}

TEST_F(LightDeterrence, ReadThenWriteBackSendsWhatWasRead) {
    device.Queue("get.alarm.lightdeter",
                 XmlReply(0, "<lightdeter><enabled>true</enabled><lighttime>60</lighttime><lightmode>1</lightmode>"
                             "</lightdeter>"));
    device.Queue("get.alarm.lightdeter.schedule", XmlReply(0, ScheduleXml(6, true)));
    device.Queue("set.alarm.lightdeter", XmlReply(0, ""));
    device.Queue("set.alarm.lightdeter.schedule", XmlReply(0, ""));
    // Left without a value on purpose of the check: whatever is written back below has to come
    // from the read. If the read missed a field, the comparison would meet an undefined value.
    LightDeterConfig config;
    ASSERT_EQ(RZCGIConfigGetLightDeter(handle, 0, &config), 0);
    // Drops the two read requests, so that the write requests are at index 0 and 1.
    device.ClearLog();
    ASSERT_EQ(RZCGIConfigSetLightDeter(handle, 0, &config), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("set.alarm.lightdeter",
                                  "<content><channel><id>1</id><lightdeter><enabled>true</enabled>"
                                  "<lighttime>60</lighttime><lightmode>1</lightmode></lightdeter></channel></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.alarm.lightdeter.schedule", "<content><channel><id>1</id><lightdeter>" +
                                                                       ScheduleXml(6, true) +
                                                                       "</lightdeter></channel></content>"));
}

TEST_F(LightDeterrence, WriteFailures) {
    // A failed settings write ends the call before the schedule is sent. If the schedule fails,
    // its code is returned although the device has already accepted the settings, so an error does
    // not mean that nothing changed.
    struct Case {
        const char* name;
        Reply base, schedule;
        int rc;
        size_t requests;
    } cases[] = {
        {"settings error", {200, {}, XmlReply(7, "")}, {}, 7, 1},
        {"settings without error", {200, {}, "<envelope></envelope>"}, {}, -1, 1},
        {"settings http", {500, {}, ""}, {}, 500, 1},
        {"schedule error", {200, {}, XmlReply(0, "")}, {200, {}, XmlReply(8, "")}, 8, 2},
        {"schedule http", {200, {}, XmlReply(0, "")}, {404, {}, ""}, 404, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("set.alarm.lightdeter", c.base);
        if (c.requests > 1) device.Queue("set.alarm.lightdeter.schedule", c.schedule);
        LightDeterConfig config{};
        // The schedule has to be valid here, since a rejected one would end the call with -4
        // before the first request.
        FillSchedule(config.schedule, 6);
        EXPECT_EQ(RZCGIConfigSetLightDeter(handle, 0, &config), c.rc);
        EXPECT_EQ(device.Count(), c.requests);
    }
}

TEST_F(LightDeterrence, RejectedScheduleAndBadArgumentsSendNothing) {
    LightDeterConfig config{};
    FillSchedule(config.schedule, 6);
    // The schedule is checked before the settings request goes out; otherwise the device would get
    // new settings without the schedule that belongs to them.
    config.schedule.week.days[3][2].start.hour = 23;  // starts after it ends
    EXPECT_EQ(RZCGIConfigSetLightDeter(handle, 0, &config), -4);
    // Fills the schedule afresh, which removes the first bad entry, so the next -4 comes from the
    // entry of equal times alone.
    FillSchedule(config.schedule, 6);
    config.schedule.week.days[0][0].end = config.schedule.week.days[0][0].start;  // ends as it starts
    EXPECT_EQ(RZCGIConfigSetLightDeter(handle, 0, &config), -4);
    EXPECT_EQ(RZCGIConfigSetLightDeter(handle, -1, &config), -4);
    EXPECT_EQ(RZCGIConfigSetLightDeter(handle, 0, nullptr), -4);
    // A refused call and a failed read differ: the refusal comes before the record is cleared, so
    // the fill stays, while a read that fails at the device leaves zeros.
    auto dirty = Dirty();
    EXPECT_EQ(RZCGIConfigGetLightDeter(handle, -1, dirty.get()), -4);
    EXPECT_EQ(dirty->enabled, 0x5a5a5a5au) << "a refused read leaves the record";
    EXPECT_EQ(RZCGIConfigGetLightDeter(handle, 0, nullptr), -4);
    WarningLightStatus status;
    EXPECT_EQ(RZCGIConfigGetWarnningLightWhistle(handle, -1, &status), -4);
    EXPECT_EQ(RZCGIConfigGetWarnningLightWhistle(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetWarnningLight(handle, -1), -4);
    EXPECT_EQ(RZCGIConfigSetWhistle(handle, -1), -4);
    EXPECT_NO_REQUEST(device);

    EXPECT_EQ(RZCGIConfigGetLightDeter(nullptr, 0, dirty.get()), -5);
    // This record still holds the rejected schedule, yet the result is -5 and not -4: the handle
    // is checked before the schedule.
    EXPECT_EQ(RZCGIConfigSetLightDeter(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigGetWarnningLightWhistle(nullptr, 0, &status), -5);
    EXPECT_EQ(RZCGIConfigSetWarnningLight(nullptr, 0), -5);
    EXPECT_EQ(RZCGIConfigSetWhistle(nullptr, 0), -5);
}

TEST_F(LightDeterrence, WarningLightAndWhistleState) {
    // The wanted values are in the order warningLight, whistle, warningLightPresent,
    // whistlePresent. An element that is there but empty, or holds "TRUE", counts as present with
    // the value 0. A whistle outside the status element is ignored, and a reply with no status at
    // all gives -1.
    struct Case {
        Reply reply;
        int rc;
        WarningLightStatus want;
    } cases[] = {
        {{200, {}, XmlReply(0, "<status><warningLight>true</warningLight><whistle>true</whistle></status>")}, 0,
         {1, 1, 1, 1}},
        {{200, {}, XmlReply(0, "<status><whistle>false</whistle></status>")}, 0, {0, 0, 0, 1}},
        {{200, {}, XmlReply(0, "<channel><status><warningLight>TRUE</warningLight></status></channel>")}, 0,
         {0, 0, 1, 0}},
        {{200, {}, XmlReply(0, "<status><warningLight/><whistle>true</whistle></status>")}, 0, {0, 1, 1, 1}},
        {{200, {}, XmlReply(0, "<status></status><whistle>true</whistle>")}, 0, {0, 0, 0, 0}},
        {{200, {}, XmlReply(0, "<warningLight>true</warningLight>")}, -1, {0, 0, 0, 0}},
        {{200, {}, XmlReply(3, "<status><whistle>true</whistle></status>")}, 3, {0, 0, 0, 0}},
        {{200, {}, "<status><whistle>true</whistle></status>"}, -1, {0, 0, 0, 0}},
        {{200, {}, "garbage"}, -1, {0, 0, 0, 0}},
        {{500, {}, ""}, 500, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.system.status", c.reply);
        WarningLightStatus status;
        // With this fill, the zeros expected after a failure show that the call clears the record
        // itself.
        std::memset(&status, 0x5a, sizeof status);
        EXPECT_EQ(RZCGIConfigGetWarnningLightWhistle(handle, 1, &status), c.rc);
        // The last request is enough, as each round sends one. Channel 1 is asked for as 2.
        EXPECT_EQ(device.Last().body, XmlRequest("get.system.status", "<content><channel>2</channel></content>"));
        EXPECT_EQ(status.warningLight, c.want.warningLight);
        EXPECT_EQ(status.whistle, c.want.whistle);
        EXPECT_EQ(status.warningLightPresent, c.want.warningLightPresent);
        EXPECT_EQ(status.whistlePresent, c.want.whistlePresent);
    }
}

TEST_F(LightDeterrence, WarningLightAndWhistleAreSetOff) {
    using Trigger = int (*)(RZCGIHandle, int);
    // Both functions have the same signature and differ only in the command, so one loop checks
    // them.
    const struct {
        const char* command;
        Trigger trigger;
    } triggers[] = {{"set.system.warninglight", RZCGIConfigSetWarnningLight},
                    {"set.system.whistle", RZCGIConfigSetWhistle}};
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.command);
        device.Queue(t.command, XmlReply(0, ""));
        EXPECT_EQ(t.trigger(handle, 0), 0);
        EXPECT_EQ(device.Last().body, XmlRequest(t.command, "<content><channel><id>1</id></channel></content>"));
        device.Queue(t.command, XmlReply(0, ""));
        // The id is one more than INT32_MAX, 2147483648, so the sum has to be made in a type wider
        // than a signed 32-bit int, where it would overflow.
        EXPECT_EQ(t.trigger(handle, INT32_MAX), 0);
        EXPECT_EQ(device.Last().body,
                  XmlRequest(t.command, "<content><channel><id>2147483648</id></channel></content>"));
        // The three failures keep their own codes: the device's 14, -1 for a reply with no error
        // code, and the HTTP status 404.
        device.Queue(t.command, XmlReply(14, ""));
        EXPECT_EQ(t.trigger(handle, 0), 14);
        device.Queue(t.command, Reply{200, {}, "<envelope/>"});
        EXPECT_EQ(t.trigger(handle, 0), -1);
        device.Queue(t.command, Reply{404, {}, ""});
        EXPECT_EQ(t.trigger(handle, 0), 404);
    }
}

}  // namespace
