#include "AsciiOutSpecDlg.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutFormatDlg.h"
#include "IoDialogLayout.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "VLBaseApp.h"

namespace {

void FillCodes(CComboEx& list, int count, bool (*text)(int, CString*))
{
    list.ResetContent();
    for (int code = 0; code < count; ++code) {
        CString shown;
        if (text(code, &shown))
            list.AddStringWithData(shown, code);
    }
}

bool DelimiterName(int code, CString* text)
{
    return CAsciiOutSpec::DelimiterText(code, text, nullptr);
}

} // namespace

BEGIN_MESSAGE_MAP(CAsciiOutSpecDlg, CKWDialog)
    ON_BN_CLICKED(CAsciiOutSpecDlg::IDC_NEW, &CAsciiOutSpecDlg::OnNewFormat)
    ON_BN_CLICKED(CAsciiOutSpecDlg::IDC_EDIT, &CAsciiOutSpecDlg::OnEditFormat)
    ON_BN_CLICKED(CAsciiOutSpecDlg::IDC_DELETE, &CAsciiOutSpecDlg::OnDeleteFormat)
    ON_CBN_SELCHANGE(CAsciiOutSpecDlg::IDC_FORMAT, &CAsciiOutSpecDlg::OnFormatChanged)
END_MESSAGE_MAP()

CAsciiOutSpecDlg::CAsciiOutSpecDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
}

CAsciiOutSpecDlg::~CAsciiOutSpecDlg() = default;

void CAsciiOutSpecDlg::LoadFrom(const CAsciiOutSpec* spec, CAsciiOutFormatCollection* formats)
{
    if (!spec)
        return;
    m_strSelection = spec->m_Selection;
    m_nPrecision = spec->m_Precision;
    m_nDelimiter = spec->m_Delimiter;
    m_nAngle = spec->m_AngularFormat;
    m_bHeader = spec->m_IncludeHeader;
    m_bAveraged = spec->m_IncludeAvgMeas;
    m_strFormat = spec->m_OutputFormat;
    m_pFormats = formats;
}

int CAsciiOutSpecDlg::StoreTo(CAsciiOutSpec* spec, CString* message) const
{
    if (!spec)
        return 0;
    return spec->Set(m_strSelection, m_nPrecision, m_nDelimiter, m_nAngle, m_bHeader, m_bAveraged, m_strFormat,
                     m_pFormats, message);
}

CAsciiOutSpec CAsciiOutSpecDlg::GetSpec() const
{
    CAsciiOutSpec spec(m_pFormats);
    StoreTo(&spec, nullptr);
    return spec;
}

void CAsciiOutSpecDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SELECTION, m_edSelection);
    DDX_Control(pDX, IDC_PRECISION, m_cbPrecision);
    DDX_Control(pDX, IDC_DELIMITER, m_cbDelimiter);
    DDX_Control(pDX, IDC_ANGLE, m_cbAngle);
    DDX_Control(pDX, IDC_FORMAT, m_cbFormat);
    DDX_Control(pDX, IDC_ENCODING, m_cbEncoding);
    DDX_Text(pDX, IDC_SELECTION, m_strSelection);
    DDX_Check(pDX, IDC_HEADER, m_bHeader);
    DDX_Check(pDX, IDC_AVERAGED, m_bAveraged);
}

BOOL CAsciiOutSpecDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(3);
    CKWDialog::OnInitDialog();
    const struct {
        int id;
        UINT text;
    } labels[] = {{IDC_SELECTION_LABEL, IDS_SELECTION_LABEL}, {IDC_PRECISION_LABEL, IDS_PRECISION_LABEL},
                  {IDC_DELIMITER_LABEL, IDS_DELIMITER_LABEL}, {IDC_ANGLE_LABEL, IDS_ANGLE_LABEL},
                  {IDC_FORMAT_LABEL, IDS_FORMAT_LABEL},       {IDC_ENCODING_LABEL, IDS_ENCODING_LABEL},
                  {IDC_HEADER, IDS_HEADER},                   {IDC_AVERAGED, IDS_AVERAGED}};
    for (const auto& l : labels)
        SetDlgItemText(l.id, CString(CLoadStr(l.text)));
    m_edSelection.Init(EDK_TEXT);
    m_edSelection.LimitText(256);
    FillCodes(m_cbPrecision, 8, CAsciiOutSpec::PrecisionText);
    FillCodes(m_cbDelimiter, 2, DelimiterName);
    FillCodes(m_cbAngle, 2, CAsciiOutSpec::AngularText);
    FillCodes(m_cbEncoding, 2, CAsciiOutSpec::EncodingText);
    m_cbEncoding.SelectByData(ModelServices::Get().GetEncodingType());
    m_btnNew.Initialize(this, IDC_NEW, 0, CString(CLoadStr(IDS_NEW)), 0, 32, 1);
    m_btnEdit.Initialize(this, IDC_EDIT, 0, CString(CLoadStr(IDS_EDIT)), 0, 32, 1);
    m_btnDelete.Initialize(this, IDC_DELETE, 0, CString(CLoadStr(IDS_DELETE)), 0, 32, 1);
    m_btnNew.SetWindowText(CString(CLoadStr(IDS_NEW_TIP)));
    m_btnEdit.SetWindowText(CString(CLoadStr(IDS_EDIT_TIP)));
    m_btnDelete.SetWindowText(CString(CLoadStr(IDS_DELETE_TIP)));
    Refresh();
    m_edSelection.SetFocus();
    m_edSelection.SetSel(0, -1);
    return FALSE;
}

void CAsciiOutSpecDlg::Refresh()
{
    m_cbPrecision.SelectByData(m_nPrecision);
    m_cbDelimiter.SelectByData(m_nDelimiter);
    m_cbAngle.SelectByData(m_nAngle);
    m_cbFormat.ResetContent();
    int chosen = -1;
    const int count = m_pFormats ? m_pFormats->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        m_cbFormat.AddStringWithData(m_pFormats->GetAt(i)->m_Name, i);
    const CAsciiOutFormat* format = m_pFormats ? m_pFormats->Find(m_strFormat, &chosen) : nullptr;
    m_cbFormat.SetCurSel(chosen);
    // Only user formats can be changed or deleted.
    const BOOL userFormat = format && format->m_BuiltIn == 0;
    m_btnEdit.EnableWindow(userFormat);
    m_btnDelete.EnableWindow(userFormat);
    UpdateData(FALSE);
}

bool CAsciiOutSpecDlg::ReadControls()
{
    if (!UpdateData(TRUE))
        return false;
    if (m_cbPrecision.GetSelectedData() >= 0)
        m_nPrecision = static_cast<int>(m_cbPrecision.GetSelectedData());
    if (m_cbDelimiter.GetSelectedData() >= 0)
        m_nDelimiter = static_cast<int>(m_cbDelimiter.GetSelectedData());
    if (m_cbAngle.GetSelectedData() >= 0)
        m_nAngle = static_cast<int>(m_cbAngle.GetSelectedData());
    // The encoding is a program setting: it changes at once, also when the
    // dialog is cancelled later.
    if (m_cbEncoding.GetSelectedData() >= 0)
        ModelServices::Get().SetEncodingType(static_cast<int>(m_cbEncoding.GetSelectedData()));
    return true;
}

void CAsciiOutSpecDlg::OnNewFormat()
{
    if (!ReadControls() || !m_pFormats)
        return;
    auto* format = new CAsciiOutFormat;
    CAsciiOutFormatDlg editor(this);
    editor.Load(1, format, m_pFormats);
    if (editor.DoModal() == IDOK) {
        const CString name = editor.m_strName;
        if (editor.ApplyTo(format))
            m_strFormat = name;
        else
            delete format;
    } else {
        delete format;
    }
    Refresh();
}

void CAsciiOutSpecDlg::OnEditFormat()
{
    if (!ReadControls() || !m_pFormats)
        return;
    if (CAsciiOutFormat* format = m_pFormats->Find(m_strFormat)) {
        CAsciiOutFormatDlg editor(this);
        editor.Load(0, format, nullptr);
        if (editor.DoModal() == IDOK)
            editor.ApplyTo(format);
    }
    Refresh();
}

void CAsciiOutSpecDlg::OnDeleteFormat()
{
    if (!ReadControls() || !m_pFormats)
        return;
    int index = -1;
    if (m_pFormats->Find(m_strFormat, &index)) {
        m_pFormats->RemoveAt(index);
        const CAsciiOutFormat* first = m_pFormats->GetAt(0);
        m_strFormat = first ? first->m_Name : CString();
    }
    Refresh();
}

void CAsciiOutSpecDlg::OnFormatChanged()
{
    if (!ReadControls())
        return;
    m_strFormat = m_cbFormat.GetSelectedText();
    Refresh();
}

void CAsciiOutSpecDlg::OnOK()
{
    if (!ReadControls())
        return;
    CKWDialog::OnOK();
}
