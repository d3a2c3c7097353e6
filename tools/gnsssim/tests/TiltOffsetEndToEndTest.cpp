// The tilt offset through the real program only: the simulator's Qelmor
// tilt model on a pseudo-terminal, connected on the instrument screen; the
// antenna height typed on the Antenna button's page; "Tilt Measure" chosen
// on the measuring bar's mode page and started with its measure button; two
// slots measured with the pole leaning 30 degrees east and then north of the
// point (the simulator's antenna moved 1 m and its tilt sensor set), each
// through the real measuring dialog; the candidate on the point chosen by a
// tap and stored through the store-point dialog. The point is in the
// database and the raw file holds the tilt records. Both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "CgPoint.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSDlgTiltOffset.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "PageGPSCfgAnt.h"
#include "Prompt.h"
#include "QelmorSim.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "QelmorRoverSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr int kTiltOffsetCom = 8;
constexpr int kTiltOffsetMode = 37;
constexpr double kMetresPerDegree = 111195.0;
// The measuring dialog's real-time status line, which reads "Complete" once
// enough fixes were accepted.
enum : UINT { kTiltMeasureComplete = 27056 };
enum : int { kMeasureStatus = 3028 };

// The measuring dialog of one slot: it completes on the receiver's fixes and
// its OK hands the result back to the tilt offset dialog.
ModalScript TiltSlotMeasurement(bool* completed)
{
    return ModalScript().Run([completed](CWnd* w) {
        auto* measure = dynamic_cast<CKWDialog*>(w);
        ASSERT_NE(measure, nullptr);
        const CString complete = CString(CLoadStr(kTiltMeasureComplete));
        *completed = vl::ui::test::PumpUntil([&] {
            CString status;
            measure->GetDlgItemText(kMeasureStatus, status);
            return status == complete;
        }, 30000);
        ASSERT_TRUE(*completed) << "the measurement did not complete";
        TapAsPerson(measure->GetBottomButton(0));
    });
}

class TiltOffsetDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
};

TEST_P(TiltOffsetDayTest, TwoLeaningShotsFindAndStoreThePoint)
{
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::QelmorReceiver> receiver;
    ASSERT_NO_FATAL_FAILURE(PlugQelmorRover(sim, kTiltOffsetCom, gnsssim::QelmorReceiver::Family::Packet, true,
                                            gnsssim::kQelmorTiltModelId, &receiver));
    const gnsssim::ReceiverState tip = sim.GetState();

    // A new project in UTM zone 32 (its options), then Reconnect connects
    // the receiver of the selected profile.
    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"Tilt");
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT)); }));
    AnswerNextModal(ModalScript()
                        .Run([&receiver](CWnd*) {
                            vl::ui::test::PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_EQ(app.GetProjectCoordSys(), CString(L"EPSG:32632"));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsConnected() == 1; }, 10000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The pole: 2 m from the tip to the antenna's one point.
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPageGPSCfgAnt*>(w), nullptr);
        TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, L"2");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    // "Tilt Measure" on the mode page, then the measure button.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), kTiltOffsetMode, L"Tilt Measure"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kTiltOffsetMode);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    CGPSDlgTiltOffset* dialog = nullptr;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] {
        dialog = dynamic_cast<CGPSDlgTiltOffset*>(CWnd::GetActiveWindow());
        return dialog && dialog->IsWindowVisible();
    }, 10000)) << "the tilt offset dialog did not open";

    // Two slots: the antenna 1 m east, then 1 m north of the tip, the pole
    // leaning 30 degrees each time.
    const double cosLatitude = std::cos(tip.Latitude * 3.14159265358979323846 / 180.0);
    const struct {
        double east, north;
    } leans[2] = {{1.0, 0.0}, {0.0, 1.0}};
    for (int slot = 0; slot < 2; ++slot) {
        sim.UpdateState([&](gnsssim::ReceiverState& s) {
            s.Latitude = tip.Latitude + leans[slot].north / kMetresPerDegree;
            s.Longitude = tip.Longitude + leans[slot].east / (kMetresPerDegree * cosLatitude);
        });
        receiver->SetTilt(30.0, 0.0, 90.0);
        sim.WaitForEpochs(sim.EpochCount() + 2, std::chrono::seconds(10));
        bool completed = false;
        AnswerNextModal(TiltSlotMeasurement(&completed));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgTiltOffset::IDC_MEASURE_1 + slot));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
        EXPECT_TRUE(completed);
        ASSERT_TRUE(dialog->IsWindowVisible()) << "the dialog shows again after slot " << slot + 1;
        EXPECT_EQ(CGPSDlgTiltOffset::IsMeasured(dialog->GetSlot(slot)), 1) << "slot " << slot + 1;
        EXPECT_NEAR(dialog->GetSlot(slot).m_TiltMean, 30.0, 0.01);
    }
    EXPECT_NEAR(dialog->GetAntennaHeight(), 2.0, 1e-6);
    const CGPSDlgTiltOffset::Circle first = dialog->GetSlotCircle(0);
    const CGPSDlgTiltOffset::Circle second = dialog->GetSlotCircle(1);
    EXPECT_NEAR(first.radius, 1.0, 1e-6);
    EXPECT_NEAR(std::hypot(first.east - second.east, first.north - second.north), std::sqrt(2.0), 0.02);

    // The candidate on the point: 1 m west of the first antenna position.
    CGPSDlgTiltOffset::Solution solution;
    ASSERT_EQ(dialog->Solve(solution), 1);
    ASSERT_EQ(solution.count, 2);
    const double tipEast = first.east - 1.0, tipNorth = first.north;
    const bool pickA = std::hypot(solution.eastA - tipEast, solution.northA - tipNorth) <
                       std::hypot(solution.eastB - tipEast, solution.northB - tipNorth);
    const double east = pickA ? solution.eastA : solution.eastB;
    const double north = pickA ? solution.northA : solution.northB;
    EXPECT_NEAR(east, tipEast, 0.02);
    EXPECT_NEAR(north, tipNorth, 0.02);
    EXPECT_FALSE(dialog->GetBottomButton(0)->IsWindowEnabled()) << "no candidate chosen yet";
    TapAsPerson(dialog->GetDlgItem(pickA ? CGPSDlgTiltOffset::IDC_CHOOSE_A : CGPSDlgTiltOffset::IDC_CHOOSE_B));
    vl::ui::test::ProcessEvents();
    ReceiverShot(dialog, "tilt_offset_day_" + Size() + ".png");

    CString storedId;
    AnswerNextModal(PersonStep([&storedId](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr);
        w->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(dialog->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_FALSE(storedId.IsEmpty());
    CgPoint* stored = app.GetPnts()->FindPoint(storedId);
    ASSERT_NE(stored, nullptr) << "the point is not in the database";
    EXPECT_NEAR(stored->getEasting(), east, 1e-3);
    EXPECT_NEAR(stored->getNorthing(), north, 1e-3);
    EXPECT_NEAR(stored->getElevation(), solution.elevation, 1e-3);

    const std::string raw = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Tilt/Tilt.raw");
    const std::string id = CStringA(storedId).GetString();
    for (const std::string& record :
         {std::string("--Tilt Offset Measurement Set"), std::string("--Tilt Offset Measurement 1: Tilt=30.000"),
          std::string("--Tilt Offset Measurement 2: Tilt=30.000"), std::string("--Tilt Offset Measurement: Result"),
          "GS,PN" + id + ",", "SP,PN" + id + ","})
        EXPECT_NE(raw.find(record), std::string::npos) << record;
    EXPECT_LT(raw.find("--Tilt Offset Measurement: Result"), raw.find("SP,PN" + id + ","));

    EXPECT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiltOffsetDayTest,
                         ::testing::Values(std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}));

} // namespace
