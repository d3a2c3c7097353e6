// Internal to platform/ui (include it from .cpp files only): how a CWnd owns
// its Qt widget, how Qt events become window messages, and how controls
// notify their parents.
//
// Every window is a WindowRecord, found by its HWND, holding the widget and
// the object (CWnd) that handles its messages. SubclassWindow moves the record
// to another object, so a control keeps everything it knows in its widget (or
// in the record's ControlState), never in the C++ object: the object that
// made a template control may be replaced by the dialog's own class
// (SubclassDlgItem / DDX_Control) at any time. Qt signal handlers therefore
// capture the widget and look the current object up with WndOf(widget).
//
// Widgets of windows are Bridged<QtClass>: their event() hands every event
// to RouteEvent, which turns it into messages for the object's WindowProc
// (mouse, keys, paint, focus, size, move, close). When a handler lets a
// message go to DefWindowProc (Default()), the widget's own Qt handling runs
// then, inside that call. So a control's Qt behaviour is its "default window
// procedure", and a subclass that handles a message without calling the base
// suppresses it, as on Windows.
//
// A window class (RegisterWindowClass) adds its class procedure: the
// messages of the class (BM_SETCHECK, EM_SETSEL, CB_ADDSTRING, WM_SETTEXT,
// WM_GETTEXT, ...), consulted by CWnd::DefWindowProc before anything else.
#pragma once

#include "Wnd.h"

#include <QPointer>
#include <QRegion>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QEvent;
class QEventLoop;

namespace vl::res {
struct DialogControl;
}

namespace vl::ui::detail {

// No colour request before painting.
inline constexpr UINT kNoCtlColor = 0xFFFFFFFFu;

// State of a control that must stay with its window when another object
// subclasses it. Owned by the record; deleted with the window.
class ControlState {
public:
    virtual ~ControlState() = default;
};

// A class procedure: handles the messages the window class itself knows.
// Returns true with *result set when it handled the message.
using ClassProc = std::function<bool(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)>;

struct WindowRecord {
    HWND handle = nullptr;
    CWnd* wnd = nullptr;               // the object handling the messages
    QPointer<QWidget> widget;
    const QWidget* widgetKey = nullptr; // the widget the record is found by (ByWidget)
    std::wstring className;            // answered by GetClassName
    int id = 0;                        // control id (GetDlgCtrlID)
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring text;                 // window text when the class keeps none itself
    HWND owner = nullptr;              // owner of a top-level window
    CFont* font = nullptr;             // the font set with SetFont (not owned)
    HICON iconSmall = nullptr;
    HICON iconBig = nullptr;
    // Sent to the parent (WM_CTLCOLORSTATIC + ... ) before the control paints,
    // so the parent's OnCtlColor can colour it; kNoCtlColor for none.
    UINT ctlColor = kNoCtlColor;
    // True for controls whose widget is a Qt control (button, edit, list...):
    // their default paint and input handling is Qt's. False for plain windows,
    // which the program paints itself.
    bool nativeControl = false;
    ClassProc classProc;
    std::unique_ptr<ControlState> state;
    // Objects that handled the window before a SubclassWindow; their m_hWnd
    // stays valid (calls through them still work) until the window dies.
    std::vector<CWnd*> retired;
    // Objects the layer created for the window (template controls), deleted
    // after the window's WM_NCDESTROY.
    std::vector<CWnd*> layerOwned;
    LPARAM userData = 0;               // GWL_USERDATA
    int background = 15;               // system colour erasing plain windows (COLOR_BTNFACE); -1: none

    // ---- bridge state (Wnd.cpp / QtBridge.cpp) ----
    bool erasePending = true;
    // What the program invalidated without erasing since the last paint: a
    // paint of more than that (the window shown, resized, uncovered, or
    // painted again under a transparent child) erases first, as the
    // window system's own invalidation always does.
    QRegion keepRegion;
    bool destroying = false;
    int eventDepth = 0;                // Qt events of this widget being routed now
    QSize reportedSize{-1, -1};
    QPoint reportedPos{INT32_MIN, INT32_MIN};
    std::vector<std::pair<UINT_PTR, int>> timers;   // timer id -> Qt timer id
    std::shared_ptr<CFont> ownFont;    // a font the window made for itself (template font)
    QEventLoop* modalLoop = nullptr;   // the modal loop running for the window
    bool modalOverModal = false;       // shown modal above a modal window (until hidden)
};

// The record of a live window; nullptr for none. UI thread only.
WindowRecord* RecordOf(const CWnd* wnd);
WindowRecord* RecordOf(HWND handle);
WindowRecord* RecordOf(const QWidget* widget);
// The widget of a window; nullptr before creation and after destruction.
QWidget* WidgetOf(const CWnd* wnd);
// The object handling a widget's messages (no search through ancestors).
CWnd* WndOf(const QWidget* widget);
HWND HandleOf(const QWidget* widget);

// True on the user-interface thread (the thread that made the QApplication).
bool OnUiThread();
// Makes the QApplication when there is none yet (tests need no CWinApp).
void EnsureApplication();

// Ends every window still open (on the user-interface thread only). The
// layer adds it to the host's end steps (HostEnd.h) when it starts.
void EndOpenWindows();

// ---- Window classes ----------------------------------------------------------
struct CreateParams {
    CWnd* wnd = nullptr;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};                   // parent client coordinates (screen for top-level windows)
    CWnd* parent = nullptr;
    UINT id = 0;
    QWidget* parentWidget = nullptr;   // the widget the new one must be a child of (null: top level)
};

// Makes the widget of a window of the class: a Bridged<...> child of
// p.parentWidget (or a top-level widget). The layer then applies geometry,
// visibility, enabled state and text.
using WidgetFactory = std::function<QWidget*(const CreateParams& p)>;

struct WindowClass {
    WidgetFactory factory;
    ClassProc classProc;
    UINT ctlColor = kNoCtlColor;
    bool nativeControl = true;
};
// Registers a window class by name (compared without regard to ASCII case).
void RegisterWindowClass(std::wstring_view name, WindowClass windowClass);
const WindowClass* FindWindowClass(std::wstring_view name);

// ---- Events -------------------------------------------------------------------
// Qt's own handling of an event for a bridged widget.
using BaseEvent = bool (*)(QWidget* widget, QEvent* event);
// Turns the event into messages for the widget's window; returns what the
// widget's event() returns.
bool RouteEvent(QWidget* widget, QEvent* event, BaseEvent base);
// A bridged widget is being deleted (by the layer or by Qt with its parent).
void WidgetDestroyed(QWidget* widget);

template <class T>
class Bridged : public T {
public:
    using T::T;
    ~Bridged() override { WidgetDestroyed(this); }

protected:
    bool event(QEvent* e) override { return RouteEvent(this, e, &Bridged::CallBase); }

private:
    static bool CallBase(QWidget* w, QEvent* e) { return static_cast<Bridged*>(w)->T::event(e); }
};

// Routes the mouse, wheel and paint events of a part of a control (the
// viewport of a list or tree) as the control's messages. The part's own
// handling runs after the message handlers when they let it.
void BridgePart(QWidget* part, QWidget* bridgedControl);

// ---- Painting -------------------------------------------------------------------
// A paint event of a plain window (not a native control) runs inside a
// PaintScope (detail/PaintBridge.h): WM_ERASEBKGND first when an erase is
// pending (InvalidateRect with bErase, a new size, the first show), then
// WM_PAINT; CPaintDC draws through the scope's painter. A native control
// asks its parent for colours (WindowRecord::ctlColor) before Qt paints it.

// ---- Notifications --------------------------------------------------------------
// WM_COMMAND (MAKELONG(id, code), control handle) to the control's parent.
// Returns the parent's result (0 when there is no parent).
LRESULT NotifyParent(CWnd* ctrl, UINT code);
LRESULT NotifyParent(QWidget* ctrl, UINT code);
// WM_NOTIFY (id, &hdr) to the parent; hwndFrom and idFrom are filled here.
// hdr may head a larger structure (NMLISTVIEW, NMTREEVIEW, ...).
LRESULT NotifyParentNotify(CWnd* ctrl, NMHDR& hdr);
LRESULT NotifyParentNotify(CWnd* ctrl, UINT code);
LRESULT NotifyParentNotify(QWidget* ctrl, NMHDR& hdr);
// WM_HSCROLL / WM_VSCROLL (MAKELONG(sbCode, pos), control handle) to the parent.
LRESULT NotifyParentScroll(CWnd* ctrl, UINT message, UINT sbCode, int pos);

// ---- Conversions -------------------------------------------------------------------
QString ToQt(std::wstring_view text);
std::wstring FromQt(const QString& text);
// Windows virtual-key code of a Qt key (0 when it has none).
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// ---- Template controls ------------------------------------------------------------
// Creates a template control as a child of parent through the control
// layer's CreateControlFromTemplate (detail/ControlFactory.h). The layer owns
// the object it creates.
CWnd* CreateTemplateControl(CWnd* parent, const vl::res::DialogControl& control);

} // namespace vl::ui::detail
