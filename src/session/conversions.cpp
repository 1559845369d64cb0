// Conversions between the device's texts and the records' flags, numbers,
// comma-separated lists and bit masks.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "session/RZCGIConfig.h"
#include "session/values.h"

namespace {

// Calls item(begin, length) for each maximal run of characters that are not
// delimiters, at most kSplitMaxItems times; returns the number of items.
// A strtok-like split that keeps no state and leaves the text as it is.
template <class Item>
uint32_t ForEachItem(const char* text, const char* delimiters, Item&& item) {
    uint32_t count = 0;
    const char* p = text;
    // The limit lets callers use the index on arrays of kSplitMaxItems entries without a check;
    // items beyond it are dropped silently.
    while (count < IRZCGIConfig::kSplitMaxItems) {
        // Skipping the whole run of delimiters means there are no empty items: ",,3,,7," gives "3"
        // and "7".
        p += std::strspn(p, delimiters);
        if (*p == '\0') break;
        size_t length = std::strcspn(p, delimiters);
        // The item points into the text and has no terminator, so the callback must go by length.
        item(count, p, length);
        ++count;
        p += length;
    }
    return count;
}

// Bit v - first of a mask of width bits when first <= v < first + width.
template <class Mask>
Mask ValuesToMask(const char* list, int32_t first, int32_t width) {
    // With first 1 and width 64, "1,3,200" gives 5: bits 0 and 2 are set, and 200 would be bit
    // 199, so it is ignored. Width must not exceed the bits of Mask.
    Mask mask = 0;
    if (!list) return mask;
    int32_t values[IRZCGIConfig::kSplitMaxItems];
    uint32_t count = 0;
    if (IRZCGIConfig::SplitToInts(list, ",", values, &count) != 0) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        // In 64 bits the subtraction cannot overflow, even for the lowest 32-bit value.
        int64_t bit = static_cast<int64_t>(values[i]) - first;
        if (bit >= 0 && bit < width) mask |= static_cast<Mask>(Mask{1} << bit);
    }
    return mask;
}

}  // namespace

// Negative numbers count as false here, while the unsigned overload takes everything but 0 as
// true.
const char* IRZCGIConfig::BoolToText(int32_t value) { return value < 1 ? "false" : "true"; }

const char* IRZCGIConfig::BoolToText(uint32_t value) { return value == 0 ? "false" : "true"; }

// The match is exact: "TRUE", "1" and null are all false.
bool IRZCGIConfig::TextToBool(const char* text) { return text && std::strcmp(text, "true") == 0; }

// The caller's slots must number kSplitMaxItems, since all of them are cleared even for a short
// text.
int IRZCGIConfig::SplitText(const char* text, const char* delimiters, char (*slots)[kSplitItemSize],
                            uint32_t* count) {
    if (!slots || !count) {
        if (count) *count = 0;
        return RZCGI_ERR_ARGUMENT;
    }
    // The size is spelled out because slots is only a pointer here. The zeros also terminate each
    // item, as the copy below adds no terminator.
    std::memset(slots, 0, sizeof(char[kSplitMaxItems][kSplitItemSize]));
    *count = 0;
    if (!text || !delimiters) return RZCGI_ERR_ARGUMENT;
    *count = ForEachItem(text, delimiters, [slots](uint32_t index, const char* item, size_t length) {
        if (length > kSplitItemSize - 1) length = kSplitItemSize - 1;  // cut to the slot
        std::memcpy(slots[index], item, length);
    });
    return 0;
}

// Needs room for kSplitMaxItems values; entries past count are left unset.
int IRZCGIConfig::SplitToInts(const char* text, const char* delimiters, int32_t* values, uint32_t* count) {
    if (!count) return RZCGI_ERR_ARGUMENT;
    *count = 0;
    if (!values || !text || !delimiters) return RZCGI_ERR_ARGUMENT;
    *count = ForEachItem(text, delimiters, [values](uint32_t index, const char* item, size_t length) {
        // Read as the item's slot would hold it: at most 255 characters.
        char slot[kSplitItemSize];
        if (length > kSplitItemSize - 1) length = kSplitItemSize - 1;
        std::memcpy(slot, item, length);
        slot[length] = '\0';
        values[index] = TextToInt(slot);
    });
    return 0;
}

// Reads numbers joined by separator up to the first mismatch and returns how many it stored. With
// ':', "4:16x" gives 2 and "4;16" gives 1.
int IRZCGIConfig::ScanInts(const char* text, char separator, int32_t* values, int maxCount) {
    if (!text || !values) return 0;
    int count = 0;
    const char* p = text;
    while (count < maxCount) {
        if (count > 0) {
            if (*p != separator) break;
            ++p;
        }
        char* end = nullptr;
        long long value = std::strtoll(p, &end, 10);
        if (end == p) break;
        // strtoll itself stops at the limits of long long, so even longer digit strings end at the
        // 32-bit limit.
        if (value > INT32_MAX) value = INT32_MAX;
        if (value < INT32_MIN) value = INT32_MIN;
        values[count++] = static_cast<int32_t>(value);
        p = end;
    }
    return count;
}

CRZString IRZCGIConfig::MaskToList(uint32_t mask, uint8_t oneBased) {
    CRZString list;
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (uint32_t{1} << bit)) list.Append("%d,", oneBased ? bit + 1 : bit);
    }
    // Removes the last comma; pop_back on an empty string is undefined, hence the check.
    if (!list.IsEmpty()) list.str().pop_back();
    return list;
}

// Bit 0 of low is channel 1 and bit 0 of high is channel 65, so 1 and 1 give "1,65".
CRZString IRZCGIConfig::ChannelMasksToList(uint64_t low, uint64_t high) {
    CRZString list;
    for (int bit = 0; bit < 64; ++bit) {
        if (low & (uint64_t{1} << bit)) list.Append("%d,", bit + 1);
    }
    for (int bit = 0; bit < 64; ++bit) {
        if (high & (uint64_t{1} << bit)) list.Append("%d,", bit + 65);
    }
    if (!list.IsEmpty()) list.str().pop_back();
    return list;
}

CRZString IRZCGIConfig::ChannelMasksToList(const ChannelMaskPair& masks) {
    return ChannelMasksToList(masks.low, masks.high);
}

uint64_t IRZCGIConfig::ListToChannelMaskLow(const char* list) { return ValuesToMask<uint64_t>(list, 1, 64); }

uint64_t IRZCGIConfig::ListToChannelMaskHigh(const char* list) { return ValuesToMask<uint64_t>(list, 65, 64); }

// Values above 32 are dropped here: "40" sets bit 39 in ListToChannelMaskLow but nothing in this
// mask.
uint32_t IRZCGIConfig::ListToMask32(const char* list) { return ValuesToMask<uint32_t>(list, 1, 32); }

ChannelMaskPair IRZCGIConfig::ListToChannelMaskPair(const char* list) {
    return ChannelMaskPair{ListToChannelMaskLow(list), ListToChannelMaskHigh(list)};
}

CRZString IRZCGIConfig::ChannelContent(int32_t channel, const char* content) {
    CRZString text;
    if (content) {
        text.AppendText(content);
    } else {
        // The device counts channels from 1, so channel 0 goes as 1; long long keeps the addition
        // from overflowing.
        text.Append("<content><channel>%lld</channel></content>", static_cast<long long>(channel) + 1);
    }
    return text;
}
