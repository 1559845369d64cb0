// Caller texts into requests and reply texts into caller fields, safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "RZBase/RZString.h"

// XML character data of text: &, < and > as entity references. Reads at
// most maxLength characters (a caller's fixed field is never read past).
std::string XmlEscape(const char* text, size_t maxLength = SIZE_MAX);
// The contents of a JSON string for text (RFC 8259: quotation mark, reverse
// solidus and control characters escaped). Reads at most maxLength characters.
std::string JsonEscape(const char* text, size_t maxLength = SIZE_MAX);
// Escaped text of a caller's fixed character field (read at most to its width).
template <size_t N>
std::string XmlField(const char (&field)[N]) { return XmlEscape(field, N); }
template <size_t N>
std::string JsonField(const char (&field)[N]) { return JsonEscape(field, N); }

// Copies text into a fixed field only when it is shorter than the field
// (else the field is left empty); false when it did not fit. A null text
// leaves the field empty.
bool CopyIfShorter(char* field, size_t width, const char* text);
template <size_t N>
bool CopyIfShorter(char (&field)[N], const char* text) { return CopyIfShorter(field, N, text); }
// Copies at most width - 1 bytes of text and a terminator. A text that is
// valid UTF-8 as a whole is cut at a character boundary (a character that
// does not fit whole is dropped), so that what was read can be sent back in
// a JSON request; any other text is cut at the width as it is.
void CopyCut(char* field, size_t width, const char* text);
template <size_t N>
void CopyCut(char (&field)[N], const char* text) { CopyCut(field, N, text); }

// True when length bytes at text are valid UTF-8 (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(const char* text, size_t length);

// atoi with range checking: atoi's result for every text whose number fits
// 32 bits; a number beyond the range gives the nearest limit; null gives 0.
int32_t TextToInt(const char* text);
// True, with the value in *value, when text is a whole number: optional
// blanks, an optional sign, digits, optional blanks and nothing else ("",
// "x" and "0abc" are not). The value is range-checked as TextToInt.
bool TextToWholeInt(const char* text, int32_t* value);
// The same for 64 bits.
int64_t TextToInt64(const char* text);
// strtoul's reading of an unsigned 32-bit number (decimal); beyond the
// range gives UINT32_MAX; null gives 0.
uint32_t TextToUint(const char* text);
