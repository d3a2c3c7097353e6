// Support for tests of windows and dialogs (and for looking at windows):
// scripted answers for modal loops and message boxes, pumping the message
// loop until a condition holds, records of what the program asked the
// desktop to open and the sounds it played, and rendering a window to PNG.
//
// Modal loops never wait for a person in a test: each DoModal or message box
// takes the next scripted answer (AnswerNextModal) and runs its steps inside
// its loop, in order, once the window is shown and initialised. A step that
// opens another modal loop (a button whose handler asks a question) takes the
// following answer, and so on. When the steps leave the window open, the loop
// is ended with IDCANCEL and the record says so (unless the script ends with
// Keep()). Without a scripted answer on the offscreen platform (tests, a
// headless run) the loop is ended at once with IDCANCEL (a message box: its
// Cancel or No button, else OK) and recorded as unanswered.
#pragma once

#include "Wnd.h"

#include <functional>
#include <string>
#include <vector>

namespace vl::ui::test {

class ModalScript {
public:
    struct Step {
        enum class Kind { Press, SetText, Check, Run, End } kind = Kind::Press;
        int id = 0;
        std::wstring text;
        int value = 0;
        std::function<void(CWnd*)> fn;
    };

    // Clicks button id (as a tap: the button's own click, BN_CLICKED to the
    // dialog); a control that is not a button gets WM_COMMAND(id, BN_CLICKED)
    // sent to the dialog.
    ModalScript& Press(int id);
    // Sets a control's text (as typing it would: EN_CHANGE follows).
    ModalScript& SetText(int id, std::wstring text);
    // Sets a check box or radio button (BST_CHECKED / BST_UNCHECKED) as a tap
    // would (the dialog is notified).
    ModalScript& Check(int id, int state = BST_CHECKED);
    // Runs a function with the modal window.
    ModalScript& Run(std::function<void(CWnd* dlg)> fn);
    // Ends the loop with a result (EndDialog).
    ModalScript& End(int result);
    // Leaves the window running after the steps (something else ends it).
    ModalScript& Keep();

    const std::vector<Step>& Steps() const { return steps_; }
    bool Keeps() const { return keep_; }

private:
    std::vector<Step> steps_;
    bool keep_ = false;
};

// Queues the answer for the next modal loop (dialog or message box).
void AnswerNextModal(ModalScript script);
// Shorthand: press this button.
void AnswerNextModal(int buttonId);
// Queues the answer ahead of those already queued, for the modal loop about
// to start (a dialog whose own test hook supplies its answer as it opens).
void AnswerNextModalFirst(ModalScript script);
std::size_t PendingModalAnswers();
void ClearModalAnswers();

// What each modal loop was and how it ended.
struct ModalRecord {
    std::wstring kind;        // "dialog" or "messagebox"
    UINT templateId = 0;      // dialogs
    std::wstring caption;     // window text when the loop started
    std::wstring text;        // message box text
    UINT type = 0;            // message box MB_* type
    int result = 0;           // the loop's result
    bool answered = false;    // a scripted answer ran
    bool leftOpen = false;    // the steps did not end the window
};
const std::vector<ModalRecord>& ModalLog();
void ClearModalLog();

// A fresh state for the next test: no scripted answers, empty records,
// shell opens recorded as at start, no quit request.
void Reset();

// Handles everything pending (posted messages, timers due, idle processing,
// deferred deletions) and returns.
void ProcessEvents();
// Runs the message loop until done() holds or timeoutMs passes; true when
// done() held. Waits on events, never sleeps blindly.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// From a scripted answer of the modal dialog `dlg` (which runs inside the
// dialog's own loop): runs the loop until the program ends the dialog
// (EndDialog) or hides it, or timeoutMs passes; true when it did. The window
// itself hides only once the answer has returned, so waiting there for it to
// hide would always wait out the time-out.
bool PumpUntilModalEnds(CWnd* dlg, DWORD timeoutMs);

// Documents the program asked the desktop to open (device or host paths, URLs).
// With recording on (the default on the offscreen platform) nothing is opened.
void RecordShellOpens(bool record);
const std::vector<std::wstring>& ShellOpens();
void ClearShellOpens();

// Sounds requested (beeps, resources, files), newest last.
struct SoundRecord {
    int kind = 0;             // vl::sys::SoundRequest::Kind
    UINT beepType = 0;
    UINT resourceId = 0;
    std::wstring name;
    std::size_t bytes = 0;    // WAV bytes that were found for it
    DWORD flags = 0;
    bool played = false;      // handed to a player
};
const std::vector<SoundRecord>& SoundLog();
void ClearSoundLog();

// Input as a person gives it, through the application's filters (so
// PreTranslateMessage sees it) to the window's widget: a tap (press and
// release of the left button; twice: a double tap) at a client point, a
// wheel turn (delta in WHEEL_DELTA units), a key press and release (text:
// the character the key types, 0 for none).
void Tap(CWnd* wnd, POINT client, bool twice = false);
void Wheel(CWnd* wnd, POINT client, int delta);
void PressKey(CWnd* wnd, UINT vk, wchar_t text = 0);
// Input as the window system delivers a person's keys and taps: Qt's own
// routing decides where it goes, so a window that a modal window blocks gets
// nothing. A key goes to the focused control of the active window (ctrl:
// with the Ctrl key held); typing sends the keys of the text's characters
// (letters, digits, space, '.', '-', ':') one by one; a tap goes to whatever is
// shown at the window's client point. False when there was no window to
// deliver to.
bool KeyboardKey(UINT vk, wchar_t text = 0, bool ctrl = false);
bool KeyboardType(const std::wstring& text);
bool DesktopTap(CWnd* wnd, POINT client);
// A tap on an entry of a combo box's open drop-down list (a window of its
// own), as the window system delivers it: the list takes the entry and
// closes as on a person's tap. False when the list is not open or has no
// such entry.
bool TapDroppedEntry(CWnd* combo, int index);
// The desktop's close request for a top-level window (its title bar's close
// button, the window manager's "close"), as the window system delivers it.
void CloseFromDesktop(CWnd* wnd);
// The desktop's resize of a top-level window (its border dragged, the window
// manager's "maximise"), as the window system delivers it.
void ResizeFromDesktop(CWnd* wnd, int cx, int cy);

// What a window shows on the screen now, its client area, after the pending
// paints; empty when it is not shown.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const;
};
Picture ScreenPicture(CWnd* wnd);

} // namespace vl::ui::test

namespace vl::ui {
// Renders the window (with its children) into a PNG file at hostPath;
// false when the window does not exist or the file cannot be written.
bool RenderToPng(CWnd* wnd, const std::string& hostPath);
} // namespace vl::ui
