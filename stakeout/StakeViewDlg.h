// The graphic stake view: a large, simple guidance picture that lies over
// the map while the stake bar runs a close-range procedure. Procedure 1 is
// the walk picture (a ring with a needle towards the target relative to the
// direction of walking, and the distance), 2 the grid (north/east or
// along/across and cut/fill rows with arrows and tolerance marks), 3 the
// turn picture for a total station. A button across the top shows the
// guidance reference mode and offers the others. The main frame makes one
// view on first use and keeps it; the picture is drawn off-screen and
// copied to the window in one transfer.
#pragma once

#include "Dialog.h"
#include "Dc.h"
#include "Gdi.h"
#include "WinString.h"

#include <memory>

class CBtn;
class CDC;
class CStakeBar;
class StkManager;

class CStakeViewDlg : public CDialog {
public:
    enum : UINT { IDD = 515 };
    enum : int { IDC_REF_MODE = 1186 };
    enum : UINT_PTR { TIMER_START = 1, TIMER_STILL = 2, TIMER_SWITCH = 3 };
    enum : UINT {
        IDS_DISTANCE = 72524,   // 27031 is automatic recording's "By distance"
        IDS_WAITING = 27033,
        IDS_STANDING_STILL = 27034,
        IDS_SWITCHING = 27035,
        IDS_STANDING_STILL_TS = 27036,
        IDS_TURN = 21455,
        IDS_REFERENCE_NONE = 24945,
        IDS_REFERENCE = 24946,
        IDS_MENU_TITLE = 24947,
        IDS_REF_POINT_TITLE = 24948,
        IDS_REF_POINT_MAP = 24949,
        IDS_REF_POINT_LIST = 24950,
        // Direction words of the grid rows and the ring's markers (north,
        // east, south, west); the map's north-arrow captions keep their own.
        IDS_WORD_UP = 72520,
        IDS_WORD_RIGHT = 72521,
        IDS_WORD_DOWN = 72522,
        IDS_WORD_LEFT = 72523,
        IDB_BACKSIGHT = 2866,
        IDB_NORTH = 521,
    };
    static constexpr double kUnset = -99999999.0;
    static constexpr double kStillSpeed = 0.3;

    CStakeViewDlg();
    ~CStakeViewDlg() override;

    // The stake bar the view switches to the grid and resumes.
    void SetStakeBar(CStakeBar* bar) { m_pStakeBar = bar; }
    // The staking manager whose settings it shows (the application's when
    // none is given).
    void SetManager(StkManager* manager) { m_pManager = manager; }
    // The window the view lies over (the map view).
    void SetMapWindow(CWnd* map) { m_pMapWindow = map; }

    void Activate(LPCTSTR caption);
    void UpdateView(int procedure, double d1, double d2, double dz, double speed, double direction, double angle,
                    double turn);
    void PostUpdate();
    void Reset(LPCTSTR caption, UINT period);
    // The reference-mode button's text for the current mode.
    CString ReferenceButtonText() const;

    // ---- Layout of the pictures (integer pixels)
    struct GridLayout {
        int rowHeight, markSize, arrowSize, gapSmall, gapLarge, valueWidth;
    };
    static GridLayout ComputeGridLayout(const CRect& picture);
    // A symbol point (u, v) in units of size e about (x, y), turned by a.
    static CPoint SymbolPoint(int x, int y, double u, double v, int e, double a);
    // Draws the picture of the current state into dc over the rectangle.
    void DrawPicture(CDC* dc, const CRect& picture);

    // State (read by tests and the paint).
    int m_Created = 0;
    int m_Resized = 0;
    COLORREF m_BackColor = RGB(255, 255, 255);
    int m_Procedure = 2;
    LOGFONT m_LogFont{};
    int m_HasData = 0;
    double m_RowAngle[3] = {-1.0, -1.0, -1.0};
    CString m_RowWord[3];
    CString m_RowValue[3];
    int m_RowInTol[3] = {0, 0, 0};
    CString m_TurnText;
    CString m_TurnValueText;
    double m_TurnArrowAngle = -1.0;
    double m_ArrowAngle = 0.0;
    CString m_DistanceText;
    double m_Heading = 0.0;
    double m_Speed = 0.0;
    CString m_Caption;
    UINT_PTR m_StartTimerId = 0;
    int m_ShowCaption = 0;
    UINT_PTR m_StillTimerId = 0;
    int m_StandingStill = 0;
    UINT_PTR m_SwitchTimerId = 0;
    int m_Switching = 0;
    UINT m_TextFlags = DT_END_ELLIPSIS;
    // Height of the button strip above the picture (set by the paint).
    int m_StripHeight = 20;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUpdateMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void OnRefModeButton();
    int ChooseReferencePoint();
    void DrawWalk(CDC* dc, const CRect& r);
    void DrawGrid(CDC* dc, const CRect& r);
    void DrawTurn(CDC* dc, const CRect& r);
    void DrawMark(CDC* dc, int state, int x, int y, int e);
    void DrawArrow(CDC* dc, int x, int y, int e, double a, bool line);
    void DrawNeedle(CDC* dc, int x, int y, int e, double a);
    void DrawTextCentred(CDC* dc, const CString& text, int x, int y);
    void MakeFont(CFont& font, int height);
    bool ReadsAsZero(const CString& text) const;

    std::unique_ptr<CBtn> m_RefModeBtn;
    StkManager* Manager() const;
    CStakeBar* m_pStakeBar = nullptr;
    StkManager* m_pManager = nullptr;
    CWnd* m_pMapWindow = nullptr;
};

// The view that is being shown (for the reference-point callback).
extern CStakeViewDlg* g_pStakeViewDlg;
