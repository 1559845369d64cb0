// Storage and RAID: disk and array lists, hot spares, array creation and
// deletion and the RAID operation state, end to end against the fake device.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/storage_raid.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using StorageRaid = fake::DeviceSession;

// Drives the disk, array and hot-spare calls against scripted replies: a test queues a reply under
// a command name, makes the call, then compares the return code, the filled record and the request
// body that the device logged. Records start out as 0x5a bytes, so a field that reads back as zero
// or empty was written by the reader and is not a leftover. The reply has to be queued before the
// call that uses it. Body(0) is the first logged request, so a test that makes several calls and
// checks bodies must clear the log in between.
template <class Record>
Record Dirty() {
    Record record;
    std::memset(&record, 0x5a, sizeof record);
    return record;
}

// Compares raw bytes, padding included, so it holds for a record that was cleared as a whole and
// not just member by member. It is meant for plain structs without pointers to follow or
// constructors to run.
template <class Record>
bool IsZero(const Record& record) {
    Record zero;
    // memset also zeroes padding, which initialising the members is not bound to do; stray padding
    // bytes would make memcmp report a difference.
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&record, &zero, sizeof zero) == 0;
}

// Builds one disk element as the device sends it, with ids counted from 1. Texts go in unescaped,
// so a caller that wants a special character passes the entity itself, as in "sleep &amp; idle".
std::string Hdd(int id, const std::string& capacity, const std::string& type, const std::string& status,
                const std::string& model) {
    return "<hdd><id>" + std::to_string(id) + "</id><capacity>" + capacity + "</capacity><type>" + type +
           "</type><status>" + status + "</status><modelname>" + model + "</modelname></hdd>";
}

// Both list calls ask for the id "all"; the bodies are compared as whole strings, so a change in
// element order or spacing fails the tests.
const std::string kHddRequest = XmlRequest("get.raid.hdd", "<content><hdd><id>all</id></hdd></content>");
const std::string kRaidRequest = XmlRequest("get.raid.base", "<content><raid><id>all</id></raid></content>");

// Mixes full disks, a foreign element and a nearly empty disk, to show that the reader walks the
// children of hddinfo by name and fills slots without gaps.
TEST_F(StorageRaid, DiskListFillsEveryDiskAndTheDeviceTotals) {
    device.Queue("get.raid.hdd",
                 XmlReply(0, "<hddnumber>4</hddnumber><hddinfo>" + Hdd(1, "1863GB", "SATA", "normal", "WD20PURZ") +
                                 "<note>not a disk</note>" + Hdd(3, "3726GB", "SATA", "sleep &amp; idle", "ST4000") +
                                 "<hdd><status>unformatted</status></hdd></hddinfo>"
                                 "<hddenable><id>1,3</id></hddenable>"));
    auto list = Dirty<HddList>();
    ASSERT_EQ(RZCGIConfigGetHDD(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kHddRequest);
    // The count comes from the hdd elements stored, three here, while hddnumber repeats the
    // device's own figure of 4. The two may differ, so loops over the array must use count.
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.hddnumber, 4u);
    // The list "1,3" becomes a bit mask with disk n at bit n - 1: 1 + 4 = 5.
    EXPECT_EQ(list.hddenable, 5u);
    EXPECT_EQ(list.hdd[0].id, 0u);
    EXPECT_STREQ(list.hdd[0].capacity, "1863GB");
    EXPECT_STREQ(list.hdd[0].type, "SATA");
    EXPECT_STREQ(list.hdd[0].status, "normal");
    EXPECT_STREQ(list.hdd[0].modelname, "WD20PURZ");
    // The slot is not the id: the second disk found has device id 3 and is stored as 2, in slot 1.
    EXPECT_EQ(list.hdd[1].id, 2u);
    EXPECT_STREQ(list.hdd[1].capacity, "3726GB");
    EXPECT_STREQ(list.hdd[1].status, "sleep & idle");
    EXPECT_STREQ(list.hdd[1].modelname, "ST4000");
    // A disk without id keeps id 0 and fills only what it has.
    EXPECT_EQ(list.hdd[2].id, 0u);
    EXPECT_STREQ(list.hdd[2].capacity, "");
    EXPECT_STREQ(list.hdd[2].status, "unformatted");
    // Slots past the count must be cleared too, although the record arrived full of 0x5a bytes.
    for (int i = 3; i < RZCGI_HDD_MAX; ++i) EXPECT_TRUE(IsZero(list.hdd[i])) << i;
}

// Ten disks are offered for eight slots. The surplus is dropped and the call still returns 0, so a
// caller can't tell from the result that the list was cut. The empty elements between the disks
// must not use up a slot.
TEST_F(StorageRaid, DiskListStopsAtEightDisks) {
    std::string disks;
    for (int i = 1; i <= 10; ++i) disks += Hdd(i, "1TB", "SATA", "normal", "m" + std::to_string(i)) + "<x/>";
    device.Queue("get.raid.hdd", XmlReply(0, "<hddinfo>" + disks + "</hddinfo>"));
    auto list = Dirty<HddList>();
    ASSERT_EQ(RZCGIConfigGetHDD(handle, &list), 0);
    EXPECT_EQ(list.count, 8u);
    EXPECT_EQ(list.hdd[7].id, 7u);
    EXPECT_STREQ(list.hdd[7].modelname, "m8");
    // Neither total is in the reply, so both must read as 0 and not as the filler bytes.
    EXPECT_EQ(list.hddnumber, 0u);
    EXPECT_EQ(list.hddenable, 0u);
}

// A text is kept only when it fits its field with the terminator.
TEST_F(StorageRaid, DiskTextsThatDoNotFitLeaveTheirFieldEmpty) {
    // The lengths sit at the edges: 31 characters of capacity and 63 of model name are kept, 32 of
    // type and 64 of model name are not. An overlong text is dropped whole, never shortened, and
    // the other fields of the same disk are still filled.
    device.Queue("get.raid.hdd", XmlReply(0, "<hddinfo>" +
                                                 Hdd(2, std::string(31, 'c'), std::string(32, 't'), "ok",
                                                     std::string(64, 'm')) +
                                                 Hdd(5, "1", "2", std::string(40, 's'), std::string(63, 'n')) +
                                                 "</hddinfo>"));
    auto list = Dirty<HddList>();
    ASSERT_EQ(RZCGIConfigGetHDD(handle, &list), 0);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(std::string(list.hdd[0].capacity), std::string(31, 'c'));
    EXPECT_STREQ(list.hdd[0].type, "");
    EXPECT_STREQ(list.hdd[0].status, "ok");
    EXPECT_STREQ(list.hdd[0].modelname, "");
    EXPECT_STREQ(list.hdd[1].status, "");
    EXPECT_EQ(std::string(list.hdd[1].modelname), std::string(63, 'n'));
}

// A reply without hddinfo is a success with no disks, not an error. The empty hddenable gives an
// empty mask, and the whole record has to be zero.
TEST_F(StorageRaid, DiskListWithoutDisksIsEmpty) {
    device.Queue("get.raid.hdd", XmlReply(0, "<hddnumber>0</hddnumber><hddenable></hddenable>"));
    auto list = Dirty<HddList>();
    ASSERT_EQ(RZCGIConfigGetHDD(handle, &list), 0);
    EXPECT_TRUE(IsZero(list));
}

TEST_F(StorageRaid, ArrayListFillsVersionAndEveryArray) {
    // The arrays stand beside version and count without a wrapper, and the second one comes after
    // count, so the reader has to go on past elements it doesn't store. In the second member list,
    // disk 4 sets bit 3 (8) and disk 32 sets bit 31 (0x80000000), while 33 and 0 add nothing,
    // which gives 0x80000008.
    device.Queue("get.raid.base",
                 XmlReply(0, "<version>RAID 2.1</version>"
                             "<raid><id>1</id><capacity>7452GB</capacity><type>RAID5</type><status>normal</status>"
                             "<spare>none</spare><hdd>1,2,3</hdd></raid>"
                             "<count>2</count>"
                             "<raid><id>2</id><type>RAID1</type><status>degraded</status><hdd>4,32,33,0</hdd></raid>"));
    auto list = Dirty<RaidList>();
    ASSERT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), kRaidRequest);
    EXPECT_STREQ(list.version, "RAID 2.1");
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.raid[0].id, 0u);
    EXPECT_STREQ(list.raid[0].capacity, "7452GB");
    EXPECT_STREQ(list.raid[0].type, "RAID5");
    EXPECT_STREQ(list.raid[0].status, "normal");
    EXPECT_STREQ(list.raid[0].spare, "none");
    // Members use the same mask as the enabled disks: "1,2,3" gives 1 + 2 + 4 = 7.
    EXPECT_EQ(list.raid[0].hdd, 7u);
    EXPECT_EQ(list.raid[1].id, 1u);
    // An element missing from an array leaves its text empty; it does not take over the value of
    // the array before it.
    EXPECT_STREQ(list.raid[1].capacity, "");
    EXPECT_STREQ(list.raid[1].type, "RAID1");
    EXPECT_STREQ(list.raid[1].status, "degraded");
    EXPECT_STREQ(list.raid[1].spare, "");
    // Disks outside 1 to 32 set no bit.
    EXPECT_EQ(list.raid[1].hdd, 0x80000008u);
    for (int i = 2; i < RZCGI_RAID_MAX; ++i) EXPECT_TRUE(IsZero(list.raid[i])) << i;
}

TEST_F(StorageRaid, ArrayListStopsAtEightAndDropsLongTexts) {
    std::string arrays;
    // Array 2 alone gets a spare text of 32 characters, one too many; the others have 31. That
    // shows the drop affects one field of one array and leaves its neighbours filled.
    for (int i = 1; i <= 9; ++i) arrays += "<raid><id>" + std::to_string(i) + "</id><spare>" +
                                           std::string(i == 2 ? 32 : 31, 'p') + "</spare></raid>";
    device.Queue("get.raid.base", XmlReply(0, "<version>" + std::string(64, 'v') + "</version>" + arrays));
    auto list = Dirty<RaidList>();
    ASSERT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &list), 0);
    EXPECT_STREQ(list.version, "");
    EXPECT_EQ(list.count, 8u);
    EXPECT_EQ(list.raid[7].id, 7u);
    EXPECT_EQ(std::string(list.raid[0].spare), std::string(31, 'p'));
    EXPECT_STREQ(list.raid[1].spare, "");
}

// A zero result with no content still counts as success, so an empty list here means "no arrays"
// and not "read failed".
TEST_F(StorageRaid, ArrayListWithoutContentIsEmpty) {
    device.Queue("get.raid.base", fake::XmlReplyNoContent(0));
    auto list = Dirty<RaidList>();
    ASSERT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &list), 0);
    EXPECT_TRUE(IsZero(list));
}

// Ids anywhere in the 64-bit range (and beyond it) read as the device's id
// - 1 in 32 bits, with no overflow at the bottom of the range.
TEST_F(StorageRaid, IdsAtTheEdgesOfTheRange) {
    // The wanted value is the low 32 bits of id - 1. For -1 that is -2, or 0xFFFFFFFE; for
    // 4294967296 it is 0xFFFFFFFF; 4294967297 wraps round to 0 just like id 1. The last id is too
    // long for 64 bits and must give the same result as the lowest 64-bit value.
    const struct {
        const char* id;
        uint32_t want;
    } cases[] = {
        {"1", 0u},
        {"0", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFEu},
        {"4294967296", 0xFFFFFFFFu},
        {"4294967297", 0u},
        {"9223372036854775807", 0xFFFFFFFEu},
        {"-9223372036854775808", 0xFFFFFFFFu},
        {"-99999999999999999999", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string id = std::string("<id>") + c.id + "</id>";
        device.Queue("get.raid.hdd", XmlReply(0, "<hddinfo><hdd>" + id + "</hdd></hddinfo>"));
        device.Queue("get.raid.base", XmlReply(0, "<raid>" + id + "</raid>"));
        // Not initialised on purpose of the check below: the values compared must all come from
        // the reader, and count is asserted before an element is looked at.
        HddList disks;
        RaidList arrays;
        ASSERT_EQ(RZCGIConfigGetHDD(handle, &disks), 0);
        ASSERT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &arrays), 0);
        ASSERT_EQ(disks.count, 1u);
        ASSERT_EQ(arrays.count, 1u);
        EXPECT_EQ(disks.hdd[0].id, c.want);
        EXPECT_EQ(arrays.raid[0].id, c.want);
    }
}

TEST_F(StorageRaid, ListFailuresLeaveTheListsCleared) {
    // The replies cover, in order: a device error that still carries disks, a missing error
    // element, XML with an unclosed element, an error text that is not a number, and an HTTP
    // failure. The device's code and the HTTP status are returned as they are; a reply that can't
    // be understood gives -1. The HTTP status wins over the body, since the last reply holds error
    // 0 and the result is 404.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(9, "<hddinfo>" + Hdd(1, "1", "2", "3", "4") + "</hddinfo><version>v</version>")}, 9},
        {{200, {}, "<envelope><body><content><hddinfo>" + Hdd(1, "1", "2", "3", "4") +
                       "</hddinfo></content></body></envelope>"},
         -1},
        {{200, {}, XmlReply(0, "<hddinfo>") }, -1},
        {{200, {}, "<envelope><body><error>none</error></body></envelope>"}, -1},
        {{404, {}, XmlReply(0, "")}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.raid.hdd", c.reply);
        // The lists start dirty, so a failing reader has to clear them itself, and it must not
        // copy the disk that the first reply carries beside its error.
        auto disks = Dirty<HddList>();
        EXPECT_EQ(RZCGIConfigGetHDD(handle, &disks), c.rc);
        EXPECT_TRUE(IsZero(disks));
        device.Queue("get.raid.base", c.reply);
        auto arrays = Dirty<RaidList>();
        EXPECT_EQ(RZCGIConfigGetHDDVersionRaid(handle, &arrays), c.rc);
        EXPECT_TRUE(IsZero(arrays));
    }
}

// Every setter: the exact content it sends.
TEST_F(StorageRaid, SettersSendTheirCommands) {
    // Indexes count from 0 in the calls and from 1 on the wire. INT_MAX must therefore go out as
    // 2147483648, which needs a type wider than int. For spares, operation 0 means add, and both 1
    // and 7 mean delete. For creation, mask 6 has bits 1 and 2 set and becomes "2,3"; an empty
    // mask still sends an empty id, and type -1 goes out as 0 without being refused. Deleting with
    // a negative index, shown by -1 and INT_MIN, asks for "all".
    struct Case {
        // Stored as a callable so that the request is made inside the loop, after the reply has
        // been queued; calling it while the table is built would come too early.
        std::function<int()> call;
        std::string command;
        std::string content;
    } cases[] = {
        {[&] { return RZCGIConfigSetHDDSpare(handle, 0, 0); }, "set.raid.hddspare",
         "<content><hdd><id>1</id><operation>add</operation></hdd></content>"},
        {[&] { return RZCGIConfigSetHDDSpare(handle, 3, 7); }, "set.raid.hddspare",
         "<content><hdd><id>4</id><operation>delete</operation></hdd></content>"},
        {[&] { return RZCGIConfigSetHDDSpare(handle, INT_MAX, 1); }, "set.raid.hddspare",
         "<content><hdd><id>2147483648</id><operation>delete</operation></hdd></content>"},
        {[&] { return RZCGIConfigSetRaidCreate(handle, 0, 6); }, "set.raid.create",
         "<content><raid><raidtype>1</raidtype><hdd><id>2,3</id></hdd></raid></content>"},
        {[&] { return RZCGIConfigSetRaidCreate(handle, 4, 0); }, "set.raid.create",
         "<content><raid><raidtype>5</raidtype><hdd><id></id></hdd></raid></content>"},
        {[&] { return RZCGIConfigSetRaidCreate(handle, -1, 0x80000001u); }, "set.raid.create",
         "<content><raid><raidtype>0</raidtype><hdd><id>1,32</id></hdd></raid></content>"},
        {[&] { return RZCGIConfigSetRaidCreate(handle, INT_MAX, 1); }, "set.raid.create",
         "<content><raid><raidtype>2147483648</raidtype><hdd><id>1</id></hdd></raid></content>"},
        {[&] { return RZCGIConfigSetRaidQuickCreate(handle); }, "set.raid.quickcreate", "<content></content>"},
        {[&] { return RZCGIConfigSetRaidDelete(handle, -1); }, "set.raid.delete",
         "<content><raid><id>all</id></raid></content>"},
        {[&] { return RZCGIConfigSetRaidDelete(handle, INT_MIN); }, "set.raid.delete",
         "<content><raid><id>all</id></raid></content>"},
        {[&] { return RZCGIConfigSetRaidDelete(handle, 0); }, "set.raid.delete",
         "<content><raid><id>1</id></raid></content>"},
        {[&] { return RZCGIConfigSetRaidDelete(handle, INT_MAX); }, "set.raid.delete",
         "<content><raid><id>2147483648</id></raid></content>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Without this the count would grow with each row and Body(0) would remain the request of
        // the first one.
        device.ClearLog();
        device.Queue(c.command, XmlReply(0, ""));
        ASSERT_EQ(c.call(), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest(c.command, c.content));
    }
}

TEST_F(StorageRaid, SettersReportTheReply) {
    // The four setters turn the same reply into the same result. A device error comes back
    // unchanged, negative ones such as -7 included; no error element or no XML gives -1; HTTP 503
    // wins over the error 0 in its body.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, XmlReply(0, "")}, 0},
        {{200, {}, XmlReply(31, "")}, 31},
        {{200, {}, fake::XmlReplyNoContent(-7)}, -7},
        {{200, {}, "<envelope><body></body></envelope>"}, -1},
        {{200, {}, "done"}, -1},
        {{503, {}, XmlReply(0, "")}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("set.raid.hddspare", c.reply);
        EXPECT_EQ(RZCGIConfigSetHDDSpare(handle, 1, 0), c.rc);
        device.Queue("set.raid.create", c.reply);
        EXPECT_EQ(RZCGIConfigSetRaidCreate(handle, 1, 3), c.rc);
        device.Queue("set.raid.quickcreate", c.reply);
        EXPECT_EQ(RZCGIConfigSetRaidQuickCreate(handle), c.rc);
        device.Queue("set.raid.delete", c.reply);
        EXPECT_EQ(RZCGIConfigSetRaidDelete(handle, 2), c.rc);
    }
}

TEST_F(StorageRaid, RaidStatusReadsStateAndResult) {
    device.Queue("get.raid.handlestatus", XmlReply(0, "<handlestatus>2</handlestatus><handleresult>17</handleresult>"));
    // Both start at 99, a value not found in the reply, so 2 and 17 can have come from nowhere
    // else.
    uint32_t status = 99, result = 99;
    ASSERT_EQ(RZCGIConfigGetRaidStatus(handle, &status, &result), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.raid.handlestatus", "<content></content>"));
    EXPECT_EQ(status, 2u);
    EXPECT_EQ(result, 17u);

    // A value the reply lacks keeps the caller's.
    device.Queue("get.raid.handlestatus", XmlReply(0, "<handlestatus>0</handlestatus>"));
    // Fresh values tell "kept" from "written": status must change from 5 to the 0 in the reply,
    // while result stays 77. Callers should set both before the call, because a return of 0 does
    // not mean that both were filled.
    status = 5;
    result = 77;
    ASSERT_EQ(RZCGIConfigGetRaidStatus(handle, &status, &result), 0);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(result, 77u);

    // A failed read touches neither.
    device.Queue("get.raid.handlestatus", XmlReply(12, "<handlestatus>1</handlestatus><handleresult>1</handleresult>"));
    // Builds on the step before: 0 and 77 are still in place, and the reply offers 1 for both, so
    // a write despite error 12 would show.
    EXPECT_EQ(RZCGIConfigGetRaidStatus(handle, &status, &result), 12);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(result, 77u);
}

// Arguments are checked before anything is sent. A negative disk index is refused for a spare,
// unlike in deletion, where a negative index stands for the whole set of arrays.
TEST_F(StorageRaid, InvalidArgumentsSendNothing) {
    uint32_t value = 0;
    EXPECT_EQ(RZCGIConfigGetHDD(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigGetHDDVersionRaid(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetHDDSpare(handle, -1, 0), -4);
    EXPECT_EQ(RZCGIConfigSetHDDSpare(handle, INT_MIN, 1), -4);
    EXPECT_EQ(RZCGIConfigGetRaidStatus(handle, nullptr, &value), -4);
    EXPECT_EQ(RZCGIConfigGetRaidStatus(handle, &value, nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

// The other arguments are valid here, so the result can be put down to the handle alone.
TEST_F(StorageRaid, NullHandle) {
    HddList disks;
    RaidList arrays;
    uint32_t status = 0, result = 0;
    EXPECT_EQ(RZCGIConfigGetHDD(nullptr, &disks), -5);
    EXPECT_EQ(RZCGIConfigGetHDDVersionRaid(nullptr, &arrays), -5);
    EXPECT_EQ(RZCGIConfigSetHDDSpare(nullptr, 0, 0), -5);
    EXPECT_EQ(RZCGIConfigSetRaidDelete(nullptr, 0), -5);
    EXPECT_EQ(RZCGIConfigGetRaidStatus(nullptr, &status, &result), -5);
    // The two creators answer a null handle as an invalid argument.
    EXPECT_EQ(RZCGIConfigSetRaidCreate(nullptr, 0, 1), -4);
    EXPECT_EQ(RZCGIConfigSetRaidQuickCreate(nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
