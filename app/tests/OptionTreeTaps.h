// Rows of an option tree (the program's settings and localisation pages)
// worked as a person does: a tap on a row's value, a drop-down row opened
// and moved with the arrow keys, an edit row retyped key by key.
#pragma once

#include <string>

#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PersonInput.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

// A tap on the value part of a row.
inline void TapTreeRow(COptionTree& tree, COptionTreeItem* row)
{
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->IsHidden()) << CStringA(row->GetLabelText()).GetString() << " is not shown";
    tree.EnsureVisible(row);
    vl::ui::test::ProcessEvents();
    const CRect value = row->GetAttributeRect();
    vl::ui::test::Tap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y});
    vl::ui::test::ProcessEvents();
}

// The row labelled `label` on the settings page titled by text `pageText`,
// the page expanded and the row scrolled into view; nullptr when the page
// or the row is not there.
inline COptionTreeItem* SettingsRow(COptionTree& tree, UINT pageText, const wchar_t* label)
{
    COptionTreeItem* page = tree.GetRootItem()->GetChild();
    while (page && page->GetLabelText() != CString(CLoadStr(pageText)))
        page = page->GetNextSibling();
    if (!page)
        return nullptr;
    tree.ExpandAndScrollTo(page);
    vl::ui::test::ProcessEvents();
    COptionTreeItem* row = page->GetChild();
    while (row && row->GetLabelText() != CString(label))
        row = row->GetNextSibling();
    if (row) {
        tree.ExpandAndScrollTo(row);
        vl::ui::test::ProcessEvents();
    }
    return row;
}

// The check-box row labelled `label` on that page, as above.
inline COptionTreeItemCheckBox* SettingsCheckBoxRow(COptionTree& tree, UINT pageText, const wchar_t* label)
{
    return dynamic_cast<COptionTreeItemCheckBox*>(SettingsRow(tree, pageText, label));
}

// A check-box row ticked or unticked as a person does: one tap on its box,
// delivered as the window system delivers it.
inline void TapSettingsCheckBox(COptionTree& tree, COptionTreeItemCheckBox* box)
{
    ASSERT_NE(box, nullptr);
    tree.EnsureVisible(box);
    vl::ui::test::ProcessEvents();
    const CRect value = box->GetAttributeRect();
    ASSERT_TRUE(vl::ui::test::DesktopTap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y}));
    vl::ui::test::ProcessEvents();
}

// A drop-down row: tapped open, then moved to the entry with the arrow keys
// on the list, each of which takes the entry it reaches; Enter closes it.
inline void ChooseTreeEntry(COptionTree& tree, COptionTreeItemComboBox* combo, long data)
{
    int target = -1;
    for (int i = 0; i < combo->GetCount() && target < 0; ++i)
        if (static_cast<long>(combo->GetItemData(i)) == data)
            target = i;
    ASSERT_GE(target, 0);
    for (int guard = 0; combo->GetCurSel() != target && guard < 10; ++guard) {
        ASSERT_FALSE(combo->IsHidden());
        tree.EnsureVisible(combo);
        vl::ui::test::ProcessEvents();
        const CRect value = combo->GetAttributeRect();
        ASSERT_TRUE(vl::ui::test::DesktopTap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y}));
        vl::ui::test::ProcessEvents();
        vl::ui::test::PressKey(combo, combo->GetCurSel() < target ? VK_DOWN : VK_UP);
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(combo->GetCurSel(), target);
    // The list, still open over the page, closed on the entry it shows.
    if (combo->GetDroppedState()) {
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_FALSE(combo->GetDroppedState()) << "the list stays open";
    ASSERT_EQ(combo->GetCurSel(), target);
}

// An edit row: tapped open, its text replaced key by key, Enter.
// The title of the top window that holds the keyboard focus (empty if none).
inline std::string FocusOwnerTitle()
{
    CWnd* w = CWnd::GetFocus();
    while (w && w->GetParent())
        w = w->GetParent();
    CString title;
    if (w)
        w->GetWindowText(title);
    CString own;
    if (CWnd* f = CWnd::GetFocus()) {
        f->GetWindowText(own);
        own.AppendFormat(L" (control %d)", f->GetDlgCtrlID());
    }
    return CStringA(title + L" / " + own).GetString();
}

inline void TypeTreeValue(COptionTree& tree, COptionTreeItemEdit* edit, const wchar_t* text)
{
    // A row whose field is already open is not tapped again: a person's tap
    // lands on the field over it, which the desktop tap below does (a tap
    // sent to the list under it would close the field and reopen it).
    if (!edit->IsWindowVisible())
        ASSERT_NO_FATAL_FAILURE(TapTreeRow(tree, edit));
    ASSERT_TRUE(edit->IsWindowVisible());
    // The page in front for the keys (a list just closed took the focus along).
    tree.GetParent()->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(edit));
    ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(edit)) << "the tap did not reach the field; the focus is in \""
                                                          << FocusOwnerTitle() << "\"";
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(edit->GetEditText(), CString(text)) << "the keys did not reach the field";
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
}
