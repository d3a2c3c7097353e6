// Measuring through the instrument bar against the simulator in every
// style whose model can read angles (the code-reply model of the table has
// no angles request): the application's connect flow connects the model, the
// bar (bound to the driver's link) has the driver measure, and the shot and
// the point computed from the station setup are checked. (Storing the shot
// through the store dialog into the project and its raw file runs in the
// application's field-day test.) A disconnect while a measurement waits fails the measurement and
// leaves no driver thread.
#include "CgPoint.h"
#include "SimSetup.h"
#include "TextFamilies.h"
#include "TsSim.h"

#include "../../../foundation/LangbaseTestSupport.h"

#include "DlgManualShot.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "T2FamilyWords.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kComNumberMeasureEndToEnd = 9;
constexpr int kTypeTsMeasure = 2;
constexpr double kDeg = 180.0 / std::numbers::pi;
const wchar_t kRaw[] = L"\\VL Projects\\Job1\\Job1.raw";

class MeasureEndToEnd : public LangbaseTest {
protected:
    // Station 1, occupied by the setup (outlives it).
    CgPoint m_measureStation{L"1", 1000.0, 2000.0, 100.0};
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        t2words::ResetForTest();
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(kTypeTsMeasure);
        m_app.m_AutoReconnect = 1;
        m_app.CreateManagers();
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        std::filesystem::remove(vl::test::HostPath(kRaw));
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 1), 1);
        // Station 1 at (1000, 2000, 100), instrument height 1.5; the circle
        // reads azimuths (backsight azimuth 0 at circle reading 0).
        TraverseCtrl* traverse = m_app.GetTraverseCtrl();
        COrientate* orientation = traverse->GetOrientation();
        orientation->SetStationPoint(&m_measureStation);
        orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
        orientation->m_InstrumentHeight = 1.5;
        traverse->SetPointId(L"100", 0, 0);
        m_link = vl::test::DeviceRoot() + "/measure-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberMeasureEndToEnd, m_link));
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        m_app.GetZIRRaw()->Close();
        t2words::ResetForTest();
        LangbaseTest::TearDown();
    }
    void Connect(tssim::Simulator& sim, std::uint32_t modelId)
    {
        ASSERT_TRUE(sim.StartPty(m_link));
        ASSERT_EQ(m_t2->SelectModel(static_cast<int>(modelId), 1), 1);
        PortSettings* port = m_t2->GetProfile()->GetPortSetting(0);
        port->Port = kComNumberMeasureEndToEnd;
        port->Baud = m_t2->GetModelRecord().BaudRate;
        m_t2->GetProfile()->EdmMin = 0.0;
        const std::size_t before = CPrompt::Shown().size();
        m_app.ConnectInstrument(nullptr, nullptr);
        for (std::size_t i = before; i < CPrompt::Shown().size(); ++i)
            ADD_FAILURE() << "connect showed: " << std::string(CStringA(CPrompt::Shown()[i].message));
        ASSERT_EQ(m_t2->IsConnected(), 1);
    }
    CVeltranoApp m_app;
    T2* m_t2 = nullptr;
    std::string m_link;
};

} // namespace

TEST_F(MeasureEndToEnd, EveryStyleMeasuresThroughTheBar)
{
    struct Style {
        const char* family;
        std::uint32_t model;
        double angleTolerance;   // degrees: the style's angle resolution
    };
    const Style styles[] = {
        {"geocom", 0x00010001, 1e-6},
        {"gsi", 0x00010002, 1.0 / 3600.0},
        {"two-letter-motorised", 0x00040001, 1.0 / 3600.0},
        {"two-letter", 0x00040004, 1.0 / 3600.0},
        {"stream", 0x80040001, 1.0 / 3600.0},
        {"slash", 0x00100004, 0.5 / 3600.0},
        {"code-number", 0x00100001, 1.0 / 3600.0},
        {"k", 0x00800001, 1.0 / 3600.0},
        {"path-text", 0x10000004, 1.0 / 3600.0},
        {"ct", 0x00400001, 0.1 / 3600.0},
    };
    for (const Style& style : styles) {
        SCOPED_TRACE(style.family);
        tssim::Simulator sim(tssim::MakeFamily(style.family));
        sim.UpdateState([](tssim::InstrumentState& s) {
            s.Hz = 60.0 / kDeg;
            s.V = 80.0 / kDeg;
            s.SlopeDistance = 25.0;
        });
        ASSERT_NO_FATAL_FAILURE(Connect(sim, style.model));
        CT2DialogBar bar;
        EXPECT_EQ(bar.MeasureByMode(), 1) << "last error " << m_t2->GetLastError();
        const Shot shot = bar.GetLastShot();
        EXPECT_NEAR(shot.m_HzAngle, 60.0, style.angleTolerance);
        EXPECT_NEAR(shot.m_VAngle, 80.0, style.angleTolerance);
        EXPECT_NEAR(shot.m_SlopeDist, 25.0 + m_t2->GetPrismOffset(3), 0.001);
        Pnt point;
        ASSERT_EQ(m_t2->GetLastPoint(&point), 1);
        const double hd = shot.m_SlopeDist * std::sin(shot.m_VAngle / kDeg);
        EXPECT_NEAR(point.x, 1000.0 + hd * std::sin(shot.m_HzAngle / kDeg), 1e-6);
        EXPECT_NEAR(point.y, 2000.0 + hd * std::cos(shot.m_HzAngle / kDeg), 1e-6);
        m_t2->Disconnect(0);
        EXPECT_FALSE(m_t2->HasReceiveThread());
        sim.Stop();
    }
}

// The demo instrument measures what the user types into the manual shot
// dialog (keys and a tap); cancelling it measures nothing.
TEST_F(MeasureEndToEnd, TheDemoInstrumentMeasuresTheTypedShot)
{
    constexpr int kTypeDemo = 3;
    m_app.SetInstrumentType(kTypeDemo);
    m_app.ConnectInstrument(nullptr, nullptr);
    ASSERT_EQ(m_t2->IsConnected(), 1);
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    auto type = [](CWnd* dlg, int id, const std::wstring& text) {
        CWnd* edit = dlg->GetDlgItem(id);
        ASSERT_NE(edit, nullptr);
        CRect rc;
        edit->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(edit, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    };
    auto tapOk = [](CWnd* dlg) {
        CWnd* ok = dlg->GetDlgItem(IDOK);
        CRect rc;
        ok->GetClientRect(&rc);
        vl::ui::test::Tap(ok, rc.CenterPoint());
    };
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                      .Run([&](CWnd* dlg) {
                                          vl::ui::test::ProcessEvents();
                                          type(dlg, CDlgManualShot::IDC_HZ, L"60.3000");
                                          type(dlg, CDlgManualShot::IDC_V, L"80");
                                          type(dlg, CDlgManualShot::IDC_SLOPE, L"25");
                                          CWnd* ok = dlg->GetDlgItem(IDOK);
                                          CRect rc;
                                          ok->GetClientRect(&rc);
                                          vl::ui::test::Tap(ok, rc.CenterPoint());
                                      })
                                      .Keep());
    CT2DialogBar bar;
    ASSERT_EQ(bar.MeasureByMode(), 1) << "last error " << m_t2->GetLastError();
    const Shot shot = bar.GetLastShot();
    EXPECT_NEAR(shot.m_HzAngle, 60.5, 1e-9);
    EXPECT_NEAR(shot.m_VAngle, 80.0, 1e-9);
    EXPECT_NEAR(shot.m_SlopeDist, 25.0, 1e-9);
    Pnt point;
    ASSERT_EQ(m_t2->GetLastPoint(&point), 1);
    const double hd = 25.0 * std::sin(80.0 / kDeg);
    EXPECT_NEAR(point.x, 1000.0 + hd * std::sin(60.5 / kDeg), 1e-6);
    EXPECT_NEAR(point.y, 2000.0 + hd * std::cos(60.5 / kDeg), 1e-6);

    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().End(IDCANCEL));
    EXPECT_EQ(bar.MeasureByMode(), 0);
    EXPECT_NEAR(bar.GetLastShot().m_HzAngle, 60.5, 1e-9) << "a cancelled shot is not shown";

    // A zero distance is no measurement: the driver fails it with error 64,
    // and the bar's manual measurement (mode 10, which starts from the last
    // shot) takes only a distance above 0.
    auto typeDistance = [&](const wchar_t* slope) {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&, slope](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            type(dlg, CDlgManualShot::IDC_SLOPE, slope);
            tapOk(dlg);
        }));
    };
    typeDistance(L"0");
    EXPECT_EQ(bar.MeasureByMode(), 0);
    EXPECT_EQ(m_t2->GetLastError(), 64);
    bar.SetMeasureModeValue(10);
    typeDistance(L"0");
    EXPECT_EQ(bar.MeasureByMode(), 0);
    typeDistance(L"30");
    ASSERT_EQ(bar.MeasureByMode(), 1);
    EXPECT_NEAR(bar.GetLastShot().m_HzAngle, 60.5, 1e-9) << "the entry did not start from the last shot";
    EXPECT_NEAR(bar.GetLastShot().m_SlopeDist, 30.0, 1e-9);
}

// A new connection sends the EDM mode again before the first distance,
// though the profile's mode did not change: the instrument on the new link
// holds a mode of its own.
TEST_F(MeasureEndToEnd, ANewConnectionSendsTheEdmModeAgain)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    for (int connection = 1; connection <= 2; ++connection) {
        SCOPED_TRACE(connection);
        ASSERT_NO_FATAL_FAILURE(Connect(sim, 0x00010001));
        Shot shot;
        ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
        ASSERT_EQ(m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 1);
        EXPECT_EQ(sim.GetTranscript().Count('>', "%R1Q,2020,2020:"), connection);
        m_t2->Disconnect(0);
        sim.Stop();
    }
}

TEST_F(MeasureEndToEnd, DisconnectWhileMeasuringFailsCleanly)
{
    tssim::Simulator sim(tssim::MakeFamily("geocom"));
    ASSERT_NO_FATAL_FAILURE(Connect(sim, 0x00010001));
    sim.AddFault({2108, tssim::FaultKind::Silence, 100, 0});
    int result = -1;
    Shot shot;
    std::thread measuring([&] { result = m_t2->Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0); });
    ASSERT_TRUE(sim.GetTranscript().WaitFor('>', "%R1Q,2108,2108:30000", 1, 10s));
    m_t2->Disconnect(1);
    measuring.join();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(m_t2->HasReceiveThread());
    EXPECT_FALSE(m_t2->HasStatusThread());
    EXPECT_EQ(m_t2->IsConnected(), 0);
    sim.Stop();
}
