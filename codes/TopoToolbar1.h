// The full topo bar (frame mode 3, the resting mode): what the next stored
// point gets. Point id (edit 1282), description (the code button 2780), the
// linework state (three toggles: straight 2332, smooth 2333, arc point 2334)
// and the figure followed (button 2934); side shot (1151), compact bar (26)
// and menu (49). The linework state is the application's (the points
// stored next follow it); the bar shows it and changes it through the
// application, which hands every change back to RefreshLinework.
#pragma once

#include "EditEx.h"
#include "KWToolbar.h"

class FeatureControl;
class FigInfo;
class SegmentPnt;

class CTopoToolbar1 : public CKWToolbar {
    DECLARE_DYNAMIC(CTopoToolbar1)
public:
    enum : UINT {
        IDD = 2029,
        IDC_MENU = 49,
        IDC_COMPACT = 26,
        IDC_STRAIGHT = 2878,
        IDC_SMOOTH = 2894,
        IDC_ARCPOINT = 2895,
        IDC_FIGURE = 2934,
        IDC_CODE = 2780,
        IDC_SIDESHOT = 1151,
        IDC_POINT_ID = 1282,
        IDC_POINT_LABEL = 949,
    };
    // Linework states.
    enum : int { LINE_NONE = 0, LINE_STRAIGHT = 2332, LINE_SMOOTH = 2333, LINE_ARCPOINT = 2334 };
    // Commands the bar receives: refresh from the current figure (posted by
    // the figures model), take the traverse controller's point id again.
    enum : UINT { CMD_REFRESH_FIGURE = 2343, CMD_REFRESH_ID = 2268 };
    // Keyboard action of the side-shot button.
    enum : int { ACTION_SIDESHOT = 3 };
    // Texts: no figure followed, linework on without a figure, the
    // description placeholder and the value it reads as.
    enum : UINT { IDS_NO_FIGURE = 24394, IDS_NEW_FIGURE = 24405, IDS_NO_CODE = 22088, IDS_NO_CODE_VALUE = 22087 };

    CTopoToolbar1();
    ~CTopoToolbar1() override;

    // First call sets the controls up; every call loads them again and marks
    // the bar initialised (after a project was opened, too).
    void Init();
    int IsInitialised() const { return m_Initialised; }
    // True while the point-id entry has the keyboard focus: the frame then
    // leaves shortcut keys to the entry.
    int EntryHasFocus() const;
    int HasEntryFocus() const { return EntryHasFocus(); }
    bool IsPointIdFocused() const { return EntryHasFocus() != 0; }

    // Description of the next point (null = empty).
    void SetDescription(LPCTSTR text);
    // Copies the description, the placeholder given as its value text.
    void GetDescription(CString& out) const;
    // The description as held, placeholder included.
    CString GetDescriptionText() const { return m_Description; }

    // The library entry of the description (the placeholder reads as its
    // value text); null when the description is empty or there is no
    // library. A code the library does not hold gives the default entry.
    FeatureControl* GetFeature() const;
    // The description's entry joins its points.
    bool IsConnectCode() const;

    // The next point id (flag 1: through the bar's own command, as if typed
    // into the entry); the bar then shows the traverse controller's id.
    void SetPointId(LPCTSTR text, int flag = 0);
    CString GetPointId() const { return m_PointId; }

    // Linework state (LINE_*), and re-applying it to the toggles and the
    // figure button.
    int GetLineToggle() const { return m_LineToggle; }
    void SetLineToggle(int state);
    void RefreshLinework();
    CString GetFigureText() const { return m_FigureText; }

    // The current figure's last node: remembered and marked by the map's
    // active-figure overlay (null clears it).
    void SetCurrentSegment(SegmentPnt* segment);
    SegmentPnt* GetCurrentSegment() const { return m_pSegment; }
    // Follows the figure: it becomes current, its code the description, and
    // the linework state is chosen from that code.
    void SelectFigure(FigInfo* figure);
    // Follows the figure of the node; the current segment.
    SegmentPnt* OnFigureEdited(SegmentPnt* node);
    // The code button and the figure button (also the keyboard actions).
    void PickCode();
    void PickFigure();
    // The state the code of the description calls for (no current figure:
    // the code's joining; with one: linework stays on), then re-applied.
    void ChooseStateFromCode();

    void Relayout() { RequestLayout(); }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void LoadControls();
    void OnToggle(int state);
    void Reload();
    void RefreshFromCurrentFigure();
    void UpdateArcToggle();

    CBtn m_btnMenu, m_btnCompact, m_btnStraight, m_btnSmooth, m_btnArc, m_btnFigure, m_btnCode, m_btnSideShot;
    CEditEx m_editPointId;
    CString m_PointId;
    CString m_Description;
    CString m_FigureText;
    SegmentPnt* m_pSegment = nullptr;
    int m_LineToggle = LINE_NONE;
    int m_Initialised = 0;
    int m_ControlsReady = 0;
};
