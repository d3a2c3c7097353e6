// The shared record of one long receiver operation: what the worker thread
// reports (status line, error text, completion text, the request to end) and
// what the user did (cancel), with the window handle of the wait dialog that
// shows it.
//
// The worker thread and the user-interface thread both hold it (through a
// shared pointer), so it outlives whichever side finishes first: the worker
// never touches the dialog object, only this record and a posted message to
// the dialog's window handle, which simply fails once the window has gone.
// Every member is guarded by one lock.
//
// An end requested before the dialog's window exists is kept as pending; the
// dialog applies it as soon as it attaches its window (AttachWindow answers
// true), so an early end is never lost.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <mutex>

struct HWND__;

class CWaitState {
public:
    // The registered message "WaitUpdate": first parameter 0 refreshes the
    // texts, any other value ends the dialog.
    static UINT WaitUpdateMessage();

    struct Texts {
        CString title;
        CString status;
        CString error;
        CString result;
        int cancelled = 0;
    };

    CWaitState() = default;
    CWaitState(const CWaitState&) = delete;
    CWaitState& operator=(const CWaitState&) = delete;

    void SetTitle(const CString& text);
    // Ignored once the user has cancelled; true when stored.
    bool SetStatus(const CString& text);
    // Kept only while no text of that kind is set (the first one wins).
    bool SetError(const CString& text);
    bool SetResult(const CString& text);
    // The user pressed Cancel: the flag is set and the status line becomes
    // the given text (later status texts are then ignored).
    void Cancel(const CString& statusText);
    // Clears the cancelled flag (the start of a modal run).
    void ClearCancelled();
    Texts Read() const;

    // Posts "WaitUpdate" 0 to the window when it exists.
    void PostRefresh();
    // Records the end request and posts "WaitUpdate" 1 when the window
    // exists; otherwise the end stays pending for AttachWindow.
    void RequestEnd();
    bool IsEndRequested() const;

    // The dialog's window from now on; true when an end was requested before
    // (the dialog must then end itself).
    bool AttachWindow(HWND__* window);
    void DetachWindow();
    HWND__* GetWindow() const;

private:
    bool PostLocked(WPARAM wParam) const;

    mutable std::mutex m_lock;
    CString m_title;
    CString m_status;
    CString m_error;
    CString m_result;
    int m_cancelled = 0;
    bool m_endRequested = false;
    HWND__* m_window = nullptr;
};
