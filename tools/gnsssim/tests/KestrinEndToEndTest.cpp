// A SET/GET/LOG rover through the real program only (its start-up, frame,
// bars and dialogs, driven by taps), at both screen layouts: the receiver
// chosen on the instrument screen and connected; its fix from binary
// position logs on the bars; the caster typed in on the correction link's
// screens and its mount point picked from its list, its corrections,
// fetched over the controller's internet, reaching the receiver in its
// checked 0xCC33 packets; the reference station's health, format and
// position in the link information; the receiver's information; a recording started
// and stopped from the raw-logging dialog, and a refused start shown to the
// surveyor; the disconnect from the task menu.
#include "../../../app/tests/FreshProgramTest.h"
#include "CasterDaySteps.h"
#include "CasterTapSteps.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLinkInfo.h"
#include "GPSDlgLogCtrl.h"
#include "GnssSim.h"
#include "GPSConfig.h"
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

// The modal windows so far, for a failure's message.
std::string KsModalTrail()
{
    std::string trail;
    for (const auto& record : vl::ui::test::ModalLog())
        trail += " | " + std::to_string(record.templateId) + " " + CStringA(record.caption.c_str()).GetString() + " " +
                 CStringA(record.text.c_str()).GetString() + (record.answered ? "" : " (unanswered)");
    return trail;
}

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

// A recording start from the raw-logging dialog that the surveyor is told
// about: the first message shown (empty when none was).
CString KsRecordingMessage(CT2DialogBar* bar, const wchar_t* name)
{
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    KsRecordFromTaskMenu(bar, name, std::string(), [](CGPSDlgLogCtrl*) {
        EXPECT_TRUE(PumpUntil([] { return !CPrompt::Shown().empty(); }, 20000)) << "no message";
    });
    EXPECT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
    return CPrompt::Shown().empty() ? CString() : CPrompt::Shown().front().message;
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
    receiver->SetStation(34.0612, -117.5873, 312.5, "0042");
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kKsCom);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(kKsCom, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kKsCom, error, gnsssim::kKestrinModelId, 9600,
                                         gnsssim::kKestrinProfileName))
        << error;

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
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << KsModalTrail();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The caster typed in on the correction link's screens: the controller's
    // internet picked on the link page, the NTRIP client chosen on its
    // settings page and the caster typed in as a new server; applying the
    // link reads the caster's list (the caster speaks no TLS: continue),
    // from which the mount point is picked.
    const TypedCaster typed{L"127.0.0.1", casterPort, L"rover", L"s3cret"};
    std::vector<ModalScript> afterApply = {keepWait(std::string()), ModalScript().Press(IDYES)};
    for (const ModalScript& answer : PickMountPointFromList(L"KES1", true, Shot("mounts")))
        afterApply.push_back(answer);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(LinkPageConfiguresAndApplies(
        G2::kInternetCorrections, {}, ModemPageTakesCaster(8, typed, {}, Shot("caster"), Shot("internet")),
        Shot("link"), afterApply));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 90000)) << KsModalTrail();
    {
        const auto profile = g2->GetConfig()->CopyActiveProfile();
        EXPECT_EQ(profile->Correction.Mode, G2::kInternetCorrections);
        EXPECT_EQ(ProfileText(profile->NTRIP.IPAddress), CString(L"127.0.0.1"));
        EXPECT_EQ(profile->NTRIP.Port, casterPort);
        EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"KES1"));
    }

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

    // While corrections flow the driver asks for the reference station now
    // and then: the link information from the task menu shows its health,
    // format, id and position.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgLinkInfo*>(w);
        ASSERT_NE(info, nullptr) << "not the link information";
        const auto shows = [info](const wchar_t* label, const wchar_t* value) {
            CGridCtrl& grid = info->Grid();
            for (int row = 0; row < grid.GetRowCount(); ++row)
                if (grid.GetItemText(row, 0) == label && grid.GetItemText(row, 1).Find(value) == 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(PumpUntil([&] { return shows(L"Link status", L"Health: 100%"); }, 30000))
            << "no reference station health";
        EXPECT_TRUE(shows(L"Format", L"RTCMv3"));
        EXPECT_TRUE(shows(L"Station id", L"0042"));
        EXPECT_TRUE(shows(L"Latitude", L"N34\u00B003'40.32")) << "not the station's position";
        EXPECT_TRUE(shows(L"Longitude", L"W117\u00B035'14.28"));
        ReceiverShot(w, Shot("linkinfo"));
        TapAsPerson(info->GetBottomButton(0));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));

    // The receiver's information from the task menu.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([this](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgInfo*>(w);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return info->WasAsked() == 1; }, 10000));
        vl::ui::test::ProcessEvents();
        // Serial, versions, board, antenna, power and the radio and network
        // module, as the receiver reports them.
        const std::pair<const wchar_t*, const wchar_t*> shown[] = {
            {L"Serial number", L"KS2301187"}, {L"Hardware version", L"TVQ52-A3"}, {L"Firmware version", L"3.1.18"},
            {L"GNSS board", L"OEM BOARD 7"},  {L"Antenna", L"USER"},              {L"Power source", L"BATTERY"},
            {L"Power level", L"78%"},         {L"Radio model", L"XDL35"},         {L"Network module", L"LTE CAT4"}};
        for (const auto& [label, value] : shown) {
            bool found = false;
            for (int row = 0; row < info->Grid().GetRowCount(); ++row)
                found = found || (info->Grid().GetItemText(row, 0) == label && info->Grid().GetItemText(row, 1) == value);
            EXPECT_TRUE(found) << CStringA(label).GetString() << " does not show " << CStringA(value).GetString();
        }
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
    EXPECT_EQ(KsRecordingMessage(bar, L"KDAY2"),
              CString(L"The receiver refused to record: it is recording already or busy."));
    EXPECT_FALSE(receiver->Recording());

    // A point name the receiver's commands cannot carry is refused before
    // anything reaches the receiver, and the surveyor is told what it may hold.
    receiver->ClearCommands();
    const CString refused = KsRecordingMessage(bar, L"K,DAY3");
    EXPECT_EQ(refused.Find(L"The file name may hold only"), 0) << CStringA(refused).GetString();
    for (const std::string& command : receiver->Commands()) {
        EXPECT_EQ(command.find("POINTNAME"), std::string::npos) << command;
        EXPECT_EQ(command.find("STARTRECORD"), std::string::npos) << command;
    }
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
