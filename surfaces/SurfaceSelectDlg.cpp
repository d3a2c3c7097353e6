/*
 * Each list entry carries its SurfaceVL pointer as item data, so OnOK gets the chosen surface
 * straight from the selected entry and hands it to ViewServices. OnInitDialog fills the list
 * through the surface manager's static FillSurfaceCombo, which needs no manager window. The third
 * button gives the manager this combo box before showing it, and that is how a later close finds
 * the list to refill.
 */
#include "SurfaceSelectDlg.h"

#include "SurfaceMgrDlg.h"
#include "SurfaceServices.h"

#include "Controls.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ViewServices.h"

CSurfaceSelectDlg::CSurfaceSelectDlg(CWnd* parent) : CKWDialog(IDD, parent) {}

CSurfaceSelectDlg::~CSurfaceSelectDlg() = default;

BOOL CSurfaceSelectDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(4);
    SetOkButton(CString(CLoadStr(IDS_OK)));
    SetThirdButton(CString(CLoadStr(IDS_MANAGER)));
    CKWDialog::OnInitDialog();
    CSurfaceMgrDlg::FillSurfaceCombo(dynamic_cast<CComboBox*>(GetDlgItem(IDC_SURFACES)));
    OnMoveOrSize();
    return TRUE;
}

void CSurfaceSelectDlg::OnPaint()
{
    // Read before the base class paints, so that it tells whether a layout was due when this paint
    // began; on other paints the list stays where it is.
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    // The list takes the content width in either orientation.
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    if (CWnd* combo = GetDlgItem(IDC_SURFACES)) {
        CRect rc;
        combo->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Only left edge and width change: at scale 1, a content width of 240 gives a box 224
        // wide, 8 in from either side.
        combo->MoveWindow(content.left + dpi.ScaleX(8), rc.top, content.Width() - dpi.ScaleX(16), rc.Height());
    }
}

void CSurfaceSelectDlg::OnOK()
{
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_SURFACES));
    const int index = combo ? combo->GetCurSel() : -1;
    // No selection gives index -1 and so a null surface: the prompt shows and the dialog stays
    // open with the active surface unchanged.
    auto* surface = index >= 0 ? static_cast<SurfaceVL*>(combo->GetItemDataPtr(index)) : nullptr;
    if (!surface) {
        CPrompt prompt(GetTitle(), nullptr, 4, 0);
        prompt.ShowSingleButton(CString(CLoadStr(IDS_NONE)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        return;
    }
    ViewServices::Get().SetActiveSurface(surface);
    CKWDialog::OnOK();
}

void CSurfaceSelectDlg::OnSurfaceManager()
{
    CSurfaceMgrDlg* manager = SurfaceServices::Get().GetSurfaceMgrDlg();
    if (!manager)
        return;
    manager->SetComboToRefill(dynamic_cast<CComboBox*>(GetDlgItem(IDC_SURFACES)));
    // A fresh window over this dialog.
    if (manager->IsModelessCreated())
        manager->CloseModeless();
    manager->ShowModeless(1);
    manager->RefreshTree();
}

BOOL CSurfaceSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_THIRD_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        OnSurfaceManager();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
