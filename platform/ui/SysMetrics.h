// System colours, system metrics and the screen the program runs on.
//
// The screen is the handheld's: 480x640 in portrait, 640x480 in landscape;
// the main frame sets it when it opens (SetScreenSize). Sizes of window parts
// (caption, frames, scroll bars) are those of the standard screen at 96 dots
// per inch, scaled when the logical density is set higher (SetLogicalDpi).
#pragma once

#include "Gdi.h"
#include "WinGeometry.h"
#include "WinTypes.h"

// System colour indexes (GetSysColor, GetSysColorBrush). The device's flag
// bit for system colour indexes (0x40000000) is accepted and ignored.
enum : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_DESKTOP = COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_3DFACE = COLOR_BTNFACE,
    COLOR_BTNSHADOW = 16,
    COLOR_3DSHADOW = COLOR_BTNSHADOW,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;

// System metric indexes (GetSystemMetrics).
enum : int {
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
    SM_CXVSCROLL = 2,
    SM_CYHSCROLL = 3,
    SM_CYCAPTION = 4,
    SM_CXBORDER = 5,
    SM_CYBORDER = 6,
    SM_CXDLGFRAME = 7,
    SM_CXFIXEDFRAME = SM_CXDLGFRAME,
    SM_CYDLGFRAME = 8,
    SM_CYFIXEDFRAME = SM_CYDLGFRAME,
    SM_CYVTHUMB = 9,
    SM_CXHTHUMB = 10,
    SM_CXICON = 11,
    SM_CYICON = 12,
    SM_CXCURSOR = 13,
    SM_CYCURSOR = 14,
    SM_CYMENU = 15,
    SM_CXFULLSCREEN = 16,
    SM_CYFULLSCREEN = 17,
    SM_MOUSEPRESENT = 19,
    SM_CYVSCROLL = 20,
    SM_CXHSCROLL = 21,
    SM_DEBUG = 22,
    SM_SWAPBUTTON = 23,
    SM_CXMIN = 28,
    SM_CYMIN = 29,
    SM_CXSIZE = 30,
    SM_CYSIZE = 31,
    SM_CXFRAME = 32,
    SM_CXSIZEFRAME = SM_CXFRAME,
    SM_CYFRAME = 33,
    SM_CYSIZEFRAME = SM_CYFRAME,
    SM_CXMINTRACK = 34,
    SM_CYMINTRACK = 35,
    SM_CXDOUBLECLK = 36,
    SM_CYDOUBLECLK = 37,
    SM_CXICONSPACING = 38,
    SM_CYICONSPACING = 39,
    SM_MENUDROPALIGNMENT = 40,
    SM_CXEDGE = 45,
    SM_CYEDGE = 46,
    SM_CXSMICON = 49,
    SM_CYSMICON = 50,
    SM_CYSMCAPTION = 51,
    SM_CXMAXIMIZED = 61,
    SM_CYMAXIMIZED = 62,
    SM_CXDRAG = 68,
    SM_CYDRAG = 69,
    SM_CXMENUCHECK = 71,
    SM_CYMENUCHECK = 72,
    SM_XVIRTUALSCREEN = 76,
    SM_YVIRTUALSCREEN = 77,
    SM_CXVIRTUALSCREEN = 78,
    SM_CYVIRTUALSCREEN = 79,
    SM_CMONITORS = 80,
};

// SystemParametersInfo actions.
enum : UINT {
    SPI_GETWORKAREA = 0x0030,
};

// The colour of a system colour index; 0 for an unknown index.
COLORREF GetSysColor(int index);
// A stock brush of a system colour (never deleted; it follows later
// SetSysColors changes); nullptr for an unknown index.
HBRUSH GetSysColorBrush(int index);
// Changes system colours (for a theme or a test). Windows already open keep
// what they drew until they repaint.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours);
int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the screen less nothing (the handheld has no task bar
// inside the program's screen) into the RECT param points to.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);

namespace vl::ui {

// The screen size that SM_CXSCREEN / SM_CYSCREEN report; 480x640 until the
// main frame sets it.
void SetScreenSize(int cx, int cy);
CSize GetScreenSize();
// Back to the 480x640 a host starts with (a host's end step, so that the
// next test of a one-process run starts on the screen a lone run has).
void ResetScreenSize();

// Logical dots per inch used to turn points into pixels (fonts) and to scale
// window-part sizes; 96 (the standard screen) until set. Stock fonts follow
// a change.
void SetLogicalDpi(int dpi);
int GetLogicalDpi();
// value scaled from 96 dots per inch to the logical density, rounded.
int ScaleForDpi(int value);

} // namespace vl::ui
