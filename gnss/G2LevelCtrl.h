// The electronic bubble: a small window that shows the tilt of a GNSS pole
// with a tilt sensor as a bubble in a circular level, the tilt as a number,
// north relative to the pole when the receiver reports a heading, and the
// receiver's tilt warning or error text. The owner feeds it snapshots with
// SetData; until the first one only the rings show. In interactive mode a
// tap opens the tilt and level dialog (through CGnssServices).
#pragma once

#include "Wnd.h"
#include "WinString.h"

#include <memory>

class G2Data;
class CSTScreenBuffer;

class G2LevelCtrl : public CWnd {
public:
    G2LevelCtrl();
    ~G2LevelCtrl() override;

    using CWnd::Create;
    // A child window of class "G2LevelCtrl" with an empty title.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, DWORD style);
    // Takes the tilt, heading, warning and error of a snapshot (tilt on 1),
    // or clears them (tilt on 0); repaints. Always 1.
    int SetData(const G2Data& data, int tiltOn);

    // Set by the owner.
    int m_ShowHeading = 1;
    int m_CheckLimit = 1;
    double m_TiltLimit = 0.5;      // degrees
    int m_Interactive = 0;
    int m_Layout = 2;              // 0 bubble only, 1 text only, 2 bubble and text

    // The values taken from the last snapshot.
    double m_TiltX = 0.0;
    double m_TiltY = 0.0;
    double m_Heading = 0.0;
    int m_HeadingValid = 0;
    int m_TiltValid = 0;
    double m_FullScale = 1.0;
    int m_Pressed = 0;
    int m_HasWarning = 0;
    CString m_WarningText;
    int m_HasError = 0;
    CString m_ErrorText;

    // The window class of every bubble.
    static constexpr const wchar_t* kClassName = L"G2LevelCtrl";

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    // Composes the picture of a client area into the work buffer.
    void Compose(const CRect& client);
    void DrawBubble(CDC& dc, const CRect& area, double tilt, double direction);
    void DrawNorthArrow(CDC& dc, const CRect& area);
    void DrawTiltNumber(CDC& dc, const CRect& area, double tilt);
    void DrawStatusText(CDC& dc, CRect area, int heightOfR);
    bool EnsureBuffers(const CRect& client);

    std::unique_ptr<CSTScreenBuffer> m_Background;
    std::unique_ptr<CSTScreenBuffer> m_Work;
    COLORREF m_BackColour;
};
