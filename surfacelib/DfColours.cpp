/*
 * Turns one TIN face into a colour for the shading mode in force. face_colour builds the corners,
 * normal and centroid, takes from them an elevation, slope, direction or light cosine, maps that
 * value to a class and passes the class through colour_of_class. The light modes also walk a ray
 * over the surface with light_blocked, which finds where the ray leaves through
 * segment_polygon_crossings. Lookup mode, no-hit elevation, current surface and polygon belong to
 * the shared engine; functions here change them for a while and put them back before returning. A
 * current surface must be set before face_colour or light_blocked runs.
 */
#include "DfColours.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfLookup.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>

namespace vl::surf {
namespace {

constexpr double kThird = 0.3333333333333333;
constexpr double kInvPi = 0.3183098861837907;

// A colour class brought into 1..255 by taking 255 off while it is above.
long long Wrap(long long k) { return k > 255 ? (k - 1) % 255 + 1 : k; }

// The integer part of a class value; values that are not finite count as
// the first class (-inf), huge ones are held where wrapping still works.
long long Cut(double x)
{
    // NaN passes through clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(x))
        return -1;
    return static_cast<long long>(std::clamp(x, -1.0e15, 1.0e15));
}

// Clamped while still 64 bits wide, so the narrowing to int cannot overflow.
int ColourOf(long long k) { return colour_of_class(static_cast<int>(std::clamp<long long>(k, 0, 256))); }
int Undefined() { return colour_of_class(engine().settings.undefinedColourClass); }

// The class of a value spread over [lo, hi] in N classes from the first:
// the first class below it and for a range of no height (or one that is
// not finite).
int SpreadColour(double z, double lo, double hi)
{
    const EngineSettings& set = engine().settings;
    const double span = hi - lo;
    const int f = set.firstColourClass;
    // Written as a negated test so that a NaN span also ends here.
    if (!(span > 0.0) || !std::isfinite(span))
        return ColourOf(f);
    // With lo 0, hi 100, 5 classes and first class 10, z = 50 gives 12.5, so class 12; z = 100
    // gives 15, one past 10 to 14.
    const double kd = (z - lo) / span * set.colourClassCount + f;
    if (!std::isfinite(kd))
        return ColourOf(f);
    const long long k = Wrap(Cut(kd));
    return k < f ? ColourOf(f) : ColourOf(k);
}

// The normal is not scaled to unit length: its length is twice the triangle's area, so a cosine
// needs dividing by it.
struct Face {
    structDFPoint a, b, c;
    double nx, ny, nz;
    structDFPoint centroid;
};

// The triangle is v with the neighbours at p - 1 and p of the adjacency list; p must be at least 1
// and all indices valid, which face_colour checks first.
Face MakeFace(const Surface& s, std::uint32_t v, std::uint32_t p)
{
    Face f;
    f.a = s.points[v];
    f.b = s.points[s.adjacency_list[p - 1]];
    f.c = s.points[s.adjacency_list[p]];
    const structDFPoint &A = f.a, &B = f.b, &C = f.c;
    // Cross product of B - A and C - A. Counter-clockwise corners in plan give nz above 0: (0,0),
    // (1,0), (0,1) give 1.
    f.nx = (B.y - A.y) * (C.z - A.z) - (C.y - A.y) * (B.z - A.z);
    f.ny = (B.z - A.z) * (C.x - A.x) - (C.z - A.z) * (B.x - A.x);
    f.nz = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
    f.centroid = {(A.x + B.x + C.x) * kThird, (A.y + B.y + C.y) * kThird, (A.z + B.z + C.z) * kThird};
    return f;
}

// Modes 5 (Visibility), 6 (Light) and 8 (SHadow).
int LightColour(const Surface& s, const Face& face, int mode)
{
    Engine& e = engine();
    const EngineSettings& set = e.settings;
    // Mode 0 reads the TIN. It has to hold for the lookups inside light_blocked too, and the
    // destructor puts the old mode back on every return path.
    const int keptMode = e.lookup.lookupMode;
    e.lookup.lookupMode = 0;
    struct Restore {
        Engine& e;
        int mode;
        ~Restore() { e.lookup.lookupMode = mode; }
    } restore{e, keptMode};

    structDFPoint c = face.centroid;
    z_at_point(c);
    const structDFPoint& light = set.lightPosition;
    double lx, ly, lz;
    // Visibility looks from the face to the light's position, so the direction changes with the
    // face; the other modes use one direction, target to light, for the whole surface.
    if (mode == 5) {
        lx = light.x - c.x, ly = light.y - c.y, lz = light.z - c.z;
    } else {
        lx = light.x - set.lightTarget.x, ly = light.y - set.lightTarget.y, lz = light.z - set.lightTarget.z;
    }
    // Above 0 when the light is on the side the normal points to.
    double d = lx * face.nx + ly * face.ny + lz * face.nz;
    if (mode == 8) {
        if (d > 0.0)
            return Undefined();
        d = -d;
    } else if (mode == 6) {
        if (set.horizonSwitch && lz < 0.0)
            return Undefined();
    } else if (d < 0.0) {
        return Undefined();
    }
    // The light grazes the face, or the normal or light vector has no length, which would make the
    // cosine below 0 / 0.
    if (d == 0.0)
        return Undefined();

    const int f = set.firstColourClass, n = set.colourClassCount;
    long long k = f;
    if (n > 1) {
        const double norms = (face.nx * face.nx + face.ny * face.ny + face.nz * face.nz) * (lx * lx + ly * ly + lz * lz);
        const double cosine = d / std::sqrt(norms);
        if (set.colourRange) {
            k = colour_class_for_value(cosine);
            if (k < f || k > f + n)
                k = set.undefinedColourClass;
        } else if (cosine < 0.0) {
            // A face turned away from the light (Light mode): no shade.
            k = set.undefinedColourClass;
        } else {
            // Cosine 0.5 with 10 classes from 20 gives 25; a face square to the light gives 30.
            k = Wrap(Cut(cosine * n) + f);
        }
    }
    const double h = std::hypot(lx, ly);
    // A vertical light has no plan direction to walk along, so it is treated as not blocked.
    if (h == 0.0)
        return mode == 8 ? Undefined() : ColourOf(k);

    const double rise = std::fabs(lz) / h;
    const int ray = lz < 0.0 ? 1 : 2;
    // An extent of 1000 by 600 gives steps of 8.
    const double step = ((s.point_max.x - s.point_min.x) + (s.point_max.y - s.point_min.y)) / 200.0;
    structDFPoint start = c;
    // light_blocked answers 0 for a start at exactly the surface's height, so the start is raised
    // by 1 percent of its elevation: 2 at elevation 200.
    start.z += 0.01 * std::fabs(start.z);
    structDFPoint hit{};
    bool blocked = light_blocked(start, lx / h, ly / h, rise, rise, hit, ray, step) != 0;
    // A block counts only before the light.
    if (blocked) {
        // With the light at x = 100 and lx above 0, a hit at x = 80 blocks but one at 120 lies
        // behind the light. y decides when the ray runs along y.
        if (lx != 0.0)
            blocked = !((lx < 0.0 && light.x - hit.x >= 0.0) || (lx > 0.0 && light.x - hit.x <= 0.0));
        else if (ly != 0.0)
            blocked = !((ly < 0.0 && light.y - hit.y >= 0.0) || (ly > 0.0 && light.y - hit.y <= 0.0));
    }
    if (blocked)
        return mode == 8 ? ColourOf(k) : Undefined();
    return mode == 8 ? Undefined() : ColourOf(k);
}

} // namespace

int colour_class_for_value(double x)
{
    const EngineSettings& set = engine().settings;
    const int n = set.colourClassCount, f = set.firstColourClass;
    long long k = set.undefinedColourClass;
    // Table rows run from the highest range down, so row 0 gets the last class, f + n - 1. Above
    // the table gives f + n, at or below it f - 1, and a gap between rows -1.
    if (set.colourRangeTable && n <= 24 && n > 0) {
        const auto& r = set.colourRanges;
        if (x > r[0][1]) {
            k = f + n;
        } else if (x <= r[n - 1][0]) {
            k = f - 1;
        } else {
            k = -1;
            for (int i = 0; i < n; ++i) {
                if (r[i][0] < x && x <= r[i][1]) {
                    k = f + n - 1 - i;
                    break;
                }
            }
        }
    } else {
        const double b0 = set.lowerColourBound, b1 = set.upperColourBound;
        if (x > b1) {
            k = f + n;
        } else if (x <= b0) {
            k = f;
        } else if (n > 0) {
            // Equal intervals, open below and closed above: bounds 0 to 100 with 4 classes from 10
            // put 25 in class 10 and 60 in class 12.
            const double w = (b1 - b0) / n;
            double lo = b0;
            for (int i = 0; i < n; ++i) {
                const double hi = lo + w;
                if (lo < x && x <= hi) {
                    k = f + i;
                    break;
                }
                // Carrying hi over makes neighbouring intervals share exactly the same bound, so
                // no value falls between them.
                lo = hi;
            }
        }
    }
    k = Wrap(k);
    // Classes of 0 and below count back from 255: 0 becomes 255 and -1 becomes 254.
    return static_cast<int>(k > 0 ? k : k + 255);
}

// Overwrites point.z with the elevation found. Gives 0 when no other surface is set or found, and
// -1 when that surface has no TIN or grid to sample.
int colour_from_other_surface(structDFPoint& point)
{
    Engine& e = engine();
    const EngineSettings& set = e.settings;
    // Once cached, the name is not looked at again, so the pointer must be reset whenever that
    // surface goes away or another is chosen.
    if (!e.otherSurfaceCache) {
        if (!set.hasOtherSurface)
            return 0;
        Surface* found = nullptr;
        if (!set.otherSurfaceName.empty() && set.otherSurfaceName[0] == '.') {
            found = &e.dot;
        } else {
            for (auto& s : e.named) {
                if (s->name == set.otherSurfaceName) {
                    found = s.get();
                    break;
                }
            }
        }
        if (!found)
            return 0;
        e.otherSurfaceCache = found;
    }
    Surface& other = *e.otherSurfaceCache;
    int mode;
    double lo, hi;
    if (other.HasTin()) {
        mode = 0, lo = other.point_min.z, hi = other.point_max.z;
    } else if (other.tgrid) {
        mode = 2, lo = other.tgrid->point_min.z, hi = other.tgrid->point_max.z;
    } else if (!other.grid.empty()) {
        mode = 1, lo = other.grid_zmin, hi = other.grid_zmax;
    } else {
        return -1;
    }
    Surface* was = e.current;
    const int keptMode = e.lookup.lookupMode;
    const double keptNoHit = e.lookup.noHitElevation;
    release_lowest_neighbour_table();
    e.current = &other;
    e.lookup.lookupMode = mode;
    // An infinite elevation marks a miss, since any finite number could be a real height.
    e.lookup.noHitElevation = HUGE_VAL;
    z_at_point(point);
    e.lookup.noHitElevation = keptNoHit;
    e.lookup.lookupMode = keptMode;
    release_lowest_neighbour_table();
    e.current = was;
    const double z = point.z;
    if (z == HUGE_VAL)
        return set.undefinedColourClass;
    if (set.colourRange)
        return ColourOf(colour_class_for_value(z));
    return SpreadColour(z, lo, hi);
}

// Gives -1 with shading off, and 0 for an unknown mode or indices out of range. The entries p - 1
// and p must be consecutive neighbours in v's fan.
int face_colour(std::uint32_t v, std::uint32_t p)
{
    Engine& e = engine();
    const Surface& s = *e.current;
    const EngineSettings& set = e.settings;
    const int mode = set.shadingMode;
    if (mode == 0)
        return -1;
    if (mode < 0 || mode > 8)
        return 0;
    if (v >= s.points.size() || p == 0 || p >= s.adjacency_list.size() || s.adjacency_list[p] >= s.points.size()
        || s.adjacency_list[p - 1] >= s.points.size())
        return 0;
    const Face face = MakeFace(s, v, p);
    const int f = set.firstColourClass, n = set.colourClassCount;
    switch (mode) {
    case 7: {
        structDFPoint c{face.centroid.x, face.centroid.y, 0.0};
        return colour_from_other_surface(c);
    }
    case 1:
        if (set.colourRange)
            return ColourOf(colour_class_for_value(face.centroid.z));
        return SpreadColour(face.centroid.z, s.point_min.z, s.point_max.z);
    case 4: {
        if (face.nx == 0.0 && face.ny == 0.0)
            return Undefined();
        // Direction in half turns counter-clockwise from +x, brought into 0 to 2; class ranges
        // must use that unit. A normal towards -y gives -0.5, then 1.5, and with 8 classes f + 6.
        double a = std::atan2(face.ny, face.nx) * kInvPi;
        if (a < 0.0)
            a += 2.0;
        const long long k = set.colourRange ? colour_class_for_value(a) : Wrap(f + Cut(a * 0.5 * n));
        return ColourOf(k);
    }
    case 3:
        // Slope angle in radians: a normal of (3, 4, 5) gives atan2(5, 5), about 0.785.
        return ColourOf(colour_class_for_value(std::atan2(std::hypot(face.nx, face.ny), face.nz)));
    case 2: {
        // Slope as rise over run, 1 for a normal of (3, 4, 5); 1e10 stands in for near-vertical
        // faces, where the division would fail.
        const double ratio = std::fabs(face.nz) < 1e-10 ? 1e10 : std::hypot(face.nx, face.ny) / face.nz;
        return ColourOf(colour_class_for_value(ratio));
    }
    default:
        return LightColour(s, face, mode);
    }
}

// Edges count as straight, the last vertex joining the first. Crossings come back in order from a
// to b, which lets light_blocked take the first as the nearest.
std::size_t segment_polygon_crossings(const structDFPoint& a, const structDFPoint& b,
                                      std::vector<structDFPoint>& crossings)
{
    crossings.clear();
    const std::vector<structDFPoint>& poly = engine().polygon;
    const bool aLow = a.y <= b.y;
    const structDFPoint& lo = aLow ? a : b;
    const structDFPoint& hi = aLow ? b : a;
    const std::size_t n = poly.size();
    for (std::size_t j = 0; j < n; ++j) {
        const structDFPoint& p = poly[j];
        const structDFPoint& q = poly[(j + 1) % n];
        structDFPoint first{}, second{};
        double elevation = 0.0;
        int kind = 0;
        intersect_segments(lo, hi, p, q, 0, first, second, elevation, kind);
        // Contacts at an end or vertex and overlaps have other kinds and are not collected.
        if (kind == 11)
            crossings.push_back(first);
    }
    if (crossings.size() > 1) {
        const bool level = a.y == b.y;
        const bool ascending = level ? a.x <= b.x : aLow;
        std::stable_sort(crossings.begin(), crossings.end(), [&](const structDFPoint& u, const structDFPoint& w) {
            if (level)
                return ascending ? u.x < w.x : u.x > w.x;
            if (u.y != w.y)
                return ascending ? u.y < w.y : u.y > w.y;
            return ascending ? u.x < w.x : u.x > w.x;
        });
    }
    return crossings.size();
}

// Walks from s along (dx, dy), which must have unit length, and compares the ground between
// samples with the straight ray. Rise and fall are heights per unit of plan length. Gives 1 with
// the meeting point in hit; after a 0, hit is not meaningful.
int light_blocked(const structDFPoint& s, double dx, double dy, double rise, double fall, structDFPoint& hit,
                  int rayMode, double step)
{
    Engine& e = engine();
    const Surface& surface = *e.current;
    structDFPoint p0 = s;
    hit = s;
    if (!z_at_point(p0) || p0.z == s.z || (dx == 0.0 && dy == 0.0))
        return 0;
    const bool rising = rayMode == 3 ? p0.z > s.z : rayMode != 1;

    std::vector<structDFPoint> kept;
    // segment_polygon_crossings reads the engine's polygon, so the outline takes its place and the
    // caller's polygon is swapped back on both ways out.
    kept.swap(e.polygon);
    Outline outline;
    if (build_surface_outline(surface, outline) != 0) {
        e.polygon.swap(kept);
        return 0;
    }
    e.polygon = outline.points;
    const double xr = surface.point_max.x - surface.point_min.x, yr = surface.point_max.y - surface.point_min.y;
    // Longer than the extent's diagonal, so the far end lies outside: 300 by 400 gives 707 against
    // 500.
    double t = 1.01 * (xr + yr);
    structDFPoint far{s.x + t * dx, s.y + t * dy, 0.0};
    std::vector<structDFPoint> crossings;
    if (segment_polygon_crossings(s, far, crossings) >= 2) {
        far = crossings[0];
        t = std::hypot(far.x - s.x, far.y - s.y);
    }
    e.polygon.swap(kept);

    if (!(step > 0.0) || step > std::fabs(t))
        return 0;
    // The count may be fractional: length 100 with step 8 gives 12.5, so 13 steps reach 104. The
    // segment test in cad_inters drops meetings past the far end.
    double n = std::fabs(t) / step;
    far.z = rising ? s.z + t * rise : s.z - t * fall;
    double length = t / n;
    int k = 0, retries = 0;
    while (k < n) {
        structDFPoint p1{p0.x + length * dx, p0.y + length * dy, 0.0};
        if (z_at_point(p1)) {
            const double a[3] = {p0.x, p0.y, p0.z}, b[3] = {p1.x, p1.y, p1.z};
            const double c[3] = {s.x, s.y, s.z}, d[3] = {far.x, far.y, far.z};
            double out[3];
            // Both segments lie in the vertical plane of the ray, so they can truly meet in space.
            if (cad_inters(a, b, c, d, 1, out) == kRtNorm) {
                hit = {out[0], out[1], out[2]};
                // Looked up on a copy, because z_at_point would overwrite the height of the hit.
                structDFPoint probe = hit;
                return z_at_point(probe) ? 1 : 0;
            }
            p0 = p1;
            ++k;
        } else {
            // A miss after a good step means the ray has left the surface, so nothing blocks it.
            if (k > 0 || retries >= 10) {
                hit = far;
                return 0;
            }
            // The very first step missed: its span is walked again in 40 parts, a step of 8
            // becoming 40 of 0.2, at most ten times over.
            length *= 0.025;
            n = 40;
            k = 0;
            ++retries;
        }
    }
    return 0;
}

} // namespace vl::surf
