// The project's coordinate system chosen on the coordinate-system dialog as
// a person does: a system that is not on the recent list yet is added
// through Edit List, Add, Predefined system (its group, then the system),
// then the system and the vertical datum are picked in their boxes.
#pragma once

#include "ComboTestSupport.h"
#include "GeoPredefDlg.h"
#include "GeoSelectDlg.h"
#include "GeocsListDlg.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"

#include "ControlsList.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

// Picks the entry with the text in a drop-down list of the dialog: the list
// tapped open, the entry tapped.
inline void ChooseTextAsPerson(CWnd* dlg, int id, const wchar_t* text)
{
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << "no list " << id;
    int index = -1;
    for (int i = 0; i < combo->GetCount() && index < 0; ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry == text)
            index = i;
    }
    ASSERT_GE(index, 0) << "list " << id << " has no entry " << CStringA(text).GetString();
    ASSERT_NO_FATAL_FAILURE(vl::test::TapComboEntry(combo, index));
}

// The entry of a system list ("key - name", or the key alone) that shows
// the key; -1 when there is none.
inline int SystemEntryOf(CWnd* dlg, int id, const wchar_t* key)
{
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    const CString shown = key, named = CString(key) + L" - ";
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry == shown || entry.Find(named) == 0)
            return i;
    }
    return -1;
}

// Picks the entry that shows the key in a system list of the dialog: the
// list tapped open, the entry tapped.
inline void ChooseSystemEntryAsPerson(CWnd* dlg, int id, const wchar_t* key)
{
    const int index = SystemEntryOf(dlg, id, key);
    ASSERT_GE(index, 0) << "the list has no system " << CStringA(key).GetString();
    ASSERT_NO_FATAL_FAILURE(vl::test::TapComboEntry(static_cast<CComboBox*>(dlg->GetDlgItem(id)), index));
}

// Picks the system with the key in the predefined-system picker as a person
// does: the key typed into the box that narrows the list, then its entry
// chosen.
inline void ChooseSystemAsPerson(CWnd* picker, const wchar_t* key)
{
    ASSERT_NO_FATAL_FAILURE(TypeAsPerson(picker, CGeoPredefDlg::IDC_FILTER, key));
    ASSERT_NO_FATAL_FAILURE(ChooseSystemEntryAsPerson(picker, CGeoPredefDlg::IDC_SYSTEM, key));
}

inline bool ListHoldsText(CWnd* dlg, int id, const wchar_t* text)
{
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        if (entry == text)
            return true;
    }
    return false;
}

// In the list editor: Add, Predefined system, the group and the system, OK;
// then the editor's OK. The answers go ahead of any already queued for
// the windows that follow the selection dialog.
inline void AddPredefinedAsPerson(CWnd* selectDlg, const wchar_t* group, const wchar_t* key)
{
    const std::size_t pending = vl::ui::test::PendingModalAnswers();
    AnswerNextModalFirst(PersonStep([group, key](CWnd* editor) {
        ASSERT_NE(dynamic_cast<CGeocsListDlg*>(editor), nullptr);
        AnswerNextModalFirst(PersonStep([group, key](CWnd* picker) {
            ASSERT_NE(dynamic_cast<CGeoPredefDlg*>(picker), nullptr);
            ChooseTextAsPerson(picker, CGeoPredefDlg::IDC_GROUP, group);
            ChooseSystemAsPerson(picker, key);
            TapAsPerson(picker->GetDlgItem(IDOK));
        }));
        AnswerNextModalFirst(PersonStep([](CWnd* menu) {
            TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), CGeocsListDlg::ADD_PREDEFINED);
        }));
        TapAsPerson(editor->GetDlgItem(CGeocsListDlg::IDC_ADD));
        TapAsPerson(editor->GetDlgItem(IDOK));
    }));
    TapAsPerson(selectDlg->GetDlgItem(CGeoSelectDlg::IDC_EDIT_LIST));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() <= pending; }, 20000));
}

// The system (added from its group when the recent list lacks it) and the
// vertical datum: "type:name" as the program describes it ("0:", "1:",
// "3:geoid.byn"); null keeps the one shown.
inline void PickCoordSysAsPerson(CWnd* dlg, const wchar_t* group, const wchar_t* key, const wchar_t* vertical)
{
    ASSERT_NE(dynamic_cast<CGeoSelectDlg*>(dlg), nullptr);
    if (!ListHoldsText(dlg, CGeoSelectDlg::IDC_SYSTEM, key)) {
        ASSERT_NO_FATAL_FAILURE(AddPredefinedAsPerson(dlg, group, key));
    }
    ASSERT_NO_FATAL_FAILURE(ChooseTextAsPerson(dlg, CGeoSelectDlg::IDC_SYSTEM, key));
    if (!vertical)
        return;
    const std::wstring text = vertical;
    const std::size_t colon = text.find(L':');
    const int type = std::stoi(text.substr(0, colon));
    auto* box = static_cast<CComboBox*>(dlg->GetDlgItem(CGeoSelectDlg::IDC_VERTICAL));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->GetCount(); ++i) {
        CString entry;
        box->GetLBText(i, entry);
        if (static_cast<int>(box->GetItemData(i)) == type && (type != 3 || entry.CompareNoCase(text.substr(colon + 1).c_str()) == 0)) {
            ASSERT_NO_FATAL_FAILURE(ChooseTextAsPerson(dlg, CGeoSelectDlg::IDC_VERTICAL, entry));
            return;
        }
    }
    ADD_FAILURE() << "no vertical datum " << CStringA(vertical).GetString();
}
