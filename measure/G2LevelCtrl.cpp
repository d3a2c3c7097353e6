#include "G2LevelCtrl.h"

#include "Dc.h"
#include "G2Data.h"
#include "Gdi.h"
#include "SysMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kFace = RGB(250, 250, 246);
constexpr COLORREF kRing = RGB(60, 60, 60);
constexpr COLORREF kRingIdle = RGB(170, 170, 170);
constexpr COLORREF kBubbleOk = RGB(0, 150, 60);
constexpr COLORREF kBubbleOut = RGB(220, 0, 0);

} // namespace

BOOL G2LevelCtrl::CreateCtrl(CWnd* parent, UINT id)
{
    return Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), parent, id);
}

void G2LevelCtrl::SetSensorState(int on)
{
    m_Sensor = on ? 1 : 0;
}

void G2LevelCtrl::SetReject(int on, double limitDegrees)
{
    m_Reject = on ? 1 : 0;
    m_RejectLimit = limitDegrees;
}

void G2LevelCtrl::SetData(const G2Data& data)
{
    SetTilt(data.m_Position.m_TiltAngleX, data.m_Position.m_TiltAngleY, data.m_Position.m_TiltValid);
}

void G2LevelCtrl::SetTilt(double angleX, double angleY, int valid)
{
    m_AngleX = angleX;
    m_AngleY = angleY;
    m_Valid = valid ? 1 : 0;
    if (GetSafeHwnd())
        Invalidate();
}

int G2LevelCtrl::IsRejected() const
{
    if (!m_Valid || !m_Reject)
        return 0;
    return std::hypot(m_AngleX, m_AngleY) > m_RejectLimit ? 1 : 0;
}

BOOL G2LevelCtrl::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

void G2LevelCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    const int size = std::max(4, std::min(rc.Width(), rc.Height()) - 4);
    const int cx = rc.left + size / 2 + 2;
    const int cy = rc.top + rc.Height() / 2;
    const int r = size / 2;
    const bool live = m_Valid && m_Sensor;
    CPen ring(PS_SOLID, 2, live ? kRing : kRingIdle);
    CBrush face(kFace);
    CPen* oldPen = dc.SelectObject(&ring);
    CBrush* oldBrush = dc.SelectObject(&face);
    dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
    dc.Ellipse(cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3);
    dc.MoveTo(cx - r, cy);
    dc.LineTo(cx + r, cy);
    dc.MoveTo(cx, cy - r);
    dc.LineTo(cx, cy + r);
    if (live) {
        // The bubble rises away from the tilt: it sits on the high side.
        const double scale = r / kFullScaleDegrees;
        double dx = -m_AngleX * scale;
        double dy = m_AngleY * scale;
        const double len = std::hypot(dx, dy);
        const double room = r - r / 4.0;
        if (len > room) {
            dx *= room / len;
            dy *= room / len;
        }
        const int bx = cx + static_cast<int>(std::lround(dx));
        const int by = cy + static_cast<int>(std::lround(dy));
        const int br = std::max(3, r / 4);
        CBrush bubble(IsRejected() ? kBubbleOut : kBubbleOk);
        dc.SelectObject(&bubble);
        dc.Ellipse(bx - br, by - br, bx + br, by + br);
        dc.SelectObject(&face);
    }
    // The two angles beside the circle.
    CString text;
    if (live)
        text.Format(L"X %.2f\u00b0   Y %.2f\u00b0", m_AngleX, m_AngleY);
    else
        text = L"-";
    CRect textRect(cx + r + 10, rc.top, rc.right, rc.bottom);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(live && IsRejected() ? kBubbleOut : RGB(0, 0, 0));
    dc.DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}
