// Entering feature attributes as a person does in the feature attribute
// dialog: a feature picked from the list, a value typed into its cell after
// a tap on it, a list value picked from the cell's drop-down list, a yes/no
// box ticked by a tap.
#pragma once

#include "ComboTestSupport.h"
#include "DlgStart.h"
#include "FeatureDlg.h"
#include "GridCtrlCells.h"
#include "PersonInput.h"
#include "ProjFilesDlg.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace vl::test {

inline void ChooseFeature(CFeatureDlg* dlg, long index)
{
    ChooseByData(dlg, CFeatureDlg::IDC_FEATURE, index);
    vl::ui::test::ProcessEvents();
}

// A tap on the row's value cell.
inline void TapAttributeValue(CFeatureDlg* dlg, int row)
{
    CGridCtrl& grid = dlg->GetGrid();
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(row, 1, &rc)) << "no row " << row;
    vl::ui::test::Tap(&grid, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// Types text over the row's value (an empty text clears it) and ends the
// entry with Enter.
inline void TypeAttribute(CFeatureDlg* dlg, int row, const std::wstring& text)
{
    ASSERT_NO_FATAL_FAILURE(TapAttributeValue(dlg, row));
    CWnd* editor = dlg->GetGrid().GetEditWnd();
    ASSERT_NE(editor, nullptr) << "the tap did not open row " << row;
    editor->SetFocus();
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    if (text.empty())
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
    else
        ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    vl::ui::test::PressKey(editor, VK_RETURN);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(dlg->GetGrid().GetItemText(row, 1), CString(text.c_str()));
}

// Picks a value from the row's drop-down list.
inline void PickAttribute(CFeatureDlg* dlg, int row, const std::wstring& value)
{
    ASSERT_NO_FATAL_FAILURE(TapAttributeValue(dlg, row));
    CGridCtrl& grid = dlg->GetGrid();
    auto* box = dynamic_cast<CComboBox*>(grid.GetEditWnd());
    ASSERT_NE(box, nullptr) << "row " << row << " has no list";
    const int index = box->FindStringExact(-1, value.c_str());
    ASSERT_GE(index, 0) << "no choice of that value";
    box->SetCurSel(index);
    grid.SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(box->GetDlgCtrlID()), CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(box->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(grid.GetItemText(row, 1), CString(value.c_str()));
}

// A tap on the row's yes/no box.
inline void TickAttribute(CFeatureDlg* dlg, int row)
{
    CGridCtrl& grid = dlg->GetGrid();
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, 1));
    ASSERT_NE(check, nullptr) << "row " << row << " has no box";
    CRect rc;
    ASSERT_TRUE(grid.GetCellRect(row, 1, &rc));
    vl::ui::test::Tap(&grid, check->GetCheckBoxRect(rc).CenterPoint());
    vl::ui::test::ProcessEvents();
}

// The start page's answers that open the project on its first row through
// its project files, where the feature list is named.
inline void AnswerOpenThroughProjectFiles(const wchar_t* project, const wchar_t* featureFile)
{
    vl::ui::test::AnswerNextModal(PersonStep([project](CWnd* w) {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), CString(project));
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        vl::ui::test::Tap(grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        TapAsPerson(page->GetDlgItem(CDlgStart::IDC_PROJECT_FILES));
    }));
    vl::ui::test::AnswerNextModal(PersonStep([featureFile](CWnd* w) {
        ASSERT_NE(dynamic_cast<CProjFilesDlg*>(w), nullptr);
        TypeAsPerson(w, CProjFilesDlg::IDC_FEATURE_FILE, featureFile);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
}

} // namespace vl::test
