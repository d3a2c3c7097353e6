/*
 * Converts between calendar dates, 100 ns ticks since 1601, OLE day values and text, and supplies
 * the current time, tick count, sleep and time zone. Calendar work goes through a day number
 * counted from 1970-01-01, which each format shifts to its own starting day. The "now" functions
 * first look at one shared, mutex-guarded clock: while it is pinned they answer from its stored
 * values, otherwise from the host. Text output needs a checked or freshly decoded SYSTEMTIME,
 * because rendering indexes the name tables without testing the range. COleDateTime keeps only an
 * OLE value and a status, and decodes the value again for each question.
 */
#include "WinTime.h"
#include "Encoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace vl::time {

// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1..12 gives 0 days, so no day number can pass a check against it and the table
// is never indexed out of range.
int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Day counting over 400-year eras of the proleptic Gregorian calendar, with
// years starting on 1 March so that the leap day comes last.
long long DaysFromCivil(int year, int month, int day)
{
    // January and February count as the end of the previous year, so 1970-01-01 is worked out in
    // year 1969.
    long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are moved down by 399 first to get the
    // floor: year -1 falls in era -1, not 0.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 is the count at 1970-01-01. For that date era 4 gives
    // 584388 and the day of the era is 135080, together 719468, so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

// Exact inverse of DaysFromCivil, using the same eras and March-based years; it also accepts days
// before 1970.
void CivilFromDays(long long days, int& year, int& month, int& day)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters on the era's final
    // day, 146096: the sum is 145999, which gives year 399, while without it 146000 would give
    // 400.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 of the March-based year is still month 0, day 31 is month
    // 1 (April).
    long long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the civil year that follows their March-based year.
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace vl::time

using namespace vl::time;

namespace {

constexpr long long kTicksPerSecond = 10'000'000;   // FILETIME counts 100 ns
constexpr long long kTicksPerMs = 10'000;
constexpr long long kTicksPerDay = 86'400 * kTicksPerSecond;
// Must agree with kDays1601: 134774 days of 86400 seconds.
constexpr long long kUnixEpochSeconds = 11'644'473'600;   // 1601-01-01 .. 1970-01-01
constexpr long long kDays1601 = -134774;   // DaysFromCivil(1601, 1, 1)
constexpr long long kDays1899 = -25569;    // DaysFromCivil(1899, 12, 30)
constexpr long long kMaxFileTime = 0x7FFFFFFFFFFFFFFFLL;

// Day 0 was a Thursday, hence the 4. The added 7 keeps the sum positive for earlier days: -1 gives
// 10 % 7 = 3, a Wednesday.
int DayOfWeek(long long daysSince1970) { return static_cast<int>(((daysSince1970 % 7) + 7 + 4) % 7); }

// wDayOfWeek is not examined; code that needs the weekday works it out from the date.
bool ValidDate(const SYSTEMTIME& st)
{
    return st.wYear >= 1 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
           st.wDay <= DaysInMonth(st.wYear, st.wMonth);
}

// The fields are unsigned, so only upper limits need testing. A leap second (60) is refused.
bool ValidTime(const SYSTEMTIME& st)
{
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// A value with the top bit set would turn negative here, so callers test that bit before
// converting.
long long FileTimeValue(const FILETIME& ft)
{
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME MakeFileTime(long long ticks)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return ft;
}

// Ticks must not be negative, because / and % truncate toward zero and would give negative time
// fields. Anything finer than a millisecond is dropped.
SYSTEMTIME SystemTimeFromTicks(long long ticks)
{
    long long days = ticks / kTicksPerDay;
    long long rest = ticks % kTicksPerDay;
    int y, m, d;
    CivilFromDays(days + kDays1601, y, m, d);
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(days + kDays1601));
    // For 13:45:30.250 this is 49,530,250: divided by 3,600,000 it gives 13, and the remainders
    // below give 45, 30 and 250.
    long long ms = rest / kTicksPerMs;
    st.wHour = static_cast<WORD>(ms / 3'600'000);
    st.wMinute = static_cast<WORD>(ms / 60'000 % 60);
    st.wSecond = static_cast<WORD>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    return st;
}

// Ticks since 1601 of a valid SYSTEMTIME.
long long TicksFromSystemTime(const SYSTEMTIME& st)
{
    // Makes 1601-01-01 day 0. The weekday field plays no part, so a wrong one does no harm.
    long long days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kDays1601;
    long long ms = ((st.wHour * 60LL + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    return days * kTicksPerDay + ms * kTicksPerMs;
}

// ---------------------------------------------------------------------------
// Clock

struct Clock {
    // Guards the fields below. It is not recursive, so a function holding it must not call another
    // one that takes it.
    std::mutex lock;
    // While false, the three values below are ignored, whatever they still hold.
    bool pinned = false;
    long long localTicks = 0;   // pinned local time, ticks since 1601
    LONG bias = 0;              // pinned zone: UTC = local + bias minutes
    DWORD tick = 0;             // pinned tick count
};

Clock& TheClock()
{
    static Clock* c = new Clock;   // never destroyed: late threads may read it
    return *c;
}

// localtime_r need not load the zone itself, and GetTimeZoneInformation reads tzname, so both
// depend on tzset having run.
void EnsureZone()
{
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

// UTC offset in seconds (local = UTC + offset) of the host zone at a moment.
long HostOffsetAt(long long unixSeconds)
{
    EnsureZone();
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm {};
    // A moment the C library cannot break down is treated as UTC.
    if (!localtime_r(&t, &tm))
        return 0;
    return tm.tm_gmtoff;
}

long long HostUtcTicksNow()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return (ts.tv_sec + kUnixEpochSeconds) * kTicksPerSecond + ts.tv_nsec / 100;
}

// Dividing before shifting the epoch rounds down for all non-negative ticks, including those
// before 1970. It serves local ticks as well, which then count as if they were UTC.
long long UnixSecondsOf(long long ticks)
{
    long long s = ticks / kTicksPerSecond;
    return s - kUnixEpochSeconds;
}

// Offset in ticks (local = UTC + offset) at the UTC moment `utcTicks`.
long long OffsetTicksAtUtc(long long utcTicks)
{
    // The bias is what must be added to local time to reach UTC, so the offset is its negative: a
    // pinned bias of -60 minutes gives +36,000,000,000 ticks.
    Clock& c = TheClock();
    {
        // Held only while the pinned values are read, so the host's zone lookup runs without the
        // lock.
        std::lock_guard<std::mutex> g(c.lock);
        if (c.pinned)
            return -static_cast<long long>(c.bias) * 60 * kTicksPerSecond;
    }
    return static_cast<long long>(HostOffsetAt(UnixSecondsOf(utcTicks))) * kTicksPerSecond;
}

// Offset in ticks for a local wall-clock time; a time that occurs twice takes
// the host's choice, one skipped by a change is read with the offset before it.
long long OffsetTicksAtLocal(long long localTicks)
{
    Clock& c = TheClock();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.pinned)
            return -static_cast<long long>(c.bias) * 60 * kTicksPerSecond;
    }
    EnsureZone();
    // The wall-clock fields are handed to mktime, which applies the host's zone rules to them.
    SYSTEMTIME st = SystemTimeFromTicks(localTicks);
    struct tm tm {};
    tm.tm_year = st.wYear - 1900;
    tm.tm_mon = st.wMonth - 1;
    tm.tm_mday = st.wDay;
    tm.tm_hour = st.wHour;
    tm.tm_min = st.wMinute;
    tm.tm_sec = st.wSecond;
    // Lets mktime decide whether daylight time applies; 0 or 1 would force an answer.
    tm.tm_isdst = -1;
    time_t utc = mktime(&tm);
    // Counts the wall clock as if it were UTC, so the distance to the true UTC is the offset:
    // local 12:00 that mktime places at 11:00 UTC gives 3600 seconds. Fractions are cut because
    // mktime works in whole seconds.
    long long localSeconds = UnixSecondsOf(localTicks - localTicks % kTicksPerSecond);
    return (localSeconds - static_cast<long long>(utc)) * kTicksPerSecond;
}

long long UtcTicksNow()
{
    Clock& c = TheClock();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.pinned)
            return c.localTicks + static_cast<long long>(c.bias) * 60 * kTicksPerSecond;
    }
    return HostUtcTicksNow();
}

long long LocalTicksNow()
{
    Clock& c = TheClock();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.pinned)
            return c.localTicks;
    }
    // The host clock is read once, so the offset belongs to the same moment as the time it is
    // added to.
    long long utc = HostUtcTicksNow();
    return utc + static_cast<long long>(HostOffsetAt(UnixSecondsOf(utc))) * kTicksPerSecond;
}

} // namespace

namespace vl::time {

// Pins local time, zone and tick count together under one lock, so no reader sees a mixture of old
// and new values.
void SetClockForTests(const SYSTEMTIME& local, LONG biasMinutes, DWORD tickCount)
{
    SYSTEMTIME st = local;
    // An unusable date or time is replaced by midnight on Saturday, 1 January 2000. In the Win32
    // member order the weekday (6) stands before the day (1).
    if (!ValidDate(st) || !ValidTime(st))
        st = SYSTEMTIME{2000, 1, 6, 1, 0, 0, 0, 0};
    Clock& c = TheClock();
    std::lock_guard<std::mutex> g(c.lock);
    c.pinned = true;
    c.localTicks = TicksFromSystemTime(st);
    c.bias = biasMinutes;
    c.tick = tickCount;
}

// Moves the pinned time and tick count by the same amount; without a pinned clock it does nothing.
void AdvanceClockForTests(DWORD milliseconds)
{
    Clock& c = TheClock();
    std::lock_guard<std::mutex> g(c.lock);
    if (!c.pinned)
        return;
    c.localTicks += static_cast<long long>(milliseconds) * kTicksPerMs;
    // Wraps at 32 bits as the real tick count does: 0xFFFFFFFF plus 2 becomes 1. The local time
    // above does not wrap.
    c.tick += milliseconds;
}

void ResetClockForTests()
{
    Clock& c = TheClock();
    std::lock_guard<std::mutex> g(c.lock);
    // The other values stay behind, unused until the next SetClockForTests overwrites them.
    c.pinned = false;
}

} // namespace vl::time

// ---------------------------------------------------------------------------
// Ticks and clock

DWORD GetTickCount()
{
    Clock& c = TheClock();
    {
        std::lock_guard<std::mutex> g(c.lock);
        if (c.pinned)
            return c.tick;
    }
    // The monotonic clock does not jump when somebody sets the wall clock.
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and then cut to 32, so the result returns to 0 about every 49.7 days.
    // Intervals should be taken by unsigned subtraction.
    unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    return static_cast<DWORD>(ms);
}

// With a pinned clock no real time passes: the clock is moved on by the requested time and the
// call returns at once.
void Sleep(DWORD milliseconds)
{
    Clock& c = TheClock();
    bool pinned;
    {
        std::lock_guard<std::mutex> g(c.lock);
        // Copied so that the lock is free again before AdvanceClockForTests takes it; calling that
        // with the lock held would deadlock.
        pinned = c.pinned;
    }
    if (pinned) {
        AdvanceClockForTests(milliseconds);
        // Gives other threads a chance to run, since a loop that sleeps on a pinned clock would
        // otherwise spin without a pause.
        std::this_thread::yield();
    } else if (milliseconds == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

// A null pointer is ignored, here and in the two functions below.
void GetLocalTime(SYSTEMTIME* time)
{
    if (time)
        *time = SystemTimeFromTicks(LocalTicksNow());
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (time)
        *time = SystemTimeFromTicks(UtcTicksNow());
}

void GetSystemTimeAsFileTime(FILETIME* time)
{
    if (time)
        *time = MakeFileTime(UtcTicksNow());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
    // The null tests come first because the rest reads through the pointer. 30827 is the last year
    // that fits completely into a positive 64-bit tick count.
    if (!systemTime || !fileTime || systemTime->wYear < 1601 || systemTime->wYear > 30827 ||
        !ValidDate(*systemTime) || !ValidTime(*systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = MakeFileTime(TicksFromSystemTime(*systemTime));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    // The top bit marks a value that would be negative as a signed tick count, so it is refused;
    // the output is then left untouched.
    if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *systemTime = SystemTimeFromTicks(FileTimeValue(*fileTime));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    if (!fileTime || !localFileTime || (fileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The input is read completely before the output is written, so both pointers may name the
    // same FILETIME.
    long long utc = FileTimeValue(*fileTime);
    long long offset = OffsetTicksAtUtc(utc);
    // The upper limit is tested by subtraction, and first, so that utc + offset cannot overflow.
    // The lower test catches the first hours of 1601 west of Greenwich: 01:00 with an offset of -5
    // hours would be negative.
    if ((offset > 0 && utc > kMaxFileTime - offset) || utc + offset < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *localFileTime = MakeFileTime(utc + offset);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime)
{
    if (!localFileTime || !fileTime || (localFileTime->dwHighDateTime & 0x80000000u)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    long long local = FileTimeValue(*localFileTime);
    // The offset has to be looked up by local time, as the UTC moment is not known yet.
    long long offset = OffsetTicksAtLocal(local);
    // Mirrors the test in FileTimeToLocalFileTime: here a negative offset makes the result larger.
    if ((offset < 0 && local > kMaxFileTime + offset) || local - offset < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = MakeFileTime(local - offset);
    return TRUE;
}

// Compares as unsigned 64-bit numbers, so values with the top bit set rank highest instead of
// negative. Neither pointer may be null.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    unsigned long long x = (static_cast<unsigned long long>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
    unsigned long long y = (static_cast<unsigned long long>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Time zone

namespace {

void CopyName(WCHAR (&out)[32], const char* name)
{
    std::wstring w = name ? vl::enc::FromUtf8(name) : std::wstring();
    // Leaves room for the terminating zero in the 32 characters; longer names are cut, and a null
    // name becomes empty.
    size_t n = std::min<size_t>(w.size(), 31);
    std::copy_n(w.begin(), n, out);
    out[n] = 0;
}

// The moment in [from, to) (unix seconds) where the host offset stops being
// `before`; `to` must already have another offset.
long long FindChange(long long from, long long to, long before)
{
    // `from` keeps the old offset and `to` a different one throughout, so when they are one second
    // apart `to` is the first second after the change. A one-day range takes at most 17 halvings.
    while (to - from > 1) {
        long long mid = from + (to - from) / 2;
        if (HostOffsetAt(mid) == before)
            from = mid;
        else
            to = mid;
    }
    return to;
}

// A transition as the local wall-clock time just before it, in the
// day-in-month form.
SYSTEMTIME TransitionDate(long long unixSeconds, long offsetBefore)
{
    // Uses the offset from before the change: one at 01:00 UTC under an offset of 3600 is recorded
    // as 02:00.
    long long local = (unixSeconds + offsetBefore + kUnixEpochSeconds) * kTicksPerSecond;
    SYSTEMTIME st = SystemTimeFromTicks(local);
    int week = (st.wDay - 1) / 7 + 1;
    // 25 March counts as week 4 by the division above, but 25 + 7 exceeds 31, so it is the last
    // such weekday and becomes 5. This test needs wYear, so it must come before the year is
    // cleared.
    if (st.wDay + 7 > DaysInMonth(st.wYear, st.wMonth))
        week = 5;   // the last such weekday of the month
    // Year 0 marks the day-in-month form, in which wDay holds the week number and wDayOfWeek the
    // weekday.
    st.wYear = 0;
    st.wDay = static_cast<WORD>(week);
    st.wMilliseconds = 0;
    return st;
}

} // namespace

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *info = TIME_ZONE_INFORMATION{};
    {
        Clock& c = TheClock();
        std::lock_guard<std::mutex> g(c.lock);
        // A pinned clock has a fixed bias and no daylight time, so names and change dates stay
        // zero.
        if (c.pinned) {
            info->Bias = c.bias;
            return TIME_ZONE_ID_UNKNOWN;
        }
    }
    EnsureZone();
    long long now = UnixSecondsOf(HostUtcTicksNow());
    SYSTEMTIME today = SystemTimeFromTicks((now + kUnixEpochSeconds) * kTicksPerSecond);
    // Day numbers count from 1970, so multiplying by 86400 gives Unix seconds at midnight UTC.
    long long yearStart = (DaysFromCivil(today.wYear, 1, 1)) * 86400;
    long long yearEnd = (DaysFromCivil(today.wYear + 1, 1, 1)) * 86400;
    long jan = HostOffsetAt(yearStart + 14 * 86400);
    long jul = HostOffsetAt(DaysFromCivil(today.wYear, 7, 15) * 86400);
    // Daylight time moves clocks forward, so the smaller of the mid-January and mid-July offsets
    // is taken as standard, which works in both hemispheres.
    long standard = std::min(jan, jul);
    long daylight = std::max(jan, jul);
    CopyName(info->StandardName, tzname[0]);
    CopyName(info->DaylightName, tzname[1]);
    // Windows counts the bias the other way round, in minutes: an offset of +3600 seconds becomes
    // -60.
    info->Bias = -standard / 60;
    if (standard == daylight)
        return TIME_ZONE_ID_UNKNOWN;
    // Relative to Bias: one hour of daylight time gives -60.
    info->DaylightBias = -(daylight - standard) / 60;

    // Find this year's changes day by day, then to the second.
    long previous = HostOffsetAt(yearStart);
    // Compares the offsets at successive UTC midnights. The end of the year is included so that a
    // change on 31 December is found too.
    for (long long t = yearStart + 86400; t <= yearEnd; t += 86400) {
        long offset = HostOffsetAt(t);
        if (offset == previous)
            continue;
        // The two midnights have different offsets, which is what FindChange requires.
        long long change = FindChange(t - 86400, t, previous);
        if (offset == daylight)
            info->DaylightDate = TransitionDate(change, previous);
        else if (offset == standard)
            info->StandardDate = TransitionDate(change, previous);
        // Also updated when the new offset is neither of the two sampled ones, so the next change
        // is measured from the right value.
        previous = offset;
    }
    return HostOffsetAt(now) == daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

// ---------------------------------------------------------------------------
// OLE automation dates

namespace {

constexpr double kMinDate = -657434.0;   // 0100-01-01
constexpr double kMaxDate = 2958465.0;   // 9999-12-31

// The OLE value of a day (relative to 1899-12-30) and seconds into it.
DATE OleFromParts(long long day, long long seconds)
{
    // The fraction always increases the distance from zero: 06:00 on day 1 is 1.25 and 06:00 on
    // day -1 is -1.25, not -0.75.
    double fraction = static_cast<double>(seconds) / 86400.0;
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

} // namespace

INT SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* variantTime)
{
    if (!systemTime || !variantTime)
        return FALSE;
    const SYSTEMTIME& st = *systemTime;
    int year = st.wYear;
    // Two-digit years are expanded: 29 means 2029 and 30 means 1930. Years from 100 on are taken
    // as they are.
    if (year < 30)
        year += 2000;
    else if (year < 100)
        year += 1900;
    // Day 0 passes on purpose, and milliseconds are ignored because the result has whole seconds
    // only.
    if (year > 9999 || st.wMonth < 1 || st.wMonth > 12 || st.wDay > 31 || st.wHour > 23 || st.wMinute > 59 ||
        st.wSecond > 59)
        return FALSE;
    // Day 0 and days past the month's end roll into the neighbouring month.
    long long day = DaysFromCivil(year, st.wMonth, 1) + st.wDay - 1 - kDays1899;
    // Tested after the rolling, so day 0 of January 100 is refused while 31 April simply becomes 1
    // May.
    if (day < kMinDate || day > kMaxDate)
        return FALSE;
    *variantTime = OleFromParts(day, (st.wHour * 60LL + st.wMinute) * 60 + st.wSecond);
    return TRUE;
}

INT VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused. The range
    // is one day wider at each end because the time of day extends a value away from zero:
    // -657434.75 is still on the first day.
    if (!systemTime || !(variantTime > kMinDate - 1.0 && variantTime < kMaxDate + 1.0))
        return FALSE;
    double whole = std::trunc(variantTime);
    // Rounding to the nearest second hides floating-point error. It can yield 86400, which the
    // linear count below carries into the next day.
    long long seconds = std::llround(std::fabs(variantTime - whole) * 86400.0);
    long long linear = static_cast<long long>(whole) * 86400 + seconds;
    // Floor division for negative values: -1.25 gives linear -64800, so day is -1 and rest is
    // 21600, which is 06:00.
    long long day = linear >= 0 ? linear / 86400 : -((-linear + 86399) / 86400);
    long long rest = linear - day * 86400;
    int y, m, d;
    CivilFromDays(day + kDays1899, y, m, d);
    // Rounding up late on 31 December 9999 can reach year 10000, which is refused here.
    if (y < 100 || y > 9999)
        return FALSE;
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(day + kDays1899));
    st.wHour = static_cast<WORD>(rest / 3600);
    st.wMinute = static_cast<WORD>(rest / 60 % 60);
    st.wSecond = static_cast<WORD>(rest % 60);
    st.wMilliseconds = 0;
    *systemTime = st;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Date and time pictures

namespace {

// Indexed by weekday with Sunday as 0. The names are English whatever locale the caller passes.
const wchar_t* const kDayNames[7] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday",
                                     L"Thursday", L"Friday", L"Saturday"};
const wchar_t* const kDayAbbr[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
const wchar_t* const kMonthNames[12] = {L"January", L"February", L"March", L"April", L"May", L"June",
                                        L"July", L"August", L"September", L"October", L"November",
                                        L"December"};
const wchar_t* const kMonthAbbr[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                       L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

constexpr wchar_t kShortDate[] = L"M/d/yyyy";
constexpr wchar_t kLongDate[] = L"dddd, MMMM d, yyyy";
constexpr wchar_t kYearMonth[] = L"MMMM yyyy";
constexpr wchar_t kTimeDefault[] = L"h:mm:ss tt";

// The width is a minimum, so longer numbers are not cut. Padding comes before the sign: -5 with
// width 2 gives -05.
std::wstring Number(long long value, int width)
{
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), L'0');
    return value < 0 ? L"-" + digits : digits;
}

// Works from the date, so a caller's wDayOfWeek need not be right.
int WeekdayOf(const SYSTEMTIME& st) { return DayOfWeek(DaysFromCivil(st.wYear, st.wMonth, st.wDay)); }

// Renders a picture. `dateFields` selects which letters are fields: d M y g
// for dates, h H m s t for times.
std::wstring Render(std::wstring_view pic, bool dateFields, const SYSTEMTIME& st, DWORD timeFlags)
{
    auto isField = [&](wchar_t c) {
        return dateFields ? (c == L'd' || c == L'M' || c == L'y' || c == L'g')
                          : (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't');
    };
    std::wstring out;
    // Lets a dropped field take its leading separator along. For h:mm:ss tt at 9:05 without
    // seconds, the text is cut back from "9:05:" to "9:05" and then ends as "9:05 AM".
    size_t afterField = 0;   // output length after the last field written
    size_t i = 0;
    while (i < pic.size()) {
        wchar_t c = pic[i];
        // Quoted text is copied literally, and a doubled quote inside it stands for one:
        // 'o''clock' gives o'clock. An unclosed quote runs to the end of the picture.
        if (c == L'\'') {
            ++i;
            while (i < pic.size()) {
                if (pic[i] == L'\'') {
                    if (i + 1 < pic.size() && pic[i + 1] == L'\'') {
                        out += L'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += pic[i++];
            }
            continue;
        }
        if (!isField(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t n = 1;
        // The length of a run of one letter selects the form, for example d, dd, ddd or dddd.
        while (i + n < pic.size() && pic[i + n] == c)
            ++n;
        i += n;

        bool drop = false;
        if (!dateFields) {
            if ((c == L'm' || c == L's') && (timeFlags & TIME_NOMINUTESORSECONDS))
                drop = true;
            if (c == L's' && (timeFlags & TIME_NOSECONDS))
                drop = true;
            if (c == L't' && (timeFlags & TIME_NOTIMEMARKER))
                drop = true;
        }
        if (drop) {
            // Skips the update of afterField, so several dropped fields in a row all cut back to
            // the last one written.
            out.resize(afterField);
            continue;
        }

        switch (c) {
        case L'd':
            if (n <= 2)
                out += Number(st.wDay, static_cast<int>(n));
            else
                out += (n == 3 ? kDayAbbr : kDayNames)[WeekdayOf(st)];
            break;
        case L'M':
            if (n <= 2)
                out += Number(st.wMonth, static_cast<int>(n));
            else
                out += (n == 3 ? kMonthAbbr : kMonthNames)[st.wMonth - 1];
            break;
        // For 2005, y gives 5, yy gives 05, and three or more letters give 2005.
        case L'y':
            if (n == 1)
                out += Number(st.wYear % 100, 1);
            else if (n == 2)
                out += Number(st.wYear % 100, 2);
            else
                out += Number(st.wYear, 4);
            break;
        case L'g':
            out += L"A.D.";
            break;
        case L'h':
        case L'H': {
            int hour = st.wHour;
            // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. The 24-hour flag
            // makes h behave like H.
            if (c == L'h' && !(timeFlags & TIME_FORCE24HOURFORMAT))
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += Number(hour, n >= 2 ? 2 : 1);
            break;
        }
        case L'm':
            out += Number(st.wMinute, n >= 2 ? 2 : 1);
            break;
        case L's':
            out += Number(st.wSecond, n >= 2 ? 2 : 1);
            break;
        case L't':
            out += st.wHour < 12 ? (n == 1 ? L"A" : L"AM") : (n == 1 ? L"P" : L"PM");
            break;
        }
        afterField = out.size();
    }
    return out;
}

// Returns the length including the terminating zero. A size of 0 only asks for that length, and
// the buffer may then be null; a buffer that is too small is left unwritten.
int WriteResult(const std::wstring& text, LPTSTR buffer, int cch)
{
    int need = static_cast<int>(text.size()) + 1;
    if (cch == 0)
        return need;
    if (cch < need) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return need;
}

} // namespace

int GetDateFormat(LCID, DWORD flags, const SYSTEMTIME* date, LPCTSTR picture, LPTSTR buffer, int cch)
{
    if (cch < 0 || (cch > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD kForms = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
    const DWORD kKnown = kForms | DATE_USE_ALT_CALENDAR | DATE_LTRREADING | DATE_RTLREADING |
                         LOCALE_USE_CP_ACP | LOCALE_NOUSEROVERRIDE;
    DWORD form = flags & kForms;
    // form & (form - 1) is nonzero when more than one bit is set, so at most one standard form may
    // be asked for, and none together with a picture.
    if ((flags & ~kKnown) || (picture && form) || (form & (form - 1))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME st;
    if (date)
        st = *date;
    else
        GetLocalTime(&st);
    // Render indexes the month names with wMonth - 1, so an unchecked month could read outside the
    // table.
    if (!ValidDate(st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only a null picture selects a default here; an empty one gives empty text and a result of 1.
    // FormatDate treats an empty picture as the default instead.
    std::wstring_view pic = picture ? std::wstring_view(picture)
                            : form == DATE_LONGDATE ? std::wstring_view(kLongDate)
                            : form == DATE_YEARMONTH ? std::wstring_view(kYearMonth)
                                                     : std::wstring_view(kShortDate);
    return WriteResult(Render(pic, true, st, 0), buffer, cch);
}

int GetTimeFormat(LCID, DWORD flags, const SYSTEMTIME* time, LPCTSTR picture, LPTSTR buffer, int cch)
{
    if (cch < 0 || (cch > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD kKnown = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                         LOCALE_USE_CP_ACP | LOCALE_NOUSEROVERRIDE;
    if ((flags & ~kKnown) || (picture && (flags & LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME st;
    if (time)
        st = *time;
    else
        GetLocalTime(&st);
    // Only the time fields are checked, as a time picture uses no others.
    if (!ValidTime(st)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring_view pic = picture ? std::wstring_view(picture) : std::wstring_view(kTimeDefault);
    return WriteResult(Render(pic, false, st, flags), buffer, cch);
}

namespace vl::time {

// An invalid date gives an empty string. The flags count only when the picture is empty, and the
// long form wins over year and month.
std::wstring FormatDate(const SYSTEMTIME& date, std::wstring_view picture, DWORD flags)
{
    if (!ValidDate(date))
        return {};
    if (picture.empty())
        picture = (flags & DATE_LONGDATE) ? kLongDate : (flags & DATE_YEARMONTH) ? kYearMonth : kShortDate;
    return Render(picture, true, date, 0);
}

// Here the flags apply to a supplied picture as well, since Render uses them to drop fields.
std::wstring FormatTime(const SYSTEMTIME& time, std::wstring_view picture, DWORD flags)
{
    if (!ValidTime(time))
        return {};
    if (picture.empty())
        picture = kTimeDefault;
    return Render(picture, false, time, flags);
}

} // namespace vl::time

// ---------------------------------------------------------------------------
// COleDateTimeSpan, COleDateTime

namespace {

// Date values in time order: before 1899-12-30 the OLE value runs backwards
// within a day, the linear value does not.
double Linear(DATE dt)
{
    if (dt >= 0)
        return dt;
    // The integer part is the day and the size of the fraction is the time: -1.25 becomes -0.75, a
    // quarter day after the start of day -1. Both -0.25 and 0.25 become 0.25, since they name the
    // same moment.
    double whole = std::ceil(dt);
    return 2 * whole - dt;
}

DATE FromLinear(double linear)
{
    if (linear >= 0)
        return linear;
    // Undoes Linear: -0.75 has floor -1 and fraction 0.25, which gives -1.25.
    double whole = std::floor(linear);
    return whole - (linear - whole);
}

// All the parts of a span come from this rounded total, so they agree with each other, and an hour
// stored as slightly less than 1/24 still reads as one hour.
long long SpanSeconds(double days) { return std::llround(days * 86400.0); }

} // namespace

// The parts are not limited to their usual ranges: 36 hours make 1.5 days.
COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_span(days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0)
{
}

// Division truncates toward zero, so the parts of a negative span are negative or zero: -1.5 days
// reads as -1 day and -12 hours.
long COleDateTimeSpan::GetDays() const { return static_cast<long>(SpanSeconds(m_span) / 86400); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(SpanSeconds(m_span) / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(SpanSeconds(m_span) / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(SpanSeconds(m_span) % 60); }

COleDateTime::COleDateTime(const SYSTEMTIME& time)
{
    if (!SystemTimeToVariantTime(&time, &m_dt)) {
        m_dt = 0;
        m_status = invalid;
    }
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The return value is not needed, because a failure is recorded in m_status.
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    // Follows the pinned clock when one is set.
    GetLocalTime(&st);
    st.wMilliseconds = 0;
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Stricter than the SYSTEMTIME constructor: years below 100 are refused rather than expanded,
    // and 31 April is refused rather than rolled into May. Failure returns 1, success 0.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    long long d = DaysFromCivil(year, month, day) - kDays1899;
    m_dt = OleFromParts(d, (hour * 60LL + minute) * 60 + second);
    m_status = valid;
    return 0;
}

// The single gate for reading the value: null and invalid dates fail here, which the getters turn
// into -1.
bool COleDateTime::Parts(SYSTEMTIME& st) const
{
    return m_status == valid && VariantTimeToSystemTime(m_dt, &st);
}

int COleDateTime::GetYear() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wYear : -1;
}
int COleDateTime::GetMonth() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wMonth : -1;
}
int COleDateTime::GetDay() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wDay : -1;
}
int COleDateTime::GetHour() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wHour : -1;
}
int COleDateTime::GetMinute() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wMinute : -1;
}
int COleDateTime::GetSecond() const
{
    SYSTEMTIME st;
    return Parts(st) ? st.wSecond : -1;
}
int COleDateTime::GetDayOfWeek() const
{
    SYSTEMTIME st;
    // Counts from 1 for Sunday, while SYSTEMTIME counts from 0.
    return Parts(st) ? st.wDayOfWeek + 1 : -1;
}
int COleDateTime::GetDayOfYear() const
{
    SYSTEMTIME st;
    if (!Parts(st))
        return -1;
    // The first of January is day 1, so 1 February is 32.
    return static_cast<int>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) - DaysFromCivil(st.wYear, 1, 1) + 1);
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const { return Parts(time); }

std::wstring COleDateTime::Format(LPCTSTR picture) const
{
    if (m_status == null)
        return {};
    SYSTEMTIME st;
    if (!Parts(st))
        return L"Invalid DateTime";
    if (!picture)
        return Format();
    // Counted from 0, as the week-number formulas below expect.
    const int yday = GetDayOfYear() - 1;
    const int wday = st.wDayOfWeek;
    const int hour12 = st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    std::wstring out;
    std::wstring_view pic(picture);
    for (size_t i = 0; i < pic.size(); ++i) {
        // A lone % at the very end is copied as ordinary text.
        if (pic[i] != L'%' || i + 1 >= pic.size()) {
            out += pic[i];
            continue;
        }
        bool alt = false;
        size_t j = i + 1;
        // A # after the % removes the padding from numbers and selects the long forms of %c and
        // %x.
        if (pic[j] == L'#' && j + 1 < pic.size()) {
            alt = true;
            ++j;
        }
        auto num = [&](long long v, int width) { out += Number(v, alt ? 1 : width); };
        wchar_t code = pic[j];
        switch (code) {
        case L'a': out += kDayAbbr[wday]; break;
        case L'A': out += kDayNames[wday]; break;
        case L'b':
        case L'h': out += kMonthAbbr[st.wMonth - 1]; break;
        case L'B': out += kMonthNames[st.wMonth - 1]; break;
        case L'c':
            if (alt) {
                // The composite codes format a fixed picture through this same function. Those
                // pictures hold no composite codes themselves, so the recursion stops after one
                // level.
                out += Format(L"%A, %B %#d, %Y %H:%M:%S");
            } else {
                out += Format(L"%m/%d/%y %H:%M:%S");
            }
            break;
        case L'C': num(st.wYear / 100, 2); break;
        case L'd': num(st.wDay, 2); break;
        case L'D': out += Format(L"%m/%d/%y"); break;
        case L'e': out += st.wDay < 10 && !alt ? L" " + Number(st.wDay, 1) : Number(st.wDay, 1); break;
        case L'F': out += Format(L"%Y-%m-%d"); break;
        case L'H': num(st.wHour, 2); break;
        case L'I': num(hour12, 2); break;
        case L'j': num(yday + 1, 3); break;
        case L'm': num(st.wMonth, 2); break;
        case L'M': num(st.wMinute, 2); break;
        case L'n': out += L'\n'; break;
        case L'p': out += st.wHour < 12 ? L"AM" : L"PM"; break;
        case L'R': out += Format(L"%H:%M"); break;
        case L'S': num(st.wSecond, 2); break;
        case L't': out += L'\t'; break;
        case L'T':
        case L'X': out += Format(L"%H:%M:%S"); break;
        case L'u': num(wday == 0 ? 7 : wday, 1); break;
        // Weeks start on Sunday, and days before the first Sunday are week 0. If 1 January is a
        // Saturday it gives (0 + 7 - 6) / 7 = 0, and the next day gives (1 + 7 - 0) / 7 = 1.
        case L'U': num((yday + 7 - wday) / 7, 2); break;
        case L'w': num(wday, 1); break;
        // The same with weeks starting on Monday; (wday + 6) % 7 renumbers the days so that Monday
        // is 0 and Sunday 6.
        case L'W': num((yday + 7 - (wday + 6) % 7) / 7, 2); break;
        case L'x': out += alt ? Format(L"%A, %B %#d, %Y") : Format(L"%m/%d/%y"); break;
        case L'y': num(st.wYear % 100, 2); break;
        case L'Y': num(st.wYear, 1); break;
        // The value carries no time zone, so both codes produce nothing.
        case L'z':
        case L'Z': break;
        case L'%': out += L'%'; break;
        default:
            // An unknown code is copied unchanged, with its % and any #.
            out.append(pic.substr(i, j - i + 1));
            break;
        }
        i = j;
    }
    return out;
}

std::wstring COleDateTime::Format() const
{
    if (m_status == null)
        return {};
    SYSTEMTIME st;
    if (!Parts(st))
        return L"Invalid DateTime";
    // OLE day 0 with a time means a time alone, so just the time is shown. The value 0 itself has
    // no time either and prints as the date 12/30/1899.
    bool noDate = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
    bool noTime = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
    if (noDate && !noTime)
        return Render(kTimeDefault, false, st, 0);
    if (noTime)
        return Render(kShortDate, true, st, 0);
    return Render(kShortDate, true, st, 0) + L" " + Render(kTimeDefault, false, st, 0);
}

bool COleDateTime::operator==(const COleDateTime& o) const
{
    // The linear values are compared exactly, without tolerance, so two dates computed in
    // different ways may differ in the last bits.
    return m_status == o.m_status && Linear(m_dt) == Linear(o.m_dt);
}

// Raw OLE values would put 06:00 on day -1 (-1.25) before midnight of that day (-1.0); the linear
// values order them properly. The status is not consulted.
bool COleDateTime::operator<(const COleDateTime& o) const { return Linear(m_dt) < Linear(o.m_dt); }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // The sum is made on the linear scale: -1.25 plus a quarter day goes from -0.75 to -0.5 and
    // back to -1.5, which is noon. Adding to the raw value would give -1.0, midnight.
    COleDateTime r(FromLinear(Linear(m_dt) + span.m_span));
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid)
        r.m_status = invalid;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    COleDateTimeSpan negated = -span;
    // Copied explicitly so that an invalid span still makes the result invalid in operator+.
    negated.m_status = span.m_status;
    return *this + negated;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const
{
    // Linear values give the true elapsed days even when the dates lie on both sides of
    // 1899-12-30.
    COleDateTimeSpan r(Linear(m_dt) - Linear(o.m_dt));
    if (m_status != valid || o.m_status != valid)
        r.m_status = COleDateTimeSpan::invalid;
    return r;
}
