// Plate-recognition messages: the subscription, the pages of a search into
// the caller's list, and the pictures of chosen messages.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/handover_failure.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/plate_message.h"
#include "session/session_support.h"

using fake::FakeDevice;
using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

// The "data" element of message i as a device sends it.
std::string Data(int i) {
    // The longest element built here stays well below 320 characters, and snprintf would cut
    // rather than overrun if a number grew.
    char text[320];
    // The time is derived from i, so each message can be told from its neighbours: i = 75 gives
    // 05:01:15. ExpectMessage repeats this arithmetic, so the two must change together.
    std::snprintf(text, sizeof text,
                  "<data tm=\"2026-03-04 05:%02d:%02d\" id=\"plate-%d\" color=\"blue\" event=\"lpr\">"
                  "<big>B%d</big><body>Y%d</body><plate>P%d</plate></data>",
                  i / 60 % 60, i % 60, i, i, i, i);
    return text;
}

// A page reply holding messages from .. from + n - 1.
std::string Page(int from, int n, int error = 0) {
    // Page(50, 50) holds messages 50 to 99. With n = 0 the loop adds nothing and the content is
    // empty. Message n + from is not part of the page.
    std::string content;
    for (int i = from; i < from + n; ++i) content += Data(i);
    return XmlReply(error, content);
}

// Both values go into the XML as they stand. That lets a test send a total that is negative or not
// a number, but a handle with special characters must be passed already escaped.
std::string SubscribeReply(const std::string& total, const std::string& hd = "H1") {
    return XmlReply(0, "<hd>" + hd + "</hd><total>" + total + "</total>");
}

// The expected body is compared as a whole string, so element order counts as well as the values.
// The handle must be given in its escaped form.
std::string PageRequest(const std::string& hd, int offset, int limit) {
    return XmlRequest("get.lpr.msg", "<content><hd>" + hd + "</hd><offset>" + std::to_string(offset) +
                                         "</offset><limit>" + std::to_string(limit) + "</limit></content>");
}

// The form expected when the subscription announces no positive total: there is nothing to page
// through, so offset and limit are left out.
std::string ShortPageRequest(const std::string& hd) {
    return XmlRequest("get.lpr.msg", "<content><hd>" + hd + "</hd></content>");
}

// Every field of message i as Data(i) describes it.
void ExpectMessage(const PlateMsg& msg, int i) {
    // The trace names the message in a failure report; without it, checks made in a loop over
    // several messages would look alike.
    SCOPED_TRACE("message " + std::to_string(i));
    char tm[32];
    std::snprintf(tm, sizeof tm, "2026-03-04 05:%02d:%02d", i / 60 % 60, i % 60);
    EXPECT_STREQ(msg.tm, tm);
    EXPECT_EQ(std::string(msg.id), "plate-" + std::to_string(i));
    EXPECT_STREQ(msg.color, "blue");
    EXPECT_STREQ(msg.event, "lpr");
    EXPECT_EQ(std::string(msg.big), "B" + std::to_string(i));
    EXPECT_EQ(std::string(msg.body), "Y" + std::to_string(i));
    EXPECT_EQ(std::string(msg.plate), "P" + std::to_string(i));
}

// N is deduced from the array, so the field's own size limits the copy: longer text is cut and
// still terminated. Passing a pointer does not compile, which keeps the size honest.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    // The text goes through "%s" so that a percent sign in it is copied and not taken as a format.
    std::snprintf(field, N, "%s", text);
}

// Fixture for the searches: a query with known values and a list that looks used. The device and
// its handle come from the base class, whose SetUp must run first.
class PlateMessages : public fake::DeviceSession {
protected:
    void SetUp() override {
        fake::DeviceSession::SetUp();
        query.maxcnt = 500;
        query.chnmsk = "1,2,3";
        SetField(query.st, "2026-03-04 00:00:00");
        SetField(query.ed, "2026-03-04 23:59:59");
        // A list left over from an earlier search: nothing of it may survive.
        list->count = 7;
        // A handle and an id that no reply contains, so finding "stale" afterwards would mean the
        // library left old content standing.
        SetField(list->hd, "stale");
        SetField(list->msgs[0].id, "stale");
    }
    // Reads the device's log, which grows until ClearLog. Tests that loop over cases clear it each
    // round, otherwise the page counts would add up.
    std::vector<fake::Request> PageRequests() const { return device.RequestsOf("get.lpr.msg"); }

    // Value-initialised, so id, event and library are empty texts unless a test sets them; the
    // expected subscription relies on that for its three empty filter elements.
    PlateQuery query{};
    // Kept on the heap because the list holds over a thousand messages inline, and
    // value-initialised so that untouched slots read as empty strings.
    std::unique_ptr<PlateMsgList> list = std::make_unique<PlateMsgList>();
};

// What the query from SetUp must turn into. The empty filter elements are still sent, not omitted.
const char kSubscribeContent[] =
    "<content><chnmsk>1,2,3</chnmsk><st>2026-03-04 00:00:00</st><ed>2026-03-04 23:59:59</ed>"
    "<maxcnt>500</maxcnt><filter><id></id><event></event><library></library></filter></content>";

// ---- Search ------------------------------------------------------------------

TEST_F(PlateMessages, ThreePagesOfASearch) {
    // Replies are queued per command and used in the order queued, so each page reply has to match
    // the offset the library is expected to ask for at that point.
    device.Queue("get.lpr.subscribe", SubscribeReply("120"));
    device.Queue("get.lpr.msg", Page(0, 50));
    device.Queue("get.lpr.msg", Page(50, 50));
    device.Queue("get.lpr.msg", Page(100, 20));
    // Created just before the call, so it holds the time-outs of that call alone, in the order of
    // the requests.
    TimeoutLog timeouts;

    ASSERT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 7000), 0);

    // One subscription and three pages. A total of 120 gives offsets 0, 50 and 100; the next would
    // be 150, which is past the total. The limit stays 50 even for the last page, where 20
    // messages remain.
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].body, XmlRequest("get.lpr.subscribe", kSubscribeContent));
    EXPECT_EQ(requests[1].body, PageRequest("H1", 0, 50));
    EXPECT_EQ(requests[2].body, PageRequest("H1", 50, 50));
    EXPECT_EQ(requests[3].body, PageRequest("H1", 100, 50));
    // The subscription waits as long as the caller said, the pages the usual time.
    EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{7000, 5000, 5000, 5000}));

    EXPECT_EQ(list->count, 120);
    EXPECT_STREQ(list->hd, "H1");
    // The indices sit on both sides of each page border (49 and 50, 99 and 100) and at both ends,
    // where an offset error while appending would show first.
    for (int i : {0, 1, 49, 50, 99, 100, 119}) ExpectMessage(list->msgs[i], i);
    EXPECT_STREQ(list->msgs[120].id, "");
}

TEST_F(PlateMessages, PagesFollowTheTotal) {
    // Each case pairs a subscription reply with the page requests it must lead to.
    struct Case {
        const char* subscribe;  // content of the subscription reply
        std::vector<int> offsets;  // -1: the short form without offset and limit
    };
    // The number of pages is the total divided by 50, rounded up: 50 gives one page, 51 gives two.
    // A missing, zero or negative total still leads to one request, in the short form.
    const Case cases[] = {
        {"<hd>H1</hd>", {-1}},
        {"<hd>H1</hd><total>0</total>", {-1}},
        {"<hd>H1</hd><total>-3</total>", {-1}},
        {"<hd>H1</hd><total>1</total>", {0}},
        {"<hd>H1</hd><total>50</total>", {0}},
        {"<hd>H1</hd><total>51</total>", {0, 50}},
        {"<hd>H1</hd><total>7 messages</total>", {0}},  // read as atoi reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subscribe);
        device.ClearLog();
        device.Queue("get.lpr.subscribe", XmlReply(0, c.subscribe));
        // Each page brings a single message, far fewer than the total may promise. The requests
        // still have to follow the announced total, not the number of messages received.
        for (size_t i = 0; i < c.offsets.size(); ++i)
            device.Queue("get.lpr.msg", Page(static_cast<int>(i), 1));

        TimeoutLog timeouts;
        EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
        // A caller time-out of 0 is the usual 5000 ms.
        EXPECT_EQ(timeouts.Values(), std::vector<unsigned>(c.offsets.size() + 1, 5000));
        auto pages = PageRequests();
        ASSERT_EQ(pages.size(), c.offsets.size());
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(pages[i].body, c.offsets[i] < 0 ? ShortPageRequest("H1") : PageRequest("H1", c.offsets[i], 50));
        // With one message per page the count equals the number of pages. It does not carry over
        // from the previous case, although the same list is reused.
        EXPECT_EQ(list->count, static_cast<int>(c.offsets.size()));
    }
}

TEST_F(PlateMessages, SearchWithoutHitsIsAnEmptyPage) {
    // The device reports no match and answers the one short page with an
    // empty content: an empty page is a failure, the list stays empty.
    device.Queue("get.lpr.subscribe", SubscribeReply("0"));
    // The content element is present but has no child, which is treated differently from a content
    // holding some other element: that one counts as a page without messages and succeeds.
    device.Queue("get.lpr.msg", XmlReply(0, ""));
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), -1);
    ASSERT_EQ(PageRequests().size(), 1u);
    EXPECT_EQ(PageRequests()[0].body, ShortPageRequest("H1"));
    EXPECT_EQ(list->count, 0);
    // The subscription did deliver "H1", but the handle reaches the list only once a page has been
    // read, so a failing first page leaves it empty.
    EXPECT_STREQ(list->hd, "");
    EXPECT_STREQ(list->msgs[0].id, "");
}

// Paging must end at the list's capacity even though the total promises more. The capacity lies
// above 1000, since the twentieth page does not fill the list, and at most at 1050.
TEST_F(PlateMessages, ListStopsFullWithoutFurtherPages) {
    device.Queue("get.lpr.subscribe", SubscribeReply("1100"));
    // Queues 22 replies for offsets 0 to 1050, one more than should be used, so a needless further
    // request would get a normal answer and show up in the page count.
    for (int offset = 0; offset < 1100; offset += 50) device.Queue("get.lpr.msg", Page(offset, 50));

    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    auto pages = PageRequests();
    ASSERT_EQ(pages.size(), 21u);  // offsets 0 to 1000; the list is full after the last
    EXPECT_EQ(pages[20].body, PageRequest("H1", 1000, 50));
    EXPECT_EQ(list->count, RZCGI_PLATE_MSGS);
    ExpectMessage(list->msgs[0], 0);
    // The last page fits only in part, so this slot shows that the messages before the cut are
    // stored in full and in place.
    ExpectMessage(list->msgs[RZCGI_PLATE_MSGS - 1], RZCGI_PLATE_MSGS - 1);
}

// Here the capacity is reached inside a single page, so checking it between pages would not be
// enough: the reader has to stop at the last slot while messages are still coming. The surplus is
// dropped and the call succeeds.
TEST_F(PlateMessages, OnePageMayNotOverfillTheList) {
    device.Queue("get.lpr.subscribe", SubscribeReply("1"));
    device.Queue("get.lpr.msg", Page(0, RZCGI_PLATE_MSGS + 30));
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    EXPECT_EQ(list->count, RZCGI_PLATE_MSGS);
    ExpectMessage(list->msgs[RZCGI_PLATE_MSGS - 1], RZCGI_PLATE_MSGS - 1);
}

TEST_F(PlateMessages, FailingPageStopsTheSearch) {
    struct Case {
        const char* what;
        Reply reply;  // answer to the second page
        int result;
        int count;    // messages in the list afterwards
    };
    // The first page always leaves 50 messages. The first four replies add none; the last two add
    // what they carry, 50 + 50 = 100 and 50 + 1 = 51, even though the call reports a failure.
    const Case cases[] = {
        {"HTTP error", Reply{500, {}, "busy"}, 500, 50},
        {"no XML", Reply{200, {}, "<envelope><body>"}, -1, 50},
        {"no content", Reply{200, {}, fake::XmlReplyNoContent(0)}, -1, 50},
        {"empty page", Reply{200, {}, XmlReply(0, "")}, -1, 50},
        // The page's messages stay, the device's error is reported.
        {"device error", Reply{200, {}, Page(50, 50, 7)}, 7, 100},
        {"no error element", Reply{200, {}, "<envelope><body><content>" + Data(50) + "</content></body></envelope>"},
         -1, 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearLog();
        // A total of 150 calls for three pages, so a search that went on after the failing second
        // page would show as a third request.
        device.Queue("get.lpr.subscribe", SubscribeReply("150"));
        device.Queue("get.lpr.msg", Page(0, 50));
        device.Queue("get.lpr.msg", c.reply);

        EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), c.result);
        EXPECT_EQ(PageRequests().size(), 2u);  // the third page is not asked for
        EXPECT_EQ(list->count, c.count);
        EXPECT_STREQ(list->hd, "H1");
        ExpectMessage(list->msgs[49], 49);
        // The "device error" case fills slots up to 99, and the next case expects slot 51 to be
        // empty. Each search therefore has to clear the messages themselves, not merely reset the
        // count.
        EXPECT_STREQ(list->msgs[c.count].id, "");
    }
}

TEST_F(PlateMessages, FirstPageWithDeviceErrorKeepsItsMessages) {
    // In the short form and in the paged one, the page's messages and the
    // handle stay in the list, and the device's error is the result.
    for (const char* total : {"0", "2"}) {
        // Total "0" leads to the short request and "2" to the paged one; both must treat the reply
        // alike.
        SCOPED_TRACE(total);
        device.ClearLog();
        device.Queue("get.lpr.subscribe", SubscribeReply(total));
        // Two messages together with error 6: the messages must be stored before the error is
        // returned, or the caller would lose them.
        device.Queue("get.lpr.msg", Page(0, 2, 6));
        EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 6);
        EXPECT_EQ(PageRequests().size(), 1u);
        EXPECT_EQ(list->count, 2);
        EXPECT_STREQ(list->hd, "H1");
        ExpectMessage(list->msgs[0], 0);
        ExpectMessage(list->msgs[1], 1);
        EXPECT_STREQ(list->msgs[2].id, "");
    }
}

TEST_F(PlateMessages, EmptyHandleIsSentEmpty) {
    // An hd element that is present but empty counts as a handle and the search goes on. A missing
    // hd element ends it, as the failed subscriptions show.
    device.Queue("get.lpr.subscribe", XmlReply(0, "<hd/><total>1</total>"));
    device.Queue("get.lpr.msg", Page(0, 1));
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    EXPECT_EQ(PageRequests().at(0).body, PageRequest("", 0, 50));
    EXPECT_STREQ(list->hd, "");
    EXPECT_EQ(list->count, 1);
}

TEST_F(PlateMessages, FailedSubscriptionSendsNoPage) {
    struct Case {
        const char* what;
        Reply reply;
        int result;
    };
    // A non-zero error from the device is the result, with or without a handle. If the error is 0
    // or missing, a subscription that cannot be used gives -1. An HTTP failure returns its status
    // code.
    const Case cases[] = {
        {"no hd, error 0", Reply{200, {}, XmlReply(0, "<total>5</total>")}, -1},
        {"no hd, device error", Reply{200, {}, XmlReply(12, "<total>5</total>")}, 12},
        {"hd and device error", Reply{200, {}, XmlReply(9, "<hd>H1</hd><total>5</total>")}, 9},
        {"hd without error", Reply{200, {}, "<envelope><body><content><hd>H1</hd></content></body></envelope>"}, -1},
        {"no XML", Reply{200, {}, "hd"}, -1},
        {"HTTP error", Reply{404, {}, ""}, 404},
        // A handle the list cannot hold whole is refused, never cut.
        {"handle of 24 characters", Reply{200, {}, SubscribeReply("5", std::string(24, 'h'))}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearLog();
        // Made stale again in each round because the call before has emptied the list; otherwise
        // later cases could pass without any clearing.
        list->count = 3;
        SetField(list->hd, "stale");
        device.Queue("get.lpr.subscribe", c.reply);
        EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), c.result);
        EXPECT_EQ(device.RequestsOf("get.lpr.subscribe").size(), 1u);
        // Without a usable handle no page may be requested, even where the reply announced a total
        // of 5.
        EXPECT_TRUE(PageRequests().empty());
        EXPECT_EQ(list->count, 0);
        EXPECT_STREQ(list->hd, "");
    }
}

TEST_F(PlateMessages, HandleOf23CharactersIsKeptWhole) {
    // The longest handle that fits: 23 characters plus the terminator. One more is refused, so the
    // two tests together fix the limit on both sides.
    const std::string hd(23, 'h');
    device.Queue("get.lpr.subscribe", SubscribeReply("1", hd));
    device.Queue("get.lpr.msg", Page(0, 1));
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    EXPECT_EQ(PageRequests().at(0).body, PageRequest(hd, 0, 50));
    EXPECT_EQ(std::string(list->hd), hd);
}

TEST_F(PlateMessages, CallerAndDeviceTextsAreEscaped) {
    // A negative maximum is passed on as it is; the library does not check or correct it.
    query.maxcnt = -2;
    query.chnmsk = "1&2<3";
    // These texts contain characters that would change the structure of the request if written
    // raw; the last one would close its element and open another.
    SetField(query.id, "a<b");
    SetField(query.event, "x&y>");
    SetField(query.library, "</library><evil/>");
    std::memset(query.st, 's', sizeof query.st);  // no terminator: read to the width only
    SetField(query.ed, "");
    // The handle is escaped in the reply, so the reader decodes it to "a&b". It must be escaped
    // once more for the page request, and exactly once, or the device would receive a different
    // handle.
    device.Queue("get.lpr.subscribe", SubscribeReply("1", "a&amp;b"));
    device.Queue("get.lpr.msg", Page(0, 1));

    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The st field is 20 characters wide and full to the end, so 20 letters are expected and
    // nothing from the memory behind it.
    EXPECT_EQ(requests[0].body,
              XmlRequest("get.lpr.subscribe",
                         "<content><chnmsk>1&amp;2&lt;3</chnmsk><st>" + std::string(20, 's') +
                             "</st><ed></ed><maxcnt>-2</maxcnt><filter><id>a&lt;b</id><event>x&amp;y&gt;</event>"
                             "<library>&lt;/library&gt;&lt;evil/&gt;</library></filter></content>"));
    // The device's handle goes back escaped and is kept as the device meant it.
    EXPECT_EQ(requests[1].body, PageRequest("a&amp;b", 0, 50));
    EXPECT_STREQ(list->hd, "a&b");
}

// ---- Reading the messages of a page ----------------------------------------------

TEST_F(PlateMessages, MessageFields) {
    // The order of these members is the order of the values in each expected row below: the three
    // pictures first, then the attributes.
    struct Fields {
        std::string big, body, plate, tm, id, color, event;
    };
    struct Case {
        std::string data;
        Fields expected;
    };
    // Lengths around the limits: 24 characters are one too many for a picture id, 23 just fit, and
    // 40 exceed the message id, which keeps 31.
    const std::string big24(24, 'b'), body23(23, 'y'), id40(40, 'i');
    // "libName" and "event" share one field. "libName" overwrites whatever is there, while "event"
    // fills the field only if it is still empty, so a first event stays and one after an empty
    // value is taken. Attribute names are compared with regard to case.
    const Case cases[] = {
        {"<data libName=\"lib1\" event=\"ev1\"/>", {"", "", "", "", "", "", "lib1"}},
        {"<data event=\"ev1\" libName=\"lib1\"/>", {"", "", "", "", "", "", "lib1"}},
        {"<data event=\"first\" event=\"second\" tm=\"t\"/>", {"", "", "", "t", "", "", "first"}},
        {"<data event=\"\" libName=\"\" color=\"\" event=\"late\"/>", {"", "", "", "", "", "", "late"}},
        {"<data Event=\"no\" ID=\"no\" other=\"no\"/>", {"", "", "", "", "", "", ""}},
        // Texts longer than their fields are cut; picture ids are left out.
        {"<data tm=\"2026-03-04 05:06:07.123456\" id=\"" + id40 +
             "\" color=\"a-very-long-colour-name\" libName=\"a-very-long-library\">"
             "<big>" + big24 + "</big><body>" + body23 + "</body></data>",
         {"", body23, "", "2026-03-04 05:06:07", std::string(31, 'i'), "a-very-long-col", "a-very-long-lib"}},
        // Pictures are found at any depth; an empty element leaves the field empty.
        {"<data><pics><big>deep</big></pics><body/><plate>p&amp;1</plate></data>",
         {"deep", "", "p&1", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        device.Queue("get.lpr.subscribe", SubscribeReply("1"));
        device.Queue("get.lpr.msg", XmlReply(0, c.data));
        ASSERT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
        ASSERT_EQ(list->count, 1);
        // The fields are char arrays compared with std::string, so the checks below compare text
        // up to the terminator; bytes after it are the subject of the next test.
        const PlateMsg& m = list->msgs[0];
        EXPECT_EQ(m.big, c.expected.big);
        EXPECT_EQ(m.body, c.expected.body);
        EXPECT_EQ(m.plate, c.expected.plate);
        EXPECT_EQ(m.tm, c.expected.tm);
        EXPECT_EQ(m.id, c.expected.id);
        EXPECT_EQ(m.color, c.expected.color);
        EXPECT_EQ(m.event, c.expected.event);
    }
}

TEST_F(PlateMessages, AttributeReplacesTheWholeField) {
    // "libName" clears what "event" left, a later "tm" what the first one
    // left: no byte of the earlier text stays behind the terminator.
    device.Queue("get.lpr.subscribe", SubscribeReply("1"));
    // The first event has 15 characters and fills its field, and the first tm has 19. Each is
    // followed by a one-letter value, which would leave most of the old text in place if it were
    // just copied over.
    device.Queue("get.lpr.msg", XmlReply(0, "<data event=\"abcdefghijklmno\" tm=\"2026-03-04 05:06:07\" "
                                            "libName=\"L\" tm=\"t\"/>"));
    ASSERT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
    ASSERT_EQ(list->count, 1);
    // A char array initialised from a shorter literal is padded with zeros, so memcmp over the
    // full size also checks every byte behind the terminator, which a string comparison would
    // miss.
    const char event[sizeof list->msgs[0].event] = "L";
    const char tm[sizeof list->msgs[0].tm] = "t";
    EXPECT_EQ(std::memcmp(list->msgs[0].event, event, sizeof event), 0);
    EXPECT_EQ(std::memcmp(list->msgs[0].tm, tm, sizeof tm), 0);
}

TEST_F(PlateMessages, PageEndsAtTheFirstOtherElement) {
    struct Case {
        const char* content;
        int count;
    };
    // Reading stops at the first element not named "data", so message "b" behind the note is not
    // seen. "Data" with a capital is such an element too. None of this is a failure: the result is
    // 0 even with no message.
    const Case cases[] = {
        {"<data id=\"a\"/><note/><data id=\"b\"/>", 1},
        {"<note/><data id=\"a\"/>", 0},  // no message, yet the handle is copied
        {"<Data id=\"a\"/>", 0},
        {"<data id=\"a\"/><data id=\"b\"/>", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        device.Queue("get.lpr.subscribe", SubscribeReply("1"));
        device.Queue("get.lpr.msg", XmlReply(0, c.content));
        EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
        EXPECT_EQ(list->count, c.count);
        EXPECT_STREQ(list->hd, "H1");
        EXPECT_STREQ(list->msgs[c.count].id, "");
    }
}

TEST_F(PlateMessages, EndlessTotalIsBounded) {
    // A device announcing ever more messages while its pages bring none.
    device.Queue("get.lpr.subscribe", SubscribeReply("2147483647"));
    // The default reply answers each page request, however many come, with a page that is valid
    // but has no message, so the list never fills and cannot end the paging.
    device.Default("get.lpr.msg", XmlReply(0, "<note/>"));
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), -1);
    auto pages = PageRequests();
    // The number of requests is limited to the capacity of the list. Following the total alone
    // would mean nearly 43 million requests of 50 messages each. Reaching the limit is reported as
    // -1.
    ASSERT_EQ(pages.size(), static_cast<size_t>(RZCGI_PLATE_MSGS));
    EXPECT_EQ(pages.back().body, PageRequest("H1", (RZCGI_PLATE_MSGS - 1) * 50, 50));
    EXPECT_EQ(list->count, 0);
}

TEST_F(PlateMessages, SearchArguments) {
    // A missing session gives -5 and any other missing argument -4, so a caller can tell them
    // apart. Both are decided before anything is sent.
    EXPECT_EQ(RZCGIGetPlateInfo(nullptr, &query, list.get(), 0), -5);
    EXPECT_EQ(RZCGIGetPlateInfo(handle, nullptr, list.get(), 0), -4);
    EXPECT_EQ(RZCGIGetPlateInfo(handle, &query, nullptr, 0), -4);
    EXPECT_NO_REQUEST(device);
}

// ---- Pictures --------------------------------------------------------------------

class PlatePictures : public PlateMessages {
protected:
    // The picture tests start from a list filled by a real search, so its handle "H1" and the ids
    // B0 to B9, Y0 to Y9 and P0 to P9 are what the library itself stored.
    void SetUp() override {
        PlateMessages::SetUp();
        // A search of ten messages to fetch pictures for.
        device.Queue("get.lpr.subscribe", SubscribeReply("10"));
        device.Queue("get.lpr.msg", Page(0, 10));
        // A fatal failure in SetUp makes gtest skip the test body, so no picture test runs on a
        // list that was not filled.
        ASSERT_EQ(RZCGIGetPlateInfo(handle, &query, list.get(), 0), 0);
        ASSERT_EQ(list->count, 10);
        // Drops the search's own requests; the picture tests count from zero.
        device.ClearLog();
    }
    void TearDown() override {
        // The caller owns the returned texts and releases them with free. Null slots are harmless
        // to free, but a marker points into the fixture and must be skipped.
        for (int k = 0; k < RZCGI_PLATE_MSGS; ++k) {
            if (!IsMarker(request->big[k])) std::free(request->big[k]);
            if (!IsMarker(request->body[k])) std::free(request->body[k]);
            if (!IsMarker(request->plate[k])) std::free(request->plate[k]);
        }
        PlateMessages::TearDown();
    }

    // Fills every slot with a marker the library must not free or keep.
    void MarkAllSlots() {
        // A slot holding a malloc'ed text must be freed before this runs, since the pointer is
        // overwritten without a look.
        for (int k = 0; k < RZCGI_PLATE_MSGS; ++k)
            request->big[k] = request->body[k] = request->plate[k] = marker;
    }
    // Compares addresses, not text: the marker reads as an empty string, so a text comparison
    // could not tell it from an empty result.
    bool IsMarker(const char* slot) const { return slot == marker; }

    // Relies on the ids Data gives message k: PictureRequest(5) asks for B5, Y5 and P5 in one
    // request.
    static std::string PictureRequest(int k) {
        const std::string n = std::to_string(k);
        return XmlRequest("get.lpr.data", "<content><hd>H1</hd><big>B" + n + "</big><body>Y" + n +
                                              "</body><plate>P" + n + "</plate></content>");
    }
    // The texts are placed in the XML unchanged, so a test can pass escaped characters or a CDATA
    // section.
    static std::string PictureReply(const std::string& big, const std::string& body, const std::string& plate,
                                    int error = 0) {
        return XmlReply(error, "<big>" + big + "</big><body>" + body + "</body><plate>" + plate + "</plate>");
    }

    char marker[1] = {0};
    // Value-initialised: until a test marks the slots they are null, and start is 0 unless it is
    // set.
    std::unique_ptr<PlatePicRequest> request = std::make_unique<PlatePicRequest>();
};

// A Base64 text of a few hundred kilobytes, like a real picture.
std::string Base64Picture(size_t bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(bytes / 3 * 4 + 4);
    // A fixed seed gives the same text in every run, so a failure can be repeated.
    unsigned state = 12345;
    for (size_t i = 0; i < bytes / 3 * 4; ++i) {
        // Unsigned arithmetic wraps by definition, which this generator depends on; with a signed
        // type the overflow would be undefined.
        state = state * 1103515245u + 12345u;
        // Takes the higher bits because the low bits of such a generator repeat after short
        // periods.
        text += kAlphabet[(state >> 16) % 64];
    }
    return text + "==";
}

TEST_F(PlatePictures, PicturesOfMessagesFiveToSeven) {
    MarkAllSlots();
    const std::string big = Base64Picture(300000);
    // Characters a device escapes come back as they were, bytes above 127 unchanged.
    const std::string bodyXml = "a&amp;b&lt;c&gt;\xc3\xa4\xe2\x82\xac\xff|", bodyText = "a&b<c>\xc3\xa4\xe2\x82\xac\xff|";
    device.Queue("get.lpr.data", PictureReply(big, bodyXml, "plate-5"));
    device.Queue("get.lpr.data", PictureReply("big-6", "body-6", "plate-6"));
    // A CDATA section is the other way to send special characters: its content must come back
    // without decoding and without the section marks.
    device.Queue("get.lpr.data", PictureReply("big-7", "body-7", "<![CDATA[<raw & text>]]>"));
    request->start = 5;
    request->count = 3;
    TimeoutLog timeouts;

    ASSERT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 0);

    EXPECT_EQ(timeouts.Values(), (std::vector<unsigned>{5000, 5000, 5000}));
    auto requests = device.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // One request per message, in list order, starting at the chosen index.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].body, PictureRequest(5 + i));

    ASSERT_NE(request->big[5], nullptr);
    // Checked by length first, so a picture that was cut is reported as two numbers before the
    // texts are compared.
    EXPECT_EQ(std::strlen(request->big[5]), big.size());
    EXPECT_EQ(std::string(request->big[5]), big);
    EXPECT_EQ(std::string(request->body[5]), bodyText);
    EXPECT_STREQ(request->plate[5], "plate-5");
    EXPECT_STREQ(request->big[6], "big-6");
    EXPECT_STREQ(request->body[6], "body-6");
    EXPECT_STREQ(request->plate[6], "plate-6");
    EXPECT_STREQ(request->big[7], "big-7");
    EXPECT_STREQ(request->body[7], "body-7");
    EXPECT_STREQ(request->plate[7], "<raw & text>");
    // Slots are indexed by the message; the others are not touched.
    for (int k : {0, 4, 8, 9, RZCGI_PLATE_MSGS - 1}) {
        EXPECT_TRUE(IsMarker(request->big[k])) << k;
        EXPECT_TRUE(IsMarker(request->body[k])) << k;
        EXPECT_TRUE(IsMarker(request->plate[k])) << k;
    }
}

TEST_F(PlatePictures, MissingPictureLeavesItsSlotNull) {
    MarkAllSlots();
    // The body is missing and the plate is empty; both end as null. The call still succeeds, so a
    // caller must check each slot and not rely on the result.
    device.Queue("get.lpr.data", XmlReply(0, "<big>only-big</big><plate/>"));
    request->start = 2;
    request->count = 1;
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 0);
    EXPECT_STREQ(request->big[2], "only-big");
    EXPECT_EQ(request->body[2], nullptr);   // never stale
    EXPECT_EQ(request->plate[2], nullptr);  // an element without text
}

TEST_F(PlatePictures, PictureReplyForms) {
    // The three pointers describe the slots of message 3 after the call, in the order big, body,
    // plate.
    struct Case {
        const char* what;
        Reply reply;
        int result;
        const char *big, *body, *plate;  // null: the slot stays null
    };
    const std::string envelope = "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope>";
    const Case cases[] = {
        // The pictures count, the missing status is reported.
        {"no error element",
         Reply{200, {}, envelope + "<body><content><big>b</big><body>y</body><plate>p</plate></content></body></envelope>"},
         -1, "b", "y", "p"},
        {"error not a number",
         Reply{200, {}, envelope + "<body><error>x</error><content><big>b</big></content></body></envelope>"}, -1,
         "b", nullptr, nullptr},
        // Only the elements right below the reply's content are pictures.
        {"pictures elsewhere",
         Reply{200, {}, envelope + "<header><big>h</big></header><body><error>0</error><content><pics><big>deep</big>"
                                   "</pics><body>y</body></content><plate>outside</plate></body></envelope>"},
         0, nullptr, "y", nullptr},
        {"HTTP error with pictures", Reply{404, {}, PictureReply("b", "y", "p")}, 404, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 3 holds markers before each call, so an expected null shows that the library
        // cleared the slot itself, even when the HTTP request failed.
        MarkAllSlots();
        device.Queue("get.lpr.data", c.reply);
        request->start = 3;
        request->count = 1;
        EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), c.result);
        const char* expected[] = {c.big, c.body, c.plate};
        // Addresses of the slots rather than their values, so that the loop can also free and
        // reset them.
        char** slots[] = {&request->big[3], &request->body[3], &request->plate[3]};
        for (int i = 0; i < 3; ++i) {
            if (expected[i]) {
                ASSERT_NE(*slots[i], nullptr) << i;
                EXPECT_STREQ(*slots[i], expected[i]) << i;
            } else {
                EXPECT_EQ(*slots[i], nullptr) << i;
            }
            // Must happen before the next round, where MarkAllSlots would overwrite the pointer
            // and leak the text.
            if (!IsMarker(*slots[i])) std::free(*slots[i]);
            *slots[i] = nullptr;
        }
        EXPECT_TRUE(IsMarker(request->big[2]));
        EXPECT_TRUE(IsMarker(request->plate[4]));
    }
    // One request for each of the four cases: none of these replies makes the library ask again.
    EXPECT_EQ(device.Count(), 4u);
}

TEST_F(PlatePictures, FirstFailureIsReportedAndTheOthersStillFetched) {
    MarkAllSlots();
    // Messages 1 to 5 in turn: good, HTTP 500, broken XML, device error 3, good. The later
    // failures would give -1 and 3, but the first one, 500, is kept as the result.
    device.Queue("get.lpr.data", PictureReply("big-1", "body-1", "plate-1"));
    device.Queue("get.lpr.data", Reply{500, {}, PictureReply("x", "x", "x")});
    device.Queue("get.lpr.data", Reply{200, {}, "<envelope><big>"});
    device.Queue("get.lpr.data", PictureReply("big-4", "body-4", "plate-4", 3));
    device.Queue("get.lpr.data", PictureReply("big-5", "body-5", "plate-5"));
    request->start = 1;
    request->count = 5;

    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 500);
    EXPECT_EQ(device.Count(), 5u);
    EXPECT_STREQ(request->big[1], "big-1");
    // A message whose reply could not be read has null slots, so the markers are gone although no
    // text arrived.
    for (int k : {2, 3}) {
        EXPECT_EQ(request->big[k], nullptr) << k;
        EXPECT_EQ(request->body[k], nullptr) << k;
        EXPECT_EQ(request->plate[k], nullptr) << k;
    }
    EXPECT_STREQ(request->plate[4], "plate-4");  // kept, its error reported if it came first
    EXPECT_STREQ(request->plate[5], "plate-5");

    // A device error alone is the result too.
    device.Queue("get.lpr.data", PictureReply("again", "again", "again", 3));
    request->start = 4;
    request->count = 1;
    // The library does not free what it finds in a slot, as the markers show, so the texts of the
    // earlier call have to be released before slot 4 is filled again.
    for (char** slot : {&request->big[4], &request->body[4], &request->plate[4]}) {
        std::free(*slot);
        *slot = nullptr;
    }
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 3);
    EXPECT_STREQ(request->big[4], "again");
}

// Memory that runs out for a picture fails the call at once: what it
// fetched is freed again and every slot of the selection is left null,
// whatever the device answered before.
TEST_F(PlatePictures, NoMemoryForAPictureLeavesEverySlotOfTheSelectionNull) {
    struct Case {
        const char* what;
        size_t pass;      // pictures handed over before the one that fails
        size_t requests;  // requests sent until then
    };
    const Case cases[] = {
        {"first picture", 0, 1},
        {"third picture of the first message", 2, 1},
        {"second picture of the second message", 4, 2},
        {"last picture", 7, 3},
    };
    const std::string replies[] = {PictureReply("big-1", "body-1", "plate-1"),
                                   PictureReply("big-2", "body-2", "plate-2", 3),
                                   PictureReply("big-3", "body-3", "plate-3")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.ClearLog();
        MarkAllSlots();
        for (size_t i = 0; i < c.requests; ++i) device.Queue("get.lpr.data", replies[i]);
        request->start = 1;
        request->count = 3;
        {
            HandOverFailure failure(c.pass, 1);
            EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), -1);
        }
        EXPECT_EQ(device.Count(), c.requests);
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(request->big[k], nullptr) << k;
            EXPECT_EQ(request->body[k], nullptr) << k;
            EXPECT_EQ(request->plate[k], nullptr) << k;
        }
        for (int k : {0, 4, RZCGI_PLATE_MSGS - 1}) {
            EXPECT_TRUE(IsMarker(request->big[k])) << k;
            EXPECT_TRUE(IsMarker(request->body[k])) << k;
            EXPECT_TRUE(IsMarker(request->plate[k])) << k;
        }
    }

    // With memory enough for all nine, the device's error is the result again.
    MarkAllSlots();
    for (const std::string& reply : replies) device.Queue("get.lpr.data", reply);
    request->start = 1;
    request->count = 3;
    HandOverFailure failure(9, 1);
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 3);
    for (int k = 1; k <= 3; ++k) {
        const std::string n = std::to_string(k);
        EXPECT_EQ(std::string(request->big[k]), "big-" + n);
        EXPECT_EQ(std::string(request->body[k]), "body-" + n);
        EXPECT_EQ(std::string(request->plate[k]), "plate-" + n);
    }
}

TEST_F(PlatePictures, SelectionOutsideTheListSendsNothing) {
    struct Case {
        int32_t start, count, listCount;
        int result;
    };
    // The range from start to start + count must lie within both the list's count and its
    // capacity: 9 + 2 = 11 exceeds 10. The INT32_MAX rows would overflow a plain 32-bit sum and
    // slip through such a check. A count of 0 or less selects nothing and gives 0, whatever the
    // start is.
    const Case cases[] = {
        {-1, 1, 10, -4},
        {9, 2, 10, -4},
        {0, 11, 10, -4},
        {10, 1, 10, -4},
        {INT32_MAX, 1, 10, -4},
        {1, INT32_MAX, 10, -4},
        {1039, 2, 2000, -4},  // a list count beyond the capacity
        {0, 1, -1, -4},
        {1040, 1, 1040, -4},
        {0, 0, 10, 0},
        {-5, -1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.count) + " " + std::to_string(c.listCount));
        // The count is set by hand because a caller can change it too; the library may not take it
        // as proof that the slots exist.
        list->count = c.listCount;
        request->start = c.start;
        request->count = c.count;
        EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), c.result);
    }
    EXPECT_NO_REQUEST(device);
    // The last round left a count of -1, which gives 0 with valid arguments. The null checks
    // therefore come before the empty selection is accepted.
    EXPECT_EQ(RZCGIGetPlatePic(nullptr, list.get(), request.get()), -5);
    EXPECT_EQ(RZCGIGetPlatePic(handle, nullptr, request.get()), -4);
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), nullptr), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(PlatePictures, LastMessageOfAFullList) {
    // Raises the count without filling the list: slots from 10 on are still empty, so the request
    // below carries empty body and plate elements.
    list->count = RZCGI_PLATE_MSGS;
    SetField(list->msgs[RZCGI_PLATE_MSGS - 1].big, "last");
    device.Queue("get.lpr.data", PictureReply("b", "y", "p"));
    request->start = RZCGI_PLATE_MSGS - 1;
    request->count = 1;
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 0);
    // Ids that are empty are sent as empty elements; the message is not skipped.
    EXPECT_EQ(fake::XmlContent(device.Last().body),
              "<content><hd>H1</hd><big>last</big><body></body><plate></plate></content>");
    EXPECT_STREQ(request->big[RZCGI_PLATE_MSGS - 1], "b");
}

TEST_F(PlatePictures, TextsOfTheListAreEscaped) {
    // The list holds decoded text, so the handle and the picture ids have to be escaped again on
    // their way into the request.
    SetField(list->hd, "h&1");
    SetField(list->msgs[0].big, "b<0");
    SetField(list->msgs[0].body, "y>0");
    std::memset(list->msgs[0].plate, 'p', sizeof list->msgs[0].plate);  // unterminated: read to the width
    list->msgs[0].tm[0] = '\0';
    device.Queue("get.lpr.data", PictureReply("b", "y", "p"));
    // Start is left at its initial 0, so message 0 is the one requested.
    request->count = 1;
    EXPECT_EQ(RZCGIGetPlatePic(handle, list.get(), request.get()), 0);
    // The plate id fills its 24 characters without a terminator, so exactly 24 letters are
    // expected.
    EXPECT_EQ(device.Last().body,
              XmlRequest("get.lpr.data", "<content><hd>h&amp;1</hd><big>b&lt;0</big><body>y&gt;0</body><plate>" +
                                             std::string(24, 'p') + "</plate></content>"));
}

}  // namespace
