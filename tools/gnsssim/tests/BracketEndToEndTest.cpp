// The bracket-command receivers (Geozone and Orvent: "[NAME]" commands,
// "[PVT1B]" binary records) through the real program only: chosen on the
// instrument screen and connected behind the wait window by taps, the
// receiver's own profile selected (or "A" made), its RTK fix from the
// position record on the instrument and observation bars, and the
// disconnect from the task menu leaving no driver or thread; corrections
// from a local caster through the controller's internet reaching the
// receiver as "[PACKB]" packets the simulator decodes back to the caster's
// bytes; the receiver's GSM modem as an NTRIP client of the local caster
// set up on the link page; the satellite correction service set up on the
// L-band page (service on, delivered over the internet from the service's
// caster typed there) and its status shown; a Geozone base started from a
// reference profile with its position and RTK mode, and an Orvent base
// broadcasting RTCM 3 on its radio port; raw data logged from
// the raw-logging dialog to the Geozone's SD card under a typed name and to
// the Orvent's drive under the name it gives, its files listed and one
// deleted; the service's switch to the internet once the satellite signal
// has been lost for 300 s, on a driver clock moved ahead, told on the
// instrument bar. At both screen layouts.
#include "../../../app/tests/FreshProgramTest.h"
#include "BracketSim.h"
#include "Btn.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "GPSConfig.h"
#include "GPSDlgLBand.h"
#include "GPSDlgLinkInfo.h"
#include "GridCtrl.h"
#include "LinkClock.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"

#include "CasterDaySteps.h"
#include "CasterLinkSteps.h"
#include "CasterTapSteps.h"
#include "ReceiverLinksFixture.h"
#include "LogFileSteps.h"
#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

constexpr int kGeozoneCom = 31, kOrventCom = 32;

CString BrText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

// Link time that runs with the host's and can be moved ahead: the driver's
// timers see a jump at once, its waits last as long as the host's.
class BrJumpClock : public vl::links::LinkClock {
public:
    DWORD Now() override { return vl::links::RealClock()->Now() + m_Ahead.load(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        return vl::links::RealClock()->Wait(handles, count, ms);
    }
    void ToRealTime(DWORD ms, timespec* out) override { vl::links::RealClock()->ToRealTime(ms, out); }
    void MoveAhead(DWORD ms) { m_Ahead += ms; }

private:
    std::atomic<DWORD> m_Ahead{0};
};

class BracketEndToEndTest : public ReceiverLinksFixture {
protected:
    BracketEndToEndTest() : ReceiverLinksFixture("bracket") {}
    // The program (and its driver) went in TearDown; the clock goes after.
    ~BracketEndToEndTest() override { G2::SetDriverClock(nullptr); }

    BrJumpClock m_Clock;

    // The receiver's rover profile, the program started on
    // a new project with the profile chosen and connected behind the wait
    // window (shot once the first commands arrived).
    void ConnectByTaps(const std::shared_ptr<gnsssim::BracketReceiver>& receiver, int com, unsigned model,
                       const wchar_t* profile, const wchar_t* project, const std::string& prefix, bool utm32 = false)
    {
        std::string error;
        ASSERT_TRUE(gnsssim::AddRoverProfile(com, error, model, 9600, profile)) << error;
        if (utm32)
            AnswerNewProjectInUtm32(project);
        else
            AnswerNewProject(project);
        AnswerOtherInstrument(profile, Shot((prefix + "_chooser").c_str()));
        const std::string waitShot = Shot((prefix + "_wait").c_str());
        vl::ui::test::AnswerNextModal(ModalScript()
                                          .Run([receiver, waitShot](CWnd* w) {
                                              ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr);
                                              PumpUntil([&] { return receiver->Commands().size() >= 2; }, 20000);
                                              vl::ui::test::ProcessEvents();
                                              ReceiverShot(w, waitShot);
                                          })
                                          .Keep());
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }

    // The reference profile's base started on the receiver's radio port
    // (the profile's receiver port `linkPort`) and shot: the station's
    // position in degrees, minutes and seconds sent with the antenna height
    // added, the receiver's own corrections off.
    void StartBase(const std::shared_ptr<gnsssim::BracketReceiver>& receiver, int com, unsigned model, int linkPort,
                   const wchar_t* project, const char* shot, gnsssim::ReferenceStation& station)
    {
        ASSERT_TRUE(StartBaseOnInternalRadio(receiver, com, model, project, station, linkPort))
            << "the base did not start";
        m_Bar = m_App->GetMainFrame()->GetT2Bar();
        ReceiverShot(m_App->GetMainFrame(), Shot(shot));
        const double antenna = m_G2->GetConfig()->GetAntennaHeight(1);
        double latitude = 0, longitude = 0, height = 0;
        ASSERT_TRUE(receiver->BasePosition(latitude, longitude, height)) << "no base position sent";
        EXPECT_NEAR(latitude, station.Latitude, 1e-7);
        EXPECT_NEAR(longitude, station.Longitude, 1e-7);
        EXPECT_NEAR(height, station.Height + antenna, 1e-3);
        EXPECT_TRUE(receiver->HasCommand("[PRDGPSMODE]RTCM1,OFF"));
    }

    void StoreGroundPoint(gnsssim::BracketReceiver::Family family, unsigned model, int com, const wchar_t* profile,
                          const wchar_t* project, const std::string& prefix);

    // The fix of the position record on the bars, then the disconnect.
    void FixOnTheBarsThenDisconnect(const gnsssim::BracketReceiver& receiver, const std::string& prefix,
                                    int threadsBefore)
    {
        EXPECT_TRUE(PumpUntil([&] { return receiver.OutputOn("PVT1B"); }, 10000));
        const gnsssim::ReceiverState state = m_Sim->GetState();
        CMainFrame* frame = m_App->GetMainFrame();
        CBtn* status = m_Bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
        ASSERT_NE(status, nullptr);
        // Kind 3 of the record: an RTK solution (float, "RTK Float").
        EXPECT_TRUE(PumpUntil([&] { return BrText(status).Find(L"RTK") == 0; }, 15000))
            << CStringA(BrText(status)).GetString();
        G2Data data;
        ASSERT_TRUE(PumpUntil(
            [&] { return m_G2->GetCurrentData(data) == 1 && data.m_Position.m_Position.m_Latitude != 0; }, 10000));
        EXPECT_EQ(data.m_Position.m_SolutionType, G2_SOLUTION_FLOAT);
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
        EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
        ASSERT_TRUE(OpenObservationBar(frame));
        ReceiverShot(frame, Shot((prefix + "_bars").c_str()));

        const int threadsConnected = ReceiverThreadCount();
        ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
        EXPECT_EQ(m_G2->IsConnected(), 0);
        EXPECT_EQ(m_G2->GetDriver(), nullptr);
        EXPECT_LT(ReceiverThreadCount(), threadsConnected);
        ASSERT_TRUE(LeaveProgram(frame, 20000)) << "the frame stayed open";
        EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
        m_App->ExitInstance();
    }
};

TEST_P(BracketEndToEndTest, GeozoneConnectsWithItsProfileAndFixesOnTheBars)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Geozone,
                                                               gnsssim::kGeozoneModelId);
    receiver->SetProfile("SURVEY");
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kGeozoneCom));
    const int threadsBefore = ReceiverThreadCount();
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kGeozoneCom, gnsssim::kGeozoneModelId,
                                          gnsssim::kGeozoneProfileName, L"GeozoneDay", "geozone"));
    ASSERT_NE(dynamic_cast<G2Geozone*>(m_G2->GetDriver()), nullptr);
    const auto commands = receiver->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "[PING]");
    // The receiver's own profile is used; none is made.
    EXPECT_TRUE(receiver->HasCommand("[USEPROFILE]"));
    EXPECT_FALSE(receiver->HasCommandPrefix("[PROFILE]SAVEAS,\"A\""));
    for (const char* command : {"[OUTPUT]NONE,,,-1", "[OUTPUT]OK,ONCHANGE", "[DATUM]WGS84", "[PRDGPSMODE]CX",
                                "[RTKSYNCMODE]LOWLATENCY", "[NAVELEVMASK]10", "[TRACKELEVMASK]8"})
        EXPECT_TRUE(receiver->HasCommand(command)) << command;
    ASSERT_NO_FATAL_FAILURE(FixOnTheBarsThenDisconnect(*receiver, "geozone", threadsBefore));
    // The profile it runs went back as it was at the end.
    EXPECT_TRUE(receiver->HasCommand("[PROFILE]SAVEAS,\"SURVEY\""));
}

TEST_P(BracketEndToEndTest, OrventMakesProfileAAndFixesOnTheBars)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    const int threadsBefore = ReceiverThreadCount();
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kOrventCom, gnsssim::kOrventModelId,
                                          gnsssim::kOrventProfileName, L"OrventDay", "orvent"));
    ASSERT_NE(dynamic_cast<G2Orvent*>(m_G2->GetDriver()), nullptr);
    // No profile runs and none is stored: "A" is made and used.
    EXPECT_TRUE(receiver->HasCommand("[PROFILE]SAVEAS,\"A\""));
    EXPECT_EQ(receiver->Profile(), "A");
    EXPECT_TRUE(receiver->HasCommand("[OUTPUT]NONE,,,RADIO"));
    ASSERT_NO_FATAL_FAILURE(FixOnTheBarsThenDisconnect(*receiver, "orvent", threadsBefore));
}

TEST_P(BracketEndToEndTest, ControllerInternetCorrectionsArriveAsPackets)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    std::string stream;
    ntriptest::Peer casterPeer;
    // 20,000 bytes: some forty packets, which leave as fast as the caster
    // sends (a second a packet would not see them through in the time).
    const int casterPort = StartRecordedCaster(casterPeer, "hemisphere2_day", "ORV1", stream, 20000);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(kOrventCom, error, gnsssim::kOrventModelId, 9600,
                                         gnsssim::kOrventProfileName))
        << error;
    gnsssim::NtripCaster caster;
    ASSERT_TRUE(gnsssim::ParseNtripCaster("rover:s3cret@127.0.0.1:" + std::to_string(casterPort) + "/ORV1", caster));
    ASSERT_TRUE(gnsssim::AddNtripCaster(caster, error, gnsssim::kOrventProfileName)) << error;
    int waits = 0;
    const std::string linkShot = Shot("internet");
    AnswerControllerInternetStart(L"OrventInternet", linkShot.c_str(), waits);
    ASSERT_NO_FATAL_FAILURE(StartProgram()) << waits << " wait windows";
    // RTCM on the receiver's side, the rover format set; the caster's bytes
    // decoded from the packets (length, complement, CRC, XOR 0x55) are the
    // caster's bytes, in order, none refused.
    EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommand("[PRDGPSMODE]RTCM1,ON"); }, 10000));
    EXPECT_TRUE(receiver->HasCommandPrefix("[RTKMODE]ROVER,"));
    ASSERT_TRUE(PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes";
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    EXPECT_EQ(receiver->RefusedPackets(), 0);
    // The simulator kept every byte the receiver heard: its commands, in
    // order, each with its CR LF, the packets between them.
    const std::string heard = m_Sim->ReceivedBytes();
    std::size_t at = 0;
    for (const std::string& command : receiver->Commands()) {
        at = heard.find(command + "\r\n", at);
        ASSERT_NE(at, std::string::npos) << command << " is not among the bytes heard";
        at += command.size() + 2;
    }
    EXPECT_GE(heard.size(), stream.size());
    // The packets carry the format code of the stream they carry: RTCM 3,
    // whatever format the profile names.
    EXPECT_EQ(receiver->LastPacketCode(), 3)
        << "the profile's format is " << m_G2->GetConfig()->CopyActiveProfile()->Correction.Message;
    DisconnectAndLeave();
}

// The height typed on the antenna page goes to the receiver in millimetres
// to the phase centre; the receiver's "[OK]" is an accepted antenna (no
// prompt says otherwise), and the raw file of a point measured next
// records the height the receiver was given.
// The height typed on the antenna page goes to the receiver as the
// vertical height to the phase centre, and the receiver reports the ground
// under it: the point stored is where cs2cs puts that ground, and the raw
// file records the height.
void BracketEndToEndTest::StoreGroundPoint(gnsssim::BracketReceiver::Family family, unsigned model, int com,
                                           const wchar_t* profile, const wchar_t* project, const std::string& prefix)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(family, model);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, com));
    m_Sim->UpdateState([](gnsssim::ReceiverState& s) {   // inside the project's UTM zone 32
        s.Latitude = 47.3812345;
        s.Longitude = 8.5376543;
    });
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, com, model, profile, project, prefix, true));
    CPrompt::ResetTestHook();
    ASSERT_NO_FATAL_FAILURE(MeasureGroundPointAgainstCs2cs(*m_App, m_Bar, L"1.800", L"AH1", m_Sim->GetState()));
    for (const auto& shown : CPrompt::Shown())
        ADD_FAILURE() << "a prompt after the antenna page: " << CStringA(shown.message).GetString();
    const double phaseCentre = m_G2->GetConfig()->GetAntennaHeight(1);
    const std::string told = "[ANTENNAHEIGHT]ON,0," + std::to_string(std::lround(phaseCentre * 1000.0)) + ",0";
    EXPECT_TRUE(receiver->HasCommand(told)) << told;
    const std::string name = CStringA(project).GetString();
    const std::string raw =
        vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/" + name + "/" + name + ".raw");
    char expected[64];
    std::snprintf(expected, sizeof expected, "AH,DC2,MA1.800,ME2,RA%.3f", phaseCentre);
    EXPECT_EQ(LastLineStartingWith(raw, "AH,"), expected) << raw;
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, GeozoneStoresTheGroundUnderTheTypedAntennaHeight)
{
    StoreGroundPoint(gnsssim::BracketReceiver::Family::Geozone, gnsssim::kGeozoneModelId, kGeozoneCom,
                     gnsssim::kGeozoneProfileName, L"GeozoneAntenna", "geozone_antenna");
}

TEST_P(BracketEndToEndTest, OrventStoresTheGroundUnderTheTypedAntennaHeight)
{
    StoreGroundPoint(gnsssim::BracketReceiver::Family::Orvent, gnsssim::kOrventModelId, kOrventCom,
                     gnsssim::kOrventProfileName, L"OrventAntenna", "orvent_antenna");
}

std::string ServiceCasterLog() { return vl::test::DeviceRoot() + "/bracket_service.log"; }

// The service's own caster on loopback: its five mount points in the table,
// the stream on the first behind a Digest log-in, the one the receiver's
// identity gives.
int StartServiceCaster(ntriptest::Peer& peer, const std::string& user, const std::string& password,
                       std::string& stream)
{
    stream.clear();
    for (const std::string& f : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex"))) {
        stream += f;
        if (stream.size() >= 3000)
            break;
    }
    const std::string data = vl::test::DeviceRoot() + "/bracket_service.rtcm3";
    vl::test::WriteHostFile(data, stream);
    std::string table;
    for (const char* mount : {"CXGNSSCOMPACT.1", "CXGNSS.1", "CXGNSS.15", "CXGNSS.30", "CXGNSS.60"})
        table += std::string("STR;") + mount + ";Service;RTCM 3.2;1004(1);2;GPS;CX;USA;0;0;0;0;test;none;B;N;9600;\r\n";
    const std::string tableFile = vl::test::DeviceRoot() + "/bracket_service.table";
    vl::test::WriteHostFile(tableFile, table + "ENDSOURCETABLE\r\n");
    return ntriptest::StartTestCaster(peer, {"--mode", "digest", "--mount", "CXGNSSCOMPACT.1", "--user", user,
                                             "--password", password, "--data", data, "--table", tableFile, "--block",
                                             "400", "--interval", "0.01", "--hold", "--log", ServiceCasterLog()});
}

// Opens the task menu from the instrument bar and taps the entry of the
// action; `then` answers what it opens, in order.
bool BrTask(CT2DialogBar* bar, int action, const std::vector<ModalScript>& then, DWORD waitMs = 60000)
{
    AnswerNextModal(PersonStep([action](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), action); }));
    for (const ModalScript& answer : then)
        AnswerNextModal(answer);
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
}

TEST_P(BracketEndToEndTest, GeozoneModemIsAnNtripClientOfTheLocalCaster)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Geozone,
                                                               gnsssim::kGeozoneModelId);
    ntriptest::Peer casterPeer;
    const CasterDay day = StartDayCaster(casterPeer, "geozone_modem", "GZ07");
    ASSERT_NE(day.Port, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kGeozoneCom));
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kGeozoneCom, gnsssim::kGeozoneModelId,
                                          gnsssim::kGeozoneProfileName, L"GeozoneModem", "geozone_modem"));
    // The GSM modem on the link page, its SIM rows and the NTRIP mode with
    // the caster typed in; applying connects the modem, and the mount point
    // is picked from the list the receiver fetched through it.
    const TypedCaster typed{L"127.0.0.1", day.Port, L"rover", L"s3cret"};
    ASSERT_TRUE(BrTask(m_Bar, 8,
                       {ModemNtripClientByTaps(CPageGPSCfgLnk::kModemEntry + 2, typed, L"GZ07",
                                               [this](const char* screen) { return Shot(screen); })},
                       150000));
    const std::string port = std::to_string(day.Port);
    EXPECT_TRUE(receiver->HasCommand("[GSM]ON,internet.test,"));
    EXPECT_TRUE(receiver->HasCommand("[NTRIP]LIST,127.0.0.1," + port + ",rover,s3cret"));
    EXPECT_TRUE(receiver->HasCommand("[NTRIP]ON,127.0.0.1," + port + ",GZ07,rover,s3cret"));
    EXPECT_EQ(receiver->NtripMount(), "GZ07");
    // The receiver's client reads the caster's stream, which checked the
    // log-in; the rover mode follows the connection.
    ASSERT_TRUE(PumpUntil([&] { return receiver->NtripStream().size() >= day.Stream.size(); }, 30000))
        << receiver->NtripStream().size() << " of " << day.Stream.size() << " bytes";
    EXPECT_TRUE(receiver->NtripStream().substr(0, day.Stream.size()) == day.Stream) << "the stream was altered";
    EXPECT_TRUE(receiver->HasCommandPrefix("[RTKMODE]ROVER,"));
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Correction.Mode, 8);
    EXPECT_EQ(profile->Mobile.Mode, 8);
    EXPECT_EQ(m_G2->GetDriver()->GetDataLinkSetUp(), 1);
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, OrventServiceSetUpOnTheLBandPageComesOverTheInternet)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    // The service's log-in: the receiver's two identity texts joined by
    // ".", and run together with the GPS week of its position records.
    const std::int64_t utcMs = gnsssim::ReceiverState().UtcMs;
    const long long week = (utcMs / 1000 - 315964800 + 18) / 604800;
    ntriptest::Peer casterPeer;
    std::string stream;
    const int casterPort =
        StartServiceCaster(casterPeer, "OV-R1.OV400871", "OV-R1OV400871" + std::to_string(week), stream);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kOrventCom, gnsssim::kOrventModelId,
                                          gnsssim::kOrventProfileName, L"OrventService", "orvent_service"));
    // Without a caster set the configuration had no internet service.
    EXPECT_FALSE(receiver->HasCommandPrefix("[PRDGPSMODE]CXRTG,ON"));

    // The L-band page from the task menu: read behind a wait window, the
    // service switched on, delivered over IP, the caster typed in; OK
    // writes it behind another and connects to the service's caster.
    const std::wstring caster = L"127.0.0.1:" + std::to_wstring(casterPort);
    const std::string pageShot = Shot("lband");
    const ModalScript page = PersonStep([caster, pageShot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLBand*>(w);
        ASSERT_NE(dialog, nullptr) << "not the L-band page";
        EXPECT_EQ(dialog->GetKind(), 0x800);
        vl::ui::test::ProcessEvents();
        const CGPSDlgLBand::Items& it = dialog->GetItems();
        ASSERT_NE(it.onOff, nullptr);
        ASSERT_NE(it.source, nullptr) << "no source choice";
        ASSERT_NE(it.casterHost, nullptr) << "no caster row";
        COptionTree& tree = *dialog->Tree();
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, it.onOff, 1));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, it.source, 1));
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, it.casterHost, caster.c_str()));
        ReceiverShot(w, pageShot);
        TapAsPerson(dialog->GetBottomButton(0));
    });
    const ModalScript wait = ModalScript()
                                 .Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window"; })
                                 .Keep();
    // The service's caster speaks plain NTRIP: the surveyor allows it once.
    ASSERT_TRUE(BrTask(m_Bar, 36, {wait, page, wait, ModalScript().Press(IDYES)}, 90000));
    EXPECT_TRUE(receiver->HasCommand("[PRDGPSMODE]CXRTG,ON,EXTERNAL"));
    EXPECT_TRUE(receiver->HasCommand("[CORVALUXALTSAT]OFF"));
    const auto profile = m_G2->GetConfig()->CopyActiveProfile();
    EXPECT_STREQ(profile->Corvalux.CasterHost, CStringA(caster.c_str()).GetString());
    EXPECT_EQ(m_G2->GetDriver()->GetLBandServiceFlag(), 1);
    // The service's stream, from its first mount point, reaches the
    // receiver as packets of the other format code.
    ASSERT_TRUE(PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes; the caster saw:\n"
        << vl::test::ReadHostFile(ServiceCasterLog());
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    EXPECT_EQ(receiver->LastPacketCode(), 1);
    EXPECT_EQ(receiver->RefusedPackets(), 0);

    // The service status from the task menu.
    const std::string statusShot = Shot("lband_status");
    const ModalScript status = PersonStep([statusShot](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgLinkInfo*>(w);
        ASSERT_NE(info, nullptr) << "not the service status";
        CGridCtrl& grid = info->Grid();
        const auto shows = [&grid](const wchar_t* label, const wchar_t* value) {
            for (int row = 0; row < grid.GetRowCount(); ++row)
                if (grid.GetItemText(row, 0) == label && grid.GetItemText(row, 1) == value)
                    return true;
            return false;
        };
        // The subscription the receiver reports in its licence record.
        EXPECT_TRUE(PumpUntil([&] { return shows(L"Provider", L"Precise"); }, 20000)) << "no licence shown";
        EXPECT_TRUE(shows(L"Subscription type", L"Calendar"));
        EXPECT_TRUE(shows(L"Licence", L"All Nets"));
        vl::ui::test::ProcessEvents();
        ReceiverShot(w, statusShot);
        // A person taps the close button once the window shows it.
        ASSERT_TRUE(PumpUntil([info] { return info->GetBottomButton(0) != nullptr; }, 20000)) << "no close button";
        TapAsPerson(info->GetBottomButton(0));
    });
    ASSERT_TRUE(BrTask(m_Bar, 15, {status}));
    EXPECT_TRUE(receiver->HasCommand("[OUTPUT]CXLICENSEB,ONCE"));
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, OrventServiceMovesToTheInternetAfterTheSatelliteLockIsLost)
{
    // The drivers made from here on time the service's lock on this clock.
    G2::SetDriverClock(&m_Clock);
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    const std::int64_t utcMs = gnsssim::ReceiverState().UtcMs;
    const long long week = (utcMs / 1000 - 315964800 + 18) / 604800;
    ntriptest::Peer casterPeer;
    std::string stream;
    const int casterPort =
        StartServiceCaster(casterPeer, "OV-R1.OV400871", "OV-R1OV400871" + std::to_string(week), stream);
    ASSERT_NE(casterPort, 0);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    const int threadsBefore = ReceiverThreadCount();
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kOrventCom, gnsssim::kOrventModelId,
                                          gnsssim::kOrventProfileName, L"OrventFallback", "orvent_fallback"));

    // The L-band page: the service on, from the satellite, the switch to
    // the internet on a lost lock ticked and the service's caster typed.
    const std::wstring caster = L"127.0.0.1:" + std::to_wstring(casterPort);
    const std::string pageShot = Shot("lband_fallback");
    const ModalScript page = PersonStep([caster, pageShot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLBand*>(w);
        ASSERT_NE(dialog, nullptr) << "not the L-band page";
        vl::ui::test::ProcessEvents();
        const CGPSDlgLBand::Items& it = dialog->GetItems();
        ASSERT_NE(it.source, nullptr) << "no source choice";
        ASSERT_NE(it.autoSwitch, nullptr) << "no switch to the internet";
        COptionTree& tree = *dialog->Tree();
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, it.onOff, 1));
        ASSERT_NO_FATAL_FAILURE(ChooseTreeEntry(tree, it.source, 0));
        ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, it.autoSwitch));
        ASSERT_NO_FATAL_FAILURE(TypeTreeValue(tree, it.casterHost, caster.c_str()));
        EXPECT_TRUE(it.autoSwitch->GetCheck());
        ReceiverShot(w, pageShot);
        TapAsPerson(dialog->GetBottomButton(0));
    });
    const ModalScript wait = ModalScript()
                                 .Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window"; })
                                 .Keep();
    ASSERT_TRUE(BrTask(m_Bar, 36, {wait, page, wait}, 90000));
    EXPECT_TRUE(receiver->HasCommand("[PRDGPSMODE]CXRTG,ON,INTERNAL"));
    EXPECT_EQ(m_G2->GetConfig()->CopyActiveProfile()->Corvalux.SourceAutoSwitch, 1);
    auto* driver = dynamic_cast<G2Orvent*>(m_G2->GetDriver());
    ASSERT_NE(driver, nullptr);

    // The script's line takes the receiver's lock away; the program shows
    // the demodulator searching, and nothing moves before 300 s have passed.
    std::vector<gnsssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(gnsssim::ParseFaultScript("lose-lock\n", rules, error)) << error;
    m_Sim->SetFaults(rules);
    G2Data data;
    ASSERT_TRUE(PumpUntil(
        [&] { return m_G2->GetCurrentData(data) == 1 && data.m_LBand.m_T10 == CString(L"Signal Detection"); }, 20000))
        << CStringA(data.m_LBand.m_T10).GetString();
    EXPECT_EQ(driver->GetFallbackStarts(), 0);
    EXPECT_FALSE(receiver->HasCommandPrefix("[PRDGPSMODE]CXRTG,ON,EXTERNAL"));

    // 301 s later by the driver's clock the service moves to the internet:
    // the plain caster allowed once, the notice on the instrument bar read
    // and closed by its button.
    CPrompt::ResetTestHook();
    AnswerNextModal(ModalScript().Press(IDYES));
    const std::string noticeShot = Shot("fallback_notice");
    AnswerNextModal(PersonStep([noticeShot](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPrompt*>(w), nullptr) << "not the notice";
        vl::ui::test::ProcessEvents();
        ReceiverShot(w, noticeShot);
        // Its one button, wherever it stands.
        for (const int id : {CKWDialog::IDC_FIRST_BUTTON, CKWDialog::IDC_SECOND_BUTTON}) {
            CWnd* button = w->GetDlgItem(id);
            if (button && button->IsWindowVisible() && button->IsWindowEnabled())
                return TapAsPerson(button);
        }
        ADD_FAILURE() << "the notice has no button to tap";
    }));
    m_Clock.MoveAhead(301000);
    ASSERT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000)) << "no notice";
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message,
              CString(L"Corvalux IP has been started because the LBand demodulator has lost signal lock."));
    EXPECT_EQ(driver->GetFallbackStarts(), 1);
    EXPECT_TRUE(receiver->HasCommand("[PRDGPSMODE]CXRTG,ON,EXTERNAL"));
    // The service's stream reaches the receiver as packets of the other
    // format code.
    ASSERT_TRUE(PumpUntil([&] { return receiver->Corrections().size() >= stream.size(); }, 30000))
        << receiver->Corrections().size() << " of " << stream.size() << " bytes; the caster saw:\n"
        << vl::test::ReadHostFile(ServiceCasterLog());
    EXPECT_TRUE(receiver->Corrections().substr(0, stream.size()) == stream) << "the stream was altered";
    EXPECT_EQ(receiver->LastPacketCode(), 1);
    EXPECT_EQ(receiver->RefusedPackets(), 0);

    // The disconnect takes the driver, its fall-back and the service's
    // client with it.
    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(m_Bar));
    EXPECT_EQ(m_G2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);
    ASSERT_TRUE(LeaveProgram(m_App->GetMainFrame(), 20000)) << "the frame stayed open";
    EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    m_App->ExitInstance();
}

TEST_P(BracketEndToEndTest, GeozoneBaseFromTheReferenceProfileGetsItsPosition)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Geozone,
                                                               gnsssim::kGeozoneModelId);
    gnsssim::ReferenceStation station;
    ASSERT_NO_FATAL_FAILURE(StartBase(receiver, kGeozoneCom, gnsssim::kGeozoneModelId, 1, L"GeozoneBase", "geozone_base",
                                      station));
    ASSERT_NE(dynamic_cast<G2Geozone*>(m_G2->GetDriver()), nullptr);
    // West of Greenwich: the longitude's "-" leads its degrees.
    EXPECT_TRUE(receiver->HasCommandPrefix("[REFSTNPOS]34,3,04.44444,-117,36,44.44444,"));
    // RTCM 3 under the station's id on the radio's port.
    const std::string mode = receiver->RtkMode();
    EXPECT_EQ(mode.rfind("[RTKMODE]BaseRTCM1003,," + std::to_string(station.Id) + ",", 0), 0u) << mode;
    EXPECT_NE(mode.find(",STATIC,Auto"), std::string::npos) << mode;
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, OrventBaseFromTheReferenceProfileBroadcastsOnItsRadio)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    // The Orvent's receiver ports: 0 and 1 its serial ports, 2 its radio.
    gnsssim::ReferenceStation station;
    ASSERT_NO_FATAL_FAILURE(StartBase(receiver, kOrventCom, gnsssim::kOrventModelId, 2, L"OrventBase", "orvent_base",
                                      station));
    ASSERT_NE(dynamic_cast<G2Orvent*>(m_G2->GetDriver()), nullptr);
    // RTCM 3 under the profile's station id on the radio.
    EXPECT_TRUE(receiver->HasCommand("[OUTPUT]NONE,,,RADIO"));
    EXPECT_EQ(receiver->RtkMode(), "[RTKMODE]BaseRTCM1003,," + std::to_string(station.Id) + ",RADIO,STATIC,Auto");
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, OrventLogsToItsDriveFromRawDataLogging)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Orvent,
                                                               gnsssim::kOrventModelId);
    receiver->SetFiles({{"DAY1.BIN", 2048}, {"DAY2.BIN", 4096}});
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kOrventCom));
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kOrventCom, gnsssim::kOrventModelId,
                                          gnsssim::kOrventProfileName, L"OrventLog", "orvent_log"));
    // A recording on drive A: started by taps in the raw-logging dialog (the
    // receiver names the file), then stopped.
    const std::string recordingShot = Shot("orvent_recording");
    const ModalScript logging = PersonStep([receiver, recordingShot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->LoggingFile() == "LOG0003.BIN"; }, 30000)) << "no recording";
        EXPECT_TRUE(PumpUntil([&] { return receiver->HasCommandPrefix("[OUTPUT]PVT1B,ONTIME,"); }, 30000));
        vl::ui::test::ProcessEvents();
        ReceiverShot(dialog, recordingShot);
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->LoggingFile().empty(); }, 20000)) << "the recording did not stop";
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(BrTask(m_Bar, 4, {logging}, 90000));
    EXPECT_TRUE(receiver->HasCommand("[LOGFILE]A:,START"));
    EXPECT_TRUE(receiver->HasCommand("[LOGFILE]A:,STOP"));
    EXPECT_TRUE(receiver->HasCommand("[OUTPUT]NONE,,,FH1"));

    // The drive's files in the file view; the first is deleted once the
    // question is answered yes, by its FAT name.
    ASSERT_NO_FATAL_FAILURE(
        DeleteFirstLoggedFileByTaps(m_Bar, Shot("orvent_files"), CString(L"DAY1.BIN"), CString(L"DAY2.BIN")));
    EXPECT_TRUE(receiver->HasCommand("[FSDELETE]\"DAY1.BIN\""));
    const auto files = receiver->Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.front().first, "DAY2.BIN");
    EXPECT_EQ(files.back().first, "LOG0003.BIN");
    DisconnectAndLeave();
}

TEST_P(BracketEndToEndTest, GeozoneLogsToItsCardUnderTheTypedName)
{
    auto receiver = std::make_shared<gnsssim::BracketReceiver>(gnsssim::BracketReceiver::Family::Geozone,
                                                               gnsssim::kGeozoneModelId);
    ASSERT_NO_FATAL_FAILURE(StartReceiver(receiver, kGeozoneCom));
    ASSERT_NO_FATAL_FAILURE(ConnectByTaps(receiver, kGeozoneCom, gnsssim::kGeozoneModelId,
                                          gnsssim::kGeozoneProfileName, L"GeozoneLog", "geozone_log"));
    // A recording on the SD card under the name typed in the raw-logging
    // dialog, at the interval shown there, then stopped.
    const std::string recordingShot = Shot("geozone_recording");
    const ModalScript logging = PersonStep([receiver, recordingShot](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(TypeAsPerson(dialog, CGPSDlgLogCtrl::IDC_FILE_NAME, L"DAY3"));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->LoggingFile() == "DAY3"; }, 30000)) << "no recording";
        vl::ui::test::ProcessEvents();
        ReceiverShot(dialog, recordingShot);
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_START_STOP));
        EXPECT_TRUE(PumpUntil([&] { return receiver->LoggingFile().empty(); }, 30000)) << "the recording did not stop";
        TapShownBottomButton(dialog);
    });
    ASSERT_TRUE(BrTask(m_Bar, 4, {logging}, 90000));
    EXPECT_TRUE(receiver->HasCommand("[SDLOG]START,1.0,ORVENT,0,DAY3"));
    EXPECT_TRUE(receiver->HasCommand("[SDLOG]STOP"));
    DisconnectAndLeave();
}

std::string BrLayoutName(const ::testing::TestParamInfo<std::pair<int, int>>& info)
{
    return "w" + std::to_string(info.param.first) + "h" + std::to_string(info.param.second);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BracketEndToEndTest, ::testing::Values(std::pair{480, 640}, std::pair{640, 480}),
                         BrLayoutName);

}   // namespace
