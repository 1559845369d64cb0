// Product check: the production and security state texts, end to end
// against the fake device.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RZBase/RZJson.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/product_check.h"

using fake::JsonReply;
using fake::Reply;
using nlohmann::json;

namespace {

using ProductCheck = fake::DeviceSession;

// Checks how the product check call turns one JSON reply into ten fixed-size text fields. Each
// test queues a reply, calls through the session's handle and compares the return code and the
// record, which starts out filled with junk wherever its old content matters. The tests separate
// two kinds of failure: most leave the record exactly as it was, while a reply lacking only the
// efuse object fails after the first five texts are stored. This string is the full expected
// request, compared character for character, spaces included.
const std::string kRequest =
    "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
    "\"passwordencode\": 1 }, \"body\": { \"command\": \"g.product.check\", \"content\": { } } }";

// Five texts sit at the top level and five inside the nested efuse object. All ten differ, so a
// value stored in the wrong field shows up.
json FullContent() {
    return {{"product_cfg", "cfg-0001"},
            {"upf_aes_key", "aeskey01"},
            {"upf_public_pem", "pubpem01"},
            {"jtag", "jtagoff1"},
            {"security", "secure01"},
            {"efuse", {{"efuse0", "ef000000"}, {"efuse1", "ef111111"}, {"efuse2", "ef222222"},
                       {"efuse3", "ef333333"}, {"efuse4", "ef444444"}}}};
}

// The error code stands beside the content, not inside it. Tests pass a nonzero code to get a
// refusal that still carries complete data.
std::string Reply200(const json& content, int error = 0) {
    return json{{"error", error}, {"content", content}}.dump();
}

ProductCheckInfo Dirty() {
    ProductCheckInfo info;
    std::memset(&info, 0x5a, sizeof info);
    return info;
}

// Compares raw bytes with a fresh junk record, so even a single cleared terminator counts as a
// change.
bool Untouched(const ProductCheckInfo& info) {
    ProductCheckInfo dirty = Dirty();
    return std::memcmp(&info, &dirty, sizeof info) == 0;
}

TEST_F(ProductCheck, ReadsAllTenTexts) {
    device.Queue("g.product.check", Reply200(FullContent()));
    ProductCheckInfo info = Dirty();
    ASSERT_EQ(RZCGIGetProductCheck(handle, &info), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kRequest);
    EXPECT_STREQ(info.product_cfg, "cfg-0001");
    EXPECT_STREQ(info.upf_aes_key, "aeskey01");
    EXPECT_STREQ(info.upf_public_pem, "pubpem01");
    EXPECT_STREQ(info.jtag, "jtagoff1");
    EXPECT_STREQ(info.security, "secure01");
    EXPECT_STREQ(info.efuse0, "ef000000");
    EXPECT_STREQ(info.efuse1, "ef111111");
    EXPECT_STREQ(info.efuse2, "ef222222");
    EXPECT_STREQ(info.efuse3, "ef333333");
    EXPECT_STREQ(info.efuse4, "ef444444");
    // The rest of each field is zero.
    EXPECT_EQ(info.jtag[15], '\0');
}

// A missing member leaves its field empty; numbers read as their text;
// texts of 16 or more characters are cut to 15 and terminated.
TEST_F(ProductCheck, MissingLongAndNumericTexts) {
    json content = FullContent();
    content.erase("jtag");
    content["security"] = 7;
    // Sixteen is the shortest length that gets cut: 15 characters plus the terminator fill the
    // 16-byte field.
    content["product_cfg"] = std::string(16, 'p');
    content["efuse"]["efuse2"] = std::string(40, 'e');
    // An array is neither text nor number, so the field ends up empty, and efuse4 after it is
    // still read.
    content["efuse"]["efuse3"] = json::array();
    device.Queue("g.product.check", Reply200(content));
    ProductCheckInfo info = Dirty();
    ASSERT_EQ(RZCGIGetProductCheck(handle, &info), 0);
    EXPECT_STREQ(info.jtag, "");
    EXPECT_STREQ(info.security, "7");
    EXPECT_EQ(std::string(info.product_cfg), std::string(15, 'p'));
    EXPECT_EQ(std::string(info.efuse2), std::string(15, 'e'));
    EXPECT_STREQ(info.efuse3, "");
    EXPECT_STREQ(info.efuse4, "ef444444");
}

TEST_F(ProductCheck, WithoutEfuseTheFirstFiveStay) {
    json content = FullContent();
    content.erase("efuse");
    device.Queue("g.product.check", Reply200(content));
    ProductCheckInfo info = Dirty();
    // The call reports -1 yet keeps what it had already read, so a failure code does not mean the
    // record is unchanged.
    EXPECT_EQ(RZCGIGetProductCheck(handle, &info), -1);
    EXPECT_STREQ(info.product_cfg, "cfg-0001");
    EXPECT_STREQ(info.security, "secure01");
    // Building the string with an explicit length of 16 compares the whole field, where a plain C
    // string comparison would stop at the first zero.
    for (const char* field : {info.efuse0, info.efuse1, info.efuse2, info.efuse3, info.efuse4})
        EXPECT_EQ(std::string(field, 16), std::string(16, '\0'));
}

TEST_F(ProductCheck, FailuresLeaveTheRecord) {
    // A device error wins over complete content (23), and an error inside the body wins over the
    // top-level one (24, not 1). A missing error or content member, text that is not JSON and an
    // empty reply all give -1. HTTP status 500 is returned although its body is a valid success.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, Reply200(FullContent(), 23)}, 23},
        {{200, {}, "{\"error\":1,\"body\":{\"error\":24}}"}, 24},
        {{200, {}, JsonReply(0)}, -1},                     // no "content"
        {{200, {}, json{{"content", FullContent()}}.dump()}, -1},  // no "error"
        {{200, {}, "<xml>not json</xml>"}, -1},
        {{200, {}, ""}, -1},
        {{500, {}, Reply200(FullContent())}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("g.product.check", c.reply);
        ProductCheckInfo info = Dirty();
        EXPECT_EQ(RZCGIGetProductCheck(handle, &info), c.rc);
        EXPECT_TRUE(Untouched(info));
    }
}

// A device "error" of -900 (the parser's own code) in a reply that parses is
// the device's number and comes back as it is; a reply the parser refuses
// for its nesting is -1, also with the same "error" in front of the deep
// part. Either way the record stays as it was.
TEST_F(ProductCheck, DeviceErrorOfTheParseCodeIsNoRefusedReply) {
    // The reply object is the first level: "pad" may hold levels 2 to limit.
    auto padded = [](int levels) {
        return "{\"error\":-900,\"pad\":" + std::string(static_cast<size_t>(levels), '[') +
               std::string(static_cast<size_t>(levels), ']') + ",\"content\":" + FullContent().dump() + "}";
    };
    struct Case {
        const char* name;
        std::string body;
        int rc;
    };
    const Case cases[] = {
        {"top-level error -900", Reply200(FullContent(), -900), -900},
        {"body error -900", "{\"error\":3,\"body\":{\"error\":-900}}", -900},
        {"error -900, nested to the limit", padded(RZ_JSON_MAX_DEPTH - 1), -900},
        {"error -900, nested one level deeper", padded(RZ_JSON_MAX_DEPTH), -1},
        {"nested far deeper", std::string(100000, '['), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("g.product.check", c.body);
        ProductCheckInfo info = Dirty();
        EXPECT_EQ(RZCGIGetProductCheck(handle, &info), c.rc);
        EXPECT_TRUE(Untouched(info));
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), kRequest);
    }
}

TEST_F(ProductCheck, BadArgumentsSendNothing) {
    ProductCheckInfo info{};
    // A null record gives -4 and a null handle -5, both before any request goes out.
    EXPECT_EQ(RZCGIGetProductCheck(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetProductCheck(nullptr, &info), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
