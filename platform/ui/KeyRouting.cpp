// Who a key belongs to: typed text or the program's key commands.
#include "KeyRouting.h"

#include "detail/QtBridge.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

using vl::ui::detail::WidgetOf;

namespace {

bool WidgetTakesText(const QWidget* w)
{
    if (!w || !w->isEnabled())
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return !edit->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable() && WidgetTakesText(combo->lineEdit());
    return w->testAttribute(Qt::WA_InputMethodEnabled);
}

} // namespace

bool vl::ui::TakesTypedText(HWND hWnd)
{
    QWidget* w = WidgetOf(CWnd::FromHandle(hWnd));
    if (!w)
        return false;
    // The focused part of the window (a combo box's edit field, a spin
    // box's line) is what the keys reach.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == w || w->isAncestorOf(focus)))
        return WidgetTakesText(focus) || WidgetTakesText(w);
    return WidgetTakesText(w);
}

bool vl::ui::IsTextEditingKey(UINT vk)
{
    if (::GetKeyState(VK_CONTROL) < 0)
        return true;   // select all, copy, paste, cut, undo and the like
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE))
        return true;
    if ((vk >= VK_OEM_1 && vk <= VK_OEM_3) || (vk >= VK_OEM_4 && vk <= 0xDF) || vk == 0xE2)
        return true;
    switch (vk) {
    case VK_SPACE:
    case VK_BACK:
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

bool vl::ui::KeyBelongsToText(const MSG& msg)
{
    return msg.message == WM_KEYDOWN && IsTextEditingKey(static_cast<UINT>(msg.wParam)) && TakesTypedText(msg.hwnd);
}

bool vl::ui::ModalWindowOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}
