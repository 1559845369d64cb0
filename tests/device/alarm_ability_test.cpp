// Alarm ability and enable packs of a channel, end to end against the fake
// device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/alarm_ability.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using AlarmAbility = fake::DeviceSession;
using PackFunction = int (*)(RZCGIHandle, int, AlarmTypeTable*);

const char* const kElements[RZCGI_ALARM_KINDS] = {
    "motiondetection", "videolost",  "videoshelter", "cross_line",         "area_intrusion",  "area_in",
    "area_out",        "area_move",  "area_left",    "area_lose",          "face_detect",     "area_wander",
    "area_park",       "area_crowd", "defocus",      "suddenscene_change", "audio_exception", "audio_up",
    "audio_down",      "peds_detection", "vehc_detection",
};

// The two readers and their commands.
const struct {
    const char* command;
    PackFunction get;
} kReaders[] = {
    {"get.alarm.ability.pack", RZCGIConfigGetAlarmAbility},
    {"get.alarm.enable.pack", RZCGIConfigGetAlarmEnable},
};

// A value for every kind: k for k of 15 and above (so that a swapped pair
// shows), else 1 for every third kind and 0 for the others.
int ValueOf(int kind) { return kind >= 15 ? kind : (kind % 3 == 0 ? 1 : 0); }

std::string FullPack() {
    std::string text;
    for (int k = 0; k < RZCGI_ALARM_KINDS; ++k)
        text += std::string("<") + kElements[k] + ">" + std::to_string(ValueOf(k)) + "</" + kElements[k] + ">";
    return text;
}

AlarmTypeTable Dirty() {
    AlarmTypeTable table;
    std::memset(&table, 0x5a, sizeof table);
    return table;
}

void ExpectAllZero(const AlarmTypeTable& table) {
    for (int i = 0; i < RZCGI_ALARM_TABLE_SIZE; ++i) EXPECT_EQ(table.entries[i], 0) << "entry " << i;
}

TEST_F(AlarmAbility, ReadersFillEveryKindAndClearTheRest) {
    for (const auto& reader : kReaders) {
        SCOPED_TRACE(reader.command);
        device.ClearLog();
        // Elements in another order than the table's, to show each is looked up by name.
        device.Queue(reader.command, XmlReply(0, "<pack>" + FullPack() + "</pack><unknown>9</unknown>"));
        AlarmTypeTable table = Dirty();
        ASSERT_EQ(reader.get(handle, 0, &table), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest(reader.command, "<content><chn>1</chn></content>"));
        for (int k = 0; k < RZCGI_ALARM_KINDS; ++k) EXPECT_EQ(table.entries[k], ValueOf(k)) << kElements[k];
        for (int k = RZCGI_ALARM_KINDS; k < RZCGI_ALARM_TABLE_SIZE; ++k) EXPECT_EQ(table.entries[k], 0) << k;
    }
}

TEST_F(AlarmAbility, ReadKeepsTheLowEightBitsAndLeavesMissingKindsZero) {
    struct Case {
        std::string reply;
        int entry;
        int8_t value;
    } cases[] = {
        {"<motiondetection>1</motiondetection>", RZCGI_ALARM_MOTION, 1},
        {"<defocus>300</defocus>", RZCGI_ALARM_DEFOCUS, 44},
        {"<area_wander>200</area_wander>", RZCGI_ALARM_AREA_WANDER, -56},
        {"<area_crowd>-1</area_crowd>", RZCGI_ALARM_AREA_CROWD, -1},
        {"<vehc_detection>99999999999</vehc_detection>", RZCGI_ALARM_VEHICLE, -1},  // INT32_MAX, low 8 bits
        {"<area_park>x</area_park>", RZCGI_ALARM_AREA_PARK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("get.alarm.enable.pack", XmlReply(0, c.reply));
        AlarmTypeTable table = Dirty();
        ASSERT_EQ(RZCGIConfigGetAlarmEnable(handle, 4, &table), 0);
        EXPECT_EQ(device.Last().body, XmlRequest("get.alarm.enable.pack", "<content><chn>5</chn></content>"));
        for (int i = 0; i < RZCGI_ALARM_TABLE_SIZE; ++i)
            EXPECT_EQ(table.entries[i], i == c.entry ? c.value : 0) << "entry " << i;
    }
}

TEST_F(AlarmAbility, ReadFailuresLeaveTheTableZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(7, FullPack())}, 7},
        {{200, {}, "<envelope><body><content>" + FullPack() + "</content></body></envelope>"}, -1},
        {{200, {}, XmlReply(0, FullPack()).substr(0, 60)}, -1},
        {{200, {}, ""}, -1},
        {{500, {}, XmlReply(0, FullPack())}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        for (const auto& reader : kReaders) {
            device.Queue(reader.command, c.reply);
            AlarmTypeTable table = Dirty();
            EXPECT_EQ(reader.get(handle, 0, &table), c.rc) << reader.command;
            ExpectAllZero(table);
        }
    }
}

TEST_F(AlarmAbility, BadArgumentsSendNothing) {
    for (const auto& reader : kReaders) {
        AlarmTypeTable table = Dirty();
        EXPECT_EQ(reader.get(handle, -1, &table), -4);
        EXPECT_EQ(table.entries[0], 0x5a) << "the table is left untouched";
        EXPECT_EQ(reader.get(handle, 0, nullptr), -4);
        EXPECT_EQ(reader.get(nullptr, 0, &table), -5);
    }
    AlarmTypeTable table{};
    EXPECT_EQ(RZCGIConfigSetAlarmEnable(handle, -1, &table), -4);
    EXPECT_EQ(RZCGIConfigSetAlarmEnable(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetAlarmEnable(nullptr, 0, &table), -5);
    EXPECT_NO_REQUEST(device);
}

// Exactly 21 value elements in entry order after "<chn>", each the entry's
// signed number; entries 21 to 63 never go out.
TEST_F(AlarmAbility, WriteSendsTheTwentyOneKindsInEntryOrder) {
    AlarmTypeTable table;
    std::memset(&table, 99, sizeof table);
    for (int k = 0; k < RZCGI_ALARM_KINDS; ++k) table.entries[k] = static_cast<int8_t>(k % 2);
    table.entries[RZCGI_ALARM_AREA_WANDER] = -56;
    table.entries[RZCGI_ALARM_AREA_CROWD] = -1;
    table.entries[RZCGI_ALARM_VEHICLE] = 127;
    device.Queue("set.alarm.enable.pack", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetAlarmEnable(handle, 2, &table), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.alarm.enable.pack",
                                  "<content><chn>3</chn><motiondetection>0</motiondetection><videolost>1</videolost>"
                                  "<videoshelter>0</videoshelter><cross_line>1</cross_line>"
                                  "<area_intrusion>0</area_intrusion><area_in>1</area_in><area_out>0</area_out>"
                                  "<area_move>1</area_move><area_left>0</area_left><area_lose>1</area_lose>"
                                  "<face_detect>0</face_detect><area_wander>-56</area_wander>"
                                  "<area_park>0</area_park><area_crowd>-1</area_crowd><defocus>0</defocus>"
                                  "<suddenscene_change>1</suddenscene_change><audio_exception>0</audio_exception>"
                                  "<audio_up>1</audio_up><audio_down>0</audio_down>"
                                  "<peds_detection>1</peds_detection><vehc_detection>127</vehc_detection>"
                                  "</content>"));
    EXPECT_EQ(table.entries[30], 99) << "the table is only read";
}

TEST_F(AlarmAbility, WriteReportsTheReply) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(12, "")}, 12},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{200, {}, "no xml"}, -1},
        {{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.alarm.enable.pack", c.reply);
        AlarmTypeTable table{};
        EXPECT_EQ(RZCGIConfigSetAlarmEnable(handle, 0, &table), c.rc);
    }
}

// A pack read from the device and written back sends every kind as it was,
// the two kinds of entries 11 and 13 included.
TEST_F(AlarmAbility, ReadThenWriteBackSendsWhatWasRead) {
    device.Queue("get.alarm.enable.pack", XmlReply(0, FullPack()));
    device.Queue("set.alarm.enable.pack", XmlReply(0, ""));
    AlarmTypeTable table;
    ASSERT_EQ(RZCGIConfigGetAlarmEnable(handle, 1, &table), 0);
    ASSERT_EQ(RZCGIConfigSetAlarmEnable(handle, 1, &table), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(1), XmlRequest("set.alarm.enable.pack", "<content><chn>2</chn>" + FullPack() + "</content>"));
}

}  // namespace
