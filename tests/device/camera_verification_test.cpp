// Consumer-camera verification code, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_verification.h"
#include "session/RZCGIConfig.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using CameraVerifyCode = fake::DeviceSession;

// The digests of the empty text and of "123456" are checked against Sha256Hex in the first test,
// so the request comparisons further down build on confirmed values.
const char kEmptyDigest[] = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
const char k123456Digest[] = "8d969eef6ecad3c29a3a629280e686cf0c3f5d5a86aff3ca12020c923adc6c92";
const char kNewDigest[] = "15df28607b5aa0df002292ecbc0f439a5e77c9d489cb0565a8ff012bb6a97433";  // "n3w-C0de"

// Tests the hash directly, without a device. The 56-character text matters because SHA-256 padding
// adds at least 9 bytes: 65 bytes no longer fit one 64-byte block, so a second block is needed.
TEST(CameraVerifyDigest, IsLowercaseHexSha256) {
    struct Case {
        std::string text, digest;
    } cases[] = {
        {"", kEmptyDigest},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"123456", k123456Digest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRZString hex = IRZCGIConfig::Sha256Hex(c.text.c_str());
        EXPECT_EQ(hex.str(), c.digest);
        // 32 digest bytes give two hex digits each.
        EXPECT_EQ(hex.Length(), 64u);
    }
    // A null text hashes like the empty one instead of failing.
    EXPECT_EQ(IRZCGIConfig::Sha256Hex(nullptr).str(), kEmptyDigest);
    // With an explicit length only the first 3 characters count, so the result is the digest of
    // "abc" from the table above.
    EXPECT_EQ(IRZCGIConfig::Sha256Hex("abcdef", 3).str(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Builds the whole expected body. The aespwd argument is the complete element, tags included and
// already escaped, or empty when none is expected. Element names and order are compared character
// for character, and acountid and bencode have the same values in each request.
std::string ChangeRequest(const std::string& oldDigest, const std::string& newDigest, const std::string& aespwd) {
    return XmlRequest("set.seurity.verifycode", "<content><old>" + oldDigest + "</old><new>" + newDigest + "</new>" +
                                                    aespwd + "<acountid>0</acountid><bencode>true</bencode></content>");
}

TEST_F(CameraVerifyCode, SendsDigestsNeverTheCodes) {
    // The aespwd member is left at its default for the first call, and the request then has no
    // such element.
    VerifyCodeChange change;
    std::strcpy(change.oldcode, "123456");
    std::strcpy(change.newcode, "n3w-C0de");
    device.Queue("set.seurity.verifycode", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, &change), 0);
    ASSERT_EQ(device.Count(), 1u);
    // No aespwd element without a text.
    EXPECT_EQ(Body(0), ChangeRequest(k123456Digest, kNewDigest, ""));
    EXPECT_EQ(Body(0).find("n3w-C0de"), std::string::npos);

    // This text is sent as it is, not as a digest. Only the XML characters are escaped: "<&>"
    // becomes "&lt;&amp;&gt;", while "+", "/" and "=" stay.
    change.aespwd = "QUJD+/==<&>";
    device.Queue("set.seurity.verifycode", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, &change), 0);
    // The log still holds the first request, so Last() is needed to reach the second.
    EXPECT_EQ(device.Last().body, ChangeRequest(k123456Digest, kNewDigest, "<aespwd>QUJD+/==&lt;&amp;&gt;</aespwd>"));
}

TEST_F(CameraVerifyCode, EmptyAndUnterminatedCodes) {
    VerifyCodeChange change;
    // An empty old code is not refused; the digest of the empty text is sent for it.
    change.oldcode[0] = '\0';
    std::memset(change.newcode, 'y', sizeof change.newcode);
    // Leaves a code of 27 characters 'y', which must be hashed up to this terminator.
    change.newcode[27] = '\0';
    device.Queue("set.seurity.verifycode", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, &change), 0);
    EXPECT_EQ(device.Last().body,
              ChangeRequest(kEmptyDigest, "b932b0ac372eb6033d804da62d04999f8634264bfebd061020b8ff94f1821062", ""));

    // Fields without a terminator are read to their width only.
    std::memset(change.oldcode, 'x', sizeof change.oldcode);
    // Both fields hold nothing but 'x', yet the two expected digests differ because the widths
    // hashed differ. Reading past the end of either field would change its digest.
    std::memset(change.newcode, 'x', sizeof change.newcode);
    device.Queue("set.seurity.verifycode", XmlReply(0, ""));
    ASSERT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, &change), 0);
    EXPECT_EQ(device.Last().body,
              ChangeRequest("d4fc1db665446507dc51b0c9392dd9649291581bfe1b48e241b2b08032b3b647",
                            "f3b8e2165d21ace71831cc072adbf4570f9b320e45eb4eee9bf0563d873c7496", ""));
}

TEST_F(CameraVerifyCode, ReportsTheReply) {
    // The device's error value comes back unchanged, negative ones included. A reply without an
    // error element or without XML gives -1. With HTTP status 502 the body is not consulted,
    // although it reports error 0.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(17, "")}, 17},
        {{200, {}, fake::XmlReplyNoContent(-3)}, -3},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{200, {}, "no reply"}, -1},
        {{502, {}, XmlReply(0, "")}, 502},
    };
    VerifyCodeChange change;
    std::strcpy(change.oldcode, "123456");
    std::strcpy(change.newcode, "n3w-C0de");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.seurity.verifycode", c.reply);
        EXPECT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, &change), c.rc);
    }
}

TEST_F(CameraVerifyCode, NullArgumentsSendNothing) {
    VerifyCodeChange change;
    std::strcpy(change.oldcode, "1");
    std::strcpy(change.newcode, "2");
    // A null record gives -4 and a null handle -5, the same codes as for the camera's text reads.
    EXPECT_EQ(RZCGIIOTConfigSetDeviceVerifycode(handle, nullptr), -4);
    EXPECT_EQ(RZCGIIOTConfigSetDeviceVerifycode(nullptr, &change), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
