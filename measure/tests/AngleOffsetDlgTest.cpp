// The angle offset and remote height dialog: the derived shot the pair
// gives (shown and stored alike), the pairs that give none, and the grid,
// result and Store button the surveyor sees on both screens.
#include "AngleOffsetDlg.h"

#include "LoadStr.h"
#include "MeasureDialogTest.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

constexpr double kAoUnset = -99999999.0;

Shot AoShot(double hz, double v, double sd = kAoUnset, double ht = 0.0)
{
    Shot s;
    s.m_HzAngle = hz;
    s.m_VAngle = v;
    s.m_SlopeDist = sd;
    s.m_TargetHeight = ht;
    return s;
}

using AngleOffsetDlgTest = MeasureDialogTest;

} // namespace

// The angle offset keeps the point's direction and the prism's zenith and
// target height; its distance is the prism's divided by the cosine of the
// angle between them, and kept where that cosine is 0. The result shown is
// the distance from the prism to that same derived point.
TEST(AngleOffsetDerived, AngleOffsetTable)
{
    const struct {
        double pointHz, prismHz, sd, wantSd, wantResult;
    } cases[] = {
        {30.0, 30.0, 50.0, 50.0, 0.0},
        {60.0, 0.0, 50.0, 100.0, 100.0 * std::sin(M_PI / 3.0)},
        {359.0, 1.0, 20.0, 20.0 / std::cos(2.0 * M_PI / 180.0), 20.0 * std::tan(2.0 * M_PI / 180.0)},
        {90.0, 0.0, 12.0, 12.0, 12.0 * std::sqrt(2.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointHz);
        const Shot prism = AoShot(c.prismHz, 90.0, c.sd, 1.5);
        Shot derived;
        ASSERT_TRUE(CAngleOffsetDlg::DerivedShot(AoShot(c.pointHz, 80.0), prism, CAngleOffsetDlg::kAngleOffset,
                                                 &derived));
        EXPECT_DOUBLE_EQ(derived.m_HzAngle, c.pointHz);
        EXPECT_DOUBLE_EQ(derived.m_VAngle, 90.0);
        EXPECT_DOUBLE_EQ(derived.m_TargetHeight, 1.5);
        EXPECT_NEAR(derived.m_SlopeDist, c.wantSd, 1e-9);
        EXPECT_NEAR(CAngleOffsetDlg::ResultValue(prism, derived, CAngleOffsetDlg::kAngleOffset), c.wantResult, 1e-6);
    }
}

// Remote height: the point on the prism's vertical at the first zenith
// angle, target height 0; the result is its height above the prism's point.
// Straight up or down (zenith 0 or 180) no such point exists.
TEST(AngleOffsetDerived, RemoteHeightTable)
{
    const struct {
        double pointV, prismV, sd, ht;
        bool formed;
        double wantResult;
    } cases[] = {
        {90.0, 90.0, 40.0, 1.8, true, 1.8},
        {45.0, 90.0, 40.0, 1.5, true, 41.5},
        {135.0, 90.0, 40.0, 0.0, true, -40.0},
        {0.0, 90.0, 40.0, 1.5, false, 0.0},
        {180.0, 90.0, 40.0, 1.5, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointV);
        const Shot prism = AoShot(10.0, c.prismV, c.sd, c.ht);
        Shot derived;
        ASSERT_EQ(CAngleOffsetDlg::DerivedShot(AoShot(12.0, c.pointV), prism, CAngleOffsetDlg::kRemoteHeight, &derived),
                  c.formed);
        if (!c.formed)
            continue;
        EXPECT_DOUBLE_EQ(derived.m_HzAngle, 10.0);
        EXPECT_DOUBLE_EQ(derived.m_VAngle, c.pointV);
        EXPECT_DOUBLE_EQ(derived.m_TargetHeight, 0.0);
        EXPECT_NEAR(CAngleOffsetDlg::ResultValue(prism, derived, CAngleOffsetDlg::kRemoteHeight), c.wantResult, 1e-6);
    }
}

// A pair with an unset angle, or without the prism's distance, gives none.
TEST(AngleOffsetDerived, IncompletePairsGiveNone)
{
    Shot derived;
    const Shot prism = AoShot(0.0, 90.0, 10.0);
    EXPECT_FALSE(CAngleOffsetDlg::DerivedShot(AoShot(kAoUnset, 90.0), prism, 0, &derived));
    EXPECT_FALSE(CAngleOffsetDlg::DerivedShot(AoShot(1.0, kAoUnset), prism, 1, &derived));
    EXPECT_FALSE(CAngleOffsetDlg::DerivedShot(AoShot(1.0, 90.0), AoShot(0.0, 90.0), 0, &derived));
}

// The steps the controller runs: the start shows an empty grid and the
// incomplete text; the angles-only shot fills column 1 with "--" for the
// distance and height; remote height straight up keeps Store disabled; the
// prism's shot completes the pair and enables Store. Each screen rendered.
TEST_F(AngleOffsetDlgTest, StepsOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(folder);
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(screen.first, screen.second);
        const std::string size = std::to_string(screen.first) + "x" + std::to_string(screen.second);
        CAngleOffsetDlg dlg;
        dlg.Prepare(nullptr, CAngleOffsetDlg::kRemoteHeight, 1);
        struct Seen {
            CString result, hz1, sd1, ht1, sd2;
            BOOL store = TRUE;
        };
        Seen start, straightUp, complete;
        auto look = [](CWnd* w, CAngleOffsetDlg& d, Seen& seen) {
            vl::ui::test::ProcessEvents();
            w->GetDlgItemText(CAngleOffsetDlg::IDC_RESULT, seen.result);
            seen.hz1 = d.GetGrid().GetItemText(1, 1);
            seen.sd1 = d.GetGrid().GetItemText(3, 1);
            seen.ht1 = d.GetGrid().GetItemText(4, 1);
            seen.sd2 = d.GetGrid().GetItemText(3, 2);
            seen.store = w->GetDlgItem(CAngleOffsetDlg::IDC_STORE)->IsWindowEnabled();
        };
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                look(w, dlg, start);
                                Shot up = AoShot(10.0, 0.0);
                                dlg.Prepare(&up, CAngleOffsetDlg::kRemoteHeight, 0);
                                look(w, dlg, straightUp);
                                Shot point = AoShot(10.0, 60.0);
                                dlg.Prepare(&point, CAngleOffsetDlg::kRemoteHeight, 0);
                                dlg.OnMeasureSecond();
                            }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetCurrentSlot(), 1);
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            Shot prism = AoShot(10.0, 90.0, 30.0, 1.5);
            dlg.Prepare(&prism, CAngleOffsetDlg::kRemoteHeight, 0);
            look(w, dlg, complete);
            EXPECT_TRUE(vl::ui::RenderToPng(w, folder + "/angle_offset_height_" + size + ".png"));
        }).End(IDCANCEL));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);

        const CString incomplete{CLoadStr(CAngleOffsetDlg::IDS_INCOMPLETE)};
        EXPECT_EQ(start.result, incomplete);
        EXPECT_TRUE(start.hz1.IsEmpty());
        EXPECT_FALSE(start.store);
        EXPECT_EQ(straightUp.result, incomplete);
        EXPECT_FALSE(straightUp.hz1.IsEmpty());
        EXPECT_EQ(straightUp.sd1, CString(L"--"));
        EXPECT_EQ(straightUp.ht1, CString(L"--"));
        EXPECT_TRUE(straightUp.sd2.IsEmpty());
        EXPECT_FALSE(straightUp.store);
        EXPECT_TRUE(complete.store);
        EXPECT_FALSE(complete.sd2.IsEmpty());
        // 30 / tan(60) above the instrument, the prism 1.5 below it.
        EXPECT_NE(complete.result.Find(L"18.82"), -1);
    }
}
