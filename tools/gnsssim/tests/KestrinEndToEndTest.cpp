// A SET/GET/LOG rover through the real program only (its start-up, frame,
// bars and dialogs, driven by taps), at both screen layouts: the receiver
// chosen on the instrument screen and connected; its fix from binary
// position logs on the bars; the caster's corrections, fetched over the
// controller's internet, reaching the receiver in its checked 0xCC33
// packets; the receiver's information; a recording started and stopped
// from the raw-logging dialog, and a refused start shown to the surveyor;
// the disconnect from the task menu.
#include "../../../app/tests/FreshProgramTest.h"
#include "CasterDaySteps.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLogCtrl.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "KestrinSim.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kKsCom = 8;

class KestrinDayTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Shot(const char* screen) const
    {
        return std::string("kestrin_") + screen + "_" + std::to_string(GetParam().first) + "x" +
               std::to_string(GetParam().second) + ".png";
    }
};

CString KsText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    return text;
}

// The raw-logging dialog from the task menu: the name typed, Start tapped;
// `check` runs once the start has been answered, then the dialog closes.
void KsRecordFromTaskMenu(CT2DialogBar* bar, const wchar_t* name, const std::string& shot,
                          const std::function<void(CGPSDlgLogCtrl*)>& check)
{
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([name, shot, check](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        dialog->SetDlgItemText(CGPSDlgLogCtrl::IDC_FILE_NAME, name);
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        vl::ui::test::ProcessEvents();
        check(dialog);
        if (!shot.empty())
            ReceiverShot(dialog, shot);
        // Its one shown bottom button closes it.
        for (int i = 0; i < 4; ++i) {
            CBtn* close = dialog->GetBottomButton(i);
            if (close && close->IsWindowVisible()) {
                TapAsPerson(close);
                break;
            }
        }
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
}

TEST_P(KestrinDayTest, ConnectFixCorrectionsRecordingAndDisconnect)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "kestrin_day", "KES1");
    ASSERT_NE(day.Port, 0);
    const std::string& stream = day.Stream;
    const int casterPort = day.Port;

    // Inside the new project's coordinate system, so that the first fix
    // raises no notice of a position outside it.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 34.05;
    state.Longitude = -117.6;
    gnsssim::Simulator sim(state);
    auto receiver = std::make_shared<gnsssim::KestrinReceiver>(true);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kKsCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKsCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kKsCom, error, gnsssim::kKestrinModelId, 9600,
                                         gnsssim::kKestrinProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/KES1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kKestrinProfileName)) << error;

    CVeltranoApp app;
    AnswerNewProject(L"KestrinDay");
    AnswerOtherInstrument(gnsssim::kKestrinProfileName, Shot("chooser"));
    const auto keepWait = [](const std::string& shot) {
        return ModalScript()
            .Run([shot](CWnd* w) {
                ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window";
                if (!shot.empty())
                    ReceiverShot(w, shot);
            })
            .Keep();
    };
    AnswerNextModal(keepWait(Shot("wait")));                 // connecting
    AnswerNextModal(keepWait(std::string()));                // the correction link
    AnswerNextModal(ModalScript().Press(IDYES));             // the caster speaks no TLS
    AnswerNextModal(keepWait(std::string()));                // the caster's mount point
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The fix of the binary position logs, RTK fixed, on the bar.
    EXPECT_TRUE(PumpUntil([&] { return receiver->Streaming().count("BESTPOSB") == 1; }, 10000));
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return KsText(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(KsText(status)).GetString();
    G2Data fix;
    ASSERT_EQ(g2->GetCurrentData(fix), 1);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Latitude, 34.05, 1e-6);
    EXPECT_NEAR(fix.m_Position.m_Position.m_Longitude, -117.6, 1e-6);

    // The caster's stream reaches the receiver whole, in packets whose CRC holds.
    G2Base* driver = g2->GetDriver();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    EXPECT_EQ(receiver->BadPackets(), 0);

    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    // The receiver's information from the task menu.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgInfo*>(w);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return info->WasAsked() == 1; }, 10000));
        vl::ui::test::ProcessEvents();
        bool serial = false;
        for (int row = 0; row < info->Grid().GetRowCount(); ++row)
            serial = serial || info->Grid().GetItemText(row, 1) == L"KS2301187";
        EXPECT_TRUE(serial) << "the serial number is not shown";
        ReceiverShot(w, Shot("information"));
        TapAsPerson(info->GetBottomButton(0));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));

    // A recording started, then stopped, from the raw-logging dialog.
    KsRecordFromTaskMenu(bar, L"KDAY1", Shot("recording"), [&](CGPSDlgLogCtrl* dialog) {
        EXPECT_TRUE(PumpUntil([&] { return receiver->Recording(); }, 20000)) << "the receiver does not record";
        EXPECT_EQ(receiver->Value("DEVICE.RECORD.POINTNAME"), "KDAY1");
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return !receiver->Recording(); }, 20000)) << "the recording did not stop";
    });
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));

    // A start the receiver refuses (recording already running elsewhere):
    // the surveyor is told, and no recording is left half started.
    receiver->SetRefusalStatus(107);
    receiver->AddFault(gnsssim::KestrinFault::RefuseRecording);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    KsRecordFromTaskMenu(bar, L"KDAY2", std::string(), [&](CGPSDlgLogCtrl*) {
        EXPECT_TRUE(PumpUntil([] { return !CPrompt::Shown().empty(); }, 20000)) << "no message";
    });
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().front().message,
              CString(L"The receiver refused to record: it is recording already or busy."));
    EXPECT_FALSE(receiver->Recording());

    // The task menu's disconnect.
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

std::string KestrinDayName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KestrinDayTest,
                         ::testing::Values(std::pair{480, 640}, std::pair{640, 480}), KestrinDayName);

}   // namespace
