// The instrument bar: its mode codes, the binding to the instrument, the
// link-change message, measuring by mode against a scripted driver, the
// hand-off of each mode, the commands and menus, and its looks.
#include "CgPoint.h"
#include "BarTestSupport.h"

#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "T2.h"
#include "T2BarModes.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "T2Host.h"
#include "TargetCollection.h"
#include "TextCutLog.h"
#include "TraverseCtrl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using vl::test::BarTest;

// A driver whose link, measurements, searches and lock the test scripts;
// it records each measurement's kind (the preset kind for kind 0, negated)
// and flag.
class BarScriptedT2 : public T2 {
public:
    int IsConnected() override { return m_Connected; }
    // The request is logged and the hook runs before the shot is filled in, so a hook that
    // re-enters the bar sees a measurement still in progress. The shot is written even when m_Ok
    // is 0, with error 2, so a caller must go by the return value and not by the shot's contents.
    int Measure(Shot* shot, int kind, CProgressWnd*, int* errorOut, int flag) override
    {
        // Kind 0 means that the preset kind applies, so the preset is read at the moment of the
        // call and logged with its sign turned. A preset of 2 becomes -2, which a test can tell
        // from an explicit kind 2.
        m_Measures.push_back({kind == 0 ? -PresetMeasureKind.load() : kind, flag});
        if (m_DuringMeasure)
            m_DuringMeasure();
        *shot = m_Next;
        if (errorOut)
            *errorOut = m_Ok ? 0 : 2;
        return m_Ok;
    }
    // The search succeeds at once and leaves the lock state at 1, whatever m_Ok says, so the bar's
    // next search press finds a locked instrument.
    int SearchTarget(int kind, CProgressWnd*, int* reported, CString*, int direction) override
    {
        m_Searches.push_back({kind, direction});
        if (reported)
            *reported = 1;
        SetLockState(1);
        return 1;
    }
    // The switch takes effect at once, and any nonzero request counts as locked. The raw argument
    // is logged before it is reduced to 0 or 1.
    int SetLock(int on, CProgressWnd*) override
    {
        m_LockSwitches.push_back(on);
        SetLockState(on ? 1 : 0);
        return 1;
    }
    // Changing this tells the bar nothing by itself. The bar notices on the link message, on a new
    // binding or when its buttons are updated.
    int m_Connected = 1;
    int m_Ok = 1;
    // This stays in place after a measurement, so repeated measurements return the same shot until
    // a test replaces it.
    Shot m_Next;
    std::function<void()> m_DuringMeasure;
    // Pairs of kind and flag in call order, with a negative kind standing for the preset one.
    std::vector<std::pair<int, int>> m_Measures;
    // Pairs of search kind and direction in call order.
    std::vector<std::pair<int, int>> m_Searches;
    std::vector<int> m_LockSwitches;
};

// Records what the bar hands to the rest of the program.
class BarRecordingServices : public CT2BarServices {
public:
    // Note returns 0, so the comma expression is what turns the recorded call into the success
    // value 1.
    int StoreTopoShot(const Shot&) override { return Note("topo"), 1; }
    // The shot is copied before the result is returned, so a test can check the geometry that
    // reached storage. A refused shot leaves the previous copy here, which is why tests look at
    // the call list to prove that nothing was stored.
    int StoreObservation(const Shot& shot, int code, int writer, Pnt*) override
    {
        m_Stored = shot;
        Note("store " + std::to_string(code) + " writer " + std::to_string(writer));
        return m_StoreResult;
    }
    // A null shot means that the action was started from a button or menu, and a shot means that
    // it follows a measurement. The suffix keeps the two apart in the log, as in "setup 0" and
    // "setup 5 shot".
    void DoSetupAction(int action, const Shot* shot) override
    {
        Note("setup " + std::to_string(action) + (shot ? " shot" : ""));
    }
    void DoMultiSetAction(int action, const Shot* shot) override
    {
        Note("multiset " + std::to_string(action) + (shot ? " shot" : ""));
    }
    void DoConvMultiSetAction(int action, const Shot* shot) override
    {
        Note("convmultiset " + std::to_string(action) + (shot ? " shot" : ""));
    }
    void ReleaseLockForBacksight() override { Note("release"); }
    void ShootBenchmark(const Shot* shot) override { Note(shot ? "benchmark shot" : "benchmark"); }
    void CheckBacksightShot(const Shot* shot) override { Note(shot ? "checkbs shot" : "checkbs"); }
    void StartBenchmark() override { Note("start benchmark"); }
    void StartCheckBacksight() override { Note("start checkbs"); }
    void MoveInstrumentStep(int step, const Pnt*) override { Note("move " + std::to_string(step)); }
    void StartPlanarProjection() override { Note("planar"); }
    int ProjectShotOntoPlane(Shot&) override { return Note("project"), 1; }
    void PickPoint() override { Note("pick"); }
    // A null pointer tells the bar that no point is picked. Clearing the pick is merely logged and
    // leaves m_HasPick as it was, so a test has to change that flag itself.
    const Pnt* GetPickedPoint() override { return m_HasPick ? &m_Picked : nullptr; }
    void ClearPickedPoint() override { Note("clearpick"); }
    int RunCheckShot(const Pnt&, const Shot&) override { return Note("checkshot"), 1; }
    // The answer is the same for each mode dialog; 0 makes the bar stay in the mode it had.
    int RunModeDialog(int mode, const Shot* shot, const CString&) override
    {
        Note("dialog " + std::to_string(mode) + (shot ? " shot" : ""));
        return m_DialogAnswer;
    }
    int ProjectHasPoints() override { return m_HasPoints; }
    int GetDefaultMeasureMode() override { return m_DefaultMode; }
    void StartSetupWithoutPoints(int action) override { Note("firstpoint " + std::to_string(action)); }
    void ShowResectionToolbar(int on) override { Note("resectionbar " + std::to_string(on)); }
    void AddResectionObservation(const Shot&) override { Note("resection shot"); }
    void ShowGroupCodeToolbar(int on) override { Note("groupcode " + std::to_string(on)); }
    void ShowMenuPage(int page) override { Note("page " + std::to_string(page)); }
    void CloseStakeBar() override { Note("closestake"); }
    // The three offsets are written even if the dialog is scripted as cancelled. A bar that
    // ignored the result would therefore use real numbers and be caught.
    int RunDistanceOffsetDialog(double* along, double* lateral, double* height) override
    {
        *along = m_Offsets[0];
        *lateral = m_Offsets[1];
        *height = m_Offsets[2];
        return m_DialogOk;
    }
    int RunManualDistanceDialog(double* distance, int* horizontal) override
    {
        *distance = m_ManualDistance;
        *horizontal = m_Horizontal;
        return m_DialogOk;
    }
    void RunTargetManager(int backsight) override { Note("targets " + std::to_string(backsight)); }
    // Three fixed decimals make captions predictable: a height of 1.8 reads "1.800".
    CString FormatDistance(double length) override
    {
        CString text;
        text.Format(L"%.3f", length);
        return text;
    }

    // Tests compare the whole list with an expected one, so a missing, extra or misplaced hand-off
    // fails alike. The 0 returned suits callers that need an int expression.
    int Note(const std::string& call)
    {
        m_Calls.push_back(call);
        return 0;
    }
    std::vector<std::string> m_Calls;
    Shot m_Stored;
    int m_StoreResult = 1;
    int m_HasPick = 0;
    Pnt m_Picked;
    int m_DialogAnswer = 1;
    // 1 accepts the dialog and 2 stands for a cancelled one. Both are nonzero, so the bar has to
    // compare with the accepting value instead of testing for truth.
    int m_DialogOk = 1;
    int m_HasPoints = 1;
    // An oriented total station is bound to this mode, so the fixture's bar starts in mode 2.
    int m_DefaultMode = 2;
    // The order is along the sight, lateral, then height.
    double m_Offsets[3] = {0.0, 0.0, 0.0};
    double m_ManualDistance = 0.0;
    int m_Horizontal = 0;
};

// Angles are in degrees and the vertical one counts from the zenith: 90 is level, and values above
// 180 belong to the second face. The target height is fixed at 1.5.
Shot BarShot(double hz, double v, double sd)
{
    Shot shot;
    shot.m_HzAngle = hz;
    shot.m_VAngle = v;
    shot.m_SlopeDist = sd;
    shot.m_TargetHeight = 1.5;
    return shot;
}

// The bar in a frame on the scripted driver, its hand-offs recorded.
class T2BarScripted : public BarTest {
protected:
    // Driver, instrument type, services and orientation are in place before the bar is bound,
    // because the binding picks the button set and mode from them. Changing the order would start
    // the tests in another mode.
    void SetUp() override
    {
        BarTest::SetUp();
        // A fatal assertion in the base setup returns from that function alone, so without this
        // check the code below would run on a half-built application.
        if (HasFatalFailure())
            return;
        // The application receives the driver, and this pointer is kept just for scripting it; the
        // fixture does not delete it.
        m_t2 = new BarScriptedT2;
        m_app.SetT2(m_t2);
        m_app.SetInstrumentType(2);
        SetT2BarServices(&m_services);
        CPrompt::ResetTestHook();
        Orient(true);
        m_bar = std::make_unique<CT2DialogBar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
        m_bar->InitForInstrument(nullptr);
        m_t2->m_Next = BarShot(10.0, 90.0, 12.0);
    }
    // The window goes before its object, and the services are detached after both. The sleeper,
    // the tick source, the services and the prompt hook are set outside the bar object, so leaving
    // them would let a later test call into this fixture.
    void TearDown() override
    {
        if (m_bar)
            m_bar->DestroyWindow();
        m_bar.reset();
        SetT2BarServices(nullptr);
        CT2DialogBar::SetSleeper(nullptr);
        CT2DialogBar::SetTickSource(nullptr);
        CPrompt::ResetTestHook();
        vl::ui::test::ClearModalAnswers();
        m_app.SetInstrumentType(64);
        BarTest::TearDown();
    }
    // The reset comes first, so Orient(false) leaves a plain unoriented setup whatever the test
    // did before. Orient(true) then sets the station and the three flags directly, without
    // measuring a backsight.
    void Orient(bool oriented)
    {
        COrientate* orientation = m_app.GetTraverseCtrl()->GetOrientation();
        orientation->Reset();
        if (!oriented)
            return;
        orientation->SetStationPoint(&m_orientStation);
        orientation->m_AzimuthSet = orientation->m_HeightSet = orientation->m_ObservationSet = 1;
    }
    // The occupied station of Orient (outlives the setup).
    CgPoint m_orientStation {L"1", 1000.0, 2000.0, 100.0};
    // Picks item `item` of the next menu page, noting its title and items.
    void PickMenuItem(int item)
    {
        // This merely arms the answer, so it has to be called before the code that opens the page.
        // Title and items are copied out before the choice is made, and the test reads them once
        // the page has returned.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([this, item](CWnd* dlg) {
            auto* page = static_cast<CMenu1Dlg*>(dlg);
            m_MenuTitle = page->GetTitle();
            // Tests open several menus in a row, so the items of the previous page would otherwise
            // be counted with these.
            m_MenuItems.clear();
            for (int i = 0; i < page->GetItemCount(); ++i)
                m_MenuItems.push_back(page->GetItemText(i));
            page->SelectItem(item);
        }));
    }

    BarScriptedT2* m_t2 = nullptr;
    BarRecordingServices m_services;
    std::unique_ptr<CT2DialogBar> m_bar;
    CString m_MenuTitle;
    std::vector<CString> m_MenuItems;
};

// Both functions are static and depend on their arguments alone, so no window or driver is needed.
// The range starts at -1 and ends at 50 to cover values outside the listed codes, which must give
// 0.
TEST(T2DialogBarModes, TargetKindForEveryCodeAndLastAppliedKind)
{
    for (int code = -1; code <= 50; ++code) {
        int expected = 0;
        if (code == 19 || code == 21 || code == 26)
            expected = 2;
        else if ((code >= 0 && code <= 2) || (code >= 5 && code <= 18) || code == 20 ||
                 (code >= 22 && code <= 25) || (code >= 27 && code <= 32) || code == 45 || code == 46 || code == 49)
            expected = 1;
        // The last applied kind matters for codes 3 and 4 alone. Code 3 after kind 2 gives 2,
        // while code 19 gives 2 and code 20 gives 1 after either kind.
        for (int last : {1, 2}) {
            const int want = (code == 3 || code == 4) ? last : expected;
            EXPECT_EQ(CT2DialogBar::TargetKindForMode(code, last), want) << code << " after " << last;
        }
    }
    // The list has no duplicates, so the count below is 0 or 1, and the function has to return
    // exactly that value.
    const int workflow[] = {3, 5, 6, 7, 12, 13, 14, 15, 16, 18, 19, 21, 22, 25, 26, 27, 28};
    for (int code = -1; code <= 50; ++code)
        EXPECT_EQ(CT2DialogBar::IsWorkflowMode(code), std::count(std::begin(workflow), std::end(workflow), code))
            << code;
}

// Restoring goes back to the last primary mode, while binding chooses a mode from the instrument
// type and the orientation. Both are checked on one bar by switching the application's instrument
// type under it.
TEST_F(T2BarScripted, RestoreAndTheModeThatBindingPicks)
{
    // Only primary modes are restored; a GNSS kind always goes to 33.
    m_bar->SetMeasureMode(1);
    m_bar->SetMeasureMode(19);
    // Mode 19 was set after mode 1 and did not replace it as the last primary mode.
    EXPECT_EQ(m_bar->GetLastPrimaryMode(), 1);
    struct Restore {
        int type, mode;
    };
    for (const Restore& r : {Restore{2, 1}, Restore{3, 1}, Restore{256, 1}, Restore{4, 33}, Restore{16, 33},
                             Restore{32, 33}, Restore{64, 33}}) {
        m_app.SetInstrumentType(r.type);
        // The bar is moved away first, so the expected mode cannot be left over from the previous
        // row. Mode 36 is not remembered as primary either: the next restore on type 3 still gives
        // 1.
        m_bar->SetMeasureMode(36);
        m_bar->RestoreMeasureMode();
        EXPECT_EQ(m_bar->GetMeasureMode(), r.mode) << r.type;
    }
    // A mode without a target selects the backsight on a total station.
    m_app.SetInstrumentType(2);
    m_bar->SetMeasureMode(33);
    EXPECT_EQ(m_t2->GetTargetKind(), 2);
    // Binding: kind x oriented x resume staking (the default mode is the
    // traverse controller's).
    m_services.m_DefaultMode = 1;
    // The default mode is set to 1 here, different from the fixture's 2, so a result of 1 proves
    // that the binding asked the services.
    struct Bind {
        int type, oriented, mode;
    };
    // Orientation decides for a total station: type 2 gets 49 without it and the default mode 1
    // with it. Types 64 and 1 stay at 49 and type 32 at 33 although they are oriented, and type 16
    // gets 42.
    for (const Bind& b : {Bind{2, 0, 49}, Bind{2, 1, 1}, Bind{3, 1, 1}, Bind{256, 0, 49}, Bind{4, 0, 33},
                          Bind{32, 1, 33}, Bind{16, 0, 42}, Bind{64, 1, 49}, Bind{1, 1, 49}}) {
        m_app.SetInstrumentType(b.type);
        Orient(b.oriented);
        m_bar->InitForInstrument(nullptr);
        EXPECT_EQ(m_bar->GetMeasureMode(), b.mode) << b.type << " " << b.oriented;
    }
}

TEST_F(T2BarScripted, TheLinkMessageRebindsOnlyOnAChangeAndResumesStaking)
{
    m_bar->SetMeasureMode(18);
    // The setup has already bound the bar once, so later counts are compared with this starting
    // value instead of 0.
    const int inits = m_bar->GetInitCount();
    ::PostMessage(m_bar->GetSafeHwnd(), 3, 0, 0);
    // PostMessage just queues the message; the handler has not run until the events are processed.
    // Checking the counter earlier would pass without testing anything.
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar->GetInitCount(), inits);
    // The link goes down while staking: the no-instrument set, staking kept.
    m_t2->m_Connected = 0;
    ::PostMessage(m_bar->GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    // One rebind for the lost link. The mode stays 18 instead of falling back to 49, because the
    // staking that was under way is remembered in the resume flag.
    EXPECT_EQ(m_bar->GetInitCount(), inits + 1);
    EXPECT_EQ(m_bar->GetResumeStaking(), 1);
    EXPECT_EQ(m_bar->GetMeasureMode(), 18);
    EXPECT_EQ(m_bar->GetButtonSet(), CT2DialogBar::SET_NO_INSTRUMENT);
    ::PostMessage(m_bar->GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    // The link is still down, so a repeated message finds no change and must not rebind again.
    EXPECT_EQ(m_bar->GetInitCount(), inits + 1);
    // The link returns: the flag clears and the default mode comes back.
    m_t2->m_Connected = 1;
    ::PostMessage(m_bar->GetSafeHwnd(), 3, 0, 0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_bar->GetResumeStaking(), 0);
    EXPECT_EQ(m_bar->GetMeasureMode(), 2);
    EXPECT_EQ(m_bar->GetButtonSet(), CT2DialogBar::SET_TOTALSTATION);
}

// No model is selected here, so the search button does not exist and the target button takes its
// space. In portrait the track button covers 2 to 34 and the target button starts at 35 and ends
// at 99, which is twice the height of 32.
TEST_F(T2BarScripted, WithoutSearchTheTargetButtonTakesTheDoubledRow)
{
    m_frame->RecalcLayout();
    // The bar is laid out explicitly after its frame, so the rectangles read below are the final
    // ones.
    m_bar->LayoutNow();
    EXPECT_EQ(m_bar->GetButton(CT2DialogBar::IDC_SEARCH), nullptr);
    const CRect track = ControlRect(m_bar.get(), CT2DialogBar::IDC_TRACK);
    const CRect target = ControlRect(m_bar.get(), CT2DialogBar::IDC_TARGET);
    EXPECT_EQ(track.top, m_app.IsLandscape() ? 1 : 2);
    EXPECT_EQ(track.Height(), 32);
    EXPECT_EQ(target.top, track.bottom + 1);
    EXPECT_EQ(target.Height(), 64);
    EXPECT_TRUE(IsShown(m_bar.get(), CT2DialogBar::IDC_MODE));
    EXPECT_FALSE(IsShown(m_bar.get(), CT2DialogBar::IDC_STAKE));
    CRect client;
    m_bar->GetClientRect(&client);
    // The measure button takes the rest of the column and leaves one pixel at the bottom.
    EXPECT_EQ(ControlRect(m_bar.get(), CT2DialogBar::IDC_MEASURE).bottom, client.bottom - 1);
}

TEST_F(T2BarScripted, EachModeMeasuresWithItsKindAndHandsTheShotOn)
{
    // The measures column holds the expected kind and flag, negative for a preset kind, and the
    // calls column the hand-offs in order. Two empty columns describe a mode in which the press
    // does nothing.
    struct Row {
        int mode, option;
        std::vector<std::pair<int, int>> measures;
        std::vector<std::string> calls;
    };
    // The option can change the kind: mode 19 measures {1, 1} with option 24 but {2, 0} with
    // option 17. Modes 11 and 17 use kind 2 even with option 24. Modes 0, 18 and 47 measure
    // without a hand-off that these services record.
    const Row rows[] = {
        {0, 24, {{1, 0}}, {}},
        {1, 24, {{1, 0}}, {"topo"}},
        {2, 24, {{1, 0}}, {"store 120 writer 2"}},
        {3, 17, {{2, 0}}, {"convmultiset 2 shot"}},
        {4, 24, {{1, 0}}, {"multiset 2 shot"}},
        {5, 17, {{2, 0}}, {"resection shot"}},
        {6, 17, {{-2, 0}}, {"dialog 6 shot"}},
        {7, 24, {{-1, 0}}, {"dialog 7 shot"}},
        {11, 24, {{2, 0}}, {"project", "store 2009 writer -1"}},
        {12, 24, {{1, 0}}, {"dialog 12 shot"}},
        {13, 17, {{-2, 0}}, {"dialog 13 shot"}},
        {17, 24, {{2, 0}}, {"store 120 writer -1"}},
        {18, 24, {{1, 1}}, {}},
        {19, 24, {{1, 1}}, {"release", "setup 5 shot"}},
        {19, 17, {{2, 0}}, {"release", "setup 5 shot"}},
        {20, 24, {{1, 0}}, {"release", "setup 11 shot"}},
        {21, 24, {{1, 1}}, {"release", "setup 6 shot"}},
        {22, 24, {{1, 0}}, {"dialog 22 shot"}},
        {25, 24, {{1, 0}}, {"benchmark shot"}},
        {26, 17, {{2, 0}}, {"checkbs shot"}},
        {28, 24, {{1, 0}}, {"store 120 writer -1", "move 0", "move 2"}},
        {32, 24, {{1, 0}}, {"dialog 32 shot"}},
        {45, 24, {{1, 0}}, {"store 120 writer 45"}},
        {46, 24, {{1, 0}}, {"topo"}},
        {47, 24, {{1, 0}}, {}},
        {16, 24, {}, {}},
        {29, 24, {}, {}},
        {49, 24, {}, {}},
    };
    for (const Row& r : rows) {
        m_bar->SetMeasureMode(r.mode);
        // The option is set for each row because it belongs to the mode, and mode 19 appears with
        // two different ones.
        m_bar->SetModeOption(r.mode, r.option);
        m_t2->m_Measures.clear();
        m_services.m_Calls.clear();
        const int ok = m_bar->Measure();
        // Measure reports 1 in the rows that take a shot and 0 in those that do not, so the
        // expected result follows from the measures column.
        EXPECT_EQ(ok, r.measures.empty() ? 0 : 1) << r.mode;
        EXPECT_EQ(m_t2->m_Measures, r.measures) << r.mode;
        // Order counts here: mode 11 must project the shot before storing it, and mode 28 must
        // store before it moves the instrument.
        EXPECT_EQ(m_services.m_Calls, r.calls) << r.mode;
        // Whatever happened, the next shot aims at the foresight.
        EXPECT_EQ(m_t2->GetTargetKind(), 1) << r.mode;
    }
    // A failed shot is not handed on.
    m_bar->SetMeasureMode(2);
    // The driver still fills in a usable shot on failure, so the empty call list below shows that
    // the bar obeyed the return value.
    m_t2->m_Ok = 0;
    m_services.m_Calls.clear();
    EXPECT_EQ(m_bar->Measure(), 0);
    EXPECT_TRUE(m_services.m_Calls.empty());
}

TEST_F(T2BarScripted, ASecondPressWhileMeasuringDoesNothing)
{
    m_bar->SetMeasureMode(2);
    // The -1 tells a hook that did not run from a nested press that was refused with 0.
    int nested = -1;
    m_t2->m_DuringMeasure = [&] {
        m_t2->m_DuringMeasure = nullptr;
        nested = m_bar->Measure();
    };
    EXPECT_EQ(m_bar->Measure(), 1);
    EXPECT_EQ(nested, 0);
    // The refused press did not reach the driver, and the outer measurement still completed and
    // stored its shot once.
    EXPECT_EQ(m_t2->m_Measures.size(), 1u);
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"store 120 writer 2"}));
}

TEST_F(T2BarScripted, CheckShotsPickFirstAndMoveOnToTheNextPick)
{
    // Without a picked point the press starts picking and stores nothing.
    m_bar->SetMeasureMode(27);
    // The press counts as handled, so it returns 1 although no shot was taken. A caller cannot
    // take that result as proof of a measurement.
    EXPECT_EQ(m_bar->Measure(), 1);
    EXPECT_TRUE(m_t2->m_Measures.empty());
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"pick"}));
    // With one: measured, checked, stored, the next pick.
    m_services.m_HasPick = 1;
    m_services.m_Picked = Pnt(L"7", 1010.0, 2010.0, 100.0);
    m_services.m_Calls.clear();
    EXPECT_EQ(m_bar->Measure(), 1);
    // The shot is compared with the picked point before it is stored, and picking starts again
    // after a store result of 1.
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"checkshot", "store 120 writer 27", "pick"}));
    // An averaged point ends the check shots.
    m_services.m_StoreResult = 123456;
    // With this other store result the shot is still checked and stored, but no new pick follows.
    m_services.m_Calls.clear();
    m_bar->Measure();
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"checkshot", "store 120 writer 27"}));
}

// The scripted shot has a vertical angle of 270, which puts it on the second face. Inside a set,
// index 0 here, a backsight must be on the first face; index -1 means that no set is running.
TEST_F(T2BarScripted, AFaceTwoMultiSetBacksightIsRefusedAndRestarted)
{
    m_bar->SetMeasureMode(19);
    m_t2->m_Next = BarShot(190.0, 270.0, 50.0);
    m_bar->SetMultiSetBacksight(0);
    EXPECT_EQ(m_bar->Measure(), 1);
    // Neither "release" nor a shot is recorded, so the refused backsight was not handed on and the
    // lock was kept. The press itself still returns 1.
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"setup 3"}));
    // Reading the last element of an empty list is undefined, so the test stops here if no prompt
    // was shown.
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"MultiSet Backsight"));
    // Outside a robotic multi-set the same shot is the backsight.
    m_bar->SetMultiSetBacksight(-1);
    m_services.m_Calls.clear();
    m_bar->Measure();
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"release", "setup 5 shot"}));
}

// The offsets are checked twice: directly on a shot for the geometry, then through modes 8 and 9,
// where they come from the scripted dialogs. A refusal has to leave the shot unchanged and store
// nothing.
TEST_F(T2BarScripted, DistanceOffsetsAndManualDistancesMoveTheShotOrAreRefused)
{
    struct Row {
        Shot shot;
        double along, lateral, height;
        int ok;
        double hz, v, sd;
    };
    // A lateral 3 on a level 4 m shot turns the direction by atan(3/4) = 36.87 degrees and gives a
    // slope of 5. A height of 3 lowers the zenith angle from 90 to 53.13 instead. On the second
    // face that angle is mirrored: 360 - 53.13 = 306.87.
    const Row rows[] = {
        // No offsets: only the direction is normalised.
        {BarShot(370.0, 80.0, 10.0), 0, 0, 0, 1, 10.0, 80.0, 10.0},
        // 3-4-5: 3 m along a level 4 m... a lateral 3 on 4 m horizontal.
        {BarShot(0.0, 90.0, 4.0), 0, 3, 0, 1, 36.869897645844, 90.0, 5.0},
        {BarShot(0.0, 90.0, 4.0), 0, 0, 3, 1, 0.0, 53.130102354156, 5.0},
        // Face II stays face II.
        {BarShot(180.0, 270.0, 4.0), 0, 0, 3, 1, 180.0, 306.869897645844, 5.0},
        // A right/left offset alone on a level 10 m shot turns the direction.
        {BarShot(0.0, 90.0, 10.0), 0, 2, 0, 1, std::asin(2.0 / std::sqrt(104.0)) * 180.0 / M_PI, 90.0,
         std::sqrt(104.0)},
        {BarShot(0.0, 90.0, 10.0), 0, -2, 0, 1, 360.0 - std::asin(2.0 / std::sqrt(104.0)) * 180.0 / M_PI, 90.0,
         std::sqrt(104.0)},
        // Onto the instrument: refused, shot left as measured.
        {BarShot(0.0, 90.0, 4.0), -4, 0, 0, 0, 0.0, 90.0, 4.0},
        // Onto or behind the instrument beside the sight: no direction along
        // the sight is left, refused.
        {BarShot(0.0, 90.0, 4.0), -4, 3, 0, 0, 0.0, 90.0, 4.0},
        {BarShot(0.0, 90.0, 4.0), -6, 3, 0, 0, 0.0, 90.0, 4.0},
    };
    for (const Row& r : rows) {
        // The function changes the shot in place, so each row works on a copy. In the refused rows
        // the expected values equal the input.
        Shot shot = r.shot;
        EXPECT_EQ(m_bar->ApplyDistanceOffsets(shot, r.along, r.lateral, r.height), r.ok);
        EXPECT_NEAR(shot.m_HzAngle, r.hz, 1e-9);
        EXPECT_NEAR(shot.m_VAngle, r.v, 1e-9);
        EXPECT_NEAR(shot.m_SlopeDist, r.sd, 1e-9);
    }
    // Three rows are refused and each shows one prompt; the accepted rows show none.
    EXPECT_EQ(CPrompt::Shown().size(), 3u);
    // Mode 8 stores the moved shot; a refused one stores nothing.
    m_bar->SetMeasureMode(8);
    m_t2->m_Next = BarShot(0.0, 90.0, 4.0);
    m_services.m_Offsets[1] = 3.0;
    EXPECT_EQ(m_bar->Measure(), 1);
    // The lateral offset of 3 was set through the dialog and the measured slope was 4, so the
    // stored slope of 5 shows that the shot was moved before it was stored.
    EXPECT_NEAR(m_services.m_Stored.m_SlopeDist, 5.0, 1e-9);
    // An offset of -4 on a 4 m shot ends at the instrument, so no direction is left to compute.
    m_services.m_Offsets[0] = -4.0;
    m_services.m_Offsets[1] = 0.0;
    m_services.m_Calls.clear();
    EXPECT_EQ(m_bar->Measure(), 0);
    EXPECT_TRUE(m_services.m_Calls.empty());
    // Mode 9: a horizontal distance becomes slope; at zenith 0 it is refused.
    m_bar->SetMeasureMode(9);
    m_services.m_ManualDistance = 10.0;
    m_services.m_Horizontal = 1;
    m_t2->m_Next = BarShot(0.0, 30.0, -99999999.0);
    EXPECT_EQ(m_bar->Measure(), 1);
    // The slope is the horizontal distance divided by the sine of the zenith angle: 10 / sin(30) =
    // 20. It replaces the distance that the driver delivered.
    EXPECT_NEAR(m_services.m_Stored.m_SlopeDist, 20.0, 1e-9);
    EXPECT_EQ(m_t2->m_Measures.back(), std::make_pair(2, 0));
    // Along the vertical a horizontal distance has no slope distance, as the sine is 0. In
    // floating point the sine of 180 degrees comes out near 1e-16 and not exactly 0, so both ends
    // are tried.
    for (double zenith : {0.0, 180.0}) {
        m_t2->m_Next = BarShot(0.0, zenith, -99999999.0);
        m_services.m_Calls.clear();
        EXPECT_EQ(m_bar->Measure(), 0) << zenith;
        EXPECT_TRUE(m_services.m_Calls.empty()) << zenith;
    }
    // A cancelled dialog fails the shot after the instrument measured.
    m_services.m_DialogOk = 2;
    m_services.m_Calls.clear();
    m_t2->m_Next = BarShot(0.0, 30.0, -99999999.0);
    // The zenith angle of 30 was accepted before, so it is the cancelled dialog that fails this
    // shot.
    EXPECT_EQ(m_bar->Measure(), 0);
    EXPECT_TRUE(m_services.m_Calls.empty());
}

// Choosing a mode by code can switch the bar's mode, start a hand-off, or both. The rows pin down
// which of these each code does.
TEST_F(T2BarScripted, RunningAModeByItsCode)
{
    struct Row {
        int code;
        int mode;   // -1: unchanged
        std::vector<std::string> calls;
    };
    // Code 4 switches the mode and hands on "multiset 5", whereas code 3 hands on "convmultiset 0"
    // and leaves the mode alone. Code 46 clears the picked point before it shows the group code
    // toolbar.
    const Row rows[] = {
        {1, 1, {}},
        {37, 37, {}},
        {3, -1, {"convmultiset 0"}},
        {4, 4, {"multiset 5"}},
        {5, 5, {"resectionbar 1"}},
        {6, 6, {"dialog 6"}},
        {11, -1, {"planar"}},
        {16, 16, {"dialog 16"}},
        {19, 19, {"setup 0"}},
        {21, 21, {"setup 1"}},
        {22, -1, {"dialog 22"}},
        {25, -1, {"start benchmark"}},
        {26, -1, {"start checkbs"}},
        {27, 27, {"pick"}},
        {28, -1, {"move 1"}},
        {33, 33, {"clearpick"}},
        {46, 46, {"clearpick", "groupcode 1"}},
        {48, -1, {}},
    };
    for (const Row& r : rows) {
        // Each row starts from mode 2, so -1 in the table is checked as still being in mode 2.
        m_bar->SetMeasureMode(2);
        m_services.m_Calls.clear();
        m_bar->RunMeasurementMode(r.code);
        EXPECT_EQ(m_bar->GetMeasureMode(), r.mode < 0 ? 2 : r.mode) << r.code;
        EXPECT_EQ(m_services.m_Calls, r.calls) << r.code;
    }
    // A dialog that answers 0 leaves the mode.
    m_services.m_DialogAnswer = 0;
    // Code 12 opens a dialog first, and the mode would change after a nonzero answer.
    m_bar->SetMeasureMode(2);
    m_bar->RunMeasurementMode(12);
    EXPECT_EQ(m_bar->GetMeasureMode(), 2);
    // Without points the backsight starts the first-point flow.
    m_services.m_HasPoints = 0;
    m_services.m_Calls.clear();
    m_bar->RunMeasurementMode(19);
    // The setup action 0 that code 19 normally starts is passed to the first-point flow instead of
    // to the setup.
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"firstpoint 0"}));
    // A tilt pole in a tilt mode whose reset the surveyor declines: the
    // guarded codes leave everything as it was.
    ASSERT_EQ(m_t2->LoadResourceData(m_base.get()), 1);
    // The tilt pole state is set on a driver with a selected model, and the state is written
    // directly since no real pole reports it.
    ASSERT_EQ(m_t2->SelectModel(0x10001, 0), 1);
    m_t2->PoleState.PoleFeature = 1;
    m_t2->PoleState.PoleConnected = 1;
    m_t2->PoleState.PoleMode = 1;
    for (int code : {3, 4, 5, 19, 21, 25, 26, 27}) {
        m_bar->SetMeasureMode(2);
        m_services.m_Calls.clear();
        // One answer is scripted for each code, because each run asks anew. The empty call list
        // below shows that the question comes before any hand-off.
        CPrompt::ScriptAnswer(0);
        m_bar->RunMeasurementMode(code);
        EXPECT_EQ(m_bar->GetMeasureMode(), 2) << code;
        EXPECT_TRUE(m_services.m_Calls.empty()) << code;
    }
}

// The steps build on each other: the scripted search locks, the next tap unlocks, and the
// following search uses the kind that the unlocking left behind. Moving a step changes what the
// later ones find.
TEST_F(T2BarScripted, SearchLockAndTheDoubleTap)
{
    static CT2DialogBar* s_bar = nullptr;
    static int s_doubleTap = 0;
    // The statics keep their values between runs of this test, so the pointer is assigned here and
    // not in its initialiser. The sleeper captures nothing and reaches the bar through it.
    s_bar = m_bar.get();
    // The wait's sleeper posts a double click on the first slice when asked.
    CT2DialogBar::SetSleeper([](DWORD) {
        if (s_doubleTap) {
            // The flag is cleared before posting, so one arming gives one double click however
            // many slices the wait has.
            s_doubleTap = 0;
            ::PostMessage(s_bar->GetSafeHwnd(), 515, 0, 0);
        }
    });
    // Not locked: a search with kind 0 that locks.
    m_bar->SearchOrLock(0);
    ASSERT_EQ(m_t2->m_Searches.size(), 1u);
    EXPECT_EQ(m_t2->m_Searches[0].first, 0);
    EXPECT_EQ(m_t2->GetLockState(), 1);
    // Locked, one tap: the lock is released, the next search locks (kind 1).
    m_bar->SearchOrLock(0);
    // The single tap switched the lock off and started no search of its own.
    EXPECT_EQ(m_t2->m_LockSwitches, std::vector<int>({0}));
    EXPECT_EQ(m_bar->GetNextSearchKind(), 1);
    m_bar->SearchOrLock(2);
    ASSERT_EQ(m_t2->m_Searches.size(), 2u);
    // The kind comes from the bar's remembered value, 1, and the 2 is the direction passed by the
    // caller. The remembered kind then falls back to 0.
    EXPECT_EQ(m_t2->m_Searches[1], std::make_pair(1, 2));
    EXPECT_EQ(m_bar->GetNextSearchKind(), 0);
    // Locked, double tap, another search setting: nothing at all.
    m_t2->GetProfile()->Search.Mode = 0;
    // The previous search locked the instrument again, so the double tap is tried in the locked
    // state.
    s_doubleTap = 1;
    const std::size_t prompts = CPrompt::Shown().size();
    m_bar->SearchOrLock(0);
    EXPECT_EQ(m_t2->m_Searches.size(), 2u);
    // The count is still the one from the earlier single tap: a double tap does not release the
    // lock, even when no wide search can follow.
    EXPECT_EQ(m_t2->m_LockSwitches.size(), 1u);
    EXPECT_EQ(CPrompt::Shown().size(), prompts);
    // Setting 64: the bar asks (32111) and searches wide on yes.
    m_t2->GetProfile()->Search.Mode = 64;
    s_doubleTap = 1;
    // The answer is scripted before the press, because the question appears inside the call.
    CPrompt::ScriptAnswer(1);
    m_bar->SearchOrLock(1);
    ASSERT_EQ(CPrompt::Shown().size(), prompts + 1);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(32111)));
    ASSERT_EQ(m_t2->m_Searches.size(), 3u);
    // The wide search asked for here is kind 2, in the direction 1 that the caller passed.
    EXPECT_EQ(m_t2->m_Searches[2], std::make_pair(2, 1));
    // The wide-search commands need setting 64.
    m_t2->GetProfile()->Search.Mode = 8192;
    m_bar->SendMessage(WM_COMMAND, CT2DialogBar::ID_WIDE_SEARCH_2, 0);
    // The command was sent under another setting, so it reached the bar without starting a search.
    EXPECT_EQ(m_t2->m_Searches.size(), 3u);
}

// Each row opens the menu of one mode, picks an item and checks the texts together with what the
// choice did. Some items hand an action to the services, and others just change the mode's option.
TEST_F(T2BarScripted, ModeMenusActOnTheirItems)
{
    struct Row {
        int mode, item;
        UINT title;
        std::vector<UINT> items;
        std::vector<std::string> calls;
        int option;   // the mode's option afterwards (0: not checked)
    };
    // In modes 3 and 19 item 1 sets option 17 and records no call, while item 2 starts an action,
    // such as "setup 8" for mode 19.
    const Row rows[] = {
        {3, 1, 28357, {28354, 28355, 28360}, {}, 17},
        {3, 2, 28357, {28354, 28355, 28360}, {"convmultiset 3"}, 0},
        {4, 2, 28357, {28354, 28355, 28360}, {"multiset 18"}, 0},
        {5, 2, 28353, {28354, 28355, 28356}, {"resectionbar 0"}, 0},
        {12, 0, 28361, {28354, 28363}, {}, 0},
        {12, 1, 28361, {28354, 28363}, {"dialog 12"}, 0},
        {18, 0, 28402, {28403}, {"closestake"}, 0},
        {19, 1, 28382, {28354, 28368, 28385}, {}, 17},
        {19, 2, 28382, {28354, 28368, 28385}, {"setup 8"}, 0},
        {25, 1, 28389, {28354, 28391}, {"benchmark"}, 0},
        {26, 2, 28392, {28354, 28368, 28395}, {"checkbs"}, 0},
        {27, 1, 28396, {28354, 28398}, {"clearpick"}, 0},
        {28, 1, 28399, {28400, 28401}, {"move 0"}, 0},
    };
    for (const Row& r : rows) {
        m_bar->SetMeasureMode(r.mode);
        m_services.m_Calls.clear();
        // The answer has to be armed before the menu opens, because OnModeOptions does not return
        // until the page has been answered.
        PickMenuItem(r.item);
        m_bar->OnModeOptions();
        EXPECT_EQ(m_MenuTitle, CString(CLoadStr(r.title))) << r.mode;
        // The sizes are asserted before the loop, so the index cannot run past the items that were
        // read.
        ASSERT_EQ(m_MenuItems.size(), r.items.size()) << r.mode;
        for (std::size_t i = 0; i < r.items.size(); ++i)
            EXPECT_EQ(m_MenuItems[i], CString(CLoadStr(r.items[i]))) << r.mode << " item " << i;
        EXPECT_EQ(m_services.m_Calls, r.calls) << r.mode;
        if (r.option)
            EXPECT_EQ(m_bar->GetModeOption(r.mode), r.option) << r.mode;
        // The option is put back to 24 because modes 3 and 19 come up in two rows.
        m_bar->SetModeOption(r.mode, 24);
    }
    // A robotic multi-set backsight names its third item otherwise.
    m_bar->SetMeasureMode(19);
    // Inside a set the last item is text 16779 in place of 28385. The index goes back to -1
    // afterwards so that the remaining steps run outside a set.
    m_bar->SetMultiSetBacksight(0);
    PickMenuItem(0);
    m_bar->OnModeOptions();
    EXPECT_EQ(m_MenuItems.back(), CString(CLoadStr(16779)));
    m_bar->SetMultiSetBacksight(-1);
    // Mode 20 opens no menu: setup action 1 at once; others the mode page.
    m_bar->SetMeasureMode(20);
    m_services.m_Calls.clear();
    m_bar->OnModeOptions();
    // No menu answer was armed here, as mode 20 acts directly.
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"setup 1"}));
    m_bar->SetMeasureMode(2);
    m_services.m_Calls.clear();
    m_bar->OnModeOptions();
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"page 8"}));
}

TEST_F(T2BarScripted, ModeAndTargetButtonsShowTheModeAndTheTarget)
{
    // Captions with the option suffix; the measure button's icons.
    m_bar->SetMeasureMode(5);
    // Option 17 adds text 28324 to the mode's caption. Mode 2 below shows its caption alone, and
    // the measure button's icon changes from 2818 to 2823.
    m_bar->SetModeOption(5, 17);
    m_bar->UpdateButtons();
    EXPECT_EQ(TextOf(m_bar.get(), CT2DialogBar::IDC_MODE), CString(CLoadStr(28326)) + CString(CLoadStr(28324)));
    EXPECT_EQ(m_bar->GetButton(CT2DialogBar::IDC_MEASURE)->GetIconId(), 2818);
    m_bar->SetMeasureMode(2);
    m_bar->UpdateButtons();
    EXPECT_EQ(TextOf(m_bar.get(), CT2DialogBar::IDC_MODE), CString(CLoadStr(28333)));
    EXPECT_EQ(m_bar->GetButton(CT2DialogBar::IDC_MEASURE)->GetIconId(), 2823);
    // The target: its height and EDM name; a temporary target shows the
    // temporary height in a foresight mode.
    m_t2->SetTargetHeight(1.8, 1);
    // The heights are kept by target kind: 1.8 for kind 1 and 2.25 for kind 3. Setting the second
    // must not change the caption while kind 1 is active.
    m_t2->SetTargetHeight(2.25, 3);
    m_bar->UpdateButtons();
    // Eight characters cover the label and "1.800"; the distance meter's name that follows is left
    // out of the comparison.
    EXPECT_EQ(TextOf(m_bar.get(), CT2DialogBar::IDC_TARGET).Left(8), CString(CLoadStr(28300)) + L"1.800");
    m_t2->SetTargetKind(3);
    m_bar->UpdateButtons();
    EXPECT_EQ(TextOf(m_bar.get(), CT2DialogBar::IDC_TARGET).Left(8), CString(CLoadStr(28300)) + L"2.250");
    // Icons by the target's picture; an unknown picture shows 3346/3362.
    struct Icon {
        int index, icon, disabled;
    };
    // Pictures 1 and 12 have no icon of their own and share the fallback pair 3346 and 3362.
    for (const Icon& i : {Icon{0, 3342, 3358}, Icon{2, 3345, 3361}, Icon{9, 3344, 3360}, Icon{4, 3348, 3364},
                          Icon{5, 3343, 3359}, Icon{7, 3347, 3363}, Icon{1, 3346, 3362}, Icon{12, 3346, 3362}}) {
        CTargetCollection* targets = m_t2->GetTargetCollection();
        ASSERT_NE(targets, nullptr);
        // This is a copy and not a reference, because the next step overwrites the slot that it
        // came from.
        const CTarget kept = *targets->GetActiveTarget(1, 0);
        const CTarget pictured(L"Pictured", 0, i.index, 0, 0.0, 0.0, 1);
        targets->ReplaceAt(&pictured, targets->GetForesightIndex());
        int icon = 0, disabled = 0;
        m_bar->GetTargetIcons(&icon, &disabled);
        // The original target is put back before the checks, so the next row starts from the same
        // collection.
        targets->ReplaceAt(&kept, targets->GetForesightIndex());
        EXPECT_EQ(icon, i.icon) << i.index;
        EXPECT_EQ(disabled, i.disabled) << i.index;
    }
    // The target button runs the target manager for the current side.
    m_services.m_Calls.clear();
    m_bar->SendMessage(WM_COMMAND, CT2DialogBar::IDC_TARGET, 0);
    EXPECT_EQ(m_services.m_Calls, std::vector<std::string>({"targets 0"}));
}

TEST_F(T2BarScripted, TheMeasureButtonIsReadyByModeAndTheTiltPole)
{
    struct Row {
        int mode, oriented, connected, enabled;
    };
    // Mode 2 needs orientation and a link. Mode 19 is ready without orientation, since the
    // backsight is what provides it. Modes 49 and 5 stay disabled although oriented and connected.
    for (const Row& r : {Row{2, 1, 1, 1}, Row{2, 0, 1, 0}, Row{0, 0, 1, 1}, Row{19, 0, 1, 1}, Row{49, 1, 1, 0},
                         Row{5, 1, 1, 0}, Row{2, 1, 0, 0}}) {
        Orient(r.oriented);
        m_t2->m_Connected = r.connected;
        m_bar->SetMeasureMode(r.mode);
        m_bar->UpdateButtons();
        // The window state is any nonzero value when enabled, so it is reduced to 1 or 0 before
        // comparing.
        EXPECT_EQ(m_bar->GetButton(CT2DialogBar::IDC_MEASURE)->IsWindowEnabled() ? 1 : 0, r.enabled) << r.mode;
    }
    // A tilt pole in a tilt mode without a valid tilt: disabled with text
    // 16926, and the warning once after ten seconds.
    static DWORD s_now = 0;
    // The clock is a variable of the test, so ten seconds pass by assignment and no real waiting
    // is needed.
    CT2DialogBar::SetTickSource([] { return s_now; });
    ASSERT_EQ(m_t2->LoadResourceData(m_base.get()), 1);
    ASSERT_EQ(m_t2->SelectModel(0x10001, 0), 1);
    Orient(true);
    // The last row of the table left the link down, which alone would disable the button.
    m_t2->m_Connected = 1;
    m_bar->SetMeasureMode(2);
    m_t2->PoleState.PoleFeature = 1;
    m_t2->PoleState.PoleConnected = 1;
    m_t2->PoleState.PoleMode = 0;
    s_now = 1000;
    m_bar->UpdateButtons();   // attached, not tilting: the idle time is now
    m_t2->PoleState.PoleMode = 2;
    s_now = 5000;
    const std::size_t prompts = CPrompt::Shown().size();
    m_bar->UpdateButtons();
    EXPECT_FALSE(m_bar->GetButton(CT2DialogBar::IDC_MEASURE)->IsWindowEnabled());
    EXPECT_EQ(TextOf(m_bar.get(), CT2DialogBar::IDC_MEASURE), CString(CLoadStr(16926)));
    // Four seconds have passed since the idle time of 1000, so the button is disabled but the
    // warning is not due yet.
    EXPECT_EQ(CPrompt::Shown().size(), prompts);
    // The time becomes 12001, which is 11001 ms after the idle time but just 7001 ms after the
    // first disabled update at 5000. The warning therefore proves that the wait counts from the
    // idle time. The second update must not repeat it.
    s_now = 11001 + 1000;
    m_bar->UpdateButtons();
    m_bar->UpdateButtons();
    EXPECT_EQ(CPrompt::Shown().size(), prompts + 1);
}

TEST_F(T2BarScripted, AGnssNoticeFromAnotherThreadShowsOnce)
{
    std::atomic<bool> posted {false};
    std::thread poster([&] {
        m_bar->PostGnssStatus(L"RTK", L"Fixed solution", 0, 0);
        m_bar->PostGnssStatus(L"RTK", L"Float solution", 0, 0);
        posted = true;
    });
    // The thread is joined before any event is processed, so posting a notice must not wait for
    // the window's thread. If it did, both threads would wait for each other here.
    poster.join();
    ASSERT_TRUE(posted.load());
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return CPrompt::Shown().size() >= 2; }, 5000));
    // One more round of events gives a duplicate notice the chance to appear, so that the exact
    // count of 2 below means something.
    vl::ui::test::ProcessEvents();
    // Each notice once, with its own text (the second may open while the
    // first one's prompt runs).
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    std::vector<CString> texts {CPrompt::Shown()[0].message, CPrompt::Shown()[1].message};
    // The prompts can nest, so their order is not fixed; sorting makes the comparison independent
    // of it.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, std::vector<CString>({CString(L"Fixed solution"), CString(L"Float solution")}));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"RTK"));
}

TEST_F(T2BarScripted, OneIdlePassAsksTheInstrumentNothing)
{
    // The update handlers read the driver's state only: a thousand idle
    // passes neither measure, search, switch the lock nor turn.
    m_frame->RecalcLayout();
    // The driver logs its calls, so a single request in a thousand passes would show up below.
    for (int i = 0; i < 1000; ++i)
        m_bar->UpdateButtons();
    EXPECT_TRUE(m_t2->m_Measures.empty());
    EXPECT_TRUE(m_t2->m_Searches.empty());
    EXPECT_TRUE(m_t2->m_LockSwitches.empty());
}

TEST_F(T2BarScripted, TheBarsButtonSetsRendered)
{
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The old bar belongs to the frame that MakeFrame replaces, so its window is destroyed
        // first.
        m_bar->DestroyWindow();
        MakeFrame(w, h);
        m_bar = std::make_unique<CT2DialogBar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        // The previous size ended with the link down, so it is restored before the new bar is
        // bound.
        m_t2->m_Connected = 1;
        m_bar->InitForInstrument(nullptr);
        m_bar->UpdateButtons();
        Render("t2bar_totalstation_" + size + ".png");
        m_bar->SetMeasureMode(18);
        m_bar->UpdateButtons();
        Render("t2bar_staking_" + size + ".png");
        // The mode menu of the backsight.
        m_bar->SetMeasureMode(19);
        const std::string menuShot = std::string(vl::test::BuildDir()) + "/shots/t2bar_menu19_" + size + ".png";
        // The picture is taken inside the modal page, which is gone once OnModeOptions returns.
        // Choosing an item at the end lets that call return, and the path is captured by value.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([menuShot](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, menuShot));
            vl::test::KeepRendering(menuShot);
            static_cast<CMenu1Dlg*>(dlg)->SelectItem(0);
        }));
        m_bar->OnModeOptions();
        // A robotic instrument with its search row.
        ASSERT_EQ(m_t2->LoadResourceData(m_base.get()), 1);
        ASSERT_EQ(m_t2->SelectModel(0x10001, 0), 1);
        // The button set is chosen when the bar is bound, so a new model needs a new binding
        // before it shows.
        m_bar->InitForInstrument(nullptr);
        m_bar->UpdateButtons();
        Render("t2bar_robotic_" + size + ".png");
        // The 3D laser device in layout.
        m_app.SetInstrumentType(256);
        m_t2->GetLaserProfile()->Model = 0x20000004;
        m_bar->InitForInstrument(nullptr);
        EXPECT_EQ(m_bar->GetButtonSet(), CT2DialogBar::SET_LASER);
        m_bar->UpdateButtons();
        Render("t2bar_laser_" + size + ".png");
        // Model, instrument type and link are changed before the next binding, so this one shows
        // the bar without an instrument.
        m_t2->GetLaserProfile()->Model = 0x88880000;
        m_app.SetInstrumentType(2);
        m_t2->m_Connected = 0;
        m_bar->InitForInstrument(nullptr);
        Render("t2bar_noinstrument_" + size + ".png");
    }
}

// The bar is 64 pixels wide at both screen sizes: every mode's caption
// (with its option suffix), the target's two lines (height and the
// model's distance-meter mode) and the robotic set's buttons are drawn whole, wrapped or in a smaller size, never cut short.
TEST_F(T2BarScripted, EveryCaptionFitsTheNarrowBar)
{
    for (auto [w, h] : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The size and the mode code go into the failure message, which would otherwise name the
        // cut text alone.
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        m_bar->DestroyWindow();
        MakeFrame(w, h);
        m_bar = std::make_unique<CT2DialogBar>();
        ASSERT_TRUE(m_bar->CreateBar(m_frame, CT2DialogBar::IDD, CBRS_LEFT | WS_VISIBLE, CT2DialogBar::IDD));
        ASSERT_EQ(m_t2->LoadResourceData(m_base.get()), 1);
        ASSERT_EQ(m_t2->SelectModel(0x10001, 0), 1);
        m_t2->m_Connected = 1;
        m_bar->InitForInstrument(nullptr);
        m_t2->SetTargetHeight(1.8, 1);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const t2bar::ModeEntry& mode : t2bar::kModes) {
            // Modes without a caption have nothing to measure, and codes from 33 upwards are left
            // out of this check.
            if (mode.caption == 0 || mode.code >= 33)
                continue;
            for (int option : {CT2DialogBar::OPTION_FULL, CT2DialogBar::OPTION_ANGLES}) {
                // The suffix applies just to modes marked for it, so the others are drawn once.
                if (option == CT2DialogBar::OPTION_ANGLES && !mode.withOption)
                    continue;
                SCOPED_TRACE(mode.code);
                m_bar->SetMeasureModeValue(mode.code);
                m_bar->SetModeOption(mode.code, option);
                m_bar->UpdateButtons();
                // Cut texts are found while drawing, so the recording covers just the rendering
                // and the buttons are updated before it starts.
                vl::ui::test::RecordCutTexts(true);
                // Backsight and resection kept to look at; the others drawn
                // over one scratch picture.
                const bool kept = mode.code == 5 || mode.code == 19;
                Render(kept ? "t2bar_mode" + std::to_string(mode.code) + "_" + std::to_string(option) + "_" + size + ".png"
                            : "t2bar_mode_scratch_" + size + ".png");
                vl::ui::test::RecordCutTexts(false);
                // Each cut text adds a failure of its own without stopping, so one run lists them
                // for the remaining modes and sizes too.
                for (const std::wstring& cut : vl::ui::test::CutTexts())
                    ADD_FAILURE() << "cut: " << CStringA(cut.c_str()).GetString();
            }
        }
    }
}

} // namespace
