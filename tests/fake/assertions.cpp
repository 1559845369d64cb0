// Request parsers that fail the running test on a body that does not parse.

#include <gtest/gtest.h>

#include "fake/fake_device.h"

namespace fake {

pugi::xml_document ParseXmlBody(const std::string& body) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(body.data(), body.size());
    if (!result) ADD_FAILURE() << "not an XML document (" << result.description() << "): " << body;
    return doc;
}

nlohmann::json ParseJsonBody(const std::string& body) {
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) {
        ADD_FAILURE() << "not a JSON document: " << body;
        return nullptr;
    }
    return value;
}

}  // namespace fake
