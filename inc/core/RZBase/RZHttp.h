// One HTTP exchange on libcurl.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "RZBase/RZString.h"
#include "RZBase/RZUrl.h"

// Failure codes of CRZHTTPSocket::Commit: RZ_HTTP_ERR_BASE - the libcurl
// code (CURLcode), so -1001 ... -1099; never 0, 200 or -1.
constexpr int RZ_HTTP_ERR_BASE = -1000;
// A reply body larger than the largest accepted (the build setting
// RZCGI_MAX_REPLY_BYTES): libcurl's "maximum file size exceeded".
constexpr int RZ_HTTP_ERR_REPLY_TOO_LARGE = RZ_HTTP_ERR_BASE - 63;

// The headers of one side of an exchange.
class CRZHTTPCommand {
public:
    void SetContentType(const char* type) { m_contentType = type ? type : ""; }
    const char* GetContentType() const { return m_contentType.c_str(); }
    // The whole authorization line, such as "Authorization: Digest ...".
    void SetAuthen(const char* line) { m_authen = line ? line : ""; }
    const char* GetAuthen() const { return m_authen.c_str(); }
    // The device's digest challenge (the value of a WWW-Authenticate header,
    // the Digest one when there are several), or null.
    const char* GetAuthenWWW() const;

    // Response side: the headers as received (name, value).
    std::vector<std::pair<std::string, std::string>> m_headers;

private:
    std::string m_contentType, m_authen;
};

class CRZSocketTCP {
public:
    void SetUseSsl(bool use) { m_useSsl = use; }
    bool GetUseSsl() const { return m_useSsl; }

protected:
    bool m_useSsl = false;
};

class CRZHTTPSocket : public CRZSocketTCP {
public:
    // Sends method to url with body, waiting at most timeoutMs (0: 5000 ms).
    // The url is read as CRZUrl reads it: the request goes to its host and
    // port with its path, the scheme "https" when TLS is on, else "http",
    // never with the credentials; a url without a host is refused
    // (RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT). No proxy is used, whatever
    // the environment names. Returns the HTTP status, or RZ_HTTP_ERR_BASE -
    // CURLcode. The reply body replaces body (emptied on a client failure).
    // A body (as decoded from its transfer encoding) larger than the largest
    // accepted reply ends the transfer at that point with
    // RZ_HTTP_ERR_REPLY_TOO_LARGE, nothing of it kept; no more room than
    // that is ever held for it. May run again. TLS verifies the peer and its
    // host name against the system's trust store, or SSL_CERT_FILE /
    // SSL_CERT_DIR when set.
    int Commit(const char* method, const char* url, CRZString& body, unsigned timeoutMs);
    // The same on a URL parsed already (a session's own), which is not read
    // again.
    int Commit(const char* method, const CRZUrl& url, CRZString& body, unsigned timeoutMs);
    CRZHTTPCommand& GetRequest() { return m_request; }
    CRZHTTPCommand& GetResponse() { return m_response; }

private:
    struct EasyHandleFree {
        void operator()(void* curl) const;
    };
    CRZHTTPCommand m_request, m_response;
    // The easy handle of the first Commit, kept for the next ones (a digest
    // retry resumes the TLS session on it) until the socket goes; each
    // exchange still has a connection of its own.
    std::unique_ptr<void, EasyHandleFree> m_curl;
};

// Test hook: when set, called before every Commit with the method, the URL
// and the time-out the request is sent with.
using RZHTTPObserver = void (*)(const char* method, const char* url, unsigned timeoutMs, void* context);
void RZHTTPSetObserver(RZHTTPObserver observer, void* context);

// Test hook: the largest reply body every socket accepts from now on, in
// bytes (0: the build setting again); returns the one in force before.
size_t RZHTTPSetMaxReplyBytes(size_t bytes);
