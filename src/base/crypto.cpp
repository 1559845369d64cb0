// Hashes, AES-CBC, Base64 and random bytes on OpenSSL's libcrypto.
#include "RZBase/RZCrypto.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "RZBase/RZHandOver.h"
#include "RZSettings.h"

namespace {

// Wraps OpenSSL for callers that pass a pointer and a length; the encryption, Base64 and random
// functions report failure as -1 or a null pointer. RZAESCBCEncrypt ties most of it together: it
// zero-pads a copy of the data, encrypts that copy in place under the IV from RZHeaderIV, and
// appends its Base64 text to the caller's string. The loops that encrypt, encode and draw random
// bytes work in pieces whose length fits an int. The state shared between calls is the IV, built
// on first use, and the flag that makes RZRandomBytes fail.
const unsigned char kEmpty[1] = {0};

// Null data hashes as empty input, whatever length says; kEmpty then gives OpenSSL a readable
// address for the zero bytes.
void Digest(const EVP_MD* md, const void* data, size_t length, unsigned char* out) {
    if (!data) length = 0;
    EVP_Digest(length ? data : kEmpty, length, out, nullptr, md, nullptr);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;  // the build checks the setting's digits
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Largest piece handed to one EVP call whose length is an int.
constexpr size_t kChunk = static_cast<size_t>(1) << 30;  // a multiple of 4 and 16

}  // namespace

void RZSHA256(const void* data, size_t length, unsigned char digest[32]) {
    Digest(EVP_sha256(), data, length, digest);
}

void RZMD5(const void* data, size_t length, unsigned char digest[16]) {
    Digest(EVP_md5(), data, length, digest);
}

// Two lowercase digits per byte, high half first: 0xAF gives "af". Null data gives an empty text.
std::string RZHexText(const unsigned char* data, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    if (!data) return text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(kHex[data[i] >> 4]);
        text.push_back(kHex[data[i] & 0x0f]);
    }
    return text;
}

const unsigned char* RZHeaderIV() {
    // Built once, even when threads race to the first call, so the returned pointer stays valid
    // for later calls.
    static const std::array<unsigned char, 16> iv = [] {
        // 33 is the 32 digits plus the literal's terminating NUL.
        static_assert(sizeof(RZCGI_SETTING_HEADER_IV_HEX) == 33, "the header IV needs 32 hex digits");
        const char* hex = RZCGI_SETTING_HEADER_IV_HEX;
        std::array<unsigned char, 16> bytes{};
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
        return bytes;
    }();
    return iv.data();
}

// Encrypts in place and adds no padding, so length must be a multiple of 16. The key must hold
// bits / 8 bytes. A failure part way leaves the earlier pieces already encrypted.
int RZAESCBCEncryptBlocks(unsigned char* buffer, size_t length, const unsigned char* key, int bits,
                          const unsigned char iv[16]) {
    if (length % 16 != 0 || !key || !iv || (length && !buffer)) return -1;
    const EVP_CIPHER* cipher = bits == 128 ? EVP_aes_128_cbc() : bits == 256 ? EVP_aes_256_cbc() : nullptr;
    if (!cipher) return -1;
    if (length == 0) return 0;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    // With padding off, whole blocks in give the same number of bytes out, which the loop's check
    // on written relies on.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, key, iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return -1;
    // The chain carries over from one piece to the next.
    for (size_t done = 0; done < length;) {
        size_t piece = std::min(length - done, kChunk);  // kChunk is a multiple of 16
        int written = 0;
        if (EVP_EncryptUpdate(ctx.get(), buffer + done, &written, buffer + done, static_cast<int>(piece)) != 1 ||
            static_cast<size_t>(written) != piece)
            return -1;
        done += piece;
    }
    unsigned char tail[16];
    int written = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), tail, &written) != 1 || written != 0) return -1;
    return 0;
}

// Appends to out, which stays as it was on failure or for empty input (result 0).
int RZAESCBCEncrypt(CRZString& out, const void* data, size_t length, const unsigned char* key, int bits) {
    if ((length && !data) || !key || (bits != 128 && bits != 256)) return -1;
    if (length == 0) return 0;
    if (length > SIZE_MAX - 15) return -1;
    // Rounds up to whole blocks: 20 bytes become 32, while 16 stay 16 with no extra block.
    size_t padded = (length + 15) / 16 * 16;
    std::vector<unsigned char> block(padded, 0);
    std::memcpy(block.data(), data, length);
    int result = RZAESCBCEncryptBlocks(block.data(), padded, key, bits, RZHeaderIV());
    if (result == 0) {
        char* text = RZBASE64Encode(block.data(), padded);
        if (text) {
            out.AppendText(text);
            std::free(text);
        } else {
            result = -1;
        }
    }
    // Reached on success and failure alike, since a failed encryption can leave plain data in the
    // copy.
    OPENSSL_cleanse(block.data(), block.size());
    return result;
}

char* RZBASE64Encode(const void* data, size_t length) {
    if (length && !data) return nullptr;
    size_t groups = length / 3 + (length % 3 != 0);
    if (groups > (SIZE_MAX - 1) / 4) return nullptr;
    char* text = static_cast<char*>(RZHandOverAlloc(groups * 4 + 1));
    if (!text) return nullptr;
    const unsigned char* in = static_cast<const unsigned char*>(data);
    size_t written = 0;
    constexpr size_t piece = kChunk / 4 * 3;  // whole groups of three bytes
    for (size_t done = 0; done < length;) {
        size_t n = std::min(length - done, piece);
        int produced = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text + written), in + done,
                                       static_cast<int>(n));
        written += static_cast<size_t>(produced);
        done += n;
    }
    text[written] = '\0';
    return text;
}

unsigned char* RZBASE64Decode(const char* text, size_t length, size_t* outLength, bool* outOfMemory) {
    if (outLength) *outLength = 0;
    if (outOfMemory) *outOfMemory = false;
    CRZString bytes;
    // Values come from replies, pretty-printed ones too: any XML white space is skipped.
    if (!CRZString::BASE64Decode(text, length, bytes)) return nullptr;
    const size_t size = bytes.Length();
    unsigned char* out = static_cast<unsigned char*>(RZHandOverAlloc(size + 1));
    if (!out) {
        if (outOfMemory) *outOfMemory = true;
        return nullptr;
    }
    if (size) std::memcpy(out, bytes.str().data(), size);
    out[size] = '\0';
    if (outLength) *outLength = size;
    return out;
}

namespace {
std::atomic<bool> g_randomFails{false};
}  // namespace

void RZRandomSetFailure(bool fail) { g_randomFails = fail; }

// After a failure the buffer may be partly filled, so its contents must not be used.
int RZRandomBytes(unsigned char* buffer, size_t length) {
    if ((length && !buffer) || g_randomFails) return -1;
    for (size_t done = 0; done < length;) {
        size_t piece = std::min(length - done, kChunk);
        if (RAND_bytes(buffer + done, static_cast<int>(piece)) != 1) return -1;
        done += piece;
    }
    return 0;
}
