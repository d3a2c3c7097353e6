// Edit controls over QLineEdit (single line) and QPlainTextEdit (ES_MULTILINE).
#include "ControlsEdit.h"

#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QValidator>

#include <climits>

namespace vl::ui::detail {
namespace {

// The limits an edit starts with, as on Windows.
constexpr int kSingleLineLimit = 0x7FFFFFFE;
// This is the largest value the int limit can hold. EM_SETLIMITTEXT with a larger number is cut to
// INT_MAX, which is the same value.
constexpr int kMultiLineLimit = 0x7FFFFFFF;

// What both edit widgets offer the class procedure. Indexes are Qt's (a
// line break is one character); the procedure converts to Windows indexes.
class EditBase {
public:
    virtual ~EditBase() = default;
    // The widget side of the same object. EditBase is not a QWidget, so the shared code (Filter,
    // Changed, EditProc) reaches the window style, the parent and repainting through this.
    virtual QWidget* Widget() = 0;
    virtual bool Multi() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // Gives start <= end, both equal to the caret when nothing is selected. Which end the caret is
    // on is not reported.
    virtual void Selection(int& start, int& end) const = 0;
    // Selects [anchor, caret) or (caret, anchor]; the caret ends at caret.
    virtual void Select(int anchor, int caret) = 0;
    // Replaces the selection (or inserts at the caret).
    virtual void Insert(const QString& text) = 0;
    virtual void SetReadOnly(bool on) = 0;
    virtual void SetPassword(bool on) = 0;
    virtual void SetAlignment(Qt::Alignment a) = 0;
    virtual void SetFramed(bool on) = 0;
    virtual void SetMargins(int left, int right) = 0;
    virtual void Margins(int& left, int& right) const = 0;
    virtual bool CanUndoNow() const = 0;
    virtual void UndoNow() = 0;
    virtual void ClearUndo() = 0;
    virtual void CutNow() = 0;
    virtual void CopyNow() = 0;
    virtual void PasteNow() = 0;
    virtual void ScrollToCaret() = 0;
    // Lines as shown (wrapped lines count).
    virtual int LineCount() const = 0;
    virtual int LineOf(int index) const = 0;
    // The index of the first character of a shown line. EditProc takes a negative answer to mean
    // that there is no such line.
    virtual int LineStart(int line) const = 0;
    virtual int LineEnd(int line) const = 0;
    virtual int FirstVisibleLine() const = 0;
    virtual void ScrollLines(int lines, int chars) = 0;
    // Positions here and in CharOfPos are relative to the whole widget, so an implementation with
    // a separate viewport has to add or subtract its offset.
    virtual QPoint PosOfChar(int index) const = 0;
    virtual int CharOfPos(const QPoint& p) const = 0;
    // The cue banner: grey text the empty edit shows of what it takes;
    // false where there is none (a multi-line edit, as on Windows).
    virtual bool SetCue(const QString& cue, bool whenFocused) = 0;
    virtual QString Cue() const = 0;

    // Counted in Qt characters, so a line break uses up one, not two. Lowering it does not shorten
    // text that is already there.
    int limit = kSingleLineLimit;
    // A counter rather than a flag, so that quiet sections can nest; notifications resume when it
    // is back at zero.
    int quiet = 0;           // programmatic changes that send nothing
    // Set by user edits and by EM_REPLACESEL, cleared by WM_SETTEXT, and set either way by
    // EM_SETMODIFY.
    bool modified = false;   // EM_GETMODIFY

    // Key filter shared by both kinds: digits only, case folding and the
    // typing limit. Returns false when the key is refused; *folded is set to
    // the text to type instead when the case must change.
    bool Filter(const QKeyEvent* e, QString* folded)
    {
        // Keys without printable text (arrows, Backspace, Delete) and Ctrl or Alt combinations
        // pass unchecked, because they are commands to the widget and not characters to insert.
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
        // The style is read at each key press, so a style bit changed later takes effect without
        // rebuilding the widget.
        const DWORD style = StyleOf(Widget());
        // A read-only widget refuses the character itself. Letting the key through here avoids a
        // beep or an EN_MAXTEXT for an edit that could not take it anyway.
        if (style & ES_READONLY)
            return true;
        if (style & ES_NUMBER) {
            // isDigit accepts the decimal digits of other scripts as well as 0 to 9. One wrong
            // character refuses the whole key text.
            for (QChar c : typed) {
                if (!c.isDigit()) {
                    MessageBeep(MB_OK);
                    return false;
                }
            }
        }
        int start = 0, end = 0;
        Selection(start, end);
        // The selection is about to be replaced, so it does not count. With limit 5 and five
        // characters of which two are selected, one more key gives 5 - 2 + 1 = 4 and passes; with
        // no selection it gives 6 and is refused with EN_MAXTEXT.
        if (Text().size() - (end - start) + typed.size() > limit) {
            NotifyParent(Widget(), EN_MAXTEXT);
            return false;
        }
        // Upper case wins when both bits are set. *folded stays empty when the text already has
        // the right case, which the callers take as "use the original event".
        if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
            const QString f = (style & ES_UPPERCASE) ? typed.toUpper() : typed.toLower();
            if (f != typed)
                *folded = f;
        }
        return true;
    }

    void Changed()
    {
        if (quiet)
            return;
        // A parent's EN_UPDATE handler may destroy the edit. The QPointer turns null then, and the
        // second notification is dropped instead of being sent from a dead widget.
        QPointer<QWidget> alive(Widget());
        NotifyParent(Widget(), EN_UPDATE);
        if (alive)
            NotifyParent(alive.data(), EN_CHANGE);
    }
};

// ---- single line ----

class LineEdit;

// Refuses edits that make a text longer than the limit (pastes; typing is
// refused earlier with EN_MAXTEXT). Text set by the program is not checked.
class LimitValidator : public QValidator {
public:
    LimitValidator(QLineEdit* edit, EditBase* base) : QValidator(edit), edit_(edit), base_(base) {}
    State validate(QString& input, int&) const override
    {
        return input.size() > base_->limit && input.size() > edit_->text().size() ? Invalid : Acceptable;
    }

private:
    QLineEdit* edit_;
    EditBase* base_;
};

// Qt widget and EditBase in one object, so EditOf can get from the window's widget to this
// interface by a cast. Key presses go through Filter before QLineEdit sees them, and changes are
// reported to the parent from the Qt signals.
class LineEdit : public QLineEdit, public EditBase {
public:
    explicit LineEdit(QWidget* parent) : QLineEdit(parent)
    {
        // QLineEdit's default maximum of 32767 characters also cuts text set by the program. This
        // raises it to 33,553,408; the limit that the program sets is kept apart, in
        // EditBase::limit.
        setMaxLength(32767 * 1024);
        // The validator gets this edit as its QObject parent and is deleted with it. It holds both
        // faces of the object: the QLineEdit for the text and the EditBase for the limit.
        setValidator(new LimitValidator(this, this));
        // textChanged fires for setText as well as for typing, so a single-line edit notifies its
        // parent of text set by the program too.
        connect(this, &QLineEdit::textChanged, this, [this] { Changed(); });
        // textEdited does not fire for setText, so text set by the program does not mark the edit
        // as modified by itself.
        connect(this, &QLineEdit::textEdited, this, [this] { modified = true; });
    }

    QWidget* Widget() override { return this; }
    bool Multi() const override { return false; }
    QString Text() const override { return text(); }
    void SetText(const QString& t) override { setText(t); }
    void Selection(int& start, int& end) const override
    {
        // Without a selection, QLineEdit's selectionStart is -1, which is no usable index, so the
        // caret stands for both ends.
        if (hasSelectedText()) {
            start = selectionStart();
            end = selectionEnd();
        } else {
            start = end = cursorPosition();
        }
    }
    void Select(int anchor, int caret) override
    {
        // A negative length makes setSelection run backwards and leave the caret at the front:
        // anchor 5 and caret 2 become setSelection(5, -3), which selects 2 to 5 with the caret at
        // 2. setCursorPosition also drops an old selection.
        if (anchor == caret)
            setCursorPosition(caret);
        else
            setSelection(anchor, caret - anchor);
    }
    void Insert(const QString& t) override
    {
        // Assembled here rather than with insert(), which would apply the
        // validator to text the program sets.
        int start = 0, end = 0;
        Selection(start, end);
        QString all = text();
        all.replace(start, end - start, t);
        // setText leaves the caret at the end of the text, so the next line moves it behind the
        // inserted part. Replacing 1 to 3 of "abcdef" with "XY" gives "aXYdef" with the caret at
        // 3.
        setText(all);
        setCursorPosition(start + static_cast<int>(t.size()));
    }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    void SetPassword(bool on) override { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    void SetAlignment(Qt::Alignment a) override { setAlignment(a | Qt::AlignVCenter); }
    void SetFramed(bool on) override { setFrame(on); }
    void SetMargins(int left, int right) override
    {
        // The messages know left and right margins alone, so the top and bottom ones are read back
        // and kept.
        QMargins m = textMargins();
        setTextMargins(left, m.top(), right, m.bottom());
    }
    void Margins(int& left, int& right) const override
    {
        left = textMargins().left();
        right = textMargins().right();
    }
    bool CanUndoNow() const override { return isUndoAvailable(); }
    void UndoNow() override { undo(); }
    void ClearUndo() override
    {
        // QLineEdit keeps its undo history until the text is set again.
        const QString t = text();
        // setText moves the caret to the end, so it is saved here and put back afterwards.
        const int caret = cursorPosition();
        QuietScope q(quiet);
        setText(t);
        setCursorPosition(caret);
    }
    void CutNow() override { cut(); }
    void CopyNow() override { copy(); }
    void PasteNow() override { paste(); }
    void ScrollToCaret() override {}   // a line edit keeps its caret in view itself
    int LineCount() const override { return 1; }
    int LineOf(int) const override { return 0; }
    int LineStart(int) const override { return 0; }
    int LineEnd(int) const override { return static_cast<int>(text().size()); }
    int FirstVisibleLine() const override { return 0; }
    // There are no lines to scroll. The horizontal amount moves the caret, and a negative one
    // moves it backwards.
    void ScrollLines(int, int chars) override { cursorForward(false, chars); }
    QPoint PosOfChar(int index) const override
    {
        // QLineEdit tells the place of its caret but not of other characters, so the caret is
        // moved to index, measured and put back. The const_cast is needed for that move.
        QLineEdit* self = const_cast<LineEdit*>(this);
        const int keep = cursorPosition();
        self->setCursorPosition(index);
        const QPoint p = cursorRect().topLeft();
        self->setCursorPosition(keep);
        return p;
    }
    int CharOfPos(const QPoint& p) const override { return const_cast<LineEdit*>(this)->cursorPositionAt(p); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QString folded;
        // A refused key is swallowed: the event stays accepted, so it does not travel on to the
        // parent window.
        if (!Filter(e, &folded))
            return;
        if (folded.isEmpty()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        // QLineEdit inserts the text carried by the event, so a copy with the folded text is
        // enough to change the case; key code, modifiers and repeat state stay as they were. With
        // ES_UPPERCASE, the A key carrying "a" arrives as "A".
        QKeyEvent rewritten(e->type(), e->key(), e->modifiers(), folded, e->isAutoRepeat(),
                            static_cast<quint16>(e->count()));
        QLineEdit::keyPressEvent(&rewritten);
    }
    bool SetCue(const QString& cue, bool whenFocused) override
    {
        cue_ = cue;
        cueWhenFocused_ = whenFocused;
        ShowCue();
        return true;
    }
    QString Cue() const override { return cue_; }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // Whether the cue shows depends on the focus, so it is worked out again at each focus
        // change, before the parent is notified.
        ShowCue();
        NotifyParent(static_cast<QWidget*>(this), EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        ShowCue();
        // A popup such as the context menu takes the focus just while it is open, so the parent is
        // not told that the edit lost it.
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), EN_KILLFOCUS);
    }

private:
    // The cue shows while the edit is empty; with the focus only when asked.
    void ShowCue() { setPlaceholderText(hasFocus() && !cueWhenFocused_ ? QString() : cue_); }
    QString cue_;
    bool cueWhenFocused_ = false;
};

// ---- multi-line ----

class MultiEdit : public QPlainTextEdit, public EditBase {
public:
    explicit MultiEdit(QWidget* parent) : QPlainTextEdit(parent)
    {
        // The base class starts with the single-line limit, so it is replaced here.
        limit = kMultiLineLimit;
        connect(this, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
        // The document's own signal sets the modified mark. Unlike textEdited of a line edit it
        // also fires for changes made by the program, so those have to raise quiet to leave the
        // mark alone.
        connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) {
            if (!quiet)
                modified = true;
        });
    }

    QWidget* Widget() override { return this; }
    bool Multi() const override { return true; }
    QString Text() const override { return toPlainText(); }
    void SetText(const QString& t) override { setPlainText(t); }
    void Selection(int& start, int& end) const override
    {
        const QTextCursor c = textCursor();
        start = c.selectionStart();
        end = c.selectionEnd();
    }
    void Select(int anchor, int caret) override
    {
        // Setting the anchor first and then moving with KeepAnchor keeps the direction, so the
        // caret ends at caret even when that is in front of the anchor.
        QTextCursor c(document());
        c.setPosition(anchor);
        c.setPosition(caret, QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    // insertText replaces a selection, and an empty string just removes it, which WM_CLEAR relies
    // on. The step goes into the document's undo history.
    void Insert(const QString& t) override { textCursor().insertText(t); }
    void SetReadOnly(bool on) override { setReadOnly(on); }
    void SetPassword(bool) override {}
    bool SetCue(const QString&, bool) override { return false; }
    QString Cue() const override { return QString(); }
    void SetAlignment(Qt::Alignment a) override
    {
        // The alignment is set in the document's default option, so it holds for the whole text
        // and not just for the current paragraph.
        QTextOption o = document()->defaultTextOption();
        o.setAlignment(a);
        document()->setDefaultTextOption(o);
    }
    void SetFramed(bool on) override { setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame); }
    void SetMargins(int left, int right) override { setViewportMargins(left, 0, right, 0); }
    void Margins(int& left, int& right) const override
    {
        left = viewportMargins().left();
        right = viewportMargins().right();
    }
    bool CanUndoNow() const override { return document()->isUndoAvailable(); }
    void UndoNow() override { undo(); }
    void ClearUndo() override { document()->clearUndoRedoStacks(); }
    void CutNow() override { cut(); }
    void CopyNow() override { copy(); }
    void PasteNow() override { paste(); }
    void ScrollToCaret() override { ensureCursorVisible(); }

    // Visual lines: (block, line in block) flattened.
    int LineCount() const override
    {
        // Walks all the blocks, so the cost grows with the text. A wrapped block counts once for
        // each line it is shown on.
        int n = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            n += LinesIn(b);
        return std::max(n, 1);
    }
    int LineOf(int index) const override
    {
        // Adds up the lines of the blocks in front, then adds the line within the block. If the
        // first block wraps into two lines, an index on the first line of the second block gives 2
        // + 0 = 2. An index behind the text finds no block and gives the last line.
        const QTextBlock target = document()->findBlock(index);
        int n = 0;
        for (QTextBlock b = document()->begin(); b.isValid() && b != target; b = b.next())
            n += LinesIn(b);
        if (!target.isValid())
            return std::max(n - 1, 0);
        // Called for its side effect: it makes sure the block is laid out, since
        // lineForTextPosition finds nothing in a block without lines.
        LinesIn(target);
        const QTextLine line = target.layout()->lineForTextPosition(index - target.position());
        return n + (line.isValid() ? line.lineNumber() : 0);
    }
    int LineStart(int line) const override
    {
        QTextLine l;
        QTextBlock b = BlockOfLine(line, l);
        if (!b.isValid())
            return -1;
        // textStart counts from the start of the block, so the block's position is added to get an
        // index into the whole text.
        return b.position() + (l.isValid() ? l.textStart() : 0);
    }
    int LineEnd(int line) const override
    {
        QTextLine l;
        QTextBlock b = BlockOfLine(line, l);
        if (!b.isValid())
            return -1;
        // The end is exclusive and leaves out the line break. A block's length includes its
        // separator, hence the - 1 when there is no laid-out line to ask.
        return b.position() + (l.isValid() ? l.textStart() + l.textLength() : b.length() - 1);
    }
    int FirstVisibleLine() const override
    {
        // Counts the lines in front of the first visible block, so the answer is the first line of
        // that block.
        const QTextBlock first = firstVisibleBlock();
        int n = 0;
        for (QTextBlock b = document()->begin(); b.isValid() && b != first; b = b.next())
            n += LinesIn(b);
        return n;
    }
    void ScrollLines(int lines, int chars) override
    {
        // The vertical bar of a QPlainTextEdit counts in lines but the horizontal one in pixels,
        // so characters are converted with the average character width. The scroll bars clamp
        // values outside their range.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + chars * fontMetrics().averageCharWidth());
    }
    QPoint PosOfChar(int index) const override
    {
        // A separate cursor is used, so the caret and the selection stay where they are.
        QTextCursor c(document());
        // characterCount includes the final paragraph separator, so the last valid position is one
        // less. An empty document has count 1 and position 0.
        c.setPosition(std::clamp(index, 0, document()->characterCount() - 1));
        // cursorRect is relative to the viewport, which is shifted by the frame and the left
        // margin; adding its position gives widget coordinates. CharOfPos subtracts the same
        // offset.
        return cursorRect(c).topLeft() + viewport()->pos();
    }
    int CharOfPos(const QPoint& p) const override { return cursorForPosition(p - viewport()->pos()).position(); }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Tested before Filter, because an ignored event goes on to the parent widget. With Ctrl
        // held, the key stays with the edit whatever the style.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(StyleOf(this) & ES_WANTRETURN) &&
            !(e->modifiers() & Qt::ControlModifier)) {
            // Enter belongs to the dialog unless the edit wants it.
            e->ignore();
            return;
        }
        QString folded;
        if (!Filter(e, &folded))
            return;
        if (folded.isEmpty()) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        QKeyEvent rewritten(e->type(), e->key(), e->modifiers(), folded, e->isAutoRepeat(),
                            static_cast<quint16>(e->count()));
        QPlainTextEdit::keyPressEvent(&rewritten);
    }
    // QPlainTextEdit brings both pasted and dropped content here, so this one place applies the
    // limit to them. Content without text is ignored.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText())
            return;
        QString t = source->text();
        int start = 0, end = 0;
        Selection(start, end);
        // The selection will be replaced, so its length counts as free. With limit 10 and eight
        // characters of which two are selected, the room is 10 - (8 - 2) = 4, and a paste of six
        // characters is cut to its first four.
        const qsizetype room = static_cast<qsizetype>(limit) - (Text().size() - (end - start));
        if (room <= 0) {
            NotifyParent(static_cast<QWidget*>(this), EN_MAXTEXT);
            return;
        }
        if (t.size() > room)
            t.truncate(room);
        textCursor().insertText(t);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        NotifyParent(static_cast<QWidget*>(this), EN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        // As with the line edit, a popup such as the context menu does not count as losing the
        // focus.
        if (e->reason() != Qt::PopupFocusReason)
            NotifyParent(static_cast<QWidget*>(this), EN_KILLFOCUS);
    }

private:
    int LinesIn(const QTextBlock& b) const
    {
        // Qt lays blocks out lazily, and a block not laid out yet has no lines. Asking for its
        // bounding rectangle forces the layout, so the counts also hold for text that has not been
        // shown. The result is at least 1, because an empty line takes a line too.
        QTextLayout* layout = b.layout();
        if (layout && layout->lineCount() == 0)
            document()->documentLayout()->blockBoundingRect(b);   // lays the block out
        return layout ? std::max(layout->lineCount(), 1) : 1;
    }
    QTextBlock BlockOfLine(int line, QTextLine& within) const
    {
        // Gives an invalid block for a negative line or one behind the last, and leaves within
        // untouched then.
        if (line < 0)
            return QTextBlock();
        int n = 0;
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            const int count = LinesIn(b);
            if (line < n + count) {
                within = b.layout()->lineAt(line - n);
                return b;
            }
            n += count;
        }
        return QTextBlock();
    }
};

// A cast across from the QWidget base to the EditBase base of the same object. It gives null for a
// window without a widget or with another kind of control, and EditProc and SyncEditColourRequest
// test for that.
EditBase* EditOf(const CWnd* wnd) { return dynamic_cast<EditBase*>(WidgetOf(wnd)); }

// Windows indexes count a line break as "\r\n".
int ToWinIndex(const QString& text, int qtIndex)
{
    // Clamping keeps an index outside the text from reading past it. In "a\nb" the Qt index 2 has
    // one break in front of it and becomes 3, the place of "b" in "a\r\nb".
    qtIndex = std::clamp(qtIndex, 0, static_cast<int>(text.size()));
    return qtIndex + static_cast<int>(QStringView(text).left(qtIndex).count(QChar('\n')));
}
int ToQtIndex(const QString& text, int winIndex)
{
    // A negative index means the end of the text, which is what makes EM_SETSEL with 0 and -1
    // select everything.
    if (winIndex < 0)
        return static_cast<int>(text.size());
    int win = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int step = text.at(i) == QChar('\n') ? 2 : 1;
        // An index between "\r" and "\n" goes to the front of the break: for "a\nb" and index 2,
        // the break would reach 1 + 2 = 3 > 2, so the result is 1. An index behind the text falls
        // out of the loop and gives its end.
        if (win + step > winIndex)
            return i;
        win += step;
    }
    return static_cast<int>(text.size());
}
QString ToWinText(QString text)
{
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}
QString FromWinText(QString text, bool multi)
{
    if (!multi)
        return text;
    // The pairs go first. If single "\r" were replaced before them, each "\r\n" would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

// Applies the style bits to the widget (creation and EM_SETREADONLY).
void ApplyEditStyle(EditBase* e, const WindowRecord* rec)
{
    // Reads just style and exStyle from the record, so MakeEdit can pass a temporary one.
    const DWORD style = rec->style;
    e->SetReadOnly(style & ES_READONLY);
    e->SetPassword(!e->Multi() && (style & ES_PASSWORD));
    // ES_RIGHT wins over ES_CENTER, and left is what remains when neither is set.
    e->SetAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    e->SetFramed((style & WS_BORDER) || (rec->exStyle & WS_EX_CLIENTEDGE));
    // The wrapping and scroll bar settings exist just for the multi-line widget; the cast gives
    // null for a line edit.
    if (auto* m = dynamic_cast<MultiEdit*>(e)) {
        // Lines wrap at the widget's width unless a horizontal scrolling style is set, since
        // wrapped text leaves nothing to scroll sideways.
        m->setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                                            : QPlainTextEdit::WidgetWidth);
        m->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
}

// Answers a message by setting *result and returning true; false leaves the message to the caller.
// Messages carry Windows indexes and EditBase takes Qt ones, so indexes are converted here on the
// way in and out.
bool EditProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    EditBase* e = EditOf(wnd);
    WindowRecord* rec = RecordOf(wnd);
    if (!e || !rec)
        return false;
    // A copy from before the message is handled. The cases that change the text must not use it
    // for indexes afterwards.
    const QString text = e->Text();
    switch (message) {
    case WM_SETTEXT: {
        // A multi-line edit reports no change for text the program sets.
        const int quietDepth = e->Multi() ? 1 : 0;
        e->quiet += quietDepth;
        e->SetText(FromWinText(QtText(lParam), e->Multi()));
        e->quiet -= quietDepth;
        // Text set by the program is the new starting point, so the edit counts as unmodified
        // whatever was typed before.
        e->modified = false;
        *result = TRUE;
        return true;
    }
    case WM_GETTEXT: {
        const std::wstring w = FromQt(e->Multi() ? ToWinText(text) : text);
        *result = CopyText(w, reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
        return true;
    }
    // Counts a line break as two for a multi-line edit, matching what WM_GETTEXT copies, so a
    // buffer sized from this length (plus the terminator) holds the text.
    case WM_GETTEXTLENGTH:
        *result = e->Multi() ? ToWinIndex(text, static_cast<int>(text.size())) : text.size();
        return true;
    case EM_GETSEL: {
        int start = 0, end = 0;
        e->Selection(start, end);
        const DWORD s = static_cast<DWORD>(ToWinIndex(text, start));
        const DWORD en = static_cast<DWORD>(ToWinIndex(text, end));
        // Either pointer may be null. The packed return value holds 16 bits for each end and is
        // capped, so a start of 70000 comes back there as 65535; the pointers give the full
        // values.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = s;
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = en;
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)),
                                                static_cast<WORD>(std::min<DWORD>(en, 0xFFFF))));
        return true;
    }
    case EM_SETSEL: {
        const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
        const int end = static_cast<int>(lParam);
        if (start == -1) {
            // Deselect; the caret stays where the selection ended.
            int s = 0, en = 0;
            e->Selection(s, en);
            e->Select(en, en);
        } else {
            // The ends are not sorted: start becomes the anchor and end the caret, so 5 and 2
            // select backwards with the caret at 2. An end of -1 is the end of the text.
            const int anchor = ToQtIndex(text, start);
            const int caret = ToQtIndex(text, end);
            e->Select(anchor, caret);
        }
        *result = 0;
        return true;
    }
    case EM_REPLACESEL:
        e->Insert(FromWinText(QtText(lParam), e->Multi()));
        // Set by hand because the line edit inserts through setText, which does not fire
        // textEdited.
        e->modified = true;
        // A zero wParam means that the replacement cannot be undone; the whole history goes with
        // it, not just this step.
        if (!wParam)
            e->ClearUndo();
        *result = 0;
        return true;
    case WM_CLEAR:
        e->Insert(QString());
        *result = 0;
        return true;
    case WM_CUT:
        e->CutNow();
        *result = 0;
        return true;
    case WM_COPY:
        e->CopyNow();
        *result = 0;
        return true;
    case WM_PASTE:
        e->PasteNow();
        *result = 0;
        return true;
    case WM_UNDO:
    case EM_UNDO: {
        // Asked before the undo, since undoing the last step leaves nothing to undo and would turn
        // the answer to FALSE.
        const bool could = e->CanUndoNow();
        e->UndoNow();
        *result = could ? TRUE : FALSE;
        return true;
    }
    case EM_CANUNDO:
        *result = e->CanUndoNow() ? TRUE : FALSE;
        return true;
    case EM_EMPTYUNDOBUFFER:
        e->ClearUndo();
        *result = 0;
        return true;
    case EM_SETLIMITTEXT:
        // Zero brings back the starting limit of this kind of edit. Larger values are compared as
        // unsigned, so 0xFFFFFFFF becomes INT_MAX rather than a negative limit.
        e->limit = wParam == 0 ? (e->Multi() ? kMultiLineLimit : kSingleLineLimit)
                               : static_cast<int>(std::min<WPARAM>(wParam, INT_MAX));
        *result = 0;
        return true;
    case EM_GETLIMITTEXT:
        *result = e->limit;
        return true;
    case EM_SETREADONLY:
        // The style in the record has to follow the widget, because key filtering and
        // SyncEditColourRequest look at the style and not at the Qt property.
        rec->style = wParam ? (rec->style | ES_READONLY) : (rec->style & ~ES_READONLY);
        // The colour request changes with the state, so the edit is repainted below to pick up the
        // other colours.
        rec->ctlColor = wParam ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
        e->SetReadOnly(wParam != 0);
        e->Widget()->update();
        *result = TRUE;
        return true;
    case EM_SETPASSWORDCHAR:
        // Just on or off is kept, not the character. EM_GETPASSWORDCHAR therefore answers "*" for
        // whatever character was set, and 0 for a multi-line edit.
        rec->style = wParam ? (rec->style | ES_PASSWORD) : (rec->style & ~ES_PASSWORD);
        e->SetPassword(wParam != 0 && !e->Multi());
        *result = 0;
        return true;
    case EM_SETCUEBANNER:
        *result = e->SetCue(QtText(lParam), wParam != 0) ? TRUE : FALSE;
        return true;
    case EM_GETCUEBANNER: {
        // TRUE when the cue was copied whole into the buffer.
        const std::wstring cue = FromQt(e->Cue());
        auto* buffer = reinterpret_cast<LPWSTR>(wParam);
        const int size = static_cast<int>(lParam);
        // The size must include the terminator: a cue of five characters needs a size of 6. When
        // it does not fit, the buffer gets an empty string instead of a cut cue.
        if (e->Multi() || !buffer || size <= static_cast<int>(cue.size())) {
            if (buffer && size > 0)
                buffer[0] = 0;
            *result = FALSE;
            return true;
        }
        CopyText(cue, buffer, size);
        *result = TRUE;
        return true;
    }
    case EM_GETPASSWORDCHAR:
        *result = (rec->style & ES_PASSWORD) && !e->Multi() ? L'*' : 0;
        return true;
    case EM_GETMODIFY:
        *result = e->modified ? TRUE : FALSE;
        return true;
    case EM_SETMODIFY:
        e->modified = wParam != 0;
        *result = 0;
        return true;
    case EM_GETLINECOUNT:
        *result = e->LineCount();
        return true;
    case EM_LINEFROMCHAR: {
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // A negative index asks for the line where the selection starts, or the caret's line when
        // nothing is selected.
        if (index < 0) {
            int s = 0, en = 0;
            e->Selection(s, en);
            *result = e->LineOf(s);
        } else {
            *result = e->LineOf(ToQtIndex(text, index));
        }
        return true;
    }
    case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<INT_PTR>(wParam));
        // A negative line stands for the line on which the selection ends, or the caret's line
        // without one.
        if (line < 0) {
            int s = 0, en = 0;
            e->Selection(s, en);
            line = e->LineOf(en);
        }
        // A line that does not exist gives -1, which must not go through ToWinIndex, because that
        // would clamp it to 0.
        const int start = e->LineStart(line);
        *result = start < 0 ? -1 : ToWinIndex(text, start);
        return true;
    }
    // wParam is the index of a character on the line, not a line number. The length leaves out the
    // line break, so it needs no conversion to Windows counting.
    case EM_LINELENGTH: {
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        int line = 0;
        if (index < 0) {
            int s = 0, en = 0;
            e->Selection(s, en);
            line = e->LineOf(s);
        } else {
            line = e->LineOf(ToQtIndex(text, index));
        }
        const int start = e->LineStart(line);
        const int end = e->LineEnd(line);
        *result = start < 0 ? 0 : end - start;
        return true;
    }
    case EM_GETLINE: {
        auto* buffer = reinterpret_cast<LPTSTR>(lParam);
        const int line = static_cast<int>(wParam);
        const int start = e->LineStart(line);
        if (!buffer || start < 0) {
            *result = 0;
            return true;
        }
        // The first element of the buffer carries its capacity in, so it has to be read before the
        // copy overwrites it. With 4 in it and the line "abcdef", the buffer receives "abcd" and
        // the result is 4.
        const int room = static_cast<int>(buffer[0]);
        const QString part = text.mid(start, e->LineEnd(line) - start);
        const std::wstring w = FromQt(part);
        const int n = std::min(room, static_cast<int>(w.size()));
        std::copy_n(w.data(), n, buffer);   // not terminated, as on Windows
        *result = n;
        return true;
    }
    case EM_GETFIRSTVISIBLELINE:
        *result = e->FirstVisibleLine();
        return true;
    case EM_LINESCROLL:
        // Lines come in lParam and characters in wParam, the reverse of the argument order of
        // ScrollLines.
        e->ScrollLines(static_cast<int>(lParam), static_cast<int>(static_cast<INT_PTR>(wParam)));
        *result = TRUE;
        return true;
    case EM_SCROLLCARET:
        e->ScrollToCaret();
        *result = TRUE;
        return true;
    case EM_SETMARGINS: {
        int left = 0, right = 0;
        // The current margins are read first, so a side whose flag is missing from wParam keeps
        // its value. With both flags, a low word of 4 and a high word of EC_USEFONTINFO give left
        // 4 and right 2.
        e->Margins(left, right);
        if (wParam & EC_LEFTMARGIN)
            left = LOWORD(static_cast<DWORD_PTR>(lParam)) == EC_USEFONTINFO ? 2 : LOWORD(static_cast<DWORD_PTR>(lParam));
        if (wParam & EC_RIGHTMARGIN)
            right = HIWORD(static_cast<DWORD_PTR>(lParam)) == EC_USEFONTINFO ? 2 : HIWORD(static_cast<DWORD_PTR>(lParam));
        e->SetMargins(left, right);
        *result = 0;
        return true;
    }
    case EM_GETMARGINS: {
        int left = 0, right = 0;
        e->Margins(left, right);
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(left), static_cast<WORD>(right)));
        return true;
    }
    case EM_GETRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (r) {
            int left = 0, right = 0;
            e->Margins(left, right);
            // The rectangle is the widget's area less the side margins, in widget coordinates. A
            // null pointer is ignored.
            const QWidget* w = e->Widget();
            *r = RECT{left, 0, w->width() - right, w->height()};
        }
        *result = 0;
        return true;
    }
    case EM_POSFROMCHAR: {
        // Each coordinate is packed into 16 bits. A character scrolled out to the left or above
        // has a negative one, so the caller must read the words back as signed.
        const QPoint p = e->PosOfChar(ToQtIndex(text, static_cast<int>(wParam)));
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())));
        return true;
    }
    case EM_CHARFROMPOS: {
        // The casts to short keep negative coordinates negative, for points left of or above the
        // edit.
        const QPoint p(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                       static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        const int qtIndex = e->CharOfPos(p);
        const int winIndex = ToWinIndex(text, qtIndex);
        *result = static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(winIndex), static_cast<WORD>(e->LineOf(qtIndex))));
        return true;
    }
    default:
        return false;
    }
}

// Builds the widget for the "Edit" class. w and e are two views of one object, taken while its
// concrete type is still known, and the parent widget owns it.
QWidget* MakeEdit(const CreateParams& p)
{
    QWidget* w = nullptr;
    EditBase* e = nullptr;
    if (p.style & ES_MULTILINE) {
        auto* m = new Bridged<MultiEdit>(p.parentWidget);
        // The viewport is a child widget that gets the mouse input of a QPlainTextEdit, so it is
        // bridged to the edit as well.
        BridgePart(m->viewport(), m);
        w = m;
        e = m;
    } else {
        auto* l = new Bridged<LineEdit>(p.parentWidget);
        w = l;
        e = l;
    }
    // The factory has just the creation parameters, so a temporary record carries the two style
    // words into ApplyEditStyle.
    WindowRecord tmp;
    tmp.style = p.style;
    tmp.exStyle = p.exStyle;
    ApplyEditStyle(e, &tmp);
    return w;
}

} // namespace

void RegisterEditClasses()
{
    WindowClass edit;
    edit.factory = &MakeEdit;
    edit.classProc = &EditProc;
    // The class starts with the edit colours whatever the style; CEdit::Create corrects this for
    // read-only edits.
    edit.ctlColor = CTLCOLOR_EDIT;
    edit.nativeControl = true;
    RegisterWindowClass(L"Edit", edit);
    // The device's own edit class, which some code asks for by name.
    RegisterWindowClass(L"WCE_EDIT", edit);
}

// Read-only edits ask for the colours of statics.
void SyncEditColourRequest(CWnd* wnd)
{
    // Does nothing for a window without a record or one that is not an edit, so it can be called
    // on other windows.
    if (WindowRecord* rec = RecordOf(wnd); rec && EditOf(wnd))
        rec->ctlColor = (rec->style & ES_READONLY) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() { RegisterControlClasses(); }
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(L"Edit", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // Has to follow a successful creation, since it needs the window's record and widget.
    SyncEditColourRequest(this);
    return TRUE;
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    // The start goes through INT_PTR so that -1 (deselect) keeps its sign in the unsigned WPARAM.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(nStartChar)), nEndChar);
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // Each word is read as signed, so 0xFFFF becomes -1: the value 0xFFFF0000 has start 0 and end
    // -1 and selects everything.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD s = 0, e = 0;
    // Uses the pointers instead of the packed result, so positions above 65535 come back whole.
    // The const_cast is there because SendMessage is not const; the other getters do the same.
    const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, bCanUndo ? 1 : 0, reinterpret_cast<LPARAM>(lpszNewText));
}
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_CANUNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
// A negative number is raised to 0, which EM_SETLIMITTEXT takes as a return to the starting limit.
void CEdit::LimitText(int nChars) { SendMessage(EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0))); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly ? 1 : 0)); }
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(ch)); }
BOOL CEdit::SetCueBanner(LPCWSTR lpszText, BOOL fDrawWhenFocused)
{
    return static_cast<BOOL>(
        SendMessage(EM_SETCUEBANNER, fDrawWhenFocused ? TRUE : FALSE, reinterpret_cast<LPARAM>(lpszText)));
}
BOOL CEdit::GetCueBanner(LPWSTR lpszText, int cchText) const
{
    return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(lpszText),
                                                                    static_cast<LPARAM>(cchText)));
}
CString CEdit::GetCueBanner() const
{
    // The extra element is for the terminator. A cue longer than kCueBannerLimit does not fit and
    // gives an empty string, not a shortened one.
    wchar_t buffer[kCueBannerLimit + 1] = {};
    return GetCueBanner(buffer, kCueBannerLimit + 1) ? CString(buffer) : CString();
}
TCHAR CEdit::GetPasswordChar() const
{
    return static_cast<TCHAR>(const_cast<CEdit*>(this)->SendMessage(EM_GETPASSWORDCHAR));
}
BOOL CEdit::GetModify() const { return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified ? 1 : 0); }
int CEdit::GetLineCount() const { return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
int CEdit::LineIndex(int nLine) const
{
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINEINDEX, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}
// nLine is passed on as a character index, so the length of line n takes LineLength(LineIndex(n)).
// For "abc\r\nde", LineIndex(1) is 5 and LineLength(5) is 2.
int CEdit::LineLength(int nLine) const
{
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINELENGTH, static_cast<WPARAM>(static_cast<INT_PTR>(nLine))));
}
int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex))));
}
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // At least one element is needed, because the capacity is written into the first one before
    // the call.
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // EM_GETLINE reads the capacity from here. No terminator is added afterwards, so the caller
    // has to use the returned count as the length.
    lpszBuffer[0] = static_cast<TCHAR>(nMaxLength);
    return static_cast<int>(
        const_cast<CEdit*>(this)->SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE));
}
void CEdit::LineScroll(int nLines, int nChars)
{
    // The message takes the characters in wParam and the lines in lParam, so the arguments change
    // places.
    SendMessage(EM_LINESCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(nChars)), nLines);
}
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    // Both flags are sent, so both margins are replaced; EC_USEFONTINFO may be given for either.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nLeft), static_cast<WORD>(nRight))));
}
void CEdit::GetRect(LPRECT lpRect) const
{
    const_cast<CEdit*>(this)->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}
