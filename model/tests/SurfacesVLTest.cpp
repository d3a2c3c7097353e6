// Surfaces in the model: the LandXML TIN import (merging, orientation,
// collapsed faces, fans, capacities) through the surface library, the
// point-database build, display bits and the LandXML form.
#include "LandXMLTestSupport.h"

#include "Mesaform.h"
#include "ModelServices.h"
#include "ModelTestApp.h"

#include <set>

namespace {

using namespace vl::test;
using namespace vl::test::landxml;

using SurfacesVLTest = LandXMLTest;

// A definition from points (id, n, e, z) and faces (ids).
std::unique_ptr<Definition> MakeDefinition(const std::vector<std::array<double, 4>>& points,
                                           const std::vector<std::array<long long, 3>>& faces)
{
    // The raw pointers made below are handed to the definition and not deleted here. Faces refer
    // to points by id, not by position in the list, so a face can name an id that no point has.
    auto d = std::make_unique<Definition>();
    d->SetSurfType(Definition::SURF_TIN);
    auto* pnts = new LXPnts(d.get());
    for (const auto& p : points) {
        LXP x;
        // Ids share a row of doubles with the coordinates, and the cast gives back small whole
        // numbers exactly. The row {2, 10, 0, 11} becomes point 2 with northing 10, easting 0 and
        // elevation 11, which the prepared TIN holds as x 0, y 10.
        x.id = static_cast<long long>(p[0]);
        x.northing = p[1];
        x.easting = p[2];
        x.elevation = p[3];
        x.hasCoords = true;
        pnts->GetList().push_back(x);
    }
    d->SetPnts(pnts);
    auto* f = new Faces(d.get());
    for (const auto& face : faces) {
        LXF x;
        for (long long id : face)
            x.Add(id);
        f->GetList().push_back(x);
    }
    d->GetFacesMap().SetAt(L"Faces", f);
    return d;
}

// The triangles of a prepared TIN as sorted vertex triples with orientation.
std::multiset<std::string> Triangles(const vl::tin::PreparedTin& tin, int* ccw = nullptr)
{
    // The neighbours of vertex v lie in one shared list, from the end of the previous vertex's run
    // up to endIndex[v]. Each two successive neighbours form a triangle with v, so a run of n
    // entries gives n - 1 triangles. A multiset keeps a repeated triangle countable.
    std::multiset<std::string> out;
    unsigned int begin = 0;
    for (std::size_t v = 0; v < tin.endIndex.size(); ++v) {
        const unsigned int end = tin.endIndex[v];
        // Comparing i + 1 with end, instead of i with end - 1, keeps an empty run at the list's
        // start from wrapping below zero in unsigned arithmetic.
        for (unsigned int i = begin; i + 1 < end; ++i) {
            std::array<unsigned int, 3> t{static_cast<unsigned int>(v), tin.neighbours[i], tin.neighbours[i + 1]};
            const double* a = &tin.xyz[3 * t[0]];
            const double* b = &tin.xyz[3 * t[1]];
            const double* c = &tin.xyz[3 * t[2]];
            // The cross product is positive for a counter-clockwise triangle, and one without area
            // is not counted. This must come before the sort, which loses the order of the
            // corners. The count is added to what the caller passed, so it has to be reset between
            // calls.
            if (ccw && (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]) > 0)
                ++*ccw;
            std::sort(t.begin(), t.end());
            out.insert(std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]));
        }
        begin = end;
    }
    return out;
}

// A square of four points around a centre: all faces clockwise.
const std::vector<std::array<double, 4>> kSquare = {
    {1, 0, 0, 10}, {2, 10, 0, 11}, {3, 10, 10, 12}, {4, 0, 10, 13}, {5, 5, 5, 14}};
// Face 1, 2, 5 runs through x, y (0, 0), (0, 10) and (5, 5): its cross product is 0 * 5 - 10 * 5 =
// -50, so it is clockwise.
const std::vector<std::array<long long, 3>> kClockwise = {{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}};

TEST(TinImport, DuplicatesMergeIntoTheFirstAndClockwiseFacesTurn)
{
    auto points = kSquare;
    points.push_back({6, 10, 0, 99});   // the same x, y as point 2
    auto faces = kClockwise;
    faces.push_back({2, 6, 5});         // collapses onto two merged points: dropped
    auto d = MakeDefinition(points, faces);
    vl::tin::PreparedTin tin;
    ASSERT_TRUE(vl::tin::PrepareLandXMLTin(*d, 0, tin));
    // Six points less the merged one leave five, with three coordinates each: 15 numbers.
    ASSERT_EQ(tin.xyz.size(), 15u);   // five points: 2 and 6 merged
    // Vertices by y (northing), then x; the merged one keeps the first elevation.
    bool found = false;
    for (std::size_t v = 0; v < 5; ++v)
        if (tin.xyz[3 * v] == 0 && tin.xyz[3 * v + 1] == 10) {
            EXPECT_EQ(tin.xyz[3 * v + 2], 11.0);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(tin.faceCount, 4u);
    int ccw = 0;
    EXPECT_EQ(Triangles(tin, &ccw).size(), 4u);
    // All four faces went in clockwise, so a count of four shows that each one was turned.
    EXPECT_EQ(ccw, 4);
}

TEST(TinImport, OrientationByTheShareOfCounterClockwiseFaces)
{
    // 9 of 10 counter-clockwise: kept as they are, the odd one too.
    std::vector<std::array<double, 4>> points;
    // The points form two rows of eleven: odd ids at y 0, even ids at y 1, with x running from 0
    // to 10.
    std::vector<std::array<long long, 3>> faces;
    for (int i = 0; i < 11; ++i) {
        points.push_back({static_cast<double>(2 * i + 1), 0, static_cast<double>(i), 0});
        points.push_back({static_cast<double>(2 * i + 2), 1, static_cast<double>(i), 0});
    }
    for (int i = 0; i < 10; ++i) {
        const long long a = 2 * i + 1, b = 2 * i + 3, c = 2 * i + 2;   // (x i, y 0), (x i+1, y 0), (x i, y 1)
        // Face 4 gets its last two corners exchanged and is the single clockwise one, made of
        // points 9, 10 and 11.
        faces.push_back(i == 4 ? std::array<long long, 3>{a, c, b} : std::array<long long, 3>{a, b, c});
    }
    vl::tin::PreparedTin tin;
    ASSERT_TRUE(vl::tin::PrepareLandXMLTin(*MakeDefinition(points, faces), 0, tin));
    int ccw = 0;
    Triangles(tin, &ccw);
    EXPECT_EQ(ccw, 9);
    // 5 of 10 counter-clockwise: the others are turned.
    for (int i = 0; i < 10; i += 2)
        std::swap(faces[static_cast<std::size_t>(i)][1], faces[static_cast<std::size_t>(i)][2]);
    // The loop exchanged faces 0, 2, 4, 6 and 8, but face 4 was clockwise before and became
    // counter-clockwise. Exchanging it once more leaves exactly five clockwise faces.
    std::swap(faces[4][1], faces[4][2]);
    ASSERT_TRUE(vl::tin::PrepareLandXMLTin(*MakeDefinition(points, faces), 0, tin));
    // Triangles adds to the count, so the 9 from the first import has to go.
    ccw = 0;
    Triangles(tin, &ccw);
    EXPECT_EQ(ccw, 10);
}

TEST(TinImport, ItFailsOnWhatCannotMakeATin)
{
    vl::tin::PreparedTin tin;
    // Fewer than three points; no faces; a face naming a missing point.
    EXPECT_FALSE(vl::tin::PrepareLandXMLTin(*MakeDefinition({{1, 0, 0, 0}, {2, 1, 0, 0}}, {{1, 2, 1}}), 0, tin));
    EXPECT_FALSE(vl::tin::PrepareLandXMLTin(*MakeDefinition(kSquare, {}), 0, tin));
    // The square has ids 1 to 5, so 9 matches nothing.
    EXPECT_FALSE(vl::tin::PrepareLandXMLTin(*MakeDefinition(kSquare, {{1, 2, 9}}), 0, tin));
    EXPECT_TRUE(tin.neighbours.empty());
    // The alternate order takes the points from both ends and gives the
    // same triangles.
    vl::tin::PreparedTin a, b;
    ASSERT_TRUE(vl::tin::PrepareLandXMLTin(*MakeDefinition(kSquare, kClockwise), 0, a));
    ASSERT_TRUE(vl::tin::PrepareLandXMLTin(*MakeDefinition(kSquare, kClockwise), 1, b));
    // The triples hold vertex numbers, so equality also requires both orders to number the
    // vertices alike.
    EXPECT_EQ(Triangles(a), Triangles(b));
}

TEST_F(SurfacesVLTest, AnImportedTinReachesTheLibraryAndDrawsAndClears)
{
    // Declared before the document, so it is destroyed after the document and its surfaces.
    ModelTestApp app;
    LXDocVL doc;
    ASSERT_TRUE(doc.BuildSegmentTree(1, true));
    ASSERT_TRUE(Read(Put(L"\\VL Projects\\Job1\\s.xml", ReadHostFile(Corpus("surfaces-1.2.xml"))), doc));
    SurfaceVL* ground = doc.GetSurfaces()->GetMap().Find(L"LandXML Surfaces")->Find(L"Ground");
    ASSERT_NE(ground, nullptr);
    ground->CreateSegment(L"Ground");
    ground->OrState(SurfaceVL::STATE_TIN);
    ASSERT_TRUE(ground->UpdateDisplay(0, nullptr));
    EXPECT_EQ(ground->IsBuilt(), 1);
    const CString stats = ground->GetInfoText();
    EXPECT_NE(U8(stats).find("Triangles: 4"), std::string::npos) << U8(stats);
    EXPECT_NE(U8(stats).find("TIN vertices: 5"), std::string::npos) << U8(stats);
    double z = 0;
    // The library is asked by the surface's name. At (5, 5) it has to give the elevation of the
    // centre point.
    ASSERT_EQ(dfGetZ("Ground", 5, 5, &z), 1);
    EXPECT_DOUBLE_EQ(z, 14.0);
    // Every display bit off: cleared from the library.
    ground->ClearState(SurfaceVL::STATE_TIN);
    // The same call that built the surface now takes it out again, because no display bit is left.
    // The elevation query below then returns 0 for the same name and place.
    ASSERT_TRUE(ground->UpdateDisplay(0, nullptr));
    EXPECT_EQ(ground->IsBuilt(), 0);
    EXPECT_EQ(dfGetZ("Ground", 5, 5, &z), 0);
}

TEST_F(SurfacesVLTest, OverlappingFacesFailTheImportInsteadOfOverflowingTheLibrary)
{
    ModelTestApp app;
    // Every face given many times over: far more fan entries than any
    // planar TIN of the points has.
    std::vector<std::array<long long, 3>> faces;
    // Eight copies of four faces make 32 triangles, while a planar triangulation of five points
    // has at most 2 * 5 - 5 = 5.
    for (int k = 0; k < 8; ++k)
        for (const auto& f : kClockwise)
            faces.push_back(f);
    SurfaceVL surface;
    surface.SetName(L"Overlap");
    // After release() the unique_ptr no longer frees the definition.
    surface.setDefinition(MakeDefinition(kSquare, faces).release());
    EXPECT_FALSE(surface.ImportLandXMLTin(1));
    EXPECT_FALSE(surface.ImportLandXMLTin(0));
}

TEST_F(SurfacesVLTest, ThePointDatabaseSurfaceLeavesOutDtm2And2DPoints)
{
    ModelTestApp app;
    LXDocVL doc;
    auto* points = doc.AdoptPoints(new CgPointsVL(&doc));
    points->AddPoint(std::make_unique<CgPoint>(L"1", 0, 0, 1));
    points->AddPoint(std::make_unique<CgPoint>(L"2", 10, 0, 2));
    points->AddPoint(std::make_unique<CgPoint>(L"3", 0, 10, 3));
    points->AddPoint(std::make_unique<CgPoint>(L"4", 10, 10, 4));
    // The elevation of 100 is far above the others, so it would show in the extents if this point
    // were taken.
    auto out = std::make_unique<CgPoint>(L"5", 5, 5, 100);
    out->setDTMAttribute(2);
    points->AddPoint(std::move(out));
    points->AddPoint(std::make_unique<CgPoint>(L"6", 6, 6, CgPoint::kUnset));
    auto* set = new SurfacesVL(doc.GetSurfaces());
    doc.GetSurfaces()->GetMap().SetAt(L"Surfaces", set);
    auto* surface = new SurfaceVL(set);
    surface->SetName(L"Point Database");
    surface->SetSourceKind(SurfaceVL::SOURCE_POINT_DATABASE);
    set->Adopt(surface);
    ASSERT_TRUE(surface->BuildFromPoints(nullptr));
    double extents[6];
    unsigned int counts[3];
    float values[6];
    char desc[256];
    unsigned int breaks = 0;
    // The description buffer's size is passed along and must match the array above.
    ASSERT_EQ(dfGetStats("Point Database", extents, counts, values, desc, 256, &breaks), 1);
    EXPECT_EQ(counts[0], 4u);
    // The highest elevation among points 1 to 4 is 4, not the 100 of the point left out.
    EXPECT_DOUBLE_EQ(extents[5], 4.0);
}

// The project's figures are the point-database surface's break lines, but
// for those whose code keeps them out of surfaces.
TEST_F(SurfacesVLTest, ThePointDatabaseSurfaceTakesTheFiguresAsBreakLines)
{
    class Figures : public CModelServices {
    public:
        void GetBreaklineFigures(std::vector<BreaklineFigure>& figures) override
        {
            // assign replaces whatever the caller's vector held with three default figures, which
            // the lines below fill.
            figures.assign(3, BreaklineFigure{});
            figures[0].nodes = {{0, 0, 1}, {10, 10, 4}};
            figures[1].nodes = {{10, 0, 2}, {0, 10, 3}};
            figures[1].excluded = true;
            figures[2].nodes = {{0, 0, 1}, {10, 0, 2}, {10, 10, 4}};
        }
    } figures;
    // Declared after the services object it points to, so it is destroyed first.
    ScopedServices<CModelServices> installed(&figures);
    ModelTestApp app;
    LXDocVL doc;
    auto* points = doc.AdoptPoints(new CgPointsVL(&doc));
    points->AddPoint(std::make_unique<CgPoint>(L"1", 0, 0, 1));
    points->AddPoint(std::make_unique<CgPoint>(L"2", 10, 0, 2));
    points->AddPoint(std::make_unique<CgPoint>(L"3", 0, 10, 3));
    points->AddPoint(std::make_unique<CgPoint>(L"4", 10, 10, 4));
    auto* set = new SurfacesVL(doc.GetSurfaces());
    doc.GetSurfaces()->GetMap().SetAt(L"Surfaces", set);
    auto* surface = new SurfaceVL(set);
    surface->SetName(L"Ground");
    surface->SetSourceKind(SurfaceVL::SOURCE_POINT_DATABASE);
    set->Adopt(surface);
    ASSERT_TRUE(surface->BuildFromPoints(nullptr));
    double extents[6];
    unsigned int counts[3];
    float values[6];
    char desc[256];
    unsigned int breaks = 0;
    ASSERT_EQ(dfGetStats("Ground", extents, counts, values, desc, 256, &breaks), 1);
    // Three figures less the excluded one make two. Their nodes lie on the four points, so the
    // vertex count below stays at four.
    EXPECT_EQ(breaks, 2u);
    EXPECT_EQ(counts[0], 4u);
}

TEST_F(SurfacesVLTest, OnlyLandXmlSurfacesAreWrittenAndSourceDataIsEmpty)
{
    SurfacesVL set;
    set.SetName(L"S");
    auto* file = new SurfaceVL(&set);
    file->SetName(L"F");
    file->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
    set.Adopt(file);
    FStream none;
    // With nothing to write, even the enclosing Surfaces element is left out.
    set.toXml(none);
    EXPECT_TRUE(none.str().empty());
    auto* tin = new SurfaceVL(&set);
    tin->SetName(L"T");
    tin->SetDesc(L"a & b");
    tin->SetSourceData(new SourceDataVL(tin));
    set.Adopt(tin);
    FStream out;
    set.toXml(out);
    // The set still holds the file surface F, yet just T appears. The ampersand in the description
    // comes out escaped.
    EXPECT_EQ(out.str(), "<Surfaces name=\"S\"><Surface name=\"T\" desc=\"a &amp; b\"><SourceData></SourceData>"
                         "</Surface></Surfaces>");
}

} // namespace
