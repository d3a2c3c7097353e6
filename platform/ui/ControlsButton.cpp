// Buttons and static controls over Qt widgets that paint themselves the way
// the control's style bits say (see ControlsButton.h).
#include "ControlsButton.h"

#include "Dc.h"
#include "Gdi.h"
#include "SysMetrics.h"
#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"
#include "detail/PaintBridge.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>

namespace vl::ui::detail {
namespace {

// Draws push buttons, check boxes, radio buttons, group boxes and static pictures, lines and texts
// on two Qt widgets, and answers the Windows control messages sent to them. The C++ control
// objects hold no state: their methods send messages, which the two window procedures turn into
// reads or changes of the widget's fields and of the window record. Painting reads the style and
// text afresh from that record, so a change needs only an update() to show. User input travels the
// other way, from Qt events to notifications for the parent. Owner-drawn buttons go by the parent
// and come back through OnChildNotify.
UINT ButtonType(DWORD style) { return style & BS_TYPEMASK; }

// The manual and the automatic kinds look alike, so painting treats them as one; only OnClicked
// tells them apart.
bool IsCheckType(UINT type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// Window text without the mnemonic markers: "&&" stays one "&".
std::wstring WindowTextOf(const QWidget* widget)
{
    // A widget without a window record gives an empty text.
    const WindowRecord* r = RecordOf(widget);
    return r ? r->text : std::wstring();
}

// ---- button ------------------------------------------------------------------------

class ButtonWidget : public QAbstractButton {
public:
    explicit ButtonWidget(QWidget* parent) : QAbstractButton(parent)
    {
        // Mouse, keyboard and BM_CLICK all end in Qt's clicked signal, so the state change and the
        // notification have one place.
        connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
    }

    // One of the BST_ values. The button is never made checkable for Qt, so this field, not
    // isChecked(), is the state that painting and BM_GETCHECK use.
    int check = BST_UNCHECKED;
    // The handles are only kept here and not freed; BM_SETIMAGE hands the previous one back to its
    // sender.
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;

    // Applies what the style bits mean for input: group boxes take neither
    // taps nor focus.
    void SyncStyle()
    {
        // Called on each paint and after BM_SETSTYLE, so input follows a changed style at the
        // latest with the next paint.
        const bool group = ButtonType(StyleOf(this)) == BS_GROUPBOX;
        setAttribute(Qt::WA_TransparentForMouseEvents, group);
        setFocusPolicy(group ? Qt::NoFocus : Qt::StrongFocus);
    }

    // Clears the other automatic radio buttons of this one's group: from the
    // nearest WS_GROUP sibling at or before it to the next WS_GROUP sibling.
    void ClearGroup()
    {
        CWnd* me = WndOf(this);
        if (!me)
            return;
        CWnd* first = me;
        // Walks back to the start of the group. With siblings A (WS_GROUP), B, C, D (WS_GROUP) and
        // a click on C, it passes B and stops at A. A button that has WS_GROUP itself is the
        // start; with no WS_GROUP before it, the first sibling is.
        while (!(first->GetStyle() & WS_GROUP)) {
            CWnd* prev = first->GetWindow(GW_HWNDPREV);
            if (!prev)
                break;
            first = prev;
        }
        for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT)) {
            // The start usually carries WS_GROUP itself, so it is exempt; otherwise the walk would
            // end at once. In the example above it visits A, B and C and stops at D.
            if (w != first && (w->GetStyle() & WS_GROUP))
                break;
            if (w == me)
                continue;
            // Siblings that are not buttons give null here: they are passed over and do not end
            // the group.
            auto* other = dynamic_cast<ButtonWidget*>(WidgetOf(w));
            if (other && ButtonType(w->GetStyle()) == BS_AUTORADIOBUTTON && other->check != BST_UNCHECKED) {
                other->check = BST_UNCHECKED;
                other->update();
            }
        }
    }

protected:
    // The whole rectangle takes the click, including the blank space beside a check box's label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override
    {
        SyncStyle();
        const DWORD style = StyleOf(this);
        const UINT type = ButtonType(style);
        QPainter painter(this);
        auto dc = MakePaintDC(&painter, this);
        // Owner-drawn buttons leave before the colour request, so the parent gets WM_DRAWITEM for
        // them and no WM_CTLCOLOR message from here.
        if (type == BS_OWNERDRAW) {
            DrawOwner(dc.get());
            return;
        }
        // True for the plain push kinds and for a check box or radio button with BS_PUSHLIKE:
        // BS_AUTOCHECKBOX | BS_PUSHLIKE toggles as a check box but is drawn as a push button that
        // stays down while checked.
        const bool push = !(IsCheckType(type) || IsRadioType(type) || type == BS_GROUPBOX) || (style & BS_PUSHLIKE);
        const CtlColorAnswer colours = RequestCtlColor(this, dc.get(), push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC,
                                                       palette().color(push ? QPalette::ButtonText : QPalette::WindowText));
        // A group box is left out because filling its whole rectangle would cover what lies inside
        // the frame; only its title gets the brush, further down.
        if (colours.brush && !push && type != BS_GROUPBOX)
            painter.fillRect(rect(), QBrushOf(colours.brush));
        // The parent's text colour; a disabled button keeps the greyed text
        // of the palette's disabled group.
        QPalette pal = palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // Check boxes and radio buttons get the colour in both text roles, so that it counts
            // whichever role the style draws the label with. A push button keeps its own
            // ButtonText.
            pal.setColor(group, QPalette::WindowText, colours.text);
            if (!push)
                pal.setColor(group, QPalette::ButtonText, colours.text);
        }

        const QString text = ToQt(WindowTextOf(this));
        if (type == BS_GROUPBOX) {
            // An etched frame with the title set into its top line; the
            // inside is left to the window below, as on Windows.
            const QFontMetrics fm(font());
            // The frame's top line runs through the middle of the title: with a font 16 pixels
            // high the frame begins at y = 8.
            const int half = fm.height() / 2;
            QRect title;
            if (!text.isEmpty()) {
                // The "&" marks are not drawn, so they are not measured; the 6 extra pixels leave
                // a gap of 3 on each side of the centred text.
                const int w = fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 6;
                // BS_CENTER consists of the BS_LEFT and BS_RIGHT bits together, so it must be
                // compared whole and before BS_RIGHT. For a box 200 wide and a title of w = 60, x
                // is 70 centred, 132 right and 8 left.
                const int x = (style & BS_CENTER) == BS_CENTER ? (width() - w) / 2
                              : (style & BS_RIGHT)              ? width() - w - 8
                                                                : 8;
                title = QRect(x, 0, w, fm.height());
            }
            painter.save();
            // Cuts the title's rectangle out, so that the frame line does not run behind the text
            // where the parent gave no brush to cover it.
            if (!title.isEmpty())
                painter.setClipRegion(QRegion(rect()).subtracted(QRegion(title)));
            RECT frame{0, half, width(), height()};
            dc->DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
            // Must come before the title is drawn, as the clip would hide it.
            painter.restore();
            if (!title.isEmpty()) {
                if (colours.brush)
                    painter.fillRect(title, QBrushOf(colours.brush));
                painter.setPen(isEnabled() ? colours.text : QColorOf(GetSysColor(COLOR_GRAYTEXT)));
                painter.setFont(font());
                painter.drawText(title, Qt::AlignCenter | Qt::TextShowMnemonic, text);
            }
            return;
        }

        QStyleOptionButton opt;
        opt.initFrom(this);
        // Must follow initFrom, which puts the widget's own palette into the option.
        opt.palette = pal;
        opt.text = text;
        if (isDown())
            opt.state |= QStyle::State_Sunken;
        if (hasFocus())
            opt.state |= QStyle::State_HasFocus;
        // The bitmap wins over the icon. To show an icon on a button that has had a bitmap, the
        // bitmap must be set to null first.
        const QImage picture = !QImageOf(bitmap).isNull() ? QImageOf(bitmap) : QImageOfIcon(icon);
        // Without BS_BITMAP or BS_ICON in the style a picture that was set is kept but the text is
        // drawn.
        if ((style & (BS_BITMAP | BS_ICON)) && !picture.isNull()) {
            opt.icon = QIcon(QPixmap::fromImage(picture));
            // Limits the picture to the button: 48 x 48 on a button of 32 x 24 gives a bound of 32
            // x 24. Smaller pictures are not enlarged.
            opt.iconSize = picture.size().boundedTo(size());
            opt.text.clear();
        }
        if (push) {
            if (check == BST_CHECKED)
                opt.state |= QStyle::State_On | QStyle::State_Sunken;
            else if (!isDown())
                opt.state |= QStyle::State_Raised;
            if (type == BS_DEFPUSHBUTTON)
                opt.features |= QStyleOptionButton::DefaultButton;
            if (style & BS_FLAT)
                opt.features |= QStyleOptionButton::Flat;
            // The local variable style hides the member function of that name, hence the qualified
            // call.
            QWidget::style()->drawControl(QStyle::CE_PushButton, &opt, &painter, this);
            return;
        }
        opt.state |= check == BST_CHECKED         ? QStyle::State_On
                     : check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                  : QStyle::State_Off;
        // The mirrored direction puts the box or circle to the right of its text.
        if (style & BS_LEFTTEXT)
            opt.direction = Qt::RightToLeft;
        QWidget::style()->drawControl(IsRadioType(type) ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &painter, this);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusInEvent(e);
        // Focus changes are reported only to parents that asked for them with BS_NOTIFY; the same
        // holds for losing the focus.
        if (StyleOf(this) & BS_NOTIFY)
            NotifyParent(static_cast<QWidget*>(this), BN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QAbstractButton::focusOutEvent(e);
        if (StyleOf(this) & BS_NOTIFY)
            NotifyParent(static_cast<QWidget*>(this), BN_KILLFOCUS);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        const DWORD style = StyleOf(this);
        const UINT type = ButtonType(style);
        // For these kinds the second press never reaches Qt's button handling, so its release
        // makes no click: the parent gets BN_CLICKED once, then BN_DOUBLECLICKED. A push button
        // without BS_NOTIFY gives BN_CLICKED twice.
        if (e->button() == Qt::LeftButton && (IsRadioType(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY))) {
            NotifyParent(static_cast<QWidget*>(this), BN_DOUBLECLICKED);
            return;
        }
        // Any other button takes the second click of a double click as a
        // click of its own.
        QAbstractButton::mouseDoubleClickEvent(e);
    }

private:
    void OnClicked()
    {
        // The manual kinds (BS_CHECKBOX, BS_3STATE, BS_RADIOBUTTON) match no branch below: their
        // state stays as it is until someone sends BM_SETCHECK. The three-state cycle runs 0, 1, 2
        // and back to 0.
        const UINT type = ButtonType(StyleOf(this));
        if (type == BS_AUTOCHECKBOX)
            check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        else if (type == BS_AUTO3STATE)
            check = (check + 1) % 3;
        else if (type == BS_AUTORADIOBUTTON) {
            check = BST_CHECKED;
            ClearGroup();
        }
        update();
        // Comes last, so that a handler which asks for the check state, of this button or of
        // others in its group, finds the new one.
        NotifyParent(static_cast<QWidget*>(this), BN_CLICKED);
    }

    void DrawOwner(CDC* dc)
    {
        WindowRecord* rec = RecordOf(this);
        if (!rec)
            return;
        // Lives on the stack and refers to the DC of the running paint, so a handler may use it
        // only until it returns.
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = static_cast<UINT>(rec->id);
        dis.itemAction = ODA_DRAWENTIRE;
        // A checked button is reported as selected even when it is not pressed.
        if (isDown() || check == BST_CHECKED)
            dis.itemState |= ODS_SELECTED;
        if (hasFocus())
            dis.itemState |= ODS_FOCUS;
        if (!isEnabled())
            dis.itemState |= ODS_DISABLED;
        dis.hwndItem = rec->handle;
        dis.hDC = dc->GetSafeHdc();
        dis.rcItem = RECT{0, 0, width(), height()};
        // The parent gets WM_DRAWITEM and reflects it to the button's
        // DrawItem (CButton::OnChildNotify); without a parent, or when the
        // parent did not reflect it, the button's DrawItem is called here.
        reflected_ = false;
        const HWND parent = ::GetParent(rec->handle);
        if (parent)
            ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        if (!reflected_) {
            if (auto* button = dynamic_cast<CButton*>(WndOf(this)))
                button->DrawItem(&dis);
        }
    }

public:
    // Public because NoteDrawItemReflected sets it from outside the class, while DrawOwner is
    // waiting in SendMessage.
    bool reflected_ = false;
};

ButtonWidget* ButtonOf(const CWnd* wnd) { return ControlWidget<ButtonWidget>(wnd); }

// Returns true with *result set for the messages handled here; false leaves the message to the
// caller.
bool ButtonProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    ButtonWidget* b = ButtonOf(wnd);
    WindowRecord* rec = RecordOf(wnd);
    if (!b || !rec)
        return false;
    switch (message) {
    case WM_SETTEXT:
        // The text is copied into the window record, which painting reads; Qt's own button text
        // stays unused. A null pointer empties it.
        rec->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        b->update();
        *result = TRUE;
        return true;
    case BM_GETCHECK:
        *result = b->check;
        return true;
    case BM_SETCHECK: {
        const UINT type = ButtonType(rec->style);
        int state = static_cast<int>(wParam);
        // A two-state button cannot show the third state, so BST_INDETERMINATE (2) becomes
        // BST_CHECKED (1) for it.
        if (state == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
            state = BST_CHECKED;
        // Sets this button alone: no notification is sent and the other radio buttons of the group
        // keep their state, since only a click runs ClearGroup.
        b->check = state & (BST_CHECKED | BST_INDETERMINATE);
        b->update();
        *result = 0;
        return true;
    }
    // The check state and the two flags share one number: a checked button with the focus that is
    // not pressed gives 1 | 0 | 8 = 9.
    case BM_GETSTATE:
        *result = b->check | (b->isDown() ? BST_PUSHED : 0) | (b->hasFocus() ? BST_FOCUS : 0);
        return true;
    case BM_SETSTATE:
        // Changes only the pressed look; setDown emits no click.
        b->setDown(wParam != 0);
        b->update();
        *result = 0;
        return true;
    case BM_SETSTYLE:
        // Only the low 16 bits, the button's own styles, are replaced; the window styles above
        // them stay, WS_GROUP among them. 0x50010003 with wParam 9 becomes 0x50010009.
        rec->style = (rec->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFFu);
        b->SyncStyle();
        // Without the redraw flag the new style shows at the next paint that happens for another
        // reason.
        if (lParam)
            b->update();
        *result = 0;
        return true;
    case BM_CLICK:
        // Takes the same path as a user's click, including the automatic state change. Qt ignores
        // it on a disabled button.
        b->click();
        *result = 0;
        return true;
    case BM_GETIMAGE:
        *result = reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? static_cast<void*>(b->icon)
                                                                 : static_cast<void*>(b->bitmap));
        return true;
    case BM_SETIMAGE:
        // Icon and bitmap have separate places, and setting one does not clear the other. Any
        // wParam other than IMAGE_ICON means the bitmap.
        if (wParam == IMAGE_ICON) {
            *result = reinterpret_cast<LRESULT>(b->icon);
            b->icon = reinterpret_cast<HICON>(lParam);
        } else {
            *result = reinterpret_cast<LRESULT>(b->bitmap);
            b->bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        b->update();
        return true;
    default:
        return false;
    }
}

// ---- static --------------------------------------------------------------------------

class StaticWidget : public QWidget {
public:
    explicit StaticWidget(QWidget* parent) : QWidget(parent) { SyncStyle(); }

    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    // The last choice when painting: a bitmap or an icon set by message hides it.
    QImage templateImage;   // the picture a template named by number

    // Statics take taps only with SS_NOTIFY; otherwise taps reach the
    // window below.
    void SyncStyle()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, !(StyleOf(this) & SS_NOTIFY));
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        // Repeats what the constructor did, so that a style set since then decides about taps
        // before the first one can arrive.
        SyncStyle();
        QWidget::showEvent(e);
    }

    // A press of another button clears the flag and so cancels a click under way. The base class
    // is not called, since it would pass the press on to the parent widget.
    void mousePressEvent(QMouseEvent* e) override { pressed_ = e->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click needs both press and release of the left button on the control; releasing
        // outside drops it.
        const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        pressed_ = false;
        if (click && (StyleOf(this) & SS_NOTIFY))
            NotifyParent(static_cast<QWidget*>(this), STN_CLICKED);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The second press of a double tap is the double tap, not a click.
        pressed_ = false;
        // A double tap gives STN_CLICKED for its first release and STN_DBLCLK for the second
        // press; the second release finds pressed_ false and reports nothing.
        if (e->button() == Qt::LeftButton && (StyleOf(this) & SS_NOTIFY))
            NotifyParent(static_cast<QWidget*>(this), STN_DBLCLK);
    }

private:
    bool pressed_ = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        SyncStyle();
        WindowRecord* rec = RecordOf(this);
        if (!rec)
            return;
        const DWORD style = rec->style;
        // The kinds are numbers under the mask, not single bits, so they are compared whole.
        const DWORD type = style & SS_TYPEMASK;
        QPainter painter(this);
        auto dc = MakePaintDC(&painter, this);
        const QRect r = rect();

        // Rectangles, frames and etched lines use system colours and return from the switch, so
        // the parent is not asked for colours for them.
        switch (type) {
        case SS_BLACKRECT:
            painter.fillRect(r, QColorOf(GetSysColor(COLOR_3DDKSHADOW)));
            return;
        case SS_GRAYRECT:
            painter.fillRect(r, QColorOf(GetSysColor(COLOR_3DSHADOW)));
            return;
        case SS_WHITERECT:
            painter.fillRect(r, QColorOf(GetSysColor(COLOR_3DHIGHLIGHT)));
            return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: {
            const int colour = type == SS_BLACKFRAME ? static_cast<int>(COLOR_3DDKSHADOW)
                               : type == SS_GRAYFRAME ? static_cast<int>(COLOR_3DSHADOW)
                                                      : static_cast<int>(COLOR_3DHIGHLIGHT);
            painter.setPen(QColorOf(GetSysColor(colour)));
            // A one-pixel outline covers one pixel more than the rectangle's size, so at 100 x 20
            // the unadjusted right and bottom lines would fall outside the widget.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        // The groove is a shadow line with a highlight line right beside it, so the control must
        // be at least 2 pixels thick to show both.
        case SS_ETCHEDHORZ:
            painter.setPen(QColorOf(GetSysColor(COLOR_3DSHADOW)));
            painter.drawLine(0, 0, r.width() - 1, 0);
            painter.setPen(QColorOf(GetSysColor(COLOR_3DHIGHLIGHT)));
            painter.drawLine(0, 1, r.width() - 1, 1);
            return;
        case SS_ETCHEDVERT:
            painter.setPen(QColorOf(GetSysColor(COLOR_3DSHADOW)));
            painter.drawLine(0, 0, 0, r.height() - 1);
            painter.setPen(QColorOf(GetSysColor(COLOR_3DHIGHLIGHT)));
            painter.drawLine(1, 0, 1, r.height() - 1);
            return;
        case SS_ETCHEDFRAME: {
            RECT edge{0, 0, r.width(), r.height()};
            dc->DrawEdge(&edge, EDGE_ETCHED, BF_RECT);
            return;
        }
        default:
            break;
        }

        const CtlColorAnswer colours =
            RequestCtlColor(this, dc.get(), WM_CTLCOLORSTATIC,
                            isEnabled() ? palette().color(QPalette::WindowText) : QColorOf(GetSysColor(COLOR_GRAYTEXT)));
        // Without a brush nothing is filled and the window below shows through.
        if (colours.brush)
            painter.fillRect(r, QBrushOf(colours.brush));

        RECT area{0, 0, r.width(), r.height()};
        if (style & SS_SUNKEN) {
            // BF_ADJUST shrinks area to the inside of the edge, which keeps the picture or text
            // off it.
            dc->DrawEdge(&area, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        }

        if (type == SS_BITMAP || type == SS_ICON) {
            QImage picture = QImageOf(bitmap);
            if (picture.isNull())
                picture = QImageOfIcon(icon);
            if (picture.isNull())
                picture = templateImage;
            // An image static without any picture shows just its background and edge; its text is
            // not used instead.
            if (picture.isNull())
                return;
            const QRect inner(area.left, area.top, area.right - area.left, area.bottom - area.top);
            if (style & SS_REALSIZECONTROL) {
                // Stretches the picture to the area without keeping its proportions.
                painter.drawImage(inner, picture);
            } else if (style & SS_CENTERIMAGE) {
                QRect target(QPoint(0, 0), picture.size());
                // Centred at its own size: 32 x 32 in an area of 100 x 50 is drawn at (34, 9). A
                // larger picture loses its borders evenly.
                target.moveCenter(inner.center());
                painter.drawImage(target.topLeft(), picture);
            } else {
                painter.drawImage(inner.topLeft(), picture);
            }
            return;
        }

        // Text kinds.
        UINT format = DT_EXPANDTABS;
        switch (type) {
        case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
        case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
        case SS_LEFTNOWORDWRAP:
        case SS_SIMPLE:
            format |= DT_LEFT | DT_SINGLELINE;
            break;
        default:
            format |= DT_LEFT | DT_WORDBREAK;
            break;
        }
        // Vertical centring works only for a single line, so word wrapping is taken out again
        // here, after the switch.
        if (style & SS_CENTERIMAGE)
            format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        // The ellipsis styles are values of a two-bit field. SS_WORDELLIPSIS has both bits set, so
        // it serves as the mask, and a plain bit test for one of the others would match it too.
        if ((style & SS_WORDELLIPSIS) == SS_ENDELLIPSIS)
            format |= DT_END_ELLIPSIS;
        else if ((style & SS_WORDELLIPSIS) == SS_PATHELLIPSIS)
            format |= DT_PATH_ELLIPSIS;
        else if ((style & SS_WORDELLIPSIS) == SS_WORDELLIPSIS)
            format |= DT_WORD_ELLIPSIS;

        CFont* font = rec->font;
        // The previous font is remembered only when the control has a font of its own, and is put
        // back after the text is drawn.
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        if (!font)
            dc->SelectObject(CFont::FromHandle(DefaultGuiFont()));
        // The background has been painted already; opaque text would lay boxes over it.
        dc->SetBkMode(TRANSPARENT);
        // Disabled statics show greyed text whatever colour the parent gave.
        const QColor text = isEnabled() ? colours.text : QColorOf(GetSysColor(COLOR_GRAYTEXT));
        dc->SetTextColor(RGB(static_cast<BYTE>(text.red()), static_cast<BYTE>(text.green()),
                             static_cast<BYTE>(text.blue())));
        dc->DrawText(rec->text.c_str(), -1, &area, format);
        if (old)
            dc->SelectObject(old);
    }
};

StaticWidget* StaticOf(const CWnd* wnd) { return ControlWidget<StaticWidget>(wnd); }

// Keeps the same contract as ButtonProc: true means handled with *result set, false leaves the
// message to the caller.
bool StaticProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    StaticWidget* s = StaticOf(wnd);
    WindowRecord* rec = RecordOf(wnd);
    if (!s || !rec)
        return false;
    switch (message) {
    case WM_SETTEXT:
        rec->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : L"";
        s->update();
        *result = TRUE;
        return true;
    case STM_GETIMAGE:
        *result = reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? static_cast<void*>(s->icon)
                                                                 : static_cast<void*>(s->bitmap));
        return true;
    case STM_GETICON:
        *result = reinterpret_cast<LRESULT>(s->icon);
        return true;
    case STM_SETICON:
        *result = reinterpret_cast<LRESULT>(s->icon);
        // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam; both fill the same
        // icon field.
        s->icon = reinterpret_cast<HICON>(wParam);
        s->update();
        return true;
    case STM_SETIMAGE:
        // As with buttons, the two pictures are kept apart and the bitmap is painted first choice,
        // so an icon shows only while the bitmap is null.
        if (wParam == IMAGE_ICON) {
            *result = reinterpret_cast<LRESULT>(s->icon);
            s->icon = reinterpret_cast<HICON>(lParam);
        } else {
            *result = reinterpret_cast<LRESULT>(s->bitmap);
            s->bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        s->update();
        return true;
    default:
        return false;
    }
}

} // namespace

// The class names must stay the same as those passed by CButton::Create and CStatic::Create, which
// reach the factory and the message procedure through them.
void RegisterButtonClasses()
{
    WindowClass button;
    button.factory = [](const CreateParams& p) -> QWidget* {
        auto* w = new Bridged<ButtonWidget>(p.parentWidget);
        return w;
    };
    button.classProc = &ButtonProc;
    button.nativeControl = true;
    RegisterWindowClass(L"Button", button);

    WindowClass stat;
    stat.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<StaticWidget>(p.parentWidget); };
    stat.classProc = &StaticProc;
    stat.nativeControl = true;
    RegisterWindowClass(L"Static", stat);
}

// Marks the owner-drawn button's paint as reflected (see DrawOwner).
void NoteDrawItemReflected(HWND button)
{
    // The cast gives null for a window that is not a button, and the call then does nothing.
    if (auto* b = dynamic_cast<ButtonWidget*>(WidgetOf(CWnd::FromHandle(button))))
        b->reflected_ = true;
}

// Sets the picture a template names for an image static.
void SetStaticTemplateImage(CWnd* wnd, const QImage& image)
{
    if (StaticWidget* s = StaticOf(wnd)) {
        // Shows only on statics of type SS_BITMAP or SS_ICON; the others paint text or shapes and
        // ignore it.
        s->templateImage = image;
        s->update();
    }
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

// ---- CButton ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() { RegisterControlClasses(); }
CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    // SendMessage is not const, so the const getters cast; the messages they send only read.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight ? 1 : 0); }
// Returns the button kind together with flags such as BS_NOTIFY; mask with BS_TYPEMASK to compare
// the kind.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

// Returns the bitmap set before, or null. It becomes visible only with BS_BITMAP or BS_ICON in the
// style.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
}
HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const
{
    return reinterpret_cast<HICON>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_ICON));
}
void CButton::Click() { SendMessage(BM_CLICK); }

// The base draws nothing; a class for BS_OWNERDRAW buttons overrides it. DrawOwner also calls it
// when the parent painted the button without reflecting the message, and being empty it leaves
// that picture alone.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // Takes only the draw request meant for this very button; everything else goes to the base
        // class.
        if (dis && dis->hwndItem == m_hWnd) {
            // Tells the waiting DrawOwner that the request arrived, without which it would call
            // DrawItem a second time.
            NoteDrawItemReflected(m_hWnd);
            DrawItem(dis);
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        }
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CStatic ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::CStatic() { RegisterControlClasses(); }
CStatic::~CStatic() = default;

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the previous bitmap. The static must be of type SS_BITMAP or SS_ICON for a picture to be
// painted.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}
HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON));
}
