/*
 * Shows one drawing file's name and visibility check box, working on a RecTree node that Edit
 * borrows from the caller until the dialog closes; OnInitDialog copies the node into members,
 * DoDataExchange moves them to and from the controls, and OnOK writes the flag back.
 */
#include "BackGndDXFDlg.h"

#include "BackGndMgrDlg.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

CBackGndDXFDlg::CBackGndDXFDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

INT_PTR CBackGndDXFDlg::Edit(RecTree* node)
{
    m_pNode = node;
    return DoModal();
}

BOOL CBackGndDXFDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(L"DXF_Layer_Manager.htm");
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    if (m_pNode) {
        m_strName = m_pNode->text;
        m_nVisible = m_pNode->fileVisible ? 1 : 0;
    }
    UpdateData(FALSE);
    // The layout is requested once the fields are filled; the placing itself happens in OnPaint.
    OnMoveOrSize();
    return TRUE;
}

void CBackGndDXFDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Check(pDX, IDC_VISIBLE, m_nVisible);
}

void CBackGndDXFDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Only the visibility goes back: the name is the file's and is shown.
    if (m_pNode)
        m_pNode->fileVisible = m_nVisible ? 1 : 0;
    CKWDialog::OnOK();
}

// The name and the check box span the content width of either orientation.
void CBackGndDXFDlg::OnPaint()
{
    // The flag is read before the base paint runs, so the placing below doesn't depend on what the
    // base does with it.
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int margin = dpi.ScaleX(8);
    const int width = content.Width() - 2 * margin;
    for (int id : {static_cast<int>(IDC_NAME_LABEL), static_cast<int>(IDC_NAME), static_cast<int>(IDC_VISIBLE)}) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only left and width change; top and height stay as the template set them.
        control->MoveWindow(content.left + margin, rect.top, width, rect.Height());
    }
}
