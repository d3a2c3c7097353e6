// The instrument dialogs of the instrument menu: joystick, electronic level,
// point scanning, instrument settings and turning, each driven as a
// surveyor drives it (taps and keys) on a driver connected to a GeoCOM
// instrument behind a pseudo-terminal, and rendered at both screen sizes.
#include "../../foundation/tests/FoundationTestApp.h"
#include "T2TestSupport.h"

#include "ComboEx.h"
#include "LangbaseTestSupport.h"
#include "LevelBubbleLogic.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "ProfileT2.h"
#include "Prompt.h"
#include "Shot.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "T2BarServices.h"
#include "T2InstrumentDialogs.h"
#include "T2JoystickDlg.h"
#include "T2LevelDlg.h"
#include "T2ScanDlg.h"
#include "T2SetAngleDlg.h"
#include "T2SettingDlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <tuple>

using vl::t2::test::GeoComPeer;
using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::t2::test::RecordingT2Host;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// Stores every shot the scan hands on.
class ScanStore : public CT2BarServices {
public:
    int StoreTopoShot(const Shot& shot) override
    {
        stored.push_back(shot);
        return 1;
    }
    std::vector<Shot> stored;
};

// A modal answer: the window's pending events first (it is shown and
// active), then the steps.
ModalScript Steps(std::function<void(CWnd*)> steps)
{
    return ModalScript().Run([steps](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        steps(dlg);
    });
}

// A key pressed on the control that has the focus.
void Key(CWnd* dlg, UINT vk)
{
    CWnd* focus = CWnd::GetFocus();
    vl::ui::test::PressKey(focus ? focus : dlg, vk);
    vl::ui::test::ProcessEvents();
}

// A tap on a shown, enabled control of the dialog.
void TapControl(CWnd* dlg, int id)
{
    CWnd* control = dlg->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsWindowVisible()) << id;
    ASSERT_TRUE(control->IsWindowEnabled()) << id;
    CRect r;
    control->GetClientRect(&r);
    vl::ui::test::Tap(control, r.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// The driver, with each turn's angles as the dialogs hand them over; its
// readings are those of the direction it was turned to last (or pointed at
// by hand: aimHz, aimV), with 25 m when a distance is measured, or fail.
class TurnNotingT2 : public T2 {
public:
    int TurnTo(double hz, double v, int withAtr, CProgressWnd* progress, int* errorOut) override
    {
        turns.emplace_back(hz, v);
        if (failTurn) {
            // The instrument refuses: the driver keeps the error to report.
            SetLastError(T2_ERR_NO_DISTANCE, 0);
            if (errorOut)
                *errorOut = T2_ERR_NO_DISTANCE;
            return 0;
        }
        aimHz = hz;
        aimV = v;
        return localTurns ? 1 : T2::TurnTo(hz, v, withAtr, progress, errorOut);
    }
    int Measure(Shot* shot, int kind, CProgressWnd*, int* errorOut, int) override
    {
        measured.push_back(kind);
        if (failMeasure) {
            if (errorOut)
                *errorOut = T2_ERR_NO_DISTANCE;
            return 0;
        }
        shot->m_HzAngle = aimHz;
        shot->m_VAngle = aimV;
        shot->m_SlopeDist = kind == 1 ? 25.0 : -99999999.0;
        return 1;
    }
    std::vector<std::pair<double, double>> turns;
    std::vector<int> measured;
    double aimHz = 45.0, aimV = 90.0;
    bool failMeasure = false;
    bool failTurn = false;
    // Turns answered here, without the link (the scan's many turns).
    bool localTurns = false;
};

// The driver's error prompts with their titles.
class ErrorTitleHost : public RecordingT2Host {
public:
    void ShowErrorPrompt(const CString& title, int sound, const CString& text) override
    {
        titles.push_back(title);
        RecordingT2Host::ShowErrorPrompt(title, sound, text);
    }
    std::vector<CString> titles;
};

class InstrumentDialogs : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        // Angles typed and shown in decimal degrees.
        m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
        InstrumentModelRecord record = GeoComRecord();
        record.LevelReadCommand.Set("%R1Q,2003,2003:1\r\n");
        record.TurnCommand.Set("%R1Q,9027,9027:%f,%f,0,0,0\r\n");
        record.CompensatorOnCommand.Set("%R1Q,2006,2006:1\r\n");
        record.AnglesCommand.Set("%R1Q,2107,2107:1\r\n");
        record.AnglesTimeout = 2;
        record.DistanceStartCommand.Set("%R1Q,2008,2008:1,1\r\n");
        record.MeasureCommand.Set("%R1Q,2108,2108:30000,1\r\n");
        record.MeasureTimeout = 2;
        record.CompensatorOffCommand.Set("%R1Q,2006,2006:0\r\n");
        // Angles 45 and 90 degrees, tilts of 20" across and 10" along.
        m_peer.SetValues(2003, ",0.785398163,1.570796327,0.00001,0,0.0000969627,0.0000484814,0.00002,0,0");
        m_peer.SetValues(2107, ",0.785398163,1.570796327");
        m_peer.SetValues(2108, ",0.785398163,1.570796327,25.0");
        PrepareDriver(m_driver, record, 131);
        ASSERT_EQ(m_driver.Connect(nullptr, 0), 1);
        m_driver.SetCompensator(1, nullptr);
        m_previousServices = &T2BarServices();
        SetT2BarServices(&m_store);
    }
    void TearDown() override
    {
        SetT2BarServices(nullptr);
        SetLevelMirrorOptions(0, 0);
        m_driver.Disconnect(1);
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    // The requests of a GeoCOM procedure since the test began.
    std::vector<std::string> Requests(int id)
    {
        std::vector<std::string> found;
        const std::string prefix = "%R1Q," + std::to_string(id) + ",";
        for (std::string r : m_peer.Requests()) {
            while (!r.empty() && (r.back() == '\n' || r.back() == '\r'))
                r.pop_back();
            if (r.rfind(prefix, 0) == 0)
                found.push_back(r);
        }
        return found;
    }
    static std::string ShotsFolder()
    {
        const std::string folder = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(folder);
        return folder;
    }
    CFoundationTestApp m_app;
    ErrorTitleHost m_host;
    GeoComPeer m_peer {131};
    TurnNotingT2 m_driver;
    ScanStore m_store;
    CT2BarServices* m_previousServices = nullptr;
};

// ---- Joystick ----------------------------------------------------------------------

// The arrow keys: the same arrow goes one speed faster (after the third
// back to the first), another arrow stops, and from a stop an arrow starts
// at the first speed.
TEST(JoystickKeys, SpeedStepsAndStops)
{
    const int keys[] = {38, 38, 38, 38, 39, 39, 40};
    const std::vector<std::pair<int, int>> expected = {{38, 1}, {38, 2}, {38, 3}, {38, 1},
                                                       {0, 0},  {39, 1}, {0, 0}};
    int direction = 0, speed = 0;
    std::vector<std::pair<int, int>> seen;
    for (const int key : keys) {
        CT2JoystickDlg::NextForKey(key, direction, speed, &direction, &speed);
        seen.emplace_back(direction, speed);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(CT2JoystickDlg::ButtonFor(38, 3), CT2JoystickDlg::IDC_UP3);
    EXPECT_EQ(CT2JoystickDlg::ButtonFor(37, 2), CT2JoystickDlg::IDC_LEFT2);
    EXPECT_EQ(CT2JoystickDlg::ButtonFor(0, 0), CT2JoystickDlg::IDC_STOP);
}

// A motorised instrument turned step by step: the driver keeps the jog
// rates (degrees a tick) the dialog asks for.
class JoystickDialog : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        InstrumentModelRecord record = GeoComRecord(0x00300001);
        m_driver.SetModelTable({record});
        m_driver.SelectModel(0x00300001, 0);
    }
    CFoundationTestApp m_app;
    RecordingT2Host m_host;
    T2 m_driver;
};

TEST_F(JoystickDialog, KeysAndButtonsMoveTheInstrument)
{
    std::vector<std::tuple<int, int, double, double>> seen;
    int stops = -1;
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* joystick = static_cast<CT2JoystickDlg*>(dlg);
        auto note = [&] {
            seen.emplace_back(joystick->GetDirection(), joystick->GetSpeed(), m_driver.GetJogSpeedHz(),
                              m_driver.GetJogSpeedV());
        };
        Key(dlg, VK_UP);
        note();
        // The focus follows to the button of the direction and speed.
        ASSERT_NE(CWnd::GetFocus(), nullptr);
        EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), dlg->GetDlgItem(CT2JoystickDlg::IDC_UP1)->GetSafeHwnd());
        Key(dlg, VK_UP);
        note();
        Key(dlg, VK_LEFT);
        note();
        TapControl(dlg, CT2JoystickDlg::IDC_RIGHT3);
        note();
        TapControl(dlg, CT2JoystickDlg::IDC_STOP);
        note();
        stops = joystick->GetStopsSent();
        // Stopped: closing sends no further stop.
        vl::ui::test::CloseFromDesktop(dlg);
    }));
    GetT2MenuDialogs()->OpenJoystickDialog(m_driver, nullptr);
    const std::vector<std::tuple<int, int, double, double>> expected = {
        {38, 1, 0.0, -10.0}, {38, 2, 0.0, -20.0}, {0, 0, 0.0, 0.0}, {39, 3, -40.0, 0.0}, {0, 0, 0.0, 0.0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(stops, 2);
}

// Every way out while the instrument moves stops it once; a close while
// stopped sends no stop.
TEST_F(JoystickDialog, ClosedWhileMovingStopsOnce)
{
    for (int how = 0; how < 4; ++how) {
        SCOPED_TRACE(how);
        CT2JoystickDlg dialog(&m_driver);
        auto script = Steps([&](CWnd* dlg) {
            if (how < 3)
                TapControl(dlg, CT2JoystickDlg::IDC_DOWN2);
            if (how == 0 || how == 3)
                vl::ui::test::CloseFromDesktop(dlg);
            else if (how == 1)
                TapControl(dlg, IDCANCEL);
        });
        AnswerNextModal(how == 2 ? script.End(IDOK) : script);
        dialog.DoModal();
        EXPECT_EQ(dialog.GetStopsSent(), how < 3 ? 1 : 0);
        EXPECT_EQ(m_driver.GetJogSpeedV(), 0.0);
    }
}

// ---- Level ---------------------------------------------------------------------------

TEST_F(InstrumentDialogs, LevelShowsTheStreamAndEveryWayOutDeregisters)
{
    SetLevelMirrorOptions(1, 0);
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        CString first, second;
        bool registered = false;
        AnswerNextModal(Steps([&](CWnd* dlg) {
            auto* level = static_cast<CT2LevelDlg*>(dlg);
            registered = m_driver.GetLevelDialog() == dlg;
            EXPECT_EQ(m_driver.IsLevelModeActive(), 1);
            // The status thread reads the level and the dialog shows it.
            EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return level->GetFirstReading().Find(L'\u00b0') >= 0; }));
            dlg->GetDlgItemText(CT2LevelBaseDlg::IDC_FIRST_READING, first);
            dlg->GetDlgItemText(CT2LevelBaseDlg::IDC_SECOND_READING, second);
            if (how == 0)
                TapControl(dlg, IDOK);
            else if (how == 1)
                vl::ui::test::CloseFromDesktop(dlg);
            else
                static_cast<CDialog*>(dlg)->EndDialog(IDCANCEL);
        }));
        GetT2MenuDialogs()->OpenLevelDialog(m_driver, nullptr);
        EXPECT_TRUE(registered);
        EXPECT_EQ(first, CString(L"0\u00b000'20.0\""));
        EXPECT_EQ(second, CString(L"0\u00b000'10.0\""));
        // The driver knows no level dialog and reads no more levels.
        EXPECT_EQ(m_driver.GetLevelDialog(), nullptr);
        EXPECT_EQ(m_driver.IsLevelModeActive(), 0);
    }
}

TEST_F(InstrumentDialogs, LevelToleranceListAndMirror)
{
    SetLevelMirrorOptions(1, 0);
    CProfileT2& profile = *m_driver.GetProfile();
    profile.LevelTolerance = 5.0;
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* tolerance = static_cast<CComboBox*>(dlg->GetDlgItem(CT2LevelDlg::IDC_TOLERANCE));
        // 5' is not offered: nothing selected.
        EXPECT_EQ(tolerance->GetCurSel(), CB_ERR);
        EXPECT_EQ(tolerance->GetCount(), 5);
        auto pick = [&](const wchar_t* text) {
            const int index = tolerance->FindStringExact(-1, text);
            ASSERT_GE(index, 0);
            tolerance->SetCurSel(index);
            dlg->SendMessage(WM_COMMAND, MAKELONG(CT2LevelDlg::IDC_TOLERANCE, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(tolerance->GetSafeHwnd()));
        };
        pick(L"Off");
        EXPECT_EQ(m_driver.IsCompensatorOn(), 0);
        EXPECT_EQ(profile.LevelTolerance, 0.0);
        pick(L"3'");
        EXPECT_EQ(m_driver.IsCompensatorOn(), 1);
        EXPECT_EQ(profile.LevelTolerance, 3.0);
        // Mirror twice: back to the first direction and label.
        auto& logic = static_cast<CT2LevelDlg*>(dlg)->GetLogic();
        CString label;
        TapControl(dlg, CT2LevelDlg::IDC_MIRROR);
        dlg->GetDlgItemText(CT2LevelDlg::IDC_MIRROR, label);
        EXPECT_EQ(label, CString(L"Mirrored"));
        EXPECT_EQ(logic.IsMirrored(), 1);
        TapControl(dlg, CT2LevelDlg::IDC_MIRROR);
        dlg->GetDlgItemText(CT2LevelDlg::IDC_MIRROR, label);
        EXPECT_EQ(label, CString(L"Mirror"));
        EXPECT_EQ(logic.IsMirrored(), 0);
        TapControl(dlg, IDOK);
    }));
    GetT2MenuDialogs()->OpenLevelDialog(m_driver, nullptr);
    EXPECT_EQ(Requests(2006).back(), "%R1Q,2006,2006:1");
}

// One axis out of tolerance draws the circular bubble and that axis's vial
// with the out-of-tolerance sprites; the other vial stays within.
TEST_F(InstrumentDialogs, LevelSpritesOutOfToleranceOnOneAxis)
{
    CLevelSprites sprites;
    ASSERT_TRUE(sprites.Load(1.0, false));
    sprites.Compose(nullptr, 0, 0, true, 0, 0, 0, 0, true, false, 2.0);
    CSTScreenBuffer& work = sprites.Work();
    auto reddish = [&](int x, int y) {
        const COLORREF c = work.GetPixel(x, y);
        return GetRValue(c) > 2 * GetGValue(c);
    };
    auto greenish = [&](int x, int y) {
        const COLORREF c = work.GetPixel(x, y);
        return GetGValue(c) > 2 * GetRValue(c);
    };
    EXPECT_TRUE(reddish(110, 110));   // the circular bubble
    EXPECT_TRUE(reddish(110, 270));   // the cross vial
    EXPECT_TRUE(greenish(270, 110));  // the length vial
    sprites.Compose(nullptr, 0, 0, true, 0, 0, 0, 0, false, false, 2.0);
    EXPECT_TRUE(greenish(110, 110));
    EXPECT_TRUE(greenish(110, 270));
}

// ---- Scanning --------------------------------------------------------------------------

class ScanPlan : public LangbaseTest {};

TEST_F(ScanPlan, CountsOfTheGrid)
{
    const struct {
        double startHz, endHz, startV, endV, step;
        unsigned count;
    } rows[] = {
        {0, 30, 60, 120, 1, 1891},         // the initial window
        {350, 10, 60, 120, 1, 21 * 61},    // across north
        {15, 15, 60, 120, 1, 61},          // one column
        {0, 30, 60, 60.5, 1, 46},          // a range under one step: (1.5 x 31) truncated
        {0, 30, 120, 60, 1, 0},            // corners measured top first: no grid
        {0, 30, 60, 60.5, 1.0 / 3.0, 227}, // 2.5 x 91 = 227.5
        {0, 30, 60, 120, 0, 0},            // no step
        {0, 30, 60, 120, -1, 0},
        {0, 30, 60, 120, 1e-9, 0},         // too many nodes to count
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.startHz << " " << r.endHz << " " << r.startV << " " << r.endV);
        EXPECT_EQ(CT2ScanDlg::PlanCount(r.startHz, r.endHz, r.startV, r.endV, r.step), r.count);
    }
    EXPECT_EQ(CT2ScanDlg::Nodes(0, 30, 60, 120, 1).size(), 1891u);
    // A range under one step scans one row per column: fewer nodes than planned.
    EXPECT_EQ(CT2ScanDlg::Nodes(0, 30, 60, 60.5, 1).size(), 31u);
    EXPECT_EQ(CT2ScanDlg::Percentage(31, 46), 67);
    EXPECT_EQ(CT2ScanDlg::Percentage(47, 46), 100);
}

TEST_F(ScanPlan, SerpentineAcrossNorthAndRemainingTime)
{
    const auto nodes = CT2ScanDlg::Nodes(359, 1, 80, 82, 1);
    const std::vector<std::pair<double, double>> expected = {
        {359, 80}, {359, 81}, {359, 82}, {0, 82}, {0, 81}, {0, 80}, {1, 80}, {1, 81}, {1, 82}};
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_DOUBLE_EQ(nodes[i].Hz, expected[i].first) << i;
        EXPECT_DOUBLE_EQ(nodes[i].V, expected[i].second) << i;
    }
    EXPECT_TRUE(CT2ScanDlg::RemainingText(5, 100, 60000).IsEmpty());
    // Six nodes in 13.5 s: 2 s a node (whole seconds), 94 nodes left.
    EXPECT_EQ(CT2ScanDlg::RemainingText(6, 100, 13500), CString(L"Time remaining: 0 h 03 min 08 s"));
    EXPECT_EQ(CT2ScanDlg::RemainingText(6, 10000, 60000), CString(L"Time remaining: 27 h 45 min 40 s"));
}

TEST_F(InstrumentDialogs, ScanTurnsMeasuresAndStoresEveryNode)
{
    m_driver.localTurns = true;
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* scan = static_cast<CT2ScanDlg*>(dlg);
        CString summary;
        dlg->GetDlgItemText(CT2ScanDlg::IDC_SUMMARY, summary);
        EXPECT_EQ(summary, CString(L"Points to scan: 1891"));
        scan->SetWindow(10, 11, 89, 90, 1);
        dlg->GetDlgItemText(CT2ScanDlg::IDC_SUMMARY, summary);
        EXPECT_EQ(summary, CString(L"Points to scan: 4"));
        CPrompt::ScriptAnswer(1);   // scan now
        CPrompt::ScriptAnswer(1);   // the summary
        TapControl(dlg, IDOK);
        EXPECT_EQ(scan->GetDone(), 4u);
        EXPECT_EQ(scan->GetFailed(), 0u);
        TapControl(dlg, IDCANCEL);
    }));
    GetT2MenuDialogs()->OpenScanDialog(m_driver, nullptr);
    EXPECT_EQ(m_store.stored.size(), 4u);
    // Turned in serpentine order, each node measured with its distance.
    const std::vector<std::pair<double, double>> serpentine = {{10, 89}, {10, 90}, {11, 90}, {11, 89}};
    EXPECT_EQ(m_driver.turns, serpentine);
    EXPECT_EQ(m_driver.measured, (std::vector<int> {1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(m_store.stored[2].m_HzAngle, 11.0);
    EXPECT_DOUBLE_EQ(m_store.stored[2].m_SlopeDist, 25.0);
    const auto& shown = CPrompt::Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().message, CString(L"Scan finished.\nPoints done: 4\nPoints failed: 0"));
}

TEST_F(InstrumentDialogs, ScanAsksOnceAfterAFailedPoint)
{
    m_driver.localTurns = true;
    m_driver.failMeasure = true;   // no distance anywhere
    AnswerNextModal(Steps([&](CWnd* dlg) {
        static_cast<CT2ScanDlg*>(dlg)->SetWindow(0, 2, 90, 90, 1);
        CPrompt::ScriptAnswer(1);   // scan now
        CPrompt::ScriptAnswer(1);   // the first failure: do not ask again
        CPrompt::ScriptAnswer(1);   // the summary
        TapControl(dlg, IDOK);
        TapControl(dlg, IDCANCEL);
    }));
    GetT2MenuDialogs()->OpenScanDialog(m_driver, nullptr);
    int questions = 0;
    for (const auto& record : CPrompt::Shown())
        questions += record.message == CString(CLoadStr(CT2ScanDlg::IDS_FAILED_POINT)) ? 1 : 0;
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(m_store.stored.empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Scan finished.\nPoints done: 3\nPoints failed: 3"));
}

TEST_F(InstrumentDialogs, ScanCornersLowerLeftThenUpperRight)
{
    // Lower left at 10 / 95 degrees, upper right at 20 / 85 (zenith
    // angles): the person points the instrument before tapping each prompt.
    auto pointAt = [&](double hz, double v) {
        return Steps([this, hz, v](CWnd*) {
            m_driver.aimHz = hz;
            m_driver.aimV = v;
        }).End(IDOK);
    };
    AnswerNextModal(Steps([&](CWnd* dlg) {
        TapControl(dlg, CKWDialog::IDC_THIRD_BUTTON);
        auto* scan = static_cast<CT2ScanDlg*>(dlg);
        EXPECT_NEAR(scan->GetStartHz(), 10.0, 1e-6);
        EXPECT_NEAR(scan->GetEndV(), 95.0, 1e-6);
        EXPECT_NEAR(scan->GetEndHz(), 20.0, 1e-6);
        EXPECT_NEAR(scan->GetStartV(), 85.0, 1e-6);
        EXPECT_EQ(scan->GetPlannedCount(), 11u * 11u);
        TapControl(dlg, IDCANCEL);
    }));
    AnswerNextModal(pointAt(10, 95));
    AnswerNextModal(pointAt(20, 85));
    GetT2MenuDialogs()->OpenScanDialog(m_driver, nullptr);
    const auto& shown = CPrompt::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, CString(CLoadStr(CT2ScanDlg::IDS_FIRST_CORNER)));
    EXPECT_EQ(shown[1].message, CString(CLoadStr(CT2ScanDlg::IDS_SECOND_CORNER)));
}

// ---- Turning ----------------------------------------------------------------------------

TEST_F(InstrumentDialogs, TurningToTypedAnglesByAQuarterAndToTheOtherFace)
{
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* turning = static_cast<CT2SetAngleDlg*>(dlg);
        // Empty fields: the circle's zero and a level line of sight.
        TapControl(dlg, CT2SetAngleDlg::IDC_TURN_TO);
        ASSERT_EQ(m_driver.turns.size(), 1u);
        EXPECT_EQ(m_driver.turns[0], std::make_pair(0.0, 90.0));
        // Typed angles (the project's unit is decimal degrees).
        dlg->SetDlgItemText(CT2SetAngleDlg::IDC_HZ, L"123.5");
        dlg->SendMessage(WM_COMMAND, MAKELONG(CT2SetAngleDlg::IDC_HZ, EN_KILLFOCUS), 0);
        dlg->SetDlgItemText(CT2SetAngleDlg::IDC_V, L"80");
        dlg->SendMessage(WM_COMMAND, MAKELONG(CT2SetAngleDlg::IDC_V, EN_KILLFOCUS), 0);
        EXPECT_DOUBLE_EQ(turning->GetHorizontal(), 123.5);
        TapControl(dlg, CT2SetAngleDlg::IDC_TURN_TO);
        EXPECT_EQ(m_driver.turns.back(), std::make_pair(123.5, 80.0));
        // A cleared field is undefined again.
        dlg->SetDlgItemText(CT2SetAngleDlg::IDC_V, L"");
        dlg->SendMessage(WM_COMMAND, MAKELONG(CT2SetAngleDlg::IDC_V, EN_KILLFOCUS), 0);
        EXPECT_EQ(turning->GetVertical(), CT2SetAngleDlg::kUndefined);
        // Relative turns start from the instrument's reading (123.5 / 80).
        TapControl(dlg, CT2SetAngleDlg::IDC_PLUS_90);
        EXPECT_NEAR(m_driver.turns.back().first, 213.5, 1e-6);
        EXPECT_NEAR(m_driver.turns.back().second, 80.0, 1e-6);
        // The other face: the unreduced sum reaches the driver.
        m_driver.aimHz = 220.0;   // turned by hand
        m_driver.aimV = 80.0;
        TapControl(dlg, CT2SetAngleDlg::IDC_FACE);
        EXPECT_NEAR(m_driver.turns.back().first, 400.0, 1e-6);
        EXPECT_NEAR(m_driver.turns.back().second, 280.0, 1e-6);
        TapControl(dlg, IDCANCEL);
    }));
    GetT2MenuDialogs()->OpenSetAngleDialog(m_driver, nullptr);
    // The angles reach the instrument in radians, with the ATR flag; the
    // peer reads them on its own thread, the typed turn being the second.
    EXPECT_TRUE(m_peer.WaitFor(9027, 2, 10000));
    const auto turns = Requests(9027);
    EXPECT_NE(std::find(turns.begin(), turns.end(), "%R1Q,9027,9027:2.155482,1.396263,1,0,0"), turns.end())
        << ::testing::PrintToString(turns);
}

TEST_F(InstrumentDialogs, AFailedTurnShowsTheInstrumentsError)
{
    m_driver.failTurn = true;
    AnswerNextModal(Steps([&](CWnd* dlg) {
        TapControl(dlg, CT2SetAngleDlg::IDC_TURN_TO);
        TapControl(dlg, IDCANCEL);
    }));
    GetT2MenuDialogs()->OpenSetAngleDialog(m_driver, nullptr);
    ASSERT_EQ(m_host.titles.size(), 1u);
    EXPECT_EQ(m_host.titles[0], CString(CLoadStr(CT2SetAngleDlg::IDS_TURN_FAILED)));
}

TEST_F(InstrumentDialogs, TurningIsOffWithoutATurningInstrument)
{
    m_driver.Disconnect(1);
    AnswerNextModal(Steps([&](CWnd* dlg) {
        for (const int id : {CT2SetAngleDlg::IDC_TURN_TO, CT2SetAngleDlg::IDC_TURN_BY, CT2SetAngleDlg::IDC_PLUS_90,
                             CT2SetAngleDlg::IDC_MINUS_90, CT2SetAngleDlg::IDC_FACE, CT2SetAngleDlg::IDC_HZ,
                             CT2SetAngleDlg::IDC_V})
            EXPECT_FALSE(dlg->GetDlgItem(id)->IsWindowEnabled()) << id;
    }));
    GetT2MenuDialogs()->OpenSetAngleDialog(m_driver, nullptr);
}

// ---- Instrument settings -------------------------------------------------------------

TEST(InstrumentSettingsTree, ItemsPerFamily)
{
    auto labels = [](int family) {
        std::vector<UINT> out;
        for (const auto& group : CT2SettingDlg::BuildSpec(family)) {
            out.push_back(group.Label);
            for (const auto& item : group.Items)
                out.push_back(item.Label);
        }
        return out;
    };
    EXPECT_EQ(labels(1), (std::vector<UINT> {15308, 15000, 15242, 15243, 15362, 15363, 15241, 15367, 15368, 15369,
                                             15380}));
    EXPECT_EQ(labels(2), (std::vector<UINT> {15308, 15242, 15243, 15362, 15363, 15241, 15367, 15368, 15384, 15380,
                                             15387, 15369, 15388}));
    EXPECT_EQ(labels(3), (std::vector<UINT> {15308, 15242, 15243, 15362, 15363, 15241, 15073, 15368, 15380, 15074,
                                             15387}));
    EXPECT_TRUE(labels(0).empty());
    EXPECT_EQ(CT2SettingDlg::FamilyOf(0x100002), 1);
    EXPECT_EQ(CT2SettingDlg::FamilyOf(0x80020002), 2);
    EXPECT_EQ(CT2SettingDlg::FamilyOf(0x10000004), 3);
    EXPECT_EQ(CT2SettingDlg::FamilyOf(0x10001), 0);
    // The refraction choice: 0.14 is 0 in family 1, 1 in family 2.
    auto refraction = [](int family, const wchar_t* text) {
        for (const auto& group : CT2SettingDlg::BuildSpec(family))
            for (const auto& item : group.Items)
                if (item.What == CT2SettingDlg::Field::RefractionChoice)
                    for (const auto& choice : item.Choices)
                        if (choice.Literal && std::wstring(choice.Literal) == text)
                            return choice.Value;
        return -1L;
    };
    EXPECT_EQ(refraction(1, L"0.14"), 0);
    EXPECT_EQ(refraction(1, L"0.20"), 1);
    EXPECT_EQ(refraction(2, L"0.14"), 1);
    EXPECT_EQ(refraction(2, L"0.20"), 2);
}

TEST_F(InstrumentDialogs, SettingsOfAModelOutsideTheFamiliesShowAnEmptyTree)
{
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* settings = static_cast<CT2SettingDlg*>(dlg);
        ASSERT_NE(settings->GetTree(), nullptr);
        EXPECT_EQ(settings->GetTree()->GetRootItem()->GetChild(), nullptr);
        TapControl(dlg, IDCANCEL);
    }));
    EXPECT_EQ(GetT2MenuDialogs()->RunSettingsDialog(m_driver, nullptr), IDOK);
}

} // namespace

namespace {

// A slash-command instrument (family 2): 68 F typed after switching the
// unit is stored and sent as 20 C, 760.9 mmHg as 1013.25 mbar (the typed
// decimals dropped), and only the changed values go to the instrument.
class SlashSettingsDialog : public LangbaseTest {};

TEST_F(SlashSettingsDialog, UnitsConvertAndOnlyChangesAreSent)
{
    CFoundationTestApp app;
    RecordingT2Host host;
    vl::t2::test::ChunkPeer peer(133, "ok\r");
    vl::t2::test::AnsweringT2 driver;
    InstrumentModelRecord record = GeoComRecord(0x100004);
    record.WakeCommand.Clear();
    record.SetupCommand.Clear();
    record.LockStatusCommand.Clear();
    record.IsRobotic = 0;
    PrepareDriver(driver, record, 133);
    driver.GetProfile()->GetPortSetting(1)->Port = 133;
    ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    InstrumentSettings start;
    start.Temperature = 10.0;
    start.Pressure = 1000.0;
    driver.ApplyInstrumentSettings(start);
    const std::size_t mark = peer.Received().size();
    CT2SettingDlg dialog(&driver);
    auto commit = [](COptionTreeItem* item) {
        item->SetCommitted(FALSE);
        item->CommitChanges();
        vl::ui::test::ProcessEvents();
    };
    auto chooseUnit = [&](CT2SettingDlg* dlg, CT2SettingDlg::Field what, long value) {
        auto* combo = static_cast<COptionTreeItemComboBox*>(dlg->FindItem(what));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<long>(combo->GetItemData(i)) == value)
                combo->SetCurSel(i);
        commit(combo);
    };
    auto type = [&](CT2SettingDlg* dlg, CT2SettingDlg::Field what, const wchar_t* text) {
        auto* edit = static_cast<COptionTreeItemEdit*>(dlg->FindItem(what));
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(text);
        commit(edit);
    };
    AnswerNextModal(Steps([&](CWnd* dlg) {
        auto* settings = static_cast<CT2SettingDlg*>(dlg);
        auto* temperature = static_cast<COptionTreeItemEdit*>(settings->FindItem(CT2SettingDlg::Field::Temperature));
        EXPECT_EQ(temperature->GetEditText(), CString(L"10"));
        chooseUnit(settings, CT2SettingDlg::Field::TemperatureUnit, 1);
        EXPECT_EQ(settings->GetTemperatureUnit(), 1);
        EXPECT_EQ(temperature->GetEditText(), CString(L"50"));   // 10 C shown in F
        chooseUnit(settings, CT2SettingDlg::Field::PressureUnit, 1);
        type(settings, CT2SettingDlg::Field::Pressure, L"760.9");
        type(settings, CT2SettingDlg::Field::Temperature, L"68");
        EXPECT_NEAR(settings->GetSettings().Temperature, 20.0, 1e-9);
        EXPECT_NEAR(settings->GetSettings().Pressure, 1013.25, 1e-9);
        TapControl(dlg, IDCANCEL);
    }));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::string sent = peer.Received().substr(mark);
    EXPECT_NE(sent.find("/De 0.000,0.000,20,1013\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("/Dn"), std::string::npos) << sent;
    driver.Disconnect(1);
}

// Each dialog as a surveyor sees it, at both screen sizes.
TEST_F(InstrumentDialogs, EachDialogLooksFinishedOnBothScreens)
{
    SetLevelMirrorOptions(1, 0);
    const std::string folder = ShotsFolder();
    struct Size {
        int cx, cy;
        const char* suffix;
    };
    for (const Size& size : {Size {480, 640, "480x640"}, Size {640, 480, "640x480"}}) {
        Screen(size.cx, size.cy);
        auto shoot = [&](const std::string& name, auto&& open, std::function<void(CWnd*)> before = {}) {
            const std::string file = folder + "/" + name + "_" + size.suffix + ".png";
            AnswerNextModal(Steps([&](CWnd* dlg) {
                if (before)
                    before(dlg);
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
                vl::ui::test::CloseFromDesktop(dlg);
            }));
            open();
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        };
        T2MenuDialogs* dialogs = GetT2MenuDialogs();
        shoot("ts_joystick", [&] { dialogs->OpenJoystickDialog(m_driver, nullptr); },
              [](CWnd* dlg) { dlg->GetDlgItem(CT2JoystickDlg::IDC_UP2)->SetFocus(); });
        shoot("ts_turning", [&] { dialogs->OpenSetAngleDialog(m_driver, nullptr); },
              [](CWnd* dlg) { dlg->SetDlgItemText(CT2SetAngleDlg::IDC_HZ, L"123.5"); });
        shoot("ts_scan", [&] { dialogs->OpenScanDialog(m_driver, nullptr); });
        shoot("ts_level", [&] { dialogs->OpenLevelDialog(m_driver, nullptr); }, [](CWnd* dlg) {
            auto* level = static_cast<CT2LevelDlg*>(dlg);
            vl::ui::test::PumpUntil([&] { return level->GetFirstReading().Find(L'\u00b0') >= 0; });
            level->Invalidate();
        });
        // The settings of a path-text instrument (family 3), as the
        // driver last read them.
        T2 family;
        family.SetModelTable({GeoComRecord(0x10000004)});
        family.SelectModel(0x10000004, 0);
        family.SettingsMirror.Temperature = 18.0;
        family.SettingsMirror.Pressure = 1009.0;
        family.SettingsMirror.Ppm = 3.5;
        family.SettingsMirror.RefractionCoefficient = 0.13;
        family.SettingsMirror.Compensator = 2;
        family.SettingsMirror.HzCorrection = 1;
        family.SettingsMirror.DisplayIllumination = 3;
        CT2SettingDlg settings(&family);
        shoot("ts_settings", [&] { settings.DoModal(); });
    }
}

} // namespace
