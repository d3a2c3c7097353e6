// Scripted answers for modal loops, pumping, records and window pictures.
#include "UiTestHooks.h"

#include "App.h"
#include "detail/WndInternal.h"
#include "Encoding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

using namespace vl::ui::detail;

// Qt's entry points for input as the window system delivers it (the ones its
// own test library drives).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);
// Declared by hand, so the signature must match the one the Qt library exports, or the program
// does not link.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace vl::ui::test {
namespace {

// Scripts wait here in order: AnswerNextModal adds at the back and ModalLoopStarting takes from
// the front. The deque is created on first use and never freed, so it stays usable while other
// static objects are destroyed at exit. The records below are held the same way.
std::deque<ModalScript>& Answers()
{
    static auto* q = new std::deque<ModalScript>;
    return *q;
}

// ModalLoopStarting hands out positions in this vector, and the log can be cleared while a loop
// still holds one. Code that uses such a position therefore checks it against the size first.
std::vector<ModalRecord>& Log()
{
    static auto* v = new std::vector<ModalRecord>;
    return *v;
}

std::vector<std::wstring>& Opens()
{
    static auto* v = new std::vector<std::wstring>;
    return *v;
}
bool g_recordOpens = false;

// Held by RecordSound and ClearSoundLog while they change the sound records.
std::mutex g_soundMutex;
std::vector<SoundRecord>& Sounds()
{
    static auto* v = new std::vector<SoundRecord>;
    return *v;
}

bool IsButton(CWnd* w)
{
    wchar_t cls[32];
    return w && GetClassName(w->m_hWnd, cls, 32) && vl::str::CompareNoCase(cls, L"Button") == 0;
}

// A real button gets BM_CLICK and does its own notifying. Otherwise the dialog gets the command
// directly, even when it has no control with that id, so IDCANCEL can be pressed in a dialog
// without a Cancel button. SendMessage returns only after the handler has finished, so a message
// box the handler opens takes its own answer before the next step here.
void PressControl(CWnd* dlg, int id)
{
    CWnd* ctrl = dlg->GetDlgItem(id);
    if (ctrl && IsButton(ctrl)) {
        ctrl->SendMessage(BM_CLICK);
        return;
    }
    dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(ctrl ? ctrl->m_hWnd : nullptr));
}

void CheckControl(CWnd* dlg, int id, int state)
{
    CWnd* ctrl = dlg->GetDlgItem(id);
    if (!ctrl)
        return;
    // A control already in the wanted state is left alone, and the dialog hears nothing.
    if (static_cast<int>(ctrl->SendMessage(BM_GETCHECK)) == state)
        return;
    // The click comes first, so that an automatic button changes itself and notifies the dialog as
    // it does for a tap.
    ctrl->SendMessage(BM_CLICK);
    // One click may miss the wanted state: a checked radio button stays checked when clicked, and
    // a three-state box goes from 0 to 1 when 2 was asked for. The state is then set directly, and
    // the notification is sent by hand because BM_SETCHECK sends none.
    if (static_cast<int>(ctrl->SendMessage(BM_GETCHECK)) != state) {
        ctrl->SendMessage(BM_SETCHECK, static_cast<WPARAM>(state));
        NotifyParent(ctrl, BN_CLICKED);
    }
}

// Works from the handle rather than a pointer, because any step may end or destroy the window. The
// window is looked up again before each step, and the remaining steps are dropped once it is gone
// or its loop has ended.
void RunScript(HWND h, const ModalScript& script, std::size_t entry)
{
    for (const ModalScript::Step& step : script.Steps()) {
        CWnd* dlg = CWnd::FromHandle(h);
        if (!dlg || !dlg->ContinueModal())
            return;
        switch (step.kind) {
        case ModalScript::Step::Kind::Press: PressControl(dlg, step.id); break;
        case ModalScript::Step::Kind::SetText:
            // A control that does not exist is passed over, and the script goes on with its next
            // step.
            if (CWnd* c = dlg->GetDlgItem(step.id))
                c->SetWindowText(step.text.c_str());
            break;
        case ModalScript::Step::Kind::Check: CheckControl(dlg, step.id, step.value); break;
        case ModalScript::Step::Kind::Run:
            if (step.fn)
                step.fn(dlg);
            break;
        // No return is needed here: the check at the top of the next round sees the ended loop and
        // stops the script.
        case ModalScript::Step::Kind::End: dlg->EndModalLoop(step.value); break;
        }
    }
    // Looked up once more, since the last step may have closed the window.
    CWnd* dlg = CWnd::FromHandle(h);
    if (dlg && dlg->ContinueModal() && !script.Keeps()) {
        // A step may have cleared the log, for example through Reset, and the position would then
        // lie past its end.
        if (entry < Log().size())
            Log()[entry].leftOpen = true;
        dlg->EndModalLoop(IDCANCEL);
    }
}

} // namespace

// Like the other builders, adds one step and returns the script itself, so calls can be chained.
// Steps run in the order of the calls, and each fills just the fields that RunScript reads for its
// kind.
ModalScript& ModalScript::Press(int id)
{
    Step s;
    s.kind = Step::Kind::Press;
    s.id = id;
    steps_.push_back(std::move(s));
    return *this;
}

ModalScript& ModalScript::SetText(int id, std::wstring text)
{
    Step s;
    s.kind = Step::Kind::SetText;
    s.id = id;
    s.text = std::move(text);
    steps_.push_back(std::move(s));
    return *this;
}

ModalScript& ModalScript::Check(int id, int state)
{
    Step s;
    s.kind = Step::Kind::Check;
    s.id = id;
    // The value field holds the check state here and the loop's result in an End step.
    s.value = state;
    steps_.push_back(std::move(s));
    return *this;
}

ModalScript& ModalScript::Run(std::function<void(CWnd*)> fn)
{
    Step s;
    s.kind = Step::Kind::Run;
    s.fn = std::move(fn);
    steps_.push_back(std::move(s));
    return *this;
}

ModalScript& ModalScript::End(int result)
{
    Step s;
    s.kind = Step::Kind::End;
    s.value = result;
    steps_.push_back(std::move(s));
    return *this;
}

// Sets a flag rather than adding a step, so its place in the chain makes no difference.
ModalScript& ModalScript::Keep()
{
    keep_ = true;
    return *this;
}

void AnswerNextModal(ModalScript script)
{
    Answers().push_back(std::move(script));
}

// If the button does not close the window, RunScript ends the loop with IDCANCEL and marks the
// record as left open.
void AnswerNextModal(int buttonId)
{
    AnswerNextModal(ModalScript().Press(buttonId));
}

// Each call goes in front of the one before, so two scripts queued this way run in the reverse
// order of the calls.
void AnswerNextModalFirst(ModalScript script)
{
    Answers().push_front(std::move(script));
}

std::size_t PendingModalAnswers()
{
    return Answers().size();
}

void ClearModalAnswers()
{
    Answers().clear();
}

const std::vector<ModalRecord>& ModalLog()
{
    return Log();
}

void ClearModalLog()
{
    Log().clear();
}

void Reset()
{
    Answers().clear();
    Log().clear();
    Opens().clear();
    // Recording as the platform starts (on where nothing can be opened), so
    // a test that turned it off leaves no real open to the next one.
    g_recordOpens = vl::ui::detail::Unattended();
    ClearSoundLog();
    // Clears a quit request left by the previous test, which would otherwise carry over into the
    // next one.
    ResetQuit();
}

void ProcessEvents()
{
    EnsureApplication();
    // Handling one event may post others, so a single pass can leave work behind. The number of
    // rounds is fixed so that a window that keeps posting events cannot hold the caller here for
    // ever.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents leaves deferred deletions alone, so they are sent explicitly. That happens
        // only when no event is being handled, because an object due for deletion could still be
        // in use further up the stack.
        if (EventDepth() == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The condition is tested before any pumping, so one that already holds returns at once without
// handling an event.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    EnsureApplication();
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop now and then so that a condition set by another thread
    // is seen without an event of its own.
    QTimer wake;
    // This tick also bounds each wait below. With an empty queue WaitForMoreEvents would block,
    // and the time-out would not be looked at until some other event came.
    wake.start(5);
    while (!done()) {
        // The condition gets a last test at the time-out. With a time-out of 0 it is tested twice
        // and no event is handled.
        if (clock.elapsed() >= static_cast<qint64>(timeoutMs))
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (EventDepth() == 0)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool PumpUntilModalEnds(CWnd* dlg, DWORD timeoutMs)
{
    // The dialog is read through its pointer on every turn, so the object must outlive the wait.
    return PumpUntil([dlg] { return !dlg->IsWindowVisible() || !dlg->ContinueModal(); }, timeoutMs);
}

void RecordShellOpens(bool record)
{
    g_recordOpens = record;
}

const std::vector<std::wstring>& ShellOpens()
{
    return Opens();
}

void ClearShellOpens()
{
    Opens().clear();
}

const std::vector<SoundRecord>& SoundLog()
{
    return Sounds();
}

void ClearSoundLog()
{
    std::lock_guard lock(g_soundMutex);
    Sounds().clear();
}

namespace {

// Letters, digits and function keys run in the same order in both sets, so an offset is enough:
// 'C' is 2 past 'A' and gives Key_A + 2, which is Key_C. An unmapped key gives 0, which
// KeyboardKey refuses and PressKey passes on as it is.
int QtKeyOf(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_OEM_1: return Qt::Key_Semicolon;
    default: return 0;
    }
}

// Every synthetic event gets its own time stamp, as real input has.
quint64 NextStamp()
{
    static quint64 stamp = 1000;
    // Steps by 10, so the first event is stamped 1010 and the next 1020.
    return stamp += 10;
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint local)
{
    const QPointF lp(local);
    const QPointF gp(w->mapToGlobal(local));
    // Qt reports the buttons held after the event: none once the left button is released, the left
    // one for a press or double click.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, lp, lp, gp, Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(NextStamp());
    // Delivered at once, so the widget may already be deleted when this returns. Callers keep a
    // guard on it for that reason.
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

void Tap(CWnd* wnd, POINT client, bool twice)
{
    QWidget* top = WidgetOf(wnd);
    if (!top)
        return;
    // A pen or mouse reaches the innermost widget under the point (a list's
    // viewport, a spin box's arrows), not the control's outer widget.
    QPoint p(client.x, client.y);
    // Gives null when no child lies under the point. The tap then goes to the control's own widget
    // with the point unchanged.
    QWidget* w = top->childAt(p);
    if (w)
        p = w->mapFrom(top, p);
    else
        w = top;
    // Becomes null if a handler deletes the widget, for instance when the press closes its dialog.
    // It is tested again after each event.
    const QPointer<QWidget> guard(w);
    SendMouse(w, QEvent::MouseButtonPress, p);
    if (guard)
        SendMouse(w, QEvent::MouseButtonRelease, p);
    // Qt delivers a double tap as press, release, double click, release: the double-click event
    // takes the place of the second press.
    if (twice && guard) {
        SendMouse(w, QEvent::MouseButtonDblClick, p);
        if (guard)
            SendMouse(w, QEvent::MouseButtonRelease, p);
    }
}

void Wheel(CWnd* wnd, POINT client, int delta)
{
    QWidget* w = WidgetOf(wnd);
    if (!w)
        return;
    const QPointF lp(client.x, client.y);
    const QPointF gp(w->mapToGlobal(QPoint(client.x, client.y)));
    // Both sides count 120 for one notch of the wheel, so delta passes through unscaled as the
    // vertical angle. The pixel delta stays empty. Unlike a tap, the event goes to the control's
    // outer widget.
    QWheelEvent e(lp, gp, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    e.setTimestamp(NextStamp());
    QCoreApplication::sendEvent(w, &e);
}

void PressKey(CWnd* wnd, UINT vk, wchar_t text)
{
    QWidget* w = WidgetOf(wnd);
    if (!w)
        return;
    // The key press may close the window and delete the widget, and the release is then left out.
    const QPointer<QWidget> guard(w);
    const QString t = text ? QString(QChar(static_cast<char16_t>(text))) : QString();
    QKeyEvent down(QEvent::KeyPress, QtKeyOf(vk), Qt::NoModifier, t);
    down.setTimestamp(NextStamp());
    QCoreApplication::sendEvent(w, &down);
    if (guard) {
        QKeyEvent up(QEvent::KeyRelease, QtKeyOf(vk), Qt::NoModifier, t);
        up.setTimestamp(NextStamp());
        QCoreApplication::sendEvent(w, &up);
    }
}

bool KeyboardKey(UINT vk, wchar_t text, bool ctrl)
{
    QWindow* window = QGuiApplication::focusWindow();
    int key = QtKeyOf(vk);
    // Refused before anything is sent, so a false result means that no key reached a window.
    if (!window || !key)
        return false;
    Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    // The key code is the same for both cases of a letter, so Shift is worked out from the text:
    // 'A' with the text "A" holds Shift, with "a" it does not.
    if (text && QChar(static_cast<char16_t>(text)).isUpper())
        mods |= Qt::ShiftModifier;
    // The colon is the shifted semicolon key.
    if (vk == VK_OEM_1 && text == L':') {
        key = Qt::Key_Colon;
        mods |= Qt::ShiftModifier;
    }
    // With Ctrl held a letter types its control character, as a keyboard does.
    QString t;
    // Ctrl+C gives 'C' - 'A' + 1 = 3. This comes before the text argument, which is ignored for a
    // letter typed with Ctrl.
    if (ctrl && vk >= 'A' && vk <= 'Z')
        t = QString(QChar(static_cast<char16_t>(vk - 'A' + 1)));
    else if (text)
        t = QString(QChar(static_cast<char16_t>(text)));
    const QPointer<QWindow> guard(window);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, t);
    if (guard)
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, t);
    QCoreApplication::processEvents();
    return true;
}

// Stops at the first character it cannot type, and those before it have already been delivered. An
// empty text succeeds without needing a window.
bool KeyboardType(const std::wstring& text)
{
    for (const wchar_t c : text) {
        UINT vk = 0;
        if (c >= L'a' && c <= L'z')
            vk = static_cast<UINT>(c - L'a' + 'A');
        else if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L' ')
            vk = static_cast<UINT>(c);
        else if (c == L'.')
            vk = VK_OEM_PERIOD;
        else if (c == L'-')
            vk = VK_OEM_MINUS;
        else if (c == L':')
            vk = VK_OEM_1;
        if (!vk || !KeyboardKey(vk, c))
            return false;
    }
    return true;
}

bool DesktopTap(CWnd* wnd, POINT client)
{
    QWidget* w = WidgetOf(wnd);
    QWidget* top = w ? w->window() : nullptr;
    QWindow* window = top ? top->windowHandle() : nullptr;
    // A window gets its native handle only when it is created, so one never shown cannot be tapped
    // this way.
    if (!window || !w->isVisible())
        return false;
    // A window system activates the window a tap lands in before the tap
    // reaches it, so that the field tapped takes the keyboard; activation
    // arrives as an event of its own, which is waited for.
    if (QGuiApplication::focusWindow() != window) {
        window->requestActivate();
        // Bounded to five seconds. The tap is sent afterwards whether or not the window became
        // active.
        PumpUntil([window] { return QGuiApplication::focusWindow() == window; }, 5000);
    }
    // The event goes to the top-level window, so the control's client point is first mapped into
    // that window. Qt then finds the widget under it.
    const QPointF local(w->mapTo(top, QPoint(client.x, client.y)));
    const QPointF global(top->mapToGlobal(local.toPoint()));
    const QPointer<QWindow> guard(window);
    // The first button argument is what is held after the event and the second is what changed, so
    // the release below passes NoButton and then LeftButton.
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, static_cast<int>(NextStamp()));
    if (guard)
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, static_cast<int>(NextStamp()));
    QCoreApplication::processEvents();
    return true;
}

bool TapDroppedEntry(CWnd* combo, int index)
{
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    QAbstractItemView* view = box ? box->view() : nullptr;
    if (!view || !view->isVisible() || index < 0 || index >= box->count())
        return false;
    // Built from the box's own column and root, so that the index means the same entry as it does
    // to the combo box.
    const QModelIndex entry = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
    // Must come before the rectangle is read: an entry scrolled out of sight has a rectangle
    // outside the viewport, and the tap would miss it.
    view->scrollTo(entry);
    const QRect rect = view->visualRect(entry);
    if (rect.isEmpty())
        return false;
    QWidget* viewport = view->viewport();
    // The open list is a window of its own, so this is the popup and not the dialog holding the
    // combo box. The tap has to be sent to the popup's handle.
    QWidget* top = viewport->window();
    QWindow* window = top ? top->windowHandle() : nullptr;
    if (!window)
        return false;
    const QPointF local(viewport->mapTo(top, rect.center()));
    const QPointF global(top->mapToGlobal(local.toPoint()));
    const QPointer<QWindow> guard(window);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, static_cast<int>(NextStamp()));
    if (guard)
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, static_cast<int>(NextStamp()));
    QCoreApplication::processEvents();
    return true;
}

void CloseFromDesktop(CWnd* wnd)
{
    QWidget* w = WidgetOf(wnd);
    if (!w)
        return;
    QWidget* top = w->window();
    // Asks the native window where there is one, as the desktop would. A widget that has no native
    // window yet is closed directly.
    if (QWindow* window = top->windowHandle())
        window->close();
    else
        top->close();
}

void ResizeFromDesktop(CWnd* wnd, int cx, int cy)
{
    QWidget* w = WidgetOf(wnd);
    if (!w)
        return;
    QWidget* top = w->window();
    if (QWindow* window = top->windowHandle())
        window->resize(cx, cy);
    else
        top->resize(cx, cy);
    // The new size and the layout that follows arrive as events, which are handled here so that
    // the caller sees the result.
    ProcessEvents();
}

COLORREF Picture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xFFFFFFFFu;
    // Rows are stored one after another: with a width of 480, the point (3, 2) is at 2 * 480 + 3 =
    // 963.
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

Picture ScreenPicture(CWnd* wnd)
{
    Picture pic;
    ProcessEvents();
    QWidget* w = WidgetOf(wnd);
    if (!w || !w->isVisible())
        return pic;
    QWidget* top = w->window();
    QScreen* screen = top->screen();
    if (!screen)
        return pic;
    // The grab is taken from the top-level window, so the control's corner is found in that
    // window's coordinates.
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    const QImage img = screen->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    // The size comes from the image and not from the widget, because on a screen with a device
    // pixel ratio of 2 the image has twice as many pixels each way.
    pic.width = img.width();
    pic.height = img.height();
    pic.pixels.resize(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height));
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            // QRgb keeps red in the high colour byte and COLORREF keeps it in the lowest, so each
            // pixel is repacked: pure red goes from 0xFFFF0000 to 0x000000FF.
            const QRgb c = img.pixel(x, y);
            pic.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pic.width) + static_cast<std::size_t>(x)] =
                RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
        }
    return pic;
}

} // namespace vl::ui::test

namespace vl::ui::detail {
namespace {

bool g_tellUnattended = false;

// The texts of a window's shown controls, and of theirs, in their order.
void AppendShownTexts(CWnd* w, std::vector<std::wstring>& parts)
{
    for (CWnd* child = w->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        // A hidden child is skipped together with everything inside it.
        if (!child->IsWindowVisible())
            continue;
        CString shown;
        child->GetWindowText(shown);
        if (!shown.IsEmpty())
            parts.emplace_back(shown.GetString());
        // A control's own text comes before the texts of its children.
        AppendShownTexts(child, parts);
    }
}

// One line on the standard error: "unattended: <caption>: <text> | <text>",
// a message box's text or the texts of a dialog's shown controls.
void TellUnattendedWindow(CWnd* w, const std::wstring& text)
{
    CString caption;
    w->GetWindowText(caption);
    // A message box is its text; a dialog, its controls' texts.
    std::vector<std::wstring> parts;
    if (!text.empty()) {
        parts.push_back(text);
    } else {
        AppendShownTexts(w, parts);
    }
    std::wstring line = L"unattended: " + std::wstring(caption.GetString()) + L":";
    for (std::size_t i = 0; i < parts.size(); ++i)
        line += (i == 0 ? L" " : L" | ") + parts[i];
    // Keeps one window to one line of output. Each character is replaced separately, so a CR LF
    // pair becomes two spaces.
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    std::fprintf(stderr, "%s\n", vl::enc::ToUtf8(line).c_str());
    // Flushed at once, so that the line is out even if the program is stopped right after.
    std::fflush(stderr);
}

} // namespace

void SetTellUnattended(bool on)
{
    g_tellUnattended = on;
}

bool TellsUnattended()
{
    return g_tellUnattended;
}

// Logs the loop, then arranges how it will end: by the next scripted answer, or by
// unattendedAnswer when nobody can answer. With neither, nothing is scheduled and the window waits
// for its user. The returned position is what ModalLoopFinished needs to store the result.
std::size_t ModalLoopStarting(CWnd* wnd, const std::wstring& kind, UINT templateId, const std::wstring& caption,
                              const std::wstring& text, UINT type, int unattendedAnswer)
{
    using namespace vl::ui::test;
    ModalRecord r;
    r.kind = kind;
    r.templateId = templateId;
    r.caption = caption;
    r.text = text;
    r.type = type;
    Log().push_back(r);
    const std::size_t entry = Log().size() - 1;
    // The queued work keeps the handle and looks the window up again when it runs, since the
    // window may be gone by then.
    const HWND h = wnd->m_hWnd;
    if (!Answers().empty()) {
        ModalScript script = std::move(Answers().front());
        // Taken off the queue before its steps run, so that a modal loop opened by one of them
        // finds the following answer at the front.
        Answers().pop_front();
        Log()[entry].answered = true;
        // Queued rather than run here, because the steps need the loop to be running. The script
        // is moved into the function, which outlives this call.
        RunSoon([h, script = std::move(script), entry] { RunScript(h, script, entry); });
    } else if (Unattended()) {
        RunSoon([h, unattendedAnswer, text] {
            // The window may have ended its own loop before this runs, and its result must then
            // stand.
            if (CWnd* w = CWnd::FromHandle(h); w && w->ContinueModal()) {
                if (g_tellUnattended)
                    TellUnattendedWindow(w, text);
                w->EndModalLoop(unattendedAnswer);
            }
        });
    }
    return entry;
}

void ModalLoopFinished(std::size_t entry, int result)
{
    auto& log = vl::ui::test::Log();
    // The log may have been cleared while the loop ran, and the result is then dropped.
    if (entry < log.size())
        log[entry].result = result;
}

void RecordShellOpen(const std::wstring& what)
{
    vl::ui::test::Opens().push_back(what);
}

bool ShellOpensRecordedOnly()
{
    return vl::ui::test::g_recordOpens;
}

void RecordSound(const SoundNote& note)
{
    // Held until the record has been added, so the record cannot land in the middle of a
    // ClearSoundLog.
    std::lock_guard lock(vl::ui::test::g_soundMutex);
    vl::ui::test::SoundRecord r;
    r.kind = note.kind;
    r.beepType = note.beepType;
    r.resourceId = note.resourceId;
    r.name = note.name;
    r.bytes = note.bytes;
    r.flags = note.flags;
    r.played = note.played;
    vl::ui::test::Sounds().push_back(std::move(r));
}

} // namespace vl::ui::detail

bool vl::ui::RenderToPng(CWnd* wnd, const std::string& hostPath)
{
    QWidget* w = WidgetOf(wnd);
    if (!w)
        return false;
    // Pending layout and text changes are handled first, so that they show in the picture.
    vl::ui::test::ProcessEvents();
    // The picture is painted afresh: every window erases its background first.
    for (WindowRecord* rec : AllRecords())
        if (rec->widget && (rec->widget == w || w->isAncestorOf(rec->widget)))
            rec->erasePending = true;
    // Has the widget paint itself into a pixmap instead of reading the screen, so other windows
    // lying over it do not show. ScreenPicture reads the screen.
    const QPixmap picture = w->grab();
    if (picture.isNull())
        return false;
    return picture.save(QString::fromStdString(hostPath), "PNG");
}
