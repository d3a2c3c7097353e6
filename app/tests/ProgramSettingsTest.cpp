/*
 * Checks how the application's settings travel between its members and the files Tessar.ini and
 * Settings.xml, by comparing member values as well as the text on disk. The fixture builds an
 * application with its managers, since the tests reach settings through the managers and load into
 * them. Most tests prepare members, write or save a file, load it and look at both sides. The two
 * large tables give each row a fresh application, because the outcome of many load rules depends
 * on the value held before the load. The last tests cover files that are damaged, hold a refused
 * key or were left by interrupted saves, where the folder's content matters as much as the values.
 */
#include "VeltranoApp.h"

#include "ConfigIni.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "G2.h"
#include "KeyMapDlg.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "../../foundation/tests/SettingsTestSupport.h"
#include "TraverseCtrl.h"
#include "MessageBox.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A device path, as the program itself uses it; Host() turns it into the path the test can open
// through std::filesystem.
const wchar_t kIni[] = L"\\Programs\\Veltrano\\Tessar.ini";
const wchar_t kSettingsXml[] = L"\\Programs\\Veltrano\\Settings.xml";

using vl::test::Host;

// Returned as a set, since a directory iterator gives its entries in no fixed order. Subfolders
// count too, so an expected set has to list "mapping" beside the files.
std::set<std::string> ProgramFolderNames()
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Host(L"\\Programs\\Veltrano")))
        names.insert(e.path().filename().string());
    return names;
}

// Group names of an ini text, in file order.
std::vector<std::string> GroupsOf(const std::string& text)
{
    std::vector<std::string> groups;
    // The rfind with position 0 is a starts-with test. A byte order mark takes three bytes; left
    // in place it would hide a group header on the first line, because text[0] would not be '['.
    std::size_t pos = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a line feed ends at the end of the text; pos then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        // A bracket counts as a header just at the start of a line. For "[DXF]" at position 10 the
        // closing bracket is at 14, so the name has 14 - 10 - 1 = 3 characters.
        if (text[pos] == '[')
            groups.push_back(text.substr(pos + 1, text.find(']', pos) - pos - 1));
        pos = end + 1;
    }
    return groups;
}

// Gives each test its own application and program folder. The application is held by pointer so
// that a test can destroy it and create another in place of a program restart, with the files on
// disk staying as they are.
class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The resource libraries are set through free functions and not on the application, so
        // they are cleared here to keep a library set by an earlier test out of this one.
        vl::res::SetCurrent(nullptr);
        vl::res::SetBase(nullptr);
        fs::create_directories(Host(L"\\Programs\\Veltrano"));
        app = std::make_unique<CVeltranoApp>();
        app->CreateManagers();
    }
    void TearDown() override
    {
        // The application goes before the configuration is freed and closed, so none of its code
        // can still use the configuration afterwards.
        app.reset();
        config_freeAll();
        config_closeFile();
    }

    // A new application, as at the next start.
    void NewApp()
    {
        // The reset comes first because make_unique would otherwise build the new application
        // while the old one still exists. Unsaved member values are lost; the settings files stay.
        app.reset();
        app = std::make_unique<CVeltranoApp>();
        app->CreateManagers();
    }

    // Writes the file as given (UTF-8, LF) and loads it into the application.
    void LoadText(const std::string& text)
    {
        // Replaces the whole ini file, so nothing of an earlier row's file is left to be read. The
        // null path in the load stands for this same file.
        vl::test::WriteHostFile(Host(kIni), text);
        app->LoadProgramSettings(nullptr, app->GetSettingsXML());
    }

    std::unique_ptr<CVeltranoApp> app;
};

TEST_F(ProgramSettingsTest, FirstStartWritesEveryDefaultAndTheSettingsStore)
{
    // The test is about a start without a file: with one present, the load would read it and the
    // comparison below would say nothing about the defaults.
    ASSERT_FALSE(fs::exists(Host(kIni)));
    app->LoadProgramSettings(nullptr, app->GetSettingsXML());

    // The comparison covers the whole text, including key order, number format and line ends.
    // Changing a default or adding a key therefore also means changing this golden file.
    const std::string golden = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/tessar/TessarDefaults.ini");
    ASSERT_FALSE(golden.empty()) << "golden file missing";
    EXPECT_EQ(vl::test::ReadHostFile(Host(kIni)), golden);
    EXPECT_TRUE(fs::exists(Host(kSettingsXml))) << "\"Settings.xml\" is saved in the same step";
    // The replace-by-rename write leaves nothing else behind (the mapping
    // folder is the installation's).
    EXPECT_EQ(ProgramFolderNames(), (std::set<std::string>{"Settings.xml", "Tessar.ini", "mapping"}));
}

// Works by saving twice: the first application's members go to the file, a second application
// loads it and saves again, and the two texts must be equal. A key that is saved but not loaded
// shows up as a difference, because the second application would write its default. That is why a
// new key needs a non-default value in the list here.
TEST_F(ProgramSettingsTest, WrittenFileLoadsBackToTheSameValues)
{
    CSurveyUtility* util = app->GetUtil();
    StkManager* stake = app->GetStakeManager();
    TraverseCtrl* traverse = app->GetTraverseCtrl();
    // A value other than the default in every holder, none of them 0 where
    // the load takes only non-zero values.
    app->m_DataPath = L"\\Data\\";
    // The accented letters take the name through the conversion to the file's encoding and back.
    app->m_RecentProject = L"Job \u00e9t\u00e9";
    app->m_KeyPadBackGroundColor = 0x102030;
    // Zero is a usable colour here because the background is not zero; with both at zero the load
    // would put the default colours in place (see LoadRules).
    app->m_KeyPadTextColor = 0;
    app->m_FirstLoadLanguage = 0;
    app->m_Language = L"ResDEU.dll";
    app->m_CheckLanguageVersion = 0;
    app->m_TraceLog = 1;
    app->m_AutoReconnect = 1;
    app->m_PrefixCode = 1;
    util->SetStationFormat(0);
    stake->m_StationInterval = 20.5;
    stake->m_OffsetInterval = 0.25;
    stake->m_ForceTangential = 1;
    stake->m_DynamicHorizontal = 0;
    traverse->m_DefaultMeasureMode = 1;
    traverse->m_QuickMeasureMode = 1;
    traverse->m_TraverseReciprocate = 1;
    app->GetG2()->m_GPSOnPOZTagging = 0;
    app->GetG2()->m_GPSLeapSecondValue = 19;
    app->GetG2()->m_GPSPromptRawLogging = 1;
    app->GetG2()->m_GPSSkipModemSetting = 0;
    app->GetG2()->m_GPSAdvancedSettings = 0;
    app->GetZIRRaw()->m_EPRecord = 0;
    app->GetG2()->m_ShowGPSRefSetup = 0;
    app->GetG2()->m_ShowGPSMeasureBtnDataAge = 1;
    util->SetCoordinateOrder(3);
    app->m_AlphaNumericIds = 0;
    app->m_AlphaNumericCaseSensitive = 0;
    // Asserted because a refused range would leave the defaults in the members, and the two saves
    // would then agree without having tested the range.
    ASSERT_EQ(app->SetPointIdRange(L"100", L"A200"), 1);
    app->m_PointIDInterval = -2;
    app->m_PromptNewDesc = 0;
    app->GetZIRRaw()->m_TimeStamp = 1;
    app->GetZIRRaw()->m_IncludeNotes = 0;
    app->m_ShowToolTips = 0;
    app->m_EncodingType = 2;
    app->m_ViewDebug = 1;
    app->m_LogAutoLocator = 1;
    traverse->m_ShowUseLastSetup = 0;
    traverse->SetUseAssistantOnOpen(1);
    app->m_ShowDatumWarnDlg = 0;
    app->m_ScrollbarWidth = 2;
    app->SetMemoryStatusCheck(1);
    app->m_StoreBaselinePnt = 0;
    app->m_DXFExportPoints = 0;
    app->m_DXFExportLines = 0;
    app->m_DXFExportContours = 0;
    app->m_DXFExportID = 1;
    app->m_DXFExportDesc = 1;
    app->m_DXFExportNote = 1;
    app->m_DXFExportElev = 1;
    app->m_DXFExportIDLayer = L"ID";
    app->m_DXFExportDescLayer = L"DESC";
    app->m_DXFExportNoteLayer = L"NOTE";
    app->m_DXFExportElevLayer = L"ELEV";
    app->m_DXFExportTextHgt = 0.35;
    app->m_DisplayTheme = 2;
    app->m_MapColour = 1;
    app->m_ViewRes = 40;
    app->m_CoordinatesOriented = 12.345678901234;
    app->m_HUDFontSize = 9;
    app->m_ObservationFontSize = 14;
    app->m_ObservationState = 1;
    app->m_LargeFont = 1;
    app->m_MenuShortcuts = 1;
    app->m_InstControls = 0;
    app->m_SIPType = 2;
    app->m_MapToolbar = 1;
    app->m_MapPointSelect = 0;
    app->m_MapLineSelect = 0;
    app->m_MapDxfSelect = 0;
    app->m_ExtendedEditEnable = 1;
    app->m_SurfaceColours = 0;
    app->m_LabelID = 0;
    app->m_LabelDesc = 1;
    app->m_LabelElev = 1;
    app->m_LabelLOD = 0;
    app->m_ResolutionTestH = 800;
    app->m_ResolutionTestV = 600;
    app->m_DefaultAutomap = L"\\VL Projects\\codes.csv";
    // The last argument 1 selects the program's default units, kept in the DEFAULTS group. The
    // staking rows pass 0 to work with the units of the current project.
    util->SetUnitLen(4, 1);
    util->SetPrecLen(4, 1);
    util->SetUnitAng(12, 1);
    util->SetPrecAng(2, 1);
    util->SetDirection(2, 1);
    util->SetRefractionCurvature(1, 1);
    util->SetScale(0.9996012717, 1);
    app->m_OcPnt.SetIdTxt(L"STN1");
    app->m_OcPnt.SetDesc(L"occupied");
    app->m_OcPnt.x = 5000.125;
    app->m_OcPnt.y = -1000.5;
    app->m_OcPnt.z = 0.001;
    app->m_BsPnt.SetIdTxt(L"BS7");
    app->m_BsPnt.SetDesc(L"backsight");
    app->SetDatumHorz(L"UTM84-33N");
    app->m_ReferMeasPntDesc = L"ref";
    app->SetDatumVert(3, L"EGM2008.BIN");
    app->SetGeoCalcHorz1(L"LL84");
    app->SetGeoCalcHorz2(L"UTM83-10");
    app->SetGeoCalcVert1(L"v1");
    app->SetGeoCalcVert2(L"v2");
    app->GetT2()->SetPrismHeight(1.8);
    app->GetT2()->SetReflectorlessHeight(0.1);
    app->GetT2()->SetTemporaryHeight(2.25);
    app->GetT2()->SetForesightIndex(3);
    app->GetT2()->SetBacksightIndex(4);
    app->SetDefaultRawEncrypt(2);
    app->GetKeyMap()->m_ShortcutsDisable = 1;
    app->GetKeyMap()->m_UserButton = 18;
    // Two widely separated rows of the table; they come out in the file as MeasPnt=0x1B and
    // NextPrismCW=0xC1, which the end of the test looks for.
    app->GetKeyMap()->m_LiveTable[0].key = 0x1B;
    app->GetKeyMap()->m_LiveTable[54].key = 0xC1;
    stake->m_RefModeTS = 4;
    stake->m_RefModeGS = 7;
    stake->SetStakeIDMethod(3);
    stake->SetStakeIDAdditiveNum(1000);
    stake->SetStakeIDPrefix(L"S-");
    stake->SetStakeIDSuffix(L"-x");
    stake->m_Tolerance = 0.015;
    stake->m_CompassThreshold = 2.5;
    stake->m_AutoDisto = 1;
    stake->SetCutSlope(1.5);
    stake->SetFillSlope(2.0);
    stake->SetRefPnt(L"R1");
    stake->SetRefLine1(L"L1");
    stake->SetRefLine2(L"L2");
    stake->m_Turn3D = 0;
    stake->m_RoboticMode = 0;
    stake->m_LineMode = 2;
    stake->m_FadeStakedOut = 1;
    stake->m_ShowPointResultsDlg = 0;
    stake->m_ShowPointLayoutDlg = 0;
    stake->m_StoreStakePoint = 0;
    stake->m_ShowStakedStoredPoints = 0;
    stake->m_UseStakeList = 1;
    stake->SetSortByPath(1);
    stake->m_FindNextNearest = 1;
    stake->SetStakeSystem(1);
    stake->m_StakeMethodPoint = 4;
    stake->m_StakeMethodPointRoad = 8;
    stake->m_StakeMethodLine = 16;
    CStringArray* list = app->GetCoordSysList();
    // The list starts with a default entry, so it is emptied first. Both additions go through the
    // pointer already held: calling GetCoordSysList() while the list is empty would put the
    // default entry back.
    list->RemoveAll();
    list->Add(CString(L"LL84"));
    list->Add(CString(L"UTM83-10"));

    app->SaveProgramSettings();
    // Kept in memory, since the file itself is removed before the second save.
    const std::string written = vl::test::ReadHostFile(Host(kIni));

    // A fresh application loads the file and writes it again unchanged.
    app.reset();
    app = std::make_unique<CVeltranoApp>();
    app->CreateManagers();
    app->LoadProgramSettings(nullptr, app->GetSettingsXML());
    // With the first file gone, the comparison below can pass only if the second save really wrote
    // a file from the loaded members.
    fs::remove(Host(kIni));
    app->SaveProgramSettings();
    EXPECT_EQ(vl::test::ReadHostFile(Host(kIni)), written);

    // A few values checked directly.
    EXPECT_EQ(app->m_RecentProject, L"Job \u00e9t\u00e9");
    EXPECT_EQ(app->m_KeyPadTextColor, 0);
    // Compared exactly, without a tolerance: the file must carry enough digits for the text to
    // turn back into the same double.
    EXPECT_EQ(app->GetUtil()->GetScale(1), 0.9996012717);
    EXPECT_EQ(app->m_OcPnt.y, -1000.5);
    EXPECT_EQ(app->m_DatumVertType, 3);
    EXPECT_EQ(app->GetVerticalDatumName(), L"EGM2008.BIN");
    EXPECT_EQ(app->GetStakeManager()->m_CutSlope, 1.5);
    EXPECT_EQ(app->GetStakeManager()->m_FillSlope, 2.0);
    EXPECT_EQ(app->GetT2()->GetForesightIndex(), 3);
    EXPECT_EQ(app->GetT2()->GetBacksightIndex(), 4);
    EXPECT_EQ(app->GetKeyMap()->m_LiveTable[54].key, 0xC1);
    // An assertion, because the next line reads index 1 and needs two entries to be there.
    ASSERT_EQ(app->GetCoordSysList()->GetSize(), 2);
    EXPECT_EQ(app->GetCoordSysList()->GetAt(1), L"UTM83-10");
    // The line ends on both sides make this match a whole line, so a longer key ending in the same
    // letters or a longer value would not pass.
    EXPECT_NE(written.find("\r\nMeasPnt=0x1B\r\n"), std::string::npos);
    EXPECT_NE(written.find("\r\nNextPrismCW=0xC1\r\n"), std::string::npos);
}

// One row per load rule: the state before, the file, and what must hold after.
struct RuleCase {
    // Shown through SCOPED_TRACE with a failure, which would otherwise point at a lambda without
    // saying which row ran it.
    const char* name;
    // Runs on the new application before the file is loaded. Rows about a value being kept set it
    // here to something recognisable, so that keeping it can be told from falling back to a
    // default.
    std::function<void(CVeltranoApp&)> before;
    std::string file;
    // Runs after the load. An ASSERT inside it leaves just this lambda; the loop goes on with the
    // next row.
    std::function<void(CVeltranoApp&)> check;
};

// The first rows show that keys differ in what an absent or unreadable value does: some keep the
// member, some set it to 0 or empty. A key moved from one kind of reading to another changes what
// an incomplete file does to a running setting.
TEST_F(ProgramSettingsTest, LoadRules)
{
    auto none = [](CVeltranoApp&) {};
    const RuleCase cases[] = {
        // Absent keys and values that read as absent, by kind.
        {"absent text keeps", [](CVeltranoApp& a) { a.m_RecentProject = L"Job1"; }, "[SETTINGS]\nRecentProject=\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_RecentProject, L"Job1"); }},
        {"absent or unreadable bool keeps", [](CVeltranoApp& a) { a.m_TraceLog = 1; a.m_LargeFont = 1; },
         "[DISPLAY]\nLargeFont=maybe\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_TraceLog, 1); EXPECT_EQ(a.m_LargeFont, 1); }},
        {"absent long keeps", [](CVeltranoApp& a) { a.m_KeyPadBackGroundColor = 5; }, "[SETTINGS]\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_KeyPadBackGroundColor, 5); }},
        {"absent or unreadable real keeps", [](CVeltranoApp& a) { a.m_OcPnt.x = 7.5; a.m_OcPnt.y = 8.5; },
         "[DEFAULTS]\nOcY=1,5\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_OcPnt.x, 7.5); EXPECT_EQ(a.m_OcPnt.y, 8.5); }},
        {"if non-zero: 0 keeps", none, "[SETTINGS]\nGPSLeapSecondValue=0\nCoordinateOrder=0\n",
         [](CVeltranoApp& a) {
             // The row prepares nothing, so 18 and 1 are the values a new application starts with;
             // the zeros in the file have not replaced them.
             EXPECT_EQ(a.GetG2()->m_GPSLeapSecondValue, 18);
             EXPECT_EQ(a.GetUtil()->GetCoordinateOrder(), 1);
         }},
        {"if not -1: absent gives 0", [](CVeltranoApp& a) { a.m_EncodingType = 2; a.m_ObservationState = 1; },
         "[DISPLAY]\nObservationState=-1\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_EncodingType, 0); EXPECT_EQ(a.m_ObservationState, 1); }},
        {"always: absent int and text are taken",
         [](CVeltranoApp& a) { a.m_DisplayTheme = 3; a.m_OcPnt.SetDesc(L"d"); a.SetMemoryStatusCheck(1); },
         "[DEFAULTS]\nGeoCalcVert1=\n",
         [](CVeltranoApp& a) {
             // The file names neither the theme nor the description, yet both lose the values 3
             // and "d" set before: for these keys, absence overwrites. The empty GeoCalcVert1 just
             // makes the group exist.
             EXPECT_EQ(a.m_DisplayTheme, 0);
             EXPECT_EQ(a.m_OcPnt.GetDesc(), L"");
             EXPECT_EQ(a.GetMemoryStatusCheck(), 0);
         }},
        {"text first: a stored 0 loads, absent or unreadable keeps",
         [](CVeltranoApp& a) { a.GetUtil()->SetPrecLen(5, 1); a.GetUtil()->SetUnitAng(12, 1); },
         "[SETTINGS]\nStationFormat=0\n[DEFAULTS]\nDefaultAngleUnit=abc\n",
         [](CVeltranoApp& a) {
             // The value is first looked at as text, which is how a stored 0 can be told from a
             // missing key. PrecLen has no key in the file and stays 5; the angle unit "abc" is no
             // number and stays 12.
             EXPECT_EQ(a.GetUtil()->GetStationFormat(), 0);
             EXPECT_EQ(a.GetUtil()->GetPrecLen(1), 5);
             EXPECT_EQ(a.GetUtil()->GetUnitAng(1), 12);
         }},
        // SETTINGS
        {"DataPath gains a final backslash", none, "[SETTINGS]\nDataPath=\\Data\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_DataPath, L"\\Data\\"); }},
        {"empty DataPath takes the older DataDir", none, "[SETTINGS]\nDataPath=\nDataDir=\\Old\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_DataPath, L"\\Old\\"); }},
        {"both keypad colours 0 give the defaults", none,
         "[SETTINGS]\nKeyPadBackGroundColor=0\nKeyPadTextColor=0\n",
         [](CVeltranoApp& a) {
             // The rule needs both zeros. A zero text colour on a non-zero background is loaded as
             // it is, as WrittenFileLoadsBackToTheSameValues shows with 0 on 0x102030.
             EXPECT_EQ(a.m_KeyPadBackGroundColor, 0x372F30);
             EXPECT_EQ(a.m_KeyPadTextColor, 0xFFFFFF);
         }},
        {"PointIDInterval 0 keeps the step", [](CVeltranoApp& a) { a.m_PointIDInterval = 7; },
         "[SETTINGS]\nPointIDInterval=0\n", [](CVeltranoApp& a) { EXPECT_EQ(a.m_PointIDInterval, 7); }},
        {"PointIDInterval above the limit", none, "[SETTINGS]\nPointIDInterval=200000\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_PointIDInterval, 100000); }},
        {"PointIDInterval below the limit", none, "[SETTINGS]\nPointIDInterval=-200000\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_PointIDInterval, -100000); }},
        {"point-id range with min after max is refused", none,
         "[SETTINGS]\nPointIDRangeMin=500\nPointIDRangeMax=100\n",
         [](CVeltranoApp& a) {
             // The two bounds are accepted or refused as a pair: 500 is not taken on its own when
             // 100 fails the order check, so both stay at a new application's values.
             EXPECT_EQ(a.m_PointIDRangeMin, L"1");
             EXPECT_EQ(a.m_PointIDRangeMax, L"");
         }},
        {"point-id range with an empty max is taken", none, "[SETTINGS]\nPointIDRangeMin=500\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_PointIDRangeMin, L"500"); }},
        {"DefaultMeasureMode 3 is ignored", none, "[SETTINGS]\nDefaultMeasureMode=3\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.GetTraverseCtrl()->m_DefaultMeasureMode, 2); }},
        {"DefaultMeasureMode 1 is taken", none, "[SETTINGS]\nDefaultMeasureMode=1\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.GetTraverseCtrl()->m_DefaultMeasureMode, 1); }},
        // DISPLAY
        {"ViewRes above 96", none, "[DISPLAY]\nViewRes=200\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_ViewRes, 96); }},
        {"ViewRes 0 keeps", [](CVeltranoApp& a) { a.m_ViewRes = 33; }, "[DISPLAY]\nViewRes=0\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_ViewRes, 33); }},
        {"MapDxfSelect 1 turns line selection on", none, "[DISPLAY]\nMapLineSelect=0\nMapDxfSelect=1\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_MapLineSelect, 1); EXPECT_EQ(a.m_MapDxfSelect, 1); }},
        {"MapColour 1 is a dark map", none, "[DISPLAY]\nMapColour=1\n",
         [](CVeltranoApp& a) {
             // The two levels have no keys in this file; the load derives them from the colour, 1
             // giving light on dark and 2 the reverse.
             EXPECT_EQ(a.m_MapColour, 1);
             EXPECT_EQ(a.m_MapBackgroundLevel, 0);
             EXPECT_EQ(a.m_MapForegroundLevel, 255);
         }},
        {"old WhiteBackground 1 without MapColour", [](CVeltranoApp& a) { a.m_MapColour = 1; },
         "[DISPLAY]\nWhiteBackground=1\n",
         [](CVeltranoApp& a) {
             // The member was set to 1 beforehand, so the 2 here shows that the old key was
             // converted: WhiteBackground 1 becomes MapColour 2, and 0 becomes 1 in the next row.
             EXPECT_EQ(a.m_MapColour, 2);
             EXPECT_EQ(a.m_MapBackgroundLevel, 255);
             EXPECT_EQ(a.m_MapForegroundLevel, 0);
         }},
        {"old WhiteBackground 0 without MapColour", none, "[DISPLAY]\nWhiteBackground=0\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_MapColour, 1); EXPECT_EQ(a.m_MapBackgroundLevel, 0); }},
        {"MapColour wins over WhiteBackground", none, "[DISPLAY]\nWhiteBackground=0\nMapColour=2\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_MapColour, 2); EXPECT_EQ(a.m_MapBackgroundLevel, 255); }},
        // DEFAULTS
        {"BsDesc only with BsID", [](CVeltranoApp& a) { a.m_BsPnt.SetDesc(L"kept"); },
         "[DEFAULTS]\nBsDesc=ignored\n", [](CVeltranoApp& a) { EXPECT_EQ(a.m_BsPnt.GetDesc(), L"kept"); }},
        {"BsDesc taken empty with BsID", [](CVeltranoApp& a) { a.m_BsPnt.SetDesc(L"old"); },
         "[DEFAULTS]\nBsID=B2\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_BsPnt.GetIdTxt(), L"B2"); EXPECT_EQ(a.m_BsPnt.GetDesc(), L""); }},
        {"DatumVert geoid file", none, "[DEFAULTS]\nDatumVert=3:C:\\geoid\\g2012.bin\n",
         [](CVeltranoApp& a) {
             // The type is the number before the first colon, and the rest is the name. The
             // drive's colon in "3:C:\\geoid\\g2012.bin" must therefore stay in the name and not
             // split it again.
             EXPECT_EQ(a.m_DatumVertType, 3);
             EXPECT_EQ(a.GetVerticalDatumName(), L"C:\\geoid\\g2012.bin");
         }},
        {"DatumVert without number", none, "[DEFAULTS]\nDatumVert=EGM96.GEO\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_DatumVertType, 3); EXPECT_EQ(a.m_DatumVertName, L"EGM96.GEO"); }},
        {"target indices and heights", none,
         "[DEFAULTS]\nCurrentForesightIndex=2\nCurrentBacksightIndex=5\nHeightPrism=1.5\n",
         [](CVeltranoApp& a) {
             EXPECT_EQ(a.GetT2()->GetForesightIndex(), 2);
             EXPECT_EQ(a.GetT2()->GetBacksightIndex(), 5);
             EXPECT_EQ(a.GetT2()->GetPrismHeight(), 1.5);
         }},
        // SHORTCUTS
        {"shortcut codes", none,
         "[SHORTCUTS]\nMeasPnt=0x0D\nSideshot(Auto)=\nSideshot=zz\nTempObs=0x100\nDistOffset=0x4g\n"
         "HorzAngOffset=0x00\n",
         [](CVeltranoApp& a) {
             // The keys of this file belong to table rows 0 to 5 in the order written, so each
             // check below answers one line of the file. Codes are hexadecimal: 0x0D is 13.
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[0].key, 13);
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[1].key, 'I') << "empty keeps the table's code";
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[2].key, 'J') << "unparsable keeps the code";
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[3].key, 0) << "the last two characters only";
             // Its last two characters are "4g". A parser that stops at the first bad character
             // would return 4, so the check also shows that both digits must be valid.
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[4].key, 'E') << "not hexadecimal keeps the code";
             // A stored zero is a real setting, unlike the empty value of row 1, which keeps the
             // code the table had.
             EXPECT_EQ(a.GetKeyMap()->m_LiveTable[5].key, 0) << "0x00 leaves the action without a key";
         }},
        {"UserButton outside the table keeps", none, "[SHORTCUTS]\nUserButton=9999\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.GetKeyMap()->m_UserButton, 24); }},
        {"UserButton of the table", none, "[SHORTCUTS]\nUserButton=18\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.GetKeyMap()->m_UserButton, 18); }},
        {"UserButton 0 keeps", none, "[SHORTCUTS]\nUserButton=0\nShortcutsDisable=1\n",
         [](CVeltranoApp& a) {
             // The refused button does not stop the rest of the group: ShortcutsDisable from the
             // next line is still taken.
             EXPECT_EQ(a.GetKeyMap()->m_UserButton, 24);
             EXPECT_EQ(a.GetKeyMap()->m_ShortcutsDisable, 1);
         }},
        // COORDSYSLIST
        {"an empty entry is skipped", none,
         "[COORDSYSLIST]\nCSListCount=3\nCSList00=LL84\nCSList01=\nCSList02=UTM83-10\n",
         [](CVeltranoApp& a) {
             CStringArray* list = a.GetCoordSysList();
             // The count of 3 covers the numbered keys, not the result. The empty CSList01 leaves
             // no gap, so CSList02 lands at index 1.
             ASSERT_EQ(list->GetSize(), 2);
             EXPECT_EQ(list->GetAt(0), L"LL84");
             EXPECT_EQ(list->GetAt(1), L"UTM83-10");
         }},
        {"a count of 0 keeps the list",
         [](CVeltranoApp& a) { a.GetCoordSysList()->Add(CString(L"LL84")); },
         "[COORDSYSLIST]\nCSListCount=0\nCSList00=X\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.GetCoordSysList()->GetSize(), 2); }},
        {"a huge count reads what is there", none,
         "[COORDSYSLIST]\nCSListCount=2000000000\nCSList00=LL84\n",
         [](CVeltranoApp& a) {
             // The list grows by the entries found and not by the count, so a count of 2000000000
             // neither fills the list with blanks nor keeps the load running.
             ASSERT_EQ(a.GetCoordSysList()->GetSize(), 1);
             EXPECT_EQ(a.GetCoordSysList()->GetAt(0), L"LL84");
         }},
        // CONSTRUCTION INSPECTION
        {"inspection enable is read", none, "[CONSTRUCTION INSPECTION]\nEnable=1\n",
         [](CVeltranoApp& a) { EXPECT_EQ(a.m_ConstInspEnable, 1); }},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: a new application drops the previous row's members, the row then
        // prepares its own, and the load works on top of them.
        NewApp();
        c.before(*app);
        LoadText(c.file);
        c.check(*app);
    }
}

// The staking keys of "STAKING" and "SETTINGS": each row loads a file into
// an application whose staking manager the row prepared, checks the values
// loaded, saves, reads the saved file back with crudini (a reader of ini
// files that shares no code with ours) and loads the saved file into a
// fresh application in a metre project.
struct StakingFileCase {
    // Each row follows a value through four places: the loaded member, the saved text, another
    // reader of that text, and a second application.
    const char* name;
    // Sets the members before the load, as in RuleCase; this is also where a row chooses the
    // project's length unit.
    std::function<void(CVeltranoApp&)> before;
    std::string file;
    // Runs before the save and may change settings itself. The feet row enters new tolerances
    // here, and those are what the saved file must hold.
    std::function<void(CVeltranoApp&)> check;
    // Keys of the saved file ("GROUP/Key") and the values crudini reads.
    std::vector<std::pair<std::string, std::string>> saved;
    // Gets the staking manager of a new application that has loaded the saved file. Nothing set by
    // the row's first lambda survives there except through that file.
    std::function<void(StkManager&)> reloaded;
};

// The value of a key of an ini file as crudini reads it; *missing when the
// tool is not installed.
std::string CrudiniGet(const std::string& hostPath, const std::string& groupKey, bool* missing)
{
    *missing = std::system("command -v crudini >/dev/null 2>&1") != 0;
    // Reported through the flag, because an empty string is also what an existing key without a
    // value gives.
    if (*missing)
        return {};
    // Splits at the first slash: "STAKING/Turn3D" gives group STAKING and key Turn3D. The argument
    // must contain a slash, and the group name must not.
    const std::size_t slash = groupKey.find('/');
    // The single quotes keep the shell from splitting names with spaces, so path, group and key
    // must not contain a single quote. Error output is joined to the result, which puts crudini's
    // own message into a failed comparison.
    const std::string command = "crudini --get '" + hostPath + "' '" + groupKey.substr(0, slash) + "' '" +
                                groupKey.substr(slash + 1) + "' 2>&1";
    // The deleter closes the pipe on leaving the function. A unique_ptr does not call it for a
    // null pointer, so a failed popen skips the loop and gives an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string out;
    // A longer line is no problem: fgets returns it in pieces of up to 255 characters, which are
    // joined.
    char buf[256];
    while (pipe && std::fgets(buf, sizeof buf, pipe.get()))
        out += buf;
    // The tool ends its output with a line end that is not part of the value; texts such as "S-"
    // are compared exactly and would fail with it.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST_F(ProgramSettingsTest, StakingKeysLoadSaveAndReadBack)
{
    auto none = [](CVeltranoApp&) {};
    auto nothing = [](StkManager&) {};
    const StakingFileCase cases[] = {
        {"missing keys",
         [](CVeltranoApp& a) {
             // Every value is set away from what a reset would give, so that the checks can tell a
             // kept member from one that was overwritten.
             StkManager* s = a.GetStakeManager();
             s->m_Turn3D = 0;
             s->m_RoboticMode = 0;
             s->m_AutoDisto = 1;
             s->m_FindNextNearest = 1;
             s->m_UseStakeList = 1;
             s->m_RefModeTS = 4;
             s->SetRefPnt(L"R9");
             s->SetStakeIDAdditiveNum(50);
             s->SetStakeSystem(1);
             s->m_StationInterval = 5.0;
             s->m_ForceTangential = 1;
         },
         "[STAKING]\n[SETTINGS]\n",
         [](CVeltranoApp& a) {
             // Missing keys split into two kinds. Turn3D, RoboticMode, AutoDisto, RefModeTS, the
             // reference point and the additive number get a fixed value, whatever was there; the
             // rest checked here keep what the member held. The saved file then records the result
             // of both.
             StkManager* s = a.GetStakeManager();
             EXPECT_EQ(s->m_Turn3D, 1);
             EXPECT_EQ(s->m_RoboticMode, 1);
             EXPECT_EQ(s->m_AutoDisto, 0);
             EXPECT_EQ(s->m_FindNextNearest, 1) << "a missing FindNextNearest keeps the value";
             EXPECT_EQ(s->m_UseStakeList, 1);
             EXPECT_EQ(s->m_RefModeTS, 0) << "what the reader gives for a missing integer";
             EXPECT_EQ(s->GetRefPnt(), L"");
             EXPECT_EQ(s->GetStakeIDAdditiveNum(), -1);
             EXPECT_EQ(s->GetStakeSystem(), 1);
             EXPECT_EQ(s->m_StationInterval, 5.0);
             EXPECT_EQ(s->m_ForceTangential, 1);
         },
         {{"STAKING/Turn3D", "1"},
          {"STAKING/RoboticMode", "1"},
          {"STAKING/AutoDisto", "0"},
          {"STAKING/FindNextNearest", "1"},
          {"STAKING/RefModeTS", "0"},
          {"STAKING/StakeSystem", "1"},
          {"SETTINGS/StationInterval", "5"},
          {"SETTINGS/ForceTangential", "1"}},
         [](StkManager& s) {
             // Both were set in the first application and kept by its load, so a new application
             // can have them just from the saved file.
             EXPECT_EQ(s.m_FindNextNearest, 1);
             EXPECT_EQ(s.GetStakeSystem(), 1);
         }},
        {"StakeSystem 7 gives 2", [](CVeltranoApp& a) { a.GetStakeManager()->SetStakeSystem(0); },
         "[STAKING]\nStakeSystem=7\n", [](CVeltranoApp& a) { EXPECT_EQ(a.GetStakeManager()->GetStakeSystem(), 2); },
         {{"STAKING/StakeSystem", "2"}}, [](StkManager& s) { EXPECT_EQ(s.GetStakeSystem(), 2); }},
        {"CutSlope 0 gives 1.0", none, "[STAKING]\nCutSlope=0\nFillSlope=0.5\n",
         [](CVeltranoApp& a) {
             // A slope of 0 is replaced, while 0.5 from the same file is taken as it stands, so
             // the rule acts on each slope by itself.
             EXPECT_EQ(a.GetStakeManager()->m_CutSlope, 1.0);
             EXPECT_EQ(a.GetStakeManager()->m_FillSlope, 0.5);
         },
         {{"STAKING/CutSlope", "1"}, {"STAKING/FillSlope", "0.5"}},
         [](StkManager& s) {
             EXPECT_EQ(s.m_CutSlope, 1.0);
             EXPECT_EQ(s.m_FillSlope, 0.5);
         }},
        {"both sort keys end sorted by path", none, "[STAKING]\nSortStakeListById=1\nSortStakeListByPath=1\n",
         [](CVeltranoApp& a) {
             // The two orders exclude each other. With both keys at 1 the path order wins, and the
             // save then writes 0 and 1, so the file no longer holds the conflict.
             EXPECT_EQ(a.GetStakeManager()->m_SortStakeListById, 0);
             EXPECT_EQ(a.GetStakeManager()->m_SortStakeListByPath, 1);
         },
         {{"STAKING/SortStakeListById", "0"}, {"STAKING/SortStakeListByPath", "1"}}, nothing},
        {"a feet project holds the tolerance in metres",
         [](CVeltranoApp& a) { a.GetUtil()->SetUnitLen(LEN_FEET, 0); },
         "[STAKING]\nTolerance=0.03048\nCompassThreshold=3\n",
         [](CVeltranoApp& a) {
             // The member and the file hold metres; a getter called with 0 converts to the
             // project's unit. The file's 0.03048 m divided by 0.3048 gives the 0.1 ft expected
             // here.
             StkManager* s = a.GetStakeManager();
             EXPECT_NEAR(s->GetTolerance(0), 0.1, 1e-12) << "shown in feet";
             // The surveyor enters 0.05 ft and 10 ft.
             EXPECT_NEAR(s->SetTolerance(0.05, 0), 0.01524, 1e-12);
             // Setters take project units and return the metres stored: 10 ft x 0.3048 = 3.048 m,
             // and above it 0.05 ft x 0.3048 = 0.01524 m. These are the numbers the saved file
             // must show.
             EXPECT_NEAR(s->SetCompassThreshold(10.0, 0), 3.048, 1e-12);
         },
         {{"STAKING/Tolerance", "0.01524"}, {"STAKING/CompassThreshold", "3.048"}},
         [](StkManager& s) {
             EXPECT_NEAR(s.GetTolerance(0), 0.01524, 1e-12) << "the metre value in a metre project";
             EXPECT_NEAR(s.GetCompassThreshold(0), 3.048, 1e-12);
         }},
        {"unset reals keep, ids and texts are taken", [](CVeltranoApp& a) { a.GetStakeManager()->m_Tolerance = 0.05; },
         "[STAKING]\nTolerance=\nStkPntIDMethod=3\nStkPntIDPrefixValue=S-\nRefLine1=A1\nRefLine2=A2\n"
         "StakeMethodPoint=-1\nStakeMethodLine=4\n",
         [](CVeltranoApp& a) {
             StkManager* s = a.GetStakeManager();
             // "Tolerance=" has no text to read as a number, so the 0.05 set beforehand stays
             // instead of turning into 0.
             EXPECT_EQ(s->m_Tolerance, 0.05);
             EXPECT_EQ(s->GetStakeIDMethod(), 3);
             EXPECT_EQ(s->GetStakeIDPrefix(), L"S-");
             EXPECT_EQ(s->GetRefLine1(), L"A1");
             EXPECT_EQ(s->m_StakeMethodPoint, 2) << "-1 keeps the page";
             EXPECT_EQ(s->m_StakeMethodLine, 4);
         },
         {{"STAKING/Tolerance", "0.05"},
          {"STAKING/StkPntIDPrefixValue", "S-"},
          {"STAKING/RefLine2", "A2"},
          {"STAKING/StakeMethodLine", "4"}},
         [](StkManager& s) { EXPECT_EQ(s.GetRefLine2(), L"A2"); }},
    };
    for (const StakingFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        NewApp();
        c.before(*app);
        LoadText(c.file);
        // The checks come before the save because a row may enter new values in them.
        c.check(*app);
        app->SaveProgramSettings();
        for (const auto& [groupKey, expected] : c.saved) {
            bool missing = false;
            const std::string read = CrudiniGet(Host(kIni), groupKey, &missing);
            // GTEST_SKIP returns from the whole test, so without the tool the remaining rows do
            // not run. The first row's load checks have been made by then.
            if (missing)
                GTEST_SKIP() << "crudini is not installed (scripts/setup installs it)";
            // Numbers compare by value ("5" and "5.0" alike), texts as written.
            char* end = nullptr;
            // The expected text decides the kind of comparison: it is a number if strtod uses it
            // up to the end. "0.5" is one; "S-" and "A2" stop at their first character and are
            // compared as text.
            const double number = std::strtod(expected.c_str(), &end);
            if (!expected.empty() && *end == '\0') {
                char* readEnd = nullptr;
                const double value = std::strtod(read.c_str(), &readEnd);
                // The text read must be a number to its end as well. Without this check an error
                // message would convert to 0 and agree with an expected "0".
                EXPECT_TRUE(!read.empty() && *readEnd == '\0') << groupKey << " read " << read;
                EXPECT_NEAR(value, number, 1e-12) << groupKey << " read " << read;
            } else {
                EXPECT_EQ(read, expected) << groupKey;
            }
        }
        // A new application without the row's preparation, so the metre project applies even after
        // the feet row.
        NewApp();
        app->LoadProgramSettings(nullptr, app->GetSettingsXML());
        c.reloaded(*app->GetStakeManager());
    }
}

// The file is of an older form, with replaced keys and groups the program now keeps elsewhere.
// Their values have to arrive in the members during the load, because the save writes the file
// anew from its own list of groups.
TEST_F(ProgramSettingsTest, SaveAfterAnOldFileDropsEveryGroupAndKeyItNoLongerWrites)
{
    LoadText("[VERSION]\nVersionNumber= 10.0\n"
             "[SETTINGS]\nDataDir=\\Old\n"
             "[DISPLAY]\nWhiteBackground=1\n"
             "[INSTRUMENT]\nType=4\n"
             "[GNSS CORRECTION SERVERS]\nCount=0\n"
             "[GNSS00]\nName=Rover\n");
    // The blank after the equals sign belongs to the value, as the reader does not trim it.
    EXPECT_EQ(app->m_VersionNumber, L" 10.0");
    EXPECT_EQ(app->GetInstrumentType(), 4) << "the migration takes the old instrument type";

    app->SaveProgramSettings();
    const std::string text = vl::test::ReadHostFile(Host(kIni));
    // Compared as a vector, so the order of the groups counts too. INSTRUMENT and the GNSS groups
    // of the loaded file must be gone.
    EXPECT_EQ(GroupsOf(text), (std::vector<std::string>{"VERSION", "SETTINGS", "DXF", "DISPLAY", "DEFAULTS",
                                                        "SHORTCUTS", "STAKING", "COORDSYSLIST",
                                                        "CONSTRUCTION INSPECTION"}));
    EXPECT_EQ(text.find("WhiteBackground"), std::string::npos);
    EXPECT_EQ(text.find("DataDir"), std::string::npos);
    // The old values live on under the new keys: WhiteBackground=1 as MapColour=2 and, on the next
    // line, DataDir=\\Old as DataPath with the final backslash added.
    EXPECT_NE(text.find("\r\nMapColour=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nDataPath=\\Old\\\r\n"), std::string::npos);
    EXPECT_NE(text.find("VersionNumber= 11.5.0.692\r\n"), std::string::npos);
}

TEST_F(ProgramSettingsTest, SaveWritesFixedValuesAndCheckedCoordinateSystems)
{
    // This member and the next are set to 1 on purpose, since the file must show 0 for both: the
    // save writes these two as constants and does not look at the members.
    app->m_UseNewBrowse = 1;
    app->m_ConstInspEnable = 1;
    app->SetDatumHorz(L"");
    app->m_bUnattended = TRUE;
    app->SaveProgramSettings();
    const std::string text = vl::test::ReadHostFile(Host(kIni));
    EXPECT_NE(text.find("\r\nUseNewBrowse=0\r\n"), std::string::npos);
    // Header and key are searched for together, because "Enable=0" alone could match the end of
    // another key.
    EXPECT_NE(text.find("[CONSTRUCTION INSPECTION]\r\nEnable=0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nDatumHorz=UTM83-11\r\n"), std::string::npos);
    // The save corrects the member as well as the file, so an empty datum is also gone from the
    // running application.
    EXPECT_EQ(app->m_DatumHorz, L"UTM83-11");
    EXPECT_EQ(text.find("[VERSION]"), std::string::npos) << "an unattended run leaves the version out";
}

TEST_F(ProgramSettingsTest, LowerCaseNameReadsAndReplacesTheSameFile)
{
    // Written with carriage returns, as the program's own saves are, whereas most rows above use
    // plain line feeds. The language check shows that the return is not left on the value.
    vl::test::WriteHostFile(Host(kIni), "[SETTINGS]\r\nLanguage=ResITA.dll\r\nRecentProject=Job9\r\n");
    app->LoadProgramSettings(L"\\Programs\\Veltrano\\tessar.ini", nullptr);
    EXPECT_EQ(app->m_Language, L"ResITA.dll") << "no trailing carriage return";
    EXPECT_EQ(app->m_RecentProject, L"Job9");
    app->SaveProgramSettings(L"\\Programs\\Veltrano\\tessar.ini");
    // On a host whose file names are case-sensitive, saving to "tessar.ini" could create a second
    // file. The set must still show the one file, under its existing spelling.
    EXPECT_EQ(ProgramFolderNames(), (std::set<std::string>{"Settings.xml", "Tessar.ini", "mapping"}));
    EXPECT_NE(vl::test::ReadHostFile(Host(kIni)).find("\r\nLanguage=ResITA.dll\r\n"), std::string::npos);
}

TEST_F(ProgramSettingsTest, NumbersUnderACommaDecimalLocale)
{
    // Under this locale the C library's number functions expect and print a comma, while the ini
    // file must keep its point. setlocale returns null and changes nothing when the locale is
    // missing.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // The locale belongs to the whole process, so it has to be put back for the tests that follow;
    // the destructor does that on every way out of the test. It is declared after the skip, where
    // there is nothing to restore.
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;

    app->m_DXFExportTextHgt = 0.35;
    app->GetStakeManager()->m_Tolerance = 0.015;
    app->GetUtil()->SetScale(0.9996, 1);
    app->m_OcPnt.x = 1234.5678;
    app->SaveProgramSettings();
    const std::string text = vl::test::ReadHostFile(Host(kIni));
    // With the comma in force, a plain printf would have written "0,35" here.
    EXPECT_NE(text.find("\r\nDXFExportTextHgt=0.35\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nTolerance=0.015\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nDefaultScale=0.9996\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nOcX=1234.5678\r\n"), std::string::npos);

    app.reset();
    app = std::make_unique<CVeltranoApp>();
    app->CreateManagers();
    // The load also runs under the comma locale, which tests the other direction: a strtod that
    // follows the locale would stop at the point and read 0.35 as 0.
    app->LoadProgramSettings(nullptr, nullptr);
    EXPECT_EQ(app->m_DXFExportTextHgt, 0.35);
    EXPECT_EQ(app->GetStakeManager()->GetTolerance(1), 0.015);
    EXPECT_EQ(app->GetUtil()->GetScale(1), 0.9996);
    EXPECT_EQ(app->m_OcPnt.x, 1234.5678);
}

TEST_F(ProgramSettingsTest, RecentCoordinateSystemsAreNeverEmpty)
{
    CStringArray* list = app->GetCoordSysList();
    ASSERT_EQ(list->GetSize(), 1);
    EXPECT_EQ(list->GetAt(0), L"UTM83-11");
    list->RemoveAll();
    // Asked for again on purpose: it is the accessor that puts the default back into an emptied
    // list, so code that needs a filled list must call it and not keep an old pointer.
    list = app->GetCoordSysList();
    ASSERT_EQ(list->GetSize(), 1);
    EXPECT_EQ(list->GetAt(0), L"UTM83-11");
}

TEST_F(ProgramSettingsTest, PointIdRangeSetter)
{
    // Filled beforehand so that the accepted range below can be seen to clear the text, and not
    // merely to leave it alone.
    CString error = L"stale";
    // Equal bounds are refused too: the minimum has to lie below the maximum. A refusal returns 0,
    // sets the text and leaves the stored range unchanged.
    EXPECT_EQ(app->SetPointIdRange(L"100", L"100", &error), 0);
    EXPECT_EQ(error, vl::res::LoadText(28971).c_str());
    EXPECT_EQ(app->m_PointIDRangeMin, L"1");
    EXPECT_EQ(app->SetPointIdRange(L"900", L"", &error), 1);
    EXPECT_TRUE(error.IsEmpty());
    // As texts, "9" sorts after "10" and the range would be refused; compared as numbers it is
    // valid. A null error pointer is allowed.
    EXPECT_EQ(app->SetPointIdRange(L"9", L"10", nullptr), 1) << "numeric order";
    EXPECT_EQ(app->m_PointIDRangeMax, L"10");
}

} // namespace

// A file with lines that cannot be read is kept aside as it was before what
// could be read of it is used; an access word that cannot be read (or is lost
// with the damage) is reported, and the built-in word stays in force.
TEST_F(ProgramSettingsTest, DamagedFileIsKeptAsideAndALostAccessWordReported)
{
    // A separate application writes a genuine file with an access word in it; the damaged cases
    // are then cut from that text.
    CVeltranoApp saved;
    saved.CreateManagers();
    saved.SetAdminWord(L"Kestrel");
    saved.SaveProgramSettings(kIni);
    const std::string whole = vl::test::ReadHostFile(Host(kIni));
    // Marks where the word's line begins. "AdminWord=" has 10 characters, so the case that cuts at
    // admin + 20 keeps 10 characters of the value. The assertion matters because this arithmetic
    // would be meaningless with npos.
    const std::size_t admin = whole.find("AdminWord=");
    ASSERT_NE(admin, std::string::npos);
    const struct {
        const char* what;
        // The exact content of the file; the copy set aside is later compared with it byte for
        // byte.
        std::string bytes;
        bool damaged;
        // A lost word is not the same as an absent one: an old file that has no such line is in
        // order and reports nothing.
        bool wordLost;
    } cases[] = {
        {"whole", whole, false, false},
        {"cut inside the access word", whole.substr(0, admin + 20), true, true},
        {"random bytes", std::string("\x8f\x01\xff\xfe garbage\r\n\x02\x03=", 17), true, true},
        {"unreadable access word", whole.substr(0, admin) + "AdminWord=zz:zz\r\n", true, true},
        {"an old file without the word", "[SETTINGS]\r\nDataPath=\\Data\r\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies set aside by an earlier case would stay in the folder otherwise, as would its
        // settings files.
        fs::remove_all(Host(L"\\Programs\\Veltrano"));
        fs::create_directories(Host(L"\\Programs\\Veltrano"));
        app = std::make_unique<CVeltranoApp>();
        app->CreateManagers();
        LoadText(c.bytes);
        EXPECT_EQ(app->m_AdminWordLost, c.wordLost ? 1 : 0);
        if (!c.damaged) {
            EXPECT_TRUE(app->m_DamagedSettings.empty());
            // The word tried differs from the saved one only in case, and case is ignored. The
            // whole file accepts it; the old file has no word of its own, so there it is refused.
            EXPECT_EQ(app->CheckAdminPassword(L"kestrel"), c.bytes == whole ? 1 : 0);
            continue;
        }
        ASSERT_EQ(app->m_DamagedSettings.size(), 1u);
        const auto& damaged = app->m_DamagedSettings[0];
        EXPECT_EQ(damaged.file, CString(kIni));
        // A result of 0 means the copy's name starts with this text. The part between it and the
        // extension is left open, so the test does not depend on how that is formed.
        ASSERT_EQ(damaged.copy.Find(L"\\Programs\\Veltrano\\Tessar.damaged-"), 0) << damaged.copy.ToUtf8();
        EXPECT_EQ(damaged.copy.Right(4), CString(L".ini"));
        EXPECT_EQ(vl::test::ReadHostFile(Host(damaged.copy.GetString())), c.bytes);
        // The copy may be read and written by its owner alone, which matters because settings can
        // contain the access word.
        EXPECT_EQ(fs::status(Host(damaged.copy.GetString())).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // The built-in word opens the lock; start-up says why.
        EXPECT_EQ(app->CheckAdminPassword(L"tundra"), 1);
    }
}

// A "RawCipherKey" the cipher cannot take (not 4 to 56 bytes) leaves the key
// in force and is remembered, with the file it came from, for start-up to
// tell (Startup.RefusedCipherKeyIsToldOnce).
TEST_F(ProgramSettingsTest, RefusedCipherKeyIsRememberedForStartup)
{
    const struct {
        std::string key;
        // The key expected after the load; null means that the file's own key has been taken. The
        // lengths sit on the limits: 3 and 57 bytes are refused, 56 is accepted.
        const wchar_t* inForce;
        bool refused;
    } cases[] = {
        {"Qz7", L"Marigold", true},
        {std::string(57, 'k'), L"Marigold", true},
        {"Other123", L"Other123", false},
        {std::string(56, 'k'), nullptr, false},
        {"", L"Marigold", false},   // absent: the default stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        app = std::make_unique<CVeltranoApp>();
        app->CreateManagers();
        LoadText("[SETTINGS]\r\nRawCipherKey=" + c.key + "\r\n");
        EXPECT_EQ(app->GetZIRRaw()->GetCipherKey(), CString(c.inForce ? c.inForce : vl::enc::FromUtf8(c.key).c_str()));
        // The member holds the path of the file with the refused key and is empty otherwise, so
        // one value answers both whether and where.
        EXPECT_EQ(app->m_CipherKeyRefused, CString(c.refused ? kIni : L""));
        // A refused key is a matter of its value: the line itself could be read, so the file is
        // not treated as damaged and no copy is made.
        EXPECT_TRUE(app->m_DamagedSettings.empty());
    }
    // The start-up message as the person sees it.
    std::wstring error;
    const auto library = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
    ASSERT_TRUE(library) << vl::enc::ToUtf8(error);
    // The base library is handed over as a plain pointer while this test keeps ownership, so it
    // must be taken out again at the end, before the library is destroyed.
    vl::res::SetBase(library.get());
    // Set by hand, since the last case above accepted its file and left the member empty.
    app->m_CipherKeyRefused = kIni;
    const CString told = app->DamagedSettingsMessage();
    // Find counts from 0, so exactly 12 characters of message text come before the quoted key
    // name.
    EXPECT_EQ(told.Find(L"\"RawCipherKey\" in \"\\Programs\\Veltrano\\Tessar.ini\" is not a usable key"), 12)
        << told.ToUtf8();
    const std::string shot = vl::test::DeviceRoot() + "/cipher_key_refused.png";
    // The answer has to be arranged before the box opens, because AfxMessageBox does not return
    // until it is closed. The script draws the open box into the file and then presses OK.
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* box) {
        EXPECT_TRUE(vl::ui::RenderToPng(box, shot));
    }).Press(IDOK));
    AfxMessageBox(told, MB_OK | MB_ICONWARNING);
    vl::test::KeepRendering(shot);
    vl::res::SetBase(nullptr);
}

// A settings save killed before its rename leaves its temporary file beside
// the settings file; loading the file again removes it (and only the
// temporary files of that file's saves), so kills never pile them up.
TEST_F(ProgramSettingsTest, LoadingRemovesWhatKilledSavesLeft)
{
    // Puts complete files in place first, so the killed saves below are replacing something and
    // there is a size to measure them by.
    app->SaveProgramSettings();
    const std::string folder = Host(L"\\Programs\\Veltrano");
    const std::uintmax_t xmlSize = fs::file_size(Host(kSettingsXml));
    // Counts names that start with a dot, which is how the temporary files are named. The order is
    // not fixed, so callers compare the number, or the names when just one is left.
    auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind(".", 0) == 0)
                names.push_back(e.path().filename().string());
        return names;
    };
    // A save of unchanged settings writes nothing; these saves have a
    // longer camera name to write.
    app->GetSettingsXML()->m_strCameraName = L"Camera named after the first save";
    // Stops a save after the first byte, halfway and one byte short of the old size. The longer
    // camera name makes the new file larger than xmlSize, so each limit is reached before the save
    // is complete.
    for (const std::uint64_t written : {std::uint64_t{1}, xmlSize / 2, xmlSize - 1})
        ASSERT_TRUE(vl::test::RunKilledAtFileSize(written, [&] { app->SaveProgramSettings(); })) << written;
    ASSERT_EQ(temporaries().size(), 3u);
    // Two more files join the three: one with the same name pattern that belongs to another file
    // and must stay, and one that belongs to the ini file.
    vl::test::WriteHostFile(folder + "/.notes.txt.0123456789abcdef.tmp", "keep");
    vl::test::WriteHostFile(folder + "/.Tessar.ini.fedcba9876543210.tmp", "left by a kill");

    app->LoadProgramSettings(nullptr, app->GetSettingsXML());
    ASSERT_EQ(temporaries().size(), 4u);   // the ini load takes only the ini's own
    // Each load clears up after its own file: the ini load above took one of the five, and this
    // one takes the three left by the killed saves.
    EXPECT_EQ(app->GetSettingsXML()->Load(CString(kSettingsXml)), 1);
    EXPECT_EQ(temporaries(), std::vector<std::string>{".notes.txt.0123456789abcdef.tmp"});
    // The size from before the kills: no interrupted save replaced or shortened the settings
    // store.
    EXPECT_EQ(fs::file_size(Host(kSettingsXml)), xmlSize);
}
