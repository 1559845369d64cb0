// Session creation, the stream key, the header probe, the device-kind object
// and the exported functions of a session.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "rzcgi/device/motion_detection.h"
#include "session/RZCGIConfig.h"
#include "session_support.h"

using fake::FakeDevice;
using fake::XmlReply;

namespace {

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    size_t a = text.find(open);
    if (a == std::string::npos) return "";
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? "" : text.substr(a, b - a);
}

const char kProbeRequest[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>usernametoken</security>"
    "<username/><password/><nc/></header><body><command>get.header.content</command><content/></body>"
    "</envelope>";

TEST(Session, CreationSendsStreamKeyThenProbe) {
    FakeDevice device;
    TimeoutLog timeouts;
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    ASSERT_NE(handle, nullptr);

    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/kmrcgi");
    EXPECT_EQ(requests[0].body, fake::XmlRequest("get.device.streamkey", "<content></content>"));
    EXPECT_EQ(requests[1].body, kProbeRequest);
    EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{2000, 5000}));

    char key[36];
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), 0);
    EXPECT_STREQ(key, "0123456789abcdef");
    EXPECT_EQ(RZCGIConfigDelete(handle), 0);
}

TEST(Session, NullArguments) {
    RZCGIHandle handle = reinterpret_cast<RZCGIHandle>(0x1);
    EXPECT_EQ(RZCGIConfigCreate(&handle, nullptr), -4);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(RZCGIConfigCreate(nullptr, "http://a:b@127.0.0.1:1/kmrcgi"), -4);

    char key[36];
    StreamKeyInfo info;
    int arg = 0;
    EXPECT_EQ(RZCGIConfigDelete(nullptr), -5);
    EXPECT_EQ(RZCGIGetDeviceSpecialInfo(nullptr, &arg), -5);
    EXPECT_EQ(RZCGIConfigGetKey(nullptr, &info, 1000), -5);
    EXPECT_EQ(RZCGIConfigGetExistKey(nullptr, key), -5);

    FakeDevice device;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    device.ClearLog();
    EXPECT_EQ(RZCGIConfigGetKey(handle, nullptr, 1000), -4);
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetDeviceSpecialInfo(handle, nullptr), -4);
    EXPECT_NO_REQUEST(device);
    RZCGIConfigDelete(handle);
}

TEST(Session, UnreachableDeviceStillGivesAHandle) {
    RZCGIHandle handle = nullptr;
    std::string url = "http://admin:123456@127.0.0.1:" + std::to_string(ClosedPort()) + "/kmrcgi";
    ASSERT_EQ(RZCGIConfigCreate(&handle, url.c_str()), 0);
    ASSERT_NE(handle, nullptr);
    char key[36] = "stale";
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), -1);
    EXPECT_STREQ(key, "");
    StreamKeyInfo info;
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1000), RZCGI_ERR_HTTP_CLIENT_BASE - 7);

    auto* session = static_cast<IRZCGIConfig*>(handle);
    EXPECT_EQ(session->MediaSearch(nullptr, 0, nullptr, nullptr), -1);
    EXPECT_EQ(session->GetMotionDetection(0, nullptr), -1);
    EXPECT_EQ(session->SetMotionDetection(0, nullptr), -1);
    RZCGIConfigDelete(handle);
}

// Stream-key lengths against the record's fields.
struct KeyCase {
    const char* name;
    std::string key, kmw, synctime;
    const char* keptKey;  // what the session keeps and GetExistKey copies; null: none
    bool kmwKept, synctimeKept;
};

class StreamKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StreamKey, CopiedOnlyWhenShorterThanTheField) {
    const KeyCase& c = GetParam();
    FakeDevice device;
    device.SetStreamKey(c.key, c.kmw, c.synctime);
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);

    char key[36];
    std::memset(key, 'x', sizeof key);
    if (c.keptKey) {
        EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), 0);
        EXPECT_STREQ(key, c.keptKey);
    } else {
        EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), -1);
        EXPECT_STREQ(key, "");
    }
    StreamKeyInfo info;
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 3000), 0);
    EXPECT_STREQ(info.key, c.keptKey ? c.keptKey : "");
    EXPECT_STREQ(info.kmw, c.kmwKept ? c.kmw.c_str() : "");
    EXPECT_STREQ(info.synctime, c.synctimeKept ? c.synctime.c_str() : "");
    RZCGIConfigDelete(handle);
}

const std::string k35(35, 'k'), k36(36, 'k');
INSTANTIATE_TEST_SUITE_P(
    Lengths, StreamKey,
    ::testing::Values(
        KeyCase{"EachOneShorterThanItsField", k35, std::string(511, 'm'), std::string(31, '1'), k35.c_str(), true,
                true},
        KeyCase{"EachAsLongAsItsField", k36, std::string(512, 'm'), std::string(32, '1'), nullptr, false, false},
        KeyCase{"EmptyKey", "", "m", "1", nullptr, true, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(Session, GetKeyLeavesTheKeptKeyAndHonoursTheTimeout) {
    FakeDevice device;
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    device.ClearLog();
    device.Queue("get.device.streamkey", XmlReply(0, "<key>other</key><kmw>k2</kmw><synctime>9</synctime>"));
    TimeoutLog timeouts;
    StreamKeyInfo info;
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1234), 0);
    EXPECT_STREQ(info.key, "other");
    EXPECT_STREQ(info.kmw, "k2");
    EXPECT_STREQ(info.synctime, "9");
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{1234});
    char key[36];
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), 0);
    EXPECT_STREQ(key, "0123456789abcdef");
    RZCGIConfigDelete(handle);
}

TEST(Session, GetKeyFailures) {
    FakeDevice device;
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    StreamKeyInfo info;
    device.Queue("get.device.streamkey", XmlReply(17, "<key>k</key>"));
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1000), 17);
    EXPECT_STREQ(info.key, "");
    device.Queue("get.device.streamkey", "not xml at all");
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1000), -1);
    device.Queue("get.device.streamkey", fake::Reply{500, {}, "oops"});
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1000), 500);
    device.Queue("get.device.streamkey", "<envelope><body><content><key>k</key></content></body></envelope>");
    EXPECT_EQ(RZCGIConfigGetKey(handle, &info, 1000), -1);
    RZCGIConfigDelete(handle);
}

// The probe decides digest mode: only an "auth" of 1 turns it on; a failed
// probe leaves it off.
struct ProbeCase {
    const char* name;
    fake::Reply reply;
    bool digest;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, SetsDigestModeFromAuth) {
    FakeDevice device;
    device.Default("get.header.content", GetParam().reply);
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    device.ClearLog();
    StreamKeyInfo info;
    RZCGIConfigGetKey(handle, &info, 1000);
    ASSERT_EQ(device.Count(), 1u);
    bool httpauth = device.Last().body.find("<security>httpauth</security>") != std::string::npos;
    EXPECT_EQ(httpauth, GetParam().digest);
    RZCGIConfigDelete(handle);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Probe,
    ::testing::Values(ProbeCase{"Auth1", {200, {}, XmlReply(0, "<auth>1</auth>")}, true},
                      ProbeCase{"Auth0", {200, {}, XmlReply(0, "<auth>0</auth>")}, false},
                      ProbeCase{"Auth2", {200, {}, XmlReply(0, "<auth>2</auth>")}, false},
                      ProbeCase{"AuthEmpty", {200, {}, XmlReply(0, "<auth></auth>")}, false},
                      // the reply's "error" is not consulted
                      ProbeCase{"Auth1WithError5", {200, {}, XmlReply(5, "<auth>1</auth>")}, true},
                      ProbeCase{"NoContent", {200, {}, fake::XmlReplyNoContent(0)}, false},
                      ProbeCase{"Http500", {500, {}, XmlReply(0, "<auth>1</auth>")}, false},
                      ProbeCase{"NotXml", {200, {}, "<envelope><body><content><auth>1</auth>"}, false}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(Session, DeviceKindObjectIsCreatedAndReplaced) {
    FakeDevice device;
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url().c_str()), 0);
    device.ClearLog();
    int arg = 0;
    EXPECT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
    auto first = device.Requests();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].command, "get.device.streamkey");
    EXPECT_EQ(first[1].command, "get.header.content");
    EXPECT_EQ(first[0].body, fake::XmlRequest("get.device.streamkey", "<content></content>"));

    // A second call builds a new object, with its own two requests.
    EXPECT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
    EXPECT_EQ(device.Count(), 4u);
    RZCGIConfigDelete(handle);
}

// The device-kind object speaks in its session's credential mode.
TEST(Session, DeviceKindObjectKeepsTheCredentialMode) {
    FakeDevice device;
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url("admin", "123456", "/passwordencryption/pwdencryp").c_str()), 0);
    device.ClearLog();
    int arg = 0;
    ASSERT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
    ASSERT_GE(device.Count(), 1u);
    const std::string body = device.Requests()[0].body;
    EXPECT_NE(body.find("<security>usernametoken</security>"), std::string::npos) << body;
    EXPECT_NE(body.find("<passwordencode>1</passwordencode>"), std::string::npos) << body;
    EXPECT_EQ(body.find("<password>123456</password>"), std::string::npos) << body;
    EXPECT_EQ(device.Requests()[0].target, "/kmrcgi");
    RZCGIConfigDelete(handle);
}

// Each marker on its own is handed on to the device-kind object: the token
// password of its requests decrypts to the plain one under the nonce they
// carry, and the encode flag alone keeps the user-name header.
TEST(Session, DeviceKindObjectTakesEachMarkerOnItsOwn) {
    struct Case {
        const char* suffix;
        bool token;
    } cases[] = {{"/passwordencryption", true}, {"/pwdencryp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        FakeDevice device;
        device.Default("get.motiondetection.info",
                       XmlReply(0, "<enabled>true</enabled><sensitivity>55</sensitivity><range>1,100</range>"));
        RZCGIHandle handle = nullptr;
        ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url("admin", "123456", c.suffix).c_str()), 0);
        int arg = 0;
        ASSERT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
        device.ClearLog();
        MotionDetectionConfig config{};
        ASSERT_EQ(RZCGIConfigGetMotionDetection(handle, 2, &config), 0);
        EXPECT_EQ(config.enabled, 1u);
        EXPECT_EQ(config.sensitivity, 55);
        EXPECT_EQ(config.sensitivityMin, 1);
        EXPECT_EQ(config.sensitivityMax, 100);
        ASSERT_EQ(device.Count(), 1u);
        const fake::Request request = device.Last();
        EXPECT_EQ(request.target, "/kmrcgi");
        const std::string content = "<body><command>get.motiondetection.info</command><content><channel>3</channel>"
                                    "</content></body></envelope>";
        if (c.token) {
            const std::string nonce = Between(request.body, "<nc>", "</nc>");
            const std::string password = Between(request.body, "<password>", "</password>");
            EXPECT_EQ(nonce.size(), 32u);
            EXPECT_EQ(DecryptHeaderPassword("admin", nonce, password), std::string("123456") + std::string(10, '\0'));
            EXPECT_EQ(request.body, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header>"
                                                "<security>usernametoken</security><username>admin</username>"
                                                "<password>") +
                                        password + "</password><nc>" + nonce + "</nc></header>" + content);
        } else {
            EXPECT_EQ(request.body, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header>"
                                                "<security>username</security><username>admin</username>"
                                                "<password>123456</password><passwordencode>1</passwordencode>"
                                                "</header>") +
                                        content);
        }
        RZCGIConfigDelete(handle);
    }
}

// An '@' in the query never takes the requests elsewhere: they go to the
// device with the credentials before the host.
TEST(Session, UrlQueryWithAnAtSignKeepsTheDevice) {
    FakeDevice device;
    const std::string url =
        "http://u:p@s/w@127.0.0.1:" + std::to_string(device.Port()) + "/kmrcgi?next=a@other.example";
    RZCGIHandle handle = nullptr;
    ASSERT_EQ(RZCGIConfigCreate(&handle, url.c_str()), 0);
    char key[36];
    EXPECT_EQ(RZCGIConfigGetExistKey(handle, key), 0);
    EXPECT_STREQ(key, "0123456789abcdef");
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/kmrcgi?next=a@other.example");
    EXPECT_EQ(requests[0].body, fake::XmlRequest("get.device.streamkey", "<content></content>", "u", "p@s/w"));
    RZCGIConfigDelete(handle);
}

}  // namespace
