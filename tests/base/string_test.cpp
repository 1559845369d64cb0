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
