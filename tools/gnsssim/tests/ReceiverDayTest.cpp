// Every simulated receiver through the real program only (its start-up,
// frame, bars and dialogs, driven by taps): the family's receiver, as
// "gnsssim" plays it, on a pseudo-terminal that a COM port reaches, its
// rover profile selected; the receiver chosen and connected on the
// instrument screen, which the connection question at the project's start
// leads to, with the wait window shown while it is configured; its RTK fix
// on the instrument and observation bars; and the disconnect from the task
// menu leaving no driver thread. At both screen layouts. A family is one
// row; what only one family shows (tilt, the inertial pole tip, the base's
// antenna, the precision page, a moving receiver) is its row's check.
#include "../../../app/tests/FreshProgramTest.h"
#include "Btn.h"
#include "ChcSim.h"
#include "CgPoint.h"
#include "AltusSim.h"
#include "ArdenoSim.h"
#include "BracketSim.h"
#include "ComVizSim.h"
#include "G2Geozone.h"
#include "G2Orvent.h"
#include "LeicaSim.h"
#include "DlgEditPnts.h"
#include "G2.h"
#include "G2Data.h"
#include "G2Novatel3.h"
#include "G2Novatel6.h"
#include "GPSDlgSkyPlot.h"
#include "GPSPosition.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "HemisphereSim.h"
#include "KqGeoSim.h"
#include "ListenerSim.h"
#include "G2NMEA.h"
#include "UbloxSim.h"
#include "Novatel3Sim.h"
#include "NovatelSim.h"
#include "OskavelSim.h"
#include "PageGPSCfgAnt.h"
#include "PoleGeometry.h"
#include "QelmorSim.h"
#include "SimFamilies.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ZembSim.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::ui::test::PumpUntil;

// What the day has at hand when a family's own check runs.
struct ReceiverDay {
    gnsssim::Simulator& Sim;
    gnsssim::Peripheral& Receiver;
    G2* Gnss = nullptr;
    CMainFrame* Frame = nullptr;
    template <class R>
    R& As() const
    {
        return dynamic_cast<R&>(Receiver);
    }
};

enum class SatelliteCount {
    NotShown,   // the family's logs leave the count to another screen
    Twenty,     // 9 GPS + 6 GLONASS + 5 Galileo + 4 BeiDou, 20 in use
    InUseGpsGlonass,   // those of them an OEM4 tracks: GPS and GLONASS
    InUse,      // as the polled position names them: the state's used ones
};

struct ReceiverFamilyRow {
    const char* Name;   // of the shots and the test
    const char* Flag;
    const char* Value;  // the simulator's family row
    int Com;
    std::size_t (*Commands)(gnsssim::Peripheral&);   // commands heard so far
    std::size_t CommandsBeforeShot;                  // while the wait window shows
    SatelliteCount Satellites;
    void (*Prepare)(gnsssim::Peripheral&) = nullptr;
    // Once connected: the receiver's output configured, the driver's kind.
    void (*Configured)(const ReceiverDay&) = nullptr;
    // With the fix: the family's own results; true when it checked the
    // position itself (the pole tip in place of the antenna).
    bool (*Fixed)(const ReceiverDay&) = nullptr;
    // With the observation bar open.
    void (*Bars)(const ReceiverDay&, CObservationToolbar*) = nullptr;
    // How the status button begins once the receiver's fix is in.
    const wchar_t* Status = L"RTK Fixed";
};

// The row's name in a failing test's parameters.
void PrintTo(const ReceiverFamilyRow& row, std::ostream* out) { *out << row.Name; }

template <class R>
std::size_t CommandsOf(gnsssim::Peripheral& p)
{
    return dynamic_cast<R&>(p).Commands().size();
}

CString DayText(CWnd* w)
{
    CString text;
    if (w)
        w->GetWindowText(text);
    text.Replace(L"\r\n", L" ");
    return text;
}

// ---- What one family shows ----

void Oem3Configured(const ReceiverDay& day)
{
    ASSERT_NE(dynamic_cast<G2Novatel3*>(day.Gnss->GetDriver()), nullptr);
    // The board logs nothing by itself: the fixes come from the driver's
    // one-shot requests, repeated.
    EXPECT_TRUE(day.As<gnsssim::Novatel3Receiver>().WaitForCommand("log prtka,once", 2, std::chrono::seconds(15)))
        << "the position is not polled";
}

void Oem4Configured(const ReceiverDay& day)
{
    auto& board = day.As<gnsssim::NovatelReceiver>();
    EXPECT_TRUE(board.WaitForCommand("log versiona once", 1, std::chrono::seconds(1)));
    EXPECT_TRUE(board.Streaming().count("bestposa")) << "the position log is not streaming";
}

bool Oem4Fixed(const ReceiverDay& day)
{
    G2Data data;
    EXPECT_EQ(day.Gnss->GetCurrentData(data), 1);
    EXPECT_NEAR(data.m_Satellites.m_Hdop, day.Sim.GetState().Hdop, 1e-6);
    return false;
}

// The sky plot from the bar's satellite button plots the expected number of
// satellites, those in use as many as the bar counts.
void SkyPlotMatchesTheBar(const ReceiverDay& day, int expected, const std::string& shot)
{
    CT2DialogBar* bar = day.Frame->GetT2Bar();
    const CString counted = DayText(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES));
    int plotted = 0, inUse = 0;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* plot = dynamic_cast<CGPSDlgSkyPlot*>(w);
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(PumpUntil(
            [&] {
                plot->Refresh();
                return plot->Data().m_Satellites.GetCount() == expected;
            },
            15000));
        const G2DataSatelliteList& list = plot->Data().m_Satellites;
        plotted = list.GetCount();
        for (int i = 0; i < list.GetCount(); ++i)
            inUse += list.GetAt(i)->m_Used == 1 ? 1 : 0;
        vl::ui::test::ProcessEvents();
        ReceiverShot(plot, shot);
        TapAsPerson(plot->GetBottomButton(2));   // close
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES));
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    EXPECT_EQ(plotted, expected);
    EXPECT_EQ(CString(std::to_wstring(inUse).c_str()), counted) << "in use on the plot, as the bar counts";
}

// The precision page shows the deviations of the position log; the sky
// plot the satellites the bar counts; then the script's move sends the
// receiver 11 m north at 20 m/s, and the program's position follows it
// there.
void Oem4Bars(const ReceiverDay& day, CObservationToolbar* obs)
{
    ASSERT_TRUE(TapToObservationPage(obs, 1, 3)) << "no precision page";
    // sqrt(0.0123² + 0.0098²) = 0.0157 m, PDOP 1.6.
    EXPECT_TRUE(PumpUntil([&] { return obs->GetValueText(1).Find(L"0.016") >= 0 && obs->GetValueText(3) == L"1.60"; },
                          5000))
        << CStringA(obs->GetValueText(1)).GetString() << " / " << CStringA(obs->GetValueText(3)).GetString();
    const std::vector<std::string> sent = day.As<gnsssim::NovatelReceiver>().Commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("log omnivisa")), 0)
        << "the observation bar sent an L-band query";

    // The sky plot shows the board's GPS and GLONASS satellites.
    SkyPlotMatchesTheBar(day, 15, "oem4_skyplot.png");

    const gnsssim::ReceiverState start = day.Sim.GetState();
    const double north = start.Latitude + 0.0001;
    char script[128];
    std::snprintf(script, sizeof script, "move %.9f,%.9f,%.3f speed 20\n", north, start.Longitude, start.Altitude);
    std::vector<gnsssim::FaultRule> rules;
    std::string error;
    ASSERT_TRUE(gnsssim::ParseFaultScript(script, rules, error)) << error;
    day.Sim.SetFaults(rules);
    G2Data data;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return day.Gnss->GetCurrentData(data) == 1 &&
                   std::fabs(data.m_Position.m_Position.m_Latitude - north) < 1e-8;
        },
        15000))
        << "the program stayed at " << data.m_Position.m_Position.m_Latitude << ", the board went to " << north;
}

void Oem6Configured(const ReceiverDay& day)
{
    EXPECT_TRUE(PumpUntil([&] { return day.As<gnsssim::NovatelReceiver>().Streaming().count("bestposa") == 1; },
                          10000))
        << "the board output is not configured";
    ASSERT_NE(dynamic_cast<G2Novatel6*>(day.Gnss->GetDriver()), nullptr);
}

void Oem7Configured(const ReceiverDay& day)
{
    EXPECT_TRUE(PumpUntil(
        [&] { return day.As<gnsssim::NovatelReceiver>().Streaming().count("refstationinfoa") == 1; }, 10000))
        << "the board output is not configured";
    ASSERT_NE(dynamic_cast<G2Novatel7*>(day.Gnss->GetDriver()), nullptr);
}

// The reference station's antenna, named by the board, found by its IGS
// name: its offset is in every height.
bool Oem7Fixed(const ReceiverDay& day)
{
    auto* driver = dynamic_cast<G2Novatel7*>(day.Gnss->GetDriver());
    EXPECT_TRUE(driver && PumpUntil([&] { return driver->GetBaseAntennaOffset() > 0.06; }, 10000));
    return false;
}

template <class R>
void StreamingConfigured(const ReceiverDay& day)
{
    EXPECT_TRUE(day.As<R>().Streaming()) << "the board output is not configured";
}

// The board's logs are requested one line after another once the
// connection is made: the last of them is waited for.
void ComVizConfigured(const ReceiverDay& day)
{
    const auto requested = [&](const char* log) {
        return PumpUntil([&] { return day.As<gnsssim::ComVizReceiver>().Streams().count(log) == 1; }, 10000);
    };
    EXPECT_TRUE(requested("bestposb")) << "the position log is not requested";
    EXPECT_TRUE(requested("insrtkstatusb")) << "the INS status log is not requested";
}

// Points measured and stored with the inertial pole leaning in each
// quadrant, the receiver facing another way each time: typed pole height,
// the measure-point mode, then per point the measure button, OK and the
// store dialog. Each stored point is the pole's tip, not the antenna, and
// the raw file's tilt of each is the pole's lean.
bool ComVizFixed(const ReceiverDay& day)
{
    constexpr int kComVizMeasurePointMode = 16;
    CT2DialogBar* bar = day.Frame->GetT2Bar();
    auto& receiver = day.As<gnsssim::ComVizReceiver>();
    // Five epochs a second: the five observations of each point come sooner.
    day.Sim.UpdateState([](gnsssim::ReceiverState& s) { s.RateHz = 5; });
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPageGPSCfgAnt*>(w), nullptr);
        TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, L"2");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA));
    EXPECT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    // The board is told the new pole height.
    const double pole = day.Gnss->GetConfig()->GetAntennaHeight(1);
    EXPECT_GT(pole, 1.9);
    EXPECT_TRUE(PumpUntil([&] { return std::fabs(receiver.PoleLength() - pole) < 1e-3; }, 10000))
        << receiver.PoleLength() << " " << pole;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kComVizMeasurePointMode); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    EXPECT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(bar->GetMeasureMode(), kComVizMeasurePointMode);

    struct Lean {
        const wchar_t* id;
        double angle, direction, heading;
        const char* written;
    };
    const Lean leans[] = {{L"TIP1", 6.4, 45.0, 30.0, "6.40"},
                          {L"TIP2", 10.0, 135.0, 300.0, "10.00"},
                          {L"TIP3", 8.0, 225.0, 100.0, "8.00"},
                          {L"TIP4", 6.4, 315.0, 200.0, "6.40"}};
    for (const Lean& lean : leans) {
        SCOPED_TRACE(CStringA(lean.id).GetString());
        receiver.SetLean(lean.angle, lean.direction, lean.heading);
        // The new lean reaches the program, and a fix levelled with it.
        G2Data data;
        EXPECT_TRUE(PumpUntil(
            [&] {
                return day.Gnss->GetCurrentData(data) == 1 && data.m_Position.m_TiltValid == 1 &&
                       std::fabs(data.m_Position.GetTiltAngle() - lean.angle) < 1e-6;
            },
            15000));
        const long long seen = day.Sim.EpochCount();
        EXPECT_TRUE(PumpUntil([&] { return day.Sim.EpochCount() >= seen + 2; }, 10000));

        AnswerNextModal(PersonStep([](CWnd* w) {
                            EXPECT_TRUE(
                                PumpUntil([&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000));
                            TapAsPerson(w->GetDlgItem(IDOK));
                        }).Keep());
        AnswerNextModal(PersonStep([&lean](CWnd* w) {
                            TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, lean.id);
                            TapAsPerson(w->GetDlgItem(IDOK));
                        }).Keep());
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
        EXPECT_TRUE(PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));

        const gnsssim::LeaningPole tip = receiver.Pole(day.Sim.GetState());
        double tipNorth = 0.0, tipEast = 0.0, tipElevation = 0.0;
        day.Gnss->GetPosition()->GeodeticToGrid(tip.TipLatitude, tip.TipLongitude, tip.TipHeight, &tipNorth,
                                                &tipEast, &tipElevation);
        CgPoint* stored = static_cast<CVeltranoApp*>(AfxGetApp())->GetPnts()->FindPoint(lean.id);
        EXPECT_NE(stored, nullptr) << "the point is not stored";
        if (!stored)
            continue;
        EXPECT_NEAR(stored->getNorthing(), tipNorth, 0.003);
        EXPECT_NEAR(stored->getEasting(), tipEast, 0.003);
        EXPECT_NEAR(stored->getElevation(), tipElevation, 0.003);
    }

    // The raw file's statistics line of each point: the pole's lean.
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\comviz_t42\\comviz_t42.raw"));
    std::vector<std::string> written;
    for (std::size_t line = raw.find("--GNSS Statistics RT:"); line != std::string::npos;
         line = raw.find("--GNSS Statistics RT:", line + 1)) {
        const std::size_t at = raw.find(",Tilt=", line);
        if (at < raw.find('\n', line))
            written.push_back(raw.substr(at + 6, raw.find(',', at + 6) - at - 6));
    }
    std::vector<std::string> expected;
    for (const Lean& lean : leans)
        expected.push_back(lean.written);
    EXPECT_EQ(written, expected) << raw;
    return true;
}

// The sky plot shows every satellite the board tracks, from its satellite
// log.
void ComVizBars(const ReceiverDay& day, CObservationToolbar*)
{
    const gnsssim::ReceiverState state = day.Sim.GetState();
    const auto tracked = std::count_if(state.Satellites.begin(), state.Satellites.end(), [](const auto& sat) {
        return sat.Snr >= 0 && (sat.Azimuth != 0 || sat.Elevation != 0);
    });
    ASSERT_GT(tracked, 0);
    SkyPlotMatchesTheBar(day, int(tracked), "comviz_t42_skyplot.png");
}

void OskavelOwnConfigured(const ReceiverDay& day)
{
    EXPECT_TRUE(day.As<gnsssim::OskavelReceiver>().TiltOn()) << "the IMU is not switched on";
}

// The pole tip: the IMU's position replaces the antenna's.
bool OskavelOwnFixed(const ReceiverDay& day)
{
    G2Data data;
    const gnsssim::ReceiverState state = day.Sim.GetState();
    EXPECT_TRUE(PumpUntil(
        [&] { return day.Gnss->GetCurrentData(data) == 1 && data.m_Position.m_TiltMode == 2; }, 15000));
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-4);
    // The next position commit takes the tip in place of the antenna: the
    // tip below the antenna, less the pole the receiver reports.
    const double tip = state.Altitude + state.GeoidSeparation - 1.79;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return day.Gnss->GetCurrentData(data) == 1 &&
                   std::fabs(data.m_Position.m_Position.m_Height - tip) < 0.02;
        },
        15000))
        << data.m_Position.m_Position.m_Height;
    EXPECT_EQ(data.m_Position.m_CompensatedValid, 1);
    EXPECT_NEAR(data.m_Position.m_Compensated.m_Height, tip, 0.02);
    return true;
}

// A tilt of about 5.7 degrees about one axis.
void ZembTilted(gnsssim::Peripheral& p)
{
    gnsssim::ZembReceiver::Sensor tilted;
    tilted.A1 = 1124;
    dynamic_cast<gnsssim::ZembReceiver&>(p).SetSensor(true, tilted);
}

// The sensor frames arrive beside the board output: the pole's tilt.
bool ZembFixed(const ReceiverDay& day)
{
    G2Data data;
    EXPECT_TRUE(PumpUntil(
        [&] { return day.Gnss->GetCurrentData(data) == 1 && data.m_Position.m_TiltValid == 1; }, 5000));
    EXPECT_NEAR(data.m_Position.m_TiltAngleX, 5.739170477266787, 1e-9);
    EXPECT_NEAR(data.m_Position.m_TiltAngleY, 0.0, 1e-9);
    return false;
}

// The position page fills with the next fix, the sensor frames between the
// fixes notwithstanding.
void ZembBars(const ReceiverDay&, CObservationToolbar* obs)
{
    EXPECT_TRUE(PumpUntil([&] { return !obs->GetValueText(1).IsEmpty(); }, 5000));
}

bool QelmorFixed(const ReceiverDay& day)
{
    EXPECT_EQ(day.Gnss->GetDriver()->GetHardware().m_GroupB[3], CString(L"QL70412")) << "the device information";
    return false;
}

// The "$J" receiver: its outputs switched on, the GST that announces each
// fix among them, its mask set.
void HemisphereConfigured(const ReceiverDay& day)
{
    const std::vector<std::string> commands = day.As<gnsssim::HemisphereReceiver>().Commands();
    for (const char* line : {"$JOFF", "$JNP,7", "$JASC,GPGGA,1", "$JASC,GPGST,1"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), line), commands.end()) << line;
    EXPECT_EQ(day.As<gnsssim::HemisphereReceiver>().ElevationMask(),
              day.Gnss->GetConfig()->CopyActiveProfile()->GetTolerance().SVElevation);
}

// The UBX receiver: its navigation messages on, its NMEA off, its mask
// and its GNSS blocks sent back (QZSS off: no bit of the wanted systems).
void UbloxConfigured(const ReceiverDay& day)
{
    const auto& receiver = day.As<gnsssim::UbloxReceiver>();
    for (int id : {0x07, 0x04, 0x31, 0x35})
        EXPECT_EQ(receiver.Rate(0x01, id), 1) << id;
    EXPECT_EQ(receiver.Rate(0xF0, 0x00), 0);
    EXPECT_EQ(receiver.ElevationMask(), day.Gnss->GetConfig()->CopyActiveProfile()->GetTolerance().SVElevation);
    const std::map<int, int> enabled = receiver.EnabledSystems();
    ASSERT_EQ(enabled.count(5), 1u);
    EXPECT_EQ(enabled.at(5), 0);
    EXPECT_EQ(enabled.at(0), 1);
}

bool UbloxFixed(const ReceiverDay& day)
{
    EXPECT_EQ(day.Gnss->GetDriver()->GetHardware().m_GroupB[1], CString(L"SIM-RX1")) << "the model";
    return false;
}

// The packet receiver: identified, its radio read, left in autonomous
// rover mode; its identity and battery on the driver's hardware texts.
void KqGeoConfigured(const ReceiverDay& day)
{
    std::vector<int> types;
    for (const auto& packet : day.As<gnsssim::KqGeoReceiver>().Commands())
        types.push_back(packet.Type);
    for (int type : {203, 210, 101})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
}

bool KqGeoFixed(const ReceiverDay& day)
{
    EXPECT_EQ(day.Gnss->GetDriver()->GetHardware().m_GroupB[1], CString(L"KQ-M10")) << "the identity";
    return false;
}

// The listen-only receivers: the lines they heard (a script, or none).
std::size_t ListenerLinesOf(gnsssim::Peripheral& p)
{
    return dynamic_cast<gnsssim::ListenerReceiver&>(p).Lines().size();
}

// Nothing is sent to a receiver that is only listened to.
void ListenerConfigured(const ReceiverDay& day)
{
    ASSERT_NE(dynamic_cast<G2NMEA*>(day.Gnss->GetDriver()), nullptr);
    EXPECT_TRUE(day.As<gnsssim::ListenerReceiver>().Lines().empty());
}

// Its precision, with no GST, is estimated from the HDOP of the RTK fix:
// 0.01 x 0.9 m each way, sqrt(2) x 0.009 = 0.013 m on the precision page.
void ListenerBars(const ReceiverDay&, CObservationToolbar* obs)
{
    ASSERT_TRUE(TapToObservationPage(obs, 1, 3)) << "no precision page";
    EXPECT_TRUE(PumpUntil([&] { return obs->GetValueText(1).Find(L"0.013") >= 0; }, 5000))
        << CStringA(obs->GetValueText(1)).GetString();
}

// The start-up script heard whole, the sentences it names switched on,
// and the receiver's second port now the profile's correction port.
void ScriptedListenerConfigured(const ReceiverDay& day)
{
    const auto& receiver = day.As<gnsssim::ListenerReceiver>();
    EXPECT_EQ(receiver.Lines().size(), 16u);
    EXPECT_EQ(receiver.Outputs(), (std::set<std::string>{"ZDA", "GGA", "VTG", "GST", "GSA", "GSV"}));
    const auto profile = day.Gnss->GetConfig()->CopyActiveProfile();
    EXPECT_EQ(profile->Internet.DataPort, 4);
    EXPECT_EQ(profile->Correction.Port.Baud, 38400);
}

// The baseline of the VEC sentences reaches the snapshot.
bool ScriptedListenerFixed(const ReceiverDay& day)
{
    const double* b = gnsssim::ListenerReceiver::kBaseline;
    const double length = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    G2Data data;
    EXPECT_TRUE(PumpUntil(
        [&] {
            return day.Gnss->GetCurrentData(data) == 1 && std::fabs(data.m_Correction.m_BaselineLength - length) < 1e-3;
        },
        10000))
        << data.m_Correction.m_BaselineLength;
    return false;
}

// The bracket-command receivers: the driver of the family's make.
template <class Driver>
void BracketConfigured(const ReceiverDay& day)
{
    ASSERT_NE(dynamic_cast<Driver*>(day.Gnss->GetDriver()), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return day.As<gnsssim::BracketReceiver>().OutputOn("PVT1B"); }, 10000))
        << "the position record is not switched on";
}

using SC = SatelliteCount;
const ReceiverFamilyRow kReceiverFamilies[] = {
    {"oem3", "--novatel", "oem3", 8, CommandsOf<gnsssim::Novatel3Receiver>, 3, SC::InUse, nullptr, Oem3Configured},
    {"oem4", "--novatel", "oem4", 6, CommandsOf<gnsssim::NovatelReceiver>, 3, SC::InUseGpsGlonass, nullptr, Oem4Configured,
     Oem4Fixed, Oem4Bars},
    {"oem6", "--novatel", "oem6", 7, CommandsOf<gnsssim::NovatelReceiver>, 3, SC::Twenty, nullptr, Oem6Configured},
    {"oem7", "--novatel", "oem7", 9, CommandsOf<gnsssim::NovatelReceiver>, 3, SC::Twenty, nullptr, Oem7Configured,
     Oem7Fixed},
    {"chc_gsof", "--chc", "gsof", 8, CommandsOf<gnsssim::ChcReceiver>, 3, SC::Twenty, nullptr,
     StreamingConfigured<gnsssim::ChcReceiver>},
    {"chc_novatel", "--chc", "novatel", 8, CommandsOf<gnsssim::ChcReceiver>, 3, SC::Twenty, nullptr,
     StreamingConfigured<gnsssim::ChcReceiver>},
    {"zemb_gsof", "--zemb", "gsof", 10, CommandsOf<gnsssim::ZembReceiver>, 3, SC::Twenty, ZembTilted,
     StreamingConfigured<gnsssim::ZembReceiver>, ZembFixed, ZembBars},
    {"zemb_novatel", "--zemb", "novatel", 10, CommandsOf<gnsssim::ZembReceiver>, 3, SC::Twenty, ZembTilted,
     StreamingConfigured<gnsssim::ZembReceiver>, ZembFixed, ZembBars},
    {"comviz_t42", "--comviz", "T42", 9, CommandsOf<gnsssim::ComVizReceiver>, 3, SC::Twenty, nullptr,
     ComVizConfigured, ComVizFixed, ComVizBars},
    {"oskavel_own", "--oskavel", "own", 8, CommandsOf<gnsssim::OskavelReceiver>, 2, SC::NotShown, nullptr,
     OskavelOwnConfigured, OskavelOwnFixed},
    {"oskavel_novatel", "--oskavel", "novatel", 8, CommandsOf<gnsssim::OskavelReceiver>, 2, SC::NotShown},
    {"qelmor_packet", "--qelmor", "packet", 8, CommandsOf<gnsssim::QelmorReceiver>, 3, SC::NotShown, nullptr,
     StreamingConfigured<gnsssim::QelmorReceiver>, QelmorFixed},
    {"qelmor_novatel", "--qelmor", "novatel", 8, CommandsOf<gnsssim::QelmorReceiver>, 3, SC::NotShown, nullptr,
     StreamingConfigured<gnsssim::QelmorReceiver>, QelmorFixed},
    {"qelmor_tilt", "--qelmor", "tilt", 8, CommandsOf<gnsssim::QelmorReceiver>, 3, SC::NotShown, nullptr,
     StreamingConfigured<gnsssim::QelmorReceiver>, QelmorFixed},
    {"hemisphere", "--hemisphere", "sbas", 11, CommandsOf<gnsssim::HemisphereReceiver>, 3, SC::Twenty, nullptr,
     HemisphereConfigured},
    {"ublox", "--ublox", "nav", 12, CommandsOf<gnsssim::UbloxReceiver>, 3, SC::Twenty, nullptr, UbloxConfigured,
     UbloxFixed},
    {"kqgeo", "--kqgeo", "1", 13, CommandsOf<gnsssim::KqGeoReceiver>, 2, SC::Twenty, nullptr, KqGeoConfigured,
     KqGeoFixed},
    {"listener", "--nmea-script", "plain", 14, ListenerLinesOf, 0, SC::Twenty, nullptr, ListenerConfigured, nullptr,
     ListenerBars},
    {"listener_novatel", "--nmea-script", "qelmor-novatel", 14, ListenerLinesOf, 3, SC::Twenty, nullptr,
     ScriptedListenerConfigured, ScriptedListenerFixed},
    {"listener_ashtech", "--nmea-script", "qelmor-ashtech", 14, ListenerLinesOf, 3, SC::Twenty, nullptr,
     ScriptedListenerConfigured, ScriptedListenerFixed},
    // The position record's RTK solution is a float one.
    {"geozone", "--bracket", "geozone", 15, CommandsOf<gnsssim::BracketReceiver>, 2, SC::InUseGpsGlonass, nullptr,
     BracketConfigured<G2Geozone>, nullptr, nullptr, L"RTK Float"},
    {"orvent", "--bracket", "orvent", 16, CommandsOf<gnsssim::BracketReceiver>, 2, SC::InUseGpsGlonass, nullptr,
     BracketConfigured<G2Orvent>, nullptr, nullptr, L"RTK Float"},
    {"altus_newer", "--altus", "newer", 17, CommandsOf<gnsssim::AltusReceiver>, 2, SC::Twenty},
    {"leica_newer", "--leica", "newer", 18, CommandsOf<gnsssim::LeicaReceiver>, 2, SC::Twenty},
    {"ardeno", "--ardeno", "0x80030800", 19, CommandsOf<gnsssim::ArdenoReceiver>, 2, SC::Twenty},
};

using ReceiverDayParam = std::tuple<ReceiverFamilyRow, std::pair<int, int>>;

class ReceiverDayTest : public FreshProgramTest, public ::testing::WithParamInterface<ReceiverDayParam> {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        vl::ui::SetScreenSize(Layout().first, Layout().second);
    }
    const ReceiverFamilyRow& Row() const { return std::get<0>(GetParam()); }
    std::pair<int, int> Layout() const { return std::get<1>(GetParam()); }
    std::string Shot(const char* screen) const
    {
        return std::string(Row().Name) + "_" + screen + "_" + std::to_string(Layout().first) + "x" +
               std::to_string(Layout().second) + ".png";
    }
};

TEST_P(ReceiverDayTest, ConnectShowTheFixAndDisconnect)
{
    const ReceiverFamilyRow& row = Row();
    const gnsssim::SimFamily* family = gnsssim::FindSimFamily(row.Flag, row.Value);
    ASSERT_NE(family, nullptr) << "the simulator plays no " << row.Flag << " " << row.Value;
    gnsssim::Simulator sim;
    std::shared_ptr<gnsssim::Peripheral> receiver = family->Make(row.Value);
    if (row.Prepare)
        row.Prepare(*receiver);
    sim.SetPeripheral(receiver);
    const std::string link = vl::test::DeviceRoot() + "/COM" + std::to_string(row.Com);
    ASSERT_TRUE(sim.StartPty(link));
    ASSERT_TRUE(gnsssim::MapComPort(row.Com, link));
    std::string error;
    ASSERT_TRUE(gnsssim::AddRoverProfile(row.Com, error, family->Model, 9600, family->Profile)) << error;
    const int threadsBefore = ReceiverThreadCount();

    CVeltranoApp app;
    AnswerNewProject(CString(row.Name).GetString());
    AnswerOtherInstrument(family->Profile, Shot("chooser"));
    // The wait window while the receiver is identified and configured.
    const std::string waitShot = Shot("wait");
    AnswerNextModal(ModalScript()
                        .Run([&receiver, &row, waitShot](CWnd* w) {
                            PumpUntil([&] { return row.Commands(*receiver) >= row.CommandsBeforeShot; }, 20000);
                            vl::ui::test::ProcessEvents();
                            ReceiverShot(w, waitShot);
                        })
                        .Keep());
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    // The connection ends a rate search on some families: on a loaded
    // machine that takes longer than the search itself.
    ASSERT_TRUE(PumpUntil([&] { return g2->IsConnected() == 1; }, 30000))
        << row.Commands(*receiver) << " commands heard";
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const ReceiverDay day{sim, *receiver, g2, frame};
    if (row.Configured)
        ASSERT_NO_FATAL_FAILURE(row.Configured(day));

    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return DayText(status).Find(row.Status) == 0; }, 15000))
        << CStringA(DayText(status)).GetString();
    const gnsssim::ReceiverState state = sim.GetState();
    if (row.Satellites != SatelliteCount::NotShown) {
        const bool oem4 = row.Satellites == SatelliteCount::InUseGpsGlonass;
        const auto used = std::count_if(state.Satellites.begin(), state.Satellites.end(), [oem4](const auto& sat) {
            return sat.Used && (!oem4 || sat.Sys == gnsssim::System::Gps || sat.Sys == gnsssim::System::Glonass);
        });
        ASSERT_GT(used, 0);
        const CString expected = row.Satellites == SatelliteCount::Twenty ? CString(L"20")
                                                                          : CString(std::to_wstring(used).c_str());
        CWnd* satellites = bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES);
        EXPECT_TRUE(PumpUntil([&] { return DayText(satellites) == expected; }, 10000))
            << CStringA(DayText(satellites)).GetString();
    }
    const bool ownPosition = row.Fixed && row.Fixed(day);
    if (!ownPosition) {
        G2Data data;
        ASSERT_EQ(g2->GetCurrentData(data), 1);
        EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-6);
        EXPECT_NEAR(data.m_Position.m_Position.m_Longitude, state.Longitude, 1e-6);
    }

    ASSERT_TRUE(OpenObservationBar(frame));
    if (row.Bars)
        row.Bars(day, frame->GetObservationBar());
    ReceiverShot(frame, Shot("bars"));

    // The task menu's disconnect: the driver and its threads go.
    const int threadsConnected = ReceiverThreadCount();
    ASSERT_TRUE(DisconnectByTaskMenu(bar));
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(g2->GetDriver(), nullptr);
    EXPECT_LT(ReceiverThreadCount(), threadsConnected);

    ASSERT_TRUE(LeaveProgram(frame)) << "the frame stayed open";
    EXPECT_TRUE(PumpUntil([&] { return ReceiverThreadCount() <= threadsBefore + 1; }, 5000));
    app.ExitInstance();
}

std::string ReceiverDayName(const ::testing::TestParamInfo<ReceiverDayParam>& info)
{
    const std::pair<int, int> layout = std::get<1>(info.param);
    return std::string(std::get<0>(info.param).Name) + "_" + std::to_string(layout.first) + "x" +
           std::to_string(layout.second);
}

INSTANTIATE_TEST_SUITE_P(Families, ReceiverDayTest,
                         ::testing::Combine(::testing::ValuesIn(kReceiverFamilies),
                                            ::testing::Values(std::pair{480, 640}, std::pair{640, 480})),
                         ReceiverDayName);

}   // namespace
