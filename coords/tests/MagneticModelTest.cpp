// The geomagnetic model: the coefficient tables made from the IGRF files,
// the model's years and places, the decimal year, and the field against
// NOAA's calculator on two world grids of IGRF-13.
#include "MagneticModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kUnwrittenOutput = 12345.0;

// Where g(n, m) or h(n, m) lies in a table: degree n starts at n^2 - 1.
int IgrfIndex(int n, int m, bool h)
{
    return n * n - 1 + (m == 0 ? 0 : 2 * m - 1 + (h ? 1 : 0));
}

TEST(MagneticModel, CoefficientTablesFromTheIgrfFiles)
{
    for (const MagneticCoefficientSet* set : {&kIgrf13Coefficients, &kIgrf14Coefficients}) {
        SCOPED_TRACE(set->name);
        // By degree: g(n,0), then g(n,m), h(n,m) for m = 1..n; no secular
        // variation above degree 8.
        int i = 0;
        for (int n = 1; n <= 13; ++n) {
            for (int m = 0; m <= n; ++m) {
                for (int part = 0; part < (m == 0 ? 1 : 2); ++part, ++i) {
                    ASSERT_EQ(set->records[i].n, n) << i;
                    ASSERT_EQ(set->records[i].m, m) << i;
                    if (n > 8) {
                        EXPECT_EQ(set->records[i].sv, 0.0) << i;
                    }
                }
            }
        }
        EXPECT_EQ(i, kMagneticCoefficientCount);
    }
    const struct {
        const MagneticCoefficientSet* set;
        int n, m;
        bool h;
        double value, sv;
    } rows[] = {
        {&kIgrf13Coefficients, 1, 0, false, -29404.8, 5.7},
        {&kIgrf13Coefficients, 1, 1, false, -1450.9, 7.4},
        {&kIgrf13Coefficients, 1, 1, true, 4652.5, -25.9},
        {&kIgrf13Coefficients, 13, 13, true, -0.6, 0.0},
        {&kIgrf14Coefficients, 1, 0, false, -29350.0, 12.6},
        {&kIgrf14Coefficients, 1, 1, true, 4545.5, -21.5},
        {&kIgrf14Coefficients, 8, 8, true, 3.9, 0.2},
        {&kIgrf14Coefficients, 13, 13, true, -0.5, 0.0},
    };
    for (const auto& r : rows) {
        const int i = IgrfIndex(r.n, r.m, r.h);
        EXPECT_EQ(r.set->records[i].value, r.value) << r.set->name << " " << r.n << "," << r.m;
        EXPECT_EQ(r.set->records[i].sv, r.sv) << r.set->name << " " << r.n << "," << r.m;
    }
    EXPECT_EQ(kIgrf13Coefficients.epochYear, 2020);
    EXPECT_EQ(kIgrf13Coefficients.endYear, 2025);
    EXPECT_EQ(kIgrf14Coefficients.epochYear, 2025);
    EXPECT_EQ(kIgrf14Coefficients.endYear, 2030);
    // The program's model is IGRF-14.
    const CMagneticModel program;
    EXPECT_EQ(std::string(program.GetName()), "IGRF-14");
    EXPECT_EQ(program.GetEpochYear(), 2025);
    EXPECT_EQ(program.GetEndYear(), 2030);
}

TEST(MagneticModel, StatusByDateAndPlace)
{
    const double nan = std::nan("");
    // The south magnetic dip pole in IGRF-14 in mid-2026 (where H is least),
    // and a place 0.3 degree north of it.
    constexpr double kDipLat = -63.80, kDipLon = 134.83;
    const struct {
        const char* what;
        const MagneticCoefficientSet* set;
        int year, month, day;
        double latitude, longitude;
        int status;
        bool written;
        bool finite;
    } rows[] = {
        {"last day of IGRF-13", &kIgrf13Coefficients, 2024, 12, 31, 45.0, -100.0, 0, true, true},
        {"IGRF-13 expired", &kIgrf13Coefficients, 2025, 1, 1, 45.0, -100.0, 1, false, false},
        {"before IGRF-13", &kIgrf13Coefficients, 2019, 6, 15, 45.0, -100.0, 1, false, false},
        {"first day of IGRF-14", &kIgrf14Coefficients, 2025, 1, 1, 45.0, -100.0, 0, true, true},
        {"today", &kIgrf14Coefficients, 2026, 12, 16, 47.4, 8.5, 0, true, true},
        // IGRF-14's secular variation runs to 2030.0: as with IGRF-13,
        // 31 December of the last year (decimal year 2030.0) is the last
        // day computed.
        {"last day of IGRF-14", &kIgrf14Coefficients, 2029, 12, 31, 45.0, -100.0, 0, true, true},
        {"IGRF-14 expired", &kIgrf14Coefficients, 2030, 1, 1, 45.0, -100.0, 1, false, false},
        {"end of 2030", &kIgrf14Coefficients, 2030, 12, 31, 45.0, -100.0, 1, false, false},
        {"2031", &kIgrf14Coefficients, 2031, 1, 1, 45.0, -100.0, 1, false, false},
        {"before IGRF-14", &kIgrf14Coefficients, 2024, 12, 31, 45.0, -100.0, 1, false, false},
        {"unknown fix date", &kIgrf14Coefficients, -1, -1, -1, 45.0, -100.0, 1, false, false},
        {"month 13", &kIgrf14Coefficients, 2026, 13, 1, 45.0, -100.0, 1, false, false},
        {"day 0", &kIgrf14Coefficients, 2026, 1, 0, 45.0, -100.0, 1, false, false},
        {"near the north pole", &kIgrf14Coefficients, 2026, 6, 1, 89.99, 10.0, 0, true, true},
        {"at the north pole", &kIgrf14Coefficients, 2026, 6, 1, 89.9995, 10.0, 2, true, true},
        {"at the south pole", &kIgrf14Coefficients, 2026, 6, 1, -89.9995, 10.0, 2, true, true},
        {"exactly at the pole", &kIgrf14Coefficients, 2026, 6, 1, 90.0, 0.0, 2, true, true},
        {"at the dip pole", &kIgrf14Coefficients, 2026, 7, 1, kDipLat, kDipLon, 2, true, false},
        {"beside the dip pole", &kIgrf14Coefficients, 2026, 7, 1, kDipLat + 0.3, kDipLon, 0, true, true},
        {"no latitude", &kIgrf14Coefficients, 2026, 6, 1, nan, 10.0, 2, true, false},
        {"beyond the pole", &kIgrf14Coefficients, 2026, 6, 1, 91.0, 10.0, 2, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const CMagneticModel model(*r.set);
        double declination = kUnwrittenOutput;
        double change = kUnwrittenOutput;
        EXPECT_EQ(model.ComputeDeclination(r.year, r.month, r.day, r.latitude, r.longitude, 100.0, &declination,
                                           &change),
                  r.status);
        EXPECT_EQ(model.GetStatus(), r.status);
        EXPECT_EQ(declination != kUnwrittenOutput, r.written);
        EXPECT_EQ(change != kUnwrittenOutput, r.written);
        if (r.written) {
            EXPECT_EQ(std::isfinite(declination), r.finite) << declination;
            EXPECT_EQ(std::isfinite(change), r.finite) << change;
        }
    }
    // The dip pole rows rest on the horizontal intensity there.
    const CMagneticModel model;
    const double t = CMagneticModel::DecimalYear(2026, 7, 1);
    EXPECT_LT(model.FieldAt(t, kDipLat, kDipLon, 100.0).H, 100.0);
    EXPECT_GT(model.FieldAt(t, kDipLat + 0.3, kDipLon, 100.0).H, 100.0);
    // Null outputs are allowed.
    EXPECT_EQ(model.ComputeDeclination(2026, 6, 1, 45.0, 10.0, 0.0, nullptr, nullptr), 0);
}

TEST(MagneticModel, RepeatedQuestionsFollowTheCoefficients)
{
    // Repeated questions at one place and date are answered from the last
    // synthesis; new coefficients in the same object, or a second model
    // asked in between, must not get that answer.
    MagneticCoefficientSet tilted = kIgrf14Coefficients;
    tilted.records[IgrfIndex(1, 1, true)].value += 2000.0;   // h(1, 1)
    CMagneticModel model;
    const CMagneticModel other(tilted);
    double first = 0.0, again = 0.0, change = 0.0, fromOther = 0.0, reloaded = 0.0;
    ASSERT_EQ(model.ComputeDeclination(2026, 6, 1, 47.4, 8.5, 400.0, &first, &change), 0);
    ASSERT_EQ(model.ComputeDeclination(2026, 6, 1, 47.4, 8.5, 400.0, &again, &change), 0);
    EXPECT_EQ(again, first);
    ASSERT_EQ(other.ComputeDeclination(2026, 6, 1, 47.4, 8.5, 400.0, &fromOther, &change), 0);
    EXPECT_GT(std::fabs(fromOther - first), 0.5);
    model.InitMagneticModel(tilted);
    ASSERT_EQ(model.ComputeDeclination(2026, 6, 1, 47.4, 8.5, 400.0, &reloaded, &change), 0);
    EXPECT_EQ(reloaded, fromOther);
    // A place that gives no declination stays undefined when asked again.
    double pole = 0.0;
    EXPECT_EQ(model.ComputeDeclination(2026, 6, 1, 90.0, 0.0, 0.0, &pole, &change), CMagneticModel::STATUS_UNDEFINED);
    EXPECT_EQ(model.ComputeDeclination(2026, 6, 1, 90.0, 0.0, 0.0, &pole, &change), CMagneticModel::STATUS_UNDEFINED);
    EXPECT_EQ(model.GetStatus(), CMagneticModel::STATUS_UNDEFINED);
}

TEST(MagneticModel, DecimalYearAndSecularVariation)
{
    const struct {
        int year, month, day;
        double expected;
    } dates[] = {
        {2020, 1, 1, 2020.0 + 1.0 / 366.0}, {2021, 1, 1, 2021.0 + 1.0 / 365.0},  {2023, 3, 1, 2023.0 + 60.0 / 365.0},
        {2024, 3, 1, 2024.0 + 61.0 / 366.0}, {2024, 12, 31, 2025.0},               {2100, 3, 1, 2100.0 + 60.0 / 365.0},
        {2000, 3, 1, 2000.0 + 61.0 / 366.0}, {2026, 0, 1, -1.0},                   {2026, 1, 32, -1.0},
    };
    for (const auto& d : dates)
        EXPECT_DOUBLE_EQ(CMagneticModel::DecimalYear(d.year, d.month, d.day), d.expected)
            << d.year << "-" << d.month << "-" << d.day;

    // 1 January 2020 (a leap year) is the epoch plus 1/366 year of secular
    // variation, for degrees 1 to 8 only.
    const CMagneticModel model(kIgrf13Coefficients);
    double at[kMagneticCoefficientCount];
    model.CoefficientsAt(CMagneticModel::DecimalYear(2020, 1, 1), at);
    for (int i = 0; i < kMagneticCoefficientCount; ++i) {
        const MagneticCoefficient& c = kIgrf13Coefficients.records[i];
        EXPECT_NEAR(at[i], c.value + (c.n <= 8 ? c.sv / 366.0 : 0.0), 1e-9) << i;
    }
    EXPECT_NEAR(at[0], -29404.8 + 5.7 / 366.0, 1e-9);

    // The same place a year apart moves by the computed annual change.
    const CMagneticModel program;
    double d1 = 0.0, d2 = 0.0, change = 0.0, change2 = 0.0;
    ASSERT_EQ(program.ComputeDeclination(2026, 3, 1, 47.4, 8.5, 400.0, &d1, &change), 0);
    ASSERT_EQ(program.ComputeDeclination(2027, 3, 1, 47.4, 8.5, 400.0, &d2, &change2), 0);
    EXPECT_NEAR(d2 - d1, change, 1e-9);
    EXPECT_GT(std::fabs(change), 0.01);
}

// One row of NOAA's grid: decimal year, place, height and the north and
// east components.
struct NoaaRow {
    double year, latitude, longitude, heightKm, north, east;
};

std::vector<NoaaRow> ReadNoaaGrid(const std::string& name)
{
    std::vector<NoaaRow> rows;
    std::ifstream in(vl::test::SourceDir() + "/testdata/igrf/" + name);
    std::string line;
    while (std::getline(in, line)) {
        NoaaRow r{};
        if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf", &r.year, &r.latitude, &r.longitude, &r.heightKm,
                        &r.north, &r.east) == 6)
            rows.push_back(r);
    }
    return rows;
}

double DeclinationGap(double a, double b)
{
    double d = std::fabs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

// NOAA's calculator evaluates IGRF-13 from the published coefficient table.
// The SHC file the model is made from differs from that table by 0.1 nT in
// seven main-field coefficients of 2020, and its predictive 2025 column gives
// back six secular variations 0.1 nT a year away from the published ones.
// These thirteen differences are what a least-squares fit of the two grids'
// residuals finds (each exactly one tenth; what is left after them is the
// grids' own rounding to 0.1 nT). They move the field by up to 1.5 nT in
// 2020 and 3.3 nT by late 2022.
MagneticCoefficientSet PublishedIgrf13()
{
    MagneticCoefficientSet set = kIgrf13Coefficients;
    const struct {
        int n, m;
        bool h;
        double value, sv;
    } differences[] = {
        {3, 2, true, 0.1, 0.0},    {5, 5, true, 0.1, 0.0},    {10, 3, true, 0.1, 0.0},  {11, 11, true, -0.1, 0.0},
        {12, 4, false, -0.1, 0.0}, {12, 7, true, -0.1, 0.0},  {13, 12, true, -0.1, 0.0}, {2, 2, false, 0.0, 0.1},
        {4, 1, false, 0.0, -0.1},  {4, 3, true, 0.0, 0.1},    {7, 1, false, 0.0, -0.1},  {7, 3, true, 0.0, -0.1},
        {8, 2, false, 0.0, -0.1},
    };
    for (const auto& d : differences) {
        const int i = IgrfIndex(d.n, d.m, d.h);
        set.records[i].value += d.value;
        set.records[i].sv += d.sv;
    }
    return set;
}

TEST(MagneticModel, MatchesNoaaGridsOfIgrf13)
{
    const MagneticCoefficientSet published = PublishedIgrf13();
    const CMagneticModel fromFile(kIgrf13Coefficients);
    const CMagneticModel fromTable(published);
    for (const char* name : {"noaa-igrf13-2020-01-01-5deg.csv", "noaa-igrf13-2022-10-05-5deg.csv"}) {
        SCOPED_TRACE(name);
        const std::vector<NoaaRow> rows = ReadNoaaGrid(name);
        ASSERT_EQ(rows.size(), 33u * 72u);
        int compared = 0;
        double worstFile = 0.0, worstTable = 0.0, worstComponent = 0.0;
        for (const NoaaRow& r : rows) {
            const double height = r.heightKm * 1000.0;
            const MagneticFieldElements file = fromFile.FieldAt(r.year, r.latitude, r.longitude, height);
            const MagneticFieldElements table = fromTable.FieldAt(r.year, r.latitude, r.longitude, height);
            // The components everywhere, within what the coefficient
            // differences move them (or the grid's rounding).
            worstComponent = std::max({worstComponent, std::fabs(file.X - r.north), std::fabs(file.Y - r.east)});
            EXPECT_NEAR(table.X, r.north, 0.1) << r.latitude << " " << r.longitude;
            EXPECT_NEAR(table.Y, r.east, 0.1) << r.latitude << " " << r.longitude;
            if (std::hypot(r.north, r.east) <= 5000.0)
                continue;
            ++compared;
            const double noaa = std::atan2(r.east, r.north) * 180.0 / M_PI;
            worstFile = std::max(worstFile, DeclinationGap(file.D, noaa));
            worstTable = std::max(worstTable, DeclinationGap(table.D, noaa));
            EXPECT_LE(DeclinationGap(table.D, noaa), 0.002) << r.latitude << " " << r.longitude;
        }
        EXPECT_GT(compared, 2200);
        EXPECT_LE(worstComponent, 3.5);
        // With the file's own coefficients the declination stays within
        // 0.025 degree where H exceeds 5000 nT.
        EXPECT_LE(worstFile, 0.025);
        RecordProperty("worst_declination_file", std::to_string(worstFile));
        RecordProperty("worst_declination_table", std::to_string(worstTable));
    }
}

} // namespace
