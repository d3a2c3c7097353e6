// A session of surface commands through the executor with scripted
// answers (difference, constants, merge, splice, moves, description,
// layer, list), the surface table's lines and pauses, trend and residual,
// and the file-name prompt and path routines.
#include "DfBuild.h"
#include "DfCadHost.h"
#include "DfCommands.h"
#include "DfCombine.h"
#include "DfMessages.h"
#include "DfNames.h"
#include "DfSurfaceStore.h"
#include "DfTgrid.h"
#include "DfTrend.h"
#include "Mesaform.h"
#include "SurfaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

using namespace vl::surf;

namespace {

// Each test starts and ends with an empty script of prompt answers, so an answer one test leaves
// unread cannot reach a prompt of the next.
class SurfaceCommands : public SurfaceEngineFixture {
protected:
    void SetUp() override
    {
        SurfaceEngineFixture::SetUp();
        cad_script_replies({});
    }
    void TearDown() override
    {
        cad_script_replies({});
        SurfaceEngineFixture::TearDown();
    }
};

// These go unchanged to execute_surface_command as the row of the command, so they have to move
// with the rows. Two further rows, 8 and 48, are written as plain numbers where they are used.
enum : int { kRowPlus = 0, kRowMinus = 1, kRowDesc = 36, kRowLayer = 37, kRowList = 38, kRowResidual = 39,
             kRowTrend = 40, kRowMerge = 41, kRowSplice = 42, kRowZrot = 43, kRowXTrans = 44 };

// An empty text with the normal result stands for a bare Enter; a cancel needs kRtCancel. The
// commands treat the two differently.
CadReply CmdReply(const char* text, int result = kRtNorm) { return {result, Widen(text)}; }

// A named surface of n points over a square with its TIN.
Surface* CmdSurface(const char* name, int n, double x0, double y0, double side, unsigned seed, double (*z)(double, double))
{
    // The seed fixes the generator, but the distribution's output may differ between standard
    // libraries. The tests therefore compare with the formula and with point counts, not with
    // fixed coordinates.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The four corners go in first, so the outline is exactly the square and the extents are
    // exact. Two surfaces over one square share just these points: 60 + 60 - 4 = 116 in the
    // difference below. An n under 4 still gives four points.
    std::vector<structDFPoint> pts{{x0, y0, z(x0, y0)},
                                   {x0 + side, y0, z(x0 + side, y0)},
                                   {x0, y0 + side, z(x0, y0 + side)},
                                   {x0 + side, y0 + side, z(x0 + side, y0 + side)}};
    while (static_cast<int>(pts.size()) < n) {
        const double x = x0 + side * u(rng), y = y0 + side * u(rng);
        pts.push_back({x, y, z(x, y)});
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a pointer.
    EXPECT_EQ(dfSetPoints(name, static_cast<unsigned>(pts.size()), pts.data()), 1);
    Surface* s = find_surface(name);
    // triangulate_surface works on the engine's current surface, so the new one takes that place
    // for the call and the caller's choice is put back after it.
    Surface* before = engine().current;
    engine().current = s;
    EXPECT_EQ(triangulate_surface(), 0);
    engine().current = before;
    return s;
}

// Both heights are planes, so interpolating in a TIN gives the formula's value at any point
// inside, up to rounding. Ground minus Design is 2 + 0.04x + 0.05y, which lets the difference be
// checked at every vertex, whichever surface it came from.
double Ground(double x, double y) { return 100 + 0.05 * x + 0.02 * y; }
double Design(double x, double y) { return 98 + 0.01 * x - 0.03 * y; }

// Whether a TIN's vertices stand sorted and its fan triangles turn
// counter-clockwise.
bool CmdValidTin(const Surface& s)
{
    if (!s.HasTin())
        return false;
    bool ok = true;
    // The order is by y, then x, and it is strict: two vertices at the same place fail the check
    // as well as two out of order.
    for (std::size_t i = 1; i < s.vertex_count; ++i)
        ok = ok && (s.points[i - 1].y < s.points[i].y ||
                    (s.points[i - 1].y == s.points[i].y && s.points[i - 1].x < s.points[i].x));
    s.ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const structDFPoint &p = s.points[a], &q = s.points[b], &r = s.points[c];
        // This is twice the signed area. (0,0), (1,0), (0,1) gives 1 and the reverse turn gives
        // -1; a triangle of no area gives 0 and fails too.
        ok = ok && (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x) > 0;
    });
    return ok;
}

} // namespace

TEST_F(SurfaceCommands, ASessionOfCombinationsLeavesEachResultInDot)
{
    // The test reads and sets engine state directly, so it holds the lock throughout. The mutex is
    // recursive, so a call made here can take it again on this thread.
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* ground = CmdSurface("GROUND", 60, 0, 0, 100, 1, Ground);
    Surface* design = CmdSurface("DESIGN", 60, 0, 0, 100, 2, Design);
    // The reference stays good for the whole session, because each command replaces the contents
    // of this one surface and not the object.
    const Surface& dot = engine().dot;

    // Ground minus design, the second surface typed at the prompt.
    cad_script_replies({CmdReply("design")});
    // The fourth argument picks the source of the second operand: null asks at the prompt, a name
    // is looked up, and "" takes the constant in the last argument. Names match in any case, and
    // the description shows the stored spelling.
    execute_surface_command(kRowMinus, "ground", -1, nullptr, 0);
    EXPECT_EQ(dot.description, "GROUND - DESIGN");
    EXPECT_EQ(engine().current, &dot);
    EXPECT_EQ(engine().displayMode, 0);
    EXPECT_TRUE(CmdValidTin(dot));
    EXPECT_EQ(dot.points.size(), 116u);   // both point sets, the common corners once
    for (const structDFPoint& p : dot.points)
        EXPECT_NEAR(p.z, Ground(p.x, p.y) - Design(p.x, p.y), 1e-9);
    // A copy is needed, since the next command has "." as both operand and result and overwrites
    // these points.
    const std::vector<structDFPoint> difference = dot.points;

    // Plus a constant typed as a number.
    cad_script_replies({CmdReply("2.5")});
    execute_surface_command(kRowPlus, ".", -1, nullptr, 0);
    EXPECT_EQ(dot.description, ". + 2.5");
    ASSERT_EQ(dot.points.size(), difference.size());
    // Exact equality holds because both sides do the same single addition, and comparing by index
    // also requires the point order to survive. At the corner (0,0) the height goes from 2 to 4.5.
    for (std::size_t i = 0; i < difference.size(); ++i)
        EXPECT_EQ(dot.points[i].z, difference[i].z + 2.5);
    EXPECT_TRUE(dot.HasTin());

    // A number with something after it is no number; "." stays.
    clear_engine_log();
    cad_script_replies({CmdReply("2.5m")});
    execute_surface_command(kRowPlus, ".", -1, nullptr, 0);
    EXPECT_EQ(engine_log(), "\nSecond surface or constant\nNot found");
    EXPECT_EQ(dot.description, ". + 2.5");

    // Merge with a surface beside it.
    CmdSurface("FAR", 10, 200, 0, 50, 3, Ground);
    // FAR covers x from 200 to 250 and GROUND ends at 100, so no point is shared and the count is
    // 60 + 10 = 70.
    execute_surface_command(kRowMerge, "GROUND", -1, "far", 0);
    EXPECT_EQ(dot.description, "GROUND Merge FAR");
    EXPECT_EQ(dot.points.size(), 70u);
    EXPECT_TRUE(CmdValidTin(dot));

    // Splice a patch into the ground: the ground's points outside the
    // patch's outline join it.
    Surface* patch = CmdSurface("PATCH", 8, 40, 40, 20, 4, Design);
    // The operand order matters: the first surface keeps all its points and the second gives only
    // those outside the first one's outline.
    execute_surface_command(kRowSplice, "PATCH", -1, "GROUND", 0);
    EXPECT_EQ(dot.description, "PATCH Splice GROUND");
    std::size_t outside = 0;
    // The patch's corners make its outline exactly this square, so a bounds test is enough. Points
    // on the edge count as inside.
    for (const structDFPoint& p : ground->points)
        outside += !(p.x >= 40 && p.x <= 60 && p.y >= 40 && p.y <= 60);
    EXPECT_EQ(dot.points.size(), patch->points.size() + outside);
    EXPECT_TRUE(CmdValidTin(dot));

    // Moves: by the constant argument, and by a typed angle.
    execute_surface_command(kRowXTrans, "GROUND", -1, "", 100.0);
    EXPECT_EQ(dot.description, "GROUND Translate X 100");
    EXPECT_EQ(dot.point_min.x, 100.0);
    EXPECT_EQ(dot.points.size(), ground->points.size());
    // The angle is in radians, here a quarter turn. It takes (x, y) to (-y, x), so y from 0 to 100
    // becomes x from -100 to 0. The description keeps six decimals and drops trailing zeros, as
    // "100" and "2.5" show.
    cad_script_replies({CmdReply("1.5707963267948966")});
    execute_surface_command(kRowZrot, "GROUND", -1, nullptr, 0);
    EXPECT_EQ(dot.description, "GROUND Z rotation 1.570796");
    EXPECT_NEAR(dot.point_min.x, -100.0, 1e-9);
    // A rotation changes the order by y and x, so this passes only if the vertices are sorted
    // again and the triangles follow them.
    EXPECT_TRUE(CmdValidTin(dot));

    // Description and layer of ".", set and cleared.
    cad_script_replies({CmdReply("Cut and fill")});
    execute_surface_command(kRowDesc, ".", -1, nullptr, 0);
    EXPECT_EQ(dot.description, "Cut and fill");
    execute_surface_command(kRowDesc, ".", -1, ".", 0);
    EXPECT_EQ(dot.description, "");
    cad_script_replies({CmdReply("TOPO")});
    // With an empty surface name the command works on ".", which is the current surface here.
    execute_surface_command(kRowLayer, "", -1, nullptr, 0);
    EXPECT_EQ(dot.layer, "TOPO");
    // A bare Enter keeps the layer, and the prompt shows the present one in angle brackets.
    // Clearing it takes a ".", as below.
    cad_script_replies({CmdReply("")});
    execute_surface_command(kRowLayer, "", -1, nullptr, 0);
    EXPECT_EQ(Narrow(cad_last_prompt()), "\nLayer / '.' for current <TOPO>:");
    EXPECT_EQ(dot.layer, "TOPO");
    execute_surface_command(kRowLayer, "", -1, ".", 0);
    EXPECT_EQ(dot.layer, "");

    // The list names them all, "." in brackets as the current surface.
    clear_engine_log();
    // The list ends with a prompt of its own, and this answers it.
    cad_script_replies({CmdReply("")});
    execute_surface_command(kRowList, "", -1, nullptr, 0);
    const std::string list = engine_log();
    EXPECT_NE(list.find(" [.              ] P T"), std::string::npos) << list;
    for (const char* name : {"  DESIGN           P T", "  FAR              P T", "  GROUND           P T",
                             "  PATCH            P T"})
        EXPECT_NE(list.find(name), std::string::npos) << name;
    EXPECT_EQ(design->points.size(), 60u);   // operands unchanged
}

TEST_F(SurfaceCommands, SecondOperandRulesOfTheKinds)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CmdSurface("A", 10, 0, 0, 10, 5, Ground);
    clear_engine_log();
    // Kind 2 without an answer.
    cad_script_replies({CmdReply("")});
    execute_surface_command(kRowPlus, "A", -1, nullptr, 0);
    EXPECT_EQ(engine_log(), "\nSecond surface or constant\nSecond surface required");
    EXPECT_TRUE(engine().dot.points.empty());
    // Kind 3 without an answer takes the constant 1.
    cad_script_replies({CmdReply("")});
    execute_surface_command(kRowMinus, "A", -1, nullptr, 0);
    EXPECT_EQ(Narrow(cad_last_prompt()), "<none>: ");
    EXPECT_EQ(engine().dot.description, "A - 1");
    // The corner (0,0) sorts first, so points[0] is at height 100 in A and 99 in the result.
    EXPECT_EQ(engine().dot.points[0].z, a->points[0].z - 1);
    // A cancelled prompt changes nothing.
    cad_script_replies({CmdReply("", kRtCancel)});
    execute_surface_command(kRowMinus, "A", -1, nullptr, 0);
    EXPECT_EQ(engine().dot.description, "A - 1");
    // A named second surface that is missing.
    clear_engine_log();
    // A name given as an argument is not asked for again, so the log has no prompt heading. The
    // message also differs from the "Not found" for a bad typed answer.
    execute_surface_command(kRowPlus, "A", -1, "NONE", 0);
    EXPECT_EQ(engine_log(), "\nSecond surface required");
    // One-surface commands name the function.
    execute_surface_command(8, "A", -1, nullptr, 0);   // SQrt
    EXPECT_EQ(engine().dot.description, "Square root A");
    EXPECT_NEAR(engine().dot.points[0].z, std::sqrt(a->points[0].z), 1e-12);
    // Rows without a long name use the keyword.
    execute_surface_command(48, "A", -1, nullptr, 0);   // Offset
    EXPECT_EQ(engine().dot.description, "Offset A");
}

TEST_F(SurfaceCommands, TheTableShowsPartsGridMethodsAndCutDescriptions)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // The store takes ownership and hands back a plain pointer, through which the surfaces are
    // filled by hand. The table reads only containers, counts and flags, so nothing has to be
    // triangulated or gridded.
    auto add = [](const char* name) {
        auto s = std::make_unique<Surface>();
        s->name = name;
        return insert_named(std::move(s));
    };
    Surface* g = add("GROUND");
    g->points.assign(5, structDFPoint{});
    g->vertex_count = g->point_count = 5;
    // This array is what earns the T in the Parts column: WITHCHILD has points but no such array,
    // and its own row shows no T.
    g->adjacency_start.assign(5, 0);
    // "Original ground surface" has 23 characters, one more than the column holds, so the text is
    // cut back to the last whole word.
    g->description = "Original ground surface survey";
    Surface* k = add("KRIGED");
    // The grid sizes count cells and the array holds nodes: 3 x 2 cells need 4 x 3 = 12 values.
    k->grid.assign(12, 0.0f);
    k->grid_nx = 3;
    k->grid_ny = 2;
    // With both flags set the Method column says Krige; Trend appears only where kriging is not
    // flagged, as for TRENDY.
    k->flags = kFlagKriged | kFlagTrend;
    // With no space to cut at, the text is cut hard at 22 characters, which ends it at v.
    k->description = "Abcdefghijklmnopqrstuvwxyz";
    Surface* t = add("TRENDY");
    t->grid.assign(4, 0.0f);
    t->grid_nx = t->grid_ny = 1;
    t->flags = kFlagTrend;
    t->break_list = {0};
    t->break_vertices = {0, 1};
    t->points.assign(2, structDFPoint{});
    // vertex_count is left at zero on purpose of the row: it shows P for the points, yet 0 in the
    // Points column, which follows vertex_count.
    t->point_count = 2;
    t->description = "Short";
    Surface* c = add("WITHCHILD");
    c->points.assign(3, structDFPoint{});
    c->vertex_count = c->point_count = 3;
    c->grid.assign(4, 0.0f);
    c->grid_nx = c->grid_ny = 1;
    c->derivatives.assign(12, 0.0f);
    c->faces.resize(1);
    c->description = "Lattice of the pond survey done in spring";
    // The child gets a row of its own without a name, and the part of the parent's description
    // that did not fit continues there. Its 6x4 comes from the counts alone; with no grid values
    // stored it shows no G.
    c->tgrid = std::make_unique<Surface>();
    c->tgrid->points.assign(40, structDFPoint{});
    c->tgrid->vertex_count = 40;
    c->tgrid->adjacency_start.assign(40, 0);
    c->tgrid->grid_nx = 6;
    c->tgrid->grid_ny = 4;
    engine().current = g;
    cad_script_replies({CmdReply("")});
    list_surfaces();
    const std::string want =
        "\n  Surface Name     Parts   Points    Grid Size   Method  Description"
        "\n  ---------------  ------  --------  ----------  ------  ----------------------\n"
        "  .                               0           -       -                        \n"
        " [GROUND         ] P T            5           -       -  Original ground       \n"
        "  KRIGED               G          0         3x2   Krige  Abcdefghijklmnopqrstuv\n"
        "  TRENDY           PB  G          0         1x1   Trend  Short                 \n"
        "  WITHCHILD        P  DGO         3         1x1     Std  Lattice of the pond   \n"
        "                   P T           40         6x4   Tgrid  survey done in spring \n";
    EXPECT_EQ(engine_log(), want);
    EXPECT_EQ(Narrow(cad_last_prompt()), "\n\n      Press enter to continue...\n");

    std::string rest;
    EXPECT_EQ(cut_description("exactly twenty-two ch", &rest), "exactly twenty-two ch");
    EXPECT_EQ(cut_description(std::string(200, 'x'), &rest), std::string(22, 'x'));
    // What was cut off goes to rest: 200 - 22 = 178 characters.
    EXPECT_EQ(rest.size(), 178u);
    // The cut goes back to the space even when that leaves a single letter.
    EXPECT_EQ(cut_description("a " + std::string(130, 'y'), &rest), "a");
}

TEST_F(SurfaceCommands, TheTablePausesAfterTwentyTwoLines)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    for (int i = 0; i < 24; ++i) {
        auto s = std::make_unique<Surface>();
        s->name = "S" + std::to_string(100 + i);
        insert_named(std::move(s));
    }
    // One pause and the closing prompt: the third answer is left over.
    cad_script_replies({CmdReply(""), CmdReply(""), CmdReply("left")});
    list_surfaces();
    std::u16string left;
    // Reading the next answer straight from the script shows how many the listing used: were it
    // one more or one fewer, this would not be "left".
    EXPECT_EQ(cad_getstring(0, u"", left, 10), kRtNorm);
    EXPECT_EQ(Narrow(left), "left");
    EXPECT_NE(engine_log().find("S123"), std::string::npos);

    // Cancelled at the pause: the listing ends there.
    clear_engine_log();
    cad_script_replies({CmdReply("", kRtCancel), CmdReply("left")});
    list_surfaces();
    EXPECT_NE(engine_log().find("S117"), std::string::npos);
    EXPECT_EQ(engine_log().find("S118"), std::string::npos);
    // A normal result means the cancelled listing skipped its closing prompt and left this answer
    // unread.
    EXPECT_EQ(cad_getstring(0, u"", left, 10), kRtNorm);
}

TEST_F(SurfaceCommands, DescriptionAndLayerRules)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface& s = engine().dot;
    set_surface_description(s, "");
    EXPECT_EQ(s.flags & kFlagModified, 0u);
    set_surface_description(s, std::string(300, 'd').c_str());
    EXPECT_EQ(s.description.size(), 300u);
    EXPECT_NE(s.flags & kFlagModified, 0u);
    // Resetting the flags lets the check below see only the next call, which clears the text
    // without marking the surface modified.
    s.flags = 0;
    set_surface_description(s, "");
    EXPECT_EQ(s.description, "");
    EXPECT_EQ(s.flags & kFlagModified, 0u);
    cad_script_replies({CmdReply("", kRtCancel)});
    s.description = "kept";
    set_surface_description(s, nullptr);
    EXPECT_EQ(s.description, "kept");
    set_surface_layer(s, "L1");
    // An empty text keeps the layer, whereas for a description it clears the text.
    set_surface_layer(s, "");
    EXPECT_EQ(s.layer, "L1");
    // The leading "." decides; what follows it is ignored.
    set_surface_layer(s, ".x");
    EXPECT_EQ(s.layer, "");
}

TEST_F(SurfaceCommands, TrendAndResidualMakeNothingWithoutTrendGridding)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CmdSurface("A", 20, 0, 0, 10, 6, Ground);
    const std::size_t before = a->points.size();
    EXPECT_EQ(make_trend_or_residual(a, 119), 1);
    EXPECT_NE(engine_log().find("Gridding trend surface\nNot implemented"), std::string::npos);
    // The gridding method still has to read 1 after the refused run, or later gridding would use
    // another one.
    EXPECT_EQ(engine().settings.griddingMethod, 1);
    EXPECT_EQ(make_trend_or_residual(a, 118), 1);
    EXPECT_EQ(a->points.size(), before);
    EXPECT_TRUE(engine().dot.grid.empty());
    // Without points nothing happens at all.
    Surface empty;
    EXPECT_EQ(make_trend_or_residual(&empty, 119), 1);
    execute_surface_command(kRowTrend, "A", -1, nullptr, 0);
    execute_surface_command(kRowResidual, "A", -1, nullptr, 0);
    EXPECT_TRUE(engine().dot.grid.empty());
}

TEST_F(SurfaceCommands, FileNamesCompleteTheirExtension)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    // With dialogs off, the name already in the buffer is taken and completed in place.
    engine().fileDialogs = false;
    struct Case {
        const char* in;
        const char* extension;
        const char* out;
    };
    // A dot anywhere stops the extension from being added, even one in a directory name, as in
    // A.B\SITE.
    for (const Case& c : {Case{"SITE", "dfb", "SITE.dfb"}, Case{"A.B\\SITE", "dfb", "A.B\\SITE"},
                          Case{"SITE", nullptr, "SITE"}, Case{"SITE.DFB", "dfb", "SITE.DFB"}}) {
        char name[260] = {};
        std::snprintf(name, sizeof name, "%s", c.in);
        EXPECT_EQ(GetFileName(name, sizeof name, c.extension, "Write DFB File", 1), 0);
        EXPECT_STREQ(name, c.out);
    }
    // The buffer bounds the completed name.
    char small[7] = "ABCDEF";
    EXPECT_EQ(GetFileName(small, sizeof small, "dfb", "", 1), 0);
    EXPECT_STREQ(small, "ABCDEF");
    char empty[260] = {};
    clear_engine_log();
    EXPECT_EQ(GetFileName(empty, sizeof empty, "dfb", "", 1), -1);
    EXPECT_EQ(engine_log(), "\nFile name needed");
    // The dialog path has no result buffer here.
    engine().fileDialogs = true;
    char named[260] = "SITE";
    EXPECT_EQ(GetFileName(named, sizeof named, "dfb", "", 1), -1);
    EXPECT_STREQ(named, "SITE");
}

TEST_F(SurfaceCommands, FileTitlesAndExistence)
{
    struct Case {
        const char* path;
        const char* title;
    };
    // The title starts after the last backslash or colon and loses its extension and trailing
    // blanks. A dot in first place does not begin an extension, so .DFB gives DFB.
    for (const Case& c : {Case{"C:\\DATA\\SITE.DFB", "SITE"}, Case{"C:FILE", "FILE"}, Case{".DFB", "DFB"},
                          Case{"NOTES", "NOTES"}, Case{"C:\\DATA\\SITE.DFB   ", "SITE"}, Case{"A.B\\SITE", "SITE"}}) {
        char out[64] = {};
        EXPECT_EQ(file_title(c.path, out, sizeof out), 0) << c.path;
        EXPECT_STREQ(out, c.title) << c.path;
    }
    // Four bytes leave room for three letters and the terminator. A title too long is shortened
    // and still returns 0; a null, empty or blank path returns 1.
    char out[4] = {};
    EXPECT_EQ(file_title(nullptr, out, sizeof out), 1);
    EXPECT_EQ(file_title("", out, sizeof out), 1);
    EXPECT_EQ(file_title("   ", out, sizeof out), 1);
    EXPECT_EQ(file_title("C:\\LONGNAME.X", out, sizeof out), 0);
    EXPECT_STREQ(out, "LON");

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vl-names-test";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checks look for it.
    std::ofstream(dir / "site.dfb") << "x";
    EXPECT_EQ(file_exists((dir / "site.dfb").c_str()), 0);
    // Here 0 means found and -1 not found, and a pattern counts as found when some file matches
    // it.
    EXPECT_EQ(file_exists((dir / "*.dfb").c_str()), 0);
    EXPECT_EQ(file_exists((dir / "*.xml").c_str()), -1);
    EXPECT_EQ(file_exists(("/" + std::string(300, 'a')).c_str()), -1);
    std::filesystem::remove_all(dir);
}

TEST_F(SurfaceCommands, TheResultGetsBackTheProductsItsSourceHad)
{
    std::lock_guard<std::recursive_mutex> guard(engine_lock());
    Surface* a = CmdSurface("A", 40, 0, 0, 100, 7, Ground);
    engine().current = a;
    // Gridding works on the current surface, so A is made current for it and "." is put back
    // before the command runs.
    ASSERT_EQ(grid_current_surface(0), 0);
    engine().current = &engine().dot;
    // A rotation drops the grid; the command grids the result again.
    execute_surface_command(kRowZrot, "A", -1, "", 0.5);
    const Surface& dot = engine().dot;
    EXPECT_TRUE(dot.HasTin());
    EXPECT_FALSE(dot.grid.empty());
    // The new grid starts at the rotated extent, which shows that it was made from the result and
    // not carried over from A.
    EXPECT_NEAR(dot.grid_xmin, dot.point_min.x, 1e-9);

    // A triangulated grid is built again for the rotated copy.
    engine().current = a;
    build_tgrid();
    ASSERT_TRUE(a->tgrid);
    engine().current = &engine().dot;
    execute_surface_command(kRowZrot, "A", -1, "", 0.5);
    ASSERT_TRUE(dot.tgrid);
    EXPECT_FALSE(dot.tgrid->points.empty());

    // A constant shifts the child with its parent.
    execute_surface_command(kRowPlus, "A", -1, "", 4.0);
    ASSERT_TRUE(dot.tgrid);
    ASSERT_EQ(dot.tgrid->points.size(), a->tgrid->points.size());
    for (std::size_t i = 0; i < a->tgrid->points.size(); ++i)
        EXPECT_EQ(dot.tgrid->points[i].z, a->tgrid->points[i].z + 4.0);
}
