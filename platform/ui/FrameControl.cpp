// Frame controls drawn with the device context's own primitives.
#include "FrameControl.h"

#include "Gdi.h"
#include "SysMetrics.h"

#include <algorithm>

namespace {

COLORREF Mark(UINT state)
{
    return ::GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

// A filled triangle pointing in a direction, centred in rc, about half its size.
void Arrow(CDC* dc, const CRect& rc, UINT direction, COLORREF colour)
{
    const int size = std::max(2, std::min(rc.Width(), rc.Height()) / 4);
    const CPoint c = rc.CenterPoint();
    POINT pts[3];
    switch (direction) {
    case DFCS_SCROLLUP:
        pts[0] = {c.x - size, c.y + size / 2};
        pts[1] = {c.x + size, c.y + size / 2};
        pts[2] = {c.x, c.y - size / 2 - 1};
        break;
    case DFCS_SCROLLLEFT:
        pts[0] = {c.x + size / 2, c.y - size};
        pts[1] = {c.x + size / 2, c.y + size};
        pts[2] = {c.x - size / 2 - 1, c.y};
        break;
    case DFCS_SCROLLRIGHT:
        pts[0] = {c.x - size / 2, c.y - size};
        pts[1] = {c.x - size / 2, c.y + size};
        pts[2] = {c.x + size / 2 + 1, c.y};
        break;
    default:   // down, combo box
        pts[0] = {c.x - size, c.y - size / 2};
        pts[1] = {c.x + size, c.y - size / 2};
        pts[2] = {c.x, c.y + size / 2 + 1};
        break;
    }
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Polygon(pts, 3);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void CheckBox(CDC* dc, CRect rc, UINT state)
{
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    dc->FillSolidRect(rc, ::GetSysColor(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (state & DFCS_FLAT) {
        dc->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        rc.DeflateRect(1, 1);
    } else {
        dc->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (!(state & (DFCS_CHECKED | DFCS_BUTTON3STATE)))
        return;
    // A tick: down from the left third to the bottom, then up to the right.
    const int w = rc.Width();
    const int h = rc.Height();
    if (w < 4 || h < 4)
        return;
    const int thick = std::max(1, std::min(w, h) / 6);
    CPen pen(PS_SOLID, 1, Mark(state));
    CPen* old = dc->SelectObject(&pen);
    for (int t = 0; t < thick + 1; ++t) {
        const int x0 = rc.left + w / 5;
        const int y0 = rc.top + h / 2 - 1 + t;
        const int x1 = rc.left + w * 2 / 5;
        const int y1 = rc.top + h * 3 / 4 - 1 + t;
        const int x2 = rc.right - w / 5;
        const int y2 = rc.top + h / 4 - 1 + t;
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
        dc->LineTo(x2 + 1, y2 - 1);
    }
    dc->SelectObject(old);
}

void Radio(CDC* dc, const CRect& rc, UINT state)
{
    const bool inactive = (state & DFCS_INACTIVE) != 0;
    CBrush face(::GetSysColor(inactive ? COLOR_BTNFACE : COLOR_WINDOW));
    CPen frame(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CBrush* oldBrush = dc->SelectObject(&face);
    CPen* oldPen = dc->SelectObject(&frame);
    dc->Ellipse(rc);
    if (state & DFCS_CHECKED) {
        CRect dot = rc;
        dot.DeflateRect(rc.Width() / 3, rc.Height() / 3);
        CBrush mark(Mark(state));
        CPen markPen(PS_SOLID, 1, Mark(state));
        dc->SelectObject(&mark);
        dc->SelectObject(&markPen);
        dc->Ellipse(dot);
        dc->SelectObject(&frame);
        dc->SelectObject(&face);
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

} // namespace

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT kind, UINT state)
{
    CDC* dc = CDC::FromHandle(hdc);
    if (!dc || !rect)
        return FALSE;
    CRect rc(*rect);
    switch (kind) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH) {
            dc->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
            if (state & DFCS_FLAT)
                dc->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
            else
                dc->DrawEdge(&rc, (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        } else if (state & DFCS_BUTTONRADIO) {
            Radio(dc, rc, state);
        } else {
            CheckBox(dc, rc, state);
        }
        return TRUE;
    case DFC_SCROLL: {
        dc->FillSolidRect(rc, ::GetSysColor(COLOR_BTNFACE));
        CRect inner = rc;
        if (state & DFCS_FLAT)
            dc->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        else
            dc->DrawEdge(&inner, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const UINT direction = state & 0x000F;
        CRect arrowRect = rc;
        if (state & DFCS_PUSHED)
            arrowRect.OffsetRect(1, 1);
        Arrow(dc, arrowRect, direction == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : direction, Mark(state));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
