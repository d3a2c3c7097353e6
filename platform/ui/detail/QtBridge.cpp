// The bridge between windows and Qt: handle registry, the application and
// its dispatcher (posted and cross-thread sent messages, timers, idle), and
// the translation of Qt events into window messages.
#include "detail/QtBridge.h"

#include "App.h"
#include "Dc.h"
#include "HostEnd.h"
#include "SysMetrics.h"
#include "WinTime.h"
#include "detail/ControlFactory.h"
#include "detail/PaintBridge.h"
#include "detail/WndInternal.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>

#include <array>
#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>

namespace vl::ui::detail {
namespace {

// ---- registry -------------------------------------------------------------------

struct Registry {
    // Guards byHandle and next together. The lock is held for the lookup alone: a WindowRecord
    // pointer taken from the map is not protected once the function that fetched it returns.
    std::mutex mutex;
    std::unordered_map<HWND, WindowRecord*> byHandle;
    // Counts up by 4 for each window and is not wound back, so the handle of an ended window does
    // not come to name a later one. The RecordOf(h) checks after a handler has run rely on this.
    std::uintptr_t next = 0x10000;
};

Registry& Reg()
{
    static Registry* r = new Registry;   // outlives static destruction order
    return *r;
}

// Unlike Reg(), this map has no lock, so it may be touched from the UI thread only.
QHash<const QWidget*, WindowRecord*>& ByWidget()
{
    static auto* h = new QHash<const QWidget*, WindowRecord*>;
    return *h;
}

// ---- current messages and routed events ------------------------------------------

// The messages being handled on this thread, innermost last. A plain array
// without a destructor: a thread's thread_local objects are destroyed when
// it ends, the main thread's before the destructors of statics run, and a
// window ended by one of those (a host that did not end its windows) would
// otherwise push its last messages into freed memory.
constexpr int kMessageDepth = 128;
thread_local MSG t_current[kMessageDepth];
// Counts past kMessageDepth as well: deeper messages are not stored, but each is still counted, so
// the way back out stays balanced.
thread_local int t_currentDepth = 0;

// One Qt event on its way through a window procedure. The frame is a local of the routing function
// and g_frames holds only its address, for CallQtDefault to find the event again when the handler
// asks for the default handling.
struct EventFrame {
    QWidget* widget = nullptr;
    QEvent* event = nullptr;
    BaseEvent base = nullptr;       // null: a part's event filter (default runs afterwards)
    // The message whose default handling this event stands for. RouteKey changes it from
    // WM_KEYDOWN to WM_CHAR halfway through, which moves the point where Qt's handling may run.
    UINT message = 0;
    bool suppressBase = false;      // key down of a text key: the character message runs Qt's handling
    // Set before base is called, so Qt's handling runs at most once through CallQtDefault, however
    // often a handler asks for the default.
    bool baseDone = false;
    bool baseRequested = false;
    QPainter* painter = nullptr;    // the paint event's painter, ended around Qt's own painting
};
// Innermost last. It has no lock, as events are routed on the UI thread.
std::vector<EventFrame*> g_frames;
int g_eventDepth = 0;

struct DepthGuard {
    DepthGuard() { ++g_eventDepth; }
    ~DepthGuard() { --g_eventDepth; }
};

// ---- application state ------------------------------------------------------------

std::atomic<bool> g_quit{false};
// The loop of the innermost RunMainLoop call. It points at a local of that call, which puts the
// outer loop back before it returns.
QEventLoop* g_mainLoop = nullptr;
std::atomic<int> g_quitCode{0};
// True from the time an idle pass is queued until it starts, so a burst of messages queues a
// single pass.
bool g_idleScheduled = false;
bool g_inIdle = false;
// The window that last got WM_SETFOCUS. FocusOut leaves it as it is, so the next FocusIn can still
// name the window the focus came from; DropRecord clears it when that window ends.
HWND g_lastFocus = nullptr;
// Indexed by virtual key code. PreTranslateInput writes it and KeyIsDown reads it.
std::array<bool, 256> g_keysDown{};
QPoint g_cursor;

// Three distinct types above QEvent::User: Dispatcher::event casts by type alone, so each number
// must belong to one event class.
constexpr QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::User + 0x5601);
constexpr QEvent::Type kSentType = static_cast<QEvent::Type>(QEvent::User + 0x5602);
constexpr QEvent::Type kRunType = static_cast<QEvent::Type>(QEvent::User + 0x5603);

struct PostedEvent : QEvent {
    explicit PostedEvent(const MSG& m) : QEvent(kPostedType), msg(m) {}
    MSG msg;
};

// The meeting point of a waiting sender and the UI thread. Sender and event both hold it by
// shared_ptr, so it outlives whichever of them is done first.
struct SendWait {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    LRESULT result = 0;
    void Finish(LRESULT r)
    {
        {
            std::lock_guard lock(mutex);
            // The first call wins. A handler's result of 42 is stored by Finish(42); when Qt then
            // deletes the event, the destructor's Finish(0) returns here and the sender still gets
            // 42.
            if (done)
                return;
            done = true;
            result = r;
        }
        // Notified after the lock is released, so the woken sender does not run straight into a
        // mutex that is still held.
        cv.notify_all();
    }
};

struct SentEvent : QEvent {
    SentEvent(const MSG& m, std::shared_ptr<SendWait> w) : QEvent(kSentType), msg(m), wait(std::move(w)) {}
    ~SentEvent() override { wait->Finish(0); }   // dropped unhandled: never leave the sender waiting
    MSG msg;
    std::shared_ptr<SendWait> wait;
};

struct RunEvent : QEvent {
    explicit RunEvent(std::function<void()> f) : QEvent(kRunType), fn(std::move(f)) {}
    std::function<void()> fn;
};

// What a Qt timer stands for. A null hwnd marks a timer without a window; a proc that is set is
// called in place of the window procedure.
struct TimerEntry {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    TIMERPROC proc = nullptr;
};

void PreTranslateInput(QObject* obj, QEvent* e, bool& consumed);

// Receives posted and sent messages and runs timers, on the UI thread. Also
// the application-wide filter that offers input to PreTranslateMessage.
class Dispatcher : public QObject {
public:
    // Keyed by Qt's timer id, which is what timerEvent gets. StopTimer, which knows only the
    // window and its id, has to search.
    std::map<int, TimerEntry> timers;
    // Raised before use, so the first timer without a window gets 0x7F000001.
    UINT_PTR nextThreadTimer = 0x7F000000;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == kPostedType) {
            DepthGuard depth;
            // A copy, because PreTranslate hands out a pointer to the message and a handler may
            // change it.
            MSG msg = static_cast<PostedEvent*>(e)->msg;
            DispatchQueued(msg);
            return true;
        }
        if (e->type() == kSentType) {
            DepthGuard depth;
            auto* s = static_cast<SentEvent*>(e);
            LRESULT r = 0;
            // A sent message goes straight to the window procedure, past PreTranslate, unlike a
            // posted one. If the window has ended in the meantime the sender gets 0.
            if (CWnd* wnd = CWnd::FromHandle(s->msg.hwnd))
                r = CallWndProc(wnd, s->msg.message, s->msg.wParam, s->msg.lParam);
            s->wait->Finish(r);
            return true;
        }
        if (e->type() == kRunType) {
            DepthGuard depth;
            auto fn = std::move(static_cast<RunEvent*>(e)->fn);
            if (fn)
                fn();
            return true;
        }
        return QObject::event(e);
    }

    void timerEvent(QTimerEvent* e) override
    {
        auto it = timers.find(e->timerId());
        // A timer without an entry has nothing to deliver to, so it is killed here instead of
        // firing again and again.
        if (it == timers.end()) {
            killTimer(e->timerId());
            return;
        }
        const TimerEntry t = it->second;
        // The window ended without stopping this timer. Its record, with its own timer list, is
        // gone too, so only the entry here has to be removed.
        if (t.hwnd && !IsWindow(t.hwnd)) {
            killTimer(e->timerId());
            timers.erase(it);
            return;
        }
        DepthGuard depth;
        MSG msg;
        msg.hwnd = t.hwnd;
        msg.message = WM_TIMER;
        msg.wParam = t.id;
        // The callback travels in lParam, as in a Windows WM_TIMER. DispatchQueued sees it there
        // and calls it. The handler may stop this very timer, so the iterator must not be used
        // after the dispatch.
        msg.lParam = reinterpret_cast<LPARAM>(t.proc);
        DispatchQueued(msg);
    }

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // Returning true from an application-wide filter stops Qt from delivering the event to the
        // widget, the same effect as the early return in Application::notify.
        bool consumed = false;
        PreTranslateInput(obj, e, consumed);
        return consumed;
    }

public:
    bool filterInput = false;   // another QApplication was made first: filter instead
};

Dispatcher* g_dispatcher = nullptr;

// The application: every event delivered counts towards EventDepth (a window
// destroyed while one is being delivered has its widget deleted later), and
// input passes PreTranslateMessage once, before Qt hands it to the widget.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override
    {
        // Held across the whole delivery, nested events included, so EventDepth() drops to 0 only
        // when no event is on the stack any more.
        DepthGuard depth;
        bool consumed = false;
        PreTranslateInput(receiver, e, consumed);
        if (consumed)
            return true;
        return QApplication::notify(receiver, e);
    }
};
// Decides which way input reaches PreTranslateInput: through Application::notify when this is
// true, through the dispatcher's event filter when another application object existed first.
bool g_ownApplication = false;

// The screenless platform plugin warns at every raise, keyboard grab and
// size hint that it cannot do them. Those lines say nothing about the
// program and, in an unattended run, bury the lines that do; every other
// message goes on to the handler that was there before.
QtMessageHandler g_previousMessageHandler = nullptr;

void DropPlatformCannotNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Both the warning level and the opening words must match; a critical message with the same
    // text is still passed on.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
}

// ---- helpers ------------------------------------------------------------------------

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

LPARAM PointParam(QPoint p)
{
    // Each coordinate goes through short, so negative ones keep their sign in 16 bits: (-5, 20)
    // gives low word 0xFFFB and high word 0x0014, together 0x0014FFFB. Handlers must read the
    // words back as signed.
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<short>(p.x())),
                                        static_cast<WORD>(static_cast<short>(p.y()))));
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    int column = 0;
    switch (button) {
    case Qt::LeftButton: column = 0; break;
    case Qt::RightButton: column = 1; break;
    case Qt::MiddleButton: column = 2; break;
    // Other buttons, such as back and forward, have no message here. The 0 makes InputMessage
    // fail, and the event is left to Qt.
    default: return 0;
    }
    static const UINT table[3][3] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    };
    switch (type) {
    case QEvent::MouseButtonPress: return table[column][0];
    case QEvent::MouseButtonRelease: return table[column][1];
    case QEvent::MouseButtonDblClick: return table[column][2];
    default: return 0;
    }
}

LPARAM KeyParam(const QKeyEvent* k, bool up)
{
    // Bits as in a Windows key message: repeat count 1, scan code in bits 16 to 23, bit 30 for a
    // key that was already down, bit 31 for a release. Scan code 0x1E gives 0x001E0001 on the
    // first press, 0x401E0001 on a repeat and 0xC01E0001 on release.
    DWORD l = 1;
    l |= (k->nativeScanCode() & 0xFF) << 16;
    if (k->isAutoRepeat() || up)
        l |= 1u << 30;
    if (up)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

// A message for an input event at widget w, addressed to the window rec
// (w itself or a part inside it).
bool InputMessage(QWidget* w, WindowRecord* rec, QEvent* e, MSG& msg)
{
    // False means that the event has no window message. Callers must then ignore msg, which may
    // already be partly filled.
    msg.hwnd = rec->handle;
    msg.time = GetTickCount();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Qt gives the position relative to w, but the message is addressed to rec, so it is
        // mapped up to rec's widget. That needs rec's widget to be w itself or one of its
        // ancestors.
        const QPoint local = w->mapTo(rec->widget, me->position().toPoint());
        msg.message = e->type() == QEvent::MouseMove ? WM_MOUSEMOVE : MouseMessage(e->type(), me->button());
        if (!msg.message)
            return false;
        msg.wParam = MouseKeys(me->buttons(), me->modifiers());
        msg.lParam = PointParam(local);
        msg.pt = POINT{me->globalPosition().toPoint().x(), me->globalPosition().toPoint().y()};
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // The vertical turn is used when there is one, else the horizontal one, so a sideways
        // wheel also arrives as WM_MOUSEWHEEL. A turn of -120 with no key or button held gives a
        // wParam of 0xFF880000.
        const int delta = we->angleDelta().y() != 0 ? we->angleDelta().y() : we->angleDelta().x();
        const QPoint g = we->globalPosition().toPoint();
        msg.message = WM_MOUSEWHEEL;
        msg.wParam = MAKELONG(static_cast<WORD>(MouseKeys(we->buttons(), we->modifiers())),
                              static_cast<WORD>(static_cast<short>(delta)));
        // Screen coordinates, as Windows defines for the wheel; the other mouse messages carry
        // coordinates within the window.
        msg.lParam = PointParam(g);
        msg.pt = POINT{g.x(), g.y()};
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = VirtualKeyOf(ke->key(), ke->modifiers());
        if (!vk)
            return false;
        msg.message = e->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP;
        msg.wParam = vk;
        msg.lParam = KeyParam(ke, e->type() == QEvent::KeyRelease);
        return true;
    }
    default:
        return false;
    }
}

// The gate for PreTranslateInput, which casts to QInputEvent, QKeyEvent or QMouseEvent on the
// strength of it. A type added here needs a case in InputMessage and must fit those casts.
bool IsInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// The last input event offered to PreTranslateMessage: Qt hands an event
// that a part of a control ignores on to the parent widget, and it must not be
// offered twice.
const QEvent* g_lastInput = nullptr;
// The address alone does not identify an event, since Qt builds many on the stack and a later one
// can land at the same place. Type and timestamp tell them apart.
QEvent::Type g_lastInputType = QEvent::None;
quint64 g_lastInputTime = 0;

void PreTranslateInput(QObject* obj, QEvent* e, bool& consumed)
{
    // Qt delivers input to the native window object before the widget. That receiver is passed
    // over here, so the event is taken when it reaches a widget.
    if (!obj->isWidgetType() || !IsInput(e->type()))
        return;
    auto* w = static_cast<QWidget*>(obj);
    auto* ie = static_cast<QInputEvent*>(e);
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = VirtualKeyOf(ke->key(), ke->modifiers());
        // Keys and cursor are noted before the check for a repeated offer and before any handler
        // runs, so a handler asking KeyIsDown or LastCursorPos sees the state that this event
        // brought about.
        if (vk && vk < 256 && !ke->isAutoRepeat())
            g_keysDown[vk] = e->type() == QEvent::KeyPress;
    } else if (e->type() != QEvent::Wheel) {
        g_cursor = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    }
    if (e == g_lastInput && e->type() == g_lastInputType && ie->timestamp() == g_lastInputTime)
        return;
    g_lastInput = e;
    g_lastInputType = e->type();
    g_lastInputTime = ie->timestamp();
    WindowRecord* rec = NearestRecord(w);
    if (!rec || !rec->wnd)
        return;
    // Plain mouse movement does not ask for an idle pass here; otherwise each move would cost a
    // round of OnIdle.
    if (e->type() != QEvent::MouseMove)
        NoteActivity();
    MSG msg;
    if (!InputMessage(w, rec, e, msg))
        return;
    DepthGuard depth;
    if (PreTranslate(msg)) {
        // Accepted as well as consumed, so that Qt does not offer the key or click to the parent
        // widget.
        e->accept();
        consumed = true;
    }
}

std::map<std::wstring, WindowClass, std::less<>>& Classes()
{
    static auto* m = new std::map<std::wstring, WindowClass, std::less<>>;
    return *m;
}

// Folds A to Z only, whatever the locale, so class names compare the same on each machine:
// "BUTTON" and "Button" both become "button". Letters outside ASCII keep their case.
std::wstring LowerAscii(std::wstring_view s)
{
    std::wstring r(s);
    for (auto& c : r)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return r;
}

// ---- colour requests ----------------------------------------------------------------

void ApplyCtlColor(WindowRecord* rec, QWidget* w)
{
    // Asks the parent for the control's colours and puts the answer into the widget's palette.
    // RoutePaint calls this before it opens a painter, so that the paint that follows already uses
    // the new colours.
    CWnd* parent = rec->wnd ? rec->wnd->GetParent() : nullptr;
    if (!parent)
        return;
    // The parent needs a device context to set colours on, but nothing it draws there is kept:
    // only the text colour and the returned brush are read back.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    std::unique_ptr<CDC> dc = MakePaintDC(&p, w);
    const COLORREF text0 = dc->GetTextColor();
    // Windows numbers these messages in the order of the CTLCOLOR_ constants, so the kind is
    // simply added: CTLCOLOR_EDIT is 1 and gives WM_CTLCOLOREDIT, one above WM_CTLCOLORMSGBOX.
    auto brush = reinterpret_cast<HBRUSH>(CallWndProc(parent, WM_CTLCOLORMSGBOX + rec->ctlColor,
                                                      reinterpret_cast<WPARAM>(dc->GetSafeHdc()),
                                                      reinterpret_cast<LPARAM>(rec->handle)));
    const COLORREF text = dc->GetTextColor();
    // Fields and lists paint their background from the palette's Base colour, other controls from
    // Window. The kind the control asks for counts as well as the widget's class.
    const bool editLike = rec->ctlColor == CTLCOLOR_EDIT || rec->ctlColor == CTLCOLOR_LISTBOX ||
                          qobject_cast<QAbstractScrollArea*>(w) || w->inherits("QLineEdit");
    QPalette pal = w->palette();
    const QColor tc = QColorOf(text);
    // The second test puts the colour back when the parent set one at an earlier paint and sets
    // none now: text then equals text0, but the palette still holds the old colour.
    if (text != text0 || pal.color(QPalette::WindowText) != tc) {
        pal.setColor(QPalette::WindowText, tc);
        pal.setColor(QPalette::ButtonText, tc);
        pal.setColor(QPalette::Text, tc);
    }
    bool fill = false;
    if (brush) {
        const QBrush qb = QBrushOf(brush);
        if (qb.style() != Qt::NoBrush) {
            if (editLike)
                pal.setBrush(QPalette::Base, qb);
            pal.setBrush(QPalette::Window, qb);
            // Only controls without a background of their own need Qt to fill one in; an edit
            // field already paints its Base.
            fill = !editLike;
        }
    }
    // A disabled control is drawn in the disabled colours, whatever its
    // parent chose for it enabled: grey text, and an edit field on the face
    // colour, so that it does not look as if it took input.
    const QColor grey = QColorOf(GetSysColor(COLOR_GRAYTEXT));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, grey);
    if (editLike)
        pal.setColor(QPalette::Disabled, QPalette::Base, QColorOf(GetSysColor(COLOR_BTNFACE)));
    // Setting a palette makes Qt repaint the widget, and this runs from a paint. Without the
    // comparison each paint would cause the next.
    if (pal != w->palette())
        w->setPalette(pal);
    if (w->autoFillBackground() != fill)
        w->setAutoFillBackground(fill);
}

// ---- routing -------------------------------------------------------------------------

struct FrameGuard {
    // Frames must leave in the reverse order of entry, on every return path. The frame has to be
    // declared before its guard, so that it is still alive when it is taken off.
    explicit FrameGuard(EventFrame* f) { g_frames.push_back(f); }
    ~FrameGuard() { g_frames.pop_back(); }
};

bool RoutePaint(WindowRecord* rec, QWidget* w, QPaintEvent* e, BaseEvent base)
{
    const HWND h = rec->handle;
    if (rec->nativeControl) {
        if (rec->ctlColor != kNoCtlColor)
            ApplyCtlColor(rec, w);
        // The parent's colour handler may have ended the window and freed rec, so the check goes
        // by the handle copied at the start.
        if (!RecordOf(h))
            return true;
        QPainter painter(w);
        PaintScope scope(w, &painter, e->rect(), false);
        EventFrame f{w, e, base, WM_PAINT};
        f.painter = &painter;
        FrameGuard g(&f);
        CallWndProc(rec->wnd, WM_PAINT, 0, 0);
        return true;
    }
    QPainter painter(w);
    // Erasing is skipped only when none is pending and the whole painted region lies in
    // keepRegion. With (0,0,50,50) kept and (0,0,80,50) painted, a strip 30 wide is left over and
    // the background is erased.
    const bool erase = rec->erasePending || !(e->region() - rec->keepRegion).isEmpty();
    // A kept area counts for one paint: what is painted now is taken out, and the next paint of it
    // erases as usual.
    rec->keepRegion -= e->region();
    PaintScope scope(w, &painter, e->rect(), erase);
    // The frame names WM_PAINT from the start: erasing has no Qt default of
    // its own (DefWindowProc fills the background).
    EventFrame f{w, e, base, WM_PAINT};
    f.painter = &painter;
    FrameGuard g(&f);
    if (erase) {
        // Cleared before the message goes out, so that a request for erasing made by the handler
        // itself stays for the next paint.
        rec->erasePending = false;
        std::unique_ptr<CDC> dc = MakePaintDC(&painter, w);
        // Whatever the erase handler changes on the painter, such as pen, clip or transform, must
        // not carry over into WM_PAINT.
        painter.save();
        CallWndProc(rec->wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
        painter.restore();
        if (!RecordOf(h))
            return true;
    }
    CallWndProc(rec->wnd, WM_PAINT, 0, 0);
    return true;
}

bool RouteKey(WindowRecord* rec, QWidget* w, QKeyEvent* ke, BaseEvent base)
{
    const UINT vk = VirtualKeyOf(ke->key(), ke->modifiers());
    // Keys without a virtual key code go to Qt alone; the program gets no message for them.
    if (!vk)
        return base(w, ke);
    const HWND h = rec->handle;
    const bool down = ke->type() == QEvent::KeyPress;
    const QString text = ke->text();
    const bool textKey = down && !text.isEmpty();
    EventFrame f{w, ke, base, down ? WM_KEYDOWN : WM_KEYUP};
    // Windows sends WM_KEYDOWN and then WM_CHAR, while Qt has one event for both. Holding Qt back
    // during the key down lets a WM_CHAR handler still refuse the character.
    f.suppressBase = textKey;
    FrameGuard g(&f);
    CallWndProc(rec->wnd, f.message, vk, KeyParam(ke, !down));
    if (textKey && RecordOf(h)) {
        f.message = WM_CHAR;
        f.suppressBase = false;
        // One WM_CHAR for each UTF-16 unit. Qt's handling takes the event's whole text at once, so
        // for "ab" the first default inserts both letters and the second does nothing, as baseDone
        // is set.
        for (const QChar c : text) {
            if (!RecordOf(h))
                break;
            // The key's text is typed only if this message reaches the default handling; a handler
            // that keeps WM_CHAR to itself suppresses it.
            CallWndProc(rec->wnd, WM_CHAR, c.unicode(), KeyParam(ke, false));
        }
    }
    // Stops Qt from handing the key to the parent widget, even when the handler did nothing with
    // it.
    ke->accept();
    return true;
}

// Serves two callers: RouteEvent with the widget's own base, and PartFilter with none. Without a
// base the result is the filter's answer: true swallows the event, false lets the part handle it.
bool RouteMouse(WindowRecord* rec, QWidget* w, QEvent* e, BaseEvent base)
{
    MSG msg;
    if (!InputMessage(w, rec, e, msg))
        return base ? base(w, e) : false;
    // A part's event (a list's viewport) belongs to its control's frame, so
    // that the control's default handling (Default()) finds it and lets the
    // part's own handling run: the press then selects the row under it.
    EventFrame f{base ? w : rec->widget.data(), e, base, msg.message};
    FrameGuard g(&f);
    CallWndProc(rec->wnd, msg.message, msg.wParam, msg.lParam);
    // rec is not touched after the call, as the handler may have ended the window; the frame is a
    // local and still holds the answer.
    if (!base)
        return !f.baseRequested;   // a part: its own handling runs when the handler let it
    e->accept();
    return true;
}

} // namespace

// ---- registry -------------------------------------------------------------------------

WindowRecord* NewRecord(CWnd* wnd)
{
    auto* rec = new WindowRecord;
    rec->wnd = wnd;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        // Handles run 0x10000, 0x10004, 0x10008 and so on. They are table keys and not addresses,
        // so a stale one finds nothing instead of pointing at freed memory.
        rec->handle = reinterpret_cast<HWND>(r.next);
        r.next += 4;
        r.byHandle[rec->handle] = rec;
    }
    // From here on RecordOf finds the window by its object. The record stays until DropRecord
    // deletes it.
    wnd->m_hWnd = rec->handle;
    return rec;
}

void BindWidget(WindowRecord* rec, QWidget* widget)
{
    // The old entry is removed only if it still names this record, as the same widget may have
    // been bound to another one since. widgetKey keeps the plain address to look it up by.
    if (rec->widgetKey && ByWidget().value(rec->widgetKey) == rec)
        ByWidget().remove(rec->widgetKey);
    rec->widget = widget;
    rec->widgetKey = widget;
    if (widget)
        ByWidget().insert(widget, rec);
}

void DropRecord(WindowRecord* rec)
{
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        r.byHandle.erase(rec->handle);
    }
    // A record is found by one widget at a time (BindWidget moves it).
    if (rec->widgetKey && ByWidget().value(rec->widgetKey) == rec)
        ByWidget().remove(rec->widgetKey);
    // Otherwise the next WM_SETFOCUS would name a window that no longer exists.
    if (g_lastFocus == rec->handle)
        g_lastFocus = nullptr;
    // From here on each pointer to the record is dead. Code that runs handlers therefore keeps the
    // handle and asks RecordOf again.
    delete rec;
}

std::vector<WindowRecord*> AllRecords()
{
    // A snapshot, so the caller can run handlers without holding the lock; a handler that ends
    // windows leaves stale pointers in it.
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<WindowRecord*> v;
    v.reserve(r.byHandle.size());
    for (auto& [h, rec] : r.byHandle)
        v.push_back(rec);
    // The hash map has no order of its own. Handles only count up, so sorting by them gives the
    // order in which the windows were made.
    std::sort(v.begin(), v.end(), [](WindowRecord* a, WindowRecord* b) { return a->handle < b->handle; });
    return v;
}

std::vector<WindowRecord*> RecordsOwnedBy(HWND owner)
{
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<WindowRecord*> v;
    for (auto& [h, rec] : r.byHandle)
        if (rec->owner == owner)
            v.push_back(rec);
    std::sort(v.begin(), v.end(), [](WindowRecord* a, WindowRecord* b) { return a->handle < b->handle; });
    return v;
}

WindowRecord* RecordOf(HWND handle)
{
    // The null handle, an unknown one and that of an ended window all give null, which is why this
    // also serves as the test for whether a window still exists.
    if (!handle)
        return nullptr;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    auto it = r.byHandle.find(handle);
    return it == r.byHandle.end() ? nullptr : it->second;
}

WindowRecord* RecordOf(const CWnd* wnd)
{
    return wnd ? RecordOf(wnd->m_hWnd) : nullptr;
}

WindowRecord* RecordOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return ByWidget().value(widget, nullptr);
}

WindowRecord* NearestRecord(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (WindowRecord* rec = RecordOf(w))
            return rec;
        // Stops at the top-level widget: a dialog's Qt parent is its owner, and input to the
        // dialog must not end up at the owner's window.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget* WidgetOf(const CWnd* wnd)
{
    WindowRecord* rec = RecordOf(wnd);
    return rec ? rec->widget.data() : nullptr;
}

CWnd* WndOf(const QWidget* widget)
{
    WindowRecord* rec = RecordOf(widget);
    return rec ? rec->wnd : nullptr;
}

HWND HandleOf(const QWidget* widget)
{
    WindowRecord* rec = RecordOf(widget);
    return rec ? rec->handle : nullptr;
}

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no UI thread yet, and the answer is false for every
    // thread.
    return app && QThread::currentThread() == app->thread();
}

void MakeApplication(int& argc, char** argv)
{
    // An application made by the host is left as it is; g_ownApplication stays false, and
    // EnsureApplication installs the event filter instead.
    if (QCoreApplication::instance())
        return;
    if (!g_previousMessageHandler)
        g_previousMessageHandler = qInstallMessageHandler(&DropPlatformCannotNotices);
    new Application(argc, argv);
    g_ownApplication = true;
}

void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        // Static because QApplication keeps a reference to argc and the pointer argv for as long
        // as it lives.
        static int argc = 1;
        static char arg0[] = "Veltrix";
        static char* argv[] = {arg0, nullptr};
        MakeApplication(argc, argv);
    }
    // Done once. The dispatcher belongs to the thread that creates it and Qt delivers its events
    // there, so the first call must come from the UI thread.
    if (!g_dispatcher) {
        g_dispatcher = new Dispatcher;
        if (!g_ownApplication) {
            g_dispatcher->filterInput = true;
            QCoreApplication::instance()->installEventFilter(g_dispatcher);
        }
        QApplication::setFont(QFontOf(DefaultGuiFont()));
        RegisterControlClasses();
        InstallServices();
        // Steps run last-added first: the windows end, then a quit their
        // closing asked for is cleared, so the loop a host runs next (the
        // test main's next test) is not ended by it at once, and the screen
        // is the one a host starts with.
        vl::host::AddEndStep(&vl::ui::ResetScreenSize);
        vl::host::AddEndStep(&ResetQuit);
        vl::host::AddEndStep(&EndOpenWindows);
    }
}

// ---- classes ------------------------------------------------------------------------

void RegisterWindowClass(std::wstring_view name, WindowClass windowClass)
{
    // A name registered again replaces the earlier class, and names differing only in ASCII case
    // are the same name.
    Classes()[LowerAscii(name)] = std::move(windowClass);
}

const WindowClass* FindWindowClass(std::wstring_view name)
{
    if (name.empty())
        return nullptr;
    auto& m = Classes();
    auto it = m.find(LowerAscii(name));
    // The pointer stays good when other classes are added, since a std::map does not move its
    // entries; registering the same name again changes what it points at.
    return it == m.end() ? nullptr : &it->second;
}

// ---- dispatch --------------------------------------------------------------------------

LRESULT CallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!wnd)
        return 0;
    // Recorded for CurrentMessage before the procedure runs, stamped with the time of the call and
    // not that of the Qt event.
    MSG m;
    m.hwnd = wnd->m_hWnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    if (t_currentDepth < kMessageDepth)
        t_current[t_currentDepth] = m;
    ++t_currentDepth;
    // A destructor does the counting down, so the depth is right again even if the procedure
    // leaves by an exception.
    struct Pop {
        ~Pop() { --t_currentDepth; }
    } pop;
    return wnd->WindowProc(message, wParam, lParam);
}

const MSG* CurrentMessage()
{
    // Nested deeper than the array: the deepest message kept.
    return t_currentDepth == 0 ? nullptr : &t_current[std::min(t_currentDepth, kMessageDepth) - 1];
}

bool CallQtDefault(WindowRecord* rec, UINT message)
{
    if (!rec || !rec->widget)
        return false;
    // Searched from the innermost frame outwards, as one widget can have several events under way,
    // such as a paint inside a mouse press.
    for (auto it = g_frames.rbegin(); it != g_frames.rend(); ++it) {
        EventFrame* f = *it;
        if (f->widget != rec->widget.data())
            continue;
        // The handler sent its window some other message while this event was being handled. That
        // message has no Qt event behind it, and false tells the caller that Qt did nothing.
        if (f->message != message)
            return false;
        // True without running anything: Qt's handling has either been done already or is held
        // back for the WM_CHAR that follows.
        if (f->suppressBase || f->baseDone)
            return true;
        f->baseDone = true;
        if (!f->base) {
            // A part's event cannot be run from here. The request is noted, and RouteMouse lets
            // the event go on to the part after the handler returns.
            f->baseRequested = true;
            return true;
        }
        // Qt allows one active painter on a widget, and its own paint code opens another. Ours is
        // ended around it and begun anew, which resets pen, font, clip and transform to their
        // defaults.
        if (f->painter && f->painter->isActive()) {
            f->painter->end();
            f->base(f->widget, f->event);
            f->painter->begin(f->widget);
        } else {
            f->base(f->widget, f->event);
        }
        return true;
    }
    // No event of this widget is being routed, so the message was sent by the program itself.
    return false;
}

thread_local UINT t_watchedMessage = 0;
thread_local bool t_watchedSeen = false;

void WatchMessage(UINT message)
{
    // One message at a time for each thread; a new watch replaces the last, and 0 turns watching
    // off.
    t_watchedMessage = message;
    t_watchedSeen = false;
}

bool WatchedMessageSeen()
{
    return t_watchedSeen;
}

bool PreTranslate(MSG& msg)
{
    // Noted before the application sees the message, so it counts as seen even if
    // PreTranslateMessage then swallows it.
    if (t_watchedMessage != 0 && msg.message == t_watchedMessage)
        t_watchedSeen = true;
    if (CWinApp* app = AfxGetApp())
        return app->PreTranslateMessage(&msg) != FALSE;
    return msg.hwnd && CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
}

void DispatchQueued(MSG& msg)
{
    // The common path of posted messages and timers. PreTranslate may swallow either, a timer
    // callback comes next, and the window procedure is last; a message whose handle finds no
    // window is dropped.
    NoteActivity();
    if (PreTranslate(msg))
        return;
    if (msg.message == WM_TIMER && msg.lParam) {
        reinterpret_cast<TIMERPROC>(msg.lParam)(msg.hwnd, WM_TIMER, msg.wParam, GetTickCount());
        return;
    }
    if (CWnd* wnd = CWnd::FromHandle(msg.hwnd))
        CallWndProc(wnd, msg.message, msg.wParam, msg.lParam);
}

int EventDepth()
{
    return g_eventDepth;
}

// ---- timers -----------------------------------------------------------------------------

UINT_PTR StartTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    EnsureApplication();
    // Qt can start a timer only on the thread of the object that owns it, so other threads get 0,
    // the value for failure.
    if (!OnUiThread())
        return 0;
    WindowRecord* rec = nullptr;
    if (hwnd) {
        rec = RecordOf(hwnd);
        if (!rec)
            return 0;
        // Starting an id the window already uses replaces that timer, as SetTimer does; two timers
        // with one id could not be told apart by StopTimer.
        StopTimer(hwnd, id);
    } else {
        // Without a window the id passed in is ignored, and the caller must keep the returned one
        // to stop the timer.
        id = ++g_dispatcher->nextThreadTimer;
    }
    // Timers shorter than 10 ms run at 10 ms, as on Windows.
    const int qtId = g_dispatcher->startTimer(std::max<UINT>(elapse, 10u), Qt::PreciseTimer);
    if (!qtId)
        return 0;
    g_dispatcher->timers[qtId] = TimerEntry{hwnd, id, proc};
    // The same timer is listed twice: by Qt id for timerEvent, and with its window for
    // StopAllTimers. Both lists must change together.
    if (rec)
        rec->timers.emplace_back(id, qtId);
    return id;
}

bool StopTimer(HWND hwnd, UINT_PTR id)
{
    if (!g_dispatcher)
        return false;
    for (auto it = g_dispatcher->timers.begin(); it != g_dispatcher->timers.end(); ++it) {
        if (it->second.hwnd == hwnd && it->second.id == id) {
            g_dispatcher->killTimer(it->first);
            // Read before the erase, which ends the iterator, and needed after it to find the
            // entry in the window's own list.
            const int qtId = it->first;
            g_dispatcher->timers.erase(it);
            if (WindowRecord* rec = RecordOf(hwnd))
                std::erase_if(rec->timers, [qtId](const auto& t) { return t.second == qtId; });
            return true;
        }
    }
    return false;
}

void StopAllTimers(WindowRecord* rec)
{
    if (!g_dispatcher)
        return;
    for (auto& [id, qtId] : rec->timers) {
        g_dispatcher->killTimer(qtId);
        g_dispatcher->timers.erase(qtId);
    }
    rec->timers.clear();
}

// ---- idle and quitting ----------------------------------------------------------------------

void NoteActivity()
{
    if (g_idleScheduled || !g_dispatcher || !OnUiThread())
        return;
    // A zero timer fires once the events already waiting have been handled, so ten messages in a
    // row lead to one idle pass after them.
    g_idleScheduled = true;
    QTimer::singleShot(0, g_dispatcher, [] { RunIdleNow(); });
}

void RunIdleNow()
{
    // Cleared first, so that activity during OnIdle can queue a further pass.
    g_idleScheduled = false;
    // OnIdle may run a loop of its own, in which a queued pass comes due; idle work is not started
    // inside idle work.
    if (g_inIdle)
        return;
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    g_inIdle = true;
    // OnIdle is called with 0, 1, 2 and so on while it asks for more, at most eight times in a
    // pass, so that a handler which keeps asking cannot hold up input.
    for (LONG n = 0; n < 8 && app->OnIdle(n); ++n) {
    }
    g_inIdle = false;
}

void RequestQuit(int code)
{
    // The code is stored before the flag, so a thread that sees the flag set also finds its code.
    g_quitCode = code;
    g_quit = true;
    if (!OnUiThread()) {
        // A loop is ended from its own thread, so the request is repeated there. The flag is
        // already set, and QuitRequested answers true in the meantime.
        if (g_dispatcher)
            RunSoon([code] { RequestQuit(code); });
        return;
    }
    // Every loop ends: the application's and the modal loops inside it.
    for (WindowRecord* rec : AllRecords())
        if (rec->modalLoop)
            rec->modalLoop->exit(code);
    if (g_mainLoop)
        g_mainLoop->exit(code);
}

int RunMainLoop()
{
    EnsureApplication();
    // A quit asked for before the loop starts has no loop to end; without this check the loop
    // would run on as if nothing had been asked.
    if (g_quit)
        return g_quitCode;
    QEventLoop loop;
    // Kept and put back, so that a main loop run inside another leaves the outer one reachable for
    // RequestQuit.
    QEventLoop* outer = g_mainLoop;
    g_mainLoop = &loop;
    NoteActivity();
    loop.exec();
    g_mainLoop = outer;
    return g_quitCode;
}

bool QuitRequested()
{
    return g_quit;
}

int QuitCode()
{
    return g_quitCode;
}

void ResetQuit()
{
    g_quit = false;
    g_quitCode = 0;
}

void RunSoon(std::function<void()> fn)
{
    EnsureApplication();
    // The function runs later from the event loop, even when the caller is on the UI thread
    // already. Qt owns the event and deletes it after delivery.
    QCoreApplication::postEvent(g_dispatcher, new RunEvent(std::move(fn)));
}

// ---- routing -------------------------------------------------------------------------------

bool RouteEvent(QWidget* widget, QEvent* e, BaseEvent base)
{
    // Widgets without a window, and those being destroyed, get plain Qt behaviour. For the rest
    // the event becomes a message, with base passed along so that the default handling can still
    // reach Qt.
    WindowRecord* rec = RecordOf(widget);
    if (!rec || !rec->wnd || rec->destroying)
        return base(widget, e);
    DepthGuard depth;
    ++rec->eventDepth;
    const HWND h = rec->handle;
    // Counts down through the handle, because the handler may have deleted rec by the time this
    // runs.
    struct Leave {
        HWND h;
        ~Leave()
        {
            if (WindowRecord* r = RecordOf(h))
                --r->eventDepth;
        }
    } leave{h};

    switch (e->type()) {
    case QEvent::Paint:
        return RoutePaint(rec, widget, static_cast<QPaintEvent*>(e), base);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return RouteMouse(rec, widget, e, base);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return RouteKey(rec, widget, static_cast<QKeyEvent*>(e), base);
    case QEvent::FocusIn: {
        const HWND old = g_lastFocus;
        // Set before the handler runs, so that one which moves the focus on at once is itself
        // named as the old focus by the next WM_SETFOCUS.
        g_lastFocus = h;
        EventFrame f{widget, e, base, WM_SETFOCUS};
        FrameGuard g(&f);
        CallWndProc(rec->wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old == h ? nullptr : old), 0);
        if (!f.baseDone && RecordOf(h))
            base(widget, e);   // Qt keeps its focus state; the message was the program's
        return true;
    }
    case QEvent::FocusOut: {
        // Qt has already switched to the new focus widget when it sends FocusOut. The message
        // carries null when the focus leaves the program, goes to a widget without a window, or
        // stays inside this control.
        QWidget* next = QApplication::focusWidget();
        WindowRecord* nr = NearestRecord(next);
        EventFrame f{widget, e, base, WM_KILLFOCUS};
        FrameGuard g(&f);
        CallWndProc(rec->wnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(nr && nr != rec ? nr->handle : nullptr), 0);
        if (!f.baseDone && RecordOf(h))
            base(widget, e);
        return true;
    }
    case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        // Qt's own handling comes first, so that its state is up to date when the WM_SIZE handler
        // starts placing children.
        const bool r = base(widget, e);
        // A size already reported sends no second WM_SIZE. A new one of 800 by 600 arrives as
        // lParam 0x02580320, width in the low word.
        if (s != rec->reportedSize) {
            rec->reportedSize = s;
            rec->erasePending = true;
            // A top-level window resized is drawn again whole: every window
            // in it erases its background first, as statics that only get
            // their colour from erasing would otherwise show stale pixels.
            if (widget->isWindow())
                for (QWidget* child : widget->findChildren<QWidget*>())
                    if (WindowRecord* cr = RecordOf(child))
                        cr->erasePending = true;
            CallWndProc(rec->wnd, WM_SIZE, SIZE_RESTORED,
                        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(s.width()), static_cast<WORD>(s.height()))));
        }
        return r;
    }
    case QEvent::Move: {
        const QPoint p = widget->geometry().topLeft();
        const bool r = base(widget, e);
        if (p != rec->reportedPos) {
            rec->reportedPos = p;
            CallWndProc(rec->wnd, WM_MOVE, 0, PointParam(p));
        }
        return r;
    }
    case QEvent::Show:
        rec->erasePending = true;
        return base(widget, e);
    case QEvent::Close:
        // Qt would hide the window on an accepted close. Whether it goes is for the WM_CLOSE
        // handler to decide, so the event is refused first and the message sent after.
        e->ignore();
        NoteActivity();
        CallWndProc(rec->wnd, WM_CLOSE, 0, 0);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        const bool r = base(widget, e);
        // Qt tells child widgets about activation too, but WM_ACTIVATE is meant for top-level
        // windows.
        if (widget->isWindow())
            CallWndProc(rec->wnd, WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return r;
    }
    default:
        return base(widget, e);
    }
}

void WidgetDestroyed(QWidget* widget)
{
    WindowRecord* rec = RecordOf(widget);
    if (!rec)
        return;
    // Qt deletes the widget (with its parent, or at exit): the window ends now.
    ByWidget().remove(widget);
    // Unbound before DestroyWindow, so that the code which ends the window does not reach for a
    // widget already being torn down. When destroying is set that code is running already and must
    // not be entered again.
    rec->widget = nullptr;
    rec->widgetKey = nullptr;
    if (rec->wnd && !rec->destroying)
        rec->wnd->DestroyWindow();
}

namespace {
// Sends the mouse events of a part, such as a list's viewport, to the control's window. It is a
// child of the part and is deleted with it; the control is held weakly, as it may go first.
class PartFilter : public QObject {
public:
    PartFilter(QWidget* part, QWidget* control) : QObject(part), control_(control) {}

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: {
            WindowRecord* rec = RecordOf(control_.data());
            if (!rec || !rec->wnd || rec->destroying)
                return false;
            DepthGuard depth;
            return RouteMouse(rec, static_cast<QWidget*>(obj), e, nullptr);
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> control_;
};
} // namespace

void BridgePart(QWidget* part, QWidget* bridgedControl)
{
    // Once for each part: a second filter would send the control the same message again whenever
    // its handler lets the event through.
    part->installEventFilter(new PartFilter(part, bridgedControl));
}

// ---- notifications ----------------------------------------------------------------------------

LRESULT NotifyParent(CWnd* ctrl, UINT code)
{
    if (!ctrl || !ctrl->m_hWnd)
        return 0;
    CWnd* parent = ctrl->GetParent();
    if (!parent)
        return 0;
    const int id = ctrl->GetDlgCtrlID();
    // Control id in the low word, notification code in the high word: id 1001 with EN_CHANGE
    // (0x0300) gives 0x030003E9.
    return parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), static_cast<WORD>(code)),
                               reinterpret_cast<LPARAM>(ctrl->m_hWnd));
}

LRESULT NotifyParent(QWidget* ctrl, UINT code)
{
    return NotifyParent(WndOf(ctrl), code);
}

LRESULT NotifyParentNotify(CWnd* ctrl, NMHDR& hdr)
{
    if (!ctrl || !ctrl->m_hWnd)
        return 0;
    CWnd* parent = ctrl->GetParent();
    if (!parent)
        return 0;
    // The sender fields are filled in here, while code must be set by the caller. The header may
    // be the start of a larger structure, so it is passed by address and the handler's changes
    // come back to the caller.
    hdr.hwndFrom = ctrl->m_hWnd;
    hdr.idFrom = static_cast<UINT_PTR>(ctrl->GetDlgCtrlID());
    return parent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT NotifyParentNotify(CWnd* ctrl, UINT code)
{
    NMHDR hdr;
    hdr.code = code;
    return NotifyParentNotify(ctrl, hdr);
}

LRESULT NotifyParentNotify(QWidget* ctrl, NMHDR& hdr)
{
    return NotifyParentNotify(WndOf(ctrl), hdr);
}

LRESULT NotifyParentScroll(CWnd* ctrl, UINT message, UINT sbCode, int pos)
{
    if (!ctrl || !ctrl->m_hWnd)
        return 0;
    CWnd* parent = ctrl->GetParent();
    if (!parent)
        return 0;
    // The position has only 16 bits in the message: 70000 would arrive as 4464.
    return parent->SendMessage(message, MAKELONG(static_cast<WORD>(sbCode), static_cast<WORD>(pos)),
                               reinterpret_cast<LPARAM>(ctrl->m_hWnd));
}

// ---- conversions --------------------------------------------------------------------------------

QString ToQt(std::wstring_view text)
{
    return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::wstring FromQt(const QString& text)
{
    return text.toStdWString();
}

UINT VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt gives letters their upper-case code with or without Shift, which is also the Windows
    // virtual key. Case shows only in the WM_CHAR text.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0)
                                                : static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Select: return VK_SELECT;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Execute: return VK_EXECUTE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Sleep: return VK_SLEEP;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Qt names the character and Windows the key, so shifted symbols are put back on the key that
    // carries them on a US keyboard: '*' is the 8 key, '!' the 1 key. The keypad modifier picks
    // the keypad's own codes.
    case Qt::Key_Asterisk: return (modifiers & Qt::KeypadModifier) ? VK_MULTIPLY : static_cast<UINT>('8');
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    // 0 means no virtual key; callers then leave the event to Qt.
    default: return 0;
    }
}

// ---- input state ------------------------------------------------------------------------------

bool KeyIsDown(int vk)
{
    if (vk < 0 || vk >= 256)
        return false;
    // Modifiers and buttons are asked of Qt, because a release that happens in another program
    // does not reach g_keysDown. Left and right variants are not told apart.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return mods & Qt::ShiftModifier;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return mods & Qt::ControlModifier;
    case VK_MENU: case VK_LMENU: case VK_RMENU: return mods & Qt::AltModifier;
    case VK_LBUTTON: return buttons & Qt::LeftButton;
    case VK_RBUTTON: return buttons & Qt::RightButton;
    case VK_MBUTTON: return buttons & Qt::MiddleButton;
    default: return g_keysDown[static_cast<std::size_t>(vk)];
    }
}

QPoint LastCursorPos()
{
    return g_cursor;
}

// ---- posting ------------------------------------------------------------------------------------

bool PostToUi(const MSG& msg)
{
    // False means nothing was queued. Whether the window exists is not checked here but at
    // dispatch, as it may end in between.
    if (!g_dispatcher)
        return false;
    QCoreApplication::postEvent(g_dispatcher, new PostedEvent(msg));
    return true;
}

LRESULT SendAcrossThreads(const MSG& msg)
{
    // Must not be called on the UI thread: it would block waiting for an event that only that
    // thread can deliver.
    if (!g_dispatcher)
        return 0;
    auto wait = std::make_shared<SendWait>();
    QCoreApplication::postEvent(g_dispatcher, new SentEvent(msg, wait));
    std::unique_lock lock(wait->mutex);
    // The condition is tested before sleeping and after each wake-up, so a result that came before
    // the wait is not missed and a spurious wake-up does no harm. An event dropped undelivered
    // ends the wait with 0.
    wait->cv.wait(lock, [&] { return wait->done; });
    return wait->result;
}

} // namespace vl::ui::detail
