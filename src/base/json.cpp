// JSON document model on nlohmann/json with ordered members (RZJsonMembers).
//
// Parsing goes through the parser's event interface with a builder of our
// own: it refuses nesting deeper than RZ_JSON_MAX_DEPTH when it meets the
// opening bracket, appends members without searching for the key (a key
// given twice is settled once the object is complete: a pairwise look at a
// small object, one sort of the keys of a larger one), and never asks the
// parser to re-examine a finished container, so a parse costs time and
// memory in proportion to the text.
//
// A handle keeps a chain of steps from the document root. A key step
// remembers the position where it last found its member, so resolving a
// handle costs one comparison per step while the document keeps its shape,
// and one search of the parent object when members moved.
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

namespace {

using Json = IRZJsonNode::Json;
using Members = Json::object_t;
constexpr size_t kNotFound = static_cast<size_t>(-1);

// ---- Parsing ------------------------------------------------------------------------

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

// ---- Handles ------------------------------------------------------------------------

struct IRZJsonNode::Link {
    std::shared_ptr<const Link> parent;  // null: this step starts at the root
    std::string key;                     // the member's key (key steps)
    size_t index = 0;                    // element or member position (index steps)
    bool byIndex = false;
    size_t depth = 1;                    // steps from the root to here
    mutable std::atomic<size_t> found{0};  // key steps: where the member was last found
};

IRZJsonNode::IRZJsonNode() : m_doc(std::make_shared<Json>()) {}

IRZJsonNode::IRZJsonNode(std::shared_ptr<Json> doc, std::shared_ptr<const Link> link)
    : m_doc(std::move(doc)), m_link(std::move(link)) {}

IRZJsonNode IRZJsonNode::Invalid() { return IRZJsonNode(nullptr, nullptr); }

void IRZJsonNode::Reset() {
    m_doc = std::make_shared<Json>();
    m_link.reset();
    m_next = 0;
}

Json* IRZJsonNode::Resolve() const {
    if (!m_doc) return nullptr;
    Json* value = m_doc.get();
    if (!m_link) return value;
    // The steps root first.
    const size_t depth = m_link->depth;
    const Link* inline_steps[16];
    std::vector<const Link*> more;
    const Link** steps = inline_steps;
    if (depth > sizeof inline_steps / sizeof inline_steps[0]) {
        more.resize(depth);
        steps = more.data();
    }
    size_t at = depth;
    for (const Link* link = m_link.get(); link && at > 0; link = link->parent.get()) steps[--at] = link;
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

bool IRZJsonNode::ParseText(const char* text, size_t length, Json& value) { return ParseInto(text, length, value); }

bool IRZJsonNode::ParseText(const char* text, size_t length, nlohmann::json& value) {
    return ParseInto(text, length, value);
}

int IRZJsonNode::Parse(const char* text, long length) {
    Json* value = Resolve();
    if (!value) {
        Reset();
        value = m_doc.get();
    }
    m_next = 0;
    try {
        size_t size = !text ? 0 : length < 0 ? std::strlen(text) : static_cast<size_t>(length);
        if (ParseText(text, size, *value)) return 0;
    } catch (...) {
    }
    *value = nullptr;
    return RZ_JSON_PARSE_FAILED;
}

void IRZJsonNode::Create(bool asArray) {
    Json* value = Resolve();
    if (!value) {
        Reset();
        value = m_doc.get();
    }
    m_next = 0;
    *value = asArray ? Json::array() : Json::object();
}

bool IRZJsonNode::IsObject() const {
    const Json* value = Resolve();
    return value && value->is_object();
}

bool IRZJsonNode::IsArray() const {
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
    size_t position = 0;
    if (!Member(Resolve(), key, create, &position)) return Invalid();
    auto link = std::make_shared<Link>();
    link->parent = m_link;
    link->key = key;
    link->depth = m_link ? m_link->depth + 1 : 1;
    link->found.store(position, std::memory_order_relaxed);
    return IRZJsonNode(m_doc, std::move(link));
}

IRZJsonNode IRZJsonNode::GetChild(size_t index, bool create) {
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
    link->parent = m_link;
    link->index = index;
    link->byIndex = true;
    link->depth = m_link ? m_link->depth + 1 : 1;
    return IRZJsonNode(m_doc, std::move(link));
}

IRZJsonNode IRZJsonNode::GetChild(int index, bool create) {
    if (index < 0) return Invalid();
    return GetChild(static_cast<size_t>(index), create);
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

}  // namespace

template <class T>
bool IRZJsonNode::ExchangeMember(const char* key, T& value, bool write) {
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
    const Json* value = Resolve();
    if (value) text.AppendText(value->dump());
}

int IRZJsonNode::GetNumber() const {
    const Json* value = Resolve();
    if (!value || !(value->is_array() || value->is_object())) return 0;
    return value->size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value->size());
}
