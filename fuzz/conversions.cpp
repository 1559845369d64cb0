// The conversions between reply texts and records on arbitrary values:
// splitting, numbers, flags, lists and masks, and the copies of texts into
// fixed fields.
//
// Input: the text, optionally a delimiter set after a separator line.

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "session/values.h"
#include "support/fuzz_support.h"

namespace {

using Config = IRZCGIConfig;

int64_t Clamp32(long long value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return value;
}

void CheckSplit(const char* text, const char* delimiters) {
    static char slots[Config::kSplitMaxItems][Config::kSplitItemSize];
    uint32_t count = 999;
    FUZZ_CHECK(Config::SplitText(text, delimiters, slots, &count) == 0);
    FUZZ_CHECK(count <= Config::kSplitMaxItems);
    for (uint32_t i = 0; i < Config::kSplitMaxItems; ++i) {
        const size_t length = strnlen(slots[i], Config::kSplitItemSize);
        FUZZ_CHECK(length < Config::kSplitItemSize);  // every slot terminated
        FUZZ_CHECK((length == 0) == (i >= count));    // no empty item, nothing after the last
        if (*delimiters) FUZZ_CHECK(std::strcspn(slots[i], delimiters) == length);
    }
    int32_t values[Config::kSplitMaxItems];
    uint32_t valueCount = 999;
    FUZZ_CHECK(Config::SplitToInts(text, delimiters, values, &valueCount) == 0);
    FUZZ_CHECK(valueCount == count);
    for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(values[i] == TextToInt(slots[i]));
}

// Reply texts into fixed fields: never past the field, always terminated; a
// copy only when it fits; a cut keeps a prefix and, of a valid UTF-8 text,
// drops only a partial character, so that the field is valid UTF-8 too.
void CheckCopies(const std::string& text) {
    const char* t = text.c_str();
    const size_t length = std::strlen(t);
    for (size_t width = 1; width <= 40; ++width) {
        std::vector<char> field(width, 'x');  // exactly the width: the sanitizer sees a write past it
        CopyCut(field.data(), width, t);
        const size_t cut = strnlen(field.data(), width);
        FUZZ_CHECK(cut < width);
        FUZZ_CHECK(std::memcmp(field.data(), t, cut) == 0);
        if (length < width) {
            FUZZ_CHECK(cut == length);
        } else {
            FUZZ_CHECK(cut + 3 >= width - 1);  // at most a partial character dropped
            if (IsValidUtf8(t, length)) FUZZ_CHECK(IsValidUtf8(field.data(), cut));
            // Only a valid text loses its partial character; other bytes are cut as they are.
            if (cut < width - 1) FUZZ_CHECK(IsValidUtf8(t, cut));
        }
        std::fill(field.begin(), field.end(), 'x');
        const bool copied = CopyIfShorter(field.data(), width, t);
        FUZZ_CHECK(copied == (length < width));
        FUZZ_CHECK(copied ? std::strcmp(field.data(), t) == 0 : field[0] == '\0');
    }
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    const char* text = pieces[0].c_str();

    CheckSplit(text, ",");
    CheckSplit(text, ", :");
    if (pieces.size() > 1) CheckSplit(text, pieces[1].c_str());
    CheckCopies(pieces[0]);

    // Numbers: atoi's reading, held to 32 bits.
    FUZZ_CHECK(TextToInt(text) == Clamp32(std::strtoll(text, nullptr, 10)));
    FUZZ_CHECK(TextToInt64(text) == std::strtoll(text, nullptr, 10));
    (void)TextToUint(text);
    int32_t scanned[6];
    const int n = Config::ScanInts(text, ':', scanned, 6);
    FUZZ_CHECK(n >= 0 && n <= 6);
    FUZZ_CHECK(Config::TextToBool(text) == (std::strcmp(text, "true") == 0));

    // Lists and masks: what a list reads as, written and read again, stays.
    const ChannelMaskPair pair = Config::ListToChannelMaskPair(text);
    FUZZ_CHECK(pair.low == Config::ListToChannelMaskLow(text) && pair.high == Config::ListToChannelMaskHigh(text));
    const CRZString list = Config::ChannelMasksToList(pair);
    const ChannelMaskPair again = Config::ListToChannelMaskPair(list.c_str());
    FUZZ_CHECK(again.low == pair.low && again.high == pair.high);

    const uint32_t mask = Config::ListToMask32(text);
    FUZZ_CHECK(mask == static_cast<uint32_t>(pair.low));
    FUZZ_CHECK(Config::ListToMask32(Config::MaskToList(mask, 1).c_str()) == mask);
    // Zero-based lists shift by one: bit 0 is lost, every other bit moves down.
    FUZZ_CHECK(Config::ListToMask32(Config::MaskToList(mask, 0).c_str()) == (mask >> 1));

    // Any 128 bits from the input survive the list form.
    ChannelMaskPair bits{0, 0};
    std::memcpy(&bits.low, data, std::min(size, sizeof bits.low));
    if (size > sizeof bits.low) std::memcpy(&bits.high, data + 8, std::min(size - 8, sizeof bits.high));
    const ChannelMaskPair back = Config::ListToChannelMaskPair(Config::ChannelMasksToList(bits).c_str());
    FUZZ_CHECK(back.low == bits.low && back.high == bits.high);
    return 0;
}
