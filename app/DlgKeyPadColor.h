// Picks one of the on-screen keypad's two colours (the text or the key
// background colour) from a grid of swatches of palette entries 0 to 254.
// The keypad settings page runs it once for each colour and stores the
// picked palette entry.
#pragma once

#include "ControlsListCtrl.h"
#include "KWDialog.h"

#include <memory>

class CImageList;

class CDlgKeyPadColor : public CKWDialog {
public:
    enum : UINT { IDD = 3562 };
    enum : int { IDC_SWATCHES = 2718 };
    // Swatches offered: palette entries 0 to 254.
    enum : int { SWATCH_COUNT = 255 };

    // pickText not 0: the text colour is picked (it starts at 1, red); 0:
    // the background colour (it starts at 1).
    CDlgKeyPadColor(CWnd* parent, int pickText);
    ~CDlgKeyPadColor() override;

    int GetTextColorIndex() const { return m_TextIndex; }
    int GetBackgroundColorIndex() const { return m_BackgroundIndex; }
    // The colour a swatch is drawn in: the palette's, with pure white drawn
    // as 0x00F0FFFF so that it stands out from the white mask.
    static COLORREF SwatchColour(int index);
    CListCtrl& GetSwatches() { return m_Swatches; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    void OnOK() override;

    // Mode 0 picks the text colour, 1 the background colour.
    int m_Mode = 0;
    int m_TextIndex = 1;
    int m_BackgroundIndex = 0;

private:
    void OnSwatchClicked();

    CListCtrl m_Swatches;
    std::unique_ptr<CImageList> m_pImages;
};
