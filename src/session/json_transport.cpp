// The JSON request envelope and the device's "error" value of a JSON reply.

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
    return Post(method, request, timeoutMs, true);
}

int IRZCGIConfig::GetJsonError(const CRZString* reply) {
    if (!reply) return RZCGI_ERR_FAILED;
    IRZJsonNode root;
    int rc = root.Parse(reply->c_str(), -1);
    if (rc != 0) return rc;
    int error = RZCGI_ERR_FAILED;
    root.Exchange("error", error, false);
    if (error == 0) return 0;
    IRZJsonNode body = root.GetChild("body");
    if (body.IsValid()) body.Exchange("error", error, false);
    return error;
}

int IRZCGIConfig::CommandJson(const char* command, const CRZString& content, CRZString& reply, uint32_t timeoutMs) {
    reply.Empty();
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    BuildJsonRequest(command, &content, &reply);
    int rc = SendJsonRequest("POST", &reply, timeoutMs);
    if (rc != 0) return rc;
    return GetJsonError(&reply);
}
