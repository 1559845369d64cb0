// Face databases against the fake device: the list with every field, the
// addition that learns the new number, modification and deletion, and the
// failures that leave the records as the header says.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/face_databases.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

using FaceDatabases = fake::DeviceSession;

// Checks the seven fields one by one with non-fatal expectations, so one wrong field does not hide
// the others. The trace names the expected number, which tells several calls within one test
// apart.
void ExpectDatabase(const FaceDbInfo& d, const std::string& name, int id, bool dynamic, int strategy, bool import,
                    int range, int picnum) {
    SCOPED_TRACE("database " + std::to_string(id));
    EXPECT_EQ(d.dbname, name);
    EXPECT_EQ(d.dbid, id);
    EXPECT_EQ(d.isdynamic, dynamic);
    EXPECT_EQ(d.fullstrategy, strategy);
    EXPECT_EQ(d.autoimportenable, import);
    EXPECT_EQ(d.picrange, range);
    EXPECT_EQ(d.picnum, picnum);
}

// Fields are found by element name, not by position: the second entry starts with its picnum and
// still reads right. An entry counts whatever its element is called, and a field that is absent
// reads as zero, false or empty.
TEST_F(FaceDatabases, ListReadsEveryEntryInOrder) {
    device.Queue("get.facedbv2.query",
                 XmlReply(0, "<dblist>"
                             "<db><dbname>Staff &amp; &lt;guests&gt;</dbname><dbid>1</dbid><isdynamic>true</isdynamic>"
                             "<fullstrategy>2</fullstrategy><autoimportenable>true</autoimportenable>"
                             "<picrange>-3</picrange><picnum>120</picnum></db>"
                             "<item><picnum>7</picnum><dbid>2</dbid><isdynamic>1</isdynamic>"
                             "<autoimportenable>True</autoimportenable></item>"
                             "<db><dbid>99999999999</dbid><fullstrategy>4x</fullstrategy><dbname></dbname></db>"
                             "<db/>"
                             "</dblist>"));
    // Two old entries go in, one of them named, so the size of four below proves that the list is
    // replaced and not appended to.
    std::vector<FaceDbInfo> out(2);
    out[0].dbname = "stale";
    ASSERT_EQ(RZCGIGetFaceList(handle, &out), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.facedbv2.query", "<content></content>"));
    ASSERT_EQ(out.size(), 4u);
    ExpectDatabase(out[0], "Staff & <guests>", 1, true, 2, true, -3, 120);
    ExpectDatabase(out[1], "", 2, false, 0, false, 0, 7);  // "1" and "True" are not "true"
    // A number too large for the field stops at the largest 32-bit value, and "4x" is read up to
    // its first non-digit, giving 4.
    ExpectDatabase(out[2], "", 2147483647, false, 4, false, 0, 0);
    ExpectDatabase(out[3], "", 0, false, 0, false, 0, 0);
}

// The reply holds two entries more than RZCGI_FACE_DBS, numbered from 1. The surplus is dropped
// from the end without an error, so the last number kept equals the bound.
TEST_F(FaceDatabases, ListReadsNoMoreThanTheBound) {
    std::string entries;
    for (int i = 0; i < RZCGI_FACE_DBS + 2; ++i) entries += "<db><dbid>" + std::to_string(i + 1) + "</dbid></db>";
    device.Queue("get.facedbv2.query", XmlReply(0, "<dblist>" + entries + "</dblist>"));
    std::vector<FaceDbInfo> out;
    ASSERT_EQ(RZCGIGetFaceList(handle, &out), 0);
    ASSERT_EQ(out.size(), static_cast<size_t>(RZCGI_FACE_DBS));
    EXPECT_EQ(out.front().dbid, 1);
    EXPECT_EQ(out.back().dbid, RZCGI_FACE_DBS);
}

// A list is taken only from a reply whose "error" is present and zero and whose dblist stands in
// the content. The device's own error number comes back even when a usable list follows it, and a
// dblist with nothing in it is a success.
TEST_F(FaceDatabases, ListFailuresLeaveTheOutputEmpty) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    const Case cases[] = {
        {"device error", {200, {}, XmlReply(4, "<dblist><db><dbid>1</dbid></db></dblist>")}, 4},
        {"no dblist", {200, {}, XmlReply(0, "<db><dbid>1</dbid></db>")}, -1},
        {"no XML", {200, {}, "<"}, -1},
        {"no error", {200, {}, "<envelope><dblist><db/></dblist></envelope>"}, -1},
        {"HTTP status", {401, {}, ""}, 401},
        {"empty list", {200, {}, XmlReply(0, "<dblist></dblist>")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three entries are there before each call, so an empty vector afterwards shows that the
        // call cleared it on failure as well.
        std::vector<FaceDbInfo> out(3);
        device.Queue("get.facedbv2.query", c.reply);
        EXPECT_EQ(RZCGIGetFaceList(handle, &out), c.rc);
        EXPECT_TRUE(out.empty());
    }
}

// Of the whole record only the name and the kind are sent. The number in the reply, 12, replaces
// the caller's 3, and the other fields stay as the caller set them.
TEST_F(FaceDatabases, AddSendsNameAndKindAndLearnsTheNumber) {
    const std::pair<bool, const char*> kinds[] = {{true, "true"}, {false, "false"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.second);
        // Empties the request log, so that Count() and Body(0) speak of this round alone.
        device.ClearLog();
        device.Queue("set.facedbv2.add", XmlReply(0, "<dbid>12</dbid>"));
        FaceDbInfo info;
        info.dbname = "a<b>&c";
        info.dbid = 3;
        info.isdynamic = kind.first;
        // The fields that are not sent get values of their own: one that slipped into the request
        // would break the body comparison, and one overwritten by the call would fail
        // ExpectDatabase.
        info.fullstrategy = 5;
        info.autoimportenable = true;
        info.picrange = 6;
        info.picnum = 7;
        ASSERT_EQ(RZCGIAddFaceList(handle, &info), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("set.facedbv2.add", std::string("<content><dbname>a&lt;b&gt;&amp;c</dbname>"
                                                                      "<isdynamic>") +
                                                              kind.second + "</isdynamic></content>"));
        ExpectDatabase(info, "a<b>&c", 12, kind.first, 5, true, 6, 7);
    }
}

// A result of 0 does not promise a new number. Content without a dbid succeeds and keeps the old
// one, an empty dbid succeeds and stores 0, and a dbid beside the content is not looked at.
// Without any content the addition fails with -1.
TEST_F(FaceDatabases, AddRepliesThatGiveNoNumber) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
        int dbid;
    };
    const Case cases[] = {
        {"content without dbid", {200, {}, XmlReply(0, "<other>1</other>")}, 0, 3},
        {"empty dbid", {200, {}, XmlReply(0, "<dbid></dbid>")}, 0, 0},
        {"dbid outside content",
         {200, {}, "<envelope><body><error>0</error><dbid>9</dbid><content></content></body></envelope>"}, 0, 3},
        {"no content", {200, {}, XmlReplyNoContent(0)}, -1, 3},
        {"device error", {200, {}, XmlReply(-2, "<dbid>12</dbid>")}, -2, 3},
        {"no XML", {200, {}, "x"}, -1, 3},
        {"HTTP status", {500, {}, ""}, 500, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("set.facedbv2.add", c.reply);
        FaceDbInfo info;
        info.dbname = "n";
        // The starting number differs from the 12, 9 and 0 that the replies could give, so the
        // value afterwards tells whether the field was written and from where.
        info.dbid = 3;
        EXPECT_EQ(RZCGIAddFaceList(handle, &info), c.rc);
        EXPECT_EQ(info.dbid, c.dbid);
        EXPECT_EQ(info.dbname, "n");
    }
}

// A database as listed goes back with the values read.
TEST_F(FaceDatabases, ModifySendsWhatWasListed) {
    device.Queue("get.facedbv2.query",
                 XmlReply(0, "<dblist><db><dbname>Gate &lt;1&gt;</dbname><dbid>8</dbid><isdynamic>true</isdynamic>"
                             "<fullstrategy>1</fullstrategy><autoimportenable>false</autoimportenable>"
                             "<picrange>30</picrange><picnum>2</picnum></db></dblist>"));
    std::vector<FaceDbInfo> list;
    ASSERT_EQ(RZCGIGetFaceList(handle, &list), 0);
    ASSERT_EQ(list.size(), 1u);
    // The kind and the picture count were read from the list but have no place in a modification.
    // The name is unescaped when listed and escaped again here, so it reaches the device in the
    // form it came in.
    const std::string expected = XmlRequest("set.facedbv2.modify",
                                            "<content><dbid>8</dbid><dbname>Gate &lt;1&gt;</dbname>"
                                            "<fullstrategy>1</fullstrategy><autoimportenable>false</autoimportenable>"
                                            "<picrange>30</picrange></content>");
    device.Queue("set.facedbv2.modify", XmlReply(0, ""));
    ASSERT_EQ(RZCGIModifyFaceList(handle, &list[0]), 0);
    EXPECT_EQ(Body(1), expected);

    // The log is not cleared in this test: Body(0) is the listing, Body(1) the first modification
    // and Body(2) this one. The strategy of -1 goes out as it stands, without a range check.
    list[0].autoimportenable = true;
    list[0].fullstrategy = -1;
    device.Queue("set.facedbv2.modify", XmlReply(0, ""));
    ASSERT_EQ(ModifyFaceList(handle, &list[0]), 0);  // the other name
    EXPECT_EQ(Body(2), XmlRequest("set.facedbv2.modify",
                                  "<content><dbid>8</dbid><dbname>Gate &lt;1&gt;</dbname>"
                                  "<fullstrategy>-1</fullstrategy><autoimportenable>true</autoimportenable>"
                                  "<picrange>30</picrange></content>"));
    // The record still holds exactly what the caller put in, so a modification reads it and writes
    // nothing back.
    ExpectDatabase(list[0], "Gate <1>", 8, true, -1, true, 30, 2);
}

// The numbers go out in the caller's order, neither sorted nor checked for range: -2 is sent like
// the others.
TEST_F(FaceDatabases, DeleteSendsTheNumbersInOrder) {
    device.Queue("set.facedbv2.del", XmlReply(0, ""));
    ASSERT_EQ(RZCGIDelFaceList(handle, {4, 1, -2}), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.facedbv2.del",
                                  "<content><dblist><dbid>4</dbid><dbid>1</dbid><dbid>-2</dbid></dblist></content>"));
}

// Modification and deletion answer alike, so one table of replies serves both. They need nothing
// from the content, which is why a reply without it is a success here although the addition
// reports -1 for it.
TEST_F(FaceDatabases, ChangesReportTheirReplies) {
    FaceDbInfo info;
    struct Operation {
        const char* command;
        // Wraps calls with different parameters in one signature. The lambdas refer to the test's
        // own record and handle, so they must not outlive the test body.
        std::function<int()> call;
    };
    const Operation operations[] = {
        {"set.facedbv2.modify", [&] { return RZCGIModifyFaceList(handle, &info); }},
        {"set.facedbv2.del", [&] { return RZCGIDelFaceList(handle, {1}); }},
    };
    // An "error" element that is present but empty counts as a missing one and gives -1, not 0. A
    // status other than 200 is returned as it is.
    const std::pair<Reply, int> replies[] = {
        {{200, {}, XmlReply(9, "")}, 9},
        {{200, {}, XmlReplyNoContent(0)}, 0},
        {{200, {}, "<envelope><body><error></error></body></envelope>"}, -1},
        {{200, {}, "not xml"}, -1},
        {{502, {}, ""}, 502},
    };
    for (const Operation& op : operations) {
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(op.command) + " " + r.first.body);
            device.Queue(op.command, r.first);
            EXPECT_EQ(op.call(), r.second);
        }
    }
}

// A null pointer or an empty list gives -4 and a null session handle gives -5. The last line
// covers all the calls above it: each was refused before anything was sent.
TEST_F(FaceDatabases, RefusedArgumentsSendNothing) {
    FaceDbInfo info;
    std::vector<FaceDbInfo> out;
    EXPECT_EQ(RZCGIGetFaceList(handle, nullptr), -4);
    EXPECT_EQ(RZCGIAddFaceList(handle, nullptr), -4);
    EXPECT_EQ(RZCGIModifyFaceList(handle, nullptr), -4);
    EXPECT_EQ(ModifyFaceList(handle, nullptr), -4);
    EXPECT_EQ(RZCGIDelFaceList(handle, {}), -4);
    EXPECT_EQ(RZCGIGetFaceList(nullptr, &out), -5);
    EXPECT_EQ(RZCGIAddFaceList(nullptr, &info), -5);
    EXPECT_EQ(RZCGIModifyFaceList(nullptr, &info), -5);
    EXPECT_EQ(ModifyFaceList(nullptr, &info), -5);
    EXPECT_EQ(RZCGIDelFaceList(nullptr, {1}), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
