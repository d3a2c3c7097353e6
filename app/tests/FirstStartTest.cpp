// The whole first start of the program, in the program's own order: the
// framework's start hook makes the document, the main frame and the view;
// the frame's deferred start asks for the language (no "Tessar.ini" yet),
// puts the projects beside the "\Programs" folder and shows the start page;
// the surveyor creates a project there through the name dialog. The files
// on disk are then checked, and the project is opened again as the menu
// system's "open the last project" does.
#include "App.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "Menu1Dlg.h"
#include "NewProjNameDlg.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kResultNew = 57600;
constexpr int kResultOpen = 57601;

// The language chooser's answer: its first entry, English.
ModalScript PickEnglish()
{
    return ModalScript().Run([](CWnd* dlg) {
        auto* page = dynamic_cast<CMenu1Dlg*>(dlg);
        ASSERT_NE(page, nullptr);
        page->SelectItem(0);
    });
}

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        const std::string built = vl::test::ReadHostFile(vl::test::BuildDir() + "/bin/langbase.dll");
        ASSERT_FALSE(built.empty());
        vl::test::WriteHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\langbase.dll"), built);
    }
    void TearDown() override
    {
        vl::ui::test::ClearModalAnswers();
        CPrompt::ResetTestHook();
    }
};

TEST_F(FirstStartTest, NewProjectFromTheStartPage)
{
    ASSERT_FALSE(fs::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini")));
    CVeltranoApp app;
    app.SetInstrumentType(4);   // a GNSS user: no assistant

    // The language chooser: English.
    AnswerNextModal(PickEnglish());
    // The start page: new project, which opens the name dialog.
    bool startPageSeen = false;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            auto* page = dynamic_cast<CDlgStart*>(dlg);
                            ASSERT_NE(page, nullptr);
                            startPageSeen = true;
                            EXPECT_EQ(std::wstring(page->GetDataFolder()), L"\\VL Projects\\");
                        })
                        .Press(CDlgStart::IDC_NEW_PROJECT));
    // The name dialog: a name, then OK.
    AnswerNextModal(ModalScript().SetText(CNewProjNameDlg::IDC_NAME, L"Site42").Press(IDOK));

    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 10000))
        << "no project after the deferred start";
    EXPECT_TRUE(startPageSeen);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    // The new project connects the instrument of the current profile: the
    // first start's settings name no instrument (type 64), so the instrument
    // selection opens at once (closed here) and the reconnect dialog never
    // does.
    int selections = 0;
    for (const auto& record : vl::ui::test::ModalLog()) {
        EXPECT_FALSE(record.kind == L"dialog" && (record.templateId == 3398 || record.templateId == 3397));
        if (record.kind == L"dialog" && record.templateId == 63880)
            ++selections;
    }
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(app.GetInstrumentType(), 64);
    EXPECT_EQ(app.m_FirstLoadLanguage, 0);
    EXPECT_EQ(app.m_MapUpdatesEnabled, 1);
    EXPECT_EQ(app.m_ProjectShown, 1);

    // The data folder beside "\Programs", remembered with the project.
    EXPECT_EQ(std::wstring(app.m_DataPath), L"\\VL Projects\\");
    EXPECT_EQ(std::wstring(app.m_RecentProject), L"Site42");
    const std::string tessar = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini"));
    EXPECT_NE(tessar.find("DataPath=\\VL Projects\\"), std::string::npos) << tessar;
    EXPECT_NE(tessar.find("RecentProject=Site42"), std::string::npos) << tessar;

    // The project on disk.
    CVeltranoDoc* doc = app.GetProjDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::wstring(doc->GetProjectName()), L"Site42");
    for (const wchar_t* file : {L"Site42.ini", L"Site42.dbf", L"Site42_automap.csv", L"Site42.raw"})
        EXPECT_TRUE(fs::is_regular_file(vl::test::HostPath(std::wstring(L"\\VL Projects\\Site42\\") + file)))
            << vl::enc::ToUtf8(file);
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Site42\\Site42.ini"));
    EXPECT_NE(ini.find("[FILES]"), std::string::npos) << ini;
    // The raw file starts with the job header of the new project.
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Site42\\Site42.raw"));
    EXPECT_EQ(raw.rfind("JB,NMSite42,DT", 0), 0u) << raw;

    // Opening the last project again, without the page.
    const std::size_t modals = vl::ui::test::ModalLog().size();
    EXPECT_EQ(app.ChooseStartProject(1), kResultOpen);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), modals);
    EXPECT_EQ(app.IsProjectOpen(), 1);
    EXPECT_EQ(std::wstring(app.GetProjDoc()->GetProjectName()), L"Site42");
    EXPECT_EQ(app.m_SetupCheckRequest, 1);
    (void)kResultNew;

    // Opened from the start page as the deferred start-up does, by a
    // total-station user: the instrument of the profile is connected first
    // (the driver has no link yet, so the reconnect dialog asks; carry on),
    // then the station set-up check runs (no kept station: nothing to ask).
    ASSERT_NE(app.GetFirstDocTemplate(), nullptr);
    app.GetFirstDocTemplate()->OpenDocumentFile(nullptr);   // the project closes
    ASSERT_EQ(app.IsProjectOpen(), 0);
    app.SetInstrumentType(2);
    app.m_AutoReconnect = 0;
    app.m_SetupDone = 0;
    vl::ui::test::ClearModalLog();
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        auto* page = dynamic_cast<CDlgStart*>(dlg);
        ASSERT_NE(page, nullptr);
        page->SelectRow(0);
        page->OpenSelected(0);
    }));
    AnswerNextModal(ModalScript().Press(IDOK));
    app.RunDeferredStartup();
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    std::vector<UINT> dialogs;
    for (const auto& record : vl::ui::test::ModalLog())
        if (record.kind == L"dialog")
            dialogs.push_back(record.templateId == 3397 ? 3398 : record.templateId);
    EXPECT_EQ(dialogs, (std::vector<UINT>{223, 3398}));
    EXPECT_EQ(app.IsProjectOpen(), 1);
    EXPECT_EQ(app.m_SetupDone, 1);   // the station set-up check ran

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// Closing the start page without a project ends the program.
TEST_F(FirstStartTest, NoProjectEndsTheProgram)
{
    CVeltranoApp app;
    AnswerNextModal(PickEnglish());
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    ASSERT_TRUE(app.InitInstance());
    HWND frame = app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return !IsWindow(frame); }, 10000)) << "the frame stayed open";
    EXPECT_EQ(app.IsProjectOpen(), 0);
    app.ExitInstance();
}

} // namespace
