// The offset intersection bar driven by keys: two lines by point, direction
// and offset crossing where expected, parallel lines and a missing offset
// that leave store disabled, a direction that does not read counting as
// north, a new pick that forgets the old point, and the look on both
// screens.
#include "../../points/tests/PointBarsTestSupport.h"
#include "../../totalstation/tests/PointsTestInstruments.h"

#include "OffsetX.h"
#include "Prompt.h"

#include <memory>

namespace {

class OffsetXTest : public pointstest::PointBarsTest {
protected:
    CPointsTestInstruments m_instruments{m_app, &m_doc};

protected:
    void SetUp() override
    {
        PointBarsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"A", 0.0, 0.0, 10.0), 1);
        ASSERT_EQ(Store(L"B", 100.0, 50.0, 12.0), 1);
    }
    std::unique_ptr<COffsetX> MakeBar(int w, int h)
    {
        m_app.SetScreenSize(w, h);
        CFrameWnd* host = MakeHost(w, h);
        auto bar = std::make_unique<COffsetX>();
        EXPECT_TRUE(bar->CreateBar(host, COffsetX::IDD, CBRS_BOTTOM | WS_VISIBLE, COffsetX::IDD));
        bar->Start();
        host->RecalcLayout();
        bar->LayoutNow();
        vl::ui::test::ProcessEvents();
        return bar;
    }
    // Types into a field and leaves it for the next one.
    static void Enter(COffsetX& bar, UINT id, const std::wstring& text, UINT next)
    {
        for (UINT target : {id, next}) {
            // A prompt that closed leaves the desktop without an active window.
            bar.GetTopLevelParent()->SetActiveWindow();
            vl::ui::test::ProcessEvents();
            CWnd* edit = bar.GetDlgItem(static_cast<int>(target));
            ASSERT_NE(edit, nullptr) << target;
            CRect rc;
            edit->GetClientRect(&rc);
            ASSERT_TRUE(vl::ui::test::DesktopTap(edit, rc.CenterPoint()));
            vl::ui::test::ProcessEvents();
            if (target == id) {
                ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
                if (text.empty())
                    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
                else
                    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
            }
        }
        vl::ui::test::ProcessEvents();
    }
    static void Line(COffsetX& bar, int line, const wchar_t* id, const wchar_t* direction, const wchar_t* offset)
    {
        const UINT ids[2][3] = {{COffsetX::IDC_ID1, COffsetX::IDC_DIR1, COffsetX::IDC_OFF1},
                                {COffsetX::IDC_ID2, COffsetX::IDC_DIR2, COffsetX::IDC_OFF2}};
        Enter(bar, ids[line][0], id, ids[line][1]);
        Enter(bar, ids[line][1], direction, ids[line][2]);
        // Leaving an id that names a point moves on to its direction: the
        // offset is left for the direction, never for an id.
        Enter(bar, ids[line][2], offset, ids[line][1]);
    }
    static bool StoreEnabled(COffsetX& bar) { return bar.GetDlgItem(COffsetX::IDC_STORE)->IsWindowEnabled() != 0; }
};

// A north line 5 to the right of A (x = 5) and an east line 10 to the left
// of B (y = 60) cross at (5, 60).
TEST_F(OffsetXTest, TwoOffsetLinesCross)
{
    auto bar = MakeBar(480, 640);
    EXPECT_FALSE(StoreEnabled(*bar));
    Line(*bar, 0, L"A", L"0", L"5");
    Line(*bar, 1, L"B", L"90", L"-10");
    ASSERT_EQ(bar->IsSet(COffsetX::kCrossing), 1);
    EXPECT_NEAR(bar->GetCrossing().x, 5.0, 1e-9);
    EXPECT_NEAR(bar->GetCrossing().y, 60.0, 1e-9);
    EXPECT_TRUE(StoreEnabled(*bar));
    // The same direction through both points: no crossing.
    Line(*bar, 1, L"B", L"0", L"-10");
    EXPECT_EQ(bar->IsSet(COffsetX::kCrossing), 0);
    EXPECT_FALSE(StoreEnabled(*bar));
}

TEST_F(OffsetXTest, EmptyOffsetBadDirectionAndRepick)
{
    auto bar = MakeBar(480, 640);
    Line(*bar, 0, L"A", L"0", L"");
    Line(*bar, 1, L"B", L"90", L"-10");
    EXPECT_EQ(bar->IsSet(COffsetX::kOff1), 0);
    EXPECT_EQ(bar->IsSet(COffsetX::kCrossing), 0);
    const std::size_t prompts = CPrompt::Shown().size();
    Line(*bar, 0, L"A", L"nonsense", L"5");
    EXPECT_GT(CPrompt::Shown().size(), prompts);
    EXPECT_EQ(bar->IsSet(COffsetX::kDir1), 1);
    ASSERT_EQ(bar->IsSet(COffsetX::kCrossing), 1);
    EXPECT_NEAR(bar->GetCrossing().x, 5.0, 1e-9) << "the bad direction counts as north";
    TapControl(bar.get(), COffsetX::IDC_PICK1);
    EXPECT_EQ(bar->IsSet(COffsetX::kPoint1), 0);
    EXPECT_EQ(bar->IsSet(COffsetX::kCrossing), 0);
    bar->SetPickedPoint(0, P(L"A"));
    EXPECT_EQ(bar->IsSet(COffsetX::kCrossing), 1);
}

TEST_F(OffsetXTest, LooksFinishedOnBothScreens)
{
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        auto bar = MakeBar(size.first, size.second);
        Line(*bar, 0, L"A", L"0", L"5");
        Line(*bar, 1, L"B", L"90", L"-10");
        Render(*bar, "offset_intersection_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png");
        bar->DestroyWindow();
    }
}

} // namespace
