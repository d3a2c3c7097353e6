#!/usr/bin/python3
"""Makes the DXF test corpus of the map's DXF reader.

Run with the system Python (python3-ezdxf):
    /usr/bin/python3 testdata/dxf/make_corpus.py testdata/dxf
    /usr/bin/python3 testdata/dxf/make_corpus.py --big 50 OUT.dxf   (benchmark file, MB)

The files are committed; the script documents how they were made. One file
comes from ogr2ogr (gdal-bin) when it is installed.
"""
import os
import subprocess
import sys

import ezdxf


def every_entity(version, path):
    doc = ezdxf.new(version)
    doc.layers.add("FENCE", color=3)
    doc.layers.add("KERB", color=5).off()
    doc.layers.add("FROZEN", color=1).freeze()
    doc.layers.add("Caf\u00e9", color=4)
    tree = doc.blocks.new("TREE")
    tree.add_circle((0, 0), 1.0, dxfattribs={"layer": "0"})
    tree.add_line((-1, 0), (1, 0))
    star = doc.blocks.new("POST")
    star.add_point((0, 0))
    star.add_blockref("TREE", (0, 0), dxfattribs={"xscale": 0.5, "yscale": 0.5})
    msp = doc.modelspace()
    msp.add_line((500000, 4000000, 10), (500010, 4000000, 10), dxfattribs={"layer": "FENCE"})
    msp.add_point((500005.25, 4000007.5, 11.125), dxfattribs={"layer": "FENCE"})
    msp.add_circle((500020, 4000000, 0), 2.5, dxfattribs={"layer": "KERB"})
    msp.add_arc((500030, 4000000, 0), 5, 350, 10, dxfattribs={"layer": "KERB"})
    msp.add_text("45%%d", dxfattribs={"layer": "FENCE", "insert": (500040, 4000000, 0), "height": 1})
    if version == "R12":
        msp.add_polyline2d([(500050, 4000000, 0, 0, 1), (500052, 4000000, 0, 0, 0), (500052, 4000002, 0, 0, 0)],
                           format="xyseb", dxfattribs={"layer": "FENCE"})
    else:
        msp.add_lwpolyline([(500050, 4000000, 0, 0, 1), (500052, 4000000, 0, 0, 0), (500052, 4000002)],
                           format="xyseb", dxfattribs={"layer": "FENCE"})
    msp.add_polyline3d([(500060, 4000000, 1), (500062, 4000001, 2), (500064, 4000000, 3)],
                       dxfattribs={"layer": "FENCE"})
    msp.add_blockref("TREE", (500070, 4000000, 5), dxfattribs={"layer": "FENCE", "rotation": 90,
                                                               "xscale": 2, "yscale": 2})
    msp.add_blockref("POST", (500080, 4000000, 0), dxfattribs={"layer": "FENCE"})
    msp.add_line((500000, 4000010), (500005, 4000010), dxfattribs={"layer": "Caf\u00e9", "color": 1})
    # An arc in an object coordinate system (extrusion 0,0,-1: mirrored in X).
    msp.add_arc((-500090, 4000000, 0), 2, 0, 90, dxfattribs={"layer": "KERB", "extrusion": (0, 0, -1)})
    if version != "R12":
        msp.add_ellipse((500100, 4000000), (2, 0), 0.5, dxfattribs={"layer": "FENCE"})
        msp.add_mtext("note", dxfattribs={"layer": "FENCE", "insert": (500110, 4000000)})
        msp.add_mtext("two", dxfattribs={"layer": "FENCE", "insert": (500110, 4000002)})
        msp.add_solid([(500120, 4000000), (500121, 4000000), (500120, 4000001)], dxfattribs={"layer": "FENCE"})
    doc.saveas(path)


def extruded(path):
    """R12 entities whose coordinates are in an object coordinate system:
    extrusion 0,0,-1 (mirrored in X) and a tilted one. Each lies in world
    coordinates near 500200,4000000."""
    from ezdxf.math import OCS
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    down = (0, 0, -1)
    tilt = (0.6, 0, 0.8)
    # A closed 2D polyline with a bulge, at elevation 5 (its own Z).
    msp.add_polyline2d([(-500200, 4000000, 0, 0, 0), (-500204, 4000000, 0, 0, 1), (-500204, 4000004, 0, 0, 0)],
                       format="xyseb", close=True,
                       dxfattribs={"layer": "MIRROR", "extrusion": down, "elevation": (0, 0, 5)})
    msp.add_circle((-500210, 4000000, 2), 1.5, dxfattribs={"layer": "MIRROR", "extrusion": down})
    msp.add_arc((-500215, 4000000, 0), 2, 10, 80, dxfattribs={"layer": "MIRROR", "extrusion": down})
    msp.add_text("N", dxfattribs={"layer": "MIRROR", "insert": (-500220, 4000001, 3), "height": 1,
                                  "extrusion": down})
    ocs = OCS(tilt)
    corners = [ocs.from_wcs((500230 + dx, 4000000 + dy, 1)) for dx, dy in ((0, 0), (3, 0), (3, 2))]
    elevation = corners[0].z
    msp.add_polyline2d([(c.x, c.y) for c in corners],
                       dxfattribs={"layer": "TILTED", "extrusion": tilt, "elevation": (0, 0, elevation)})
    at = ocs.from_wcs((500240, 4000000, 1))
    msp.add_text("T", dxfattribs={"layer": "TILTED", "insert": at, "height": 1, "extrusion": tilt})
    doc.saveas(path)


def bulges(path, arcs_path):
    """R12 2D polylines with bulges in object coordinate systems: extrusion
    0,0,-1 (mirrored in X), two tilted ones (one of them pointing down, one
    near the Z axis but off it) and a closed one of two vertices (a ring);
    an arc and a circle on a tilted plane.
    Each lies in world coordinates near 500300..500350,4000000. Beside it,
    ezdxf's own reading of every bulge arc in world coordinates, one line
    per arc (bulge arcs first, in file order, then the arc, then the circle
    from its angle 0): the layer, then five points (x y z) along the arc:
    its start, a quarter, half and three quarters of the way, and its
    end."""
    import math
    from ezdxf.math import OCS, Vec3
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    shape = [(0, 0, 0.3), (4, 0, -0.5), (4, 3, 1.0), (1, 4, 0.05), (0, 2, -2.0)]

    def add(layer, extrusion, x0, height, vertices, closed):
        ocs = OCS(extrusion)
        # The world point of the first vertex fixes the elevation; the others
        # lie in the same plane.
        first = ocs.from_wcs(Vec3(x0, 4000000, height))
        points = [(first.x + dx, first.y + dy, 0, 0, b) for dx, dy, b in vertices]
        msp.add_polyline2d(points, format="xyseb", close=closed,
                           dxfattribs={"layer": layer, "extrusion": extrusion, "elevation": (0, 0, first.z)})

    add("DOWN", (0, 0, -1), 500300, 2.5, shape, True)
    add("TILT", (0.6, 0, 0.8), 500310, 1.0, shape, True)
    add("UNDER", tuple(Vec3(0.3, -0.4, -0.5).normalize()), 500320, -1.0, shape, False)
    add("NEAR", tuple(Vec3(0.01, -0.012, 1).normalize()), 500330, 4.0, shape, False)
    add("RING", (0, 0, -1), 500340, 0.0, [(0, 0, 1.0), (2, 0, 1.0)], True)
    # An arc and a circle on a tilted plane pointing down.
    down = tuple(Vec3(0.3, -0.4, -0.5).normalize())
    centre = OCS(down).from_wcs(Vec3(500350, 4000000, 2.0))
    msp.add_arc(centre, 2.0, 30, 250, dxfattribs={"layer": "SLOPE", "extrusion": down})
    msp.add_circle(centre, 1.0, dxfattribs={"layer": "SLOPE", "extrusion": down})
    doc.saveas(path)

    def write(out, layer, arc, start, sweep):
        def along(fraction):
            a = math.radians(start + sweep * fraction)
            return arc.ocs().to_wcs(Vec3(arc.dxf.center) + Vec3(math.cos(a), math.sin(a), 0) * arc.dxf.radius)

        values = [c for f in (0, 0.25, 0.5, 0.75, 1) for c in along(f)]
        out.write(layer + " " + " ".join("%.9f" % v for v in values) + "\n")

    with open(arcs_path, "w") as out:
        msp = ezdxf.readfile(path).modelspace()
        for polyline in msp.query("POLYLINE"):
            for arc in polyline.virtual_entities():
                if arc.dxftype() == "ARC":
                    write(out, polyline.dxf.layer, arc, arc.dxf.start_angle,
                          (arc.dxf.end_angle - arc.dxf.start_angle) % 360)
        for arc in msp.query("ARC"):
            write(out, arc.dxf.layer, arc, arc.dxf.start_angle, (arc.dxf.end_angle - arc.dxf.start_angle) % 360)
        for circle in msp.query("CIRCLE"):
            write(out, circle.dxf.layer, circle, 0, 360)


def with_ogr2ogr(out_dir):
    src = os.path.join(out_dir, "ogr_source.csv")
    with open(src, "w") as f:
        f.write("WKT,Layer\n\"LINESTRING (500000 4000000,500010 4000005,500020 4000000)\",ROAD\n"
                "\"POINT (500001 4000001)\",ROAD\n")
    try:
        subprocess.run(["ogr2ogr", "-f", "DXF", os.path.join(out_dir, "from_ogr2ogr.dxf"), src],
                       check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as e:
        print("ogr2ogr not used:", e)
    finally:
        os.remove(src)


def damaged(out_dir, source):
    text = open(source, encoding="cp1252").read()
    cut = text.index("ENTITIES") + 400
    open(os.path.join(out_dir, "cut_in_entities.dxf"), "w", encoding="cp1252").write(text[:cut])
    no_eof = text[: text.rindex("EOF")].rstrip()
    no_eof = no_eof[: no_eof.rstrip().rfind("\n")]   # drop the "  0" before EOF
    open(os.path.join(out_dir, "no_eof.dxf"), "w", encoding="cp1252").write(no_eof + "\n")
    # A TEXT whose string is 300 characters long.
    long_text = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nLONG\n10\n1.0\n20\n2.0\n30\n0.0\n40\n1.0\n1\n" + "x" * 300 + \
        "\n0\nLINE\n8\nLONG\n10\n0\n20\n0\n30\n0\n11\n5\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n"
    open(os.path.join(out_dir, "long_lines.dxf"), "w").write(long_text)
    # (The binary DXF case is made by the reader test itself.)
    # Windows-1252: a layer named "Caf\xe9" (e acute as one byte).
    cp = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nCaf\xe9\n62\n2\n70\n0\n0\nENDTAB\n0\nENDSEC\n" \
         "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nCaf\xe9\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n"
    open(os.path.join(out_dir, "cp1252.dxf"), "wb").write(cp.encode("cp1252"))
    # A block that inserts itself, and two that insert each other.
    selfish = "0\nSECTION\n2\nBLOCKS\n" \
        "0\nBLOCK\n2\nLOOP\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nINSERT\n2\nLOOP\n10\n1\n20\n1\n" \
        "0\nENDBLK\n0\nENDSEC\n" \
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nSYM\n2\nLOOP\n10\n10\n20\n10\n30\n0\n0\nENDSEC\n0\nEOF\n"
    open(os.path.join(out_dir, "self_insert.dxf"), "w").write(selfish)
    # A layer named with the writer's escape of e acute.
    escaped = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nCaf\\U+00E9\n62\n3\n70\n0\n0\nENDTAB\n" \
        "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nCaf\\U+00E9\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n"
    open(os.path.join(out_dir, "escaped_layer.dxf"), "w").write(escaped)


def big(megabytes, path):
    """A large R2000 drawing of lines, 3D polylines and points on 20 layers."""
    doc = ezdxf.new("R2000")
    for i in range(20):
        doc.layers.add("L%02d" % i, color=i % 7 + 1)
    msp = doc.modelspace()

    def add(i):
        x = 500000 + (i % 1000) * 3.0
        y = 4000000 + (i // 1000) * 3.0
        layer = "L%02d" % (i % 20)
        msp.add_line((x, y, 10), (x + 2, y + 1, 11), dxfattribs={"layer": layer})
        msp.add_point((x + 1, y + 2, 12), dxfattribs={"layer": layer})
        msp.add_lwpolyline([(x, y), (x + 1, y + 1), (x + 2, y)], dxfattribs={"layer": layer})

    sample = 5000
    for i in range(sample):
        add(i)
    doc.saveas(path)
    per_item = os.path.getsize(path) / sample
    for i in range(sample, int(megabytes * 1_000_000 / per_item) + 1):
        add(i)
    doc.saveas(path)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--big":
        big(float(sys.argv[2]), sys.argv[3])
        sys.exit(0)
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for version, name in (("R12", "every_r12.dxf"), ("R2000", "every_r2000.dxf"), ("R2018", "every_r2018.dxf")):
        every_entity(version, os.path.join(out, name))
    extruded(os.path.join(out, "extruded_r12.dxf"))
    bulges(os.path.join(out, "bulges_r12.dxf"), os.path.join(out, "bulges_r12_arcs.txt"))
    with_ogr2ogr(out)
    damaged(out, os.path.join(out, "every_r2000.dxf"))
