// Reading the members of a record of a parsed JSON reply from the record's
// value itself, found once: a handle (IRZJsonNode) walks its whole path from
// the document's root at every use, which costs the size of every object on
// the way, unrelated members included. The values read follow the rules of
// IRZJsonNode::Exchange.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "RZBase/RZJson.h"
#include "session/values.h"

namespace json_record {

using Json = IRZJsonNode::Json;

// The member key of value, or null when value is null, no object or lacks it.
inline const Json* Member(const Json* value, const char* key) {
    if (!value || !value->is_object()) return nullptr;
    auto it = value->find(key);
    return it == value->end() ? nullptr : &*it;
}

// Element index of an array, or an object's member by position (in the
// order of the reply); null past the end or for any other value.
inline const Json* Element(const Json* value, size_t index) {
    if (!value || !value->is_structured() || index >= value->size()) return nullptr;
    if (value->is_array()) return &(*value)[index];
    const auto& members = value->get_ref<const Json::object_t&>();
    return &std::next(members.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

// Number of elements of an array or members of an object; 0 otherwise.
inline size_t Count(const Json* value) { return value && value->is_structured() ? value->size() : 0; }

// The integer member key of record: a whole number within int's range (also
// 3.0); def for anything else or when it is missing.
inline int Int(const Json* record, const char* key, int def) {
    const Json* member = Member(record, key);
    if (!member) return def;
    if (member->is_number_unsigned()) {
        const auto u = member->get<unsigned long long>();
        return u <= static_cast<unsigned long long>(INT_MAX) ? static_cast<int>(u) : def;
    }
    if (member->is_number_integer()) {
        const auto v = member->get<long long>();
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : def;
    }
    if (member->is_number_float()) {
        const double d = member->get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(INT_MIN) &&
            d < static_cast<double>(INT_MAX) + 1.0)
            return static_cast<int>(d);
    }
    return def;
}

// The text member key of record (a number as its decimal text) into a fixed
// field of width: cleared, then the text cut as CopyCut cuts it; "" when the
// member is missing or of another kind.
inline void Text(const Json* record, const char* key, char* field, size_t width) {
    std::memset(field, 0, width);
    const Json* member = Member(record, key);
    if (!member) return;
    if (member->is_string()) {
        CopyCut(field, width, member->get_ref<const std::string&>().c_str());
    } else if (member->is_number_unsigned()) {
        CopyCut(field, width, std::to_string(member->get<unsigned long long>()).c_str());
    } else if (member->is_number_integer()) {
        CopyCut(field, width, std::to_string(member->get<long long>()).c_str());
    } else if (member->is_number_float()) {
        CopyCut(field, width, member->dump().c_str());
    }
}
template <size_t N>
void Text(const Json* record, const char* key, char (&field)[N]) {
    Text(record, key, field, N);
}

}  // namespace json_record
