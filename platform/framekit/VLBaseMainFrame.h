// Main-frame base of the maker's library. The program's main frame derives
// from it; library code (tool bars, dialogs, map operators) reaches the frame
// through these operations without knowing the program's frame class.
//
// The frame is always in one mode (3 to 34) naming the tool in use; 3 is the
// resting topo mode. The base keeps the mode and the focus claim so that the
// operations work on a plain base frame too; the program's frame overrides
// them with its bar handling.
#pragma once

#include "Frame.h"
#include "Object.h"

#include <functional>

class CEditEx;
class CgPoint;
class CKWDialog;
class CKWToolbar;
class FigInfo;
class Object;
class CSubject;
struct SegmentPnt;

class CVLBaseMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CVLBaseMainFrame)
public:
    CVLBaseMainFrame();
    ~CVLBaseMainFrame() override;

    // The frame mode, 3 to 34 (3 until set).
    virtual int GetCurrentMode();
    // The bar of the current mode; null when the mode has none or it closed.
    virtual CWnd* GetActiveBar();
    // Makes the controls of the frame's bars that have their window alone
    // (CKWToolbar::CreateBarLater), wanted among them; a base frame makes
    // none of its bars that way, and wanted's alone.
    virtual void MakeBarControls(CKWToolbar* wanted);
    // The subject told of each new instrument observation ("T2_Measure");
    // a base frame has none.
    virtual CSubject* GetMeasureSubject() { return nullptr; }
    // Inverse tool (mode 20): 1 opens it, 0 closes it. With a result edit,
    // the edit receives the value of the given kind when the tool closes.
    virtual void ShowInverseToolbar(int on, CgPoint* start = nullptr, CEditEx* resultEdit = nullptr, int valueKind = 0);
    // Point chooser (mode 11): 1 opens it with a title and a prompt text; the
    // callback (notified with code 2382 and the chosen point) or the result
    // edit receives the choice.
    virtual void ShowPointChooser(int on, LPCTSTR title = nullptr, LPCTSTR prompt = nullptr,
                                  Object* callback = nullptr, int option = 0, CEditEx* resultEdit = nullptr,
                                  int extra = 0);
    // Sets the frame mode without touching the bars.
    virtual void SetCurrentMode(int mode);
    // Shows and hides the bars for the current mode; withObservation 1 lets
    // the observation bar show when the program wants it.
    virtual void RecalcBars(int withObservation);
    // Picks a point from the point database dialog; null when none was chosen.
    virtual CgPoint* PickPointFromDatabase(int request);
    // A tool window that keeps the input focus: clicks elsewhere in the
    // program give the focus back to it until the claim is released.
    virtual void ClaimFocus(CWnd* toolWindow);
    virtual void ReleaseFocusClaim();
    CWnd* GetFocusClaim() const { return m_pFocusClaim; }
    // Re-applies the frame's window rectangle so that the framework lays the
    // bars out again.
    virtual void ReapplyFrameRect();


    // ---- What the program's frame adds; the base frame does nothing ----
    // A modeless dialog was shown, hidden or closed (index 0 or 1, the
    // dialog's window or none).
    virtual void NotifyModeless(int index, CWnd* wnd) { (void)index; (void)wnd; }
    // The help image of a dialog's header was tapped.
    virtual void OnHelpRequested(int code) { (void)code; }
    // The figure becomes the line chosen in the line selection bar (the
    // line command bar's stake records it there).
    virtual void SetChosenLine(FigInfo* figure) { (void)figure; }
    // The map view window; null when there is none.
    virtual CWnd* GetMapView() { return nullptr; }
    // Map selection: the mode and the receiver of picks; back to selection
    // mode 1; a pick of the map's operators handed to the receiver (0 when
    // there is none).
    virtual void SetSelectMode(int mode, Object* receiver) { (void)mode; (void)receiver; }
    virtual void ClearSelectMode() {}
    virtual int ReportPick(void* thing, void* extra, int kind)
    {
        (void)thing; (void)extra; (void)kind;
        return 0;
    }
    // Point pick: the map prompt is shown, the map selects points (mode 2)
    // and the next pick is handed to the callback with its command (2382)
    // and the picked project point (null when something else was picked).
    // EndPickMode forgets the callback and puts the map back to selection
    // mode 1 when the pick receiver still has it.
    using PickCallback = std::function<void(UINT command, CgPoint* point)>;
    virtual void SetPickMode(LPCTSTR prompt, PickCallback callback);
    virtual void EndPickMode();
    // 1 while a pick callback waits.
    int IsPickModeActive() const { return m_PickCallback ? 1 : 0; }
    // The point pick of the modeless localisation dialogs. on 1 starts it
    // with a title; every end is handed to the callback on the user-interface
    // thread with its code: 2382 and the chosen point, or 2472 and null when
    // the surveyor cancels. on 0 ends it (the callback calls this first).
    // The base frame picks through SetPickMode (no cancel); the main frame
    // uses its point chooser bar, whose close button cancels.
    using PointPickCallback = void (*)(UINT code, CgPoint* point);
    enum : UINT { kPointPicked = 2382, kPointPickCancelled = 2472 };
    virtual void SetPointPickMode(int on, LPCTSTR title = nullptr, PointPickCallback callback = nullptr);
    // Shows a text in the map's prompt line (the base has no map).
    virtual void SetMapPrompt(LPCTSTR text) { (void)text; }
    // A point picked on the map, and forgetting the last one.
    virtual void OnPointPicked(CgPoint* point, Object* source) { (void)point; (void)source; }
    virtual void ClearLastPickedPoint() {}
    // The view control bar's highlight mode.
    virtual void SetViewControlState(int on) { (void)on; }
    // The help page of a bar type, and showing it.
    virtual CString GetToolbarHelpPath(int barType) { (void)barType; return CString(); }
    virtual void ShowToolbarHelp(int barType) { (void)barType; }
    // Tool switches: 1 opens the tool, 0 closes it.
    virtual void ShowMapViewBar(int on, CKWDialog* callingDialog = nullptr) { (void)on; (void)callingDialog; }
    virtual void Show3DViewBar(int on) { (void)on; }
    virtual void ShowGroupCodeToolbar(int on) { (void)on; }
    virtual void ShowMapSelectToolbar(int on, CgPoint* point = nullptr) { (void)on; (void)point; }
    virtual void ShowDrawToolbar(int on, CgPoint* point = nullptr, FigInfo* figure = nullptr)
    {
        (void)on; (void)point; (void)figure;
    }
    // Line command bar (mode 6) on the segment that starts at node (none:
    // the bar keeps what it holds).
    virtual void ShowLineCmdBar(int on, SegmentPnt* node = nullptr) { (void)on; (void)node; }
    virtual int ShowStakeBar(int on, Object* target = nullptr, CgPoint* point = nullptr, int options = 0)
    {
        (void)on; (void)target; (void)point; (void)options;
        return 0;
    }
    virtual void ShowTravIntersect(int on) { (void)on; }
    virtual void ShowTangentCircleToolbar(int on) { (void)on; }
    virtual void ShowParcelTool(int on, Object* object = nullptr) { (void)on; (void)object; }
    virtual void ShowAreaToolbar(int on) { (void)on; }
    virtual void ShowBaselineToolbar(int on) { (void)on; }
    virtual void ShowSurfaceToolbar(int on) { (void)on; }
    virtual void ShowResectionToolbar(int on) { (void)on; }
    // Line partition bar (mode 29) on the segment that starts at node.
    virtual void ShowLinePartitionToolbar(int on, SegmentPnt* node = nullptr) { (void)on; (void)node; }
    virtual void ShowRoadTool(int on) { (void)on; }
    virtual void ShowSelectedAreaToolbar(int on, Object* callback = nullptr) { (void)on; (void)callback; }
    virtual void ShowTemplateSaveToolbar(int on) { (void)on; }
    virtual int ShowTemplateOpenToolbar(int on) { (void)on; return 0; }
    virtual void ShowInvertTool(int on) { (void)on; }
    virtual void ShowOffsetIntersection(int on) { (void)on; }
    virtual int ShowSectionViewBar(int on) { (void)on; return 0; }
    virtual void ShowOffsetToolbar(int on, FigInfo* figure = nullptr, Object* alignment = nullptr,
                                   CgPoint* point = nullptr, int choose = 0, int postResume = 0)
    {
        (void)on; (void)figure; (void)alignment; (void)point; (void)choose; (void)postResume;
    }
    virtual void ShowPointTool(int on, CgPoint* point = nullptr, Object* source = nullptr)
    {
        (void)on; (void)point; (void)source;
    }
    virtual void ShowSelectLineToolbar(int on, void* requester = nullptr, int segmentOnly = 0)
    {
        (void)on; (void)requester; (void)segmentOnly;
    }
    virtual void ShowPatternToolbar(int on, LPCTSTR text = nullptr) { (void)on; (void)text; }

protected:
    int m_CurrentMode = 3;
    CWnd* m_pFocusClaim = nullptr;

private:
    // Receives the map's picks for the point-pick mode.
    class PickReceiver : public Object {
    public:
        explicit PickReceiver(CVLBaseMainFrame* frame) : m_pFrame(frame) {}
        int Notify(int code, void* thing, void* extra, int kind) override;

    private:
        CVLBaseMainFrame* m_pFrame;
    };
    PickReceiver m_PickReceiver{this};
    PickCallback m_PickCallback;
};
