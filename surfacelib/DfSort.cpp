#include "DfSort.h"

#include "DfCadHost.h"
#include "DfMessages.h"
#include "DfBuild.h"
#include "DfSurfaceStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vl::surf {
namespace {

// By y, then x, exactly (z takes no part).
inline int CompareYX(const void* pa, const void* pb)
{
    const auto* a = static_cast<const structDFPoint*>(pa);
    const auto* b = static_cast<const structDFPoint*>(pb);
    const double dy = a->y - b->y;
    if (dy != 0.0)
        return dy >= 0.0 ? 1 : -1;
    const double dx = a->x - b->x;
    if (dx != 0.0)
        return dx >= 0.0 ? 1 : -1;
    return 0;
}

// The merge passes over elements of `Width` bytes (0: the width given at
// run time) ordered by `Compare`. With a fixed width and a comparator that
// says `Greater` without a call, short runs are sorted by insertion and
// runs are merged an element at a time without branches on the data
// (random input defeats the branch predictor, and a block copy of one or
// two elements costs more than it moves); otherwise runs of two are sorted
// directly and merged by blocks. Both are stable.
template <typename Compare, std::size_t Width>
struct Sorter {
    static constexpr bool kFast = Width != 0 && Compare::kGreater;
    static constexpr std::size_t kLeaf = 12;   // runs sorted by insertion
    std::size_t width;
    Compare compare;

    std::size_t W() const { return Width ? Width : width; }
    const char* At(const char* base, std::size_t i) const { return base + i * W(); }
    char* At(char* base, std::size_t i) const { return base + i * W(); }
    void Copy(char* to, const char* from, std::size_t count) const { std::memcpy(to, from, count * W()); }
    // Whether a sorts after b (compare(a, b) >= 1).
    bool Greater(const char* a, const char* b) const
    {
        if constexpr (kFast)
            return compare.Greater(a, b);
        else
            return compare(a, b) >= 1;
    }

    // Merges runs l (nl) and r (nr) into out, copying blocks.
    void MergeBlocks(const char* l, std::size_t nl, const char* r, std::size_t nr, char* out) const
    {
        std::size_t i = 0, j = 0;
        while (i < nl && j < nr) {
            std::size_t k = j;
            while (k < nr && compare(At(l, i), At(r, k)) >= 1)
                ++k;
            if (k > j) {
                Copy(out, At(r, j), k - j);
                out += (k - j) * W();
                j = k;
            }
            if (j >= nr)
                break;
            k = i;
            while (k < nl && compare(At(l, k), At(r, j)) < 1)
                ++k;
            Copy(out, At(l, i), k - i);
            out += (k - i) * W();
            i = k;
        }
        if (i < nl) {
            Copy(out, At(l, i), nl - i);
            out += (nl - i) * W();
        }
        if (j < nr)
            Copy(out, At(r, j), nr - j);
    }

    // Picks a if `second` is 0, b if it is 1, without a jump.
    static const char* Pick(const char* a, const char* b, std::size_t second)
    {
        const std::uintptr_t mask = 0 - static_cast<std::uintptr_t>(second);
        const auto ai = reinterpret_cast<std::uintptr_t>(a), bi = reinterpret_cast<std::uintptr_t>(b);
        return reinterpret_cast<const char*>(ai ^ ((ai ^ bi) & mask));
    }

    // Merges runs l (nl) and r (nr, nl or nl + 1, nl at least 1) into out
    // an element at a time, from both ends at once: the front takes the
    // left element unless the right one sorts strictly before it, the back
    // the right element unless the left one sorts strictly after it, nl
    // steps each, so that neither runs off its runs; with nr = nl + 1 one
    // element is left between them. Two independent chains of loads and
    // compares instead of one.
    void MergeElements(const char* l, std::size_t nl, const char* r, std::size_t nr, char* out) const
    {
        const char* lt = l + (nl - 1) * Width;   // last of the left run
        const char* rt = r + (nr - 1) * Width;   // last of the right run
        char* back = out + (nl + nr - 1) * Width;
        for (std::size_t k = 0; k < nl; ++k) {
            const std::size_t front = Greater(l, r);
            std::memcpy(out, Pick(l, r, front), Width);
            out += Width;
            r += front * Width;
            l += (1 - front) * Width;
            const std::size_t tail = Greater(lt, rt);
            std::memcpy(back, Pick(rt, lt, tail), Width);
            back -= Width;
            lt -= tail * Width;
            rt -= (1 - tail) * Width;
        }
        if (nr > nl)
            std::memcpy(out, l <= lt ? l : r, Width);
    }

    // Stable insertion sort of n elements in place.
    void Insertion(char* a, std::size_t n) const
    {
        typename Compare::Element held;
        static_assert(sizeof held == Width);
        for (std::size_t i = 1; i < n; ++i) {
            char* at = a + i * Width;
            if (!Greater(at - Width, at))
                continue;
            std::memcpy(&held, at, Width);
            do {
                std::memcpy(at, at - Width, Width);
                at -= Width;
            } while (at != a && Greater(at - Width, reinterpret_cast<const char*>(&held)));
            std::memcpy(at, &held, Width);
        }
    }

    // Sorts n elements at a with scratch c; 0 when the result is in a, 1
    // when in c.
    int Pass(char* a, char* c, std::size_t n) const
    {
        if constexpr (kFast) {
            if (n <= kLeaf) {
                Insertion(a, n);
                return 0;
            }
        }
        if (n <= 1)
            return 0;
        if (n == 2) {
            if (compare(a, a + W()) <= 0)
                return 0;
            Copy(c, a + W(), 1);
            Copy(c + W(), a, 1);
            return 1;
        }
        const std::size_t nl = n / 2, nr = n - nl;
        char *al = a, *ar = a + nl * W(), *cl = c, *cr = c + nl * W();
        const int sl = Pass(al, cl, nl), sr = Pass(ar, cr, nr);
        // Bring both runs to one side, then merge to the other.
        int side;   // where both runs lie now
        if (sl == 0 && sr == 0) {
            side = 0;
        } else if (sl == 1 && sr == 0) {
            Copy(al, cl, nl);
            side = 0;
        } else if (sl == 0 && sr == 1) {
            Copy(cl, al, nl);
            side = 1;
        } else {
            side = 1;
        }
        char* from = side == 0 ? a : c;
        char* to = side == 0 ? c : a;
        if (!Greater(At(from, nl - 1), At(from, nl)))
            return side;
        Engine& e = engine();
        if (e.progressCountdown-- == 1 && e.progressInterval != 0)
            e.progressCountdown = e.progressInterval;
        if constexpr (kFast)
            MergeElements(from, nl, from + nl * W(), nr, to);
        else
            MergeBlocks(from, nl, from + nl * W(), nr, to);
        return side == 0 ? 1 : 0;
    }
};

// By y, then x, exactly, as CompareYX: a sorts after b when a.y - b.y is
// above 0, or it is 0 and a.x - b.x is above 0 (no branches).
inline bool GreaterYX(const structDFPoint* a, const structDFPoint* b)
{
    const double dy = a->y - b->y, dx = a->x - b->x;
    const int above = dy > 0.0, level = dy == 0.0, right = dx > 0.0;
    return (above | (level & right)) != 0;
}

struct PointsYX {
    using Element = structDFPoint;
    static constexpr bool kGreater = true;
    int operator()(const void* a, const void* b) const { return CompareYX(a, b); }
    bool Greater(const void* a, const void* b) const
    {
        return GreaterYX(static_cast<const structDFPoint*>(a), static_cast<const structDFPoint*>(b));
    }
};

struct ByFunction {
    static constexpr bool kGreater = false;
    CompareFn f;
    int operator()(const void* a, const void* b) const { return f(a, b); }
};

struct TaggedPoint {
    structDFPoint p;
    std::int32_t tag;
};
static_assert(sizeof(structDFPoint) == 24);

int CompareTagged(const void* a, const void* b)
{
    return compare_points_yx(&static_cast<const TaggedPoint*>(a)->p, &static_cast<const TaggedPoint*>(b)->p);
}

// Tagged points by their point (the tag takes no part).
struct TaggedYX {
    using Element = TaggedPoint;
    static constexpr bool kGreater = true;
    int operator()(const void* a, const void* b) const { return CompareTagged(a, b); }
    bool Greater(const void* a, const void* b) const
    {
        return GreaterYX(&static_cast<const TaggedPoint*>(a)->p, &static_cast<const TaggedPoint*>(b)->p);
    }
};

bool SameXY(const structDFPoint& a, const structDFPoint& b) { return a.x == b.x && a.y == b.y; }

} // namespace

void merge_sort(void* base, std::size_t n, std::size_t width, CompareFn compare)
{
    if (n < 2 || width == 0)
        return;
    std::unique_ptr<char[]> scratch(new (std::nothrow) char[n * width]);
    if (!scratch) {
        std::qsort(base, n, width, compare);
        return;
    }
    Engine& e = engine();
    e.progressCountdown = 1;
    e.progressInterval = 100;
    char* a = static_cast<char*>(base);
    int side;
    if (compare == compare_points_yx && width == sizeof(structDFPoint))
        side = Sorter<PointsYX, sizeof(structDFPoint)>{width, {}}.Pass(a, scratch.get(), n);
    else if (compare == CompareTagged && width == sizeof(TaggedPoint))
        side = Sorter<TaggedYX, sizeof(TaggedPoint)>{width, {}}.Pass(a, scratch.get(), n);
    else
        side = Sorter<ByFunction, 0>{width, {compare}}.Pass(a, scratch.get(), n);
    if (side == 1)
        std::memcpy(base, scratch.get(), n * width);
    e.progressCountdown = 1;
}

int compare_points_yx(const void* pa, const void* pb) { return CompareYX(pa, pb); }

int compare_points_yx_descending(const void* a, const void* b) { return -compare_points_yx(a, b); }

void sort_points_yx(structDFPoint* points, std::size_t n) { merge_sort(points, n, sizeof(structDFPoint), compare_points_yx); }

int sort_and_drop_stacked_points()
{
    Engine& e = engine();
    Surface& s = *e.current;
    if (s.points.empty())
        return 1;
    const bool talk = e.settings.messageSwitch != 0;
    if (talk)
        cad_grtext(-1, Widen(message_text(20288, "Sorting")), 0);
    if (e.coordinateTolerance == 0.0)
        set_coordinate_tolerance();
    const std::size_t n = std::min<std::size_t>(s.vertex_count, s.points.size());
    std::size_t kept = 0;
    if (!s.point_tags.empty()) {
        std::vector<TaggedPoint> tagged;
        try {
            tagged.resize(n);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        for (std::size_t i = 0; i < n; ++i)
            tagged[i] = {s.points[i], i < s.point_tags.size() ? s.point_tags[i] : -1};
        merge_sort(tagged.data(), n, sizeof(TaggedPoint), CompareTagged);
        if (talk)
            cad_grtext(-1, Widen(message_text(20536, "Deleting stacked points")), 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (kept > 0 && SameXY(tagged[i].p, tagged[kept - 1].p)) {
                if (!e.quiet)
                    cad_grtext(-1, Widen(message_text(21233, "Error: stacked point")), 0);
                continue;
            }
            tagged[kept++] = tagged[i];
        }
        s.points.resize(kept);
        s.point_tags.resize(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            s.points[i] = tagged[i].p;
            s.point_tags[i] = tagged[i].tag;
        }
    } else {
        s.points.resize(n);
        sort_points_yx(s.points.data(), n);
        if (talk)
            cad_grtext(-1, Widen(message_text(20536, "Deleting stacked points")), 0);
        for (std::size_t i = 0; i < n; ++i) {
            if (kept > 0 && SameXY(s.points[i], s.points[kept - 1]))
                continue;
            s.points[kept++] = s.points[i];
        }
        s.points.resize(kept);
    }
    const std::size_t dropped = n - kept;
    s.vertex_count = s.point_count = static_cast<std::uint32_t>(kept);
    if (dropped > 0 && talk)
        cad_printf(message_text(20297, "\n%ld stacked point%s dropped,").c_str(), static_cast<long>(dropped),
                   dropped > 1 ? message_text(20126, "s").c_str() : "");
    if (dropped == 0)
        return 0;
    s.points.shrink_to_fit();
    s.point_tags.shrink_to_fit();
    return s.BreakVertexCount() != 0 ? -1 : 0;
}

} // namespace vl::surf
