/*
 * Lays out a row of four buttons and turns taps on them into calls on the topo services. The state
 * of the two check buttons is held twice, in the member flags and in the button windows. Init
 * writes both; a tap turns the member over, copies it to the button and then tells the services;
 * the getters read the window once it exists and the member before that. Init can therefore run
 * before the windows are made.
 */
#include "TopoToolbar2.h"

#include "LoadStr.h"
#include "TopoServices.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTopoToolbar2, CKWToolbar)

namespace {

constexpr int IDI_FULL = 724;
constexpr UINT IDS_FULL = 24390;
constexpr UINT IDS_VIEWCONTROL = 24391;
constexpr UINT IDS_INSTRUMENT = 24392;
constexpr UINT IDS_MENU_SUFFIX = 24393;   // follows the product name
constexpr wchar_t kProductName[] = L"Veltrano";

} // namespace

CTopoToolbar2::CTopoToolbar2() = default;
CTopoToolbar2::~CTopoToolbar2() = default;

void CTopoToolbar2::OnBarCreated()
{
    SetupButton(m_btnFull, IDC_FULL, IDI_FULL, IDS_FULL, 0, 20, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_btnMenu, IDC_MENU, 0, 0, 0, 0, CCeButtonST::ST_ALIGN_HORIZ);
    m_btnMenu.SetWindowText(CString(kProductName) + CString(CLoadStr(IDS_MENU_SUFFIX)));
    SetupButton(m_btnView, IDC_VIEWCONTROL, 0, IDS_VIEWCONTROL, 1, 0, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_btnInst, IDC_INSTRUMENT, 0, IDS_INSTRUMENT, 1, 0, CCeButtonST::ST_ALIGN_HORIZ);
    for (CBtn* b : {&m_btnFull, &m_btnMenu, &m_btnView, &m_btnInst})
        b->EnableLargeFont(TRUE);
    // Passes the stored flags back in, so values given to Init before the buttons existed now
    // reach the new windows.
    Init(m_ViewControl, m_Instrument);
}

void CTopoToolbar2::Init(int viewControl, int instrumentBar)
{
    // Reduced to 1 or 0, so the getters give the same values from the member as they do from the
    // check state.
    m_ViewControl = viewControl ? 1 : 0;
    m_Instrument = instrumentBar ? 1 : 0;
    if (m_btnView.GetSafeHwnd())
        m_btnView.SetCheck(m_ViewControl ? BST_CHECKED : BST_UNCHECKED);
    if (m_btnInst.GetSafeHwnd())
        m_btnInst.SetCheck(m_Instrument ? BST_CHECKED : BST_UNCHECKED);
    RequestLayout();
}

int CTopoToolbar2::GetViewControlCheck() const
{
    return m_btnView.GetSafeHwnd() ? (m_btnView.GetCheck() == BST_CHECKED ? 1 : 0) : m_ViewControl;
}

int CTopoToolbar2::GetInstrumentCheck() const
{
    return m_btnInst.GetSafeHwnd() ? (m_btnInst.GetCheck() == BST_CHECKED ? 1 : 0) : m_Instrument;
}

void CTopoToolbar2::OnLayout(const CRect& client)
{
    // At most 400 design pixels, in four equal buttons from the left.
    const CHiDpi dpi = Scaling();
    CRect row = client;
    row.DeflateRect(dpi.ScaleX(1), dpi.ScaleY(1));
    // Counted from the deflated left edge: at a scale of 1, a 640 wide client gives left 1 and
    // right min(639, 401) = 401.
    row.right = std::min(row.right, row.left + dpi.ScaleX(400));
    const UINT ids[4] = {IDC_FULL, IDC_MENU, IDC_VIEWCONTROL, IDC_INSTRUMENT};
    LayoutRow(row, ids, 4, dpi.ScaleX(1));
}

BOOL CTopoToolbar2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Menu and accelerator commands come with a null lParam; they and other notifications go to
    // the base class.
    if (HIWORD(wParam) != BN_CLICKED || lParam == 0)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    CTopoServices& services = TopoServices::Get();
    switch (id) {
    case IDC_FULL: services.SetTopoCompact(0); return TRUE;
    case IDC_MENU: services.GoMenuHome(); return TRUE;
    case IDC_VIEWCONTROL:
        // The tap turns the check over.
        m_ViewControl = m_ViewControl ? 0 : 1;
        // Set from the member, so flag and window agree whatever the click itself did to the
        // button.
        m_btnView.SetCheck(m_ViewControl ? BST_CHECKED : BST_UNCHECKED);
        services.SetTopoViewBarShown(m_ViewControl);
        return TRUE;
    case IDC_INSTRUMENT:
        m_Instrument = m_Instrument ? 0 : 1;
        m_btnInst.SetCheck(m_Instrument ? BST_CHECKED : BST_UNCHECKED);
        services.SetTopoMeasureBarShown(m_Instrument);
        return TRUE;
    default: return CKWToolbar::OnCommand(wParam, lParam);
    }
}
