// The two import and export dialogs whose formats are not built yet.
#include "DlgExportDXF.h"
#include "DlgImportXYZ.h"

#include "IoDialogLayout.h"
#include "LoadStr.h"

namespace {

// Only the second bottom button, with the base's stock "close" caption.
void SetUpCloseOnly(CKWDialog* dlg, UINT titleId)
{
    // Both dialogs call this before CKWDialog::OnInitDialog and ShowNotice after it, the same
    // order that CDlgFormatNotice uses.
    dlg->SetTitle(CLoadStr(titleId));
    dlg->SetButtonMode(2);
    dlg->SetCancelButton(dlg->GetStockCaption26296());
}

// Needs a created dialog window, and message must already be bound to its control for SetBold.
// Each dialog class has its own control and string ids, so they come in as parameters and one
// helper serves both.
void ShowNotice(CKWDialog* dlg, CStaticEx& message, UINT messageId, UINT labelId, int messageCtl, int labelCtl,
                int folderCtl, const CString& folder)
{
    dlg->SetDlgItemText(messageCtl, CLoadStr(messageId));
    dlg->SetDlgItemText(labelCtl, CLoadStr(labelId));
    dlg->SetDlgItemText(folderCtl, folder);
    message.SetBold(TRUE);
    vl::io::StretchToClient(dlg, {messageCtl, labelCtl, folderCtl});
}

} // namespace

CDlgImportXYZ::CDlgImportXYZ(CWnd* parent) : CKWDialog(IDD, parent) {}

CDlgImportXYZ::~CDlgImportXYZ() = default;

void CDlgImportXYZ::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // ShowNotice later sets this control bold through m_stMessage, so the binding has to exist by
    // then.
    DDX_Control(pDX, IDC_MESSAGE, m_stMessage);
}

BOOL CDlgImportXYZ::OnInitDialog()
{
    SetUpCloseOnly(this, IDS_TITLE);
    CKWDialog::OnInitDialog();
    ShowNotice(this, m_stMessage, IDS_MESSAGE, IDS_FOLDER_LABEL, IDC_MESSAGE, IDC_FOLDER_LABEL, IDC_FOLDER,
               m_strFolder);
    return TRUE;
}

CDlgExportDXF::CDlgExportDXF(CWnd* parent) : CKWDialog(IDD, parent) {}

CDlgExportDXF::~CDlgExportDXF() = default;

void CDlgExportDXF::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MESSAGE, m_stMessage);
}

BOOL CDlgExportDXF::OnInitDialog()
{
    SetUpCloseOnly(this, IDS_TITLE);
    CKWDialog::OnInitDialog();
    // The folder text is copied into the control here, so m_strFolder has to be set before the
    // dialog opens.
    ShowNotice(this, m_stMessage, IDS_MESSAGE, IDS_FOLDER_LABEL, IDC_MESSAGE, IDC_FOLDER_LABEL, IDC_FOLDER,
               m_strFolder);
    return TRUE;
}
