// Consumer-camera status, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_status.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::AllZero;

using CameraStatus = fake::DeviceSession;

// The model holds an escaped ampersand, so the read has to decode entities: "C6 &amp; Co" must
// come back as "C6 & Co".
const char kInfo[] = "<info><mac>00:11:22:33:44:55</mac><model>C6 &amp; Co</model><version>V5.2.1</version></info>";
// The totals sit directly under tfcard, while diskid, exist and status sit one level deeper under
// data. The read handles the two levels as separate steps, which the missing-block test below
// relies on. The negative freesum checks that the sign survives.
const char kTfcard[] =
    "<tfcard><totalsum>30528</totalsum><freesum>-12</freesum>"
    "<data><diskid>7</diskid><exist>true</exist><status>normal</status></data></tfcard>";
// Both DNS servers carry real addresses here, so the empty fields expected later show that the
// read ignores them, not that the device left them out.
const char kNetwork[] =
    "<network><idhcp>true</idhcp><address>192.168.1.20</address><submask>255.255.255.0</submask>"
    "<gateway>192.168.1.1</gateway><dns>8.8.8.8</dns><secondarydns>1.1.1.1</secondarydns></network>";
// Both spellings are present with different values. A reader that took "datetime" would return
// "wrong" and fail the comparison.
const char kTime[] =
    "<time><timezone>GMT+08:00</timezone><datetime>wrong</datetime><datatime>2026-12-26 08:00:00</datatime></time>";
// The switches are four sibling blocks without a common parent, so they can be appended to the
// other blocks or dropped as a unit.
const char kSwitches[] =
    "<IRMode><mode>auto</mode></IRMode><ledstatus><value>led_on</value></ledstatus>"
    "<mirror><value>flip</value></mirror><vionoff><value>on</value></vionoff>";

// Fills every byte with 0x5a, which also leaves the text fields without a terminator. A test that
// then finds "" or 0 proves that the call cleared the record itself and did not depend on the
// caller's zeroes.
DeviceStatus Dirty() {
    DeviceStatus status;
    std::memset(&status, 0x5a, sizeof status);
    return status;
}

TEST_F(CameraStatus, ReadsEveryBlock) {
    device.Queue("get.device.status", XmlReply(0, std::string(kInfo) + kTfcard + kNetwork + kTime + kSwitches));
    DeviceStatus status = Dirty();
    ASSERT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), 0);
    ASSERT_EQ(device.Count(), 1u);
    // One request with an empty content element fetches all the blocks; there is no separate
    // request for the card, the network or the clock.
    EXPECT_EQ(Body(0), XmlRequest("get.device.status", "<content></content>"));

    EXPECT_STREQ(status.mac, "00:11:22:33:44:55");
    EXPECT_STREQ(status.model, "C6 & Co");
    EXPECT_STREQ(status.version, "V5.2.1");
    EXPECT_STREQ(status.time.timezone, "GMT+08:00");
    EXPECT_STREQ(status.time.datetime, "2026-12-26 08:00:00");  // from "datatime"
    EXPECT_EQ(status.tfcard.exist, 1);
    EXPECT_EQ(status.tfcard.diskid, 7);
    EXPECT_STREQ(status.tfcard.status, "normal");
    EXPECT_EQ(status.tfcard.totalsum, 30528);
    EXPECT_EQ(status.tfcard.freesum, -12);
    EXPECT_EQ(status.network.idhcp, 1);
    EXPECT_STREQ(status.network.address, "192.168.1.20");
    EXPECT_STREQ(status.network.submask, "255.255.255.0");
    EXPECT_STREQ(status.network.gateway, "192.168.1.1");
    // The status never fills the DNS servers.
    EXPECT_STREQ(status.network.dns, "");
    EXPECT_STREQ(status.network.secondarydns, "");
    EXPECT_STREQ(status.switches.irmode, "auto");
    EXPECT_STREQ(status.switches.ledstatus, "led_on");
    EXPECT_STREQ(status.switches.mirror, "flip");
    EXPECT_STREQ(status.switches.vionoff, "on");
}

// Unlike the info, tfcard, network and time blocks, the switches may be absent: the result is
// still 0, and their part of the dirty record must come back as zero bytes.
TEST_F(CameraStatus, SwitchesAreOptional) {
    device.Queue("get.device.status", XmlReply(0, std::string(kInfo) + kTfcard + kNetwork + kTime));
    DeviceStatus status = Dirty();
    ASSERT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), 0);
    EXPECT_STREQ(status.mac, "00:11:22:33:44:55");
    EXPECT_STREQ(status.time.datetime, "2026-12-26 08:00:00");
    EXPECT_TRUE(AllZero(&status.switches, sizeof status.switches));
}

// Only the exact text "true" sets a flag: "TRUE", "True", "1" and "true " with a trailing space
// all give 0. Numbers take their leading digits, so "12abc" gives 12, an empty text gives 0, and
// 99999999999 is held at 2147483647.
TEST_F(CameraStatus, FlagsAndNumbersFollowTheDeviceTexts) {
    // The texts include their tags, so a row can tell an empty element from one that is absent, as
    // in the last row.
    struct Case {
        std::string exist, idhcp, totalsum;
        uint8_t existFlag, dhcpFlag;
        int32_t total;
    } cases[] = {
        {"<exist>TRUE</exist>", "<idhcp>false</idhcp>", "<totalsum>12abc</totalsum>", 0, 0, 12},
        {"<exist></exist>", "<idhcp>1</idhcp>", "<totalsum></totalsum>", 0, 0, 0},
        {"<exist>true </exist>", "<idhcp>True</idhcp>", "<totalsum>99999999999</totalsum>", 0, 0, 2147483647},
        {"", "", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exist + c.idhcp + c.totalsum);
        // The tfcard, data and network elements stay in every reply, because losing one would turn
        // the result into -1. Freesum, the card status and the address are never sent, which lets
        // the checks below cover absent elements in every row.
        device.Queue("get.device.status",
                     XmlReply(0, std::string(kInfo) + "<tfcard>" + c.totalsum + "<data><diskid>-3</diskid>" + c.exist +
                                     "</data></tfcard><network>" + c.idhcp + "</network>" + kTime));
        DeviceStatus status = Dirty();
        ASSERT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), 0);
        EXPECT_EQ(status.tfcard.exist, c.existFlag);
        EXPECT_EQ(status.network.idhcp, c.dhcpFlag);
        EXPECT_EQ(status.tfcard.totalsum, c.total);
        EXPECT_EQ(status.tfcard.freesum, 0);
        EXPECT_EQ(status.tfcard.diskid, -3);
        EXPECT_STREQ(status.tfcard.status, "");
        EXPECT_STREQ(status.network.address, "");
    }
}

// A text is copied only when it is shorter than its field; a longer one
// leaves the field empty and the read still succeeds.
TEST_F(CameraStatus, TextsThatDoNotFitLeaveTheirFieldEmpty) {
    // Pairs around the limit: 31 characters and a terminator take 32 bytes, 15 take 16. One
    // character more leaves no room for the terminator.
    const std::string fits31(31, 'm'), long32(32, 'm'), fits15(15, 's'), long16(16, 's');
    // All required blocks are present, so the lengths are the only thing that could disturb the
    // result. The 500-character version checks a text far over the limit, not just one past it.
    device.Queue("get.device.status",
                 XmlReply(0, "<info><mac>" + long32 + "</mac><model>" + fits31 + "</model><version>" +
                                 std::string(500, 'v') + "</version></info>"
                                 "<tfcard><data><status>" + long16 + "</status></data></tfcard>"
                                 "<network><address>" + fits15 + "</address><submask>" + long16 +
                                 "</submask></network><time><timezone>" + long16 + "</timezone><datatime>" +
                                 fits31 + "</datatime></time><IRMode><mode>" + fits15 +
                                 "</mode></IRMode><mirror><value>" + long16 + "</value></mirror>"));
    DeviceStatus status = Dirty();
    ASSERT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), 0);
    EXPECT_STREQ(status.mac, "");
    EXPECT_EQ(std::string(status.model), fits31);
    EXPECT_STREQ(status.version, "");
    EXPECT_STREQ(status.tfcard.status, "");
    EXPECT_EQ(std::string(status.network.address), fits15);
    EXPECT_STREQ(status.network.submask, "");
    EXPECT_STREQ(status.time.timezone, "");
    EXPECT_EQ(std::string(status.time.datetime), fits31);
    EXPECT_EQ(std::string(status.switches.irmode), fits15);
    EXPECT_STREQ(status.switches.mirror, "");
}

// A missing required block ends the read with -1; what came before stays.
TEST_F(CameraStatus, MissingRequiredBlockKeepsWhatCameBefore) {
    // Uses 100 and 50 instead of the totals in kTfcard, so a check can tell which of the two card
    // blocks was read.
    const std::string tfcardNoData = "<tfcard><totalsum>100</totalsum><freesum>50</freesum></tfcard>";
    // Each flag says whether that part of the record must be filled when the read stops. The rows
    // drop info, tfcard, data, network and time in turn, so the flags become true from left to
    // right.
    struct Case {
        std::string content;
        bool info, totals, data, network;
    } cases[] = {
        {std::string(kTfcard) + kNetwork + kTime + kSwitches, false, false, false, false},
        {std::string(kInfo) + kNetwork + kTime, true, false, false, false},
        {std::string(kInfo) + tfcardNoData + kNetwork + kTime + kSwitches, true, true, false, false},
        {std::string(kInfo) + kTfcard + kTime + kSwitches, true, true, true, false},
        {std::string(kInfo) + kTfcard + kNetwork + kSwitches, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.Queue("get.device.status", XmlReply(0, c.content));
        DeviceStatus status = Dirty();
        EXPECT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), -1);
        EXPECT_STREQ(status.mac, c.info ? "00:11:22:33:44:55" : "");
        EXPECT_STREQ(status.version, c.info ? "V5.2.1" : "");
        // Three outcomes: 30528 from kTfcard when data is present too, 100 from the card block
        // without data, and 0 when the read stopped before the totals.
        EXPECT_EQ(status.tfcard.totalsum, c.totals ? (c.data ? 30528 : 100) : 0);
        EXPECT_EQ(status.tfcard.diskid, c.data ? 7 : 0);
        EXPECT_EQ(status.tfcard.exist, c.data ? 1 : 0);
        EXPECT_STREQ(status.network.address, c.network ? "192.168.1.20" : "");
        // Time is the last required block, so it is zero in every row. The switches stay zero even
        // where the reply holds them, because they are not taken once a required block is missing.
        EXPECT_TRUE(AllZero(&status.time, sizeof status.time));
        EXPECT_TRUE(AllZero(&status.switches, sizeof status.switches));
    }
}

// Here the reply as a whole is refused, so nothing is kept even when it holds every block. An
// error code in the body is returned as it is, and HTTP 500 wins over a body that reports 0. A
// reply without an error code, without XML or without any text gives -1.
TEST_F(CameraStatus, FailuresLeaveTheRecordZero) {
    const std::string full = std::string(kInfo) + kTfcard + kNetwork + kTime + kSwitches;
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(12, full)}, 12},
        {{500, {}, XmlReply(0, full)}, 500},
        {{200, {}, "<envelope><body><content>" + full + "</content></body></envelope>"}, -1},
        {{200, {}, "<envelope><body><error>ok</error></body></envelope>"}, -1},
        {{200, {}, "not xml " + full}, -1},
        {{200, {}, ""}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.device.status", c.reply);
        DeviceStatus status = Dirty();
        EXPECT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, &status), c.rc);
        // The comparison runs over the full size of the record, so a single leftover 0x5a byte
        // fails it.
        EXPECT_TRUE(AllZero(&status, sizeof status));
    }
}

// The two codes tell the arguments apart: -4 for the missing record, -5 for the missing handle.
// Both are decided before anything reaches the device.
TEST_F(CameraStatus, NullArgumentsSendNothing) {
    EXPECT_EQ(RZCGIIOTConfigGetDeviceStatus(handle, nullptr), -4);
    DeviceStatus status;
    EXPECT_EQ(RZCGIIOTConfigGetDeviceStatus(nullptr, &status), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
