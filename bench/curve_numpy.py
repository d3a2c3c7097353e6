#!/usr/bin/python3
"""Rate of the circular-curve closed forms vectorised in numpy.

Usage: curve_numpy.py IN
IN holds little-endian doubles, five per curve: the solve-mode index (0-14,
in the curve calculator's order) and the two given values of that mode
(radius or a degree of curve by arc or by chord of 100 units, with delta,
chord or length; chord and delta; length and delta; for the radius-point
modes the radius and the end angle, delta, chord or length), then the start
azimuth in degrees and a rotation sign (1 right, -1 left); every curve
starts at (0, 0). Prints one line:
  <curves per second> <sum of radii> <sum of end eastings> <sum of end northings>
the rate of the best of five runs of solving every curve for its radius and
delta by mode, then the length, chord, tangent, external, middle ordinate
and end point.
"""
import sys
import time

import numpy as np

v = np.fromfile(sys.argv[1], dtype="<f8").reshape(-1, 5)
mode, a, b, az, sign = v[:, 0].astype(int), v[:, 1], v[:, 2], np.radians(v[:, 3]), v[:, 4]
best = None
for _ in range(5):
    t0 = time.perf_counter()
    r = np.empty_like(a)
    d = np.empty_like(a)
    group = np.where(mode < 9, mode // 3, np.where(mode < 11, 3 + (mode - 9), 5))
    second = np.where(mode < 9, mode % 3, np.where(mode == 9, 1, np.where(mode == 10, 2, (mode - 11))))
    # The radius of each mode: given, from a degree of curve, or from the
    # chord or length with the delta; the radius-point modes give it.
    r = np.where(group == 0, a, r)
    r = np.where(group == 1, 100.0 / np.radians(np.where(group == 1, a, 1.0)), r)
    r = np.where(group == 2, 50.0 / np.sin(np.radians(np.where(group == 2, a, 1.0)) / 2), r)
    r = np.where(group == 3, a / (2 * np.sin(np.radians(b) / 2)), r)
    r = np.where(group == 4, a / np.radians(b), r)
    r = np.where(group == 5, a, r)
    # The delta: given, or from the chord or the length with the radius.
    db = np.radians(b)
    from_chord = 2 * np.arcsin(np.clip(b / (2 * r), -1, 1))
    from_length = b / r
    d = np.where(group <= 2, np.where(second == 0, db, np.where(second == 1, from_chord, from_length)), d)
    d = np.where((group == 3) | (group == 4), db, d)
    d = np.where(group == 5, np.where(second <= 1, db, np.where(second == 2, from_chord, from_length)), d)
    length = r * d
    chord = 2 * r * np.sin(d / 2)
    tangent = r * np.tan(d / 2)
    external = r * (1 / np.cos(d / 2) - 1)
    midord = r * (1 - np.cos(d / 2))
    chord_az = az + sign * d / 2
    ex = chord * np.sin(chord_az)
    ey = chord * np.cos(chord_az)
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
print("%.6g %.17g %.17g %.17g" % (len(a) / best, float(np.sum(r)), float(np.sum(ex)), float(np.sum(ey))))
