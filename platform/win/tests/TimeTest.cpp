/*
 * Checks conversions between calendar fields, OLE dates, file times and local time, the text made
 * from them, and the clock functions. Most tests walk a table of inputs with expected results and
 * convert in both directions where the format allows it. Zone tests change the TZ variable of the
 * whole process through a guard object that puts it back, and the pinned clock likewise lasts for
 * one scope. Expected values are written out in the tables, so a mistake made in both directions
 * cannot cancel itself out.
 */
#include "WinTime.h"
#include "WinSync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <ctime>
#include <string>

namespace {

// Takes no weekday. Tests that compare whole values either fill in the expected weekday or zero it
// in the converted result.
SYSTEMTIME At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

// Turning all eight fields into text lets one comparison cover them and prints both dates when it
// fails.
std::string Show(const SYSTEMTIME& st)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d dow %d", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, st.wMilliseconds, st.wDayOfWeek);
    return buf;
}

// Time zone of the host for one test, restored afterwards.
class HostZone {
public:
    explicit HostZone(const char* tz)
    {
        const char* old = getenv("TZ");
        // An unset TZ and an empty TZ mean different things to the C library, so the flag records
        // which one to restore. The text is copied because setenv may invalidate the pointer from
        // getenv.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~HostZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone rules it has read, so the variable has to be read again
        // after each change.
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(Time, OleDatesConvertBothWays)
{
    // Day 0 is 1899-12-30 and the fraction is the time of day. Below zero the fraction still
    // counts forward from midnight: -1.25 is day -1 at 06:00 and -1.75 is the same day at 18:00.
    // That is why the later time has the smaller number.
    struct Row {
        SYSTEMTIME st;
        double ole;
        int dayOfWeek;
    } rows[] = {
        {At(1899, 12, 30), 0.0, 6},
        {At(1900, 1, 1), 2.0, 1},
        {At(1900, 1, 1, 12), 2.5, 1},
        {At(1900, 1, 2, 6), 3.25, 2},
        {At(2026, 12, 14, 12), 46370.5, 1},
        {At(1980, 1, 6), 29226.0, 0},
        {At(2000, 2, 29, 23, 59, 59), 36585.0 + 86399.0 / 86400.0, 2},
        {At(1899, 12, 29, 6), -1.25, 5},
        {At(1899, 12, 29, 18), -1.75, 5},
        {At(1899, 12, 29), -1.0, 5},
        {At(1800, 1, 1, 6), -36522.25, 3},
        {At(100, 1, 1), -657434.0, 5},
        {At(9999, 12, 31, 23, 59, 59), 2958465.0 + 86399.0 / 86400.0, 5},
    };
    for (const auto& r : rows) {
        // Starts at a value that no row expects, so the row for day 0 cannot pass on an untouched
        // variable.
        DATE ole = 123;
        ASSERT_TRUE(SystemTimeToVariantTime(&r.st, &ole)) << Show(r.st);
        EXPECT_DOUBLE_EQ(ole, r.ole) << Show(r.st);
        SYSTEMTIME back;
        // Converts the value from the table, not the one just computed, so each direction is
        // checked by itself.
        ASSERT_TRUE(VariantTimeToSystemTime(r.ole, &back)) << r.ole;
        SYSTEMTIME want = r.st;
        want.wDayOfWeek = static_cast<WORD>(r.dayOfWeek);
        EXPECT_EQ(Show(back), Show(want)) << r.ole;
    }
}

TEST(Time, OleDatesResolveToTheSecond)
{
    // Fractions round to the nearest second, and the carry may change the date. One day less 0.4
    // seconds becomes midnight of the next day, for negative values as well.
    struct Row {
        double ole;
        SYSTEMTIME want;
    } rows[] = {
        {0.5 + 0.4 / 86400, At(1899, 12, 30, 12)},
        {0.5 + 0.6 / 86400, At(1899, 12, 30, 12, 0, 1)},
        {1.0 - 0.4 / 86400, At(1899, 12, 31)},               // rounds into the next day
        {-1.0 - 0.6 / 86400, At(1899, 12, 29, 0, 0, 1)},     // counts forward from midnight
        {-1.0 - (86400 - 0.4) / 86400, At(1899, 12, 30)},    // and rounds into the next day too
        {-0.5, At(1899, 12, 30, 12)},                        // -0.5 names day 0
    };
    for (const auto& r : rows) {
        SYSTEMTIME st;
        ASSERT_TRUE(VariantTimeToSystemTime(r.ole, &st)) << r.ole;
        st.wDayOfWeek = 0;
        EXPECT_EQ(Show(st), Show(r.want)) << r.ole;
    }

    SYSTEMTIME st;
    // One day beyond each end of the range: -657434 is 0100-01-01 and 2958465 is 9999-12-31.
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));

    // Milliseconds are ignored on the way in.
    SYSTEMTIME withMs = At(1899, 12, 30, 12, 0, 0, 999);
    DATE ole = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&withMs, &ole));
    // One half has an exact binary form, so plain equality holds. Counting the 999 milliseconds
    // would give a larger value.
    EXPECT_EQ(ole, 0.5);
}

TEST(Time, SystemTimeToVariantTimeFixesDaysAndTwoDigitYears)
{
    // Days 0 to 31 are accepted in any month and carried over: day 0 is the last day of the month
    // before, and 29 February 2001 becomes 1 March. Day 32, months 0 and 13 and hour 24 are
    // refused. Years 5 and 99 are read as 2005 and 1999.
    struct Row {
        SYSTEMTIME in;
        bool ok;
        SYSTEMTIME want;
    } rows[] = {
        {At(2001, 2, 29), true, At(2001, 3, 1)},
        {At(2001, 3, 0), true, At(2001, 2, 28)},
        {At(2001, 1, 0), true, At(2000, 12, 31)},
        {At(5, 6, 7), true, At(2005, 6, 7)},
        {At(99, 6, 7), true, At(1999, 6, 7)},
        {At(2001, 13, 1), false, {}},
        {At(2001, 0, 1), false, {}},
        {At(2001, 1, 32), false, {}},
        {At(2001, 1, 1, 24), false, {}},
    };
    for (const auto& r : rows) {
        DATE ole = 0;
        EXPECT_EQ(SystemTimeToVariantTime(&r.in, &ole) != 0, r.ok) << Show(r.in);
        if (!r.ok)
            continue;
        // The wanted date goes through the same function, which is enough here because it needs no
        // correction; the values themselves are checked in the first table.
        DATE want = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&r.want, &want));
        EXPECT_EQ(ole, want) << Show(r.in);
    }
}

TEST(Time, OleDateTimeValue)
{
    COleDateTime dt(2026, 12, 14, 12, 0, 0);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(dt.m_dt, 46370.5);
    EXPECT_EQ(dt.GetYear(), 2026);
    EXPECT_EQ(dt.GetMonth(), 12);
    EXPECT_EQ(dt.GetDay(), 14);
    EXPECT_EQ(dt.GetHour(), 12);
    EXPECT_EQ(dt.GetDayOfWeek(), 2);   // Monday; 1 is Sunday
    // 2026 is not a leap year: 334 days up to the end of November plus 14.
    EXPECT_EQ(dt.GetDayOfYear(), 348);
    SYSTEMTIME st;
    ASSERT_TRUE(dt.GetAsSystemTime(st));
    EXPECT_EQ(Show(st), Show([] { auto s = At(2026, 12, 14, 12); s.wDayOfWeek = 1; return s; }()));

    EXPECT_EQ(dt.Format(L"%Y-%m-%d %H:%M:%S"), L"2026-12-14 12:00:00");
    EXPECT_EQ(dt.Format(L"%d %b %Y, %A %I %p"), L"14 Dec 2026, Monday 12 PM");
    EXPECT_EQ(COleDateTime(2024, 3, 5, 7, 8, 9).Format(L"_%Y-%m-%d_%H%M%S"), L"_2024-03-05_070809");
    // The # flag drops leading zeros, so 05 becomes 5, while %j keeps three digits: 31 + 29 + 5 =
    // 65 in the leap year 2024 prints as 065.
    EXPECT_EQ(COleDateTime(2024, 3, 5, 7, 8, 9).Format(L"%#d/%#m %j %% %c"), L"5/3 065 % 03/05/24 07:08:09");
    EXPECT_EQ(dt.Format(), L"12/14/2026 12:00:00 PM");
    // At midnight the default format leaves out the time part.
    EXPECT_EQ(COleDateTime(2026, 12, 14, 0, 0, 0).Format(), L"12/14/2026");

    // The constructor refuses a day the month does not have, whereas SystemTimeToVariantTime would
    // carry it into March. The getters then return -1 and Format gives a fixed text.
    COleDateTime bad(2026, 2, 30, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), -1);
    EXPECT_FALSE(bad.GetAsSystemTime(st));
    EXPECT_EQ(bad.Format(L"%Y"), L"Invalid DateTime");

    // Time order holds before 1899-12-30, where the values run backwards within a day.
    COleDateTime morning(1899, 12, 29, 6, 0, 0), evening(1899, 12, 29, 18, 0, 0);
    EXPECT_DOUBLE_EQ(morning.m_dt, -1.25);
    EXPECT_DOUBLE_EQ(evening.m_dt, -1.75);
    // Comparing the raw numbers would give the opposite answer, since -1.25 is greater than -1.75.
    // The subtraction below has the same trap: the raw difference is -0.5 day, not 12 hours
    // forward.
    EXPECT_TRUE(morning < evening);
    EXPECT_DOUBLE_EQ((evening - morning).GetTotalHours(), 12.0);
    EXPECT_TRUE(morning + COleDateTimeSpan(0, 12, 0, 0) == evening);
    // Plain arithmetic would give 0.25 - 0.5 = -0.25, which names 06:00 on day 0. The right value
    // for 18:00 on the day before is -1.75.
    COleDateTime crossing = COleDateTime(1899, 12, 30, 6, 0, 0) - COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_EQ(crossing.Format(L"%Y-%m-%d %H:%M"), L"1899-12-29 18:00");
    EXPECT_TRUE(COleDateTime(1980, 1, 6, 0, 0, 1) > COleDateTime(1980, 1, 6, 0, 0, 0));
}

TEST(Time, DateAndTimePictures)
{
    const SYSTEMTIME st = At(2026, 3, 5, 15, 4, 5);   // a Thursday
    // The first member selects the date or the time function. Quoted text is copied as it stands,
    // and a doubled quote inside it yields one quote. A null picture selects the default form,
    // which the flags can change. Flags also act on a given picture: TIME_NOSECONDS removes the
    // seconds together with the separator before them.
    struct Row {
        bool date;
        DWORD flags;
        const wchar_t* picture;
        const wchar_t* want;
    } rows[] = {
        {true, 0, L"yyyy'-'MM'-'dd", L"2026-03-05"},
        {true, 0, L"d/M/yy", L"5/3/26"},
        {true, 0, L"y", L"26"},
        {true, 0, L"dddd, MMMM d, yyyy", L"Thursday, March 5, 2026"},
        {true, 0, L"ddd MMM dd gg", L"Thu Mar 05 A.D."},
        {true, 0, L"'It''s' d 'hh'", L"It's 5 hh"},
        {true, 0, L"h:m", L"h:m"},   // time letters are plain text in a date
        {true, 0, nullptr, L"3/5/2026"},
        {true, DATE_LONGDATE, nullptr, L"Thursday, March 5, 2026"},
        {true, DATE_YEARMONTH, nullptr, L"March 2026"},
        {false, 0, L"hh':'mm':'ss", L"03:04:05"},
        {false, TIME_FORCE24HOURFORMAT, L"hh':'mm':'ss", L"15:04:05"},
        {false, 0, L"HH", L"15"},
        {false, 0, L"H:m:s", L"15:4:5"},
        {false, 0, L"h tt", L"3 PM"},
        {false, 0, L"t", L"P"},
        {false, 0, nullptr, L"3:04:05 PM"},
        {false, TIME_NOSECONDS, nullptr, L"3:04 PM"},
        {false, TIME_NOMINUTESORSECONDS, nullptr, L"3 PM"},
        {false, TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT, nullptr, L"15:04:05"},
        {false, TIME_NOSECONDS, L"hh':'mm':'ss", L"03:04"},
    };
    for (const auto& r : rows) {
        // The question mark matches no expected text, so a call that writes nothing is noticed.
        wchar_t buf[64] = L"?";
        int n = r.date ? GetDateFormat(LOCALE_USER_DEFAULT, r.flags, &st, r.picture, buf, 64)
                       : GetTimeFormat(LOCALE_USER_DEFAULT, r.flags, &st, r.picture, buf, 64);
        const wchar_t* pic = r.picture ? r.picture : L"(default)";
        EXPECT_EQ(std::wstring(buf), r.want) << pic;
        // The returned length includes the terminating null: ten characters for 2026-03-05 give
        // 11.
        EXPECT_EQ(n, static_cast<int>(std::wcslen(r.want)) + 1) << pic;
    }

    // Half past midnight shows the two clocks apart: hour 0 is written as 12 on the twelve-hour
    // clock and as 00 by HH.
    SYSTEMTIME midnight = At(2026, 3, 5, 0, 30);
    EXPECT_EQ(vl::time::FormatTime(midnight, L""), L"12:30:00 AM");
    EXPECT_EQ(vl::time::FormatTime(midnight, L"HH:mm"), L"00:30");
    EXPECT_EQ(vl::time::FormatDate(st, L"yyyy'-'MM'-'dd") + L"T" +
                  vl::time::FormatTime(st, L"hh':'mm':'ss", TIME_FORCE24HOURFORMAT),
              L"2026-03-05T15:04:05");
}

TEST(Time, FormatBuffersAndErrors)
{
    const SYSTEMTIME st = At(2026, 3, 5, 15, 4, 5);
    // A size of 0 asks for the room needed, terminator included.
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &st, L"yyyy'-'MM'-'dd", nullptr, 0), 11);
    wchar_t buf[11];
    SetLastError(0);
    // Ten places hold the visible characters but not the terminator, so the call fails instead of
    // cutting the text. The last error is cleared first, so the code read next must come from this
    // call.
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &st, L"yyyy'-'MM'-'dd", buf, 10), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &st, L"yyyy'-'MM'-'dd", buf, 11), 11);
    EXPECT_EQ(std::wstring(buf), L"2026-03-05");

    // A flag that names a standard form cannot be combined with a picture of the caller's own.
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, L"yyyy", buf, 11), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    SYSTEMTIME feb30 = At(2026, 2, 30);
    EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &feb30, nullptr, buf, 11), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SYSTEMTIME hour24 = At(2026, 3, 5, 24);
    EXPECT_EQ(GetTimeFormat(LOCALE_USER_DEFAULT, 0, &hour24, nullptr, buf, 11), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(vl::time::FormatDate(feb30, L"yyyy"), L"");
}

TEST(Time, FileTimesAndSystemTimes)
{
    // Ticks are 100 nanoseconds counted from 1601-01-01. The last row ends in 2500000, which is
    // its 250 milliseconds, so unlike OLE dates these values keep the milliseconds.
    struct Row {
        SYSTEMTIME st;
        unsigned long long ticks;
        int dayOfWeek;
    } rows[] = {
        {At(1601, 1, 1), 0ULL, 1},
        {At(1970, 1, 1), 116444736000000000ULL, 4},
        {At(2026, 3, 5, 15, 4, 5, 250), 134171966452500000ULL, 4},
    };
    for (const auto& r : rows) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&r.st, &ft)) << Show(r.st);
        EXPECT_EQ((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, r.ticks);
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        SYSTEMTIME want = r.st;
        want.wDayOfWeek = static_cast<WORD>(r.dayOfWeek);
        EXPECT_EQ(Show(back), Show(want));
    }
    FILETIME ft;
    // No carrying over here: a day missing from the month is an error.
    SYSTEMTIME bad = At(2001, 2, 29);
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // One day before tick 0, which the unsigned count cannot express.
    bad = At(1600, 12, 31);
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
}

TEST(Time, HostZoneRulesApplyAtEachInstant)
{
    // In this notation the sign is reversed, so -1 lies one hour east of Greenwich. M3.5.0 means
    // month 3, last week, Sunday. Spelling out the rule keeps the test independent of the host's
    // zone database.
    HostZone zone("CET-1CEST,M3.5.0,M10.5.0/3");   // central Europe, written out
    TIME_ZONE_INFORMATION tz;
    DWORD id = GetTimeZoneInformation(&tz);
    // The bias is what must be added to local time to get UTC, in minutes. In summer the daylight
    // bias is added too: -60 + -60 = -120.
    EXPECT_EQ(tz.Bias, -60);
    EXPECT_EQ(tz.StandardBias, 0);
    EXPECT_EQ(tz.DaylightBias, -60);
    EXPECT_EQ(std::wstring(tz.StandardName), L"CET");
    EXPECT_EQ(std::wstring(tz.DaylightName), L"CEST");
    // Daylight time starts on the last Sunday of March at 02:00 standard time
    // and ends on the last Sunday of October at 03:00 daylight time.
    EXPECT_EQ(Show(tz.DaylightDate), Show(SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0}));
    // Year 0 marks a yearly rule and not a date. The third field is the weekday, 0 for Sunday, and
    // the day 5 means the last one in the month.
    EXPECT_EQ(Show(tz.StandardDate), Show(SYSTEMTIME{0, 10, 0, 5, 3, 0, 0, 0}));
    // The return value depends on the day the test runs, so the expected one is worked out from
    // the C library for the same zone.
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    EXPECT_EQ(id, local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD);

    // Each instant gets the offset in force at that instant, whatever the season is now. One
    // second after 00:59:59 UTC on 29 March the local clock jumps from 01:59:59 to 03:00:00.
    struct Row {
        SYSTEMTIME utc, local;
    } rows[] = {
        {At(2026, 1, 15, 12), At(2026, 1, 15, 13)},
        {At(2026, 7, 1, 12), At(2026, 7, 1, 14)},
        {At(2026, 3, 29, 0, 59, 59), At(2026, 3, 29, 1, 59, 59)},   // just before the change
        {At(2026, 3, 29, 1), At(2026, 3, 29, 3)},
    };
    for (const auto& r : rows) {
        FILETIME utc, local, back;
        SystemTimeToFileTime(&r.utc, &utc);
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME st;
        FileTimeToSystemTime(&local, &st);
        st.wDayOfWeek = 0;
        EXPECT_EQ(Show(st), Show(r.local)) << Show(r.utc);
        // The way back is unambiguous because no row lies in the October hour that occurs twice,
        // where one local time stands for two instants.
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(CompareFileTime(&back, &utc), 0) << Show(r.utc);
    }
}

TEST(Time, HostZoneWithoutDaylightSaving)
{
    HostZone zone("IST-5:30");
    TIME_ZONE_INFORMATION tz;
    EXPECT_EQ(GetTimeZoneInformation(&tz), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(tz.Bias, -330);
    EXPECT_EQ(tz.DaylightBias, 0);
    // Month 0 says that the zone has no change-over rule.
    EXPECT_EQ(tz.DaylightDate.wMonth, 0);
}

TEST(Time, PinnedClockForTests)
{
    // The arguments are the local time, the bias in minutes and the tick count. With a bias of
    // -60, 15:04 local is 14:04 UTC.
    vl::time::ScopedClockForTests clock(At(2026, 3, 5, 15, 4, 5, 250), -60, 0xFFFFFF00u);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(Show(st), Show([] { auto s = At(2026, 3, 5, 15, 4, 5, 250); s.wDayOfWeek = 4; return s; }()));
    GetSystemTime(&st);
    EXPECT_EQ(st.wHour, 14);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    EXPECT_EQ(COleDateTime::GetCurrentTime().Format(L"%H:%M:%S"), L"15:04:05");
    TIME_ZONE_INFORMATION tz;
    EXPECT_EQ(GetTimeZoneInformation(&tz), TIME_ZONE_ID_UNKNOWN);
    EXPECT_EQ(tz.Bias, -60);

    // Sleep moves the pinned clock at once; the tick count wraps.
    Sleep(0x200);
    // 0xFFFFFF00 + 0x200 passes 32 bits by 0x100.
    EXPECT_EQ(GetTickCount(), 0x100u);
    GetLocalTime(&st);
    EXPECT_EQ(st.wSecond, 5);
    // 0x200 is 512, so the wall clock moves with the ticks: 250 + 512 = 762 milliseconds.
    EXPECT_EQ(st.wMilliseconds, 762);
    vl::time::AdvanceClockForTests(24 * 3600 * 1000);
    GetLocalTime(&st);
    EXPECT_EQ(st.wDay, 6);
    wchar_t buf[32];
    GetDateFormat(LOCALE_USER_DEFAULT, 0, nullptr, L"yyyy'-'MM'-'dd", buf, 32);   // null time: now
    EXPECT_EQ(std::wstring(buf), L"2026-03-06");
}

TEST(Time, TickCountIsMonotonicAndMeasuresWaits)
{
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD t0 = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(never, 40), WAIT_TIMEOUT);
    DWORD elapsed = GetTickCount() - t0;   // unsigned difference survives a wrap
    // Ticks are whole milliseconds, so a wait of 40 can measure as 39 depending on where in a tick
    // it began.
    EXPECT_GE(elapsed, 39u);
    EXPECT_LT(elapsed, 5000u);
    DWORD previous = GetTickCount();
    for (int i = 0; i < 10000; ++i) {
        DWORD now = GetTickCount();
        // A step backwards by 1 gives 0xFFFFFFFF as an unsigned difference and fails, while an
        // equal tick gives 0 and passes. A plain less-than test would fail at a wrap.
        ASSERT_LT(now - previous, 0x80000000u);
        previous = now;
    }
    CloseHandle(never);
}
