// The project settings file: reading rules, writing order, layers, code
// groups, unsafe file names and the document's round trip.
#include "ProjectIni.h"

#include "3DSettingsDlg.h"
#include "BackGndMgrDlg.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "GroupCodeEngine.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SurfaceMgrDlg.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "TscStat.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vl::projini;

namespace {

const wchar_t kProject[] = L"\\VL Projects\\Job1";
const wchar_t kIniPath[] = L"\\VL Projects\\Job1\\Job1.ini";

std::string IniHostPath(const wchar_t* devicePath) { return vl::path::ToHost(devicePath); }

std::string ReadHost(const wchar_t* devicePath)
{
    std::ifstream in(IniHostPath(devicePath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHost(const wchar_t* devicePath, const std::string& text)
{
    std::ofstream out(IniHostPath(devicePath), std::ios::binary | std::ios::trunc);
    out << text;
}

// Group names of an ini text, in file order.
std::vector<std::string> GroupOrder(const std::string& text)
{
    std::vector<std::string> groups;
    size_t pos = 0;
    while ((pos = text.find('[', pos)) != std::string::npos) {
        const size_t end = text.find(']', pos);
        groups.push_back(text.substr(pos + 1, end - pos - 1));
        pos = end;
    }
    return groups;
}

// One set of holders for the project "Job1", as the document hands them over.
// The surface manager's side of the settings file: the surface files the
// file hands over, kept in order and handed back as they came.
class RecordedSurfaceFiles : public CSurfaceMgrDlg {
public:
    struct Entry {
        CString path, conf;
    };
    std::vector<Entry> entries;
    int Count() const { return static_cast<int>(entries.size()); }
    void LoadSurfaceFile(LPCTSTR path, LPCTSTR, LPCTSTR, LPCTSTR config) override
    {
        entries.push_back({path, config});
    }
    CString GetSurfaceFileEntry(int n) const override
    {
        return n >= 0 && n < Count() ? entries[static_cast<std::size_t>(n)].path : CString();
    }
    CString GetSurfaceFileConf(int n) const override
    {
        return n >= 0 && n < Count() ? entries[static_cast<std::size_t>(n)].conf : CString();
    }
};

struct ProjectObjects {
    ProjectObjects()
    {
        files.SetProjectFile(kProject);
        holders.files = &files;
        holders.job = &job;
        holders.util = &util;
        holders.grid = &grid;
        holders.layers = &layers;
        holders.surfaces = &surfaces;
        holders.groups = &groups;
        holders.version = L"7.2.0";
    }
    CProjectFiles files;
    TscStat job;
    CSurveyUtility util;
    C3DSettingsDlg grid;
    CBackGndMgrDlg layers;
    RecordedSurfaceFiles surfaces;
    CGroupCodeEngine groups;
    Holders holders;
};

class ProjectIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_library) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_library.get());
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        fs::remove_all(IniHostPath(L"\\VL Projects"));
        fs::create_directories(IniHostPath(kProject));
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        vl::res::SetBase(nullptr);
        fs::remove_all(IniHostPath(L"\\VL Projects"));
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_library;
};

TEST_F(ProjectIniTest, FileRulesOnReading)
{
    struct Case {
        const char* name;
        std::string text;
        CString automap;   // bare name afterwards
        CString raw;       // bare name afterwards
        int encrypt;
        int lengthUnit;
    };
    const Case cases[] = {
        {"named raw without encryption is a plain named file",
         "[VERSION]\nVersionNumber=7\n[FILES]\nRAW=field.raw\n", L"Job1_automap.csv", L"field.raw", 3, 1},
        {"named raw keeps a stored encryption",
         "[VERSION]\nVersionNumber=7\n[FILES]\nRAW=field.rae\nRAWEncrypt=2\n", L"Job1_automap.csv", L"field.rae",
         2, 1},
        {"no raw named: plain default whatever was stored",
         "[VERSION]\nVersionNumber=7\n[FILES]\nRAWEncrypt=2\n", L"Job1_automap.csv", L"Job1.raw", 1, 1},
        {"automap name taken with a version",
         "[VERSION]\nVersionNumber=7\n[FILES]\nFCF=codes.csv\n", L"codes.csv", L"Job1.raw", 1, 1},
        {"automap name ignored without a version", "[FILES]\nFCF=codes.csv\n", L"Job1_automap.csv", L"Job1.raw",
         1, 1},
        {"older unit name", "[FILES]\nUnits=USFEET\n", L"Job1_automap.csv", L"Job1.raw", 1, 4},
        {"older unit name FEET", "[FILES]\nUnits=FEET\n", L"Job1_automap.csv", L"Job1.raw", 1, 2},
        {"unknown older unit name is ignored", "[FILES]\nUnits=FURLONGS\n", L"Job1_automap.csv", L"Job1.raw", 1, 1},
        {"LengthUnit wins over the older name", "[FILES]\nUnits=USFEET\n[SETTINGS]\nLengthUnit=2\n",
         L"Job1_automap.csv", L"Job1.raw", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHost(kIniPath, c.text);
        ProjectObjects p;
        ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
        EXPECT_EQ(p.files.GetAutomapFile(0), c.automap);
        EXPECT_EQ(p.files.GetRawFile(0), c.raw);
        EXPECT_EQ(p.files.GetRawFile(1), CString(L"\\VL Projects\\Job1\\") + c.raw);
        EXPECT_EQ(p.files.GetRawEncrypt(), c.encrypt);
        EXPECT_EQ(p.util.GetUnitLen(0), c.lengthUnit);
    }
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// A save of the project file killed before its rename left its temporary
// file in the project folder: reading the project removes it, and nothing
// else there.
TEST_F(ProjectIniTest, ReadingRemovesWhatAKilledSaveLeft)
{
    WriteHost(kIniPath, "[VERSION]\nVersionNumber=7\n");
    const std::string folder = IniHostPath(L"\\VL Projects\\Job1");
    vl::test::WriteHostFile(folder + "/.Job1.ini.0123456789abcdef.tmp", "left by a kill");
    vl::test::WriteHostFile(folder + "/.Job1.raw.0123456789abcdef.tmp", "keep");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
    EXPECT_FALSE(fs::exists(folder + "/.Job1.ini.0123456789abcdef.tmp"));
    EXPECT_TRUE(fs::exists(folder + "/.Job1.raw.0123456789abcdef.tmp"));
}

TEST_F(ProjectIniTest, NamesOutsideTheProjectFallBackToTheDefaultsAndAreReported)
{
    WriteHost(kIniPath, "[VERSION]\nVersionNumber=7\n[FILES]\nFCF=..\\..\\Programs\\Veltrano\\Tessar.ini\n"
                        "RAW=\\Windows\\evil.raw\nRAWEncrypt=2\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
    EXPECT_EQ(p.files.GetAutomapFile(1), CString(L"\\VL Projects\\Job1\\Job1_automap.csv"));
    EXPECT_EQ(p.files.GetRawFile(1), CString(L"\\VL Projects\\Job1\\Job1.raw"));
    EXPECT_EQ(p.files.GetRawEncrypt(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown()[0];
    EXPECT_EQ(shown.title, CString(L"Project"));
    EXPECT_NE(shown.message.Find(L"\\Windows\\evil.raw"), -1);
    EXPECT_NE(shown.message.Find(L"Tessar.ini"), -1);
}

TEST_F(ProjectIniTest, JobUnitsAndGridAreRead)
{
    WriteHost(kIniPath,
              "[JOB]\nCrewMembers=Ann, Bo\nInstrumentName=TS 7\nPPM=12\nNote2=windy\n"
              "[SETTINGS]\nLengthUnit=4\nLengthPrec=2\nAngleUnit=12\nAnglePrec=1\n"
              "GridHorzOriginX=1000.5\nGridHorzOriginY=2000\nGridHorzIntervalY=abc\n");
    ProjectObjects p;
    p.job.SetJobText(TscStat::JOB_PRESSURE, L"old");
    p.grid.m_GridHorzIntervalY = 5.0;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
    EXPECT_EQ(p.job.GetJobText(TscStat::JOB_CREW), CString(L"Ann, Bo"));
    EXPECT_EQ(p.job.GetJobText(TscStat::JOB_INSTRUMENT_NAME), CString(L"TS 7"));
    EXPECT_EQ(p.job.GetJobText(TscStat::JOB_PPM), CString(L"12"));
    EXPECT_EQ(p.job.GetJobText(TscStat::JOB_NOTE2), CString(L"windy"));
    EXPECT_EQ(p.job.GetJobText(TscStat::JOB_PRESSURE), CString());   // absent key reads empty
    EXPECT_EQ(p.util.GetUnitLen(0), 4);
    EXPECT_EQ(p.util.GetPrecLen(0), 2);
    EXPECT_EQ(p.util.GetUnitAng(0), 12);
    EXPECT_EQ(p.util.GetPrecAng(0), 1);
    EXPECT_EQ(p.util.GetUnitLen(1), 1);   // only the project set
    EXPECT_DOUBLE_EQ(p.grid.m_GridHorzOriginX, 1000.5);
    EXPECT_DOUBLE_EQ(p.grid.m_GridHorzOriginY, 2000.0);
    EXPECT_EQ(p.grid.m_GridHorzOriginZ, C3DSettingsDlg::kGridUnset);
    EXPECT_DOUBLE_EQ(p.grid.m_GridHorzIntervalY, 5.0);   // unreadable value keeps the holder's
}

TEST_F(ProjectIniTest, CodeGroups)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<CString> groups;
    };
    const Case cases[] = {
        {"absent count gives the built-in groups", "[FILES]\n",
         {L"Road-2Lane", L"Road-4Lane", L"Structures", L"Utilities"}},
        {"count 0 gives none", "[CODEGROUPS]\nGroupCount=0\n", {}},
        {"a group that cannot be added is skipped",
         "[CODEGROUPS]\nGroupCount=3\n[CODEGROUP01]\nName=Kerb\n[CODEGROUP02]\nName=\n"
         "[CODEGROUP03]\nName=Trees\n",
         {L"Kerb", L"Trees"}},
        {"an absurd count stops at the first missing group",
         "[CODEGROUPS]\nGroupCount=2147483647\n[CODEGROUP01]\nName=Kerb\n[CODEGROUP03]\nName=Trees\n", {L"Kerb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHost(kIniPath, c.text);
        ProjectObjects p;
        p.groups.GetGroups().AddGroup(L"Stale", nullptr, nullptr, nullptr);
        ASSERT_EQ(ReadProjectIniFile(p.holders, 1), 1);
        ASSERT_EQ(p.groups.GetGroups().GetGroupCount(), static_cast<int>(c.groups.size()));
        for (size_t i = 0; i < c.groups.size(); ++i)
            EXPECT_EQ(p.groups.GetGroups().GetGroup(static_cast<int>(i))->GetName(), c.groups[i]);
    }
}

TEST_F(ProjectIniTest, AbsurdItemCountsStopAtTheFirstMissingItem)
{
    WriteHost(kIniPath, "[CODEGROUPS]\nGroupCount=1\n[CODEGROUP01]\nName=Kerb\nItemCount=2147483647\n"
                        "Item01=KB,1,0\nItem02=TC,0,0\nItem04=XX,0,0\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 1), 1);
    ASSERT_EQ(p.groups.GetGroups().GetGroupCount(), 1);
    EXPECT_EQ(p.groups.GetGroups().GetGroup(0)->GetItemCount(), 2);
}

TEST_F(ProjectIniTest, CodeItemsSplitAtTheLastTwoCommas)
{
    WriteHost(kIniPath, "[CODEGROUPS]\nGroupCount=1\nActiveGroup=0\n"
                        "[CODEGROUP01]\nName=Road\nPattern=3\nShowPanel=1\nCurrentItem=2\nItemCount=5\n"
                        "Item01=EP,1,7\nItem02=WALL, BRICK,1,2\nItem03=TREE\nItem04=FENCE,1\n"
                        "Item05=DUP,0,7\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
    ASSERT_EQ(p.groups.GetGroups().GetGroupCount(), 1);
    CGroupCodeGroup* group = p.groups.GetGroups().GetGroup(0);
    EXPECT_EQ(group->GetCodePattern(), 3);
    EXPECT_EQ(group->GetShowPanel(), 1);
    EXPECT_EQ(group->GetCurrentIndex(), 2);
    struct Item {
        CString code;
        int line;
        int link;
    };
    const Item expected[] = {
        // "WALL, BRICK" holds a comma: a code cannot, the item is skipped.
        {L"EP", 1, 7}, {L"TREE", 0, 0}, {L"FENCE", 1, 0},
        {L"DUP", 0, 0},   // figure 7 is taken by EP: refused, the item stays
    };
    ASSERT_EQ(group->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(group->GetItem(i)->GetName(), expected[i].code);
        EXPECT_EQ(group->GetItem(i)->GetLineToggle(), expected[i].line);
        EXPECT_EQ(group->GetItem(i)->GetFigure(), expected[i].link);
    }
}

TEST_F(ProjectIniTest, LayersAreReadAcrossGapsAndRenumberedOnWriting)
{
    WriteHost(kIniPath, "[FILES]\nLXML=site.xml\nDXF=\\Maps\\base.dxf\n"
                        "[LAYERS]\nFile00=\\Maps\\photo.jpg\nConf00=alpha=50\nFile05=\nFile06=ground.DFB\n"
                        "Conf06=shade\nFile07=\\Surf\\design.dfb\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 1), 1);
    // The feature-code group comes first, then the files in the order read.
    ASSERT_EQ(p.layers.GetFileCount(), 4);
    EXPECT_EQ(p.layers.GetLayerFile(0), CString(L"Database"));
    EXPECT_EQ(p.layers.GetLayerFile(1), CString(L"\\VL Projects\\Job1\\site.xml"));   // bare: project folder
    EXPECT_EQ(p.layers.GetLayerFile(2), CString(L"\\Maps\\base.dxf"));
    EXPECT_EQ(p.layers.GetLayerFile(3), CString(L"\\Maps\\photo.jpg"));
    // A drawing that cannot be read now keeps its settings for the next
    // save; an image's text that is not "shown,value" reads as the defaults.
    EXPECT_EQ(p.layers.GetLayerSettings(2), CString());
    EXPECT_EQ(p.layers.GetLayerSettings(3), CString(L"1,100"));
    ASSERT_EQ(p.surfaces.Count(), 2);   // upper-case surface extension too
    EXPECT_EQ(p.surfaces.GetSurfaceFileEntry(0), CString(L"\\VL Projects\\Job1\\ground.DFB"));
    EXPECT_EQ(p.surfaces.GetSurfaceFileConf(0), CString(L"shade"));
    EXPECT_EQ(p.surfaces.GetSurfaceFileEntry(1), CString(L"\\Surf\\design.dfb"));

    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);
    const std::string text = ReadHost(kIniPath);
    for (const char* key : {"File00=Database", "File01=", "File02=", "File03=", "File04=", "File05="})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_EQ(text.find("File06="), std::string::npos);
    EXPECT_NE(text.find("File04=\\VL Projects\\Job1\\ground.DFB"), std::string::npos);
    // The older background keys became layers and are not written again.
    EXPECT_EQ(text.find("LXML"), std::string::npos);
    EXPECT_EQ(text.find("DXF="), std::string::npos);
}

TEST_F(ProjectIniTest, FeatureCodeGroupAndRelativeLayerPathsComeBack)
{
    // The group's value has no folder and is recognised before a folder
    // would be put in front; a relative path lies below the project folder.
    WriteHost(kIniPath, "[LAYERS]\nFile00=Database\nConf00=TREE,WALL\nFile01=Maps\\site.dxf\nConf01=0,A\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 1), 1);
    ASSERT_EQ(p.layers.GetFileCount(), 2);
    EXPECT_EQ(p.layers.GetLayerSettings(0), CString(L"TREE,WALL"));
    EXPECT_EQ(p.layers.GetNodes().back()->path, CString(L"\\VL Projects\\Job1\\Maps\\site.dxf"));
    EXPECT_EQ(p.layers.GetLayerSettings(1), CString(L"0,A"));
}

TEST_F(ProjectIniTest, MoreThanAHundredLayersSurviveARoundTrip)
{
    ProjectObjects p;
    for (int i = 0; i < 105; ++i) {
        CString path;
        path.Format(L"\\Maps\\tile%03d.jpg", i);
        p.layers.ReloadFile(path, path.Mid(6), L".jpg", L"");
    }
    p.surfaces.LoadSurfaceFile(L"\\Surf\\last.dfb", L"last.dfb", L".dfb", L"c");
    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);
    EXPECT_NE(ReadHost(kIniPath).find("File106=\\Surf\\last.dfb"), std::string::npos);

    ProjectObjects q;
    ASSERT_EQ(ReadProjectIniFile(q.holders, 1), 1);
    ASSERT_EQ(q.layers.GetFileCount(), 106);   // the feature-code group and the images
    EXPECT_EQ(q.layers.GetLayerFile(105), CString(L"\\Maps\\tile104.jpg"));
    ASSERT_EQ(q.surfaces.Count(), 1);
    EXPECT_EQ(q.surfaces.GetSurfaceFileEntry(0), CString(L"\\Surf\\last.dfb"));
}

TEST_F(ProjectIniTest, OlderFileIsRewrittenInTheCurrentForm)
{
    WriteHost(kIniPath, "[FILES]\nUnits=USFEET\nRAW=old.raw\n[OLDSTUFF]\nx=1\n");
    ProjectObjects p;
    ASSERT_EQ(ReadProjectIniFile(p.holders, 0), 1);
    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);
    const std::string text = ReadHost(kIniPath);
    EXPECT_NE(text.find("LengthUnit=4"), std::string::npos);
    EXPECT_EQ(text.find("Units="), std::string::npos);
    EXPECT_EQ(text.find("OLDSTUFF"), std::string::npos);
    EXPECT_NE(text.find("RAW=old.raw"), std::string::npos);
    EXPECT_NE(text.find("RAWEncrypt=3"), std::string::npos);
    EXPECT_NE(text.find("ProjectType=VL2004"), std::string::npos);
}

TEST_F(ProjectIniTest, WritesGroupsInOrderAndReadsEverythingBack)
{
    ProjectObjects p;
    p.files.SetRawFile(L"day2.rae");
    p.files.SetRawEncrypt(2);
    p.files.SetAutomapFile(L"mycodes.csv");
    for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i) {
        CString text;
        text.Format(L"text %d", i);
        p.job.SetJobText(i, text);
    }
    p.util.SetUnitLen(4, 0);
    p.util.SetPrecLen(2, 0);
    p.util.SetUnitAng(12, 0);
    p.util.SetPrecAng(3, 0);
    p.grid.m_GridHorzOriginX = 1000.25;
    p.grid.m_GridHorzOriginY = -20.5;
    p.grid.m_GridHorzOriginZ = 0.0;
    p.grid.m_GridHorzLengthX = 500;
    p.grid.m_GridHorzLengthY = 400;
    p.grid.m_GridHorzIntervalX = 10;
    p.grid.m_GridHorzIntervalY = 12.5;
    p.layers.ReloadFile(L"\\Maps\\a.dxf", L"a.dxf", L".dxf", L"on");
    p.surfaces.LoadSurfaceFile(L"\\Surf\\b.dfb", L"b.dfb", L".dfb", L"off");
    p.groups.SetDefaults();
    CGroupCodeGroup* group = nullptr;
    p.groups.GetGroups().AddGroup(L"Kerb line", &group, nullptr, nullptr);
    group->SetCodePattern(2);
    group->SetShowPanel(1);
    CGroupCodeItem* item = nullptr;
    group->AddItem(L"K/1", 2, &item, nullptr);
    item->AssignFigure(group, 4, nullptr);
    group->AddItem(L"K2", 3, nullptr, nullptr);
    group->SetCurrentIndex(1);
    p.groups.GetGroups().SetCurrentGroup(4);
    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);

    const std::vector<std::string> order = {"VERSION",  "FILES",       "JOB",         "SETTINGS",
                                            "LAYERS",   "CODEGROUPS",  "CODEGROUP01", "CODEGROUP02",
                                            "CODEGROUP03", "CODEGROUP04", "CODEGROUP05"};
    EXPECT_EQ(GroupOrder(ReadHost(kIniPath)), order);

    ProjectObjects q;
    ASSERT_EQ(ReadProjectIniFile(q.holders, 0), 1);
    ASSERT_EQ(ReadProjectIniFile(q.holders, 1), 1);
    EXPECT_EQ(q.files.GetRawFile(0), CString(L"day2.rae"));
    EXPECT_EQ(q.files.GetRawEncrypt(), 2);
    EXPECT_EQ(q.files.GetAutomapFile(0), CString(L"mycodes.csv"));
    EXPECT_TRUE(q.job.SameJobTexts(p.job));
    EXPECT_EQ(q.util.GetUnitLen(0), 4);
    EXPECT_EQ(q.util.GetPrecLen(0), 2);
    EXPECT_EQ(q.util.GetUnitAng(0), 12);
    EXPECT_EQ(q.util.GetPrecAng(0), 3);
    EXPECT_EQ(q.grid.m_GridHorzOriginX, 1000.25);
    EXPECT_EQ(q.grid.m_GridHorzOriginY, -20.5);
    EXPECT_EQ(q.grid.m_GridHorzOriginZ, 0.0);
    EXPECT_EQ(q.grid.m_GridHorzIntervalY, 12.5);
    EXPECT_EQ(q.layers.GetLayerFile(1), CString(L"\\Maps\\a.dxf"));
    EXPECT_EQ(q.layers.GetLayerSettings(1), CString(L"on"));
    EXPECT_EQ(q.surfaces.GetSurfaceFileEntry(0), CString(L"\\Surf\\b.dfb"));
    ASSERT_EQ(q.groups.GetGroups().GetGroupCount(), 5);
    EXPECT_EQ(q.groups.GetGroups().GetCurrentIndex(), 4);
    CGroupCodeGroup* back = q.groups.GetGroups().GetGroup(4);
    EXPECT_EQ(back->GetName(), CString(L"Kerb line"));
    EXPECT_EQ(back->GetCodePattern(), 2);
    EXPECT_EQ(back->GetShowPanel(), 1);
    EXPECT_EQ(back->GetCurrentIndex(), 1);
    ASSERT_EQ(back->GetItemCount(), 2);
    EXPECT_EQ(back->GetItem(0)->GetName(), CString(L"K/1"));
    EXPECT_EQ(back->GetItem(0)->GetLineToggle(), 2);
    EXPECT_EQ(back->GetItem(0)->GetFigure(), 4);
    EXPECT_EQ(q.groups.GetGroups().GetGroup(3)->GetItemCount(), p.groups.GetGroups().GetGroup(3)->GetItemCount());

    // Another reader of ini files sees the same sections.
    if (std::system("command -v crudini >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "crudini is not installed";
    const std::string ini = IniHostPath(kIniPath);
    const auto get = [&ini](const char* section, const char* key) {
        std::string out;
        FILE* pipe = popen(("crudini --get '" + ini + "' " + section + " " + key).c_str(), "r");
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        if (pipe)
            pclose(pipe);
        return out;
    };
    EXPECT_EQ(get("CODEGROUPS", "GroupCount"), "5\n");
    EXPECT_EQ(get("CODEGROUPS", "ActiveGroup"), "4\n");
    EXPECT_EQ(get("CODEGROUP05", "Name"), "Kerb line\n");
    EXPECT_EQ(get("CODEGROUP05", "Item01"), "K/1,2,4\n");
    EXPECT_EQ(get("CODEGROUP05", "CurrentItem"), "1\n");
    EXPECT_EQ(get("CODEGROUP01", "Item03"), "C/L,1,0\n");
}

TEST_F(ProjectIniTest, GridIsLeftOutWhileUnset)
{
    ProjectObjects p;
    p.grid.m_GridHorzOriginY = 5.0;   // only X decides
    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);
    EXPECT_EQ(ReadHost(kIniPath).find("GridHorz"), std::string::npos);
}

TEST_F(ProjectIniTest, FailuresTellTheUserAndChangeNothing)
{
    // Missing project folder on reading.
    {
        ProjectObjects p;
        p.files.SetProjectFile(L"\\VL Projects\\Gone");
        p.job.SetJobText(0, L"kept");
        EXPECT_EQ(ReadProjectIniFile(p.holders, 0), 0);
        EXPECT_EQ(p.job.GetJobText(0), CString(L"kept"));
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_NE(CPrompt::Shown()[0].message.Find(L"\\VL Projects\\Gone"), -1);
        EXPECT_EQ(CPrompt::Shown()[0].icons[1], 594);
    }
    // Folder without a settings file.
    {
        CPrompt::ResetTestHook();
        ProjectObjects p;
        EXPECT_EQ(ReadProjectIniFile(p.holders, 0), 0);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_NE(CPrompt::Shown()[0].message.Find(L"could not be opened"), -1);
    }
    // Writing without a project.
    {
        CPrompt::ResetTestHook();
        ProjectObjects p;
        p.files.InitProjectFiles();
        EXPECT_EQ(WriteProjectIniFile(p.holders), 0);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_NE(CPrompt::Shown()[0].message.Find(L"No project folder"), -1);
    }
}

TEST_F(ProjectIniTest, WritingCreatesAMissingProjectFolder)
{
    ProjectObjects p;
    p.files.SetProjectFile(L"\\VL Projects\\Fresh");
    ASSERT_EQ(WriteProjectIniFile(p.holders), 1);
    const std::string text = ReadHost(L"\\VL Projects\\Fresh\\Fresh.ini");
    EXPECT_NE(text.find("VersionNumber=7.2.0"), std::string::npos);
    EXPECT_NE(text.find("RAW=Fresh.raw"), std::string::npos);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

TEST(SplitCodeItemTest, Cases)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* code;
        int line;
        int link;
    };
    const Case cases[] = {
        {L"EP,1,3", L"EP", 1, 3},      {L"A,B,C,0,12", L"A,B,C", 0, 12}, {L"CL", L"CL", 0, 0},
        {L"CL,1", L"CL", 1, 0},        {L"X,y,z", L"X", 0, 0},          {L"", L"", 0, 0},
        {L",,", L"", 0, 0},
    };
    for (const Case& c : cases) {
        CString code;
        int line = -5;
        int link = -5;
        SplitCodeItem(c.text, code, line, link);
        EXPECT_EQ(code, CString(c.code)) << vl::enc::ToUtf8(c.text);
        EXPECT_EQ(line, c.line) << vl::enc::ToUtf8(c.text);
        EXPECT_EQ(link, c.link) << vl::enc::ToUtf8(c.text);
    }
}

// The document's operations gather the application's holders: the job
// record, the survey utility's units and the layer managers.
TEST_F(ProjectIniTest, DocumentWritesAndReadsTheApplicationsSettings)
{
    CVeltranoApp app;
    CVeltranoDoc doc;
    doc.GetProjectFiles()->SetProjectFile(kProject);
    app.GetJobInfo()->SetJobText(TscStat::JOB_CREW, L"Crew A");
    ASSERT_TRUE(app.UtilBase());
    app.UtilBase()->SetUnitLen(4, 0);
    ASSERT_TRUE(doc.WriteProjectIni());

    app.GetJobInfo()->InitStatus();
    app.UtilBase()->SetUnitLen(1, 0);
    ASSERT_TRUE(doc.ReadProjectIni(0));
    EXPECT_EQ(app.GetJobInfo()->GetJobText(TscStat::JOB_CREW), CString(L"Crew A"));
    EXPECT_EQ(app.UtilBase()->GetUnitLen(0), 4);
    EXPECT_NE(ReadHost(kIniPath).find("VersionNumber=" + vl::enc::ToUtf8(std::wstring(app.GetVersionText()))),
              std::string::npos);
}

} // namespace
