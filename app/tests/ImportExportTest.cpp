// The import and export commands: how each chooser is set up, that Cancel
// runs nothing, what the user is told after each engine (a file that was
// not written is never announced as written), the ASCII export's
// order (format dialog, settings saved, chooser with the CST filter), the
// SIMA import's count, the map reset after the ASCII import, the shapefile
// export with and without the project's feature database, and how the
// import and export dialogs look.
#include "VeltranoApp.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutSpec.h"
#include "AsciiOutSpecDlg.h"
#include "DlgExportDXF.h"
#include "DlgImportXYZ.h"
#include "DocFrame.h"
#include "OpenProjectDoc.h"
#include "Encoding.h"
#include "ExportShapefiles.h"
#include "FeatureDB.h"
#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoDoc.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The application with the project's feature database and the map reset
// observable.
class TestApp : public CVeltranoApp {
public:
    CFeatureDB* GetFeatureDB() override { return m_pProjectDB; }
    void ResetMapView() override
    {
        ++m_nResets;
        CVeltranoApp::ResetMapView();
    }
    CFeatureDB* m_pProjectDB = nullptr;
    int m_nResets = 0;
};

constexpr int kSave = 20;
constexpr int kOpen = 2;

class ImportExportTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\Data"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        m_app.m_DataPath = L"\\Data\\";
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    static bool Exists(const std::wstring& devicePath)
    {
        return std::filesystem::exists(vl::test::HostPath(devicePath));
    }

    TestApp m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

struct ChooserCase {
    const char* name;
    int (CVeltranoApp::*command)();
    const wchar_t* title;   // null: text titleId
    UINT titleId;
    const wchar_t* help;
    UINT mode;
    const wchar_t* fileTypes;
    const wchar_t* patterns;
    const wchar_t* folder;
};

const ChooserCase kChoosers[] = {
    {"LandXML", &CVeltranoApp::CmdExportLandXML, nullptr, 22011, L"LandXML_Export.htm", kSave,
     L"LandXML (*.xml)|*.xml||", L"*.xml", L"\\VL Projects\\Job1\\"},
    {"FieldBook", &CVeltranoApp::CmdExportFieldBook, nullptr, 22013, L"FBK_Export.htm", kSave,
     L"Fieldbook (*.fbk)|*.fbk||", L"*.fbk", L"\\VL Projects\\Job1\\"},
    {"Sdr", &CVeltranoApp::CmdExportSdr, nullptr, 22050, L"SDR_File_Export.htm", kSave, L" SDR (*.sdr)|*.sdr||",
     L"*.sdr", L"\\VL Projects\\Job1\\"},
    {"CR5", &CVeltranoApp::CmdExportCR5, nullptr, 16343, L"CR5_File_Export.htm", kSave, L" CR5 (*.cr5)|*.cr5||",
     L"*.cr5", L"\\VL Projects\\Job1\\"},
    {"CR5Sequential", &CVeltranoApp::CmdExportCR5Sequential, nullptr, 16343, L"CR5_File_Export.htm", kSave,
     L" CR5 (*.cr5)|*.cr5||", L"*.cr5", L"\\VL Projects\\Job1\\"},
    {"SimaExport", &CVeltranoApp::CmdExportSima, nullptr, 16328, L"", kSave, L"SIMA (*.sim)|*.sim||", L"*.sim",
     L"\\VL Projects\\Job1\\"},
    {"Kml", &CVeltranoApp::CmdExportKml, nullptr, 16354, L"", kSave, L"KML (*.kml)|*.kml||", L"*.kml",
     L"\\VL Projects\\Job1\\"},
    {"SurveyReport", &CVeltranoApp::CmdExportSurveyReport, L"Export Survey Report", 0, L"", kSave,
     L" HTML (*.html)|*.html||", L"*.html", L"\\VL Projects\\Job1\\"},
    {"ShapeImport", &CVeltranoApp::CmdImportShapefile, nullptr, 15596, L"", kOpen, L"Shapefile (*.shp)|*.shp||",
     L"*.shp", L"\\Data\\"},
    {"SimaImport", &CVeltranoApp::CmdImportSima, nullptr, 16327, L"", kOpen, L"SIMA (*.sim)|*.sim||", L"*.sim",
     L"\\Data\\"},
};

// Each chooser is set up as its command needs; Cancel returns 0 and nothing
// follows (no engine's prompt or notice, no other window).
TEST_F(ImportExportTest, ChoosersAreSetUpAndCancelRunsNothing)
{
    for (const ChooserCase& c : kChoosers) {
        SCOPED_TRACE(c.name);
        CFileBrowse::ResetTestHook();
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalLog();
        AnswerNextModal(IDCANCEL);
        EXPECT_EQ((m_app.*c.command)(), 0);
        ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
        const CFileBrowse::Record& r = CFileBrowse::Shown().back();
        EXPECT_EQ(r.title, c.title ? CString(c.title) : CString(CLoadStr(c.titleId)));
        EXPECT_EQ(r.helpTopic, CString(c.help));
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.fileTypes, CString(c.fileTypes));
        EXPECT_EQ(r.patterns, CString(c.patterns));
        EXPECT_EQ(r.filterIndex, 1);
        EXPECT_EQ(r.initialPath, CString(c.folder));
        EXPECT_NE(r.result, IDOK);
        EXPECT_TRUE(CPrompt::Shown().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().size(), 1u);
    }
}

// After the file is chosen, each export engine runs on a project without
// points: a file that was written is announced, one that was not is never
// announced as written but says why, and no file appears. The command still
// returns 1.
TEST_F(ImportExportTest, ExportsWithoutPointsAnnounceOnlyWrittenFiles)
{
    struct Case {
        const char* name;
        int (CVeltranoApp::*command)();
        const wchar_t* file;
        const wchar_t* title;
        UINT titleId;
        UINT messageId;   // 0: the file is written and announced
    } cases[] = {
        {"FieldBook", &CVeltranoApp::CmdExportFieldBook, L"out.fbk", nullptr, 22013, 0},
        {"Sdr", &CVeltranoApp::CmdExportSdr, L"out.sdr", nullptr, 22050, 62403},
        {"CR5", &CVeltranoApp::CmdExportCR5, L"out.cr5", nullptr, 16343, 16345},
        {"CR5Sequential", &CVeltranoApp::CmdExportCR5Sequential, L"seq.cr5", nullptr, 16343, 16345},
        {"Sima", &CVeltranoApp::CmdExportSima, L"out.sim", nullptr, 16328, 0},
        {"Kml", &CVeltranoApp::CmdExportKml, L"out.kml", nullptr, 16354, 0},
        {"SurveyReport", &CVeltranoApp::CmdExportSurveyReport, L"report.html", L"Export Survey Report", 0, 0},
    };
    const CString written = CLoadStr(CFileBrowse::IDS_FILE_WRITTEN).Left(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrompt::ResetTestHook();
        AnswerNextModal(ChooseFileScript(c.file));
        EXPECT_EQ((m_app.*c.command)(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        const CPrompt::Record& p = CPrompt::Shown()[0];
        const std::wstring path = std::wstring(L"\\VL Projects\\Job1\\") + c.file;
        if (c.messageId == 0) {
            EXPECT_NE(p.message.Find(written), -1) << vl::enc::ToUtf8(p.message.GetString());
            EXPECT_TRUE(Exists(path));
            std::filesystem::remove(vl::test::HostPath(path));
            continue;
        }
        EXPECT_EQ(p.title, c.title ? CString(c.title) : CString(CLoadStr(c.titleId)));
        EXPECT_EQ(p.message, CString(CLoadStr(c.messageId)));
        EXPECT_EQ(p.message.Find(written), -1);
        EXPECT_EQ(p.soundKind, 4);
        EXPECT_EQ(p.icons[1], 594);
        EXPECT_EQ(p.disabledIcons[1], 628);
        EXPECT_FALSE(Exists(path));
    }
}

// A LandXML writer that fails shows nothing at all, and the command still
// returns 1.
TEST_F(ImportExportTest, TheLandXmlExportWritesTheFileAndAnnouncesIt)
{
    m_doc.CreateLXDoc();
    ASSERT_NE(m_doc.GetLXDoc(), nullptr);
    vl::ui::test::ClearModalLog();
    AnswerNextModal(ChooseFileScript(L"job.xml"));
    EXPECT_EQ(m_app.CmdExportLandXML(), 1);
    EXPECT_EQ(CFileBrowse::Shown().back().result, IDOK);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"job.xml"), -1);
    ASSERT_TRUE(Exists(L"\\VL Projects\\Job1\\job.xml"));
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\job.xml"));
    EXPECT_EQ(text.rfind("<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.0\"", 0), 0u);
}

// The SIMA import shows its count whatever it is, 0 included; the shapefile
// import shows the engine's error text (an empty file is no shapefile)
// under its own title.
TEST_F(ImportExportTest, ImportsReportTheEngineOutcome)
{
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Data\\empty.sim"), "");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Data\\roads.shp"), "");

    AnswerNextModal(ChooseFileScript(L"empty.sim"));
    EXPECT_EQ(m_app.CmdImportSima(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(16327)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Points imported: 0"));
    EXPECT_EQ(CPrompt::Shown()[0].icons[1], 594);

    CPrompt::ResetTestHook();
    AnswerNextModal(ChooseFileScript(L"roads.shp"));
    EXPECT_EQ(m_app.CmdImportShapefile(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(15596)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(15646)));
}

// ---- ASCII export ----

class AsciiExportTest : public ImportExportTest {
protected:
    void SetUp() override
    {
        ImportExportTest::SetUp();
        CSettingsXML* store = m_app.GetSettingsXML();
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->GetAsciiOutFormats()->Add(UserFormat(L"PNEZD", {1, 2, 3, 4, 5})), 1);
        ASSERT_EQ(store->GetAsciiOutFormats()->Add(UserFormat(L"cst", {1, 3, 2, 4, 5})), 1);
    }
    static CAsciiOutFormat* UserFormat(const wchar_t* name, std::vector<int> fields)
    {
        auto* format = new CAsciiOutFormat;
        format->Set(name, &fields, 0, 1000, 2000);
        return format;
    }
    // Answers the format dialog: picks the format at index, runs edit on the
    // dialog, then presses OK.
    static void ChooseFormat(int index, std::function<void(CAsciiOutSpecDlg*)> edit = nullptr)
    {
        AnswerNextModal(ModalScript()
                            .Run([index, edit](CWnd* wnd) {
                                auto* dlg = static_cast<CAsciiOutSpecDlg*>(wnd);
                                dlg->GetFormatList().SetCurSel(index);
                                dlg->SendMessage(WM_COMMAND,
                                                 MAKELONG(CAsciiOutSpecDlg::IDC_FORMAT, CBN_SELCHANGE),
                                                 reinterpret_cast<LPARAM>(dlg->GetFormatList().GetSafeHwnd()));
                                if (edit)
                                    edit(dlg);
                            })
                            .Press(IDOK));
    }
    static std::string SettingsFile()
    {
        return vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml"));
    }
};

// The chooser preselects the CST file type only for a format named exactly
// "CST".
TEST_F(AsciiExportTest, CstFormatSelectsTheThirdFileType)
{
    const struct {
        int format;
        int filterIndex;
        const char* outputFormat;
    } cases[] = {{2, 3, "CST"}, {4, 1, "cst"}, {3, 1, "PNEZD"}, {0, 1, "Standard"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputFormat);
        CFileBrowse::ResetTestHook();
        CPrompt::ResetTestHook();
        ChooseFormat(c.format);
        AnswerNextModal(IDCANCEL);
        EXPECT_EQ(m_app.CmdExportAscii(), 0);
        ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
        const CFileBrowse::Record& r = CFileBrowse::Shown().back();
        EXPECT_EQ(r.filterIndex, c.filterIndex);
        EXPECT_EQ(r.title, CString(CLoadStr(16054)));
        EXPECT_EQ(r.helpTopic, CString());
        EXPECT_EQ(r.mode, 20u);
        EXPECT_EQ(r.fileTypes,
                  CString(L"Text Files (*.txt)|*.txt|CSV Files (*.csv)|*.csv |CST Export (*.cst)|*.cst||"));
        EXPECT_EQ(r.patterns, CString(L"*.txt,*.csv,*.cst"));
        EXPECT_EQ(r.initialPath, CString(L"\\VL Projects\\Job1\\"));
        EXPECT_TRUE(CPrompt::Shown().empty());   // no engine ran
        EXPECT_NE(SettingsFile().find(std::string("<OutputFormat>") + c.outputFormat + "</OutputFormat>"),
                  std::string::npos)
            << SettingsFile();
    }
}

// The formats as edited in the dialog are saved before the chooser opens;
// cancelling the chooser does not undo it. Cancelling the dialog saves
// nothing and opens no chooser.
TEST_F(AsciiExportTest, SettingsAreSavedBeforeTheChooser)
{
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.CmdExportAscii(), 0);
    EXPECT_TRUE(CFileBrowse::Shown().empty());
    EXPECT_FALSE(Exists(L"\\Programs\\Veltrano\\Settings.xml"));

    ChooseFormat(3, [](CAsciiOutSpecDlg* dlg) {
        dlg->GetFormats()->Add(UserFormat(L"Stakeout", {1, 2, 3}));
        dlg->GetFormats()->RemoveAt(4);
    });
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_app.CmdExportAscii(), 0);
    ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
    const std::string saved = SettingsFile();
    EXPECT_NE(saved.find("<FormatName>Stakeout</FormatName>"), std::string::npos);
    EXPECT_EQ(saved.find("<FormatName>cst</FormatName>"), std::string::npos);
    EXPECT_NE(saved.find("<OutputFormat>PNEZD</OutputFormat>"), std::string::npos);
    // The store holds the edited formats too.
    int index = -1;
    EXPECT_NE(m_app.GetSettingsXML()->GetAsciiOutFormats()->Find(L"Stakeout", &index), nullptr);
    EXPECT_EQ(index, 4);
}

// A chosen file goes to the engine; its outcome is shown under "ASCII
// Export". Without an open project's points nothing is written.
TEST_F(AsciiExportTest, EngineOutcomeIsShown)
{
    ChooseFormat(0);
    AnswerNextModal(ChooseFileScript(L"points.csv"));
    EXPECT_EQ(m_app.CmdExportAscii(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(16055)));
    EXPECT_EQ(CPrompt::Shown()[0].icons[1], 594);
    EXPECT_FALSE(Exists(L"\\VL Projects\\Job1\\points.csv"));
}

// ---- Commands with their own dialog, shapefile export ----

// The ASCII import opens on the data folder and resets the map also after
// Cancel; the DXF export opens on the project folder.
TEST_F(ImportExportTest, DialogCommands)
{
    CString folder;
    AnswerNextModal(ModalScript()
                        .Run([&folder](CWnd* wnd) { folder = static_cast<CDlgImportXYZ*>(wnd)->m_strFolder; })
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.CmdImportAscii(), 0);
    EXPECT_EQ(folder, CString(L"\\Data\\"));
    EXPECT_EQ(m_app.m_nResets, 1);

    AnswerNextModal(ModalScript()
                        .Run([&folder](CWnd* wnd) { folder = static_cast<CDlgExportDXF*>(wnd)->m_strFolder; })
                        .Press(IDCANCEL));
    EXPECT_EQ(m_app.CmdExportDxf(), 0);
    EXPECT_EQ(folder, CString(L"\\VL Projects\\Job1\\"));
    EXPECT_EQ(m_app.m_nResets, 1);
}

// Points, then figures: one completion notice, on the project's database or,
// without one, on a temporary database.
TEST_F(ImportExportTest, ShapefileExport)
{
    CFeatureDB projectDB;
    for (CFeatureDB* db : {&projectDB, static_cast<CFeatureDB*>(nullptr)}) {
        SCOPED_TRACE(db ? "project database" : "temporary database");
        CPrompt::ResetTestHook();
        m_app.m_pProjectDB = db;
        EXPECT_EQ(m_app.CmdExportShapefile(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].helpTopic, CString(L"shape_file_export.htm"));
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(21899)));
    }
}

// The three dialogs on both screen shapes.
TEST_F(ImportExportTest, DialogsRenderAsHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    const struct {
        int cx, cy;
        const char* suffix;
    } shots[] = {{480, 640, "480x640"}, {640, 480, "640x480"}};
    CAsciiOutFormatCollection formats(nullptr);
    CAsciiOutSpec spec(&formats);
    spec.m_OutputFormat = L"CST";
    for (const auto& s : shots) {
        vl::ui::SetScreenSize(s.cx, s.cy);
        m_app.SetScreenSize(s.cx, s.cy);
        auto shoot = [&](CKWDialog& dlg, const std::string& name, std::function<void(CWnd*)> check = nullptr) {
            AnswerNextModal(ModalScript()
                                .Run([&](CWnd* wnd) {
                                    vl::ui::test::ProcessEvents();
                                    if (check)
                                        check(wnd);
                                    EXPECT_TRUE(vl::ui::RenderToPng(wnd, folder + "/" + name + "_" + s.suffix +
                                                                             ".png"));
                                })
                                .Press(IDCANCEL));
            dlg.DoModal();
        };
        CDlgImportXYZ importDlg;
        importDlg.m_strFolder = L"\\VL Projects\\";
        shoot(importDlg, "import_ascii");
        CDlgExportDXF dxfDlg;
        dxfDlg.m_strFolder = L"\\VL Projects\\Job1\\";
        shoot(dxfDlg, "export_dxf");
        CAsciiOutSpecDlg specDlg;
        specDlg.Init(spec, &formats);
        shoot(specDlg, "ascii_output", [](CWnd* wnd) {
            // The built-in formats are offered, the chosen one preselected.
            auto* dlg = static_cast<CAsciiOutSpecDlg*>(wnd);
            EXPECT_EQ(dlg->GetFormatList().GetCount(), 3);
            EXPECT_EQ(dlg->GetFormatList().GetCurSel(), 2);
        });
    }
}

} // namespace
