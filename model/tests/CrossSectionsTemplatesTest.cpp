// Cross sections found by station and turned into plan points, and road
// templates: design cross sections, zone colours, the 3D strips and the
// LandXML forms.
#include "AlignmentTestSupport.h"
#include "CgPointsVL.h"
#include "ChainVL.h"
#include "CrossSectsVL.h"
#include "FStream.h"
#include "GradeModelVL.h"
#include "ProfileVL.h"
#include "RenderHull.h"

#include <gtest/gtest.h>

namespace {

// A document with road "CL" north from (0, 0), 200 long from station 0,
// with a vertical alignment whose last PVI (at 100) carries a curve.
class RoadDocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* set = new Alignments(doc.GetAlignments());
        doc.GetAlignments()->GetMap().SetAt(L"Roads", set);
        road = new AlignmentVL(set->GetAlignmentCollection());
        road->setName(L"CL");
        set->GetAlignments().SetAt(L"CL", road);
        AlignmentBuilder b(*road, 0);
        b.Line(At(0, 0), At(0, 200));
        auto* profile = new Profile(road->GetProfiles());
        road->GetProfiles()->GetMap().SetAt(L"P", profile);
        auto* vertical = new ProfAlignVL(profile->ProfAlign());
        profile->ProfAlign()->GetMap().SetAt(L"FG", vertical);
        auto* a = new PVI(vertical);
        a->setStation(0);
        a->setElevation(100);
        auto* c = new ParaCurve(vertical);
        c->setStation(100);
        c->setElevation(110);
        c->setLength(40);
        vertical->PVIElements() = {a, c};
        road->SelectFirstProfile();
    }
    CrossSectVL* Section(double station)
    {
        auto* s = new CrossSectVL(road->GetCrossSects());
        s->setSta(station);
        road->GetCrossSects()->Sections().push_back(s);
        return s;
    }
    AlignmentTestApp app;
    LXDocVL doc;
    AlignmentVL* road = nullptr;
};

TEST_F(RoadDocFixture, SectionsByStation)
{
    Section(0);
    CrossSectVL* mid = Section(50);
    CrossSectVL* end = Section(100.0004);
    CrossSectsVL* sets = road->GetCrossSects();
    EXPECT_EQ(sets->FindAtStation(100.0), end);
    end->setSta(100.001);
    EXPECT_EQ(sets->FindAtStation(100.0), nullptr);
    end->setSta(100);
    EXPECT_EQ(road->CrossSectAtStation(50.0009), mid);
    EXPECT_EQ(sets->FindNextAfter(50), end);
    EXPECT_EQ(sets->FindPreviousBefore(50)->getSta(), 0);
    EXPECT_EQ(sets->FindNextAfter(100), nullptr);

    auto* eg = new CrossSectSurfVL(mid);
    eg->setName(L"EG");
    mid->Surfaces().push_back(eg);
    EXPECT_EQ(eg->GetLabel(), CString(L"EG"));
    eg->setDesc(L"Existing");
    EXPECT_EQ(eg->GetLabel(), CString(L"EG (Existing)"));
    EXPECT_EQ(mid->FindSurface(L"EG (Existing)"), eg);
    EXPECT_EQ(mid->FindSurface(L"EG"), nullptr);
    CStringArray names;
    EXPECT_EQ(road->CollectSurfaceNames(names), 1);

    // Points: mirror reverses the base for negative offsets.
    auto* list = new PntList2D;
    list->Add(-3.0, 99.5);
    list->Add(4.0, 99.0);
    list->Values().push_back(7.0);   // a lone value: no pair
    eg->PointLists().push_back(list);
    Pnt p;
    ASSERT_TRUE(eg->PointAt(p, 0, 5.0, 1));
    EXPECT_NEAR(p.x, -8.0, 1e-12);
    EXPECT_NEAR(p.y, 50.0, 1e-12);
    EXPECT_DOUBLE_EQ(p.z, 99.5);
    ASSERT_TRUE(eg->PointAt(p, 0, 5.0, 0));
    EXPECT_NEAR(p.x, 2.0, 1e-12);
    EXPECT_FALSE(eg->PointAt(p, 2, 0.0, 0));
    EXPECT_EQ(eg->getCount(), 2);
    // Drawn in plan and in the graph: one polyline of the two pairs.
    ASSERT_NE(rh::OpenSegment("/xs_test"), 0);
    EXPECT_NE(eg->DrawPlan(), 0);
    eg->DrawGraph(2.0);
    HSegment* drawn = rh::OpenedSegment();
    rh::CloseSegment();
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->Geometry().size(), 4u);   // plan line, graph line, two markers
    EXPECT_EQ(drawn->Geometry()[0].points.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn->Geometry()[1].points[1].y, 198.0);
    mid->setSta(250);   // beyond the road
    EXPECT_FALSE(eg->PointAt(p, 0, 0.0, 0));
    EXPECT_EQ(eg->DrawPlan(), 0);
}

TEST_F(RoadDocFixture, CrossSectionsLandXml)
{
    CrossSectsVL* sets = road->GetCrossSects();
    sets->setCurveCorrection(true);
    sets->setName(L"XS");
    CrossSectVL* s = Section(10);
    auto* surf = new CrossSectSurfVL(s);
    surf->setName(L"EG");
    auto* list = new PntList2D;
    list->Add(-1, 2.5);
    surf->PointLists().push_back(list);
    s->Surfaces().push_back(surf);
    FStream out;
    sets->toXml(out);
    EXPECT_EQ(out.str(), "<CrossSects name=\"XS\" curveCorrection=\"true\"><CrossSect sta=\"10\">"
                         "<CrossSectSurf name=\"EG\"><PntList2D>-1 2.5</PntList2D></CrossSectSurf></CrossSect>"
                         "</CrossSects>");
    const char* attrs[] = {"sta", "12.5", "name", "A", "volumeCut", "3", nullptr};
    CrossSectVL read;
    read.ReadAttributes(attrs);
    EXPECT_DOUBLE_EQ(read.getSta(), 12.5);
    EXPECT_DOUBLE_EQ(read.getVolumeCut(), 3);
    EXPECT_FALSE(read.hasValue_AreaCut());
}

// A template on road CL: each side a lane of 3.5 at -2% and a shoulder of
// 2.0 at -25%.
class TemplateFixture : public RoadDocFixture {
protected:
    void SetUp() override
    {
        RoadDocFixture::SetUp();
        auto* model = new GradeModelVL(doc.GetGradeModels());
        model->setName(L"Template");
        doc.GetGradeModels()->AddTail(model);
        surface = new GradeSurfaceVL(model->GetGradeSurfaces());
        surface->setAlignmentRef(L"CL");
        surface->setName(L"FG");
        model->GetGradeSurfaces()->GetMap().SetAt(L"FG", surface);
        right = AddSet(ZonesVL::kSideRight);
        left = AddSet(ZonesVL::kSideLeft);
    }
    ZonesVL* AddSet(int side)
    {
        auto* set = new ZonesVL(surface->GetZones());
        set->setSide(side);
        AddZone(set, 1, 3.5, -0.02);
        AddZone(set, 2, 2.0, -0.25);
        surface->GetZones()->AddTail(set);
        return set;
    }
    Zone* AddZone(ZonesVL* set, int priority, double width, double slope)
    {
        auto* z = new Zone(set);
        z->setPriority(priority);
        z->setStaStart(0);
        z->setStaEnd(200);
        z->setStartWidth(width);
        z->setStartVertValue(slope);
        set->ZoneList().push_back(z);
        return z;
    }
    GradeSurfaceVL* surface = nullptr;
    ZonesVL* right = nullptr;
    ZonesVL* left = nullptr;
};

TEST_F(TemplateFixture, DesignCrossSection)
{
    CrossSectVL* created = nullptr;
    CrossSectSurfVL* xs = surface->BuildCrossSection(50, 1, &created);
    ASSERT_NE(xs, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(road->CrossSectAtStation(50), created);
    EXPECT_EQ(xs->m_Base, 1);
    // Profile elevation at 50: 105; the centre point comes from the left.
    const std::vector<double> want = {-5.5, 105 - 0.07 - 0.5, -3.5, 105 - 0.07, 0, 105,
                                      3.5,  105 - 0.07,       5.5,  105 - 0.07 - 0.5};
    const std::vector<double>& got = xs->PointLists().front()->Values();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    // Inside the last PVI's curve the profile has no elevation: the last
    // PVI's elevation stands in.
    CrossSectSurfVL* late = surface->BuildCrossSection(90, 1, nullptr);
    EXPECT_NEAR(late->PointLists().front()->Values()[5], 110, 1e-9);
    // A second design section at the same station goes into the same section.
    surface->BuildCrossSection(50, 1, nullptr);
    EXPECT_EQ(created->Surfaces().size(), 2u);
    // No alignment of that name: nothing.
    surface->setAlignmentRef(L"None");
    EXPECT_EQ(surface->BuildCrossSection(50, 1, nullptr), nullptr);
}

TEST_F(TemplateFixture, AZoneAtTheCentreLeavesNoExtraCentrePoint)
{
    for (Zone* z : left->ZoneList())
        z->setPriority(z->getPriority() + 1);
    AddZone(left, 1, 0.0, 0.0);   // a zone ending at offset 0
    CrossSectSurfVL* xs = surface->BuildCrossSection(50, 0, nullptr);
    int centre = 0;
    const auto& v = xs->PointLists().front()->Values();
    for (std::size_t i = 0; i < v.size(); i += 2)
        if (v[i] == 0.0)
            ++centre;
    EXPECT_EQ(centre, 1);
    // The extents of the template at the station.
    surface->ComputeExtents(50, 1);
    EXPECT_DOUBLE_EQ(surface->m_MinOffset, -5.5);
    EXPECT_DOUBLE_EQ(surface->m_MaxOffset, 5.5);
    EXPECT_NEAR(surface->m_MinVert, -0.57, 1e-12);
}

TEST_F(TemplateFixture, ZoneColoursAndThe3DStrips)
{
    left->ApplyZoneColours();   // no segment yet: every zone keeps the first index
    EXPECT_EQ(left->ZoneList()[0]->m_ColourIndex, 23);
    EXPECT_EQ(left->ZoneList()[1]->m_ColourIndex, 23);
    ASSERT_TRUE(doc.BuildSegmentTree(0, false));
    for (Zone* z : right->ZoneList())
        z->setStaEnd(47);   // not a multiple of the 5 m step
    surface->Draw3D(1, 1);
    ASSERT_NE(left->GetSegmentKey(), 0);
    EXPECT_EQ(left->ZoneList()[0]->m_ColourIndex, 23);
    EXPECT_EQ(left->ZoneList()[1]->m_ColourIndex, 24);
    EXPECT_EQ(right->ZoneList()[0]->m_ColourIndex, 33);
    EXPECT_EQ(right->ZoneList()[1]->m_ColourIndex, 34);
    HSegment* strip = HFindSegmentByKey(right->ZoneList()[0]->GetSegmentKey());
    ASSERT_NE(strip, nullptr);
    const auto& quads = strip->Geometry();
    ASSERT_EQ(quads.size(), 10u);   // 0, 5, ..., 45 and the last to 47
    const HPoint origin = app.m_Scene.GetOrigin();
    EXPECT_NEAR(quads.back().points[2].y + origin.y, 47, 1e-3);   // the new outer edge
    EXPECT_NEAR(quads.front().points[0].x + origin.x, 0, 1e-3);   // inner edge on the centre line
    surface->ClearGraphics();
    EXPECT_TRUE(strip->Geometry().empty());
}

TEST_F(TemplateFixture, A3DStripOverAChainHasOnePiecePerStraightSpan)
{
    CgPointsVL* points = doc.AdoptPoints(new CgPointsVL(&doc));
    points->AddPoint(std::make_unique<CgPoint>(L"C1", 0, 100, 0));
    points->AddPoint(std::make_unique<CgPoint>(L"C2", 0, 150, 0));
    points->AddPoint(std::make_unique<CgPoint>(L"C3", 0, 200, 0));
    CoordGeomVL* geom = road->GetGeometry();
    geom->ClearList();
    auto* line = new LineVL(geom);
    line->SetEndPoints(At(0, 0), At(0, 100));
    geom->GeomList().push_back(line);
    auto* chain = new ChainVL(geom);
    chain->Names() = {L"C1", L"C2", L"C3"};
    geom->GeomList().push_back(chain);
    for (Zone* z : right->ZoneList())
        z->setStaStart(100);
    ASSERT_TRUE(doc.BuildSegmentTree(0, false));
    surface->Draw3D(0, 1);
    HSegment* strip = HFindSegmentByKey(right->ZoneList()[0]->GetSegmentKey());
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Geometry().size(), 2u);
    const HPoint origin = app.m_Scene.GetOrigin();
    EXPECT_NEAR(strip->Geometry()[1].points[2].y + origin.y, 200, 1e-3);
}

TEST_F(TemplateFixture, TheTemplateGraph)
{
    ASSERT_NE(rh::OpenSegment("/template_graph"), 0);
    surface->DrawTemplate(50, 10.0, 1);
    HSegment* graph = rh::OpenedSegment();
    rh::CloseSegment();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->Geometry().size(), 6u);   // per side: the line and two edge marks
    const auto& rightLine = graph->Geometry()[0].points;
    ASSERT_EQ(rightLine.size(), 3u);
    EXPECT_NEAR(rightLine[2].x, 5.5, 1e-12);
    EXPECT_NEAR(rightLine[2].y, -5.7, 1e-12);   // (-0.07 - 0.5) x 10
    EXPECT_NEAR(graph->Geometry()[3].points[2].x, -5.5, 1e-12);
}

TEST_F(TemplateFixture, TemplateCopiesAndLandXml)
{
    GradeSurfaceVL copy(nullptr);
    copy.Assign(*surface);
    EXPECT_EQ(copy.getAlignmentRef(), CString(L"CL"));
    ASSERT_EQ(copy.GetZones()->GetCount(), 2);
    EXPECT_EQ(copy.FirstSet(ZonesVL::kSideLeft)->ZoneList().size(), 2u);
    EXPECT_NE(copy.FirstSet(ZonesVL::kSideLeft)->ZoneList()[0], left->ZoneList()[0]);

    FStream out;
    right->toXml(out);
    EXPECT_EQ(out.str(),
              "<Zones side=\"right\"><Zone priority=\"1\" category=\"road surface\" staStart=\"0\" staEnd=\"200\" "
              "startWidth=\"3.5\" startVertValue=\"-0.02\" startVertType=\"slope\"></Zone><Zone priority=\"2\" "
              "category=\"road surface\" staStart=\"0\" staEnd=\"200\" startWidth=\"2\" startVertValue=\"-0.25\" "
              "startVertType=\"slope\"></Zone></Zones>");
    // A zone read from its elements gives the same geometry.
    Zone read;
    const char* za[] = {"priority", "1", "category", "road surface", "staStart", "0", "startWidth", "3",
                        "startVertValue", "-0.02", "startVertType", "slope", nullptr};
    read.ReadAttributes(za);
    const char* wa[] = {"staStart", "0", "staEnd", "100", "startWidth", "3", "endWidth", "4", nullptr};
    read.ReadChild("ZoneWidth", wa);
    const char* sa[] = {"staStart", "0", "staEnd", "100", "endVertValue", "0.5", "endVertType", "vertical distance",
                        nullptr};
    read.ReadChild("ZoneSlope", sa);
    EXPECT_DOUBLE_EQ(read.getWidthAtSta(50), 3.5);
    EXPECT_DOUBLE_EQ(read.getWidthAtSta(150), 3);   // past the range: the zone's own width
    EXPECT_DOUBLE_EQ(read.getRiseAtSta(50), 0.5);
    EXPECT_DOUBLE_EQ(read.getRiseAtSta(150), -0.06);

    // A slope record with its start value only: -2 % over the whole record
    // (a fall of 0.07 over a lane of 3.5 half way along, not half of it),
    // written back with its end value.
    Zone lane;
    lane.ReadAttributes(za);
    const char* sb[] = {"staStart", "0", "staEnd", "100", "startVertValue", "-0.02", "startVertType", "slope",
                        nullptr};
    lane.ReadChild("ZoneSlope", sb);
    lane.setStartWidth(3.5);
    EXPECT_DOUBLE_EQ(lane.getRiseAtSta(50), -0.07);
    EXPECT_DOUBLE_EQ(lane.getRiseAtSta(100), -0.07);
    FStream laneXml;
    lane.toXml(laneXml);
    EXPECT_NE(laneXml.str().find("endVertValue=\"-0.02\" endVertType=\"slope\"/>"), std::string::npos)
        << laneXml.str();
}

} // namespace
