/*
 * Keeps the frame mode, the focus claim and the point pick for a frame without bars or a map. A
 * pick starts in SetPickMode, which stores the callback and hands m_PickReceiver to SetSelectMode;
 * picks then arrive in PickReceiver::Notify, which calls the callback. The callback stays stored
 * until EndPickMode, so one start can deliver several picks.
 */
#include "VLBaseMainFrame.h"

#include "KWToolbar.h"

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

void CVLBaseMainFrame::MakeBarControls(CKWToolbar* wanted)
{
    if (wanted)
        wanted->MakeControls();
}

void CVLBaseMainFrame::ShowInverseToolbar(int, CgPoint*, CEditEx*, int) {}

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

// ---- Point pick ----------------------------------------------------------------------

namespace {
// Pick kind of a project point.
constexpr int kPickKindPoint = 2;
} // namespace

void CVLBaseMainFrame::SetPickMode(LPCTSTR prompt, PickCallback callback)
{
    m_PickCallback = std::move(callback);
    SetSelectMode(2, &m_PickReceiver);
    SetMapPrompt(prompt);
}

void CVLBaseMainFrame::EndPickMode()
{
    // With no callback stored the selection mode is left alone, so a second call changes nothing.
    if (!m_PickCallback)
        return;
    m_PickCallback = nullptr;
    SetSelectMode(1, nullptr);
}

void CVLBaseMainFrame::SetPointPickMode(int on, LPCTSTR title, PointPickCallback callback)
{
    // On without a callback counts as off; otherwise the lambda below would call a null pointer.
    if (!on || !callback) {
        EndPickMode();
        return;
    }
    SetPickMode(title, [callback](UINT code, CgPoint* point) { callback(code, point); });
}

int CVLBaseMainFrame::PickReceiver::Notify(int code, void* thing, void* extra, int kind)
{
    (void)extra;
    // 0 tells the caller that no pick was waiting.
    if (!m_pFrame->m_PickCallback)
        return 0;
    // The callback may start another pick: it runs from a copy.
    const PickCallback callback = m_pFrame->m_PickCallback;
    // Kind 2 passes thing on as the point; another kind, say 3, reaches the callback as null.
    callback(static_cast<UINT>(code), kind == kPickKindPoint ? static_cast<CgPoint*>(thing) : nullptr);
    return 1;
}
