/*
 * Lets the user pick a table field from a list whose first row means no field. SetFields has to
 * run before the dialog is shown, because OnInitDialog reads the borrowed field table and the type
 * name once to fill the text and the list. OnOK stores the selected row, and GetChosenField
 * subtracts one to turn it into a field index.
 */
#include "ImportShapeDlg.h"

#include "HiDpi.h"
#include "ImportShape.h"
#include "LoadStr.h"

CImportShapeDlg::CImportShapeDlg(CWnd* parent) : CKWDialog(IDD, parent)
{
    SetContentFill(0);
}

CImportShapeDlg::~CImportShapeDlg() = default;

void CImportShapeDlg::SetFields(const std::vector<std::unique_ptr<CShapeDBFRecordInfo>>* fields,
                                const CString& typeName)
{
    m_pFields = fields;
    m_TypeName = typeName;
}

void CImportShapeDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ATTRIBUTE, m_cbAttribute);
}

BOOL CImportShapeDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(CImportShape::IDS_DIALOG_TITLE)));
    CKWDialog::OnInitDialog();
    PlaceDialog();
    CString text;
    text.Format(CString(CLoadStr(CImportShape::IDS_DIALOG_TEXT)), m_TypeName.GetString());
    SetDlgItemText(IDC_TEXT, text);
    m_cbAttribute.ResetContent();
    m_cbAttribute.AddStringWithData(CString(CLoadStr(CImportShape::IDS_NO_ATTRIBUTE)), 0);
    if (m_pFields) {
        // Row 0 is taken by the entry above, so field 0 gets data 1 and field 2 gets data 3.
        long at = 1;
        for (const auto& field : *m_pFields)
            m_cbAttribute.AddStringWithData(field->m_Name, at++);
    }
    m_cbAttribute.SetCurSel(0);
    LayoutControls();
    return TRUE;
}

void CImportShapeDlg::LayoutControls()
{
    // A size message can arrive before DoDataExchange has attached the list, when there is nothing
    // to place yet.
    if (!m_cbAttribute.GetSafeHwnd())
        return;
    // The text over the list, both across the content area in either
    // orientation.
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int margin = dpi.ScaleX(8);
    const int width = content.Width() - 2 * margin;
    if (CWnd* label = GetDlgItem(IDC_TEXT))
        label->MoveWindow(content.left + margin, content.top + dpi.ScaleY(12), width, dpi.ScaleY(48));
    m_cbAttribute.MoveWithDropHeight(nullptr, content.left + margin, content.top + dpi.ScaleY(68), width,
                                     dpi.ScaleY(240), SWP_NOZORDER);
}

void CImportShapeDlg::OnSize(UINT type, int cx, int cy)
{
    CKWDialog::OnSize(type, cx, cy);
    LayoutControls();
}

void CImportShapeDlg::OnOK()
{
    const int selected = m_cbAttribute.GetCurSel();
    // No selection counts as row 0, so GetChosenField gives -1; row 3 gives field 2.
    m_Chosen = selected < 0 ? 0 : selected;
    CKWDialog::OnOK();
}
