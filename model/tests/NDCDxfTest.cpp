// The DXF reader and its entity drawing: the corpus in testdata/dxf against
// ogrinfo's reading of the same files, damaged files, the drawing rules as
// tables of small drawings, block insert records and their highlight, and
// the map with a drawing rendered to pictures.
#include "NDCDxf.h"

#include "DXFCollectionVL.h"
#include "Encoding.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "ModelMapTestApp.h"
#include "WinFile.h"
#include "Dc.h"
#include "Frame.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "../../foundation/tests/KWDialogTestSupport.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// A drawing as DXF text from its lines (code, value, code, value, ...).
std::string DxfLines(std::initializer_list<const char*> lines)
{
    std::string out;
    for (const char* line : lines)
        out += std::string(line) + "\n";
    return out;
}

std::string Entities(const std::string& body)
{
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
}

void CollectItems(const HSegment* seg, std::vector<const HGeometry*>& out)
{
    for (const HGeometry& g : seg->Geometry())
        out.push_back(&g);
    for (const auto& child : seg->Children())
        CollectItems(child.get(), out);
}

class DxfRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = vl::test::LoadLangbase();
        ASSERT_TRUE(base);
        vl::res::SetBase(base.get());
        scene.SetOrigin({500000.0, 4000000.0, 0.0});
    }
    void TearDown() override
    {
        vl::res::SetBase(nullptr);
        while (rh::OpenDepth() > 0)
            rh::CloseSegment();
    }
    int Read(const std::string& text, LPCTSTR name = L"test.dxf")
    {
        return dxf.GetReader()->ReadDxfText(&scene, name, text);
    }
    // Every item of a layer (sub-segments included), in project coordinates.
    std::vector<HGeometry> Items(LPCTSTR layer)
    {
        std::vector<HGeometry> out;
        DXFObjectVL* object = dxf.FindLayer(layer);
        if (!object)
            return out;
        std::vector<const HGeometry*> items;
        CollectItems(HFindSegmentByKey(object->GetSegmentKey()), items);
        const HPoint o = scene.GetOrigin();
        for (const HGeometry* g : items) {
            HGeometry copy(*g);
            for (HPoint& p : copy.points)
                p = HPoint{p.x + o.x, p.y + o.y, p.z + o.z};
            out.push_back(std::move(copy));
        }
        return out;
    }
    std::vector<HGeometry> ItemsOf(LPCTSTR layer, HGeometry::Kind kind)
    {
        std::vector<HGeometry> out;
        for (HGeometry& g : Items(layer))
            if (g.kind == kind)
                out.push_back(std::move(g));
        return out;
    }

    std::unique_ptr<vl::res::ResourceLibrary> base;
    CModelMapTestApp app;
    NDCModel& scene = *app.GetNDCModel();
    DXFCollectionVL dxf;
};

// ---- Geometry against ogrinfo ----------------------------------------------------------------

// Distance from a point to a drawn item (plan distance for arcs and circles).
double DistanceTo(const HGeometry& g, const HPoint& p)
{
    auto dist = [](const HPoint& a, const HPoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); };
    switch (g.kind) {
    case HGeometry::Kind::Marker:
    case HGeometry::Kind::Text:
        return g.points.empty() ? 1e9 : dist(g.points[0], p);
    case HGeometry::Kind::Polyline:
    case HGeometry::Kind::Line: {
        double best = 1e9;
        for (std::size_t i = 0; i + 1 < g.points.size(); ++i) {
            const HPoint& a = g.points[i];
            const HPoint& b = g.points[i + 1];
            const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            const double len2 = dx * dx + dy * dy + dz * dz;
            double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, dist(HPoint{a.x + t * dx, a.y + t * dy, a.z + t * dz}, p));
        }
        return best;
    }
    case HGeometry::Kind::Arc:
    case HGeometry::Kind::Circle: {
        // Worked out about the first point: map coordinates squared would
        // lose the digits that matter.
        const HPoint& o = g.points[0];
        const HPoint b{g.points[1].x - o.x, g.points[1].y - o.y, 0};
        const HPoint c{g.points[2].x - o.x, g.points[2].y - o.y, 0};
        const double d = 2 * (b.x * c.y - c.x * b.y);
        const double b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
        const double ux = (b2 * c.y - c2 * b.y) / d;
        const double uy = (c2 * b.x - b2 * c.x) / d;
        const double r = std::hypot(ux, uy);
        return std::abs(std::hypot(p.x - o.x - ux, p.y - o.y - uy) - r) + std::abs(p.z - o.z);
    }
    default:
        return 1e9;
    }
}

struct OgrFeature {
    std::string layer;
    std::string subclasses;
    std::vector<HPoint> points;
};

// The features of ogrinfo's reading: layer, subclasses and every vertex.
std::vector<OgrFeature> OgrFeatures(const std::string& path, bool& ok)
{
    const std::string out = vl::test::RunCommand("ogrinfo -q -al -geom=ISO_WKT '" + path + "' 2>/dev/null", ok);
    std::vector<OgrFeature> features;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("OGRFeature", 0) == 0) {
            features.emplace_back();
            continue;
        }
        if (features.empty())
            continue;
        const std::size_t eq = line.find(" = ");
        if (line.find("  Layer (String) = ") == 0)
            features.back().layer = line.substr(eq + 3);
        else if (line.find("  SubClasses (String) = ") == 0)
            features.back().subclasses = line.substr(eq + 3);
        else if (line.size() > 2 && line[2] >= 'A' && line[2] <= 'Z' && line.find('(') != std::string::npos &&
                 line.find(" = ") == std::string::npos) {
            // WKT: numbers in groups of two or three between "(" "," and ")".
            const bool hasZ = line.find(" Z ") != std::string::npos || line.find(" Z(") != std::string::npos;
            std::string nums;
            for (char c : line)
                nums += (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == 'e') ? c
                        : (c == ',' || c == '(' || c == ')') ? ';' : ' ';
            std::istringstream groups(nums);
            std::string group;
            while (std::getline(groups, group, ';')) {
                std::istringstream v(group);
                HPoint p;
                if (v >> p.x >> p.y) {
                    if (!(hasZ && v >> p.z))
                        p.z = 0;
                    features.back().points.push_back(p);
                }
            }
        }
    }
    return features;
}

TEST_F(DxfRead, CorpusGeometryMatchesOgrinfo)
{
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version", ok);
    if (!ok)
        GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
    for (const char* name : {"every_r12.dxf", "every_r2000.dxf", "every_r2018.dxf", "from_ogr2ogr.dxf"}) {
        SCOPED_TRACE(name);
        const std::string path = vl::test::SourceDir() + "/testdata/dxf/" + name;
        dxf.CacheUnload();
        ASSERT_EQ(Read(vl::test::ReadHostFile(path)), 1);
        const std::vector<OgrFeature> features = OgrFeatures(path, ok);
        ASSERT_TRUE(ok);
        ASSERT_GE(features.size(), 2u);
        int compared = 0;
        for (const OgrFeature& f : features) {
            // Entities not drawn on the map (reported as unsupported).
            if (f.subclasses.find("MText") != std::string::npos || f.subclasses.find("Ellipse") != std::string::npos ||
                f.subclasses.find("Trace") != std::string::npos || f.points.empty())
                continue;
            // ogrinfo 3.6 takes the UTF-8 names of R2018 files for Windows-1252:
            // such a name is spelled back.
            CString layer = vl::enc::FromUtf8(f.layer).c_str();
            if (!dxf.FindLayer(layer))
                layer = vl::enc::FromUtf8(vl::enc::ToCp1252(vl::enc::FromUtf8(f.layer))).c_str();
            const std::vector<HGeometry> items = Items(layer);
            for (const HPoint& p : f.points) {
                double best = 1e9;
                for (const HGeometry& g : items)
                    best = std::min(best, DistanceTo(g, p));
                EXPECT_LT(best, 1e-3) << f.layer << " " << f.subclasses << " at " << p.x << " " << p.y << " " << p.z;
                ++compared;
            }
        }
        EXPECT_GT(compared, 2);
    }
}

// Circles, arcs, texts and 2D polylines with a non-default extrusion have
// their coordinates in its object coordinate system (the DXF arbitrary axis
// rule); a 2D polyline lies at its own elevation. The file is made by ezdxf
// (testdata/dxf/make_corpus.py); the world points are ezdxf's reading of it.
TEST_F(DxfRead, ObjectCoordinatesFollowTheExtrusion)
{
    ASSERT_EQ(Read(vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/dxf/extruded_r12.dxf")), 1);
    using K = HGeometry::Kind;
    const double c10 = std::cos(10 * M_PI / 180), s10 = std::sin(10 * M_PI / 180);
    const struct {
        const wchar_t* layer;
        K kind;
        HPoint at;
    } cases[] = {
        // Extrusion 0,0,-1: X mirrored, Z turned over.
        {L"MIRROR", K::Polyline, {500200, 4000000, -5}},
        {L"MIRROR", K::Polyline, {500204, 4000000, -5}},
        {L"MIRROR", K::Arc, {500204, 4000004, -5}},          // the bulge's end
        {L"MIRROR", K::Circle, {500211.5, 4000000, -2}},
        {L"MIRROR", K::Arc, {500215 - 2 * c10, 4000000 + 2 * s10, 0}},
        {L"MIRROR", K::Text, {500220, 4000001, -3}},
        // Extrusion 0.6,0,0.8.
        {L"TILTED", K::Polyline, {500230, 4000000, 1}},
        {L"TILTED", K::Polyline, {500231.92, 4000000, -0.44}},
        {L"TILTED", K::Polyline, {500231.92, 4000002, -0.44}},
        {L"TILTED", K::Text, {500240, 4000000, 1}},
    };
    for (const auto& c : cases) {
        double best = 1e9;
        for (const HGeometry& g : ItemsOf(c.layer, c.kind))
            best = std::min(best, DistanceTo(g, c.at));
        EXPECT_LT(best, 1e-6) << vl::enc::ToUtf8(c.layer) << " " << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // The arcs turn the right way: the bulge's middle lies towards smaller
    // X, the arc's middle at 45 degrees mirrored.
    std::vector<HPoint> middles;
    for (const HGeometry& g : ItemsOf(L"MIRROR", K::Arc))
        middles.push_back(g.points[1]);
    ASSERT_EQ(middles.size(), 2u);
    auto near = [](const HPoint& a, const HPoint& b) {
        return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < 1e-6;
    };
    const HPoint bulge{500202, 4000002, -5}, arc{500215 - std::sqrt(2.0), 4000000 + std::sqrt(2.0), 0};
    EXPECT_TRUE(near(middles[0], bulge) || near(middles[1], bulge));
    EXPECT_TRUE(near(middles[0], arc) || near(middles[1], arc));
}

// Whether a drawn item is the arc through the points `along` (its start, a
// quarter, half and three quarters of the way, its end), either way round:
// the scene's arc (a circle in plan) through start, middle and end, or a
// polyline of points along it (an arc on a tilted plane) from end to end
// whose middle point is the middle and whose every point lies on the arc's
// circle. The quarters lie on what is drawn.
bool IsArcAlong(const HGeometry& g, const HPoint (&along)[5])
{
    auto same = [](const HPoint& a, const HPoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < 1e-6; };
    const HPoint &s = along[0], &m = along[2], &e = along[4];
    const HPoints& p = g.points;
    if (p.size() < 3 || p.size() % 2 == 0 || !same(p[p.size() / 2], m) ||
        !((same(p.front(), s) && same(p.back(), e)) || (same(p.front(), e) && same(p.back(), s))) ||
        DistanceTo(g, along[1]) > 1e-6 || DistanceTo(g, along[3]) > 1e-6)
        return false;
    if (g.kind == HGeometry::Kind::Arc)
        return p.size() == 3;
    if (g.kind != HGeometry::Kind::Polyline)
        return false;
    // The circle through the start, the first quarter and the middle (a
    // whole circle ends where it starts): its centre and the normal of its
    // plane.
    auto sub = [](const HPoint& a, const HPoint& b) { return HPoint{a.x - b.x, a.y - b.y, a.z - b.z}; };
    auto dot = [](const HPoint& a, const HPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto cross = [](const HPoint& a, const HPoint& b) {
        return HPoint{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const HPoint u = sub(along[1], s), v = sub(m, s), w = cross(u, v);
    const double uu = dot(u, u), vv = dot(v, v), ww = dot(w, w);
    const HPoint k = cross(HPoint{v.x * uu - u.x * vv, v.y * uu - u.y * vv, v.z * uu - u.z * vv}, w);
    const HPoint centre{s.x + k.x / (2 * ww), s.y + k.y / (2 * ww), s.z + k.z / (2 * ww)};
    const double r = std::sqrt(dot(sub(s, centre), sub(s, centre))), wl = std::sqrt(ww);
    for (const HPoint& q : p) {
        const HPoint d = sub(q, centre);
        if (std::abs(std::sqrt(dot(d, d)) - r) > 1e-6 || std::abs(dot(d, w) / wl) > 1e-6)
            return false;
    }
    return true;
}

// Bulge arcs of 2D polylines in an object coordinate system lie where ezdxf
// puts them, in world coordinates, and so do an arc and a circle on a tilted
// plane. The drawing and ezdxf's reading of it come from
// testdata/dxf/make_corpus.py: extrusion 0,0,-1, tilted ones (one pointing
// down, far from the origin along it; one near the Z axis), and a closed
// ring of two vertices.
TEST_F(DxfRead, BulgeArcsFollowTheExtrusion)
{
    const std::string dir = vl::test::SourceDir() + "/testdata/dxf/";
    ASSERT_EQ(Read(vl::test::ReadHostFile(dir + "bulges_r12.dxf")), 1);
    std::istringstream expected(vl::test::ReadHostFile(dir + "bulges_r12_arcs.txt"));
    std::map<std::string, int> perLayer;
    std::string layer;
    while (expected >> layer) {
        HPoint along[5];
        for (HPoint& p : along)
            expected >> p.x >> p.y >> p.z;
        ++perLayer[layer];
        int found = 0;
        for (const HGeometry& g : Items(CString(vl::enc::FromUtf8(layer).c_str())))
            found += IsArcAlong(g, along) ? 1 : 0;
        EXPECT_EQ(found, 1) << layer << " arc " << perLayer[layer] << " through " << along[2].x << " " << along[2].y
                            << " " << along[2].z;
    }
    EXPECT_EQ(perLayer, (std::map<std::string, int>{{"DOWN", 5}, {"TILT", 5}, {"UNDER", 4}, {"NEAR", 4}, {"RING", 2}, {"SLOPE", 2}}));
}

// ---- Damaged and unusual files ---------------------------------------------------------------

TEST_F(DxfRead, DamagedFilesFailWithoutTouchingOtherDrawings)
{
    const std::string dir = vl::test::SourceDir() + "/testdata/dxf/";
    auto read = [&](const char* name) { return Read(vl::test::ReadHostFile(dir + name), CString(name)); };
    // A drawing read before stays whatever the later files do.
    ASSERT_EQ(Read(Entities("0\nPOINT\n8\nKEEP\n10\n500001\n20\n4000001\n")), 1);
    ASSERT_NE(dxf.FindLayer(L"KEEP"), nullptr);

    EXPECT_EQ(read("cut_in_entities.dxf"), 0);
    EXPECT_EQ(dxf.FindLayer(L"FENCE"), nullptr);
    EXPECT_EQ(dxf.GetCount(), 1);
    // A binary DXF: its sentinel, then bytes of every value.
    std::string binary("AutoCAD Binary DXF\r\n\x1a\0", 22);
    for (int b = 0; b < 256; ++b)
        binary += static_cast<char>(b);
    EXPECT_EQ(Read(binary, CString(L"binary.dxf")), 0);
    EXPECT_EQ(dxf.GetCount(), 1);
    ASSERT_NE(dxf.FindLayer(L"KEEP"), nullptr);
    EXPECT_EQ(ItemsOf(L"KEEP", HGeometry::Kind::Marker).size(), 1u);

    // Complete sections without the "EOF" marker read well.
    EXPECT_EQ(read("no_eof.dxf"), 1);
    EXPECT_NE(dxf.FindLayer(L"FENCE"), nullptr);

    // A 300-character line is one line: the pairs after it stay in step.
    EXPECT_EQ(read("long_lines.dxf"), 1);
    const auto texts = ItemsOf(L"LONG", HGeometry::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::wstring(255, L'x'));
    EXPECT_EQ(ItemsOf(L"LONG", HGeometry::Kind::Polyline).size(), 1u);

    // Windows-1252 and escaped layer names.
    EXPECT_EQ(read("cp1252.dxf"), 1);
    EXPECT_NE(dxf.FindLayer(L"Caf\u00e9"), nullptr);
    dxf.CacheUnload();
    EXPECT_EQ(read("escaped_layer.dxf"), 1);
    EXPECT_NE(dxf.FindLayer(L"Caf\u00e9"), nullptr);

    // A block that inserts itself is refused and reported, and the read ends.
    EXPECT_EQ(read("self_insert.dxf"), 1);
    CString report;
    ASSERT_EQ(dxf.GetReader()->GetUnsupportedReport(&report), 1);
    EXPECT_NE(report.Find(L"INSERT: 1"), -1) << report.GetString();
    EXPECT_EQ(ItemsOf(L"SYM", HGeometry::Kind::Polyline).size(), 1u);
}

TEST_F(DxfRead, FilesAreOpenedFromDevicePathsWithTheirFailureTexts)
{
    NDCDxf* reader = dxf.GetReader();
    CString error;
    EXPECT_EQ(reader->ReadDxf(&scene, L"\\VL Projects\\none.dxf", &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(NDCDxf::IDS_NO_FILE)));
    EXPECT_EQ(reader->ReadDxf(&scene, L"", &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(NDCDxf::IDS_NO_FILE_NAME)));
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\site.dxf"),
                            "\xEF\xBB\xBF" + Entities("0\nLINE\n8\nA\n10\n500000\n20\n4000000\n11\n500001\n21\n4000000\n"));
    EXPECT_EQ(reader->ReadDxf(&scene, L"\\VL Projects\\site.dxf", &error), 1);
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(dxf.FindLayer(L"A")->getFile(), L"\\VL Projects\\site.dxf");
    // An empty file fails with the read text.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\empty.dxf"), "");
    EXPECT_EQ(reader->ReadDxf(&scene, L"\\VL Projects\\empty.dxf", &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(NDCDxf::IDS_READ_FAILED)));
}

// ---- Layers ----------------------------------------------------------------------------------

TEST_F(DxfRead, LayerTableColoursStatesAndNames)
{
    const std::string text = DxfLines({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "6", "0", "ENDSEC",
                                  "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LTYPE", "0", "LTYPE", "2",
                                  "DASHED", "70", "0", "3", "- -", "0", "ENDTAB", "0", "TABLE", "2", "LAYER",
                                  "0", "LAYER", "2", "NOCOLOUR", "70", "0",
                                  "0", "LAYER", "2", "OFF", "62", "-5", "6", "DASHED",
                                  "0", "LAYER", "2", "INHERIT", "70", "0",
                                  "0", "LAYER", "2", "FROZEN", "62", "2", "70", "1",
                                  "0", "LAYER", "2", "WHITE", "62", "7", "70", "0",
                                  "0", "LAYER", "2", "Caf\\u+00e9", "62", "4",
                                  "0", "ENDTAB", "0", "ENDSEC", "0", "EOF"});
    ASSERT_EQ(Read(text), 1);
    const auto& layers = dxf.GetReader()->GetLayers();
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(layers[0].colour, 0);    // the map's foreground before any 62
    EXPECT_EQ(layers[2].colour, -5);   // taken from the entry before
    EXPECT_EQ(layers[1].lineTypeIndex, 0);
    EXPECT_EQ(layers[5].name, L"Caf\u00e9");
    auto seg = [&](LPCTSTR name) { return HFindSegmentByKey(dxf.FindLayer(name)->GetSegmentKey()); };
    // Off: segment off, layer flag cleared, still marked shown, colour 5.
    EXPECT_EQ(seg(L"OFF")->Attributes().visible, false);
    EXPECT_EQ(dxf.FindLayer(L"OFF")->getLayerVisible(), 0);
    EXPECT_TRUE(dxf.FindLayer(L"OFF")->HasState(Object::STATE_SHOWN));
    EXPECT_EQ(seg(L"OFF")->Attributes().lineColour, rh::PaletteColour(5));
    // Frozen: off and not shown.
    EXPECT_EQ(seg(L"FROZEN")->Attributes().visible, false);
    EXPECT_FALSE(dxf.FindLayer(L"FROZEN")->HasState(Object::STATE_SHOWN));
    // White on the white map is drawn in the foreground colour.
    EXPECT_EQ(seg(L"WHITE")->Attributes().lineColour, rh::PaletteColour(0));
    EXPECT_TRUE(dxf.FindLayer(L"WHITE")->HasState(Object::STATE_SHOWN));

    // A TABLES section without a LAYER table gives layer "0".
    dxf.CacheUnload();
    ASSERT_EQ(Read(DxfLines({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "STYLE", "0", "ENDTAB", "0", "ENDSEC",
                        "0", "EOF"})),
              1);
    EXPECT_EQ(dxf.GetCount(), 1);
    EXPECT_NE(dxf.FindLayer(L"0"), nullptr);
}

TEST(DxfNames, UnicodeEscapesAndColours)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"Caf\\U+00E9", L"Caf\u00e9"}, {L"Caf\\u+00e9", L"Caf\u00e9"},
                 {L"A\\U+00E9B\\U+00E9", L"A\u00e9B\u00e9"}, {L"Z\\U+0000", L"Z"},
                 {L"Q\\U+00G9", L"Q"},                              {L"end\\U+00", L"end"}};
    for (const auto& c : cases)
        EXPECT_EQ(NDCDxf::DecodeUnicodeEscapes(c.in), c.out) << c.in;
}

// ---- Entity drawing --------------------------------------------------------------------------

struct DrawCase {
    const char* what;
    std::string entities;
    HGeometry::Kind kind;
    int count;
};

TEST_F(DxfRead, DrawingRulesAsATable)
{
    const std::string arc = "0\nARC\n8\nL\n10\n500000\n20\n4000000\n30\n0\n40\n5\n";
    const std::string lw = "0\nLWPOLYLINE\n8\nL\n";
    const DrawCase cases[] = {
        {"line 0.005", "0\nLINE\n8\nL\n10\n500000\n20\n4000000\n11\n500000.005\n21\n4000000\n",
         HGeometry::Kind::Polyline, 0},
        {"line 0.01", "0\nLINE\n8\nL\n10\n500000\n20\n4000000\n11\n500000.01\n21\n4000000\n",
         HGeometry::Kind::Polyline, 1},
        {"arc 10-10.05", arc + "50\n10\n51\n10.05\n", HGeometry::Kind::Arc, 0},
        {"arc 350-10", arc + "50\n350\n51\n10\n", HGeometry::Kind::Arc, 1},
        {"paper space", "0\nPOINT\n8\nL\n67\n1\n10\n500000\n20\n4000000\n", HGeometry::Kind::Marker, 0},
        {"model space", "0\nPOINT\n8\nL\n67\n0\n10\n500000\n20\n4000000\n", HGeometry::Kind::Marker, 1},
        {"closed 70=129", lw + "70\n129\n10\n500000\n20\n4000000\n10\n500001\n20\n4000000\n10\n500001\n20\n4000001\n",
         HGeometry::Kind::Polyline, 1},
        {"20 and 42 before 10", lw + "20\n5\n42\n1\n10\n500000\n20\n4000000\n10\n500001\n20\n4000000\n",
         HGeometry::Kind::Polyline, 1},
        {"solid", "0\nSOLID\n8\nL\n10\n500000\n20\n4000000\n", HGeometry::Kind::Polygon, 0},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.what);
        dxf.CacheUnload();
        ASSERT_EQ(Read(Entities(c.entities)), 1);
        EXPECT_EQ(ItemsOf(L"L", c.kind).size(), static_cast<std::size_t>(c.count));
    }
    // The closed polyline of 70 = 129 returns to its start; the 20 and 42
    // before any 10 are passed over.
    dxf.CacheUnload();
    ASSERT_EQ(Read(Entities(cases[6].entities)), 1);
    EXPECT_EQ(ItemsOf(L"L", HGeometry::Kind::Polyline)[0].points.size(), 4u);
    dxf.CacheUnload();
    ASSERT_EQ(Read(Entities(cases[7].entities)), 1);
    const auto run = ItemsOf(L"L", HGeometry::Kind::Polyline)[0].points;
    ASSERT_EQ(run.size(), 2u);
    EXPECT_DOUBLE_EQ(run[0].y, 4000000.0);
    EXPECT_TRUE(ItemsOf(L"L", HGeometry::Kind::Arc).empty());
}

TEST_F(DxfRead, PolylineEndsBulgesAndHeights)
{
    // A closed LWPOLYLINE of two vertices is drawn open; a closed POLYLINE
    // of two vertices is one segment.
    ASSERT_EQ(Read(Entities("0\nLWPOLYLINE\n8\nL\n70\n1\n10\n500000\n20\n4000000\n10\n500002\n20\n4000000\n"
                            "0\nPOLYLINE\n8\nP\n66\n1\n70\n1\n0\nVERTEX\n8\nP\n10\n500000\n20\n4000000\n"
                            "0\nVERTEX\n8\nP\n10\n500003\n20\n4000000\n0\nSEQEND\n")),
              1);
    EXPECT_EQ(ItemsOf(L"L", HGeometry::Kind::Polyline)[0].points.size(), 2u);
    EXPECT_EQ(ItemsOf(L"P", HGeometry::Kind::Polyline)[0].points.size(), 2u);
    // Unless its closing segment is an arc: a ring of two half circles.
    dxf.CacheUnload();
    ASSERT_EQ(Read(Entities("0\nLWPOLYLINE\n8\nR\n70\n1\n10\n500000\n20\n4000000\n42\n1\n10\n500002\n20\n4000000\n"
                            "42\n1\n")),
              1);
    const auto ring = ItemsOf(L"R", HGeometry::Kind::Arc);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_NEAR(ring[0].points[1].y + ring[1].points[1].y, 2 * 4000000.0, 1e-9);
    EXPECT_NEAR(std::abs(ring[0].points[1].y - ring[1].points[1].y), 2.0, 1e-9);

    // Bulges of 1 and -1 between (0,0) and (2,0): half circles about (1,0)
    // through (1,-1) and (1,1).
    for (const auto& [bulge, middleY] : {std::pair{"1", -1.0}, std::pair{"-1", 1.0}}) {
        dxf.CacheUnload();
        ASSERT_EQ(Read(Entities(std::string("0\nLWPOLYLINE\n8\nB\n10\n500000\n20\n4000000\n42\n") + bulge +
                                "\n10\n500002\n20\n4000000\n")),
                  1);
        const auto arcs = ItemsOf(L"B", HGeometry::Kind::Arc);
        ASSERT_EQ(arcs.size(), 1u) << bulge;
        EXPECT_NEAR(arcs[0].points[1].x, 500001.0, 1e-9);
        EXPECT_NEAR(arcs[0].points[1].y, 4000000.0 + middleY, 1e-9);
    }

    // Z of -999999 (and below) is drawn at 0.
    dxf.CacheUnload();
    ASSERT_EQ(Read(Entities("0\nPOINT\n8\nZ\n10\n500000\n20\n4000000\n30\n-999999\n")), 1);
    EXPECT_DOUBLE_EQ(ItemsOf(L"Z", HGeometry::Kind::Marker)[0].points[0].z, 0.0);
}

TEST_F(DxfRead, TextsColoursLayersAndTheUnsupportedTally)
{
    const std::string text = "0\nTEXT\n8\nT\n62\n1\n10\n500000\n20\n4000000\n1\n";
    ASSERT_EQ(Read(Entities(text + "45%%d\n" + text + "%%p1 %%d\n" + text + "%%uword%%u\n" +
                            "0\nLINE\n8\nT\n62\n7\n10\n500000\n20\n4000000\n11\n500001\n21\n4000000\n" +
                            "0\nPOINT\n8\n\n10\n500000\n20\n4000000\n" +
                            "0\nSOLID\n8\nT\n0\nELLIPSE\n8\nT\n0\nMTEXT\n8\nT\n0\nMTEXT\n8\nT\n")),
              1);
    std::vector<std::wstring> texts;
    for (const HGeometry& g : ItemsOf(L"T", HGeometry::Kind::Text))
        texts.push_back(g.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"45\u00b0", L"\u00b11 %%d", L"word"}));
    // Texts are drawn straight into the layer (their own colour is not
    // used); the white line goes into a sub-segment in the foreground colour.
    HSegment* layer = HFindSegmentByKey(dxf.FindLayer(L"T")->GetSegmentKey());
    ASSERT_EQ(layer->Children().size(), 1u);
    EXPECT_EQ(layer->Children()[0]->Attributes().lineColour, rh::PaletteColour(0));
    // An empty layer name is "NO_NAME".
    EXPECT_EQ(ItemsOf(L"NO_NAME", HGeometry::Kind::Marker).size(), 1u);
    CString report;
    ASSERT_EQ(dxf.GetReader()->GetUnsupportedReport(&report), 1);
    EXPECT_EQ(report, CString(CLoadStr(NDCDxf::IDS_UNSUPPORTED)) + L"\r\nSOLID: 1\r\nELLIPSE: 1\r\nMTEXT: 2");
    // The next read starts a new tally.
    ASSERT_EQ(Read(Entities("")), 1);
    EXPECT_EQ(dxf.GetReader()->GetUnsupportedReport(&report), 0);
}

// ---- Block inserts ---------------------------------------------------------------------------

std::string BlockFile(const char* block, const std::string& inserts)
{
    return std::string("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n") + block +
           "\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n0\nENDSEC\n" +
           Entities(inserts);
}

TEST_F(DxfRead, InsertsAreNumberedRecordedAndForgottenByTheNextRead)
{
    const int first = NDCDxf::NextInsertNumber();
    const std::string insert = "0\nINSERT\n8\nI\n2\n*U1\n10\n500010\n20\n4000020\n30\n3\n50\n90\n41\n2\n";
    ASSERT_EQ(Read(BlockFile("*U1", insert + insert)), 1);
    // "*" is kept as "_star_" in the block library.
    ASSERT_NE(rh::FindSegment("?include library/block/_star_U1"), nullptr);
    NDCDxf* reader = dxf.GetReader();
    ASSERT_EQ(reader->GetInserts().size(), 2u);
    CString name;
    name.Format(L"Ins%d", first);
    CDxfInsert* one = reader->FindInsert(name);
    ASSERT_NE(one, nullptr);
    EXPECT_DOUBLE_EQ(one->GetX(), 500010.0);
    EXPECT_DOUBLE_EQ(one->GetY(), 4000020.0);
    EXPECT_DOUBLE_EQ(one->GetZ(), 3.0);
    // The block's line, scaled by 2 and turned by 90 degrees, at the point.
    const HSegment* seg = HFindSegmentByKey(one->GetSegmentKey());
    ASSERT_NE(seg, nullptr);
    ASSERT_EQ(seg->Geometry().size(), 1u);
    const HPoint end = scene.ToProject(seg->Geometry()[0].points[1]);
    EXPECT_NEAR(end.x, 500010.0, 1e-9);
    EXPECT_NEAR(end.y, 4000022.0, 1e-9);
    // A pick of the inserted symbol names its block as the file does.
    EXPECT_EQ(one->GetBlockName(), CString(L"*U1"));
    app.SetPickedKey(seg->Geometry()[0].key);
    CString block;
    ASSERT_TRUE(dxf.FindLayer(L"I")->GetPickedBlockName(block));
    EXPECT_EQ(block, CString(L"*U1"));
    app.SetPickedKey(HC_NO_KEY);
    EXPECT_FALSE(dxf.FindLayer(L"I")->GetPickedBlockName(block));

    ASSERT_EQ(Read(BlockFile("TREE", insert), L"second.dxf"), 1);
    EXPECT_EQ(reader->FindInsert(name), nullptr);
    name.Format(L"Ins%d", first + 2);
    EXPECT_NE(reader->FindInsert(name), nullptr);
    EXPECT_EQ(NDCDxf::NextInsertNumber(), first + 3);
}

// ---- The highlight and the map -------------------------------------------------------------

class DxfMapHost : public CFrameWnd {
public:
    NDCView* map = nullptr;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override
    {
        CPaintDC dc(this);
        if (!map)
            return;
        map->SetPaintDC(&dc);
        map->Redraw(1);
        map->SetPaintDC(nullptr);
    }
};

TEST_F(DxfRead, TheMapShowsACorpusDrawingAndOneHighlightedInsert)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    for (const auto& [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        auto* host = new DxfMapHost;
        ASSERT_TRUE(host->Create(nullptr, L"Map", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h)));
        NDCView view(&scene, "?project", "msw", host);
        host->map = &view;
        view.Init();
        app.SetNDCView(&view);
        {
            DXFCollectionVL drawing;
            ASSERT_EQ(drawing.GetReader()->ReadDxfText(
                          &scene, L"every.dxf",
                          vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/dxf/every_r2000.dxf")),
                      1);
            // The first insert highlighted, twice: one copy.
            CDxfInsert* insert = drawing.GetReader()->GetInserts().at(0).get();
            ShowBlockInsertHighlight(insert, 1);
            ShowBlockInsertHighlight(insert, 1);
            EXPECT_EQ(rh::OpenDepth(), 0);   // every segment it opened is closed
            const HSegment* highlight = view.GetSceneSegment()->Find("workarea/blockInsert");
            ASSERT_NE(highlight, nullptr);
            EXPECT_EQ(highlight->Children().size(), 1u);
            EXPECT_EQ(highlight->Attributes().lineColour, rh::PaletteColour(5));
            view.FitCamera(2);
            vl::ui::test::ProcessEvents();
            const std::string png = dir + "/map_dxf_drawing_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            EXPECT_TRUE(vl::ui::RenderToPng(host, png));
            vl::test::KeepRendering(png);
            // Hiding the point tool empties the highlight.
            ShowBlockInsertHighlight(insert, 0);
            EXPECT_TRUE(highlight->Children().empty());
        }
        app.SetNDCView(nullptr);
        host->map = nullptr;
        host->DestroyWindow();
    }
}

} // namespace
