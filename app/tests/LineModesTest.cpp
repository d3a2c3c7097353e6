// The line measuring modes and the planar projection page in the program:
// the traverse controller's start and shot entries drive the real dialogs,
// Store keeps the point and writes the raw comment block, and the pages
// are rendered at both screen sizes.
#include "AppPointsTestSupport.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "Encoding.h"
#include "GridCtrl.h"
#include "LineModeDlg.h"
#include "LoadStr.h"
#include "PlanarProjDlg.h"
#include "Prompt.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using pointstest::PointsTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kLmAngOffset = 13;
constexpr int kLmDistOffset = 14;
constexpr int kLmIntersect = 12;
constexpr int kLmPerp = 15;
constexpr double kLmDeg = 0.01745329251994;

std::string LineUtf8(const CString& text)
{
    return vl::enc::ToUtf8(text.GetString());
}

class LineModesTest : public PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"Z", 1000, 1900, 100), 1);
        ASSERT_EQ(Store(L"A", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"W", 1030, 2000, 90), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        CPrompt::ResetTestHook();
        // Station A (1000, 2000, 100), instrument 1.5, backsight Z read at
        // its azimuth 180: circle readings are azimuths.
        COrientate* setup = m_ctrl->GetOrientation();
        setup->SetStationPoint(CString(L"A"));
        setup->SetBacksightPoint(CString(L"Z"));
        setup->m_BacksightAzimuth = 180.0;
        setup->m_BacksightObs = Shot{180.0, 90.0, 100.0, 1.5};
        setup->m_InstrumentHeight = 1.5;
        setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
        m_app.GetT2()->SetTargetHeight(1.5, 4);
    }

    // The shot from A to the point with a 1.5 m target.
    static Shot ShotTo(double x, double y, double z)
    {
        const Pnt station(L"", 1000, 2000, 100), target(L"", x, y, z);
        const double horizontal = dist(station, target, 1);
        const double rise = z - 100.0;
        return Shot{azm(station, target), std::atan2(horizontal, rise) / kLmDeg, std::hypot(horizontal, rise), 1.5};
    }
    static Shot AnglesTo(double x, double y)
    {
        Shot shot = ShotTo(x, y, 100.0);
        shot.m_SlopeDist = Pnt::kUnset;
        return shot;
    }

    // Runs fn on the page the next modal loop shows, then presses button.
    static void OnPage(std::function<void(CLineModeDlg*)> fn, int button = IDOK)
    {
        AnswerNextModal(ModalScript()
                            .Run([fn](CWnd* wnd) {
                                vl::ui::test::ProcessEvents();
                                fn(static_cast<CLineModeDlg*>(wnd));
                            })
                            .Press(button));
    }
    static void Measure() { AnswerNextModal(ModalScript().Press(IDOK)); }
    // The mode started and its first shot taken, OK pressed on both pages.
    void StartWithFirstShot(int mode, const Shot& first)
    {
        Measure();
        ASSERT_EQ(m_ctrl->StartModeDialog(mode, L""), 1);
        Measure();
        ASSERT_EQ(m_ctrl->ShotToModeDialog(mode, &first, L""), 1);
    }
    static bool StoreEnabled(CLineModeDlg* page)
    {
        CWnd* store = page->GetDlgItem(CLineModeDlg::IDC_STORE);
        return store && store->IsWindowEnabled();
    }

    CString Angle(double degrees) { return m_app.GetZIRRaw()->FormatAngle(degrees, -1); }
    std::string Measured(const Shot& shot, const char* label)
    {
        CString line;
        line.Format(L"--HI1.500,HR1.500,AR%s,ZE%s,SD%.4f,--%S", static_cast<LPCTSTR>(Angle(shot.m_HzAngle)),
                    static_cast<LPCTSTR>(Angle(shot.m_VAngle)), shot.m_SlopeDist, label);
        return LineUtf8(line);
    }
    // The raw lines from the comment of the text on.
    std::vector<std::string> BlockFrom(UINT header)
    {
        const std::vector<std::string> lines = RawLines();
        const std::string first = "--" + LineUtf8(CString(CLoadStr(header)));
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == first)
                return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
        return {};
    }

    TraverseCtrl* m_ctrl = nullptr;
};

} // namespace

// Line x = 1010 from (1010, 1990, 100) to (1010, 2010, 101); the sight
// due east from A meets it at (1010, 2000), its midpoint: 100.500. The
// third shot is angles only, the bar is told so, and Store keeps the point
// and writes the header, three comments and SP.
TEST_F(LineModesTest, AngleOffsetFlowAndRecords)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 101), s3 = AnglesTo(1020, 2000);
    OnPage([](CLineModeDlg* page) {
        EXPECT_EQ(page->GetNextSlot(), 0);
        EXPECT_FALSE(StoreEnabled(page));
        for (int row = 1; row <= 3; ++row)
            EXPECT_TRUE(page->GetGrid()->GetItemText(row, 3).IsEmpty()) << row;
    });
    ASSERT_EQ(m_ctrl->StartModeDialog(kLmAngOffset, L""), 1);
    Measure();
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, &s1, L""), 1);
    OnPage([](CLineModeDlg* page) {
        EXPECT_EQ(page->GetNextSlot(), 2);
        EXPECT_FALSE(page->GetGrid()->GetItemText(2, 3).IsEmpty());
        // A tap on the header row chooses no slot.
        page->OnGridClick(0);
        EXPECT_EQ(page->GetNextSlot(), 2);
    });
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, &s2, L""), 1);

    // The third page: Store (the store dialog answers), then OK.
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* wnd) {
                            auto* page = static_cast<CLineModeDlg*>(wnd);
                            EXPECT_TRUE(StoreEnabled(page));
                            EXPECT_TRUE(page->GetGrid()->GetItemText(3, 3).IsEmpty()) << "angles only";
                            EXPECT_FALSE(page->GetGrid()->GetItemText(3, 1).IsEmpty());
                            Pnt point;
                            ASSERT_TRUE(page->ComputePoint(point));
                            EXPECT_NEAR(point.x, 1010.0, 1e-6);
                            EXPECT_NEAR(point.y, 2000.0, 1e-6);
                            EXPECT_NEAR(point.z, 100.5, 1e-6);
                        })
                        .Press(CLineModeDlg::IDC_STORE)
                        .Press(IDOK));
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"L1").Press(IDOK));
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, &s3, L""), 1);

    CgPoint* stored = P(L"L1");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1010.0, 1e-4);
    EXPECT_NEAR(stored->getNorthing(), 2000.0, 1e-4);
    EXPECT_NEAR(stored->getElevation(), 100.5, 1e-4);
    const std::vector<std::string> block = BlockFrom(22680);
    ASSERT_EQ(block.size(), 5u);
    EXPECT_EQ(block[1], Measured(s1, "Pnt 1 of Line"));
    EXPECT_EQ(block[2], Measured(s2, "Pnt 2 of Line"));
    CString third;
    third.Format(L"--HI1.500,HR1.500,AR%s,ZE%s,--Angle Offset", static_cast<LPCTSTR>(Angle(s3.m_HzAngle)),
                 static_cast<LPCTSTR>(Angle(s3.m_VAngle)));
    EXPECT_EQ(block[3], LineUtf8(third));
    EXPECT_EQ(block[4].rfind("SP,PNL1,N 2000.0000,E 1010.0000,EL100.5000", 0), 0u) << block[4];

    // After a store the page is empty again.
    OnPage([](CLineModeDlg* page) {
        EXPECT_EQ(page->GetNextSlot(), 0);
        EXPECT_FALSE(StoreEnabled(page));
    }, IDCANCEL);
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, nullptr, L""), 0);
}

// A row chosen by a tap is measured again; reopening the page without a
// shot selects the same next row; Cancel empties the slots.
TEST_F(LineModesTest, RemeasureReopenAndCancel)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 101);
    Measure();
    ASSERT_EQ(m_ctrl->StartModeDialog(kLmIntersect, L""), 1);
    OnPage([](CLineModeDlg* page) { page->OnGridClick(1); });
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmIntersect, &s1, L""), 1);
    // Slot 1 is measured again: slot 2 stays empty and comes next.
    OnPage([&](CLineModeDlg* page) {
        EXPECT_NEAR(page->GetSlotShot(0).m_HzAngle, s2.m_HzAngle, 1e-12);
        EXPECT_EQ(page->GetSlotShot(1).m_SlopeDist, Pnt::kUnset);
        EXPECT_EQ(page->GetNextSlot(), 1);
    });
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmIntersect, &s2, L""), 1);
    // Reopened from the mode menu: the same next row.
    OnPage([&](CLineModeDlg* page) { EXPECT_EQ(page->GetNextSlot(), 1); }, IDCANCEL);
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmIntersect, nullptr, L""), 0);
    OnPage([](CLineModeDlg* page) {
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(page->GetSlotShot(slot).m_SlopeDist, Pnt::kUnset) << slot;
        EXPECT_EQ(page->GetNextSlot(), 0);
    }, IDCANCEL);
    EXPECT_EQ(m_ctrl->StartModeDialog(kLmIntersect, L""), 0);
}

// The distance offset on the level line x = 1010 east of A, P1 (y 1990)
// read at 135 and P2 (y 2010) at 45: P2 lies anticlockwise of P1, so the
// line runs from P2 towards P1 (south). Along 2.000 with sign -1 from P1
// goes north to y 1992; across 3.000 (typed -3, taken as 3) away from the
// station goes east to x 1013; 0.5 down gives 99.5. The raw block carries
// the signed offsets in their texts.
TEST_F(LineModesTest, DistanceOffsetSignsReachPointAndRecords)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 100);
    ASSERT_NO_FATAL_FAILURE(StartWithFirstShot(kLmDistOffset, s1));
    AnswerNextModal(ModalScript()
                        .SetText(CLineDistOffsetDlg::IDC_ALONG, L"2")
                        .Run([](CWnd* wnd) { static_cast<CLineDistOffsetDlg*>(wnd)->OnAlongChanged(); })
                        .Press(CLineDistOffsetDlg::IDC_ALONG_SIGN)
                        .SetText(CLineDistOffsetDlg::IDC_ACROSS, L"-3")
                        .Run([](CWnd* wnd) { static_cast<CLineDistOffsetDlg*>(wnd)->OnAcrossChanged(); })
                        .SetText(CLineDistOffsetDlg::IDC_VERTICAL, L"0.5")
                        .Run([](CWnd* wnd) { static_cast<CLineDistOffsetDlg*>(wnd)->OnVerticalChanged(); })
                        .Press(CLineDistOffsetDlg::IDC_VERTICAL_SIGN)
                        .Run([](CWnd* wnd) {
                            auto* page = static_cast<CLineDistOffsetDlg*>(wnd);
                            EXPECT_EQ(page->GetOffsets().across, 3.0) << "never negative";
                            CString label;
                            page->GetDlgItemText(CLineDistOffsetDlg::IDC_ALONG_SIGN, label);
                            EXPECT_EQ(label, CString(CLoadStr(22818)));
                        })
                        .Press(CLineModeDlg::IDC_STORE)
                        .Press(IDCANCEL));
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"D1").Press(IDOK));
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmDistOffset, &s2, L""), 0);

    CgPoint* stored = P(L"D1");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1013.0, 1e-4);
    EXPECT_NEAR(stored->getNorthing(), 1992.0, 1e-4);
    EXPECT_NEAR(stored->getElevation(), 99.5, 1e-4);
    const std::vector<std::string> block = BlockFrom(22826);
    ASSERT_EQ(block.size(), 7u);
    EXPECT_EQ(block[1], Measured(s1, "Pnt 1 of Line"));
    EXPECT_EQ(block[2], Measured(s2, "Pnt 2 of Line"));
    EXPECT_EQ(block[3], "--Along line: -2.000");
    EXPECT_EQ(block[4], "--Across line: 3.000");
    EXPECT_EQ(block[5], "--Vertical: -0.500");
}

// The perpendicular point with a stored third point typed by id: row 3
// stays empty, the edit shows the id, and the third comment is the stored
// point's SP line. W (1030, 2000) drops onto the line x = 1010 at y 2000.
TEST_F(LineModesTest, PerpendicularPointFromATypedPoint)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 101);
    ASSERT_NO_FATAL_FAILURE(StartWithFirstShot(kLmPerp, s1));
    AnswerNextModal(ModalScript()
                        .SetText(CLinePerpPntDlg::IDC_POINT_ID, L"NOPE")
                        .Run([](CWnd* wnd) {
                            auto* page = static_cast<CLinePerpPntDlg*>(wnd);
                            page->OnPointIdChanged();
                            CString id;
                            page->GetDlgItemText(CLinePerpPntDlg::IDC_POINT_ID, id);
                            EXPECT_TRUE(id.IsEmpty());
                            EXPECT_FALSE(StoreEnabled(page));
                        })
                        .SetText(CLinePerpPntDlg::IDC_POINT_ID, L"W")
                        .Run([](CWnd* wnd) {
                            auto* page = static_cast<CLinePerpPntDlg*>(wnd);
                            page->OnPointIdChanged();
                            EXPECT_TRUE(StoreEnabled(page));
                            EXPECT_TRUE(page->GetGrid()->GetItemText(3, 1).IsEmpty());
                        })
                        .Press(CLineModeDlg::IDC_STORE)
                        .Press(IDCANCEL));
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"F1").Press(IDOK));
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmPerp, &s2, L""), 0);

    CgPoint* stored = P(L"F1");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1010.0, 1e-4);
    EXPECT_NEAR(stored->getNorthing(), 2000.0, 1e-4);
    EXPECT_NEAR(stored->getElevation(), 100.5, 1e-4);
    const std::vector<std::string> block = BlockFrom(22948);
    ASSERT_EQ(block.size(), 5u);
    EXPECT_EQ(block[1], Measured(s1, "Line Point 1"));
    EXPECT_EQ(block[2], Measured(s2, "Line Point 2"));
    EXPECT_EQ(block[3], "--SP,PNW,N 2000.0000,E 1030.0000,EL90.0000,--Perpendicular Point");
}

// A distance measured on the angle offset's third shot is recorded as a
// point of the line but not used: the point is still where the sight
// meets the line.
TEST_F(LineModesTest, AngleOffsetIgnoresADistanceOnTheThirdShot)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 101), s3 = ShotTo(1030, 2000, 90);
    ASSERT_NO_FATAL_FAILURE(StartWithFirstShot(kLmAngOffset, s1));
    Measure();
    ASSERT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, &s2, L""), 1);
    AnswerNextModal(ModalScript().Press(CLineModeDlg::IDC_STORE).Press(IDCANCEL));
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"L3").Press(IDOK));
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmAngOffset, &s3, L""), 0);
    CgPoint* stored = P(L"L3");
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1010.0, 1e-4);
    EXPECT_NEAR(stored->getElevation(), 100.5, 1e-4);
    const std::vector<std::string> block = BlockFrom(22680);
    ASSERT_EQ(block.size(), 5u);
    EXPECT_EQ(block[3], Measured(s3, "Pnt 3 of Line"));
}

// Without a station the distance offset cannot tell the sides of its line
// apart: Store says so and keeps nothing.
TEST_F(LineModesTest, DistanceOffsetNeedsAStation)
{
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 100);
    ASSERT_NO_FATAL_FAILURE(StartWithFirstShot(kLmDistOffset, s1));
    m_ctrl->GetOrientation()->SetStationPoint(CString(L"NONE"));
    ASSERT_EQ(m_ctrl->GetOrientation()->GetStationPnt(), nullptr);
    const int points = m_store.GetPointCount();
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().Press(CLineModeDlg::IDC_STORE).Press(IDCANCEL));
    EXPECT_EQ(m_ctrl->ShotToModeDialog(kLmDistOffset, &s2, L""), 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(62875)));
    EXPECT_EQ(m_store.GetPointCount(), points);
    EXPECT_TRUE(BlockFrom(22826).empty());
}

// The planar projection page: an id not in the project empties its edit,
// a known one sets the point; the pick buttons end with 3 and 4.
TEST_F(LineModesTest, PlanarPageTakesTypedPoints)
{
    TscStat* stat = m_ctrl->GetTscStat();
    stat->m_PointA.InitPnt();
    stat->m_PointB.InitPnt();
    CPlanarProjDlg page(stat);
    AnswerNextModal(ModalScript()
                        .SetText(CPlanarProjDlg::IDC_POINT_A, L"NOPE")
                        .Run([](CWnd* wnd) { static_cast<CPlanarProjDlg*>(wnd)->OnPointAChanged(); })
                        .Run([](CWnd* wnd) {
                            CString id;
                            wnd->GetDlgItemText(CPlanarProjDlg::IDC_POINT_A, id);
                            EXPECT_TRUE(id.IsEmpty());
                        })
                        .SetText(CPlanarProjDlg::IDC_POINT_A, L"Z")
                        .Run([](CWnd* wnd) { static_cast<CPlanarProjDlg*>(wnd)->OnPointAChanged(); })
                        .SetText(CPlanarProjDlg::IDC_POINT_B, L"W")
                        .Run([](CWnd* wnd) { static_cast<CPlanarProjDlg*>(wnd)->OnPointBChanged(); })
                        .Press(CPlanarProjDlg::IDC_PICK_B));
    EXPECT_EQ(page.DoModal(), CPlanarProjDlg::kAnswerPickB);
    EXPECT_EQ(stat->m_PointA.GetIdTxt(), CString(L"Z"));
    EXPECT_EQ(stat->m_PointB.GetIdTxt(), CString(L"W"));
    EXPECT_EQ(stat->m_PointB.x, 1030.0);
}

// Every page at 480x640 and 640x480, with shots in the grid.
TEST_F(LineModesTest, PagesRenderAtBothSizes)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    const Shot s1 = ShotTo(1010, 1990, 100), s2 = ShotTo(1010, 2010, 101);
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        CLineAngOffsetDlg angle;
        CLineDistOffsetDlg distance;
        CLineIntersectDlg intersect;
        CLinePerpPntDlg perpendicular;
        const std::pair<CLineModeDlg*, const char*> pages[] = {
            {&angle, "line_angle_offset_"}, {&distance, "line_distance_offset_"},
            {&intersect, "line_intersection_"}, {&perpendicular, "line_perpendicular_"}};
        for (const auto& page : pages) {
            page.first->SetShot(&s1, 0);
            page.first->OnGridClick(2);
            page.first->SetShot(&s2, 0);
            const std::string path = dir + "/" + page.second + suffix;
            AnswerNextModal(ModalScript()
                                .Run([path](CWnd* wnd) {
                                    vl::ui::test::ProcessEvents();
                                    EXPECT_TRUE(vl::ui::RenderToPng(wnd, path));
                                })
                                .End(IDOK));
            page.first->DoModal();
        }
        CPlanarProjDlg planar(m_ctrl->GetTscStat());
        const std::string path = dir + "/planar_projection_" + suffix;
        AnswerNextModal(ModalScript()
                            .Run([path](CWnd* wnd) {
                                vl::ui::test::ProcessEvents();
                                EXPECT_TRUE(vl::ui::RenderToPng(wnd, path));
                            })
                            .End(IDOK));
        planar.DoModal();
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}
