// The PTZ and picture families under the fuzzer: power-loss memory and timed
// tasks, presets, 3D positioning and the lens wiper, illumination schedule
// and settings, and the image abilities (XML and JSON).
//
// Caller records sit in heap blocks of exactly their size filled with a
// pattern; a writer's record comes from the argument bytes and must come
// back unchanged, with every request it sent well-formed; a reader that
// clears its record must leave zero whatever the reply does not fill, and
// every number it writes must stay within what the header promises.

#include <cstdint>
#include <cstring>
#include <string>

#include "rzcgi/device/illumination_image.h"
#include "rzcgi/device/ptz_presets.h"
#include "rzcgi/device/ptz_timed_tasks.h"
#include "session/RZCGIConfig.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(PowerLostMemoryConfig);
FUZZ_NO_TEXTS(PtzTimingTaskConfig);
FUZZ_NO_TEXTS(WiperConfig);
FUZZ_NO_TEXTS(IlluminationSchedule);
FUZZ_NO_TEXTS(IlluminationConfig);
FUZZ_NO_TEXTS(ImageAbility);

FUZZ_TEXTS(PtzPreset, f(r.presetname));

namespace {

using fuzzing::AllZero;
using fuzzing::Args;
using fuzzing::CheckRequests;
using fuzzing::IsFlag;
using fuzzing::Record;

// ---- Shared checks of this group ------------------------------------------------

// A time of day a reader filled: the date and the unused fields stay zero.
void CheckTimeOfDay(const CGITime& time, bool withSeconds) {
    FUZZ_CHECK(time.year == 0 && time.month == 0 && time.day == 0);
    FUZZ_CHECK(time.unused1 == 0 && time.unused2 == 0);
    if (!withSeconds) FUZZ_CHECK(time.second == 0);
}

// A reader of a cleared record on a channel of the fuzzer's choosing: a
// negative one is refused with nothing sent and the record untouched; a
// failed read leaves zero (when zeroOnFailure). The checks of what it
// filled follow in check.
template <class T, class Read, class Check>
void RunChannelRead(Args& args, Read&& read, bool zeroOnFailure, Check&& check) {
    Record<T> record;
    const std::string before = record.Bytes();
    const int channel = args.Channel();
    const int rc = read(channel, record.get());
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(record.Holds(before));
        return;
    }
    if (rc != 0 && zeroOnFailure) FUZZ_CHECK(AllZero(*record));
    check(*record);
}

}  // namespace

// ---- Power-loss memory and timed tasks -------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetPowerLostMemory) {
    RunChannelRead<PowerLostMemoryConfig>(
        args, [&](int channel, PowerLostMemoryConfig* c) { return RZCGIConfigGetPowerLostMemory(handle, channel, c); },
        true, [](const PowerLostMemoryConfig& c) {
            FUZZ_CHECK(c.count <= IRZCGIConfig::kSplitMaxItems);
            for (uint32_t i = c.count; i < RZCGI_ACTMEM_VALUES; ++i) FUZZ_CHECK(c.supported[i] == 0);
        });
}

FUZZ_EXPORT(RZCGIConfigSetPowerLostMemory) {
    fuzzing::RunChannelWriter<PowerLostMemoryConfig>(
        args, [&](int channel, PowerLostMemoryConfig* c) { return RZCGIConfigSetPowerLostMemory(handle, channel, c); });
}

// At most ten tasks a day (a day listed twice keeps, past the later count,
// the tasks the earlier list gave); of a task's times only hour and minute
// are written.
FUZZ_EXPORT(RZCGIConfigGetTimingTask) {
    RunChannelRead<PtzTimingTaskConfig>(
        args, [&](int channel, PtzTimingTaskConfig* c) { return RZCGIConfigGetTimingTask(handle, channel, c); },
        false, [](const PtzTimingTaskConfig& c) {
            FUZZ_CHECK(IsFlag(c.enabled));
            for (const PtzTimingDay& day : c.days) {
                FUZZ_CHECK(day.count <= RZCGI_TIMING_TASKS);
                for (const PtzTimingTask& task : day.tasks) {
                    CheckTimeOfDay(task.begin, false);
                    CheckTimeOfDay(task.end, false);
                }
            }
        });
}

FUZZ_EXPORT(RZCGIConfigSetTimingTask) {
    fuzzing::RunChannelWriter<PtzTimingTaskConfig>(
        args, [&](int channel, PtzTimingTaskConfig* c) { return RZCGIConfigSetTimingTask(handle, channel, c); });
}

// ---- Presets, 3D positioning and wiper ---------------------------------------------

FUZZ_EXPORT(RZCGIConfigAddPreset) {
    fuzzing::RunWriter<PtzPreset>(args, [&](PtzPreset* preset) { return RZCGIConfigAddPreset(handle, preset); });
}

FUZZ_EXPORT(RZCGIConfigDeletePreset) {
    fuzzing::RunWriter<PtzPreset>(args, [&](PtzPreset* preset) { return RZCGIConfigDeletePreset(handle, preset); });
}

FUZZ_EXPORT(RZCGISetPTZ3DLocate) {
    const int channel = args.I32();
    const PtzPoint first{args.I32(), args.I32()};
    const PtzPoint second{args.I32(), args.I32()};
    RZCGISetPTZ3DLocate(handle, channel, first, second, args.I32());
    CheckRequests();
}

// Cleared only once the reply's "channel" is found: every failure leaves
// the record as it was.
FUZZ_EXPORT(RZCGIGetSerialWiper) {
    Record<WiperConfig> config;
    const std::string before = config.Bytes();
    if (RZCGIGetSerialWiper(handle, args.I32(), config.get()) != 0) FUZZ_CHECK(config.Holds(before));
}

FUZZ_EXPORT(RZCGISetWiperSwitch) {
    const int channel = args.I32();
    RZCGISetWiperSwitch(handle, channel, args.I32());
    CheckRequests();
}

// ---- Illumination and image ability ----------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetIlluminationSchedule) {
    RunChannelRead<IlluminationSchedule>(
        args,
        [&](int channel, IlluminationSchedule* s) { return RZCGIConfigGetIlluminationSchedule(handle, channel, s); },
        true, [](const IlluminationSchedule& s) {
            for (const auto& day : s.days) {
                for (const TypedScheduleSlot& slot : day) {
                    FUZZ_CHECK(slot.type <= RZCGI_ILLUM_IR);
                    FUZZ_CHECK(IsFlag(slot.slot.enabled));
                    CheckTimeOfDay(slot.slot.start, true);
                    CheckTimeOfDay(slot.slot.end, true);
                }
            }
        });
}

FUZZ_EXPORT(RZCGIConfigSetIlluminationSchedule) {
    fuzzing::RunChannelWriter<IlluminationSchedule>(args, [&](int channel, IlluminationSchedule* s) {
        return RZCGIConfigSetIlluminationSchedule(handle, channel, s);
    });
}

// Modes, mode bits and slider within their tables; the white light's
// slider, near and third levels and total are never written.
FUZZ_EXPORT(RZCGIConfigGetIlluminationConfig) {
    RunChannelRead<IlluminationConfig>(
        args, [&](int channel, IlluminationConfig* c) { return RZCGIConfigGetIlluminationConfig(handle, channel, c); },
        true, [](const IlluminationConfig& c) {
            FUZZ_CHECK((c.present & ~(RZCGI_ILLUM_PRESENT_IR | RZCGI_ILLUM_PRESENT_LED)) == 0);
            for (const IllumGroup* group : {&c.ir, &c.led}) {
                FUZZ_CHECK(group->mode <= RZCGI_ILLUM_MODE_MANUAL);
                FUZZ_CHECK(group->supported <= 7u);
                FUZZ_CHECK(group->slider <= 3u);
            }
            FUZZ_CHECK(c.led.slider == 0 && c.led.total == 0);
            FUZZ_CHECK(AllZero(c.led.level_near) && AllZero(c.led.lvl3));
            FUZZ_CHECK(c.over_exp_supported <= 3u);
        });
}

FUZZ_EXPORT(RZCGIConfigSetIlluminationConfig) {
    fuzzing::RunChannelWriter<IlluminationConfig>(
        args, [&](int channel, IlluminationConfig* c) { return RZCGIConfigSetIlluminationConfig(handle, channel, c); });
}

FUZZ_EXPORT(RZCGIConfigIlluminationDefault) {
    const int channel = args.Channel();
    const int rc = RZCGIConfigIlluminationDefault(handle, channel);
    if (channel < 0) fuzzing::CheckRefused(rc);
    CheckRequests();
}

FUZZ_EXPORT(RZCGIConfigGetImageAbility) {
    RunChannelRead<ImageAbility>(
        args, [&](int channel, ImageAbility* a) { return RZCGIConfigGetImageAbility(handle, channel, a); }, true,
        [](const ImageAbility& a) {
            FUZZ_CHECK((a.mask & ~(RZCGI_IMAGE_SMARTIR | RZCGI_IMAGE_DUALIR | RZCGI_IMAGE_TIR | RZCGI_IMAGE_IRNOAF)) ==
                       0);
        });
}
