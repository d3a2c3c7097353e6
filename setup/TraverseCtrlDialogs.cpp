// The setup dialogs the traverse controller holds: the occupy-point and
// laser-meter dialogs it opens modeless, the backsight summary it runs
// modally, the multiple-backsight dialog and the occupy-room dialog, and
// their retirement (a dialog hands back from inside its own handler, so its
// object is deleted later, never under that handler).
#include "TraverseCtrl.h"

#include "ModeDialogs.h"
#include "T2Host.h"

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

int TraverseCtrl::OpenSetupDialog(int action)
{
    // Until the occupy-point dialog is built, occupying a point takes it as
    // the station with the instrument height in force and the circle as it
    // reads (azimuth 0 at circle reading 0).
    // Only a point proposed as the new station is occupied; the setup in
    // force stays as it is.
    COrientate& setup = m_SetupRec.m_Orientation;
    if (action != kSetupOccupy || !setup.GetStationPoint() || setup.GetStationPoint() == m_Orientation.GetStationPoint())
        return 0;
    setup.m_InstrumentHeight = m_Orientation.m_InstrumentHeight;
    setup.m_BacksightObs = Shot{0.0, 90.0, Pnt::kUnset, 0.0};
    setup.m_ObservationSet = 1;
    const int circleMode = m_SetupRec.m_CircleMode;
    m_SetupRec.m_CircleMode = structSetupRec::kCircleLeave;
    AcceptSetup(0, 0.0, 1);
    m_SetupRec.m_CircleMode = circleMode;
    GetT2Host()->InitMeasuringBar();
    return 1;
}

int TraverseCtrl::TakeSetupDialogRecord()
{
    return 0;
}

int TraverseCtrl::TakeDistoDialogRecord()
{
    return 0;
}

int TraverseCtrl::RunSummaryDialog(structSetupRec* record)
{
    (void)record;
    return 2;
}

void TraverseCtrl::RetireSetupDialog() {}
void TraverseCtrl::RetireDistoSetupDialog() {}

int TraverseCtrl::StartOccupyRoom(const CString& title)
{
    (void)title;
    return 0;
}

int TraverseCtrl::ShotToOccupyRoom(const Shot* shot, const CString& title)
{
    (void)shot;
    (void)title;
    return 0;
}

void TraverseCtrl::ReleaseDialogs()
{
    RetireSetupDialog();
    RetireDistoSetupDialog();
    RetireMultiBacksightDialog();
    DeleteRetiredDialogs();
    delete m_pAngleOffsetDlg;
    delete m_pLineIntersectDlg;
    delete m_pLineAngOffsetDlg;
    delete m_pLineDistOffsetDlg;
    delete m_pLinePerpPntDlg;
}
