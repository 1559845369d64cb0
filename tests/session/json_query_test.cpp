// One JSON command read from one parse of its reply, and the UTF-8 rule of
// every JSON request.

#include <gtest/gtest.h>

#include <string>

#include "fake/device_session.h"
#include "session/RZCGIConfig.h"

namespace {

using fake::JsonReply;

// Runs JSON commands against a fake device: each test queues a reply, sends a command through the
// shared session, then checks the return code, the parsed root and the logged request. The text
// and node forms of GetJsonError are also compared directly, because both must find the same error
// in a reply. The last tests need no reply for the refused calls, since a request that is not
// UTF-8 must fail before anything is sent.
class JsonQuery : public fake::DeviceSession {};

TEST_F(JsonQuery, ParsedReplyAndItsError) {
    const struct {
        std::string reply;
        int rc;
        bool parsed;  // root holds the reply
    } cases[] = {
        {JsonReply(0, {{"content", {{"a", 1}}}}), 0, true},
        {R"({"body":{"error":8,"content":{"a":2}}})", 8, true},
        {R"({"error":0,"body":{"error":7}})", 0, true},
        {R"({"content":{}})", RZCGI_ERR_FAILED, true},
        {R"({"error":4294967296})", RZCGI_ERR_FAILED, true},  // no int: missing
        {"{broken", RZCGI_ERR_JSON_PARSE, false},
        {"", RZCGI_ERR_JSON_PARSE, false},
    };
    // The return code and root are separate results: a reply with error 8 still leaves its object
    // in root, and only text that fails to parse leaves none. When both errors are present the
    // outer one decides, so 0 outside and 7 in the body gives 0.
    for (const auto& c : cases) {
        device.Queue("g.thing", c.reply);
        // A fresh node for each case keeps an object parsed by the previous one from satisfying
        // the IsObject check.
        IRZJsonNode root;
        EXPECT_EQ(Session().QueryJson("g.thing", CRZString("\"content\": { }"), root), c.rc) << c.reply;
        EXPECT_EQ(root.IsObject(), c.parsed) << c.reply;
    }
    // One request per case, so an unparsable or empty reply is not asked for again. This is an
    // ASSERT because Body(0) below needs a logged request.
    ASSERT_EQ(device.Count(), sizeof cases / sizeof cases[0]);
    // The content argument is a bare member, not a whole object; it is pasted unchanged after the
    // command inside the body braces.
    EXPECT_EQ(Body(0),
              "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
              "\"passwordencode\": 1 }, \"body\": { \"command\": \"g.thing\", \"content\": { } } }");

    device.Queue("g.thing", R"({"error":0,"content":{"a":5}})");
    IRZJsonNode root;
    ASSERT_EQ(Session().QueryJson("g.thing", CRZString("\"content\": { }"), root), 0);
    int a = 0;
    // Content beside the error at the top level, with no body around it, is reached straight from
    // root.
    EXPECT_TRUE(root.GetChild("content").Exchange("a", a, false));
    EXPECT_EQ(a, 5);
}

TEST_F(JsonQuery, TransportFailureAndNullCommand) {
    // The body here is a valid JSON object, so a root that is still no object shows that a failed
    // transfer returns its status, 500, without parsing the body.
    device.Queue("g.thing", fake::Reply{500, {}, "{}"});
    IRZJsonNode root;
    EXPECT_EQ(Session().QueryJson("g.thing", CRZString("\"content\": { }"), root), 500);
    EXPECT_FALSE(root.IsObject());
    // Drops the request that got the 500, so the check below sees only what the null command does.
    device.ClearLog();
    EXPECT_EQ(Session().QueryJson(nullptr, CRZString("\"content\": { }"), root), RZCGI_ERR_ARGUMENT);
    EXPECT_NO_REQUEST(device);
}

TEST_F(JsonQuery, ParsedErrorAgreesWithTheTextRule) {
    const char* replies[] = {R"({"error":0})",         R"({"error":5,"body":{"error":0}})", R"({"body":{"error":7}})",
                             R"({"error":3,"body":{}})", R"({"error":"0"})",                R"({"error":2.0})",
                             R"({"error":2.5})",        R"([1,2])",                         R"({"error":-2147483648})"};
    // Only agreement is pinned here, with the text form's answer as the expected one; the test
    // below fixes the actual numbers for similar shapes.
    for (const char* reply : replies) {
        CRZString text(reply);
        const int expected = IRZCGIConfig::GetJsonError(&text);
        IRZJsonNode node;
        ASSERT_EQ(node.Parse(reply), 0);
        EXPECT_EQ(IRZCGIConfig::GetJsonError(node), expected) << reply;
    }
}

// The text form reads the envelope's two "error" members while it checks
// the text, without building the reply: only those members count, the last
// of a repeated key wins, and the parsed form agrees.
TEST(JsonErrorText, OnlyTheEnvelopeErrorsCount) {
    // A value that is no int counts as missing, so -2147483649 outside falls through to 2147483647
    // in the body. A repeated body replaces the earlier one whole: 7 followed by an empty body
    // leaves no error at all, hence RZCGI_ERR_FAILED.
    const struct {
        const char* reply;
        int error;
    } cases[] = {
        {R"({"error":1,"error":0})", 0},
        {R"({"error":0,"error":"x"})", RZCGI_ERR_FAILED},
        {R"({"error":0,"error":[0]})", RZCGI_ERR_FAILED},
        {R"({"error":{"error":0},"body":{"error":6}})", 6},
        {R"({"body":{"error":7},"body":5})", RZCGI_ERR_FAILED},
        {R"({"body":{"error":7},"body":{}})", RZCGI_ERR_FAILED},
        {R"({"body":{"error":7},"body":{"error":8}})", 8},
        {R"({"body":{"error":1,"error":2}})", 2},
        {R"({"body":{"error":{"error":0}},"error":4})", 4},
        {R"({"body":{"x":{"error":0}},"error":4})", 4},
        {R"({"a":{"error":0},"b":[{"error":0}],"error":3})", 3},
        {R"({"body":[{"error":0}],"error":3})", 3},
        {R"({"body":{"error":2.0,"x":[1,{"body":{"error":0}}]}})", 2},
        {R"({"error":-2147483649,"body":{"error":2147483647}})", 2147483647},
        {R"([{"error":0}])", RZCGI_ERR_FAILED},
        {R"("error")", RZCGI_ERR_FAILED},
        {R"({"error":0} {"error":1})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":[)", RZCGI_ERR_JSON_PARSE},
    };
    for (const auto& c : cases) {
        CRZString text(c.reply);
        EXPECT_EQ(IRZCGIConfig::GetJsonError(&text), c.error) << c.reply;
        // Broken text has no node to compare, and the ASSERT on Parse below would end the test.
        if (c.error == RZCGI_ERR_JSON_PARSE) continue;
        IRZJsonNode node;
        ASSERT_EQ(node.Parse(c.reply), 0) << c.reply;
        EXPECT_EQ(IRZCGIConfig::GetJsonError(node), c.error) << c.reply;
    }
    // Nesting past the limit anywhere fails the text as the parse does.
    const std::string deep = "{\"error\":0,\"x\":" + std::string(RZ_JSON_MAX_DEPTH, '[') +
                             std::string(RZ_JSON_MAX_DEPTH, ']') + "}";
    // The outer object is itself one level, so RZ_JSON_MAX_DEPTH arrays inside it go one past the
    // limit. The error of 0 read earlier in the text does not save it.
    CRZString pastLimit(deep.c_str());
    EXPECT_EQ(IRZCGIConfig::GetJsonError(&pastLimit), RZCGI_ERR_JSON_PARSE);
    const std::string limit = "{\"error\":0,\"x\":" + std::string(RZ_JSON_MAX_DEPTH - 1, '[') +
                              std::string(RZ_JSON_MAX_DEPTH - 1, ']') + "}";
    // One array fewer makes the total exactly RZ_JSON_MAX_DEPTH, which is still accepted.
    CRZString atLimit(limit.c_str());
    EXPECT_EQ(IRZCGIConfig::GetJsonError(&atLimit), 0);
    // The cast picks the text overload. Null text is a plain failure, not a parse error.
    EXPECT_EQ(IRZCGIConfig::GetJsonError(static_cast<const CRZString*>(nullptr)), RZCGI_ERR_FAILED);
}

// Every rule of the text form, row by row: which members count, how a
// value reads as a number, and that the whole text is checked however long
// the members it does not read.
TEST(JsonErrorText, EveryRuleOfTheScan) {
    const std::string longString(1 << 20, 'a');
    const std::string longDigits(1 << 20, '7');
    const std::string zeros308(308, '0');
    const struct {
        std::string reply;
        int error;
    } cases[] = {
        // where the members stand
        {R"({"error":5})", 5},
        {R"({"body":{"error":0},"error":5})", 0},
        {R"({"error":3,"body":[]})", 3},
        {R"({"error":3,"body":"x"})", 3},
        {R"({"error":3,"body":null})", 3},
        {R"({"error":3,"body":{"error":"7"}})", 3},
        {R"({"error":3,"body":{"error":null}})", 3},
        {R"({"body":{"error":0}})", 0},
        {R"({"Error":0,"BODY":{"error":1}})", RZCGI_ERR_FAILED},
        {R"({"err\u006fr":6})", 6},
        {R"({"b\u006fdy":{"\u0065rror":9}})", 9},
        {R"({"error\u0000":0,"error":1})", 1},
        {R"({"a":{"body":{"error":0}},"body":{"b":{"error":1}},"error":2})", 2},
        // a key given twice: its last value
        {R"({"error":0,"error":5})", 5},
        {R"({"error":5,"error":true})", RZCGI_ERR_FAILED},
        {R"({"error":2,"body":{"error":1},"body":{"x":1}})", 2},
        {R"({"body":{"error":1},"error":0,"body":3})", 0},
        {R"({"body":[1],"body":{"error":4}})", 4},
        // the value as a whole number of int's range
        {R"({"error":2.0})", 2},
        {R"({"error":1e2})", 100},
        {R"({"error":-1.5E+3})", -1500},
        {R"({"error":-0})", 0},
        {R"({"error":-0.0})", 0},
        {R"({"error":1e-400})", 0},
        {R"({"error":2147483647})", 2147483647},
        {R"({"error":2147483647.0})", 2147483647},
        {R"({"error":2147483647.5})", RZCGI_ERR_FAILED},
        {R"({"error":2147483648})", RZCGI_ERR_FAILED},
        {R"({"error":-2147483648.0})", -2147483647 - 1},
        {R"({"error":-2147483649})", RZCGI_ERR_FAILED},
        {R"({"error":4294967295})", RZCGI_ERR_FAILED},
        {R"({"error":4294967296,"body":{"error":4294967297}})", RZCGI_ERR_FAILED},
        {R"({"error":18446744073709551616})", RZCGI_ERR_FAILED},
        {R"({"error":2.1e9})", 2100000000},
        {R"({"error":3e9})", RZCGI_ERR_FAILED},
        {R"({"error":0.5})", RZCGI_ERR_FAILED},
        {R"({"error":"0"})", RZCGI_ERR_FAILED},
        {R"({"error":""})", RZCGI_ERR_FAILED},
        {R"({"error":false})", RZCGI_ERR_FAILED},
        {R"({"error":null})", RZCGI_ERR_FAILED},
        {R"({"error":{}})", RZCGI_ERR_FAILED},
        {R"({"body":{"error":7.0}})", 7},
        {R"({"body":{"error":"x"},"error":1})", 1},
        // what a root that is no object gives
        {"5", RZCGI_ERR_FAILED},
        {"null", RZCGI_ERR_FAILED},
        {"[]", RZCGI_ERR_FAILED},
        // what surrounds the text
        {"\xEF\xBB\xBF{\"error\":4}", 4},
        {"\xEF\xBB{\"error\":4}", RZCGI_ERR_JSON_PARSE},
        {" \r\n\t{ \"error\" : 4 ,\"body\" :\t{ } } \n", 4},
        {std::string("{\"error\":4}\0 garbage", 20), 4},
        {std::string("{\"error\":4\0}", 12), RZCGI_ERR_JSON_PARSE},
        {"", RZCGI_ERR_JSON_PARSE},
        {"  ", RZCGI_ERR_JSON_PARSE},
        // a fault anywhere, also in members never read
        {R"({"error":0,})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0}})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":01})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0 "x":1})", RZCGI_ERR_JSON_PARSE},
        {R"({'error':0})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":[1,]})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":1.})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":-})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":1e})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":tru})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":NaN})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":"\x"})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":"\ud800"})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":"\udc00\u0041"})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":0,"x":"\u12"})", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\x01\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\xff\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\xc0\x80\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\xed\xa0\x80\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\xf4\x90\x80\x80\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"\xc3\":1}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":0,\"x\":\"\xf0\x9f\x98\x80\\ud83d\\ude00\"}", 0},
        {R"({"error":1e400})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":7,"x":-1e309})", RZCGI_ERR_JSON_PARSE},
        {R"({"error":7,"x":[1.7976931348623157e308,-1.7976931348623158e308]})", 7},
        {R"({"error":7,"x":1.7976931348623159e308})", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":7,\"x\":1" + zeros308 + "}", 7},
        {"{\"error\":7,\"x\":10" + zeros308 + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":7,\"x\":0." + zeros308 + "1e616}", 7},
        {"{\"error\":7,\"x\":0." + zeros308 + "1e618}", RZCGI_ERR_JSON_PARSE},
        // long members beside "error"
        {"{\"error\":7,\"x\":\"" + longString + "\"}", 7},
        {"{\"x\":\"" + longString + "\",\"error\":7}", 7},
        {"{\"error\":7,\"" + longString + "\":1}", 7},
        {"{\"error\":7,\"x\":\"" + longString + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":7,\"x\":0." + longDigits + "}", 7},
        {"{\"error\":7,\"x\":" + longDigits + "e-1048570}", 7},
        {"{\"error\":7,\"x\":" + longDigits + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":7,\"x\":-" + longDigits + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":" + longDigits + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":\"" + longString + "\"}", RZCGI_ERR_FAILED},
        {"{\"error\":0." + longDigits + "}", RZCGI_ERR_FAILED},
    };
    for (const auto& c : cases) {
        CRZString text(c.reply);
        const std::string shown = c.reply.size() > 80 ? c.reply.substr(0, 80) + "..." : c.reply;
        EXPECT_EQ(IRZCGIConfig::GetJsonError(&text), c.error) << shown;
        IRZJsonNode node;
        if (c.error == RZCGI_ERR_JSON_PARSE) {
            EXPECT_EQ(node.Parse(std::string(c.reply)), RZ_JSON_PARSE_FAILED) << shown;
            continue;
        }
        ASSERT_EQ(node.Parse(std::string(c.reply)), 0) << shown;
        EXPECT_EQ(IRZCGIConfig::GetJsonError(node), c.error) << shown;
    }
}

TEST_F(JsonQuery, RequestThatIsNotUtf8IsNotSent) {
    CRZString reply;
    // Three ways to break UTF-8: a lead byte with no continuation, a byte that never occurs, and
    // the three-byte form of the surrogate U+D800, which is well shaped but forbidden.
    const char* contents[] = {"\"content\": { \"name\": \"\xC3\" }", "\"content\": { \"name\": \"\xFF\" }",
                              "\"content\": { \"name\": \"\xED\xA0\x80\" }"};
    for (const char* content : contents) {
        EXPECT_EQ(Session().CommandJson("s.thing", CRZString(content), reply), RZCGI_ERR_FAILED);
        IRZJsonNode root;
        EXPECT_EQ(Session().QueryJson("s.thing", CRZString(content), root), RZCGI_ERR_FAILED);
    }
    EXPECT_NO_REQUEST(device);
    // Valid multi-byte text goes out as it is.
    device.Queue("s.thing", JsonReply(0));
    EXPECT_EQ(Session().CommandJson("s.thing", CRZString("\"content\": { \"name\": \"\xE4\xB8\xAD\" }"), reply), 0);
    // Body(0) is this request, as the six refused calls above logged none.
    EXPECT_NE(Body(0).find("\"name\": \"\xE4\xB8\xAD\""), std::string::npos);
}

TEST(JsonHeader, UserNameOrPasswordNotUtf8RefusesEveryJsonRequest) {
    const struct {
        const char* user;
        // The second password is split after \xFF because a hex escape takes every hex digit that
        // follows, so 34 would otherwise become part of it.
        const char* password;
    } cases[] = {{"adm\xC3", "123456"}, {"admin", "12\xFF" "34"}};
    for (const auto& c : cases) {
        fake::FakeDevice device;
        RZCGIHandle handle = nullptr;
        // Creating the handle succeeds with such a name or password; the refusal comes only when a
        // JSON request is built.
        ASSERT_EQ(RZCGIConfigCreate(&handle, device.Url(c.user, c.password).c_str()), 0);
        // Clears whatever creating the handle may have sent, so that only CommandJson is judged
        // below.
        device.ClearLog();
        CRZString reply;
        // The content is plain ASCII, so the failure can only come from the header's user name or
        // password.
        EXPECT_EQ(static_cast<IRZCGIConfig*>(handle)->CommandJson("g.thing", CRZString("\"content\": { }"), reply),
                  RZCGI_ERR_FAILED);
        EXPECT_NO_REQUEST(device);
        // XML requests carry the bytes escaped as they are.
        device.Queue("get.thing", fake::XmlReply(0, ""));
        EXPECT_EQ(static_cast<IRZCGIConfig*>(handle)->CommandXml("get.thing", CRZString("")), 0);
        RZCGIConfigDelete(handle);
    }
}

}  // namespace
