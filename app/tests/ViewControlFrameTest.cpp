// The bars inside the program's main frame: the view control bar switches
// the map view window's tools, and a mode bar's close button switches its
// tool off through the frame.
#include "AreaToolbar.h"
#include "BackGndMgrDlg.h"
#include "DocView.h"
#include "Encoding.h"
#include "MainFrm.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"
#include "LoadStr.h"

#include <filesystem>

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Builds a live main frame around a view and a document that reports itself open, then taps
// buttons on its bars and checks the state that the bar, the view and the frame report. The
// fixture makes the frame afresh for each test and destroys it afterwards; the help tests write
// their pages to disk first and then go through the same set-up. Taps are followed by event
// processing, so an expectation sees their effects.
class OpenProjectDocViewControlFrame : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

class BarsInFrameTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base class only returns from its own SetUp, so it has to be asked
        // for here before a frame is built. TearDown still runs then and finds m_frame null.
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        vl::ui::SetScreenSize(480, 640);
        auto* doc = new OpenProjectDocViewControlFrame;
        // Create makes the view from this context and ties it to the document, so both members
        // have to be set before the call.
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        // Kept beside m_frame because an MFC frame by default deletes itself with its window: the
        // handle can still be tested when the pointer no longer can.
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
    }
    void TearDown() override
    {
        // If Create failed, m_hwnd is still null and there is no window to destroy.
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    static void Tap(CWnd* bar, UINT id)
    {
        // A missing button ends only this helper, not the test that called it.
        CWnd* button = bar->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        vl::ui::test::Tap(button, POINT{4, 4});
        vl::ui::test::ProcessEvents();
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};

TEST_F(BarsInFrameTest, TheViewControlBarSwitchesTheMapViewsTools)
{
    CViewControlDlg* bar = m_frame->GetViewControlBar();
    CVeltranoView* view = m_frame->GetVeltranoView();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(view, nullptr);
    if (!m_app.GetNDCView())
        GTEST_SKIP() << "the map view was not made in this set-up";
    Tap(bar, CViewControlDlg::IDC_ZOOM);
    EXPECT_EQ(bar->GetMapTool(), CViewControlDlg::TOOL_ZOOM);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolZoom);
    Tap(bar, CViewControlDlg::IDC_PAN);
    EXPECT_EQ(view->GetMapTool(), CVeltranoView::kToolPan);
    // A second tap on the active tool switches it off, in the bar and in the view.
    Tap(bar, CViewControlDlg::IDC_PAN);
    EXPECT_EQ(bar->GetMapTool(), CViewControlDlg::TOOL_NONE);
    EXPECT_NE(view->GetMapTool(), CVeltranoView::kToolPan);
    // A selection mode set by the frame clears the bar's tool.
    Tap(bar, CViewControlDlg::IDC_ZOOMWINDOW);
    // The tap just before gives the bar a tool to lose; without it TOOL_NONE would be left over
    // from the pan step.
    m_frame->SetSelectMode(2, nullptr);
    EXPECT_EQ(bar->GetMapTool(), CViewControlDlg::TOOL_NONE);
}

TEST_F(BarsInFrameTest, TheLayersButtonShowsTheBackgroundLayerManager)
{
    CViewControlDlg* bar = m_frame->GetViewControlBar();
    ASSERT_NE(bar, nullptr);
    // The layers button is used from page 1, so the page is turned and checked first.
    Tap(bar, CViewControlDlg::IDC_PAGE);
    ASSERT_EQ(bar->GetPage(), 1);
    Tap(bar, CViewControlDlg::IDC_LAYERS);
    CBackGndMgrDlg* dlg = m_app.GetBackgroundMgrDlg();
    ASSERT_NE(dlg, nullptr);
    // Not a fatal check, so that the dialog is still closed below when it fails.
    EXPECT_TRUE(dlg->GetSafeHwnd() && dlg->IsWindowVisible());
    if (dlg->GetSafeHwnd())
        dlg->CloseModeless();
}

TEST_F(BarsInFrameTest, AModeBarsCloseButtonEndsItsTool)
{
    m_frame->ShowAreaToolbar(1);
    ASSERT_EQ(m_frame->GetCurrentMode(), 25);
    auto* bar = dynamic_cast<CAreaToolbar*>(m_frame->GetActiveBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IsStarted(), 1);
    Tap(bar, CKWToolbar::kCloseCommand);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    // The bar is still read after its close button, so closing has to hide the bar and not delete
    // it.
    EXPECT_FALSE(bar->IsWindowVisible());
}

// The frame with two help pages installed before it starts: the display
// bar's and the survey mode's.
class HelpPagesTest : public BarsInFrameTest {
protected:
    void SetUp() override
    {
        const std::string help = vl::test::DeviceRoot() + "/Tessarine/Help";
        std::filesystem::create_directories(help);
        vl::test::WriteHostFile(help + "/display_toolbar.htm", "<html></html>");
        vl::test::WriteHostFile(help + "/Topo_Toolbar.htm", "<html></html>");
        BarsInFrameTest::SetUp();
    }
};

TEST_F(HelpPagesTest, TheHelpMenuListsOnlyThePagesThatExist)
{
    CViewControlDlg* bar = m_frame->GetViewControlBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(m_frame->GetCurrentMode(), 3);
    std::vector<CString> rows;
    // The hook gets the menu's rows and returns the index of the chosen one. It holds a reference
    // to the local rows, so it must not be called once this test has ended.
    CViewControlDlg::SetHelpChoiceHook([&](const std::vector<CString>& r) {
        rows = r;
        return 1;   // the current tool's page
    });
    vl::ui::test::RecordShellOpens(true);
    vl::ui::test::ClearShellOpens();
    Tap(bar, CViewControlDlg::IDC_PAGE);   // the page with the help button; states refreshed
    EXPECT_TRUE(bar->GetDlgItem(CViewControlDlg::IDC_HELP)->IsWindowEnabled());
    Tap(bar, CViewControlDlg::IDC_HELP);
    ASSERT_EQ(rows.size(), 3u);   // the bar, the current tool, and the program's line
    EXPECT_EQ(rows[0], CString(CLoadStr(26275)));
    EXPECT_EQ(rows[1], CString(CLoadStr(26277)));
    ASSERT_EQ(vl::ui::test::ShellOpens().size(), 1u);
    EXPECT_NE(vl::ui::test::ShellOpens()[0].find(L"Topo_Toolbar.htm"), std::wstring::npos);
    // The program's line opens nothing.
    CViewControlDlg::SetHelpChoiceHook([](const std::vector<CString>& r) { return static_cast<int>(r.size()) - 1; });
    // Without this the page opened by the first choice would still be in the list.
    vl::ui::test::ClearShellOpens();
    Tap(bar, CViewControlDlg::IDC_HELP);
    EXPECT_TRUE(vl::ui::test::ShellOpens().empty());
    // The hook is set on the class, not on this bar, and would otherwise stay for later tests.
    CViewControlDlg::SetHelpChoiceHook(nullptr);
}

} // namespace
