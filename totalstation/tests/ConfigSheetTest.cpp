// The instrument configuration sheet: its items by instrument mode, the
// pages its items open, closing after a connect, and how it looks on both
// screens, driven by taps as a surveyor would.
#include "../../foundation/tests/FoundationTestApp.h"
#include "CgPoint.h"
#include "LangbaseTestSupport.h"
#include "Menu1Dlg.h"
#include "Orientate.h"
#include "Prompt.h"
#include "Controls.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2ConfigSheet.h"
#include "T2Host.h"
#include "TraverseCtrlBase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The traverse controller as the driver sees it: the setup in force.
class SheetTraverse : public TraverseCtrlBase {
public:
    // The pointer leads to the member itself, so flags a test sets through it are the ones the
    // driver reads, and it stays valid only as long as the controller.
    COrientate* GetOrientation() override { return &m_Orientation; }
    COrientate m_Orientation;
};

// The application with the traverse controller the driver asks whether the
// station is oriented.
class ConfigSheetApp : public CFoundationTestApp {
public:
    // Clearing the pointer after the delete matters because the base class destructors run next
    // and would otherwise see a dangling address.
    ~ConfigSheetApp() override
    {
        delete m_pTraverseCtrl;
        m_pTraverseCtrl = nullptr;
    }
    void CreateTraverseCtrl() override
    {
        // A repeated call keeps the existing controller, and with it the orientation already set
        // up in it.
        if (!m_pTraverseCtrl)
            m_pTraverseCtrl = new SheetTraverse;
    }
};

class ModeHost : public T2Host {
public:
    int GetInstrumentMode() override { return Mode; }
    int Mode = 2;
};

class Driver : public T2 {
public:
    int IsConnected() override { return Connected; }
    int Connected = 0;
};

// Records the pages opened; the make page can connect the instrument.
class Pages : public T2ConfigPages {
public:
    // The connection flag changes while the page is still "open", so the driver finds the
    // instrument connected when control comes back to it. The downcast holds because the fixture's
    // only T2 is a Driver.
    int OpenMakePage(T2& driver, CWnd*) override
    {
        Opened.push_back(L"make");
        if (ConnectOnMake)
            static_cast<Driver&>(driver).Connected = 1;
        return IDOK;
    }
    int OpenEdmPage(T2&, CWnd*) override { return Open(L"edm"); }
    int OpenTolerancePage(T2& driver, CWnd*) override
    {
        // The page edits the working profile.
        driver.SetProfileTolerance(12.0, 4);
        return Open(L"tolerances");
    }
    int OpenSearchPage(T2&, CWnd*) override { return Open(L"search"); }
    // The name is logged through Open, but the result is the literal 1 and not Open's return
    // value.
    int OpenTargetManager(T2&, CWnd*) override
    {
        Open(L"targets");
        return 1;
    }
    // Logged in the same list as the pages, so a test can check that the target is reapplied after
    // the target manager and not before.
    void ReapplyMeasuringTarget(T2&) override { Opened.push_back(L"reapply"); }
    int Open(const wchar_t* name)
    {
        Opened.push_back(name);
        return IDOK;
    }
    // Grows over the whole test; a test that shows the sheet twice and compares exactly has to
    // clear it in between.
    std::vector<std::wstring> Opened;
    bool ConnectOnMake = false;
};

class ConfigSheet : public LangbaseTest {
protected:
    // The host and the pages are installed before the driver is first used, and the previous ones
    // are kept for TearDown. The driver then gets its resource data, an applied profile, the extra
    // profile "Site" and a model.
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        m_previousHost = SetT2Host(&m_host);
        m_previousPages = SetT2ConfigPages(&m_pages);
        m_t2.LoadResourceData(m_library.get());
        m_t2.ApplySelectedProfile(1);
        m_t2.AddProfile(L"Site");
        m_t2.SelectModel(0x10001, 1);
    }
    // The installed host and pages are members of this fixture, which is destroyed after each
    // test, so the earlier pointers must go back first. The screen is reset too, because a test
    // may leave it at 640 by 480.
    void TearDown() override
    {
        SetT2ConfigPages(m_previousPages);
        SetT2Host(m_previousHost);
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    // The UI layer and the application each hold a screen size; both are set together so that they
    // agree.
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    // The items the shown sheet offers.
    static std::vector<std::wstring> Items(CWnd* dlg)
    {
        // The cast is unchecked: the helper may only be given the configuration sheet, which is a
        // CMenu1Dlg.
        auto* page = static_cast<CMenu1Dlg*>(dlg);
        std::vector<std::wstring> texts;
        for (int i = 0; i < page->GetItemCount(); ++i)
            texts.emplace_back(page->GetItemText(i).GetString());
        return texts;
    }
    // Taps the sheet's entry by its text.
    static void TapItem(CWnd* dlg, const wchar_t* text)
    {
        // Pending events are handled first, so the tap meets a sheet that has finished its
        // outstanding work.
        vl::ui::test::ProcessEvents();
        auto* page = static_cast<CMenu1Dlg*>(dlg);
        for (int i = 0; i < page->GetItemCount(); ++i) {
            if (page->GetItemText(i) != text)
                continue;
            // An entry's index is not used as its button position; the grid translates it to a
            // slot first.
            CMenuButton* button = page->GetGrid()->GetButton(page->GetGrid()->SlotOfEntry(i));
            ASSERT_NE(button, nullptr);
            CRect r;
            button->GetClientRect(&r);
            vl::ui::test::Tap(button, r.CenterPoint());
            vl::ui::test::ProcessEvents();
            // The tap can close the sheet, so the helper leaves at once and does not touch the
            // page again.
            return;
        }
        ADD_FAILURE() << "no item " << vl::enc::ToUtf8(text);
    }
    // Taps the bottom cancel button.
    static void TapCancel(CWnd* dlg)
    {
        vl::ui::test::ProcessEvents();
        CBtn* cancel = static_cast<CMenu1Dlg*>(dlg)->GetBottomButton(1);
        ASSERT_NE(cancel, nullptr);
        CRect r;
        cancel->GetClientRect(&r);
        vl::ui::test::Tap(cancel, r.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    // Members are destroyed in reverse order, so the driver goes first and the pages, host and
    // application outlive it.
    ConfigSheetApp m_app;
    ModeHost m_host;
    T2Host* m_previousHost = nullptr;
    Pages m_pages;
    T2ConfigPages* m_previousPages = nullptr;
    Driver m_t2;
};

TEST_F(ConfigSheet, ItemsByInstrumentMode)
{
    const struct {
        int mode;
        std::vector<std::wstring> items;
        const wchar_t* title;
    } rows[] = {
        {2, {L"Make, Model and Connection", L"Targets", L"EDM Settings", L"Tolerances", L"Search Settings"},
         L"Instrument Configuration"},
        {256, {L"Make, Model and Connection", L"Tolerances"}, L"Layout Device Configuration"},
        {3, {L"Targets", L"EDM Settings", L"Tolerances"}, L"Instrument Configuration"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        m_host.Mode = row.mode;
        std::vector<std::wstring> shown;
        CString title;
        // The script is queued before the sheet is shown, because the call below returns only when
        // the sheet has closed. Capturing by reference is fine here since the script runs within
        // this pass of the loop.
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            shown = Items(dlg);
            title = static_cast<CMenu1Dlg*>(dlg)->GetTitle();
            TapCancel(dlg);
        }));
        m_t2.ShowConfigurationSheet(nullptr);
        // Comparing whole vectors checks the order of the items as well as their presence.
        EXPECT_EQ(shown, row.items);
        EXPECT_EQ(title, row.title);
        EXPECT_TRUE(m_pages.Opened.empty());
    }
}

TEST_F(ConfigSheet, EachPageOpensAndTheSheetReturnsUntilCancelled)
{
    // Each tap closes one showing of the sheet, so every item needs its own queued answer. The
    // item is captured by value because the loop variable is gone by the time the scripts run.
    for (const wchar_t* item : {L"Tolerances", L"EDM Settings", L"Search Settings", L"Targets"})
        AnswerNextModal(ModalScript().Run([item](CWnd* dlg) { TapItem(dlg, item); }));
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) { TapCancel(dlg); }));
    m_t2.ShowConfigurationSheet(nullptr);
    EXPECT_EQ(m_pages.Opened, (std::vector<std::wstring> {L"tolerances", L"edm", L"search", L"targets", L"reapply"}));
    // Nothing left over proves the sheet came up five times: once for each of the four items and
    // once for the cancel.
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    // The edited working profile went back into the list.
    EXPECT_DOUBLE_EQ(m_t2.GetProfileAt(m_t2.GetSelectedTsIndex())->HorzAngle, 12.0);
}

TEST_F(ConfigSheet, AConnectFromTheMakePageClosesTheSheet)
{
    m_pages.ConnectOnMake = true;
    // No cancel is queued: the flag going from 0 to 1 during the page must end the sheet by
    // itself.
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) { TapItem(dlg, L"Make, Model and Connection"); }));
    m_t2.ShowConfigurationSheet(nullptr);
    EXPECT_EQ(m_pages.Opened, std::vector<std::wstring> {L"make"});
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);

    // Already connected: the sheet stays after the page.
    m_pages.Opened.clear();
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) { TapItem(dlg, L"Make, Model and Connection"); }));
    // Connected is 1 both before and after the page this time, so the sheet returns and needs a
    // cancel to end.
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) { TapCancel(dlg); }));
    m_t2.ShowConfigurationSheet(nullptr);
    EXPECT_EQ(m_pages.Opened, std::vector<std::wstring> {L"make"});
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

TEST_F(ConfigSheet, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot {480, 640, "480x640"}, Shot {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        for (int mode : {2, 256}) {
            m_host.Mode = mode;
            // Mode 2 at 480 by 640 gives ts_config_sheet_480x640.png, and mode 256 at 640 by 480
            // gives ts_config_sheet_layout_640x480.png, so the four pictures don't overwrite each
            // other.
            const std::string file =
                folder + "/ts_config_sheet_" + (mode == 2 ? "" : "layout_") + s.suffix + ".png";
            AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
                TapCancel(dlg);
            }));
            m_t2.ShowConfigurationSheet(nullptr);
            EXPECT_TRUE(std::filesystem::exists(file));
        }
    }
}

} // namespace

namespace {

// Repeated shots within the profile's tolerances pass without a question;
// each difference over its tolerance is named and the user decides.
TEST_F(ConfigSheet, ToleranceCheckOfRepeatedShots)
{
    // A reference to the working profile, so the tolerances set here are the ones the check uses.
    CProfileT2& p = *m_t2.GetProfile();
    p.HorzAngle = 0.01;
    p.VertAngle = 0.02;
    p.Distance = 0.05;
    // The limits are inclusive and the sign is ignored: -0.02 against 0.02 and 0.05 against 0.05
    // both pass.
    EXPECT_EQ(m_t2.CheckShotTolerance(L"Check", 0.005, -0.02, 0.05), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());

    CPrompt::ScriptAnswer(1);
    // Two differences are over, 0.011 against 0.01 and 0.051 against 0.05, yet they share one
    // prompt, and the scripted answer 1 becomes the result.
    EXPECT_EQ(m_t2.CheckShotTolerance(L"Check", -0.011, 0.0, 0.051), 1);
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_t2.CheckShotTolerance(L"Check", 0.0, 0.03, 0.0), 0);
    // Fatal on a mismatch, because the lines below index both prompts.
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    const CString first = CPrompt::Shown()[0].message;
    EXPECT_EQ(CPrompt::Shown()[0].title, L"Check");
    EXPECT_NE(first.Find(L"horizontal angle differs by more than the tolerance (0.01)"), -1) << first.GetString();
    EXPECT_NE(first.Find(L"distance differs"), -1);
    EXPECT_EQ(first.Find(L"vertical"), -1);
    EXPECT_NE(first.Find(L"Store the shot anyway?"), -1);
    EXPECT_NE(CPrompt::Shown()[1].message.Find(L"vertical angle differs"), -1);
}

} // namespace

namespace {

// The profile and intensity lists the instrument pages show.
TEST_F(ConfigSheet, ComboBoxesOfProfilesAndIntensities)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, L"ComboHost", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 200), &host, 1246));
    auto texts = [&] {
        std::vector<std::wstring> out;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString t;
            combo.GetLBText(i, t);
            out.emplace_back(t.GetString());
        }
        return out;
    };
    // The fixture's list: the demo, "Sample" and "Site" (selected).
    m_t2.FillProfileCombo(&combo, 2);
    EXPECT_EQ(texts(), (std::vector<std::wstring> {L"Sample", L"Site"}));
    EXPECT_EQ(m_t2.GetSelectedTsIndex(), combo.GetCurSel());
    // Filling again replaces the old entries; the value 3 adds the demo profile after the others,
    // where 2 left it out.
    m_t2.FillProfileCombo(&combo, 3);
    EXPECT_EQ(texts(), (std::vector<std::wstring> {L"Sample", L"Site", L"Total Station Demo"}));
    EXPECT_EQ(m_t2.GetSelectedDemoIndex(), 0);

    // Laser profiles: the 3D devices are left out; item data is the list index.
    m_t2.FillLaserProfileCombo(&combo);
    ASSERT_EQ(texts(), std::vector<std::wstring> {L"3D Disto"});
    EXPECT_EQ(combo.GetItemData(0), 0u);

    // Laser plummet intensities by model.
    m_t2.FillLaserPlummetIntensities(&combo);
    EXPECT_EQ(texts(), (std::vector<std::wstring> {L"100%", L"80%", L"60%", L"40%", L"20%", L"Off"}));
    // For this model the item data is the percentage itself.
    EXPECT_EQ(combo.GetItemData(1), 80u);
    m_t2.SelectModel(0x10000004, 0);
    m_t2.FillLaserPlummetIntensities(&combo);
    EXPECT_EQ(texts(), (std::vector<std::wstring> {L"100%", L"75%", L"50%", L"25%"}));
    // Here the item data is a step and not a percentage: the entry "25%" carries 1.
    EXPECT_EQ(combo.GetItemData(3), 1u);
    m_t2.SelectModel(0x100004, 0);
    m_t2.FillLaserPlummetIntensities(&combo);
    // A model without intensities empties the box, removing the four entries of the previous fill.
    EXPECT_EQ(combo.GetCount(), 0);
    host.DestroyWindow();
}

} // namespace

namespace {

// Oriented: station, azimuth and height set, and the backsight shot unless
// the active profile is a 3D laser device.
TEST_F(ConfigSheet, StationOrientedAsTheTraverseControllerSays)
{
    COrientate* orientation = m_app.GetTraverseCtrlBase()->GetOrientation();
    EXPECT_EQ(m_t2.IsStationOriented(), 0);
    CgPoint station(L"1", 1000.0, 2000.0, 100.0);
    orientation->SetStationPoint(&station);
    orientation->m_AzimuthSet = orientation->m_HeightSet = 1;
    EXPECT_EQ(m_t2.IsStationOriented(), 0) << "the backsight shot is required";
    // In this mode the laser profile is the active one, so its 3D model lifts the need for a
    // backsight shot.
    m_host.Mode = 256;
    m_t2.GetLaserProfile()->Model = 0x20000004;
    EXPECT_EQ(m_t2.IsStationOriented(), 1);
    // Back in mode 2 the laser profile no longer counts, so the observation flag has to be set for
    // the station to be oriented.
    m_host.Mode = 2;
    orientation->m_ObservationSet = 1;
    EXPECT_EQ(m_t2.IsStationOriented(), 1);
    // Reset while the local station point handed to the orientation still exists.
    orientation->Reset();
}

} // namespace
