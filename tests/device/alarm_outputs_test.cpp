// Alarm outputs: the list, the settings and the switch over XML, the state
// of a channel's outputs over JSON, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/alarm_outputs.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using AlarmOutputs = fake::DeviceSession;

using fake::JsonRequest;

// The channel number is sent as given, with no shift between the API and the device. The closing
// brace follows the number without a space, which is part of the exact text.
std::string StatusRequest(int channel) {
    return JsonRequest("g.alm.status", "\"content\": { \"channel\": { \"id\": " + std::to_string(channel) + "} }");
}

const std::string kListRequest = XmlRequest("get.alarm.alarmout", "<content></content>");

// Gives a list filled with a pattern other than zero, so that an entry or count found zero later
// must have been cleared by the call under test.
std::unique_ptr<AlarmOutList> DirtyList() {
    auto list = std::make_unique<AlarmOutList>();
    std::memset(list.get(), 0x5a, sizeof *list);
    return list;
}

// Compares the whole record as memory, so leftovers behind the terminator of a text are found as
// well.
void ExpectZero(const AlarmOutInfo& info) {
    AlarmOutInfo zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof zero), 0);
}

// Three channels give three entries. The count element in between neither takes an entry nor sets
// the count, which would otherwise be 4 or 2.
TEST_F(AlarmOutputs, ListFillsOneEntryPerChannel) {
    auto list = DirtyList();
    device.Queue("get.alarm.alarmout",
                 XmlReply(0, "<channel><id>3</id><alarmout><type>NO</type><name>Siren &amp; light</name>"
                             "<status>close</status></alarmout><alarmout><type>NC</type></alarmout></channel>"
                             "<count>2</count>"
                             "<channel><id>4</id></channel>"
                             "<channel><alarmout><name>only a name</name></alarmout><id>-1</id></channel>"));
    ASSERT_EQ(RZCGIConfigGetAlarmOutConfig(handle, list.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kListRequest);
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(list->outputs[0].id, 3u);
    // The first channel has two outputs, and only the first one is read: the type is "NO", not the
    // "NC" of the second.
    EXPECT_STREQ(list->outputs[0].type, "NO");
    EXPECT_STREQ(list->outputs[0].name, "Siren & light");
    EXPECT_STREQ(list->outputs[0].status, "close");
    // A channel without an output: its id only, and still counted.
    EXPECT_EQ(list->outputs[1].id, 4u);
    // Empty texts here come from the clearing of the list, since the reply has no output for this
    // channel.
    EXPECT_STREQ(list->outputs[1].type, "");
    EXPECT_STREQ(list->outputs[1].name, "");
    EXPECT_STREQ(list->outputs[1].status, "");
    // An id of -1 is stored as an unsigned 32-bit number. In this channel the id also stands after
    // the output, so the order of the elements does not matter.
    EXPECT_EQ(list->outputs[2].id, 0xffffffffu);
    EXPECT_STREQ(list->outputs[2].type, "");
    EXPECT_STREQ(list->outputs[2].name, "only a name");
    for (int i = 3; i < RZCGI_ALARM_OUT_MAX; ++i) ExpectZero(list->outputs[i]);
}

// Texts longer than their fields are cut, each field terminated.
TEST_F(AlarmOutputs, ListCutsLongTextsToTheirFields) {
    auto list = DirtyList();
    device.Queue("get.alarm.alarmout",
                 XmlReply(0, "<channel><id>1</id><alarmout><type>" + std::string(40, 't') + "</type><name>" +
                                 std::string(200, 'n') + "</name><status>" + std::string(32, 's') +
                                 "</status></alarmout></channel>"));
    ASSERT_EQ(RZCGIConfigGetAlarmOutConfig(handle, list.get()), 0);
    // The type field holds 32 bytes, so 31 of the 40 characters remain; of the name, 127 of 200
    // fit in 128 bytes. The status has exactly 32 characters, one too many, and loses only its
    // last.
    EXPECT_EQ(std::string(list->outputs[0].type), std::string(31, 't'));
    EXPECT_EQ(std::string(list->outputs[0].name), std::string(127, 'n'));
    EXPECT_EQ(std::string(list->outputs[0].status), std::string(31, 's'));
}

// One channel more than the list can hold. The call still succeeds, and the last entry must keep
// channel 64 and not be replaced by channel 65.
TEST_F(AlarmOutputs, ListStopsAtItsCapacity) {
    std::string channels;
    for (int i = 1; i <= 65; ++i) channels += "<channel><id>" + std::to_string(i) + "</id></channel>";
    auto list = DirtyList();
    device.Queue("get.alarm.alarmout", XmlReply(0, channels));
    ASSERT_EQ(RZCGIConfigGetAlarmOutConfig(handle, list.get()), 0);
    EXPECT_EQ(list->count, 64u);
    EXPECT_EQ(list->outputs[63].id, 64u);
}

// Each failure must leave a zeroed list, also where the reply contains a readable channel. The
// third row has such a channel but no error element, and that alone makes it fail with -1.
TEST_F(AlarmOutputs, ListFailuresLeaveTheListCleared) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(5, "<channel><id>1</id></channel>")}, 5},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "<envelope><body><content><channel><id>1</id></channel></content></body></envelope>"}, -1},
        {{200, {}, "<<"}, -1},
        {{500, {}, XmlReply(0, "<channel><id>1</id></channel>")}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.alarm.alarmout", c.reply);
        auto list = DirtyList();
        EXPECT_EQ(RZCGIConfigGetAlarmOutConfig(handle, list.get()), c.rc);
        EXPECT_EQ(list->count, 0u);
        // Entry 0 is the one that a wrongly accepted reply would have filled.
        ExpectZero(list->outputs[0]);
    }
}

// The id is sent unchanged, and of the texts only the type and the name go out, with angle
// brackets and ampersand escaped.
TEST_F(AlarmOutputs, SettingsSendTypeAndNameOfTheOutput) {
    AlarmOutInfo info;
    std::memset(&info, 0, sizeof info);
    info.id = 12;
    std::strcpy(info.type, "NO");
    std::strcpy(info.name, "Gate <east> & west");
    std::strcpy(info.status, "open");  // never sent
    device.Queue("set.alarm.alarmout", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetAlarmOutConfig(handle, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.alarm.alarmout",
                                  "<content><channel><id>12</id><alarmout><type>NO</type>"
                                  "<name>Gate &lt;east&gt; &amp; west</name></alarmout></channel></content>"));

    // Unterminated fields are read to their width only.
    std::memset(info.type, 'T', sizeof info.type);
    // Both fields are now full to the last byte without a terminator, and 32 and 128 characters
    // must be sent. That is one more each than a read would ever store.
    std::memset(info.name, 'N', sizeof info.name);
    device.Queue("set.alarm.alarmout", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetAlarmOutConfig(handle, &info), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.alarm.alarmout", "<content><channel><id>12</id><alarmout><type>" + std::string(32, 'T') +
                                                   "</type><name>" + std::string(128, 'N') +
                                                   "</name></alarmout></channel></content>"));
}

// A list read from the device goes back with the id and texts it gave.
TEST_F(AlarmOutputs, ListEntryWrittenBackSendsWhatWasRead) {
    auto list = DirtyList();
    device.Queue("get.alarm.alarmout",
                 XmlReply(0, "<channel><id>2</id><alarmout><type>NC</type><name>a &lt; b</name>"
                             "<status>open</status></alarmout></channel>"));
    device.Queue("set.alarm.alarmout", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigGetAlarmOutConfig(handle, list.get()), 0);
    // The entry is passed as it came from the read. Its name was stored as "a < b" and must be
    // escaped again; the status "open" was read but is not part of the write.
    ASSERT_EQ(RZCGIConfigSetAlarmOutConfig(handle, &list->outputs[0]), 0);
    EXPECT_EQ(device.Last().body, XmlRequest("set.alarm.alarmout",
                                             "<content><channel><id>2</id><alarmout><type>NC</type>"
                                             "<name>a &lt; b</name></alarmout></channel></content>"));
}

// The settings and the switch judge a reply in the same way, so each row is queued once for either
// command. The device's error number and the HTTP status are passed on, and a reply without an
// error element or one that is not XML gives -1.
TEST_F(AlarmOutputs, SettingsAndSwitchReportTheReply) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "")}, 0},
        {{200, {}, XmlReply(21, "")}, 21},
        {{200, {}, "<envelope></envelope>"}, -1},
        {{200, {}, "plain"}, -1},
        {{502, {}, ""}, 502},
    };
    // A zeroed record is enough, as only the return code is checked here.
    AlarmOutInfo info{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.alarm.alarmout", c.reply);
        EXPECT_EQ(RZCGIConfigSetAlarmOutConfig(handle, &info), c.rc);
        device.Queue("set.alarm.alarmout.switch", c.reply);
        EXPECT_EQ(RZCGISetAlarmOutSwitch(handle, 1, 1, 1), c.rc);
    }
}

// Any nonzero value switches on, a negative one too. Channel and port are sent as given, and the
// port is not checked: -1 goes out as -1. Channel 128 is the highest one accepted.
TEST_F(AlarmOutputs, SwitchSendsChannelPortAndState) {
    struct Case {
        int channel, port, on;
        std::string content;
    } cases[] = {
        {3, 2, 7, "<content><channel>3</channel><port>2</port><type>on</type></content>"},
        {1, 0, 0, "<content><channel>1</channel><port>0</port><type>off</type></content>"},
        {128, -1, -5, "<content><channel>128</channel><port>-1</port><type>on</type></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.Queue("set.alarm.alarmout.switch", XmlReply(0, ""));
        ASSERT_EQ(RZCGISetAlarmOutSwitch(handle, c.channel, c.port, c.on), 0);
        EXPECT_EQ(device.Last().body, XmlRequest("set.alarm.alarmout.switch", c.content));
    }
}

// Channels run from 1 to 128, so 0 and 129 are the nearest ones refused, with -1. A null record
// gives -4 and a null handle -5, and none of these calls may send a request.
TEST_F(AlarmOutputs, ChannelsOutsideTheRangeAndNullRecordsSendNothing) {
    AlarmOutStatus status;
    std::memset(&status, 0x5a, sizeof status);
    std::vector<AlarmOutStatus> list(2);
    // The extreme integers are included because a range check that first does arithmetic on the
    // channel could overflow on them.
    for (int channel : {0, 129, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(RZCGISetAlarmOutSwitch(handle, channel, 1, 1), -1);
        EXPECT_EQ(RZCGIGetAlarmStatus(handle, channel, &status), -1);
        EXPECT_EQ(RZCGIGetAlarmStatus(handle, channel, nullptr), -1) << "the channel is checked first";
        EXPECT_EQ(RZCGIGetAllAlarmStatus(handle, channel, &list), -1);
        EXPECT_EQ(RZCGIGetAllAlarmStatus(handle, channel, nullptr), -1);
    }
    // The four pattern bytes are still in the id, so a refused call does not even clear the
    // record.
    EXPECT_EQ(status.id, 0x5a5a5a5a);
    EXPECT_EQ(list.size(), 2u) << "the list is left as it was";
    // With channels inside the range, here both of its ends, the check goes on to the null
    // pointer.
    EXPECT_EQ(RZCGIGetAlarmStatus(handle, 1, nullptr), -4);
    EXPECT_EQ(RZCGIGetAllAlarmStatus(handle, 128, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetAlarmOutConfig(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetAlarmOutConfig(handle, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // All other arguments are valid here, so that -5 can only come from the null handle.
    AlarmOutList outputs;
    AlarmOutInfo info{};
    EXPECT_EQ(RZCGIConfigGetAlarmOutConfig(nullptr, &outputs), -5);
    EXPECT_EQ(RZCGIConfigSetAlarmOutConfig(nullptr, &info), -5);
    EXPECT_EQ(RZCGISetAlarmOutSwitch(nullptr, 1, 1, 1), -5);
    EXPECT_EQ(RZCGIGetAlarmStatus(nullptr, 1, &status), -5);
    EXPECT_EQ(RZCGIGetAllAlarmStatus(nullptr, 1, &list), -5);
}

// Four elements of different quality: a complete output, one with an empty status, a bare number,
// and one whose port is a text and whose status is longer than its field.
const char kStatusReply[] =
    "{\"error\":0,\"channel\":{\"id\":5,\"alarmout\":[{\"port\":1,\"status\":\"on\"},"
    "{\"port\":2,\"status\":\"\"},7,{\"port\":\"3\",\"status\":\"switching\"}]}}";

TEST_F(AlarmOutputs, StatusReadsTheFirstOutput) {
    AlarmOutStatus status;
    std::memset(&status, 0x5a, sizeof status);
    device.Queue("g.alm.status", kStatusReply);
    // The channel asked for is 128, but the reply names channel 5. The id in the record must be
    // the one from the reply.
    ASSERT_EQ(RZCGIGetAlarmStatus(handle, 128, &status), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), StatusRequest(128));
    EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    EXPECT_EQ(status.id, 5);
    EXPECT_EQ(status.port, 1);
    EXPECT_STREQ(status.status, "on");
}

// The channel's id stands once in the reply, outside the outputs, and is copied into every entry.
TEST_F(AlarmOutputs, AllStatusReadsEveryOutputWithTheChannelsId) {
    // The list starts with three entries and must end with four, so old entries are replaced and
    // not added to.
    std::vector<AlarmOutStatus> list(3);
    device.Queue("g.alm.status", kStatusReply);
    ASSERT_EQ(RZCGIGetAllAlarmStatus(handle, 1, &list), 0);
    EXPECT_EQ(Body(0), StatusRequest(1));
    // The element 7 is no object: nothing of it is read, but it is an output.
    struct Want {
        // The port "3" is a text and not a number, so it reads as 0. The status field has room for
        // 7 characters and the terminator, which leaves "switchi" of "switching".
        int port;
        const char* status;
    } want[] = {{1, "on"}, {2, ""}, {0, ""}, {0, "switchi"}};  // cut to 7 characters
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].id, 5);
        EXPECT_EQ(list[i].port, want[i].port);
        EXPECT_STREQ(list[i].status, want[i].status);
    }
}

// A channel of 200 outputs, more than a device drives, is read whole; one
// with more outputs than RZCGI_ALARM_STATUS_MAX gives the first ones. The
// single read takes the first output of any length of list.
TEST_F(AlarmOutputs, LargeStatusReplyGivesTheFirstOutputs) {
    const struct {
        int outputs;
        int read;
    } cases[] = {
        {200, 200},
        {RZCGI_ALARM_STATUS_MAX, RZCGI_ALARM_STATUS_MAX},
        {RZCGI_ALARM_STATUS_MAX + 1, RZCGI_ALARM_STATUS_MAX},
        {20000, RZCGI_ALARM_STATUS_MAX},
    };
    for (const auto& c : cases) {
        const int outputs = c.outputs;
        SCOPED_TRACE(outputs);
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < outputs; ++i) list.push_back({{"port", i + 1}, {"status", i % 2 ? "on" : "off"}});
        const std::string reply = nlohmann::json{{"channel", {{"id", 9}, {"alarmout", list}}}}.dump();
        device.Queue("g.alm.status", reply);
        std::vector<AlarmOutStatus> all;
        ASSERT_EQ(RZCGIGetAllAlarmStatus(handle, 9, &all), 0);
        ASSERT_EQ(all.size(), static_cast<size_t>(c.read));
        for (int i = 0; i < c.read; ++i) {
            EXPECT_EQ(all[i].id, 9) << i;
            EXPECT_EQ(all[i].port, i + 1) << i;
            EXPECT_STREQ(all[i].status, i % 2 ? "on" : "off") << i;
        }
        device.Queue("g.alm.status", reply);
        AlarmOutStatus first;
        std::memset(&first, 0x5a, sizeof first);
        ASSERT_EQ(RZCGIGetAlarmStatus(handle, 9, &first), 0);
        EXPECT_EQ(first.id, 9);
        EXPECT_EQ(first.port, 1);
        EXPECT_STREQ(first.status, "off");
    }
}

// An "alarmout" object: its members, by position, are the outputs. A single
// output written as an object therefore reads as outputs without values.
TEST_F(AlarmOutputs, ObjectShapedStatusReply) {
    struct Case {
        const char* name;
        const char* alarmout;
        // What the list read must give; the single read is checked against the first pair. In the
        // second row the members port and status each count as an output, and being plain values
        // they yield two entries with port 0 and an empty status.
        std::vector<std::pair<int, std::string>> outputs;  // port and status of each
    } cases[] = {
        {"object of outputs", R"({"a":{"port":4,"status":"on"},"b":{"port":5},"c":7})", {{4, "on"}, {5, ""}, {0, ""}}},
        {"one output as object", R"({"port":3,"status":"on"})", {{0, ""}, {0, ""}}},
        {"empty object", "{}", {}},
        {"a number", "12", {}},
        {"a text", "\"on\"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = std::string(R"({"channel":{"id":2,"alarmout":)") + c.alarmout + "}}";
        device.Queue("g.alm.status", reply);
        // Three entries to begin with, so that the rows without outputs show the list being
        // emptied by a successful call. A number or a text in place of the outputs is no error,
        // just a channel with none.
        std::vector<AlarmOutStatus> all(3);
        ASSERT_EQ(RZCGIGetAllAlarmStatus(handle, 2, &all), 0);
        ASSERT_EQ(all.size(), c.outputs.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].id, 2) << i;
            EXPECT_EQ(all[i].port, c.outputs[i].first) << i;
            EXPECT_EQ(all[i].status, c.outputs[i].second) << i;
        }
        device.Queue("g.alm.status", reply);
        AlarmOutStatus first;
        std::memset(&first, 0x5a, sizeof first);
        ASSERT_EQ(RZCGIGetAlarmStatus(handle, 2, &first), 0);
        EXPECT_EQ(first.id, 2);
        // Without an output the single read still succeeds: the id comes from the channel, while
        // port and status are cleared.
        EXPECT_EQ(first.port, c.outputs.empty() ? 0 : c.outputs[0].first);
        EXPECT_EQ(first.status, c.outputs.empty() ? "" : c.outputs[0].second);
    }
}

// A reply is accepted when it has a channel object at the top level with an alarmout member;
// otherwise the result is -1, or -900 if it is no JSON at all. The device's own error number plays
// no part: error 9 next to a complete channel is a success, and error 13 alone gives -1.
TEST_F(AlarmOutputs, StatusReplyEdgeCases) {
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        // The id, port and status expected from the single read; outputs below is the list's
        // expected length. Conversion works one way only: a status of 12 is stored as the text
        // "12", but an id given as the text "2" reads as 0.
        int id, port;
        const char* status;
        size_t outputs;
    } cases[] = {
        {"no output", {200, {}, "{\"channel\":{\"id\":2,\"alarmout\":[]}}"}, 0, 2, 0, "", 0},
        {"id no number", {200, {}, "{\"channel\":{\"id\":\"2\",\"alarmout\":[{\"port\":4}]}}"}, 0, 0, 4, "", 1},
        {"status a number", {200, {}, "{\"channel\":{\"alarmout\":[{\"status\":12}]}}"}, 0, 0, 0, "12", 1},
        {"only error", {200, {}, "{\"error\":0}"}, -1, 0, 0, "", 0},
        {"device error", {200, {}, "{\"error\":13}"}, -1, 0, 0, "", 0},
        {"no alarmout", {200, {}, "{\"channel\":{\"id\":2}}"}, -1, 0, 0, "", 0},
        {"channel in body", {200, {}, "{\"body\":{\"channel\":{\"id\":2,\"alarmout\":[]}}}"}, -1, 0, 0, "", 0},
        {"channel no object", {200, {}, "{\"channel\":3}"}, -1, 0, 0, "", 0},
        {"error ignored", {200, {}, "{\"error\":9,\"channel\":{\"id\":1,\"alarmout\":[{\"port\":2}]}}"}, 0, 1, 2, "",
         1},
        {"not json", {200, {}, "{\"channel\":"}, -900, 0, 0, "", 0},
        {"empty", {200, {}, ""}, -900, 0, 0, "", 0},
        {"http", {500, {}, kStatusReply}, 500, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("g.alm.status", c.reply);
        AlarmOutStatus status;
        std::memset(&status, 0x5a, sizeof status);
        EXPECT_EQ(RZCGIGetAlarmStatus(handle, 7, &status), c.rc);
        // On a failure these are zero and not the pattern from above, so the record is cleared
        // before the reply is read. In the "no alarmout" row even the id 2, which is present, is
        // not taken.
        EXPECT_EQ(status.id, c.id);
        EXPECT_EQ(status.port, c.port);
        EXPECT_STREQ(status.status, c.status);

        device.Queue("g.alm.status", c.reply);
        // A failed call must empty the list too, so none of these five entries may remain.
        std::vector<AlarmOutStatus> list(5);
        EXPECT_EQ(RZCGIGetAllAlarmStatus(handle, 7, &list), c.rc);
        EXPECT_EQ(list.size(), c.outputs);
    }
}

}  // namespace
