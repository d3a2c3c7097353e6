// Stand-in: the owners of the two modeless control dialogs (the GNSS
// control-point dialog and the rotate, translate and scale dialog). Until
// the dialogs are built the owners only count their calls in m_Calls.
#include "Transform.h"

void CTransform::ShowControlDialog()
{
    ++m_Calls[CALL_CONTROL_DIALOG];
}

void CTransform::AddMeasuredControlPoint(double latitude, double longitude, double height)
{
    Settings s = GetSettings();
    if (s.Method == METHOD_NONE) {
        s.Method = METHOD_SIMILARITY;
        s.Similarity.Calculate = 1;
        SetSettings(s);
    }
    m_MeasuredControlPoints.push_back({latitude, longitude, height});
    ShowControlDialog();
}

void CTransform::OnControlDialogClosed()
{
    m_ControlDlg = nullptr;
}

void CTransform::ShowRtsDialog(void* opener)
{
    m_RtsOpener = opener;
    ++m_Calls[CALL_RTS_DIALOG];
}

void CTransform::OnRtsDialogClosed()
{
    m_RtsDlg = nullptr;
    m_RtsOpener = nullptr;
}
