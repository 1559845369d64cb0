// Base64 decoding of arbitrary reply texts (pictures come as Base64), and
// the encoder beside it: what one writes the other reads back.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "support/fuzz_support.h"

FUZZ_TARGET(const uint8_t* data, size_t size) {
    // Decode exactly size bytes of text that has no terminator.
    std::vector<char> exact(data, data + size);
    size_t decodedSize = 12345;
    unsigned char* decoded = RZBASE64Decode(exact.data(), exact.size(), &decodedSize);
    if (!decoded) {
        FUZZ_CHECK(decodedSize == 0);
    } else {
        FUZZ_CHECK(decoded[decodedSize] == '\0');
        FUZZ_CHECK(decodedSize <= size / 4 * 3);
        // Encoded again and decoded once more, the bytes stay the same.
        char* again = RZBASE64Encode(decoded, decodedSize);
        FUZZ_CHECK(again != nullptr);
        size_t secondSize = 0;
        unsigned char* second = RZBASE64Decode(again, 0, &secondSize);
        FUZZ_CHECK(second != nullptr && secondSize == decodedSize);
        FUZZ_CHECK(std::memcmp(second, decoded, decodedSize) == 0);
        std::free(second);
        std::free(again);
        std::free(decoded);
    }

    // Length 0 reads up to the terminator.
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t terminatedSize = 0;
    unsigned char* terminated = RZBASE64Decode(text.c_str(), 0, &terminatedSize);
    std::free(terminated);

    // Any bytes encode to text that decodes to them.
    char* encoded = RZBASE64Encode(data, size);
    FUZZ_CHECK(encoded != nullptr && std::strlen(encoded) == (size + 2) / 3 * 4);
    size_t roundSize = 0;
    unsigned char* round = RZBASE64Decode(encoded, std::strlen(encoded), &roundSize);
    if (size == 0) {
        std::free(round);
    } else {
        FUZZ_CHECK(round != nullptr && roundSize == size && std::memcmp(round, data, size) == 0);
        std::free(round);
    }
    std::free(encoded);
    return 0;
}
