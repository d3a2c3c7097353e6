#!/usr/bin/python3
"""Yardsticks of the surface engine, each printing the best processor time
of a few runs in milliseconds (the C++ runs are compared by processor time
too, so that a loaded machine does not skew the ratio).

surface_numpy.py POINTS
    The points sorted by y, then x, stably: lexsort((x, y)) and the gather
    of the points (the merge sort's yardstick). POINTS holds float64 rows
    (x, y, z).
surface_numpy.py grid NX NY GRID QUERIES
    Bilinear lookups with scipy.ndimage.map_coordinates(order=1) on a grid
    of (NY + 1) rows of (NX + 1) float32 nodes (GRID) at fractional
    (column, row) float64 pairs (QUERIES).
surface_numpy.py stats TRIANGLES
    Plan area, Heron's sloped area and the split volumes above and below 0
    of float64 triangles (rows of x, y, z three times), vectorised.
surface_numpy.py tricontour TIN
    The contour lines of a TIN at its levels with matplotlib's
    TriContourGenerator (generator made and every level traced, timed).
    TIN holds float64 values: vertex count n, triangle count t, level count
    m, then n rows (x, y, z), t rows of three vertex numbers, m levels.
surface_numpy.py crossings SEGMENTS_A SEGMENTS_B
    The proper crossings of two sets of segments (float64 rows x0, y0, x1,
    y1): shapely's STRtree of the second set queried with each segment of
    the first, and the intersection of each candidate pair.
surface_numpy.py gridminus GRID_A GRID_B
    Two float32 grids of one geometry subtracted node by node where both
    have a value (numpy's masked where arithmetic).
surface_numpy.py splice OUTLINE POINTS
    The points (float64 rows x, y, z) outside a ring (float64 rows x, y)
    by shapely.vectorized.contains, then sorted by y, then x.
surface_numpy.py delaunay POINTS
    scipy.spatial.Delaunay of the points' x and y (float64 rows x, y, z)
    and one pass over the points (their extents and the sum of z).
surface_numpy.py gridvolume GRID NX NY CX CY
    The volumes above and below 0 of a float32 grid of (NY + 1) rows of
    (NX + 1) nodes with cells CX by CY, each cell split along its diagonal
    from node (r, c) to (r + 1, c + 1) and each triangle's prism split at 0.
"""
import sys
import time

import numpy as np


def best_of(runs, work):
    best = None
    out = None
    for _ in range(runs):
        t0 = time.process_time()
        out = work()
        t = time.process_time() - t0
        best = t if best is None else min(best, t)
    return best, out


def sort_points(path):
    pts = np.fromfile(path, dtype=np.float64).reshape(-1, 3)
    best, out = best_of(5, lambda: pts[np.lexsort((pts[:, 0], pts[:, 1]))])
    assert out.shape == pts.shape
    return best


def grid_lookups(nx, ny, grid_path, query_path):
    from scipy import ndimage
    grid = np.fromfile(grid_path, dtype=np.float32).reshape(ny + 1, nx + 1)
    q = np.fromfile(query_path, dtype=np.float64).reshape(-1, 2)
    coords = np.vstack([q[:, 1], q[:, 0]])
    best, out = best_of(3, lambda: ndimage.map_coordinates(grid, coords, order=1, output=np.float64))
    assert out.shape[0] == q.shape[0]
    return best


def tin_statistics(path):
    t = np.fromfile(path, dtype=np.float64).reshape(-1, 9)

    def work():
        x, y, z = t[:, 0::3], t[:, 1::3], t[:, 2::3]
        plan = 0.5 * np.abs((x[:, 1] - x[:, 0]) * (y[:, 2] - y[:, 0]) - (x[:, 2] - x[:, 0]) * (y[:, 1] - y[:, 0]))
        a = np.sqrt((x[:, 1] - x[:, 0]) ** 2 + (y[:, 1] - y[:, 0]) ** 2 + (z[:, 1] - z[:, 0]) ** 2)
        b = np.sqrt((x[:, 2] - x[:, 1]) ** 2 + (y[:, 2] - y[:, 1]) ** 2 + (z[:, 2] - z[:, 1]) ** 2)
        c = np.sqrt((x[:, 0] - x[:, 2]) ** 2 + (y[:, 0] - y[:, 2]) ** 2 + (z[:, 0] - z[:, 2]) ** 2)
        s = (a + b + c) / 2
        sloped = np.sqrt(np.maximum(s * (s - a) * (s - b) * (s - c), 0))
        zs = np.sort(z, axis=1)
        lo, mid, hi = zs[:, 0], zs[:, 1], zs[:, 2]
        net = plan * z.sum(axis=1) / 3
        with np.errstate(divide='ignore', invalid='ignore'):
            one_up = plan * hi ** 3 / (3 * (hi - lo) * (hi - mid))
            one_down = plan * lo ** 3 / (3 * (lo - mid) * (lo - hi))
        pos = np.where(lo >= 0, net, np.where(hi <= 0, 0.0, np.where(mid <= 0, one_up, net - one_down)))
        return plan.sum(), sloped.sum(), pos.sum(), (net - pos).sum()

    best, _ = best_of(3, work)
    return best


def tin_contours(path):
    import matplotlib.tri as mtri
    import matplotlib._tri as ctri
    d = np.fromfile(path, dtype=np.float64)
    n, t, m = int(d[0]), int(d[1]), int(d[2])
    at = 3
    xyz = d[at:at + 3 * n].reshape(n, 3)
    at += 3 * n
    tris = d[at:at + 3 * t].reshape(t, 3).astype(np.int32)
    at += 3 * t
    levels = d[at:at + m]

    def work():
        tri = mtri.Triangulation(xyz[:, 0], xyz[:, 1], tris)
        gen = ctri.TriContourGenerator(tri.get_cpp_triangulation(), xyz[:, 2])
        return sum(len(gen.create_contour(level)[0]) for level in levels)

    best, lines = best_of(3, work)
    assert lines > 0
    return best


def classify_faces(path, out_path):
    d = np.fromfile(path, dtype=np.float64)
    lo, hi, n, first = d[0], d[1], d[2], d[3]
    table = d[4:261].astype(np.int32)
    v, f = int(d[261]), int(d[262])
    z = d[263:263 + v]
    faces = d[263 + v:263 + v + 3 * f].reshape(f, 3).astype(np.intp)

    def work():
        zc = (z[faces[:, 0]] + z[faces[:, 1]] + z[faces[:, 2]]) * 0.3333333333333333
        k = np.trunc((zc - lo) / (hi - lo) * n + first)
        k = np.where(k > 255, np.mod(k - 1, 255) + 1, k)
        k = np.where(k < first, first, k)
        return table[np.clip(k, 0, 256).astype(np.intp)]

    best, colours = best_of(3, work)
    colours.astype(np.int32).tofile(out_path)
    return best


def segment_crossings(path_a, path_b):
    from shapely.geometry import LineString
    from shapely.strtree import STRtree
    a = np.fromfile(path_a, dtype=np.float64).reshape(-1, 4)
    b = np.fromfile(path_b, dtype=np.float64).reshape(-1, 4)
    la = [LineString([(r[0], r[1]), (r[2], r[3])]) for r in a]
    lb = [LineString([(r[0], r[1]), (r[2], r[3])]) for r in b]

    def work():
        tree = STRtree(lb)
        found = 0
        for s in la:
            for t in tree.query(s):
                other = lb[t] if isinstance(t, (int, np.integer)) else t
                cut = s.intersection(other)
                found += not cut.is_empty
        return found

    best, found = best_of(3, work)
    assert found > 0
    return best


def grid_minus(path_a, path_b):
    none = np.float32(-1.7014118346046923e38)
    a = np.fromfile(path_a, dtype=np.float32)
    b = np.fromfile(path_b, dtype=np.float32)
    best, out = best_of(3, lambda: np.where((a != none) & (b != none), a - b, none).astype(np.float32))
    assert out.shape == a.shape
    return best


def splice_points(outline_path, points_path):
    from shapely import vectorized
    from shapely.geometry import Polygon
    ring = np.fromfile(outline_path, dtype=np.float64).reshape(-1, 2)
    pts = np.fromfile(points_path, dtype=np.float64).reshape(-1, 3)
    outline = Polygon(ring)

    def work():
        kept = pts[~vectorized.contains(outline, pts[:, 0], pts[:, 1])]
        return kept[np.lexsort((kept[:, 0], kept[:, 1]))]

    best, out = best_of(3, work)
    assert out.shape[0] > 0
    return best


def grid_volume(path, nx, ny, cx, cy):
    g = np.fromfile(path, dtype=np.float32).reshape(ny + 1, nx + 1).astype(np.float64)
    area = 0.5 * cx * cy

    def split(h):
        h = np.sort(np.stack(h), axis=0)
        lo, mid, hi = h[0], h[1], h[2]
        total = area * (lo + mid + hi) / 3.0
        with np.errstate(divide="ignore", invalid="ignore"):
            top = np.where(hi > 0, area * hi ** 3 / (3.0 * (hi - mid) * (hi - lo)), 0.0)
            bottom = np.where(lo < 0, area * lo ** 3 / (3.0 * (lo - mid) * (lo - hi)), 0.0)
        pos = np.where(lo >= 0, total, np.where(hi <= 0, 0.0, np.where(mid <= 0, top, total - bottom)))
        neg = np.where(lo >= 0, 0.0, np.where(hi <= 0, total, np.where(mid <= 0, total - top, bottom)))
        return pos.sum(), neg.sum()

    def work():
        z00, z01, z11, z10 = g[:-1, :-1], g[:-1, 1:], g[1:, 1:], g[1:, :-1]
        p1, n1 = split((z00, z01, z11))
        p2, n2 = split((z00, z11, z10))
        return p1 + p2, n1 + n2

    best, out = best_of(3, work)
    assert out[0] >= 0 and out[1] <= 0
    return best


def delaunay(path):
    from scipy.spatial import Delaunay
    pts = np.fromfile(path, dtype=np.float64).reshape(-1, 3)

    def work():
        tri = Delaunay(pts[:, :2])
        extents = pts.min(axis=0), pts.max(axis=0), pts[:, 2].sum()
        return tri.simplices.shape[0], extents

    best, out = best_of(3, work)
    assert out[0] > 0
    return best


if sys.argv[1] == "delaunay":
    best = delaunay(sys.argv[2])
elif sys.argv[1] == "crossings":
    best = segment_crossings(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "gridminus":
    best = grid_minus(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "gridvolume":
    best = grid_volume(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6]))
elif sys.argv[1] == "splice":
    best = splice_points(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "grid":
    best = grid_lookups(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5])
elif sys.argv[1] == "stats":
    best = tin_statistics(sys.argv[2])
elif sys.argv[1] == "classify":
    best = classify_faces(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "tricontour":
    best = tin_contours(sys.argv[2])
else:
    best = sort_points(sys.argv[1])
print(f"{best * 1000.0:.3f}")
