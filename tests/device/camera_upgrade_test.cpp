// Camera QR code and online upgrade: the four text reads and the upgrade
// start, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/camera_upgrade.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using CameraUpgrade = fake::DeviceSession;

using TextRead = int (*)(RZCGIHandle, char*);

// The four reads share one signature and differ only in command and result element, so the tests
// loop over these rows instead of repeating themselves. A read of the same shape needs just one
// more row.
struct TextFamily {
    const char* name;
    TextRead read;
    const char* command;
    // Not always the last part of the command: upgradeprocess answers in "process" and
    // upgradeversion in "version".
    const char* element;
};

const TextFamily kTexts[] = {
    {"qrcode", RZCGIConfigGetIOTQRCode, "get.device.qrcode", "qrcode"},
    {"status", RZAPIRZCGIConfigGetCloudUpdateStatus, "get.system.upgradestatus", "upgradestatus"},
    {"progress", RZAPIRZCGIConfigGetCloudUpdateProcess, "get.system.upgradeprocess", "process"},
    {"version", RZAPIRZCGIConfigGetCloudUpdateVersion, "get.system.upgradeversion", "version"},
};

// The caller's buffer with guard bytes behind it.
struct Buffer {
    static constexpr size_t kGuard = 16;
    // The reads are given no buffer size, so a write past RZCGI_IOT_TEXT_SIZE shows only as a
    // changed guard byte.
    char bytes[RZCGI_IOT_TEXT_SIZE + kGuard];
    // The fill must come before the copy, or it would wipe the old text. Bytes behind the
    // terminator of the old text stay 0x5a.
    explicit Buffer(const char* before = "older text") {
        std::memset(bytes, 0x5a, sizeof bytes);
        std::strcpy(bytes, before);
    }
    bool GuardIntact() const {
        for (size_t i = RZCGI_IOT_TEXT_SIZE; i < sizeof bytes; ++i)
            if (bytes[i] != 0x5a) return false;
        return true;
    }
};

std::string Element(const TextFamily& f, const std::string& text) {
    return std::string("<") + f.element + ">" + text + "</" + f.element + ">";
}

TEST_F(CameraUpgrade, ReadsCopyTheElementsText) {
    for (const TextFamily& f : kTexts) {
        SCOPED_TRACE(f.name);
        // Restarts the log for each row, since the count of 1 and Body(0) below refer to this
        // row's request alone.
        device.ClearLog();
        // The element sits inside "info", so the read has to find it below the top of the content.
        // The entity must arrive decoded and the percent sign unchanged.
        device.Queue(f.command, XmlReply(0, "<info>" + Element(f, "a &amp; b 42%") + "</info>"));
        Buffer buffer;
        ASSERT_EQ(f.read(handle, buffer.bytes), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest(f.command, "<content></content>"));
        EXPECT_STREQ(buffer.bytes, "a & b 42%");
        // The old text was cleared, its bytes now zero.
        for (size_t i = std::strlen("a & b 42%"); i < std::strlen("older text"); ++i) EXPECT_EQ(buffer.bytes[i], 0);
    }
}

TEST_F(CameraUpgrade, ReadEdgeCases) {
    // 100 characters over the size: the read keeps RZCGI_IOT_TEXT_SIZE - 1 of them and uses the
    // last byte for the terminator.
    const std::string tooLong(RZCGI_IOT_TEXT_SIZE + 100, 'q');
    for (const TextFamily& f : kTexts) {
        // The return code and the text are independent. With error 17, or with no error element at
        // all (-1), the element's text is still copied. A reply that does not parse yields -1 and
        // no text, even though a complete element precedes the stray "<". An HTTP status such as
        // 502 is returned as it is.
        struct Case {
            const char* name;
            Reply reply;
            int rc;
            std::string text;
        } cases[] = {
            {"no element", {200, {}, XmlReply(0, "<other>x</other>")}, 0, ""},
            {"no text", {200, {}, XmlReply(0, Element(f, ""))}, 0, ""},
            {"device error", {200, {}, XmlReply(17, Element(f, "kept"))}, 17, "kept"},
            {"no error", {200, {}, "<envelope><body>" + Element(f, "kept") + "</body></envelope>"}, -1, "kept"},
            {"no error, no element", {200, {}, "<envelope/>"}, -1, ""},
            {"too long", {200, {}, XmlReply(0, Element(f, tooLong))}, 0, tooLong.substr(0, RZCGI_IOT_TEXT_SIZE - 1)},
            {"not xml", {200, {}, Element(f, "x") + "<"}, -1, ""},
            {"http status", {502, {}, ""}, 502, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ": " + c.name);
            device.Queue(f.command, c.reply);
            // A fresh buffer holding "older text" for each case, so an expected empty text proves
            // that the read clears the buffer even when it fails.
            Buffer buffer;
            EXPECT_EQ(f.read(handle, buffer.bytes), c.rc);
            EXPECT_EQ(std::string(buffer.bytes), c.text);
            EXPECT_TRUE(buffer.GuardIntact());
        }
    }
}

// An unterminated old text is cleared within the buffer's size only.
TEST_F(CameraUpgrade, ReadClearsAnUnterminatedTextWithinTheBuffer) {
    Buffer buffer("");
    // Fills exactly the public size and leaves no terminator. Clearing up to the first zero byte
    // would run on into the guard.
    std::memset(buffer.bytes, 'x', RZCGI_IOT_TEXT_SIZE);
    // The reply has no element to copy, so the zeros expected below can come only from the
    // clearing.
    device.Queue("get.device.qrcode", XmlReply(0, ""));
    EXPECT_EQ(RZCGIConfigGetIOTQRCode(handle, buffer.bytes), 0);
    for (size_t i = 0; i < RZCGI_IOT_TEXT_SIZE; ++i) ASSERT_EQ(buffer.bytes[i], 0) << i;
    EXPECT_TRUE(buffer.GuardIntact());
}

// Unlike the reads, which send an empty content element, the upgrade start sends none. Its result
// follows the reply: the error value if there is one, -1 without one or without XML, otherwise the
// HTTP status.
TEST_F(CameraUpgrade, UpgradeSendsNoContent) {
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {{{200, {}, XmlReplyNoContent(0)}, 0},
                 {{200, {}, XmlReplyNoContent(30)}, 30},
                 {{200, {}, "<envelope><body/></envelope>"}, -1},
                 {{200, {}, "ok"}, -1},
                 {{500, {}, ""}, 500}};
    for (const Case& c : cases) {
        device.ClearLog();
        device.Queue("set.system.upgrade", c.reply);
        EXPECT_EQ(RZAPIRZCGIConfigGetCloudUpgrade(handle), c.rc) << c.reply.body;
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("set.system.upgrade", ""));
        // Checks the missing element directly, so the test does not rest on what XmlRequest builds
        // for an empty content.
        EXPECT_EQ(Body(0).find("<content"), std::string::npos);
    }
}

TEST_F(CameraUpgrade, NullArgumentsSendNothing) {
    char buffer[RZCGI_IOT_TEXT_SIZE] = "untouched";
    for (const TextFamily& f : kTexts) {
        EXPECT_EQ(f.read(handle, nullptr), -4) << f.name;
        // The handle is checked before the buffer is cleared: "untouched" must survive all four
        // calls.
        EXPECT_EQ(f.read(nullptr, buffer), -5) << f.name;
    }
    EXPECT_EQ(RZAPIRZCGIConfigGetCloudUpgrade(nullptr), -5);
    EXPECT_STREQ(buffer, "untouched");
    // One check at the end covers all nine calls above, two for each read and one for the upgrade.
    EXPECT_NO_REQUEST(device);
}

}  // namespace
