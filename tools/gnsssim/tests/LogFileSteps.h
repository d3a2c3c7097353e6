// The raw-logging dialog's file view reached by taps: the instrument
// button's menu, the logging entry, the file list; the first file is
// deleted after the question is answered yes.
#pragma once

#include "../../../app/tests/PersonInput.h"
#include "GPSDlgLogCtrl.h"
#include "GPSDlgLogView.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "T2DialogBar.h"
#include "UiTestHooks.h"

#include "ReceiverProjectSteps.h"

#include <gtest/gtest.h>

#include <string>

// The view must list `first` and `second` as its first two files and, once
// `first` is deleted, list `second` first.
inline void DeleteFirstLoggedFileByTaps(CT2DialogBar* bar, const std::string& shot, const CString& first,
                                        const CString& second)
{
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 4); }));
    AnswerNextModal(PersonStep([shot, first, second](CWnd* w) {
        auto* dialog = dynamic_cast<CGPSDlgLogCtrl*>(w);
        ASSERT_NE(dialog, nullptr) << "not the raw-logging dialog";
        vl::ui::test::ProcessEvents();
        AnswerNextModal(PersonStep([shot, first, second](CWnd* v) {
            auto* view = dynamic_cast<CGPSDlgLogView*>(v);
            ASSERT_NE(view, nullptr) << "not the file view";
            CGridCtrl& grid = view->Grid();
            ASSERT_GE(grid.GetRowCount(), 3);
            EXPECT_EQ(grid.GetItemText(1, 0), first);
            EXPECT_EQ(grid.GetItemText(2, 0), second);
            ReceiverShot(v, shot);
            CRect cell;
            ASSERT_TRUE(grid.GetCellRect(1, 0, &cell));
            vl::ui::test::Tap(&grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            CPrompt::ResetTestHook();
            CPrompt::ScriptAnswer(1);   // delete the first file?
            TapAsPerson(view->GetBottomButton(0));
            vl::ui::test::ProcessEvents();
            EXPECT_EQ(grid.GetItemText(1, 0), second) << "the list was not read again";
            TapAsPerson(view->GetBottomButton(1));
        }));
        TapAsPerson(dialog->GetDlgItem(CGPSDlgLogCtrl::IDC_FILES));
        TapShownBottomButton(dialog);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 40000));
}
