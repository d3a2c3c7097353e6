// Internal to the window core (Wnd.cpp, QtBridge.cpp, App.cpp, Dialog.cpp,
// Frame.cpp, UiTestHooks.cpp): handle registry, message dispatch, timers,
// the queue of scripted answers and quitting.
#pragma once

#include "ResourceTypes.h"
#include "detail/QtBridge.h"

#include <functional>
#include <string>
#include <vector>

namespace vl::ui::detail {

// ---- records ----
// A new record with a fresh handle for wnd (set as wnd->m_hWnd).
WindowRecord* NewRecord(CWnd* wnd);
void BindWidget(WindowRecord* rec, QWidget* widget);
// Unregisters the handle and the widget and deletes the record.
void DropRecord(WindowRecord* rec);
// Live records, UI thread.
std::vector<WindowRecord*> AllRecords();
// The records whose owner is the given window, in handle order (the order
// AllRecords gives them).
std::vector<WindowRecord*> RecordsOwnedBy(HWND owner);
// The nearest window (record) at or above a widget.
WindowRecord* NearestRecord(const QWidget* widget);

// ---- dispatch ----
// Calls wnd->WindowProc with the current-message bookkeeping (Default and
// GetCurrentMessage).
LRESULT CallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
const MSG* CurrentMessage();
// For DefWindowProc: runs Qt's own handling of the event the message came
// from, when the message is the one being routed for that window. True when
// there was such an event.
bool CallQtDefault(WindowRecord* rec, UINT message);
// Offers a queued message to PreTranslateMessage (the application's, else
// the window tree's); true when consumed.
bool PreTranslate(MSG& msg);
// The message id PreTranslate watches for (0: none) and whether one passed
// since the watch was set.
void WatchMessage(UINT message);
bool WatchedMessageSeen();
// Delivers a queued message: PreTranslate, then the window procedure (or the
// timer procedure).
void DispatchQueued(MSG& msg);
// Number of Qt events being delivered right now (deleting widgets is
// deferred while it is not zero).
int EventDepth();

// ---- timers ----
UINT_PTR StartTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
bool StopTimer(HWND hwnd, UINT_PTR id);
void StopAllTimers(WindowRecord* rec);

// ---- idle and quitting ----
// Something happened that idle processing should follow (input, a posted
// message, a timer, a layout request): schedules the idle pass.
void NoteActivity();
void RunIdleNow();
void RequestQuit(int code);
// Runs the application's loop until RequestQuit; returns the quit code.
int RunMainLoop();
bool QuitRequested();
int QuitCode();
void ResetQuit();
// Runs fn on the user-interface thread at the next turn of the loop.
void RunSoon(std::function<void()> fn);

// ---- modal loops and the test hook ----
// Called once a modal window is shown and its loop is about to run: applies
// the next scripted answer (UiTestHooks), or ends an unattended loop with
// unattendedAnswer. kind "dialog" or "messagebox"; text is the message box
// text. Returns the entry of the modal log, which ModalLoopFinished completes.
std::size_t ModalLoopStarting(CWnd* wnd, const std::wstring& kind, UINT templateId, const std::wstring& caption,
                              const std::wstring& text, UINT type, int unattendedAnswer);
void ModalLoopFinished(std::size_t entry, int result);
// Whether an unattended loop tells its window on the standard error first.
void SetTellUnattended(bool on);
bool TellsUnattended();
// Shell opens and sounds, recorded for tests.
void RecordShellOpen(const std::wstring& what);
bool ShellOpensRecordedOnly();
struct SoundNote {
    int kind = 0;
    UINT beepType = 0;
    UINT resourceId = 0;
    std::wstring name;
    std::size_t bytes = 0;
    DWORD flags = 0;
    bool played = false;
};
void RecordSound(const SoundNote& note);
// True when no person can answer a modal loop (the offscreen platform).
bool Unattended();

// ---- input and posting ----
bool KeyIsDown(int vk);
QPoint LastCursorPos();
// Queues a message for the UI thread (any thread); false before the
// application exists.
bool PostToUi(const MSG& msg);
// From another thread: hands the message to the UI thread and waits for its result.
LRESULT SendAcrossThreads(const MSG& msg);
// Frame layer: a control bar was shown or hidden.
void ControlBarVisibilityChanged(CWnd* bar);

// Makes the Qt application (ours, with the input filtering) when there is none.
void MakeApplication(int& argc, char** argv);

// ---- services ----
void InstallServices();

// Template lookup in the current resource library, then the base library.
const vl::res::DialogTemplate* FindDialogTemplate(UINT id);

} // namespace vl::ui::detail
