// Hash, cipher, codec and random functions of the base layer (OpenSSL).
#pragma once

#include <cstddef>

#include "RZBase/RZString.h"

// SHA-256 of length bytes into a 32-byte digest.
void RZSHA256(const void* data, size_t length, unsigned char digest[32]);
// MD5 of length bytes into a 16-byte digest.
void RZMD5(const void* data, size_t length, unsigned char digest[16]);
// Lower-case hexadecimal text of length bytes.
std::string RZHexText(const unsigned char* data, size_t length);

// The fixed 16-byte initialisation vector of the header-password encryption
// (a build setting).
const unsigned char* RZHeaderIV();

// AES-CBC encryption in place of length bytes (a multiple of 16), no padding;
// bits 128 or 256. 0, or -1 when the cipher could not run.
int RZAESCBCEncryptBlocks(unsigned char* buffer, size_t length, const unsigned char* key, int bits,
                          const unsigned char iv[16]);
// AES-CBC of data padded with zero bytes to whole blocks, under key (bits
// 128 or 256) and the header IV, as Base64 text appended to out. 0 or -1.
int RZAESCBCEncrypt(CRZString& out, const void* data, size_t length, const unsigned char* key, int bits);

// Base64 (RFC 4648, no line breaks) of length bytes: a text the caller
// releases with free() (allocated by RZHandOverAlloc), or null when memory
// ran out.
char* RZBASE64Encode(const void* data, size_t length);
// Decodes Base64 text (length 0: up to the terminator), skipping XML white
// space (space, tab, CR, LF) anywhere in it: a buffer (with a terminator
// after the data) the caller releases with free() (allocated by
// RZHandOverAlloc), its size in *outLength; null for text that is not
// Base64 and when memory for the buffer ran out. *outOfMemory, when given,
// tells the two apart: true only for the second.
unsigned char* RZBASE64Decode(const char* text, size_t length, size_t* outLength, bool* outOfMemory = nullptr);

// length bytes from OpenSSL's random generator; 0 or -1.
int RZRandomBytes(unsigned char* buffer, size_t length);
// Test hook: while fail is true, RZRandomBytes fails (-1) and draws nothing.
void RZRandomSetFailure(bool fail);
