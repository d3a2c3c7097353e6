/*
 * Estimates the height of a surface at a point by blending the planes of nearby triangles.
 * Centroids of source triangles are triangulated into a second TIN, kept in one static state until
 * the source surface or its tinSerial changes. For an estimate the point is put into that TIN's
 * triangle table, edges are flipped until the circumcentre test is content, and the centroids now
 * joined to the point become the blend's nodes. The table is then put back for the next point.
 * Several steps read engine().current, so it is switched between the two surfaces and must be the
 * source again on return.
 */
#include "DfBlend.h"

#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfLookup.h"
#include "DfMessages.h"
#include "DfSort.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

namespace vl::surf {
namespace {

constexpr std::size_t kBlock = 1000;
// At most one of these bits is set by MarkNew or a Fill call: it names the corner of the record
// that is the inserted point, table.point.
constexpr std::uint16_t kPointFlags = kTriPointIsI | kTriPointIsJ0 | kTriPointIsJ1;

// The neighbour slot of an edge code.
TriRecord*& Slot(TriRecord& t, int code) { return code == 1 ? t.nb1 : code == 2 ? t.nb2 : t.nb4; }

// The code of the directed edge a-b in t (1 I-J0, 2 J0-J1, 4 J1-I), 0 when
// t has no such edge.
int EdgeCode(const TriRecord& t, std::uint32_t a, std::uint32_t b)
{
    // Direction counts: two triangles on either side of an edge run along it in opposite senses,
    // so asking a neighbour for b-a finds the shared edge and cannot match the edge a-b itself.
    if (t.I == a && t.J0 == b)
        return 1;
    if (t.J0 == a && t.J1 == b)
        return 2;
    if (t.J1 == a && t.I == b)
        return 4;
    return 0;
}

void EdgeEnds(const TriRecord& t, int code, std::uint32_t& a, std::uint32_t& b)
{
    a = code == 1 ? t.I : code == 2 ? t.J0 : t.J1;
    b = code == 1 ? t.J0 : code == 2 ? t.J1 : t.I;
}

bool Removed(const TriRecord& t) { return (t.flags & kTriRemoved) != 0; }

// The sign decides which corner of a new record becomes I: the one that sorts last of the three.
// The Do functions and FlipPair rely on this, since it rules out some pairings of edge codes.
int Cmp(const Surface& s, std::uint32_t a, std::uint32_t b) { return compare_points_yx(&s.points[a], &s.points[b]); }

// Must run before the first change to a record. The copy is taken before kTriSaved is set, so
// putting it back also clears the flag and the record can be saved again during the next
// insertion. A second call in the same insertion does nothing, which keeps the oldest state in the
// undo list.
void Save(TriangleTable& table, TriRecord& t)
{
    if (t.flags & kTriSaved)
        return;
    TriRecord copy;
    std::memcpy(&copy, &t, sizeof copy);
    table.undo.emplace_back(&t, copy);
    t.flags |= kTriSaved;
}

// Hands out records from blocks of 1000 that stay where they are when another block is added, so
// links between records remain valid. With used at 2500 the record is index 500 of blocks[2].
// Blocks are reused after a restore, hence the clearing. The record starts out as saved, so Save
// never lists it: a restore drops it by resetting used. Returns null when memory runs out.
TriRecord* NewRecord(TriangleTable& table)
{
    const std::size_t block = table.used / kBlock;
    if (block >= table.blocks.size()) {
        try {
            table.blocks.push_back(std::make_unique<TriRecord[]>(kBlock));
        } catch (const std::bad_alloc&) {
            report_out_of_memory();
            return nullptr;
        }
    }
    TriRecord* t = &table.blocks[block][table.used % kBlock];
    ++table.used;
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->flags = kTriSaved;
    return t;
}

void Queue(TriangleTable& table, TriRecord* t) { table.queue.push_back(t); }

// A new record's corners, links and flags (its number stays 0).
void Fill(TriRecord* t, std::uint32_t i, std::uint32_t j0, std::uint32_t j1, TriRecord* n1, TriRecord* n2,
          TriRecord* n4, std::uint16_t flags)
{
    t->I = i;
    t->J0 = j0;
    t->J1 = j1;
    t->nb1 = n1;
    t->nb2 = n2;
    t->nb4 = n4;
    t->flags = static_cast<std::uint16_t>(kTriSaved | flags);
}

// Records whether p is a corner of t and, if so, lists t in fresh, where interp_z looks for the
// point's neighbours. A record without p is left unmarked.
void MarkNew(TriangleTable& table, TriRecord* t)
{
    const std::uint32_t p = table.point;
    const std::uint16_t flag = t->I == p ? kTriPointIsI : t->J0 == p ? kTriPointIsJ0 : t->J1 == p ? kTriPointIsJ1 : 0;
    if (!flag)
        return;
    t->flags |= flag;
    table.fresh.push_back(t);
}

// Turns n's link to `from` towards `to`.
void AdjustNeighbour(TriangleTable& table, TriRecord* to, TriRecord* from, TriRecord* n)
{
    if (!n)
        return;
    // A null n is a hull edge with nothing beyond it. Otherwise n may belong to the prepared
    // table, so it is saved before its link changes.
    Save(table, *n);
    for (const int code : {1, 2, 4}) {
        if (Slot(*n, code) == from) {
            Slot(*n, code) = to;
            return;
        }
    }
    cad_alert(message_text(21966, "adjust_neighbor:internal error"));
}

// Links every record of the table with its neighbours across shared edges.
void LinkTable(TriangleTable& table)
{
    for (TriRecord& t : table.records) {
        for (const int code : {1, 2, 4}) {
            if (Slot(t, code))
                continue;
            std::uint32_t a, b;
            EdgeEnds(t, code, a, b);
            // The triangle across edge a-b has a as a corner, so only the triangles at a need
            // searching. Both links are set at once, and the other side then skips its slot. A
            // slot still null after the loop marks a hull edge.
            for (const std::uint32_t other : table.vertexTriangles[a]) {
                TriRecord& n = table.records[other];
                const int back = &n == &t ? 0 : EdgeCode(n, b, a);
                if (back) {
                    Slot(t, code) = &n;
                    Slot(n, back) = &t;
                    break;
                }
            }
        }
    }
}

// Replaces t by three triangles that meet at p: q on edge I-J0, r on J1-I and u on J0-J1. All
// three records are obtained before anything is changed, so running out of memory leaves the links
// and t untouched. Then t's outer neighbours are turned to the new records and t is marked
// removed, not erased, because older pointers to it may still be queued.
void SplitTriangle(const Surface& s, TriangleTable& table, TriRecord* t)
{
    const std::uint32_t p = table.point;
    TriRecord* q = NewRecord(table);
    TriRecord* r = NewRecord(table);
    TriRecord* u = NewRecord(table);
    if (!q || !r || !u)
        return;
    Fill(q, t->I, t->J0, p, t->nb1, u, r, kTriPointIsJ1);
    Fill(r, t->I, p, t->J1, q, u, t->nb4, kTriPointIsJ0);
    if (Cmp(s, p, t->J0) < 0)
        Fill(u, t->J0, t->J1, p, t->nb2, r, q, kTriPointIsJ1);
    else
        Fill(u, p, t->J0, t->J1, q, t->nb2, r, kTriPointIsI);
    AdjustNeighbour(table, q, t, t->nb1);
    AdjustNeighbour(table, r, t, t->nb4);
    AdjustNeighbour(table, u, t, t->nb2);
    // u is queued but not listed as fresh: its corners J0 and J1 already reach interp_z through q
    // and r, or through the records that flips put in their place.
    table.fresh.push_back(q);
    table.fresh.push_back(r);
    Save(table, *t);
    t->flags |= kTriRemoved;
    Queue(table, q);
    Queue(table, r);
    Queue(table, u);
}

void CollectHullEdges(const Surface& s, TriangleTable& table)
{
    table.hullLeft.clear();
    table.hullRight.clear();
    for (TriRecord& t : table.records) {
        if (!t.nb1)
            table.hullLeft.push_back(&t);
        if (!t.nb2)
            (Cmp(s, t.J1, t.J0) >= 0 ? table.hullRight : table.hullLeft).push_back(&t);
        if (!t.nb4)
            table.hullRight.push_back(&t);
    }
}

// Links n to the queued new triangles that share an edge through the
// inserted point with it.
void LinkNewTriangle(TriangleTable& table, TriRecord* n)
{
    // n is not queued yet, so this loop meets the hull triangles made before it. Neighbours on the
    // hull share the edge from p to their common hull vertex, and this is where that edge gets
    // linked.
    for (std::size_t i = table.queueHead; i < table.queue.size(); ++i) {
        TriRecord* q = table.queue[i];
        if (q == n || !(q->flags & kPointFlags) || Removed(*q))
            continue;
        for (const int code : {1, 2, 4}) {
            if (Slot(*n, code))
                continue;
            std::uint32_t a, b;
            EdgeEnds(*n, code, a, b);
            if (a != table.point && b != table.point)
                continue;
            const int back = EdgeCode(*q, b, a);
            if (back && !Slot(*q, back)) {
                Save(table, *q);
                Slot(*n, code) = q;
                Slot(*q, back) = n;
            }
        }
        if (n->nb1 && n->nb2 && n->nb4)
            return;
    }
}

void AddHullTriangle(const Surface& s, TriangleTable& table, TriRecord* t, int code)
{
    const std::uint32_t p = table.point;
    std::uint32_t a, b;
    EdgeEnds(*t, code, a, b);
    const structDFPoint &P = s.points[p], &A = s.points[a], &B = s.points[b];
    // Attaches only where p lies strictly to the right of a-b, the outer side. For a = (0,0), b =
    // (0,-1) and p = (-1,0) the value is -1 and a triangle is made; p on the edge's line gives 0
    // and none is made.
    if (!((A.x - P.x) * (B.y - P.y) - (A.y - P.y) * (B.x - P.x) < 0))
        return;
    TriRecord* n = NewRecord(table);
    if (!n)
        return;
    Save(table, *t);
    // Every call below passes a rotation of p, b, a, so the new triangle runs along the shared
    // edge in reverse. The branches choose the rotation that puts the last-sorting corner at I,
    // and link is the code that edge b-a then has in n. For code 1 with p as I, the shared edge
    // J0-I becomes n's J0-J1, code 2.
    auto make = [&](std::uint32_t i, std::uint32_t j0, std::uint32_t j1, std::uint16_t flag, int link) {
        Fill(n, i, j0, j1, nullptr, nullptr, nullptr, flag);
        Slot(*n, link) = t;
    };
    if (code == 1) {
        if (Cmp(s, t->I, p) < 0)
            make(p, t->J0, t->I, kTriPointIsI, 2);
        else
            make(t->I, p, t->J0, kTriPointIsJ0, 4);
    } else if (code == 4) {
        if (Cmp(s, p, t->I) < 0)
            make(t->I, t->J1, p, kTriPointIsJ1, 1);
        else
            make(p, t->I, t->J1, kTriPointIsI, 2);
    } else if (Cmp(s, t->J0, t->J1) <= 0) {
        if (Cmp(s, p, t->J1) < 0)
            make(t->J1, t->J0, p, kTriPointIsJ1, 1);
        else
            make(p, t->J1, t->J0, kTriPointIsI, 2);
    } else if (Cmp(s, t->J0, p) >= 0) {
        make(t->J0, p, t->J1, kTriPointIsJ0, 4);
    } else {
        make(p, t->J1, t->J0, kTriPointIsI, 2);
    }
    Slot(*t, code) = n;
    LinkNewTriangle(table, n);
    table.fresh.push_back(n);
    Queue(table, n);
}

// Joins a point outside the TIN to the hull edges that face it. The lists are gathered once, from
// the unchanged table, and stay valid for later points because a restore brings back the same free
// edges. Slots are tested again here since an edge may have been filled moments earlier through
// the other list.
void AttachToHull(const Surface& s, TriangleTable& table)
{
    if (!table.hullCollected) {
        CollectHullEdges(s, table);
        table.hullCollected = true;
    }
    for (TriRecord* t : table.hullLeft) {
        if (!t->nb1)
            AddHullTriangle(s, table, t, 1);
        if (!t->nb2)
            AddHullTriangle(s, table, t, 2);
    }
    for (TriRecord* t : table.hullRight) {
        if (!t->nb2)
            AddHullTriangle(s, table, t, 2);
        if (!t->nb4)
            AddHullTriangle(s, table, t, 4);
    }
}

// The two records that replace f and s by the other diagonal of their
// quadrilateral (f's edge e1 is s's edge e2).
bool FlipPair(TriangleTable& table, TriRecord* f, TriRecord* s, int e1, int e2, const Surface& surface)
{
    TriRecord* a = NewRecord(table);
    TriRecord* b = NewRecord(table);
    if (!a || !b)
        return false;
    if (e1 == 1 && e2 == 2) {
        Fill(a, s->I, f->J1, f->I, b, f->nb4, s->nb4, 0);
        Fill(b, s->I, s->J0, f->J1, s->nb1, f->nb2, a, 0);
        AdjustNeighbour(table, a, f, f->nb4);
        AdjustNeighbour(table, a, s, s->nb4);
        AdjustNeighbour(table, b, s, s->nb1);
        AdjustNeighbour(table, b, f, f->nb2);
    } else if (e1 == 1 && e2 == 4) {
        Fill(a, f->I, s->J0, f->J1, s->nb1, b, f->nb4, 0);
        if (Cmp(surface, f->J1, s->J0) < 0)
            Fill(b, s->J0, f->J0, f->J1, s->nb2, f->nb2, a, 0);
        else
            Fill(b, f->J1, s->J0, f->J0, a, s->nb2, f->nb2, 0);
        AdjustNeighbour(table, a, s, s->nb1);
        AdjustNeighbour(table, a, f, f->nb4);
        AdjustNeighbour(table, b, s, s->nb2);
        AdjustNeighbour(table, b, f, f->nb2);
    } else if (e1 == 2 && e2 == 4) {
        Fill(a, f->I, f->J0, s->J0, f->nb1, s->nb1, b, 0);
        Fill(b, f->I, s->J0, f->J1, a, s->nb2, f->nb4, 0);
        AdjustNeighbour(table, a, f, f->nb1);
        AdjustNeighbour(table, a, s, s->nb1);
        AdjustNeighbour(table, b, s, s->nb2);
        AdjustNeighbour(table, b, f, f->nb4);
    } else {
        cad_alert(e1 == 1   ? message_text(21959, "flip_pair:internal error")
                  : e1 == 2 ? message_text(21960, "flip_pair:internal error 2")
                            : message_text(21961, "flip_pair:internal error 3"));
        return false;
    }
    Save(table, *f);
    Save(table, *s);
    // Only a flip that touches a triangle at the inserted point can yield new ones there. MarkNew
    // checks each result, as flipping an edge that ends at p leaves one of the two without p.
    const bool carried = ((f->flags | s->flags) & kPointFlags) != 0;
    f->flags |= kTriRemoved;
    s->flags |= kTriRemoved;
    if (carried) {
        MarkNew(table, a);
        MarkNew(table, b);
    }
    Queue(table, a);
    Queue(table, b);
    return true;
}

bool TryFlip(const Surface& surface, TriangleTable& table, TriRecord* f, TriRecord* s, int e1, int e2)
{
    return maybe_flip(surface, *f, *s, e1, e2, nullptr) && FlipPair(table, f, s, e1, e2, surface);
}

bool DoIJ0(const Surface& surface, TriangleTable& table, TriRecord* t)
{
    TriRecord* n = t->nb1;
    if (!n)
        return false;
    const int code = n->nb2 == t ? 2 : n->nb4 == t ? 4 : 0;
    if (!code) {
        cad_alert(message_text(21952, "do_I_J0:internal error"));
        return false;
    }
    return TryFlip(surface, table, t, n, 1, code);
}

bool DoJ0J1(const Surface& surface, TriangleTable& table, TriRecord* t)
{
    TriRecord* n = t->nb2;
    if (!n)
        return false;
    if (n->nb1 == t)
        return TryFlip(surface, table, n, t, 1, 2);
    if (n->nb2 == t)
        return false;
    if (n->nb4 == t)
        return TryFlip(surface, table, t, n, 2, 4);
    cad_alert(message_text(21953, "do_J0_J1:internal error"));
    return false;
}

// Here t takes the place of the second triangle, since its code 4 is the larger one, and the
// neighbour goes first.
bool DoJ1I(const Surface& surface, TriangleTable& table, TriRecord* t)
{
    TriRecord* n = t->nb4;
    if (!n)
        return false;
    const int code = n->nb1 == t ? 1 : n->nb2 == t ? 2 : 0;
    if (!code) {
        cad_alert(message_text(21954, "do_J1_I:internal error"));
        return false;
    }
    return TryFlip(surface, table, n, t, code, 4);
}

} // namespace

// Turns (x, y) by the angle with the given cosine and sine. Passing the negated sine of an edge's
// direction brings a vector into the edge's own frame, and the plain sine takes it back out.
void rotate_plan_vector(double cosine, double sine, double x, double y, double& outX, double& outY)
{
    outX = x * cosine - y * sine;
    outY = x * sine + y * cosine;
}

// Adds the point's hull triangles without any flipping. As in insert_point_with_flips, the undo
// list is emptied first, so an earlier insertion must have been restored before this call or its
// changes become permanent.
int attach_to_hull(Surface& s, TriangleTable& table, const structDFPoint& p)
{
    s.points[table.point] = p;
    table.queue.clear();
    table.queueHead = 0;
    table.undo.clear();
    table.fresh.clear();
    AttachToHull(s, table);
    return 0;
}

// Returns 1 when the shared edge should give way to the other diagonal. Both circumcentres lie on
// the edge's perpendicular bisector, so each is described by one signed offset from the edge,
// measured from f's J0 along the edge. The difference of the offsets is handed back on request. An
// edge of zero length is never flipped and leaves difference unset.
int maybe_flip(const Surface& s, const TriRecord& f, const TriRecord& t, int e1, int e2, double* difference)
{
    if (e1 != 1 && e1 != 2) {
        cad_alert(message_text(21958, "maybe_flip:internal error"));
        return 0;
    }
    const structDFPoint& o = s.points[f.J0];
    const structDFPoint& toward = s.points[e1 == 1 ? f.I : f.J1];
    const double L = std::hypot(toward.x - o.x, toward.y - o.y);
    if (!(L > 0))
        return 0;
    const double ex = (toward.x - o.x) / L, ey = (toward.y - o.y) / L;
    auto offset = [&](std::uint32_t v) {
        double sv, tv;
        rotate_plan_vector(ex, -ey, s.points[v].x - o.x, s.points[v].y - o.y, sv, tv);
        // With the edge from (0,0) to (L,0), this is the height of the centre equally far from
        // both ends and from (sv, tv). For L = 4 and an apex at (2,1) it gives (1 - 4) / 2 = -1.5;
        // for the opposite apex (2,-1) it gives 1.5.
        return (tv + sv * (sv - L) / tv) / 2.0;
    };
    const double q1 = offset(e1 == 1 ? f.J1 : f.I);
    const double q2 = offset(e2 == 2 ? t.I : t.J0);
    if (difference)
        *difference = std::fabs(q1 - q2);
    // f lies on the negative side of the edge for code 1 and on the positive side for code 2,
    // hence the turned comparison. With code 2 the offsets -1.5 and 1.5 call for a flip. Equal
    // offsets mean four points on one circle; refusing those keeps a pair from flipping back and
    // forth.
    return (e1 == 1 && q2 < q1) || (e1 == 2 && q1 < q2) ? 1 : 0;
}

// Builds the table for engine().current from its adjacency fans and returns 0, or 1 when there is
// no usable TIN or memory runs out. Triangles are numbered in fan order, which LocateTriangleSweep
// relies on to work out a record's index.
int prepare_triangle_table(TriangleTable& table)
{
    Surface& s = *engine().current;
    const std::uint32_t n = s.vertex_count;
    if (s.points.empty() || !s.HasTin() || n == 0 || s.adjacency_start.size() < n)
        return 1;
    try {
        // One slot past the last vertex is kept for the inserted point. vertex_count stays as it
        // is, so the slot is not part of the TIN.
        s.points.resize(std::max<std::size_t>(s.points.size(), static_cast<std::size_t>(n) + 1));
        table = TriangleTable{};
        table.point = n;
        table.firstTriangle.assign(n, -1);
        table.vertexTriangles.assign(n, {});
        std::uint32_t begin = 0;
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::uint32_t end = std::min<std::size_t>(s.adjacency_start[j], s.adjacency_list.size());
            // adjacency_start[j] is the end of j's neighbours and the previous end is their
            // beginning. Neighbours at 4, 5 and 6 (begin 4, end 7) give two triangles, from the
            // pairs 4-5 and 5-6.
            for (std::uint32_t k = begin + 1; k < end; ++k) {
                const auto number = static_cast<std::uint32_t>(table.records.size());
                if (table.firstTriangle[j] < 0)
                    table.firstTriangle[j] = number;
                TriRecord t;
                std::memset(static_cast<void*>(&t), 0, sizeof t);
                t.I = j;
                t.J0 = s.adjacency_list[k - 1];
                t.J1 = s.adjacency_list[k];
                t.number = number;
                table.records.push_back(t);
                for (const std::uint32_t v : {t.I, t.J0, t.J1}) {
                    auto& list = table.vertexTriangles[v];
                    if (std::find(list.begin(), list.end(), number) == list.end())
                        list.push_back(number);
                }
            }
            begin = std::max(begin, end);
        }
        // Links are pointers into records, so they can be set only once the vector has stopped
        // growing.
        LinkTable(table);
        table.saved = table.records;
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        return 1;
    }
    return 0;
}

// Places p in the spare slot, joins it to the containing triangle or, when that is null, to the
// hull, and flips edges until no queued triangle wants another. The changed table stays in place
// for interp_z; restore_triangle_table must follow before the next insertion.
int insert_point_with_flips(Surface& s, TriangleTable& table, const structDFPoint& p, TriRecord* containing)
{
    s.points[table.point] = p;
    table.queue.clear();
    table.queueHead = 0;
    table.undo.clear();
    table.fresh.clear();
    if (containing)
        SplitTriangle(s, table, containing);
    else
        AttachToHull(s, table);
    // After a flip the head is not advanced: t is now marked removed, so the next pass steps over
    // it. Its two replacements wait at the tail, which carries the check outward as far as flips
    // keep happening.
    while (table.queueHead < table.queue.size()) {
        TriRecord* t = table.queue[table.queueHead];
        if (!Removed(*t) && (DoIJ0(s, table, t) || DoJ0J1(s, table, t) || DoJ1I(s, table, t)))
            continue;
        ++table.queueHead;
    }
    return 0;
}

void restore_triangle_table(TriangleTable& table)
{
    // Every change went through the undo list: putting its records back
    // restores the table without reading the untouched ones.
    for (const auto& entry : table.undo)
        std::memcpy(static_cast<void*>(entry.first), &entry.second, sizeof(TriRecord));
    table.touched = table.undo.size();
    table.undo.clear();
    table.fresh.clear();
    table.queue.clear();
    table.queueHead = 0;
    // Frees the added records for reuse in one step; no restored record links to them any longer.
    table.used = 0;
}

// ---- The blended-planes estimate --------------------------------------------------

namespace {

struct SourceTriangle {
    std::uint32_t v[3];
    double constant = 0;
};

// One entry per centroid vertex, filled on first use by PlaneValue. A, B and C are second-order
// terms that stay 0 here, which leaves a plain plane.
struct PlaneRecord {
    double sx = 0, sy = 0, A = 0, B = 0, C = 0;
    unsigned flags = 0;   // 1 slopes known, 4 constant known
};

// The centroid surface with what was built from it, and the source it
// belongs to.
struct CentroidState {
    std::unique_ptr<Surface> surface;
    const Surface* source = nullptr;
    std::uint64_t sourceSerial = 0;
    std::vector<SourceTriangle> triangles;
    std::vector<PlaneRecord> planes;
    std::vector<std::uint32_t> lowest;
    TriangleTable table;
    bool tablePrepared = false;
};

CentroidState& Centroid()
{
    static CentroidState state;
    return state;
}

// Locates p in a fan triangle of the current TIN by the sweep from the
// vertex at p's height upwards, skipping fans wholly above p by the
// lowest-neighbour table.
bool LocateTriangleSweep(const structDFPoint& p, std::uint32_t& number, std::uint32_t& position,
                         const TriangleTable& table)
{
    Engine& e = engine();
    const Surface& s = *e.current;
    const std::uint32_t n = s.vertex_count;
    if (!s.HasTin() || n < 2)
        return false;
    if (!e.lowestNeighbourBuilt)
        build_lowest_neighbour_table();
    if (!(p.x >= s.point_min.x && p.x <= s.point_max.x))
        return false;
    const double span = s.point_max.y - s.point_min.y;
    // First guess at the vertex, as if heights were evenly spread: for y from 0 to 100, 11
    // vertices and p.y = 35 it is 3.5, so 3. The two loops then correct it, which needs the
    // vertices in ascending y. A p.y outside the range falls outside 0 to n - 1 and is rejected.
    const double estimate = span > 0 ? (p.y - s.point_min.y) / span * (n - 1) : 0.0;
    if (!(estimate >= 0.0 && estimate <= static_cast<double>(n - 1)))
        return false;
    std::uint32_t i = static_cast<std::uint32_t>(estimate);
    if (i == 0)
        i = 1;
    while (i > 1 && s.points[i].y > p.y)
        --i;
    while (i < n - 1 && s.points[i].y < p.y)
        ++i;
    const bool table_ = e.lowestNeighbourBuilt && e.lowestNeighbour.size() >= n;
    for (std::uint32_t v = i; v < n; ++v) {
        if (table_ && s.points[e.lowestNeighbour[v]].y > p.y)
            continue;
        const std::uint32_t end = s.adjacency_start[v];
        if (end == 0)
            break;
        const std::uint32_t start = s.adjacency_start[v - 1];
        for (std::uint32_t k = end - 1; k > start; --k) {
            if (test_fan_triangle(v, k, p)) {
                // Repeats the numbering of prepare_triangle_table: the fan's first triangle has k
                // = start + 1. With start 4, k 6 and firstTriangle 10 the record is 11.
                number = static_cast<std::uint32_t>(table.firstTriangle[v] + (k - start - 1));
                position = k;
                return true;
            }
        }
    }
    return false;
}

// Rebuilds the state from scratch for source and returns 0 only if the centroids could be
// triangulated; fewer than three give no TIN. Both ways out after the loop leave source current.
int BuildCentroidSurface(CentroidState& c, Surface& source)
{
    Engine& e = engine();
    c = CentroidState{};
    try {
        c.surface = std::make_unique<Surface>();
        c.surface->points.reserve(source.face_count);
        c.triangles.reserve(source.face_count);
    } catch (const std::bad_alloc&) {
        report_out_of_memory();
        c = CentroidState{};
        return 1;
    }
    e.current = &source;
    const std::uint32_t n = std::min<std::uint32_t>(source.vertex_count, source.adjacency_start.size());
    std::uint32_t begin = 0;
    for (std::uint32_t v = 0; v < n; ++v) {
        const std::uint32_t end = std::min<std::size_t>(source.adjacency_start[v], source.adjacency_list.size());
        for (std::uint32_t k = begin + 1; k < end; ++k) {
            const std::uint32_t a = source.adjacency_list[k - 1], b = source.adjacency_list[k];
            // Leaves out triangles whose circumcentre is off the surface, and degenerate ones that
            // have none. The test reads engine().current, which is why source was made current
            // above.
            if (!circumcentre_test(v, a, b, k))
                continue;
            const structDFPoint &P = source.points[v], &A = source.points[a], &B = source.points[b];
            // A centroid's z is not a height but the index of its source triangle. It travels with
            // the point, so the triangle can still be found if triangulation gives the vertices
            // another order.
            c.surface->points.push_back(
                {(P.x + A.x + B.x) / 3.0, (P.y + A.y + B.y) / 3.0, static_cast<double>(c.triangles.size())});
            c.triangles.push_back({{v, a, b}, 0.0});
        }
        begin = std::max(begin, end);
    }
    Surface& cs = *c.surface;
    cs.vertex_count = cs.point_count = static_cast<std::uint32_t>(cs.points.size());
    e.current = &cs;
    if (cs.vertex_count >= 3)
        triangulate_surface();
    update_extents(cs);
    if (cs.HasTin()) {
        build_lowest_neighbour_table();
        c.lowest.swap(e.lowestNeighbour);
        release_lowest_neighbour_table();
    }
    e.current = &source;
    c.source = &source;
    c.sourceSerial = source.tinSerial;
    c.planes.assign(cs.vertex_count, PlaneRecord{});
    return cs.HasTin() ? 0 : 1;
}

// The node's plane value at p (before its weight).
double PlaneValue(CentroidState& c, std::uint32_t vertex, const structDFPoint& p)
{
    const Surface& cs = *c.surface;
    const Surface& src = *c.source;
    PlaneRecord& plane = c.planes[vertex];
    const structDFPoint& centroid = cs.points[vertex];
    SourceTriangle& t = c.triangles[static_cast<std::size_t>(centroid.z)];
    const structDFPoint &V0 = src.points[t.v[0]], &V1 = src.points[t.v[1]], &V2 = src.points[t.v[2]];
    if (!(plane.flags & 1)) {
        // Solves the plane through the three corners for its slopes. With V1 = (0,0,0), V2 =
        // (1,0,2) and V0 = (0,1,3), D is 1, sx is 2 and sy is 3. D is the corners' doubled plan
        // area; collinear corners were already left out when the centroids were gathered.
        const double D = (V2.x - V1.x) * (V0.y - V1.y) - (V0.x - V1.x) * (V2.y - V1.y);
        plane.sx = -((V2.y - V1.y) * (V0.z - V1.z) - (V0.y - V1.y) * (V2.z - V1.z)) / D;
        plane.sy = ((V2.x - V1.x) * (V0.z - V1.z) - (V0.x - V1.x) * (V2.z - V1.z)) / D;
        plane.flags |= 1;
    }
    if (!(plane.flags & 4)) {
        // The corners' offsets from the centroid add up to zero, so the slope terms cancel and,
        // with A, B and C at 0, the constant is the mean corner height: heights 1, 2 and 6 give 3.
        double sum = 0.0;
        for (const structDFPoint* V : {&V0, &V1, &V2}) {
            const double ux = V->x - centroid.x, uy = V->y - centroid.y;
            sum += V->z - (plane.A * ux * ux + plane.B * ux * uy + plane.C * uy * uy) / 6.0 -
                   (plane.sx * ux + plane.sy * uy) / 2.0;
        }
        t.constant = sum / 3.0;
        plane.flags |= 4;
    }
    return (p.x - centroid.x) * plane.sx + (p.y - centroid.y) * plane.sy + t.constant;
}

} // namespace

// Finds the centre in the frame of edge b-a, with b as origin, by the same formula as maybe_flip,
// then turns it back. Returns false, leaving centre unset, when a and b coincide or c lies on
// their line. The centre's z is 0.
bool circumcentre(std::uint32_t a, std::uint32_t b, std::uint32_t c, structDFPoint& centre)
{
    const Surface& s = *engine().current;
    const structDFPoint &A = s.points[a], &B = s.points[b], &C = s.points[c];
    const double L = std::hypot(A.x - B.x, A.y - B.y);
    if (!(L > 0))
        return false;
    const double ex = (A.x - B.x) / L, ey = (A.y - B.y) / L;
    double sv, tv;
    rotate_plan_vector(ex, -ey, C.x - B.x, C.y - B.y, sv, tv);
    if (tv == 0.0)
        return false;
    const double q = (tv + sv * (sv - L) / tv) / 2.0;
    double mx, my;
    rotate_plan_vector(ex, ey, L / 2.0, q, mx, my);
    centre = {B.x + mx, B.y + my, 0.0};
    return true;
}

// Tells whether the circumcentre falls on the current surface. The triangle's own fan position k
// is tried first as the cheap case; otherwise a lookup searches the whole surface with three
// settings overridden, and these are put back afterwards.
int circumcentre_test(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t k)
{
    Engine& e = engine();
    structDFPoint m;
    if (!circumcentre(a, b, c, m))
        return 0;
    if (test_fan_triangle(a, k, m))
        return 1;
    const LookupSettings saved = e.lookup;
    e.lookup.optionBits &= ~2u;
    e.lookup.lookupMode = 0;
    e.lookup.derivativeOrder = 0;
    const int found = z_at_point(m);
    e.lookup.optionBits = saved.optionBits;
    e.lookup.lookupMode = saved.lookupMode;
    e.lookup.derivativeOrder = saved.derivativeOrder;
    release_lowest_neighbour_table();
    return found;
}

// Blends the planes of the centroids joined to the inserted point, so it must run between the
// insertion and the restore. noNeighbour starts at 1 and is cleared only when a value was really
// formed, which tells a true height of 0 from a failure.
double interp_z(const structDFPoint& p, int* noNeighbour)
{
    CentroidState& c = Centroid();
    TriangleTable& table = c.table;
    std::map<std::uint32_t, double> nodes;   // vertex -> weight, in index order
    for (const TriRecord* t : table.fresh) {
        if (Removed(*t))
            continue;
        const std::uint32_t corners[3] = {t->I, t->J0, t->J1};
        if (std::find(corners, corners + 3, table.point) == corners + 3)
            continue;
        for (const std::uint32_t v : corners)
            if (v != table.point)
                nodes.emplace(v, 1.0);
    }
    if (noNeighbour)
        *noNeighbour = 1;
    if (nodes.empty())
        return 0.0;
    // Only the surface interpolation method 7 blends: any other leaves the
    // estimate without neighbours (one alert for the estimate).
    if (engine().lookup.surfaceInterpolation != 7) {
        cad_alert(message_text(21920, "interp_z: error"));
        return 0.0;
    }
    const Surface& cs = *c.surface;
    double wmax = 0.0;
    for (auto& [v, w] : nodes) {
        const double dx = p.x - cs.points[v].x, dy = p.y - cs.points[v].y;
        const double d2 = dx * dx + dy * dy;
        if (d2 == 0.0) {
            // At a centroid the weight has no finite value: its own plane.
            if (noNeighbour)
                *noNeighbour = 0;
            return PlaneValue(c, v, p);
        }
        w = 1.0 / d2;
        wmax = std::max(wmax, w);
    }
    double sum = 0.0, total = 0.0;
    for (auto& [v, w] : nodes) {
        // Dividing by the largest weight first keeps the squares at 1 or below, so they cannot
        // overflow. For distances 1 and 2 the weights become 1 and 0.0625, and plane values 10 and
        // 27 blend to 11.6875 / 1.0625 = 11. A far node whose square drops to 0 is skipped.
        w = (w / wmax) * (w / wmax);
        if (w > 0.0) {
            sum += PlaneValue(c, v, p) * w;
            total += w;
        }
    }
    if (!(total > 0.0))
        return 0.0;
    if (noNeighbour)
        *noNeighbour = 0;
    return sum / total;
}

// Sets p.z and returns 1 on success. If the centroid surface or its table cannot be built, it
// returns 0 with p unchanged; if the point finds no neighbours, it returns 0 with p.z set to 0.
int blended_planes_z(structDFPoint& p)
{
    Engine& e = engine();
    Surface* source = e.current;
    CentroidState& c = Centroid();
    c.table.used = 0;
    // The centroid surface belongs to one source surface and TIN.
    if (!c.surface || c.source != source || c.sourceSerial != source->tinSerial) {
        if (!source->HasTin() || BuildCentroidSurface(c, *source) != 0) {
            c = CentroidState{};
            e.current = source;
            return 0;
        }
    }
    Surface& cs = *c.surface;
    if (!c.tablePrepared) {
        e.current = &cs;
        const int failed = prepare_triangle_table(c.table);
        e.current = source;
        if (failed)
            return 0;
        c.tablePrepared = true;
    }
    // The centroid TIN current, its own lowest-neighbour table in place for
    // the sweep, then held beside it again.
    std::vector<std::uint32_t> engineTable;
    // The swaps move the tables without copying. The engine's own table waits in engineTable while
    // the centroid one is in use, and a table built during the sweep is kept in c.lowest for the
    // next point.
    engineTable.swap(e.lowestNeighbour);
    const bool engineBuilt = e.lowestNeighbourBuilt;
    e.lowestNeighbour.swap(c.lowest);
    e.lowestNeighbourBuilt = !e.lowestNeighbour.empty();
    e.current = &cs;
    std::uint32_t number = 0, position = 0;
    const bool inside = LocateTriangleSweep(p, number, position, c.table);
    if (e.lowestNeighbourBuilt && c.lowest.empty())
        c.lowest.swap(e.lowestNeighbour);
    e.lowestNeighbour.swap(engineTable);
    e.lowestNeighbourBuilt = engineBuilt;
    bool passes = false;
    if (inside) {
        const TriRecord& t = c.table.records[number];
        passes = circumcentre_test(t.I, t.J0, t.J1, position) != 0;
    }
    e.current = source;
    if (passes) {
        const std::uint32_t bits = e.lookup.optionBits;
        e.lookup.optionBits &= ~2u;
        structDFPoint q{p.x, p.y, p.z};
        const int found = z_at_point(q);
        e.lookup.optionBits = bits;
        if (found) {
            p.z = q.z;
            return 1;
        }
    }
    // A point outside the centroid TIN still gets an estimate, through the hull triangles that
    // join it to the nearest edges facing it.
    insert_point_with_flips(cs, c.table, p, inside ? &c.table.records[number] : nullptr);
    int none = 1;
    p.z = interp_z(p, &none);
    restore_triangle_table(c.table);
    return none ? 0 : 1;
}

void release_centroid_surface() { Centroid() = CentroidState{}; }

// Null until a centroid surface exists. The pointer ends with the state, at a release or when
// another source or TIN causes a rebuild.
const Surface* centroid_surface() { return Centroid().surface.get(); }

TriangleTable* centroid_triangle_table() { return Centroid().tablePrepared ? &Centroid().table : nullptr; }

} // namespace vl::surf
