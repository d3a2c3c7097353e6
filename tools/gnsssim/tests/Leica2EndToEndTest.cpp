// A newer Leica receiver with a tilt sensor (framed sentences, positions
// streamed at the rate asked) through the real program only: its start-up,
// frame, bars and dialogs driven by taps. The receiver chosen and connected
// on the instrument screen behind the wait window, put on its rover
// configuration set, its devices listed; its RTK fix with the pole's tilt
// and heading on the instrument and observation bars; the receiver
// information screen with model, serial number, versions, maintenance
// expiry, mobile device and IMU; a recording in the receiver's own format
// and one in RINEX 3 started in the raw-logging dialog and stopped there
// again; the
// disconnect from the task menu. NTRIP through the receiver's modem: the
// modem entry of the correction link page, the SIM rows and the caster
// typed in on the modem page, the link applied, the mount point picked
// from the list the receiver fetched from the local caster, whose stream
// the modem then reads. The receiver's radio read onto the radio page and
// a channel picked there written back. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Leica2.h"
#include "GPSConfig.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgRadio.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "LeicaSim.h"
#include "MainFrm.h"
#include "PageGPSCfgLnk.h"
#include "Prompt.h"
#include "SimFamilies.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterTapSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kLeica2Com = 16;
constexpr int kLeica2InformationEntry = 0;
constexpr int kLeica2LoggingEntry = 4;

CString Leica2Text(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

// The newer receiver as "gnsssim --leica newer" plays it (the tilt model),
// on the pseudo-terminal that "COM16:" reaches, with its rover profile.
struct Leica2Rig {
    Leica2Rig() : sim(State())
    {
        family = gnsssim::FindSimFamily("--leica", "newer");
        EXPECT_NE(family, nullptr);
        if (!family)
            return;
        receiver = std::dynamic_pointer_cast<gnsssim::LeicaReceiver>(family->Make("newer"));
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kLeica2Com);
        std::string error;
        ready = receiver && receiver->IsNewer() && sim.StartPty(link) && gnsssim::MapComPort(kLeica2Com, link) &&
                gnsssim::AddRoverProfile(kLeica2Com, error, family->Model, 9600, family->Profile);
        EXPECT_TRUE(error.empty()) << error;
    }
    static gnsssim::ReceiverState State()
    {
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        state.Latitude = 47.3812345;
        state.Longitude = 8.5376543;
        return state;
    }
    gnsssim::Simulator sim;
    const gnsssim::SimFamily* family = nullptr;
    std::shared_ptr<gnsssim::LeicaReceiver> receiver;
    bool ready = false;
};

class Leica2EndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Shot(const char* screen) const
    {
        return std::string("leica2_") + screen + "_" + std::to_string(GetParam().first) + "x" +
               std::to_string(GetParam().second) + ".png";
    }
};

bool Leica2Task(CT2DialogBar* bar, int entry, const std::vector<ModalScript>& then, DWORD waitMs = 60000)
{
    AnswerNextModal(PersonStep([entry](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), entry); }));
    for (const ModalScript& answer : then)
        AnswerNextModal(answer);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
}

TEST_P(Leica2EndToEndTest, ConnectTiltedFixInformationAndRecording)
{
    Leica2Rig rig;
    ASSERT_TRUE(rig.ready);
    const auto& receiver = rig.receiver;
    const gnsssim::ReceiverState state = Leica2Rig::State();

    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"Leica2Day");
    AnswerOtherInstrument(rig.family->Profile, Shot("chooser"));
    const std::string waitShot = Shot("wait");
    AnswerNextModal(ModalScript()
                        .Run([&receiver, waitShot](CWnd* w) {
                            ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                            PumpUntil([&] { return receiver->Commands().size() >= 3; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, waitShot);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 60000)) << receiver->Commands().size();
    auto* driver = dynamic_cast<G2Leica2*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr) << "the model is not routed to the newer driver";

    // Configured: the rover set chosen, the devices listed to their end and
    // the radio and modem preselected, the positions streamed with
    // covariance, systems and tilt at 1 Hz.
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,CNF,Rover"));
    EXPECT_EQ(receiver->ConfigurationSet(), "Rover");
    EXPECT_TRUE(receiver->HasCommand("$PLEIQ,DPM,0,200,200,201,1"));
    EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommand("$PLEIQ,POS,0,4,10,449"); }, 20000));
    EXPECT_EQ(driver->GetRadioConfig().m_Devices.GetCount(), 2);
    EXPECT_EQ(driver->GetMobileConfig().m_Devices.GetCount(), 1);

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Leica2Text(status).Find(L"RTK Fixed") == 0; }, 20000))
        << CStringA(Leica2Text(status)).GetString();
    ASSERT_TRUE(AwaitFixedPosition(g2));

    // The tilt sensor's lean of 0.05 rad towards 1.0 rad with the heading
    // 0.2 rad: the pole's tilt angles and the heading in degrees.
    G2Data data;
    ASSERT_TRUE(PumpUntil([&] { return g2->GetCurrentData(data) == 1 && data.m_Position.m_AzimuthValid == 1; }, 20000));
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_TiltAngleX, -2.05507, 1e-4);
    EXPECT_NEAR(data.m_Position.m_TiltAngleY, 1.99592, 1e-4);
    EXPECT_NEAR(data.m_Position.m_Azimuth, 0.2 * 57.295779513082195, 1e-3);
    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    // The receiver information screen.
    const ModalScript information = PersonStep([this](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgInfo*>(w);
        ASSERT_NE(info, nullptr) << "not the receiver information";
        ASSERT_TRUE(PumpUntil([&] { return info->WasAsked() == 1; }, 30000));
        vl::ui::test::ProcessEvents();
        const std::pair<const wchar_t*, const wchar_t*> shown[] = {
            {L"Model", L"GS18"},           {L"Serial number", L"3344556"},
            {L"Firmware version", L"7.30"}, {L"Boot version", L"1.10"},
            {L"Maintenance expiry", L"2027-12-31"}, {L"Mobile device", L"Cinterion PLS8 (IMEI: 356938035643809)"},
            {L"IMU", L"IMU 2.10"}};
        for (const auto& row : shown) {
            const CString label = row.first, value = row.second;
            bool found = false;
            for (int r = 0; r < info->Grid().GetRowCount(); ++r)
                found = found || (info->Grid().GetItemText(r, 0) == label && info->Grid().GetItemText(r, 1) == value);
            EXPECT_TRUE(found) << CStringA(label).GetString() << " does not show " << CStringA(value).GetString();
        }
        ReceiverShot(w, Shot("information"));
        TapAsPerson(info->GetBottomButton(0));
    });
    ASSERT_TRUE(Leica2Task(bar, kLeica2InformationEntry, {information}));

    // A recording in the receiver's own format: a name typed and Start in
    // the raw-logging dialog, then Stop there again.
    bool recordingShown = false;
    const ModalScript start = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(dialog->IsRecording(), 0);
        TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"ROVR2");
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        recordingShown = PumpUntil([&] { return dialog->IsRecording() == 1; }, 30000);
        vl::ui::test::ProcessEvents();
        ReceiverShot(w, Shot("recording"));
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(Leica2Task(bar, kLeica2LoggingEntry, {start}));
    EXPECT_TRUE(recordingShown) << "the dialog does not show the recording";
    EXPECT_TRUE(receiver->Recording());
    EXPECT_FALSE(receiver->RinexRecording());
    EXPECT_EQ(driver->IsRinexLogging(), 0);
    bool stoppedShown = false;
    const ModalScript stop = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(dialog->IsRecording(), 1) << "the recording is not shown again";
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        stoppedShown = PumpUntil([&] { return dialog->IsRecording() == 0; }, 30000);
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(Leica2Task(bar, kLeica2LoggingEntry, {stop}));
    EXPECT_TRUE(stoppedShown) << "the dialog still shows the recording";
    EXPECT_FALSE(receiver->Recording());
    bool listed = false;
    for (const auto& file : receiver->Files())
        listed = listed || file.Name == "ROVR2.m00";
    EXPECT_TRUE(listed) << "the recording left no file";

    // A RINEX 3 recording: the format picked (which empties the name), the
    // name typed, Start; the dialog shows it running, and Stop ends it.
    bool rinexShown = false, rinexStopped = false;
    const ModalScript rinex = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(ChooseDialogListEntry(dialog, CGPSDlgLogCtrl::IDC_FORMAT, 4));
        TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"ROVR3");
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        rinexShown = PumpUntil([&] { return dialog->IsRecording() == 1; }, 30000);
        EXPECT_TRUE(receiver->RinexRecording());
        EXPECT_EQ(driver->IsRinexLogging(), 1);
        vl::ui::test::ProcessEvents();
        ReceiverShot(w, Shot("rinex"));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        rinexStopped = PumpUntil([&] { return dialog->IsRecording() == 0; }, 30000);
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(Leica2Task(bar, kLeica2LoggingEntry, {rinex}));
    EXPECT_TRUE(rinexShown) << "the dialog does not show the RINEX recording";
    EXPECT_TRUE(rinexStopped) << "the RINEX recording did not stop";
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,ROL,1,ROVR3,1,1,Observer,Agency,0"));
    EXPECT_FALSE(receiver->Recording());

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->GetDriver(), nullptr);
    ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
    app.ExitInstance();
}

// The program started on a new project with the rig's rover profile, until
// the receiver is connected.
void Leica2StartConnected(CVeltranoApp& app, const Leica2Rig& rig, const wchar_t* project)
{
    AnswerNewProjectInUtm32(project);
    AnswerOtherInstrument(rig.family->Profile, std::string());
    AnswerNextModal(CasterTapWait());   // connecting
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    ASSERT_NE(app.GetMainFrame()->GetT2Bar(), nullptr);
}

// The height typed on the antenna page goes to the receiver with its
// antenna, and the receiver reports the ground under it, its antenna's
// offsets taken into account: the point stored is where cs2cs puts that
// ground. The user-defined antenna (the height to its reference point),
// then the receiver's own model on the pole (the height to its measuring
// point, whose offsets up to the phase centre the receiver gives).
TEST_P(Leica2EndToEndTest, StoredPointIsTheGroundUnderTheTypedAntennaHeight)
{
    Leica2Rig rig;
    ASSERT_TRUE(rig.ready);
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(Leica2StartConnected(app, rig, L"Leica2Antenna"));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(AwaitFixedPosition(app.GetG2()));
    ASSERT_NO_FATAL_FAILURE(MeasureGroundPointAgainstCs2cs(app, bar, L"1.800", L"AH1", Leica2Rig::State()));
    ASSERT_NO_FATAL_FAILURE(
        MeasureGroundPointAgainstCs2cs(app, bar, L"1.650", L"AH2", Leica2Rig::State(), StateAt::PhaseCentre, 254));
    EXPECT_TRUE(rig.receiver->HasCommand("$PLEIS,AMG,0,GS18 Pole"));
    EXPECT_TRUE(rig.receiver->HasCommand("$PLEIS,AHT,0,1.650,0"));
    // The receiver's offsets (measuring point 0.255 m below the reference
    // point, L1 phase centre 0.062 m above it) reached the catalogue.
    EXPECT_NEAR(app.GetG2()->GetConfig()->GetAntennaHeight(1), 1.650 + 0.255 + 0.062, 1e-6);
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(Leica2EndToEndTest, NtripThroughTheModemFromTheLocalCaster)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "leica2_modem", "LEI2");
    ASSERT_NE(day.Port, 0);
    Leica2Rig rig;
    ASSERT_TRUE(rig.ready);
    const auto& receiver = rig.receiver;
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(Leica2StartConnected(app, rig, L"Leica2Modem"));
    G2* g2 = app.GetG2();
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();

    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    // The caster's list is read through the receiver: yes to that question.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(ModemNtripClientByTaps(CPageGPSCfgLnk::kModemEntry + 2, typed, L"LEI2",
                                           [this](const char* screen) { return Shot(screen); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 180000));

    // The receiver's modem was given the APN with its log-in, the caster and
    // then the mount point with the caster's log-in; it reads the mount
    // point's stream, and the driver saw the connection established.
    const std::string login = ",1,0,field,apn-pw";
    bool apn = false;
    for (const std::string& sent : receiver->Commands())
        apn = apn || (sent.rfind("$PLEIS,NET,100,", 0) == 0 && sent.size() > login.size() &&
                      sent.substr(sent.size() - login.size()) == login);
    EXPECT_TRUE(apn) << "the modem was not given the APN's log-in";
    bool pin = false;
    for (const std::string& sent : receiver->Commands())
        pin = pin || (sent.rfind("$PLEIS,NET,101,", 0) == 0 && sent.find(",internet.test,") != std::string::npos);
    EXPECT_TRUE(pin) << "the modem was not given the APN";
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,PRT,100,2,0,127.0.0.1," + std::to_string(day.Port) + ",0"));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,NET,102,100,2,0,LEI2,s3cret,rover"));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,CTL,128,1"));
    EXPECT_EQ(receiver->Mount(), "LEI2");
    ASSERT_TRUE(PumpUntil([&] { return receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    auto* driver = dynamic_cast<G2Leica2*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetConnectionEstablished(), 1);
    EXPECT_EQ(driver->GetInternetConnected(), 1);
    EXPECT_EQ(ProfileText(g2->GetConfig()->CopyActiveProfile()->NTRIP.CasterMountpoint), CString(L"LEI2"));

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(Leica2EndToEndTest, InternalRadioReadAndWrittenOnTheRadioPage)
{
    Leica2Rig rig;
    ASSERT_TRUE(rig.ready);
    const auto& receiver = rig.receiver;
    CVeltranoApp app;
    ASSERT_NO_FATAL_FAILURE(Leica2StartConnected(app, rig, L"Leica2Radio"));
    G2* g2 = app.GetG2();
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();

    // The radio page opened from the link page's configure row shows what
    // the receiver's radio holds: two channels and the eight protocols; the
    // surveyor picks channel 1 and writes it.
    int channels = 0, protocols = 0;
    const ModalScript radio = PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
        ASSERT_NE(dialog, nullptr) << "not the radio page";
        vl::ui::test::ProcessEvents();
        const CGPSDlgRadio::Items& items = dialog->GetItems();
        ASSERT_NE(items.channel, nullptr) << "no channel row";
        channels = items.channel->GetCount();
        protocols = items.protocol ? items.protocol->GetCount() : 0;
        ReceiverShot(w, Shot("radio"));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(*dialog->Tree(), items.channel, 1));
        AnswerNextModal(CasterTapWait());   // writing the radio
        TapAsPerson(dialog->GetBottomButton(0));
    });
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kRadioEntry + 0x1000000, {CasterTapWait()}, radio,
                                                 Shot("radio_link"), {CasterTapWait()}));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 120000));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(protocols, 8);
    // Read: the radio device placed on the port, its settings and channel
    // asked; written: the settings and the picked channel.
    const std::string port = dynamic_cast<G2Leica2*>(g2->GetDriver())->GetReceiverPortText();
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,DPM,102,Satel M3-TR4," + port));
    EXPECT_TRUE(receiver->HasCommand("$PLEIQ,CFG,0,200,32768," + port));
    EXPECT_TRUE(receiver->HasCommand("$PLEIQ,DCT,0,200," + port));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,DCT," + port + ",Satel M3-TR4,1,1"));
    EXPECT_EQ(receiver->RadioChannel(), "1");
    const auto profile = g2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, G2Base::LINK_RADIO);
    EXPECT_EQ(profile->Radio.Model, 0x1000000);
    EXPECT_EQ(g2->GetDriver()->GetDataLinkSetUp(), 1);

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

std::string Leica2LayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Leica2EndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         Leica2LayoutName);

}   // namespace
