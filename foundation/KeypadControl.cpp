/*
 * Implements a grid of keys drawn by the program and reports taps to the parent window. Keys hold
 * grid positions, which UpdateLayout turns into pixel rectangles that painting and hit testing
 * share. A press is remembered as a key index, may be cancelled by sliding onto another key, and
 * is posted to the parent on release. Shift and symbols are toggled here and choose, through
 * Layer, which label and code of a key apply.
 */
#include "KeypadControl.h"

#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

CKeypadControl::CKeypadControl() = default;

CKeypadControl::~CKeypadControl() = default;

void CKeypadControl::SetGrid(int columns, int rows)
{
    m_Columns = columns;
    m_Rows = rows;
    UpdateLayout();
}

void CKeypadControl::AddKey(const KeypadKey& key)
{
    // The new key has no rectangle or font of its own yet; the pending flag makes the next paint
    // compute both before drawing.
    m_Keys.push_back(key);
    m_LayoutPending = 1;
}

void CKeypadControl::ClearKeys()
{
    // Fonts are rebuilt for the sizes in use after the next AddKey. The pressed index must be
    // reset too, since it would point into the emptied list.
    m_Keys.clear();
    m_Fonts.clear();
    m_Pressed = -1;
}

void CKeypadControl::UpdateLayout()
{
    if (m_Columns > 0 && m_Rows > 0) {
        // Each cell gives up 2 pixels for the gap to its neighbour, and the rounding remainder is
        // split between the margins. With a width of 240 and 10 columns the cell is (240 - 20 - 2)
        // / 10 = 21 wide and the left margin (240 - 10 * 23) / 2 = 5.
        m_CellHeight = (m_Height - 2 * m_Rows) / m_Rows;
        m_CellWidth = (m_Width - 2 * m_Columns - 2) / m_Columns;
        m_MarginX = (m_Width - m_Columns * (m_CellWidth + 2)) / 2;
        m_MarginY = (m_Height - m_Rows * (m_CellHeight + 2)) / 2;
    }
    for (KeypadKey& key : m_Keys)
        GetKeyRect(key.column, key.row, key.columnSpan, key.rowSpan, key.rect);
}

void CKeypadControl::GetKeyRect(int column, int row, int columnSpan, int rowSpan, CRect& rect) const
{
    // With no usable cell size or a negative position or span, the caller's rectangle stays as it
    // was.
    if (m_CellWidth <= 0 || m_CellHeight <= 0 || column < 0 || row < 0 || columnSpan < 0 || rowSpan < 0)
        return;
    rect.left = m_MarginX + column * (m_CellWidth + 2);
    rect.top = m_MarginY + row * (m_CellHeight + 2);
    // A spanning key also covers the gaps inside it, and the last gap is taken off. With cell
    // width 21 and margin 5, column 0 runs from 5 to 26 with span 1 and to 49 with span 2.
    rect.right = rect.left + columnSpan * (m_CellWidth + 2) - 2;
    rect.bottom = rect.top + rowSpan * (m_CellHeight + 2) - 2;
}

CString CKeypadControl::GetKeyLabel(int index) const
{
    if (index < 0 || index >= GetKeyCount())
        return CString();
    return m_Keys[static_cast<std::size_t>(index)].labels[Layer()];
}

int CKeypadControl::GetKeyCode(int index) const
{
    if (index < 0 || index >= GetKeyCount())
        return 0;
    return m_Keys[static_cast<std::size_t>(index)].codes[Layer()];
}

void CKeypadControl::MarkLatched(int code, int on)
{
    // The latch follows the modifier on every key whose current code is it.
    for (std::size_t i = 0; i < m_Keys.size(); ++i)
        if (GetKeyCode(static_cast<int>(i)) == code)
            m_Keys[i].latched = on;
}

void CKeypadControl::SetShift(int on)
{
    // The state is stored before the keys are marked, because MarkLatched compares the codes of
    // the current layer.
    m_Shift = on ? 1 : 0;
    MarkLatched(CODE_SHIFT, m_Shift);
}

void CKeypadControl::SetSymbols(int on)
{
    m_Symbols = on ? 1 : 0;
    MarkLatched(CODE_SYMBOLS, m_Symbols);
}

int CKeypadControl::HitTest(CPoint point) const
{
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
        const KeypadKey& key = m_Keys[i];
        // Keys with a zero span are skipped here and in OnPaint, so they can be neither seen nor
        // tapped.
        if (key.columnSpan > 0 && key.rowSpan > 0 && key.rect.PtInRect(point))
            return static_cast<int>(i);
    }
    return -1;
}

void CKeypadControl::BuildFonts()
{
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi dpi = app ? *app->GetHiDpi() : CHiDpi();
    for (const KeypadKey& key : m_Keys) {
        // One font per size is shared by all keys of that size. A font that fails to be created is
        // not stored, and OnPaint then keeps the font selected before.
        if (m_Fonts.count(key.fontSize))
            continue;
        auto font = std::make_unique<CFont>();
        if (font->CreatePointFont(dpi.ScaleY2(key.fontSize), m_FontFace))
            m_Fonts[key.fontSize] = std::move(font);
    }
}

BOOL CKeypadControl::OnEraseBkgnd(CDC*)
{
    // Painting covers every pixel.
    return TRUE;
}

void CKeypadControl::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    m_Width = cx;
    m_Height = cy;
    UpdateLayout();
}

void CKeypadControl::OnPaint()
{
    CPaintDC screen(this);
    if (m_LayoutPending) {
        UpdateLayout();
        BuildFonts();
        m_LayoutPending = 0;
    }
    CRect client;
    GetClientRect(&client);
    // The keys are drawn into a memory bitmap and copied to the screen in one step, which avoids
    // flicker.
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, m_Background);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(m_Text);
    CFont* oldFont = nullptr;
    int currentSize = -1;
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
        const KeypadKey& key = m_Keys[i];
        if (key.columnSpan <= 0 || key.rowSpan <= 0)
            continue;
        const int code = GetKeyCode(static_cast<int>(i));
        CRect rc = key.rect;
        // A filler cell gets only its colour: no label, pressed or latched look.
        if (code == CODE_FILLER) {
            memory.FillSolidRect(&rc, m_Filler);
            continue;
        }
        const bool pressed = static_cast<int>(i) == m_Pressed;
        // The pressed look wins over the latched one, and uses the normal text colour as its fill.
        memory.FillSolidRect(&rc, pressed ? m_Text : (key.latched ? key.latchedFill : key.fill));
        memory.SetTextColor(pressed ? m_PressedText : m_Text);
        if (key.fontSize != currentSize) {
            auto it = m_Fonts.find(key.fontSize);
            if (it != m_Fonts.end()) {
                CFont* previous = memory.SelectObject(it->second.get());
                // Only the first replaced font is kept, as that is the one the device context came
                // with; later ones belong to m_Fonts.
                if (!oldFont)
                    oldFont = previous;
            }
            currentSize = key.fontSize;
        }
        CString label = key.labels[Layer()];
        // The text drawing shows "&&" as one ampersand.
        if (label == L"&")
            label = L"&&";
        memory.DrawText(label, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    screen.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    if (oldFont)
        memory.SelectObject(oldFont);
    // The bitmap object is destroyed before the device context, so it must be deselected first.
    memory.SelectObject(oldBitmap);
}

void CKeypadControl::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    m_Pressed = hit;
    Invalidate(FALSE);
}

void CKeypadControl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // In a quick double tap the second press arrives as a double-click instead of a button-down.
    // Without forwarding it, that key press would be lost.
    OnLButtonDown(nFlags, point);
}

void CKeypadControl::OnMouseMove(UINT, CPoint point)
{
    if (m_Pressed < 0)
        return;
    // Sliding onto another key cancels the press; a gap keeps it.
    const int hit = HitTest(point);
    if (hit >= 0 && hit != m_Pressed) {
        m_Pressed = -1;
        Invalidate(FALSE);
    }
}

void CKeypadControl::OnLButtonUp(UINT, CPoint)
{
    // The release point is not looked at: a press still held counts for its key, even when the
    // finger ended in a gap.
    if (m_Pressed < 0)
        return;
    const int index = m_Pressed;
    const int code = GetKeyCode(index);
    if (code == CODE_SHIFT) {
        SetShift(!m_Shift);
        Invalidate(FALSE);
    } else if (code == CODE_SYMBOLS) {
        SetSymbols(!m_Symbols);
        Invalidate(FALSE);
    }
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_KEYPAD_KEY, static_cast<WPARAM>(index), 0);
    m_Pressed = -1;
    Invalidate(FALSE);
}
