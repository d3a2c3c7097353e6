// Surface files: a surface written and read back is the surface it was
// (points, TIN, break lines, grid, description), the manager's reset keeps
// only ".", and a damaged file (cut short, a count or an offset past the
// end, a neighbour naming no vertex) is refused whole.
#include "DfBuild.h"
#include "DfFile.h"
#include "DfSettings.h"
#include "Mesaform.h"

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// Set in a child only: it kills itself at its next rename.
bool g_dieAtRename = false;

} // namespace

// Every rename of this test program passes through here.
extern "C" int rename(const char* from, const char* to) noexcept
{
    // With the flag set, the process dies before the move is done, so the target keeps its old
    // content and the file meant to replace it stays behind.
    if (g_dieAtRename)
        ::raise(SIGKILL);
    // Calling renameat instead of rename keeps this function from calling itself; AT_FDCWD makes
    // relative paths resolve as rename would.
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// The process number in the folder name keeps test programs that run at the same time apart.
// Within one process the same name gives the same path, so a later write replaces an earlier file.
std::string TempFile(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dfb_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Widens byte by byte without decoding, so it is right for ASCII paths only.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A file that cannot be opened gives an empty vector rather than an error, so callers that need
// the content must check the size.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads four bytes in the machine's own byte order; memcpy is used because the position need not
// be aligned. Nothing checks the range: at + 4 must not exceed the size.
std::uint32_t Word(const std::vector<unsigned char>& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Overwrites in place and never grows the vector, with the same range rule as Word.
void PutWord(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A hilly surface of n by n points a metre apart.
std::vector<structDFPoint> Hill(int n)
{
    // Points run along x first, then y, so they are already in the TIN's vertex order and none
    // coincide. Heights stay between 8 and 12.
    std::vector<structDFPoint> p;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            p.push_back({double(i), double(j), 10 + std::sin(i * 0.7) + std::cos(j * 0.4)});
    return p;
}

// Collects the names a read hands out. Sink is static so that it fits the plain callback type, and
// finds its object through the context pointer; each name is copied into the list.
struct Names {
    std::vector<std::string> list;
    static void Sink(void* c, const char* name) { static_cast<Names*>(c)->list.push_back(name); }
};

class DfbFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This leaves the data of "." in place, so a test that uses "." must set its points
        // itself. The two settings are given here so that no test depends on what ran before it.
        dfClearManager();
        dfSetMaxside(0);
        dfSetTinOrTgrid(0);
    }
    void TearDown() override { dfClearManager(); }
};

} // namespace

TEST_F(DfbFile, SurfaceWrittenAndReadBackIsTheSameSurface)
{
    // A TIN with a break line along x = 4.5 and a description.
    const std::vector<structDFPoint> pts = Hill(10);
    // The points must come first, because setting them drops the surface's break lines and TIN.
    ASSERT_EQ(dfSetPoints("Hill", static_cast<unsigned>(pts.size()), pts.data()), 1);
    dfAddBrkListStart_multiple("Hill", 1000);
    // The first argument 1 opens a break line and the 0 in the next call continues it, giving one
    // line of two points. x = 4.5 falls midway between the point columns 4 and 5.
    dfAddBrkListPnt_multiple(1, 4.5, 0.5, 12, 1000);
    dfAddBrkListPnt_multiple(0, 4.5, 8.5, 12, 1000);
    dfAddBrkListEnd_multiple();
    ASSERT_EQ(dfSetDescription("Hill", "north field"), 1);
    ASSERT_EQ(dfCallTri(), 1);
    double zBefore[3] = {};
    // One position inside a cell, one on the break line and one near the lower edge, all within
    // the 0 to 9 extent.
    const double at[3][2] = {{1.3, 2.7}, {4.5, 4.0}, {8.2, 0.4}};
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(dfGetZ("Hill", at[k][0], at[k][1], &zBefore[k]), 1);
    double extents[6] = {};
    unsigned counts[3] = {};
    float values[6] = {};
    char description[64] = {};
    unsigned breaks = 0;
    ASSERT_NE(dfGetStats("Hill", extents, counts, values, description, 64, &breaks), 0);

    const std::string path = TempFile("hill.dfb");
    // The name in the file differs from the surface's own, so the read must take it from the file.
    // Clearing the manager next ensures that the later results cannot come from the surface still
    // in memory.
    ASSERT_EQ(dfWriteDFBfile("Hill", path.c_str(), "HillCopy"), 1) << dfGetLastError();
    dfClearManager();
    EXPECT_EQ(dfSurfaceExists("Hill"), 0);
    EXPECT_EQ(dfSurfaceExists("."), 1);

    Names names;
    ASSERT_EQ(dfReadDfb(Wide(path).c_str(), &Names::Sink, &names), 1) << dfGetLastError();
    // Names are stored upper-cased, and the calls below still find the surface as "HillCopy"
    // because case is ignored.
    ASSERT_EQ(names.list, std::vector<std::string>{"HILLCOPY"});
    double e2[6] = {};
    unsigned c2[3] = {};
    float v2[6] = {};
    char d2[64] = {};
    unsigned b2 = 0;
    ASSERT_NE(dfGetStats("HillCopy", e2, c2, v2, d2, 64, &b2), 0);
    EXPECT_STREQ(d2, "north field");
    EXPECT_EQ(b2, breaks);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(c2[k], counts[k]) << k;
    for (int k = 0; k < 6; ++k) {
        // The extents are coordinates kept as doubles and must match to the bit; the areas,
        // volumes and slopes are measured anew as floats, so a few units in the last place are
        // allowed.
        EXPECT_EQ(e2[k], extents[k]) << k;
        EXPECT_FLOAT_EQ(v2[k], values[k]) << k;
    }
    for (int k = 0; k < 3; ++k) {
        double z = 0;
        ASSERT_EQ(dfGetZ("HillCopy", at[k][0], at[k][1], &z), 1);
        // Exact equality needs both the same vertices and the same triangles.
        EXPECT_EQ(z, zBefore[k]) << k;
    }
    // The TIN arrays themselves come back.
    ASSERT_EQ(dfMakeCurrent("HillCopy"), 1);
    unsigned n = 0, *nb = nullptr, *end = nullptr;
    structDFPoint* v = nullptr;
    // dfGetTIN takes no name, which is why the copy was made current first.
    ASSERT_EQ(dfGetTIN(&n, &v, &nb, &end), 1);
    EXPECT_EQ(n, counts[1]);
    // A vertex with k neighbours holds k - 1 triangles, and vertex 0 has an empty list, so the sum
    // is the list length minus (n - 1). A single triangle has lists of 0, 1 and 2 entries: 3 - 3 +
    // 1 = 1.
    EXPECT_EQ(end[n - 1] - n + 1, counts[2]);
}

TEST_F(DfbFile, GridSurfaceAndEveryModifiedSurfaceAndAFileWithoutSurfaces)
{
    // "*" writes every modified surface under its own name; a surface's
    // grid comes back with its lattice.
    const std::vector<structDFPoint> a = Hill(6), b = Hill(4);
    ASSERT_EQ(dfSetPoints("Alpha", static_cast<unsigned>(a.size()), a.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    // Gridding works on the current surface, so it has to happen before setting Beta's points
    // makes Beta current. Here 0 means success.
    ASSERT_EQ(vl::surf::grid_current_surface(0), 0) << dfGetLastError();
    ASSERT_EQ(dfSetPoints("Beta", static_cast<unsigned>(b.size()), b.data()), 1);
    const vl::surf::Surface* alpha = vl::surf::find_surface("ALPHA");
    ASSERT_NE(alpha, nullptr);
    ASSERT_FALSE(alpha->grid.empty());
    // Copies are taken because clearing the manager forgets the surface that alpha points to.
    const std::vector<float> grid = alpha->grid;
    const int nx = alpha->grid_nx, ny = alpha->grid_ny;
    const double cellX = alpha->grid_cell_x, xmin = alpha->grid_xmin;
    double zBeta = 0;
    // Beta has only points so far; this lookup triangulates it before it is written.
    ASSERT_EQ(dfGetZ("Beta", 1.5, 1.25, &zBeta), 1);

    const std::string path = TempFile("both.dfb");
    ASSERT_EQ(dfWriteDFBfile("*", path.c_str(), nullptr), 1);
    dfClearManager();
    Names names;
    ASSERT_EQ(dfReadDfb(Wide(path).c_str(), &Names::Sink, &names), 1) << dfGetLastError();
    // The order is that of the manager's list, which is sorted by name.
    EXPECT_EQ(names.list, (std::vector<std::string>{"ALPHA", "BETA"}));
    // The old pointer must not be used after the clear, so the surface is looked up again.
    alpha = vl::surf::find_surface("ALPHA");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->grid, grid);
    EXPECT_EQ(alpha->grid_nx, nx);
    EXPECT_EQ(alpha->grid_ny, ny);
    EXPECT_EQ(alpha->grid_cell_x, cellX);
    EXPECT_EQ(alpha->grid_xmin, xmin);
    double z = 0;
    ASSERT_EQ(dfGetZ("Beta", 1.5, 1.25, &z), 1);
    EXPECT_EQ(z, zBeta);

    // A file naming no surface reads (nothing named); writing an unknown
    // surface or to a folder that does not exist fails and says so.
    std::vector<unsigned char> empty;
    ASSERT_TRUE(vl::surf::format_dfb({}, empty));
    const std::string none = TempFile("none.dfb");
    WriteBytes(none, empty);
    Names nothing;
    EXPECT_EQ(dfReadDfb(Wide(none).c_str(), &Names::Sink, &nothing), 1);
    EXPECT_TRUE(nothing.list.empty());
    EXPECT_EQ(dfWriteDFBfile("Missing", path.c_str(), "x"), 0);
    // Alpha is in memory again at this point, so only the folder can make this call fail.
    EXPECT_EQ(dfWriteDFBfile("Alpha", "/nonexistent-folder/x.dfb", "x"), 0);
    EXPECT_EQ(ReadBytes(path).empty(), false);   // the earlier file stands
}

TEST_F(DfbFile, ClearManagerForgetsEverySurfaceButTheBuiltIn)
{
    const std::vector<structDFPoint> a = Hill(3);
    ASSERT_EQ(dfSetPoints(".", static_cast<unsigned>(a.size()), a.data()), 1);
    ASSERT_EQ(dfSetPoints("One", static_cast<unsigned>(a.size()), a.data()), 1);
    ASSERT_EQ(dfSetPoints("Two", static_cast<unsigned>(a.size()), a.data()), 1);
    EXPECT_EQ(dfClearManager(), 1);
    EXPECT_EQ(dfSurfaceExists("One"), 0);
    EXPECT_EQ(dfSurfaceExists("Two"), 0);
    EXPECT_EQ(dfSurfaceExists("."), 1);
    double z = 0;
    // No TIN was built for ".", so the lookup triangulates the kept points; (1, 1) is the middle
    // point of the 3 by 3 hill.
    EXPECT_EQ(dfGetZ(".", 1, 1, &z), 1);   // "." keeps its data
}

TEST_F(DfbFile, DamagedFilesAreRefusedWhole)
{
    const std::vector<structDFPoint> pts = Hill(5);
    ASSERT_EQ(dfSetPoints("Good", static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    const std::string path = TempFile("good.dfb");
    ASSERT_EQ(dfWriteDFBfile("Good", path.c_str(), "Good"), 1);
    const std::vector<unsigned char> good = ReadBytes(path);
    ASSERT_GT(good.size(), 16u + 220u);
    const std::size_t r = 16;   // the first record
    // The edits below rely on these offsets, counted from the record's start. Finding 5 * 5 = 25
    // in both words confirms them before anything is damaged.
    const std::uint32_t points = Word(good, r + 112), vertices = Word(good, r + 116);
    ASSERT_EQ(points, 25u);
    ASSERT_EQ(vertices, 25u);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    // Each case changes its own copy of the sound file, so a refusal is due to that one change.
    const auto edit = [&](const char* what, auto change) {
        std::vector<unsigned char> b = good;
        change(b);
        cases.push_back({what, b});
    };
    edit("cut in the header", [](auto& b) { b.resize(10); });
    edit("cut in the record", [&](auto& b) { b.resize(r + 100); });
    edit("cut in the last block", [](auto& b) { b.resize(b.size() - 4); });
    edit("wrong magic", [](auto& b) { b[0] = 'X'; });
    edit("surface count past the file", [](auto& b) { PutWord(b, 8, 0x7FFFFFFF); });
    edit("record offset past the end", [](auto& b) { PutWord(b, 12, static_cast<std::uint32_t>(b.size())); });
    edit("point count past the block", [&](auto& b) { PutWord(b, r + 112, points * 1000); });
    edit("huge point count", [&](auto& b) { PutWord(b, r + 112, 0xFFFFFFFF); });
    // The offset itself lies inside the file, but only 8 bytes follow it while one point takes 24.
    edit("points offset past the end", [&](auto& b) { PutWord(b, r + 148, static_cast<std::uint32_t>(b.size() - 8)); });
    edit("vertex count above the points", [&](auto& b) { PutWord(b, r + 116, points + 1); });
    // Overwrites the second neighbour entry with 25 + 7 = 32, where 0 to 24 are the valid
    // vertices.
    edit("neighbour naming no vertex", [&](auto& b) {
        const std::uint32_t list = Word(b, r + 160);
        PutWord(b, list + 4, vertices + 7);
    });
    // Entry 25 / 2 = 12 becomes 0 although the entries before it have already risen above 0.
    edit("end index running back", [&](auto& b) {
        const std::uint32_t start = Word(b, r + 156);
        PutWord(b, start + 4 * (vertices / 2), 0);
    });
    // The offset is read before the cut, which leaves two bytes of the name and nothing after
    // them.
    edit("name without its end", [&](auto& b) {
        const std::uint32_t name = Word(b, r + 0);
        b.resize(name + 2);
    });
    edit("a second surface promised", [](auto& b) { PutWord(b, 8, 2); });
    // Every count and offset stays valid here; only a check of the coordinate values can refuse
    // the file.
    edit("not a number", [&](auto& b) {
        const std::uint32_t at = Word(b, r + 148);
        const double nan = std::nan("");
        std::memcpy(b.data() + at, &nan, 8);
    });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case without surfaces, so a "Good" found after the read could only have come
        // from the damaged file.
        dfClearManager();
        const std::string bad = TempFile("bad.dfb");
        WriteBytes(bad, c.bytes);
        Names names;
        EXPECT_EQ(dfReadDfb(Wide(bad).c_str(), &Names::Sink, &names), 0);
        // No name may reach the sink before the whole file has been accepted.
        EXPECT_TRUE(names.list.empty());
        EXPECT_EQ(dfSurfaceExists("Good"), 0);
        EXPECT_STRNE(dfGetLastError(), "");
    }
    // The sound file still reads, and a missing one is refused.
    WriteBytes(path, good);
    // The unchanged bytes must read, which shows that the refusals came from the edits; a null
    // sink is allowed.
    EXPECT_EQ(dfReadDfb(Wide(path).c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dfReadDfb(Wide(TempFile("missing.dfb")).c_str(), nullptr, nullptr), 0);
}

// A save killed at its rename (the child kills itself there) leaves the old file whole, and its
// temporary named as the program names the temporaries of its saves
// (".<name>.<16 hex digits>.tmp" beside the file), which its sweeps of stale
// temporaries remove; never a name of its own that nothing sweeps.
TEST_F(DfbFile, AKilledSaveLeavesTheOldFileAndATemporaryTheSweepsKnow)
{
    const std::vector<structDFPoint> pts = Hill(6);
    ASSERT_EQ(dfSetPoints("Hill", static_cast<unsigned>(pts.size()), pts.data()), 1);
    ASSERT_EQ(dfCallTri(), 1);
    const std::string path = TempFile("kill.dfb");
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A process number can be reused, so leftovers of an earlier run are removed; the count at the
    // end assumes none.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find("kill.dfb") != std::string::npos)
            std::filesystem::remove(e.path());
    ASSERT_EQ(dfWriteDFBfile("Hill", path.c_str(), "Hill"), 1) << dfGetLastError();
    const std::vector<unsigned char> old = ReadBytes(path);
    // The killed saves must have something different to write, otherwise equal bytes would not
    // show that the old file survived.
    ASSERT_EQ(dfSetDescription("Hill", "changed"), 1);
    constexpr int kKills = 3;
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child has its own copy of the memory, so the flag never reaches the parent,
            // whose renames keep working.
            g_dieAtRename = true;
            dfWriteDFBfile("Hill", path.c_str(), "Hill");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // SIGKILL cannot be caught, so no cleanup runs in the child. A save that returns without
        // renaming reaches _exit(0) instead and fails this check.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save never reached its rename";
    }
    EXPECT_EQ(ReadBytes(path), old);
    const std::regex temporary(R"(^\.kill\.dfb\.[0-9a-f]{16}\.tmp$)");
    int temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name == "kill.dfb")
            continue;
        if (name.find("kill.dfb") != std::string::npos) {
            EXPECT_TRUE(std::regex_match(name, temporary)) << name;
            ++temporaries;
        }
    }
    // Three kills must leave three files, so each save has to pick a new temporary name rather
    // than reuse the last one.
    EXPECT_EQ(temporaries, kKills);
}

// A surface read back from a file whose points span less than 1e-308: the
// lookup finds no triangle under any point and answers that it has no
// height, like any surface too small to triangulate.
TEST_F(DfbFile, SurfaceOfSubnormalExtentHasNoHeights)
{
    // A lattice of 4 by 3 points reaching 9e-309 by 4e-309, below the smallest normal double
    // (about 2.2e-308). Products of such differences underflow to 0, so a test like Orient2d sees
    // any three of the points as lying on one line.
    std::vector<structDFPoint> tiny;
    for (int i = 0; i < 12; ++i)
        tiny.push_back({(i % 4) * 3e-309, (i / 4) * 2e-309, 1.0 + i});
    ASSERT_EQ(dfSetPoints("Tiny", static_cast<unsigned>(tiny.size()), tiny.data()), 1);
    const std::string path = TempFile("tiny.dfb");
    ASSERT_EQ(dfWriteDFBfile("Tiny", path.c_str(), "Tiny"), 1) << dfGetLastError();
    dfClearManager();
    Names names;
    ASSERT_EQ(dfReadDfb(Wide(path).c_str(), &Names::Sink, &names), 1) << dfGetLastError();
    double z = -1;
    // This is exactly the point with i = 5 and the next position is the one with i = 0: even on a
    // data point there is no height.
    EXPECT_EQ(dfGetZ("Tiny", 3e-309, 2e-309, &z), 0);
    EXPECT_EQ(dfGetZ("Tiny", 0.0, 0.0, &z), 0);
}
