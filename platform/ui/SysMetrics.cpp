// System colours and metrics of the handheld's screen.

#include "SysMetrics.h"

#include "detail/GdiImpl.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

// A light theme: white work areas, light grey faces, blue highlights.
constexpr std::array<COLORREF, 31> kDefaultColours = {
    RGB(200, 200, 200),   // COLOR_SCROLLBAR
    RGB(0, 78, 152),      // COLOR_BACKGROUND
    RGB(0, 84, 166),      // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),   // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),   // COLOR_MENU
    RGB(255, 255, 255),   // COLOR_WINDOW
    RGB(100, 100, 100),   // COLOR_WINDOWFRAME
    RGB(0, 0, 0),         // COLOR_MENUTEXT
    RGB(0, 0, 0),         // COLOR_WINDOWTEXT
    RGB(255, 255, 255),   // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),   // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),   // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),   // COLOR_APPWORKSPACE
    RGB(0, 120, 215),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255),   // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),   // COLOR_BTNFACE
    RGB(160, 160, 160),   // COLOR_BTNSHADOW
    RGB(109, 109, 109),   // COLOR_GRAYTEXT
    RGB(0, 0, 0),         // COLOR_BTNTEXT
    RGB(67, 78, 84),      // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),   // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),   // COLOR_3DDKSHADOW
    RGB(227, 227, 227),   // COLOR_3DLIGHT
    RGB(0, 0, 0),         // COLOR_INFOTEXT
    RGB(255, 255, 225),   // COLOR_INFOBK
    RGB(0, 0, 0),         // 25: unused
    RGB(0, 102, 204),     // COLOR_HOTLIGHT
    RGB(153, 180, 209),   // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),   // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),     // COLOR_MENUHILIGHT
    RGB(240, 240, 240),   // COLOR_MENUBAR
};

// Guards g_colours alone. The screen size and the density are atomics of their own, so reading
// them takes no lock.
std::mutex g_mutex;
std::array<COLORREF, 31> g_colours = kDefaultColours;
std::atomic<int> g_screenCx{480};
std::atomic<int> g_screenCy{640};
std::atomic<int> g_dpi{96};

// Clears the flag bit and then checks the range, so 0x4000000F becomes 15 (COLOR_BTNFACE), while
// 31 and negative values give -1. Index 25 passes and reads the unused black slot. GetSysColor and
// SetSysColors both go through here, so they agree on which indexes exist.
int ColourIndex(int index)
{
    index &= ~SYS_COLOR_INDEX_FLAG;
    return index >= 0 && index < static_cast<int>(kDefaultColours.size()) ? index : -1;
}

} // namespace

COLORREF GetSysColor(int index)
{
    const int i = ColourIndex(index);
    if (i < 0)
        return 0;
    std::lock_guard lock(g_mutex);
    return g_colours[static_cast<std::size_t>(i)];
}

HBRUSH GetSysColorBrush(int index)
{
    // The address of the brush object serves as the handle, and an empty result becomes a null
    // handle.
    auto b = vl::ui::detail::SysColorBrushObject(index);
    return b ? static_cast<HBRUSH>(reinterpret_cast<HGDIOBJ>(b.get())) : nullptr;
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours)
{
    // A count of 0 is valid even with null arrays: it changes nothing and returns TRUE.
    if (count < 0 || (count > 0 && (!indexes || !colours)))
        return FALSE;
    // One lock covers the whole batch, so no GetSysColor call runs between two of its changes.
    std::lock_guard lock(g_mutex);
    for (int k = 0; k < count; ++k) {
        const int i = ColourIndex(indexes[k]);
        // An unknown index is skipped while the rest still apply, and the result stays TRUE. When
        // an index occurs twice, the later colour wins. The mask drops the top byte, so a stored
        // colour compares equal to one built with RGB().
        if (i >= 0)
            g_colours[static_cast<std::size_t>(i)] = colours[k] & 0xFFFFFF;
    }
    return TRUE;
}

int GetSystemMetrics(int index)
{
    using vl::ui::ScaleForDpi;
    const int cx = g_screenCx.load();
    const int cy = g_screenCy.load();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED: return cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED: return cy;
    case SM_CXFULLSCREEN: return cx;
    // The screen height less one caption: at 96 dpi 640 - 23 = 617, at 192 dpi 640 - 46 = 594. The
    // screen size itself is in pixels and is not scaled.
    case SM_CYFULLSCREEN: return cy - ScaleForDpi(23);
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return ScaleForDpi(17);
    case SM_CYCAPTION: return ScaleForDpi(23);
    case SM_CYSMCAPTION: return ScaleForDpi(17);
    case SM_CYMENU: return ScaleForDpi(20);
    case SM_CXBORDER:
    // Stays one pixel at every density, unlike the other frame sizes.
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return ScaleForDpi(3);
    case SM_CXFRAME:
    case SM_CYFRAME: return ScaleForDpi(4);
    case SM_CXEDGE:
    case SM_CYEDGE: return ScaleForDpi(2);
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return ScaleForDpi(32);
    case SM_CXSMICON:
    case SM_CYSMICON: return ScaleForDpi(16);
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return ScaleForDpi(75);
    case SM_CXSIZE:
    case SM_CYSIZE: return ScaleForDpi(22);
    case SM_CXMIN: return ScaleForDpi(112);
    case SM_CYMIN: return ScaleForDpi(27);
    case SM_CXMINTRACK: return ScaleForDpi(112);
    case SM_CYMINTRACK: return ScaleForDpi(27);
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return ScaleForDpi(4);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return ScaleForDpi(13);
    case SM_MOUSEPRESENT: return 1;
    case SM_CMONITORS: return 1;
    case SM_DEBUG:
    case SM_SWAPBUTTON:
    case SM_MENUDROPALIGNMENT: return 0;
    // An unknown index gives 0, which callers cannot tell from a metric that really is 0.
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT, void* value, UINT)
{
    // Other actions fail without touching the caller's buffer.
    if (action != SPI_GETWORKAREA || !value)
        return FALSE;
    *static_cast<RECT*>(value) = RECT{0, 0, g_screenCx.load(), g_screenCy.load()};
    return TRUE;
}

namespace vl::ui {

void SetScreenSize(int cx, int cy)
{
    // The pair is taken or refused as a whole: (640, 0) leaves the old width in place too.
    if (cx <= 0 || cy <= 0)
        return;
    g_screenCx = cx;
    g_screenCy = cy;
}

CSize GetScreenSize() { return CSize(g_screenCx.load(), g_screenCy.load()); }

void ResetScreenSize()
{
    // The same numbers as the initial values of g_screenCx and g_screenCy; change them together.
    g_screenCx = 480;
    g_screenCy = 640;
}

void SetLogicalDpi(int dpi)
{
    // Setting the density already in force returns early, which spares a refresh of the fonts.
    if (dpi <= 0 || dpi == g_dpi.load())
        return;
    // Stored before the refresh, so that anything reading the density during it gets the new
    // value.
    g_dpi = dpi;
    detail::RefreshStockFonts();
}

int GetLogicalDpi() { return g_dpi.load(); }

// MulDiv multiplies before it divides and rounds to the nearest: at 120 dpi 23 becomes 28.75 and
// so 29, where plain integer division would give 28. At 96 dpi the value comes back unchanged.
int ScaleForDpi(int value) { return MulDiv(value, g_dpi.load(), 96); }

} // namespace vl::ui
