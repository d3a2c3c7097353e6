// The auto-locator on a scene of planes and walls: its instrument steps,
// the tolerance tests and next-aim rules, the script log, and the floor,
// ceiling, pipe and wall runs with what they hand the program.
#include "AutoLocSceneInstrument.h"
#include "AutoLocServices.h"
#include "AutoLocator.h"
#include "Cogo.h"
#include "ProgressWnd.h"
#include "TargetCollection.h"
#include "WinFile.h"
#include "WinTime.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <string>

namespace {

using autoloc_test::SceneInstrument;
using autoloc_test::ScenePlane;
using autoloc_test::SceneWallFace;

const wchar_t* const kLocatorFolder = L"\\VL Projects\\AutoLoc\\";

// What the runs ask of the program, recorded.
class RecordingServices : public CAutoLocServices {
public:
    int LogOn = 0;
    double Tol = 0.03;
    int Method = 2;
    int HeightAnswer = 2;
    int AgainAnswer = 0;
    std::vector<int> Sounds;
    std::vector<int> Ends;
    std::vector<int> Errors;
    int Stored = 0;
    int HeightDialogs = 0;
    int HeightDialogMode = 0;
    std::vector<Pnt> Targets;
    std::function<void()> OnObservation;

    int IsLogOn() override { return LogOn; }
    CString Folder = kLocatorFolder;
    CString GetProjectFolder() override { return Folder; }
    double GetTolerance() override { return Tol; }
    int GetStakingMethod() override { return Method; }
    void PlaySound(int kind) override { Sounds.push_back(kind); }
    void ShowObservation(const Shot&) override
    {
        if (OnObservation)
            OnObservation();
    }
    void ShowInstrumentError(const Shot*, int error) override { Errors.push_back(error); }
    void StakeTarget(const Pnt& point) override { Targets.push_back(point); }
    void EndStaking(int keepOpen) override { Ends.push_back(keepOpen); }
    void StoreLocatedPoint() override { ++Stored; }
    int RunTargetHeightDialog(CTH_Data*, int mode) override
    {
        ++HeightDialogs;
        HeightDialogMode = mode;
        return HeightAnswer;
    }
    int AskSearchAgain(UINT) override { return AgainAnswer; }
    bool Played(int kind) const { return std::find(Sounds.begin(), Sounds.end(), kind) != Sounds.end(); }
};

Pnt P(double e, double n, double z) { return Pnt(L"D1", e, n, z); }

std::string ReadLog(const CString& name)
{
    std::string bytes;
    vl::file::ReadAllBytes((CString(kLocatorFolder) + name).GetString(), bytes);
    std::string text;
    for (char c : bytes)
        if (c != '\r')
            text += c;
    return text;
}

// An instrument over (0, 0, 0) with the telescope 1.5 above it, oriented
// (circle reading = azimuth).
class AutoLocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vl::file::CreateDirectories(L"\\VL Projects\\AutoLoc");
        m_Station = m_Instrument.FillSetup(m_Setup);
        m_Locator.SetInstrument(&m_Instrument);
        m_Locator.Prepare(&m_Presets, &m_Setup, 1.5);
    }

    // Turns to the aim for the point and shoots (no line data).
    void ShootAt(const Pnt& aimPoint, CAutoLocPipeData* line = nullptr, int reference = 0)
    {
        Shot aim;
        ASSERT_TRUE(m_Locator.AimFor(aimPoint, aim));
        int error = 0;
        ASSERT_EQ(m_Instrument.TurnTo(aim.m_HzAngle, aim.m_VAngle, &error), 1);
        Shot obs;
        Pnt hit;
        ASSERT_TRUE(m_Locator.TakeSingleShot(obs, hit, &error, line, reference, 1));
    }

    int RunPoint(int cancel, int mode, int noFirstTurn, Pnt design)
    {
        return m_Locator.RunPoint(cancel, mode, noFirstTurn, &design);
    }
    int RunWall(CAutoLocPipeData& line, Pnt design) { return m_Locator.RunWall(0, &line, &design); }

    // A shot whose point is p, seen from the station.
    CAutoLocShot ShotOn(const Pnt& p, double offset = 0.0, double station = 0.0, int shortFlag = 0)
    {
        Shot obs;
        obs.m_HzAngle = azm(Pnt(L"", 0, 0, 0), p);
        obs.m_VAngle = 90.0;
        obs.m_SlopeDist = dist(Pnt(L"", 0, 0, 0), p, 1);
        CAutoLocShot s(obs, p);
        s.m_Offset = offset;
        s.m_Station = station;
        s.m_Short = shortFlag;
        return s;
    }

    SceneInstrument m_Instrument {0.0, 0.0, 0.0, 1.5};
    COrientate m_Setup;
    std::unique_ptr<CgPoint> m_Station;
    CTH_Data m_Presets;
    RecordingServices m_Services;
    ScopedServices<CAutoLocServices> m_Scoped {&m_Services};
    CAutoLocator m_Locator;
};

// ---- Tolerance tests and next aims of point searches --------------------------------

TEST_F(AutoLocatorTest, PointHitPassesAtExactlyTheTolerance)
{
    // The hit at (0, 10); the design point off the line of sight, or along it.
    const struct {
        const char* name;
        double e, n;
        bool within;
    } cases[] = {
        {"across by t", 0.03, 10.0, true},
        {"across by t + 1e-9", 0.03 + 1e-9, 10.0, false},
        {"across, other side", -0.03, 10.0, true},
        {"along by t", 0.0, 10.03, true},
        {"along, nearer by t", 0.0, 9.97, true},
        {"along by 0.031", 0.0, 10.031, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pnt next;
        int giveUp = 0;
        const bool stop = m_Locator.CheckTolerances(P(c.e, c.n, 0), P(0, 10, 0), CAutoLocator::kFloor, next, giveUp);
        EXPECT_EQ(stop && giveUp == 0, c.within);
    }
}

// Next aims keep the design point's plan position; the elevation follows
// the last hit and steps by 0.1 only when the last two hits agree within
// half the tolerance: up when the hit is not beyond the design point on a
// floor, down on a ceiling.
TEST_F(AutoLocatorTest, NextAimStepsOnlyWhenTheLastTwoHitsAgree)
{
    struct Case {
        const char* name;
        int mode;
        double planeZ;
        double firstAimZ, secondAimZ;   // aims at (10, 0, z)
        double step;                    // of the next elevation against the last hit
    };
    const Case cases[] = {
        {"floor, both hits beyond: down", CAutoLocator::kFloor, 0.0, 0.5, 0.5, -0.1},
        {"floor, both hits short: up", CAutoLocator::kFloor, 0.0, -0.5, -0.5, 0.1},
        {"floor, hits apart: no step", CAutoLocator::kFloor, 0.0, 0.5, -0.5, 0.0},
        {"ceiling, both hits beyond: up", CAutoLocator::kCeiling, 3.0, 2.5, 2.5, 0.1},
        {"ceiling, both hits short: down", CAutoLocator::kCeiling, 3.0, 3.5, 3.5, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Instrument.Planes = {ScenePlane {c.planeZ}};
        m_Locator.ClearShots();
        ShootAt(P(10, 0, c.firstAimZ));
        ShootAt(P(10, 0, c.secondAimZ));
        const Pnt last = m_Locator.GetShots().back()->m_Point;
        Pnt next;
        ASSERT_TRUE(m_Locator.DetermineNextPoint(P(10, 0, 1.0), c.mode, next));
        EXPECT_EQ(next.x, 10.0);
        EXPECT_EQ(next.y, 0.0);
        EXPECT_NEAR(next.z, last.z + c.step, 1e-9);
    }
}

// A floor search gives up when its next aim would point above the level
// (zenith below 90), a ceiling search when it would point below; exactly
// level goes on.
TEST_F(AutoLocatorTest, FloorAndCeilingGiveUpOnTheWrongSideOfTheLevel)
{
    m_Instrument.Walls = {SceneWallFace {20, -50, 20, 50}};
    const double above = 1.5 + 10.0 * std::tan(0.001 * SceneInstrument::kDeg);   // zenith 89.999 at 10 m
    const double below = 1.5 - 10.0 * std::tan(0.001 * SceneInstrument::kDeg);
    const struct {
        const char* name;
        int mode;
        double hitZ;
        bool goesOn;
    } cases[] = {
        {"floor, level", CAutoLocator::kFloor, 1.5, true},
        {"floor, zenith 89.999", CAutoLocator::kFloor, above, false},
        {"floor, below the level", CAutoLocator::kFloor, below, true},
        {"ceiling, level", CAutoLocator::kCeiling, 1.5, true},
        {"ceiling, zenith 90.001", CAutoLocator::kCeiling, below, false},
        {"ceiling, above the level", CAutoLocator::kCeiling, above, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Locator.ClearShots();
        ShootAt(P(20, 0, c.hitZ));   // one hit on the wall at that height
        Pnt next;
        EXPECT_EQ(m_Locator.DetermineNextPoint(P(10, 0, 0), c.mode, next), c.goesOn);
    }
}

TEST_F(AutoLocatorTest, AngleResolutionAndSearchesWithoutADistance)
{
    m_Instrument.Walls = {SceneWallFace {20, -50, 20, 50}};
    ShootAt(P(20, 0, 1.5));
    EXPECT_NEAR(m_Locator.GetAngleResolution(), 0.0429718306, 1e-10);

    // A mean distance of 0 gives no angle: the search cannot go on (and no
    // undefined angle reaches the give-up tests).
    for (double slope : {0.0, -1.0}) {
        SCOPED_TRACE(slope);
        m_Instrument.ForcedSlope = slope;
        m_Locator.ClearShots();
        ShootAt(P(20, 0, 1.5));
        Pnt next;
        EXPECT_FALSE(m_Locator.DetermineNextPoint(P(10, 0, 0), CAutoLocator::kFloor, next));
        int giveUp = 0;
        EXPECT_TRUE(m_Locator.CheckTolerances(P(10, 0, 0), P(5, 5, 0), CAutoLocator::kFloor, next, giveUp));
        EXPECT_EQ(giveUp, 1);
    }
}

// When the wanted zenith lies outside the near and far hits, the next aim
// is their midpoint; between them it stays.
TEST_F(AutoLocatorTest, NextAimBetweenANearAndAFarHit)
{
    m_Instrument.Planes = {ScenePlane {0.0}};
    ShootAt(P(10, 0, -0.5));   // hits at 7.5: near
    ShootAt(P(10, 0, 0.5));    // hits at 15: far
    Pnt next;
    ASSERT_TRUE(m_Locator.DetermineNextPoint(P(10, 0, 1.0), CAutoLocator::kFloor, next));
    // The design point at the far hit's elevation lies between both zeniths.
    EXPECT_NEAR(next.x, 10.0, 1e-9);
    EXPECT_NEAR(next.z, 0.0, 1e-9);

    // A near hit on the floor and a far one low down (last): the next aim at
    // the far hit's elevation lies beyond both zeniths, so it becomes their
    // midpoint.
    m_Locator.ClearShots();
    m_Locator.AddShot(ShotOn(P(8, 0, 0)));
    m_Locator.AddShot(ShotOn(P(12, 0, -3)));
    ASSERT_TRUE(m_Locator.DetermineNextPoint(P(10, 0, 1.0), CAutoLocator::kFloor, next));
    EXPECT_NEAR(next.x, 10.0, 1e-9);
    EXPECT_NEAR(next.z, -1.5, 1e-9);
}

TEST_F(AutoLocatorTest, WallHitNeedsAllThreeWithinTolerance)
{
    const struct {
        double de, dn, dz;
        bool within;
    } cases[] = {{0.03, 0.03, 0.03, true},  {-0.03, -0.03, -0.03, true}, {0.031, 0, 0, false},
                 {0, 0.031, 0, false},     {0, 0, -0.031, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Locator.CheckTolerances_Wall(P(0, 0, 0), P(c.de, c.dn, c.dz)), c.within)
            << c.de << " " << c.dn << " " << c.dz;
}

// ---- Next aims of line searches --------------------------------------------------

TEST_F(AutoLocatorTest, LineSearchNextAims)
{
    // A pipe 10 north of the station, running east.
    CAutoLocPipeData line;
    line.SetFirstEnd(0, 10, 1);
    line.SetSecondEnd(20, 10, 1);
    Pnt next;

    // No shot and no reference shot: the midpoint.
    ASSERT_TRUE(m_Locator.DetermineNextPoint_Pipe(line, next));
    EXPECT_NEAR(next.x, 10.0, 1e-12);
    EXPECT_NEAR(next.y, 10.0, 1e-12);

    // One shot whose foot lies within t of its sight line's crossing: the
    // aim is pushed out to exactly t from the crossing.
    m_Locator.AddShot(ShotOn(P(0.5, 10.5, 1)));
    const double crossing = 0.5 * 10.0 / 10.5;
    ASSERT_TRUE(m_Locator.DetermineNextPoint_Pipe(line, next));
    EXPECT_NEAR(next.x, crossing + 0.03, 1e-9);
    EXPECT_NEAR(next.y, 10.0, 1e-9);

    // Two shots: mirrored through the first crossing only when the offset
    // grew by more than 0.0101.
    const double firstCrossing = 8.0 * 10.0 / 10.5;
    for (const auto& c : {std::pair {0.0102, true}, std::pair {0.0100, false}}) {
        SCOPED_TRACE(c.first);
        m_Locator.ClearShots();
        m_Locator.AddShot(ShotOn(P(8, 10.5, 1), 0.5));
        m_Locator.AddShot(ShotOn(P(12, 10.3, 1), 0.5 + c.first));
        ASSERT_TRUE(m_Locator.DetermineNextPoint_Pipe(line, next));
        EXPECT_NEAR(next.x, c.second ? 2 * firstCrossing - 12.0 : 12.0, 1e-9);
    }
}

TEST_F(AutoLocatorTest, PipeToleranceAndShotLimits)
{
    CAutoLocPipeData none;
    const double t = 0.03;
    m_Locator.OpenLog();
    EXPECT_FALSE(m_Locator.CheckTolerances_Pipe(none, P(1, 1, 1), &t));
    CAutoLocPipeData line;
    line.SetFirstEnd(0, 10, 1);
    line.SetSecondEnd(20, 10, 1);
    EXPECT_TRUE(m_Locator.CheckTolerances_Pipe(line, P(5, 10.025, 0.975)));
    EXPECT_FALSE(m_Locator.CheckTolerances_Pipe(line, P(5, 10.0, 0.969)));

    // Two shots on either side of the line: one pair decides both limits.
    m_Locator.AddShot(ShotOn(P(8, 10.5, 1), 0.5, 0.0, 0));
    m_Locator.AddShot(ShotOn(P(12, 9.5, 1), 0.5, 4.0, 1));
    const CAutoLocShot* lower = nullptr;
    const CAutoLocShot* upper = nullptr;
    ASSERT_TRUE(m_Locator.DeterminePipeShotLimits(&lower, &upper));
    EXPECT_EQ(lower, m_Locator.GetShots()[0].get());
    EXPECT_EQ(upper, m_Locator.GetShots()[1].get());
    m_Locator.CloseLog();
    const std::string log = ReadLog(CAutoLocator::LogFileName());
    EXPECT_NE(log.find("; CheckTolerances_Pipe SUCCESS\n; CheckTolerances_Pipe 0.000 0.031\n"), std::string::npos);
    EXPECT_NE(log.find("; DeterminePipeShotLimits - Short:0\t\tSta:0.000\t\tOffset:0.500\n"
                       "; DeterminePipeShotLimits - Short:1\t\tSta:4.000\t\tOffset:0.500\n"),
              std::string::npos);
    EXPECT_EQ(log.find("; CheckTolerances_Pipe 0.000 0.000"), std::string::npos);
}

// The limits follow the shots as they are appended, one at a time, and start
// again after the list is cleared: after every shot of a long varied run
// they are the ones the whole list gives when walked from its first shot.
TEST_F(AutoLocatorTest, ShotLimitsFollowEachAppendedShot)
{
    // The whole walk over the list, from the shots themselves.
    const auto walk = [](const std::vector<std::unique_ptr<CAutoLocShot>>& shots) {
        const CAutoLocShot* low = nullptr;
        const CAutoLocShot* up = nullptr;
        for (std::size_t i = 1; i < shots.size(); ++i) {
            const CAutoLocShot& a = *shots[i - 1];
            const CAutoLocShot& b = *shots[i];
            const bool offsetKept = i >= 2 && a.m_Offset - shots[i - 2]->m_Offset < 0.01;
            if (a.m_Short != b.m_Short) {
                const bool forward = a.m_Station - b.m_Station < 0.0001;
                low = forward ? &a : &b;
                up = forward ? &b : &a;
            } else if (b.m_Station - a.m_Station < 0.0001) {
                if (b.m_Offset - a.m_Offset < 0.01)
                    up = &b;
                else
                    low = offsetKept ? &b : &a;
            } else if (b.m_Offset - a.m_Offset < 0.01) {
                low = &b;
            } else {
                up = offsetKept ? &b : &a;
            }
        }
        return std::pair {low, up};
    };
    unsigned state = 7;
    const auto next = [&state](int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(n));
    };
    for (int run = 0; run < 3; ++run) {
        m_Locator.ClearShots();
        for (int k = 0; k < 120; ++k) {
            // Stations and offsets on a coarse grid, so that equal and
            // nearly equal neighbours come often.
            m_Locator.AddShot(ShotOn(P(k, 10, 1), 0.005 * next(5), 0.00005 * next(4) + 0.5 * next(3), next(2)));
            const CAutoLocShot* lower = nullptr;
            const CAutoLocShot* upper = nullptr;
            const bool decided = m_Locator.DeterminePipeShotLimits(&lower, &upper);
            ASSERT_EQ(decided, k >= 1);
            const auto expected = walk(m_Locator.GetShots());
            ASSERT_EQ(lower, expected.first) << "run " << run << ", shot " << k;
            ASSERT_EQ(upper, expected.second) << "run " << run << ", shot " << k;
        }
    }
}

// ---- Instrument steps ---------------------------------------------------------------

// The 3D laser device's first aims stay within 127.0 degrees of zenith; an
// excess of at most 0.001 passes unchanged.
TEST_F(AutoLocatorTest, LaserDeviceFirstAimClampedAt127)
{
    m_Instrument.Model = CAutoLocator::kLaserDeviceModel;
    m_Instrument.Planes = {ScenePlane {0.0}};
    m_Services.Method = CAutoLocator::kPipe;
    m_Presets.SetEnabled(0);   // one shot after the first aim
    const struct {
        double zenith, turned;
    } cases[] = {{127.002, 127.0}, {127.0005, 127.0005}, {120.0, 120.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zenith);
        // A first aim 10 away whose zenith from the telescope is c.zenith.
        CAutoLocPipeData line;
        line.SetFirstEnd(-5, 10, 1.5 + 10.0 / std::tan(c.zenith * SceneInstrument::kDeg));
        line.SetSecondEnd(5, 10, 1.5 + 10.0 / std::tan(c.zenith * SceneInstrument::kDeg));
        line.SetFirstShotChoice(1);
        Pnt mid;
        line.GetMidpoint(mid);
        m_Instrument.Turns.clear();
        m_Locator.ClearShots();
        Shot obs;
        EXPECT_EQ(m_Locator.LocateOnLine(&mid, line, obs, nullptr), CAutoLocator::kLocated);
        ASSERT_FALSE(m_Instrument.Turns.empty());
        EXPECT_NEAR(m_Instrument.Turns.front().m_VAngle, c.turned, 1e-9);
    }
}

// A pipe run's first shot where the instrument points is kept apart as the
// reference shot and drawn on its own layers; a wall run's goes into the
// list.
TEST_F(AutoLocatorTest, ReferenceShotsOnTheirOwnLayers)
{
    m_Instrument.Planes = {ScenePlane {0.0}};
    m_Instrument.Hz = 0.0;
    m_Instrument.V = 100.0;
    CAutoLocPipeData line;
    line.SetFirstEnd(-5, 10, 0);
    line.SetSecondEnd(5, 10, 0);
    m_Services.Method = CAutoLocator::kPipe;
    ASSERT_TRUE(m_Locator.OpenLog());
    Shot obs;
    Pnt hit;
    int error = 0;
    ASSERT_TRUE(m_Locator.TakeSingleShot(obs, hit, &error, &line, 1, 1));
    ASSERT_TRUE(m_Locator.TakeSingleShot(obs, hit, &error, &line, 1, 1));
    EXPECT_TRUE(m_Locator.GetShots().empty());
    Pnt last;
    Shot lastObs;
    ASSERT_TRUE(m_Locator.GetLastShot(&last, &lastObs));
    EXPECT_NEAR(last.y, hit.y, 1e-12);
    EXPECT_EQ(lastObs.m_VAngle, 100.0);

    m_Services.Method = CAutoLocator::kWall;
    ASSERT_TRUE(m_Locator.TakeSingleShot(obs, hit, &error, &line, 1, 1));
    EXPECT_EQ(m_Locator.GetShots().size(), 1u);
    m_Locator.CloseLog();
    const std::string log = ReadLog(CAutoLocator::LogFileName());
    EXPECT_NE(log.find("-LAYER n SHOT9001 s SHOT9001 c 3 SHOT9001\n"), std::string::npos);
    EXPECT_NE(log.find("-LAYER n SHOT9002 s SHOT9002 c 3 SHOT9002\n"), std::string::npos);
    EXPECT_NE(log.find("-LAYER n SHOT1 s SHOT1 c 3 SHOT1\n"), std::string::npos);

    m_Locator.ClearShots();
    EXPECT_FALSE(m_Locator.GetLastShot(&last, &lastObs));
}

TEST_F(AutoLocatorTest, LayoutTargetsRestoredWhenSwitchedOff)
{
    CTargetCollection targets;
    targets.BuildDefaults();
    targets.SetForesightIndex(3);
    targets.SetBacksightIndex(4);
    m_Locator.SetLayoutTargets(0, &targets);
    EXPECT_EQ(targets.GetForesightIndex(), 0);
    EXPECT_EQ(targets.GetBacksightIndex(), 0);

    targets.SetForesightIndex(3);
    targets.SetBacksightIndex(4);
    m_Locator.SetLayoutTargets(1, &targets);
    m_Locator.SetLayoutTargets(0, &targets);
    EXPECT_EQ(targets.GetForesightIndex(), 3);
    EXPECT_EQ(targets.GetBacksightIndex(), 4);
}

// ---- Script log ---------------------------------------------------------------------

TEST_F(AutoLocatorTest, LogNameHeaderAndUnknownMode)
{
    SYSTEMTIME now {};
    now.wYear = 2026;
    now.wMonth = 3;
    now.wDay = 3;
    now.wHour = 9;
    now.wMinute = 7;
    now.wSecond = 3;
    vl::time::ScopedClockForTests clock(now);
    EXPECT_EQ(CAutoLocator::LogFileName(), CString(L"AutoLoc_20260303_090703.SCR"));

    m_Setup.m_BacksightAzimuth = 45.25;
    ASSERT_TRUE(m_Locator.OpenLog());
    ASSERT_TRUE(m_Locator.WriteLogHeader(CAutoLocator::kFloor));
    ASSERT_TRUE(m_Locator.CloseLog());
    EXPECT_EQ(ReadLog(L"AutoLoc_20260303_090703.SCR"),
              "; Point Stake Mode: FLOOR\nFILEDIA 0\nANGBASE 90\nANGDIR 1\nAUPREC 8\nAUNITS 0\nLUPREC 5\n"
              "-LAYER n OCCUPY s OCCUPY c 1 OCCUPY\n\n-LAYER n NEXTSHOT c 6 NEXTSHOT\n\n"
              "LINE 0.00000,0.00000,1.50000\n@10.00000<45.25000\n\nZOOM E\nFILEDIA 1\n");

    // Every line ends in CR LF on the disk.
    std::string raw;
    vl::file::ReadAllBytes((CString(kLocatorFolder) + L"AutoLoc_20260303_090703.SCR").GetString(), raw);
    std::size_t lines = 0, crlf = 0;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '\n') {
            ++lines;
            crlf += i > 0 && raw[i - 1] == '\r' ? 1 : 0;
        }
    EXPECT_EQ(lines, 16u);
    EXPECT_EQ(crlf, lines);

    // Another log in the same second appends; an unknown mode says so.
    ASSERT_TRUE(m_Locator.OpenLog());
    ASSERT_TRUE(m_Locator.WriteLogHeader(7));
    ASSERT_TRUE(m_Locator.CloseLog());
    const std::string both = ReadLog(L"AutoLoc_20260303_090703.SCR");
    EXPECT_EQ(both.find("; Point Stake Mode: FLOOR\n"), 0u);
    EXPECT_NE(both.find("FILEDIA 1\n; Point Stake Mode: UNKNOWN\nFILEDIA 0\n"), std::string::npos);

    // Without an open log every writer answers false.
    EXPECT_FALSE(m_Locator.WriteLogLine("x"));
    EXPECT_FALSE(m_Locator.WriteLogHeader(2));
    EXPECT_FALSE(m_Locator.CloseLog());
}

// Numbers keep their decimal point under a locale that writes commas.
TEST_F(AutoLocatorTest, LogNumbersInTheCLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    SYSTEMTIME now {};
    now.wYear = 2026;
    now.wMonth = 3;
    now.wDay = 4;
    vl::time::ScopedClockForTests clock(now);
    ASSERT_TRUE(m_Locator.OpenLog());
    m_Locator.LogNextShot(P(1.25, 2.5, 3.125), P(4, 5, 6));
    m_Locator.CheckTolerances_Wall(P(0, 0, 0), P(1.5, 0, 0));
    m_Locator.CloseLog();
    std::setlocale(LC_ALL, "C");
    const std::string log = ReadLog(CAutoLocator::LogFileName());
    EXPECT_NE(log.find("LINE 1.25000,2.50000,3.12500\n4.00000,5.00000,6.00000\n"), std::string::npos);
    EXPECT_NE(log.find("; CheckTolerances_Wall -1.500 0.000 0.000\n"), std::string::npos);
}

// ---- Runs ---------------------------------------------------------------------------

// A floor with a 2 % grade and a ceiling: the run ends within tolerance in
// plan of the design point, at the surface's elevation there, and the stake
// bar stores the point.
TEST_F(AutoLocatorTest, FloorAndCeilingRunsLocateOnTheSurface)
{
    m_Instrument.Planes = {ScenePlane {-0.2, 0.02, 0.0}, ScenePlane {2.8, 0.0, -0.01}};
    const struct {
        const char* name;
        int mode;
        std::size_t plane;
        double e, n, designZ;
        int noFirstTurn;
        double reportedTargetHeight;
    } cases[] = {
        {"floor, design elevation unknown", CAutoLocator::kFloor, 0, 6.0, 8.0, 0.0, 0, 0.0},
        {"floor, far", CAutoLocator::kFloor, 0, -12.0, 15.0, 1.0, 0, 0.0},
        {"floor, the driver reports a target height of its own", CAutoLocator::kFloor, 0, 8.0, 6.0, 0.0, 0, 0.1},
        {"ceiling", CAutoLocator::kCeiling, 1, 4.0, -7.0, 2.0, 0, 0.0},
        {"ceiling, first shot where pointing", CAutoLocator::kCeiling, 1, -3.0, -2.0, 2.0, 1, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Services.Ends.clear();
        m_Services.Stored = 0;
        m_Instrument.Measures = 0;
        m_Instrument.ReportedTargetHeight = c.reportedTargetHeight;
        // The telescope starts pointing up for a ceiling, down for a floor.
        m_Instrument.V = c.mode == CAutoLocator::kFloor ? 120.0 : 60.0;
        m_Services.Method = c.mode;
        m_Services.LogOn = 1;
        EXPECT_EQ(RunPoint(0, c.mode, c.noFirstTurn, Pnt(L"D1", c.e, c.n, c.designZ)), 1);
        EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kLocated);
        Pnt located;
        ASSERT_TRUE(m_Locator.GetLastShot(&located, nullptr));
        EXPECT_LE(std::hypot(located.x - c.e, located.y - c.n), 0.03 * std::sqrt(2.0));
        EXPECT_NEAR(located.z, m_Instrument.PlaneZ(c.plane, located.x, located.y), 1e-9);
        EXPECT_EQ(m_Services.Ends, std::vector<int> {1});
        EXPECT_EQ(m_Services.Stored, 1);
        EXPECT_EQ(m_Instrument.AutoLocating, 0);
        EXPECT_EQ(m_Instrument.LaserCalls.back(), 1);
        EXPECT_FALSE(m_Locator.IsLogOpen());
    }
}

// A floor point above the telescope's level is first looked for 1.0 below
// the station; a ceiling point below it 2.0 above.
TEST_F(AutoLocatorTest, FirstAimForAPointOnTheWrongSideOfTheLevel)
{
    m_Instrument.Planes = {ScenePlane {-0.2}, ScenePlane {2.8}};
    m_Services.Method = CAutoLocator::kFloor;
    RunPoint(0, CAutoLocator::kFloor, 0, P(10, 0, 3.0));
    ASSERT_GE(m_Instrument.Turns.size(), 1u);
    // Towards (10, 0, -1.0) from the telescope at 1.5.
    EXPECT_NEAR(m_Instrument.Turns[0].m_VAngle, 90.0 + std::atan(2.5 / 10.0) / SceneInstrument::kDeg, 1e-9);

    m_Instrument.Turns.clear();
    m_Services.Method = CAutoLocator::kCeiling;
    RunPoint(0, CAutoLocator::kCeiling, 0, P(10, 0, -1.0));
    ASSERT_GE(m_Instrument.Turns.size(), 1u);
    EXPECT_NEAR(m_Instrument.Turns[0].m_VAngle, 90.0 - std::atan(0.5 / 10.0) / SceneInstrument::kDeg, 1e-9);
}

TEST_F(AutoLocatorTest, SelectedPresetTakesOneShot)
{
    m_Instrument.Planes = {ScenePlane {-0.2}};
    m_Services.Method = CAutoLocator::kPipe;
    m_Presets.SetSelection(2);
    CAutoLocPipeData line;
    line.SetFirstEnd(-5, 10, 0);
    line.SetSecondEnd(5, 10, 0);
    line.SetFirstShotChoice(1);
    EXPECT_EQ(m_Locator.RunPipe(0, &line), 1);
    EXPECT_EQ(m_Instrument.Measures, 1);
    EXPECT_TRUE(m_Services.Played(5));
    EXPECT_EQ(m_Services.Stored, 1);
}

// Cancel in the progress window ends the search and keeps the stake bar
// open; a cancelled layout closes it; a failed instrument closes it too.
TEST_F(AutoLocatorTest, CancelFailureAndGiveUp)
{
    m_Instrument.Planes = {ScenePlane {-0.2}};
    int shots = 0;
    m_Services.OnObservation = [&] {
        if (++shots == 1)
            if (CProgressWnd* progress = m_Locator.GetProgressWindow())
                progress->SendMessage(WM_COMMAND, static_cast<WPARAM>((BN_CLICKED << 16) | CProgressWnd::IDC_PROGRESS_CANCEL), 0);
    };
    EXPECT_EQ(RunPoint(0, CAutoLocator::kFloor, 0, P(10, 0, 0.5)), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kCancelled);
    EXPECT_EQ(m_Services.Ends, std::vector<int> {1});
    EXPECT_EQ(m_Services.Stored, 0);
    m_Services.OnObservation = nullptr;

    m_Services.Ends.clear();
    EXPECT_EQ(m_Locator.RunPoint(1, CAutoLocator::kFloor, 0, nullptr), 0);
    EXPECT_EQ(m_Services.Ends, std::vector<int> {0});

    m_Services.Ends.clear();
    m_Instrument.FailMeasures = 1;
    EXPECT_EQ(RunPoint(0, CAutoLocator::kFloor, 0, P(10, 0, 0)), 0);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kFailed);
    EXPECT_EQ(m_Services.Errors.back(), 64);
    EXPECT_EQ(m_Instrument.AutoLocatingCalls.back(), 0);

    // No floor under the aim... a wall above the level makes the floor
    // search give up: the target-height dialog opens (mode 1).
    m_Instrument.Planes.clear();
    m_Instrument.Walls = {SceneWallFace {10, -50, 10, 50}};
    m_Services.Ends.clear();
    m_Instrument.Hz = 90.0;
    m_Instrument.V = 80.0;
    EXPECT_EQ(RunPoint(0, CAutoLocator::kFloor, 1, P(5, 0, 0)), 0);
    EXPECT_EQ(m_Services.HeightDialogs, 1);
    EXPECT_EQ(m_Services.HeightDialogMode, 1);
    EXPECT_TRUE(m_Services.Played(9));
}

// A project closed while a run pumps messages: the run stops at its next
// pump and what it works with is released only after its end. A log that
// cannot be opened does not stop a run.
TEST_F(AutoLocatorTest, ReleaseDuringARunAndALogThatCannotOpen)
{
    m_Instrument.Planes = {ScenePlane {-0.2}};
    m_Services.OnObservation = [&] {
        m_Locator.ReleaseAll();
        EXPECT_EQ(m_Locator.GetPresets(), &m_Presets);   // still there during the run
    };
    EXPECT_EQ(RunPoint(0, CAutoLocator::kFloor, 0, P(10, 0, 0.5)), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kCancelled);
    EXPECT_EQ(m_Locator.GetPresets(), nullptr);
    EXPECT_EQ(m_Locator.GetProgressWindow(), nullptr);
    EXPECT_EQ(m_Instrument.AutoLocatingCalls.back(), 0);
    m_Services.OnObservation = nullptr;

    m_Locator.Prepare(&m_Presets, &m_Setup, 1.5);
    m_Services.LogOn = 1;
    m_Services.Folder = L"\\No Such Folder\\";
    EXPECT_EQ(RunPoint(0, CAutoLocator::kFloor, 0, P(10, 0, 0)), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kLocated);
    EXPECT_FALSE(m_Locator.IsLogOpen());
}

// A pipe run along line data set directly, and a wall run whose first hit
// already lies within tolerance (located, without a wall line).
TEST_F(AutoLocatorTest, PipeAndWallRuns)
{
    m_Services.Method = CAutoLocator::kPipe;
    // The pipe lies on a wall 10 north at elevation 1.0; hits on the wall
    // are classified against it.
    m_Instrument.Walls = {SceneWallFace {-50, 10, 50, 10}};
    CAutoLocPipeData pipe;
    pipe.SetFirstEnd(-6, 10, 1.0);
    pipe.SetSecondEnd(8, 10, 0.6);
    // The first shot where the telescope points, high on the wall.
    pipe.SetFirstShotChoice(0);
    m_Instrument.Hz = 20.0;
    m_Instrument.V = 80.0;
    EXPECT_EQ(m_Locator.RunPipe(0, &pipe), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kLocated);
    Pnt located;
    ASSERT_TRUE(m_Locator.GetLastShot(&located, nullptr));
    double offset = 0, dz = 0;
    Pnt foot;
    ASSERT_TRUE(pipe.ProjectPoint(located, offset, dz, foot));
    EXPECT_LE(std::fabs(offset), 0.03);
    EXPECT_LE(std::fabs(dz), 0.03);

    m_Services.Method = CAutoLocator::kWall;
    m_Services.Stored = 0;
    m_Instrument.Hz = 0.0;
    m_Instrument.V = 90.0;   // pointing at (0, 10, 1.5) on the wall
    CAutoLocPipeData wallLine;
    EXPECT_EQ(RunWall(wallLine, P(0.01, 10, 1.49)), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kLocated);
    EXPECT_EQ(m_Services.Stored, 1);
    Pnt w1, w2;
    EXPECT_FALSE(m_Locator.GetWallLineShots(w1, w2));

    // Away from the design point the wall line is measured, then searched.
    m_Instrument.Hz = 350.0;
    EXPECT_EQ(RunWall(wallLine, P(2, 10, 1.0)), 1);
    EXPECT_EQ(m_Locator.GetLastStatus(), CAutoLocator::kLocated);
    ASSERT_TRUE(m_Locator.GetWallLineShots(w1, w2));
    EXPECT_NEAR(w1.y, 10.0, 1e-9);
    ASSERT_TRUE(m_Locator.GetLastShot(&located, nullptr));
    EXPECT_TRUE(m_Locator.CheckTolerances_Wall(P(2, 10, 1.0), located));
}

} // namespace
