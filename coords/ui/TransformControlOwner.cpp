// The localisation's owner of the modeless GNSS control-point page: one
// page at a time, created on first use, shown without a modal loop and
// closed and deleted when it posts "TransformControlClose".
#include "CoordsServices.h"
#include "Transform.h"
#include "TransformControlDlg.h"

void CTransform::ShowControlDialog()
{
    if (!m_ControlDlg)
        m_ControlDlg = new CTransformControlDlg;
    m_ControlDlg->ShowModeless();
    m_ControlDlg->OpenWithTransform(this);
}

void CTransform::AddMeasuredControlPoint(double latitude, double longitude, double height)
{
    Settings s = GetSettings();
    if (s.Method == METHOD_NONE) {
        s.Method = METHOD_SIMILARITY;
        s.Similarity.Calculate = 1;
        SetSettings(s);
    }
    // A page that exists keeps its working copies (it may wait for this
    // measurement); a new one takes the localisation's.
    const bool created = m_ControlDlg == nullptr;
    if (created)
        m_ControlDlg = new CTransformControlDlg;
    m_ControlDlg->ShowModeless();
    m_ControlDlg->SetMeasuredPosition(created ? this : nullptr, latitude, longitude, height);
}

void CTransform::OnControlDialogClosed()
{
    DestroyControlDialog();
    // The menu page that opened the dialog waits for it.
    CoordsServices::Get().ResumeSuspendedMenu();
}

void CTransform::DestroyControlDialog()
{
    CTransformControlDlg* dialog = m_ControlDlg;
    m_ControlDlg = nullptr;
    if (!dialog)
        return;
    dialog->CloseModeless();
    delete dialog;
}
