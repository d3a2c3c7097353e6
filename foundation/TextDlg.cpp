#include "TextDlg.h"

#include "Dc.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

namespace {
CHiDpi& Dpi()
{
    static CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : standard;
}

UINT TemplateForFontSetting()
{
    CVLBaseApp* app = GetVLBaseApp();
    return (app && app->IsLargeFont() == 1) ? CTextDlg::IDD_TEXT_LARGE : CTextDlg::IDD_TEXT;
}
} // namespace

BEGIN_MESSAGE_MAP(CTextDlg, CKWDialog)
    ON_WM_PAINT()
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CTextDlg::OnThirdButton)
    ON_EN_SETFOCUS(CTextDlg::IDC_TEXT, &CTextDlg::OnTextSetFocus)
    ON_BN_CLICKED(CTextDlg::IDC_CHECK, &CTextDlg::OnCheckClicked)
END_MESSAGE_MAP()

CTextDlg::CTextDlg(CWnd* pParent) : CKWDialog(TemplateForFontSetting(), pParent) {}

CTextDlg::~CTextDlg() = default;

INT_PTR CTextDlg::ShowText(LPCTSTR title, LPCTSTR text, int keepButtons, LPCTSTR checkLabel)
{
    SetTitle(title);
    m_strText = text ? text : L"";
    m_nKeepButtons = keepButtons;
    m_strCheckLabel = checkLabel ? checkLabel : L"";
    m_nHasCheckLabel = m_strCheckLabel.IsEmpty() ? 0 : 1;
    return DoModal();
}

void CTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT, m_editText);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    DDX_Check(pDX, IDC_CHECK, m_nCheck);
    DDX_Control(pDX, IDC_CHECK, m_btnCheck);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CTextDlg::OnInitDialog()
{
    if (!m_nKeepButtons) {
        SetButtonMode(2);
        SetCancelButton(GetStockCaption26296());
    }
    CKWDialog::OnInitDialog();
    UpdateData(FALSE);
    m_editText.SetFontName(L"Courier New");
    m_editText.SetSel(-1, m_strText.GetLength());
    m_editText.ScrollCaret();
    m_editText.SetReadOnly(TRUE);
    m_nLayoutPending = 1;
    return TRUE;
}

void CTextDlg::OnThirdButton()
{
    UpdateData(TRUE);
    EndDialog(IDC_THIRD_BUTTON);
}

void CTextDlg::OnCheckClicked() { m_nCheck = static_cast<int>(IsDlgButtonChecked(IDC_CHECK)); }

void CTextDlg::OnTextSetFocus()
{
    // The text is read-only: no selection, and the focus goes on to the
    // second bottom button.
    m_editText.SetSel(-1, m_editText.GetWindowTextLength());
    m_editText.ScrollCaret();
    if (CWnd* second = GetDlgItem(IDC_SECOND_BUTTON))
        second->SetFocus();
}

void CTextDlg::ComputeLayout(const CRect& content, int checkHeight, const CHiDpi& dpi, CRect& text, CRect& check)
{
    const int left = content.left + dpi.ScaleX(1);
    const int top = content.top + dpi.ScaleY(1);
    const int width = content.Width() - dpi.ScaleX(2);
    if (checkHeight > 0) {
        text = CRect(left, top, left + width, top + content.Height() - dpi.ScaleY(3) - checkHeight);
        const int checkLeft = content.left + dpi.ScaleX(10);
        const int checkTop = content.bottom - dpi.ScaleY(20);
        check = CRect(checkLeft, checkTop, checkLeft + content.Width() - dpi.ScaleX(10), checkTop + checkHeight);
    } else {
        text = CRect(left, top, left + width, top + content.Height() - dpi.ScaleY(2));
        check = CRect();
    }
}

void CTextDlg::LayoutControls()
{
    const CHiDpi& dpi = Dpi();
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    int checkHeight = 0;
    if (m_nHasCheckLabel && m_btnCheck.GetSafeHwnd()) {
        // The label's height when it wraps in the width beside the box.
        CDC* checkDC = m_btnCheck.GetDC();
        CDC memory;
        memory.CreateCompatibleDC(checkDC);
        CFont* old = nullptr;
        if (CFont* font = m_btnCheck.GetFont())
            old = memory.SelectObject(font);
        CRect measure(0, 0, (content.Width() - dpi.ScaleX(10)) - dpi.ScaleX(25), 0);
        memory.DrawText(m_strCheckLabel, &measure, DT_WORDBREAK | DT_CALCRECT);
        const int labelHeight = measure.Height();
        if (old)
            memory.SelectObject(old);
        m_btnCheck.ReleaseDC(checkDC);
        checkHeight = labelHeight + dpi.ScaleY(8);
    }
    CRect text, check;
    ComputeLayout(content, checkHeight, dpi, text, check);
    if (m_editText.GetSafeHwnd())
        m_editText.MoveWindow(&text);
    if (m_btnCheck.GetSafeHwnd()) {
        if (checkHeight > 0) {
            m_btnCheck.MoveWindow(&check);
            m_btnCheck.SetWindowText(m_strCheckLabel);
            m_btnCheck.ShowWindow(SW_SHOW);
        } else {
            m_btnCheck.ShowWindow(SW_HIDE);
        }
    }
    if (m_list.GetSafeHwnd())
        m_list.ShowWindow(SW_HIDE);
    m_nLayoutPending = 0;
}

void CTextDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_nLayoutPending)
        LayoutControls();
    OnPaintContent(&dc);
}
