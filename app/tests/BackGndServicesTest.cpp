// The background manager's services over the whole set: the surface and
// point lookups over the project's and the background LandXML documents,
// removing a document (and what the program held of it), the marks of
// background surfaces, the feature codes switched on the map, and two
// drawings with layers of the same names kept apart.
#include "BackGndMgrFixture.h"
#include "BackgroundManager.h"

#include "AlignmentVL.h"
#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "HScene.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "StkManager.h"
#include "SurfacesVL.h"

#include <map>

namespace {

class BackGndServicesTest : public BackGndMgrTest {
protected:
    void SetUp() override
    {
        BackGndMgrTest::SetUp();
        CPrompt::ResetTestHook();
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        BackGndMgrTest::TearDown();
    }
    // A LandXML corpus file copied into the project folder; its path.
    static CString PutLandXML(const char* name)
    {
        const std::wstring path = L"\\VL Projects\\Job1\\" + std::wstring(CString(name).GetString());
        vl::test::WriteHostFile(vl::test::HostPath(path),
                                vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/" + name));
        return CString(path.c_str());
    }
    // The surfaces file is in US survey feet: the unit question is answered
    // "read on".
    LXDocVL* LoadSurfaces()
    {
        CPrompt::ScriptAnswer(1);
        LXDocVL* document = nullptr;
        EXPECT_EQ(m_doc->GetBackgroundManager()->LoadDocument(PutLandXML("surfaces-1.2.xml"), &document), 1);
        return document;
    }
};

TEST_F(BackGndServicesTest, SurfacesAndPointsAreCountedOverTheDocuments)
{
    CBackgroundManager* manager = m_doc->GetBackgroundManager();
    EXPECT_EQ(manager->GetSurfaceCount(), 0);
    EXPECT_EQ(manager->GetSurface(0), nullptr);
    // The project's document with one surface set.
    m_doc->CreateLXDoc();
    SurfacesCollectionVL* own = m_doc->GetLXDoc()->GetSurfaces();
    auto* projectSet = new SurfacesVL(own);
    own->GetMap().SetAt(L"Project set", projectSet);

    LXDocVL* surfaces = LoadSurfaces();
    ASSERT_NE(surfaces, nullptr);
    LXDocVL* road = nullptr;
    ASSERT_EQ(manager->LoadDocument(PutLandXML("road-1.0.xml"), &road), 1);

    // The project's sets first, then each background document's in order.
    ASSERT_EQ(manager->GetSurfaceCount(), 2);
    struct Case {
        int n;
        const wchar_t* name;   // null: past the end
    };
    // The reader keeps a file's surfaces in one set.
    const Case cases[] = {{0, L"Project set"}, {1, L"LandXML Surfaces"}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        CString name = L"unchanged";
        SurfacesVL* set = manager->GetSurface(c.n, &name);
        if (!c.name) {
            EXPECT_EQ(set, nullptr);
            EXPECT_EQ(name, CString(L"unchanged"));
            continue;
        }
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(name, CString(c.name));
        EXPECT_EQ(set, c.n == 0 ? projectSet : surfaces->GetSurfaces()->GetMap().Find(c.name));
    }
    // Points: the background documents' only.
    ASSERT_EQ(manager->GetPointCount(), 1);
    EXPECT_EQ(manager->GetPoint(0), road->GetCgPointsCollection()->GetMap().Find(L"Road points"));
    EXPECT_EQ(manager->GetPoint(1), nullptr);
    EXPECT_EQ(manager->GetPoint(-1), nullptr);
}

TEST_F(BackGndServicesTest, RemovingADocumentClearsWhatTheProgramHeldOfIt)
{
    CBackgroundManager* manager = m_doc->GetBackgroundManager();
    LXDocVL* surfaces = LoadSurfaces();
    ASSERT_NE(surfaces, nullptr);
    SurfacesVL* design = surfaces->GetSurfaces()->GetMap().Find(L"LandXML Surfaces");
    ASSERT_NE(design, nullptr);
    SurfaceVL* ground = design->Find(L"Ground");
    ASSERT_NE(ground, nullptr);
    const long surfacesSegment = surfaces->GetSegmentKey();
    ASSERT_NE(HFindSegmentByKey(surfacesSegment), nullptr);

    // The road comes as a layer of the manager, with its file node.
    m_mgr->Open(0, 0, 0);
    m_mgr->AddLandXML(PutLandXML("road-1.0.xml"), CString(), 0, 0);
    ASSERT_EQ(manager->GetDocumentCount(), 2);
    LXDocVL* road = manager->GetDocument(1);
    AlignmentVL* line = road->FindAlignment(L"CL 1");
    ASSERT_NE(line, nullptr);

    m_doc->SetActiveAlignment(line);
    m_app.SetActiveSurface(ground);
    StkManager* stake = m_app.GetStakeManager();
    ASSERT_NE(stake, nullptr);
    stake->m_pCurrentRoad = line;
    // The surfaces document: the active surface goes, the alignment stays,
    // and so do the road's graphics.
    EXPECT_EQ(manager->RemoveDocument(surfaces), 1);
    EXPECT_EQ(m_app.GetActiveSurface(), nullptr);
    EXPECT_EQ(m_doc->GetActiveAlignment(), line);
    EXPECT_EQ(stake->m_pCurrentRoad, line);
    EXPECT_EQ(HFindSegmentByKey(surfacesSegment), nullptr);
    EXPECT_NE(HFindSegmentByKey(road->GetSegmentKey()), nullptr);
    ASSERT_EQ(manager->GetDocumentCount(), 1);

    // Removing the road's file in the manager removes its document.
    RecTree* file = Node(kNodeLandXMLFile, L"road-1.0.xml");
    ASSERT_NE(file, nullptr);
    m_mgr->SelectNode(file);
    m_mgr->OnRemove();
    EXPECT_EQ(Node(kNodeLandXMLFile, L"road-1.0.xml"), nullptr);
    EXPECT_EQ(manager->GetDocumentCount(), 0);
    EXPECT_EQ(m_doc->GetActiveAlignment(), nullptr);
    EXPECT_EQ(stake->m_pCurrentRoad, nullptr);
    EXPECT_EQ(m_mgr->GetLayerFile(1), CString());
}

TEST_F(BackGndServicesTest, BackgroundSurfacesStartWithoutMarks)
{
    LXDocVL* surfaces = LoadSurfaces();
    ASSERT_NE(surfaces, nullptr);
    int marked = 0;
    for (auto& [name, set] : surfaces->GetSurfaces()->GetMap())
        for (auto& [key, surface] : set->GetMap()) {
            surface->OrState(CBackGndMgrDlg::kSurfaceMarks | Object::STATE_DRAWN);
            ++marked;
        }
    ASSERT_GT(marked, 1);
    CBackGndMgrDlg::ClearSurfaceMarks(surfaces);
    for (auto& [name, set] : surfaces->GetSurfaces()->GetMap())
        for (auto& [key, surface] : set->GetMap()) {
            EXPECT_EQ(surface->GetState() & CBackGndMgrDlg::kSurfaceMarks, 0u);
            EXPECT_TRUE(surface->HasState(Object::STATE_DRAWN));   // the other bits stay
        }
    CBackGndMgrDlg::ClearSurfaceMarks(nullptr);
}

// The project's points drawn by code: the feature-code nodes switch their
// code's styled sub-segment and the style's visible flag; codes hidden in
// the saved settings are hidden on the map when the project comes back;
// points without a style stay as they are.
TEST_F(BackGndServicesTest, FeatureCodesSwitchTheirPointsOnTheMap)
{
    LXDocVL project;
    ASSERT_TRUE(project.BuildSegmentTree(0, false));
    CgPointsVL* points = project.AdoptPoints(new CgPointsVL(&project));
    points->CreateSegment(L"Job1");
    CEdFcfDoc features;
    AutomapCollectionVL automap;
    automap.SetFeatureDoc(&features);
    for (const wchar_t* code : {L"TREE", L"FENCE", L"WALL"})
        ASSERT_NE(automap.GetOrAddCode(code), nullptr);
    struct Row {
        const wchar_t* name;
        double e, n;
        const wchar_t* code;
    };
    // The trees lie far east: the extents tell whether they count (a code
    // with one point would give a one-point box, which is invalid). No point
    // of WALL is drawn.
    const Row rows[] = {{L"1", 9000.0, 100.0, L"TREE"},
                        {L"5", 9010.0, 120.0, L"TREE"},
                        {L"2", 100.0, 100.0, L"FENCE"},
                        {L"3", 110.0, 130.0, L"FENCE"},
                        {L"4", 120.0, 90.0, L"OTHER"}};
    for (const Row& r : rows) {
        auto p = std::make_unique<CgPoint>(r.name, r.e, r.n, 10.0);
        p->setCode(r.code);
        AutomapObjectVL* entry = automap.Lookup(r.code);
        p->setFeatureControl(entry ? entry->GetFeature() : nullptr);
        points->AddPoint(std::move(p));
    }
    m_mgr->SetCodeSource(&automap, points);
    HSegment* collection = HFindSegmentByKey(points->GetSegmentKey());
    ASSERT_NE(collection, nullptr);
    // Whether a code's points are shown.
    auto shown = [&](const wchar_t* code) {
        const std::string style = AutomapCollectionVL::StylePathOf(automap.Lookup(code)->GetFeature());
        HSegment* segment = collection->Find(style.substr(style.rfind('/') + 1));
        return segment && segment->Options().count("visibility markers") == 0;
    };

    // The saved settings hide TREE; the nodes come when the codes are
    // refreshed, sorted, TREE kept unchecked; WALL has no points drawn.
    m_mgr->ReloadFile(L"Database", L"Database", L"", L"TREE");
    m_mgr->RefreshFeatureCodes();
    RecTree* group = Node(kNodeCodeGroup, CString(CLoadStr(CBackGndMgrDlg::IDS_CODE_GROUP)));
    ASSERT_NE(group, nullptr);
    std::vector<CString> names;
    for (RecTree* code : m_mgr->Children(group))
        names.push_back(code->text);
    const CString defaultCode = CString(CLoadStr(CBackGndMgrDlg::IDS_DEFAULT_CODE));
    std::vector<CString> sorted = {defaultCode, L"FENCE", L"TREE"};
    std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(Node(kNodeFeatureCode, L"TREE")->checked, 0);
    EXPECT_EQ(m_mgr->GetLayerSettings(0), CString(L"TREE"));

    struct Step {
        const wchar_t* tap;   // the node whose icon is tapped (null: none)
        bool tree, fence;
    };
    const Step steps[] = {
        {nullptr, false, true},        // as reloaded
        {L"TREE", true, true},         // shown again
        {L"FENCE", true, false},
        {defaultCode, true, false},    // the default entry has no style here
        {L"TREE", false, false},       // no code shown
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap ? CStringA(step.tap).GetString() : "reloaded");
        if (step.tap)
            m_mgr->TapNodeIcon(Node(kNodeFeatureCode, step.tap));
        const BackgroundExtents box = m_mgr->GetExtents();
        EXPECT_EQ(shown(L"TREE"), step.tree);
        EXPECT_EQ(shown(L"FENCE"), step.fence);
        EXPECT_EQ(automap.Lookup(L"TREE")->HasState(Object::STATE_SHOWN), step.tree);
        EXPECT_EQ(automap.Lookup(L"FENCE")->HasState(Object::STATE_SHOWN), step.fence);
        // Points without a style are never switched.
        EXPECT_EQ(collection->Options().count("visibility markers"), 0u);
        ASSERT_EQ(box.valid, step.tree || step.fence ? 1 : 0);
        if (box.valid) {
            EXPECT_EQ(box.maxX >= 9000.0 - 1e-3, step.tree) << box.maxX;
        }
    }
    EXPECT_EQ(m_mgr->GetLayerSettings(0), CString(L"FENCE,TREE"));
    m_mgr->SetCodeSource(nullptr, nullptr);
}

// Two drawings with layers of the same names: each file node holds its own
// drawing's layer objects, and removing one drawing leaves the other's
// layers drawn.
TEST_F(BackGndServicesTest, DrawingsWithTheSameLayerNamesComeAndGoApart)
{
    const CString site = L"\\VL Projects\\Job1\\site.dxf";
    const CString copy = L"\\VL Projects\\Job1\\site copy.dxf";
    vl::test::WriteHostFile(vl::test::HostPath(copy.GetString()),
                            vl::test::ReadHostFile(vl::test::HostPath(site.GetString())));
    m_mgr->ReloadFile(site, L"site.dxf", L".dxf", L"1");
    m_mgr->ReloadFile(copy, L"site copy.dxf", L".dxf", L"1,FENCE");
    RecTree* siteFile = Node(kNodeDrawingFile, L"site.dxf");
    RecTree* copyFile = Node(kNodeDrawingFile, L"site copy.dxf");
    ASSERT_TRUE(siteFile && copyFile);
    const std::vector<RecTree*> siteLayers = m_mgr->Children(siteFile);
    ASSERT_EQ(siteLayers.size(), m_mgr->Children(copyFile).size());
    ASSERT_GT(siteLayers.size(), 1u);
    for (RecTree* file : {siteFile, copyFile})
        for (RecTree* layer : m_mgr->Children(file)) {
            SCOPED_TRACE(CStringA(file->text + L"/" + layer->text).GetString());
            EXPECT_EQ(layer->entity, static_cast<Object*>(m_dxf.FindLayer(layer->text, file->path)));
            EXPECT_EQ(layer->checked, file == copyFile && layer->text == L"FENCE" ? 0 : 1);
        }
    // FENCE is hidden in the copy only.
    EXPECT_TRUE(m_dxf.FindLayer(L"FENCE", site)->HasState(Object::STATE_SHOWN));
    EXPECT_FALSE(m_dxf.FindLayer(L"FENCE", copy)->HasState(Object::STATE_SHOWN));

    m_mgr->Open(0, 0, 0);
    m_mgr->SelectNode(copyFile);
    m_mgr->OnRemove();
    EXPECT_EQ(Node(kNodeDrawingFile, L"site copy.dxf"), nullptr);
    EXPECT_EQ(m_dxf.FindLayer(L"FENCE", copy)->GetSegmentKey(), 0);   // unloaded
    for (RecTree* layer : m_mgr->Children(siteFile)) {
        SCOPED_TRACE(CStringA(layer->text).GetString());
        EXPECT_EQ(layer->entity, static_cast<Object*>(m_dxf.FindLayer(layer->text, site)));
        EXPECT_NE(HFindSegmentByKey(layer->entity->GetSegmentKey()), nullptr);
    }
    EXPECT_EQ(m_mgr->GetExtents().valid, 1);
    EXPECT_EQ(m_mgr->GetLayerFile(1), CString(L"site.dxf"));
    EXPECT_EQ(m_mgr->GetLayerFile(2), CString());
}

// A LandXML file the program writes for the first time becomes a layer of
// the open project through the application; rewriting it adds nothing.
TEST_F(BackGndServicesTest, AWrittenLandXMLFileBecomesALayerOnce)
{
    LXDocVL written;
    ASSERT_TRUE(written.BuildSegmentTree(7, true));
    written.SetUserXmlPath(L"\\VL Projects\\Job1\\Survey_User.xml");
    ASSERT_TRUE(written.WriteLandXMLFile(CString(), 1, 1, 0, 1, 0, 0));
    RecTree* file = Node(kNodeLandXMLFile, L"Survey_User.xml");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(m_doc->GetBackgroundManager()->GetDocumentCount(), 1);
    EXPECT_EQ(file->modelObject, m_doc->GetBackgroundManager()->GetDocument(0));
    EXPECT_EQ(m_mgr->GetLayerFile(1), CString(L"Survey_User.xml"));
    ASSERT_TRUE(written.WriteLandXMLFile(CString(), 1, 1, 0, 1, 0, 0));
    EXPECT_EQ(m_doc->GetBackgroundManager()->GetDocumentCount(), 1);
    EXPECT_EQ(m_mgr->GetFileCount(), 2);
}

} // namespace
