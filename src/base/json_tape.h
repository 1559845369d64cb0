// The compact form of a parsed JSON document (Tape): the text and one
// 32-bit entry per value and per key, in text order: 4 bits of kind and 28
// bits of payload. A scalar's or key's payload is the offset of its token in
// the text; strings and numbers are decoded from there when they are read. A
// container's entry comes before its contents and packs how many entries
// they span and how many elements or members they hold (a container too
// large for that has both in a table, named by the payload), so that a
// container is skipped in one step. Of a key given twice in one object, the
// first position keeps the last value (as the DOM has it): its entry then
// names the last key's entry, and the later keys are marked dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "RZBase/RZJson.h"

namespace rzbase {

using Json = IRZJsonNode::Json;
using Members = Json::object_t;

// Kinds of entries (the low 4 bits).
enum : uint32_t {
    kNull,
    kFalse,
    kTrue,
    kNumber,
    kString,         // payload: offset of the opening quote; no escapes inside
    kStringEscaped,  // the same, with escapes
    kArray,          // payload: span (entries up to the end) | count << 14
    kObject,
    kWideArray,      // payload: index of the container's span and count in the table
    kWideObject,
    kKey,            // an object member's key; its value follows
    kKeyEscaped,
    kKeyDropped,     // a key given again later in its object: the member is skipped
    kKeyDroppedEscaped,
    kKeyMoved,       // a key given again later: payload is the entry of its last key, whose value it has
};
constexpr uint32_t kPayloadBits = 28;
constexpr uint32_t kPackedBits = 14;  // of span and of count in a container entry
constexpr uint32_t kPackedLimit = 1u << kPackedBits;
// Texts from this size on are parsed into the mutable form (offsets have 28 bits).
constexpr size_t kCompactTextLimit = size_t{1} << kPayloadBits;

constexpr uint32_t KindOf(uint32_t entry) { return entry & 15; }
constexpr uint32_t PayloadOf(uint32_t entry) { return entry >> 4; }
constexpr uint32_t Entry(uint32_t kind, uint32_t payload) { return kind | payload << 4; }
constexpr bool IsArrayKind(uint32_t kind) { return kind == kArray || kind == kWideArray; }
constexpr bool IsObjectKind(uint32_t kind) { return kind == kObject || kind == kWideObject; }
constexpr bool IsContainerKind(uint32_t kind) { return kind >= kArray && kind <= kWideObject; }

// A number token as the nlohmann parser reads it: a non-negative integer
// as unsigned, a negative one as signed, when it fits 64 bits; any other
// (a fraction, an exponent, an integer out of range) as a double. The
// token is checked; [token, end) holds it whole, and NumberAt finds its end.
// Memory does not grow with the token's length.
Json NumberOf(const char* token, const char* end);
Json NumberAt(const char* token);

// The text and its entries.
class Tape {
public:
    static constexpr uint32_t kBlockBits = 12;
    static constexpr uint32_t kBlockSize = 1u << kBlockBits;

    // Parses text (taken over); false for a text that is no JSON or nests
    // deeper than RZ_JSON_MAX_DEPTH. Needs text.size() < kCompactTextLimit.
    bool Parse(std::string&& text);

    uint32_t Size() const { return m_size; }
    uint32_t At(uint32_t i) const { return m_blocks[i >> kBlockBits][i & (kBlockSize - 1)]; }
    uint32_t Kind(uint32_t i) const { return KindOf(At(i)); }
    // The entry after the value at entry i (and all of its contents).
    uint32_t End(uint32_t i) const {
        const uint32_t e = At(i);
        switch (KindOf(e)) {
            case kArray:
            case kObject: return i + (PayloadOf(e) & (kPackedLimit - 1));
            case kWideArray:
            case kWideObject: return m_wide[PayloadOf(e)].end;
            default: return i + 1;
        }
    }
    // Elements or members of the container at entry i.
    uint32_t Count(uint32_t i) const {
        const uint32_t e = At(i);
        switch (KindOf(e)) {
            case kArray:
            case kObject: return PayloadOf(e) >> kPackedBits;
            case kWideArray:
            case kWideObject: return m_wide[PayloadOf(e)].count;
            default: return 0;
        }
    }
    bool Dropped(uint32_t key) const {
        const uint32_t kind = Kind(key);
        return kind == kKeyDropped || kind == kKeyDroppedEscaped;
    }
    // The next member's key after the member whose key is at entry key.
    uint32_t NextMember(uint32_t key) const { return End(key + 1); }
    // The first member from key on that is not dropped (end: none).
    uint32_t Live(uint32_t key, uint32_t end) const {
        while (key != end && Dropped(key)) key = NextMember(key);
        return key;
    }
    // The value of the member whose key is at entry key.
    uint32_t ValueOf(uint32_t key) const {
        const uint32_t e = At(key);
        return KindOf(e) == kKeyMoved ? PayloadOf(e) + 1 : key + 1;
    }
    // The text of the key at entry key (escapes decoded into scratch).
    std::string_view KeyText(uint32_t key, std::string& scratch) const;
    bool KeyEquals(uint32_t key, const char* text) const;
    // The scalar at entry i; a container gives a discarded value.
    Json Scalar(uint32_t i) const;
    std::string StringAt(uint32_t i) const;
    // Compact text of the value at entry i, as the nlohmann serializer gives it.
    void Write(uint32_t i, std::string& out) const;
    // The value at entry i in the mutable form.
    Json ToJson(uint32_t i) const;
    size_t Bytes() const;

private:
    struct Wide {
        uint32_t end;
        uint32_t count;
    };
    class Recorder;  // fills the tape from the tokenizer
    friend class Recorder;

    void Push(uint32_t entry);
    void Set(uint32_t i, uint32_t entry) { m_blocks[i >> kBlockBits][i & (kBlockSize - 1)] = entry; }
    // The text between the quotes of the string or key token at offset,
    // for one without escapes.
    std::string_view Plain(uint32_t offset) const {
        const char* begin = m_text.data() + offset + 1;
        return std::string_view(begin, static_cast<size_t>(static_cast<const char*>(std::memchr(
                                                                 begin, '"', m_text.size() - offset - 1)) -
                                                             begin));
    }
    void AppendScalar(uint32_t i, std::string& out) const;
    void AppendKey(uint32_t key, std::string& out) const;

    std::string m_text;
    std::vector<std::unique_ptr<uint32_t[]>> m_blocks;
    uint32_t m_firstCapacity = kBlockSize;  // entries of the first block
    uint32_t m_size = 0;
    std::vector<Wide> m_wide;
};

// The value a key path names in a text read by ScanText: the kind of its
// token (kArray or kObject for a container) and, for a scalar, the token
// [token, end). A null token: no such value, or a container.
struct FoundToken {
    uint32_t kind = kNull;
    const char* token = nullptr;
    const char* end = nullptr;
};

// Checks text [begin, end) as Tape::Parse does, keeping nothing of it, and
// finds the value that the path of each of the count wanted entries names
// (at most 64), as the parsed document gives it: of a key given twice, the
// last value. False for a text that is no JSON. Copies no token; memory
// does not grow with the text.
bool ScanText(const char* begin, const char* end, const RZJsonIntAt* wanted, size_t count, FoundToken* found);

}  // namespace rzbase
