// Video wall and decoder outputs: the window, output and layout readers and
// the setters, end to end against the fake device.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "device/device_support.h"
#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "rzcgi/device/video_wall.h"

using fake::JsonReply;
using fake::Reply;
using nlohmann::json;

namespace {

using VideoWall = fake::DeviceSession;

using fake::JsonRequest;

// A device reply: "error" and "content" at the top level.
std::string ContentReply(const json& content, int error = 0) {
    return json{{"error", error}, {"content", content}}.dump();
}

// Zeroes the rest of the field, so no old bytes remain behind a short text. A text of N or more
// bytes is cut to N and leaves no terminating zero.
template <size_t N>
void Set(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N);
}

// Returns a record whose bytes are all 0x5a, so a field the reader forgot to clear shows up; an
// untouched 32-bit number reads 0x5a5a5a5a. T must be a plain record, because memset overwrites
// its bytes without regard to members.
template <class T>
std::unique_ptr<T> Dirty() {
    auto record = std::make_unique<T>();
    std::memset(record.get(), 0x5a, sizeof(T));
    return record;
}

// Compares raw bytes, so leftovers behind a string's terminator and padding between fields count
// as well.
template <class T>
bool IsZero(const T& record) {
    T zero;
    std::memset(&zero, 0, sizeof zero);
    return std::memcmp(&record, &zero, sizeof zero) == 0;
}

// The numbers derive from the id but differ from one another, so a value stored in the wrong field
// or slot is noticed. Channel 2 has decodingstatus 3 and connectionstatus -4. The main and sub
// values differ for the same reason.
json Channel(int id) {
    return {{"id", id},
            {"name", "cam " + std::to_string(id)},
            {"decodingstatus", id + 1},
            {"connectionstatus", -(id + 2)},
            {"main_with_high", "1920x1080"},
            {"main_videotype", "H265"},
            {"main_fps", 25},
            {"main_streamrate", 4096},
            {"sub_with_high", "704x576"},
            {"sub_videotype", "H264"},
            {"sub_fps", 15},
            {"sub_streamrate", 512}};
}

// The ids run from 1 to count, so slot k should hold id k + 1. A count of 0 gives an empty array,
// which is not the same as null for Output.
json Channels(int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i) list.push_back(Channel(i + 1));
    return list;
}

// A null argument leaves the "channel" key out, while an empty array keeps it. The window reader
// treats these two cases differently.
json Output(int id, const json& channels) {
    json output{{"output_id", id}, {"wallid", id * 10}, {"current_preview_mode", 4}};
    if (!channels.is_null()) output["channel"] = channels;
    return output;
}

// Releases the array a successful window read handed over.
struct WindowList : WallWindowList {
    // Both values are marks that show whether the reader wrote to the list. The address 0x10 is
    // only compared and must not be dereferenced.
    WindowList() {
        count = 77;
        entries = reinterpret_cast<WallWindowOutput*>(0x10);
    }
    ~WindowList() {
        // The array belongs to the caller and is released with free. After a failed read the
        // pointer is still the mark, which must not reach free; a null pointer from an empty list
        // may.
        if (entries != reinterpret_cast<WallWindowOutput*>(0x10)) std::free(entries);
    }
};

// ---- Windows of every output ---------------------------------------------------

TEST_F(VideoWall, WindowConfigReadsEveryOutputAndChannel) {
    // The second output has an empty channel array, which still counts as an output. Its channel
    // slots must then be zero.
    device.Queue("get.wallwindow.config",
                 ContentReply({{"output_list", {Output(1, Channels(2)), Output(2, json::array())}}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    ASSERT_EQ(device.Count(), 1u);
    EXPECT_EQ(Body(0), JsonRequest("get.wallwindow.config", "\"content\": { }"));
    // The count and the pointer are asserted, not just expected, because the lines below index the
    // array.
    ASSERT_EQ(list.count, 2u);
    ASSERT_NE(list.entries, nullptr);
    const WallWindowOutput& first = list.entries[0];
    EXPECT_EQ(first.output_id, 1u);
    EXPECT_EQ(first.wallid, 10u);
    EXPECT_EQ(first.current_preview_mode, 4u);
    const WallWindowChannel& c = first.channels[1];
    EXPECT_EQ(c.id, 2u);
    EXPECT_STREQ(c.name, "cam 2");
    EXPECT_EQ(c.decodingstatus, 3);
    EXPECT_EQ(c.connectionstatus, -4);
    EXPECT_STREQ(c.main_with_high, "1920x1080");
    EXPECT_STREQ(c.main_videotype, "H265");
    EXPECT_EQ(c.main_fps, 25);
    EXPECT_EQ(c.main_streamrate, 4096);
    EXPECT_STREQ(c.sub_with_high, "704x576");
    EXPECT_STREQ(c.sub_videotype, "H264");
    EXPECT_EQ(c.sub_fps, 15);
    EXPECT_EQ(c.sub_streamrate, 512);
    EXPECT_EQ(first.channels[0].id, 1u);
    for (int k = 2; k < RZCGI_WALL_WINDOW_CHANNELS; ++k) EXPECT_TRUE(IsZero(first.channels[k])) << k;
    EXPECT_EQ(list.entries[1].output_id, 2u);
    for (const WallWindowChannel& channel : list.entries[1].channels) EXPECT_TRUE(IsZero(channel));
}

TEST_F(VideoWall, WindowConfigStopsAtAnOutputWithoutChannels) {
    // Output 2 has no "channel" key and ends the reading. Output 3 is complete but is not reached,
    // and the call still succeeds with the one output read so far.
    device.Queue("get.wallwindow.config",
                 ContentReply({{"output_list", {Output(1, Channels(1)), Output(2, nullptr), Output(3, Channels(1))}}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.entries[0].output_id, 1u);
}

// A decoder of 300 outputs, more than one drives, is read whole. The array
// holds at most RZCGI_WALL_WINDOW_OUTPUTS_MAX outputs; later ones are not
// read.
TEST_F(VideoWall, WindowConfigStopsAtItsMaximumOfOutputs) {
    const struct {
        int outputs;
        uint32_t want;
    } cases[] = {
        {300, 300},
        {RZCGI_WALL_WINDOW_OUTPUTS_MAX - 1, RZCGI_WALL_WINDOW_OUTPUTS_MAX - 1},
        {RZCGI_WALL_WINDOW_OUTPUTS_MAX, RZCGI_WALL_WINDOW_OUTPUTS_MAX},
        {RZCGI_WALL_WINDOW_OUTPUTS_MAX + 1, RZCGI_WALL_WINDOW_OUTPUTS_MAX},
        {5000, RZCGI_WALL_WINDOW_OUTPUTS_MAX},
    };
    for (const auto& c : cases) {
        const int outputs = c.outputs;
        const uint32_t want = c.want;
        SCOPED_TRACE(outputs);
        json list = json::array();
        for (int i = 1; i <= outputs; ++i) list.push_back(Output(i, Channels(i % 3)));
        device.Queue("get.wallwindow.config", ContentReply({{"output_list", list}}));
        WindowList windows;
        ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &windows), 0);
        ASSERT_EQ(windows.count, want);
        for (uint32_t i = 0; i < want; ++i) {
            const WallWindowOutput& output = windows.entries[i];
            ASSERT_EQ(output.output_id, i + 1) << i;
            EXPECT_EQ(output.wallid, (i + 1) * 10) << i;
            EXPECT_EQ(output.channels[0].id, (i + 1) % 3 >= 1 ? 1u : 0u) << i;
            EXPECT_EQ(output.channels[1].id, (i + 1) % 3 == 2 ? 2u : 0u) << i;
            EXPECT_TRUE(IsZero(output.channels[2])) << i;
        }
    }
}

// An "output_list" object gives its members by position, as an array would.
TEST_F(VideoWall, WindowConfigReadsAnOutputObjectByPosition) {
    // The nested pairs start with a string, so the JSON library builds an object with the keys "a"
    // and "b" instead of an array. The keys themselves play no part in the result.
    device.Queue("get.wallwindow.config",
                 ContentReply({{"output_list", {{"a", Output(8, Channels(1))}, {"b", Output(9, Channels(2))}}}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.entries[0].output_id, 8u);
    EXPECT_EQ(list.entries[1].output_id, 9u);
    EXPECT_EQ(list.entries[1].channels[1].id, 2u);
}

TEST_F(VideoWall, WindowConfigKeepsSixteenChannels) {
    // The reply has 20 channels for a fixed array of slots. The first ones are kept in order, and
    // the surplus is dropped without an error.
    device.Queue("get.wallwindow.config", ContentReply({{"output_list", {Output(1, Channels(20))}}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    ASSERT_EQ(list.count, 1u);
    for (int k = 0; k < RZCGI_WALL_WINDOW_CHANNELS; ++k) EXPECT_EQ(list.entries[0].channels[k].id, k + 1u);
}

// Long texts are cut, negative numbers read into unsigned fields as their
// 32-bit pattern, values of another type are left out.
TEST_F(VideoWall, WindowConfigBoundsTheReplyValues) {
    // The id of -1 is stored as 0xffffffff, and a wallid of 4294967296, which is 2^32, keeps its
    // low 32 bits and becomes 0. A text for a number, or the floating-point 1e12, leaves the field
    // 0. In the other direction the number 7 is accepted for a text field and becomes "7".
    json channel{{"id", -1},
                 {"name", std::string(40, 'n')},
                 {"main_with_high", std::string(16, 'w')},
                 {"main_videotype", "H265+ultra"},
                 {"decodingstatus", "busy"},
                 {"main_fps", 1e12},
                 {"sub_videotype", 7}};
    json output{{"output_id", 4294967295LL}, {"wallid", 4294967296LL}, {"channel", {channel}}};
    device.Queue("get.wallwindow.config", ContentReply({{"output_list", {output}}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    ASSERT_EQ(list.count, 1u);
    const WallWindowOutput& out = list.entries[0];
    EXPECT_EQ(out.output_id, 0xffffffffu);
    EXPECT_EQ(out.wallid, 0u);
    const WallWindowChannel& c = out.channels[0];
    EXPECT_EQ(c.id, 0xffffffffu);
    // Building a string from the field relies on the terminator, so this checks both the cut and
    // the closing zero: 40 letters become 31 plus the zero.
    EXPECT_EQ(std::string(c.name), std::string(31, 'n'));
    EXPECT_EQ(std::string(c.main_with_high), std::string(15, 'w'));
    // The field has room for seven characters and the terminator, so "H265+ultra" loses its last
    // three.
    EXPECT_STREQ(c.main_videotype, "H265+ul");
    EXPECT_EQ(c.decodingstatus, 0);
    EXPECT_EQ(c.main_fps, 0);
    EXPECT_STREQ(c.sub_videotype, "7");
}

TEST_F(VideoWall, WindowConfigWithNoOutputsGivesNoArray) {
    // An empty list is a success that overwrites both marks, giving a count of 0 and a null
    // pointer.
    device.Queue("get.wallwindow.config", ContentReply({{"output_list", json::array()}}));
    WindowList list;
    ASSERT_EQ(RZCGIGetWallWindowConfig(handle, &list), 0);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.entries, nullptr);
}

TEST_F(VideoWall, WindowConfigFailuresLeaveTheList) {
    // The device's error is returned even when a valid list comes with it. A reply without "error"
    // or without "output_list" gives -1, text that is not JSON has its own code, and an HTTP
    // failure gives its status.
    struct Case {
        Reply reply;
        int rc;
    } cases[] = {
        {{200, {}, ContentReply({{"output_list", {Output(1, Channels(1))}}}, 6)}, 6},
        {{200, {}, JsonReply(0)}, -1},
        {{200, {}, ContentReply({{"outputs", json::array()}})}, -1},
        {{200, {}, "{\"content\":{\"output_list\":[]}}"}, -1},  // no "error"
        {{200, {}, "[not json"}, RZCGI_ERR_JSON_PARSE},
        {{500, {}, ""}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.body);
        device.Queue("get.wallwindow.config", c.reply);
        WindowList list;
        EXPECT_EQ(RZCGIGetWallWindowConfig(handle, &list), c.rc);
        // Both marks must survive. A changed pointer after a failure would make the WindowList
        // destructor free it.
        EXPECT_EQ(list.count, 77u);
        EXPECT_EQ(list.entries, reinterpret_cast<WallWindowOutput*>(0x10));
    }
}

// ---- Outputs -------------------------------------------------------------------

json OutputInfo(int id, int resolutions) {
    // The resolutions are numbered "res0", "res1" and so on, so a test can tell which entry of the
    // reply ended up in which slot.
    json supported = json::array();
    for (int i = 0; i < resolutions; ++i) supported.push_back("res" + std::to_string(i));
    return {{"output_id", id},
            {"wallid", id + 100},
            {"name", "HDMI " + std::to_string(id)},
            {"resolution", "1920x1080P60"},
            {"resolution_support", supported}};
}

TEST_F(VideoWall, DeviceOutputReadsEveryOutput) {
    json first = OutputInfo(1, 20);
    first["resolution_support"][1] = 5;  // not a text: skipped
    first["resolution_support"][2] = std::string(30, 'r');
    json second{{"output_id", 2}, {"name", std::string(70, 'x')}};
    device.Queue("get.device.output", ContentReply({{"output_list", {first, second}}}));
    auto list = Dirty<DeviceOutputList>();
    ASSERT_EQ(RZCGIGetDeviceOutput(handle, list.get()), 0);
    // There are two spaces between the braces here but one in the window request. The comparison
    // is exact, so the difference has to stay.
    EXPECT_EQ(Body(0), JsonRequest("get.device.output", "\"content\": {  }"));
    ASSERT_EQ(list->count, 2u);
    const WallOutputInfo& a = list->outputs[0];
    EXPECT_EQ(a.output_id, 1u);
    EXPECT_EQ(a.wallid, 101u);
    EXPECT_STREQ(a.name, "HDMI 1");
    EXPECT_STREQ(a.resolution, "1920x1080P60");
    // A skipped entry leaves no gap. Entry 1 is a number, so entry 2 moves to slot 1 and is cut
    // from 30 to 15 letters, entry 3 goes to slot 2, and entry 16 to slot 15. Entries 17 to 19 no
    // longer fit.
    EXPECT_STREQ(a.resolution_support[0], "res0");
    EXPECT_EQ(std::string(a.resolution_support[1]), std::string(15, 'r'));
    EXPECT_STREQ(a.resolution_support[2], "res3");
    EXPECT_STREQ(a.resolution_support[15], "res16");
    const WallOutputInfo& b = list->outputs[1];
    // The second output has no wallid, resolution or resolution_support. Since the record started
    // out filled with 0x5a, zero and empty texts prove that the reader cleared it first.
    EXPECT_EQ(b.wallid, 0u);
    EXPECT_EQ(std::string(b.name), std::string(63, 'x'));
    EXPECT_STREQ(b.resolution, "");
    EXPECT_STREQ(b.resolution_support[0], "");
    for (int i = 2; i < RZCGI_WALL_OUTPUTS; ++i) EXPECT_TRUE(IsZero(list->outputs[i]));
}

// Only the texts of an array count as resolutions.
TEST_F(VideoWall, DeviceOutputResolutionsOfAnotherShape) {
    json texts = json::array();
    // Numbers stand at the even places and texts at the odd ones. The length also shows that a
    // reply far larger than the slots is handled.
    for (int i = 0; i < 50000; ++i) texts.push_back(i % 2 ? json("r" + std::to_string(i)) : json(i));
    const json shapes[] = {"1920x1080", json{{"a", "1920x1080"}}, json::array(), texts};
    for (const json& shape : shapes) {
        json output = OutputInfo(1, 0);
        output["resolution_support"] = shape;
        device.Queue("get.device.output", ContentReply({{"output_list", {output}}}));
        auto list = Dirty<DeviceOutputList>();
        ASSERT_EQ(RZCGIGetDeviceOutput(handle, list.get()), 0);
        ASSERT_EQ(list->count, 1u);
        EXPECT_STREQ(list->outputs[0].resolution, "1920x1080P60");
        for (int k = 0; k < RZCGI_WALL_RESOLUTIONS; ++k) {
            // The size test picks out the long array: a single text and the one-member object both
            // have size 1, and the empty array 0. Slot k then holds the text at place 2k + 1, so
            // slot 0 is "r1" and slot 3 is "r7".
            const std::string want = shape.size() > 100 ? "r" + std::to_string(2 * k + 1) : "";
            EXPECT_EQ(list->outputs[0].resolution_support[k], want) << k;
        }
    }
}

TEST_F(VideoWall, DeviceOutputKeepsSixteenOutputs) {
    json outputs = json::array();
    for (int i = 1; i <= 17; ++i) outputs.push_back(OutputInfo(i, 1));
    device.Queue("get.device.output", ContentReply({{"output_list", outputs}}));
    auto list = Dirty<DeviceOutputList>();
    ASSERT_EQ(RZCGIGetDeviceOutput(handle, list.get()), 0);
    // The count gives the outputs stored, not the 17 sent, so a caller can use it as a loop bound
    // over the array.
    EXPECT_EQ(list->count, 16u);
    EXPECT_EQ(list->outputs[15].output_id, 16u);
}

TEST_F(VideoWall, DeviceOutputFailures) {
    // Before the device's "error" is known to be 0 the list is untouched ...
    const Reply early[] = {{200, {}, ContentReply({{"output_list", {OutputInfo(1, 1)}}}, 3)},
                           {200, {}, "nope"},
                           {404, {}, ""}};
    for (const Reply& reply : early) {
        SCOPED_TRACE(reply.body);
        device.Queue("get.device.output", reply);
        auto list = Dirty<DeviceOutputList>();
        EXPECT_NE(RZCGIGetDeviceOutput(handle, list.get()), 0);
        EXPECT_EQ(list->count, 0x5a5a5a5au);
    }
    // ... after it, a missing list leaves it cleared.
    for (const std::string& reply : {JsonReply(0), ContentReply(json::object())}) {
        SCOPED_TRACE(reply);
        device.Queue("get.device.output", reply);
        auto list = Dirty<DeviceOutputList>();
        // This differs from the window reader, which leaves the caller's list unchanged when the
        // reply has no output list.
        EXPECT_EQ(RZCGIGetDeviceOutput(handle, list.get()), -1);
        EXPECT_TRUE(IsZero(*list));
    }
}

// ---- Wall layout ---------------------------------------------------------------

json Cells(int count) {
    json list = json::array();
    // Cell i can be recognised by its position: cell 23 has bind_output_id 24, row 2 and column 3.
    // The rows are ten wide whatever size the reply states, because the reader copies these
    // indexes and does not compute them.
    for (int i = 0; i < count; ++i)
        list.push_back({{"wallid", 1}, {"bind_output_id", i + 1}, {"row_index", i / 10}, {"column_index", i % 10}});
    return list;
}

TEST_F(VideoWall, WallConfigFillsRowsTimesColumnsCells) {
    // The cells filled are the smallest of rows times columns, the entries sent and
    // RZCGI_WALL_CELLS. So 20 x 10 with 200 entries fills 100, 2 x 2 with 10 entries fills 4, and
    // 3 x 3 with 5 entries fills 5. In 32 bits 65536 x 65536 would wrap to 0, so the product needs
    // a wider type. 4294967295 is taken as -1, which makes its product with 2 negative.
    struct Case {
        // Kept as JSON values so that a case can hold numbers beyond the 32-bit range.
        json rows, columns;
        int entries;
        int filled;
    } cases[] = {
        {20, 10, 200, 100},
        {2, 2, 10, 4},
        {3, 3, 5, 5},
        {65536, 65536, 120, 100},  // the product does not wrap
        {0, 7, 10, 0},
        // rows and columns are signed: a negative product fills nothing,
        // two negative numbers a positive product.
        {-1, 2, 10, 0},
        {4294967295LL, 2, 10, 0},
        {2, -2147483648LL, 10, 0},
        {-2, -3, 10, 6},
        {-65536, -65536, 120, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.dump() + "x" + c.columns.dump());
        device.Queue("get.wall.config", ContentReply({{"rows", c.rows}, {"columns", c.columns}, {"list", Cells(c.entries)}}));
        auto config = Dirty<WallConfig>();
        ASSERT_EQ(RZCGIGetWallConfig(handle, config.get()), 0);
        // The stored numbers are not limited or corrected, even when they fill no cells: -1 must
        // come back as 0xffffffff.
        EXPECT_EQ(config->rows, static_cast<uint32_t>(c.rows.get<int64_t>()));
        EXPECT_EQ(config->columns, static_cast<uint32_t>(c.columns.get<int64_t>()));
        for (int i = 0; i < RZCGI_WALL_CELLS; ++i) {
            const WallCell& cell = config->cells[i];
            if (i < c.filled) {
                EXPECT_EQ(cell.wallid, 1u);
                EXPECT_EQ(cell.bind_output_id, i + 1u);
                EXPECT_EQ(cell.row_index, static_cast<uint32_t>(i / 10));
                EXPECT_EQ(cell.column_index, static_cast<uint32_t>(i % 10));
            } else {
                // The slots behind the last filled cell must be cleared, because the record
                // started out dirty.
                EXPECT_TRUE(IsZero(cell)) << i;
            }
        }
    }
    EXPECT_EQ(Body(0), JsonRequest("get.wall.config", "\"content\": {  }"));
}

TEST_F(VideoWall, WallConfigFailures) {
    // Rows and columns are stored before the list is looked for. Without a list the call returns
    // -1 but leaves 2 and 3 in the record, with the cells cleared.
    device.Queue("get.wall.config", ContentReply({{"rows", 2}, {"columns", 3}}));
    auto config = Dirty<WallConfig>();
    EXPECT_EQ(RZCGIGetWallConfig(handle, config.get()), -1);
    EXPECT_EQ(config->rows, 2u);
    EXPECT_EQ(config->columns, 3u);
    for (const WallCell& cell : config->cells) EXPECT_TRUE(IsZero(cell));

    device.Queue("get.wall.config", JsonReply(0));
    // A fresh dirty record is needed for each step; otherwise the zeroes left by the step before
    // would hide a missing clear.
    config = Dirty<WallConfig>();
    EXPECT_EQ(RZCGIGetWallConfig(handle, config.get()), -1);
    EXPECT_TRUE(IsZero(*config));

    device.Queue("get.wall.config", ContentReply({{"rows", 2}, {"columns", 2}, {"list", Cells(4)}}, 9));
    config = Dirty<WallConfig>();
    EXPECT_EQ(RZCGIGetWallConfig(handle, config.get()), 9);
    // A device error is noticed before the record is cleared, so the old bytes remain.
    EXPECT_EQ(config->rows, 0x5a5a5a5au);
}

// ---- Setters -------------------------------------------------------------------

TEST_F(VideoWall, SettersSendTheirNumbersAsSignedDecimals) {
    // Unsigned arguments appear in the request as signed 32-bit numbers: 0xffffffff is sent as -1
    // and 0x80000000 as -2147483648. The call is kept as a function because it is repeated for
    // every verdict below.
    struct Case {
        std::function<int()> call;
        std::string command;
        std::string content;
    } cases[] = {
        {[&] { return RZCGISetPreviewMode(handle, 3, 9); }, "set.preview.mode",
         "\"content\": { \"wallid\": 3, \"current_preview_mode\": 9 }"},
        {[&] { return RZCGISetChannelDecoding(handle, 1, 0xffffffffu, 1); }, "set.channel.decoding",
         "\"content\": { \"wallid\": 1, \"channel\": { \"id\": -1, \"decoding\": 1 } }"},
        {[&] { return RZCGISetClearWindow(handle, 2, 0x80000000u, 5); }, "set.clear.window",
         "\"content\": { \"type\": 2, \"wallid\": -2147483648, \"channelid\": 5 }"},
        {[&] { return RZCGIModifyWallConfig(handle, 4, 6); }, "s.modify.wallconfig",
         "\"content\": { \"rows\": 4, \"columns\": 6 }"},
        {[&] { return RZCGIBindOutputToWall(handle, 7, 8); }, "s.bind.outputtowall",
         "\"content\": { \"output_id\": 7, \"wallid\": 8 }"},
        {[&] { return RZCGIUnbindWall(handle, 0); }, "s.unbind.wall", "\"content\": { \"wallid\": 0 }"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The verdict calls of the previous case are still in the log. Without clearing it, the
        // count would not be 1 and Body(0) would belong to another command.
        device.ClearLog();
        device.Queue(c.command, JsonReply(0));
        EXPECT_EQ(c.call(), 0);
        ASSERT_EQ(device.Count(), 1u);
        EXPECT_EQ(Body(0), JsonRequest(c.command, c.content));
        EXPECT_EQ(device.Last().Header("Content-Type"), "application/json; charset=\"UTF-8\"");
        // The device's verdict is reported.
        const struct {
            // The error may stand at the top level or inside "body", as 14 and 15 show. A reply
            // without any error gives -1, not success, and an HTTP failure gives its status.
            Reply reply;
            int rc;
        } verdicts[] = {{{200, {}, JsonReply(14)}, 14},
                        {{200, {}, "{\"body\":{\"error\":15}}"}, 15},
                        {{200, {}, "{}"}, -1},
                        {{502, {}, ""}, 502}};
        for (const auto& v : verdicts) {
            device.Queue(c.command, v.reply);
            EXPECT_EQ(c.call(), v.rc) << v.reply.body;
        }
    }
}

TEST_F(VideoWall, BindDeviceSendsTheRecordEscaped) {
    WallBindDevice remote;
    std::memset(&remote, 0, sizeof remote);
    Set(remote.ip, "192.168.0.20");
    remote.port = 8000;
    remote.protocol_type = 0xffffffffu;
    Set(remote.user_name, "ad\\min");
    Set(remote.password, "pa\"ss\n");
    Set(remote.main_stream, "rtsp://host/main?a=1&b=2");
    // The field is filled to its last byte, so the sender has to stop at the field size. Reading
    // on to the next zero would run into the channelid and beyond; the request must carry exactly
    // 64 letters.
    std::memset(remote.sub_stream, 's', sizeof remote.sub_stream);  // no terminator
    remote.channelid = 3;
    device.Queue("s.binddevice.wall", JsonReply(0));
    ASSERT_EQ(RZCGIBindDeviceWall(handle, 2, 5, &remote), 0);
    // This command has no space after the colons inside its content, unlike the other setters.
    // Backslash, quote and line break are escaped, while the slash and the ampersand go out
    // unchanged.
    EXPECT_EQ(Body(0),
              JsonRequest("s.binddevice.wall",
                          "\"content\": { \"wallid\":2, \"bindchannel\":5, \"ip\":\"192.168.0.20\", \"port\":8000, "
                          "\"protocol_type\":-1, \"user_name\":\"ad\\\\min\", \"password\":\"pa\\\"ss\\n\", "
                          "\"main_stream\":\"rtsp://host/main?a=1&b=2\", \"sub_stream\":\"" +
                              std::string(64, 's') + "\", \"channelid\":3 }"));
    // Parsing the request back shows that the escapes give the original password again, with its
    // quote and line break.
    json sent = fake::ParseJsonBody(Body(0));
    EXPECT_EQ(sent["body"]["content"]["password"], "pa\"ss\n");
}

TEST_F(VideoWall, ModifyOutputSendsIdNameAndResolutionOnly) {
    WallOutputInfo info;
    // The fields that are not set below keep 0x5a bytes without a terminator. The exact comparison
    // would show it if the wallid or the supported resolutions got into the request.
    std::memset(&info, 0x5a, sizeof info);
    info.output_id = 4;
    Set(info.name, "Left <\"big\"> screen");
    Set(info.resolution, "3840x2160");
    device.Queue("s.modify.outputconfig", JsonReply(0));
    ASSERT_EQ(RZCGIModifyOutputConfig(handle, &info), 0);
    EXPECT_EQ(Body(0), JsonRequest("s.modify.outputconfig",
                                   "\"content\": { \"output_id\": 4, \"name\": \"Left <\\\"big\\\"> screen\", "
                                   "\"resolution\": \"3840x2160\" }"));
}

// A caller text that is not valid UTF-8 cannot go into a JSON request: -1,
// nothing sent. Valid multi-byte texts go out as they are.
TEST_F(VideoWall, InvalidUtf8TextsSendNothing) {
    for (const std::string& invalid : InvalidUtf8Texts()) {
        SCOPED_TRACE(testing::PrintToString(invalid));
        const char* text = invalid.c_str();
        // One text field at a time gets the invalid text while the others stay valid or empty, so
        // a check left out for a single field is found.
        for (int field = 0; field < 5; ++field) {
            WallBindDevice remote{};
            Set(remote.ip, "10.0.0.1");
            char* fields[] = {remote.ip, remote.user_name, remote.password, remote.main_stream, remote.sub_stream};
            Set(remote.password, "pw");
            // The copy comes after the valid texts are set, so it also replaces the address or the
            // password when that field has its turn.
            std::strcpy(fields[field], text);
            EXPECT_EQ(RZCGIBindDeviceWall(handle, 1, 1, &remote), -1) << field;
        }
        WallOutputInfo info{};
        Set(info.name, text);
        EXPECT_EQ(RZCGIModifyOutputConfig(handle, &info), -1);
        // The record is reset so that the name is valid again and the refusal can come only from
        // the resolution.
        info = WallOutputInfo{};
        Set(info.resolution, text);
        EXPECT_EQ(RZCGIModifyOutputConfig(handle, &info), -1);
    }
    EXPECT_NO_REQUEST(device);

    WallOutputInfo info{};
    // The literal is split after \xa9 because the "c" of "cran" is a hex digit and would otherwise
    // be read as part of the escape. The name holds a two-byte and a three-byte character.
    Set(info.name, "\xc3\xa9" "cran \xe2\x82\xac");
    device.Queue("s.modify.outputconfig", JsonReply(0));
    ASSERT_EQ(RZCGIModifyOutputConfig(handle, &info), 0);
    EXPECT_EQ(fake::ParseJsonBody(Body(0))["body"]["content"]["name"], "\xc3\xa9" "cran \xe2\x82\xac");
}

TEST_F(VideoWall, NullRecordsAndHandlesSendNothing) {
    // A null record gives -4 and a null handle gives -5. Each call has one null pointer at most,
    // so the order of the two checks is left open. Zeroed records are enough here, since the calls
    // must return before any request is sent.
    WallBindDevice remote{};
    WallOutputInfo info{};
    WallWindowList windows{};
    DeviceOutputList outputs{};
    WallConfig config{};
    EXPECT_EQ(RZCGIBindDeviceWall(handle, 1, 1, nullptr), -4);
    EXPECT_EQ(RZCGIModifyOutputConfig(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetWallWindowConfig(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetDeviceOutput(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetWallConfig(handle, nullptr), -4);
    EXPECT_EQ(RZCGIGetWallWindowConfig(nullptr, &windows), -5);
    EXPECT_EQ(RZCGISetPreviewMode(nullptr, 1, 1), -5);
    EXPECT_EQ(RZCGISetChannelDecoding(nullptr, 1, 1, 1), -5);
    EXPECT_EQ(RZCGISetClearWindow(nullptr, 1, 1, 1), -5);
    EXPECT_EQ(RZCGIBindDeviceWall(nullptr, 1, 1, &remote), -5);
    EXPECT_EQ(RZCGIGetDeviceOutput(nullptr, &outputs), -5);
    EXPECT_EQ(RZCGIModifyOutputConfig(nullptr, &info), -5);
    EXPECT_EQ(RZCGIGetWallConfig(nullptr, &config), -5);
    EXPECT_EQ(RZCGIModifyWallConfig(nullptr, 1, 1), -5);
    EXPECT_EQ(RZCGIBindOutputToWall(nullptr, 1, 1), -5);
    EXPECT_EQ(RZCGIUnbindWall(nullptr, 1), -5);
    EXPECT_NO_REQUEST(device);
}

}  // namespace
