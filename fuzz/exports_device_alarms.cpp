// The alarm families of a recorder or camera under the fuzzer: alarm kinds
// (ability and enable packs), network alarm inputs, alarm outputs and their
// states, light deterrence with warning light and whistle, and disarming
// (XML and JSON).
//
// Caller records sit in heap blocks of exactly their size filled with a
// pattern; a writer's record comes from the argument bytes and must come
// back unchanged, with every request it sent well-formed; a reader must
// terminate the texts it fills, keep its counts within their capacity and
// leave alone what it does not own.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "rzcgi/device/alarm_ability.h"
#include "rzcgi/device/alarm_disarming.h"
#include "rzcgi/device/alarm_inputs.h"
#include "rzcgi/device/alarm_outputs.h"
#include "rzcgi/device/light_deterrence.h"
#include "session/RZCGIConfig.h"
#include "session/values.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(AlarmTypeTable);
FUZZ_NO_TEXTS(LightDeterConfig);
FUZZ_NO_TEXTS(WarningLightStatus);
FUZZ_NO_TEXTS(NetAlarmInPortList);
FUZZ_NO_TEXTS(uint32_t);

FUZZ_TEXTS(NetAlarmInBase, f(r.name));
FUZZ_TEXTS(NetAlarmInConfig, fuzzing::Texts<NetAlarmInBase>::Each(r.base, f));
FUZZ_TEXTS(NetAlarmInList, for (NetAlarmInBase& input : r.inputs) fuzzing::Texts<NetAlarmInBase>::Each(input, f));
FUZZ_TEXTS(AlarmOutInfo, f(r.type), f(r.name), f(r.status));
FUZZ_TEXTS(AlarmOutList, for (AlarmOutInfo& output : r.outputs) fuzzing::Texts<AlarmOutInfo>::Each(output, f));
FUZZ_TEXTS(AlarmOutStatus, f(r.status));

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

// A caller's text from the arguments: a length byte, then the text (up to
// its first zero byte).
std::string Text(Args& args) {
    std::string text(args.Byte() % 48, '\0');
    for (char& c : text) c = static_cast<char>(args.Byte());
    return text.c_str();
}

// An argument the call refuses (-4): nothing sent, the record untouched.
template <class T>
void CheckRefused(int rc, const Record<T>& record, const std::string& before) {
    fuzzing::CheckRefused(rc);
    FUZZ_CHECK(record.Holds(before));
}

// A linkage the input reader filled claims alarm outputs only with a count
// of at least one, beyond what every linkage keeps (CheckLinkage).
void CheckInputLinkage(const EventHandlerConfig& c) {
    fuzzing::CheckLinkage(c);
    FUZZ_CHECK(c.alarmOutCount >= 0);
    FUZZ_CHECK(c.alarmOutAvailable == (c.alarmOutCount > 0 ? 1u : 0u));
}

// ---- Alarm kinds -------------------------------------------------------------------

// Both pack readers clear all 64 entries; the kinds past the 21 the device
// reports stay zero, and a failure leaves the whole table zero.
void RunPackRead(RZCGIHandle handle, Args& args, int (*read)(RZCGIHandle, int, AlarmTypeTable*)) {
    Record<AlarmTypeTable> table;
    const std::string before = table.Bytes();
    const int channel = args.Channel();
    const int rc = read(handle, channel, table.get());
    if (channel < 0) return CheckRefused(rc, table, before);
    FUZZ_CHECK(AllZero(&table->entries[RZCGI_ALARM_KINDS], RZCGI_ALARM_TABLE_SIZE - RZCGI_ALARM_KINDS));
    if (rc != 0) FUZZ_CHECK(AllZero(*table));
}

}  // namespace

FUZZ_EXPORT(RZCGIConfigGetAlarmAbility) { RunPackRead(handle, args, RZCGIConfigGetAlarmAbility); }

FUZZ_EXPORT(RZCGIConfigGetAlarmEnable) { RunPackRead(handle, args, RZCGIConfigGetAlarmEnable); }

FUZZ_EXPORT(RZCGIConfigSetAlarmEnable) {
    fuzzing::RunChannelWriter<AlarmTypeTable>(
        args, [&](int ch, AlarmTypeTable* table) { return RZCGIConfigSetAlarmEnable(handle, ch, table); });
}

// ---- Network alarm inputs ----------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetNetAlarmin) {
    Record<NetAlarmInConfig> config;
    const std::string before = config.Bytes();
    const int index = args.Channel();
    const int rc = RZCGIConfigGetNetAlarmin(handle, index, config.get());
    if (index < 0) return CheckRefused(rc, config, before);
    config.CheckTexts();
    FUZZ_CHECK(IsFlag(config->base.enable));
    fuzzing::CheckSchedule(config->schedule);
    CheckInputLinkage(config->handler);
}

// The schedule goes out unchecked.
FUZZ_EXPORT(RZCGIConfigSetNetAlarmin) {
    const int index = args.Channel();
    const int rc = fuzzing::RunWriter<NetAlarmInConfig>(
        args, [&](NetAlarmInConfig* config) { return RZCGIConfigSetNetAlarmin(handle, index, config); });
    if (index < 0) fuzzing::CheckRefused(rc);
}

FUZZ_EXPORT(RZCGIConfigGetNetAlarminStatus) {
    const uint32_t kUnset = 0xa5a5a5a5u;
    Record<uint32_t> active;
    *active = kUnset;
    const std::string before = active.Bytes();
    const int index = args.Channel();
    const int rc = RZCGIConfigGetNetAlarminStatus(handle, index, active.get());
    if (index < 0) return CheckRefused(rc, active, before);
    // Set to 0 or 1 only by a reply holding "status".
    FUZZ_CHECK(*active == kUnset || (rc == 0 && IsFlag(*active)));
}

// The entries are not cleared: those the walk did not reach keep the
// caller's bytes.
FUZZ_EXPORT(RZCGIConfigGetNetAlarminBaseAll) {
    Record<NetAlarmInList> list;
    Record<NetAlarmInList> copy;
    std::memcpy(copy.get(), list.get(), sizeof *copy);
    const int rc = RZCGIConfigGetNetAlarminBaseAll(handle, list.get());
    FUZZ_CHECK(list->count <= RZCGI_NET_ALARMIN_MAX);
    if (rc != 0) FUZZ_CHECK(list->count == 0);
    list.CheckTexts();
    for (uint32_t i = list->count; i < RZCGI_NET_ALARMIN_MAX; ++i)
        FUZZ_CHECK(std::memcmp(&list->inputs[i], &copy->inputs[i], sizeof list->inputs[i]) == 0);
}

FUZZ_EXPORT(RZCGIConfigGetNetAlarminPortNum) {
    Record<NetAlarmInPortList> list;
    const int rc = RZCGIConfigGetNetAlarminPortNum(handle, list.get());
    FUZZ_CHECK(list->count <= RZCGI_NET_ALARMIN_MAX);
    if (rc != 0) FUZZ_CHECK(AllZero(*list));
    FUZZ_CHECK(AllZero(&list->ports[list->count], (RZCGI_NET_ALARMIN_MAX - list->count) * sizeof list->ports[0]));
}

// ---- Alarm outputs -------------------------------------------------------------------

namespace {

// The 1-based channel of an output command: -8 .. 247, both ends of 1 .. 128.
int OutputChannel(Args& args) { return static_cast<int>(args.Byte()) - 8; }

}  // namespace

FUZZ_EXPORT(RZCGIConfigGetAlarmOutConfig) {
    Record<AlarmOutList> list;
    const int rc = RZCGIConfigGetAlarmOutConfig(handle, list.get());
    FUZZ_CHECK(list->count <= RZCGI_ALARM_OUT_MAX);
    if (rc != 0) FUZZ_CHECK(AllZero(*list));
    list.CheckTexts();
    FUZZ_CHECK(AllZero(&list->outputs[list->count], (RZCGI_ALARM_OUT_MAX - list->count) * sizeof list->outputs[0]));
}

FUZZ_EXPORT(RZCGIConfigSetAlarmOutConfig) {
    fuzzing::RunWriter<AlarmOutInfo>(args, [&](AlarmOutInfo* info) { return RZCGIConfigSetAlarmOutConfig(handle, info); });
}

FUZZ_EXPORT(RZCGISetAlarmOutSwitch) {
    const int channel = OutputChannel(args);
    const int port = args.I32();
    const int on = args.I32();
    const int rc = RZCGISetAlarmOutSwitch(handle, channel, port, on);
    if (channel < 1 || channel > 128) FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent());
    CheckRequests();
}

FUZZ_EXPORT(RZCGIGetAlarmStatus) {
    Record<AlarmOutStatus> status;
    const std::string before = status.Bytes();
    const int channel = OutputChannel(args);
    const int rc = RZCGIGetAlarmStatus(handle, channel, status.get());
    if (channel < 1 || channel > 128) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent() && status.Holds(before));
        return;
    }
    status.CheckTexts();
    CheckUtf8Texts(*status);
    if (rc != 0) FUZZ_CHECK(AllZero(*status));
}

// The list is emptied first; every entry holds a terminated state text.
FUZZ_EXPORT(RZCGIGetAllAlarmStatus) {
    std::vector<AlarmOutStatus> list(args.Byte() % 3);
    for (AlarmOutStatus& entry : list) std::memset(&entry, fuzzing::kPattern, sizeof entry);
    const size_t before = list.size();
    const int channel = OutputChannel(args);
    const int rc = RZCGIGetAllAlarmStatus(handle, channel, &list);
    if (channel < 1 || channel > 128) {
        FUZZ_CHECK(rc == RZCGI_ERR_FAILED && NothingSent() && list.size() == before);
        return;
    }
    FUZZ_CHECK(list.size() <= RZCGI_ALARM_STATUS_MAX);
    if (rc != 0) FUZZ_CHECK(list.empty());
    for (AlarmOutStatus& entry : list) {
        fuzzing::CheckTexts(entry);
        CheckUtf8Texts(entry);
    }
}

// ---- Light deterrence, warning light and whistle ---------------------------------

FUZZ_EXPORT(RZCGIConfigGetLightDeter) {
    Record<LightDeterConfig> config;
    const std::string before = config.Bytes();
    const int channel = args.Channel();
    const int rc = RZCGIConfigGetLightDeter(handle, channel, config.get());
    if (channel < 0) return CheckRefused(rc, config, before);
    FUZZ_CHECK(IsFlag(config->enabled));
    fuzzing::CheckSchedule(config->schedule);
}

// A schedule that fails the check is refused before anything goes out.
FUZZ_EXPORT(RZCGIConfigSetLightDeter) {
    fuzzing::RunChannelWriter<LightDeterConfig>(
        args, 0, [&](int ch, LightDeterConfig* config) { return RZCGIConfigSetLightDeter(handle, ch, config); },
        [](int, LightDeterConfig& config) { return &config.schedule.week; });
}

FUZZ_EXPORT(RZCGIConfigGetWarnningLightWhistle) {
    Record<WarningLightStatus> status;
    const std::string before = status.Bytes();
    const int channel = args.Channel();
    const int rc = RZCGIConfigGetWarnningLightWhistle(handle, channel, status.get());
    if (channel < 0) return CheckRefused(rc, status, before);
    FUZZ_CHECK(IsFlag(status->warningLight) && IsFlag(status->whistle));
    FUZZ_CHECK(IsFlag(status->warningLightPresent) && IsFlag(status->whistlePresent));
    if (rc != 0) FUZZ_CHECK(AllZero(*status));
}

FUZZ_EXPORT(RZCGIConfigSetWarnningLight) {
    const int channel = args.Channel();
    const int rc = RZCGIConfigSetWarnningLight(handle, channel);
    if (channel < 0) FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT && NothingSent());
    CheckRequests();
}

FUZZ_EXPORT(RZCGIConfigSetWhistle) {
    const int channel = args.Channel();
    const int rc = RZCGIConfigSetWhistle(handle, channel);
    if (channel < 0) FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT && NothingSent());
    CheckRequests();
}

// ---- Alarm disarming -------------------------------------------------------------------

FUZZ_EXPORT(RZCGIGetAlmDisarm) {
    const uint32_t kUnset = 0xa5a5a5a5u;
    Record<uint32_t> version;
    *version = kUnset;
    const int rc = RZCGIGetAlmDisarm(handle, version.get());
    if (rc != 0) FUZZ_CHECK(*version == kUnset);
}

// Texts of the fuzzer's choosing (the channel may be null): every request
// sent is JSON, a text that is not UTF-8 sends nothing.
FUZZ_EXPORT(RZCGISetAlmDisarm) {
    const int mode = args.I32();
    const bool nullChannel = args.Flag();
    const std::string channel = Text(args);
    const std::string start = Text(args);
    const std::string end = Text(args);
    const int rc =
        RZCGISetAlmDisarm(handle, mode, nullChannel ? nullptr : channel.c_str(), start.c_str(), end.c_str());
    CheckUtf8Refusal(rc, (nullChannel || IsValidUtf8(channel.data(), channel.size())) &&
                             IsValidUtf8(start.data(), start.size()) && IsValidUtf8(end.data(), end.size()));
    CheckRequests();
}

FUZZ_EXPORT(RZCGIGetAlmDisarmNumber) {
    CRZString channels("caller's text");
    const int rc = RZCGIGetAlmDisarmNumber(handle, &channels);
    FUZZ_CHECK(std::strlen(channels.c_str()) <= channels.Length());
    FUZZ_CHECK(IsValidUtf8(channels.c_str(), channels.Length()));
    if (rc == RZCGI_ERR_FAILED && channels != "caller's text") FUZZ_CHECK(channels.IsEmpty());
}
