// List control: the items live in a table model of ours; a QTableView shows
// the report view and a QListView the icon, small-icon and list views. The
// views only show the model: selection, focus and check boxes are item
// states kept here, so that every change sends the notifications Windows
// sends.
#include "ControlsListCtrl.h"

#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"
#include "detail/PaintBridge.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace vl::ui::detail {
namespace {

// One row as the list stores it. InsertItem gives texts at least one entry and DeleteColumn never
// removes the last one, so texts[0] can be read without a check. The number of texts need not
// match the number of columns: setting a far sub-item lengthens the vector, and readers treat a
// missing entry as empty text.
struct LvItem {
    std::vector<QString> texts;   // by column (sub-item)
    // An index into the image list of the current view. An item inserted without LVIF_IMAGE keeps
    // 0 and so shows the list's first picture.
    int image = 0;
    LPARAM data = 0;
    // LVIS_ bits, including the state image index that serves as the check box: index 1 is
    // unchecked, index 2 is checked. Once the row exists, change it through ChangeState or
    // SetState, or the parent hears nothing of it.
    UINT state = 0;
    int indent = 0;
};

struct LvColumn {
    QString text;
    int fmt = LVCFMT_LEFT;
    // Kept and handed back by GetColumn, but not used to find texts: model column n shows texts[n]
    // whatever this says.
    int subItem = 0;
};

class ListCtrlWidget;

// Adapter through which the Qt views read the widget's items and columns. It holds no data of its
// own and does not override setData, so a view cannot write through it; edits are made on the
// vectors, followed by the matching signal from here.
class ListModel : public QAbstractTableModel {
public:
    explicit ListModel(ListCtrlWidget* owner) : QAbstractTableModel(nullptr), owner_(owner) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Tells the views to read these rows again in full width. Callers pass size - 1 as last, so
    // for an empty list the range is 0 to -1 and the test drops it before an invalid index is
    // built.
    void RowsChanged(int first, int last)
    {
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, std::max(columnCount() - 1, 0)));
    }
    // The Begin and End calls must bracket the change of the items or columns vector. Qt's views
    // update their row bookkeeping from this pair, and a vector changed outside it leaves them
    // with row counts and indexes that no longer fit.
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void ColumnsChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0)); }

private:
    ListCtrlWidget* owner_;
};

class ReportView;
class IconView;

// The widget behind a CListCtrl. It owns the data, the model and both views; the two views exist
// for its whole life and SyncView shows one of them at a time. User input arrives through the
// views and programmatic changes through ListOps, and both meet in ChangeState for state bits.
class ListCtrlWidget : public QWidget {
public:
    ListCtrlWidget(QWidget* parent, DWORD style);
    ~ListCtrlWidget() override;

    std::vector<LvItem> items;
    std::vector<LvColumn> columns;
    ListModel model{this};
    ReportView* report = nullptr;
    IconView* icons = nullptr;
    DWORD exStyle = 0;
    HIMAGELIST normalImages = nullptr, smallImages = nullptr, stateImages = nullptr;
    QSize iconSpacing;   // icon view cell set by SetIconSpacing (invalid: from the images)
    COLORREF bkColor = CLR_DEFAULT, textColor = CLR_DEFAULT, textBkColor = CLR_NONE;
    // The anchor row from which a Shift pick extends, or -1. Inserting, deleting and sorting rows
    // adjust it so that it stays with the same item. SetSelectionMark stores any number, so it
    // must be tested with Valid before it is used as a row.
    int selectionMark = -1;
    // The row a hidden list was asked to bring into view: the view has no
    // size to scroll in until it is shown, so the scroll is repeated then.
    int visibleOnShow = -1;

    // The window's style; the creation style until the window is bound.
    DWORD Style() const
    {
        const WindowRecord* r = RecordOf(this);
        return r ? r->style : createStyle_;
    }
    bool Report() const { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
    bool SingleSel() const { return (Style() & LVS_SINGLESEL) != 0; }
    bool Checkboxes() const { return (exStyle & LVS_EX_CHECKBOXES) != 0; }
    bool Valid(int row) const { return row >= 0 && row < static_cast<int>(items.size()); }
    QAbstractItemView* View() const;
    // Shows the view the style asks for (LVS_TYPEMASK may have changed).
    void SyncView();
    void ApplyLook();
    // Only LVS_ICON takes the normal (large) images; the report, small-icon and list views share
    // the small ones.
    HIMAGELIST ImagesForView() const { return Report() || (Style() & LVS_TYPEMASK) != LVS_ICON ? smallImages : normalImages; }
    QSize ImageSize() const
    {
        const HIMAGELIST list = ImagesForView();
        return list ? ImageListImageSize(list) : QSize();
    }

    // Changes item row's state bits under mask; sends LVN_ITEMCHANGING and
    // LVN_ITEMCHANGED. False when refused or the item is gone.
    bool ChangeState(int row, UINT state, UINT mask);
    // Sets a state on one item or on all (-1), keeping one focused item and,
    // with LVS_SINGLESEL, one selected item.
    bool SetState(int row, UINT state, UINT mask);
    // The user picked row (-1: none) with these modifiers.
    void UserSelect(int row, Qt::KeyboardModifiers modifiers);
    void NotifyActivate(UINT code, int row, int column, const QPoint& viewportPos, QWidget* viewport);
    void Focus(int row);
    // Focus is not cached: the LVIS_FOCUSED bits of the items are the only record of it, so this
    // scans from the top and gives the first focused row, or -1.
    int FocusedRow() const
    {
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED)
                return i;
        return -1;
    }
    // True when the parent answered with a nonzero value, which the LVN_ITEMCHANGING callers take
    // as a refusal. The parent's handler may delete rows or the whole control before this returns,
    // so callers hold a QPointer and check the row again.
    bool SendNotify(NMLISTVIEW& nm)
    {
        return NotifyParentNotify(static_cast<QWidget*>(this), nm.hdr) != 0;
    }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::FontChange)
            ApplyLook();   // row heights follow the font
    }

private:
    DWORD createStyle_ = 0;
    // The style the views were last set up for. The starting value differs from the creation style
    // in use, so the call of SyncView in the constructor does its full work.
    DWORD syncedStyle_ = 0xFFFFFFFFu;
};

// ---- views ----

// What both views do with taps and keys: Windows selection, no editing.
template <class Base>
class LvView : public Base {
public:
    // NoSelection keeps Qt from maintaining a selection beside the LVIS_SELECTED bits; the
    // highlight is painted from the brushes that ListModel::data returns. Edit triggers are off
    // because the model takes no edits.
    LvView(ListCtrlWidget* owner) : Base(owner), owner_(owner)
    {
        this->setSelectionMode(QAbstractItemView::NoSelection);
        this->setEditTriggers(QAbstractItemView::NoEditTriggers);
        this->setModel(&owner->model);
        this->setFocusPolicy(Qt::StrongFocus);
    }

    // Mouse events given to the list control's own window, as the
    // viewport's.
    bool ViewportMouse(QEvent* e) { return this->viewportEvent(e); }

    // The check box of column 0 at a viewport point.
    bool OnCheckBox(const QModelIndex& index, const QPoint& pos)
    {
        if (!owner_->Checkboxes() || !index.isValid() || index.column() != 0)
            return false;
        // Qt offers no direct question for the place of the check box, so the style is asked with
        // an option set up like the one for painting. HasCheckIndicator has to be set by hand,
        // otherwise the style reserves no room for the box. The two-pixel margin makes the box
        // easier to hit.
        QStyleOptionViewItem opt;
        this->initViewItemOption(&opt);
        opt.rect = this->visualRect(index);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = this->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
        return box.adjusted(-2, -2, 2, 2).contains(pos);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Cleared first, so that a press with another button, or one whose handler destroys the
        // control, leaves no click to be reported at release.
        pressed_ = false;
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
            return;
        const QPoint pos = e->position().toPoint();
        const QModelIndex index = this->indexAt(pos);
        QPointer<QWidget> alive(this);
        if (e->button() == Qt::LeftButton && OnCheckBox(index, pos)) {
            const UINT state = owner_->items[static_cast<std::size_t>(index.row())].state;
            // The next state image is chosen from the current one: checked (2) becomes unchecked
            // (1), and both 1 and the unset value 0 become checked (2). A press on the box changes
            // only this and leaves selection and focus as they are.
            const UINT next = (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1)
                                                                                      : INDEXTOSTATEIMAGEMASK(2);
            owner_->ChangeState(index.row(), next, LVIS_STATEIMAGEMASK);
        } else {
            owner_->UserSelect(index.isValid() ? index.row() : -1, e->modifiers());
        }
        if (!alive)
            return;
        pressed_ = true;
        // The place of the press is remembered, because the click is reported for the row that was
        // pressed and not for the one under the pointer at release. A handler may have removed the
        // row by then; NotifyActivate checks the number again.
        pressRow_ = index.isValid() ? index.row() : -1;
        pressColumn_ = index.isValid() ? index.column() : 0;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!pressed_)
            return;
        pressed_ = false;
        owner_->NotifyActivate(e->button() == Qt::RightButton ? NM_RCLICK : NM_CLICK, pressRow_, pressColumn_,
                               e->position().toPoint(), this->viewport());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends press, release, double click, release. Clearing the flag makes the last release
        // silent, so a double tap gives one NM_CLICK and then one NM_DBLCLK. A double tap on the
        // check box toggles it once, by the first press, and still sends NM_DBLCLK.
        pressed_ = false;
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint pos = e->position().toPoint();
        const QModelIndex index = this->indexAt(pos);
        QPointer<QWidget> alive(this);
        if (!OnCheckBox(index, pos))
            owner_->UserSelect(index.isValid() ? index.row() : -1, e->modifiers());
        if (alive)
            owner_->NotifyActivate(NM_DBLCLK, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : 0,
                                   pos, this->viewport());
    }
    // Empty on purpose of behaviour: the base classes would start drag handling from a move, while
    // here a pick is finished at the press.
    void mouseMoveEvent(QMouseEvent*) override {}

    void keyPressEvent(QKeyEvent* e) override
    {
        QAbstractItemView::CursorAction action;
        switch (e->key()) {
        case Qt::Key_Up:
            action = QAbstractItemView::MoveUp;
            break;
        case Qt::Key_Down:
            action = QAbstractItemView::MoveDown;
            break;
        case Qt::Key_Left:
            action = QAbstractItemView::MoveLeft;
            break;
        case Qt::Key_Right:
            action = QAbstractItemView::MoveRight;
            break;
        case Qt::Key_Home:
            action = QAbstractItemView::MoveHome;
            break;
        case Qt::Key_End:
            action = QAbstractItemView::MoveEnd;
            break;
        case Qt::Key_PageUp:
            action = QAbstractItemView::MovePageUp;
            break;
        case Qt::Key_PageDown:
            action = QAbstractItemView::MovePageDown;
            break;
        case Qt::Key_Space: {
            // Space toggles the box of the focused row, by the same rule as a press on it. The key
            // counts as handled even without check boxes or a focused row, so it does not travel
            // on to the parent.
            const int row = owner_->FocusedRow();
            if (owner_->Checkboxes() && row >= 0) {
                const UINT state = owner_->items[static_cast<std::size_t>(row)].state;
                owner_->ChangeState(row,
                                    (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? INDEXTOSTATEIMAGEMASK(1)
                                                                                              : INDEXTOSTATEIMAGEMASK(2),
                                    LVIS_STATEIMAGEMASK);
            }
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            NMHDR hdr;
            hdr.code = NM_RETURN;
            NotifyParentNotify(static_cast<QWidget*>(owner_), hdr);
            // Ignoring the event after the notification lets Qt offer the key to the parent
            // widgets too.
            e->ignore();
            return;
        }
        default:
            e->ignore();
            return;
        }
        if (owner_->items.empty())
            return;
        const int focused = owner_->FocusedRow();
        // moveCursor starts from the view's current index, which a model reset clears, so it is
        // first set again from the LVIS_FOCUSED bit. NoUpdate keeps Qt's selection out of it. With
        // no focused row, the key picks row 0 instead of moving: the first Down in a fresh list
        // selects the first row, not the second.
        this->selectionModel()->setCurrentIndex(owner_->model.index(std::max(focused, 0), 0), QItemSelectionModel::NoUpdate);
        const QModelIndex next = focused < 0 ? owner_->model.index(0, 0) : this->moveCursor(action, e->modifiers());
        if (next.isValid()) {
            // Control is taken out, since UserSelect would read it as a toggle of the row; Ctrl
            // with an arrow therefore moves the selection like the arrow alone. Shift is left in
            // and extends from the selection mark.
            owner_->UserSelect(next.row(), e->modifiers() & ~Qt::ControlModifier);
            this->scrollTo(owner_->model.index(next.row(), 0));
        }
    }

private:
    ListCtrlWidget* owner_;
    bool pressed_ = false;
    int pressRow_ = -1;
    int pressColumn_ = 0;
};

// The report view. The vertical scroll bar counts rows and the horizontal one pixels;
// CListCtrl::Scroll depends on this when it turns a distance in pixels into bar values. Rows have
// a fixed height that ApplyLook sets.
class ReportView : public LvView<QTableView> {
public:
    explicit ReportView(ListCtrlWidget* owner) : LvView<QTableView>(owner)
    {
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Allows columns of width 0, which callers use to hide a column and which SetColumnWidth
        // can also give, as it cuts negative widths to 0.
        horizontalHeader()->setMinimumSectionSize(0);
        setShowGrid(false);
        setWordWrap(false);
        setTextElideMode(Qt::ElideRight);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }
};

// The icon, small-icon and list views. Items cannot be dragged about and are laid out anew when
// the size changes; SyncView sets the mode and flow that tell the three apart.
class IconView : public LvView<QListView> {
public:
    explicit IconView(ListCtrlWidget* owner) : LvView<QListView>(owner)
    {
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setUniformItemSizes(true);
        setWrapping(true);
    }
};

// ---- model ----

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(owner_->items.size());
}

// At least one column even when none was inserted, because the icon and list views show column 0
// and an item's text must have a place there. A valid parent means a cell, and cells have no
// children.
int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(owner_->columns.size()));
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !owner_->Valid(index.row()))
        return QVariant();
    const LvItem& item = owner_->items[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    // In the report view a selected row is highlighted in column 0 alone unless
    // LVS_EX_FULLROWSELECT is set; the other views have just that column to show. A
    // drop-highlighted row ignores this and is coloured across its whole width.
    const bool showSelected =
        selected && (column == 0 || (owner_->exStyle & LVS_EX_FULLROWSELECT) || !owner_->Report());
    switch (role) {
    case Qt::DisplayRole:
        return column < static_cast<int>(item.texts.size()) ? item.texts[static_cast<std::size_t>(column)] : QString();
    case Qt::DecorationRole: {
        if (column != 0)
            return QVariant();
        const HIMAGELIST list = owner_->ImagesForView();
        if (!list)
            return QVariant();
        const QImage picture = QImageOfListImage(list, item.image);
        if (picture.isNull())
            return QVariant();
        return QPixmap::fromImage(picture);
    }
    case Qt::CheckStateRole:
        if (column != 0 || !owner_->Checkboxes())
            return QVariant();
        // Unchecked is the answer for both state image 1 and 0, so an item whose bits were never
        // set still shows an empty box.
        return (item.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        if (showSelected || (item.state & LVIS_DROPHILITED))
            return owner_->palette().brush(QPalette::Highlight);
        // Without a real colour no brush is returned, and the view's own background, set from
        // bkColor in ApplyLook, shows through behind the text.
        if (owner_->textBkColor != CLR_NONE && owner_->textBkColor != CLR_DEFAULT)
            return QBrush(QColorOf(owner_->textBkColor));
        return QVariant();
    case Qt::ForegroundRole:
        if (showSelected || (item.state & LVIS_DROPHILITED))
            return owner_->palette().brush(QPalette::HighlightedText);
        if (owner_->textColor != CLR_DEFAULT)
            return QBrush(QColorOf(owner_->textColor));
        return QVariant();
    case Qt::TextAlignmentRole: {
        if (!owner_->Report())
            return QVariant();
        const int fmt = column < static_cast<int>(owner_->columns.size())
                            ? owner_->columns[static_cast<std::size_t>(column)].fmt & LVCFMT_JUSTIFYMASK
                            : LVCFMT_LEFT;
        const Qt::Alignment h = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

// The model has one column before the first InsertColumn, while the columns vector is still empty.
// The range check therefore uses the vector, and such a section gets no text.
QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(owner_->columns.size()))
        return QVariant();
    const LvColumn& c = owner_->columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return c.text;
    if (role == Qt::TextAlignmentRole) {
        const int fmt = c.fmt & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment h = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    return QVariant();
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsSelectable is left out, in line with NoSelection in the views. ItemIsUserCheckable
    // belongs to the look of the box; the toggling itself is done in mousePressEvent and by the
    // Space key.
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == 0 && owner_->Checkboxes())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// ---- widget ----

ListCtrlWidget::ListCtrlWidget(QWidget* parent, DWORD style) : QWidget(parent), createStyle_(style)
{
    report = new ReportView(this);
    icons = new IconView(this);
    // The border comes from the creation style alone; SyncView does not touch the frame when the
    // style changes later.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(report), static_cast<QAbstractItemView*>(icons)})
        v->setFrameShape(style & WS_BORDER ? QFrame::StyledPanel : QFrame::NoFrame);
    QObject::connect(report->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (Style() & LVS_NOSORTHEADER)
            return;
        // A header click concerns no item, so iItem is -1 and iSubItem carries the column. Nothing
        // is sorted here: the parent decides and may answer with SortItems.
        NMLISTVIEW nm;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = section;
        SendNotify(nm);
    });
    setFocusPolicy(Qt::StrongFocus);
    // The views' clicks reach the control's window procedure first.
    BridgePart(report->viewport(), this);
    BridgePart(icons->viewport(), this);
    SyncView();
}

QAbstractItemView* ListCtrlWidget::View() const
{
    return Report() ? static_cast<QAbstractItemView*>(report) : static_cast<QAbstractItemView*>(icons);
}

// Brings the views in line with the window style. Nobody announces a style change, so ListOf calls
// this on each access and the comparison with syncedStyle_ makes the usual call cheap. A new style
// therefore takes effect at the next operation on the control.
void ListCtrlWidget::SyncView()
{
    if (Style() == syncedStyle_)
        return;
    syncedStyle_ = Style();
    const DWORD type = Style() & LVS_TYPEMASK;
    report->setVisible(type == LVS_REPORT);
    icons->setVisible(type != LVS_REPORT);
    report->horizontalHeader()->setVisible(!(Style() & LVS_NOCOLUMNHEADER));
    report->horizontalHeader()->setSectionsClickable(!(Style() & LVS_NOSORTHEADER));
    if (type == LVS_ICON) {
        icons->setViewMode(QListView::IconMode);
        icons->setFlow(QListView::LeftToRight);
    } else {
        icons->setViewMode(QListView::ListMode);
        // The list view fills a column downwards before it starts the next one, the small-icon
        // view fills rows from left to right.
        icons->setFlow(type == LVS_LIST ? QListView::TopToBottom : QListView::LeftToRight);
    }
    // Focus given to the control must land in the visible view, since its keyPressEvent does the
    // keyboard work. The proxy has to follow when the view changes.
    setFocusProxy(View());
    ApplyLook();
    report->setGeometry(rect());
    icons->setGeometry(rect());
}

// Recomputes what depends on font, images, extended style and colours. Call it after changing one
// of these; it reads the fields and keeps nothing of its own, so calling it twice does no harm.
void ListCtrlWidget::ApplyLook()
{
    report->setShowGrid((exStyle & LVS_EX_GRIDLINES) != 0);
    const QSize image = ImageSize();
    // The row fits the taller of text and picture. With a font height of 16 and 16-pixel images it
    // is max(22, 18) = 22; with 32-pixel images it is max(22, 34) = 34.
    const int row = std::max(fontMetrics().height() + 6, image.isValid() ? image.height() + 2 : 0);
    report->verticalHeader()->setDefaultSectionSize(row);
    report->setIconSize(image.isValid() ? image : QSize(0, 0));
    icons->setIconSize(image.isValid() ? image : QSize(0, 0));
    if ((Style() & LVS_TYPEMASK) == LVS_ICON && iconSpacing.isValid()) {
        icons->setGridSize(iconSpacing);
    } else if ((Style() & LVS_TYPEMASK) == LVS_ICON) {
        // Without a spacing from SetIconSpacing, the cell follows the image and leaves room for
        // two lines of text. For 48-pixel images and a font height of 16 it is 64 wide and 48 + 32
        // + 6 = 86 high; without images it is 48 by 70.
        const int cell = std::max(image.isValid() ? image.width() + 16 : 48, 48);
        icons->setGridSize(QSize(cell, (image.isValid() ? image.height() : 32) + fontMetrics().height() * 2 + 6));
    } else {
        // An empty grid size makes QListView place items by their own size hints.
        icons->setGridSize(QSize());
    }
    // Both CLR_DEFAULT and CLR_NONE give the application's standard background. It is read from
    // the application palette, because the widget's own palette need not hold that colour.
    QPalette pal = palette();
    const QPalette standard = QApplication::palette();
    pal.setColor(QPalette::Base, bkColor == CLR_DEFAULT || bkColor == CLR_NONE ? standard.color(QPalette::Base)
                                                                                 : QColorOf(bkColor));
    report->setPalette(pal);
    icons->setPalette(pal);
    report->viewport()->update();
    icons->viewport()->update();
}

// As child widgets the views would otherwise be deleted by the QWidget destructor, which runs
// after the model member is already gone. Deleting them here also removes them from the child
// list, so they are not deleted twice.
ListCtrlWidget::~ListCtrlWidget()
{
    // The views go before the model they show.
    delete report;
    delete icons;
}

bool ListCtrlWidget::event(QEvent* e)
{
    // Mouse events that arrive at the control's own window, not at a viewport, are passed on to
    // the visible view. The viewport lies below the header and inside the frame, hence the offset
    // that goes into the shift.
    if (IsMouseEvent(e)) {
        QAbstractItemView* view = View();
        if (GiveMouseToChild(this, e, view->viewport()))
            return true;
        QMouseEvent moved = Shifted(static_cast<QMouseEvent*>(e), view->viewport()->mapTo(this, QPoint(0, 0)));
        // ViewportMouse is a member of the LvView template and not of QAbstractItemView, so the
        // concrete type is needed. View picks by the same Report test, which keeps the cast right.
        if (Report())
            return static_cast<ReportView*>(view)->ViewportMouse(&moved);
        return static_cast<IconView*>(view)->ViewportMouse(&moved);
    }
    const bool handled = QWidget::event(e);
    // Done after QWidget::event, for the pending scroll left by LVM_ENSUREVISIBLE on a hidden
    // list. The row is checked again, as items may have been deleted in between, and it is cleared
    // after use so that a later show does not scroll back.
    if (e->type() == QEvent::Show && Valid(visibleOnShow)) {
        View()->scrollTo(model.index(visibleOnShow, 0));
        visibleOnShow = -1;
    }
    return handled;
}

void ListCtrlWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    report->setGeometry(rect());
    icons->setGeometry(rect());
}

bool ListCtrlWidget::ChangeState(int row, UINT state, UINT mask)
{
    if (!Valid(row))
        return false;
    const UINT old = items[static_cast<std::size_t>(row)].state;
    // Bits outside mask keep their value. With old = LVIS_FOCUSED (1) and state and mask both
    // LVIS_SELECTED (2), next is 1 | 2 = 3. When nothing changes, the call succeeds without a
    // notification, so setting a state again is silent.
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return true;
    NMLISTVIEW nm;
    nm.hdr.code = LVN_ITEMCHANGING;
    nm.iItem = row;
    // Both fields carry the item's full state, not just the changed bits, so a handler finds the
    // change by comparing the two.
    nm.uNewState = next;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = items[static_cast<std::size_t>(row)].data;
    QPointer<QWidget> alive(this);
    // Nothing has been stored yet at this point, so a refusal leaves the item untouched. The
    // reference to the item is not held across the call either: items is indexed anew below,
    // because a handler that inserts or deletes rows may have moved the vector's storage.
    if (SendNotify(nm) || !alive || !Valid(row))
        return false;
    items[static_cast<std::size_t>(row)].state = next;
    // Newly gained focus is passed to the view as its current index, which is where keyboard
    // movement starts. Loss of focus needs no call, as the next focused row replaces the index.
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        View()->selectionModel()->setCurrentIndex(model.index(row, 0), QItemSelectionModel::NoUpdate);
    model.RowsChanged(row, row);
    // A clean header for the second notification, so that nothing of the first one carries over;
    // the item fields are the same for both.
    nm.hdr = NMHDR{};
    nm.hdr.code = LVN_ITEMCHANGED;
    SendNotify(nm);
    return true;
}

bool ListCtrlWidget::SetState(int row, UINT state, UINT mask)
{
    QPointer<QWidget> alive(this);
    if (row == -1) {
        bool ok = true;
        for (int i = 0; alive && i < static_cast<int>(items.size()); ++i)
            ok = ChangeState(i, state, mask) && ok;
        return ok;
    }
    if (!Valid(row))
        return false;
    // One focused item; with LVS_SINGLESEL one selected item: the others
    // lose it first.
    UINT exclusive = 0;
    // Only bits being switched on are exclusive. Giving focus to row 5 while row 2 is focused and
    // selected takes just the focus from row 2 in a multiple-selection list; with LVS_SINGLESEL,
    // selecting row 5 also takes the selection from it.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        exclusive |= LVIS_FOCUSED;
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && SingleSel())
        exclusive |= LVIS_SELECTED;
    if (exclusive) {
        for (int i = 0; alive && i < static_cast<int>(items.size()); ++i)
            if (i != row && (items[static_cast<std::size_t>(i)].state & exclusive))
                ChangeState(i, 0, exclusive);
    }
    return alive && ChangeState(row, state, mask);
}

void ListCtrlWidget::Focus(int row) { SetState(row, LVIS_FOCUSED, LVIS_FOCUSED); }

void ListCtrlWidget::UserSelect(int row, Qt::KeyboardModifiers modifiers)
{
    QPointer<QWidget> alive(this);
    // In a single-selection list Ctrl and Shift have no meaning, and every pick of a row takes the
    // plain path at the end.
    const bool multi = !SingleSel();
    if (row < 0) {
        // A tap beside the items clears the selection.
        for (int i = 0; alive && i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)].state & LVIS_SELECTED)
                ChangeState(i, 0, LVIS_SELECTED);
        return;
    }
    if (multi && (modifiers & Qt::ControlModifier)) {
        const bool selected = (items[static_cast<std::size_t>(row)].state & LVIS_SELECTED) != 0;
        ChangeState(row, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
        if (alive)
            Focus(row);
        selectionMark = row;
        return;
    }
    if (multi && (modifiers & Qt::ShiftModifier) && Valid(selectionMark)) {
        // The mark is not moved by a Shift pick, so repeated picks all start from the same row.
        // With the mark at 2, Shift on row 5 selects 2 to 5, and Shift on row 1 after that selects
        // 1 to 2 and clears 3 to 5. ChangeState keeps quiet for rows that are already right.
        const int lo = std::min(selectionMark, row), hi = std::max(selectionMark, row);
        for (int i = 0; alive && i < static_cast<int>(items.size()); ++i)
            ChangeState(i, (i >= lo && i <= hi) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        if (alive)
            Focus(row);
        return;
    }
    // The old selection goes first and the new one comes after, so in between the parent may see a
    // moment with nothing selected. Rows that are not selected are skipped, and so is the picked
    // row: picking the single selected and focused row again sends no state notification.
    for (int i = 0; alive && i < static_cast<int>(items.size()); ++i)
        if (i != row && (items[static_cast<std::size_t>(i)].state & LVIS_SELECTED))
            ChangeState(i, 0, LVIS_SELECTED);
    if (!alive || !Valid(row))
        return;
    SetState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    selectionMark = row;
}

void ListCtrlWidget::NotifyActivate(UINT code, int row, int column, const QPoint& viewportPos, QWidget* viewport)
{
    NMITEMACTIVATE nm;
    nm.hdr.code = code;
    // The row was noted before other notifications ran, so it may be gone by now; it is then
    // reported as -1 with no state or item data.
    nm.iItem = Valid(row) ? row : -1;
    nm.iSubItem = column;
    // The views report positions relative to their viewport, while ptAction is relative to the
    // list control, header and frame included.
    const QPoint p = viewport->mapTo(this, viewportPos);
    nm.ptAction = POINT{p.x(), p.y()};
    if (Valid(row)) {
        nm.uNewState = nm.uOldState = items[static_cast<std::size_t>(row)].state;
        nm.lParam = items[static_cast<std::size_t>(row)].data;
    }
    const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // The LVKF_ bits: Alt is 1, Control 2 and Shift 4, so Ctrl and Shift together give 6. The keys
    // are those held when the notification is sent.
    nm.uKeyFlags = ((mods & Qt::AltModifier) ? 1u : 0u) | ((mods & Qt::ControlModifier) ? 2u : 0u) |
                   ((mods & Qt::ShiftModifier) ? 4u : 0u);
    NotifyParentNotify(static_cast<QWidget*>(this), nm.hdr);
}

// The way from a CWnd to its widget, used by the methods and by ListCtrlProc. The result is null
// when the window has no list widget, for example before Create, so callers test it. SyncView runs
// here so that an operation sees the views that fit the present style.
ListCtrlWidget* ListOf(const CWnd* wnd)
{
    auto* l = ControlWidget<ListCtrlWidget>(wnd);
    if (l)
        l->SyncView();
    return l;
}

int TextWidth(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

// The list control's operations, shared by CListCtrl and its messages.
struct ListOps {
    // Adds one row and returns its final index, or -1 for a negative position. A position past the
    // end appends. The state given here is stored directly and announced by LVN_INSERTITEM alone,
    // with no LVN_ITEMCHANGED.
    static int InsertItem(ListCtrlWidget* l, const LVITEM& item)
    {
        const int count = static_cast<int>(l->items.size());
        if (item.iItem < 0)
            return -1;
        LvItem it;
        it.texts.resize(std::max<std::size_t>(1, l->columns.size()));
        if ((item.mask & LVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACK)
            it.texts[0] = QtText(item.pszText);
        if (item.mask & LVIF_IMAGE)
            it.image = item.iImage;
        if (item.mask & LVIF_PARAM)
            it.data = item.lParam;
        if (item.mask & LVIF_INDENT)
            it.indent = item.iIndent;
        // Bits count only when stateMask names them too. Focus is taken out, because storing it
        // directly would bypass the rule of one focused row that SetState keeps.
        if (item.mask & LVIF_STATE)
            it.state = item.state & item.stateMask & ~LVIS_FOCUSED;
        if (l->Checkboxes() && !(it.state & LVIS_STATEIMAGEMASK))
            it.state |= INDEXTOSTATEIMAGEMASK(1);
        int at = std::min(item.iItem, count);
        const DWORD style = l->Style();
        // With a sort style the requested position is ignored and the texts of column 0 decide,
        // letter case aside. Scanning stops at the first text that sorts behind the new one, so
        // equal texts keep their order of insertion: adding "Apple" to "apple", "pear" passes
        // "apple" and lands at 1.
        if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            const bool down = (style & LVS_SORTDESCENDING) != 0;
            const std::wstring t = FromQt(it.texts[0]);
            at = 0;
            while (at < count) {
                const int c = vl::str::CompareNoCase(FromQt(l->items[static_cast<std::size_t>(at)].texts[0]), t);
                if (down ? c < 0 : c > 0)
                    break;
                ++at;
            }
        }
        if ((it.state & LVIS_SELECTED) && l->SingleSel())
            for (LvItem& other : l->items)
                other.state &= ~LVIS_SELECTED;
        l->model.BeginInsert(at);
        l->items.insert(l->items.begin() + at, std::move(it));
        l->model.EndInsert();
        // Rows at and after the new one move down, and the mark moves with its item: a mark of 3
        // becomes 4 after an insert at 3, and stays 3 after an insert at 4.
        if (l->selectionMark >= at)
            ++l->selectionMark;
        NMLISTVIEW nm;
        nm.hdr.code = LVN_INSERTITEM;
        nm.iItem = at;
        nm.lParam = l->items[static_cast<std::size_t>(at)].data;
        l->SendNotify(nm);
        return at;
    }

    // The parent hears LVN_DELETEITEM while the item is still in place, so a handler can read it
    // and release what its data refers to. No other row takes over the selection or focus of the
    // deleted one.
    static bool DeleteItem(ListCtrlWidget* l, int row)
    {
        if (!l->Valid(row))
            return false;
        NMLISTVIEW nm;
        nm.hdr.code = LVN_DELETEITEM;
        nm.iItem = row;
        nm.lParam = l->items[static_cast<std::size_t>(row)].data;
        QPointer<QWidget> alive(l);
        l->SendNotify(nm);
        if (!alive || !l->Valid(row))
            return false;
        l->model.BeginRemove(row);
        l->items.erase(l->items.begin() + row);
        l->model.EndRemove();
        if (l->selectionMark == row)
            l->selectionMark = -1;
        else if (l->selectionMark > row)
            --l->selectionMark;
        return true;
    }

    // Empties the list in one reset. A nonzero answer to LVN_DELETEALLITEMS means the parent does
    // not want a LVN_DELETEITEM for each row. When it does, the rows stay in place until all were
    // announced, so the reported indexes match the list the handler sees.
    static bool DeleteAll(ListCtrlWidget* l)
    {
        NMLISTVIEW nm;
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        QPointer<QWidget> alive(l);
        const bool quiet = l->SendNotify(nm);
        if (!alive)
            return false;
        if (!quiet) {
            for (int i = 0; alive && i < static_cast<int>(l->items.size()); ++i) {
                NMLISTVIEW one;
                one.hdr.code = LVN_DELETEITEM;
                one.iItem = i;
                one.lParam = l->items[static_cast<std::size_t>(i)].data;
                l->SendNotify(one);
            }
            if (!alive)
                return false;
        }
        l->model.BeginReset();
        l->items.clear();
        l->model.EndReset();
        l->selectionMark = -1;
        return true;
    }

    // SetItem: text, image, data, indent and state of an item or sub-item.
    static bool SetItem(ListCtrlWidget* l, const LVITEM& item)
    {
        if (!l->Valid(item.iItem) || item.iSubItem < 0)
            return false;
        const int row = item.iItem;
        UINT changed = 0;
        // Changes are made on a copy and stored only after the parent has agreed, so a refusal
        // leaves the item as it was. In a sorted list a changed text does not move the row;
        // sorting is applied at insertion.
        LvItem next = l->items[static_cast<std::size_t>(row)];
        if (item.mask & LVIF_TEXT) {
            const std::size_t col = static_cast<std::size_t>(item.iSubItem);
            // Sub-items need no column to exist. Setting sub-item 3 of an item with one text
            // lengthens the vector to four, with empty texts in between.
            if (col >= next.texts.size())
                next.texts.resize(col + 1);
            // A null text and LPSTR_TEXTCALLBACK both store an empty text, so passing null clears
            // the cell.
            const QString text = item.pszText && item.pszText != LPSTR_TEXTCALLBACK ? QtText(item.pszText) : QString();
            if (next.texts[col] != text) {
                next.texts[col] = text;
                changed |= LVIF_TEXT;
            }
        }
        if (item.iSubItem == 0) {
            if ((item.mask & LVIF_IMAGE) && next.image != item.iImage) {
                next.image = item.iImage;
                changed |= LVIF_IMAGE;
            }
            if ((item.mask & LVIF_PARAM) && next.data != item.lParam) {
                next.data = item.lParam;
                changed |= LVIF_PARAM;
            }
            if (item.mask & LVIF_INDENT)
                next.indent = item.iIndent;
        }
        if (changed) {
            NMLISTVIEW nm;
            nm.hdr.code = LVN_ITEMCHANGING;
            nm.iItem = row;
            nm.iSubItem = item.iSubItem;
            nm.uChanged = changed;
            nm.uNewState = nm.uOldState = next.state;
            nm.lParam = l->items[static_cast<std::size_t>(row)].data;
            QPointer<QWidget> alive(l);
            if (l->SendNotify(nm) || !alive || !l->Valid(row))
                return false;
            // The copy was taken before the notification, and a handler may have selected or
            // focused the row meanwhile. Its current state is put into the copy so that storing it
            // does not undo that.
            const UINT state = l->items[static_cast<std::size_t>(row)].state;
            next.state = state;
            l->items[static_cast<std::size_t>(row)] = std::move(next);
            l->model.RowsChanged(row, row);
            nm.hdr = NMHDR{};
            nm.hdr.code = LVN_ITEMCHANGED;
            nm.lParam = l->items[static_cast<std::size_t>(row)].data;
            l->SendNotify(nm);
            if (!alive)
                return false;
        }
        // State goes through SetState, after the other fields are stored, with its own pair of
        // notifications. A call that sets text and state can thus send two pairs, and it gives
        // false when the state is refused although the text was already changed.
        if ((item.mask & LVIF_STATE) && item.iSubItem == 0)
            return l->SetState(row, item.state, item.stateMask);
        return true;
    }

    // Fills the fields that item.mask asks for. The sub-item matters for the text alone, and one
    // beyond the stored texts gives empty text, not failure. The caller sets pszText, cchTextMax
    // and, for the state, stateMask beforehand.
    static bool GetItem(const ListCtrlWidget* l, LVITEM& item)
    {
        if (!l->Valid(item.iItem) || item.iSubItem < 0)
            return false;
        const LvItem& it = l->items[static_cast<std::size_t>(item.iItem)];
        if (item.mask & LVIF_TEXT) {
            const std::size_t col = static_cast<std::size_t>(item.iSubItem);
            CopyText(col < it.texts.size() ? FromQt(it.texts[col]) : std::wstring(), item.pszText, item.cchTextMax);
        }
        if (item.mask & LVIF_IMAGE)
            item.iImage = it.image;
        if (item.mask & LVIF_PARAM)
            item.lParam = it.data;
        if (item.mask & LVIF_INDENT)
            item.iIndent = it.indent;
        if (item.mask & LVIF_STATE)
            item.state = it.state & item.stateMask;
        return true;
    }

    static int NextItem(const ListCtrlWidget* l, int start, UINT flags)
    {
        const int count = static_cast<int>(l->items.size());
        // A row matches when it has all the wanted bits. With no state flag want is 0 and every
        // row matches, so the plain call with start -1 steps through the list.
        UINT want = 0;
        if (flags & LVNI_FOCUSED)
            want |= LVIS_FOCUSED;
        if (flags & LVNI_SELECTED)
            want |= LVIS_SELECTED;
        if (flags & LVNI_CUT)
            want |= LVIS_CUT;
        if (flags & LVNI_DROPHILITED)
            want |= LVIS_DROPHILITED;
        const bool up = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
        if (up) {
            // The search excludes start itself. Upwards, a negative start stands for the end of
            // the list: with 5 rows and start -1 the first row tried is 4, with start 3 it is 2.
            for (int i = (start < 0 ? count : start) - 1; i >= 0; --i)
                if ((l->items[static_cast<std::size_t>(i)].state & want) == want)
                    return i;
            return -1;
        }
        for (int i = start < 0 ? 0 : start + 1; i < count; ++i)
            if ((l->items[static_cast<std::size_t>(i)].state & want) == want)
                return i;
        return -1;
    }

    // Sorts by the callback; keyed by item data, or by the items' indexes
    // before sorting (byIndex).
    static bool Sort(ListCtrlWidget* l, PFNLVCOMPARE compare, LPARAM data, bool byIndex)
    {
        if (!compare)
            return false;
        std::vector<int> order(l->items.size());
        std::iota(order.begin(), order.end(), 0);
        // Row numbers are sorted, not the items, so the vector stays unchanged while the callback
        // runs and, with byIndex, a callback can look up both rows by their old index. The stable
        // sort keeps the order of rows that compare equal, which lets a sort by a second column
        // keep the first one's order within equal rows.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const LPARAM ka = byIndex ? a : l->items[static_cast<std::size_t>(a)].data;
            const LPARAM kb = byIndex ? b : l->items[static_cast<std::size_t>(b)].data;
            return compare(ka, kb, data) < 0;
        });
        std::vector<LvItem> sorted;
        sorted.reserve(order.size());
        int mark = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // order[i] is the old row that now stands at i, so the mark moves to the i whose
            // order[i] it was. With rows sorted into the order 2, 0, 1, a mark of 0 becomes 1.
            if (order[i] == l->selectionMark)
                mark = static_cast<int>(i);
            sorted.push_back(std::move(l->items[static_cast<std::size_t>(order[i])]));
        }
        l->model.BeginReset();
        l->items = std::move(sorted);
        l->model.EndReset();
        l->selectionMark = mark;
        // The reset cleared the view's current index, while the focus bit travelled with its item.
        // The index is set again at the new row so that arrow keys go on from there.
        const int focused = l->FocusedRow();
        if (focused >= 0)
            l->View()->selectionModel()->setCurrentIndex(l->model.index(focused, 0), QItemSelectionModel::NoUpdate);
        return true;
    }

    static int InsertColumn(ListCtrlWidget* l, int col, const LVCOLUMN& c)
    {
        if (col < 0)
            return -1;
        const int at = std::min(col, static_cast<int>(l->columns.size()));
        LvColumn column;
        if ((c.mask & LVCF_TEXT) && c.pszText)
            column.text = QtText(c.pszText);
        if (c.mask & LVCF_FMT)
            column.fmt = c.fmt;
        // Without LVCF_SUBITEM the column notes its own position as sub-item number.
        column.subItem = (c.mask & LVCF_SUBITEM) ? c.iSubItem : at;
        const bool first = l->columns.empty();
        l->model.BeginReset();
        l->columns.insert(l->columns.begin() + at, column);
        // The first column takes the item texts; later columns add a
        // sub-item text to every item.
        if (!first)
            for (LvItem& item : l->items)
                item.texts.insert(item.texts.begin() + std::min<std::size_t>(static_cast<std::size_t>(at), item.texts.size()),
                                  QString());
        l->model.EndReset();
        // Must follow EndReset, since the header has a section for the new column only once the
        // views have read the new column count. Without a given width, the heading's text plus 16
        // pixels is used.
        const int width = (c.mask & LVCF_WIDTH) ? c.cx : TextWidth(l, column.text) + 16;
        l->report->horizontalHeader()->resizeSection(at, std::max(width, 0));
        return at;
    }

    static bool SetColumnWidth(ListCtrlWidget* l, int col, int cx)
    {
        QHeaderView* header = l->report->horizontalHeader();
        // Column 0 is accepted even when no column was inserted, in step with
        // ListModel::columnCount.
        if (col < 0 || col >= std::max(1, static_cast<int>(l->columns.size())))
            return false;
        int width = cx;
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            width = 0;
            for (const LvItem& item : l->items)
                if (static_cast<std::size_t>(col) < item.texts.size())
                    width = std::max(width, TextWidth(l, item.texts[static_cast<std::size_t>(col)]));
            // The widest text plus 12 pixels; column 0 adds its picture and check box. A longest
            // text of 80 pixels with 16-pixel images and no check boxes gives 80 + 12 + 16 + 4 =
            // 112.
            width += 12;
            if (col == 0) {
                const QSize image = l->ImageSize();
                if (image.isValid())
                    width += image.width() + 4;
                if (l->Checkboxes())
                    width += l->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
            }
            if (cx == LVSCW_AUTOSIZE_USEHEADER && col < static_cast<int>(l->columns.size())) {
                width = std::max(width, TextWidth(l, l->columns[static_cast<std::size_t>(col)].text) + 16);
                // With LVSCW_AUTOSIZE_USEHEADER the last column also fills what the others leave
                // of the view. If they take 200 pixels of a viewport of 500, it becomes at least
                // 300 wide; it never gets narrower than its contents.
                if (col == static_cast<int>(l->columns.size()) - 1) {
                    int others = 0;
                    for (int i = 0; i < col; ++i)
                        others += header->sectionSize(i);
                    width = std::max(width, l->report->viewport()->width() - others);
                }
            }
        }
        header->resizeSection(col, std::max(width, 0));
        return true;
    }

};

// The window class's message handler, where raw messages and many CListCtrl methods meet. It
// returns true with *result set for messages it handles, and false for others or when there is no
// list widget.
bool ListCtrlProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ListCtrlWidget* l = ListOf(wnd);
    if (!l)
        return false;
    // Senders widen a signed index through INT_PTR, and this narrows it the same way, so -1 for
    // "all items" or "from the start" arrives as -1.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case LVM_GETITEMCOUNT:
        *result = static_cast<LRESULT>(l->items.size());
        return true;
    case LVM_DELETEITEM:
        *result = ListOps::DeleteItem(l, index) ? TRUE : FALSE;
        return true;
    case LVM_DELETEALLITEMS:
        *result = ListOps::DeleteAll(l) ? TRUE : FALSE;
        return true;
    case LVM_GETNEXTITEM:
        *result = ListOps::NextItem(l, index, LOWORD(static_cast<DWORD_PTR>(lParam)));
        return true;
    case LVM_ENSUREVISIBLE:
        if (!l->Valid(index)) {
            *result = FALSE;
            return true;
        }
        // Scrolls at once in any case; for a list that is not visible the row is noted as well,
        // and event repeats the scroll at the next show. A call on a visible list drops an older
        // note.
        l->View()->scrollTo(l->model.index(index, 0));
        l->visibleOnShow = l->isVisible() ? -1 : index;
        *result = TRUE;
        return true;
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        *result = item && l->SetState(index, item->state, item->stateMask) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETITEMSTATE:
        *result = l->Valid(index) ? (l->items[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
        return true;
    case LVM_GETSELECTEDCOUNT:
        *result = std::count_if(l->items.begin(), l->items.end(), [](const LvItem& i) { return i.state & LVIS_SELECTED; });
        return true;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A mask of 0 means all bits, so the new style replaces the old one entirely;
        // SetExtendedStyle calls it that way. With a nonzero mask the bits outside it are kept.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        const DWORD previous = l->exStyle;
        l->exStyle = (l->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, existing items without a state image get the unchecked
        // one, as InsertItem does for new items. This happens without notifications, and items
        // that have a state image keep it.
        if ((l->exStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
            for (LvItem& item : l->items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
        // Nothing in the data changes shape here; the empty reset makes both views ask for flags,
        // check states and brushes again.
        l->model.BeginReset();
        l->model.EndReset();
        l->ApplyLook();
        *result = static_cast<LRESULT>(previous);
        return true;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        *result = static_cast<LRESULT>(l->exStyle);
        return true;
    case LVM_INSERTITEM: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        *result = item ? ListOps::InsertItem(l, *item) : -1;
        return true;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (!item) {
            *result = FALSE;
            return true;
        }
        // A shallow copy: the caller's structure stays unchanged while the index from wParam and
        // the text mask are put in. LVM_SETITEMTEXT callers therefore need to fill in just
        // iSubItem and pszText, as SetItemText does.
        LVITEM copy = *item;
        if (message == LVM_SETITEMTEXT) {
            copy.iItem = index;
            copy.mask = LVIF_TEXT;
        }
        *result = ListOps::SetItem(l, copy) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETITEM: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        *result = item && ListOps::GetItem(l, *item) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (!item) {
            *result = 0;
            return true;
        }
        // The copy shares the caller's pszText buffer, so the text still lands there while the
        // caller's iItem and mask are left alone. The result is the length of what is in the
        // buffer, after any cut to cchTextMax.
        LVITEM copy = *item;
        copy.iItem = index;
        copy.mask = LVIF_TEXT;
        *result = ListOps::GetItem(l, copy) && item->pszText ? static_cast<LRESULT>(std::wcslen(item->pszText)) : 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Registers the class under the same name that CListCtrl::Create passes on, so windows made by
// name and by the class get the same widget and message handler.
void RegisterListCtrlClasses()
{
    WindowClass list;
    list.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<ListCtrlWidget>(p.parentWidget, p.style); };
    list.classProc = &ListCtrlProc;
    RegisterWindowClass(L"SysListView32", list);
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

namespace {
ListCtrlWidget* L(const CListCtrl* c) { return ListOf(c); }
} // namespace

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() { RegisterControlClasses(); }
CListCtrl::~CListCtrl() = default;

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- columns ----

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    ListCtrlWidget* l = L(this);
    return l && pColumn ? ListOps::InsertColumn(l, nCol, *pColumn) : -1;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN c;
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    // A width or sub-item of -1 means "not given": its mask bit stays off, and
    // ListOps::InsertColumn falls back to the heading's width or the column's position.
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    ListCtrlWidget* l = L(this);
    if (!l || nCol < 0 || nCol >= static_cast<int>(l->columns.size()))
        return FALSE;
    l->model.BeginReset();
    l->columns.erase(l->columns.begin() + nCol);
    for (LvItem& item : l->items) {
        // The texts move along with their columns, but an item keeps its last text. Deleting the
        // only column therefore leaves the item texts, and the column inserted next shows them
        // again.
        if (static_cast<std::size_t>(nCol) < item.texts.size() && item.texts.size() > 1)
            item.texts.erase(item.texts.begin() + nCol);
    }
    l->model.EndReset();
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    ListCtrlWidget* l = L(this);
    if (!l || !pColumn || nCol < 0 || nCol >= static_cast<int>(l->columns.size()))
        return FALSE;
    const LvColumn& c = l->columns[static_cast<std::size_t>(nCol)];
    if (pColumn->mask & LVCF_TEXT)
        CopyText(FromQt(c.text), pColumn->pszText, pColumn->cchTextMax);
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = c.fmt;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = l->report->horizontalHeader()->sectionSize(nCol);
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = c.subItem;
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    ListCtrlWidget* l = L(this);
    if (!l || !pColumn || nCol < 0 || nCol >= static_cast<int>(l->columns.size()))
        return FALSE;
    LvColumn& c = l->columns[static_cast<std::size_t>(nCol)];
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText)
        c.text = QtText(pColumn->pszText);
    if (pColumn->mask & LVCF_FMT)
        c.fmt = pColumn->fmt;
    if (pColumn->mask & LVCF_SUBITEM)
        c.subItem = pColumn->iSubItem;
    // Both signals are needed: the heading may have changed, and a new format also changes the
    // alignment of the cells below it. A width is applied separately and may be one of the
    // LVSCW_AUTOSIZE values.
    l->model.ColumnsChanged();
    l->model.RowsChanged(0, static_cast<int>(l->items.size()) - 1);
    if (pColumn->mask & LVCF_WIDTH)
        ListOps::SetColumnWidth(l, nCol, pColumn->cx);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    ListCtrlWidget* l = L(this);
    if (!l || nCol < 0 || nCol >= std::max(1, static_cast<int>(l->columns.size())))
        return 0;
    return l->report->horizontalHeader()->sectionSize(nCol);
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    ListCtrlWidget* l = L(this);
    return l && ListOps::SetColumnWidth(l, nCol, cx) ? TRUE : FALSE;
}

int CListCtrl::GetColumnCount() const
{
    ListCtrlWidget* l = L(this);
    return l ? static_cast<int>(l->columns.size()) : 0;
}

// ---- items ----

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    // Goes by message, so a direct call and a raw LVM_INSERTITEM take the same path through the
    // window's message handling.
    return pItem ? static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem))) : -1;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM item;
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(static_cast<INT_PTR>(nItem))));
}
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const
{
    // The const_cast is needed because SendMessage is not const; the handler only reads for this
    // message. The other const getters that send messages do the same.
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT));
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    return static_cast<BOOL>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item;
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    ListCtrlWidget* l = L(this);
    if (!l || !l->Valid(nItem) || nSubItem < 0)
        return CString();
    const LvItem& item = l->items[static_cast<std::size_t>(nItem)];
    const std::size_t col = static_cast<std::size_t>(nSubItem);
    return col < item.texts.size() ? CString(FromQt(item.texts[col])) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    const CString text = GetItemText(nItem, nSubItem);
    return CopyText(text.wstr(), lpszText, nLen);
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM item;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(static_cast<INT_PTR>(nItem)),
                                         reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    ListCtrlWidget* l = L(this);
    return l && l->Valid(nItem) ? static_cast<DWORD_PTR>(l->items[static_cast<std::size_t>(nItem)].data) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(const_cast<CListCtrl*>(this)->SendMessage(
        LVM_GETITEMSTATE, static_cast<WPARAM>(static_cast<INT_PTR>(nItem)), static_cast<LPARAM>(nMask)));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item;
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(static_cast<INT_PTR>(nItem)),
                                         reinterpret_cast<LPARAM>(pItem)));
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // The state image index sits in bits 12 to 15. Checked is index 2, or 0x2000, and 0x2000 >> 12
    // = 2; unchecked is 0x1000 and gives 1. The other state bits are masked out beforehand.
    return (GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // Setting a box that already has this value sends nothing; a parent that refuses the change
    // makes this return FALSE.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---- finding and selecting ----

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(const_cast<CListCtrl*>(this)->SendMessage(
        LVM_GETNEXTITEM, static_cast<WPARAM>(static_cast<INT_PTR>(nItem)), static_cast<LPARAM>(nFlags)));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTEDCOUNT));
}

// A POSITION here is the selected item's index plus one (null: no more).
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // The plus one keeps row 0 apart from the null that means "none": row 0 gives position 1, and
    // no selected row gives -1 + 1 = 0.
    return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Returns the row held in pos and moves pos to the next selected one. With rows 2 and 5
    // selected, pos starts as 3; the first call returns 2 and sets 6, the second returns 5 and
    // sets null. pos must not be null on entry, as null would start again from the first row.
    const int current = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
    const int next = GetNextItem(current, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
    return current;
}

int CListCtrl::GetSelectionMark() const
{
    ListCtrlWidget* l = L(this);
    return l ? l->selectionMark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return -1;
    const int previous = l->selectionMark;
    l->selectionMark = iIndex;
    return previous;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    ListCtrlWidget* l = L(this);
    if (!l || !pFindInfo)
        return -1;
    const int count = static_cast<int>(l->items.size());
    const std::wstring text = pFindInfo->psz ? pFindInfo->psz : L"";
    // LVFI_PARAM compares the item data and disregards the text. Otherwise the text of column 0 is
    // compared without regard to letter case, as a prefix with LVFI_PARTIAL or as a whole.
    auto matches = [&](int i) {
        const LvItem& item = l->items[static_cast<std::size_t>(i)];
        if (pFindInfo->flags & LVFI_PARAM)
            return item.data == pFindInfo->lParam;
        const std::wstring t = FromQt(item.texts.empty() ? QString() : item.texts[0]);
        return (pFindInfo->flags & LVFI_PARTIAL) ? StartsWithNoCase(t, text) : EqualsNoCase(t, text);
    };
    const int first = nStart < 0 ? 0 : nStart + 1;
    for (int i = first; i < count; ++i)
        if (matches(i))
            return i;
    // The wrapped part ends with nStart itself, so each row is tried at most once. With 5 rows and
    // nStart 2 the order is 3, 4, then 0, 1, 2. With a negative nStart the first loop already
    // covered the list and this one is empty.
    if (pFindInfo->flags & LVFI_WRAP)
        for (int i = 0; i < std::min(first, count); ++i)
            if (matches(i))
                return i;
    return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    ListCtrlWidget* l = L(this);
    return l && ListOps::Sort(l, pfnCompare, static_cast<LPARAM>(dwData), false) ? TRUE : FALSE;
}

// Differs from SortItems in what the callback receives: the two rows' indexes before sorting
// instead of their item data. Useful when the data is not set or the callback wants to read
// sub-item texts.
BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    ListCtrlWidget* l = L(this);
    return l && ListOps::Sort(l, pfnCompare, static_cast<LPARAM>(dwData), true) ? TRUE : FALSE;
}

// ---- geometry ----

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(static_cast<INT_PTR>(nItem))));
}

int CListCtrl::GetTopIndex() const
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return 0;
    // A point just inside the viewport, so that a small offset at the edge does not miss the first
    // row. An empty list gives 0 as well, so the result alone does not prove that a row exists.
    const QModelIndex top = l->View()->indexAt(QPoint(2, 2));
    return top.isValid() ? top.row() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return 0;
    const int row = l->report->verticalHeader()->defaultSectionSize();
    // Whole rows only: a viewport 200 pixels high with rows of 22 gives 9.
    return row > 0 ? l->View()->viewport()->height() / row : 0;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    ListCtrlWidget* l = L(this);
    if (!l || !lpRect || !l->Valid(nItem))
        return FALSE;
    QAbstractItemView* view = l->View();
    QRect r = view->visualRect(l->model.index(nItem, 0));
    // In the report view the full bounds run from the first to the last column, while visualRect
    // covers just one cell. Without columns the model still has one, so columns - 1 is a valid
    // index.
    if (l->Report() && (nCode == LVIR_BOUNDS || nCode == LVIR_SELECTBOUNDS)) {
        const int columns = l->model.columnCount();
        r = r.united(view->visualRect(l->model.index(nItem, columns - 1)));
    }
    const QSize image = l->ImageSize();
    // Without images the icon part is 0 wide, so LVIR_ICON gives an empty rectangle and LVIR_LABEL
    // the whole cell.
    const int iconWidth = image.isValid() ? image.width() + 2 : 0;
    if (nCode == LVIR_ICON)
        r.setWidth(iconWidth);
    else if (nCode == LVIR_LABEL)
        r.setLeft(r.left() + iconWidth);
    // From viewport to control coordinates. The RECT is then built from left plus width, because
    // QRect::right() is one less than the exclusive right edge that RECT uses.
    r.translate(view->viewport()->mapTo(l, QPoint(0, 0)));
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

int CListCtrl::HitTest(LVHITTESTINFO* pInfo) const
{
    ListCtrlWidget* l = L(this);
    if (!l || !pInfo)
        return -1;
    QAbstractItemView* view = l->View();
    const QPoint p = view->viewport()->mapFrom(l, QPoint(pInfo->pt.x, pInfo->pt.y));
    const QModelIndex index = view->indexAt(p);
    pInfo->iItem = -1;
    pInfo->iSubItem = 0;
    if (!index.isValid()) {
        const QRect vp = view->viewport()->rect();
        // Outside the viewport the flags name the side, and a vertical and a horizontal one can
        // combine. A point on the column header is above the viewport and gives LVHT_ABOVE; an
        // empty spot inside gives LVHT_NOWHERE.
        pInfo->flags = p.y() < 0 ? LVHT_ABOVE : p.y() >= vp.height() ? LVHT_BELOW : LVHT_NOWHERE;
        if (p.x() < 0)
            pInfo->flags |= LVHT_TOLEFT;
        else if (p.x() >= vp.width())
            pInfo->flags |= LVHT_TORIGHT;
        return -1;
    }
    pInfo->iItem = index.row();
    pInfo->iSubItem = index.column();
    const QRect cell = view->visualRect(l->model.index(index.row(), 0));
    const QSize image = l->ImageSize();
    auto* report = dynamic_cast<LvView<QTableView>*>(view);
    auto* icons = dynamic_cast<LvView<QListView>*>(view);
    // The box is tested first, since it lies in the same cell as picture and label. The test is
    // made on column 0, so the casts find whichever view type is in use and a point in another
    // column cannot hit it.
    const bool onBox = (report && report->OnCheckBox(l->model.index(index.row(), 0), p)) ||
                       (icons && icons->OnCheckBox(l->model.index(index.row(), 0), p));
    if (onBox)
        pInfo->flags = LVHT_ONITEMSTATEICON;
    else if (index.column() == 0 && image.isValid() && p.x() < cell.left() + image.width() + 4)
        pInfo->flags = LVHT_ONITEMICON;
    else
        pInfo->flags = LVHT_ONITEMLABEL;
    return index.row();
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info;
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo) { return HitTest(pInfo); }

BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return FALSE;
    // The range is cut to the existing rows; if nothing is left of it, RowsChanged does nothing
    // and the call still succeeds.
    l->model.RowsChanged(std::max(nFirst, 0), std::min(nLast, static_cast<int>(l->items.size()) - 1));
    return TRUE;
}

BOOL CListCtrl::Update(int nItem) { return RedrawItems(nItem, nItem); }

BOOL CListCtrl::Scroll(CSize size)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return FALSE;
    QAbstractItemView* view = l->View();
    const int row = std::max(l->report->verticalHeader()->defaultSectionSize(), 1);
    // The report's vertical bar counts rows, so pixels are divided by the row height: 66 pixels
    // with rows of 22 move it by 3, and less than one row moves nothing. In the other views the
    // distance is added as it is. setValue keeps the result within the bar's range.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + (l->Report() ? size.cy / row : size.cy));
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + size.cx);
    return TRUE;
}

// ---- look ----

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return nullptr;
    // Types other than normal and small share the state image slot. Only the handle is stored, and
    // the widget's destructor does not free it, so the image list must outlive its use here.
    HIMAGELIST& slot = nImageListType == LVSIL_NORMAL ? l->normalImages
                       : nImageListType == LVSIL_SMALL ? l->smallImages
                                                       : l->stateImages;
    const HIMAGELIST previous = slot;
    slot = pImageList ? pImageList->GetSafeHandle() : nullptr;
    // A new image size can change the row height and the icon cell, so the look is recomputed
    // before the rows are drawn again.
    l->ApplyLook();
    l->model.RowsChanged(0, static_cast<int>(l->items.size()) - 1);
    return previous ? CImageList::FromHandle(previous) : nullptr;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return CSize(0, 0);
    const QSize previous = l->iconSpacing;
    // Unless both values are positive the spacing is dropped, and the cell is again derived from
    // image and font. The return value is the former spacing, or 0 by 0 when none was set.
    l->iconSpacing = cx > 0 && cy > 0 ? QSize(cx, cy) : QSize();
    l->ApplyLook();
    return CSize(previous.isValid() ? previous.width() : 0, previous.isValid() ? previous.height() : 0);
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return nullptr;
    const HIMAGELIST list = nImageListType == LVSIL_NORMAL ? l->normalImages
                            : nImageListType == LVSIL_SMALL ? l->smallImages
                                                            : l->stateImages;
    return list ? CImageList::FromHandle(list) : nullptr;
}

COLORREF CListCtrl::GetBkColor() const
{
    ListCtrlWidget* l = L(this);
    return l ? l->bkColor : CLR_NONE;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return FALSE;
    l->bkColor = cr;
    l->ApplyLook();
    return TRUE;
}

COLORREF CListCtrl::GetTextColor() const
{
    ListCtrlWidget* l = L(this);
    return l ? l->textColor : CLR_NONE;
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return FALSE;
    l->textColor = cr;
    // No palette is involved, unlike for the background: data gives this colour with each cell, so
    // the rows just have to be read again. Selected rows keep the highlight's text colour.
    l->model.RowsChanged(0, static_cast<int>(l->items.size()) - 1);
    return TRUE;
}

COLORREF CListCtrl::GetTextBkColor() const
{
    ListCtrlWidget* l = L(this);
    return l ? l->textBkColor : CLR_NONE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    ListCtrlWidget* l = L(this);
    if (!l)
        return FALSE;
    l->textBkColor = cr;
    l->model.RowsChanged(0, static_cast<int>(l->items.size()) - 1);
    return TRUE;
}
