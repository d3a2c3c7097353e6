// Tracking end to end: the simulator's tracking readings, polled by the
// driver's status thread while the instrument measures continuously and is
// locked, become points of the station setup that reach the main frame's
// tracking mailbox and move the map's instrument arrow to them.
#include "CgPoint.h"
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "DocView.h"
#include "MainFrm.h"
#include "NDCView.h"
#include "SysMetrics.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kComNumberTracking = 11;
constexpr double kDegTracking = 180.0 / std::numbers::pi;

class ProjectDoc : public CVeltranoDoc {
public:
    CString GetProjectName() override { return L"Job1"; }
    int IsProjectOpen() override { return 1; }
};

class TrackingEndToEnd : public LangbaseTest {
protected:
    // Station 1, occupied by the setup (outlives it).
    CgPoint m_trackingStation{L"1", 1000.0, 2000.0, 100.0};
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(2);
        m_app.CreateManagers();
        // Station 1 at (easting 1000, northing 2000, 100), instrument height
        // 1.5; the circle reads azimuths.
        COrientate* orientation = m_app.GetTraverseCtrl()->GetOrientation();
        orientation->SetStationPoint(&m_trackingStation);
        orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
        orientation->m_InstrumentHeight = 1.5;

        // The frame with its map.
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        auto* doc = new ProjectDoc;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr,
                                    nullptr, 0, &ctx));
        m_app.m_pMainWnd = m_frame;
        m_frameHwnd = m_frame->GetSafeHwnd();
        vl::ui::test::ProcessEvents();
        m_frame->InitialUpdateFrame(doc, TRUE);
        vl::ui::test::ProcessEvents();
        unsetenv("VELTRANO_EXIT_WHEN_IDLE");

        m_link = vl::test::DeviceRoot() + "/tracking-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberTracking, m_link));
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        m_sim.Stop();
        if (m_frame && IsWindow(m_frameHwnd))
            m_frame->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        LangbaseTest::TearDown();
    }

    CVeltranoApp m_app;
    T2* m_t2 = nullptr;
    CMainFrame* m_frame = nullptr;
    HWND m_frameHwnd = nullptr;
    std::string m_link;
    tssim::Simulator m_sim{tssim::MakeFamily("geocom")};
};

TEST_F(TrackingEndToEnd, TheArrowFollowsTheTrackedPrism)
{
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    m_sim.UpdateState([](tssim::InstrumentState& s) {
        s.Hz = 30.0 / kDegTracking;
        s.V = 90.0 / kDegTracking;
        s.SlopeDistance = 40.0;
        s.LockState = 1;
    });
    ASSERT_TRUE(m_sim.StartPty(m_link));
    ASSERT_EQ(m_t2->SelectModel(0x00010001, 1), 1);
    PortSettings* port = m_t2->GetProfile()->GetPortSetting(0);
    port->Port = kComNumberTracking;
    port->Baud = m_t2->GetModelRecord().BaudRate;
    ASSERT_EQ(m_t2->Connect(nullptr, 0), 1);
    // Continuous measuring: the status thread polls the lock and the
    // tracking reading on every pass.
    m_t2->SetInstrumentMeasureMode(1, nullptr);

    // Where the arrow must stand: polar from the station (the prism
    // constant of the current target added to the distance).
    auto expected = [&](double hzDeg, double slope, double* easting, double* northing) {
        const double hd = (slope + m_t2->GetPrismOffset(3)) * std::sin(90.0 / kDegTracking);
        *easting = 1000.0 + hd * std::sin(hzDeg / kDegTracking);
        *northing = 2000.0 + hd * std::cos(hzDeg / kDegTracking);
    };
    auto arrowAt = [&](double easting, double northing) {
        return vl::ui::test::PumpUntil([&] {
            double n = 0.0, e = 0.0;
            return map->GetArrowPosition(n, e) && std::fabs(n - northing) < 1e-6 && std::fabs(e - easting) < 1e-6;
        }, 10000);
    };
    double e1 = 0.0, n1 = 0.0;
    expected(30.0, 40.0, &e1, &n1);
    ASSERT_TRUE(arrowAt(e1, n1)) << "the arrow stands elsewhere";

    // The prism moves: the arrow follows.
    m_sim.UpdateState([](tssim::InstrumentState& s) {
        s.Hz = 120.0 / kDegTracking;
        s.SlopeDistance = 55.0;
    });
    double e2 = 0.0, n2 = 0.0;
    expected(120.0, 55.0, &e2, &n2);
    EXPECT_TRUE(arrowAt(e2, n2)) << "the arrow did not follow";
    EXPECT_TRUE(map->IsArrowShown());
}

} // namespace
