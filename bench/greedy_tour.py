#!/usr/bin/python3
"""Greedy nearest-neighbour tour over a scipy.spatial.cKDTree.

Usage: greedy_tour.py POINTS_FILE
POINTS_FILE holds one "easting northing" line per point, in list order. The
tour starts at the first point and goes each time to the nearest point not
yet visited; on equal distances the point that comes first in the list wins.
Prints one line:
  <seconds of the best of three tours> <the tour as a comma-separated list of indices>
The time covers building the tree and the tour, not reading the file.
"""
import sys
import time

import numpy as np
from scipy.spatial import cKDTree


def tour(xy):
    n = len(xy)
    tree = cKDTree(xy)
    visited = np.zeros(n, dtype=bool)
    order = [0]
    visited[0] = True
    current = 0
    for _ in range(n - 1):
        k = 8
        while True:
            k = min(k, n)
            dist, idx = tree.query(xy[current], k=k)
            open_ = ~visited[idx]
            if open_.any():
                # Squared distances as the program compares them, and the
                # first list entry among equals.
                d = xy[idx[open_]] - xy[current]
                sq = d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1]
                best_sq = sq.min()
                candidates = idx[open_][sq == best_sq]
                # Everything at that distance must have been seen: widen the
                # query while the farthest returned point is no farther.
                if k == n or dist[-1] * dist[-1] > best_sq * (1 + 1e-12) + 1e-18:
                    nxt = int(candidates.min())
                    break
            if k == n:
                nxt = int(np.flatnonzero(~visited)[0])
                break
            k *= 4
        visited[nxt] = True
        order.append(nxt)
        current = nxt
    return order


xy = np.loadtxt(sys.argv[1], dtype=np.float64, ndmin=2)
best = None
result = None
for _ in range(3):
    t0 = time.perf_counter()
    result = tour(xy)
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
print("%.6f %s" % (best, ",".join(str(i) for i in result)))
