// The JSON request envelope and the device's "error" value of a JSON reply.

#include <climits>
#include <cmath>
#include <utility>

#include "session/RZCGIConfig.h"
#include "session/values.h"

int IRZCGIConfig::BuildJsonHeader(CRZString* out) const {
    out->Empty();
    out->AppendText("{ \"security\": \"");
    out->AppendText(m_useUsernameToken == 1 ? "usernametoken" : "username");
    out->AppendText("\",\"username\": \"");
    out->AppendText(JsonEscape(m_userName.c_str()));
    out->AppendText("\",\"password\": \"");
    out->AppendText(JsonEscape(m_headerPassword.c_str()));
    out->AppendText("\",");
    if (m_useUsernameToken == 1) {
        out->AppendText("\"nc\": \"");
        out->AppendText(JsonEscape(m_nonce.c_str()));
        out->AppendText("\",");
    }
    out->AppendText("\"passwordencode\": 1 }");
    return 0;
}

int IRZCGIConfig::BuildJsonBody(const char* command, const CRZString* content, CRZString* out) {
    out->Empty();
    if (!command) return RZCGI_ERR_ARGUMENT;
    out->AppendText("{ \"command\": \"");
    out->AppendText(JsonEscape(command));
    out->AppendText("\", ");
    if (content) out->AppendText(content->str());
    out->AppendText(" }");
    return 0;
}

void IRZCGIConfig::BuildJsonEnvelope(const CRZString* header, const CRZString* body, CRZString* out) {
    out->Empty();
    out->AppendText("{ \"header\": ");
    if (header) out->AppendText(header->str());
    out->AppendText(", \"body\": ");
    if (body) out->AppendText(body->str());
    out->AppendText(" }");
}

void IRZCGIConfig::BuildJsonRequest(const char* command, const CRZString* content, CRZString* out) const {
    if (!command) return;
    CRZString header, body;
    BuildJsonHeader(&header);
    BuildJsonBody(command, content, &body);
    BuildJsonEnvelope(&header, &body, out);
}

int IRZCGIConfig::SendJsonRequest(const char* method, CRZString* request, uint32_t timeoutMs) {
    if (!method || !request) return RZCGI_ERR_ARGUMENT;
    // JSON text is UTF-8: a device would get a request it cannot parse.
    if (!IsValidUtf8(request->c_str(), request->Length())) return RZCGI_ERR_FAILED;
    return Post(method, request, timeoutMs, true);
}

namespace {

// The "error" member as IRZJsonNode::Exchange reads an int: a whole number
// within its range (also 3.0); false for anything else.
bool ErrorNumber(const nlohmann::json& value, int& error) {
    if (value.is_number_unsigned()) {
        if (value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) return false;
        error = static_cast<int>(value.get<unsigned long long>());
        return true;
    }
    if (value.is_number_integer()) {
        const long long v = value.get<long long>();
        if (v < INT_MIN || v > INT_MAX) return false;
        error = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!(d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX)) return false;
        error = static_cast<int>(d);
        return true;
    }
    return false;
}

// The rule of GetJsonError on the two values it reads.
struct ErrorValues {
    bool hasTop = false, hasBody = false;
    int top = 0, body = 0;
    int Result() const {
        if (hasTop && top == 0) return 0;
        if (hasBody) return body;
        return hasTop ? top : RZCGI_ERR_FAILED;
    }
};

// Reads the top-level "error" and the one of "body" while the parser checks
// the whole text, building no document. Of a key given twice the last value
// counts, as in a parsed document.
class ErrorScanner {
public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    bool null() { return Scalar(nullptr); }
    bool boolean(bool) { return Scalar(nullptr); }
    bool number_integer(number_integer_t v) { return Scalar(nlohmann::json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Scalar(nlohmann::json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Scalar(nlohmann::json(v)); }
    bool string(string_t&) { return Scalar(nullptr); }
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& key) {
        if (m_depth == 1 && m_rootIsObject)
            m_slot = key == "error" ? Slot::Top : key == "body" ? Slot::Body : Slot::Other;
        else if (m_depth == 2 && m_inBody)
            m_slot = key == "error" ? Slot::BodyError : Slot::Other;
        else
            m_slot = Slot::Other;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    const ErrorValues& Values() const { return m_values; }

private:
    enum class Slot { Other, Top, Body, BodyError };

    // A value other than an object or array, at the place the last key named.
    bool Scalar(const nlohmann::json& value) {
        if (m_depth == 1 && m_rootIsObject) {
            if (m_slot == Slot::Top) m_values.hasTop = ErrorNumber(value, m_values.top);
            if (m_slot == Slot::Body) m_values.hasBody = false;  // a "body" that is no object
        } else if (m_depth == 2 && m_inBody && m_slot == Slot::BodyError) {
            m_values.hasBody = ErrorNumber(value, m_values.body);
        }
        return true;
    }
    bool Open(bool object) {
        if (m_depth >= RZ_JSON_MAX_DEPTH) return false;
        if (m_depth == 0) {
            m_rootIsObject = object;
        } else if (m_depth == 1 && m_rootIsObject) {
            if (m_slot == Slot::Top) m_values.hasTop = false;
            if (m_slot == Slot::Body) {
                m_values.hasBody = false;  // a later "body" replaces an earlier one
                m_inBody = object;
            }
        } else if (m_depth == 2 && m_inBody && m_slot == Slot::BodyError) {
            m_values.hasBody = false;
        }
        ++m_depth;
        return true;
    }
    bool Close() {
        --m_depth;
        if (m_depth == 1) m_inBody = false;
        return true;
    }

    int m_depth = 0;
    bool m_rootIsObject = false;
    bool m_inBody = false;  // the open container at depth 2 is the "body" object
    Slot m_slot = Slot::Other;
    ErrorValues m_values;
};

}  // namespace

int IRZCGIConfig::GetJsonError(const CRZString* reply) {
    if (!reply) return RZCGI_ERR_FAILED;
    ErrorScanner scanner;
    const char* text = reply->c_str();
    try {
        if (!nlohmann::json::sax_parse(text, text + reply->Length(), &scanner)) return RZ_JSON_PARSE_FAILED;
    } catch (const nlohmann::json::exception&) {
        return RZ_JSON_PARSE_FAILED;
    }
    return scanner.Values().Result();
}

int IRZCGIConfig::GetJsonError(IRZJsonNode& reply) {
    // A top-level "error" of 0 wins; otherwise the one in "body", if any.
    int error = RZCGI_ERR_FAILED;
    reply.Exchange("error", error, false);
    if (error == 0) return 0;
    IRZJsonNode body = reply.GetChild("body");
    if (body.IsValid()) body.Exchange("error", error, false);
    return error;
}

int IRZCGIConfig::QueryJson(const char* command, const CRZString& content, IRZJsonNode& root, uint32_t timeoutMs) {
    root = IRZJsonNode();
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    CRZString request;
    BuildJsonRequest(command, &content, &request);
    int rc = SendJsonRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    rc = root.Parse(std::move(request.str()));  // the document keeps the reply's text
    if (rc != 0) return rc;
    return GetJsonError(root);
}

int IRZCGIConfig::CommandJson(const char* command, const CRZString& content, CRZString& reply, uint32_t timeoutMs) {
    reply.Empty();
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    BuildJsonRequest(command, &content, &reply);
    int rc = SendJsonRequest("POST", &reply, timeoutMs);
    if (rc != 0) return rc;
    return GetJsonError(&reply);
}
