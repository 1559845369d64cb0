// Small text helpers shared by the base layer's sources.
#pragma once

#include <string>

#include <openssl/crypto.h>

namespace rzbase {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII comparison without regard to case.
inline bool EqualNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Clears a text that may have held a secret, overwriting all of its storage
// first (also what an erase left beyond its end).
inline void Wipe(std::string& text) {
    text.resize(text.capacity());
    if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());
    text.clear();
}

}  // namespace rzbase
