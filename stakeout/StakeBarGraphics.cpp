// The stake bar's sketch on the map: target, tolerance circle (filled while
// the position is inside it), the dotted line from the position when far,
// the reference point or line, and the sounds on entering and leaving the
// tolerance.
#include "StakeBar.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "StakeBarServices.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace stakeguide;

namespace {

constexpr const char* kSketch = "staking";
constexpr int kSoundInside = 5, kSoundOutside = 6;
// Pixels kept free around the target and the rod: the target's ring marker
// is drawn at a fixed size.
constexpr double kMarkerRoom = 30.0;
// Whether the last sound was the one for leaving the tolerance; shared by
// every staking of the run.
int g_OutsideSounded = 0;

} // namespace

void CStakeBar::DrawStakeGraphics(int erase)
{
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    StkManager* stk = app ? app->GetStakeManager() : nullptr;
    if (model)
        model->ClearSketch(kSketch);
    m_SketchSegment = HC_NO_KEY;
    if (erase)
        return;
    if (model)
        m_SketchSegment = model->NewSketchSegment(kSketch);
    const HC_KEY sketch = m_SketchSegment;
    const bool autoLocation = stk && (stk->IsStakeMethod(4) || stk->IsStakeMethod(5));
    if (autoLocation) {
        // Without the auto-locator's pipe data only the target is marked.
        if (model && sketch != HC_NO_KEY && HasPlan(m_Target))
            model->InsertSketchMarker(sketch, m_Target, 1, "(*)", 4, 0, 0);
        m_FirstDraw = 0;
        return;
    }
    // The tolerance in the project's unit.
    const double tolerance = stk ? stk->GetTolerance(0) : 0.0;
    const double hd = m_Guide.horizDist;
    const bool within = IsSet(hd) && std::fabs(hd) <= tolerance;
    m_WithinTolerance = within ? 1 : 0;
    if (within && g_OutsideSounded) {
        g_OutsideSounded = 0;
        if (app)
            app->PlayEventSound(kSoundInside);
    } else if (!within && !g_OutsideSounded) {
        g_OutsideSounded = 1;
        if (app)
            app->PlayEventSound(kSoundOutside);
    }
    if (model && sketch != HC_NO_KEY) {
        const int mode = ReferenceMode();
        if (mode == 4 && HasPlan(m_Guide.dirRef))
            model->InsertSketchMarker(sketch, m_Guide.dirRef, 1, "(*)", 4, 0, 0);
        if (tolerance > 0.0 && m_Kind == KIND_LINE && HasPlan(m_Guide.linePoint)) {
            if (HasPlan(m_Guide.current))
                model->InsertLineSegment(sketch, m_Guide.current, m_Guide.linePoint, 5, "...", 1, 0);
            model->InsertSketchMarker(sketch, m_Guide.linePoint, 1, "(*)", 4, 0, 0);
        }
        if (tolerance > 0.0 && m_Kind == KIND_POINT && HasPlan(m_Target)) {
            // The circle first: filled, it lies under the line and the target.
            model->InsertCircleFace(sketch, m_Target, tolerance, 5, "----", 1, within ? 1 : 0, 3);
            if (IsSet(hd) && std::fabs(hd) > 10.0 * tolerance && HasPlan(m_Guide.current))
                model->InsertLineSegment(sketch, m_Guide.current, m_Target, 5, "...", 1, 0);
            model->InsertSketchMarker(sketch, m_Target, 1, "(*)", 4, 0, 0);
        }
    }
    // The rod and the target (its ring, or its tolerance circle where that
    // is drawn larger) stay in sight on every drawing. The first drawing
    // frames them with room around them and also the road's centre line at
    // the target's station, so that a surveyor on the target still sees
    // which road it belongs to; a zoom the surveyor chose is kept while
    // both stay in sight.
    if (HasPlan(m_Guide.current) && HasPlan(m_Target)) {
        if (NDCView* view = app ? app->GetNDCView() : nullptr) {
            const double room = m_FirstDraw ? std::max(tolerance, 0.1) : tolerance;
            std::vector<NDCView::SightPoint> keep{{m_Guide.current, 0.0, 0.0}, {m_Target, room, kMarkerRoom}};
            const double reference = m_Station;
            double station = m_Station, offset = 0.0;
            Pnt road;
            if (m_FirstDraw && m_Alignment &&
                m_Alignment->StationOffsetOfPoint(&station, &offset, m_Target, 0, &reference, 0) &&
                m_Alignment->PointAtStation(road, station, 0.0, 0, 0) && HasPlan(road))
                keep.push_back({road, 0.0, 0.0});
            view->KeepInSight(keep, 0.2, m_FirstDraw);
        }
    }
    if (m_FirstDraw)
        m_FirstDraw = 0;
}

void CStakeBar::EndGuidanceGraphics()
{
    m_Ready = 0;
    DrawStakeGraphics(1);
    StakeBarServices::Get().SetMapRotation(0.0, L"");
}
