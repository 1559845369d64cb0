// Network alarm inputs: one input with its schedule and linkage, its
// status, every input and every channel's port number, end to end against
// the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fake/fake_device.h"
#include "rzcgi/device/alarm_inputs.h"
#include "smart/smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using AlarmInputs = fake::DeviceSession;

// The last request of a full read. ReadFillsBaseScheduleAndLinkage queues no reply for it and
// still expects the read to return 0, so the outcome of this probe must not decide the result of
// the read.
const std::string kSystemInfoRequest = XmlRequest("get.system.info", "<content></content>");

// Builds the content shared by the base, schedule, linkage and status reads. It takes the id as
// sent, which is one more than the index given to the API: index 0 goes out as id 1, index 1 as id
// 2.
std::string InputContent(int id) {
    return "<content><netalarmin><id>" + std::to_string(id) + "</id></netalarmin></content>";
}

// An input as a device reports it, every element set.
const char kInputXml[] =
    "<netalarmin><id>1</id><channel>3</channel><port>-1</port><portnumber>300</portnumber>"
    "<name>Door &amp; gate</name><enable>true</enable><sensortype>5</sensortype></netalarmin>";

// Holds the values that kInputXml must decode to, so the two have to change together. It serves
// both the single read and the first entry of the list read, which shows that both decode an input
// alike.
void ExpectInput(const NetAlarmInBase& base) {
    EXPECT_EQ(base.id, 1u);
    // Channels count from 1 in the XML and from 0 in the record, so the 3 in kInputXml becomes 2.
    // The port has no such shift and stays -1.
    EXPECT_EQ(base.channel, 2);
    EXPECT_EQ(base.port, -1);
    EXPECT_EQ(base.portnumber, 44u);  // low 8 bits of 300
    EXPECT_STREQ(base.name, "Door & gate");
    EXPECT_EQ(base.enable, 1u);
    EXPECT_EQ(base.sensortype, 5u);
}

// What ExpectInput's input sends back for index 0.
const char kInputWrite[] =
    "<content><netalarmin><id>1</id><channel>3</channel><port>-1</port><name>Door &amp; gate</name>"
    "<enable>true</enable><sensortype>5</sensortype></netalarmin></content>";

// The road of one read: base, schedule, linkage and the alarm-output probe,
// every request carrying id 1 for index 0, every field filled.
TEST_F(AlarmInputs, ReadFillsBaseScheduleAndLinkage) {
    // Each reply is queued under the command it answers. The schedule is built with the argument
    // 6, and ExpectSchedule below has to be given the same number.
    device.Queue("get.alarm.netalarmin", XmlReply(0, kInputXml));
    device.Queue("get.alarm.netalarmin.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("get.alarm.netalarmin.eventhandler", XmlReply(0, kLinkageXml));
    auto config = std::make_unique<NetAlarmInConfig>();
    // A pattern other than zero makes a field that the read forgets to fill stand out, where a
    // zeroed record could hide it.
    std::memset(config.get(), 0x5a, sizeof *config);

    ASSERT_EQ(RZCGIConfigGetNetAlarmin(handle, 0, config.get()), 0);

    // Three configuration reads and the system info probe. The checks below also fix their order,
    // because Body(n) is the nth request in the log.
    ASSERT_EQ(device.Count(), 4u);
    EXPECT_EQ(Body(0), XmlRequest("get.alarm.netalarmin", InputContent(1)));
    EXPECT_EQ(Body(1), XmlRequest("get.alarm.netalarmin.schedule", InputContent(1)));
    EXPECT_EQ(Body(2), XmlRequest("get.alarm.netalarmin.eventhandler", InputContent(1)));
    EXPECT_EQ(Body(3), kSystemInfoRequest);
    ExpectInput(config->base);
    ExpectSchedule(config->schedule, 6);
    ExpectLinkage(config->handler);
}

// A failing step ends the read; what it and the later steps would have
// filled stays zero.
TEST_F(AlarmInputs, ReadStopsAtTheFirstFailure) {
    // One row is one failing read: the replies for its three steps, the expected return code, the
    // number of requests sent up to and including the failing one, and which parts of the record
    // were filled before it. Steps that are never reached have an empty reply.
    struct Case {
        const char* name;
        Reply base, schedule, linkage;
        int rc;
        size_t requests;
        bool baseFilled, scheduleFilled;
    } cases[] = {
        {"base error", {200, {}, XmlReply(8, kInputXml)}, {}, {}, 8, 1, false, false},
        {"base without content", {200, {}, fake::XmlReplyNoContent(0)}, {}, {}, -1, 1, false, false},
        {"base not xml", {200, {}, "<envelope>"}, {}, {}, -1, 1, false, false},
        {"base http", {503, {}, ""}, {}, {}, 503, 1, false, false},
        {"schedule error", {200, {}, XmlReply(0, kInputXml)}, {200, {}, XmlReply(9, ScheduleXml(6))}, {}, 9, 2,
         true, false},
        {"linkage error", {200, {}, XmlReply(0, kInputXml)}, {200, {}, XmlReply(0, ScheduleXml(6))},
         {200, {}, XmlReply(10, kLinkageXml)}, 10, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared by all rows, so the log is emptied to make Count() below the count
        // of this row alone.
        device.ClearLog();
        device.Queue("get.alarm.netalarmin", c.base);
        // Only the steps that a row should reach get a reply. With requests at 2, the base and the
        // schedule are answered and the linkage is not.
        if (c.requests > 1) device.Queue("get.alarm.netalarmin.schedule", c.schedule);
        if (c.requests > 2) device.Queue("get.alarm.netalarmin.eventhandler", c.linkage);
        auto config = std::make_unique<NetAlarmInConfig>();
        // The record starts dirty, so the AllZero checks below pass only if the read itself clears
        // the parts it does not fill.
        std::memset(config.get(), 0x5a, sizeof *config);
        // An error number from the device and an HTTP status other than 200 come back unchanged,
        // such as 8 or 503. A reply that is not XML or has no content gives -1.
        EXPECT_EQ(RZCGIConfigGetNetAlarmin(handle, 3, config.get()), c.rc);
        EXPECT_EQ(device.Count(), c.requests);
        // The "base error" reply carries a complete input next to its error 8. The base must still
        // be zero, so the content of a reply with an error is not taken over.
        if (c.baseFilled) ExpectInput(config->base); else EXPECT_TRUE(AllZero(config->base));
        if (c.scheduleFilled) ExpectSchedule(config->schedule, 6); else EXPECT_TRUE(AllZero(config->schedule));
        // This holds in the "linkage error" row too, where the reply with error 10 brings a full
        // linkage that must not reach the record.
        EXPECT_TRUE(AllZero(config->handler));
    }
}

// Checks how the base is put together from a reply that is partial, repeated or out of range.
// Values are narrowed, not refused: id 257 is kept as 1, port 200 as 200 - 256 = -56, and channel
// 0 becomes -1 after the shift to a zero-based number. A sensor type of -2 is stored as
// 0xfffffffe.
TEST_F(AlarmInputs, BaseReaderTakesWhatTheInputHolds) {
    // The name field has 64 bytes, so 63 characters and the terminator just fit. One character
    // more and the name is left empty; it is not cut to fit.
    const std::string name63(63, 'n');
    const std::string name64(64, 'm');
    struct Case {
        const char* name;
        std::string content;
        // The members are given in the order id, channel, port, portnumber, name, enable,
        // sensortype. In the first row "True" gives enable 0, because the text is compared with
        // its case. In the second, id 4 and port 2 survive from the first input since the second
        // does not carry them, and the id 9 inside another element is passed over.
        NetAlarmInBase want;
    } cases[] = {
        {"only some elements", "<netalarmin><channel>1</channel><enable>True</enable></netalarmin>",
         {0, 0, 0, 0, "", 0, 0}},
        {"later inputs overwrite what they carry",
         "<netalarmin><id>4</id><name>first</name><port>2</port></netalarmin><other><id>9</id></other>"
         "<netalarmin><name>second</name><sensortype>-2</sensortype></netalarmin>",
         {4, 0, 2, 0, "second", 0, 0xfffffffeu}},
        {"low 8 bits", "<netalarmin><id>257</id><channel>0</channel><port>200</port></netalarmin>",
         {1, -1, -56, 0, "", 0, 0}},
        {"a 63-character name is taken", "<netalarmin><name>" + name63 + "</name></netalarmin>", {}},
        {"a 64-character name is not", "<netalarmin><name>" + name64 + "</name></netalarmin>", {}},
    };
    // The name is built at run time and cannot stand in the initializer of a char array, so it is
    // copied in afterwards. Index 3 is the row with 63 characters; a row inserted above it would
    // move the name to the wrong case.
    std::strcpy(cases[3].want.name, name63.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.alarm.netalarmin", XmlReply(0, c.content));
        // The schedule and the linkage are not looked at here, but they need good replies because
        // the read returns 0 only when all three steps succeed.
        device.Queue("get.alarm.netalarmin.schedule", XmlReply(0, ScheduleXml(1)));
        device.Queue("get.alarm.netalarmin.eventhandler", XmlReply(0, kLinkageXml));
        auto config = std::make_unique<NetAlarmInConfig>();
        ASSERT_EQ(RZCGIConfigGetNetAlarmin(handle, 0, config.get()), 0);
        // The members are compared one by one, not as a block of memory, so padding and bytes
        // after the end of the name play no part.
        const NetAlarmInBase& b = config->base;
        EXPECT_EQ(b.id, c.want.id);
        EXPECT_EQ(b.channel, c.want.channel);
        EXPECT_EQ(b.port, c.want.port);
        EXPECT_EQ(b.portnumber, c.want.portnumber);
        EXPECT_STREQ(b.name, c.want.name);
        EXPECT_EQ(b.enable, c.want.enable);
        EXPECT_EQ(b.sensortype, c.want.sensortype);
    }
}

// Sends a record whose values each need a conversion: channel 2 goes out as 3, any nonzero enable
// as true, and the sensor type 0xfffffffe as the signed number -2. In the name the angle brackets
// and the ampersand are escaped, while the quotation marks stay as they are.
TEST_F(AlarmInputs, WriteSendsBaseScheduleAndLinkage) {
    auto config = std::make_unique<NetAlarmInConfig>();
    std::memset(config.get(), 0, sizeof *config);
    NetAlarmInBase& b = config->base;
    b.id = 77;          // never sent: the index gives the id
    b.portnumber = 88;  // never sent
    b.channel = 2;
    b.port = -1;
    std::strcpy(b.name, "<hall> & \"back\"");
    b.enable = 5;
    b.sensortype = 0xfffffffeu;
    FillSchedule(config->schedule, 4);
    device.Queue("set.alarm.netalarmin", XmlReply(0, ""));
    device.Queue("set.alarm.netalarmin.schedule", XmlReply(0, ""));
    device.Queue("set.alarm.netalarmin.eventhandler", XmlReply(0, ""));

    // Index 6 must appear as id 7 in all three requests, whatever base.id holds.
    ASSERT_EQ(RZCGIConfigSetNetAlarmin(handle, 6, config.get()), 0);

    // A write consists of its three requests only; unlike the read, it sends no system info
    // request.
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0), XmlRequest("set.alarm.netalarmin",
                                  "<content><netalarmin><id>7</id><channel>3</channel><port>-1</port>"
                                  "<name>&lt;hall&gt; &amp; \"back\"</name><enable>true</enable>"
                                  "<sensortype>-2</sensortype></netalarmin></content>"));
    // The schedule and the linkage requests wrap their own XML in the same element with the same
    // id, which is what ties them to the input.
    const std::string prefix = "<content><netalarmin><id>7</id>";
    const std::string suffix = "</netalarmin></content>";
    EXPECT_EQ(Body(1), XmlRequest("set.alarm.netalarmin.schedule", prefix + ScheduleXml(4) + suffix));
    // The linkage part of the record was left zeroed, and zero bytes must be written as the empty
    // linkage.
    EXPECT_EQ(Body(2), XmlRequest("set.alarm.netalarmin.eventhandler", prefix + kEmptyLinkageXml + suffix));
}

// The channel is an int8_t in the record, but its shift by one must not wrap at 8 bits: 127 goes
// out as 128 and -128 as -127. Enable is tested against zero as a whole, so 0x80000000, with only
// its top bit set, is also true.
TEST_F(AlarmInputs, WriteEdgeValuesOfTheBase) {
    struct Case {
        const char* name;
        int8_t channel;
        uint32_t enable;
        std::string want;  // channel to enable of the base request
    } cases[] = {
        {"off", 0, 0, "<channel>1</channel><port>0</port><name></name><enable>false</enable>"},
        {"one", 126, 1, "<channel>127</channel><port>0</port><name></name><enable>true</enable>"},
        {"channel -128", -128, 0x80000000u, "<channel>-127</channel><port>0</port><name></name><enable>true</enable>"},
        {"channel 127", 127, 2, "<channel>128</channel><port>0</port><name></name><enable>true</enable>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("set.alarm.netalarmin", XmlReply(0, ""));
        device.Queue("set.alarm.netalarmin.schedule", XmlReply(0, ""));
        device.Queue("set.alarm.netalarmin.eventhandler", XmlReply(0, ""));
        auto config = std::make_unique<NetAlarmInConfig>();
        std::memset(config.get(), 0, sizeof *config);
        config->base.channel = c.channel;
        config->base.enable = c.enable;
        // Clearing the log just before the call makes Body(0) the base request of this row.
        device.ClearLog();
        ASSERT_EQ(RZCGIConfigSetNetAlarmin(handle, 0, config.get()), 0);
        // The row supplies only the part from channel to enable. The id comes from index 0, and
        // the sensor type from the zeroed record.
        EXPECT_EQ(Body(0), XmlRequest("set.alarm.netalarmin", "<content><netalarmin><id>1</id>" + c.want +
                                                                  "<sensortype>0</sensortype></netalarmin></content>"));
    }
}

// A name that fills its field without a terminator is read to the field's end.
TEST_F(AlarmInputs, WriteReadsAnUnterminatedNameToItsWidth) {
    auto config = std::make_unique<NetAlarmInConfig>();
    std::memset(config.get(), 0, sizeof *config);
    // All 64 bytes are filled, so no terminator is left inside the field.
    std::memset(config->base.name, 'x', sizeof config->base.name);
    config->base.enable = 0xffu;  // the byte after the name, so that reading past it would show
    // Error 5 ends the write after its first step, so no replies are needed for the schedule and
    // the linkage.
    device.Queue("set.alarm.netalarmin", XmlReply(5, ""));
    EXPECT_EQ(RZCGIConfigSetNetAlarmin(handle, 0, config.get()), 5);
    ASSERT_EQ(device.Count(), 1u) << "a failed base write sends neither schedule nor linkage";
    // The closing tag has to follow the 64th character directly. A byte taken from the enable
    // member behind the name would come between them and break the match.
    EXPECT_NE(Body(0).find("<name>" + std::string(64, 'x') + "</name>"), std::string::npos) << Body(0);
}

// Follows a write through a failure at each step. The return code is that of the failing step, and
// the request count shows that nothing was sent after it. A well-formed envelope without an error
// element is a failure as well and gives -1.
TEST_F(AlarmInputs, WriteStopsAtTheFirstFailure) {
    struct Case {
        const char* name;
        Reply base, schedule, linkage;
        int rc;
        size_t requests;
    } cases[] = {
        {"base http", {500, {}, ""}, {}, {}, 500, 1},
        {"base without error", {200, {}, "<envelope></envelope>"}, {}, {}, -1, 1},
        {"schedule error", {200, {}, XmlReply(0, "")}, {200, {}, XmlReply(3, "")}, {}, 3, 2},
        {"linkage error", {200, {}, XmlReply(0, "")}, {200, {}, XmlReply(0, "")}, {200, {}, XmlReply(4, "")}, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("set.alarm.netalarmin", c.base);
        // As in the read, a reply is queued only for the steps that the row is expected to reach.
        if (c.requests > 1) device.Queue("set.alarm.netalarmin.schedule", c.schedule);
        if (c.requests > 2) device.Queue("set.alarm.netalarmin.eventhandler", c.linkage);
        auto config = std::make_unique<NetAlarmInConfig>();
        std::memset(config.get(), 0, sizeof *config);
        EXPECT_EQ(RZCGIConfigSetNetAlarmin(handle, 0, config.get()), c.rc);
        EXPECT_EQ(device.Count(), c.requests);
    }
}

// What the device reports, unused schedule slots included, goes back as read.
TEST_F(AlarmInputs, ReadThenWriteBackSendsWhatWasRead) {
    device.Queue("get.alarm.netalarmin", XmlReply(0, kInputXml));
    device.Queue("get.alarm.netalarmin.schedule", XmlReply(0, ScheduleXml(6, true)));
    device.Queue("get.alarm.netalarmin.eventhandler", XmlReply(0, kLinkageXml));
    device.Queue("set.alarm.netalarmin", XmlReply(0, ""));
    device.Queue("set.alarm.netalarmin.schedule", XmlReply(0, ""));
    device.Queue("set.alarm.netalarmin.eventhandler", XmlReply(0, ""));
    auto config = std::make_unique<NetAlarmInConfig>();
    ASSERT_EQ(RZCGIConfigGetNetAlarmin(handle, 0, config.get()), 0);
    // Drops the requests of the read, so that Body(0) to Body(2) below belong to the write. The
    // replies for the write were queued before this line and have to outlast it.
    device.ClearLog();
    ASSERT_EQ(RZCGIConfigSetNetAlarmin(handle, 0, config.get()), 0);
    ASSERT_EQ(device.Count(), 3u);
    // The port number is in the reply but not in the write. The other elements return in their
    // first form: channel 3 was stored as 2 and is shifted back, and the ampersand is escaped
    // again.
    EXPECT_EQ(Body(0), XmlRequest("set.alarm.netalarmin", kInputWrite));
    const std::string prefix = "<content><netalarmin><id>1</id>";
    const std::string suffix = "</netalarmin></content>";
    EXPECT_EQ(Body(1), XmlRequest("set.alarm.netalarmin.schedule", prefix + ScheduleXml(6, true) + suffix));
    EXPECT_EQ(Body(2), XmlRequest("set.alarm.netalarmin.eventhandler", prefix + kLinkageXml + suffix));
}

// Only the exact text "true" gives 1. Another text or an empty element gives 0, while a reply
// without the element succeeds and leaves the caller's value alone. The element is found directly
// under the content as well as inside an input.
TEST_F(AlarmInputs, StatusReadsTheActiveFlag) {
    struct Case {
        Reply reply;
        int rc;
        uint32_t active;  // starting from 7
    } cases[] = {
        {{200, {}, XmlReply(0, "<netalarmin><status>true</status></netalarmin>")}, 0, 1},
        {{200, {}, XmlReply(0, "<status>false</status>")}, 0, 0},
        {{200, {}, XmlReply(0, "<status>True</status>")}, 0, 0},
        {{200, {}, XmlReply(0, "<status/>")}, 0, 0},
        {{200, {}, XmlReply(0, "<state>true</state>")}, 0, 7},
        {{200, {}, XmlReply(6, "<status>true</status>")}, 6, 7},
        {{200, {}, "not xml"}, -1, 7},
        {{401, {}, ""}, 401, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.alarm.netalarmin.status", c.reply);
        // 7 is neither of the two values the call can store, so an untouched variable can be told
        // from one set to 0 or 1.
        uint32_t active = 7;
        EXPECT_EQ(RZCGIConfigGetNetAlarminStatus(handle, 1, &active), c.rc);
        EXPECT_EQ(active, c.active);
        // Index 1 is asked for as id 2, and the request is the same whether or not the reply turns
        // out to be usable.
        EXPECT_EQ(device.Last().body, XmlRequest("get.alarm.netalarmin.status", InputContent(2)));
    }
}

// Both list reads ask for everything with the word "all" in place of a number, this one in the id
// and the port number read in the channel.
const std::string kAllRequest =
    XmlRequest("get.alarm.netalarmin", "<content><netalarmin><id>all</id></netalarmin></content>");

// Makes n inputs with the ids 1 to n and the names in1 to in<n>. They carry no other element,
// which lets a test see what happens to the members a reply does not mention.
std::string Inputs(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "<netalarmin><id>" + std::to_string(i + 1) + "</id><name>in" + std::to_string(i + 1) + "</name></netalarmin>";
    return text;
}

// Entries the reply does not reach keep the caller's bytes.
TEST_F(AlarmInputs, BaseAllFillsOneEntryPerChild) {
    auto list = std::make_unique<NetAlarmInList>();
    std::memset(list.get(), 0x5a, sizeof *list);
    // Three inputs with the ids 1, 1 and 2. The repeated id shows that entries are placed by their
    // position in the reply and that duplicates are kept.
    device.Queue("get.alarm.netalarmin", XmlReply(0, std::string(kInputXml) + Inputs(2)));
    ASSERT_EQ(RZCGIConfigGetNetAlarminBaseAll(handle, list.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kAllRequest);
    EXPECT_EQ(list->count, 3u);
    ExpectInput(list->inputs[0]);
    EXPECT_EQ(list->inputs[1].id, 1u);
    EXPECT_STREQ(list->inputs[1].name, "in1");
    EXPECT_EQ(list->inputs[2].id, 2u);
    EXPECT_STREQ(list->inputs[2].name, "in2");
    EXPECT_EQ(list->inputs[2].port, 0x5a) << "an element the input lacks keeps the caller's value";
    NetAlarmInBase caller;
    // An entry with every byte at the caller's pattern, so that memcmp can prove an entry past the
    // third to be untouched down to its last byte.
    std::memset(&caller, 0x5a, sizeof caller);
    for (int i = 3; i < RZCGI_NET_ALARMIN_MAX; ++i)
        EXPECT_EQ(std::memcmp(&list->inputs[i], &caller, sizeof caller), 0) << "entry " << i;
}

// The position counts each child of the content, not just the inputs. The note takes entry 1,
// which keeps the caller's bytes, and the input after it lands in entry 2, giving a count of 3.
TEST_F(AlarmInputs, BaseAllCountsChildrenOfOtherNames) {
    auto list = std::make_unique<NetAlarmInList>();
    std::memset(list.get(), 0x5a, sizeof *list);
    device.Queue("get.alarm.netalarmin",
                 XmlReply(0, "<netalarmin><id>1</id></netalarmin><note>x</note><netalarmin><id>2</id></netalarmin>"));
    ASSERT_EQ(RZCGIConfigGetNetAlarminBaseAll(handle, list.get()), 0);
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(list->inputs[0].id, 1u);
    EXPECT_EQ(list->inputs[1].id, 0x5au);
    EXPECT_EQ(list->inputs[2].id, 2u);
}

// Of 70 inputs the first 64 are kept, and the call still succeeds. The last entry must hold input
// 64, so the six surplus ones have not been written over it.
TEST_F(AlarmInputs, BaseAllStopsAtTheListsCapacity) {
    auto list = std::make_unique<NetAlarmInList>();
    std::memset(list.get(), 0, sizeof *list);
    device.Queue("get.alarm.netalarmin", XmlReply(0, Inputs(70)));
    ASSERT_EQ(RZCGIConfigGetNetAlarminBaseAll(handle, list.get()), 0);
    EXPECT_EQ(list->count, 64u);
    EXPECT_EQ(list->inputs[63].id, 64u);
    EXPECT_STREQ(list->inputs[63].name, "in64");
}

// A failure never leaves the caller's count standing.
TEST_F(AlarmInputs, BaseAllFailuresGiveCountZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(11, Inputs(2))}, 11},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "<envelope"}, -1},
        {{500, {}, XmlReply(0, Inputs(2))}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.alarm.netalarmin", c.reply);
        auto list = std::make_unique<NetAlarmInList>();
        std::memset(list.get(), 0x5a, sizeof *list);
        EXPECT_EQ(RZCGIConfigGetNetAlarminBaseAll(handle, list.get()), c.rc);
        EXPECT_EQ(list->count, 0u);
        // Only the count is reset on a failure; the entries keep the caller's bytes, even where
        // the failed reply carried two inputs. A reader of the list must therefore go by the
        // count.
        EXPECT_EQ(list->inputs[0].id, 0x5au);
    }
}

// Entry i has channel i + 1 and port number 2 * i, so after the shift to zero-based channels entry
// 63 must read channel 63 and port number 126.
std::string Ports(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "<netalarmin><channel>" + std::to_string(i + 1) + "</channel><portnumber>" + std::to_string(i * 2) +
                "</portnumber></netalarmin>";
    return text;
}

// This list differs from the base list in two ways: a child with another name takes no entry, and
// the whole list is cleared before it is filled.
TEST_F(AlarmInputs, PortNumberFillsOneEntryPerInput) {
    auto list = std::make_unique<NetAlarmInPortList>();
    std::memset(list.get(), 0x5a, sizeof *list);
    device.Queue("get.alarm.netalarmin.portnumber",
                 XmlReply(0, "<netalarmin><channel>4</channel><portnumber>16</portnumber></netalarmin><x>1</x>"
                             "<netalarmin><portnumber>70000</portnumber></netalarmin>"
                             "<netalarmin><channel>0</channel></netalarmin>"));
    ASSERT_EQ(RZCGIConfigGetNetAlarminPortNum(handle, list.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.alarm.netalarmin.portnumber",
                                  "<content><netalarmin><channel>all</channel></netalarmin></content>"));
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(list->ports[0].channel, 3u);
    EXPECT_EQ(list->ports[0].portnumber, 16u);
    // The second input has no channel element, so its channel stays at the cleared 0 and does not
    // become -1.
    EXPECT_EQ(list->ports[1].channel, 0u);
    // Port numbers keep their low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(list->ports[1].portnumber, 70000u & 0xffffu);
    // Channel 0 in the reply becomes -1 by the shift, which is 0xffff in the 16 bits of the
    // member.
    EXPECT_EQ(list->ports[2].channel, 0xffffu);
    EXPECT_EQ(list->ports[2].portnumber, 0u);
    for (int i = 3; i < RZCGI_NET_ALARMIN_MAX; ++i) {
        EXPECT_EQ(list->ports[i].channel, 0u);
        EXPECT_EQ(list->ports[i].portnumber, 0u);
    }

    // The same list is passed again with the results of the first read in it, and this time the
    // reply has more inputs than the list can hold.
    device.Queue("get.alarm.netalarmin.portnumber", XmlReply(0, Ports(70)));
    ASSERT_EQ(RZCGIConfigGetNetAlarminPortNum(handle, list.get()), 0);
    EXPECT_EQ(list->count, 64u);
    EXPECT_EQ(list->ports[63].channel, 63u);
    EXPECT_EQ(list->ports[63].portnumber, 126u);
}

// A failure here zeroes the complete list, not only its count, including the case where the reply
// with error 2 has two valid inputs.
TEST_F(AlarmInputs, PortNumberFailuresLeaveTheListCleared) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(2, Ports(2))}, 2},
        {{200, {}, fake::XmlReplyNoContent(0)}, -1},
        {{200, {}, "x"}, -1},
        {{404, {}, ""}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.alarm.netalarmin.portnumber", c.reply);
        auto list = std::make_unique<NetAlarmInPortList>();
        std::memset(list.get(), 0x5a, sizeof *list);
        EXPECT_EQ(RZCGIConfigGetNetAlarminPortNum(handle, list.get()), c.rc);
        EXPECT_TRUE(AllZero(*list));
    }
}

// A negative index or a null record gives -4 and a null handle -5. The refusal comes before
// anything is sent and before the caller's record is touched.
TEST_F(AlarmInputs, BadArgumentsSendNothing) {
    auto config = std::make_unique<NetAlarmInConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);
    uint32_t active = 7;
    EXPECT_EQ(RZCGIConfigGetNetAlarmin(handle, -1, config.get()), -4);
    EXPECT_EQ(config->base.id, 0x5au) << "a refused read leaves the record";
    EXPECT_EQ(RZCGIConfigGetNetAlarmin(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetNetAlarmin(handle, -1, config.get()), -4);
    EXPECT_EQ(RZCGIConfigSetNetAlarmin(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetNetAlarminStatus(handle, -1, &active), -4);
    EXPECT_EQ(RZCGIConfigGetNetAlarminStatus(handle, 0, nullptr), -4);
    EXPECT_EQ(active, 7u);
    EXPECT_EQ(RZCGIConfigGetNetAlarminBaseAll(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetNetAlarminPortNum(handle, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    // These stay uninitialized because a call with a null handle is expected to return at once.
    // The other arguments are valid, so -5 can only be due to the handle.
    NetAlarmInList list;
    NetAlarmInPortList ports;
    EXPECT_EQ(RZCGIConfigGetNetAlarmin(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigSetNetAlarmin(nullptr, 0, config.get()), -5);
    EXPECT_EQ(RZCGIConfigGetNetAlarminStatus(nullptr, 0, &active), -5);
    EXPECT_EQ(RZCGIConfigGetNetAlarminBaseAll(nullptr, &list), -5);
    EXPECT_EQ(RZCGIConfigGetNetAlarminPortNum(nullptr, &ports), -5);
}

}  // namespace
