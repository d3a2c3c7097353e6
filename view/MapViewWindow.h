// The window the map view draws into, as the map's bars and operators drive
// it: the camera tools, the camera history, the whole-map view and the last
// tap. The program's view window implements it; the bars reach it through
// the frame's map view (CVLBaseMainFrame::GetMapView) or the map view's
// window, and do nothing when that window is no such window.
#pragma once

#include "WinGeometry.h"

class CMapViewWindow {
public:
    virtual ~CMapViewWindow() = default;

    // Map tools: 1 installs the tool, 0 goes back to selecting.
    virtual void SetZoomTool(int on) = 0;
    virtual void SetZoomBoxTool(int on) = 0;
    virtual void SetPanTool(int on) = 0;
    virtual void SetOrbitTool(int on) = 0;
    // push 1 saves the map view's camera; push 0 restores the newest saved
    // one, redraws and drops it.
    virtual void CameraHistory(int push) = 0;
    // The whole map from above.
    virtual void ZoomExtents() = 0;
    // Where the last tap on the map was (screen pixels), and the object it
    // picked.
    virtual void SetTapScreenPos(CPoint point) = 0;
    virtual void SetPickedObject(void* object) = 0;
};
