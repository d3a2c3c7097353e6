// Contours on the grid: the run over the grid's full cells and the tracing
// of one level by marching squares, saddle cells paired by the heights
// around them, each contour walked back to its start and then followed
// forward; with the closed-regions switch, open contours are continued
// along the edge of the data into closed regions.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfContour.h"
#include "DfMessages.h"
#include "DfPolyline.h"
#include "DfSurfaceStore.h"
#include "DfText.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace vl::surf {
namespace {

// contour_on_grid fills one GridRun, publishes it through g_run and raises the level step by step;
// trace_level_on_grid then codes the cells that level may cross and scans them. A non-zero code
// hands control to FindContourStart and from there to TraceGridContour, which sends out points and
// uses up codes as it goes, so the codes double as the list of work left. With closed regions on,
// FollowBoundary and TraceGridContour call each other to carry an open contour around the data.
// Levels must rise within a run, because the list of candidate cells only moves forward.
enum : int { kDraw = 2 };
// The low four bits of a cell byte tell which corners are below the level: 1 bottom left, 2 bottom
// right, 4 top left, 8 top right. kPairing picks one of the two ways to join the edges of a saddle
// and has no meaning for other codes.
enum : std::uint8_t { kFull = 0x10, kPairing = 0x20, kCode = 0x0F };
// The order matters: opposite sides differ by two, so (side + 2) % 4 turns the side by which a
// cell is left into the side by which its neighbour is entered. kDi and kDj are indexed by these
// values.
enum Side : int { kBottom = 0, kRight = 1, kTop = 2, kLeft = 3 };

// A segment has a direction, with the corners below the level on its left: code 1, where just the
// bottom left corner is below, runs from bottom to left. Neighbours therefore agree, the exit edge
// of one cell being an entry edge of the next, and a contour can be followed either way without
// testing both ends.
struct Edges {
    Side entry, exit;
};
// Entry and exit edge per code; saddles (6, 9) and 0, 15 have none.
constexpr Edges kEdges[16] = {
    {kBottom, kBottom}, {kBottom, kLeft}, {kRight, kBottom}, {kRight, kLeft}, {kLeft, kTop},   {kBottom, kTop},
    {kBottom, kBottom}, {kRight, kTop},   {kTop, kRight},    {kBottom, kBottom}, {kTop, kBottom}, {kTop, kLeft},
    {kLeft, kRight},    {kBottom, kRight}, {kLeft, kBottom}, {kBottom, kBottom},
};
// The raw saddle codes are refused because they hold two segments; a walk must first turn them
// into the plain code of the segment it is on.
bool Traceable(int code) { return code >= 1 && code <= 14 && code != 6 && code != 9; }
// The other segment of a saddle cell.
int Partner(int code)
{
    // A saddle splits into two plain codes: 6 into 7 and 14 when paired, 4 and 2 when not; 9 into
    // 1 and 8 when paired, 11 and 13 when not. Tracing one of them leaves the other in the cell.
    switch (code) {
    case 7: return 14;
    case 14: return 7;
    case 4: return 2;
    case 2: return 4;
    case 1: return 8;
    case 8: return 1;
    case 11: return 13;
    case 13: return 11;
    default: return 0;
    }
}
constexpr int kDi[4] = {0, 1, 0, -1}, kDj[4] = {-1, 0, 1, 0};

// The state of a grid run.
struct GridRun {
    const Surface* s = nullptr;
    const double* xs = nullptr;   // column x, then row y (the node cache)
    const double* ys = nullptr;
    // These count cells. Nodes number one more each way, so node indices run up to nx and ny
    // inclusive, cell indices only to nx - 1 and ny - 1.
    int nx = 0, ny = 0;
    std::vector<std::uint8_t> cells;
    // The level in the grid's own precision, used for comparing corners; the points sent out carry
    // the engine's double value as z.
    float level = 0.0f;
    bool rescan = false;
    // The cell is the one beyond the exit edge and may lie outside the grid; the code is that of
    // the last cell traced. The last cell itself is found by stepping back across the exit side.
    int exitI = 0, exitJ = 0, exitCode = 0;   // continuation exit
    std::uint64_t limit = 0;                  // steps of one walk
    // The full cells by their lowest corner, and those a level may cross
    // (some corner below it, some not), so that a level visits only them.
    struct Span {
        float lo, hi;
        std::uint32_t cell;
    };
    std::vector<Span> spans;
    std::size_t nextSpan = 0;
    // Holds cells whose range reaches the current level. It is kept between levels, with cells
    // added from spans and dropped once all their corners are below.
    std::vector<Span> active;

    float Node(int i, int j) const { return s->grid[static_cast<std::size_t>(j) * (nx + 1) + i]; }
    bool HasValue(int i, int j) const
    {
        return i >= 0 && j >= 0 && i <= nx && j <= ny && Node(i, j) != no_value();
    }
    bool InGrid(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny; }
    // Unlike Code, this has no range check, so the indices must be known to lie in the grid.
    std::uint8_t& Cell(int i, int j) { return cells[static_cast<std::size_t>(j) * nx + i]; }
    // Zero outside the grid makes the border look like an uncoded cell, so walks stop there
    // without a test of their own.
    int Code(int i, int j) { return InGrid(i, j) ? Cell(i, j) & kCode : 0; }
    void SetCode(int i, int j, int code) { Cell(i, j) = static_cast<std::uint8_t>((Cell(i, j) & ~kCode) | code); }
    bool Paired(int i, int j) { return (Cell(i, j) & kPairing) != 0; }
};

// Points at a local of contour_on_grid, so it is valid only while that function's level loop runs.
GridRun* g_run = nullptr;

// A point on an edge of cell (i, j) at the level, from the edge's lower end;
// `upper` gets the edge's node that is not below the level.
structDFPoint EdgePoint(const GridRun& r, int i, int j, Side side, int& ui, int& uj)
{
    const float L = r.level;
    int ai = i, aj = j, bi = i + 1, bj = j;   // bottom
    if (side == kTop)
        aj = bj = j + 1;
    else if (side == kLeft)
        bi = i, bj = j + 1;
    else if (side == kRight)
        ai = bi = i + 1, bj = j + 1;
    const float z0 = r.Node(ai, aj), z1 = r.Node(bi, bj);
    const bool horizontal = aj == bj;
    const double cell = horizontal ? r.s->grid_cell_x : r.s->grid_cell_y;
    // The distance is measured from whichever end is lower. With a cell of 4 and a level of 12.5,
    // ends 10 and 20 give 2.5 * 4 / 10 = 1, and ends 20 and 10 give 4 - 1 = 3. The edge must be
    // crossed, one end below the level and the other not, or the divisor could be zero.
    double offset;
    if (z1 > z0)
        offset = static_cast<double>(static_cast<float>(L - z0)) * cell / static_cast<double>(static_cast<float>(z1 - z0));
    else
        offset = cell - static_cast<double>(static_cast<float>(L - z1)) * cell / static_cast<double>(static_cast<float>(z0 - z1));
    if (z0 < L)
        ui = bi, uj = bj;
    else
        ui = ai, uj = aj;
    structDFPoint p{r.xs[ai], r.ys[aj], engine().contourLevel};
    if (horizontal)
        p.x += offset;
    else
        p.y += offset;
    return p;
}

// The segment of a raw saddle entered through `side` (forward trace), or 0.
int EnteredSaddle(GridRun& r, int i, int j, int code, Side side)
{
    // Only two sides of each saddle can be entered going forward, since segments keep the low
    // corners on their left: left and right for 6, top and bottom for 9. The pairing then decides
    // which segment starts at that side.
    const bool paired = r.Paired(i, j);
    if (code == 6) {
        if (side == kLeft)
            return paired ? 14 : 4;
        if (side == kRight)
            return paired ? 7 : 2;
        cad_fail(message_text(22457, "trace(4)").c_str());
        return 0;
    }
    if (side == kTop)
        return paired ? 8 : 11;
    if (side == kBottom)
        return paired ? 1 : 13;
    return 0;
}

void FollowBoundary(GridRun& r, int lastCode, int ci, int cj, int endI, int endJ);

// Emits one contour from its first cell (i, j) with code `code`.
void TraceGridContour(GridRun& r, int code, int i, int j, bool closed, bool continuation)
{
    Engine& e = engine();
    if (!Traceable(code)) {
        cad_fail(message_text(22454, "trace(1)").c_str());
        return;
    }
    int endI = 0, endJ = 0;
    // Besides the point, this yields the node at the start edge that is not below the level; the
    // boundary walk ends when it reaches that node.
    const structDFPoint start = EdgePoint(r, i, j, kEdges[code].entry, endI, endJ);
    // A continuation adds its points to the polyline already begun. With closed regions on, open
    // contours are begun as closed too, because the boundary walk supplies the missing part.
    if (!continuation)
        contour_polyline_begin(closed || e.closedRegions ? 1 : 0, 0, e.contourLevel);
    contour_polyline_vertex(start);
    const int startI = i, startJ = j;
    int ni = i, nj = j;
    for (std::uint64_t steps = 0;; ++steps) {
        const int stored = r.Code(i, j);
        // A raw saddle keeps its second segment as a plain code: traced as 7, a paired 6 becomes
        // 14. The scan may already have passed this cell, hence the request for another one.
        if (stored == 6 || stored == 9) {
            const int other = Partner(code);
            if (other == 0)
                cad_fail(message_text(22455, "trace(2)").c_str());
            r.SetCode(i, j, other);
            r.rescan = true;
        } else {
            r.SetCode(i, j, 0);
        }
        const Side out = kEdges[code].exit;
        int ui = 0, uj = 0;
        const structDFPoint p = EdgePoint(r, i, j, out, ui, uj);
        ni = i + kDi[out];
        nj = j + kDj[out];
        // The start cell's code has been used up or replaced by its partner by now, so a closed
        // contour is ended by position rather than by the code found there.
        const bool back = closed && ni == startI && nj == startJ;
        int next = back ? 0 : r.Code(ni, nj);
        if (next == 6 || next == 9)
            next = EnteredSaddle(r, ni, nj, next, static_cast<Side>((out + 2) % 4));
        // No segment ahead means the edge of the data or a cell already used up. The last point is
        // sent only for an open contour; on a closed one it would repeat the first.
        if (next == 0 || !Traceable(next) || steps > r.limit) {
            if (!closed)
                contour_polyline_vertex(p);
            break;
        }
        contour_polyline_vertex(p);
        i = ni;
        j = nj;
        code = next;
    }
    if (e.closedRegions && !closed) {
        // A continuation reports where it left the data and leaves the polyline open for the
        // boundary walk that called it. This also keeps the mutual calls from nesting deeper than
        // one walk and one continuation.
        if (continuation) {
            r.exitI = ni;
            r.exitJ = nj;
            r.exitCode = code;
            return;
        }
        FollowBoundary(r, code, ni, nj, endI, endJ);
    }
    contour_polyline_end();
}

// Walks back from coded cell (i, j) to its contour's first cell and traces
// the contour from there.
void FindContourStart(GridRun& r, int i, int j)
{
    int code = r.Code(i, j);
    // One segment of a saddle is chosen to begin with; its partner stays in the cell and is picked
    // up by a later scan.
    if (code == 6)
        code = r.Paired(i, j) ? 7 : 4;
    else if (code == 9)
        code = r.Paired(i, j) ? 8 : 11;
    const int si = i, sj = j;
    bool closed = false;
    for (std::uint64_t steps = 0; steps <= r.limit; ++steps) {
        if (!Traceable(code)) {
            cad_fail(message_text(22460, "strace(3)").c_str());
            break;
        }
        const Side in = kEdges[code].entry;
        const int ni = i + kDi[in], nj = j + kDj[in];
        int next = r.Code(ni, nj);
        // Nothing leads into this cell, so the contour is open and begins here.
        if (next == 0)
            break;
        // Entered from the side of the current cell: the neighbour's segment
        // leaves through the opposite edge of `in`.
        const Side from = static_cast<Side>((in + 2) % 4);
        // Going backward, the segment wanted is the one that leaves through the shared edge: for 6
        // that can only be top or bottom, for 9 left or right, the reverse of the sides in
        // EnteredSaddle.
        if (next == 6) {
            if (from == kTop)
                next = r.Paired(ni, nj) ? 7 : 4;
            else if (from == kBottom)
                next = r.Paired(ni, nj) ? 14 : 2;
            else {
                cad_fail(message_text(22458, "strace(1)").c_str());
                break;
            }
        } else if (next == 9) {
            if (from == kLeft)
                next = r.Paired(ni, nj) ? 1 : 11;
            else if (from == kRight)
                next = r.Paired(ni, nj) ? 8 : 13;
            else {
                cad_fail(message_text(22459, "strace(2)").c_str());
                break;
            }
        }
        i = ni;
        j = nj;
        code = next;
        if (i == si && j == sj) {
            closed = true;
            break;
        }
    }
    if (closed) {
        // The contour is traced from the start cell's own segment.
        i = si;
        j = sj;
        code = r.Code(i, j);
        if (code == 6)
            code = r.Paired(i, j) ? 7 : 4;
        else if (code == 9)
            code = r.Paired(i, j) ? 8 : 11;
    }
    TraceGridContour(r, code, i, j, closed, false);
}

// Start node and heading of the boundary walk from the edge through which
// a contour left cell (i, j).
void BoundaryStart(Side exit, int i, int j, int& ni, int& nj, Side& heading)
{
    // The node chosen is the end of the exit edge that is not below the level, on the right of the
    // contour, and the heading leads along that edge away from the crossing. Leaving through the
    // top gives the cell's top right node, heading right.
    switch (exit) {
    case kLeft: ni = i, nj = j + 1, heading = kTop; break;
    case kBottom: ni = i, nj = j, heading = kLeft; break;
    case kTop: ni = i + 1, nj = j + 1, heading = kRight; break;
    case kRight: ni = i + 1, nj = j, heading = kBottom; break;
    }
}

// One way on from a boundary node. The grid edge in direction dir is also a side of the tested
// cell, and codes lists the segments that enter the cell through that side, meaning that a contour
// comes in across the walk's path. corner tells that taking it is a turn, so the node must be sent
// out first.
struct Move {
    Side dir = kTop;
    int ci, cj;              // cell tested, relative to the node
    int codes[3];            // plain codes entering there (0: none)
    int saddle, paired, unpaired;
    bool corner;
};

void EmitNode(const GridRun& r, int i, int j)
{
    contour_polyline_vertex({r.xs[i], r.ys[j], engine().contourLevel});
}

void FollowBoundary(GridRun& r, int lastCode, int ci, int cj, int endI, int endJ)
{
    // The arguments name the cell beyond the exit, so one step back across the exit side gives the
    // last cell traced.
    const Side exit = kEdges[lastCode].exit;
    int i = 0, j = 0;
    Side heading = kTop;
    BoundaryStart(exit, ci - kDi[exit], cj - kDj[exit], i, j, heading);
    // The contour left and entered next to the same node, so that single corner completes the
    // region.
    if (i == endI && j == endJ) {
        EmitNode(r, i, j);
        return;
    }
    // Headings: kRight (+x), kTop (+y), kLeft (-x), kBottom (-y).
    for (std::uint64_t steps = 0; steps <= r.limit; ++steps) {
        if (cad_usrbrk())
            return;
        // The moves are tried in the order left turn, straight on, right turn, with turning back
        // as the last resort. The walk so keeps to the outer rim of the valued nodes, with the
        // data on its right.
        Move moves[3]{};
        int count = 3;
        bool fallback = true;
        Side back = kLeft;
        switch (heading) {
        case kRight:
            moves[0] = {kTop, 0, 0, {4, 12, 14}, 6, 14, 4, true};
            moves[1] = {kRight, 0, -1, {8, 10, 11}, 9, 8, 11, false};
            moves[2] = {kBottom, -1, -1, {2, 3, 0}, 0, 0, 0, true};
            back = kLeft;
            break;
        case kLeft:
            moves[0] = {kBottom, -1, -1, {2, 3, 7}, 6, 7, 2, true};
            moves[1] = {kLeft, -1, 0, {1, 5, 13}, 9, 1, 13, false};
            moves[2] = {kTop, 0, 0, {4, 12, 0}, 0, 0, 0, true};
            back = kRight;
            break;
        case kTop:
            moves[0] = {kLeft, -1, 0, {1, 5, 13}, 9, 1, 13, true};
            moves[1] = {kTop, 0, 0, {4, 12, 14}, 6, 14, 4, false};
            moves[2] = {kRight, 0, -1, {8, 10, 0}, 0, 0, 0, true};
            if (i == r.nx || !r.HasValue(i + 1, j)) {
                count = 2;
                back = kBottom;
            } else {
                fallback = false;
            }
            break;
        case kBottom:
            moves[0] = {kRight, 0, -1, {8, 10, 11}, 9, 8, 11, true};
            moves[1] = {kBottom, -1, -1, {2, 3, 7}, 6, 7, 2, false};
            moves[2] = {kLeft, -1, 0, {1, 5, 0}, 0, 0, 0, true};
            if (i == 0 || !r.HasValue(i - 1, j)) {
                count = 2;
                back = kTop;
            } else {
                fallback = false;
            }
            break;
        }
        const Move* taken = nullptr;
        // The first direction whose neighbour node has a value wins, even if no contour crosses
        // the edge to it.
        for (int m = 0; m < count && !taken; ++m)
            if (r.HasValue(i + kDi[moves[m].dir], j + kDj[moves[m].dir]))
                taken = &moves[m];
        Side dir = heading;
        if (taken) {
            dir = taken->dir;
            const int ti = i + taken->ci, tj = j + taken->cj;
            int code = r.Code(ti, tj);
            // A saddle of 0 marks a move that expects none. Without the second test an uncoded
            // cell would match it, and Paired would then read a cell that may lie outside the
            // grid.
            if (code == taken->saddle && code != 0)
                code = r.Paired(ti, tj) ? taken->paired : taken->unpaired;
            // Unused slots in codes are 0, so an uncoded cell has to be ruled out before the
            // search.
            if (code != 0 && std::find(taken->codes, taken->codes + 3, code) != taken->codes + 3) {
                if (taken->corner)
                    EmitNode(r, i, j);
                TraceGridContour(r, code, ti, tj, false, true);
                const Side out = kEdges[r.exitCode].exit;
                // The contour met on the way has been added to the outline; the walk goes on from
                // where that contour left the data, with a new heading.
                BoundaryStart(out, r.exitI - kDi[out], r.exitJ - kDj[out], i, j, heading);
                if (i == endI && j == endJ) {
                    EmitNode(r, i, j);
                    return;
                }
                continue;
            }
        } else if (fallback) {
            dir = back;
        } else {
            dir = moves[2].dir;
        }
        const int ti = i + kDi[dir], tj = j + kDj[dir];
        if (ti < 0 || tj < 0 || ti > r.nx || tj > r.ny)
            return;   // nowhere to go: the region stays as far as it came
        // Nodes are sent only where the direction changes, so a straight run along several cells
        // adds no points in between.
        if (dir != heading) {
            EmitNode(r, i, j);
            heading = dir;
        }
        i = ti;
        j = tj;
        if (i == endI && j == endJ) {
            EmitNode(r, i, j);
            return;
        }
    }
}

} // namespace

void trace_level_on_grid()
{
    if (!g_run)
        return;
    GridRun& r = *g_run;
    Engine& e = engine();
    // Narrowed once here, so that the range tests and the corner codes use the same value and
    // cannot disagree.
    r.level = static_cast<float>(e.contourLevel);
    const float L = r.level;
    const float none = no_value();
    // Cells all of whose corners lie at or above the level keep code 0, as
    // do those all below it (code 15); only the others are classified.
    while (r.nextSpan < r.spans.size() && r.spans[r.nextSpan].lo < L)
        r.active.push_back(r.spans[r.nextSpan++]);
    // A cell whose highest corner equals the level stays, because a corner at the level counts as
    // not below it.
    r.active.erase(std::remove_if(r.active.begin(), r.active.end(), [L](const GridRun::Span& c) { return c.hi < L; }),
                   r.active.end());
    // Cells join in order of their lowest corner; sorting by cell number restores the row and
    // column order of the scan.
    std::sort(r.active.begin(), r.active.end(), [](const GridRun::Span& a, const GridRun::Span& b) { return a.cell < b.cell; });
    for (const GridRun::Span& span : r.active) {
        // The cell number is j * nx + i: with nx = 10, cell 37 is column 7 of row 3.
        const int i = static_cast<int>(span.cell % static_cast<std::uint32_t>(r.nx));
        const int j = static_cast<int>(span.cell / static_cast<std::uint32_t>(r.nx));
        {
            std::uint8_t& cell = r.Cell(i, j);
            const float bl = r.Node(i, j), br = r.Node(i + 1, j), tl = r.Node(i, j + 1), tr = r.Node(i + 1, j + 1);
            int code = (bl < L ? 1 : 0) | (br < L ? 2 : 0) | (tl < L ? 4 : 0) | (tr < L ? 8 : 0);
            if (code == 15)
                code = 0;
            std::uint8_t byte = static_cast<std::uint8_t>(kFull | code);
            // In a saddle the corners are compared with up to eight nodes just outside the cell.
            // If they are higher on the whole, the two high corners are joined, else the two low
            // ones. With corners 8, 12, 11, 9 (bottom left, bottom right, top left, top right),
            // level 10 and outer nodes of 5, the code is 9 and the sum 40, so the pairing bit is
            // set and segments 1 and 8 cut off the low corners.
            if (code == 6 || code == 9) {
                long long sum = 0;
                auto add = [&](float corner, int ni, int nj) {
                    if (ni < 0 || nj < 0 || ni > r.nx || nj > r.ny)
                        return;
                    // Nodes without a value have no say. The clamp keeps the conversion to an
                    // integer in range, and eight such terms cannot overflow the sum.
                    const float z = r.Node(ni, nj);
                    if (z != none)
                        sum += static_cast<long long>(std::clamp(static_cast<float>(corner - z), -1.0e15f, 1.0e15f));
                };
                if (i > 0) {
                    add(bl, i - 1, j);
                    add(tl, i - 1, j + 1);
                }
                if (j > 0) {
                    add(bl, i, j - 1);
                    add(br, i + 1, j - 1);
                }
                if (i < r.nx - 1) {
                    add(br, i + 2, j);
                    add(tr, i + 2, j + 1);
                }
                if (j < r.ny - 1) {
                    add(tl, i, j + 2);
                    add(tr, i + 1, j + 2);
                }
                // The bit has opposite senses in the two saddles: for 9 it joins the high corners,
                // for 6 the low ones. That is why the signs differ.
                if ((code == 9 && sum > 0) || (code == 6 && sum < 0))
                    byte |= kPairing;
            }
            cell = byte;
        }
    }
    if (e.displayMode == kDraw && e.settings.colourCycling)
        set_current_color(colour_of_class(e.cyclePosition));
    cad_grtext(-1, Widen(format_number(e.contourLevel)), 0);
    // Scans in row and column order, again while a saddle was split.
    r.rescan = true;
    // This ends because another pass needs a raw saddle to have been split, and a split one is a
    // plain code from then on.
    while (r.rescan) {
        r.rescan = false;
        for (const GridRun::Span& span : r.active) {
            const int i = static_cast<int>(span.cell % static_cast<std::uint32_t>(r.nx));
            const int j = static_cast<int>(span.cell / static_cast<std::uint32_t>(r.nx));
            if (r.Code(i, j) != 0)
                FindContourStart(r, i, j);
        }
    }
    advance_colour_cycle();
}

void contour_on_grid()
{
    Engine& e = engine();
    Surface& s = *e.current;
    // Gridding can fail to produce a grid, so the test is repeated before going on.
    if (s.grid.empty()) {
        grid_current_surface(0);
        if (s.grid.empty())
            return;
    }
    if (s.grid_zmin == s.grid_zmax) {
        cad_printf(message_text(20511, "\nNo contours - surface is at a constant of %s").c_str(), format_fixed(s.grid_zmin));
        return;
    }
    const double* cache = build_grid_node_cache();
    if (!cache || s.grid_nx < 1 || s.grid_ny < 1
        || s.grid.size() < (static_cast<std::size_t>(s.grid_nx) + 1) * (static_cast<std::size_t>(s.grid_ny) + 1)) {
        report_out_of_memory();
        return;
    }
    GridRun run;
    run.s = &s;
    run.nx = s.grid_nx;
    run.ny = s.grid_ny;
    run.xs = cache;
    run.ys = cache + s.grid_nx + 1;
    e.gridNodeColumns = static_cast<std::uint32_t>(s.grid_nx) + 1;
    e.gridNodeRows = static_cast<std::uint32_t>(s.grid_ny) + 1;
    try {
        run.cells.assign(static_cast<std::size_t>(s.grid_nx) * s.grid_ny, 0);
    } catch (const std::bad_alloc&) {
        cad_printf(message_text(20137, "\nInsufficient memory for using %ld grid cells for contouring").c_str(),
                   static_cast<long>(s.grid_nx) * s.grid_ny);
        return;
    }
    // A cell holds at most two segments, so a walk along a contour needs no more than twice the
    // number of cells; the limit stops one that would circle without end.
    run.limit = 2 * static_cast<std::uint64_t>(run.cells.size()) + 8;
    cad_grtext(-1, Widen(message_text(20512, "Contouring on grid")), 0);
    // Kept before the cycle start overwrites it. Returns before the CAD settings are saved must
    // put it back themselves; later it travels in saved.colourIndex.
    const int keptIndex = e.settings.currentColourIndex;
    e.cyclePosition = e.settings.cycleStart;
    e.settings.currentColourIndex = colour_of_class(e.cyclePosition);
    bool any = false;
    try {
        for (int j = 0; j < run.ny; ++j)
            for (int i = 0; i < run.nx; ++i) {
                const bool full =
                    run.HasValue(i, j) && run.HasValue(i + 1, j) && run.HasValue(i, j + 1) && run.HasValue(i + 1, j + 1);
                run.Cell(i, j) = full ? kFull : 0;
                any = any || full;
                if (full) {
                    const float z[4] = {run.Node(i, j), run.Node(i + 1, j), run.Node(i, j + 1), run.Node(i + 1, j + 1)};
                    // Only cells with four valued corners are listed, so the others never get a
                    // code and contours end at them as at the grid's border.
                    run.spans.push_back({*std::min_element(z, z + 4), *std::max_element(z, z + 4),
                                         static_cast<std::uint32_t>(j) * static_cast<std::uint32_t>(run.nx) + i});
                }
            }
    } catch (const std::bad_alloc&) {
        e.settings.currentColourIndex = keptIndex;
        report_out_of_memory();
        return;
    }
    // trace_level_on_grid takes cells from the front while their lowest corner is below the level,
    // which needs this order.
    std::stable_sort(run.spans.begin(), run.spans.end(),
                     [](const GridRun::Span& a, const GridRun::Span& b) { return a.lo < b.lo; });
    if (!any) {
        e.settings.currentColourIndex = keptIndex;
        cad_printf("%s", message_text(20138, "\nGrid is undefined, no contours").c_str());
        return;
    }
    ContourCadState saved;
    saved.colourIndex = keptIndex;
    // From here on every path must reach restore_cad_settings, so the refused interval is handled
    // by a branch instead of a return.
    save_cad_settings(saved, s);
    const double step = contour_step(s.grid_zmin, s.grid_zmax);
    std::int64_t k = 0;
    if (!(step > 0.0) || !first_level_index(s.grid_zmin, step, k)) {
        cad_printf("%s", message_text(0, "\nNo contours - the interval does not fit the elevation range").c_str());
    } else {
        g_run = &run;
        for (;;) {
            // Multiplying afresh keeps rounding errors from adding up over many levels. With a
            // step of 5 and elevations from 12.3 to 27, k starts at 3 and the levels are 15, 20
            // and 25.
            const double level = static_cast<double>(k) * step;
            if (level > s.grid_zmax)
                break;
            e.contourLevel = level;
            e.contourTrace = 1;
            trace_level_on_grid();
            e.contourTrace = 0;
            ++k;
            // A break by the user takes effect between levels; the contours already sent out
            // remain, and the settings are still set back below.
            if (cad_usrbrk())
                break;
        }
        g_run = nullptr;
    }
    flush_graphics_polyline();
    run.cells.clear();
    restore_cad_settings(saved);
    cad_grtext(-1, Widen(FormatMessage(message_text(20141, "Contour Interval: %s").c_str(), format_fixed(step))), 0);
}

} // namespace vl::surf
