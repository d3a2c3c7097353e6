"""Summary of a DXF file written by the program's DXF export, for its tests.

Usage: export_summary.py FILE INTERVAL MINX MINY MAXX MAXY

Prints one fact per line:
  errors N                  ezdxf audit errors
  TYPE LAYER N              entities of a kind on a layer (sorted)
  levels A,B,...            the contour elevations (sorted, distinct)
  on_levels 0|1             every contour header and vertex elevation is a
                            multiple of INTERVAL
  inside 0|1                every contour vertex lies in the box
"""
import collections
import sys

import ezdxf

path, interval = sys.argv[1], float(sys.argv[2])
minx, miny, maxx, maxy = (float(v) for v in sys.argv[3:7])
doc = ezdxf.readfile(path)
auditor = doc.audit()
print("errors", len(auditor.errors))
counts = collections.Counter()
for e in doc.modelspace():
    counts[(e.dxftype(), e.dxf.layer)] += 1
for (kind, layer), n in sorted(counts.items()):
    print(kind, layer, n)


def on_level(z):
    k = round(z / interval)
    return abs(z - k * interval) < 1e-6


levels, on_levels, inside = set(), True, True
for polyline in doc.modelspace().query('POLYLINE[layer=="CONTOUR"]'):
    z = polyline.dxf.elevation[2]
    levels.add(round(z, 6))
    on_levels = on_levels and on_level(z)
    for vertex in polyline.vertices:
        x, y, vz = vertex.dxf.location
        on_levels = on_levels and on_level(vz) and abs(vz - z) < 1e-9
        inside = inside and minx <= x <= maxx and miny <= y <= maxy
print("levels", ",".join("%g" % v for v in sorted(levels)))
print("on_levels", int(on_levels))
print("inside", int(inside))
