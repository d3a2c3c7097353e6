// The whole first start of the program, in the program's own order: the
// framework's start hook makes the document, the main frame and the view;
// the frame's deferred start asks for the language (no "Tessar.ini" yet),
// puts the projects beside the "\Programs" folder and shows the start page;
// the surveyor creates a project there through the name dialog. The files
// on disk are then checked, and the project is opened again as the menu
// system's "open the last project" does.
#include "App.h"
#include "ComboTestSupport.h"
#include "InstProfDlg.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "FreshProgramTest.h"
#include "GridCtrl.h"
#include "ListPageDlg.h"
#include "MainFrm.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "Menu1Dlg.h"
#include "NewProjNameDlg.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinRegistry.h"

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

using FirstStartTest = FreshProgramTest;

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
                            // No project yet: the list says how to make one.
                            EXPECT_TRUE(page->GetList().IsEmptyHintShown());
                            std::filesystem::create_directories(vl::test::BuildDir() + "/screenshots");
                            EXPECT_TRUE(vl::ui::RenderToPng(
                                dlg, vl::test::BuildDir() + "/screenshots/start_page_empty_480x640.png"));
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
        if (record.kind == L"dialog" && record.templateId == CInstProfDlg::IDD)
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
    // The raw file starts with the version comment and the job header of
    // the new project.
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Site42\\Site42.raw"));
    EXPECT_EQ(raw.rfind("\xEF\xBB\xBF--Veltrano v 11.5.0.692 (2023-03-17)\r\nJB,NMSite42,DT", 0), 0u) << raw;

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

// The first start of a test: English, then a new project of this name from
// the start page; returns when the project is open.
void StartWithNewProject(CVeltranoApp& app, const wchar_t* name)
{
    AnswerNextModal(PickEnglish());
    AnswerNextModal(ModalScript().Press(CDlgStart::IDC_NEW_PROJECT));
    AnswerNextModal(ModalScript().SetText(CNewProjNameDlg::IDC_NAME, name).Press(IDOK));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 10000))
        << "no project after the deferred start";
}

std::wstring RegistryStatus()
{
    std::wstring value;
    vl::reg::GetString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tessarine Software, Inc.\\Veltrano", L"StatusRunning", value);
    return value;
}

// The instrument chosen by tapping its row in the chooser that opens with the
// new project: the instrument bar is laid out at once, beside the map.
TEST_F(FirstStartTest, ChosenInstrumentShowsItsBarAtOnce)
{
    CVeltranoApp app;
    AnswerNextModal(PickEnglish());
    AnswerNextModal(ModalScript().Press(CDlgStart::IDC_NEW_PROJECT));
    AnswerNextModal(ModalScript().SetText(CNewProjNameDlg::IDC_NAME, L"Bar").Press(IDOK));
    CPrompt::ScriptAnswer(2);   // no default automap template: go on without choosing one
    int selected = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            auto* page = dynamic_cast<CInstProfDlg*>(dlg);
                            ASSERT_NE(page, nullptr);
                            // The demo choice and its total-station entry.
                            vl::ui::test::Tap(page->GetDlgItem(CInstProfDlg::IDC_DEMO), POINT {6, 6});
                            vl::test::ChooseByData(page, CInstProfDlg::IDC_PROFILES, 3);
                            selected = page->GetDemoIsTotalStation();
                        })
                        .Press(IDOK));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 10000));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(app.GetInstrumentType(), 3);
    vl::ui::test::ProcessEvents();
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CWnd* bar = frame->GetT2Bar();
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    EXPECT_TRUE(bar->IsWindowVisible());
    CRect barRect;
    bar->GetWindowRect(&barRect);
    EXPECT_GT(barRect.Width(), 0);
    EXPECT_GT(barRect.Height(), 0);
    // The map gives the bar its room.
    CRect mapRect;
    frame->GetActiveView()->GetWindowRect(&mapRect);
    EXPECT_FALSE(CRect().IntersectRect(&mapRect, &barRect));
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// After the frame is resized the topo bar's label shows the bar's colour
// around its text, not what was on the screen before.
TEST_F(FirstStartTest, TopoBarLabelKeepsItsBackgroundAfterAResize)
{
    CVeltranoApp app;
    StartWithNewProject(app, L"Resize");
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CWnd* bar = reinterpret_cast<CWnd*>(frame->GetTopoToolbar());
    ASSERT_TRUE(bar && bar->GetSafeHwnd());
    CWnd* label = bar->GetDlgItem(949);
    ASSERT_NE(label, nullptr);
    for (const CSize size : {CSize(640, 480), CSize(480, 640)}) {
        vl::ui::test::ResizeFromDesktop(frame, size.cx, size.cy);
        const vl::ui::test::Picture picture = vl::ui::test::ScreenPicture(bar);
        ASSERT_GT(picture.width, 0);
        CRect rc;
        label->GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        // The label's last rows and columns hold no text.
        const COLORREF barColour = picture.At(rc.right + 1 < picture.width ? rc.right : rc.left - 1, rc.bottom - 1);
        int black = 0;
        for (int x = rc.left; x < rc.right; ++x)
            black += picture.At(x, rc.bottom - 1) == RGB(0, 0, 0);
        for (int y = rc.top; y < rc.bottom; ++y)
            black += picture.At(rc.right - 1, y) == RGB(0, 0, 0);
        EXPECT_EQ(black, 0) << size.cx << "x" << size.cy << " label " << rc.left << "," << rc.top << " " << rc.Width()
                            << "x" << rc.Height() << " bar colour " << std::hex << barColour;
        const std::string shot = vl::test::DeviceRoot() + "/topo_after_resize_" + std::to_string(size.cx) + ".png";
        ASSERT_TRUE(vl::ui::RenderToPng(frame, shot));
        vl::test::KeepRendering(shot);
    }
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// The desktop's close button ends the program as its own exit does: asked
// first, then the managers stop, both settings files are written and the
// running status is "NO". Declined, nothing ends.
TEST_F(FirstStartTest, ClosingTheWindowEndsAsTheExitDoes)
{
    CVeltranoApp app;
    StartWithNewProject(app, L"Closing");
    CWnd* frame = app.m_pMainWnd;
    ASSERT_NE(frame, nullptr);
    const HWND hwnd = frame->GetSafeHwnd();
    EXPECT_EQ(RegistryStatus(), L"YES");
    const std::string tessar = vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini");
    const std::string settings = vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml");
    fs::remove(tessar);
    fs::remove(settings);

    // The instrument chosen in this session: a total station.
    app.SetInstrumentType(2);
    const std::size_t promptsBefore = CPrompt::Shown().size();
    CPrompt::ScriptAnswer(0);
    vl::ui::test::CloseFromDesktop(frame);
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(fs::exists(tessar));
    EXPECT_EQ(RegistryStatus(), L"YES");

    CPrompt::ScriptAnswer(1);
    vl::ui::test::CloseFromDesktop(frame);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return !IsWindow(hwnd); }, 5000)) << "the frame stayed open";
    EXPECT_EQ(CPrompt::Shown().size(), promptsBefore + 2);
    EXPECT_EQ(RegistryStatus(), L"NO");
    const std::string ini = vl::test::ReadHostFile(tessar);
    EXPECT_NE(ini.find("RecentProject=Closing"), std::string::npos) << ini;
    const std::string xml = vl::test::ReadHostFile(settings);
    EXPECT_NE(xml.find("<INSTRUMENT"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Type>2</Type>"), std::string::npos) << xml;
    app.ExitInstance();
}

// Every start after the first finds the frame and its dialogs covering the
// whole screen in both orientations: the input panel opened by the deferred
// start takes no room here.
TEST_F(FirstStartTest, SecondStartIsFullScreen)
{
    const CSize before = vl::ui::GetScreenSize();
    {
        CVeltranoApp first;
        StartWithNewProject(first, L"Again");
        first.ExitProgram();
        vl::ui::test::ProcessEvents();
        first.ExitInstance();
    }
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        const int width = landscape ? 640 : 480;
        const int height = landscape ? 480 : 640;
        vl::ui::SetScreenSize(width, height);
        // The program before ended its message loop; the next process starts
        // without that request.
        vl::ui::test::Reset();
        CVeltranoApp second;
        CRect pageRect;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            auto* page = dynamic_cast<CDlgStart*>(dlg);
            ASSERT_NE(page, nullptr);
            page->GetWindowRect(&pageRect);
            // A double tap on the project's row opens it.
            auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
            ASSERT_NE(grid, nullptr);
            CRect cell;
            ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
            vl::ui::test::Tap(grid, cell.CenterPoint(), true);
        }));
        // The instrument chooser that follows at the first of these starts:
        // the total station demo, kept for the next.
        if (!landscape)
            AnswerNextModal(ModalScript()
                            .Run([](CWnd* dlg) {
                                vl::ui::test::ProcessEvents();
                                auto* page = dynamic_cast<CInstProfDlg*>(dlg);
                                ASSERT_NE(page, nullptr);
                                vl::ui::test::Tap(page->GetDlgItem(CInstProfDlg::IDC_DEMO), POINT {6, 6});
                                vl::test::ChooseByData(page, CInstProfDlg::IDC_PROFILES, 3);
                            })
                            .Press(IDOK));
        ASSERT_TRUE(second.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return second.IsProjectOpen() == 1; }, 10000)) << [] {
            std::string log;
            for (const auto& r : vl::ui::test::ModalLog())
                log += vl::enc::ToUtf8(r.kind) + " " + std::to_string(r.templateId) + " " + std::to_string(r.result) + " " + vl::enc::ToUtf8(r.text) + "\n";
            for (const auto& p : CPrompt::Shown())
                log += vl::enc::ToUtf8(std::wstring(p.message)) + "\n";
            return log;
        }();
        vl::ui::test::ProcessEvents();
        CWnd* frame = second.m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        frame->UpdateWindow();
        vl::ui::test::ProcessEvents();
        CRect frameRect;
        frame->GetWindowRect(&frameRect);
        EXPECT_EQ(frameRect.Width(), width);
        EXPECT_EQ(frameRect.Height(), height);
        EXPECT_EQ(pageRect.Width(), width);
        EXPECT_EQ(pageRect.Height(), height);
        // A dialog opened now covers the frame's whole client area.
        CRect dialogRect;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            dlg->GetWindowRect(&dialogRect);
            const std::string shot = vl::test::DeviceRoot() + (landscape ? "/second_start_page_landscape.png"
                                                                          : "/second_start_page_portrait.png");
            ASSERT_TRUE(vl::ui::RenderToPng(dlg, shot));
            vl::test::KeepRendering(shot);
        }));
        second.ChooseStartProject(0);
        EXPECT_EQ(dialogRect.Width(), width);
        EXPECT_EQ(dialogRect.Height(), height);

        const std::string shot = vl::test::DeviceRoot() + (landscape ? "/second_start_frame_landscape.png"
                                                                      : "/second_start_frame_portrait.png");
        ASSERT_TRUE(vl::ui::RenderToPng(frame, shot));
        vl::test::KeepRendering(shot);
        second.ExitProgram();
        vl::ui::test::ProcessEvents();
        second.ExitInstance();
    }
    vl::ui::SetScreenSize(before.cx, before.cy);
}

} // namespace
