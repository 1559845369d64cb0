// PTZ presets, 3D positioning and the lens wiper, end to end against the
// fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/ptz_presets.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using PtzPresets = fake::DeviceSession;
using Wiper = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // The result is compared with the whole body sent, so its uneven spacing is part of the
    // expectation. The content argument is spliced in as a complete member, key and braces
    // included, such as "content": { ... }.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// The record starts zeroed and at most size - 1 characters are copied, so the last byte stays 0
// and a longer name is cut short but still terminated. The test of an unterminated name must
// therefore fill its field by hand.
PtzPreset Preset(uint32_t channel, uint32_t id, const char* name) {
    PtzPreset preset{};
    preset.channel = channel;
    preset.presetid = id;
    std::strncpy(preset.presetname, name, sizeof preset.presetname - 1);
    return preset;
}

// Channel and preset go out as signed decimals: 0x80000000 as -2147483648,
// 0xffffffff as -1.
TEST_F(PtzPresets, AddSendsTheNumbersAsSignedDecimalsAndTheNameEscaped) {
    // Besides the sign change at both ends of the range, the second name shows that <, > and &
    // become entities while the quote and "%s" pass through as they are, so the name must never be
    // used as a format string. An empty name still sends its element.
    struct Case {
        PtzPreset preset;
        std::string content;
    } cases[] = {
        {Preset(1, 5, "door"),
         "<content>><channel><id>1</id><presetlist><preset><presetid>5</presetid><presetname>door</presetname>"
         "</preset></presetlist></channel></content>"},
        {Preset(0, 4294967295u, "a<b>&c\"%s"),
         "<content>><channel><id>0</id><presetlist><preset><presetid>-1</presetid>"
         "<presetname>a&lt;b&gt;&amp;c\"%s</presetname></preset></presetlist></channel></content>"},
        {Preset(0x80000000u, 0x7fffffffu, "x"),
         "<content>><channel><id>-2147483648</id><presetlist><preset><presetid>2147483647</presetid>"
         "<presetname>x</presetname></preset></presetlist></channel></content>"},
        {Preset(3, 0, ""),
         "<content>><channel><id>3</id><presetlist><preset><presetid>0</presetid><presetname></presetname>"
         "</preset></presetlist></channel></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The fixture's device serves all the cases, so the log is emptied each time to make this
        // case's request number 0 and the count 1.
        device.ClearLog();
        device.Queue("set.ptz.preset", XmlReply(0, ""));
        // The call takes a non-const pointer while the loop sees its case as const. The array
        // itself is not const, so the cast stays within the language rules.
        ASSERT_EQ(RZCGIConfigAddPreset(handle, const_cast<PtzPreset*>(&c.preset)), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("set.ptz.preset", c.content));
    }
}

// A name that fills the whole field, without terminator, is read to the field's width only.
TEST_F(PtzPresets, AddReadsAnUnterminatedNameToItsWidth) {
    PtzPreset preset{};
    preset.channel = 2;
    preset.presetid = 9;
    // No zero byte is left in the field, so a reader that looked for a terminator would run past
    // its end. The expected text holds exactly RZCGI_PRESET_NAME_SIZE letters.
    std::memset(preset.presetname, 'n', sizeof preset.presetname);
    device.Queue("set.ptz.preset", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigAddPreset(handle, &preset), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.preset",
                                  "<content>><channel><id>2</id><presetlist><preset><presetid>9</presetid>"
                                  "<presetname>" +
                                      std::string(RZCGI_PRESET_NAME_SIZE, 'n') +
                                      "</presetname></preset></presetlist></channel></content>"));
}

TEST_F(PtzPresets, DeleteSendsNoName) {
    // The name is filled in on purpose: the expected request has no presetname element, so any use
    // of it would show.
    PtzPreset preset = Preset(7, 12, "ignored");
    device.Queue("set.ptz.preset.clear", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigDeletePreset(handle, &preset), 0);
    // The numbers are signed here as in the add request: 0xffffffff goes out as -1, and 0x80000001
    // as 2147483649 - 4294967296 = -2147483647.
    preset = Preset(0xffffffffu, 0x80000001u, "");
    device.Queue("set.ptz.preset.clear", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigDeletePreset(handle, &preset), 0);
    // The log is not cleared between the two calls, so bodies 0 and 1 are the requests in the
    // order they were made.
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.preset.clear",
                                  "<content>><channel><id>7</id><presetlist><preset><presetid>12</presetid>"
                                  "</preset></presetlist></channel></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.ptz.preset.clear",
                                  "<content>><channel><id>-1</id><presetlist><preset><presetid>-2147483647</presetid>"
                                  "</preset></presetlist></channel></content>"));
}

TEST_F(PtzPresets, Locate3DSendsThePointsWithTheirSigns) {
    device.Queue("set.ptz.3DLocate", XmlReply(0, ""));
    // The channel goes out as given, without the step from a zero-based index to a one-based id
    // that the timed-task calls make; the next call shows that -1 is not refused either. The last
    // argument is the zoom instruction.
    ASSERT_EQ(RZCGISetPTZ3DLocate(handle, 2, PtzPoint{-10, 20}, PtzPoint{300, -4000}, -1), 0);
    device.Queue("set.ptz.3DLocate", XmlReply(0, ""));
    // The ends of the 32-bit range check that a coordinate is neither clamped nor narrowed on its
    // way into the "x,y" text.
    ASSERT_EQ(RZCGISetPTZ3DLocate(handle, -1, PtzPoint{0, 0}, PtzPoint{INT32_MIN, INT32_MAX}, 2), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.3DLocate",
                                  "<content><ptz_3DLocate><channel><id>2</id><pointlist><point>-10,20</point>"
                                  "<point>300,-4000</point><zoomInstruction>-1</zoomInstruction></pointlist>"
                                  "</channel></ptz_3DLocate></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.ptz.3DLocate",
                                  "<content><ptz_3DLocate><channel><id>-1</id><pointlist><point>0,0</point>"
                                  "<point>-2147483648,2147483647</point><zoomInstruction>2</zoomInstruction>"
                                  "</pointlist></channel></ptz_3DLocate></content>"));
}

TEST_F(PtzPresets, XmlCommandsReportTheReply) {
    PtzPreset preset = Preset(1, 1, "x");
    // Each reply leads to one kind of result: the device's own error number, -1 when a 200 reply
    // has no "error" or cannot be parsed as XML, and the HTTP status itself when it is not 200.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"device error", {200, {}, XmlReply(17, "")}, 17},
        {"no error", {200, {}, "<envelope><body></body></envelope>"}, -1},
        {"not xml", {200, {}, "{\"error\":0}"}, -1},
        {"http", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies are queued by command name, one for each of the three calls below, since every
        // call makes its own request.
        device.Queue("set.ptz.preset", c.reply);
        device.Queue("set.ptz.preset.clear", c.reply);
        device.Queue("set.ptz.3DLocate", c.reply);
        EXPECT_EQ(RZCGIConfigAddPreset(handle, &preset), c.rc);
        EXPECT_EQ(RZCGIConfigDeletePreset(handle, &preset), c.rc);
        EXPECT_EQ(RZCGISetPTZ3DLocate(handle, 0, PtzPoint{1, 1}, PtzPoint{2, 2}, 0), c.rc);
    }
}

TEST_F(Wiper, ReadTakesTheLow8BitsOfEachNumber) {
    // Numbers wrap instead of being clamped: -1 gives 255, 300 gives 300 - 256 = 44, and
    // 4294967297, which is 2^32 + 1, gives 1. A string, a fraction, a boolean or a missing member
    // gives 0 and the read still succeeds.
    struct Case {
        std::string reply;
        uint8_t mode, interval, duration;
    } cases[] = {
        {R"({"error":0,"channel":{"id":1,"mode":1,"interval":30,"duration":5}})", 1, 30, 5},
        {R"({"error":0,"channel":{"mode":2}})", 2, 0, 0},
        {R"({"error":0,"channel":{"mode":-1,"interval":300,"duration":4294967297}})", 255, 44, 1},
        {R"({"error":0,"channel":{"mode":"3","interval":2.5,"duration":true}})", 0, 0, 0},
        {R"({"error":0,"body":{},"channel":{}})", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.ClearLog();
        device.Queue("g.serial.wiper", c.reply);
        WiperConfig config;
        // With every byte set to 0x5a beforehand, a field the read skipped would show 90 instead
        // of the expected 0.
        std::memset(&config, 0x5a, sizeof config);
        ASSERT_EQ(RZCGIGetSerialWiper(handle, 3, &config), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), JsonRequest("g.serial.wiper", "\"content\": { \"channel\":{ \"id\": 3 } }"));
        EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
        EXPECT_EQ(config.mode, c.mode);
        EXPECT_EQ(config.interval, c.interval);
        EXPECT_EQ(config.duration, c.duration);
    }
}

TEST_F(Wiper, ReadFailuresLeaveTheRecord) {
    // The first case holds a "channel" below "body", which is not accepted: it must sit at the top
    // level, beside "error". Text that is not JSON gives -900 here, where the XML commands answer
    // -1 for text they cannot parse.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"no channel", {200, {}, R"({"error":0,"body":{"channel":{"mode":1}}})"}, -1},
        {"device error", {200, {}, R"({"error":6,"channel":{"mode":1}})"}, 6},
        {"no error", {200, {}, R"({"channel":{"mode":1}})"}, -1},
        {"not json", {200, {}, "<channel/>"}, -900},
        {"http", {404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("g.serial.wiper", c.reply);
        // Three different starting values make it visible if a failed read stores even one field.
        WiperConfig config{7, 8, 9};
        EXPECT_EQ(RZCGIGetSerialWiper(handle, 0, &config), c.rc);
        EXPECT_EQ(config.mode, 7);
        EXPECT_EQ(config.interval, 8);
        EXPECT_EQ(config.duration, 9);
    }
}

TEST_F(Wiper, SwitchSendsChannelAndFlagUnchanged) {
    device.Queue("s.wiper.switch", fake::JsonReply(0));
    ASSERT_EQ(RZCGISetWiperSwitch(handle, 0, 1), 0);
    device.Queue("s.wiper.switch", fake::JsonReply(0));
    // Neither argument is checked or normalised: a negative channel is sent, and the flag 7 stays
    // 7 instead of becoming 1.
    ASSERT_EQ(RZCGISetWiperSwitch(handle, -2, 7), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), JsonRequest("s.wiper.switch", "\"content\": { \"channel\":{ \"id\": 0, \"enable\": 1 } }"));
    EXPECT_EQ(Body(1), JsonRequest("s.wiper.switch", "\"content\": { \"channel\":{ \"id\": -2, \"enable\": 7 } }"));

    // The remaining calls check where the result comes from. An "error" inside "body" counts too,
    // an object without one gives -1, text that is not JSON gives -900, and an HTTP failure gives
    // its status.
    device.Queue("s.wiper.switch", fake::JsonReply(11));
    EXPECT_EQ(RZCGISetWiperSwitch(handle, 0, 0), 11);
    device.Queue("s.wiper.switch", Reply{200, {}, R"({"body":{"error":12}})"});
    EXPECT_EQ(RZCGISetWiperSwitch(handle, 0, 0), 12);
    device.Queue("s.wiper.switch", Reply{200, {}, "{}"});
    EXPECT_EQ(RZCGISetWiperSwitch(handle, 0, 0), -1);
    device.Queue("s.wiper.switch", Reply{200, {}, "not json"});
    EXPECT_EQ(RZCGISetWiperSwitch(handle, 0, 0), -900);
    device.Queue("s.wiper.switch", Reply{503, {}, ""});
    EXPECT_EQ(RZCGISetWiperSwitch(handle, 0, 0), 503);
}

TEST_F(PtzPresets, BadArgumentsSendNothing) {
    // The handle is valid here, so -4 can come only from the missing record, and it has to be
    // returned before a request is made.
    EXPECT_EQ(RZCGIConfigAddPreset(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigDeletePreset(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetSerialWiper(handle, 0, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // Valid records are passed with the null handle, so -5 cannot be confused with the -4 of a
    // missing record.
    PtzPreset preset = Preset(1, 1, "x");
    WiperConfig config{};
    EXPECT_EQ(RZCGIConfigAddPreset(nullptr, &preset), -5);
    EXPECT_EQ(RZCGIConfigDeletePreset(nullptr, &preset), -5);
    EXPECT_EQ(RZCGISetPTZ3DLocate(nullptr, 0, PtzPoint{}, PtzPoint{}, 0), -5);
    EXPECT_EQ(RZCGIGetSerialWiper(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGISetWiperSwitch(nullptr, 0, 1), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
