// Windows whose background comes only from erasing (a bar drawn by its
// WM_ERASEBKGND, its labels transparent on it): every paint the window
// system asks for erases first, and only what the program invalidates
// without erasing is painted over what is there.
#include "Controls.h"
#include "Dc.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kBarColourErase = RGB(40, 160, 90);
const COLORREF kBlockColourErase = RGB(200, 30, 30);

// A bar painted only when erased; its paint draws nothing.
class ErasedBar : public CWnd {
public:
    int erases = 0;
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        ++erases;
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, kBarColourErase);
        return TRUE;
    }
    void OnPaint() override { CPaintDC dc(this); }
    // Labels on the bar are transparent.
    HBRUSH OnCtlColor(CDC* dc, CWnd*, UINT) override
    {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ErasedBar, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A solid block on the bar.
class SolidBlock : public CWnd {
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kBlockColourErase);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SolidBlock, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

// A transparent label whose text gets shorter shows the bar where the
// longer text was, not the old letters.
TEST(Erase, ATransparentLabelShowsTheBarBehindItsNewText)
{
    ErasedBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    CStatic label;
    ASSERT_TRUE(label.Create(L"WWWWWWWWWWWW", WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 50), &bar, 2));
    vl::ui::test::ProcessEvents();
    auto inkRight = [&] {
        const vl::ui::test::Picture picture = vl::ui::test::ScreenPicture(&bar);
        int ink = 0;
        for (int y = 10; y < 50; ++y)
            for (int x = 100; x < 190; ++x)
                ink += picture.At(x, y) != kBarColourErase;
        return ink;
    };
    ASSERT_GT(inkRight(), 0);   // the long text reaches there
    label.SetWindowText(L"W");
    EXPECT_EQ(inkRight(), 0);
}

// A block moved away leaves the bar's colour where it was, not its own
// stale pixels; a paint the program asks for without erasing keeps what
// the bar shows.
TEST(Erase, APlaceUncoveredInABarShowsTheBarsBackground)
{
    ErasedBar bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60), nullptr, 0));
    SolidBlock block;
    ASSERT_TRUE(block.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &bar, 1));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(vl::ui::test::ScreenPicture(&bar).At(20, 20), kBlockColourErase);

    block.MoveWindow(120, 10, 40, 40);
    const vl::ui::test::Picture moved = vl::ui::test::ScreenPicture(&bar);
    EXPECT_EQ(moved.At(20, 20), kBarColourErase);
    EXPECT_EQ(moved.At(130, 20), kBlockColourErase);

    const int erases = bar.erases;
    bar.Invalidate(FALSE);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.erases, erases);
    bar.Invalidate(TRUE);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(bar.erases, erases + 1);
    EXPECT_EQ(vl::ui::test::ScreenPicture(&bar).At(20, 20), kBarColourErase);
}
