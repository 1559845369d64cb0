// The XML request envelope, the POST with its single digest retry, and the
// device's "error" value of an XML reply.

#include <cstring>
#include <utility>

#include "session/RZCGIConfig.h"
#include "session/values.h"

namespace {

// An array rather than a pointer, so that sizeof in BuildXmlEnvelope yields its length: 38
// characters plus the closing null, 39.
const char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The scheme is compared without regard to case, so "HTTPS" counts as well; an empty URL gives
// false.
bool IsHttps(const CRZUrl& url) {
    return !url.IsEmpty() && strcasecmp(url.GetProtocol(), "https") == 0;
}

// The local service: credentials given for the host 127.0.0.1 itself (the
// host as the URL is parsed) in a URL that names "adminapp".
bool IsLocalService(const CRZUrl& url) {
    return url.HasUserInfo() && std::strcmp(url.GetHost(), "127.0.0.1") == 0 &&
           std::strstr(url.GetURLFull(), "adminapp") != nullptr;
}

}  // namespace

// Writes one of three headers. With HTTP authentication on, the header carries no credentials,
// since Post then answers the server's challenge in the Authorization line. Otherwise name and
// password travel in the XML, with the nonce added for a username token. A flag counts as set at
// exactly 1.
int IRZCGIConfig::BuildXmlHeader(CRZString* out) const {
    out->Empty();
    if (m_useHttpAuth == 1) {
        out->AppendText("<header><security>httpauth</security></header>");
        return 0;
    }
    out->AppendText("<header>");
    out->AppendText(m_useUsernameToken == 1 ? "<security>usernametoken</security>"
                                            : "<security>username</security>");
    out->AppendText("<username>");
    // Name, password and nonce are free text: unescaped, a "<" or "&" in them would be read as
    // markup.
    out->AppendText(XmlEscape(m_userName.c_str()));
    out->AppendText("</username><password>");
    out->AppendText(XmlEscape(m_headerPassword.c_str()));
    out->AppendText("</password>");
    if (m_useUsernameToken == 1) {
        out->AppendText("<nc>");
        out->AppendText(XmlEscape(m_nonce.c_str()));
        out->AppendText("</nc>");
    }
    if (m_passwordEncode == 1) out->AppendText("<passwordencode>1</passwordencode>");
    out->AppendText("</header>");
    return 0;
}

// out is emptied before the check, so a null command leaves no old text in it. A null content
// gives a body that holds the command alone.
int IRZCGIConfig::BuildXmlBody(const char* command, const CRZString* content, CRZString* out) {
    out->Empty();
    if (!command) return RZCGI_ERR_ARGUMENT;
    out->AppendText("<body><command>");
    out->AppendText(XmlEscape(command));
    out->AppendText("</command>");
    // The content is markup already and goes in unchanged, so its builder must have escaped the
    // values inside it.
    if (content) out->AppendText(content->str());
    out->AppendText("</body>");
    return 0;
}

void IRZCGIConfig::BuildXmlEnvelope(const CRZString* header, const CRZString* body, CRZString* out) {
    out->Empty();
    // Reserves the whole envelope at once: its two tags take 10 + 11 = 21 of the 24 characters,
    // and a null part adds nothing.
    out->str().reserve(sizeof kXmlDeclaration + 24 + (header ? header->Length() : 0) +
                       (body ? body->Length() : 0));
    out->AppendText(kXmlDeclaration);
    out->AppendText("<envelope>");
    if (header) out->AppendText(header->str());
    if (body) out->AppendText(body->str());
    out->AppendText("</envelope>");
}

// A null command returns with out untouched; QueryXml and CommandXml reject it before they get
// here.
void IRZCGIConfig::BuildXmlRequest(const char* command, const CRZString* content, CRZString* out) const {
    if (!command) return;
    CRZString header, body;
    BuildXmlHeader(&header);
    BuildXmlBody(command, content, &body);
    BuildXmlEnvelope(&header, &body, out);
}

int IRZCGIConfig::BuildXmlChannelRequest(const char* command, int channel, CRZString* out) const {
    out->Empty();
    CRZString header, content, body;
    BuildXmlHeader(&header);
    content.AppendText("<content>");
    // Channels count from 0 here and from 1 on the wire. The sum is done in 64 bits, so 2147483647
    // becomes 2147483648 instead of overflowing; a negative channel leaves the content element
    // empty.
    if (channel >= 0) content.Append("<channel>%lld</channel>", static_cast<long long>(channel) + 1);
    content.AppendText("</content>");
    BuildXmlBody(command, &content, &body);
    BuildXmlEnvelope(&header, &body, out);
    return 0;
}

int IRZCGIConfig::Post(const char* method, CRZString* request, uint32_t timeoutMs, bool json) {
    CRZHTTPSocket socket;
    const bool tls = IsHttps(m_url);
    if (tls) socket.SetUseSsl(true);
    if (json) socket.GetRequest().SetContentType("application/json; charset=\"UTF-8\"");
    CRZString work(*request);
    // Host, port and path as the session's URL was parsed, nothing read again.
    int status = socket.Commit(method, m_url, work, timeoutMs);

    if (m_useHttpAuth == 1 && status == 401) {
        work = *request;
        const char* challenge = socket.GetResponse().GetAuthenWWW();
        // Only a Digest challenge can be answered; anything else counts as none.
        if (!challenge || m_authen.ParseRespDigest(challenge) != 0) return RZCGI_ERR_FAILED;

        if (IsLocalService(m_url)) {
            // The local service: the user name is the password encrypted under
            // the digest of the stream key, the password is the stream key.
            unsigned char key[32];
            RZSHA256(m_streamKey.c_str(), m_streamKey.Length(), key);
            CRZString user;
            RZAESCBCEncrypt(user, m_digestPassword.c_str(), m_digestPassword.Length(), key, 256);
            std::memset(key, 0, sizeof key);
            m_authen.SetUser(user.c_str(), m_streamKey.c_str());
        } else {
            m_authen.SetUser(m_userName.c_str(), m_digestPassword.c_str());
        }
        CRZString answer = m_authen.GetRequDigestResult(method, "/kmrcgi");
        CRZString line("Authorization: ");
        line.AppendText(answer.str());
        socket.GetRequest().SetAuthen(line.c_str());
        if (tls) socket.SetUseSsl(true);
        status = socket.Commit(method, m_url, work, timeoutMs);
    }

    *request = std::move(work);
    return status == 200 ? 0 : status;
}

// Checks the pointers that Post uses unchecked, and sends with the default content type rather
// than JSON.
int IRZCGIConfig::SendRequest(const char* method, CRZString* request, uint32_t timeoutMs) {
    if (!method || !request) return RZCGI_ERR_ARGUMENT;
    return Post(method, request, timeoutMs, false);
}

// 0 is the device's word for success; another number is handed on unchanged, so callers can return
// it as their own result.
int IRZCGIConfig::GetNodeError(CRZXmlNode* node) {
    if (!node) return RZCGI_ERR_FAILED;
    const char* value = GetChildValue(node, "error");
    if (!value) return RZCGI_ERR_FAILED;
    // An "error" that is no whole number (empty, letters, "0x", "12abc")
    // counts as missing: a reply is never taken for success by accident.
    int32_t error = 0;
    return TextToWholeInt(value, &error) ? error : RZCGI_ERR_FAILED;
}

// Parses from pointer and length, which leaves the reply text intact; text that does not parse
// counts as a failure.
int IRZCGIConfig::GetXmlError(const CRZString* reply) {
    if (!reply) return RZCGI_ERR_FAILED;
    XmlTree tree(CRZXmlNode::ParseXml(reply->c_str(), reply->Length()));
    if (!tree) return RZCGI_ERR_FAILED;
    return GetNodeError(tree.get());
}

const char* IRZCGIConfig::GetChildValue(CRZXmlNode* node, const char* name) {
    if (!node || !name) return nullptr;
    // A view: the lookup leaves no node behind in the document.
    return node->AsElement().Find(name).GetValue();
}

const char* IRZCGIConfig::GetAttrValue(CRZXmlNode* node, const char* name) {
    if (!node || !name) return nullptr;
    CRZXmlAttr* attr = node->FindAttr(name);
    return attr ? attr->GetValue() : nullptr;
}

// Sends a command and hands over the parsed reply. The tree is reset first and filled last, so
// after a failure of whatever kind the caller holds an empty tree, not a stale or refused reply.
int IRZCGIConfig::QueryXml(const char* command, const CRZString& content, XmlTree& tree, uint32_t timeoutMs) {
    tree.reset();
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    // The reply is not used after the parse: the tree takes it over.
    XmlTree parsed(CRZXmlNode::ParseXml(std::move(request.str())));
    if (!parsed) return RZCGI_ERR_FAILED;
    // HTTP 200 says only that the exchange worked; the device reports a refused command inside the
    // reply.
    rc = GetNodeError(parsed.get());
    if (rc != 0) return rc;
    tree = std::move(parsed);
    return 0;
}

// QueryXml for commands whose reply holds nothing but the error value. The result may be an RZCGI
// error, an HTTP status or the device's own error, and 0 means that all stages succeeded.
int IRZCGIConfig::CommandXml(const char* command, const CRZString& content, uint32_t timeoutMs) {
    if (!command) return RZCGI_ERR_ARGUMENT;  // nothing to send
    CRZString request;
    BuildXmlRequest(command, &content, &request);
    int rc = SendRequest("POST", &request, timeoutMs);
    if (rc != 0) return rc;
    return GetXmlError(&request);
}
