// End to end: a road file loaded as a background layer, queried as stakeout
// and the road tools do, its start moved, saved through the road tools' path,
// validated, read again and compared.
#include "LandXMLTestSupport.h"

#include "BackgroundManager.h"
#include "ModelTestApp.h"
#include "ProfileVL.h"

#include <cmath>

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

using LandXMLRoadEndToEnd = LandXMLTest;

TEST_F(LandXMLRoadEndToEnd, LoadQueryMoveSaveValidateReload)
{
    ModelTestApp app;
    const std::string original = ReadHostFile(Corpus("road-1.0.xml"));
    const CString path = Put(L"\\VL Projects\\Job1\\road.xml", original);
    CBackgroundManager background;
    CPrompt::ResetTestHook();
    LXDocVL* layer = nullptr;
    ASSERT_EQ(background.LoadDocument(path, &layer), 1);
    // Read without a question, an error or warnings.
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(rh::ShowSegmentPath(layer->GetSegmentKey()), "/model/lxdoc1");
    AlignmentVL* road = layer->FindAlignment(L"CL 1");
    ASSERT_NE(road, nullptr);

    // Stations, offsets and elevations.
    Pnt p;
    ASSERT_EQ(road->PointAtStation(p, 1050, 2.0, 1, 0), 1);
    EXPECT_NEAR(p.x, 1002.0, 1e-6);
    EXPECT_NEAR(p.y, 5050.0, 1e-6);
    const double c = std::sqrt(0.5);
    Pnt onCurve;
    onCurve.x = 1200 - 195 * c;
    onCurve.y = 5100 + 195 * c;
    double station = 0, offset = 0;
    ASSERT_EQ(road->StationOffsetOfPoint(&station, &offset, onCurve, 1, nullptr, 0), 1);
    EXPECT_NEAR(station, 1100 + 200 * std::atan(1.0), 1e-6);
    EXPECT_NEAR(offset, 5.0, 1e-6);
    EXPECT_NEAR(road->ToDisplayStation(1060, 0, nullptr), 1110, 1e-9);
    ASSERT_TRUE(road->SelectFirstProfile());
    auto* profile = static_cast<ProfAlignVL*>(road->m_pCurrentProfile);
    double z = 0;
    ASSERT_TRUE(profile->ElevationAtStation(100, &z));
    EXPECT_NEAR(z, 12.0, 1e-9);
    ASSERT_TRUE(profile->ElevationAtStation(200, &z));
    EXPECT_NEAR(z, 14.0 - (0.02 + 2.0 / (200 * 2 * std::atan(1.0))) * 100 / 8, 1e-9);

    // The start moves 100 east; the road tools save the road's document.
    ASSERT_EQ(road->Relocate(1000, 1100, 5000), 1);
    const std::string moved = Dump(*layer);
    ASSERT_EQ(road->PointAtStation(p, 1050, 2.0, 1, 0), 1);
    EXPECT_NEAR(p.x, 1102.0, 1e-6);
    EXPECT_NEAR(p.y, 5050.0, 1e-6);
    ASSERT_TRUE(layer->WriteLandXMLFile(layer->GetLXDocFileName(), 1, 0, 0, 1, 1, 1));
    const std::string host = HostPath(path.GetString());
    EXPECT_EQ(ReadHostFile(host + ".bak"), original);
    std::string report;
    EXPECT_TRUE(Validates(host, Schema("1.0"), &report)) << report << ReadHostFile(host);

    // Read again as a new layer would be.
    LXDocVL again;
    CString error;
    ASSERT_TRUE(again.BuildSegmentTree(2, true));
    ASSERT_TRUE(Read(path, again, &error)) << U8(error);
    EXPECT_EQ(Dump(again), moved) << moved;
    AlignmentVL* back = again.FindAlignment(L"CL 1");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->PointAtStation(p, 1050, 2.0, 1, 0), 1);
    EXPECT_NEAR(p.x, 1102.0, 1e-6);
    EXPECT_NEAR(p.y, 5050.0, 1e-6);
    // The save wrote the road's design data but not the project's points.
    EXPECT_NE(again.GetCgPointsCollection()->GetMap().Find(L"Road points"), nullptr);
    EXPECT_EQ(again.GetGradeModels()->GetCount(), 1);
}

} // namespace
