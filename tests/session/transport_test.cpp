// XML and JSON envelopes, credential modes, the POST with its digest retry,
// TLS, and the device's "error" value.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"
#include "session_support.h"

using fake::DigestMode;
using fake::DigestOptions;
using fake::FakeDevice;
using fake::XmlReply;

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// A session on the device, its creation requests cleared from the log.
// Commands without a scripted reply are answered with success.
std::unique_ptr<IRZCGIConfig> Open(FakeDevice& device, const std::string& url) {
    device.Fallback(fake::Reply{200, {}, XmlReply(0, "")});
    auto session = std::make_unique<IRZCGIConfig>(url.c_str());
    device.ClearLog();
    return session;
}

// ---- XML header in each credential mode ------------------------------------

struct HeaderCase {
    const char* name;
    std::string user, password, suffix;
    std::string header;  // expected header; "*" stands for the encrypted password and nonce
};

class XmlHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(XmlHeader, ExactBytes) {
    const HeaderCase& c = GetParam();
    FakeDevice device;
    auto session = Open(device, device.Url(c.user, c.password, c.suffix));
    CRZString content("<content><channel>1</channel></content>");
    EXPECT_EQ(session->CommandXml("get.test.thing", content), 0);
    ASSERT_EQ(device.Count(), 1u);
    const std::string body = device.Last().body;
    std::string header = c.header;
    if (header.find('*') != std::string::npos) {
        // Fill in what the session drew: nonce and encrypted password.
        std::string pw = Between(body, "<password>", "</password>");
        std::string nc = Between(body, "<nc>", "</nc>");
        if (header.find("<password>*</password>") != std::string::npos) {
            header.replace(header.find('*'), 1, pw);
            EXPECT_FALSE(pw.empty());
            EXPECT_NE(pw, c.password);
        }
        header.replace(header.find('*'), 1, nc);
        EXPECT_EQ(nc.size(), 32u);
    }
    EXPECT_EQ(body, std::string(kDecl) + "<envelope>" + header +
                        "<body><command>get.test.thing</command><content><channel>1</channel></content></body>"
                        "</envelope>");
    // The device-side URL never carries the markers.
    EXPECT_EQ(device.Last().target, "/kmrcgi");
}

INSTANTIATE_TEST_SUITE_P(
    Modes, XmlHeader,
    ::testing::Values(
        HeaderCase{"UserName", "admin", "123456", "",
                   "<header><security>username</security><username>admin</username><password>123456</password>"
                   "</header>"},
        HeaderCase{"PasswordEncode", "admin", "123456", "/pwdencryp",
                   "<header><security>username</security><username>admin</username><password>123456</password>"
                   "<passwordencode>1</passwordencode></header>"},
        HeaderCase{"UserNameToken", "admin", "123456", "/passwordencryption",
                   "<header><security>usernametoken</security><username>admin</username><password>*</password>"
                   "<nc>*</nc></header>"},
        HeaderCase{"BothMarkersReversed", "admin", "123456", "/pwdencryp/passwordencryption",
                   "<header><security>usernametoken</security><username>admin</username><password>*</password>"
                   "<nc>*</nc><passwordencode>1</passwordencode></header>"},
        HeaderCase{"EscapedCredentials", "a&b<c>", "p%s&<", "",
                   "<header><security>username</security><username>a&amp;b&lt;c&gt;</username>"
                   "<password>p%s&amp;&lt;</password></header>"},
        HeaderCase{"EscapedUserNameToken", "a&b<c", "123456", "/passwordencryption",
                   "<header><security>usernametoken</security><username>a&amp;b&lt;c</username><password>*</password>"
                   "<nc>*</nc></header>"},
        HeaderCase{"EmptyPasswordToken", "admin", "", "/passwordencryption",
                   "<header><security>usernametoken</security><username>admin</username><password></password>"
                   "<nc>*</nc></header>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Credentials, MarkerCutting) {
    struct Case {
        std::string url, kept;
        uint32_t token, encode;
    } cases[] = {
        {"http://u:p@h:80/kmrcgi", "http://u:p@h:80/kmrcgi", 0, 0},
        {"http://u:p@h:80/kmrcgi/passwordencryption", "http://u:p@h:80/kmrcgi", 1, 0},
        {"http://u:p@h:80/kmrcgi/pwdencryp", "http://u:p@h:80/kmrcgi", 0, 1},
        {"http://u:p@h:80/kmrcgi/pwdencryp/passwordencryption", "http://u:p@h:80/kmrcgi", 1, 1},
        {"http://u:p@h:80/passwordencryption/kmrcgi/passwordencryption", "http://u:p@h:80/kmrcgi/passwordencryption",
         1, 0},
        {"http://u:p@h:80/%s%n/pwdencryp", "http://u:p@h:80/%s%n", 0, 1},
    };
    struct Probe : IRZCGIConfig {
        using IRZCGIConfig::IRZCGIConfig;
        using IRZCGIConfig::m_passwordEncode;
        using IRZCGIConfig::m_url;
        using IRZCGIConfig::m_useUsernameToken;
    };
    Probe session("");
    for (const Case& c : cases) {
        session.ParseUrlMarkers(c.url.c_str());
        EXPECT_EQ(std::string(session.m_url.GetURLFull()), c.kept) << c.url;
        EXPECT_EQ(session.m_useUsernameToken, c.token) << c.url;
        EXPECT_EQ(session.m_passwordEncode, c.encode) << c.url;
    }
}

TEST(Credentials, HeaderPasswordBlocks) {
    struct Case {
        std::string password;
        size_t blocks;
    } cases[] = {{"p", 1}, {std::string(16, 'a'), 1}, {std::string(17, 'b'), 2}, {std::string(32, 'c'), 2}};
    for (const Case& c : cases) {
        FakeDevice device;
        auto session = Open(device, device.Url("user&1", c.password, "/passwordencryption"));
        ASSERT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0);
        const std::string body = device.Last().body;
        std::string nonce = Between(body, "<nc>", "</nc>");
        size_t blocks = 0;
        std::string plain =
            DecryptHeaderPassword("user&1", nonce, Between(body, "<password>", "</password>"), &blocks);
        EXPECT_EQ(blocks, c.blocks) << c.password;
        std::string padded = c.password;
        padded.resize(c.blocks * 16, '\0');
        EXPECT_EQ(plain, padded);
        // The same encrypted password and nonce go with every request.
        ASSERT_EQ(session->CommandXml("get.y", CRZString("<content></content>")), 0);
        EXPECT_EQ(Between(device.Last().body, "<header>", "</header>"), Between(body, "<header>", "</header>"));
    }
}

// Makes the random generator fail while it lives.
class RandomFails {
public:
    RandomFails() { RZRandomSetFailure(true); }
    ~RandomFails() { RZRandomSetFailure(false); }
};

TEST(Credentials, NoNonceNeverSendsThePlainPasswordUnderTheToken) {
    struct Case {
        std::string suffix, header;
    } cases[] = {
        {"/passwordencryption",
         "<header><security>usernametoken</security><username>admin</username><password></password><nc></nc>"
         "</header>"},
        // the user-name mode sends the plain password anyway
        {"", "<header><security>username</security><username>admin</username><password>123456</password></header>"},
    };
    for (const Case& c : cases) {
        FakeDevice device;
        std::unique_ptr<IRZCGIConfig> session;
        {
            RandomFails fails;
            session = Open(device, device.Url("admin", "123456", c.suffix));
        }
        ASSERT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0);
        EXPECT_EQ(Between(device.Last().body, "<envelope>", "<body>"), c.header) << c.suffix;
        EXPECT_EQ(session->GetHeaderPassword() == nullptr, !c.suffix.empty());
    }
}

TEST(Credentials, NonceAlphabetAndFreshness) {
    IRZCGIConfig a(""), b("");
    std::string na(a.MakeNonce(32)), nb(b.MakeNonce(32));
    EXPECT_EQ(na.size(), 32u);
    EXPECT_EQ(na.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
              std::string::npos);
    // Drawn from the system's random generator: sessions of the same second differ.
    EXPECT_NE(na, nb);
}

// ---- Transport --------------------------------------------------------------

TEST(Transport, XmlSendsNoContentTypeAndNoExpect) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    std::string big(200000, 'x');  // large enough for a client to want 100-continue
    ASSERT_EQ(session->CommandXml("set.big", CRZString(("<content>" + big + "</content>").c_str())), 0);
    const fake::Request r = device.Last();
    EXPECT_FALSE(r.HasHeader("Content-Type")) << r.Header("Content-Type");
    EXPECT_FALSE(r.HasHeader("Expect"));
    EXPECT_EQ(r.method, "POST");
    EXPECT_NE(r.body.find(big), std::string::npos);
}

TEST(Transport, NonOkStatusLeavesTheBody) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    device.Queue("get.x", fake::Reply{500, {}, "server <broken>"});
    CRZString request;
    session->BuildXmlRequest("get.x", nullptr, &request);
    EXPECT_EQ(session->SendRequest("POST", &request, 5000), 500);
    EXPECT_EQ(request.str(), "server <broken>");

    device.Queue("get.x", fake::Reply{404, {}, ""});
    session->BuildXmlRequest("get.x", nullptr, &request);
    EXPECT_EQ(session->SendRequest("POST", &request, 5000), 404);
}

TEST(Transport, ClientFailures) {
    IRZCGIConfig closed(("http://admin:1@127.0.0.1:" + std::to_string(ClosedPort()) + "/kmrcgi").c_str());
    EXPECT_EQ(closed.CommandXml("get.x", CRZString("<content></content>")), RZCGI_ERR_HTTP_CLIENT_BASE - 7);

    FakeDevice device;
    auto session = Open(device, device.Url());
    fake::Reply slow{200, {}, XmlReply(0, "")};
    slow.delayMs = 1500;
    device.Queue("get.slow", slow);
    TimeoutLog timeouts;
    EXPECT_EQ(session->CommandXml("get.slow", CRZString("<content></content>"), 300),
              RZCGI_ERR_HTTP_CLIENT_BASE - 28);
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{300});

    device.Queue("get.gone", fake::Reply{200, {}, "", 0, true});
    int rc = session->CommandXml("get.gone", CRZString("<content></content>"));
    EXPECT_LE(rc, RZCGI_ERR_HTTP_CLIENT_BASE - 1);
    EXPECT_GE(rc, RZCGI_ERR_HTTP_CLIENT_BASE - 99);
}

TEST(Transport, ZeroTimeoutMeansTheDefault) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    fake::Reply slow{200, {}, XmlReply(0, "")};
    slow.delayMs = 300;
    device.Queue("get.slow", slow);
    TimeoutLog timeouts;
    EXPECT_EQ(session->CommandXml("get.slow", CRZString("<content></content>"), 0), 0);
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{5000});
}

TEST(Transport, PercentSignsGoUnchanged) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    ASSERT_EQ(session->CommandXml("set.x", CRZString("<content><name>100%s%d%n</name></content>")), 0);
    EXPECT_EQ(device.Last().body, fake::XmlRequest("set.x", "<content><name>100%s%d%n</name></content>"));
}

TEST(Transport, ChannelRequest) {
    IRZCGIConfig session("");
    CRZString out;
    session.BuildXmlChannelRequest("get.c", -1, &out);
    EXPECT_EQ(out.str(), fake::XmlRequest("get.c", "<content></content>", "", ""));
    session.BuildXmlChannelRequest("get.c", 0, &out);
    EXPECT_EQ(out.str(), fake::XmlRequest("get.c", "<content><channel>1</channel></content>", "", ""));
    session.BuildXmlChannelRequest("get.c", 2147483647, &out);
    EXPECT_NE(out.str().find("<channel>2147483648</channel>"), std::string::npos);

    out = "kept";
    session.BuildXmlRequest(nullptr, nullptr, &out);
    EXPECT_EQ(out.str(), "kept");
    EXPECT_EQ(IRZCGIConfig::BuildXmlBody(nullptr, nullptr, &out), -4);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(Transport, NullCommandSendsNothing) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    XmlTree tree;
    CRZString reply("stale");
    EXPECT_EQ(session->QueryXml(nullptr, CRZString("<content></content>"), tree), -4);
    EXPECT_EQ(session->CommandXml(nullptr, CRZString("<content></content>")), -4);
    EXPECT_EQ(session->CommandJson(nullptr, CRZString("\"content\": {}"), reply), -4);
    EXPECT_FALSE(tree);
    EXPECT_TRUE(reply.IsEmpty());
    EXPECT_NO_REQUEST(device);
}

TEST(Transport, InvalidPortIsRefusedNotReplaced) {
    // Never posted to the scheme's default port instead of the one written.
    IRZCGIConfig session("http://admin:1@127.0.0.1:99999/kmrcgi");
    EXPECT_EQ(session.CommandXml("get.x", CRZString("<content></content>")), RZCGI_ERR_HTTP_CLIENT_BASE - 3);
}

TEST(Transport, HttpsForTheSchemeInAnyCase) {
    TrustFakeCa trust;
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Trusted, 0});
    for (const char* scheme : {"https", "HTTPS", "Https"}) {
        auto session = Open(device, device.UrlWithScheme(scheme));
        EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0) << scheme;
        ASSERT_EQ(device.Count(), 1u) << scheme;
        EXPECT_TRUE(device.Last().tls);
    }
}

TEST(Transport, OtherSchemesPostInTheClear) {
    FakeDevice device;
    for (const char* scheme : {"http", "HTTP", "ftp"}) {
        auto session = Open(device, device.UrlWithScheme(scheme));
        EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0) << scheme;
        ASSERT_EQ(device.Count(), 1u) << scheme;
        EXPECT_FALSE(device.Last().tls);
    }
}

TEST(Transport, UntrustedCertificateIsRefused) {
    TrustFakeCa trust;
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Untrusted, 0});
    IRZCGIConfig session(device.Url().c_str());
    device.ClearLog();
    EXPECT_EQ(session.CommandXml("get.x", CRZString("<content></content>")), RZCGI_ERR_HTTP_CLIENT_BASE - 60);
    EXPECT_NO_REQUEST(device);
}

// The certificate is signed by a trusted CA for the name localhost only:
// reached as 127.0.0.1 its name does not match and it is refused; reached
// as localhost the same certificate is accepted.
TEST(Transport, CertificateForAnotherNameIsRefused) {
    TrustFakeCa trust;
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::LocalhostOnly, 0});
    IRZCGIConfig byAddress(device.Url().c_str());
    device.ClearLog();
    EXPECT_EQ(byAddress.CommandXml("get.x", CRZString("<content></content>")), RZCGI_ERR_HTTP_CLIENT_BASE - 60);
    EXPECT_NO_REQUEST(device);

    device.Fallback(fake::Reply{200, {}, XmlReply(0, "")});
    IRZCGIConfig byName(("https://admin:123456@localhost:" + std::to_string(device.Port()) + "/kmrcgi").c_str());
    device.ClearLog();
    EXPECT_EQ(byName.CommandXml("get.x", CRZString("<content></content>")), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_TRUE(device.Last().tls);
}

// SSL_CERT_DIR names a hashed trust directory: the CA found there is
// trusted; a directory without it trusts nothing of the device.
TEST(Transport, TrustDirectoryFromTheEnvironment) {
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Trusted, 0});
    device.Fallback(fake::Reply{200, {}, XmlReply(0, "")});
    {
        TrustDirectory trust(FakeDevice::CaDir());
        IRZCGIConfig session(device.Url().c_str());
        device.ClearLog();
        EXPECT_EQ(session.CommandXml("get.x", CRZString("<content></content>")), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_TRUE(device.Last().tls);
    }
    char empty[] = "/tmp/rzcgi-empty-certs-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    {
        TrustDirectory trust(empty);
        IRZCGIConfig session(device.Url().c_str());
        device.ClearLog();
        EXPECT_EQ(session.CommandXml("get.x", CRZString("<content></content>")), RZCGI_ERR_HTTP_CLIENT_BASE - 60);
        EXPECT_NO_REQUEST(device);
    }
    rmdir(empty);
}

// ---- Digest -------------------------------------------------------------------

// The retry goes out with the caller's time-out, as the first POST did
// (0 meaning the default for both), over XML and JSON.
TEST(Digest, RetryKeepsTheCallersTimeout) {
    struct Case {
        bool json;
        uint32_t timeoutMs;
        unsigned sent;
    } cases[] = {{false, 1234, 1234}, {true, 777, 777}, {false, 0, 5000}, {true, 15000, 15000}};
    FakeDevice device;
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    device.SetDigest(options);
    auto session = Open(device, device.Url());
    device.Fallback(fake::Reply{200, {}, XmlReply(0, "")});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeoutMs) + (c.json ? " json" : " xml"));
        device.ClearLog();
        TimeoutLog timeouts;
        if (c.json) {
            device.Queue("g.thing", fake::JsonReply(0));
            CRZString reply;
            EXPECT_EQ(session->CommandJson("g.thing", CRZString("\"content\": {}"), reply, c.timeoutMs), 0);
        } else {
            EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>"), c.timeoutMs), 0);
        }
        EXPECT_EQ(device.Count(), 2u);
        EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{c.sent, c.sent}));
    }
    EXPECT_EQ(device.DigestAccepted(), 4);

    // An exported read with its own time-out: the stream key.
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    TimeoutLog timeouts;
    StreamKeyInfo info;
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 2500), 0);
    EXPECT_STREQ(info.key, "0123456789abcdef");
    EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{2500, 2500}));
    RZCGIConfigDelete(handle);
}

struct DigestCase {
    const char* name;
    std::string algorithm, qop, opaque;
};

class Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Digest, ExactlyOneRetryWithAVerifiedAnswer) {
    FakeDevice device;
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    options.algorithm = GetParam().algorithm;
    options.qop = GetParam().qop;
    options.opaque = GetParam().opaque;
    device.SetDigest(options);
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    // The stream-key request runs before the probe, so it met a 401 unanswered.
    auto creation = device.Requests();
    ASSERT_EQ(creation.size(), 2u);
    EXPECT_FALSE(creation[0].HasHeader("Authorization"));
    char key[36];
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), -1);
    device.ClearLog();

    StreamKeyInfo info;
    ASSERT_EQ(RZCGIConfigGetKey(handle, &info, 5000), 0);
    EXPECT_STREQ(info.key, "0123456789abcdef");
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_EQ(requests[1].Header("Authorization").rfind("Digest ", 0), 0u);
    EXPECT_NE(requests[1].Header("Authorization").find("uri=\"/kmrcgi\""), std::string::npos);
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_EQ(Between(requests[0].body, "<header>", "</header>"), "<security>httpauth</security>");
    EXPECT_EQ(device.DigestAccepted(), 1);
    RZCGIConfigDelete(handle);
}

INSTANTIATE_TEST_SUITE_P(Variants, Digest,
                         ::testing::Values(DigestCase{"Md5Auth", "MD5", "auth", ""},
                                           DigestCase{"Md5NoQop", "MD5", "", ""},
                                           DigestCase{"Sha256Auth", "SHA-256", "auth", "opaque-1"},
                                           DigestCase{"Sha256Sess", "SHA-256-sess", "auth", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Digest, FailuresOfTheChallenge) {
    struct Case {
        DigestMode mode;
        int result;
        size_t posts;
    } cases[] = {{DigestMode::NoChallenge, -1, 1}, {DigestMode::Basic, -1, 1}, {DigestMode::AlwaysReject, 401, 2}};
    for (const Case& c : cases) {
        FakeDevice device;
        DigestOptions options;
        options.mode = c.mode;
        device.SetDigest(options);
        device.Default("get.header.content", XmlReply(0, "<auth>1</auth>"));
        auto session = Open(device, device.Url());
        CRZString request;
        session->BuildXmlRequest("get.x", nullptr, &request);
        const std::string sent = request.str();
        EXPECT_EQ(session->SendRequest("POST", &request, 5000), c.result);
        EXPECT_EQ(device.Count(), c.posts);
        if (c.result == -1) {
            EXPECT_EQ(request.str(), sent);  // left as it was
        }
    }
}

TEST(Digest, RetryOverTlsUnderTheFixedUri) {
    TrustFakeCa trust;
    FakeDevice device(FakeDevice::Options{true, fake::CertKind::Trusted, 0});
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    device.SetDigest(options);
    // The URL's own path is the POST target; the digest URI stays "/kmrcgi".
    auto session = Open(device, device.Url("admin", "123456", "/sub"));
    EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0);
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_TRUE(r.tls);
        EXPECT_EQ(r.target, "/kmrcgi/sub");
    }
    EXPECT_NE(requests[1].Header("Authorization").find("uri=\"/kmrcgi\""), std::string::npos);
    EXPECT_EQ(device.DigestAccepted(), 1);
}

TEST(Digest, NoRetryOutsideDigestMode) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    device.SetDigest(options);
    EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 401);
    EXPECT_EQ(device.Count(), 1u);
}

TEST(Digest, JsonRetryKeepsTheContentType) {
    FakeDevice device;
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    device.SetDigest(options);
    auto session = Open(device, device.Url());
    device.Queue("s.json.thing", fake::JsonReply(0));
    CRZString reply;
    EXPECT_EQ(session->CommandJson("s.json.thing", CRZString("\"content\": {}"), reply), 0);
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) EXPECT_EQ(r.Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    // The JSON header carries the credentials also in digest mode.
    EXPECT_NE(requests[0].body.find("\"username\": \"admin\",\"password\": \"123456\""), std::string::npos);
    EXPECT_EQ(device.DigestAccepted(), 1);
}

TEST(Digest, LocalServiceCredentials) {
    for (bool withKey : {true, false}) {
        FakeDevice device;
        device.SetStreamKey("streamkey-1");
        unsigned char key[32];
        std::string streamKey = withKey ? "streamkey-1" : "";
        RZSHA256(streamKey.data(), streamKey.size(), key);
        CRZString user;
        ASSERT_EQ(RZAESCBCEncrypt(user, "secret", 6, key, 256), 0);
        DigestOptions options;
        options.mode = DigestMode::Challenge;
        options.user = user.str();
        options.password = streamKey;
        if (withKey) options.exempt.push_back("get.device.streamkey");
        device.SetDigest(options);
        auto session = Open(device, device.Url("adminapp", "secret"));
        EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0) << withKey;
        EXPECT_EQ(device.DigestAccepted(), 1) << withKey;
    }
}

TEST(Digest, OrdinaryCredentialsForAnotherHost) {
    // "adminapp" without "@127.0.0.1": the user's own credentials.
    FakeDevice device;
    DigestOptions options;
    options.mode = DigestMode::Challenge;
    options.user = "adminapp";
    options.password = "pw";
    device.SetDigest(options);
    std::string url = "http://adminapp:pw@localhost:" + std::to_string(device.Port()) + "/kmrcgi";
    auto session = Open(device, url);
    EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0);
    EXPECT_EQ(device.DigestAccepted(), 1);
}

// "@127.0.0.1" in the text but another host: in the password, the query or
// the fragment. The local-service credentials (the password encrypted under
// the device's own stream key) go only to the host 127.0.0.1 itself.
TEST(Digest, LocalServiceOnlyForTheHostItself) {
    FakeDevice device;
    device.SetStreamKey("streamkey-1");
    const std::string at = "localhost:" + std::to_string(device.Port());
    struct Case {
        std::string url, password;
    } cases[] = {
        {"http://adminapp:x@127.0.0.1@" + at + "/kmrcgi", "x@127.0.0.1"},
        {"http://adminapp:pw@" + at + "/kmrcgi?from=@127.0.0.1", "pw"},
        {"adminapp:pw@" + at + "/kmrcgi#@127.0.0.1", "pw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        DigestOptions options;
        options.mode = DigestMode::Challenge;
        options.user = "adminapp";
        options.password = c.password;
        device.SetDigest(options);
        auto session = Open(device, c.url);
        EXPECT_EQ(session->CommandXml("get.x", CRZString("<content></content>")), 0);
        auto requests = device.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_NE(requests[1].Header("Authorization").find("username=\"adminapp\""), std::string::npos)
            << requests[1].Header("Authorization");
    }
    EXPECT_EQ(device.DigestAccepted(), 3);
}

// ---- Reply errors ----------------------------------------------------------------

TEST(ReplyErrors, Xml) {
    struct Case {
        std::string reply;
        int error;
    } cases[] = {
        {XmlReply(0, ""), 0},
        {XmlReply(12, ""), 12},
        {XmlReply(-3, ""), -3},
        {"<a><b><c><d><error>9</error></d></c></b></a>", 9},
        {"<envelope><body><error></error></body></envelope>", -1},
        {"<envelope><body><error>abc</error></body></envelope>", -1},
        {"<envelope><body><content/></body></envelope>", -1},
        {"<envelope><body><error>7", -1},
        {"", -1},
        {"<envelope><body><error>99999999999</error></body></envelope>", 2147483647},
        {"<envelope><body><error>+3</error></body></envelope>", 3},
        {"<envelope><body><error>\n 4 \n</error></body></envelope>", 4},
        // not whole numbers: never taken for success
        {"<envelope><body><error>0abc</error></body></envelope>", -1},
        {"<envelope><body><error>0x1</error></body></envelope>", -1},
        {"<envelope><body><error>1.5</error></body></envelope>", -1},
        {"<envelope><body><error>-</error></body></envelope>", -1},
        {"<envelope><body><error><![CDATA[0]]></error></body></envelope>", 0},
    };
    for (const Case& c : cases) {
        CRZString reply(c.reply.c_str());
        EXPECT_EQ(IRZCGIConfig::GetXmlError(&reply), c.error) << c.reply;
    }
    EXPECT_EQ(IRZCGIConfig::GetNodeError(nullptr), -1);
}

TEST(ReplyErrors, Json) {
    struct Case {
        std::string reply;
        int error;
    } cases[] = {
        {R"({"error":0})", 0},
        {R"({"error":5,"body":{"error":0}})", 0},
        {R"({"error":0,"body":{"error":7}})", 0},
        {R"({"body":{"error":7}})", 7},
        {R"({"error":3})", 3},
        {R"({"error":3,"body":{}})", 3},
        {R"({"body":{}})", -1},
        {R"({})", -1},
        {R"({"error":"0"})", -1},
        {R"({"error":)", RZCGI_ERR_JSON_PARSE},
        {"", RZCGI_ERR_JSON_PARSE},
    };
    for (const Case& c : cases) {
        CRZString reply(c.reply.c_str());
        EXPECT_EQ(IRZCGIConfig::GetJsonError(&reply), c.error) << c.reply;
    }
}

TEST(ReplyErrors, ChildAndAttributeValues) {
    const char text[] = "<r><a x=\"1\"><b>deep</b></a><c/></r>";
    XmlTree tree(CRZXmlNode::ParseXml(text, sizeof text - 1));
    ASSERT_TRUE(tree);
    EXPECT_STREQ(IRZCGIConfig::GetChildValue(tree.get(), "b"), "deep");
    EXPECT_STREQ(IRZCGIConfig::GetChildValue(tree.get(), "r.a.b"), "deep");
    EXPECT_EQ(IRZCGIConfig::GetChildValue(tree.get(), "missing"), nullptr);
    EXPECT_EQ(IRZCGIConfig::GetChildValue(nullptr, "b"), nullptr);
    EXPECT_EQ(IRZCGIConfig::GetChildValue(tree.get(), nullptr), nullptr);
    CRZXmlNode* a = tree->FindNode("a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(IRZCGIConfig::GetAttrValue(a, "x"), "1");
    EXPECT_EQ(IRZCGIConfig::GetAttrValue(a, "y"), nullptr);
    EXPECT_EQ(IRZCGIConfig::GetAttrValue(nullptr, "x"), nullptr);
}

// ---- JSON envelope ------------------------------------------------------------------

TEST(JsonEnvelope, HeaderInEachMode) {
    FakeDevice device;
    {
        auto session = Open(device, device.Url("ad\"min", "p\\w"));
        CRZString reply;
        device.Queue("g.thing", fake::JsonReply(0));
        ASSERT_EQ(session->CommandJson("g.thing", CRZString("\"content\": { \"channel\": 1 }"), reply), 0);
        const fake::Request r = device.Last();
        EXPECT_EQ(r.body,
                  "{ \"header\": { \"security\": \"username\",\"username\": \"ad\\\"min\",\"password\": \"p\\\\w\","
                  "\"passwordencode\": 1 }, \"body\": { \"command\": \"g.thing\", \"content\": { \"channel\": 1 } } }");
        EXPECT_EQ(r.Header("Content-Type"), "application/json; charset=\"UTF-8\"");
        EXPECT_EQ(r.command, "g.thing");
        EXPECT_EQ(reply.str(), fake::JsonReply(0));
    }
    {
        auto session = Open(device, device.Url("admin", "123456", "/passwordencryption"));
        CRZString reply;
        device.Queue("g.thing", fake::JsonReply(0));
        ASSERT_EQ(session->CommandJson("g.thing", CRZString("\"content\": {}"), reply), 0);
        nlohmann::json body = fake::ParseJsonBody(device.Last().body);
        EXPECT_EQ(body["header"]["security"], "usernametoken");
        EXPECT_EQ(body["header"]["nc"].get<std::string>().size(), 32u);
        EXPECT_NE(body["header"]["password"], "123456");
        EXPECT_EQ(body["header"]["passwordencode"], 1);
        std::string text = device.Last().body;
        EXPECT_LT(text.find("\"password\""), text.find("\"nc\""));
        EXPECT_LT(text.find("\"nc\""), text.find("\"passwordencode\""));
    }
    IRZCGIConfig offline("");
    CRZString out("kept");
    offline.BuildJsonRequest(nullptr, nullptr, &out);
    EXPECT_EQ(out.str(), "kept");
    EXPECT_EQ(IRZCGIConfig::BuildJsonBody(nullptr, nullptr, &out), -4);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(JsonEnvelope, DeviceErrorsAndParseFailures) {
    FakeDevice device;
    auto session = Open(device, device.Url());
    CRZString reply;
    device.Queue("g.a", fake::JsonReply(0, {{"error", 7}}));
    EXPECT_EQ(session->CommandJson("g.a", CRZString("\"content\": {}"), reply), 0);
    device.Queue("g.a", R"({"body":{"error":8}})");
    EXPECT_EQ(session->CommandJson("g.a", CRZString("\"content\": {}"), reply), 8);
    device.Queue("g.a", "{broken");
    EXPECT_EQ(session->CommandJson("g.a", CRZString("\"content\": {}"), reply), RZCGI_ERR_JSON_PARSE);
    device.Queue("g.a", fake::Reply{403, {}, "{}"});
    EXPECT_EQ(session->CommandJson("g.a", CRZString("\"content\": {}"), reply), 403);
}

}  // namespace
