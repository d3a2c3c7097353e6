// A GNSS point measured and stored through the real program only (its
// start-up, frame, bars and dialogs, driven by taps): the simulator's
// Qelmor receiver with its tilt sensor as the rover on a pseudo-terminal
// that "COM9:" reaches; the measure-point mode picked on the instrument
// bar's mode page, the measure button starts the measurement, five fixed
// epochs complete it, OK and the store-point dialog store the point: in the
// point database and, with its GNSS block (the solution and the antenna
// named), in the raw file.
#include "../../../app/tests/FreshProgramTest.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/PersonInput.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "QelmorSim.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "QelmorRoverSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kMeasureCom = 9;
constexpr int kMeasurePointMode = 16;
// The measurement's real-time status and the text of a complete part.
constexpr int kRealTimeStatus = 3028;
constexpr UINT kCompleteText = 27056;

class GnssMeasureDayTest : public FreshProgramTest {};

TEST_F(GnssMeasureDayTest, MeasureAndStoreAPointWithTheTiltRover)
{
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::QelmorReceiver> receiver;
    ASSERT_NO_FATAL_FAILURE(PlugQelmorRover(sim, kMeasureCom, gnsssim::QelmorReceiver::Family::Packet, true,
                                            gnsssim::kQelmorTiltModelId, &receiver));

    CVeltranoApp app;
    AnswerNewProject(L"Measure");
    AnswerOtherInstrument(gnsssim::kQelmorProfileName, "measure_chooser_480x640.png");
    AnswerNextModal(ModalScript()
                        .Run([&receiver](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    ASSERT_TRUE(AwaitFixedPosition(g2)) << "no fixed position";
    ASSERT_EQ(g2->GetDriver()->IsTiltAvailable(), 1) << "the rover has no tilt";

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kMeasurePointMode);

    CSvPnts* store = app.GetPnts();
    ASSERT_NE(store, nullptr);
    const int pointsBefore = store->GetPointCount();
    CString status;
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        // OK is enabled once the occupation is complete.
                        EXPECT_TRUE(vl::ui::test::PumpUntil(
                            [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000));
                        w->GetDlgItemText(kRealTimeStatus, status);
                        ReceiverShot(w, "measure_complete_480x640.png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    AnswerNextModal(PersonStep([](CWnd* w) {
                        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"RV1");
                        ReceiverShot(w, "measure_store_480x640.png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_FALSE(status.IsEmpty());
    EXPECT_EQ(status, CString(CLoadStr(kCompleteText)));

    EXPECT_EQ(store->GetPointCount(), pointsBefore + 1);
    CgPoint* stored = store->FindPoint(L"RV1");
    ASSERT_NE(stored, nullptr);
    const std::string raw = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Measure/Measure.raw");
    EXPECT_NE(raw.find("GS,PNRV1,"), std::string::npos) << raw;
    EXPECT_NE(raw.find("--GNSS Statistics RT: Obs="), std::string::npos) << raw;
    // The block names the fixed solution and the profile's user-defined
    // antenna with its measuring point, as the catalogue describes it.
    EXPECT_NE(raw.find(",Solution=RTK Fixed,"), std::string::npos) << raw;
    EXPECT_NE(raw.find("--Antenna: Desc=User Defined,True="), std::string::npos) << raw;
    EXPECT_NE(raw.find("NGS_ID=\"USER_DEFINED\""), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Antenna: No information"), std::string::npos) << raw;
    EXPECT_EQ(g2->m_LastMeasuredPointId, CString(L"RV1"));

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

} // namespace
