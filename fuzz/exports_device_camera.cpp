// The consumer-camera families under the fuzzer: status, network and memory
// card, switches, volume and time, verification code, alarms, week plans and
// recording plan, app push, presets and ability, QR code and online upgrade
// (XML and JSON).
//
// Caller records come from the argument bytes and sit in heap blocks of
// exactly their size, filled with a pattern: a setter must leave its record
// as it was, a reader must terminate every text it fills within its field,
// and a reader that does not clear its record must leave the bytes it does
// not own alone.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "rzcgi/device/camera_alarms.h"
#include "rzcgi/device/camera_app_push.h"
#include "rzcgi/device/camera_network_storage.h"
#include "rzcgi/device/camera_presets_ability.h"
#include "rzcgi/device/camera_schedule_plan.h"
#include "rzcgi/device/camera_status.h"
#include "rzcgi/device/camera_switches_time.h"
#include "rzcgi/device/camera_upgrade.h"
#include "rzcgi/device/camera_verification.h"
#include "support/exports.h"

FUZZ_TEXTS(TimeConfig, f(r.timezone), f(r.datetime));
FUZZ_TEXTS(TfCardInfo, f(r.status));
FUZZ_TEXTS(NetworkConfig, f(r.address), f(r.submask), f(r.gateway), f(r.dns), f(r.secondarydns));
FUZZ_TEXTS(SwitchState, f(r.vionoff), f(r.mirror), f(r.irmode), f(r.ledstatus));
FUZZ_TEXTS(DeviceStatus, f(r.mac), f(r.model), f(r.version); fuzzing::Texts<TimeConfig>::Each(r.time, f);
           fuzzing::Texts<TfCardInfo>::Each(r.tfcard, f); fuzzing::Texts<NetworkConfig>::Each(r.network, f);
           fuzzing::Texts<SwitchState>::Each(r.switches, f));
FUZZ_NO_TEXTS(AudioVolumeConfig);
FUZZ_TEXTS(SummerTime, f(r.type), f(r.supported), f(r.datetime));
FUZZ_TEXTS(VerifyCodeChange, f(r.oldcode), f(r.newcode));
FUZZ_TEXTS(ScheduleDay, f(r.week); for (ScheduleSection& s : r.sections) f(s.section), f(s.type), f(s.start), f(s.end));
FUZZ_TEXTS(MotionAlarmConfig, f(r.schedule_mode));
FUZZ_TEXTS(CryAlarmConfig, for (ScheduleDay& d : r.schedule) fuzzing::Texts<ScheduleDay>::Each(d, f));
FUZZ_TEXTS(RecordPlan, f(r.recordstream), f(r.recordcontrol);
           for (ScheduleDay& d : r.schedule) fuzzing::Texts<ScheduleDay>::Each(d, f));
FUZZ_TEXTS(ThirdPartyPush, f(r.pushdevicename), f(r.account), f(r.areacode);
           for (ScheduleDay& d : r.schedule) fuzzing::Texts<ScheduleDay>::Each(d, f));

FUZZ_TEXTS(PresetInfo, f(r.name));
FUZZ_NO_TEXTS(uint8_t);

namespace {

// The caller's preset array.
struct PresetArray {
    // Wrapping the array in a struct lets one Record hold it whole, in a single block that ends
    // right after the last preset.
    PresetInfo at[RZCGI_IOT_PRESET_MAX];
};

}  // namespace

template <>
struct fuzzing::Texts<PresetArray> {
    template <class F>
    static void Each(PresetArray&, F&&) {}  // names are bytes, checked below
};

namespace {

using fuzzing::Args;
using fuzzing::FillText;
using fuzzing::FillTexts;
using fuzzing::NothingSent;
using fuzzing::RequestsChecked;
using fuzzing::Free;
using fuzzing::CopyOf;
using fuzzing::Same;
using fuzzing::AllZero;
using fuzzing::SameBytes;

// The week plan of a setter: a few sections with numbers and texts; the
// texts of the others are empty (a plan with unused days), so that the
// request can go out at all.
void FillWeek(Args& args, ScheduleDay (&days)[RZCGI_PLAN_DAYS]) {
    for (ScheduleDay& day : days) fuzzing::Texts<ScheduleDay>::Each(day, [](auto& field) { field[0] = '\0'; });
    for (int i = args.Byte() % 4; i > 0; --i) {
        ScheduleDay& day = days[args.Byte() % RZCGI_PLAN_DAYS];
        FillText(args, day.week);
        ScheduleSection& s = day.sections[args.Byte() % RZCGI_PLAN_SECTIONS];
        s.enabled = args.I32();
        FillText(args, s.section), FillText(args, s.type), FillText(args, s.start), FillText(args, s.end);
    }
}

// A setter of a record filled from the arguments by fill: the record is not
// changed, and a null record is refused before anything is sent.
template <class T, class Fill>
void RunSetter(RZCGIHandle handle, Args& args, int (*set)(RZCGIHandle, T*), Fill fill) {
    // The record is filled before it is known whether it will be used, so an input is read in the
    // same order in both cases. The copy is taken after the fill, since it must show what the
    // setter was given.
    fuzzing::Record<T> record;
    fill(*record);
    const auto before = CopyOf(*record);
    // One byte value in 256 picks the null record. The byte is drawn after those of fill, so
    // adding or reordering draws in a fill changes what an existing input runs.
    if (args.Byte() == 0xFF) {
        FUZZ_CHECK(set(handle, nullptr) == -4 && NothingSent());
        return;
    }
    set(handle, record.get());
    // The setter's return code is ignored because the fuzzed reply may make the call succeed or
    // fail. The record must be unchanged in both cases.
    FUZZ_CHECK(Same(*record, *before));
}

// A reader that clears its record first and fills only terminated texts; a
// device error or an HTTP status leaves it all zero.
template <class T>
void RunClearingReader(RZCGIHandle handle, int (*get)(RZCGIHandle, T*)) {
    // The type's Texts walk decides what is checked here, so numbers read into the record are not
    // looked at.
    fuzzing::Record<T> record;
    const int rc = get(handle, record.get());
    // Only positive codes demand an all-zero record: 404 does, while a negative code does not. The
    // texts must be terminated whatever the code is.
    if (rc > 0) FUZZ_CHECK(AllZero(*record));
    record.CheckTexts();
}

}  // namespace

// ---- Status, network and memory card -------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceStatus) {
    // This has to be a named local. As the first one in the function it is destroyed last, after
    // the call under test and on early returns too, whereas an unnamed temporary would be gone
    // before the call.
    const RequestsChecked checked;
    fuzzing::Record<DeviceStatus> status;
    const int rc = RZCGIIOTConfigGetDeviceStatus(handle, status.get());
    status.CheckTexts();
    // Both flags must be 0 or 1 on every return code, so a failed read may not leave other values
    // in them either.
    FUZZ_CHECK(status->tfcard.exist <= 1 && status->network.idhcp <= 1);
    // The status read never fills the DNS servers.
    FUZZ_CHECK(status->network.dns[0] == '\0' && status->network.secondarydns[0] == '\0');
    if (rc > 0) FUZZ_CHECK(AllZero(*status));
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceNetwork) {
    const RequestsChecked checked;
    RunSetter<NetworkConfig>(handle, args, RZCGIIOTConfigSetDeviceNetwork, [&](NetworkConfig& c) {
        // A whole byte goes in, so the setter also meets values such as 200, not just the 0 and 1
        // the status read may return.
        c.idhcp = args.Byte();
        FillTexts(args, c);
    });
}

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceNetwork) {
    const RequestsChecked checked;
    // Not cleared: a field the reply does not fill keeps the caller's text.
    fuzzing::Record<NetworkConfig> config;
    FillTexts(args, *config);
    // Forces a zero into the last byte of each of the five texts. A text the reply does not fill
    // is then terminated already, so a failure of CheckTexts below points to what the reader wrote
    // and not to the caller's own text.
    fuzzing::Texts<NetworkConfig>::Each(*config, [](auto& field) { field[sizeof field - 1] = '\0'; });
    RZCGIIOTConfigGetDeviceNetwork(handle, config.get());
    config.CheckTexts();
}

FUZZ_EXPORT(RZCGIIOTConfigDeviceTFCardFormat) {
    const RequestsChecked checked;
    RunSetter<TfCardInfo>(handle, args, RZCGIIOTConfigDeviceTFCardFormat, [&](TfCardInfo& c) {
        c.diskid = args.I32();
        FillTexts(args, c);
    });
}

// ---- Switches, volume and time -------------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceAudioVolume) {
    const RequestsChecked checked;
    fuzzing::Record<AudioVolumeConfig> volume;
    const int rc = RZCGIIOTConfigGetDeviceAudioVolume(handle, volume.get());
    // Stricter than RunClearingReader: a negative code must leave the record zero as well, not
    // only a positive one.
    if (rc != 0) FUZZ_CHECK(AllZero(*volume));
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceAudioVolume) {
    const RequestsChecked checked;
    // The values in a braced list are evaluated from left to right, so the three draws have a
    // fixed order. As function arguments their order would be unspecified.
    RunSetter<AudioVolumeConfig>(handle, args, RZCGIIOTConfigSetDeviceAudioVolume,
                                 [&](AudioVolumeConfig& v) { v = {args.I32(), args.I32(), args.I32()}; });
}

// The four setters that take a SwitchState each get a record with all four of its texts filled
// from the arguments.
FUZZ_EXPORT(RZCGIIOTConfigSetDeviceVideoSwitch) {
    const RequestsChecked checked;
    RunSetter<SwitchState>(handle, args, RZCGIIOTConfigSetDeviceVideoSwitch, [&](SwitchState& s) { FillTexts(args, s); });
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceShapeMirror) {
    const RequestsChecked checked;
    RunSetter<SwitchState>(handle, args, RZCGIIOTConfigSetDeviceShapeMirror, [&](SwitchState& s) { FillTexts(args, s); });
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceIndicatorled) {
    const RequestsChecked checked;
    RunSetter<SwitchState>(handle, args, RZCGIIOTConfigSetDeviceIndicatorled,
                           [&](SwitchState& s) { FillTexts(args, s); });
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceIRMode) {
    const RequestsChecked checked;
    RunSetter<SwitchState>(handle, args, RZCGIIOTConfigSetDeviceIRMode, [&](SwitchState& s) { FillTexts(args, s); });
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceTime) {
    const RequestsChecked checked;
    RunSetter<TimeConfig>(handle, args, RZCGIIOTConfigSetDeviceTime, [&](TimeConfig& t) { FillTexts(args, t); });
}

FUZZ_EXPORT(RZCGIIOTConfigGetSummerTime) {
    const RequestsChecked checked;
    fuzzing::Record<SummerTime> summer;
    const int rc = RZCGIIOTConfigGetSummerTime(handle, summer.get());
    // Any nonzero code must leave the record zero. The two checks after it hold on success and
    // failure alike.
    if (rc != 0) FUZZ_CHECK(AllZero(*summer));
    summer.CheckTexts();
    FUZZ_CHECK(summer->enabled <= 1);
}

FUZZ_EXPORT(RZCGIIOTConfigSetSummerTime) {
    const RequestsChecked checked;
    RunSetter<SummerTime>(handle, args, RZCGIIOTConfigSetSummerTime, [&](SummerTime& s) {
        s.enabled = args.Byte();
        FillTexts(args, s);
        // Twelve numbers of full integer range, first the six of start and then the six of end,
        // with no attempt to form a valid date.
        s.start = {args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), args.I32()};
        s.end = {args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), args.I32()};
    });
}

// ---- Verification code ---------------------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceVerifycode) {
    const RequestsChecked checked;
    // RunSetter is not used here: only the two codes are compared after the call, and there is no
    // run with a null record.
    fuzzing::Record<VerifyCodeChange> change;
    FillTexts(args, *change);
    // A text of 0 to 7 '<' characters: a byte of 13 gives five of them. XML does not allow this
    // character unescaped in text, so pasting the value into a request as it is would make the
    // request malformed.
    change->aespwd = std::string(args.Byte() % 8, '<').c_str();
    char oldcode[sizeof change->oldcode], newcode[sizeof change->newcode];
    std::memcpy(oldcode, change->oldcode, sizeof oldcode);
    std::memcpy(newcode, change->newcode, sizeof newcode);
    RZCGIIOTConfigSetDeviceVerifycode(handle, change.get());
    // The whole arrays are compared, so a change behind a text's terminator counts too. aespwd is
    // left out of the comparison.
    FUZZ_CHECK(std::memcmp(oldcode, change->oldcode, sizeof oldcode) == 0 &&
               std::memcmp(newcode, change->newcode, sizeof newcode) == 0);
}

// ---- Alarms --------------------------------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceMoveDetection) {
    const RequestsChecked checked;
    RunClearingReader<MotionAlarmConfig>(handle, RZCGIIOTConfigGetDeviceMoveDetection);
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceMoveDetection) {
    const RequestsChecked checked;
    RunSetter<MotionAlarmConfig>(handle, args, RZCGIIOTConfigSetDeviceMoveDetection, [&](MotionAlarmConfig& c) {
        // The empty braces zero the member after the eight numbers before FillTexts writes the
        // text, so no bytes of the record's pattern remain in it.
        c = {args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), args.I32(), {}};
        FillTexts(args, c);
    });
}

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceCryDetection) {
    const RequestsChecked checked;
    RunClearingReader<CryAlarmConfig>(handle, RZCGIIOTConfigGetDeviceCryDetection);
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceCryDetection) {
    const RequestsChecked checked;
    RunSetter<CryAlarmConfig>(handle, args, RZCGIIOTConfigSetDeviceCryDetection, [&](CryAlarmConfig& c) {
        c.id = args.I32(), c.enabled = args.I32(), c.sensitivity = args.I32(), c.interval = args.I32();
        FillWeek(args, c.schedule);
    });
}

FUZZ_EXPORT(RZCGIIOTConfigGetDeviceHumanTrace) {
    const RequestsChecked checked;
    const uint8_t before = args.Byte();
    uint8_t enabled = before;
    const int rc = RZCGIIOTConfigGetDeviceHumanTrace(handle, &enabled);
    // With 200 before the call, 200, 0 and 1 may come back but 7 may not: a successful reply need
    // not carry the value. After a failure only 200 is accepted.
    FUZZ_CHECK(enabled == before || enabled <= 1);
    if (rc != 0) FUZZ_CHECK(enabled == before);
}

FUZZ_EXPORT(RZCGIIOTConfigSetDeviceHumanTrace) {
    const RequestsChecked checked;
    RunSetter<uint8_t>(handle, args, RZCGIIOTConfigSetDeviceHumanTrace, [&](uint8_t& e) { e = args.Byte(); });
}

// ---- Recording plan ------------------------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigGetRecordPlan) {
    const RequestsChecked checked;
    fuzzing::Record<RecordPlan> plan;
    const int rc = RZCGIIOTConfigGetRecordPlan(handle, plan.get());
    // Negative codes are included, unlike in RunClearingReader. The checks below need no look at
    // the code, because an all-zero plan passes them.
    if (rc != 0) FUZZ_CHECK(AllZero(*plan));
    plan.CheckTexts();
    FUZZ_CHECK(plan->redundancy <= 1);
    // The XML form reads neither the day names nor a section's number and name.
    for (const ScheduleDay& day : plan->schedule) {
        // These hold only because the reader clears the record first. If it ever starts to fill
        // the day names or section numbers, this loop has to change with it.
        FUZZ_CHECK(day.week[0] == '\0');
        for (const ScheduleSection& s : day.sections) FUZZ_CHECK(s.enabled == 0 && s.section[0] == '\0');
    }
}

FUZZ_EXPORT(RZCGIIOTConfigSetRecordPlan) {
    const RequestsChecked checked;
    RunSetter<RecordPlan>(handle, args, RZCGIIOTConfigSetRecordPlan, [&](RecordPlan& p) {
        p.channelId = args.I32(), p.prerecord = args.I32(), p.redundancy = args.Byte(), p.packetlength = args.I32();
        FillText(args, p.recordstream), FillText(args, p.recordcontrol);
        FillWeek(args, p.schedule);
    });
}

// ---- App push ------------------------------------------------------------------

FUZZ_EXPORT(RZCGIIOTConfigGetAppPush) {
    const RequestsChecked checked;
    RunClearingReader<ThirdPartyPush>(handle, RZCGIIOTConfigGetAppPush);
}

FUZZ_EXPORT(RZCGIIOTConfigSetAppPush) {
    const RequestsChecked checked;
    RunSetter<ThirdPartyPush>(handle, args, RZCGIIOTConfigSetAppPush, [&](ThirdPartyPush& p) {
        p.pushenable = args.I32(), p.thirdpartytype = args.I32(), p.uploadtype = args.I32();
        // One byte for each entry, with its sign kept: 0x05 gives 5 and 0xFF gives -1. Both arrays
        // thus get small values from -128 to 127, negative ones included.
        for (int32_t& e : p.eventtype) e = static_cast<int8_t>(args.Byte());
        for (int32_t& e : p.supporteventtype) e = static_cast<int8_t>(args.Byte());
        FillText(args, p.pushdevicename), FillText(args, p.account), FillText(args, p.areacode);
        FillWeek(args, p.schedule);
    });
}

// ---- Presets and ability -------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetIOTPresetList) {
    const RequestsChecked checked;
    fuzzing::Record<PresetArray> presets;
    const int rc = RZCGIConfigGetIOTPresetList(handle, presets->at);
    // -4 is a refused argument, where the array need not have been cleared, so its names cannot be
    // checked. Any other code, failures included, goes through the check below.
    if (rc == -4) return;
    // Cleared first; each name ends with a zero byte.
    for (const PresetInfo& p : presets->at) FUZZ_CHECK(p.name[sizeof p.name - 1] == '\0');
}

FUZZ_EXPORT(RZCGIConfigIOTPresetGoto) {
    const RequestsChecked checked;
    RunSetter<PresetInfo>(handle, args, RZCGIConfigIOTPresetGoto, [&](PresetInfo& p) {
        p.presetid = args.I32();
        FillText(args, p.name);
    });
}

FUZZ_EXPORT(RZCGIIOTGetDeviceAbility) {
    const RequestsChecked checked;
    const uint8_t before = args.Byte();
    uint8_t ability = before;
    const int rc = RZCGIIOTGetDeviceAbility(handle, &ability);
    // Unlike the human trace read, success must leave 0 or 1: with 200 before the call, 200
    // afterwards is accepted only together with a nonzero code.
    if (rc != 0) FUZZ_CHECK(ability == before);
    else FUZZ_CHECK(ability <= 1);
}

// ---- QR code and online upgrade ------------------------------------------------

namespace {

// A text read into the caller's buffer of RZCGI_IOT_TEXT_SIZE bytes.
void RunTextRead(RZCGIHandle handle, Args& args, int (*read)(RZCGIHandle, char*)) {
    // The block is exactly as large as the text may be, so a write of one byte more falls outside
    // it. Memory from malloc needs the matching deleter, as plain delete[] would be wrong for it.
    std::unique_ptr<char[], Free> buffer(static_cast<char*>(std::malloc(RZCGI_IOT_TEXT_SIZE)));
    if (!buffer) std::abort();
    std::memset(buffer.get(), 'x', RZCGI_IOT_TEXT_SIZE);
    // The caller's old text gets a length chosen by the input: a byte of 5 leaves "xxxxx" in front
    // of the first zero, provided the buffer is longer than that.
    buffer[args.Byte() % RZCGI_IOT_TEXT_SIZE] = '\0';
    // A second zero in the last byte keeps the buffer terminated even if the reader overwrites the
    // first one. The check after the call therefore fails only if no zero byte is left at all.
    buffer[RZCGI_IOT_TEXT_SIZE - 1] = '\0';
    read(handle, buffer.get());
    // strnlen stops at the given size and returns it when it finds no zero, so the check itself
    // does not read past the block.
    FUZZ_CHECK(strnlen(buffer.get(), RZCGI_IOT_TEXT_SIZE) < RZCGI_IOT_TEXT_SIZE);
}

}  // namespace

FUZZ_EXPORT(RZCGIConfigGetIOTQRCode) {
    const RequestsChecked checked;
    RunTextRead(handle, args, RZCGIConfigGetIOTQRCode);
}

FUZZ_EXPORT(RZAPIRZCGIConfigGetCloudUpdateStatus) {
    const RequestsChecked checked;
    RunTextRead(handle, args, RZAPIRZCGIConfigGetCloudUpdateStatus);
}

FUZZ_EXPORT(RZAPIRZCGIConfigGetCloudUpdateProcess) {
    const RequestsChecked checked;
    RunTextRead(handle, args, RZAPIRZCGIConfigGetCloudUpdateProcess);
}

FUZZ_EXPORT(RZAPIRZCGIConfigGetCloudUpdateVersion) {
    const RequestsChecked checked;
    RunTextRead(handle, args, RZAPIRZCGIConfigGetCloudUpdateVersion);
}

FUZZ_EXPORT(RZAPIRZCGIConfigGetCloudUpgrade) {
    const RequestsChecked checked;
    // There is no record or argument to compare and the return code is not looked at, so the call
    // only has to run to its end and pass the request check.
    RZAPIRZCGIConfigGetCloudUpgrade(handle);
}
