// The program settings window worked as a person does: opened from the
// main menu (Settings, Program settings) or from the map's view bar (its
// settings button, on the bar's second page), check boxes set by taps on
// their rows, and the window closed with OK.
#pragma once

#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "OptionTreeTaps.h"
#include "PersonInput.h"
#include "SettingsDlg.h"
#include "TopoToolbar1.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

// The title texts of settings pages.
inline constexpr UINT kMapSettingsPage = 28972;
inline constexpr UINT kPointsSettingsPage = 28923;

// The settings window once shown.
inline void WaitForSettingsShown(CVeltranoApp& app, CSettingsDlg*& dlg)
{
    dlg = app.GetSettingsDlg();
    ASSERT_NE(dlg, nullptr) << "no settings window";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
}

// Menu, Settings, Program settings: every page of the settings.
inline void OpenSettingsFromMenu(CVeltranoApp& app, CSettingsDlg*& dlg)
{
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetTopoToolbar(), nullptr);
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU)));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_NO_FATAL_FAILURE(WaitForSettingsShown(app, dlg));
}

// The view bar's settings button (the bar turned to its second page first
// when it shows the other): the settings window at its map page.
inline void OpenMapSettingsFromViewBar(CVeltranoApp& app, CSettingsDlg*& dlg)
{
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CViewControlDlg* bar = frame->GetViewControlBar();
    ASSERT_NE(bar, nullptr);
    CWnd* settings = bar->GetDlgItem(CViewControlDlg::IDC_SETTINGS);
    ASSERT_NE(settings, nullptr);
    if (!settings->IsWindowVisible())
        ASSERT_NO_FATAL_FAILURE(TapAsPerson(bar->GetDlgItem(CViewControlDlg::IDC_PAGE)));
    ASSERT_NO_FATAL_FAILURE(TapAsPerson(settings));
    ASSERT_NO_FATAL_FAILURE(WaitForSettingsShown(app, dlg));
}

// The check box labelled so on the page titled by text `pageText` made to
// show `on`: its box tapped when it shows the other state.
inline void SetSettingsCheckBoxByTap(COptionTree& tree, UINT pageText, const wchar_t* label, bool on)
{
    COptionTreeItemCheckBox* box = SettingsCheckBoxRow(tree, pageText, label);
    ASSERT_NE(box, nullptr) << "no row \"" << CStringA(label).GetString() << "\"";
    if ((box->GetCheck() != FALSE) != on)
        ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
    ASSERT_EQ(box->GetCheck() != FALSE, on) << "the tap did not change \"" << CStringA(label).GetString() << "\"";
}

// OK: the settings taken and the window gone.
inline void CloseSettingsWithOk(CSettingsDlg* dlg)
{
    vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == 0; }, 5000));
}
