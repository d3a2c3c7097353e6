// The tolerance set page on the active profile: the checks of the first
// button (each limit at its edges, the last failing check reported with its
// item selected), the real-time check box collapsing its children and
// storing at once, standard deviations typed in feet kept in metres, the
// items a model without elevation mask or post-processing leaves out, and
// the page at both screen sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2Base.h"
#include "Btn.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GPSProfilePages.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PageGPSCfgTol.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The WM_COMMAND parameter of a control's notification.
WPARAM TolCommand(int id, int code)
{
    // The control id fills the low 16 bits and the notification code the high ones: EN_KILLFOCUS,
    // 0x0200, becomes 0x02000000 plus the id. The id is not masked, so it must fit in 16 bits or
    // it would alter the code.
    return static_cast<WPARAM>(id) | (static_cast<WPARAM>(code) << 16);
}

using Items = CPageGPSCfgTol::Items;

// Each test works on tolerance set 1 of the application's own active profile, reset to defaults in
// SetUp, so page results are read straight from set(). The page runs modally inside RunPage, which
// means anything about the open page has to be checked or copied out within the steps.
class TolerancePageTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is tested here
        // before m_app is used. config then stays null, and TearDown does not touch it.
        if (HasFatalFailure())
            return;
        config = m_app.GetG2()->GetConfig();
        // A model with an elevation mask and post-processing.
        config->ChangeActiveModel([](GNSSModelRecord& m) {
            m.ElevationMaskOption = 1;
            m.LogFormats = 1;
            m.PostProcessOption = 1;
            // The bits add up to 0x6C.
            m.SolutionTypes = 4 | 8 | 0x20 | 0x40;
        });
        set() = ProfileTolerance();
        set().Description = L"RTK Fixed";
    }
    void TearDown() override
    {
        // The rendering test ends at 640x480, so both the UI layer and the application go back to
        // 480x640 before the base class takes the application down.
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    // Index 1 is the second set, which is why the prompts are titled "Tolerance Set 2". The
    // profile is looked up on every call, so no reference is held between steps.
    ProfileTolerance& set() { return config->GetActiveProfile()->Tolerances[1]; }
    // Runs the page on set 1; `steps` works on the open page, which then
    // ends with Cancel unless the steps ended it.
    INT_PTR RunPage(std::function<void(CPageGPSCfgTol&)> steps)
    {
        // The script has to be queued before Run, which does not return until the page ends. A
        // failed ASSERT_NE leaves only the lambda: the steps are skipped and the test goes on with
        // its own checks.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* page = dynamic_cast<CPageGPSCfgTol*>(w);
            ASSERT_NE(page, nullptr);
            steps(*page);
        }));
        CPageGPSCfgTol page;
        page.SetConfig(config);
        return page.Run(1);
    }
    static void Commit(COptionTreeItem* item)
    {
        // Setting an item's text or check does not by itself mean the profile is written;
        // activating and committing the item stands for the user finishing the edit. The limit
        // cases skip this, since OnOK checks the items' current contents.
        item->Activate();
        item->CommitChanges();
    }
    CGPSConfig* config = nullptr;
};

TEST_F(TolerancePageTest, FirstButtonChecksEachLimitAndReportsTheLastFailure)
{
    struct Case {
        const char* name;
        std::function<void(const Items&)> type;
        UINT message;                                   // 0: accepted
        std::function<COptionTreeItem*(const Items&)> item;
    };
    // Builds a step that types text into one item. The member pointer lets the table name an item
    // before any page exists; both captures are copies, and the text is a literal, so the step can
    // outlive this call.
    const auto edit = [](COptionTreeItemEdit* Items::*member, const wchar_t* text) {
        return [member, text](const Items& it) { (it.*member)->SetWindowText(text); };
    };
    // Limits come in pairs on either side of the edge: 89 and 90, 1.00 and 0.99, 3 and 2. "nan"
    // has its own case because every ordered comparison with it is false, so a plain "less than 1"
    // test would let it pass.
    const Case cases[] = {
        {"elevation 89", edit(&Items::elevation, L"89"), 0, nullptr},
        {"elevation 90", edit(&Items::elevation, L"90"), CPageGPSCfgTol::IDS_BAD_ELEVATION,
         [](const Items& it) { return static_cast<COptionTreeItem*>(it.elevation); }},
        {"pdop 1.00", edit(&Items::pdop, L"1.00"), 0, nullptr},
        {"pdop 0.99", edit(&Items::pdop, L"0.99"), CPageGPSCfgTol::IDS_BAD_PDOP,
         [](const Items& it) { return static_cast<COptionTreeItem*>(it.pdop); }},
        {"pdop nan", edit(&Items::pdop, L"nan"), CPageGPSCfgTol::IDS_BAD_PDOP,
         [](const Items& it) { return static_cast<COptionTreeItem*>(it.pdop); }},
        {"3 satellites", edit(&Items::satellites, L"3"), 0, nullptr},
        {"2 satellites", edit(&Items::satellites, L"2"), CPageGPSCfgTol::IDS_BAD_SATELLITES,
         [](const Items& it) { return static_cast<COptionTreeItem*>(it.satellites); }},
        {"no mode", [](const Items& it) {
             it.realTime->SetCheck(FALSE);
             it.postProcess->SetCheck(FALSE);
         }, CPageGPSCfgTol::IDS_NEED_A_MODE, nullptr},
        {"several: the last wins", [](const Items& it) {
             // Three limits fail at once, yet one prompt is expected, and it is the one for the
             // epochs.
             it.pdop->SetWindowText(L"0.5");
             it.horizontal->SetWindowText(L"0");
             it.epochs->SetWindowText(L"0");
         }, CPageGPSCfgTol::IDS_BAD_EPOCHS, [](const Items& it) { return static_cast<COptionTreeItem*>(it.epochs); }},
        {"use without real time", [](const Items& it) {
             // PostProcess is set to 1 before each case, so a mode remains chosen here and the
             // complaint is about the use selection, not about a missing mode.
             it.realTime->SetCheck(FALSE);
             it.use->SetCurSel(1);
         }, CPageGPSCfgTol::IDS_USE_NEEDS_REAL_TIME,
         [](const Items& it) { return static_cast<COptionTreeItem*>(it.use); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set() = ProfileTolerance();
        set().PostProcess = 1;
        // Drops the prompts of the previous case, as the checks below expect exactly one or none
        // per case.
        CPrompt::ResetTestHook();
        CPrompt::ScriptAnswer(0);
        bool open = false;
        // Starts at a value other than 0, because 0 means accepted and would hide steps that never
        // ran.
        UINT message = 99;
        bool selected = false;
        const INT_PTR result = RunPage([&](CPageGPSCfgTol& page) {
            c.type(page.GetItems());
            page.OnOK();
            // True only if the window still exists after OnOK and a prompt was shown. This and the
            // values below are taken here because the page is gone once RunPage returns.
            open = page.GetSafeHwnd() && !CPrompt::Shown().empty();
            message = page.GetLastMessage();
            if (c.item)
                selected = c.item(page.GetItems())->IsSelected() && page.Tree()->GetFocusedItem() == c.item(page.GetItems());
        });
        EXPECT_EQ(message, c.message);
        if (c.message == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(CPrompt::Shown().empty());
        } else {
            EXPECT_TRUE(open);
            // Stops the test before the first prompt is indexed in an empty list.
            ASSERT_EQ(CPrompt::Shown().size(), 1u);
            EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(c.message)));
            EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Tolerance Set 2"));
            if (c.item) {
                EXPECT_TRUE(selected);
            }
        }
    }
}

// Clearing real time stores RealTime 0 before the first button and hides
// its eight children; the elevation edit of 95 without the elevation item
// is not checked.
TEST_F(TolerancePageTest, RealTimeCollapsesAtOnceAndMissingItemsAreNotChecked)
{
    RunPage([&](CPageGPSCfgTol& page) {
        const Items& it = page.GetItems();
        const long rowHeight = it.realTime->GetHeight();
        // Real time's own row plus eight children makes at least nine rows, hence more than eight
        // row heights; after clearing it, exactly one is left.
        EXPECT_GT(it.realTime->GetVisibleHeight(), rowHeight * 8);
        it.realTime->SetCheck(FALSE);
        Commit(it.realTime);
        EXPECT_EQ(set().RealTime, 0);
        EXPECT_EQ(it.realTime->GetVisibleHeight(), rowHeight);
        EXPECT_FALSE(page.Tree()->IsItemDrawn(it.pdop));
    });
    // RunPage ended the page with Cancel, which does not bring the old value back.
    EXPECT_EQ(set().RealTime, 0);

    config->ChangeActiveModel([](GNSSModelRecord& m) {
        // PostProcessOption is still 1 from SetUp, so LogFormats 0 alone is enough to remove the
        // post-processing and use items.
        m.ElevationMaskOption = 0;
        m.LogFormats = 0;
    });
    set() = ProfileTolerance();
    set().SVElevation = 95;
    INT_PTR result = RunPage([&](CPageGPSCfgTol& page) {
        const Items& it = page.GetItems();
        EXPECT_EQ(it.elevation, nullptr);
        EXPECT_EQ(it.postProcess, nullptr);
        EXPECT_EQ(it.use, nullptr);
        EXPECT_NE(it.age, nullptr);
        // The stored 95 is above the accepted 89, but with no elevation item OnOK still ends the
        // page with IDOK.
        page.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// By taps: the real-time check box cleared with a model without
// post-processing, then the first button: the page asks for a mode and
// stays open.
TEST_F(TolerancePageTest, TapsClearRealTimeAndTheFirstButtonAsksForAMode)
{
    // Without the post-processing item real time is the only mode, so one tap is enough to leave
    // none.
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.LogFormats = 0; });
    CPrompt::ScriptAnswer(0);
    bool stillOpen = false;
    RunPage([&](CPageGPSCfgTol& page) {
        vl::ui::test::ProcessEvents();
        COptionTreeItemCheckBox* box = page.GetItems().realTime;
        CWnd* list = page.Tree()->GetListWnd();
        const CRect value = box->GetAttributeRect();
        // One tap on the row's box unticks it.
        vl::ui::test::Tap(list, POINT{value.left + 8, value.CenterPoint().y});
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(set().RealTime, 0);
        vl::ui::test::Tap(page.GetBottomButton(0), POINT{10, 10});
        vl::ui::test::ProcessEvents();
        // Read inside the steps, since the script closes the page right after them.
        stillOpen = page.IsWindowVisible() != 0;
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CPageGPSCfgTol::IDS_NEED_A_MODE)));
}

TEST_F(TolerancePageTest, DeviationTypedInFeetIsStoredInMetres)
{
    m_app.GetUtil()->SetUnitLen(LEN_FEET, 0);
    CString shown;
    RunPage([&](CPageGPSCfgTol& page) {
        const Items& it = page.GetItems();
        it.horizontal->SetWindowText(L"10");
        Commit(it.horizontal);
        shown = it.horizontal->GetEditText();
    });
    // 10 ft x 0.3048 = 3.048 m. The narrow tolerance also tells the international foot from the US
    // survey foot, which would give about 3.048006.
    EXPECT_NEAR(set().StdDevHorz, 3.048, 1e-9);
    DistanceFormat format;
    format.from = LEN_METERS;
    EXPECT_EQ(shown, m_app.GetUtil()->FormatDistance(3.048, format));
    // Comparing with FormatDistance alone would also pass if both texts were in metres; finding
    // "10" shows that feet are displayed.
    EXPECT_NE(shown.Find(L"10"), -1);
}

TEST_F(TolerancePageTest, NameEditRenamesTheSetAndPageRendersAtBothSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(size.first);
        // Both sizes are set before the page is created, so it is laid out for the new screen from
        // the start.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        set().PostProcess = 1;
        RunPage([&](CPageGPSCfgTol& page) {
            page.SetDlgItemText(CPageGPSCfgTol::IDC_NAME, L"Stakeout");
            // The name is stored on the edit's lost-focus notification, sent by hand here because
            // setting the text does not move the focus. It stays in the set although the page ends
            // with Cancel.
            page.SendMessage(WM_COMMAND, TolCommand(CPageGPSCfgTol::IDC_NAME, EN_KILLFOCUS), 0);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&page, shots + "/gnss_tolerance_" + std::to_string(size.first) + "x" +
                                                       std::to_string(size.second) + ".png"));
        });
        EXPECT_EQ(set().Description, CString(L"Stakeout"));
    }
}

// The runner validates and writes the settings and has a connected
// receiver set its elevation mask even when the page was cancelled.
class ElevationDriver : public G2Base {
public:
    // Counts the calls and returns the new count, so the first call already gives a nonzero
    // result.
    int SetElevationMask() override { return ++masks; }
    int masks = 0;
};

TEST_F(TolerancePageTest, RunnerSavesAndSetsTheMaskAfterCancel)
{
    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = GnssServices::Install(&services);
    ElevationDriver driver;
    driver.SetConfig(config);
    // driver and services live on this test's stack, so both are detached again below before they
    // go out of scope. A failed assertion in the script returns only from its lambda and does not
    // skip that.
    m_app.GetG2()->SetDriver(&driver);
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
        auto* page = dynamic_cast<CPageGPSCfgTol*>(w);
        ASSERT_NE(page, nullptr);
        page->GetItems().realTime->SetCheck(FALSE);
        Commit(page->GetItems().realTime);
    }).End(IDCANCEL));
    // The cancelled page makes the runner return 0, yet one save and one mask call are expected,
    // neither skipped nor repeated.
    EXPECT_EQ(CGPSProfilePages(*config).ShowTolerancePage(1, nullptr), 0);
    m_app.GetG2()->SetDriver(nullptr);
    GnssServices::Install(previous);
    EXPECT_EQ(services.saves.load(), 1);
    EXPECT_EQ(driver.masks, 1);
    // Stored by the check box, kept after Cancel.
    EXPECT_EQ(set().RealTime, 0);
}

} // namespace
