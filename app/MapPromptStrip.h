// The strip that shows the map's text line (the prompt of a pick, a tool's
// hint) on the map's top edge. The frame lays it out as a control bar next
// to the map, so the map is drawn below it and the text never covers a
// point or its label that a person is asked to tap.
#pragma once

#include "Frame.h"
#include "Gdi.h"
#include "WinString.h"

class CMapPromptStrip : public CControlBar {
public:
    // A child of the frame, hidden while the text is empty.
    BOOL CreateStrip(CFrameWnd* frame, UINT id);
    // Shows the text (one row per line feed, long rows wrapped) or hides the
    // strip for an empty text, and has the frame lay out again.
    void SetText(const CString& text);
    CString GetText() const { return m_Text; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    // The rectangle the text takes at the width given, with its margins.
    int HeightFor(int width);
    int Scale(int value) const;

    CString m_Text;
    CFont m_Font;
};
