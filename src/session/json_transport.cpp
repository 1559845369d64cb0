// The JSON request envelope and the device's "error" value of a JSON reply.

#include <climits>
#include <cmath>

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

int IRZCGIConfig::GetJsonError(const CRZString* reply) {
    if (!reply) return RZCGI_ERR_FAILED;
    IRZJsonNode root;
    int rc = root.Parse(reply->c_str(), static_cast<long>(reply->Length()));
    if (rc != 0) return rc;
    return GetJsonError(root);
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

namespace {

// The "error" member of value as IRZJsonNode::Exchange reads an int: a whole
// number within its range (also 3.0); else error is left as it was.
void ReadError(const nlohmann::json& value, int& error) {
    if (!value.is_object()) return;
    auto it = value.find("error");
    if (it == value.end()) return;
    if (it->is_number_integer() || it->is_number_unsigned()) {
        if (it->is_number_unsigned() ? it->get<unsigned long long>() <= INT_MAX
                                     : (it->get<long long>() >= INT_MIN && it->get<long long>() <= INT_MAX))
            error = static_cast<int>(it->get<long long>());
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        if (d == std::trunc(d) && d >= INT_MIN && d <= INT_MAX) error = static_cast<int>(d);
    }
}

}  // namespace

int IRZCGIConfig::GetJsonError(const nlohmann::json& reply) {
    int error = RZCGI_ERR_FAILED;
    ReadError(reply, error);
    if (error == 0) return 0;
    if (reply.is_object()) {
        auto body = reply.find("body");
        if (body != reply.end()) ReadError(*body, error);
    }
    return error;
}

int IRZCGIConfig::QueryJson(const char* command, const CRZString& content, IRZJsonNode& root, uint32_t timeoutMs) {
    root = IRZJsonNode();
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    CRZString request;
    BuildJsonRequest(command, &content, &request);
    int rc = SendJsonRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    rc = root.Parse(request.c_str(), static_cast<long>(request.Length()));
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

int IRZCGIConfig::QueryJson(const char* command, const CRZString& content, nlohmann::json& root,
                            uint32_t timeoutMs) {
    root = nullptr;
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    CRZString request;
    BuildJsonRequest(command, &content, &request);
    int rc = SendJsonRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    if (ParseJson(request.str(), root) != 0) {
        root = nullptr;
        return RZ_JSON_PARSE_FAILED;
    }
    return GetJsonError(root);
}
