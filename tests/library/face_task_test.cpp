// Face comparison tasks against the fake device: the task object as it is
// sent (new task and whole task), the reading of task lists, the round trip
// of a task read and written back, and the codes of the five operations.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RZBase/RZJson.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/face_task.h"
#include "session/session_support.h"

using fake::FakeDevice;
using nlohmann::json;

namespace {

using fake::JsonRequest;

// A task list reply holding tasks (a JSON array, or anything else).
std::string ListReply(int count, const json& tasks) {
    // count and tasks are independent here: a test may announce 7 and deliver one task to see
    // which of the two the reader follows. "content" sits beside "error" at the top level, because
    // a list nested under "body" is not accepted.
    json reply = {{"error", 0}, {"content", {{"tasklist", {{"count", count}, {"tasks", tasks}}}}}};
    return reply.dump();
}

// A task with a distinct value in every field: masks with bit 31 set, a
// negative range minimum, one period in use and one disabled period that
// still carries times, two PTZ actions and two linked cameras.
FaceTask FullTask() {
    // Only the fields that differ from a fresh task are set. The untouched periods and PTZ slots
    // keep their defaults, which FullTaskObject() spells out as disabled periods and blank slots.
    // A value changed here has to be changed there too.
    FaceTask t;
    t.id = 21;
    t.name = "Front door";
    t.alarmthreshold = 80;
    t.matchmode = 1;
    t.description = "staff";
    t.enable = true;
    // Bit 31 makes this 2147483653, above the largest signed 32-bit value. If the mask passed
    // through an int on its way out, it would be sent as a negative number.
    t.facedbmask = 0x80000005u;
    // The first index is the day with Sunday as 0, the second the period counted from 0, so [1][1]
    // is Monday's "time2". The values are the flag, then hour, minute and second of the start,
    // then the same of the end.
    t.schedule[1][1] = {true, 8, 0, 0, 17, 30, 0};
    t.schedule[0][0] = {false, 1, 2, 3, 4, 5, 6};
    t.schedule[6][5] = {true, 0, 0, 0, 23, 59, 59};
    FaceTaskHandler& h = t.eventhandler;
    h.interval = 30;
    // The two ends of a range are separate fields but travel as one text, here "-1,60". The minus
    // sign checks that the ends are written as signed numbers.
    h.intervalmin = -1;
    h.intervalmax = 60;
    h.alarmout = true;
    h.alarmoutmask = 0xFFFFFFFFu;
    h.alarmdelay = -5;
    h.message = true;
    h.email = false;
    h.buzzer = true;
    h.buzzertimemin = 1;
    h.buzzertimemax = 30;
    h.buzzertime = 10;
    h.record = true;
    h.recordmask = 0x80000001u;
    h.recorddelay = 20;
    h.recorddelaymin = 10;
    h.recorddelaymax = 300;
    h.ptzact = true;
    // The first and the last of the sixteen slots are filled. The fourteen blank ones between them
    // must still be sent, or the action in slot 15 would move to another position.
    h.ptz[0] = {2, "preset", 5};
    h.ptz[15] = {3, "tour", 1};
    h.tour = false;
    h.tourmask = 6;
    h.snap = true;
    h.snapmask = 0x80000000u;
    h.snaptime = 3;
    h.snaptimemin = 1;
    h.snaptimemax = 10;
    // The quotes in the second name need escaping in the request, and the first lightmask has all
    // 32 bits set. The order of the two cameras matters, as they are compared as a JSON array.
    t.link_audio_light = {{7, "Gate", "192.168.1.7", 0xFFFFFFFFu, 2}, {8, "Yard \"B\"", "10.0.0.8", 1, 0}};
    return t;
}

// The whole task object FullTask() is sent as.
json FullTaskObject() {
    // The forms are uneven and must stay so. Flags are the texts "true" and "false"; the masks
    // inside "eventhandler" are decimal texts, while "facedbmask", "lightmask" and "audiomask" are
    // numbers. Ranges are "min,max" texts, and the buzzer alone keeps its range and value together
    // in a nested object, under "rge" and "value".
    json task = json::parse(R"({
        "id": 21, "name": "Front door", "alarmthreshold": 80, "matchmode": 1, "description": "staff",
        "enable": "true", "facedbmask": 2147483653,
        "eventhandler": {
            "interval": 30, "IntervalRange": "-1,60", "alarmout": "true", "alarmoutmask": "4294967295",
            "alarmdelay": -5, "message": "true", "email": "false", "buzzer": "true",
            "buzzertime": {"rge": "1,30", "value": 10},
            "record": "true", "recordmask": "2147483649", "recorddelay": 20, "recorddelayrange": "10,300",
            "ptzact": "true", "tour": "false", "tourmask": "6", "snap": "true", "snapmask": "2147483648",
            "snaptime": 3, "snaptimerange": "1,10"
        },
        "link_audio_light": [
            {"camera_id": 7, "camera_name": "Gate", "camera_ip": "192.168.1.7", "lightmask": 4294967295,
             "audiomask": 2},
            {"camera_id": 8, "camera_name": "Yard \"B\"", "camera_ip": "10.0.0.8", "lightmask": 1, "audiomask": 0}
        ]
    })");
    // The array order matches the first index of schedule, so days[1] is "monday". The period
    // names count from 1 while the second index counts from 0.
    const char* days[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    // Each of the 42 periods first gets its disabled form, since unused periods are sent as well.
    // The three used ones are then overwritten below. Times have no leading zeros: midnight is
    // "0:0:0", not "00:00:00".
    for (const char* day : days)
        for (int p = 1; p <= 6; ++p)
            task["schedule"][day]["time" + std::to_string(p)] = {
                {"enabled", "false"}, {"start", "0:0:0"}, {"end", "0:0:0"}};
    // These three mirror schedule[1][1], [0][0] and [6][5] of FullTask(). The Sunday one is
    // disabled yet keeps its times, so a writer that blanked the times of disabled periods would
    // fail the comparison.
    task["schedule"]["monday"]["time2"] = {{"enabled", "true"}, {"start", "8:0:0"}, {"end", "17:30:0"}};
    task["schedule"]["sunday"]["time1"] = {{"enabled", "false"}, {"start", "1:2:3"}, {"end", "4:5:6"}};
    task["schedule"]["saturday"]["time6"] = {{"enabled", "true"}, {"start", "0:0:0"}, {"end", "23:59:59"}};
    json ptz = json::array();
    // A blank slot is still a full object with channel 0, an empty type and address 0. Sixteen are
    // laid down first so that slots 0 and 15 can be replaced by position.
    for (int i = 0; i < 16; ++i) ptz.push_back({{"chan", 0}, {"type", ""}, {"addr", 0}});
    ptz[0] = {{"chan", 2}, {"type", "preset"}, {"addr", 5}};
    ptz[15] = {{"chan", 3}, {"type", "tour"}, {"addr", 1}};
    task["eventhandler"]["ptzlist"] = {{"ptz", ptz}};
    return task;
}

// Adds two shortcuts to the session fixture, one for each direction: looking at what the library
// sent, and passing one task element through the library's reader. The handle and the fake device
// come from the base class.
class FaceTasks : public fake::DeviceSession {
protected:

    // "content" of the last request.
    json SentContent() { return fake::ParseJsonBody(device.Last().body)["body"]["content"]; }

    // The single task the device's list reply holds in element.
    FaceTask ReadOne(const json& element) {
        // json::array() is called by name so that the element ends up inside a one-element list
        // whatever its own kind is. The tests pass plain numbers here as well as objects.
        device.Queue("get.facetask.query", ListReply(1, json::array({element})));
        FaceTaskList list;
        EXPECT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns a task. That is why the next line has to handle an empty list
        // itself; it then hands back a fresh task.
        EXPECT_EQ(list.tasks.size(), 1u);
        return list.tasks.empty() ? FaceTask{} : list.tasks[0];
    }
};

// ---- Writing ----------------------------------------------------------------

TEST_F(FaceTasks, AddSendsTheSixMembersOfANewTask) {
    // Starts from a full task so that the parts an add must leave out are really there to be left
    // out. The emptied texts and the zero matchmode show that blank members are still sent rather
    // than dropped.
    FaceTask task = FullTask();
    task.name = "";
    task.description = "";
    task.matchmode = 0;
    task.facedbmask = 3;
    device.Queue("set.facetask.add", R"({"error":0,"content":{"taskid":12}})");
    ASSERT_EQ(RZCGIAddFaceTask(handle, 1, &task), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The old id 21, the schedule, the event handler and the two cameras do not appear in the
    // request. A task gets those through a later modify, not through the add.
    EXPECT_BODY(device.Last(),
                JsonRequest("set.facetask.add",
                            "\"content\":{\"channel\":1,\"task\":{\"alarmthreshold\":80,\"description\":\"\","
                            "\"enable\":\"true\",\"facedbmask\":3,\"matchmode\":0,\"name\":\"\"}}"));
    // The number the device assigned replaces the 21 the record held before, so the caller can
    // pass the same record straight on to a modify.
    EXPECT_EQ(task.id, 12u);
    EXPECT_EQ(task.eventhandler.alarmoutmask, 0xFFFFFFFFu);  // nothing else changes
    EXPECT_EQ(task.link_audio_light.size(), 2u);
}

TEST_F(FaceTasks, AddSendsTextsEscapedAndUnsignedMasksWhole) {
    FaceTask task;
    task.name = "a\"b\\c T\xc3\xbcr\x01";
    task.description = "line\nbreak";
    task.alarmthreshold = -3;
    task.facedbmask = 0xFFFFFFFFu;
    // The device gives the number as text this time, and it must still be stored as 12.
    device.Queue("set.facetask.add", R"({"error":0,"content":{"taskid":"12"}})");
    ASSERT_EQ(RZCGIAddFaceTask(handle, 0, &task), 0);
    EXPECT_BODY(device.Last(),
                JsonRequest("set.facetask.add",
                            "\"content\":{\"channel\":0,\"task\":{\"alarmthreshold\":-3,\"description\":"
                            "\"line\\nbreak\",\"enable\":\"false\",\"facedbmask\":4294967295,\"matchmode\":0,"
                            "\"name\":\"a\\\"b\\\\c T\xc3\xbcr\\u0001\"}}"));
    EXPECT_EQ(task.id, 12u);
}

TEST_F(FaceTasks, ModifySendsTheWholeTask) {
    const FaceTask task = FullTask();
    device.Queue("set.facetask.modify", fake::JsonReply(0));
    ASSERT_EQ(RZCGIModifyFaceTask(handle, 2, &task), 0);
    ASSERT_EQ(device.Count(), 1u);
    // Compares the parsed content, where key order and spacing play no part. A failure here means
    // a wrong value or member; a failure only in the text checks below means a changed layout.
    const json expected = {{"channel", 2}, {"task", FullTaskObject()}};
    EXPECT_EQ(SentContent(), expected);

    // Compact, every object's keys in byte order.
    const std::string body = device.Last().body;
    // dump() without arguments writes no spaces and keeps the keys sorted, because nlohmann's
    // default object is an ordered map. The expected text therefore fixes the whole body, not just
    // its values.
    EXPECT_BODY(device.Last(), JsonRequest("set.facetask.modify", "\"content\":" + expected.dump()));
    // These pieces are written out by hand and do not pass through dump(), so they still hold the
    // layout if the expected text above and the library's output were to change together.
    // "IntervalRange" leads its object because a capital letter sorts before the small ones in
    // byte order.
    for (const char* piece : {
             "\"content\":{\"channel\":2,\"task\":{\"alarmthreshold\":80,\"description\":\"staff\",\"enable\":"
             "\"true\",\"eventhandler\":{\"IntervalRange\":\"-1,60\",\"alarmdelay\":-5,\"alarmout\":\"true\","
             "\"alarmoutmask\":\"4294967295\",\"buzzer\":\"true\",\"buzzertime\":{\"rge\":\"1,30\",\"value\":10},"
             "\"email\":\"false\",\"interval\":30,\"message\":\"true\",\"ptzact\":\"true\",\"ptzlist\":{\"ptz\":"
             "[{\"addr\":5,\"chan\":2,\"type\":\"preset\"},{\"addr\":0,\"chan\":0,\"type\":\"\"},",
             "{\"addr\":1,\"chan\":3,\"type\":\"tour\"}]},\"record\":\"true\",\"recorddelay\":20,"
             "\"recorddelayrange\":\"10,300\",\"recordmask\":\"2147483649\",\"snap\":\"true\",\"snapmask\":"
             "\"2147483648\",\"snaptime\":3,\"snaptimerange\":\"1,10\",\"tour\":\"false\",\"tourmask\":\"6\"},"
             "\"facedbmask\":2147483653,\"id\":21,\"link_audio_light\":[{\"audiomask\":2,\"camera_id\":7,"
             "\"camera_ip\":\"192.168.1.7\",\"camera_name\":\"Gate\",\"lightmask\":4294967295},",
             "\"schedule\":{\"friday\":{\"time1\":{\"enabled\":\"false\",\"end\":\"0:0:0\",\"start\":\"0:0:0\"},",
             "\"monday\":{\"time1\":{\"enabled\":\"false\",\"end\":\"0:0:0\",\"start\":\"0:0:0\"},\"time2\":"
             "{\"enabled\":\"true\",\"end\":\"17:30:0\",\"start\":\"8:0:0\"},",
         })
        EXPECT_NE(body.find(piece), std::string::npos) << piece;
    // Must come before the order checks. find() gives npos, the largest value, for a missing text,
    // so a missing right-hand day would otherwise pass as being later.
    for (const char* day : {"\"friday\"", "\"monday\"", "\"saturday\"", "\"sunday\"", "\"thursday\"",
                            "\"tuesday\"", "\"wednesday\""})
        EXPECT_NE(body.find(day), std::string::npos);
    // Days go out alphabetically and not in calendar order: Friday stands before Monday and
    // Saturday before Sunday.
    EXPECT_LT(body.find("\"friday\""), body.find("\"monday\""));
    EXPECT_LT(body.find("\"saturday\""), body.find("\"sunday\""));
    EXPECT_LT(body.find("\"thursday\""), body.find("\"tuesday\""));
    EXPECT_LT(body.find("\"tuesday\""), body.find("\"wednesday\""));
}

TEST_F(FaceTasks, ModifyOfAFreshTaskSendsAllPeriodsAndPtzSlotsAndNoCameras) {
    const FaceTask task{};
    device.Queue("set.facetask.modify", fake::JsonReply(0));
    ASSERT_EQ(RZCGIModifyFaceTask(handle, 0, &task), 0);
    const json sent = SentContent()["task"];
    // Seven days of six periods give the 42 counted below. An untouched schedule is thus sent in
    // full, not as an empty object or with only the enabled periods.
    ASSERT_EQ(sent["schedule"].size(), 7u);
    size_t periods = 0;
    for (const json& day : sent["schedule"]) {
        EXPECT_EQ(day.size(), 6u);
        for (const json& period : day) {
            EXPECT_EQ(period, json({{"enabled", "false"}, {"start", "0:0:0"}, {"end", "0:0:0"}}));
            ++periods;
        }
    }
    EXPECT_EQ(periods, 42u);
    // Each min and max pair is folded into one text and the buzzer's three numbers into one
    // object, so the count of JSON members is lower than the count of fields. The PTZ list is one
    // of the 21; a new member on the wire changes this number.
    EXPECT_EQ(sent["eventhandler"].size(), 21u);
    EXPECT_EQ(sent["eventhandler"]["ptzlist"]["ptz"].size(), 16u);
    // Checked on the raw text to tell an empty array from null. A default json value that nothing
    // is ever pushed into is dumped as null, so the writer has to start from an explicit array.
    EXPECT_NE(device.Last().body.find("\"link_audio_light\":[]"), std::string::npos);
    EXPECT_EQ(sent["eventhandler"]["alarmoutmask"], "0");
    // An unset range is still written as two numbers with a comma, never as an empty text, which
    // keeps it in the two-part form the reader needs.
    EXPECT_EQ(sent["eventhandler"]["IntervalRange"], "0,0");
}

TEST_F(FaceTasks, TextThatIsNotUtf8IsRefusedBeforeSending) {
    // Each entry spoils one text in its own way: a lead byte with nothing after it (0xE9, and 0xC3
    // at the end of a text), a continuation byte with no lead (0x80), and bytes that never occur
    // in UTF-8 (0xFF and 0xFE). The order matters: the first two are the fields an add sends as
    // well.
    const std::function<void(FaceTask&)> spoil[] = {
        [](FaceTask& t) { t.name = "caf\xe9"; },
        [](FaceTask& t) { t.description = "cut \xc3"; },
        [](FaceTask& t) { t.eventhandler.ptz[3].type = "\xff"; },
        [](FaceTask& t) { t.link_audio_light[1].camera_name = "\x80x"; },
        [](FaceTask& t) { t.link_audio_light[0].camera_ip = "1.2.3.\xfe"; },
    };
    for (size_t i = 0; i < std::size(spoil); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each round, so that only one text is bad at a time and each of the five
        // fields has to be checked on its own.
        FaceTask task = FullTask();
        spoil[i](task);
        EXPECT_EQ(RZCGIModifyFaceTask(handle, 0, &task), -1);
        // Only the name and the description are part of a new task, so only these two must stop an
        // add. The id has to stay 21, because no number was assigned.
        if (i < 2) {
            EXPECT_EQ(RZCGIAddFaceTask(handle, 0, &task), -1);
            EXPECT_EQ(task.id, 21u);
        }
    }
    // Covers the seven refused calls above, five modifies and two adds. The -1 is therefore the
    // library's own answer and not one from the device.
    EXPECT_NO_REQUEST(device);

    // A new task carries neither PTZ actions nor cameras: their texts do not
    // stop it.
    FaceTask task = FullTask();
    // The same two spoiled fields made a modify fail above. Here the add must get through, so the
    // check has to cover just the texts that are actually sent.
    task.eventhandler.ptz[3].type = "\xff";
    task.link_audio_light[1].camera_name = "\x80x";
    device.Queue("set.facetask.add", R"({"error":0,"content":{"taskid":3}})");
    EXPECT_EQ(RZCGIAddFaceTask(handle, 0, &task), 0);
    EXPECT_EQ(device.Count(), 1u);
    EXPECT_EQ(task.id, 3u);
}

// ---- Reading ----------------------------------------------------------------

TEST_F(FaceTasks, GetReadsEveryFieldOfADeviceReply) {
    // The reply mixes the forms a field may take: flags as text, true or 1, masks as text or
    // number, an address as "4", and a minute of "3x". It also names only three of the 42 periods
    // and leaves most members out of the second task.
    const std::string reply = R"({"error": 0, "content": {"tasklist": {"count": 3, "tasks": [
        {"id": 4, "name": "Lobby", "alarmthreshold": 75, "matchmode": 2, "description": "visitors",
         "enable": "true", "facedbmask": 4294967295,
         "schedule": {
            "sunday": {"time1": {"enabled": 1, "start": "0:0:0", "end": "23:59:59"}},
            "wednesday": {"time3": {"enabled": true, "start": "12:3x:05", "end": "13:0:0"},
                          "time6": {"enabled": 0, "start": "20:15:00", "end": "21:45:30"}}},
         "eventhandler": {
            "interval": 15, "IntervalRange": "1,3600", "alarmout": "true", "alarmoutmask": "12",
            "alarmdelay": 10, "message": "false", "email": "true", "buzzer": "true",
            "buzzertime": {"rge": "0,60", "value": 5},
            "record": 1, "recordmask": "3", "recorddelay": 30, "recorddelayrange": "5,600",
            "ptzact": "true", "ptzlist": {"ptz": [{"chan": 1, "type": "preset", "addr": 3},
                                                  {"chan": 2, "type": "cruise", "addr": "4"}]},
            "tour": "true", "tourmask": 9, "snap": "true", "snapmask": "2147483648", "snaptime": 2,
            "snaptimerange": "1,5"},
         "link_audio_light": [{"camera_id": 11, "camera_name": "Gate", "camera_ip": "10.1.1.11",
                               "lightmask": 1, "audiomask": "2"}]},
        {"id": 5, "name": "Empty", "description": "a\"b\\c T\u00fcr\n"}
    ]}}})";
    device.Queue("get.facetask.query", reply);
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 4, &list), 0);
    EXPECT_BODY(device.Last(), JsonRequest("get.facetask.query", "\"content\":{\"channel\": 4}"));

    // The count is what the device states, 3, while the list holds the two tasks that came.
    // Neither is adjusted to the other, so a caller must loop over tasks and not up to count.
    EXPECT_EQ(list.count, 3);
    ASSERT_EQ(list.tasks.size(), 2u);
    const FaceTask& t = list.tasks[0];
    EXPECT_EQ(t.id, 4u);
    EXPECT_EQ(t.name, "Lobby");
    EXPECT_EQ(t.alarmthreshold, 75);
    EXPECT_EQ(t.matchmode, 2);
    EXPECT_EQ(t.description, "visitors");
    EXPECT_TRUE(t.enable);
    EXPECT_EQ(t.facedbmask, 4294967295u);
    for (int d = 0; d < 7; ++d)
        for (int p = 0; p < 6; ++p) {
            const FaceTaskSlot& s = t.schedule[d][p];
            // The reply names Sunday's "time1" and Wednesday's "time3" and "time6", which are
            // [0][0], [3][2] and [3][5]. Any other period must still be at its zero state,
            // including the unnamed ones on those same two days.
            const bool used = (d == 0 && p == 0) || (d == 3 && (p == 2 || p == 5));
            if (used) continue;
            EXPECT_FALSE(s.enabled || s.starthour || s.startminute || s.startsecond || s.endhour || s.endminute ||
                         s.endsecond)
                << d << "/" << p;
        }
    const FaceTaskSlot& s0 = t.schedule[0][0];
    EXPECT_TRUE(s0.enabled);
    EXPECT_EQ(std::vector<uint32_t>({s0.starthour, s0.startminute, s0.startsecond, s0.endhour, s0.endminute,
                                     s0.endsecond}),
              std::vector<uint32_t>({0, 0, 0, 23, 59, 59}));
    const FaceTaskSlot& s32 = t.schedule[3][2];
    EXPECT_TRUE(s32.enabled);
    // The text was "12:3x:05". Each part is read by its leading digits, so "3x" gives 3, and a
    // leading zero does no harm: "05" gives 5.
    EXPECT_EQ(std::vector<uint32_t>({s32.starthour, s32.startminute, s32.startsecond, s32.endhour,
                                     s32.endminute, s32.endsecond}),
              std::vector<uint32_t>({12, 3, 5, 13, 0, 0}));
    const FaceTaskSlot& s35 = t.schedule[3][5];
    // Off, but the times are read all the same. If they were dropped, writing the task back would
    // erase the hours of a disabled period on the device.
    EXPECT_FALSE(s35.enabled);
    EXPECT_EQ(std::vector<uint32_t>({s35.starthour, s35.startminute, s35.startsecond, s35.endhour,
                                     s35.endminute, s35.endsecond}),
              std::vector<uint32_t>({20, 15, 0, 21, 45, 30}));

    const FaceTaskHandler& h = t.eventhandler;
    EXPECT_EQ(h.interval, 15);
    EXPECT_EQ(h.intervalmin, 1);
    EXPECT_EQ(h.intervalmax, 3600);
    EXPECT_TRUE(h.alarmout);
    EXPECT_EQ(h.alarmoutmask, 12u);
    EXPECT_EQ(h.alarmdelay, 10);
    EXPECT_FALSE(h.message);
    EXPECT_TRUE(h.email);
    EXPECT_TRUE(h.buzzer);
    EXPECT_EQ(h.buzzertimemin, 0u);
    EXPECT_EQ(h.buzzertimemax, 60u);
    EXPECT_EQ(h.buzzertime, 5u);
    EXPECT_TRUE(h.record);
    // The masks come in both forms, "3" as text here and a plain 9 for tourmask below, and each
    // gives the same kind of value. snapmask is 2147483648 as text, bit 31 alone, which a signed
    // 32-bit reading could not hold.
    EXPECT_EQ(h.recordmask, 3u);
    EXPECT_EQ(h.recorddelay, 30u);
    EXPECT_EQ(h.recorddelaymin, 5u);
    EXPECT_EQ(h.recorddelaymax, 600u);
    EXPECT_TRUE(h.ptzact);
    EXPECT_EQ(h.ptz[0].chan, 1);
    EXPECT_EQ(h.ptz[0].type, "preset");
    EXPECT_EQ(h.ptz[0].addr, 3);
    EXPECT_EQ(h.ptz[1].chan, 2);
    EXPECT_EQ(h.ptz[1].type, "cruise");
    EXPECT_EQ(h.ptz[1].addr, 4);
    // The reply listed two actions, so the remaining fourteen slots stay blank.
    for (int i = 2; i < 16; ++i) EXPECT_TRUE(h.ptz[i].chan == 0 && h.ptz[i].type.empty() && h.ptz[i].addr == 0);
    EXPECT_TRUE(h.tour);
    EXPECT_EQ(h.tourmask, 9u);
    EXPECT_TRUE(h.snap);
    EXPECT_EQ(h.snapmask, 0x80000000u);
    EXPECT_EQ(h.snaptime, 2u);
    EXPECT_EQ(h.snaptimemin, 1u);
    EXPECT_EQ(h.snaptimemax, 5u);
    ASSERT_EQ(t.link_audio_light.size(), 1u);
    EXPECT_EQ(t.link_audio_light[0].camera_id, 11u);
    EXPECT_EQ(t.link_audio_light[0].camera_name, "Gate");
    EXPECT_EQ(t.link_audio_light[0].camera_ip, "10.1.1.11");
    EXPECT_EQ(t.link_audio_light[0].lightmask, 1u);
    EXPECT_EQ(t.link_audio_light[0].audiomask, 2u);

    // This task carries only three members. The missing ones give fresh values and do not fail the
    // read, and nothing carries over from the first task, whose flag, masks and camera were set.
    const FaceTask& e = list.tasks[1];
    EXPECT_EQ(e.id, 5u);
    EXPECT_EQ(e.name, "Empty");
    EXPECT_EQ(e.description, "a\"b\\c T\xc3\xbcr\n");
    EXPECT_FALSE(e.enable);
    EXPECT_EQ(e.eventhandler.alarmoutmask, 0u);
    EXPECT_TRUE(e.link_audio_light.empty());
}

TEST_F(FaceTasks, GetAppendsToTheListAndReplacesTheCount) {
    const std::string reply = ListReply(2, json::parse(R"([{"id": 1}, {"id": 2}])"));
    device.Queue("get.facetask.query", reply);
    // The announced 7 matches neither this reply's single task nor the running total of 3, so the
    // check below can tell that the last reply's count is stored as it is.
    device.Queue("get.facetask.query", ListReply(7, json::parse(R"([{"id": 3}])")));
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
    ASSERT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
    EXPECT_EQ(list.count, 7);
    ASSERT_EQ(list.tasks.size(), 3u);
    // Ids 1, 2 and 3 in this order show that the second call added behind the first one's tasks. A
    // caller who wants only the new state has to pass an empty list.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list.tasks[i].id, i + 1);
}

// A task read from the device in the forms the library writes, and sent
// back unchanged, goes out exactly as it came: schedule, "record" flag and
// masks with bit 31 set included.
TEST_F(FaceTasks, ATaskReadAndModifiedUnchangedKeepsEveryValue) {
    const json object = FullTaskObject();
    device.Queue("get.facetask.query", ListReply(1, json::array({object})));
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 2, &list), 0);
    ASSERT_EQ(list.tasks.size(), 1u);
    // A reference into the list, so the list must neither grow nor go away before the modify
    // below. Another read into the same list could move the tasks and leave this dangling.
    const FaceTask& read = list.tasks[0];
    EXPECT_TRUE(read.schedule[1][1].enabled);
    EXPECT_TRUE(read.schedule[6][5].enabled);
    EXPECT_TRUE(read.eventhandler.record);
    // Checked before the task is sent back, so that a failure shows whether the reading or the
    // writing lost the value. A reading error could otherwise be hidden by an opposite one in the
    // writer.
    EXPECT_EQ(read.eventhandler.alarmoutmask, 0xFFFFFFFFu);
    EXPECT_EQ(read.eventhandler.recordmask, 0x80000001u);
    EXPECT_EQ(read.eventhandler.snapmask, 0x80000000u);
    EXPECT_EQ(read.facedbmask, 0x80000005u);

    device.Queue("set.facetask.modify", fake::JsonReply(0));
    ASSERT_EQ(RZCGIModifyFaceTask(handle, 2, &read), 0);
    EXPECT_EQ(SentContent()["task"], object);
}

// Times and ranges are cut into pieces as SplitString cuts them: a final
// delimiter adds no empty piece, two in a row give an empty piece (read as
// 0) between them, and only a text of exactly three pieces (a time) or two
// (a range) sets its fields; any other leaves them at 0. A piece reads as a
// number does: leading blanks skipped, trailing characters ignored, 0 when
// it does not begin with a number.
TEST_F(FaceTasks, GetSplitsTimesAndRangesAsTheSplitterDoes) {
    const struct {
        const char* text;
        std::vector<uint32_t> read;
    } times[] = {
        {"1:2:3", {1, 2, 3}},   {"1:2:3:", {1, 2, 3}}, {"1::3", {1, 0, 3}},     {":1:2", {0, 1, 2}},
        {"1:2:", {0, 0, 0}},    {"1:2:3::", {0, 0, 0}}, {"::", {0, 0, 0}},      {"1:2", {0, 0, 0}},
        {"1:2:3:4", {0, 0, 0}}, {"", {0, 0, 0}},       {" 7: 8 :9x", {7, 8, 9}}, {"a:b1:2", {0, 0, 2}},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(std::string("time \"") + c.text + "\"");
        const FaceTask t = ReadOne({{"schedule", {{"wednesday", {{"time3", {{"start", c.text}, {"end", c.text}}}}}}}});
        const FaceTaskSlot& s = t.schedule[3][2];
        EXPECT_EQ(std::vector<uint32_t>({s.starthour, s.startminute, s.startsecond}), c.read);
        EXPECT_EQ(std::vector<uint32_t>({s.endhour, s.endminute, s.endsecond}), c.read);
    }

    const struct {
        const char* text;
        uint32_t min, max;
    } ranges[] = {
        {"3,4", 3, 4},   {"3,4,", 3, 4}, {",4", 0, 4},    {"3,,", 3, 0},   {"3,", 0, 0},       {",", 0, 0},
        {"3,,4", 0, 0},  {"3,4,,", 0, 0}, {"1,10,20", 0, 0}, {"", 0, 0},   {" 5, 6x", 5, 6}, {"x,7", 0, 7},
    };
    for (const auto& c : ranges) {
        SCOPED_TRACE(std::string("range \"") + c.text + "\"");
        const FaceTask t = ReadOne({{"eventhandler",
                                     {{"IntervalRange", c.text},
                                      {"buzzertime", {{"rge", c.text}}},
                                      {"recorddelayrange", c.text},
                                      {"snaptimerange", c.text}}}});
        const FaceTaskHandler& h = t.eventhandler;
        EXPECT_EQ(h.intervalmin, static_cast<int32_t>(c.min));
        EXPECT_EQ(h.intervalmax, static_cast<int32_t>(c.max));
        EXPECT_EQ(h.buzzertimemin, c.min);
        EXPECT_EQ(h.buzzertimemax, c.max);
        EXPECT_EQ(h.recorddelaymin, c.min);
        EXPECT_EQ(h.recorddelaymax, c.max);
        EXPECT_EQ(h.snaptimemin, c.min);
        EXPECT_EQ(h.snaptimemax, c.max);
    }
}

// A device that ends its times and ranges with a delimiter ("8:0:0:",
// "-1,60,") gets back the values it sent, not zeros, when the task is read
// and changed unchanged.
TEST_F(FaceTasks, TimesAndRangesWithAFinalDelimiterAreWrittenBackAsRead) {
    json object = FullTaskObject();
    json& h = object["eventhandler"];
    for (json* range : {&h["IntervalRange"], &h["buzzertime"]["rge"], &h["recorddelayrange"], &h["snaptimerange"]})
        *range = range->get<std::string>() + ",";
    for (auto& day : object["schedule"].items())
        for (auto& period : day.value().items())
            for (const char* key : {"start", "end"}) period.value()[key] = period.value()[key].get<std::string>() + ":";
    device.Queue("get.facetask.query", ListReply(1, json::array({object})));
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 2, &list), 0);
    ASSERT_EQ(list.tasks.size(), 1u);
    EXPECT_EQ(list.tasks[0].eventhandler.intervalmin, -1);
    EXPECT_EQ(list.tasks[0].schedule[1][1].endminute, 30u);

    device.Queue("set.facetask.modify", fake::JsonReply(0));
    ASSERT_EQ(RZCGIModifyFaceTask(handle, 2, &list.tasks[0]), 0);
    EXPECT_EQ(SentContent()["task"], FullTaskObject());
    const std::string body = device.Last().body;
    EXPECT_NE(body.find("\"IntervalRange\":\"-1,60\""), std::string::npos);
    EXPECT_NE(body.find("\"start\":\"8:0:0\""), std::string::npos);
}

// Values of another kind, malformed texts and odd shapes: each leaves its
// field at its fresh value (or reads what it can), and never fails the read.
TEST_F(FaceTasks, GetToleratesValuesOfAnotherKind) {
    // element is the JSON of one task as a device might send it, and check looks at the record
    // that came out. ReadOne() also expects exactly one task each time, so even a bare 5 must give
    // a fresh task and not be skipped.
    struct Case {
        const char* element;
        std::function<void(const FaceTask&)> check;
    };
    const Case cases[] = {
        {R"(5)", [](const FaceTask& t) { EXPECT_EQ(t.id, 0u); }},
        {R"({"id": "abc", "alarmthreshold": 1.5, "matchmode": [3], "facedbmask": {}})",
         [](const FaceTask& t) {
             // Text without leading digits, a fraction, an array and an object are no integers, so
             // the numbers stay 0. A fraction is not cut down: 1.5 gives 0, not 1.
             EXPECT_EQ(t.id, 0u);
             EXPECT_EQ(t.alarmthreshold, 0);
             EXPECT_EQ(t.matchmode, 0);
             EXPECT_EQ(t.facedbmask, 0u);
         }},
        {R"({"id": "17", "matchmode": "-2", "alarmthreshold": "3x", "facedbmask": "4294967295"})",
         [](const FaceTask& t) {
             // Decimal text counts as a number, sign included, and reading stops at the first
             // character that does not fit: "3x" gives 3.
             EXPECT_EQ(t.id, 17u);
             EXPECT_EQ(t.matchmode, -2);
             EXPECT_EQ(t.alarmthreshold, 3);
             EXPECT_EQ(t.facedbmask, 4294967295u);
         }},
        {R"({"id": 18446744073709551615, "alarmthreshold": -9223372036854775808, "matchmode": 1e300,
             "facedbmask": 99999999999999999999, "name": -7, "description": 1e5})",
         [](const FaceTask& t) {
             // The id is 2^64-1, whose low 32 bits are all ones. The threshold is -2^63, whose low
             // 32 bits are all zero, which is why it gives 0 and not a limit value.
             EXPECT_EQ(t.id, 0xFFFFFFFFu);  // numbers read by their low 32 bits
             EXPECT_EQ(t.alarmthreshold, 0);
             EXPECT_EQ(t.matchmode, 0);
             EXPECT_EQ(t.facedbmask, 0u);  // beyond 64 bits: no integer
             // An integer is accepted for a text field and written out in decimal. 1e5 is a
             // floating-point value in JSON, even though it is whole, and leaves the text empty.
             EXPECT_EQ(t.name, "-7");
             EXPECT_EQ(t.description, "");
         }},
        {R"({"name": 12, "description": null})",
         [](const FaceTask& t) {
             EXPECT_EQ(t.name, "12");
             EXPECT_EQ(t.description, "");
         }},
        {R"({"name": [1], "description": {"a": 1}})",
         [](const FaceTask& t) {
             EXPECT_EQ(t.name, "");
             EXPECT_EQ(t.description, "");
         }},
        {R"({"enable": true})", [](const FaceTask& t) { EXPECT_TRUE(t.enable); }},
        {R"({"enable": 2})", [](const FaceTask& t) { EXPECT_TRUE(t.enable); }},
        {R"({"enable": "yes"})", [](const FaceTask& t) { EXPECT_FALSE(t.enable); }},
        {R"({"enable": "false"})", [](const FaceTask& t) { EXPECT_FALSE(t.enable); }},
        {R"({"schedule": 5})", [](const FaceTask& t) { EXPECT_FALSE(t.schedule[0][0].enabled); }},
        {R"({"schedule": {"monday": 5, "friday": {"time1": "x", "time2": {"enabled": "true"}}}})",
         [](const FaceTask& t) {
             // Friday is index 5. The unusable "time1" is passed over alone, and "time2" beside it
             // is still read.
             EXPECT_FALSE(t.schedule[5][0].enabled);
             EXPECT_TRUE(t.schedule[5][1].enabled);
         }},
        {R"({"schedule": {"monday": {"time1": {"enabled": "false", "start": "8:30", "end": 830}}}})",
         [](const FaceTask& t) {
             // "8:30" has two parts where three are needed, so not even the 8 is kept. The bare
             // 830 is no text and is ignored too.
             const FaceTaskSlot& s = t.schedule[1][0];
             EXPECT_FALSE(s.enabled);
             EXPECT_EQ(s.starthour + s.startminute + s.startsecond + s.endhour + s.endminute + s.endsecond, 0u);
         }},
        {R"({"schedule": {"tuesday": {"time4": {"start": "a:1:2", "end": " 7:-1:99999999999"}}}})",
         [](const FaceTask& t) {
             // With three parts present, each part is read by itself: "a" gives 0 and does not
             // disturb the 1 and the 2 behind it.
             const FaceTaskSlot& s = t.schedule[2][3];
             EXPECT_EQ(std::vector<uint32_t>({s.starthour, s.startminute, s.startsecond}),
                       std::vector<uint32_t>({0, 1, 2}));
             // The leading blank is skipped, and -1 wraps to 0xFFFFFFFF in the unsigned field.
             // 99999999999 is too large and gives 0, not its low 32 bits (1215752191), so text
             // follows another rule than the JSON numbers above. No part is limited to real clock
             // values.
             EXPECT_EQ(std::vector<uint32_t>({s.endhour, s.endminute, s.endsecond}),
                       std::vector<uint32_t>({7, 0xFFFFFFFFu, 0}));
         }},
        {R"({"eventhandler": 5})", [](const FaceTask& t) { EXPECT_EQ(t.eventhandler.interval, 0); }},
        {R"({"eventhandler": {"IntervalRange": "1,10,20", "recorddelayrange": 7, "snaptimerange": "4"}})",
         [](const FaceTask& t) {
             // A range needs exactly two parts. Three parts, one part or a plain number leave both
             // ends at 0, so a half-read range cannot occur.
             EXPECT_EQ(t.eventhandler.intervalmin, 0);
             EXPECT_EQ(t.eventhandler.intervalmax, 0);
             EXPECT_EQ(t.eventhandler.recorddelaymin + t.eventhandler.recorddelaymax, 0u);
             EXPECT_EQ(t.eventhandler.snaptimemin + t.eventhandler.snaptimemax, 0u);
         }},
        {R"({"eventhandler": {"alarmoutmask": 12, "tourmask": "12", "snapmask": "x", "recordmask": 1.0}})",
         [](const FaceTask& t) {
             // A mask may be a number or a text. 1.0 is stored as floating point and does not
             // count as the integer 1.
             EXPECT_EQ(t.eventhandler.alarmoutmask, 12u);
             EXPECT_EQ(t.eventhandler.tourmask, 12u);
             EXPECT_EQ(t.eventhandler.snapmask, 0u);
             EXPECT_EQ(t.eventhandler.recordmask, 0u);
         }},
        {R"({"eventhandler": {"record": true, "alarmout": 1, "message": "1", "email": "no", "snap": null}})",
         [](const FaceTask& t) {
             // true and 1 switch a flag on, but the text "1" does not do so for "message".
             // GetReadsEveryFlagByItsRule runs the full table of these forms.
             EXPECT_TRUE(t.eventhandler.record);
             EXPECT_TRUE(t.eventhandler.alarmout);
             EXPECT_FALSE(t.eventhandler.message);
             EXPECT_FALSE(t.eventhandler.email);
             EXPECT_FALSE(t.eventhandler.snap);
         }},
        {R"({"eventhandler": {"record": "false", "buzzertime": "x"}})",
         [](const FaceTask& t) {
             // The buzzer's value and range live in one object. A text in its place gives neither
             // of them, and the remaining fields of the handler are still read.
             EXPECT_FALSE(t.eventhandler.record);
             EXPECT_EQ(t.eventhandler.buzzertime + t.eventhandler.buzzertimemax, 0u);
         }},
        {R"({"eventhandler": {"buzzertime": {"rge": "2,9", "value": "7"}}})",
         [](const FaceTask& t) {
             EXPECT_EQ(t.eventhandler.buzzertimemin, 2u);
             EXPECT_EQ(t.eventhandler.buzzertimemax, 9u);
             EXPECT_EQ(t.eventhandler.buzzertime, 7u);
         }},
        {R"({"eventhandler": {"ptzlist": {"ptz": 5}}})",
         [](const FaceTask& t) { EXPECT_EQ(t.eventhandler.ptz[0].type, ""); }},
        {R"({"eventhandler": {"ptzlist": {"ptz": [
              {"chan": 1, "type": "a", "addr": 1}, {"chan": 2, "type": "b"}, 7,
              {"chan": 4, "type": 5, "addr": "x"}]}}})",
         [](const FaceTask& t) {
             // Entry i of the array belongs to slot i. The second entry lacks "addr" and is passed
             // over whole, its channel 2 included, and the 7 is no object, but both still use up
             // their position: the fourth entry lands in slot 3.
             const FaceTaskPtz* p = t.eventhandler.ptz;
             EXPECT_EQ(p[0].type, "a");
             EXPECT_TRUE(p[1].chan == 0 && p[1].type.empty());
             EXPECT_TRUE(p[2].chan == 0 && p[2].type.empty());
             EXPECT_EQ(p[3].chan, 4);
             EXPECT_EQ(p[3].type, "5");
             EXPECT_EQ(p[3].addr, 0);
         }},
        {R"({"link_audio_light": 5})", [](const FaceTask& t) { EXPECT_TRUE(t.link_audio_light.empty()); }},
        {R"({"link_audio_light": [7, {"camera_id": "3", "camera_name": 9, "lightmask": "4294967295"}]})",
         [](const FaceTask& t) {
             // Unlike a bad PTZ entry, a camera element that is no object still adds a fresh
             // record, so the list keeps the length of the array. The ASSERT leaves only this
             // lambda, which is enough to keep the indexing below within bounds.
             ASSERT_EQ(t.link_audio_light.size(), 2u);
             EXPECT_EQ(t.link_audio_light[0].camera_id, 0u);
             EXPECT_EQ(t.link_audio_light[1].camera_id, 3u);
             EXPECT_EQ(t.link_audio_light[1].camera_name, "9");
             EXPECT_EQ(t.link_audio_light[1].camera_ip, "");
             EXPECT_EQ(t.link_audio_light[1].lightmask, 4294967295u);
         }},
        {R"({"link_audio_light": {"a": {"camera_id": 1}, "b": {"camera_id": 2}}})",
         [](const FaceTask& t) {
             // An object is walked like an array: its member values become the cameras, in the
             // order of their keys, and the keys themselves are dropped.
             ASSERT_EQ(t.link_audio_light.size(), 2u);
             EXPECT_EQ(t.link_audio_light[0].camera_id, 1u);
             EXPECT_EQ(t.link_audio_light[1].camera_id, 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // ReadOne() starts with an empty list each time, so no case sees values from the one
        // before it.
        c.check(ReadOne(json::parse(c.element)));
    }
}

// Every flag reads "true", a JSON true and a non-zero integer as true. A
// text holding a number counts only for the flags a device reports as
// numbers (a period's "enabled" and "record").
TEST_F(FaceTasks, GetReadsEveryFlagByItsRule) {
    // path holds the nested keys that lead to the flag in a task element, get fetches the same
    // flag from the record, and numeric selects which expected column applies. A new flag needs
    // just one more row below.
    struct Flag {
        std::vector<std::string> path;
        std::function<bool(const FaceTask&)> get;
        bool numeric;
    };
    const Flag flags[] = {
        {{"enable"}, [](const FaceTask& t) { return t.enable; }, false},
        {{"schedule", "thursday", "time5", "enabled"}, [](const FaceTask& t) { return t.schedule[4][4].enabled; },
         true},
        {{"eventhandler", "alarmout"}, [](const FaceTask& t) { return t.eventhandler.alarmout; }, false},
        {{"eventhandler", "message"}, [](const FaceTask& t) { return t.eventhandler.message; }, false},
        {{"eventhandler", "email"}, [](const FaceTask& t) { return t.eventhandler.email; }, false},
        {{"eventhandler", "buzzer"}, [](const FaceTask& t) { return t.eventhandler.buzzer; }, false},
        {{"eventhandler", "record"}, [](const FaceTask& t) { return t.eventhandler.record; }, true},
        {{"eventhandler", "ptzact"}, [](const FaceTask& t) { return t.eventhandler.ptzact; }, false},
        {{"eventhandler", "tour"}, [](const FaceTask& t) { return t.eventhandler.tour; }, false},
        {{"eventhandler", "snap"}, [](const FaceTask& t) { return t.eventhandler.snap; }, false},
    };
    // " 2x" is the case where the two rules part most clearly: as a number it reads 2, so it
    // switches a numeric flag on, while a plain flag accepts only the text "true". The comparison
    // respects case, so "TRUE" is off for both, and 1.5 is no integer and counts as off although
    // it is not zero.
    const struct {
        json value;
        bool flag;         // read by every flag
        bool numericFlag;  // read by "enabled" and "record"
    } values[] = {
        {"true", true, true},   {"false", false, false}, {true, true, true}, {false, false, false},
        {1, true, true},        {-1, true, true},        {0, false, false},  {"1", false, true},
        {" 2x", false, true},   {"0", false, false},     {"TRUE", false, false}, {"yes", false, false},
        {1.5, false, false},    {nullptr, false, false}, {json::array({1}), false, false},
    };
    for (const Flag& f : flags)
        for (const auto& v : values) {
            SCOPED_TRACE(f.path.back() + " = " + v.value.dump());
            json element = json::object();
            json* at = &element;
            // Walks down the path and creates the levels on the way, since operator[] turns a null
            // value into an object. For {"eventhandler", "record"} with the value 1 the element
            // becomes {"eventhandler":{"record":1}}.
            for (const std::string& key : f.path) at = &(*at)[key];
            *at = v.value;
            // ten flags with fifteen values each give 150 separate reads, each with only the one
            // flag set in the element. A flag wired to the wrong key would therefore stay off and
            // be noticed.
            EXPECT_EQ(f.get(ReadOne(element)), f.numeric ? v.numericFlag : v.flag);
        }
}

TEST_F(FaceTasks, GetFillsAtMostSixteenPtzSlots) {
    json ptz = json::array();
    // Four entries more than there are slots. Entry i carries channel i and address 100 + i, so a
    // shifted or overwritten slot shows in its numbers. Entries 16 to 19 have to be dropped, as
    // the record's slot array cannot grow.
    for (int i = 0; i < 20; ++i) ptz.push_back({{"chan", i}, {"type", "preset"}, {"addr", 100 + i}});
    const FaceTask t = ReadOne({{"eventhandler", {{"ptzlist", {{"ptz", ptz}}}}}});
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(t.eventhandler.ptz[i].chan, i);
        EXPECT_EQ(t.eventhandler.ptz[i].addr, 100 + i);
    }
}

// A device decides how long its lists are: one reply adds at most
// RZCGI_FACE_TASKS tasks, each with at most RZCGI_FACE_TASK_LINKS cameras,
// the first ones in order.
TEST_F(FaceTasks, GetReadsNoMoreTasksOrCamerasThanTheBounds) {
    json links = json::array();
    // Three cameras and, below, five tasks beyond the bounds, numbered from 1 so that no valid id
    // equals the 0 of a fresh record.
    for (int i = 0; i < RZCGI_FACE_TASK_LINKS + 3; ++i) links.push_back({{"camera_id", i + 1}});
    json tasks = json::array();
    for (int i = 0; i < RZCGI_FACE_TASKS + 5; ++i) tasks.push_back({{"id", i + 1}});
    // The long camera list hangs on the second task of the reply. With the two tasks already in
    // the list, it is found at index 3 below.
    tasks[1]["link_audio_light"] = links;
    // The stated count of a million is stored as it is, but it does not steer how many tasks are
    // read; only the array and the bound do.
    device.Queue("get.facetask.query", ListReply(1000000, tasks));
    FaceTaskList list;
    // The bound applies to one reply and not to the list as a whole. The two earlier tasks stay,
    // the second with its id 77, and the full number is added behind them.
    list.tasks.resize(2);
    list.tasks[1].id = 77;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
    EXPECT_EQ(list.count, 1000000);
    ASSERT_EQ(list.tasks.size(), 2u + RZCGI_FACE_TASKS);
    EXPECT_EQ(list.tasks[1].id, 77u);
    for (int i = 0; i < RZCGI_FACE_TASKS; ++i) ASSERT_EQ(list.tasks[2 + i].id, i + 1u) << i;
    const std::vector<LinkAudioLight>& read = list.tasks[3].link_audio_light;
    ASSERT_EQ(read.size(), static_cast<size_t>(RZCGI_FACE_TASK_LINKS));
    for (int i = 0; i < RZCGI_FACE_TASK_LINKS; ++i) EXPECT_EQ(read[i].camera_id, i + 1u);
    // An object of cameras is bounded the same way.
    json byName = json::object();
    // One member more than the bound is enough here. Starting the names at 1000 keeps them the
    // same width, so their sorted order is also their numeric order.
    for (int i = 0; i < RZCGI_FACE_TASK_LINKS + 1; ++i) byName["c" + std::to_string(1000 + i)] = {{"camera_id", i}};
    EXPECT_EQ(ReadOne({{"link_audio_light", byName}}).link_audio_light.size(),
              static_cast<size_t>(RZCGI_FACE_TASK_LINKS));
}

// A task linking 200 cameras, more than the 128 channels a device has, is
// read whole and sent back whole: the device keeps every camera.
TEST_F(FaceTasks, ATaskOfTwoHundredCamerasIsReadAndWrittenBackWhole) {
    json object = FullTaskObject();
    json links = json::array();
    for (int i = 0; i < 200; ++i)
        links.push_back({{"camera_id", i + 1},
                         {"camera_name", "Cam " + std::to_string(i)},
                         {"camera_ip", "10.0.1." + std::to_string(i)},
                         {"lightmask", i},
                         {"audiomask", 4294967295u - i}});
    object["link_audio_light"] = links;
    device.Queue("get.facetask.query", ListReply(1, json::array({object})));
    FaceTaskList list;
    ASSERT_EQ(RZCGIGetFaceTask(handle, 4, &list), 0);
    ASSERT_EQ(list.tasks.size(), 1u);
    const std::vector<LinkAudioLight>& read = list.tasks[0].link_audio_light;
    ASSERT_EQ(read.size(), 200u);
    for (uint32_t i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].camera_id, i + 1);
        EXPECT_EQ(read[i].camera_name, "Cam " + std::to_string(i));
        EXPECT_EQ(read[i].camera_ip, "10.0.1." + std::to_string(i));
        EXPECT_EQ(read[i].lightmask, i);
        EXPECT_EQ(read[i].audiomask, 4294967295u - i);
    }

    device.Queue("set.facetask.modify", fake::JsonReply(0));
    ASSERT_EQ(RZCGIModifyFaceTask(handle, 4, &list.tasks[0]), 0);
    EXPECT_EQ(SentContent()["task"], object);
    EXPECT_EQ(SentContent()["task"]["link_audio_light"].size(), 200u);
}

TEST_F(FaceTasks, EveryRequestWaitsFiveSeconds) {
    // Each operation needs a reply its own reader accepts, or it would return an error instead of
    // 0: a list with count and tasks for the query, a task number for the add, and a plain success
    // for the other three.
    device.Default("get.facetask.query", ListReply(0, json::array()));
    device.Default("set.facetask.add", R"({"error":0,"content":{"taskid":1}})");
    for (const char* command : {"set.facetask.modify", "set.facetask.delete", "set.facetask.copytochannels"})
        device.Default(command, fake::JsonReply(0));
    FaceTaskList list;
    FaceTask task;
    TimeoutLog log;
    EXPECT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
    EXPECT_EQ(RZCGIAddFaceTask(handle, 0, &task), 0);
    EXPECT_EQ(RZCGIModifyFaceTask(handle, 0, &task), 0);
    EXPECT_EQ(RZCGIDeleteFaceTask(handle, 0, {1}), 0);
    EXPECT_EQ(RZCGICopyToForTask(handle, 0, {1}, {2}), 0);
    // One entry per call, each 5000, which also shows that no operation sends a second request or
    // falls back to another wait.
    EXPECT_EQ(log.Values(), std::vector<unsigned>(5, 5000));
    EXPECT_EQ(device.Count(), 5u);
}

TEST_F(FaceTasks, GetWithoutTheRequiredMembersLeavesTheListAsItWas) {
    // Each reply breaks a different link of the chain: no "content", "content" under "body",
    // "content" as text, no "tasklist", "tasklist" as an array, no "count", and no "tasks". The
    // error code is 0 each time, so the -1 comes from the missing member alone.
    const char* replies[] = {
        R"({"error": 0})",
        R"({"error": 0, "body": {"content": {"tasklist": {"count": 1, "tasks": []}}}})",
        R"({"error": 0, "content": "tasklist"})",
        R"({"error": 0, "content": {}})",
        R"({"error": 0, "content": {"tasklist": [1, 2]}})",
        R"({"error": 0, "content": {"tasklist": {"tasks": [{"id": 1}]}}})",
        R"({"error": 0, "content": {"tasklist": {"count": 1}}})",
    };
    FaceTaskList list;
    // Values unlike those of a fresh list, so that clearing it before the checks, or storing the
    // count before "tasks" is found, would be noticed.
    list.count = 5;
    list.tasks.resize(1);
    list.tasks[0].id = 9;
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        device.Queue("get.facetask.query", reply);
        EXPECT_EQ(RZCGIGetFaceTask(handle, 0, &list), -1);
        EXPECT_EQ(list.count, 5);
        ASSERT_EQ(list.tasks.size(), 1u);
        EXPECT_EQ(list.tasks[0].id, 9u);
    }
    // "tasks" that is no array adds nothing, but the count stands.
    device.Queue("get.facetask.query", ListReply(2, {{"a", {{"id", 1}}}}));
    // An object in place of the task array is not walked by its members, unlike an object of
    // cameras. The member only has to be present for the read to succeed.
    EXPECT_EQ(RZCGIGetFaceTask(handle, 0, &list), 0);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.tasks.size(), 1u);
}

// ---- Add: the reply ---------------------------------------------------------

TEST_F(FaceTasks, AddReadsTheTaskNumberFromTheTopLevelContent) {
    // The codes tell the cases apart: -8 when there is no top-level "content", -1 when it is there
    // but holds no "taskid", and the device's own 6 before the content is looked at. A "taskid"
    // that is not a number is still a success and gives id 0, so a return of 0 does not prove a
    // usable id.
    const struct {
        std::string reply;
        int rc;
        uint32_t id;
    } cases[] = {
        {R"({"error": 0, "content": {"taskid": 12}})", 0, 12},
        {R"({"error": 0, "content": {"taskid": "12"}})", 0, 12},
        {R"({"error": 0, "content": {"taskid": "x"}})", 0, 0},
        {R"({"error": 0})", -8, 99},
        {R"({"error": 0, "body": {"content": {"taskid": 5}}})", -8, 99},
        {R"({"error": 0, "content": {}})", -1, 99},
        {R"({"error": 0, "content": 5})", -1, 99},
        {R"({"error": 6, "content": {"taskid": 5}})", 6, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        FaceTask task;
        // 99 appears in no reply, so finding it afterwards means the id was not written. On
        // failure the record must stay as the caller passed it.
        task.id = 99;
        task.name = "n";
        device.Queue("set.facetask.add", c.reply);
        EXPECT_EQ(RZCGIAddFaceTask(handle, 0, &task), c.rc);
        EXPECT_EQ(task.id, c.id);
        EXPECT_EQ(task.name, "n");
    }
}

// ---- Delete and copy --------------------------------------------------------

TEST_F(FaceTasks, DeleteAndCopySendTheirListsAsArrays) {
    // Both lists of the copy call have the same shape, so swapping them would still compile. The
    // target channels come first and the tasks second: {3, 4} and {7} must arrive as
    // "targetChannels" and "sourceTasks". Empty lists and negative numbers are sent as given,
    // without a local check.
    const struct {
        std::function<int(RZCGIHandle)> call;
        std::string command;
        std::string content;
    } cases[] = {
        {[](RZCGIHandle h) { return RZCGIDeleteFaceTask(h, 3, {7, 9}); }, "set.facetask.delete",
         R"("content":{"channel":3,"taskidList":[7,9]})"},
        {[](RZCGIHandle h) { return RZCGIDeleteFaceTask(h, 0, {}); }, "set.facetask.delete",
         R"("content":{"channel":0,"taskidList":[]})"},
        {[](RZCGIHandle h) { return RZCGIDeleteFaceTask(h, -1, {-2}); }, "set.facetask.delete",
         R"("content":{"channel":-1,"taskidList":[-2]})"},
        {[](RZCGIHandle h) { return RZCGICopyToForTask(h, 2, {3, 4}, {7}); }, "set.facetask.copytochannels",
         R"("content":{"copyTaskToChannels":{"sourceChannel":2,"sourceTasks":[7],"targetChannels":[3,4]}})"},
        {[](RZCGIHandle h) { return RZCGICopyToForTask(h, 0, {}, {}); }, "set.facetask.copytochannels",
         R"("content":{"copyTaskToChannels":{"sourceChannel":0,"sourceTasks":[],"targetChannels":[]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The log is emptied for each case so that the count of 1 below speaks for this call
        // alone.
        device.ClearLog();
        device.Queue(c.command, fake::JsonReply(0));
        EXPECT_EQ(c.call(handle), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_BODY(device.Last(), JsonRequest(c.command, c.content));
    }
}

// ---- Codes of every operation -----------------------------------------------

TEST_F(FaceTasks, EveryOperationReturnsTheDevicesAnswerUnchanged) {
    // The modify lambda reads this record through a reference, while the add lambda works on a
    // copy, because a successful add writes the new id into the record it is given.
    const FaceTask fixed = FullTask();
    const struct {
        const char* command;
        std::function<int(RZCGIHandle)> call;
    } operations[] = {
        {"get.facetask.query", [](RZCGIHandle h) { FaceTaskList l; return RZCGIGetFaceTask(h, 0, &l); }},
        {"set.facetask.add", [&](RZCGIHandle h) { FaceTask t = fixed; return RZCGIAddFaceTask(h, 0, &t); }},
        {"set.facetask.modify", [&](RZCGIHandle h) { return RZCGIModifyFaceTask(h, 0, &fixed); }},
        {"set.facetask.delete", [](RZCGIHandle h) { return RZCGIDeleteFaceTask(h, 0, {1}); }},
        {"set.facetask.copytochannels", [](RZCGIHandle h) { return RZCGICopyToForTask(h, 0, {1}, {2}); }},
    };
    // The second answer carries two codes, and the 11 inside "body" wins over the outer 3. A 503
    // status is returned as it is without reading the text. The last two fail as JSON, one cut
    // short and one holding a byte that is not valid UTF-8, so text is checked on the way in as
    // well as on the way out.
    const struct {
        fake::Reply reply;
        int rc;
    } answers[] = {
        {{200, {}, fake::JsonReply(9)}, 9},
        {{200, {}, R"({"error": 3, "body": {"error": 11}})"}, 11},
        {{503, {}, "busy"}, 503},
        {{200, {}, R"({"error": 0, "content": )"}, RZ_JSON_PARSE_FAILED},
        {{200, {}, "{\"error\": 0, \"content\": {\"name\": \"caf\xe9\"}}"}, RZ_JSON_PARSE_FAILED},
    };
    // Runs the five operations against the five answers, so none of them may translate a code or
    // keep one to itself. The failures come before any reading of content, which is why the same
    // table fits operations with and without a result.
    for (const auto& op : operations)
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(op.command) + " " + a.reply.body);
            device.Queue(op.command, a.reply);
            EXPECT_EQ(op.call(handle), a.rc);
        }
    FaceTask task = FullTask();
    device.Queue("set.facetask.modify", fake::JsonReply(0));
    EXPECT_EQ(RZCGIModifyFaceTask(handle, 0, &task), 0);
    EXPECT_EQ(task.id, 21u);  // the record is not changed
    // The plain-named export sends the very same request.
    const std::string sent = device.Last().body;
    // The earlier body was copied into a string, not referenced, because Last() refers to the
    // newest request and this second call replaces it.
    device.Queue("set.facetask.modify", fake::JsonReply(0));
    EXPECT_EQ(ModifyFaceTask(handle, 0, &task), 0);
    EXPECT_EQ(device.Last().body, sent);
    EXPECT_EQ(ModifyFaceTask(nullptr, 0, &task), -5);
}

TEST_F(FaceTasks, NullHandleAndNullRecords) {
    // A missing handle gives -5 and a missing record -4. Both are found before anything is sent,
    // as the final check shows. The delete and the copy take their lists by value in braces here,
    // so for them only the handle can be null.
    FaceTaskList list;
    FaceTask task;
    EXPECT_EQ(RZCGIGetFaceTask(nullptr, 0, &list), -5);
    EXPECT_EQ(RZCGIAddFaceTask(nullptr, 0, &task), -5);
    EXPECT_EQ(RZCGIModifyFaceTask(nullptr, 0, &task), -5);
    EXPECT_EQ(RZCGIDeleteFaceTask(nullptr, 0, {1, 2}), -5);
    EXPECT_EQ(RZCGICopyToForTask(nullptr, 0, {1}, {2}), -5);
    EXPECT_EQ(RZCGIGetFaceTask(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIAddFaceTask(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIModifyFaceTask(handle, 0, nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
