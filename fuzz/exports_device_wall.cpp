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

#include "rzcgi/device/display_stitching.h"
#include "rzcgi/device/product_check.h"
#include "rzcgi/device/video_wall.h"
#include "session/RZCGIConfig.h"
#include "session/values.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(WallWindowList);
FUZZ_NO_TEXTS(WallConfig);
FUZZ_NO_TEXTS(StitchingConfig);

FUZZ_TEXTS(WallWindowChannel, f(r.name), f(r.main_with_high), f(r.main_videotype), f(r.sub_with_high),
           f(r.sub_videotype));
FUZZ_TEXTS(WallWindowOutput,
           for (WallWindowChannel& channel : r.channels) fuzzing::Texts<WallWindowChannel>::Each(channel, f));
FUZZ_TEXTS(WallOutputInfo, f(r.name), f(r.resolution); for (auto& resolution : r.resolution_support) f(resolution));
FUZZ_TEXTS(DeviceOutputList, for (WallOutputInfo& output : r.outputs) fuzzing::Texts<WallOutputInfo>::Each(output, f));
FUZZ_TEXTS(WallBindDevice, f(r.ip), f(r.user_name), f(r.password), f(r.main_stream), f(r.sub_stream));
FUZZ_TEXTS(DisplayConfig, f(r.resolution), f(r.supported));
FUZZ_TEXTS(ProductCheckInfo, f(r.product_cfg), f(r.upf_aes_key), f(r.upf_public_pem), f(r.jtag), f(r.security);
           f(r.efuse0), f(r.efuse1), f(r.efuse2), f(r.efuse3), f(r.efuse4));

namespace {

using fuzzing::AllZero;
using fuzzing::Args;
using fuzzing::NothingSent;
using fuzzing::ValidField;
using fuzzing::CheckUtf8Refusal;
using fuzzing::CheckUtf8Texts;
using fuzzing::CheckRequests;
using fuzzing::IsFlag;
using fuzzing::Record;

// ---- Shared checks of this group ------------------------------------------------

// A JSON writer's run (RunWriter) that refuses a record whose texts are
// not all UTF-8.
template <class T, class Write>
void RunJsonWriter(Args& args, Write&& write) {
    bool valid = true;
    const int rc = fuzzing::RunWriter<T>(args, [&](T* record) {
        fuzzing::Texts<T>::Each(*record, [&](auto& field) { valid = valid && ValidField(field); });
        return write(record);
    });
    CheckUtf8Refusal(rc, valid);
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
    const std::string before = list.Bytes();
    const int rc = RZCGIGetWallWindowConfig(handle, list.get());
    if (rc != 0) {
        FUZZ_CHECK(list.Holds(before) || (list->count == 0 && list->entries == nullptr));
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
    RunJsonWriter<WallBindDevice>(args,
                                  [&](WallBindDevice* d) { return RZCGIBindDeviceWall(handle, wallid, bindChannel, d); });
}

// Untouched until the device's "error" was 0, cleared from then on: the
// outputs past the count stay zero.
FUZZ_EXPORT(RZCGIGetDeviceOutput) {
    Record<DeviceOutputList> list;
    const std::string before = list.Bytes();
    const int rc = RZCGIGetDeviceOutput(handle, list.get());
    if (rc != 0 && list.Holds(before)) return;
    FUZZ_CHECK(list->count <= RZCGI_WALL_OUTPUTS);
    list.CheckTexts();
    CheckUtf8Texts(*list);
    FUZZ_CHECK(AllZero(&list->outputs[list->count], (RZCGI_WALL_OUTPUTS - list->count) * sizeof list->outputs[0]));
}

FUZZ_EXPORT(RZCGIModifyOutputConfig) {
    // Only the name and the resolution are sent.
    bool valid = true;
    const int rc = fuzzing::RunWriter<WallOutputInfo>(args, [&](WallOutputInfo* info) {
        valid = ValidField(info->name) && ValidField(info->resolution);
        return RZCGIModifyOutputConfig(handle, info);
    });
    CheckUtf8Refusal(rc, valid);
}

// The cells past the signed rows x columns (clamped to the capacity) stay
// zero.
FUZZ_EXPORT(RZCGIGetWallConfig) {
    Record<WallConfig> config;
    const std::string before = config.Bytes();
    const int rc = RZCGIGetWallConfig(handle, config.get());
    if (rc != 0 && config.Holds(before)) return;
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
    fuzzing::RunWriter<DisplayConfig>(args, [&](DisplayConfig* c) { return RZCGISetSystemDisplay(handle, c); });
}

// Cleared; without "stitching" it stays zero.
FUZZ_EXPORT(RZCGIConfigGetImageStitchingConfig) {
    Record<StitchingConfig> config;
    const std::string before = config.Bytes();
    const int channel = args.Channel();
    const int rc = RZCGIConfigGetImageStitchingConfig(handle, channel, config.get());
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(config.Holds(before));
        return;
    }
    FUZZ_CHECK(IsFlag(config->present));
    if (!config->present) FUZZ_CHECK(AllZero(*config));
}

FUZZ_EXPORT(RZCGIConfigSetImageStitchingConfig) {
    fuzzing::RunChannelWriter<StitchingConfig>(
        args, [&](int ch, StitchingConfig* c) { return RZCGIConfigSetImageStitchingConfig(handle, ch, c); });
}

// ---- Product check -----------------------------------------------------------------------

// Untouched unless the reply had "content"; without "efuse" the eFuse
// texts are cleared.
FUZZ_EXPORT(RZCGIGetProductCheck) {
    Record<ProductCheckInfo> info;
    const std::string before = info.Bytes();
    const int rc = RZCGIGetProductCheck(handle, info.get());
    info.CheckTexts();
    CheckUtf8Texts(*info);
    if (rc != 0 && !info.Holds(before)) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED);
        FUZZ_CHECK(AllZero(info->efuse0) && AllZero(info->efuse1) && AllZero(info->efuse2) && AllZero(info->efuse3) &&
                   AllZero(info->efuse4));
    }
}
