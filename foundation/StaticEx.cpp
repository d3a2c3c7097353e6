/*
 * Draws a static control in its own colours and with a font that the object owns. The colours are
 * handed over when the parent's colour request is reflected to CtlColor. Each font setter reads
 * the control's present font, alters one field and passes the result to ReplaceFont, so earlier
 * changes of the other properties carry over. The setters need an attached window, since without
 * one there is no font to read.
 */
#include "StaticEx.h"

#include "Dc.h"
#include "MeasureText.h"
#include "SysMetrics.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CStaticEx, CStatic)

BEGIN_MESSAGE_MAP(CStaticEx, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CStaticEx::CStaticEx()
    : m_crText(::GetSysColor(COLOR_BTNTEXT)),
      // The dialog colour the application records at start-up: the system
      // face colour.
      m_crBack(::GetSysColor(COLOR_BTNFACE))
{
    m_brBack.CreateSolidBrush(m_crBack);
}

CStaticEx::~CStaticEx()
{
    // The window must not keep a font that goes away with this object.
    if (m_pFont && GetSafeHwnd() && GetFont() == m_pFont)
        SetFont(nullptr, FALSE);
    delete m_pFont;
}

void CStaticEx::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    if (GetSafeHwnd())
        Invalidate();
}

HBRUSH CStaticEx::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_crText);
    pDC->SetBkColor(m_crBack);
    // The brush stays owned by m_brBack. It fills the area around the text and so has the same
    // colour as the text background set above.
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

BOOL CStaticEx::ReadFont(LOGFONT& lf) const
{
    if (!GetSafeHwnd())
        return FALSE;
    CFont* current = GetFont();
    return current && current->GetLogFont(&lf) != 0;
}

BOOL CStaticEx::ReplaceFont(const LOGFONT& lf)
{
    auto* font = new CFont;
    if (!font->CreateFontIndirect(&lf)) {
        delete font;
        return FALSE;
    }
    // The old font goes only once the new one is set.
    SetFont(font, TRUE);
    delete m_pFont;
    m_pFont = font;
    return TRUE;
}

BOOL CStaticEx::SetFontFace(LPCTSTR face)
{
    LOGFONT lf;
    if (!face || !ReadFont(lf))
        return FALSE;
    // Copies at most LF_FACESIZE - 1 characters, so that the terminator fits; a longer name is
    // cut.
    std::size_t n = 0;
    for (; face[n] && n + 1 < static_cast<std::size_t>(LF_FACESIZE); ++n)
        lf.lfFaceName[n] = face[n];
    lf.lfFaceName[n] = L'\0';
    return ReplaceFont(lf);
}

BOOL CStaticEx::SetFontHeight(int height)
{
    LOGFONT lf;
    if (!ReadFont(lf))
        return FALSE;
    // A negative lfHeight asks for a character height, a positive one for a cell height: 18 and
    // -18 both store -18.
    lf.lfHeight = -std::abs(height);
    return ReplaceFont(lf);
}

BOOL CStaticEx::SetBold(BOOL bold)
{
    LOGFONT lf;
    if (!ReadFont(lf))
        return FALSE;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return ReplaceFont(lf);
}

int CStaticEx::GetFontHeight() const
{
    LOGFONT lf;
    if (!ReadFont(lf))
        return 0;
    return std::abs(static_cast<int>(lf.lfHeight));
}

CSize CStaticEx::MeasureText(CString text)
{
    if (text.IsEmpty() && GetSafeHwnd())
        GetWindowText(text);
    if (text.IsEmpty())
        return CSize(0, 0);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // Measured off-screen in a white bitmap somewhat larger than the control.
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, client.Width() + 40, client.Height() + 40);
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, client.Width() + 40, client.Height() + 40, RGB(255, 255, 255));
    // The object's own font comes first, then the window's; with neither, the default font of the
    // DC is measured.
    CFont* font = m_pFont ? m_pFont : (GetSafeHwnd() ? GetFont() : nullptr);
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    const CSize size = MeasureTextInDC(&dc, text);
    if (oldFont)
        dc.SelectObject(oldFont);
    // The bitmap is declared after dc and so destroyed before it; it must no longer be selected by
    // then.
    dc.SelectObject(oldBitmap);
    return size;
}
