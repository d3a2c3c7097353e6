// The application's wait dialog of long receiver operations and the setters
// with which a GNSS driver's worker thread reports to it.
//
// The worker and the dialog never share the dialog object: they share the
// operation's CWaitState, which both hold, so neither can outlive the other's
// data. The application keeps the open operation's record under m_WaitLock;
// the dialog object itself is used on the user-interface thread only.
//
// Event sounds are here too: they are the other feedback the prompts give.
#include "VeltranoApp.h"

#include "App.h"
#include "WaitDlg.h"
#include "WaitState.h"

#include <chrono>

void CVeltranoApp::BeginWaitOperation()
{
    {
        std::lock_guard<std::mutex> guard(m_WaitLock);
        // A running dialog keeps its operation; nested operations do not run.
        if (m_pWaitDlg)
            return;
        m_pWaitState = std::make_shared<CWaitState>();
    }
    m_WaitOpened.notify_all();
}

int CVeltranoApp::RunWaitDialog(LPCTSTR title, LPCTSTR status, int cancelAllowed)
{
    std::shared_ptr<CWaitState> state;
    {
        std::lock_guard<std::mutex> guard(m_WaitLock);
        // One wait dialog at a time: a second modal run on the same dialog
        // object would end with that object deleted under the first.
        if (m_pWaitDlg)
            return 0;
        if (!m_pWaitState)
            m_pWaitState = std::make_shared<CWaitState>();
        state = m_pWaitState;
    }
    m_WaitOpened.notify_all();

    auto* dlg = new CWaitDlg(nullptr, state);
    {
        std::lock_guard<std::mutex> guard(m_WaitLock);
        m_pWaitDlg = dlg;
    }
    dlg->SetTitleText(title ? title : L"");
    dlg->SetStatusText(status ? status : L"");
    dlg->m_nCancelAllowed = cancelAllowed;
    const INT_PTR result = dlg->DoModal();
    {
        std::lock_guard<std::mutex> guard(m_WaitLock);
        m_pWaitDlg = nullptr;
        // The operation is over: later reports of its worker go nowhere.
        if (m_pWaitState == state)
            m_pWaitState.reset();
    }
    delete dlg;
    return result == 1 ? 1 : 0;
}

std::shared_ptr<CWaitState> CVeltranoApp::OpenWaitState(bool waitForOne)
{
    std::unique_lock<std::mutex> lock(m_WaitLock);
    if (!m_pWaitState && waitForOne)
        m_WaitOpened.wait_for(lock, std::chrono::milliseconds(m_WaitGraceMs),
                              [this] { return m_pWaitState != nullptr; });
    return m_pWaitState;
}

void CVeltranoApp::SetWaitStatus(LPCTSTR text)
{
    if (auto state = OpenWaitState(false)) {
        state->SetStatus(text ? text : L"");
        state->PostRefresh();
    }
}

void CVeltranoApp::SetWaitError(LPCTSTR text)
{
    if (auto state = OpenWaitState(false))
        state->SetError(text ? text : L"");
}

void CVeltranoApp::SetWaitResult(LPCTSTR text)
{
    if (auto state = OpenWaitState(false))
        state->SetResult(text ? text : L"");
}

void CVeltranoApp::EndWaitWithError(LPCTSTR text)
{
    auto state = OpenWaitState(true);
    if (!state)
        return;
    state->SetError(text ? text : L"");
    state->RequestEnd();
}

void CVeltranoApp::PlayEventSound(int eventType)
{
    static const UINT kSounds[12] = {69, 72, 71, 74, 76, 65, 614, 615, 616, 617, 618, 619};
    if (eventType < 1 || eventType > 12) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    PlaySound(MAKEINTRESOURCE(kSounds[eventType - 1]), nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
}
