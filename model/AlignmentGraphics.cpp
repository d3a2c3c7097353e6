// Alignment graphics: every plan element as a line, arc or polyline in its
// own graphics segment, the current alignment once more in the work area's
// highlight "workarea/alignment", and bitmap markers with station labels at
// the start, at the key stations (element ends and station equations) and at
// a regular station interval.
//
// Points handed to the map carry the elevation of the map's local origin, so
// alignments lie flat at the origin's height. Curves and spirals are built
// with the survey utility's scale factor at 1 (restored afterwards).
#include "AlignmentVL.h"

#include "CgPoint.h"
#include "ChainVL.h"
#include "Cogo.h"
#include "DoublePrecisionStore.h"
#include "LoadStr.h"
#include "ModelGraphics.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ProfileVL.h"
#include "RenderHull.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kRadToDegree = 57.295779513082195;

using vl::model::Scene;

// The origin's elevation: what every alignment point is drawn at.
double OriginHeight()
{
    NDCModel* scene = Scene();
    return scene && scene->HasOrigin() ? scene->GetOrigin().z : 0.0;
}

// A point of an element at the origin's height (false without a position).
bool FlatPoint(const PointType* p, Object* context, Pnt& out)
{
    if (!p || !p->GetPnt(out, context))
        return false;
    out.z = OriginHeight();
    return true;
}

bool SamePoint(const Pnt& a, const Pnt& b)
{
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
}

// The segment an element's own segment goes into: the first owner up the
// tree that has one.
long OwnerSegmentKey(Object* object)
{
    for (Object* o = object ? object->GetOwner() : nullptr; o; o = o->GetOwner())
        if (o->GetSegmentKey() != 0)
            return o->GetSegmentKey();
    return 0;
}

// A nameless segment for an element inside its owner's segment (inside the
// open one when no owner has a segment); its key, 0 on failure.
long CreateElementSegment(Object* element)
{
    const long parent = OwnerSegmentKey(element);
    const bool opened = parent != 0 && rh::OpenSegmentByKey(parent);
    const HC_KEY key = rh::OpenNewSegment();
    rh::CloseSegment();
    if (opened)
        rh::CloseSegment();
    element->SetSegmentKey(key);
    return key;
}

// Opens an element's segment (made when missing), empties its geometry,
// applies the extra setting, builds and closes.
template <typename Build>
void RedrawElement(Object* element, const char* alignment, Build build)
{
    if (element->GetSegmentKey() == 0 && CreateElementSegment(element) == 0)
        return;
    if (!rh::OpenSegmentByKey(element->GetSegmentKey()))
        return;
    FlushSegment(".", "geometry");
    if (alignment)
        rh::SetTextAlignment(alignment);
    build();
    rh::CloseSegment();
}

using vl::model::CurveSegments;

CString StationText(double station)
{
    return d2sta(station);
}

template <typename Element>
void CompleteLoaded(Element* e)
{
    if (e->loadCache())
        e->setCache();
    e->Validate();
    if (e->HasState(Object::STATE_SHOWN) && !e->HasState(Object::STATE_DRAWN)) {
        e->Draw();
        e->OrState(Object::STATE_DRAWN);
    }
}

} // namespace

// ---- Elements -------------------------------------------------------------------------

long LineVL::BuildGraphics()
{
    Pnt p, q;
    if (!FlatPoint(getStart(), this, p) || !FlatPoint(getEnd(), this, q) || SamePoint(p, q))
        return 0;
    NDCModel* scene = Scene();
    return scene ? scene->InsertLine(p, q, 1) : 0;
}

void LineVL::Draw()
{
    if (!getStart() || !getEnd())
        return;
    RedrawElement(this, "<^", [this] { BuildGraphics(); });
}

void LineVL::OnLoaded()
{
    if (loadCache())
        setCache();
    if (HasState(STATE_SHOWN) && !HasState(STATE_DRAWN)) {
        Draw();
        OrState(STATE_DRAWN);
    }
}

long CurveVL::BuildGraphics()
{
    ScaleOneScope scale(0);
    Pnt s, e, c;
    if (!FlatPoint(getStart(), this, s) || !FlatPoint(getEnd(), this, e) || !FlatPoint(getCenter(), this, c))
        return 0;
    const double k = dist(s, e, 1);
    const double alpha = azm(s, e);
    double delta = 0.0, beta = 0.0;
    if (getRot() == 1) {
        delta = NormalizeAzimuth(azm(c, e) - azm(c, s));
        beta = alpha - delta / 4.0;
    } else if (getRot() == 2) {
        delta = NormalizeAzimuth(azm(c, s) - azm(c, e));
        beta = alpha + delta / 4.0;
    }
    const double reach = (k / 2.0) / std::cos(delta * 0.004363323129985833);
    Pnt m;
    dcalc_trav(s, beta, reach, m, 1);
    m.z = s.z;
    if (!std::isfinite(m.x) || !std::isfinite(m.y) || m.x == Pnt::kUnset || m.y == Pnt::kUnset || SamePoint(m, c) ||
        SamePoint(m, s))
        return 0;
    NDCModel* scene = Scene();
    return scene ? scene->InsertArcThroughPnts(s, m, e) : 0;
}

void CurveVL::Draw()
{
    RedrawElement(this, nullptr, [this] { BuildGraphics(); });
}

void CurveVL::OnLoaded()
{
    CompleteLoaded(this);
}

namespace {

// A spiral as a polyline of points taken along it: for spirals the
// straight-to-arc construction does not cover (between two arcs, or typed
// with a very large radius for a straight).
long SampledSpiral(SpiralVL* spiral)
{
    NDCModel* scene = Scene();
    const double L = spiral->hasValue_Length() ? spiral->getLength() : 0.0;
    if (!scene || !(L > 0.0) || !std::isfinite(L))
        return 0;
    const int steps = std::max(2, CurveSegments());
    const double z = OriginHeight();
    scene->BeginPolyline();
    HC_KEY key = 0;
    for (int i = 0; i <= steps; ++i) {
        Pnt p;
        if (!spiral->getPntAtDistanceOffset(p, L * i / steps, 0.0, 0))
            continue;
        p.z = z;
        if (const HC_KEY k = scene->AddPolylineVertexPnt(p, 1))
            key = k;
    }
    return key;
}

} // namespace

long SpiralVL::BuildGraphics()
{
    // A spiral from a straight to an arc (or back) is built from its
    // tangent and PI; one between two arcs (or typed without its PI) is
    // drawn from points along it. Straight at both ends it is no spiral.
    if (isRadiusStartInfinite() && isRadiusEndInfinite())
        return 0;
    if (isRadiusStartInfinite() == isRadiusEndInfinite() || !getPI())
        return SampledSpiral(this);
    const double L = getLength();
    const double r0 = isRadiusStartInfinite() ? 0.0 : getRadiusStart();
    const double r1 = isRadiusEndInfinite() ? 0.0 : getRadiusEnd();
    if (L == 0.0 || (r0 == 0.0 && r1 == 0.0))
        return 0;
    ScaleOneScope scale(0);
    Pnt start, end, pi;
    if (!FlatPoint(getStart(), this, start) || !FlatPoint(getEnd(), this, end) || !FlatPoint(getPI(), this, pi))
        return 0;
    NDCModel* scene = Scene();
    if (!scene)
        return 0;
    const bool fromStraight = isRadiusStartInfinite();
    const Pnt& tangent = fromStraight ? start : end;
    const Pnt& other = fromStraight ? end : start;
    const double R = fromStraight ? r1 : r0;
    const double gamma = azm(tangent, pi);
    const double h = L / CurveSegments();
    scene->BeginPolyline();
    HC_KEY key = scene->AddPolylineVertexPnt(tangent, 1);
    for (double m = h; m < L - h / 2.0; m += h) {
        const double theta = 90.0 * m * m / (kPi * R * L);
        const double x = Spiral::SpiralStationX(m, theta, 8), y = Spiral::SpiralStationY(m, theta, 8);
        double phi = std::atan(y / x) * kRadToDegree;
        if (!fromStraight)
            phi = -phi;
        // A rotation other than 1 or 2 takes the bare deflection as the
        // direction.
        const double direction = getRot() == 1 ? gamma + phi : getRot() == 2 ? gamma - phi : phi;
        Pnt p;
        dcalc_trav(tangent, direction, std::sqrt(x * x + y * y), p, 1);
        p.z = tangent.z;
        if (const HC_KEY k = scene->AddPolylineVertexPnt(p, 1))
            key = k;
    }
    if (const HC_KEY k = scene->AddPolylineVertexPnt(other, 1))
        key = k;
    return key;
}

void SpiralVL::Draw()
{
    if (!getStart() || !getEnd())
        return;
    RedrawElement(this, nullptr, [this] { BuildGraphics(); });
}

void SpiralVL::OnLoaded()
{
    CompleteLoaded(this);
}

void ChainVL::BuildGraphics()
{
    NDCModel* scene = Scene();
    if (!scene)
        return;
    const int n = GetNameCount();
    const double height = OriginHeight();
    auto flat = [height](CgPoint* p) {
        Pnt out = p->getPnt();
        out.z = height;
        return out;
    };
    CgPoint* start = nullptr;
    int j = 0;
    while (j < n && !(start = FindPoint(m_Names[j])))
        ++j;
    ++j;
    // As for the chain's length: a point on a curve opens an arc to the
    // name after it; missing points are passed over.
    while (start && j < n) {
        CgPoint* next = FindPoint(m_Names[j]);
        if (!next) {
            ++j;
            continue;
        }
        if (PointGeometryOf(next) == 2 && j + 1 < n) {
            CgPoint* end = FindPoint(m_Names[j + 1]);
            if (!end)
                break;
            scene->InsertArcThroughPnts(flat(start), flat(next), flat(end));
            start = end;
            j += 2;
        } else {
            scene->InsertLine(flat(start), flat(next), 1);
            start = next;
            ++j;
        }
    }
}

void ChainVL::Draw()
{
    RedrawElement(this, nullptr, [this] { BuildGraphics(); });
}

void CoordGeomVL::DrawElements()
{
    for (CoordGeomType* e : GeomList()) {
        if (!e)
            continue;
        switch (e->GetKind()) {
        case 12: static_cast<ChainVL*>(e)->BuildGraphics(); break;
        case 17: static_cast<SpiralVL*>(e)->BuildGraphics(); break;
        case 18: static_cast<CurveVL*>(e)->BuildGraphics(); break;
        case 19: static_cast<LineVL*>(e)->BuildGraphics(); break;
        default: break;
        }
    }
}

// ---- The alignment --------------------------------------------------------------------

void AlignmentVL::CreateSegment(LPCTSTR name)
{
    if (!CreateNDCSegment(name))
        return;
    // A pick on the road's lines finds the road.
    if (HSegment* segment = HFindSegmentByKey(GetSegmentKey()))
        segment->SetUserValue(this);
    CoordGeomCollectionVL* geoms = GetCoordGeoms();
    geoms->SetSegmentKey(GetSegmentKey());
    geoms->OrState(0x8 | 0x2000 | 0x4000 | 0x8000);
    geoms->setVisible(true);
    ProfileCollection* profiles = GetProfiles();
    profiles->OrState(STATE_DRAWN);
    profiles->SetSegmentKey(GetSegmentKey());
}

void AlignmentVL::ShowOnMap()
{
    Alignments* set = nullptr;
    for (Object* o = GetOwner(); o && !set; o = o->GetOwner())
        set = dynamic_cast<Alignments*>(o);
    if (set) {
        if (set->GetSegmentKey() == 0)
            set->CreateNDCSegment(set->getName().IsEmpty() ? CString(L"roads") : set->getName());
        set->setVisible(true);
        AlignmentCollectionVL* roads = set->GetAlignmentCollection();
        if (roads && roads->GetSegmentKey() == 0)
            roads->SetSegmentKey(set->GetSegmentKey());
    }
    if (GetSegmentKey() == 0)
        CreateSegment(GetName().IsEmpty() ? CString(L"road") : GetName());
    setVisible(true);
    RefreshElements();
}

void AlignmentVL::DeleteSegment()
{
    Object* owner = GetOwner();
    if (!owner || owner->GetSegmentKey() == 0)
        return;
    if (!rh::OpenSegmentByKey(owner->GetSegmentKey()))
        return;
    if (GetSegmentKey() != 0)
        DeleteSegmentByKey(GetSegmentKey());
    rh::CloseSegment();
    SetSegmentKey(0);
    ClearState(STATE_DRAWN);
}

void AlignmentVL::DrawElements()
{
    if (CoordGeomVL* geom = GetGeometry())
        geom->DrawElements();
}

int AlignmentVL::LabelsWanted()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || (!app->GetShowStationLabels() && app->GetStationLabelInterval() <= 0))
        return 0;
    return app->GetCurrentAlignment() == this ? 1 : 0;
}

void AlignmentVL::Draw(int flag)
{
    NDCModel* scene = Scene();
    if (!scene)
        return;
    HSegment* workarea = scene->GetWorkarea();
    if (!workarea || !rh::OpenSegmentByKey(workarea->Key()))
        return;
    const HC_KEY highlight = rh::OpenSegment("alignment");
    FlushSegment(".", "everything");
    // A tap on the highlight picks the road it shows.
    if (HSegment* segment = HFindSegmentByKey(highlight))
        segment->SetUserValue(flag == 1 ? this : nullptr);
    if (flag == 1) {
        // The highlight is drawn heavier than the elements below it.
        rh::SetLineWeight(2.0);
        DrawElements();
        DrawStationMarkers(1);
        if (LabelsWanted())
            DrawStationMarkers(0);
    }
    rh::CloseSegment();
    rh::CloseSegment();
}

void AlignmentVL::UpdateGraphics()
{
    if (GetSegmentKey() == 0) {
        CreateSegment(GetName());
        if (GetSegmentKey() == 0)
            return;
    }
    DrawElements();
    DrawStationMarkers(1);
    if (LabelsWanted())
        DrawStationMarkers(0);
}

void AlignmentVL::RefreshElements()
{
    if (CoordGeomVL* geom = GetGeometry())
        for (CoordGeomType* e : geom->GeomList()) {
            if (!e)
                continue;
            switch (e->GetKind()) {
            case 12: static_cast<ChainVL*>(e)->Draw(); break;
            case 17: static_cast<SpiralVL*>(e)->Draw(); break;
            case 18: static_cast<CurveVL*>(e)->Draw(); break;
            case 19: static_cast<LineVL*>(e)->Draw(); break;
            default: break;
            }
        }
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->GetCurrentAlignment() == this)
        Draw(1);
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

double AlignmentVL::GetLabelSize()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int mode = app ? app->GetStationLabelSizeMode() : 1;
    return mode == 0 ? 6.0 : mode == 2 ? 10.0 : 8.0;
}

double AlignmentVL::GetLabelAngle(double station)
{
    CVLBaseApp* app = GetVLBaseApp();
    switch (app ? app->GetStationLabelAngleMode() : 0) {
    case 1: return 90.0;
    case 2: return 0.0;
    case 3: return 45.0;
    default: return NormalAzimuthAtStation(station);
    }
}

void AlignmentVL::DrawStationMarkers(int clearOnly)
{
    NDCModel* scene = Scene();
    if (!scene || !GetGeometry())
        return;
    CVLBaseApp* app = GetVLBaseApp();
    const bool legacy = app && app->UsesLegacyBitmaps();
    const UINT startBitmap = legacy ? IDB_START_MARKER_LEGACY : IDB_START_MARKER;
    const UINT stationBitmap = legacy ? IDB_STATION_MARKER_LEGACY : IDB_STATION_MARKER;
    scene->ClearMarkers(kStartMarkerKind);
    scene->ClearMarkers(kStationMarkerKind);
    if (clearOnly)
        return;
    const int keyStations = app ? app->GetShowStationLabels() : 1;
    // An interval below 0 counts as off (ticks would walk backwards forever).
    const int interval = std::max(0, app ? app->GetStationLabelInterval() : 0);
    if (!keyStations && interval == 0)
        return;
    const int size = static_cast<int>(GetLabelSize());
    const double startStation = m_HasStaStart ? m_StaStart : 0.0;

    // The start.
    Pnt start;
    if (getStart() && getStart()->GetPnt(start, this))
        scene->InsertMarker(start, startBitmap, kStartMarkerKind, 0, StationText(startStation),
                            GetLabelAngle(startStation), size, 0);

    // Key stations: element ends (with key-station labels on) and station
    // equations (always; their labels go on the left of the marker).
    std::vector<Object*> items;
    GetSortedElements(items);
    for (Object* item : items) {
        const bool equation = item->GetKind() == 71;
        if (!equation && !keyStations)
            continue;
        const double s = GetElementEndStation(item);
        CString text;
        if (equation) {
            const double internal = static_cast<StaEquation*>(item)->getStaInternal();
            text = CString(CLoadStr(IDS_EQUATION_BACK)) + StationText(ToDisplayStation(internal, 1, nullptr)) +
                   L" " + CString(CLoadStr(IDS_EQUATION_AHEAD)) + StationText(ToDisplayStation(s, 0, nullptr));
        } else {
            text = StationText(ToDisplayStation(s, 0, nullptr));
        }
        Pnt at;
        if (PointAtStation(at, s, 0.0, 0, 0))
            scene->InsertMarker(at, stationBitmap, kStationMarkerKind, 0, text, GetLabelAngle(s), size,
                                equation ? 1 : 0);
    }

    // Interval ticks, range by range, at whole multiples of the interval in
    // display stations.
    if (interval == 0)
        return;
    std::vector<AlignmentStation> starts, ends;
    GetRangeStations(starts, ends);
    for (std::size_t i = 0; i < starts.size() && i < ends.size(); ++i) {
        const double a = starts[i].GetInternalSta(), b = ends[i].GetInternalSta();
        const double D = starts[i].GetDisplaySta();
        const long long c = static_cast<long long>(std::ceil(D));
        const double first = static_cast<double>(c - c % interval + interval);
        for (double e = a + (first - D); e < b; e += interval) {
            Pnt at;
            if (PointAtStation(at, e, 0.0, 0, 0))
                scene->InsertMarker(at, stationBitmap, kStationMarkerKind, 0,
                                    StationText(ToDisplayStation(e, 0, nullptr)), GetLabelAngle(e), size, 0);
        }
    }
}
