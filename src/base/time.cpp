// CRZTime: civil date and time fields, converted arithmetically.
#include "RZBase/RZTime.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace {

using Wide = __int128;  // no overflow for any int fields

constexpr int64_t kMsPerDay = 86400000;

// Division in C++ truncates toward zero, but instants before 1970 must round down: -1 ms belongs
// to day -1, not day 0.
Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
Wide DaysFromCivil(Wide y, int m, int d) {
    // January and February count with the year before, so a leap day falls at the end of the
    // counted year.
    y -= m <= 2;
    Wide era = FloorDiv(y, 400);
    Wide yoe = y - era * 400;                                  // [0, 399]
    // With March as month 0, the fraction gives the days before each month: April gives (153 + 2)
    // / 5 = 31.
    Wide doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
    Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, on the same years starting in March.
void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    int64_t era = static_cast<int64_t>(FloorDiv(z, 146097));
    int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: 146096 gives 399, where it would otherwise give 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the civil year they were moved out of.
    y = yoe + era * 400 + (m <= 2);
}

int64_t Clamp(Wide v) {
    if (v > INT64_MAX) return INT64_MAX;
    if (v < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(v);
}

int ClampInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int64_t CRZTime::ToMilliseconds() const {
    // Months beyond 1..12 carry into the year; days beyond the month and
    // hours, minutes, seconds beyond their ranges simply add up.
    Wide months = static_cast<Wide>(m_year) * 12 + (m_month == 0 ? 0 : static_cast<Wide>(m_month) - 1);
    // Month 14 of 2023 gives 24289 months, hence year 2024 and month 2.
    Wide year = FloorDiv(months, 12);
    int month = static_cast<int>(months - year * 12) + 1;
    Wide days = DaysFromCivil(year, month, 1) + (m_day == 0 ? 0 : static_cast<Wide>(m_day) - 1);
    Wide ms = days * kMsPerDay + static_cast<Wide>(m_hour) * 3600000 + static_cast<Wide>(m_minute) * 60000 +
              static_cast<Wide>(m_second) * 1000 + m_millisecond;
    return Clamp(ms);
}

// Yields normalized fields, also before 1970: -1 becomes 1969-12-31 23:59:59.999.
void CRZTime::SetFromMilliseconds(int64_t ms) {
    int64_t days = static_cast<int64_t>(FloorDiv(ms, kMsPerDay));
    int64_t rest = ms - days * kMsPerDay;  // [0, kMsPerDay)
    int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    m_year = ClampInt(year);
    m_month = month;
    m_day = day;
    m_hour = static_cast<int>(rest / 3600000);
    m_minute = static_cast<int>(rest / 60000 % 60);
    m_second = static_cast<int>(rest / 1000 % 60);
    m_millisecond = static_cast<int>(rest % 1000);
}

// Stores local time, while the conversions apply no zone offset to the fields.
void CRZTime::FillCurrentTime() {
    struct timeval now {};
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    struct tm local {};
    localtime_r(&seconds, &local);
    m_year = local.tm_year + 1900;
    m_month = local.tm_mon + 1;
    m_day = local.tm_mday;
    m_hour = local.tm_hour;
    m_minute = local.tm_min;
    m_second = local.tm_sec;
    m_millisecond = static_cast<int>(now.tv_usec / 1000);
}

// The sum is formed in Wide and saturates at the int64_t limits. Out-of-range fields are
// normalized too, even when adding 0.
void CRZTime::Add(int64_t milliseconds) {
    SetFromMilliseconds(Clamp(static_cast<Wide>(ToMilliseconds()) + milliseconds));
}

// Prints the fields as they stand, without normalizing them or adding a zone suffix.
void CRZTime::BuildISO8601(CRZString& text) const {
    text.Empty();
    text.Append("%04d-%02d-%02dT%02d:%02d:%02d", m_year, m_month, m_day, m_hour, m_minute, m_second);
    if (m_millisecond != 0) text.Append(".%03d", m_millisecond);
}
