#!/usr/bin/python3
"""Reference-line staking computed independently with numpy, to check the
program's calculator against, and the foot-and-station rate of GEOS's
line_locate_point (shapely) for the benchmark.

Usage:
  refline_numpy.py stake VERTICES QUERIES OUT
      The alignment is a straight line running north from (E0, N0) at
      station S0. VERTICES: first line "E0 N0 S0", then a line per reference
      line vertex "E N Z" (their stations rising along the list). QUERIES:
      float64 rows (design station, offset, vertical offset, ME, MN, MZ).
      For each row the segment that serves the design station, the design
      intersection P (the alignment's perpendicular through the station
      crossing the segment's line), the design point D (P moved square to
      the segment, positive to the right, and raised), the foot F of M on
      the segment's line, M's signed distance from the line (negative on the
      left), the station of F and the distance F-P along the line (negative
      when F has the smaller station). Writes float64 rows (along, station of
      F, offset of M, FE, FN, DE, DN, DZ, station of D, alignment offset of D).
  refline_numpy.py locate LINE POINTS
      LINE: float64 (E, N) vertex pairs; POINTS: float64 (E, N) pairs. Prints
      the best rate of three runs of shapely's line_locate_point (the
      distance along the line of each point's foot) in points per second, or
      "no shapely".
"""
import sys
import time

import numpy as np


def stake(vertices_path, queries_path, out_path):
    lines = [list(map(float, l.split())) for l in open(vertices_path) if l.strip()]
    e0, n0, s0 = lines[0]
    v = np.array(lines[1:])
    stations = v[:, 1] - n0 + s0
    q = np.fromfile(queries_path, dtype=np.float64).reshape(-1, 6)
    s, off, voff, m = q[:, 0], q[:, 1], q[:, 2], q[:, 3:6]
    # The first vertex whose station exceeds the design station ends the
    # serving segment; the last vertex's own station is served by the last.
    j = np.clip(np.searchsorted(stations, s, side="right"), 1, len(v) - 1)
    a, b = v[j - 1], v[j]
    u = b[:, :2] - a[:, :2]
    length = np.hypot(u[:, 0], u[:, 1])
    u = u / length[:, None]
    right = np.stack([u[:, 1], -u[:, 0]], axis=1)
    cn = n0 + (s - s0)
    t = (cn - a[:, 1]) / (b[:, 1] - a[:, 1])
    p = a + t[:, None] * (b - a)
    d = p[:, :2] + off[:, None] * right
    dz = p[:, 2] + voff
    w = m[:, :2] - a[:, :2]
    along_a = np.sum(w * u, axis=1)
    f = a[:, :2] + along_a[:, None] * u
    side = np.sum(w * right, axis=1)
    f_station = f[:, 1] - n0 + s0
    p_station = p[:, 1] - n0 + s0
    along = np.hypot(*(f - p[:, :2]).T) * np.where(f_station < p_station, -1.0, 1.0)
    out = np.stack([along, f_station, side, f[:, 0], f[:, 1], d[:, 0], d[:, 1], dz, d[:, 1] - n0 + s0, d[:, 0] - e0],
                   axis=1)
    out.astype(np.float64).tofile(out_path)


def locate(line_path, points_path):
    try:
        import shapely
        from shapely.geometry import LineString, Point
    except ImportError:
        print("no shapely")
        return
    xy = np.fromfile(line_path, dtype=np.float64).reshape(-1, 2)
    pts = np.fromfile(points_path, dtype=np.float64).reshape(-1, 2)
    line = LineString(xy)
    if hasattr(shapely, "line_locate_point"):
        geoms = shapely.points(pts)
        shapely.prepare(line)
        run = lambda: shapely.line_locate_point(line, geoms)
    else:
        # shapely 1.x: one GEOS call per point.
        geoms = [Point(p) for p in pts]
        run = lambda: [line.project(g) for g in geoms]
    best = 0.0
    for _ in range(3):
        t0 = time.perf_counter()
        run()
        best = max(best, len(pts) / (time.perf_counter() - t0))
    print("%.0f" % best)


if __name__ == "__main__":
    if sys.argv[1] == "stake":
        stake(*sys.argv[2:5])
    elif sys.argv[1] == "locate":
        locate(*sys.argv[2:4])
    else:
        sys.exit(__doc__)
