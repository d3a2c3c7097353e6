#!/usr/bin/python3
"""Golden values for the road geometry tests, computed independently of the
program's own series and quadrature.

Writes, beside this script:
  clothoid-points.csv  1,000 points around six clothoid spirals with the
                       station (distance along the spiral from its start) and
                       offset (positive right) each was made from;
  spirals.csv          the derived values of three reference spirals;
  curves.csv           the derived values of three reference circular curves.

A spiral runs from its start point in its start direction (azimuth, degrees
clockwise from north) over its length, its curvature changing linearly from
1/radius at the start to 1/radius at the end (radius 0 in the files: an
infinite radius), turning clockwise (rot 1) or counter-clockwise (rot 2).
Positions come from the Fresnel integrals (scipy.special.fresnel) after
completing the square of the tangent angle, and are checked against a direct
numerical integration of cos and sin of the tangent angle
(scipy.integrate.quad); the two must agree within 1e-9 units.

Run: /usr/bin/python3 testdata/geometry/make_geometry_golden.py
(needs python3-scipy).
"""
import csv
import math
import os
import random

from scipy import integrate, special

HERE = os.path.dirname(os.path.abspath(__file__))

# id, rot, radius at start (0: infinite), radius at end, length, start
# easting, northing, start azimuth, number of points around it.
SPIRALS = [
    (1, 1, 0.0, 300.0, 120.0, 500000.0, 6000000.0, 30.0, 200),
    (2, 2, 250.0, 0.0, 90.0, 501234.5, 6001020.25, 200.0, 150),
    (3, 1, 600.0, 200.0, 150.0, 499500.0, 5999000.0, 315.5, 200),
    (4, 2, 150.0, 900.0, 100.0, 2500.0, 1200.0, 91.25, 150),
    (5, 2, 0.0, 60.0, 100.0, 100000.0, 200000.0, 0.0, 150),
    (6, 1, 0.0, 1500.0, 400.0, 712345.678, 4321987.654, 178.0, 150),
]


def curvature(r):
    return 0.0 if r == 0.0 else 1.0 / r


def local_fresnel(k0, k1, length, s):
    """Local (x along the start tangent, y to the turning side) at s."""
    a = 0.5 * (k1 - k0) / length   # theta = a t^2 + k0 t
    b = k0
    if a == 0.0:
        if b == 0.0:
            return s, 0.0
        return math.sin(b * s) / b, (1.0 - math.cos(b * s)) / b
    sigma = 1.0 if a > 0 else -1.0
    aa = abs(a)
    u0 = b / (2.0 * a)
    phi = b * b / (4.0 * a)   # theta = a (t + u0)^2 - phi
    scale = math.sqrt(2.0 * aa / math.pi)
    s1, c1 = special.fresnel((s + u0) * scale)
    s0, c0 = special.fresnel(u0 * scale)
    ci = (c1 - c0) / scale   # integral of cos(a' u^2), a' = |a|
    si = (s1 - s0) / scale   # integral of sin(|a| u^2)
    # cos(sigma*al - phi) = cos al cos phi + sigma sin al sin phi
    x = ci * math.cos(phi) + sigma * si * math.sin(phi)
    y = sigma * si * math.cos(phi) - ci * math.sin(phi)
    return x, y


def local_quad(k0, k1, length, s):
    a = 0.5 * (k1 - k0) / length
    opts = dict(epsabs=1e-13, epsrel=1e-13, limit=200)
    x = integrate.quad(lambda t: math.cos(a * t * t + k0 * t), 0.0, s, **opts)[0]
    y = integrate.quad(lambda t: math.sin(a * t * t + k0 * t), 0.0, s, **opts)[0]
    return x, y


def spiral_at(sp, s):
    """World easting, northing and azimuth at s along the spiral."""
    _, rot, r0, r1, length, e0, n0, az0, _ = sp
    k0, k1 = curvature(r0), curvature(r1)
    x, y = local_fresnel(k0, k1, length, s)
    xq, yq = local_quad(k0, k1, length, s)
    assert abs(x - xq) < 1e-9 and abs(y - yq) < 1e-9, (sp[0], s, x - xq, y - yq)
    theta = k0 * s + 0.5 * (k1 - k0) / length * s * s
    sign = 1.0 if rot == 1 else -1.0   # clockwise turns right
    a = math.radians(az0)
    fe, fn = math.sin(a), math.cos(a)      # forward
    re, rn = fn, -fe                       # right
    lateral = sign * y                     # to the right for a clockwise turn
    e = e0 + x * fe + lateral * re
    n = n0 + x * fn + lateral * rn
    az = (az0 + sign * math.degrees(theta)) % 360.0
    return e, n, az, x, y, theta


def write_points():
    rng = random.Random(72)
    rows = []
    for sp in SPIRALS:
        length, count = sp[4], sp[8]
        rmin = min(r for r in (sp[2], sp[3]) if r > 0)
        reach = min(25.0, 0.5 * rmin)
        for _ in range(count):
            s = rng.uniform(0.0, length)
            off = rng.uniform(-reach, reach)
            e, n, az, *_ = spiral_at(sp, s)
            a = math.radians(az)
            rows.append((sp[0], e + off * math.cos(a), n - off * math.sin(a), s, off))
    with open(os.path.join(HERE, "clothoid-points.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["spiral", "easting", "northing", "station", "offset"])
        for r in rows:
            w.writerow([r[0]] + ["%.10f" % v for v in r[1:]])
    with open(os.path.join(HERE, "clothoid-spirals.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["spiral", "rot", "radius_start", "radius_end", "length", "easting", "northing", "azimuth"])
        for sp in SPIRALS:
            w.writerow([sp[0], sp[1]] + ["%.10f" % v for v in sp[2:8]])
    return len(rows)


def line_crossing(e1, n1, az1, e2, n2, az2):
    d1 = (math.sin(math.radians(az1)), math.cos(math.radians(az1)))
    d2 = (math.sin(math.radians(az2)), math.cos(math.radians(az2)))
    den = d1[0] * d2[1] - d1[1] * d2[0]
    t = ((e2 - e1) * d2[1] - (n2 - n1) * d2[0]) / den
    return e1 + t * d1[0], n1 + t * d1[1]


def write_spirals():
    refs = [SPIRALS[0], SPIRALS[1], SPIRALS[3]]
    with open(os.path.join(HERE, "spirals.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["spiral", "rot", "radius_start", "radius_end", "length", "easting", "northing", "azimuth",
                    "end_easting", "end_northing", "end_azimuth", "theta", "total_x", "total_y", "chord",
                    "pi_easting", "pi_northing", "tan_long", "tan_short", "constant"])
        for sp in refs:
            _, rot, r0, r1, length, e0, n0, az0, _ = sp
            e, n, az, x, y, theta = spiral_at(sp, length)
            pe, pn = line_crossing(e0, n0, az0, e, n, az)
            t1 = math.hypot(pe - e0, pn - n0)
            t2 = math.hypot(e - pe, n - pn)
            const = math.sqrt(length / abs(curvature(r1) - curvature(r0)))
            vals = [e, n, az, math.degrees(abs(theta)), x, abs(y), math.hypot(x, y), pe, pn, max(t1, t2),
                    min(t1, t2), const]
            w.writerow([sp[0], rot] + ["%.12f" % v for v in sp[2:8]] + ["%.12f" % v for v in vals])


# id, rot, radius, delta (degrees), start easting, northing, start azimuth.
CURVES = [
    (1, 1, 150.0, 35.0, 500000.0, 6000000.0, 12.5),
    (2, 2, 1200.5, 98.7654, 2345.678, 8765.4321, 271.0),
    (3, 1, 60.0, 250.0, 713000.0, 4322000.0, 145.0),
]
DEGREE_BASE = 100.0


def write_curves():
    with open(os.path.join(HERE, "curves.csv"), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["curve", "rot", "radius", "delta", "easting", "northing", "dir_start", "length", "chord",
                    "degree_arc", "degree_chord", "tangent", "external", "mid_ord", "centre_easting",
                    "centre_northing", "end_easting", "end_northing", "dir_end", "chord_dir", "pi_easting",
                    "pi_northing"])
        for cid, rot, r, delta, e0, n0, az0 in CURVES:
            turn = 1.0 if rot == 1 else -1.0
            d = math.radians(delta)
            length = r * d
            chord = 2.0 * r * math.sin(d / 2.0)
            deg_arc = math.degrees(DEGREE_BASE / r)
            deg_chord = math.degrees(2.0 * math.asin(DEGREE_BASE / 2.0 / r))
            to_c = math.radians(az0 + 90.0 * turn)
            ce, cn = e0 + r * math.sin(to_c), n0 + r * math.cos(to_c)
            # The end: the radius from the centre to the start turned by the delta.
            back = math.radians(az0 - 90.0 * turn)   # azimuth centre -> start
            end_az = back + turn * d
            ee, en = ce + r * math.sin(end_az), cn + r * math.cos(end_az)
            dir_end = (az0 + turn * delta) % 360.0
            chord_dir = (az0 + turn * delta / 2.0) % 360.0
            mid_ord = r * (1.0 - math.cos(d / 2.0))
            if delta < 180.0:
                t = r * math.tan(d / 2.0)
                ext = r / math.cos(d / 2.0) - r
                pe, pn = e0 + t * math.sin(math.radians(az0)), n0 + t * math.cos(math.radians(az0))
                tail = ["%.12f" % v for v in (t, ext, mid_ord, ce, cn, ee, en, dir_end, chord_dir, pe, pn)]
            else:
                tail = ["", "", "%.12f" % mid_ord] + ["%.12f" % v for v in (ce, cn, ee, en, dir_end, chord_dir)] + \
                       ["", ""]
            w.writerow([cid, rot] + ["%.12f" % v for v in (r, delta, e0, n0, az0, length, chord, deg_arc,
                                                          deg_chord)] + tail)


if __name__ == "__main__":
    n = write_points()
    write_spirals()
    write_curves()
    print("clothoid points:", n)
