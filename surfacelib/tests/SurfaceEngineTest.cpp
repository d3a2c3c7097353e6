// The surface engine inside the library: records and the surface list,
// number texts and prompts, engine start and colour map, sorting and
// stacked points, name checks and selection, the command table, point
// intake and the TIN with break lines; the sort and the TIN also against
// numpy and scipy where python3 has them.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfCommands.h"
#include "DfIntake.h"
#include "DfMessages.h"
#include "DfSort.h"
#include "DfSurfaceStore.h"
#include "DfText.h"
#include "Delaunay.h"
#include "Mesaform.h"
#include "Predicates.h"
#include "SurfacePeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <stdlib.h>

using namespace vl::surf;

namespace {

// Fixture shared by the tests below. The engine is one process-wide object reached through
// engine(), so surfaces, settings, log text and scripted answers would carry over from test to
// test; SetUp clears them, which is why tests can reuse names and compare the whole log.
class SurfaceEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The guard lasts until SetUp returns, so the whole reset happens under one lock. The
        // mutex is recursive: a called function may take it again on this thread without blocking
        // itself.
        std::lock_guard<std::recursive_mutex> guard(engine_lock());
        clear_all_surfaces();
        init_engine();
        clear_engine_log();
        cad_script_replies({});
    }
    void TearDown() override
    {
        // -1 turns the failing of copies off. A test that stops at an ASSERT inside its copy loop
        // would otherwise leave it armed for the next test.
        engine().copyFailAt = -1;
        // Limits and filters that a test switched on, such as maxSideOn or filterElev, must not
        // reach later intakes and TINs.
        reset_engine_settings();
    }
};

// Names in list order, so a comparison with a literal vector checks the order of the list as well
// as its contents. The built-in "." record is not among them.
std::vector<std::string> EngNames()
{
    std::vector<std::string> names;
    for (const auto& s : engine().named)
        names.push_back(s->name);
    return names;
}

// Loads the points through the normal intake and returns the engine's own record, not a copy. The
// 1 replaces what a surface of that name held before. The name must be one that intake accepts,
// since the lookup result is dereferenced directly, and the reference ends with the record.
Surface& EngWithPoints(const char* name, std::vector<structDFPoint> pts)
{
    intake_points(name, 1, 0, pts.size(), pts.data(), true);
    return *find_surface(name);
}

// The same seed gives the same points on each run, so a failure can be repeated. x and y lie
// between 0 and span, z between 0 and a tenth of it; the braces fix the order of the three draws.
std::vector<structDFPoint> EngRandomPoints(int n, unsigned seed, double span = 100.0)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, span);
    std::vector<structDFPoint> pts(n);
    for (auto& p : pts)
        p = {u(rng), u(rng), u(rng) / 10.0};
    return pts;
}

// Triangles (sorted vertex triples by position) of the current surface.
std::set<std::vector<std::pair<double, double>>> EngTriangles(const Surface& s)
{
    // Keyed by coordinates and not by index, because cleaning and triangulating sort the points
    // and so renumber them. Two TINs can then be compared even when their vertex numbers differ.
    std::set<std::vector<std::pair<double, double>>> out;
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        std::vector<std::pair<double, double>> t = {{s.points[a].x, s.points[a].y},
                                                     {s.points[b].x, s.points[b].y},
                                                     {s.points[c].x, s.points[c].y}};
        // Sorting the corners makes the entry independent of the corner a triangle starts at and
        // of its winding.
        std::sort(t.begin(), t.end());
        out.insert(t);
    });
    return out;
}

// Exact comparison without a tolerance, in order. A NaN in either list makes the result false,
// since NaN is not equal to itself.
bool EngSame(const std::vector<structDFPoint>& a, const std::vector<structDFPoint>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const structDFPoint& p, const structDFPoint& q) {
               return p.x == q.x && p.y == q.y && p.z == q.z;
           });
}

CadReply EngReply(const char* text, int result = kRtNorm)
{
    return {result, Widen(text)};
}

// Whether python3 can import `module` (the peers numpy and scipy).
bool EngPythonHas(const char* module) { return SurfacePeerHas(module); }

// Runs a Python program that reads float64 values from the file argv[1]
// and writes int64 values to the file argv[2]; the values it wrote, its
// output in `out`.
std::vector<std::int64_t> EngPythonInts(const std::string& program, const std::vector<double>& in, std::string& out)
{
    return SurfacePeerProgram<std::int64_t>(program, in, out);
}

} // namespace

// Checks lookup by name, the neighbour in the sorted list, and the extents of a record that has a
// point but no vertices.
TEST_F(SurfaceEngine, SurfaceListLookupsAndExtents)
{
    EXPECT_EQ(find_surface("."), &engine().dot);
    EXPECT_EQ(find_surface("a"), nullptr);
    // With no named surfaces there is no predecessor for a null name; once the list has entries,
    // the same call gives the built-in record, as checked below.
    EXPECT_EQ(find_surface_predecessor(nullptr), nullptr);
    EngWithPoints("a", {{1, 2, 3}});
    EngWithPoints(".B", {{1, 2, 3}});
    // Lookup ignores case: both spellings must give the same record, not two equal ones.
    EXPECT_EQ(find_surface("a"), find_surface("A"));
    EXPECT_EQ(find_surface(".b"), find_surface(".B"));   // only "." itself is the built-in
    EXPECT_NE(find_surface(".B"), &engine().dot);
    EXPECT_EQ(find_surface_predecessor("A"), find_surface(".B"));   // ".B" sorts first
    EXPECT_EQ(find_surface_predecessor(nullptr), &engine().dot);

    Surface empty;
    empty.point_min = {7, 8, 9};
    empty.points.push_back({1, 1, 1});
    // One point is present but vertex_count is still 0. The x minimum must keep its old 7 while
    // the z minimum becomes the no-value marker, and the surface still counts as modified.
    update_extents(empty);   // no vertices yet
    EXPECT_EQ(empty.point_min.x, 7);
    // The marker is a float and point_min.z is wider, so the comparison is made at float width.
    EXPECT_EQ(static_cast<float>(empty.point_min.z), no_value());
    EXPECT_TRUE(empty.flags & kFlagModified);
    std::uint32_t bits;
    const float marker = no_value();
    // The bytes are copied out because the exact bit pattern matters here, not just the value.
    // 0xFF000000 is sign 1, exponent 254 and fraction 0, the finite number -2^127, so the marker
    // compares equal to itself, which a NaN would not.
    std::memcpy(&bits, &marker, 4);
    EXPECT_EQ(bits, 0xFF000000u);
}

// Makes the copy fail at its first step, then its second and so on until one attempt gets through.
// After each failure the destination must be empty and the source unchanged.
TEST_F(SurfaceEngine, FailedCopiesLeaveTheDestinationEmptyAndTheSourceIntact)
{
    Surface& src = EngWithPoints("SRC", EngRandomPoints(50, 3));
    engine().current = &src;
    ASSERT_EQ(triangulate_surface(), 0);
    src.description = "ground";
    src.layer = "TIN";
    // From here to the tgrid the optional parts of the record are filled, so that copying each of
    // them is also among the steps that can fail.
    build_face_list(src);
    src.grid.assign(12, 1.0f);
    src.derivatives.assign(4 * src.vertex_count, 0.5f);
    src.stats = std::make_unique<std::array<float, 12>>();
    src.tgrid = std::make_unique<Surface>();
    src.tgrid->points = {{1, 1, 1}};
    // Snapshots taken before the first attempt; comparing the source with itself would not reveal
    // damage done by a failed copy.
    const auto points = src.points;
    const auto list = src.adjacency_list;

    int failures = 0;
    // The loop has no bound of its own. It ends when at is past the last step of the copy, so that
    // nothing fails and copy_surface_record returns nonzero.
    for (int at = 0;; ++at) {
        Surface dest;
        // Old contents in the destination, so the check below also shows that a failed copy leaves
        // neither the new data nor the previous data.
        dest.points = {{9, 9, 9}};
        engine().copyFailAt = at;
        const int ok = copy_surface_record(dest, src, "COPY");
        engine().copyFailAt = -1;
        ASSERT_TRUE(EngSame(src.points, points));
        ASSERT_EQ(src.adjacency_list, list);
        if (ok) {
            EXPECT_EQ(dest.name, "COPY");
            EXPECT_TRUE(EngSame(dest.points, points));
            ASSERT_TRUE(dest.tgrid);
            // The nested surface must be duplicated. Sharing the pointer would leave two owners
            // for one object.
            EXPECT_NE(dest.tgrid.get(), src.tgrid.get());
            EXPECT_EQ(dest.description, "ground");
            break;
        }
        ++failures;
        EXPECT_TRUE(dest.points.empty() && dest.name.empty() && !dest.tgrid && dest.grid.empty()) << "at " << at;
    }
    EXPECT_GE(failures, 10);   // every allocation of the copy was failed once
    free_surface_data(src);
}

// The break line is stored as vertex numbers that outlive the TIN. Freeing the derived data must
// keep them, and a plain triangulation must then put the same break edges back without
// insert_break_lines being called again.
TEST_F(SurfaceEngine, DerivedDataFreedThenRebuiltGivesTheSameTin)
{
    auto pts = EngRandomPoints(300, 11);
    Surface& s = EngWithPoints("REBUILD", pts);
    engine().current = &s;
    start_break_line(0);
    append_break_point({10, 10, 1});
    append_break_point({90, 80, 2});
    ASSERT_EQ(insert_break_lines(0), 0);
    // Taken by value before the data is freed, as the rebuilt TIN is compared with it.
    const auto first = EngTriangles(s);
    const auto breaks = s.break_vertices;
    free_derived_data(s);
    EXPECT_FALSE(s.HasTin());
    EXPECT_EQ(s.break_vertices, breaks);
    ASSERT_EQ(triangulate_surface(), 0);
    EXPECT_EQ(EngTriangles(s), first);
}

// Checks how numbers are written and read. format_number turns to exponent form at 1e6 but writes
// 999999.5 in full; format_fixed writes 1e6 as 1000000 and lets 1e-7 become 0.
TEST_F(SurfaceEngine, NumberTextsAndTidyIntervals)
{
    const struct {
        double x;
        const char* number;
    } texts[] = {{0.0005, "0.0005"}, {1e6, "1e+06"}, {999999.5, "999999.5"}, {-12.5, "-12.5"},
                 {2.5, "2.5"}, {3.0, "3"}, {0.0, "0"}};
    for (const auto& t : texts)
        EXPECT_STREQ(format_number(t.x), t.number) << t.x;
    EXPECT_STREQ(format_fixed(1e6), "1000000");
    EXPECT_STREQ(format_fixed(1e-7), "0");

    // The result points into a small set of buffers used in turn. This call and the seven in the
    // loop fill eight, so the text is still intact; one more call overwrites it through the same
    // pointer. A caller that needs a text for longer must copy it.
    const char* first = format_number(1.25);
    for (int i = 0; i < 7; ++i)
        format_number(100 + i);
    EXPECT_STREQ(first, "1.25");   // eight results stay valid together
    format_number(42);
    EXPECT_STREQ(first, "42");     // the ninth takes the first one's buffer

    // Expected values from a Python transcription of the rule.
    const double spans[][2] = {{0.0009, 0}, {10, 10}, {10.0001, 20}, {1, 1}, {70.0 / 16, 5},
                               {37.5 / 16, 2.5}, {0.37, 0.5}, {700, 1000}, {12, 20}};
    // The results are round steps not below the input: 70/16 = 4.375 gives 5, 37.5/16 = 2.34375
    // gives 2.5, and 10.0001 already goes on to 20 while 10 stays. The tiny 0.0009 gives 0.
    for (const auto& s : spans)
        EXPECT_NEAR(nice_interval(s[0]), s[1], 1e-12) << s[0];

    // A sign and a decimal point may come first, but a digit has to follow them: "-.5" counts as a
    // number, "+a" and ".a" do not.
    EXPECT_EQ(starts_like_number("-.5"), 1);
    EXPECT_EQ(starts_like_number("+a"), 0);
    EXPECT_EQ(starts_like_number(".a"), 0);
    // The exponent belongs to the number, so "-12.5e3" is skipped whole and only the X remains.
    EXPECT_STREQ(skip_number("-12.5e3X"), "X");
}

TEST_F(SurfaceEngine, YesNoPromptFromScriptedAnswers)
{
    // Starts at a value that is neither yes nor no, so the check after the first prompt shows that
    // the function really wrote it.
    int yes = 7;
    // An empty answer takes the default that the prompt shows in angle brackets, here No, and
    // still counts as success.
    cad_script_replies({EngReply("", kRtNone)});
    EXPECT_EQ(ask_yes_no("Keep", "No", yes), 0);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(cad_last_keywords(), "Yes No");
    EXPECT_EQ(Narrow(cad_last_prompt()), "\nKeep <No>: ");
    cad_script_replies({EngReply("Yes")});
    EXPECT_EQ(ask_yes_no("Keep", nullptr, yes), 0);
    EXPECT_EQ(yes, 1);
    cad_script_replies({EngReply("yes")});
    EXPECT_EQ(ask_yes_no("Keep", nullptr, yes), 0);
    EXPECT_EQ(yes, 0);   // the keyword is compared exactly
    // On cancel the function returns 1, sets the last error text and leaves the caller's variable
    // alone, so callers must look at the return value before they use it.
    yes = 5;
    cad_script_replies({EngReply("", kRtCancel)});
    EXPECT_EQ(ask_yes_no("Keep", nullptr, yes), 1);
    EXPECT_EQ(yes, 5);
    EXPECT_EQ(last_error_text(), "Function Cancelled");
}

// Sorting by y, then x, numbers the corners (0,0) as 0, (4,0) as 1 and (2,3) as 2. The outline
// starts at 2 and holds vertex 0 twice, which makes four entries from three corners.
TEST_F(SurfaceEngine, OutlineOfATinAndOfNone)
{
    Surface& s = EngWithPoints("TRI", {{0, 0, 5}, {4, 0, 5}, {2, 3, 5}});
    engine().current = &s;
    ASSERT_EQ(triangulate_surface(), 0);
    Outline o;
    ASSERT_EQ(build_surface_outline(s, o), 0);
    ASSERT_EQ(o.count, 4u);
    EXPECT_EQ(o.closed, 1);
    EXPECT_EQ(o.points[0].x, 2);   // vertex 2 (highest y) first
    EXPECT_EQ(o.points[1].x, 0);   // vertex 0 twice in a row
    EXPECT_EQ(o.points[2].x, 0);
    EXPECT_EQ(o.points[3].x, 4);
    // The points lie at z 5, but the outline is flat at 0.
    EXPECT_EQ(o.points[0].z, 0);

    Surface& bare = EngWithPoints("BARE", {{0, 0, 0}});
    Outline untouched;
    // A recognisable count: a surface without a TIN returns 1 and must not write to the caller's
    // outline.
    untouched.count = 99;
    EXPECT_EQ(build_surface_outline(bare, untouched), 1);
    EXPECT_EQ(untouched.count, 99u);
}

// Checks what init_engine leaves behind: default limits, the built-in surface as the current one,
// the colour map and the message texts.
TEST_F(SurfaceEngine, StartSetsSettingsColoursAndMessages)
{
    const EngineSettings& set = engine().settings;
    EXPECT_EQ(set.contourInterval, 0.0);
    EXPECT_EQ(set.filterMin, -90000.0);
    EXPECT_EQ(set.filterMax, 90000.0);
    EXPECT_EQ(set.exportedMin, -1e6);
    EXPECT_EQ(set.exportedMax, 1e6);
    EXPECT_EQ(engine().current, &engine().dot);
    // Pairs of class and expected colour. They include neighbours on both sides of a change, such
    // as 5 and 6 or 23 and 24, and classes that map to themselves, such as 70 and 255.
    const int classes[][2] = {{1, 200}, {5, 240}, {6, 20}, {23, 190}, {24, 202}, {69, 194}, {70, 70}, {255, 255}};
    for (const auto& c : classes)
        EXPECT_EQ(colour_of_class(c[0]), c[1]) << "class " << c[0];
    EXPECT_STREQ(default_message(20042), "Tessarine");
    // An empty own text falls back to the default message with that number; a text that is not
    // empty is returned as it stands.
    EXPECT_EQ(message_text(20117, ""), "\n%ld additional points added to current surface");
    EXPECT_EQ(message_text(1, "ours"), "ours");
}

TEST_F(SurfaceEngine, LongFacesAreMarkedOnlyWithTheLimitOn)
{
    // A unit square with one far point. The square's triangles have no side over 1.415, while the
    // nearest corner is 9 away from the far point, so a limit of 2 separates the two groups and a
    // limit of 100 catches neither.
    Surface& s = EngWithPoints("FACES", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {10, 0, 0}});
    engine().current = &s;
    ASSERT_EQ(triangulate_surface(), 0);
    mark_long_faces(s);   // limit off
    EXPECT_EQ(s.flags & (kFlagLongFaces | kFlagFaceEntries), 0u);

    engine().settings.maxSideOn = true;
    engine().settings.maxSide = 100.0;
    mark_long_faces(s);
    EXPECT_TRUE(s.flags & kFlagLongFaces);   // none long, still marked as done
    // Marking creates one entry for each face even when none is long, and sets the flag to record
    // that the work was done for this limit.
    EXPECT_EQ(s.faces.size(), s.face_count);
    EXPECT_TRUE(std::none_of(s.faces.begin(), s.faces.end(), [](const FaceEntry& f) { return f.flags & kFaceLong; }));
    int all = 0;
    // Counted while no face is marked as long, as the baseline for the smaller limit below.
    s.ForEachTriangle([&](unsigned, unsigned, unsigned) { ++all; });

    engine().settings.maxSide = 2.0;
    mark_long_faces(s);
    int kept = 0;
    // ForEachTriangle passes over faces marked long, so each triangle seen here must have all
    // three sides within the limit, measured in plan without z.
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        ++kept;
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            EXPECT_LE(std::hypot(s.points[p].x - s.points[q].x, s.points[p].y - s.points[q].y), 2.0);
    });
    EXPECT_LT(kept, all);
    EXPECT_GT(kept, 0);

    // A TIN change leaves no stale faces behind.
    ASSERT_EQ(triangulate_surface(), 0);
    EXPECT_TRUE(s.faces.empty());
    EXPECT_EQ(s.flags & (kFlagLongFaces | kFlagFaceEntries | kFlagTgridBuilt), 0u);
}

// After the sort by y, then x, the order is (3,1), then the two at (5,1). The sort is stable, so z
// 10, which came first in the input, stays ahead of z 20 and is the one kept.
TEST_F(SurfaceEngine, StackedPointsKeepTheFirstOfEachStack)
{
    Surface& s = EngWithPoints("STACK", {{5, 1, 10}, {5, 1, 20}, {3, 1, 0}});
    engine().current = &s;
    clear_engine_log();
    EXPECT_EQ(sort_and_drop_stacked_points(), 0);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0].x, 3);
    EXPECT_EQ(s.points[1].z, 10);
    EXPECT_EQ(s.vertex_count, 2u);
    EXPECT_EQ(engine_log(), "\n1 stacked point dropped,");

    Surface& one = EngWithPoints("ONE", {{1, 1, 1}});
    engine().current = &one;
    EXPECT_EQ(sort_and_drop_stacked_points(), 0);
    // One point is enough for the routine to return 0; the same record without points makes it
    // return 1.
    free_surface_data(one);
    one.name = "ONE";
    EXPECT_EQ(sort_and_drop_stacked_points(), 1);
}

// Compares the merge sort with std::stable_sort, which guarantees that equal keys keep their input
// order.
TEST_F(SurfaceEngine, MergeSortIsStableOnRepeatedKeys)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> key(0, 60);
    std::vector<structDFPoint> pts(100000);
    // z holds the input position and plays no part in the ordering, so it shows which of several
    // equal keys came first. At most 61 * 61 = 3721 keys are shared by 100000 points, so long runs
    // of equal keys are certain.
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = {static_cast<double>(key(rng)), static_cast<double>(key(rng)), static_cast<double>(i)};
    auto expected = pts;
    // The stable order by y, then x (numpy's lexsort((x, y)) order).
    std::stable_sort(expected.begin(), expected.end(), [](const structDFPoint& a, const structDFPoint& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    sort_points_yx(pts.data(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        ASSERT_EQ(pts[i].z, expected[i].z) << i;

    structDFPoint d[] = {{1, 1, 0}, {2, 1, 0}, {0, 2, 0}};
    // The descending comparator turns both keys round: y 2 comes first, then at y 1 the point with
    // x 2 before the one with x 1.
    merge_sort(d, 3, sizeof(structDFPoint), compare_points_yx_descending);
    EXPECT_EQ(d[0].y, 2);
    EXPECT_EQ(d[1].x, 2);
}

// 100,000 points on few distinct coordinates, so that most keys repeat,
// among them 0 and -0 (equal) and neighbouring doubles (not equal): both
// the points' own merge and the merge through any comparator put them in
// exactly the order of numpy's stable lexsort((x, y)).
TEST_F(SurfaceEngine, MergeSortGivesNumpysStableLexsortOrder)
{
    if (!EngPythonHas("numpy"))
        GTEST_SKIP() << "python3-numpy is not installed";
    // Values where a careless comparison goes wrong: both zeros, neighbours one step apart, and
    // 1e-310, which is below the normal range of a double. Comparing with a tolerance or by bit
    // pattern would give another order.
    const double special[] = {-0.0, 0.0, -12.5, 3.0, std::nextafter(3.0, 4.0), 500000.125,
                              std::nextafter(500000.125, 0.0), -1e6, 1e-310};
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> pick(0, 49);
    auto coordinate = [&] {
        const int k = pick(rng);
        // Picks 0 to 8 take a special value and 9 to 49 become the whole numbers -21 to 19. These
        // include 0 and 3 again, so special values also meet ordinary equal ones.
        return k < 9 ? special[k] : static_cast<double>(k - 30);
    };
    std::vector<structDFPoint> pts(100000);
    std::vector<double> xyz;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        pts[i] = {coordinate(), coordinate(), static_cast<double>(i)};
        xyz.insert(xyz.end(), {pts[i].x, pts[i].y, pts[i].z});
    }
    std::string out;
    // lexsort treats its last key as the main one, so passing x and then y orders by y first, as
    // compare_points_yx does.
    const auto order = EngPythonInts("import sys\n"
                                     "import numpy as np\n"
                                     "p = np.fromfile(sys.argv[1]).reshape(-1, 3)\n"
                                     "np.lexsort((p[:, 0], p[:, 1])).astype(np.int64).tofile(sys.argv[2])\n",
                                     xyz, out);
    // If the Python program fails, the result has the wrong size; its output is printed here,
    // before the loops below index into order.
    ASSERT_EQ(order.size(), pts.size()) << out;

    const struct {
        const char* path;
        void (*sort)(std::vector<structDFPoint>&);
    } sorts[] = {
        {"points", [](std::vector<structDFPoint>& v) { sort_points_yx(v.data(), v.size()); }},
        {"comparator", [](std::vector<structDFPoint>& v) {
             // The lambda is a separate function with its own address, so merge_sort receives it
             // as an ordinary caller's comparator and not as compare_points_yx itself.
             merge_sort(v.data(), v.size(), sizeof(structDFPoint),
                        [](const void* a, const void* b) { return compare_points_yx(a, b); });
         }},
    };
    for (const auto& s : sorts) {
        auto sorted = pts;
        s.sort(sorted);
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(sorted[i].z, static_cast<double>(order[i])) << s.path << " merge, at " << i;
    }
}

// Every run length up to a few leaves, in orders that drive the merge's
// front and back to the ends of their runs: the stable order each time,
// and the tags of tagged points stay with their points.
TEST_F(SurfaceEngine, MergeSortIsStableAtEveryShortLength)
{
    auto stable = [](std::vector<structDFPoint> v) {
        std::stable_sort(v.begin(), v.end(), [](const structDFPoint& a, const structDFPoint& b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        return v;
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> key(0, 3);
    for (int order = 0; order < 4; ++order) {
        // Starts at 0, so the empty array, whose data pointer may be null, is sorted as well as
        // single points and odd lengths.
        for (std::size_t n = 0; n <= 70; ++n) {
            std::vector<structDFPoint> pts(n);
            for (std::size_t i = 0; i < n; ++i) {
                // The four orders are random keys, rising, falling and all equal. Rising and
                // falling input use up one side of a merge before the other; with all keys equal
                // the output must be exactly the input.
                const double k = order == 0 ? key(rng) : order == 1 ? double(i) : order == 2 ? double(n - i) : 1.0;
                // Outside the random order the factor is 0, so x is constant and y alone decides.
                pts[i] = {static_cast<double>(key(rng)) * (order == 0), k, static_cast<double>(i)};
            }
            const auto expected = stable(pts);
            sort_points_yx(pts.data(), n);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_EQ(pts[i].z, expected[i].z) << "order " << order << ", " << n << " points, at " << i;
        }
    }

    // x has 4 values and y has 16, such as 0 to 3 and 10 to 13, so at most 64 of the 997 points
    // can remain and the cleaning has to move and drop tags as well as points.
    std::vector<structDFPoint> pts(997);
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = {static_cast<double>(key(rng)), static_cast<double>(key(rng) * 10 + key(rng)), static_cast<double>(i)};
    Surface& s = EngWithPoints("TAGS", pts);
    engine().current = &s;
    // The tags are set after the intake, each equal to the z of its point, so a tag that parted
    // from its point shows up in the last check.
    s.point_tags.resize(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i)
        s.point_tags[i] = static_cast<std::int32_t>(i);
    EXPECT_EQ(sort_and_drop_stacked_points(), 0);
    auto expected = stable(pts);
    // unique keeps the first of each run of equal neighbours. It needs the sorted order, and after
    // a stable sort that first one is the earliest input point, the same choice the engine makes.
    expected.erase(std::unique(expected.begin(), expected.end(),
                               [](const structDFPoint& a, const structDFPoint& b) { return a.x == b.x && a.y == b.y; }),
                   expected.end());
    ASSERT_EQ(s.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.points[i].z, expected[i].z) << i;
        EXPECT_EQ(s.point_tags[i], static_cast<std::int32_t>(s.points[i].z)) << i;
    }
}

TEST_F(SurfaceEngine, StackedBreakVerticesGoToTheKeptPoint)
{
    // Two points stacked where a break line starts: cleaning keeps the
    // first and the break line follows it.
    Surface& s = EngWithPoints("SBRK", {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {10, 10, 1}, {5, 5, 3}});
    engine().current = &s;
    s.points.push_back({0, 0, 9});   // stacked on point 0
    // The sixth point went straight into the vector and not through intake, so both counts have to
    // be brought up to date by hand.
    s.vertex_count = s.point_count = 6;
    // One break line from vertex 5 to vertex 3; break_list holds the place in break_vertices where
    // each line starts.
    s.break_vertices = {5, 3};
    s.break_list = {0};
    s.point_tags.assign(6, -1);
    s.point_tags[5] = 5;
    s.point_tags[3] = 3;
    EXPECT_EQ(sort_and_drop_stacked_points(), -1);   // the routine still reports it

    // The first call sorted and shortened the points and changed the numbering, so the input is
    // set up again in its original order before the same data goes through triangulate_surface,
    // which does the cleaning itself.
    s.points = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {10, 10, 1}, {5, 5, 3}, {0, 0, 9}};
    s.vertex_count = s.point_count = 6;
    s.break_vertices = {5, 3};
    s.break_list = {0};
    ASSERT_EQ(triangulate_surface(), 0);
    ASSERT_EQ(s.vertex_count, 5u);
    // Possibly more than the two ends: (5,5) lies exactly on the line from (0,0) to (10,10), so
    // the line may pass through it as a vertex. The checks therefore look at the first and last
    // entries only.
    ASSERT_GE(s.break_vertices.size(), 2u);
    EXPECT_EQ(s.points[s.break_vertices.front()].z, 1);   // the kept point of the stack
    EXPECT_EQ(s.points[s.break_vertices.back()].x, 10);
}

TEST_F(SurfaceEngine, SurfaceNamesAndSelection)
{
    // The limit is 31 characters. Blanks, digits, hyphens, underscores and dollar signs pass; the
    // error names the first character refused, and here lower case is refused too.
    const struct {
        std::string name;
        const char* error;
    } names[] = {{std::string(31, 'A'), nullptr},
                 {std::string(32, 'A'), "Name too long"},
                 {"", "No name specified"},
                 {"TWO WORDS", nullptr},
                 {"A.B", "Illegal character: <.>"},
                 {"WHAT?", "Illegal character: <?>"},
                 {"lower", "Illegal character: <l>"},
                 {"X-1_$", nullptr}};
    std::vector<std::string> boxes;
    // The hook receives the message boxes as text. It holds the address of a local vector, so it
    // has to be removed before this test returns.
    dfSetMessageHook(
        [](void* ctx, const char* caption, const char* text, int) {
            static_cast<std::vector<std::string>*>(ctx)->push_back(std::string(caption) + "|" + text);
        },
        &boxes);
    for (const auto& n : names) {
        const char* error = check_surface_name(n.name.c_str());
        EXPECT_STREQ(error, n.error) << n.name;
    }
    EXPECT_STREQ(check_surface_name(nullptr), "Null name");
    dfSetMessageHook(nullptr, nullptr);
    // Five names in the table fail and the null name makes six; accepted names show no box.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0], "Tessarine|Unacceptable character in surface name");

    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    EngWithPoints(thirty.c_str(), {{1, 1, 1}});
    EngWithPoints("ABC", {{1, 1, 1}});
    EXPECT_EQ(SelectSurface("abc", 0), 0);
    EXPECT_EQ(engine().current, find_surface("ABC"));
    EXPECT_EQ(engine().currentName, "ABC");
    EXPECT_EQ(SelectSurface(thirty.c_str(), 0), 0);
    // currentName holds just the first 25 characters, while the pointer still leads to the record
    // with the full name. Code that needs the surface must use the pointer, since the shortened
    // name need not find it.
    EXPECT_EQ(engine().currentName, thirty.substr(0, 25));
    EXPECT_EQ(engine().current, find_surface(thirty.c_str()));
    // A name with a leading point that is not in the list selects the built-in surface, with an
    // empty current name.
    EXPECT_EQ(SelectSurface(".anything", 0), 0);
    EXPECT_EQ(engine().current, &engine().dot);
    EXPECT_EQ(engine().currentName, "");
    EXPECT_EQ(SelectSurface(nullptr, 0), 0);   // nothing to do
    EXPECT_EQ(engine().current, &engine().dot);
    clear_engine_log();
    // An unknown name gives -1, and the message shows it in upper case.
    EXPECT_EQ(SelectSurface("nope", 0), -1);
    EXPECT_EQ(engine_log(), "\nSurface NOPE not found");
}

// Drives the commands through their table rows in one long sequence. Each step relies on the list
// and the current surface left by the one before, so steps cannot be moved or removed on their
// own.
TEST_F(SurfaceEngine, CommandTableCopiesMovesRenamesDeletesAndClears)
{
    EXPECT_STREQ(surface_command(kRowCopy).keyword, "COPy");
    EXPECT_EQ(surface_command(kRowCopy).code, 107);
    EXPECT_EQ(surface_command(49).code, 110);
    // The row after the last one, 49, has a null keyword, which callers can test before they use
    // it.
    EXPECT_EQ(surface_command(50).keyword, nullptr);

    // The built-in record is filled directly, so its counts are set here as well.
    engine().dot.points = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}};
    engine().dot.point_count = engine().dot.vertex_count = 3;
    // COPy "." twice under one name keeps one record.
    execute_surface_command(kRowCopy, ".", -1, "89X55TEMP", 0);
    execute_surface_command(kRowCopy, ".", -1, "89X55TEMP", 0);
    EXPECT_EQ(EngNames(), std::vector<std::string>{"89X55TEMP"});
    execute_surface_command(kRowDelete, "89X55TEMP", -1, nullptr, 0);

    // Added out of order on purpose: the list has to come out sorted by name.
    for (const char* n : {"B", "A", "C"})
        execute_surface_command(kRowCopy, ".", -1, n, 0);
    EXPECT_EQ(EngNames(), (std::vector<std::string>{"A", "B", "C"}));

    // The current surface never points at a released record.
    SelectSurface("B", 0);
    execute_surface_command(kRowDelete, "b", -1, nullptr, 0);
    EXPECT_EQ(engine().current, &engine().dot);
    SelectSurface("A", 0);
    // The copy replaces the record that is current. The engine must fall back to the built-in
    // surface, as the old pointer would refer to a record that no longer exists.
    execute_surface_command(kRowCopy, "C", -1, "A", 0);   // a copy onto the current one's name
    EXPECT_EQ(engine().current, &engine().dot);
    SelectSurface("A", 0);
    execute_surface_command(kRowRename, "A", -1, "D", 0);
    EXPECT_EQ(engine().current, &engine().dot);
    EXPECT_EQ(EngNames(), (std::vector<std::string>{"C", "D"}));

    // Five refused commands in a row; the log is compared once, so it shows each message and that
    // nothing else was written.
    clear_engine_log();
    execute_surface_command(kRowRename, "D", -1, ".", 0);
    execute_surface_command(kRowRename, ".", -1, "E", 0);
    // "d" is the same name as "D", because case is ignored, so this would be a copy onto itself.
    execute_surface_command(kRowCopy, "D", -1, "d", 0);
    execute_surface_command(kRowCopy, ".", -1, "", 0);
    // The message names the point and not the b, so the command puts the name in upper case before
    // checking it; check_surface_name alone would stop at a lower-case letter.
    execute_surface_command(kRowCopy, "D", -1, "bad.name", 0);
    EXPECT_EQ(engine_log(),
              "\nCan not rename current surface\nCan not rename current surface\nDifferent surface name required"
              "\nSurface name required\nIllegal character: <.>");

    // MOve of a named surface to "." takes it out of the list.
    free_surface_data(engine().dot);
    execute_surface_command(kRowMove, "C", -1, ".", 0);
    EXPECT_EQ(EngNames(), std::vector<std::string>{"D"});
    EXPECT_EQ(engine().dot.points.size(), 3u);
    EXPECT_TRUE(engine().dot.name.empty());
    // MOve of "." to a name empties "." and keeps the built-in.
    execute_surface_command(kRowMove, "", -1, "F", 0);
    EXPECT_TRUE(engine().dot.points.empty());
    EXPECT_EQ(find_surface("F")->points.size(), 3u);

    // CLear "T" keeps the points; "P" takes them and the emptied record.
    Surface* f = find_surface("F");
    engine().current = f;
    ASSERT_EQ(triangulate_surface(), 0);
    build_face_list(*f);
    f->derivatives.assign(12, 1.0f);
    // The option letter is accepted in lower case too. T removes the TIN with all that depends on
    // it: face entries, their flag and count, and the derivatives.
    execute_surface_command(kRowClear, "F", -1, "t", 0);
    EXPECT_FALSE(f->HasTin());
    EXPECT_TRUE(f->faces.empty());
    EXPECT_EQ(f->face_count, 0u);
    EXPECT_EQ(f->flags & kFlagFaceEntries, 0u);
    EXPECT_EQ(f->points.size(), 3u);
    EXPECT_TRUE(f->derivatives.empty());   // derived from the TIN, stale without it
    execute_surface_command(kRowClear, "F", -1, "P", 0);
    // Once its points are gone the record leaves the list, so f must not be used from here on.
    EXPECT_EQ(find_surface("F"), nullptr);
    EXPECT_EQ(engine().current, &engine().dot);

    // DELete of "." empties it; CLear "*" leaves only the empty built-in.
    engine().dot.points = {{1, 1, 1}};
    execute_surface_command(kRowDelete, ".", -1, nullptr, 0);
    EXPECT_TRUE(engine().dot.points.empty());
    SelectSurface("D", 0);
    execute_surface_command(kRowClear, "*", -1, nullptr, 0);
    EXPECT_TRUE(engine().named.empty());
    EXPECT_EQ(engine().current, &engine().dot);

    // Prompts, the keyword list, unknown names and rows.
    EngWithPoints("G", {{1, 1, 1}});
    // A null target name makes the command ask for one. A cancelled prompt leaves the list as it
    // was, and the answer "h" creates H.
    cad_script_replies({EngReply("", kRtCancel)});
    execute_surface_command(kRowCopy, "G", -1, nullptr, 0);
    EXPECT_EQ(EngNames(), std::vector<std::string>{"G"});
    cad_script_replies({EngReply("h")});
    execute_surface_command(kRowCopy, "G", -1, nullptr, 0);
    EXPECT_EQ(EngNames(), (std::vector<std::string>{"G", "H"}));
    clear_engine_log();
    // A source that does not exist and rows on either side of the table do nothing and write
    // nothing.
    execute_surface_command(kRowCopy, "NOSUCH", -1, "X", 0);
    execute_surface_command(-1, "G", -1, "X", 0);
    execute_surface_command(50, "G", -1, "X", 0);
    EXPECT_EQ(engine_log(), "");
    execute_surface_command(kRowHelp, "", -1, nullptr, 0);
    const std::string help = engine_log();
    EXPECT_EQ(help.substr(0, 10), "\n+ - * / %");
    EXPECT_EQ(help.substr(help.size() - 8), "Offset ?");
    std::size_t lines = 0, at = 0;
    // Walks through the help text line by line. Each line starts with a newline, so at stays on
    // the newline that ends the current line and the next search begins there; after the last line
    // it is set to the size, which ends the loop.
    while ((at = help.find('\n', at)) != std::string::npos) {
        const std::size_t end = help.find('\n', at + 1);
        const std::string line = help.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        EXPECT_LE(line.size(), 64u + 10u) << line;
        // Lines are filled to at least 60 characters before they break; only the last may be
        // shorter.
        EXPECT_TRUE(end == std::string::npos || line.size() >= 60u) << line;
        ++lines;
        at = end == std::string::npos ? help.size() : end;
    }
    EXPECT_GE(lines, 4u);
    clear_engine_log();
    // One point gives no TIN to combine on.
    execute_surface_command(0, "G", -1, "H", 0);
    EXPECT_EQ(engine_log(), "\nResultant surface has only 0 points, surface not defined\nNo resulting surface");
}

TEST_F(SurfaceEngine, IntakeGrowsByBlocksFiltersAndReports)
{
    std::vector<structDFPoint> pts(2500);
    for (std::size_t i = 0; i < pts.size(); ++i)
        pts[i] = {static_cast<double>(i * 37 % 2500), 0.5 * static_cast<double>(i), 1.0 + static_cast<double>(i % 3)};
    // The point itself is kept and counted, so the total stays 2500, but its z must not spoil the
    // minimum and maximum.
    pts[1234].z = std::nan("");   // left out of the extents
    intake_points("BLOCKS", 0, 1, pts.size(), pts.data(), true);
    // Space grows by 1000 points at a time, so 2500 points need three steps.
    EXPECT_EQ(engine().capacityLog, (std::vector<std::size_t>{1000, 2000, 3000}));
    Surface* s = find_surface("BLOCKS");
    EXPECT_EQ(s->points.size(), 2500u);
    EXPECT_EQ(s->point_min.x, 0);
    EXPECT_EQ(s->point_max.x, 2499);
    EXPECT_EQ(s->point_min.y, 0);
    EXPECT_EQ(s->point_max.y, 1249.5);
    EXPECT_EQ(s->point_min.z, 1);
    EXPECT_EQ(s->point_max.z, 3);
    EXPECT_EQ(s->vertex_count, 2500u);
    EXPECT_EQ(engine().current, s);
    EXPECT_TRUE(s->flags & kFlagModified);
    EXPECT_NE(engine_log().find("\n2500 points total in surface."), std::string::npos);

    const struct {
        double z, max;
    } constant[] = {{5, 5.625}, {0, 1.0}, {-4, -4.5}};
    for (const auto& c : constant) {
        const structDFPoint two[] = {{0, 0, c.z}, {1, 1, c.z}};
        intake_points("FLAT", 1, 0, 2, two, true);
        EXPECT_EQ(find_surface("FLAT")->point_max.z, c.max) << c.z;
    }

    engine().settings.filterElev = true;
    engine().settings.filterMin = 0;
    engine().settings.filterMax = 100;
    // Both limits belong to the range: 0 and 100 stay, 100.001 and -0.001 are dropped.
    const structDFPoint edge[] = {{0, 0, 0}, {1, 0, 100}, {2, 0, 100.001}, {3, 0, -0.001}};
    clear_engine_log();
    intake_points("EDGE", 1, 0, 4, edge, true);
    EXPECT_EQ(find_surface("EDGE")->points.size(), 2u);
    EXPECT_EQ(engine_log().find("Too many"), std::string::npos);

    // Replace against add; "." takes points directly.
    const structDFPoint more[] = {{7, 7, 7}};
    // Second argument 0 adds to the two points already there, giving three; 1 replaces them,
    // leaving one.
    intake_points("EDGE", 0, 0, 1, more, true);
    EXPECT_EQ(find_surface("EDGE")->points.size(), 3u);
    EXPECT_EQ(find_surface("EDGE")->points.back().x, 7);
    intake_points("EDGE", 1, 0, 1, more, true);
    EXPECT_EQ(find_surface("EDGE")->points.size(), 1u);
    intake_points(".", 0, 0, 1, more, true);
    EXPECT_EQ(engine().dot.points.size(), 1u);
    // After the intakes no record under the temporary name may be left in the list.
    EXPECT_EQ(find_surface("89X55TEMP"), nullptr);
}

TEST_F(SurfaceEngine, ExportsKeepUserSurfacesAndProgramNames)
{
    // The engine's temporary name is refused; a user surface of any other
    // name survives the intake of another.
    const structDFPoint pts[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // These exports return 0 for a refusal and 1 for success. The temporary name is refused in
    // either spelling.
    EXPECT_EQ(dfSetPoints("89x55temp", 3, pts), 0);
    EXPECT_EQ(dfAddListStart("89X55TEMP"), 0);
    ASSERT_EQ(dfSetPoints("KEEP", 3, pts), 1);
    // A program name (lower case, a point, over 31 characters) keeps its
    // points.
    const char* long_name = "Existing ground.from survey of the north field";
    ASSERT_EQ(dfAddListStart(long_name), 1);
    // The points form a grid of 50 by 42 with no two alike. 2100 of them run past two blocks of
    // 1000, so the list has to grow while it is being filled.
    for (int i = 0; i < 2100; ++i)
        ASSERT_EQ(dfAddListPnt(i % 50, i / 50, 1.0), 1);
    ASSERT_EQ(dfAddListEnd(), 1);
    unsigned counts[3];
    ASSERT_EQ(dfGetStats(long_name, nullptr, counts, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(counts[0], 2100u);
    ASSERT_EQ(dfGetStats("keep", nullptr, counts, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(counts[0], 3u);
    // Points given to a named surface through the exports must not remain in the built-in one.
    EXPECT_TRUE(engine().dot.points.empty());
}

TEST_F(SurfaceEngine, BreakLinesAreEdgesOfTheTinWithCrossingsAdded)
{
    auto pts = EngRandomPoints(400, 21);
    // Without break lines: the Delaunay triangulation (empty circumcircles).
    Surface& plain = EngWithPoints("PLAIN", pts);
    engine().current = &plain;
    ASSERT_EQ(triangulate_surface(), 0);
    plain.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        const double pa[2] = {plain.points[a].x, plain.points[a].y}, pb[2] = {plain.points[b].x, plain.points[b].y},
                     pc[2] = {plain.points[c].x, plain.points[c].y};
        ASSERT_GT(Orient2d(pa, pb, pc), 0.0);   // fans counter-clockwise
        // No vertex may lie inside the circle through a triangle's corners. The corners themselves
        // lie on it and give 0, hence "not greater"; the sign is only meaningful because the
        // corners were just shown to run counter-clockwise.
        for (unsigned v = 0; v < plain.vertex_count; ++v) {
            const double pv[2] = {plain.points[v].x, plain.points[v].y};
            ASSERT_LE(InCircle(pa, pb, pc, pv), 0.0);
        }
    });

    // With two crossing break lines: every break segment is a TIN edge and
    // the crossing is a vertex on both lines.
    Surface& s = EngWithPoints("BRK", pts);
    engine().current = &s;
    start_break_line(0);
    append_break_point({5, 5, 1});
    append_break_point({95, 90, 2});
    start_break_line(0);
    append_break_point({5, 90, 3});
    // Both lines pass through (50, 47.5): the first rises 85 over 90, so at x 50 it is at 5 +
    // 42.5. The crossing thus falls on a point given for the second line, and the engine has to
    // use one vertex for both.
    append_break_point({50, 47.5, 3});   // a point inside, then on
    append_break_point({95, 5, 3});
    clear_engine_log();
    ASSERT_EQ(insert_break_lines(0), 0);
    EXPECT_NE(engine_log().find("additional points added to current surface"), std::string::npos);
    EXPECT_EQ(s.point_count, s.points.size());
    std::set<std::pair<unsigned, unsigned>> edges;
    s.ForEachTriangle([&](unsigned a, unsigned b, unsigned c) {
        const double pa[2] = {s.points[a].x, s.points[a].y}, pb[2] = {s.points[b].x, s.points[b].y},
                     pc[2] = {s.points[c].x, s.points[c].y};
        ASSERT_GT(Orient2d(pa, pb, pc), 0.0);   // fans counter-clockwise with the break lines too
        // Each edge is stored with the smaller number first, so it is found whichever way a
        // triangle or a break line runs along it.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            edges.insert({std::min(p, q), std::max(p, q)});
    });
    ASSERT_EQ(s.break_list.size(), 2u);
    std::vector<std::set<unsigned>> onLine(2);
    for (std::size_t line = 0; line < 2; ++line) {
        // A line reaches from its start in break_list to the start of the next one, and the last
        // line to the end of break_vertices.
        const std::size_t lo = s.break_list[line], hi = line == 0 ? s.break_list[1] : s.break_vertices.size();
        for (std::size_t k = lo; k < hi; ++k) {
            onLine[line].insert(s.break_vertices[k]);
            if (k > lo) {
                const unsigned p = s.break_vertices[k - 1], q = s.break_vertices[k];
                EXPECT_TRUE(edges.count({std::min(p, q), std::max(p, q)})) << p << "-" << q;
            }
        }
        EXPECT_EQ(s.VertexCode(s.break_vertices[lo]), 1);   // an end
        EXPECT_EQ(s.VertexCode(s.break_vertices[hi - 1]), 1);
    }
    // The sets are already sorted, as set_intersection requires. The random points lie off the
    // lines, so the crossing alone can be on both, and its code 3 differs from the 1 of a line's
    // end.
    std::vector<unsigned> shared;
    std::set_intersection(onLine[0].begin(), onLine[0].end(), onLine[1].begin(), onLine[1].end(),
                          std::back_inserter(shared));
    ASSERT_EQ(shared.size(), 1u);   // the crossing, inner on both lines
    EXPECT_EQ(s.VertexCode(shared[0]), 3);
    EXPECT_DOUBLE_EQ(s.points[shared[0]].x, 50);
    // Strictly less, not merely ordered: after the new points were added the vertices must still
    // be sorted by y, then x, with no two at the same place.
    for (std::size_t i = 1; i < s.vertex_count; ++i)
        ASSERT_EQ(compare_points_yx(&s.points[i - 1], &s.points[i]), -1);
}

// Points in general position have one Delaunay triangulation: without
// break lines the TIN has exactly the triangles scipy's (Qhull's) has.
TEST_F(SurfaceEngine, TinWithoutBreakLinesHasScipysDelaunayTriangles)
{
    if (!EngPythonHas("scipy.spatial"))
        GTEST_SKIP() << "python3-scipy is not installed";
    const auto pts = EngRandomPoints(400, 37, 1000.0);
    std::vector<double> xy;
    for (const auto& p : pts)
        xy.insert(xy.end(), {p.x, p.y});
    std::string out;
    const auto simplices = EngPythonInts("import sys\n"
                                         "import numpy as np\n"
                                         "from scipy.spatial import Delaunay\n"
                                         "p = np.fromfile(sys.argv[1]).reshape(-1, 2)\n"
                                         "Delaunay(p).simplices.astype(np.int64).tofile(sys.argv[2])\n",
                                         xy, out);
    ASSERT_FALSE(simplices.empty()) << out;
    ASSERT_EQ(simplices.size() % 3, 0u);
    std::set<std::vector<std::pair<double, double>>> expected;
    for (std::size_t i = 0; i < simplices.size(); i += 3) {
        std::vector<std::pair<double, double>> t;
        // scipy numbers the points in input order while the TIN numbers them after sorting, so the
        // triangles are compared by coordinates.
        for (std::size_t k = i; k < i + 3; ++k)
            t.emplace_back(pts[simplices[k]].x, pts[simplices[k]].y);
        std::sort(t.begin(), t.end());
        expected.insert(t);
    }
    // The set drops repeated triangles; equal sizes show that none was lost before the comparison.
    ASSERT_EQ(expected.size(), simplices.size() / 3);

    Surface& s = EngWithPoints("SCIPY", pts);
    engine().current = &s;
    ASSERT_EQ(triangulate_surface(), 0);
    ASSERT_EQ(s.vertex_count, pts.size());
    std::size_t listed = 0;
    s.ForEachTriangle([&](unsigned, unsigned, unsigned) { ++listed; });
    // EngTriangles also returns a set and would hide a triangle listed twice, so the visits are
    // counted separately.
    EXPECT_EQ(listed, expected.size());   // each triangle once, in the fan of its last vertex
    const auto got = EngTriangles(s);
    std::vector<std::vector<std::pair<double, double>>> differ;
    std::set_symmetric_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                                  std::back_inserter(differ));
    // The streamed text is evaluated only when the check fails, and then differ has at least one
    // entry for front() to return.
    EXPECT_TRUE(differ.empty()) << differ.size() << " triangles in only one of the two, first at ("
                                << differ.front()[0].first << ", " << differ.front()[0].second << ")";
}

TEST_F(SurfaceEngine, SegmentMeetingKinds)
{
    engine().coordinateTolerance = 1e-9;
    const structDFPoint a0{0, 0, 0}, a1{10, 0, 10};
    // Result 1 is a meeting at one point, -1 an overlap along a common line and 0 none. Kinds 1 to
    // 4 are shared ends, 5 and 6 one segment inside the other, 7 and 8 an end of the second on the
    // first, 9 and 10 an end of the first on the second, and 11 a true crossing.
    const struct {
        structDFPoint b0, b1;
        int kind, result;
    } cases[] = {
        {{5, -5, 0}, {5, 5, 4}, 11, 1},   {{0, -5, 0}, {0, 5, 0}, 9, 1},    {{10, -5, 0}, {10, 5, 0}, 10, 1},
        {{0, 0, 1}, {0, 5, 0}, 1, 1},     {{0, 5, 0}, {0, 0, 1}, 2, 1},     {{10, 0, 1}, {10, 5, 0}, 3, 1},
        {{10, 5, 0}, {10, 0, 1}, 4, 1},   {{2, 2, 0}, {12, 0, 0}, 0, 0},    {{3, 5, 0}, {8, 5, 0}, 0, 0},
        {{2, 0, 0}, {4, 0, 0}, 5, -1},    {{-1, 0, 0}, {11, 0, 0}, 6, -1},  {{4, 0, 7}, {4, 5, 0}, 7, 1},
        {{4, -5, 0}, {4, 0, 7}, 8, 1},    {{20, 0, 0}, {30, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        structDFPoint first{}, second{};
        double z = 0;
        // Starts at a value that is no kind, so the cases expecting 0 show that it is also written
        // when nothing meets.
        int kind = -1;
        EXPECT_EQ(intersect_segments(a0, a1, c.b0, c.b1, 0, first, second, z, kind), c.result)
            << c.b0.x << "," << c.b0.y;
        EXPECT_EQ(kind, c.kind) << c.b0.x << "," << c.b0.y;
    }
    structDFPoint first{}, second{};
    double z = 0;
    int kind = 0;
    // The crossing is halfway along both segments: z runs from 0 to 10 on the first, giving 5, and
    // from 0 to 4 on the second, giving 2. The two heights are returned separately because the
    // lines need only meet in plan.
    intersect_segments(a0, a1, {5, -5, 0}, {5, 5, 4}, 0, first, second, z, kind);
    EXPECT_DOUBLE_EQ(first.x, 5);
    EXPECT_DOUBLE_EQ(first.z, 5);   // along the first segment
    EXPECT_DOUBLE_EQ(z, 2);         // along the second
    // Within the tolerance counts as on the line unless bit 1 is set.
    EXPECT_EQ(intersect_segments(a0, a1, {4, 1e-12, 7}, {4, 5, 0}, 0, first, second, z, kind), 1);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(intersect_segments(a0, a1, {4, 1e-12, 7}, {4, 5, 0}, 1, first, second, z, kind), 0);
}

TEST_F(SurfaceEngine, CadLayerMeetingOfLinesAndStubBoxes)
{
    const double p1[3] = {0, 0, 0}, p2[3] = {10, 0, 0}, p3[3] = {5, -5, 0}, p4[3] = {5, 5, 0};
    // The fifth argument 1 limits the meeting to the segments themselves, while 0 extends both as
    // endless lines. The pair at x 20 below shows the difference: an error with 1, a point with 0.
    double out[3] = {};
    EXPECT_EQ(cad_inters(p1, p2, p3, p4, 1, out), kRtNorm);
    EXPECT_DOUBLE_EQ(out[0], 5);
    const double q3[3] = {5, -5, 1}, q4[3] = {5, 5, 1};
    // In plan these lines cross, but one is at z 0 and the other at z 1, so unlike
    // intersect_segments this function needs a real meeting in space.
    EXPECT_EQ(cad_inters(p1, p2, q3, q4, 0, out), kRtError);   // they pass each other
    const double r3[3] = {0, 1, 0}, r4[3] = {10, 1, 0};
    EXPECT_EQ(cad_inters(p1, p2, r3, r4, 0, out), kRtError);   // parallel
    const double s3[3] = {20, -5, 0}, s4[3] = {20, 5, 0};
    EXPECT_EQ(cad_inters(p1, p2, s3, s4, 1, out), kRtError);   // outside the first segment
    EXPECT_EQ(cad_inters(p1, p2, s3, s4, 0, out), kRtNorm);

    std::string box;
    dfSetMessageHook([](void* ctx, const char* caption, const char* text, int) {
        *static_cast<std::string*>(ctx) = std::string(caption) + ": " + text;
    }, &box);
    std::u16string reply;
    // SetUp left no scripted answers, so the call shows a box with its own name and returns 0.
    EXPECT_EQ(cad_getkword(u"\nOption: ", reply), 0);
    dfSetMessageHook(nullptr, nullptr);
    EXPECT_EQ(box, "Tessarine: DF-VLTN, cad_getkword");
    clear_engine_log();
    cad_printf("%ld points", 12L);
    cad_prompt("one\r\ntwo");
    // Nothing is put between the two outputs, and the carriage return and the newline each become
    // a blank, hence two blanks between "one" and "two".
    EXPECT_EQ(engine_log(), "12 pointsone  two");
}

TEST_F(SurfaceEngine, DisplayOptionShadingModeAndPlotChecks)
{
    const struct {
        std::vector<CadReply> replies;
        int mode;
    } options[] = {{{EngReply("", kRtNone)}, 1},
                   {{EngReply("None")}, 0},
                   {{EngReply("Redraw"), EngReply("Draw")}, 2},
                   {{EngReply("Visualize")}, 2},
                   {{EngReply("Show")}, 1}};
    for (const auto& o : options) {
        // 5 is not among the expected modes, so a command that failed to set the mode could not
        // pass on the value left by the previous case.
        engine().displayMode = 5;
        cad_script_replies(o.replies);
        display_option_command();
        EXPECT_EQ(engine().displayMode, o.mode) << Narrow(o.replies.back().text);
    }

    const struct {
        const char* name;
        const char* unit;
        int mode;
    } shading[] = {{"slope", "percent", 2}, {"SLope", "", 3}, {"Shade", "", 0}, {"", "", 0}, {"shadow", "", 8}};
    for (const auto& m : shading) {
        engine().settings.shadingName = m.name;
        engine().settings.slopeUnit = m.unit;
        select_shading_mode();
        EXPECT_EQ(engine().settings.shadingMode, m.mode) << m.name;
    }

    PlotSettings& pending = pending_plot_settings();
    // This is a reference to the engine's own pending settings, so the assignments below are what
    // check_plot_settings reads. It is reset whole first, so that leftovers cannot trigger other
    // checks.
    pending = PlotSettings{};
    pending.verticalMin = 10;
    pending.verticalMax = 5;
    pending.textHeight = 2.5;
    std::vector<std::string> boxes;
    dfSetMessageHook([](void* ctx, const char*, const char* text, int) {
        static_cast<std::vector<std::string>*>(ctx)->push_back(text);
    }, &boxes);
    // A minimum of 10 above a maximum of 5 is refused with a box, and the active settings stay as
    // they were. Pending values become active only when the check returns 0, as the text height
    // shows afterwards.
    EXPECT_EQ(check_plot_settings(), 1);
    EXPECT_NE(active_plot_settings().textHeight, 2.5);
    pending.verticalRange = true;   // the range is not checked then
    EXPECT_EQ(check_plot_settings(), 0);
    dfSetMessageHook(nullptr, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"Vertical minimum must not exceed maximum."});
    EXPECT_EQ(active_plot_settings().textHeight, 2.5);
}

TEST_F(SurfaceEngine, EntityAxisMatrixByTheArbitraryAxisRule)
{
    double m[9];
    const double up[3] = {0, 0, 1};
    // For an extrusion straight up the entity axes are the world axes, so no matrix is needed and
    // the function returns false.
    EXPECT_FALSE(entity_axis_matrix(up, m));
    // Both 0.01 and 0 are below the rule's limit of 1/64, so x is world y cross n = (1, 0, -0.01),
    // divided by its length. n is not scaled to length 1, so the y axis, n cross x, keeps the
    // length of n: sqrt(0.01 * 0.01 + 1).
    const double tilted[3] = {0.01, 0, 1};   // second rule: x axis from the world y axis
    ASSERT_TRUE(entity_axis_matrix(tilted, m));
    EXPECT_NEAR(m[3 * 1 + 1], std::sqrt(0.01 * 0.01 + 1.0), 1e-12);
    EXPECT_EQ(m[3 * 1 + 0], 0.0);
    // 0.5 is above 1/64, so x is world z cross n = (-0.5, 0.5, 0) divided by sqrt(0.5). Its parts
    // stand in m[0], m[3] and m[6], which makes it the first column of a matrix stored row by row.
    const double n[3] = {0.5, 0.5, 0.7};   // first rule
    ASSERT_TRUE(entity_axis_matrix(n, m));
    const double c = std::sqrt(0.5);
    EXPECT_NEAR(m[0], -0.5 / c, 1e-12);
    EXPECT_NEAR(m[3], 0.5 / c, 1e-12);
    EXPECT_EQ(m[6], 0.0);
    // The columns are the axes and the extrusion direction.
    EXPECT_EQ(m[2], 0.5);
    EXPECT_EQ(m[8], 0.7);
}
