// Test support for the device-kind operations: a session on the fake device
// whose device-kind object exists, with the request log cleared.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RZBase/RZCrypto.h"
#include "RZCGI.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"

using fake::Between;

class DeviceKindTest : public fake::DeviceSession {
protected:
    void SetUp() override { Open(""); }
    // Opens the session with the URL markers suffix and creates its device-kind object.
    void Open(const std::string& suffix) {
        fake::DeviceSession::Open(suffix);
        int arg = 0;
        ASSERT_EQ(RZCGIGetDeviceSpecialInfo(handle, &arg), 0);
        device.ClearLog();
    }
};

// Texts that are not valid UTF-8: a stray byte, a cut sequence, a surrogate,
// an overlong form. A JSON request built from one is refused (-1, nothing sent).
inline const std::vector<std::string>& InvalidUtf8Texts() {
    static const std::vector<std::string> texts{"\xff", "caf\xc3", "a\xed\xa0\x80", "\xc0\xaf"};
    return texts;
}


// The header password the user-name-token mode sends for user and password
// under the nonce of the request.
inline std::string TokenPassword(const std::string& user, const std::string& password, const std::string& nonce) {
    std::string keyText = user + ":" + nonce;
    unsigned char key[32];
    RZSHA256(keyText.data(), keyText.size(), key);
    CRZString out;
    EXPECT_EQ(RZAESCBCEncrypt(out, password.data(), password.size(), key, 256), 0);
    return out.str();
}

// Expects request to carry the user-name-token header for admin/123456.
inline void ExpectTokenHeader(const fake::Request& request) {
    const std::string& body = request.body;
    EXPECT_EQ(Between(body, "<security>", "</security>"), "usernametoken") << body;
    EXPECT_EQ(Between(body, "<username>", "</username>"), "admin") << body;
    const std::string nonce = Between(body, "<nc>", "</nc>");
    EXPECT_EQ(nonce.size(), 32u) << body;
    EXPECT_EQ(Between(body, "<password>", "</password>"), TokenPassword("admin", "123456", nonce)) << body;
    EXPECT_EQ(body.find("123456"), std::string::npos) << body;
    EXPECT_NE(body.find("<passwordencode>1</passwordencode>"), std::string::npos) << body;
}
