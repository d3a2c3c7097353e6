// Tree control over QTreeWidget. Selection, expansion and taps are decided
// here (the widget's own mouse and key handling is not used) so that each
// change sends the notifications Windows sends, in its order.
#include "ControlsTree.h"

#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"
#include "detail/PaintBridge.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_set>

namespace vl::ui::detail {
namespace {

// Implements a tree control whose items are QTreeWidgetItem objects and whose handles are those
// objects' addresses. The public methods turn a handle back into an item through the widget's set
// of live items, so a stale handle is refused rather than followed. Selection and expansion,
// whether from mouse, keyboard or program, go through two widget methods that ask the parent
// before the change and tell it after. A parent's answer may delete items or the whole control,
// which is why liveness is tested again after notifications. Item state lives in the item's own
// fields, and a refresh step copies it into what Qt draws, so a change to those fields shows once
// that step has run.
class TreeWidget;

// One node of the tree. It joins the owner's live set when constructed and leaves it when
// destroyed, and that membership is what makes its handle valid. The fields hold what the program
// set; Refresh turns them into icon, font, colours and check mark.
class TreeItem : public QTreeWidgetItem {
public:
    explicit TreeItem(TreeWidget* owner);
    ~TreeItem() override;

    TreeWidget* owner;
    // The program's own value, returned by GetItemData and handed to the compare callback of
    // SortChildrenCB. Nothing here interprets it.
    LPARAM param = 0;
    // Index into the widget's images, drawn while the item is not the selected one; selectedImage
    // takes over while it is.
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;      // TVIS_BOLD, TVIS_DROPHILITED, TVIS_CUT, TVIS_EXPANDEDONCE, state image, TVIS_SELECTED set by SetItemState
    int children = 0;    // cChildren as set: 0 as many as it has, 1 or I_CHILDRENCALLBACK: show a button
};

// A handle is the item's address and nothing more, so it must go through Resolve before it is used
// as an item.
HTREEITEM Handle(TreeItem* item) { return reinterpret_cast<HTREEITEM>(item); }

// The widget behind CTreeCtrl. It keeps its own record of the selection and makes Qt's current
// item follow it, so that a selection change can be refused before anything on screen moves.
class TreeWidget : public QTreeWidget {
public:
    explicit TreeWidget(QWidget* parent, DWORD style) : QTreeWidget(parent), createStyle_(style)
    {
        setColumnCount(1);
        header()->hide();
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Equal row heights are what let GetItemHeight measure one row and answer for them all.
        setUniformRowHeights(true);
        // mouseDoubleClickEvent does the opening itself, after asking the parent. With Qt's own
        // handling also on, one double click would toggle twice.
        setExpandsOnDoubleClick(false);
        setItemsExpandable(true);
        setAnimated(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Without TVS_LINESATROOT top-level rows start at the left edge, which leaves no strip in
        // front of them for Hit to report as a button.
        setRootIsDecorated((style & TVS_LINESATROOT) != 0);
        setFrameShape(style & WS_BORDER ? QFrame::StyledPanel : QFrame::NoFrame);
        // This is also the width of the button strip that Hit looks for directly in front of an
        // item.
        setIndentation(19);
    }
    ~TreeWidget() override
    {
        // The items reach back into this object as they go.
        clear();
    }

    // The items that exist now. Resolve checks handles against it, and code that has just sent a
    // notification checks its item pointers against it. Its size is also the answer of GetCount.
    std::unordered_set<TreeItem*> live;
    // The control's selection, null for none. Select changes it with notifications; Delete and
    // ~TreeItem reset it without.
    TreeItem* selected = nullptr;
    // The item shown as drop target, or null. ~TreeItem clears it, so it does not outlive its
    // item.
    TreeItem* dropTarget = nullptr;
    // Handles of the lists set by SetImageList. They are kept as given and nothing here frees
    // them.
    HIMAGELIST images = nullptr, stateImages = nullptr;
    // CLR_DEFAULT means no colour was set and the palette's is used.
    COLORREF bkColor = CLR_DEFAULT, textColor = CLR_DEFAULT;
    bool clearing = false;

    // Turns a handle into an item, or null for a null, stale or foreign handle. The pointer is
    // looked up by value and not dereferenced, so even the address of a deleted item can be passed
    // in.
    TreeItem* Resolve(HTREEITEM h) const
    {
        auto* item = reinterpret_cast<TreeItem*>(h);
        return item && live.count(item) ? item : nullptr;
    }
    // Reads the style afresh on each call, so that a change to the window's record takes effect at
    // once. The creation style stands in while there is no record.
    DWORD Style() const
    {
        const WindowRecord* r = RecordOf(this);
        return r ? r->style : createStyle_;
    }
    bool Checkboxes() const { return (Style() & TVS_CHECKBOXES) != 0; }

    // Shows an item as its state says.
    void Refresh(TreeItem* item)
    {
        // The selected item shows its second image, so a selection change has to refresh both the
        // old and the new item.
        const bool sel = item == selected;
        const QImage picture = images ? QImageOfListImage(images, sel ? item->selectedImage : item->image) : QImage();
        item->setIcon(0, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
        QFont f = font();
        f.setBold((item->state & TVIS_BOLD) != 0);
        item->setFont(0, f);
        // Items marked by state get highlight colours of their own. The true selection is left out
        // because Qt already paints it.
        const bool marked = (item->state & (TVIS_DROPHILITED | TVIS_SELECTED)) != 0 && !sel;
        item->setBackground(0, marked ? palette().brush(QPalette::Highlight) : QBrush());
        item->setForeground(0, marked ? palette().brush(QPalette::HighlightedText)
                               : textColor != CLR_DEFAULT ? QBrush(QColorOf(textColor))
                                                          : QBrush());
        // The state image index sits in bits 12 to 15: 0x2000 gives 2, checked, and 0x1000 gives
        // 1, unchecked. If the style is off, the check data is removed altogether, since Qt draws
        // a box for any valid value, unchecked included.
        if (Checkboxes())
            item->setCheckState(0, ((item->state & TVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
        else if (item->data(0, Qt::CheckStateRole).isValid())
            item->setData(0, Qt::CheckStateRole, QVariant());
        // A non-zero children value shows a button on an item that has no child items yet, so the
        // user can open it and the parent can fill it then.
        item->setChildIndicatorPolicy(item->children != 0 ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    // For changes that touch all items, such as a new image list or text colour. An absent list
    // sets the icon size to 0 by 0, which Hit and GetItemRect read as no icon space.
    void RefreshAll()
    {
        for (TreeItem* item : live)
            Refresh(item);
        const QSize size = images ? ImageListImageSize(images) : QSize();
        setIconSize(size.isValid() ? size : QSize(0, 0));
    }

    bool Expanded(const TreeItem* item) const { return item->isExpanded(); }
    // Counts promised children as well as real ones, so that an item still to be filled can be
    // opened by button, key or double click.
    bool HasChildren(const TreeItem* item) const { return item->childCount() > 0 || item->children != 0; }

    // Builds the state that callers see. The expanded bit comes from Qt and not from the stored
    // field, whose copy may be old. The selected bit is reported both for the real selection and
    // for an item that SetItemState marked as selected.
    UINT StateOf(const TreeItem* item) const
    {
        UINT s = item->state & ~(TVIS_SELECTED | TVIS_EXPANDED);
        if (item == selected || (item->state & TVIS_SELECTED))
            s |= TVIS_SELECTED;
        if (item->isExpanded())
            s |= TVIS_EXPANDED;
        return s;
    }
    // Fills one side of a notification. For a null item just the mask is written and the rest of
    // the structure stays as it was.
    void Describe(TreeItem* item, TVITEM& out) const
    {
        out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        if (!item)
            return;
        out.hItem = Handle(item);
        out.state = StateOf(item);
        out.stateMask = 0xFFFF;
        out.lParam = item->param;
        out.iImage = item->image;
        out.iSelectedImage = item->selectedImage;
    }
    LRESULT SendTree(NMTREEVIEW& nm) { return NotifyParentNotify(static_cast<QWidget*>(this), nm.hdr); }

    // Changes the selection; TVN_SELCHANGING may refuse it. False when
    // refused or when the item went away meanwhile.
    bool Select(TreeItem* item, UINT action)
    {
        if (item == selected)
            return true;
        NMTREEVIEW nm;
        nm.hdr.code = TVN_SELCHANGING;
        nm.action = action;
        Describe(selected, nm.itemOld);
        Describe(item, nm.itemNew);
        // The handler may destroy the control, and then no member may be touched. The guard is
        // therefore tested before live is.
        QPointer<QWidget> alive(this);
        if (SendTree(nm) != 0 || !alive)
            return false;
        if (item && !live.count(item))
            return false;
        // A handler that deleted the old selection has reset selected through ~TreeItem, so old is
        // then null and is not refreshed.
        TreeItem* old = selected && live.count(selected) ? selected : nullptr;
        selected = item;
        if (item) {
            // The item becomes visible: its ancestors open.
            for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                if (!up->isExpanded()) {
                    // These openings are not announced to the parent. Marking the ancestors as
                    // opened once means that a later Expand on them does not announce a first
                    // opening either.
                    up->setExpanded(true);
                    static_cast<TreeItem*>(up)->state |= TVIS_EXPANDEDONCE;
                }
            setCurrentItem(item);
            scrollToItem(item);
        } else {
            clearSelection();
            setCurrentItem(nullptr);
        }
        if (old)
            Refresh(old);
        if (item)
            Refresh(item);
        // The structure is used a second time, so its header is cleared first and nothing from the
        // earlier send carries over.
        nm.hdr = NMHDR{};
        nm.hdr.code = TVN_SELCHANGED;
        Describe(old, nm.itemOld);
        Describe(item, nm.itemNew);
        SendTree(nm);
        return true;
    }

    // Opens or closes an item. notify: TVN_ITEMEXPANDING (which may refuse)
    // and TVN_ITEMEXPANDED around the change.
    bool SetExpanded(TreeItem* item, bool open, bool notify)
    {
        if (!item)
            return false;
        if (item->isExpanded() == open)
            return true;
        // Both notifications can end in the control's destruction, so this guard is tested after
        // each of them, ahead of the live set.
        QPointer<QWidget> alive(this);
        NMTREEVIEW nm;
        if (notify) {
            nm.hdr.code = TVN_ITEMEXPANDING;
            nm.action = open ? TVE_EXPAND : TVE_COLLAPSE;
            Describe(item, nm.itemNew);
            if (SendTree(nm) != 0 || !alive || !live.count(item))
                return false;
        }
        item->setExpanded(open);
        if (open)
            item->state |= TVIS_EXPANDEDONCE;
        if (notify) {
            nm.hdr = NMHDR{};
            nm.hdr.code = TVN_ITEMEXPANDED;
            Describe(item, nm.itemNew);
            SendTree(nm);
            // The change itself has taken place, so the answer is true even though the item or the
            // control is gone. The selection step below must then be skipped.
            if (!alive || !live.count(item))
                return true;
        }
        // Closing an item that holds the selection selects the item.
        if (!open && selected && selected != item) {
            for (QTreeWidgetItem* up = selected->parent(); up; up = up->parent())
                if (up == item) {
                    Select(item, TVC_UNKNOWN);
                    break;
                }
        }
        return true;
    }

    // Deletes an item and its descendants, telling the parent of each.
    void Delete(TreeItem* item)
    {
        QPointer<QWidget> alive(this);
        std::vector<TreeItem*> all;
        // Gives the item first and then its descendants, which is the order in which the parent
        // hears of them.
        Collect(item, all);
        for (TreeItem* gone : all) {
            NMTREEVIEW nm;
            nm.hdr.code = TVN_DELETEITEM;
            Describe(gone, nm.itemOld);
            SendTree(nm);
            if (!alive)
                return;
        }
        // A handler may already have deleted this very item; freeing it again would be a double
        // delete.
        if (!live.count(item))
            return;
        bool lostSelection = false;
        for (TreeItem* gone : all) {
            if (gone == selected)
                lostSelection = true;
            if (gone == dropTarget)
                dropTarget = nullptr;
        }
        // A selection lost by deletion is dropped without TVN_SELCHANGING or TVN_SELCHANGED.
        if (lostSelection)
            selected = nullptr;
        delete item;
        // Qt picks a new current item by itself when the current row is removed. That choice is
        // undone here: either nothing is current, or the item that the control regards as selected
        // is.
        if (lostSelection) {
            clearSelection();
            setCurrentItem(nullptr);
        } else if (selected) {
            setCurrentItem(selected);
        }
    }
    // Appends the item and everything below it, parents before their children. For A with children
    // B and C, and D under B, the result is A, B, D, C.
    void Collect(TreeItem* item, std::vector<TreeItem*>& out)
    {
        out.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            Collect(static_cast<TreeItem*>(item->child(i)), out);
    }

    // TVHT_ parts; p in viewport coordinates.
    TreeItem* Hit(const QPoint& p, UINT* flags) const
    {
        auto* item = static_cast<TreeItem*>(itemAt(p));
        const QRect vp = viewport()->rect();
        if (!item || !vp.contains(p)) {
            // Outside the viewport the vertical and horizontal flags combine, so a point beyond
            // the top left corner gives TVHT_ABOVE and TVHT_TOLEFT together. Inside it but below
            // the last row the result is TVHT_NOWHERE.
            UINT f = 0;
            if (p.y() < 0)
                f |= TVHT_ABOVE;
            else if (p.y() >= vp.height())
                f |= TVHT_BELOW;
            if (p.x() < 0)
                f |= TVHT_TOLEFT;
            else if (p.x() >= vp.width())
                f |= TVHT_TORIGHT;
            *flags = f ? f : TVHT_NOWHERE;
            return nullptr;
        }
        const QRect r = visualItemRect(item);
        int x = r.left();
        // The button is the last indentation step before the item. For a row starting at 38 with
        // indentation 19, x from 19 to 37 is the button and smaller values are plain indent. An
        // item without children, or a control without TVS_HASBUTTONS, reports indent throughout.
        if (p.x() < x) {
            *flags = HasChildren(item) && (Style() & TVS_HASBUTTONS) && p.x() >= x - indentation() ? TVHT_ONITEMBUTTON
                                                                                                   : TVHT_ONITEMINDENT;
            return item;
        }
        if (Checkboxes()) {
            x += style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
            if (p.x() < x) {
                *flags = TVHT_ONITEMSTATEICON;
                return item;
            }
        }
        if (images && !iconSize().isEmpty()) {
            x += iconSize().width() + 4;
            if (p.x() < x) {
                *flags = TVHT_ONITEMICON;
                return item;
            }
        }
        // Measured in bold where the item is bold, as Refresh draws it; the plain font would end
        // the label too early.
        QFont f = font();
        f.setBold((item->state & TVIS_BOLD) != 0);
        x += QFontMetrics(f).horizontalAdvance(item->text(0)) + 8;
        *flags = p.x() < x ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
        return item;
    }

protected:
    // Mouse events that reach the widget itself are shifted by the viewport's position and sent on
    // through viewportEvent, because the mouse handlers below take positions in viewport
    // coordinates.
    bool event(QEvent* e) override
    {
        if (IsMouseEvent(e)) {
            if (GiveMouseToChild(this, e, viewport()))
                return true;
            QMouseEvent moved = Shifted(static_cast<QMouseEvent*>(e), viewport()->pos());
            return viewportEvent(&moved);
        }
        return QTreeWidget::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        pressed_ = nullptr;
        pressButton_ = e->button();
        UINT flags = 0;
        TreeItem* item = Hit(e->position().toPoint(), &flags);
        // A button acts on the press. Clearing pressButton_ makes the release that follows do
        // nothing, so opening a branch neither counts as a click nor moves the selection.
        if (e->button() == Qt::LeftButton && item && (flags & TVHT_ONITEMBUTTON)) {
            SetExpanded(item, !item->isExpanded(), true);
            pressButton_ = Qt::NoButton;
            return;
        }
        // Flips between images 1 and 2; any value other than 2 becomes 2, checked. The press then
        // carries on as an ordinary one, since the check box counts as part of the item, and the
        // release sends the click and selects.
        if (e->button() == Qt::LeftButton && item && (flags & TVHT_ONITEMSTATEICON)) {
            const UINT now = (item->state & TVIS_STATEIMAGEMASK) >> 12;
            item->state = (item->state & ~TVIS_STATEIMAGEMASK) | ((now == 2 ? 1u : 2u) << 12);
            Refresh(item);
        }
        // With TVS_FULLROWSELECT the space behind the label counts as the item too. A press
        // elsewhere leaves pressed_ null, and the release still reports a click, but one that
        // names no item.
        const bool onRow = (flags & TVHT_ONITEM) || ((Style() & TVS_FULLROWSELECT) && (flags & TVHT_ONITEMRIGHT));
        pressed_ = onRow ? item : nullptr;
        setFocus(Qt::MouseFocusReason);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Goes on just for the button whose press was recorded. Presses already dealt with, and
        // the second release of a double click, have left Qt::NoButton here.
        if (e->button() != pressButton_ || pressButton_ == Qt::NoButton)
            return;
        pressButton_ = Qt::NoButton;
        // The item may have been deleted between press and release, so the remembered pointer is
        // used only if it is still live.
        TreeItem* item = pressed_ && live.count(pressed_) ? pressed_ : nullptr;
        pressed_ = nullptr;
        QPointer<QWidget> alive(this);
        // The parent hears of the tap before the selection moves (as on
        // Windows, where NM_CLICK handlers still see the old selection); a
        // non-zero answer keeps it.
        const LRESULT r = NotifyTap(e->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK, item, e->position().toPoint());
        if (!alive || r != 0 || e->button() != Qt::LeftButton)
            return;
        // Tested again because the click handler may have deleted the item.
        if (item && live.count(item))
            Select(item, TVC_BYMOUSE);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The release that ends a double click finds no recorded button and so sends no further
        // NM_CLICK.
        pressButton_ = Qt::NoButton;
        if (e->button() != Qt::LeftButton)
            return;
        UINT flags = 0;
        TreeItem* item = Hit(e->position().toPoint(), &flags);
        // The second press on a button arrives as a double click, so it toggles here again. Two
        // quick presses thus open and close the branch, as two slow ones would.
        if (item && (flags & TVHT_ONITEMBUTTON)) {
            SetExpanded(item, !item->isExpanded(), true);
            return;
        }
        QPointer<QWidget> alive(this);
        const LRESULT r = NotifyTap(NM_DBLCLK, item && (flags & TVHT_ONITEM) ? item : nullptr, e->position().toPoint());
        // A non-zero answer from the parent suppresses the default action, which is to open or
        // close the item.
        if (!alive || r != 0 || !item || !live.count(item) || !(flags & TVHT_ONITEM))
            return;
        if (HasChildren(item))
            SetExpanded(item, !item->isExpanded(), true);
    }
    // Left empty so that Qt's handling of a drag does not move the current item behind the back of
    // Select.
    void mouseMoveEvent(QMouseEvent*) override {}

    // Moves among the rows that are open to view, starting from the control's own selection and
    // not from Qt's current item. With nothing selected, Up and Down both take the first top-level
    // item.
    void keyPressEvent(QKeyEvent* e) override
    {
        TreeItem* at = selected;
        auto next = [this](QTreeWidgetItem* i) { return static_cast<TreeItem*>(i); };
        switch (e->key()) {
        case Qt::Key_Up:
            if (at && itemAbove(at))
                Select(next(itemAbove(at)), TVC_BYKEYBOARD);
            else if (!at && topLevelItemCount())
                Select(next(topLevelItem(0)), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Down:
            if (at && itemBelow(at))
                Select(next(itemBelow(at)), TVC_BYKEYBOARD);
            else if (!at && topLevelItemCount())
                Select(next(topLevelItem(0)), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Home:
            if (topLevelItemCount())
                Select(next(topLevelItem(0)), TVC_BYKEYBOARD);
            return;
        case Qt::Key_End: {
            // Starts at the last top-level item and steps down through its open descendants, so it
            // ends on the lowest row of the tree.
            QTreeWidgetItem* last = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
            while (last && itemBelow(last))
                last = itemBelow(last);
            if (last)
                Select(next(last), TVC_BYKEYBOARD);
            return;
        }
        case Qt::Key_Left:
            // Left closes an open item, and on a closed one goes to its parent. Right mirrors
            // this: it opens a closed item that has children and otherwise goes to the first
            // child.
            if (at && at->isExpanded())
                SetExpanded(at, false, true);
            else if (at && at->parent())
                Select(next(at->parent()), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Right:
            if (at && HasChildren(at) && !at->isExpanded())
                SetExpanded(at, true, true);
            else if (at && at->childCount())
                Select(next(at->child(0)), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Plus:
            if (at)
                SetExpanded(at, true, true);
            return;
        case Qt::Key_Minus:
            if (at)
                SetExpanded(at, false, true);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            NotifyTap(NM_RETURN, selected, QPoint());
            // Left unaccepted after the notification, so Qt offers the key to the parent widget as
            // well.
            e->ignore();
            return;
        }
        default:
            // Other keys are not given to QTreeWidget: its keyboard search and paging would move
            // the current item without asking the parent.
            e->ignore();
            return;
        }
    }

    // Taps and Enter: an NMTREEVIEW (Windows sends a bare NMHDR, which it
    // begins with) naming the item tapped and the point, in the control's
    // client coordinates.
    LRESULT NotifyTap(UINT code, TreeItem* item, const QPoint& viewportPos)
    {
        NMTREEVIEW nm;
        nm.hdr.code = code;
        Describe(item && live.count(item) ? item : nullptr, nm.itemNew);
        // The point is converted from viewport to control coordinates, which is what
        // CTreeCtrl::HitTest expects, so a handler can pass ptDrag straight to it.
        const QPoint p = viewport()->mapTo(this, viewportPos);
        nm.ptDrag = POINT{p.x(), p.y()};
        return SendTree(nm);
    }

    // Without TVS_HASBUTTONS nothing is drawn in front of the items, in step with Hit, which then
    // reports no button.
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        if (Style() & TVS_HASBUTTONS)
            QTreeWidget::drawBranches(painter, rect, index);
    }

private:
    DWORD createStyle_ = 0;
    // Item under the last press, or null if that press hit no row. It may be stale by the time of
    // the release and must be checked against live.
    TreeItem* pressed_ = nullptr;
    // Button whose release is awaited; Qt::NoButton when the next release is to be ignored.
    Qt::MouseButton pressButton_ = Qt::NoButton;
};

// Registers the item before it is placed in the tree, so its handle resolves from here on. It has
// no parent yet; the caller must insert it.
TreeItem::TreeItem(TreeWidget* o) : owner(o) { owner->live.insert(this); }

TreeItem::~TreeItem()
{
    // Children are deleted by the base destructor after this one runs; take
    // them out of the live set now while they are still whole.
    std::vector<TreeItem*> below;
    for (int i = 0; i < childCount(); ++i)
        owner->Collect(static_cast<TreeItem*>(child(i)), below);
    // The children's own destructors run later and erase themselves again, which finds nothing and
    // does no harm. They also reset selected or dropTarget if either points at them.
    for (TreeItem* t : below)
        owner->live.erase(t);
    owner->live.erase(this);
    if (owner->selected == this)
        owner->selected = nullptr;
    if (owner->dropTarget == this)
        owner->dropTarget = nullptr;
}

// Null while the object has no tree widget behind it, which the public methods test for before
// doing anything else.
TreeWidget* TreeOf(const CWnd* wnd) { return ControlWidget<TreeWidget>(wnd); }

// Sorts the children of parent (nullptr: the top level) with less, keeping
// the open state of each moved subtree.
template <class Less>
void SortChildrenOf(TreeWidget* t, QTreeWidgetItem* parent, Less less)
{
    QList<QTreeWidgetItem*> kids;
    if (parent) {
        kids = parent->takeChildren();
    } else {
        while (t->topLevelItemCount())
            kids.push_back(t->takeTopLevelItem(0));
    }
    // Stable, so items that compare equal keep their earlier order.
    std::stable_sort(kids.begin(), kids.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return less(static_cast<TreeItem*>(a), static_cast<TreeItem*>(b));
    });
    if (parent)
        parent->addChildren(kids);
    else
        t->addTopLevelItems(kids);
    // Taking the rows out closed them in the view; open them again.
    std::vector<TreeItem*> all;
    for (QTreeWidgetItem* k : kids)
        t->Collect(static_cast<TreeItem*>(k), all);
    for (TreeItem* item : all)
        if (item->state & TVIS_EXPANDED)
            item->setExpanded(true);
    // Taking rows out makes Qt move its current item; this puts it back on the control's selection
    // without notifying.
    if (t->selected)
        t->setCurrentItem(t->selected);
}

// Remembers which items are open before a sort (Qt forgets it).
void NoteOpen(TreeWidget* t)
{
    for (TreeItem* item : t->live)
        item->state = item->isExpanded() ? (item->state | TVIS_EXPANDED) : (item->state & ~TVIS_EXPANDED);
}

} // namespace

void RegisterTreeClasses()
{
    WindowClass tree;
    tree.factory = [](const CreateParams& p) -> QWidget* {
        auto* t = new Bridged<TreeWidget>(p.parentWidget, p.style);
        // The viewport is a separate widget covering the rows, so it is tied to the tree here in
        // addition to the tree itself.
        BridgePart(t->viewport(), t);
        return t;
    };
    // Must be the same name that CTreeCtrl::Create passes.
    RegisterWindowClass(L"SysTreeView32", tree);
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

namespace {
TreeWidget* T(const CTreeCtrl* c) { return TreeOf(c); }
} // namespace

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() { RegisterControlClasses(); }
CTreeCtrl::~CTreeCtrl() = default;

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- inserting and deleting ----

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT s)
{
    TreeWidget* t = T(this);
    if (!t || !s)
        return nullptr;
    QTreeWidgetItem* parent = nullptr;   // nullptr: top level
    if (s->hParent && s->hParent != TVI_ROOT) {
        parent = t->Resolve(s->hParent);
        if (!parent)
            return nullptr;
    }
    const int count = parent ? parent->childCount() : t->topLevelItemCount();
    auto childAt = [&](int i) { return parent ? parent->child(i) : t->topLevelItem(i); };
    const TVITEM& in = s->item;
    // The pointer value -1 is the Windows marker for text supplied on demand. It must not be read
    // as a string, so such an item starts with empty text.
    const QString text = (in.mask & TVIF_TEXT) && in.pszText && in.pszText != reinterpret_cast<LPTSTR>(static_cast<std::intptr_t>(-1))
                             ? QtText(in.pszText)
                             : QString();
    int at = count;
    if (s->hInsertAfter == TVI_FIRST) {
        at = 0;
    } else if (s->hInsertAfter == TVI_SORT) {
        const std::wstring w = FromQt(text);
        at = 0;
        // Skips siblings that sort before or equal to the new text. With Ant and Cat present, bee
        // passes Ant, stops at Cat and goes in at 1. The scan ends at the first larger text, so it
        // relies on the siblings already being in order, and an equal text goes behind the
        // existing one.
        while (at < count && vl::str::CompareNoCase(FromQt(childAt(at)->text(0)), w) <= 0)
            ++at;
    } else if (s->hInsertAfter && s->hInsertAfter != TVI_LAST) {
        TreeItem* after = t->Resolve(s->hInsertAfter);
        // The sibling handle counts only if it has the same parent; an item from another branch
        // gives -1 and so the end of the list.
        const int i = after && after->parent() == parent ? (parent ? parent->indexOfChild(after) : t->indexOfTopLevelItem(after)) : -1;
        at = i >= 0 ? i + 1 : count;
    }
    auto* item = new TreeItem(t);
    item->setText(0, text);
    if (in.mask & TVIF_IMAGE)
        item->image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_PARAM)
        item->param = in.lParam;
    if (in.mask & TVIF_CHILDREN)
        item->children = in.cChildren;
    // Bits outside this set are dropped: an item cannot arrive selected or as drop target. The
    // expanded bit is dealt with further down.
    if (in.mask & TVIF_STATE)
        item->state = in.state & in.stateMask & (TVIS_BOLD | TVIS_CUT | TVIS_STATEIMAGEMASK);
    // A check box item always has a state image; one inserted without gets 1, unchecked.
    if (t->Checkboxes() && !(item->state & TVIS_STATEIMAGEMASK))
        item->state |= 1u << 12;
    if (parent)
        parent->insertChild(at, item);
    else
        t->insertTopLevelItem(at, item);
    // Comes after the insertion because expansion is kept by the view, and an item outside a tree
    // has none. The parent is not notified.
    if ((in.mask & TVIF_STATE) && (in.stateMask & in.state & TVIS_EXPANDED))
        item->setExpanded(true);
    t->Refresh(item);
    return Handle(item);
}

// Packs the arguments into a structure for the overload above. The cast drops const because the
// structure is shared with calls that write text; inserting only reads it.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT s;
    s.hParent = hParent;
    s.hInsertAfter = hInsertAfter;
    s.item.mask = nMask;
    s.item.pszText = const_cast<LPTSTR>(lpszItem);
    s.item.iImage = nImage;
    s.item.iSelectedImage = nSelectedImage;
    s.item.state = nState;
    s.item.stateMask = nStateMask;
    s.item.lParam = lParam;
    return InsertItem(&s);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    TreeWidget* t = T(this);
    if (!t)
        return FALSE;
    // Null counts as the root here and empties the whole tree, whereas a stale handle returns
    // FALSE and deletes nothing.
    if (hItem == TVI_ROOT || hItem == nullptr)
        return DeleteAllItems();
    TreeItem* item = t->Resolve(hItem);
    if (!item)
        return FALSE;
    t->Delete(item);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    TreeWidget* t = T(this);
    if (!t)
        return FALSE;
    QPointer<QWidget> alive(t);
    // Takes the first item each time rather than counting, because handlers of TVN_DELETEITEM may
    // delete items themselves. The guard comes first, since they may also destroy the control.
    while (alive && t->topLevelItemCount())
        t->Delete(static_cast<TreeItem*>(t->topLevelItem(0)));
    return alive ? TRUE : FALSE;
}

// ---- walking ----

UINT CTreeCtrl::GetCount() const
{
    TreeWidget* t = T(this);
    return t ? static_cast<UINT>(t->live.size()) : 0;
}

// Answers in two steps. The first switch takes the codes that need no starting item; the rest fall
// through to the second and give null if the handle does not resolve.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    TreeWidget* t = T(this);
    if (!t)
        return nullptr;
    TreeItem* item = t->Resolve(hItem);
    auto h = [](QTreeWidgetItem* i) { return Handle(static_cast<TreeItem*>(i)); };
    switch (nCode) {
    case TVGN_ROOT:
        return t->topLevelItemCount() ? h(t->topLevelItem(0)) : nullptr;
    case TVGN_CARET:
        return t->selected ? Handle(t->selected) : nullptr;
    case TVGN_DROPHILITE:
        return t->dropTarget ? Handle(t->dropTarget) : nullptr;
    case TVGN_FIRSTVISIBLE: {
        // Probes just inside the viewport's corner, so this one depends on the scroll position.
        QTreeWidgetItem* top = t->itemAt(QPoint(1, 1));
        return top ? h(top) : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        // The lowest row of the opened tree, whether or not it is scrolled into the window.
        QTreeWidgetItem* last = t->topLevelItemCount() ? t->topLevelItem(t->topLevelItemCount() - 1) : nullptr;
        while (last && t->itemBelow(last))
            last = t->itemBelow(last);
        return last ? h(last) : nullptr;
    }
    case TVGN_CHILD:
        // Null and TVI_ROOT both mean the invisible root, whose first child is the first top-level
        // item.
        if (hItem == TVI_ROOT || hItem == nullptr)
            return t->topLevelItemCount() ? h(t->topLevelItem(0)) : nullptr;
        return item && item->childCount() ? h(item->child(0)) : nullptr;
    default:
        break;
    }
    if (!item)
        return nullptr;
    QTreeWidgetItem* parent = item->parent();
    const int index = parent ? parent->indexOfChild(item) : t->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : t->topLevelItemCount();
    auto sibling = [&](int i) { return parent ? parent->child(i) : t->topLevelItem(i); };
    switch (nCode) {
    case TVGN_NEXT:
        // With three siblings, index 2 gives 3 < 3, which is false, so the last one has no next.
        return index + 1 < count ? h(sibling(index + 1)) : nullptr;
    case TVGN_PREVIOUS:
        return index > 0 ? h(sibling(index - 1)) : nullptr;
    case TVGN_PARENT:
        return parent ? h(parent) : nullptr;
    case TVGN_NEXTVISIBLE: {
        QTreeWidgetItem* below = t->itemBelow(item);
        return below ? h(below) : nullptr;
    }
    case TVGN_PREVIOUSVISIBLE: {
        QTreeWidgetItem* above = t->itemAbove(item);
        return above ? h(above) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Where a wrapper passes a null handle, the code it asks for does not look at the handle.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    return item && t->HasChildren(item) ? TRUE : FALSE;
}

UINT CTreeCtrl::GetVisibleCount() const
{
    TreeWidget* t = T(this);
    if (!t)
        return 0;
    const int h = GetItemHeight();
    // Whole rows that fit the viewport, whether or not the tree has that many: a height of 205
    // with rows of 20 gives 10.
    return h > 0 ? static_cast<UINT>(t->viewport()->height() / h) : 0;
}

// ---- items ----

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t && pItem ? t->Resolve(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    if (pItem->mask & TVIF_TEXT)
        CopyText(FromQt(item->text(0)), pItem->pszText, pItem->cchTextMax);
    if (pItem->mask & TVIF_IMAGE)
        pItem->iImage = item->image;
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        pItem->iSelectedImage = item->selectedImage;
    if (pItem->mask & TVIF_PARAM)
        pItem->lParam = item->param;
    if (pItem->mask & TVIF_STATE)
        pItem->state = t->StateOf(item) & pItem->stateMask;
    // A value set by the program is returned as it was set. If it is 0, the real children decide,
    // and two of them still give 1, since this is a flag and not a count.
    if (pItem->mask & TVIF_CHILDREN)
        pItem->cChildren = item->children != 0 ? item->children : (item->childCount() ? 1 : 0);
    return TRUE;
}

// Changes just the fields named by the mask; a null text leaves the old one. State goes last and
// through SetItemState, which also deals with expansion and the drop target, and its result
// becomes this one's.
BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    TreeWidget* t = T(this);
    TreeItem* item = t && pItem ? t->Resolve(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    if ((pItem->mask & TVIF_TEXT) && pItem->pszText)
        item->setText(0, QtText(pItem->pszText));
    if (pItem->mask & TVIF_IMAGE)
        item->image = pItem->iImage;
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = pItem->iSelectedImage;
    if (pItem->mask & TVIF_PARAM)
        item->param = pItem->lParam;
    if (pItem->mask & TVIF_CHILDREN)
        item->children = pItem->cChildren;
    t->Refresh(item);
    if (pItem->mask & TVIF_STATE)
        return SetItemState(pItem->hItem, pItem->state, pItem->stateMask);
    return TRUE;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    TVITEM item;
    item.hItem = hItem;
    item.mask = nMask;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    return item ? CString(FromQt(item->text(0))) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    // 0 stands both for an unknown handle and for an item whose value is 0.
    return item ? static_cast<DWORD_PTR>(item->param) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    if (!item)
        return FALSE;
    nImage = item->image;
    nSelectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    return item ? t->StateOf(item) & nStateMask : 0;
}

// Changes the bits named by the mask and leaves the others. Selecting an item this way marks and
// highlights it but does not move the control's selection or notify anyone.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    if (!item)
        return FALSE;
    const UINT kept = TVIS_BOLD | TVIS_CUT | TVIS_DROPHILITED | TVIS_SELECTED | TVIS_EXPANDEDONCE | TVIS_STATEIMAGEMASK;
    // Example: with state 0x2010, bold and checked, a call with 0x1000 under mask 0xF000 first
    // leaves 0x0010 and then gives 0x1010, still bold but unchecked.
    item->state = (item->state & ~(nStateMask & kept)) | (nState & nStateMask & kept);
    if (nStateMask & TVIS_DROPHILITED) {
        if (nState & TVIS_DROPHILITED)
            t->dropTarget = item;
        else if (t->dropTarget == item)
            t->dropTarget = nullptr;
    }
    if (nStateMask & TVIS_EXPANDED)
        t->SetExpanded(item, (nState & TVIS_EXPANDED) != 0, false);
    t->Refresh(item);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE; }

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    // Image 2, 0x2000, is checked and image 1, 0x1000, is unchecked, the same pair that Refresh,
    // GetCheck and a mouse press use.
    return SetItemState(hItem, (fCheck ? 2u : 1u) << 12, TVIS_STATEIMAGEMASK);
}

// ---- selection, expansion, view ----

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    TreeWidget* t = T(this);
    if (!t)
        return FALSE;
    // A null handle is allowed and clears the selection or the drop target. A handle that is given
    // but does not resolve fails, so a stale one does not clear anything by accident.
    TreeItem* item = hItem ? t->Resolve(hItem) : nullptr;
    if (hItem && !item)
        return FALSE;
    switch (nCode) {
    case TVGN_CARET:
        return t->Select(item, TVC_UNKNOWN) ? TRUE : FALSE;
    case TVGN_DROPHILITE: {
        TreeItem* old = t->dropTarget;
        // The old mark is removed before the new one is set. In the other order, choosing the same
        // item again would leave it unmarked.
        if (old) {
            old->state &= ~TVIS_DROPHILITED;
            t->Refresh(old);
        }
        t->dropTarget = item;
        if (item) {
            item->state |= TVIS_DROPHILITED;
            t->Refresh(item);
        }
        return TRUE;
    }
    case TVGN_FIRSTVISIBLE:
        if (!item)
            return FALSE;
        // An item inside a closed branch has no row to scroll to, so its ancestors are opened
        // first, without notifying.
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        t->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    if (!item)
        return FALSE;
    // The two low bits carry the action and TVE_COLLAPSERESET is a separate flag. TVE_COLLAPSE
    // with it is 0x8001, which still masks to 1, collapse.
    const UINT action = nCode & TVE_TOGGLE;
    bool open = item->isExpanded();
    if (action == TVE_EXPAND)
        open = true;
    else if (action == TVE_COLLAPSE)
        open = false;
    else if (action == TVE_TOGGLE)
        open = !open;
    // Only the first opening of an item is announced; the parent fills
    // lazily-made items there.
    const bool notify = open && !item->isExpanded() && !(item->state & TVIS_EXPANDEDONCE);
    if (!t->SetExpanded(item, open, notify))
        return FALSE;
    // A reset also deletes the children, with TVN_DELETEITEM for each deleted item, and forgets
    // that the item was ever opened. The next Expand is then announced again and the parent can
    // refill it.
    if (!open && (nCode & TVE_COLLAPSERESET) && t->live.count(item)) {
        while (item->childCount() && t->live.count(item))
            t->Delete(static_cast<TreeItem*>(item->child(0)));
        if (t->live.count(item))
            item->state &= ~TVIS_EXPANDEDONCE;
    }
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    if (!item)
        return FALSE;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Scrolls no further than needed, unlike SelectSetFirstVisible, which brings the item to the
    // top.
    t->scrollToItem(item);
    return TRUE;
}

// Sorts one level by text, ignoring case. Items further down move along with their parents but
// keep their own order.
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    TreeWidget* t = T(this);
    if (!t)
        return FALSE;
    QTreeWidgetItem* parent = nullptr;
    if (hItem && hItem != TVI_ROOT) {
        parent = t->Resolve(hItem);
        if (!parent)
            return FALSE;
    }
    // Must come before the sort, as taking the rows out makes Qt forget which were open.
    NoteOpen(t);
    SortChildrenOf(t, parent, [](TreeItem* a, TreeItem* b) {
        return vl::str::CompareNoCase(FromQt(a->text(0)), FromQt(b->text(0))) < 0;
    });
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    TreeWidget* t = T(this);
    if (!t || !pSort || !pSort->lpfnCompare)
        return FALSE;
    QTreeWidgetItem* parent = nullptr;
    if (pSort->hParent && pSort->hParent != TVI_ROOT) {
        parent = t->Resolve(pSort->hParent);
        if (!parent)
            return FALSE;
    }
    NoteOpen(t);
    const PFNTVCOMPARE compare = pSort->lpfnCompare;
    const LPARAM data = pSort->lParam;
    // The callback is given the items' lParam values, not their handles, followed by the caller's
    // own data. A negative result puts the first item ahead.
    SortChildrenOf(t, parent, [compare, data](TreeItem* a, TreeItem* b) { return compare(a->param, b->param, data) < 0; });
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pInfo) const
{
    TreeWidget* t = T(this);
    if (!t || !pInfo)
        return nullptr;
    // The caller's point is relative to the control, while Hit works in viewport coordinates.
    const QPoint p = t->viewport()->mapFrom(t, QPoint(pInfo->pt.x, pInfo->pt.y));
    TreeItem* item = t->Hit(p, &pInfo->flags);
    pInfo->hItem = item ? Handle(item) : nullptr;
    return pInfo->hItem;
}

// Same test for callers without a structure; pFlags may be null if the part hit is of no interest.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM item = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    TreeWidget* t = T(this);
    TreeItem* item = t ? t->Resolve(hItem) : nullptr;
    if (!item || !lpRect)
        return FALSE;
    QRect r = t->visualItemRect(item);
    // Qt gives an empty rectangle for an item inside a closed branch, which has no row.
    if (r.isEmpty())
        return FALSE;
    if (bTextOnly) {
        int left = r.left();
        // Steps past check box and icon with the same widths as Hit. A row starting at 19 with a
        // 16-pixel icon and text 40 wide gives a text rectangle from 39 to 87.
        if (t->Checkboxes())
            left += t->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        if (t->images && !t->iconSize().isEmpty())
            left += t->iconSize().width() + 4;
        QFont f = t->font();
        f.setBold((item->state & TVIS_BOLD) != 0);
        r = QRect(left, r.top(), QFontMetrics(f).horizontalAdvance(item->text(0)) + 8, r.height());
    } else {
        // The full row covers the viewport's width, including the indent in front of the item.
        r = QRect(0, r.top(), t->viewport()->width(), r.height());
    }
    // From viewport to control coordinates, the reverse of the step in HitTest. The right and
    // bottom edges below are left plus width and top plus height, as a RECT excludes them;
    // QRect::right() would be one less.
    r.translate(t->viewport()->mapTo(t, QPoint(0, 0)));
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

UINT CTreeCtrl::GetIndent() const
{
    TreeWidget* t = T(this);
    return t ? static_cast<UINT>(t->indentation()) : 0;
}

void CTreeCtrl::SetIndent(UINT nIndent)
{
    if (TreeWidget* t = T(this))
        t->setIndentation(static_cast<int>(nIndent));
}

int CTreeCtrl::GetItemHeight() const
{
    TreeWidget* t = T(this);
    if (!t)
        return 0;
    // One laid-out row speaks for all. An empty tree gets an estimate instead: a font height of 16
    // with 16-pixel icons gives the larger of 20 and 18, so 20.
    if (t->topLevelItemCount()) {
        const QRect r = t->visualItemRect(t->topLevelItem(0));
        if (r.height() > 0)
            return r.height();
    }
    return std::max(t->fontMetrics().height() + 4, t->iconSize().height() + 2);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    TreeWidget* t = T(this);
    if (!t)
        return nullptr;
    // Any type other than TVSIL_STATE refers to the normal images.
    HIMAGELIST& slot = nImageListType == TVSIL_STATE ? t->stateImages : t->images;
    const HIMAGELIST previous = slot;
    slot = pImageList ? pImageList->GetSafeHandle() : nullptr;
    // Icons are copied into the items when they are refreshed, so a new list shows up only after
    // all of them are done again.
    t->RefreshAll();
    return previous ? CImageList::FromHandle(previous) : nullptr;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    TreeWidget* t = T(this);
    if (!t)
        return nullptr;
    const HIMAGELIST list = nImageListType == TVSIL_STATE ? t->stateImages : t->images;
    return list ? CImageList::FromHandle(list) : nullptr;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF clr)
{
    TreeWidget* t = T(this);
    if (!t)
        return CLR_DEFAULT;
    const COLORREF previous = t->bkColor;
    t->bkColor = clr;
    QPalette pal = t->palette();
    // CLR_DEFAULT takes the application's own base colour, which undoes an earlier setting.
    pal.setColor(QPalette::Base, clr == CLR_DEFAULT ? QApplication::palette().color(QPalette::Base) : QColorOf(clr));
    t->setPalette(pal);
    return previous;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF clr)
{
    TreeWidget* t = T(this);
    if (!t)
        return CLR_DEFAULT;
    const COLORREF previous = t->textColor;
    t->textColor = clr;
    // Text colour is stored with every item, so all of them are redone; items inserted later pick
    // it up in their first Refresh.
    t->RefreshAll();
    return previous;
}
