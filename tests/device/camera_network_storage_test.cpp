// Consumer-camera network settings and memory-card format, end to end
// against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_network_storage.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using CameraNetwork = fake::DeviceSession;

// Runs the network setter, the network getter and the memory-card format call against a fake
// device and compares the result code, the request body and the caller's record. The fixture
// supplies the handle and the device; a test queues a reply under its command name first, because
// the call made next takes it as its answer. Filled gives the tests one known record, so a changed
// field differs from a known start and an untouched one can be recognised. Result codes come from
// the device's error element, the HTTP status, or the negative codes for unreadable replies and
// null arguments.
NetworkConfig Filled() {
    NetworkConfig config;
    std::memset(&config, 0, sizeof config);
    config.idhcp = 1;
    std::strcpy(config.address, "10.0.0.2");
    std::strcpy(config.submask, "255.0.0.0");
    std::strcpy(config.gateway, "10.0.0.1");
    std::strcpy(config.dns, "10.0.0.53");
    std::strcpy(config.secondarydns, "10.0.0.54");
    return config;
}

TEST_F(CameraNetwork, SetSendsTheFourSettings) {
    // Every nonzero byte goes out as "true", not just 1: the values 2 and 255 would fail if the
    // setter compared with 1 or sent the number itself.
    struct Case {
        uint8_t idhcp;
        const char* text;
    } cases[] = {{0, "false"}, {1, "true"}, {2, "true"}, {255, "true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NetworkConfig config = Filled();
        config.idhcp = c.idhcp;
        device.Queue("set.network.config", XmlReply(0, ""));
        ASSERT_EQ(RZCGIIOTConfigSetDeviceNetwork(handle, &config), 0);
        // The DNS servers are never sent.
        EXPECT_EQ(device.Last().body,
                  XmlRequest("set.network.config", std::string("<content><network><idhcp>") + c.text +
                                                       "</idhcp><address>10.0.0.2</address><submask>255.0.0.0"
                                                       "</submask><gateway>10.0.0.1</gateway></network></content>"));
    }
}

TEST_F(CameraNetwork, SetEscapesTextsAndReadsFieldsToTheirWidth) {
    NetworkConfig config = Filled();
    std::strcpy(config.address, "<a>&</a>");
    // All 16 bytes are nines with no zero byte after them. The setter has to stop at the field's
    // width; reading to a terminator would run on into the memory behind the field.
    std::memset(config.submask, '9', sizeof config.submask);  // unterminated
    // An empty text is sent as an empty gateway element, so the element is present even when there
    // is nothing to put in it.
    std::memset(config.gateway, 0, sizeof config.gateway);
    device.Queue("set.network.config", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceNetwork(handle, &config), 0);
    EXPECT_EQ(device.Last().body,
              XmlRequest("set.network.config", "<content><network><idhcp>true</idhcp><address>&lt;a&gt;&amp;&lt;/a&gt;"
                                               "</address><submask>" + std::string(16, '9') +
                                                   "</submask><gateway></gateway></network></content>"));
}

TEST_F(CameraNetwork, SettersReportTheReply) {
    // A nonzero error from the device is returned unchanged, and a reply without an error element
    // or one that is not XML gives -1. In the last row the HTTP status 403 wins although the body
    // reports error 0.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "")}, 0},
        {{200, {}, XmlReply(31, "")}, 31},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{200, {}, "garbage"}, -1},
        {{403, {}, XmlReply(0, "")}, 403},
    };
    NetworkConfig config = Filled();
    TfCardInfo card;
    std::memset(&card, 0, sizeof card);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // The same reply is queued once per command, since the two setters send different commands
        // and must both map it to the same result.
        device.Queue("set.network.config", c.reply);
        EXPECT_EQ(RZCGIIOTConfigSetDeviceNetwork(handle, &config), c.rc);
        device.Queue("set.tfcard.format", c.reply);
        EXPECT_EQ(RZCGIIOTConfigDeviceTFCardFormat(handle, &card), c.rc);
    }
}

TEST_F(CameraNetwork, FormatSendsTheDiskIdAsStored) {
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
    // so negating that literal would give the list a second element type and stop it from
    // compiling.
    for (int32_t id : {0, 3, -1, 2147483647, -2147483647 - 1}) {
        SCOPED_TRACE(id);
        TfCardInfo card;
        std::memset(&card, 0x5a, sizeof card);  // only diskid counts
        card.diskid = id;
        device.Queue("set.tfcard.format", XmlReply(0, ""));
        ASSERT_EQ(RZCGIIOTConfigDeviceTFCardFormat(handle, &card), 0);
        EXPECT_EQ(device.Last().body,
                  XmlRequest("set.tfcard.format", "<content><diskid>" + std::to_string(id) + "</diskid></content>"));
    }
}

TEST_F(CameraNetwork, GetReadsEveryValue) {
    NetworkConfig config = Filled();
    // The elements come in another order than the setter writes them, and every value differs from
    // Filled, so a value read by position or not read at all would show.
    device.Queue("get.network.config",
                 XmlReply(0, "<network><dns>8.8.8.8</dns><secondarydns>8.8.4.4</secondarydns><idhcp>false</idhcp>"
                             "<address>192.168.0.9</address><submask>255.255.0.0</submask>"
                             "<gateway>192.168.0.1</gateway></network>"));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The request holds its command and no content.
    EXPECT_EQ(Body(0), XmlRequest("get.network.config", ""));
    EXPECT_EQ(config.idhcp, 0);
    EXPECT_STREQ(config.dns, "8.8.8.8");
    EXPECT_STREQ(config.secondarydns, "8.8.4.4");
    EXPECT_STREQ(config.address, "192.168.0.9");
    EXPECT_STREQ(config.submask, "255.255.0.0");
    EXPECT_STREQ(config.gateway, "192.168.0.1");

    // The first reply left idhcp at 0, so the 1 expected here can only come from this reply.
    device.Queue("get.network.config", XmlReply(0, "<network><idhcp>true</idhcp></network>"));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, &config), 0);
    EXPECT_EQ(config.idhcp, 1);
}

// The record is not cleared: missing elements and texts that do not fit
// keep the caller's values; an empty element empties its field.
TEST_F(CameraNetwork, GetKeepsWhatTheReplyDoesNotGive) {
    NetworkConfig config = Filled();
    // Sixteen characters plus the terminator need 17 bytes, one more than the field holds, so the
    // old secondary DNS stays. The 15 characters of the address just fit.
    device.Queue("get.network.config",
                 XmlReply(0, "<network><secondarydns>" + std::string(16, '1') + "</secondarydns><address>" +
                                 std::string(15, '2') + "</address><submask></submask></network>"));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, &config), 0);
    EXPECT_EQ(config.idhcp, 1);
    EXPECT_STREQ(config.dns, "10.0.0.53");
    EXPECT_STREQ(config.secondarydns, "10.0.0.54");
    EXPECT_EQ(std::string(config.address), std::string(15, '2'));
    EXPECT_STREQ(config.submask, "");
    EXPECT_STREQ(config.gateway, "10.0.0.1");

    // The same element is accepted with 15 characters, which shows that its length caused the
    // earlier text to be passed over.
    device.Queue("get.network.config", XmlReply(0, "<network><secondarydns>" + std::string(15, '3') +
                                                       "</secondarydns></network>"));
    ASSERT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, &config), 0);
    EXPECT_EQ(std::string(config.secondarydns), std::string(15, '3'));
}

// A failure is the result, with whatever values the reply carried copied.
TEST_F(CameraNetwork, GetCopiesValuesAlsoOnFailure) {
    const std::string network = "<network><address>1.2.3.4</address></network>";
    // While the network element can be found, the result is the device error, the HTTP status, or
    // -1 for a missing error element. Without it the result is -1, even where the device reported
    // 5 or the status was 500. The last document never closes its envelope, so its address is not
    // copied.
    struct Case {
        Reply reply;
        int rc;
        const char* address;
    } cases[] = {
        {{200, {}, XmlReply(5, network)}, 5, "1.2.3.4"},
        {{500, {}, XmlReply(0, network)}, 500, "1.2.3.4"},
        {{200, {}, "<envelope><body>" + network + "</body></envelope>"}, -1, "1.2.3.4"},
        {{200, {}, XmlReply(0, "<other/>")}, -1, "10.0.0.2"},
        {{200, {}, XmlReply(5, "")}, -1, "10.0.0.2"},
        {{500, {}, ""}, -1, "10.0.0.2"},
        {{200, {}, "<envelope><network><address>1.2.3.4</address></network>"}, -1, "10.0.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        // A fresh record for each case keeps an address copied by an earlier reply from passing as
        // the value left alone by a later one.
        NetworkConfig config = Filled();
        device.Queue("get.network.config", c.reply);
        EXPECT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, &config), c.rc);
        EXPECT_STREQ(config.address, c.address);
        EXPECT_STREQ(config.gateway, "10.0.0.1");
    }
}

TEST_F(CameraNetwork, NullArgumentsSendNothing) {
    NetworkConfig config = Filled();
    TfCardInfo card{};
    // A null record gives -4 and a null handle -5, the same for all three calls.
    EXPECT_EQ(RZCGIIOTConfigSetDeviceNetwork(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceNetwork(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigDeviceTFCardFormat(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceNetwork(nullptr, &config), -5);
    EXPECT_EQ(RZCGIIOTConfigGetDeviceNetwork(nullptr, &config), -5);
    EXPECT_EQ(RZCGIIOTConfigDeviceTFCardFormat(nullptr, &card), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
