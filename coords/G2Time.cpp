#include "G2Time.h"

#include <cmath>

namespace {

constexpr double kSecondsPerWeek = 604800.0;

} // namespace

COleDateTime G2Time::GpsEpoch()
{
    return COleDateTime(1980, 1, 6, 0, 0, 0);
}

COleDateTime G2Time::GpsTimeToDateTime(int week, double secondsOfWeek)
{
    COleDateTime time = GpsEpoch();
    time.m_dt += static_cast<double>(week) * 7.0 + secondsOfWeek / 86400.0;
    return time;
}

void G2Time::DateTimeToGpsTime(const COleDateTime& time, int& week, double& secondsOfWeek)
{
    // Elapsed seconds, rounded to the millisecond first so that a date-time
    // stored as days (a double) does not fall just short of a whole second.
    const double days = (time - GpsEpoch()).GetTotalDays();
    const double seconds = std::round(days * 86400.0 * 1000.0) / 1000.0;
    const double weeks = std::floor(seconds / kSecondsPerWeek);
    week = static_cast<int>(weeks);
    secondsOfWeek = std::floor(seconds - weeks * kSecondsPerWeek);
}

int G2Time::GetGpsWeek(const COleDateTime& time)
{
    int week = 0;
    double seconds = 0.0;
    DateTimeToGpsTime(time, week, seconds);
    return week;
}

double G2Time::GetGpsSecondsOfWeek(const COleDateTime& time)
{
    int week = 0;
    double seconds = 0.0;
    DateTimeToGpsTime(time, week, seconds);
    return seconds;
}
