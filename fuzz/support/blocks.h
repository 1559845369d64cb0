// Checks of the shared blocks (rzcgi/blocks.h) for every exports group whose
// records embed a week schedule or an alarm linkage, and the run of a
// writer whose record must pass the schedule check before anything is sent.
#pragma once

#include <cstdint>

#include "RZCGI.h"
#include "session/RZCGIConfig.h"
#include "support/exports.h"

FUZZ_NO_TEXTS(ScheduleConfig);
FUZZ_NO_TEXTS(EventHandlerConfig);

namespace fuzzing {

// A schedule its reader cleared and filled: at most six periods a day
// counted, flags 0 or 1, and of the times only hour, minute and second
// written.
inline void CheckSchedule(const ScheduleConfig& schedule) {
    FUZZ_CHECK(schedule.count <= RZCGI_SCHEDULE_PERIODS);
    for (const auto& day : schedule.week.days) {
        for (const ScheduleSlot& slot : day) {
            FUZZ_CHECK(IsFlag(slot.enabled));
            for (const CGITime* time : {&slot.start, &slot.end}) {
                FUZZ_CHECK(time->year == 0 && time->month == 0 && time->day == 0);
                FUZZ_CHECK(time->unused1 == 0 && time->unused2 == 0);
            }
        }
    }
}

// A linkage its reader cleared and filled: every flag and present flag 0
// or 1, PTZ action types and the flicker level within their tables, and
// the address ranges either untouched or the fixed table.
inline void CheckLinkage(const EventHandlerConfig& c) {
    for (uint32_t flag : {c.alarmOutAvailable, c.alarmOut, c.messagePresent, c.message, c.emailPresent, c.email,
                          c.recordPresent, c.record, c.ptzActPresent, c.ptzAct, c.smartLightPresent,
                          c.smartLightSupport, c.smartLight, c.tourPresent, c.tour, c.buzzerPresent, c.buzzer,
                          c.snapPresent, c.snap, c.snapTimePresent, c.whiteFlickerPresent})
        FUZZ_CHECK(IsFlag(flag));
    FUZZ_CHECK(c.whiteFlickerLevel <= 3);
    for (const PtzLink& link : c.ptzLinks) FUZZ_CHECK(link.type <= 3);
    static const PtzAddrRange kRanges[RZCGI_PTZ_ADDR_RANGES] = {{0, 0, 0}, {1, 0, 255}, {2, 0, 4}, {3, 0, 255}};
    FUZZ_CHECK(AllZero(c.ptzAddrRanges) || std::memcmp(c.ptzAddrRanges, kRanges, sizeof kRanges) == 0);
}

// A writer's run on a record of the fuzzer's choosing: call(record) sends
// it. The record keeps its bytes, every request is well-formed, and a
// record whose schedule does not pass the check (schedule(record) names it,
// or null) gives -4 with nothing sent.
template <class T, class Call, class Schedule>
int RunWriter(Args& args, Call&& call, Schedule&& schedule) {
    Record<T> record;
    record.Fill(args);
    const std::string before = record.Bytes();
    const WeeklySchedule* week = schedule(*record);
    const bool refused = week && IRZCGIConfig::CheckWeeklySchedule(week) != 0;
    const int rc = call(record.get());
    FUZZ_CHECK(record.Holds(before));
    CheckRequests();
    if (refused) FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT && Sent().empty());
    return rc;
}

template <class T, class Call>
int RunWriter(Args& args, Call&& call) {
    return RunWriter<T>(args, call, [](T&) -> const WeeklySchedule* { return nullptr; });
}

// An argument the call refuses (-4): nothing sent.
inline void CheckRefused(int rc) {
    FUZZ_CHECK(rc == RZCGI_ERR_ARGUMENT);
    FUZZ_CHECK(Sent().empty());
}

// A writer's run on a channel and a record of the fuzzer's choosing
// (RunWriter): write(channel, record) sends it, schedule(channel, record)
// names the week plan the call checks (or null), and a channel below
// firstChannel is refused with nothing sent.
template <class T, class Write, class Schedule>
int RunChannelWriter(Args& args, int firstChannel, Write&& write, Schedule&& schedule) {
    const int channel = args.Channel();
    const int rc = RunWriter<T>(
        args, [&](T* record) { return write(channel, record); },
        [&](T& record) -> const WeeklySchedule* { return schedule(channel, record); });
    if (channel < firstChannel) CheckRefused(rc);
    return rc;
}

// The same for a record without a checked week plan, refused below channel 0.
template <class T, class Write>
int RunChannelWriter(Args& args, Write&& write) {
    return RunChannelWriter<T>(args, 0, write, [](int, T&) -> const WeeklySchedule* { return nullptr; });
}

}  // namespace fuzzing
