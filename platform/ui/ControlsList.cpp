// Combo boxes over QComboBox and list boxes over QListWidget.
#include "ControlsList.h"

#include "ControlsEdit.h"

#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <climits>

namespace vl::ui::detail {
namespace {

// Lets Windows-style combo box and list box calls work on Qt widgets. A wrapper method packs its
// arguments into a message; ComboProc or ListBoxProc finds the widget behind the window, acts on
// it and leaves the Windows-style answer in *result. User actions travel the other way: Qt signals
// and focus events become CBN_ and LBN_ notifications to the parent. Messages that change entries
// or the selection hold a QuietScope on the widget's quiet counter, so the parent does not hear of
// them as user actions. RegisterListClasses ties the class names to the widget factories and
// message procedures, so it has to run before a box is created.
constexpr int kDataRole = Qt::UserRole;

// An entry that was never given data holds an invalid QVariant and reads as 0.
qulonglong DataOf(const QVariant& v) { return v.isValid() ? v.toULongLong() : 0; }

// The index where a sorted list puts text: after the last entry that does
// not sort after it (letter case ignored).
template <class TextAt>
int SortedPlace(int count, const QString& text, TextAt textAt)
{
    const std::wstring t = FromQt(text);
    // Binary search, so the entries must already be in order. With "apple", "Pear", "pear" and the
    // new text "PEAR": mid 1 compares equal, lo becomes 2; mid 2 compares equal, lo becomes 3; the
    // new entry goes to index 3, behind its equals. An empty list gives 0.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (vl::str::CompareNoCase(textAt(mid), t) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// ---- combo box ----------------------------------------------------------------------

class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(QWidget* parent, DWORD style) : QComboBox(parent)
    {
        // The low two bits hold the kind of box as one number, not as separate flags.
        // CBS_DROPDOWNLIST (3) contains the bits of both other kinds, so the kind has to be
        // compared whole; that box stays pick-only.
        const DWORD kind = style & 3;
        setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // Without this Qt would add typed text to the list when the user presses Enter.
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(10);
        FitHeight();
        connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
            // Qt emits currentIndexChanged for changes made by the program too, so the quiet
            // counter is what tells a user's choice from a CB_SETCURSEL or a deletion.
            if (!quiet)
                NotifyParent(static_cast<QWidget*>(this), CBN_SELCHANGE);
        });
        // A pick from the opened list ends with CBN_SELENDOK (Qt also
        // activates entries chosen with keys on the closed box).
        connect(this, &QComboBox::activated, this, [this](int) {
            // Read and cleared at once, so that one closing of the list accounts for at most one
            // CBN_SELENDOK.
            const bool fromList = closedJustNow_;
            closedJustNow_ = false;
            if (!quiet && fromList)
                NotifyParent(static_cast<QWidget*>(this), CBN_SELENDOK);
        });
        // Has to follow setEditable, which creates the edit field; a box without a field is left
        // alone.
        HookEdit();
    }

    // Reports typing in the edit field as the combo box's own.
    void HookEdit()
    {
        if (QLineEdit* edit = lineEdit()) {
            connect(edit, &QLineEdit::textEdited, this, [this](const QString&) {
                if (quiet)
                    return;
                // The parent may destroy the box while it handles CBN_EDITUPDATE. The guarded
                // pointer then turns null and the second notification is dropped instead of using
                // a dead widget.
                QPointer<QWidget> alive(this);
                NotifyParent(static_cast<QWidget*>(this), CBN_EDITUPDATE);
                if (alive)
                    NotifyParent(alive.data(), CBN_EDITCHANGE);
            });
        }
    }

    // While this is not 0, changes of the selection and of the text are not reported. It is a
    // counter rather than a flag, and the message procedures reach it from outside, so it is
    // public.
    int quiet = 0;
    // True from just before the list opens until it has closed; hidePopup uses it to report a
    // closing once.
    bool dropped = false;
    // Width asked for with CB_SETDROPPEDWIDTH; it counts only where it exceeds the width of the
    // box, so 0 means as wide as the box.
    int droppedWidth = 0;

    int ItemHeight() const
    {
        // An empty list has no row to measure and yields -1; the height of the font plus 4 then
        // stands in.
        const int row = view() ? view()->sizeHintForRow(0) : -1;
        return row > 0 ? row : fontMetrics().height() + 4;
    }

    // A combo box is one line high; the rest of a taller rectangle was
    // meant for its list.
    void FitHeight() { setMaximumHeight(QComboBox::sizeHint().height()); }

    // Appends or inserts without selecting anything (Qt would select the
    // first entry of an empty box).
    int InsertQuiet(int index, const QString& text)
    {
        // Qt may change the current index during the insertion, and the reset below changes it
        // again; neither is a choice of the user.
        QuietScope q(quiet);
        const int before = currentIndex();
        // Taken before the insertion, because setting the index to -1 further down also empties
        // the edit field. Text the user typed without picking an entry would be lost when the
        // program adds entries.
        const QString editText = isEditable() ? currentText() : QString();
        insertItem(index, text);
        if (before < 0) {
            setCurrentIndex(-1);
            if (isEditable())
                setEditText(editText);
        }
        return index;
    }

    void showPopup() override
    {
        // CBN_DROPDOWN goes out before the list opens, so that the parent can still fill it. Its
        // handler may also destroy the box, in which case nothing of this object may be touched
        // afterwards.
        QPointer<QComboBox> alive(this);
        NotifyParent(static_cast<QWidget*>(this), CBN_DROPDOWN);
        if (!alive)
            return;
        dropped = true;
        if (droppedWidth > width())
            view()->setMinimumWidth(droppedWidth);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Qt may call hidePopup when no list is open; the flag keeps such a call from sending a
        // CBN_CLOSEUP without a matching CBN_DROPDOWN.
        if (dropped) {
            dropped = false;
            closedJustNow_ = true;
            // Qt hides the list first and emits activated afterwards, within the same event. The
            // flag must last just that long: the zero timer clears it on return to the event loop,
            // so that a later key press on the closed box is not taken for a pick from the list.
            // With this as context the timer dies with the box.
            QTimer::singleShot(0, this, [this] { closedJustNow_ = false; });
            // Comes last because the parent's handler may destroy the box.
            NotifyParent(static_cast<QWidget*>(this), CBN_CLOSEUP);
        }
    }

protected:
    void changeEvent(QEvent* e) override
    {
        QComboBox::changeEvent(e);
        // The one-line height is derived from the size hint, which changes with the font and the
        // style, so the cap has to be computed again.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            FitHeight();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QComboBox::focusInEvent(e);
        // Opening a popup takes the focus away and closing it gives it back. Those moves are left
        // out here and in focusOutEvent, so the parent sees the box as focused throughout.
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), CBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QComboBox::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), CBN_KILLFOCUS);
    }

private:
    // Set by hidePopup and used up by the activated handler; it marks an activation that came from
    // the opened list.
    bool closedJustNow_ = false;

};

// Callers check for null, which stands for a window without a combo widget behind it.
ComboWidget* ComboOf(const CWnd* wnd) { return ControlWidget<ComboWidget>(wnd); }

// Returns true when the message was dealt with and *result holds the answer, false to leave it to
// the caller. Most failures are still true, with CB_ERR as the answer.
bool ComboProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ComboWidget* c = ComboOf(wnd);
    WindowRecord* rec = RecordOf(wnd);
    if (!c || !rec)
        return false;
    // Count, index and valid are worked out once, before the message changes anything. After a
    // removal the count has to be asked for again, and index means an entry only for messages that
    // carry one in wParam.
    const int count = c->count();
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool valid = index >= 0 && index < count;
    auto textAt = [c](int i) { return FromQt(c->itemText(i)); };
    switch (message) {
    case WM_SETTEXT:
        // A drop-down list has no field for free text, so setting its text fails.
        if (c->isEditable()) {
            QuietScope q(c->quiet);
            c->setEditText(QtText(lParam));
            *result = TRUE;
        } else {
            *result = CB_ERR;
        }
        return true;
    case WM_GETTEXT:
        *result = CopyText(FromQt(c->currentText()), reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
        return true;
    case WM_GETTEXTLENGTH:
        *result = c->currentText().size();
        return true;
    case CB_ADDSTRING: {
        const QString text = QtText(lParam);
        // Sorting applies to CB_ADDSTRING alone. CB_INSERTSTRING puts an entry exactly where it is
        // told, even in a sorted box, and can so break the order that SortedPlace relies on.
        const int at = (rec->style & CBS_SORT) ? SortedPlace(count, text, textAt) : count;
        *result = c->InsertQuiet(at, text);
        return true;
    }
    case CB_INSERTSTRING: {
        // An index equal to count is allowed and appends, as does any negative one. With 3
        // entries, 3 and -1 both give index 3, while 4 gives CB_ERR.
        if (index > count) {
            *result = CB_ERR;
            return true;
        }
        *result = c->InsertQuiet(index < 0 ? count : index, QtText(lParam));
        return true;
    }
    case CB_DELETESTRING: {
        if (!valid) {
            *result = CB_ERR;
            return true;
        }
        QuietScope q(c->quiet);
        // Asked before the removal, since Qt then makes a neighbouring entry current. A deleted
        // selection must leave nothing selected; if another entry was selected, Qt keeps it
        // selected under its new index.
        const bool selected = c->currentIndex() == index;
        c->removeItem(index);
        if (selected)
            c->setCurrentIndex(-1);
        *result = c->count();
        return true;
    }
    case CB_RESETCONTENT: {
        QuietScope q(c->quiet);
        c->clear();
        // The field may hold typed text that belongs to no entry, so it is emptied explicitly.
        if (c->isEditable())
            c->setEditText(QString());
        *result = CB_OKAY;
        return true;
    }
    case CB_GETCOUNT:
        *result = count;
        return true;
    case CB_GETCURSEL:
        *result = c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
        return true;
    case CB_SETCURSEL: {
        QuietScope q(c->quiet);
        // An invalid index, -1 included, removes the selection and answers CB_ERR. A caller that
        // passes -1 to deselect therefore gets CB_ERR although the request was carried out.
        if (!valid) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
            *result = CB_ERR;
        } else {
            c->setCurrentIndex(index);
            *result = index;
        }
        return true;
    }
    case CB_GETLBTEXT:
        *result = valid ? CopyWholeText(textAt(index), reinterpret_cast<LPTSTR>(lParam)) : CB_ERR;
        return true;
    case CB_GETLBTEXTLEN:
        *result = valid ? c->itemText(index).size() : CB_ERR;
        return true;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        // A std::wstring cannot be built from a null pointer, hence the substitute.
        const std::wstring text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        // Here wParam is the start position handed to the search, not an entry to act on, so it is
        // not checked against valid. Only CB_FINDSTRINGEXACT asks for a whole match; when
        // CB_SELECTSTRING finds nothing, the selection stays as it was.
        const int found = FindEntry(count, index, text, message == CB_FINDSTRINGEXACT, textAt);
        if (message == CB_SELECTSTRING && found >= 0) {
            QuietScope q(c->quiet);
            c->setCurrentIndex(found);
        }
        *result = found >= 0 ? found : CB_ERR;
        return true;
    }
    case CB_GETITEMDATA:
        *result = valid ? static_cast<LRESULT>(DataOf(c->itemData(index, kDataRole))) : CB_ERR;
        return true;
    case CB_SETITEMDATA:
        if (!valid) {
            *result = CB_ERR;
            return true;
        }
        // Stored as an unsigned 64-bit number, the form DataOf reads back, so pointers survive the
        // round trip.
        c->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)), kDataRole);
        *result = CB_OKAY;
        return true;
    case CB_SHOWDROPDOWN:
        // Acts only on a real change of state. Opening an open list or closing a closed one would
        // otherwise send its notifications a second time.
        if (wParam && !c->dropped)
            c->showPopup();
        else if (!wParam && c->dropped)
            c->hidePopup();
        *result = TRUE;
        return true;
    case CB_GETDROPPEDSTATE:
        *result = c->dropped ? TRUE : FALSE;
        return true;
    case CB_GETDROPPEDCONTROLRECT: {
        if (auto* r = reinterpret_cast<RECT*>(lParam)) {
            const QPoint topLeft = c->mapToGlobal(QPoint(0, 0));
            // The height is estimated from the rows, so it is available while the list is closed.
            // With 25 entries, 10 visible at most and rows of 18 pixels it is 10 * 18 + 2 = 182;
            // an empty list counts as one row.
            const int listHeight = std::max(1, std::min(count, c->maxVisibleItems())) * c->ItemHeight() + 2;
            const int w = std::max(c->width(), c->droppedWidth);
            *r = RECT{topLeft.x(), topLeft.y(), topLeft.x() + w, topLeft.y() + c->height() + listHeight};
        }
        *result = CB_OKAY;
        return true;
    }
    case CB_GETDROPPEDWIDTH:
        *result = std::max(c->width(), c->droppedWidth);
        return true;
    case CB_SETDROPPEDWIDTH:
        c->droppedWidth = static_cast<int>(wParam);
        *result = std::max(c->width(), c->droppedWidth);
        return true;
    case CB_GETITEMHEIGHT:
        *result = index == -1 ? c->height() : c->ItemHeight();
        return true;
    case CB_SETITEMHEIGHT:
        // Row heights follow the font; accepted and ignored.
        *result = CB_OKAY;
        return true;
    case CB_GETTOPINDEX: {
        // Looks one pixel inside the corner of the view to find the first row shown; an empty list
        // gives 0.
        const QModelIndex top = c->view()->indexAt(QPoint(1, 1));
        *result = top.isValid() ? top.row() : 0;
        return true;
    }
    case CB_SETTOPINDEX:
        if (!valid) {
            *result = CB_ERR;
            return true;
        }
        c->view()->scrollTo(c->model()->index(index, 0), QAbstractItemView::PositionAtTop);
        *result = CB_OKAY;
        return true;
    case CB_LIMITTEXT:
        // A limit of 0 stands for 32767. Larger values are capped at INT_MAX before the cast,
        // because setMaxLength takes an int; a box without an edit field ignores the limit but
        // still answers TRUE.
        if (QLineEdit* e = c->lineEdit())
            e->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(std::min<WPARAM>(wParam, INT_MAX)));
        *result = TRUE;
        return true;
    case CB_GETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        if (!e) {
            *result = CB_ERR;
            return true;
        }
        // With no selection both ends are the caret position.
        const DWORD s = static_cast<DWORD>(e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
        const DWORD en = static_cast<DWORD>(e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition());
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = s;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = en;
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s), static_cast<WORD>(en)));
        return true;
    }
    case CB_SETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        if (!e) {
            *result = CB_ERR;
            return true;
        }
        // The ends arrive as signed 16-bit numbers, because negative values have a meaning: a
        // negative start removes the selection, a negative end stands for the end of the text.
        const int s = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        const int en = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        const int len = static_cast<int>(e->text().size());
        if (s < 0)
            e->deselect();
        else
            e->setSelection(std::min(s, len), (en < 0 ? len : std::min(en, len)) - std::min(s, len));
        *result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

// ---- list box --------------------------------------------------------------------------

class ListBoxWidget : public QListWidget {
public:
    explicit ListBoxWidget(QWidget* parent, DWORD style) : QListWidget(parent)
    {
        // When several selection styles are set, the first match wins: LBS_NOSEL before
        // LBS_EXTENDEDSEL before LBS_MULTIPLESEL.
        setSelectionMode((style & LBS_NOSEL)          ? QAbstractItemView::NoSelection
                         : (style & LBS_EXTENDEDSEL)  ? QAbstractItemView::ExtendedSelection
                         : (style & LBS_MULTIPLESEL)  ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
        // Qt may then measure one row for all. The code keeps to this by giving every entry the
        // same height, in Insert and in LB_SETITEMHEIGHT.
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setFrameShape(style & WS_BORDER ? QFrame::StyledPanel : QFrame::NoFrame);
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            // The style is read when the signal arrives, not when the box is built, so a later
            // change of LBS_NOTIFY takes effect.
            if (!quiet && (StyleOf(this) & LBS_NOTIFY))
                NotifyParent(static_cast<QWidget*>(this), LBN_SELCHANGE);
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
            if (StyleOf(this) & LBS_NOTIFY)
                NotifyParent(static_cast<QWidget*>(this), LBN_DBLCLK);
        });
    }

    // Works like the counter of the combo box: while it is not 0, changes of the selection are not
    // reported.
    int quiet = 0;
    int itemHeight = 0;   // 0: as the font needs

    // Decides which family of messages applies: LB_SETCURSEL is refused when this is true;
    // LB_SETSEL, LB_SELITEMRANGE, LB_GETSELCOUNT and LB_GETSELITEMS are refused when it is false.
    bool Multi() const
    {
        return selectionMode() == QAbstractItemView::MultiSelection ||
               selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    // A height set by the program wins, then the measured first row; an empty list falls back to
    // the font height plus 2.
    int RowHeight() const
    {
        if (itemHeight > 0)
            return itemHeight;
        const int row = sizeHintForRow(0);
        return row > 0 ? row : fontMetrics().height() + 2;
    }
    int Insert(int index, const QString& text)
    {
        QuietScope q(quiet);
        auto* item = new QListWidgetItem(text);
        // Entries added after LB_SETITEMHEIGHT must get the same height as the older ones. The
        // list owns the item from insertItem on.
        if (itemHeight > 0)
            item->setSizeHint(QSize(-1, itemHeight));
        insertItem(index, item);
        return index;
    }

protected:
    bool event(QEvent* e) override
    {
        if (IsMouseEvent(e)) {
            if (GiveMouseToChild(this, e, viewport()))
                return true;
            // The item view takes mouse input in the coordinates of its viewport, while an event
            // that reaches the box itself counts from the box's corner. The viewport's offset
            // inside the box makes up the difference.
            QMouseEvent moved = Shifted(static_cast<QMouseEvent*>(e), viewport()->pos());
            return viewportEvent(&moved);
        }
        return QListWidget::event(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QListWidget::focusInEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), LBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QListWidget::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), LBN_KILLFOCUS);
    }
};

ListBoxWidget* ListBoxOf(const CWnd* wnd) { return ControlWidget<ListBoxWidget>(wnd); }

// Follows the same contract as ComboProc: true with *result filled in, or false for a message it
// does not know.
bool ListBoxProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ListBoxWidget* l = ListBoxOf(wnd);
    WindowRecord* rec = RecordOf(wnd);
    if (!l || !rec)
        return false;
    const int count = l->count();
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    const bool valid = index >= 0 && index < count;
    auto textAt = [l](int i) { return FromQt(l->item(i)->text()); };
    switch (message) {
    case LB_ADDSTRING: {
        const QString text = QtText(lParam);
        *result = l->Insert((rec->style & LBS_SORT) ? SortedPlace(count, text, textAt) : count, text);
        return true;
    }
    case LB_INSERTSTRING:
        if (index > count) {
            *result = LB_ERR;
            return true;
        }
        *result = l->Insert(index < 0 ? count : index, QtText(lParam));
        return true;
    case LB_DELETESTRING: {
        if (!valid) {
            *result = LB_ERR;
            return true;
        }
        QuietScope q(l->quiet);
        // Has to be read before the item is gone.
        const bool selected = l->item(index)->isSelected();
        // takeItem hands the item back to the caller, so it must be deleted here.
        delete l->takeItem(index);
        // Qt moves the current row on and, with single selection, selects
        // it; a deleted selection leaves nothing selected.
        if (selected && !l->Multi())
            l->clearSelection();
        *result = l->count();
        return true;
    }
    case LB_RESETCONTENT: {
        QuietScope q(l->quiet);
        l->clear();
        *result = 0;
        return true;
    }
    case LB_GETCOUNT:
        *result = count;
        return true;
    case LB_GETTEXT:
        *result = valid ? CopyWholeText(textAt(index), reinterpret_cast<LPTSTR>(lParam)) : LB_ERR;
        return true;
    case LB_GETTEXTLEN:
        *result = valid ? l->item(index)->text().size() : LB_ERR;
        return true;
    case LB_GETCURSEL: {
        // With multiple selection this is the row with the caret, whether or not it is selected;
        // otherwise it is the selected row, or LB_ERR if there is none.
        if (l->Multi()) {
            *result = l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
        } else {
            const auto sel = l->selectedItems();
            *result = sel.isEmpty() ? LB_ERR : l->row(sel.first());
        }
        return true;
    }
    case LB_SETCURSEL: {
        if (l->Multi()) {
            *result = LB_ERR;
            return true;
        }
        QuietScope q(l->quiet);
        // An invalid index, -1 included, clears the selection and answers LB_ERR, as for the combo
        // box.
        if (!valid) {
            l->clearSelection();
            *result = LB_ERR;
        } else {
            l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            l->scrollToItem(l->item(index));
            *result = index;
        }
        return true;
    }
    case LB_GETSEL:
        *result = valid ? (l->item(index)->isSelected() ? 1 : 0) : LB_ERR;
        return true;
    case LB_SETSEL: {
        // wParam: select; lParam: the entry (-1 all).
        const int which = static_cast<int>(lParam);
        // Entry numbers from -1 up to count - 1 pass; -1 applies the change to every entry.
        if (!l->Multi() || which < -1 || which >= count) {
            *result = LB_ERR;
            return true;
        }
        QuietScope q(l->quiet);
        for (int i = 0; i < count; ++i)
            if (which == -1 || i == which)
                l->item(i)->setSelected(wParam != 0);
        *result = 0;
        return true;
    }
    case LB_SELITEMRANGE: {
        if (!l->Multi()) {
            *result = LB_ERR;
            return true;
        }
        const int first = LOWORD(static_cast<DWORD_PTR>(lParam));
        const int last = HIWORD(static_cast<DWORD_PTR>(lParam));
        QuietScope q(l->quiet);
        // The ends may come in either order, and rows past the last entry are skipped: with 4
        // entries, the range (5, 2) covers rows 2 and 3. Both ends are unsigned 16-bit numbers.
        for (int i = std::min(first, last); i <= std::max(first, last) && i < count; ++i)
            l->item(i)->setSelected(wParam != 0);
        *result = 0;
        return true;
    }
    case LB_GETSELCOUNT:
        *result = l->Multi() ? l->selectedItems().size() : LB_ERR;
        return true;
    case LB_GETSELITEMS: {
        if (!l->Multi()) {
            *result = LB_ERR;
            return true;
        }
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // For this message wParam, and so index, is the room in the caller's buffer. With rows 1,
        // 3 and 4 selected and room for 2, the buffer gets 1 and 3 and the answer is 2.
        for (int i = 0; i < count && n < index; ++i)
            if (l->item(i)->isSelected()) {
                if (out)
                    out[n] = i;
                ++n;
            }
        *result = n;
        return true;
    }
    case LB_GETCARETINDEX:
        *result = l->currentRow() >= 0 ? l->currentRow() : (count ? 0 : LB_ERR);
        return true;
    case LB_SETCARETINDEX:
        if (!valid) {
            *result = LB_ERR;
            return true;
        }
        {
            QuietScope q(l->quiet);
            // NoUpdate moves the caret alone; the default of setCurrentRow would change the
            // selection with it.
            l->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        }
        *result = 0;
        return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const std::wstring text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        const int found = FindEntry(count, index, text, message == LB_FINDSTRINGEXACT, textAt);
        if (message == LB_SELECTSTRING && found >= 0) {
            QuietScope q(l->quiet);
            // With multiple selection the entry found is added to those already selected; with
            // single selection it replaces the old one.
            if (l->Multi())
                l->item(found)->setSelected(true);
            else
                l->setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
            l->scrollToItem(l->item(found));
        }
        *result = found >= 0 ? found : LB_ERR;
        return true;
    }
    case LB_GETITEMDATA:
        *result = valid ? static_cast<LRESULT>(DataOf(l->item(index)->data(kDataRole))) : LB_ERR;
        return true;
    case LB_SETITEMDATA:
        if (!valid) {
            *result = LB_ERR;
            return true;
        }
        l->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        *result = 0;
        return true;
    case LB_GETTOPINDEX: {
        const QModelIndex top = l->indexAt(QPoint(1, 1));
        *result = top.isValid() ? top.row() : 0;
        return true;
    }
    case LB_SETTOPINDEX:
        if (!valid) {
            *result = LB_ERR;
            return true;
        }
        l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
        *result = 0;
        return true;
    case LB_GETITEMHEIGHT:
        *result = l->RowHeight();
        return true;
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(static_cast<DWORD_PTR>(lParam));
        // Accepts 1 to 255 and leaves the old height in place otherwise.
        if (h <= 0 || h > 255) {
            *result = LB_ERR;
            return true;
        }
        // Kept for entries inserted later; the loop below brings the existing ones into line. The
        // height holds for the whole list, whatever index is passed.
        l->itemHeight = h;
        for (int i = 0; i < count; ++i)
            l->item(i)->setSizeHint(QSize(-1, h));
        *result = 0;
        return true;
    }
    case LB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!valid || !r) {
            *result = LB_ERR;
            return true;
        }
        // Qt gives the row relative to the viewport; callers expect it relative to the box.
        const QRect vr = l->visualItemRect(l->item(index)).translated(l->viewport()->pos());
        *r = RECT{vr.left(), vr.top(), vr.left() + l->viewport()->width(), vr.top() + vr.height()};
        *result = 0;
        return true;
    }
    case LB_ITEMFROMPOINT: {
        // Coordinates are signed, since a point left of or above the box is valid input.
        const QPoint p(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                       static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        const QPoint vp = p - l->viewport()->pos();
        const QModelIndex hit = l->indexAt(vp);
        int row = 0;
        WORD outside = 0;
        if (hit.isValid()) {
            row = hit.row();
        } else {
            // A point that hits no row answers with the last entry and the outside flag. Below 3
            // entries that is row 2 with flag 1, or 0x00010002; an empty list gives row 0 with
            // flag 1.
            outside = 1;
            row = count ? count - 1 : 0;
        }
        if (!l->viewport()->rect().contains(vp))
            outside = 1;
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(row), outside));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// After creation: the edit field of an editable combo box becomes an edit
// window of its own (id 1001, class "Edit"), a child of the combo box, as on
// Windows, so that a program class can subclass it when the field asks the
// combo box for its colours.
void ComboCreated(CWnd* wnd)
{
    ComboWidget* c = ComboOf(wnd);
    if (!c || !c->isEditable() || !c->lineEdit())
        return;
    const DWORD style = StyleOf(wnd);
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (style & CBS_UPPERCASE)
        editStyle |= ES_UPPERCASE;
    if (style & CBS_LOWERCASE)
        editStyle |= ES_LOWERCASE;
    // Position and text must be read now, because setLineEdit below replaces the field they come
    // from.
    const QRect g = c->lineEdit()->geometry();
    const QString text = c->currentText();
    auto* edit = new CEdit;
    if (!edit->Create(editStyle, CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()), wnd, 1001)) {
        // If the window cannot be created, the box keeps Qt's own field and remains usable.
        delete edit;
        return;
    }
    if (WindowRecord* rec = RecordOf(edit))
        rec->layerOwned.push_back(edit);
    auto* field = ControlWidget<QLineEdit>(edit);
    if (!field)
        return;
    // Swapping the field and putting the text back are no user actions.
    QuietScope q(c->quiet);
    c->setLineEdit(field);
    // The connection made in the constructor belonged to the replaced field; without a new one
    // typing would no longer be reported.
    c->HookEdit();
    c->setEditText(text);
    // The new field can change the size hint of the box.
    c->FitHeight();
}

// The names registered here must match those that CComboBox::Create and CListBox::Create pass on.
void RegisterListClasses()
{
    WindowClass combo;
    combo.factory = [](const CreateParams& p) -> QWidget* {
        auto* c = new Bridged<ComboWidget>(p.parentWidget, p.style);
        return c;
    };
    combo.classProc = &ComboProc;
    combo.ctlColor = CTLCOLOR_EDIT;
    RegisterWindowClass(L"ComboBox", combo);

    WindowClass list;
    list.factory = [](const CreateParams& p) -> QWidget* {
        auto* l = new Bridged<ListBoxWidget>(p.parentWidget, p.style);
        // The viewport is a widget of its own that covers the inside of the list, so it is tied to
        // the list box as a part of it.
        BridgePart(l->viewport(), l);
        return l;
    };
    list.classProc = &ListBoxProc;
    list.ctlColor = CTLCOLOR_LISTBOX;
    RegisterWindowClass(L"ListBox", list);
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

namespace {
LRESULT Send(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    // SendMessage is not const, but the const getters of both classes need it. The cast itself
    // changes nothing; the getters send only messages that query.
    return const_cast<CWnd*>(wnd)->SendMessage(message, wParam, lParam);
}
// Negative indexes survive the trip: -1 becomes an unsigned value that the message procedures cast
// back to -1.
WPARAM Index(int i) { return static_cast<WPARAM>(static_cast<INT_PTR>(i)); }
LPARAM Text(LPCTSTR s) { return reinterpret_cast<LPARAM>(s); }
} // namespace

// ---- CComboBox ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() { RegisterControlClasses(); }
CComboBox::~CComboBox() = default;

// The edit field can only be set up once the window exists, hence the second step. If that step
// fails, the result is still TRUE, as the box itself works.
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(L"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    ComboCreated(this);
    return TRUE;
}

int CComboBox::AddString(LPCTSTR s) { return static_cast<int>(Send(this, CB_ADDSTRING, 0, Text(s))); }
int CComboBox::InsertString(int i, LPCTSTR s) { return static_cast<int>(Send(this, CB_INSERTSTRING, Index(i), Text(s))); }
// The index is unsigned here; 0xFFFFFFFF turns into -1 in ComboProc and is refused with CB_ERR.
int CComboBox::DeleteString(UINT i) { return static_cast<int>(Send(this, CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { Send(this, CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(Send(this, CB_GETCOUNT)); }
// The caller's buffer needs room for GetLBTextLen characters and the terminating null; no size is
// passed along.
int CComboBox::GetLBText(int i, LPTSTR s) const
{
    return static_cast<int>(Send(this, CB_GETLBTEXT, Index(i), reinterpret_cast<LPARAM>(s)));
}
void CComboBox::GetLBText(int i, CString& s) const
{
    // A negative length means an invalid index; the string then comes back empty, with no other
    // sign of the failure.
    const int len = GetLBTextLen(i);
    if (len < 0) {
        s.Empty();
        return;
    }
    // One character more than the text, for the terminating null, which the resize below cuts off
    // again.
    std::wstring buffer(static_cast<std::size_t>(len) + 1, L'\0');
    GetLBText(i, buffer.data());
    buffer.resize(static_cast<std::size_t>(len));
    s = CString(std::move(buffer));
}
int CComboBox::GetLBTextLen(int i) const { return static_cast<int>(Send(this, CB_GETLBTEXTLEN, Index(i))); }
int CComboBox::GetCurSel() const { return static_cast<int>(Send(this, CB_GETCURSEL)); }
int CComboBox::SetCurSel(int i) { return static_cast<int>(Send(this, CB_SETCURSEL, Index(i))); }
int CComboBox::FindString(int start, LPCTSTR s) const
{
    return static_cast<int>(Send(this, CB_FINDSTRING, Index(start), Text(s)));
}
int CComboBox::FindStringExact(int start, LPCTSTR s) const
{
    return static_cast<int>(Send(this, CB_FINDSTRINGEXACT, Index(start), Text(s)));
}
int CComboBox::SelectString(int start, LPCTSTR s)
{
    return static_cast<int>(Send(this, CB_SELECTSTRING, Index(start), Text(s)));
}
// An invalid index yields CB_ERR, which as a DWORD_PTR has all bits set; stored data of that value
// looks the same.
DWORD_PTR CComboBox::GetItemData(int i) const { return static_cast<DWORD_PTR>(Send(this, CB_GETITEMDATA, Index(i))); }
int CComboBox::SetItemData(int i, DWORD_PTR data)
{
    return static_cast<int>(Send(this, CB_SETITEMDATA, Index(i), static_cast<LPARAM>(data)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { Send(this, CB_SHOWDROPDOWN, bShowIt ? 1 : 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(Send(this, CB_GETDROPPEDSTATE)); }
void CComboBox::GetDroppedControlRect(LPRECT r) const { Send(this, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(r)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(Send(this, CB_GETDROPPEDWIDTH)); }
int CComboBox::SetDroppedWidth(UINT w) { return static_cast<int>(Send(this, CB_SETDROPPEDWIDTH, w)); }
int CComboBox::GetItemHeight(int i) const { return static_cast<int>(Send(this, CB_GETITEMHEIGHT, Index(i))); }
int CComboBox::SetItemHeight(int i, UINT h) { return static_cast<int>(Send(this, CB_SETITEMHEIGHT, Index(i), h)); }
int CComboBox::GetTopIndex() const { return static_cast<int>(Send(this, CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int i) { return static_cast<int>(Send(this, CB_SETTOPINDEX, Index(i))); }
BOOL CComboBox::LimitText(int n) { return static_cast<BOOL>(Send(this, CB_LIMITTEXT, Index(n))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(Send(this, CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int s, int e)
{
    // Each end is cut to 16 bits. -1 travels as 0xFFFF and is read back as -1, so (0, -1) selects
    // all the text.
    return static_cast<BOOL>(Send(this, CB_SETEDITSEL, 0,
                                  static_cast<LPARAM>(MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e)))));
}

// ---- CListBox -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() { RegisterControlClasses(); }
CListBox::~CListBox() = default;

// Unlike the combo box, a list box needs no step after creation.
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR s) { return static_cast<int>(Send(this, LB_ADDSTRING, 0, Text(s))); }
int CListBox::InsertString(int i, LPCTSTR s) { return static_cast<int>(Send(this, LB_INSERTSTRING, Index(i), Text(s))); }
int CListBox::DeleteString(UINT i) { return static_cast<int>(Send(this, LB_DELETESTRING, i)); }
void CListBox::ResetContent() { Send(this, LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(Send(this, LB_GETCOUNT)); }
int CListBox::GetText(int i, LPTSTR s) const
{
    return static_cast<int>(Send(this, LB_GETTEXT, Index(i), reinterpret_cast<LPARAM>(s)));
}
void CListBox::GetText(int i, CString& s) const
{
    // Works like CComboBox::GetLBText: an invalid index empties the string.
    const int len = GetTextLen(i);
    if (len < 0) {
        s.Empty();
        return;
    }
    std::wstring buffer(static_cast<std::size_t>(len) + 1, L'\0');
    GetText(i, buffer.data());
    buffer.resize(static_cast<std::size_t>(len));
    s = CString(std::move(buffer));
}
int CListBox::GetTextLen(int i) const { return static_cast<int>(Send(this, LB_GETTEXTLEN, Index(i))); }
int CListBox::GetCurSel() const { return static_cast<int>(Send(this, LB_GETCURSEL)); }
int CListBox::SetCurSel(int i) { return static_cast<int>(Send(this, LB_SETCURSEL, Index(i))); }
int CListBox::GetSel(int i) const { return static_cast<int>(Send(this, LB_GETSEL, Index(i))); }
// The arguments change places against the other methods: the state travels in wParam and the index
// in lParam, as LB_SETSEL defines it.
int CListBox::SetSel(int i, BOOL b) { return static_cast<int>(Send(this, LB_SETSEL, b ? 1 : 0, i)); }
int CListBox::GetSelCount() const { return static_cast<int>(Send(this, LB_GETSELCOUNT)); }
// n is the number of ints that out can hold; the result is the number of rows written.
int CListBox::GetSelItems(int n, int* out) const
{
    return static_cast<int>(Send(this, LB_GETSELITEMS, Index(n), reinterpret_cast<LPARAM>(out)));
}
int CListBox::SelItemRange(BOOL b, int first, int last)
{
    return static_cast<int>(Send(this, LB_SELITEMRANGE, b ? 1 : 0,
                                 static_cast<LPARAM>(MAKELONG(static_cast<WORD>(first), static_cast<WORD>(last)))));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(Send(this, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int i, BOOL bScroll)
{
    return static_cast<int>(Send(this, LB_SETCARETINDEX, Index(i), bScroll ? 0 : 1));
}
int CListBox::FindString(int start, LPCTSTR s) const
{
    return static_cast<int>(Send(this, LB_FINDSTRING, Index(start), Text(s)));
}
int CListBox::FindStringExact(int start, LPCTSTR s) const
{
    return static_cast<int>(Send(this, LB_FINDSTRINGEXACT, Index(start), Text(s)));
}
int CListBox::SelectString(int start, LPCTSTR s)
{
    return static_cast<int>(Send(this, LB_SELECTSTRING, Index(start), Text(s)));
}
DWORD_PTR CListBox::GetItemData(int i) const { return static_cast<DWORD_PTR>(Send(this, LB_GETITEMDATA, Index(i))); }
int CListBox::SetItemData(int i, DWORD_PTR data)
{
    return static_cast<int>(Send(this, LB_SETITEMDATA, Index(i), static_cast<LPARAM>(data)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(Send(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int i) { return static_cast<int>(Send(this, LB_SETTOPINDEX, Index(i))); }
int CListBox::GetItemHeight(int i) const { return static_cast<int>(Send(this, LB_GETITEMHEIGHT, Index(i))); }
int CListBox::SetItemHeight(int i, UINT h)
{
    return static_cast<int>(Send(this, LB_SETITEMHEIGHT, Index(i), static_cast<LPARAM>(MAKELONG(static_cast<WORD>(h), 0))));
}
int CListBox::GetItemRect(int i, LPRECT r) const
{
    return static_cast<int>(Send(this, LB_GETITEMRECT, Index(i), reinterpret_cast<LPARAM>(r)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // Casting to WORD keeps the bit pattern of negative coordinates, which LB_ITEMFROMPOINT reads
    // back as signed.
    const DWORD r = static_cast<DWORD>(Send(this, LB_ITEMFROMPOINT, 0,
                                            static_cast<LPARAM>(MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)))));
    // The answer holds the row in its low word and the outside flag in its high word; the row is
    // filled in even for a point outside.
    bOutside = HIWORD(r) ? TRUE : FALSE;
    return LOWORD(r);
}
