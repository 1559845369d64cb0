// Plate databases over XML against the fake device: the database list, the
// three database commands, and the search, addition and deletion of plates.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/plate_databases.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

// Owns the array that a search hands over. Search() frees the previous array before it starts and
// TearDown() frees the last one, so a test may search several times without freeing anything
// itself. The array must therefore come from malloc or a relative of it.
class PlateDatabases : public fake::DeviceSession {
protected:
    // Frees what a search handed over.
    void TearDown() override {
        std::free(plates);
        fake::DeviceSession::TearDown();
    }
    // Poisons both outputs before the call, so a null pointer or a count of 0 afterwards was
    // written by the search and not left over. This holds for failed searches as well.
    int Search(int32_t index, const char* filter) {
        std::free(plates);
        plates = reinterpret_cast<PlateText*>(0x1);  // a stale pointer the search must reset
        count = 77;
        int rc = RZCGIConfigLicencePlateDatabaseLPSearch(handle, index, filter, &plates, &count);
        if (plates == reinterpret_cast<PlateText*>(0x1)) {
            ADD_FAILURE() << "the search left a stale plate pointer";
            // TearDown() would otherwise pass the made-up address to free().
            plates = nullptr;
        }
        return rc;
    }
    std::vector<std::string> Plates() const {
        std::vector<std::string> out;
        // A null array gives an empty result whatever count says. strnlen stops at the field's 32
        // characters, so a plate without terminator cannot make the copy run on into the next
        // field.
        for (uint32_t i = 0; plates && i < count; ++i) out.emplace_back(plates[i], strnlen(plates[i], 32));
        return out;
    }

    PlateText* plates = nullptr;
    uint32_t count = 0;
};

// A database list reply with n entries "<db><id>..</id><name>..</name></db>".
std::string DbListReply(const std::string& num, int n) {
    // The announced num and the real number of entries are separate arguments, so a test can make
    // them disagree. Ids start at 10, which keeps them distinct from the array index.
    std::string list;
    for (int i = 0; i < n; ++i)
        list += "<db><id>" + std::to_string(10 + i) + "</id><name>list " + std::to_string(i) + "</name></db>";
    return XmlReply(0, "<lprdb><num>" + num + "</num><dblist>" + list + "</dblist></lprdb>");
}

// lprnum is text so that it can be empty, negative or far too large. children is inserted as it
// stands and must already be escaped XML.
std::string SearchReply(const std::string& lprnum, const std::string& children) {
    return XmlReply(0, "<lprnum>" + lprnum + "</lprnum><lprinfo>" + children + "</lprinfo>");
}

// id is the number on the wire, one more than the index given to the search, and lp must already
// be escaped.
std::string SearchRequest(int id, const std::string& lp) {
    return XmlRequest("get.smart.lpr", "<content><dbid>" + std::to_string(id) + "</dbid><lp>" + lp + "</lp></content>");
}

// ---- Database list -------------------------------------------------------------

TEST_F(PlateDatabases, ListFillsEveryEntryInReplyOrder) {
    // The second entry has another element name and its children in reverse order, and the third
    // has no name. Entries are thus taken by position in dblist, while id and name are found by
    // their element names.
    device.Queue("get.smart.lprdb",
                 XmlReply(0, "<lprdb><num>3</num><dblist>"
                             "<db><id>4</id><name>Staff</name></db>"
                             "<item><name>Visitors &amp; guests</name><id>2</id></item>"
                             "<db><id>9</id></db>"
                             "</dblist></lprdb>"));
    PlateDbList list;
    std::memset(&list, 0x5A, sizeof list);  // nothing stale may survive
    ASSERT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("get.smart.lprdb", "<content></content>"));
    EXPECT_EQ(list.num, 3u);
    EXPECT_EQ(list.entries[0].id, 4u);
    EXPECT_STREQ(list.entries[0].name, "Staff");
    EXPECT_EQ(list.entries[1].id, 2u);
    EXPECT_STREQ(list.entries[1].name, "Visitors & guests");
    EXPECT_EQ(list.entries[2].id, 9u);
    EXPECT_STREQ(list.entries[2].name, "");
    // Slots the reply does not fill must be zeroed, not left with the 0x5A pattern.
    for (int i = 3; i < RZCGI_PLATE_DBS; ++i) {
        EXPECT_EQ(list.entries[i].id, 0u);
        EXPECT_STREQ(list.entries[i].name, "");
    }
}

TEST_F(PlateDatabases, ListTakesEightOfTenAndKeepsTheDevicesCount) {
    device.Queue("get.smart.lprdb", DbListReply("10", 10));
    PlateDbList list{};
    ASSERT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, &list), 0);
    // num is the device's own count and may exceed the array: here 10 with only 8 entries stored.
    // A loop over entries has to stop at RZCGI_PLATE_DBS as well as at num.
    EXPECT_EQ(list.num, 10u);
    for (int i = 0; i < RZCGI_PLATE_DBS; ++i) {
        EXPECT_EQ(list.entries[i].id, 10u + i);
        EXPECT_EQ(std::string(list.entries[i].name), "list " + std::to_string(i));
    }
}

TEST_F(PlateDatabases, ListNameMustBeShorterThanItsField) {
    // 31 characters and the terminator just fill the field. A name of 32 is not cut but left
    // empty, and its entry keeps its id; a plate found by a search is cut instead.
    const std::string name31(31, 'n'), name32(32, 'm');
    device.Queue("get.smart.lprdb", XmlReply(0, "<lprdb><num>2</num><dblist><db><id>1</id><name>" + name31 +
                                                    "</name></db><db><id>2</id><name>" + name32 +
                                                    "</name></db></dblist></lprdb>"));
    PlateDbList list{};
    ASSERT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, &list), 0);
    EXPECT_EQ(std::string(list.entries[0].name), name31);
    EXPECT_STREQ(list.entries[1].name, "");
    EXPECT_EQ(list.entries[1].id, 2u);
}

TEST_F(PlateDatabases, ListWithoutDblistHoldsOnlyTheCount) {
    device.Queue("get.smart.lprdb", XmlReply(0, "<lprdb><num>5</num></lprdb>"));
    PlateDbList list{};
    // This old id must be gone afterwards, which shows that the list is cleared even when the
    // reply brings no entries.
    list.entries[0].id = 3;
    ASSERT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, &list), 0);
    EXPECT_EQ(list.num, 5u);
    EXPECT_EQ(list.entries[0].id, 0u);
}

TEST_F(PlateDatabases, ListFailures) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    // The list ends up zeroed in each case, also when the reply carries data: the device error row
    // announces 2 databases, yet the call returns 12 and num is 0. A missing error element counts
    // as failure even if lprdb is present.
    const Case cases[] = {
        {"no lprdb", {200, {}, XmlReply(0, "<dblist><db><id>1</id></db></dblist>")}, -1},
        {"device error", {200, {}, XmlReply(12, "<lprdb><num>2</num></lprdb>")}, 12},
        {"no error element", {200, {}, "<envelope><body><content><lprdb><num>1</num></lprdb></content></body></envelope>"}, -1},
        {"not XML", {200, {}, "lprdb"}, -1},
        {"HTTP status", {500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("get.smart.lprdb", c.reply);
        PlateDbList list;
        std::memset(&list, 0x5A, sizeof list);
        EXPECT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, &list), c.rc);
        EXPECT_EQ(list.num, 0u);
        EXPECT_EQ(list.entries[0].id, 0u);
        EXPECT_STREQ(list.entries[0].name, "");
    }
}

// ---- Database commands --------------------------------------------------------

TEST_F(PlateDatabases, DatabaseCommandsSendIndexPlusOneAndEscapedNames) {
    // The API counts databases from 0 and the device from 1, so index 0 becomes id 1 and index 7
    // becomes id 8. The %s in the name must arrive unchanged, which it would not if the name were
    // used as a format string.
    device.Default("set.smart.lprdb.add", XmlReply(0, ""));
    device.Default("set.smart.lprdb.del", XmlReply(0, ""));
    device.Default("set.smart.lprdb.edit", XmlReply(0, ""));
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseAdd(handle, "Staff <A&B> %s"), 0);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseDelete(handle, 0), 0);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseDelete(handle, 7), 0);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseModify(handle, 2, "New & <improved>"), 0);
    ASSERT_EQ(device.Count(), 4u);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.lprdb.add",
                                  "<content><lprdb><name>Staff &lt;A&amp;B&gt; %s</name></lprdb></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.smart.lprdb.del", "<content><lprdb><id>1</id></lprdb></content>"));
    EXPECT_EQ(Body(2), XmlRequest("set.smart.lprdb.del", "<content><lprdb><id>8</id></lprdb></content>"));
    EXPECT_EQ(Body(3), XmlRequest("set.smart.lprdb.edit",
                                  "<content><lprdb><id>3</id><name>New &amp; &lt;improved&gt;</name></lprdb></content>"));
}

TEST_F(PlateDatabases, BadArgumentsSendNothing) {
    const PlateText plate[1] = {"AB123"};
    PlateText* out = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(RZCGIConfigGetLicencePlateDatabase(handle, nullptr), -4);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseAdd(handle, nullptr), -4);
    // -1 and 8 lie just outside the valid range 0 to 7. INT32_MAX matters because the id sent is
    // index + 1, which would overflow if it were computed for an unchecked index.
    for (int32_t index : {-1, 8, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseDelete(handle, index), -4);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseModify(handle, index, "x"), -4);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(handle, index, "x", &out, &n), -4);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, index, plate, 1), -4);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(handle, index, plate, 1), -4);
        // The index is checked before the count.
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, index, plate, 0), -4);
    }
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseModify(handle, 0, nullptr), -4);
    // Both output pointers of a search are required, unlike its filter, which may be null.
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(handle, 0, "x", nullptr, &n), -4);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(handle, 0, "x", &out, nullptr), -4);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 0, nullptr, 1), -4);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(handle, 0, nullptr, 1), -4);
    EXPECT_NO_REQUEST(device);
}

TEST_F(PlateDatabases, NullHandle) {
    // Every other argument is valid here, so the -5 can only come from the null handle.
    const PlateText plate[1] = {"AB123"};
    PlateDbList list{};
    PlateText* out = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(RZCGIConfigGetLicencePlateDatabase(nullptr, &list), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseAdd(nullptr, "x"), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseDelete(nullptr, 0), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseModify(nullptr, 0, "x"), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPSearch(nullptr, 0, "x", &out, &n), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(nullptr, 0, plate, 1), -5);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(nullptr, 0, plate, 1), -5);
    EXPECT_NO_REQUEST(device);
}

TEST_F(PlateDatabases, SetCommandsReportTheReply) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    // All five set commands must map a reply to the same result: the device's error number, the
    // HTTP status, or -1 when no number can be read. The replace() call swaps the eight characters
    // "<error>0" for "<error>x" to get an otherwise intact reply with an unreadable number.
    const Case cases[] = {
        {"device error", {200, {}, XmlReply(23, "")}, 23},
        {"no error element", {200, {}, "<envelope><body></body></envelope>"}, -1},
        {"error not a number", {200, {}, XmlReply(0, "").replace(XmlReply(0, "").find("<error>0"), 8, "<error>x")}, -1},
        {"not XML", {200, {}, "{\"error\":0}"}, -1},
        {"HTTP status", {404, {}, ""}, 404},
    };
    const PlateText plate[1] = {"AB123"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replies are queued per command, so each of the five calls below needs its own copy.
        for (const char* command : {"set.smart.lprdb.add", "set.smart.lprdb.del", "set.smart.lprdb.edit",
                                    "set.smart.lpr.add", "set.smart.lpr.del"})
            device.Queue(command, c.reply);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseAdd(handle, "x"), c.rc);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseDelete(handle, 1), c.rc);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseModify(handle, 1, "x"), c.rc);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 1, plate, 1), c.rc);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(handle, 1, plate, 1), c.rc);
    }
}

// ---- Plates ----------------------------------------------------------------------

TEST_F(PlateDatabases, PlateAdditionAndDeletionSendEveryPlate) {
    device.Default("set.smart.lpr.add", XmlReply(0, ""));
    device.Default("set.smart.lpr.del", XmlReply(0, ""));
    // The empty third plate is still sent, as an empty text element. The deletion passes a count
    // of 2 and must leave it out.
    PlateText list[3] = {"AB123", "X<&>Y", ""};
    // A field of 32 characters without terminator is read to its width only.
    PlateText tail[2];
    // Both fields are filled although only one is sent: reading past the first 32 characters would
    // put more than 32 Zs into the body.
    std::memset(tail, 'Z', sizeof tail);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 3, list, 3), 0);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(handle, 0, list, 2), 0);
    EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 7, tail, 1), 0);
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.lpr.add",
                                  "<content><lpr><dbid>4</dbid><lprlist><lprinfo><text>AB123</text></lprinfo>"
                                  "<lprinfo><text>X&lt;&amp;&gt;Y</text></lprinfo><lprinfo><text></text></lprinfo>"
                                  "</lprlist></lpr></content>"));
    EXPECT_EQ(Body(1), XmlRequest("set.smart.lpr.del",
                                  "<content><lpr><dbid>1</dbid><lprlist><lprinfo><text>AB123</text></lprinfo>"
                                  "<lprinfo><text>X&lt;&amp;&gt;Y</text></lprinfo></lprlist></lpr></content>"));
    EXPECT_EQ(Body(2), XmlRequest("set.smart.lpr.add", "<content><lpr><dbid>8</dbid><lprlist><lprinfo><text>" +
                                                           std::string(32, 'Z') +
                                                           "</text></lprinfo></lprlist></lpr></content>"));
}

TEST_F(PlateDatabases, PlateCountBelowOneSendsNothing) {
    const PlateText plate[1] = {"AB123"};
    // With a valid index, a count of zero or less is a successful no-op rather than a bad
    // argument. An invalid index still returns -4, as BadArgumentsSendNothing checks.
    for (int32_t n : {0, -1, INT32_MIN}) {
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 3, plate, n), 0);
        EXPECT_EQ(RZCGIConfigLicencePlateDatabaseLPDelete(handle, 3, plate, n), 0);
    }
    EXPECT_NO_REQUEST(device);
}

TEST_F(PlateDatabases, SearchHandsOverThePlates) {
    // The third child is not called lp but counts as a plate all the same, so plates are taken by
    // position, not by element name.
    device.Queue("get.smart.lpr", SearchReply("3", "<lp>AB123</lp><lp>CD&amp;456</lp><x>EF789</x>"));
    ASSERT_EQ(Search(2, "A%s<b>&"), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), SearchRequest(3, "A%s&lt;b&gt;&amp;"));
    ASSERT_EQ(count, 3u);
    ASSERT_NE(plates, nullptr);
    EXPECT_EQ(Plates(), (std::vector<std::string>{"AB123", "CD&456", "EF789"}));
}

TEST_F(PlateDatabases, SearchWithNullFilterSendsAnEmptyFilter) {
    device.Queue("get.smart.lpr", SearchReply("1", "<lp>AB123</lp>"));
    ASSERT_EQ(Search(0, nullptr), 0);
    EXPECT_EQ(Body(0), SearchRequest(1, ""));
    EXPECT_EQ(Plates(), (std::vector<std::string>{"AB123"}));
}

TEST_F(PlateDatabases, SearchTakesNoMoreThanAnnounced) {
    // Four plates are present but three are announced, so the fourth is dropped. The smaller of
    // the two numbers sets the limit.
    device.Queue("get.smart.lpr", SearchReply("3", "<lp>A1</lp><lp>A2</lp><lp>A3</lp><lp>A4</lp>"));
    ASSERT_EQ(Search(0, ""), 0);
    EXPECT_EQ(Plates(), (std::vector<std::string>{"A1", "A2", "A3"}));
}

// A plate without text takes no field; the array holds no more fields than
// the reply has plate elements, however many it announces.
TEST_F(PlateDatabases, SearchSkipsEmptyPlatesAndCapsTheCountByTheElements) {
    // Two elements against three announced give a count of 2. The empty plate is skipped, B2 moves
    // up to the first field and the second stays empty, so a caller may find empty strings at the
    // end of the array.
    device.Queue("get.smart.lpr", SearchReply("3", "<lp></lp><lp>B2</lp>"));
    ASSERT_EQ(Search(0, ""), 0);
    EXPECT_EQ(Plates(), (std::vector<std::string>{"B2", ""}));

    // The announced number must not decide the allocation by itself: two billion with one element
    // present gives a count of 1.
    device.Queue("get.smart.lpr", SearchReply("2000000000", "<lp>C1</lp>"));
    ASSERT_EQ(Search(0, ""), 0);
    EXPECT_EQ(Plates(), (std::vector<std::string>{"C1"}));
}

TEST_F(PlateDatabases, SearchHandsOverNoMoreThanTheBound) {
    std::string elements;
    // Both the announced number and the elements exceed RZCGI_PLATE_SEARCH, so this bound alone
    // decides the count.
    for (int i = 0; i < RZCGI_PLATE_SEARCH + 2; ++i) elements += "<lp>P" + std::to_string(i) + "</lp>";
    device.Queue("get.smart.lpr", SearchReply("2000000000", elements));
    ASSERT_EQ(Search(0, ""), 0);
    // Must stop the test on a mismatch, because the checks below index the array up to this bound.
    ASSERT_EQ(count, static_cast<uint32_t>(RZCGI_PLATE_SEARCH));
    EXPECT_STREQ(plates[0], "P0");
    EXPECT_EQ(std::string(plates[RZCGI_PLATE_SEARCH - 1]), "P" + std::to_string(RZCGI_PLATE_SEARCH - 1));
}

// A database of 150,000 plates, more than a large device holds, is searched
// whole and added back whole.
TEST_F(PlateDatabases, ALargeDatabaseIsSearchedAndSentBackWhole) {
    constexpr int kPlates = 150000;
    std::string elements, sent;
    for (int i = 0; i < kPlates; ++i) {
        elements += "<lp>P" + std::to_string(i) + "</lp>";
        sent += "<lprinfo><text>P" + std::to_string(i) + "</text></lprinfo>";
    }
    device.Queue("get.smart.lpr", SearchReply(std::to_string(kPlates), elements));
    ASSERT_EQ(Search(1, ""), 0);
    ASSERT_EQ(count, static_cast<uint32_t>(kPlates));
    for (int i = 0; i < kPlates; ++i) ASSERT_EQ(std::string(plates[i]), "P" + std::to_string(i)) << i;

    device.ClearLog();
    device.Queue("set.smart.lpr.add", XmlReply(0, ""));
    ASSERT_EQ(RZCGIConfigLicencePlateDatabaseLPAdd(handle, 1, plates, static_cast<int32_t>(count)), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), XmlRequest("set.smart.lpr.add",
                                  "<content><lpr><dbid>2</dbid><lprlist>" + sent + "</lprlist></lpr></content>"));
}

TEST_F(PlateDatabases, SearchCutsLongPlatesTo31Characters) {
    const std::string plate40(40, 'P');
    device.Queue("get.smart.lpr", SearchReply("2", "<lp>" + plate40 + "</lp><lp>" + std::string(31, 'Q') + "</lp>"));
    ASSERT_EQ(Search(0, ""), 0);
    ASSERT_EQ(count, 2u);
    // The 32nd character of the field is the terminator, so 31 of the 40 characters remain. The
    // second plate has exactly 31 and must come through whole.
    EXPECT_EQ(plates[0][31], '\0');
    EXPECT_EQ(Plates(), (std::vector<std::string>{plate40.substr(0, 31), std::string(31, 'Q')}));
}

TEST_F(PlateDatabases, SearchWithoutPlates) {
    struct Case {
        const char* what;
        std::string reply;
        int rc;
        uint32_t count;
    };
    // Without plates the array is null and the count 0, also on failure. An empty or zero lprnum
    // is a successful empty result even though a plate element is present, while a negative one is
    // an error. With a device error the plate in the reply is not handed over.
    const Case cases[] = {
        {"no lprnum", XmlReply(0, "<lprinfo><lp>A</lp></lprinfo>"), 0, 0},
        {"empty lprnum", SearchReply("", "<lp>A</lp>"), 0, 0},
        {"lprnum 0", SearchReply("0", "<lp>A</lp>"), 0, 0},
        {"announced, no lprinfo", XmlReply(0, "<lprnum>4</lprnum>"), 0, 0},  // no plate element present
        {"empty lprinfo", SearchReply("4", ""), 0, 0},
        {"negative lprnum", SearchReply("-3", "<lp>A</lp>"), -1, 0},
        {"device error", XmlReply(9, "<lprnum>1</lprnum><lprinfo><lp>A</lp></lprinfo>"), 9, 0},
        {"not XML", "<lprnum>1", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("get.smart.lpr", c.reply);
        EXPECT_EQ(Search(0, "A"), c.rc);
        // Search() set the count to 77 beforehand, so the 0 was really written by the call.
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(plates, nullptr);
    }
}

}  // namespace
