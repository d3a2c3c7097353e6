// The off-screen buffer's fill, partial copy (cut at its edges), stretch,
// and copy and stretch into a window's client area as the screen shows it.
#include "STScreenBuffer.h"

#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBufRed = RGB(255, 0, 0);
constexpr COLORREF kBufBlue = RGB(0, 0, 255);
constexpr COLORREF kBufWhite = RGB(255, 255, 255);

// A 2 x 2 buffer: red on the left column, blue on the right.
void MakeTwoColumns(CSTScreenBuffer& b)
{
    ASSERT_TRUE(b.Create(2, 2));
    ASSERT_TRUE(b.Fill(kBufRed));
    b.GetDC()->FillSolidRect(1, 0, 1, 2, kBufBlue);
}

TEST(STScreenBuffer, FillPartAndStretch)
{
    CSTScreenBuffer empty;
    EXPECT_FALSE(empty.Fill(kBufRed));

    CSTScreenBuffer source;
    MakeTwoColumns(source);
    EXPECT_EQ(source.GetPixel(0, 1), kBufRed);
    EXPECT_EQ(source.GetPixel(1, 1), kBufBlue);

    // A part: the right column only, to (5, 5); a part reaching past the
    // buffer keeps to what it has, and one wholly outside draws nothing.
    CSTScreenBuffer target;
    ASSERT_TRUE(target.Create(8, 8));
    EXPECT_TRUE(source.DrawPart(target.GetDC(), 5, 5, 4, 4, 1, 0));
    EXPECT_EQ(target.GetPixel(5, 5), kBufBlue);
    EXPECT_EQ(target.GetPixel(5, 6), kBufBlue);
    EXPECT_EQ(target.GetPixel(6, 5), kBufWhite);
    EXPECT_EQ(target.GetPixel(4, 5), kBufWhite);
    EXPECT_TRUE(source.DrawPart(target.GetDC(), 0, 0, 2, 2, -1, 0));
    EXPECT_EQ(target.GetPixel(0, 0), kBufWhite) << "the column left of the buffer stays";
    EXPECT_EQ(target.GetPixel(1, 0), kBufRed);
    EXPECT_EQ(target.GetPixel(2, 0), kBufWhite);
    EXPECT_FALSE(source.DrawPart(target.GetDC(), 0, 0, 2, 2, 2, 0));

    // Stretched into 4 x 4 at (4, 4): each column two pixels wide.
    ASSERT_TRUE(target.Fill(kBufWhite));
    EXPECT_TRUE(source.StretchDraw(target.GetDC(), CRect(4, 4, 8, 8)));
    EXPECT_EQ(target.GetPixel(4, 4), kBufRed);
    EXPECT_EQ(target.GetPixel(5, 7), kBufRed);
    EXPECT_EQ(target.GetPixel(6, 4), kBufBlue);
    EXPECT_EQ(target.GetPixel(7, 7), kBufBlue);
    EXPECT_EQ(target.GetPixel(3, 4), kBufWhite);
    EXPECT_FALSE(source.StretchDraw(target.GetDC(), CRect(4, 4, 4, 8)));
}

TEST(STScreenBuffer, CopyAndStretchToAWindow)
{
    vl::ui::test::Reset();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"Buffer", WS_POPUP | WS_VISIBLE, CRect(0, 0, 60, 40), nullptr, 0));
    CSTScreenBuffer source;
    MakeTwoColumns(source);
    EXPECT_TRUE(source.CopyToWindow(&host, CRect(10, 10, 12, 12)));
    EXPECT_TRUE(source.StretchToWindow(&host, CRect(30, 10, 50, 30)));
    const vl::ui::test::Picture pic = vl::ui::test::ScreenPicture(&host);
    ASSERT_EQ(pic.width, 60);
    EXPECT_EQ(pic.At(10, 10), kBufRed);
    EXPECT_EQ(pic.At(11, 11), kBufBlue);
    EXPECT_NE(pic.At(12, 11), kBufBlue);
    EXPECT_EQ(pic.At(30, 10), kBufRed);
    EXPECT_EQ(pic.At(39, 29), kBufRed);
    EXPECT_EQ(pic.At(40, 10), kBufBlue);
    EXPECT_EQ(pic.At(49, 29), kBufBlue);
    EXPECT_NE(pic.At(50, 20), kBufBlue);
    CWnd none;
    EXPECT_FALSE(source.CopyToWindow(&none, CRect(0, 0, 2, 2)));
    host.DestroyWindow();
}

} // namespace
