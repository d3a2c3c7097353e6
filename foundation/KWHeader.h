// The header strip across the top of every dialog on CKWDialog: a static
// control drawn by the program with a horizontal gradient, the title (the
// window text) and a row of small images at the right: help, calculator,
// start menu, keyboard and battery, each shown when its flag is set. Each
// paint records where it drew every image (its tap target), so that the
// dialog, which receives the taps (a static control takes none), can tell
// which image a tap hit (HitTest).
#pragma once

#include "ControlsButton.h"
#include "Gdi.h"
#include "WinGeometry.h"
#include "WinTypes.h"

class CKWHeader : public CStatic {
    DECLARE_DYNAMIC(CKWHeader)
public:
    // Image flags, drawn from the right edge in this order.
    enum : int { IMAGE_HELP = 2, IMAGE_CALCULATOR = 4, IMAGE_START = 8, IMAGE_KEYBOARD = 16, IMAGE_BATTERY = 32 };
    enum : int { kMaxTapTargets = 6 };
    enum : UINT { IDC_HEADER = 0xFFFF };

    struct TapTarget {
        int flag = 0;
        CRect rect;   // header client coordinates
    };

    // Makes the title font and takes the battery image from the application.
    CKWHeader();
    ~CKWHeader() override;

    // A visible child of parent with the title, an empty rectangle and id 0xFFFF.
    BOOL Create(LPCTSTR title, CWnd* parent);

    void SetImageFlags(int flags) { m_nImageFlags = flags; }
    int GetImageFlags() const { return m_nImageFlags; }
    void SetColours(COLORREF start, COLORREF end, COLORREF text);
    COLORREF GetStartColour() const { return m_crStart; }
    COLORREF GetEndColour() const { return m_crEnd; }
    COLORREF GetTextColour() const { return m_crText; }

    // Battery state of CVeltranoApp::GetBatteryState: 1 high, 2 low, 8
    // charging, anything else unknown. A changed image repaints the header
    // (without erasing).
    void SetBatteryState(int state);
    int GetBatteryImage() const { return m_nBatteryImage; }
    static int BatteryImageFor(int state);

    // The flag of the first tap target of the last paint that contains the
    // point (edges included), else 0.
    int HitTest(CPoint point) const;
    int GetTapTargetCount() const { return m_nTapTargets; }
    const TapTarget& GetTapTarget(int index) const { return m_TapTargets[index]; }

    CFont* GetTitleFont() { return &m_Font; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    // Draws image number id from the base library into rc; nothing for an
    // id of 0 or less or an image that is missing or cannot be decoded.
    static void DrawImage(CDC* dc, int id, const CRect& rc);

    COLORREF m_crStart = RGB(146, 164, 176);
    COLORREF m_crEnd = RGB(255, 255, 255);
    COLORREF m_crText = RGB(0, 0, 0);
    int m_nImageFlags = 0;
    TapTarget m_TapTargets[kMaxTapTargets];
    int m_nTapTargets = 0;
    CFont m_Font;
    int m_nBatteryImage = 0;
};
