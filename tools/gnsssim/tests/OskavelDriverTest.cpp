// Both Oskavel drivers against the simulator's Oskavel receiver on a
// pseudo-terminal that "COM7:" reaches: what they send while connecting,
// the outputs at each rate, the reference-station commands, the port the
// version log names, static recording with its wait on the driver's clock,
// the source table over the receiver's modem, the radio read and written,
// the mode commands, the base's corrections relayed to a caster, values
// refused from command lines, the tilt switch,
// faults of the stream, and the records dialogs read while replies arrive.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "OskavelSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../gnss/tests/NtripPeers.h"
#include "DictionaryTestSupport.h"
#include "Encoding.h"
#include "G2.h"
#include "G2Oskavel.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LinkHost.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using gnsssim::OskavelFault;
using gnsssim::OskavelReceiver;

// The driver's clock, faster than wall time, noting the waits the test's
// thread makes on it.
class OskClock : public vl::links::LinkClock {
public:
    // A speedup of 10 lets a 6000 ms driver wait pass in about 600 ms of wall time.
    explicit OskClock(unsigned speedup) : m_Inner(speedup) {}
    DWORD Now() override { return m_Inner.Now(); }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD ms) override
    {
        {
            // The inner block frees the lock before the wait itself starts, so a long wait on one
            // thread does not hold up Waits() or a wait on another thread.
            std::lock_guard<std::mutex> lock(m_Lock);
            // Until NoteThisThread() is called m_Noted is a default id, which equals no running
            // thread, so nothing is recorded. The time is noted as the driver asked for it, before
            // scaling: a 6 s wait is stored as 6000 at any speedup.
            if (std::this_thread::get_id() == m_Noted)
                m_Waits.push_back(ms);
        }
        return m_Inner.Wait(handles, count, ms);
    }
    void ToRealTime(DWORD ms, timespec* out) override { m_Inner.ToRealTime(ms, out); }
    // Clears the earlier waits as well, so a test calls it right before the step whose waits it
    // wants to see.
    void NoteThisThread()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Noted = std::this_thread::get_id();
        m_Waits.clear();
    }
    // Returns a copy made under the lock, so the caller can search it while other threads go on
    // waiting on the clock.
    std::vector<DWORD> Waits()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Waits;
    }

private:
    vl::links::ScaledClock m_Inner;
    std::mutex m_Lock;
    std::thread::id m_Noted;
    std::vector<DWORD> m_Waits;
};

// Joins one driver to the simulated receiver over COM7. The constructor fills the profile but does
// not connect, so a test can still change settings such as the tilt before it calls Connect().
template <class Driver>
struct OskRig {
    // Tests of a rover keep mode 4 and those of a reference station pass 16. Passing com1 as false
    // gives a receiver for which the driver finds no controller on COM1. A higher speedup is for
    // tests that sit through long driver waits.
    OskRig(OskavelReceiver::Dialect dialect, unsigned model, int mode = 4, bool com1 = true, unsigned speedup = 10)
        : clock(speedup)
    {
        // The receiver is shared with the simulator, so the test can read its commands and add
        // faults while the simulator runs it.
        receiver = std::make_shared<OskavelReceiver>(dialect, com1);
        sim.SetPeripheral(receiver);
        const std::string link = vl::test::DeviceRoot() + "/COM7";
        // A constructor cannot use ASSERT, so the outcome is kept in "started" and each test
        // asserts it before connecting. The port is mapped only if the pseudo-terminal came up.
        started = sim.StartPty(link) && gnsssim::MapComPort(7, link);
        structProfileG2* profile = config.GetActiveProfile();
        // Model numbers such as 0x80840002 do not fit a positive int, so the profile holds the
        // same bits as a negative number.
        profile->Model = int(model);
        // Must be the number given to MapComPort above, or the driver would open a port that does
        // not lead to the simulator.
        profile->Port.Port = 7;
        profile->Port.Baud = 115200;
        profile->Mode = mode;
        profile->Antenna.Model = 100;
        // This height comes back in many expected values: "tilt on 1.800", a base height of 100.0
        // + 1.8 = 101.800, and positions 1.8 m below the antenna.
        profile->Antenna.Height = 1.8;
        // Comes after the profile's Model is written, since the choice of the active model rests
        // on it.
        config.SelectReceiverModel();
        driver.SetClock(&clock);
        driver.SetConfig(&config);
    }
    // The port and the driver's threads are ended first, while the simulator, clock and
    // configuration they use still exist; the members are destroyed after this body.
    ~OskRig()
    {
        driver.GetPort()->ClosePort();
        driver.StopThreads();
        sim.Stop();
    }
    // Counts the limit in simulator epochs, not in time: each turn waits for the next epoch, for
    // at most 5 s, so 60 epochs bound it at 300 s. The condition runs once more after the loop, so
    // one that fills a snapshot fills it again and must still hold then.
    template <class F>
    bool Until(F condition, int epochs = 60)
    {
        for (int i = 0; i < epochs && !condition(); ++i)
            sim.WaitForEpochs(sim.EpochCount() + 1, std::chrono::seconds(5));
        return condition();
    }
    // Hands over the commands and empties the list. A call whose result is dropped therefore
    // discards what came before, and the next call shows just the commands of the step between.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out = receiver->Commands();
        receiver->ClearCommands();
        return out;
    }
    structProfileG2* Profile() { return config.GetActiveProfile(); }

    // Members are destroyed from the bottom up, so the driver goes first and the clock,
    // configuration, simulator and services it was given outlive it. Keep the driver last and the
    // scope first.
    gnsstest::ServicesScope scope;
    gnsssim::Simulator sim;
    std::shared_ptr<OskavelReceiver> receiver;
    bool started = false;
    OskClock clock;
    CGPSConfig config;
    Driver driver;
};

using NovRig = OskRig<G2Oskavel>;
using OwnRig = OskRig<G2Oskavel2>;
// The dialect has to fit the rig's driver: kNovatel goes with NovRig and kOwn with OwnRig.
constexpr auto kNovatel = OskavelReceiver::Dialect::Novatel;
constexpr auto kOwn = OskavelReceiver::Dialect::Own;

TEST(OskavelDriver, NovatelConnectsAndStreams)
{
    NovRig rig(kNovatel, 0x80840002);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    const std::vector<std::string> expected = {"unlogall", "log versiona", "ecutoff 10", "log versiona",
                                               "undulation user 0", "thisantennapco none"};
    const std::vector<std::string> sent = rig.Sent();
    ASSERT_GE(sent.size(), expected.size());
    // Compares only the start of the list, because Connect() may send more commands after these.
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())), expected);
    // This driver keeps the quotation marks of the version log's text; the own command set's
    // values further down come without them.
    EXPECT_EQ(rig.driver.GetHardware().m_GroupB[0], L"\"OSK20431\"");
    G2Data data;
    // Position and baseline are both awaited, as one may reach the snapshot before the other; a
    // latitude of 0 means no position yet.
    ASSERT_TRUE(rig.Until([&] {
        return rig.driver.GetCurrentData(data) && data.m_Position.m_Position.m_Latitude != 0 &&
               data.m_Correction.m_BaselineValid == 1;
    }));
    const gnsssim::ReceiverState state = rig.sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Latitude, state.Latitude, 1e-7);
    // Altitude plus geoid separation is the antenna's height above the ellipsoid; the driver takes
    // off the 1.8 m antenna height to give the point on the ground.
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation - 1.8, 1e-6);
    EXPECT_DOUBLE_EQ(data.m_Correction.m_BaselineLength, 5.0);

    // Rates 4 and 8.
    struct Case {
        int rate;
        const char* interval;
    } cases[] = {{4, "0.2"}, {8, "1.0"}, {2, "0.5"}};
    // The rate is a code, not a number of seconds: 4 gives 0.2 s, 8 gives 1.0 s and 2 gives 0.5 s.
    // Just the first three logs follow it; the other four keep their fixed intervals.
    for (const Case& c : cases) {
        rig.Profile()->PositionUpdateRate = c.rate;
        rig.Sent();
        EXPECT_EQ(rig.driver.StartDataOutput(), 1);
        const std::string i = c.interval;
        EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"log bestposb ontime " + i, "log bestvelb ontime " + i,
                                                        "log psrdopb ontime " + i, "log gpgsa ontime 5",
                                                        "log gpgsv ontime 5", "log refstationb ontime 5",
                                                        "log gpntr ontime 1"}))
            << c.rate;
    }
    // The version log named COM1: stopping the link stops COM2's outputs.
    EXPECT_EQ(rig.driver.GetControllerOnCom1(), 1);
    rig.Sent();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{"unlogall com2"});
}

TEST(OskavelDriver, NovatelWithoutCom1StopsNothing)
{
    // With com1 false the driver cannot tell which port is the controller's, so stopping the link
    // succeeds but sends no "unlogall" that might hit the wrong port.
    NovRig rig(kNovatel, 0x80840002, 4, false);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    EXPECT_EQ(rig.driver.GetControllerOnCom1(), 0);
    rig.Sent();
    EXPECT_EQ(rig.driver.StopDataLink(), 1);
    EXPECT_TRUE(rig.Sent().empty());
}

TEST(OskavelDriver, NovatelReferenceStation)
{
    NovRig rig(kNovatel, 0x80840002, 16);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // Differs from the rig's 1.8 to show that the height is read when the base is set: the fix
    // below carries 100.0 + 1.5 = 101.500.
    rig.Profile()->Antenna.Height = 1.5;
    // Format 8 has two output rows, so two "log com2" commands are expected; the station number 7
    // passed below ends up in "dgpstxid cmr 7".
    rig.Profile()->Correction.Message = 8;
    rig.Sent();
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.5, 100.0, 7, 8), 1);
    // The antenna's IGS code: columns 1-16 of its NGS record.
    const Antenna* user = rig.config.GetAntennaList().FindById(100);
    ASSERT_NE(user, nullptr);
    const std::string code = vl::enc::ToUtf8(std::wstring(user->NgsRecord.Left(16).GetString()));
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"unlogall com2", "thisantennatype " + code + " NONE 0",
                                                    "fix position 47.5000000000 8.5000000000 101.500",
                                                    "dgpstxid cmr 7", "log com2 cmrobsb ontime 1.0",
                                                    "log com2 cmrplusb ontime 1.0"}));
    // A catalogue antenna with an IGS code; format 1 has no output rows.
    int withCode = 0;
    // Takes the first catalogue antenna from 101 to 399 whose record has all 16 columns and does
    // not start with a blank, so the test does not depend on a fixed id.
    for (int id = 101; id < 400 && withCode == 0; ++id) {
        const Antenna* a = rig.config.GetAntennaList().FindById(id);
        if (a && a->NgsRecord.GetLength() >= 16 && a->NgsRecord[0] != L' ')
            withCode = id;
    }
    ASSERT_NE(withCode, 0);
    rig.Profile()->Antenna.Model = withCode;
    rig.Profile()->Correction.Message = 1;
    EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.5, 100.0, 7, 1), 1);
    const std::vector<std::string> sent = rig.Sent();
    // Without output rows the sequence ends after the antenna: no "fix position", no station
    // number and no logs are sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "unlogall com2");
    // The code keeps its full 16 columns, padding included, so the command is 16 + 16 + 7 = 39
    // characters long whatever antenna was found.
    EXPECT_EQ(sent[1].size(), std::string("thisantennatype ").size() + 16 + std::string(" NONE 0").size());
    EXPECT_EQ(sent[1].rfind("thisantennatype ", 0), 0u);
}

TEST(OskavelDriver, OwnSetConnectsWithTiltAndNarrowsTheRover)
{
    // Declared before the rig, so the manager and the dictionaries it opened outlive the driver.
    G2 manager;
    vl::test::InstallDictionaries(L"", true);
    ASSERT_EQ(manager.GetPosition()->OpenCoordSysDictionaries(0), 1);
    OwnRig rig(kOwn, G2Oskavel2::kTiltModel);
    ASSERT_TRUE(rig.started);
    rig.Profile()->Tilt.Enable = 1;
    rig.Profile()->Tilt.Mode = 1;
    ASSERT_EQ(rig.driver.Connect(), 1);
    const std::vector<std::string> expected = {
        "version", "tilt on 1.800", "ecutoff 10", "radiofreq clear",
        "radiofreq add 440.3750 445.3750 453.1000 453.2000 463.9500 464.0000 464.0250 464.0500"};
    const std::vector<std::string> sent = rig.Sent();
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + long(expected.size())), expected);
    // Connecting with tilt mode 1 switched on rewrites the profile's mode to 4, the same change
    // SetTilt makes.
    EXPECT_EQ(rig.Profile()->Tilt.Mode, 4);
    // Connecting as a rover with this model takes bit 2 out of the link modes and leaves 0x800 as
    // the one correction format. The reference profile in the next test keeps both as they were.
    EXPECT_EQ(rig.config.GetActiveModel()->LinkModes & 2, 0);
    EXPECT_EQ(rig.config.GetActiveModel()->CorrectionFormats, 0x800);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 68);
    G2DataHardware hw;
    rig.driver.CopyHardware(hw);
    EXPECT_EQ(hw.m_GroupB[0], L"OSK-R4");
    EXPECT_EQ(hw.m_GroupB[1], L"OSK80431");
    EXPECT_EQ(hw.m_GroupA[0], L"87%");
    // The IMU's pole tip reaches the snapshot.
    G2Data data;
    ASSERT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) && data.m_Position.m_TiltMode == 2; }));
    // 1e-4 degrees of latitude is about 11 m, so this shows that the pole tip lies near the
    // receiver, not how exact the tilt correction is.
    EXPECT_NEAR(data.m_Position.m_Compensated.m_Latitude, rig.sim.GetState().Latitude, 1e-4);
    EXPECT_EQ(rig.driver.CompensatesTiltInternally(), 1);
    EXPECT_EQ(rig.driver.HasLevelCalibration(), 0);
    EXPECT_EQ(rig.driver.GetTiltModes(), 6);
}

TEST(OskavelDriver, OwnSetReferenceProfileKeepsTheCapabilities)
{
    OwnRig rig(kOwn, 0x80840004, 16);
    ASSERT_TRUE(rig.started);
    // A copy, not a reference: Connect() can change the active model's record in place, and a
    // reference would then be compared with itself.
    const GNSSModelRecord before = *rig.config.GetActiveModel();
    ASSERT_EQ(rig.driver.Connect(), 1);
    EXPECT_EQ(rig.config.GetActiveModel()->LinkModes, before.LinkModes);
    EXPECT_EQ(rig.config.GetActiveModel()->CorrectionFormats, before.CorrectionFormats);
    EXPECT_EQ(rig.driver.DefaultAntennaId(), 0);
    // Model 0x80840004 only stores the tilt switch.
    rig.Sent();
    EXPECT_EQ(rig.driver.SetTilt(1), 1);
    EXPECT_TRUE(rig.Sent().empty());
    EXPECT_EQ(rig.Profile()->Tilt.Enable, 1);
    EXPECT_EQ(rig.driver.GetTiltModes(), 1);
    EXPECT_EQ(rig.driver.CompensatesTiltInternally(), 0);
}

TEST(OskavelDriver, OwnSetTiltSwitch)
{
    OwnRig rig(kOwn, G2Oskavel2::kTiltModel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // Modes 1 and 0 switched on send "tilt on" with the antenna height and become 4. Mode 2 sends
    // "tilt off" even when switched on, and switching off leaves the mode alone.
    struct Case {
        int mode, on;
        const char* command;
        int modeAfter;
    } cases[] = {{1, 1, "tilt on 1.800", 4}, {2, 1, "tilt off", 2}, {4, 0, "tilt off", 4}, {0, 1, "tilt on 1.800", 4}};
    for (const Case& c : cases) {
        rig.Profile()->Tilt.Mode = c.mode;
        rig.Sent();
        EXPECT_EQ(rig.driver.SetTilt(c.on), 1);
        EXPECT_EQ(rig.Sent(), std::vector<std::string>{c.command}) << c.mode;
        EXPECT_EQ(rig.Profile()->Tilt.Mode, c.modeAfter);
    }
    rig.Sent();
    EXPECT_EQ(rig.driver.CalibrateLevel(), 1);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{"ebubble calibrate"});
}

TEST(OskavelDriver, OwnSetStaticRecording)
{
    OwnRig rig(kOwn, G2Oskavel2::kTiltModel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    rig.Sent();
    // Interval code 1 (50 ms) is refused with nothing sent.
    EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 1, 4), 0);
    // The interval 16 is accepted further down, so here it is the last argument, 3, that causes
    // the refusal.
    EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 16, 3), 0);
    EXPECT_TRUE(rig.Sent().empty());
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 16, 4), 1);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{"staticrecd manual 0000 1.0 10 1.800 1 0 4 0000"});
    const std::vector<DWORD> waits = rig.clock.Waits();
    // The list is searched, not compared whole, because waits for the receiver's reply may be in
    // it too. At the rig's speedup of 10 these 6 s take about 0.6 s.
    EXPECT_NE(std::find(waits.begin(), waits.end(), 6000u), waits.end());
    CString file;
    int value = 0;
    EXPECT_EQ(rig.driver.GetLoggingStatus(file, value), 1);
    EXPECT_EQ(file, L"OSK0751A.dat");
    EXPECT_EQ(rig.driver.StopRawLogging(), 1);
    EXPECT_FALSE(rig.receiver->Recording());
}

TEST(OskavelDriver, OwnSetModemSourceTableAndCors)
{
    // The speedup of 50 is for the silent receiver below: six tries of 10 s make 60 s on the
    // driver's clock, about 1.2 s of wall time.
    OwnRig rig(kOwn, G2Oskavel2::kTiltModel, 4, true, 50);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    p->Correction.Mode = 8;
    p->Tilt.Enable = 0;
    ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(L"caster.example")));
    p->NTRIP.Port = 2101;
    ASSERT_TRUE(SetProfileText(p->NTRIP.Username, CString(L"rover")));
    // The blank, colon and question mark are deliberate: sent as it stands, the blank would split
    // the password into two words of the command line.
    ASSERT_TRUE(SetProfileText(p->NTRIP.Password, CString(L"Pa:ss w0rd?")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.CasterMountpoint, CString(L"MP1")));
    rig.Sent();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 1);
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{"reqsrctbl caster.example 2101"});
    const std::vector<G2DataNTRIPMountpoint> table = rig.driver.CopySourceTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].m_Mountpoint, L"MP1");
    // Six tries of 10 s on the driver's clock when the receiver stays silent.
    rig.receiver->AddFault(OskavelFault::Silence, 6);
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.GetNtripSourceTable(0), 0);
    // The request is sent anew for each try, so six commands go out and not one followed by a long
    // wait.
    EXPECT_EQ(rig.Sent().size(), 6u);
    const std::vector<DWORD> waits = rig.clock.Waits();
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 10000u), 6);

    // The password goes Base64-encoded, as Python's base64 encodes it.
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP1", 0, 0), 1);
    std::string python;
    if (FILE* pipe = popen("python3 -c \"import base64;print(base64.b64encode(b'Pa:ss w0rd?').decode())\"", "r")) {
        char buffer[128] = {};
        if (fgets(buffer, sizeof buffer, pipe))
            python = buffer;
        pclose(pipe);
    }
    // Python's print ends with a newline, which is no part of the encoded text.
    while (!python.empty() && (python.back() == '\n' || python.back() == '\r'))
        python.pop_back();
    // popen starts a shell and so can succeed where python3 is absent; an empty result is what
    // shows that, and the known encoding then takes its place.
    if (python.empty())
        python = "UGE6c3MgdzByZD8=";
    // The "tilt off" at the end comes from Tilt.Enable being 0; link mode 8 gives the word "cors"
    // in both commands.
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"roverlink cors caster.example 2101 MP1 rover " + python,
                                                    "mode rover cors", "tilt off"}));
    // A mount point with a blank is refused, never altered or sent.
    ASSERT_TRUE(SetProfileText(p->NTRIP.CasterMountpoint, CString(L"MP1 mode base")));
    EXPECT_EQ(rig.driver.ConnectNtrip(L"MP1 mode base", 0, 0), 0);
    EXPECT_TRUE(rig.Sent().empty());
    // The refusal also reaches the user: the services object collects the messages the driver
    // shows, and the last one must be this.
    const std::vector<CString> errors = rig.scope.services.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), L"A setting for the receiver holds a blank; it was not sent.");
}

// Traces every link while it lives.
class OskTraceHost : public vl::links::LinkHost {
public:
    // SetLinkHost returns the host it replaces; the destructor puts that one back, so later tests
    // run without tracing.
    OskTraceHost() : m_previous(vl::links::SetLinkHost(this)) {}
    ~OskTraceHost() override { vl::links::SetLinkHost(m_previous); }
    bool IsTraceOn() override { return true; }

private:
    vl::links::LinkHost* m_previous;
};

TEST(OskavelDriver, CasterPasswordsStayOutOfTheTrace)
{
    // Stands before the rig so that tracing is on before the port opens and lasts until the driver
    // is gone.
    OskTraceHost tracing;
    std::filesystem::create_directories(vl::test::HostPath(L"\\OskTrace"));
    OwnRig rig(kOwn, 0x80840004, 16);
    rig.driver.SetProgramDir(L"\\OskTrace");
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    p->Correction.Mode = 8;
    p->Mobile.Mode = 16;
    ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(L"caster.example")));
    p->NTRIP.Port = 2101;
    ASSERT_TRUE(SetProfileText(p->NTRIP.Password, CString(L"Base-Pass-99")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.CasterMountpoint, CString(L"BASE1")));
    rig.Sent();
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    const std::string encoded = OskavelReceiver::Base64("Base-Pass-99");
    const std::vector<std::string> sent = rig.Sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], "baselink cors caster.example 2101 BASE1 " + encoded);
    // Closed before the file is read, so the port is no longer adding to the trace.
    rig.driver.GetPort()->ClosePort();
    const std::string trace = vl::test::ReadHostFile(vl::test::HostPath(L"\\OskTrace\\TraceGNSS.txt"));
    ASSERT_FALSE(trace.empty());
    // The encoded form is searched for because that is what goes over the line, and Base64 can be
    // turned back into the password by anyone.
    EXPECT_EQ(trace.find(encoded), std::string::npos);
    // The marker proves that a command with a password was traced and masked; without this check a
    // trace that missed the command would pass as well.
    EXPECT_NE(trace.find("[secret: "), std::string::npos);
}

TEST(OskavelDriver, OwnSetRadioReadAndWrite)
{
    OwnRig rig(kOwn, 0x80840004, 16);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    // Link mode 4 is the radio and format 2 is written "rtcm3.0", as the end of the base command
    // below shows.
    p->Correction.Mode = 4;
    p->Correction.Message = 2;
    p->Reference.Latitude = 47.5;
    p->Reference.Longitude = 8.5;
    p->Reference.Height = 400.0;
    rig.Sent();
    // Reading: the base mode first, 4 s, then "radiocfg".
    rig.clock.NoteThisThread();
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 1);
    std::vector<std::string> sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Just the start is compared, as the height that follows depends on the undulation; the whole
    // line is checked at the end of the test.
    EXPECT_EQ(sent[0].rfind("mode base 47.5000000000 8.5000000000 ", 0), 0u);
    EXPECT_EQ(sent[1], "radiocfg");
    std::vector<DWORD> waits = rig.clock.Waits();
    EXPECT_NE(std::find(waits.begin(), waits.end(), 4000u), waits.end());
    G2DataRadioConfig radio;
    rig.driver.CopyRadioSettings(radio);
    EXPECT_EQ(radio.GetSelectedChannel(), 3);
    EXPECT_EQ(radio.m_Powers.GetSelectedValue(-1), 1);
    // Writing: 9600, M, SATEL, 3, 459.050.
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
    sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], "baselink radio 9600 M SATEL 3 459.050");
    // The user picks channel 12 and power 2.
    radio.SelectChannel(12);
    radio.m_StartValue = 453.1e6;
    radio.m_Powers.SelectByValue(2);
    rig.driver.StoreRadioSettings(radio);
    EXPECT_EQ(rig.driver.SetupDataLink(4, 0, nullptr), 1);
    EXPECT_EQ(rig.receiver->RadioSetting(), "9600 SATEL 12 453.100 2");
    // A malformed reply refuses the read.
    rig.receiver->AddFault(OskavelFault::BadRadioConfig);
    EXPECT_EQ(rig.driver.SetupDataLink(3, 0, nullptr), 0);
    // The reference station over the radio: "mode base" twice, 4 s apart.
    rig.Sent();
    EXPECT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    sent = rig.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
    // The height: station height plus the antenna less the last undulation.
    char expected[160];
    // The height is 400.0 + 1.8 less the driver's undulation, so an undulation of 0 would give
    // 401.800.
    std::snprintf(expected, sizeof expected, "mode base 47.5000000000 8.5000000000 %.3f rtcm3.0 radio",
                  400.0 + 1.8 - double(rig.driver.GetUndulation()));
    EXPECT_EQ(sent[0], expected);
}

TEST(OskavelDriver, OwnSetModeCommands)
{
    OwnRig rig(kOwn, 0x80840004, 16);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    // The tail is the format's word followed by the link's: 1024 gives "pda", 2 "uart" and 8
    // "cors". Format 0x40 has no word and leaves its place empty, hence the two blanks. The height
    // 101.800 is 100.0 + 1.8 with an undulation of 0.
    struct Case {
        int link, format;
        const char* tail;
    } cases[] = {{1024, 0x8000, " RTD pda"}, {1024, 0x40, "  pda"}, {2, 2, " rtcm3.0 uart"}, {8, 8, " CMR+ cors"}};
    for (const Case& c : cases) {
        p->Correction.Mode = c.link;
        p->Correction.Message = c.format;
        rig.Sent();
        EXPECT_EQ(rig.driver.SetBaseMode(47.5, 8.5, 100.0, 0, c.format), 1);
        const std::vector<std::string> sent = rig.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::string("mode base 47.5000000000 8.5000000000 101.800") + c.tail) << c.format;
    }
    // With a receiver port as the link no mode command is due.
    p->Correction.Mode = 2;
    EXPECT_EQ(rig.driver.SetRoverMode(2), 1);
    EXPECT_TRUE(rig.Sent().empty());
    // An unknown acknowledgement word leaves the command unanswered.
    rig.receiver->AddFault(OskavelFault::UnknownWord);
    // Back to the radio, because with link mode 2 no command would be sent and the fault would
    // have nothing to spoil.
    p->Correction.Mode = 4;
    EXPECT_EQ(rig.driver.SetRoverMode(2), 0);
}

TEST(OskavelDriver, StreamFaultsAndTheBaseHeight)
{
    OwnRig rig(kOwn, 0x80840004);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    // Two messages that stay incomplete and two with a wrong start come into the stream; the
    // position awaited below shows that the parser finds its way back to good ones.
    rig.receiver->AddFault(OskavelFault::NeverComplete, 2);
    rig.receiver->AddFault(OskavelFault::BadSync, 2);
    G2Data data;
    ASSERT_TRUE(rig.Until([&] { return rig.driver.GetCurrentData(data) && data.m_Position.m_Position.m_Latitude != 0; }));
    const gnsssim::ReceiverState state = rig.sim.GetState();
    EXPECT_NEAR(data.m_Position.m_Position.m_Height, state.Altitude + state.GeoidSeparation - 1.8, 1e-4);
    EXPECT_NEAR(rig.driver.GetUndulation(), state.GeoidSeparation, 1e-4);
    // The base height sent is the ellipsoidal one less the undulation.
    rig.Profile()->Correction.Mode = 4;
    rig.Profile()->Correction.Message = 2;
    rig.Sent();
    rig.driver.SetBaseMode(47.5, 8.5, 100.0, 0, 2);
    char expected[160];
    // Going through float drops digits the double holds, so the three printed decimals are rounded
    // from the single-precision separation.
    std::snprintf(expected, sizeof expected, "mode base 47.5000000000 8.5000000000 %.3f rtcm3.0 radio",
                  100.0 + 1.8 - double(float(state.GeoidSeparation)));
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{expected});
    // Broken messages must leave the receive buffer again; if they stayed, the count would grow
    // with the stream.
    EXPECT_LT(rig.driver.PendingBytes(), 2000);
}

TEST(OskavelDriver, RecordsReadWhileRepliesArrive)
{
    // A dialog lists the files and reads the recording state while the
    // reader thread takes unasked "#STATICFILEA" replies.
    OwnRig rig(kOwn, G2Oskavel2::kTiltModel);
    ASSERT_TRUE(rig.started);
    ASSERT_EQ(rig.driver.Connect(), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    // The values read are thrown away: the thread is there to copy the records at the same time as
    // the reader thread writes them.
    std::thread dialog([&] {
        while (!stop.load()) {
            rig.driver.CopyFileList();
            rig.driver.GetStaticFileName();
            G2DataRadioConfig radio;
            rig.driver.CopyRadioSettings(radio);
            rig.driver.CopySourceTable();
            ++reads;
        }
    });
    // EXPECT and not ASSERT, since an early return would destroy a thread that is still joinable
    // and end the whole program.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rig.driver.StartRawLogging(nullptr, 16, 1), 1);
    // Must come before the join, or the loop in the thread would not end.
    stop = true;
    dialog.join();
    // Without at least one round of reads nothing would have run side by side, and the test would
    // prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(rig.driver.GetStaticFileName(), L"OSK0751A.dat");
}

// A reference station feeding a caster through the controller: the
// receiver's com2 is set to the profile's rate, and what it sends into the
// controller's port 8 ("COM8:", a pseudo-terminal here) reaches the caster
// unchanged under the profile's mount point.
TEST(OskavelDriver, OwnSetNtripServerRelaysTheBasesPort)
{
    // The caster and the COM8 pseudo-terminal are declared before the rig, so both still exist
    // while the driver shuts down.
    ntriptest::Peer caster;
    const std::string log = vl::test::DeviceRoot() + "/osk-caster.log";
    const int casterPort =
        ntriptest::StartTestCaster(caster, {"--mode", "source", "--mount", "BASE", "--password", "pw", "--log", log});
    ASSERT_NE(casterPort, 0);
    vl::links::test::Pty com2(8);
    OwnRig rig(kOwn, 0x80840004, 16, true, 50);
    ASSERT_TRUE(rig.started);
    rig.scope.services.yesNoAnswer = 1;   // the loopback caster speaks no TLS
    ASSERT_EQ(rig.driver.Connect(), 1);
    structProfileG2* p = rig.Profile();
    // Mode 1024 sends the corrections by way of the controller, so the driver opens DataPort 8
    // itself and relays to the caster what it reads there.
    p->Correction.Mode = 1024;
    p->Internet.Mode = 16;
    p->Internet.DataPort = 8;
    p->Correction.Port.Baud = 38400;
    p->Correction.Message = 2;
    p->Reference.Latitude = 47.5;
    p->Reference.Longitude = 8.25;
    p->Reference.Height = 400.0;
    ASSERT_TRUE(SetProfileText(p->NTRIP.IPAddress, CString(L"127.0.0.1")));
    p->NTRIP.Port = casterPort;
    ASSERT_TRUE(SetProfileText(p->NTRIP.CasterMountpoint, CString(L"BASE")));
    ASSERT_TRUE(SetProfileText(p->NTRIP.Password, CString(L"pw")));
    rig.Sent();
    ASSERT_EQ(rig.driver.SetupDataLink(2, 0, nullptr), 1);
    const std::vector<std::string> sent = rig.Sent();
    ASSERT_FALSE(sent.empty());
    // The port's rate has to be set before corrections flow, so it is the first command; "mode
    // base" may follow anywhere after it.
    EXPECT_EQ(sent.front(), "com com2 38400");
    EXPECT_NE(std::find_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("mode base ", 0) == 0; }),
              sent.end());

    // Frames of a recording, zero bytes included, arrive whole.
    std::string frames;
    // Frames are added whole until there are 600 bytes or more, so the data ends at a frame's end
    // and may run past 600.
    for (const std::string& f : ntriptest::RtcmFrames(ntriptest::RecordingBytes("testglo.rtcm3.hex")))
        if (frames.size() < 600)
            frames += f;
    // Checks the test data: without a zero byte in it, a relay that stopped at the first zero
    // would go unnoticed.
    ASSERT_NE(frames.find('\0'), std::string::npos);
    com2.Send(frames);
    std::string received;
    // Waits for at most 2000 pauses of 10 ms, about 20 s. The log is read from its start each
    // time, so the bytes gathered before are cleared first.
    for (int i = 0; i < 2000 && received.size() < frames.size(); ++i) {
        received.clear();
        for (const std::string& line : ntriptest::LogLines(log))
            if (line.rfind("#DATA ", 0) == 0)
                for (std::size_t k = 6; k + 1 < line.size(); k += 2)
                    received += char(std::stoi(line.substr(k, 2), nullptr, 16));
        if (received.size() < frames.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    rig.driver.GetInternet()->Close();
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not hundreds of
    // binary bytes.
    EXPECT_TRUE(received == frames) << received.size() << " of " << frames.size() << " bytes";
}

}   // namespace
