// Shared set-up of the control bar tests: the built langbase.dll as the base
// library, an application object, and a plain frame window (at the
// handheld's screen size) that hosts the bars and records the commands that
// reach it.
#pragma once

#include "App.h"
#include "Dc.h"
#include "Frame.h"
#include "KWToolbar.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "Encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vl::test {

// A frame that records the commands its bars hand on.
class BarHostFrame : public CFrameWnd {
public:
    std::vector<UINT> m_Commands;
    std::vector<HWND> m_Senders;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_Commands.push_back(LOWORD(wParam));
        m_Senders.push_back(reinterpret_cast<HWND>(lParam));
        return TRUE;
    }
};

// The map area of the test frame: a light map sheet with a grid, so that the
// rendered screens show where the map is.
class MapStandIn : public CWnd {
public:
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        CRect rc;
        GetClientRect(&rc);
        dc->FillSolidRect(&rc, RGB(244, 246, 240));
        for (int x = rc.left; x < rc.right; x += 40)
            dc->FillSolidRect(x, rc.top, 1, rc.Height(), RGB(220, 226, 214));
        for (int y = rc.top; y < rc.bottom; y += 40)
            dc->FillSolidRect(rc.left, y, rc.Width(), 1, RGB(220, 226, 214));
        return TRUE;
    }
};

class BarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        m_base = vl::res::ResourceLibrary::LoadHost(BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_base) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_base.get());
        MakeFrame(480, 640);
    }
    void TearDown() override
    {
        DestroyFrame();
        vl::ui::SetScreenSize(480, 640);
        vl::res::SetBase(nullptr);
    }

    void MakeFrame(int w, int h)
    {
        DestroyFrame();
        vl::ui::SetScreenSize(w, h);
        m_frame = new BarHostFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Bars", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, w, h)));
        m_map = std::make_unique<MapStandIn>();
        ASSERT_TRUE(m_map->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_frame,
                                  AFX_IDW_PANE_FIRST));
    }
    void DestroyFrame()
    {
        if (m_frame) {
            m_frame->DestroyWindow();   // the frame deletes itself
            m_frame = nullptr;
        }
        m_map.reset();
    }

    // Lays the frame out, runs the bars' layout passes and writes a picture of
    // the frame into the build's shots folder (and into $VL_RENDER_DIR).
    void Render(const std::string& file)
    {
        m_frame->RecalcLayout();
        vl::ui::test::ProcessEvents();
        const std::filesystem::path dir = std::filesystem::path(BuildDir()) / "shots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / file).string();
        ASSERT_TRUE(vl::ui::RenderToPng(m_frame, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        vl::test::KeepRendering(path);
    }

    // The rectangle of a control of a bar, in the bar's client coordinates.
    static CRect ControlRect(CWnd* bar, UINT id)
    {
        CRect rc;
        CWnd* w = bar->GetDlgItem(static_cast<int>(id));
        if (!w)
            return rc;
        w->GetWindowRect(&rc);
        bar->ScreenToClient(&rc);
        return rc;
    }
    static bool IsShown(CWnd* bar, UINT id)
    {
        CWnd* w = bar->GetDlgItem(static_cast<int>(id));
        return w && (w->GetStyle() & WS_VISIBLE) != 0;
    }
    static CString TextOf(CWnd* bar, UINT id)
    {
        CString text;
        if (CWnd* w = bar->GetDlgItem(static_cast<int>(id)))
            w->GetWindowText(text);
        return text;
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_base;
    CVeltranoApp m_app;
    BarHostFrame* m_frame = nullptr;
    std::unique_ptr<MapStandIn> m_map;
};

} // namespace vl::test
