// Ticks, clock, time zone, OLE automation dates and date/time formatting,
// with Windows names and meanings.
//
// Clocks: GetTickCount() counts milliseconds on the host's monotonic clock
// and wraps after 49.7 days like the device's; GetLocalTime / GetSystemTime
// read the host's real-time clock and time zone. Tests can pin the clock (see
// vl::time::SetClockForTests): local time, its offset from UTC and the tick
// count then stand still until the test advances them, and Sleep advances
// them instead of sleeping. Waits on kernel objects always use real time.
//
// Time zone: Bias is in minutes with UTC = local time + Bias. The host zone's
// standard offset is the smaller of its offsets in January and July; its
// daylight-saving rule, when it has one, is given as the transition dates of
// the current year in the "day-in-month" form (wYear 0, wDay = week 1..5 with
// 5 = last). Local <-> UTC file-time conversions use the zone's offset in
// force at that instant (the host's full rules), not today's offset.
//
// OLE automation dates (DATE, a double): days since 1899-12-30, the fraction
// is the time of day. Before 1899-12-30 the integer part still names the day
// and the fraction counts forward from that day's midnight: -1.25 is
// 1899-12-29 06:00. The range is 0100-01-01 .. 9999-12-31. As OLE does, the
// conversions resolve to one second: SystemTimeToVariantTime ignores
// milliseconds, VariantTimeToSystemTime rounds to the nearest second and gives
// wMilliseconds 0. SystemTimeToVariantTime fixes days as OLE does (day 0 is the
// last day of the previous month; 31 February is 2 or 3 March) and reads
// two-digit years 0..29 as 2000..2029 and 30..99 as 1930..1999; a month
// outside 1..12, a day above 31 or a time field out of range fails.
//
// Formatting uses English names and the C locale whatever the host's locale.
// GetDateFormat / GetTimeFormat take Windows pictures: d dd ddd dddd, M MM MMM
// MMMM, y (year in century, no leading zero) yy yyyy, g gg (era, "A.D."),
// h hh (12-hour) H HH (24-hour), m mm, s ss, t tt ("A"/"P", "AM"/"PM");
// 'quoted text' is literal and '' is a quote; any other character is copied.
// Without a picture: short date "M/d/yyyy", long date "dddd, MMMM d, yyyy",
// year-month "MMMM yyyy", time "h:mm:ss tt" (the US English defaults).
#pragma once

#include "WinTypes.h"

#include <string>
#include <string_view>

using DATE = double;
using LCID = DWORD;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// GetDateFormat flags.
inline constexpr DWORD DATE_SHORTDATE = 0x01;
inline constexpr DWORD DATE_LONGDATE = 0x02;
inline constexpr DWORD DATE_USE_ALT_CALENDAR = 0x04;
inline constexpr DWORD DATE_YEARMONTH = 0x08;
inline constexpr DWORD DATE_LTRREADING = 0x10;
inline constexpr DWORD DATE_RTLREADING = 0x20;
inline constexpr DWORD LOCALE_USE_CP_ACP = 0x40000000;
inline constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;

// GetTimeFormat flags. Dropping a field also drops the text between it and
// the field before it ("h:mm:ss tt" without seconds is "h:mm tt").
inline constexpr DWORD TIME_NOMINUTESORSECONDS = 0x01;
inline constexpr DWORD TIME_NOSECONDS = 0x02;
inline constexpr DWORD TIME_NOTIMEMARKER = 0x04;
inline constexpr DWORD TIME_FORCE24HOURFORMAT = 0x08;   // h/hh count 0..23; markers stay unless dropped

// Error codes of this module not (yet) in WinTypes.h.
enum : DWORD {
    ERROR_INVALID_FLAGS = 1004,
};

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

struct TIME_ZONE_INFORMATION {
    LONG Bias = 0;
    WCHAR StandardName[32] = {};
    SYSTEMTIME StandardDate;
    LONG StandardBias = 0;
    WCHAR DaylightName[32] = {};
    SYSTEMTIME DaylightDate;
    LONG DaylightBias = 0;
};

// Milliseconds since an arbitrary start, 32 bits, wrapping.
DWORD GetTickCount();
// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

// Fail with ERROR_INVALID_PARAMETER for a field out of range (wDayOfWeek is
// ignored on the way in and computed on the way out) or a time before 1601.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime);
INT VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime);

// Both return the characters written including the terminating zero; with
// cch 0 the size needed. A null time formats the current local time. Errors
// give 0: ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS (a picture together
// with a default-format flag), ERROR_INVALID_PARAMETER (a bad time, cch < 0,
// no buffer). The locale argument is accepted and ignored.
int GetDateFormat(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCTSTR picture, LPTSTR buffer, int cch);
int GetTimeFormat(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCTSTR picture, LPTSTR buffer, int cch);

// ---------------------------------------------------------------------------
// Date-time values of the framework.

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    explicit COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
    // Whole units of the span, rounded to the nearest second first.
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;

    COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }
    COleDateTimeSpan operator+(const COleDateTimeSpan& o) const { return COleDateTimeSpan(m_span + o.m_span); }
    COleDateTimeSpan operator-(const COleDateTimeSpan& o) const { return COleDateTimeSpan(m_span - o.m_span); }
    bool operator==(const COleDateTimeSpan& o) const { return m_span == o.m_span; }
    auto operator<=>(const COleDateTimeSpan& o) const { return m_span <=> o.m_span; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE value) : m_dt(value) {}
    COleDateTime(const SYSTEMTIME& time);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // The current local time, to the second.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // 0 on success; 1 (and status invalid) for a date outside 100..9999 or a
    // field out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    // Parts of a valid value; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;   // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const;   // 1 = 1 January

    bool GetAsSystemTime(SYSTEMTIME& time) const;

    // strftime codes in the C locale: %a %A %b %B %c %d %H %I %j %m %M %p %S
    // %U %w %W %x %X %y %Y %%; "%#" drops leading zeros of numbers and makes
    // %c and %x long. %z and %Z give nothing (the value has no zone).
    // "Invalid DateTime" for an invalid value, "" for a null one.
    std::wstring Format(LPCTSTR picture) const;
    // "M/d/yyyy h:mm:ss tt", leaving out the date when it is 1899-12-30 and
    // the time when it is midnight.
    std::wstring Format() const;

    operator DATE() const { return m_dt; }

    // Comparisons and arithmetic follow time order, also before 1899-12-30.
    bool operator==(const COleDateTime& o) const;
    bool operator<(const COleDateTime& o) const;
    bool operator>(const COleDateTime& o) const { return o < *this; }
    bool operator<=(const COleDateTime& o) const { return !(o < *this); }
    bool operator>=(const COleDateTime& o) const { return !(*this < o); }
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTimeSpan operator-(const COleDateTime& o) const;

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    bool Parts(SYSTEMTIME& st) const;
};

namespace vl::time {

// GetDateFormat / GetTimeFormat into a string; empty for an invalid time.
// An empty picture gives the default short date / time.
std::wstring FormatDate(const SYSTEMTIME& date, std::wstring_view picture, DWORD flags = 0);
std::wstring FormatTime(const SYSTEMTIME& time, std::wstring_view picture, DWORD flags = 0);

// Pins the clock for tests: GetLocalTime returns `local`, GetSystemTime
// `local` + biasMinutes (the zone has no daylight saving; GetTimeZoneInformation
// reports that bias), GetTickCount `tickCount`. They move only by
// AdvanceClockForTests or Sleep.
void SetClockForTests(const SYSTEMTIME& local, LONG biasMinutes = 0, DWORD tickCount = 1000);
void AdvanceClockForTests(DWORD milliseconds);
// Back to the host's clock.
void ResetClockForTests();

// Pins the clock for a scope.
class ScopedClockForTests {
public:
    explicit ScopedClockForTests(const SYSTEMTIME& local, LONG biasMinutes = 0, DWORD tickCount = 1000)
    {
        SetClockForTests(local, biasMinutes, tickCount);
    }
    ~ScopedClockForTests() { ResetClockForTests(); }
    ScopedClockForTests(const ScopedClockForTests&) = delete;
    ScopedClockForTests& operator=(const ScopedClockForTests&) = delete;
};

// Calendar helpers shared by the conversions.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);   // 0 for a month outside 1..12
// Day number since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long long days, int& year, int& month, int& day);

} // namespace vl::time
