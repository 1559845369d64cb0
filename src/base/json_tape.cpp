// The compact form: the tokenizer that checks a text, the decoding of the
// tokens the Tape keeps, the Tape's reads, and the two sinks of the
// tokenizer: one fills a Tape, the other (ScanText) finds a few values and
// keeps nothing else.
//
// The text is checked as the nlohmann parser checks it (same grammar, UTF-8
// and escape rules, numbers that overflow a double refused, a NUL byte
// ending the text), and nesting deeper than RZ_JSON_MAX_DEPTH is refused
// when the opening bracket is met. No token is copied to be checked or
// converted (a long number is converted from a short form of it). Entries
// are allocated in blocks, never moved, so a parse costs time in proportion
// to the text and memory of at most about twice the text besides the text
// itself.
#include "json_tape.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace rzbase {

namespace {

// ---- Decoding tokens of a checked text ------------------------------------------------

// Significant digits a long number token is converted from: more than the
// decimal digits of any point halfway between two doubles, so that those
// digits and a 1 after them (standing for any later digits that are not
// zero) round exactly as the whole token does.
constexpr size_t kKeptDigits = 800;
// Tokens from this length on are converted from their short form.
constexpr size_t kShortToken = 64;

double ToDouble(const char* text) {
    // The C locale's decimal point, whatever the application's locale.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

// A checked number token [p, end) of any length as a text that converts to
// the same double and holds at most kKeptDigits + 1 digits: its sign, its
// significant digits as 0.DDD (cut as kKeptDigits says) and the exponent.
void ShortForm(const char* p, const char* end, char (&out)[kKeptDigits + 32]) {
    char* o = out;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char* const digits = o + 2;
    long long scale = 0;  // the value is 0.DDD times ten to this, before the exponent
    size_t kept = 0;
    bool seen = false, point = false, more = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        if (!seen) {
            if (*p == '0') {
                if (point) --scale;
                continue;
            }
            seen = true;
        }
        if (!point) ++scale;
        if (kept < kKeptDigits) digits[kept++] = *p;
        else if (*p != '0') more = true;
    }
    if (!seen) {  // zero, with its sign
        *o++ = '0';
        *o = '\0';
        return;
    }
    long long exponent = 0;
    bool negative = false;
    if (p != end) {
        ++p;  // e or E
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        // Far past a double's range, more digits change nothing.
        for (; p != end; ++p) exponent = std::min(exponent * 10 + (*p - '0'), 1000000000000000LL);
    }
    o[0] = '0';
    o[1] = '.';
    o = digits + kept;
    if (more) *o++ = '1';
    std::snprintf(o, static_cast<size_t>(out + sizeof out - o), "e%lld", scale + (negative ? -exponent : exponent));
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

// The UTF-8 bytes of code point cp into out; how many.
size_t EncodeUtf8(unsigned cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// The text of a checked string whose contents start at p (after the
// opening quote) and hold escapes, handed piece by piece to
// emit(data, length) until the string ends or emit gives false.
template <class Emit>
void DecodeEscapedTo(const char* p, Emit&& emit) {
    for (;;) {
        const char* run = p;
        while (*p != '"' && *p != '\\') ++p;
        if (p != run && !emit(run, static_cast<size_t>(p - run))) return;
        if (*p == '"') return;
        const char c = p[1];
        p += 2;
        char unit[4];
        size_t n = 1;
        switch (c) {
            case 'b': unit[0] = '\b'; break;
            case 'f': unit[0] = '\f'; break;
            case 'n': unit[0] = '\n'; break;
            case 'r': unit[0] = '\r'; break;
            case 't': unit[0] = '\t'; break;
            case 'u': {
                unsigned cp = static_cast<unsigned>(Hex4(p));
                p += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {  // a low surrogate follows (checked)
                    cp = ((cp - 0xD800) << 10) + (static_cast<unsigned>(Hex4(p + 2)) - 0xDC00) + 0x10000;
                    p += 6;
                }
                n = EncodeUtf8(cp, unit);
                break;
            }
            default: unit[0] = c; break;  // " \ /
        }
        if (!emit(unit, n)) return;
    }
}

// The text of a checked string with escapes, appended to out.
void DecodeEscaped(const char* p, std::string& out) {
    DecodeEscapedTo(p, [&out](const char* data, size_t n) {
        out.append(data, n);
        return true;
    });
}

// Whether a checked string with escapes reads text, decoded only as far as
// it agrees.
bool EscapedEquals(const char* p, std::string_view text) {
    size_t at = 0;
    bool same = true;
    DecodeEscapedTo(p, [&](const char* data, size_t n) {
        same = n <= text.size() - at && std::memcmp(data, text.data() + at, n) == 0;
        at += n;
        return same;
    });
    return same && at == text.size();
}

// FNV-1a of a key's text.
uint32_t KeyHash(std::string_view key) {
    uint32_t h = 2166136261u;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Bytes that stand for themselves inside a string: printable ASCII other
// than the quotation mark and the reverse solidus.
struct PlainBytes {
    bool plain[256] = {};
    constexpr PlainBytes() {
        for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    }
};
constexpr PlainBytes kPlain;

}  // namespace

// ---- Numbers ------------------------------------------------------------------------

Json NumberOf(const char* token, const char* end) {
    const size_t length = static_cast<size_t>(end - token);
    const int saved = errno;
    if (length >= kShortToken) {  // no 64-bit integer: a double, converted from few digits
        char text[kKeptDigits + 32];
        ShortForm(token, end, text);
        const double d = ToDouble(text);
        errno = saved;
        return Json(d);
    }
    char text[kShortToken];
    std::memcpy(text, token, length);
    text[length] = '\0';
    if (!std::memchr(text, '.', length) && !std::memchr(text, 'e', length) && !std::memchr(text, 'E', length)) {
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
    const double d = ToDouble(text);
    errno = saved;
    return Json(d);
}

Json NumberAt(const char* token) {
    const char* end = token;
    while ((*end >= '0' && *end <= '9') || *end == '.' || *end == 'e' || *end == 'E' || *end == '-' || *end == '+')
        ++end;
    return NumberOf(token, end);
}

// ---- The compact form -----------------------------------------------------------------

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

namespace {

// ---- The tokenizer --------------------------------------------------------------------

// Reads a text once, front to back, checking it, and hands its tokens in
// text order to a sink, which keeps what it wants of them:
//   Open(object)              an array or object starts
//   Close(object, count)      the innermost one ends, with count elements or members
//   Value(kind, token, end)   a scalar: kNull, kFalse, kTrue, kNumber, kString or
//                             kStringEscaped, its token [token, end)
//   Key(token, end, escaped)  an object's key, its token [token, end) quotes and all
// The tokenizer itself copies no token and takes no memory beyond a stack of
// RZ_JSON_MAX_DEPTH frames; a text that is no JSON may have reached the sink
// in part before Run gives false.
template <class Sink>
class Tokenizer {
public:
    Tokenizer(const char* begin, const char* end, Sink& sink) : m_sink(sink), m_p(begin), m_end(end) {}

    bool Run() {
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
                m_frames[m_depth++] = {0, object};
                m_sink.Open(object);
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
                if (!String(false)) return false;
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
        if (m_p == m_end || *m_p != '"' || !String(true)) return false;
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
        uint32_t count;  // elements or members so far
        bool object;
    };

    void SkipSpace() {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }

    void Close() {
        const Frame frame = m_frames[--m_depth];
        m_sink.Close(frame.object, frame.count);
    }

    bool Literal(const char* word, uint32_t kind) {
        const size_t n = std::strlen(word);
        if (static_cast<size_t>(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0) return false;
        m_sink.Value(kind, m_p, m_p + n);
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
            const Json value = NumberOf(start, m_p);
            if (value.is_number_float() && !std::isfinite(value.get<double>())) return false;
        }
        m_sink.Value(kNumber, start, m_p);
        return true;
    }

    // A string token, a value or a key.
    bool String(bool key) {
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
        if (key) m_sink.Key(start, m_p, escaped);
        else m_sink.Value(escaped ? kStringEscaped : kString, start, m_p);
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

    Sink& m_sink;
    const char* m_p;
    const char* m_end;
    Frame m_frames[RZ_JSON_MAX_DEPTH];
    int m_depth = 0;
};

}  // namespace

// ---- Filling a tape -------------------------------------------------------------------

// The tokenizer's sink that fills the tape, with the containers being filled
// on a stack of RZ_JSON_MAX_DEPTH frames.
class Tape::Recorder {
public:
    explicit Recorder(Tape& tape) : m_tape(tape), m_begin(tape.m_text.data()) {}

    void Open(bool) {
        m_open[m_depth++] = {m_tape.m_size, static_cast<uint32_t>(m_hashes.size())};
        m_tape.Push(0);  // written when the container closes
    }
    void Value(uint32_t kind, const char* token, const char*) { m_tape.Push(Entry(kind, Offset(token))); }
    void Key(const char* token, const char* end, bool escaped) {
        const uint32_t entry = m_tape.m_size;
        m_tape.Push(Entry(escaped ? kKeyEscaped : kKey, Offset(token)));
        std::string scratch;
        const std::string_view key =
            escaped ? m_tape.KeyText(entry, scratch) : std::string_view(token + 1, static_cast<size_t>(end - token - 2));
        m_hashes.push_back(KeyHash(key));
    }
    // The innermost container is complete: its entry is written, and of
    // an object's keys given twice the first keeps the last value.
    void Close(bool object, uint32_t count) {
        --m_depth;
        const Frame frame = {m_open[m_depth].open, count, m_open[m_depth].hashStart, object};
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

    struct Frame {
        uint32_t open;       // the container's entry
        uint32_t count;      // elements or members
        uint32_t hashStart;  // objects: where the hashes of their keys start
        bool object;
    };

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

    uint32_t Offset(const char* token) const { return static_cast<uint32_t>(token - m_begin); }

    Tape& m_tape;
    const char* m_begin;
    struct Open {
        uint32_t open;       // the container's entry
        uint32_t hashStart;  // objects: where the hashes of their keys start
    } m_open[RZ_JSON_MAX_DEPTH];
    int m_depth = 0;
    std::vector<uint32_t> m_hashes;  // of the keys of the objects being read, outermost first
};

bool Tape::Parse(std::string&& text) {
    m_text = std::move(text);
    // No text holds more entries than half its bytes and one: a first
    // block of that size serves a short text.
    m_firstCapacity = static_cast<uint32_t>(std::min<size_t>(kBlockSize, m_text.size() / 2 + 2));
    Recorder recorder(*this);
    return Tokenizer<Recorder>(m_text.data(), m_text.data() + m_text.size(), recorder).Run();
}

// ---- Finding values without keeping the text ------------------------------------------

namespace {

// The tokenizer's sink of ScanText. Paths are bits of a mask: those that
// reach the value about to come (all of them for the root), and for each
// open object those that go on through it.
class PathScan {
public:
    PathScan(const RZJsonIntAt* wanted, size_t count, FoundToken* found)
        : m_wanted(wanted), m_found(found) {
        for (size_t i = 0; i < count; ++i)
            if (!wanted[i].path.empty()) m_reach |= uint64_t{1} << i;
    }

    void Open(bool object) {
        const uint64_t through = Arrive(object ? kObject : kArray, nullptr, nullptr);
        m_through[++m_depth] = object ? through : 0;
    }
    void Close(bool, uint32_t) { --m_depth; }
    void Value(uint32_t kind, const char* token, const char* end) { Arrive(kind, token, end); }
    void Key(const char* token, const char* end, bool escaped) {
        m_reach = 0;
        const uint64_t through = m_through[m_depth];
        if (!through) return;
        const size_t at = static_cast<size_t>(m_depth) - 1;  // this key's place in the paths
        const std::string_view plain(token + 1, static_cast<size_t>(end - token - 2));
        for (uint64_t rest = through; rest; rest &= rest - 1) {
            const int i = __builtin_ctzll(rest);
            const std::string_view want = m_wanted[i].path[at];
            if (escaped ? EscapedEquals(token + 1, want) : plain == want) m_reach |= uint64_t{1} << i;
        }
    }

private:
    // A value that the paths of m_reach lead to: the value of those that
    // end here, and in place of what the others found below an earlier
    // value of the same key. Gives the paths that go on below it.
    uint64_t Arrive(uint32_t kind, const char* token, const char* end) {
        uint64_t through = 0;
        for (uint64_t rest = m_reach; rest; rest &= rest - 1) {
            const int i = __builtin_ctzll(rest);
            if (m_wanted[i].path.size() == static_cast<size_t>(m_depth)) {
                m_found[i] = {kind, token, end};
            } else {
                m_found[i] = FoundToken();
                through |= uint64_t{1} << i;
            }
        }
        m_reach = 0;
        return through;
    }

    const RZJsonIntAt* m_wanted;
    FoundToken* m_found;
    uint64_t m_reach = 0;                             // paths that reach the next value
    uint64_t m_through[RZ_JSON_MAX_DEPTH + 1] = {};  // by depth: paths that go on through the open object
    int m_depth = 0;                                  // containers open
};

}  // namespace

bool ScanText(const char* begin, const char* end, const RZJsonIntAt* wanted, size_t count, FoundToken* found) {
    count = std::min<size_t>(count, 64);
    for (size_t i = 0; i < count; ++i) found[i] = FoundToken();
    PathScan scan(wanted, count, found);
    return Tokenizer<PathScan>(begin, end, scan).Run();
}

}  // namespace rzbase
