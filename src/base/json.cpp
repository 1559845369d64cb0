// JSON document model: a compact, read-only form for parsed documents and a
// mutable DOM of ordered nlohmann values (RZJsonMembers) for built ones.
//
// The compact form (Tape) keeps the text and one 32-bit entry per value and
// per key, in text order: 4 bits of kind and 28 bits of payload. A scalar's
// or key's payload is the offset of its token in the text; strings and
// numbers are decoded from there when they are read. A container's entry
// comes before its contents and packs how many entries they span and how
// many elements or members they hold (a container too large for that has
// both in a table, named by the payload), so that a container is skipped
// in one step. Of a key given twice in one object, the first position keeps
// the last value (as the DOM has it): its entry then names the last key's
// entry, and the later keys are marked dropped. The text is checked as the
// nlohmann parser checks it (same grammar, UTF-8 and escape rules, numbers
// that overflow a double refused, a NUL byte ending the text), and nesting
// deeper than RZ_JSON_MAX_DEPTH is refused when the opening bracket is met.
// Entries are allocated in blocks, never moved, so a parse costs time in
// proportion to the text and memory of at most about twice the text besides
// the text itself.
//
// The mutable form is parsed by the nlohmann parser's event interface with
// a builder of our own: it refuses nesting past the limit when it meets the
// opening bracket, appends members without searching for the key (a key
// given twice is settled once the object is complete), and never asks the
// parser to re-examine a finished container.
//
// A handle keeps a chain of steps from the document root. In the compact
// form each step caches the entry it found, tagged with the document's
// generation (which every replacement of the document's value changes), so
// resolving a handle is one check. In the mutable form a key step remembers
// the position where it last found its member, so resolving a handle costs
// one comparison per step while the document keeps its shape, and one
// search of the parent object when members moved.
#include "RZBase/RZJson.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Json = IRZJsonNode::Json;
using Members = Json::object_t;
constexpr size_t kNotFound = static_cast<size_t>(-1);
constexpr uint32_t kNoSlot = UINT32_MAX;

// ---- Parsing into the mutable form -------------------------------------------------

// Of every key that appears more than once in members, the first position
// keeps the last value (as assignment by key gives it) and the later ones
// go; the order of the others is kept.
void SettleRepeatedKeys(Members& members) {
    const size_t n = members.size();
    if (n < 2) return;
    if (n <= 16) {  // few members: compare each pair
        bool repeated = false;
        for (size_t i = 0; i + 1 < n && !repeated; ++i)
            for (size_t j = i + 1; j < n && !repeated; ++j) repeated = members[i].first == members[j].first;
        if (!repeated) return;
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&members](size_t a, size_t b) { return members[a].first < members[b].first; });
    std::vector<bool> drop(n, false);
    bool any = false;
    for (size_t begin = 0; begin < n;) {
        size_t end = begin + 1;
        while (end < n && members[order[end]].first == members[order[begin]].first) ++end;
        if (end - begin > 1) {
            members[order[begin]].second = std::move(members[order[end - 1]].second);
            for (size_t k = begin + 1; k < end; ++k) drop[order[k]] = true;
            any = true;
        }
        begin = end;
    }
    if (!any) return;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (drop[i]) continue;
        if (kept != i) members[kept] = std::move(members[i]);
        ++kept;
    }
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.end());
}

// Adds a member to an object while parsing; returns its value.
Json& AddMember(Json& object, std::string& key) {
    Members& members = object.get_ref<Members&>();
    members.emplace_back(std::move(key), nullptr);
    return members.back().second;
}
nlohmann::json& AddMember(nlohmann::json& object, std::string& key) {
    return object.get_ref<nlohmann::json::object_t&>()[std::move(key)];
}

void FinishObject(Json& object) { SettleRepeatedKeys(object.get_ref<Members&>()); }
void FinishObject(nlohmann::json&) {}  // a map has each key once

// Builds a value from the parser's events. The containers being filled are
// kept as pointers: only the innermost one grows, so the outer ones (and
// the member slot a key opened) stay where they are.
template <class Value>
class Builder {
public:
    using number_integer_t = typename Value::number_integer_t;
    using number_unsigned_t = typename Value::number_unsigned_t;
    using number_float_t = typename Value::number_float_t;
    using string_t = typename Value::string_t;
    using binary_t = typename Value::binary_t;

    explicit Builder(Value& root) : m_root(root) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Put(v) != nullptr; }
    bool string(string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(binary_t&) { return false; }  // never in JSON text
    bool start_object(std::size_t) { return Open(Value::value_t::object); }
    bool key(string_t& k) {
        m_member = &AddMember(*m_open.back(), k);
        return true;
    }
    bool end_object() {
        FinishObject(*m_open.back());
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Value::value_t::array); }
    bool end_array() {
        m_open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    template <class T>
    Value* Put(T&& v) {
        if (m_open.empty()) {
            m_root = Value(std::forward<T>(v));
            return &m_root;
        }
        Value& container = *m_open.back();
        if (container.is_array()) {
            auto& elements = container.template get_ref<typename Value::array_t&>();
            elements.emplace_back(std::forward<T>(v));
            return &elements.back();
        }
        *m_member = Value(std::forward<T>(v));
        return m_member;
    }
    bool Open(typename Value::value_t type) {
        if (m_open.size() >= static_cast<size_t>(RZ_JSON_MAX_DEPTH)) return false;
        m_open.push_back(Put(type));
        return true;
    }

    Value& m_root;
    std::vector<Value*> m_open;  // containers being filled, outermost first
    Value* m_member = nullptr;   // slot of the member whose key came last
};

template <class Value>
bool ParseInto(const char* text, size_t length, Value& value) {
    if (!text) return false;
    Value parsed;
    Builder<Value> builder(parsed);
    try {
        if (!Value::sax_parse(text, text + length, &builder)) return false;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    value = std::move(parsed);
    return true;
}

// ---- Decoding tokens of a checked text ------------------------------------------------

// A number token as the nlohmann parser reads it: a non-negative integer
// as unsigned, a negative one as signed, when it fits 64 bits; any other
// (a fraction, an exponent, an integer out of range) as a double.
Json NumberAt(const char* token) {
    const char* end = token;
    bool fraction = false;
    for (;; ++end) {
        const char c = *end;
        if (c >= '0' && c <= '9') continue;
        if (c == '.' || c == 'e' || c == 'E') fraction = true;
        else if (c != '-' && c != '+') break;
    }
    char small[64];
    std::string large;
    const size_t length = static_cast<size_t>(end - token);
    const char* text = small;
    if (length < sizeof small) {
        std::memcpy(small, token, length);
        small[length] = '\0';
    } else {
        large.assign(token, length);
        text = large.c_str();
    }
    const int saved = errno;
    if (!fraction) {
        errno = 0;
        if (*text == '-') {
            const long long v = std::strtoll(text, nullptr, 10);
            if (errno == 0) {
                errno = saved;
                return Json(static_cast<Json::number_integer_t>(v));
            }
        } else {
            const unsigned long long v = std::strtoull(text, nullptr, 10);
            if (errno == 0) {
                errno = saved;
                return Json(static_cast<Json::number_unsigned_t>(v));
            }
        }
    }
    // The C locale's decimal point, whatever the application's locale.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    const double d = c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
    errno = saved;
    return Json(d);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of four hexadecimal digits, or -1.
int Hex4(const char* p) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigit(p[i]);
        if (digit < 0) return -1;
        value = value << 4 | digit;
    }
    return value;
}

void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text of a checked string whose contents start at p (after the
// opening quote) and hold escapes, appended to out.
void DecodeEscaped(const char* p, std::string& out) {
    for (;;) {
        const char* run = p;
        while (*p != '"' && *p != '\\') ++p;
        out.append(run, static_cast<size_t>(p - run));
        if (*p == '"') return;
        const char c = p[1];
        p += 2;
        switch (c) {
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = static_cast<unsigned>(Hex4(p));
                p += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {  // a low surrogate follows (checked)
                    cp = ((cp - 0xD800) << 10) + (static_cast<unsigned>(Hex4(p + 2)) - 0xDC00) + 0x10000;
                    p += 6;
                }
                AppendUtf8(out, cp);
                break;
            }
            default: out += c; break;  // " \ /
        }
    }
}


// FNV-1a of a key's text.
uint32_t KeyHash(std::string_view key) {
    uint32_t h = 2166136261u;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// ---- The compact form -----------------------------------------------------------------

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

// Bytes that stand for themselves inside a string: printable ASCII other
// than the quotation mark and the reverse solidus.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes kPlain;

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
    class Parser;
    friend class Parser;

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

void Tape::Push(uint32_t entry) {
    const uint32_t block = m_size >> kBlockBits, offset = m_size & (kBlockSize - 1);
    if (block == m_blocks.size()) {
        m_blocks.emplace_back(new uint32_t[block == 0 ? m_firstCapacity : kBlockSize]);
    } else if (block == 0 && offset == m_firstCapacity) {
        std::unique_ptr<uint32_t[]> grown(new uint32_t[kBlockSize]);
        std::memcpy(grown.get(), m_blocks[0].get(), offset * sizeof(uint32_t));
        m_blocks[0] = std::move(grown);
        m_firstCapacity = kBlockSize;
    }
    m_blocks[block][offset] = entry;
    ++m_size;
}

size_t Tape::Bytes() const {
    size_t blocks = m_blocks.empty() ? 0 : m_firstCapacity + (m_blocks.size() - 1) * size_t{kBlockSize};
    return m_text.capacity() + 1 + blocks * sizeof(uint32_t) + m_blocks.capacity() * sizeof(m_blocks[0]) +
           m_wide.capacity() * sizeof(Wide);
}

std::string_view Tape::KeyText(uint32_t key, std::string& scratch) const {
    const uint32_t e = At(key);
    const uint32_t source = KindOf(e) == kKeyMoved ? At(PayloadOf(e)) : e;
    const uint32_t kind = KindOf(source);
    if (kind == kKey || kind == kKeyDropped) return Plain(PayloadOf(source));
    scratch.clear();
    DecodeEscaped(m_text.data() + PayloadOf(source) + 1, scratch);
    return scratch;
}

bool Tape::KeyEquals(uint32_t key, const char* text) const {
    const uint32_t e = At(key);
    const uint32_t source = KindOf(e) == kKeyMoved ? At(PayloadOf(e)) : e;
    const uint32_t kind = KindOf(source);
    if (kind == kKey || kind == kKeyDropped) {
        // Byte by byte up to the closing quote, which a plain key holds only at its end.
        const char* p = m_text.data() + PayloadOf(source) + 1;
        size_t i = 0;
        for (; text[i] != '\0'; ++i)
            if (p[i] != text[i] || p[i] == '"') return false;
        return p[i] == '"';
    }
    std::string scratch;
    return KeyText(key, scratch) == std::string_view(text);
}

std::string Tape::StringAt(uint32_t i) const {
    const uint32_t e = At(i);
    if (KindOf(e) == kString) return std::string(Plain(PayloadOf(e)));
    std::string out;
    DecodeEscaped(m_text.data() + PayloadOf(e) + 1, out);
    return out;
}

Json Tape::Scalar(uint32_t i) const {
    const uint32_t e = At(i);
    switch (KindOf(e)) {
        case kNull: return Json(nullptr);
        case kFalse: return Json(false);
        case kTrue: return Json(true);
        case kNumber: return NumberAt(m_text.data() + PayloadOf(e));
        case kString:
        case kStringEscaped: return Json(StringAt(i));
        default: return Json(Json::value_t::discarded);
    }
}

void Tape::AppendScalar(uint32_t i, std::string& out) const {
    const uint32_t e = At(i);
    switch (KindOf(e)) {
        case kNull: out += "null"; break;
        case kFalse: out += "false"; break;
        case kTrue: out += "true"; break;
        case kNumber: out += NumberAt(m_text.data() + PayloadOf(e)).dump(); break;
        case kString:
            out += '"';
            out += Plain(PayloadOf(e));  // nothing in it to escape
            out += '"';
            break;
        default:
            out += '"';
            RZJsonAppendEscaped(out, StringAt(i));
            out += '"';
    }
}

void Tape::AppendKey(uint32_t key, std::string& out) const {
    std::string scratch;
    out += '"';
    RZJsonAppendEscaped(out, KeyText(key, scratch));
    out += "\":";
}

void Tape::Write(uint32_t i, std::string& out) const {
    if (!IsContainerKind(Kind(i))) {
        AppendScalar(i, out);
        return;
    }
    // The containers being written, innermost last: where each goes on.
    struct Open {
        uint32_t next, end;
        bool object, first;
    };
    std::vector<Open> open;
    auto start = [&](uint32_t at) {
        const bool object = IsObjectKind(Kind(at));
        out += object ? '{' : '[';
        open.push_back({at + 1, End(at), object, true});
    };
    start(i);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.object) top.next = Live(top.next, top.end);
        if (top.next == top.end) {
            out += top.object ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!top.first) out += ',';
        top.first = false;
        uint32_t value = top.next;
        if (top.object) {
            AppendKey(top.next, out);
            value = ValueOf(top.next);
            top.next = NextMember(top.next);
        } else {
            top.next = End(top.next);
        }
        if (IsContainerKind(Kind(value))) start(value);  // top is not used past here
        else AppendScalar(value, out);
    }
}

Json Tape::ToJson(uint32_t i) const {
    if (!IsContainerKind(Kind(i))) return Scalar(i);
    // The containers being filled: only the innermost grows, so the outer
    // ones stay where they are.
    struct Open {
        Json* value;
        uint32_t next, end;
        bool object;
    };
    std::vector<Open> open;
    Json root;
    auto start = [&](Json& target, uint32_t at) {
        const bool object = IsObjectKind(Kind(at));
        if (object) {
            target = Json::object();
            target.get_ref<Members&>().reserve(Count(at));
        } else {
            target = Json::array();
            target.get_ref<Json::array_t&>().reserve(Count(at));
        }
        open.push_back({&target, at + 1, End(at), object});
    };
    start(root, i);
    std::string scratch;
    while (!open.empty()) {
        Open& top = open.back();
        if (top.object) top.next = Live(top.next, top.end);
        if (top.next == top.end) {
            open.pop_back();
            continue;
        }
        Json* target;
        uint32_t value = top.next;
        if (top.object) {
            Members& members = top.value->get_ref<Members&>();
            members.emplace_back(std::string(KeyText(top.next, scratch)), nullptr);
            target = &members.back().second;
            value = ValueOf(top.next);
            top.next = NextMember(top.next);
        } else {
            auto& elements = top.value->get_ref<Json::array_t&>();
            elements.emplace_back();
            target = &elements.back();
            top.next = End(top.next);
        }
        if (IsContainerKind(Kind(value))) start(*target, value);
        else *target = Scalar(value);
    }
    return root;
}

// Reads the text once, front to back, with the containers being filled on
// a stack of RZ_JSON_MAX_DEPTH frames.
class Tape::Parser {
public:
    explicit Parser(Tape& tape) : m_tape(tape) {}

    bool Run() {
        const std::string& text = m_tape.m_text;
        m_begin = text.data();
        m_p = m_begin;
        m_end = m_begin + text.size();
        // A byte order mark is skipped; a text that starts as one must be one.
        if (m_p != m_end && static_cast<unsigned char>(*m_p) == 0xEF) {
            if (m_end - m_p < 3 || static_cast<unsigned char>(m_p[1]) != 0xBB ||
                static_cast<unsigned char>(m_p[2]) != 0xBF)
                return false;
            m_p += 3;
        }
    value:
        SkipSpace();
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '{':
            case '[': {
                const bool object = *m_p == '{';
                if (m_depth == RZ_JSON_MAX_DEPTH) return false;
                m_frames[m_depth++] = {m_tape.m_size, 0, static_cast<uint32_t>(m_hashes.size()), object};
                m_tape.Push(0);  // written when the container closes
                ++m_p;
                SkipSpace();
                if (m_p != m_end && *m_p == (object ? '}' : ']')) {
                    ++m_p;
                    Close();
                    goto after;
                }
                if (object) goto key;
                goto value;
            }
            case '"':
                if (!String(kString)) return false;
                goto after;
            case 't':
                if (!Literal("true", kTrue)) return false;
                goto after;
            case 'f':
                if (!Literal("false", kFalse)) return false;
                goto after;
            case 'n':
                if (!Literal("null", kNull)) return false;
                goto after;
            default:
                if (!Number()) return false;
                goto after;
        }
    key:
        SkipSpace();
        if (m_p == m_end || *m_p != '"' || !String(kKey)) return false;
        SkipSpace();
        if (m_p == m_end || *m_p != ':') return false;
        ++m_p;
        goto value;
    after:
        // A value is complete: the end of the text, or what follows it in its container.
        if (m_depth == 0) {
            SkipSpace();
            return m_p == m_end || *m_p == '\0';  // a NUL ends the text
        }
        {
            Frame& frame = m_frames[m_depth - 1];
            ++frame.count;
            SkipSpace();
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == ',') {
                if (frame.object) goto key;
                goto value;
            }
            if (c != (frame.object ? '}' : ']')) return false;
        }
        Close();
        goto after;
    }

private:
    struct Frame {
        uint32_t open;       // the container's entry
        uint32_t count;      // elements or members so far
        uint32_t hashStart;  // objects: where the hashes of their keys start
        bool object;
    };

    void SkipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    bool Literal(const char* word, uint32_t kind) {
        const size_t n = std::strlen(word);
        if (static_cast<size_t>(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0) return false;
        m_tape.Push(Entry(kind, static_cast<uint32_t>(m_p - m_begin)));
        m_p += n;
        return true;
    }

    // A number token (the grammar of RFC 8259); one that overflows a double is refused.
    bool Number() {
        const char* start = m_p;
        if (*m_p == '-') ++m_p;
        if (m_p == m_end) return false;
        if (*m_p == '0') {
            ++m_p;
        } else if (*m_p >= '1' && *m_p <= '9') {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        } else {
            return false;
        }
        bool exponent = false;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9') return false;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            exponent = true;
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || *m_p < '0' || *m_p > '9') return false;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        }
        // Only an exponent or some 300 digits reach past a double's range.
        if (exponent || m_p - start > 300) {
            const Json value = NumberAt(start);
            if (value.is_number_float() && !std::isfinite(value.get<double>())) return false;
        }
        m_tape.Push(Entry(kNumber, static_cast<uint32_t>(start - m_begin)));
        return true;
    }

    // A string token: kind kString for a value, kKey for a key (one more for
    // either when it holds escapes).
    bool String(uint32_t kind) {
        const char* start = m_p++;
        bool escaped = false;
        for (;;) {
            while (m_p != m_end && kPlain.plain[static_cast<unsigned char>(*m_p)]) ++m_p;
            if (m_p == m_end) return false;
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') break;
            if (c == '\\') {
                escaped = true;
                if (!Escape()) return false;
            } else if (c < 0x20 || !Utf8()) {
                return false;
            }
        }
        ++m_p;
        const uint32_t offset = static_cast<uint32_t>(start - m_begin);
        const uint32_t entry = m_tape.m_size;
        m_tape.Push(Entry(kind + (escaped ? 1 : 0), offset));
        if (kind == kKey) {
            std::string scratch;
            const std::string_view key =
                escaped ? m_tape.KeyText(entry, scratch)
                        : std::string_view(start + 1, static_cast<size_t>(m_p - start - 2));
            m_hashes.push_back(KeyHash(key));
        }
        return true;
    }

    // An escape at the reverse solidus: one of the RFC's letters, or \u
    // with four hexadecimal digits (a high surrogate followed by a \u low
    // one, never a low one alone).
    bool Escape() {
        if (m_end - m_p < 2) return false;
        const char c = m_p[1];
        m_p += 2;
        switch (c) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
            case 'u': {
                if (m_end - m_p < 4) return false;
                const int cp = Hex4(m_p);
                m_p += 4;
                if (cp < 0) return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u') return false;
                    const int low = Hex4(m_p + 2);
                    m_p += 6;
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                }
                return true;
            }
            default: return false;
        }
    }

    // One UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms,
    // no surrogates, nothing past U+10FFFF).
    bool Utf8() {
        const unsigned char c = static_cast<unsigned char>(*m_p);
        unsigned char low = 0x80, high = 0xBF;
        int more;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (m_end - m_p <= more) return false;
        const unsigned char second = static_cast<unsigned char>(m_p[1]);
        if (second < low || second > high) return false;
        for (int i = 2; i <= more; ++i) {
            const unsigned char next = static_cast<unsigned char>(m_p[i]);
            if (next < 0x80 || next > 0xBF) return false;
        }
        m_p += more + 1;
        return true;
    }

    // The innermost container is complete: its entry is written, and of
    // an object's keys given twice the first keeps the last value.
    void Close() {
        const Frame frame = m_frames[--m_depth];
        uint32_t count = frame.count;
        if (frame.object && count > 1) count -= SettleRepeatedKeys(frame);
        m_hashes.resize(frame.hashStart);
        const uint32_t span = m_tape.m_size - frame.open;
        if (span < kPackedLimit && count < kPackedLimit) {
            m_tape.Set(frame.open, Entry(frame.object ? kObject : kArray, span | count << kPackedBits));
        } else {
            m_tape.m_wide.push_back({m_tape.m_size, count});
            m_tape.Set(frame.open, Entry(frame.object ? kWideObject : kWideArray,
                                         static_cast<uint32_t>(m_tape.m_wide.size() - 1)));
        }
    }

    // Marks the keys given more than once among the members of frame's
    // object; returns how many members that removes. The hashes of the
    // keys tell at once that no key repeats (the common case); only keys of
    // a hash that repeats are compared: grouped by their hash, and a group
    // whose keys are not all the same sorted by their text.
    uint32_t SettleRepeatedKeys(const Frame& frame) {
        uint32_t* hashes = m_hashes.data() + frame.hashStart;
        const uint32_t n = frame.count;
        bool repeated = false;
        if (n <= 16) {
            for (uint32_t i = 0; i + 1 < n && !repeated; ++i)
                for (uint32_t j = i + 1; j < n && !repeated; ++j) repeated = hashes[i] == hashes[j];
            if (!repeated) return 0;
            std::sort(hashes, hashes + n);
        } else {
            std::sort(hashes, hashes + n);
            for (uint32_t i = 0; i + 1 < n && !repeated; ++i) repeated = hashes[i] == hashes[i + 1];
            if (!repeated) return 0;
        }
        std::vector<uint32_t> shared;  // hashes of more than one key, ascending
        for (uint32_t i = 0; i + 1 < n; ++i)
            if (hashes[i] == hashes[i + 1] && (shared.empty() || shared.back() != hashes[i])) shared.push_back(hashes[i]);
        // The entries of the keys of those hashes, grouped by hash and in
        // text order within a group, in place of the hashes (no longer
        // needed): counted, then placed.
        std::vector<uint32_t> ends(shared.size(), 0);
        std::string scratch;
        auto group = [&](uint32_t key) -> size_t {
            const uint32_t h = KeyHash(m_tape.KeyText(key, scratch));
            const auto it = std::lower_bound(shared.begin(), shared.end(), h);
            return it != shared.end() && *it == h ? static_cast<size_t>(it - shared.begin()) : shared.size();
        };
        for (uint32_t key = frame.open + 1, i = 0; i < n; ++i, key = m_tape.NextMember(key)) {
            const size_t g = group(key);
            if (g < shared.size()) ++ends[g];
        }
        uint32_t total = 0;
        for (uint32_t& end : ends) {
            total += end;
            end = total - end;  // where the group starts, until the keys are placed
        }
        uint32_t* keys = hashes;
        for (uint32_t key = frame.open + 1, i = 0; i < n; ++i, key = m_tape.NextMember(key)) {
            const size_t g = group(key);
            if (g < shared.size()) keys[ends[g]++] = key;  // ends[g] is the group's end once all are placed
        }
        std::string left, right;
        uint32_t removed = 0;
        // Of keys [first, last), all the same, the first keeps the last one's value.
        auto settle = [&](uint32_t* first, uint32_t* last) {
            if (last - first < 2) return;
            for (uint32_t* k = first + 1; k != last; ++k)
                m_tape.Set(*k, Entry(m_tape.Kind(*k) == kKey ? kKeyDropped : kKeyDroppedEscaped, PayloadOf(m_tape.At(*k))));
            m_tape.Set(*first, Entry(kKeyMoved, *(last - 1)));
            removed += static_cast<uint32_t>(last - first - 1);
        };
        for (size_t g = 0; g < ends.size(); ++g) {
            uint32_t* first = keys + (g == 0 ? 0 : ends[g - 1]);
            uint32_t* last = keys + ends[g];
            const std::string_view text = m_tape.KeyText(*first, left);
            if (std::all_of(first + 1, last, [&](uint32_t k) { return m_tape.KeyText(k, right) == text; })) {
                settle(first, last);
                continue;
            }
            // Different keys of one hash: by their text, then in text order.
            std::sort(first, last, [&](uint32_t a, uint32_t b) {
                const int order = m_tape.KeyText(a, left).compare(m_tape.KeyText(b, right));
                return order < 0 || (order == 0 && a < b);
            });
            for (uint32_t* begin = first; begin != last;) {
                uint32_t* end = begin + 1;
                while (end != last && m_tape.KeyText(*end, left) == m_tape.KeyText(*begin, right)) ++end;
                settle(begin, end);
                begin = end;
            }
        }
        return removed;
    }

    Tape& m_tape;
    const char* m_begin = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    Frame m_frames[RZ_JSON_MAX_DEPTH];
    int m_depth = 0;
    std::vector<uint32_t> m_hashes;  // of the keys of the objects being read, outermost first
};

bool Tape::Parse(std::string&& text) {
    m_text = std::move(text);
    // No text holds more entries than half its bytes and one: a first
    // block of that size serves a short text.
    m_firstCapacity = static_cast<uint32_t>(std::min<size_t>(kBlockSize, m_text.size() / 2 + 2));
    Parser parser(*this);
    return parser.Run();
}

// ---- Reading values -----------------------------------------------------------------

// A whole number within [low, high] from an integer, or from a floating
// number without fraction; false for anything else.
bool WholeNumber(const Json& j, long long low, long long high, long long& out) {
    if (j.is_number_unsigned()) {
        unsigned long long u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(high)) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (j.is_number_integer()) {
        long long v = j.get<long long>();
        if (v < low || v > high) return false;
        out = v;
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return false;
        if (d < static_cast<double>(low) || d >= static_cast<double>(high) + 1.0) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

bool IntOf(const Json& j, int& out) {
    long long v = 0;
    if (!WholeNumber(j, INT_MIN, INT_MAX, v)) return false;
    out = static_cast<int>(v);
    return true;
}

// A text from a string, or from a number as its decimal text.
bool TextOf(const Json& j, std::string& out) {
    if (j.is_string()) {
        out = j.get_ref<const std::string&>();
        return true;
    }
    if (j.is_number_unsigned()) {
        out = std::to_string(j.get<unsigned long long>());
        return true;
    }
    if (j.is_number_integer()) {
        out = std::to_string(j.get<long long>());
        return true;
    }
    if (j.is_number_float()) {
        out = j.dump();
        return true;
    }
    return false;
}

// Position of key among members, searched from start to the end and then
// from the front; kNotFound when missing.
size_t FindMember(const Members& members, std::string_view key, size_t start) {
    const size_t n = members.size();
    if (start > n) start = 0;
    for (size_t i = start; i < n; ++i)
        if (members[i].first == key) return i;
    for (size_t i = 0; i < start; ++i)
        if (members[i].first == key) return i;
    return kNotFound;
}

}  // namespace

void RZJsonAppendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += ch;
                }
        }
    }
}

// ---- Handles ------------------------------------------------------------------------

struct IRZJsonNode::Document {
    Json dom;                     // the mutable form (null while compact)
    std::unique_ptr<Tape> tape;   // the compact form, when set
    uint32_t generation = 1;      // changes with every replacement of the value, never 0

    void Replaced() {
        if (++generation == 0) generation = 1;
    }
};

struct IRZJsonNode::Link {
    std::shared_ptr<const Link> parent;  // null: this step starts at the root
    std::string key;                     // the member's key (key steps)
    size_t index = 0;                    // element or member position (index steps)
    bool byIndex = false;
    size_t depth = 1;                    // steps from the root to here
    mutable std::atomic<size_t> found{0};  // key steps: where the member was last found
    // Compact form: the generation (high half) and entry (low half) last found.
    mutable std::atomic<uint64_t> entry{0};
};

namespace {

// The steps of link, root first, into steps (inline for a shallow one).
template <class Step>
const Step** RootFirst(const Step* link, size_t depth, const Step** inline_steps, size_t inline_size,
                       std::vector<const Step*>& more) {
    const Step** steps = inline_steps;
    if (depth > inline_size) {
        more.resize(depth);
        steps = more.data();
    }
    size_t at = depth;
    for (; link && at > 0; link = link->parent.get()) steps[--at] = link;
    return steps;
}

uint64_t Tagged(uint32_t generation, uint32_t slot) { return uint64_t{generation} << 32 | slot; }

}  // namespace

IRZJsonNode::IRZJsonNode() : m_doc(std::make_shared<Document>()) {}

IRZJsonNode::IRZJsonNode(std::shared_ptr<Document> doc, std::shared_ptr<const Link> link)
    : m_doc(std::move(doc)), m_link(std::move(link)) {}

IRZJsonNode IRZJsonNode::Invalid() { return IRZJsonNode(nullptr, nullptr); }

void IRZJsonNode::Reset() {
    m_doc = std::make_shared<Document>();
    m_link.reset();
    m_next = 0;
    m_cursor = Cursor();
}

bool IRZJsonNode::Compact() const { return m_doc && m_doc->tape; }

Json* IRZJsonNode::Resolve() const {
    if (!m_doc || m_doc->tape) return nullptr;
    Json* value = &m_doc->dom;
    if (!m_link) return value;
    const Link* inline_steps[16];
    std::vector<const Link*> more;
    const size_t depth = m_link->depth;
    const Link** steps = RootFirst(m_link.get(), depth, inline_steps, 16, more);
    for (size_t i = 0; i < depth; ++i) {
        const Link& step = *steps[i];
        if (step.byIndex) {
            if (value->is_array()) {
                Json::array_t& elements = value->get_ref<Json::array_t&>();
                if (step.index >= elements.size()) return nullptr;
                value = &elements[step.index];
            } else if (value->is_object()) {
                Members& members = value->get_ref<Members&>();
                if (step.index >= members.size()) return nullptr;
                value = &members[step.index].second;
            } else {
                return nullptr;
            }
            continue;
        }
        if (!value->is_object()) return nullptr;
        Members& members = value->get_ref<Members&>();
        size_t position = step.found.load(std::memory_order_relaxed);
        if (position >= members.size() || members[position].first != step.key) {
            position = FindMember(members, step.key, position);
            if (position == kNotFound) return nullptr;
            step.found.store(position, std::memory_order_relaxed);
        }
        value = &members[position].second;
    }
    return value;
}

uint32_t IRZJsonNode::ResolveSlot() const {
    if (!Compact()) return kNoSlot;
    if (!m_link) return 0;
    const Tape& tape = *m_doc->tape;
    const uint32_t generation = m_doc->generation;
    auto cached = [&](const Link& link) {
        const uint64_t tagged = link.entry.load(std::memory_order_relaxed);
        const uint32_t slot = static_cast<uint32_t>(tagged);
        return (tagged >> 32) == generation && slot < tape.Size() ? slot : kNoSlot;
    };
    uint32_t slot = cached(*m_link);
    if (slot != kNoSlot) return slot;
    // The document was replaced: found again from the deepest step that
    // knows its entry, each step by its key or position.
    const Link* inline_steps[16];
    std::vector<const Link*> more;
    const size_t depth = m_link->depth;
    const Link** steps = RootFirst(m_link.get(), depth, inline_steps, 16, more);
    size_t from = 0;
    slot = 0;
    for (size_t i = depth; i-- > 0;) {
        const uint32_t known = cached(*steps[i]);
        if (known != kNoSlot) {
            slot = known;
            from = i + 1;
            break;
        }
    }
    for (size_t i = from; i < depth; ++i) {
        const Link& step = *steps[i];
        const uint32_t kind = tape.Kind(slot);
        const uint32_t end = tape.End(slot);
        uint32_t next = kNoSlot;
        if (step.byIndex) {
            if (!IsContainerKind(kind) || step.index >= tape.Count(slot)) return kNoSlot;
            uint32_t at = slot + 1;
            for (size_t k = 0;; ++k) {
                if (IsObjectKind(kind)) at = tape.Live(at, end);
                if (k == step.index) break;
                at = IsObjectKind(kind) ? tape.NextMember(at) : tape.End(at);
            }
            next = IsObjectKind(kind) ? tape.ValueOf(at) : at;
        } else {
            if (!IsObjectKind(kind)) return kNoSlot;
            size_t position = 0;
            for (uint32_t at = tape.Live(slot + 1, end); at != end;
                 at = tape.Live(tape.NextMember(at), end), ++position) {
                if (tape.KeyEquals(at, step.key.c_str())) {
                    next = tape.ValueOf(at);
                    step.found.store(position, std::memory_order_relaxed);
                    break;
                }
            }
            if (next == kNoSlot) return kNoSlot;
        }
        slot = next;
        step.entry.store(Tagged(generation, slot), std::memory_order_relaxed);
    }
    return slot;
}

void IRZJsonNode::MakeMutable() {
    if (!Compact()) return;
    Document& doc = *m_doc;
    doc.dom = doc.tape->ToJson(0);
    doc.tape.reset();
    doc.Replaced();
}

IRZJsonNode IRZJsonNode::Child(std::shared_ptr<Link> link, uint32_t slot) const {
    link->parent = m_link;
    link->depth = m_link ? m_link->depth + 1 : 1;
    if (slot != kNoSlot) link->entry.store(Tagged(m_doc->generation, slot), std::memory_order_relaxed);
    return IRZJsonNode(m_doc, std::move(link));
}

bool IRZJsonNode::FindKey(uint32_t object, const char* key, uint32_t& position, uint32_t& keySlot) {
    const Tape& tape = *m_doc->tape;
    const uint32_t end = tape.End(object);
    // From the cursor to the end, then from the front.
    uint32_t startSlot = object + 1, startPosition = 0;
    if (m_cursor.generation == m_doc->generation && m_cursor.container == object) {
        startSlot = m_cursor.slot;
        startPosition = m_cursor.position;
    }
    auto search = [&](uint32_t at, uint32_t index, uint32_t stop) {
        for (at = tape.Live(at, stop); at != stop; at = tape.Live(tape.NextMember(at), stop), ++index) {
            if (tape.KeyEquals(at, key)) {
                position = index;
                keySlot = at;
                // The next search starts after this member, as fields are mostly read in order.
                m_cursor = {m_doc->generation, object, index + 1, tape.NextMember(at)};
                return true;
            }
        }
        return false;
    };
    return search(startSlot, startPosition, end) || search(object + 1, 0, startSlot);
}

uint32_t IRZJsonNode::WalkTo(uint32_t container, uint32_t index) {
    const Tape& tape = *m_doc->tape;
    const bool object = IsObjectKind(tape.Kind(container));
    const uint32_t end = tape.End(container);
    uint32_t at = container + 1, position = 0;
    if (m_cursor.generation == m_doc->generation && m_cursor.container == container && m_cursor.position <= index) {
        at = m_cursor.slot;
        position = m_cursor.position;
    }
    if (object) at = tape.Live(at, end);
    for (; position < index; ++position)
        at = object ? tape.Live(tape.NextMember(at), end) : tape.End(at);
    // A key search starts at this member: its key is often what is read next.
    m_cursor = {m_doc->generation, container, index, at};
    return at;
}

bool IRZJsonNode::ParseText(const char* text, size_t length, Json& value) { return ParseInto(text, length, value); }

bool IRZJsonNode::ParseText(const char* text, size_t length, nlohmann::json& value) {
    return ParseInto(text, length, value);
}

int IRZJsonNode::Parse(const char* text, long length) {
    try {
        const size_t size = !text ? 0 : length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        return ParseOwned(text ? std::string(text, size) : std::string());  // no text: no JSON
    } catch (...) {
    }
    try {
        ParseOwned(std::string());  // the value null, as for a text that is no JSON
    } catch (...) {
    }
    return RZ_JSON_PARSE_FAILED;
}

int IRZJsonNode::Parse(std::string&& text) {
    try {
        return ParseOwned(std::move(text));
    } catch (...) {
    }
    try {
        ParseOwned(std::string());
    } catch (...) {
    }
    return RZ_JSON_PARSE_FAILED;
}

int IRZJsonNode::ParseOwned(std::string&& text) {
    if (!IsValid()) Reset();
    m_next = 0;
    m_cursor = Cursor();
    if (!m_link) {
        // The whole document: in the compact form.
        Document& doc = *m_doc;
        doc.tape.reset();
        doc.dom = nullptr;
        doc.Replaced();
        try {
            if (text.size() < kCompactTextLimit) {
                auto tape = std::make_unique<Tape>();
                if (!tape->Parse(std::move(text))) return RZ_JSON_PARSE_FAILED;
                doc.tape = std::move(tape);
                return 0;
            }
            if (ParseText(text.data(), text.size(), doc.dom)) return 0;
        } catch (...) {
        }
        doc.dom = nullptr;
        return RZ_JSON_PARSE_FAILED;
    }
    // A value inside a document: in the mutable form.
    MakeMutable();
    Json* value = Resolve();
    if (!value) return RZ_JSON_PARSE_FAILED;
    try {
        if (ParseText(text.data(), text.size(), *value)) return 0;
    } catch (...) {
    }
    *value = nullptr;
    return RZ_JSON_PARSE_FAILED;
}

void IRZJsonNode::Create(bool asArray) {
    if (!IsValid()) Reset();
    m_next = 0;
    m_cursor = Cursor();
    if (!m_link) {
        m_doc->tape.reset();
        m_doc->Replaced();
        m_doc->dom = asArray ? Json::array() : Json::object();
        return;
    }
    MakeMutable();
    *Resolve() = asArray ? Json::array() : Json::object();
}

bool IRZJsonNode::IsValid() const { return Compact() ? ResolveSlot() != kNoSlot : Resolve() != nullptr; }

bool IRZJsonNode::IsObject() const {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        return slot != kNoSlot && IsObjectKind(m_doc->tape->Kind(slot));
    }
    const Json* value = Resolve();
    return value && value->is_object();
}

bool IRZJsonNode::IsArray() const {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        return slot != kNoSlot && IsArrayKind(m_doc->tape->Kind(slot));
    }
    const Json* value = Resolve();
    return value && value->is_array();
}

Json* IRZJsonNode::Member(Json* value, const char* key, bool create, size_t* position) {
    if (!value || !key) return nullptr;
    if (create && value->is_null()) *value = Json::object();
    if (!value->is_object()) return nullptr;
    Members& members = value->get_ref<Members&>();
    size_t at = FindMember(members, key, m_next);
    if (at == kNotFound) {
        if (!create) return nullptr;
        members.emplace_back(key, nullptr);
        at = members.size() - 1;
    }
    m_next = at + 1;
    if (position) *position = at;
    return &members[at].second;
}

IRZJsonNode IRZJsonNode::GetChild(const char* key, bool create) {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot || !key) return Invalid();
        const uint32_t kind = m_doc->tape->Kind(slot);
        uint32_t position = 0, keySlot = 0;
        if (IsObjectKind(kind) && FindKey(slot, key, position, keySlot)) {
            auto link = std::make_shared<Link>();
            link->key = key;
            link->found.store(position, std::memory_order_relaxed);
            return Child(std::move(link), m_doc->tape->ValueOf(keySlot));
        }
        if (!create || !(IsObjectKind(kind) || kind == kNull)) return Invalid();
        MakeMutable();  // the member is added below
    }
    size_t position = 0;
    if (!Member(Resolve(), key, create, &position)) return Invalid();
    auto link = std::make_shared<Link>();
    link->key = key;
    link->found.store(position, std::memory_order_relaxed);
    return Child(std::move(link), kNoSlot);
}

IRZJsonNode IRZJsonNode::GetChild(size_t index, bool create) {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot) return Invalid();
        const Tape& tape = *m_doc->tape;
        const uint32_t kind = tape.Kind(slot);
        if (IsContainerKind(kind) && index < tape.Count(slot)) {
            const uint32_t at = WalkTo(slot, static_cast<uint32_t>(index));
            auto link = std::make_shared<Link>();
            link->index = index;
            link->byIndex = true;
            return Child(std::move(link), IsObjectKind(kind) ? tape.ValueOf(at) : at);
        }
        if (!create || !(IsArrayKind(kind) || kind == kNull)) return Invalid();
        MakeMutable();  // the elements are added below
    }
    Json* value = Resolve();
    if (!value) return Invalid();
    if (create && value->is_null()) *value = Json::array();
    if (value->is_array()) {
        if (index >= value->size()) {
            if (!create) return Invalid();
            while (value->size() <= index) value->push_back(nullptr);
        }
    } else if (!value->is_object() || index >= value->size()) {
        return Invalid();  // an object's members are reached by position, never created so
    }
    auto link = std::make_shared<Link>();
    link->index = index;
    link->byIndex = true;
    return Child(std::move(link), kNoSlot);
}

IRZJsonNode IRZJsonNode::GetChild(int index, bool create) {
    if (index < 0) return Invalid();
    return GetChild(static_cast<size_t>(index), create);
}

bool IRZJsonNode::GetKey(size_t index, CRZString& key) {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot) return false;
        const Tape& tape = *m_doc->tape;
        if (!IsObjectKind(tape.Kind(slot)) || index >= tape.Count(slot)) return false;
        std::string scratch;
        key = std::string(tape.KeyText(WalkTo(slot, static_cast<uint32_t>(index)), scratch));
        return true;
    }
    const Json* value = Resolve();
    if (!value || !value->is_object() || index >= value->size()) return false;
    key = value->get_ref<const Members&>()[index].first;
    return true;
}

namespace {

// How each kind of value goes into a member and comes out of one.
Json ToJson(int value) { return value; }
Json ToJson(long long value) { return value; }
Json ToJson(const CRZString& value) { return value.str(); }
template <class T>
Json ToJson(const std::vector<T>& values) {
    Json array = Json::array();
    for (const T& v : values) array.push_back(ToJson(v));
    return array;
}

bool FromJson(const Json& json, int& value) { return IntOf(json, value); }
bool FromJson(const Json& json, long long& value) { return WholeNumber(json, LLONG_MIN, LLONG_MAX, value); }
bool FromJson(const Json& json, CRZString& value) {
    std::string text;
    if (!TextOf(json, text)) return false;
    value.str().swap(text);
    return true;
}
// Elements of a list: numbers for an integer list, strings only for a text list.
bool ElementFromJson(const Json& json, int& value) { return IntOf(json, value); }
bool ElementFromJson(const Json& json, CRZString& value) {
    if (!json.is_string()) return false;
    value = json.get_ref<const std::string&>();
    return true;
}
template <class T>
bool FromJson(const Json& json, std::vector<T>& values) {
    if (!json.is_array()) return false;
    std::vector<T> read;
    read.reserve(json.size());
    for (const Json& element : json) {
        T v{};
        if (ElementFromJson(element, v)) read.push_back(std::move(v));
    }
    values.swap(read);
    return true;
}

// The same from the compact form.
template <class T>
bool FromTape(const Tape& tape, uint32_t slot, T& value) {
    return FromJson(tape.Scalar(slot), value);
}
template <class T>
bool FromTape(const Tape& tape, uint32_t slot, std::vector<T>& values) {
    if (!IsArrayKind(tape.Kind(slot))) return false;
    std::vector<T> read;
    read.reserve(tape.Count(slot));
    const uint32_t kWanted = std::is_same<T, int>::value ? kNumber : kString;
    for (uint32_t at = slot + 1, end = tape.End(slot); at != end; at = tape.End(at)) {
        const uint32_t kind = tape.Kind(at);
        if (kind != kWanted && !(kWanted == kString && kind == kStringEscaped)) continue;
        T v{};
        if (ElementFromJson(tape.Scalar(at), v)) read.push_back(std::move(v));
    }
    values.swap(read);
    return true;
}

}  // namespace

template <class T>
bool IRZJsonNode::ExchangeMember(const char* key, T& value, bool write) {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot || !key) return false;
        if (!write) {
            uint32_t position = 0, keySlot = 0;
            if (!IsObjectKind(m_doc->tape->Kind(slot)) || !FindKey(slot, key, position, keySlot)) return false;
            return FromTape(*m_doc->tape, m_doc->tape->ValueOf(keySlot), value);
        }
        const uint32_t kind = m_doc->tape->Kind(slot);
        if (!IsObjectKind(kind) && kind != kNull) return false;  // no member to write
        MakeMutable();
    }
    Json* member = Member(Resolve(), key, write, nullptr);
    if (!member) return false;
    if (write) {
        *member = ToJson(value);
        return true;
    }
    return FromJson(*member, value);
}

bool IRZJsonNode::Exchange(const char* key, int& value, bool write) { return ExchangeMember(key, value, write); }
bool IRZJsonNode::Exchange(const char* key, long long& value, bool write) {
    return ExchangeMember(key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, CRZString& value, bool write) {
    return ExchangeMember(key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, std::vector<int>& value, bool write) {
    return ExchangeMember(key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, std::vector<CRZString>& value, bool write) {
    return ExchangeMember(key, value, write);
}

void IRZJsonNode::Build(CRZString& text) const {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot) return;
        std::string out;
        m_doc->tape->Write(slot, out);
        text.AppendText(out);
        return;
    }
    const Json* value = Resolve();
    if (value) text.AppendText(value->dump());
}

int IRZJsonNode::GetNumber() const {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot) return 0;
        const uint32_t count = m_doc->tape->Count(slot);
        return count > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
    }
    const Json* value = Resolve();
    if (!value || !(value->is_array() || value->is_object())) return 0;
    return value->size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value->size());
}

nlohmann::json IRZJsonNode::GetScalar() const {
    if (Compact()) {
        const uint32_t slot = ResolveSlot();
        if (slot == kNoSlot) return nullptr;
        const uint32_t kind = m_doc->tape->Kind(slot);
        if (IsArrayKind(kind)) return nlohmann::json::array();
        if (IsObjectKind(kind)) return nlohmann::json::object();
        return nlohmann::json(m_doc->tape->Scalar(slot));
    }
    const Json* value = Resolve();
    if (!value) return nullptr;
    if (value->is_array()) return nlohmann::json::array();
    if (value->is_object()) return nlohmann::json::object();
    return nlohmann::json(*value);
}

size_t IRZJsonNode::GetDocumentBytes() const { return Compact() ? m_doc->tape->Bytes() : 0; }
