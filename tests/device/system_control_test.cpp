// System information and control, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/system_control.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using fake::AllZero;

using SystemControl = fake::DeviceSession;

// Drives the reboot, LED, time, network, system and bandwidth calls against scripted replies,
// comparing the return code, the output and the last request body. The readers differ in what they
// leave behind when a reply fails or lacks a value: the LED state, time and bandwidth outputs are
// reset on a failed reply, while the channel count, media port and system information keep what
// the caller had. Each output is therefore preset to a recognisable value before the call.
// Requests without parameters share the empty content defined here.
const std::string kEmpty = "<content></content>";

// Fills the record with nonzero bytes, padding included, so its text fields have no terminator
// until a reader writes one. Two records made this way can be compared with memcmp to prove that
// nothing was touched.
template <class Record>
Record Dirty() {
    Record record;
    std::memset(&record, 'x', sizeof record);
    return record;
}


// A terminated field of N bytes holding exactly text, zero bytes after it.
template <size_t N>
void ExpectField(const char (&field)[N], const std::string& text) {
    // A text of N characters would leave no room for the terminator, so the expectation itself
    // must be shorter. As this is a helper, a failed assertion leaves the helper and not the
    // calling test.
    ASSERT_LT(text.size(), N);
    // The length is bounded by N because a field the reader skipped still holds filler without a
    // terminator.
    EXPECT_EQ(std::string(field, strnlen(field, N)), text);
    // Starts at the terminator and runs to the end of the field, so filler left behind a short
    // text is found as well.
    for (size_t i = text.size(); i < N; ++i) EXPECT_EQ(field[i], '\0') << "byte " << i;
}

// A reboot has no output, so the result is all the caller gets: the device's error, -1 when the
// reply holds none, or the HTTP status.
TEST_F(SystemControl, RebootReturnsTheReplyError) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReplyNoContent(0)}, 0},
        {{200, {}, XmlReplyNoContent(9)}, 9},
        {{200, {}, "<envelope/>"}, -1},
        {{503, {}, ""}, 503},
    };
    for (const Case& c : cases) {
        device.Queue("set.system.reboot", c.reply);
        EXPECT_EQ(RZCGIConfigReboot(handle), c.rc);
        EXPECT_EQ(device.Last().body, XmlRequest("set.system.reboot", kEmpty));
    }
    EXPECT_EQ(RZCGIConfigReboot(nullptr), RZCGI_ERR_HANDLE);
}

TEST_F(SystemControl, LedStateRead) {
    // Just the exact lower-case text "led_on" below ledstatus gives 1. Other spellings and a
    // missing value read as off and still return 0.
    struct Case {
        Reply reply;
        int rc;
        uint32_t state;
    } cases[] = {
        {{200, {}, XmlReply(0, "<ledstatus><value>led_on</value></ledstatus>")}, 0, 1},
        {{200, {}, XmlReply(0, "<ledstatus><value>led_off</value></ledstatus>")}, 0, 0},
        {{200, {}, XmlReply(0, "<ledstatus><value>LED_ON</value></ledstatus>")}, 0, 0},
        {{200, {}, XmlReply(0, "<ledstatus></ledstatus>")}, 0, 0},
        {{200, {}, XmlReply(4, "<value>led_on</value>")}, 4, 0},
        {{500, {}, ""}, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.indicatorled.switch", c.reply);
        // 7 is neither state, so the zeros in the last two rows prove that a failed read resets
        // the output. A caller has to look at the result before taking 0 for "off".
        uint32_t state = 7;
        EXPECT_EQ(RZCGIConfigGetLEDState(handle, &state), c.rc);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(device.Last().body, XmlRequest("get.indicatorled.switch", kEmpty));
    }
}

// The state is compared with 1 and not tested for nonzero: 2 and 0xffffffff both send "led_off".
TEST_F(SystemControl, LedStateWriteSendsOnOnlyForOne) {
    for (uint32_t state : {1u, 0u, 2u, 0xffffffffu}) {
        device.Queue("set.indicatorled.switch", XmlReplyNoContent(0));
        EXPECT_EQ(RZCGIConfigSetLEDState(handle, &state), 0);
        EXPECT_EQ(device.Last().body,
                  XmlRequest("set.indicatorled.switch", std::string("<content><ledstatus><value>") +
                                                            (state == 1 ? "led_on" : "led_off") +
                                                            "</value></ledstatus></content>"));
    }
    uint32_t on = 1;
    // The device's error reaches the caller unchanged, also for a state that was sent correctly.
    device.Queue("set.indicatorled.switch", XmlReplyNoContent(12));
    EXPECT_EQ(RZCGIConfigSetLEDState(handle, &on), 12);
}

TEST_F(SystemControl, ChannelNumScansADecimalNumber) {
    // The text is scanned from its start: leading space is skipped and digits count up to the
    // first other character, so "16abc" gives 16. With no leading number, as in "abc16", or no
    // element, the call returns 0 and leaves the output alone. The eighth row puts an extra "<" in
    // front to break the XML; the ninth has a number but no error element, and both give -1.
    struct Case {
        std::string reply;
        int rc;
        uint32_t count;
    } cases[] = {
        {XmlReply(0, "<system><channelnum>16</channelnum></system>"), 0, 16},
        {XmlReply(0, "<channelnum>16abc</channelnum>"), 0, 16},
        {XmlReply(0, "<channelnum> 8</channelnum>"), 0, 8},
        {XmlReply(0, "<channelnum>abc16</channelnum>"), 0, 99},
        {XmlReply(0, "<channelnum></channelnum>"), 0, 99},
        {XmlReply(0, ""), 0, 99},
        {XmlReply(6, "<channelnum>16</channelnum>"), 6, 99},
        {XmlReply(0, "<channelnum>16</channelnum>").replace(0, 0, "<"), -1, 99},
        {"<envelope><channelnum>16</channelnum></envelope>", -1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("get.system.info", c.reply);
        // Returning 0 does not promise a count, so a caller must preset the variable, as done here
        // with 99, to notice that none was found.
        uint32_t count = 99;
        EXPECT_EQ(RZCGIConfigGetChannelNum(handle, &count), c.rc);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(device.Last().body, XmlRequest("get.system.info", kEmpty));
    }
}

TEST_F(SystemControl, SystemGeneralCopiesTextsThatFit) {
    const std::string tz15(15, 'z'), tz16(16, 'z'), dt31(31, 'd'), dt32(32, 'd');
    // The limits are 15 characters for the zone and 31 for the date; one more and the field is
    // left empty while the call still returns 0. An empty element is fine but a missing one gives
    // -1. The zone is read first: with the date missing, "UTC" is already stored, while with the
    // zone missing the date is not stored either.
    struct Case {
        std::string content;
        int rc;
        std::string timezone, datetime;
    } cases[] = {
        {"<general><timezone>UTC+8</timezone><datetime>2026-01-02 03:04:05</datetime></general>", 0, "UTC+8",
         "2026-01-02 03:04:05"},
        {"<timezone>" + tz15 + "</timezone><datetime>" + dt31 + "</datetime>", 0, tz15, dt31},
        {"<timezone>" + tz16 + "</timezone><datetime>" + dt32 + "</datetime>", 0, "", ""},
        {"<timezone>UTC</timezone>", -1, "UTC", ""},
        {"<datetime>now</datetime>", -1, "", ""},
        {"<timezone></timezone><datetime/>", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.Queue("get.system.general", XmlReply(0, c.content));
        // Starting dirty shows that the reader clears the record itself; otherwise the fields
        // expected to be empty would hold filler.
        TimeConfig time = Dirty<TimeConfig>();
        EXPECT_EQ(RZCGIGetSystemGeneral(handle, &time), c.rc);
        EXPECT_EQ(device.Last().body, XmlRequest("get.system.general", kEmpty));
        ExpectField(time.timezone, c.timezone);
        ExpectField(time.datetime, c.datetime);
    }
    // On a device or HTTP error the record must come back zeroed, even though the first reply
    // carries both texts.
    for (Reply reply : {Reply{200, {}, XmlReply(8, "<timezone>UTC</timezone><datetime>x</datetime>")},
                        Reply{404, {}, ""}}) {
        device.Queue("get.system.general", reply);
        TimeConfig time = Dirty<TimeConfig>();
        // The status tells the two replies apart: the one with 200 fails through its device error
        // 8, the other through HTTP 404.
        EXPECT_EQ(RZCGIGetSystemGeneral(handle, &time), reply.status == 200 ? 8 : 404);
        EXPECT_TRUE(AllZero(time));
    }
}

TEST_F(SystemControl, NetInfoReadsTheMediaPortOfBase) {
    // The port is looked for at any depth below base, so 9001 is found inside another element, but
    // a mediaport beside base doesn't count. Without base the result is -1; with base but no port
    // in it the call returns 0 and the output stays as it was.
    struct Case {
        std::string reply;
        int rc;
        int32_t port;
    } cases[] = {
        {XmlReply(0, "<base><httpport>80</httpport><mediaport>9000</mediaport></base>"), 0, 9000},
        {XmlReply(0, "<base><x><mediaport>9001</mediaport></x></base>"), 0, 9001},
        {XmlReply(0, "<mediaport>1</mediaport><base><httpport>80</httpport></base>"), 0, -7},
        {XmlReply(0, "<mediaport>1</mediaport>"), -1, -7},
        {XmlReply(2, "<base><mediaport>9000</mediaport></base>"), 2, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("get.network.base", c.reply);
        // A negative preset can't be mistaken for a port, so a caller can use one to detect a
        // missing value.
        int32_t port = -7;
        EXPECT_EQ(RZCGIGetNetInfo(handle, &port), c.rc);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(device.Last().body, XmlRequest("get.network.base", kEmpty));
    }
}

TEST_F(SystemControl, SystemInfoFillsEveryField) {
    // The version is longer than its field on purpose; the other values fit.
    const std::string mac = "00:11:22:33:44:55", version(60, 'v');
    // The serial sits one level deeper than its siblings, so fields are searched for below info
    // and not just among its direct children. The entity in cloudid must arrive decoded.
    device.Queue("get.system.info",
                 XmlReply(0, "<system><info><mac>" + mac + "</mac><channelnum>32</channelnum><version>" + version +
                                 "</version><releasedate>2025-12-01</releasedate><model>NVR-32</model>"
                                 "<cloudid>CID&amp;1</cloudid><x><serial>SN123</serial></x></info></system>"));
    SystemInfo info = Dirty<SystemInfo>();
    ASSERT_EQ(RZCGIGetSystemInfo(handle, &info), 0);
    EXPECT_EQ(device.Last().body, XmlRequest("get.system.info", kEmpty));
    ExpectField(info.mac, mac);
    EXPECT_EQ(info.channelnum, 32);
    // Here an overlong text is cut to the 47 characters that fit before the terminator, unlike the
    // time fields, which are left empty in that case.
    ExpectField(info.version, version.substr(0, 47));
    ExpectField(info.releasedate, "2025-12-01");
    ExpectField(info.model, "NVR-32");
    ExpectField(info.cloudid, "CID&1");
    ExpectField(info.serial, "SN123");
}

TEST_F(SystemControl, SystemInfoKeepsFieldsWhoseElementIsMissing) {
    // The model outside system must not be picked up. The one inside info is empty, and an empty
    // element clears its field, while a missing element leaves the field as the caller had it.
    device.Queue("get.system.info",
                 XmlReply(0, "<model>outside</model><system><info><model></model><serial>S</serial></info></system>"));
    SystemInfo info = Dirty<SystemInfo>();
    ASSERT_EQ(RZCGIGetSystemInfo(handle, &info), 0);
    ExpectField(info.model, "");
    ExpectField(info.serial, "S");
    // A second record with the same filler serves as the reference for "untouched", here and in
    // the failure cases below.
    SystemInfo dirty = Dirty<SystemInfo>();
    EXPECT_EQ(std::memcmp(info.mac, dirty.mac, sizeof info.mac), 0);
    EXPECT_EQ(info.channelnum, dirty.channelnum);
    EXPECT_EQ(std::memcmp(info.version, dirty.version, sizeof info.version), 0);

    // The path is strict at the top: info must be a direct child of system, or the result is -1.
    // This differs from the fields below info, which may be nested.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<info><mac>m</mac></info>")}, -1},        // not below "system"
        {{200, {}, XmlReply(0, "<system><x><info/></x></system>")}, -1},  // "info" not a child of "system"
        {{200, {}, XmlReply(5, "<system><info><mac>m</mac></info></system>")}, 5},
        {{200, {}, "garbage"}, -1},
        {{401, {}, ""}, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.system.info", c.reply);
        SystemInfo record = Dirty<SystemInfo>();
        EXPECT_EQ(RZCGIGetSystemInfo(handle, &record), c.rc);
        // The comparison covers the whole record, so a failed read may not clear it or fill part
        // of it. Callers should zero the record themselves if they read it without checking the
        // result.
        EXPECT_EQ(std::memcmp(&record, &dirty, sizeof record), 0);
    }
}

// The output pointer may be null, and the port in the reply is not handed out; what counts is
// whether the request succeeded.
TEST_F(SystemControl, MultiplexPortReportsOnlyTheResult) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<port>1</port>")}, 0},
        {{200, {}, XmlReply(5, "")}, 5},
        {{200, {}, "<envelope/>"}, -1},
        {{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        device.Queue("get.multiplex.port", c.reply);
        EXPECT_EQ(RZCGIGetMultiplexPort(handle, nullptr), c.rc);
        EXPECT_EQ(device.Last().body, XmlRequest("get.multiplex.port", kEmpty));
    }
    // A valid buffer is passed with a known pattern, to show that a successful call writes nothing
    // into it.
    unsigned char untouched[8];
    std::memset(untouched, 0x33, sizeof untouched);
    device.Queue("get.multiplex.port", XmlReply(0, "<port>1</port>"));
    EXPECT_EQ(RZCGIGetMultiplexPort(handle, untouched), 0);
    for (unsigned char b : untouched) EXPECT_EQ(b, 0x33);
}

// Without a support element the reader expects the four receive, send and total values; with one
// it expects bandwidthin and bandwidthout. The fields of the form not in use must be empty, so
// support tells a caller which set to read.
TEST_F(SystemControl, BandwidthReadsEitherForm) {
    device.Queue("get.channelmanagement.config",
                 XmlReply(0, "<bandwidth><receive>10M</receive><send>20M</send><totalin>30M</totalin>"
                             "<totalout>40M</totalout></bandwidth>"));
    BandwidthInfo info = Dirty<BandwidthInfo>();
    ASSERT_EQ(RZCGIConfigGetBandwidth(handle, &info), 0);
    EXPECT_EQ(device.Last().body, XmlRequest("get.channelmanagement.config", kEmpty));
    ExpectField(info.receive, "10M");
    ExpectField(info.send, "20M");
    ExpectField(info.totalin, "30M");
    ExpectField(info.totalout, "40M");
    ExpectField(info.bandwidthin, "");
    ExpectField(info.bandwidthout, "");
    EXPECT_EQ(info.support, 0);

    device.Queue("get.channelmanagement.config",
                 XmlReply(0, "<support>1</support><bandwidth><bandwidthin>100</bandwidthin>"
                             "<bandwidthout>200</bandwidthout></bandwidth>"));
    // Filled again so that the four values of the first reply can't pass for output of the second
    // call.
    info = Dirty<BandwidthInfo>();
    ASSERT_EQ(RZCGIConfigGetBandwidth(handle, &info), 0);
    ExpectField(info.bandwidthin, "100");
    ExpectField(info.bandwidthout, "200");
    // Taking pointers keeps the array type, so the field size is still deduced; it also requires
    // the four fields to have the same size.
    for (const auto* field : {&info.receive, &info.send, &info.totalin, &info.totalout}) ExpectField(*field, "");
    EXPECT_EQ(info.support, 1);
}

TEST_F(SystemControl, BandwidthChildrenMustComeInOrder) {
    const std::string longText(40, '9');
    // Children are taken in a fixed order, and the first one out of place ends the read with -1,
    // keeping what was stored so far. In the first row receive and send are kept, then totalout
    // stands where totalin is due. In the third row send comes first, so nothing is stored. An
    // empty support element is enough to set the flag, even if bandwidth is missing. The
    // 40-character text is cut to 15.
    struct Case {
        std::string content;
        int rc;
        std::string receive, send, bandwidthin;
        uint8_t support;
    } cases[] = {
        {"<bandwidth><receive>1</receive><send>2</send><totalout>4</totalout></bandwidth>", -1, "1", "2", "", 0},
        {"<bandwidth><receive>1</receive></bandwidth>", -1, "1", "", "", 0},
        {"<bandwidth><send>2</send><receive>1</receive></bandwidth>", -1, "", "", "", 0},
        {"<support/><bandwidth><bandwidthout>2</bandwidthout></bandwidth>", -1, "", "", "", 1},
        {"<support/><bandwidth><bandwidthin>1</bandwidthin></bandwidth>", -1, "", "", "1", 1},
        {"<support/>", -1, "", "", "", 1},
        {"<bandwidth><receive>" + longText + "</receive><send/><totalin/><totalout/></bandwidth>", 0,
         longText.substr(0, 15), "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.Queue("get.channelmanagement.config", XmlReply(0, c.content));
        BandwidthInfo info = Dirty<BandwidthInfo>();
        EXPECT_EQ(RZCGIConfigGetBandwidth(handle, &info), c.rc);
        ExpectField(info.receive, c.receive);
        ExpectField(info.send, c.send);
        ExpectField(info.bandwidthin, c.bandwidthin);
        // Empty in each row, either because the read stopped before totalin or because the element
        // holds no text.
        ExpectField(info.totalin, "");
        EXPECT_EQ(info.support, c.support);
    }
    // A device or HTTP error leaves nothing behind, not even the receive value in the first reply;
    // partial values are kept just for replies that report success but are incomplete.
    for (Reply reply : {Reply{200, {}, XmlReply(3, "<bandwidth><receive>1</receive></bandwidth>")},
                        Reply{500, {}, ""}}) {
        device.Queue("get.channelmanagement.config", reply);
        BandwidthInfo info = Dirty<BandwidthInfo>();
        EXPECT_EQ(RZCGIConfigGetBandwidth(handle, &info), reply.status == 200 ? 3 : 500);
        EXPECT_TRUE(AllZero(info));
    }
}

// Covers bad arguments first and null handles second. The multiplex call is absent from the first
// group because it accepts a null output.
TEST_F(SystemControl, NullArgumentsSendNothing) {
    EXPECT_EQ(RZCGIConfigGetLEDState(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIConfigSetLEDState(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIConfigGetChannelNum(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetSystemGeneral(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetNetInfo(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetSystemInfo(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIConfigGetBandwidth(handle, nullptr), RZCGI_ERR_ARGUMENT);
    // Checked here as well as at the end, so a request sent by mistake can be traced to one of the
    // two groups.
    EXPECT_NO_REQUEST(device);
    uint32_t value = 0;
    int32_t port = 0;
    TimeConfig time{};
    SystemInfo info{};
    BandwidthInfo bandwidth{};
    // The outputs are valid from here on, leaving the handle as the reason for the result; the
    // multiplex call gets two nulls and must still report the handle.
    EXPECT_EQ(RZCGIConfigGetLEDState(nullptr, &value), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIConfigSetLEDState(nullptr, &value), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIConfigGetChannelNum(nullptr, &value), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetSystemGeneral(nullptr, &time), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetNetInfo(nullptr, &port), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetSystemInfo(nullptr, &info), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetMultiplexPort(nullptr, nullptr), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIConfigGetBandwidth(nullptr, &bandwidth), RZCGI_ERR_HANDLE);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
