#!/usr/bin/python3
"""The points of a file sorted by y, then x, stably, with numpy: lexsort((x,
y)) and the gather of the points, as the yardstick of the surface engine's
merge sort.

Usage: surface_numpy.py POINTS
POINTS holds float64 rows (x, y, z). Prints the best processor time of
five runs in milliseconds (the C++ runs are compared by processor time too,
so that a loaded machine does not skew the ratio).
"""
import sys
import time

import numpy as np

pts = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 3)
best = None
for _ in range(5):
    t0 = time.process_time()
    order = np.lexsort((pts[:, 0], pts[:, 1]))
    out = pts[order]
    t = time.process_time() - t0
    best = t if best is None else min(best, t)
assert out.shape == pts.shape
print(f"{best * 1000.0:.3f}")
