// The week schedule of the ".schedule" commands: seven day elements
// ("sunday" ... "saturday") of up to six periods ("time1" ... "time6"), each
// with "enabled", "start" and "end" (hh:mm:ss).

#include "session/RZCGIConfig.h"

namespace {

constexpr int kDays = RZCGI_SCHEDULE_DAYS;
constexpr int kPeriods = RZCGI_SCHEDULE_PERIODS;

// Hour, minute and second of a "start" or "end" value, read with or without
// leading zeros; a value of fewer than three numbers leaves time as it was.
void ReadTimeOfDay(const char* text, CGITime* time) {
    int32_t hms[3];
    if (IRZCGIConfig::ScanInts(text, ':', hms, 3) != 3) return;
    time->hour = hms[0];
    time->minute = hms[1];
    time->second = hms[2];
}

bool IsMidnight(const CGITime& time) { return time.hour == 0 && time.minute == 0 && time.second == 0; }

void SetTimeOfDay(CRZTime& to, const CGITime& from) {
    to.SetHour(from.hour);
    to.SetMinute(from.minute);
    to.SetSecond(from.second);
}

}  // namespace

int IRZCGIConfig::GetWeeklySchedule(const char* command, int32_t channel, WeeklySchedule* week, uint32_t* count,
                                    const char* content) {
    if (!command || !week || !count || channel < 0) return RZCGI_ERR_ARGUMENT;
    XmlTree tree;
    int rc = QueryXml(command, ChannelContent(channel, content), tree);
    if (rc != 0) return rc;
    CRZXmlNode* schedule = tree->FindNode("schedule");
    if (!schedule) return RZCGI_ERR_FAILED;
    for (int day = 0; day < kDays; ++day) {
        for (int period = 0; period < kPeriods; ++period) {
            ParseScheduleSlot(day, period, &week->days[day][period], schedule, count);
        }
    }
    return 0;
}

int IRZCGIConfig::ParseScheduleSlot(int32_t day, int32_t period, ScheduleSlot* slot, CRZXmlNode* schedule,
                                    uint32_t* count) {
    if (!slot || !schedule || !count || period < 0 || period >= kPeriods || day < 0 || day >= kDays) {
        return RZCGI_ERR_ARGUMENT;
    }
    CRZXmlNode* dayNode = schedule->FindNode(GetWeekdayName(day).c_str());
    if (!dayNode) return RZCGI_ERR_FAILED;
    CRZString name;
    name.Append("time%d", period + 1);
    CRZXmlNode* periodNode = dayNode->FindNode(name.c_str());
    if (!periodNode) {
        *count = static_cast<uint32_t>(period);
        return 0;
    }
    if (CRZXmlNode* enabled = periodNode->FindNode("enabled")) slot->enabled = TextToBool(enabled->GetValue()) ? 1 : 0;
    ReadTimeOfDay(GetChildValue(periodNode, "start"), &slot->start);
    ReadTimeOfDay(GetChildValue(periodNode, "end"), &slot->end);
    *count = static_cast<uint32_t>(period) + 1;
    return 0;
}

int IRZCGIConfig::SetWeeklySchedule(const char* command, const WeeklySchedule* week, uint32_t count,
                                    const char* prefix, const char* suffix) {
    if (!command || !week) return RZCGI_ERR_ARGUMENT;
    // A day holds six periods: a count below 1 or beyond them sends all six.
    const int32_t signedCount = static_cast<int32_t>(count);
    const uint32_t periods = (signedCount < 1 || signedCount > kPeriods) ? kPeriods : count;
    CRZString content, dayText;
    content.AppendText(prefix);
    content.AppendText("<schedule>");
    for (int day = 0; day < kDays; ++day) {
        BuildScheduleDay(day, week->days[day], periods, &dayText);
        content.AppendText(dayText.str());
    }
    content.AppendText("</schedule>");
    content.AppendText(suffix);
    return CommandXml(command, content);
}

int IRZCGIConfig::BuildScheduleDay(int32_t day, const ScheduleSlot* slots, uint32_t count, CRZString* out) {
    if (!out) return RZCGI_ERR_ARGUMENT;
    out->Empty();
    if (!slots || day < 0 || day >= kDays) return RZCGI_ERR_ARGUMENT;
    if (count > kPeriods) count = kPeriods;
    const std::string name = GetWeekdayName(day);
    out->Append("<%s>", name.c_str());
    for (uint32_t i = 0; i < count; ++i) {
        const ScheduleSlot& slot = slots[i];
        out->Append("<time%u>", i + 1);
        // Any non-zero flag is enabled (as the check takes it); a u32 read as
        // signed would send 0x80000000 as "false".
        out->Append("<enabled>%s</enabled>", BoolToText(slot.enabled ? 1 : 0));
        out->Append("<start>%02d:%02d:%02d</start>", slot.start.hour, slot.start.minute, slot.start.second);
        out->Append("<end>%02d:%02d:%02d</end>", slot.end.hour, slot.end.minute, slot.end.second);
        out->Append("</time%u>", i + 1);
    }
    out->Append("</%s>", name.c_str());
    return 0;
}

int IRZCGIConfig::CheckWeeklySchedule(const WeeklySchedule* week) {
    if (!week) return RZCGI_ERR_ARGUMENT;
    CRZTime start, end;
    for (CRZTime* time : {&start, &end}) {
        time->SetYear(1970);
        time->SetMonth(1);
        time->SetDay(1);
        time->SetMillisecond(0);
    }
    for (int day = 0; day < kDays; ++day) {
        for (int period = 0; period < kPeriods; ++period) {
            const ScheduleSlot& slot = week->days[day][period];
            // An unused slot: disabled and all zero, as devices report it.
            if (slot.enabled == 0 && IsMidnight(slot.start) && IsMidnight(slot.end)) continue;
            SetTimeOfDay(start, slot.start);
            SetTimeOfDay(end, slot.end);
            if (start >= end) return RZCGI_ERR_ARGUMENT;
        }
    }
    return 0;
}

int IRZCGIConfig::CheckScheduleConfig(const ScheduleConfig* config) {
    if (!config) return RZCGI_ERR_ARGUMENT;
    return CheckWeeklySchedule(&config->week);
}
