/*
 * Turns pointer events into a selection, a rubber rectangle or a new camera. The rectangle
 * operator runs from press to release: the press sets m_bOpStarted and the first corner, drags
 * redraw the band, and the release fills m_ptRectangle and clears the flag. The zoom box lets that
 * release run first and then fits the camera to its result. The handlers test m_pView for null
 * before using it.
 */
#include "HOperators.h"

#include "HMath.h"

#include <algorithm>
#include <cmath>

using namespace hmath;

// ---- Aperture pick ----------------------------------------------------------------

HOpSelectAperture::HOpSelectAperture(HBaseView* view, int doRepeat, int doCapture)
    : HBaseOperator(view, doRepeat, doCapture)
{
}

HOpSelectAperture::~HOpSelectAperture() = default;

HC_KEY HOpSelectAperture::OnLButtonDown_Hoops7(HEventInfo& event)
{
    if (!m_pView)
        return HC_NO_KEY;
    HSelectionSet* set = m_pView->GetSelection();
    // The old selection goes even when nothing is hit, so a tap on an empty place deselects.
    set->DeSelectAll();
    // Everything under the pen is selected, nearest first; the nearest is
    // the key picked.
    const CPoint at = event.GetMousePixelPos();
    const std::vector<HC_KEY> keys = m_pView->PickAllAt(at.x, at.y, kProximityPixels);
    for (const HC_KEY k : keys)
        set->Select(k);
    return keys.empty() ? HC_NO_KEY : keys.front();
}

int HOpSelectAperture::OnLButtonDown(HEventInfo& event)
{
    OnLButtonDown_Hoops7(event);
    if (m_pView)
        m_pView->Update();
    return HOP_OK;
}

// ---- Rubber rectangle -------------------------------------------------------------

namespace {
constexpr const char* kRubberBand = "rubber band";
}

HOpConstructRectangle::HOpConstructRectangle(HBaseView* view, int doRepeat, int doCapture, bool useCenterMarker)
    : HBaseOperator(view, doRepeat, doCapture), m_bUseCenterMarker(useCenterMarker)
{
}

HOpConstructRectangle::~HOpConstructRectangle()
{
    // An operator may be destroyed in mid-drag, and its band must not stay on the window.
    ClearRubberBand();
}

void HOpConstructRectangle::ClearRubberBand()
{
    if (m_pView)
        m_pView->GetWindowspaceSegment()->Delete(kRubberBand);
}

int HOpConstructRectangle::OnLButtonDown(HEventInfo& event)
{
    m_bOpStarted = true;
    // Cleared at the press, so that the rectangle of an earlier drag is not taken for this one.
    m_bRectangleExists = false;
    m_ptFirst = m_ptNew = event.GetMouseWindowPos();
    return HOP_OK;
}

int HOpConstructRectangle::OnLButtonDownAndMove(HEventInfo& event)
{
    if (!m_bOpStarted)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_ptNew = event.GetMouseWindowPos();
    if (!m_pView)
        return HOP_OK;
    HSegment* band = m_pView->GetWindowspaceSegment()->Open(kRubberBand);
    // Without this, the outlines of the earlier moves would pile up in the band.
    band->FlushGeometry();
    band->Attributes().lineColour = RGB(0, 0, 255);
    band->Attributes().dottedLines = true;
    const HPoint& a = m_ptFirst;
    const HPoint& b = m_ptNew;
    band->InsertPolyline({{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}, {a.x, a.y, 0}});
    if (m_bUseCenterMarker) {
        band->Attributes().markerSymbol = HMarkerSymbol::Plus;
        band->Attributes().markerSize = 10.0;
        band->InsertMarker({(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0});
    }
    m_pView->Update();
    return HOP_OK;
}

int HOpConstructRectangle::OnLButtonUp(HEventInfo& event)
{
    if (!m_bOpStarted)
        return HBaseOperator::OnLButtonDownAndMove(event);
    m_ptNew = event.GetMouseWindowPos();
    // A drag along one axis counts as a rectangle too, although it has no area.
    m_bRectangleExists = m_ptNew.x != m_ptFirst.x || m_ptNew.y != m_ptFirst.y;
    m_ptRectangle[0] = m_ptFirst;
    m_ptRectangle[1] = m_ptNew;
    m_bOpStarted = false;
    ClearRubberBand();
    return HOP_READY;
}

// ---- Zoom box ---------------------------------------------------------------------

HOpCameraZoomBox::HOpCameraZoomBox(HBaseView* view, int doRepeat, int doCapture)
    : HOpConstructRectangle(view, doRepeat, doCapture, true)
{
}

HOpCameraZoomBox::~HOpCameraZoomBox() = default;

HBaseOperator* HOpCameraZoomBox::Clone()
{
    return new HOpCameraZoomBox(m_pView, m_doRepeat, m_doCapture);
}

int HOpCameraZoomBox::OnLButtonUp(HEventInfo& event)
{
    // Saved first, because the base class clears m_bOpStarted. A tap then ends as HOP_CANCEL with
    // the camera untouched.
    const bool started = m_bOpStarted;
    const int result = HOpConstructRectangle::OnLButtonUp(event);
    if (!started || !m_bRectangleExists || !m_pView)
        return started ? HOP_CANCEL : result;
    const HPoint a = m_pView->WindowToWorld(m_ptRectangle[0]);
    const HPoint b = m_pView->WindowToWorld(m_ptRectangle[1]);
    HCamera cam = m_pView->GetCamera();
    // The box in the camera's own axes: its width across the window and its
    // height up the window, whatever the map's rotation.
    const HPoint w0 = m_ptRectangle[0], w1 = m_ptRectangle[1];
    const double aspect = m_pView->GetWindowAspect();
    // Window units are relative to the field shown, which is the camera field
    // widened along the window's longer side.
    double shownW = cam.width, shownH = cam.height;
    // For example, a camera field of 100 by 100 in a window of aspect 2 shows 200 by 100.
    if (shownW / shownH < aspect)
        shownW = shownH * aspect;
    else
        shownH = shownW / aspect;
    // Window coordinates span 2 from edge to edge, hence the division: a box 1.0 wide is half of a
    // shown width of 200, so the new field is 100 wide.
    double width = std::fabs(w1.x - w0.x) / 2.0 * shownW;
    double height = std::fabs(w1.y - w0.y) / 2.0 * shownH;
    // A flat box would give a field of zero, and the aspect test above divides by the height.
    width = std::max(width, 0.05);
    height = std::max(height, 0.05);
    const HPoint centre = Mul(Add(a, b), 0.5);
    // Moving position and target together keeps the viewing direction and distance.
    const HPoint offset = Sub(cam.position, cam.target);
    cam.target = centre;
    cam.position = Add(centre, offset);
    cam.width = width;
    cam.height = height;
    m_pView->SetCamera(cam);
    m_pView->CameraPositionChanged(true, true);
    m_pView->Update();
    return HOP_READY;
}
