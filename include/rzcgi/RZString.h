// CRZString: the growable text that requests, replies and a few records carry.
// Header-only, so that an application that receives or passes one by value
// needs nothing exported from the library beyond its functions.
#pragma once

#include "rzcgi/abi.h"
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

class CRZString {
public:
    CRZString() = default;
    CRZString(const char* text) { if (text) m_text = text; }
    CRZString(const std::string& text) : m_text(text) {}
    CRZString(const CRZString&) = default;
    CRZString(CRZString&&) noexcept = default;
    CRZString& operator=(const CRZString&) = default;
    CRZString& operator=(CRZString&&) noexcept = default;
    CRZString& operator=(const char* text) {
        if (text) m_text.assign(text); else m_text.clear();
        return *this;
    }
    CRZString& operator=(const std::string& text) { m_text = text; return *this; }

    // Equal to a text; a null text equals nothing.
    bool operator==(const char* text) const { return text != nullptr && m_text == text; }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator==(const CRZString& other) const { return m_text == other.m_text; }

    // printf-style append; no length limit. Returns the number of characters appended.
    int Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!format) return 0;
        va_list args;
        va_start(args, format);
        int n = AppendV(format, args);
        va_end(args);
        return n;
    }
    int AppendV(const char* format, va_list args) {
        va_list copy;
        va_copy(copy, args);
        char small[256];
        int n = std::vsnprintf(small, sizeof small, format, copy);
        va_end(copy);
        if (n < 0) return 0;
        if (static_cast<size_t>(n) < sizeof small) {
            m_text.append(small, static_cast<size_t>(n));
        } else {
            size_t old = m_text.size();
            m_text.resize(old + static_cast<size_t>(n) + 1);
            std::vsnprintf(&m_text[old], static_cast<size_t>(n) + 1, format, args);
            m_text.resize(old + static_cast<size_t>(n));
        }
        return n;
    }
    // Appends a finished text unchanged (never read as a format).
    void AppendText(const char* text) { if (text) m_text.append(text); }
    void AppendText(const std::string& text) { m_text.append(text); }
    // Appends n characters of text (stops early at a terminator).
    void AppendSTR(const char* text, size_t n) {
        if (!text) return;
        m_text.append(text, strnlen(text, n));
    }
    // Appends the character c, n times.
    void AppendChar(char c, size_t n = 1) { m_text.append(n, c); }

    void Empty() { m_text.clear(); }
    bool IsEmpty() const { return m_text.empty(); }
    // The text, or null when the string holds no text.
    char* GetBuffer() { return m_text.empty() ? nullptr : &m_text[0]; }
    const char* GetBuffer() const { return m_text.empty() ? nullptr : m_text.c_str(); }
    // The text, or "" when the string holds none.
    const char* c_str() const { return m_text.c_str(); }
    size_t GetLength() const { return m_text.size(); }
    size_t Length() const { return m_text.size(); }
    // Makes the string n zero characters long and returns its storage
    // (n + 1 bytes, the last one a terminator).
    char* AllocBuffer(size_t n) { m_text.assign(n, '\0'); return &m_text[0]; }
    // Replaces every occurrence of from by to, in place; returns the count.
    int Replace(const char* from, const char* to) {
        if (!from || !*from) return 0;
        const std::string f(from), t(to ? to : "");
        int count = 0;
        for (size_t pos = m_text.find(f); pos != std::string::npos; pos = m_text.find(f, pos + t.size())) {
            m_text.replace(pos, f.size(), t);
            ++count;
        }
        return count;
    }
    // Debug output of the text to stderr. Dump is inline, compiled into the
    // code that calls it: a call in the application prints only when the
    // application itself is compiled with RZCGI_DEBUG_OUTPUT defined, whatever
    // the library was built with (the package defines nothing); a call inside
    // the library follows the library's build setting RZCGI_DEBUG_OUTPUT.
    void Dump() const {
#if defined(RZCGI_DEBUG_OUTPUT)
        std::fprintf(stderr, "%s\n", m_text.c_str());
#endif
    }

    const std::string& str() const { return m_text; }
    std::string& str() { return m_text; }

    // First occurrence of needle in the first n characters of text (all of
    // it when n is 0), or null.
    static const char* Find(const char* needle, const char* text, size_t n = 0) {
        if (!needle || !text) return nullptr;
        size_t len = n ? strnlen(text, n) : std::strlen(text);
        size_t nl = std::strlen(needle);
        if (nl == 0) return text;
        if (nl > len) return nullptr;
        for (size_t i = 0; i + nl <= len; ++i)
            if (std::memcmp(text + i, needle, nl) == 0) return text + i;
        return nullptr;
    }
    // True when both texts are equal; a null text equals nothing.
    static bool IsEqual(const char* a, const char* b) {
        return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
    }
    // Copies at most n - 1 characters of text and a terminator into field.
    static void Copy(char* field, const char* text, size_t n) {
        if (!field || n == 0) return;
        size_t len = text ? strnlen(text, n - 1) : 0;
        if (len) std::memcpy(field, text, len);
        field[len] = '\0';
    }
    // A malloc'd copy of text (n characters, or all of it when n is 0) that
    // the caller releases with free(); null for a null text or no memory.
    static char* Clone(const char* text, size_t n = 0) {
        if (!text) return nullptr;
        size_t len = n ? strnlen(text, n) : std::strlen(text);
        char* copy = static_cast<char*>(std::malloc(len + 1));
        if (!copy) return nullptr;
        std::memcpy(copy, text, len);
        copy[len] = '\0';
        return copy;
    }

    // Decodes Base64 text (RFC 4648; length 0: up to the terminator) into
    // out, which then holds the bytes, NULs included. XML's white space
    // (space, tab, CR, LF) is skipped anywhere, as a value of a
    // pretty-printed document holds it; anything else outside the alphabet, a group of fewer than four
    // characters or "=" other than one or two at the very end makes the
    // text invalid: false, with out empty.
    static bool BASE64Decode(const char* text, size_t length, CRZString& out) {
        out.m_text.clear();
        if (!text) return false;
        if (length == 0) length = std::strlen(text);
        // Value of each character: 0..63 in the alphabet, kPad for "=",
        // kSpace for space, tab, CR and LF, kBad for anything else.
        enum : signed char { kBad = -1, kPad = -2, kSpace = -3 };
        struct Table {
            signed char v[256];
            constexpr Table() : v() {
                for (int i = 0; i < 256; ++i) v[i] = kBad;
                for (int i = 0; i < 26; ++i) {
                    v['A' + i] = static_cast<signed char>(i);
                    v['a' + i] = static_cast<signed char>(26 + i);
                }
                for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<signed char>(52 + i);
                v[static_cast<unsigned char>('+')] = 62;
                v[static_cast<unsigned char>('/')] = 63;
                v[static_cast<unsigned char>('=')] = kPad;
                for (char space : {' ', '\t', '\r', '\n'}) v[static_cast<unsigned char>(space)] = kSpace;
            }
        };
        static constexpr Table kTable{};
        const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
        // Every four characters give at most three bytes.
        std::string bytes(length / 4 * 3 + 3, '\0');
        unsigned char* o = reinterpret_cast<unsigned char*>(&bytes[0]);
        unsigned group[4] = {0, 0, 0, 0};
        size_t filled = 0;       // characters of the current group
        bool secondPad = false;  // "xx=" seen: one more "=" must follow
        bool ended = false;      // the padded last group is complete
        for (size_t i = 0; i < length;) {
            if (filled == 0 && !ended && !secondPad) {
                // Whole groups of four alphabet characters, straight from the text.
                for (; i + 4 <= length; i += 4) {
                    const int a = kTable.v[in[i]], b = kTable.v[in[i + 1]], c = kTable.v[in[i + 2]],
                              d = kTable.v[in[i + 3]];
                    if ((a | b | c | d) < 0) break;
                    o[0] = static_cast<unsigned char>(a << 2 | b >> 4);
                    o[1] = static_cast<unsigned char>((b & 0x0f) << 4 | c >> 2);
                    o[2] = static_cast<unsigned char>((c & 0x03) << 6 | d);
                    o += 3;
                }
                if (i >= length) break;
            }
            // One character at a time: white space, padding, the last group.
            const int v = kTable.v[in[i++]];
            if (v == kSpace) continue;
            if (ended) return false;
            if (secondPad) {
                if (v != kPad) return false;
                *o++ = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
                secondPad = false;
                ended = true;
                continue;
            }
            if (v == kPad) {
                if (filled == 3) {
                    *o++ = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
                    *o++ = static_cast<unsigned char>((group[1] & 0x0f) << 4 | group[2] >> 2);
                    ended = true;
                } else if (filled == 2) {
                    secondPad = true;
                } else {
                    return false;
                }
                filled = 0;
                continue;
            }
            if (v < 0) return false;
            group[filled++] = static_cast<unsigned>(v);
            if (filled == 4) {
                *o++ = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
                *o++ = static_cast<unsigned char>((group[1] & 0x0f) << 4 | group[2] >> 2);
                *o++ = static_cast<unsigned char>((group[2] & 0x03) << 6 | group[3]);
                filled = 0;
            }
        }
        if (filled != 0 || secondPad) return false;
        bytes.resize(static_cast<size_t>(o - reinterpret_cast<unsigned char*>(&bytes[0])));
        out.m_text.swap(bytes);
        return true;
    }

private:
    std::string m_text;
};
