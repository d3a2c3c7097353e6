// A plain NMEA rover (GGA without GST) through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator on a
// pseudo-terminal that "COM5:" reaches, its profile holding the receiver's
// rate as "gnsssim --com 5" writes it. The connection answers at the
// profile's rate without a search; the antenna page's OK applies the height
// without a word of refusal (the receiver has no antenna command); the
// measure-point mode averages the fixes with the precision the driver
// estimates from the HDOP of the RTK fix (0.01 x HDOP each way), and the
// point is stored with it, in the points and in the raw file.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSMeasureDlg.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "LoadStr.h"
#include "PageGPSCfgAnt.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kPlainRoverCom = 5;
constexpr int kPlainMeasurePointMode = 16;
constexpr UINT kPlainComplete = 27056;

struct PlainLayout {
    int width, height;
    const char* suffix;
};

class PlainNmeaRoverTest : public FreshProgramTest, public ::testing::WithParamInterface<PlainLayout> {};

TEST_P(PlainNmeaRoverTest, StoresAMeasuredPointWithThePrecisionEstimatedFromHdop)
{
    const PlainLayout layout = GetParam();
    vl::ui::SetScreenSize(layout.width, layout.height);
    const std::string suffix = layout.suffix;

    // 1. The receiver standing still, RTK fixed, at 9600 baud, five epochs a
    // second, no GST; its profile as "gnsssim --com 5" writes it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.RateHz = 5;
    gnsssim::Simulator sim(state);
    const std::string link = vl::test::DeviceRoot() + "/COM5";
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kPlainRoverCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kPlainRoverCom, error, gnsssim::kSimulatorModelId, state.Baud)) << error;

    // 2. A new project on UTM zone 32, the rover connected from the
    // reconnect dialog; the wait window's statuses are kept.
    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"Plain");
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
    std::vector<CString> statuses;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            auto* wait = dynamic_cast<CWaitDlg*>(w);
                            ASSERT_NE(wait, nullptr);
                            const auto shared = wait->GetState();
                            vl::ui::test::PumpUntil(
                                [&] {
                                    const CString status = shared->Read().status;
                                    if (statuses.empty() || statuses.back() != status)
                                        statuses.push_back(status);
                                    // The window goes once this script returns: the
                                    // end its operation asks for ends the wait.
                                    return shared->IsEndRequested() || !w->IsWindowVisible();
                                },
                                40000);
                        })
                        .Keep());
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    G2* g2 = app.GetG2();
    // The profile's rate answered: no other rate was tried.
    for (const CString& status : statuses)
        for (const wchar_t* rate : {L"115200", L"57600", L"38400", L"19200"})
            EXPECT_EQ(status.Find(rate), -1) << "a rate searched: " << CStringA(status).GetString();
    ASSERT_TRUE(AwaitFixedPosition(g2)) << "no fixed position";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // 3. The antenna height typed on the antenna page, OK: applied, and no
    // prompt says the receiver refused it.
    const std::size_t promptsBefore = CPrompt::Shown().size();
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPageGPSCfgAnt*>(w), nullptr);
        TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, L"1.800");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(CPrompt::Shown().size(), promptsBefore)
        << "a prompt after the antenna page: " << CStringA(CPrompt::Shown().back().message).GetString();
    EXPECT_NEAR(g2->GetConfig()->CopyActiveProfile()->Antenna.Height, 1.8, 1e-9);

    // 4. Measure Point: the averaging completes with a precision; Store
    // goes on to the store dialog without a question.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kPlainMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kPlainMeasurePointMode);

    CSvPnts* store = app.GetPnts();
    ASSERT_NE(store, nullptr);
    const int pointsBefore = store->GetPointCount();
    CString status, horizontal, vertical;
    const std::size_t promptsBeforeStore = CPrompt::Shown().size();
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        ASSERT_NE(dynamic_cast<CGPSMeasureDlg*>(w), nullptr);
                        EXPECT_TRUE(vl::ui::test::PumpUntil(
                            [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
                            << "the measurement does not complete";
                        w->GetDlgItemText(CGPSMeasureDlg::IDC_RT_STATUS, status);
                        w->GetDlgItemText(CGPSMeasureDlg::IDC_RT_HORZ, horizontal);
                        w->GetDlgItemText(CGPSMeasureDlg::IDC_RT_VERT, vertical);
                        ReceiverShot(w, "plain_nmea_measure_" + suffix + ".png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"NM1");
                        ReceiverShot(w, "plain_nmea_store_" + suffix + ".png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));

    EXPECT_EQ(status, CString(CLoadStr(kPlainComplete)));
    const CString unknown = CString(CLoadStr(CGPSMeasureDlg::IDS_PRECISION_NOT_SENT));
    EXPECT_NE(horizontal, unknown);
    EXPECT_NE(vertical, unknown);
    EXPECT_EQ(CPrompt::Shown().size(), promptsBeforeStore) << "storing asked about the precision";

    // 5. The point is stored at the receiver's position with the mean of
    // the estimates: RTK fixed, 0.01 x HDOP 0.9 for latitude and longitude,
    // 0.01 x VDOP 1.3 for the height, over the root of the epochs averaged.
    const std::string raw = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Plain/Plain.raw");
    const std::size_t statisticsAt = raw.rfind("--GNSS Statistics RT:");
    ASSERT_NE(statisticsAt, std::string::npos) << raw;
    const std::string statistics = raw.substr(statisticsAt, raw.find_first_of("\r\n", statisticsAt) - statisticsAt);
    const std::size_t obsAt = statistics.find("Obs=");
    ASSERT_NE(obsAt, std::string::npos) << statistics;
    const double epochs = std::atof(statistics.c_str() + obsAt + 4);
    ASSERT_GT(epochs, 0.0) << statistics;
    EXPECT_EQ(store->GetPointCount(), pointsBefore + 1);
    CgPoint* stored = store->FindPoint(L"NM1");
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->HasGeodetic(), 1);
    EXPECT_NEAR(stored->GetLat(), state.Latitude, 1e-7);
    EXPECT_NEAR(stored->GetLon(), state.Longitude, 1e-7);
    EXPECT_NEAR(stored->GetLatStdDev(), 0.01 * state.Hdop / std::sqrt(epochs), 1e-6);
    EXPECT_NEAR(stored->GetLonStdDev(), 0.01 * state.Hdop / std::sqrt(epochs), 1e-6);
    EXPECT_NEAR(stored->GetHgtStdDev(), 0.01 * state.Vdop / std::sqrt(epochs), 1e-6);
    EXPECT_NE(raw.find("GS,PNNM1,"), std::string::npos) << raw;

    // 6. The raw file's statistics carry the precision, never empty.
    EXPECT_EQ(statistics.find(",StdDevH=,"), std::string::npos) << statistics;
    EXPECT_EQ(statistics.find(",StdDevV=,"), std::string::npos) << statistics;
    EXPECT_NE(statistics.find(",StdDevH=0.0"), std::string::npos) << statistics;

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlainNmeaRoverTest,
                         ::testing::Values(PlainLayout {480, 640, "480x640"}, PlainLayout {640, 480, "640x480"}),
                         [](const ::testing::TestParamInfo<PlainLayout>& info) {
                             return std::string(info.param.suffix);
                         });

} // namespace
