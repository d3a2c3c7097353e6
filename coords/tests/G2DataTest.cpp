// The GNSS data records: reset values, copies, the correction-age limit,
// tilt and compass, statistics.
#include "CoordsServices.h"
#include "G2Data.h"
#include "G2Time.h"
#include "MagneticModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What the records ask of the program: the magnetic model of the compass
// declination and the leap seconds of GPS time.
class RecordServices : public CCoordsServices {
public:
    // Reads the member at each call, so a test can change the leap seconds while the services are
    // installed.
    int GetLeapSeconds() override { return leapSeconds; }
    // The model stays owned by this object, so the pointer is good for as long as the services
    // object lives.
    const CMagneticModel* GetMagneticModel() override { return &model; }
    int leapSeconds = G2Time::kDefaultLeapSeconds;
    CMagneticModel model;
};

TEST(G2Data, FreshRecord)
{
    G2Data data;
    EXPECT_EQ(data.m_Kind, 1);
    const G2DataPosition& p = data.m_Position;
    EXPECT_EQ(p.m_SolutionType, 2);
    EXPECT_EQ(p.m_ReceiverSolutionCode, -1);
    // A real speed is not negative, so -99 keeps a fresh record apart from a receiver standing
    // still at 0.
    EXPECT_EQ(p.m_Speed, -99.0);
    EXPECT_EQ(p.m_Course, -99.0);
    EXPECT_EQ(p.m_Grid.m_Status, 4);
    EXPECT_EQ(p.m_AntennaHeightKind, 1);
    EXPECT_EQ(p.m_TiltCheck, 1);
    EXPECT_EQ(p.m_TiltExceeded, 1);
    // The starting time is a valid date, not an invalid one, so a status check alone does not tell
    // that no fix has been stored.
    EXPECT_EQ(p.GetTime(), COleDateTime(1980, 1, 6, 0, 0, 0));
    EXPECT_EQ(p.GetTime().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(p.m_TimeSystem, 0);
    // -1 stands for an unknown age, which the age limit below lets pass.
    EXPECT_EQ(data.m_Correction.m_Age, -1.0);
    EXPECT_EQ(data.m_Satellites.m_ThirdValue, 1);
    EXPECT_EQ(data.m_LBand.m_Time3, G2Time::GpsEpoch());

    G2DataStatistics statistics;
    EXPECT_EQ(statistics.m_SolutionType, 2);
    EXPECT_EQ(statistics.m_ReceiverSolutionCode, -1);
    EXPECT_EQ(statistics.m_GridA.m_Status, 4);
    EXPECT_EQ(statistics.m_GridB.m_Status, 4);
    EXPECT_EQ(statistics.m_StartTime, G2Time::GpsEpoch());
}

TEST(G2Data, CopyClearsTheBaselineOfSolutionsWithoutOne)
{
    const struct {
        int type;
        bool kept;
    } cases[] = {{8, false}, {64, false}, {0x400, false}, {32, true}, {0x800, true}, {0x8000, true}, {0x40000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        G2Data source;
        source.m_Position.m_SolutionType = c.type;
        // The components give a length of 13, since 9 + 16 + 144 = 169.
        source.m_Correction.SetBaselineLength(3.0, 4.0, 12.0);
        source.m_Correction.m_StationId = L"17";
        source.m_Position.m_Message = L"hello";
        G2DataSatellite satellite;
        satellite.m_Number = 5;
        satellite.m_Used = 1;
        source.m_Satellites.AddOrUpdate(satellite, 0);
        source.m_Satellites.m_Pdop = 1.7;

        G2Data copy;
        copy.CopyFrom(source);
        EXPECT_EQ(copy.m_Correction.m_BaselineLength, c.kept ? 13.0 : 0.0);
        EXPECT_EQ(copy.m_Correction.m_BaselineValid, c.kept ? 1 : 0);
        // CopyFrom also changes the record it copies from: for the types 8, 64 and 0x400 the
        // baseline is cleared in the source as well as in the copy. A caller that still needs that
        // baseline has to save it first.
        EXPECT_EQ(source.m_Correction.m_BaselineLength, c.kept ? 13.0 : 0.0);
        EXPECT_EQ(source.m_Correction.m_BaselineValid, c.kept ? 1 : 0);
        // Clearing the baseline leaves the rest of the correction alone; the station id arrives
        // for every type in the table.
        EXPECT_EQ(copy.m_Correction.m_StationId, CString(L"17"));
        EXPECT_EQ(copy.m_Position.m_Message, CString(L"hello"));
        ASSERT_EQ(copy.m_Satellites.GetCount(), 1);
        EXPECT_EQ(copy.m_Satellites.GetAt(0)->m_Used, 1);
        EXPECT_EQ(copy.m_Satellites.m_Pdop, 1.7);
    }
}

TEST(G2Data, CorrectionAgeLimit)
{
    struct Case {
        int type;
        double age;
        int required;
        int flagA;
        int flagB;
        int result;
    };
    // A solution that is too old falls to type 16. The type need not equal the required one: 0x800
    // falls when 32 is required. At age 9 type 0x200 stays with flagA set and falls with flagB
    // set, while 0x20000 stays under the same flags that let 0x200 fall.
    const Case cases[] = {
        {0x8000, 5.0, 0x8000, 0, 0, 0x8000},   // age equal to the limit
        {0x8000, 5.1, 0x8000, 0, 0, 16},
        {0x8000, -1.0, 0x8000, 0, 0, 0x8000},  // unknown age
        {0x800, 9.0, 32, 0, 0, 16},
        {32, 9.0, 8, 0, 0, 32},                // required type not a correction type
        {2, 9.0, 0x8000, 0, 0, 2},
        {0x200, 9.0, 0x8000, 1, 0, 0x200},
        {0x200, 9.0, 0x8000, 0, 1, 16},
        {0x20000, 9.0, 0x8000, 0, 1, 0x20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " age " << c.age);
        G2Data data;
        data.m_Position.m_SolutionType = c.type;
        data.m_Correction.m_Age = c.age;
        // The limit is 5.0 and the age has to be greater than it: 5.0 keeps type 0x8000, 5.1 turns
        // it into 16.
        data.ApplyCorrectionAgeLimit(c.required, 5.0, c.flagA, c.flagB);
        EXPECT_EQ(data.m_Position.m_SolutionType, c.result);
    }
}

TEST(G2Data, TiltAndAzimuth)
{
    G2DataPosition p;
    p.SetTilt(1, 3.0, 4.0, 1, 0.0);
    const double tilt = p.GetTiltAngle();
    // The two angles combine through their cosines, not by adding up: 3 and 4 degrees give about
    // 4.9985 degrees.
    EXPECT_NEAR(tilt, std::acos(std::cos(3.0 * M_PI / 180) * std::cos(4.0 * M_PI / 180)) * 180 / M_PI, 1e-12);
    // The limit itself counts as exceeded; a limit just 1e-9 degrees above the tilt does not.
    p.SetTilt(1, 3.0, 4.0, 1, tilt);   // exactly at the limit
    EXPECT_EQ(p.m_TiltExceeded, 1);
    p.SetTilt(1, 3.0, 4.0, 1, tilt + 1e-9);
    EXPECT_EQ(p.m_TiltExceeded, 0);
    // With the check switched off, 30 and 40 degrees do not count as exceeded even against a limit
    // of 1 degree, and the tilt is still valid.
    p.SetTilt(1, 30.0, 40.0, 0, 1.0);
    EXPECT_EQ(p.m_TiltExceeded, 0);
    EXPECT_EQ(p.m_TiltValid, 1);
    // The direction follows the signs of the two angles: a negative second angle gives 180
    // degrees, a positive first angle gives 270.
    p.SetTilt(1, 0.0, -2.0, 0, 1.0);
    EXPECT_NEAR(p.GetTiltDirection(), 180.0, 1e-12);
    p.SetTilt(1, 2.0, 0.0, 0, 1.0);
    EXPECT_NEAR(p.GetTiltDirection(), 270.0, 1e-12);

    const struct {
        double in;
        double out;
    } azimuths[] = {{-30.0, 330.0}, {725.0, 5.0}, {360.0, 0.0}};
    // Azimuths are brought into the range from 0 up to but not including 360: -30 becomes 330, 725
    // loses two turns and becomes 5, and 360 becomes 0.
    for (const auto& a : azimuths) {
        p.SetAzimuth(a.in);
        EXPECT_NEAR(p.m_Azimuth, a.out, 1e-9);
        EXPECT_EQ(p.m_AzimuthValid, 1);
    }
    // User declination.
    p.m_ApplyDeclination = 1;
    p.m_UserDeclination = 10.0;
    // Warning 2 is set beforehand to show that a declination that could be applied clears it. The
    // sum 355 + 10 = 365 wraps to 5.
    p.m_CompassWarnings = 2;
    p.SetAzimuth(355.0);
    EXPECT_NEAR(p.m_Azimuth, 5.0, 1e-9);
    EXPECT_EQ(p.m_CompassWarnings, 0);
    // Model declination without a position: unchanged and not valid.
    p.m_DeclinationFromModel = 1;
    // The user value of 10 is still set but is not a fallback: with the model selected the result
    // is 100, not 110.
    p.SetAzimuth(100.0);
    EXPECT_EQ(p.m_Azimuth, 100.0);
    EXPECT_EQ(p.m_AzimuthValid, 0);
    // With a position: the program's magnetic model at the fix date and
    // place. A date outside the model raises the compass warning, a place
    // without a declination the sensor error; either leaves the azimuth as
    // it came and not valid.
    RecordServices services;
    // The services are declared before the object that installs them, so they are destroyed after
    // it and stay alive for as long as they are installed.
    ScopedServices<CCoordsServices> installed(&services);
    // The model is used for this solution type; the end of the test shows that type 4 is not
    // enough.
    p.m_SolutionType = 0x8000;
    const struct {
        COleDateTime fix;
        double latitude;
        int valid;
        int warning;
        int error;
    } fixes[] = {
        {G2GpsEpoch(), 47.4, 0, 2, 0},
        {COleDateTime(2026, 12, 16, 9, 30, 0), 47.4, 1, 0, 0},
        {COleDateTime(2029, 12, 31, 23, 0, 0), 47.4, 1, 0, 0},
        {COleDateTime(2030, 1, 1, 0, 0, 0), 47.4, 0, 2, 0},
        {COleDateTime(2026, 12, 16, 9, 30, 0), 89.9995, 0, 0, 2},
    };
    // The dates bracket the end of the model: 23:00 on the last day of 2029 still works, midnight
    // one hour later does not. At latitude 89.9995 the date is fine, but so close to the pole
    // there is no declination, which sets the sensor error instead of the warning.
    for (const auto& f : fixes) {
        SCOPED_TRACE(f.fix.GetYear());
        p.m_FixTime = f.fix;
        p.m_Position.m_Latitude = f.latitude;
        p.m_Position.m_Longitude = 8.5;
        p.m_Position.m_Height = 450.0;
        // A computed declination clears both flags; the others set their
        // own flag only.
        p.m_CompassWarnings = f.valid ? 2 : 0;
        p.m_SensorErrors = f.valid ? 2 : 0;
        p.SetAzimuth(100.0);
        EXPECT_EQ(p.m_AzimuthValid, f.valid);
        EXPECT_EQ(p.m_CompassWarnings & 2, f.warning);
        EXPECT_EQ(p.m_SensorErrors & 2, f.error);
        double declination = 0.0;
        // The model is asked directly with the same date, place and height, so the check covers
        // what SetAzimuth hands over and that the declination is added, not subtracted.
        const int status = services.model.ComputeDeclination(
            f.fix.GetYear(), f.fix.GetMonth(), f.fix.GetDay(), f.latitude, 8.5, 450.0, &declination, nullptr);
        if (f.valid) {
            ASSERT_EQ(status, 0);
            // Central Europe lies a few degrees east of magnetic north.
            EXPECT_GT(declination, 2.0);
            EXPECT_LT(declination, 6.0);
            EXPECT_NEAR(p.m_Azimuth, 100.0 + declination, 1e-9);
        } else {
            EXPECT_EQ(p.m_Azimuth, 100.0);
        }
    }
    // A lower solution type leaves the azimuth uncorrected and not valid.
    p.m_SolutionType = 4;
    // Date and place are those of a row that worked above, so the solution type alone makes the
    // difference here.
    p.m_FixTime = COleDateTime(2026, 12, 16, 9, 30, 0);
    p.m_Position.m_Latitude = 47.4;
    p.SetAzimuth(100.0);
    EXPECT_EQ(p.m_Azimuth, 100.0);
    EXPECT_EQ(p.m_AzimuthValid, 0);
}

TEST(G2Data, WarningTextsAndPartialCopy)
{
    G2DataPosition p;
    // Several warnings give a single text, chosen by rank. With all five low bits set it is
    // "Calibrate"; 0x16 has bits 2, 4 and 16 and gives "Invalid"; bit 4 has to stand alone here to
    // give its own text.
    p.m_CompassWarnings = 0x1F;
    EXPECT_EQ(p.GetCompassWarningText(0), CString(L"Calibrate"));
    p.m_CompassWarnings = 0x16;
    EXPECT_EQ(p.GetCompassWarningText(0), CString(L"Invalid"));
    p.m_CompassWarnings = 4;
    EXPECT_EQ(p.GetCompassWarningText(1), CString(L"Magnetic Interference"));
    p.m_SensorErrors = 0x20;
    EXPECT_EQ(p.GetSensorErrorText(1), CString(L"Tilt Too Large"));
    // Argument 1 gives the text on one line, argument 0 breaks it for a narrow field.
    EXPECT_EQ(p.GetSensorErrorText(0), CString(L"Tilt Too\r\nLarge"));
    p.m_SensorErrors = 0;
    EXPECT_EQ(p.GetSensorErrorText(0), CString());
    EXPECT_FALSE(p.HasSensorError());

    G2DataPosition destination;
    // SetPrecision fills the compensated position, not the measured one: the 1.0 comes back below
    // as m_Compensated.m_Latitude.
    destination.SetPrecision(1.0, 2.0, 3.0, 1, 0.1, 0.2, 0.3);
    destination.SetTilt(1, 1.0, 2.0, 1, 5.0);
    destination.m_CompassWarnings = 8;
    destination.SetMessage(L"keep");
    G2DataPosition source;
    source.m_Position.m_Latitude = 45.0;
    source.m_SolutionType = 0x8000;
    source.m_CompassWarnings = 1;
    source.SetMessage(L"other");
    // With 1 as the last argument the position and solution type are taken over, while the
    // destination keeps its compensated position, tilt, compass warnings and message.
    G2DataPosition::Copy(destination, source, 1);
    EXPECT_EQ(destination.m_Position.m_Latitude, 45.0);
    EXPECT_EQ(destination.m_SolutionType, 0x8000);
    EXPECT_EQ(destination.m_Compensated.m_Latitude, 1.0);
    EXPECT_EQ(destination.m_CompensatedValid, 1);
    EXPECT_EQ(destination.m_TiltAngleY, 2.0);
    EXPECT_EQ(destination.m_CompassWarnings, 8);
    EXPECT_EQ(destination.m_Message, CString(L"keep"));
    // With 0 those fields are overwritten too, even by empty ones: the source has no compensated
    // position, so the destination loses its own.
    G2DataPosition::Copy(destination, source, 0);
    EXPECT_EQ(destination.m_CompassWarnings, 1);
    EXPECT_EQ(destination.m_Message, CString(L"other"));
    EXPECT_EQ(destination.m_CompensatedValid, 0);
}

TEST(G2Data, TimeAndTimeSystem)
{
    RecordServices services;
    ScopedServices<CCoordsServices> installed(&services);
    services.leapSeconds = 18;
    G2DataPosition p;
    // With 1 the leap seconds are added on storing, so midnight becomes 00:00:18; with 2 the time
    // is stored as it comes.
    p.SetTime(COleDateTime(2020, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(p.GetTime(), COleDateTime(2020, 1, 1, 0, 0, 18));
    // GPS time takes the program's leap seconds.
    services.leapSeconds = 17;
    p.SetTime(COleDateTime(2020, 1, 1, 0, 0, 0), 1);
    EXPECT_EQ(p.GetTime(), COleDateTime(2020, 1, 1, 0, 0, 17));
    EXPECT_EQ(p.GetTimeSystemText(1), CString(L"(GPS)"));
    p.SetTime(COleDateTime(2020, 1, 1, 0, 0, 0), 2);
    EXPECT_EQ(p.GetTime(), COleDateTime(2020, 1, 1, 0, 0, 0));
    // The date itself is a good one, so the fall back to the GPS epoch depends on the status and
    // not on the value.
    COleDateTime invalid(2020, 1, 1, 0, 0, 0);
    invalid.SetStatus(COleDateTime::invalid);
    p.SetTime(invalid, 2);
    EXPECT_EQ(p.GetTime(), G2Time::GpsEpoch());
    EXPECT_EQ(p.GetTimeSystemText(1), CString());
    // The stored number is not the argument of SetTime: SetTime with 1 led to "(GPS)" above, while
    // a stored 1 reads "UTC".
    p.m_TimeSystem = 1;
    EXPECT_EQ(p.GetTimeSystemText(0), CString(L"UTC"));
}

TEST(G2Data, CompensatedPositionUnderATiltedPole)
{
    G2DataPosition p;
    p.m_Position.m_Latitude = 45.0;
    p.m_Position.m_Longitude = 7.0;
    p.m_Position.m_Height = 300.0;
    p.m_AntennaHeight = 2.0;
    p.SetTilt(1, 0.0, 10.0, 0, 0.0);   // leaning along the Y axis, direction 0
    p.SetAzimuth(90.0);                // pole faces east
    p.ComputeCompensatedPosition();
    ASSERT_EQ(p.m_CompensatedValid, 1);
    EXPECT_EQ(p.m_CompensatedDeviationsValid, 0);
    // The ground point lies 2 sin(10 deg) metres west of the antenna.
    const double lever = 2.0 * std::sin(10.0 * M_PI / 180.0);
    // A degree of longitude shrinks with the cosine of the latitude, to about 78.8 km at 45
    // degrees. This is an approximation, hence the tolerance of 2 mm.
    const double metresPerDegree = 111412.84 * std::cos(45.0 * M_PI / 180.0);
    EXPECT_NEAR((p.m_Compensated.m_Longitude - 7.0) * metresPerDegree, -lever, 2e-3);
    EXPECT_NEAR(p.m_Compensated.m_Latitude, 45.0, 1e-8);
    // The height goes up by 2 x (1 - cos 10 deg) = 0.0304 m, because the leaning 2 m pole reaches
    // down 1.9696 m.
    EXPECT_NEAR(p.m_Compensated.m_Height, 300.0 + (1.0 - std::cos(10.0 * M_PI / 180.0)) * 2.0, 1e-9);

    // A position the offset cannot take leaves no compensated position.
    G2DataPosition bad = p;
    // The copy brings along the good result from above, so it has to be wiped first; otherwise the
    // checks could not tell an old result from a new one.
    bad.m_CompensatedValid = 0;
    bad.m_Compensated.Clear();
    bad.m_Position.m_Latitude = 95.0;
    bad.ComputeCompensatedPosition();
    EXPECT_EQ(bad.m_CompensatedValid, 0);
    EXPECT_EQ(bad.m_Compensated.m_Latitude, 0.0);
}

TEST(G2Data, StatisticsFromAFixAndTiltSamples)
{
    G2Data data;
    data.m_Position.m_Position.m_Latitude = 49.5;
    data.m_Position.m_Position.m_SigmaHeight = 0.03;
    data.m_Position.m_AntennaHeight = 1.8;
    data.m_Position.m_AntennaHeightKind = 2;
    data.m_Position.m_Baseline[1] = 5.0;
    data.m_Position.m_Covariance[8] = 0.25;
    data.m_Position.m_SolutionType = 0x8000;
    data.m_Position.m_ReceiverSolutionCode = 4;
    data.m_Position.m_FixTime = COleDateTime(2024, 5, 1, 12, 0, 0);
    data.m_Satellites.m_Pdop = 1.9;
    data.m_Satellites.m_Hdop = 0.9;
    data.m_Satellites.m_Vdop = 1.4;
    data.m_Satellites.m_UsedCount = 17;
    data.m_Correction.m_StationId = L"REF1";

    G2DataStatistics s;
    // The old name and sample count show that MakeStatistics starts afresh and does not add to
    // what the record held.
    s.m_RawFileName = L"old";
    s.m_TiltSamples = 4;
    // A single fix is a series of one epoch: it is both start and end time, and its PDOP and
    // satellite count serve as the maximum and the minimum.
    data.MakeStatistics(s);
    EXPECT_EQ(s.m_EpochCount, 1);
    EXPECT_EQ(s.m_Position.m_Latitude, 49.5);
    EXPECT_EQ(s.m_Position.m_SigmaHeight, 0.03);
    EXPECT_EQ(s.m_AntennaHeight, 1.8);
    EXPECT_EQ(s.m_AntennaHeightKind, 2);
    EXPECT_EQ(s.m_AntennaValid, 1);
    EXPECT_EQ(s.m_Baseline[1], 5.0);
    EXPECT_EQ(s.m_Covariance[8], 0.25);
    EXPECT_EQ(s.m_PdopMax, 1.9);
    EXPECT_EQ(s.m_Hdop, 0.9);
    EXPECT_EQ(s.m_Vdop, 1.4);
    EXPECT_EQ(s.m_SatellitesMin, 17);
    EXPECT_EQ(s.m_SolutionType, 0x8000);
    EXPECT_EQ(s.m_ReceiverSolutionCode, 4);
    EXPECT_EQ(s.m_Correction.m_StationId, CString(L"REF1"));
    EXPECT_EQ(s.m_RealTimeValid, 1);
    EXPECT_EQ(s.m_PostProcessingValid, 0);
    EXPECT_EQ(s.m_StartTime, data.m_Position.m_FixTime);
    EXPECT_EQ(s.m_EndTime, data.m_Position.m_FixTime);
    EXPECT_EQ(s.m_RawFileName, CString());
    EXPECT_EQ(s.m_TiltSamples, 0u);

    s.AddTiltSample(2.0);
    // The largest sample comes in the middle, so a maximum that merely kept the last value would
    // fail. The mean is (2 + 4 + 3) / 3 = 3.
    s.AddTiltSample(4.0);
    s.AddTiltSample(3.0);
    EXPECT_EQ(s.m_TiltPresent, 1);
    EXPECT_EQ(s.m_TiltSamples, 3u);
    EXPECT_EQ(s.m_TiltMaximum, 4.0);
    EXPECT_DOUBLE_EQ(s.m_TiltMean, 3.0);

    // Clear keeps the correction; a copy takes every field.
    s.SetDepth(3.5, L"Good", 1, 99.0);
    G2DataStatistics copy;
    copy = s;
    EXPECT_EQ(copy.m_DepthStatus, CString(L"Good"));
    EXPECT_EQ(copy.m_TiltMean, s.m_TiltMean);
    // Clear is not the same as a new record: the correction with its station id survives and has
    // to be replaced separately if it no longer applies.
    s.Clear();
    EXPECT_EQ(s.m_DepthPresent, 0);
    EXPECT_EQ(s.m_TiltSamples, 0u);
    EXPECT_EQ(s.m_Correction.m_StationId, CString(L"REF1"));

    // Puts the solution type back to the 2 of a fresh record and zeroes the used count and PDOP,
    // which were 17 and 1.9.
    data.SetNoSolution();
    EXPECT_EQ(data.m_Position.m_SolutionType, 2);
    EXPECT_EQ(data.m_Satellites.m_UsedCount, 0);
    EXPECT_EQ(data.m_Satellites.m_Pdop, 0.0);
}

} // namespace
