// An older Leica receiver (proprietary sentences, its position polled once a
// second) through the real program only: its start-up, frame, bars and
// dialogs driven by taps. The receiver chosen and connected on the
// instrument screen behind the wait window; its RTK fix on the instrument
// and observation bars; the disconnect from the task menu leaving no driver
// thread; NTRIP through the receiver's modem: the modem and the caster
// typed in on the correction link's pages, the link applied, the mount
// point picked from the list the receiver fetched from the local caster,
// whose stream the modem then reads; a raw data file of the receiver listed
// in the raw-logging dialog's file view and deleted; a raw recording
// started at a rate picked in the raw-logging dialog, a static point marked
// in it, the recording stopped in the dialog again; the
// receiver as a reference station on a known point, broadcasting through a
// radio whose model and channel are picked on the correction link's pages.
// At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogView.h"
#include "Prompt.h"
#include "Btn.h"
#include "DlgEditPnts.h"
#include "G2DialogHost.h"
#include "GPSConfig.h"
#include "GPSDlgRefKnown.h"
#include "PageGPSCfgRad.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Leica.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "LeicaSim.h"
#include "SimFamilies.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"
#include "InstProfDlg.h"

#include "CasterDaySteps.h"
#include "CasterTapSteps.h"
#include "LinkPageSteps.h"
#include "LogFileSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kLeicaCom = 15;
constexpr int kLeicaKnownPointMode = 42;
constexpr int kLeicaMeasurePointMode = 16;
constexpr int kLeicaIntervalFiveSeconds = 64;
constexpr int kLeicaPdlRadio = 4;

CString LeicaText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

// The older receiver as "gnsssim --leica older" plays it, on the
// pseudo-terminal that "COM15:" reaches, at the day's position, with its
// rover profile.
struct LeicaRig {
    // With `station`, the reference profile of that station instead of the
    // rover profile.
    explicit LeicaRig(const gnsssim::ReceiverState& state = State(), const gnsssim::ReferenceStation* station = nullptr)
        : sim(state)
    {
        family = gnsssim::FindSimFamily("--leica", "older");
        EXPECT_NE(family, nullptr);
        if (!family)
            return;
        receiver = std::dynamic_pointer_cast<gnsssim::LeicaReceiver>(family->Make("older"));
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(kLeicaCom);
        std::string error;
        ready = receiver && sim.StartPty(link) && gnsssim::MapComPort(kLeicaCom, link) &&
                (station ? gnsssim::AddReferenceProfile(kLeicaCom, *station, error, family->Model, 9600)
                         : gnsssim::AddRoverProfile(kLeicaCom, error, family->Model, 9600, family->Profile));
        EXPECT_TRUE(error.empty()) << error;
    }
    static gnsssim::ReceiverState State()
    {
        gnsssim::ReceiverState state = gnsssim::DefaultState();
        state.Latitude = 34.05;
        state.Longitude = -117.6;
        return state;
    }
    gnsssim::Simulator sim;
    const gnsssim::SimFamily* family = nullptr;
    std::shared_ptr<gnsssim::LeicaReceiver> receiver;
    bool ready = false;
};

class LeicaEndToEndTest : public FreshProgramTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(GetParam().first, GetParam().second);
    }
    std::string Shot(const char* screen) const
    {
        return std::string("leica_") + screen + "_" + std::to_string(GetParam().first) + "x" +
               std::to_string(GetParam().second) + ".png";
    }
};

TEST_P(LeicaEndToEndTest, ConnectPolledFixOnBothBarsAndDisconnect)
{
    LeicaRig rig;
    ASSERT_TRUE(rig.ready);
    const gnsssim::SimFamily* family = rig.family;
    const auto& receiver = rig.receiver;
    const gnsssim::ReceiverState state = LeicaRig::State();
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(L"LeicaDay");
    AnswerOtherInstrument(family->Profile, Shot("chooser"));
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
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000)) << receiver->Commands().size();
    ASSERT_NE(dynamic_cast<G2Leica*>(g2->GetDriver()), nullptr);
    // The receiver was configured: the configuration set created and
    // chosen, the antenna reference at zero height, the poller asking.
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,SCC,1,Veltrana,Veltrano Tessarine,Veltrano"));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,AHT,0,0,0"));
    EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommand("$PLEIQ,TPV,0,200,0"); }, 10000));

    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return LeicaText(status).Find(L"RTK Fixed") == 0; }, 15000))
        << CStringA(LeicaText(status)).GetString();
    ASSERT_TRUE(AwaitFixedPosition(g2));
    G2Data data;
    ASSERT_EQ(g2->GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
    EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    // The polled position's satellite count: those of the state in use.
    int used = 0;
    for (const gnsssim::Satellite& sat : state.Satellites)
        used += sat.Used ? 1 : 0;
    CWnd* satellites = bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES);
    EXPECT_TRUE(PumpUntil([&] { return LeicaText(satellites) == CString(std::to_wstring(used).c_str()); }, 10000))
        << CStringA(LeicaText(satellites)).GetString();

    ASSERT_TRUE(OpenObservationBar(frame));
    ReceiverShot(frame, Shot("bars"));

    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

TEST_P(LeicaEndToEndTest, NtripThroughTheReceiverAndItsFiles)
{
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "leica_modem", "LEI1");
    ASSERT_NE(day.Port, 0);
    LeicaRig rig;
    ASSERT_TRUE(rig.ready);
    const gnsssim::SimFamily* family = rig.family;
    const auto& receiver = rig.receiver;

    CVeltranoApp app;
    AnswerNewProject(L"LeicaModem");
    AnswerOtherInstrument(family->Profile, std::string());
    AnswerNextModal(CasterTapWait());   // connecting
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_NE(bar, nullptr);

    // The receiver's modem on the link page, NTRIP and the caster typed in
    // on the modem page; applying sets the modem up, then the mount point is
    // picked from the list the receiver read from the caster.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    std::vector<ModalScript> afterApply = {CasterTapWait()};
    for (const ModalScript& answer : PickMountPointFromList(L"LEI1", true, Shot("mounts")))
        afterApply.push_back(answer);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 8); }));
    AnswerNextModal(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kModemEntry + 2, {},
                                                 ModemPageTakesCaster(8, typed, nullptr, std::string(), Shot("modem")),
                                                 Shot("link"), afterApply));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 150000));

    // The receiver was told the caster and the mount point with its log-in,
    // and its modem reads the mount point's stream.
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,PRT,5,2,0,127.0.0.1," + std::to_string(day.Port) + ",0"));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,NET,102,5,2,0,LEI1,s3cret,rover"));
    // The modem on the receiver port the link page shows first, port 1.
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,NET,100,1,1,0,,"));
    EXPECT_EQ(receiver->Mount(), "LEI1");
    ASSERT_TRUE(PumpUntil([&] { return receiver->ModemStream().size() >= day.Stream.size(); }, 30000))
        << receiver->ModemStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(receiver->ModemStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    const auto profile = g2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(ProfileText(profile->NTRIP.CasterMountpoint), CString(L"LEI1"));

    // The raw-logging dialog's file view lists the receiver's files; the
    // first is deleted after the question is answered yes.
    ASSERT_NO_FATAL_FAILURE(DeleteFirstLoggedFileByTaps(bar, Shot("files"), CString(L"0601A"), CString(L"0602B")));
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,DEL,1,200,0,DBX\\0601A.|"));
    const auto files = receiver->Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().Name, "0602B.m00");

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->GetDriver(), nullptr);
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(LeicaEndToEndTest, RawRecordingAtAPickedRateMarksAStaticPoint)
{
    // The rover in UTM zone 32, the project's system.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 47.3812345;
    state.Longitude = 8.5376543;
    LeicaRig rig(state);
    ASSERT_TRUE(rig.ready);
    const auto& receiver = rig.receiver;
    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"LeicaLog");
    AnswerOtherInstrument(rig.family->Profile, std::string());
    AnswerNextModal(CasterTapWait());   // connecting
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    G2* g2 = app.GetG2();
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(AwaitFixedPosition(g2));
    char height[32];
    std::snprintf(height, sizeof height, "%.3f", g2->GetConfig()->GetAntennaHeight(1));

    // The raw-logging dialog: a file name typed, 5 s picked, Start; the
    // dialog then shows the recording and the receiver's memory card, and
    // is closed with the recording running.
    const std::string recordingShot = Shot("recording");
    bool recordingShown = false;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(dialog->IsRecording(), 0);
        TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"ROVR1");
        ASSERT_NO_FATAL_FAILURE(ChooseDialogListEntry(dialog, CGPSDlgLogCtrl::IDC_INTERVAL, kLeicaIntervalFiveSeconds));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        recordingShown = PumpUntil([&] { return dialog->IsRecording() == 1; }, 20000);
        CWnd* total = dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_TOTAL);
        ASSERT_NE(total, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return total->IsWindowVisible() == TRUE; }, 10000)) << "no memory shown";
        CString totalText;
        total->GetWindowText(totalText);
        EXPECT_EQ(totalText, CGPSDlgLogCtrl::FormatMemory(65536));
        vl::ui::test::ProcessEvents();
        ReceiverShot(w, recordingShot);
        TapShownBottomButton(dialog);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_TRUE(recordingShown) << "the dialog does not show the recording";
    // Started at the receiver's rate of 5 s ("8") with the typed name and
    // the antenna height.
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,LOG,8,8,10,1,0,ROVR1,," + std::string(height) + ",0"));
    EXPECT_TRUE(receiver->Recording());
    EXPECT_EQ(g2->GetConfig()->CopyActiveProfile()->RawLogging.Rate, kLeicaIntervalFiveSeconds);

    // Measure Point while recording: the point's name is asked when the
    // occupation begins, and the stored point marks it in the receiver.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kLeicaMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kLeicaMeasurePointMode);
    AnswerNextModal(PersonStep([](CWnd* w) {
        EXPECT_TRUE(PumpUntil([&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
            << "the measurement does not complete";
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr) << "the name is not asked first";
        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, L"STA1");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr) << "the point is not stored";
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    ASSERT_NE(app.GetPnts()->FindPoint(L"STA1"), nullptr);
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,POQ,1,STA1,0,0")) << "the occupation was not marked";

    // The dialog again: it shows the recording, and Stop ends it.
    bool stoppedShown = false;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(dialog->IsRecording(), 1) << "the recording is not shown again";
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        stoppedShown = PumpUntil([&] { return dialog->IsRecording() == 0; }, 20000);
        TapShownBottomButton(dialog);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_TRUE(stoppedShown) << "the dialog still shows the recording";
    EXPECT_TRUE(receiver->HasCommand("$PLEIS,LOG,0,0,0,1,0,,,0,0"));
    EXPECT_FALSE(receiver->Recording());
    bool listed = false;
    for (const auto& file : receiver->Files())
        listed = listed || file.Name == "ROVR1.m00";
    EXPECT_TRUE(listed) << "the recording left no file";

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

TEST_P(LeicaEndToEndTest, ReferenceStationOnAKnownPointBroadcastsThroughItsRadio)
{
    // The receiver stands on the station's known point (in UTM zone 32, the
    // project's system); the reference profile has no link yet.
    gnsssim::ReceiverState state = gnsssim::DefaultState();
    state.Latitude = 47.3812345;
    state.Longitude = 8.5376543;
    gnsssim::ReferenceStation station;
    station.Latitude = 47.3812345;
    station.Longitude = 8.5376543;
    station.Height = 455.125;
    station.Id = 12;
    station.LinkKind = G2Base::LINK_NONE;
    station.LinkPort = 1;
    station.Format = 4;   // CMR
    LeicaRig rig(state, &station);
    ASSERT_TRUE(rig.ready);
    const auto& receiver = rig.receiver;

    CVeltranoApp app;
    AnswerNewProjectInUtm32(L"LeicaBase");
    AnswerOtherInstrument(gnsssim::kReferenceProfileName, std::string(), CInstProfDlg::IDC_REFERENCE);
    AnswerNextModal(CasterTapWait());   // connecting
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);   // the reference station notice
    ASSERT_NO_FATAL_FAILURE(StartUntilReceiverConnected(app));
    G2* g2 = app.GetG2();
    ASSERT_NE(dynamic_cast<G2Leica*>(g2->GetDriver()), nullptr);
    EXPECT_EQ(g2->GetDriver()->GetDataLinkSetUp(), 0);
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    receiver->ClearCommands();

    // The known-point mode on the instrument bar, then its button: the
    // known-point dialog shows the profile's position.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kLeicaKnownPointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), kLeicaKnownPointMode);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    CGPSDlgRefKnown* known = CG2DialogHost::Of(*g2).GetReferenceKnownDialog();
    ASSERT_NE(known, nullptr) << "no known-point dialog";
    ASSERT_TRUE(PumpUntil([&] { return known->IsWindowVisible() == TRUE; }, 5000));
    ReceiverShot(known, Shot("known_point"));

    // OK: not stored as a point, the antenna confirmed, then the correction
    // link page: a Pacific Crest PDL radio, channel 7 on its radio page,
    // applied behind the wait window.
    long channel = -1;
    const ModalScript radioPage = PersonStep([&channel, this](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgRad*>(w);
        ASSERT_NE(page, nullptr) << "not the radio page";
        vl::ui::test::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(ChooseDialogListEntry(page, CPageGPSCfgRad::IDC_CHANNEL, 7));
        auto* channels = dynamic_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgRad::IDC_CHANNEL));
        channel = static_cast<long>(channels->GetItemData(channels->GetCurSel()));
        ReceiverShot(w, Shot("radio"));
        TapShownBottomButton(page);
    });
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // store the base as a point? no
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(IDOK)); }));   // the antenna
    AnswerNextModal(LinkPageConfiguresAndApplies(CPageGPSCfgLnk::kRadioEntry + kLeicaPdlRadio, {}, radioPage,
                                                 Shot("radio_link"), {CasterTapWait()}));
    TapAsPerson(known->GetDlgItem(IDOK));
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    ASSERT_TRUE(PumpUntil([&] { return g2->GetDriver()->GetDataLinkSetUp() == 1; }, 30000))
        << "the station did not start";
    ASSERT_EQ(channel, 7);

    // The profile took the radio and its channel; the receiver was told the
    // radio on the correction port, the station's CMR on that port with its
    // id and position (degrees and minutes, the height with the antenna's),
    // the radio's channel, then to broadcast.
    const auto profile = g2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, G2Base::LINK_RADIO);
    EXPECT_EQ(profile->Radio.Model, kLeicaPdlRadio);
    EXPECT_EQ(profile->Radio.Channel, 7);
    auto* driver = dynamic_cast<G2Leica*>(g2->GetDriver());
    ASSERT_NE(driver, nullptr);
    const std::string port = driver->GetCorrectionPortText();
    ASSERT_FALSE(port.empty());
    char height[32];
    std::snprintf(height, sizeof height, "%.3f", station.Height + g2->GetConfig()->GetAntennaHeight(1));
    const std::vector<std::string> expected = {
        "$PLEIS,NET,100," + port + ",0,0",
        "$PLEIS,DPM,101,PacificCrest PDL," + port,
        "$PLEIS,RTK,0,9," + port + ",12,12,0,0,0,4722.8740700000,832.2592580000," + height + ",3,0,12,15,4",
        "$PLEIS,DCT," + port + ",PacificCrest PDL,1,7",
        "$PLEIS,POB",
    };
    const std::vector<std::string> sent = receiver->Commands();
    std::size_t at = 0;
    for (const std::string& sentence : expected) {
        const auto it = std::find(sent.begin() + static_cast<std::ptrdiff_t>(at), sent.end(), sentence);
        ASSERT_NE(it, sent.end()) << sentence << " was not sent in its place";
        at = static_cast<std::size_t>(it - sent.begin()) + 1;
    }
    EXPECT_TRUE(receiver->Broadcasting()) << "the station does not broadcast";
    EXPECT_EQ(receiver->RadioChannel(), "7");
    ReceiverShot(app.GetMainFrame(), Shot("base"));

    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    ASSERT_TRUE(LeaveProgram(app.GetMainFrame(), 20000)) << "the frame stayed open";
    app.ExitInstance();
}

std::string LeicaLayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LeicaEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         LeicaLayoutName);

}   // namespace
