// The ComViz driver against the simulator's ComViz receiver on a
// pseudo-terminal that "COM6:" reaches: what it sends while connecting to
// each kind of board (as tables), the unknown board, the commands of the
// outputs, constellations, port outputs and recording, the correction
// frames and their gaps on the driver's clock, the reference-station
// commands, values refused from command lines and passwords kept out of
// the trace, the tilt slots with the calibrations the receiver scripts, and
// the leaning pole levelled to its tip.
#include "ComVizSim.h"
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "PoleGeometry.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "G2ComViz.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using gnsssim::ComVizReceiver;

// The driver's clock, ten times faster than wall time, noting the waits
// one thread (the test's) makes on it.
class CvClock : public vl::links::LinkClock {
public:
    DWORD Now() override { return m_Inner.Now(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (std::this_thread::get_id() == m_Noted)
                m_Waits.push_back(ms);
        }
        return m_Inner.Wait(handles, count, ms);
    }
    void ToRealTime(DWORD ms, timespec* out) override { m_Inner.ToRealTime(ms, out); }
    void NoteThisThread()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Noted = std::this_thread::get_id();
        m_Waits.clear();
    }
    std::vector<DWORD> Waits()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Waits;
    }

private:
    vl::links::ScaledClock m_Inner{10};
    std::mutex m_Lock;
    std::thread::id m_Noted;
    std::vector<DWORD> m_Waits;
};

struct CvRig {
    explicit CvRig(const std::string& board, int mode = 4)
    {
        receiver = std::make_shared<ComVizReceiver>(board);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM6";
        started = sim.StartPty(link) && gnsssim::MapComPort(6, link);
        structProfileG2* profile = config.GetActiveProfile();
        profile->Model = gnsssim::kComVizModelId;
        profile->Port.Port = 6;
        profile->Port.Baud = 115200;
        profile->Mode = mode;
        profile->Tilt.Enable = 0;   // the tilt tests switch it on
        config.SelectReceiverModel();
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    ~CvRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // Waits, epoch by epoch of the simulator, until the condition holds.
    template <class F>
    bool Until(F condition, int epochs = 60)
    {
        for (int i = 0; i < epochs && !condition(); ++i)
            sim.WaitForEpochs(sim.EpochCount() + 1, std::chrono::seconds(5));
        return condition();
    }
    // The commands since the last call, once `last` has reached the
    // receiver: a line the driver sends without waiting for an answer is
    // still on its way through the port when the call returns.
    std::vector<std::string> SentThrough(const std::string& last)
    {
        Until([&] {
            const std::vector<std::string> now = receiver->Commands();
            return std::find(now.begin(), now.end(), last) != now.end();
        });
        return Sent();
    }
    // The commands since the last call (empty lines left out).
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out = receiver->Commands();
        receiver->ClearCommands();
        return out;
    }

    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<ComVizReceiver> receiver;
    bool started = false;
    CvClock clock;
    CGPSConfig config;
    G2ComViz driver;
};

// How far (m) a point the program gives lies from the pole's tip.
double FromTip(const gnsssim::LeaningPole& pole, double latitude, double longitude, double height)
{
    double tip[3], point[3];
    gnsssim::GeodeticToGeocentric(pole.TipLatitude, pole.TipLongitude, pole.TipHeight, tip);
    gnsssim::GeodeticToGeocentric(latitude, longitude, height, point);
    return std::hypot(point[0] - tip[0], point[1] - tip[1], point[2] - tip[2]);
}

TEST(ComVizDriver, ConnectsToATiltSensorBoard)
{
    CvRig rig("T36");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // The configurable systems 44: GPS 4, GLONASS 8, BeiDou 0x20.
    const std::vector<std::string> expected = {
        "unlogall thisport", "log versiona", "$$SI", "set anthigh 0.000", "ecutoff 10", "gloecutoff 10",
        "bd2ecutoff 10", "rtkelevmask user 10", "log versiona", "undulation user 0", "unlockoutsystem gps",
        "unlockoutsystem glonass", "unlockoutsystem bd2"};
    const std::vector<std::string> sent = rig.Sent();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())), expected);
    // Then the outputs at the profile's rate, the tilt-sensor logs not
    // asked for while the tilt is off.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "set cpufreq 416"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "log bestposb ontime 1.0"), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "log tiltsensorstatusb ontime 0.1"), sent.end());
    EXPECT_EQ(rig.driver.GetModelText(), "T30 (T36)");
    EXPECT_EQ(rig.driver.GetRadioPort(), "com2");
    EXPECT_EQ(rig.driver.GetSerialText(), "12345");
    EXPECT_EQ(rig.config.GetActiveModel()->Antennas[0], 290);
    EXPECT_EQ(rig.config.GetActiveModel()->Antennas[1], 100);
    // Tilt slots of a rover with a tilt-sensor board.
    G2ComViz& d = rig.driver;
    EXPECT_EQ((std::vector<int>{d.IsTiltAvailable(), d.HasLevelCalibration(), d.HasTiltSensor(), d.HasImu(),
                                d.UsesMagneticFieldLimit(), d.HasTilt(), d.CompensatesTiltInternally(),
                                d.HasMagnetometerCalibration()}),
              (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
}

// The tilt-sensor board's log reports 45 mGauss: the magnetic warning and
// the tilt rejection follow the profile's limits.
TEST(ComVizDriver, TiltSensorLimitsComeFromTheProfile)
{
    struct Case {
        double fieldMax;
        double rejectAbove;
        int magneticWarning;
        int rejected;
    };
    for (const Case c : {Case{70.0, 15.0, 0, 0}, Case{40.0, 5.0, 4, 1}}) {
        CvRig rig("T36");
        ASSERT_TRUE(rig.started);
        structProfileG2* profile = rig.config.GetActiveProfile();
        profile->Tilt.Enable = 1;
        profile->Tilt.TiltCompensated = 1;
        profile->Tilt.TiltReject = 1;
        profile->Tilt.TiltRejectValue = c.rejectAbove;
        profile->Tilt.MagneticFieldMax = c.fieldMax;
        ASSERT_EQ(rig.driver.Connect(), 1);
        G2Data data;
        ASSERT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) && data.m_Position.m_TiltValid == 1; }));
        EXPECT_EQ(data.m_Position.m_SensorErrors & 4, c.magneticWarning) << c.fieldMax;
        EXPECT_EQ(data.m_Position.m_TiltExceeded, c.rejected) << c.rejectAbove;
    }
}

TEST(ComVizDriver, AnUnknownBoardIsNotSupported)
{
    CvRig rig("X99");
    ASSERT_TRUE(rig.started);
    EXPECT_EQ(rig.driver.Connect(), 0);
    EXPECT_EQ(rig.driver.GetModelIndex(), 0);
    const std::vector<CString> errors = rig.scope.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"The connected instrument (X99) is not supported by this driver.");
}

TEST(ComVizDriver, SplitDamagedAndSilentAnswers)
{
    CvRig rig("T36");
    ASSERT_TRUE(rig.started);
    // Every answer and every epoch arrives in two parts, cut anywhere.
    rig.receiver->AddFault(gnsssim::ComVizFault::Split, 100000);
    ASSERT_EQ(rig.driver.Connect(), 1);
    EXPECT_EQ(rig.driver.GetModelText(), "T30 (T36)");
    G2Data data;
    ASSERT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) && data.m_Position.m_Position.m_Latitude != 0; }));
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, rig.sim.GetState().Latitude, 1e-7);
    // A system-information reply with a wrong sum is dropped: no answer.
    rig.receiver->AddFault(gnsssim::ComVizFault::BadSum);
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 0);
    // The same driver configured again (a reconnection) is still identified.
    EXPECT_EQ(rig.driver.ConfigureReceiver(), 1);
    rig.receiver->AddFault(gnsssim::ComVizFault::Silence);
    EXPECT_EQ(rig.driver.StopDataOutput(), 0);
    EXPECT_EQ(rig.driver.StopDataOutput(), 1);
}

TEST(ComVizDriver, OutputsConstellationsPortsAndRecording)
{
    struct Case {
        const char* board;
        int rate;
        std::vector<std::string> commands;
    } cases[] = {
        {"T36", 4,
         {"set cpufreq 624", "set pvtfreq 5", "set rtkfreq 5", "log bestposb ontime 0.2", "log bestvelb ontime 0.2",
          "log psrdopb ontime 0.2", "log satmsgb ontime 5", "log refstationb ontime 5", "log gpntr ontime 1"}},
        {"A27", 4,
         {"log bestposb ontime 0.2", "log bestvelb ontime 0.2", "log psrdopb ontime 0.2", "log satmsgb ontime 5",
          "log refstationb ontime 5", "log gpntr ontime 1"}},
    };
    for (const Case& c : cases) {
        CvRig rig(c.board);
        ASSERT_TRUE(rig.started);
        ASSERT_EQ(rig.driver.Connect(), 1) << c.board;
        rig.config.GetActiveProfile()->PositionUpdateRate = c.rate;
        rig.Sent();
        EXPECT_EQ(rig.driver.StartDataOutput(), 1);
        EXPECT_EQ(rig.Sent(), c.commands) << c.board;
        if (std::string(c.board) != "T36")
            continue;

        EXPECT_EQ(rig.driver.SetConstellations(0x24), 1);
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"unlockoutsystem gps", "lockoutsystem glonass",
                                                        "unlockoutsystem bd2"}));
        int systems = 0;
        rig.driver.GetConstellations(systems);
        EXPECT_EQ(systems, 0x24);

        // All rates 0: only the port, its logs cleared and the save.
        const int none[9] = {};
        rig.config.GetActiveModel()->InternalPorts = 4;
        EXPECT_EQ(rig.driver.ConfigurePortOutput(0, 4, 0x20000, none), 1);
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"unlogall thisport", "com com1 115200", "unlogall com1",
                                                        "saveconfig"}));
        int a = -1, b = -1, baud = -1, codes[9] = {};
        EXPECT_EQ(rig.driver.GetPortOutput(a, b, baud, codes), 1);
        EXPECT_EQ(baud, 0x20000);
        EXPECT_EQ(codes[1], G2Base::MillisecondsToRateCode(1000));
        EXPECT_EQ(codes[3], G2Base::MillisecondsToRateCode(5000));

        // Recording every second: the two SJ frames, then the static mode.
        rig.Sent();
        EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 0x10, 0), 1);
        const std::vector<std::string> sent = rig.Sent();
        ASSERT_GE(sent.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
                  (std::vector<std::string>{"unlogall thisport", "$$SJ", "$$SJ", "set static on"}));
        EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 3, 0), 0);
    }
}

TEST(ComVizDriver, CorrectionsGoInVdFramesFiftyMillisecondsApart)
{
    CvRig rig("T42");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    std::string bytes;
    for (int i = 0; i < 130; ++i)
        bytes.push_back(char(i * 7 + 3));
    ASSERT_TRUE(rig.Until([&] { return rig.receiver->Streams().count("tiltcompensationparab") == 1; }));
    rig.Sent();
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), 130), 1);
    // Three frames, two pauses between them: the first frame goes at once
    // (a data write waits for nothing else).
    EXPECT_EQ(rig.clock.Waits(), (std::vector<DWORD>{50u, 50u}));
    ASSERT_TRUE(rig.Until([&] { return rig.receiver->Corrections().size() >= 130; }));
    EXPECT_EQ(rig.receiver->Corrections(), bytes);
    const std::vector<std::string> sent = rig.Sent();
    EXPECT_EQ(sent, (std::vector<std::string>{"$$VD 55", "$$VD 55", "$$VD 20"}));
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.WriteCorrections(bytes.data(), 0), 1);
    EXPECT_TRUE(rig.clock.Waits().empty()) << "no bytes, no frame";
}

TEST(ComVizDriver, ReferenceStationCommands)
{
    struct Case {
        int message, rtcm;
        std::vector<std::string> commands;
    } cases[] = {
        {8, 0, {"unlogall com2", "fix position 47.5000000000 8.2500000000 400.000", "saveconfig"}},
        {1, 2,
         {"unlogall com2", "fix position 47.5000000000 8.2500000000 400.000", "dgpstxid rtcm 300",
          "log com2 rtcm3b ontime 15.0", "log com2 rtcm1b ontime 1.0", "saveconfig"}},
        {4, 0,
         {"unlogall com2", "fix position 47.5000000000 8.2500000000 400.000", "dgpstxid cmr 300",
          "log com2 cmrobsb ontime 1.0", "log com2 cmrrefb ontime 10.0", "saveconfig"}},
    };
    CvRig rig("T36", 16);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    for (const Case& c : cases) {
        rig.config.GetActiveProfile()->Correction.Message = c.message;
        rig.config.GetActiveProfile()->Correction.MsgRTCM = c.rtcm;
        rig.Sent();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.25, 400.0, 300, c.message), 1);
        EXPECT_EQ(rig.Sent(), c.commands) << c.message;
    }
    // A reference station with an INS board has no tilt to use.
    G2ComViz& d = rig.driver;
    EXPECT_EQ((std::vector<int>{d.HasTilt(), d.CompensatesTiltInternally(), d.IsTiltAvailable()}),
              (std::vector<int>{0, 0, 0}));
}

TEST(ComVizDriver, InternalRadioLinkForBaseAndRover)
{
    CvRig rig("T36");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* profile = rig.config.GetActiveProfile();
    profile->Correction.Mode = 4;
    profile->Correction.Message = 2;
    // The radio's seven-digit value is read back (x 100) and sent back
    // unchanged, with mode digit 0 for a base and 1 for a rover.
    for (const auto& [type, mode] : {std::pair<int, int>{2, 0}, std::pair<int, int>{1, 1}}) {
        rig.Sent();
        EXPECT_EQ(rig.driver.SetupDataLink(type, 0, nullptr), 1) << type;
        EXPECT_EQ(rig.driver.GetRadioConfig().m_StartValue, 450125000.0);
        EXPECT_EQ(rig.receiver->RadioSetting(), "4501250" + std::to_string(mode) + "31");
        EXPECT_EQ(rig.driver.GetDataLinkPort(), "com2");
        const std::vector<std::string> sent = rig.Sent();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "interfacemode com2 auto auto on"), sent.end());
        EXPECT_NE(std::find(sent.begin(), sent.end(), type == 2 ? "log com2 rtcm1004b ontime 1" : "log loglista"),
                  sent.end());
    }
}

// Traces every link while it lives.
class CvTraceHost : public vl::links::LinkHost {
public:
    CvTraceHost() : m_previous(vl::links::SetLinkHost(this)) {}
    ~CvTraceHost() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

TEST(ComVizDriver, ModemValuesAreCheckedAndPasswordsKeptOutOfTheTrace)
{
    CvTraceHost tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\CvTrace"));
    CvRig rig("T36");
    rig.driver.SetProgramDir(L"\\CvTrace");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* profile = rig.config.GetActiveProfile();
    profile->Correction.Mode = 8;
    profile->Mobile.Mode = 8;
    ASSERT_TRUE(SetProfileText(profile->GSM.APN, CString(L"internet.apn")));
    ASSERT_TRUE(SetProfileText(profile->GSM.Username, CString(L"gsmuser")));
    ASSERT_TRUE(SetProfileText(profile->GSM.Password, CString(L"Gsm-Pass-77")));
    ASSERT_TRUE(SetProfileText(profile->NTRIP.IPAddress, CString(L"caster.example")));
    ASSERT_TRUE(SetProfileText(profile->NTRIP.Username, CString(L"ntripuser")));
    ASSERT_TRUE(SetProfileText(profile->NTRIP.Password, CString(L"Ntrip-Pass-88")));
    rig.Sent();
    rig.driver.SetupDataLink(1, 0, nullptr);
    std::vector<std::string> sent = rig.Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "tst setgprs internet.apn gsmuser Gsm-Pass-77"), sent.end());
    EXPECT_EQ(rig.driver.GetSourceTable()->GetCount(), 2) << "the source table through the modem";
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 0, 0), 1);
    sent = rig.Sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "set datalink gprs cors srctable MOUNT1 ntripuser Ntrip-Pass-88"),
              sent.end());

    // Values with a blank, a line end or a zero byte are refused with a
    // message; nothing of them is sent.
    for (const CString& bad : {CString(L"Two Words"), CString(L"Line\r\nsaveconfig"), CString(L"tab\there")}) {
        ASSERT_TRUE(SetProfileText(profile->NTRIP.Password, CString(bad)));
        {
            std::lock_guard<std::mutex> lock(rig.scope.services.lock);
            rig.scope.services.errors.clear();
        }
        EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT1", 0, 0), 0);
        sent = rig.Sent();
        EXPECT_TRUE(std::none_of(sent.begin(), sent.end(),
                                 [](const std::string& s) { return s.find("srctable") != std::string::npos; }));
        EXPECT_FALSE(rig.scope.services.Errors().empty());
    }
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MOUNT 1", 0, 0), 0) << "a mount point with a blank";
    rig.driver.GetPort()->ClosePort();
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\CvTrace\\TraceGNSS.txt"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.find("Gsm-Pass-77"), std::string::npos);
    EXPECT_EQ(trace.find("Ntrip-Pass-88"), std::string::npos);
    EXPECT_NE(trace.find("[secret: "), std::string::npos);
}

TEST(ComVizDriver, CalibrationProgressAndDates)
{
    CvRig rig("T36");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // No tilt sensor status log yet: the date-time value 0.
    int year = 0, month = 0, day = 0, h = 0, m = 0, s = 0;
    ASSERT_EQ(rig.driver.GetCalibrationDate(year, month, day, h, m, s), 1);
    EXPECT_EQ((std::vector<int>{year, month, day}), (std::vector<int>{1899, 12, 30}));

    int percent = 0, failed = 0;
    // The receiver's tilt logs: the level calibration it scripts ends with
    // status 1 and its dates.
    ASSERT_EQ(rig.driver.CalibrateLevel(), 1);
    rig.config.GetActiveProfile()->Tilt.Enable = 1;
    ASSERT_EQ(rig.driver.ApplyTiltSettings(), 1);
    ASSERT_TRUE(rig.Until([&] { return rig.driver.GetLevelCalibrationStatus() == 1; }));
    rig.driver.SetCalibrationStartTickForTest(rig.clock.Now() - 6000);
    EXPECT_EQ(rig.driver.GetLevelCalibrationProgress(percent, failed), 0);
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(rig.driver.GetCalibrationDate(year, month, day, h, m, s), 1);
    EXPECT_EQ((std::vector<int>{year, month, day}), (std::vector<int>{2026, 3, 11}));
}

TEST(ComVizDriver, InsCalibrationRaisesAndRestoresTheRates)
{
    CvRig rig("T42");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    G2ComViz& d = rig.driver;
    EXPECT_EQ((std::vector<int>{d.HasTilt(), d.CompensatesTiltInternally(), d.HasMagnetometerCalibration(),
                                d.IsTiltAvailable(), d.HasLevelCalibration()}),
              (std::vector<int>{1, 1, 1, 1, 0}));
    // Cancelling with the rates never raised sends only the reset.
    // (after the last log request of the connection, sent without waiting)
    ASSERT_TRUE(rig.Until([&] { return rig.receiver->Streams().count("tiltcompensationparab") == 1; }));
    rig.Sent();
    EXPECT_EQ(d.CancelImuCalibration(), 1);
    EXPECT_EQ(rig.SentThrough("insrtk reset"), (std::vector<std::string>{"insrtk reset"}));

    rig.receiver->SetCalibrationEpochs(4);
    rig.config.GetActiveProfile()->Tilt.Enable = 1;
    rig.config.GetActiveProfile()->Tilt.TiltCompensated = 1;
    rig.config.GetActiveProfile()->Antenna.Model = 100;
    rig.config.GetActiveProfile()->Antenna.ModelOffset = 0;
    rig.config.GetActiveProfile()->Antenna.Height = 1.8;
    EXPECT_EQ(d.StartImuCalibration(), 1);
    const std::vector<std::string> start = rig.SentThrough("insrtk init");
    EXPECT_EQ(std::vector<std::string>(start.end() - 4, start.end()),
              (std::vector<std::string>{"set cpufreq 624", "set pvtfreq 5", "set rtkfreq 5", "insrtk init"}));
    EXPECT_EQ(d.GetHighRateActive(), 1);
    // State 4 restores the normal rates from a thread of the driver. The
    // receiver keeps reporting state 4 while the restore commands wait for
    // answers that do not come; still only one thread runs, and the
    // commands go once.
    rig.receiver->AddFault(gnsssim::ComVizFault::Silence, 3);
    ASSERT_TRUE(rig.Until([&] { return d.GetHighRateActive() == 0; }));
    d.JoinRestoreThread();
    EXPECT_EQ(d.GetRestoreThreadsStarted(), 1);
    const std::vector<std::string> restored = rig.Sent();
    EXPECT_EQ(std::count(restored.begin(), restored.end(), "set cpufreq 416"), 1);
    int on = 0;
    d.GetTilt(on);
    EXPECT_EQ(on, 1);

    // Once calibrated, the tilt logs carry the board's own offsets down the
    // pole whose height the calibration start sent: the compensated point
    // is the pole's tip.
    EXPECT_NEAR(rig.receiver->PoleLength(), 1.8, 1e-9);
    G2Data data;
    ASSERT_TRUE(rig.Until([&] { return d.GetCurrentData(data) && data.m_Position.m_CompensatedValid == 1; }));
    const G2DataPosGeod& tip = data.m_Position.m_Compensated;
    EXPECT_LT(FromTip(rig.receiver->Pole(rig.sim.GetState()), tip.m_Latitude, tip.m_Longitude, tip.m_Height), 0.003);
}

// The pole leans in each quadrant with the receiver facing another way (and
// stands upright): the point the program levels from the board's angles
// and heading, before any calibration, is the pole's tip, and the tilt
// angle is the pole's lean. An inertial board and a tilt-sensor board send
// the same log.
TEST(ComVizDriver, LeaningPoleLevelsToItsTipInEveryQuadrant)
{
    struct Lean {
        double angle, direction, heading;
    };
    const Lean leans[] = {{6.4, 45.0, 30.0}, {10.0, 135.0, 300.0}, {8.0, 225.0, 100.0}, {6.4, 315.0, 200.0},
                          {0.0, 0.0, 75.0}};
    for (const char* board : {"T42", "T36"}) {
        SCOPED_TRACE(board);
        CvRig rig(board);
        ASSERT_TRUE(rig.started);
        rig.sim.UpdateState([](gnsssim::ReceiverState& s) { s.RateHz = 5; });
        structProfileG2* profile = rig.config.GetActiveProfile();
        profile->Tilt.Enable = 1;
        profile->Tilt.TiltCompensated = 1;
        profile->Antenna.Model = 100;   // user-defined: the height is to the phase centre
        profile->Antenna.ModelOffset = 0;
        profile->Antenna.Height = 1.8;
        ASSERT_EQ(rig.driver.Connect(), 1);
        ASSERT_NEAR(rig.config.GetAntennaHeight(1), 1.8, 1e-9);
        ASSERT_NEAR(rig.receiver->PoleLength(), 1.8, 1e-9);
        for (const Lean& lean : leans) {
            SCOPED_TRACE(testing::Message() << "lean " << lean.angle << " towards " << lean.direction << ", facing "
                                            << lean.heading);
            rig.receiver->SetLean(lean.angle, lean.direction, lean.heading);
            // The new lean's tilt log, then a position committed with it.
            G2Data data;
            ASSERT_TRUE(rig.Until([&] {
                return rig.driver.GetCurrentData(data) && data.m_Position.m_TiltValid == 1 &&
                       std::fabs(data.m_Position.GetTiltAngle() - lean.angle) < 1e-6;
            }));
            rig.sim.WaitForEpochs(rig.sim.EpochCount() + 2, std::chrono::seconds(5));
            ASSERT_TRUE(rig.driver.GetCurrentData(data));
            const G2DataPosGeod& p = data.m_Position.m_Position;
            EXPECT_LT(FromTip(rig.receiver->Pole(rig.sim.GetState()), p.m_Latitude, p.m_Longitude, p.m_Height), 0.003);
            EXPECT_NEAR(data.m_Position.GetTiltAngle(), lean.angle, 1e-6);
        }
    }
}

}   // namespace
