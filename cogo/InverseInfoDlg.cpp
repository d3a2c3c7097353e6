/*
 * Shows one of three report texts handed in by the caller, for metres, feet or US survey feet, and
 * swaps the text when another unit is chosen in the combo. ShowReport stores the texts and the
 * starting unit before it runs the dialog, because OnInitDialog fills the controls from them.
 * Later changes go through SelectUnit, which keeps the combo and the text in step. The controls
 * are placed at the first paint, while m_nLayoutPending is set.
 */
#include "InverseInfoDlg.h"

#include "Dc.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

namespace {

UINT TemplateForSetting()
{
    CVLBaseApp* app = GetVLBaseApp();
    return (app && app->IsLargeFont() == 1) ? CInverseInfoDlg::IDD_LARGE : CInverseInfoDlg::IDD;
}

// Slot of a unit in m_Reports: 1 gives 0, 2 gives 1 and 4 gives 2. Other values fall to slot 0, so
// the index stays within the three texts.
int Index(int unit)
{
    return unit == 2 ? 1 : unit == 4 ? 2 : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CInverseInfoDlg, CKWDialog)
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(CInverseInfoDlg::IDC_UNIT, &CInverseInfoDlg::OnUnitChange)
    ON_EN_SETFOCUS(CInverseInfoDlg::IDC_REPORT, &CInverseInfoDlg::OnReportFocus)
END_MESSAGE_MAP()

CInverseInfoDlg::CInverseInfoDlg(CWnd* parent) : CKWDialog(TemplateForSetting(), parent) {}

CInverseInfoDlg::~CInverseInfoDlg() = default;

INT_PTR CInverseInfoDlg::ShowReport(LPCTSTR title, LPCTSTR metres, LPCTSTR feet, LPCTSTR usFeet, int unit)
{
    SetTitle(title);
    m_Reports[0] = metres ? metres : L"";
    m_Reports[1] = feet ? feet : L"";
    m_Reports[2] = usFeet ? usFeet : L"";
    // The family of the unit; the nearest offered one for any other.
    const int base = CSurveyUtilityBase::GetUnitLenBase(unit);
    m_Unit = base == 2 || base == 4 ? base : 1;
    return DoModal();
}

CString CInverseInfoDlg::GetShownReport() const
{
    return m_Reports[Index(m_Unit)];
}

void CInverseInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPORT, m_Report);
    DDX_Control(pDX, IDC_UNIT, m_UnitCombo);
}

BOOL CInverseInfoDlg::OnInitDialog()
{
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    UpdateData(FALSE);
    m_Report.SetFontName(L"Courier New");
    m_Report.SetReadOnly(TRUE);
    m_UnitCombo.AddStringWithData(CString(CLoadStr(IDS_METRES)), 1);
    m_UnitCombo.AddStringWithData(CString(CLoadStr(IDS_FEET)), 2);
    m_UnitCombo.AddStringWithData(CString(CLoadStr(IDS_US_FEET)), 4);
    // The combo must have its three entries by now: this call selects one by its data value and
    // also writes the first text.
    SelectUnit(m_Unit);
    m_nLayoutPending = 1;
    return TRUE;
}

void CInverseInfoDlg::SelectUnit(int unit)
{
    m_Unit = unit == 2 || unit == 4 ? unit : 1;
    // Left out when the combo already shows the unit, as it does after the user's own choice.
    if (m_UnitCombo.GetSafeHwnd() && m_UnitCombo.GetSelectedData() != m_Unit)
        m_UnitCombo.SelectByData(m_Unit, TRUE);
    if (m_Report.GetSafeHwnd())
        m_Report.SetWindowText(GetShownReport());
}

void CInverseInfoDlg::OnUnitChange()
{
    const long data = m_UnitCombo.GetSelectedData();
    if (data > 0)
        SelectUnit(static_cast<int>(data));
}

void CInverseInfoDlg::OnReportFocus()
{
    // Read-only: no selection, and the focus goes on to the bottom button.
    m_Report.SetSel(-1, 0);
    m_Report.ScrollCaret();
    if (CWnd* second = GetDlgItem(IDC_SECOND_BUTTON))
        second->SetFocus();
}

void CInverseInfoDlg::LayoutControls()
{
    const CHiDpi dpi = AppScaling();
    CRect content;
    GetClientRect(&content);
    LayoutFrame(content);
    const int gap = dpi.ScaleY(2);
    const int comboH = dpi.ScaleY(22);
    // The report gets what the combo row leaves. With content from 0 to 200, a combo of 22 and
    // gaps of 2, it ends at 174 and the combo runs from 176 to 198.
    CRect report(content.left + dpi.ScaleX(1), content.top + dpi.ScaleY(1), content.right - dpi.ScaleX(1),
                 content.bottom - comboH - 2 * gap);
    if (m_Report.GetSafeHwnd())
        m_Report.MoveWindow(&report);
    if (m_UnitCombo.GetSafeHwnd())
        m_UnitCombo.MoveWithDropHeight(nullptr, report.left, report.bottom + gap, report.Width(), comboH,
                                       SWP_NOZORDER);
    if (CWnd* check = GetDlgItem(IDC_CHECK))
        check->ShowWindow(SW_HIDE);
    m_nLayoutPending = 0;
}

void CInverseInfoDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_nLayoutPending)
        LayoutControls();
    OnPaintContent(&dc);
}
