/*
 * Asks for the code and description of a new figure and works out the index that goes with the
 * code. OnInitDialog and SetCode fill the members, ShowValues carries them to the controls and
 * ReadControls takes the typed description back, so a handler has to read before it shows.
 */
#include "DlgNewFig.h"

#include "AutomapFile.h"
#include "Figures.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "ProjectFigures.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

IMPLEMENT_DYNCREATE(CDlgNewFig, CKWDialog)

BEGIN_MESSAGE_MAP(CDlgNewFig, CKWDialog)
    ON_BN_CLICKED(CDlgNewFig::IDC_CODE, &CDlgNewFig::OnPickCode)
    ON_EN_KILLFOCUS(CDlgNewFig::IDC_DESCRIPTION, &CDlgNewFig::OnDescriptionLeft)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kHelpPage[] = L"New_Figure.htm";
constexpr UINT kEntryText = 256;

CEdFcfDoc* Library()
{
    CVLBaseApp* app = GetVLBaseApp();
    // Gives null without an open project; SetCode then uses index 0.
    CVLBaseDoc* doc = app && app->IsProjectOpen() ? app->GetProjDocBase() : nullptr;
    return doc ? doc->GetFeatDoc() : nullptr;
}

} // namespace

CDlgNewFig::CDlgNewFig(CWnd* parent) : CKWDialog(IDD, parent) {}

CDlgNewFig::~CDlgNewFig() = default;

BOOL CDlgNewFig::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    m_btnCode.Initialize(this, IDC_CODE, 0, CLoadStr(IDS_CODE), 0, 0, 1);
    m_btnCode.EnableLargeFont(TRUE);
    m_btnCode.SetFlat(FALSE);
    if (GetDlgItem(IDC_DESCRIPTION) && m_editDescription.SubclassDlgItem(IDC_DESCRIPTION, this)) {
        m_editDescription.Init(kEntryText);
        m_editDescription.LimitText(kMaxDescription);
    }
    // A new figure of the figure being measured continues its code; else
    // the topo bar's code is taken.
    CFigures* figures = ProjectFigures();
    const FigInfo* current = figures ? figures->GetCurrentFigure() : nullptr;
    if (current && current->feature) {
        m_Code = current->feature->m_strCode;
        m_Index = figures->GetNextFeatureIndex(current->feature);
    } else {
        PointsServices::Get().GetTopoDescription(m_Code);
        m_Index = 0;
    }
    ShowValues();
    return TRUE;
}

void CDlgNewFig::ShowValues()
{
    // The label carries the code as it is; the button names a missing code
    // by the default entry's text.
    m_Label.Format(L"%s:%d", m_Code.GetString(), m_Index);
    // The label is complete by now, for example "FENCE:2", so GetLabel also works without a
    // window.
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_LABEL, m_Label);
    if (m_btnCode.GetSafeHwnd())
        m_btnCode.SetWindowText(m_Code.IsEmpty() || m_Code == L" " ? CString(CLoadStr(IDS_NO_CODE_VALUE)) : m_Code);
    CString shown;
    GetDlgItemText(IDC_DESCRIPTION, shown);
    if (shown != m_Description)
        SetDlgItemText(IDC_DESCRIPTION, m_Description);
}

void CDlgNewFig::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    CString text;
    GetDlgItemText(IDC_DESCRIPTION, text);
    m_Description = text.Left(kMaxDescription);
}

void CDlgNewFig::SetCode(const CString& code)
{
    m_Code = code;
    CFigures* figures = ProjectFigures();
    CEdFcfDoc* library = Library();
    const FeatureControl* feature = library ? library->FindFeatNotDefault(code) : nullptr;
    // A code the library does not know is kept all the same and gets index 0.
    m_Index = feature && figures ? figures->GetNextFeatureIndex(feature) : 0;
    ShowValues();
}

void CDlgNewFig::OnPickCode()
{
    // The typed description is read first because SetCode ends in ShowValues, which would
    // otherwise overwrite it with the older m_Description. The picker works on a copy, so a
    // cancelled pick leaves m_Code unchanged.
    ReadControls();
    CString code = m_Code;
    if (PointsServices::Get().PickFeatureCode(code) == 1)
        SetCode(code);
}

void CDlgNewFig::OnDescriptionLeft()
{
    // Reading cuts the text to kMaxDescription characters, and showing puts the cut text back into
    // the edit.
    ReadControls();
    ShowValues();
}

void CDlgNewFig::OnOK()
{
    // The description is read while the controls still exist; the getters serve the caller after
    // the dialog has closed.
    ReadControls();
    CKWDialog::OnOK();
}
