// JSON document model: the mutable DOM of ordered nlohmann values
// (RZJsonMembers) for built documents, and the handles over it and over the
// compact form of parsed ones (json_tape.h).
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
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "json_hooks.h"
#include "json_tape.h"

using namespace rzbase;

namespace {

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
    uint64_t generation = 1;      // grows with every replacement of the value: never the same twice

    void Replaced() { ++generation; }
};

struct IRZJsonNode::Link {
    std::shared_ptr<const Link> parent;  // null: this step starts at the root
    std::string key;                     // the member's key (key steps)
    size_t index = 0;                    // element or member position (index steps)
    bool byIndex = false;
    size_t depth = 1;                    // steps from the root to here
    mutable std::atomic<size_t> found{0};  // key steps: where the member was last found

    // Compact form: the entry last found in the document's generation, or
    // kNoSlot. The generation is stored after the entry, so that a thread
    // that reads the generation it looks for also reads that entry.
    uint32_t Known(uint64_t generation) const {
        if (m_generation.load(std::memory_order_acquire) != generation) return kNoSlot;
        return m_slot.load(std::memory_order_relaxed);
    }
    void Remember(uint64_t generation, uint32_t slot) const {
        m_slot.store(slot, std::memory_order_relaxed);
        m_generation.store(generation, std::memory_order_release);
    }

private:
    mutable std::atomic<uint64_t> m_generation{0};
    mutable std::atomic<uint32_t> m_slot{0};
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

thread_local uint64_t t_walkSteps = 0;  // RZJsonTestHook::WalkSteps

}  // namespace

uint64_t RZJsonTestHook::WalkSteps() { return t_walkSteps; }

void RZJsonTestHook::SkipGenerations(IRZJsonNode& node, uint64_t count) {
    if (node.m_doc) node.m_doc->generation += count;
}

IRZJsonNode::IRZJsonNode() : m_doc(std::make_shared<Document>()) {}

IRZJsonNode::IRZJsonNode(std::shared_ptr<Document> doc, std::shared_ptr<const Link> link)
    : m_doc(std::move(doc)), m_link(std::move(link)) {}

IRZJsonNode IRZJsonNode::Invalid() { return IRZJsonNode(nullptr, nullptr); }

void IRZJsonNode::Reset() {
    m_doc = std::make_shared<Document>();
    m_link.reset();
    m_next = 0;
    m_cursor = Cursor();
    m_marks = Marks();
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
    const uint64_t generation = m_doc->generation;
    auto cached = [&](const Link& link) {
        const uint32_t slot = link.Known(generation);
        return slot < tape.Size() ? slot : kNoSlot;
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
        step.Remember(generation, slot);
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
    if (slot != kNoSlot) link->Remember(m_doc->generation, slot);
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
    const uint64_t generation = m_doc->generation;
    if (m_marks.generation != generation || m_marks.container != container) {
        m_marks.generation = generation;
        m_marks.container = container;
        m_marks.slots.clear();
    }
    std::vector<uint32_t>& marks = m_marks.slots;
    // From the last mark at or before index, or from the cursor when it is
    // nearer; the first position otherwise.
    uint32_t at = container + 1, position = 0;
    const size_t mark = std::min<size_t>(index / kMarkStep, marks.size());
    if (mark > 0) {
        at = marks[mark - 1];
        position = static_cast<uint32_t>(mark) * kMarkStep;
    }
    if (m_cursor.generation == generation && m_cursor.container == container && m_cursor.position <= index &&
        m_cursor.position > position) {
        at = m_cursor.slot;
        position = m_cursor.position;
    }
    if (object) at = tape.Live(at, end);
    t_walkSteps += index - position;
    while (position < index) {
        at = object ? tape.Live(tape.NextMember(at), end) : tape.End(at);
        // Marks are added in order, from the last one on: the next mark is
        // the one this walk has just reached.
        if (++position % kMarkStep == 0 && position / kMarkStep == marks.size() + 1) marks.push_back(at);
    }
    // A key search starts at this member: its key is often what is read next.
    m_cursor = {generation, container, index, at};
    return at;
}

bool IRZJsonNode::ParseText(const char* text, size_t length, Json& value) { return ParseInto(text, length, value); }

bool IRZJsonNode::ParseText(const char* text, size_t length, nlohmann::json& value) {
    return ParseInto(text, length, value);
}

int IRZJsonNode::ScanInts(const char* text, size_t length, RZJsonIntAt* wanted, size_t count) {
    for (size_t i = 0; i < count; ++i) wanted[i].found = false;
    count = std::min<size_t>(count, 64);
    FoundToken found[64];
    if (!text || !ScanText(text, text + length, wanted, count, found)) return RZ_JSON_PARSE_FAILED;
    for (size_t i = 0; i < count; ++i)
        if (found[i].kind == kNumber) wanted[i].found = IntOf(NumberOf(found[i].token, found[i].end), wanted[i].value);
    return 0;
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
    m_marks = Marks();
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
    m_marks = Marks();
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
