/*
 * Passes a typed number of extra sets to the driver and then hands control to the traverse
 * controller's action dispatcher. Each way out hides the modeless window first and then runs one
 * action code, so the dispatcher can bring up its next step without this window in front. When
 * sets are added, the text is read and handed to the driver before the action runs, because the
 * action goes on with the observation.
 */
#include "MultiSetAddSetDlg.h"

#include "ControlsEdit.h"
#include "T2.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

#include <cmath>

using namespace travctl;

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kTextMax = 256;
constexpr int kActionMenu = 9;
constexpr int kActionFinish = 12;
constexpr int kActionGoOnTurning = 14;
constexpr int kActionGoOnByHand = 15;
// More sets than anyone observes from one station: a typed number beyond it
// is taken as a slip.
constexpr double kSetsMax = 1000.0;

void RunAction(int action)
{
    CVLBaseApp* app = App();
    if (TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr)
        traverse->DoMultiSetAction(action);
}

} // namespace

CMultiSetAddSetDlg::CMultiSetAddSetDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
}

CMultiSetAddSetDlg::~CMultiSetAddSetDlg() = default;

void CMultiSetAddSetDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SETS, m_SetsText);
}

BOOL CMultiSetAddSetDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    // The first button ends the observation (after its question): it carries
    // the stock cancel label and icon.
    SetOkButton(GetStockCaption26291(), IDI_CANCEL, IDI_CANCEL_DISABLED);
    SetCancelButton(Text(IDS_BACK), IDI_BACK);
    CKWDialog::OnInitDialog();
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_SETS))) {
        edit->SetLimitText(kTextMax);
        UpdateData(FALSE);
        edit->SetFocus();
        // The whole text is selected so that typing replaces the default number.
        edit->SetSel(0, -1);
    }
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
}

// A parsed 2.7 gives 2, 0.5 passes the range check but floors to 0, and 1000.5 gives 0. The checks
// stand before the cast because converting NaN or a huge double to int is undefined.
int CMultiSetAddSetDlg::SetsToAdd(const CString& text)
{
    CSurveyUtility* util = Util();
    const double value = util ? util->ParseNumber(text) : 0.0;
    if (!std::isfinite(value) || value <= 0.0 || value > kSetsMax)
        return 0;
    return static_cast<int>(std::floor(value));
}

void CMultiSetAddSetDlg::AddSets(int action)
{
    UpdateData(TRUE);
    HideModeless();
    if (T2* t2 = Driver())
        t2->AddMultiSetSets(SetsToAdd(m_SetsText));
    RunAction(action);
}

BOOL CMultiSetAddSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_SETS:
        // Leaving the field shows the text as it is kept.
        if (HIWORD(wParam) == EN_KILLFOCUS) {
            UpdateData(TRUE);
            UpdateData(FALSE);
        }
        return TRUE;
    case IDC_ADD_AUTO:
        if (HIWORD(wParam) == BN_CLICKED)
            AddSets(kActionGoOnTurning);
        return TRUE;
    case IDC_ADD_MANUAL:
        if (HIWORD(wParam) == BN_CLICKED)
            AddSets(kActionGoOnByHand);
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CMultiSetAddSetDlg::OnOK()
{
    HideModeless();
    RunAction(kActionFinish);
}

void CMultiSetAddSetDlg::OnCancel()
{
    HideModeless();
    RunAction(kActionMenu);
}
