// Face picture queries against the fake device: opening a query, reading
// its pages with every field of a picture, fetching pictures by number, and
// the failures that leave the caller's records as they were.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/handover_failure.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/face_picture_query.h"
#include "session/session_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlReplyNoContent;
using fake::XmlRequest;

namespace {

// Base64 texts and the bytes they stand for.
const char kPicA[] = "AAEC/w==";
// Eight characters with two padding signs make 6 - 2 = 4 bytes. The leading zero byte shows that a
// picture is measured by its length and not read as a text.
const std::vector<uint8_t> kBytesA = {0x00, 0x01, 0x02, 0xff};
const char kPicB[] = "aGVsbG8=";
// The other padding case: eight characters with one padding sign make 6 - 1 = 5 bytes.
const std::vector<uint8_t> kBytesB = {'h', 'e', 'l', 'l', 'o'};

// A null picture becomes an empty vector, whatever the length says. No picture and an empty one
// therefore compare equal here, and tests that care about the difference check the pointer as
// well.
std::vector<uint8_t> BytesOf(const uint8_t* picture, uint32_t length) {
    return picture ? std::vector<uint8_t>(picture, picture + length) : std::vector<uint8_t>();
}

// A picture element with every attribute, numbered n.
std::string PictureElement(int n, const char* base64) {
    // Each value is built from n, so ExpectPicture can work it out again from the number alone: n
    // = 2 gives mod 102, birth 1990-01-02 and name "Person 2". The birth date has room for one
    // digit, so n should stay between 1 and 9.
    const std::string i = std::to_string(n);
    return "<pic id=\"" + i + "\" mod=\"" + std::to_string(n + 100) + "\" birth=\"1990-01-0" + i + "\" sex=\"m\"" +
           " name=\"Person " + i + "\" cert=\"id card\" nation=\"N" + i + "\" prov=\"P" + i + "\" city=\"C" + i +
           "\" certid=\"X" + i + "\">" + base64 + "</pic>";
}

// The counterpart of PictureElement: it rebuilds the expected texts from n, so a change to the
// element's attributes has to be made in both.
void ExpectPicture(const FacePicInfo& p, int n, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE("picture " + std::to_string(n));
    const std::string i = std::to_string(n);
    EXPECT_EQ(p.picid, n);
    EXPECT_EQ(p.mod, n + 100);
    // The element carries no attribute for type or info, so these two must come out as zero and
    // empty rather than with leftover contents.
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(std::string(p.birth), "1990-01-0" + i);
    EXPECT_STREQ(p.sex, "m");
    EXPECT_EQ(std::string(p.name), "Person " + i);
    EXPECT_STREQ(p.cert, "id card");
    EXPECT_EQ(std::string(p.nation), "N" + i);
    EXPECT_EQ(std::string(p.prov), "P" + i);
    EXPECT_EQ(std::string(p.city), "C" + i);
    EXPECT_EQ(std::string(p.certid), "X" + i);
    EXPECT_STREQ(p.info, "");
    EXPECT_EQ(p.length, bytes.size());
    EXPECT_EQ(BytesOf(p.picture, p.length), bytes);
}

// The handle is put into the body as given. A caller whose handle holds special characters must
// pass it already escaped.
std::string PageRequest(const std::string& handle, int offset, int limit, const char* withpic) {
    return XmlRequest("get.facepicv2.querymsg", "<content><handleid>" + handle + "</handleid><offset>" +
                                                    std::to_string(offset) + "</offset><limit>" +
                                                    std::to_string(limit) + "</limit><withpic>" + withpic +
                                                    "</withpic></content>");
}

// Owns what the queries allocate. The library hands each decoded picture over as a buffer for the
// caller to free, so tests read into these two members and need no cleanup of their own, even when
// an assertion ends them early.
class FacePictureQuery : public fake::DeviceSession {
protected:
    // Records without a picture hold a null pointer, which free accepts, so no check is needed.
    // The base class is torn down last.
    void TearDown() override {
        for (FacePicInfo& p : page.pictures) std::free(p.picture);
        for (FacePicData& d : data) std::free(d.picture);
        fake::DeviceSession::TearDown();
    }
    FacePicPage page;
    std::vector<FacePicData> data;
};

// ---- Opening a query ----------------------------------------------------------

TEST_F(FacePictureQuery, OpenSendsTheFilterEscapedAndReadsHandleAndCount) {
    device.Queue("get.facepicv2.queryhandle", XmlReply(0, "<handleid>q&amp;1</handleid><count>42</count>"));
    FacePicQuery query;
    query.dbid = 3;
    query.facename = "A&B <C>";
    query.modestate = -2;
    query.certificateNum = "12>34";
    // Old values stand in both output fields, so the comparisons below prove that the reply
    // replaced them.
    query.handleid = "old";
    query.count = 7;
    ASSERT_EQ(RZCGIGetHandleForPictureQuery(handle, &query), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.facepicv2.queryhandle",
                                  "<content><dbid>3</dbid><facename>A&amp;B &lt;C&gt;</facename>"
                                  "<modestate>-2</modestate><certificateNum>12&gt;34</certificateNum></content>"));
    // The handle is stored unescaped, as "q&1", while the filter fields next to it keep the
    // caller's own values.
    EXPECT_EQ(query.handleid, "q&1");
    EXPECT_EQ(query.count, 42);
    EXPECT_EQ(query.dbid, 3);
    EXPECT_EQ(query.facename, "A&B <C>");
    EXPECT_EQ(query.modestate, -2);
    EXPECT_EQ(query.certificateNum, "12>34");
}

// A count is optional in the reply: without one the call still succeeds and the caller's 7 stays.
// The filter is not optional in the request, where unset fields go out as empty or zero elements.
TEST_F(FacePictureQuery, OpenWithoutCountKeepsIt) {
    device.Queue("get.facepicv2.queryhandle", XmlReply(0, "<handleid>H</handleid>"));
    FacePicQuery query;
    query.count = 7;
    ASSERT_EQ(RZCGIGetHandleForPictureQuery(handle, &query), 0);
    EXPECT_EQ(Body(0), XmlRequest("get.facepicv2.queryhandle",
                                  "<content><dbid>0</dbid><facename></facename><modestate>0</modestate>"
                                  "<certificateNum></certificateNum></content>"));
    EXPECT_EQ(query.handleid, "H");
    EXPECT_EQ(query.count, 7);
}

// The handle is required and must stand in the content. Several replies carry a handle or a count
// that could have been stored, so the checks also catch a query that was only half updated before
// the failure was noticed.
TEST_F(FacePictureQuery, OpenFailuresLeaveTheQueryAsItWas) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    const Case cases[] = {
        {"device error", {200, {}, XmlReply(13, "<handleid>H</handleid><count>1</count>")}, 13},
        {"no content", {200, {}, XmlReplyNoContent(0)}, -1},
        {"no handleid", {200, {}, XmlReply(0, "<count>1</count>")}, -1},
        {"handleid outside content",
         {200, {}, "<envelope><body><error>0</error><handleid>H</handleid><content></content></body></envelope>"},
         -1},
        {"no XML", {200, {}, "not xml"}, -1},
        {"no error", {200, {}, "<envelope><content><handleid>H</handleid></content></envelope>"}, -1},
        {"HTTP status", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("get.facepicv2.queryhandle", c.reply);
        FacePicQuery query;
        // Each case gets a fresh query with known values, so one case cannot cover up what another
        // has written.
        query.handleid = "old";
        query.count = 7;
        EXPECT_EQ(RZCGIGetHandleForPictureQuery(handle, &query), c.rc);
        EXPECT_EQ(query.handleid, "old");
        EXPECT_EQ(query.count, 7);
    }
}

TEST_F(FacePictureQuery, NullArgumentsSendNothing) {
    FacePicQuery query;
    FacePicPageRequest request;
    request.handleid = "H";
    EXPECT_EQ(RZCGIGetHandleForPictureQuery(handle, nullptr), -4);
    EXPECT_EQ(RZCGIQueryPictureByHandle(handle, nullptr, &page), -4);
    EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, nullptr), -4);
    // A page request without a query handle is refused like a null pointer, so a query has to be
    // opened before its pages can be read.
    request.handleid.clear();
    EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), -4);
    EXPECT_EQ(RZCGIQureyPictureById(handle, {}, &data), -4);
    EXPECT_EQ(RZCGIQureyPictureById(handle, {1}, nullptr), -4);
    EXPECT_NO_REQUEST(device);

    EXPECT_EQ(RZCGIGetHandleForPictureQuery(nullptr, &query), -5);
    // The request's handleid is still empty here, which by itself would give -4. The -5 shows that
    // the session handle is tested first.
    EXPECT_EQ(RZCGIQueryPictureByHandle(nullptr, &request, &page), -5);
    EXPECT_EQ(RZCGIQureyPictureById(nullptr, {1}, &data), -5);
    EXPECT_NO_REQUEST(device);
}

// ---- Pages ----------------------------------------------------------------------

TEST_F(FacePictureQuery, PageReadsEveryFieldWhereverTotalnumStands) {
    // The total may come before, between or after the pictures. It must neither be counted as a
    // picture nor end the reading of those that follow.
    const std::string pictures = PictureElement(1, kPicA) + PictureElement(2, kPicB) + PictureElement(3, "");
    const std::string contents[] = {"<totalnum>31</totalnum>" + pictures, pictures + "<totalnum>31</totalnum>",
                                    PictureElement(1, kPicA) + "<totalnum>31</totalnum>" + PictureElement(2, kPicB) +
                                        PictureElement(3, "")};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        device.ClearLog();
        device.Queue("get.facepicv2.querymsg", XmlReply(0, content));
        FacePicPageRequest request;
        request.handleid = "H7";
        request.offset = 20;
        request.limit = 10;
        request.withpic = 1;
        // Queries append to the page, so it has to be emptied between rounds or the second would
        // end with six pictures. The buffers are freed first, since assigning a new page drops the
        // pointers without releasing them.
        for (FacePicInfo& p : page.pictures) std::free(p.picture);
        page = FacePicPage{};
        ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), PageRequest("H7", 20, 10, "true"));
        EXPECT_EQ(page.totalnum, 31);
        ASSERT_EQ(page.pictures.size(), 3u);
        ExpectPicture(page.pictures[0], 1, kBytesA);
        ExpectPicture(page.pictures[1], 2, kBytesB);
        ExpectPicture(page.pictures[2], 3, {});  // no value: no picture
        // ExpectPicture cannot tell a null pointer from an empty picture, so the pointer is
        // checked here.
        EXPECT_EQ(page.pictures[2].picture, nullptr);
    }
}

TEST_F(FacePictureQuery, PageAsksForPicturesOnlyForOne) {
    const std::pair<int, const char*> cases[] = {{1, "true"}, {0, "false"}, {2, "false"}, {-1, "false"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        device.ClearLog();
        device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>0</totalnum>"));
        FacePicPageRequest request;
        request.handleid = "H";
        request.offset = -1;
        request.limit = INT32_MIN;  // numbers go unchanged
        request.withpic = c.first;
        ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
        EXPECT_EQ(Body(0), PageRequest("H", -1, INT32_MIN, c.second));
        EXPECT_TRUE(page.pictures.empty());
    }
}

// The handle came from the device; it goes back as character data.
TEST_F(FacePictureQuery, PageSendsTheHandleEscaped) {
    device.Queue("get.facepicv2.queryhandle", XmlReply(0, "<handleid>a&lt;b&amp;c&gt;</handleid>"));
    FacePicQuery query;
    ASSERT_EQ(RZCGIGetHandleForPictureQuery(handle, &query), 0);
    ASSERT_EQ(query.handleid, "a<b&c>");
    // Content with neither a total nor pictures is a valid page: the call succeeds and adds
    // nothing.
    device.Queue("get.facepicv2.querymsg", XmlReply(0, ""));
    FacePicPageRequest request;
    request.handleid = query.handleid;
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    EXPECT_EQ(Body(1), PageRequest("a&lt;b&amp;c&gt;", 0, 0, "false"));
}

// Two replies queued for one command are answered in the order they were queued. The page is kept
// between the calls, so the second page's picture lands behind the first two.
TEST_F(FacePictureQuery, PagesAppendInOrder) {
    FacePicPageRequest request;
    request.handleid = "H";
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>3</totalnum>" + PictureElement(1, kPicA) +
                                                           PictureElement(2, kPicB)));
    device.Queue("get.facepicv2.querymsg", XmlReply(0, PictureElement(3, kPicB)));
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    // The caller moves the offset on by the two pictures already received.
    request.offset = 2;
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    EXPECT_EQ(Body(1), PageRequest("H", 2, 0, "false"));
    EXPECT_EQ(page.totalnum, 3);  // the second page has none: kept
    ASSERT_EQ(page.pictures.size(), 3u);
    ExpectPicture(page.pictures[0], 1, kBytesA);
    ExpectPicture(page.pictures[1], 2, kBytesB);
    ExpectPicture(page.pictures[2], 3, kBytesB);
}

// A text is copied when shorter than its field, else the field stays empty.
TEST_F(FacePictureQuery, PageTextsLongerThanTheirFieldStayEmpty) {
    // The character arrays differ in size and so in type; the function pointer brings them down to
    // one signature. The width is the size of the whole array, terminator included.
    struct Field {
        const char* attr;
        size_t width;
        const char* (*get)(const FacePicInfo&);
    };
    const Field fields[] = {
        {"birth", 32, [](const FacePicInfo& p) -> const char* { return p.birth; }},
        {"name", 64, [](const FacePicInfo& p) -> const char* { return p.name; }},
        {"sex", 4, [](const FacePicInfo& p) -> const char* { return p.sex; }},
        {"cert", 32, [](const FacePicInfo& p) -> const char* { return p.cert; }},
        {"nation", 64, [](const FacePicInfo& p) -> const char* { return p.nation; }},
        {"prov", 64, [](const FacePicInfo& p) -> const char* { return p.prov; }},
        {"city", 32, [](const FacePicInfo& p) -> const char* { return p.city; }},
        {"certid", 128, [](const FacePicInfo& p) -> const char* { return p.certid; }},
    };
    // For each field one text just fits and one is a single character too long: sex has width 4,
    // so "aaa" fills it together with the terminator and "bbbb" does not fit.
    std::string fits, long_;
    for (const Field& f : fields) {
        fits += std::string(" ") + f.attr + "=\"" + std::string(f.width - 1, 'a') + "\"";
        long_ += std::string(" ") + f.attr + "=\"" + std::string(f.width, 'b') + "\"";
    }
    device.Queue("get.facepicv2.querymsg",
                 XmlReply(0, "<pic id=\"1\"" + fits + "/><pic id=\"2\"" + long_ + "/><pic id=\"3\" name=\"\"/>"));
    FacePicPageRequest request;
    request.handleid = "H";
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    ASSERT_EQ(page.pictures.size(), 3u);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.attr);
        EXPECT_EQ(std::string(f.get(page.pictures[0])), std::string(f.width - 1, 'a'));
        // A text that is too long is dropped whole, not cut to the width, so a caller sees either
        // the complete value or none.
        EXPECT_STREQ(f.get(page.pictures[1]), "");
        EXPECT_STREQ(f.get(page.pictures[2]), "");
    }
    // The neighbouring fields are untouched by a text that does not fit.
    EXPECT_EQ(page.pictures[1].picid, 2);
    EXPECT_EQ(page.pictures[1].mod, 0);
    EXPECT_EQ(page.pictures[1].picture, nullptr);
}

// Whatever the element is called, it is a picture; a value that is not
// Base64 gives no picture but the record is kept; odd numbers read as atoi.
TEST_F(FacePictureQuery, PageOddPicturesAreStillRecords) {
    // The first element's text is not Base64, the second has no attributes or text, and the third
    // has a number that is too large but a good picture. One bad value costs only its own field,
    // not the record or those after it.
    device.Queue("get.facepicv2.querymsg",
                 XmlReply(0, "<item id=\"12abc\" mod=\"-3\">@@not base64@@</item><x/>"
                             "<pic id=\"99999999999\">" + std::string(kPicA) + "</pic><totalnum>x</totalnum>"));
    FacePicPageRequest request;
    request.handleid = "H";
    // Set beforehand to tell two cases apart: a total that is present but no number is stored as
    // 0, whereas a missing total would have left the 5.
    page.totalnum = 5;
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    EXPECT_EQ(page.totalnum, 0);
    ASSERT_EQ(page.pictures.size(), 3u);
    EXPECT_EQ(page.pictures[0].picid, 12);
    EXPECT_EQ(page.pictures[0].mod, -3);
    EXPECT_EQ(page.pictures[0].picture, nullptr);
    EXPECT_EQ(page.pictures[0].length, 0u);
    EXPECT_EQ(page.pictures[1].picid, 0);
    EXPECT_EQ(page.pictures[1].picture, nullptr);
    // A number beyond the range stops at the largest 32-bit value.
    EXPECT_EQ(page.pictures[2].picid, 2147483647);
    EXPECT_EQ(BytesOf(page.pictures[2].picture, page.pictures[2].length), kBytesA);
}

TEST_F(FacePictureQuery, PageFailuresLeaveThePageAsItWas) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    const Case cases[] = {
        {"device error", {200, {}, XmlReply(21, "<totalnum>9</totalnum>" + PictureElement(1, kPicA))}, 21},
        {"no content", {200, {}, XmlReplyNoContent(0)}, -1},
        {"no XML", {200, {}, "<envelope>"}, -1},
        {"HTTP status", {404, {}, ""}, 404},
    };
    FacePicPageRequest request;
    request.handleid = "H";
    // A good page comes first, so that the failures have something to spoil. It stays in place
    // through the loop: if the device error's content were read, the total would turn to 9 and a
    // second picture would appear.
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>4</totalnum>" + PictureElement(1, kPicA)));
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("get.facepicv2.querymsg", c.reply);
        EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), c.rc);
        EXPECT_EQ(page.totalnum, 4);
        // Stops the test when the size is wrong, so the access below cannot go past the end.
        ASSERT_EQ(page.pictures.size(), 1u);
        ExpectPicture(page.pictures[0], 1, kBytesA);
    }
}

// Memory that runs out for any picture of a reply fails the read: the
// pictures of that reply are freed again, the page keeps what it held and
// the pictures by number stay empty.
TEST_F(FacePictureQuery, NoMemoryForAPictureReadsNothingOfTheReply) {
    const std::string pictures = PictureElement(2, kPicA) + PictureElement(3, "@@not base64@@") +
                                 PictureElement(4, kPicB) + PictureElement(5, kPicA);
    FacePicPageRequest request;
    request.handleid = "H";
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>4</totalnum>" + PictureElement(1, kPicA)));
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);

    // The picture that is not Base64 allocates nothing: the third buffer is
    // the last picture's.
    for (size_t pass : {0u, 1u, 2u}) {
        SCOPED_TRACE(pass);
        device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>9</totalnum>" + pictures));
        device.Queue("get.facepicv2.queryData", XmlReply(0, "<piclist>" + pictures + "</piclist>"));
        std::vector<FacePicData> out = {{1, nullptr, 0}};
        {
            HandOverFailure failure(pass, 1);
            EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), -1);
        }
        {
            HandOverFailure failure(pass, 1);
            EXPECT_EQ(RZCGIQureyPictureById(handle, {2, 3, 4, 5}, &out), -1);
        }
        EXPECT_EQ(page.totalnum, 4);
        ASSERT_EQ(page.pictures.size(), 1u);
        ExpectPicture(page.pictures[0], 1, kBytesA);
        EXPECT_TRUE(out.empty());
    }

    // With memory enough, the same replies give every picture.
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>9</totalnum>" + pictures));
    device.Queue("get.facepicv2.queryData", XmlReply(0, "<piclist>" + pictures + "</piclist>"));
    HandOverFailure failure(3, 1);
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    EXPECT_EQ(page.totalnum, 9);
    ASSERT_EQ(page.pictures.size(), 5u);
    ExpectPicture(page.pictures[1], 2, kBytesA);
    ExpectPicture(page.pictures[2], 3, {});
    ExpectPicture(page.pictures[3], 4, kBytesB);
    ExpectPicture(page.pictures[4], 5, kBytesA);
    RZHandOverSetFailure(3, 1);
    ASSERT_EQ(RZCGIQureyPictureById(handle, {2, 3, 4, 5}, &data), 0);
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(BytesOf(data[0].picture, data[0].length), kBytesA);
    EXPECT_EQ(data[1].picture, nullptr);
    EXPECT_EQ(BytesOf(data[2].picture, data[2].length), kBytesB);
    EXPECT_EQ(BytesOf(data[3].picture, data[3].length), kBytesA);
}

// A page with pictures may take longer than the usual five seconds.
TEST_F(FacePictureQuery, APageWaitsFifteenSecondsTheOthersFive) {
    // The replies are prepared for three different commands. The request leaves withpic unset,
    // which is sent as "false", so the longer wait belongs to the page command itself and not to
    // the wish for pictures.
    device.Queue("get.facepicv2.queryhandle", XmlReply(0, "<handleid>H</handleid>"));
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>1</totalnum>"));
    device.Queue("get.facepicv2.queryData", XmlReply(0, "<piclist></piclist>"));
    FacePicQuery query;
    FacePicPageRequest request;
    request.handleid = "H";
    TimeoutLog log;
    EXPECT_EQ(RZCGIGetHandleForPictureQuery(handle, &query), 0);
    EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    EXPECT_EQ(RZCGIQureyPictureById(handle, {1}, &data), 0);
    // The waits are in milliseconds and in the order of the calls above, so moving a call means
    // moving its value too.
    EXPECT_EQ(log.Values(), (std::vector<unsigned>{5000, 15000, 5000}));
    EXPECT_EQ(page.totalnum, 1);
}

// A pretty-printed reply indents a picture's Base64 text with blanks, tabs
// and line breaks: they are no part of the picture.
TEST_F(FacePictureQuery, PicturesIndentedInTheReplyDecodeWhole) {
    // Blanks stand before, after and in the middle of the text, with a carriage return among them.
    // Once they are gone the usual eight characters remain, and a decoder that stopped at the
    // first blank would lose the end of the picture.
    const std::string indented = "\n\t\t\tAAEC \r\n\t\t\t/w==\n\t\t";
    const std::string spaced = "\n      aGVs\n      bG8=\n    ";
    device.Queue("get.facepicv2.querymsg",
                 XmlReply(0, "\n  <totalnum>2</totalnum>\n  " + PictureElement(1, indented.c_str()) + "\n  " +
                                 PictureElement(2, spaced.c_str()) + "\n"));
    FacePicPageRequest request;
    request.handleid = "H";
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    ASSERT_EQ(page.pictures.size(), 2u);
    ExpectPicture(page.pictures[0], 1, kBytesA);
    ExpectPicture(page.pictures[1], 2, kBytesB);

    // The same two texts go through the query by number, since both ways of reading a picture have
    // to skip the blanks.
    device.Queue("get.facepicv2.queryData",
                 XmlReply(0, "<piclist>\n\t<pic id=\"4\">" + indented + "</pic>\n\t<pic id=\"5\">" + spaced +
                                 "</pic>\n</piclist>"));
    ASSERT_EQ(RZCGIQureyPictureById(handle, {4, 5}, &data), 0);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(BytesOf(data[0].picture, data[0].length), kBytesA);
    EXPECT_EQ(BytesOf(data[1].picture, data[1].length), kBytesB);
}

// However many picture elements a reply holds, one reply adds at most
// RZCGI_FACE_PICTURES records, the first ones in order.
TEST_F(FacePictureQuery, OneReplyAddsNoMorePicturesThanTheBound) {
    // The elements are numbered from 1 and run three past the bound, so the number of the last
    // record shows where reading stopped.
    std::string elements;
    for (int i = 0; i < RZCGI_FACE_PICTURES + 3; ++i) elements += "<p id=\"" + std::to_string(i + 1) + "\"/>";
    device.Queue("get.facepicv2.querymsg", XmlReply(0, elements + "<totalnum>77777</totalnum>"));
    FacePicPageRequest request;
    request.handleid = "H";
    // One record is already there. The page ends with 1 + RZCGI_FACE_PICTURES records, so the
    // bound applies to what one reply adds and not to the size of the page.
    page.pictures.resize(1);
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    // The total stands behind the surplus pictures and is still read, so reaching the bound does
    // not end the walk through the content.
    EXPECT_EQ(page.totalnum, 77777);
    ASSERT_EQ(page.pictures.size(), 1u + RZCGI_FACE_PICTURES);
    EXPECT_EQ(page.pictures[1].picid, 1);
    EXPECT_EQ(page.pictures[RZCGI_FACE_PICTURES].picid, RZCGI_FACE_PICTURES);

    device.Queue("get.facepicv2.queryData", XmlReply(0, "<piclist>" + elements + "</piclist>"));
    // One number is asked for and a full load comes back: the output follows the reply, bounded
    // only by RZCGI_FACE_PICTURES, and is not matched against the request.
    ASSERT_EQ(RZCGIQureyPictureById(handle, {1}, &data), 0);
    ASSERT_EQ(data.size(), static_cast<size_t>(RZCGI_FACE_PICTURES));
    EXPECT_EQ(data.back().id, RZCGI_FACE_PICTURES);
}

// A page is never asked larger than one reply is read: a limit of
// RZCGI_FACE_PICTURES goes out as it is and its page is read whole; a larger
// one is refused before anything is sent, the page left as it was.
TEST_F(FacePictureQuery, APageIsNeverAskedLargerThanAReplyIsRead) {
    std::string elements;
    for (int i = 0; i < RZCGI_FACE_PICTURES; ++i) elements += "<p id=\"" + std::to_string(i + 1) + "\"/>";
    device.Queue("get.facepicv2.querymsg", XmlReply(0, "<totalnum>30000</totalnum>" + elements));
    FacePicPageRequest request;
    request.handleid = "H";
    request.offset = 10000;
    request.limit = RZCGI_FACE_PICTURES;
    ASSERT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), PageRequest("H", 10000, 10000, "false"));
    EXPECT_EQ(page.totalnum, 30000);
    ASSERT_EQ(page.pictures.size(), static_cast<size_t>(RZCGI_FACE_PICTURES));
    EXPECT_EQ(page.pictures.back().picid, RZCGI_FACE_PICTURES);

    for (int32_t limit : {RZCGI_FACE_PICTURES + 1, 20000, INT32_MAX}) {
        SCOPED_TRACE(limit);
        device.ClearLog();
        request.limit = limit;
        EXPECT_EQ(RZCGIQueryPictureByHandle(handle, &request, &page), -4);
        EXPECT_NO_REQUEST(device);
        EXPECT_EQ(page.totalnum, 30000);
        EXPECT_EQ(page.pictures.size(), static_cast<size_t>(RZCGI_FACE_PICTURES));
    }
}

// The same for pictures by number: RZCGI_FACE_PICTURES numbers go out in
// one request, one more is refused before anything is sent.
TEST_F(FacePictureQuery, ByIdNeverAsksForMorePicturesThanAReplyIsRead) {
    std::vector<int32_t> ids;
    std::string numbers;
    for (int32_t i = 1; i <= RZCGI_FACE_PICTURES; ++i) {
        ids.push_back(i);
        numbers += "<picid>" + std::to_string(i) + "</picid>";
    }
    device.Queue("get.facepicv2.queryData", XmlReply(0, "<piclist><pic id=\"7\"/></piclist>"));
    ASSERT_EQ(RZCGIQureyPictureById(handle, ids, &data), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.facepicv2.queryData",
                                  "<content><facepic><picidlist>" + numbers + "</picidlist></facepic></content>"));
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].id, 7);

    device.ClearLog();
    ids.push_back(RZCGI_FACE_PICTURES + 1);
    EXPECT_EQ(RZCGIQureyPictureById(handle, ids, &data), -4);
    EXPECT_NO_REQUEST(device);
    ASSERT_EQ(data.size(), 1u);  // left as it was
    EXPECT_EQ(data[0].id, 7);
}

// ---- Pictures by number ---------------------------------------------------------

TEST_F(FacePictureQuery, ByIdSendsTheNumbersAndReadsEveryPicture) {
    // The second element has a number but no text, and the third has a picture but no number and
    // another name. Each still gives a record in the reply's order, so a caller should go by the
    // id and check the picture pointer.
    device.Queue("get.facepicv2.queryData",
                 XmlReply(0, "<piclist><pic id=\"4\">" + std::string(kPicA) + "</pic><pic id=\"-5\"></pic>"
                             "<other>" + kPicB + "</other></piclist>"));
    ASSERT_EQ(RZCGIQureyPictureById(handle, {4, -5, 0}, &data), 0);
    ASSERT_EQ(device.Count(), 1u);
    // The numbers sit one level deeper than in a deletion, inside a facepic element, and go out in
    // the caller's order without a range check.
    EXPECT_EQ(Body(0), XmlRequest("get.facepicv2.queryData",
                                  "<content><facepic><picidlist><picid>4</picid><picid>-5</picid><picid>0</picid>"
                                  "</picidlist></facepic></content>"));
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].id, 4);
    EXPECT_EQ(BytesOf(data[0].picture, data[0].length), kBytesA);
    EXPECT_EQ(data[1].id, -5);
    EXPECT_EQ(data[1].picture, nullptr);
    EXPECT_EQ(data[1].length, 0u);
    EXPECT_EQ(data[2].id, 0);  // no "id"
    EXPECT_EQ(BytesOf(data[2].picture, data[2].length), kBytesB);
}

// The output is emptied before the request; a failure leaves it empty.
TEST_F(FacePictureQuery, ByIdEmptiesTheOutputFirst) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    // Pictures are accepted only within a piclist; one placed directly in the content counts as no
    // answer and gives -1. A piclist with nothing in it is a success.
    const Case cases[] = {
        {"success", {200, {}, XmlReply(0, "<piclist></piclist>")}, 0},
        {"device error", {200, {}, XmlReply(8, "<piclist><pic id=\"1\"/></piclist>")}, 8},
        {"no piclist", {200, {}, XmlReply(0, "<pic id=\"1\"/>")}, -1},
        {"no XML", {200, {}, ""}, -1},
        {"HTTP status", {503, {}, ""}, 503},
    };
    uint8_t kept[2] = {1, 2};  // the caller's buffer, not the library's to free
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the vector drops its records without freeing their buffers: this one is a local
        // array, which free could not take. A caller that reuses a filled vector has to free the
        // pictures before the call.
        std::vector<FacePicData> out = {{1, kept, 2}, {2, nullptr, 0}};
        device.Queue("get.facepicv2.queryData", c.reply);
        EXPECT_EQ(RZCGIQureyPictureById(handle, {1}, &out), c.rc);
        EXPECT_TRUE(out.empty());
    }
    // Refused arguments leave it as it was.
    std::vector<FacePicData> out = {{1, kept, 2}};
    // The arguments are checked before the output is emptied, so after -4 the caller still holds
    // its records and the buffers they point to.
    EXPECT_EQ(RZCGIQureyPictureById(handle, {}, &out), -4);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].picture, kept);
}

}  // namespace
