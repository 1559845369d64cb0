// Reading JSON values at a key path, the one-character splitter, week-day
// names and the JSON parse.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/RZCGIConfig.h"

namespace {

using nlohmann::json;
using Keys = std::vector<std::string>;

TEST(SplitString, ItemsAsGetlineReadsThem) {
    const struct {
        std::string text;
        char delimiter;
        std::vector<std::string> items;
    } cases[] = {
        {"3,,4", ',', {"3", "", "4"}},
        {"3,4,", ',', {"3", "4"}},
        {",3", ',', {"", "3"}},
        {"", ',', {}},
        {",", ',', {""}},
        {"12:30", ':', {"12", "30"}},
        {"1,2", ':', {"1,2"}},
    };
    for (const auto& c : cases) EXPECT_EQ(IRZCGIConfig::SplitString(c.text, c.delimiter), c.items) << c.text;
}

TEST(GetJsonInt, ValuesAtAKeyPath) {
    const json doc = json::parse(R"({
        "a": {"s": "8", "f": 8.5, "n": 7, "t": true, "x": false, "letters": "abc", "lead": "  12abc",
              "big": "99999999999", "neg": -3, "null": null, "arr": [1], "obj": {}},
        "five": 5
    })");
    const struct {
        Keys keys;
        int32_t expected;
    } cases[] = {
        {{"a", "s"}, 8},        {{"a", "f"}, -1},     {{"five", "s"}, -1},  {{"a", "letters"}, -1},
        {{"a", "n"}, 7},        {{"a", "t"}, 1},      {{"a", "x"}, 0},      {{"a", "lead"}, 12},
        {{"a", "big"}, -1},     {{"a", "neg"}, -3},   {{"a", "null"}, -1},  {{"a", "arr"}, -1},
        {{"a", "obj"}, -1},     {{"a", "none"}, -1},  {{"none"}, -1},       {{"five"}, 5},
        {{"a", "n", "deeper"}, -1},
    };
    for (const auto& c : cases) {
        std::string path;
        for (const auto& k : c.keys) path += "/" + k;
        EXPECT_EQ(IRZCGIConfig::GetJsonInt(doc, c.keys, -1), c.expected) << path;
    }
    // An empty path converts the value itself.
    EXPECT_EQ(IRZCGIConfig::GetJsonInt(json(42), {}, -1), 42);
    EXPECT_EQ(IRZCGIConfig::GetJsonInt(json(true), {}, -1), 1);
    EXPECT_EQ(IRZCGIConfig::GetJsonInt(json(4294967295u), {}, -1), -1);  // an unsigned 32-bit mask keeps its bits
    EXPECT_EQ(static_cast<uint32_t>(IRZCGIConfig::GetJsonInt(json(4294967294u), {}, 0)), 4294967294u);
}

TEST(GetJsonString, ValuesAtAKeyPath) {
    const json doc = json::parse(
        R"({"a": {"n": 12, "neg": -4, "u": 18446744073709551615, "f": false, "t": true, "s": "text",
                  "null": null, "d": 1.5, "arr": ["x"], "obj": {"k": 1}}})");
    const struct {
        Keys keys;
        std::string expected;
    } cases[] = {
        {{"a", "n"}, "12"},      {{"a", "neg"}, "-4"},   {{"a", "u"}, "18446744073709551615"},
        {{"a", "f"}, "false"},   {{"a", "t"}, "true"},   {{"a", "s"}, "text"},
        {{"a", "null"}, "def"},  {{"a", "d"}, "def"},    {{"a", "arr"}, "def"},
        {{"a", "obj"}, "def"},   {{"a", "none"}, "def"}, {{"a", "s", "k"}, "def"},
    };
    for (const auto& c : cases) EXPECT_EQ(IRZCGIConfig::GetJsonString(doc, c.keys, "def"), c.expected);
    EXPECT_EQ(IRZCGIConfig::GetJsonString(json("whole"), {}, "def"), "whole");
}

TEST(GetWeekdayName, IndexOrSunday) {
    const char* names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (int day = 0; day < 7; ++day) EXPECT_EQ(IRZCGIConfig::GetWeekdayName(day), names[day]);
    for (int day : {7, -1, INT32_MIN, INT32_MAX}) EXPECT_EQ(IRZCGIConfig::GetWeekdayName(day), "sunday") << day;
}

TEST(ParseJson, ValidTextOrMinusOne) {
    json value = {{"kept", 1}};
    for (const char* text : {R"({"a":)", "", "{\"a\":1} // comment", "[1,2", "nope"}) {
        EXPECT_EQ(IRZCGIConfig::ParseJson(text, value), -1) << text;
        EXPECT_EQ(value, (json{{"kept", 1}})) << "changed by " << text;
    }
    // Nesting: up to the limit is read, past it is refused as any other
    // text that is no JSON, however deep.
    for (int depth : {RZ_JSON_MAX_DEPTH + 1, 100000}) {
        const std::string deep = "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
        EXPECT_EQ(IRZCGIConfig::ParseJson(deep, value), -1) << depth;
        EXPECT_EQ(value, (json{{"kept", 1}}));
    }
    const std::string atLimit = "{\"a\":" + std::string(RZ_JSON_MAX_DEPTH - 1, '[') +
                                std::string(RZ_JSON_MAX_DEPTH - 1, ']') + "}";
    EXPECT_EQ(IRZCGIConfig::ParseJson(atLimit, value), 0);
    ASSERT_EQ(IRZCGIConfig::ParseJson(R"({"a": {"b": [1, "x"]}})", value), 0);
    EXPECT_EQ(value["a"]["b"][1], "x");
    EXPECT_FALSE(value.contains("kept"));
}

}  // namespace
