// Date and time of the base layer: fields, comparison, current time, ISO 8601.
#pragma once

#include <cstdint>

#include "RZBase/RZString.h"

class CRZTime {
public:
    CRZTime() = default;  // empty: every field 0

    void SetYear(int v) { m_year = v; }
    void SetMonth(int v) { m_month = v; }
    void SetDay(int v) { m_day = v; }
    void SetHour(int v) { m_hour = v; }
    void SetMinute(int v) { m_minute = v; }
    void SetSecond(int v) { m_second = v; }
    void SetMillisecond(int v) { m_millisecond = v; }
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    int GetMillisecond() const { return m_millisecond; }

    // Milliseconds since 1970-01-01 00:00:00 of the fields, computed
    // arithmetically (an hour of 25 counts as 25 hours).
    int64_t ToMilliseconds() const;
    bool operator>=(const CRZTime& other) const { return ToMilliseconds() >= other.ToMilliseconds(); }
    bool operator<(const CRZTime& other) const { return ToMilliseconds() < other.ToMilliseconds(); }

    void FillCurrentTime();       // local time now
    void Add(int64_t milliseconds);  // moves the time; fields normalised
    // "YYYY-MM-DDTHH:MM:SS" (milliseconds as ".mmm" when not 0) into text.
    void BuildISO8601(CRZString& text) const;

private:
    void SetFromMilliseconds(int64_t ms);
    int m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0, m_millisecond = 0;
};
