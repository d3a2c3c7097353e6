#!/usr/bin/python3
# The reference for the polygon check of the scan area: the corners' horizontal
# directions and zeniths (doubles, in pairs) from a file, unwrapped by numpy
# and their extents taken. Prints the fastest of the runs in seconds (the
# interpreter's start and the reading of the file excluded) and the spans.
import sys
import time

import numpy as np

pairs = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 2)
hz = pairs[:, 0].copy()
zenith = pairs[:, 1].copy()
best = None
for _ in range(5):
    start = time.perf_counter()
    unwrapped = np.unwrap(hz, period=360.0)
    span_hz = unwrapped.max() - unwrapped.min()
    span_z = zenith.max() - zenith.min()
    took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print(best, span_hz, span_z)
