// Smart search: the request with its shape, and the device's masks unfolded
// into a map of the day.

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "RZBase/RZHttp.h"
#include "fake/fake_device.h"
#include "session/session_support.h"
#include "smart_support.h"

using fake::Reply;
using fake::XmlReply;
using fake::XmlRequest;

namespace {

using Map = std::vector<unsigned char>;

// The default time matches kTimes. The 77 and 88 sit in fields that must not reach the request,
// where they would show up as a mismatch.
SmartSearchRequest Request(uint32_t type, void* shape, int hour = 8, int minute = 30, int second = 0) {
    SmartSearchRequest r{};
    r.type = type;
    r.start = CGITime{2026, 1, 5, 77, hour, minute, second, 88};
    r.end = CGITime{2026, 12, 31, 77, 23, 59, 59, 88};
    r.shape = shape;
    return r;
}

// Written out by hand from the defaults of Request, so the two must change together.
const char kTimes[] = "<st>2026-01-05T08:30:00</st><et>2026-12-31T23:59:59</et>";

// chn is the number on the wire, one higher than the index given to the search call.
std::string SearchContent(int chn, uint32_t type, const std::string& data) {
    return "<content><chn>" + std::to_string(chn) + "</chn><type>" + std::to_string(type) + "</type>" + kTimes +
           "<data>" + data + "</data></content>";
}

class SmartSearch : public SmartSession {
protected:
    // Runs a search whose reply holds smart (a whole "<smart>...</smart>"
    // text, or anything else) from the time of day given; the map comes back.
    int Search(const std::string& smart, int hour, int minute, int second, Map& map) {
        device.Queue("get.search.smart", XmlReply(0, smart));
        SmartSearchRequest r = Request(0, nullptr, hour, minute, second);
        // The filler 0x5a is neither 0 nor 1, so a byte the search fails to write shows up in the
        // comparison.
        map.assign(RZCGI_SMART_SEARCH_MAP_SIZE, 0x5a);
        return RZCGIConfigSmartSearch(handle, 0, &r, map.data());
    }
};

// A map with ones at the seconds given.
Map Ones(std::initializer_list<int> seconds) {
    // One byte stands for one second of the day. An empty list gives the all-zero map that
    // failures must leave behind.
    Map map(RZCGI_SMART_SEARCH_MAP_SIZE, 0);
    for (int s : seconds) map[static_cast<size_t>(s)] = 1;
    return map;
}


TEST_F(SmartSearch, SendsTheShape) {
    SmartSearchPoint points[4] = {{1, 2}, {-3, 4}, {5, 6}, {7, 2147483647}};
    SmartSearchGrid grid;
    std::memset(&grid, 9, sizeof grid);  // bytes 18 to 31 of a row are never sent
    for (int r = 0; r < RZCGI_SMART_GRID_ROWS; ++r)
        for (int c = 0; c < RZCGI_SMART_GRID_CELLS; ++c) grid.rows[r][c] = static_cast<int8_t>((r + c) % 2);
    // Cells are signed and are sent as decimal numbers. The second value is the lowest an int8_t
    // holds, placed in the last cell that is sent of its row.
    grid.rows[3][5] = -1;
    grid.rows[21][17] = -128;

    std::string regions;
    for (int r = 0; r < RZCGI_SMART_GRID_ROWS; ++r) {
        regions += "<region>";
        for (int c = 0; c < RZCGI_SMART_GRID_CELLS; ++c) {
            // Cells follow each other without a separator, so row 3 begins "10101-110".
            regions += r == 3 && c == 5 ? "-1" : r == 21 && c == 17 ? "-128" : std::to_string((r + c) % 2);
        }
        regions += "</region>";
    }
    struct Case {
        const char* name;
        uint32_t type;
        void* shape;
        std::string data;
    };
    // The type alone decides how shape is read: 1 as a grid, 2 as two points, 3 as four. Other
    // types send an empty data element even when a shape is given, and a null shape does the same
    // for types 1 to 3.
    const Case cases[] = {
        {"grid", 1, &grid, regions},
        {"two points", 2, points, "<pt>1,2</pt><pt>-3,4</pt>"},
        {"four points", 3, points, "<pt>1,2</pt><pt>-3,4</pt><pt>5,6</pt><pt>7,2147483647</pt>"},
        {"grid without shape", 1, nullptr, ""},
        {"two points without shape", 2, nullptr, ""},
        {"four points without shape", 3, nullptr, ""},
        {"other type", 4, points, ""},
        {"type 0", 0, &grid, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearLog();
        device.Queue("get.search.smart", XmlReply(0, "<smart></smart>"));
        SmartSearchRequest r = Request(c.type, c.shape);
        Map map(RZCGI_SMART_SEARCH_MAP_SIZE, 0x5a);
        ASSERT_EQ(RZCGIConfigSmartSearch(handle, 2, &r, map.data()), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), XmlRequest("get.search.smart", SearchContent(3, c.type, c.data)));
        EXPECT_EQ(map, Ones({}));
    }
}

TEST_F(SmartSearch, WaitsFifteenSeconds) {
    // It has to exist before the search runs to record the timeout used. The expected list holds a
    // single 15000, in milliseconds.
    TimeoutLog timeouts;
    Map map;
    ASSERT_EQ(Search("<smart></smart>", 0, 0, 0, map), 0);
    EXPECT_EQ(timeouts.Values(), std::vector<unsigned>{15000});
}

TEST_F(SmartSearch, UnfoldsTheMasks) {
    struct Case {
        const char* name;
        std::string smart;
        int hour, minute, second;
        Map want;
    };
    // A start at 23:59:50 leaves ten seconds of the day, so only the lowest ten bits of a full
    // mask have a place.
    Map lastTen = Ones({});
    for (int s = RZCGI_SMART_SEARCH_MAP_SIZE - 10; s < RZCGI_SMART_SEARCH_MAP_SIZE; ++s) lastTen[s] = 1;
    // Each mask covers 32 seconds, lowest bit first, counted from the start time. From 01:00:10,
    // second 3610, bit 31 of the first mask lands on 3641, and the 5 in the second sets 3642 and
    // 3644. A mask without text takes up no time, but "abc" counts as 0 and still uses its 32
    // seconds. A start past the day is accepted as long as there is no mask to place.
    const Case cases[] = {
        {"from midnight", "<smart><mask>1</mask><mask>2</mask></smart>", 0, 0, 0, Ones({0, 33})},
        {"from the start", "<smart><mask>2147483648</mask><mask>5</mask></smart>", 1, 0, 10,
         Ones({3610 + 31, 3610 + 32, 3610 + 34})},
        {"a mask without text is skipped", "<smart><mask/><mask></mask><mask>1</mask></smart>", 0, 0, 7, Ones({7})},
        // Later masks and elements are not looked at once the day is full.
        {"end of the day", "<smart><mask>4294967295</mask><mask>1</mask><other/></smart>", 23, 59, 50, lastTen},
        {"beyond 32 bits saturates", "<smart><mask>99999999999</mask></smart>", 23, 59, 50, lastTen},
        {"negative wraps", "<smart><mask>-1</mask></smart>", 23, 59, 50, lastTen},
        {"not a number", "<smart><mask>abc</mask><mask>1</mask></smart>", 0, 0, 0, Ones({32})},
        {"no masks", "<smart></smart>", 0, 0, 0, Ones({})},
        {"no masks, start past the day", "<smart/>", 24, 0, 0, Ones({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        EXPECT_EQ(Search(c.smart, c.hour, c.minute, c.second, map), 0);
        EXPECT_EQ(map, c.want);
    }
}

TEST_F(SmartSearch, MalformedResultsClearTheMap) {
    struct Case {
        const char* name;
        std::string smart;
        int hour, minute, second;
    };
    // Once there is a mask to place, the start must lie within the day. The huge start does not
    // fit 32 bits when turned into seconds and must still be refused. In the case with "masks",
    // the 7 has already marked seconds 0 to 2 when the wrong element turns up, so the map has to
    // be cleared again.
    const Case cases[] = {
        {"start at 24:00:00", "<smart><mask>1</mask></smart>", 24, 0, 0},
        {"negative start", "<smart><mask>1</mask></smart>", -1, 0, 0},
        {"huge start", "<smart><mask>1</mask></smart>", 2147483647, 2147483647, 2147483647},
        {"another element after a mask", "<smart><mask>7</mask><masks>1</masks></smart>", 0, 0, 0},
        {"no smart element", "<mask>1</mask>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        EXPECT_EQ(Search(c.smart, c.hour, c.minute, c.second, map), -1);
        EXPECT_EQ(map, Ones({}));
    }
}

TEST_F(SmartSearch, Failures) {
    struct Case {
        const char* name;
        Reply reply;
        int result;
    };
    const std::string smart = "<smart><mask>1</mask></smart>";
    // A missing or unreadable error number gives -10, and so does a device error of -1, which
    // keeps it apart from the -1 for a reply that is not XML. Other device errors and HTTP
    // statuses come back unchanged.
    const Case cases[] = {
        {"no error element", Reply{200, {}, "<envelope><body>" + smart + "</body></envelope>"}, -10},
        {"error not a number", Reply{200, {}, "<envelope><body><error></error>" + smart + "</body></envelope>"}, -10},
        {"device error -1", Reply{200, {}, XmlReply(-1, smart)}, -10},
        {"device error", Reply{200, {}, XmlReply(7, smart)}, 7},
        {"not XML", Reply{200, {}, "<smart>"}, -1},
        {"HTTP status", Reply{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Queue("get.search.smart", c.reply);
        SmartSearchRequest r = Request(1, nullptr, 0, 0, 0);
        Map map(RZCGI_SMART_SEARCH_MAP_SIZE, 0x5a);
        EXPECT_EQ(RZCGIConfigSmartSearch(handle, 0, &r, map.data()), c.result);
        EXPECT_EQ(map, Ones({}));
    }

    // The cases above did send requests, so the log is emptied before checking that bad arguments
    // send none.
    device.ClearLog();
    SmartSearchRequest r = Request(1, nullptr);
    Map map(RZCGI_SMART_SEARCH_MAP_SIZE, 0x5a);
    EXPECT_EQ(RZCGIConfigSmartSearch(handle, -1, &r, map.data()), -4);
    EXPECT_EQ(RZCGIConfigSmartSearch(handle, 0, nullptr, map.data()), -4);
    EXPECT_EQ(RZCGIConfigSmartSearch(handle, 0, &r, nullptr), -4);
    EXPECT_EQ(RZCGIConfigSmartSearch(nullptr, 0, &r, map.data()), -5);
    EXPECT_NO_REQUEST(device);
    // Rejected arguments leave the map as it was, in contrast to the failed requests above, which
    // clear it.
    EXPECT_EQ(map, Map(RZCGI_SMART_SEARCH_MAP_SIZE, 0x5a));
}

}  // namespace
