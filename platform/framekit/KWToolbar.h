// The program's control bar: a dialog bar made from a numbered template,
// docked on the frame edge its style names, with the program's look (a soft
// blue-grey gradient behind raised icon buttons, the dialogs' bold button
// font for captions) and a layout pass that runs at the next paint after a
// layout was requested (creation, a size change, RequestLayout).
//
// A bar is made in two steps, as the frame does for all its bars: the object
// first (its constructor), then the window:
//     m_pTopoBar = new CTopoToolbar1;
//     m_pTopoBar->CreateBar(this, 2029, CBRS_BOTTOM, 2029);
// After the window exists the bar's OnBarCreated hook sets up its buttons.
//
// Commands of the bar's buttons that the bar does not handle itself go to the
// owner, the frame (CControlBar routing).
#pragma once

#include "Btn.h"
#include "Frame.h"
#include "HiDpi.h"

#include <memory>
#include <vector>

class CFont;
class Object;

class CKWToolbar : public CDialogBar {
    DECLARE_DYNAMIC(CKWToolbar)
public:
    CKWToolbar();
    ~CKWToolbar() override;

    // Creates the window from template templateId as a child of parent with
    // window id windowId, docked by dockStyle (CBRS_TOP, CBRS_BOTTOM,
    // CBRS_LEFT, CBRS_RIGHT, optionally with WS_VISIBLE and the other CBRS_
    // bits). Sizes come from the template, scaled through CHiDpi. FALSE when
    // the template is missing or the window exists already.
    BOOL CreateBar(CWnd* parent, UINT templateId, DWORD dockStyle, UINT windowId);
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) override;
    // CreateBar in two steps, for a frame with bars that may never be shown
    // in a run: CreateBarLater makes the bar's window alone (hidden, in its
    // place among the frame's bars), MakeControls then its controls and the
    // set-up CreateBar does (the bar is then as CreateBar leaves it).
    // Until then nothing of the bar but its window may be used.
    BOOL CreateBarLater(CWnd* parent, UINT templateId, DWORD dockStyle, UINT windowId);
    BOOL MakeControls();
    int AreControlsPending() const { return m_ControlsPending; }
    // For a bar reached other than through its frame (a bar's own instance
    // pointer): has the frame make the pending controls, its own with them.
    void Reach();

    // The bar's template number (0 before creation).
    UINT GetBarTemplate() const { return m_nIDTemplate; }

    // Arms the layout pass and repaints the bar.
    void RequestLayout();
    int IsLayoutPending() const { return m_LayoutPending; }
    // Runs a pending layout pass at once (tests and callers that need the
    // controls placed before the next paint).
    void LayoutNow();

    // Start/close bookkeeping shared by the mode bars: Start marks the bar
    // started, Close clears it.
    int IsStarted() const { return m_Started; }

    // The default button's command id (0 none); the bar's window answers
    // DM_GETDEFID and DM_SETDEFID with it.
    void SetDefaultButton(UINT id) { m_DefaultButton = id; }
    UINT GetDefaultButton() const { return m_DefaultButton; }

    // The display scaling in use (the application's, or the standard one).
    static CHiDpi Scaling();
    // The bar's caption font ("Tahoma" 8, scaled on high-density screens).
    CFont* GetBarFont();

    // Button look of the bars: takes over template button id as a CBtn with
    // the icon (0: none) at iconSize, the label text number (0: keep the
    // template's text), check mode and alignment (CCeButtonST::ST_ALIGN_*).
    BOOL SetupButton(CBtn& button, UINT id, int icon, UINT textId, int checkMode = 0, int iconSize = 24,
                     int align = CCeButtonST::ST_ALIGN_VERT);

    // Lays the given controls out in one row of equal cells over rc, gap
    // pixels apart (hidden or missing controls are skipped).
    void LayoutRow(const CRect& rc, const UINT* ids, int count, int gap);
    // Places control id at rc (nothing when it does not exist).
    void PlaceControl(UINT id, const CRect& rc);

    // Mode bars: a prompt line (control kPromptId) over one row of buttons,
    // the last of which (kCloseCommand) closes the tool: the bar has the
    // frame switch its tool off (OnCloseTool). Every other command the bar
    // does not handle goes to the frame, with the bar's window as the sender.
    struct BarButton {
        UINT id;      // control and command id
        int icon;     // image number, 0 none
        UINT text;    // caption text number
    };
    enum : UINT { kPromptId = 2000, kCloseCommand = 2691, kCloseText = 26296 };
    enum : int { kCloseIcon = 595 };
    // The prompt line's text.
    void SetPrompt(LPCTSTR text);
    CString GetPrompt() const;
    // The last command a button of the bar sent (0 none).
    UINT GetLastCommand() const { return m_LastCommand; }
    // The button of control id made by SetupModeBar (null when none).
    CBtn* GetModeButton(UINT id) const;

    // ---- Map tool bars ----
    // A bar that takes points or figure segments from the map arms the
    // frame's selection for its graphics object (mode 2 points, 3 figure
    // segments) with a prompt over the map; the pick then reaches the
    // object's notification with code kMapPickCode and the picked point or
    // node. ResetMapTool ends the picking: the map's prompt line is emptied,
    // the frame forgets the receiver and the map takes its default
    // operator again. Bars call it when a pick was taken, when the mode
    // inside the bar changes and when they close.
    enum : int { kMapPickCode = 2382, kPickPoints = 2, kPickFigureSegments = 3 };
    static void ResetMapTool();
    static void ArmMapPick(int mode, Object* receiver, UINT promptText);
    // 1 for a pick notification the bars take: code 2382 with an object.
    static int IsMapPick(int code, const void* thing) { return code == kMapPickCode && thing ? 1 : 0; }
    // The active flag: set by the bar's start, cleared when the frame hides
    // the bar; entry-field handlers do nothing while it is 0.
    int IsActive() const { return m_Active; }
    void SetActive(int active) { m_Active = active ? 1 : 0; }

    // The gradient colours of the bar background (top, bottom).
    static constexpr COLORREF kGradientTop = RGB(226, 232, 238);
    static constexpr COLORREF kGradientBottom = RGB(178, 192, 206);

protected:
    // The close button was tapped. Each mode bar has the frame's show
    // operation of its tool switch it off; the base hands the close command
    // to the frame.
    virtual void OnCloseTool();
    // After the window exists: set up the buttons. The base does nothing.
    virtual void OnBarCreated() {}
    // On high-density screens: adapt the bar (the base rescales nothing, the
    // template is already scaled; bars with their own fonts make them here).
    virtual void AdjustForHighDensity() {}
    // Places the controls in client; the base keeps the template positions.
    virtual void OnLayout(const CRect& client);

    void SetStarted(int started) { m_Started = started; }
    // What CreateBar does once the controls exist: the bar font, the
    // high-density adaptation, OnBarCreated and a layout pass.
    BOOL SetUpBar();
    // Takes over the prompt line (text promptText) and the buttons of the
    // table; the default layout then places them.
    void SetupModeBar(UINT promptText, const BarButton* table, int count);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_LayoutPending = 1;
    int m_ControlsPending = 0;
    int m_Started = 0;
    int m_Active = 0;
    CFont* m_pBarFont = nullptr;
    UINT m_LastCommand = 0;
    UINT m_DefaultButton = 0;
    std::vector<UINT> m_RowIds;
    std::vector<std::unique_ptr<CBtn>> m_ModeButtons;
};
