// Fixture of the map bar tests of the points subsystem (point and line
// selection, patterns): the point-test project, a host frame at the
// handheld's screen size with a map sheet, and rendering to PNG.
#pragma once

#include "Dc.h"
#include "Frame.h"
#include "KWToolbar.h"
#include "PointsTestSupport.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pointstest {

// A light map sheet with a grid, so that the pictures show where the map is.
class MapSheet : public CWnd {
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

class PointBarsTest : public PointsTest {
protected:
    void TearDown() override
    {
        DestroyHost();
        vl::ui::SetScreenSize(480, 640);
        PointsTest::TearDown();
    }
    // A visible frame of w x h with the map sheet; the bar is made on it.
    CFrameWnd* MakeHost(int w, int h)
    {
        DestroyHost();
        vl::ui::SetScreenSize(w, h);
        m_host = new CFrameWnd;
        if (!m_host->Create(nullptr, L"Map", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, w, h)))
            return nullptr;
        m_sheet = std::make_unique<MapSheet>();
        m_sheet->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_host, AFX_IDW_PANE_FIRST);
        return m_host;
    }
    void DestroyHost()
    {
        if (m_host) {
            m_host->DestroyWindow();   // the frame deletes itself
            m_host = nullptr;
        }
        m_sheet.reset();
    }
    // Lays the host out, runs the bar's layout and writes the picture.
    void Render(CKWToolbar& bar, const std::string& file)
    {
        m_host->RecalcLayout();
        bar.LayoutNow();
        vl::ui::test::ProcessEvents();
        const std::filesystem::path dir = std::filesystem::path(vl::test::BuildDir()) / "shots";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / file).string();
        ASSERT_TRUE(vl::ui::RenderToPng(m_host, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        vl::test::KeepRendering(path);
    }
    // A control's rectangle in the bar's client coordinates.
    static CRect ControlRectOf(CWnd& bar, UINT id)
    {
        CRect rc;
        if (CWnd* w = bar.GetDlgItem(static_cast<int>(id))) {
            w->GetWindowRect(&rc);
            bar.ScreenToClient(&rc);
        }
        return rc;
    }
    // Taps the centre of a control of the bar.
    static void TapControl(CWnd* bar, UINT id)
    {
        CWnd* w = bar->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(w, nullptr) << id;
        CRect rc;
        w->GetClientRect(&rc);
        vl::ui::test::Tap(w, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    CFrameWnd* m_host = nullptr;
    std::unique_ptr<MapSheet> m_sheet;
};

} // namespace pointstest
