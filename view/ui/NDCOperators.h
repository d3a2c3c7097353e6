// The map's view operators: the stylus on the map either moves the camera
// (orbit, pan, zoom, zoom window) or picks (the object under the pen, or the
// points and lines inside a drawn box). The map view window makes them,
// installs one at a time in the map view (which then owns it) and feeds them
// the stylus events.
#pragma once

#include "HOperators.h"

class CgPoint;
class NDCView;

// Turns the 3D view about the scene like a trackball.
class NDCOpCameraOrbit : public HBaseOperator {
public:
    NDCOpCameraOrbit(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~NDCOpCameraOrbit() override;
    int OnLButtonDown(HEventInfo& event) override;
    int OnLButtonUp(HEventInfo& event) override;
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Orbit Camera"; }
    int OnLButtonDownAndMove(HEventInfo& event) override;

    // Shows a wire box of the scene's extents while orbiting.
    void SetSceneBoundingBoxVis(bool on) { m_bSceneBoundingBoxVis = on; }
    bool GetSceneBoundingBoxVis() const { return m_bSceneBoundingBoxVis; }

    // A window position lifted onto the unit sphere of the trackball.
    static HPoint LiftOntoSphere(double x, double y);

private:
    HPoint m_ptLastRaw;
    float m_Angle1 = 0.0F, m_Angle2 = 0.0F, m_Angle3 = 0.0F;
    bool m_bSceneBoundingBoxVis = true;
};

// Drags the map under the pen (left or middle button).
class NDCOpCameraPan : public HBaseOperator {
public:
    NDCOpCameraPan(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~NDCOpCameraPan() override;
    int OnLButtonDown(HEventInfo& event) override;
    int OnMButtonDown(HEventInfo& event) override { return OnLButtonDown(event); }
    int OnLButtonUp(HEventInfo& event) override;
    int OnMButtonUp(HEventInfo& event) override;
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Realtime 2D Camera Pan"; }
    int OnLButtonDownAndMove(HEventInfo& event) override;
    int OnMButtonDownAndMove(HEventInfo& event) override;
};

// Zooms while the pen is dragged up (in) or down (out), relative to the
// camera at pen-down.
class NDCOpCameraZoom : public HBaseOperator {
public:
    NDCOpCameraZoom(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~NDCOpCameraZoom() override;
    int OnLButtonDown(HEventInfo& event) override;
    int OnLButtonUp(HEventInfo& event) override;
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Realtime Zoom"; }
    int OnLButtonDownAndMove(HEventInfo& event) override;

private:
    HPoint m_ViewVector;
    HPoint m_Target;
    double m_Width = 0.0, m_Height = 0.0, m_Length = 0.0;
};

// Zooms to the graphics inside a drawn box.
class NDCOpCameraZoomBox : public HOpConstructRectangle {
public:
    NDCOpCameraZoomBox(HBaseView* view, int doRepeat = 0, int doCapture = 1);
    ~NDCOpCameraZoomBox() override;
    int OnLButtonDown(HEventInfo& event) override;
    int OnLButtonUp(HEventInfo& event) override;
    int OnLButtonDblClk(HEventInfo& event) override { return HOpConstructRectangle::OnLButtonDblClk(event); }
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Zoom Window"; }
    int OnLButtonDownAndMove(HEventInfo& event) override;

private:
    HPoint m_Corner[2];
    bool m_bCenterMarker = true;
};

// Picks the object under the pen and hands it to whoever asked for a pick.
class NDCOpSelectAperture : public HOpSelectAperture {
public:
    // kind: the selection kind of the main frame (0 to 5, 10).
    NDCOpSelectAperture(HBaseView* view, int kind, int doRepeat = 0, int doCapture = 1);
    ~NDCOpSelectAperture() override;
    int OnLButtonDown(HEventInfo& event) override;
    int OnLButtonUp(HEventInfo& event) override;
    int GetKind() const { return m_Kind; }

private:
    // With "MapToolbar" on: the map toolbar opens on the tapped spot (the
    // point's coordinates, else the pen's world position plus the origin).
    void ReportLocation(HEventInfo& event, CgPoint* point);
    int m_Kind;
};

// Selects the points or lines inside a drawn box (or at a tap).
class NDCOpSelectArea : public HOpConstructRectangle {
public:
    // kind: 6 points, 7 lines, 8 points and lines.
    NDCOpSelectArea(HBaseView* view, int kind, int doRepeat = 0, int doCapture = 1);
    ~NDCOpSelectArea() override;
    int OnLButtonUp(HEventInfo& event) override;
    HBaseOperator* Clone() override;
    const char* GetName() override { return "Select By Window"; }
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
};
