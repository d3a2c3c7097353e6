#include "DfSurfaceStore.h"

#include "DfSettings.h"
#include "Delaunay.h"
#include "Predicates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace vl::surf {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

struct Keyed {
    double y, x;
    std::uint32_t index;
};

bool ByYThenX(const Keyed& l, const Keyed& r)
{
    if (l.y != r.y)
        return l.y < r.y;
    if (l.x != r.x)
        return l.x < r.x;
    return l.index < r.index;
}

// Neighbour lists in fan layout from counter-clockwise triangles over
// vertices sorted by y, then x.
bool BuildFans(std::uint32_t n, const std::vector<std::uint32_t>& abc, std::vector<unsigned int>& endIndex,
               std::vector<unsigned int>& neighbours, unsigned int& faceCount)
{
    const std::size_t triangles = abc.size() / 3;
    std::vector<std::uint32_t> first(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::uint32_t> lowerOne(n, kNone);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* v = &abc[3 * t];
        ++first[std::max({v[0], v[1], v[2]}) + 1];
    }
    for (std::uint32_t v = 0; v < n; ++v)
        first[v + 1] += first[v];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(triangles);
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        std::uint32_t a = abc[3 * t], b = abc[3 * t + 1], c = abc[3 * t + 2];
        if (b > a && b > c) {
            std::swap(a, b);   // (b, c, a)
            std::swap(b, c);
        } else if (c > a && c > b) {
            std::swap(a, c);   // (c, a, b)
            std::swap(b, c);
        }
        pairs[fill[a]++] = {b, c};
        // Any lower neighbour, for the vertices that head no triangle (they
        // have exactly one).
        lowerOne[a] = b;
        lowerOne[std::max(b, c)] = std::min(b, c);
    }

    std::size_t total = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t k = first[v + 1] - first[v];
        total += k > 0 ? k + 1 : (v > 0 ? 1 : 0);
    }
    endIndex.assign(n, 0);
    neighbours.assign(std::max<std::size_t>(total, 3 * static_cast<std::size_t>(n)), 0);
    std::vector<std::uint32_t> nextOf(n, kNone);
    std::vector<std::uint8_t> hasPred(n, 0);
    std::size_t pos = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t lo = first[v], hi = first[v + 1];
        if (lo == hi) {
            if (v > 0) {
                if (lowerOne[v] == kNone || lowerOne[v] >= v)
                    return false;
                neighbours[pos++] = lowerOne[v];
            }
            endIndex[v] = static_cast<unsigned int>(pos);
            continue;
        }
        for (std::uint32_t k = lo; k < hi; ++k) {
            nextOf[pairs[k].first] = pairs[k].second;
            hasPred[pairs[k].second] = 1;
        }
        std::uint32_t start = kNone;
        for (std::uint32_t k = lo; k < hi && start == kNone; ++k) {
            if (!hasPred[pairs[k].first])
                start = pairs[k].first;
        }
        std::uint32_t walked = 0;
        for (std::uint32_t cur = start; cur != kNone && walked <= hi - lo; cur = nextOf[cur], ++walked)
            neighbours[pos++] = cur;
        for (std::uint32_t k = lo; k < hi; ++k) {
            nextOf[pairs[k].first] = kNone;
            hasPred[pairs[k].second] = 0;
        }
        if (walked != hi - lo + 1)
            return false;   // the lower neighbours do not form one fan
        endIndex[v] = static_cast<unsigned int>(pos);
    }
    faceCount = static_cast<unsigned int>(triangles);
    return true;
}

double Cross(const structDFPoint& a, const structDFPoint& b, const structDFPoint& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Volume between a triangle and elevation 0: above (>= 0) and below (<= 0).
void PrismVolumes(double area, double z1, double z2, double z3, double& above, double& below)
{
    const double net = area * (z1 + z2 + z3) / 3.0;
    double z[3] = {z1, z2, z3};
    std::sort(z, z + 3);
    if (z[0] >= 0.0) {
        above = net;
        below = 0.0;
    } else if (z[2] <= 0.0) {
        above = 0.0;
        below = net;
    } else if (z[1] <= 0.0) {
        // One vertex above: the part above is a corner tetrahedron-like wedge.
        above = area * z[2] * z[2] * z[2] / (3.0 * (z[2] - z[0]) * (z[2] - z[1]));
        below = net - above;
    } else {
        below = area * z[0] * z[0] * z[0] / (3.0 * (z[0] - z[1]) * (z[0] - z[2]));
        above = net - below;
    }
}

} // namespace

std::string NormalName(const char* name)
{
    std::string s = name ? name : "";
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

bool CheckRecordFormat(const std::string& text, int values)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (i + 1 >= text.size())
            return false;
        if (text[i + 1] == 'f')
            ++count;
        else if (text[i + 1] != '%')
            return false;
        ++i;
    }
    return count <= values;
}

std::string FormatRecord(const std::string& text, const double* values, int count)
{
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'f' && used < count) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%f", values[used++]);
                out += buf;
            } else {
                out += text[i + 1] == '%' ? "%" : "";
            }
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

void Surface::Clear()
{
    points.clear();
    points.shrink_to_fit();
    breaks.clear();
    DropTin();
}

void Surface::DropTin()
{
    hasTin = false;
    vertexCount = faceCount = 0;
    vertices.clear();
    vertices.shrink_to_fit();
    endIndex.clear();
    endIndex.shrink_to_fit();
    neighbours.clear();
    neighbours.shrink_to_fit();
    DropDerived();
}

void Surface::DropDerived()
{
    stats = Statistics{};
    index.reset();
}

Engine::Engine()
{
    auto dot = std::make_unique<Surface>();
    dot->name = ".";
    current = dot.get();
    surfaces["."] = std::move(dot);
}

Surface* Engine::Find(const std::string& name)
{
    const auto it = surfaces.find(NormalName(name.c_str()));
    return it == surfaces.end() ? nullptr : it->second.get();
}

Surface* Engine::MakeCurrent(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const std::string key = NormalName(name);
    auto& slot = surfaces[key];
    if (!slot) {
        slot = std::make_unique<Surface>();
        slot->name = key;
    }
    current = slot.get();
    return current;
}

void Engine::FlushBreakLine()
{
    if (!breakTarget) {
        breakLine.clear();
        return;
    }
    std::vector<structDFPoint> line;
    for (const structDFPoint& p : breakLine) {
        if (line.empty() || line.back().x != p.x || line.back().y != p.y)
            line.push_back(p);
    }
    breakLine.clear();
    if (line.size() >= 2) {
        breakTarget->breaks.push_back(std::move(line));
        breakTarget->DropTin();
    }
}

bool Engine::Triangulate(Surface& s)
{
    s.DropTin();
    // Points and break-line vertices, sorted by y then x; of points at the
    // same x and y the first (survey points before break-line vertices) is
    // kept.
    std::vector<Keyed> keyed;
    std::size_t total = s.points.size();
    for (const auto& line : s.breaks)
        total += line.size();
    keyed.reserve(total);
    std::vector<const structDFPoint*> source;
    source.reserve(total);
    for (const structDFPoint& p : s.points) {
        keyed.push_back({p.y, p.x, static_cast<std::uint32_t>(source.size())});
        source.push_back(&p);
    }
    for (const auto& line : s.breaks) {
        for (const structDFPoint& p : line) {
            keyed.push_back({p.y, p.x, static_cast<std::uint32_t>(source.size())});
            source.push_back(&p);
        }
    }
    std::sort(keyed.begin(), keyed.end(), ByYThenX);
    std::vector<std::uint32_t> vertexOf(total);
    std::vector<structDFPoint> verts;
    verts.reserve(total);
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i == 0 || keyed[i].x != keyed[i - 1].x || keyed[i].y != keyed[i - 1].y)
            verts.push_back(*source[keyed[i].index]);
        vertexOf[keyed[i].index] = static_cast<std::uint32_t>(verts.size() - 1);
    }
    if (verts.size() < 3) {
        lastError = "Fewer than three points";
        return false;
    }

    Triangulation tri;
    if (!tri.Build(&verts[0].x, static_cast<std::uint32_t>(verts.size()), 3)) {
        lastError = "All points in straight line";
        return false;
    }
    std::size_t at = s.points.size();
    bool segmentsOk = true;
    for (const auto& line : s.breaks) {
        for (std::size_t k = 1; k < line.size(); ++k)
            segmentsOk = tri.InsertSegment(vertexOf[at + k - 1], vertexOf[at + k]) && segmentsOk;
        at += line.size();
    }

    std::vector<std::uint32_t> abc;
    tri.Triangles(abc);
    const std::uint32_t base = static_cast<std::uint32_t>(verts.size());
    for (const Triangulation::AddedPoint& a : tri.AddedPoints()) {
        const double z0 = verts[a.from].z, z1 = verts[a.to].z;
        verts.push_back({a.x, a.y, z0 + a.t * (z1 - z0)});
    }
    if (verts.size() > base) {
        // Added vertices go to their place in the y, x order.
        std::vector<Keyed> all(verts.size());
        for (std::uint32_t i = 0; i < verts.size(); ++i)
            all[i] = {verts[i].y, verts[i].x, i};
        std::sort(all.begin(), all.end(), ByYThenX);
        std::vector<std::uint32_t> rank(verts.size());
        std::vector<structDFPoint> sorted(verts.size());
        for (std::uint32_t r = 0; r < all.size(); ++r) {
            rank[all[r].index] = r;
            sorted[r] = verts[all[r].index];
        }
        for (std::uint32_t& v : abc)
            v = rank[v];
        verts.swap(sorted);
    }

    const auto n = static_cast<std::uint32_t>(verts.size());
    if (!BuildFans(n, abc, s.endIndex, s.neighbours, s.faceCount)) {
        s.DropTin();
        lastError = "The triangulation could not be laid out as fans";
        return false;
    }
    s.vertices = std::move(verts);
    s.vertexCount = n;
    s.hasTin = true;
    if (!segmentsOk)
        lastError = "A break line could not be inserted completely";
    return true;
}

void Engine::BuildMesh(const Surface& s)
{
    meshVertices.assign(s.vertices.begin(), s.vertices.begin() + s.vertexCount);
    meshFaces.clear();
    meshColours.clear();
    double zMin = 0.0, zMax = 0.0;
    for (unsigned int i = 0; i < s.vertexCount; ++i) {
        zMin = i == 0 ? s.vertices[i].z : std::min(zMin, s.vertices[i].z);
        zMax = i == 0 ? s.vertices[i].z : std::max(zMax, s.vertices[i].z);
    }
    const double span = zMax - zMin;
    s.ForEachTriangle(dfGetMaxside(), [&](unsigned int a, unsigned int b, unsigned int c) {
        meshFaces.insert(meshFaces.end(), {a, b, c});
        // Colour by mean elevation: the palette's hues from blue (lowest,
        // index 170) through green and yellow to red (highest, index 10).
        const double mean = (s.vertices[a].z + s.vertices[b].z + s.vertices[c].z) / 3.0;
        const double f = span > 0.0 ? std::clamp((mean - zMin) / span, 0.0, 1.0) : 0.0;
        meshColours.push_back(10 + 10 * static_cast<int>(std::lround((1.0 - f) * 16.0)));
    });
    meshBuilt = true;
}

bool Engine::ElevationAt(Surface& s, double x, double y, double& z)
{
    if (!s.index) {
        auto idx = std::make_unique<TriangleIndex>();
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (unsigned int i = 0; i < s.vertexCount; ++i) {
            const structDFPoint& p = s.vertices[i];
            minX = i == 0 ? p.x : std::min(minX, p.x);
            maxX = i == 0 ? p.x : std::max(maxX, p.x);
            minY = i == 0 ? p.y : std::min(minY, p.y);
            maxY = i == 0 ? p.y : std::max(maxY, p.y);
        }
        std::vector<std::uint32_t> tris;
        s.ForEachTriangle(dfGetMaxside(), [&](unsigned int a, unsigned int b, unsigned int c) {
            tris.insert(tris.end(), {a, b, c});
        });
        const double cells = std::max(1.0, static_cast<double>(tris.size() / 3) / 2.0);
        const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
        idx->cell = std::max(std::sqrt(w * h / cells), 1e-9);
        idx->x0 = minX;
        idx->y0 = minY;
        idx->x1 = maxX;
        idx->y1 = maxY;
        idx->nx = std::min(4096, static_cast<int>(w / idx->cell) + 1);
        idx->ny = std::min(4096, static_cast<int>(h / idx->cell) + 1);
        idx->cell = std::max(w / idx->nx, h / idx->ny);
        auto cellRange = [&](double lo, double hi, double origin, int count, int& c0, int& c1) {
            c0 = std::clamp(static_cast<int>((lo - origin) / idx->cell), 0, count - 1);
            c1 = std::clamp(static_cast<int>((hi - origin) / idx->cell), 0, count - 1);
        };
        std::vector<std::uint32_t> counts(static_cast<std::size_t>(idx->nx) * idx->ny + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t t = 0; t < tris.size(); t += 3) {
                const structDFPoint &a = s.vertices[tris[t]], &b = s.vertices[tris[t + 1]], &c = s.vertices[tris[t + 2]];
                int cx0, cx1, cy0, cy1;
                cellRange(std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), idx->x0, idx->nx, cx0, cx1);
                cellRange(std::min({a.y, b.y, c.y}), std::max({a.y, b.y, c.y}), idx->y0, idx->ny, cy0, cy1);
                for (int cy = cy0; cy <= cy1; ++cy) {
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        const std::size_t cell = static_cast<std::size_t>(cy) * idx->nx + cx;
                        if (pass == 0) {
                            ++counts[cell + 1];
                        } else {
                            const std::uint32_t slot = counts[cell]++;
                            idx->tris[3 * slot] = tris[t];
                            idx->tris[3 * slot + 1] = tris[t + 1];
                            idx->tris[3 * slot + 2] = tris[t + 2];
                        }
                    }
                }
            }
            if (pass == 0) {
                for (std::size_t i = 1; i < counts.size(); ++i)
                    counts[i] += counts[i - 1];
                idx->start = counts;
                idx->tris.resize(3 * static_cast<std::size_t>(counts.back()));
            }
        }
        s.index = std::move(idx);
    }
    const TriangleIndex& idx = *s.index;
    if (x < idx.x0 || y < idx.y0 || x > idx.x1 || y > idx.y1)
        return false;
    const int cx = std::clamp(static_cast<int>((x - idx.x0) / idx.cell), 0, idx.nx - 1);
    const int cy = std::clamp(static_cast<int>((y - idx.y0) / idx.cell), 0, idx.ny - 1);
    const std::size_t cell = static_cast<std::size_t>(cy) * idx.nx + cx;
    const double p[2] = {x, y};
    for (std::size_t k = idx.start[cell]; k < idx.start[cell + 1]; ++k) {
        const structDFPoint &a = s.vertices[idx.tris[3 * k]], &b = s.vertices[idx.tris[3 * k + 1]],
                            &c = s.vertices[idx.tris[3 * k + 2]];
        const double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y}, pc[2] = {c.x, c.y};
        const double o = Orient2d(pa, pb, pc);
        if (o == 0.0)
            continue;
        const double s1 = Orient2d(pa, pb, p), s2 = Orient2d(pb, pc, p), s3 = Orient2d(pc, pa, p);
        const bool inside = o > 0.0 ? (s1 >= 0.0 && s2 >= 0.0 && s3 >= 0.0) : (s1 <= 0.0 && s2 <= 0.0 && s3 <= 0.0);
        if (!inside)
            continue;
        const double det = Cross(a, b, c);
        const double wa = ((b.x - x) * (c.y - y) - (b.y - y) * (c.x - x)) / det;
        const double wb = ((c.x - x) * (a.y - y) - (c.y - y) * (a.x - x)) / det;
        z = wa * a.z + wb * b.z + (1.0 - wa - wb) * c.z;
        if (!std::isfinite(z)) {
            // A sliver too thin for the plain determinant: interpolate
            // along its longest side instead.
            const structDFPoint* e[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
            int longest = 0;
            double best = -1;
            for (int i = 0; i < 3; ++i) {
                const double d = std::hypot(e[i][1]->x - e[i][0]->x, e[i][1]->y - e[i][0]->y);
                if (d > best) {
                    best = d;
                    longest = i;
                }
            }
            const structDFPoint &p0 = *e[longest][0], &p1 = *e[longest][1];
            const double t = best > 0 ? std::clamp(((x - p0.x) * (p1.x - p0.x) + (y - p0.y) * (p1.y - p0.y)) / (best * best), 0.0, 1.0) : 0.0;
            z = p0.z + t * (p1.z - p0.z);
        }
        return true;
    }
    return false;
}

void Engine::EmitPolyline(double level, const std::vector<structDFPoint>& line, int output)
{
    if (output == 0) {
        sink(sinkContext, level, static_cast<unsigned int>(line.size()), line.data());
        return;
    }
    const double header = line.empty() ? level : line.front().z;
    std::fputs(FormatRecord(dxfHeader, &header, 1).c_str(), dxfFile);
    for (const structDFPoint& p : line) {
        const double v[3] = {p.x, p.y, p.z};
        std::fputs(FormatRecord(dxfVertex, v, 3).c_str(), dxfFile);
    }
    std::fputs(FormatRecord(dxfEnd, nullptr, 0).c_str(), dxfFile);
}

bool Engine::Contour(const Surface& s, double interval, double x0, double y0, double z0, int output)
{
    if (!(interval > 0.0))
        return false;
    struct Segment {
        std::uint64_t from, to;   // crossed edges (vertex pair keys)
        structDFPoint p, q;
    };
    std::map<long long, std::vector<Segment>> levels;
    auto edgeKey = [](unsigned int a, unsigned int b) {
        return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
    };
    auto crossing = [&](unsigned int a, unsigned int b, double level) {
        // Interpolated from the lower-numbered end, so that both triangles at
        // an edge give the very same point.
        if (a > b)
            std::swap(a, b);
        const structDFPoint &pa = s.vertices[a], &pb = s.vertices[b];
        const double t = (level - pa.z) / (pb.z - pa.z);
        return structDFPoint{pa.x + t * (pb.x - pa.x) - x0, pa.y + t * (pb.y - pa.y) - y0, level - z0};
    };
    s.ForEachTriangle(dfGetMaxside(), [&](unsigned int a, unsigned int b, unsigned int c) {
        const unsigned int v[3] = {a, b, c};
        const double z[3] = {s.vertices[a].z, s.vertices[b].z, s.vertices[c].z};
        const double lo = std::min({z[0], z[1], z[2]}), hi = std::max({z[0], z[1], z[2]});
        const auto kLo = static_cast<long long>(std::ceil(lo / interval));
        const auto kHi = static_cast<long long>(std::floor(hi / interval));
        for (long long k = kLo; k <= kHi; ++k) {
            const double level = static_cast<double>(k) * interval;
            // A vertex at the level counts as above it.
            int down = -1, up = -1;
            for (int e = 0; e < 3; ++e) {
                const bool aboveP = z[e] >= level, aboveQ = z[(e + 1) % 3] >= level;
                if (aboveP && !aboveQ)
                    down = e;
                else if (!aboveP && aboveQ)
                    up = e;
            }
            if (down < 0 || up < 0)
                continue;
            const unsigned int dp = v[down], dq = v[(down + 1) % 3], up0 = v[up], up1 = v[(up + 1) % 3];
            levels[k].push_back({edgeKey(dp, dq), edgeKey(up0, up1), crossing(dp, dq, level), crossing(up0, up1, level)});
        }
    });

    for (auto& entry : levels) {
        // Named members rather than a structured binding: the lambda below
        // uses the segments, and not every compiler here lets a lambda
        // capture a binding.
        auto& segs = entry.second;
        const double level = static_cast<double>(entry.first) * interval;
        std::unordered_map<std::uint64_t, std::size_t> byStart;
        std::unordered_map<std::uint64_t, int> endsHere;
        byStart.reserve(segs.size());
        for (std::size_t i = 0; i < segs.size(); ++i) {
            byStart.emplace(segs[i].from, i);
            ++endsHere[segs[i].to];
        }
        std::vector<std::uint8_t> used(segs.size(), 0);
        std::vector<structDFPoint> line;
        auto trace = [&](std::size_t i) {
            line.clear();
            line.push_back(segs[i].p);
            for (;;) {
                used[i] = 1;
                // A contour through a vertex gives segments of no length
                // there: they link the chain but add no point.
                if (line.back().x != segs[i].q.x || line.back().y != segs[i].q.y)
                    line.push_back(segs[i].q);
                const auto next = byStart.find(segs[i].to);
                if (next == byStart.end() || used[next->second])
                    break;
                i = next->second;
            }
            if (line.size() >= 2)
                EmitPolyline(level, line, output);
        };
        // Open contours from their free ends first, then the closed ones.
        for (std::size_t i = 0; i < segs.size(); ++i) {
            if (!used[i] && endsHere.find(segs[i].from) == endsHere.end())
                trace(i);
        }
        for (std::size_t i = 0; i < segs.size(); ++i) {
            if (!used[i])
                trace(i);
        }
    }
    return true;
}

const Statistics& Engine::Stats(Surface& s)
{
    if (s.stats.valid)
        return s.stats;
    Statistics st;
    const std::vector<structDFPoint>& src = s.points.empty() ? s.vertices : s.points;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const structDFPoint& p = src[i];
        if (i == 0) {
            st.extents[0] = st.extents[3] = p.x;
            st.extents[1] = st.extents[4] = p.y;
            st.extents[2] = st.extents[5] = p.z;
        }
        st.extents[0] = std::min(st.extents[0], p.x);
        st.extents[1] = std::min(st.extents[1], p.y);
        st.extents[2] = std::min(st.extents[2], p.z);
        st.extents[3] = std::max(st.extents[3], p.x);
        st.extents[4] = std::max(st.extents[4], p.y);
        st.extents[5] = std::max(st.extents[5], p.z);
    }
    double plan = 0, surface = 0, above = 0, below = 0, minSlope = 0, maxSlope = 0;
    bool anySlope = false;
    unsigned int count = 0;
    s.ForEachTriangle(dfGetMaxside(), [&](unsigned int ia, unsigned int ib, unsigned int ic) {
        const structDFPoint &a = s.vertices[ia], &b = s.vertices[ib], &c = s.vertices[ic];
        ++count;
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double nx = uy * vz - vy * uz, ny = uz * vx - vz * ux, nz = ux * vy - vx * uy;
        const double area = std::fabs(nz) / 2.0;
        plan += area;
        surface += std::sqrt(nx * nx + ny * ny + nz * nz) / 2.0;
        double up, down;
        PrismVolumes(area, a.z, b.z, c.z, up, down);
        above += up;
        below += down;
        const double h = std::sqrt(nx * nx + ny * ny);
        if (h != 0.0 || nz != 0.0) {
            const double slope = std::atan2(h, std::fabs(nz)) * 180.0 / 3.141592653589793;
            minSlope = anySlope ? std::min(minSlope, slope) : slope;
            maxSlope = anySlope ? std::max(maxSlope, slope) : slope;
            anySlope = true;
        }
    });
    st.triangles = count;
    st.values[0] = static_cast<float>(minSlope);
    st.values[1] = static_cast<float>(maxSlope);
    st.values[2] = static_cast<float>(plan);
    st.values[3] = static_cast<float>(surface);
    st.values[4] = static_cast<float>(above);
    st.values[5] = static_cast<float>(below);
    st.valid = true;
    s.stats = st;
    return s.stats;
}

} // namespace vl::surf
