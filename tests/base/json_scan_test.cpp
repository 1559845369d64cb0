// Reading ints at key paths while a text is only checked (ScanInts): the
// same ints, found or not, as the parsed document gives through GetChild and
// Exchange, the same texts refused, and the text read no further than its
// length.
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RZBase/RZJson.h"

namespace {

std::string Show(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

// What the parsed document holds at path: GetChild of every key but the
// last, then Exchange of the last (the root itself for an empty path).
bool IntInDocument(IRZJsonNode root, const std::vector<std::string_view>& path, int& value) {
    if (path.empty()) return false;  // Exchange reads members only
    for (size_t i = 0; i + 1 < path.size(); ++i) root = root.GetChild(std::string(path[i]).c_str());
    return root.IsValid() && root.Exchange(std::string(path.back()).c_str(), value, false);
}

const std::vector<std::vector<std::string_view>> kPaths = {
    {"a"}, {"b"}, {"a", "b"}, {"b", "a"}, {"a", "a", "a"}, {"c", "b", "a"}, {"\xc3\xa9"}, {"a\"b"}, {"ab"}, {""},
};

// Scans text for every path of kPaths and checks each against the parsed
// document; gives how many were found, or -1 when the text is refused.
int ExpectSameAsTheDocument(const std::string& text) {
    std::vector<RZJsonIntAt> wanted;
    for (const auto& path : kPaths) wanted.push_back({path, true, -77});
    const int rc = IRZJsonNode::ScanInts(text.data(), text.size(), wanted.data(), wanted.size());
    IRZJsonNode root;
    EXPECT_EQ(rc, root.Parse(text.data(), static_cast<long>(text.size()))) << Show(text);
    int count = 0;
    for (size_t i = 0; i < kPaths.size(); ++i) {
        int expected = -77;
        const bool found = rc == 0 && IntInDocument(root, kPaths[i], expected);
        EXPECT_EQ(wanted[i].found, found) << Show(text) << " path " << i;
        if (found) {
            EXPECT_EQ(wanted[i].value, expected) << Show(text) << " path " << i;
        }
        count += found;
    }
    return rc == 0 ? count : -1;
}

TEST(JsonScan, IntsAtPathsAreWhatTheParsedDocumentHolds) {
    const std::string cases[] = {
        R"({"a":1,"b":2})",
        R"({"a":{"b":3,"a":{"a":4}},"b":{"a":5}})",
        R"({"a":{"b":3},"a":7})",
        R"({"a":7,"a":{"b":3}})",
        R"({"a":{"b":3},"a":{"c":1}})",
        R"({"a":{"a":{"a":1}},"a":{"a":{"b":1}}})",
        R"({"a":{"a":{"a":1},"a":{"a":2}}})",
        R"({"c":{"b":{"a":-9}},"c":{"x":0,"b":{"y":1,"a":10}}})",
        R"({"a":[{"b":1}],"b":[1,2]})",
        R"({"a":{"b":[{"b":1}]}})",
        R"([{"a":1}])",
        R"("a")",
        R"(5)",
        R"({"\u0061":1,"\u0062":{"\u0061":2}})",
        R"({"\u00e9":3,"\u00E9":4})",
        "{\"\xc3\xa9\":5}",
        R"({"a\"b":6,"a\\b":7,"ab":8})",
        R"({"a\u0000":1,"a\u0000b":2,"":3})",
        R"({"ab\u0063":1,"a":2})",
        R"({"a":2.0,"b":1e2})",
        R"({"a":2.5,"b":-0.0})",
        R"({"a":2147483648,"b":-2147483648})",
        R"({"a":"1","b":true})",
        R"({"a":null,"b":false})",
        R"({"a":{},"b":[]})",
        R"({"a":1,})",
        R"({"a":1}x)",
        R"({"a":{"b":1})",
        "{\"a\":1,\"b\":\"\xff\"}",
    };
    for (const std::string& text : cases) ExpectSameAsTheDocument(text);
}

// Random documents of few keys (so that paths meet them and keys repeat),
// and damaged copies of them.
std::string RandomKey(std::mt19937& rng) {
    static const char* keys[] = {"a", "b", "c", "\\u0061", "\\u0062", "\xc3\xa9", "\\u00e9", "a\\\"b", "ab", ""};
    return std::string("\"") + keys[rng() % (sizeof keys / sizeof keys[0])] + "\"";
}

std::string RandomValue(std::mt19937& rng, int depth) {
    static const char* scalars[] = {"0", "-0", "7", "-12", "3.0", "2.5", "1e2", "-1E-2", "4294967296",
                                    "2147483647", "-2147483648", "\"5\"", "true", "null", "[]", "{}"};
    // Mostly objects near the root, mostly numbers further down.
    const unsigned pick = depth == 0 ? 1 : rng() % (depth > 3 ? 1 : 2 + depth);
    if (pick == 0 || pick > 3) return scalars[rng() % (sizeof scalars / sizeof scalars[0])];
    const bool object = pick != 3;
    const int n = static_cast<int>(rng() % 5);
    std::string s = object ? "{" : "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        if (object) s += RandomKey(rng) + ":";
        s += RandomValue(rng, depth + 1);
    }
    return s + (object ? "}" : "]");
}

TEST(JsonScan, RandomAndDamagedTextsScanAsTheyParse) {
    std::mt19937 rng(7031);
    int found = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text = RandomValue(rng, 0);
        found += ExpectSameAsTheDocument(text);
        const size_t at = rng() % text.size();
        static const char kBytes[] = "{}[]\",:\\0.-";
        text[at] = kBytes[rng() % (sizeof kBytes - 1)];
        refused += ExpectSameAsTheDocument(text) < 0;
    }
    // The paths meet many members, and many damaged texts are refused.
    EXPECT_GT(found, 500);
    EXPECT_GT(refused, 1000);
}

TEST(JsonScan, ReadsNoFurtherThanItsLength) {
    // A number at the very end of the text, with bytes after it that would
    // make it overflow: the length ends the token.
    const std::string text = "{\"a\":5}";
    for (size_t length : {text.size(), size_t{1}}) {
        std::unique_ptr<char[]> exact(new char[length]);  // no terminator after it
        std::memcpy(exact.get(), length == 1 ? "5" : text.data(), length);
        RZJsonIntAt wanted[] = {{{"a"}}};
        EXPECT_EQ(IRZJsonNode::ScanInts(exact.get(), length, wanted, 1), 0);
        EXPECT_EQ(wanted[0].found, length != 1);
        EXPECT_EQ(wanted[0].value, length != 1 ? 5 : 0);
    }
    const std::string overflow = "[5e999]";
    RZJsonIntAt none[1] = {{{"a"}}};
    EXPECT_EQ(IRZJsonNode::ScanInts(overflow.data(), 2, none, 1), RZ_JSON_PARSE_FAILED);  // "[5" is cut short
    EXPECT_EQ(IRZJsonNode::ScanInts(overflow.data(), overflow.size(), none, 1), RZ_JSON_PARSE_FAILED);
    // A NUL ends the text, as for Parse.
    const std::string nul("{\"a\":6}\0{", 9);
    EXPECT_EQ(IRZJsonNode::ScanInts(nul.data(), nul.size(), none, 1), 0);
    EXPECT_TRUE(none[0].found);
    EXPECT_EQ(none[0].value, 6);
    EXPECT_EQ(IRZJsonNode::ScanInts(nullptr, 0, none, 1), RZ_JSON_PARSE_FAILED);
    EXPECT_FALSE(none[0].found);
}

TEST(JsonScan, SixtyFourPathsAtMost) {
    std::string text = "{";
    std::vector<std::string> keys;
    for (int i = 0; i < 70; ++i) {
        keys.push_back("k" + std::to_string(i));
        text += (i ? ",\"" : "\"") + keys.back() + "\":" + std::to_string(i);
    }
    text += "}";
    std::vector<RZJsonIntAt> wanted;
    for (const std::string& key : keys) wanted.push_back({{key}, true, -1});
    ASSERT_EQ(IRZJsonNode::ScanInts(text.data(), text.size(), wanted.data(), wanted.size()), 0);
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(wanted[i].found, i < 64) << i;
        EXPECT_EQ(wanted[i].value, i < 64 ? i : -1) << i;
    }
}

}  // namespace
