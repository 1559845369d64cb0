// Alarm settings of the detection families and of plate comparison: the
// schedule and the linkage read and written together, and the face-detection
// interval flag.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using AlarmFunction = int (*)(RZCGIHandle, int, SmartAlarmConfig*);

// One family of the table: its exported reader and writer, its tag, and how
// the numeric argument goes out (argument 2 is sent as 3).
struct AlarmCase {
    // Goes into SCOPED_TRACE, so a failure inside a loop over the table tells which family it
    // belongs to.
    const char* name;
    AlarmFunction get;
    AlarmFunction set;
    // Third part of the command name, and also the element that wraps the block in a write.
    const char* tag;
    // Complete content of a read. The number stands directly in channel or dbid, whereas a write
    // in the channel form puts it in an id element below channel.
    const char* readContent;
    // Prefix and suffix enclose one block at a time: the same pair goes around the schedule in the
    // first request and around the linkage in the second.
    const char* writePrefix;
    const char* writeSuffix;
};

// Four rows address a channel and the plate comparison a database, but the number is raised by one
// in both forms. The loops below call each row with argument 2, so a new row must spell its
// contents with 3.
const AlarmCase kFamilies[] = {
    {"pedestrian", RZCGIConfigGetBodyDetectAlarm, RZCGIConfigSetBodyDetectAlarm, "pedsdetection",
     "<content><channel>3</channel></content>", "<content><channel><id>3</id><pedsdetection>",
     "</pedsdetection></channel></content>"},
    {"vehicle", RZCGIConfigGetVehicleDetectAlarm, RZCGIConfigSetVehicleDetectAlarm, "vehcdetection",
     "<content><channel>3</channel></content>", "<content><channel><id>3</id><vehcdetection>",
     "</vehcdetection></channel></content>"},
    {"face", RZCGIConfigGetFaceSnapAlarm, RZCGIConfigSetFaceSnapAlarm, "facedetection",
     "<content><channel>3</channel></content>", "<content><channel><id>3</id><facedetection>",
     "</facedetection></channel></content>"},
    {"plate", RZCGIConfigGetLicencePlateAlarm, RZCGIConfigSetLicencePlateAlarm, "lprdetection",
     "<content><channel>3</channel></content>", "<content><channel><id>3</id><lprdetection>",
     "</lprdetection></channel></content>"},
    {"plate comparison", RZCGIConfigGetLicencePlateCompareAlarm, RZCGIConfigSetLicencePlateCompareAlarm, "lprcmp",
     "<content><dbid>3</dbid></content>", "<content><dbid>3</dbid><lprcmp>", "</lprcmp></content>"},
};

// Cmd("get", "lprcmp", "schedule") gives "get.smart.lprcmp.schedule"; the block is either schedule
// or eventhandler.
std::string Cmd(const char* verb, const char* tag, const char* block) {
    return std::string(verb) + ".smart." + tag + "." + block;
}

// Body of the alarm-output probe. It carries no channel, so one constant serves all families. It
// is built during static initialisation, so XmlRequest must not rely on a global of another source
// file being constructed already.
const std::string kSystemInfoRequest = XmlRequest("get.system.info", "<content></content>");

using DetectionAlarm = SmartSession;

// The road of one request: the face-detection alarm of channel 0 costs the
// schedule, the linkage and the alarm-output probe, and fills every field.
TEST_F(DetectionAlarm, FaceSnapAlarmReadsScheduleLinkageAndAlarmOutputs) {
    // Replies are queued under the command they answer. Nothing is queued for get.system.info
    // here; the test still expects that request as the third one.
    device.Queue("get.smart.facedetection.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("get.smart.facedetection.eventhandler", XmlReply(0, kLinkageXml));
    auto config = std::make_unique<SmartAlarmConfig>();
    // A field that the reader skipped would keep the 0x5a pattern and could not pass for a cleared
    // zero.
    std::memset(config.get(), 0x5a, sizeof *config);

    ASSERT_EQ(RZCGIConfigGetFaceSnapAlarm(handle, 0, config.get()), 0);

    // ASSERT rather than EXPECT: with fewer requests the Body calls below would index entries that
    // do not exist.
    ASSERT_EQ(device.Count(), 3u);
    // Channels count from 0 in the interface and from 1 in the request, so channel 0 is sent as 1.
    EXPECT_EQ(Body(0), XmlRequest("get.smart.facedetection.schedule", "<content><channel>1</channel></content>"));
    EXPECT_EQ(Body(1),
              XmlRequest("get.smart.facedetection.eventhandler", "<content><channel>1</channel></content>"));
    EXPECT_EQ(Body(2), kSystemInfoRequest);
    ExpectSchedule(config->schedule, 6);
    ExpectLinkage(config->linkage);
}

// A failed alarm-output probe is not reported: the read succeeds with no
// alarm outputs and the rest of the linkage filled.
TEST_F(DetectionAlarm, FaceSnapAlarmIgnoresAFailedAlarmOutputProbe) {
    device.Queue("get.smart.facedetection.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("get.smart.facedetection.eventhandler", XmlReply(0, kLinkageXml));
    // The same HTTP 500 on the schedule request would be returned to the caller, as
    // ReaderStopsAtTheFirstFailure shows. Only the probe is allowed to fail silently.
    device.Queue("get.system.info", Reply{500, {}, ""});
    auto config = std::make_unique<SmartAlarmConfig>();
    ASSERT_EQ(RZCGIConfigGetFaceSnapAlarm(handle, 0, config.get()), 0);
    ASSERT_EQ(device.Count(), 3u);
    // The count depends on the probe and falls to 0. The mask comes with the eventhandler reply,
    // so it keeps its value 5, bits 0 and 2, although no output is counted.
    EXPECT_EQ(config->linkage.alarmOutCount, 0);
    EXPECT_EQ(config->linkage.alarmOutMask, 5u);
    ExpectSchedule(config->schedule, 6);
}

// Checks that all families share one reading sequence: schedule, linkage, probe. The schedule here
// has five periods a day instead of six, so the reader must also take a reply with fewer periods.
TEST_F(DetectionAlarm, EveryFamilyReadsWithItsCommandsAndContent) {
    for (const AlarmCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        // Makes Count and the Body indexes start from 0 again for this family; without it the
        // second family would find its requests at 3 to 5.
        device.ClearLog();
        device.Queue(Cmd("get", family.tag, "schedule"), XmlReply(0, ScheduleXml(5)));
        device.Queue(Cmd("get", family.tag, "eventhandler"), XmlReply(0, kLinkageXml));
        // Left without an initializer, unlike the records of the writer tests: the checks below
        // rest on the reader filling it.
        SmartAlarmConfig config;
        ASSERT_EQ(family.get(handle, 2, &config), 0);
        ASSERT_EQ(device.Count(), 3u);
        EXPECT_EQ(Body(0), XmlRequest(Cmd("get", family.tag, "schedule"), family.readContent));
        EXPECT_EQ(Body(1), XmlRequest(Cmd("get", family.tag, "eventhandler"), family.readContent));
        EXPECT_EQ(Body(2), kSystemInfoRequest);
        ExpectSchedule(config.schedule, 5);
        ExpectLinkage(config.linkage);
    }
}

// The order matters to callers: the schedule goes out first, so a refused schedule leaves the
// linkage of the device as it was.
TEST_F(DetectionAlarm, EveryFamilyWritesScheduleThenLinkageInItsWrapper) {
    for (const AlarmCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        device.ClearLog();
        device.Queue(Cmd("set", family.tag, "schedule"), XmlReply(0, ""));
        device.Queue(Cmd("set", family.tag, "eventhandler"), XmlReply(0, ""));
        // The linkage stays at its initial values and must therefore go out as kEmptyLinkageXml, a
        // full block rather than an omitted one.
        SmartAlarmConfig config{};
        FillSchedule(config.schedule, 3);
        ASSERT_EQ(family.set(handle, 2, &config), 0);
        // Two requests only: the alarm-output probe belongs to reading and is not repeated for a
        // write.
        ASSERT_EQ(device.Count(), 2u);
        EXPECT_EQ(Body(0), XmlRequest(Cmd("set", family.tag, "schedule"),
                                      std::string(family.writePrefix) + ScheduleXml(3) + family.writeSuffix));
        EXPECT_EQ(Body(1), XmlRequest(Cmd("set", family.tag, "eventhandler"),
                                      std::string(family.writePrefix) + kEmptyLinkageXml + family.writeSuffix));
    }
}

// Channel form and database form, byte for byte, for argument 0.
TEST_F(DetectionAlarm, WriteGoldenBodiesForBothContentForms) {
    // One record goes through both writers, so the two blocks must come out identical and just the
    // wrapper may differ.
    SmartAlarmConfig config{};
    FillSchedule(config.schedule, 2);
    config.linkage.interval.value = 900;  // clamped to 600 on the way out
    config.linkage.buzzer = 1;
    config.linkage.buzzerTime.value = 0;  // clamped to 1
    // The snap switch itself stays off. The mask is sent all the same, as 1, while masks without a
    // bit set go out as empty elements.
    config.linkage.snapMask.low = 1;
    // Level 3 is sent as the word high, not as a number.
    config.linkage.whiteFlickerLevel = 3;

    device.Queue("set.smart.pedsdetection.schedule", XmlReply(0, ""));
    device.Queue("set.smart.pedsdetection.eventhandler", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetBodyDetectAlarm(handle, 0, &config), 0);
    // The log is not cleared between the two writes, so the plate comparison requests are found at
    // Body(2) and Body(3).
    device.Queue("set.smart.lprcmp.schedule", XmlReply(0, ""));
    device.Queue("set.smart.lprcmp.eventhandler", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetLicencePlateCompareAlarm(handle, 0, &config), 0);

    // Fields the test does not set show the lower limits of the writer: both the alarm and the
    // record delay go out as 10, the smart light delay as 10 and the snap time as 2, none of them
    // as 0.
    const std::string linkage =
        "<eventhandler><interval>600</interval><alarmout>false</alarmout><alarmoutmask></alarmoutmask>"
        "<alarmdelay>10</alarmdelay><message>false</message><email>false</email><buzzer>true</buzzer>"
        "<buzzertime>1</buzzertime><record>false</record><recordmask></recordmask>"
        "<recorddelay>10</recorddelay><ptzact>false</ptzact><ptzlist></ptzlist>"
        "<tour>false</tour><tourmask></tourmask><snap>false</snap><snapmask>1</snapmask>"
        "<snaptime>2</snaptime><smartlight>false</smartlight><smartlightdelay>10</smartlightdelay>"
        "<whiteflicker><value>high</value></whiteflicker></eventhandler>";
    // Follows from FillSchedule with 2 periods, counting day d and period p from 0: enabled when d
    // + p is even, start at 4p hours, 5d minutes and p seconds, end at 4p + 2 hours 30. Monday's
    // second period has d = 1 and p = 1, which gives enabled, 04:05:01 to 06:30:00.
    const std::string schedule =
        "<schedule>"
        "<sunday><time1><enabled>true</enabled><start>00:00:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>false</enabled><start>04:00:01</start><end>06:30:00</end></time2></sunday>"
        "<monday><time1><enabled>false</enabled><start>00:05:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>true</enabled><start>04:05:01</start><end>06:30:00</end></time2></monday>"
        "<tuesday><time1><enabled>true</enabled><start>00:10:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>false</enabled><start>04:10:01</start><end>06:30:00</end></time2></tuesday>"
        "<wednesday><time1><enabled>false</enabled><start>00:15:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>true</enabled><start>04:15:01</start><end>06:30:00</end></time2></wednesday>"
        "<thursday><time1><enabled>true</enabled><start>00:20:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>false</enabled><start>04:20:01</start><end>06:30:00</end></time2></thursday>"
        "<friday><time1><enabled>false</enabled><start>00:25:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>true</enabled><start>04:25:01</start><end>06:30:00</end></time2></friday>"
        "<saturday><time1><enabled>true</enabled><start>00:30:00</start><end>02:30:00</end></time1>"
        "<time2><enabled>false</enabled><start>04:30:01</start><end>06:30:00</end></time2></saturday>"
        "</schedule>";
    ASSERT_EQ(device.Count(), 4u);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.pedsdetection.schedule",
                                  "<content><channel><id>1</id><pedsdetection>" + schedule +
                                      "</pedsdetection></channel></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.smart.pedsdetection.eventhandler",
                                  "<content><channel><id>1</id><pedsdetection>" + linkage +
                                      "</pedsdetection></channel></content>"));
    EXPECT_EQ(Body(2), XmlRequest("set.smart.lprcmp.schedule",
                                  "<content><dbid>1</dbid><lprcmp>" + schedule + "</lprcmp></content>"));
    EXPECT_EQ(Body(3), XmlRequest("set.smart.lprcmp.eventhandler",
                                  "<content><dbid>1</dbid><lprcmp>" + linkage + "</lprcmp></content>"));
}

// Every unsigned flag of the linkage goes out "true" for any value but 0,
// bit 31 alone and every bit alike (never read as a signed number); the
// flags that are never sent leave the linkage as a cleared record sends it,
// and a level past the four names goes as "NO".
TEST_F(DetectionAlarm, LinkageFlagsOfBitThirtyOneGoOutTrue) {
    using Flag = uint32_t EventHandlerConfig::*;
    struct Case {
        std::string name;
        std::vector<Flag> flags;
        std::string element;  // the element sent "true", or "" for none
    };
    const std::vector<Case> cases = {
        {"alarmout", {&EventHandlerConfig::alarmOut}, "alarmout"},
        {"message", {&EventHandlerConfig::message}, "message"},
        {"email", {&EventHandlerConfig::email}, "email"},
        {"buzzer", {&EventHandlerConfig::buzzer}, "buzzer"},
        {"record", {&EventHandlerConfig::record}, "record"},
        {"ptzact", {&EventHandlerConfig::ptzAct}, "ptzact"},
        {"tour", {&EventHandlerConfig::tour}, "tour"},
        {"snap", {&EventHandlerConfig::snap}, "snap"},
        {"smartlight", {&EventHandlerConfig::smartLight}, "smartlight"},
        {"flags never sent",
         {&EventHandlerConfig::alarmOutAvailable, &EventHandlerConfig::messagePresent,
          &EventHandlerConfig::emailPresent, &EventHandlerConfig::recordPresent, &EventHandlerConfig::ptzActPresent,
          &EventHandlerConfig::smartLightPresent, &EventHandlerConfig::smartLightSupport,
          &EventHandlerConfig::tourPresent, &EventHandlerConfig::buzzerPresent, &EventHandlerConfig::snapPresent,
          &EventHandlerConfig::snapTimePresent, &EventHandlerConfig::whiteFlickerPresent,
          &EventHandlerConfig::alarmOutMaskHigh},
         ""},
        {"flicker level past the names", {&EventHandlerConfig::whiteFlickerLevel}, ""},
    };
    const std::string prefix = "<content><channel><id>1</id><pedsdetection>";
    const std::string suffix = "</pedsdetection></channel></content>";
    for (const Case& c : cases) {
        std::string linkage = kEmptyLinkageXml;
        if (!c.element.empty()) {
            const std::string off = "<" + c.element + ">false</" + c.element + ">";
            const size_t at = linkage.find(off);
            ASSERT_NE(at, std::string::npos) << off;
            linkage.replace(at, off.size(), "<" + c.element + ">true</" + c.element + ">");
        }
        for (uint32_t value : {0x80000000u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(c.name + " " + std::to_string(value));
            device.ClearLog();
            device.Queue("set.smart.pedsdetection.schedule", XmlReply(0, ""));
            device.Queue("set.smart.pedsdetection.eventhandler", XmlReply(0, ""));
            SmartAlarmConfig config{};
            FillSchedule(config.schedule, 6);
            for (Flag flag : c.flags) config.linkage.*flag = value;
            ASSERT_EQ(RZCGIConfigSetBodyDetectAlarm(handle, 0, &config), 0);
            ASSERT_EQ(device.Count(), 2u);
            EXPECT_EQ(Body(0), XmlRequest("set.smart.pedsdetection.schedule", prefix + ScheduleXml(6) + suffix));
            EXPECT_EQ(Body(1), XmlRequest("set.smart.pedsdetection.eventhandler", prefix + linkage + suffix));
        }
    }
}

// What a device reports, unused slots included, can be written back as read.
TEST_F(DetectionAlarm, ReadThenWriteBackSendsWhatWasRead) {
    // With true as second argument the schedule contains unused periods, which the writer's check
    // has to let through for the write below to succeed.
    device.Queue("get.smart.vehcdetection.schedule", XmlReply(0, ScheduleXml(6, true)));
    device.Queue("get.smart.vehcdetection.eventhandler", XmlReply(0, kLinkageXml));
    device.Queue("set.smart.vehcdetection.schedule", XmlReply(0, ""));
    device.Queue("set.smart.vehcdetection.eventhandler", XmlReply(0, ""));
    SmartAlarmConfig config;
    ASSERT_EQ(RZCGIConfigGetVehicleDetectAlarm(handle, 1, &config), 0);
    ExpectSchedule(config.schedule, 6, true);
    // Drops the requests of the read, so that the two writes are Body(0) and Body(1).
    device.ClearLog();

    ASSERT_EQ(RZCGIConfigSetVehicleDetectAlarm(handle, 1, &config), 0);
    ASSERT_EQ(device.Count(), 2u);
    const std::string prefix = "<content><channel><id>2</id><vehcdetection>";
    const std::string suffix = "</vehcdetection></channel></content>";
    // The expected text is the very text the device sent. This holds only while the reader loses
    // nothing and the values of the linkage lie within the writer's limits, since a clamped value
    // would come back changed.
    EXPECT_EQ(Body(0), XmlRequest("set.smart.vehcdetection.schedule", prefix + ScheduleXml(6, true) + suffix));
    EXPECT_EQ(Body(1), XmlRequest("set.smart.vehcdetection.eventhandler", prefix + kLinkageXml + suffix));
}

// Two codes are kept apart: -4 for a bad channel or a null record, -5 for a null handle. Each call
// has just one bad argument, so the test does not settle which code wins when both apply.
TEST_F(DetectionAlarm, BadArgumentsSendNothing) {
    SmartAlarmConfig config{};
    // The schedule is a valid one, so the -4 of the writers can come only from the channel or the
    // null pointer and not from the schedule check.
    FillSchedule(config.schedule, 6);
    SmartAlarmConfig untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    for (const AlarmCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        SmartAlarmConfig record = untouched;
        // The channel is checked before the record is cleared. A refused argument therefore leaves
        // the caller's data alone, while a request that fails later leaves a cleared record.
        EXPECT_EQ(family.get(handle, -1, &record), -4);
        EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0) << "the record was touched";
        EXPECT_EQ(family.get(handle, 0, nullptr), -4);
        EXPECT_EQ(family.set(handle, -1, &config), -4);
        EXPECT_EQ(family.set(handle, 0, nullptr), -4);
        EXPECT_EQ(family.get(nullptr, 0, &record), -5);
        EXPECT_EQ(family.set(nullptr, 0, &config), -5);
    }
    // No call with channel -1 appears here because this getter sends it like any other channel;
    // FaceBaseIntervalFlag covers that.
    uint32_t flag = 7;
    EXPECT_EQ(RZCGIConfigGetFaceBaseInterval(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetFaceBaseInterval(nullptr, 0, &flag), -5);
    // Covers the whole test, including the loop: the arguments are checked before anything is
    // sent.
    EXPECT_NO_REQUEST(device);
}

TEST_F(DetectionAlarm, ScheduleThatFailsTheCheckSendsNothing) {
    SmartAlarmConfig config{};
    FillSchedule(config.schedule, 6);
    // One bad period is enough to refuse the week. It starts and ends at 10:00:00, so it has no
    // length, yet it is not all zero and cannot count as unused.
    ScheduleSlot& slot = config.schedule.week.days[3][2];
    slot.start.hour = slot.end.hour = 10;
    slot.start.minute = slot.end.minute = 0;
    slot.start.second = slot.end.second = 0;
    for (const AlarmCase& family : kFamilies) {
        SCOPED_TRACE(family.name);
        // The check runs before the first request, so a bad schedule also keeps the linkage from
        // being sent.
        EXPECT_EQ(family.set(handle, 0, &config), -4);
    }
    // An all-zero period counts as unused only while it is disabled.
    FillSchedule(config.schedule, 6, true);
    // Turns an unused period into an enabled one from 00:00:00 to 00:00:00, which is refused like
    // the empty period above.
    config.schedule.week.days[6][5].enabled = 1;
    EXPECT_EQ(RZCGIConfigSetFaceSnapAlarm(handle, 0, &config), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(DetectionAlarm, ReaderStopsAtTheFirstFailure) {
    SmartAlarmConfig config;
    // Schedule refused: no linkage request, the record stays cleared.
    device.Queue("get.smart.lprdetection.schedule", XmlReply(7, ""));
    // Makes the AllZero check below meaningful: the zeros must come from the reader, which clears
    // the record before the first request.
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIConfigGetLicencePlateAlarm(handle, 0, &config), 7);
    EXPECT_EQ(device.Count(), 1u);
    EXPECT_TRUE(AllZero(config));

    // HTTP failure of the schedule is returned as it is.
    device.ClearLog();
    device.Queue("get.smart.lprdetection.schedule", Reply{500, {}, ""});
    // HTTP status codes and device codes share one return value: 500 here, 7 above and 9 below all
    // arrive unchanged.
    EXPECT_EQ(RZCGIConfigGetLicencePlateAlarm(handle, 0, &config), 500);
    EXPECT_EQ(device.Count(), 1u);

    // Linkage refused: its code, with the schedule filled; no alarm-output probe.
    device.ClearLog();
    device.Queue("get.smart.lprdetection.schedule", XmlReply(0, ScheduleXml(5)));
    device.Queue("get.smart.lprdetection.eventhandler", XmlReply(9, ""));
    EXPECT_EQ(RZCGIConfigGetLicencePlateAlarm(handle, 0, &config), 9);
    EXPECT_EQ(device.Count(), 2u);
    // A caller that gets an error may thus hold half a record: the schedule is real data, while
    // the linkage is only cleared.
    ExpectSchedule(config.schedule, 5);
    EXPECT_TRUE(AllZero(config.linkage));
}

TEST_F(DetectionAlarm, WriterStopsAtTheFirstFailure) {
    SmartAlarmConfig config{};
    FillSchedule(config.schedule, 6);
    device.Queue("set.smart.lprcmp.schedule", XmlReply(12, ""));
    // Database argument 4 is sent as dbid 5, which the prefix check at the end of this test
    // confirms.
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareAlarm(handle, 4, &config), 12);
    EXPECT_EQ(device.Count(), 1u);

    device.ClearLog();
    device.Queue("set.smart.lprcmp.schedule", XmlReply(0, ""));
    device.Queue("set.smart.lprcmp.eventhandler", XmlReply(13, ""));
    // The device has already accepted the schedule when the linkage is refused, and no third
    // request takes it back. After an error the two blocks on the device may come from different
    // writes.
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareAlarm(handle, 4, &config), 13);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(CommandOf(1), "set.smart.lprcmp.eventhandler");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: 0 means the content begins with this text.
    EXPECT_EQ(fake::XmlContent(Body(1)).rfind("<content><dbid>5</dbid><lprcmp><eventhandler>", 0), 0u);
}

// The largest channel still goes out as channel + 1, without wrapping.
TEST_F(DetectionAlarm, LargestChannelIsSentPlusOne) {
    device.Queue("get.smart.pedsdetection.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("get.smart.pedsdetection.eventhandler", XmlReply(0, kLinkageXml));
    SmartAlarmConfig config;
    // 2147483647 + 1 does not fit a signed 32-bit int, so the number must be widened before one is
    // added. The expected text is 2147483648 and not a negative number.
    ASSERT_EQ(RZCGIConfigGetBodyDetectAlarm(handle, 2147483647, &config), 0);
    EXPECT_EQ(fake::XmlContent(Body(0)), "<content><channel>2147483648</channel></content>");
}

TEST_F(DetectionAlarm, FaceBaseIntervalFlag) {
    struct Case {
        std::string content;
        int result;
        uint32_t flag;
    };
    // The flag is 1 for the text 1 only; the text true gives 0, unlike the enabled element of the
    // base settings. A reply without the element is an error, but the flag is cleared all the
    // same.
    const Case cases[] = {
        {"<eventhandler><intervalHiddenFlag>1</intervalHiddenFlag></eventhandler>", 0, 1},
        {"<eventhandler><intervalHiddenFlag>true</intervalHiddenFlag></eventhandler>", 0, 0},
        {"<eventhandler><intervalHiddenFlag>0</intervalHiddenFlag></eventhandler>", 0, 0},
        {"<eventhandler><interval>5</interval></eventhandler>", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("get.smart.facedetection.eventhandler", XmlReply(0, c.content));
        // 7 is neither of the possible results, so the check shows that the getter writes the flag
        // in every case, failures included.
        uint32_t flag = 7;
        EXPECT_EQ(RZCGIConfigGetFaceBaseInterval(handle, 1, &flag), c.result);
        EXPECT_EQ(flag, c.flag);
        // One request: no other linkage element is read, no alarm-output probe.
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0),
                  XmlRequest("get.smart.facedetection.eventhandler", "<content><channel>2</channel></content>"));
    }

    device.Queue("get.smart.facedetection.eventhandler", XmlReply(3, ""));
    uint32_t flag = 7;
    // A device error is passed on as it is, and the flag ends up 0 rather than keeping the 7.
    EXPECT_EQ(RZCGIConfigGetFaceBaseInterval(handle, 0, &flag), 3);
    EXPECT_EQ(flag, 0u);

    // The channel is not checked: -1 goes out as 0 like any other channel.
    device.ClearLog();
    device.Queue("get.smart.facedetection.eventhandler",
                 XmlReply(0, "<eventhandler><intervalHiddenFlag>1</intervalHiddenFlag></eventhandler>"));
    flag = 7;
    // The result is 0 with the flag filled, so the usual rule of channel + 1 is applied without a
    // range check: -1 + 1 = 0.
    EXPECT_EQ(RZCGIConfigGetFaceBaseInterval(handle, -1, &flag), 0);
    EXPECT_EQ(flag, 1u);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.facedetection.eventhandler", "<content><channel>0</channel></content>"));
}

}  // namespace
