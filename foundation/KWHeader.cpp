/*
 * Draws the dialog header strip and answers which of its images a point hits. OnPaint fills the
 * gradient, places the flagged images from the right edge inwards, records a tap target for each
 * and gives the title the width that is left. HitTest reads those recorded targets, so its answers
 * follow the last paint, not the current flags. Battery states are reduced to image ids, and a
 * repaint is requested only when the id changes.
 */
#include "KWHeader.h"

#include "Dc.h"
#include "ImagingFactory.h"
#include "VLBaseApp.h"

namespace {

// Returns the application's scaling by value, or a default CHiDpi when there is no application
// object, so the header can also be built and painted without one.
CHiDpi Scaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

enum : int {
    IDI_HELP = 570,
    IDI_CALCULATOR = 2781,
    IDI_KEYBOARD = 2782,
    IDI_START = 2784,
    IDI_BATTERY_HIGH = 2796,
    IDI_BATTERY_LOW = 3214,
    IDI_BATTERY_UNKNOWN = 3215,
    IDI_BATTERY_CHARGING = 3216,
};

} // namespace

IMPLEMENT_DYNAMIC(CKWHeader, CStatic)

CKWHeader::CKWHeader()
{
    // CreatePointFont takes tenths of a point, so 100 stands for 10 points before scaling. It
    // offers no weight, hence the detour: make a plain font, read back its LOGFONT, set bold and
    // create the real font from that.
    const CHiDpi dpi = Scaling();
    CFont base;
    base.CreatePointFont(dpi.ScaleY2(100), L"Tahoma");
    LOGFONT lf{};
    base.GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    m_Font.CreateFontIndirect(&lf);
    CVLBaseApp* app = GetVLBaseApp();
    // Without an application the state 255 matches no case in BatteryImageFor and gives the
    // unknown image.
    m_nBatteryImage = BatteryImageFor(app ? app->GetBatteryState() : 255);
}

CKWHeader::~CKWHeader()
{
    // The font goes first; the static control's window goes with the base.
    m_Font.DeleteObject();
}

BOOL CKWHeader::Create(LPCTSTR title, CWnd* parent)
{
    return CStatic::Create(title, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, IDC_HEADER);
}

void CKWHeader::SetColours(COLORREF start, COLORREF end, COLORREF text)
{
    m_crStart = start;
    m_crEnd = end;
    m_crText = text;
}

int CKWHeader::BatteryImageFor(int state)
{
    switch (state) {
    case 1: return IDI_BATTERY_HIGH;
    case 2: return IDI_BATTERY_LOW;
    case 8: return IDI_BATTERY_CHARGING;
    default: return IDI_BATTERY_UNKNOWN;
    }
}

void CKWHeader::SetBatteryState(int state)
{
    const int image = BatteryImageFor(state);
    if (image == m_nBatteryImage)
        return;
    m_nBatteryImage = image;
    if (m_hWnd)
        Invalidate(FALSE);
}

int CKWHeader::HitTest(CPoint point) const
{
    // Before the first paint the count is 0 and the result is 0.
    for (int i = 0; i < m_nTapTargets; ++i) {
        const CRect& r = m_TapTargets[i].rect;
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return m_TapTargets[i].flag;
    }
    return 0;
}

void CKWHeader::DrawImage(CDC* dc, int id, const CRect& rc)
{
    if (id <= 0)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CImagingFactory local;
    CImagingFactory* factory = app ? app->GetImagingFactory() : &local;
    std::unique_ptr<CImage> image = factory->CreateImageFromResource(static_cast<UINT>(id));
    if (image)
        image->Draw(dc, rc);
}

BOOL CKWHeader::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint covers the whole client area
}

void CKWHeader::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const CHiDpi dpi = Scaling();

    // TRIVERTEX channels are 16 bits wide, so each 8-bit colour value moves into the high byte:
    // 146 becomes 37376.
    TRIVERTEX v[2];
    v[0].x = rc.left;
    v[0].y = rc.top;
    v[0].Red = static_cast<COLOR16>(GetRValue(m_crStart) << 8);
    v[0].Green = static_cast<COLOR16>(GetGValue(m_crStart) << 8);
    v[0].Blue = static_cast<COLOR16>(GetBValue(m_crStart) << 8);
    v[1].x = rc.right;
    v[1].y = rc.bottom;
    v[1].Red = static_cast<COLOR16>(GetRValue(m_crEnd) << 8);
    v[1].Green = static_cast<COLOR16>(GetGValue(m_crEnd) << 8);
    v[1].Blue = static_cast<COLOR16>(GetBValue(m_crEnd) << 8);
    GRADIENT_RECT gr;
    gr.UpperLeft = 0;
    gr.LowerRight = 1;
    dc.GradientFill(v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
    dc.SetBkMode(TRANSPARENT);

    static const int kOrder[5] = {IMAGE_HELP, IMAGE_CALCULATOR, IMAGE_START, IMAGE_KEYBOARD, IMAGE_BATTERY};
    // The list is rebuilt from empty on each paint; otherwise old targets would stay tappable.
    m_nTapTargets = 0;
    int edge = rc.right;
    for (int flag : kOrder) {
        if (!(m_nImageFlags & flag))
            continue;
        int id = 0;
        switch (flag) {
        case IMAGE_HELP: id = IDI_HELP; break;
        case IMAGE_CALCULATOR: id = IDI_CALCULATOR; break;
        case IMAGE_START: id = IDI_START; break;
        case IMAGE_KEYBOARD: id = IDI_KEYBOARD; break;
        default: id = m_nBatteryImage; break;
        }
        // Each image takes a 17-unit step but is 16 wide, leaving a gap. Unscaled in a 240 wide
        // header, the first spans 223 to 239 and the second 206 to 222.
        edge -= dpi.ScaleX(17);
        const CRect target(edge, dpi.ScaleY(2), edge + dpi.ScaleX(16), dpi.ScaleY(2) + dpi.ScaleY(16));
        DrawImage(&dc, id, target);
        if (m_nTapTargets < kMaxTapTargets) {
            m_TapTargets[m_nTapTargets].flag = flag;
            m_TapTargets[m_nTapTargets].rect = target;
            ++m_nTapTargets;
        }
    }

    CString title;
    GetWindowText(title);
    // After the loop edge is the left side of the last image drawn, or the full width if there was
    // none, so a long title ends in an ellipsis before the images.
    CRect text(dpi.ScaleX(3), dpi.ScaleY(1), edge - dpi.ScaleX(3), 40);
    CFont* old = dc.SelectObject(&m_Font);
    dc.SetTextColor(m_crText);
    dc.DrawText(title, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SelectObject(old);
}
