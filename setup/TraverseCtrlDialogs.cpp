// The setup dialogs the traverse controller holds: the occupy-point and
// laser-meter dialogs it opens modeless, the backsight summary it runs
// modally, the multiple-backsight dialog and the occupy-room dialog, and
// their retirement (a dialog hands back from inside its own handler, so its
// object and its window are deleted later, never under that handler).
#include "TraverseCtrl.h"

#include "AngleOffsetDlg.h"
#include "DlgMultiBacksight.h"
#include "LineModeDlg.h"
#include "MultiSetListDlg.h"
#include "MultiSetRoboticListDlg.h"
#include "ModeDialogs.h"
#include "OccupyRoomDlg.h"
#include "OrientateDistoSetupDlg.h"
#include "OrientateResultDlg.h"
#include "OrientateSetupDlg.h"
#include "TraverseCtrlSupport.h"

#include <new>

void TraverseCtrl::DeleteRetiredDialogs()
{
    std::vector<std::function<void()>> retired;
    retired.swap(m_RetiredDialogs);
    for (std::function<void()>& deleteDialog : retired)
        deleteDialog();
}

void TraverseCtrl::RetireMultiBacksightDialog()
{
    CDlgMultiBacksight* dialog = m_pMultiBacksightDlg;
    if (!dialog)
        return;
    m_pMultiBacksightDlg = nullptr;
    dialog->DestroyWindow();
    m_RetiredDialogs.push_back([dialog] { delete dialog; });
}

namespace {

// End code that ends an occupy-room dialog still running.
constexpr int kOccupyRoomEnded = 100;

// Hides the dialog's window when it still has one; the window goes with
// the object, later, outside any of its handlers.
void CloseWindow(CWnd* dialog)
{
    if (dialog && dialog->GetSafeHwnd())
        dialog->ShowWindow(SW_HIDE);
}

} // namespace

void TraverseCtrl::RetireSetupDialog()
{
    COrientateSetupDlg* dialog = m_pSetupDlg;
    if (!dialog)
        return;
    m_pSetupDlg = nullptr;
    CloseWindow(dialog);
    m_RetiredDialogs.push_back([dialog] { delete dialog; });
}

void TraverseCtrl::RetireDistoSetupDialog()
{
    COrientateDistoSetupDlg* dialog = m_pDistoSetupDlg;
    if (!dialog)
        return;
    m_pDistoSetupDlg = nullptr;
    CloseWindow(dialog);
    m_RetiredDialogs.push_back([dialog] { delete dialog; });
}

int TraverseCtrl::OpenSetupDialog(int action)
{
    if (action == kSetupDisto) {
        RetireDistoSetupDialog();
        COrientateDistoSetupDlg* dialog = new (std::nothrow) COrientateDistoSetupDlg(nullptr);
        if (!dialog)
            return 0;
        m_pDistoSetupDlg = dialog;
        dialog->SetSetupRecord(m_SetupRec);
        dialog->ShowModeless(1);
        return 1;
    }
    RetireSetupDialog();
    COrientateSetupDlg* dialog = new (std::nothrow) COrientateSetupDlg(nullptr);
    if (!dialog)
        return 0;
    m_pSetupDlg = dialog;
    dialog->SetSetupRecord(m_SetupRec);
    dialog->m_StartedByConvMultiSet = action == kSetupOccupyMultiSet ? 1 : 0;
    dialog->ShowModeless(1);
    return 1;
}

int TraverseCtrl::TakeSetupDialogRecord()
{
    if (!m_pSetupDlg)
        return 0;
    m_SetupRec = m_pSetupDlg->GetSetupRecord();
    return 1;
}

int TraverseCtrl::TakeDistoDialogRecord()
{
    if (!m_pDistoSetupDlg)
        return 0;
    m_SetupRec = m_pDistoSetupDlg->GetSetupRecord();
    return 1;
}

int TraverseCtrl::RunSummaryDialog(structSetupRec* record)
{
    COrientateResultDlg dialog(nullptr);
    dialog.SetSetupRecord(*record);
    const int answer = static_cast<int>(dialog.DoModal());
    *record = dialog.GetSetupRecord();
    return answer;
}

int TraverseCtrl::StartOccupyRoom(const CString& title)
{
    if (COccupyRoomDlg* held = m_pOccupyRoomDlg) {
        // A run still open ends; its object goes once nothing runs on it.
        m_pOccupyRoomDlg = nullptr;
        if (held->GetSafeHwnd())
            held->EndDialog(kOccupyRoomEnded);
        m_RetiredDialogs.push_back([held] { delete held; });
    }
    COccupyRoomDlg* dialog = new (std::nothrow) COccupyRoomDlg(nullptr);
    if (!dialog)
        return 0;
    m_pOccupyRoomDlg = dialog;
    if (!title.IsEmpty())
        dialog->SetTitle(title);
    dialog->TakeShot(nullptr, 1);
    if (dialog->DoModal() == IDCANCEL) {
        travctl::RestoreBarMode();
        return 0;
    }
    return 1;
}

int TraverseCtrl::ShotToOccupyRoom(const Shot* shot, const CString& title)
{
    COccupyRoomDlg* dialog = m_pOccupyRoomDlg;
    if (!dialog)
        return 0;
    if (!title.IsEmpty())
        dialog->SetTitle(title);
    // The dialog shows again once it holds both shots.
    if (dialog->TakeShot(shot, 0) != 1)
        return 1;
    if (dialog->DoModal() == IDCANCEL) {
        travctl::RestoreBarMode();
        return 0;
    }
    return 1;
}

void TraverseCtrl::ReleaseDialogs()
{
    RetireSetupDialog();
    RetireDistoSetupDialog();
    RetireMultiBacksightDialog();
    DeleteRetiredDialogs();
    delete m_pOccupyRoomDlg;
    m_pOccupyRoomDlg = nullptr;
    delete m_pAngleOffsetDlg;
    delete m_pLineIntersectDlg;
    delete m_pLineAngOffsetDlg;
    delete m_pLineDistOffsetDlg;
    delete m_pLinePerpPntDlg;
    delete m_pMultiSetListDlg;
    m_pMultiSetListDlg = nullptr;
    delete m_pMultiSetRoboticDlg;
    m_pMultiSetRoboticDlg = nullptr;
}

