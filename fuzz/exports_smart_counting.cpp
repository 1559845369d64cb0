// Lines, areas and people under the fuzzer: line crossing and area
// intrusion with their linkage, people counting (setting, schedule,
// three-level and single linkage, on-screen counter, flow data) and crowd
// gathering.
//
// Arguments: the credential byte, then a channel byte (Args::Channel; line
// crossing and area intrusion take it as the device's 1-based number), then
// what the export takes besides (a level, a flag) and a writer's record
// bytes.

#include <cstring>

#include "RZCGI.h"
#include "support/blocks.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(SmartEventHandler);
FUZZ_NO_TEXTS(LineCrossingCountConfig);
FUZZ_NO_TEXTS(CountingOsd);
FUZZ_NO_TEXTS(LevelEventHandlers);
FUZZ_NO_TEXTS(GatheringDetectConfig);

FUZZ_TEXTS(LineCrossConfig, for (auto& option : r.directionOptions) f(option);
           for (LineCrossRegion& line : r.regions) {
               f(line.direction);
               for (auto& kind : line.objkinds) f(kind);
               f(line.objkind);
           });

FUZZ_TEXTS(AreaIntrusionConfig,
           for (AreaIntrusionRegion& area : r.regions) { for (auto& kind : area.objkinds) f(kind); f(area.objkind); });

FUZZ_TEXTS(PeopleFlowQuery, f(r.occurtype), f(r.occurtime), f(r.starttime));

FUZZ_TEXTS(PeopleFlowData, f(r.type));

namespace {

using fuzzing::Args;
using fuzzing::IsFlag;
using fuzzing::kPattern;
using fuzzing::Record;

// A byte field of a record the reader does not clear: still the caller's
// (the pattern), or a flag the reply set.
bool KeptOrFlag(uint8_t value) { return value == kPattern || IsFlag(value); }

// A reader of a channel's record, refused (-4, nothing sent, the record
// kept) below firstChannel; check(record, rc, kept) otherwise, kept telling
// whether the record still holds the caller's bytes.
template <class T, class Get, class Check>
void ReadChannel(Args& args, int firstChannel, Get&& get, Check&& check) {
    const int channel = args.Channel();
    Record<T> record;
    const std::string before = record.Bytes();
    const int rc = get(channel, record.get());
    if (channel < firstChannel) {
        fuzzing::CheckRefused(rc);
        FUZZ_CHECK(record.Holds(before));
        return;
    }
    record.CheckTexts();
    if constexpr (std::is_invocable<Check, T&, int, bool>::value)
        check(*record, rc, record.Holds(before));
    else
        check(*record, rc);
}

// A writer of a channel's record, refused below firstChannel.
template <class T, class Set>
void WriteChannel(Args& args, int firstChannel, Set&& set, bool checked = false) {
    fuzzing::RunChannelWriter<T>(args, firstChannel, set, [&](int channel, T& record) -> const WeeklySchedule* {
        if constexpr (std::is_same<T, ScheduleConfig>::value)
            return checked && channel >= firstChannel ? &record.week : nullptr;
        return nullptr;
    });
}

void CheckLines(LineCrossConfig& c, int) {
    for (uint8_t flag : {c.enabled, c.pedsenable, c.vehcenable}) FUZZ_CHECK(IsFlag(flag));
    for (const LineCrossRegion& line : c.regions) FUZZ_CHECK(IsFlag(line.exist));
}

// Area intrusion fills in: each field the reply held is set, the others
// keep the caller's bytes; enabled is always written once the block is
// read, and nothing before (a failed request, a refusal: not -1).
void CheckAreas(AreaIntrusionConfig& c, int rc, bool kept) {
    if (rc == 0) FUZZ_CHECK(IsFlag(c.enabled));
    if (rc != 0 && rc != RZCGI_ERR_FAILED) FUZZ_CHECK(kept);
    FUZZ_CHECK(KeptOrFlag(c.enabled) && KeptOrFlag(c.pedsenable) && KeptOrFlag(c.vehcenable));
    for (const AreaIntrusionRegion& area : c.regions) FUZZ_CHECK(KeptOrFlag(area.exist));
}

// The actions of a linkage: on or off, each with its present flag; a
// reader that fills in leaves an action the reply lacks and its flag alone.
void CheckHandler(const SmartEventHandler& h, bool cleared) {
    const uint8_t pairs[][2] = {{h.alarmout, h.alarmoutPresent}, {h.record, h.recordPresent},
                                {h.whistle, h.whistlePresent}, {h.warninglight, h.warninglightPresent},
                                {h.email, h.emailPresent}};
    for (const auto& pair : pairs) {
        if (cleared) {
            FUZZ_CHECK(IsFlag(pair[0]) && IsFlag(pair[1]));
            if (pair[1] == 0) FUZZ_CHECK(pair[0] == 0);
        } else if (pair[1] == kPattern) {
            FUZZ_CHECK(pair[0] == kPattern);
        } else {
            FUZZ_CHECK(pair[1] == 1 && IsFlag(pair[0]));
        }
    }
}

void CheckCounting(LineCrossingCountConfig& c, int) {
    for (uint8_t flag : {c.enabled, c.minorEnable, c.majorEnable, c.criticalEnable, c.exist})
        FUZZ_CHECK(IsFlag(flag));
    FUZZ_CHECK(c.direction == 0 || c.direction == RZCGI_COUNT_A2B || c.direction == RZCGI_COUNT_B2A);
}

void CheckOsd(CountingOsd& osd, int) { FUZZ_CHECK(IsFlag(osd.enabled) && IsFlag(osd.zeroenabled)); }

void CheckLevels(LevelEventHandlers& links, int) {
    for (const EventHandlerConfig& level : links.levels) fuzzing::CheckLinkage(level);
}

void CheckGathering(GatheringDetectConfig& c, int) {
    for (uint8_t flag : {c.enabled, c.minorEnable, c.majorEnable, c.criticalEnable, c.exist})
        FUZZ_CHECK(IsFlag(flag));
    FUZZ_CHECK(c.pointCount >= 0 && c.pointCount <= RZCGI_GATHERING_POINTS);
    for (int i = c.pointCount; i < RZCGI_GATHERING_POINTS; ++i) FUZZ_CHECK(fuzzing::AllZero(c.points[i]));
}

// A level argument: mostly 0 to 2, sometimes outside (-4, nothing sent).
int Level(Args& args) { return static_cast<int>(args.Byte() % 5) - 1; }

}  // namespace

// ---- Line crossing and area intrusion (1-based channels) -----------------------------

FUZZ_EXPORT(RZCGIGetLineCross) {
    ReadChannel<LineCrossConfig>(
        args, 1, [&](int ch, LineCrossConfig* c) { return RZCGIGetLineCross(handle, ch, c); }, CheckLines);
}
FUZZ_EXPORT(RZCGISetLineCross) {
    WriteChannel<LineCrossConfig>(args, 1, [&](int ch, LineCrossConfig* c) { return RZCGISetLineCross(handle, ch, c); });
}
FUZZ_EXPORT(RZCGIGetLineCrossHandle) {
    ReadChannel<SmartEventHandler>(
        args, 1, [&](int ch, SmartEventHandler* h) { return RZCGIGetLineCrossHandle(handle, ch, h); },
        [](SmartEventHandler& h, int) { CheckHandler(h, true); });
}
FUZZ_EXPORT(RZCGISetLineCrossHandle) {
    WriteChannel<SmartEventHandler>(
        args, 1, [&](int ch, SmartEventHandler* h) { return RZCGISetLineCrossHandle(handle, ch, h); });
}
FUZZ_EXPORT(RZCGIGetAreaIn) {
    ReadChannel<AreaIntrusionConfig>(
        args, 1, [&](int ch, AreaIntrusionConfig* c) { return RZCGIGetAreaIn(handle, ch, c); }, CheckAreas);
}
FUZZ_EXPORT(RZCGISetAreaIn) {
    WriteChannel<AreaIntrusionConfig>(
        args, 1, [&](int ch, AreaIntrusionConfig* c) { return RZCGISetAreaIn(handle, ch, c); });
}
FUZZ_EXPORT(RZCGIGetAreaInHandle) {
    ReadChannel<SmartEventHandler>(
        args, 1, [&](int ch, SmartEventHandler* h) { return RZCGIGetAreaInHandle(handle, ch, h); },
        [](SmartEventHandler& h, int rc, bool kept) {
            CheckHandler(h, false);
            if (rc != 0) FUZZ_CHECK(kept);  // nothing is read from a failed request
        });
}
FUZZ_EXPORT(RZCGISetAreaInHandle) {
    WriteChannel<SmartEventHandler>(
        args, 1, [&](int ch, SmartEventHandler* h) { return RZCGISetAreaInHandle(handle, ch, h); });
}

// ---- People counting --------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetPeopleCountingConfig) {
    ReadChannel<LineCrossingCountConfig>(
        args, 0,
        [&](int ch, LineCrossingCountConfig* c) { return RZCGIConfigGetPeopleCountingConfig(handle, ch, c); },
        CheckCounting);
}
FUZZ_EXPORT(RZCGIConfigSetPeopleCountingConfig) {
    WriteChannel<LineCrossingCountConfig>(
        args, 0,
        [&](int ch, LineCrossingCountConfig* c) { return RZCGIConfigSetPeopleCountingConfig(handle, ch, c); });
}
FUZZ_EXPORT(RZCGIConfigGetPeopleCountingSchedule) {
    ReadChannel<ScheduleConfig>(
        args, 0, [&](int ch, ScheduleConfig* s) { return RZCGIConfigGetPeopleCountingSchedule(handle, ch, s); },
        [](ScheduleConfig& s, int) { fuzzing::CheckSchedule(s); });
}
FUZZ_EXPORT(RZCGIConfigSetPeopleCountingSchedule) {
    WriteChannel<ScheduleConfig>(
        args, 0, [&](int ch, ScheduleConfig* s) { return RZCGIConfigSetPeopleCountingSchedule(handle, ch, s); },
        true);
}
FUZZ_EXPORT(RZCGIConfigGetPeopleCountingLink) {
    ReadChannel<LevelEventHandlers>(
        args, 0, [&](int ch, LevelEventHandlers* l) { return RZCGIConfigGetPeopleCountingLink(handle, ch, l); },
        CheckLevels);
}
FUZZ_EXPORT(RZCGIConfigSetPeopleCountingLink) {
    const int level = Level(args);
    const int channel = args.Channel();
    const int rc = fuzzing::RunWriter<EventHandlerConfig>(
        args, [&](EventHandlerConfig* c) { return RZCGIConfigSetPeopleCountingLink(handle, channel, level, c); });
    if (channel < 0 || level < 0 || level >= RZCGI_ALARM_LEVELS) fuzzing::CheckRefused(rc);
}
FUZZ_EXPORT(RZCGIConfigGetPeopleCountingOsd) {
    ReadChannel<CountingOsd>(
        args, 0, [&](int ch, CountingOsd* o) { return RZCGIConfigGetPeopleCountingOsd(handle, ch, o); }, CheckOsd);
}
FUZZ_EXPORT(RZCGIConfigSetPeopleCountingOsd) {
    const uint8_t zeroflag = args.Byte();
    fuzzing::RunChannelWriter<CountingOsd>(
        args, [&](int ch, CountingOsd* o) { return RZCGIConfigSetPeopleCountingOsd(handle, ch, zeroflag, o); });
}
FUZZ_EXPORT(RZCGIConfigGetPeopleCountingEventHandler) {
    ReadChannel<EventHandlerConfig>(
        args, 0,
        [&](int ch, EventHandlerConfig* c) { return RZCGIConfigGetPeopleCountingEventHandler(handle, ch, c); },
        [](EventHandlerConfig& c, int) { fuzzing::CheckLinkage(c); });
}
FUZZ_EXPORT(RZCGIConfigSetPeopleCountingEventHandler) {
    WriteChannel<EventHandlerConfig>(
        args, 0,
        [&](int ch, EventHandlerConfig* c) { return RZCGIConfigSetPeopleCountingEventHandler(handle, ch, c); });
}

FUZZ_EXPORT(RZCGIGetPeopleFlowCounting) {
    // The query's texts are the caller's bytes, terminated or not.
    Record<PeopleFlowQuery> query;
    query.Fill(args);
    const std::string asked = query.Bytes();
    Record<PeopleFlowData> data;
    const int rc = RZCGIGetPeopleFlowCounting(handle, query.get(), data.get());
    FUZZ_CHECK(query.Holds(asked));
    fuzzing::CheckRequests();
    data.CheckTexts();
    FUZZ_CHECK(data->count >= 0 && data->count <= RZCGI_FLOW_ENTRIES);
    for (int i = data->count; i < RZCGI_FLOW_ENTRIES; ++i) FUZZ_CHECK(fuzzing::AllZero(data->entries[i]));
    if (rc != 0) FUZZ_CHECK(data->count == 0);
}

// ---- Crowd gathering --------------------------------------------------------------

FUZZ_EXPORT(RZCGIConfigGetGatheringDetectConfig) {
    ReadChannel<GatheringDetectConfig>(
        args, 0,
        [&](int ch, GatheringDetectConfig* c) { return RZCGIConfigGetGatheringDetectConfig(handle, ch, c); },
        CheckGathering);
}
FUZZ_EXPORT(RZCGIConfigSetGatheringDetectConfig) {
    WriteChannel<GatheringDetectConfig>(
        args, 0,
        [&](int ch, GatheringDetectConfig* c) { return RZCGIConfigSetGatheringDetectConfig(handle, ch, c); });
}
FUZZ_EXPORT(RZCGIConfigGetGatheringDetectSchedule) {
    ReadChannel<ScheduleConfig>(
        args, 0, [&](int ch, ScheduleConfig* s) { return RZCGIConfigGetGatheringDetectSchedule(handle, ch, s); },
        [](ScheduleConfig& s, int) { fuzzing::CheckSchedule(s); });
}
FUZZ_EXPORT(RZCGIConfigSetGatheringDetectSchedule) {
    WriteChannel<ScheduleConfig>(
        args, 0, [&](int ch, ScheduleConfig* s) { return RZCGIConfigSetGatheringDetectSchedule(handle, ch, s); },
        true);
}
FUZZ_EXPORT(RZCGIConfigGetGatheringDetectLink) {
    ReadChannel<LevelEventHandlers>(
        args, 0, [&](int ch, LevelEventHandlers* l) { return RZCGIConfigGetGatheringDetectLink(handle, ch, l); },
        CheckLevels);
}
FUZZ_EXPORT(RZCGIConfigSetGatheringDetectLink) {
    const int level = Level(args);
    const int channel = args.Channel();
    const int rc = fuzzing::RunWriter<EventHandlerConfig>(
        args, [&](EventHandlerConfig* c) { return RZCGIConfigSetGatheringDetectLink(handle, channel, level, c); });
    if (channel < 0 || level < 0 || level >= RZCGI_ALARM_LEVELS) fuzzing::CheckRefused(rc);
}
FUZZ_EXPORT(RZCGIConfigGetGatheringDetectEventHandler) {
    ReadChannel<EventHandlerConfig>(
        args, 0,
        [&](int ch, EventHandlerConfig* c) { return RZCGIConfigGetGatheringDetectEventHandler(handle, ch, c); },
        [](EventHandlerConfig& c, int) { fuzzing::CheckLinkage(c); });
}
FUZZ_EXPORT(RZCGIConfigSetGatheringDetectEventHandler) {
    WriteChannel<EventHandlerConfig>(
        args, 0,
        [&](int ch, EventHandlerConfig* c) { return RZCGIConfigSetGatheringDetectEventHandler(handle, ch, c); });
}
