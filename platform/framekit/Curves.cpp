#include "Curves.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

double Height(double z)
{
    return z == Pnt::kUnset ? 0.0 : z;
}
} // namespace

double azm(double x1, double y1, double x2, double y2)
{
    const double de = x2 - x1, dn = y2 - y1;
    if (de == 0.0 && dn == 0.0)
        return 0.0;
    double a = std::atan2(de, dn) / kDeg;
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    return a;
}

double dist(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

double dist(const Pnt& a, const Pnt& b)
{
    return dist(a.x, a.y, b.x, b.y);
}

Pnt CalcTraverse(const Pnt& from, double azimuth, double distance)
{
    Pnt p;
    p.x = from.x + distance * std::sin(azimuth * kDeg);
    p.y = from.y + distance * std::cos(azimuth * kDeg);
    p.z = from.z;
    return p;
}

void spline_init(SplineState& s, const Pnt& p0, const Pnt& p1, const Pnt& p2, const Pnt& p3, int segments)
{
    const Pnt* p[4] = {&p0, &p1, &p2, &p3};
    for (int i = 0; i < 4; ++i) {
        s.px[i] = p[i]->x;
        s.py[i] = p[i]->y;
        s.pz[i] = Height(p[i]->z);
    }
    s.segments = segments < 1 ? 1 : segments;
    s.next = 1;
}

int spline_getNextXY(SplineState& s, double& x, double& y, double& z)
{
    if (s.next >= s.segments)
        return 0;
    const double t = static_cast<double>(s.next) / s.segments;
    ++s.next;
    const double t2 = t * t, t3 = t2 * t;
    auto cr = [&](const double* v) {
        return 0.5 * (2.0 * v[1] + (-v[0] + v[2]) * t + (2.0 * v[0] - 5.0 * v[1] + 4.0 * v[2] - v[3]) * t2 +
                      (-v[0] + 3.0 * v[1] - 3.0 * v[2] + v[3]) * t3);
    };
    x = cr(s.px);
    y = cr(s.py);
    z = cr(s.pz);
    return 1;
}

namespace {
// The point with an unset height taken as 0.
Pnt WithHeight(const Pnt& p)
{
    Pnt q;
    q.x = p.x;
    q.y = p.y;
    q.z = Height(p.z);
    return q;
}
} // namespace

int stacalc_initWithPnts(StationCurve& c, int kind, const Pnt& a, const Pnt& b, const Pnt& e, int direction)
{
    c = StationCurve{};
    const Pnt start = WithHeight(a), end = WithHeight(e);
    int made = 0;
    if (kind == 1) {
        // Direction 0 turns clockwise (the calculator's rotation 1), 1 counter-clockwise (2).
        made = stacalc_initWithPnts(c.calc, 1, direction == 1 ? 2 : 1, 0.0, &start, &b, nullptr, nullptr, &end);
    } else {
        made = stacalc_initWithPnts(c.calc, 2, 0, 0.0, &start, nullptr, &b, nullptr, &end);
    }
    c.straight = made == 0 || c.calc.kind != 1;
    if (c.straight)
        stacalc_initWithPnts(c.calc, 0, 0, 0.0, &start, nullptr, nullptr, nullptr, &end);
    return c.straight ? 0 : 1;
}

double stacalc_endStation(const StationCurve& c)
{
    return stacalc_endStation(c.calc);
}

void stacalc_xy(const StationCurve& c, double station, double& x, double& y, double& z)
{
    Pnt on;
    if (!stacalc_xy(c.calc, station, 0.0, on)) {
        // Nothing to walk: the start and end coincide (the calculator keeps its ends).
        on.x = c.calc.sx;
        on.y = c.calc.sy;
        on.z = c.calc.sz;
    }
    x = on.x;
    y = on.y;
    z = on.z;
}
