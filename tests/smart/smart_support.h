// Test support for the smart-analysis settings: a session on the fake
// device, a week schedule and an alarm linkage as a device sends them (in
// the very form the library writes them, so that a read written back must
// reproduce the text), and checks of every field they fill.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fake/device_session.h"
#include "fake/fake_device.h"
#include "session/RZCGIConfig.h"

using SmartSession = fake::DeviceSession;
using fake::AllZero;

// ---- Week schedule ----------------------------------------------------------

// Period p of day d: enabled on every other one, from (4p):(5d):p to
// (4p + 2):30:00. With unusedLast, the sixth period of each day is an
// unused slot, disabled and 00:00:00 to 00:00:00, as devices report it.
struct TestSlot {
    bool enabled;
    int start[3];
    int end[3];
};

inline TestSlot SlotOf(int day, int period, bool unusedLast) {
    if (unusedLast && period == 5) return {false, {0, 0, 0}, {0, 0, 0}};
    return {(day + period) % 2 == 0, {4 * period, 5 * day, period}, {4 * period + 2, 30, 0}};
}

inline const char* const kDayNames[7] = {"sunday", "monday", "tuesday", "wednesday",
                                         "thursday", "friday", "saturday"};

// "<schedule>...</schedule>" with periods periods on every day.
inline std::string ScheduleXml(int periods, bool unusedLast = false) {
    std::string text = "<schedule>";
    char piece[160];
    for (int d = 0; d < 7; ++d) {
        text += std::string("<") + kDayNames[d] + ">";
        for (int p = 0; p < periods; ++p) {
            TestSlot s = SlotOf(d, p, unusedLast);
            std::snprintf(piece, sizeof piece,
                          "<time%d><enabled>%s</enabled><start>%02d:%02d:%02d</start><end>%02d:%02d:%02d</end>"
                          "</time%d>",
                          p + 1, s.enabled ? "true" : "false", s.start[0], s.start[1], s.start[2], s.end[0],
                          s.end[1], s.end[2], p + 1);
            text += piece;
        }
        text += std::string("</") + kDayNames[d] + ">";
    }
    return text + "</schedule>";
}

// A schedule as ScheduleXml(periods) describes it.
inline void FillSchedule(ScheduleConfig& schedule, int periods, bool unusedLast = false) {
    schedule = ScheduleConfig{};
    schedule.count = static_cast<uint32_t>(periods);
    for (int d = 0; d < 7; ++d) {
        for (int p = 0; p < 6; ++p) {
            TestSlot s = SlotOf(d, p, unusedLast);
            ScheduleSlot& slot = schedule.week.days[d][p];
            slot.enabled = s.enabled ? 1 : 0;
            slot.start.hour = s.start[0];
            slot.start.minute = s.start[1];
            slot.start.second = s.start[2];
            slot.end.hour = s.end[0];
            slot.end.minute = s.end[1];
            slot.end.second = s.end[2];
        }
    }
}

// Every field of a schedule read from ScheduleXml(periods): the periods the
// reply held are filled, the others stay zero.
inline void ExpectSchedule(const ScheduleConfig& schedule, int periods, bool unusedLast = false) {
    EXPECT_EQ(schedule.count, static_cast<uint32_t>(periods));
    for (int d = 0; d < 7; ++d) {
        for (int p = 0; p < 6; ++p) {
            SCOPED_TRACE(std::string(kDayNames[d]) + " period " + std::to_string(p + 1));
            TestSlot s = p < periods ? SlotOf(d, p, unusedLast) : TestSlot{false, {0, 0, 0}, {0, 0, 0}};
            const ScheduleSlot& slot = schedule.week.days[d][p];
            EXPECT_EQ(slot.enabled, s.enabled ? 1u : 0u);
            EXPECT_EQ(slot.start.hour, s.start[0]);
            EXPECT_EQ(slot.start.minute, s.start[1]);
            EXPECT_EQ(slot.start.second, s.start[2]);
            EXPECT_EQ(slot.end.hour, s.end[0]);
            EXPECT_EQ(slot.end.minute, s.end[1]);
            EXPECT_EQ(slot.end.second, s.end[2]);
            // Only the time of day is read or written.
            EXPECT_EQ(slot.start.year, 0);
            EXPECT_EQ(slot.start.month, 0);
            EXPECT_EQ(slot.start.day, 0);
            EXPECT_EQ(slot.end.year, 0);
        }
    }
}

// ---- Alarm linkage ------------------------------------------------------------

// A linkage with a value in every element, in the writer's order and form.
inline const char kLinkageXml[] =
    "<eventhandler><interval>30</interval><alarmout>true</alarmout><alarmoutmask>1,3</alarmoutmask>"
    "<alarmdelay>20</alarmdelay><message>true</message><email>false</email><buzzer>true</buzzer>"
    "<buzzertime>5</buzzertime><record>true</record><recordmask>1,2,65</recordmask>"
    "<recorddelay>15</recorddelay><ptzact>true</ptzact><ptzlist><ptz><chan>2</chan><type>preset</type>"
    "<addr>7</addr></ptz><ptz><chan>4</chan><type>tour</type><addr>1</addr></ptz></ptzlist>"
    "<tour>false</tour><tourmask>3</tourmask><snap>true</snap><snapmask>1,64</snapmask>"
    "<snaptime>3</snaptime><smartlight>true</smartlight><smartlightdelay>40</smartlightdelay>"
    "<whiteflicker><value>mid</value></whiteflicker></eventhandler>";

// What a cleared record sends: every value clamped into its range, no
// output, channel or PTZ action.
inline const char kEmptyLinkageXml[] =
    "<eventhandler><interval>0</interval><alarmout>false</alarmout><alarmoutmask></alarmoutmask>"
    "<alarmdelay>10</alarmdelay><message>false</message><email>false</email><buzzer>false</buzzer>"
    "<buzzertime>1</buzzertime><record>false</record><recordmask></recordmask>"
    "<recorddelay>10</recorddelay><ptzact>false</ptzact><ptzlist></ptzlist>"
    "<tour>false</tour><tourmask></tourmask><snap>false</snap><snapmask></snapmask>"
    "<snaptime>2</snaptime><smartlight>false</smartlight><smartlightdelay>10</smartlightdelay>"
    "<whiteflicker><value>NO</value></whiteflicker></eventhandler>";

inline void ExpectRange(const RangedValue& v, int value, int min, int max, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(v.value, value);
    EXPECT_EQ(v.min, min);
    EXPECT_EQ(v.max, max);
}

// Every field of a linkage read from kLinkageXml on a device with two alarm
// outputs (the fake device's "alarmport" 4:2).
inline void ExpectLinkage(const EventHandlerConfig& l) {
    ExpectRange(l.interval, 30, 0, 600, "interval");
    EXPECT_EQ(l.alarmOutAvailable, 1u);
    EXPECT_EQ(l.alarmOut, 1u);
    EXPECT_EQ(l.alarmOutCount, 2);
    EXPECT_EQ(l.alarmOutMask, 5u);
    EXPECT_EQ(l.alarmOutMaskHigh, 0u);
    ExpectRange(l.alarmDelay, 20, 10, 300, "alarmdelay");
    EXPECT_EQ(l.messagePresent, 1u);
    EXPECT_EQ(l.message, 1u);
    EXPECT_EQ(l.emailPresent, 1u);
    EXPECT_EQ(l.email, 0u);
    EXPECT_EQ(l.recordPresent, 1u);
    EXPECT_EQ(l.record, 1u);
    EXPECT_EQ(l.recordMask.low, 3u);
    EXPECT_EQ(l.recordMask.high, 1u);
    ExpectRange(l.recordDelay, 15, 10, 300, "recorddelay");
    EXPECT_EQ(l.ptzActPresent, 1u);
    EXPECT_EQ(l.ptzAct, 1u);
    for (int i = 0; i < RZCGI_PTZ_LINKS; ++i) {
        SCOPED_TRACE("ptz entry " + std::to_string(i));
        const PtzLink want = i == 1 ? PtzLink{1, 7} : i == 3 ? PtzLink{2, 1} : PtzLink{0, 0};
        EXPECT_EQ(l.ptzLinks[i].type, want.type);
        EXPECT_EQ(l.ptzLinks[i].addr, want.addr);
    }
    const PtzAddrRange ranges[4] = {{0, 0, 0}, {1, 0, 255}, {2, 0, 4}, {3, 0, 255}};
    for (int i = 0; i < RZCGI_PTZ_ADDR_RANGES; ++i) {
        EXPECT_EQ(l.ptzAddrRanges[i].type, ranges[i].type);
        EXPECT_EQ(l.ptzAddrRanges[i].min, ranges[i].min);
        EXPECT_EQ(l.ptzAddrRanges[i].max, ranges[i].max);
    }
    EXPECT_EQ(l.smartLightPresent, 1u);
    EXPECT_EQ(l.smartLightSupport, 0u);
    EXPECT_EQ(l.smartLight, 1u);
    ExpectRange(l.smartLightDelay, 40, 10, 300, "smartlightdelay");
    EXPECT_EQ(l.tourPresent, 1u);
    EXPECT_EQ(l.tour, 0u);
    EXPECT_EQ(l.tourMask.low, 4u);
    EXPECT_EQ(l.tourMask.high, 0u);
    EXPECT_EQ(l.buzzerPresent, 1u);
    EXPECT_EQ(l.buzzer, 1u);
    ExpectRange(l.buzzerTime, 5, 1, 30, "buzzertime");
    EXPECT_EQ(l.snapPresent, 1u);
    EXPECT_EQ(l.snap, 1u);
    EXPECT_EQ(l.snapMask.low, (uint64_t{1} << 63) | 1u);
    EXPECT_EQ(l.snapMask.high, 0u);
    EXPECT_EQ(l.snapTimePresent, 1u);
    ExpectRange(l.snapTime, 3, 2, 5, "snaptime");
    EXPECT_EQ(l.whiteFlickerPresent, 1u);
    EXPECT_EQ(l.whiteFlickerLevel, 2u);
}
