// The road section view of staking in the program's frame: a tap on the
// stake bar's section button shows the section view bar (mode 24) with the
// cross section at the rod, the hinge's cut and fill slopes, the catch point,
// the rod and the legend; the picture maps offsets and elevations as the
// window rules say; a second tap returns to staking (mode 7).
#include "MainFrm.h"

#include "AlignmentVL.h"
#include "CrossSectsVL.h"
#include "DocView.h"
#include "HBaseView.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "NDCSectionViewbar.h"
#include "RenderHull.h"
#include "StakeBar.h"
#include "StkManager.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class SectionViewProjectDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

// A road of one straight running north from (500, 1000) for 100, with
// cross sections at stations 40 and 60: shoulders at -12 and 12 (99.2),
// edges at -8 and 8 (100.0), crown 100.17.
void SectionRoad(AlignmentVL& road)
{
    road.SetName(L"Main St");
    CoordGeomVL* geom = road.GetCoordGeoms()->GetFirst();
    auto* line = new LineVL(geom);
    line->SetEndPoints(Pnt(nullptr, 500.0, 1000.0, Pnt::kUnset), Pnt(nullptr, 500.0, 1100.0, Pnt::kUnset));
    geom->GeomList().push_back(line);
    for (double station : {40.0, 60.0}) {
        auto* section = new CrossSectVL(road.GetCrossSects());
        section->setSta(station);
        auto* surface = new CrossSectSurfVL(section);
        surface->setName(L"Design");
        auto* list = new PntList2D;
        for (const auto& p : {std::pair{-12.0, 99.2}, {-8.0, 100.0}, {0.0, 100.17}, {8.0, 100.0}, {12.0, 99.2}})
            list->Add(p.first, p.second);
        surface->PointLists().push_back(list);
        section->Surfaces().push_back(surface);
        road.GetCrossSects()->Sections().push_back(section);
    }
    road.m_UseCrossSections = 1;
    road.m_CurrentCrossSectSurfName = L"Design";
}

class SectionViewFrameTest : public LangbaseTest {
protected:
    void Open(int width, int height)
    {
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        vl::ui::SetScreenSize(width, height);
        auto* doc = new SectionViewProjectDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_hwnd)) {
            m_frame->ShowStakeBar(0);
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    // Stakes the road from its left shoulder (template point 0) with a GNSS
    // rover at the rod's place.
    CStakeBar* StakeRoad(double easting, double northing, double elevation)
    {
        m_app.SetInstrumentType(4);
        CStakeBar* bar = m_frame->GetStakeBar();
        m_frame->ShowStakeBar(1, &m_road);
        bar->StakeAlignment(&m_road, 0, 0, 0);
        bar->OnStartTimer();
        bar->UpdatePosition(northing, easting, elevation, 0.0, 0.0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        return bar;
    }
    void TapSection(CStakeBar* bar)
    {
        CWnd* button = bar->GetDlgItem(CStakeBar::IDC_SECTION);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsWindowVisible());
        vl::ui::test::Tap(button, POINT{6, 6});
        vl::ui::test::ProcessEvents();
    }
    std::string ShotPath(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
    AlignmentVL m_road;
};

TEST_F(SectionViewFrameTest, TheSectionButtonShowsTheSectionAtTheRod)
{
    SectionRoad(m_road);
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    // The rod 4.5 left of the shoulder, below it: on the fill slope
    // (1:1), which lies 4.5 lower there (94.7); the rod is 3.2 above it.
    CStakeBar* bar = StakeRoad(500.0 - 16.5, 1050.0, 97.9);
    EXPECT_NEAR(bar->GetGuidance().cutFill, 3.2, 1e-9);
    TapSection(bar);
    EXPECT_EQ(m_frame->GetCurrentMode(), 24);
    const HC_KEY key = bar->GetSectionSegment();
    ASSERT_NE(key, HC_NO_KEY);
    HSegment* section = HFindSegmentByKey(key);
    ASSERT_NE(section, nullptr);
    // The section of five points, and no map in the picture.
    EXPECT_TRUE(section->Includes().empty());
    int markers = 0;
    for (const HGeometry& g : section->Geometry())
        markers += g.kind == HGeometry::Kind::Marker;
    EXPECT_EQ(markers, 5);
    HSegment* rod = section->Find("position");
    ASSERT_NE(rod, nullptr);
    ASSERT_EQ(rod->Geometry().size(), 1u);
    EXPECT_NEAR(rod->Geometry()[0].points[0].x, -16.5, 1e-6);
    EXPECT_NEAR(rod->Geometry()[0].points[0].y, 97.9, 1e-9);
    // The catch point where the ground at the rod's height meets the fill
    // slope: 1.3 out from the shoulder.
    HSegment* target = section->Find("target");
    ASSERT_NE(target, nullptr);
    EXPECT_NEAR(target->Geometry()[0].points[0].x, -13.3, 1e-6);
    EXPECT_NEAR(target->Geometry()[0].points[0].y, 97.9, 1e-6);
    // The slopes: cut from the shoulder up and out to the window's top edge,
    // fill down and out to its left edge (clipped to what shows).
    HSegment* slopes = section->Find("cutfill");
    ASSERT_NE(slopes, nullptr);
    // The window: from the rod to the shoulder (the rod is farther out),
    // elevations 97.9..100.17 with a tenth of 2.27 above and below;
    // 4.5 / 2.27 < 4, so stretched.
    const stakeguide::SectionWindow& w = bar->GetSectionWindow();
    EXPECT_NEAR(w.minOffset, -16.5, 1e-6);
    EXPECT_NEAR(w.maxOffset, -12.0, 1e-6);
    EXPECT_NEAR(w.minElevation, 97.673, 1e-6);
    EXPECT_NEAR(w.maxElevation, 100.397, 1e-6);
    EXPECT_EQ(w.stretched, 1);
    // World to pixels. The control is 198 pixels high; the legend keeps 22
    // pixels above and 34 below the window, so the camera's window is
    // R' = 2.724 / (1 - 1.1 x 56 / 198) = 3.95419 high (a pixel 1.1 R' / 198
    // = 0.0219677), from 97.673 - 34 px = 96.92610 to 100.397 + 22 px =
    // 100.88029, plus 5 % of R' each way. Across, the window plus 5 % fills
    // the width (stretched): the rod at 1/22, the shoulder at 21/22. Down,
    // the rod at (100.88029 + 0.19771 - 97.9) / 0.0219677 = 144.67 pixels,
    // the shoulder at (101.07800 - 99.2) / 0.0219677 = 85.49.
    CNDCControl* control = m_frame->GetSectionViewBar()->GetControl();
    CRect rc;
    control->GetClientRect(&rc);
    ASSERT_EQ(rc.Height(), 198);
    struct Case {
        double offset, elevation, across, down;
    } cases[] = {{-16.5, 97.9, 1.0 / 22.0, 144.67}, {-12.0, 99.2, 21.0 / 22.0, 85.49}};
    for (const Case& c : cases) {
        double x = 0, y = 0;
        control->GetView()->WorldToPixel(HPoint{c.offset, c.elevation, 0.0}, x, y);
        EXPECT_NEAR(x, c.across * rc.Width(), 1.0) << c.offset;
        EXPECT_NEAR(y, c.down, 0.05) << c.offset;
    }
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("section_view_slope_480x640.png")));
    // A second tap: back to staking.
    TapSection(bar);
    EXPECT_EQ(m_frame->GetCurrentMode(), 7);
    EXPECT_EQ(bar->GetSectionSegment(), HC_NO_KEY);
}

TEST_F(SectionViewFrameTest, PicturesAtBothScreenSizes)
{
    SectionRoad(m_road);
    for (int landscape = 0; landscape < 2; ++landscape) {
        const std::string size = landscape ? "640x480" : "480x640";
        if (m_frame && IsWindow(m_hwnd)) {
            m_frame->ShowStakeBar(0);
            m_frame->DestroyWindow();
        }
        Open(landscape ? 640 : 480, landscape ? 480 : 640);
        ASSERT_FALSE(HasFatalFailure());
        // On the road, right of the crown: the whole section with its
        // centre line.
        CStakeBar* bar = StakeRoad(500.0 + 3.0, 1052.0, 100.35);
        TapSection(bar);
        ASSERT_EQ(m_frame->GetCurrentMode(), 24);
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("section_view_road_" + size + ".png")));
        // Out on the slope.
        bar->UpdatePosition(1052.0, 500.0 - 16.5, 97.9, 0.0, 0.0);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("section_view_slope_" + size + ".png")));
    }
}

TEST_F(SectionViewFrameTest, ARoadByStationAndOffsetIsStakedAsTheRoadAndALineWithoutSectionsSaysSo)
{
    SectionRoad(m_road);
    Open(480, 640);
    ASSERT_FALSE(HasFatalFailure());
    m_app.SetInstrumentType(4);
    CStakeBar* bar = m_frame->GetStakeBar();
    m_frame->ShowStakeBar(1, &m_road);
    // By station and offset on a road with cross sections: the road, with
    // the road prefix before the station.
    Pnt design(nullptr, 497.0, 1050.0, 100.1);
    EXPECT_EQ(bar->StakeByStationOffset(&m_road, &design, 0, 50.0, -3.0, nullptr), 1);
    EXPECT_EQ(bar->GetStakeKind(), 3);
    EXPECT_EQ(bar->GetCaption().Find(CString(CLoadStr(CStakeBar::IDS_ROAD_PREFIX))), 0);
    // A line without cross sections by station and offset: the section
    // button is there, and the view says there is no section.
    AlignmentVL line;
    CoordGeomVL* geom = line.GetCoordGeoms()->GetFirst();
    auto* element = new LineVL(geom);
    element->SetEndPoints(Pnt(nullptr, 500.0, 1000.0, Pnt::kUnset), Pnt(nullptr, 500.0, 1100.0, Pnt::kUnset));
    geom->GeomList().push_back(element);
    EXPECT_EQ(bar->StakeByStationOffset(&line, &design, 0, 50.0, -3.0, nullptr), 1);
    bar->OnStartTimer();
    bar->UpdatePosition(1049.0, 498.0, 100.0, 0.0, 0.0);
    m_frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    TapSection(bar);
    ASSERT_EQ(m_frame->GetCurrentMode(), 24);
    HSegment* legend = HFindSegmentByKey(bar->GetSectionSegment())->Find("legend");
    ASSERT_NE(legend, nullptr);
    ASSERT_EQ(legend->Geometry().size(), 1u);
    EXPECT_EQ(CString(legend->Geometry()[0].text.c_str()), CString(CLoadStr(70154)));
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("section_view_none_480x640.png")));
    m_frame->ShowStakeBar(0);
}

} // namespace
