// Opens the point database from the main menu as a person does: Menu on the
// topo bar, then Data, then Point Database.
#pragma once

#include "CgPointDBFDlg.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "TopoToolbar1.h"

#include <gtest/gtest.h>

// The point database dialog the taps showed (null, with a failure, when it
// did not show).
inline CCgPointDBFDlg* OpenPointDatabaseByTaps(CMainFrame* frame)
{
    vl::ui::test::AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 7, L"Data"); }));
    vl::ui::test::AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 0, L"Point Database"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    EXPECT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 30000));
    CCgPointDBFDlg* database = frame->GetPointDBFDlg();
    EXPECT_TRUE(database && database->IsWindowVisible());
    // The window is named as the menu names it.
    if (database)
        EXPECT_EQ(database->GetTitle(), CString(L"Point Database"));
    return database && database->IsWindowVisible() ? database : nullptr;
}
