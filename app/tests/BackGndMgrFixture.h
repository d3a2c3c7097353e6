// Test support: the layer manager of the program's main frame on an open
// project "Job1" (not loaded), drawing into a collection of the test's own,
// with the corpus drawing every_r2000.dxf as "site.dxf" in the project folder.
#pragma once

#include "BackGndMgrDlg.h"
#include "DXFCollectionVL.h"
#include "DocView.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Reports an open project named "Job1" with nothing loaded, so code that asks the document for its
// project gets a fixed answer.
class BackGndProjectDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

class BackGndMgrTest : public LangbaseTest {
protected:
    // Width and height size both the screen and the frame, so 480 by 640 gives portrait. A failed
    // assertion returns from here only, leaving later members null.
    void Open(int width, int height)
    {
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        vl::ui::SetScreenSize(width, height);
        m_doc = new BackGndProjectDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        // Kept apart from the frame pointer so that TearDown can ask whether the window still
        // exists without touching the frame object.
        m_hwnd = m_frame->GetSafeHwnd();
        m_frame->InitialUpdateFrame(m_doc, TRUE);
        m_frame->RecalcBars(0);
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        m_mgr = m_app.GetBackgroundMgrDlg();
        ASSERT_NE(m_mgr, nullptr);
        // Layers are drawn into m_dxf, where tests look them up to compare with the nodes' entity
        // pointers.
        m_mgr->SetDrawingTarget(&m_dxf, m_app.GetNDCModel());
        m_mgr->SetProjectFolder(L"\\VL Projects\\Job1\\");
        // The corpus drawing in the project folder and a copy below it.
        const std::string corpus = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/dxf/every_r2000.dxf");
        // This only puts the file on disk; no layer exists until a test calls ReloadFile.
        vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\site.dxf"), corpus);
    }
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // tested here.
        if (!HasFatalFailure())
            Open(480, 640);
    }
    void TearDown() override
    {
        // Null when Open stopped early. Nodes point at layer objects in m_dxf, so they are cleared
        // while it still exists.
        if (m_mgr)
            m_mgr->ClearLayers();
        if (m_frame && IsWindow(m_hwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }
    std::string Shot(const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/screenshots";
        std::filesystem::create_directories(dir);
        return dir + "/" + name;
    }
    // Null when no node matches, which the removal tests rely on.
    RecTree* Node(int kind, const wchar_t* text) { return m_mgr->FindNode(kind, text); }
    // Taps the check icon of a node's tree item.
    void TapIcon(RecTree* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->item, nullptr);
        CRect text;
        // TRUE asks for the text's rectangle alone. The call fails for an item under a collapsed
        // parent, so expand the parent first.
        ASSERT_TRUE(m_mgr->GetTree().GetItemRect(node->item, &text, TRUE));
        // The icon lies left of the text: with text starting at x 40, the tap lands at x 31,
        // halfway down the row.
        vl::ui::test::Tap(&m_mgr->GetTree(), POINT{text.left - 9, text.CenterPoint().y});
        vl::ui::test::ProcessEvents();
    }

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    BackGndProjectDoc* m_doc = nullptr;
    HWND m_hwnd = nullptr;
    CBackGndMgrDlg* m_mgr = nullptr;
    // Declared last, so destroyed first, before m_app.
    DXFCollectionVL m_dxf;
};

