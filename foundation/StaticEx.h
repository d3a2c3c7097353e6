// A static text control with its own text colour, background colour and font
// (face, height, bold): message texts, titles and value read-outs.
//
//     m_title.SubclassDlgItem(IDC_TITLE, this);
//     m_title.SetBold(TRUE);
//     m_title.SetFontHeight(18);
//     m_title.SetTextColor(RGB(0, 0, 160));
#pragma once

#include "ControlsButton.h"
#include "Gdi.h"
#include "WinGeometry.h"
#include "WinString.h"
#include "WinTypes.h"

class CStaticEx : public CStatic {
    DECLARE_DYNAMIC(CStaticEx)
public:
    CStaticEx();
    ~CStaticEx() override;

    // Stores the text colour and repaints.
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBackColor() const { return m_crBack; }

    // Each changes one property of the control's current font (face; height
    // as a character height, the absolute value given; weight 700 or 400)
    // and sets the new font with a redraw. 1, or 0 when the current font
    // cannot be read or the new one cannot be made (nothing changes then).
    BOOL SetFontFace(LPCTSTR face);
    BOOL SetFontHeight(int height);
    BOOL SetBold(BOOL bold);
    // The absolute height of the current font; 0 when it cannot be read.
    int GetFontHeight() const;

    // Width and height of text drawn in the control's font; an empty text
    // means the window text; still empty gives 0 by 0.
    CSize MeasureText(CString text);

    // The colour request reflected from the parent.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL ReplaceFont(const LOGFONT& lf);
    BOOL ReadFont(LOGFONT& lf) const;

    CFont* m_pFont = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crBack = 0;
    CBrush m_brBack;
};
