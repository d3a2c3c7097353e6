// The main frame: its bars and their creation order, the mode table with the
// tool switches, the mailboxes filled from a driver thread, registered
// messages from worker threads, the power thread, the caption and the close
// confirmation; and how the resting screen looks.
#include "DXFObject.h"
#include "MainFrm.h"

#include "MainFrmBars.h"
#include "MainFrmServices.h"

#include "CgPoint.h"
#include "MapToolbar.h"
#include "3DCtrlBar.h"
#include "ControlsEdit.h"
#include "DocView.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "MenuApp.h"
#include "MultiSetObsCtlDlg.h"
#include "MultiSetRoboticRecords.h"
#include "PatternToolbar.h"
#include "ResectionToolbar.h"
#include "TravIntersect.h"
#include "NDCView.h"
#include "Encoding.h"
#include "PowerNotify.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "StakeBar.h"
#include "SetupServices.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"

#include "LangbaseTestSupport.h"

#include <set>
#include <gtest/gtest.h>

#include <cstdlib>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>
#include <tuple>

namespace {

// A document with a project open (or not) under a given name.
class ProjectDoc : public CVeltranoDoc {
public:
    CString m_Name;
    CString GetProjectName() override { return m_Name; }
    int IsProjectOpen() override { return m_Name.IsEmpty() ? 0 : 1; }
};

// A frame that counts what the power notifications asked for.
class PowerFrame : public CMainFrame {
public:
    int m_Suspends = 0;
    int m_Resumes = 0;

protected:
    void OnPowerSuspend() override { ++m_Suspends; }
    void OnPowerResume() override { ++m_Resumes; }
};

// Counts the notifications of a subject.
class CountingObserver : public CObserver {
public:
    std::atomic<int> m_Count{0};
    void OnSubjectNotify(CSubject*, int, int, int) override { ++m_Count; }
};

class MainFrmTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // A frame closed by an earlier test asked the program to quit.
        m_app.SetInstrumentType(2);
        // The deferred start posted by the frame must not end the program
        // when it runs headless.
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        m_app.m_FirstLoadLanguage = 0;
    }
    void TearDown() override
    {
        if (m_frame && IsWindow(m_frameHwnd))
            m_frame->DestroyWindow();   // the frame deletes itself
        m_frame = nullptr;
        m_app.m_pMainWnd = nullptr;
        vl::power::test::ClearInjection();
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // Makes the frame at the screen size with a view on a document that has
    // project (empty: none).
    template <class Frame = CMainFrame>
    Frame* MakeFrame(int width, int height, LPCTSTR project)
    {
        vl::ui::SetScreenSize(width, height);
        auto* doc = new ProjectDoc;
        doc->m_Name = project;
        CCreateContext ctx;
        ctx.m_pNewViewClass = RUNTIME_CLASS(CVeltranoView);
        ctx.m_pCurrentDoc = doc;
        auto* frame = new Frame;
        EXPECT_TRUE(frame->Create(nullptr, L"Veltrano", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                                  nullptr, 0, &ctx));
        m_app.m_pMainWnd = frame;
        m_frame = frame;
        m_frameHwnd = frame->GetSafeHwnd();
        m_doc = doc;
        // The deferred start posted at creation runs now.
        vl::ui::test::ProcessEvents();
        return frame;
    }

    static bool Shown(CWnd* bar) { return bar && bar->GetSafeHwnd() && bar->IsWindowVisible(); }

public:
    void RenderResting(int w, int h, const char* file)
    {
        m_app.SetScreenSize(w, h);
        CMainFrame* frame = MakeFrame(w, h, L"Job1");
        frame->InitialUpdateFrame(m_doc, TRUE);
        frame->RecalcBars(1);
        frame->RecalcLayout();
        frame->UpdateWindow();
        vl::ui::test::ProcessEvents();
        const std::string path = vl::test::DeviceRoot() + "/" + file;
        ASSERT_TRUE(vl::ui::RenderToPng(frame, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        vl::test::KeepRendering(path);
    }

protected:

    CVeltranoApp m_app;
    CMainFrame* m_frame = nullptr;
    HWND m_frameHwnd = nullptr;
    ProjectDoc* m_doc = nullptr;
};

// ---- Creation ----------------------------------------------------------------------------

TEST_F(MainFrmTest, CreatesEveryBarInTheOrderOfTheScreen)
{
    struct Case {
        int w, h;
        UINT first[3];   // templates of the first three windows
        UINT fourth;
    };
    // Portrait: instrument, stake, view control, then the bottom bars;
    // landscape: the bottom bars first, then view control, stake, instrument.
    for (const Case c : {Case{480, 640, {2059, 2076, 2065}, 2032}, Case{640, 480, {2032, 3833, 2902}, 2906}}) {
        CMainFrame* frame = MakeFrame(c.w, c.h, L"");
        EXPECT_EQ(m_app.IsLandscape(), c.w > c.h ? 1 : 0);
        EXPECT_EQ(m_app.GetScreenWidth(), c.w);
        ASSERT_EQ(frame->GetBarCount(), 34);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frame->GetCreatedBar(i)->GetBarTemplate(), c.first[i]) << c.w << " bar " << i;
        EXPECT_EQ(frame->GetCreatedBar(3)->GetBarTemplate(), c.fourth);
        // The two top bars come last either way.
        EXPECT_EQ(frame->GetCreatedBar(32)->GetBarTemplate(), 2992u);
        EXPECT_EQ(frame->GetCreatedBar(33)->GetBarTemplate(), 2636u);
        if (c.w > c.h) {
            EXPECT_EQ(frame->GetCreatedBar(29)->GetBarTemplate(), 2065u);
            EXPECT_EQ(frame->GetCreatedBar(30)->GetBarTemplate(), 2076u);
            EXPECT_EQ(frame->GetCreatedBar(31)->GetBarTemplate(), 2059u);
        }
        // The baseline bar has template 2813 with window id 2696; the
        // template export bar alone has template 2983 (the selected-area bar
        // has its own).
        int shared2983 = 0;
        for (int i = 0; i < frame->GetBarCount(); ++i) {
            CKWToolbar* bar = frame->GetCreatedBar(i);
            ASSERT_TRUE(bar->GetSafeHwnd()) << "template " << bar->GetBarTemplate();
            if (bar->GetBarTemplate() == 2813) {
                EXPECT_EQ(bar->GetDlgCtrlID(), 2696);
            }
            shared2983 += bar->GetBarTemplate() == 2983;
        }
        EXPECT_EQ(shared2983, 1);
        // The first topo bar was initialised; the frame starts in mode 3.
        EXPECT_TRUE(frame->GetTopoToolbar()->IsInitialised());
        EXPECT_EQ(frame->GetCurrentMode(), 3);
        frame->DestroyWindow();
        m_frame = nullptr;
    }
}

// A start makes the windows of all bars in their order but the controls of
// the instrument bar and the bars above the map alone; reaching any other
// bar, through the frame or through the bar's own instance pointer, first
// gives every bar its controls, the windows staying in their order.
TEST_F(MainFrmTest, BarsGetTheirControlsWhenOneIsFirstReached)
{
    struct Way {
        const char* what;
        std::function<CWnd*(CMainFrame*)> reach;
        UINT control;   // a control of the bar reached
    };
    const Way ways[] = {
        {"the stake bar from the frame", [](CMainFrame* f) -> CWnd* { return f->GetStakeBar(); }, 2759},
        {"the 3D bar's instance", [](CMainFrame*) -> CWnd* { return C3DCtrlBar::Instance(); }, 0},
        {"the map bar's instance", [](CMainFrame*) -> CWnd* { return CMapToolbar::Instance(); }, 0},
    };
    const std::set<UINT> madeAtStart = {2059, 2065, 2992, 2636};
    for (const Way& way : ways) {
        CMainFrame* frame = MakeFrame(480, 640, L"");
        // The bars as the frame's windows show them, without reaching any.
        auto windows = [frame] {
            std::vector<CKWToolbar*> bars;
            for (CWnd* c = frame->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
                if (auto* bar = dynamic_cast<CKWToolbar*>(c))
                    bars.push_back(bar);
            return bars;
        };
        const std::vector<CKWToolbar*> before = windows();
        ASSERT_EQ(before.size(), 34u);
        for (CKWToolbar* bar : before) {
            const bool whole = madeAtStart.count(bar->GetBarTemplate()) > 0;
            EXPECT_EQ(bar->AreControlsPending(), whole ? 0 : 1) << "template " << bar->GetBarTemplate();
            EXPECT_EQ(bar->GetWindow(GW_CHILD) != nullptr, whole) << "template " << bar->GetBarTemplate();
        }
        CWnd* reached = way.reach(frame);
        ASSERT_TRUE(reached) << way.what;
        EXPECT_TRUE(reached->GetWindow(GW_CHILD)) << way.what;
        if (way.control)
            EXPECT_TRUE(reached->GetDlgItem(static_cast<int>(way.control))) << way.what;
        EXPECT_EQ(windows(), before) << way.what;
        for (CKWToolbar* bar : before) {
            EXPECT_EQ(bar->AreControlsPending(), 0) << way.what << ": template " << bar->GetBarTemplate();
            EXPECT_TRUE(bar->GetWindow(GW_CHILD)) << way.what << ": template " << bar->GetBarTemplate();
            EXPECT_FALSE(bar->IsWindowVisible()) << way.what << ": template " << bar->GetBarTemplate();
        }
        EXPECT_TRUE(frame->GetTopoToolbar()->IsInitialised()) << way.what;
        frame->DestroyWindow();
        m_frame = nullptr;
    }
}

// A frame whose bars were never reached closes with them as they are.
TEST_F(MainFrmTest, BarsNeverReachedCloseWithTheFrame)
{
    CMainFrame* frame = MakeFrame(640, 480, L"");
    frame->SetCurrentMode(3);
    frame->RecalcBars(1);
    int pending = 0;
    for (CWnd* c = frame->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CKWToolbar*>(c))
            pending += bar->AreControlsPending();
    EXPECT_EQ(pending, 30);
    frame->DestroyWindow();
    m_frame = nullptr;
    EXPECT_FALSE(IsWindow(m_frameHwnd));
}

// ---- Modes and bars ----------------------------------------------------------------------

TEST_F(MainFrmTest, ClosingAToolReturnsToTheModeItCameFrom)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    struct Case {
        const char* name;
        int from;
        std::function<void(int)> tool;
        int own;
        int after;   // mode after closing
    };
    const Case cases[] = {
        {"area from the point tool", 5, [&](int on) { frame->ShowAreaToolbar(on); }, 25, 5},
        {"area from its own mode", 25, [&](int on) { frame->ShowAreaToolbar(on); }, 25, 3},
        {"inverse from topo", 3, [&](int on) { frame->ShowInverseToolbar(on); }, 20, 3},
        {"inverse from line commands", 6, [&](int on) { frame->ShowInverseToolbar(on); }, 20, 6},
        {"3D view from its own mode", 15, [&](int on) { frame->Show3DViewBar(on); }, 15, 3},
        {"map view bar always to 3", 7, [&](int on) { frame->ShowMapViewBar(on); }, 23, 3},
        {"section view back to staking", 3, [&](int on) { frame->ShowSectionViewBar(on); }, 24, 7},
        {"multi-set always to 3", 5, [&](int on) { frame->ShowMultiSetPanel(on); }, 8, 3},
        {"direct staking to 3", 5, [&](int on) { frame->ShowStakeBarDirect(on, 12.5); }, 7, 3},
        {"mini topo to 3", 3, [&](int on) { frame->ShowMiniTopoBar(on); }, 4, 3},
    };
    for (const Case& c : cases) {
        frame->SetCurrentMode(c.from);
        c.tool(1);
        EXPECT_EQ(frame->GetCurrentMode(), c.own) << c.name;
        c.tool(0);
        EXPECT_EQ(frame->GetCurrentMode(), c.after) << c.name;
    }
    // Opening a tool makes its bar the active bar; closing clears it.
    frame->SetCurrentMode(3);
    frame->ShowInverseToolbar(1);
    EXPECT_EQ(frame->GetActiveBar(), static_cast<CWnd*>(frame->GetInverseToolbar()));
    frame->ShowInverseToolbar(0);
    EXPECT_EQ(frame->GetActiveBar(), nullptr);
}

TEST_F(MainFrmTest, EachModeShowsItsBars)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    vl::ui::test::ProcessEvents();
    // Resting mode with a project: topo bar, instrument bar, view control bar.
    frame->RecalcBars(0);
    EXPECT_TRUE(Shown(frame->GetTopoToolbar()));
    EXPECT_TRUE(Shown(frame->GetT2Bar()));
    EXPECT_TRUE(Shown(frame->GetViewControlBar()));
    EXPECT_FALSE(Shown(frame->GetStakeBar()));
    EXPECT_FALSE(Shown(frame->GetObservationBar()));

    // Instrument type 64 never shows the instrument bar.
    m_app.SetInstrumentType(64);
    for (int mode : {3, 7, 8, 21, 24, 28, 34}) {
        frame->SetCurrentMode(mode);
        frame->RecalcBars(1);
        EXPECT_FALSE(Shown(frame->GetT2Bar())) << "mode " << mode;
    }
    m_app.SetInstrumentType(2);

    // Section view (24): stake and section bars, no view control bar.
    frame->SetCurrentMode(24);
    frame->RecalcBars(0);
    EXPECT_TRUE(Shown(frame->GetStakeBar()));
    EXPECT_FALSE(Shown(frame->GetViewControlBar()));
    EXPECT_FALSE(Shown(frame->GetTopoToolbar()));

    // Mode 4 follows its two flags.
    frame->SetCurrentMode(4);
    frame->SetMiniTopoInstrumentBar(0);
    EXPECT_FALSE(Shown(frame->GetT2Bar()));
    EXPECT_TRUE(Shown(frame->GetViewControlBar()));
    frame->SetMiniTopoViewControl(0);
    EXPECT_FALSE(Shown(frame->GetViewControlBar()));
    EXPECT_TRUE(Shown(frame->GetMiniTopoToolbar()));

    // The observation bar shows only when asked for and switched on.
    frame->SetCurrentMode(3);
    m_app.m_ObservationState = 1;
    frame->RecalcBars(0);
    EXPECT_FALSE(Shown(frame->GetObservationBar()));
    frame->RecalcBars(1);
    EXPECT_TRUE(Shown(frame->GetObservationBar()));
    m_app.m_ObservationState = 0;
    frame->RecalcBars(1);
    EXPECT_FALSE(Shown(frame->GetObservationBar()));

    // A mode outside the table keeps the defaults: view control bar only.
    frame->SetCurrentMode(40);
    frame->RecalcBars(1);
    EXPECT_TRUE(Shown(frame->GetViewControlBar()));
    EXPECT_FALSE(Shown(frame->GetTopoToolbar()));
}

TEST_F(MainFrmTest, WithoutAProjectTheRestingBarsStayHidden)
{
    CMainFrame* frame = MakeFrame(480, 640, L"");
    frame->SetCurrentMode(3);
    frame->RecalcBars(1);
    EXPECT_FALSE(Shown(frame->GetTopoToolbar()));
    EXPECT_FALSE(Shown(frame->GetT2Bar()));
    EXPECT_FALSE(Shown(frame->GetViewControlBar()));
}

TEST_F(MainFrmTest, PicksGoToTheReceiverThatAskedForThem)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    struct Receiver : Object {
        int code = 0, kind = 0;
        void* thing = nullptr;
        int Notify(int c, void* t, void*, int k) override
        {
            code = c;
            thing = t;
            kind = k;
            return 1;
        }
    } receiver;
    // No receiver: the pick is dropped.
    int dummy = 0;
    EXPECT_EQ(frame->ReportPick(&dummy, nullptr, 2), 0);
    frame->SetSelectMode(2, &receiver);
    EXPECT_EQ(frame->ReportPick(&dummy, nullptr, 3), 1);
    EXPECT_EQ(receiver.code, 2382);
    EXPECT_EQ(receiver.kind, 3);
    EXPECT_EQ(receiver.thing, &dummy);
    EXPECT_EQ(static_cast<CVeltranoView*>(frame->GetMapView())->GetSelectMode(), 2);
    frame->ClearSelectMode();
    EXPECT_EQ(static_cast<CVeltranoView*>(frame->GetMapView())->GetSelectMode(), 1);

    // A point picked in staking does not open the point tool; in mode 3 it does.
    CgPoint point(L"17", 100.0, 200.0, 10.0);
    frame->SetCurrentMode(7);
    frame->OnPointPicked(&point, nullptr);
    EXPECT_EQ(frame->GetCurrentMode(), 7);
    EXPECT_EQ(frame->GetLastPickedId(), CString(L"17"));
    frame->SetCurrentMode(3);
    frame->OnPointPicked(&point, nullptr);
    EXPECT_EQ(frame->GetCurrentMode(), 5);
    frame->ShowPointTool(0);
    EXPECT_EQ(frame->GetCurrentMode(), 3);
}

// The map tool bars share one frame: showing one from the resting mode
// enters its mode and lays it out; hiding returns to the mode it came from
// (to 3 when that was its own) and, for the tools that came from the menu,
// resumes the menu (command 2589); a hidden bar neither arms picking when
// a field takes the focus nor takes picks, and a pick other than 2382 (or
// without a point) changes nothing.
TEST_F(MainFrmTest, MapToolBarsShareOneFrame)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    CMenuApp* menu = m_app.GetMenuApp();
    ASSERT_NE(menu, nullptr);
    struct Bar {
        const char* name;
        std::function<void(int)> show;
        int mode;
        int resumes;
    };
    const Bar bars[] = {
        {"inverse", [&](int on) { frame->ShowInverseToolbar(on); }, 20, 1},
        {"tangent circles", [&](int on) { frame->ShowTangentCircleToolbar(on); }, 10, 1},
        {"drawing", [&](int on) { frame->ShowDrawToolbar(on); }, 18, 1},
        {"template save", [&](int on) { frame->ShowTemplateSaveToolbar(on); }, 30, 1},
        {"template open", [&](int on) { frame->ShowTemplateOpenToolbar(on); }, 31, 1},
        {"area", [&](int on) { frame->ShowAreaToolbar(on); }, 25, 0},
        {"line commands", [&](int on) { frame->ShowLineCmdBar(on); }, 6, 0},
        {"parcel tool", [&](int on) { frame->ShowParcelTool(on); }, 22, 0},
        {"baseline", [&](int on) { frame->ShowBaselineToolbar(on); }, 26, 0},
        {"line partition", [&](int on) { frame->ShowLinePartitionToolbar(on); }, 29, 0},
    };
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.name);
        for (int from : {3, b.mode}) {
            frame->SetCurrentMode(from);
            vl::ui::test::ProcessEvents();
            b.show(1);
            EXPECT_EQ(frame->GetCurrentMode(), b.mode);
            auto* bar = dynamic_cast<CKWToolbar*>(frame->GetActiveBar());
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->IsLayoutPending(), 1);
            menu->SetRunning(0);
            b.show(0);
            EXPECT_EQ(frame->GetCurrentMode(), 3);
            EXPECT_EQ(frame->GetActiveBar(), nullptr);
            EXPECT_EQ(bar->IsActive(), 0);
            vl::ui::test::ProcessEvents();
            EXPECT_EQ(menu->IsRunning(), b.resumes);
        }
    }

    // The bars that take points: shown, a field's focus arms the pick;
    // hidden, it does not.
    struct PickBar {
        const char* name;
        UINT templateId;
        std::function<void(int)> show;
        int field;
    };
    const PickBar pickBars[] = {
        {"pattern", CPatternToolbar::IDD, [&](int on) { frame->ShowPatternToolbar(on, L""); }, CPatternToolbar::IDC_BASE},
        {"traverse intersection", CTravIntersect::IDD, [&](int on) { frame->ShowTravIntersect(on); },
         CTravIntersect::IDC_POINT1},
        {"resection", CResectionToolbar::IDD, [&](int on) { frame->ShowResectionToolbar(on); },
         CResectionToolbar::IDC_POINT_ID},
    };
    CgPoint point(L"17", 100.0, 200.0, 10.0);
    for (const PickBar& b : pickBars) {
        SCOPED_TRACE(b.name);
        CKWToolbar* bar = frame->GetCreatedBarByTemplate(b.templateId);
        auto* receiver = dynamic_cast<Object*>(bar);
        ASSERT_TRUE(bar && receiver);
        frame->SetCurrentMode(3);
        b.show(1);
        EXPECT_EQ(bar->IsActive(), 1);
        CWnd* field = bar->GetDlgItem(b.field);
        ASSERT_NE(field, nullptr);
        bar->SendMessage(WM_COMMAND, (EN_SETFOCUS << 16) | static_cast<UINT>(b.field),
                         reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
        EXPECT_EQ(frame->GetSelectReceiver(), receiver);
        EXPECT_EQ(frame->GetSelectMode(), CKWToolbar::kPickPoints);
        // Not a pick: nothing happens, the pick stays armed.
        EXPECT_EQ(receiver->Notify(2381, &point, nullptr, 2), 0);
        EXPECT_EQ(receiver->Notify(CKWToolbar::kMapPickCode, nullptr, nullptr, 2), 0);
        EXPECT_EQ(frame->GetSelectReceiver(), receiver);
        // Closing ends the picking.
        CKWToolbar::ResetMapTool();
        EXPECT_EQ(frame->GetSelectReceiver(), nullptr);
        EXPECT_EQ(frame->GetSelectMode(), 1);
        b.show(0);
        vl::ui::test::ProcessEvents();   // the menu resumed by some
        EXPECT_EQ(bar->IsActive(), 0);
        const int modeHidden = frame->GetSelectMode();
        bar->SendMessage(WM_COMMAND, (EN_SETFOCUS << 16) | static_cast<UINT>(b.field),
                         reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
        EXPECT_EQ(frame->GetSelectReceiver(), nullptr);
        EXPECT_EQ(frame->GetSelectMode(), modeHidden);
    }
}

// ---- Mailboxes and registered messages ----------------------------------------------

TEST_F(MainFrmTest, StakeBarMailboxHandsOverTheNewestShot)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    vl::ui::test::ProcessEvents();
    CStakeBar* bar = frame->GetStakeBar();
    const int before = bar->GetShotCount();
    // The driver's status thread writes twice before the user-interface
    // thread reads once.
    std::thread writer([frame] {
        frame->PostStakeBarShot(Shot{10.0, 90.0, 5.0, 1.5}, Shot{0.0, 0.0, 50.0, 0.0});
        frame->PostStakeBarShot(Shot{20.0, 91.0, 6.0, 1.6}, Shot{0.0, 0.0, 60.0, 0.0});
    });
    writer.join();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetShotCount() >= before + 2; }, 5000));
    // Both wake-ups read the newest record: the second shot with the second
    // record's distance.
    const Shot last = bar->GetLastShot();
    EXPECT_DOUBLE_EQ(last.m_HzAngle, 20.0);
    EXPECT_DOUBLE_EQ(last.m_VAngle, 91.0);
    EXPECT_DOUBLE_EQ(last.m_SlopeDist, 60.0);
    EXPECT_DOUBLE_EQ(last.m_TargetHeight, 1.6);
}

TEST_F(MainFrmTest, RegisteredMessagesFromAWorkerReachTheFrame)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    CountingObserver measure, scan;
    frame->GetMeasureSubject()->Attach(&measure);
    frame->GetScanProgressSubject()->Attach(&scan);
    const HWND hwnd = frame->GetSafeHwnd();
    std::thread worker([hwnd] {
        // Another component registers the same names and gets the same numbers.
        ::PostMessage(hwnd, RegisterWindowMessage(L"T2_Measure"), 0, 0);
        ::PostMessage(hwnd, RegisterWindowMessage(L"T2_ScanProgress"), 0, 0);
        ::PostMessage(hwnd, RegisterWindowMessage(L"t2_measure"), 0, 0);
    });
    worker.join();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return measure.m_Count == 2 && scan.m_Count == 1; }, 5000));
    frame->GetMeasureSubject()->Detach(&measure);
    frame->GetScanProgressSubject()->Detach(&scan);
}

// ---- Power thread --------------------------------------------------------------------------

TEST_F(MainFrmTest, PowerThreadEndsAtOnceWithoutAQueue)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    frame->StartPowerThread();
    frame->JoinPowerThread();
    EXPECT_FALSE(frame->IsPowerThreadRunning());
}

TEST_F(MainFrmTest, PowerNotificationsReachTheApplication)
{
    auto feeder = vl::power::test::InjectQueue();
    PowerFrame* frame = MakeFrame<PowerFrame>(480, 640, L"Job1");
    frame->StartPowerThread();
    // Only a transition to suspend and a plain resume count.
    feeder->Feed(vl::power::PBT_TRANSITION, vl::power::POWER_STATE_SUSPEND);
    feeder->Feed(vl::power::PBT_TRANSITION, 0x10000);
    feeder->Feed(vl::power::PBT_RESUME, 0x1);
    feeder->Feed(7, 0);
    feeder->Feed(vl::power::PBT_RESUME, 0);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->m_Resumes == 1; }, 5000));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(frame->m_Suspends, 1);
    EXPECT_EQ(frame->m_Resumes, 1);
    EXPECT_EQ(feeder->OpenedName(), L"PowerManagementMessages");
    EXPECT_EQ(feeder->RequestedMask(), 3u);
    EXPECT_TRUE(frame->IsPowerThreadRunning());
    // A broken queue ends the thread.
    feeder->Break();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !frame->IsPowerThreadRunning(); }, 5000));
    frame->JoinPowerThread();
}

TEST_F(MainFrmTest, ClosingTheFrameEndsAThreadWaitingForNotifications)
{
    auto feeder = vl::power::test::InjectQueue();
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    frame->StartPowerThread();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !feeder->OpenedName().empty(); }, 5000));
    // The thread waits on the queue without a time limit; the frame's end
    // wakes it and waits for it.
    frame->DestroyWindow();
    m_frame = nullptr;
    SUCCEED();
}

// ---- Help for a bar ------------------------------------------------------------------------

TEST_F(MainFrmTest, HelpOpensTheBarsPageOrSaysThereIsNone)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Help/Inverse.htm", "<html></html>");
    vl::ui::test::ClearShellOpens();

    // The inverse bar (20) has a page: it opens.
    frame->ShowToolbarHelp(20);
    ASSERT_EQ(vl::ui::test::ShellOpens().size(), 1u);
    EXPECT_NE(vl::ui::test::ShellOpens()[0].find(L"Inverse.htm"), std::wstring::npos);
    EXPECT_TRUE(CPrompt::Shown().empty());

    // Types without a page, with a missing page, or out of range: message 26298.
    for (int type : {10, 21, 35, -1}) {
        frame->ShowToolbarHelp(type);
        ASSERT_FALSE(CPrompt::Shown().empty()) << type;
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(26298))) << type;
    }
    EXPECT_EQ(vl::ui::test::ShellOpens().size(), 1u);

    // Whether a page is there is looked up once and then remembered.
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/Programs/Veltrano/Help/Map_Select_Toolbar.htm", "<html></html>");
    EXPECT_TRUE(frame->GetToolbarHelpPath(21).IsEmpty());
    EXPECT_FALSE(frame->GetToolbarHelpPath(20).IsEmpty());
}

// ---- Focus claim -------------------------------------------------------------------------------

TEST_F(MainFrmTest, AToolWindowKeepsTheFocusAgainstTapsElsewhere)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    CEdit tool, other;
    ASSERT_TRUE(tool.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 200, 90), frame, 4002));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 100, 200, 130), frame, 4003));
    auto focusIs = [](CWnd& wnd) {
        CWnd* focus = CWnd::GetFocus();
        return focus && focus->GetSafeHwnd() == wnd.GetSafeHwnd();
    };
    frame->ClaimFocus(&tool);
    other.SetFocus();
    ASSERT_TRUE(focusIs(other));
    // A tap elsewhere in the frame gives the focus back to the tool window.
    vl::ui::test::Tap(&other, POINT{5, 5});
    EXPECT_TRUE(focusIs(tool));
    // Taps on the tool window itself go through.
    vl::ui::test::Tap(&tool, POINT{5, 5});
    EXPECT_TRUE(focusIs(tool));
    // Released: the focus stays where it is.
    frame->ReleaseFocusClaim();
    other.SetFocus();
    vl::ui::test::Tap(&other, POINT{5, 5});
    EXPECT_TRUE(focusIs(other));
    tool.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(MainFrmTest, TheOffsetToolAsksForALineFirstAndResumesTheMenuWhenDone)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    CMenuApp* menu = m_app.GetMenuApp();
    ASSERT_NE(menu, nullptr);
    COffsetToolbar* offset = static_cast<COffsetToolbar*>(frame->GetCreatedBarByTemplate(2889));
    CSelectLineToolbar* chooser = static_cast<CSelectLineToolbar*>(frame->GetCreatedBarByTemplate(2905));
    ASSERT_TRUE(offset && chooser);

    // Without a figure or an alignment and with the choose flag, the line
    // chooser opens first.
    CgPoint point(L"5", 10.0, 20.0, 0.0);
    frame->ShowOffsetToolbar(1, nullptr, nullptr, &point, 1, 0);
    EXPECT_EQ(frame->GetCurrentMode(), 12);
    // The chosen line reopens the offset tool on it.
    FigInfo figure;
    SegmentPnt* first = figure.Append(0.0, 0.0, 0.0, 0, 0, 0);
    figure.Append(5.0, 0.0, 0.0, 0, 0, 0);
    chooser->Notify(2382, first, nullptr, 3);
    chooser->Accept();
    EXPECT_EQ(frame->GetCurrentMode(), 14);
    EXPECT_EQ(offset->GetFigure(), &figure);
    EXPECT_EQ(offset->GetPoint(), nullptr);
    // Closing it goes back to the resting mode and resumes the menu.
    menu->SetRunning(0);
    frame->ShowOffsetToolbar(0);
    EXPECT_EQ(frame->GetCurrentMode(), 3);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return menu->IsRunning() == 1; }, 5000));

    // Opened with a figure, it closes without resuming unless asked.
    // A point handed over opens the station-of-point mode (a point the
    // project does not hold is then forgotten).
    frame->ShowOffsetToolbar(1, &figure, nullptr, &point, 1, 0);
    EXPECT_EQ(frame->GetCurrentMode(), 14);
    EXPECT_EQ(offset->GetMode(), 1);
    menu->SetRunning(0);
    frame->ShowOffsetToolbar(0);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(menu->IsRunning(), 0);
}

// ---- Results handed back to an edit --------------------------------------------------------

TEST_F(MainFrmTest, PointChooserReturnsItsResultToTheWaitingEdit)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    CEditEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 60, 200, 90), frame, 4001));

    // The inverse's hand-back to a waiting field is tested with a computed
    // chain beside the bar (InverseToolbarTest).

    // The point chooser: a pick on the map becomes the chooser's choice; on
    // closing, the edit gets the point's name, or its elevation when it
    // takes an elevation.
    CgPoint point(L"17", 100.0, 200.0, 10.25);
    struct PointCase {
        UINT kind;
        const wchar_t* text;
    };
    for (const PointCase c : {PointCase{EDK_POINT, L"17"}, PointCase{EDK_ELEVATION, L"10.250000"}}) {
        edit.Init(c.kind);
        edit.SetWindowText(L"");
        frame->SetCurrentMode(5);
        frame->ShowPointChooser(1, L"Point", L"Pick a point", nullptr, 0, &edit, 0);
        EXPECT_EQ(frame->GetCurrentMode(), 11);
        EXPECT_EQ(frame->GetSelectReceiver(), static_cast<Object*>(frame->GetSelectPointToolbar()));
        EXPECT_EQ(frame->ReportPick(&point, nullptr, 2), 1);
        frame->ShowPointChooser(0);
        EXPECT_EQ(frame->GetCurrentMode(), 5);
        CString text;
        edit.GetWindowText(text);
        EXPECT_EQ(text, CString(c.text));
    }
    edit.DestroyWindow();
}

// ---- The map by keys, wheel and the recentre mailbox -------------------------------------

TEST_F(MainFrmTest, ArrowKeysMoveTheMapByTheViewControlTool)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    frame->InitialUpdateFrame(m_doc, TRUE);
    vl::ui::test::ProcessEvents();
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    CViewControlDlg* bar = frame->GetViewControlBar();
    auto camera = [&] {
        std::array<double, 8> c{};
        map->GetCamera(c.data());
        return c;
    };
    // No tool: the map stays; pan: left moves the target; zoom: up narrows
    // the field; orbit: the camera turns.
    bar->SetMapTool(0);
    auto before = camera();
    vl::ui::test::PressKey(frame, VK_LEFT);
    EXPECT_EQ(camera(), before);

    bar->SetMapTool(6);
    before = camera();
    vl::ui::test::PressKey(frame, VK_LEFT);
    EXPECT_NE(camera(), before);

    bar->SetMapTool(1);
    before = camera();
    vl::ui::test::PressKey(frame, VK_UP);
    auto after = camera();
    EXPECT_LT(after[6], before[6]);   // zoomed in: a narrower field
    vl::ui::test::PressKey(frame, VK_DOWN);
    EXPECT_GT(camera()[6], after[6]);
    bar->SetMapTool(0);
}

TEST_F(MainFrmTest, WheelZoomsOnlyWithAProjectOpen)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    frame->InitialUpdateFrame(m_doc, TRUE);
    vl::ui::test::ProcessEvents();
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    auto field = [&] {
        double c[8] = {};
        map->GetCamera(c);
        return c[6];
    };
    const double before = field();
    // A wheel turn towards the user (negative) zooms out.
    frame->SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(-WHEEL_DELTA) << 16), 0);
    EXPECT_GT(field(), before);
    m_doc->m_Name = L"";
    const double closed = field();
    frame->SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16, 0);
    EXPECT_EQ(field(), closed);
}

TEST_F(MainFrmTest, TwoRecentresBeforeTheFirstIsHandledBothGoToTheNewestPoint)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    frame->InitialUpdateFrame(m_doc, TRUE);
    vl::ui::test::ProcessEvents();
    NDCView* map = m_app.GetNDCView();
    ASSERT_NE(map, nullptr);
    Pnt first;
    first.setEasting(1000.0);
    first.setNorthing(2000.0);
    Pnt second;
    second.setEasting(1500.0);
    second.setNorthing(2500.0);
    // Where the map goes for the newest point, found on the map itself.
    std::array<double, 8> start{}, expected{}, now{};
    map->GetCamera(start.data());
    map->RecenterOnPoint(second, 0);
    map->GetCamera(expected.data());
    map->SetCamera(start.data());
    ASSERT_NE(expected, start);

    std::thread writer([frame, first, second] {
        frame->PostRecenter(first);
        frame->PostRecenter(second);
    });
    writer.join();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] {
        map->GetCamera(now.data());
        return now != start;
    }, 5000));
    vl::ui::test::ProcessEvents();
    map->GetCamera(now.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(now[i], expected[i], 1e-9) << i;
}

// ---- Caption and close ---------------------------------------------------------------------

TEST_F(MainFrmTest, CaptionNamesTheProject)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    EXPECT_EQ(frame->ComposeCaption(), CString(L"Job1 - Veltrano"));
    // The caption follows the project at the next paint.
    frame->Invalidate();
    CString text;
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] {
        frame->GetWindowText(text);
        return text == CString(L"Job1 - Veltrano");
    }, 2000)) << vl::enc::ToUtf8(std::wstring(text));
    m_doc->m_Name = L"";
    EXPECT_EQ(frame->ComposeCaption(), CString(L"Veltrano"));
}

TEST_F(MainFrmTest, CloseAsksUnlessTheExitWasConfirmed)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    // Declined: the frame stays, the confirmed-exit flag is clear.
    CPrompt::ScriptAnswer(0);
    frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(IsWindow(m_frameHwnd));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Veltrano"));
    EXPECT_EQ(CPrompt::Shown()[0].soundKind, 4);
    EXPECT_EQ(m_app.m_ConfirmedExit, 0);
    // An exit that confirmed first closes without asking.
    m_app.SetConfirmedExit(1);
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(IsWindow(m_frameHwnd));
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
    m_frame = nullptr;
    m_app.m_ConfirmedExit = 0;
}

TEST_F(MainFrmTest, CloseProceedsWhenTheUserAgrees)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    (void)frame;
    CPrompt::ScriptAnswer(1);
    frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].result, 1);
    EXPECT_FALSE(IsWindow(m_frameHwnd));
    m_frame = nullptr;
}

// ---- The robotic multi-set panel ----------------------------------------------------------

TEST_F(MainFrmTest, MultiSetPanelFollowsTheRoboticList)
{
    CMainFrame* frame = MakeFrame(480, 640, L"Job1");
    structMSRoboticListRec point;
    point.m_Name = L"12";
    point.m_Kind = L"FS";
    // Nothing to update before the panel is made.
    frame->UpdateMultiSetPanel(1, 2, 2, 3, 1, &point, 0);
    EXPECT_EQ(frame->GetMultiSetDlg(), nullptr);

    SetupServices::Get().ShowMultiSetPanel(1, L"");
    CMultiSetObsCtlDlg* panel = frame->GetMultiSetDlg();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(frame->GetCurrentMode(), 8);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(SetupServices::Get().IsMultiSetPanelShown(), 1);
    SetupServices::Get().UpdateMultiSetPanel(2, 3, 2, 3, 2, &point, 0);
    EXPECT_EQ(panel->GetPoint(), &point);

    // New targets from the target manager: the panel shows its point again.
    frame->SendMessage(RegisterWindowMessage(L"ZT_TaregtUpdate"), 0, 0);
    EXPECT_EQ(panel->GetPoint(), &point);

    // Hiding forgets the point, which the list may free next.
    SetupServices::Get().ShowMultiSetPanel(0, L"");
    EXPECT_EQ(frame->GetMultiSetDlg(), panel);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(panel->GetPoint(), nullptr);
    EXPECT_EQ(frame->GetCurrentMode(), 3);
    EXPECT_EQ(SetupServices::Get().IsMultiSetPanelShown(), 0);
}

// ---- How it looks ----------------------------------------------------------------------------

// Each orientation in its own test: the map view is made once per run, for
// the first view window, as on the device.
TEST_F(MainFrmTest, RendersTheRestingScreenPortrait)
{
    RenderResting(480, 640, "mainframe_480x640.png");
}

TEST_F(MainFrmTest, RendersTheRestingScreenLandscape)
{
    RenderResting(640, 480, "mainframe_640x480.png");
}

} // namespace
