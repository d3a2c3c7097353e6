// A LandXML TIN made ready for the surface library (see SurfacesVL.h).
//
// The library keeps for every vertex its fan: the consecutive pairs (a, b)
// of vertex v's list are the triangles (v, a, b), counter-clockwise, and a
// triangle lies in the fan of its highest-numbered vertex; its vertices are
// numbered by y, then x. The merged points are numbered the same way, so
// the imported TIN has the layout the library builds itself.
#include "SurfacesVL.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace vl::tin {
namespace {

using Face = std::array<unsigned int, 3>;

constexpr int kMaxPasses = 30;
constexpr double kCcwEpsilon = 1e-6;

// Point ids to array slots: a plain table for the usual ids 1..n, else a
// hash map. An id given twice keeps its first slot.
class IdIndex {
public:
    template <class SlotOf>
    void Build(const LXPnts::List& points, SlotOf slotOf)
    {
        long long lo = 0, hi = 0;
        for (const LXP& p : points) {
            lo = std::min(lo, p.id);
            hi = std::max(hi, p.id);
        }
        m_Dense = lo >= 0 && hi <= static_cast<long long>(4 * points.size() + 16);
        if (m_Dense) {
            m_Table.assign(static_cast<std::size_t>(hi + 1), -1);
            for (std::size_t i = 0; i < points.size(); ++i) {
                int& slot = m_Table[static_cast<std::size_t>(points[i].id)];
                if (slot < 0)
                    slot = static_cast<int>(slotOf(i));
            }
        } else {
            m_Map.reserve(points.size());
            for (std::size_t i = 0; i < points.size(); ++i)
                m_Map.emplace(points[i].id, static_cast<int>(slotOf(i)));
        }
    }
    int Find(long long id) const
    {
        if (m_Dense)
            return id >= 0 && id < static_cast<long long>(m_Table.size()) ? m_Table[static_cast<std::size_t>(id)] : -1;
        const auto it = m_Map.find(id);
        return it == m_Map.end() ? -1 : it->second;
    }

private:
    bool m_Dense = true;
    std::vector<int> m_Table;
    std::unordered_map<long long, int> m_Map;
};

// A short run (the usual fan of a few faces) is chained without allocating.
bool ChainShort(Face* run, std::size_t k)
{
    constexpr std::size_t kMax = 16;
    std::array<int, kMax> next{};
    std::array<int, kMax> predecessors{};
    for (std::size_t i = 0; i < k; ++i) {
        next[i] = -1;
        for (std::size_t j = 0; j < k; ++j)
            if (j != i && run[j][1] == run[i][2]) {
                if (next[i] >= 0)
                    return false;   // two faces share a second index
                next[i] = static_cast<int>(j);
            }
        if (next[i] >= 0)
            ++predecessors[static_cast<std::size_t>(next[i])];
    }
    int start = -1;
    for (std::size_t i = 0; i < k; ++i)
        if (predecessors[i] == 0) {
            if (start >= 0)
                return false;   // two starts
            start = static_cast<int>(i);
        }
    if (start < 0)
        start = 0;   // a closed ring
    std::array<Face, kMax> ordered{};
    std::array<bool, kMax> seen{};
    std::size_t n = 0;
    for (int f = start; f >= 0 && !seen[static_cast<std::size_t>(f)]; f = next[static_cast<std::size_t>(f)]) {
        seen[static_cast<std::size_t>(f)] = true;
        ordered[n++] = run[static_cast<std::size_t>(f)];
    }
    if (n != k)
        return false;   // a missing successor
    std::copy(ordered.begin(), ordered.begin() + static_cast<long>(k), run);
    return true;
}

bool Chain(Face* run, std::size_t k)
{
    if (k < 2)
        return true;
    bool chained = true;
    for (std::size_t i = 0; i + 1 < k && chained; ++i)
        chained = run[i][2] == run[i + 1][1];
    if (chained)
        return true;
    if (k <= 16)
        return ChainShort(run, k);
    // Successor of each face: the face whose second index is its third.
    std::vector<std::size_t> bySecond(k);
    std::iota(bySecond.begin(), bySecond.end(), 0);
    std::sort(bySecond.begin(), bySecond.end(), [&](std::size_t a, std::size_t b) { return run[a][1] < run[b][1]; });
    for (std::size_t i = 1; i < k; ++i)
        if (run[bySecond[i]][1] == run[bySecond[i - 1]][1])
            return false;   // two faces share a second index: two predecessors
    auto successor = [&](std::size_t face) -> long long {
        const unsigned int c = run[face][2];
        const auto it = std::lower_bound(bySecond.begin(), bySecond.end(), c,
                                         [&](std::size_t f, unsigned int v) { return run[f][1] < v; });
        return it != bySecond.end() && run[*it][1] == c ? static_cast<long long>(*it) : -1;
    };
    std::vector<long long> next(k);
    std::vector<int> predecessors(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        next[i] = successor(i);
        if (next[i] >= 0)
            ++predecessors[static_cast<std::size_t>(next[i])];
    }
    long long start = -1;
    for (std::size_t i = 0; i < k; ++i)
        if (predecessors[i] == 0) {
            if (start >= 0)
                return false;   // two starts
            start = static_cast<long long>(i);
        }
    if (start < 0)
        start = 0;   // a closed ring
    std::vector<Face> ordered;
    ordered.reserve(k);
    std::vector<char> seen(k, 0);
    for (long long f = start; f >= 0 && !seen[static_cast<std::size_t>(f)]; f = next[static_cast<std::size_t>(f)]) {
        seen[static_cast<std::size_t>(f)] = 1;
        ordered.push_back(run[static_cast<std::size_t>(f)]);
    }
    if (ordered.size() != k)
        return false;   // a missing successor
    std::copy(ordered.begin(), ordered.end(), run);
    return true;
}

Face Rotated(const Face& f, unsigned int to)
{
    if (to == f[1])
        return Face{f[1], f[2], f[0]};
    return Face{f[2], f[0], f[1]};
}

} // namespace

bool PrepareLandXMLTin(const Definition& definition, int alternate, PreparedTin& out)
{
    out = PreparedTin{};
    const LXPnts* pnts = definition.GetPnts();
    const Faces* faceList = definition.GetFirstFaces();
    if (!pnts || pnts->GetCount() <= 2 || !faceList || faceList->GetList().empty())
        return false;

    // Points in file order, or alternately from both ends: the slot of the
    // i-th point and the point in a slot.
    const auto& src = pnts->GetList();
    const std::size_t n = src.size();
    auto slotOf = [n, alternate](std::size_t i) { return alternate == 1 ? (i % 2 == 0 ? n - 1 - i / 2 : i / 2) : i; };
    auto pointIn = [&](std::size_t slot) -> const LXP& {
        if (alternate != 1)
            return src[slot];
        return src[slot < n / 2 ? 2 * slot + 1 : 2 * (n - 1 - slot)];
    };
    IdIndex index;
    index.Build(src, slotOf);

    // Visible faces as slots; their points are the used ones.
    std::vector<Face> faces;
    faces.reserve(faceList->GetList().size());
    constexpr unsigned int kUnused = ~0u;
    std::vector<unsigned int> newIndex(n, kUnused);
    for (const LXF& f : faceList->GetList()) {
        if (f.invisible == 1)
            continue;
        if (f.count < 3)
            return false;
        Face face{};
        for (int j = 0; j < 3; ++j) {
            const int slot = index.Find(f.v[j]);
            if (slot < 0)
                return false;
            face[static_cast<std::size_t>(j)] = static_cast<unsigned int>(slot);
            newIndex[static_cast<std::size_t>(slot)] = 0;
        }
        faces.push_back(face);
    }

    // Merge points of equal x and y into the earliest; number by y, then x.
    struct Key {
        double y, x;
        unsigned int slot;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t s = 0; s < n; ++s)
        if (newIndex[s] != kUnused) {
            const LXP& p = pointIn(s);
            if (!p.hasCoords)
                return false;   // a face uses a point without coordinates
            keys.push_back(Key{p.northing, p.easting, static_cast<unsigned int>(s)});
        }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.y != b.y)
            return a.y < b.y;
        if (a.x != b.x)
            return a.x < b.x;
        return a.slot < b.slot;
    });
    out.xyz.reserve(3 * keys.size());
    unsigned int count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i == 0 || keys[i].y != keys[i - 1].y || keys[i].x != keys[i - 1].x) {
            const LXP& p = pointIn(keys[i].slot);
            out.xyz.insert(out.xyz.end(), {p.easting, p.northing, p.elevation == LXP::kUnset ? 0.0 : p.elevation});
            ++count;
        }
        newIndex[keys[i].slot] = count - 1;
    }
    const unsigned int vertexCount = count;

    // Faces on the merged points: collapsed ones dropped, the largest index
    // first (the order kept).
    std::size_t kept = 0;
    for (Face& f : faces) {
        Face g{newIndex[f[0]], newIndex[f[1]], newIndex[f[2]]};
        if (g[0] == g[1] || g[1] == g[2] || g[0] == g[2])
            continue;
        while (g[0] < g[1] || g[0] < g[2])
            g = Face{g[1], g[2], g[0]};
        faces[kept++] = g;
    }
    faces.resize(kept);
    if (faces.empty()) {
        out = PreparedTin{};
        return false;
    }

    // Counter-clockwise in x, y.
    auto ccw = [&](const Face& f) {
        const double* a = &out.xyz[3 * f[0]];
        const double* b = &out.xyz[3 * f[1]];
        const double* c = &out.xyz[3 * f[2]];
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > kCcwEpsilon;
    };
    std::size_t ccwCount = 0;
    for (const Face& f : faces)
        ccwCount += ccw(f) ? 1 : 0;
    const double share = static_cast<double>(ccwCount) / static_cast<double>(faces.size());
    if (share < 0.2) {
        for (Face& f : faces)
            std::swap(f[1], f[2]);
    } else if (share < 0.8) {
        for (Face& f : faces)
            if (!ccw(f))
                std::swap(f[1], f[2]);
    }

    // Fans: each vertex's faces chained; faces that do not chain move to
    // another of their vertices, pass by pass.
    std::vector<unsigned int> start(vertexCount + 1);
    std::vector<Face> sorted(faces.size());
    bool settled = false;
    for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
        std::fill(start.begin(), start.end(), 0);
        for (const Face& f : faces)
            ++start[f[0] + 1];
        for (unsigned int v = 0; v < vertexCount; ++v)
            start[v + 1] += start[v];
        {
            std::vector<unsigned int> at(start.begin(), start.end() - 1);
            for (const Face& f : faces)
                sorted[at[f[0]]++] = f;
        }
        auto hasRun = [&](unsigned int v) { return start[v + 1] > start[v]; };
        bool rotated = false;
        for (unsigned int v = 0; v < vertexCount; ++v) {
            const unsigned int b = start[v], e = start[v + 1];
            if (e - b < 2)
                continue;
            Face* run = sorted.data() + b;
            const std::size_t k = e - b;
            if (pass == 0)
                std::sort(run, run + k, [](const Face& x, const Face& y) { return x[1] > y[1]; });
            if (Chain(run, k))
                continue;
            // Faces after the first go to a vertex without faces of its own.
            for (std::size_t i = 1; i < k; ++i) {
                Face& f = run[i];
                if (f[1] != 0 && !hasRun(f[1]))
                    f = Rotated(f, f[1]);
                else if (f[2] != 0 && !hasRun(f[2]))
                    f = Rotated(f, f[2]);
                else if (k == 2 && run[0][1] != 0 && !hasRun(run[0][1]))
                    run[0] = Rotated(run[0], run[0][1]);
                else if (k == 2 && run[0][2] != 0 && !hasRun(run[0][2]))
                    run[0] = Rotated(run[0], run[0][2]);
                else
                    f = Rotated(f, f[1]);
            }
            rotated = true;
        }
        faces.swap(sorted);
        settled = !rotated;
    }
    if (!settled) {
        out = PreparedTin{};
        return false;
    }

    // The library's lists: for vertex w its first face's second and third
    // index, then each further face's third; vertex 0 keeps an empty list,
    // another vertex without faces the single neighbour 0. (The last pass
    // moved nothing, so the faces are in the order of its counting sort.)
    out.neighbours.reserve(faces.size() + vertexCount);
    out.endIndex.resize(vertexCount);
    for (unsigned int w = 0; w < vertexCount; ++w) {
        const unsigned int b = start[w], e = start[w + 1];
        if (b == e) {
            if (w != 0)
                out.neighbours.push_back(0);
        } else {
            out.neighbours.push_back(faces[b][1]);
            for (unsigned int i = b; i < e; ++i)
                out.neighbours.push_back(faces[i][2]);
        }
        out.endIndex[w] = static_cast<unsigned int>(out.neighbours.size());
    }
    out.faceCount = faces.size();
    return true;
}

} // namespace vl::tin
