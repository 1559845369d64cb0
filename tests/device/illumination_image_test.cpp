// Illumination schedule and settings, illumination defaults and the image
// abilities, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/illumination_image.h"
#include "session/RZCGIConfig.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::Dirty;
using fake::AllZero;

using IlluminationSchedules = fake::DeviceSession;
using IlluminationSettings = fake::DeviceSession;
using ImageAbilities = fake::DeviceSession;

// The position is the day index of the schedule records, so days[0] is Sunday and days[6] is
// Saturday. ScheduleXml uses the same names as element tags, so reordering them breaks the link
// between index and tag.
const char* const kDays[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};


// ---- Schedule ---------------------------------------------------------------------

// Period p of day d: light (d + p) % 3, enabled on every other period, from
// (3p):(7d):(p) to (3p + 2):(d + 10):59.
void FillPattern(IlluminationSchedule& schedule) {
    // Clears the fields the pattern doesn't set, such as the date part of each time. The round
    // trip compares the whole record byte for byte, so leftovers there would fail it.
    schedule = IlluminationSchedule{};
    for (int d = 0; d < 7; ++d) {
        for (int p = 0; p < 6; ++p) {
            TypedScheduleSlot& s = schedule.days[d][p];
            // The sum runs from 0 to 11, so all three light values occur and neighbouring days or
            // periods differ. Day 2, period 3 gives light 2, disabled, from 09:14:03 to 11:12:59.
            // A reader that swapped day and period would therefore be noticed.
            s.type = static_cast<uint32_t>((d + p) % 3);
            s.slot.enabled = (d + p) % 2 == 0 ? 1 : 0;
            // The values stay within a real clock for all 42 periods: the latest hour is 3 * 5 + 2
            // = 17 and the largest minute is 7 * 6 = 42.
            s.slot.start.hour = 3 * p;
            s.slot.start.minute = 7 * d;
            s.slot.start.second = p;
            s.slot.end.hour = 3 * p + 2;
            s.slot.end.minute = d + 10;
            s.slot.end.second = 59;
        }
    }
}

// The "<schedule>" element as the library writes the schedule.
std::string ScheduleXml(const IlluminationSchedule& schedule) {
    // Indexed by the numeric light type: 0 is "smart", 1 is "led", 2 is "ir". Any larger type
    // becomes an empty text below, so the array is not read past its end.
    static const char* const kLights[3] = {"smart", "led", "ir"};
    std::string text = "<schedule>";
    char piece[256];
    for (int d = 0; d < 7; ++d) {
        text += std::string("<") + kDays[d] + ">";
        for (int p = 0; p < 6; ++p) {
            const TypedScheduleSlot& s = schedule.days[d][p];
            // Periods count from 0 in the record but from 1 in the tags, so days[d][0] becomes
            // time1 and days[d][5] becomes time6. Each number is padded to two digits, as in
            // 07:05:00, and one filled period takes about a hundred characters, well within the
            // buffer.
            std::snprintf(piece, sizeof piece,
                          "<time%d><type>%s</type><start>%02d:%02d:%02d</start><end>%02d:%02d:%02d</end>"
                          "<enabled>%s</enabled></time%d>",
                          p + 1, s.type < 3 ? kLights[s.type] : "", s.slot.start.hour, s.slot.start.minute,
                          s.slot.start.second, s.slot.end.hour, s.slot.end.minute, s.slot.end.second,
                          s.slot.enabled != 0 ? "true" : "false", p + 1);
            text += piece;
        }
        text += std::string("</") + kDays[d] + ">";
    }
    return text + "</schedule>";
}

// A write nests the channel number in an "id" element beside the schedule, while a read sends the
// bare number in "channel". The id is the one-based number as text: handle channel 3 is "4".
std::string ScheduleWrite(const std::string& id, const std::string& schedule) {
    return "<content><channel><id>" + id + "</id>" + schedule + "</channel></content>";
}

TEST_F(IlluminationSchedules, ReadFillsEveryPeriodAndWritesItBack) {
    IlluminationSchedule expected;
    FillPattern(expected);
    // Replies are queued per command name, so the one for the write can wait here while the read
    // is answered first.
    device.Queue("get.illumination.schedule", XmlReply(0, "<channel>4</channel>" + ScheduleXml(expected)));
    device.Queue("set.illumination.schedule", XmlReply(0, ""));
    // The record starts out filled with non-zero bytes, so a field the read forgot to set shows up
    // in the comparison instead of passing as zero.
    auto schedule = Dirty<IlluminationSchedule>();
    ASSERT_EQ(RZCGIConfigGetIlluminationSchedule(handle, 3, schedule.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.illumination.schedule", "<content><channel>4</channel></content>"));
    // Comparing the raw record also covers fields the reply doesn't carry, such as the date part
    // of the times, which must come back as zero.
    EXPECT_EQ(std::memcmp(schedule.get(), &expected, sizeof expected), 0);

    // Empties the request log so that the write becomes request 0 and the count starts again from
    // one.
    device.ClearLog();
    ASSERT_EQ(RZCGIConfigSetIlluminationSchedule(handle, 3, schedule.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.schedule", ScheduleWrite("4", ScheduleXml(expected))));
}

TEST_F(IlluminationSchedules, ReadTakesOnlyWhatIsWhole) {
    // Mixes good and bad values inside the same periods to show that each value is judged by
    // itself: Monday's first period loses its start but keeps its type and end. "1:2:3" is
    // accepted without leading zeros, "x" is not a time, and time7 lies beyond the six periods, so
    // it changes no slot.
    const std::string reply =
        "<schedule>"
        "<monday><time1><type>ir</type><start>07:05</start><end>08:00:00</end><enabled>True</enabled></time1>"
        "<time3><type>LED</type><start>1:2:3</start><end>x</end><enabled>true</enabled></time3>"
        "<time7><type>led</type><start>01:00:00</start></time7></monday>"
        "<x><friday><time6><type>led</type><end>23:59:59</end></time6></friday></x>"
        "</schedule>";
    device.Queue("get.illumination.schedule", XmlReply(0, reply));
    auto schedule = Dirty<IlluminationSchedule>();
    // Missing days and unusable values don't fail the read. The call returns 0 as long as the
    // schedule element is there, and what could not be read is zero.
    ASSERT_EQ(RZCGIConfigGetIlluminationSchedule(handle, 0, schedule.get()), 0);
    IlluminationSchedule expected{};
    expected.days[1][0].type = 2;  // start of two numbers not taken, "True" is false
    expected.days[1][0].slot.end.hour = 8;
    expected.days[1][2].slot.start = CGITime{0, 0, 0, 0, 1, 2, 3, 0};  // "LED" is no light name
    expected.days[1][2].slot.enabled = 1;
    expected.days[5][5].type = 1;  // a day is found at any depth
    expected.days[5][5].slot.end = CGITime{0, 0, 0, 0, 23, 59, 59, 0};
    // Goes slot by slot rather than over the whole record, so that a failure names the day and
    // period it belongs to.
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(std::to_string(d) + " " + std::to_string(p));
            const TypedScheduleSlot& got = schedule->days[d][p];
            const TypedScheduleSlot& want = expected.days[d][p];
            EXPECT_EQ(got.type, want.type);
            EXPECT_EQ(std::memcmp(&got.slot, &want.slot, sizeof got.slot), 0);
        }
}

TEST_F(IlluminationSchedules, WriteFormsEveryPeriod) {
    IlluminationSchedule schedule{};
    schedule.days[0][0].type = 3;  // no light: an empty text
    schedule.days[0][0].slot.start.hour = 7;
    schedule.days[0][0].slot.start.minute = 5;
    schedule.days[0][0].slot.enabled = 0x80000000u;  // any non-zero flag is "true"
    schedule.days[6][5].type = 0xffffffffu;
    // Just the hour, minute and second reach the text, giving 23:59:59. The date and the other
    // fields are set to non-zero values to show that they leave no trace in the request.
    schedule.days[6][5].slot.end = CGITime{2026, 1, 1, 9, 23, 59, 59, 9};
    schedule.days[6][5].slot.enabled = 2;
    device.Queue("set.illumination.schedule", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetIlluminationSchedule(handle, 0, &schedule), 0);
    const std::string content = fake::XmlContent(Body(0));
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a "starts with" test. The expected text is spelled out by hand here, which also checks the
    // layout independently of ScheduleXml.
    EXPECT_EQ(content.rfind("<content><channel><id>1</id><schedule><sunday><time1><type></type>"
                            "<start>07:05:00</start><end>00:00:00</end><enabled>true</enabled></time1>"
                            "<time2><type>smart</type>",
                            0),
              0u)
        << content;
    const std::string tail =
        "<time6><type></type><start>00:00:00</start><end>23:59:59</end><enabled>true</enabled></time6>"
        "</saturday></schedule></channel></content>";
    // Guards the subtraction below: the sizes are unsigned, so content shorter than the tail would
    // wrap to a huge offset.
    ASSERT_GE(content.size(), tail.size());
    EXPECT_EQ(content.substr(content.size() - tail.size()), tail);
    // No schedule check: a period that does not start before it ends still goes out.
    IlluminationSchedule expected = schedule;
    // The first period runs from 07:05:00 to 00:00:00 and must still be in the request as given.
    // The comparison covers all 42 periods, including the untouched ones, which go out as "smart",
    // 00:00:00 and "false".
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.schedule", ScheduleWrite("1", ScheduleXml(expected))));
}

TEST_F(IlluminationSchedules, Failures) {
    // The result tells where a call failed: a device error code and an HTTP status come back as
    // they are, and an answer that can't be used gives -1. The device error case carries a
    // readable schedule on purpose, to show that its content is not handed out.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"no schedule", {200, {}, XmlReply(0, "<monday><time1><type>ir</type></time1></monday>")}, -1},
        {"device error", {200, {}, XmlReply(5, "<schedule><monday><time1><type>ir</type></time1></monday></schedule>")},
         5},
        {"not xml", {200, {}, "<schedule>"}, -1},
        {"http", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.illumination.schedule", c.reply);
        auto schedule = Dirty<IlluminationSchedule>();
        EXPECT_EQ(RZCGIConfigGetIlluminationSchedule(handle, 0, schedule.get()), c.rc);
        // A request that was sent and failed leaves a zeroed record, not the bytes it held before
        // the call.
        EXPECT_TRUE(AllZero(*schedule));
    }
    IlluminationSchedule schedule{};
    // Writes map failures the same way as reads: 8 comes from the reply's own error code, 404 from
    // the HTTP status.
    device.Queue("set.illumination.schedule", XmlReply(8, ""));
    EXPECT_EQ(RZCGIConfigSetIlluminationSchedule(handle, 0, &schedule), 8);
    device.Queue("set.illumination.schedule", Reply{404, {}, ""});
    EXPECT_EQ(RZCGIConfigSetIlluminationSchedule(handle, 0, &schedule), 404);
}

TEST(TypedScheduleParts, SlotAndReaderArguments) {
    const std::string text = "<schedule><sunday><time1><type>led</type></time1></sunday></schedule>";
    std::unique_ptr<CRZXmlNode> tree(CRZXmlNode::ParseXml(text.c_str(), text.size()));
    ASSERT_TRUE(tree);
    IlluminationSchedule schedule{};
    // Called on a parsed tree with no session or device involved. Day and period are zero-based,
    // so (0, 0) looks for time1 below sunday.
    EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(0, 0, &schedule, tree.get()), 0);
    EXPECT_EQ(schedule.days[0][0].type, 1u);
    // The two kinds of absence differ: a missing period inside a day that is there counts as
    // success, while a missing day gives -1. Both indices are valid here, so neither case is an
    // argument error.
    EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(0, 5, &schedule, tree.get()), 0);  // period missing
    EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(1, 0, &schedule, tree.get()), -1);  // day missing
    // One step past each end of both ranges, days 0 to 6 and periods 0 to 5. Each must be refused
    // before it is used as an index into the record.
    const int outside[][2] = {{7, 0}, {-1, 0}, {0, 6}, {0, -1}};
    for (const auto& bad : outside)
        EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(bad[0], bad[1], &schedule, tree.get()), -4);
    EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(0, 0, nullptr, tree.get()), -4);
    EXPECT_EQ(IRZCGIConfig::ParseTypedScheduleSlot(0, 0, &schedule, nullptr), -4);
}

TEST_F(IlluminationSchedules, TypedReaderRefusesBadArguments) {
    IlluminationSchedule schedule{};
    // Calls the session's reader directly, below the exported functions, so its own argument
    // checks are tested: the command name, the channel and the output record. None of the three
    // may reach the device.
    EXPECT_EQ(Session().GetTypedSchedule(nullptr, 0, &schedule), -4);
    EXPECT_EQ(Session().GetTypedSchedule("get.illumination.schedule", -1, &schedule), -4);
    EXPECT_EQ(Session().GetTypedSchedule("get.illumination.schedule", 0, nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

// ---- Settings ---------------------------------------------------------------------

const char kFullSettings[] =
    "<illumination>"
    "<ir><total>4</total><mode><value>manual</value><supported>close,auto,manual</supported></mode>"
    "<level><value>50</value><range>0,100</range></level>"
    "<level_near><value>20</value><range>1,60</range></level_near>"
    "<lvl3><val>3</val><rge>-5,9</rge></lvl3></ir>"
    "<led><total>9</total><mode><value>auto</value><supported>auto,slidebar3</supported></mode>"
    "<level><value>70</value><range>10,90</range></level>"
    "<level_near><value>1</value><range>1,2</range></level_near>"
    "<lvl3><val>1</val><rge>1,2</rge></lvl3></led>"
    "<over_exp><value>1</value><supported>0,1</supported></over_exp>"
    "</illumination>";

TEST_F(IlluminationSettings, ReadFillsBothLights) {
    device.Queue("get.illumination.config", XmlReply(0, kFullSettings));
    auto config = Dirty<IlluminationConfig>();
    ASSERT_EQ(RZCGIConfigGetIlluminationConfig(handle, 6, config.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The read sends no channel, although the caller passes 6. The write further down does name
    // it, as id 7.
    EXPECT_EQ(Body(0), XmlRequest("get.illumination.config", "<content></content>"));
    // One bit for each light found in the reply: 1 for infrared and 2 for the white light, so both
    // together give 3.
    EXPECT_EQ(config->present, 3u);
    const IllumGroup& ir = config->ir;
    EXPECT_EQ(ir.mode, 2u);
    // Each mode sets the bit of its own number: close is 1, auto is 2 and manual is 4, which adds
    // up to 7. The current mode is stored as the number itself, so manual is 2 above.
    EXPECT_EQ(ir.supported, 7u);
    // A list of supported modes without any slider word gives 1 for the infrared light. The table
    // in ModesAndSliders covers the words that change it.
    EXPECT_EQ(ir.slider, 1u);
    // Each level holds the value, then the minimum, then the maximum. The maximum matters later:
    // the write uses it to decide whether the level is sent.
    EXPECT_EQ(ir.level[0], 50);
    EXPECT_EQ(ir.level[1], 0);
    EXPECT_EQ(ir.level[2], 100);
    EXPECT_EQ(ir.level_near[0], 20);
    EXPECT_EQ(ir.level_near[1], 1);
    EXPECT_EQ(ir.level_near[2], 60);
    EXPECT_EQ(ir.lvl3[0], 3);
    EXPECT_EQ(ir.lvl3[1], -5);
    EXPECT_EQ(ir.lvl3[2], 9);
    EXPECT_EQ(ir.total, 4);
    // The white light: mode, supported and level only.
    const IllumGroup& led = config->led;
    EXPECT_EQ(led.mode, 1u);
    EXPECT_EQ(led.supported, 2u);
    // The white light's list contains "slidebar3", yet its slider stays 0, because that word is
    // taken for the infrared light and not here.
    EXPECT_EQ(led.slider, 0u);
    EXPECT_EQ(led.level[0], 70);
    EXPECT_EQ(led.level[1], 10);
    EXPECT_EQ(led.level[2], 90);
    // The reply does hold these two levels and a total for the white light. They must stay zero,
    // which also keeps them out of the write below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(led.level_near[i], 0);
        EXPECT_EQ(led.lvl3[i], 0);
    }
    EXPECT_EQ(led.total, 0);
    EXPECT_EQ(config->over_exp_value, 1);
    // Built like the mode bits, from the listed numbers: 0 sets bit 0 and 1 sets bit 1, which
    // gives 3.
    EXPECT_EQ(config->over_exp_supported, 3u);

    // Written back: every level with a max.
    device.ClearLog();
    // The record that was read goes back unchanged. Ranges, supported lists and the total are left
    // out of the request, and the white light sends a single level because its other two have a
    // maximum of 0.
    device.Queue("set.illumination.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetIlluminationConfig(handle, 6, config.get()), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.config",
                                  "<content><channel><id>7</id></channel><illumination>"
                                  "<ir><mode><value>manual</value></mode><level><value>50</value></level>"
                                  "<level_near><value>20</value></level_near><lvl3><val>3</val></lvl3></ir>"
                                  "<led><mode><value>auto</value></mode><level><value>70</value></level></led>"
                                  "<over_exp><value>1</value></over_exp></illumination></content>"));
}

TEST_F(IlluminationSettings, ModesAndSliders) {
    // Covers how the list is read. "close,auto" gives 1 + 2 = 3, and slider words add no mode bit.
    // When slidebar2 and slidebar3 both appear, 3 is the result, and slidebar2 also wins over
    // noslidebar. Names are matched by exact case, so "Manual" falls back to 0. With no list at
    // all the slider is 0, not the 1 of a list without slider words.
    struct Case {
        std::string mode;
        uint32_t value, supported, slider;
    } cases[] = {
        {"<value>close</value><supported>close,auto,slidebar2</supported>", 0, 3, 2},
        {"<value>auto</value><supported>slidebar2,slidebar3</supported>", 1, 0, 3},
        {"<value>Manual</value><supported>manual,noslidebar</supported>", 0, 4, 0},
        {"<value>manual</value><supported>noslidebar,slidebar2</supported>", 2, 0, 2},
        {"<value>auto</value><supported></supported>", 1, 0, 0},  // an empty text is no text
        {"<value>auto</value>", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The light sits directly in the reply content here, without an "illumination" element
        // around it, and is still found.
        device.Queue("get.illumination.config", XmlReply(0, "<ir><mode>" + c.mode + "</mode></ir>"));
        IlluminationConfig config;
        ASSERT_EQ(RZCGIConfigGetIlluminationConfig(handle, 0, &config), 0);
        EXPECT_EQ(config.present, 1u);
        EXPECT_EQ(config.ir.mode, c.value);
        EXPECT_EQ(config.ir.supported, c.supported);
        EXPECT_EQ(config.ir.slider, c.slider);
    }
}

// A white light only: an all-zero infrared group, written back as "close"
// without levels; a level without a whole range is read but not written.
TEST_F(IlluminationSettings, MissingPartsStayZeroAndAreNotWritten) {
    device.Queue("get.illumination.config",
                 XmlReply(0, "<led><mode><value>manual</value><supported>close,manual</supported></mode>"
                             "<level><value>40</value><range>5</range></level></led>"
                             "<over_exp><value>-2</value><supported>1</supported></over_exp>"));
    auto config = Dirty<IlluminationConfig>();
    ASSERT_EQ(RZCGIConfigGetIlluminationConfig(handle, 0, config.get()), 0);
    EXPECT_EQ(config->present, 2u);
    EXPECT_TRUE(AllZero(config->ir));
    EXPECT_EQ(config->led.mode, 2u);
    EXPECT_EQ(config->led.supported, 5u);
    EXPECT_EQ(config->led.level[0], 40);
    // A range of "5" is one number where two are needed, so neither bound is taken. The value 40
    // is kept, but with a maximum of 0 it is missing from the request below.
    EXPECT_EQ(config->led.level[1], 0);
    EXPECT_EQ(config->led.level[2], 0);
    EXPECT_EQ(config->over_exp_value, -2);
    EXPECT_EQ(config->over_exp_supported, 2u);

    device.ClearLog();
    device.Queue("set.illumination.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetIlluminationConfig(handle, 0, config.get()), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.config",
                                  "<content><channel><id>1</id></channel><illumination>"
                                  "<ir><mode><value>close</value></mode></ir>"
                                  "<led><mode><value>manual</value></mode></led>"
                                  "<over_exp><value>-2</value></over_exp></illumination></content>"));

    // An answer without any light is a success with an empty record. This differs from the
    // schedule, where a missing schedule element gives -1. The record still holds the earlier
    // values, so the check also shows that the read clears it.
    device.Queue("get.illumination.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigGetIlluminationConfig(handle, 0, config.get()), 0);
    EXPECT_TRUE(AllZero(*config));
}

TEST_F(IlluminationSettings, WriteSendsBothLightsWhateverIsPresent) {
    IlluminationConfig config{};
    // The presence bits describe what a read found and have no say in a write: both lights are
    // sent even with none set.
    config.present = 0;
    config.ir.mode = 5;  // any mode above 1 is "manual"
    // The test on the maximum is for non-zero, not for positive, so -1 is enough to have the value
    // 8 written.
    config.ir.level_near[2] = -1;
    config.ir.level_near[0] = 8;
    config.led.mode = 1;
    config.led.lvl3[0] = 6;  // written like the infrared levels when it has a max
    config.led.lvl3[2] = 10;
    config.over_exp_value = 0;
    device.Queue("set.illumination.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetIlluminationConfig(handle, 2, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.config",
                                  "<content><channel><id>3</id></channel><illumination>"
                                  "<ir><mode><value>manual</value></mode><level_near><value>8</value></level_near>"
                                  "</ir><led><mode><value>auto</value></mode><lvl3><val>6</val></lvl3></led>"
                                  "<over_exp><value>0</value></over_exp></illumination></content>"));
}

TEST_F(IlluminationSettings, Failures) {
    // In the "no error" case the settings are complete but the reply has no error element, and
    // that alone makes it unusable. Success has to be stated by the device.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"device error", {200, {}, XmlReply(9, kFullSettings)}, 9},
        {"no error", {200, {}, std::string("<envelope>") + kFullSettings + "</envelope>"}, -1},
        {"not xml", {200, {}, "ir"}, -1},
        {"http", {502, {}, ""}, 502},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.illumination.config", c.reply);
        auto config = Dirty<IlluminationConfig>();
        EXPECT_EQ(RZCGIConfigGetIlluminationConfig(handle, 0, config.get()), c.rc);
        EXPECT_TRUE(AllZero(*config));
    }
    IlluminationConfig config{};
    device.Queue("set.illumination.config", XmlReply(13, ""));
    EXPECT_EQ(RZCGIConfigSetIlluminationConfig(handle, 0, &config), 13);
    device.Queue("set.illumination.config", Reply{500, {}, ""});
    EXPECT_EQ(RZCGIConfigSetIlluminationConfig(handle, 0, &config), 500);
}

TEST_F(IlluminationSettings, DefaultsOfAChannel) {
    device.Queue("set.illumination.default", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigIlluminationDefault(handle, 0), 0);
    device.Queue("set.illumination.default", XmlReply(0, ""));
    // The largest channel an int can hold. Adding one gives 2147483648, which no longer fits a
    // signed 32-bit number, so the id must be formed in a wider or unsigned type to avoid a
    // negative result.
    ASSERT_EQ(RZCGIConfigIlluminationDefault(handle, 0x7fffffff), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), XmlRequest("set.illumination.default", "<content><channel><id>1</id></channel></content>"));
    EXPECT_EQ(Body(1),
              XmlRequest("set.illumination.default", "<content><channel><id>2147483648</id></channel></content>"));
    device.Queue("set.illumination.default", XmlReply(3, ""));
    EXPECT_EQ(RZCGIConfigIlluminationDefault(handle, 0), 3);
    // An empty envelope holds no error code, so the call gives -1 although the HTTP status is 200.
    device.Queue("set.illumination.default", Reply{200, {}, "<envelope/>"});
    EXPECT_EQ(RZCGIConfigIlluminationDefault(handle, 0), -1);
}

// ---- Image ability ----------------------------------------------------------------

TEST_F(ImageAbilities, EachFlagOfExactlyOneSetsItsBit) {
    // The bits in order are smartir 1, dualir 2, tir 4 and irnoaf 8. In the second case "01"
    // counts as one and sets 4, while "2" and "true" set nothing. In the third, dualir and irnoaf
    // give 2 + 8 = 0xa. An empty ability element is a success with no bits.
    struct Case {
        std::string content;
        uint64_t mask;
    } cases[] = {
        {"<ability><smartir>1</smartir><dualir>1</dualir><tir>1</tir><irnoaf>1</irnoaf></ability>", 0xf},
        {"<ability><smartir>2</smartir><dualir>0</dualir><tir>01</tir><irnoaf>true</irnoaf></ability>", 0x4},
        // "smartir" counts below "ability" only; the others anywhere.
        {"<smartir>1</smartir><dualir>1</dualir><ability><irnoaf>1</irnoaf></ability>", 0xa},
        {"<ability/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("get.image_setting.ability", XmlReply(0, c.content));
        // Starts with all bits set, so a mask that was merely added to, or left alone, would not
        // match.
        ImageAbility ability{~0ull};
        ASSERT_EQ(RZCGIConfigGetImageAbility(handle, 1, &ability), 0);
        EXPECT_EQ(Body(0), XmlRequest("get.image_setting.ability", "<content><channel>2</channel></content>"));
        EXPECT_EQ(ability.mask, c.mask);
    }
}

TEST_F(ImageAbilities, Failures) {
    // Flags outside an ability element are not enough: without that element the read gives -1,
    // even though dualir on its own is found anywhere once the element exists.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"no ability", {200, {}, XmlReply(0, "<smartir>1</smartir><dualir>1</dualir>")}, -1},
        {"device error", {200, {}, XmlReply(2, "<ability><smartir>1</smartir></ability>")}, 2},
        {"not xml", {200, {}, ""}, -1},
        {"http", {403, {}, ""}, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.image_setting.ability", c.reply);
        ImageAbility ability{~0ull};
        EXPECT_EQ(RZCGIConfigGetImageAbility(handle, 0, &ability), c.rc);
        EXPECT_EQ(ability.mask, 0u);
    }
}

TEST_F(ImageAbilities, BadArgumentsSendNothing) {
    // The records are given recognisable contents first, so the checks after the calls can tell an
    // untouched record from a cleared one.
    auto schedule = Dirty<IlluminationSchedule>();
    auto config = Dirty<IlluminationConfig>();
    ImageAbility ability{7};
    EXPECT_EQ(RZCGIConfigGetIlluminationSchedule(handle, -1, schedule.get()), -4);
    EXPECT_EQ(RZCGIConfigGetIlluminationSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetIlluminationSchedule(handle, -1, schedule.get()), -4);
    EXPECT_EQ(RZCGIConfigSetIlluminationSchedule(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetIlluminationConfig(handle, -1, config.get()), -4);  // though no channel is sent
    EXPECT_EQ(RZCGIConfigGetIlluminationConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetIlluminationConfig(handle, -1, config.get()), -4);
    EXPECT_EQ(RZCGIConfigSetIlluminationConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigIlluminationDefault(handle, -1), -4);
    EXPECT_EQ(RZCGIConfigGetImageAbility(handle, -1, &ability), -4);
    EXPECT_EQ(RZCGIConfigGetImageAbility(handle, 0, nullptr), -4);
    // Bad arguments are refused before the output is cleared, so the fill bytes are still there. A
    // request that was sent and failed zeroes the record instead, and callers can't rely on one
    // behaviour for both.
    EXPECT_EQ(config->present, 0x5a5a5a5au) << "a refused read leaves the record";
    EXPECT_EQ(ability.mask, 7u);
    EXPECT_NO_REQUEST(device);

    // A missing handle has its own code, -5, apart from the -4 for other bad arguments. The
    // remaining arguments are valid here, so the handle is the sole cause.
    EXPECT_EQ(RZCGIConfigGetIlluminationSchedule(nullptr, 0, schedule.get()), -5);
    EXPECT_EQ(RZCGIConfigSetIlluminationSchedule(nullptr, 0, schedule.get()), -5);
    EXPECT_EQ(RZCGIConfigGetIlluminationConfig(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigSetIlluminationConfig(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigIlluminationDefault(nullptr, 0), -5);
    EXPECT_EQ(RZCGIConfigGetImageAbility(nullptr, 0, &ability), -5);
}

}  // namespace
