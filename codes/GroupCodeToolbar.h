// Group-code bar (frame mode 34): the codes of the active code group as
// buttons, the current one checked, over a row of commands (the group-code
// editor, skip in multi-code mode, the three line states, the offsets and
// close). A group whose codes are shown in the code panel over the map leaves
// the code row out and makes the bar one row high.
//
// Each refresh makes the current code's figure the current figure and sets
// the line toggle from the code's line state, so that the next stored point
// continues the code's figure; the storing code then reports the figure back
// to the engine and refreshes the bar.
#pragma once

#include "KWToolbar.h"

class CGroupCodeEngine;
struct SegmentPnt;

class CGroupCodeToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CGroupCodeToolbar)
public:
    enum : UINT {
        IDD = 3586,
        IDC_EDITOR = 1151,
        IDC_SKIP = 3590,
        IDC_STRAIGHT = 1157,
        IDC_ARC = 1158,
        IDC_SPLINE = 1159,
        IDC_OFFSETS = 3589,
        IDC_BACK = 3593,
        IDC_ON = 3597,
    };
    enum : int { kCodeButtons = 9 };
    static const UINT kCodeIds[kCodeButtons];

    CGroupCodeToolbar();
    ~CGroupCodeToolbar() override;

    // Shown by the frame: takes the engine in force, saves the current
    // figure, the topo bar's description and the line toggle, refreshes.
    void Start();
    // Hidden by the frame: restores what Start saved, returns the instrument
    // bar to its primary measure mode and saves the settings file.
    void Stop();

    // First shown so that the current code is in view.
    void UpdateScrollPosition();
    // The code buttons and the command buttons' states; applies the current
    // code (current figure, line toggle); the offsets caption.
    void UpdateButtons();
    // With a group whose codes go to the panel: the panel refreshed.
    void ShowPanelIfEnabled();
    // A figure node tapped on the map: offers the figure to the current code.
    void OnFigurePicked(SegmentPnt* node);
    // The group-code editor on a copy of the engine; 1 after OK.
    int RunEditor();

    // One row (32 pixels) with the panel, else two.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // The offsets dialog of the receiver in use (GNSS or total station).
    void EditOffsets();
    // "Offset", CR LF, the short form of the offsets in force.
    void UpdateOffsetLabel();

    CGroupCodeEngine* GetEngine() const { return m_pEngine; }
    int GetFirstShown() const { return m_FirstShown; }
    int GetVisibleCodeBits() const { return m_VisibleCodes; }
    // Chooses the item (code buttons and GNSS measuring): current, or a
    // figure for the current one.
    void ChooseCode(int index);

protected:
    void OnBarCreated() override;
    void OnCloseTool() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLayout(const CRect& client) override;

private:
    void SyncEngine();
    int UsesPanel() const;
    int VisibleCodeCount() const;
    CBtn* Button(UINT id);

    std::vector<std::unique_ptr<CBtn>> m_Buttons;
    CGroupCodeEngine* m_pEngine = nullptr;
    int m_VisibleCodes = 0;
    int m_FirstShown = 0;
    int m_SavedFigure = 0;
    CString m_SavedDescription;
    int m_SavedLineToggle = 0;
};
