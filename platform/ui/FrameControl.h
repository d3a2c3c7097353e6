// Frame controls: the standard pictures of small controls (check box, radio
// button, push button, the arrows of scroll bars and drop-down lists) drawn
// into any device context, for windows that paint controls themselves (an
// owner-drawn list, a property tree's values).
//
// Drawn with the system colours; DFCS_INACTIVE draws greyed, DFCS_PUSHED
// pressed, DFCS_CHECKED checked, DFCS_FLAT without the bevelled edge.
#pragma once

#include "Dc.h"
#include "WinGeometry.h"
#include "WinTypes.h"

// Kinds.
inline constexpr UINT DFC_CAPTION = 1;
inline constexpr UINT DFC_MENU = 2;
inline constexpr UINT DFC_SCROLL = 3;
inline constexpr UINT DFC_BUTTON = 4;

// States of DFC_BUTTON.
inline constexpr UINT DFCS_BUTTONCHECK = 0x0000;
inline constexpr UINT DFCS_BUTTONRADIO = 0x0004;
inline constexpr UINT DFCS_BUTTON3STATE = 0x0008;
inline constexpr UINT DFCS_BUTTONPUSH = 0x0010;
// States of DFC_SCROLL.
inline constexpr UINT DFCS_SCROLLUP = 0x0000;
inline constexpr UINT DFCS_SCROLLDOWN = 0x0001;
inline constexpr UINT DFCS_SCROLLLEFT = 0x0002;
inline constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
inline constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
// Modifiers.
inline constexpr UINT DFCS_INACTIVE = 0x0100;
inline constexpr UINT DFCS_PUSHED = 0x0200;
inline constexpr UINT DFCS_CHECKED = 0x0400;
inline constexpr UINT DFCS_ADJUSTRECT = 0x2000;
inline constexpr UINT DFCS_FLAT = 0x4000;
inline constexpr UINT DFCS_MONO = 0x8000;

// Draws the control picture of kind/state into rect. FALSE for a kind this
// layer does not draw (captions, menus) or a null context.
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT kind, UINT state);
