// Tab control over a QTabBar in a framed container; tooltips over QToolTip.
#include "ControlsTab.h"

#include "ResourceLibrary.h"
#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"
#include "detail/PaintBridge.h"

#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QToolTip>

namespace vl::ui::detail {
namespace {

// Pixels taken off each side of the display area; TCM_ADJUSTRECT adds or removes the same amount,
// so both directions undo each other.
constexpr int kFrame = 2;   // the display area's frame

// Replaces QTabBar's own mouse handling, which would change the tab without asking. A press goes
// through Choose, where the parent can refuse it.
class TabBar : public QTabBar {
public:
    explicit TabBar(QWidget* parent) : QTabBar(parent)
    {
        // Focus stays with the surrounding TabWidget, whose keyPressEvent handles the arrow keys.
        setFocusPolicy(Qt::NoFocus);
        // The line under the tabs is left out because TabWidget::paintEvent draws the frame that
        // meets them.
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(true);
    }

    // A tab chosen by the user: asks the parent first (TCN_SELCHANGING).
    void Choose(int index);
    // Opens the protected handler to TabWidget, which passes on presses it received itself. The
    // position must already be in the bar's coordinates.
    void Press(QMouseEvent* e) { mousePressEvent(e); }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // tabAt gives -1 beside the tabs; such a press still sends NM_CLICK but chooses nothing.
        const int index = tabAt(e->position().toPoint());
        // The parent's handler may destroy the control during the notification. The guard is null
        // then, and Choose must not be called on the dead bar.
        QPointer<QTabBar> alive(this);
        NMHDR click;
        click.code = NM_CLICK;
        NotifyParentNotify(parentWidget(), click);
        if (alive && index >= 0)
            Choose(index);
    }
    // Release and move do nothing because the press has already made the choice; QTabBar's own
    // handling could act on the tabs without TCN_SELCHANGING.
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
};

// The widget behind a tab control: it carries the TabBar along its top or bottom edge, paints the
// frame around the display area, and keeps the image numbers that QTabBar has no place for.
class TabWidget : public QWidget {
public:
    explicit TabWidget(QWidget* parent, DWORD style) : QWidget(parent), bar(new TabBar(this))
    {
        setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
        bar->setShape((style & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        BridgePart(bar, this);
        Layout();
    }

    // Owned as a Qt child of this widget. TabBar::Choose casts its parentWidget back to TabWidget,
    // so the bar must stay a direct child.
    TabBar* bar;
    // Borrowed handle: replacing it hands the old one back to the caller, and nothing here frees
    // it.
    HIMAGELIST images = nullptr;
    int quiet = 0;

    bool Bottom() const { return bar->shape() == QTabBar::RoundedSouth; }
    // Without tabs the height is estimated from the font; with tabs Qt's size hint decides. It is
    // capped at the control's height: a font height of 16 gives 26, but a control 20 high gets 20.
    int BarHeight() const
    {
        const int h = bar->count() ? bar->sizeHint().height() : bar->fontMetrics().height() + 10;
        return std::min(h, height());
    }
    QRect Display() const
    {
        const int h = BarHeight();
        return Bottom() ? QRect(kFrame, kFrame, width() - 2 * kFrame, height() - h - 2 * kFrame)
                        : QRect(kFrame, h + kFrame, width() - 2 * kFrame, height() - h - 2 * kFrame);
    }
    // Must run again after whatever can change the bar's height or the control's size: resizing,
    // inserting or deleting tabs, and a new image list.
    void Layout()
    {
        const int h = BarHeight();
        bar->setGeometry(0, Bottom() ? height() - h : 0, width(), h);
    }
    // Records the image number even when no picture comes back, so that a list set later can still
    // supply the icon. The icon size belongs to the whole bar, so the last picture found sets it
    // for every tab.
    void SetIcon(int index, int image)
    {
        const QImage picture = QImageOfListImage(images, image);
        bar->setTabIcon(index, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        if (!picture.isNull())
            bar->setIconSize(picture.size());
        iconIndex[index] = image;
    }
    // Image number by tab position. Inserting and deleting tabs must move the keys along; a
    // missing key counts as -1, no image.
    std::map<int, int> iconIndex;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            // A press delivered to the container is translated into the bar's coordinates before
            // it is tested against the bar's rectangle. It is consumed whether or not it falls on
            // the bar.
            QMouseEvent moved = Shifted(static_cast<QMouseEvent*>(e), bar->pos());
            if (bar->rect().contains(moved.position().toPoint()))
                bar->Press(&moved);
            return true;
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        Layout();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        const int h = BarHeight();
        // The frame overlaps the bar by one pixel so that the two join. With height 100 and a bar
        // of 24 on top, it starts at 23 and is 77 high, ending exactly at 100.
        opt.rect = Bottom() ? QRect(0, 0, width(), height() - h + 1) : QRect(0, h - 1, width(), height() - h + 1);
        opt.shape = bar->shape();
        opt.tabBarSize = bar->sizeHint();
        opt.lineWidth = 1;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &painter, this);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const int count = bar->count();
        if (count && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            const int step = e->key() == Qt::Key_Left ? -1 : 1;
            // Clamping stops at the ends instead of going round: Left on tab 0 gives 0 again, so
            // no notification is sent. The key is still consumed.
            const int next = std::clamp(bar->currentIndex() + step, 0, count - 1);
            if (next != bar->currentIndex())
                bar->Choose(next);
            return;
        }
        QWidget::keyPressEvent(e);
    }
};

// Order matters: TCN_SELCHANGING goes out while the old tab is still current, TCN_SELCHANGE after
// the new one is, so a handler asking for the current tab gets the right one each time. Choosing
// the current tab again sends neither. Defined after TabWidget because it uses that type's
// members.
void TabBar::Choose(int index)
{
    auto* tab = static_cast<TabWidget*>(parentWidget());
    if (index == currentIndex())
        return;
    NMHDR hdr;
    hdr.code = TCN_SELCHANGING;
    QPointer<QTabBar> alive(this);
    // The notification is sent first and the guard read afterwards; in the other order a control
    // destroyed by the handler would go unnoticed.
    if (NotifyParentNotify(tab, hdr) != 0 || !alive)
        return;
    {
        // The inner block ends this scope before TCN_SELCHANGE, so the parent's handler runs
        // outside it.
        QuietScope q(tab->quiet);
        setCurrentIndex(index);
    }
    NMHDR changed;
    changed.code = TCN_SELCHANGE;
    NotifyParentNotify(tab, changed);
}

TabWidget* TabOf(const CWnd* wnd) { return ControlWidget<TabWidget>(wnd); }

// Carries out the messages that CTabCtrl's methods send. True means handled, with the answer in
// *result; false leaves the message to the caller.
bool TabProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    TabWidget* t = TabOf(wnd);
    if (!t)
        return false;
    TabBar* bar = t->bar;
    const int count = bar->count();
    // Narrowed through the signed INT_PTR so that a -1 packed by W() arrives as -1 and not as a
    // large positive number.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    // For messages that need an existing tab. TCM_INSERTITEM makes its own test, since an index
    // equal to count is allowed there.
    const bool valid = index >= 0 && index < count;
    QuietScope q(t->quiet);
    switch (message) {
    case TCM_GETITEMCOUNT:
        *result = count;
        return true;
    case TCM_INSERTITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item || index < 0) {
            *result = -1;
            return true;
        }
        // An index past the end appends: 9 with three tabs becomes 3. Negative indexes were
        // refused above.
        const int at = std::min(index, count);
        const QString text = (item->mask & TCIF_TEXT) ? QtText(item->pszText) : QString();
        // Read before the insertion, because insertTab may change the current index.
        const int was = bar->currentIndex();
        bar->insertTab(at, text);
        // Qt makes the first tab current; so does Windows. Later tabs leave
        // the current one alone.
        if (was >= 0 && bar->currentIndex() != (at <= was ? was + 1 : was))
            bar->setCurrentIndex(at <= was ? was + 1 : was);
        // Stored as qlonglong because TCM_GETITEM reads it back with toLongLong; without
        // TCIF_PARAM the value is 0.
        bar->setTabData(at, QVariant::fromValue<qlonglong>((item->mask & TCIF_PARAM) ? static_cast<qlonglong>(item->lParam) : 0));
        // Icon indexes shift with the tabs.
        std::map<int, int> shifted;
        // Built in a second map so that no entry overwrites its neighbour. Inserting at 1 turns
        // {0:5, 1:7} into {0:5, 2:7}, leaving key 1 free.
        for (const auto& [i, image] : t->iconIndex)
            shifted[i >= at ? i + 1 : i] = image;
        t->iconIndex = shifted;
        // Must follow the replacement of the map, or the new tab's own entry would be lost.
        t->SetIcon(at, (item->mask & TCIF_IMAGE) ? item->iImage : -1);
        t->Layout();
        t->update();
        *result = at;
        return true;
    }
    case TCM_DELETEITEM: {
        if (!valid) {
            *result = FALSE;
            return true;
        }
        // If the current tab is removed, Qt picks the next current one; no TCN message is sent
        // from here for that change.
        bar->removeTab(index);
        std::map<int, int> shifted;
        // Drops the deleted tab's entry and moves later ones down: deleting 1 turns {0:5, 1:7,
        // 2:9} into {0:5, 1:9}.
        for (const auto& [i, image] : t->iconIndex)
            if (i != index)
                shifted[i > index ? i - 1 : i] = image;
        t->iconIndex = shifted;
        t->Layout();
        t->update();
        *result = TRUE;
        return true;
    }
    case TCM_DELETEALLITEMS:
        // Asks the bar each time, since count was taken before the first removal.
        while (bar->count())
            bar->removeTab(0);
        t->iconIndex.clear();
        t->Layout();
        t->update();
        *result = TRUE;
        return true;
    case TCM_GETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        if (!valid || !item) {
            *result = FALSE;
            return true;
        }
        // The mask selects which fields are filled. For text the caller supplies the buffer in
        // pszText and its size in cchTextMax.
        if (item->mask & TCIF_TEXT)
            CopyText(FromQt(bar->tabText(index)), item->pszText, item->cchTextMax);
        // Looks the key up before using operator[], which would otherwise add an entry for a tab
        // without one.
        if (item->mask & TCIF_IMAGE)
            item->iImage = t->iconIndex.count(index) ? t->iconIndex[index] : -1;
        if (item->mask & TCIF_PARAM)
            item->lParam = static_cast<LPARAM>(bar->tabData(index).toLongLong());
        // No item state is kept, so it reads as 0.
        if (item->mask & TCIF_STATE)
            item->dwState = 0;
        *result = TRUE;
        return true;
    }
    case TCM_SETITEM: {
        const auto* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!valid || !item) {
            *result = FALSE;
            return true;
        }
        // Fields whose mask bit is missing keep their values, unlike an insertion, where they get
        // defaults.
        if (item->mask & TCIF_TEXT)
            bar->setTabText(index, QtText(item->pszText));
        if (item->mask & TCIF_IMAGE)
            t->SetIcon(index, item->iImage);
        if (item->mask & TCIF_PARAM)
            bar->setTabData(index, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(item->lParam)));
        *result = TRUE;
        return true;
    }
    // Focus and selection are one and the same here.
    case TCM_GETCURSEL:
    case TCM_GETCURFOCUS:
        *result = bar->currentIndex();
        return true;
    // Answers with the tab that was current before. With three tabs and tab 0 current,
    // TCM_SETCURSEL 2 answers 0; index 5 answers -1 and changes nothing. TCM_SETCURFOCUS with a
    // bad index answers the current tab.
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS:
        *result = bar->currentIndex();
        if (valid)
            bar->setCurrentIndex(index);
        else if (message == TCM_SETCURSEL)
            *result = -1;
        return true;
    case TCM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!valid || !r) {
            *result = FALSE;
            return true;
        }
        // tabRect is relative to the bar, the answer to the control. The right and bottom edges
        // are computed from width and height because RECT excludes them while QRect::right() is
        // one less: a tab at 0 of width 60 ends at 60, not 59.
        const QRect tr = bar->tabRect(index).translated(bar->pos());
        *r = RECT{tr.left(), tr.top(), tr.left() + tr.width(), tr.top() + tr.height()};
        *result = TRUE;
        return true;
    }
    // With tabs on top, a bar of 24 and kFrame 2, {0, 0, 200, 100} becomes {2, 26, 198, 98}, and a
    // non-zero wParam turns that back. The bar's present height is used, so an answer obtained
    // before the tabs exist rests on the estimate in BarHeight.
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r) {
            const int h = t->BarHeight();
            const int top = t->Bottom() ? kFrame : h + kFrame;
            const int bottom = t->Bottom() ? h + kFrame : kFrame;
            if (wParam) {
                r->left -= kFrame;
                r->right += kFrame;
                r->top -= top;
                r->bottom += bottom;
            } else {
                r->left += kFrame;
                r->right -= kFrame;
                r->top += top;
                r->bottom -= bottom;
            }
        }
        *result = 0;
        return true;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info) {
            *result = -1;
            return true;
        }
        // The point comes in control coordinates and is moved into the bar's. Hits on the icon are
        // reported as the label too.
        const QPoint p = QPoint(info->pt.x, info->pt.y) - bar->pos();
        const int hit = bar->rect().contains(p) ? bar->tabAt(p) : -1;
        info->flags = hit >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
        *result = hit;
        return true;
    }
    case TCM_GETROWCOUNT:
        *result = 1;
        return true;
    case TCM_SETIMAGELIST: {
        *result = reinterpret_cast<LRESULT>(t->images);
        t->images = reinterpret_cast<HIMAGELIST>(lParam);
        // Draws the icons again from the recorded image numbers, so tabs and image list may be set
        // in either order.
        for (int i = 0; i < count; ++i)
            t->SetIcon(i, t->iconIndex.count(i) ? t->iconIndex[i] : -1);
        t->Layout();
        return true;
    }
    case TCM_GETIMAGELIST:
        *result = reinterpret_cast<LRESULT>(t->images);
        return true;
    default:
        return false;
    }
}

// ---- tooltips ---------------------------------------------------------------------------

struct Tool {
    // Window and id together name a tool; AddTool looks for the pair first and so keeps it unique.
    HWND window = nullptr;
    UINT_PTR id = 0;
    QRect rect;        // empty: the whole window
    std::wstring text;
    // Set for LPSTR_TEXTCALLBACK; text is empty then, and ToolFilter shows no tip.
    bool callback = false;
};

// Holds the tools and settings of one tooltip control. It is kept off the screen because the tips
// themselves are shown by QToolTip.
class TipWidget : public QWidget {
public:
    explicit TipWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DontShowOnScreen); }

    // Find and At return pointers into this vector; they are invalid once a tool is added or
    // removed.
    std::vector<Tool> tools;
    bool active = true;
    // Zero or less means no width limit.
    int maxWidth = -1;

    Tool* Find(HWND window, UINT_PTR id)
    {
        for (Tool& t : tools)
            if (t.window == window && t.id == id)
                return &t;
        return nullptr;
    }
    const Tool* At(HWND window, const QPoint& p) const
    {
        // A whole-window tool is the fallback, so the search goes on after finding one and a
        // matching rectangle wins wherever it stands in the list. Among overlapping rectangles the
        // first added wins.
        const Tool* whole = nullptr;
        for (const Tool& t : tools) {
            if (t.window != window)
                continue;
            if (t.rect.isEmpty())
                whole = &t;
            else if (t.rect.contains(p))
                return &t;
        }
        return whole;
    }
};

// Shows the tips of one tool window; one filter per window and tooltip.
class ToolFilter : public QObject {
public:
    // The tool window owns the filter, so both go together. The tooltip control may be destroyed
    // earlier, hence the QPointer.
    ToolFilter(QWidget* toolWindow, TipWidget* tips) : QObject(toolWindow), tips_(tips) {}
    TipWidget* Tips() const { return tips_.data(); }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // False passes the event on, so a window with no matching tool or an inactive tooltip
        // keeps its ordinary tooltip handling.
        if (e->type() != QEvent::ToolTip || !tips_ || !tips_->active)
            return false;
        auto* w = static_cast<QWidget*>(obj);
        auto* help = static_cast<QHelpEvent*>(e);
        const Tool* tool = tips_->At(HandleOf(w), help->pos());
        if (!tool)
            return false;
        // A tool without text still consumes the event and hides a tip left over from another
        // place.
        if (tool->callback || tool->text.empty()) {
            QToolTip::hideText();
            return true;
        }
        QString text = ToQt(tool->text);
        // QToolTip wraps rich text, so a width limit needs HTML. Escaping keeps characters such as
        // < literal, and pre-wrap keeps line breaks. The text is put in last, so a %1 inside it is
        // not taken for a placeholder.
        if (tips_->maxWidth > 0)
            text = QStringLiteral("<p style='white-space:pre-wrap; width:%1px'>%2</p>")
                       .arg(tips_->maxWidth)
                       .arg(text.toHtmlEscaped());
        // Qt hides the tip once the pointer leaves the rectangle given here, so moving to another
        // tool of the same window can bring up its own tip.
        QToolTip::showText(help->globalPos(), text, w, tool->rect.isEmpty() ? w->rect() : tool->rect);
        return true;
    }

private:
    QPointer<TipWidget> tips_;
};

TipWidget* TipsOf(const CWnd* wnd) { return ControlWidget<TipWidget>(wnd); }

// Searches the window's children for a filter of the same tooltip, since filters are Qt children
// of their window. Several tools on one window thus share one filter; a second would handle the
// same event again.
void WatchTool(TipWidget* tips, HWND window)
{
    QWidget* w = WidgetOf(CWnd::FromHandle(window));
    if (!w)
        return;
    for (QObject* child : w->children())
        if (auto* f = dynamic_cast<ToolFilter*>(child); f && f->Tips() == tips)
            return;
    w->installEventFilter(new ToolFilter(w, tips));
}

} // namespace

// The names must match those passed by CTabCtrl::Create and CToolTipCtrl::Create. Tooltips get no
// class procedure, because CToolTipCtrl works on the TipWidget directly.
void RegisterTabClasses()
{
    WindowClass tab;
    tab.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<TabWidget>(p.parentWidget, p.style); };
    tab.classProc = &TabProc;
    RegisterWindowClass(L"SysTabControl32", tab);

    WindowClass tips;
    tips.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<TipWidget>(p.parentWidget); };
    RegisterWindowClass(L"tooltips_class32", tips);
}

// Tooltip operations for CToolTipCtrl (below).
struct TipAccess {
    static TipWidget* Of(const CWnd* wnd) { return TipsOf(wnd); }
};

} // namespace vl::ui::detail

using namespace vl::ui::detail;

namespace {
// Lets the const getters send messages; SendMessage itself needs a non-const window.
LRESULT Send(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return const_cast<CWnd*>(wnd)->SendMessage(message, wParam, lParam);
}
// Widens through the signed type, so -1 keeps its sign until TabProc narrows it again.
WPARAM W(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }
} // namespace

// ---- CTabCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CTabCtrl::CTabCtrl() { RegisterControlClasses(); }
CTabCtrl::~CTabCtrl() = default;
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, -1, 0); }
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}
// The other overloads end here, with the item passed by address; SendMessage returns after TabProc
// has read it.
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    return static_cast<LONG>(Send(this, TCM_INSERTITEM, W(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEM item;
    item.mask = nMask;
    // The cast only satisfies the field's type: TCM_INSERTITEM reads the text and does not write
    // to it.
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(Send(this, TCM_DELETEITEM, W(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(this, TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEM* p) const
{
    return static_cast<BOOL>(Send(this, TCM_GETITEM, W(nItem), reinterpret_cast<LPARAM>(p)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* p)
{
    return static_cast<BOOL>(Send(this, TCM_SETITEM, W(nItem), reinterpret_cast<LPARAM>(p)));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(this, TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(Send(this, TCM_SETCURSEL, W(nItem))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(Send(this, TCM_GETCURFOCUS)); }
void CTabCtrl::SetCurFocus(int nItem) { Send(this, TCM_SETCURFOCUS, W(nItem)); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    return static_cast<BOOL>(Send(this, TCM_GETITEMRECT, W(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) { Send(this, TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect)); }
int CTabCtrl::HitTest(TCHITTESTINFO* p) const { return static_cast<int>(Send(this, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(p))); }
int CTabCtrl::GetRowCount() const { return static_cast<int>(Send(this, TCM_GETROWCOUNT)); }
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    // A null pImageList takes the list away. The previous handle comes back, wrapped by
    // FromHandle, and is null if none was set.
    const auto previous = reinterpret_cast<HIMAGELIST>(
        Send(this, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr)));
    return previous ? CImageList::FromHandle(previous) : nullptr;
}
CImageList* CTabCtrl::GetImageList() const
{
    const auto list = reinterpret_cast<HIMAGELIST>(Send(this, TCM_GETIMAGELIST));
    return list ? CImageList::FromHandle(list) : nullptr;
}

// ---- CToolTipCtrl --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() { RegisterControlClasses(); }
CToolTipCtrl::~CToolTipCtrl() = default;

// Visible and child styles are removed and the rectangle is empty, because this window only stores
// tools.
BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CWnd::CreateEx(0, L"tooltips_class32", nullptr, WS_POPUP | (dwStyle & ~(WS_VISIBLE | WS_CHILD)),
                          CRect(0, 0, 0, 0), pParentWnd, 0);
}

// Adding a window and id that are already present replaces text and rectangle instead of making a
// second tool. The window must already exist, since its handle is the key.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TipWidget* tips = TipAccess::Of(this);
    if (!tips || !pWnd || !pWnd->m_hWnd)
        return FALSE;
    Tool* tool = tips->Find(pWnd->m_hWnd, nIDTool);
    if (!tool) {
        tips->tools.push_back(Tool{});
        tool = &tips->tools.back();
        tool->window = pWnd->m_hWnd;
        tool->id = nIDTool;
    }
    // Compared as a pointer before any text is read: LPSTR_TEXTCALLBACK is the address -1, not a
    // string.
    tool->callback = lpszText == LPSTR_TEXTCALLBACK;
    tool->text = tool->callback || !lpszText ? std::wstring() : std::wstring(lpszText);
    // RECT excludes its right and bottom edges while QRect's corner is included, hence the -1:
    // left 10 and right 20 cover 10 to 19. A rectangle without area gives an empty QRect, which At
    // takes as the whole window.
    tool->rect = lpRectTool ? QRect(QPoint(lpRectTool->left, lpRectTool->top),
                                    QPoint(lpRectTool->right - 1, lpRectTool->bottom - 1))
                            : QRect();
    WatchTool(tips, pWnd->m_hWnd);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    // The local string has to live until the other overload has copied it.
    const std::wstring text = vl::res::LoadText(nIDText);
    return AddTool(pWnd, text.c_str(), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TipWidget* tips = TipAccess::Of(this);
    if (!tips || !pWnd)
        return;
    // The window's ToolFilter stays installed; it finds no tool then and lets the event pass.
    std::erase_if(tips->tools, [&](const Tool& t) { return t.window == pWnd->m_hWnd && t.id == nIDTool; });
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TipWidget* tips = TipAccess::Of(this);
    if (!tips || !pWnd)
        return;
    // An unknown tool is ignored, not added. The new text counts from the next time the tip is
    // shown.
    if (Tool* tool = tips->Find(pWnd->m_hWnd, nIDTool)) {
        tool->callback = lpszText == LPSTR_TEXTCALLBACK;
        tool->text = tool->callback || !lpszText ? std::wstring() : std::wstring(lpszText);
    }
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    const std::wstring text = vl::res::LoadText(nIDText);
    UpdateTipText(text.c_str(), pWnd, nIDTool);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    TipWidget* tips = TipAccess::Of(this);
    // A null rectangle leaves the tool unchanged, whereas in AddTool it means the whole window.
    if (!tips || !pWnd || !lpRect)
        return;
    if (Tool* tool = tips->Find(pWnd->m_hWnd, nIDTool))
        tool->rect = QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Emptied first, so an unknown tool gives an empty string, as does one that asks for its text.
    str.Empty();
    TipWidget* tips = TipAccess::Of(this);
    if (!tips || !pWnd)
        return;
    if (Tool* tool = tips->Find(pWnd->m_hWnd, nIDTool))
        str = CString(tool->text);
}

int CToolTipCtrl::GetToolCount() const
{
    TipWidget* tips = TipAccess::Of(this);
    return tips ? static_cast<int>(tips->tools.size()) : 0;
}

// The tools are kept while inactive, so activating again needs no new AddTool.
void CToolTipCtrl::Activate(BOOL bActivate)
{
    if (TipWidget* tips = TipAccess::Of(this)) {
        tips->active = bActivate != FALSE;
        if (!tips->active)
            QToolTip::hideText();
    }
}

void CToolTipCtrl::RelayEvent(LPMSG) {}
void CToolTipCtrl::SetDelayTime(UINT) {}

// Returns the previous width, -1 at first or when there is no tooltip widget.
int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    TipWidget* tips = TipAccess::Of(this);
    if (!tips)
        return -1;
    const int previous = tips->maxWidth;
    tips->maxWidth = iWidth;
    return previous;
}

// QToolTip has one tip for the whole application, so this hides it whichever control showed it.
void CToolTipCtrl::Pop() { QToolTip::hideText(); }
void CToolTipCtrl::Update() {}
