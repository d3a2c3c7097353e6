// The station-and-offset bar on a figure: the point at a station and
// offset, a point's station and offset with a start station, the sides
// kept across mode changes, offset figures of a closed figure stored to both
// sides, the arc-limit message once per side change, no offset figures for
// an alignment, and the bar's look on both screens.
#include "../../points/tests/PointBarsTestSupport.h"
#include "../../totalstation/tests/PointsTestInstruments.h"

#include "ControlsList.h"
#include "Figures.h"
#include "LoadStr.h"
#include "OffsetToolbar.h"
#include "Prompt.h"
#include "TraverseCtrlBase.h"

#include <array>
#include <memory>

namespace {

class OffsetToolbarTest : public pointstest::PointBarsTest {
protected:
    CPointsTestInstruments m_instruments{m_app, &m_doc};

protected:
    std::unique_ptr<COffsetToolbar> MakeBar(int w, int h, FigInfo* figure, Object* alignment = nullptr,
                                            CgPoint* point = nullptr)
    {
        m_app.SetScreenSize(w, h);
        CFrameWnd* host = MakeHost(w, h);
        auto bar = std::make_unique<COffsetToolbar>();
        EXPECT_TRUE(bar->CreateBar(host, COffsetToolbar::IDD, CBRS_BOTTOM | WS_VISIBLE, COffsetToolbar::IDD));
        bar->Start(figure, alignment, point);
        host->RecalcLayout();
        bar->LayoutNow();
        vl::ui::test::ProcessEvents();
        return bar;
    }
    // A figure through the given nodes (x, y, kind).
    static void Nodes(FigInfo& f, std::initializer_list<std::array<double, 3>> nodes)
    {
        for (const auto& n : nodes)
            f.Append(n[0], n[1], 0.0, static_cast<short>(n[2]), 0, 0);
    }
    static int ComboCount(COffsetToolbar& bar)
    {
        return static_cast<CComboBox*>(bar.GetDlgItem(COffsetToolbar::IDC_MODE))->GetCount();
    }
};

// Northwards from (0,0): station 1020 with start station 1000 and offset 3
// to the right is (3, 20); the point at (-2.5, 25) is station 1025 and
// offset -2.5; going back to mode 0 makes that "left 2.5".
TEST_F(OffsetToolbarTest, PointAtStationAndStationOfPoint)
{
    FigInfo line;
    Nodes(line, {{0, 0, 0}, {0, 50, 0}});
    auto bar = MakeBar(480, 640, &line);
    EXPECT_EQ(bar->GetMode(), 2);
    EXPECT_EQ(ComboCount(*bar), 3);
    bar->SelectMode(0);
    bar->SetSide(1);
    bar->SetValues(1000.0, 1020.0, 3.0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    EXPECT_NEAR(bar->GetPointA().x, 3.0, 1e-9);
    EXPECT_NEAR(bar->GetPointA().y, 20.0, 1e-9);
    EXPECT_NEAR(bar->GetPointB().x, 0.0, 1e-9);

    ASSERT_EQ(Store(L"P1", -2.5, 25.0, 0.0), 1);
    bar->SelectMode(1);
    bar->Notify(2382, P(L"P1"), nullptr, 0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    EXPECT_NEAR(bar->GetStation(), 1025.0, 1e-9);
    EXPECT_NEAR(bar->GetOffset(), -2.5, 1e-9);
    EXPECT_NEAR(bar->GetPointB().y, 25.0, 1e-9);
    bar->SelectMode(0);
    EXPECT_EQ(bar->GetSide(), 0);
    EXPECT_NEAR(bar->GetOffset(), 2.5, 1e-9);
    bar->DestroyWindow();
}

// A figure of two legs, north 50 then east 20, worked through the
// alignment built from it: station 60 lies 10 along the second leg (2 to
// its right is south); a point beside the second leg is found there; after
// the figure is reversed station 0 is its old end.
TEST_F(OffsetToolbarTest, StationsRunOnAcrossTheFiguresSegments)
{
    FigInfo line;
    Nodes(line, {{0, 0, 0}, {0, 50, 0}, {20, 50, 0}});
    auto bar = MakeBar(480, 640, &line);
    bar->SelectMode(0);
    bar->SetSide(1);
    bar->SetValues(0.0, 60.0, 2.0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    EXPECT_NEAR(bar->GetPointA().x, 10.0, 1e-9);
    EXPECT_NEAR(bar->GetPointA().y, 48.0, 1e-9);

    ASSERT_EQ(Store(L"Q1", 15.0, 53.0, 0.0), 1);
    bar->SelectMode(1);
    bar->Notify(2382, P(L"Q1"), nullptr, 0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    EXPECT_NEAR(bar->GetStation(), 65.0, 1e-9);
    EXPECT_NEAR(bar->GetOffset(), -3.0, 1e-9);

    bar->SelectMode(0);
    TapControl(bar.get(), COffsetToolbar::IDC_REVERSE);
    bar->SetSide(1);
    bar->SetValues(0.0, 5.0, 0.0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    EXPECT_NEAR(bar->GetPointA().x, 15.0, 1e-9);
    EXPECT_NEAR(bar->GetPointA().y, 50.0, 1e-9);
    bar->DestroyWindow();
}

// Both sides chosen in mode 2 become left in modes 0 and 1; an alignment
// offers no offset figures.
TEST_F(OffsetToolbarTest, SidesAcrossModesAndNoFiguresForAnAlignment)
{
    FigInfo line;
    Nodes(line, {{0, 0, 0}, {0, 50, 0}});
    auto bar = MakeBar(480, 640, &line);
    bar->SetSide(2);
    EXPECT_EQ(bar->GetSide(), 2);
    bar->SelectMode(0);
    EXPECT_EQ(bar->GetSide(), 0);
    EXPECT_EQ(bar->IsDlgButtonChecked(COffsetToolbar::IDC_LEFT), BST_CHECKED);
    bar->DestroyWindow();
    Object alignment;
    auto aligned = MakeBar(480, 640, nullptr, &alignment);
    EXPECT_EQ(ComboCount(*aligned), 2);
    EXPECT_NE(aligned->GetMode(), 2);
    aligned->DestroyWindow();
}

// A closed square offset 1 to both sides: two closed figures, each stored
// as four new points whose last node reuses the first point.
TEST_F(OffsetToolbarTest, ClosedFigureStoredToBothSides)
{
    FigInfo square;
    Nodes(square, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
    auto bar = MakeBar(480, 640, &square);
    bar->SetSide(2);
    bar->SetValues(0.0, 0.0, 1.0);
    ASSERT_EQ(bar->IsResultValid(), 1);
    m_app.GetTraverseCtrlBase()->SetPointId(L"100", 0, 0);
    const int before = m_store.GetPointCount();
    EXPECT_EQ(bar->Store(), 8);
    EXPECT_EQ(m_store.GetPointCount(), before + 8);
    for (int right = 0; right < 2; ++right) {
        const FigInfo* f = bar->GetPreview(right);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->First()->point.GetIdTxt(), f->Last()->point.GetIdTxt());
        CgPoint* first = P(f->First()->point.GetIdTxt());
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(first->getEasting(), right ? 1.0 : -1.0, 1e-9);
        EXPECT_NEAR(first->getNorthing(), right ? 1.0 : -1.0, 1e-9);
    }
    bar->DestroyWindow();
}

// An arc first, its centre on the right at radius 10: 12 to the right is
// refused with one message, until the side changes.
TEST_F(OffsetToolbarTest, ArcLimitMessageOncePerSideChange)
{
    FigInfo arc;
    Nodes(arc, {{0, 10, 0}, {10, 10, 1}, {10, 20, 0}, {30, 20, 0}});
    auto bar = MakeBar(480, 640, &arc);
    const std::size_t prompts = CPrompt::Shown().size();
    bar->SetSide(1);
    bar->SetValues(0.0, 0.0, 12.0);
    EXPECT_EQ(bar->IsResultValid(), 0);
    bar->SetValues(0.0, 0.0, 13.0);
    EXPECT_EQ(CPrompt::Shown().size(), prompts + 1);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(COffsetToolbar::IDS_LIMIT_TEXT)));
    bar->SetSide(2);
    EXPECT_EQ(CPrompt::Shown().size(), prompts + 2);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(COffsetToolbar::IDS_LIMIT_TEXT)) +
                                                   CString(CLoadStr(COffsetToolbar::IDS_LIMIT_RIGHT)));
    bar->SetSide(0);
    EXPECT_EQ(bar->IsResultValid(), 1);
    bar->DestroyWindow();
}

TEST_F(OffsetToolbarTest, LooksFinishedOnBothScreens)
{
    FigInfo line;
    Nodes(line, {{0, 0, 0}, {0, 50, 0}, {30, 60, 0}});
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        for (int mode : {0, 2}) {
            auto bar = MakeBar(size.first, size.second, &line);
            bar->SelectMode(mode);
            bar->SetValues(1000.0, 1020.0, 3.0);
            bar->LayoutNow();
            Render(*bar, "offset_bar_mode" + std::to_string(mode) + "_" + std::to_string(size.first) + "x" +
                             std::to_string(size.second) + ".png");
            bar->DestroyWindow();
        }
    }
}

} // namespace
