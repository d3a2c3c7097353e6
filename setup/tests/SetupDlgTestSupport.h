// Fixture of the setup dialogs' tests: the point tests' application with an
// open project "Job1" holding three stored points, its traverse controller
// and driver, the screen size of the handheld, and input as a person gives
// it (taps on controls, keys typed into fields).
//
//   STN (E 1000, N 2000, Z 100)   BS (E 1000, N 2100, Z 101)   FS (E 1100, N 2000, Z 99)
#pragma once

#include "../../totalstation/tests/InstrumentsTestSupport.h"
#include "LentTraverseCtrl.h"

#include "LoadStr.h"
#include "PointsServices.h"
#include "RawServices.h"
#include "Prompt.h"
#include "SetupDialogServices.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace setupdlgtest {

// The measuring bar the dialogs reach: a bar object without a window, whose
// modes and multi-set marker the tests read and set.
class SetupDlgBarServices : public CT2BarServices {
public:
    CT2DialogBar* GetFrameBar() override { return &m_Bar; }
    CT2DialogBar m_Bar;
};

// The point services the dialogs reach: a feature-code pick that answers the
// code it is given, and the program's first point id.
class SetupDlgPointServices : public CPointsServices {
public:
    CString GetPointIDRangeMin() override { return L"1"; }
    int PickFeatureCode(CString& code) override
    {
        ++m_Picks;
        if (m_PickedCode.IsEmpty())
            return 0;
        code = m_PickedCode;
        return 1;
    }
    CString m_PickedCode;
    int m_Picks = 0;
};

// The raw writer's questions as the program answers them: the project, its
// point store, the driver's instrument height and the setup in force.
class SetupDlgRawServices : public CRawServices {
public:
    explicit SetupDlgRawServices(CPointsTestApp& app) : m_App(app) {}
    CString GetProjectName() override { return L"Job1"; }
    double GetInstrumentHeight() override { return m_App.GetT2() ? m_App.GetT2()->GetTargetHeight(4) : 0.0; }
    bool GetCurrentSetup(RawSetup& setup) override
    {
        TraverseCtrlBase* ctrl = m_App.GetTraverseCtrlBase();
        COrientate* orientation = ctrl ? ctrl->GetOrientation() : nullptr;
        const Pnt* station = orientation ? orientation->GetStationPnt() : nullptr;
        if (!station)
            return false;
        setup.station = *station;
        const Pnt* backsight = orientation->GetBacksightPnt();
        setup.hasBacksight = backsight != nullptr;
        if (backsight)
            setup.backsight = *backsight;
        setup.backsightAzimuth = orientation->m_BacksightAzimuth;
        const Shot& obs = orientation->m_BacksightObs;
        setup.shot[0] = obs.m_HzAngle;
        setup.shot[1] = obs.m_VAngle;
        setup.shot[2] = obs.m_SlopeDist;
        setup.shot[3] = obs.m_TargetHeight;
        return true;
    }

private:
    CPointsTestApp& m_App;
};

// A driver that turns without a link and remembers where it was sent.
class TurningT2 : public T2 {
public:
    int TurnTo(double hz, double v, int, CProgressWnd*, int*) override
    {
        turns.emplace_back(hz, v);
        return 1;
    }
    std::vector<std::pair<double, double>> turns;
};

class SetupDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        Screen(480, 640);
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"STN", 1000, 2000, 100), 1);
        ASSERT_EQ(Store(L"BS", 1000, 2100, 101), 1);
        ASSERT_EQ(Store(L"FS", 1100, 2000, 99), 1);
        m_ctrl = m_traverse.Get();
        ASSERT_NE(m_ctrl, nullptr);
        m_installed = std::make_unique<ScopedServices<CSetupDialogServices>>(&m_services);
        m_installedPoints = std::make_unique<ScopedServices<CPointsServices>>(&m_pointServices);
        m_installedBar = std::make_unique<ScopedT2BarServices>(&m_barServices);
        m_app.GetZIRRaw()->SetServices(&m_rawServices);
    }
    void TearDown() override
    {
        m_app.GetZIRRaw()->Close();
        m_app.GetZIRRaw()->SetServices(nullptr);
        m_installedBar.reset();
        m_installedPoints.reset();
        m_installed.reset();
        Screen(480, 640);
        InstrumentsTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    T2* Driver() { return m_app.GetT2(); }

    // A tap in the middle of a control, once the window is laid out (the
    // bottom buttons are placed at the first paint).
    static void TapItem(CWnd* dlg, int id)
    {
        vl::ui::test::ProcessEvents();
        CWnd* item = dlg->GetDlgItem(id);
        ASSERT_NE(item, nullptr) << id;
        CRect rc;
        item->GetClientRect(&rc);
        vl::ui::test::Tap(item, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // Replaces a field's text as a person does: a tap in it (delivered by
    // the window system, so the focus moves and the field left hears of
    // it), Ctrl+A over what it holds, then the text key by key.
    static void TypeInto(CWnd* dlg, int id, const std::wstring& text)
    {
        // A prompt that closed leaves the desktop without an active window.
        dlg->SetActiveWindow();
        vl::ui::test::ProcessEvents();
        CWnd* field = dlg->GetDlgItem(id);
        ASSERT_NE(field, nullptr) << id;
        CRect rc;
        field->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(field, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        if (text.empty())
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
        else
            ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        vl::ui::test::ProcessEvents();
    }
    // Leaves the field with a tap on another control (its lost focus runs).
    static void Leave(CWnd* dlg, int nextId)
    {
        vl::ui::test::ProcessEvents();
        CWnd* next = dlg->GetDlgItem(nextId);
        ASSERT_NE(next, nullptr) << nextId;
        CRect rc;
        next->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(next, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
    }
    static CString ItemText(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    static bool Shown(CWnd* dlg, int id)
    {
        CWnd* item = dlg->GetDlgItem(id);
        return item && item->IsWindowVisible();
    }
    static bool Enabled(CWnd* dlg, int id)
    {
        CWnd* item = dlg->GetDlgItem(id);
        return item && item->IsWindowEnabled();
    }
    // The prompts shown since the count was taken.
    static std::size_t PromptCount() { return CPrompt::Shown().size(); }
    static CString LastPrompt()
    {
        return CPrompt::Shown().empty() ? CString() : CPrompt::Shown().back().message;
    }
    static CString Text(UINT id) { return CString(CLoadStr(id)); }

    // Where the screenshots go.
    static std::string ShotFolder()
    {
        const std::string folder = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(folder);
        return folder;
    }

    CLentTraverseCtrl m_traverse{m_app};
    TraverseCtrl* m_ctrl = nullptr;
    CSetupDialogServices m_services;
    std::unique_ptr<ScopedServices<CSetupDialogServices>> m_installed;
    SetupDlgPointServices m_pointServices;
    std::unique_ptr<ScopedServices<CPointsServices>> m_installedPoints;
    SetupDlgBarServices m_barServices;
    std::unique_ptr<ScopedT2BarServices> m_installedBar;
    CT2DialogBar& Bar() { return m_barServices.m_Bar; }
    SetupDlgRawServices m_rawServices{m_app};
};

} // namespace setupdlgtest
