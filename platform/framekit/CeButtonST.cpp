/*
 * Paints an owner-drawn button with a gradient face, an icon, a caption that can wrap or shrink,
 * and an optional check state. The setters store state and, where it shows, ask for a repaint;
 * DrawItem later draws the face through DrawFace, then icon and caption through DrawContent. Icons
 * are decoded late: SetIcon and SetDisabledIcon record number and size, and the first paint that
 * needs the image loads it through DecodePending. The button owns the decoded handles and destroys
 * them on replacement, in ReleaseIcons and in the destructor.
 */
#include "CeButtonST.h"

#include "Dc.h"
#include "Gdi.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <vector>

namespace {

// Returns a copy of the application's scaling, or a default CHiDpi while there is no application
// object.
CHiDpi CurrentScaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

// The icon's size in screen pixels for cx by cy design pixels (0: the
// image's own size), and the size it will show at; nothing is decoded.
CSize ScaledIconSize(int iconId, int cx, int cy, CSize& pixels)
{
    const CHiDpi dpi = CurrentScaling();
    // A design size of 0 is kept as 0 instead of being scaled, since it stands for the image's own
    // size.
    pixels = CSize(cx > 0 ? dpi.ScaleX(cx) : 0, cy > 0 ? dpi.ScaleY(cy) : 0);
    if (iconId <= 0)
        return CSize(0, 0);
    return vl::ui::IconResourceSize(static_cast<UINT>(iconId), pixels.cx, pixels.cy);
}

// Decodes a pending icon (see SetIcon).
void DecodePending(int iconId, const CSize& pixels, bool& pending, HICON& icon, CSize& size)
{
    if (!pending)
        return;
    // Cleared before loading, so an image that fails to decode is not tried again on every paint;
    // its size then becomes 0 by 0.
    pending = false;
    icon = vl::ui::LoadIconResource(static_cast<UINT>(iconId), pixels.cx, pixels.cy);
    size = icon ? vl::ui::GetIconSize(icon) : CSize(0, 0);
}

void VerticalGradient(CDC* dc, const CRect& rc, COLORREF top, COLORREF bottom)
{
    // Two opposite corners describe the rectangle, and r refers to them by index. Colour channels
    // are 16 bits wide here, so each 8-bit value moves to the high byte: 246 becomes 246 << 8 =
    // 62976.
    TRIVERTEX v[2];
    v[0].x = rc.left;
    v[0].y = rc.top;
    v[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
    v[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
    v[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
    v[1].x = rc.right;
    v[1].y = rc.bottom;
    v[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
    v[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
    v[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
    GRADIENT_RECT r;
    r.UpperLeft = 0;
    r.LowerRight = 1;
    dc->GradientFill(v, 2, &r, 1, GRADIENT_FILL_RECT_V);
}

void Frame(CDC* dc, const CRect& rc, COLORREF colour)
{
    CBrush brush(colour);
    dc->FrameRect(&rc, &brush);
}

// The caption's lines: its own line breaks (CR LF or LF), then each line
// wrapped between words to the width. wordsFit turns false when a word is
// wider than the width on its own.
std::vector<CString> WrapCaption(CDC* dc, const CString& text, int width, bool& wordsFit)
{
    std::vector<CString> lines;
    wordsFit = true;
    // The <= lets an empty text, or the end after a final line break, still yield one empty line,
    // so "A\n" counts as two lines.
    for (int start = 0; start <= text.GetLength();) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString paragraph = text.Mid(start, end - start);
        paragraph.TrimRight(L"\r");
        start = end + 1;
        CString line;
        for (int at = 0; at <= paragraph.GetLength();) {
            int space = paragraph.Find(L' ', at);
            if (space < 0)
                space = paragraph.GetLength();
            const CString word = paragraph.Mid(at, space - at);
            at = space + 1;
            // Runs of spaces give empty words; skipping them collapses the run to a single space.
            if (word.IsEmpty())
                continue;
            if (dc->GetTextExtent(word).cx > width)
                wordsFit = false;
            const CString joined = line.IsEmpty() ? word : line + L" " + word;
            // The first word of a line is taken even when it is too wide, which keeps empty lines
            // from being pushed before it; wordsFit has already told the caller.
            if (line.IsEmpty() || dc->GetTextExtent(joined).cx <= width) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Steps of the caption's font when its words do not fit the button: a
// narrow bar's buttons (64 pixels on the handheld) take their captions in
// a smaller size rather than cut.
constexpr int kFitPercent[] = {100, 90, 80, 70};

} // namespace

// Made on the first call and shared by all buttons from then on, so callers must not delete it.
// The scaling in force at that first call fixes its size.
CFont* GetLargeButtonFont()
{
    static CFont* font = [] {
        auto* f = new CFont;
        LOGFONT lf{};
        lf.lfHeight = CurrentScaling().ScaleY2(90);   // tenths of a point
        lf.lfWeight = FW_BOLD;
        lf.lfQuality = ANTIALIASED_QUALITY;
        const wchar_t face[] = L"Tahoma";
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        f->CreatePointFontIndirect(&lf);
        return f;
    }();
    return font;
}

IMPLEMENT_DYNAMIC(CCeButtonST, CButton)

BEGIN_MESSAGE_MAP(CCeButtonST, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CCeButtonST::OnClicked)
END_MESSAGE_MAP()

CCeButtonST::CCeButtonST() = default;

CCeButtonST::~CCeButtonST()
{
    ReleaseIcons();
}

// Clears the pending flags along with the handles; otherwise the next paint would decode the icons
// again. After this the button shows no icon until one is set anew.
void CCeButtonST::ReleaseIcons()
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    if (m_hDisabledIcon)
        DestroyIcon(m_hDisabledIcon);
    m_hIcon = nullptr;
    m_hDisabledIcon = nullptr;
    m_IconPending = false;
    m_DisabledIconPending = false;
}

// Replaces the icon without decoding the new one: only its size is looked up, and a size of zero
// means the image was not found. An id of 0 or less removes the icon and returns 0; a positive id
// without an image returns 1.
DWORD CCeButtonST::SetIcon(int iconId, int cx, int cy)
{
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    m_nIconId = iconId > 0 ? iconId : 0;
    m_IconSize = ScaledIconSize(iconId, cx, cy, m_IconPixels);
    m_IconPending = m_IconSize.cx > 0;
    if (m_hWnd)
        Invalidate();
    return (iconId > 0 && !m_IconPending) ? 1 : 0;
}

DWORD CCeButtonST::SetDisabledIcon(int iconId, int cx, int cy)
{
    if (m_hDisabledIcon)
        DestroyIcon(m_hDisabledIcon);
    m_hDisabledIcon = nullptr;
    m_nDisabledIconId = iconId > 0 ? iconId : 0;
    m_DisabledIconSize = ScaledIconSize(iconId, cx, cy, m_DisabledIconPixels);
    m_DisabledIconPending = m_DisabledIconSize.cx > 0;
    // The disabled icon shows only on a disabled button, so an enabled one needs no repaint.
    if (m_hWnd && !IsWindowEnabled())
        Invalidate();
    return (iconId > 0 && !m_DisabledIconPending) ? 1 : 0;
}

void CCeButtonST::SetFlat(BOOL flat, BOOL repaint)
{
    m_bFlat = flat;
    if (repaint && m_hWnd)
        Invalidate();
}

void CCeButtonST::SetAlign(int align, BOOL repaint)
{
    // An unknown value leaves the current alignment in place.
    if (align == ST_ALIGN_HORIZ || align == ST_ALIGN_VERT || align == ST_ALIGN_HORIZ_RIGHT)
        m_nAlign = align;
    if (repaint && m_hWnd)
        Invalidate();
}

void CCeButtonST::SetTooltipText(LPCTSTR text)
{
    m_strTooltip = text ? text : L"";
}

void CCeButtonST::EnableLargeFont(BOOL enable)
{
    m_bLargeFont = enable;
    if (m_hWnd)
        Invalidate();
}

void CCeButtonST::SetCheck(int check, BOOL repaint)
{
    // Any non-zero value counts as checked, so there is no third state. The value is stored even
    // outside check mode, but DrawItem shows it only in that mode.
    m_nCheck = check ? BST_CHECKED : BST_UNCHECKED;
    if (repaint && m_hWnd)
        Invalidate();
}

// In check mode the state flips here first, and the reflected notification then goes on to the
// parent, whose handler therefore sees the new state.
BOOL CCeButtonST::OnClicked()
{
    if (m_bCheckMode)
        SetCheck(m_nCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    return FALSE;   // the parent handles the click as well
}

void CCeButtonST::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The type bits are replaced as a whole, because DrawItem is called only for BS_OWNERDRAW
    // buttons. A template's check box type is lost this way, which is why the check state lives in
    // m_nCheck.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CCeButtonST::DrawItem(LPDRAWITEMSTRUCT dis)
{
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc)
        return;
    const CRect rc(dis->rcItem);
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    // A checked button looks the same as one held down, and a disabled button never looks pressed,
    // even when it is checked.
    const bool pressed = !disabled && ((dis->itemState & ODS_SELECTED) != 0 || (m_bCheckMode && m_nCheck));
    const bool focus = (dis->itemState & ODS_FOCUS) != 0;
    // Drawing changes the font, text colour and background mode; restoring the saved state hands
    // the caller's DC back as it came.
    const int saved = dc->SaveDC();
    DrawFace(dc, rc, pressed, focus, disabled);
    DrawContent(dc, rc, pressed, disabled);
    dc->RestoreDC(saved);
}

void CCeButtonST::DrawFace(CDC* dc, const CRect& rc, bool pressed, bool focus, bool disabled)
{
    // A flat button has no gradient or frame until it is pressed. This case comes first, so a
    // disabled flat button also gets the plain face and shows its state by the grey caption alone.
    if (m_bFlat && !pressed) {
        dc->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    } else if (disabled) {
        VerticalGradient(dc, rc, RGB(246, 246, 246), RGB(228, 230, 232));
        Frame(dc, rc, RGB(176, 180, 184));
    } else if (pressed) {
        VerticalGradient(dc, rc, RGB(178, 196, 214), RGB(220, 229, 238));
        Frame(dc, rc, RGB(84, 104, 126));
    } else {
        VerticalGradient(dc, rc, RGB(255, 255, 255), RGB(210, 219, 228));
        Frame(dc, rc, RGB(118, 132, 148));
    }
    if (focus && !disabled) {
        // The focus frame sits one pixel inside the edge, so the button's own frame stays visible
        // around it.
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        Frame(dc, inner, RGB(46, 110, 196));
    }
}

// Tells whether the text fits at full font size with only its own line breaks, without wrapping or
// shrinking. The font is a parameter, so a caller can test the large one before enabling it. The
// margins match those of DrawContent, but room for an icon is not deducted. Without a window there
// is nothing to measure, and the answer is false.
bool CCeButtonST::TextFits(const CString& text, BOOL largeFont)
{
    if (!GetSafeHwnd())
        return false;
    CRect rc;
    GetClientRect(&rc);
    const CHiDpi dpi = CurrentScaling();
    rc.DeflateRect(dpi.ScaleX(3), dpi.ScaleY(2));
    CClientDC dc(this);
    if (CFont* font = largeFont ? GetLargeButtonFont() : GetFont())
        dc.SelectObject(font);
    const int lineHeight = dc.GetTextExtent(CString(L"Ag")).cy;
    int lines = 0;
    for (int start = 0; start <= text.GetLength(); ++lines) {
        int end = text.Find(L'\n', start);
        if (end < 0)
            end = text.GetLength();
        CString line = text.Mid(start, end - start);
        line.TrimRight(L"\r");
        if (dc.GetTextExtent(line).cx > rc.Width())
            return false;
        start = end + 1;
    }
    // Two lines of 16 pixels need a height of 32; an empty text still counts as one line.
    return lines * lineHeight <= rc.Height();
}

// Chooses one of five layouts: icon alone, stacked caption lines, icon above a one-line caption,
// icon beside several lines, or icon beside one line. Each branch but the last returns, so later
// ones can rely on what the earlier tests ruled out.
void CCeButtonST::DrawContent(CDC* dc, const CRect& rcButton, bool pressed, bool disabled)
{
    CString text;
    GetWindowText(text);
    CRect rc = rcButton;
    const CHiDpi dpi = CurrentScaling();
    rc.DeflateRect(dpi.ScaleX(3), dpi.ScaleY(2));
    if (pressed)
        rc.OffsetRect(1, 1);

    // The normal icon is decoded even for a disabled button, because it stands in when there is no
    // disabled icon.
    DecodePending(m_nIconId, m_IconPixels, m_IconPending, m_hIcon, m_IconSize);
    if (disabled)
        DecodePending(m_nDisabledIconId, m_DisabledIconPixels, m_DisabledIconPending, m_hDisabledIcon,
                      m_DisabledIconSize);
    HICON icon = m_hIcon;
    CSize iconSize = m_IconSize;
    if (disabled && m_hDisabledIcon) {
        icon = m_hDisabledIcon;
        iconSize = m_DisabledIconSize;
    }
    // The stored size can outlast the handle, for example after ReleaseIcons, and must not reserve
    // room for an icon that is not drawn.
    if (!icon)
        iconSize = CSize(0, 0);

    CFont* font = m_bLargeFont ? GetLargeButtonFont() : GetFont();
    if (font)
        dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(disabled ? RGB(150, 154, 158) : RGB(0, 0, 0));
    const CSize textSize = text.IsEmpty() ? CSize(0, 0) : dc->GetTextExtent(text);
    const int gap = dpi.ScaleX(4);

    // The icon keeps its proportions and shrinks to what the button leaves.
    auto fit = [](CSize s, int maxW, int maxH) {
        if (s.cx <= 0 || s.cy <= 0)
            return CSize(0, 0);
        maxW = std::max(maxW, 0);
        maxH = std::max(maxH, 0);
        if (s.cx > maxW || s.cy > maxH) {
            // The tighter side decides: 48 by 48 in a room of 60 by 24 gives k = 0.5 and 24 by 24.
            // Icons are never enlarged, and a room of zero gives 0 by 0, which the callers treat
            // as no icon.
            const double k = std::min(static_cast<double>(maxW) / s.cx, static_cast<double>(maxH) / s.cy);
            s.cx = static_cast<int>(s.cx * k);
            s.cy = static_cast<int>(s.cy * k);
        }
        return s;
    };

    if (text.IsEmpty()) {
        const CSize s = fit(iconSize, rc.Width(), rc.Height());
        if (icon && s.cx > 0)
            dc->DrawIconEx(rc.left + (rc.Width() - s.cx) / 2, rc.top + (rc.Height() - s.cy) / 2, icon, s.cx, s.cy);
        return;
    }

    // DT_NOPREFIX draws an ampersand as it is, and DT_END_ELLIPSIS marks a caption cut at the
    // edge. DT_VCENTER works only together with DT_SINGLELINE, so callers draw line by line.
    const UINT textFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    // A caption under its icon (or without one) that does not fit on one
    // line, or has line breaks of its own: its lines stacked and centred,
    // wrapped between words, in a smaller font when a word or the lines do
    // not fit otherwise (the icon shrinks to what the lines leave, to half
    // the button at least).
    const bool stacked = !icon || m_nAlign == ST_ALIGN_VERT;
    if (stacked && (text.Find(L'\n') >= 0 || textSize.cx > rc.Width())) {
        // With a height of 40, a 32-pixel icon reserves 20 and leaves 20 for text, while a
        // 10-pixel icon reserves only its 10 and leaves 30.
        const int textRoom = rc.Height() - (icon ? std::min<int>(iconSize.cy, rc.Height() / 2) : 0);
        LOGFONT logFont{};
        // A height of 0 asks Windows for a default size and cannot be scaled. Requiring font also
        // ensures there is one to select again before the smaller fonts are destroyed.
        const bool canShrink = font && font->GetLogFont(&logFont) && logFont.lfHeight != 0;
        CFont smaller[std::size(kFitPercent)];
        std::vector<CString> lines;
        int lineHeight = 0;
        // Step 0 uses the font already selected. An lfHeight of -13 then goes to -11, -10 and -9.
        // Lines, line height and selected font come from the same step however the loop ends, and
        // if nothing fits, the last step tried is drawn.
        for (std::size_t step = 0; step < std::size(kFitPercent); ++step) {
            if (step > 0) {
                if (!canShrink)
                    break;
                LOGFONT scaled = logFont;
                scaled.lfHeight = logFont.lfHeight * kFitPercent[step] / 100;
                if (scaled.lfHeight == 0 || !smaller[step].CreateFontIndirect(&scaled))
                    break;
                dc->SelectObject(&smaller[step]);
            }
            bool wordsFit = true;
            lines = WrapCaption(dc, text, rc.Width(), wordsFit);
            lineHeight = dc->GetTextExtent(CString(L"Ag")).cy;
            if (wordsFit && lineHeight * static_cast<int>(lines.size()) <= textRoom)
                break;
        }
        const int textHeight = lineHeight * static_cast<int>(lines.size());
        // The icon gets what the final lines leave, which can be more than the share reserved
        // above.
        const CSize s = fit(iconSize, rc.Width(), rc.Height() - textHeight);
        int top = rc.top + (rc.Height() - s.cy - textHeight) / 2;
        if (icon && s.cx > 0)
            dc->DrawIconEx(rc.left + (rc.Width() - s.cx) / 2, top, icon, s.cx, s.cy);
        top += s.cy;
        for (const CString& line : lines) {
            CRect rt(rc.left, top, rc.right, top + lineHeight);
            dc->DrawText(line, &rt, textFormat | DT_CENTER);
            top += lineHeight;
        }
        // The smaller fonts end here: the button's own is selected again.
        if (font)
            dc->SelectObject(font);
        return;
    }
    // A caption that gets here fits on one line. Icon and caption are centred as one block: in a
    // height of 60, a 32-pixel icon and 16-pixel text start 6 down, with the text at 38.
    if (m_nAlign == ST_ALIGN_VERT) {
        const CSize s = fit(iconSize, rc.Width(), rc.Height() - textSize.cy);
        const int top = rc.top + (rc.Height() - s.cy - textSize.cy) / 2;
        if (icon && s.cx > 0)
            dc->DrawIconEx(rc.left + (rc.Width() - s.cx) / 2, top, icon, s.cx, s.cy);
        CRect rt(rc.left, top + s.cy, rc.right, top + s.cy + textSize.cy);
        dc->DrawText(text, &rt, textFormat | DT_CENTER);
        return;
    }

    const CSize s = fit(iconSize, rc.Width(), rc.Height());
    // The gap counts only when an icon is drawn, so a caption on its own is centred exactly.
    const int iconPart = s.cx > 0 ? s.cx + gap : 0;
    // A caption with line breaks beside its icon: the lines stacked, left
    // aligned, beside the icon.
    if (m_nAlign == ST_ALIGN_HORIZ && text.Find(L'\n') >= 0) {
        std::vector<CString> lines;
        int widest = 0;
        for (int start = 0; start <= text.GetLength();) {
            int end = text.Find(L'\n', start);
            if (end < 0)
                end = text.GetLength();
            CString line = text.Mid(start, end - start);
            line.TrimRight(L'\r');
            widest = std::max<int>(widest, dc->GetTextExtent(line).cx);
            lines.push_back(line);
            start = end + 1;
        }
        const int lineHeight = dc->GetTextExtent(CString(L"Ag")).cy;
        // The block is as wide as its widest line, limited to the room beside the icon. With 100
        // pixels, an iconPart of 36 and a widest line of 50, the icon starts at 7 and the text at
        // 43.
        const int width = std::min<int>(widest, std::max(0, static_cast<int>(rc.Width()) - iconPart));
        const int left = rc.left + std::max(0, (rc.Width() - iconPart - width) / 2);
        if (icon && s.cx > 0)
            dc->DrawIconEx(left, rc.top + (rc.Height() - s.cy) / 2, icon, s.cx, s.cy);
        int top = rc.top + (rc.Height() - lineHeight * static_cast<int>(lines.size())) / 2;
        for (const CString& line : lines) {
            CRect rt(left + iconPart, top, left + iconPart + width, top + lineHeight);
            dc->DrawText(line, &rt, textFormat | DT_LEFT);
            top += lineHeight;
        }
        return;
    }
    // A long caption gives way to the icon: its width is cut to the remaining room and the text
    // ends in an ellipsis.
    const int textWidth = std::min<int>(textSize.cx, std::max(0, static_cast<int>(rc.Width()) - iconPart));
    const int left = rc.left + std::max(0, (rc.Width() - iconPart - textWidth) / 2);
    const int iconTop = rc.top + (rc.Height() - s.cy) / 2;
    // Both orders take the same total width, so left serves either; here the caption comes first
    // and the gap lies between it and the icon.
    if (m_nAlign == ST_ALIGN_HORIZ_RIGHT) {
        CRect rt(left, rc.top, left + textWidth, rc.bottom);
        dc->DrawText(text, &rt, textFormat | DT_LEFT);
        if (icon && s.cx > 0)
            dc->DrawIconEx(left + textWidth + gap, iconTop, icon, s.cx, s.cy);
    } else {
        if (icon && s.cx > 0)
            dc->DrawIconEx(left, iconTop, icon, s.cx, s.cy);
        CRect rt(left + iconPart, rc.top, left + iconPart + textWidth, rc.bottom);
        dc->DrawText(text, &rt, textFormat | DT_LEFT);
    }
}
