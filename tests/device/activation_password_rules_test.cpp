// Device activation and password rules, end to end against the fake device.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "RZSettings.h"
#include "base/handover_failure.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/activation_password_rules.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;

namespace {

using Activation = fake::DeviceSession;

const std::string kActiveStatusRequest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envelope><header></header><body>"
    "<command>get.device.activestatus</command></body></envelope>";

using fake::JsonRequest;

// The activation request for a password's hexadecimal cipher text.
std::string ActivationRequest(const std::string& hex) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header></header><body>"
           "<command>set.device.active</command><content><pwdmode>setting</pwdmode><pwd>" +
           hex +
           "</pwd><email></email><firstquestion>1,1;</firstquestion><secondquestion>2,1;</secondquestion>"
           "<lastquestion>3,1;</lastquestion></content></body></envelope>";
}

// AES-128-CBC of password padded with zero bytes to whole blocks, under the
// activation key and the header IV, as lower-case hexadecimal text.
std::string ExpectedCipherHex(const std::string& password) {
    std::vector<unsigned char> plain(password.begin(), password.end());
    plain.resize((plain.size() + 15) / 16 * 16, 0);
    std::vector<unsigned char> cipher(plain.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, total = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(RZCGI_SETTING_ACTIVATION_KEY), RZHeaderIV());
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, cipher.data(), &n, plain.data(), static_cast<int>(plain.size()));
    total = n;
    EVP_EncryptFinal_ex(ctx, cipher.data() + total, &n);
    total += n;
    EVP_CIPHER_CTX_free(ctx);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < total; ++i) {
        hex += digits[cipher[i] >> 4];
        hex += digits[cipher[i] & 15];
    }
    return hex;
}

ActiveInfo Dirty() { return {11, 22, 33, 44}; }

void ExpectInfo(const ActiveInfo& info, int32_t a, int32_t b, int32_t c, int32_t d) {
    EXPECT_EQ(info.ability_activedevice, a);
    EXPECT_EQ(info.activestatus, b);
    EXPECT_EQ(info.getbackpasswordquestion, c);
    EXPECT_EQ(info.getbackpasswordqremail, d);
}

// ---- Activation state ---------------------------------------------------------------

TEST_F(Activation, ActiveInfoReadsEveryFieldAnywhereInTheReply) {
    device.Queue("get.device.activestatus",
                 XmlReply(0, "<ability_activedevice>1</ability_activedevice><x><activestatus>2</activestatus></x>"
                             "<y><z><getbackpasswordquestion>3</getbackpasswordquestion></z></y>"
                             "<getbackpasswordqremail>4</getbackpasswordqremail>"));
    ActiveInfo info = Dirty();
    ASSERT_EQ(RZCGIGetActiveInfo(handle, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kActiveStatusRequest);
    ExpectInfo(info, 1, 2, 3, 4);
}

TEST_F(Activation, ActiveInfoLeavesMissingFieldsZero) {
    device.Queue("get.device.activestatus",
                 XmlReply(0, "<activestatus>1</activestatus><ability_activedevice></ability_activedevice>"));
    ActiveInfo info = Dirty();
    ASSERT_EQ(RZCGIGetActiveInfo(handle, &info), 0);
    ExpectInfo(info, 0, 1, 0, 0);
}

TEST_F(Activation, ActiveInfoRequestCarriesNoCredentialsInAnyMode) {
    Open("/passwordencryption/pwdencryp");
    device.Queue("get.device.activestatus", XmlReply(0, "<activestatus>1</activestatus>"));
    ActiveInfo info = Dirty();
    ASSERT_EQ(RZCGIGetActiveInfo(handle, &info), 0);
    EXPECT_EQ(Body(0), kActiveStatusRequest);
}

TEST_F(Activation, ActiveInfoTakesTheDigestRetry) {
    fake::DigestOptions digest;
    digest.mode = fake::DigestMode::Challenge;
    device.SetDigest(digest);
    Open();
    device.Queue("get.device.activestatus", XmlReply(0, "<activestatus>1</activestatus>"));
    ActiveInfo info = Dirty();
    ASSERT_EQ(RZCGIGetActiveInfo(handle, &info), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_TRUE(device.Requests()[1].HasHeader("Authorization"));
    EXPECT_EQ(Body(1), kActiveStatusRequest);
    ExpectInfo(info, 0, 1, 0, 0);
}

TEST_F(Activation, ActiveInfoFailuresLeaveTheRecordZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(5, "<activestatus>1</activestatus>")}, 5},
        {{200, {}, "<envelope><activestatus>1</activestatus></envelope>"}, -1},
        {{200, {}, XmlReply(0, "<activestatus>1</activestatus>").substr(0, 50)}, -1},
        {{500, {}, XmlReply(0, "<activestatus>1</activestatus>")}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.device.activestatus", c.reply);
        ActiveInfo info = Dirty();
        EXPECT_EQ(RZCGIGetActiveInfo(handle, &info), c.rc);
        ExpectInfo(info, 0, 0, 0, 0);
    }
}

// ---- Password rules -------------------------------------------------------------

TEST_F(Activation, PasswordRulesReadTheContentObject) {
    struct Case {
        std::string reply;
        int32_t type, min, max;
    } cases[] = {
        {R"({"error":0,"content":{"pwdcharactertype":3,"pwdminlength":8,"pwdmaxlength":16}})", 3, 8, 16},
        {R"({"content":{"pwdminlength":"8","pwdmaxlength":16}})", 0, 8, 16},
        {R"({"error":7,"content":{"pwdcharactertype":true,"pwdminlength":"x","pwdmaxlength":1.5}})", 1, 0, 0},
        {R"({"content":[1,2]})", 0, 0, 0},
        {R"({"content":{"pwdcharactertype":null,"pwdminlength":{"a":1}}})", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.Queue("g.sys.passwordrules", c.reply);
        PasswordRule rule{-1, -1, -1};
        ASSERT_EQ(RZCGIGetPwdRule(handle, &rule), 0);
        EXPECT_EQ(device.Last().body, JsonRequest("g.sys.passwordrules", "\"content\": { }"));
        EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
        EXPECT_EQ(rule.pwdcharactertype, c.type);
        EXPECT_EQ(rule.pwdminlength, c.min);
        EXPECT_EQ(rule.pwdmaxlength, c.max);
    }
}

TEST_F(Activation, PasswordRulesFailuresLeaveTheRecordZero) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, R"({"error":0,"body":{"content":{"pwdminlength":8}}})"}, -1},
        {{200, {}, R"({"error":0,"content":)"}, -1},
        {{200, {}, R"([{"content":{}}])"}, -1},
        {{200, {}, ""}, -1},
        {{404, {}, R"({"content":{"pwdminlength":8}})"}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.sys.passwordrules", c.reply);
        PasswordRule rule{-1, -1, -1};
        EXPECT_EQ(RZCGIGetPwdRule(handle, &rule), c.rc);
        EXPECT_EQ(rule.pwdcharactertype, 0);
        EXPECT_EQ(rule.pwdminlength, 0);
        EXPECT_EQ(rule.pwdmaxlength, 0);
    }
}

// ---- Activation -----------------------------------------------------------------

TEST_F(Activation, ActivationSendsThePasswordEncryptedAsHex) {
    const std::string passwords[] = {"Admin12345", "exactly16chars!!", std::string("a\0b<&>\"", 7), ""};
    for (const std::string& password : passwords) {
        SCOPED_TRACE(password);
        device.Queue("set.device.active", XmlReplyNoContent(0));
        ASSERT_EQ(RZCGISetDeviceActive(handle, CRZString(password)), 0);
        const std::string hex = ExpectedCipherHex(password);
        EXPECT_EQ(hex.size(), (password.size() + 15) / 16 * 32);
        EXPECT_EQ(device.Last().body, ActivationRequest(hex));
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST_F(Activation, ActivationWithoutMemoryForItsCipherSendsNothing) {
    // The cipher text, then its bytes: whichever runs out, no password goes
    // out (neither empty nor in the clear) and the call fails.
    for (size_t pass : {0u, 1u}) {
        SCOPED_TRACE(pass);
        {
            HandOverFailure failure(pass, 1);
            EXPECT_EQ(RZCGISetDeviceActive(handle, CRZString("NewPass1")), RZCGI_ERR_FAILED);
        }
        EXPECT_EQ(device.Count(), 0u);
    }
    device.Queue("set.device.active", XmlReplyNoContent(0));
    ASSERT_EQ(RZCGISetDeviceActive(handle, CRZString("NewPass1")), 0);
    EXPECT_EQ(device.Last().body, ActivationRequest(ExpectedCipherHex("NewPass1")));
}

TEST_F(Activation, ActivationCarriesNoCredentialsInAnyMode) {
    Open("/passwordencryption/pwdencryp");
    device.Queue("set.device.active", XmlReplyNoContent(0));
    ASSERT_EQ(RZCGISetDeviceActive(handle, CRZString("NewPass1")), 0);
    EXPECT_EQ(Body(0), ActivationRequest(ExpectedCipherHex("NewPass1")));
    EXPECT_EQ(Body(0).find("NewPass1"), std::string::npos);
}

// In a digest-mode session the activation is answered to the device's
// challenge once, with the same body: still the empty header, the password
// only as cipher text. The password rules keep the JSON header's
// credentials, digest or not.
TEST_F(Activation, DigestModeSessionRetriesWithTheSameRequests) {
    fake::DigestOptions digest;
    digest.mode = fake::DigestMode::Challenge;
    device.SetDigest(digest);
    Open();
    device.Queue("set.device.active", XmlReplyNoContent(0));
    ASSERT_EQ(RZCGISetDeviceActive(handle, CRZString("NewPass1")), 0);
    device.Queue("g.sys.passwordrules", R"({"content":{"pwdcharactertype":2,"pwdminlength":8,"pwdmaxlength":32}})");
    PasswordRule rule{-1, -1, -1};
    ASSERT_EQ(RZCGIGetPwdRule(handle, &rule), 0);
    EXPECT_EQ(rule.pwdcharactertype, 2);
    EXPECT_EQ(rule.pwdminlength, 8);
    EXPECT_EQ(rule.pwdmaxlength, 32);

    const auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const std::string activation = ActivationRequest(ExpectedCipherHex("NewPass1"));
    const std::string rules = JsonRequest("g.sys.passwordrules", "\"content\": { }");
    const std::string bodies[] = {activation, activation, rules, rules};
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].body, bodies[i]);
        EXPECT_EQ(requests[i].HasHeader("Authorization"), i % 2 == 1);
    }
    EXPECT_EQ(requests[1].body.find("NewPass1"), std::string::npos);
    EXPECT_EQ(requests[1].Header("Content-Type"), "");
    EXPECT_EQ(requests[3].Header("Content-Type"), "application/json; charset=\"UTF-8\"");
    EXPECT_EQ(device.DigestAccepted(), 2);

    // A device that rejects the answer too: its 401, after the one retry.
    digest.mode = fake::DigestMode::AlwaysReject;
    device.SetDigest(digest);
    device.ClearLog();
    EXPECT_EQ(RZCGISetDeviceActive(handle, CRZString("NewPass1")), 401);
    EXPECT_EQ(device.Count(), 2u);
}

TEST_F(Activation, ActivationResult) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReplyNoContent(0)}, 0},
        {{200, {}, XmlReplyNoContent(-12)}, -12},
        {{200, {}, "<envelope/>"}, -1},
        {{200, {}, "not xml"}, -1},
        {{403, {}, ""}, 403},
    };
    for (const Case& c : cases) {
        device.Queue("set.device.active", c.reply);
        EXPECT_EQ(RZCGISetDeviceActive(handle, CRZString("pw")), c.rc);
    }
}

TEST_F(Activation, NullArguments) {
    EXPECT_EQ(RZCGIGetActiveInfo(handle, nullptr), RZCGI_ERR_ARGUMENT);
    EXPECT_EQ(RZCGIGetPwdRule(handle, nullptr), RZCGI_ERR_ARGUMENT);
    ActiveInfo info = Dirty();
    PasswordRule rule{-1, -1, -1};
    EXPECT_EQ(RZCGIGetActiveInfo(nullptr, &info), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGIGetPwdRule(nullptr, &rule), RZCGI_ERR_HANDLE);
    EXPECT_EQ(RZCGISetDeviceActive(nullptr, CRZString("pw")), RZCGI_ERR_HANDLE);
    ExpectInfo(info, 11, 22, 33, 44);
    EXPECT_EQ(rule.pwdminlength, -1);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
