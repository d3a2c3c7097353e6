// Stand-in: the owner of the modeless rotate, translate and scale dialog.
// Until the dialog is built the owner only counts its calls in m_Calls.
#include "Transform.h"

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

void CTransform::DestroyRtsDialog()
{
}
