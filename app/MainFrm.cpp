#include "MainFrm.h"

#include "VeltranoApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::ReapplyFrameRect()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!m_hWnd || (app && app->IsDevice1947()))
        return;
    CRect rc;
    GetWindowRect(&rc);
    SetWindowPos(&CWnd::wndTop, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
}
