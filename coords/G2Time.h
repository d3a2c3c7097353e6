// The unset date-time of the GNSS records: the GPS epoch.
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
