#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CVLBaseMainFrame, CFrameWnd)

CVLBaseMainFrame::CVLBaseMainFrame() = default;

CVLBaseMainFrame::~CVLBaseMainFrame() = default;

int CVLBaseMainFrame::GetCurrentMode()
{
    return m_CurrentMode;
}

CWnd* CVLBaseMainFrame::GetActiveBar()
{
    return nullptr;
}

void CVLBaseMainFrame::ShowInverseToolbar(int, CEditEx*, int) {}

void CVLBaseMainFrame::ShowPointChooser(int, LPCTSTR, LPCTSTR, Object*, int, CEditEx*, int) {}

void CVLBaseMainFrame::SetCurrentMode(int mode)
{
    m_CurrentMode = mode;
}

void CVLBaseMainFrame::RecalcBars(int)
{
    RecalcLayout();
}

CgPoint* CVLBaseMainFrame::PickPointFromDatabase(int)
{
    return nullptr;
}

void CVLBaseMainFrame::ClaimFocus(CWnd* toolWindow)
{
    m_pFocusClaim = toolWindow;
}

void CVLBaseMainFrame::ReleaseFocusClaim()
{
    m_pFocusClaim = nullptr;
}

void CVLBaseMainFrame::ReapplyFrameRect()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetWindowRect(&rc);
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}
