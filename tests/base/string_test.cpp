// CRZString.
#include <cstdlib>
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
        {"Zm9v YmFy", false, ""},
        {"Zm9v-_Fy", false, ""},
        {"Zm9vYmFy=", false, ""},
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
