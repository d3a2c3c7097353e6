#!/usr/bin/python3
"""Road design values computed independently with numpy, to check and rate
road staking against.

Usage:
  roads_numpy.py design SECTIONS QUERIES OUT
      SECTIONS: a line per cross section, "station o1 z1 o2 z2 ...", offsets
      ascending. QUERIES: float64 pairs (station, signed offset). The section
      is looked up by numpy.searchsorted (a query station must be a section's
      station within 1e-6, else NaN), the elevation interpolated across the
      section's offsets with numpy.interp (NaN outside the section). Writes
      float64 elevations to OUT and prints the best rate of five runs in
      pairs per second.
  roads_numpy.py profile PROFILE DISTANCES OUT
      PROFILE: a line per profile point, "distance elevation curve-length"
      (0 for a plain point). Grades between points; within half the length
      of a symmetric parabola either side of its point, z = zV - g1 L/2 +
      g1 f + (g2 - g1) f^2 / (2 L) with f from the curve's start. Writes
      float64 elevations to OUT (NaN outside the profile).
  roads_numpy.py plan ELEMENTS PAIRS OUT
      ELEMENTS: a line per element, "line E N azimuth length" or "arc E N
      azimuth length radius rot" (start point, start azimuth in degrees
      clockwise from north, rot 1 clockwise, 2 counter-clockwise). PAIRS:
      float64 (distance along, signed offset, positive right). Writes float64
      (easting, northing) pairs to OUT.
"""
import sys
import time

import numpy as np


def design(sections_path, queries_path, out_path):
    rows = [list(map(float, line.split())) for line in open(sections_path) if line.strip()]
    stations = np.array([r[0] for r in rows])
    count = max((len(r) - 1) // 2 for r in rows)
    offs = np.full((len(rows), count), np.nan)
    elev = np.full((len(rows), count), np.nan)
    for i, r in enumerate(rows):
        pairs = np.array(r[1:]).reshape(-1, 2)
        offs[i, : len(pairs)] = pairs[:, 0]
        elev[i, : len(pairs)] = pairs[:, 1]
    q = np.fromfile(queries_path, dtype=np.float64).reshape(-1, 2)
    qs, qo = q[:, 0], q[:, 1]
    best = None
    out = None
    for _ in range(5):
        t0 = time.perf_counter()
        idx = np.clip(np.searchsorted(stations, qs - 1e-6), 0, len(stations) - 1)
        at = np.abs(stations[idx] - qs) <= 1e-6
        z = np.full(len(qs), np.nan)
        for k in np.unique(idx[at]):
            m = at & (idx == k)
            z[m] = np.interp(qo[m], offs[k], elev[k], left=np.nan, right=np.nan)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
        out = z
    out.tofile(out_path)
    print("%.1f" % (len(qs) / best))


def profile(profile_path, distances_path, out_path):
    p = np.array([list(map(float, line.split())) for line in open(profile_path) if line.strip()])
    xs, zs, ls = p[:, 0], p[:, 1], p[:, 2]
    g = np.diff(zs) / np.diff(xs)
    x = np.fromfile(distances_path, dtype=np.float64)
    z = np.full(len(x), np.nan)
    inside = (x >= xs[0]) & (x <= xs[-1])
    seg = np.clip(np.searchsorted(xs, x, side="right") - 1, 0, len(g) - 1)
    z[inside] = zs[seg[inside]] + (x[inside] - xs[seg[inside]]) * g[seg[inside]]
    for i in range(1, len(xs) - 1):
        L = ls[i]
        if L <= 0:
            continue
        g1, g2 = g[i - 1], g[i]
        m = np.abs(x - xs[i]) <= L / 2
        f = x[m] - (xs[i] - L / 2)
        z[m] = zs[i] - g1 * L / 2 + g1 * f + (g2 - g1) * f * f / (2 * L)
    z.tofile(out_path)


def plan(elements_path, pairs_path, out_path):
    els = [line.split() for line in open(elements_path) if line.strip()]
    q = np.fromfile(pairs_path, dtype=np.float64).reshape(-1, 2)
    d, o = q[:, 0], q[:, 1]
    lengths = np.array([float(e[4]) for e in els])
    starts = np.concatenate(([0.0], np.cumsum(lengths)[:-1]))
    k = np.clip(np.searchsorted(starts, d, side="right") - 1, 0, len(els) - 1)
    e_out = np.full(len(d), np.nan)
    n_out = np.full(len(d), np.nan)
    for i, el in enumerate(els):
        m = k == i
        s = d[m] - starts[i]
        e0, n0, az = float(el[1]), float(el[2]), np.radians(float(el[3]))
        if el[0] == "line":
            ue, un = np.sin(az), np.cos(az)
            e_out[m] = e0 + s * ue + o[m] * un
            n_out[m] = n0 + s * un - o[m] * ue
        else:
            r, cw = float(el[5]), int(el[6]) == 1
            side = 1.0 if cw else -1.0
            # Centre to the right of the start direction for a clockwise arc.
            ce = e0 + side * r * np.cos(az)
            cn = n0 - side * r * np.sin(az)
            a0 = np.arctan2(e0 - ce, n0 - cn)  # azimuth from the centre
            a = a0 + side * s / r
            rr = r - side * o[m]
            e_out[m] = ce + rr * np.sin(a)
            n_out[m] = cn + rr * np.cos(a)
    np.column_stack((e_out, n_out)).tofile(out_path)


if __name__ == "__main__":
    if sys.argv[1] == "design":
        design(*sys.argv[2:5])
    elif sys.argv[1] == "profile":
        profile(*sys.argv[2:5])
    elif sys.argv[1] == "plan":
        plan(*sys.argv[2:5])
    else:
        sys.exit("unknown mode " + sys.argv[1])
