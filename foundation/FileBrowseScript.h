// Test support: a scripted answer for the program's file chooser.
//
//     vl::ui::test::AnswerNextModal(ChooseFileScript(L"points.csv"));
//     ... code that runs a CFileBrowse ...
//
// Save choosers get the name typed into their name field; open choosers get
// the file's row of the list selected (the file must be in the folder the
// chooser opens in and match its patterns). Then the first button is
// pressed. A save over an existing file asks first: script that prompt too.
#pragma once

#include "FileBrowseVL.h"
#include "UiTestHooks.h"

#include <string>

inline vl::ui::test::ModalScript ChooseFileScript(const std::wstring& name)
{
    return vl::ui::test::ModalScript()
        .Run([name](CWnd* wnd) {
            auto* dlg = static_cast<CFileBrowseVL*>(wnd);
            if (dlg->GetMode() & CFileBrowseVL::MODE_SAVE) {
                dlg->SetDlgItemText(CFileBrowseVL::IDC_NAME, name.c_str());
                return;
            }
            CListCtrl& list = dlg->GetList();
            for (int row = 0; row < list.GetItemCount(); ++row) {
                if (list.GetItemText(row, 0) == CString(name.c_str())) {
                    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                    dlg->TakeListSelection();
                    return;
                }
            }
        })
        .Press(IDOK);
}
