// Replies the fuzzer found harmful to the smart-analysis readers, each
// served by the fake device: what the reader must still read from them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::XmlReply;

namespace {

using SmartReplyFaults = SmartSession;

// n items "k0,k1,..." of a comma-separated list.
std::string Items(int n, const char* stem) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::string(stem) + std::to_string(i);
    return list;
}

// A line's object kinds, its end points and the direction options are
// comma lists of the device's length: a list of 200,000 items (or commas)
// costs the reader the few items it keeps, and reads as a short one does.
TEST_F(SmartReplyFaults, LineCrossingLongListsReadLikeShortOnes) {
    const std::string commas(200000, ',');
    device.Queue("get.smart.linecrossing",
                 XmlReply(0, "<linecrossing><enabled>true</enabled><sublist>"
                             "<sub><objvalid><sup>" + Items(200000, "k") + "</sup><value>k1</value></objvalid>"
                             "<head>" + Items(200000, "") + "</head><tail>7,8</tail></sub>"
                             "<sub><objvalid><sup>" + commas + "</sup></objvalid><head>,5</head><tail>9,</tail></sub>"
                             "<sub><objvalid><sup>a,,b,</sup></objvalid><head>1,2,</head></sub>"
                             "</sublist></linecrossing>"
                             "<option><direction>" + Items(200000, "d") + "</direction>"
                             "<sensitivity>" + commas + "</sensitivity></option>"));
    auto config = fake::Dirty<LineCrossConfig>();
    ASSERT_EQ(RZCGIGetLineCross(handle, 1, config.get()), 0);

    const LineCrossRegion& first = config->regions[0];
    EXPECT_STREQ(first.objkinds[0], "k0");
    EXPECT_STREQ(first.objkinds[1], "k1");
    EXPECT_STREQ(first.objkinds[2], "k2");
    EXPECT_STREQ(first.objkinds[3], "k3");
    EXPECT_STREQ(first.objkind, "k1");
    // Not two numbers: the end point keeps its (cleared) value.
    EXPECT_EQ(first.head.x, 0);
    EXPECT_EQ(first.head.y, 0);
    EXPECT_EQ(first.tail.x, 7);
    EXPECT_EQ(first.tail.y, 8);

    // Only commas: empty kinds. ",5" and "9," are two pieces and one.
    const LineCrossRegion& second = config->regions[1];
    for (const auto& kind : second.objkinds) EXPECT_STREQ(kind, "");
    EXPECT_EQ(second.head.x, 0);
    EXPECT_EQ(second.head.y, 5);
    EXPECT_EQ(second.tail.x, 0);
    EXPECT_EQ(second.tail.y, 0);

    // No piece after a final comma: "a,,b," is three kinds, "1,2," a pair.
    const LineCrossRegion& third = config->regions[2];
    EXPECT_STREQ(third.objkinds[0], "a");
    EXPECT_STREQ(third.objkinds[1], "");
    EXPECT_STREQ(third.objkinds[2], "b");
    EXPECT_STREQ(third.objkinds[3], "");
    EXPECT_EQ(third.head.x, 1);
    EXPECT_EQ(third.head.y, 2);

    // 200,000 direction names are not the three options; nor is a run of
    // commas a pair of bounds.
    for (const auto& option : config->directionOptions) EXPECT_STREQ(option, "");
    EXPECT_EQ(config->sensitivityMin, 0);
    EXPECT_EQ(config->sensitivityMax, 0);
}

// Three options, the last followed by a comma, are still three.
TEST_F(SmartReplyFaults, LineCrossingOptionsEndingWithAComma) {
    device.Queue("get.smart.linecrossing",
                 XmlReply(0, "<linecrossing><enabled>false</enabled><sublist></sublist></linecrossing>"
                             "<option><direction>l,r,b,</direction><sensitivity>-2,3</sensitivity></option>"));
    auto config = fake::Dirty<LineCrossConfig>();
    ASSERT_EQ(RZCGIGetLineCross(handle, 2, config.get()), 0);
    EXPECT_STREQ(config->directionOptions[0], "l");
    EXPECT_STREQ(config->directionOptions[1], "r");
    EXPECT_STREQ(config->directionOptions[2], "b");
    EXPECT_EQ(config->sensitivityMin, -2);
    EXPECT_EQ(config->sensitivityMax, 3);
}

// Area intrusion reads its corners and kinds with the same rule.
TEST_F(SmartReplyFaults, AreaIntrusionLongListsReadLikeShortOnes) {
    device.Queue("get.smart.areaintrusion",
                 XmlReply(0, "<areaintrusion><enabled>true</enabled><sublist><sub>"
                             "<area><a>" + std::string(100000, ',') + "</a><b>3,4</b></area>"
                             "<objvalid><sup>" + Items(100000, "p") + "</sup></objvalid></sub></sublist>"
                             "</areaintrusion>"));
    AreaIntrusionConfig config{};
    config.regions[0].area[0] = {11, 12};
    ASSERT_EQ(RZCGIGetAreaIn(handle, 1, &config), 0);
    EXPECT_EQ(config.regions[0].area[0].x, 11);  // not a pair: kept
    EXPECT_EQ(config.regions[0].area[0].y, 12);
    EXPECT_EQ(config.regions[0].area[1].x, 3);
    EXPECT_EQ(config.regions[0].area[1].y, 4);
    EXPECT_STREQ(config.regions[0].objkinds[0], "p0");
    EXPECT_STREQ(config.regions[0].objkinds[3], "p3");
}

}  // namespace
