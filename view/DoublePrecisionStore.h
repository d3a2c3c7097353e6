// Geometry of the map kept in double precision, and the removal of segments
// and geometry.
//
// The map needs survey coordinates back exactly as they were drawn (picked
// markers, polylines and arcs become points and lines again). Our scene keeps
// every coordinate as a double and never gives a key out twice, so the scene
// itself is the double-precision store: the insertion wrappers insert
// straight into it, the read-back calls read the scene's own values, and the
// removal calls remove from it (nothing can be left behind under a key that
// comes back later). The calls keep their results so that the map's code
// reads as it always did.
#pragma once

#include "HScene.h"

// Insertions into the segment at the path ("." the open one); each returns
// the new item's key (HC_NO_KEY when nothing could be inserted). Points are
// x, y, z triples.
HC_KEY InsertPolylineKeepingDoubles(const char* segment, int count, const double* points);
HC_KEY InsertShellKeepingDoubles(const char* segment, int pointCount, const double* points, int faceListLength,
                                 const int* faces);
// Adds a point to the line being inked in the segment; the line's key.
HC_KEY InsertInkKeepingDoubles(const char* segment, double x, double y, double z);
HC_KEY InsertMarkerKeepingDoubles(const char* segment, double x, double y, double z);
HC_KEY InsertArcKeepingDoubles(const char* segment, const double* start, const double* middle, const double* end);

// Read-back. GetPolylineDoubles: the point count in *count and, when points
// is given, 3 doubles a point; 0 when the key is not a line, polyline, ink
// or shell. GetMarkerDoubles: true with the position (outputs left alone
// when the key is not a marker). GetArcDoubles: true with the three points.
int GetPolylineDoubles(HC_KEY key, int* count, double* points);
bool GetMarkerDoubles(HC_KEY key, double* x, double* y, double* z);
bool GetArcDoubles(HC_KEY key, double* start, double* middle, double* end);
// The names the map's callers use for the same read-backs.
inline bool DpGetMarkerPosition(HC_KEY key, double* x, double* y, double* z) { return GetMarkerDoubles(key, x, y, z); }
inline int DpGetPolylinePoints(HC_KEY key, int* count, double* points) { return GetPolylineDoubles(key, count, points); }
inline bool DpGetArcPoints(HC_KEY key, double* start, double* middle, double* end)
{
    return GetArcDoubles(key, start, middle, end);
}

// Removal: what matches the filter in the segment at the path ("." the open
// one; "everything", "geometry", "geometry,segments", ...); one segment
// (with its whole subtree) or item by key; a segment by path. Each is true
// when something was there to remove.
bool FlushSegment(const char* segment, const char* filter);
bool DeleteSegmentByKey(HC_KEY key);
bool DeleteSegmentByName(const char* path);
// Nothing to drop: the open segment's geometry carries its own doubles.
void PurgeOpenSegmentRecords();
// The scene's own key for a key the program renumbered (others unchanged).
HC_KEY ResolveGeometryKey(HC_KEY key);
