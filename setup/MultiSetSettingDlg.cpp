#include "MultiSetSettingDlg.h"

#include "ComboEx.h"
#include "ControlsEdit.h"
#include "Orientate.h"
#include "T2.h"
#include "T2BarServices.h"
#include "T2CfgPages.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

#include <cmath>

using namespace travctl;

namespace {

constexpr int kButtonsThree = 4;
constexpr int kIconOk = 595;
constexpr int kIconCancel = 594;
constexpr int kIconBack = 3790;
constexpr int kSetsMax = 256;
constexpr int kMultiSetPage = 21;
constexpr int kActionEndSettings = 8;
constexpr int kMultiSetBacksight = 0;
const wchar_t kHelp[] = L"measurement_mode_muti_set.htm";

} // namespace

const wchar_t* const CMultiSetSettingDlg::kOrders[4] = {L"B1-B2/F2-F1", L"B1-B2/F1-F2", L"B1-F1/B2-F2",
                                                        L"B1-F1/F2-B2"};

CMultiSetSettingDlg::CMultiSetSettingDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
}

CMultiSetSettingDlg::~CMultiSetSettingDlg() = default;

void CMultiSetSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_AUTO_TURN, m_AutoTurn);
    DDX_Check(pDX, IDC_AUTO_READ, m_AutoRead);
    DDX_Text(pDX, IDC_SETS, m_SetsText);
}

BOOL CMultiSetSettingDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetOkButton(GetStockCaption26291(), kIconOk);
    SetCancelButton(GetStockCaption26297(), kIconCancel);
    SetThirdButton(CLoadStr(IDS_BACK), kIconBack);
    SetButtonMode(kButtonsThree);
    SetHelpTopic(kHelp);
    CKWDialog::OnInitDialog();
    T2* t2 = Driver();
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_SETS)))
        edit->SetLimitText(kSetsMax);
    if (auto* orders = static_cast<CComboBox*>(GetDlgItem(IDC_ORDER))) {
        orders->ResetContent();
        for (int i = 0; i < 4; ++i)
            orders->SetItemData(orders->AddString(kOrders[i]), static_cast<DWORD_PTR>(i));
        orders->SetCurSel(t2 ? t2->MultiSetMethod : 0);
    }
    m_SetsText.Format(L"%d", t2 ? t2->MultiSetNumOfSets : 1);
    SetDlgItemText(IDC_LABEL_ORDER, Text(IDS_LABEL_ORDER));
    // The method frames the two automation boxes: its caption needs no colon.
    CString method = Text(IDS_LABEL_METHOD);
    method.TrimRight(L":");
    SetDlgItemText(IDC_LABEL_METHOD, method);
    SetDlgItemText(IDC_LABEL_SETS, Text(IDS_LABEL_SETS) + L":");
    SetDlgItemText(IDC_LABEL_TITLE, Text(IDS_LABEL_TITLE) + L":");
    SetDlgItemText(IDC_AUTO_TURN, Text(IDS_AUTO_TURN));
    SetDlgItemText(IDC_AUTO_READ, Text(IDS_AUTO_READ));
    if (!m_AutoTurn)
        m_AutoRead = 0;
    if (CWnd* read = GetDlgItem(IDC_AUTO_READ))
        read->EnableWindow(m_AutoTurn ? TRUE : FALSE);
    UpdateData(FALSE);
    return TRUE;
}

int CMultiSetSettingDlg::SelectedOrder()
{
    auto* orders = static_cast<CComboBox*>(GetDlgItem(IDC_ORDER));
    const int sel = orders ? orders->GetCurSel() : -1;
    return sel >= 0 ? static_cast<int>(orders->GetItemData(sel)) : 0;
}

int CMultiSetSettingDlg::TypedSets()
{
    CSurveyUtility* util = Util();
    const double value = util ? util->ParseNumber(m_SetsText) : 0.0;
    // A text that is no number, or an absurd one, gives no sets.
    if (!std::isfinite(value) || value < 0.0 || value > 1000000.0)
        return 0;
    return static_cast<int>(std::floor(value));
}

BOOL CMultiSetSettingDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ORDER:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            if (T2* t2 = Driver())
                t2->SetMultiSetMethod(SelectedOrder());
        return TRUE;
    case IDC_AUTO_TURN:
        if (HIWORD(wParam) == BN_CLICKED) {
            UpdateData(TRUE);
            if (!m_AutoTurn) {
                m_AutoRead = 0;
                UpdateData(FALSE);
            }
            if (CWnd* read = GetDlgItem(IDC_AUTO_READ))
                read->EnableWindow(m_AutoTurn ? TRUE : FALSE);
        }
        return TRUE;
    case IDC_TOLERANCES: {
        CT2CfgToleranceDlg tolerances(this, Driver());
        tolerances.SetMultiSet(1);
        tolerances.DoModal();
        return TRUE;
    }
    case IDC_THIRD_BUTTON:
        T2BarServices().ShowMenuPage(kMultiSetPage);
        EndDialog(kEndedByThirdButton);
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CMultiSetSettingDlg::OnOK()
{
    UpdateData(TRUE);
    T2* t2 = Driver();
    if (t2) {
        t2->SetMultiSetSetsInRun(TypedSets());
        t2->SetMultiSetMethod(SelectedOrder());
    }
    CKWDialog::OnOK();
    if (TraverseCtrl* ctrl = TraverseCtrl::GetInstance())
        ctrl->DoMultiSetAction(kActionEndSettings);
}

void CMultiSetSettingDlg::OnCancel()
{
    UpdateData(TRUE);
    T2* t2 = Driver();
    if (t2) {
        const int sets = TypedSets();
        t2->SetMultiSetSetsInRun(sets);
        t2->SetMultiSetNumOfSets(sets);
        t2->SetMultiSetMethod(SelectedOrder());
        t2->SetMultiSetAutoRead(m_AutoRead);
        t2->SetMultiSetAutoRun(m_AutoTurn);
    }
    CKWDialog::OnCancel();
    if (CT2DialogBar* bar = Bar())
        bar->SetMultiSetBacksight(kMultiSetBacksight);
    if (TraverseCtrl* ctrl = TraverseCtrl::GetInstance())
        ctrl->DoSetupAction(TraverseCtrl::kSetupOccupy, nullptr, nullptr, ctrl->GetOrientation()->GetStationPoint());
}
