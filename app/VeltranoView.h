// The program's one view window, inside the main frame. It draws nothing
// itself: the map view (NDCView over the application's map scene) draws into
// it. The window makes the map view on its first activation, forwards the
// stylus to the map's current operator, installs the map tools (select, pan,
// zoom, zoom box, orbit) with their text line, keeps a ten-step history of
// camera positions, and keeps the frame clear of the input panel.
#pragma once

#include "DocView.h"
#include "MapViewWindow.h"

class CgPoint;
class HBaseOperator;
class NDCModel;
class NDCView;

class CVeltranoView : public CView, public CMapViewWindow {
    DECLARE_DYNCREATE(CVeltranoView)
public:
    CVeltranoView();
    ~CVeltranoView() override;

    // Map tools (the view's map tool numbers).
    enum : int {
        kToolNone = 0,
        kToolZoom = 1,
        kToolZoomBox = 2,
        kToolSelect = 4,
        kToolRememberPress = 5,
        kToolPan = 6,
        kToolHelp = 8,
        kToolOrbit = 12,
    };
    // Camera history depth.
    static constexpr int kCameraHistorySize = 10;

    // push 1 saves the map view's camera (the eleventh drops the oldest);
    // push 0 restores the newest saved one, redraws and drops it.
    void CameraHistory(int push) override;
    int GetCameraHistoryTop() const { return m_CameraHistoryTop; }
    const double* GetCameraHistoryEntry(int index) const;

    // Installs the selection operator for a selection mode of the main frame.
    void SetSelectMode(int mode);
    // Leaves any camera tool for the selection operator of the current mode.
    void SetDefaultTool();
    void SetPanTool(int on) override;
    void SetZoomTool(int on) override;
    void SetZoomBoxTool(int on) override;
    void SetOrbitTool(int on) override;
    // Resets the camera to the whole map.
    void ZoomExtents() override;
    // Makes the map view on the first call, refreshes it on later ones.
    void CreateMapView(NDCModel* model);

    void SetTrackedPoint(CgPoint* point);
    CgPoint* GetTrackedPoint() const { return m_pTrackedPoint; }
    void SetReferencePoint(int x, int y);
    // Null gives nothing to store.
    void SetReferencePoint(const POINT* point);
    CPoint GetReferencePoint() const { return m_ReferencePoint; }
    // Last tap of the pick operator, in screen coordinates.
    void SetTapScreenPos(CPoint point) override { m_TapScreenPos = point; }
    CPoint GetTapScreenPos() const { return m_TapScreenPos; }
    // The object the pick operator picked last.
    void SetPickedObject(void* object) override { m_pPickedObject = object; }
    void* GetPickedObject() const { return m_pPickedObject; }

    int GetMapTool() const { return m_MapTool; }
    void SetMapTool(int tool) { m_MapTool = tool; }
    int GetSelectMode() const { return m_SelectMode; }
    CPoint GetPressPosition() const { return m_PressPosition; }
    int IsMiddleDragging() const { return m_MiddleDrag; }
    HBaseOperator* GetMiddleDragOperator() const { return m_pMiddleDragOp; }

    // Standard cursor resource the window shows for the current tool
    // (IDC_SIZEALL, IDC_HELP, IDC_CROSS or IDC_ARROW as a number).
    int GetToolCursorId() const;

    // Program-wide flags of the view: map view not yet made, first activation
    // due, first camera reset due. A test starts a fresh run with this.
    static void ResetRunFlags();

    // ---- Framework hooks and handlers
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnPaint() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonUp(UINT nFlags, CPoint point) override;
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);

protected:
    // Default processing of a mouse message the map does not take.
    virtual void PassOn(UINT message, UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    NDCView* MapView() const;
    // Switching a camera tool: off goes back to the default tool and gives
    // null; on gives the map view to install the tool on (null before the
    // map view exists).
    NDCView* CameraToolView(int on);
    void InstallOperator(HBaseOperator* op);
    void ShowToolText(UINT textId);
    void SizeOrMove();

    CPoint m_ReferencePoint;
    CgPoint* m_pTrackedPoint = nullptr;
    CPoint m_PressPosition;
    int m_SelectMode = 1;
    int m_MapTool = kToolNone;
    int m_CameraHistoryTop = -1;
    double m_CameraHistory[kCameraHistorySize][8] = {};
    int m_MiddleDrag = 0;
    HBaseOperator* m_pMiddleDragOp = nullptr;
    int m_LeftPressSeen = 0;
    CPoint m_TapScreenPos;
    void* m_pPickedObject = nullptr;

    static int s_MapViewNotCreated;
    static int s_FirstActivation;
    static int s_FirstCameraReset;
};
