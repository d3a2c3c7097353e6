// GPS time of the GNSS records: the GPS epoch (their unset date-time), GPS
// weeks and seconds of week, and the leap seconds GPS time runs ahead of UTC.
#pragma once

#include "WinTime.h"

// 1980-01-06 00:00:00 as an OLE date (days since 1899-12-30).
inline COleDateTime G2GpsEpoch()
{
    return COleDateTime(29226.0);
}

// The day of the year of a date, 1 for 1 January; -1 for an invalid date.
inline int GetDayOfYear(const COleDateTime& when)
{
    if (when.GetStatus() != COleDateTime::valid)
        return -1;
    return when.GetDayOfYear();
}

// The receiver drivers reach these as members of their base class.
class G2Time {
public:
    // GPS time less UTC until the surveyor sets another value.
    static constexpr int kDefaultLeapSeconds = 18;

    // GPS week and seconds of week from 1980-01-06 00:00:00, and back.
    static COleDateTime GpsTimeToDateTime(int week, double secondsOfWeek);
    static void DateTimeToGpsTime(const COleDateTime& time, int& week, double& secondsOfWeek);
    static int GetGpsWeek(const COleDateTime& time);
    static double GetGpsSecondsOfWeek(const COleDateTime& time);
    // The GPS epoch, the unset date-time of the GNSS records.
    static COleDateTime GpsEpoch();
};
