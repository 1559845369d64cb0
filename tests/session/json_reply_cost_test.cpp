// Large and deeply nested JSON replies through the exports: every field of
// a long reply comes back, and a reply nested far past the limit gives the
// parser's code on a 1 MB thread stack instead of exhausting it.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "rzcgi/device/activation_password_rules.h"
#include "rzcgi/device/alarm_outputs.h"
#include "rzcgi/device/camera_alarms.h"
#include "rzcgi/device/product_check.h"
#include "rzcgi/device/ptz_presets.h"
#include "rzcgi/library/face_task.h"
#include "session/RZCGIConfig.h"

namespace {

using JsonReplyCost = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// Runs work on a thread with a 1 MB stack and waits for it.
void OnSmallStack(std::function<void()> work) {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

constexpr int kDeep = 100000;

// Replies whose first member nests kDeep arrays or objects, followed by the
// envelope's members: a device "error" of 0 and the content a reader wants.
std::vector<std::string> DeepReplies(const std::string& envelope) {
    std::string arrays = std::string(kDeep, '[') + std::string(kDeep, ']');
    std::string objects;
    for (int i = 0; i < kDeep; ++i) objects += "{\"k\":";
    objects += "0" + std::string(kDeep, '}');
    return {"{\"pad\":" + arrays + "," + envelope + "}", "{\"pad\":" + objects + "," + envelope + "}"};
}

TEST_F(JsonReplyCost, LongListGivesItsFirstElementsWhole) {
    // 100,000 outputs: the whole reply is parsed, the list takes the first
    // RZCGI_ALARM_STATUS_MAX of them.
    constexpr int kOutputs = 100000;
    std::string reply = "{\"channel\":{\"id\":9,\"alarmout\":[";
    for (int i = 0; i < kOutputs; ++i) {
        if (i) reply += ",";
        reply += "{\"status\":\"s" + std::to_string(i % 977) + "\",\"port\":" + std::to_string(i) + "}";
    }
    reply += "]}}";
    device.Queue("g.alm.status", reply);
    std::vector<AlarmOutStatus> list;
    ASSERT_EQ(RZCGIGetAllAlarmStatus(handle, 3, &list), 0);
    EXPECT_EQ(Body(0), JsonRequest("g.alm.status", "\"content\": { \"channel\": { \"id\": 3} }"));
    ASSERT_EQ(list.size(), static_cast<size_t>(RZCGI_ALARM_STATUS_MAX));
    for (int i = 0; i < RZCGI_ALARM_STATUS_MAX; ++i) {
        EXPECT_EQ(list[i].id, 9) << i;
        EXPECT_EQ(list[i].port, i) << i;
        EXPECT_STREQ(list[i].status, ("s" + std::to_string(i % 977)).c_str()) << i;
    }
}

TEST_F(JsonReplyCost, RecordAmongManyUnreadMembersIsRead) {
    // About 100,000 members the reader never asks for, before and among its
    // fields.
    std::string pad;
    for (int i = 0; i < 35000; ++i) pad += "\"pad" + std::to_string(i) + "\":[{\"v\":" + std::to_string(i) + "}],";
    const std::string reply = "{\"error\":0," + pad +
                              "\"content\":{" + pad +
                              "\"product_cfg\":\"cfg\",\"upf_aes_key\":\"aes\",\"upf_public_pem\":7,"
                              "\"jtag\":\"off\",\"efuse\":{" + pad +
                              "\"efuse0\":\"e0\",\"efuse1\":\"e1\",\"efuse2\":\"e2\",\"efuse3\":\"e3\","
                              "\"efuse4\":\"e4\"},\"security\":\"0123456789abcdefXYZ\"}}";
    device.Queue("g.product.check", reply);
    auto info = fake::Dirty<ProductCheckInfo>();
    ASSERT_EQ(RZCGIGetProductCheck(handle, info.get()), 0);
    EXPECT_EQ(Body(0), JsonRequest("g.product.check", "\"content\": { }"));
    EXPECT_STREQ(info->product_cfg, "cfg");
    EXPECT_STREQ(info->upf_aes_key, "aes");
    EXPECT_STREQ(info->upf_public_pem, "7");
    EXPECT_STREQ(info->jtag, "off");
    EXPECT_STREQ(info->security, "0123456789abcde");
    EXPECT_STREQ(info->efuse0, "e0");
    EXPECT_STREQ(info->efuse1, "e1");
    EXPECT_STREQ(info->efuse2, "e2");
    EXPECT_STREQ(info->efuse3, "e3");
    EXPECT_STREQ(info->efuse4, "e4");
}

TEST_F(JsonReplyCost, SetterReadsItsErrorBesideLongMembers) {
    // Replies of some 8 MB to a setter that reads only "error": the members
    // it skips are checked whole, wherever "error" stands.
    constexpr size_t kLong = 8u << 20;
    const std::string letters(kLong, 'a'), digits(kLong, '7');
    std::string escapes, numbers;
    while (escapes.size() < kLong) escapes += "\\u00e9\\n\\\"";
    while (numbers.size() < kLong) numbers += "-1.5e3,";
    const struct {
        std::string reply;
        int rc;
    } cases[] = {
        {"{\"error\":6,\"x\":\"" + letters + "\"}", 6},
        {"{\"x\":\"" + letters + "\",\"error\":6}", 6},
        {"{\"" + letters + "\":0,\"error\":6}", 6},
        {"{\"x\":\"" + escapes + "\",\"body\":{\"error\":6}}", 6},
        {"{\"x\":[" + numbers + "0],\"error\":3,\"body\":{\"error\":6}}", 6},
        {"{\"error\":6,\"x\":0." + digits + "}", 6},
        {"{\"error\":6,\"x\":" + digits + "}", RZCGI_ERR_JSON_PARSE},  // past a double's range
        {"{\"error\":6,\"x\":\"" + letters + "\xff\"}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":6,\"x\":\"" + letters + "}", RZCGI_ERR_JSON_PARSE},
        {"{\"error\":\"" + letters + "\"}", RZCGI_ERR_FAILED},
    };
    for (const auto& c : cases) {
        device.ClearLog();
        device.Queue("s.wiper.switch", c.reply);
        EXPECT_EQ(RZCGISetWiperSwitch(handle, 2, 1), c.rc) << c.reply.substr(0, 40);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), JsonRequest("s.wiper.switch", "\"content\": { \"channel\":{ \"id\": 2, \"enable\": 1 } }"));
    }
}

TEST_F(JsonReplyCost, DeepReplyToASetterGivesTheParserCode) {
    for (const std::string& reply : DeepReplies("\"error\":0,\"content\":{\"taskid\":12}")) {
        device.ClearLog();
        device.Queue("set.facetask.add", reply);
        FaceTask task;
        task.name = "n";
        int rc = 0;
        OnSmallStack([&] { rc = RZCGIAddFaceTask(handle, 1, &task); });
        EXPECT_EQ(rc, RZCGI_ERR_JSON_PARSE);
        EXPECT_EQ(task.id, 0u);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), JsonRequest("set.facetask.add",
                                       "\"content\":{\"channel\":1,\"task\":{\"alarmthreshold\":0,\"description\":\"\","
                                       "\"enable\":\"false\",\"facedbmask\":0,\"matchmode\":0,\"name\":\"n\"}}"));
    }
}

TEST_F(JsonReplyCost, DeepReplyToAReaderGivesTheParserCode) {
    const std::string channel = "\"content\":{\"config\":{\"channel\":{\"id\":3,\"enabled\":1}}}";
    for (const std::string& reply : DeepReplies("\"error\":0," + channel)) {
        device.ClearLog();
        device.Queue("get.alarm.detailInfo", reply);
        auto config = fake::Dirty<MotionAlarmConfig>();
        int rc = 0;
        OnSmallStack([&] { rc = RZCGIIOTConfigGetDeviceMoveDetection(handle, config.get()); });
        EXPECT_EQ(rc, RZCGI_ERR_JSON_PARSE);
        EXPECT_TRUE(fake::AllZero(*config));
        EXPECT_EQ(Body(0), JsonRequest("get.alarm.detailInfo", "\"content\": { \"alarmtype\": 2 }"));
    }
    // A reader that parses without reading "error" first.
    for (const std::string& reply : DeepReplies("\"channel\":{\"id\":5,\"alarmout\":[{\"port\":1}]}")) {
        device.ClearLog();
        device.Queue("g.alm.status", reply);
        auto status = fake::Dirty<AlarmOutStatus>();
        int rc = 0;
        OnSmallStack([&] { rc = RZCGIGetAlarmStatus(handle, 5, status.get()); });
        EXPECT_EQ(rc, RZCGI_ERR_JSON_PARSE);
        EXPECT_TRUE(fake::AllZero(*status));
        EXPECT_EQ(Body(0), JsonRequest("g.alm.status", "\"content\": { \"channel\": { \"id\": 5} }"));
    }
    // The password rules answer a reply that is no JSON with -1.
    for (const std::string& reply : DeepReplies("\"content\":{\"pwdminlength\":8}")) {
        device.ClearLog();
        device.Queue("g.sys.passwordrules", reply);
        PasswordRule rule{-1, -1, -1};
        int rc = 0;
        OnSmallStack([&] { rc = RZCGIGetPwdRule(handle, &rule); });
        EXPECT_EQ(rc, RZCGI_ERR_FAILED);
        EXPECT_EQ(rule.pwdcharactertype, 0);
        EXPECT_EQ(rule.pwdminlength, 0);
        EXPECT_EQ(rule.pwdmaxlength, 0);
        EXPECT_EQ(Body(0), JsonRequest("g.sys.passwordrules", "\"content\": { }"));
    }
}

TEST_F(JsonReplyCost, DeepReplyThroughEachRequestShape) {
    for (const std::string& reply : DeepReplies("\"error\":0,\"content\":{}")) {
        int command = 0, node = 0;
        CRZString built;
        device.Default("g.thing", reply);
        OnSmallStack([&] {
            CRZString text;
            command = Session().CommandJson("g.thing", CRZString("\"content\": { }"), text);
            IRZJsonNode root;
            node = Session().QueryJson("g.thing", CRZString("\"content\": { }"), root);
            root.Build(built);
        });
        EXPECT_EQ(command, RZCGI_ERR_JSON_PARSE);
        EXPECT_EQ(node, RZCGI_ERR_JSON_PARSE);
        EXPECT_EQ(built, "null");
    }
}

}  // namespace
