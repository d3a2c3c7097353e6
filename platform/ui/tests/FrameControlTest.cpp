// Frame controls drawn into a memory context.
#include "Dc.h"
#include "FrameControl.h"
#include "Gdi.h"
#include "SysMetrics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws one frame control at 2 to 16 in a 20 by 20 bitmap prefilled with a marker colour, and
// returns all 400 pixels row by row, so pixel x, y is at y * 20 + x. The tests compare these
// pictures with each other, and look for the marker to see where nothing was drawn.
std::vector<COLORREF> Draw(UINT kind, UINT state, BOOL* result = nullptr)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 20, 20);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
    CRect rc(2, 2, 16, 16);
    const BOOL ok = ::DrawFrameControl(dc.GetSafeHdc(), rc, kind, state);
    if (result)
        *result = ok;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    // A bitmap must not be deleted while it is selected, so the old one goes back before the
    // destructors run.
    dc.SelectObject(old);
    return pixels;
}

TEST(FrameControl, StatesLookDifferentAndStayInTheirRectangle)
{
    const auto unchecked = Draw(DFC_BUTTON, DFCS_BUTTONCHECK);
    const auto checked = Draw(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    const auto inactive = Draw(DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
    EXPECT_NE(unchecked, checked);
    EXPECT_NE(checked, inactive);
    // The inside of an unchecked box is the window colour; a checked one has
    // its mark in the text colour.
    EXPECT_EQ(unchecked[9 * 20 + 9], ::GetSysColor(COLOR_WINDOW));
    int marked = 0;
    for (COLORREF p : checked)
        marked += p == ::GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
    EXPECT_GT(marked, 5);

    const auto arrow = Draw(DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    const auto push = Draw(DFC_BUTTON, DFCS_BUTTONPUSH);
    EXPECT_NE(arrow, push);
    for (const auto* pixels : {&unchecked, &checked, &arrow, &push}) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The right and bottom edges are exclusive, so column 16 and row 16 already count
                // as outside.
                if (x < 2 || y < 2 || x >= 16 || y >= 16) {
                    ASSERT_EQ((*pixels)[static_cast<std::size_t>(y * 20 + x)], RGB(1, 2, 3)) << x << "," << y;
                }
            }
        }
    }
}

TEST(FrameControl, UnknownKindsAreRefused)
{
    // Starts as TRUE, so the FALSE expected below can only come from the call.
    BOOL ok = TRUE;
    const auto pixels = Draw(DFC_CAPTION, 0, &ok);
    EXPECT_FALSE(ok);
    for (COLORREF p : pixels)
        ASSERT_EQ(p, RGB(1, 2, 3));
    RECT rc{0, 0, 4, 4};
    EXPECT_FALSE(::DrawFrameControl(nullptr, &rc, DFC_BUTTON, 0));
}

} // namespace
