// Contours on a surface's grid: against gdal_contour on an AAIGrid of the
// same nodes (levels, line counts, vertices), the pairing of saddle cells
// by the heights around them, and closed regions over data with holes.
#include "DfContour.h"
#include "DfSurfaceStore.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

using namespace vl::surf;

namespace {

using SurfaceGridContour = SurfaceEngineFixture;

struct GcLine {
    double level;
    std::vector<structDFPoint> v;
};

void GcCollect(void* ctx, double level, unsigned int count, const structDFPoint* v)
{
    static_cast<std::vector<GcLine>*>(ctx)->push_back({level, {v, v + count}});
}

// A surface holding only a grid of (nx + 1) x (ny + 1) nodes at step 1 from
// (x0, y0), z(i, j) (NaN: no value).
void GcGrid(const char* name, int nx, int ny, double x0, double y0, const std::function<double(int, int)>& z)
{
    ASSERT_EQ(dfMakeCurrent(name), 1);
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface& s = *find_surface(name);
    s.grid_nx = nx;
    s.grid_ny = ny;
    s.grid_cell_x = s.grid_cell_y = 1.0;
    s.grid_xmin = x0;
    s.grid_ymin = y0;
    s.grid_xmax = x0 + nx;
    s.grid_ymax = y0 + ny;
    s.grid.assign(static_cast<std::size_t>(nx + 1) * (ny + 1), no_value());
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const double v = z(i, j);
            if (!std::isnan(v))
                s.grid[static_cast<std::size_t>(j) * (nx + 1) + i] = static_cast<float>(v);
        }
    update_extents(s);
}

std::vector<GcLine> GcRun(const char* name, double interval, int closedRegions = 0)
{
    std::vector<GcLine> out;
    restore_contour_interval(interval);
    dfSetPolylineSink(&GcCollect, &out);
    EXPECT_EQ(dfContourX(name, closedRegions, 1, 0, 0, 0, 0), 1) << dfGetLastError();
    dfSetPolylineSink(nullptr, nullptr);
    return out;
}

bool GcInside(const std::vector<structDFPoint>& ring, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].y > y) != (ring[j].y > y) &&
            x < ring[j].x + (y - ring[j].y) * (ring[i].x - ring[j].x) / (ring[i].y - ring[j].y))
            in = !in;
    return in;
}

} // namespace

// A hill on a tilted plane, 60 x 40 cells: closed contours round the top
// and open ones across the grid. Every level's line count is
// gdal_contour's, and every vertex one of its vertices (to 1e-6).
TEST_F(SurfaceGridContour, GridContoursMatchGdalContour)
{
    bool ok = false;
    SurfacePeerRun("command -v gdal_contour", ok);
    if (!ok || !SurfacePeerHas("numpy"))
        GTEST_SKIP() << "gdal_contour (gdal-bin) is not installed";
    const int nx = 60, ny = 40;
    auto z = [](int i, int j) {
        const double x = i, y = j;
        return 100.0 + 0.05 * x + 0.1 * y + 12.0 * std::exp(-((x - 30) * (x - 30) + (y - 20) * (y - 20)) / 80.0) + 0.0001;
    };
    GcGrid("Hill", nx, ny, 1000.0, 2000.0, z);
    const std::vector<GcLine> ours = GcRun("Hill", 1.0);
    ASSERT_FALSE(ours.empty());

    std::vector<double> in{double(nx), double(ny)};
    {
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        const Surface& s = *find_surface("HILL");
        in.insert(in.end(), s.grid.begin(), s.grid.end());
    }
    const char* program = R"(
import sys, json, os, subprocess, tempfile, numpy as np
d = np.fromfile(sys.argv[1], dtype=np.float64)
nx, ny = int(d[0]), int(d[1])
g = d[2:].reshape(ny + 1, nx + 1)
folder = tempfile.mkdtemp()
asc = os.path.join(folder, 'g.asc')
with open(asc, 'w') as f:
    f.write('ncols %d\nnrows %d\nxllcenter 1000\nyllcenter 2000\ncellsize 1\nNODATA_value -9999\n' % (nx + 1, ny + 1))
    for row in g[::-1]:
        f.write(' '.join('%.9g' % np.float32(v) for v in row) + '\n')
out = os.path.join(folder, 'c.geojson')
subprocess.run(['gdal_contour', '-q', '-a', 'elev', '-i', '1', '-f', 'GeoJSON', asc, out], check=True)
res = []
for feat in json.load(open(out))['features']:
    geom = feat['geometry']
    lines = geom['coordinates'] if geom['type'] == 'MultiLineString' else [geom['coordinates']]
    for line in lines:
        res += [feat['properties']['elev'], len(line)] + [c for p in line for c in p[:2]]
np.array(res, dtype=np.float64).tofile(sys.argv[2])
)";
    std::string log;
    const std::vector<double> peer = SurfacePeerProgram<double>(program, in, log);
    ASSERT_FALSE(peer.empty()) << log;
    std::map<double, int> peerLines, ourLines;
    std::map<double, std::vector<std::pair<double, double>>> peerPoints;
    for (std::size_t at = 0; at + 1 < peer.size();) {
        const double level = peer[at];
        const auto n = static_cast<std::size_t>(peer[at + 1]);
        at += 2;
        ++peerLines[level];
        for (std::size_t k = 0; k < n; ++k, at += 2)
            peerPoints[level].push_back({peer[at], peer[at + 1]});
    }
    for (const GcLine& l : ours) {
        ++ourLines[l.level];
        for (const structDFPoint& p : l.v) {
            bool found = false;
            for (const auto& [x, y] : peerPoints[l.level])
                if (std::fabs(x - p.x) < 1e-6 && std::fabs(y - p.y) < 1e-6) {
                    found = true;
                    break;
                }
            ASSERT_TRUE(found) << "level " << l.level << " vertex " << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(ourLines, peerLines);
    int closed = 0;
    for (const GcLine& l : ours)
        closed += l.v.front().x == l.v.back().x && l.v.front().y == l.v.back().y;
    EXPECT_GT(closed, 5);
}

// A saddle cell between two high and two low corners: the heights around
// it decide which corners it joins. Standing higher than its surroundings
// (S > 0) code 9 joins its upper corners; in a hollow (S < 0) code 6 joins
// its lower corners; with nothing around (S = 0) code 9 joins the lower
// corners and code 6 the upper ones, two open contours.
TEST_F(SurfaceGridContour, SaddleCellsArePairedByTheirSurroundings)
{
    struct Case {
        const char* what;
        double bl, br, tl, tr, around;
        bool joinsBrTl;   // the one contour encloses BR and TL (else BL and TR)
    };
    const Case cases[] = {
        {"code 9 on a rise", 0, 10, 10, 0, -20, true},
        {"code 9 in a hollow", 0, 10, 10, 0, 20, false},
        {"code 6 in a hollow", 10, 0, 0, 10, 20, true},
        {"code 6 on a rise", 10, 0, 0, 10, -20, false},
    };
    for (const Case& c : cases) {
        GcGrid("Saddle", 3, 3, 0, 0, [&](int i, int j) {
            if (i == 1 && j == 1)
                return c.bl;
            if (i == 2 && j == 1)
                return c.br;
            if (i == 1 && j == 2)
                return c.tl;
            if (i == 2 && j == 2)
                return c.tr;
            return c.around;
        });
        // The level 5 only: the interval 5 with the range -20..10 or 0..20.
        std::vector<GcLine> lines;
        for (const GcLine& l : GcRun("Saddle", 5.0))
            if (l.level == 5.0)
                lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        const auto& ring = lines[0].v;
        EXPECT_EQ(GcInside(ring, 2, 1), c.joinsBrTl) << c.what;
        EXPECT_EQ(GcInside(ring, 1, 2), c.joinsBrTl) << c.what;
        EXPECT_EQ(GcInside(ring, 1, 1), !c.joinsBrTl) << c.what;
        EXPECT_EQ(GcInside(ring, 2, 2), !c.joinsBrTl) << c.what;
    }
    // One cell alone (S = 0): code 9 joins its lower corners and code 6 its
    // upper ones, so both cut off their top-left and bottom-right corners
    // with two open contours.
    struct Corners {
        double bl, br, tl, tr;
    };
    for (const Corners& c : {Corners{0.0, 10.0, 10.0, 0.0}, Corners{10.0, 0.0, 0.0, 10.0}}) {
        const double bl = c.bl;
        GcGrid("Alone", 1, 1, 0, 0, [&](int i, int j) { return i == 0 ? (j == 0 ? c.bl : c.tl) : (j == 0 ? c.br : c.tr); });
        std::vector<GcLine> lines;
        for (const GcLine& l : GcRun("Alone", 5.0))
            if (l.level == 5.0)
                lines.push_back(l);
        ASSERT_EQ(lines.size(), 2u) << bl;
        for (const GcLine& l : lines) {
            ASSERT_EQ(l.v.size(), 2u);
            const double mx = (l.v[0].x + l.v[1].x) / 2, my = (l.v[0].y + l.v[1].y) / 2;
            EXPECT_NE(mx > 0.5, my > 0.5) << bl << ": " << mx << "," << my;
        }
    }
}

// Closed regions: over data with a hole, every contour is closed along the
// edge of the data; without the switch the same data gives open contours.
TEST_F(SurfaceGridContour, ClosedRegionsEndOnTheData)
{
    auto z = [](int i, int j) {
        if (i >= 8 && i <= 11 && j >= 5 && j <= 8)
            return std::nan("");   // a hole
        return 10.0 + 0.5 * i + 0.25 * j + 0.001;
    };
    GcGrid("Holes", 20, 14, 0, 0, z);
    const std::vector<GcLine> open = GcRun("Holes", 2.0, 0);
    ASSERT_FALSE(open.empty());
    int openCount = 0;
    for (const GcLine& l : open)
        openCount += !(l.v.front().x == l.v.back().x && l.v.front().y == l.v.back().y);
    EXPECT_GT(openCount, 3);
    const std::vector<GcLine> regions = GcRun("Holes", 2.0, 1);
    ASSERT_FALSE(regions.empty());
    for (const GcLine& l : regions) {
        ASSERT_GE(l.v.size(), 4u) << l.level;
        EXPECT_EQ(l.v.front().x, l.v.back().x) << l.level;
        EXPECT_EQ(l.v.front().y, l.v.back().y) << l.level;
    }
}

// A grid whose nodes form no full cell gives message 20138 and nothing.
TEST_F(SurfaceGridContour, NoFullCell)
{
    GcGrid("Sparse", 4, 4, 0, 0, [](int i, int j) { return (i + j) % 2 == 0 ? 1.0 * i : std::nan(""); });
    EXPECT_TRUE(GcRun("Sparse", 1.0).empty());
    EXPECT_NE(engine_log().find("Grid is undefined, no contours"), std::string::npos);
}
