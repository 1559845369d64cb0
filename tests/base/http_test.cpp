// CRZHTTPSocket against a small scripted server on 127.0.0.1, and the
// challenge selection of CRZHTTPCommand.
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>
#include <string>
#include <thread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "RZBase/RZHttp.h"
#include "RZSettings.h"
#include "fake/compressed.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/product_check.h"

namespace {

// Accepts one connection, reads one request (headers and Content-Length
// body), sends reply bytes as given and closes.
class OneShotServer {
public:
    // The port in addr stays 0, so the kernel picks a free one and getsockname reads it back. The
    // socket already listens when the constructor returns, so a client may connect before Serve
    // reaches accept. The thread starts last because Serve uses the members set up before it.
    explicit OneShotServer(std::string reply) : m_reply(std::move(reply)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // If no client came, Serve still sits in accept; on Linux, shutdown of the listening socket
    // makes that call fail, so the join can end. The join is needed because destroying a joinable
    // std::thread terminates the program.
    ~OneShotServer() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        if (m_thread.joinable()) m_thread.join();
    }
    int Port() const { return m_port; }
    // The request as received (valid after the exchange).
    std::string Request() {
        // Serve fills m_request on its own thread, so it must have ended before the string is
        // read. Without a client this would wait in accept; a second call finds nothing to join
        // and returns the same text.
        if (m_thread.joinable()) m_thread.join();
        return m_request;
    }

private:
    void Serve() {
        int c = accept(m_listen, nullptr, nullptr);
        if (c < 0) return;
        // Limits each recv to 5 seconds, so a client that goes quiet ends the loops below and does
        // not hang the test.
        timeval tv{5, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[65536];
        // npos until the end of the headers is seen, then the full size of the request. With the
        // blank line at offset 100 and Content-Length 8 it becomes 100 + 4 + 8 = 112.
        size_t need = std::string::npos;
        while (true) {
            size_t end = m_request.find("\r\n\r\n");
            if (end != std::string::npos && need == std::string::npos) {
                need = end + 4;
                // The name with its colon and space is 16 characters, and stoul stops at the CR. A
                // match past end lies in the body and does not count. Without the header, as on a
                // GET, the request ends at the blank line.
                size_t cl = m_request.find("Content-Length: ");
                if (cl != std::string::npos && cl < end) need += std::stoul(m_request.substr(cl + 16));
            }
            if (need != std::string::npos && m_request.size() >= need) break;
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            m_request.append(buf, static_cast<size_t>(n));
        }
        // A client that refuses the reply may have closed already; MSG_NOSIGNAL turns that into a
        // failed send where SIGPIPE would kill the test program.
        send(c, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        // The half close marks the end of a reply that announces no length. Reading on until the
        // client closes keeps close from resetting the connection over unread bytes, which could
        // cost the client the tail of the reply.
        shutdown(c, SHUT_WR);
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
        close(c);
    }

    std::string m_reply, m_request;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

// head must end with its own CRLF, as the Content-Length line is added straight behind it.
std::string Response(const std::string& head, const std::string& body) {
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Seen {
    std::string method, url;
    unsigned timeout = 0;
    int calls = 0;
};

void Observe(const char* method, const char* url, unsigned timeoutMs, void* context) {
    Seen* seen = static_cast<Seen*>(context);
    seen->method = method;
    seen->url = url;
    seen->timeout = timeoutMs;
    ++seen->calls;
}

}  // namespace

TEST(Http, PostsBodyExactlyAndReadsReply) {
    // The length is needed because of the NUL after the opening tag; without it the string would
    // hold 7 bytes. 24 is 7 + 1 + 6 + 1 + 8 plus the literal's own terminator, so the reply also
    // ends in a NUL.
    const std::string replyBody("<reply>\0binary\xff</reply>", 24);
    OneShotServer server(Response("HTTP/1.1 200 OK\r\nX-Thing:  spaced value \r\n", replyBody));
    CRZHTTPSocket socket;
    socket.GetRequest().SetAuthen("Authorization: Digest username=\"u\"");
    Seen seen;
    // The observer is given a pointer to the local seen, so it is taken off again right after the
    // one Commit it should record.
    RZHTTPSetObserver(Observe, &seen);
    // Commit uses this string both ways: the request body goes in and the reply body comes out.
    CRZString body(std::string("req\0body", 8));
    // the scheme is replaced whatever its spelling: TLS is off, so http
    std::string url = "HTTPS://127.0.0.1:" + std::to_string(server.Port()) + "/kmrcgi";
    int status = socket.Commit("POST", url.c_str(), body, 0);
    RZHTTPSetObserver(nullptr, nullptr);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body.str(), replyBody);

    std::string request = server.Request();
    EXPECT_EQ(request.compare(0, 20, "POST /kmrcgi HTTP/1."), 0) << request;
    EXPECT_NE(request.find("\r\nAuthorization: Digest username=\"u\"\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nContent-Length: 8\r\n"), std::string::npos);
    // libcurl by itself labels a POST body application/x-www-form-urlencoded; with no type set on
    // the request, the header must be absent altogether.
    EXPECT_EQ(request.find("Content-Type"), std::string::npos) << request;
    EXPECT_EQ(request.find("Expect"), std::string::npos);
    EXPECT_EQ(request.substr(request.size() - 8), std::string("req\0body", 8));

    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.url, "http://127.0.0.1:" + std::to_string(server.Port()) + "/kmrcgi");
    EXPECT_EQ(seen.timeout, 5000u);  // 0 means the default

    auto& headers = socket.GetResponse().m_headers;
    bool found = false;
    for (auto& h : headers)
        if (h.first == "X-Thing") found = h.second == "spaced value";
    EXPECT_TRUE(found);
}

TEST(Http, ContentTypeWhenSetAndStatusWithBody) {
    // Basic stands first, so GetAuthenWWW has to pass over it to reach the Digest challenge. The
    // 401 comes back as a plain status together with its body, unlike transport failures, which
    // are negative codes.
    OneShotServer server(Response(
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
        "WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n",
        "denied"));
    CRZHTTPSocket socket;
    socket.GetRequest().SetContentType("application/json; charset=\"UTF-8\"");
    CRZString body("{}");
    std::string url = "127.0.0.1:" + std::to_string(server.Port()) + "/kmrcgi";  // no scheme
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), 401);
    EXPECT_EQ(body, "denied");
    EXPECT_STREQ(socket.GetResponse().GetAuthenWWW(), "Digest realm=\"r\", nonce=\"n\"");
    std::string request = server.Request();
    EXPECT_NE(request.find("\r\nContent-Type: application/json; charset=\"UTF-8\"\r\n"), std::string::npos)
        << request;
}

TEST(Http, OnlyTheFinalResponseBlocksHeadersAreKept) {
    OneShotServer server("HTTP/1.1 100 Continue\r\nX-Early: 1\r\n\r\n" +
                         Response("HTTP/1.1 200 OK\r\nX-Late: 2\r\n", "ok"));
    CRZHTTPSocket socket;
    // Planted before the exchange to show that Commit replaces the header list and does not just
    // append to it.
    socket.GetResponse().m_headers.emplace_back("Stale", "old");
    CRZString body("x");
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), 200);
    EXPECT_EQ(body, "ok");
    bool early = false, late = false, stale = false;
    for (auto& h : socket.GetResponse().m_headers) {
        early |= h.first == "X-Early";
        late |= h.first == "X-Late";
        stale |= h.first == "Stale";
    }
    EXPECT_FALSE(early);
    EXPECT_TRUE(late);
    EXPECT_FALSE(stale);
}

TEST(Http, HeaderLinesCannotBeInjected) {
    OneShotServer server(Response("HTTP/1.1 200 OK\r\n", ""));
    CRZHTTPSocket socket;
    // The text holds a line break and a second header. Just the part before the break may go out,
    // as the one Authorization line.
    socket.GetRequest().SetAuthen("Authorization: Digest x\r\nX-Evil: 1");
    CRZString body("b");
    std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), 200);
    std::string request = server.Request();
    EXPECT_NE(request.find("\r\nAuthorization: Digest x\r\n"), std::string::npos);
    EXPECT_EQ(request.find("X-Evil"), std::string::npos);
}

TEST(Http, ClosedPortGivesCouldntConnect) {
    // Binding to port 0 and reading the number back yields a port that was free a moment ago. This
    // call has to come before the CRZHTTPSocket below, whose name hides the POSIX function from
    // there on.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    close(s);  // nothing listens there now
    CRZHTTPSocket socket;
    CRZString body("request");
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/kmrcgi";
    // Transport failures are the base minus the libcurl code: with a base of -1000 and
    // CURLE_COULDNT_CONNECT being 7, that is -1007. HTTP statuses are positive, so one int carries
    // both.
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), RZ_HTTP_ERR_BASE - CURLE_COULDNT_CONNECT);
    EXPECT_EQ(RZ_HTTP_ERR_BASE - CURLE_COULDNT_CONNECT, -1007);
    // The request text must not stay behind, where a caller could take it for a reply.
    EXPECT_TRUE(body.IsEmpty());
    // may run again on the same socket
    body = "again";
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), -1007);
}

TEST(Http, SilentServerTimesOut) {
    // listens but never answers
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The kernel completes the handshake for a listening socket without an accept. Connecting
    // therefore succeeds and what runs out is the wait for a reply, so the code is the timeout and
    // not a failed connect.
    listen(s, 1);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    CRZHTTPSocket socket;
    CRZString body("request");
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 300), RZ_HTTP_ERR_BASE - CURLE_OPERATION_TIMEDOUT);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Well above the 300 ms asked for, to allow for a slow machine, yet below the 5 second
    // default, so a timeout that was ignored would show.
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    close(s);
}

TEST(Http, OtherSchemesAreNotFetched) {
    // with TLS off every URL goes out as http; a file URL names no host and
    // is refused, never reads a local file
    CRZHTTPSocket socket;
    CRZString body;
    int status = socket.Commit("POST", "file:///etc/passwd", body, 500);
    EXPECT_EQ(status, RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT);
    EXPECT_TRUE(body.IsEmpty());
    EXPECT_EQ(socket.Commit("POST", nullptr, body, 500), RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT);
}

// ---- Where a request goes ------------------------------------------------------

// The URL is read as CRZUrl reads it: the host and port end at the first
// '/', '?' or '#', a scheme counts only before them, and another device's
// address after them is query or fragment text, never where the request goes.
TEST(Http, TheRequestGoesToTheHostTheUrlParserReads) {
    fake::FakeDevice device, other;
    device.Fallback(fake::Reply{200, {}, "ok"});
    other.Fallback(fake::Reply{200, {}, "the wrong device"});
    const std::string at = "127.0.0.1:" + std::to_string(device.Port());
    const std::string elsewhere = "127.0.0.1:" + std::to_string(other.Port()) + "/kmrcgi";
    struct Case {
        std::string url, target, observed;
    } cases[] = {
        {at + "?x=http://" + elsewhere, "/?x=http://" + elsewhere, "http://" + at + "?x=http://" + elsewhere},
        {at + "#x=http://" + elsewhere, "/", "http://" + at + "#x=http://" + elsewhere},
        {at + "?cb=https://" + elsewhere, "/?cb=https://" + elsewhere, "http://" + at + "?cb=https://" + elsewhere},
        {"admin:SecretPw@" + at + "?x=http://" + elsewhere, "/?x=http://" + elsewhere,
         "http://" + at + "?x=http://" + elsewhere},
        {"http://" + at + "/kmrcgi?x=http://" + elsewhere, "/kmrcgi?x=http://" + elsewhere,
         "http://" + at + "/kmrcgi?x=http://" + elsewhere},
        {"HTTPS://admin:SecretPw@" + at + "/kmrcgi#cb=https://" + elsewhere, "/kmrcgi",
         "http://" + at + "/kmrcgi#cb=https://" + elsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        device.ClearLog();
        Seen seen;
        RZHTTPSetObserver(Observe, &seen);
        CRZHTTPSocket socket;
        CRZString body("request");
        const int rc = socket.Commit("POST", c.url.c_str(), body, 2000);
        RZHTTPSetObserver(nullptr, nullptr);
        EXPECT_EQ(rc, 200);
        EXPECT_EQ(body.str(), "ok");
        EXPECT_EQ(seen.url, c.observed);
        ASSERT_EQ(device.Count(), 1u);
        const fake::Request request = device.Last();
        EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(request.body, "request");
        EXPECT_FALSE(request.HasHeader("Authorization"));  // the URL's credentials never go out
    }
    EXPECT_NO_REQUEST(other);
}

// Without a host there is nothing to post to: the HTTP client is never left
// to find one in the path.
TEST(Http, AUrlWithoutAHostIsRefused) {
    fake::FakeDevice device;
    device.Fallback(fake::Reply{200, {}, "ok"});
    const std::string port = std::to_string(device.Port());
    for (const std::string& url : {"http:///127.0.0.1:" + port + "/kmrcgi", "admin:pw@/127.0.0.1:" + port + "/kmrcgi",
                                  "http://:" + port + "/kmrcgi", std::string()}) {
        SCOPED_TRACE(url);
        CRZHTTPSocket socket;
        CRZString body("request");
        EXPECT_EQ(socket.Commit("POST", url.c_str(), body, 2000), RZ_HTTP_ERR_BASE - CURLE_URL_MALFORMAT);
        EXPECT_TRUE(body.IsEmpty());
    }
    EXPECT_NO_REQUEST(device);
}

TEST(HttpCommand, ChallengeSelection) {
    CRZHTTPCommand response;
    EXPECT_EQ(response.GetAuthenWWW(), nullptr);
    response.m_headers = {{"Server", "x"}, {"www-authenticate", "Basic realm=\"a\""}};
    EXPECT_STREQ(response.GetAuthenWWW(), "Basic realm=\"a\"");  // the first, no Digest among them
    // Digest wins over an earlier Basic, and its scheme name is matched without regard to case;
    // the value comes back in its original spelling.
    response.m_headers.emplace_back("WWW-Authenticate", "DIGEST realm=\"b\", nonce=\"n\"");
    EXPECT_STREQ(response.GetAuthenWWW(), "DIGEST realm=\"b\", nonce=\"n\"");
    response.m_headers.emplace_back("WWW-Authenticate", "Digest realm=\"c\"");
    EXPECT_STREQ(response.GetAuthenWWW(), "DIGEST realm=\"b\", nonce=\"n\"");  // the first Digest
    response.m_headers = {{"WWW-Authenticate", "Digestive x"}};
    EXPECT_STREQ(response.GetAuthenWWW(), "Digestive x");
}

TEST(Http, ASecondCommitOnTheSocketSendsOnlyWhatItAsksFor) {
    // The socket keeps its easy handle between exchanges: nothing of the
    // first one (method, body, headers, reply) may reach the second.
    OneShotServer first(Response("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\"\r\n", "no"));
    OneShotServer second(Response("HTTP/1.1 200 OK\r\n", "second reply"));
    CRZHTTPSocket socket;
    socket.GetRequest().SetContentType("text/plain");
    CRZString body("first body");
    EXPECT_EQ(socket.Commit("PUT", ("http://127.0.0.1:" + std::to_string(first.Port()) + "/a").c_str(), body, 2000),
              401);
    EXPECT_EQ(body, "no");
    EXPECT_NE(first.Request().find("PUT /a HTTP/1."), std::string::npos);

    socket.GetRequest().SetContentType(nullptr);
    socket.GetRequest().SetAuthen("Authorization: Digest username=\"u\"");
    // The GET goes out without this text, hence without a Content-Length; the string then receives
    // the reply.
    body = "x";
    EXPECT_EQ(socket.Commit("GET", ("http://127.0.0.1:" + std::to_string(second.Port()) + "/b").c_str(), body, 2000),
              200);
    EXPECT_EQ(body, "second reply");
    EXPECT_EQ(socket.GetResponse().GetAuthenWWW(), nullptr);  // the first reply's headers are gone
    const std::string request = second.Request();
    // The 17 characters take in the CRLF, so the version must be exactly HTTP/1.1 here.
    EXPECT_EQ(request.compare(0, 17, "GET /b HTTP/1.1\r\n"), 0) << request;
    EXPECT_NE(request.find("\r\nAuthorization: Digest username=\"u\"\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.find("Content-Length"), std::string::npos) << request;
    EXPECT_EQ(request.find("text/plain"), std::string::npos) << request;
    EXPECT_EQ(request.find("first body"), std::string::npos) << request;
}

// ---- The largest accepted reply ------------------------------------------------

// Lowers the largest accepted reply for one test.
class ReplyLimit {
public:
    // The setter returns the limit it replaces, and the destructor puts that back even when an
    // ASSERT leaves the test early. The limit is not tied to one socket, so a value left behind
    // would reach later tests. Use a named object: a temporary would restore the limit at once.
    explicit ReplyLimit(size_t bytes) : m_before(RZHTTPSetMaxReplyBytes(bytes)) {}
    ~ReplyLimit() { RZHTTPSetMaxReplyBytes(m_before); }

private:
    size_t m_before;
};

// Puts body into a single chunk: the size in hex (1000 becomes 3e8), the bytes, then the zero
// chunk that ends the reply. No total is announced, so the client can notice an oversized reply
// only by counting what arrives.
std::string Chunked(const std::string& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

TEST(Http, ReplyOverTheLargestAcceptedFailsWithNothingKept) {
    EXPECT_EQ(RZHTTPSetMaxReplyBytes(0), size_t{RZCGI_SETTING_MAX_REPLY_BYTES});  // the build setting by default
    const ReplyLimit limit(1000);
    const std::string atLimit(1000, 'a'), over(1001, 'b');
    // rc and body are what Commit must give back. A refused reply leaves an empty body, not its
    // first 1000 bytes, and a 500 over the limit yields the size error in place of its status.
    struct Case {
        const char* name;
        std::string reply;
        int rc;
        std::string body;
    } cases[] = {
        {"at the limit, announced", Response("HTTP/1.1 200 OK\r\n", atLimit), 200, atLimit},
        {"at the limit, chunked", Chunked(atLimit), 200, atLimit},
        {"one byte over, announced", Response("HTTP/1.1 200 OK\r\n", over), RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"one byte over, chunked", Chunked(over), RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"one byte over, to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + over,
         RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"an error page over it", Response("HTTP/1.1 500 Oops\r\n", over), RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"a length announced far over it, nothing sent",
         "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n", RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneShotServer server(c.reply);
        CRZHTTPSocket socket;
        CRZString body("request");
        EXPECT_EQ(socket.Commit("POST", ("http://127.0.0.1:" + std::to_string(server.Port()) + "/").c_str(), body,
                                2000),
                  c.rc);
        EXPECT_EQ(body.str(), c.body);
    }
    EXPECT_EQ(RZ_HTTP_ERR_REPLY_TOO_LARGE, -1063);
}

// The bytes held in malloc'd blocks (mallinfo2), sampled every millisecond
// while it lives: Peak() is the most seen above the level at its start. A
// sanitizer's own allocator shows nothing here.
class HeldBytes {
public:
    HeldBytes() : m_start(Now()), m_peak(m_start) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_peak = std::max(m_peak.load(), Now());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~HeldBytes() { Stop(); }
    size_t Peak() {
        Stop();
        return m_peak > m_start ? m_peak - m_start : 0;
    }

private:
    static size_t Now() {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    const size_t m_start;
    std::atomic<size_t> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

constexpr size_t kMiB = size_t{1} << 20;

std::string ChunkedBody(const std::string& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

// A body that expands far past the limit: the limit counts the bytes as
// decoded from the transfer encoding, the transfer ends at the limit, and
// no more than about the limit is ever held. A content encoding is not
// decoded (none is asked for): such a body arrives as sent.
TEST(Http, ACompressedReplyCountsItsDecodedBytes) {
    ASSERT_EQ(RZHTTPSetMaxReplyBytes(0), size_t{64} * kMiB);  // the build setting
    const uint64_t gib = uint64_t{1} << 30;
    const std::string gzip = fake::CompressedZeros(gib, true), zlib = fake::CompressedZeros(gib, false);
    ASSERT_LT(gzip.size(), 2 * kMiB);
    struct Case {
        const char* name;
        std::string raw;
    } cases[] = {
        {"gzip to the close", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip},
        {"gzip, chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + ChunkedBody(gzip)},
        {"deflate to the close", "HTTP/1.1 200 OK\r\nTransfer-Encoding: deflate\r\nConnection: close\r\n\r\n" + zlib},
        {"an error page in gzip", "HTTP/1.1 500 Oops\r\nTransfer-Encoding: gzip\r\nConnection: close\r\n\r\n" + gzip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeDevice device;
        fake::Reply reply;
        reply.raw = c.raw;
        device.Fallback(reply);
        CRZHTTPSocket socket;
        CRZString body("request");
        HeldBytes held;
        EXPECT_EQ(socket.Commit("POST", ("127.0.0.1:" + std::to_string(device.Port())).c_str(), body, 10000),
                  RZ_HTTP_ERR_REPLY_TOO_LARGE);
        EXPECT_LT(held.Peak(), 2 * 64 * kMiB + 16 * kMiB);
        EXPECT_TRUE(body.IsEmpty());
    }

    fake::FakeDevice device;
    fake::Reply reply;
    reply.raw = Response("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n", gzip);
    device.Fallback(reply);
    CRZHTTPSocket socket;
    CRZString body("request");
    EXPECT_EQ(socket.Commit("POST", ("127.0.0.1:" + std::to_string(device.Port())).c_str(), body, 10000), 200);
    EXPECT_TRUE(body.str() == gzip) << "a body of " << body.Length() << " bytes";
}

// The room reserved from an announced Content-Length is at most 1 MiB, and
// the room held for a body never grows past the limit; a length above the
// limit is refused on sight, and a length that lies neither lets more in
// nor makes the library hold more.
TEST(Http, AnnouncedLengthsAndTheRoomHeldForThem) {
    // A pattern, so that a body read out of order would show.
    auto pattern = [](size_t size) {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
        return text;
    };
    {
        const size_t limit = 3 * kMiB + 1;  // more than the 1 MiB reserved up front
        const ReplyLimit lowered(limit);
        const std::string whole = pattern(limit);
        for (const bool announced : {true, false}) {
            SCOPED_TRACE(announced ? "announced" : "chunked");
            fake::FakeDevice device;
            fake::Reply reply;
            reply.raw = announced ? Response("HTTP/1.1 200 OK\r\n", whole) : Chunked(whole);
            device.Fallback(reply);
            CRZHTTPSocket socket;
            CRZString body("request");
            EXPECT_EQ(socket.Commit("POST", ("127.0.0.1:" + std::to_string(device.Port())).c_str(), body, 10000),
                      200);
            EXPECT_TRUE(body.str() == whole) << "a body of " << body.Length() << " bytes";
            EXPECT_LE(body.str().capacity(), limit);
        }
    }
    // Each reply is followed by a pause with the connection open: a client
    // that waited for the announced bytes would end with its time-out.
    const std::string tail = pattern(100);
    struct Case {
        const char* name;
        std::string raw;
        int holdMs;
        int rc;
        std::string body;
    } cases[] = {
        {"2 GiB announced, little sent", "HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n" + tail, 3000,
         RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"one byte over the limit announced", "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n" + tail, 3000,
         RZ_HTTP_ERR_REPLY_TOO_LARGE, ""},
        {"60 MiB announced, little sent, then a pause",
         "HTTP/1.1 200 OK\r\nContent-Length: 62914560\r\n\r\n" + tail, 3000,
         RZ_HTTP_ERR_BASE - CURLE_OPERATION_TIMEDOUT, ""},
        {"60 MiB announced, little sent, then the close",
         "HTTP/1.1 200 OK\r\nContent-Length: 62914560\r\nConnection: close\r\n\r\n" + tail, 0,
         RZ_HTTP_ERR_BASE - CURLE_PARTIAL_FILE, ""},
        {"5 bytes announced, more sent",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n" + tail + std::string(kMiB, 'x'), 0, 200,
         tail.substr(0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeDevice device;
        fake::Reply reply;
        reply.raw = c.raw;
        reply.holdMs = c.holdMs;
        device.Fallback(reply);
        CRZHTTPSocket socket;
        CRZString body("request");
        HeldBytes held;
        EXPECT_EQ(socket.Commit("POST", ("127.0.0.1:" + std::to_string(device.Port())).c_str(), body, 1500), c.rc);
        EXPECT_LT(held.Peak(), 8 * kMiB);
        EXPECT_EQ(body.str(), c.body);
    }
}

// Through the readers: an XML and a JSON reply one byte over the largest
// accepted fail with the transport's code and leave the record as it was.
using ReplyLimitSession = fake::DeviceSession;

// A reader given a small body that decodes to a GiB: the transport's code,
// the record as cleared before the request.
TEST_F(ReplyLimitSession, ACompressedReplyPastTheLimitIsRefused) {
    fake::Reply reply;
    reply.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" +
                ChunkedBody(fake::CompressedZeros(uint64_t{1} << 30, true));
    device.Queue("get.device.streamkey", reply);
    StreamKeyInfo key;
    std::memset(&key, 0x5a, sizeof key);
    EXPECT_EQ(RZCGIConfigGetKey(handle, &key, 10000), RZ_HTTP_ERR_REPLY_TOO_LARGE);
    EXPECT_TRUE(fake::AllZero(key));
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(device.Last().body, fake::XmlRequest("get.device.streamkey", "<content></content>"));
}

TEST_F(ReplyLimitSession, XmlAndJsonReadersRefuseAReplyOverIt) {
    const std::string xml = fake::XmlReply(0, "<key>" + std::string(200, 'k') + "</key><kmw>m</kmw><synctime>1</synctime>");
    const std::string json =
        "{\"error\":0,\"content\":{\"product_cfg\":\"cfg\",\"efuse\":{\"efuse0\":\"e0\"},\"pad\":\"" +
        std::string(200, 'p') + "\"}}";
    // Slack 0 sets the limit to the reply's exact size, which must pass; slack 1 sets it one byte
    // lower, so the same reply is too long. The inner blocks end one ReplyLimit before the next is
    // made.
    for (size_t slack : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(slack ? "one byte over" : "exactly at the limit");
        {
            const ReplyLimit limit(xml.size() - slack);
            device.Queue("get.device.streamkey", xml);
            StreamKeyInfo key;
            // A pattern other than zero lets the test tell a record that was cleared from one that
            // was left alone.
            std::memset(&key, 0x5a, sizeof key);
            const int rc = RZCGIConfigGetKey(handle, &key, 2000);
            if (slack) {
                EXPECT_EQ(rc, RZ_HTTP_ERR_REPLY_TOO_LARGE);
                EXPECT_TRUE(fake::AllZero(key));  // cleared before the request, nothing of the reply
            } else {
                EXPECT_EQ(rc, 0);
                EXPECT_STREQ(key.kmw, "m");
            }
        }
        {
            const ReplyLimit limit(json.size() - slack);
            device.Queue("g.product.check", json);
            ProductCheckInfo info;
            std::memset(&info, 0x5a, sizeof info);
            const int rc = RZCGIGetProductCheck(handle, &info);
            if (slack) {
                EXPECT_EQ(rc, RZ_HTTP_ERR_REPLY_TOO_LARGE);
                // The two readers differ on a refused reply: the key record above is zeroed, while
                // this one must keep its 0x5a bytes, padding included.
                std::vector<unsigned char> dirty(sizeof info, 0x5a);
                EXPECT_EQ(std::memcmp(&info, dirty.data(), sizeof info), 0);  // untouched
            } else {
                EXPECT_EQ(rc, 0);
                EXPECT_STREQ(info.product_cfg, "cfg");
                EXPECT_STREQ(info.efuse0, "e0");
            }
        }
    }
}
