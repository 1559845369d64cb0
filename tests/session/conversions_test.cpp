// Flags, splitting, number scanning and the list/mask conversions.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"

namespace {

struct Slots {
    char s[IRZCGIConfig::kSplitMaxItems][IRZCGIConfig::kSplitItemSize];
};

// A comma-separated list of first ... first + n - 1.
std::string Numbers(int first, int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + std::to_string(first + i);
    return list;
}

// ---- Flags -------------------------------------------------------------------

TEST(BoolToText, BelowOneIsFalse) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{INT32_MIN, "false"}, {-1, "false"}, {0, "false"}, {1, "true"}, {2, "true"}, {INT32_MAX, "true"}};
    for (const auto& c : cases) EXPECT_STREQ(IRZCGIConfig::BoolToText(c.value), c.text) << c.value;
}

TEST(BoolToText, UnsignedFlagIsTrueWhenNotZero) {
    const struct {
        uint32_t value;
        const char* text;
    } cases[] = {{0u, "false"}, {1u, "true"}, {0x7FFFFFFFu, "true"}, {0x80000000u, "true"}, {0xFFFFFFFFu, "true"}};
    for (const auto& c : cases) EXPECT_STREQ(IRZCGIConfig::BoolToText(c.value), c.text) << c.value;
}

TEST(TextToBool, OnlyExactTrue) {
    EXPECT_TRUE(IRZCGIConfig::TextToBool("true"));
    for (const char* text : {"True", "TRUE", "true ", " true", "truex", "1", "", "false", "yes"}) {
        EXPECT_FALSE(IRZCGIConfig::TextToBool(text)) << '"' << text << '"';
    }
    EXPECT_FALSE(IRZCGIConfig::TextToBool(nullptr));
}

// ---- Splitting -----------------------------------------------------------------

struct SplitCase {
    const char* text;
    const char* delimiters;
    std::vector<std::string> items;
};

class SplitTextCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextCases, ItemsInOrderTextUnchanged) {
    const SplitCase& c = GetParam();
    auto slots = std::make_unique<Slots>();
    std::memset(slots->s, 'x', sizeof slots->s);
    const std::string before = c.text;
    uint32_t count = 99;
    ASSERT_EQ(IRZCGIConfig::SplitText(c.text, c.delimiters, slots->s, &count), 0);
    ASSERT_EQ(count, c.items.size());
    for (uint32_t i = 0; i < count; ++i) EXPECT_STREQ(slots->s[i], c.items[i].c_str()) << i;
    // The whole area is cleared, not only the slots that were written.
    for (uint32_t i = count; i < IRZCGIConfig::kSplitMaxItems; ++i) {
        for (size_t j = 0; j < IRZCGIConfig::kSplitItemSize; ++j) ASSERT_EQ(slots->s[i][j], '\0') << i << ' ' << j;
    }
    EXPECT_EQ(before, c.text) << "the text was changed";
}

// A case's name spells its text and delimiters: "1CommaComma2_By_Comma".
std::string SplitCaseName(const ::testing::TestParamInfo<SplitCase>& info) {
    auto spell = [](const char* text) {
        std::string out;
        for (const char* c = text; *c; ++c) {
            switch (*c) {
                case ',': out += "Comma"; break;
                case ' ': out += "Space"; break;
                case ':': out += "Colon"; break;
                case ';': out += "Semicolon"; break;
                default:
                    const bool alnum = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
                    out += alnum ? std::string(1, *c) : std::string("X");
            }
        }
        return out.empty() ? std::string("Empty") : out;
    };
    return spell(info.param.text) + "_By_" + spell(info.param.delimiters);
}

INSTANTIATE_TEST_SUITE_P(
    Split, SplitTextCases,
    ::testing::Values(SplitCase{"1,,2", ",", {"1", "2"}}, SplitCase{",1,", ",", {"1"}}, SplitCase{"", ",", {}},
                      SplitCase{",,,", ",", {}}, SplitCase{"a b,,c ", ", ", {"a", "b", "c"}},
                      SplitCase{"12:30:00", ":", {"12", "30", "00"}}, SplitCase{"abc", "", {"abc"}},
                      SplitCase{"1,2", ";", {"1,2"}}),
    SplitCaseName);

TEST(SplitText, StopsAfter128Items) {
    auto slots = std::make_unique<Slots>();
    const std::string list = Numbers(1, 130);
    uint32_t count = 0;
    ASSERT_EQ(IRZCGIConfig::SplitText(list.c_str(), ",", slots->s, &count), 0);
    EXPECT_EQ(count, 128u);
    EXPECT_STREQ(slots->s[0], "1");
    EXPECT_STREQ(slots->s[127], "128");
}

TEST(SplitText, LongItemIsCutTo255Characters) {
    auto slots = std::make_unique<Slots>();
    const std::string list = std::string(300, 'a') + "," + std::string(255, 'b') + ",c";
    uint32_t count = 0;
    ASSERT_EQ(IRZCGIConfig::SplitText(list.c_str(), ",", slots->s, &count), 0);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(std::string(slots->s[0]), std::string(255, 'a'));
    EXPECT_EQ(std::string(slots->s[1]), std::string(255, 'b'));
    EXPECT_STREQ(slots->s[2], "c");
}

TEST(SplitText, NullArguments) {
    auto slots = std::make_unique<Slots>();
    uint32_t count = 7;
    EXPECT_EQ(IRZCGIConfig::SplitText("1", ",", nullptr, &count), -4);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(IRZCGIConfig::SplitText("1", ",", slots->s, nullptr), -4);
    count = 7;
    slots->s[0][0] = 'x';
    EXPECT_EQ(IRZCGIConfig::SplitText(nullptr, ",", slots->s, &count), -4);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(slots->s[0][0], '\0');
    EXPECT_EQ(IRZCGIConfig::SplitText("1", nullptr, slots->s, &count), -4);
}

TEST(SplitToInts, ItemsReadAsNumbers) {
    const struct {
        const char* text;
        std::vector<int32_t> values;
    } cases[] = {
        {"12abc,abc,-5, 7", {12, 0, -5, 7}},
        {"1,,2", {1, 2}},
        {"", {}},
        {"99999999999,-99999999999", {INT32_MAX, INT32_MIN}},  // range-checked, no overflow
    };
    for (const auto& c : cases) {
        int32_t values[IRZCGIConfig::kSplitMaxItems] = {};
        uint32_t count = 99;
        ASSERT_EQ(IRZCGIConfig::SplitToInts(c.text, ",", values, &count), 0) << c.text;
        EXPECT_EQ(std::vector<int32_t>(values, values + count), c.values) << c.text;
    }
}

TEST(SplitToInts, StopsAt128ValuesAndChecksArguments) {
    // One value beyond the 128 is a guard: it must stay untouched.
    int32_t values[IRZCGIConfig::kSplitMaxItems + 1] = {};
    values[IRZCGIConfig::kSplitMaxItems] = -777;
    uint32_t count = 0;
    ASSERT_EQ(IRZCGIConfig::SplitToInts(Numbers(1, 130).c_str(), ",", values, &count), 0);
    EXPECT_EQ(count, 128u);
    EXPECT_EQ(values[127], 128);
    EXPECT_EQ(values[128], -777);

    count = 5;
    EXPECT_EQ(IRZCGIConfig::SplitToInts(nullptr, ",", values, &count), -4);
    EXPECT_EQ(count, 0u);
    count = 5;
    EXPECT_EQ(IRZCGIConfig::SplitToInts("1", ",", nullptr, &count), -4);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(IRZCGIConfig::SplitToInts("1", nullptr, values, &count), -4);
    EXPECT_EQ(IRZCGIConfig::SplitToInts("1", ",", values, nullptr), -4);
}

TEST(ScanInts, ReadsLikeScanfWithSeparators) {
    const struct {
        const char* text;
        int max;
        std::vector<int32_t> values;
    } cases[] = {
        {"7:5:0", 3, {7, 5, 0}},
        {"07:05:09", 3, {7, 5, 9}},
        {"07:05", 3, {7, 5}},
        {"4:2", 2, {4, 2}},
        {"4:2:9", 2, {4, 2}},
        {" 1: 2", 2, {1, 2}},   // blanks before a number are skipped
        {"1 :2", 2, {1}},       // the separator must follow the number
        {"-3:+4", 2, {-3, 4}},
        {"x:1", 2, {}},
        {"", 2, {}},
        {"99999999999:-99999999999", 2, {INT32_MAX, INT32_MIN}},
    };
    for (const auto& c : cases) {
        int32_t values[3] = {-1, -1, -1};
        int n = IRZCGIConfig::ScanInts(c.text, ':', values, c.max);
        EXPECT_EQ(std::vector<int32_t>(values, values + n), c.values) << c.text;
    }
    int32_t value = 0;
    EXPECT_EQ(IRZCGIConfig::ScanInts(nullptr, ':', &value, 1), 0);
}

// ---- Masks to lists ------------------------------------------------------------

TEST(MaskToList, SetBitsAscending) {
    const struct {
        uint32_t mask;
        uint8_t oneBased;
        const char* list;
    } cases[] = {
        {5, 1, "1,3"},          {5, 0, "0,2"},  {0, 1, ""}, {0, 0, ""}, {0x80000000u, 1, "32"},
        {0x80000000u, 0, "31"}, {1, 7, "1"},  // any non-zero flag is one-based
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IRZCGIConfig::MaskToList(c.mask, c.oneBased).str(), c.list) << c.mask << ' ' << int(c.oneBased);
    }
    EXPECT_EQ(IRZCGIConfig::MaskToList(0xFFFFFFFFu, 1).str(), Numbers(1, 32));
}

TEST(ChannelMasksToList, LowThenHigh) {
    const struct {
        uint64_t low, high;
        const char* list;
    } cases[] = {
        {1, 1, "1,65"}, {0, 2, "66"}, {0, 0, ""}, {0, 1, "65"}, {5, 0, "1,3"},
        {uint64_t{1} << 63, uint64_t{1} << 63, "64,128"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IRZCGIConfig::ChannelMasksToList(c.low, c.high).str(), c.list);
        EXPECT_EQ(IRZCGIConfig::ChannelMasksToList(ChannelMaskPair{c.low, c.high}).str(), c.list);
    }
    EXPECT_EQ(IRZCGIConfig::ChannelMasksToList(~uint64_t{0}, ~uint64_t{0}).str(), Numbers(1, 128));
}

// ---- Lists to masks --------------------------------------------------------------

TEST(ListToMasks, ValuesOutsideTheRangeSetNoBit) {
    const struct {
        const char* list;
        uint64_t low, high;
        uint32_t mask32;
    } cases[] = {
        {"0,1,64,65", 1 | uint64_t{1} << 63, 1, 1},
        {"33,32", uint64_t{3} << 31, 0, 0x80000000u},
        {"128,129", 0, uint64_t{1} << 63, 0},
        {"-1,0,-64,-2147483648,2147483647,200", 0, 0, 0},
        {"1,,1,,", 1, 0, 1},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IRZCGIConfig::ListToChannelMaskLow(c.list), c.low) << c.list;
        EXPECT_EQ(IRZCGIConfig::ListToChannelMaskHigh(c.list), c.high) << c.list;
        EXPECT_EQ(IRZCGIConfig::ListToMask32(c.list), c.mask32) << c.list;
        ChannelMaskPair pair = IRZCGIConfig::ListToChannelMaskPair(c.list);
        EXPECT_EQ(pair.low, c.low) << c.list;
        EXPECT_EQ(pair.high, c.high) << c.list;
    }
    EXPECT_EQ(IRZCGIConfig::ListToChannelMaskLow(nullptr), 0u);
    EXPECT_EQ(IRZCGIConfig::ListToChannelMaskHigh(nullptr), 0u);
    EXPECT_EQ(IRZCGIConfig::ListToMask32(nullptr), 0u);
}

TEST(ListToMasks, OneTextReadTwiceGivesBothHalves) {
    // A reply's text is read in place by both halves; neither may cut it.
    char list[] = "1,65,2,66";
    EXPECT_EQ(IRZCGIConfig::ListToChannelMaskLow(list), 3u);
    EXPECT_EQ(IRZCGIConfig::ListToChannelMaskHigh(list), 3u);
    EXPECT_STREQ(list, "1,65,2,66");
}

TEST(ListToMasks, RoundTripWithTheListWriters) {
    const ChannelMaskPair pair{0x8000000000000101ull, 0x10000000000000F0ull};
    CRZString list = IRZCGIConfig::ChannelMasksToList(pair);
    ChannelMaskPair back = IRZCGIConfig::ListToChannelMaskPair(list.c_str());
    EXPECT_EQ(back.low, pair.low);
    EXPECT_EQ(back.high, pair.high);
    EXPECT_EQ(IRZCGIConfig::ListToMask32(IRZCGIConfig::MaskToList(0xA0000005u, 1).c_str()), 0xA0000005u);
}

TEST(ChannelContent, DefaultOrGivenContent) {
    EXPECT_EQ(IRZCGIConfig::ChannelContent(0, nullptr).str(), "<content><channel>1</channel></content>");
    EXPECT_EQ(IRZCGIConfig::ChannelContent(INT32_MAX, nullptr).str(),
              "<content><channel>2147483648</channel></content>");
    // A given content goes unchanged, percent signs included.
    EXPECT_EQ(IRZCGIConfig::ChannelContent(3, "<content>%s%d</content>").str(), "<content>%s%d</content>");
}

}  // namespace
