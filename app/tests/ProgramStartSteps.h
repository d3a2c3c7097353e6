// Starts of the whole program as a person makes them: a first start that
// makes a new project on the start pages, and a start that opens a project
// from the start page's list; and a file chosen in the file chooser's
// "My Documents" folder.
#pragma once

#include "DlgStart.h"
#include "FileBrowseVL.h"
#include "GridCtrl.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

// English, New Project, the name typed, OK. Without the program's code
// library the start asks about it and goes on without one.
inline void StartWithNewProject(CVeltranoApp& app, const wchar_t* name, bool withoutCodeLibrary)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
    const std::wstring typed = name;
    AnswerNextModal(PersonStep([typed](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, typed);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    if (withoutCodeLibrary)
        CPrompt::ScriptAnswer(0);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 30000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    ASSERT_NE(app.GetMainFrame(), nullptr);
}

// On the start page: the project, the first in its list, opened by a double
// tap.
inline void OpenFirstListedProject(CWnd* w, const CString& project)
{
    auto* page = dynamic_cast<CDlgStart*>(w);
    ASSERT_NE(page, nullptr);
    auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), project);
    CRect cell;
    ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
    vl::ui::test::Tap(grid, cell.CenterPoint(), true);
}

// The project, the first in the start page's list, opened by a double tap.
inline void StartOnProject(CVeltranoApp& app, const wchar_t* name)
{
    const CString project(name);
    vl::ui::test::AnswerNextModal(
        PersonStep([project](CWnd* w) { ASSERT_NO_FATAL_FAILURE(OpenFirstListedProject(w, project)); }));
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
}

// In the file chooser: "My Documents" tapped in the folder tree, then the
// file's row.
inline void SelectInMyDocuments(CWnd* w, const wchar_t* file)
{
    auto* browse = dynamic_cast<CFileBrowseVL*>(w);
    ASSERT_NE(browse, nullptr);
    CTreeCtrl& tree = browse->GetTree();
    HTREEITEM documents = nullptr;
    for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h && !documents; h = tree.GetNextSiblingItem(h))
        if (tree.GetItemText(h) == L"My Documents")
            documents = h;
    ASSERT_NE(documents, nullptr) << "no My Documents in the chooser";
    CRect rc;
    ASSERT_TRUE(tree.GetItemRect(documents, &rc, TRUE));
    vl::ui::test::Tap(&tree, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
    CListCtrl& list = browse->GetList();
    int row = -1;
    for (int r = 0; r < list.GetItemCount() && row < 0; ++r)
        if (list.GetItemText(r, 0) == CString(file))
            row = r;
    ASSERT_GE(row, 0) << "the file is not listed in My Documents";
    ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_LABEL));
    vl::ui::test::Tap(&list, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

// The file chosen from "My Documents", then OK.
inline void ChooseFromMyDocuments(CWnd* w, const wchar_t* file)
{
    ASSERT_NO_FATAL_FAILURE(SelectInMyDocuments(w, file));
    TapAsPerson(w->GetDlgItem(IDOK));
}
