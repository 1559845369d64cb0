// Where a session's requests go: the host, port and path of its URL as the
// URL is parsed, for every request of the session and of its device-kind
// object, whatever the rest of the URL holds, and never through a proxy
// that the environment names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "rzcgi/device/product_check.h"
#include "session/RZCGIConfig.h"
#include "session_support.h"

using fake::FakeDevice;

namespace {

const char kProbeRequest[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>usernametoken</security>"
    "<username/><password/><nc/></header><body><command>get.header.content</command><content/></body>"
    "</envelope>";

const char kProductCheckReply[] = "{\"error\":0,\"content\":{\"product_cfg\":\"cfg\",\"efuse\":{\"efuse0\":\"e0\"}}}";

// Creates a session on url, then runs an XML read, creates the device-kind
// object and runs a JSON read; each read gives expected.
void RunSession(FakeDevice& device, const std::string& url, int expected) {
    if (expected == 0) device.Queue("g.product.check", kProductCheckReply);
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, url.c_str()), 0);
    StreamKeyInfo key{};
    EXPECT_EQ(RZCGIConfigGetKey(handle, &key, 2000), expected);
    EXPECT_STREQ(key.key, expected == 0 ? "0123456789abcdef" : "");
    EXPECT_STREQ(key.kmw, expected == 0 ? "kmw-value" : "");
    EXPECT_STREQ(key.synctime, expected == 0 ? "1700000000" : "");
    int arg = 0;
    EXPECT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
    ProductCheckInfo info{};
    EXPECT_EQ(RZCGIGetProductCheck(handle, &info), expected);
    EXPECT_STREQ(info.product_cfg, expected == 0 ? "cfg" : "");
    EXPECT_STREQ(info.efuse0, expected == 0 ? "e0" : "");
    RZCGIConfigDelete(handle);
}

// Another device's address after the host, in the query or the fragment,
// with or without a scheme before the credentials: every request goes to
// the host and port before it, with the path, query and fragment as parsed;
// the other device hears nothing. A URL whose host is empty sends nothing.
TEST(RequestTarget, TextAfterTheHostNeverNamesAnotherDevice) {
    FakeDevice device, other;
    const std::string at = "127.0.0.1:" + std::to_string(device.Port());
    const std::string elsewhere = "127.0.0.1:" + std::to_string(other.Port()) + "/kmrcgi";
    struct Case {
        std::string url, target;  // target "": nothing may be sent
    } cases[] = {
        {"admin:123456@" + at + "?x=http://" + elsewhere, "/?x=http://" + elsewhere},
        {"admin:123456@" + at + "#x=http://" + elsewhere, "/"},
        {"admin:123456@" + at + "?cb=https://" + elsewhere, "/?cb=https://" + elsewhere},
        {"http://admin:123456@" + at + "/kmrcgi?x=http://" + elsewhere, "/kmrcgi?x=http://" + elsewhere},
        {"http://admin:123456@" + at + "/kmrcgi#cb=https://" + elsewhere, "/kmrcgi"},
        {"http://admin:123456@/" + at + "/kmrcgi", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        device.ClearLog();
        RunSession(device, c.url, c.target.empty() ? RZCGI_ERR_HTTP_CLIENT_BASE - 3 : 0);
        EXPECT_NO_REQUEST(other);
        if (c.target.empty()) {
            EXPECT_NO_REQUEST(device);
            continue;
        }
        // Creation (stream key, probe), the key read, the device-kind
        // object's creation, the JSON read: each to the device, exactly.
        const std::string streamKey = fake::XmlRequest("get.device.streamkey", "<content></content>");
        const std::vector<std::string> expected = {streamKey, kProbeRequest, streamKey, streamKey, kProbeRequest,
                                                   fake::JsonRequest("g.product.check", "\"content\": { }")};
        const std::vector<fake::Request> requests = device.Requests();
        ASSERT_EQ(requests.size(), expected.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].body, expected[i]) << i;
            EXPECT_EQ(requests[i].target, c.target) << i;
            EXPECT_FALSE(requests[i].tls) << i;
        }
    }
}

// The device-kind object posts to the URL its session posts to, with the
// session's credentials, however the URL held its markers: one cut from the
// password, a second one left in the path.
TEST(RequestTarget, DeviceKindObjectUsesTheSessionsUrlAsParsed) {
    FakeDevice device;
    const std::string at = "127.0.0.1:" + std::to_string(device.Port());
    struct Case {
        std::string url, target;
        bool token;
    } cases[] = {
        {"http://admin:pw/pwdencryp@" + at + "/kmrcgi", "/kmrcgi", false},
        {"http://admin:123456@" + at + "/pwdencryp/pwdencryp/kmrcgi", "/pwdencryp/kmrcgi", false},
        {"admin:123456@" + at + "/passwordencryption/passwordencryption?x=1", "/passwordencryption?x=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        device.ClearLog();
        RZCGIHandle handle = nullptr;
        ASSERT_EQ(RZCGIConfigCreate(&handle, c.url.c_str()), 0);
        int arg = 0;
        ASSERT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
        RZCGIConfigDelete(handle);
        // The session's stream-key request and probe, then the device-kind
        // object's.
        const std::vector<fake::Request> requests = device.Requests();
        ASSERT_EQ(requests.size(), 4u);
        for (const fake::Request& request : requests) EXPECT_EQ(request.target, c.target);
        EXPECT_EQ(requests[3].body, requests[1].body);
        const std::string session = requests[0].body, kind = requests[2].body;
        if (!c.token) {
            EXPECT_EQ(kind, session);
            continue;
        }
        // Its own nonce, the same password under it, the same header else.
        const std::string nonce = Between(kind, "<nc>", "</nc>"), password = Between(kind, "<password>", "</password>");
        EXPECT_EQ(DecryptHeaderPassword("admin", nonce, password), std::string("123456") + std::string(10, '\0'));
        std::string expected = session;
        expected.replace(expected.find(Between(session, "<password>", "</password>")),
                         Between(session, "<password>", "</password>").size(), password);
        expected.replace(expected.find(Between(session, "<nc>", "</nc>")), nonce.size(), nonce);
        EXPECT_EQ(kind, expected);
    }
}

// Sets every proxy variable libcurl reads to one proxy, with no exemption,
// while it lives; restores what was set before.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
            const bool exemption = std::string(name) == "no_proxy" || std::string(name) == "NO_PROXY";
            if (exemption)
                unsetenv(name);
            else
                setenv(name, proxy.c_str(), 1);
        }
    }
    ~ProxyEnvironment() {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].first)
                setenv(kNames[i], m_saved[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<bool, std::string>> m_saved;
};

// A proxy named in the environment, dead or alive, changes nothing: every
// request goes to the device directly, over HTTP and over HTTPS (whose
// trust still comes from SSL_CERT_FILE), and the proxy hears nothing.
TEST(RequestTarget, NoProxyFromTheEnvironment) {
    TrustFakeCa trust;
    FakeDevice proxy;  // a live proxy: it would log the CONNECT or the request
    for (const bool tls : {false, true}) {
        FakeDevice device(FakeDevice::Options{tls, fake::CertKind::Trusted, 0});
        for (const std::string& address :
             {"http://127.0.0.1:" + std::to_string(ClosedPort()), "http://127.0.0.1:" + std::to_string(proxy.Port())}) {
            SCOPED_TRACE(std::string(tls ? "https, proxy " : "http, proxy ") + address);
            device.ClearLog();
            {
                ProxyEnvironment environment(address);
                RunSession(device, device.Url(), 0);
            }
            const std::vector<fake::Request> requests = device.Requests();
            ASSERT_EQ(requests.size(), 6u);
            for (const fake::Request& request : requests) {
                EXPECT_EQ(request.target, "/kmrcgi");
                EXPECT_EQ(request.tls, tls);
            }
            EXPECT_NO_REQUEST(proxy);
        }
    }
}

}  // namespace
