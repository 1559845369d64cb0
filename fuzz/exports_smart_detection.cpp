// Smart detection under the fuzzer: the base settings of pedestrian,
// vehicle, face and plate detection (switch and regions), their alarm
// settings and those of plate comparison (schedule, linkage and the alarm
// outputs: three requests), the face-detection interval flag, and the plate
// and face comparison settings.
//
// Arguments: the credential byte, then a channel or database byte
// (Args::Channel), then for a writer the bytes of its record.

#include <cstring>

#include "RZCGI.h"
#include "support/blocks.h"
#include "support/exports.h"

// The bare uint32_t stands in this list beside the structs because the face interval reader below
// keeps its flag in a Record<uint32_t>.
FUZZ_NO_TEXTS(SmartRegionConfig);
FUZZ_NO_TEXTS(PlateDetectConfig);
FUZZ_NO_TEXTS(SmartAlarmConfig);
FUZZ_NO_TEXTS(uint32_t);

// The loop visits every slot of entries, not just the first count of them, so a name in an unused
// slot is visited too.
FUZZ_TEXTS(PlateCompareConfig, for (PlateCompareItem& entry : r.entries) f(entry.name));

// Same walk as for plates, but here the entries sit one level down, in the base part of the
// record.
FUZZ_TEXTS(FaceCompareConfig, for (FaceCompareItem& entry : r.base.entries) f(entry.name));

namespace {

using fuzzing::Args;
using fuzzing::IsFlag;
using fuzzing::Record;

// A base setting its reader cleared and filled: regions in use counted
// within the record, each with at most its corners, the others empty.
template <class Config>
void CheckRegions(const Config& c) {
    FUZZ_CHECK(IsFlag(c.enabled));
    // The loop below is bounded by the array size, so an excessive count could not take it out of
    // range, but it would leave no slot to be tested as empty. Only this check catches that.
    FUZZ_CHECK(c.count <= RZCGI_SMART_REGIONS);
    // With count 2, slots 0 and 1 may hold up to RZCGI_REGION_POINTS corners each, and every slot
    // from 2 on must be all zero bytes.
    for (uint32_t i = 0; i < RZCGI_SMART_REGIONS; ++i) {
        if (i < c.count)
            FUZZ_CHECK(c.regions[i].pointnum <= RZCGI_REGION_POINTS);
        else
            FUZZ_CHECK(fuzzing::AllZero(c.regions[i]));
    }
}

// Config is deduced from the signature of the export passed in, so one body serves record types
// that have enabled, count and regions in common.
template <class Config>
void ReadBase(int (*get)(RZCGIHandle, int, Config*), RZCGIHandle handle, Args& args) {
    const int channel = args.Channel();
    Record<Config> config;
    // The copy has to be taken before the call: it is what shows that a refused call left the
    // record alone.
    const std::string before = config.Bytes();
    const int rc = get(handle, channel, config.get());
    // A refused call leaves the caller's bytes in place, so the return is needed: CheckRegions
    // expects a record the reader has cleared.
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(config.Holds(before));
        return;
    }
    // The result code is not consulted, so these rules bind a failed request as well. A record
    // left all zero meets them: switch off, count 0, every region empty.
    CheckRegions(*config);
}

template <class Config>
void WriteBase(int (*set)(RZCGIHandle, int, Config*), RZCGIHandle handle, Args& args) {
    fuzzing::RunChannelWriter<Config>(args, [&](int channel, Config* c) { return set(handle, channel, c); });
}

// Follows the same course as ReadBase, but checks a schedule and a linkage instead of regions,
// again whatever the result code.
void ReadAlarm(int (*get)(RZCGIHandle, int, SmartAlarmConfig*), RZCGIHandle handle, Args& args) {
    const int index = args.Channel();
    Record<SmartAlarmConfig> config;
    const std::string before = config.Bytes();
    const int rc = get(handle, index, config.get());
    if (index < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(config.Holds(before));
        return;
    }
    fuzzing::CheckSchedule(config->schedule);
    fuzzing::CheckLinkage(config->linkage);
}

void WriteAlarm(int (*set)(RZCGIHandle, int, SmartAlarmConfig*), RZCGIHandle handle, Args& args) {
    // The index is drawn before RunWriter takes the record's bytes from the same args. Swapping
    // the two would change what an existing input means.
    const int index = args.Channel();
    // The second lambda hands over a pointer to the week inside the record being written, or null
    // for a negative index, where the call is refused and sends nothing.
    const int rc = fuzzing::RunWriter<SmartAlarmConfig>(
        args, [&](SmartAlarmConfig* c) { return set(handle, index, c); },
        [&](SmartAlarmConfig& c) { return index < 0 ? nullptr : &c.schedule.week; });
    if (index < 0) fuzzing::CheckRefused(rc);
}

}  // namespace

// ---- Base settings ----------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetBodyDetectBase) { ReadBase(RZCGIConfigGetBodyDetectBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetBodyDetectBase) { WriteBase(RZCGIConfigSetBodyDetectBase, handle, args); }
// The getter is spelled Vechicle and the setter Vehicle. Each name appears twice on its line, as
// the export under test and as the function called, and both must keep the library's spelling.
FUZZ_EXPORT(RZCGIConfigGetVechicleDetectBase) { ReadBase(RZCGIConfigGetVechicleDetectBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetVehicleDetectBase) { WriteBase(RZCGIConfigSetVehicleDetectBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigGetFaceSnapBase) { ReadBase(RZCGIConfigGetFaceSnapBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetFaceSnapBase) { WriteBase(RZCGIConfigSetFaceSnapBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigGetLicencePlateBase) { ReadBase(RZCGIConfigGetLicencePlateBase, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetLicencePlateBase) { WriteBase(RZCGIConfigSetLicencePlateBase, handle, args); }

// ---- Alarm settings ---------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetBodyDetectAlarm) { ReadAlarm(RZCGIConfigGetBodyDetectAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetBodyDetectAlarm) { WriteAlarm(RZCGIConfigSetBodyDetectAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigGetVehicleDetectAlarm) { ReadAlarm(RZCGIConfigGetVehicleDetectAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetVehicleDetectAlarm) { WriteAlarm(RZCGIConfigSetVehicleDetectAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigGetFaceSnapAlarm) { ReadAlarm(RZCGIConfigGetFaceSnapAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetFaceSnapAlarm) { WriteAlarm(RZCGIConfigSetFaceSnapAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigGetLicencePlateAlarm) { ReadAlarm(RZCGIConfigGetLicencePlateAlarm, handle, args); }
FUZZ_EXPORT(RZCGIConfigSetLicencePlateAlarm) { WriteAlarm(RZCGIConfigSetLicencePlateAlarm, handle, args); }
// Plate comparison goes through the same helpers as the detection alarms, so a negative index must
// be refused here too.
FUZZ_EXPORT(RZCGIConfigGetLicencePlateCompareAlarm) {
    ReadAlarm(RZCGIConfigGetLicencePlateCompareAlarm, handle, args);
}
FUZZ_EXPORT(RZCGIConfigSetLicencePlateCompareAlarm) {
    WriteAlarm(RZCGIConfigSetLicencePlateCompareAlarm, handle, args);
}

FUZZ_EXPORT(RZCGIConfigGetFaceBaseInterval) {
    // The channel goes out whatever it is (channel + 1).
    const int channel = args.Flag() ? args.I32() : args.Channel();
    Record<uint32_t> flag;
    const int rc = RZCGIConfigGetFaceBaseInterval(handle, channel, flag.get());
    // There is no refusal branch, as a negative channel is sent too: -1 goes out as 0. The flag
    // must therefore be 0 or 1 after every call, and 0 after a failed one.
    FUZZ_CHECK(IsFlag(*flag));
    if (rc != 0) FUZZ_CHECK(*flag == 0);
}

// ---- Plate and face comparison ----------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetLicencePlateCompareBase) {
    Record<PlateCompareConfig> config;
    // The result is dropped on purpose of the checks that follow: they hold for a failed request
    // as well as for an answered one.
    RZCGIConfigGetLicencePlateCompareBase(handle, config.get());
    config.CheckTexts();
    FUZZ_CHECK(IsFlag(config->enabled));
    FUZZ_CHECK(config->count <= RZCGI_PLATE_COMPARE_DBS);
    // Starts at count, so with 1 entry in use the slots from 1 on must be zero; a full record
    // leaves nothing to test.
    for (uint32_t i = config->count; i < RZCGI_PLATE_COMPARE_DBS; ++i)
        FUZZ_CHECK(fuzzing::AllZero(config->entries[i]));
}

// No channel is drawn here, unlike in the other writers, so the record's bytes come next in the
// input.
FUZZ_EXPORT(RZCGIConfigSetLicencePlateCompareBase) {
    fuzzing::RunWriter<PlateCompareConfig>(
        args, [&](PlateCompareConfig* c) { return RZCGIConfigSetLicencePlateCompareBase(handle, c); });
}

FUZZ_EXPORT(RZCGIConfigGetFaceCompare) {
    const int channel = args.Channel();
    Record<FaceCompareConfig> config;
    const std::string before = config.Bytes();
    const int rc = RZCGIConfigGetFaceCompare(handle, channel, config.get());
    // As in ReadBase, the checks below apply only to a record the reader was allowed to touch.
    if (channel < 0) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(config.Holds(before));
        return;
    }
    config.CheckTexts();
    const FaceCompareBase& base = config->base;
    FUZZ_CHECK(IsFlag(base.enabled));
    FUZZ_CHECK(base.count <= RZCGI_FACE_COMPARE_DBS);
    for (uint32_t i = base.count; i < RZCGI_FACE_COMPARE_DBS; ++i) FUZZ_CHECK(fuzzing::AllZero(base.entries[i]));
    fuzzing::CheckSchedule(config->schedule);
    fuzzing::CheckLinkage(config->linkage);
}

FUZZ_EXPORT(RZCGIConfigSetFaceCompare) {
    // The 0 is the first channel accepted, and the ch < 0 test in the second lambda must stay in
    // step with it.
    fuzzing::RunChannelWriter<FaceCompareConfig>(
        args, 0, [&](int ch, FaceCompareConfig* c) { return RZCGIConfigSetFaceCompare(handle, ch, c); },
        [](int ch, FaceCompareConfig& c) { return ch < 0 ? nullptr : &c.schedule.week; });
}
