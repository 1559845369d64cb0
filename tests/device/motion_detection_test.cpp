// Motion detection through the device-kind object, end to end against the
// fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device_support.h"
#include "fake/fake_device.h"
#include "session/session_support.h"
#include "rzcgi/device/motion_detection.h"

using fake::XmlReply;

namespace {

// Drives the motion detection read and write calls over a real request path and checks three
// things: the return code, the XML body the fake device received, and the caller's record. A test
// queues a canned reply under a command name, calls through the fixture's handle, then looks at
// the device's request log. Queueing has to come before the call that consumes the reply, and
// tests that count requests in a loop clear the log each round. Reads start from a record filled
// with junk, so a field that was never written cannot pass for a zero.
class MotionDetection : public DeviceKindTest {};

// A record whose every byte is set, so that clearing shows.
MotionDetectionConfig Dirty() {
    MotionDetectionConfig config;
    std::memset(&config, 0xAB, sizeof config);
    return config;
}

// Expects config to hold the three values read and zero everywhere else.
void ExpectRead(const MotionDetectionConfig& config, uint32_t enabled, int32_t sensitivity, int32_t min, int32_t max) {
    EXPECT_EQ(config.enabled, enabled);
    EXPECT_EQ(config.sensitivity, sensitivity);
    EXPECT_EQ(config.sensitivityMin, min);
    EXPECT_EQ(config.sensitivityMax, max);
    // Blanking the four known fields in a copy leaves only bytes that must be zero, so one memcmp
    // covers every other field, including ones added to the struct later.
    MotionDetectionConfig rest = config;
    rest.enabled = 0;
    rest.sensitivity = rest.sensitivityMin = rest.sensitivityMax = 0;
    MotionDetectionConfig zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&rest, &zero, sizeof zero), 0) << "fields this device kind does not exchange";
}

TEST_F(MotionDetection, ReadSendsTheChannelAndFillsTheRecord) {
    // Channels are 0-based in the call and 1-based on the wire, so 0 goes out as "1". Only the
    // exact text "true" switches the flag on: "True" and "1" both read as 0. An absent element
    // reads as 0, and 99999999999 is clamped to INT32_MAX. In the range, "7" gives min 7 and max
    // 0, the spaces in " 2, 9" are skipped, and "x,5" gives 0 and 0 because the 5 is not picked up
    // after a minimum that fails to parse.
    struct Case {
        // Unsigned because the largest accepted channel, INT32_MAX, is sent as 2147483648, which
        // no longer fits a signed 32-bit number.
        uint32_t channel;
        std::string sent;  // channel number sent
        std::string reply;
        uint32_t enabled;
        int32_t sensitivity, min, max;
    } cases[] = {
        {0, "1", "<enabled>true</enabled><sensitivity>55</sensitivity><range>1,100</range>", 1, 55, 1, 100},
        {4, "5", "<enabled>false</enabled><sensitivity>-3</sensitivity>", 0, -3, 0, 0},
        {1, "2", "<enabled>True</enabled><range>7</range>", 0, 0, 7, 0},
        {2, "3", "<enabled>1</enabled><range> 2, 9</range><sensitivity>99999999999</sensitivity>", 0, INT32_MAX, 2, 9},
        {INT32_MAX, "2147483648", "<range>x,5</range>", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.ClearLog();
        device.Queue("get.motiondetection.info", XmlReply(0, c.reply));
        MotionDetectionConfig config = Dirty();
        ASSERT_EQ(RZCGIConfigGetMotionDetection(handle, c.channel, &config), 0);
        // Stops the test here if nothing was sent, since the next check reads the last logged
        // request.
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(device.Last().body,
                  fake::XmlRequest("get.motiondetection.info", "<content><channel>" + c.sent + "</channel></content>"));
        ExpectRead(config, c.enabled, c.sensitivity, c.min, c.max);
    }
}

TEST_F(MotionDetection, ReadFailures) {
    // The device's own error code is returned as it is (7). A reply without a code, or one that
    // does not parse, gives -1. An HTTP status of 500 is returned even though the body reports
    // success.
    struct Case {
        fake::Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(7, "<enabled>true</enabled>")}, 7},
        {{200, {}, "<envelope><body><content><enabled>true</enabled></content></body></envelope>"}, -1},
        {{200, {}, "<envelope>"}, -1},
        {{500, {}, XmlReply(0, "<enabled>true</enabled>")}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.motiondetection.info", c.reply);
        MotionDetectionConfig config = Dirty();
        EXPECT_EQ(RZCGIConfigGetMotionDetection(handle, 0, &config), c.rc);
        // A failed read still clears the whole record, and the "true" carried by the failing
        // replies must not leak into it.
        ExpectRead(config, 0, 0, 0, 0);
    }
}

TEST_F(MotionDetection, WriteSendsEnabledAndSensitivity) {
    // Any nonzero flag is sent as "true", so 5 works like 1. Sensitivity goes out unchecked: -3 is
    // sent although the record's range is 1 to 100. The channel number sits in an id element here,
    // while the read request puts it directly in the channel element.
    struct Case {
        uint32_t channel, enabled;
        int32_t sensitivity;
        std::string content;
    } cases[] = {
        {0, 1, 50, "<content><channel><id>1</id><enabled>true</enabled><sensitivity>50</sensitivity></channel></content>"},
        {4, 5, 0, "<content><channel><id>5</id><enabled>true</enabled><sensitivity>0</sensitivity></channel></content>"},
        {2, 0, -3, "<content><channel><id>3</id><enabled>false</enabled><sensitivity>-3</sensitivity></channel></content>"},
        // A flag of 2^31 or more is on too: never read as a negative number.
        {INT32_MAX, static_cast<uint32_t>(-2), 7,
         "<content><channel><id>2147483648</id><enabled>true</enabled><sensitivity>7</sensitivity></channel>"
         "</content>"},
        {1, 0x80000000u, 1,
         "<content><channel><id>2</id><enabled>true</enabled><sensitivity>1</sensitivity></channel></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("set.motiondetection.info", fake::XmlReplyNoContent(0));
        MotionDetectionConfig config{};
        config.enabled = c.enabled;
        config.sensitivity = c.sensitivity;
        // Set to nonzero values to show that the range is not part of a write: the exact body
        // comparison below would catch it.
        config.sensitivityMin = 1;
        config.sensitivityMax = 100;
        EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, c.channel, &config), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(device.Last().body, fake::XmlRequest("set.motiondetection.info", c.content));
    }
}

TEST_F(MotionDetection, ReadAndWriteWaitAtMost5000Ms) {
    // Has to exist before the calls whose timeouts it collects.
    TimeoutLog log;
    device.Queue("get.motiondetection.info", XmlReply(0, "<enabled>true</enabled>"));
    device.Queue("set.motiondetection.info", fake::XmlReplyNoContent(0));
    MotionDetectionConfig config{};
    ASSERT_EQ(RZCGIConfigGetMotionDetection(handle, 0, &config), 0);
    ASSERT_EQ(RZCGIConfigSetMotionDetection(handle, 0, &config), 0);
    // Comparing the whole list also pins the number of entries: one for the read, then one for the
    // write.
    EXPECT_EQ(log.Values(), (std::vector<unsigned>{5000, 5000}));
}

TEST_F(MotionDetection, WriteFailures) {
    MotionDetectionConfig config{};
    // Writes report failures the way reads do: device code first (12), then -1 for a reply without
    // a code, then the HTTP status (404).
    device.Queue("set.motiondetection.info", fake::XmlReplyNoContent(12));
    EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, 0, &config), 12);
    device.Queue("set.motiondetection.info", "<envelope><body></body></envelope>");
    EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, 0, &config), -1);
    device.Queue("set.motiondetection.info", fake::Reply{404, {}, ""});
    EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, 0, &config), 404);
}

TEST_F(MotionDetection, ArgumentsAndMissingDeviceKindObject) {
    MotionDetectionConfig config = Dirty();
    const MotionDetectionConfig before = config;
    // 0x80000000 is one above INT32_MAX, the highest channel the other tests accept, and
    // 0xFFFFFFFF would wrap to 0 when 1 is added.
    for (uint32_t channel : {0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(RZCGIConfigGetMotionDetection(handle, channel, &config), -4);
        EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, channel, &config), -4);
    }
    EXPECT_EQ(RZCGIConfigGetMotionDetection(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetMotionDetection(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetMotionDetection(nullptr, 0, &config), -5);
    EXPECT_EQ(RZCGIConfigSetMotionDetection(nullptr, 0, &config), -5);
    // Rejected arguments leave the record alone, unlike a failed read, which zeroes it.
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
    EXPECT_NO_REQUEST(device);

    // A handle that was only created has no device-kind object, so both calls give -1 without
    // clearing the record.
    RZCGIHandle plain = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&plain, device.Url().c_str()), 0);
    // Drops whatever was logged before this point, so the check below concerns only the two calls
    // on this handle.
    device.ClearLog();
    EXPECT_EQ(RZCGIConfigGetMotionDetection(plain, 0, &config), -1);
    EXPECT_EQ(RZCGIConfigSetMotionDetection(plain, 0, &config), -1);
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
    EXPECT_NO_REQUEST(device);
    // The checks above are EXPECTs, so a failing one still reaches this release.
    RZCGIConfigDelete(plain);
}

TEST_F(MotionDetection, RequestsCarryTheSessionsCredentialMode) {
    Open("/passwordencryption/pwdencryp");
    device.Queue("get.motiondetection.info", XmlReply(0, "<enabled>true</enabled>"));
    device.Queue("set.motiondetection.info", fake::XmlReplyNoContent(0));
    MotionDetectionConfig config{};
    ASSERT_EQ(RZCGIConfigGetMotionDetection(handle, 0, &config), 0);
    EXPECT_EQ(config.enabled, 1u);
    ASSERT_EQ(RZCGIConfigSetMotionDetection(handle, 0, &config), 0);
    auto requests = device.Requests();
    // Exactly the read and the write are in the log, so the loop checks the token header on both.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) ExpectTokenHeader(request);
}

}  // namespace
