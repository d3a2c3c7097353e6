// The reference-line setup: the solution from typed distances alone and
// from two shots (the station on the side the readings give, the
// misclosure, triangles that cannot close), and the page driven by taps and
// keys: the shots from the measure buttons, OK that stores the station and
// the line points and sets the station up so that a later shot on the line
// lands on it, Cancel, and its look on both screens.
#include "../../setup/tests/SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "Orientate.h"
#include "ReferenceLine.h"
#include "ReferenceLineDlg.h"
#include "SurveyUtility.h"
#include "T2BarServices.h"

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

Pnt RefAlong(const Pnt& from, double azimuth, double distance)
{
    Pnt p = from;
    p.x += distance * std::sin(azimuth * kRefPi / 180.0);
    p.y += distance * std::cos(azimuth * kRefPi / 180.0);
    return p;
}

void ExpectAt(const Pnt& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
    EXPECT_NEAR(p.z, z, 1e-6);
}

// 10, 20 and 10 without shots: the line from A at (5000, 5000, 100).
TEST(ReferenceLineSolution, TypedDistancesAlone)
{
    refline::Input in;
    in.d1 = 10.0;
    in.d2 = 20.0;
    in.d3 = 10.0;
    refline::Solution out = refline::Solve(in);
    EXPECT_EQ(out.computed, 0) << "nothing before an azimuth";
    in.azimuth = 90.0;
    out = refline::Solve(in);
    ASSERT_EQ(out.computed, 1);
    EXPECT_EQ(out.station, 0);
    ExpectAt(out.A, 5000, 5000, 100);
    ExpectAt(out.C, 5010, 5000, 100);
    ExpectAt(out.D, 5030, 5000, 100);
    ExpectAt(out.B, 5040, 5000, 100);
    // An azimuth of 0 is a value; a distance of 0 is not.
    in.azimuth = 0.0;
    EXPECT_EQ(refline::Solve(in).computed, 1);
    in.d2 = 0.0;
    EXPECT_EQ(refline::Solve(in).computed, 0);
}

// The station from two shots, left and right of the line: a third point of
// the line shot afterwards lands on the local line at its distance from A;
// the misclosure is the typed length minus the measured one.
TEST(ReferenceLineSolution, StationOnTheSideTheReadingsGive)
{
    const RefWorldPoint A{200.0, 300.0, 50.0}, B{230.0, 340.0, 51.0};   // 50.000 long
    const RefWorldPoint P{212.0, 316.0, 50.4};                            // 20 from A
    for (const RefWorldPoint S : {RefWorldPoint{180.0, 330.0, 49.0}, RefWorldPoint{240.0, 310.0, 49.5}}) {
        const double hi = 1.6, circle = 37.25;
        refline::Input in;
        in.height = hi;
        in.d1 = 10.0;
        in.d2 = 20.0;
        in.d3 = 20.02;
        in.azimuth = 120.0;
        in.shot1 = RefShot(S, hi, circle, A, 1.8);
        in.shot2 = RefShot(S, hi, circle, B, 1.3);
        in.received1 = in.received2 = 1;
        const refline::Solution out = refline::Solve(in);
        ASSERT_EQ(out.station, 1);
        EXPECT_NEAR(out.misclosure, 0.02, 1e-9);
        ExpectAt(out.B, RefAlong(out.A, 120.0, 50.0).x, RefAlong(out.A, 120.0, 50.0).y, 101.0);
        EXPECT_NEAR(out.S.z, 100.0 + (S.z - A.z), 1e-9);
        // Oriented with the azimuth S->A for shot 1's reading.
        const double dx = out.A.x - out.S.x, dy = out.A.y - out.S.y;
        const double toA = std::atan2(dx, dy) * 180.0 / kRefPi;
        const Shot third = RefShot(S, hi, circle, P, 1.5);
        const double plan = third.m_SlopeDist * std::sin(third.m_VAngle * kRefPi / 180.0);
        const Pnt landed = RefAlong(out.S, third.m_HzAngle + toA - in.shot1.m_HzAngle, plan);
        const Pnt expected = RefAlong(out.A, 120.0, 20.0);
        EXPECT_NEAR(landed.x, expected.x, 1e-6) << S.x;
        EXPECT_NEAR(landed.y, expected.y, 1e-6) << S.x;
    }
}

// A station needs both shots since the start; lengths that close no
// triangle or a zero side compute no station (and no NaN).
TEST(ReferenceLineSolution, NoStationWithoutATriangle)
{
    EXPECT_NEAR(refline::AngleAtA(3.0, 4.0, 5.0), 90.0, 1e-9);
    EXPECT_NEAR(refline::AngleAtA(1.0, 1.0, 2.0), 180.0, 1e-9);
    EXPECT_EQ(refline::AngleAtA(1.0, 1.0, 3.0), -1.0);
    EXPECT_EQ(refline::AngleAtA(0.0, 1.0, 1.0), -1.0);
    EXPECT_EQ(refline::AngleAtA(1.0, 0.0, 1.0), -1.0);
    refline::Input in;
    in.height = 1.5;
    in.d1 = in.d2 = in.d3 = 5.0;
    in.azimuth = 0.0;
    in.shot1 = Shot{0.0, 90.0, 10.0, 0.0};
    in.shot2 = Shot{90.0, 90.0, 10.0, 0.0};
    in.received2 = 1;
    EXPECT_EQ(refline::Solve(in).station, 0) << "shot 1 not received";
    in.received1 = 1;
    EXPECT_EQ(refline::Solve(in).station, 1);
    in.shot1.m_SlopeDist = 0.0;   // A on the station
    const refline::Solution out = refline::Solve(in);
    EXPECT_EQ(out.station, 0);
    EXPECT_EQ(out.computed, 1);
    EXPECT_FALSE(std::isnan(out.B.x));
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
