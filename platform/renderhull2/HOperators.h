// The library's own operators that the program's operators build on: the
// aperture pick, the rubber rectangle and the zoom box.
#pragma once

#include "HBaseView.h"

// Picks the selectable geometry under the pointer into the view's selection
// set.
class HOpSelectAperture : public HBaseOperator {
public:
    HOpSelectAperture(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~HOpSelectAperture() override;

    int OnLButtonDown(HEventInfo& event) override;
    const char* GetName() override { return "Select Aperture"; }
    // The selection at the pointer: the view's selection set is emptied and
    // receives the nearest selectable item within the pick proximity; the
    // key picked, HC_NO_KEY when nothing lies there.
    virtual HC_KEY OnLButtonDown_Hoops7(HEventInfo& event);
    // Pick proximity in pixels.
    static constexpr int kProximityPixels = 15;
};

// Draws a rubber rectangle while the pointer is dragged; on release the
// rectangle (window coordinates) is kept for the derived operator.
class HOpConstructRectangle : public HBaseOperator {
public:
    HOpConstructRectangle(HBaseView* view, int doRepeat = 0, int doCapture = 1, bool useCenterMarker = false);
    ~HOpConstructRectangle() override;

    int OnLButtonDown(HEventInfo& event) override;
    int OnLButtonDownAndMove(HEventInfo& event) override;
    int OnLButtonUp(HEventInfo& event) override;
    const char* GetName() override { return "Construct Rectangle"; }

    // After a release: whether a rectangle was drawn (a drag, not a tap) and
    // its corners in window coordinates.
    bool m_bRectangleExists = false;
    HPoint m_ptRectangle[2];

protected:
    void ClearRubberBand();
    bool m_bUseCenterMarker;
};

// Zooms the camera to the rectangle drawn.
class HOpCameraZoomBox : public HOpConstructRectangle {
public:
    HOpCameraZoomBox(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~HOpCameraZoomBox() override;

    int OnLButtonUp(HEventInfo& event) override;
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Zoom Box"; }
};
