// Readers that take their values from a parsed reply's handles: keys given
// twice, escaped keys and texts, members in any order and mixed element
// types come back as the device meant them, end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "rzcgi/device/activation_password_rules.h"
#include "rzcgi/device/video_wall.h"
#include "rzcgi/library/face_task.h"
#include "rzcgi/library/plate_compare_tasks.h"
#include "rzcgi/library/plate_library_json.h"
#include "session/RZCGIConfig.h"

namespace {

using JsonReaders = fake::DeviceSession;

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // The result is compared byte for byte, so content must carry the spacing of the command under
    // test, which differs between commands. It is a bare member such as "content":{...}, without
    // outer braces.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

std::string TaskReply(const std::string& task) {
    // The count is fixed at 1, so task must be the text of exactly one JSON object.
    return "{\"error\":0,\"content\":{\"tasklist\":{\"count\":1,\"tasks\":[" + task + "]}}}";
}

TEST_F(JsonReaders, FaceTaskCamerasOfAnObjectComeInTheOrderOfTheirKeys) {
    device.Queue("get.facetask.query",
                 TaskReply(R"({"id":5,"n\u0061me":"T\u00e9 \"1\"","id":6,"link_audio_light":{"c2":{"camera_id":2},
                     "c10":{"camera_id":10,"camera_name":"Gate","camera_name":"Gate \"A\""},"c1":{"camera_id":1}}})"));
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 1, &list), 0);
    EXPECT_EQ(Body(0), JsonRequest("get.facetask.query", "\"content\":{\"channel\": 1}"));
    EXPECT_EQ(list.count, 1);
    ASSERT_EQ(list.tasks.size(), 1u);
    EXPECT_EQ(list.tasks[0].id, 6u);
    EXPECT_EQ(list.tasks[0].name, "T\xc3\xa9 \"1\"");
    const std::vector<LinkAudioLight>& links = list.tasks[0].link_audio_light;
    // Keys sort as text, not as numbers: c1, c10, c2. Camera 10 therefore comes before camera 2,
    // although the reply lists c2 first.
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].camera_id, 1u);
    EXPECT_EQ(links[1].camera_id, 10u);
    EXPECT_EQ(links[1].camera_name, "Gate \"A\"");
    EXPECT_EQ(links[2].camera_id, 2u);

    // More cameras than a task holds, in reverse order: the first keys are read.
    std::string cameras;
    std::vector<std::string> keys;
    // The test decrements before the body runs, so i goes from RZCGI_FACE_TASK_LINKS + 9 down to
    // 0, ten cameras more than fit.
    for (int i = RZCGI_FACE_TASK_LINKS + 10; i-- > 0;) {
        keys.push_back("k" + std::to_string(i));
        cameras += (cameras.empty() ? "\"" : ",\"") + keys.back() + "\":{\"camera_id\":" + std::to_string(i) + "}";
    }
    // Gives the expected order, again by text, so k10 stands before k2.
    std::sort(keys.begin(), keys.end());
    device.Queue("get.facetask.query", TaskReply("{\"link_audio_light\":{" + cameras + "}}"));
    FaceTaskList many;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 1, &many), 0);
    ASSERT_EQ(many.tasks.size(), 1u);
    // The cut is made after ordering: the ten cameras left out are those with the highest keys,
    // not the last ten in the reply.
    ASSERT_EQ(many.tasks[0].link_audio_light.size(), static_cast<size_t>(RZCGI_FACE_TASK_LINKS));
    // Each camera_id equals the number in its key, so the key can be rebuilt from the result and
    // compared with the sorted list.
    for (int i = 0; i < RZCGI_FACE_TASK_LINKS; ++i)
        EXPECT_EQ("k" + std::to_string(many.tasks[0].link_audio_light[i].camera_id), keys[i]) << i;
}

TEST_F(JsonReaders, PlateAnswersAreFoundAmongOtherMembersInAnyOrder) {
    auto add = std::make_unique<PlateAddRequest>();
    auto result = std::make_unique<PlateAddResult>();
    add->dbid = 1;
    add->num = 2;
    // The seq names the record on the wire: 7 is sent as lpr_7, and its answer is looked up under
    // that same key.
    add->records[0].seq = 7;
    std::strcpy(add->records[0].text, "A");
    add->records[1].seq = 9;
    std::strcpy(add->records[1].text, "B");
    std::string pad;
    // Adds lpr_1000 to lpr_1999 with error 3. They share the prefix and first digits with no
    // requested key in full, so a match on part of a key would show up as a wrong error.
    for (int i = 0; i < 1000; ++i) pad += "\"lpr_" + std::to_string(1000 + i) + "\":{\"error\":3},";
    device.Queue("s.smart.lpr.add", "{\"error\":0," + pad +
                                        R"("lpr_9":{"error":1},"lpr_7":{"error":0,"text":"ok \u00e9"},)"
                                        R"("lpr_9":{"error":12,"text":"B exists"}})");
    // The call returns 0 although one plate is refused: the outer error covers the command, while
    // each record's own error is in its item.
    ASSERT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), 0);
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lpr.add",
                                   "\"content\":{\"lprlist\":{"
                                   "\"lpr_7\":{\"expiration\":\"\",\"ownername\":\"\",\"s\":\"\",\"e\":\"\",\"text\":\"A\"},"
                                   "\"lpr_9\":{\"expiration\":\"\",\"ownername\":\"\",\"s\":\"\",\"e\":\"\",\"text\":\"B\"},"
                                   "\"num\":2},\"dbid\":1,\"channelid\":0}"));
    // The thousand unrequested answers are not counted. The items come as 7 then 9, though an
    // lpr_9 stands first in the reply, and its later copy with error 12 wins.
    ASSERT_EQ(result->count, 2);
    EXPECT_EQ(result->items[0].seq, 7);
    EXPECT_EQ(result->items[0].error, 0);
    EXPECT_STREQ(result->items[0].text, "ok \xc3\xa9");
    EXPECT_EQ(result->items[1].seq, 9);
    EXPECT_EQ(result->items[1].error, 12);
    EXPECT_STREQ(result->items[1].text, "B exists");
}

TEST_F(JsonReaders, PlateTasksAndPasswordRulesReadTheLastOfAKeyGivenTwice) {
    device.Queue("g.smart.lprcmp", R"({"error":0,"content":{"channel":{"tasklist":[
        {"taskid":1,"en\u0061ble":"true","taskid":4,"db":{"val":"1,2"}},
        {"enable":5,"db":{"val":"x"},"db":{"val":"\u0033"}}]}}})");
    auto tasks = fake::Dirty<MonitorTaskList>();
    MonitorTaskRequest read{2, 0, 0, "", ""};
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, tasks.get()), 0);
    // Of the request's fields, only the channel number 2 is sent for this read.
    EXPECT_EQ(Body(0), JsonRequest("g.smart.lprcmp", "\"content\":{\"channel\":{\"id\":2}}"));
    ASSERT_EQ(tasks->num, 2u);
    EXPECT_EQ(tasks->entries[0].taskid, 4);
    EXPECT_STREQ(tasks->entries[0].enable, "true");
    EXPECT_STREQ(tasks->entries[0].val, "1,2");
    // The second task has no taskid, which reads as 0, and its numeric enable comes back as the
    // text 5.
    EXPECT_EQ(tasks->entries[1].taskid, 0);
    EXPECT_STREQ(tasks->entries[1].enable, "5");
    EXPECT_STREQ(tasks->entries[1].val, "3");

    // The second content replaces the first whole, so the minimum length of 1 is gone. The reply
    // carries no error member, and the call still succeeds.
    device.Queue("g.sys.passwordrules", R"({"content":{"pwdminlength":1},"content":{"pwdcharactertype":2,
        "pwd\u006dinlength":"  12abc","pwdmaxlength":16,"pwdcharactertype":"3"}})");
    // Starts at -1, a value the reply does not contain, so a field the call failed to fill would
    // be noticed.
    PasswordRule rule{-1, -1, -1};
    ASSERT_EQ(RZCGIGetPwdRule(handle, &rule), 0);
    // Index 1, because the task list request above is still in the log.
    EXPECT_EQ(Body(1), JsonRequest("g.sys.passwordrules", "\"content\": { }"));
    EXPECT_EQ(rule.pwdcharactertype, 3);
    // Numbers may come as text: leading blanks are skipped and reading stops at the first letter,
    // so "  12abc" gives 12.
    EXPECT_EQ(rule.pwdminlength, 12);
    EXPECT_EQ(rule.pwdmaxlength, 16);
}

TEST_F(JsonReaders, OutputResolutionsAreTheTextsAmongOtherElements) {
    // Seven elements, of which only the strings at positions 0, 3 and 6 count; the number, object,
    // null and nested array are passed over.
    device.Queue("get.device.output", R"({"error":0,"content":{"output_list":[{"output_id":1,"name":"HDMI \u00e9",
        "resolution_support":["1920x1080",7,{"a":"b"},"1280\u0078720",null,["x"],"3840x2160"]}]}})");
    auto list = fake::Dirty<DeviceOutputList>();
    ASSERT_EQ(RZCGIGetDeviceOutput(handle, list.get()), 0);
    EXPECT_EQ(Body(0), JsonRequest("get.device.output", "\"content\": {  }"));
    ASSERT_EQ(list->count, 1u);
    EXPECT_EQ(list->outputs[0].output_id, 1u);
    EXPECT_STREQ(list->outputs[0].name, "HDMI \xc3\xa9");
    EXPECT_STREQ(list->outputs[0].resolution_support[0], "1920x1080");
    EXPECT_STREQ(list->outputs[0].resolution_support[1], "1280x720");
    EXPECT_STREQ(list->outputs[0].resolution_support[2], "3840x2160");
    // Slots past the last text must be empty strings, so a caller can stop at the first empty one.
    for (int k = 3; k < RZCGI_WALL_RESOLUTIONS; ++k) EXPECT_STREQ(list->outputs[0].resolution_support[k], "") << k;
}

}  // namespace
