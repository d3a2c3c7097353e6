/*
 * Asks for one positive height, keeping the number in m_Height and its text in the edit field.
 * When the field loses the focus, the text is parsed into the number and written back in project
 * format, so the two agree. OK runs the same step first and closes the dialog only with a height
 * above zero.
 */
#include "VolumeHeightDlg.h"

#include "InspectionUi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kEditText = 256;
constexpr UINT kIconOk = 594, kIconOkDisabled = 628;
constexpr int kPromptSound = 4;

} // namespace

BEGIN_MESSAGE_MAP(CVolumeHeightDlg, CKWDialog)
    ON_EN_KILLFOCUS(CVolumeHeightDlg::IDC_HEIGHT, &CVolumeHeightDlg::OnHeightKillFocus)
END_MESSAGE_MAP()

CVolumeHeightDlg::CVolumeHeightDlg()
    : CKWDialog(vl::inspection::IsLandscapeScreen() ? IDD_LANDSCAPE : IDD, nullptr)
{
}

void CVolumeHeightDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HEIGHT, m_HeightText);
}

BOOL CVolumeHeightDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    CKWDialog::OnInitDialog();
    m_HeightEdit.SubclassDlgItem(IDC_HEIGHT, this);
    m_HeightEdit.Init(kEditText, this);
    ShowHeight();
    m_HeightEdit.SetFocus();
    m_HeightEdit.SetSel(0, -1);
    // FALSE tells the dialog manager that the focus is already set, so it stays on the height
    // field.
    return FALSE;
}

void CVolumeHeightDlg::ShowHeight()
{
    m_HeightText = vl::inspection::ProjectLength(m_Height);
    UpdateData(FALSE);
}

void CVolumeHeightDlg::OnHeightKillFocus()
{
    UpdateData(TRUE);
    m_Height = vl::inspection::ParseProjectLength(m_HeightText);
    ShowHeight();
}

void CVolumeHeightDlg::OnOK()
{
    // The typed text counts even when the field still has the focus.
    OnHeightKillFocus();
    // Written as a negation so that NaN is refused along with 0 and -2.5; the dialog then stays
    // open.
    if (!(m_Height > 0.0)) {
        CPrompt prompt(GetTitle(), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_HEIGHT_NOT_POSITIVE)), CString(), nullptr, kIconOk,
                                kIconOkDisabled);
        return;
    }
    CKWDialog::OnOK();
}
