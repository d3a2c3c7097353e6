// The angle and date texts the NMEA-speaking drivers share: NMEA angles
// (degrees, then two integer digits of minutes), degrees-minutes-seconds
// texts with their hemisphere letter, and an NMEA date and time.
#include "G2SharedBodies.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedNmeaTexts, NmeaAnglesInEveryHemisphere)
{
    const struct {
        const wchar_t* text;
        const wchar_t* hemisphere;
        double degrees;
    } cases[] = {
        {L"4722.2083", L"N", 47.0 + 22.2083 / 60.0},   {L"4722.2083", L"S", -(47.0 + 22.2083 / 60.0)},
        {L"11736.0000", L"W", -117.6},                  {L"00832.5000", L"E", 8.0 + 32.5 / 60.0},
        {L"0030.0", L"N", 0.5},                         {L"59", L"N", 59.0 / 60.0},
        {L"", L"N", 0.0},                               {L"5", L"N", 0.0},   // no two digits of minutes
        {L"47x2.5", L"N", 0.0},                         // no number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.text).GetString() << " " << CStringA(c.hemisphere).GetString());
        EXPECT_NEAR(NmeaTextToDegrees(c.text, c.hemisphere), c.degrees, 1e-12);
    }
}

TEST(SharedNmeaTexts, DegreesMinutesSecondsWithTheirHemisphere)
{
    const double north = 47.0 + 22.0 / 60.0 + 12.5 / 3600.0;
    const struct {
        const wchar_t* text;
        double degrees;
    } cases[] = {
        {L"N47d22m12.5s", north},  {L"S47d22m12.5s", -north}, {L"E47o22'12.5", north},
        {L"W47o22'12.5", -north},  {L"47 d 22 m 12.5 s", north},
        {L"N47d22m", 0.0},         // the seconds missing
        {L"N47dxm12s", 0.0},       // minutes that are no number
        {L"", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.text).GetString());
        EXPECT_NEAR(DmsTextToDegrees(c.text), c.degrees, 1e-12);
    }
}

TEST(SharedNmeaTexts, DateAndTimeOfAnNmeaSentence)
{
    const COleDateTime t = DateTimeFromNmeaTexts(L"180526", L"123519");
    ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t.GetYear(), 2026);
    EXPECT_EQ(t.GetMonth(), 5);
    EXPECT_EQ(t.GetDay(), 18);
    EXPECT_EQ(t.GetHour(), 12);
    EXPECT_EQ(t.GetMinute(), 35);
    EXPECT_EQ(t.GetSecond(), 19);

    // Without a date the time is today's (the day before or after the call,
    // should midnight fall in between).
    const COleDateTime before = COleDateTime::GetCurrentTime();
    const COleDateTime today = DateTimeFromNmeaTexts(L"", L"010203");
    const COleDateTime after = COleDateTime::GetCurrentTime();
    ASSERT_EQ(today.GetStatus(), COleDateTime::valid);
    const auto sameDay = [&today](const COleDateTime& d) {
        return today.GetYear() == d.GetYear() && today.GetMonth() == d.GetMonth() && today.GetDay() == d.GetDay();
    };
    EXPECT_TRUE(sameDay(before) || sameDay(after));
    EXPECT_EQ(today.GetHour(), 1);
    EXPECT_EQ(today.GetMinute(), 2);
    EXPECT_EQ(today.GetSecond(), 3);

    EXPECT_NE(DateTimeFromNmeaTexts(L"321326", L"123519").GetStatus(), COleDateTime::valid) << "no such date";
}

}   // namespace
