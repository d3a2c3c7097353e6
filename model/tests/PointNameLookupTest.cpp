// Point names are looked up exactly, without regard to case, or by the
// program's settings; the model collections own their elements.
#include "CgPointsVL.h"
#include "ModelCollections.h"
#include "AlignmentVL.h"
#include "ModelTestApp.h"
#include "SurfacesVL.h"
#include "Mesaform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Lookup {
    int alphaNumeric;
    int caseSensitive;
    int mode;
    const wchar_t* typed;
    const wchar_t* expected;   // null: not found
};

TEST(PointNameLookup, ModesAndSettings)
{
    ModelTestApp app;
    CgPointCollectionVL map;
    CgPoint* upper = new CgPoint(L"AB", 1, 2, 3);
    CgPoint* lower = new CgPoint(L"ab", 4, 5, 6);
    CgPoint* mixed = new CgPoint(L"Ab", 7, 8, 9);
    MapSetPoint(map, L"AB", upper);
    MapSetPoint(map, L"ab", lower);
    MapSetPoint(map, L"Ab", mixed);

    const Lookup cases[] = {
        {1, 1, 1, L"AB", L"AB"},
        {1, 1, 1, L"aB", nullptr},
        {1, 0, 1, L"aB", nullptr},   // mode 1 is always exact
        {1, 1, 0, L"aB", nullptr},   // case sensitive (the default): exact
        {1, 1, 0, L"Ab", L"Ab"},
        {1, 0, 0, L"aB", L"AB"},     // upper case first
        {1, 0, 0, L"ab", L"AB"},
        {1, 0, 0, L"AB", L"AB"},
        {0, 0, 0, L"aB", nullptr},   // numeric ids: exact
    };
    for (const Lookup& c : cases) {
        app.m_AlphaNumericIds = c.alphaNumeric;
        app.m_CaseSensitive = c.caseSensitive;
        CgPoint* found = nullptr;
        const int hit = LookupPointByName(map, c.typed, &found, c.mode);
        EXPECT_EQ(hit, c.expected ? 1 : 0) << c.typed << " mode " << c.mode;
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getName(), CString(c.expected)) << c.typed;
        }
    }

    // Only the lower-case spelling stored: "aB" finds it through the second
    // try; a mixed-case name is not found by another spelling.
    CgPointCollectionVL only;
    MapSetPoint(only, L"ab", new CgPoint(L"ab", 0, 0, 0));
    MapSetPoint(only, L"Cd", new CgPoint(L"Cd", 0, 0, 0));
    app.m_AlphaNumericIds = 1;
    app.m_CaseSensitive = 0;
    CgPoint* found = nullptr;
    EXPECT_EQ(LookupPointByName(only, L"aB", &found, 0), 1);
    EXPECT_EQ(found->getName(), CString(L"ab"));
    EXPECT_EQ(LookupPointByName(only, L"cd", &found, 0), 0);

    // Mode 2 is a presence test: it leaves the out pointer alone.
    CgPoint* untouched = mixed;
    CgPointCollectionVL upperOnly;
    MapSetPoint(upperOnly, L"AB", new CgPoint(L"AB", 0, 0, 0));
    EXPECT_EQ(LookupPointByName(upperOnly, L"ab", &untouched, 2), 1);
    EXPECT_EQ(untouched, mixed);
    EXPECT_EQ(LookupPointByName(upperOnly, L"abc", &untouched, 2), 0);

    // Removing a key does not destroy the point; the caller's name is a copy.
    CString name = L"ab";
    EXPECT_EQ(MapRemoveKey(map, name), 1);
    EXPECT_EQ(MapRemoveKey(map, name), 0);
    EXPECT_EQ(name, CString(L"ab"));
    EXPECT_EQ(lower->getName(), CString(L"ab"));
    delete lower;
}

TEST(PointNameLookup, MapsWalkInTheOrderNamesWereEntered)
{
    CgPointCollectionVL map;
    for (const wchar_t* name : {L"9", L"10", L"A", L"1"})
        MapSetPoint(map, name, new CgPoint(name, 0, 0, 0));
    CgPoint* again = new CgPoint(L"10", 1, 1, 1);
    CgPoint* first = map.Find(L"10");
    MapSetPoint(map, L"10", again);   // replaced in place
    delete first;
    std::vector<std::wstring> order;
    for (const auto& entry : map)
        order.emplace_back(entry.first.GetString());
    EXPECT_EQ(order, (std::vector<std::wstring>{L"9", L"10", L"A", L"1"}));
    EXPECT_EQ(map.Find(L"10"), again);
}

// The name index at scale: names taken out in any order and by each
// removal (among them names whose probe runs wrap round the table's end)
// leave every other name found, the walk keeps the order names were
// entered, and a removed name can come back.
TEST(PointNameLookup, ManyNamesRemovedAndAddedAgain)
{
    constexpr int kNames = 3000;
    OrderedPtrMap<int> map;
    std::vector<int> values(kNames);
    std::vector<CString> names;
    for (int i = 0; i < kNames; ++i) {
        names.emplace_back(std::to_wstring(i * 7).c_str());
        map.SetAt(names.back(), &values[static_cast<std::size_t>(i)]);
    }
    const auto view = [&](int i) { return std::wstring_view(names[static_cast<std::size_t>(i)].GetString()); };
    const auto removed = [](int i) { return i % 3 == 0 || i % 6 == 1 || i % 10 == 5; };
    for (int i = 0; i < kNames; i += 3)
        EXPECT_EQ(map.Take(view(i)), &values[static_cast<std::size_t>(i)]);
    for (int i = 1; i < kNames; i += 6)
        EXPECT_TRUE(map.RemoveKey(names[static_cast<std::size_t>(i)]));
    for (int i = 5; i < kNames; i += 10) {
        EXPECT_FALSE(map.RemoveIfSame(view(i), &values[0]));   // names another element
        EXPECT_EQ(map.RemoveIfSame(view(i), &values[static_cast<std::size_t>(i)]), i % 3 != 0 && i % 6 != 1);
    }
    EXPECT_EQ(map.Take(L"no such name"), nullptr);
    std::vector<int> walked;
    for (const auto& entry : map)
        walked.push_back(static_cast<int>(entry.second - values.data()));
    std::vector<int> kept;
    for (int i = 0; i < kNames; ++i) {
        EXPECT_EQ(map.FindView(view(i)), removed(i) ? nullptr : &values[static_cast<std::size_t>(i)]) << i;
        if (!removed(i))
            kept.push_back(i);
    }
    EXPECT_EQ(walked, kept);
    EXPECT_EQ(map.GetCount(), static_cast<int>(kept.size()));
    // Back in, at the end of the walk.
    map.SetAt(names[0], &values[0]);
    EXPECT_EQ(map.Find(names[0]), &values[0]);
    EXPECT_EQ(std::prev(map.end())->second, &values[0]);
    map.RemoveAll();
    EXPECT_EQ(map.FindView(view(1)), nullptr);
    map.SetAt(names[1], &values[1]);
    EXPECT_EQ(map.Find(names[1]), &values[1]);
    EXPECT_EQ(map.GetCount(), 1);
}

// The point map reads its keys from the points: a point entered under
// another spelling keeps that key, a point renamed while entered is still
// taken out by its old name, and many removals followed by additions
// (the holes they leave squeezed out) keep every name found and the walk
// in the order names were entered.
TEST(PointNameLookup, PointMapKeysFromThePoints)
{
    CgPointCollectionVL map;
    std::vector<CgPoint*> points;
    for (int i = 0; i < 3000; ++i) {
        points.push_back(new CgPoint((L"P" + std::to_wstring(i)).c_str(), i, 0, 0));
        map.SetAt(points.back()->getNameRef(), points.back());
    }
    // Point 1 under another key, with no point under it too.
    auto* other = new CgPoint(L"other", 0, 0, 0);
    MapSetPoint(map, L"P1", other);
    delete points[1];
    points[1] = other;
    MapSetPoint(map, L"none", nullptr);
    // Point 2 renamed while in the map.
    points[2]->setName(L"Q2");
    EXPECT_EQ(map.Find(L"P2"), points[2]);
    EXPECT_TRUE(map.RemoveIfSame(L"P2", points[2]));
    EXPECT_EQ(map.Find(L"Q2"), nullptr);
    MapSetPoint(map, L"Q2", points[2]);

    const auto kept = [](int i) { return i < 3 || i % 3 == 0; };
    for (int i = 3; i < 3000; ++i)
        if (!kept(i)) {
            const CString name = points[static_cast<std::size_t>(i)]->getName();
            EXPECT_EQ(map.Take(std::wstring_view(name.GetString())), points[static_cast<std::size_t>(i)]);
            delete points[static_cast<std::size_t>(i)];
        }
    for (int i = 3000; i < 3100; ++i) {
        points.push_back(new CgPoint((L"P" + std::to_wstring(i)).c_str(), i, 0, 0));
        EXPECT_EQ(map.Put(points.back()), nullptr);
    }
    auto* again = new CgPoint(L"P3", 0, 0, 0);
    EXPECT_EQ(map.Put(again), points[3]);   // in the old one's place
    delete points[3];
    points[3] = again;

    std::vector<std::wstring> expected{L"P0", L"P1"};
    for (int i = 3; i < 3000; ++i)
        if (kept(i))
            expected.push_back(L"P" + std::to_wstring(i));
    expected.push_back(L"none");
    expected.push_back(L"Q2");
    for (int i = 3000; i < 3100; ++i)
        expected.push_back(L"P" + std::to_wstring(i));
    std::vector<std::wstring> walked;
    std::vector<CgPoint*> elements;
    for (const auto& [key, point] : map) {
        walked.emplace_back(key.GetString());
        elements.push_back(point);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(map.GetCount(), static_cast<int>(expected.size()));
    EXPECT_EQ(elements[1], other);
    EXPECT_EQ(map.Find(L"P1"), other);
    EXPECT_EQ(map.Find(L"other"), nullptr);
    EXPECT_EQ(elements[static_cast<std::size_t>(std::find(walked.begin(), walked.end(), L"none") - walked.begin())],
              nullptr);
    CgPoint* none = points[0];
    EXPECT_TRUE(map.Lookup(L"none", none));
    EXPECT_EQ(none, nullptr);
    for (int i = 0; i < 3100; ++i) {
        const CString name = (L"P" + std::to_wstring(i)).c_str();
        const bool present = i != 2 && (i >= 3000 || kept(i));
        EXPECT_EQ(map.Find(name) != nullptr, present) << i;
    }
    EXPECT_EQ(map.Find(L"Q2"), points[2]);
    map.DeleteAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_TRUE(map.begin() == map.end());
}

TEST(ModelCollections, SurfaceFilesCoordinateGeometryAndFileCollections)
{
    ModelTestApp app;
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Ground.dfb"), "surface");

    SurfacesCollectionVL surfaces;
    // A file that cannot be read leaves the collection as it was.
    EXPECT_EQ(surfaces.AddSurfaceFile(L"\\VL Projects\\Job1\\Missing.dfb", L"Ground", 0, 0, 0), nullptr);
    EXPECT_EQ(surfaces.GetMap().GetCount(), 0);
    EXPECT_EQ(surfaces.HasSurfaces(), 0);

    // A damaged file: the set made for it goes again.
    EXPECT_EQ(surfaces.AddSurfaceFile(L"\\VL Projects\\Job1\\Ground.dfb", L"Ground", 0, 0, 0), nullptr);
    EXPECT_EQ(surfaces.GetMap().GetCount(), 0);

    // Two surface files loaded: removing one removes exactly that set, its
    // surface leaving the surface library, and the other stays.
    const structDFPoint plane[3] = {{0, 0, 10}, {10, 0, 11}, {0, 10, 12}};
    for (const char* name : {"NORTH", "SOUTH"}) {
        ASSERT_EQ(dfSetPoints(name, 3, plane), 1);
        const std::string file = vl::test::HostPath(L"\\VL Projects\\Job1\\") + name + ".dfb";
        ASSERT_EQ(dfWriteDFBfile(name, file.c_str(), name), 1);
    }
    dfClearManager();
    SurfacesVL* north = surfaces.AddSurfaceFile(L"\\VL Projects\\Job1\\NORTH.dfb", L"NORTH.dfb", 1, 0, 0);
    SurfacesVL* south = surfaces.AddSurfaceFile(L"\\VL Projects\\Job1\\SOUTH.dfb", L"SOUTH.dfb", 0, 1, 0);
    ASSERT_NE(north, nullptr);
    ASSERT_NE(south, nullptr);
    ASSERT_NE(south->Find(L"SOUTH"), nullptr);
    EXPECT_EQ(south->Find(L"SOUTH")->GetSourceKind(), SurfaceVL::SOURCE_SURFACE_FILE);
    EXPECT_TRUE(south->Find(L"SOUTH")->HasState(SurfaceVL::STATE_TINFACE));
    EXPECT_EQ(surfaces.HasSurfaces(), 1);
    auto* other = new SurfacesVL(&surfaces);
    surfaces.GetMap().SetAt(L"Design", other);
    EXPECT_EQ(surfaces.RemoveFileSets(other), 0);   // not read from a file
    EXPECT_EQ(surfaces.RemoveFileSets(south), 1);
    EXPECT_EQ(surfaces.GetMap().GetCount(), 2);
    EXPECT_EQ(surfaces.GetMap().Find(L"NORTH.dfb"), north);
    EXPECT_EQ(surfaces.GetMap().Find(L"SOUTH.dfb"), nullptr);
    EXPECT_EQ(dfGetStats("SOUTH", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);   // its data gone
    EXPECT_NE(dfGetStats("NORTH", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(surfaces.HasSurfaces(), 1);
    EXPECT_EQ(surfaces.RemoveFileSets(north), 1);
    EXPECT_EQ(surfaces.HasSurfaces(), 0);

    CoordGeomCollectionVL geometry;
    EXPECT_EQ(geometry.GetKind(), 66);
    CoordGeomVL* first = geometry.GetFirst();
    EXPECT_EQ(geometry.GetFirst(), first);
    EXPECT_EQ(geometry.GetCount(), 1);
    geometry.RemoveAll();
    EXPECT_EQ(geometry.GetCount(), 0);
    EXPECT_EQ(AlignmentsCollectionVL().GetKind(), 73);

    // File point sets are unloaded; the project's database-backed set stays.
    CgPointsCollectionVL sets;
    auto* fromFile = new CgPointsVL(&sets);
    fromFile->AddPoint(std::make_unique<CgPoint>(L"1", 1, 2, 3));
    fromFile->setCache();
    auto* project = new CgPointsVL(&sets);
    ASSERT_EQ(project->OpenDatabase(L"\\VL Projects\\Job1\\Job1.dbf"), 1);
    project->AddPoint(std::make_unique<CgPoint>(L"2", 1, 2, 3));
    sets.GetMap().SetAt(L"file", fromFile);
    sets.GetMap().SetAt(L"project", project);
    sets.UnloadFileCollections();
    EXPECT_EQ(fromFile->GetCount(), 0u);
    EXPECT_EQ(fromFile->isLoadedCache(), 0);
    EXPECT_EQ(project->GetCount(), 1u);
    EXPECT_EQ(project->isLoadedCache(), 1);
}

} // namespace
