// Escaping of caller texts, copies into fixed fields, range-checked numbers.

#include "session/values.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "RZBase/RZJson.h"

std::string XmlEscape(const char* text, size_t maxLength) {
    std::string out;
    if (!text) return out;
    size_t length = strnlen(text, maxLength);
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string JsonEscape(const char* text, size_t maxLength) {
    std::string out;
    if (!text) return out;
    const size_t length = strnlen(text, maxLength);
    out.reserve(length);
    RZJsonAppendEscaped(out, std::string_view(text, length));
    return out;
}

bool CopyIfShorter(char* field, size_t width, const char* text) {
    if (!field || width == 0) return false;
    field[0] = '\0';
    if (!text) return false;
    size_t length = strnlen(text, width);
    if (length >= width) return false;
    std::memcpy(field, text, length + 1);
    return true;
}

namespace {

// Length of the UTF-8 sequence that lead starts (1 to 4), or 0 for a byte
// that starts none (a continuation byte, 0xC0, 0xC1, 0xF5 and above).
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Length of the valid sequence at text[0..available), or 0 when it is not one.
size_t Utf8Sequence(const unsigned char* text, size_t available) {
    const size_t length = Utf8SequenceLength(text[0]);
    if (length == 0 || length > available) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((text[i] & 0xC0) != 0x80) return 0;
    // The second byte's range rules out overlong forms, surrogates and
    // code points past U+10FFFF.
    const unsigned char lead = text[0], second = text[1];
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}

}  // namespace

bool IsValidUtf8(const char* text, size_t length) {
    if (!text) return length == 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t n = Utf8Sequence(bytes + i, length - i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void CopyCut(char* field, size_t width, const char* text) {
    if (!field || width == 0) return;
    size_t length = text ? strnlen(text, width - 1) : 0;
    auto continuation = [text](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80; };
    // A cut before a continuation byte falls inside a character, whose lead
    // lies at most three bytes back. Only a valid text (the whole of it, also
    // what lies past the cut) loses the partial character; other bytes are
    // cut as they are.
    if (length == width - 1 && length > 0 && continuation(length) && IsValidUtf8(text, std::strlen(text))) {
        while (length > 0 && continuation(length)) --length;
    }
    if (length) std::memcpy(field, text, length);
    field[length] = '\0';
}

int64_t TextToInt64(const char* text) {
    if (!text) return 0;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    return value;  // strtoll saturates at the limits on overflow
}

int32_t TextToInt(const char* text) {
    int64_t value = TextToInt64(text);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t TextToUint(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text) return 0;
    if (value > UINT32_MAX) {
        // A negative text wraps like strtoul; anything beyond 32 bits saturates.
        const char* p = text;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
        if (*p == '-') return static_cast<uint32_t>(value);
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

bool TextToWholeInt(const char* text, int32_t* value) {
    if (!text) return false;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const char* p = text;
    while (blank(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    while (blank(*p)) ++p;
    if (*p != '\0') return false;
    if (value) *value = TextToInt(text);
    return true;
}
