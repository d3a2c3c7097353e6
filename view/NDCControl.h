// A small map inside a dialog or bar: a static control that shows the map
// scene (the project's drawings and the tools' work area) through a driver
// window of its own, which the map view makes for it, with its own camera.
// The pen pans the picture; a double tap hides the dialog holding the control
// and shows the map view bar, which brings the dialog back.
//
// Dialog templates place it as a static control; the dialog attaches it
// (SubclassDlgItem), or the framework creates it by class.
#pragma once

#include "ControlsButton.h"
#include "HScene.h"

#include <memory>

class HBaseView;

class CNDCControl : public CStatic {
    DECLARE_DYNCREATE(CNDCControl)
public:
    CNDCControl();
    ~CNDCControl() override;

    // Redraws the picture (only with a driver and a visible window).
    void Refresh();
    // Camera target at (x, y, 0), position straight above (local coordinates).
    void CentreOn(double x, double y);
    // Camera over the local extents with a margin (a fraction of the extent);
    // stretched 1 fills the control both ways.
    void SetExtents(double xmin, double xmax, double ymin, double ymax, double margin, int stretched);
    void SetPhysicalSize();

    // The driver segment into which callers draw (HC_NO_KEY until attached).
    HC_KEY GetDriverKey() const { return m_DriverKey; }
    int IsReady() const { return m_Ready; }
    // Panning by pen (1 from construction).
    void SetPanAllowed(int allowed) { m_PanAllowed = allowed; }
    int IsPanAllowed() const { return m_PanAllowed; }
    int IsDragging() const { return m_Dragging; }
    HBaseView* GetView() const { return m_pView.get(); }
    // Pictures drawn so far (tests).
    int GetPaintCount() const { return m_Paints; }

protected:
    void PreSubclassWindow() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void Attach();
    void Detach();

    HC_KEY m_DriverKey = HC_NO_KEY;
    std::unique_ptr<HBaseView> m_pView;
    int m_Dragging = 0;
    int m_PanAllowed = 1;
    int m_Ready = 0;
    double m_DragStart[2] = {};
    int m_Paints = 0;
};
