// Set angle, turning and joystick, the lights, levelling and compensator, and
// the rotator: the exact bytes each model style puts on the wire (an
// instrument on a pseudo-terminal that answers every request), the mirrored
// states, the status thread's level poll and jog, and the rotator's steps.
#include "CgPoint.h"
#include "T2TestSupport.h"

#include "GPSSerial.h"
#include "LinkClock.h"
#include "Orientate.h"
#include "Pnt.h"
#include "Rotator.h"
#include "Shot.h"
#include "UiTestHooks.h"
#include "Wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using vl::t2::test::AnsweringT2;
using vl::t2::test::ChunkPeer;
using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;

namespace {

template <typename F>
bool EventuallyTurning(F condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

class NoticeHost : public RecordingT2Host {
public:
    void PostNotice(const CString& title, const CString& text) override
    {
        posted.push_back(title + L": " + text);
    }
    std::vector<CString> posted;
};

// A record of the model id with the model's command separator, answered on
// a CR; no status thread (the test steps what it needs itself).
InstrumentModelRecord Record(std::uint32_t id, char separator = '\n')
{
    InstrumentModelRecord r = GeoComRecord(id);
    r.CommandSeparator = separator;
    r.LockStatusCommand.Clear();
    r.IsRobotic = 0;
    r.TurnCommand.Length = -1;
    r.SetAngleCommand.Length = -1;
    if (separator != '\n') {
        // Line-ended requests would be no part of an ETX-separated text.
        r.WakeCommand.Clear();
        r.SetupCommand.Clear();
    }
    return r;
}

// A driver connected to an instrument that answers every chunk with "ok"
// CR; Sent() gives the bytes written since the last call.
template <typename Driver = AnsweringT2>
struct Rig {
    Rig(int com, const InstrumentModelRecord& record) : peer(com, "ok\r")
    {
        // Replies end the driver's and the port's waits; the pauses of the
        // connection (the port settling, the wake-up) pass at once.
        driver.SetClock(&clock);
        driver.SetPortClock(&clock);
        PrepareDriver(driver, record, com);
        driver.GetProfile()->GetPortSetting(1)->Port = com;   // no second link
        connected = driver.Connect(nullptr, 0) == 1;
        mark = peer.Received().size();
    }
    ~Rig() { driver.Disconnect(1); }
    std::string Sent()
    {
        const std::string all = peer.Received();
        const std::string part = all.substr(mark);
        mark = all.size();
        return part;
    }
    ChunkPeer peer;
    vl::links::test::PinnedClock clock;
    Driver driver;
    bool connected = false;
    std::size_t mark = 0;
};

} // namespace

// The set-angle request of each style; angles are normalised first, and a
// second request sends only itself.
TEST(SetAngle, ComposedPerStyle)
{
    NoticeHost host;
    struct Row {
        std::uint32_t id;
        char separator;
        int unit;
        double angle;
        std::string expected;
    };
    const Row rows[] = {
        {0x10001, '\n', 0, -10.0, "%R1Q,2113,2113:6.108652\r\n"},
        {0x10001, '\n', 0, 360.0, "%R1Q,2113,2113:0.000000\r\n"},
        {0x10002, '\n', 0, 123.5, "PUT/21...3+12350000 \r\n"},
        // gon: four decimals for two of the slash models, five for the others.
        {0x40000001, '\n', 1, 100.0, "/Dc 111.1111\r\n"},
        {0x4000001, '\n', 1, 100.0, "/Dc 111.11111\r\n"},
        {0x4000001, '\n', 2, 90.0, "/Dc 1600.00000\r\n"},
        {0x4000001, '\n', 0, 123.5, "/Dc 123.3000\r\n"},
        {0x40001, '\n', 0, 10.5, "*ST0\r\n/Dc 10.3000\r\n*ST1\r\n"},
        {0x800001, '\n', 0, 123.5, "!KHz   |        123.3000 DMS \r\n"},
        {0x20002, '\x03', 0, 123.5, "J074\x03J+1233000d054\x03"},
        {0x2000001, '\n', 0, 123.5, "J074\x03\r\nJ+1233000d054\x03\r\n"},
        {0x20001, '\x03', 0, 123.5, "ZB1+1233000d085\x03"},
        // SOH "CT" STX ... ETX, check character 32 + sum after SOH mod 64, EOT.
        {0x400001, '\n', 0, 123.5, "\x01" "CT\x02!HAN1233000\x03M\x04\r\n"},
        // 359 59' 59.7" rounds to a full circle, which the instrument reads as 0.
        {0x4000001, '\n', 0, 359.0 + 59.0 / 60 + 59.7 / 3600, "/Dc 0.0000\r\n"},
    };
    int com = 40;
    for (const Row& row : rows) {
        Rig<> rig(com++, Record(row.id, row.separator));
        ASSERT_TRUE(rig.connected) << std::hex << row.id;
        rig.driver.AngleUnitCode = row.unit;
        EXPECT_EQ(rig.driver.SetHzAngle(row.angle, nullptr), 1) << std::hex << row.id;
        EXPECT_EQ(rig.Sent(), row.expected) << std::hex << row.id << " " << row.angle;
    }
    // Only the new request goes out the second time (the GeoCOM path once
    // sent the previous text again before it).
    Rig<> rig(com++, Record(0x10001));
    ASSERT_TRUE(rig.connected);
    rig.driver.SetHzAngle(90.0, nullptr);
    rig.Sent();
    rig.driver.SetHzAngle(180.0, nullptr);
    EXPECT_EQ(rig.Sent(), "%R1Q,2113,2113:3.141593\r\n");
    // A model without a set-angle command, and an angle that is no number.
    EXPECT_EQ(rig.driver.SetHzAngle(std::nan(""), nullptr), 0);
    Rig<> none(com++, Record(0x10004));
    ASSERT_TRUE(none.connected);
    EXPECT_EQ(none.driver.SetHzAngle(10.0, nullptr), 0);
    EXPECT_EQ(none.Sent(), "");
}

TEST(SetAngle, NormaliseAngle)
{
    const std::pair<double, double> rows[] = {{-10.0, 350.0}, {360.0, 0.0}, {720.5, 0.5}, {-1e-15, 0.0},
                                              {0.0, 0.0},     {359.9, 359.9}};
    for (const auto& [in, out] : rows)
        EXPECT_NEAR(T2::NormaliseAngle(in), out, 1e-9) << in;
}

// A driver whose angle measurement reports a fixed circle reading.
class ReadingT2 : public AnsweringT2 {
public:
    int Measure(Shot* shot, int kind, CProgressWnd*, int*, int) override
    {
        measured.push_back(kind);
        if (fail)
            return 0;
        shot->m_HzAngle = hz;
        shot->m_VAngle = v;
        return 1;
    }
    double hz = 350.0;
    double v = 85.0;
    bool fail = false;
    std::vector<int> measured;
};

TEST(TurnTo, ComposedPerStyle)
{
    NoticeHost host;
    struct Row {
        std::uint32_t id;
        char separator;
        double hz, v;
        std::string expected;
    };
    const Row rows[] = {
        {0x10001, '\n', -90.0, 90.0, "%R1Q,9027,9027:4.712389,1.570796,1,0,0\r\n"},
        // The first line of the set-up command, then the position.
        {0x10002, '\n', 10.5, 90.25, "SETUP1\r\nGSI/EXTEND\r\nSET/40/2\r\nPOSIT/A/10.3000/90.1500\r\n"},
        {0x40001, '\n', 10.5, 90.25,
         "*ST0\r\n*/PA 0,0,1.3000,1.3000\r\n*DHA0103000VA0901500\r\n*ST1\r\n"},
        // Vertical first, then horizontal.
        {0x20002, '\x03', 10.341666666666667, 85.0, "TFA+0850000+0102030d058\x03"},
    };
    int com = 60;
    for (const Row& row : rows) {
        InstrumentModelRecord record = Record(row.id, row.separator);
        record.SetupCommand.Set("SETUP1\r\nSETUP2\r\n");
        Rig<> rig(com++, record);
        ASSERT_TRUE(rig.connected) << std::hex << row.id;
        int error = -1;
        EXPECT_EQ(rig.driver.TurnTo(row.hz, row.v, 1, nullptr, &error), 1) << std::hex << row.id;
        EXPECT_EQ(rig.Sent(), row.expected) << std::hex << row.id;
        EXPECT_EQ(error, -1);
    }
}

// The relative turn of the code-protocol robots: from Hz 350 to 10 is +20,
// not -340; a vertical difference of +5 goes with the sign "-". The turn
// goes at once and the position request waits for the end of the motion.
TEST(TurnTo, RelativeTurnFoldsTheDifference)
{
    NoticeHost host;
    Rig<ReadingT2> rig(70, Record(0x20001, '\x03'));
    ASSERT_TRUE(rig.connected);
    EXPECT_EQ(rig.driver.TurnTo(10.0, 90.0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(rig.driver.measured, std::vector<int>{T2::kMeasureAngles});
    EXPECT_EQ(rig.Sent(), "T10-0050000+0200000d048\x03" "C50070\x03");
    // A failed angle reading moves nothing.
    rig.driver.fail = true;
    EXPECT_EQ(rig.driver.TurnTo(20.0, 90.0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(rig.Sent(), "");
}

TEST(Jog, RatesAndCommandsPerStyle)
{
    NoticeHost host;
    constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
    struct Row {
        std::uint32_t id;
        char separator;
        int key, level;
        std::string expected;
    };
    const Row rows[] = {
        // GeoCOM: level 0 is the stop pair, not a start at zero speed.
        {0x10001, '\n', kLeft, 0, "%R1Q,6002,6002:0\r\n%R1Q,6001,6001:2\r\n"},
        {0x10001, '\n', kLeft, 2, "%R1Q,6001,6001:1\r\n%R1Q,6004,6004:0.130000,0.000000\r\n"},
        {0x10001, '\n', kDown, 9, "%R1Q,6001,6001:1\r\n%R1Q,6004,6004:0.000000,0.790000\r\n"},
        {0x10001, '\n', 0x41, 3, "%R1Q,6002,6002:0\r\n%R1Q,6001,6001:2\r\n"},
        {0x40001, '\n', kRight, 1, "*ST0\r\n*JH-11V+00\r\n"},
        {0x40001, '\n', kRight, 0, "*ST0\r\n*JH+00V+00\r\n*ST1\r\n"},
        // Vertical rate first; a stop ends with the brake command.
        {0x20001, '\x03', kUp, 2, "T1C-085+000045\x03"},
        {0x20001, '\x03', kUp, 0, "T1C+000+000038\x03ZB52031\x03"},
    };
    int com = 80;
    for (const Row& row : rows) {
        Rig<> rig(com++, Record(row.id, row.separator));
        ASSERT_TRUE(rig.connected) << std::hex << row.id;
        EXPECT_EQ(rig.driver.Jog(row.key, row.level), 1) << std::hex << row.id;
        EXPECT_EQ(rig.Sent(), row.expected) << std::hex << row.id << " level " << row.level;
        EXPECT_EQ(rig.driver.IsJogActive(), row.id == 0x40001 && row.level > 0 ? 1 : 0);
    }
    // A step-by-step model keeps the rates for the status thread.
    Rig<> rig(com++, Record(0x100001));
    ASSERT_TRUE(rig.connected);
    EXPECT_EQ(rig.driver.Jog(kLeft, 3), 1);
    EXPECT_EQ(rig.driver.GetJogSpeedHz(), 40.0);
    EXPECT_EQ(rig.driver.GetJogSpeedV(), 0.0);
    EXPECT_EQ(rig.driver.Jog(kDown, 1), 1);
    EXPECT_EQ(rig.driver.GetJogSpeedHz(), 0.0);
    EXPECT_EQ(rig.driver.GetJogSpeedV(), 10.0);
    EXPECT_EQ(rig.Sent(), "");
    // Disconnecting ends them.
    rig.driver.Disconnect(1);
    EXPECT_EQ(rig.driver.GetJogSpeedV(), 0.0);
}

// Jog rates of a step-by-step model turn the instrument on every status
// tick; a link loss ends them, so that the instrument does not turn on by
// itself when the link returns.
TEST(Jog, StepRatesEndWithALinkLoss)
{
    RecordingT2Host host;
    GeoComPeer peer(90);
    vl::links::ScaledClock fast(10);
    T2 driver;
    driver.SetClock(&fast);
    driver.SetPortClock(&fast);
    // A GeoCOM model outside the joystick list turns step by step.
    PrepareDriver(driver, GeoComRecord(0x10008), 90);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    ASSERT_EQ(driver.Jog(0x25, 1), 1);
    ASSERT_EQ(driver.GetJogSpeedHz(), 10.0);
    ASSERT_TRUE(peer.WaitFor(6021, 2));
    peer.silent = true;
    ASSERT_TRUE(EventuallyTurning([&] { return driver.IsConnected() == 0; }));
    EXPECT_EQ(driver.GetJogSpeedHz(), 0.0);
    peer.silent = false;
    ASSERT_TRUE(EventuallyTurning([&] { return driver.IsConnected() == 1; }));
    EXPECT_EQ(driver.GetJogSpeedHz(), 0.0);
    EXPECT_EQ(driver.GetJogSpeedV(), 0.0);
    driver.Disconnect(1);
}

// ---- Lights, levelling, compensator ----------------------------------------------------

TEST(Lights, GuideLightAndPointerMirrors)
{
    NoticeHost host;
    // A model with only the off command and the brightest level: levels
    // without a command send nothing but note the light on.
    InstrumentModelRecord record = Record(0x20001, '\x03');
    record.GuideLightCommand0.Set("ZD50027\x03");
    record.GuideLightCommand3.Set("ZD51026\x03");
    record.LaserPointerOnCommand.Clear();
    record.LaserPointerOffCommand.Clear();
    {
        Rig<> rig(100, record);
        ASSERT_TRUE(rig.connected);
        // A level the model has no command for (a profile of another model).
        EXPECT_EQ(rig.driver.SetEglLevel(1), 0);
        rig.driver.GetProfile()->EGLLevel = 1;
        rig.driver.SetGuideLight(1, nullptr);
        EXPECT_EQ(rig.Sent(), "");
        EXPECT_EQ(rig.driver.IsGuideLightOn(), 1);
        rig.driver.SetEglLevel(3);
        rig.driver.SetGuideLight(1, nullptr);
        EXPECT_EQ(rig.Sent(), "ZD51026\x03");
        rig.driver.SetGuideLight(0, nullptr);
        EXPECT_EQ(rig.Sent(), "ZD50027\x03");
        EXPECT_EQ(rig.driver.IsGuideLightOn(), 0);
        // Without both pointer commands the pointer is left alone.
        rig.driver.SetLaserPointer(1, nullptr);
        EXPECT_EQ(rig.driver.IsLaserPointerOn(), 0);
        EXPECT_EQ(rig.Sent(), "");
    }
    // The Star robots' pointer reuses the guide-light switch: each resets the
    // other's mirror.
    InstrumentModelRecord star = Record(0x40001);
    star.LaserPointerOnCommand.Set("*ST0\r\n*/PF 2,1\r\n*GLON\r\n*ST1\r\n");
    star.LaserPointerOffCommand.Set("*ST0\r\n*/PF 2,1\r\n*GLOFF\r\n*ST1\r\n");
    star.GuideLightCommand0.Set("*ST0\r\n*/PF 1,3\r\n*GLOFF\r\n*ST1\r\n");
    star.GuideLightCommand1.Set("*ST0\r\n*/PF 1,3\r\n*GLON\r\n*ST1\r\n");
    Rig<> rig(101, star);
    ASSERT_TRUE(rig.connected);
    rig.driver.SetEglLevel(1);
    rig.driver.SetGuideLight(1, nullptr);
    EXPECT_EQ(rig.driver.IsGuideLightOn(), 1);
    rig.driver.SetLaserPointer(1, nullptr);
    EXPECT_EQ(rig.driver.IsLaserPointerOn(), 1);
    EXPECT_EQ(rig.driver.IsGuideLightOn(), 0);
    rig.driver.SetGuideLight(1, nullptr);
    EXPECT_EQ(rig.driver.IsLaserPointerOn(), 0);
    EXPECT_EQ(rig.Sent(), "*ST0\r\n*/PF 1,3\r\n*GLON\r\n*ST1\r\n*ST0\r\n*/PF 2,1\r\n*GLON\r\n*ST1\r\n"
                          "*ST0\r\n*/PF 1,3\r\n*GLON\r\n*ST1\r\n");
    // No safety notice on this model.
    EXPECT_TRUE(host.Notices().empty());
}

TEST(Lights, SafetyNoticeBeforeThePointerOfFourModels)
{
    NoticeHost host;
    InstrumentModelRecord record = Record(0x100008);
    record.LaserPointerOnCommand.Set("/Dn 4,0\r\n");
    record.LaserPointerOffCommand.Set("/Dn 4,1\r\n");
    Rig<> rig(102, record);
    ASSERT_TRUE(rig.connected);
    rig.driver.SetLaserPointer(1, nullptr);
    ASSERT_EQ(host.Notices().size(), 1u);
    EXPECT_EQ(host.Notices()[0], CString(L"T16295"));
    EXPECT_EQ(rig.Sent(), "/Dn 4,0\r\n");
    rig.driver.SetLaserPointer(0, nullptr);
    EXPECT_EQ(host.Notices().size(), 1u);
    EXPECT_EQ(rig.Sent(), "/Dn 4,1\r\n");
}

TEST(Levelling, ModeIntensityAndCompensator)
{
    NoticeHost host;
    GeoComPeer peer(103);
    T2 driver;
    InstrumentModelRecord record = GeoComRecord();
    record.LockStatusCommand.Clear();
    record.IsRobotic = 0;
    record.CompensatorOnCommand.Set("%R1Q,2006,2006:1\r\n");
    record.CompensatorOffCommand.Set("%R1Q,2006,2006:0\r\n");
    PrepareDriver(driver, record, 103);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);

    // The intensity the instrument reports; 0 to 100 are sent, 101 is not.
    peer.SetValues(5041, ",35");
    EXPECT_EQ(driver.GetLaserPlummetIntensity(), 35);
    EXPECT_EQ(driver.SetLaserPlummetIntensity(60), 1);
    EXPECT_EQ(driver.LaserPlummetIntensity, 60);
    const std::size_t before = peer.Requests().size();
    EXPECT_EQ(driver.SetLaserPlummetIntensity(101), 0);
    EXPECT_EQ(driver.SetLaserPlummetIntensity(-1), 0);
    EXPECT_EQ(peer.Requests().size(), before);
    EXPECT_EQ(driver.LaserPlummetIntensity, 60);
    EXPECT_EQ(peer.Requests().back(), "%R1Q,5040,5040:60\r\n");

    // The compensator's mirror follows the request even when the instrument
    // does not answer.
    driver.SetCompensator(0, nullptr);
    EXPECT_EQ(driver.IsCompensatorOn(), 0);
    EXPECT_EQ(peer.Requests().back(), "%R1Q,2006,2006:0\r\n");
    peer.Mute(2006);
    driver.SetCompensator(1, nullptr);
    EXPECT_EQ(driver.IsCompensatorOn(), 1);

    // Level mode: without a reading command it cannot start.
    EXPECT_EQ(driver.SetLevelMode(1), 0);
    driver.GetModelRecord().LevelReadCommand.Set("%R1Q,2003,2003:1\r\n");
    driver.GetModelRecord().LevelStartCommand.Set("%R1Q,5043,5043:1\r\n");
    driver.GetModelRecord().LevelStopCommand.Set("%R1Q,5043,5043:0\r\n");
    driver.GetStatus().LengthTilt = 0.5;
    EXPECT_EQ(driver.SetLevelMode(1), 1);
    EXPECT_EQ(driver.IsLevelModeActive(), 1);
    EXPECT_EQ(driver.GetStatus().LengthTilt, 0.0);
    EXPECT_EQ(peer.Requests().back(), "%R1Q,5043,5043:1\r\n");
    // A single reading during level mode sends nothing.
    const std::size_t during = peer.Requests().size();
    driver.ReadLevelOnce(nullptr);
    EXPECT_EQ(peer.Requests().size(), during);
    EXPECT_EQ(driver.SetLevelMode(2), 1);
    EXPECT_EQ(driver.IsLevelModeActive(), 0);
    EXPECT_EQ(peer.Requests().back(), "%R1Q,5043,5043:0\r\n");
    // Outside level mode: start, one reading, stop.
    driver.ReadLevelOnce(nullptr);
    const std::vector<std::string> all = peer.Requests();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"%R1Q,5043,5043:1\r\n", "%R1Q,2003,2003:1\r\n", "%R1Q,5043,5043:0\r\n"}));
    EXPECT_EQ(driver.IsLevelModeActive(), 0);
    driver.Disconnect(1);
}

namespace {
const UINT kT2MessageTurning = RegisterWindowMessage(L"T2_Message");

class LevelWindow : public CWnd {
public:
    int received = 0;
    LRESULT OnReading(WPARAM, LPARAM)
    {
        ++received;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LevelWindow, CWnd)
    ON_REGISTERED_MESSAGE(kT2MessageTurning, &LevelWindow::OnReading)
END_MESSAGE_MAP()
} // namespace

// The status thread reads the tilt on every tick of level mode and tells the
// level dialog by a posted message: it goes on polling while the
// user-interface thread is busy (a disconnect waiting for it), and the
// dialog gets the readings once it pumps.
TEST(Levelling, StatusThreadPostsReadingsToTheLevelDialog)
{
    NoticeHost host;
    GeoComPeer peer(104);
    T2 driver;
    InstrumentModelRecord record = GeoComRecord();
    record.LevelReadCommand.Set("%R1Q,2003,2003:1\r\n");
    peer.SetValues(2003, ",0.1,1.5,0.00001,0,0.0001,0.0002,0.00002,0,0");
    PrepareDriver(driver, record, 104);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    LevelWindow window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    driver.SetLevelDialog(&window);
    ASSERT_EQ(driver.SetLevelMode(1), 1);
    // No pumping here: a synchronous send would hold the status thread at
    // the first reading.
    EXPECT_TRUE(peer.WaitFor(2003, 3));
    EXPECT_EQ(window.received, 0);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return window.received >= 3; }));
    driver.SetLevelMode(2);
    // A closed dialog gets nothing, and the driver does not touch it.
    window.DestroyWindow();
    driver.SetLevelMode(1);
    const int reads = peer.CountOf(2003);
    EXPECT_TRUE(peer.WaitFor(2003, reads + 2));
    driver.SetLevelDialog(nullptr);
    driver.Disconnect(1);
    EXPECT_FALSE(driver.HasStatusThread());
}

// ---- Rotator -----------------------------------------------------------------------------

// Holding "left" for 8 s (16 ticks) on a joystick instrument ends at speed
// level 5 and releasing sends level 0; a quick tap moves nothing.
TEST(Rotator, HoldTapAndDisconnected)
{
    NoticeHost host;
    Rig<> rig(110, Record(0x10001));
    ASSERT_TRUE(rig.connected);
    CRotator* rotator = rig.driver.GetRotator();
    ASSERT_NE(rotator, nullptr);
    EXPECT_FALSE(rotator->IsActive());
    rotator->RequestStart(CRotator::kLeft, 1);
    std::vector<std::string> steps;
    for (int tick = 0; tick < 16; ++tick) {
        ASSERT_TRUE(rotator->IsActive());
        rotator->Tick();
        steps.push_back(rig.Sent());
    }
    const std::string start = "%R1Q,6001,6001:1\r\n%R1Q,6004,6004:";
    EXPECT_EQ(steps.front(), start + "0.060000,0.000000\r\n");
    EXPECT_EQ(steps[3], start + "0.130000,0.000000\r\n");
    EXPECT_EQ(steps[6], start + "0.260000,0.000000\r\n");
    EXPECT_EQ(steps[12], start + "0.790000,0.000000\r\n");
    EXPECT_EQ(steps.back(), start + "0.790000,0.000000\r\n");
    rotator->RequestStop();
    rotator->Tick();
    EXPECT_EQ(rig.Sent(), "%R1Q,6002,6002:0\r\n%R1Q,6001,6001:2\r\n");
    EXPECT_FALSE(rotator->IsActive());

    rotator->RequestStart(CRotator::kUp, 1);
    rotator->RequestStop();
    rotator->Tick();
    EXPECT_EQ(rig.Sent(), "");
    EXPECT_FALSE(rotator->IsActive());

    // Disconnected: the notice is posted once and the requests end.
    rig.driver.Disconnect(1);
    rotator->RequestStart(CRotator::kRight, 1);
    rotator->Tick();
    EXPECT_FALSE(rotator->IsActive());   // the status thread ticks no more
    ASSERT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(host.posted[0], CString(L"Instrument Error: Must be connected to the instrument!"));
    EXPECT_EQ(rig.Sent(), "");
}

TEST(Rotator, LevelsAndLaserDeviceStepAngles)
{
    const std::pair<unsigned, int> levels[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3},
                                               {9, 3}, {10, 4}, {12, 4}, {13, 5}, {100, 5}};
    for (const auto& [steps, level] : levels)
        EXPECT_EQ(CRotator::SpeedLevel(steps), level) << steps;
    // 2 mm at 10 m is about 0.0115 degrees; the count's factors; a double
    // tap (100 steps) turns 45 degrees at once.
    EXPECT_NEAR(CRotator::StepAngle(10.0, 1), 0.011459, 1e-6);
    EXPECT_NEAR(CRotator::StepAngle(10.0, 2), 5 * 0.011459, 1e-5);
    EXPECT_NEAR(CRotator::StepAngle(10.0, 12), 50 * 0.011459, 1e-4);
    EXPECT_EQ(CRotator::StepAngle(10.0, 15), 22.5);
    EXPECT_EQ(CRotator::StepAngle(10.0, 100), 45.0);
    EXPECT_EQ(CRotator::KeyCode(CRotator::kUp), 38);
    EXPECT_EQ(CRotator::KeyCode(CRotator::kLeft), 37);
    EXPECT_EQ(CRotator::KeyCode(7), 0);
}

// The status thread steps an active rotator in place of its polls, faster
// the longer the button is held, and polls again after the release.
TEST(Rotator, SteppedByTheStatusThread)
{
    NoticeHost host;
    GeoComPeer peer(111);
    T2 driver;
    PrepareDriver(driver, GeoComRecord(), 111);
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    ASSERT_TRUE(peer.WaitFor(6021, 1));
    driver.GetRotator()->RequestStart(CRotator::kDown, 4);
    ASSERT_TRUE(peer.WaitFor(6004, 3));
    driver.GetRotator()->RequestStop();
    ASSERT_TRUE(peer.WaitFor(6002, 1));
    ASSERT_TRUE(EventuallyTurning([&] { return !driver.GetRotator()->IsActive(); }));
    std::vector<std::string> jogs;
    for (const std::string& r : peer.Requests())
        if (r.rfind("%R1Q,6004,", 0) == 0)
            jogs.push_back(r);
    ASSERT_GE(jogs.size(), 3u);
    EXPECT_EQ(jogs[0], "%R1Q,6004,6004:0.000000,0.130000\r\n");
    const int polls = peer.CountOf(6021);
    EXPECT_TRUE(peer.WaitFor(6021, polls + 1));
    driver.Disconnect(1);
    EXPECT_TRUE(host.posted.empty());
}

// The station goes to the one model that computes coordinates itself, in
// metres; an undefined coordinate is never sent.
TEST(SetAngle, SendStation)
{
    class FeetHost : public NoticeHost {
    public:
        double ProjectLengthToMetres(double length) override { return length * 0.3048; }
    } host;
    Rig<> rig(112, Record(0x10080));
    ASSERT_TRUE(rig.connected);
    const Pnt station(L"1", 100.0, 200.0, 10.0);
    EXPECT_EQ(rig.driver.SendStation(&station, 5.0), 1);
    EXPECT_EQ(rig.Sent(), "%R1Q,2010,2010:30.48000,60.96000,3.04800,1.52400\r\n");
    const Pnt flat(L"2", 100.0, 200.0, Pnt::kUnset);
    EXPECT_EQ(rig.driver.SendStation(&flat, 5.0), 0);
    EXPECT_EQ(rig.driver.SendStation(nullptr, 5.0), 0);
    EXPECT_EQ(rig.Sent(), "");
    Rig<> other(113, Record(0x10001));
    ASSERT_TRUE(other.connected);
    EXPECT_EQ(other.driver.SendStation(&station, 5.0), 0);
    EXPECT_EQ(other.Sent(), "");
}

// The angles of a turn to a point: the azimuth from the station and the
// zenith from the horizontal distance and the height difference between the
// instrument and the target.
TEST(TurnTo, ExpectedShotToAPoint)
{
    class MetreHost : public NoticeHost {
    public:
        double MetresToProjectLength(double metres) override { return metres; }
    } host;
    T2 driver;
    COrientate setup;
    CgPoint station(L"S", 1000.0, 2000.0, 100.0);
    setup.SetStationPoint(&station);
    setup.m_AzimuthSet = setup.m_HeightSet = setup.m_ObservationSet = 1;
    setup.m_InstrumentHeight = 1.5;
    // The foresight target's height enters the height difference.
    const double target = driver.GetTargetHeight(1);
    struct Row {
        Pnt point;
        double hz, zenith, slope;
    };
    const double root2 = std::sqrt(2.0);
    const Row rows[] = {
        {Pnt(L"A", 1100.0, 2100.0, 101.5 - target), 45.0, 90.0, 100.0 * root2},
        {Pnt(L"B", 900.0, 2000.0, 101.5 - target + 100.0), 270.0, 45.0, 100.0 * root2},
        {Pnt(L"C", 1000.0, 1900.0, 101.5 - target - 100.0), 180.0, 135.0, 100.0 * root2},
        {Pnt(L"D", 1030.0, 2040.0, 101.5 - target), 36.869897645844, 90.0, 50.0},
    };
    Shot shot;
    for (const Row& row : rows) {
        ASSERT_EQ(driver.ComputeShotToPoint(row.point, &shot, &setup), 1) << row.hz;
        EXPECT_NEAR(shot.m_HzAngle, row.hz, 1e-9);
        EXPECT_NEAR(shot.m_VAngle, row.zenith, 1e-9);
        EXPECT_NEAR(shot.m_SlopeDist, row.slope, 1e-9);
    }
    // An undefined elevation, no shot, an incomplete setup, no setup at all.
    const Pnt flat(L"D", 1100.0, 2100.0, Pnt::kUnset);
    EXPECT_EQ(driver.ComputeExpectedShot(&flat, &shot, &setup), 0);
    EXPECT_EQ(driver.ComputeExpectedShot(&rows[0].point, nullptr, &setup), 0);
    setup.m_ObservationSet = 0;
    EXPECT_EQ(driver.ComputeExpectedShot(&rows[0].point, &shot, &setup), 0);
    EXPECT_EQ(driver.ComputeExpectedShot(&rows[0].point, &shot, nullptr), 0);
}
