/*
 * Keeps a menu as a plain list of items and builds a Qt menu from it only while TrackPopupMenu
 * runs. Items are appended after CreatePopupMenu and dropped by DestroyMenu. Tracking takes its
 * command from a queued test answer if there is one, otherwise from a real QMenu, which on the
 * headless platform needs a queued row tap; failing both, the command is 0. Each of these outcomes
 * is logged before the command is returned or sent to the owner. The queues and the log are
 * process-wide, shared by all menus.
 */
#include "Menu.h"

#include "App.h"
#include "detail/QtBridge.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <deque>

namespace {

std::deque<UINT>& Answers()
{
    static std::deque<UINT> answers;
    return answers;
}

// Rows the next shown menus are tapped on, by a synthesized pen press and
// release (tests); -1 taps outside the menu.
std::deque<int>& RowTaps()
{
    static std::deque<int> taps;
    return taps;
}

std::vector<vl::ui::test::PopupRecord>& Log()
{
    static std::vector<vl::ui::test::PopupRecord> log;
    return log;
}

QString ToQt(const CString& s)
{
    return QString::fromWCharArray(static_cast<LPCTSTR>(s), s.GetLength());
}

// A COLORREF holds red in its low byte, while a style sheet wants red first: RGB(0, 103, 192)
// becomes "#0067c0".
QString ColourName(COLORREF c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

} // namespace

struct CMenu::Impl {
    // Tells an empty menu from none at all: GetMenuItemCount gives 0 for the first and -1 for the
    // second.
    bool created = false;
    std::vector<Item> items;
    int fontPixels = 0;
    int rowHeight = 0;
    COLORREF text = CLR_DEFAULT;
    COLORREF background = CLR_DEFAULT;
};

CMenu::CMenu() : m_p(std::make_unique<Impl>()) {}
CMenu::~CMenu() = default;

BOOL CMenu::CreatePopupMenu()
{
    if (m_p->created)
        return FALSE;
    m_p->created = true;
    m_p->items.clear();
    return TRUE;
}

BOOL CMenu::DestroyMenu()
{
    // The item look is not reset here, so it carries over to a menu created again in the same
    // object.
    const BOOL had = m_p->created ? TRUE : FALSE;
    m_p->created = false;
    m_p->items.clear();
    return had;
}

HMENU CMenu::GetSafeHmenu() const
{
    return m_p->created ? reinterpret_cast<HMENU>(m_p.get()) : nullptr;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text)
{
    if (!m_p->created)
        return FALSE;
    Item item;
    item.flags = flags;
    item.id = static_cast<UINT>(id);
    item.text = text ? text : L"";
    m_p->items.push_back(item);
    return TRUE;
}

int CMenu::GetMenuItemCount() const
{
    return m_p->created ? static_cast<int>(m_p->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_p->items.size()))
        return static_cast<UINT>(-1);
    const Item& item = m_p->items[static_cast<std::size_t>(position)];
    // A separator answers 0, whatever id it was appended with; a position out of range answers
    // (UINT)-1.
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

UINT CMenu::GetMenuState(UINT id, UINT byPosition) const
{
    for (std::size_t i = 0; i < m_p->items.size(); ++i) {
        const Item& item = m_p->items[i];
        // With byPosition nonzero, id is an index; otherwise the first item with that id wins. A
        // plain enabled item has flags 0, so only (UINT)-1 means not found.
        if (byPosition ? i == id : item.id == id)
            return item.flags;
    }
    return static_cast<UINT>(-1);
}

CString CMenu::GetMenuString(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_p->items.size()))
        return CString();
    return m_p->items[static_cast<std::size_t>(position)].text;
}

const std::vector<CMenu::Item>& CMenu::Items() const
{
    return m_p->items;
}

void CMenu::SetItemLook(int fontPixels, int rowHeight, COLORREF text, COLORREF background)
{
    m_p->fontPixels = fontPixels;
    m_p->rowHeight = rowHeight;
    m_p->text = text;
    m_p->background = background;
}

int CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT)
{
    if (!m_p->created)
        return 0;
    vl::ui::test::PopupRecord record;
    record.x = x;
    record.y = y;
    record.flags = flags;
    // A copy, so the log entry outlives later changes to the menu.
    record.items = m_p->items;

    UINT command = 0;
    // A queued answer goes before a queued tap, which then waits for a later menu. The answer is
    // not checked against the items.
    if (!Answers().empty()) {
        command = Answers().front();
        Answers().pop_front();
        record.answered = true;
    } else if (!vl::ui::IsHeadless() || !RowTaps().empty()) {
        vl::ui::detail::EnsureApplication();
        QMenu menu(owner ? vl::ui::detail::WidgetOf(owner) : nullptr);
        QString sheet;
        if (m_p->fontPixels > 0)
            sheet += QStringLiteral("QMenu { font-size: %1px; }").arg(m_p->fontPixels);
        if (m_p->rowHeight > 0)
            sheet += QStringLiteral("QMenu::item { min-height: %1px; padding: 2px 12px; }").arg(m_p->rowHeight);
        if (m_p->text != CLR_DEFAULT && m_p->background != CLR_DEFAULT)
            sheet += QStringLiteral("QMenu { color: %1; background: %2; }")
                         .arg(ColourName(m_p->text), ColourName(m_p->background));
        menu.setStyleSheet(sheet);
        for (const Item& item : m_p->items) {
            if (item.flags & MF_SEPARATOR) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(ToQt(item.text));
            // The id travels with the action, so the pick can be turned back into a command after
            // exec.
            action->setData(item.id);
            action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (item.flags & MF_CHECKED) {
                // Qt shows a check mark only on a checkable action.
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
        QPoint at(x, y);
        // The height is known only now that style and items are set: for y = 300 and a height of
        // 120 the top edge goes to 240.
        if (flags & TPM_VCENTERALIGN)
            at.setY(y - menu.sizeHint().height() / 2);
        if (!RowTaps().empty()) {
            const int row = RowTaps().front();
            RowTaps().pop_front();
            // exec blocks, so the tap must be queued before it; the timer fires inside the menu's
            // own event loop. With the menu as context, the call is dropped if the menu is gone
            // first.
            QTimer::singleShot(0, &menu, [&menu, row] {
                const QList<QAction*> actions = menu.actions();
                const QPoint point = row >= 0 && row < actions.size()
                                         ? menu.actionGeometry(actions[row]).center()
                                         : QPoint(-10, -10);
                const QPointF global = menu.mapToGlobal(point);
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent event(type, QPointF(point), global, Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(&menu, &event);
                }
                if (menu.isVisible())
                    menu.close();   // a tap outside the menu, as the pen closes it
            });
        }
        // exec gives null when the menu closes without a pick, which leaves command at 0.
        if (QAction* picked = menu.exec(at))
            command = picked->data().toUInt();
    }
    // The log holds the command id even when the caller gets just 1 or 0.
    record.result = static_cast<int>(command);
    Log().push_back(record);
    if (flags & TPM_RETURNCMD)
        return static_cast<int>(command);
    // SendMessage returns after the owner has handled the command, so its effects are complete
    // when TrackPopupMenu returns.
    if (command && owner && owner->GetSafeHwnd())
        owner->SendMessage(WM_COMMAND, command, 0);
    return command ? 1 : 0;
}

namespace vl::ui::test {

void AnswerNextPopupMenu(UINT command)
{
    Answers().push_back(command);
}

void TapNextPopupMenuRow(int row)
{
    RowTaps().push_back(row);
}

const std::vector<PopupRecord>& PopupMenuLog()
{
    return Log();
}

void ClearPopupMenuLog()
{
    // Answers not yet used go too, so they cannot reach a menu tracked later.
    Log().clear();
    Answers().clear();
}

} // namespace vl::ui::test
