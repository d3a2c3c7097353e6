/*
 * Inserts geometry into scene segments and reads its coordinates back as doubles. The insert
 * functions wrap their work in a lambda for InSegment, which opens the target segment, runs it and
 * closes the segment again. The getters and DeleteSegmentByKey first pass the key through
 * ResolveGeometryKey; the getters then check the item's kind before copying, and report a mismatch
 * by 0 or false with the outputs untouched.
 */
#include "DoublePrecisionStore.h"

#include "RenderHull.h"

#include <new>
#include <string>
#include <vector>

namespace {

// Runs an insertion in the segment at the path (the open one for "."). When
// memory runs out the scene's error report says so (category 2, error 6,
// severity 3) and nothing is inserted.
template <class F>
HC_KEY InSegment(const char* segment, std::size_t bytes, F insert)
{
    // Null or "." inserts into the segment already open, so nothing is opened here and nothing may
    // be closed below.
    const bool here = !segment || std::string(segment) == ".";
    if (!here && rh::OpenSegment(segment) == HC_NO_KEY)
        return HC_NO_KEY;
    HC_KEY key = HC_NO_KEY;
    try {
        key = insert();
    } catch (const std::bad_alloc&) {
        rh::ReportError(2, 6, 3,
                        {"Memory allocation failed in double precision module. ",
                         "Requested memory size: " + std::to_string(bytes) + " bytes."},
                        "double precision module.");
    }
    // Runs after a caught bad_alloc too; otherwise the caller would be left inside this segment.
    if (!here)
        rh::CloseSegment();
    return key;
}

std::vector<HPoint> Points(int count, const double* xyz)
{
    std::vector<HPoint> pts;
    if (count <= 0 || !xyz)
        return pts;
    pts.reserve(static_cast<std::size_t>(count));
    // Coordinates lie in triples: point 1 comes from xyz[3], xyz[4] and xyz[5].
    for (int i = 0; i < count; ++i)
        pts.push_back(HPoint{xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return pts;
}

void Put(const HPoint& p, double* out)
{
    if (out) {
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    }
}

} // namespace

HC_KEY InsertPolylineKeepingDoubles(const char* segment, int count, const double* points)
{
    // Only used in the memory report. A negative count is taken as 0, since the cast to size_t
    // would make it huge.
    const std::size_t bytes = static_cast<std::size_t>(count > 0 ? count : 0) * sizeof(HPoint);
    return InSegment(segment, bytes, [&] {
        // Copied inside the lambda so that a failed allocation is caught by InSegment.
        const std::vector<HPoint> pts = Points(count, points);
        return rh::InsertPolyline(count, pts.data());
    });
}

HC_KEY InsertShellKeepingDoubles(const char* segment, int pointCount, const double* points, int faceListLength,
                                 const int* faces)
{
    const std::size_t bytes = static_cast<std::size_t>(pointCount > 0 ? pointCount : 0) * sizeof(HPoint);
    return InSegment(segment, bytes, [&] {
        const std::vector<HPoint> pts = Points(pointCount, points);
        return rh::InsertShell(pointCount, pts.data(), faceListLength, faces);
    });
}

HC_KEY InsertInkKeepingDoubles(const char* segment, double x, double y, double z)
{
    return InSegment(segment, sizeof(HPoint), [&] { return rh::InsertInk(x, y, z); });
}

HC_KEY InsertMarkerKeepingDoubles(const char* segment, double x, double y, double z)
{
    return InSegment(segment, sizeof(HPoint), [&] { return rh::InsertMarker(x, y, z); });
}

HC_KEY InsertArcKeepingDoubles(const char* segment, const double* start, const double* middle, const double* end)
{
    if (!start || !middle || !end)
        return HC_NO_KEY;
    return InSegment(segment, 3 * sizeof(HPoint), [&] {
        return rh::InsertCircularArc(HPoint{start[0], start[1], start[2]}, HPoint{middle[0], middle[1], middle[2]},
                                     HPoint{end[0], end[1], end[2]});
    });
}

int GetPolylineDoubles(HC_KEY key, int* count, double* points)
{
    const HGeometry* g = HFindItemByKey(ResolveGeometryKey(key));
    if (!g || (g->kind != HGeometry::Kind::Polyline && g->kind != HGeometry::Kind::Line &&
               g->kind != HGeometry::Kind::Shell))
        return 0;
    // Either output may be null: a caller can ask for the count first, then pass room for 3 *
    // count doubles, 12 for four points. A shell gives its points only, not its faces.
    if (count)
        *count = static_cast<int>(g->points.size());
    if (points)
        for (std::size_t i = 0; i < g->points.size(); ++i)
            Put(g->points[i], points + 3 * i);
    return 1;
}

bool GetMarkerDoubles(HC_KEY key, double* x, double* y, double* z)
{
    const HGeometry* g = HFindItemByKey(ResolveGeometryKey(key));
    if (!g || g->kind != HGeometry::Kind::Marker || g->points.empty())
        return false;
    if (x)
        *x = g->points[0].x;
    if (y)
        *y = g->points[0].y;
    if (z)
        *z = g->points[0].z;
    return true;
}

bool GetArcDoubles(HC_KEY key, double* start, double* middle, double* end)
{
    const HGeometry* g = HFindItemByKey(ResolveGeometryKey(key));
    // A circle is accepted as well as an arc; the size test guards the three reads below.
    if (!g || (g->kind != HGeometry::Kind::Arc && g->kind != HGeometry::Kind::Circle) || g->points.size() < 3)
        return false;
    Put(g->points[0], start);
    Put(g->points[1], middle);
    Put(g->points[2], end);
    return true;
}

bool FlushSegment(const char* segment, const char* filter)
{
    // A segment that is not found ends here with false, before anything is flushed. Null stands
    // for the open segment, and a null filter for "everything".
    if (!rh::FindSegment(segment ? segment : "."))
        return false;
    rh::FlushContents(segment ? segment : ".", filter ? filter : "everything");
    return true;
}

bool DeleteSegmentByKey(HC_KEY key) { return rh::DeleteByKey(ResolveGeometryKey(key)); }

bool DeleteSegmentByName(const char* path) { return rh::DeleteSegment(path); }

void PurgeOpenSegmentRecords() {}

HC_KEY ResolveGeometryKey(HC_KEY key) { return rh::ResolveKey(key); }
