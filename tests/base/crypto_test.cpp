// Hashes, AES-CBC, Base64 and random bytes against published vectors.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "RZBase/RZCrypto.h"
#include "RZSettings.h"

namespace {

// Two digits make a byte, so "0f10" gives 15 and 16. A single digit left at the end is ignored.
std::vector<unsigned char> FromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Passing the string's size keeps the empty text and embedded zero bytes valid as input.
std::string Sha256Hex(const std::string& text) {
    unsigned char digest[32];
    RZSHA256(text.data(), text.size(), digest);
    return RZHexText(digest, 32);
}

// Decrypts AES-CBC without padding (to check the encryption independently).
std::vector<unsigned char> Decrypt(const std::vector<unsigned char>& cipher, const unsigned char* key, int bits,
                                   const unsigned char* iv) {
    // One spare block, since OpenSSL may write up to a block more than the input length.
    std::vector<unsigned char> plain(cipher.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, bits == 128 ? EVP_aes_128_cbc() : EVP_aes_256_cbc(), nullptr, key, iv);
    // Without padding OpenSSL neither checks nor strips the last block, so the zero fill stays
    // visible to the tests.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0, m = 0;
    EVP_DecryptUpdate(ctx, plain.data(), &n, cipher.data(), static_cast<int>(cipher.size()));
    EVP_DecryptFinal_ex(ctx, plain.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    // Cuts the spare room off, leaving the bytes that the two calls reported.
    plain.resize(static_cast<size_t>(n + m));
    return plain;
}

std::vector<unsigned char> Decode(const std::string& text) {
    size_t length = 0;
    // The decoder hands over a buffer that the caller releases with free.
    unsigned char* data = RZBASE64Decode(text.c_str(), text.size(), &length);
    EXPECT_NE(data, nullptr) << text;
    // EXPECT does not stop the function, so a null result has to leave here before it is used as a
    // range.
    if (!data) return {};
    std::vector<unsigned char> bytes(data, data + length);
    std::free(data);
    return bytes;
}

}  // namespace

TEST(Sha256, Fips180Vectors) {
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room for the padding and length in the first 64-byte block, so a
    // second one is hashed.
    EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding fills a block of its own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Md5, Abc) {
    unsigned char digest[16];
    RZMD5("abc", 3, digest);
    // Also fixes that RZHexText writes lower-case digits.
    EXPECT_EQ(RZHexText(digest, 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Base64, Rfc4648VectorsBothWays) {
    // Lengths 0 to 6 cover each remainder modulo 3: one byte over takes two pads, two bytes over
    // take one, whole groups none.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        // The encoded text belongs to the caller, who frees it.
        char* text = RZBASE64Encode(plain, std::strlen(plain));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, encoded);
        std::free(text);

        // A value no vector can produce, so the check fails if the decoder leaves length unset.
        size_t length = 99;
        unsigned char* data = RZBASE64Decode(encoded, std::strlen(encoded), &length);
        if (*encoded == '\0') {
            // length 0 means "up to the terminator": the empty text decodes to nothing
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(length, 0u);
        } else {
            ASSERT_NE(data, nullptr) << encoded;
            EXPECT_EQ(length, std::strlen(plain));
            EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), plain);
            // The terminator is there for text use and is not counted in length.
            EXPECT_EQ(data[length], '\0');  // terminated after the data
        }
        std::free(data);
    }
}

TEST(Base64, LengthZeroReadsToTerminator) {
    size_t length = 0;
    unsigned char* data = RZBASE64Decode("Zm9vYmFy", 0, &length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), "foobar");
    std::free(data);
    // the length limits the text read
    data = RZBASE64Decode("Zm9vYmFyXXXX", 8, &length);
    ASSERT_NE(data, nullptr);
    // Eight characters are two groups of three bytes; the four after them are not read.
    EXPECT_EQ(length, 6u);
    std::free(data);
}

TEST(Base64, BinaryDataWithNulsRoundTrips) {
    std::vector<unsigned char> bytes;
    // The factor 37 is odd, so the first 256 steps already visit every byte value.
    for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<unsigned char>((i * 37) % 256));
    // Zero bytes at the start, inside and at the end show that neither direction stops at a
    // terminator.
    bytes[0] = bytes[10] = bytes[999] = 0;
    char* text = RZBASE64Encode(bytes.data(), bytes.size());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strchr(text, '\n'), nullptr);  // no line breaks
    // Groups are rounded up: 1000 bytes make 334 groups, which are 1336 characters.
    EXPECT_EQ(std::strlen(text), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(Decode(text), bytes);
    std::free(text);
    EXPECT_EQ(Decode("AAE="), (std::vector<unsigned char>{0, 1}));
}

// A value of a pretty-printed reply: XML white space anywhere, also inside
// a group, between the pads and after them.
TEST(Base64, XmlWhiteSpaceIsSkippedAnywhere) {
    const std::vector<unsigned char> foobar = {'f', 'o', 'o', 'b', 'a', 'r'};
    const std::vector<unsigned char> foob = {'f', 'o', 'o', 'b'};
    const struct {
        const char* text;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"Zm9v\r\nYmFy\n", foobar},
        {"Zm9v YmFy", foobar},
        {"Zm9v\tYmFy", foobar},
        {"\n\t\tZm9vYmFy\n\t", foobar},
        {"  Z m 9 v Y m F y  ", foobar},
        {"Zm9v\r\n\t  YmFy \t\r\n", foobar},
        {"Zm9vYg= =", foob},
        {"Zm9vYg==\t \n", foob},
        {"\t\n \r", {}},
    };
    // The last row, white space alone, must give an empty buffer and not null, because Decode
    // expects a non-null result.
    for (const auto& c : cases) EXPECT_EQ(Decode(c.text), c.bytes) << c.text;

    // Other control characters and blanks outside ASCII are no white space.
    for (const char* text : {"Zm9v\vYmFy", "Zm9v\fYmFy", "Zm9v\xa0YmFy", "Zm9v\xc2\xa0YmFy"}) {
        // Starts non-zero to show that a rejected text also resets the length.
        size_t length = 9;
        unsigned char* data = RZBASE64Decode(text, std::strlen(text), &length);
        EXPECT_EQ(data, nullptr) << text;
        EXPECT_EQ(length, 0u);
        std::free(data);
    }
}

TEST(Base64, InvalidInputGivesNull) {
    const char* invalid[] = {
        "Zg",        // padding missing
        "Zg=",       // padding short
        "Zm9",       // not a whole group
        "Z===",      // three pad characters
        "====",      // only padding
        "Zg==Zg==",  // padding inside
        "Zm=v",      // '=' before a character
        "Zm9 v=",    // white space does not complete a group
        "Zm9v*mFy",  // outside the alphabet
        "Zm9v-_Fy",  // URL-safe alphabet
        "Zm9vYmFy=", // trailing pad after a whole group
    };
    // Failure is reported twice, by null and by a length of 0, so a caller that looks only at the
    // length reads nothing.
    for (const char* text : invalid) {
        size_t length = 77;
        unsigned char* data = RZBASE64Decode(text, std::strlen(text), &length);
        EXPECT_EQ(data, nullptr) << text;
        EXPECT_EQ(length, 0u) << text;
        // Does nothing for null, and releases the buffer should the expectation above fail.
        std::free(data);
    }
    size_t length = 5;
    // A null text is treated like invalid input, even with length 0.
    EXPECT_EQ(RZBASE64Decode(nullptr, 0, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(Base64, EncodeEmptyGivesEmptyText) {
    // Null is accepted when the length is 0; the result is an allocated empty string that still
    // has to be freed.
    char* text = RZBASE64Encode(nullptr, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    std::free(text);
}

// NIST SP 800-38A F.2.1 and F.2.5 (CBC-AES128/256.Encrypt).
TEST(Aes, CbcKnownAnswer) {
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    struct Case {
        int bits;
        const char* key;
        const char* cipher;
    } cases[] = {
        {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
        {128, "2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    };
    for (const Case& c : cases) {
        // Encryption works in place, so each case rebuilds the plain text.
        auto buffer = FromHex(plain);
        // The temporary key vector lives until the whole expression ends, so its pointer stays
        // valid during the call.
        ASSERT_EQ(RZAESCBCEncryptBlocks(buffer.data(), buffer.size(), FromHex(c.key).data(), c.bits, iv.data()), 0);
        EXPECT_EQ(RZHexText(buffer.data(), buffer.size()), c.cipher) << c.bits;
    }
}

// Each call has just one bad argument, so every check is tried on its own.
TEST(Aes, BlocksRejectsBadArguments) {
    unsigned char buffer[20] = {};
    unsigned char key[32] = {};
    EXPECT_EQ(RZAESCBCEncryptBlocks(buffer, 20, key, 256, RZHeaderIV()), -1);  // not whole blocks
    EXPECT_EQ(RZAESCBCEncryptBlocks(buffer, 16, key, 192, RZHeaderIV()), -1);  // key size
    EXPECT_EQ(RZAESCBCEncryptBlocks(buffer, 16, nullptr, 256, RZHeaderIV()), -1);
}

TEST(Aes, ZeroPaddingToWholeBlocks) {
    unsigned char key[32];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    // The lengths lie just below, on and just above the block boundaries at 16 and 32.
    for (size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        std::string password;
        for (size_t i = 0; i < length; ++i) password.push_back(static_cast<char>('a' + i % 26));
        CRZString out("prefix:");
        ASSERT_EQ(RZAESCBCEncrypt(out, password.data(), password.size(), key, 256), 0);
        ASSERT_EQ(out.str().compare(0, 7, "prefix:"), 0);  // appended
        auto cipher = Decode(out.str().substr(7));
        // Rounds up to whole blocks: 16 bytes stay one block and 17 take two. Unlike PKCS#7
        // padding, a full block gets no extra one.
        size_t blocks = (length + 15) / 16;
        ASSERT_EQ(cipher.size(), blocks * 16) << length;
        // RZAESCBCEncrypt takes no IV, so decrypting with RZHeaderIV shows which one it uses.
        auto plain = Decrypt(cipher, key, 256, RZHeaderIV());
        std::vector<unsigned char> expected(password.begin(), password.end());
        // Fills the expected text with zeros up to the block end. The padding does not record the
        // original length.
        expected.resize(blocks * 16, 0);
        EXPECT_EQ(plain, expected) << length;
    }
}

TEST(Aes, EncryptOneAndTwoBlocksWith128BitKey) {
    const unsigned char key[] = "Tm7wQePsYb2KdLa4";
    CRZString one, two;
    ASSERT_EQ(RZAESCBCEncrypt(one, "0123456789abcdef", 16, key, 128), 0);
    // The seventeenth character spills into a second block, hence 32 bytes of cipher.
    ASSERT_EQ(RZAESCBCEncrypt(two, "0123456789abcdefg", 17, key, 128), 0);
    EXPECT_EQ(Decode(one.str()).size(), 16u);
    EXPECT_EQ(Decode(two.str()).size(), 32u);
    auto plain = Decrypt(Decode(two.str()), key, 128, RZHeaderIV());
    // Only the 17 input bytes are compared; the 15 after them are fill.
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 17), "0123456789abcdefg");
}

TEST(Aes, EmptyInputGivesEmptyText) {
    unsigned char key[32] = {};
    CRZString out;
    // No input means no blocks, so nothing is appended and the call still succeeds.
    EXPECT_EQ(RZAESCBCEncrypt(out, "", 0, key, 256), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(RZAESCBCEncrypt(out, "x", 1, key, 100), -1);
}

TEST(HeaderIV, IsTheBuildSetting) {
    std::string expected = RZCGI_SETTING_HEADER_IV_HEX;
    // RZHexText writes lower case, so the setting's digits are lowered first. The cast matters
    // because tolower is undefined for negative char values.
    for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(RZHexText(RZHeaderIV(), 16), expected);
}

TEST(Random, FillsAndDiffers) {
    unsigned char a[32] = {}, b[32] = {};
    ASSERT_EQ(RZRandomBytes(a, sizeof a), 0);
    ASSERT_EQ(RZRandomBytes(b, sizeof b), 0);
    // Two equal draws of 32 random bytes are too unlikely to matter, so equality means the buffers
    // were not filled randomly.
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    // Null is accepted only when no bytes are wanted.
    EXPECT_EQ(RZRandomBytes(nullptr, 0), 0);
    EXPECT_EQ(RZRandomBytes(nullptr, 4), -1);
}

TEST(Random, FailureHook) {
    unsigned char a[4] = {1, 2, 3, 4};
    // The forced failure lasts until it is switched off. The check that follows is an EXPECT, so
    // the switch is reset even when it fails and later tests get random bytes.
    RZRandomSetFailure(true);
    EXPECT_EQ(RZRandomBytes(a, sizeof a), -1);
    RZRandomSetFailure(false);
    EXPECT_EQ(RZRandomBytes(a, sizeof a), 0);
}
