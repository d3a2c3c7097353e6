// Road staking's design values against an independent numpy computation
// (bench/roads_numpy.py): on a corridor with cross sections every 25 feet,
// the design elevation at section stations and offsets between and at the
// section points (the dialog's free offset) agrees with numpy's interp
// within 1 mm; the vertical profile with parabolic curves agrees with the
// curve formulas evaluated in numpy at 1,000 stations within 0.1 mm; on the
// road sample of line, arc and line, the stake points at station and offset
// agree with numpy's own line and arc computation within 0.5 mm.
#include "RoadCorridor.h"

#include "AlignStakeDlg.h"
#include "LandXMLReader.h"
#include "LangbaseTestSupport.h"
#include "LXDocVL.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

namespace {

// Runs the numpy script; false (the test is skipped) without numpy.
bool AlignStakeRunNumpy(const std::string& args, std::string* out)
{
    bool ok = false;
    *out = vl::test::RunCommand("/usr/bin/python3 '" + vl::test::SourceDir() + "/bench/roads_numpy.py' " + args +
                                    " 2>&1",
                                ok);
    return ok && out->find("No module") == std::string::npos;
}

class AlignStakeNumpyTest : public LangbaseTest {};

TEST_F(AlignStakeNumpyTest, CorridorDesignElevationsMatchNumpyInterpolation)
{
    auto road = vl::bench::MakeCorridor();
    const std::string dir = vl::test::DeviceRoot() + "/numpy_corridor";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(vl::bench::WriteCorridorSections(dir + "/sections.txt"));
    // Every section station, at offsets across the whole section: random
    // ones between the points, and each point's own offset.
    std::vector<double> pairs;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> offset(-30.0, 30.0);
    for (double s = vl::bench::kCorridorStart; s <= vl::bench::kCorridorStart + vl::bench::kCorridorLength + 1e-9;
         s += vl::bench::kCorridorSpacing) {
        for (int i = 0; i < 20; ++i)
            pairs.insert(pairs.end(), {s, offset(rng)});
        for (const auto& p : vl::bench::CorridorSectionPoints(s))
            pairs.insert(pairs.end(), {s, p.first});
    }
    ASSERT_TRUE(vl::bench::WriteDoubles(dir + "/queries.bin", pairs));
    std::string out;
    if (!AlignStakeRunNumpy("design '" + dir + "/sections.txt' '" + dir + "/queries.bin' '" + dir + "/out.bin'", &out))
        GTEST_SKIP() << "python3-numpy is not available: " << out;
    const std::vector<double> expected = vl::bench::ReadDoubles(dir + "/out.bin");
    ASSERT_EQ(expected.size() * 2, pairs.size()) << out;

    CAlignStakeDlg dlg;
    dlg.SetAlignment(road.get(), 1);
    int compared = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const double station = pairs[2 * i], signedOffset = pairs[2 * i + 1];
        dlg.m_Station = station;
        dlg.m_PointIndex = -1;
        dlg.LoadSection();
        ASSERT_NE(dlg.m_SectionSurf, nullptr) << station;
        dlg.SetTypedOffset(signedOffset);
        // A typed offset on a section point selects that point: its own
        // elevation, which numpy's interpolation gives there as well.
        dlg.ComputeDesignPoint();
        ASSERT_FALSE(std::isnan(expected[i])) << station << " " << signedOffset;
        EXPECT_NEAR(dlg.m_DesignElev, expected[i], 0.001) << station << " " << signedOffset;
        EXPECT_NEAR(dlg.m_StakePoint.x, 2000.0 + signedOffset, 1e-6);
        EXPECT_NEAR(dlg.m_StakePoint.y, 10000.0 + station - vl::bench::kCorridorStart, 1e-6);
        ++compared;
    }
    EXPECT_EQ(compared, 101 * 27);
}

TEST_F(AlignStakeNumpyTest, ParabolicProfileMatchesTheCurveFormulasInNumpy)
{
    auto profile = vl::bench::MakeCorridorProfile();
    const std::string dir = vl::test::DeviceRoot() + "/numpy_profile";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(vl::bench::WriteCorridorProfile(dir + "/profile.txt"));
    // 1,000 distances over the profile's 2,500, the curves' ends among them.
    std::vector<double> distances;
    for (int i = 0; i < 1000; ++i)
        distances.push_back(2500.0 * i / 999.0);
    for (const auto& p : vl::bench::CorridorProfile())
        if (p.curve > 0.0)
            for (double d : {-p.curve / 2, p.curve / 2})
                distances.push_back(p.station - vl::bench::kCorridorStart + d);
    ASSERT_TRUE(vl::bench::WriteDoubles(dir + "/distances.bin", distances));
    std::string out;
    if (!AlignStakeRunNumpy("profile '" + dir + "/profile.txt' '" + dir + "/distances.bin' '" + dir + "/out.bin'",
                            &out))
        GTEST_SKIP() << "python3-numpy is not available: " << out;
    const std::vector<double> expected = vl::bench::ReadDoubles(dir + "/out.bin");
    ASSERT_EQ(expected.size(), distances.size()) << out;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        double z = 0.0;
        ASSERT_TRUE(profile->ElevationAtStation(distances[i], &z)) << distances[i];
        EXPECT_NEAR(z, expected[i], 0.0001) << distances[i];
    }
}

TEST_F(AlignStakeNumpyTest, StakePointsMatchAnIndependentLineAndArcComputation)
{
    LXDocVL doc;
    LandXML reader;
    CString error, warnings;
    const std::string source = vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml";
    const std::wstring device = L"\\VL Projects\\Job1\\road-1.0.xml";
    vl::test::WriteHostFile(vl::test::HostPath(device), vl::test::ReadHostFile(source));
    ASSERT_TRUE(reader.Load(CString(device.c_str()), &doc, nullptr, &error, &warnings)) << CStringA(error).GetString();
    AlignmentVL* road = doc.FindAlignment(L"CL 1");
    ASSERT_NE(road, nullptr);
    const std::string dir = vl::test::DeviceRoot() + "/numpy_plan";
    std::filesystem::create_directories(dir);
    // The sample's elements, as the file gives them.
    vl::test::WriteHostFile(dir + "/elements.txt", "line 1000 5000 0 100\n"
                                                   "arc 1000 5100 0 314.159265358979 200 1\n"
                                                   "line 1200 5300 90 100\n");
    std::vector<double> pairs;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> along(0.0, road->GetLength()), offset(-20.0, 20.0);
    for (int i = 0; i < 1000; ++i)
        pairs.insert(pairs.end(), {along(rng), offset(rng)});
    ASSERT_TRUE(vl::bench::WriteDoubles(dir + "/pairs.bin", pairs));
    std::string out;
    if (!AlignStakeRunNumpy("plan '" + dir + "/elements.txt' '" + dir + "/pairs.bin' '" + dir + "/out.bin'", &out))
        GTEST_SKIP() << "python3-numpy is not available: " << out;
    const std::vector<double> expected = vl::bench::ReadDoubles(dir + "/out.bin");
    ASSERT_EQ(expected.size(), pairs.size()) << out;

    road->m_UseCrossSections = 0;
    CAlignStakeDlg dlg;
    dlg.SetAlignment(road, 1);
    for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
        dlg.m_Station = road->getStaStart() + pairs[2 * i];
        dlg.LoadSection();
        dlg.SetTypedOffset(pairs[2 * i + 1]);
        dlg.ComputeDesignPoint();
        EXPECT_NEAR(dlg.m_StakePoint.x, expected[2 * i], 0.0005) << pairs[2 * i] << " " << pairs[2 * i + 1];
        EXPECT_NEAR(dlg.m_StakePoint.y, expected[2 * i + 1], 0.0005) << pairs[2 * i] << " " << pairs[2 * i + 1];
    }
    dlg.ForgetAlignment(road);
}

} // namespace
