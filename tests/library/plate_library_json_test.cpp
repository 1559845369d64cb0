// Plate libraries over JSON against the fake device: the library dispatcher,
// and the listing, addition, deletion and editing of plates.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/library/plate_library_json.h"

using fake::Reply;
using nlohmann::json;

namespace {

// The exact JSON request of command for admin/123456 in the user-name mode.
std::string JsonRequest(const std::string& command, const std::string& content) {
    // The tests compare whole bodies as text, so the spaces here and the order of members are part
    // of the expectation. content goes in as it stands: the caller writes the "content": name too
    // and does the JSON escaping itself.
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// A reply {"error": 0, "content": content}.
std::string ContentReply(const json& content) { return json{{"error", 0}, {"content", content}}.dump(); }

// N is deduced from the array, so a char pointer, whose size would be unknown, does not compile
// here.
template <size_t N>
void SetField(char (&field)[N], const char* text) {
    // snprintf cuts at N - 1 characters and adds the terminator. The "%s" format keeps percent
    // signs in text literal, which the library name ending in %s relies on.
    std::snprintf(field, N, "%s", text);
}

// Builds the items and lists that the library tests pass to RZCGIOptPlateLib. The listing and
// change fixtures below derive from it for the same session.
class PlateLibrary : public fake::DeviceSession {
protected:
    // The item starts zeroed, so what a test does not name stays 0 or empty. A query needs only
    // the operation.
    PlateLibItem Item(int32_t operation, int32_t dbId = 0, const char* name = "", const char* enable = "") {
        PlateLibItem item{};
        item.operation = operation;
        item.dbId = dbId;
        SetField(item.name, name);
        SetField(item.enable, enable);
        return item;
    }
    // A list whose every field holds something stale.
    std::unique_ptr<PlateLibList> StaleList() {
        // The stale values differ from those the replies carry, so a test can tell an entry that
        // was written from one that was left alone.
        auto list = std::make_unique<PlateLibList>();
        list->num = 99;
        for (PlateLibItem& entry : list->entries) {
            entry.operation = 5;
            entry.dbId = 77;
            SetField(entry.name, "stale");
            SetField(entry.enable, "stale");
        }
        return list;
    }
};

// A library list reply of num with the members "db_1" ... "db_<members>".
json LibraryContent(const json& num, int members) {
    // Set to an object explicitly: with no members a default json value would be sent as null
    // instead of {}.
    json dblist = json::object();
    // Member names count from 1 while list entries count from 0: db_1 has dbId 101, name "lib 1"
    // and enable "true", and is expected in entries[0]. enable is a string, not a JSON boolean.
    for (int i = 1; i <= members; ++i)
        dblist["db_" + std::to_string(i)] = {{"dbId", 100 + i}, {"name", "lib " + std::to_string(i)},
                                             {"enable", i % 2 ? "true" : "false"}};
    json lprdb = {{"dblist", dblist}};
    // A null num leaves the member out altogether, which is how the "no num" case below is made.
    if (!num.is_null()) lprdb["num"] = num;
    return {{"lprdb", lprdb}};
}

// ---- Libraries -------------------------------------------------------------------

TEST_F(PlateLibrary, QueryFillsTheLibraries) {
    // The reply is queued before the call because the call sends its request and reads the answer
    // in one go.
    device.Queue("g.smart.lprdb", ContentReply(LibraryContent(2, 2)));
    auto list = StaleList();
    const PlateLibItem item = Item(RZCGI_PLATE_LIB_QUERY);
    // ASSERT rather than EXPECT: after a failed call the checks on the entries would only add
    // noise.
    ASSERT_EQ(RZCGIOptPlateLib(handle, &item, list.get()), 0);
    ASSERT_EQ(device.Count(), 1u);
    // A query names channel 0 and nothing else; the item's dbId and texts do not reach the device.
    EXPECT_EQ(Body(0), JsonRequest("g.smart.lprdb", "\"content\":{\"channelid\":0}"));
    EXPECT_EQ(list->num, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list->entries[i].dbId, 101 + i);
        EXPECT_EQ(std::string(list->entries[i].name), "lib " + std::to_string(i + 1));
        EXPECT_STREQ(list->entries[i].enable, i == 0 ? "true" : "false");
        EXPECT_EQ(list->entries[i].operation, 5);  // not written
    }
    // Entries from num on keep their old content, so callers must go by num and not look for an
    // empty entry.
    EXPECT_STREQ(list->entries[2].name, "stale");
}

TEST_F(PlateLibrary, QueryEntryValuesTheDeviceLeftOutOrOverlong) {
    // db_1 is present but empty, which is not the same as missing: the entry is still written,
    // with 0 and empty texts replacing the stale ones. A member that is missing altogether fails
    // the query, as the next test shows.
    json content = {{"lprdb",
                     {{"num", 2},
                      {"dblist",
                       {{"db_1", json::object()},
                        {"db_2", {{"dbId", 4}, {"name", std::string(40, 'n')}, {"enable", "enabled-long"}}}}}}}};
    device.Queue("g.smart.lprdb", ContentReply(content));
    auto list = StaleList();
    const PlateLibItem item = Item(RZCGI_PLATE_LIB_QUERY);
    ASSERT_EQ(RZCGIOptPlateLib(handle, &item, list.get()), 0);
    EXPECT_EQ(list->entries[0].dbId, 0);
    EXPECT_STREQ(list->entries[0].name, "");
    EXPECT_STREQ(list->entries[0].enable, "");
    EXPECT_EQ(list->entries[1].dbId, 4);
    // 40 characters are cut to the 31 that fit beside the terminator.
    EXPECT_EQ(std::string(list->entries[1].name), std::string(31, 'n'));
    // "enabled-long" has 12 characters; the field is 8 bytes wide, so 7 remain.
    EXPECT_STREQ(list->entries[1].enable, "enabled");
}

// num decides how many members are read, after it has been limited to the range from 0 to
// RZCGI_PLATE_LIBS.
TEST_F(PlateLibrary, QueryCountAgainstTheMembersAndTheCapacity) {
    struct Case {
        const char* what;
        json num;
        int members;
        int rc;
        // Checked on failure too: num is already stored when a missing member ends the query with
        // -1.
        int32_t listed;  // list->num afterwards
        // Can be less than listed: the entries read before the missing member stay filled.
        int filled;      // entries filled from the reply
    };
    // In the first case num is 3 with two members: db_1 and db_2 are stored, db_3 is not found,
    // and the result is -1. In the last case the limit is applied before the members are looked
    // up, so a num of 1000000 succeeds although only RZCGI_PLATE_LIBS members exist.
    const Case cases[] = {
        {"a library missing", 3, 2, -1, 3, 2},
        {"no num", nullptr, 2, 0, 0, 0},
        {"negative num", -4, 2, 0, 0, 0},
        {"more than the list holds", 40, 40, 0, RZCGI_PLATE_LIBS, RZCGI_PLATE_LIBS},
        {"num beyond the members and the list", 1000000, RZCGI_PLATE_LIBS, 0, RZCGI_PLATE_LIBS, RZCGI_PLATE_LIBS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("g.smart.lprdb", ContentReply(LibraryContent(c.num, c.members)));
        auto list = StaleList();
        const PlateLibItem item = Item(RZCGI_PLATE_LIB_QUERY);
        EXPECT_EQ(RZCGIOptPlateLib(handle, &item, list.get()), c.rc);
        EXPECT_EQ(list->num, c.listed);
        // Runs over the whole capacity, so an entry written beyond the filled ones shows up as a
        // lost 77.
        for (int i = 0; i < RZCGI_PLATE_LIBS; ++i)
            EXPECT_EQ(list->entries[i].dbId, i < c.filled ? 101 + i : 77) << "entry " << i;
    }
}

TEST_F(PlateLibrary, QueryReplyFailures) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
    };
    // A reply without the expected structure gives -1, unparsable JSON has its own code, and a
    // device error or an HTTP status such as 503 is returned as it is. The "no content" case has a
    // complete lprdb at the top level, where it must not be picked up. In "device error" the
    // content is complete as well, but error 6 keeps it from being read.
    const Case cases[] = {
        {"no content", {200, {}, json{{"error", 0}, {"lprdb", LibraryContent(1, 1)["lprdb"]}}.dump()}, -1},
        {"no lprdb", {200, {}, ContentReply({{"dblist", json::object()}})}, -1},
        {"no dblist", {200, {}, ContentReply({{"lprdb", {{"num", 1}}}})}, -1},
        {"content no object", {200, {}, ContentReply("lprdb")}, -1},
        {"device error in body", {200, {}, json{{"body", {{"error", 31}}}}.dump()}, 31},
        {"device error", {200, {}, json{{"error", 6}, {"content", LibraryContent(1, 1)}}.dump()}, 6},
        {"no error", {200, {}, json{{"content", LibraryContent(1, 1)}}.dump()}, -1},
        {"not JSON", {200, {}, "{\"error\":0,"}, RZCGI_ERR_JSON_PARSE},
        {"HTTP status", {503, {}, ""}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("g.smart.lprdb", c.reply);
        auto list = StaleList();
        const PlateLibItem item = Item(RZCGI_PLATE_LIB_QUERY);
        EXPECT_EQ(RZCGIOptPlateLib(handle, &item, list.get()), c.rc);
        // None of these failures may reach the entries. num is left unchecked here.
        EXPECT_STREQ(list->entries[0].name, "stale");
    }
}

// Each change sends just the members it needs: add the name, delete the dbid, edit all three. The
// bodies are compared in the order of the calls.
TEST_F(PlateLibrary, AddDeleteEditSendTheirContents) {
    device.Default("s.smart.lprdb.add", json{{"error", 0}}.dump());
    device.Default("s.smart.lprdb.del", json{{"error", 0}}.dump());
    device.Default("s.smart.lprdb.edit", json{{"error", 0}}.dump());
    // The quotes and the backslash must come out escaped, and %s must pass through without being
    // taken for a format.
    PlateLibItem add = Item(RZCGI_PLATE_LIB_ADD, 0, "Staff \"A\" \\ %s");
    // A negative dbId shows that the number is written as signed.
    PlateLibItem del = Item(RZCGI_PLATE_LIB_DELETE, -7);
    PlateLibItem edit = Item(RZCGI_PLATE_LIB_EDIT, 12, "Night\tshift", "true");
    // Fields without terminator are read to their width only.
    std::memset(edit.enable, 'e', sizeof edit.enable);
    // Changes return no libraries, so a null list is accepted here; for a query it is refused with
    // -4.
    EXPECT_EQ(RZCGIOptPlateLib(handle, &add, nullptr), 0);
    EXPECT_EQ(RZCGIOptPlateLib(handle, &del, nullptr), 0);
    EXPECT_EQ(RZCGIOptPlateLib(handle, &edit, nullptr), 0);
    ASSERT_EQ(device.Count(), 3u);
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lprdb.add",
                                   "\"content\":{\"channelid\":0,\"lprdb\":{\"name\":\"Staff \\\"A\\\" \\\\ %s\"}}"));
    EXPECT_EQ(Body(1), JsonRequest("s.smart.lprdb.del", "\"content\":{\"channelid\":0,\"lprdb\":{\"dbid\":-7}}"));
    // The enable field holds eight bytes of 'e' and no terminator, and exactly eight are sent.
    // Reading on past the field would add bytes to the body.
    EXPECT_EQ(Body(2), JsonRequest("s.smart.lprdb.edit",
                                   "\"content\":{\"channelid\":0,\"lprdb\":{\"name\":\"Night\\tshift\",\"dbid\":12,"
                                   "\"enable\":\"eeeeeeee\"}}"));
    // Parsing the body again shows that the escapes decode to the caller's name, apart from the
    // comparison of the raw text.
    json sent = fake::ParseJsonBody(Body(0));
    EXPECT_EQ(sent["body"]["content"]["lprdb"]["name"], "Staff \"A\" \\ %s");
}

// JSON text is UTF-8: a caller text that is not goes nowhere.
TEST_F(PlateLibrary, AddAndEditRefuseTextsThatAreNotUtf8) {
    // The byte e9 opens a three-byte sequence that does not follow, c3 at the end lacks its second
    // byte, and ff does not occur in UTF-8 at all. The third item has a valid name, so enable must
    // be checked as well.
    const PlateLibItem items[] = {
        Item(RZCGI_PLATE_LIB_ADD, 0, "caf\xe9"),
        Item(RZCGI_PLATE_LIB_EDIT, 3, "Staff \xc3", "true"),
        Item(RZCGI_PLATE_LIB_EDIT, 3, "Staff", "\xff"),
    };
    for (const PlateLibItem& item : items) {
        SCOPED_TRACE(item.name);
        // A bad text gives -1, unlike the -4 for a null argument or an unknown operation.
        EXPECT_EQ(RZCGIOptPlateLib(handle, &item, nullptr), -1);
    }
    EXPECT_NO_REQUEST(device);
    // The same names in UTF-8 go out as they are.
    device.Default("s.smart.lprdb.edit", json{{"error", 0}}.dump());
    const PlateLibItem edit = Item(RZCGI_PLATE_LIB_EDIT, 3, "caf\xc3\xa9", "true");
    EXPECT_EQ(RZCGIOptPlateLib(handle, &edit, nullptr), 0);
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lprdb.edit", "\"content\":{\"channelid\":0,\"lprdb\":{\"name\":"
                                                         "\"caf\xc3\xa9\",\"dbid\":3,\"enable\":\"true\"}}"));
}

TEST_F(PlateLibrary, ChangesReportTheDevicesError) {
    // The error inside body counts when the top level has none, as in the query case that returns
    // 31. Here the top level says 0, so the 5 is ignored.
    device.Queue("s.smart.lprdb.add", json{{"error", 0}, {"body", {{"error", 5}}}}.dump());  // top-level 0 wins
    device.Queue("s.smart.lprdb.del", json{{"error", 17}}.dump());
    // With an HTTP status of 500 the empty body does not matter: the status becomes the result,
    // not a parse error.
    device.Queue("s.smart.lprdb.edit", Reply{500, {}, ""});
    PlateLibItem add = Item(RZCGI_PLATE_LIB_ADD, 0, "x");
    PlateLibItem del = Item(RZCGI_PLATE_LIB_DELETE, 1);
    PlateLibItem edit = Item(RZCGI_PLATE_LIB_EDIT, 1, "x", "true");
    EXPECT_EQ(RZCGIOptPlateLib(handle, &add, nullptr), 0);
    EXPECT_EQ(RZCGIOptPlateLib(handle, &del, nullptr), 17);
    EXPECT_EQ(RZCGIOptPlateLib(handle, &edit, nullptr), 500);
}

// Argument mistakes give -4 and a null handle gives -5, all before a request is sent.
TEST_F(PlateLibrary, DispatcherArguments) {
    auto list = StaleList();
    PlateLibItem query = Item(RZCGI_PLATE_LIB_QUERY);
    EXPECT_EQ(RZCGIOptPlateLib(handle, nullptr, list.get()), -4);
    EXPECT_EQ(RZCGIOptPlateLib(handle, &query, nullptr), -4);
    // None of these values is a known operation. The item has an id and a name and a list is
    // passed, so the operation alone can be the cause of the refusal.
    for (int32_t operation : {4, -1, INT32_MAX}) {
        PlateLibItem item = Item(operation, 1, "x");
        EXPECT_EQ(RZCGIOptPlateLib(handle, &item, list.get()), -4) << operation;
    }
    EXPECT_EQ(RZCGIOptPlateLib(nullptr, &query, list.get()), -5);
    EXPECT_NO_REQUEST(device);
    // A refused call leaves the list alone, num included.
    EXPECT_EQ(list->num, 99);
}

// ---- Plate listing ------------------------------------------------------------------

class PlateListing : public PlateLibrary {
protected:
    // The base SetUp runs first, so the session is ready before the listing's own data is
    // prepared.
    void SetUp() override {
        PlateLibrary::SetUp();
        // One record more than a listing may fill. It serves as a guard: a write one past the
        // limit changes its "stale" text and still stays inside the vector.
        records.resize(RZCGI_PLATE_RECORDS + 1);
        for (PlateRecord& record : records) {
            record.channelid = 55;
            record.id = -9;
            record.seq = -9;
            SetField(record.text, "stale");
            SetField(record.state, "stale");
        }
        filter.dbid = 3;
        // The quote and the backslash make the request depend on correct escaping of the filter.
        SetField(filter.lp, "A\"B\\");
    }
    std::vector<PlateRecord> records;
    PlateFilter filter{};
};

// Plates count from 0, so Plate(0) has id 500 and text "P0". There is no sequence number in the
// reply; the reader has to supply it.
json Plate(int i) {
    return {{"id", 500 + i},
            {"text", "P" + std::to_string(i)},
            {"ownername", "Owner " + std::to_string(i)},
            {"expiration", "1"},
            {"state", "valid"},
            {"s", "2026-01-01 00:00:00"},
            {"e", "2026-12-31 23:59:59"}};
}

// Starts as an array so that a count of 0 would still give [] and not null.
json Plates(int n) {
    json list = json::array();
    for (int i = 0; i < n; ++i) list.push_back(Plate(i));
    return list;
}

TEST_F(PlateListing, ListsEveryFieldOfThePlates) {
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", 2}, {"lprlist", Plates(2)}}));
    // The last argument does not show in the request: with 12345 the body still has channelid 0.
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 12345), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("g.smart.lpr", "\"content\":{\"channelid\":0,\"dbid\":3,\"lp\":\"A\\\"B\\\\\"}"));
    // The first record's channelid doubles as the output for the number of plates, here lprnum 2.
    // A caller has to take the count from there, as the return value is only a status.
    EXPECT_EQ(records[0].channelid, 2u);
    EXPECT_EQ(records[1].channelid, 55u);  // only the first record's
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PlateRecord& r = records[i];
        EXPECT_EQ(r.id, 500 + i);
        // seq is the position in the list counted from 1, not a value from the device.
        EXPECT_EQ(r.seq, i + 1);
        EXPECT_EQ(std::string(r.text), "P" + std::to_string(i));
        EXPECT_EQ(std::string(r.ownername), "Owner " + std::to_string(i));
        EXPECT_STREQ(r.expiration, "1");
        EXPECT_STREQ(r.state, "valid");
        EXPECT_STREQ(r.s, "2026-01-01 00:00:00");
        EXPECT_STREQ(r.e, "2026-12-31 23:59:59");
    }
    EXPECT_STREQ(records[2].text, "stale");
}

// The filter is checked before anything is sent, and the refusal leaves the count in the first
// record as it was.
TEST_F(PlateListing, AFilterThatIsNotUtf8IsRefused) {
    SetField(filter.lp, "AB\xe9");
    EXPECT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), -1);
    EXPECT_NO_REQUEST(device);
    EXPECT_EQ(records[0].channelid, 55u);
    EXPECT_STREQ(records[0].text, "stale");
}

// Members the reader does not look at, however many, change nothing.
TEST_F(PlateListing, ReadsThePlatesAmongManyUnrelatedMembers) {
    json content = json::object();
    // The padding puts 20000 members beside the two that matter, and further down each plate gets
    // an unknown member x as well. Neither may disturb the lookup by name.
    for (int i = 0; i < 20000; ++i) content["pad" + std::to_string(i)] = i;
    content["lprnum"] = RZCGI_PLATE_RECORDS;
    content["lprlist"] = Plates(RZCGI_PLATE_RECORDS);
    for (json& plate : content["lprlist"]) plate["x"] = std::string(8, 'x');
    device.Queue("g.smart.lpr", ContentReply(content));
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), 0);
    EXPECT_EQ(records[0].channelid, static_cast<uint32_t>(RZCGI_PLATE_RECORDS));
    // A full listing is sampled at every 341st record, which covers its whole length without
    // checking each one.
    for (int i = 0; i < RZCGI_PLATE_RECORDS; i += 341) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].id, 500 + i);
        EXPECT_EQ(records[i].seq, i + 1);
        EXPECT_EQ(std::string(records[i].text), "P" + std::to_string(i));
        EXPECT_EQ(std::string(records[i].ownername), "Owner " + std::to_string(i));
        EXPECT_STREQ(records[i].e, "2026-12-31 23:59:59");
    }
}

TEST_F(PlateListing, MissingAndOverlongValues) {
    // No id, s or e is given, the owner is a number, and the other texts are one or more
    // characters too long for their fields.
    json odd = {{"text", std::string(30, 'T')}, {"ownername", 42}, {"expiration", "expired!"},
                {"state", std::string(16, 's')}};
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", 1}, {"lprlist", json::array({odd})}}));
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), 0);
    const PlateRecord& r = records[0];
    // A missing number becomes 0 and a missing text becomes empty, so the -9 and "stale" from
    // SetUp do not survive in a record that was read.
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(std::string(r.text), std::string(23, 'T'));
    // A number where a text is expected is taken over as its digits.
    EXPECT_STREQ(r.ownername, "42");
    // "expired!" has 8 characters and 7 fit. In the same way 30 are cut to 23 in text and 16 to 15
    // in state.
    EXPECT_STREQ(r.expiration, "expired");
    EXPECT_EQ(std::string(r.state), std::string(15, 's'));
    EXPECT_STREQ(r.s, "");
    EXPECT_STREQ(r.e, "");
}

// A missing lprlist is not an error, even with a count of 2. A caller that trusts the count alone
// would then read records that were not filled.
TEST_F(PlateListing, CountWithoutListFillsNoRecord) {
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", 2}}));
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), 0);
    EXPECT_EQ(records[0].channelid, 2u);
    EXPECT_EQ(records[0].seq, -9);
    EXPECT_STREQ(records[0].text, "stale");
}

// A list that is present but too short does fail. The count and the plates found before the gap
// are already stored by then, so the records are not restored on -1.
TEST_F(PlateListing, FewerPlatesThanCountedFails) {
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", 3}, {"lprlist", Plates(2)}}));
    EXPECT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), -1);
    EXPECT_EQ(records[0].channelid, 3u);
    EXPECT_STREQ(records[1].text, "P1");
    EXPECT_STREQ(records[2].text, "stale");
}

// An owner name one byte too long for its field loses its last character
// whole, so the plate can be written back as it was read.
TEST_F(PlateListing, APlateReadWithACutNameIsWrittenBack) {
    std::string owner;
    for (int i = 0; i < 11; ++i) owner += "\xe5\xbc\xa0";  // 33 bytes, the field holds 31 and a terminator
    json plate = Plate(0);
    plate["ownername"] = owner;
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", 1}, {"lprlist", json::array({plate})}}));
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), 0);
    // A plain cut at 31 bytes would keep ten characters and the first byte of the eleventh. The
    // cut goes back to 30 bytes, the end of the tenth.
    EXPECT_EQ(std::string(records[0].ownername), owner.substr(0, 30));

    PlateEditRequest edit{};
    edit.id = records[0].id;
    edit.dbid = filter.dbid;
    SetField(edit.oldlp, "P0");
    // The whole record is reused as it was read. Half a character in ownername would make the edit
    // fail with -1, as for other texts that are not UTF-8.
    edit.record = records[0];
    device.Queue("s.smart.lpr.edit", json{{"error", 0}}.dump());
    ASSERT_EQ(RZCGIUptPlate(handle, &edit, 0), 0);
    ASSERT_EQ(device.Count(), 2u);
    // The channelid of 0 comes from the edit request. The copied record's channelid holds the
    // plate count, 1, and must not be sent; its state is not sent either.
    EXPECT_EQ(Body(1), JsonRequest("s.smart.lpr.edit",
                                   "\"content\":{\"lpr\":{\"text\":\"P0\",\"ownername\":\"" + owner.substr(0, 30) +
                                       "\",\"expiration\":\"1\",\"s\":\"2026-01-01 00:00:00\","
                                       "\"e\":\"2026-12-31 23:59:59\"},\"dbid\":3,\"oldlp\":\"P0\",\"id\":500,"
                                       "\"channelid\":0}"));
}

TEST_F(PlateListing, NoMoreRecordsThanTheArrayHolds) {
    // Count and list agree here, both six above the limit, so this is no short list: the surplus
    // is dropped and the call succeeds.
    device.Queue("g.smart.lpr", ContentReply({{"lprnum", RZCGI_PLATE_RECORDS + 6},
                                              {"lprlist", Plates(RZCGI_PLATE_RECORDS + 6)}}));
    ASSERT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), 0);
    // The count reported is the number stored, not the lprnum of the reply, so looping up to it
    // stays inside the array.
    EXPECT_EQ(records[0].channelid, static_cast<uint32_t>(RZCGI_PLATE_RECORDS));
    EXPECT_EQ(records[RZCGI_PLATE_RECORDS - 1].seq, RZCGI_PLATE_RECORDS);
    EXPECT_STREQ(records[RZCGI_PLATE_RECORDS].text, "stale");
}

TEST_F(PlateListing, Failures) {
    struct Case {
        const char* what;
        Reply reply;
        int rc;
        // The expected count in the first record; 55 means that it was not touched.
        uint32_t channelid;
    };
    // A negative count is not a failure: it is taken as 0 and stored, and the plate in the list is
    // ignored. In the other cases nothing is written, also where a device error comes with a
    // content.
    const Case cases[] = {
        {"no content", {200, {}, json{{"error", 0}, {"lprnum", 1}, {"lprlist", Plates(1)}}.dump()}, -1, 55},
        {"negative count", {200, {}, ContentReply({{"lprnum", -2}, {"lprlist", Plates(1)}})}, 0, 0},
        {"device error", {200, {}, json{{"error", 4}, {"content", {{"lprnum", 1}}}}.dump()}, 4, 55},
        {"not JSON", {200, {}, "<xml/>"}, RZCGI_ERR_JSON_PARSE, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device.Queue("g.smart.lpr", c.reply);
        // Set again for each case, because the negative count leaves a 0 behind.
        records[0].channelid = 55;
        EXPECT_EQ(RZCGIGetPlate(handle, &filter, records.data(), 0), c.rc);
        EXPECT_EQ(records[0].channelid, c.channelid);
        EXPECT_STREQ(records[0].text, "stale");
    }
    EXPECT_EQ(RZCGIGetPlate(handle, nullptr, records.data(), 0), -4);
    EXPECT_EQ(RZCGIGetPlate(handle, &filter, nullptr, 0), -4);
    EXPECT_EQ(RZCGIGetPlate(nullptr, &filter, records.data(), 0), -5);
    // Four requests for the four cases: the three calls with a null argument sent nothing.
    EXPECT_EQ(device.Count(), 4u);
}

// ---- Addition, deletion, edit --------------------------------------------------

class PlateChanges : public PlateLibrary {
protected:
    // Prepares an addition of two plates with gaps around them: the numbers 7 and 9 differ from
    // the positions 0 and 1, and a third record lies beyond num. The result already holds one
    // answer, so appending can be told from overwriting.
    void SetUp() override {
        PlateLibrary::SetUp();
        add->dbid = 3;
        add->num = 2;
        add->records[0] = Record(7, "AB123", "Ann \"A\"");
        add->records[0].channelid = 5;
        add->records[1] = Record(9, "CD456", "Bob");
        add->records[1].channelid = 6;  // only the first record's is sent
        add->records[2] = Record(11, "beyond num", "x");
        result->count = 1;
        result->items[0] = {1, 2, "earlier"};
    }
    // id and state are filled although an addition does not send them; if they leaked into a body,
    // the exact comparison would fail.
    static PlateRecord Record(int32_t seq, const char* text, const char* owner) {
        PlateRecord r{};
        r.seq = seq;
        r.id = 99;
        SetField(r.text, text);
        SetField(r.ownername, owner);
        SetField(r.expiration, "0");
        SetField(r.state, "state");
        SetField(r.s, "2026-01-01 00:00:00");
        SetField(r.e, "2026-06-30 00:00:00");
        return r;
    }
    // make_unique zeroes both structures, so records and items that SetUp does not set are empty.
    std::unique_ptr<PlateAddRequest> add = std::make_unique<PlateAddRequest>();
    std::unique_ptr<PlateAddResult> result = std::make_unique<PlateAddResult>();
};

// Each plate is named after its seq, so 7 becomes lpr_7, and num follows the plates inside
// lprlist. The channelid 5 is the first record's, the dbid 3 the request's.
const char kAddContent[] =
    "\"content\":{\"lprlist\":{"
    "\"lpr_7\":{\"expiration\":\"0\",\"ownername\":\"Ann \\\"A\\\"\",\"s\":\"2026-01-01 00:00:00\","
    "\"e\":\"2026-06-30 00:00:00\",\"text\":\"AB123\"},"
    "\"lpr_9\":{\"expiration\":\"0\",\"ownername\":\"Bob\",\"s\":\"2026-01-01 00:00:00\","
    "\"e\":\"2026-06-30 00:00:00\",\"text\":\"CD456\"},"
    "\"num\":2},\"dbid\":3,\"channelid\":5}";

TEST_F(PlateChanges, AddSendsThePlatesAndAppendsTheAnswers) {
    // The answers stand at the top level beside error. lpr_7 gets none and adds no item; lpr_11
    // belongs to the record beyond num, which was not sent, so its answer is ignored.
    device.Queue("s.smart.lpr.add",
                 json{{"error", 0}, {"lpr_9", {{"error", 12}, {"text", "CD456 exists"}}}, {"lpr_11", {{"error", 0}}}}
                     .dump());
    ASSERT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lpr.add", kAddContent));
    // One earlier item plus the answer for lpr_9. A plate the device did not answer for has no
    // item, so the caller has to match by seq and not by position.
    ASSERT_EQ(result->count, 2);
    EXPECT_STREQ(result->items[0].text, "earlier");
    EXPECT_EQ(result->items[1].seq, 9);
    // A refused plate is reported in its item only; the call as a whole still returned 0.
    EXPECT_EQ(result->items[1].error, 12);
    EXPECT_STREQ(result->items[1].text, "CD456 exists");
}

TEST_F(PlateChanges, AddAnswersWithoutErrorOrBeyondTheResult) {
    device.Queue("s.smart.lpr.add", json{{"error", 0}, {"lpr_7", {{"text", std::string(50, 'x')}}},
                                         {"lpr_9", {{"error", 0}, {"text", "ok"}}}}
                                        .dump());
    ASSERT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), 0);
    ASSERT_EQ(result->count, 3);
    EXPECT_EQ(result->items[1].error, -1);  // no error given: not taken for success
    // 50 characters are cut to 35 to leave room for the terminator.
    EXPECT_EQ(std::string(result->items[1].text), std::string(35, 'x'));
    EXPECT_EQ(result->items[2].error, 0);

    device.Queue("s.smart.lpr.add", json{{"error", 0}, {"lpr_7", {{"error", 0}}}, {"lpr_9", {{"error", 0}}}}.dump());
    // Leaves room for a single answer. The first one, for seq 7, is stored, the one for seq 9 is
    // dropped, and the call still succeeds.
    result->count = RZCGI_PLATE_BATCH - 1;
    ASSERT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), 0);
    EXPECT_EQ(result->count, RZCGI_PLATE_BATCH);
    EXPECT_EQ(result->items[RZCGI_PLATE_BATCH - 1].seq, 7);
}

TEST_F(PlateChanges, AddFailures) {
    // With a device error at the top level the answers for single plates are not read, so count
    // stays 1.
    device.Queue("s.smart.lpr.add", json{{"error", 8}, {"lpr_7", {{"error", 0}}}}.dump());
    EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), 8);
    EXPECT_EQ(result->count, 1);
    EXPECT_EQ(device.Count(), 1u);
    // Empties the request log so that the final check covers only the calls that must be refused.
    device.ClearLog();

    EXPECT_EQ(RZCGIAddPlate(handle, nullptr, result.get(), 0), -4);
    EXPECT_EQ(RZCGIAddPlate(handle, add.get(), nullptr, 0), -4);
    // One below zero and one above the capacity; num limits how many records are read, so it is
    // checked before use.
    for (int32_t num : {-1, RZCGI_PLATE_BATCH + 1}) {
        add->num = num;
        EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), -4) << num;
    }
    add->num = 2;
    // count is input as well: it says where the next answer goes, so a value outside the array is
    // refused before any answer could be written there.
    for (int32_t count : {-1, RZCGI_PLATE_BATCH + 1}) {
        result->count = count;
        EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), -4) << count;
    }
    result->count = 0;
    // The bad text is in the second record, so checking the first alone would not do. It is still
    // in place for the call with a null handle, whose -5 shows that the handle is checked before
    // the texts.
    SetField(add->records[1].ownername, "\xff\xfe");  // not UTF-8
    EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), -1);
    EXPECT_EQ(RZCGIAddPlate(nullptr, add.get(), result.get(), 0), -5);
    EXPECT_NO_REQUEST(device);
}

// Two plates under one member name: the device would see only the last.
TEST_F(PlateChanges, TwoPlatesWithOneKeyNumberAreRefused) {
    // Both plates would now be named lpr_7.
    add->records[1].seq = 7;
    EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), -4);
    EXPECT_EQ(result->count, 1);
    // The third record now counts. The equal numbers are in the second and third record, so
    // comparing with the first alone would miss them.
    add->num = 3;
    add->records[1].seq = 9;
    add->records[2].seq = 9;
    EXPECT_EQ(RZCGIAddPlate(handle, add.get(), result.get(), 0), -4);

    auto del = std::make_unique<PlateDelRequest>();
    del->num = 3;
    // An item holds id, number and text. The number names the member, so 1 in the first and third
    // item collides although the ids differ and the two are not neighbours.
    del->items[0] = {31, 1, "A"};
    del->items[1] = {32, 2, "B"};
    del->items[2] = {33, 1, "C"};
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), -4);
    EXPECT_NO_REQUEST(device);

    // An expired deletion sends no items: their numbers do not matter.
    SetField(del->expireddel, "true");
    device.Queue("s.smart.lpr.del", json{{"error", 0}}.dump());
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 0);
    // Distinct numbers, also beyond the signed range, go out.
    SetField(del->expireddel, "");
    // The largest 32-bit unsigned value; written as signed it would give the name lpr_-1.
    del->items[2].no = 4294967295u;
    device.Queue("s.smart.lpr.del", json{{"error", 0}}.dump());
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 0);
    EXPECT_EQ(device.Count(), 2u);
    EXPECT_NE(Body(1).find("\"lpr_4294967295\":{\"id\":33,\"text\":\"C\"}"), std::string::npos);
}

TEST_F(PlateChanges, DeleteExpiredOrListed) {
    device.Default("s.smart.lpr.del", json{{"error", 0}}.dump());
    auto del = std::make_unique<PlateDelRequest>();
    del->dbid = 4;
    del->num = 2;
    del->channelid = 1;
    del->items[0] = {31, 1, "AB<1>"};
    // 4000000000 lies above 2147483647, the largest signed 32-bit value, so the id must be written
    // as unsigned.
    del->items[1] = {4000000000u, 2, "C\"D"};
    SetField(del->expireddel, "true");
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 0);
    // The comparison is exact: "TRUE" does not ask for an expired deletion, and the listed plates
    // are deleted instead.
    SetField(del->expireddel, "TRUE");
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 0);
    // Must be read no further than the width of the field. A run of 't' is not "true", so this is
    // a listed deletion too.
    std::memset(del->expireddel, 't', sizeof del->expireddel);  // no terminator
    del->num = 1;
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 0);
    ASSERT_EQ(device.Count(), 3u);
    // The expired deletion carries neither num nor plates, although two are set.
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lpr.del", "\"content\":{\"dbid\":4,\"channelid\":1,\"expireddel\":\"true\"}"));
    // Here num comes before the plates, while an addition puts it after them.
    EXPECT_EQ(Body(1), JsonRequest("s.smart.lpr.del",
                                   "\"content\":{\"dbid\":4,\"channelid\":1,\"lprlist\":{\"num\":2,"
                                   "\"lpr_1\":{\"id\":31,\"text\":\"AB<1>\"},"
                                   "\"lpr_2\":{\"id\":4000000000,\"text\":\"C\\\"D\"}}}"));
    EXPECT_EQ(Body(2), JsonRequest("s.smart.lpr.del",
                                   "\"content\":{\"dbid\":4,\"channelid\":1,\"lprlist\":{\"num\":1,"
                                   "\"lpr_1\":{\"id\":31,\"text\":\"AB<1>\"}}}"));
}

TEST_F(PlateChanges, DeleteResultsAndArguments) {
    auto del = std::make_unique<PlateDelRequest>();
    del->num = RZCGI_PLATE_BATCH + 1;
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), -4);
    EXPECT_EQ(RZCGIDelPlate(handle, nullptr, 0), -4);
    // num is still too large here, yet the result is -5: the handle is checked before the count.
    EXPECT_EQ(RZCGIDelPlate(nullptr, del.get(), 0), -5);
    del->num = 1;
    del->items[0] = {1, 1, "AB\xc3"};  // not UTF-8
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), -1);
    EXPECT_NO_REQUEST(device);
    // Expired deletion sends no items, whatever num says.
    SetField(del->expireddel, "true");
    // The first item still holds the text that was refused above. The request goes out all the
    // same, since an expired deletion does not look at the items, and the device's 3 is returned.
    device.Queue("s.smart.lpr.del", json{{"error", 3}}.dump());
    EXPECT_EQ(RZCGIDelPlate(handle, del.get(), 0), 3);
    EXPECT_EQ(device.Count(), 1u);
}

TEST_F(PlateChanges, EditSendsTheRecordsTextsAndTheOldPlate) {
    device.Queue("s.smart.lpr.edit", json{{"error", 0}}.dump());
    // The same edit is sent twice, so the second result differs only through the device's answer.
    device.Queue("s.smart.lpr.edit", json{{"error", 21}}.dump());
    PlateEditRequest edit{};
    edit.id = 31;
    edit.dbid = 2;
    edit.channelid = 0;
    SetField(edit.oldlp, "AB123");
    edit.record = Record(4, "AB124", "Ann\n");
    // Set to differ from the edit's own channelid of 0, which is the one expected in the body.
    edit.record.channelid = 8;
    EXPECT_EQ(RZCGIUptPlate(handle, &edit, 0), 0);
    EXPECT_EQ(RZCGIUptPlate(handle, &edit, 0), 21);
    ASSERT_EQ(device.Count(), 2u);
    // The id 31 is the edit request's; the record's own id 99, its seq and its state do not
    // appear. oldlp names the plate as it was, text the new one.
    EXPECT_EQ(Body(0), JsonRequest("s.smart.lpr.edit",
                                   "\"content\":{\"lpr\":{\"text\":\"AB124\",\"ownername\":\"Ann\\n\",\"expiration\":\"0\","
                                   "\"s\":\"2026-01-01 00:00:00\",\"e\":\"2026-06-30 00:00:00\"},"
                                   "\"dbid\":2,\"oldlp\":\"AB123\",\"id\":31,\"channelid\":0}"));
    device.ClearLog();
    EXPECT_EQ(RZCGIUptPlate(handle, nullptr, 0), -4);
    EXPECT_EQ(RZCGIUptPlate(nullptr, &edit, 0), -5);
    SetField(edit.oldlp, "\xc3");  // a cut UTF-8 sequence
    EXPECT_EQ(RZCGIUptPlate(handle, &edit, 0), -1);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
