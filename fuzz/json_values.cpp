// The JSON value helpers on arbitrary replies: parse, read integers and
// texts at key paths, and split composite values.
//
// Input: the JSON text, then (after a separator line) a key path with "/"
// between the keys, then a text to split.

#include <string>
#include <vector>

#include "session/RZCGIConfig.h"
#include "support/fuzz_support.h"

namespace {

// Joined again with the delimiter, the items give the text without one
// final delimiter: nothing is lost or invented by the split.
void CheckSplit(const std::string& text, char delimiter) {
    const std::vector<std::string> items = IRZCGIConfig::SplitString(text, delimiter);
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) joined += delimiter;
        joined += items[i];
    }
    std::string expected = text;
    if (!expected.empty() && expected.back() == delimiter) expected.pop_back();
    FUZZ_CHECK(joined == expected);
}

}  // namespace

FUZZ_TARGET(const uint8_t* data, size_t size) {
    const std::vector<std::string> pieces = fuzzing::Pieces(data, size);
    const std::string& text = pieces[0];
    std::vector<std::string> keys = pieces.size() > 1 ? IRZCGIConfig::SplitString(pieces[1], '/')
                                                      : std::vector<std::string>{"body", "error"};

    nlohmann::json value = {{"kept", 1}};
    const nlohmann::json before = value;
    if (IRZCGIConfig::ParseJson(text, value) != 0) {
        FUZZ_CHECK(value == before);  // a failed parse leaves the value
    } else {
        // Every prefix of the path, as the readers walk it.
        for (size_t n = 0; n <= keys.size(); ++n) {
            std::vector<std::string> path(keys.begin(), keys.begin() + static_cast<long>(n));
            const int32_t a = IRZCGIConfig::GetJsonInt(value, path, -7);
            const int32_t b = IRZCGIConfig::GetJsonInt(value, path, 9);
            // Only a value that is there and readable differs from the default.
            if (a != -7 || b != 9) FUZZ_CHECK(a == b);
            const std::string s = IRZCGIConfig::GetJsonString(value, path, "<default>");
            const std::string t = IRZCGIConfig::GetJsonString(value, path, "");
            if (s != "<default>" || !t.empty()) FUZZ_CHECK(s == t);
        }
    }

    const std::string& split = pieces.size() > 2 ? pieces[2] : text;
    CheckSplit(split, ',');
    CheckSplit(split, ':');
    if (!split.empty()) CheckSplit(split, split[0]);
    return 0;
}
