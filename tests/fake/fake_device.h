// The fake device: a real HTTP or HTTPS server on 127.0.0.1 (ephemeral port)
// that records every request, answers each command from a queue of scripted
// replies, and can challenge with HTTP digest.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

namespace fake {

// One request as it arrived.
struct Request {
    bool tls = false;
    std::string method;    // "POST"
    std::string target;    // request target, e.g. "/kmrcgi"
    std::vector<std::pair<std::string, std::string>> headers;  // in order, as sent
    std::string body;      // exact body bytes
    std::string command;   // first XML <command> text, or JSON "body"."command" (else top-level "command")
    bool json = false;     // the body parsed as JSON

    // Value of the first header of that name (case-insensitive), or "" / false.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// One scripted answer.
struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
    std::string body;
    int delayMs = 0;                 // wait before answering
    bool closeWithoutReply = false;  // read the request, then close the connection
    // When not empty, the whole response as sent (status line, headers of
    // its own framing and encoding, body), instead of status, headers and
    // body above.
    std::string raw{};
    int holdMs = 0;  // after answering, keep the connection open this long
};

// XML reply envelope of a device:
// <?xml version="1.0" encoding="utf-8"?><envelope><header></header><body>
// <command>cmd</command><error>error</error><content>content</content></body></envelope>
// with no whitespace; the command element is left out when command is empty,
// the content element by XmlReplyNoContent. Texts are inserted as given.
std::string XmlReply(int error, const std::string& content, const std::string& command = "");
std::string XmlReplyNoContent(int error, const std::string& command = "");
// A JSON reply: {"error": error, "body": body} (body left out when null).
std::string JsonReply(int error, const nlohmann::json& body = nullptr);

enum class DigestMode {
    Off,          // no authentication
    Challenge,    // 401 with a Digest challenge until the Authorization is right
    NoChallenge,  // 401 without any WWW-Authenticate
    AlwaysReject, // 401 with a Digest challenge, also for a right answer
    Basic,        // 401 with a Basic challenge only
};

struct DigestOptions {
    DigestMode mode = DigestMode::Off;
    std::string user = "admin";
    std::string password = "123456";
    // Further accounts (user name -> password) whose answers are right too.
    std::map<std::string, std::string> accounts;
    std::string realm = "device";
    std::string algorithm = "MD5";  // "MD5" or "SHA-256" (also "-sess" forms)
    std::string qop = "auth";       // "auth", or "" for no qop
    std::string opaque = "";        // sent when not empty
    // Commands answered without authentication ("get.header.content").
    std::vector<std::string> exempt{"get.header.content"};
};

enum class CertKind {
    Trusted,        // signed by the test CA of CaFile(), for 127.0.0.1 and localhost
    Untrusted,      // self-signed, in no trust store
    LocalhostOnly,  // signed by the test CA, for the name localhost only (not 127.0.0.1)
};

// A reply computed from the request; false leaves the request to the
// built-in replies and the fallback.
using Responder = std::function<bool(const Request& request, Reply* reply)>;

class FakeDevice {
public:
    struct Options {
        bool tls = false;
        CertKind cert = CertKind::Trusted;
        int port = 0;  // 0: ephemeral
    };
    FakeDevice();
    explicit FakeDevice(Options options);
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    int Port() const;
    // "http://user:password@127.0.0.1:port/kmrcgi" + suffix ("https" with TLS).
    std::string Url(const std::string& user = "admin", const std::string& password = "123456",
                    const std::string& suffix = "") const;
    // Same with another scheme spelling ("HTTPS", "Https").
    std::string UrlWithScheme(const std::string& scheme, const std::string& user = "admin",
                              const std::string& password = "123456", const std::string& suffix = "") const;

    // Queues a reply for the next request of command (FIFO per command).
    void Queue(const std::string& command, Reply reply);
    void Queue(const std::string& command, const std::string& body) { Queue(command, Reply{200, {}, body}); }
    // Sets the reply used for command whenever its queue is empty.
    void Default(const std::string& command, Reply reply);
    void Default(const std::string& command, const std::string& body) { Default(command, Reply{200, {}, body}); }
    // Reply for a command with neither a queued nor a default reply
    // (initially 404 with an empty body).
    void Fallback(Reply reply);
    // Asked for every authenticated request that has neither a queued nor a
    // default reply, before the built-in replies. Called with the device's
    // lock held, one request at a time, from the connection threads: it must
    // not call back into the device. Null removes it.
    void Respond(Responder responder);

    // Built-in defaults so that creating a session just works:
    //   "get.device.streamkey"  key "0123456789abcdef", kmw "kmw-value", synctime "1700000000"
    //   "get.header.content"    <auth>1</auth> in digest modes, else <auth>0</auth>
    //   "get.system.info"       <alarmport>4:2</alarmport>
    // (values inserted into the reply as given, unescaped).
    void SetStreamKey(const std::string& key, const std::string& kmw = "kmw-value",
                      const std::string& synctime = "1700000000");
    void SetAlarmPort(const std::string& alarmport);

    void SetDigest(DigestOptions options);
    // Number of requests that carried a right digest Authorization.
    int DigestAccepted() const;

    // The log of requests, in order of arrival (also those answered 401).
    std::vector<Request> Requests() const;
    size_t Count() const;
    Request Last() const;
    // Requests of one command, in order.
    std::vector<Request> RequestsOf(const std::string& command) const;
    void ClearLog();

    // Path of the PEM file of the CA that signs the trusted certificate.
    static std::string CaFile();
    // A directory that holds the same CA under its subject-name hash
    // ("<hash>.0", as c_rehash names it), for SSL_CERT_DIR.
    static std::string CaDir();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// ---- Assertions on requests ------------------------------------------------

// Parses an XML body; fails the current test when it is no document.
pugi::xml_document ParseXmlBody(const std::string& body);
// Parses a JSON body; fails the current test when it is no JSON.
nlohmann::json ParseJsonBody(const std::string& body);

// The XML request envelope the library sends in the user-name mode:
// <?xml version="1.0" encoding="utf-8"?><envelope><header><security>username</security>
// <username>user</username><password>password</password></header><body>
// <command>command</command>content</body></envelope> (no whitespace).
std::string XmlRequest(const std::string& command, const std::string& content,
                       const std::string& user = "admin", const std::string& password = "123456");
// The JSON request envelope the library sends for admin/123456 in the
// user-name mode: { "header": { ... "passwordencode": 1 }, "body": {
// "command": "command", content } }, spaced as the library writes it;
// command and content are inserted as given.
std::string JsonRequest(const std::string& command, const std::string& content);
// The text between the first open and the close after it ("" when either
// is missing).
inline std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}
// The content part of an XML request: the text after "</command>" up to "</body>".
std::string XmlContent(const std::string& body);

}  // namespace fake

// gtest helpers: EXPECT_NO_REQUEST(device) and EXPECT_BODY(request, text).
#define EXPECT_NO_REQUEST(device) EXPECT_EQ((device).Count(), 0u) << "a request was sent"
#define EXPECT_BODY(request, text) EXPECT_EQ((request).body, (text))
