// CRZString.
#include <cstdlib>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "RZBase/RZString.h"

TEST(String, AppendFormatsWithoutLimit) {
    CRZString s;
    EXPECT_EQ(s.Append("%d-%s", 7, "x"), 3);
    const std::string big(3 * 1024 * 1024 + 17, 'q');
    EXPECT_EQ(s.Append("[%s]", big.c_str()), static_cast<int>(big.size() + 2));
    ASSERT_EQ(s.GetLength(), 3 + big.size() + 2);
    EXPECT_EQ(s.str(), "7-x[" + big + "]");
    s.AppendText("%s%n");  // a finished text, never a format
    EXPECT_EQ(s.str().substr(s.GetLength() - 4), "%s%n");
    s.Empty();
    s.AppendSTR("abcdef", 3);
    s.AppendSTR(std::string("ab\0cd", 5).c_str(), 5);  // stops at a terminator
    s.AppendChar('z', 2);
    EXPECT_EQ(s, "abcabzz");
    EXPECT_EQ(s.Length(), 7u);
}

TEST(String, BufferNullWhenEmpty) {
    CRZString s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s.c_str(), "");
    s = "x";
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_STREQ(s.GetBuffer(), "x");
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    char* buffer = s.AllocBuffer(4);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[4], '\0');
    EXPECT_EQ(s.GetLength(), 4u);
}

TEST(String, EqualityWithTexts) {
    CRZString s("abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_FALSE(s == nullptr);
    EXPECT_TRUE(s != "abd");
    EXPECT_TRUE(CRZString::IsEqual("a", "a"));
    EXPECT_FALSE(CRZString::IsEqual(nullptr, nullptr));
    EXPECT_FALSE(CRZString::IsEqual("a", nullptr));
}

TEST(String, ReplaceEveryOccurrence) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
        int count;
    } cases[] = {
        {"a/pwd/b/pwd", "/pwd", "", "a/b", 2},
        {"aaa", "a", "aa", "aaaaaa", 3},  // the replacement is not searched again
        {"abc", "x", "y", "abc", 0},
        {"abc", "", "y", "abc", 0},
        {"abc", "b", nullptr, "ac", 1},
        {"", "a", "b", "", 0},
    };
    for (const Case& c : cases) {
        CRZString s(c.text);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
    }
    CRZString s("abc");
    EXPECT_EQ(s.Replace(nullptr, "x"), 0);
}

TEST(String, FindCopyClone) {
    const char* text = "http://u:p@127.0.0.1/adminapp";
    EXPECT_EQ(CRZString::Find("@127.0.0.1", text), text + 10);
    EXPECT_EQ(CRZString::Find("adminapp", text, 10), nullptr);  // only the first 10 characters
    EXPECT_EQ(CRZString::Find("x", nullptr), nullptr);
    EXPECT_EQ(CRZString::Find(nullptr, text), nullptr);
    EXPECT_EQ(CRZString::Find("", text), text);

    char field[5];
    CRZString::Copy(field, "abcdefgh", sizeof field);
    EXPECT_STREQ(field, "abcd");
    CRZString::Copy(field, nullptr, sizeof field);
    EXPECT_STREQ(field, "");
    CRZString::Copy(field, "ab", sizeof field);
    EXPECT_STREQ(field, "ab");

    char* copy = CRZString::Clone("hello", 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "hello");
    std::free(copy);
    copy = CRZString::Clone("hello", 3);
    EXPECT_STREQ(copy, "hel");
    std::free(copy);
    EXPECT_EQ(CRZString::Clone(nullptr), nullptr);
}

TEST(String, Base64Decode) {
    struct Case {
        const char* text;
        bool valid;
        std::string bytes;
    } cases[] = {
        // RFC 4648 test vectors
        {"", true, ""},
        {"Zg==", true, "f"},
        {"Zm8=", true, "fo"},
        {"Zm9v", true, "foo"},
        {"Zm9vYg==", true, "foob"},
        {"Zm9vYmE=", true, "fooba"},
        {"Zm9vYmFy", true, "foobar"},
        {"Zm9v\r\nYmFy\n", true, "foobar"},
        {"AAE=", true, std::string("\0\1", 2)},
        {"Zg", false, ""},
        {"Zg=", false, ""},
        {"Zm9", false, ""},
        {"Z===", false, ""},
        {"====", false, ""},
        {"Zg==Zg==", false, ""},
        {"Zm=v", false, ""},
        {"Zm9v YmFy", true, "foobar"},
        {"\tZm9v\t\tYm Fy ", true, "foobar"},
        {"Zm9v-_Fy", false, ""},
        {"Zm9vYmFy=", false, ""},
        // white space anywhere: inside a group, between the pads, after them
        {"Zm\r\n9vYm\nFy", true, "foobar"},
        {"Zm9vYg=\r\n=\r\n", true, "foob"},
        {"\n\nZm9vYmE=\n", true, "fooba"},
        {"Zm9vYg= =  ", true, "foob"},
        {"Zm9vYmE=\nZg==", false, ""},   // more text after the padded group
        {"Zm9vYmFyZm9v\x80", false, ""},  // a byte past 127 after whole groups
        {"Zm9vYmFyZm9vYmF", false, ""},   // the last group short
    };
    for (const Case& c : cases) {
        CRZString out("stale");
        EXPECT_EQ(CRZString::BASE64Decode(c.text, 0, out), c.valid) << c.text;
        EXPECT_EQ(out.str(), c.bytes) << c.text;
    }
    CRZString out("stale");
    EXPECT_TRUE(CRZString::BASE64Decode("Zm9vYmFyXXXX", 8, out));  // the length limits the text read
    EXPECT_EQ(out, "foobar");
    EXPECT_FALSE(CRZString::BASE64Decode(nullptr, 0, out));
    EXPECT_TRUE(out.IsEmpty());
}

namespace {

// The decoding rules written out plainly: white space dropped, then whole
// groups of four, "=" only as the end of the last group ("xx==", "xxx=").
bool ReferenceDecode(const std::string& text, std::string& bytes) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t') s += c;
    bytes.clear();
    if (s.size() % 4 != 0) return false;
    for (size_t g = 0; g < s.size(); g += 4) {
        const bool last = g + 4 == s.size();
        size_t pads = 0;
        if (last && s[g + 3] == '=') pads = s[g + 2] == '=' ? 2 : 1;
        unsigned v[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 - pads; ++k) {
            const size_t at = alphabet.find(s[g + k]);
            if (at == std::string::npos) return false;
            v[k] = static_cast<unsigned>(at);
        }
        bytes += static_cast<char>(v[0] << 2 | v[1] >> 4);
        if (pads < 2) bytes += static_cast<char>((v[1] & 0x0f) << 4 | v[2] >> 2);
        if (pads < 1) bytes += static_cast<char>((v[2] & 0x03) << 6 | v[3]);
    }
    return true;
}

}  // namespace

TEST(String, Base64DecodeAgreesWithTheRulesOnRandomText) {
    // Mostly alphabet, with line breaks, pads and strangers mixed in, so
    // that whole groups and the character-by-character path take turns.
    std::mt19937 random(20250301);
    static const char kPool[] = "QUJDRGVmZ2g0NTY3+/AZaz09\r\n==*\x80\0 ";
    const std::string pool(kPool, sizeof kPool - 1);
    int valid = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) {
            // Mostly clean groups; now and then one odd character.
            const bool odd = random() % 8 == 0;
            text += odd ? pool[24 + random() % (pool.size() - 24)] : pool[random() % 24];
        }
        if (round % 3 == 0 && text.size() >= 2) text.replace(text.size() - 2, 2, random() % 2 ? "==" : "A=");
        std::string expected;
        const bool ok = ReferenceDecode(text, expected);
        CRZString out("stale");
        ASSERT_EQ(CRZString::BASE64Decode(text.data(), text.size(), out), ok) << text;
        if (text.empty()) continue;  // length 0 reads to the terminator: covered above
        EXPECT_EQ(out.str(), ok ? expected : std::string()) << text;
        valid += ok;
    }
    EXPECT_GT(valid, 1000);  // the valid side was reached often
}
