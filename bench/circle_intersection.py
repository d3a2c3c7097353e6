#!/usr/bin/python3
"""Vectorised intersection of circle pairs with numpy.

Usage: circle_intersection.py CIRCLES_FILE OURS_FILE E1 N1 E2 N2
CIRCLES_FILE holds float64 triples (distance 1, distance 2, solution) per
record, little-endian; every record's circles are centred on the two base
points (E1, N1) and (E2, N2). Solution 1 takes the intersection right of the
line from base 1 to base 2, 0 the other one. Pairs that do not meet (or a
negative distance) have no point.
OURS_FILE holds float64 triples (easting, northing, solved 0/1) per record:
the program's results, compared after the timing.
Prints one line:
  <seconds of the best of five runs> <largest coordinate difference> <records whose solved flags differ>
The time covers the intersection only, not reading the files.
"""
import sys
import time

import numpy as np


def intersect(d1, d2, solution, e1, n1, e2, n2):
    dx, dy = e2 - e1, n2 - n1
    d = np.hypot(dx, dy)
    ok = (d1 >= 0) & (d2 >= 0) & (d > 0) & (d <= d1 + d2 + 1e-10 * d) & (d >= np.abs(d1 - d2) - 1e-10 * d)
    along = (d1 * d1 - d2 * d2 + d * d) / (2.0 * d)
    h = np.sqrt(np.maximum(d1 * d1 - along * along, 0.0))
    ex, ey = dx / d, dy / d
    mx = e1 + along * ex
    my = n1 + along * ey
    # Right of base 1 -> base 2 for solution 1, left for 0.
    side = np.where(solution == 1, 1.0, -1.0)
    x = mx + side * h * ey
    y = my - side * h * ex
    return x, y, ok


circles = np.fromfile(sys.argv[1], dtype="<f8").reshape(-1, 3)
ours = np.fromfile(sys.argv[2], dtype="<f8").reshape(-1, 3)
e1, n1, e2, n2 = (float(v) for v in sys.argv[3:7])
d1 = np.ascontiguousarray(circles[:, 0])
d2 = np.ascontiguousarray(circles[:, 1])
solution = np.ascontiguousarray(circles[:, 2])
best = None
for _ in range(5):
    t0 = time.perf_counter()
    x, y, ok = intersect(d1, d2, solution, e1, n1, e2, n2)
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
solved = ours[:, 2] == 1
both = ok & solved
diff = 0.0
if both.any():
    diff = float(max(np.abs(x[both] - ours[both, 0]).max(), np.abs(y[both] - ours[both, 1]).max()))
print(f"{best:.6f} {diff:.3e} {int(np.count_nonzero(ok != solved))}")
