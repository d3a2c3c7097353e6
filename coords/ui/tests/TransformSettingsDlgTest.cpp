// The localisation parameter page and the point selection of the rotate,
// translate and scale tool: what the page shows for each method and scale
// mode, how typed Helmert values are scaled, what OK writes into the
// localisation and when Cancel asks.
#include "TransformSelectDlg.h"
#include "TransformSettingsDlg.h"

#include "../../../foundation/tests/FoundationTestApp.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "../../tests/TreeItemCommit.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

std::string LocShotPath(const char* name)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

class TransformSettingsTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        CPrompt::ResetTestHook();
    }

    // Runs the page for the localisation; steps run once it shows, then
    // the button pressed ends it.
    INT_PTR RunPage(CTransform& loc, std::function<void(CTransformSettingsDlg*)> steps, int press)
    {
        CTransformSettingsDlg page;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                steps(static_cast<CTransformSettingsDlg*>(w));
                            })
                            .Press(press));
        return page.RunForTransform(&loc);
    }

    static void Type(COptionTreeItemEdit* edit, LPCTSTR text) { CommitTreeText(edit, text); }
    static void Choose(COptionTreeItemComboBox* combo, long data) { CommitTreeEntry(combo, data); }
    // A tap on the value column of an item's row.
    static void TapRow(CTransformSettingsDlg* dlg, COptionTreeItem* item)
    {
        ASSERT_NE(item, nullptr);
        COptionTree& tree = dlg->GetTree();
        tree.EnsureVisible(item);
        vl::ui::test::ProcessEvents();
        ASSERT_TRUE(tree.IsItemDrawn(item));
        const CRect value = item->GetAttributeRect();
        vl::ui::test::Tap(tree.GetListWnd(), POINT{value.left + 4, value.CenterPoint().y});
        vl::ui::test::ProcessEvents();
    }

    static bool Shown(COptionTreeItem* item) { return item && !item->IsHidden(); }
    static CString Text(COptionTreeItemEdit* edit) { return edit ? edit->GetEditText() : CString(L"<none>"); }
};

// Method none, typed factors: the general group holds the method alone and
// the scale group the mode and the three factors.
TEST_F(TransformSettingsTest, MethodNoneShowsTheMethodAndTheFactors)
{
    CTransform loc;
    EXPECT_EQ(RunPage(
                  loc,
                  [&](CTransformSettingsDlg* dlg) {
                      const auto& it = dlg->GetItems();
                      EXPECT_TRUE(Shown(it.method));
                      for (COptionTreeItem* hidden :
                           std::initializer_list<COptionTreeItem*>{it.calculation, it.solveScale, it.solveSlope,
                                                                   it.resetSimilarity, it.resetHelmert,
                                                                   it.similarityGroup, it.helmertGroup, it.pickBase,
                                                                   it.latitude, it.longitude, it.height})
                          EXPECT_FALSE(Shown(hidden)) << CStringA(hidden->GetLabelText()).GetString();
                      for (COptionTreeItem* shown : std::initializer_list<COptionTreeItem*>{
                               it.scaleMode, it.gridFactor, it.elevationFactor, it.combinedFactor})
                          EXPECT_TRUE(Shown(shown));
                      // No receiver online: no measured scale mode, no measure item.
                      EXPECT_EQ(it.scaleMode->GetCount(), 2);
                      EXPECT_EQ(it.measureBase, nullptr);
                      EXPECT_FALSE(it.gridFactor->IsReadOnly());
                      EXPECT_TRUE(it.combinedFactor->IsReadOnly());
                      EXPECT_TRUE(vl::ui::RenderToPng(dlg, LocShotPath("loc_settings_none_480x640.png")));
                  },
                  IDCANCEL),
              IDCANCEL);
    // Cancel without a tap closes at once.
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// Typed Helmert values in mm, mas and ppb are stored in metres, degrees
// and as a plain difference and shown back as typed; the rates and the
// reference epoch survive OK; typed factors give the combined factor.
TEST_F(TransformSettingsTest, HelmertValuesAndFactorsAreScaled)
{
    CTransform loc;
    CTransHelmert rates;
    rates.RateTx = 0.0011;
    rates.RateRz = 2e-7;
    rates.RateScale = 3e-10;
    rates.ReferenceEpoch = 2010.0;
    loc.SetHelmert(rates);
    loc.SetMethod(CTransform::METHOD_HELMERT);
    EXPECT_EQ(RunPage(
                  loc,
                  [&](CTransformSettingsDlg* dlg) {
                      const auto& it = dlg->GetItems();
                      EXPECT_TRUE(Shown(it.helmertGroup));
                      EXPECT_TRUE(Shown(it.resetHelmert));
                      EXPECT_FALSE(Shown(it.similarityGroup));
                      Type(it.tx, L"12.5");
                      Type(it.rx, L"1000");
                      Type(it.helmertScale, L"2.5");
                      EXPECT_EQ(Text(it.tx), L"12.5");
                      EXPECT_EQ(Text(it.rx), L"1000.000");
                      EXPECT_EQ(Text(it.helmertScale), L"2.5000");
                      Type(it.gridFactor, L"0.9996");
                      Type(it.elevationFactor, L"1.0001");
                      EXPECT_EQ(Text(it.combinedFactor), L"0.9996999600");
                      EXPECT_TRUE(vl::ui::RenderToPng(dlg, LocShotPath("loc_settings_helmert_480x640.png")));
                  },
                  IDOK),
              IDOK);
    const CTransHelmert h = loc.GetHelmert();
    EXPECT_EQ(loc.GetMethod(), CTransform::METHOD_HELMERT);
    EXPECT_DOUBLE_EQ(h.Tx, 0.0125);
    EXPECT_DOUBLE_EQ(h.Rx, 1000.0 / 3600000.0);
    EXPECT_DOUBLE_EQ(h.Scale, 2.5e-9);
    EXPECT_EQ(h.Ty, 0.0);
    EXPECT_EQ(h.RateTx, 0.0011);
    EXPECT_EQ(h.RateRz, 2e-7);
    EXPECT_EQ(h.RateScale, 3e-10);
    EXPECT_EQ(h.ReferenceEpoch, 2010.0);
    EXPECT_DOUBLE_EQ(loc.GetScale().ScaleGrid, 0.9996);
    EXPECT_DOUBLE_EQ(loc.GetScale().ScaleElev, 1.0001);
}

// The similarity, calculated: choosing the method solves the page's copy at
// once from the localisation's control pairs and shows it read-only; typed:
// the nine edits open up with the reset item, and a typed rotation, scale
// and shifts reach the localisation unrounded where untouched.
TEST_F(TransformSettingsTest, SimilaritySolvedAtOnceThenTyped)
{
    CTransform loc;
    // Two grid pairs (kind 1 needs no converter): the second turned 90
    // degrees clockwise about the first and twice as far.
    CCtrlPnt a, b;
    a.Source_X = 1000.0, a.Source_Y = 2000.0, a.Local_X = 10.0, a.Local_Y = 20.0;
    b.Source_X = 1000.0, b.Source_Y = 2010.0, b.Local_X = 30.0, b.Local_Y = 20.0;
    loc.m_Control.AddCopy(&a, CCtrlPnt::KIND_GRID);
    loc.m_Control.AddCopy(&b, CCtrlPnt::KIND_GRID);
    CTransSimilarity expected;
    ASSERT_EQ(expected.Solve(&loc.m_Control), 0);
    ASSERT_NEAR(expected.Rotation, 90.0, 1e-9);
    ASSERT_NEAR(expected.Scale, 2.0, 1e-12);

    EXPECT_EQ(RunPage(
                  loc,
                  [&](CTransformSettingsDlg* dlg) {
                      const auto& it = dlg->GetItems();
                      Choose(it.method, CTransform::METHOD_SIMILARITY);
                      EXPECT_NEAR(dlg->GetSimilarity().Rotation, expected.Rotation, 1e-9);
                      EXPECT_NEAR(dlg->GetSimilarity().Scale, expected.Scale, 1e-12);
                      EXPECT_NEAR(dlg->GetSimilarity().TransX, expected.TransX, 1e-9);
                      EXPECT_EQ(loc.GetMethod(), CTransform::METHOD_NONE) << "nothing is applied before OK";
                      EXPECT_TRUE(Shown(it.similarityGroup));
                      EXPECT_TRUE(Shown(it.solveScale));
                      EXPECT_FALSE(Shown(it.resetSimilarity));
                      EXPECT_TRUE(it.rotation->IsReadOnly());
                      EXPECT_EQ(Text(it.scale), L"2.0000000000");
                      EXPECT_TRUE(vl::ui::RenderToPng(dlg, LocShotPath("loc_settings_similarity_480x640.png")));
                      Choose(it.calculation, 0);
                      EXPECT_FALSE(it.rotation->IsReadOnly());
                      EXPECT_FALSE(Shown(it.solveScale));
                      EXPECT_TRUE(Shown(it.resetSimilarity));
                      Type(it.rotation, L"30");
                      Type(it.scale, L"1.0001");
                      Type(it.shiftX, L"500.25");
                      EXPECT_TRUE(vl::ui::RenderToPng(dlg, LocShotPath("loc_settings_typed_480x640.png")));
                  },
                  IDOK),
              IDOK);
    const CTransSimilarity s = loc.GetSimilarity();
    EXPECT_EQ(loc.GetMethod(), CTransform::METHOD_SIMILARITY);
    EXPECT_EQ(s.Calculate, 0);
    EXPECT_NEAR(s.Rotation, 30.0, 1e-9);
    EXPECT_DOUBLE_EQ(s.Scale, 1.0001);
    EXPECT_DOUBLE_EQ(s.TransX, 500.25);
    // Fields left as shown keep the solved values exactly.
    EXPECT_EQ(s.OriginX, expected.OriginX);
    EXPECT_EQ(s.OriginY, expected.OriginY);
    EXPECT_EQ(s.TransY, expected.TransY);
}

// A tap marks the page changed: Cancel then asks, and the second answer
// keeps the page open; the reset items ask before they clear.
TEST_F(TransformSettingsTest, CancelAsksOnlyAfterATap)
{
    CTransform loc;
    CTransHelmert typed;
    typed.Tx = 0.5;
    loc.SetHelmert(typed);
    loc.SetMethod(CTransform::METHOD_HELMERT);
    CTransformSettingsDlg page;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* dlg = static_cast<CTransformSettingsDlg*>(w);
                            EXPECT_EQ(dlg->IsChanged(), 0);
                            CPrompt::ScriptAnswer(1);   // reset the Helmert values? yes
                            TapRow(dlg, dlg->GetItems().resetHelmert);
                            EXPECT_EQ(dlg->IsChanged(), 1);
                            ASSERT_EQ(CPrompt::Shown().size(), 1u);
                            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(35633)));
                            EXPECT_EQ(dlg->GetHelmert().Tx, 0.0);
                            EXPECT_EQ(Text(dlg->GetItems().tx), L"0.0");
                            CPrompt::ScriptAnswer(0);   // discard the changes? no
                        })
                        .Press(IDCANCEL)
                        .Run([&](CWnd* w) {
                            EXPECT_TRUE(w->IsWindowVisible()) << "the page closed although the answer was no";
                            ASSERT_EQ(CPrompt::Shown().size(), 2u);
                            EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(35635)));
                            CPrompt::ScriptAnswer(1);
                        })
                        .Press(IDCANCEL));
    EXPECT_EQ(page.RunForTransform(&loc), IDCANCEL);
    EXPECT_EQ(CPrompt::Shown().size(), 3u);
    EXPECT_EQ(loc.GetHelmert().Tx, 0.5) << "Cancel wrote the page's copy";
}

// A base point the localisation computed for one scale position is not
// kept for another: switching the scale mode clears it, and OK in the typed
// mode clears the position. OK without such a change keeps it.
TEST_F(TransformSettingsTest, BasePointGoesWithItsPosition)
{
    CTransScale scale;
    scale.Method = CTransScale::METHOD_PICKED_POINT;
    scale.ScaleGrid = 0.9996;
    scale.ScaleElev = 1.00002;
    scale.Latitude = 47.1, scale.Longitude = 8.2, scale.Height = 500.0;
    scale.BasePointValid = 1;
    scale.BaseX = 400000.0, scale.BaseY = 5200000.0;
    for (const bool switchMode : {false, true}) {
        CTransform loc;
        loc.SetScale(scale);
        RunPage(
            loc,
            [&](CTransformSettingsDlg* dlg) {
                const auto& it = dlg->GetItems();
                EXPECT_TRUE(Shown(it.pickBase));
                EXPECT_TRUE(Shown(it.latitude));
                EXPECT_TRUE(it.gridFactor->IsReadOnly());
                EXPECT_FALSE(Text(it.latitude).IsEmpty());
                if (switchMode) {
                    Choose(it.scaleMode, CTransformSettingsDlg::SCALE_TYPED);
                    EXPECT_FALSE(it.gridFactor->IsReadOnly());
                    EXPECT_EQ(Text(it.gridFactor), L"0.9996000000") << "the last factors stay";
                    EXPECT_FALSE(Shown(it.latitude));
                }
            },
            IDOK);
        const CTransScale after = loc.GetScale();
        EXPECT_EQ(after.BasePointValid, switchMode ? 0 : 1) << switchMode;
        EXPECT_EQ(after.Method, switchMode ? 0 : 1);
        EXPECT_EQ(after.Latitude, switchMode ? 0.0 : 47.1);
        EXPECT_DOUBLE_EQ(after.ScaleGrid, 0.9996);
    }
}

// Both layouts of the page with every group shown.
TEST_F(TransformSettingsTest, PageAtBothSizes)
{
    for (auto [cx, cy, name] : {std::tuple{480, 640, "loc_settings_scale_480x640.png"},
                                std::tuple{640, 480, "loc_settings_scale_640x480.png"}}) {
        Screen(cx, cy);
        const char* shot = name;
        CTransform loc;
        CTransScale scale;
        scale.Method = CTransScale::METHOD_PICKED_POINT;
        scale.Latitude = 47.123456789, scale.Longitude = 8.5, scale.Height = 512.25;
        loc.SetScale(scale);
        loc.SetMethod(CTransform::METHOD_SIMILARITY);
        RunPage(
            loc,
            [&](CTransformSettingsDlg* dlg) {
                CRect tree, client;
                dlg->GetTree().GetWindowRect(&tree);
                dlg->ScreenToClient(&tree);
                dlg->GetClientRect(&client);
                EXPECT_LE(tree.right, client.right);
                EXPECT_LE(tree.bottom, client.bottom);
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, LocShotPath(shot)));
            },
            IDCANCEL);
    }
}

// The point selection: the range edit follows its box; OK reads both
// boxes; an unticked range gives an empty text.
TEST_F(TransformSettingsTest, SelectionRangeFollowsItsBox)
{
    for (auto [cx, cy, name] : {std::tuple{480, 640, "loc_select_480x640.png"},
                                std::tuple{640, 480, "loc_select_640x480.png"}}) {
        Screen(cx, cy);
        const char* shot = name;
        for (const bool keepRange : {true, false}) {
            CTransformSelectDlg dialog;
            AnswerNextModal(ModalScript()
                                .Run([&](CWnd* w) {
                                    vl::ui::test::ProcessEvents();
                                    CWnd* range = w->GetDlgItem(CTransformSelectDlg::IDC_RANGE);
                                    CWnd* box = w->GetDlgItem(CTransformSelectDlg::IDC_RANGE_CHECK);
                                    EXPECT_FALSE(range->IsWindowEnabled());
                                    vl::ui::test::Tap(box, CPoint(4, 4));
                                    vl::ui::test::ProcessEvents();
                                    EXPECT_TRUE(range->IsWindowEnabled());
                                    range->SetWindowText(L"1-20,25");
                                    vl::ui::test::Tap(w->GetDlgItem(CTransformSelectDlg::IDC_RAW_POINTS), CPoint(4, 4));
                                    vl::ui::test::ProcessEvents();
                                    CRect rc, client;
                                    range->GetWindowRect(&rc);
                                    w->ScreenToClient(&rc);
                                    w->GetClientRect(&client);
                                    EXPECT_EQ(client.right - rc.right, rc.left) << "margins differ";
                                    if (keepRange) {
                                        EXPECT_TRUE(vl::ui::RenderToPng(w, LocShotPath(shot)));
                                        return;
                                    }
                                    vl::ui::test::Tap(box, CPoint(4, 4));
                                    vl::ui::test::ProcessEvents();
                                    EXPECT_FALSE(range->IsWindowEnabled());
                                    CString text;
                                    range->GetWindowText(text);
                                    EXPECT_TRUE(text.IsEmpty());
                                })
                                .Press(IDOK));
            ASSERT_EQ(dialog.DoModal(), IDOK);
            EXPECT_EQ(dialog.m_UseRawPoints, 1);
            EXPECT_EQ(dialog.m_UseRange, keepRange ? 1 : 0);
            EXPECT_EQ(dialog.m_Range, keepRange ? CString(L"1-20,25") : CString());
        }
    }
}

} // namespace
