// The reference-line page driven by taps and keys with the traverse
// controller: the shots from the measure buttons, OK that stores the station
// and the line points under the controller's next free ids and sets the
// station up so that a later shot on the line lands on it, Cancel, and its
// look on both screens.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "Orientate.h"
#include "ReferenceLine.h"
#include "ReferenceLineDlg.h"
#include "SurveyUtility.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kRefPi = 3.14159265358979323846;

struct RefWorldPoint {
    double x, y, z;
};

double RefAzimuth(RefWorldPoint a, RefWorldPoint b)
{
    double az = std::atan2(b.x - a.x, b.y - a.y) * 180.0 / kRefPi;
    return az < 0.0 ? az + 360.0 : az;
}

// The shot an instrument at s (height hi, circle turned by `circle`
// degrees from grid north) reads on a target of height ht at p.
Shot RefShot(RefWorldPoint s, double hi, double circle, RefWorldPoint p, double ht)
{
    const double plan = std::hypot(p.x - s.x, p.y - s.y);
    const double rise = (p.z + ht) - (s.z + hi);
    Shot shot;
    shot.m_HzAngle = std::fmod(RefAzimuth(s, p) - circle + 360.0, 360.0);
    shot.m_VAngle = std::atan2(plan, rise) * 180.0 / kRefPi;
    shot.m_SlopeDist = std::hypot(plan, rise);
    shot.m_TargetHeight = ht;
    return shot;
}

class ReferenceLineDlgTest : public setupdlgtest::SetupDlgTest {
protected:
    std::unique_ptr<CReferenceLineDlg> Open()
    {
        auto dlg = std::make_unique<CReferenceLineDlg>();
        dlg->ShowModeless(1);
        dlg->Start();
        vl::ui::test::ProcessEvents();
        return dlg;
    }
    // Both points measured through the measure buttons, the values typed.
    void Fill(CReferenceLineDlg* dlg, const Shot& a, const Shot& b)
    {
        TapItem(dlg, CReferenceLineDlg::IDC_MEASURE_A);
        EXPECT_FALSE(dlg->IsWindowVisible());
        dlg->SetShot(a);
        EXPECT_TRUE(dlg->IsWindowVisible());
        TapItem(dlg, CReferenceLineDlg::IDC_MEASURE_B);
        dlg->SetShot(b);
        TypeInto(dlg, CReferenceLineDlg::IDC_HEIGHT, L"1.5");
        TypeInto(dlg, CReferenceLineDlg::IDC_AZIMUTH, L"0");
        TypeInto(dlg, CReferenceLineDlg::IDC_D1, L"10");
        TypeInto(dlg, CReferenceLineDlg::IDC_D2, L"20");
        TypeInto(dlg, CReferenceLineDlg::IDC_D3, L"10");
        Leave(dlg, CReferenceLineDlg::IDC_HEIGHT);
    }
};

// Shots on A (north, 30 m) and B (east-north-east) give the misclosure in
// the project unit; OK stores S, A, C, D, B under consecutive free ids and
// sets S up with A as the backsight, oriented by the azimuth S->A.
TEST_F(ReferenceLineDlgTest, OkStoresTheFivePointsAndSetsUp)
{
    auto dlg = Open();
    EXPECT_FALSE(Enabled(dlg.get(), IDOK));
    const RefWorldPoint S{0, 0, 10}, A{0, 30, 10}, B{40.02, 30, 10};
    Fill(dlg.get(), RefShot(S, 1.5, 0.0, A, 1.5), RefShot(S, 1.5, 0.0, B, 1.5));
    EXPECT_EQ(ItemText(dlg.get(), CReferenceLineDlg::IDC_ERROR),
              CString(L"Error: ") + m_app.GetUtil()->FormatDistance(-0.02, DistanceFormat{}));
    ASSERT_TRUE(Enabled(dlg.get(), IDOK));
    const refline::Solution out = dlg->GetSolution();
    // B clockwise of A from the station: the station lies right of the
    // line, which is laid out northwards from A: 30 east of A.
    EXPECT_NEAR(out.S.x, 5030.0, 1e-6);
    EXPECT_NEAR(out.S.y, 5000.0, 1e-6);
    ASSERT_EQ(Store(L"1", 0, 0, 0), 1);   // 1 is taken: the ids run from 2
    m_ctrl->SetPointId(L"1", 0, 0);
    TapItem(dlg.get(), IDOK);
    const wchar_t* ids[] = {L"2", L"3", L"4", L"5", L"6"};
    const Pnt* expected[] = {&out.S, &out.A, &out.C, &out.D, &out.B};
    for (int i = 0; i < 5; ++i) {
        CgPoint* p = P(ids[i]);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_NEAR(p->getEasting(), expected[i]->x, 1e-4) << i;
        EXPECT_NEAR(p->getNorthing(), expected[i]->y, 1e-4) << i;
    }
    COrientate* setup = m_ctrl->GetOrientation();
    EXPECT_EQ(setup->GetStationPoint(), P(L"2"));
    EXPECT_EQ(setup->GetBacksightPoint(), P(L"3"));
    EXPECT_NEAR(setup->m_BacksightAzimuth, 270.0, 1e-9);
    EXPECT_NEAR(setup->GetOrientationCorrection(), 270.0, 1e-9);
    EXPECT_NEAR(setup->m_InstrumentHeight, 1.5, 1e-9);
    EXPECT_FALSE(RawLinesStartingWith("LS,").empty());
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg->CloseModeless();
}

// Cancel ends the mode without storing; a new start forgets the shots.
TEST_F(ReferenceLineDlgTest, CancelStoresNothing)
{
    auto dlg = Open();
    const RefWorldPoint S{0, 0, 10}, A{0, 30, 10}, B{40, 30, 10};
    Fill(dlg.get(), RefShot(S, 1.5, 0.0, A, 1.5), RefShot(S, 1.5, 0.0, B, 1.5));
    const int before = m_app.GetPnts()->GetPointCount();
    TapItem(dlg.get(), IDCANCEL);
    EXPECT_EQ(m_app.GetPnts()->GetPointCount(), before);
    EXPECT_FALSE(dlg->IsWindowVisible());
    dlg->ShowModeless(1);
    dlg->Start();
    EXPECT_EQ(dlg->GetInput().received1, 0);
    EXPECT_EQ(dlg->GetSolution().computed, 0);
    dlg->CloseModeless();
}

TEST_F(ReferenceLineDlgTest, LooksFinishedOnBothScreens)
{
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        Screen(size.first, size.second);
        auto dlg = Open();
        const RefWorldPoint S{0, 0, 10}, A{0, 30, 10}, B{40.02, 30, 10};
        Fill(dlg.get(), RefShot(S, 1.5, 0.0, A, 1.5), RefShot(S, 1.5, 0.0, B, 1.5));
        const std::string name = "reference_line_" + std::to_string(size.first) + "x" + std::to_string(size.second);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg.get(), ShotFolder() + "/" + name + ".png"));
        dlg->CloseModeless();
    }
}

} // namespace
