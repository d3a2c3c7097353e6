// The screen at rest: instrument bar beside the map, view control bar and
// observation bar above it, topo bar below, rendered in portrait and
// landscape for a person to look at.
#include "BarTestSupport.h"

#include "ObservationToolbar.h"
#include "T2DialogBar.h"
#include "TopoToolbar1.h"
#include "ViewControlDlg.h"

namespace {

using vl::test::BarTest;

TEST_F(BarTest, TheRestingScreenRendersInBothOrientations)
{
    for (int landscape = 0; landscape < 2; ++landscape) {
        const int w = landscape ? 640 : 480, h = landscape ? 480 : 640;
        MakeFrame(w, h);
        CT2DialogBar inst;
        CViewControlDlg view;
        CTopoToolbar1 topo;
        CObservationToolbar obs;
        // The frame's creation order: instrument, view control, bottom bars,
        // then the observation bar.
        ASSERT_TRUE(inst.CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
        ASSERT_TRUE(view.CreateBar(m_frame, CViewControlDlg::IDD, CBRS_TOP | WS_VISIBLE, CViewControlDlg::IDD));
        ASSERT_TRUE(topo.CreateBar(m_frame, CTopoToolbar1::IDD, CBRS_BOTTOM | WS_VISIBLE, CTopoToolbar1::IDD));
        ASSERT_TRUE(obs.CreateBar(m_frame, CObservationToolbar::IDD, CBRS_TOP | WS_VISIBLE, CObservationToolbar::IDD));
        view.Init();
        topo.Init();
        topo.SetDescription(L"EP");
        topo.SetLineToggle(CTopoToolbar1::LINE_STRAIGHT);
        inst.InitForInstrument(nullptr);
        obs.OnShow();
        obs.SetPageValues(1, 1, L"123.4520", L"91.1530", L"45.678", 0, 0, 0, 0);
        obs.Refresh();
        Render(landscape ? "resting_640x480.png" : "resting_480x640.png");

        // The map keeps most of the screen.
        CRect map;
        m_map->GetWindowRect(&map);
        EXPECT_GT(map.Width() * map.Height(), w * h / 2);
        // Nothing of the bars is cut off: every shown control lies inside its bar.
        for (CWnd* bar : std::initializer_list<CWnd*>{&inst, &view, &topo, &obs}) {
            CRect client;
            bar->GetClientRect(&client);
            for (CWnd* c = bar->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
                if (!(c->GetStyle() & WS_VISIBLE))
                    continue;
                CRect rc;
                c->GetWindowRect(&rc);
                bar->ScreenToClient(&rc);
                EXPECT_GE(rc.left, client.left) << c->GetDlgCtrlID();
                EXPECT_LE(rc.right, client.right) << c->GetDlgCtrlID();
                EXPECT_GE(rc.top, client.top) << c->GetDlgCtrlID();
                EXPECT_LE(rc.bottom, client.bottom) << c->GetDlgCtrlID();
            }
        }
    }
}

} // namespace
