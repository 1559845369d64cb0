// Display settings and the stitching distance, end to end against the fake
// device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/display_stitching.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using DisplayStitching = fake::DeviceSession;

// The read takes no parameters, so its whole body is a constant that can be compared in one go.
const std::string kDisplayRequest = XmlRequest("get.system.display", "<content></content>");

// Sets "tvadjust" beside "base", not inside it. An empty argument drops that element altogether,
// which is how the partial replies below are made.
std::string DisplayReply(int error, const std::string& resolution, const std::string& tvadjust) {
    return XmlReply(error, "<system><display><base>" + resolution + "</base>" + tvadjust + "</display></system>");
}

const std::string kResolution =
    "<resolution><value>1920x1080P60</value><supported>1024x768P60,1280x720P60,1920x1080P60</supported>"
    "</resolution>";
// Four different values, one of them negative, so swapped edges or a lost sign cannot pass.
const std::string kTvAdjust = "<tvadjust><top>1</top><bottom>-2</bottom><left>3</left><right>40</right></tvadjust>";

// Fills every byte with 0x5a, so a field the call leaves alone shows: a four-byte integer reads
// 1515870810 and a text starts with "Z". A zero found afterwards must have been written by the
// call.
DisplayConfig DirtyDisplay() {
    DisplayConfig config;
    std::memset(&config, 0x5a, sizeof config);
    return config;
}

// Same filling as DirtyDisplay. It makes "present" nonzero beforehand, so a read that fails
// without clearing the record is caught.
StitchingConfig DirtyStitching() {
    StitchingConfig config;
    std::memset(&config, 0x5a, sizeof config);
    return config;
}

TEST_F(DisplayStitching, DisplayReadsResolutionAndEdges) {
    device.Queue("get.system.display", DisplayReply(0, kResolution, kTvAdjust));
    DisplayConfig config = DirtyDisplay();
    ASSERT_EQ(RZCGIGetSystemDisplay(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kDisplayRequest);
    EXPECT_STREQ(config.resolution, "1920x1080P60");
    // The list comes back as one text with its commas, not split into modes.
    EXPECT_STREQ(config.supported, "1024x768P60,1280x720P60,1920x1080P60");
    EXPECT_EQ(config.top, 1);
    EXPECT_EQ(config.bottom, -2);
    EXPECT_EQ(config.left, 3);
    EXPECT_EQ(config.right, 40);
}

// The reply's "error" is not read: complete elements are taken.
TEST_F(DisplayStitching, DisplayIgnoresTheErrorValue) {
    device.Queue("get.system.display", DisplayReply(17, kResolution, kTvAdjust));
    DisplayConfig config = DirtyDisplay();
    // Error 17 does not become the result here, unlike in the stitching read, where an error of 6
    // is returned.
    ASSERT_EQ(RZCGIGetSystemDisplay(handle, &config), 0);
    EXPECT_STREQ(config.resolution, "1920x1080P60");
    EXPECT_EQ(config.right, 40);
}

TEST_F(DisplayStitching, DisplayPartialRepliesAndLongTexts) {
    // Without "tvadjust": -1, the texts filled and the edges 0.
    device.Queue("get.system.display", DisplayReply(0, kResolution, ""));
    DisplayConfig config = DirtyDisplay();
    // A result of -1 does not mean an empty record: the texts read before the missing element
    // stay, and the edges are cleared.
    EXPECT_EQ(RZCGIGetSystemDisplay(handle, &config), -1);
    EXPECT_STREQ(config.resolution, "1920x1080P60");
    EXPECT_EQ(config.top, 0);
    EXPECT_EQ(config.bottom, 0);
    EXPECT_EQ(config.left, 0);
    EXPECT_EQ(config.right, 0);

    // Missing children stay empty; texts are cut to the field.
    device.Queue("get.system.display",
                 DisplayReply(0, "<resolution><value>" + std::string(16, 'v') + "</value><supported>" +
                                     std::string(2000, 's') + "</supported></resolution>",
                              "<tvadjust><left>-7</left></tvadjust>"));
    // Dirtied again, because values left by the call before would hide a missing clear.
    config = DirtyDisplay();
    ASSERT_EQ(RZCGIGetSystemDisplay(handle, &config), 0);
    // The field is 16 bytes wide, so 16 characters are cut to 15 to leave room for the terminator.
    // By the same rule 2000 characters become 1023 in "supported".
    EXPECT_EQ(std::string(config.resolution), std::string(15, 'v'));
    EXPECT_EQ(std::string(config.supported), std::string(1023, 's'));
    // An absent "top" inside a present "tvadjust" counts as 0 and as success; the absence of the
    // whole element gave -1 above.
    EXPECT_EQ(config.top, 0);
    EXPECT_EQ(config.left, -7);

    // Without "resolution" the edges are not taken either: top stays 0 although the reply says 1.
    // A missing "display" gives -1 and not the reply's 5. An HTTP status of 500 is returned as it
    // is, and the complete body that comes with it is not used.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, DisplayReply(0, "", kTvAdjust)}, -1},
        {{200, {}, XmlReply(5, "")}, -1},
        {{200, {}, "not xml"}, -1},
        {{500, {}, DisplayReply(0, kResolution, kTvAdjust)}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.system.display", c.reply);
        config = DirtyDisplay();
        EXPECT_EQ(RZCGIGetSystemDisplay(handle, &config), c.rc);
        EXPECT_STREQ(config.resolution, "");
        EXPECT_EQ(config.top, 0);
    }
}

TEST_F(DisplayStitching, DisplayWriteSendsResolutionAndEdgesOnly) {
    DisplayConfig config;
    std::memset(&config, 0, sizeof config);
    // Characters with a meaning in XML, which must reach the body as entities.
    std::strcpy(config.resolution, "1280x720<&>");
    // Filled in so that the exact comparison of the body fails if the list of supported modes is
    // ever sent back.
    std::strcpy(config.supported, "SHOULD-NOT-GO");
    config.top = -1;
    config.bottom = 2;
    config.left = 2147483647;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so it cannot be
    // negated as one.
    config.right = -2147483647 - 1;
    device.Queue("set.system.display", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetSystemDisplay(handle, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.system.display",
                                  "<content><system><display><base><resolution><value>1280x720&lt;&amp;&gt;</value>"
                                  "</resolution></base><tvadjust><top>-1</top><bottom>2</bottom>"
                                  "<left>2147483647</left><right>-2147483648</right></tvadjust></display>"
                                  "</system></content>"));
    // A full field without terminator is read to its width only.
    std::memset(config.resolution, 'r', sizeof config.resolution);
    device.Queue("set.system.display", XmlReply(3, ""));
    EXPECT_EQ(RZCGISetSystemDisplay(handle, &config), 3);
    // The closing tag straight after the sixteenth character shows that reading stopped at the end
    // of the field.
    EXPECT_NE(Body(1).find("<value>" + std::string(16, 'r') + "</value>"), std::string::npos);
    device.Queue("set.system.display", "<x>");
    EXPECT_EQ(RZCGISetSystemDisplay(handle, &config), -1);
}

TEST_F(DisplayStitching, StitchingReadsTheChannel) {
    device.Queue("get.Stitching.Distance",
                 XmlReply(0, "<channel><id>1</id><stitching><distance>30</distance><min>-5</min><max>100</max>"
                             "</stitching></channel>"));
    StitchingConfig config = DirtyStitching();
    ASSERT_EQ(RZCGIConfigGetImageStitchingConfig(handle, 0, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.Stitching.Distance", "<content><channel><id>1</id></channel></content>"));
    EXPECT_EQ(config.present, 1u);
    EXPECT_EQ(config.distance, 30);
    EXPECT_EQ(config.min, -5);
    EXPECT_EQ(config.max, 100);

    device.Queue("get.Stitching.Distance", XmlReply(0, "<channel><stitching><max>9</max></stitching></channel>"));
    config = DirtyStitching();
    // The device counts channels from 1, so index 0 went out as 1 above. The largest int must go
    // out as 2147483648, which needs the sum to be made in a wider or unsigned type.
    ASSERT_EQ(RZCGIConfigGetImageStitchingConfig(handle, 2147483647, &config), 0);
    EXPECT_EQ(Body(1),
              XmlRequest("get.Stitching.Distance", "<content><channel><id>2147483648</id></channel></content>"));
    // "present" follows the "stitching" element alone: neither the channel's id nor the distance
    // is needed for it.
    EXPECT_EQ(config.present, 1u);
    EXPECT_EQ(config.distance, 0);
    EXPECT_EQ(config.max, 9);
}

TEST_F(DisplayStitching, StitchingFailuresLeaveTheRecordZero) {
    // A channel without "stitching" is a success with "present" 0, so callers must check "present"
    // and not just the result. With error 6 the distance in the reply is not taken, and a reply
    // without an error value gives -1.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "<channel><id>1</id></channel>")}, 0},
        {{200, {}, XmlReply(6, "<stitching><distance>3</distance></stitching>")}, 6},
        {{200, {}, "<envelope><stitching><distance>3</distance></stitching></envelope>"}, -1},
        {{200, {}, "junk"}, -1},
        {{403, {}, ""}, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.Stitching.Distance", c.reply);
        StitchingConfig config = DirtyStitching();
        EXPECT_EQ(RZCGIConfigGetImageStitchingConfig(handle, 0, &config), c.rc);
        EXPECT_EQ(config.present, 0u);
        EXPECT_EQ(config.distance, 0);
        EXPECT_EQ(config.min, 0);
        EXPECT_EQ(config.max, 0);
    }
}

TEST_F(DisplayStitching, StitchingWriteSendsTheDistanceUnsigned) {
    // Of these four values just the second, the distance, may appear in the body. As an unsigned
    // 32-bit number -1 becomes 4294967295.
    StitchingConfig config{0, -1, 5, 6};
    device.Queue("set.Stitching.Distance", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetImageStitchingConfig(handle, 0, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.Stitching.Distance",
                                  "<content><channel><id>1</id><stitching><distance>4294967295</distance>"
                                  "</stitching></channel></content>"));
    config.distance = 25;
    device.Queue("set.Stitching.Distance", XmlReply(11, ""));
    EXPECT_EQ(RZCGIConfigSetImageStitchingConfig(handle, 3, &config), 11);
    EXPECT_EQ(Body(1), XmlRequest("set.Stitching.Distance",
                                  "<content><channel><id>4</id><stitching><distance>25</distance>"
                                  "</stitching></channel></content>"));
}

TEST_F(DisplayStitching, BadArgumentsSendNothing) {
    StitchingConfig stitching{};
    DisplayConfig display{};
    // The display calls answer a null record with -1, while the stitching calls use -4 for a null
    // record or a negative channel.
    EXPECT_EQ(RZCGIGetSystemDisplay(handle, nullptr), -1);
    EXPECT_EQ(RZCGISetSystemDisplay(handle, nullptr), -1);
    EXPECT_EQ(RZCGIConfigGetImageStitchingConfig(handle, -1, &stitching), -4);
    EXPECT_EQ(RZCGIConfigSetImageStitchingConfig(handle, -1, &stitching), -4);
    EXPECT_EQ(RZCGIConfigGetImageStitchingConfig(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetImageStitchingConfig(handle, 0, nullptr), -4);
    // The other arguments are valid here, so -5 can come from the null handle alone.
    EXPECT_EQ(RZCGIGetSystemDisplay(nullptr, &display), -5);
    EXPECT_EQ(RZCGISetSystemDisplay(nullptr, &display), -5);
    EXPECT_EQ(RZCGIConfigGetImageStitchingConfig(nullptr, 0, &stitching), -5);
    EXPECT_EQ(RZCGIConfigSetImageStitchingConfig(nullptr, 0, &stitching), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
