/*
 * Asks for the name and description under which a located point is stored. Init has to run before
 * the dialog is shown, because OnInitDialog picks the title and labels by the method and
 * ShowTarget reads the line data. The proposed name comes from the traverse controller and the
 * proposed description from the auto-locator. OnOK takes the edited texts and closes the dialog
 * only when the name passes the check, after which the caller collects them with GetResults.
 */
#include "AutoLocResultsDlg.h"

#include "AutoLocServices.h"
#include "AutoLocator.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kTitlePipe = 15685;
constexpr UINT kTitleWall = 15693;
constexpr UINT kTitleFloor = 16281;
constexpr UINT kTitleCeiling = 16282;
constexpr UINT kOkLabel = 15686;
constexpr UINT kCancelLabel = 15687;
constexpr int kCancelIcon = 594;
constexpr UINT kPipeFirst = 15688;
constexpr UINT kPipeSecond = 15689;
constexpr UINT kTargetName = 15697;
constexpr UINT kTargetDescription = 15698;
constexpr UINT kEditName = 312;
constexpr UINT kEditDescription = 256;

} // namespace

CAutoLocResultsDlg::CAutoLocResultsDlg()
    : CKWDialog(IDD, nullptr), m_pNameEdit(std::make_unique<CEditEx>()),
      m_pDescriptionEdit(std::make_unique<CEditEx>())
{
}

CAutoLocResultsDlg::~CAutoLocResultsDlg() = default;

// The line is borrowed from the auto-locator and must outlive the dialog. A null locator gives no
// line and an empty description.
void CAutoLocResultsDlg::Init(CAutoLocator* locator, int method)
{
    m_Method = method;
    m_pLine = locator ? locator->GetPipeData() : nullptr;
    m_Description = locator ? locator->GetDescription(method) : CString();
}

// Each output may be null. The values are the edited ones only after OnOK; before that they are
// the proposals, with overwrite 0.
void CAutoLocResultsDlg::GetResults(CString* name, CString* description, int* overwrite) const
{
    if (name)
        *name = m_Name;
    if (description)
        *description = m_Description;
    if (overwrite)
        *overwrite = m_Overwrite;
}

BOOL CAutoLocResultsDlg::OnInitDialog()
{
    // The floor title is the default, so kFloor needs no case of its own and an unlisted method
    // gets it too.
    UINT title = kTitleFloor;
    switch (m_Method) {
    case CAutoLocator::kPipe: title = kTitlePipe; break;
    case CAutoLocator::kWall: title = kTitleWall; break;
    case CAutoLocator::kCeiling: title = kTitleCeiling; break;
    default: break;
    }
    SetTitle(CLoadStr(title));
    SetButtonMode(3);
    SetOkButton(CLoadStr(kOkLabel));
    SetCancelButton(CLoadStr(kCancelLabel), kCancelIcon);
    CKWDialog::OnInitDialog();
    struct Labels {
        int method;
        UINT name, description, target;
    };
    // A pipe has no row here and so keeps the labels of the dialog template; the other methods
    // replace all three.
    static const Labels kLabels[] = {{CAutoLocator::kWall, 15694, 15695, 15696},
                                     {CAutoLocator::kFloor, 16283, 15695, 16284},
                                     {CAutoLocator::kCeiling, 16285, 15695, 16286}};
    for (const Labels& l : kLabels) {
        if (l.method != m_Method)
            continue;
        SetDlgItemText(IDC_LABEL_NAME, CLoadStr(l.name));
        SetDlgItemText(IDC_LABEL_DESCRIPTION, CLoadStr(l.description));
        SetDlgItemText(IDC_LABEL_TARGET, CLoadStr(l.target));
    }
    // Without an application or traverse controller no name is proposed and m_Name keeps its
    // value, empty in a new dialog.
    CVLBaseApp* app = GetVLBaseApp();
    if (TraverseCtrlBase* trav = app ? app->GetTraverseCtrlBase() : nullptr)
        m_Name = trav->GetPointId();
    if (m_pNameEdit->SubclassDlgItem(IDC_NAME, this))
        m_pNameEdit->Init(kEditName);
    if (m_pDescriptionEdit->SubclassDlgItem(IDC_DESCRIPTION, this))
        m_pDescriptionEdit->Init(kEditDescription);
    ShowTarget();
    return TRUE;
}

void CAutoLocResultsDlg::ShowTarget()
{
    if (!m_pLine)
        return;
    if (m_Method == CAutoLocator::kPipe) {
        SetDlgItemText(IDC_TARGET_FIRST, CString(CLoadStr(kPipeFirst)) + m_pLine->GetFirstName());
        SetDlgItemText(IDC_TARGET_SECOND, CString(CLoadStr(kPipeSecond)) + m_pLine->GetSecondName());
    } else {
        // Wall, floor and ceiling runs register their design point with StakeTarget when they
        // start, and it is read back here. A pipe run registers no such point, which is why the
        // pipe branch shows the names of the line's ends.
        const Pnt target = AutoLocServices::Get().GetStakeTarget();
        SetDlgItemText(IDC_TARGET_FIRST, CString(CLoadStr(kTargetName)) + target.GetIdTxt());
        SetDlgItemText(IDC_TARGET_SECOND, CString(CLoadStr(kTargetDescription)) + target.GetDesc());
    }
    SetDlgItemText(IDC_NAME, m_Name);
    SetDlgItemText(IDC_DESCRIPTION, m_Description);
}

// Both texts are read before the check, so a refused name leaves them as typed for another try.
void CAutoLocResultsDlg::OnOK()
{
    GetDlgItemText(IDC_NAME, m_Name);
    GetDlgItemText(IDC_DESCRIPTION, m_Description);
    CVLBaseApp* app = GetVLBaseApp();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    // The check also fills m_Overwrite, which GetResults passes on to the caller. Returning
    // without the base OnOK keeps the modal dialog open.
    if (store && !store->CheckNewPointId(m_Name, &m_Overwrite, 1))
        return;
    CKWDialog::OnOK();
}
