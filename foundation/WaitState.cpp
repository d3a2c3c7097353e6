#include "WaitState.h"

#include "Wnd.h"

UINT CWaitState::WaitUpdateMessage()
{
    static const UINT message = RegisterWindowMessage(L"WaitUpdate");
    return message;
}

void CWaitState::SetTitle(const CString& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_title = text;
}

bool CWaitState::SetStatus(const CString& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_cancelled)
        return false;
    m_status = text;
    return true;
}

bool CWaitState::SetError(const CString& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_error.IsEmpty())
        return false;
    m_error = text;
    return true;
}

bool CWaitState::SetResult(const CString& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_result.IsEmpty())
        return false;
    m_result = text;
    return true;
}

void CWaitState::Cancel(const CString& statusText)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_status = statusText;
    m_cancelled = 1;
}

void CWaitState::ClearCancelled()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cancelled = 0;
}

CWaitState::Texts CWaitState::Read() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    Texts texts;
    texts.title = m_title;
    texts.status = m_status;
    texts.error = m_error;
    texts.result = m_result;
    texts.cancelled = m_cancelled;
    return texts;
}

bool CWaitState::PostLocked(WPARAM wParam) const
{
    if (!m_window)
        return false;
    return ::PostMessage(m_window, WaitUpdateMessage(), wParam, 0) != FALSE;
}

void CWaitState::PostRefresh()
{
    std::lock_guard<std::mutex> guard(m_lock);
    PostLocked(0);
}

void CWaitState::RequestEnd()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_endRequested = true;
    PostLocked(1);
}

bool CWaitState::IsEndRequested() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_endRequested;
}

bool CWaitState::AttachWindow(HWND__* window)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_window = window;
    return m_endRequested;
}

void CWaitState::DetachWindow()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_window = nullptr;
}

HWND__* CWaitState::GetWindow() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_window;
}
