// UTF-8 validation and the cut of reply texts into fixed fields.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/values.h"

namespace {

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},                  // é
        {"\xE4\xB8\xAD\xE6\x96\x87", true},  // two CJK characters
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\xC3", false},                     // truncated
        {"\xE4\xB8", false},                 // truncated
        {"\x80", false},                     // lone continuation
        {"\xC0\xAF", false},                 // overlong '/'
        {"\xE0\x80\xAF", false},             // overlong
        {"\xED\xA0\x80", false},             // surrogate U+D800
        {"\xF4\x90\x80\x80", false},         // past U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"ok\xC3(", false},                  // lead byte followed by no continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text.data(), c.text.size()), c.valid) << testing::PrintToString(c.text);
    // The length given is what counts, not a terminator.
    EXPECT_TRUE(IsValidUtf8("\xC3\xA9", 0));
    EXPECT_FALSE(IsValidUtf8("\xC3\xA9", 1));
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_TRUE(IsValidUtf8(withZero, sizeof withZero));
}

TEST(CopyCut, KeepsWholeCharactersOfAValidText) {
    const std::string han = "\xE4\xB8\xAD";  // three bytes
    const struct {
        std::string text;
        size_t width;
        std::string kept;
    } cases[] = {
        {"abcdef", 4, "abc"},                        // ASCII: width - 1 bytes
        {"abc", 4, "abc"},                           // fits exactly
        {han + han, 7, han + han},                   // fits exactly
        {han + han, 6, han},                         // second character one byte short
        {han + han, 5, han},                         // two bytes short
        {"ab" + han, 4, "ab"},                       // cut after its first byte
        {"a\xF0\x9F\x98\x80", 4, "a"},               // four-byte character dropped whole
        {"a\xF0\x9F\x98\x80", 6, "a\xF0\x9F\x98\x80"},
        {"\xC3\xA9\xC3\xA9", 4, "\xC3\xA9"},
        // Not valid UTF-8: cut at the width as before.
        {"\xFF" "ab" + han, 5, "\xFF" "ab\xE4"},
        {"ab\xE4\xB8", 4, "ab\xE4"},                 // the straddling character is itself broken
        // What comes after the cut counts too: a text broken past the
        // straddling character, near it or far behind, is no valid text.
        {"ab" + han + "\x80", 4, "ab\xE4"},
        {"ab\xC3\xA9\xFF", 4, "ab\xC3"},
        {"ab" + han + std::string(40, 'x') + "\xC3", 4, "ab\xE4"},
        {"ab" + han + std::string(40, 'x') + han, 4, "ab"},
    };
    for (const auto& c : cases) {
        char field[16];
        std::memset(field, 'x', sizeof field);
        CopyCut(field, c.width, c.text.c_str());
        EXPECT_EQ(std::string(field), c.kept) << testing::PrintToString(c.text) << " width " << c.width;
    }
}

TEST(CopyCut, ElevenThreeByteCharactersInThirtyTwoBytes) {
    // 33 bytes into a 32-byte field: ten characters stay, valid for a JSON request.
    std::string name;
    for (int i = 0; i < 11; ++i) name += "\xE7\x8E\x8B";
    char field[32];
    CopyCut(field, name.c_str());
    EXPECT_EQ(std::strlen(field), 30u);
    EXPECT_TRUE(IsValidUtf8(field, std::strlen(field)));
    EXPECT_EQ(std::string(field), name.substr(0, 30));
}

TEST(CopyCut, NullAndEmpty) {
    char field[4] = {'x', 'x', 'x', 'x'};
    CopyCut(field, nullptr);
    EXPECT_STREQ(field, "");
    CopyCut(field, sizeof field, "");
    EXPECT_STREQ(field, "");
    char one[1] = {'x'};
    CopyCut(one, "\xE4\xB8\xAD");
    EXPECT_STREQ(one, "");
}

}  // namespace
