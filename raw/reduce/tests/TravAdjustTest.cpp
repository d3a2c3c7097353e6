// The traverse definition and closure: the list the replay builds, the
// closing entries, the misclosures and ratios, the three adjustments (a
// closed traverse from a published surveying text among them), the
// adjusted-point records and the stored points after the reprocessing, and
// the two dialogs driven by taps and keys on both screens.
#include "../../../setup/tests/SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "ProjectRawFile.h"
#include "Cogo.h"
#include "SetupDlgSupport.h"
#include "SurveyUtility.h"
#include "TravCloseDlg.h"
#include "TravDefineDlg.h"
#include "TscStat.h"

#include <cmath>

namespace {

using setupdlgtest::SetupDlgTest;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A closed loop from a surveying textbook's compass-rule illustration:
// A-B 80.40 N76E, B-C 46.30 S36E, C-D 72.80 S61W, D-A 68.00 N38W
// (perimeter 267.50), with its printed adjusted latitudes and departures
// (B-C -37.5063 +27.2678, C-D -35.3716 -63.5874; A-B +19.3653 +78.1055).
// A stands at E 5000, N 5000; the last shot from D lands on A2 near A.
struct TravLeg {
    const wchar_t* from;
    const wchar_t* back;
    const wchar_t* to;
    const wchar_t* backAzimuth;   // DDD.MMSS
    const wchar_t* azimuth;
    double distance;
};
const TravLeg kTextbookLoop[] = {
    {L"TA", L"TBS", L"TB", L"0.0000", L"76.0000", 80.40},
    {L"TB", L"TA", L"TC", L"256.0000", L"144.0000", 46.30},
    {L"TC", L"TB", L"TD", L"324.0000", L"241.0000", 72.80},
    {L"TD", L"TC", L"TA2", L"61.0000", L"322.0000", 68.00},
};

class TravAdjustTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Store(L"TA", 5000, 5000, 50), 1);
        ASSERT_EQ(Store(L"TBS", 5000, 5100, 50), 1);
        // The project's raw file, with its runs, on the same file (set in
        // the viewer's mode, which changes nothing).
        m_app.SetRaw(std::make_unique<CProjectRawFile>());
        m_app.GetZIRRaw()->SetServices(&m_rawServices);
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(kRaw, 5), 1);
        m_state = m_app.GetJobInfo();
        ASSERT_NE(m_state, nullptr);
        m_define = m_ctrl->GetTraverseDefinition();
    }
    // The traverse as the controller logs it: a setup (circle set to the
    // backsight azimuth) and a traverse shot from each station; the points
    // are stored as measuring stores them.
    void WriteLoop(int legs = 4)
    {
        CTDSRaw* raw = m_app.GetZIRRaw();
        raw->WriteLine(L"LS,HI1.5000,HR1.5000");
        for (int i = 0; i < legs; ++i) {
            const TravLeg& leg = kTextbookLoop[i];
            raw->WriteLine(L"BK,OP%s,BP%s,BS%s,BC%s", leg.from, leg.back, leg.backAzimuth, leg.backAzimuth);
            raw->WriteLine(L"TR,OP%s,FP%s,AR%s,ZE90.0000,SD%.4f,--", leg.from, leg.to, leg.azimuth, leg.distance);
        }
        ASSERT_EQ(raw->ProcessFile(2, L"", 1), 1);
        ASSERT_EQ(raw->ProcessFile(1, L"", 1), 1);
    }
    static std::vector<int> Roles(CTravList& list)
    {
        std::vector<int> roles;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            roles.push_back(list.GetNext(pos)->m_Role);
        return roles;
    }
    // A list of the roles with points 100 m apart going east.
    void FillList(std::initializer_list<int> roles)
    {
        m_define->ClearTraverse();
        double e = 0.0;
        for (int role : roles) {
            m_define->AddTraversePoint(Pnt(L"X", 1000 + e, 1000, 10), nullptr, role);
            e += 100.0;
        }
    }
    Pnt Stored(const wchar_t* id)
    {
        CgPoint* point = P(id);
        return point ? point->getPnt() : Pnt();
    }

    TscStat* m_state = nullptr;
    CTravDefineDlg* m_define = nullptr;
};

// The replay builds the list from the setups and traverse shots: start
// backsight, start station, then each station the instrument moved on to;
// the length and legs follow the shots.
TEST_F(TravAdjustTest, ReplayBuildsTheList)
{
    WriteLoop();
    CTravList& list = *m_define->GetTraverseList();
    EXPECT_EQ(Roles(list), (std::vector<int>{0, 1, 2, 2, 2}));
    EXPECT_EQ(m_state->m_StartStation.GetIdTxt(), CString(L"TA"));
    EXPECT_EQ(m_state->m_StartBacksight.GetIdTxt(), CString(L"TBS"));
    EXPECT_EQ(m_state->m_OccupiedPoint.GetIdTxt(), CString(L"TD"));
    EXPECT_EQ(m_state->m_ForesightPoint.GetIdTxt(), CString(L"TA2"));
    EXPECT_EQ(m_state->m_LegCount, 3);
    EXPECT_NEAR(m_state->m_TotalHorizontalDistance, 80.40 + 46.30 + 72.80, 1e-6);
    EXPECT_EQ(m_state->m_StartCount, 1);
}

// The textbook's loop closes on its start point A: the misclosure is the
// sum of the latitudes and departures, and the compass rule puts B, C and D
// on the printed adjusted coordinates (within the text's 3-decimal
// rounding) and A2 on A.
TEST_F(TravAdjustTest, TextbookLoopCompassRule)
{
    WriteLoop();
    Pnt closing(L"TA", 5000, 5000, 50);
    m_define->SetClosingPoints(nullptr, &closing);
    m_state->m_ClosureKind = 4;
    CTravCloseDlg dlg;
    dlg.SetTraverseList(m_define->GetTraverseList());
    dlg.ComputeClosure();
    EXPECT_EQ(Roles(*m_define->GetTraverseList()), (std::vector<int>{0, 1, 2, 2, 2, 3}));
    EXPECT_NEAR(dlg.GetLength(), 267.50, 1e-6);
    EXPECT_EQ(dlg.GetLegCount(), 4);
    const Pnt& a2 = m_state->m_ForesightPoint;
    EXPECT_NEAR(a2.y - 5000.0, 0.285, 0.002) << "latitude misclosure";
    EXPECT_NEAR(a2.x - 5000.0, -0.311, 0.002) << "departure misclosure";
    EXPECT_EQ(dlg.GetText(CTravCloseDlg::IDC_PRECISION),
              CString(L"1:") + std::to_wstring(std::lround(267.5 / std::hypot(a2.y - 5000, a2.x - 5000))).c_str());

    const std::vector<Pnt> adjusted = dlg.CompassPass();
    ASSERT_EQ(adjusted.size(), 4u);
    const double printed[4][2] = {
        {19.3653, 78.1055},
        {19.3653 - 37.5063, 78.1055 + 27.2678},
        {19.3653 - 37.5063 - 35.3716, 78.1055 + 27.2678 - 63.5874},
        {0.0, 0.0},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(adjusted[i].y - 5000.0, printed[i][0], 0.002) << i;
        EXPECT_NEAR(adjusted[i].x - 5000.0, printed[i][1], 0.002) << i;
        EXPECT_NEAR(adjusted[i].z, 50.0, 1e-9) << "the horizontal rule keeps elevations";
    }
    EXPECT_EQ(adjusted[3].y, 5000.0);
    EXPECT_EQ(adjusted[3].x, 5000.0);
}

// Accepting the horizontal adjustment writes the summary and one AP record
// per point and reprocesses the file: the stored points move, the closing
// data survive and the closure is computed again.
TEST_F(TravAdjustTest, AdjustmentMovesStoredPoints)
{
    WriteLoop();
    Pnt closing(L"TA", 5000, 5000, 50);
    m_define->SetClosingPoints(nullptr, &closing);
    m_state->m_ClosureKind = 4;
    CTravCloseDlg dlg;
    dlg.SetTraverseList(m_define->GetTraverseList());
    dlg.ComputeClosure();
    const std::vector<Pnt> expected = dlg.CompassPass();
    const Pnt before = Stored(L"TC");
    CPrompt::ScriptAnswer(1);
    dlg.AdjustCompass();
    const std::vector<std::string> ap = RawLinesStartingWith("AP,");
    ASSERT_EQ(ap.size(), 4u);
    EXPECT_EQ(ap[0].rfind("AP,PNTB,N ", 0), 0u) << ap[0];
    EXPECT_EQ(ap[3].rfind("AP,PNTA2,N 5000.0000,E 5000.0000,EL50.0000", 0), 0u) << ap[3];
    const Pnt after = Stored(L"TC");
    EXPECT_NEAR(after.y, expected[1].y, 1e-4);
    EXPECT_NEAR(after.x, expected[1].x, 1e-4);
    EXPECT_GT(std::hypot(after.x - before.x, after.y - before.y), 0.1);
    EXPECT_EQ(m_state->m_ClosingPoint.GetIdTxt(), CString(L"TA"));
    bool summary = false;
    for (const std::string& line : RawLines())
        summary = summary || line.find(CStringA(Text(CTravCloseDlg::IDS_DONE_COMPASS)).GetString()) != std::string::npos;
    EXPECT_TRUE(summary);

    // A "no" to the question writes nothing.
    const std::size_t lines = RawLines().size();
    CPrompt::ScriptAnswer(2);
    dlg.AdjustElevations();
    EXPECT_EQ(RawLines().size(), lines);
}

// Closing entries: none for a list without a leg (the start station is
// never undone into a traverse station); a second computation replaces the
// first one's entries; kind 4 and 5 with a closing station.
TEST_F(TravAdjustTest, ClosingEntries)
{
    m_state->m_ForesightPoint = Pnt(L"F", 1300, 1000, 10);
    m_state->m_OccupiedPoint = Pnt(L"O", 1200, 1000, 10);
    struct Case {
        std::initializer_list<int> list;
        bool station;
        int kind;
        std::vector<int> roles;
    };
    const Case cases[] = {
        {{0, 1}, true, 4, {0, 1}},
        {{1}, false, 4, {1}},
        {{0, 1, 2, 2}, false, 4, {0, 1, 2, 2, 3}},
        {{0, 1, 2, 2}, true, 4, {0, 1, 2, 3, 4}},
        {{1, 2, 2}, true, 5, {1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        FillList(c.list);
        m_state->m_ClosingPoint = Pnt(L"KP", 1300, 1000, 10);
        m_state->m_ClosingStation = c.station ? Pnt(L"KS", 1200, 1000, 10) : Pnt();
        m_state->m_ClosureKind = c.kind;
        CTravCloseDlg dlg;
        dlg.SetTraverseList(m_define->GetTraverseList());
        dlg.ComputeClosure();
        dlg.ComputeClosure();
        EXPECT_EQ(Roles(*m_define->GetTraverseList()), c.roles) << c.roles.size();
    }
}

// Without a length the adjustments are refused with a message and write
// nothing (every proportional correction would be 0/0).
TEST_F(TravAdjustTest, ZeroLengthIsRefused)
{
    FillList({0, 1});
    m_state->m_ClosingPoint = Pnt(L"KP", 1300, 1000, 10);
    m_state->m_ClosingStation = Pnt(L"KS", 1200, 1000, 10);
    m_state->m_ForesightPoint = Pnt(L"F", 1300.1, 1000, 10);
    m_state->m_OccupiedPoint = Pnt(L"O", 1200, 1000, 10);
    CTravCloseDlg dlg;
    dlg.SetTraverseList(m_define->GetTraverseList());
    dlg.ComputeClosure();
    EXPECT_EQ(dlg.GetLength(), 0.0);
    const std::size_t prompts = PromptCount();
    dlg.AdjustCompass();
    dlg.AdjustElevations();
    dlg.AdjustAngles();
    EXPECT_EQ(PromptCount(), prompts + 3);
    EXPECT_EQ(LastPrompt(), Text(CTravCloseDlg::IDS_NO_LENGTH));
    EXPECT_TRUE(RawLinesStartingWith("AP,").empty());
}

// Misclosure texts: the elevation as known minus computed, the ratios
// without decimals, an angular misclosure under 0.75" shown as none, and
// the texts for missing closing data.
TEST_F(TravAdjustTest, MisclosureTexts)
{
    FillList({0, 1, 2, 2});   // legs 100 + 100 from E 1100
    m_state->m_OccupiedPoint = Pnt(L"O", 1300, 1000, 10);
    m_state->m_ForesightPoint = Pnt(L"F", 1300, 1100, 10.02);
    m_state->m_ClosingStation = Pnt(L"KS", 1300, 1000, 10);
    m_state->m_ClosingPoint = Pnt(L"KP", 1300.0001, 1100, 10);
    m_state->m_ClosingAzimuth = azm(m_state->m_ClosingStation, m_state->m_ClosingPoint);
    m_state->m_ClosureKind = 5;
    CTravCloseDlg dlg;
    dlg.SetTraverseList(m_define->GetTraverseList());
    dlg.ComputeClosure();
    // Legs: 100, 100, and 100 to the closing point.
    EXPECT_NEAR(dlg.GetLength(), 300.0, 1e-9);
    EXPECT_EQ(dlg.GetAngularMisclosure(), 0.0) << "0.2 arc seconds counts as none";
    EXPECT_EQ(dlg.GetText(CTravCloseDlg::IDC_PRECISION), CString(L"1:3000000"));
    EXPECT_EQ(dlg.GetText(CTravCloseDlg::IDC_VERTICAL_PRECISION), CString(L"1:15000"));
    EXPECT_EQ(dlg.GetText(CTravCloseDlg::IDC_ELEVATION), setupdlg::FormatLength(-0.02));

    m_state->m_ClosingStation = Pnt();
    m_state->m_ClosingPoint = Pnt();
    CTravCloseDlg none;
    none.SetTraverseList(m_define->GetTraverseList());
    none.ComputeClosure();
    EXPECT_EQ(none.GetText(CTravCloseDlg::IDC_LINEAR), Text(CTravCloseDlg::IDS_NO_CLOSURE));
    EXPECT_EQ(none.GetText(CTravCloseDlg::IDC_NORTH_EAST), CString());
}

// The angle rule: the correction grows by w / (n - 2) per entry (n all
// entries, the start backsight counted), and the closing entry goes onto
// the closing azimuth; the elevation rule puts the closing station on the
// known elevation with kind 4.
TEST_F(TravAdjustTest, AngleAndElevationRules)
{
    for (bool backsight : {true, false}) {
        m_define->ClearTraverse();
        if (backsight)
            m_define->AddTraversePoint(Pnt(L"BS", 1000, 900, 10), nullptr, 0);
        m_define->AddTraversePoint(Pnt(L"S1", 1000, 1000, 10), nullptr, 1);
        m_define->AddTraversePoint(Pnt(L"S2", 1000, 1100, 10), nullptr, 2);
        m_define->AddTraversePoint(Pnt(L"S3", 1000, 1200, 10), nullptr, 2);
        // S3 should lie on the line north; the closing direction says the
        // computed one is turned by 0.01 degrees.
        m_state->m_OccupiedPoint = Pnt(L"S3", 1000, 1200, 10);
        m_state->m_ForesightPoint = Pnt(L"F", 1000, 1300, 10.5);
        m_state->m_ClosingStation = Pnt(L"KS", 1000, 1200, 10.3);
        m_state->m_ClosingPoint = Pnt(L"KP", 1000, 1300, 10);
        m_state->m_ClosingAzimuth = 359.99;
        m_state->m_ClosureKind = 4;
        CTravCloseDlg dlg;
        dlg.SetTraverseList(m_define->GetTraverseList());
        dlg.ComputeClosure();
        EXPECT_NEAR(dlg.GetAngularMisclosure(), 0.01, 1e-9);
        const double n = backsight ? 5.0 : 4.0;   // entries with the closing backsight
        const std::vector<Pnt> angles = dlg.AnglePass();
        ASSERT_EQ(angles.size(), 3u);   // S2, S3 (closing station), F (closing backsight)
        const double first = -0.01 / (n - 2.0);
        EXPECT_NEAR(azm(Pnt(L"S1", 1000, 1000, 10), angles[0]), NormalizeAzimuth(first), 1e-9) << backsight;
        EXPECT_NEAR(azm(angles[0], angles[1]), NormalizeAzimuth(2 * first), 1e-9) << backsight;
        EXPECT_NEAR(azm(angles[1], angles[2]), 359.99, 1e-9);
        EXPECT_EQ(angles[0].z, 10.0) << "the angle rule keeps elevations";

        const std::vector<Pnt> heights = dlg.ElevationPass();
        ASSERT_EQ(heights.size(), 2u);   // the closing backsight is not adjusted
        EXPECT_NEAR(heights[0].z, 10.0 + 0.3 / 200.0 * 100.0, 1e-9);
        EXPECT_EQ(heights[1].z, 10.3);
    }
}

// Resets: only the first clears the closing data; a setup without a
// complete orientation starts no list.
TEST_F(TravAdjustTest, ResetKeepsClosingDataAfterTheFirst)
{
    CTravDefineDlg define;
    Pnt kp(L"KP", 1, 2, 3);
    define.SetClosingPoints(&kp, &kp);
    define.ResetTraverseState();
    EXPECT_FALSE(m_state->m_ClosingPoint.IsDefined());
    define.SetClosingPoints(&kp, &kp);
    define.ResetTraverseState();
    EXPECT_EQ(m_state->m_ClosingStation.GetIdTxt(), CString(L"KP"));
    EXPECT_EQ(m_state->m_ClosingPoint.GetIdTxt(), CString(L"KP"));
    m_ctrl->GetOrientation()->Reset();
    define.AddTraversePoint(kp, nullptr, 2);
    define.StartFromSetup();
    EXPECT_TRUE(define.GetTraverseList()->IsEmpty());
}

// The nearest stored point within 3 m, never one with the target's id; a
// point exactly at the radius still counts.
TEST_F(TravAdjustTest, NearestPoint)
{
    ASSERT_EQ(Store(L"N1", 2000, 2000, 0), 1);
    ASSERT_EQ(Store(L"N2", 2002, 2000, 0), 1);
    ASSERT_EQ(Store(L"N3", 2000, 2003, 0), 1);
    EXPECT_EQ(CTravDefineDlg::FindNearestPoint(Pnt(L"N1", 2000, 2000, 0), 3.0).GetIdTxt(), CString(L"N2"));
    EXPECT_EQ(CTravDefineDlg::FindNearestPoint(Pnt(L"Q", 2000, 2000, 0), 3.0).GetIdTxt(), CString(L"N1"));
    EXPECT_EQ(CTravDefineDlg::FindNearestPoint(Pnt(L"N1", 2000, 2003.5, 0), 0.5).GetIdTxt(), CString(L"N3"));
    EXPECT_FALSE(CTravDefineDlg::FindNearestPoint(Pnt(L"Q", 2010, 2010, 0), 3.0).IsDefined());
}

// The definition dialog as the surveyor uses it: the proposed closing
// point, an unknown closing point or station cleared, the typed azimuth
// kept with the third choice, the closure opened with OK; both screens
// rendered.
TEST_F(TravAdjustTest, DefinitionDialogByTaps)
{
    WriteLoop();
    for (const auto& screen : {std::pair{480, 640}, std::pair{640, 480}}) {
        const int cx = screen.first, cy = screen.second;
        Screen(cx, cy);
        CString occupied, proposed, afterUnknown, stationAfterUnknown, typed;
        bool azimuthShown = false, pointShown = true;
        CString closureLength;
        AnswerNextModal(
            ModalScript()
                .Run([&](CWnd* dlg) {
                    occupied = ItemText(dlg, CTravDefineDlg::IDC_OCCUPIED);
                    proposed = ItemText(dlg, CTravDefineDlg::IDC_CLOSING_POINT);
                    TapItem(dlg, CTravDefineDlg::IDC_CLOSE_STATION_RADIO);
                    EXPECT_TRUE(vl::ui::RenderToPng(
                        dlg, ShotFolder() + "/trav_define_" + std::to_string(cx) + ".png"));
                    TypeInto(dlg, CTravDefineDlg::IDC_CLOSING_POINT, L"NOPE");
                    Leave(dlg, CTravDefineDlg::IDC_CLOSING_STATION);
                    afterUnknown = ItemText(dlg, CTravDefineDlg::IDC_CLOSING_POINT);
                    TypeInto(dlg, CTravDefineDlg::IDC_CLOSING_STATION, L"NOPE");
                    Leave(dlg, CTravDefineDlg::IDC_CLOSING_POINT);
                    stationAfterUnknown = ItemText(dlg, CTravDefineDlg::IDC_CLOSING_STATION);
                    TapItem(dlg, CTravDefineDlg::IDC_CLOSE_AZIMUTH_RADIO);
                    azimuthShown = Shown(dlg, CTravDefineDlg::IDC_CLOSING_AZIMUTH);
                    pointShown = Shown(dlg, CTravDefineDlg::IDC_CLOSING_POINT);
                    TypeInto(dlg, CTravDefineDlg::IDC_CLOSING_AZIMUTH, L"12.3000");
                    Leave(dlg, CTravDefineDlg::IDC_CLOSING_STATION);
                    typed = ItemText(dlg, CTravDefineDlg::IDC_CLOSING_AZIMUTH);
                    TypeInto(dlg, CTravDefineDlg::IDC_CLOSING_STATION, L"TA");
                    Leave(dlg, CTravDefineDlg::IDC_CLOSING_AZIMUTH);
                    EXPECT_TRUE(vl::ui::RenderToPng(
                        dlg, ShotFolder() + "/trav_define_azimuth_" + std::to_string(cx) + ".png"));
                    AnswerNextModal(ModalScript()
                                        .Run([&](CWnd* close) {
                                            closureLength = ItemText(close, CTravCloseDlg::IDC_LENGTH);
                                            EXPECT_TRUE(vl::ui::RenderToPng(
                                                close, ShotFolder() + "/trav_close_" + std::to_string(cx) +
                                                           ".png"));
                                        })
                                        .End(IDCANCEL));
                    TapItem(dlg, IDOK);
                })
                .End(IDCANCEL));
        EXPECT_EQ(m_define->DoModal(), IDCANCEL);
        EXPECT_NE(occupied.Find(L"TD"), -1);
        EXPECT_EQ(proposed, CString(L"TA")) << "the stored point 0.42 m from A2";
        EXPECT_EQ(afterUnknown, CString(L""));
        EXPECT_EQ(stationAfterUnknown, CString(L""));
        EXPECT_TRUE(azimuthShown);
        EXPECT_FALSE(pointShown);
        const double typedAzimuth = setupdlg::ParseDirection(L"12.3000");
        EXPECT_EQ(m_state->m_ClosingAzimuth, typedAzimuth);
        EXPECT_EQ(typed, setupdlg::FormatDirection(typedAzimuth));
        EXPECT_EQ(m_state->m_ClosureKind, 4);
        // Closing station TA given: TD closes the traverse, A2 is the
        // closing backsight outside the length.
        EXPECT_EQ(closureLength, setupdlg::FormatLength(199.5));
    }
}

} // namespace
