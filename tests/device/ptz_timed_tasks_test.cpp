// PTZ power-loss memory and timed tasks, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/ptz_timed_tasks.h"
#include "session/RZCGIConfig.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using fake::Dirty;
using fake::AllZero;

using PowerLostMemory = fake::DeviceSession;
using TimingTasks = fake::DeviceSession;


// ---- Power-loss memory --------------------------------------------------------

TEST_F(PowerLostMemory, ReadSplitsTheOfferedValues) {
    // The count tells how many values the device offered, not how many were stored: 20 offered
    // values give count 20 but only the first 16 are kept. Code that walks the array must stop at
    // its size as well. An empty piece, as in "5,,60", is skipped and not counted, and a time of
    // -1 is stored as 0xffffffff.
    struct Case {
        std::string reply;
        uint32_t count;
        std::vector<uint32_t> supported;
        uint32_t time;
    } cases[] = {
        {"<ptzactmem sup=\"0,10,30\"><id>3</id><time>10</time></ptzactmem>", 3, {0, 10, 30}, 10},
        {"<ptzactmem sup=\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\"><time>-1</time></ptzactmem>", 20,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 0xffffffffu},
        {"<ptzactmem sup=\"5,,60\"/>", 2, {5, 60}, 0},  // no "time": 0
        {"<ptzactmem sup=\"\"><time>7</time></ptzactmem>", 0, {}, 7},
        // "time" is taken from the first such element anywhere.
        {"<x><time>4</time></x><ptzactmem sup=\"9\"><time>8</time></ptzactmem>", 1, {9}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        device.ClearLog();
        device.Queue("get.ptz.actmem", XmlReply(0, c.reply));
        // Dirty hands out a record with nonzero bytes (the last fixture test here reads 0x5a5a5a5a
        // from one), so the zeros expected behind the list show that the read clears the record
        // itself.
        auto config = Dirty<PowerLostMemoryConfig>();
        ASSERT_EQ(RZCGIConfigGetPowerLostMemory(handle, 2, config.get()), 0);
        ASSERT_EQ(device.Count(), 1u);
        // The channel argument counts from 0 and the id on the wire from 1, so channel 2 asks for
        // id 3. Only the first reply carries an id, so the read does not depend on one.
        EXPECT_EQ(Body(0), XmlRequest("get.ptz.actmem", "<content><ptzactmem><id>3</id></ptzactmem></content>"));
        EXPECT_EQ(config->count, c.count);
        // The loop runs over the array's size and not over the count, which can be the larger of
        // the two.
        for (size_t i = 0; i < RZCGI_ACTMEM_VALUES; ++i)
            EXPECT_EQ(config->supported[i], i < c.supported.size() ? c.supported[i] : 0u) << i;
        EXPECT_EQ(config->time, c.time);
    }
}

TEST_F(PowerLostMemory, ReadFailuresLeaveTheRecordZero) {
    // A missing "sup" attribute is an error, while the empty one in the test above is a success
    // with count 0. In both cases without a usable list the time in the reply is not stored
    // either.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
    } cases[] = {
        {"no ptzactmem", {200, {}, XmlReply(0, "<time>5</time>")}, -1},
        {"no sup", {200, {}, XmlReply(0, "<ptzactmem><time>5</time></ptzactmem>")}, -1},
        {"device error", {200, {}, XmlReply(12, "<ptzactmem sup=\"1,2\"><time>5</time></ptzactmem>")}, 12},
        {"no error", {200, {}, "<envelope><ptzactmem sup=\"1\"/></envelope>"}, -1},
        {"not xml", {200, {}, "ptzactmem"}, -1},
        {"http", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.ptz.actmem", c.reply);
        auto config = Dirty<PowerLostMemoryConfig>();
        EXPECT_EQ(RZCGIConfigGetPowerLostMemory(handle, 0, config.get()), c.rc);
        // The record is cleared even when the request fails at the HTTP level, so a caller loses
        // its old values on any failed exchange. Only refused arguments leave them alone, as the
        // bad-argument test shows.
        EXPECT_TRUE(AllZero(*config));
    }
}

TEST_F(PowerLostMemory, WriteSendsOnlyTheTime) {
    // The id is the channel plus 1, and for 0x7fffffff that is 2147483648, one more than a signed
    // 32-bit number holds. The sum must therefore not be made or printed as a plain int.
    struct Case {
        int channel;
        uint32_t time;
        std::string content;
    } cases[] = {
        {0, 30, "<content><ptzactmem><id>1</id><time>30</time></ptzactmem></content>"},
        {0x7fffffff, 0, "<content><ptzactmem><id>2147483648</id><time>0</time></ptzactmem></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("set.ptz.actmem", XmlReply(0, ""));
        // The count and the offered values keep their filler bytes; the exact comparison of the
        // body proves that neither is sent.
        auto config = Dirty<PowerLostMemoryConfig>();
        config->time = c.time;
        ASSERT_EQ(RZCGIConfigSetPowerLostMemory(handle, c.channel, config.get()), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("set.ptz.actmem", c.content));
    }
    // A zeroed record is valid input, so the three results below come from the replies alone: the
    // device's error, -1 without an "error", and the HTTP status.
    PowerLostMemoryConfig config{};
    device.Queue("set.ptz.actmem", XmlReply(9, ""));
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(handle, 0, &config), 9);
    device.Queue("set.ptz.actmem", Reply{200, {}, "<envelope/>"});
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(handle, 0, &config), -1);
    device.Queue("set.ptz.actmem", Reply{404, {}, ""});
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(handle, 0, &config), 404);
}

// ---- Timed tasks ----------------------------------------------------------------

std::string TaskXml(int id, int type, int num, const std::string& begin, const std::string& end) {
    // Begin and end are passed as ready text so that a test can choose the spelling: "8:30", the
    // padded "09:45" or the bare "1:2".
    return "<task><taskID>" + std::to_string(id) + "</taskID><taskType>" + std::to_string(type) +
           "</taskType><taskNum>" + std::to_string(num) + "</taskNum><beginTime>" + begin +
           "</beginTime><endTime>" + end + "</endTime></task>";
}

// The zero checks on year and seconds matter because the records start as filler: they show that
// parts of a time the device never sends are cleared. A failed expectation is reported at its line
// in here, not at the call, so look at the values to find the task.
void ExpectTask(const PtzTimingTask& task, int id, int type, int num, int bh, int bm, int eh, int em) {
    EXPECT_EQ(task.taskID, id);
    EXPECT_EQ(task.taskType, type);
    EXPECT_EQ(task.taskNum, num);
    EXPECT_EQ(task.begin.hour, bh);
    EXPECT_EQ(task.begin.minute, bm);
    EXPECT_EQ(task.end.hour, eh);
    EXPECT_EQ(task.end.minute, em);
    EXPECT_EQ(task.begin.year, 0);
    EXPECT_EQ(task.begin.second, 0);
    EXPECT_EQ(task.end.second, 0);
}

TEST_F(TimingTasks, ReadFillsEveryField) {
    // Twelve tasks are two more than a day can hold. Ids run from 0 and numbers from 1, so a
    // shifted or reordered task would be noticed.
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += TaskXml(i, 1, i + 1, "1:2", "3:4");
    // The ids 50 to 54 mark tasks of Tuesday's first list, so that leftovers can be told from what
    // the second list writes.
    std::string five;
    for (int i = 0; i < 5; ++i) five += TaskXml(50 + i, 2, 2, "5:0", "6:0");
    // The order of the lists is part of the test. Tuesday appears twice and Sunday is reached
    // twice, once by the unnamed list and once by "Thursday", so that a later list meets tasks
    // already stored. The range " 0, 7" checks that blanks around the numbers are accepted.
    const std::string content =
        "<channel>1</channel><enabled>true</enabled><resumeTime>120</resumeTime>"
        "<pre rg=\"1,255\"/><tour rg=\" 0, 7\"/><custour rg=\"9\"/>"
        "<ptz_TimingTask>"
        "<dayList><dayOfWeek>monday</dayOfWeek>" +
        TaskXml(1, 0, 5, "8:30", "09:45") + TaskXml(300, 257, 200, "23:59", "0:0") +
        "</dayList>"
        "<other><dayList><dayOfWeek>friday</dayOfWeek>" + TaskXml(1, 1, 1, "1:1", "2:2") +
        "</dayList></other>"
        "<dayList><dayOfWeek>saturday</dayOfWeek>" + twelve + "</dayList>"
        "<dayList>" + TaskXml(7, 3, 4, "10:00", "11:00") + "</dayList>"
        "<dayList><dayOfWeek>tuesday</dayOfWeek>" + five + "</dayList>"
        "<dayList><dayOfWeek>tuesday</dayOfWeek>" + TaskXml(60, 1, 3, "12:5", "13:15") +
        "<task><taskNum>9</taskNum><beginTime>7</beginTime></task></dayList>"
        "<dayList><dayOfWeek>Thursday</dayOfWeek><task><taskID>44</taskID></task></dayList>"
        "</ptz_TimingTask>";
    device.Queue("get.ptz.timingTask", XmlReply(0, content));
    auto config = Dirty<PtzTimingTaskConfig>();
    ASSERT_EQ(RZCGIConfigGetTimingTask(handle, 4, config.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    // As with the power-loss memory, the zero-based channel 4 is requested as 5.
    EXPECT_EQ(Body(0), XmlRequest("get.ptz.timingTask", "<content><channel>5</channel></content>"));
    EXPECT_EQ(config->enabled, 1u);
    EXPECT_EQ(config->resumeTime, 120u);
    EXPECT_EQ(config->pre[0], 1);
    EXPECT_EQ(config->pre[1], 255);
    EXPECT_EQ(config->tour[0], 0);
    EXPECT_EQ(config->tour[1], 7);
    EXPECT_EQ(config->custour[0], 0) << "a range of one number is not taken";
    EXPECT_EQ(config->custour[1], 0);

    // Monday: the 8-bit fields keep the low 8 bits; times are read unpadded.
    ASSERT_EQ(config->days[1].count, 2u);
    // "09:45" must give 9 and 45: the leading zero does not make the number octal.
    ExpectTask(config->days[1].tasks[0], 1, 0, 5, 8, 30, 9, 45);
    // The id 300 becomes 300 - 256 = 44 and the type 257 becomes 1, while the number 200 fits and
    // stays.
    ExpectTask(config->days[1].tasks[1], 44, 1, 200, 23, 59, 0, 0);
    EXPECT_TRUE(AllZero(config->days[1].tasks[2]));
    // Friday's list is not a child of "ptz_TimingTask".
    EXPECT_TRUE(AllZero(config->days[5]));
    // Saturday: 10 of 12 tasks.
    ASSERT_EQ(config->days[6].count, 10u);
    // The first ten are kept in the order of the reply; the tasks with ids 10 and 11 are dropped
    // without an error.
    for (int i = 0; i < 10; ++i) ExpectTask(config->days[6].tasks[i], i, 1, i + 1, 1, 2, 3, 4);
    // A list without a day name is Sunday's, so is one with an unknown name
    // ("Thursday": names are compared exactly), which came last and rewrote
    // only the id of the task before it.
    ASSERT_EQ(config->days[0].count, 1u);
    // The unnamed list stored id 7, type 3, number 4 and 10:00 to 11:00. The later list carried
    // nothing but the id 44, so 7 became 44 and the other values stayed.
    ExpectTask(config->days[0].tasks[0], 44, 3, 4, 10, 0, 11, 0);
    EXPECT_TRUE(AllZero(config->days[0].tasks[1]));
    // Tuesday: the second list writes from task 0 again over the first and
    // sets the count anew; what its tasks lack keeps the earlier values (a
    // time of one number is not taken), and tasks past its count stay.
    ASSERT_EQ(config->days[2].count, 2u);
    ExpectTask(config->days[2].tasks[0], 60, 1, 3, 12, 5, 13, 15);
    // This task mixes both lists: id 51, type 2 and the times 5:0 to 6:0 are from the first, and
    // the number 9 is from the second. Its begin time "7" has no minute and so changed nothing.
    ExpectTask(config->days[2].tasks[1], 51, 2, 9, 5, 0, 6, 0);
    // Tasks 2 to 4 are stale entries of the first list behind a count of 2, so a caller must go by
    // the count and not by whether a slot looks filled.
    for (int i = 2; i < 5; ++i) ExpectTask(config->days[2].tasks[i], 50 + i, 2, 2, 5, 0, 6, 0);
    for (int i = 5; i < RZCGI_TIMING_TASKS; ++i) EXPECT_TRUE(AllZero(config->days[2].tasks[i])) << i;
    EXPECT_TRUE(AllZero(config->days[3]));
    // Day 4 is the real Thursday. It stays empty because the capitalised name was filed under
    // Sunday.
    EXPECT_TRUE(AllZero(config->days[4]));
}

TEST_F(TimingTasks, ReadFailures) {
    // These are the values read ahead of the task list; the cases below use them to show how far a
    // failed read got.
    const std::string head = "<enabled>true</enabled><resumeTime>30</resumeTime><pre rg=\"1,8\"/>";
    const std::string tasks = "<ptz_TimingTask><dayList><dayOfWeek>monday</dayOfWeek>" +
                              TaskXml(1, 1, 1, "1:0", "2:0") + "</dayList></ptz_TimingTask>";
    // A failed read can still fill part of the record: when only the task list is missing, the
    // result is -1 but the switch, the resume time and the ranges are already stored. When the
    // reply reports an error, or has no usable one, nothing of its content is taken, even though
    // the same values are in it.
    struct Case {
        const char* name;
        Reply reply;
        int rc;
        bool headRead;
    } cases[] = {
        {"no task list", {200, {}, XmlReply(0, head)}, -1, true},
        {"device error", {200, {}, XmlReply(3, head + tasks)}, 3, false},
        {"error not a number",
         {200, {}, "<envelope><body><error>x</error><content>" + head + tasks + "</content></body></envelope>"},
         -1, false},
        {"no error", {200, {}, "<envelope>" + head + tasks + "</envelope>"}, -1, false},
        {"not xml", {200, {}, "<envelope>" + head}, -1, false},
        {"http 401", {401, {}, ""}, 401, false},
        {"http 503", {503, {}, ""}, 503, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.ptz.timingTask", c.reply);
        auto config = Dirty<PtzTimingTaskConfig>();
        EXPECT_EQ(RZCGIConfigGetTimingTask(handle, 0, config.get()), c.rc);
        // The record began as filler, so the 0 expected here means that it was cleared, not that
        // it was left alone.
        EXPECT_EQ(config->enabled, c.headRead ? 1u : 0u);
        EXPECT_EQ(config->resumeTime, c.headRead ? 30u : 0u);
        EXPECT_EQ(config->pre[1], c.headRead ? 8 : 0);
        for (const PtzTimingDay& day : config->days) EXPECT_TRUE(AllZero(day));
    }
}

// The write request of the fixture below, days as given (Sunday first).
std::string TimingWrite(const std::string& id, const std::string& enabled, const std::string& resume,
                        const std::string (&days)[7]) {
    // The names are spelled out again instead of being taken from FormatWeekday, so a mistake in
    // that function cannot hide by appearing on both sides of the comparison.
    static const char* const kNames[7] = {"sunday",   "monday", "tuesday", "wednesday",
                                          "thursday", "friday", "saturday"};
    std::string text = "<content><channel><id>" + id + "</id><ptz_TimingTask><enabled>" + enabled +
                       "</enabled><resumeTime>" + resume + "</resumeTime>";
    // All seven lists are written, also for a day whose text is empty, because the request names
    // every day whether it has tasks or not.
    for (int d = 0; d < 7; ++d)
        text += std::string("<dayList><dayOfWeek>") + kNames[d] + "</dayOfWeek>" + days[d] + "</dayList>";
    return text + "</ptz_TimingTask></channel></content>";
}

TEST_F(TimingTasks, WriteSendsEveryDay) {
    // Starting from filler means that the parts of the times that set does not touch, such as the
    // seconds, hold junk; the exact comparison shows that none of it is sent.
    auto config = Dirty<PtzTimingTaskConfig>();
    config->enabled = 1;
    config->resumeTime = 60;
    // The filler would also stand in the counts, and every day would then look full of tasks. Days
    // the test does not use must therefore be set to 0 by hand.
    for (PtzTimingDay& day : config->days) day.count = 0;
    auto set = [&](int d, int t, uint8_t id, uint8_t type, uint8_t num, int bh, int bm, int eh, int em) {
        PtzTimingTask& task = config->days[d].tasks[t];
        task.taskID = id;
        task.taskType = type;
        task.taskNum = num;
        task.begin.hour = bh;
        task.begin.minute = bm;
        task.end.hour = eh;
        task.end.minute = em;
    };
    // The tasks written below cover the widest 8-bit value, 255, and minutes under ten, which go
    // out without padding.
    config->days[1].count = 2;
    set(1, 0, 1, 0, 5, 8, 30, 9, 5);
    set(1, 1, 255, 2, 200, 23, 59, 0, 0);
    config->days[3].count = 12;  // at most 10 go out
    // Only ten tasks are filled because the array ends there; the count of 12 must be cut to 10
    // before it is used to walk the array.
    for (int t = 0; t < 10; ++t) set(3, t, static_cast<uint8_t>(t), 1, 1, t, 0, t, 15);
    device.Queue("set.ptz.timingTask", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetTimingTask(handle, 1, config.get()), 0);

    std::string days[7];
    // The minute 5 is expected as "9:5" and midnight as "0:0", the unpadded form that the read
    // also accepts.
    days[1] = TaskXml(1, 0, 5, "8:30", "9:5") + TaskXml(255, 2, 200, "23:59", "0:0");
    for (int t = 0; t < 10; ++t) days[3] += TaskXml(t, 1, 1, std::to_string(t) + ":0", std::to_string(t) + ":15");
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.timingTask", TimingWrite("2", "true", "60", days)));

    // Nothing in use: seven empty days; a switch of 2^31 is still "true".
    device.ClearLog();
    PtzTimingTaskConfig empty{};
    // Only the top bit is set, so a test for the value 1 or a cut to 8 bits would turn the switch
    // off. The resume time goes out signed, 0xffffffff as -1.
    empty.enabled = 0x80000000u;
    empty.resumeTime = 0xffffffffu;
    device.Queue("set.ptz.timingTask", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigSetTimingTask(handle, 0, &empty), 0);
    const std::string none[7];
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.timingTask", TimingWrite("1", "true", "-1", none)));
}

TEST_F(TimingTasks, ReadThenWriteBackSendsWhatWasRead) {
    std::string days[7];
    // The times are spelled the way the writer spells them. A padded "06:30" would be read
    // correctly but come back as "6:30", and the comparison would fail.
    days[0] = TaskXml(1, 1, 3, "0:0", "6:30");
    days[4] = TaskXml(2, 2, 1, "6:30", "12:0") + TaskXml(3, 1, 250, "12:0", "23:59");
    std::string reply = TimingWrite("1", "true", "45", days);
    // TimingWrite wraps its text in a content element, while XmlReply is given only the inside of
    // one in the other tests, so the opening and closing tags are cut off. What remains has the
    // switch and the resume time inside "ptz_TimingTask", where the test of every field has them
    // beside it; the read finds both.
    reply = reply.substr(std::string("<content>").size());
    reply.resize(reply.size() - std::string("</content>").size());
    device.Queue("get.ptz.timingTask", XmlReply(0, reply));
    device.Queue("set.ptz.timingTask", XmlReply(0, ""));
    // The record is left uninitialised on purpose: the read has to set every count, or the write
    // below would send tasks from days the reply left empty.
    PtzTimingTaskConfig config;
    ASSERT_EQ(RZCGIConfigGetTimingTask(handle, 0, &config), 0);
    // With the read's request removed from the log, body 0 is the write.
    device.ClearLog();
    ASSERT_EQ(RZCGIConfigSetTimingTask(handle, 0, &config), 0);
    EXPECT_EQ(Body(0), XmlRequest("set.ptz.timingTask", TimingWrite("1", "true", "45", days)));
}

TEST_F(TimingTasks, WriteFailures) {
    PtzTimingTaskConfig config{};
    // Text that is not XML gives -1, as a reply without an "error" does for the power-loss memory.
    device.Queue("set.ptz.timingTask", XmlReply(21, ""));
    EXPECT_EQ(RZCGIConfigSetTimingTask(handle, 0, &config), 21);
    device.Queue("set.ptz.timingTask", Reply{200, {}, "not xml"});
    EXPECT_EQ(RZCGIConfigSetTimingTask(handle, 0, &config), -1);
    device.Queue("set.ptz.timingTask", Reply{500, {}, ""});
    EXPECT_EQ(RZCGIConfigSetTimingTask(handle, 0, &config), 500);
}

TEST_F(TimingTasks, BadArgumentsSendNothing) {
    auto memory = Dirty<PowerLostMemoryConfig>();
    auto tasks = Dirty<PtzTimingTaskConfig>();
    // A negative channel is refused because the id is the channel plus 1, so -1 would ask for id
    // 0. This differs from the preset calls, which send a channel of -1 as it is.
    EXPECT_EQ(RZCGIConfigGetPowerLostMemory(handle, -1, memory.get()), -4);
    EXPECT_EQ(RZCGIConfigGetPowerLostMemory(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(handle, -1, memory.get()), -4);
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetTimingTask(handle, -1, tasks.get()), -4);
    EXPECT_EQ(RZCGIConfigGetTimingTask(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetTimingTask(handle, -1, tasks.get()), -4);
    EXPECT_EQ(RZCGIConfigSetTimingTask(handle, 0, nullptr), -4);
    // Arguments are checked before the record is cleared. A refused call therefore keeps the old
    // bytes, while a failed exchange leaves zeros.
    EXPECT_EQ(memory->time, 0x5a5a5a5au) << "a refused read leaves the record";
    EXPECT_EQ(tasks->enabled, 0x5a5a5a5au);
    EXPECT_NO_REQUEST(device);

    // The channel and the records are valid here, so -5 stands for the null handle alone.
    EXPECT_EQ(RZCGIConfigGetPowerLostMemory(nullptr, 0, memory.get()), -5);
    EXPECT_EQ(RZCGIConfigSetPowerLostMemory(nullptr, 0, memory.get()), -5);
    EXPECT_EQ(RZCGIConfigGetTimingTask(nullptr, 0, tasks.get()), -5);
    EXPECT_EQ(RZCGIConfigSetTimingTask(nullptr, 0, tasks.get()), -5);
}

TEST(TimingTaskParts, WeekdaysAndEntries) {
    const char* const names[7] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    for (int d = 0; d < 7; ++d) {
        // The two functions are inverse to each other on 0 to 6, the index used for the days
        // array, with Sunday at 0.
        EXPECT_EQ(IRZCGIConfig::ParseWeekday(names[d]), d);
        EXPECT_STREQ(IRZCGIConfig::FormatWeekday(d), names[d]);
    }
    // Only an exact match counts, so a capital, a short form, an extra letter or a leading blank
    // gives 0. That is also Sunday's number, so the result cannot tell an unknown name from a real
    // "sunday".
    for (const char* other : {"", "Monday", "mon", "sundays", " sunday"}) EXPECT_EQ(IRZCGIConfig::ParseWeekday(other), 0);
    EXPECT_EQ(IRZCGIConfig::ParseWeekday(nullptr), 0);
    // An index outside 0 to 6 gives an empty text and not a null pointer, so the result can be
    // used as a string without a check.
    EXPECT_STREQ(IRZCGIConfig::FormatWeekday(7), "");
    EXPECT_STREQ(IRZCGIConfig::FormatWeekday(-1), "");

    // The length passed is that of the text without its terminator, 31 characters, and must be
    // changed together with it. The unique_ptr frees the tree at the end of the test.
    std::unique_ptr<CRZXmlNode> tree(CRZXmlNode::ParseXml("<task><taskID>3</taskID></task>", 31));
    ASSERT_TRUE(tree);
    PtzTimingTask tasks[RZCGI_TIMING_TASKS] = {};
    // Index 9 is the last of the ten tasks and is still accepted; 10 and -1 are refused with -4
    // before they can address memory outside the array.
    EXPECT_EQ(IRZCGIConfig::ParsePtzTaskEntry(tree.get(), tasks, 9), 0);
    EXPECT_EQ(tasks[9].taskID, 3);
    EXPECT_EQ(IRZCGIConfig::ParsePtzTaskEntry(tree.get(), tasks, 10), -4);
    EXPECT_EQ(IRZCGIConfig::ParsePtzTaskEntry(tree.get(), tasks, -1), -4);
    EXPECT_EQ(IRZCGIConfig::ParsePtzTaskEntry(nullptr, tasks, 0), -4);
    EXPECT_EQ(IRZCGIConfig::ParsePtzTimingDay(nullptr, nullptr), -4);
    EXPECT_EQ(IRZCGIConfig::ParsePtzTimingTask(nullptr, nullptr), -4);
}

}  // namespace
