// The geometry template file: what a written file reads back as (points,
// base point, descriptions with commas and long lines, arc kinds), how the
// reader repairs what the format leaves open, the field reader, and the
// placement by a base point and a rotation.
#include "CgPoint.h"
#include "DXFObject.h"
#include "TemplateFile.h"
#include "TestSupport.h"

#include "Encoding.h"
#include "InputLimits.h"
#include "LangbaseTestSupport.h"
#include "../../foundation/tests/HostileFileSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <string>
#include <vector>

namespace {

struct TplNode {
    std::wstring id;
    int kind;
};

std::vector<TplNode> NodesOf(const FigInfo* figure)
{
    std::vector<TplNode> nodes;
    for (const SegmentPnt* n = figure->First(); n; n = n->next)
        nodes.push_back({std::wstring(n->point.GetIdTxt().GetString()), n->nodeKind});
    return nodes;
}

std::vector<const FigInfo*> FiguresOf(const CTemplateFile& t)
{
    std::vector<const FigInfo*> figures;
    for (const auto& e : t.GetEntries())
        if (e->kind == 1)
            figures.push_back(e->figure);
    return figures;
}

const CTemplateFile::Entry* PointEntry(const CTemplateFile& t, int index)
{
    int i = 0;
    for (const auto& e : t.GetEntries())
        if (e->kind == 0 && i++ == index)
            return e;
    return nullptr;
}

// Points on a circle of radius 10 about C (0, 0): E east, N north, W west,
// S south; the figures hold a short clockwise arc E->N (through the
// north-east quarter... clockwise from N to E is short), a long clockwise
// arc, a counter-clockwise arc, a point-on-arc and a spline.
const char kTemplateText[] =
    "Points_Start\n"
    "  Point,C,1000.0000,2000.0000,50.0000,centre\n"
    "  Point,E,1000.0000,2010.0000,51.0000,{kerb, east}\n"
    "  Point,N,1010.0000,2000.0000,-99999999.0000,\n"
    "  Point,W,1000.0000,1990.0000,49.5000,west\n"
    "  Point,S,990.0000,2000.0000,52.0000,south\n"
    "Points_End\n"
    "\n"
    "Figures_Start\n"
    "  Figure_Start\n"
    "    Node,N,Tangent\n"
    "    Node,C,Arc-CW\n"
    "    Node,E,Tangent\n"
    "    Node,C,Arc-CW\n"
    "    Node,N,Tangent\n"
    "  Figure_End\n"
    "  Figure_Start\n"
    "    Node,W,Tangent\n"
    "    Node,S,Arc-Pnt\n"
    "    Node,E,Tangent\n"
    "    Node,N,Spline\n"
    "    Node,W,Spline\n"
    "    Node,C,Arc-CCW\n"
    "    Node,S,Tangent\n"
    "  Figure_End\n"
    "Figures_End\n"
    "\n";

TEST(TemplateFile, WrittenFileReadsBackTheSame)
{
    CTemplateFile first(1);
    first.ReadBytes(kTemplateText);
    ASSERT_EQ(first.GetPointCount(), 5);
    ASSERT_EQ(first.GetFigureCount(), 2);
    // The arc N -> E clockwise about C is a quarter turn (short); E -> N
    // clockwise is three quarters (long); W -> S counter-clockwise a quarter.
    const std::vector<TplNode> arcs = NodesOf(FiguresOf(first)[0]);
    ASSERT_EQ(arcs.size(), 5u);
    EXPECT_EQ(arcs[1].kind, 1);
    EXPECT_EQ(arcs[3].kind, 2);
    const std::vector<TplNode> mixed = NodesOf(FiguresOf(first)[1]);
    ASSERT_EQ(mixed.size(), 7u);
    EXPECT_EQ(mixed[1].kind, 3);
    EXPECT_EQ(mixed[3].kind, 6);
    EXPECT_EQ(mixed[5].kind, 1);

    // Descriptions: a comma kept through braces, a 400-byte one whole.
    PointEntry(first, 3)->source->setDesc(CString(std::wstring(400, L'x').c_str()) + L",end");
    const CString path = L"\\VL Projects\\round.tpl";
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
    ASSERT_EQ(first.Write(path), 1);
    CTemplateFile second(1);
    ASSERT_EQ(second.Read(path), 1);
    ASSERT_EQ(second.GetPointCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CgPoint* a = PointEntry(first, i)->source;
        const CgPoint* b = PointEntry(second, i)->source;
        EXPECT_EQ(b->getName(), a->getName());
        EXPECT_EQ(b->getDesc(), a->getDesc());
        EXPECT_NEAR(b->getNorthing(), a->getNorthing(), 1e-9);
        EXPECT_NEAR(b->getEasting(), a->getEasting(), 1e-9);
        EXPECT_NEAR(b->getElevation(), a->getElevation(), 1e-9);
        EXPECT_EQ(PointEntry(second, i)->isBase, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(PointEntry(second, 1)->source->getDesc(), CString(L"kerb, east"));
    EXPECT_EQ(PointEntry(second, 2)->source->getElevation(), -99999999.0);
    ASSERT_EQ(second.GetFigureCount(), 2);
    for (int f = 0; f < 2; ++f) {
        const std::vector<TplNode> a = NodesOf(FiguresOf(first)[f]), b = NodesOf(FiguresOf(second)[f]);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].id, b[i].id);
            EXPECT_EQ(a[i].kind, b[i].kind) << "figure " << f << " node " << i;
        }
    }
    // A coordinate of 300 digits is written whole.
    CTemplateFile huge(1);
    huge.ReadBytes("Points_Start\n  Point,H,1,2e300,0,far\nPoints_End\n");
    ASSERT_EQ(huge.Write(path), 1);
    ASSERT_EQ(second.Read(path), 1);
    ASSERT_NE(second.FindPoint(L"H"), nullptr);
    EXPECT_EQ(second.FindPoint(L"H")->getEasting(), 2e300);
    EXPECT_EQ(second.FindPoint(L"H")->getDesc(), CString(L"far"));
    // A file that cannot be opened.
    EXPECT_EQ(second.Read(L"\\VL Projects\\missing.tpl"), 0);
    EXPECT_TRUE(second.IsEmpty());
}

// What the reader makes of files the format leaves open or that are broken.
TEST(TemplateFile, ReaderRepairsOrSkipsMalformedParts)
{
    struct ReaderCase {
        const char* name;
        const char* text;
        int points, figures;
        std::vector<std::vector<TplNode>> nodes;
    };
    const char* pts = "Points_Start\n  Point,A,0,0,0,a\n  Point,B,10,0,0,b\n  Point,A,0,10,0,second a\nPoints_End\n";
    const std::vector<ReaderCase> cases = {
        {"Figure_End without a figure is ignored", "Figures_Start\n  Figure_End\nFigures_End\n", 3, 0, {}},
        {"a figure without nodes is not added",
         "Figures_Start\n  Figure_Start\n    Node,Q,Tangent\n  Figure_End\nFigures_End\n", 3, 0, {}},
        {"a node naming a missing point is dropped",
         "Figures_Start\n  Figure_Start\n    Node,A,Tangent\n    Node,Q,Tangent\n    Node,B,Tangent\n"
         "  Figure_End\nFigures_End\n",
         3, 1, {{{L"A", 0}, {L"B", 0}}}},
        {"arc centres first and last become straight",
         "Figures_Start\n  Figure_Start\n    Node,A,Arc-CW\n    Node,B,Tangent\n    Node,A,Arc-CCW\n"
         "  Figure_End\nFigures_End\n",
         3, 1, {{{L"A", 0}, {L"B", 0}, {L"A", 0}}}},
        {"an unknown kind word repeats the kind before",
         "Figures_Start\n  Figure_Start\n    Node,A,Spline\n    Node,B,Wiggle\n  Figure_End\nFigures_End\n", 3, 1,
         {{{L"A", 6}, {L"B", 6}}}},
        {"a figure left open at the end is not added",
         "Figures_Start\n  Figure_Start\n    Node,A,Tangent\n    Node,B,Tangent\n", 3, 0, {}},
        {"nodes outside a figure are ignored", "Figures_Start\n    Node,A,Tangent\nFigures_End\n", 3, 0, {}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTemplateFile t(1);
        t.ReadBytes(std::string(pts) + c.text);
        EXPECT_EQ(t.GetPointCount(), c.points);
        ASSERT_EQ(t.GetFigureCount(), c.figures);
        for (std::size_t f = 0; f < c.nodes.size(); ++f) {
            const std::vector<TplNode> got = NodesOf(FiguresOf(t)[f]);
            ASSERT_EQ(got.size(), c.nodes[f].size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].id, c.nodes[f][i].id);
                EXPECT_EQ(got[i].kind, c.nodes[f][i].kind);
            }
        }
    }
    // Points outside the block and lines without their numbers are skipped;
    // two points with one id stay two points, and nodes use the first.
    CTemplateFile t(1);
    t.ReadBytes("  Point,X,1,1,1,outside\nPoints_Start\n  Point,Y,1,1\n  Point,A,5,6,7\n  Point,A,8,9,10\n"
                "  Point,Z,abc,2,3,non-numeric\nPoints_End\n");
    ASSERT_EQ(t.GetPointCount(), 3);
    EXPECT_EQ(t.FindPoint(L"A")->getNorthing(), 5.0);
    EXPECT_EQ(t.FindPoint(L"Z")->getNorthing(), 0.0);
    EXPECT_EQ(t.FindPoint(L"X"), nullptr);
    // Texts end at a NUL byte: an id that ends before its first character
    // is as missing, and a description is trimmed where it ends.
    const std::string nul("Points_Start\n  Point,\0\0Q,1,1,1,gone\n  Point,R,1,1,1,{kerb, \0x}\nPoints_End\n", 74);
    CTemplateFile cut(1);
    cut.ReadBytes(nul);
    ASSERT_EQ(cut.GetPointCount(), 1);
    ASSERT_NE(cut.FindPoint(L"R"), nullptr);
    EXPECT_EQ(cut.FindPoint(L"R")->getDesc(), CString(L"kerb,"));
}

class TemplateRefusalTest : public LangbaseTest {};

// Files past the input limits, and files that hold no point a template
// could (another encoding, not a template), are refused by name with what
// was wrong. The files are written a piece at a time, never held by the test.
TEST_F(TemplateRefusalTest, FilesPastTheLimitsOrWithoutPointsAreRefusedByName)
{
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
    const wchar_t path[] = L"\\VL Projects\\hostile.tpl";
    const std::string host = vl::test::HostPath(path);
    const std::string valid = "Points_Start\n  Point,A,1,2,3,a\n  Point,B,4,5,6,b\nPoints_End\n";
    const std::string utf16 = vl::test::Utf16WithoutMark(valid);
    const vl::test::HostileFile cases[] = {
        {"1 GB without a line end", [](std::ofstream&) {}, 1u << 30, L"64 MB"},
        {"one line just past the limit",
         [](std::ofstream& out) {
             out << "Points_Start\n  Point,L,1,2,3," << std::string(vl::limits::kLineChars, 'd') << "\n";
         },
         0, L"65,536 characters"},
        {"one point too many",
         [](std::ofstream& out) {
             out << "Points_Start\n";
             for (std::size_t i = 0; i <= vl::limits::kTemplatePoints; ++i)
                 out << "  Point,P" << i << ",1,2,3\n";
             out << "Points_End\n";
         },
         0, L"200,000 entries"},
        {"UTF-16 without a byte-order mark", [&](std::ofstream& out) { out << utf16; }, 0, L"no template points"},
        {"binary bytes",
         [](std::ofstream& out) {
             for (int i = 0; i < 4096; ++i)
                 out.put(static_cast<char>(i * 37 + 11));
         },
         0, L"no template points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        vl::test::WriteHostileFile(host, c.write, c.sparseSize);
        CTemplateFile t(1);
        EXPECT_EQ(t.Read(path), 0);
        EXPECT_EQ(t.GetPointCount(), 0);
        vl::test::ExpectOnePromptNaming(path, c.told);
    }
    // The same template in its own encoding reads.
    {
        std::ofstream(host, std::ios::binary | std::ios::trunc) << valid;
    }
    CTemplateFile t(1);
    EXPECT_EQ(t.Read(path), 1);
    EXPECT_EQ(t.GetPointCount(), 2);
    // Point lines whose keyword is braced or follows tabs and blanks count
    // as points too.
    {
        std::ofstream(host, std::ios::binary | std::ios::trunc)
            << "Points_Start\n{Point},A,1,2,3,a\n\t \rPoint,B,4,5,6,b\n{ Point },C,7,8,9\nPoints_End\n";
    }
    CPrompt::ResetTestHook();
    EXPECT_EQ(t.Read(path), 1);
    EXPECT_EQ(t.GetPointCount(), 3);
    std::filesystem::remove(host);
}

TEST(TemplateFile, FieldReader)
{
    struct FieldCase {
        const wchar_t* line;
        int index;
        int found;
        const wchar_t* text;
    };
    const FieldCase cases[] = {
        {L"  Point,A,1.5,2", 0, 1, L"  Point"},  {L"  Point,A,1.5,2", 3, 1, L"2"},
        {L"Point,,1", 1, 0, L""},                 {L",x", 0, 0, L""},
        {L"a,b,", 2, 0, L""},                     {L"a,{b, c},d", 1, 1, L"b, c"},
        {L"a,{b, c},d", 2, 1, L"d"},              {L"a,b c", 1, 1, L"b c"},
        {L"a,b", 5, 0, L""},
    };
    for (const FieldCase& c : cases) {
        CString out;
        EXPECT_EQ(CTemplateFile::GetField(c.line, c.index, out), c.found) << CStringA(c.line).GetString();
        EXPECT_EQ(out, CString(c.text));
    }
    double value = -1.0;
    EXPECT_EQ(CTemplateFile::GetNumberField(L"a,xyz", 1, value), 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(CTemplateFile::GetNumberField(L"a,-12.25", 1, value), 1);
    EXPECT_EQ(value, -12.25);
    // Numbers come out as the nearest double, however many digits they
    // have; the text after a number is left.
    struct NumberCase {
        const wchar_t* line;
        double value;
    };
    const NumberCase numbers[] = {
        {L"a,4180000.1250", 4180000.125},
        {L"a,0.1", 0.1},
        {L"a,0.3", 0.3},
        {L"a,512000.0700", 512000.07},
        {L"a,0.30000000000000004", 0.30000000000000004},
        {L"a,9007199254740993", 9007199254740993.0},
        {L"a,90071992547409.93", 90071992547409.93},
        {L"a,123456789012345678901", 123456789012345678901.0},
        {L"a,0.0000000000000000000000123", 0.0000000000000000000000123},
        {L"a,12.5e3", 12500.0},
        {L"a,  +3.5 ", 3.5},
        {L"a,1.", 1.0},
        {L"a,.5", 0.5},
        {L"a,-7.25x", -7.25},
        {L"a,1.5.3", 1.5},
        {L"a,1e400", 0.0},
        {L"a,-", 0.0},
    };
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(CTemplateFile::GetNumberField(c.line, 1, value), 1);
        EXPECT_EQ(value, c.value) << CStringA(c.line).GetString();
    }
    EXPECT_EQ(CTemplateFile::GetNumberField(L"a,-0.0", 1, value), 1);
    EXPECT_TRUE(value == 0.0 && std::signbit(value));
}

// A file of many blocks is read as its bytes are: lines cut by the ends of
// the blocks read, lines of the longest length allowed among them, and a
// last line without its line feed.
TEST(TemplateFile, LargeFileReadsAsItsBytes)
{
    std::string text = "Points_Start\n";
    int id = 0;
    char line[96];
    for (int part = 0; part < 6; ++part) {
        for (int i = 0; i < 2500 + 777 * part; ++i, ++id) {
            std::snprintf(line, sizeof line, "  Point,Q%d,%d.%04d,%d.5,%d.25,kerb %d\n", id, 5000 + id, id % 10000,
                          7000 - id, id % 50, id % 7);
            text += line;
        }
        std::snprintf(line, sizeof line, "  Point,L%d,1,2,3,", part);
        const std::size_t room = vl::limits::kLineChars - std::strlen(line);
        text += line + std::string(room, static_cast<char>('a' + part)) + "\n";
    }
    text += "Points_End\n\nFigures_Start\n  Figure_Start\n    Node,Q1,Tangent\n    Node,L3,Spline\n"
            "    Node,Q20000,Tangent\n  Figure_End";
    const wchar_t path[] = L"\\VL Projects\\large.tpl";
    std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
    std::ofstream(vl::test::HostPath(path), std::ios::binary | std::ios::trunc) << text;
    CTemplateFile bytes(1), file(1);
    bytes.ReadBytes(text);
    ASSERT_EQ(file.Read(path), 1);
    ASSERT_EQ(bytes.GetPointCount(), id + 6);
    ASSERT_EQ(file.GetPointCount(), bytes.GetPointCount());
    ASSERT_EQ(file.GetEntries().size(), bytes.GetEntries().size());
    for (std::size_t i = 0; i < bytes.GetEntries().size(); ++i) {
        ASSERT_EQ(file.GetEntries()[i]->kind, bytes.GetEntries()[i]->kind) << i;
        if (bytes.GetEntries()[i]->kind != 0)
            continue;
        const CgPoint* a = bytes.GetEntries()[i]->source;
        const CgPoint* b = file.GetEntries()[i]->source;
        ASSERT_EQ(b->getName(), a->getName()) << i;
        ASSERT_EQ(b->getDesc(), a->getDesc()) << i;
        ASSERT_EQ(b->getNorthing(), a->getNorthing()) << i;
        ASSERT_EQ(b->getEasting(), a->getEasting()) << i;
        ASSERT_EQ(b->getElevation(), a->getElevation()) << i;
    }
    EXPECT_EQ(file.FindPoint(L"Q12345")->getNorthing(), 17345.2345);
    EXPECT_EQ(file.FindPoint(L"L5")->getDesc().GetLength(), static_cast<int>(vl::limits::kLineChars) - 17);
    ASSERT_EQ(file.GetFigureCount(), 1);
    const std::vector<TplNode> nodes = NodesOf(FiguresOf(file)[0]);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].id, L"L3");
    EXPECT_EQ(nodes[2].id, L"Q20000");
    std::filesystem::remove(vl::test::HostPath(path));
}

// Rotating by 90 degrees moves a point north of the base east of the
// target; heights move with the target's; placing again starts afresh.
TEST(TemplateFile, PlaceTurnsClockwiseAboutTheTarget)
{
    CTemplateFile t(1);
    t.ReadBytes("Points_Start\n  Point,B,100,200,10\n  Point,P,105,200,12\nPoints_End\nFigures_Start\n"
                "  Figure_Start\n    Node,B,Tangent\n    Node,P,Tangent\n  Figure_End\nFigures_End\n");
    const CgPoint target(L"T", 5000.0, 7000.0, 40.0);
    t.Place(target, 90.0);
    const CgPoint* p = t.FindPoint(L"P");
    EXPECT_NEAR(p->getEasting(), 5005.0, 1e-9);
    EXPECT_NEAR(p->getNorthing(), 7000.0, 1e-9);
    EXPECT_NEAR(p->getElevation(), 42.0, 1e-9);
    const CgPoint* b = t.FindPoint(L"B");
    EXPECT_EQ(b->getEasting(), 5000.0);
    EXPECT_EQ(b->getNorthing(), 7000.0);
    const SegmentPnt* last = FiguresOf(t)[0]->Last();
    EXPECT_NEAR(last->point.x, 5005.0, 1e-9);
    EXPECT_EQ(last->point.m_pPoint, nullptr);
    t.Place(target, 0.0);
    EXPECT_NEAR(p->getNorthing(), 7005.0, 1e-9);
    EXPECT_NEAR(p->getEasting(), 5000.0, 1e-9);
}

} // namespace
