// Plate comparison tasks against the fake device: reading a channel's tasks
// and editing one task.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/plate_compare_tasks.h"

using fake::Reply;
using nlohmann::json;

namespace {

// The result is compared with the sent body as plain text, so spacing, key order and the fixed
// login part must match to the character. content is pasted in unescaped and must be a ready
// "content":{...} member without outer braces.
std::string JsonRequest(const std::string& command, const std::string& content) {
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// Taking the array by reference lets the compiler supply N, so text is cut to N - 1 characters and
// always terminated. A plain pointer would not compile here.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// A read reply whose "tasklist" is tasklist.
std::string TasksReply(const json& tasklist) {
    // A braced list of pairs that start with a string becomes a JSON object, hence the doubled
    // braces. The id stays 2 whatever channel a test asks for; the signed channel test still
    // expects 0, so a differing id does not fail a read.
    return json{{"error", 0}, {"content", {{"channel", {{"id", 2}, {"tasklist", tasklist}}}}}}.dump();
}

// Makes tasks that can be told apart by index: Task(1) has taskid 11, enable "false" and val
// "1,2,1". enable is a JSON string, not a boolean.
json Task(int i) {
    return {{"taskid", 10 + i}, {"enable", i % 2 ? "false" : "true"}, {"db", {{"val", "1,2," + std::to_string(i)}}}};
}

// Fills the list with markers (99, -7, "stale") before a test runs, so a test can tell a field the
// read wrote from one it left alone. The read request keeps operation at 0 from its value
// initialisation, which selects reading; a non-zero operation selects editing.
class MonitorTasks : public fake::DeviceSession {
protected:
    void SetUp() override {
        fake::DeviceSession::SetUp();
        list->num = 99;
        for (MonitorTaskItem& entry : list->entries) {
            entry.taskid = -7;
            SetField(entry.enable, "stale");
            SetField(entry.val, "stale");
        }
        read.channel = 2;
    }
    MonitorTaskRequest read{};
    std::unique_ptr<MonitorTaskList> list = std::make_unique<MonitorTaskList>();
};

TEST_F(MonitorTasks, ReadFillsEveryTask) {
    device.Queue("g.smart.lprcmp", TasksReply(json::array({Task(0), Task(1)})));
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("g.smart.lprcmp", "\"content\":{\"channel\":{\"id\":2}}"));
    EXPECT_EQ(list->num, 2u);
    EXPECT_EQ(list->entries[0].taskid, 10);
    EXPECT_STREQ(list->entries[0].enable, "true");
    EXPECT_STREQ(list->entries[0].val, "1,2,0");
    EXPECT_EQ(list->entries[1].taskid, 11);
    EXPECT_STREQ(list->entries[1].enable, "false");
    EXPECT_STREQ(list->entries[1].val, "1,2,1");
    // Entries beyond the returned count keep their old contents, so a caller must not look past
    // num.
    EXPECT_STREQ(list->entries[2].val, "stale");
}

// The channel goes as a signed decimal, as the device's read command has it.
TEST_F(MonitorTasks, ReadSendsTheChannelAsASignedNumber) {
    device.Queue("g.smart.lprcmp", TasksReply(json::array()));
    // 4000000000 does not fit a signed 32-bit number and wraps to 4000000000 - 4294967296 =
    // -294967296. An edit sends the same channel unsigned, see EditSendsTheTask.
    read.channel = 4000000000u;
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
    EXPECT_EQ(Body(0), JsonRequest("g.smart.lprcmp", "\"content\":{\"channel\":{\"id\":-294967296}}"));
}

// A library list one byte too long for its field loses its last character
// whole, so the task can be edited with what was read.
TEST_F(MonitorTasks, ATaskReadWithACutListIsEditedBack) {
    std::string val;
    for (int i = 0; i < 171; ++i) val += "\xe5\xba\x93";  // 513 bytes, the field holds 511 and a terminator
    device.Queue("g.smart.lprcmp",
                 TasksReply(json::array({{{"taskid", 6}, {"enable", "true"}, {"db", {{"val", val}}}}})));
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
    // 511 bytes hold 170 characters of three bytes (510) and one stray byte. That byte has to go
    // too, because an edit whose val is not UTF-8 returns -1 without sending.
    EXPECT_EQ(std::string(list->entries[0].val), val.substr(0, 510));

    MonitorTaskRequest edit{};
    edit.channel = 2;
    edit.operation = 1;
    edit.taskid = list->entries[0].taskid;
    // Both copies take the size of the request's field, so the list's fields must be at least as
    // large as the request's.
    std::memcpy(edit.enable, list->entries[0].enable, sizeof edit.enable);
    std::memcpy(edit.val, list->entries[0].val, sizeof edit.val);
    device.Queue("s.smart.lprcmp", json{{"error", 0}}.dump());
    // An edit accepts a null list, whereas a read without one returns -4.
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(1), JsonRequest("s.smart.lprcmp", "\"content\":{\"channel\":{\"id\":2,\"operate\":\"edit\","
                                                     "\"task\":{\"db\":{\"val\":\"" + val.substr(0, 510) +
                                                         "\"},\"enable\":\"true\",\"taskid\":6}}}"));
}

TEST_F(MonitorTasks, ReadValuesLeftOutOrOverlong) {
    // The first task has no taskid, which must give 0 rather than the old -7. "enabled!" has eight
    // characters and loses its last to the terminator; the 600 characters of val are cut to 511.
    json odd = {{"enable", "enabled!"}, {"db", {{"val", std::string(600, 'v')}}}};
    // The second task has an empty db object and no enable. That is still a valid task, and its
    // missing texts become empty strings instead of staying "stale".
    device.Queue("g.smart.lprcmp", TasksReply(json::array({odd, {{"db", json::object()}}})));
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
    EXPECT_EQ(list->entries[0].taskid, 0);
    EXPECT_STREQ(list->entries[0].enable, "enabled");
    EXPECT_EQ(std::string(list->entries[0].val), std::string(511, 'v'));
    EXPECT_STREQ(list->entries[1].enable, "");
    EXPECT_STREQ(list->entries[1].val, "");
}

TEST_F(MonitorTasks, ReadTakesNoMoreTasksThanTheListHolds) {
    json tasks = json::array();
    // Three tasks more than the array has room for; writing them all would run past entries.
    for (int i = 0; i < RZCGI_MONITOR_TASKS + 3; ++i) tasks.push_back(Task(i));
    device.Queue("g.smart.lprcmp", TasksReply(tasks));
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
    EXPECT_EQ(list->num, static_cast<uint32_t>(RZCGI_MONITOR_TASKS));
    // The last slot holds the task of the same index, so the surplus is dropped from the end of
    // the reply.
    EXPECT_EQ(list->entries[RZCGI_MONITOR_TASKS - 1].taskid, 10 + RZCGI_MONITOR_TASKS - 1);
}

TEST_F(MonitorTasks, ReadWithoutTasks) {
    struct Case {
        const char* what;
        std::string reply;
        uint32_t num;
    };
    // Only a tasklist found under content and channel sets the count, even when it is empty. If a
    // level on that path is missing, the call still returns 0 but num keeps the caller's 99, so a
    // caller should set num before reading.
    const Case cases[] = {
        {"empty tasklist", TasksReply(json::array()), 0},
        {"no tasklist", json{{"error", 0}, {"content", {{"channel", {{"id", 2}}}}}}.dump(), 99},
        {"no channel", json{{"error", 0}, {"content", {{"tasklist", json::array({Task(0)})}}}}.dump(), 99},
        {"no content", json{{"error", 0}, {"channel", {{"tasklist", json::array({Task(0)})}}}}.dump(), 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The empty tasklist writes 0, so the marker is put back for the next case.
        list->num = 99;
        device.Queue("g.smart.lprcmp", c.reply);
        EXPECT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), 0);
        EXPECT_EQ(list->num, c.num);
        EXPECT_STREQ(list->entries[0].val, "stale");
    }
}

TEST_F(MonitorTasks, ReadFailures) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
        uint32_t num;
        bool firstFilled;
    };
    // Tasks are filled in order, and num already includes the one that fails: a bad second task
    // gives num 2 with the first entry filled. Failures before the tasks are reached leave num at
    // 99. The device's own error and the HTTP status come back unchanged as the return value.
    const Case cases[] = {
        {"second task without db", {200, {}, TasksReply(json::array({Task(0), {{"taskid", 3}}}))}, -1, 2, true},
        {"db not an object", {200, {}, TasksReply(json::array({{{"db", "1,2"}}}))}, -1, 1, false},
        {"task not an object", {200, {}, TasksReply(json::array({7}))}, -1, 1, false},
        {"device error", {200, {}, json{{"error", 14}}.dump()}, 14, 99, false},
        {"not JSON", {200, {}, "tasklist"}, RZCGI_ERR_JSON_PARSE, 99, false},
        {"HTTP status", {401, {}, ""}, 401, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->num = 99;
        // The first case fills this entry, so without the reset later cases would find "1,2,0"
        // instead of "stale".
        SetField(list->entries[0].val, "stale");
        device.Queue("g.smart.lprcmp", c.reply);
        EXPECT_EQ(RZCGIOptMonitorTask(handle, &read, list.get()), c.rc);
        EXPECT_EQ(list->num, c.num);
        EXPECT_STREQ(list->entries[0].val, c.firstFilled ? "1,2,0" : "stale");
    }
}

TEST_F(MonitorTasks, EditSendsTheTask) {
    device.Default("s.smart.lprcmp", json{{"error", 0}}.dump());
    MonitorTaskRequest edit{};
    edit.channel = 3;
    edit.operation = 7;  // any non-zero value edits
    edit.taskid = 4;
    SetField(edit.enable, "true");
    // The quotes inside val must reach the device escaped, as the expected body below shows.
    SetField(edit.val, "1,\"3\"");
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), 0);
    edit.operation = 1;
    edit.channel = 4000000000u;
    edit.taskid = -1;
    SetField(edit.val, "");
    std::memset(edit.enable, 'x', sizeof edit.enable);  // no terminator
    // With no terminator in enable, exactly the field's width of eight characters is sent. The
    // list is passed this time to show that an edit does not touch it.
    ASSERT_EQ(RZCGIOptMonitorTask(handle, &edit, list.get()), 0);
    ASSERT_EQ(device.Count(), 2u);
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lprcmp",
                                   "\"content\":{\"channel\":{\"id\":3,\"operate\":\"edit\",\"task\":{\"db\":{\"val\":"
                                   "\"1,\\\"3\\\"\"},\"enable\":\"true\",\"taskid\":4}}}"));
    EXPECT_EQ(Body(1), JsonRequest("s.smart.lprcmp",
                                   "\"content\":{\"channel\":{\"id\":4000000000,\"operate\":\"edit\",\"task\":{\"db\":"
                                   "{\"val\":\"\"},\"enable\":\"xxxxxxxx\",\"taskid\":-1}}}"));
    EXPECT_EQ(list->num, 99u);  // an edit leaves the list alone
}

TEST_F(MonitorTasks, EditFailuresAndArguments) {
    // The three replies are used in order. An error at the top level wins over one inside body (0
    // against 9), the one in body counts when it stands alone (9), and a reply with neither gives
    // -1.
    device.Queue("s.smart.lprcmp", json{{"error", 0}, {"body", {{"error", 9}}}}.dump());
    device.Queue("s.smart.lprcmp", json{{"body", {{"error", 9}}}}.dump());
    device.Queue("s.smart.lprcmp", json{{"result", "ok"}}.dump());
    MonitorTaskRequest edit{};
    edit.operation = 1;
    EXPECT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), 0);
    EXPECT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), 9);
    EXPECT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), -1);
    // The three edits above did send requests; clearing the log lets the final check cover the
    // refused calls alone.
    device.ClearLog();

    // The byte 0x80 can only continue a UTF-8 character, never start one, so the request cannot be
    // written as JSON and the call fails before anything is sent.
    SetField(edit.val, "\x80");  // not UTF-8
    EXPECT_EQ(RZCGIOptMonitorTask(handle, &edit, nullptr), -1);
    EXPECT_EQ(RZCGIOptMonitorTask(handle, nullptr, list.get()), -4);
    EXPECT_EQ(RZCGIOptMonitorTask(handle, &read, nullptr), -4);
    EXPECT_EQ(RZCGIOptMonitorTask(nullptr, &read, list.get()), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
