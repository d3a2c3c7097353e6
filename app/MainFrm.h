// The program's main frame: the one top-level window. It hosts the map view
// and the 34 control bars, is always in one mode (3 to 34) naming the tool in
// use, switches the tools on and off (each remembering the mode it came
// from), hands map picks to whoever asked for them, and is where the driver
// threads' mailboxes, the registered messages and the power thread arrive
// (MainFrmMessages.cpp).
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "Subject.h"
#include "VLBaseMainFrame.h"
#include "WinSync.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vl::power {
class Queue;
}

class AlignmentVL;
class CAreaToolbar;
class CBaselineToolbar;
class CCgPointDBFDlg;
class CDrawToolbar;
class CGroupCodePanel;
class CGroupCodeToolbar;
class CInverseToolbar;
class CInvertTool;
class CKWDialog;
class CLineCmdBar;
class CLinePartitionToolbar;
class CMapToolbar;
class CMapViewBar;
class CMultiSetObsCtlDlg;
class CMultiSetAddSetDlg;
struct structMSRoboticListRec;
class CNDCSectionViewbar;
class CObservationToolbar;
class COffsetToolbar;
class COffsetX;
class CParcelTool;
class CParcelsDlg;
class CPatternToolbar;
class CPointTool;
class CRawToolbar;
class CResectionToolbar;
class CRoadTool;
class CSTKSelectedAreaToolbar;
class CSelectLineToolbar;
class FigInfo;
class CSelectPointToolbar;
class CStakeBar;
class CStakeViewDlg;
class CAlignStakeRefLogic;
class CSurfaceToolbar;
class CT2DialogBar;
class CTangentCircleToolbar;
class CTemplateOpenToolbar;
class CTemplateSaveToolbar;
class CTopoToolbar1;
class CTopoToolbar2;
class CTopoToolbar3;
class CTravIntersect;
class CVeltranoView;
class CViewControlDlg;
class C3DCtrlBar;
class C3DSettingsDlg;
class CKWToolbar;
class CTravIntersect;
class CControlBar;

class CMapPromptStrip;

class CMainFrame;

// A bar of the frame whose controls may not be made yet. The frame makes the
// windows of all its bars at start, in their order, and the controls of most
// of them only when one of them is first reached: a use of a bar without its
// controls (its pointer taken, a call through it) first has the frame make
// the controls of every bar still without them, in the order the bars were
// made, so that no code can reach a bar before it is set up (a bar reaches
// another only through the other's FrameBar or the frame's bar list, which
// does the same). Peek gives the bar as it is, for the frame's start-up,
// layout and teardown, which need no controls.
template <class T>
class FrameBar {
public:
    explicit FrameBar(CMainFrame* frame) : m_frame(frame) {}
    FrameBar(const FrameBar&) = delete;
    FrameBar& operator=(const FrameBar&) = delete;
    FrameBar& operator=(T* bar)
    {
        m_bar = bar;
        m_base = bar;
        return *this;
    }
    operator T*() const
    {
        Ready();
        return m_bar;
    }
    T* operator->() const
    {
        Ready();
        return m_bar;
    }
    T* Peek() const { return m_bar; }
    CKWToolbar* PeekBase() const { return m_base; }

private:
    void Ready() const;
    T* m_bar = nullptr;
    CKWToolbar* m_base = nullptr;
    CMainFrame* m_frame;
};

class CMainFrame : public CVLBaseMainFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- What the dialog base calls ----
    // A modeless dialog was shown, hidden or closed (index 0 or 1, the
    // dialog's window or none).
    void NotifyModeless(int /*index*/, CWnd* /*wnd*/) override {}
    // The help image of a dialog's header was tapped (0 before the page opens).
    void OnHelpRequested(int /*code*/) override {}
    // Re-applies the frame's window rectangle (move with repaint to the same
    // rectangle, then a position change with the same size), except on
    // device type 1947.
    void ReapplyFrameRect() override;
    // The map view window: the frame's active view, else the first view of
    // the project document; null when there is none.
    CWnd* GetMapView() override;
    // The map view window as the program's view class, or null.
    CVeltranoView* GetVeltranoView();

    // ---- Bars ----
    CTopoToolbar1* GetTopoToolbar() { return m_pTopoToolbar1; }
    CSTKSelectedAreaToolbar* GetSelectedAreaToolbar() { return m_pSelectedAreaToolbar; }
    // The coordinate database dialog once the frame made it (null before).
    CCgPointDBFDlg* GetPointDBFDlg() { return m_pPointDBFDlg; }
    CTopoToolbar2* GetMiniTopoToolbar() { return m_pTopoToolbar2; }
    CViewControlDlg* GetViewControlBar() { return m_pViewControlBar; }
    CT2DialogBar* GetT2Bar() { return m_pT2Bar; }
    CNDCSectionViewbar* GetSectionViewBar() { return m_pSectionViewBar; }
    CObservationToolbar* GetObservationBar() { return m_pObservationBar; }
    CStakeBar* GetStakeBar() { return m_pStakeBar; }
    CRoadTool* GetRoadTool() { return m_pRoadTool; }
    CResectionToolbar* GetResectionToolbar() { return m_pResectionToolbar; }
    CSelectPointToolbar* GetSelectPointToolbar() { return m_pSelectPointToolbar; }
    CPointTool* GetPointTool() { return m_pPointTool; }
    CInverseToolbar* GetInverseToolbar() { return m_pInverseToolbar; }
    // Every bar the frame made, in the order their windows were created (for
    // layout checks); the number of bars made.
    int GetBarCount() const { return m_BarCreateCount; }
    CKWToolbar* GetCreatedBar(int index) const;
    // Makes the controls of the bars still without them, in the bars'
    // order (nothing once all have them), when wanted is one of them or not
    // given. While the bars are being made, wanted is made at once (a bar
    // being set up reaches another).
    void MakeBarControls(CKWToolbar* wanted = nullptr) override
    {
        if (m_BarControlsPending)
            MakePendingBarControls(wanted);
    }
    // The first bar made from the template, or null.
    CKWToolbar* GetCreatedBarByTemplate(UINT templateId) const;
    // The raw file viewer (made on first request) and the group-code panel.
    CRawToolbar* GetRawToolbar();
    CGroupCodePanel* GetGroupCodePanel();
    CGroupCodeToolbar* GetGroupCodeToolbar() const { return m_pGroupCodeToolbar; }
    CStakeViewDlg* GetStakeViewDlg() { return m_pStakeViewDlg; }
    CMultiSetObsCtlDlg* GetMultiSetDlg() { return m_pMultiSetDlg; }
    C3DSettingsDlg* Get3DSettingsDlg() { return m_p3DSettingsDlg; }

    // ---- Modes and layout ----
    int GetCurrentMode() override { return m_CurrentMode; }
    void SetCurrentMode(int mode) override;
    CWnd* GetActiveBar() override;
    void RecalcBars(int withObservation) override;
    void ClaimFocus(CWnd* toolWindow) override;
    void ReleaseFocusClaim() override;
    // Passes an on/off state to the view control bar's highlight mode.
    void SetViewControlState(int on) override;

    // ---- Tool switches: 1 opens the tool, 0 closes it ----
    void ShowTopoBar(int on);
    void ShowMiniTopoBar(int on);
    void SetMiniTopoViewControl(int on);
    void SetMiniTopoInstrumentBar(int on);
    int GetMiniTopoViewControl() const { return m_Mode4ViewControl; }
    int GetMiniTopoInstrumentBar() const { return m_Mode4InstrumentBar; }
    void ShowPointTool(int on, CgPoint* point = nullptr, Object* source = nullptr) override;
    void ShowLineCmdBar(int on, SegmentPnt* node = nullptr) override;
    // Staking (mode 7). ShowStakeBar returns 1 when the stake bar took the target.
    int ShowStakeBar(int on, Object* target = nullptr, CgPoint* point = nullptr, int options = 0) override;
    // 1 while the stake bar stakes to a design surface (surface staking).
    int m_SurfaceStaking = 0;
    // Stakes the stored point, or where target says when it is given (a
    // point moved off the stored one).
    void ShowPointStakeBar(int on, CgPoint* point = nullptr, const Pnt* target = nullptr);
    void ShowStakeBarForObject(int on, Object* object = nullptr, int option = 0);
    // Road staking by station and offset: mode 7 with the stake bar on the
    // road's design point at the internal station and signed offset (the
    // section point given when the road's section point is staked).
    int ShowRoadStakeBar(AlignmentVL* road, const Pnt& point, double station, double offset, const Pnt* sectionPoint,
                         CAlignStakeRefLogic* refLine = nullptr);
    // Staking of a line's temporary alignment from the line staking dialog:
    // the point at a station and offset (kind 1), or without a point the
    // whole line (kind 3). 1 when the bar took it.
    int ShowLineStakeBar(AlignmentVL* line, const Pnt* point, double station, double offset);
    void ShowStakeBarDirect(int on, double value = 0.0);
    void ShowListStaking(int on);
    // The robotic multi-set panel over the map: show 1 makes it (first use)
    // and shows it in frame mode 8; show 0 clears its point and hides it
    // (mode 3). A text is shown on the map's prompt line.
    void ShowMultiSetPanel(int show, LPCTSTR text = nullptr);
    // The frame's mode value without touching the bars; 11 while the robotic
    // multi-set list takes points tapped in the map.
    void SetModeValue(int value) { m_CurrentMode = value; }
    void ShowTravIntersect(int on) override;
    void ShowTangentCircleToolbar(int on) override;
    void ShowPointChooser(int on, LPCTSTR title = nullptr, LPCTSTR prompt = nullptr, Object* callback = nullptr,
                          int option = 0, CEditEx* resultEdit = nullptr, int extra = 0) override;
    // requester: whoever asked for a line (the offset tool, the stake manager
    // or a dialog); it receives the chosen line when the chooser closes.
    // segmentOnly 1 offers figure segments only.
    void ShowSelectLineToolbar(int on, void* requester = nullptr, int segmentOnly = 0) override;
    void SetChosenLine(FigInfo* figure) override;
    void ShowOffsetIntersection(int on) override;
    // choose: 1 asks for a line first when neither figure nor alignment is
    // given (and hands the point on); postResume: post command 2589 on close.
    void ShowOffsetToolbar(int on, FigInfo* figure = nullptr, Object* alignment = nullptr, CgPoint* point = nullptr,
                           int choose = 0, int postResume = 0) override;
    void Show3DViewBar(int on) override;
    void ShowInvertTool(int on) override;
    void ShowDrawToolbar(int on, CgPoint* point = nullptr, FigInfo* figure = nullptr) override;
    void ShowPatternToolbar(int on, LPCTSTR text = nullptr) override;
    // valueKind: 2 or 1024 the bar's first value, 4 or 2048 its second.
    void ShowInverseToolbar(int on, CgPoint* start = nullptr, CEditEx* resultEdit = nullptr, int valueKind = 0) override;
    void ShowMapSelectToolbar(int on, CgPoint* point = nullptr) override;
    void ShowParcelTool(int on, Object* object = nullptr) override;
    // The project closes: the parcels list and the parcel bar let go of
    // the parcels about to be freed.
    void ForgetParcels();
    CParcelsDlg* GetParcelsDlg() const { return m_pParcelsDlg; }
    void ShowMapViewBar(int on, CKWDialog* callingDialog = nullptr) override;
    int ShowSectionViewBar(int on) override;
    void ShowAreaToolbar(int on) override;
    void ShowBaselineToolbar(int on) override;
    void ShowSurfaceToolbar(int on) override;
    void ShowResectionToolbar(int on) override;
    void ShowLinePartitionToolbar(int on, SegmentPnt* node = nullptr) override;
    void ShowTemplateSaveToolbar(int on) override;
    int ShowTemplateOpenToolbar(int on) override;
    void ShowRoadTool(int on) override;
    void ShowSelectedAreaToolbar(int on, Object* callback = nullptr) override;
    void ShowGroupCodeToolbar(int on) override;
    void ShowObservationToolbar(int on);
    void ShowStakeView(int on, LPCTSTR caption = nullptr);
    void ShowGroupCodePanel(int on);
    int IsStakeViewShown() const { return m_StakeViewShown; }
    int IsMultiSetShown() const { return m_MultiSetShown; }
    void UpdateStakeView(const double* values, int count);
    void RaiseStakeView();
    // Hands the robotic list's counters (set and set count, the point's
    // position and the point count, from 1), the face to observe, the point
    // and its no-direction flag to the panel, when it exists.
    void UpdateMultiSetPanel(int set, int setCount, int position, int pointCount, int face,
                             structMSRoboticListRec* point, int noDirection);
    // The robotic multi-set's set addition, made on first use and shown
    // without a modal loop; the frame keeps it with the panel.
    void ShowMultiSetAddSet();
    CMultiSetAddSetDlg* GetMultiSetAddSetDlg() { return m_pMultiSetAddSetDlg; }

    // ---- Map selection ----
    // Stores the mode and the receiver of picks, sets the view's selection
    // mode and clears the view control bar's map tool.
    void SetSelectMode(int mode, Object* receiver) override;
    // Clears the map text line and puts the view back to selection mode 1.
    void ClearSelectMode() override;
    // The map's prompt line.
    void SetMapPrompt(LPCTSTR text) override;
    // The strip on the map's top edge that shows the map's text line (the
    // map view hands its text here once it exists); null before the bars.
    CMapPromptStrip* GetMapPromptStrip() const { return m_pMapPromptStrip; }
    void ShowMapText(const CString& text);
    int GetSelectMode() const { return m_SelectMode; }
    Object* GetSelectReceiver() const { return m_pSelectReceiver; }
    // A pick of the map's operators: tells the selection receiver (code
    // 2382). kind: 2 point, 3 figure, 10 object, 9 area pick complete.
    // 0 when there is no receiver (the pick is dropped).
    int ReportPick(void* thing, void* extra, int kind) override;
    // A point picked on the map (null: the last picked point again).
    void OnPointPicked(CgPoint* point, Object* source) override;
    CgPoint* PickPointFromDatabase(int request) override;
    void PickPointForAveraging();
    // The map's point-pick mode with the point selection bar: on 1 shows the
    // bar with the prompt; the callback hears the accepted point (null when
    // the pick is cancelled) and is expected to end the mode; on 0 ends it.
    void ShowPickPointBar(int on, LPCTSTR prompt, void (*callback)(CgPoint*));
    void SetPointPickMode(int on, LPCTSTR title = nullptr, PointPickCallback callback = nullptr) override;
    CString GetLastPickedId() const { return m_LastPickedId; }
    void ClearLastPickedPoint() override { m_LastPickedId.Empty(); }
    int GetLineCmdOption() const { return m_LineCmdOption; }
    int GetListStakingFlag() const { return m_ListStaking; }

    // ---- Help per bar type (0 view control, 1 instrument, 2 GNSS, 3.. modes) ----
    // The help page's full path; empty when the type has none or the page is
    // missing (looked up once, then remembered).
    CString GetToolbarHelpPath(int barType) override;
    void ShowToolbarHelp(int barType) override;

    // ---- Mailboxes (MainFrmMessages.cpp): called on driver threads ----
    // The tracked target: northing, easting and height (the map arrow's
    // order), its speed and its direction of travel.
    void PostTrackUpdate(double northing, double easting, double height, double speed, double direction);
    void PostStakeBarShot(const Shot& shot, const Shot& second);
    // Queues a one-button notice from a driver thread; the frame shows it on
    // its own thread ("T2_Notice"), so the poster never waits on a window.
    void PostNotice(const CString& title, const CString& text);
    void PostRecenter(const Pnt& point);
    // The distance-meter mailbox has no writer in the program; this is it.
    void PostDistoShot(const Shot& shot);
    CSubject* GetScanProgressSubject();
    CSubject* GetMeasureSubject() override;

    // ---- Power thread ----
    // Starts the power-notification thread once (the deferred start does).
    void StartPowerThread();
    // 1 while the power thread runs.
    int IsPowerThreadRunning() const { return m_PowerThreadRunning.load() ? 1 : 0; }
    // Waits for the power thread to end (it ends at once on a platform
    // without power notifications); the destructor does it too.
    void JoinPowerThread();

    // ---- Window ----
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // The caption the frame shows: "<project> - Veltrano", or "Veltrano".
    CString ComposeCaption();
    // Sets the window text to the composed caption when it differs. Paint
    // does it; so does the idle pass, because a frame whose client area is
    // covered by the view and the bars is not always painted itself.
    void UpdateCaption();
    void OnIdleUpdateCmdUI() override;

    // Registered-message and command handlers (public for the message map).
    LRESULT OnStartApp(WPARAM, LPARAM);
    LRESULT OnG2Pan(WPARAM, LPARAM);
    LRESULT OnG2SetTrack(WPARAM, LPARAM);
    LRESULT OnG2AutoStore(WPARAM, LPARAM);
    LRESULT OnG2Sound(WPARAM, LPARAM);
    LRESULT OnTransformControlClose(WPARAM, LPARAM);
    LRESULT OnTransformControlRTSClose(WPARAM, LPARAM);
    LRESULT OnUpdateTrack(WPARAM, LPARAM);
    LRESULT OnScanProgress(WPARAM, LPARAM);
    LRESULT OnMeasure(WPARAM, LPARAM);
    LRESULT OnUpdateDisto(WPARAM, LPARAM);
    LRESULT OnUpdateStakeBar(WPARAM, LPARAM);
    LRESULT OnT2Notice(WPARAM, LPARAM);
    LRESULT OnViewRecenter(WPARAM, LPARAM);
    LRESULT OnSetTrackMapOn(WPARAM, LPARAM);
    LRESULT OnPowerNotification(WPARAM, LPARAM);
    LRESULT OnStopTS(WPARAM, LPARAM);
    LRESULT OnTargetUpdate(WPARAM, LPARAM);
    void OnReservedCommand(UINT id);
    void OnUpdateReservedCommand(CCmdUI* pCmdUI);
    void OnPointDatabase();
    void OnRoadList();
    void OnRoadSettings();
    void OnParcels();
    void OnResumeMenu();
    // The view control bar's menu button (35652) and the topo bar's (49):
    // the menu's main page.
    void OnHome();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What a suspend notification and a resume notification do: the
    // application's suspend preparation and resume handling.
    virtual void OnPowerSuspend();
    virtual void OnPowerResume();

private:
    void CreateBars();
    void ApplyBar(CControlBar* bar, int show, int delay);
    void HelpPageName(int barType, CString& name) const;
    void PrepareAutoLocation(Object* target, CgPoint* point);
    void CloseStaking(int directOrList);
    int RestoreMode(int remembered, int ownMode);
    // Opening a tool: remember the mode it came from, enter the tool's mode
    // and make its bar the active one.
    void EnterTool(int& remembered, int toolMode, CWnd* bar);
    // Closing it: back to the remembered mode (3 when the tool was opened
    // from its own mode); its bar stops being the active one.
    void LeaveTool(int remembered, int toolMode, CWnd* bar);
    // Enters the tool (its bar then starts with args) or leaves it, for the
    // tools whose switch needs nothing else.
    template <class Bar, class... Args>
    void SwitchTool(int on, int& remembered, int toolMode, const FrameBar<Bar>& bar, Args... args)
    {
        SwitchTool(on, remembered, toolMode, static_cast<Bar*>(bar), args...);
    }
    template <class Bar, class... Args>
    void SwitchTool(int on, int& remembered, int toolMode, Bar* bar, Args... args)
    {
        if (on) {
            EnterTool(remembered, toolMode, bar);
            if (bar)
                bar->Start(args...);
        } else {
            LeaveTool(remembered, toolMode, bar);
        }
    }
    void PostResume();
    void PowerThreadMain();

    // In declaration order of the frame's members.
    int m_ListStaking = 0;
    int m_SelectMode = 0;
    CEditEx* m_pPendingEdit = nullptr;
    int m_PendingKind = 0;
    int m_PendingMode = 3;
    // 1 while the point pick mode closes its chooser: the dialog that picked
    // shows itself again, and the menu stays where it is.
    int m_ChooserKeepsMenu = 0;
    CWnd* m_pActiveBar = nullptr;

    FrameBar<CT2DialogBar> m_pT2Bar{this};
    FrameBar<CViewControlDlg> m_pViewControlBar{this};
    FrameBar<CObservationToolbar> m_pObservationBar{this};
    FrameBar<CTopoToolbar1> m_pTopoToolbar1{this};
    FrameBar<CTopoToolbar2> m_pTopoToolbar2{this};
    FrameBar<CTopoToolbar3> m_pTopoToolbar3{this};
    FrameBar<CStakeBar> m_pStakeBar{this};
    FrameBar<CSelectPointToolbar> m_pSelectPointToolbar{this};
    FrameBar<CSelectLineToolbar> m_pSelectLineToolbar{this};
    FrameBar<CPointTool> m_pPointTool{this};
    FrameBar<CLineCmdBar> m_pLineCmdBar{this};
    FrameBar<CParcelTool> m_pParcelTool{this};
    FrameBar<CMapToolbar> m_pMapToolbar{this};
    FrameBar<CTravIntersect> m_pTravIntersect{this};
    FrameBar<CTangentCircleToolbar> m_pTangentCircleToolbar{this};
    FrameBar<COffsetX> m_pOffsetX{this};
    FrameBar<COffsetToolbar> m_pOffsetToolbar{this};
    FrameBar<CInvertTool> m_pInvertTool{this};
    FrameBar<CInverseToolbar> m_pInverseToolbar{this};
    FrameBar<CAreaToolbar> m_pAreaToolbar{this};
    FrameBar<CSurfaceToolbar> m_pSurfaceToolbar{this};
    FrameBar<CBaselineToolbar> m_pBaselineToolbar{this};
    FrameBar<C3DCtrlBar> m_p3DCtrlBar{this};
    FrameBar<CDrawToolbar> m_pDrawToolbar{this};
    FrameBar<CPatternToolbar> m_pPatternToolbar{this};
    FrameBar<CResectionToolbar> m_pResectionToolbar{this};
    FrameBar<CLinePartitionToolbar> m_pLinePartitionToolbar{this};
    FrameBar<CTemplateSaveToolbar> m_pTemplateSaveToolbar{this};
    FrameBar<CSTKSelectedAreaToolbar> m_pSelectedAreaToolbar{this};
    FrameBar<CTemplateOpenToolbar> m_pTemplateOpenToolbar{this};
    FrameBar<CMapViewBar> m_pMapViewBar{this};
    FrameBar<CNDCSectionViewbar> m_pSectionViewBar{this};
    FrameBar<CRoadTool> m_pRoadTool{this};
    FrameBar<CGroupCodeToolbar> m_pGroupCodeToolbar{this};

    CGroupCodePanel* m_pGroupCodePanel = nullptr;
    CMapPromptStrip* m_pMapPromptStrip = nullptr;
    CRawToolbar* m_pRawToolbar = nullptr;
    CParcelsDlg* m_pParcelsDlg = nullptr;
    Object* m_pSelectReceiver = nullptr;
    C3DSettingsDlg* m_p3DSettingsDlg = nullptr;   // made with the frame, deleted with it
    CCgPointDBFDlg* m_pPointDBFDlg = nullptr;
    CStakeViewDlg* m_pStakeViewDlg = nullptr;
    CMultiSetObsCtlDlg* m_pMultiSetDlg = nullptr;
    CMultiSetAddSetDlg* m_pMultiSetAddSetDlg = nullptr;
    int m_Mode4ViewControl = 1;
    int m_Mode4InstrumentBar = 1;
    int m_StakeViewShown = 0;
    int m_MultiSetShown = 0;
    CString m_LastPickedId;
    int m_HelpAvailable[35];
    int m_LineCmdOption = 1;
    Object* m_pPointToolSource = nullptr;

    // Remembered previous modes of the tool switches.
    int m_PrevPointTool = 3, m_PrevLineCmd = 3, m_PrevStake = 3, m_PrevTravIntersect = 3, m_PrevTangent = 3;
    int m_PrevPointChooser = 3, m_PrevSelectLine = 3, m_PrevOffsetX = 3, m_PrevOffsetTool = 3, m_Prev3D = 3;
    int m_PrevInvert = 3, m_PrevDraw = 3, m_PrevPattern = 3, m_PrevInverse = 3, m_PrevMapSelect = 3;
    int m_PrevParcel = 3, m_PrevSectionView = 3, m_PrevArea = 3, m_PrevBaseline = 3, m_PrevSurface = 3;
    int m_PrevResection = 3, m_PrevLinePartition = 3, m_PrevTemplateSave = 3, m_PrevTemplateOpen = 3;
    int m_PrevRoad = 3, m_PrevSelectedArea = 3, m_PrevGroupCode = 3;
    void* m_pLineRequester = nullptr;
    int m_OffsetResumeOnClose = 0;   // the offset tool reopened by the line chooser resumes the menu on close
    CKWDialog* m_pMapViewCaller = nullptr;
    CgPoint* m_pChosenPoint = nullptr;    // what the point chooser returned to a waiting edit

    // Bars in window-creation order.
    CKWToolbar* m_CreatedBars[40] = {};
    int m_BarCreateCount = 0;
    // Some bars have their window alone (see FrameBar); 1 while their
    // controls are being made.
    int m_BarControlsPending = 0;
    int m_MakingBarControls = 0;
    int m_BarsToInit = 7;   // the view control bar, the topo bar and the third topo bar
    void MakePendingBarControls(CKWToolbar* wanted);
    void InitBars();
    static int IsMadeAtStart(UINT templateId);
    template <class T>
    void ApplyBar(const FrameBar<T>& bar, int show, int delay);

    // Mailboxes: each record with its own lock. A writer locks, copies in,
    // unlocks, then posts; the handler locks, copies out, unlocks, then acts.
    struct TrackRecord {
        double northing = 0.0, easting = 0.0, height = 0.0, speed = 0.0, direction = 0.0;
    };
    TrackRecord m_TrackMail;
    CRITICAL_SECTION m_TrackLock;
    Shot m_DistoMail;
    CRITICAL_SECTION m_DistoLock;
    Shot m_StakeBarMail;
    CRITICAL_SECTION m_StakeBarLock;
    Pnt m_RecenterMail;
    CRITICAL_SECTION m_RecenterLock;
    // Notices posted by driver threads, shown in order.
    std::mutex m_NoticeLock;
    std::vector<std::pair<CString, CString>> m_NoticeMail;
    CSubject* m_pScanProgressSubject = nullptr;
    CSubject* m_pMeasureSubject = nullptr;
    // The window the driver threads post to: set once the frame exists,
    // cleared when its window goes, read by the writers without a lock.
    std::atomic<HWND> m_PostTarget{nullptr};

    std::thread m_PowerThread;
    std::atomic<bool> m_PowerThreadRunning{false};
    // The queue the power thread reads, so that the frame can close it to
    // end the thread; guarded by m_PowerQueueLock.
    std::mutex m_PowerQueueLock;
    std::shared_ptr<vl::power::Queue> m_pPowerQueue;
    bool m_PowerStopping = false;

    DECLARE_MESSAGE_MAP()
};

template <class T>
void FrameBar<T>::Ready() const
{
    m_frame->MakeBarControls(m_base);
}
