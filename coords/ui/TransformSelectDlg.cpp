/*
 * Asks which points to move and leaves the answer in three public members for the caller to read
 * after OK. The check box handler keeps the range edit in step with its box, both at the start and
 * on each click. OnOK copies the check states, while the range text travels through
 * DoDataExchange.
 */
#include "TransformSelectDlg.h"

#include "LoadStr.h"
#include "VLBaseApp.h"

namespace {

enum : int { kButtonsOkCancel = 3 };

UINT SelectTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CTransformSelectDlg::IDD_LANDSCAPE : CTransformSelectDlg::IDD_PORTRAIT;
}

} // namespace

BEGIN_MESSAGE_MAP(CTransformSelectDlg, CKWDialog)
    ON_BN_CLICKED(IDC_RANGE_CHECK, &CTransformSelectDlg::OnRangeCheck)
END_MESSAGE_MAP()

CTransformSelectDlg::CTransformSelectDlg(CWnd* parent) : CKWDialog(SelectTemplate(), parent) {}

CTransformSelectDlg::~CTransformSelectDlg() = default;

void CTransformSelectDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RAW_POINTS, m_RawPoints);
    DDX_Control(pDX, IDC_RANGE_CHECK, m_RangeCheck);
    DDX_Control(pDX, IDC_RANGE, m_RangeEdit);
    DDX_Text(pDX, IDC_RANGE, m_Range);
}

BOOL CTransformSelectDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    // The controls are used after this base call, since it runs the data exchange that attaches
    // them to their members.
    CKWDialog::OnInitDialog();
    m_RangeEdit.LimitText(RANGE_LIMIT);
    m_RawPoints.SetCheck(BST_UNCHECKED);
    m_RangeCheck.SetCheck(BST_UNCHECKED);
    // SetCheck sends no click message, so the handler is called directly to empty and disable the
    // edit.
    OnRangeCheck();
    return TRUE;
}

void CTransformSelectDlg::OnRangeCheck()
{
    const bool on = m_RangeCheck.GetCheck() == BST_CHECKED;
    if (!on)
        m_RangeEdit.SetWindowText(L"");
    m_RangeEdit.EnableWindow(on ? TRUE : FALSE);
}

void CTransformSelectDlg::OnOK()
{
    m_UseRawPoints = m_RawPoints.GetCheck() == BST_CHECKED ? 1 : 0;
    m_UseRange = m_RangeCheck.GetCheck() == BST_CHECKED ? 1 : 0;
    CKWDialog::OnOK();
}

void CTransformSelectDlg::OnPaint()
{
    if (m_nLayoutPending) {
        // Each control keeps its place and height and is widened so that its
        // right margin equals its left one.
        CRect client;
        GetClientRect(&client);
        for (CWnd* control : {static_cast<CWnd*>(&m_RawPoints), static_cast<CWnd*>(&m_RangeCheck),
                              static_cast<CWnd*>(&m_RangeEdit)}) {
            if (!control->GetSafeHwnd())
                continue;
            CRect rc;
            control->GetWindowRect(&rc);
            ScreenToClient(&rc);
            // With a client width of 240 and a left edge at 12 the width becomes 216, so the
            // control ends at 228. A page too narrow for both margins leaves the control as it is.
            const int width = client.Width() - 2 * rc.left;
            if (width > 0)
                control->MoveWindow(rc.left, rc.top, width, rc.Height());
        }
    }
    CKWDialog::OnPaint();
}
