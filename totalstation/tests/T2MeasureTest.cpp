// The driver's measuring side: the point a shot reaches from a setup, the
// demo and continuous-value measurements with the EDM limits, the age of a
// continuous reading, the tolerance check, the tracking point with its
// speed and mailboxes, and the commanded measurements against a GeoCOM
// instrument behind a pseudo-terminal (requests sent and errors).
#include "CgPoint.h"
#include "T2TestSupport.h"

#include "LinkClock.h"
#include "Orientate.h"
#include "Pnt.h"
#include "Shot.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>

using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;

namespace {

constexpr double kDegMeasure = 180.0 / std::numbers::pi;

// What the measuring operations ask of the application, answered by the
// test: the project's units and conventions, the setup, the manual shot,
// and the mailboxes (recorded).
class MeasureHost : public vl::t2::test::RecordingT2Host {
public:
    double MetresToProjectLength(double metres) override { return metres / metresPerUnit; }
    double ProjectLengthToMetres(double length) override { return length * metresPerUnit; }
    double GetProjectScale() override { return scale; }
    int GetCurvatureRefraction() override { return curvature; }
    double ApplyDirectionConvention(double azimuth) override
    {
        return southAzimuth ? std::fmod(azimuth + 180.0, 360.0) : azimuth;
    }
    int GetCurrentSetup(COrientate* out) override
    {
        if (!hasSetup)
            return 0;
        *out = setup;
        return 1;
    }
    int GetTrackingFlag() override { return trackingFlag; }
    int RunManualShot(Shot* shot, int mode) override
    {
        manualModes.push_back(mode);
        if (!manualOk)
            return 0;
        *shot = manual;
        return 1;
    }
    void SetJobShot(const Shot& shot) override { jobShot = shot; }
    void PostTrackUpdate(double x, double y, double z, double speed, double direction) override
    {
        std::lock_guard<std::mutex> lock(trackLock);
        tracks.push_back({x, y, z, speed, direction});
    }
    // The tracking mailbox as the status thread filled it so far.
    std::size_t TrackCount()
    {
        std::lock_guard<std::mutex> lock(trackLock);
        return tracks.size();
    }
    void PostRecenter(double x, double y, double) override { recentres.push_back({x, y}); }
    void PostObservation(const Shot& observation, const CString& note, const ObservationTarget& target) override
    {
        observations.push_back(observation);
        notes.push_back(note);
        targets.push_back(target);
    }

    double metresPerUnit = 1.0;
    double scale = 1.0;
    int curvature = 0;
    bool southAzimuth = false;
    bool hasSetup = true;
    COrientate setup;
    int trackingFlag = 0;
    int manualOk = 1;
    Shot manual;
    std::vector<int> manualModes;
    Shot jobShot;
    struct Track {
        double x, y, z, speed, direction;
    };
    std::mutex trackLock;
    std::vector<Track> tracks;
    std::vector<std::pair<double, double>> recentres;
    std::vector<Shot> observations;
    std::vector<CString> notes;
    std::vector<ObservationTarget> targets;
};

// A clock the test moves by hand.
class ManualClock : public vl::links::LinkClock {
public:
    DWORD Now() override { return now; }
    DWORD Wait(const HANDLE* handles, DWORD count, DWORD milliseconds) override
    {
        return vl::links::RealClock()->Wait(handles, count, milliseconds == INFINITE ? INFINITE : 0);
    }
    void ToRealTime(DWORD milliseconds, timespec* out) override { vl::links::RealClock()->ToRealTime(milliseconds, out); }
    DWORD now = 100000;
};

// Station (1000, 2000, 100) with instrument height 1.5; backsight azimuth
// 30 at circle reading 10, so a circle reading r points at azimuth r + 20.
// The station points outlive every setup that refers to them.
CgPoint g_measureStation(L"1", 1000.0, 2000.0, 100.0);
CgPoint g_measureFlatStation(L"1", 1000.0, 2000.0, kUnsetValue);

COrientate StationSetup()
{
    COrientate setup;
    setup.SetStationPoint(&g_measureStation);
    setup.m_AzimuthSet = setup.m_HeightSet = setup.m_ObservationSet = 1;
    setup.m_BacksightAzimuth = 30.0;
    setup.m_BacksightObs.m_HzAngle = 10.0;
    setup.m_BacksightObs.m_VAngle = 90.0;
    setup.m_InstrumentHeight = 1.5;
    return setup;
}

class Measuring : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.setup = StationSetup();
        InstrumentModelRecord record = GeoComRecord(0x10001);
        record.SingleModeCommand.Clear();
        record.AtrOffCommand.Clear();
        driver.SetModelTable({record, SelfTrackingRecord()});
        driver.SelectModel(0x10001, 0);
        driver.SetClock(&clock);
    }
    void TearDown() override { driver.SetClock(nullptr); }
    // A two-letter model that reports its readings by itself in its tracking
    // EDM mode (index 4, composed at run time).
    static InstrumentModelRecord SelfTrackingRecord()
    {
        InstrumentModelRecord r;
        r.ModelId = 0x100004;
        r.EdmModes[0].Command.Set("Ea\r\n");
        r.EdmModes[4].Command.Length = -1;
        return r;
    }
    void SetTrack(double hz, double v, double slope)
    {
        InstrumentStatus& status = driver.GetStatus();
        status.TrackHz = hz;
        status.TrackV = v;
        status.TrackSlope = slope;
    }
    MeasureHost host;
    ManualClock clock;
    T2 driver;
};

} // namespace

TEST_F(Measuring, ObservedPointFromTheSetup)
{
    const double curvatureGain = 0.86 * 1000.0 * 1000.0 / (2.0 * 6370000.0);   // 0.0675 m
    struct Case {
        const char* what;
        Shot shot;
        double scale;
        int curvature;
        bool south;
        double stationZ;
        double instrumentHeight;
        double x, y, z;
    };
    const double unset = kUnsetValue;
    const Case cases[] = {
        {"plain polar, level", {70.0, 90.0, 100.0, 1.5}, 1.0, 0, false, 100.0, 1.5, 1100.0, 2000.0, 100.0},
        {"north, 60 degrees zenith", {340.0, 60.0, 10.0, 2.0}, 1.0, 0, false, 100.0, 1.5, 1000.0,
         2000.0 + 10.0 * std::sin(60.0 / kDegMeasure), 100.0 + 1.5 + 5.0 - 2.0},
        {"scale factor", {70.0, 90.0, 100.0, 0.0}, 0.9996, 0, false, 100.0, 1.5, 1099.96, 2000.0, 101.5},
        {"south azimuth convention", {70.0, 90.0, 100.0, 0.0}, 1.0, 0, true, 100.0, 1.5, 900.0, 2000.0, 101.5},
        {"curvature and refraction, 1000 m level", {70.0, 90.0, 1000.0, 1.5}, 1.0, 1, false, 100.0, 1.5, 2000.0,
         2000.0, 100.0 + curvatureGain},
        {"station without elevation", {70.0, 90.0, 100.0, 1.5}, 1.0, 0, false, unset, 1.5, 1100.0, 2000.0, unset},
        {"unset instrument height", {70.0, 90.0, 100.0, 1.5}, 1.0, 0, false, 100.0, unset, 1100.0, 2000.0, unset},
        {"unset target height", {70.0, 90.0, 100.0, unset}, 1.0, 0, false, 100.0, 1.5, 1100.0, 2000.0, unset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.scale = c.scale;
        host.curvature = c.curvature;
        host.southAzimuth = c.south;
        COrientate setup = StationSetup();
        CgPoint station(L"1", 1000.0, 2000.0, c.stationZ);
        setup.SetStationPoint(&station);
        setup.m_InstrumentHeight = c.instrumentHeight;
        Pnt point;
        ASSERT_EQ(driver.ComputeObservedPoint(c.shot, &point, 0, &setup), 1);
        EXPECT_NEAR(point.x, c.x, 1e-6);
        EXPECT_NEAR(point.y, c.y, 1e-6);
        if (c.z == unset)
            EXPECT_EQ(point.z, unset);
        else
            EXPECT_NEAR(point.z, c.z, 1e-6);
    }
    // With curvature on, a sloping sight also shortens the horizontal
    // distance by 1.86 HD VD / 2R, both from the uncorrected values.
    host.scale = 1.0;
    host.southAzimuth = false;
    host.curvature = 1;
    const COrientate setup = StationSetup();
    Pnt point;
    ASSERT_EQ(driver.ComputeObservedPoint({70.0, 45.0, 1000.0, 0.0}, &point, 0, &setup), 1);
    const double hd = 1000.0 * std::sin(45.0 / kDegMeasure), vd = 1000.0 * std::cos(45.0 / kDegMeasure);
    EXPECT_NEAR(point.x - 1000.0, hd - 1.86 * hd * vd / (2.0 * 6370000.0), 1e-9);
    EXPECT_NEAR(point.z, 101.5 + vd + 0.86 * hd * hd / (2.0 * 6370000.0), 1e-9);
    // A project in feet: the earth radius is converted too.
    host.metresPerUnit = 0.3048;
    ASSERT_EQ(driver.ComputeObservedPoint({70.0, 90.0, 1000.0, 1.5}, &point, 0, &setup), 1);
    EXPECT_NEAR(point.z - 100.0, 0.86 * 1000.0 * 1000.0 / (2.0 * 6370000.0 / 0.3048), 1e-9);
}

TEST_F(Measuring, ObservedPointRefusals)
{
    Pnt point;
    const Shot shot{70.0, 90.0, 100.0, 1.5};
    EXPECT_EQ(driver.GetLastPoint(&point), 0) << "before any computation";
    EXPECT_EQ(driver.ComputeObservedPoint(shot, nullptr, 0, nullptr), 0);
    COrientate incomplete = StationSetup();
    incomplete.m_ObservationSet = 0;
    EXPECT_EQ(driver.ComputeObservedPoint(shot, &point, 0, &incomplete), 0);
    const COrientate setup = StationSetup();
    EXPECT_EQ(driver.ComputeObservedPoint({70.0, 90.0, kUnsetValue, 1.5}, &point, 0, &setup), 0);
    // Without a given setup the traverse controller's is taken, with the
    // driver's instrument height (metres) in the project unit.
    host.setup.m_InstrumentHeight = 99.0;
    driver.SetTargetHeight(1.5, 4);
    ASSERT_EQ(driver.ComputeObservedPoint(shot, &point, 0, nullptr), 1);
    EXPECT_NEAR(point.z, 100.0, 1e-9);
    Pnt last;
    ASSERT_EQ(driver.GetLastPoint(&last), 1);
    EXPECT_EQ(last.x, point.x);
    EXPECT_EQ(last.z, point.z);
    host.hasSetup = false;
    EXPECT_EQ(driver.ComputeObservedPoint(shot, &point, 0, nullptr), 0);
    // A last point without elevation is not a point to hand out.
    COrientate flat = StationSetup();
    flat.SetStationPoint(&g_measureFlatStation);
    ASSERT_EQ(driver.ComputeObservedPoint(shot, &point, 0, &flat), 1);
    EXPECT_EQ(driver.GetLastPoint(&last), 0);
}

// The demo instrument measures what the user types.
TEST_F(Measuring, DemoInstrument)
{
    host.mode = 3;
    struct Case {
        int kind;
        int ok;
        double distance;
        int result;
        int error;
    };
    const Case cases[] = {
        {T2::kMeasureFull, 1, 0.0, 0, 64},   {T2::kMeasureAngles, 1, 0.0, 1, 0}, {T2::kMeasureDefault, 1, 12.5, 1, 0},
        {T2::kMeasureFull, 0, 12.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.ok);
        host.manualOk = c.ok;
        host.manual = Shot{123.0, 88.0, c.distance, 0.0};
        Shot shot;
        int error = -1;
        EXPECT_EQ(driver.Measure(&shot, c.kind, nullptr, &error, 0), c.result);
        EXPECT_EQ(error, c.error);
        if (c.result) {
            EXPECT_EQ(shot.m_HzAngle, 123.0);
            EXPECT_EQ(driver.GetStatus().TrackHz, 123.0);
            EXPECT_EQ(shot.m_SlopeDist, c.kind == T2::kMeasureAngles ? kUnsetValue : c.distance);
        }
    }
    // The dialog asks for a distance only when one is measured.
    EXPECT_EQ(host.manualModes, (std::vector<int>{1, 2, 1, 1}));
}

// A measurement that takes the continuous values: the distance (prism
// offset added) must lie within the profile's EDM limits, compared in
// metres, and is handed out in the project unit.
TEST_F(Measuring, EdmLimits)
{
    driver.GetModelRecord().EdmModes[0].UseTrackValues = 1;
    CProfileT2* profile = driver.GetProfile();
    profile->EdmMin = 2.0;
    profile->EdmMax = 500.0;
    host.metresPerUnit = 0.3048;
    struct Case {
        double distance;
        int result;
    };
    const Case cases[] = {{2.0, 1}, {500.0, 1}, {1.9999, 0}, {500.0001, 0}, {100.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SetTrack(45.0, 90.0, c.distance);
        Shot shot;
        int error = -1;
        ASSERT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, &error, 0), c.result);
        if (c.result) {
            EXPECT_NEAR(shot.m_SlopeDist, c.distance / 0.3048, 1e-9);
            EXPECT_EQ(error, 0);
        } else {
            EXPECT_EQ(error, 128);
            EXPECT_EQ(driver.GetLastError(), 128);
            EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 128);
        }
    }
    // No continuous values: nothing measured.
    SetTrack(kUnsetValue, 90.0, 10.0);
    Shot shot;
    EXPECT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 0);
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 2);
}

// In the tracking EDM mode of an instrument that reports by itself, a
// continuous reading older than 2 s is stale; the mode needs continuous
// measuring and a lock.
TEST_F(Measuring, TrackingModeReadingAge)
{
    ASSERT_EQ(driver.SelectModel(0x100004, 0), 1);
    driver.GetProfile()->EdmModeIndex = 4;
    driver.GetProfile()->EdmMin = 0.0;
    Shot shot;
    EXPECT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, nullptr, 0), 0) << "single measuring, no lock";
    EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 2);
    driver.SetInstrumentMeasureMode(1, nullptr);
    driver.SetLockState(1);
    SetTrack(10.0, 91.0, 33.0);
    struct Case {
        unsigned age;
        int result;
    };
    for (const Case c : {Case{0, 1}, Case{2000, 1}, Case{2001, 0}, Case{60000, 0}}) {
        SCOPED_TRACE(c.age);
        driver.GetStatus().TrackReadingTick = clock.now - c.age;
        int error = -1;
        EXPECT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, &error, 0), c.result);
        if (c.result) {
            EXPECT_EQ(shot.m_VAngle, 91.0);
        } else {
            EXPECT_EQ(driver.GetStatus().ReplyStatus.load(), 64);
        }
    }
}

TEST_F(Measuring, Tolerances)
{
    CProfileT2* profile = driver.GetProfile();
    profile->HorzAngle = 0.01;
    profile->VertAngle = 0.02;
    profile->Distance = 0.03;   // metres
    host.metresPerUnit = 0.3048;
    struct Case {
        double dHz, dV, dDistance;
        int result;
        int flags[3];
    };
    const Case cases[] = {
        {0.01, -0.02, 0.03 / 0.3048, 1, {1, 1, 1}},
        {-0.011, 0.0, 0.0, 0, {0, 1, 1}},
        {0.0, 0.021, 0.0, 0, {1, 0, 1}},
        {0.0, 0.0, -0.031 / 0.3048, 0, {1, 1, 0}},
        {1.0, 1.0, 1.0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        int flags[3] = {-1, -1, -1};
        EXPECT_EQ(driver.CheckTolerances(flags, c.dHz, c.dV, c.dDistance), c.result);
        EXPECT_EQ(std::vector<int>(flags, flags + 3), std::vector<int>(c.flags, c.flags + 3));
    }
    // Without a profile every difference fails.
    driver.GetProfile()->Model = kNoModelId;
    ASSERT_FALSE(driver.GetProfile()->IsValid());
    int flags[3] = {-1, -1, -1};
    EXPECT_EQ(driver.CheckTolerances(flags, 0.0, 0.0, 0.0), 0);
    EXPECT_EQ(std::vector<int>(flags, flags + 3), (std::vector<int> {0, 0, 0}));
}

// The tracking point: speed from the distance between two points over the
// ticks between them (a zero tick difference keeps the last speed), the
// direction, the mailbox and the recentring.
TEST_F(Measuring, TrackingPointSpeedAndMailboxes)
{
    driver.SetTargetHeight(1.5, 4);
    host.setup.m_InstrumentHeight = 0.0;
    host.metresPerUnit = 0.3048;   // a project in feet: the speed is in m/s
    struct Step {
        unsigned advance;
        double hz, slope;
        double speed, direction;
    };
    // Circle reading 70 points east (azimuth 90).
    const Step steps[] = {
        {0, 70.0, 100.0, 0.0, 0.0},
        {1000, 70.0, 110.0, 10.0, 90.0},
        {0, 70.0, 130.0, 10.0, 90.0},       // same tick: the last speed is kept
        {2000, 70.0, 110.0, 10.0, 270.0},   // 20 m back west in 2 s
    };
    for (const Step& s : steps) {
        clock.now += s.advance;
        SetTrack(s.hz, 90.0, s.slope);
        ASSERT_EQ(driver.UpdateTracking(), 1);
        const MeasureHost::Track& track = host.tracks.back();
        EXPECT_NEAR(track.x, 1000.0 + s.slope / 0.3048, 1e-6);
        EXPECT_NEAR(track.speed, s.speed, 1e-9);
        EXPECT_NEAR(track.direction, s.direction, 1e-9);
        EXPECT_NEAR(host.jobShot.m_SlopeDist, s.slope / 0.3048, 1e-9);
    }
    EXPECT_TRUE(host.recentres.empty());
    EXPECT_TRUE(host.observations.empty()) << "the track data feed is off";
    driver.SetMailboxRecentre(1);
    driver.SetTrackDataFeed(1);
    ASSERT_EQ(driver.UpdateTracking(), 1);
    EXPECT_EQ(host.recentres.size(), 1u);
    EXPECT_EQ(host.observations.size(), 1u);
    // No continuous reading, or no setup: no point.
    SetTrack(70.0, 90.0, kUnsetValue);
    EXPECT_EQ(driver.UpdateTracking(), 0);
    SetTrack(70.0, 90.0, 50.0);
    host.hasSetup = false;
    EXPECT_EQ(driver.UpdateTracking(), 0);
    EXPECT_EQ(host.tracks.size(), 5u);
}

// The target record of tracking observations: kept from the first call and
// from calls that replace it; its height goes out in the project unit; an
// instrument out of level adds the note.
TEST_F(Measuring, ObservationTargetRecord)
{
    host.metresPerUnit = 0.5;
    ObservationTarget first;
    first.Height = 1.0;
    driver.PostObservation({1.0, 2.0, 3.0, 0.0}, &first);
    ObservationTarget other;
    other.Height = 5.0;
    driver.PostObservation({1.0, 2.0, 3.0, 0.0}, &other);
    other.Replace = 1;
    driver.GetStatus().ReplyStatus = 4096;
    driver.PostObservation({1.0, 2.0, 3.0, 0.0}, &other);
    ASSERT_EQ(host.targets.size(), 3u);
    const double offset = driver.GetPrismOffset(3);
    EXPECT_NEAR(host.targets[0].Height, (1.0 + offset) / 0.5, 1e-12);
    EXPECT_NEAR(host.targets[1].Height, (1.0 + offset) / 0.5, 1e-12) << "not replaced";
    EXPECT_NEAR(host.targets[2].Height, (5.0 + offset) / 0.5, 1e-12);
    EXPECT_TRUE(host.notes[1].IsEmpty());
    EXPECT_EQ(host.notes[2], CString(L"T15247"));
}

// ---- Commanded measurements against a GeoCOM instrument --------------------------------------

namespace {

// The EDM mode and target applied before a distance are the target
// operations' (tested with them): here they count as applied.
class EdmAppliedT2 : public T2 {
public:
    int ApplyEdmMode(CProgressWnd*) override
    {
        ++applied;
        return 1;
    }
    std::atomic<int> applied{0};
};

class CommandedMeasuring : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstrumentModelRecord record = GeoComRecord(0x10001);
        record.AnglesCommand.Set("%R1Q,2107,2107:1\r\n");
        record.DistanceStartCommand.Set("%R1Q,2008,2008:1,1\r\n");
        record.MeasureCommand.Set("%R1Q,2108,2108:30000,1\r\n");
        record.MeasureTimeout = 1;
        record.ClearCommand.Set("%R1Q,2008,2008:3,1\r\n");
        record.FineAdjustCommand.Set("%R1Q,9037,9037:0.07,0.07,0\r\n");
        // The record is the driver's to read once its threads run: whatever
        // a case changes in it is set here, before the connect.
        if (!trackCommand.empty())
            record.TrackMeasureCommand.Set(trackCommand.c_str());
        PrepareDriver(driver, record, 6);
        driver.GetProfile()->EdmMin = 0.0;
        peer.SetValues(2108, ",0.5,1.5,12.345");
        peer.SetValues(2107, ",0.25,1.5");
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
        from = peer.Requests().size();
    }
    void TearDown() override { driver.Disconnect(1); }
    // The requests since the connect, without the status thread's polls.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        const std::vector<std::string> all = peer.Requests();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("%R1Q,6021,", 0) != 0)
                out.push_back(all[i].substr(0, all[i].size() - 2));
        return out;
    }
    MeasureHost host;
    GeoComPeer peer{6};
    EdmAppliedT2 driver;
    std::size_t from = 0;
    std::string trackCommand;
};

// A model with a tracking measurement command, and a station set up.
class TrackingMeasuring : public CommandedMeasuring {
protected:
    void SetUp() override
    {
        trackCommand = "%R1Q,2108,2108:0,1\r\n";
        host.setup = StationSetup();
        CommandedMeasuring::SetUp();
    }
};

} // namespace

TEST_F(CommandedMeasuring, FullAnglesOnlyAndFailures)
{
    driver.SetStatusPaused(1);
    Shot shot;
    int error = -1;
    ASSERT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, &error, 0), 1);
    EXPECT_NEAR(shot.m_HzAngle, 0.5 * kDegMeasure, 1e-9);
    EXPECT_NEAR(shot.m_VAngle, 1.5 * kDegMeasure, 1e-9);
    EXPECT_NEAR(shot.m_SlopeDist, 12.345 + driver.GetPrismOffset(3), 1e-9);
    EXPECT_EQ(driver.applied.load(), 1);
    // A model without a distance command measures all three in one request,
    // after the distance start, and clears afterwards.
    std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 3], "%R1Q,2008,2008:1,1");
    EXPECT_EQ(sent[sent.size() - 2], "%R1Q,2108,2108:30000,1");
    EXPECT_EQ(sent.back(), "%R1Q,2008,2008:3,1");

    from = peer.Requests().size();
    ASSERT_EQ(driver.Measure(&shot, T2::kMeasureAngles, nullptr, &error, 0), 1);
    EXPECT_NEAR(shot.m_HzAngle, 0.25 * kDegMeasure, 1e-9);
    EXPECT_EQ(shot.m_SlopeDist, kUnsetValue);
    sent = Sent();
    EXPECT_EQ(sent.back(), "%R1Q,2107,2107:1");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "%R1Q,2108,2108:30000,1"), 0);

    // No answer at all: 0x8000, and the clearing command still goes out.
    peer.Mute(2108);
    from = peer.Requests().size();
    EXPECT_EQ(driver.Measure(&shot, T2::kMeasureFull, nullptr, &error, 0), 0);
    EXPECT_EQ(driver.GetLastError(), 0x8000);
    EXPECT_EQ(error, 0x8000) << "a failure without the instrument's code is no cancellation";
    EXPECT_EQ(Sent().back(), "%R1Q,2008,2008:3,1");
}

// Tracking over the status thread: with continuous measuring and a lock the
// instrument's tracking reading becomes a point in the tracking mailbox.
TEST_F(TrackingMeasuring, StatusThreadTracksIntoTheMailbox)
{
    peer.SetValues(6021, ",1");
    driver.SetInstrumentMeasureMode(1, nullptr);
    ASSERT_TRUE(peer.WaitFor(6021, 2));
    ASSERT_TRUE(peer.WaitFor(2108, 2));
    // Each status pass sends one tracking request; wait for the passes.
    for (int i = 0; i < 20 && host.TrackCount() == 0; ++i)
        peer.WaitFor(2108, peer.CountOf(2108) + 1, 1000);
    driver.Disconnect(1);
    ASSERT_GT(host.TrackCount(), 0u);
    const double hd = 12.345 * std::sin(1.5);
    const double azimuth = (0.5 * kDegMeasure + 20.0) / kDegMeasure;
    EXPECT_NEAR(host.tracks.back().x, 1000.0 + hd * std::sin(azimuth), 1e-6);
    EXPECT_NEAR(host.tracks.back().y, 2000.0 + hd * std::cos(azimuth), 1e-6);
}
