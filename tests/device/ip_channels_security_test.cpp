// IP channels, 802.1X settings and the CA certificate upload, end to end
// against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/ip_channels_security.h"

using fake::JsonReply;
using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using IpChannels = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // The tests compare whole request bodies as text, so the spacing here matters as much as the
    // values. The content is pasted in raw, which means a caller must pass it already escaped.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// Zeroes the field, then copies at most N bytes. "pw1" in the 32-byte password leaves 29 zeros
// behind it, while a text of N bytes or more fills the field and leaves no terminator.
template <size_t N>
void Set(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

AutoIpDevice Camera(const std::string& ip, const std::string& user, const std::string& password,
                    const std::string& uuid, uint16_t port, uint16_t protocol) {
    AutoIpDevice device;
    // Set clears only the fields it is given, so this gives the rest of the record, padding
    // included, a known value.
    std::memset(&device, 0, sizeof device);
    Set(device.ipaddress, ip);
    Set(device.username, user);
    Set(device.password, password);
    Set(device.uuid, uuid);
    device.port = port;
    device.protocol = protocol;
    return device;
}

std::string DeviceElement(const std::string& ip, const std::string& user, const std::string& password,
                          const std::string& uuid, const std::string& port, const std::string& protocol) {
    // Nothing is escaped or converted here: the caller writes each value as it must appear in the
    // request, for example "a&amp;b" for the user a&b.
    return "<device><ipaddress>" + ip + "</ipaddress><username>" + user + "</username><password>" + password +
           "</password><uuid>" + uuid + "</uuid><port>" + port + "</port><protocol>" + protocol +
           "</protocol></device>";
}

std::string AutoIpRequest(const std::string& devices) {
    return XmlRequest("set.channelmanagement.autoip",
                      "<content><autoip><devicelist>" + devices + "</devicelist></autoip></content>");
}

// The two flags are taken as raw bytes, not as bool, so that a test can pass values such as 7 or
// 255 and check what is sent for them.
Dot1xConfig Dot1x(uint8_t enabled, const std::string& protocol, uint32_t eap, const std::string& user,
                  uint8_t check) {
    Dot1xConfig config;
    std::memset(&config, 0, sizeof config);
    config.enabled = enabled;
    Set(config.protocol_selected, protocol);
    config.eap_ver_selected = eap;
    Set(config.user_name, user);
    config.need_check_clientcert = check;
    return config;
}

std::string Dot1xRequest(const std::string& enabled, const std::string& protocol, const std::string& eap,
                         const std::string& user, const std::string& check) {
    // Numbers come in as text so that a test states their sent form, such as "-1" for an all-ones
    // value. The tabs and the blank before some colons are part of the exact comparison.
    return JsonRequest("set.network.dot1x",
                       "\"content\": { \t\t\t\"enabled\": " + enabled + ",\t\t\t\"protocol_selected\" : \"" +
                           protocol + "\",\t\t\t\"eap_ver_selected\" : " + eap + ",\t\t\t\"user_name\" : \"" + user +
                           "\",\t\t\t\"need_check_clientcert\" : " + check + "\t\t\t}");
}

std::string CertRequest(const std::string& escaped) {
    // The leading blank adds to the one JsonRequest puts after the comma, so two blanks stand
    // before "content".
    return JsonRequest("set.cert.update",
                       " \"content\":\t\t\t\t\t\t\t\t\t\t\t{\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\"ca_cert\": \"" + escaped +
                           "\"\t\t\t\t\t\t\t\t\t}");
}

TEST_F(IpChannels, AutoIpSendsEveryCameraInArrayOrder) {
    // The second camera uses 65535, the top of the 16-bit range, for port and protocol: read as a
    // signed 16-bit number it would go out as -1.
    AutoIpDevice devices[] = {
        Camera("192.168.1.10", "admin", "pw1", "uuid-a", 80, 1),
        Camera("192.168.1.11", "root", "pw2", "uuid-b", 65535, 65535),
    };
    device.Queue("set.channelmanagement.autoip", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetNewAutoIP(handle, devices, 2), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), AutoIpRequest(DeviceElement("192.168.1.10", "admin", "pw1", "uuid-a", "80", "1") +
                                     DeviceElement("192.168.1.11", "root", "pw2", "uuid-b", "65535", "65535")));
}

// Caller texts are escaped, and a full field without terminator is read to
// its width only.
TEST_F(IpChannels, AutoIpEscapesAndBoundsTheTexts) {
    AutoIpDevice devices[2];
    // In element text only the ampersand and the angle brackets become entities. The two quote
    // characters go out as they are, as the expected body shows.
    devices[0] = Camera("10.0.0.1", "a&b", "<p>\"'", "u", 0, 0);
    // Overwrites the "u" and its zeros, so the field has no end mark. A reader that looked for one
    // would run on into the bytes after the field; the expected text is exactly 64 characters.
    std::memset(devices[0].uuid, 'u', sizeof devices[0].uuid);
    devices[1] = Camera("10.0.0.2", "x", "y", "z", 1, 2);
    std::memset(devices[1].password, 'p', sizeof devices[1].password);
    device.Queue("set.channelmanagement.autoip", XmlReply(0, ""));
    ASSERT_EQ(RZCGISetNewAutoIP(handle, devices, 2), 0);
    EXPECT_EQ(Body(0), AutoIpRequest(DeviceElement("10.0.0.1", "a&amp;b", "&lt;p&gt;\"'", std::string(64, 'u'), "0",
                                                   "0") +
                                     DeviceElement("10.0.0.2", "x", std::string(32, 'p'), "z", "1", "2")));
}

TEST_F(IpChannels, AutoIpRejectsBadArgumentsWithoutARequest) {
    AutoIpDevice one = Camera("1.2.3.4", "a", "b", "c", 1, 1);
    EXPECT_EQ(RZCGISetNewAutoIP(handle, &one, 0), -4);
    // Only one record exists behind the pointer, so a huge count has to be refused before any
    // record is read. 0x80000000 is the first count that turns negative as a signed 32-bit number.
    EXPECT_EQ(RZCGISetNewAutoIP(handle, &one, 0x80000000u), -4);
    EXPECT_EQ(RZCGISetNewAutoIP(handle, &one, 0xffffffffu), -4);
    EXPECT_EQ(RZCGISetNewAutoIP(handle, nullptr, 1), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(IpChannels, EveryWriteReportsTheReply) {
    // Each row states one outcome in both reply forms. A device error such as 12 is returned
    // unchanged, a reply with no error code or with the wrong root gives -1, and HTTP 500 wins
    // over the code 0 in its body.
    struct Case {
        Reply xml;
        Reply json;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "")}, {200, {}, JsonReply(0)}, 0},
        {{200, {}, XmlReply(12, "")}, {200, {}, JsonReply(12)}, 12},
        {{200, {}, "<envelope><body></body></envelope>"}, {200, {}, "{\"body\":{}}"}, -1},
        {{200, {}, "<error>x</error>"}, {200, {}, "{\"error\":\"x\"}"}, -1},
        {{500, {}, XmlReply(0, "")}, {500, {}, JsonReply(0)}, 500},
    };
    AutoIpDevice one = Camera("1.2.3.4", "a", "b", "c", 1, 1);
    Dot1xConfig dot1x = Dot1x(1, "EAP-MD5", 2, "user", 0);
    CRZString cert("PEM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.body);
        // The camera list goes out as XML and the other two commands as JSON, so each command gets
        // the reply in its own form.
        device.Queue("set.channelmanagement.autoip", c.xml);
        device.Queue("set.network.dot1x", c.json);
        device.Queue("set.cert.update", c.json);
        EXPECT_EQ(RZCGISetNewAutoIP(handle, &one, 1), c.rc);
        EXPECT_EQ(RZCGISet8021X(handle, &dot1x), c.rc);
        EXPECT_EQ(RZCGISetCertUpdate(handle, &cert), c.rc);
    }
    // A JSON reply the parser cannot read gives the parser's code.
    device.Queue("set.network.dot1x", "not json");
    EXPECT_EQ(RZCGISet8021X(handle, &dot1x), RZCGI_ERR_JSON_PARSE);
}

TEST_F(IpChannels, Dot1xSendsFlagsAsOneOrZeroWithTheTabs) {
    // Any nonzero flag is sent as 1, so the 7 must not reach the request.
    Dot1xConfig config = Dot1x(7, "PEAP", 3, "guest", 0);
    device.Queue("set.network.dot1x", JsonReply(0));
    ASSERT_EQ(RZCGISet8021X(handle, &config), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), Dot1xRequest("1", "PEAP", "3", "guest", "0"));
    EXPECT_TRUE(device.Last().json);

    // The version is printed as a signed number, so 0xffffffff becomes -1. In the user name the
    // quote, the backslash and the line feed must each be escaped, and the check flag 255 becomes
    // 1.
    config = Dot1x(0, "EAP-TLS", 0xffffffffu, "a\"b\\c\n", 255);
    device.Queue("set.network.dot1x", JsonReply(0));
    ASSERT_EQ(RZCGISet8021X(handle, &config), 0);
    // The log was not cleared, so the second request is at index 1.
    EXPECT_EQ(Body(1), Dot1xRequest("0", "EAP-TLS", "-1", "a\\\"b\\\\c\\n", "1"));
}

TEST_F(IpChannels, Dot1xReadsFullFieldsOnlyToTheirWidth) {
    Dot1xConfig config = Dot1x(1, "", 1, "", 1);
    // Both text fields lose their terminator here. The expected texts of 35 and 32 characters are
    // the field widths, so one byte read too many would show.
    std::memset(config.protocol_selected, 'P', sizeof config.protocol_selected);
    std::memset(config.user_name, 'U', sizeof config.user_name);
    device.Queue("set.network.dot1x", JsonReply(0));
    ASSERT_EQ(RZCGISet8021X(handle, &config), 0);
    EXPECT_EQ(Body(0), Dot1xRequest("1", std::string(35, 'P'), "1", std::string(32, 'U'), "1"));
}

TEST_F(IpChannels, CertificateGoesAsOneJsonString) {
    // Holds each kind of character that needs care in JSON: CR and LF, a quote, a backslash, a tab
    // and the control byte 0x01.
    const std::string pem =
        "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\r\nquote\"back\\slash\ttab\x01\n"
        "-----END CERTIFICATE-----\n";
    CRZString cert(pem);
    device.Queue("set.cert.update", JsonReply(0));
    ASSERT_EQ(RZCGISetCertUpdate(handle, &cert), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), CertRequest("-----BEGIN CERTIFICATE-----\\nMIIBszCCAVmgAwIBAgIU\\r\\nquote\\\"back\\\\slash"
                                   "\\ttab\\u0001\\n-----END CERTIFICATE-----\\n"));
    // The device reads the text back as it was.
    nlohmann::json sent = fake::ParseJsonBody(Body(0));
    EXPECT_EQ(sent["body"]["content"]["ca_cert"], pem);
    // The escaping must work on a copy: the caller's string stays as it was.
    EXPECT_EQ(cert.str(), pem);

    // An empty certificate is not an error; it is sent as an empty string.
    CRZString empty;
    device.Queue("set.cert.update", JsonReply(0));
    ASSERT_EQ(RZCGISetCertUpdate(handle, &empty), 0);
    EXPECT_EQ(Body(1), CertRequest(""));
}

// The 802.1X texts and the certificate go into JSON requests: a text that is
// not UTF-8 gives -1 and nothing is sent.
TEST_F(IpChannels, JsonWritesRefuseTextsThatAreNotUtf8) {
    for (const std::string& bad : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(bad));
        // The bad text sits in one field at a time and the others are valid, so each -1 can come
        // only from the field under test.
        Dot1xConfig config = Dot1x(1, bad, 1, "user", 0);
        EXPECT_EQ(RZCGISet8021X(handle, &config), -1);
        config = Dot1x(1, "EAP-TLS", 1, bad, 0);
        EXPECT_EQ(RZCGISet8021X(handle, &config), -1);
        CRZString cert("-----BEGIN CERTIFICATE-----\n" + bad + "\n-----END CERTIFICATE-----\n");
        EXPECT_EQ(RZCGISetCertUpdate(handle, &cert), -1);
    }
    EXPECT_NO_REQUEST(device);
    Dot1xConfig config = Dot1x(1, "PEAP", 2, "J\xc3\xb6rg", 0);
    device.Queue("set.network.dot1x", JsonReply(0));
    ASSERT_EQ(RZCGISet8021X(handle, &config), 0);
    EXPECT_EQ(Body(0), Dot1xRequest("1", "PEAP", "2", "J\xc3\xb6rg", "0"));
}

TEST_F(IpChannels, NullRecordsAndHandlesSendNothing) {
    Dot1xConfig config = Dot1x(1, "a", 1, "b", 1);
    CRZString cert("PEM");
    AutoIpDevice one = Camera("1.2.3.4", "a", "b", "c", 1, 1);
    // A missing record gives -4 and a missing handle -5, so a caller can tell the two apart.
    EXPECT_EQ(RZCGISet8021X(handle, nullptr), -4);
    EXPECT_EQ(RZCGISetCertUpdate(handle, nullptr), -4);
    EXPECT_EQ(RZCGISetNewAutoIP(nullptr, &one, 1), -5);
    EXPECT_EQ(RZCGISet8021X(nullptr, &config), -5);
    EXPECT_EQ(RZCGISetCertUpdate(nullptr, &cert), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
