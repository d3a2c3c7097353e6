// The owner of the modeless match-points dialog: one dialog at a time,
// created on opening and deleted when its close message comes back; the
// point database dialog that opened it is shown again afterwards, else the
// menu resumes.
#include "GridCtrl.h"
#include "Transform.h"
#include "TransformControlRTSDlg.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {
enum : UINT { kRtsOwnerPointDatabase = 1573, kRtsOwnerResumeMenu = 2589 };
} // namespace

void CTransform::ShowRtsDialog(CGridCtrl* opener)
{
    if (!m_RtsDlg) {
        auto* dialog = new CTransformControlRTSDlg;
        dialog->ShowModeless(1);
        if (!dialog->GetSafeHwnd()) {
            delete dialog;
            return;
        }
        m_RtsDlg = dialog;
    } else {
        m_RtsDlg->ShowModeless(1);
    }
    m_RtsOpener = opener;
    m_RtsDlg->OpenWithTransform(this, opener);
}

void CTransform::OnRtsDialogClosed()
{
    DestroyRtsDialog();
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (frame && frame->GetSafeHwnd()) {
        if (m_RtsOpener)
            frame->SendMessage(WM_COMMAND, kRtsOwnerPointDatabase, 0);
        else
            frame->PostMessage(WM_COMMAND, kRtsOwnerResumeMenu, 0);
    }
    m_RtsOpener = nullptr;
}

void CTransform::DestroyRtsDialog()
{
    CTransformControlRTSDlg* dialog = m_RtsDlg;
    m_RtsDlg = nullptr;
    if (!dialog)
        return;
    dialog->CloseModeless();
    delete dialog;
}
