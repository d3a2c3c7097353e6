/*
 * Checks the scan parameter record on its own, without a driver or a dialog. Corners, steps and
 * type go in through the setters; the tests then read back the validation results, the values in
 * radians that the instrument is sent and the raw record made from them. Messages are compared
 * through the language library, so the texts must be loaded before a message is looked up. The
 * tables put their values right at the limits, which shows on which side a limit itself falls.
 */
#include "LoadStr.h"
#include "RawScanRecord.h"
#include "ScanParameters.h"
#include "ScanTestTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <functional>
#include <limits>

namespace {

// Loads the texts itself, so it can be called first. The library is opened once and merely set as
// the base again on later calls.
CString Text(unsigned id)
{
    LoadScanTexts();
    return CString(CLoadStr(id));
}

// Fifteen decimals, the form in which the driver's requests carry angles.
std::string Fixed15(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15f", value);
    return text;
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
CScanParameters WithCorners(int type, std::initializer_list<std::pair<double, double>> corners)
{
    CScanParameters p;
    p.SetType(type);
    for (const auto& corner : corners)
        EXPECT_EQ(p.AddCorner(corner.first, corner.second, CScanParameters::kUnsetDistance, 0, 0, nullptr), 1);
    return p;
}

TEST(ScanParameters, NewRecordHoldsTheDefaultsAndIsNoValidScan)
{
    LoadScanTexts();
    CScanParameters p;
    EXPECT_EQ(p.GetType(), CScanParameters::TypePolygon);
    EXPECT_EQ(p.GetHzResolution(), 0.1);
    EXPECT_EQ(p.GetVResolution(), 0.1);
    EXPECT_EQ(p.GetReferenceDistance(), 20.0);
    EXPECT_EQ(p.GetStoreSnr(), 1);
    EXPECT_EQ(p.GetMinDistance(), -99999999.0);
    EXPECT_EQ(p.GetMaxDistance(), 99999999.0);
    EXPECT_EQ(p.GetVideoInterval(), 10);
    EXPECT_EQ(p.GetCornerCount(), 0);
    // The old text shows that Validate replaces the message instead of leaving or extending it.
    CString error = L"stale";
    EXPECT_EQ(p.Validate(&error), 0);
    EXPECT_EQ(error, Text(15735));
    EXPECT_EQ(error, CString(L"A polygon scan area needs at least three corners."));
}

// Area checks: type, corners, steps, expected result and message.
TEST(ScanParameters, ValidateAndTwoCornerCheckTable)
{
    LoadScanTexts();
    struct Row {
        const char* name;
        int type;
        std::vector<std::pair<double, double>> corners;
        double step;
        int validates;
        unsigned validateText;
        int twoCorners;
        unsigned twoCornerText;
    };
    // A span must exceed the step: 350 to 10 across north is 20 degrees, which passes at 19.99 and
    // fails at 20.0. The two-corner check has its own limit of one arc minute (0.0167 degrees), so
    // 10 and 10.01 fail it while Validate accepts them with a step of 0.001. It also measures
    // across north: 0 and 359.995 are 0.005 degrees apart.
    const std::vector<Row> rows = {
        {"rectangle across north spans 20", 0, {{350, 80}, {10, 100}}, 19.99, 1, 0, 1, 0},
        {"rectangle across north narrower than the step", 0, {{350, 80}, {10, 100}}, 20.0, 0, 16197, 1, 0},
        {"vertical span narrower than the step", 4, {{0, 90}, {90, 90.05}}, 0.1, 0, 16198, 1, 0},
        {"one corner", 0, {{0, 90}}, 0.1, 0, 16144, 0, 16144},
        {"corners less than an arc minute apart", 0, {{10, 80}, {10.01, 100}}, 0.001, 1, 0, 0, 16145},
        {"corners a full circle less half a minute apart", 4, {{0, 80}, {359.995, 100}}, 0.1, 1, 0, 0, 16145},
        {"zenith equal", 0, {{10, 90}, {20, 90}}, 0.1, 0, 16198, 0, 16146},
        {"polygon of two", 2, {{0, 80}, {10, 90}}, 0.1, 0, 15735, 1, 0},
        {"polygon across north spans 30, not 340", 2, {{350, 80}, {10, 90}, {20, 100}}, 29.9, 1, 0, 1, 0},
        {"polygon across north narrower than the step", 2, {{350, 80}, {10, 90}, {20, 100}}, 30.0, 0, 16197, 1, 0},
        {"full dome needs no corners", 1, {}, 0.1, 1, 0, 1, 0},
        {"horizontal-vertical area needs no corners", 3, {}, 0.1, 1, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScanParameters p;
        p.SetType(row.type);
        p.SetHzResolution(row.step);
        p.SetVResolution(0.1);
        for (const auto& corner : row.corners)
            ASSERT_EQ(p.AddCorner(corner.first, corner.second, CScanParameters::kUnsetDistance, 0, 0, nullptr), 1);
        CString error;
        EXPECT_EQ(p.Validate(&error), row.validates);
        EXPECT_EQ(error, row.validateText ? Text(row.validateText) : CString());
        // Emptied so that a message left by Validate is not taken for one of the two-corner check.
        error.Empty();
        EXPECT_EQ(p.CheckTwoCorners(&error), row.twoCorners);
        EXPECT_EQ(error, row.twoCornerText ? Text(row.twoCornerText) : CString());
    }
}

// 141.3 is the last zenith accepted. Above it and up to 180 the angle is out of reach (16199);
// outside 0 to 180 it is no zenith at all (16200). NaN belongs to the second group, although every
// ordering comparison with it is false, so a plain "below 0 or above 180" would let it through.
TEST(ScanParameters, ZenithLimitsRefuseTheCornerAndChangeNothing)
{
    LoadScanTexts();
    struct Row {
        double zenith;
        int accepted;
        unsigned text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Row& row : {Row{141.3, 1, 0}, Row{0.0, 1, 0}, Row{141.31, 0, 16199}, Row{180.0, 0, 16199},
                           Row{-0.1, 0, 16200}, Row{180.5, 0, 16200}, Row{nan, 0, 16200}}) {
        SCOPED_TRACE(row.zenith);
        CScanParameters p = WithCorners(0, {{10, 90}});
        CString error;
        EXPECT_EQ(p.AddCorner(20, row.zenith, CScanParameters::kUnsetDistance, 0, 0, &error), row.accepted);
        EXPECT_EQ(error, row.text ? Text(row.text) : CString());
        EXPECT_EQ(p.GetCornerCount(), 1 + row.accepted);
        error.Empty();
        EXPECT_EQ(p.SetCorner(0, 30, row.zenith, &error), row.accepted);
        double hz = 0, zenith = 0;
        p.GetCorner(0, &hz, &zenith);
        // A refused change leaves the whole corner alone, so the direction stays 10 even though 30
        // was acceptable by itself.
        EXPECT_EQ(hz, row.accepted ? 30.0 : 10.0);
    }
    CScanParameters p;
    // An index without a corner is refused, and the error pointer may be null.
    EXPECT_EQ(p.SetCorner(0, 1, 90, nullptr), 0);
}

TEST(ScanParameters, TypeRateAndVideoRules)
{
    LoadScanTexts();
    CScanParameters p;
    // Types outside 0 to 4 are ignored, so the default polygon (2) remains.
    p.SetType(5);
    p.SetType(-1);
    EXPECT_EQ(p.GetType(), 2);
    // Indexed by type. The record numbering swaps 1 and 2, and type 4 is written as 0, like a
    // rectangle, in both numberings.
    const int createTypes[] = {0, 1, 2, 3, 0};
    const int recordTypes[] = {0, 2, 1, 3, 0};
    // Set once before the loop: types 1 and 4 report the video as off without clearing the choice,
    // which shows again for types 2 and 3.
    p.SetVideoEnabled(1);
    for (int type = 0; type <= 4; ++type) {
        p.SetType(type);
        EXPECT_EQ(p.GetCreateType(), createTypes[type]) << type;
        EXPECT_EQ(p.GetRecordType(), recordTypes[type]) << type;
        EXPECT_EQ(p.GetVideoEnabled(), type == 1 || type == 4 ? 0 : 1) << type;
    }
    // AreaName goes by the record numbering, in which 2 is the full dome and 1 the polygon.
    EXPECT_STREQ(CScanParameters::AreaName(2), L"ScanAreaFullDome");
    EXPECT_STREQ(CScanParameters::AreaName(1), L"ScanAreaPolygon");
    p.SetRateChoice(3);
    EXPECT_EQ(p.GetMode(), 1);
    p.SetRateChoice(2);
    EXPECT_EQ(p.GetMode(), 0);
    EXPECT_EQ(p.GetRateChoice(), 2);
}

TEST(ScanParameters, BareFileNamesAndResultReadiness)
{
    LoadScanTexts();
    struct Row {
        const wchar_t* reported;
        const wchar_t* bare;
    };
    // The bare name drops the quotes and whatever stands up to the last backslash, so a path
    // ending in a backslash gives an empty name.
    for (const Row& row : {Row{L"\"\\SCANS\\Scan0001.xyz\"", L"Scan0001.xyz"}, Row{L"\"Scan2.xyz\"", L"Scan2.xyz"},
                           Row{L"Scan3.xyz", L"Scan3.xyz"}, Row{L"", L""}, Row{L"\\SCANS\\", L""}}) {
        CScanParameters p;
        p.SetFileName(row.reported);
        EXPECT_EQ(p.GetFileName(0), CString(row.bare));
        EXPECT_EQ(p.GetFileName(1), CString(row.reported));
    }
    CScanParameters p;
    // The result tells whether the value changed, so the same 40 again returns 0. A result is
    // ready once there is a name and the progress is 100; either alone is not enough.
    EXPECT_EQ(p.SetProgress(40), 1);
    EXPECT_EQ(p.SetProgress(40), 0);
    p.SetFileName(L"a.xyz");
    EXPECT_EQ(p.IsResultReady(), 0);
    p.SetProgress(100);
    EXPECT_EQ(p.IsResultReady(), 1);
    const CScanParameters copy = p;
    EXPECT_EQ(copy.IsResultReady(), 1);
    p.ResetResult();
    EXPECT_EQ(p.IsResultReady(), 0);
    EXPECT_EQ(p.GetProgress(), 0);
}

TEST(ScanParameters, CornersCarryTheCircleOffsetIntoRadiansAndTheRawRecord)
{
    LoadScanTexts();
    CScanParameters p = WithCorners(0, {{90, 90}, {100, 120}});
    double hz = 0, zenith = 0;
    p.GetCornerRadians(0, &hz, &zenith);
    // Exact pi/2 would print as ...897. The digits ...900 come from the record's own conversion
    // factor, so exchanging that factor for a more exact one changes the numbers sent.
    EXPECT_EQ(Fixed15(zenith), "1.570796326794900");
    EXPECT_EQ(Fixed15(hz), "1.570796326794900");
    p.SetHorizontalOffset(-90.0);
    p.GetCornerRadians(1, &hz, &zenith);
    EXPECT_NEAR(hz, 10 * CScanParameters::kDegreesToRadians, 1e-15);
    p.SetHzResolution(0.5);
    p.SetRateChoice(3);
    p.SetProgress(100);
    p.SetFileName(L"\\SCANS\\Scan0001.xyz");
    p.SetStartTime(COleDateTime(2026, 12, 18, 10, 11, 12));
    const RawScanRecord raw = p.ToRawRecord();
    EXPECT_EQ(raw.valid, 1);
    EXPECT_EQ(raw.recordType, 0);
    EXPECT_EQ(raw.dataFile, CString(L"\\SCANS\\Scan0001.xyz"));
    EXPECT_EQ(raw.stepH, 0.5);
    EXPECT_EQ(raw.mode, 1);
    EXPECT_EQ(raw.rate, 3);
    EXPECT_EQ(raw.start.wYear, 2026);
    EXPECT_EQ(raw.start.wSecond, 12);
    ASSERT_EQ(raw.directions.size(), 2u);
    // The raw record keeps degrees, with the offset already added: 90 - 90 = 0 and 100 - 90 = 10.
    // Zeniths are unchanged.
    EXPECT_EQ(raw.directions[0], std::make_pair(0.0, 90.0));
    EXPECT_EQ(raw.directions[1], std::make_pair(10.0, 120.0));
}

} // namespace
