// The decoder and display families under the fuzzer: video wall windows,
// outputs and layout with their commands, the local display and image
// stitching, and the product check (XML and JSON).
//
// Caller records sit in heap blocks of exactly their size filled with a
// pattern; a writer's record comes from the argument bytes and must come
// back unchanged, with every request it sent well-formed; a reader must
// terminate the texts it fills, keep its counts within their capacity,
// hand over an array only with its count (released here with free(), as
// the header says) and leave alone what it does not own.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RZBase/RZXml.h"
#include "rzcgi/device/display_stitching.h"
#include "rzcgi/device/product_check.h"
#include "rzcgi/device/video_wall.h"
#include "session/RZCGIConfig.h"
#include "session/values.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(WallWindowList);
FUZZ_NO_TEXTS(WallConfig);
FUZZ_NO_TEXTS(StitchingConfig);

template <>
struct fuzzing::Texts<WallWindowChannel> {
    template <class F>
    static void Each(WallWindowChannel& r, F&& f) {
        f(r.name), f(r.main_with_high), f(r.main_videotype), f(r.sub_with_high), f(r.sub_videotype);
    }
};
template <>
struct fuzzing::Texts<WallWindowOutput> {
    template <class F>
    static void Each(WallWindowOutput& r, F&& f) {
        for (WallWindowChannel& channel : r.channels) fuzzing::Texts<WallWindowChannel>::Each(channel, f);
    }
};
template <>
struct fuzzing::Texts<WallOutputInfo> {
    template <class F>
    static void Each(WallOutputInfo& r, F&& f) {
        f(r.name), f(r.resolution);
        for (auto& resolution : r.resolution_support) f(resolution);
    }
};
template <>
struct fuzzing::Texts<DeviceOutputList> {
    template <class F>
    static void Each(DeviceOutputList& r, F&& f) {
        for (WallOutputInfo& output : r.outputs) fuzzing::Texts<WallOutputInfo>::Each(output, f);
    }
};
template <>
struct fuzzing::Texts<WallBindDevice> {
    template <class F>
    static void Each(WallBindDevice& r, F&& f) {
        f(r.ip), f(r.user_name), f(r.password), f(r.main_stream), f(r.sub_stream);
    }
};
template <>
struct fuzzing::Texts<DisplayConfig> {
    template <class F>
    static void Each(DisplayConfig& r, F&& f) {
        f(r.resolution), f(r.supported);
    }
};
template <>
struct fuzzing::Texts<ProductCheckInfo> {
    template <class F>
    static void Each(ProductCheckInfo& r, F&& f) {
        f(r.product_cfg), f(r.upf_aes_key), f(r.upf_public_pem), f(r.jtag), f(r.security);
        f(r.efuse0), f(r.efuse1), f(r.efuse2), f(r.efuse3), f(r.efuse4);
    }
};

namespace {

using fuzzing::Args;
using fuzzing::Record;

// ---- Shared checks of this group ------------------------------------------------

// The record's bytes, to compare with after the call.
template <class T>
std::string BytesOf(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
template <class T>
bool Holds(const T& record, const std::string& bytes) {
    return bytes.size() == sizeof record && std::memcmp(bytes.data(), &record, sizeof record) == 0;
}

bool AllZero(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}
template <class T>
bool AllZero(const T& record) {
    return AllZero(&record, sizeof record);
}

template <class V>
bool IsFlag(V value) {
    return value == 0 || value == 1;
}

// A writer's record of the fuzzer's choosing: every byte from the arguments.
template <class T>
void Fill(Args& args, T& record) {
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = args.Byte();
}

bool NothingSent() { return fuzzing::Sent().empty(); }

// A caller's text field as a writer reads it (up to its terminator or its
// width) is valid UTF-8.
template <size_t N>
bool ValidField(const char (&field)[N]) {
    return IsValidUtf8(field, strnlen(field, N));
}

// A JSON request that would carry a caller text that is not UTF-8 is
// refused: -1, nothing sent.
void CheckUtf8Refusal(int rc, bool valid) {
    if (!valid) FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent());
}

// Every text a JSON reader filled is valid UTF-8: the parser takes only
// UTF-8 and a cut falls on a character boundary. (A field that still
// starts with the pattern byte, never the first byte of a character, was
// not written.)
template <class T>
void CheckUtf8Texts(T& record) {
    fuzzing::Texts<T>::Each(record, [](auto& field) {
        if (static_cast<unsigned char>(field[0]) == fuzzing::kPattern) return;
        FUZZ_CHECK(IsValidUtf8(field, strnlen(field, sizeof field)));
    });
}

// Every request sent is a well-formed document (a caller text in it was
// escaped): each XML body parses as XML, each JSON body as JSON.
void CheckRequests() {
    for (const fuzzing::SentRequest& request : fuzzing::Sent()) {
        const std::string& body = request.body;
        if (!body.empty() && body[0] == '<') {
            XmlTree tree(CRZXmlNode::ParseXml(body.data(), body.size()));
            FUZZ_CHECK(tree != nullptr);
        } else {
            FUZZ_CHECK(nlohmann::json::accept(body));
        }
    }
}

// A writer's run: the record from the arguments, unchanged by the call;
// a JSON writer refuses a record whose texts are not all UTF-8.
template <class T, class Write>
int RunWrite(Args& args, Write&& write, bool json = false) {
    Record<T> record;
    Fill(args, *record);
    const std::string before = BytesOf(*record);
    bool valid = true;
    fuzzing::Texts<T>::Each(*record, [&](auto& field) { valid = valid && ValidField(field); });
    const int rc = write(record.get());
    FUZZ_CHECK(Holds(*record, before));
    if (json) CheckUtf8Refusal(rc, valid);
    CheckRequests();
    return rc;
}

// A command of numbers only.
template <class Send>
void RunCommand(Send&& send) {
    send();
    CheckRequests();
}

}  // namespace

// ---- Video wall and decoder outputs ----------------------------------------------------

// On success a malloc'd array of count outputs (none for 0), released here
// with free(); on a failure the list is untouched (or, when the array could
// not be allocated, empty).
FUZZ_EXPORT(RZCGIGetWallWindowConfig) {
    Record<WallWindowList> list;
    const std::string before = BytesOf(*list);
    const int rc = RZCGIGetWallWindowConfig(handle, list.get());
    if (rc != 0) {
        FUZZ_CHECK(Holds(*list, before) || (list->count == 0 && list->entries == nullptr));
        return;
    }
    FUZZ_CHECK(list->count <= RZCGI_WALL_WINDOW_OUTPUTS_MAX);
    FUZZ_CHECK((list->count == 0) == (list->entries == nullptr));
    for (uint32_t i = 0; i < list->count; ++i) {
        fuzzing::CheckTexts(list->entries[i]);
        CheckUtf8Texts(list->entries[i]);
    }
    std::free(list->entries);
}

FUZZ_EXPORT(RZCGISetPreviewMode) {
    RunCommand([&] { return RZCGISetPreviewMode(handle, args.U32(), args.U32()); });
}

FUZZ_EXPORT(RZCGISetChannelDecoding) {
    RunCommand([&] { return RZCGISetChannelDecoding(handle, args.U32(), args.U32(), args.U32()); });
}

FUZZ_EXPORT(RZCGISetClearWindow) {
    RunCommand([&] { return RZCGISetClearWindow(handle, args.U32(), args.U32(), args.U32()); });
}

FUZZ_EXPORT(RZCGIBindDeviceWall) {
    const uint32_t wallid = args.U32();
    const uint32_t bindChannel = args.U32();
    RunWrite<WallBindDevice>(
        args, [&](WallBindDevice* d) { return RZCGIBindDeviceWall(handle, wallid, bindChannel, d); }, true);
}

// Untouched until the device's "error" was 0, cleared from then on: the
// outputs past the count stay zero.
FUZZ_EXPORT(RZCGIGetDeviceOutput) {
    Record<DeviceOutputList> list;
    const std::string before = BytesOf(*list);
    const int rc = RZCGIGetDeviceOutput(handle, list.get());
    if (rc != 0 && Holds(*list, before)) return;
    FUZZ_CHECK(list->count <= RZCGI_WALL_OUTPUTS);
    list.CheckTexts();
    CheckUtf8Texts(*list);
    FUZZ_CHECK(AllZero(&list->outputs[list->count], (RZCGI_WALL_OUTPUTS - list->count) * sizeof list->outputs[0]));
}

FUZZ_EXPORT(RZCGIModifyOutputConfig) {
    // Only the name and the resolution are sent.
    Record<WallOutputInfo> info;
    Fill(args, *info);
    const std::string before = BytesOf(*info);
    const int rc = RZCGIModifyOutputConfig(handle, info.get());
    FUZZ_CHECK(Holds(*info, before));
    CheckUtf8Refusal(rc, ValidField(info->name) && ValidField(info->resolution));
    CheckRequests();
}

// The cells past the signed rows x columns (clamped to the capacity) stay
// zero.
FUZZ_EXPORT(RZCGIGetWallConfig) {
    Record<WallConfig> config;
    const std::string before = BytesOf(*config);
    const int rc = RZCGIGetWallConfig(handle, config.get());
    if (rc != 0 && Holds(*config, before)) return;
    const int64_t layout = int64_t{static_cast<int32_t>(config->rows)} * static_cast<int32_t>(config->columns);
    const int64_t filled = layout < 0 ? 0 : layout > RZCGI_WALL_CELLS ? RZCGI_WALL_CELLS : layout;
    FUZZ_CHECK(AllZero(&config->cells[filled], (RZCGI_WALL_CELLS - filled) * sizeof config->cells[0]));
}

FUZZ_EXPORT(RZCGIModifyWallConfig) {
    RunCommand([&] { return RZCGIModifyWallConfig(handle, args.U32(), args.U32()); });
}

FUZZ_EXPORT(RZCGIBindOutputToWall) {
    RunCommand([&] { return RZCGIBindOutputToWall(handle, args.U32(), args.U32()); });
}

FUZZ_EXPORT(RZCGIUnbindWall) {
    RunCommand([&] { return RZCGIUnbindWall(handle, args.U32()); });
}

// ---- Display and image stitching ----------------------------------------------------------

FUZZ_EXPORT(RZCGIGetSystemDisplay) {
    Record<DisplayConfig> config;
    RZCGIGetSystemDisplay(handle, config.get());
    config.CheckTexts();
}

FUZZ_EXPORT(RZCGISetSystemDisplay) {
    RunWrite<DisplayConfig>(args, [&](DisplayConfig* c) { return RZCGISetSystemDisplay(handle, c); });
}

// Cleared; without "stitching" it stays zero.
FUZZ_EXPORT(RZCGIConfigGetImageStitchingConfig) {
    Record<StitchingConfig> config;
    const std::string before = BytesOf(*config);
    const int channel = args.Channel();
    const int rc = RZCGIConfigGetImageStitchingConfig(handle, channel, config.get());
    if (channel < 0) {
        FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT && NothingSent() && Holds(*config, before));
        return;
    }
    FUZZ_CHECK(IsFlag(config->present));
    if (!config->present) FUZZ_CHECK(AllZero(*config));
}

FUZZ_EXPORT(RZCGIConfigSetImageStitchingConfig) {
    const int channel = args.Channel();
    Record<StitchingConfig> config;
    Fill(args, *config);
    const std::string before = BytesOf(*config);
    const int rc = RZCGIConfigSetImageStitchingConfig(handle, channel, config.get());
    FUZZ_CHECK(Holds(*config, before));
    if (channel < 0) FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT && NothingSent());
    CheckRequests();
}

// ---- Product check -----------------------------------------------------------------------

// Untouched unless the reply had "content"; without "efuse" the eFuse
// texts are cleared.
FUZZ_EXPORT(RZCGIGetProductCheck) {
    Record<ProductCheckInfo> info;
    const std::string before = BytesOf(*info);
    const int rc = RZCGIGetProductCheck(handle, info.get());
    info.CheckTexts();
    CheckUtf8Texts(*info);
    if (rc != 0 && !Holds(*info, before)) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED);
        FUZZ_CHECK(AllZero(info->efuse0) && AllZero(info->efuse1) && AllZero(info->efuse2) && AllZero(info->efuse3) &&
                   AllZero(info->efuse4));
    }
}
