/*
 * Fills a close-only notice dialog from string ids that the constructor keeps, since the texts are
 * loaded when the dialog opens. OnInitDialog sets title and buttons, runs the base step, then
 * fills and stretches the controls; DoDataExchange binds the one control that is set bold.
 */
#include "DlgFormatNotice.h"

#include "IoDialogLayout.h"
#include "LoadStr.h"

CDlgFormatNotice::CDlgFormatNotice(UINT templateId, UINT titleId, UINT messageId, UINT folderLabelId, CWnd* parent)
    : CKWDialog(templateId, parent), m_nTitleId(titleId), m_nMessageId(messageId), m_nFolderLabelId(folderLabelId)
{
}

void CDlgFormatNotice::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE, m_stMessage);
}

BOOL CDlgFormatNotice::OnInitDialog()
{
    // Only the second bottom button, with the base's stock "close" caption.
    SetTitle(CLoadStr(m_nTitleId));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_MESSAGE, CLoadStr(m_nMessageId));
    SetDlgItemText(IDC_FOLDER_LABEL, CLoadStr(m_nFolderLabelId));
    SetDlgItemText(IDC_FOLDER, m_strFolder);
    m_stMessage.SetBold(TRUE);
    vl::io::StretchToClient(this, {IDC_MESSAGE, IDC_FOLDER_LABEL, IDC_FOLDER});
    return TRUE;
}
