#!/usr/bin/python3
"""Tangents between two circles, vectorised with numpy, as an independent
check and rate for the tangent circle bar's solver.

Usage: tangent_numpy.py CASES OUT
CASES holds float64 rows (method, e1, n1, r1, e2, n2, r2). The tangent is
found from the angle between the centre line and the radius to the tangent
point: cos(t) = (r1 - r2) / D for the outer tangents and (r1 + r2) / D for
the inner ones; tangent point 1 is C1 + r1 n, tangent point 2 C2 + r2 n
(outer) or C2 - r2 n (inner), n the centre line's direction turned by t to
the left (methods 0 and 2) or right (1 and 3). Writes the rows (ok, e1, n1,
e2, n2) to OUT and prints the best rate of five runs in cases per second.
"""
import sys
import time

import numpy as np

rows = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 7)
m, e1, n1, r1, e2, n2, r2 = (rows[:, i] for i in range(7))
best = None
for _ in range(5):
    t0 = time.perf_counter()
    de, dn = e2 - e1, n2 - n1
    d = np.hypot(de, dn)
    outer = m < 1.5
    cos_t = np.where(outer, r1 - r2, r1 + r2) / np.where(d > 0, d, 1.0)
    apart = d > r1 + r2
    ok = (d > np.abs(r1 - r2)) & (outer | apart) & (np.abs(cos_t) <= 1.0)
    sin_t = np.sqrt(np.clip(1.0 - cos_t * cos_t, 0.0, None))
    side = np.where((m == 0) | (m == 2), 1.0, -1.0)
    ue, un = de / np.where(d > 0, d, 1.0), dn / np.where(d > 0, d, 1.0)
    # (ue, un) turned by t: left turn is counter-clockwise in (e, n).
    ne = ue * cos_t - side * un * sin_t
    nn = un * cos_t + side * ue * sin_t
    k2 = np.where(outer, r2, -r2)
    t1e, t1n = e1 + r1 * ne, n1 + r1 * nn
    t2e, t2n = e2 + k2 * ne, n2 + k2 * nn
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
np.stack([ok.astype(np.float64), t1e, t1n, t2e, t2n], axis=1).tofile(sys.argv[2])
print("%.6g" % (len(rows) / best))
