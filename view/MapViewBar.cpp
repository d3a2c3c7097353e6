/*
 * Puts up a bar with one button that ends the look at the map; the button and the bar's own close
 * request both end in OnCloseTool, so the frame's show operation runs either way.
 */
#include "MapViewBar.h"

#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CMapViewBar, CKWToolbar)

namespace {
enum : UINT { IDS_BACK = 23131, IDS_BACK_CAPTION = 23132 };
constexpr int kBackIcon = 595;
} // namespace

CMapViewBar::CMapViewBar() = default;
CMapViewBar::~CMapViewBar() = default;

void CMapViewBar::OnBarCreated()
{
    // Without a window the flag stays clear, so a later call can still build the button; once set,
    // the button is not set up twice.
    if (m_Created || !m_hWnd)
        return;
    m_Created = 1;
    SetupButton(m_Back, IDC_BACK, kBackIcon, IDS_BACK, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
}

void CMapViewBar::Start(CWnd* callingDialog)
{
    m_pCaller = callingDialog;
    SetStarted(1);
    if (m_hWnd)
        RequestLayout();
}

void CMapViewBar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowMapViewBar(0);
    else
        CKWToolbar::OnCloseTool();
}

BOOL CMapViewBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_BACK) {
        OnCloseTool();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CMapViewBar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    // On a client 1000 wide with a scaled limit of 400, left is 300 and the button spans 301 to
    // 698.
    const int usable = std::min(static_cast<int>(client.Width()), dpi.ScaleX(400));
    const int left = client.left + (client.Width() - usable) / 2;
    PlaceControl(IDC_BACK, CRect(left + 1, client.top + 1, left + usable - 2, client.bottom - 2));
}
