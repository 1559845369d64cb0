// Face comparison of a channel: the base setting, the schedule and the
// linkage in one record.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using FaceCompare = SmartSession;

// The calls take channels from 0 and the requests carry them from 1, so channel 0 goes out as 1.
// The base, schedule and linkage reads all send this same body.
const char kChannel1[] = "<content><channel>1</channel></content>";

// A base reply written the way some devices write it: a blank after the
// equals sign of the attributes.
const char kBaseReply[] =
    "<FDcomp><enabled>true</enabled><sim>85</sim><maintype sup= \"0,2,5,16\">2</maintype>"
    "<subtype sup=\"1,15,-1\">1</subtype>"
    "<info id= \"0\" name= \"staff= a\" sum= \"120\" size= \"4096\" en= \"1\"/>"
    "<note id=\"9\"/>"
    "<info id=\"2\" name=\"visitors\" sum=\"3\" size=\"10\" en=\"0\"/></FDcomp>";

// Compares one database entry field by field. The name goes into the trace because every entry
// fails at the same lines here, and EXPECT rather than ASSERT lets one run show all wrong fields.
void ExpectItem(const FaceCompareItem& item, int32_t id, const char* name, int32_t sum, int32_t size, int32_t en) {
    SCOPED_TRACE(name);
    EXPECT_EQ(item.id, id);
    EXPECT_STREQ(item.name, name);
    EXPECT_EQ(item.sum, sum);
    EXPECT_EQ(item.size, size);
    EXPECT_EQ(item.en, en);
}

// Every field of the base read from kBaseReply.
void ExpectBase(const FaceCompareBase& base) {
    EXPECT_EQ(base.enabled, 1);
    EXPECT_EQ(base.sim, 85);
    EXPECT_EQ(base.maintypeSupport, 0x25);  // 0, 2 and 5; 16 sets no bit
    EXPECT_EQ(base.subtypeSupport, 0x8002);  // 1 and 15; -1 sets no bit
    EXPECT_EQ(base.maintype, 2);
    EXPECT_EQ(base.subtype, 1);
    ASSERT_EQ(base.count, 2u);
    ExpectItem(base.entries[0], 0, "staff=a", 120, 4096, 1);  // repaired before parsing
    ExpectItem(base.entries[1], 2, "visitors", 3, 10, 0);
    EXPECT_TRUE(AllZero(base.entries[2]));
    EXPECT_TRUE(AllZero(base.entries[3]));
}

// A reply that fails a read, and the code the read gives.
struct FailedReply {
    const char* name;
    Reply reply;
    int result;
};

// The ways a reply that carries content fails its read.
std::vector<FailedReply> FailedReplies(const std::string& content) {
    return {
        {"device error", Reply{200, {}, XmlReply(25, content)}, 25},
        {"no error element", Reply{200, {}, "<envelope><body>" + content + "</body></envelope>"}, -1},
        {"not XML", Reply{200, {}, "<<<"}, -1},
        {"HTTP status", Reply{500, {}, XmlReply(0, content)}, 500},
        {"connection dropped", Reply{200, {}, "", 0, true}, RZCGI_ERR_HTTP_CLIENT_BASE - 52},
    };
}

// Queues the two replies that a full read needs after a good base reply. The 6 must match the one
// given to ExpectSchedule by the tests that check the schedule afterwards.
void QueueScheduleAndLinkage(fake::FakeDevice& device) {
    device.Queue("get.smart.FDcomp.schedule", XmlReply(0, ScheduleXml(6)));
    device.Queue("get.smart.FDcomp.eventhandler", XmlReply(0, kLinkageXml));
}

TEST_F(FaceCompare, ReadsBaseScheduleAndLinkage) {
    device.Queue("get.smart.FDcomp", XmlReply(0, kBaseReply));
    QueueScheduleAndLinkage(device);
    auto config = std::make_unique<FaceCompareConfig>();
    std::memset(config.get(), 0x5a, sizeof *config);

    ASSERT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), 0);

    ASSERT_EQ(device.Count(), 4u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.FDcomp", kChannel1));
    EXPECT_EQ(Body(1), XmlRequest("get.smart.FDcomp.schedule", kChannel1));
    EXPECT_EQ(Body(2), XmlRequest("get.smart.FDcomp.eventhandler", kChannel1));
    EXPECT_EQ(Body(3), XmlRequest("get.system.info", "<content></content>"));

    ExpectBase(config->base);
    ExpectSchedule(config->schedule, 6);
    ExpectLinkage(config->linkage);
}

// The base request waits the usual 5 s, like the schedule, the linkage and
// the alarm-output probe after it. A device that stays silent past them
// gives the transport's time-out: the record stays cleared and nothing
// more is asked.
TEST_F(FaceCompare, BaseReadWaitsFiveSecondsForItsAnswer) {
    auto config = std::make_unique<FaceCompareConfig>();
    device.Queue("get.smart.FDcomp", XmlReply(0, kBaseReply));
    QueueScheduleAndLinkage(device);
    {
        TimeoutLog timeouts;
        ASSERT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), 0);
        EXPECT_EQ(timeouts.Values(), std::vector<unsigned>(4, 5000));
    }

    device.ClearLog();
    Reply silent{200, {}, XmlReply(0, kBaseReply)};
    silent.delayMs = 60000;  // the device is torn down without waiting for it
    device.Queue("get.smart.FDcomp", silent);
    std::memset(config.get(), 0x5a, sizeof *config);
    TimeoutLog timeouts;
    EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), RZCGI_ERR_HTTP_CLIENT_BASE - 28);
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{5000});
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.FDcomp", kChannel1));
    EXPECT_TRUE(AllZero(*config));
}

// A failed linkage read after the base and the schedule: its code, with the
// base and the schedule as read and the linkage as the clearing left it
// (nothing of the refused reply, nothing stale), and no alarm-output probe.
TEST_F(FaceCompare, LinkageFailureKeepsBaseAndSchedule) {
    auto config = std::make_unique<FaceCompareConfig>();
    for (const FailedReply& c : FailedReplies(kLinkageXml)) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.smart.FDcomp", XmlReply(0, kBaseReply));
        device.Queue("get.smart.FDcomp.schedule", XmlReply(0, ScheduleXml(6)));
        device.Queue("get.smart.FDcomp.eventhandler", c.reply);
        std::memset(config.get(), 0x5a, sizeof *config);
        EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), c.result);
        ASSERT_EQ(device.Count(), 3u);
        EXPECT_EQ(Body(0), XmlRequest("get.smart.FDcomp", kChannel1));
        EXPECT_EQ(Body(1), XmlRequest("get.smart.FDcomp.schedule", kChannel1));
        EXPECT_EQ(Body(2), XmlRequest("get.smart.FDcomp.eventhandler", kChannel1));
        ExpectBase(config->base);
        ExpectSchedule(config->schedule, 6);
        EXPECT_TRUE(AllZero(config->linkage));
    }
}

TEST_F(FaceCompare, BaseReaderEdgeCases) {
    // Five info elements: the first four; an info without attributes still
    // takes its entry; a name of 32 characters is left empty.
    std::string infos = "<info/>";
    // The switch in this element shows that a name that is too long costs only the name: id and en
    // of the same entry are still read.
    infos += "<info id=\"1\" name=\"" + std::string(32, 'x') + "\" en=\"1\"/>";
    // Adds ids 2, 3 and 4. With the two above that makes five elements for four entries, so id 4
    // is the one dropped.
    for (int i = 2; i < 5; ++i) infos += "<info id=\"" + std::to_string(i) + "\" name=\"db\"/>";
    // The switch stands outside FDcomp here and is still looked at; "yes" is not taken as on.
    device.Queue("get.smart.FDcomp", XmlReply(0, "<enabled>yes</enabled><FDcomp>" + infos + "</FDcomp>"));
    FaceCompareConfig config;
    // Calls the base step alone, so one queued reply is enough and no schedule or linkage is
    // requested.
    ASSERT_EQ(Session().GetFaceCompareBase(0, &config), 0);
    EXPECT_EQ(config.base.enabled, 0);
    ASSERT_EQ(config.base.count, 4u);
    ExpectItem(config.base.entries[0], 0, "", 0, 0, 0);
    ExpectItem(config.base.entries[1], 1, "", 0, 0, 1);
    // The last entry holds id 3, the fourth element in document order. The fifth neither replaces
    // it nor raises the count.
    ExpectItem(config.base.entries[3], 3, "db", 0, 0, 0);

    // sim keeps 16 bits of its number, maintype and subtype 8.
    device.Queue("get.smart.FDcomp",
                 XmlReply(0, "<sim>70000</sim><maintype sup=\"99999999999,3\">300</maintype><subtype>-1</subtype>"
                             "<FDcomp></FDcomp>"));
    ASSERT_EQ(Session().GetFaceCompareBase(0, &config), 0);
    // 70000 is cut to 70000 - 65536 = 4464, not limited to the highest value.
    EXPECT_EQ(config.base.sim, 70000 & 0xffff);
    // 300 - 256 leaves 44.
    EXPECT_EQ(config.base.maintype, 300 & 0xff);
    // Only the 3 sets a bit, 1 << 3 = 0x8. The first number is too large for 32 bits and must not
    // wrap round to some other bit.
    EXPECT_EQ(config.base.maintypeSupport, 0x8);
    EXPECT_EQ(config.base.subtype, 0xff);
    // A subtype without a sup attribute gives an empty mask, while its value is still read.
    EXPECT_EQ(config.base.subtypeSupport, 0);
    // The record is reused from the read above, which left a count of 4, so an empty FDcomp has to
    // bring it back to 0.
    EXPECT_EQ(config.base.count, 0u);

    // No FDcomp: no database and still success, so the whole read goes on.
    device.ClearLog();
    device.Queue("get.smart.FDcomp", XmlReply(0, "<enabled>true</enabled><sim>70</sim>"));
    QueueScheduleAndLinkage(device);
    ASSERT_EQ(RZCGIConfigGetFaceCompare(handle, 0, &config), 0);
    // The same four requests as for a reply with databases: an empty list is not treated as a
    // failure.
    EXPECT_EQ(device.Count(), 4u);
    EXPECT_EQ(config.base.enabled, 1);
    EXPECT_EQ(config.base.sim, 70);
    EXPECT_EQ(config.base.count, 0u);
    ExpectSchedule(config.schedule, 6);
}

TEST_F(FaceCompare, BlanksAfterEqualsAreDroppedThroughALongReply) {
    // 100,000 "= " ahead of the settings, and runs of them inside the
    // values: each "= " loses its blank, "=  " keeps one.
    std::string pad;
    // The pad makes 200,000 characters that come before the settings. The attributes behind it
    // parse only if the repair gets through all of it.
    for (int i = 0; i < 100000; ++i) pad += "= ";
    device.Queue("get.smart.FDcomp",
                 XmlReply(0, "<pad>" + pad + "</pad><FDcomp><sim>7</sim><maintype sup= \"1,3\">2</maintype>"
                             "<info id= \"4\" name= \"a= = b=  c==  d\" sum= \"5\" size= \"6\" en= \"1\"/>"
                             "</FDcomp>"));
    FaceCompareConfig config;
    ASSERT_EQ(Session().GetFaceCompareBase(0, &config), 0);
    EXPECT_EQ(config.base.sim, 7);
    EXPECT_EQ(config.base.maintype, 2);
    EXPECT_EQ(config.base.maintypeSupport, (1u << 1) | (1u << 3));
    ASSERT_EQ(config.base.count, 1u);
    // One pass over "a= = b=  c==  d": "a= " and "= " each lose their blank, "b=  c" becomes "b=
    // c" and "c==  d" becomes "c== d". The result is not gone over again, or the remaining blanks
    // would vanish too.
    ExpectItem(config.base.entries[0], 4, "a==b= c== d", 5, 6, 1);
}

TEST_F(FaceCompare, ReaderStopsAtTheFirstFailure) {
    auto config = std::make_unique<FaceCompareConfig>();
    for (const FailedReply& c : FailedReplies(kBaseReply)) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.smart.FDcomp", c.reply);
        std::memset(config.get(), 0x5a, sizeof *config);
        EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), c.result);
        EXPECT_EQ(device.Count(), 1u) << "schedule or linkage requested after a failed base read";
        EXPECT_TRUE(AllZero(*config));
    }

    // A refused schedule: no linkage request.
    device.ClearLog();
    device.Queue("get.smart.FDcomp", XmlReply(0, kBaseReply));
    device.Queue("get.smart.FDcomp.schedule", XmlReply(8, ""));
    EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, 0, config.get()), 8);
    EXPECT_EQ(device.Count(), 2u);
    EXPECT_EQ(config->base.count, 2u);
}

// A record that passes the schedule check. The linkage stays zero from the initialiser, which is
// why the write test expects the empty linkage text. The entries have ids 0, 1, 2 and 5, so that
// id and index differ in the last one.
FaceCompareConfig WriteRecord() {
    FaceCompareConfig config{};
    config.base.enabled = 1;
    config.base.sim = 80;
    config.base.maintype = 1;
    config.base.subtype = 3;
    config.base.maintypeSupport = 0xffff;  // never sent
    config.base.count = 1;
    config.base.entries[0] = {0, "a", 5, 6, 1};
    config.base.entries[1] = {1, "b", 0, 0, 0};
    config.base.entries[2] = {2, "c", 0, 0, 1};  // beyond count, still sent
    config.base.entries[3] = {5, "d", 0, 0, 0};
    FillSchedule(config.schedule, 6);
    return config;
}

TEST_F(FaceCompare, WritesBaseScheduleAndLinkage) {
    device.Queue("set.smart.FDcomp", XmlReply(0, ""));
    device.Queue("set.smart.FDcomp.schedule", XmlReply(0, ""));
    device.Queue("set.smart.FDcomp.eventhandler", XmlReply(0, ""));
    FaceCompareConfig config = WriteRecord();
    ASSERT_EQ(RZCGIConfigSetFaceCompare(handle, 0, &config), 0);

    ASSERT_EQ(device.Count(), 3u);
    // The msk list holds id + 1 of each entry that is switched on: ids 0 and 2 give "1,3". The
    // names, sums and sizes are not sent.
    EXPECT_EQ(Body(0), XmlRequest("set.smart.FDcomp",
                                  "<content><channel><id>1</id><FDcomp><enabled>true</enabled><sim>80</sim>"
                                  "<maintype>1</maintype><subtype>3</subtype><msk>1,3</msk></FDcomp></channel>"
                                  "</content>"));
    const std::string prefix = "<content><channel><id>1</id><FDcomp>";
    const std::string suffix = "</FDcomp></channel></content>";
    EXPECT_EQ(Body(1), XmlRequest("set.smart.FDcomp.schedule", prefix + ScheduleXml(6) + suffix));
    EXPECT_EQ(Body(2), XmlRequest("set.smart.FDcomp.eventhandler", prefix + kEmptyLinkageXml + suffix));
}

TEST_F(FaceCompare, BaseWriteSwitchAndSelection) {
    struct Case {
        int32_t enabled;
        int32_t en0;
        int32_t en3;
        std::string content;
    };
    // The switch is on for values above 0 only: -1 writes false, 2 writes true. In the second case
    // entries 2 and 3 are on, and their ids 2 and 5 give "3,6"; by index the last would have been
    // 4.
    const Case cases[] = {
        {-1, 0, 0, "<enabled>false</enabled><sim>80</sim><maintype>1</maintype><subtype>3</subtype><msk></msk>"},
        {2, 0, 1, "<enabled>true</enabled><sim>80</sim><maintype>1</maintype><subtype>3</subtype><msk>3,6</msk>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.ClearLog();
        device.Queue("set.smart.FDcomp", XmlReply(0, ""));
        FaceCompareConfig config = WriteRecord();
        config.base.enabled = c.enabled;
        config.base.entries[0].en = c.en0;
        config.base.entries[3].en = c.en3;
        // Entry 2 is on in the common record, so it must be switched off as well to get the empty
        // list.
        if (c.en0 == 0 && c.en3 == 0) config.base.entries[2].en = 0;
        ASSERT_EQ(Session().SetFaceCompareBase(2, &config), 0);
        EXPECT_EQ(fake::XmlContent(Body(0)), "<content><channel><id>3</id><FDcomp>" + c.content +
                                                 "</FDcomp></channel></content>");
    }
}

TEST_F(FaceCompare, WriterChecksTheScheduleBeforeAnything) {
    FaceCompareConfig config = WriteRecord();
    // An interval that ends where it starts is refused. As the check comes before the base is
    // sent, a bad schedule cannot leave the device with a new base and its old schedule.
    config.schedule.week.days[0][0].end = config.schedule.week.days[0][0].start;
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, 0, &config), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(FaceCompare, WriterStopsAtTheFirstFailure) {
    FaceCompareConfig config = WriteRecord();
    device.Queue("set.smart.FDcomp", XmlReply(14, ""));
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, 0, &config), 14);
    EXPECT_EQ(device.Count(), 1u);

    device.ClearLog();
    device.Queue("set.smart.FDcomp", XmlReply(0, ""));
    device.Queue("set.smart.FDcomp.schedule", XmlReply(15, ""));
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, 0, &config), 15);
    // Two requests and no more: the base the device has already accepted is not taken back when
    // the schedule is refused.
    EXPECT_EQ(device.Count(), 2u);

    device.ClearLog();
    device.Queue("set.smart.FDcomp", XmlReply(0, ""));
    device.Queue("set.smart.FDcomp.schedule", XmlReply(0, ""));
    device.Queue("set.smart.FDcomp.eventhandler", XmlReply(16, ""));
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, 0, &config), 16);
    EXPECT_EQ(device.Count(), 3u);
}

TEST_F(FaceCompare, BadArgumentsSendNothing) {
    FaceCompareConfig config = WriteRecord();
    FaceCompareConfig untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    // A byte copy of the pattern, so that the comparison below notices any write by the refused
    // call.
    FaceCompareConfig record = untouched;
    EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, -1, &record), -4);
    EXPECT_EQ(std::memcmp(&record, &untouched, sizeof record), 0) << "the record was touched";
    EXPECT_EQ(RZCGIConfigGetFaceCompare(handle, 0, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, -1, &config), -4);
    EXPECT_EQ(RZCGIConfigSetFaceCompare(handle, 0, nullptr), -4);
    // A missing handle gives -5, a bad channel or record -4.
    EXPECT_EQ(RZCGIConfigGetFaceCompare(nullptr, 0, &record), -5);
    EXPECT_EQ(RZCGIConfigSetFaceCompare(nullptr, 0, &config), -5);
    // The single steps check the channel themselves and do not rely on the combined calls having
    // done so.
    EXPECT_EQ(Session().GetFaceCompareBase(-1, &record), -4);
    EXPECT_EQ(Session().SetFaceCompareBase(-1, &config), -4);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
