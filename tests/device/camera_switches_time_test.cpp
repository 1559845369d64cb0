// Consumer-camera volume, switches, clock and daylight-saving rule, end to
// end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_switches_time.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::AllZero;

using CameraSettings = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // Tests compare this text for equality, so its uneven spacing matters. The content is inserted
    // as given: callers pass the "content" key with its braces and must escape their values
    // themselves.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// Zeroes the record first so that the bytes after each text are defined. The four texts differ, so
// a setter that sent the wrong field would show up in the request.
SwitchState Switches() {
    SwitchState switches;
    std::memset(&switches, 0, sizeof switches);
    std::strcpy(switches.vionoff, "on");
    std::strcpy(switches.mirror, "flip");
    std::strcpy(switches.irmode, "auto");
    std::strcpy(switches.ledstatus, "led_off");
    return switches;
}

// ---- Volume ----------------------------------------------------------------------

TEST_F(CameraSettings, VolumeReadTakesThePromptLevels) {
    // The talk levels are all 9 and the prompt levels 1, 10 and 6, so a value taken from the wrong
    // object cannot pass.
    device.Queue("get.audio.outvolume",
                 "{\"error\":0,\"body\":{\"content\":{\"talk\":{\"min_level\":9,\"max_level\":9,\"level\":9},"
                 "\"prompt\":{\"min_level\":1,\"max_level\":10,\"level\":6}}}}");
    // Starts from 77 in each field so that a value the call never wrote is not mistaken for a zero
    // it set.
    AudioVolumeConfig volume{77, 77, 77};
    ASSERT_EQ(RZCGIIOTConfigGetDeviceAudioVolume(handle, &volume), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("get.audio.outvolume", "\"content\": { }"));
    EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    EXPECT_EQ(volume.min_level, 1);
    EXPECT_EQ(volume.max_level, 10);
    EXPECT_EQ(volume.level, 6);

    // Values missing or of another type stay 0.
    device.Queue("get.audio.outvolume",
                 "{\"error\":0,\"body\":{\"content\":{\"prompt\":{\"max_level\":\"10\",\"level\":-3}}}}");
    // Resets the record, since the first read left valid levels in it. In this reply min_level is
    // absent and max_level is the string "10", which is not converted; the negative level is taken
    // unchanged.
    volume = {77, 77, 77};
    ASSERT_EQ(RZCGIIOTConfigGetDeviceAudioVolume(handle, &volume), 0);
    EXPECT_EQ(volume.min_level, 0);
    EXPECT_EQ(volume.max_level, 0);
    EXPECT_EQ(volume.level, -3);
}

// The levels must lie in an object at body.content.prompt: leaving it out, placing it at another
// depth or sending the number 7 gives -1. A missing error code also gives -1, but JSON that breaks
// off gives -900, so callers can tell an unreadable reply from an incomplete one. Error 4 and HTTP
// 404 come back unchanged.
TEST_F(CameraSettings, VolumeReadFailuresLeaveTheRecordZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, "{\"error\":0,\"body\":{\"content\":{\"talk\":{\"level\":5}}}}"}, -1},
        {{200, {}, "{\"error\":0,\"body\":{\"prompt\":{\"level\":5}}}"}, -1},
        {{200, {}, "{\"error\":0,\"content\":{\"prompt\":{\"level\":5}}}"}, -1},
        {{200, {}, "{\"error\":0,\"body\":{\"content\":{\"prompt\":7}}}"}, -1},
        {{200, {}, "{\"error\":4,\"body\":{\"content\":{\"prompt\":{\"level\":5}}}}"}, 4},
        {{200, {}, "{\"body\":{\"content\":{\"prompt\":{\"level\":5}}}}"}, -1},
        {{200, {}, "{\"error\":0,"}, -900},
        {{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.audio.outvolume", c.reply);
        AudioVolumeConfig volume{77, 77, 77};
        EXPECT_EQ(RZCGIIOTConfigGetDeviceAudioVolume(handle, &volume), c.rc);
        EXPECT_TRUE(AllZero(&volume, sizeof volume));
    }
}

// The limits 100 and 1 are deliberately the wrong way round: the write neither checks the level
// against them nor sends them. Thus 0, -1 and 2147483647 go out as they are.
TEST_F(CameraSettings, VolumeWriteSendsTheLevelToPromptAndTalk) {
    for (int32_t level : {7, 0, -1, 2147483647}) {
        SCOPED_TRACE(level);
        AudioVolumeConfig volume{100, 1, level};
        device.Queue("set.audio.outvolume", "{\"error\":0}");
        ASSERT_EQ(RZCGIIOTConfigSetDeviceAudioVolume(handle, &volume), 0);
        // The same number is expected twice in the request, once under prompt and once under talk.
        const std::string n = std::to_string(level);
        EXPECT_EQ(device.Last().body,
                  JsonRequest("set.audio.outvolume", "\"content\": { \"prompt\": { \"level\": " + n +
                                                         " }, \"talk\": { \"level\": " + n + " } }"));
    }
}

// ---- Switches ----------------------------------------------------------------------

TEST_F(CameraSettings, XmlSwitchesSendTheirFieldOnly) {
    using Setter = int (*)(RZCGIHandle, SwitchState*);
    // The member pointer names the field that belongs to each setter, so one loop can change
    // exactly that field and check the command and tag that carry it.
    struct Case {
        Setter set;
        const char* command;
        const char* tag;
        char (SwitchState::*field)[16];
    } cases[] = {
        {RZCGIIOTConfigSetDeviceVideoSwitch, "set.videoswitch.vionoff", "vionoff", &SwitchState::vionoff},
        {RZCGIIOTConfigSetDeviceShapeMirror, "set.shape.mirror", "mirror", &SwitchState::mirror},
        {RZCGIIOTConfigSetDeviceIndicatorled, "set.indicatorled.switch", "ledstatus", &SwitchState::ledstatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Builds the text around the value, for example "<content><mirror><value>" for the mirror,
        // so that the cases below differ only in the value itself.
        const std::string open = std::string("<content><") + c.tag + "><value>";
        const std::string close = std::string("</value></") + c.tag + "></content>";
        SwitchState switches = Switches();
        // The markup characters must be escaped in the request. The other three fields keep their
        // texts from Switches, and the exact comparison fails if one of them is sent along.
        std::strcpy(switches.*c.field, "a<b>&c");
        device.Queue(c.command, XmlReply(0, ""));
        ASSERT_EQ(c.set(handle, &switches), 0);
        EXPECT_EQ(device.Last().body, XmlRequest(c.command, open + "a&lt;b&gt;&amp;c" + close));

        // An empty text goes as an empty value; an unterminated one to its width.
        (switches.*c.field)[0] = '\0';
        device.Queue(c.command, XmlReply(0, ""));
        ASSERT_EQ(c.set(handle, &switches), 0);
        EXPECT_EQ(device.Last().body, XmlRequest(c.command, open + close));
        // Fills all 16 bytes and leaves no terminator. The setter must stop at the field's width,
        // or it would run on into the memory that follows.
        std::memset(switches.*c.field, 'x', 16);
        device.Queue(c.command, XmlReply(0, ""));
        ASSERT_EQ(c.set(handle, &switches), 0);
        EXPECT_EQ(device.Last().body, XmlRequest(c.command, open + std::string(16, 'x') + close));

        // An error code in the reply and an HTTP status are both returned as they are, while an
        // envelope without an error code gives -1.
        device.Queue(c.command, XmlReply(9, ""));
        EXPECT_EQ(c.set(handle, &switches), 9);
        device.Queue(c.command, Reply{500, {}, ""});
        EXPECT_EQ(c.set(handle, &switches), 500);
        device.Queue(c.command, "<envelope/>");
        EXPECT_EQ(c.set(handle, &switches), -1);
        // No reply is queued for the two null calls, because they must return before a request is
        // made; the total after the loop confirms it.
        EXPECT_EQ(c.set(handle, nullptr), -4);
        EXPECT_EQ(c.set(nullptr, &switches), -5);
    }
    // Each of the three setters makes six requests: three for the values and three for the
    // failures. The null calls add none, hence 18.
    EXPECT_EQ(device.Count(), 18u);
}

// This switch is kept out of the XML loop because its request and reply are JSON, with other
// escaping rules and another code for an unreadable reply.
TEST_F(CameraSettings, InfraredModeGoesOverJson) {
    SwitchState switches = Switches();
    device.Queue("setIRMode", "{\"error\":0}");
    ASSERT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 0);
    EXPECT_EQ(device.Last().body, JsonRequest("setIRMode", "\"content\": { \"mode\": \"auto\" }"));

    // The text holds two quotes, a backslash and a line feed. Each must be escaped in the JSON
    // string, the line feed as a backslash and an n, or the request would not be valid JSON.
    std::strcpy(switches.irmode, "\"day\"\\\n");
    device.Queue("setIRMode", "{\"error\":0}");
    ASSERT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 0);
    EXPECT_EQ(device.Last().body, JsonRequest("setIRMode", "\"content\": { \"mode\": \"\\\"day\\\"\\\\\\n\" }"));

    // An empty mode is still sent, as an empty string. The reply carries two error codes, 0 at the
    // top and 3 inside body, to settle which one counts.
    switches.irmode[0] = '\0';
    device.Queue("setIRMode", "{\"error\":0,\"body\":{\"error\":3}}");
    ASSERT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 0);  // a top-level 0 wins
    EXPECT_EQ(device.Last().body, JsonRequest("setIRMode", "\"content\": { \"mode\": \"\" }"));

    // Without a top-level error the one inside body is used, giving 3. With neither, the result is
    // -1.
    device.Queue("setIRMode", "{\"body\":{\"error\":3}}");
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 3);
    device.Queue("setIRMode", "{}");
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), -1);
    // A reply that is not JSON gives -900, but the HTTP status is judged first: 503 is returned
    // although its body reports error 0.
    device.Queue("setIRMode", "oops");
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), -900);
    device.Queue("setIRMode", Reply{503, {}, "{\"error\":0}"});
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 503);
}

// The infrared mode goes into a JSON request: a text that is not UTF-8 gives
// -1 and nothing is sent.
TEST_F(CameraSettings, InfraredModeRefusesTextsThatAreNotUtf8) {
    SwitchState switches = Switches();
    // Each text from InvalidUtf8Texts has to fit irmode together with its terminator, since strcpy
    // checks no length.
    for (const std::string& bad : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(bad));
        std::strcpy(switches.irmode, bad.c_str());
        EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), -1);
    }
    // This check has to come before the valid write below, which does send a request.
    EXPECT_NO_REQUEST(device);
    std::strcpy(switches.irmode, "nuit \xc3\xa0 IR");
    device.Queue("setIRMode", "{\"error\":0}");
    ASSERT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, &switches), 0);
    EXPECT_EQ(device.Last().body, JsonRequest("setIRMode", "\"content\": { \"mode\": \"nuit \xc3\xa0 IR\" }"));
}

// ---- Clock ----------------------------------------------------------------------

TEST_F(CameraSettings, TimeSendsZoneAndDateTime) {
    // The record is zeroed and then given both texts. The date goes out in an element spelled
    // "datatime", the same spelling the status read takes it from.
    TimeConfig time;
    std::memset(&time, 0, sizeof time);
    std::strcpy(time.timezone, "GMT+08:00");
    std::strcpy(time.datetime, "2026-12-26 08:00:00");
    device.Queue("set.product.time", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceTime(handle, &time), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.product.time", "<content><time><timezone>GMT+08:00</timezone>"
                                             "<datatime>2026-12-26 08:00:00</datatime></time></content>"));

    // Without a terminator the zone is sent to its full width of 16 characters, and the date's
    // markup is escaped. The device answers 6, which is returned, and the request can still be
    // checked because it was sent before the error came back.
    std::memset(time.timezone, 'z', sizeof time.timezone);
    std::strcpy(time.datetime, "<&>");
    device.Queue("set.product.time", XmlReply(6, ""));
    EXPECT_EQ(RZCGIIOTConfigSetDeviceTime(handle, &time), 6);
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.product.time", "<content><time><timezone>" + std::string(16, 'z') +
                                                 "</timezone><datatime>&lt;&amp;&gt;</datatime></time></content>"));
}

// ---- Daylight saving ----------------------------------------------------------------

const char kDstset[] =
    "<dstset><enabled>true</enabled><type><value>week</value><supported>date,week</supported></type>"
    "<start><year>2026</year><month>3</month><day>29</day><week>5</week><hour>2</hour><minute>0</minute></start>"
    "<end><year>2026</year><month>10</month><day>25</day><week>-1</week><hour>3</hour><minute>30</minute></end>"
    "</dstset>";

// The date and time come from general, beside the dstset block and not inside it. The start and
// end rules differ in month, day, week, hour and minute, so swapping them would be noticed.
TEST_F(CameraSettings, SummerTimeReadFillsEveryField) {
    device.Queue("get.system.general",
                 XmlReply(0, std::string("<system><general><datetime>2026-12-26T08:00:00</datetime>") + kDstset +
                                 "</general></system>"));
    SummerTime summer;
    // The record starts with no zero bytes and no terminators, so each text compared below must
    // have been written and ended by the call.
    std::memset(&summer, 0x5a, sizeof summer);
    ASSERT_EQ(RZCGIIOTConfigGetSummerTime(handle, &summer), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.system.general", "<content></content>"));
    EXPECT_EQ(summer.enabled, 1);
    EXPECT_STREQ(summer.type, "week");
    EXPECT_STREQ(summer.supported, "date,week");
    EXPECT_EQ(summer.start.year, 2026);
    EXPECT_EQ(summer.start.month, 3);
    EXPECT_EQ(summer.start.day, 29);
    EXPECT_EQ(summer.start.week, 5);
    EXPECT_EQ(summer.start.hour, 2);
    EXPECT_EQ(summer.start.minute, 0);
    EXPECT_EQ(summer.end.year, 2026);
    EXPECT_EQ(summer.end.month, 10);
    EXPECT_EQ(summer.end.day, 25);
    // A week of -1 is kept as a signed number; the read does not limit it to a range.
    EXPECT_EQ(summer.end.week, -1);
    EXPECT_EQ(summer.end.hour, 3);
    EXPECT_EQ(summer.end.minute, 30);
    EXPECT_STREQ(summer.datetime, "2026-12-26T08:00:00");
}

// Each text is judged on its own; missing parts stay zero.
TEST_F(CameraSettings, SummerTimeReadTakesWhatFits) {
    // Texts that are too long are treated in two ways. Eight characters for type or twelve for
    // supported leave the field empty, while seven and eleven fit. The datetime is cut instead: 40
    // characters become the first 31. The flag again needs the exact text "true", and a year of
    // "x" reads as 0.
    struct Case {
        std::string dstset, general;
        uint8_t enabled;
        std::string type, supported, datetime;
        int32_t startYear, endMinute;
    } cases[] = {
        {"<dstset><type><supported>date</supported></type></dstset>", "", 0, "", "date", "", 0, 0},
        {"<dstset><enabled>TRUE</enabled><type><value>date</value></type></dstset>", "", 0, "date", "", "", 0, 0},
        {"<dstset><type><value>" + std::string(8, 't') + "</value><supported>" + std::string(12, 's') +
             "</supported></type></dstset>",
         "", 0, "", "", "", 0, 0},
        {"<dstset><enabled>true</enabled><type><value>" + std::string(7, 't') + "</value><supported>" +
             std::string(11, 's') + "</supported></type><start><year>x</year></start><end><minute>59</minute></end>"
             "</dstset>",
         "<datetime>" + std::string(40, 'd') + "</datetime>", 1, std::string(7, 't'), std::string(11, 's'),
         std::string(31, 'd'), 0, 59},
        {"<dstset/>", "<datetime>" + std::string(31, 'e') + "</datetime>", 0, "", "", std::string(31, 'e'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dstset + c.general);
        // Here dstset stands directly under system, while the test above has it inside general.
        // Both must be found, so the read cannot depend on a single fixed path to the block.
        device.Queue("get.system.general",
                     XmlReply(0, "<system>" + c.dstset + "<general>" + c.general + "</general></system>"));
        SummerTime summer;
        std::memset(&summer, 0x5a, sizeof summer);
        ASSERT_EQ(RZCGIIOTConfigGetSummerTime(handle, &summer), 0);
        EXPECT_EQ(summer.enabled, c.enabled);
        EXPECT_EQ(std::string(summer.type), c.type);
        EXPECT_EQ(std::string(summer.supported), c.supported);
        EXPECT_EQ(std::string(summer.datetime), c.datetime);
        EXPECT_EQ(summer.start.year, c.startYear);
        EXPECT_EQ(summer.end.minute, c.endMinute);
        // No row sends a start minute or an end year, so these two stay zero even in the row whose
        // start and end blocks are partly filled.
        EXPECT_EQ(summer.start.minute, 0);
        EXPECT_EQ(summer.end.year, 0);
    }
}

// A reply without dstset fails as a whole: the datetime "now" is present but must not be kept,
// unlike the status read, which keeps the blocks it read before the missing one. XML that cannot
// be parsed gives -1 here, not the -900 of the JSON calls.
TEST_F(CameraSettings, SummerTimeReadFailuresLeaveTheRecordZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<system><general><datetime>now</datetime></general></system>")}, -1},
        {{200, {}, XmlReply(8, kDstset)}, 8},
        {{200, {}, std::string("<envelope><body><content>") + kDstset + "</content></body></envelope>"}, -1},
        {{200, {}, "<"}, -1},
        {{401, {}, XmlReply(0, kDstset)}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.system.general", c.reply);
        SummerTime summer;
        std::memset(&summer, 0x5a, sizeof summer);
        EXPECT_EQ(RZCGIIOTConfigGetSummerTime(handle, &summer), c.rc);
        // Checks the whole record, so neither the 0x5a filling nor a rule from a refused reply may
        // remain.
        EXPECT_TRUE(AllZero(&summer, sizeof summer));
    }
}

// Values go out without a range check, so the year -1 and the minute 2147483647 appear in the
// request unchanged. Enabled is 0 from the memset and must be written as "false".
TEST_F(CameraSettings, SummerTimeWriteSendsTheRuleWithoutTheDateTime) {
    SummerTime summer;
    std::memset(&summer, 0, sizeof summer);
    std::strcpy(summer.type, "week");
    std::strcpy(summer.supported, "date&week");
    // The values are in the order year, month, day, week, hour, minute, which is also the order of
    // the elements in the request. The start {2026, 3, 29, 5, 2, 0} therefore means day 29, week
    // 5, at 2:00.
    summer.start = {2026, 3, 29, 5, 2, 0};
    summer.end = {-1, 10, 25, 5, 3, 2147483647};
    // Set on purpose, though it must not be sent: the exact comparison below fails if the date and
    // time appear in the request.
    std::strcpy(summer.datetime, "2026-12-26T08:00:00");
    device.Queue("set.system.general", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetSummerTime(handle, &summer), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.system.general",
                         "<content><system><general><dstset><enabled>false</enabled>"
                         "<type><value>week</value><supported>date&amp;week</supported></type>"
                         "<start><year>2026</year><month>3</month><day>29</day><week>5</week><hour>2</hour>"
                         "<minute>0</minute></start>"
                         "<end><year>-1</year><month>10</month><day>25</day><week>5</week><hour>3</hour>"
                         "<minute>2147483647</minute></end></dstset></general></system></content>"));

    // A rule read back goes out as it came; unterminated fields to their width.
    summer.enabled = 3;
    // Type and supported now fill their 8 and 12 bytes without a terminator. If the write did not
    // stop at the width, the text of one field would run into the memory after it.
    std::memset(summer.type, 't', sizeof summer.type);
    std::memset(summer.supported, 's', sizeof summer.supported);
    device.Queue("set.system.general", XmlReply(21, ""));
    EXPECT_EQ(RZCGIIOTConfigSetSummerTime(handle, &summer), 21);
    const std::string body = device.Last().body;
    // Enabled was set to 3 and goes out as "true", so the flag does not have to be exactly 1. Only
    // this part is searched for, as the exact test above already covers the start and end rules.
    EXPECT_NE(body.find("<enabled>true</enabled><type><value>tttttttt</value><supported>ssssssssssss</supported>"),
              std::string::npos)
        << body;
    // The record still holds the date and time from above, so this shows that the field is left
    // out even when it is filled.
    EXPECT_EQ(body.find("datetime"), std::string::npos);
}

TEST_F(CameraSettings, NullArgumentsSendNothing) {
    // The records are valid, so in the calls without a handle the null handle is the only possible
    // reason for -5.
    AudioVolumeConfig volume{};
    SwitchState switches = Switches();
    TimeConfig time{};
    SummerTime summer{};
    // A null record gives -4 for reads and writes alike. The three XML switch setters are missing
    // here because their own loop checks them.
    EXPECT_EQ(RZCGIIOTConfigGetDeviceAudioVolume(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceAudioVolume(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceTime(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetSummerTime(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetSummerTime(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceAudioVolume(nullptr, &volume), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceAudioVolume(nullptr, &volume), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceIRMode(nullptr, &switches), -5);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceTime(nullptr, &time), -5);
    EXPECT_EQ(RZCGIIOTConfigGetSummerTime(nullptr, &summer), -5);
    EXPECT_EQ(RZCGIIOTConfigSetSummerTime(nullptr, &summer), -5);
    // One check after all twelve calls is enough, since a single request from any of them would
    // make it fail.
    EXPECT_NO_REQUEST(device);
}

}  // namespace
