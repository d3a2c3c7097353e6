// The scan wizard's pages: the settings pages (spacing typed as a distance
// and turned into an angle, the checks of "Next" and the page they open,
// the distance band, the Video page by area type), the area page for
// pointed corners, the partial dome's typed limits, and every page at both
// screen sizes.
#include "../../../foundation/tests/FoundationTestApp.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ScanExtentsDlg.h"
#include "ScanManualDlg.h"
#include "ScanParameters.h"
#include "ScanSettingsDlg.h"
#include "SurveyUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

using ScanWizardPagesTest = ScreenDialogTest<CFoundationTestApp>;

// A box's text replaced, then the focus leaving it, as the page sees both.
void Type(CWnd* page, int id, const CString& text)
{
    page->SetDlgItemText(id, text);
    // Setting the text does not move the focus, so the notification is sent by hand; it is what
    // makes the page read and store the value. The low word is the box, the high word the event.
    page->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(id)->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

CString BoxText(CWnd* page, int id)
{
    CString text;
    page->GetDlgItemText(id, text);
    return text;
}

void Choose(CWnd* page, int id, int index)
{
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
    combo->SetCurSel(index);
    // SetCurSel does not notify the parent, so without this message the page would not switch to
    // the new choice.
    page->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

// How much of a box's text is selected from its start (-1: not from the start).
int Selected(CWnd* page, int id)
{
    int start = -1, end = -1;
    // A refused box is expected to be selected whole, in which case the result equals the length
    // of its text.
    static_cast<CEdit*>(page->GetDlgItem(id))->GetSel(start, end);
    return start == 0 ? end : -1;
}

bool Shows(CWnd* page, int id)
{
    // A window counts as visible only if its parents are too, so the page asked about must be the
    // selected tab.
    return page->GetDlgItem(id)->IsWindowVisible() != 0;
}

// The settings dialog run on the parameters with the steps; its result.
INT_PTR RunSettings(CScanParameters& parameters, std::function<void(CScanSettingsDlg&)> steps)
{
    // The script has to be in place before DoModal, which does not return until the dialog closes.
    // Keep leaves the closing to the steps: IDCANCEL is the "Next" button, which runs the checks,
    // and IDOK is the first button, which leaves without them.
    CScanSettingsDlg dlg;
    dlg.SetParameters(&parameters, 0);
    AnswerNextModal(ModalScript().Run([&](CWnd*) {
        vl::ui::test::ProcessEvents();
        steps(dlg);
    }).Keep());
    return dlg.DoModal();
}

TEST_F(ScanWizardPagesTest, SpacingTypedAtAReferenceDistanceBecomesItsAngle)
{
    CScanParameters parameters;
    const INT_PTR result = RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
        // The Resolution page is page 1 of the tabs, and its boxes are visible only while it is
        // selected.
        dlg.GetTabs().SelectPage(CScanSettingsDlg::PageResolution);
        CWnd* res = dlg.GetTabs().GetPage(1);
        ASSERT_TRUE(Shows(res, CScanSetPage_Res::IDC_REFERENCE));
        EXPECT_FALSE(Shows(res, CScanSetPage_Res::IDC_HZ_ANGLE));
        Type(res, CScanSetPage_Res::IDC_HZ_SPACING, L"0.5");
        // asin(0.5 / 20) in degrees, shown again as 0.500.
        EXPECT_NEAR(parameters.GetHzResolution(), 1.4325437, 1e-7);
        EXPECT_EQ(BoxText(res, CScanSetPage_Res::IDC_HZ_SPACING), CString(L"0.500m"));
        // A new reference distance changes the spacing shown, not the angle.
        Type(res, CScanSetPage_Res::IDC_REFERENCE, L"40");
        // The angle stays at 1.43 degrees, and 40 times its sine gives the 1.000 m shown.
        EXPECT_NEAR(parameters.GetHzResolution(), 1.4325437, 1e-7);
        EXPECT_EQ(BoxText(res, CScanSetPage_Res::IDC_HZ_SPACING), CString(L"1.000m"));
        // A spacing longer than the reference distance has no angle: it is
        // kept as typed, nothing is stored, and "Next" refuses it.
        Type(res, CScanSetPage_Res::IDC_REFERENCE, L"0.4");
        // 0.5 / 0.4 is 1.25, which has no arc sine, so the vertical step keeps its default of 0.1.
        Type(res, CScanSetPage_Res::IDC_V_SPACING, L"0.5");
        EXPECT_DOUBLE_EQ(parameters.GetVResolution(), 0.1);
        EXPECT_EQ(BoxText(res, CScanSetPage_Res::IDC_V_SPACING), CString(L"0.5"));
        // Moves to another page first, so that the check further down proves that "Next" itself
        // goes back to the page with the error.
        dlg.GetTabs().SelectPage(CScanSettingsDlg::PageType);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15718)));
        EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(15715)));
        EXPECT_EQ(dlg.GetTabs().GetCurrentIndex(), CScanSettingsDlg::PageResolution);
        // The whole of "0.5" is selected, ready to be typed over.
        EXPECT_EQ(Selected(res, CScanSetPage_Res::IDC_V_SPACING), 3);
        EXPECT_TRUE(std::isfinite(parameters.GetVResolution()));
        // A reference distance of 0 is refused first.
        Type(res, CScanSetPage_Res::IDC_REFERENCE, L"0");
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15716)));
        EXPECT_EQ(dlg.GetTabs().GetCurrentIndex(), CScanSettingsDlg::PageResolution);
        // At 20 m the spacings are shorter than the reference distance again, so the third "Next"
        // is accepted and the prompt count stays at the two refusals.
        Type(res, CScanSetPage_Res::IDC_REFERENCE, L"20");
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, CScanSettingsDlg::ResultNext);
    EXPECT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_DOUBLE_EQ(parameters.GetReferenceDistance(), 20.0);
}

// In this mode the boxes hold angles, which are stored as typed with no reference distance
// involved. Storing and checking are separate steps: a zero is stored when the focus leaves the
// box, and "Next" is what refuses it.
TEST_F(ScanWizardPagesTest, AnglesModeStoresTypedSpacings)
{
    CScanParameters parameters;
    RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
        dlg.GetTabs().SelectPage(CScanSettingsDlg::PageResolution);
        CWnd* res = dlg.GetTabs().GetPage(1);
        Choose(res, CScanSetPage_Res::IDC_MODE, CScanSetPage_Res::ModeAngles);
        ASSERT_TRUE(Shows(res, CScanSetPage_Res::IDC_HZ_ANGLE));
        EXPECT_FALSE(Shows(res, CScanSetPage_Res::IDC_MEASURE));
        // The text comes from the program's own formatter, so the test does not depend on how
        // angles are written.
        Type(res, CScanSetPage_Res::IDC_HZ_ANGLE, m_app.GetUtil()->FormatAngle(0.25, 0, 0, 0, -1));
        EXPECT_NEAR(parameters.GetHzResolution(), 0.25, 1e-9);
        Type(res, CScanSetPage_Res::IDC_V_ANGLE, L"0");
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(15720)));
        // The first button closes the dialog in spite of the zero, which therefore is still in the
        // record afterwards.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Leaving with the first button keeps what was stored.
    EXPECT_NEAR(parameters.GetHzResolution(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(parameters.GetVResolution(), 0.0);
}

TEST_F(ScanWizardPagesTest, DistanceBandNeedsBothLimitsInOrder)
{
    struct Row {
        bool filter;
        const wchar_t *min, *max;
        UINT message;   // 0: accepted
    };
    // Equal limits are refused like reversed ones, and an empty minimum has its own message. With
    // the filter off the boxes are not checked at all, so even "abc" gets through.
    const Row rows[] = {
        {true, L"", L"50", 15724},
        {true, L"10", L"10", 15723},
        {true, L"60", L"50", 15723},
        {true, L"2", L"50", 0},
        {false, L"", L"abc", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CStringA(row.min).GetString());
        // Each row counts its prompts from zero.
        CPrompt::ResetTestHook();
        CScanParameters parameters;
        const INT_PTR result = RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
            dlg.GetTabs().SelectPage(CScanSettingsDlg::PageDistance);
            CWnd* dist = dlg.GetTabs().GetPage(2);
            // CheckDlgButton sends no click, so the page has to read the box itself.
            dist->CheckDlgButton(CScanSetPage_Dist::IDC_FILTER, row.filter ? BST_CHECKED : BST_UNCHECKED);
            Type(dist, CScanSetPage_Dist::IDC_MIN, row.min);
            Type(dist, CScanSetPage_Dist::IDC_MAX, row.max);
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
            vl::ui::test::ProcessEvents();
            if (row.message) {
                ASSERT_EQ(CPrompt::Shown().size(), 1u);
                EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(row.message)));
                EXPECT_EQ(dlg.GetTabs().GetCurrentIndex(), CScanSettingsDlg::PageDistance);
                // A refused "Next" leaves the dialog open, so it has to be closed with the first
                // button, which is why refused rows expect ResultLeave.
                dlg.SendMessage(WM_COMMAND, IDOK, 0);
            }
        });
        EXPECT_EQ(result, row.message ? CScanSettingsDlg::ResultLeave : CScanSettingsDlg::ResultNext);
        // The band is compared only for the accepted row with the filter on, whose limits are 2
        // and 50.
        if (!row.message && row.filter) {
            EXPECT_DOUBLE_EQ(parameters.GetMinDistance(), 2.0);
            EXPECT_DOUBLE_EQ(parameters.GetMaxDistance(), 50.0);
            EXPECT_EQ(parameters.GetDistanceFilter(), 1);
        }
    }
}

TEST_F(ScanWizardPagesTest, VideoPageOffersNothingForDomes)
{
    const std::pair<int, bool> rows[] = {{CScanParameters::TypeFullDome, false},
                                         {CScanParameters::TypePartialDome, false},
                                         {CScanParameters::TypePolygon, true},
                                         {CScanParameters::TypeRectangle, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        CScanParameters parameters;
        parameters.SetType(row.first);
        // Switched on for the domes as well: the type must win over the stored choice, just as
        // GetVideoEnabled reports 0 for these types.
        parameters.SetVideoEnabled(1);
        RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
            dlg.GetTabs().SelectPage(CScanSettingsDlg::PageVideo);
            CWnd* video = dlg.GetTabs().GetPage(3);
            // The notice and the four controls exclude each other, so exactly one of the two is on
            // view for a given type.
            EXPECT_EQ(Shows(video, CScanSetPage_Video::IDC_NOTICE), !row.second);
            for (int id : {CScanSetPage_Video::IDC_CHOICE, CScanSetPage_Video::IDC_INTERVAL,
                           CScanSetPage_Video::IDC_LEVEL, CScanSetPage_Video::IDC_CHOICE_CAPTION})
                EXPECT_EQ(Shows(video, id), row.second) << id;
            EXPECT_EQ(video->GetDlgItem(CScanSetPage_Video::IDC_CHOICE)->IsWindowEnabled() != 0, row.second);
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
}

TEST_F(ScanWizardPagesTest, RectangleTypeClearsCornersLeftFromAPolygon)
{
    CScanParameters parameters;
    // A new record is a polygon, for which three corners are valid; a rectangle is described by
    // two, so the old corners cannot be kept.
    for (double hz : {10.0, 20.0, 30.0})
        parameters.AddCorner(hz, 90.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
    const INT_PTR result = RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
        CWnd* type = dlg.GetTabs().GetPage(0);
        auto* area = static_cast<CComboBox*>(type->GetDlgItem(CScanSetPage_Type::IDC_AREA));
        ASSERT_EQ(area->GetCount(), 4);
        // The type is taken from the entry's item data, so the order of the list need not follow
        // the type numbers.
        EXPECT_EQ(static_cast<int>(area->GetItemData(area->GetCurSel())), CScanParameters::TypePolygon);
        // No selection message is sent, so the type has to be taken from the list when "Next" is
        // pressed.
        area->SetCurSel(0);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, CScanSettingsDlg::ResultNext);
    EXPECT_EQ(parameters.GetType(), CScanParameters::TypeRectangle);
    EXPECT_EQ(parameters.GetCornerCount(), 0);
}

// Runs the page first for a rectangle, with its corner count, the question about a third corner
// and the check of "Next", and then for a full dome. Here IDOK is the "Back" button.
TEST_F(ScanWizardPagesTest, AreaPageByType)
{
    CScanParameters parameters;
    parameters.SetType(CScanParameters::TypeRectangle);
    parameters.AddCorner(350.0, 80.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
    CScanExtentsDlg page;
    page.SetParameters(&parameters);
    EXPECT_EQ(parameters.GetCornerCount(), 0) << "every visit starts with no corners";
    // Added after SetParameters, which would have cleared them. The zeniths become 83.5 and 80.1,
    // so the corners differ in both angles.
    for (double hz : {350.0, 10.0})
        parameters.AddCorner(hz, 80.0 + hz / 100.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(BoxText(w, CScanExtentsDlg::IDC_HINT), CString(CLoadStr(15729)));
        EXPECT_EQ(BoxText(w, CScanExtentsDlg::IDC_COUNT), CString(L"Corners taken: 2"));
        EXPECT_TRUE(w->GetDlgItem(IDCANCEL)->IsWindowEnabled());
        // A third corner for a rectangle asks first; declining takes nothing.
        CPrompt::ScriptAnswer(2);
        w->SendMessage(WM_COMMAND, MAKELONG(CScanExtentsDlg::IDC_TAKE, BN_CLICKED), 0);
        EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(15769)));
        EXPECT_EQ(parameters.GetType(), CScanParameters::TypeRectangle);
        EXPECT_EQ(parameters.GetCornerCount(), 2);
        // Clearing disables "Next".
        w->SendMessage(WM_COMMAND, MAKELONG(CScanExtentsDlg::IDC_CLEAR, BN_CLICKED), 0);
        EXPECT_FALSE(w->GetDlgItem(IDCANCEL)->IsWindowEnabled());
        // Two corners less than a minute apart fail the two-corner check.
        parameters.AddCorner(10.0, 80.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
        parameters.AddCorner(10.01, 85.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(16145)));
        // The page stays open after the refusal and must be left with "Back".
        EXPECT_TRUE(w->IsWindowVisible());
        w->SendMessage(WM_COMMAND, IDOK, 0);
    }).Keep());
    EXPECT_EQ(page.DoModal(), CScanExtentsDlg::ResultBack);

    // The full dome needs no corners: nothing to take, and "Next" goes on.
    parameters.SetType(CScanParameters::TypeFullDome);
    CScanExtentsDlg dome;
    // The two close corners from the first part are still in the record at this point; they must
    // not stop the dome from going on.
    dome.SetParameters(&parameters);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(BoxText(w, CScanExtentsDlg::IDC_HINT), CString(CLoadStr(15965)));
        for (int id : {CScanExtentsDlg::IDC_COUNT, CScanExtentsDlg::IDC_TAKE, CScanExtentsDlg::IDC_CLEAR,
                       CScanExtentsDlg::IDC_LASER})
            EXPECT_FALSE(Shows(w, id)) << id;
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }).Keep());
    EXPECT_EQ(dome.DoModal(), CScanExtentsDlg::ResultNext);
}

TEST_F(ScanWizardPagesTest, PartialDomeLimitsAreTypedAsStored)
{
    CSurveyUtility* util = m_app.GetUtil();
    // Expected and typed texts go through the same formatter with the same settings, so they can
    // be compared as strings.
    const auto angle = [&](double degrees) { return util->FormatAngle(degrees, 1, 0, 0, -1); };
    CScanParameters parameters;
    parameters.SetType(CScanParameters::TypePartialDome);
    // An offset left by an earlier scan's orientation does not move the limits.
    parameters.SetHorizontalOffset(12.5);
    CScanManualDlg page;
    page.SetParameters(&parameters);
    // The record was empty, so the two corners come from the page: the first holds the start
    // direction and first zenith, the second the end direction and second zenith.
    ASSERT_EQ(parameters.GetCornerCount(), 2);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_HZ_START), angle(0.0));
        // One arc minute short of 360, so the start and end of the full circle do not fall on the
        // same direction.
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_HZ_END), angle(359.983333));
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_ZENITH_FIRST), angle(90.0));
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_ZENITH_SECOND), angle(130.0));
        EXPECT_FALSE(w->GetDlgItem(CScanManualDlg::IDC_HZ_START)->IsWindowEnabled());
        // Full circle off: the directions can be typed and stay as shown.
        w->CheckDlgButton(CScanManualDlg::IDC_FULL_CIRCLE, BST_UNCHECKED);
        // Checking the box in code does not raise a click, and it is the click that enables the
        // direction boxes.
        w->SendMessage(WM_COMMAND, MAKELONG(CScanManualDlg::IDC_FULL_CIRCLE, BN_CLICKED), 0);
        EXPECT_TRUE(w->GetDlgItem(CScanManualDlg::IDC_HZ_START)->IsWindowEnabled());
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_HZ_END), angle(359.983333));
        // No focus message follows here, unlike on the settings pages: this page reads its boxes
        // when it is left.
        w->SetDlgItemText(CScanManualDlg::IDC_HZ_START, angle(20.0));
        w->SetDlgItemText(CScanManualDlg::IDC_HZ_END, angle(80.0));
        // Zenith limits past the instrument's reach are refused.
        for (const auto& [typed, message] : {std::pair<double, UINT>{150.0, 16199}, {190.0, 16200}}) {
            w->SetDlgItemText(CScanManualDlg::IDC_ZENITH_SECOND, angle(typed));
            w->SendMessage(WM_COMMAND, IDCANCEL, 0);
            vl::ui::test::ProcessEvents();
            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(message)));
            EXPECT_TRUE(w->IsWindowVisible());
        }
        w->SetDlgItemText(CScanManualDlg::IDC_ZENITH_SECOND, angle(120.0));
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }).Keep());
    EXPECT_EQ(page.DoModal(), CScanManualDlg::ResultNext);
    double hz = 0.0, zenith = 0.0;
    // The stored corner comes without the horizontal offset: the typed 20 must be found as 20 and
    // not shifted by the 12.5 set above.
    parameters.GetStoredCorner(0, &hz, &zenith);
    EXPECT_NEAR(hz, 20.0, 1e-6);
    EXPECT_NEAR(zenith, 90.0, 1e-6);
    parameters.GetStoredCorner(1, &hz, &zenith);
    EXPECT_NEAR(hz, 80.0, 1e-6);
    EXPECT_NEAR(zenith, 120.0, 1e-6);

    // Full circle on again: the directions return to the whole circle, the
    // zenith limits stay; a refused limit still goes back.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_HZ_START), angle(20.0));
        w->CheckDlgButton(CScanManualDlg::IDC_FULL_CIRCLE, BST_CHECKED);
        w->SendMessage(WM_COMMAND, MAKELONG(CScanManualDlg::IDC_FULL_CIRCLE, BN_CLICKED), 0);
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_HZ_START), angle(0.0));
        EXPECT_EQ(BoxText(w, CScanManualDlg::IDC_ZENITH_SECOND), angle(120.0));
        w->SetDlgItemText(CScanManualDlg::IDC_ZENITH_FIRST, angle(150.0));
        // "Back" also tries to store the limits. The 150 raises one prompt, but unlike with "Next"
        // the page still closes.
        w->SendMessage(WM_COMMAND, IDOK, 0);
    }).Keep());
    // Taken before the dialog runs, since the earlier refusals are in the list too.
    const size_t prompts = CPrompt::Shown().size();
    EXPECT_EQ(page.DoModal(), CScanManualDlg::ResultBack);
    EXPECT_EQ(CPrompt::Shown().size(), prompts + 1);
    // The direction was reset to 0 and stored, while the refused zenith left the earlier 90 in
    // place.
    parameters.GetStoredCorner(0, &hz, &zenith);
    EXPECT_NEAR(hz, 0.0, 1e-9);
    EXPECT_NEAR(zenith, 90.0, 1e-6);
}

// Draws four settings pages, the area page and the partial dome page at two screen sizes, twelve
// pictures in all. The test proves that each page can be drawn and its file written; how the pages
// look has to be judged from the pictures.
TEST_F(ScanWizardPagesTest, PagesLookFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    for (const char* size : {"480x640", "640x480"}) {
        const bool portrait = std::string(size) == "480x640";
        // The size is set before the dialogs are created, so that they are laid out for it.
        Screen(portrait ? 480 : 640, portrait ? 640 : 480);
        CScanParameters parameters;
        parameters.SetType(CScanParameters::TypeRectangle);
        RunSettings(parameters, [&](CScanSettingsDlg& dlg) {
            const char* names[4] = {"type", "resolution", "distance", "video"};
            for (int i = 0; i < 4; ++i) {
                // Events are processed after the change of page, so the picture shows the new page
                // and not the one before.
                dlg.GetTabs().SelectPage(i);
                vl::ui::test::ProcessEvents();
                const std::string file = folder + "/scan_settings_" + names[i] + "_" + size + ".png";
                EXPECT_TRUE(vl::ui::RenderToPng(&dlg, file));
            }
            dlg.SendMessage(WM_COMMAND, IDOK, 0);
        });
        CScanExtentsDlg extents;
        extents.SetParameters(&parameters);
        // One corner is added after SetParameters has cleared the list, so the area page is drawn
        // with a corner taken.
        parameters.AddCorner(10.0, 80.0, CScanParameters::kUnsetDistance, 0, 0, nullptr);
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(w, folder + "/scan_extents_" + size + ".png"));
        }).End(IDOK));
        // End closes the page with IDOK once the picture is written, so these scripts need no
        // closing message of their own.
        extents.DoModal();
        CScanManualDlg dome;
        dome.SetParameters(&parameters);
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(w, folder + "/scan_partial_dome_" + size + ".png"));
        }).End(IDOK));
        dome.DoModal();
    }
}

} // namespace
