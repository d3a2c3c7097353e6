// The DXF writer: the records it writes for points, attribute texts and
// figures, escaping, and its output checked by ezdxf's audit, ogrinfo and
// our own reader.
#include "NDCDxf.h"

#include "DXFCollectionVL.h"
#include "NDCModel.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "ModelMapTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

class TestSource : public NDCDxfExportSource {
public:
    int GetPointCount() override { return static_cast<int>(points.size()); }
    bool GetPoint(int index, Point& out) override
    {
        out = points[static_cast<std::size_t>(index)];
        return true;
    }
    int GetFigureCount() override { return static_cast<int>(figures.size()); }
    bool GetFigure(int index, Figure& out) override
    {
        out = figures[static_cast<std::size_t>(index)];
        return true;
    }
    bool FindFeature(const CString& description, Feature& out) override
    {
        const auto it = features.find(std::wstring(description.GetString()));
        if (it == features.end())
            return false;
        out = it->second;
        return true;
    }
    std::vector<AutomapLayer> GetAutomapLayers() override { return automap; }

    std::vector<Point> points;
    std::vector<Figure> figures;
    std::map<std::wstring, Feature> features;
    std::vector<AutomapLayer> automap;
};

NDCDxfExportSource::Point P(LPCTSTR id, double e, double n, double z, LPCTSTR desc = L"", LPCTSTR note = L"")
{
    NDCDxfExportSource::Point p;
    p.id = id;
    p.easting = e;
    p.northing = n;
    p.elevation = z;
    p.description = desc;
    p.note = note;
    return p;
}

class DxfWrite : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects")); }
    int Write(int colourByLayer = 0)
    {
        return dxf.GetReader()->WriteDxf(path, 1, 1, 1, nullptr, 1, nullptr, 1, nullptr, 1, nullptr, L"0.5", 0,
                                         colourByLayer, source);
    }
    std::string Output() { return vl::test::ReadHostFile(vl::test::HostPath(path)); }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        std::istringstream in(Output());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The value lines after each group line equal to the code in records of
    // that entity kind.
    std::vector<std::string> Values(const std::string& kind, const std::string& code)
    {
        std::vector<std::string> out;
        const auto lines = Lines();
        std::string current;
        for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == " 0")
                current = lines[i + 1];
            else if (current == kind && (lines[i] == code || lines[i] == " " + code))
                out.push_back(lines[i + 1]);
        }
        return out;
    }

    CModelMapTestApp app;
    DXFCollectionVL dxf;
    TestSource source;
    const wchar_t* path = L"\\VL Projects\\out.dxf";
};

TEST_F(DxfWrite, FourAttributeTextsStepDownByTheHeight)
{
    source.points = {P(L"1", 1000, 2000, 50, L"TREE", L"oak"), P(L"2", 1010, 2010, 51, L"", L"")};
    ASSERT_EQ(Write(), 1);
    const auto y = Values("TEXT", "20");
    const auto x = Values("TEXT", "10");
    ASSERT_EQ(y.size(), 6u);   // four for point 1; id and elevation for point 2
    EXPECT_EQ(x[0], "1000.125000");
    EXPECT_EQ(y, (std::vector<std::string>{"2000.000000", "1999.375000", "1998.750000", "1998.125000",
                                           "2010.000000", "2009.375000"}));
    EXPECT_EQ(Values("TEXT", "1"), (std::vector<std::string>{"1", "TREE", "50.000", "oak", "2", "51.000"}));
    EXPECT_EQ(Values("TEXT", "8"),
              (std::vector<std::string>{"PNT_ID", "PNT_DESC", "PNT_ELEV", "PNT_NOTE", "PNT_ID", "PNT_ELEV"}));
    EXPECT_EQ(Values("TEXT", "40")[0], " 0.5");
    // No feature codes: layer DEFAULT, colour 0 (256 by layer).
    EXPECT_EQ(Values("POINT", "8"), (std::vector<std::string>{"DEFAULT", "DEFAULT"}));
    EXPECT_EQ(Values("POINT", "62"), (std::vector<std::string>{"0", "0"}));
    ASSERT_EQ(Write(1), 1);
    EXPECT_EQ(Values("POINT", "62"), (std::vector<std::string>{"256", "256"}));
    // The file ends with "EOF" and no line feed.
    const std::string out = Output();
    EXPECT_EQ(out.substr(out.size() - 4), "\nEOF");
}

// The id text writes its X code as "10"; every other TEXT as " 10".
TEST_F(DxfWrite, TheIdTextsXCodeHasNoLeadingBlank)
{
    source.points = {P(L"1", 1000, 2000, 50, L"TREE", L"")};
    ASSERT_EQ(Write(), 1);
    const std::string out = Output();
    EXPECT_NE(out.find(" 0\nTEXT\n 1\n1\n 8\nPNT_ID\n10\n1000.125000\n 20\n2000.000000\n 30\n50.000000\n"
                       " 40\n 0.5\n"),
              std::string::npos);
    EXPECT_NE(out.find(" 0\nTEXT\n 1\nTREE\n 8\nPNT_DESC\n 10\n1000.125000\n 20\n1999.375000\n"),
              std::string::npos);
    EXPECT_NE(out.find(" 0\nTEXT\n 1\n50.000\n 8\nPNT_ELEV\n 10\n1000.125000\n"), std::string::npos);
}

TEST_F(DxfWrite, TextsAndLayerNamesAreEscapedAndUnsetHeightsWrittenAsZero)
{
    source.points = {P(L"7\r\n0", 1000, 2000, Pnt::kUnset, L"Caf\u00e9", L"line one\nline two")};
    source.features[L"Caf\u00e9"] = {L"Trees/Caf\u00e9", 3, 4};
    source.automap = {{L"Trees/Caf\u00e9", 4}, {L"Hidden .", 2}, {L"", 5}};
    ASSERT_EQ(dxf.GetReader()->WriteDxf(path, 1, 1, 1, L"ID\u00e9", 1, nullptr, 1, nullptr, 1, nullptr, L"0.5", 0, 0,
                                        source),
              1);
    EXPECT_EQ(Values("TEXT", "1"), (std::vector<std::string>{"7  0", "Caf\\U+00E9", "line one line two"}));
    EXPECT_EQ(Values("TEXT", "8")[0], "ID\\U+00E9");
    EXPECT_EQ(Values("POINT", "8")[0], "Trees_Caf\\U+00E9");
    EXPECT_EQ(Values("POINT", "30")[0], "0.000000");
    EXPECT_EQ(Values("POINT", "62")[0], "3");
    // Layers: DEFAULT, the four attribute layers and the one admitted feature
    // layer (not the one with " .", not the empty one).
    EXPECT_EQ(Values("LAYER", "2"), (std::vector<std::string>{"DEFAULT", "ID\\U+00E9", "PNT_ELEV", "PNT_NOTE",
                                                              "PNT_DESC", "Trees_Caf\\U+00E9"}));
    EXPECT_EQ(Values("LAYER", "62").back(), "4");
    // A file that cannot be made is reported.
    EXPECT_EQ(dxf.GetReader()->WriteDxf(L"\\VL Projects\\no folder\\x.dxf", 1, 1, 1, nullptr, 1, nullptr, 1, nullptr,
                                        1, nullptr, L"0.5", 0, 0, source),
              0);
}

TEST_F(DxfWrite, FiguresBecomePolylinesWithArcVertices)
{
    NDCDxfExportSource::Figure single{L"FENCE", {{Pnt(L"1", 0, 0, 0), 0}}};
    // A straight run; an arc of radius 10 about (10, 0), 5 long, given by
    // its start, a point on it and its end.
    NDCDxfExportSource::Figure line{L"FENCE",
                                    {{Pnt(L"1", 100, 100, 1), 0},
                                     {Pnt(L"2", 110, 100, 2), 0},
                                     {Pnt(L"3", 120, 100, 3), 0}}};
    NDCDxfExportSource::Figure arc{L"KERB",
                                   {{Pnt(L"4", 0, 0, 0), 0}, {Pnt(L"5", 10 - 10 * std::cos(0.25), 10 * std::sin(0.25), 0), 3},
                                    {Pnt(L"6", 10 - 10 * std::cos(0.5), 10 * std::sin(0.5), 0), 0}}};
    source.figures = {single, line, arc};
    source.features[L"FENCE"] = {L"FENCE", 1, 2};
    ASSERT_EQ(dxf.GetReader()->WriteDxf(path, 1, 0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, L"0.5", 0, 0,
                                        source),
              1);
    EXPECT_EQ(Values("POLYLINE", "8"), (std::vector<std::string>{"FENCE", "DEFAULT"}));
    EXPECT_EQ(Values("POLYLINE", "62"), (std::vector<std::string>{"2", "0"}));
    const auto xs = Values("VERTEX", "10");
    // 3 straight vertices; the arc of length 5 every 1 degree of radius 10
    // (29 vertices), then its end point.
    ASSERT_EQ(xs.size(), 3u + 29u + 1u);
    EXPECT_EQ(Values("VERTEX", "70")[0], "32");
    EXPECT_EQ(Values("SEQEND", "8"), (std::vector<std::string>{"FENCE", "DEFAULT"}));
}

// An arc about a centre node runs the shorter way for kind 1, the longer
// way for kind 2, whichever way it turns: between east and north of the
// centre, a quarter in the north-east or three quarters through the west
// and south.
TEST_F(DxfWrite, CentreArcsRunTheShorterOrTheLongerWayByTheirKind)
{
    const Pnt east(L"1", 10, 0, 0), north(L"3", 0, 10, 0);
    for (const int kind : {1, 2})
        for (const bool fromEast : {true, false}) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(fromEast);
            source.figures = {{L"KERB",
                               {{fromEast ? east : north, 0}, {Pnt(L"2", 0, 0, 0), kind}, {fromEast ? north : east, 0}}}};
            ASSERT_EQ(Write(), 1);
            const auto xs = Values("VERTEX", "10");
            const auto ys = Values("VERTEX", "20");
            ASSERT_EQ(xs.size(), ys.size());
            ASSERT_GT(xs.size(), 80u);
            int west = 0, south = 0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const double x = std::stod(xs[i]), y = std::stod(ys[i]);
                EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-3) << i;
                west += x < -1.0;
                south += y < -1.0;
            }
            EXPECT_EQ(west > 0, kind == 2);
            EXPECT_EQ(south > 0, kind == 2);
        }
}

// The written file opened by the peers and read back by our reader.
TEST_F(DxfWrite, PeersAndOurReaderReadTheFile)
{
    for (int i = 0; i < 25; ++i)
        source.points.push_back(P(CString(std::to_wstring(i + 1).c_str()), 500000 + i, 4000000 + 2 * i, 10 + i,
                                  i % 2 ? L"TREE" : L"Caf\u00e9", L"n"));
    source.figures = {{L"TREE", {{Pnt(L"1", 500000, 4000000, 10), 0}, {Pnt(L"2", 500001, 4000002, 11), 0}}}};
    ASSERT_EQ(Write(), 1);
    const std::string host = vl::test::HostPath(path);

    bool ok = false;
    vl::test::RunCommand("/usr/bin/python3 -c 'import ezdxf'", ok);
    if (ok) {
        const std::string audit = vl::test::RunCommand(
            "/usr/bin/python3 -c 'import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); a = d.audit(); "
            "print(len(a.errors), len(d.modelspace()))' '" + host + "'", ok);
        EXPECT_TRUE(ok) << audit;
        EXPECT_EQ(audit, "0 126\n");   // 25 points, 100 texts, 1 polyline
    }
    vl::test::RunCommand("ogrinfo --version", ok);
    if (ok) {
        const std::string info = vl::test::RunCommand("ogrinfo -al -so '" + host + "'", ok);
        EXPECT_TRUE(ok);
        EXPECT_NE(info.find("Feature Count: 126"), std::string::npos) << info;
    }

    NDCModel* scene = app.GetNDCModel();
    ASSERT_EQ(dxf.GetReader()->ReadDxf(scene, path), 1);
    const HSegment* layer = HFindSegmentByKey(dxf.FindLayer(L"DEFAULT")->GetSegmentKey());
    // Colour 0 ("by block") puts each point in a sub-segment of its own.
    std::vector<HPoint> markers;
    for (const auto& child : layer->Children())
        for (const HGeometry& g : child->Geometry())
            if (g.kind == HGeometry::Kind::Marker)
                markers.push_back(scene->ToProject(g.points[0]));
    ASSERT_EQ(markers.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_DOUBLE_EQ(markers[static_cast<std::size_t>(i)].x, 500000.0 + i);
        EXPECT_DOUBLE_EQ(markers[static_cast<std::size_t>(i)].y, 4000000.0 + 2 * i);
    }
    if (!ok)
        GTEST_SKIP() << "ezdxf or ogrinfo is not installed; the file was only read back";
}

} // namespace
