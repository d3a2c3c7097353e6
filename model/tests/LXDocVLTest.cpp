// The LandXML document: its collections, its branch of the map scene, units,
// the application entry and finding points.
#include "LXDocVL.h"

#include "FStream.h"
#include "ModelTestApp.h"
#include "RenderHull.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Names come back in the order the segment holds its children, and callers compare against an
// ordered list. A key without a segment gives an empty list, the same as a segment without
// children.
std::vector<std::string> ChildNames(HC_KEY key)
{
    std::vector<std::string> names;
    HSegment* seg = HFindSegmentByKey(key);
    if (seg)
        for (const auto& child : seg->Children())
            names.push_back(child->Name());
    return names;
}

TEST(LXDocVL, ANewDocumentHoldsEveryCollection)
{
    ModelTestApp app;
    LXDocVL doc;
    EXPECT_NE(doc.GetAlignments(), nullptr);
    EXPECT_NE(doc.GetGradeModels(), nullptr);
    EXPECT_NE(doc.GetSurfaces(), nullptr);
    EXPECT_NE(doc.GetPlanFeatures(), nullptr);
    EXPECT_NE(doc.GetParcels(), nullptr);
    EXPECT_NE(doc.GetCgPointsCollection(), nullptr);
    EXPECT_NE(doc.GetSurveyPoints(), nullptr);
    EXPECT_NE(doc.GetSurvey(), nullptr);
    EXPECT_NE(doc.GetFigures(), nullptr);
    EXPECT_EQ(doc.GetState(), 5u);
    EXPECT_EQ(doc.IsTreeBuilt(), 0);
    EXPECT_EQ(doc.GetAlignments()->isLoadedCache(), 1);
    EXPECT_EQ(doc.GetFigures()->isLoadedCache(), 0);
    EXPECT_EQ(doc.GetCgPointsCollection()->GetLXDocParent(), &doc);
}

TEST(LXDocVL, TheProjectTreeIsRebuiltFromEmptyAndBackgroundsNumberFromOne)
{
    ModelTestApp app;
    LXDocVL project;
    ASSERT_TRUE(project.BuildSegmentTree(0, false));
    // Whatever the build opened it must have closed again. A segment left open would become the
    // parent of anything a later call inserts.
    EXPECT_EQ(rh::OpenDepth(), 0);
    EXPECT_EQ(rh::ShowSegmentPath(project.GetSegmentKey()), "/model/lxdoc0");
    EXPECT_EQ(ChildNames(project.GetSegmentKey()),
              (std::vector<std::string>{"CgPoints Collection", "Surface Collection", "Alignment Collection",
                                        "Parcel Collections", "GradeModel Collection", "Roadway Collection",
                                        "DXF layers", "Figure Collections"}));
    ASSERT_NE(project.GetApplication(), nullptr);
    EXPECT_EQ(project.GetApplication()->get(Application::NAME), CString(L"Veltrano"));
    EXPECT_EQ(project.GetApplication()->get(Application::VERSION), CString(L" ") + CString(VL_VERSION_TEXT));
    EXPECT_FALSE(project.GetApplication()->has(Application::DESC));
    EXPECT_EQ(project.GetFigures()->GetColour(), 62);
    EXPECT_TRUE(project.GetCgPointsCollection()->HasState(0x8 | 0x1000 | 0x8000 | 0x2000 | 0x4000 | 0x1));
    HSegment* surfaces = HFindSegmentByKey(project.GetSurfaces()->GetSegmentKey());
    ASSERT_NE(surfaces, nullptr);
    EXPECT_EQ(rh::ShowUserOption(surfaces, "dftin"), "on");
    EXPECT_EQ(surfaces->Attributes().fillColour, rh::PaletteColour(62));

    // A background document: its own segment, no DXF layers, the project's
    // graphics left alone. Number 0 is the project's and is refused.
    LXDocVL background;
    EXPECT_FALSE(background.BuildSegmentTree(0, true));
    // A refused build leaves the key at 0, which is also the value after CacheUnload, so 0 means
    // that the document has no branch in the scene.
    EXPECT_EQ(background.GetSegmentKey(), 0);
    ASSERT_TRUE(background.BuildSegmentTree(1, true));
    EXPECT_EQ(rh::ShowSegmentPath(background.GetSegmentKey()), "/model/lxdoc1");
    const std::vector<std::string> names = ChildNames(background.GetSegmentKey());
    EXPECT_EQ(std::count(names.begin(), names.end(), "DXF layers"), 0);
    EXPECT_NE(rh::ShowKeyType(project.GetSegmentKey()), "invalid");

    // Building the project again unloads it first: old segment gone, new
    // empty collections.
    rh::OpenSegmentByKey(project.GetCgPointsCollection()->GetSegmentKey());
    // The marker is a probe placed inside the points segment. Its key turning invalid shows that
    // the rebuild deleted the contents too, and did not merely detach the old branch.
    const HC_KEY marker = rh::InsertMarker(1, 2, 3);
    rh::CloseSegment();
    // The old key has to be fetched before the rebuild, because afterwards GetSegmentKey() answers
    // for the new branch.
    const long oldSegment = project.GetSegmentKey();
    const Application* application = project.GetApplication();
    // Gives the document something to lose: the project count must be back at 0 after the rebuild.
    project.AddProject(L"Job1");
    ASSERT_TRUE(project.BuildSegmentTree(0, false));
    EXPECT_EQ(rh::ShowKeyType(oldSegment), "invalid");
    EXPECT_EQ(rh::ShowKeyType(marker), "invalid");
    EXPECT_EQ(project.GetProjectCount(), 0);
    EXPECT_NE(project.GetApplication(), nullptr);
    (void)application;
    // One entry and not two: the rebuild replaces the application entry instead of adding another
    // beside it.
    EXPECT_EQ(project.application().size(), 1u);

    // Unloading the background takes only its own segment.
    const long projectSegment = project.GetSegmentKey();
    // Only the background is unloaded here, and the project's key is checked afterwards, since
    // both branches hang under the same "/model" segment.
    background.CacheUnload();
    EXPECT_EQ(background.GetSegmentKey(), 0);
    EXPECT_NE(rh::ShowKeyType(projectSegment), "invalid");
}

TEST(LXDocVL, UnitsAreAddedOnceFromTheProjectsLengthUnit)
{
    ModelTestApp app;
    // Project length units; 7 stands for a unit whose base is none of
    // metres (1), feet (2) and US survey feet (4).
    struct Case {
        // The project's length unit, followed by whether units are added and what they must then
        // say. Units 1 and 23 both end as metric with linear unit 3, while 2 gives 1 and 5 gives
        // 2, neither of them metric. Unit 7 adds nothing.
        int unit;
        bool added;
        bool metric;
        int linear;
    } cases[] = {{1, true, true, 3}, {23, true, true, 3}, {2, true, false, 1}, {5, true, false, 2}, {7, false, false, 0}};
    for (const Case& c : cases) {
        app.UtilBase()->SetUnitLen(c.unit, 0);
        LXDocVL doc;
        doc.EnsureUnits();
        ASSERT_EQ(doc.units().size(), c.added ? 1u : 0u) << c.unit;
        // Without an added entry the list is empty and front() must not be called, so the case
        // ends here.
        if (!c.added)
            continue;
        UnitSystem* system = doc.units().front()->getSelectedUnits();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->IsMetricSystem(), c.metric);
        EXPECT_EQ(system->getLinearUnit(), c.linear);
        EXPECT_EQ(system->getAngularUnit(), 3);
        // The second call finds the entry made by the first and leaves it alone, so callers may
        // ask for units as often as they like.
        doc.EnsureUnits();
        EXPECT_EQ(doc.units().size(), 1u);
    }
}

TEST(LXDocVL, FindCgPointPrefersTheProjectsPoint)
{
    ModelTestApp app;
    LXDocVL doc;
    auto* group = new CgPointsVL(doc.GetCgPointsCollection());
    // These points sit in a named group of the collection, as points read from a file do. While
    // the document has no points of its own, the search finds them there.
    doc.GetCgPointsCollection()->GetMap().SetAt(L"file", group);
    CgPoint* fromFile = group->AddPoint(std::make_unique<CgPoint>(L"10", 1, 1, 1));
    CgPoint* onlyInFile = group->AddPoint(std::make_unique<CgPoint>(L"11", 1, 1, 1));
    EXPECT_EQ(doc.FindCgPoint(L"10"), fromFile);

    // From here on number 10 exists twice, at 1,1,1 in the group and at 2,2,2 in the project's own
    // set. The own point must win, number 11 must still be found in the group, and number 12, held
    // by neither, gives null.
    CgPointsVL* project = doc.AdoptPoints(new CgPointsVL(&doc));
    CgPoint* own = project->AddPoint(std::make_unique<CgPoint>(L"10", 2, 2, 2));
    EXPECT_EQ(doc.FindCgPoint(L"10"), own);
    EXPECT_EQ(doc.FindCgPoint(L"11"), onlyInFile);
    EXPECT_EQ(doc.FindCgPoint(L"12"), nullptr);

    auto* set = new Alignments(doc.GetAlignments());
    doc.GetAlignments()->GetMap().SetAt(L"Roads", set);
    auto* centre = new AlignmentVL(set);
    set->GetAlignments().SetAt(L"CL", centre);
    EXPECT_EQ(doc.FindAlignment(L"CL"), centre);
    // Alignment names are matched with their letter case, so "cl" does not find "CL".
    EXPECT_EQ(doc.FindAlignment(L"cl"), nullptr);
}

} // namespace
