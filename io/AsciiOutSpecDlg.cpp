#include "AsciiOutSpecDlg.h"

#include "AsciiOutFormatCollection.h"
#include "IoDialogLayout.h"
#include "LoadStr.h"

CAsciiOutSpecDlg::CAsciiOutSpecDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CAsciiOutSpecDlg::~CAsciiOutSpecDlg() = default;

void CAsciiOutSpecDlg::Init(const CAsciiOutSpec& spec, CAsciiOutFormatCollection* formats)
{
    m_spec.CopyFrom(spec);
    m_pFormats = formats;
}

void CAsciiOutSpecDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FORMAT_LABEL, m_stLabel);
    DDX_Control(pDX, IDC_FORMAT, m_cbFormat);
}

BOOL CAsciiOutSpecDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
    CKWDialog::OnInitDialog();

    SetDlgItemText(IDC_FORMAT_LABEL, CLoadStr(IDS_FORMAT_LABEL));
    m_stLabel.SetBold(TRUE);
    const int count = m_pFormats ? m_pFormats->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        m_cbFormat.AddString(m_pFormats->GetFormatName(i));
    // The chosen format is preselected; otherwise the first one.
    const int chosen = m_pFormats ? m_pFormats->FindFormat(m_spec.GetOutputFormatName()) : -1;
    if (count > 0)
        m_cbFormat.SetCurSel(chosen >= 0 ? chosen : 0);
    SetDlgItemText(IDC_NOTE, CLoadStr(count > 0 ? IDS_NOTE : IDS_NO_FORMATS));
    // Without a format there is nothing to export.
    if (CWnd* ok = GetDlgItem(IDC_FIRST_BUTTON))
        ok->EnableWindow(count > 0);
    m_cbFormat.EnableWindow(count > 0);
    vl::io::StretchToClient(this, {IDC_FORMAT_LABEL, IDC_FORMAT, IDC_NOTE});
    return TRUE;
}

void CAsciiOutSpecDlg::OnOK()
{
    const int sel = m_cbFormat.GetCurSel();
    if (!m_pFormats || sel < 0 || sel >= m_pFormats->GetCount())
        return;
    m_spec.SetOutputFormatName(m_pFormats->GetFormatName(sel));
    CKWDialog::OnOK();
}
