// Stand-in: the owner of the modeless GNSS control-point dialog. Until the
// dialog is built the owner only counts its calls in m_Calls.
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

void CTransform::DestroyControlDialog()
{
}
