// JSON document model on nlohmann::ordered_json. A handle resolves its path
// from the document root at every use, so adding members or elements (which
// may move values in memory) never leaves a handle pointing at freed storage.
#include "RZBase/RZJson.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace {

using Json = IRZJsonNode::Json;

constexpr int kMaxDepth = 512;  // nesting levels a parsed text may have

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

// The member key of an object for reading, or null.
const Json* Member(const Json* node, const char* key) {
    if (!node || !key || !node->is_object()) return nullptr;
    auto it = node->find(key);
    return it == node->end() ? nullptr : &*it;
}

// The object to write key into (a null value becomes an object), or null.
Json* WriteTarget(Json* node, const char* key) {
    if (!node || !key) return nullptr;
    if (node->is_null()) *node = Json::object();
    return node->is_object() ? node : nullptr;
}

}  // namespace

IRZJsonNode::IRZJsonNode() : m_doc(std::make_shared<Json>()) {}

void IRZJsonNode::Reset() {
    m_doc = std::make_shared<Json>();
    m_path.clear();
}

Json* IRZJsonNode::Resolve() const {
    if (!m_doc) return nullptr;
    Json* value = m_doc.get();
    for (const Step& step : m_path) {
        if (step.byIndex) {
            if (value->is_array() && step.index < value->size()) {
                value = &(*value)[step.index];
            } else if (value->is_object() && step.index < value->size()) {
                Json::object_t& members = value->get_ref<Json::object_t&>();
                value = &(members.begin() + static_cast<std::ptrdiff_t>(step.index))->second;
            } else {
                return nullptr;
            }
        } else {
            if (!value->is_object()) return nullptr;
            auto it = value->find(step.key);
            if (it == value->end()) return nullptr;
            value = &*it;
        }
    }
    return value;
}

IRZJsonNode IRZJsonNode::Child(Step step) const {
    IRZJsonNode child;
    child.m_doc = m_doc;
    child.m_path = m_path;
    child.m_path.push_back(std::move(step));
    return child;
}

int IRZJsonNode::Parse(const char* text, long length) {
    Json* value = Resolve();
    if (!value) {
        Reset();
        value = m_doc.get();
    }
    if (!text) {
        *value = nullptr;
        return RZ_JSON_PARSE_FAILED;
    }
    size_t size = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    try {
        // A reply nested deeper than any real one is refused: later copies
        // and dumps of a value recurse once per level.
        bool tooDeep = false;
        Json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t, Json&) {
            if (depth > kMaxDepth) tooDeep = true;
            return true;
        };
        Json parsed = Json::parse(text, text + size, limit, false);
        if (parsed.is_discarded() || tooDeep) {
            *value = nullptr;
            return RZ_JSON_PARSE_FAILED;
        }
        *value = std::move(parsed);
        return 0;
    } catch (...) {
        *value = nullptr;
        return RZ_JSON_PARSE_FAILED;
    }
}

void IRZJsonNode::Create(bool asArray) {
    Json* value = Resolve();
    if (!value) {
        Reset();
        value = m_doc.get();
    }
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

IRZJsonNode IRZJsonNode::GetChild(const char* key, bool create) {
    IRZJsonNode missing;
    missing.m_doc.reset();
    Json* value = Resolve();
    if (!value || !key) return missing;
    if (create && value->is_null()) *value = Json::object();
    if (!value->is_object()) return missing;
    if (value->find(key) == value->end()) {
        if (!create) return missing;
        (*value)[key] = nullptr;
    }
    Step step;
    step.key = key;
    return Child(std::move(step));
}

IRZJsonNode IRZJsonNode::GetChild(size_t index, bool create) {
    IRZJsonNode missing;
    missing.m_doc.reset();
    Json* value = Resolve();
    if (!value) return missing;
    if (create && value->is_null()) *value = Json::array();
    if (value->is_array()) {
        if (index >= value->size()) {
            if (!create) return missing;
            while (value->size() <= index) value->push_back(nullptr);
        }
    } else if (!value->is_object() || index >= value->size()) {
        return missing;  // an object's members are reached by position, never created so
    }
    Step step;
    step.index = index;
    step.byIndex = true;
    return Child(std::move(step));
}

IRZJsonNode IRZJsonNode::GetChild(int index, bool create) {
    if (index < 0) {
        IRZJsonNode missing;
        missing.m_doc.reset();
        return missing;
    }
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

template <class T>
bool ExchangeMember(Json* node, const char* key, T& value, bool write) {
    if (write) {
        Json* target = WriteTarget(node, key);
        if (!target) return false;
        (*target)[key] = ToJson(value);
        return true;
    }
    const Json* member = Member(node, key);
    return member && FromJson(*member, value);
}

}  // namespace

bool IRZJsonNode::Exchange(const char* key, int& value, bool write) {
    return ExchangeMember(Resolve(), key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, long long& value, bool write) {
    return ExchangeMember(Resolve(), key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, CRZString& value, bool write) {
    return ExchangeMember(Resolve(), key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, std::vector<int>& value, bool write) {
    return ExchangeMember(Resolve(), key, value, write);
}
bool IRZJsonNode::Exchange(const char* key, std::vector<CRZString>& value, bool write) {
    return ExchangeMember(Resolve(), key, value, write);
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
