#!/usr/bin/python3
"""A vertical profile's elevations vectorised with numpy, as an independent
check and rate for the profile's own evaluation.

Usage: profile_numpy.py POINTS STATIONS OUT
POINTS holds float64 rows (kind, station, elevation, a, b): kind 0 a plain
point, 1 a symmetric parabola of length a, 2 an unsymmetrical parabola of
lengths a in and b out, 3 a circular curve of radius a. STATIONS holds the
distances. The interval of each station is found with searchsorted; within
a vertical curve's reach before or after its point the curve's formula
applies, else the grade line. Writes the elevations (NaN where there is
none) to OUT and prints the best rate of five runs in stations per second.
"""
import sys
import time

import numpy as np

p = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 5)
x = np.fromfile(sys.argv[2], dtype=np.float64)
kind, S, Z, a, b = (p[:, i] for i in range(5))
best = None
for _ in range(5):
    t0 = time.perf_counter()
    g = np.diff(Z) / np.diff(S)
    g1 = np.concatenate(([np.nan], g))
    g2 = np.concatenate((g, [np.nan]))
    s1, s2 = np.sqrt(1 + g1 * g1), np.sqrt(1 + g2 * g2)
    T = np.abs(a * (g1 * s2 - g2 * s1) / ((s1 + s2) * s1))
    lin = np.select([kind == 1, kind == 2, kind == 3], [a / 2, a, T], 0.0)
    lout = np.select([kind == 1, kind == 2, kind == 3], [a / 2, b, T], 0.0)
    i = np.clip(np.searchsorted(S[1:] + 0.01, x, side='left'), 0, len(S) - 2)
    A, B = i, i + 1
    useB = (kind[B] != 0) & (S[B] - x < lin[B])
    useA = ~useB & (kind[A] != 0) & (x - S[A] < lout[A])
    V = np.where(useB, B, A)
    k, xv, zv, G1, G2 = kind[V], S[V], Z[V], g1[V], g2[V]
    L, L1, L2, R = a[V], a[V], b[V], a[V]
    f = x - (xv - L / 2)
    para = zv - G1 * L / 2 + G1 * f + (G2 - G1) * f * f / (2 * L)
    gm = (L1 * G1 + L2 * G2) / (L1 + L2)
    fin = x - (xv - L1)
    fout = x - xv
    unsym = np.where(x < xv, zv - L1 * G1 + G1 * fin + (gm - G1) * fin * fin / (2 * L1),
                     zv + L2 * (G2 - gm) / 2 + gm * fout + (G2 - gm) * fout * fout / (2 * L2))
    S1, S2 = np.sqrt(1 + G1 * G1), np.sqrt(1 + G2 * G2)
    m = R * np.abs(G1 * S2 - G2 * S1) / ((S1 + S2) * S1)
    crest = G1 > G2
    circ = np.where(crest,
                    zv - m * G1 - R / S1 + np.sqrt(np.abs(R * R - (x - (xv - m) - R * G1 / S1) ** 2)),
                    zv - m * G1 + R / S1 - np.sqrt(np.abs(R * R - (x - (xv - m) + R * G1 / S1) ** 2)))
    curve = np.select([k == 1, k == 2, k == 3], [para, unsym, circ], np.nan)
    line = Z[A] + (x - S[A]) * g[A]
    z = np.where(useA | useB, curve, line)
    elapsed = time.perf_counter() - t0
    best = elapsed if best is None else min(best, elapsed)
z.astype(np.float64).tofile(sys.argv[3])
print(len(x) / best)
