// The fake device itself, driven by plain libcurl: what it records, how it
// routes replies, its digest check, delays, dropped connections and TLS.

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <strings.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake/fake_device.h"

using fake::DigestMode;
using fake::DigestOptions;
using fake::FakeDevice;
using fake::Reply;
using fake::XmlReply;

namespace {

struct Post {
    Post(std::string url_, std::string body_, std::vector<std::string> headers_ = {})
        : url(std::move(url_)), body(std::move(body_)), headers(std::move(headers_)) {}
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // extra request headers
    long timeoutMs = 5000;
    bool digest = false;  // let libcurl answer a digest challenge
    std::string user = "admin", password = "123456";
    std::string caFile;  // CA to verify the server with (TLS)
    bool verify = true;
};

struct Result {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::vector<std::string> headers;  // header lines of the last response

    // Value of a header of the last response, or "" / false.
    std::string Header(const std::string& name) const {
        for (const auto& line : headers) {
            size_t colon = line.find(':');
            if (colon != std::string::npos && strncasecmp(line.c_str(), name.c_str(), colon) == 0 &&
                colon == name.size()) {
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                value.erase(value.find_last_not_of("\r\n") + 1);
                return value;
            }
        }
        return "";
    }
    bool HasHeader(const std::string& name) const {
        for (const auto& line : headers)
            if (strncasecmp(line.c_str(), (name + ":").c_str(), name.size() + 1) == 0) return true;
        return false;
    }
};

// A challenge with the text of its nonce cut out ("nonce=\"\""); nonce
// receives that text, "" when the challenge has none.
std::string WithoutNonce(const std::string& challenge, std::string* nonce) {
    const std::string open = "nonce=\"";
    size_t start = challenge.find(open);
    size_t end = start == std::string::npos ? start : challenge.find('"', start + open.size());
    if (end == std::string::npos) {
        nonce->clear();
        return challenge;
    }
    start += open.size();
    *nonce = challenge.substr(start, end - start);
    return challenge.substr(0, start) + challenge.substr(end);
}

bool Hex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

size_t CollectBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

size_t CollectHeader(char* data, size_t size, size_t count, void* out) {
    auto* lines = static_cast<std::vector<std::string>*>(out);
    std::string line(data, size * count);
    if (line.compare(0, 5, "HTTP/") == 0) lines->clear();  // a new response begins
    lines->push_back(line);
    return size * count;
}

Result Send(const Post& post) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    EXPECT_TRUE(initialised);
    Result result;
    CURL* curl = curl_easy_init();
    curl_slist* headers = nullptr;
    for (const auto& header : post.headers) headers = curl_slist_append(headers, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, post.url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(post.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, post.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    if (post.digest) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_DIGEST));
        curl_easy_setopt(curl, CURLOPT_USERNAME, post.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, post.password.c_str());
    }
    if (!post.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, post.caFile.c_str());
    if (!post.verify) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

// The device's URL without credentials (libcurl would send them as Basic).
std::string Plain(const FakeDevice& device, const std::string& scheme = "http", const std::string& host = "127.0.0.1") {
    return scheme + "://" + host + ":" + std::to_string(device.Port()) + "/kmrcgi";
}

// A post that lets libcurl answer a digest challenge as admin.
Post DigestPost(const std::string& url, const std::string& body) {
    Post post(url, body);
    post.digest = true;
    return post;
}

std::string XmlCommand(const std::string& command) { return fake::XmlRequest(command, "<content></content>"); }

std::string JsonCommand(const std::string& command) {
    return "{ \"header\": {}, \"body\": { \"command\": \"" + command + "\", \"content\": {} } }";
}

Result PostCommand(const FakeDevice& device, const std::string& command) {
    return Send(Post{Plain(device), XmlCommand(command)});
}

std::string Md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) out += {hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

DigestOptions Challenge(const std::string& algorithm = "MD5", const std::string& qop = "auth",
                        const std::string& opaque = "") {
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    options.algorithm = algorithm;
    options.qop = qop;
    options.opaque = opaque;
    return options;
}

// ---- Texts ---------------------------------------------------------------------

TEST(FakeTexts, RepliesAndRequests) {
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    EXPECT_EQ(XmlReply(3, "<a>1</a>", "get.x"),
              decl + "<envelope><header></header><body><command>get.x</command><error>3</error>"
                     "<content><a>1</a></content></body></envelope>");
    EXPECT_EQ(XmlReply(0, ""), decl + "<envelope><header></header><body><error>0</error><content></content></body></envelope>");
    EXPECT_EQ(fake::XmlReplyNoContent(-2), decl + "<envelope><header></header><body><error>-2</error></body></envelope>");
    EXPECT_EQ(fake::JsonReply(7), "{\"error\":7}");
    EXPECT_EQ(fake::JsonReply(0, {{"n", 1}}), "{\"error\":0,\"body\":{\"n\":1}}");

    const std::string request = fake::XmlRequest("set.y", "<content><v>%s</v></content>", "a&<b>", "p>w");
    EXPECT_EQ(request, decl + "<envelope><header><security>username</security><username>a&amp;&lt;b&gt;</username>"
                              "<password>p&gt;w</password></header><body><command>set.y</command>"
                              "<content><v>%s</v></content></body></envelope>");
    EXPECT_EQ(fake::XmlContent(request), "<content><v>%s</v></content>");
    EXPECT_EQ(fake::XmlContent("no envelope"), "");
}

TEST(FakeTexts, BodyParsers) {
    EXPECT_STREQ(fake::ParseXmlBody(XmlCommand("get.q")).select_node("//command").node().child_value(), "get.q");
    EXPECT_EQ(fake::ParseJsonBody(JsonCommand("get.j"))["body"]["command"], "get.j");
    EXPECT_NONFATAL_FAILURE(fake::ParseXmlBody("<open>"), "not an XML document");
    EXPECT_NONFATAL_FAILURE(fake::ParseJsonBody("{\"a\":"), "not a JSON document");
}

TEST(FakeTexts, Urls) {
    FakeDevice device;
    const std::string port = std::to_string(device.Port());
    EXPECT_GT(device.Port(), 0);
    EXPECT_EQ(device.Url(), "http://admin:123456@127.0.0.1:" + port + "/kmrcgi");
    EXPECT_EQ(device.Url("u", "p", "/pwdencryp"), "http://u:p@127.0.0.1:" + port + "/kmrcgi/pwdencryp");
    EXPECT_EQ(device.UrlWithScheme("HTTPS", "u", "p"), "HTTPS://u:p@127.0.0.1:" + port + "/kmrcgi");
    FakeDevice tls(FakeDevice::Options{true, fake::CertKind::Trusted, 0});
    EXPECT_EQ(tls.Url(), "https://admin:123456@127.0.0.1:" + std::to_string(tls.Port()) + "/kmrcgi");
}

// ---- Log -----------------------------------------------------------------------

TEST(FakeLog, RecordsTheExactRequest) {
    FakeDevice device;
    const std::string xml = XmlCommand("get.one");
    Result r = Send(Post{Plain(device) + "?q=1", xml, {"X-First: 1", "x-second:  two  ", "Expect: 100-continue"}});
    ASSERT_EQ(r.code, CURLE_OK);
    ASSERT_EQ(device.Count(), 1u);
    fake::Request request = device.Last();
    EXPECT_FALSE(request.tls);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/kmrcgi?q=1");
    EXPECT_BODY(request, xml);
    EXPECT_EQ(request.command, "get.one");
    EXPECT_FALSE(request.json);
    EXPECT_EQ(request.Header("X-FIRST"), "1");
    EXPECT_EQ(request.Header("X-Second"), "two");
    EXPECT_TRUE(request.HasHeader("expect"));
    EXPECT_FALSE(request.HasHeader("X-Third"));
    EXPECT_EQ(request.Header("X-Third"), "");
    size_t first = 0, second = 0;
    for (size_t i = 0; i < request.headers.size(); ++i) {
        if (request.headers[i].first == "X-First") first = i;
        if (request.headers[i].first == "x-second") second = i;
    }
    EXPECT_LT(first, second) << "headers keep their order and spelling";

    // JSON bodies: "body"."command", else a top-level "command".
    Send(Post{Plain(device), JsonCommand("get.two")});
    Send(Post{Plain(device), "{\"command\":\"get.three\"}"});
    Send(Post{Plain(device), "neither <xml"});
    Send(Post{Plain(device), XmlCommand("get.one")});
    auto all = device.Requests();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_TRUE(all[1].json);
    EXPECT_EQ(all[1].command, "get.two");
    EXPECT_EQ(all[2].command, "get.three");
    EXPECT_EQ(all[3].command, "");
    EXPECT_FALSE(all[3].json);
    EXPECT_EQ(device.RequestsOf("get.one").size(), 2u);

    device.ClearLog();
    EXPECT_NO_REQUEST(device);
    EXPECT_EQ(device.Last().body, "");
}

TEST(FakeLog, ParallelClients) {
    FakeDevice device;
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&device, t] {
            for (int i = 0; i < 5; ++i) EXPECT_EQ(PostCommand(device, "get.p" + std::to_string(t)).code, CURLE_OK);
        });
    for (auto& client : clients) client.join();
    EXPECT_EQ(device.Count(), 40u);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(device.RequestsOf("get.p" + std::to_string(t)).size(), 5u);
}

// ---- Routing -------------------------------------------------------------------

TEST(FakeRouting, QueueThenDefaultThenBuiltInThenFallback) {
    FakeDevice device;
    device.Queue("get.x", "first");
    device.Queue("get.x", Reply{503, {{"X-Reply", "2"}}, "second"});
    device.Queue("get.y", "other");
    device.Default("get.x", "default");

    Result r = PostCommand(device, "get.x");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "first");
    EXPECT_EQ(r.Header("Connection"), "close");
    r = PostCommand(device, "get.x");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body, "second");
    EXPECT_EQ(r.Header("X-Reply"), "2");
    EXPECT_EQ(PostCommand(device, "get.x").body, "default");
    EXPECT_EQ(PostCommand(device, "get.x").body, "default");
    EXPECT_EQ(PostCommand(device, "get.y").body, "other");

    r = PostCommand(device, "get.y");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "");
    device.Fallback(Reply{200, {}, "anything"});
    EXPECT_EQ(PostCommand(device, "get.y").body, "anything");
}

TEST(FakeRouting, BuiltInDefaults) {
    FakeDevice device;
    EXPECT_EQ(PostCommand(device, "get.device.streamkey").body,
              XmlReply(0, "<key>0123456789abcdef</key><kmw>kmw-value</kmw><synctime>1700000000</synctime>"));
    EXPECT_EQ(PostCommand(device, "get.header.content").body, XmlReply(0, "<auth>0</auth>"));
    EXPECT_EQ(PostCommand(device, "get.system.info").body, XmlReply(0, "<alarmport>4:2</alarmport>"));

    device.SetStreamKey("k2", "m2", "5");
    device.SetAlarmPort("16:4");
    device.SetDigest(Challenge());
    EXPECT_EQ(PostCommand(device, "get.header.content").body, XmlReply(0, "<auth>1</auth>"));
    EXPECT_EQ(PostCommand(device, "get.system.info").status, 401);  // not exempt
    EXPECT_EQ(Send(DigestPost(Plain(device), XmlCommand("get.device.streamkey"))).body,
              XmlReply(0, "<key>k2</key><kmw>m2</kmw><synctime>5</synctime>"));
    device.SetDigest(DigestOptions{});
    EXPECT_EQ(PostCommand(device, "get.system.info").body, XmlReply(0, "<alarmport>16:4</alarmport>"));

    device.Default("get.header.content", XmlReply(0, "<auth>7</auth>"));
    EXPECT_EQ(PostCommand(device, "get.header.content").body, XmlReply(0, "<auth>7</auth>"));
}

// ---- Digest --------------------------------------------------------------------

struct DigestCase {
    const char* name;
    std::string algorithm, qop, opaque;
};

class FakeDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FakeDigest, AcceptsTheRightAnswerOnly) {
    const DigestCase& c = GetParam();
    FakeDevice device;
    device.SetDigest(Challenge(c.algorithm, c.qop, c.opaque));
    device.Queue("get.secret", "guarded");

    Result bare = PostCommand(device, "get.secret");
    EXPECT_EQ(bare.status, 401);
    const std::string challenge = bare.Header("WWW-Authenticate");
    std::string nonce;
    EXPECT_EQ(WithoutNonce(challenge, &nonce), "Digest realm=\"device\", nonce=\"\", algorithm=" + c.algorithm +
                                                   (c.qop.empty() ? "" : ", qop=\"auth\"") +
                                                   (c.opaque.empty() ? "" : ", opaque=\"" + c.opaque + "\""));
    EXPECT_TRUE(Hex32(nonce)) << challenge;
    EXPECT_NE(PostCommand(device, "get.secret").Header("WWW-Authenticate"), challenge) << "a fresh nonce each time";

    Post right = DigestPost(Plain(device), XmlCommand("get.secret"));
    Result r = Send(right);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "guarded") << "the 401s did not use up the queued reply";
    EXPECT_EQ(device.DigestAccepted(), 1);

    Post wrong = right;
    wrong.password = "654321";
    EXPECT_EQ(Send(wrong).status, 401);
    Post stranger = right;
    stranger.user = "root";
    EXPECT_EQ(Send(stranger).status, 401);
    EXPECT_EQ(device.DigestAccepted(), 1);
    // bare, bare, then two requests for each of the three answers.
    EXPECT_EQ(device.Count(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Variants, FakeDigest,
                         ::testing::Values(DigestCase{"Md5Auth", "MD5", "auth", ""},
                                           DigestCase{"Md5NoQop", "MD5", "", ""},
                                           DigestCase{"Md5Sess", "MD5-sess", "auth", ""},
                                           DigestCase{"Sha256Opaque", "SHA-256", "auth", "op-1"},
                                           DigestCase{"Sha256Sess", "SHA-256-sess", "auth", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Hand-made MD5 answers, each wrong in one respect.
TEST(FakeDigestCheck, RejectsEachWrongPart) {
    FakeDevice device;
    device.SetDigest(Challenge("MD5", "auth", "op-1"));
    device.Default("get.secret", "guarded");
    const std::string challenge = PostCommand(device, "get.secret").Header("WWW-Authenticate");
    std::string nonce;
    WithoutNonce(challenge, &nonce);
    ASSERT_FALSE(nonce.empty()) << challenge;

    struct Case {
        const char* what;
        std::string user = "admin", realm = "device", password = "123456", nonce, uri = "/kmrcgi";
        std::string opaque = "op-1", qop = "auth", method = "POST";
        int status = 401;
    };
    std::vector<Case> cases(9);
    for (auto& c : cases) c.nonce = nonce;
    cases[0].what = "right";
    cases[0].status = 200;
    cases[1].what = "uri", cases[1].uri = "/kmrcgi/x";
    cases[2].what = "nonce", cases[2].nonce = "0123456789abcdef0123456789abcdef";
    cases[3].what = "realm", cases[3].realm = "other";
    cases[4].what = "user", cases[4].user = "root";
    cases[5].what = "password", cases[5].password = "123457";
    cases[6].what = "opaque", cases[6].opaque = "";
    cases[7].what = "qop", cases[7].qop = "";
    cases[8].what = "method", cases[8].method = "GET";

    for (const Case& c : cases) {
        const std::string cnonce = "0a4f113b", nc = "00000001";
        const std::string ha1 = Md5(c.user + ":" + c.realm + ":" + c.password);
        const std::string ha2 = Md5(c.method + ":" + c.uri);
        const std::string response = c.qop.empty() ? Md5(ha1 + ":" + c.nonce + ":" + ha2)
                                                   : Md5(ha1 + ":" + c.nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2);
        std::string auth = "Authorization: Digest username=\"" + c.user + "\", realm=\"" + c.realm + "\", nonce=\"" +
                           c.nonce + "\", uri=\"" + c.uri + "\", algorithm=MD5, response=\"" + response + "\"";
        if (!c.qop.empty()) auth += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\"";
        if (!c.opaque.empty()) auth += ", opaque=\"" + c.opaque + "\"";
        Result r = Send(Post{Plain(device), XmlCommand("get.secret"), {auth}});
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status == 401) {
            EXPECT_NE(r.Header("WWW-Authenticate"), "") << c.what;
        }
    }
    EXPECT_EQ(device.DigestAccepted(), 1);
}

TEST(FakeDigestCheck, OtherModes) {
    struct Case {
        DigestMode mode;
        // How the WWW-Authenticate value starts, its nonce cut out; "" for none.
        std::string challenge;
        bool nonce;  // it carries a 32-digit nonce
    } cases[] = {{DigestMode::NoChallenge, "", false},
                 {DigestMode::AlwaysReject, "Digest realm=\"device\", nonce=\"\", algorithm=MD5", true},
                 {DigestMode::Basic, "Basic realm=\"device\"", false}};
    for (const Case& c : cases) {
        FakeDevice device;
        DigestOptions options;
        options.mode = c.mode;
        device.SetDigest(options);
        Result r = Send(DigestPost(Plain(device), XmlCommand("get.x")));
        EXPECT_EQ(r.status, 401);
        if (c.challenge.empty()) {
            EXPECT_FALSE(r.HasHeader("WWW-Authenticate"));
        } else {
            std::string nonce;
            const std::string value = WithoutNonce(r.Header("WWW-Authenticate"), &nonce);
            EXPECT_EQ(value.substr(0, c.challenge.size()), c.challenge);
            EXPECT_EQ(Hex32(nonce), c.nonce) << value;
        }
        EXPECT_EQ(device.DigestAccepted(), 0);
        EXPECT_GE(device.Count(), 1u) << "401'd requests are logged";
        EXPECT_EQ(PostCommand(device, "get.header.content").status, 200) << "exempt";
    }
    // AlwaysReject: libcurl's right answer is refused too.
    FakeDevice device;
    DigestOptions options;
    options.mode = DigestMode::AlwaysReject;
    device.SetDigest(options);
    EXPECT_EQ(Send(DigestPost(Plain(device), XmlCommand("get.x"))).status, 401);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_TRUE(device.Last().HasHeader("Authorization"));
}

// ---- Delays and dropped connections ----------------------------------------------

TEST(FakeTiming, DelayAndClientTimeout) {
    FakeDevice device;
    Reply slow{200, {}, "late"};
    slow.delayMs = 300;
    device.Queue("get.slow", slow);
    auto start = std::chrono::steady_clock::now();
    Result r = PostCommand(device, "get.slow");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(r.body, "late");

    slow.delayMs = 1000;
    device.Queue("get.slow", slow);
    Post impatient{Plain(device), XmlCommand("get.slow")};
    impatient.timeoutMs = 100;
    EXPECT_EQ(Send(impatient).code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(PostCommand(device, "get.header.content").status, 200) << "still serving";
}

TEST(FakeTiming, CloseWithoutReply) {
    FakeDevice device;
    device.Queue("get.gone", Reply{200, {}, "never", 0, true});
    EXPECT_EQ(PostCommand(device, "get.gone").code, CURLE_GOT_NOTHING);
    EXPECT_EQ(device.Count(), 1u);
    EXPECT_NE(PostCommand(device, "get.gone").body, "never") << "the queued reply was used";
}

TEST(FakeTiming, DestructionDoesNotWaitForClients) {
    auto device = std::make_unique<FakeDevice>();
    Reply slow{200, {}, ""};
    slow.delayMs = 20000;
    device->Queue("get.slow", slow);
    Post impatient{Plain(*device), XmlCommand("get.slow")};
    impatient.timeoutMs = 200;
    EXPECT_EQ(Send(impatient).code, CURLE_OPERATION_TIMEDOUT);
    // A client that connects and never speaks.
    int idle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(device->Port()));
    ASSERT_EQ(connect(idle, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    auto start = std::chrono::steady_clock::now();
    device.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    close(idle);
}

// ---- TLS -----------------------------------------------------------------------

TEST(FakeTls, TrustedCertificateVerifies) {
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Trusted, 0});
    for (const char* host : {"127.0.0.1", "localhost"}) {
        Post post{Plain(device, "https", host), XmlCommand("get.header.content")};
        post.caFile = FakeDevice::CaFile();
        Result r = Send(post);
        EXPECT_EQ(r.code, CURLE_OK) << host << ": " << curl_easy_strerror(r.code);
        EXPECT_EQ(r.body, XmlReply(0, "<auth>0</auth>"));
        EXPECT_TRUE(device.Last().tls);
    }
    // Plain HTTP on a TLS port is no request.
    device.ClearLog();
    EXPECT_NE(Send(Post{Plain(device), XmlCommand("get.x")}).code, CURLE_OK);
    EXPECT_NO_REQUEST(device);
}

TEST(FakeTls, UntrustedCertificateIsRefused) {
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Untrusted, 0});
    Post post{Plain(device, "https"), XmlCommand("get.x")};
    post.caFile = FakeDevice::CaFile();
    EXPECT_EQ(Send(post).code, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_NO_REQUEST(device);
    // The failed handshake left the server running.
    post.verify = false;
    Result r = Send(post);
    EXPECT_EQ(r.code, CURLE_OK);
    EXPECT_EQ(device.Count(), 1u);
    EXPECT_TRUE(device.Last().tls);
}

}  // namespace
