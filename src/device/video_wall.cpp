// Video wall and decoder outputs over JSON: the windows of every output
// ("get.wallwindow.config"), the outputs ("get.device.output",
// "s.modify.outputconfig"), the wall layout ("get.wall.config",
// "s.modify.wallconfig"), the binding of outputs and remote streams to
// walls, and the preview, decoding and clearing of windows.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rzcgi/device/video_wall.h"
#include "session/RZCGIConfig.h"
#include "session/exports.h"
#include "session/values.h"

namespace {

// Reads and changes the video wall by JSON commands. For reads, tables pair each reply key with a
// place in a record, and ReadMembers copies what fits; lists are then walked by the methods
// themselves, up to the size of the record's arrays. Commands made up of numbers go through
// SendWall, while those with texts build their content piece by piece. The contents are written as
// a bare "content" member without enclosing braces. The exported functions take unsigned numbers
// and pass them on as signed ones.
const char kEmptyContent[] = "\"content\": { }";
// Equal to kEmptyContent as JSON; it differs by one blank in the bytes sent.
const char kEmptyContentWide[] = "\"content\": {  }";

// A reply member and where it goes in a record: an unsigned or signed
// 32-bit number, or a text field of width bytes.
enum class Kind { U32, I32, Text };
// The record's type is lost here: a table must be used with the record it was built from, or
// ReadMembers writes to the wrong bytes.
struct JsonMember {
    const char* key;
    Kind kind;
    size_t offset;
    size_t width;
};

// The field's name doubles as the JSON key, so renaming a field in the record also changes what is
// looked up in the reply.
#define WALL_U32(Record, member) {#member, Kind::U32, offsetof(Record, member), 0}
#define WALL_I32(Record, member) {#member, Kind::I32, offsetof(Record, member), 0}
#define WALL_TEXT(Record, member) {#member, Kind::Text, offsetof(Record, member), sizeof(Record::member)}

// The "channel" list is not in this table; GetWallWindowConfig reads it separately with
// kChannelMembers.
const JsonMember kOutputMembers[] = {
    WALL_U32(WallWindowOutput, output_id),
    WALL_U32(WallWindowOutput, wallid),
    WALL_U32(WallWindowOutput, current_preview_mode),
};
// The status, rate and stream numbers are signed, so a value outside int is not taken through the
// wider path used for the ids.
const JsonMember kChannelMembers[] = {
    WALL_U32(WallWindowChannel, id),
    WALL_TEXT(WallWindowChannel, name),
    WALL_I32(WallWindowChannel, decodingstatus),
    WALL_I32(WallWindowChannel, connectionstatus),
    WALL_TEXT(WallWindowChannel, main_with_high),
    WALL_TEXT(WallWindowChannel, main_videotype),
    WALL_I32(WallWindowChannel, main_fps),
    WALL_I32(WallWindowChannel, main_streamrate),
    WALL_TEXT(WallWindowChannel, sub_with_high),
    WALL_TEXT(WallWindowChannel, sub_videotype),
    WALL_I32(WallWindowChannel, sub_fps),
    WALL_I32(WallWindowChannel, sub_streamrate),
};
// "resolution_support" is a list and is left to ReadResolutions.
const JsonMember kOutputInfoMembers[] = {
    WALL_U32(WallOutputInfo, output_id),
    WALL_U32(WallOutputInfo, wallid),
    WALL_TEXT(WallOutputInfo, name),
    WALL_TEXT(WallOutputInfo, resolution),
};
const JsonMember kCellMembers[] = {
    WALL_U32(WallCell, bind_output_id),
    WALL_U32(WallCell, column_index),
    WALL_U32(WallCell, row_index),
    WALL_U32(WallCell, wallid),
};
// These two are read before the cells, because their product limits how many cells are taken.
const JsonMember kLayoutMembers[] = {
    WALL_U32(WallConfig, rows),
    WALL_U32(WallConfig, columns),
};

#undef WALL_U32
#undef WALL_I32
#undef WALL_TEXT

// Fills record from the members of node the table names; a member that is
// missing or of another type leaves its field as it was.
template <size_t N>
void ReadMembers(IRZJsonNode& node, void* record, const JsonMember (&members)[N]) {
    // Offsets are in bytes, hence the byte pointer.
    unsigned char* base = static_cast<unsigned char*>(record);
    for (const JsonMember& member : members) {
        switch (member.kind) {
            case Kind::U32: {
                long long number = 0;
                // Read in 64 bits so that signed and unsigned spellings both pass: -1 and
                // 4294967295 store the same bits, while 4294967296 is out of range and leaves the
                // field alone.
                if (node.Exchange(member.key, number, false) && number >= INT32_MIN && number <= UINT32_MAX) {
                    const uint32_t value = static_cast<uint32_t>(number);
                    // Copied as bytes, since the place is known only by its offset and not through
                    // a typed pointer.
                    std::memcpy(base + member.offset, &value, sizeof value);
                }
                break;
            }
            case Kind::I32: {
                int number = 0;
                if (node.Exchange(member.key, number, false)) {
                    const int32_t value = number;
                    std::memcpy(base + member.offset, &value, sizeof value);
                }
                break;
            }
            case Kind::Text: {
                CRZString text;
                // Read into a temporary string first, so the fixed field is touched only after a
                // successful read and then cut to its width.
                if (node.Exchange(member.key, text, false))
                    CopyCut(reinterpret_cast<char*>(base + member.offset), member.width, text.c_str());
                break;
            }
        }
    }
}

// Sends command with the content format filled by the numbers that follow.
__attribute__((format(printf, 3, 4))) int SendWall(IRZCGIConfig& session, const char* command, const char* format,
                                                    ...) {
    // Meant for numbers: the methods with text values build their content themselves, so that each
    // text passes through JsonField.
    CRZString content;
    va_list args;
    va_start(args, format);
    content.AppendV(format, args);
    va_end(args);
    // Needed by CommandJson but not looked at; the caller gets the return code alone.
    CRZString reply;
    return session.CommandJson(command, content, reply);
}

// content, "output_list" below it: 0, or -1 when either is missing.
int FindOutputList(IRZJsonNode& root, IRZJsonNode& outputs) {
    // Both levels are checked in turn, so callers can tell a reply without outputs from one with
    // an empty list, which returns 0.
    IRZJsonNode content = root.GetChild("content");
    if (!content.IsValid()) return RZCGI_ERR_FAILED;
    outputs = content.GetChild("output_list");
    return outputs.IsValid() ? 0 : RZCGI_ERR_FAILED;
}

// The texts of "resolution_support" (other elements skipped), the first
// RZCGI_WALL_RESOLUTIONS of them, read where they stand.
void ReadResolutions(IRZJsonNode supported, WallOutputInfo& info) {
    // A missing or non-array element is no error; the record's list just stays as it was.
    if (!supported.IsArray()) return;
    const int n = supported.GetNumber();
    size_t k = 0;
    for (int i = 0; i < n && k < RZCGI_WALL_RESOLUTIONS; ++i) {
        // Held in a named value because the text below is a reference into it and must outlive the
        // copy.
        const nlohmann::json text = supported.GetChild(i).GetScalar();
        // The slot advances for texts alone, so skipped elements leave no gaps: for "A", 5, "B"
        // the texts land in slots 0 and 1.
        if (text.is_string()) CopyCut(info.resolution_support[k++], text.get_ref<const std::string&>().c_str());
    }
}

// The outputs a window read delivers: those before the first output without
// its "channel" list, at most RZCGI_WALL_WINDOW_OUTPUTS_MAX.
uint32_t CountWindowOutputs(IRZJsonNode& outputs) {
    // Stops at the first gap instead of skipping it: of five outputs whose third lacks "channel",
    // two are delivered and the last two are dropped.
    const int present = outputs.GetNumber();
    uint32_t count = 0;
    // The bounds are tested before GetChild, so no index past the end is asked for.
    while (count < RZCGI_WALL_WINDOW_OUTPUTS_MAX && static_cast<int>(count) < present &&
           outputs.GetChild(static_cast<size_t>(count)).GetChild("channel").IsValid())
        ++count;
    return count;
}

}  // namespace

// On success the caller owns list->entries and must release it with free. The pointer it held
// before is overwritten, not released. An empty output list gives count 0 and a null pointer with
// result 0; a failed query or a reply without the list leaves the record untouched.
int IRZCGIConfig::GetWallWindowConfig(WallWindowList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root, outputs;
    int rc = QueryJson("get.wallwindow.config", CRZString(kEmptyContent), root);
    if (rc != 0) return rc;
    rc = FindOutputList(root, outputs);
    if (rc != 0) return rc;
    // Counted first, so that the array is allocated once at its final size;
    // it is released again should reading throw.
    const uint32_t count = CountWindowOutputs(outputs);
    // The deleter is free because the memory comes from calloc; the default delete would not match
    // it.
    std::unique_ptr<WallWindowOutput, void (*)(void*)> entries(nullptr, std::free);
    if (count > 0) {
        // Zeroed memory matters: ReadMembers skips missing members, and channel slots past the end
        // of the reply's list are never written.
        entries.reset(static_cast<WallWindowOutput*>(std::calloc(count, sizeof(WallWindowOutput))));
        if (!entries) {
            list->count = 0;
            list->entries = nullptr;
            return RZCGI_ERR_FAILED;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        IRZJsonNode entry = outputs.GetChild(static_cast<size_t>(i));
        WallWindowOutput& output = entries.get()[i];
        ReadMembers(entry, &output, kOutputMembers);
        IRZJsonNode channels = entry.GetChild("channel");
        for (int k = 0; k < RZCGI_WALL_WINDOW_CHANNELS; ++k) {
            IRZJsonNode channel = channels.GetChild(k);
            // The first missing channel ends the list; no channel count is stored, so the
            // remaining slots stay zero.
            if (!channel.IsValid()) break;
            ReadMembers(channel, &output.channels[k], kChannelMembers);
        }
    }
    list->count = count;
    // Ownership passes to the caller as the last step, after every entry has been read.
    list->entries = entries.release();
    return 0;
}

int IRZCGIConfig::GetDeviceOutput(DeviceOutputList* list) {
    if (!list) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root, outputs;
    int rc = QueryJson("get.device.output", CRZString(kEmptyContentWide), root);
    if (rc != 0) return rc;
    // Cleared after the query, so a failed request keeps the caller's old list, while a reply
    // without "output_list" leaves an empty one.
    std::memset(list, 0, sizeof *list);
    rc = FindOutputList(root, outputs);
    if (rc != 0) return rc;
    for (int i = 0; i < RZCGI_WALL_OUTPUTS; ++i) {
        IRZJsonNode entry = outputs.GetChild(i);
        if (!entry.IsValid()) break;
        // Set on each round, so the count always equals the number of entries reached so far.
        list->count = static_cast<uint32_t>(i) + 1;
        WallOutputInfo& info = list->outputs[i];
        ReadMembers(entry, &info, kOutputInfoMembers);
        ReadResolutions(entry.GetChild("resolution_support"), info);
    }
    return 0;
}

int IRZCGIConfig::GetWallConfig(WallConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    IRZJsonNode root;
    int rc = QueryJson("get.wall.config", CRZString(kEmptyContentWide), root);
    if (rc != 0) return rc;
    // From here on the old contents are gone: a reply without "list" returns an error with rows
    // and columns already filled in and no cells.
    std::memset(config, 0, sizeof *config);
    IRZJsonNode content = root.GetChild("content");
    if (!content.IsValid()) return RZCGI_ERR_FAILED;
    ReadMembers(content, config, kLayoutMembers);
    IRZJsonNode cells = content.GetChild("list");
    if (!cells.IsValid()) return RZCGI_ERR_FAILED;
    // The device's rows and columns are signed numbers: a negative layout has no cells.
    const int64_t layout =
        static_cast<int64_t>(static_cast<int32_t>(config->rows)) * static_cast<int32_t>(config->columns);
    // The product is formed in 64 bits, since 65536 by 65536 would wrap to 0 in 32. A layout of 2
    // by 3 reads at most 6 cells, -1 by 4 reads none, and a large one stops at the array's size.
    const int limit = layout <= 0 ? 0 : layout < RZCGI_WALL_CELLS ? static_cast<int>(layout) : RZCGI_WALL_CELLS;
    for (int i = 0; i < limit; ++i) {
        IRZJsonNode cell = cells.GetChild(i);
        // The list may be shorter than the layout; cells beyond it stay zero.
        if (!cell.IsValid()) break;
        ReadMembers(cell, &config->cells[i], kCellMembers);
    }
    return 0;
}

int IRZCGIConfig::SetPreviewMode(int32_t wallid, int32_t mode) {
    return SendWall(*this, "set.preview.mode", "\"content\": { \"wallid\": %d, \"current_preview_mode\": %d }",
                    wallid, mode);
}

// The channel's id and its decoding value sit in an object of their own below "content".
int IRZCGIConfig::SetChannelDecoding(int32_t wallid, int32_t channelId, int32_t decoding) {
    return SendWall(*this, "set.channel.decoding",
                    "\"content\": { \"wallid\": %d, \"channel\": { \"id\": %d, \"decoding\": %d } }", wallid,
                    channelId, decoding);
}

int IRZCGIConfig::SetClearWindow(int32_t type, int32_t wallid, int32_t channelId) {
    return SendWall(*this, "set.clear.window", "\"content\": { \"type\": %d, \"wallid\": %d, \"channelid\": %d }",
                    type, wallid, channelId);
}

int IRZCGIConfig::ModifyWallConfig(int32_t rows, int32_t columns) {
    return SendWall(*this, "s.modify.wallconfig", "\"content\": { \"rows\": %d, \"columns\": %d }", rows, columns);
}

int IRZCGIConfig::BindOutputToWall(int32_t outputId, int32_t wallid) {
    return SendWall(*this, "s.bind.outputtowall", "\"content\": { \"output_id\": %d, \"wallid\": %d }", outputId,
                    wallid);
}

int IRZCGIConfig::UnbindWall(int32_t wallid) {
    return SendWall(*this, "s.unbind.wall", "\"content\": { \"wallid\": %d }", wallid);
}

// The quotes around each text are part of the literals here, so JsonField supplies just what goes
// between them.
int IRZCGIConfig::BindDeviceWall(int32_t wallid, int32_t bindChannel, const WallBindDevice* device) {
    if (!device) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("\"content\": { \"wallid\":%d, \"bindchannel\":%d, \"ip\":\"", wallid, bindChannel);
    // Texts are appended on their own and not placed in a format, so a percent sign in a name or
    // password is not taken as a conversion.
    content.AppendText(JsonField(device->ip));
    // The literal starts by closing the quote that the previous piece opened; the pieces must stay
    // in this order for the JSON to be well formed.
    content.Append("\", \"port\":%d, \"protocol_type\":%d, \"user_name\":\"", static_cast<int32_t>(device->port),
                   static_cast<int32_t>(device->protocol_type));
    content.AppendText(JsonField(device->user_name));
    content.AppendText("\", \"password\":\"");
    content.AppendText(JsonField(device->password));
    content.AppendText("\", \"main_stream\":\"");
    content.AppendText(JsonField(device->main_stream));
    content.AppendText("\", \"sub_stream\":\"");
    content.AppendText(JsonField(device->sub_stream));
    content.Append("\", \"channelid\":%d }", static_cast<int32_t>(device->channelid));
    CRZString reply;
    return CommandJson("s.binddevice.wall", content, reply);
}

// Sends the id, name and resolution alone; the wall id and the supported resolutions in the record
// are ignored. Binding to a wall goes through BindOutputToWall.
int IRZCGIConfig::ModifyOutputConfig(const WallOutputInfo* info) {
    if (!info) return RZCGI_ERR_ARGUMENT;
    CRZString content;
    content.Append("\"content\": { \"output_id\": %d, \"name\": \"", static_cast<int32_t>(info->output_id));
    content.AppendText(JsonField(info->name));
    content.AppendText("\", \"resolution\": \"");
    content.AppendText(JsonField(info->resolution));
    content.AppendText("\" }");
    CRZString reply;
    return CommandJson("s.modify.outputconfig", content, reply);
}

// ---- Exported functions ---------------------------------------------------------

namespace {
// Keeps the bits and changes the sign: 4294967295 is sent as -1, which ReadMembers turns back into
// 4294967295 for its unsigned fields.
int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }
}  // namespace

RZCGI_FORWARD(RZCGIGetWallWindowConfig, (RZCGIHandle handle, WallWindowList* list), GetWallWindowConfig, (list))
RZCGI_FORWARD(RZCGISetPreviewMode, (RZCGIHandle handle, uint32_t wallid, uint32_t mode),
              SetPreviewMode, (Signed(wallid), Signed(mode)))
RZCGI_FORWARD(RZCGISetChannelDecoding, (RZCGIHandle handle, uint32_t wallid, uint32_t channelId, uint32_t decoding),
              SetChannelDecoding, (Signed(wallid), Signed(channelId), Signed(decoding)))
RZCGI_FORWARD(RZCGISetClearWindow, (RZCGIHandle handle, uint32_t type, uint32_t wallid, uint32_t channelId),
              SetClearWindow, (Signed(type), Signed(wallid), Signed(channelId)))
RZCGI_FORWARD(RZCGIBindDeviceWall, (RZCGIHandle handle, uint32_t wallid, uint32_t bindChannel, WallBindDevice* device),
              BindDeviceWall, (Signed(wallid), Signed(bindChannel), device))
RZCGI_FORWARD(RZCGIGetDeviceOutput, (RZCGIHandle handle, DeviceOutputList* list), GetDeviceOutput, (list))
RZCGI_FORWARD(RZCGIModifyOutputConfig, (RZCGIHandle handle, WallOutputInfo* info), ModifyOutputConfig, (info))
RZCGI_FORWARD(RZCGIGetWallConfig, (RZCGIHandle handle, WallConfig* config), GetWallConfig, (config))
RZCGI_FORWARD(RZCGIModifyWallConfig, (RZCGIHandle handle, uint32_t rows, uint32_t columns),
              ModifyWallConfig, (Signed(rows), Signed(columns)))
RZCGI_FORWARD(RZCGIBindOutputToWall, (RZCGIHandle handle, uint32_t outputId, uint32_t wallid),
              BindOutputToWall, (Signed(outputId), Signed(wallid)))
RZCGI_FORWARD(RZCGIUnbindWall, (RZCGIHandle handle, uint32_t wallid), UnbindWall, (Signed(wallid)))
