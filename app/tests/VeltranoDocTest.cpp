// The project document: opening, loading, leaving and reopening a project,
// the automap and feature files of a load, the raw file attachment rules,
// creating a project from the new-project engine, and what a failed open
// leaves behind.
#include "VeltranoDoc.h"
#include "AlignmentVL.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CgPointsVL.h"
#include "DocFrame.h"
#include "Encoding.h"
#include "Frame.h"
#include "FeatureDB.h"
#include "LXDocVL.h"
#include "StkManager.h"
#include "GeoCoordSys.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "StakingListVL.h"
#include "SurfacesVL.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const wchar_t kProjectsVeltranoDoc[] = L"\\VL Projects\\";
const wchar_t kJobVeltranoDoc[] = L"\\VL Projects\\Job1";

class VeltranoDocTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjectsVeltranoDoc;
        m_doc = std::make_unique<CVeltranoDoc>();
        m_doc->m_bAutoDelete = FALSE;
    }
    void TearDown() override
    {
        m_doc.reset();
        LangbaseTest::TearDown();
    }

    // Makes the project folder and its settings file from the files given
    // (the project path is set on them here).
    void MakeProject(CProjectFiles files, const wchar_t* path = kJobVeltranoDoc)
    {
        files.SetProjectFile(path);
        CString error;
        ASSERT_TRUE(files.CreateProjectDirectory(error));
        CVeltranoDoc maker;
        maker.m_bAutoDelete = FALSE;
        maker.SetProjectFiles(&files);
        ASSERT_TRUE(maker.WriteProjectIni());
    }
    void MakeProject() { MakeProject(CProjectFiles()); }

    CTDSRaw* Raw() { return m_app.GetZIRRaw(); }

    CVeltranoApp m_app;
    std::unique_ptr<CVeltranoDoc> m_doc;
};

TEST_F(VeltranoDocTest, OpeningBuildsTheProjectAndWritesItsSettings)
{
    MakeProject();
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));

    EXPECT_EQ(m_doc->IsProjectOpen(), 1);
    EXPECT_EQ(m_doc->GetProjectName(), CString(L"Job1"));
    EXPECT_EQ(m_doc->GetProjectFolder(), CString(L"\\VL Projects\\Job1\\"));
    EXPECT_EQ(m_doc->GetUserXmlPath(0), CString(L"Job1_User.xml"));
    EXPECT_EQ(m_doc->GetUserXmlPath(1), CString(L"\\VL Projects\\Job1\\Job1_User.xml"));

    // The project's files: point database, automap file with its header
    // line alone, the default raw file attached once for reading.
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.dbf")));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_automap.csv")),
              std::string(CEdFcfDoc::kHeader));
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw")));
    ASSERT_EQ(Raw()->GetFilesSet().size(), 1u);
    EXPECT_EQ(Raw()->GetFilesSet()[0].first, CString(L"\\VL Projects\\Job1\\Job1.raw"));
    EXPECT_EQ(Raw()->GetFilesSet()[0].second, 1);
    EXPECT_EQ(m_doc->GetRawFileAtOpen(), CString(L"\\VL Projects\\Job1\\Job1.raw"));

    // The model: the point collection named after the project, handed to
    // the point store and the application; the "Point Database" surface.
    ASSERT_NE(m_doc->GetCgPoints(), nullptr);
    EXPECT_EQ(m_doc->GetCgPoints()->GetName(), CString(L"Job1"));
    EXPECT_EQ(m_doc->GetCgPoints()->IsDatabaseOpen(), 1);
    EXPECT_EQ(m_doc->GetPnts()->GetCollection(), m_doc->GetCgPoints());
    EXPECT_EQ(m_app.GetPnts(), m_doc->GetPnts());
    ASSERT_NE(m_doc->GetPointDBSurface(), nullptr);
    EXPECT_EQ(m_doc->GetPointDBSurface()->GetName(), CString(L"Point Database"));
    EXPECT_EQ(m_doc->GetPointDBSurface()->GetSourceKind(), 2);
    EXPECT_EQ(m_app.GetPointDBSurface(), m_doc->GetPointDBSurface());
    EXPECT_EQ(m_doc->GetSurfaces()->GetName(), CString(CLoadStr(CVeltranoDoc::IDS_SURFACES_NAME)));
    ASSERT_EQ(m_doc->GetLXDoc()->GetProjectCount(), 1);
    EXPECT_EQ(m_doc->GetLXDoc()->GetProjectName(0), CString(L"Job1"));
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini")));
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// Opening a project removes the temporary files that LandXML saves into its
// folder (the project's own file, a backup, an export) left when they failed
// or were killed; temporary files of other kinds stay.
TEST_F(VeltranoDocTest, OpeningRemovesLeftoversOfKilledLandXMLSaves)
{
    MakeProject();
    const std::string folder = vl::test::HostPath(L"\\VL Projects\\Job1") + "/";
    const std::vector<std::string> leftovers = {".Job1_User.xml.0123456789abcdef.tmp",
                                                ".design.xml.bak.00000000000000ff.tmp",
                                                ".Export.XML.fedcba9876543210.tmp"};
    for (const std::string& name : leftovers)
        vl::test::WriteHostFile(folder + name, "<LandXML");
    vl::test::WriteHostFile(folder + ".notes.odt.0123456789abcdef.tmp", "x");
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(folder + name)) << name;
    EXPECT_TRUE(fs::exists(folder + ".notes.odt.0123456789abcdef.tmp"));
}

// Opening a project also sweeps what killed exports, surface saves and
// inspection reports left in its folders, and finishes a shapefile set whose
// replacement was decided before the kill: its members all new, none old.
TEST_F(VeltranoDocTest, OpeningSweepsLeftoversOfKilledExportsAndFinishesShapefileSets)
{
    MakeProject();
    const std::string folder = vl::test::HostPath(L"\\VL Projects\\Job1") + "/";
    const std::string shapes = folder + "Shapefile Export/";
    const std::string reports = folder + "Event Reports/E1/";
    fs::create_directories(shapes);
    fs::create_directories(reports);
    const std::vector<std::string> leftovers = {
        folder + ".points.csv.0123456789abcdef.tmp", folder + ".points.TXT.0123456789abcdef.tmp",
        folder + ".points.cst.0123456789abcdef.tmp", folder + ".points.kml.0123456789abcdef.tmp",
        folder + ".points.sim.0123456789abcdef.tmp", folder + ".points.cr5.0123456789abcdef.tmp",
        folder + ".points.fbk.0123456789abcdef.tmp", folder + ".points.sdr.0123456789abcdef.tmp",
        folder + ".report.html.0123456789abcdef.tmp", folder + ".plan.dxf.0123456789abcdef.tmp",
        folder + ".Ground.dfb.0123456789abcdef.tmp",
        reports + ".Job1_E1_01.json.0123456789abcdef.tmp", reports + ".Job1_E1_01.kml.0123456789abcdef.tmp",
        shapes + ".Old.shp.00000000000000bb.tmp"};
    for (const std::string& name : leftovers)
        vl::test::WriteHostFile(name, "x");
    // Killed after the first of its renames.
    vl::test::WriteHostFile(shapes + "Job1.shp", "new");
    vl::test::WriteHostFile(shapes + "Job1.shx", "old");
    vl::test::WriteHostFile(shapes + "Job1.dbf", "old");
    vl::test::WriteHostFile(shapes + ".Job1.shx.00000000000000aa.tmp", "new");
    vl::test::WriteHostFile(shapes + ".Job1.dbf.00000000000000aa.tmp", "new");
    vl::test::WriteHostFile(shapes + ".Job1.shp.00000000000000aa.set", "Job1.shp\nJob1.shx\nJob1.dbf\n.\n");

    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(fs::exists(name)) << name;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(shapes))
        names.push_back(e.path().filename().string() + "=" + vl::test::ReadHostFile(e.path().string()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Job1.dbf=new", "Job1.shp=new", "Job1.shx=new"}));
}

TEST_F(VeltranoDocTest, LeavingAndReopeningKeepsTheSettings)
{
    CProjectFiles files;
    files.SetProjectFile(kJobVeltranoDoc);
    ASSERT_TRUE(files.SetRawFile(L"field1.raw"));
    files.SetRawEncrypt(CProjectFiles::RAW_PLAIN_NAMED);
    ASSERT_TRUE(files.SetAutomapFile(L"codes.csv"));
    MakeProject(files);

    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(m_doc->GetProjectFiles()->GetRawFile(0), CString(L"field1.raw"));
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Job1\\codes.csv")));
    // A change made while the project is open reaches the file when the
    // project is left.
    ASSERT_TRUE(m_doc->GetProjectFiles()->SetRawFile(L"field2.raw"));
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);
    EXPECT_EQ(m_doc->GetCgPoints(), nullptr);
    EXPECT_TRUE(m_doc->GetProjectFiles()->GetProjectFile(1).IsEmpty());

    auto reopened = std::make_unique<CVeltranoDoc>();
    reopened->m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened->OnOpenDocument(kJobVeltranoDoc));
    CProjectFiles* back = reopened->GetProjectFiles();
    EXPECT_EQ(back->GetRawFile(0), CString(L"field2.raw"));
    EXPECT_EQ(back->GetRawEncrypt(), CProjectFiles::RAW_PLAIN_NAMED);
    EXPECT_EQ(back->GetAutomapFile(0), CString(L"codes.csv"));

    // Closing at exit writes the settings too.
    back->SetRawEncrypt(CProjectFiles::RAW_ENCIPHERED);
    ASSERT_TRUE(back->SetRawFile(L""));
    reopened->OnCloseDocument();
    CVeltranoDoc third;
    third.m_bAutoDelete = FALSE;
    ASSERT_TRUE(third.OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(third.GetProjectFiles()->GetRawFile(0), CString(L"Job1.rae"));
    EXPECT_EQ(third.GetProjectFiles()->GetRawEncrypt(), CProjectFiles::RAW_ENCIPHERED);
}

TEST_F(VeltranoDocTest, ReprocessOptionsChooseTheAttachMode)
{
    MakeProject();
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    struct Case {
        int calculate, overwrite, mode;
    } const cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}};
    for (const Case& c : cases) {
        m_doc->GetProjectFiles()->SetRawCalculate(c.calculate);
        m_doc->GetProjectFiles()->SetRawOverwrite(c.overwrite);
        Raw()->ClearFilesSet();
        ASSERT_TRUE(m_doc->OpenRawFile());
        ASSERT_EQ(Raw()->GetFilesSet().size(), 1u);
        EXPECT_EQ(Raw()->GetFilesSet()[0].second, c.mode) << c.calculate << c.overwrite;
    }
}

TEST_F(VeltranoDocTest, AFailedOpenLeavesNoProjectAndWritesNothing)
{
    // Empty path.
    EXPECT_FALSE(m_doc->OnOpenDocument(L""));
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);

    // Missing project folder: the user is told, nothing is created.
    EXPECT_FALSE(m_doc->OnOpenDocument(L"\\VL Projects\\Missing"));
    EXPECT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);
    EXPECT_TRUE(m_doc->GetProjectFolder().IsEmpty());
    ASSERT_TRUE(m_doc->OnNewDocument());
    m_doc->OnCloseDocument();
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Missing")));

    // A folder without a settings file is no project: the failed open
    // leaves nothing for the next new-document step to write.
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Stray"));
    EXPECT_FALSE(m_doc->OnOpenDocument(L"\\VL Projects\\Stray"));
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\VL Projects\\Stray\\Stray.ini")));
}

TEST_F(VeltranoDocTest, APointDatabaseThatCannotBeOpenedFailsTheLoad)
{
    MakeProject();
    // A folder where the database file belongs: it can be neither opened
    // nor created.
    fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.dbf"));
    m_app.m_MapUpdatesEnabled = 1;
    EXPECT_FALSE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);
    EXPECT_EQ(m_doc->GetCgPoints(), nullptr);
    // Map updates are back on after the failed load.
    EXPECT_EQ(m_app.m_MapUpdatesEnabled, 1);
}

TEST_F(VeltranoDocTest, AutomapTemplateReplacesTheFileOnlyWhenAsked)
{
    const std::string kOwn = std::string(CEdFcfDoc::kHeader) + "TREE,Tree\n";
    const std::string kTemplate = std::string(CEdFcfDoc::kHeader) + "FENCE,Fence\n";
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Library\\survey.csv"), kTemplate);
    MakeProject();
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_automap.csv"), kOwn);

    // Without the template flag the project's own file stays; the template
    // becomes the program's default automap library.
    m_doc->GetProjectFiles()->SetAutomapTemplateFile(L"\\Library\\survey.csv");
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_automap.csv")), kOwn);
    EXPECT_EQ(m_app.m_DefaultAutomap, CString(L"\\Library\\survey.csv"));
    EXPECT_NE(m_doc->GetAutomapCollection()->Lookup(L"TREE"), nullptr);
    ASSERT_TRUE(m_doc->OnNewDocument());

    // With it (as the project files dialog sets it) the template replaces the file.
    m_doc->GetProjectFiles()->SetAutomapTemplateFile(L"\\Library\\survey.csv");
    m_doc->GetProjectFiles()->SetUseTemplateFlag(1);
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_automap.csv")), kTemplate);
    EXPECT_NE(m_doc->GetAutomapCollection()->Lookup(L"FENCE"), nullptr);
    EXPECT_EQ(m_doc->GetAutomapCollection()->Lookup(L"TREE"), nullptr);
}

TEST_F(VeltranoDocTest, AMissingFeatureListIsDroppedFromTheProject)
{
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Lists\\roads.fea"), "$F1\nROAD,,2,\n$F2\nKERB,,2,,,,KERBS,\n");
    CProjectFiles files;
    ASSERT_TRUE(files.SetFeatureFile(L"\\Lists\\roads.fea"));
    MakeProject(files);

    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    ASSERT_NE(m_doc->GetFeatureDB(), nullptr);
    // Both features for points and for figures; the tables live in the
    // project folder.
    EXPECT_EQ(m_doc->GetFeatureDB()->GetFeatureCount(1), 2);
    EXPECT_EQ(m_doc->GetFeatureDB()->GetFeatureCount(0), 2);
    EXPECT_EQ(m_doc->GetFeatureDB()->TablePath(*m_doc->GetFeatureDB()->GetFeature(1, 0)),
              CString(L"\\VL Projects\\Job1\\KERBS_figures.dbf"));
    EXPECT_EQ(m_doc->IsFeatureListLoaded(), 1);
    ASSERT_TRUE(m_doc->OnNewDocument());
    EXPECT_EQ(m_doc->GetFeatureDB(), nullptr);

    fs::remove(vl::test::HostPath(L"\\Lists\\roads.fea"));
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(m_doc->GetFeatureDB(), nullptr);
    EXPECT_EQ(m_doc->IsFeatureListLoaded(), 0);
    EXPECT_TRUE(m_doc->GetProjectFiles()->GetFeatureFile(1).IsEmpty());
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"));
    EXPECT_EQ(ini.find("roads.fea"), std::string::npos) << ini;
}

TEST_F(VeltranoDocTest, ARawFileToCopyInIsCopiedOnceWithoutReplacing)
{
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Field\\day1.raw"), "\xEF\xBB\xBF" "from the field\r\n");   // converted to UTF-8 once

    // From another folder: copied under its own name and named by the
    // project (the new-project engine or the files dialog asks for the copy).
    MakeProject();
    m_doc->GetProjectFiles()->SetCopyRawFile(L"\\Field\\day1.raw");
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\day1.raw")), "\xEF\xBB\xBF" "from the field\r\n");   // converted to UTF-8 once
    EXPECT_EQ(m_doc->GetProjectFiles()->GetRawFile(0), CString(L"day1.raw"));
    EXPECT_EQ(Raw()->GetFilesSet().back().first, CString(L"\\VL Projects\\Job1\\day1.raw"));
    ASSERT_TRUE(m_doc->OnNewDocument());

    // An existing file of that name in the project folder is kept.
    MakeProject(CProjectFiles(), L"\\VL Projects\\Job2");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job2\\day1.raw"), "\xEF\xBB\xBF" "already here\r\n");
    m_doc->GetProjectFiles()->SetCopyRawFile(L"\\Field\\day1.raw");
    ASSERT_TRUE(m_doc->OnOpenDocument(L"\\VL Projects\\Job2"));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job2\\day1.raw")), "\xEF\xBB\xBF" "already here\r\n");
    EXPECT_EQ(m_doc->GetProjectFiles()->GetRawFile(0), CString(L"day1.raw"));
    ASSERT_TRUE(m_doc->OnNewDocument());

    // One that already lies in the project folder is not copied.
    MakeProject(CProjectFiles(), L"\\VL Projects\\Job3");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job3\\old.raw"), "x\n");
    m_doc->GetProjectFiles()->SetCopyRawFile(L"\\VL Projects\\Job3\\old.raw");
    ASSERT_TRUE(m_doc->OnOpenDocument(L"\\VL Projects\\Job3"));
    EXPECT_EQ(m_doc->GetProjectFiles()->GetRawFile(0), CString(L"Job3.raw"));
    EXPECT_EQ(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job3\\old.raw")), "x\n");
}

TEST_F(VeltranoDocTest, AChangedRawFileAttachesTheOldOneFirst)
{
    MakeProject();
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    Raw()->ClearFilesSet();

    // Renamed after the open (as the project files dialog does).
    ASSERT_TRUE(m_doc->GetProjectFiles()->SetRawFile(L"Job1_2026-12-14_101500.raw"));
    ASSERT_TRUE(m_doc->OpenRawFile());
    ASSERT_EQ(Raw()->GetFilesSet().size(), 2u);
    EXPECT_EQ(Raw()->GetFilesSet()[0].first, CString(L"\\VL Projects\\Job1\\Job1.raw"));
    EXPECT_EQ(Raw()->GetFilesSet()[0].second, 1);
    EXPECT_EQ(Raw()->GetFilesSet()[1].first, CString(L"\\VL Projects\\Job1\\Job1_2026-12-14_101500.raw"));

    // Unchanged: only the project's raw file.
    Raw()->ClearFilesSet();
    ASSERT_TRUE(m_doc->GetProjectFiles()->SetRawFile(L"Job1.raw"));
    ASSERT_TRUE(m_doc->OpenRawFile());
    EXPECT_EQ(Raw()->GetFilesSet().size(), 1u);
}

TEST_F(VeltranoDocTest, NewProjectCreatesAndLoadsTheProject)
{
    fs::create_directories(vl::test::HostPath(L"\\VL Projects"));
    // The engine reaches the document through the application.
    DocFrame frame;
    frame.m_pDoc = m_doc.get();
    m_app.m_pMainWnd = &frame;
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(kProjectsVeltranoDoc, m_app.GetUtil(), m_app.GetJobInfo(), &error)) << vl::enc::ToUtf8(error.GetString());
    engine.SetProjectName(L"Fresh");
    ASSERT_TRUE(m_doc->NewProject(&engine));
    EXPECT_EQ(m_doc->GetProjectName(), CString(L"Fresh"));
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Fresh\\Fresh.ini")));
    EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(L"\\VL Projects\\Fresh\\Fresh.dbf")));
    EXPECT_EQ(m_doc->GetRawFileAtOpen(), CString(L"\\VL Projects\\Fresh\\Fresh.raw"));
    EXPECT_EQ(Raw()->GetFilesSet().back().first, CString(L"\\VL Projects\\Fresh\\Fresh.raw"));
    m_app.m_pMainWnd = nullptr;
}

TEST_F(VeltranoDocTest, NewProjectWhoseFolderCannotBeMadeIsRefused)
{
    // A file where the projects folder should be.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Blocked"), "not a folder");
    CNewProjEngine engine;
    engine.GetProjectFiles()->SetProjectFile(L"\\Blocked\\Job9");
    EXPECT_FALSE(m_doc->NewProject(&engine));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CVeltranoDoc::IDS_NEWPROJ_FAILED_TITLE)));
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);
}

// A step that fails after the folder was made takes back all of the attempt
// and says so: here the name (past the name check) leaves no room for the
// automap file's name, as a 250-character name did.
TEST_F(VeltranoDocTest, NewProjectThatFailsHalfWayLeavesNothing)
{
    fs::create_directories(vl::test::HostPath(L"\\VL Projects"));
    DocFrame frame;
    frame.m_pDoc = m_doc.get();
    m_app.m_pMainWnd = &frame;
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(kProjectsVeltranoDoc, m_app.GetUtil(), m_app.GetJobInfo(), &error));
    const CString name(std::wstring(250, L'n').c_str());
    engine.SetProjectName(name);
    EXPECT_FALSE(m_doc->NewProject(&engine));
    EXPECT_FALSE(fs::exists(vl::test::HostPath(std::wstring(L"\\VL Projects\\") + name.GetString())));
    EXPECT_EQ(m_doc->IsProjectOpen(), 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(CVeltranoDoc::IDS_NEWPROJ_FAILED_TITLE)));
    // The settings file's temporary name is the first that does not fit.
    CString expected;
    expected.Format(CLoadStr(CVeltranoDoc::IDS_NEWPROJ_NOT_CREATED), name.GetString(),
                    CString(CLoadStr(CVeltranoDoc::IDS_NEWPROJ_INI_FAILED)).GetString());
    EXPECT_EQ(CPrompt::Shown().back().message, expected);

    // The longest name the name check lets through gets all its files.
    const std::wstring longest(static_cast<std::size_t>(engine.LongestUsableName()), L'k');
    ASSERT_EQ(engine.ValidateName(longest.c_str(), nullptr), 1);
    engine.SetProjectName(longest.c_str());
    EXPECT_TRUE(m_doc->NewProject(&engine));
    const std::wstring folder = L"\\VL Projects\\" + longest + L"\\" + longest;
    for (const wchar_t* ending : {L".ini", L".dbf", L".raw", L"_automap.csv"})
        EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(folder + ending))) << vl::enc::ToUtf8(ending);
    m_app.m_pMainWnd = nullptr;
}

TEST_F(VeltranoDocTest, ObjectsAreMadeOnFirstUseAndFreedAtClose)
{
    MakeProject();
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    StakingListVL* list = m_doc->GetStakingList();
    EXPECT_EQ(m_doc->GetStakingList(), list);
    EXPECT_NE(m_doc->GetDXFCollection(), nullptr);
    EXPECT_NE(m_doc->GetScanParameters(), nullptr);
    EXPECT_NE(m_doc->GetBackgroundManager(), nullptr);
    EXPECT_EQ(m_doc->GetFeatDocBase(), m_doc->GetFeatDoc());
    EXPECT_EQ(m_doc->GetPntsBase(), m_doc->GetPnts());
    // The old document holds a project; the fresh one does not (its address
    // tells nothing: the allocator may hand out the freed block again).
    m_doc->GetLXDocBase()->AddProject(L"Old");

    m_doc->DeleteContents();
    EXPECT_NE(m_doc->GetLXDocBase(), nullptr);
    EXPECT_EQ(m_doc->GetLXDocBase()->GetProjectCount(), 0);
    EXPECT_EQ(m_doc->GetCgPoints(), nullptr);
    EXPECT_EQ(m_doc->GetPnts()->GetCollection(), nullptr);
    EXPECT_EQ(m_app.GetPointDBSurface(), nullptr);
    EXPECT_EQ(m_doc->GetAutomapCollection()->GetCount(), 0);

}

TEST_F(VeltranoDocTest, ClearingTheActiveAlignmentRemovesItsDrawing)
{
    NDCModel* model = m_app.GetNDCModel();
    ASSERT_NE(model, nullptr);
    model->Init();
    HSegment* drawing = model->GetModelSegment()->Open("workarea")->Open("alignment");
    drawing->InsertMarker(HPoint{1, 2, 0});
    model->InsertMarker(7, HPoint{3, 4, 0});
    model->InsertMarker(1, HPoint{5, 6, 0});

    // No active alignment: clearing it changes nothing and gives null.
    EXPECT_EQ(m_doc->SetActiveAlignment(nullptr), nullptr);
    EXPECT_EQ(drawing->Geometry().size(), 1u);
    EXPECT_EQ(model->GetMarkerSegment(7)->Geometry().size(), 1u);

    // A new current alignment is drawn into the highlight.
    AlignmentVL road;
    auto* line = new LineVL(road.GetCoordGeoms()->GetFirst());
    line->SetEndPoints(Pnt(nullptr, 0, 0, Pnt::kUnset), Pnt(nullptr, 0, 100, Pnt::kUnset));
    road.GetCoordGeoms()->GetFirst()->GeomList().push_back(line);
    AlignmentVL* alignment = &road;
    EXPECT_EQ(m_doc->SetActiveAlignment(alignment), nullptr);
    EXPECT_EQ(m_doc->GetActiveAlignment(), alignment);
    EXPECT_EQ(drawing->Geometry().size() + drawing->Children().size(), 1u);
    EXPECT_NE(drawing->Geometry()[0].key, HC_NO_KEY);
    EXPECT_EQ(m_doc->SetActiveAlignment(nullptr), alignment);
    EXPECT_TRUE(drawing->Geometry().empty());
    EXPECT_TRUE(model->GetMarkerSegment(7)->Geometry().empty());
    // The project's point markers stay.
    EXPECT_EQ(model->GetMarkerSegment(1)->Geometry().size(), 1u);
}

} // namespace

// A project whose coordinate system is a user system the dictionary has lost
// offers the restore from the backup when it opens (the key is not first
// swapped for the default system). Declined, the system choice opens with
// the missing system named; left without a choice, the project keeps its
// key and nothing is converted in another system.
TEST_F(VeltranoDocTest, AProjectOnALostUserSystemOffersTheRestore)
{
    MakeProject();
    CGeoCoordSys::ClearUserDictionary();
    m_app.SetProjectCoordSys(L"SITE1:");
    m_app.GetCoordSysList()->Add(L"SITE1:");   // still on the recent list
    CPrompt::ScriptAnswer(0);
    ASSERT_TRUE(m_doc->OnOpenDocument(kJobVeltranoDoc));
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"SITE1:"), -1);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"\\mapping\\BackupUserCoordSys.csmap?"), -1);
    CString missing;
    missing.Format(CString(CLoadStr(62467)), L"SITE1:");
    EXPECT_EQ(CPrompt::Shown()[1].message, missing);
    EXPECT_EQ(m_app.GetProjectCoordSys(), CString(L"SITE1:"));
}

namespace {

// The staking manager's current road and work road are alignments of the
// project's model: they go when the model goes, and so does the surface
// flag of the project's surface staking.
TEST_F(VeltranoDocTest, ClosingTheProjectForgetsTheCurrentRoad)
{
    StkManager* stk = m_app.GetStakeManager();
    ASSERT_NE(stk, nullptr);
    AlignmentVL road;
    stk->m_pCurrentRoad = &road;
    stk->m_pWorkAlignment = new AlignmentVL;
    stk->m_SurfaceActive = 1;
    m_doc->DeleteContents();
    EXPECT_EQ(stk->m_pCurrentRoad, nullptr);
    EXPECT_EQ(stk->m_pWorkAlignment, nullptr);
    EXPECT_EQ(stk->m_SurfaceActive, 0);
}

} // namespace
