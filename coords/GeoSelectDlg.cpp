#include "GeoSelectDlg.h"

#include "CoordsServices.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "VLBaseApp.h"

CGeoSelectDlg::CGeoSelectDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(3);
}

CGeoSelectDlg::~CGeoSelectDlg() = default;

void CGeoSelectDlg::SetSelection(int mode, LPCTSTR current, const CStringArray* recent, LPCTSTR key, int vertType,
                                 LPCTSTR vertName)
{
    m_nMode = mode;
    m_strCurrent = current ? current : L"";
    m_Recent.RemoveAll();
    if (recent)
        for (INT_PTR i = 0; i < recent->GetSize(); ++i)
            m_Recent.Add(recent->GetAt(i));
    m_strKey = key ? key : L"";
    m_nVertType = vertType;
    m_strVertName = vertName ? vertName : L"";
}

void CGeoSelectDlg::GetSelection(CStringArray* recent, CString* key, int* vertType, CString* vertName) const
{
    if (recent) {
        recent->RemoveAll();
        for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
            recent->Add(m_Recent.GetAt(i));
    }
    if (key)
        *key = m_strKey;
    if (vertType)
        *vertType = m_nVertType;
    if (vertName)
        *vertName = m_strVertName;
}

void CGeoSelectDlg::PutKeyFirst()
{
    if (m_strKey.IsEmpty())
        return;
    for (INT_PTR i = m_Recent.GetSize() - 1; i >= 0; --i)
        if (m_Recent.GetAt(i).CompareNoCase(m_strKey) == 0)
            m_Recent.RemoveAt(i);
    m_Recent.InsertAt(0, m_strKey);
}

void CGeoSelectDlg::ApplySelection()
{
    if (!GetVLBaseApp())
        return;
    CCoordsServices& app = CoordsServices::Get();
    PutKeyFirst();
    if (CStringArray* list = app.GetCoordSysList()) {
        list->RemoveAll();
        for (INT_PTR i = 0; i < m_Recent.GetSize(); ++i)
            list->Add(m_Recent.GetAt(i));
    }
    if (!m_strKey.IsEmpty())
        app.SetDatumHorz(m_strKey);
    app.SetDatumVert(m_nVertType, m_strVertName);
}

BOOL CGeoSelectDlg::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    SetDlgItemText(IDC_KEY, m_strKey);
    CString datum;
    datum.Format(L"%d:%s", m_nVertType, (LPCTSTR)m_strVertName);
    SetDlgItemText(IDC_VDATUM, datum);
    return TRUE;
}

void CGeoSelectDlg::OnOK()
{
    CString key;
    GetDlgItemText(IDC_KEY, key);
    key.Trim();
    if (!key.IsEmpty())
        m_strKey = key;
    CString datum;
    GetDlgItemText(IDC_VDATUM, datum);
    int type = 0;
    CString name;
    CGPSPosition::ParseVerticalDatum(datum, &type, &name);
    m_nVertType = type;
    m_strVertName = name;
    PutKeyFirst();
    CKWDialog::OnOK();
}
