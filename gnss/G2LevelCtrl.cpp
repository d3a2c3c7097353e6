#include "G2LevelCtrl.h"

#include "App.h"
#include "Dc.h"
#include "G2Data.h"
#include "Gdi.h"
#include "GnssServices.h"
#include "STScreenBuffer.h"
#include "SysMetrics.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBubbleOutline = RGB(0, 140, 0);
constexpr COLORREF kBubbleFill = RGB(81, 255, 81);
constexpr COLORREF kBubbleOutOutline = RGB(255, 0, 0);
constexpr COLORREF kBubbleOutFill = RGB(255, 128, 128);
constexpr COLORREF kPressed = RGB(192, 255, 40);
// Buffers when there is no main frame window to size them by.
constexpr int kDefaultBufferSize = 500;
// Rings per tilt limit: the bubble touches the outer ring at six limits.
constexpr double kRingsPerLimit = 6.0;
// A tilt limit of 0 (or less) would make the scale 0; the bubble then
// travels over at least this many degrees.
constexpr double kMinimumFullScale = 0.1;
// A tilt that equals the limit after the round trip through the cosines is
// at the limit.
constexpr double kLimitTolerance = 1e-9;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The tilt of the pole from its two axis angles (degrees): arccos(cos X cos
// Y), computed through the half-angle form so that small tilts keep their
// digits (the plain arccos near 1 loses half of them).
double TiltOf(double x, double y)
{
    const double sx = std::sin(x * kDegree / 2.0), sy = std::sin(y * kDegree / 2.0);
    const double h = sx * sx + std::cos(x * kDegree) * sy * sy;
    return 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) / kDegree;
}

// A font made for one text and freed after it: bold "Tahoma" of the
// character height, made smaller when the text's widest line would be wider
// than maxWidth (the face this machine gives for it may run wider than the
// device's, and a cut text tells nothing).
class TextFont {
public:
    TextFont(CDC& dc, int height, const CString& text, int maxWidth, UINT format) : m_dc(dc)
    {
        Make(height);
        for (int tries = 0; tries < 3 && maxWidth > 0; ++tries) {
            CRect need(0, 0, maxWidth, 0);
            m_dc.DrawText(text, &need, format | DT_CALCRECT);
            if (need.Width() <= maxWidth || height <= 1)
                break;
            height = std::max(1, static_cast<int>(static_cast<long long>(height) * maxWidth / need.Width()));
            Make(height);
        }
    }
    ~TextFont() { m_dc.SelectObject(m_old); }
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

private:
    void Make(int height)
    {
        if (m_font.GetSafeHandle()) {
            m_dc.SelectObject(m_old);
            m_font.DeleteObject();
        }
        LOGFONT lf;
        lf.lfHeight = -std::max(1, height);
        lf.lfWeight = FW_BOLD;
        wcscpy(lf.lfFaceName, L"Tahoma");
        m_font.CreateFontIndirect(&lf);
        CFont* previous = m_dc.SelectObject(&m_font);
        if (!m_old)
            m_old = previous;
    }

    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
};

} // namespace

G2LevelCtrl::G2LevelCtrl() : m_BackColour(GetSysColor(COLOR_BTNFACE)) {}

G2LevelCtrl::~G2LevelCtrl()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL G2LevelCtrl::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    return CWnd::Create(kClassName, L"", style, rect, parent, id);
}

int G2LevelCtrl::SetData(const G2Data& data, int tiltOn)
{
    if (tiltOn == 1) {
        const G2DataPosition& p = data.m_Position;
        m_TiltX = p.m_TiltAngleX;
        m_TiltY = p.m_TiltAngleY;
        m_TiltValid = p.m_TiltValid ? 1 : 0;
        m_Heading = p.m_Azimuth;
        m_HeadingValid = p.m_AzimuthValid ? 1 : 0;
        m_HasWarning = p.HasCompassWarning() ? 1 : 0;
        m_WarningText = p.GetCompassWarningText(0);
        m_HasError = p.HasSensorError() ? 1 : 0;
        m_ErrorText = p.GetSensorErrorText(0);
    } else {
        m_TiltValid = 0;
        m_HeadingValid = 0;
        m_HasWarning = 0;
        m_HasError = 0;
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return 1;
}

bool G2LevelCtrl::EnsureBuffers(const CRect& client)
{
    if (m_Background && m_Work)
        return m_Work->IsCreated();
    // Both buffers are as large as the main frame window, so that the
    // control can grow with its owner's layout without new buffers; never
    // smaller than the control itself.
    int width = kDefaultBufferSize, height = kDefaultBufferSize;
    if (CWnd* frame = AfxGetMainWnd(); frame && frame->GetSafeHwnd() && frame != this) {
        CRect rc;
        frame->GetWindowRect(&rc);
        width = rc.Width();
        height = rc.Height();
    }
    width = std::max(width, client.Width());
    height = std::max(height, client.Height());
    m_Background = std::make_unique<CSTScreenBuffer>();
    m_Work = std::make_unique<CSTScreenBuffer>();
    m_Background->Create(width, height);
    m_Background->Fill(m_BackColour);
    m_Work->Create(width, height);
    return m_Work->IsCreated();
}

void G2LevelCtrl::Compose(const CRect& client)
{
    if (!EnsureBuffers(client))
        return;
    CDC& dc = *m_Work->GetDC();
    const int saved = dc.SaveDC();
    // Only the part the window shows is copied from the background: the
    // buffers are as large as the frame.
    m_Background->DrawPart(&dc, 0, 0, client.Width(), client.Height(), 0, 0);

    CRect r = client;
    if (m_Interactive)
        r.DeflateRect(10, 10);
    int layout = m_Layout;
    if (layout == 2 && 3 * r.Height() > r.Width())
        layout = 0;
    CRect bubbleArea = r, textArea = r;
    if (layout == 2) {
        // The middle is half the width counted from the client's left edge.
        const int mid = static_cast<int>(0.5 * r.Width());
        bubbleArea = CRect(static_cast<int>(mid - 1.1 * r.Height()), r.top, mid, r.bottom);
        textArea = CRect(static_cast<int>(mid + 0.1 * r.Height()), r.top, r.right, r.bottom);
    }

    if (m_Interactive) {
        if (m_Pressed) {
            dc.FillSolidRect(&client, kPressed);
            dc.Draw3dRect(&client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        } else {
            dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
    }

    const double tilt = m_TiltValid ? TiltOf(m_TiltX, m_TiltY) : 0.0;
    if (layout == 0 || layout == 2) {
        DrawBubble(dc, bubbleArea, tilt, std::atan2(m_TiltX * kDegree, m_TiltY * kDegree));
        DrawNorthArrow(dc, bubbleArea);
    }
    if ((layout == 1 || layout == 2) && m_TiltValid)
        DrawTiltNumber(dc, textArea, tilt);
    DrawStatusText(dc, layout == 1 ? r : bubbleArea, r.Height());
    dc.RestoreDC(saved);
}

void G2LevelCtrl::DrawBubble(CDC& dc, const CRect& area, double tilt, double direction)
{
    const CPoint c = area.CenterPoint();
    const int g = std::min(area.Width(), area.Height());
    if (m_TiltValid) {
        const bool red = (m_CheckLimit == 1 && tilt >= m_TiltLimit - kLimitTolerance) || m_HasError == 1;
        m_FullScale = std::max(kMinimumFullScale, kRingsPerLimit * m_TiltLimit);
        const double t = std::min(tilt, m_FullScale);
        const int k = (g - g / 3) / 2 - 2;
        const int bx = static_cast<int>(c.x + k / m_FullScale * std::sin(direction) * t);
        const int by = static_cast<int>(c.y + k / m_FullScale * std::cos(direction) * t);
        const int radius = (g / 3) / 2;
        CPen pen(PS_SOLID, 1, red ? kBubbleOutOutline : kBubbleOutline);
        CBrush brush(red ? kBubbleOutFill : kBubbleFill);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Ellipse(bx - radius, by - radius, bx + radius, by + radius);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    CPen ring(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc.SelectObject(&ring);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    for (const int radius : {g / 2, (g / 2) / 2})
        dc.Ellipse(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void G2LevelCtrl::DrawNorthArrow(CDC& dc, const CRect& area)
{
    if (m_ShowHeading != 1 || m_HeadingValid != 1)
        return;
    const CPoint c = area.CenterPoint();
    const int g = std::min(area.Width(), area.Height());
    const double angle = (m_Heading + 180.0) * kDegree;
    const double sa = std::sin(angle), ca = std::cos(angle);
    const int s0 = static_cast<int>(0.15 * g);
    const int d = g / 2 - s0 / 2 - 2;
    const double ax = static_cast<int>(c.x + d * sa), ay = static_cast<int>(c.y + d * ca);
    const double half = (s0 % 2 == 0 ? s0 + 1 : s0) / 2.0;
    // Apex ahead of the anchor, the base corners behind it on either side;
    // (ca, -sa) is across the arrow.
    const POINT corners[3] = {
        {static_cast<int>(ax + half * sa), static_cast<int>(ay + half * ca)},
        {static_cast<int>(ax - half * sa + half * ca), static_cast<int>(ay - half * ca - half * sa)},
        {static_cast<int>(ax - half * sa - half * ca), static_cast<int>(ay - half * ca + half * sa)},
    };
    CGdiObject* oldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc.SelectStockObject(BLACK_BRUSH);
    dc.Polygon(corners, 3);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void G2LevelCtrl::DrawTiltNumber(CDC& dc, const CRect& area, double tilt)
{
    CString text;
    text.Format(L"%.2f\u00b0", tilt);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOCLIP;
    TextFont font(dc, static_cast<int>(0.375 * area.Height()), text, area.Width(), format);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_CheckLimit == 1 && tilt >= m_TiltLimit - kLimitTolerance ? kRed : kBlack);
    CRect rc = area;
    dc.DrawText(text, &rc, format);
}

void G2LevelCtrl::DrawStatusText(CDC& dc, CRect area, int heightOfR)
{
    const bool warning = m_HasWarning == 1 && !m_WarningText.IsEmpty();
    const bool error = m_HasError == 1 && !m_ErrorText.IsEmpty();
    if (!warning && !error)
        return;
    const CString& text = m_HasError == 1 ? m_ErrorText : m_WarningText;
    area.top += static_cast<int>(2.0 / 7.0 * heightOfR);
    if (area.Height() <= 0)
        return;
    const UINT format = DT_CENTER | DT_TOP | DT_NOCLIP;
    TextFont font(dc, area.Height() / 4, text, area.Width(), format);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    dc.DrawText(text, &area, format);
}

void G2LevelCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    Compose(client);
    if (m_Work && m_Work->IsCreated())
        m_Work->DrawPart(&dc, 0, 0, client.Width(), client.Height(), 0, 0);
}

BOOL G2LevelCtrl::OnEraseBkgnd(CDC* dc)
{
    // The paint covers the whole client area; an erase would only flicker.
    (void)dc;
    return TRUE;
}

void G2LevelCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (m_Interactive && !m_Pressed) {
        m_Pressed = 1;
        Invalidate(FALSE);
    }
}

void G2LevelCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (!m_Interactive)
        return;
    // The dialog may end this control's owner; a handle is checked after it.
    const HWND self = GetSafeHwnd();
    GnssServices::Get().RunTiltLevelDialog(GetParent());
    if (!::IsWindow(self))
        return;
    m_Pressed = 0;
    Invalidate(FALSE);
}
