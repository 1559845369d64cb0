// One HTTP exchange on a libcurl easy handle.
#include "RZBase/RZHttp.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <curl/curl.h>

#include "RZBase/RZUrl.h"
#include "RZSettings.h"
#include "base/text.h"

namespace {

constexpr unsigned kDefaultTimeoutMs = 5000;
// The largest reply body accepted (a build setting): a larger one ends the
// transfer, so that no reply holds more memory than that.
constexpr size_t kMaxReplyBytes = static_cast<size_t>(RZCGI_SETTING_MAX_REPLY_BYTES);
static_assert(RZCGI_SETTING_MAX_REPLY_BYTES > 0 && RZCGI_SETTING_MAX_REPLY_BYTES <= SIZE_MAX / 2,
              "RZCGI_MAX_REPLY_BYTES out of range");
std::atomic<size_t> g_maxReplyBytes{kMaxReplyBytes};
// Reserve at most this much up front from a Content-Length.
constexpr size_t kMaxReserve = static_cast<size_t>(1) << 20;

std::mutex g_observerMutex;
RZHTTPObserver g_observer = nullptr;
void* g_observerContext = nullptr;

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using rzbase::EqualNoCase;

using rzbase::IsBlank;

std::string Trim(const char* data, size_t size) {
    size_t b = 0, e = size;
    while (b < e && IsBlank(data[b])) ++b;
    while (e > b && IsBlank(data[e - 1])) --e;
    return std::string(data + b, e - b);
}

// A request header line cut at the first line break, so that no text can
// add a header of its own.
std::string OneLine(const std::string& line) {
    return line.substr(0, line.find_first_of("\r\n"));
}

struct Transfer {
    std::string body;
    CRZHTTPCommand* response = nullptr;
    size_t maxBody = 0;      // the largest body accepted
    bool tooLarge = false;   // the reply announced or sent more
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    try {
        if (n > t->maxBody - t->body.size()) {
            t->tooLarge = true;
            return 0;  // aborts the transfer
        }
        const size_t need = t->body.size() + n;
        if (need > t->body.capacity()) {
            // Room doubles, but never past the largest body accepted (a
            // string's own growth would double past it): a new string of
            // exactly that room takes the body over.
            std::string grown;
            grown.reserve(std::min(t->maxBody, std::max(need, t->body.capacity() * 2)));
            grown.append(t->body);
            t->body.swap(grown);
        }
        t->body.append(data, n);
    } catch (...) {
        return 0;  // aborts the transfer
    }
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    try {
        auto& headers = t->response->m_headers;
        if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
            headers.clear();  // a new response block (after a 1xx, or a retry)
            return n;
        }
        if (n > 0 && (data[0] == ' ' || data[0] == '\t')) {  // folded continuation
            std::string more = Trim(data, n);
            if (!headers.empty() && !more.empty()) {
                std::string& value = headers.back().second;
                if (!value.empty()) value.push_back(' ');
                value += more;
            }
            return n;
        }
        const char* colon = static_cast<const char*>(std::memchr(data, ':', n));
        if (!colon) return n;  // the blank line that ends the block
        size_t nameLength = static_cast<size_t>(colon - data);
        std::string name = Trim(data, nameLength);
        std::string value = Trim(colon + 1, n - nameLength - 1);
        if (EqualNoCase(name, "content-length")) {
            unsigned long long length = std::strtoull(value.c_str(), nullptr, 10);
            if (length > t->maxBody) {
                t->tooLarge = true;
                return 0;  // more than will be accepted: no need to wait for it
            }
            if (length > 0 && length <= kMaxReserve && t->body.capacity() < length)
                t->body.reserve(static_cast<size_t>(length));
        }
        headers.emplace_back(std::move(name), std::move(value));
    } catch (...) {
        return 0;
    }
    return n;
}

struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool AddHeader(std::unique_ptr<curl_slist, ListFree>& list, const std::string& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) return false;
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace

void CRZHTTPSocket::EasyHandleFree::operator()(void* curl) const {
    curl_easy_cleanup(static_cast<CURL*>(curl));
}

const char* CRZHTTPCommand::GetAuthenWWW() const {
    const char* first = nullptr;
    for (const auto& header : m_headers) {
        if (!EqualNoCase(header.first, "www-authenticate")) continue;
        const std::string& value = header.second;
        size_t end = 0;
        while (end < value.size() && !IsBlank(value[end]) && value[end] != ',') ++end;
        if (EqualNoCase(value.substr(0, end), "digest")) return value.c_str();
        if (!first) first = value.c_str();
    }
    return first;
}

size_t RZHTTPSetMaxReplyBytes(size_t bytes) {
    return g_maxReplyBytes.exchange(bytes == 0 ? kMaxReplyBytes : bytes);
}

void RZHTTPSetObserver(RZHTTPObserver observer, void* context) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = observer;
    g_observerContext = context;
}

int CRZHTTPSocket::Commit(const char* method, const char* url, CRZString& body, unsigned timeoutMs) {
    if (!url) {
        m_response.m_headers.clear();
        body.Empty();
        return RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT;
    }
    // Where the request goes is read by the one URL rule (CRZUrl).
    CRZUrl parsed;
    parsed = url;
    return Commit(method, parsed, body, timeoutMs);
}

int CRZHTTPSocket::Commit(const char* method, const CRZUrl& url, CRZString& body, unsigned timeoutMs) {
    m_response.m_headers.clear();
    if (!method || !*method) method = "POST";
    if (timeoutMs == 0) timeoutMs = kDefaultTimeoutMs;

    // The authority and path as the URL was split, the scheme following the
    // TLS switch, no credentials. Without a host there is nothing to post to
    // (libcurl would take one out of the path).
    if (*url.GetHost() == '\0') {
        body.Empty();
        return RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT;
    }
    const std::string target = url.GetTarget(m_useSsl);

    {
        // Called under the lock, so that clearing the observer never returns
        // while another thread is still inside it.
        std::lock_guard<std::mutex> lock(g_observerMutex);
        if (g_observer) g_observer(method, target.c_str(), timeoutMs, g_observerContext);
    }

    GlobalInit();
    if (m_curl) {
        // Every option is set anew below; the handle keeps its TLS sessions.
        curl_easy_reset(m_curl.get());
    } else {
        m_curl.reset(curl_easy_init());
        if (!m_curl) {
            body.Empty();
            return RZ_HTTP_ERR_BASE - CURLE_FAILED_INIT;
        }
    }
    CURL* h = m_curl.get();

    std::unique_ptr<curl_slist, ListFree> headers;
    const std::string contentType = OneLine(m_request.GetContentType());
    const std::string authen = OneLine(m_request.GetAuthen());
    if (!AddHeader(headers, contentType.empty() ? "Content-Type:" : "Content-Type: " + contentType) ||
        !AddHeader(headers, "Expect:") || !AddHeader(headers, "Accept:") ||
        (!authen.empty() && !AddHeader(headers, authen))) {
        body.Empty();
        return RZ_HTTP_ERR_BASE - CURLE_OUT_OF_MEMORY;
    }

    Transfer transfer;
    transfer.response = &m_response;
    transfer.maxBody = g_maxReplyBytes.load();

    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // The URL is the only configuration: no proxy named in the environment
    // (http_proxy, https_proxy, all_proxy and their capitals) is ever used.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // One connection per exchange, closed when it ends; the handle keeps
    // the TLS session, which the next exchange resumes.
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) curl_easy_setopt(h, CURLOPT_CAINFO, file);
    if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir) curl_easy_setopt(h, CURLOPT_CAPATH, dir);

    if (std::strcmp(method, "GET") == 0) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.str().data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.str().size()));
        if (std::strcmp(method, "POST") != 0) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBody));

    CURLcode code = curl_easy_perform(h);
    if (transfer.tooLarge) code = CURLE_FILESIZE_EXCEEDED;
    if (code != CURLE_OK) {
        body.Empty();
        return RZ_HTTP_ERR_BASE - static_cast<int>(code);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status <= 0) {
        body.Empty();
        return RZ_HTTP_ERR_BASE - CURLE_WEIRD_SERVER_REPLY;
    }
    body.str().swap(transfer.body);
    return static_cast<int>(status);
}
