// Plate comparison base setting: the switch and the plate databases.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fake/fake_device.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using PlateCompare = SmartSession;

// Builds the content element that the write tests expect, with the switch first and then msk, the
// comma-separated list of ids. The comparison is on the whole body, so element order and the lack
// of blanks both count.
std::string SetContent(const std::string& enabled, const std::string& msk) {
    return "<content><lprcmp><enabled>" + enabled + "</enabled><msk>" + msk + "</msk></lprcmp></content>";
}

TEST_F(PlateCompare, WriteSendsTheSelectedIdsAsRead) {
    device.Queue("set.smart.lprcmp", XmlReply(0, ""));
    PlateCompareConfig config{};
    config.enabled = 1;
    // Four entries are filled but count says three, so the last one must stay out although its en
    // is 1.
    config.count = 3;
    config.entries[0] = {3, "first", 1};
    config.entries[1] = {7, "second", 0};
    config.entries[2] = {9, "third", 2};
    config.entries[3] = {11, "beyond count", 1};
    ASSERT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Entries 0 and 2 have en 1 and 2, so ids 3 and 9 are sent. Id 7 has en 0, and id 11 sits at
    // index 3, past the count. Names are not part of the request.
    EXPECT_EQ(Body(0), XmlRequest("set.smart.lprcmp", SetContent("true", "3,9")));
}

TEST_F(PlateCompare, WriteSwitchAndEmptySelection) {
    struct Case {
        uint32_t enabled;
        const char* text;
    };
    // Each non-zero value here reads as "true", also those with the top bit set: a signed "greater
    // than 0" test would turn 0x80000000 into "false".
    const Case cases[] = {{0xFFFFFFFFu, "true"}, {0x80000000u, "true"}, {0, "false"}, {1, "true"}, {2, "true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        // Body(0) is checked in each round, so the log is emptied first; otherwise it would still
        // show the first case's request.
        device.ClearLog();
        device.Queue("set.smart.lprcmp", XmlReply(0, ""));
        PlateCompareConfig config{};
        config.enabled = c.enabled;
        config.count = 2;
        config.entries[0] = {1, "a", 0};
        config.entries[1] = {2, "b", 0};
        ASSERT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, &config), 0);
        // With en 0 in both entries the msk element is still sent, only empty.
        EXPECT_EQ(Body(0), XmlRequest("set.smart.lprcmp", SetContent(c.text, "")));
    }
}

// A count above the record's eight entries sends at most eight.
TEST_F(PlateCompare, WriteCountAboveEightSendsEight) {
    auto config = std::make_unique<PlateCompareConfig>();
    config->count = 1000;
    // Fills the whole array with selected ids 1 to 8, so a missing id or a read past the last
    // entry would show in the list.
    for (uint32_t i = 0; i < RZCGI_PLATE_COMPARE_DBS; ++i) config->entries[i] = {i + 1, "", 1};
    device.Queue("set.smart.lprcmp", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, config.get()), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.lprcmp", SetContent("false", "1,2,3,4,5,6,7,8")));
}

TEST_F(PlateCompare, WriteFailures) {
    // A zeroed record is valid input with nothing selected, so the three results below depend on
    // the reply alone.
    PlateCompareConfig config{};
    device.Queue("set.smart.lprcmp", XmlReply(17, ""));
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, &config), 17);
    // An envelope without an error element gives -1, while an error number in the body (17) or an
    // HTTP status (503) is returned as it is.
    device.Queue("set.smart.lprcmp", Reply{200, {}, "<envelope></envelope>"});
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, &config), -1);
    device.Queue("set.smart.lprcmp", Reply{503, {}, ""});
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, &config), 503);
}

TEST_F(PlateCompare, ReadTakesCompleteInfoElements) {
    // One character too many: the name field takes 31 characters and the terminator, as the entry
    // with 31 letters shows.
    const std::string longName(32, 'n');
    device.Queue("get.smart.lprcmp",
                 XmlReply(0, "<lprcmp><enabled>true</enabled>"
                             "<info id=\"3\" name=\"cars\" en=\"1\"/>"
                             "<info id=\"4\" name=\"no flag\"/>"  // no "en": takes no entry
                             "<info name=\"no id\" en=\"1\"/>"     // no "id": none either
                             "<info id=\"8\" en=\"1\"/>"           // no "name": none either
                             "<other id=\"5\" name=\"other\" en=\"1\"/>"
                             "<info id=\"6\" name=\"" + longName + "\" en=\"0\"/>"
                             "<info id=\"7\" name=\"" + std::string(31, 'm') + "\" en=\"2\"/>"
                             "</lprcmp>"));
    PlateCompareConfig config;
    // The fill pattern makes untouched bytes visible, so the zero checks at the end prove that the
    // reader clears what it does not fill.
    std::memset(&config, 0x5a, sizeof config);
    ASSERT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.lprcmp", "<content></content>"));
    EXPECT_EQ(config.enabled, 1u);
    // Six info elements are sent and three are complete. Entries are packed in reply order, so id
    // 6 lands at index 1 with no gap for the skipped ones.
    ASSERT_EQ(config.count, 3u);
    EXPECT_EQ(config.entries[0].id, 3u);
    EXPECT_STREQ(config.entries[0].name, "cars");
    EXPECT_EQ(config.entries[0].en, 1u);
    EXPECT_EQ(config.entries[1].id, 6u);
    EXPECT_STREQ(config.entries[1].name, "");  // a name that does not fit
    EXPECT_EQ(config.entries[1].en, 0u);
    EXPECT_EQ(config.entries[2].id, 7u);
    EXPECT_EQ(config.entries[2].name, std::string(31, 'm'));
    // en is stored as the number sent, not reduced to 0 or 1.
    EXPECT_EQ(config.entries[2].en, 2u);
    for (int i = 3; i < RZCGI_PLATE_COMPARE_DBS; ++i) EXPECT_TRUE(AllZero(config.entries[i]));
}

TEST_F(PlateCompare, ReadStopsAtEight) {
    std::string infos;
    // Nine complete elements, one more than the record holds; the ninth is dropped and the call
    // still succeeds.
    for (int i = 1; i <= 9; ++i)
        infos += "<info id=\"" + std::to_string(i) + "\" name=\"db" + std::to_string(i) + "\" en=\"1\"/>";
    device.Queue("get.smart.lprcmp", XmlReply(0, "<lprcmp>" + infos + "</lprcmp>"));
    auto config = std::make_unique<PlateCompareConfig>();
    ASSERT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, config.get()), 0);
    EXPECT_EQ(config->enabled, 0u);  // no "enabled" is not a failure
    EXPECT_EQ(config->count, 8u);
    EXPECT_EQ(config->entries[7].id, 8u);
    EXPECT_STREQ(config->entries[7].name, "db8");
}

TEST_F(PlateCompare, ReadFailures) {
    PlateCompareConfig config;
    // No "lprcmp": -1 after the switch was read.
    device.Queue("get.smart.lprcmp", XmlReply(0, "<enabled>true</enabled>"));
    // The pattern is written again before each read, so a value left by the previous case cannot
    // pass for a new one.
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, &config), -1);
    // The switch is found even though it stands outside any lprcmp element, so a caller can see a
    // filled field next to a failure result.
    EXPECT_EQ(config.enabled, 1u);
    EXPECT_EQ(config.count, 0u);
    EXPECT_TRUE(AllZero(config.entries));

    device.Queue("get.smart.lprcmp", XmlReply(40, "<lprcmp><info id=\"1\" name=\"a\" en=\"1\"/></lprcmp>"));
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, &config), 40);
    // The reply carries a complete entry, but with error 40 none of it reaches the record.
    EXPECT_TRUE(AllZero(config));

    device.Queue("get.smart.lprcmp", Reply{401, {}, ""});
    std::memset(&config, 0x5a, sizeof config);
    EXPECT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, &config), 401);
    EXPECT_TRUE(AllZero(config));
}

TEST_F(PlateCompare, BadArgumentsSendNothing) {
    PlateCompareConfig config{};
    // A null record gives -4 and a null handle -5, for reading and writing alike.
    EXPECT_EQ(RZCGIConfigGetLicencePlateCompareBase(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareBase(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetLicencePlateCompareBase(nullptr, &config), -5);
    EXPECT_EQ(RZCGIConfigSetLicencePlateCompareBase(nullptr, &config), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
