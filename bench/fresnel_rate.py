#!/usr/bin/python3
"""Rate of scipy.special.fresnel on the stations of a clothoid.

Usage: fresnel_rate.py COUNT LENGTH RADIUS
The clothoid runs from curvature 0 to 1/RADIUS over LENGTH; COUNT stations
spread evenly over it (s_i = LENGTH * i / COUNT). Prints one line:
  <points per second> <sum of x> <sum of y>
the rate of the best of five runs of the vectorised Fresnel call with the
scaling to local coordinates, and the sums, so that the caller can check it
computed the same points.
"""
import sys
import time

import numpy as np
from scipy import special

count, length, radius = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
s = length * np.arange(count, dtype=np.float64) / count
a = np.sqrt(np.pi * radius * length)   # A * sqrt(pi), A^2 = R L
best = None
for _ in range(5):
    t0 = time.perf_counter()
    sv, cv = special.fresnel(s / a)
    x = a * cv
    y = a * sv
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
print("%.6g %.17g %.17g" % (count / best, float(np.sum(x)), float(np.sum(y))))
