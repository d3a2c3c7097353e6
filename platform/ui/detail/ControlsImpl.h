// Internal helpers shared by the control implementations (Controls*.cpp).
#pragma once

#include "detail/QtBridge.h"

#include <QColor>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <string_view>

namespace vl::ui::detail {

// The widget of a window as the Qt class a control implementation made;
// nullptr when the window has no widget of that class.
template <class W>
W* ControlWidget(const CWnd* wnd)
{
    return dynamic_cast<W*>(WidgetOf(wnd));
}

inline DWORD StyleOf(const QWidget* widget)
{
    const WindowRecord* r = RecordOf(widget);
    return r ? r->style : 0;
}
inline DWORD StyleOf(const CWnd* wnd)
{
    const WindowRecord* r = RecordOf(wnd);
    return r ? r->style : 0;
}

// Counts nested programmatic changes during which a control's Qt signals
// must not turn into notifications.
class QuietScope {
public:
    explicit QuietScope(int& depth) : depth_(depth) { ++depth_; }
    ~QuietScope() { --depth_; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    int& depth_;
};

inline QString QtText(LPCTSTR text) { return ToQt(text ? std::wstring_view(text) : std::wstring_view()); }
inline QString QtText(LPARAM text) { return QtText(reinterpret_cast<LPCTSTR>(text)); }

// Copies text into a caller's buffer of cch characters (terminated, cut to
// fit); returns the characters copied. A null buffer or cch <= 0 copies
// nothing.
inline int CopyText(const std::wstring& text, LPTSTR buffer, int cch)
{
    if (!buffer || cch <= 0)
        return 0;
    const int n = std::min(static_cast<int>(text.size()), cch - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = L'\0';
    return n;
}
// Copies the whole text into a buffer the caller made large enough (the
// list-box and combo-box text messages); returns its length.
inline int CopyWholeText(const std::wstring& text, LPTSTR buffer)
{
    if (!buffer)
        return 0;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return static_cast<int>(text.size());
}

// Case-insensitive prefix and whole-text matches of list-box and combo-box
// searches.
bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

// Searches count entries for text, starting after index start (-1: from
// the first) and wrapping round; the index found or -1.
template <class TextAt>
int FindEntry(int count, int start, std::wstring_view text, bool exact, TextAt textAt)
{
    if (count <= 0)
        return -1;
    int first = (start < 0 || start >= count) ? 0 : start + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        const std::wstring entry = textAt(i);
        if (exact ? EqualsNoCase(entry, text) : StartsWithNoCase(entry, text))
            return i;
    }
    return -1;
}

// Mouse events that arrive at a control's own widget although a part of it
// (the viewport of a scroll area, the bar of a tab control) takes them when
// a person taps: a test or a program sending input to the control's window.
// The control hands them to the part's handling, moved into its coordinates.
inline bool IsMouseEvent(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}
inline QMouseEvent Shifted(const QMouseEvent* e, const QPoint& offset)
{
    return QMouseEvent(e->type(), e->position() - QPointF(offset), e->globalPosition(), e->button(), e->buttons(),
                       e->modifiers());
}
// The child of control under a mouse event that arrived at control itself,
// other than the part (whose events the caller handles); nullptr for the
// part or no child. Such a child (a header, a scroll bar) gets the event
// moved into its coordinates.
inline bool GiveMouseToChild(QWidget* control, QEvent* e, const QWidget* part)
{
    auto* me = static_cast<QMouseEvent*>(e);
    QWidget* child = control->childAt(me->position().toPoint());
    if (!child || child == part || (part && part->isAncestorOf(child)))
        return false;
    QMouseEvent moved = Shifted(me, child->mapTo(control, QPoint(0, 0)));
    QCoreApplication::sendEvent(child, &moved);
    return true;
}

// The colours a control's parent gives it for painting (WM_CTLCOLORSTATIC,
// WM_CTLCOLORBTN, ...): the parent's OnCtlColor sets them on dc and returns
// a background brush. text starts as defaultText and is what the handler
// left on dc; brush is nullptr when the parent gave none (the control then
// leaves its background to the parent).
struct CtlColorAnswer {
    HBRUSH brush = nullptr;
    QColor text;
};
CtlColorAnswer RequestCtlColor(QWidget* control, CDC* dc, UINT message, const QColor& defaultText);

// Owner-drawn buttons: the button's WM_DRAWITEM came back to it.
void NoteDrawItemReflected(HWND button);
// The picture a dialog template names for an image static.
void SetStaticTemplateImage(CWnd* wnd, const class QImage& image);

// Read-only edits ask for the colours of statics (WM_CTLCOLORSTATIC).
void SyncEditColourRequest(CWnd* wnd);

// Editable combo boxes after creation: the edit field becomes a window.
void ComboCreated(CWnd* wnd);

// Up-down controls after creation: UDS_AUTOBUDDY takes the previous
// sibling as the buddy.
void SpinCreated(CWnd* wnd);

// Registration of each control family's window classes (Controls*.cpp);
// RegisterControlClasses (ControlFactory.cpp) calls them once.
void RegisterButtonClasses();
void RegisterEditClasses();
void RegisterListClasses();
void RegisterListCtrlClasses();
void RegisterTreeClasses();
void RegisterRangeClasses();
void RegisterTabClasses();

} // namespace vl::ui::detail
