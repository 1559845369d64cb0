// Tolerant readers of JSON values at a key path, a one-character text
// splitter, week-day names and a JSON parse that reports failure as a code.

#include <sstream>

#include "session/RZCGIConfig.h"

namespace {

constexpr const char* kWeekdays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

// The value at the key path, or null when a step is no object or lacks the key.
const nlohmann::json* Walk(const nlohmann::json& value, const std::vector<std::string>& keys) {
    const nlohmann::json* current = &value;
    for (const std::string& key : keys) {
        if (!current->is_object() || !current->contains(key)) return nullptr;
        current = &(*current)[key];
    }
    return current;
}

// The same through a document's handles: invalid when a step is no object
// or lacks the key.
IRZJsonNode Walk(IRZJsonNode value, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) value = value.GetChild(key.c_str());
    return value;
}

// The conversions of GetJsonInt and GetJsonString of the value found.
int32_t IntOf(const nlohmann::json& found, int32_t def) {
    try {
        if (found.is_number_integer()) return found.get<int>();
        if (found.is_string()) return std::stoi(found.get_ref<const std::string&>());
        if (found.is_boolean()) return found.get<bool>() ? 1 : 0;
        return def;
    } catch (...) {
        return def;
    }
}

std::string TextOf(const nlohmann::json& found, std::string def) {
    try {
        if (found.is_null()) return def;
        if (found.is_number_unsigned()) return std::to_string(found.get<uint64_t>());
        if (found.is_number_integer()) return std::to_string(found.get<int64_t>());
        if (found.is_boolean()) return found.get<bool>() ? "true" : "false";
        if (found.is_string()) return found.get<std::string>();
        return def;
    } catch (...) {
        return def;
    }
}

}  // namespace

std::vector<std::string> IRZCGIConfig::SplitString(const std::string& text, char delimiter) {
    std::vector<std::string> items;
    std::istringstream stream(text);
    std::string item;
    while (std::getline(stream, item, delimiter)) items.push_back(item);
    return items;
}

int32_t IRZCGIConfig::GetJsonInt(const nlohmann::json& value, std::vector<std::string> keys, int32_t def) {
    try {
        const nlohmann::json* found = Walk(value, keys);
        return found ? IntOf(*found, def) : def;
    } catch (...) {
        return def;
    }
}

std::string IRZCGIConfig::GetJsonString(const nlohmann::json& value, std::vector<std::string> keys,
                                        std::string def) {
    try {
        const nlohmann::json* found = Walk(value, keys);
        return found ? TextOf(*found, def) : def;
    } catch (...) {
        return def;
    }
}

int32_t IRZCGIConfig::GetJsonInt(IRZJsonNode value, const std::vector<std::string>& keys, int32_t def) {
    try {
        IRZJsonNode found = Walk(std::move(value), keys);
        return found.IsValid() ? IntOf(found.GetScalar(), def) : def;
    } catch (...) {
        return def;
    }
}

std::string IRZCGIConfig::GetJsonString(IRZJsonNode value, const std::vector<std::string>& keys, std::string def) {
    try {
        IRZJsonNode found = Walk(std::move(value), keys);
        return found.IsValid() ? TextOf(found.GetScalar(), def) : def;
    } catch (...) {
        return def;
    }
}

std::string IRZCGIConfig::GetWeekdayName(int32_t day) {
    if (day < 0 || day > 6) return kWeekdays[0];
    return kWeekdays[day];
}

int IRZCGIConfig::ParseJson(const std::string& text, nlohmann::json& value) {
    // The parse of the JSON model: linear, and nesting deeper than
    // RZ_JSON_MAX_DEPTH is refused.
    return IRZJsonNode::ParseText(text.data(), text.size(), value) ? 0 : RZCGI_ERR_FAILED;
}
