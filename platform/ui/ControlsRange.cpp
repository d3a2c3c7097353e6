// Progress bar, slider, up-down buttons and scroll bar over Qt widgets.
#include "ControlsRange.h"

#include "Gdi.h"
#include "detail/ControlFactory.h"
#include "detail/ControlsImpl.h"
#include "detail/PaintBridge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <climits>
#include <cwchar>

namespace vl::ui::detail {
namespace {


// ---- progress bar -----------------------------------------------------------------

class ProgressWidget : public QProgressBar {
public:
    // The member defaults (0 to 100, position 0) are already set when the body runs, so Show() can
    // draw from them at once.
    explicit ProgressWidget(QWidget* parent, DWORD style) : QProgressBar(parent)
    {
        setTextVisible(false);
        setOrientation((style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        // Qt's range is fixed; the Windows range and position map onto it
        // (an empty Windows range must not turn into Qt's busy indicator).
        setRange(0, kSteps);
        Show();
    }

    // The Windows-side numbers, kept apart from Qt's own range and value. lower and upper are the
    // two ends as given and may stand in reverse order; pos stays between them because changes go
    // through SetPos.
    int lower = 0, upper = 100, pos = 0, step = 10;
    // CLR_DEFAULT stands for the colour of the style's standard palette.
    COLORREF bar = CLR_DEFAULT, back = CLR_DEFAULT;

    // std::clamp needs its low bound first, so the two ends are put in order before use; a
    // reversed range such as 100 to 0 then works too.
    void SetPos(int p)
    {
        pos = std::clamp(p, std::min(lower, upper), std::max(lower, upper));
        Show();
    }
    // Scales the position to Qt's fixed steps, rounding to the nearest: in a range of 0 to 200,
    // position 50 gives 2500. A reversed range fills the same way, since both differences turn
    // negative: 100 to 0 at 25 gives 7500. An empty range shows an empty bar instead of dividing
    // by zero.
    void Show()
    {
        const double span = static_cast<double>(upper) - lower;
        setValue(span == 0 ? 0 : static_cast<int>((pos - lower) / span * kSteps + 0.5));
    }

private:
    // The resolution of the bar: the full range is 10000 steps, whatever the Windows range is.
    static constexpr int kSteps = 10000;
};

// Answers the PBM_ messages. True means the message was handled and *result holds the answer;
// false leaves the message to the caller.
bool ProgressProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* p = ControlWidget<ProgressWidget>(wnd);
    if (!p)
        return false;
    switch (message) {
    case PBM_SETRANGE:
    // The answer is the old range, so it is packed before the fields change. It has 16 bits for
    // each end, even when the range was set with 32 bits.
    case PBM_SETRANGE32: {
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(p->lower), static_cast<WORD>(p->upper)));
        if (message == PBM_SETRANGE) {
            // The cast to short restores the sign: the word 0xFFF6 becomes -10 and not 65526.
            p->lower = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            p->upper = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        } else {
            p->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
            p->upper = static_cast<int>(lParam);
        }
        // Setting the same position again pulls it into the new range and redraws the bar, whose
        // filled part depends on the ends as well.
        p->SetPos(p->pos);
        return true;
    }
    // wParam chooses which end is returned, non-zero for the lower one; the structure gets both
    // and may be null.
    case PBM_GETRANGE: {
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
            r->iLow = p->lower;
            r->iHigh = p->upper;
        }
        *result = wParam ? p->lower : p->upper;
        return true;
    }
    case PBM_SETPOS:
        *result = p->pos;
        p->SetPos(static_cast<int>(static_cast<INT_PTR>(wParam)));
        return true;
    // Moves by an amount and stops at the ends, where PBM_STEPIT wraps around.
    case PBM_DELTAPOS:
        *result = p->pos;
        p->SetPos(p->pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
        return true;
    case PBM_GETPOS:
        *result = p->pos;
        return true;
    case PBM_SETSTEP:
        *result = p->step;
        p->step = static_cast<int>(static_cast<INT_PTR>(wParam));
        return true;
    // Wraps past an end by the amount left over: in 0 to 100, a step of 10 from 95 gives 105 and
    // lands on 5; a step of -10 from 5 lands on 95. Reaching 100 exactly stays at 100.
    case PBM_STEPIT: {
        *result = p->pos;
        int next = p->pos + p->step;
        // The ends are put in order for a reversed range. The divisor below is at least 1, so an
        // empty range can't cause a division by zero.
        const int lo = std::min(p->lower, p->upper), hi = std::max(p->lower, p->upper);
        if (next > hi)
            next = lo + (next - hi) % std::max(hi - lo, 1);
        else if (next < lo)
            next = hi - (lo - next) % std::max(hi - lo, 1);
        p->SetPos(next);
        return true;
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        // Both colours share this code through a reference, so the old colour must go into the
        // answer before the slot is overwritten.
        COLORREF& slot = message == PBM_SETBARCOLOR ? p->bar : p->back;
        *result = static_cast<LRESULT>(slot);
        slot = static_cast<COLORREF>(lParam);
        QPalette pal = p->palette();
        // The source for CLR_DEFAULT: the widget's own palette may still hold a colour set
        // earlier.
        const QPalette standard = p->style()->standardPalette();
        if (message == PBM_SETBARCOLOR)
            pal.setColor(QPalette::Highlight, slot == CLR_DEFAULT ? standard.color(QPalette::Highlight) : QColorOf(slot));
        else {
            // The background goes into two palette roles, so that a style filling it from either
            // one picks it up.
            const QColor c = slot == CLR_DEFAULT ? standard.color(QPalette::Base) : QColorOf(slot);
            pal.setColor(QPalette::Base, c);
            pal.setColor(QPalette::Window, c);
        }
        p->setPalette(pal);
        return true;
    }
    default:
        return false;
    }
}

// ---- slider ---------------------------------------------------------------------------

UINT TrackCode(int action)
{
    // Qt's "Add" actions raise the value, which Windows calls down, so the pairs look crossed.
    // OnAction deals with SliderNoAction and SliderMove before it asks for a code.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    default:
        return TB_ENDTRACK;
    }
}

// QSlider itself holds the position, the range and the step sizes; this class adds the tick
// settings and turns the user's actions into scroll messages for the parent. Messages from the
// program come in through SliderProc, which blocks the signals.
class SliderWidget : public QSlider {
public:
    explicit SliderWidget(QWidget* parent, DWORD style) : QSlider(parent)
    {
        // Orientation and autoTicks are taken from the style here, once; SyncTicks and Message
        // rely on them later.
        const bool vertical = (style & TBS_VERT) != 0;
        autoTicks = (style & TBS_AUTOTICKS) != 0;
        setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        // Windows puts the minimum at the top of a vertical trackbar, and
        // its up and left keys lower the position.
        setInvertedAppearance(vertical);
        setInvertedControls(vertical);
        // The page step is a fifth of this starting range. Setting another range leaves it as it
        // is; TBM_SETPAGESIZE changes it.
        setRange(0, 100);
        setSingleStep(1);
        setPageStep(20);
        setTracking(true);
        // The order decides when styles are combined: TBS_NOTICKS wins over TBS_BOTH, and that
        // over TBS_TOP. On a vertical slider Qt reads above as left and below as right.
        if (style & TBS_NOTICKS)
            setTickPosition(QSlider::NoTicks);
        else if (style & TBS_BOTH)
            setTickPosition(QSlider::TicksBothSides);
        else if (style & TBS_TOP)
            setTickPosition(QSlider::TicksAbove);
        else
            setTickPosition(QSlider::TicksBelow);
        SyncTicks();
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] { OnReleased(); });
    }

    // Positions accepted by TBM_SETTIC, in the order they came; they count in TBM_GETNUMTICS.
    std::vector<int> tics;
    int frequency = 1;   // TBM_SETTICFREQ, for TBS_AUTOTICKS
    bool autoTicks = false;

    // Ticks at every frequency step with TBS_AUTOTICKS, else at the two
    // ends only.
    void SyncTicks()
    {
        // Depends on the range, so it has to run again after each change of an end. For 0 to 100
        // with frequency 10 the interval is 10; without automatic ticks it is 100, which leaves
        // marks at 0 and 100. The interval is kept at 1 or more because Qt takes 0 as leave to
        // choose one itself.
        const int span = std::max(maximum() - minimum(), 1);
        setTickInterval(autoTicks ? std::max(frequency, 1) : span);
    }

    UINT Message() const { return orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL; }

private:
    // Reports a user action to the parent. A drag sends TB_THUMBTRACK for its moves, and its end
    // is left to OnReleased; a key or a click in the groove sends its own code and then
    // TB_ENDTRACK.
    void OnAction(int action)
    {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // The position moves before the parent hears of it.
        const int at = sliderPosition();
        // Qt emits actionTriggered when sliderPosition() has moved but value() has not. Without
        // this call a handler that asks TBM_GETPOS would read the old position.
        setValue(at);
        // The parent's handler may destroy the slider, so the pointer is checked before the second
        // message.
        QPointer<QSlider> alive(this);
        if (action == QAbstractSlider::SliderMove) {
            if (isSliderDown())
                NotifyParentScroll(WndOf(this), Message(), TB_THUMBTRACK, at);
            return;
        }
        NotifyParentScroll(WndOf(this), Message(), TrackCode(action), at);
        // The value is read again here, since the handler of the first message may have set
        // another position.
        if (alive)
            NotifyParentScroll(WndOf(alive.data()), Message(), TB_ENDTRACK, alive->value());
    }
    // The end of a drag: the final position first, then TB_ENDTRACK, if the slider outlives the
    // first message.
    void OnReleased()
    {
        const int at = sliderPosition();
        QPointer<QSlider> alive(this);
        NotifyParentScroll(WndOf(this), Message(), TB_THUMBPOSITION, at);
        if (alive)
            NotifyParentScroll(WndOf(alive.data()), Message(), TB_ENDTRACK, alive->value());
    }
};

// Answers the TBM_ messages from the state that QSlider holds; setters of the line and page size
// return the previous one.
bool SliderProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* s = ControlWidget<SliderWidget>(wnd);
    if (!s)
        return false;
    // Changes made by message raise no Qt signals, so the program's own calls don't come back to
    // it as if the user had moved the thumb.
    const QSignalBlocker quiet(s);
    switch (message) {
    case TBM_GETPOS:
        *result = s->value();
        return true;
    case TBM_GETRANGEMIN:
        *result = s->minimum();
        return true;
    case TBM_GETRANGEMAX:
        *result = s->maximum();
        return true;
    case TBM_SETPOS:
        s->setValue(static_cast<int>(lParam));
        *result = 0;
        return true;
    case TBM_SETRANGE: {
        const int lo = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        const int hi = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        // An upper end below the lower one is raised to it: 50 to 10 becomes 50 to 50.
        s->setRange(lo, std::max(lo, hi));
        s->SyncTicks();
        *result = 0;
        return true;
    }
    case TBM_SETRANGEMIN:
        // Qt raises the maximum along when the new minimum lies above it, and TBM_SETRANGEMAX
        // lowers the minimum in the same way. The position is pulled into the result.
        s->setMinimum(static_cast<int>(lParam));
        s->SyncTicks();
        *result = 0;
        return true;
    case TBM_SETRANGEMAX:
        s->setMaximum(static_cast<int>(lParam));
        s->SyncTicks();
        *result = 0;
        return true;
    case TBM_SETLINESIZE:
        *result = s->singleStep();
        s->setSingleStep(static_cast<int>(lParam));
        return true;
    case TBM_GETLINESIZE:
        *result = s->singleStep();
        return true;
    case TBM_SETPAGESIZE:
        *result = s->pageStep();
        s->setPageStep(static_cast<int>(lParam));
        return true;
    case TBM_GETPAGESIZE:
        *result = s->pageStep();
        return true;
    case TBM_SETTIC: {
        const int tic = static_cast<int>(lParam);
        // A tick outside the range is refused with FALSE; the two ends themselves are accepted.
        if (tic < s->minimum() || tic > s->maximum()) {
            *result = FALSE;
            return true;
        }
        s->tics.push_back(tic);
        *result = TRUE;
        return true;
    }
    case TBM_SETTICFREQ:
        s->frequency = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->SyncTicks();
        *result = 0;
        return true;
    case TBM_CLEARTICS:
        s->tics.clear();
        *result = 0;
        return true;
    case TBM_GETNUMTICS: {
        if (StyleOf(wnd) & TBS_NOTICKS) {
            *result = 0;
            return true;
        }
        // The two ends, the tics set one by one, and those of the frequency.
        int n = 2 + static_cast<int>(s->tics.size());
        // Counts the ticks strictly between the ends. For 0 to 100 with frequency 10 that is 99 /
        // 10 = 9, so 11 with the ends; without the -1 the tick at 100 would count twice.
        if ((StyleOf(wnd) & TBS_AUTOTICKS) && s->frequency > 0 && s->maximum() > s->minimum())
            n += (s->maximum() - s->minimum() - 1) / s->frequency;
        *result = n;
        return true;
    }
    default:
        return false;
    }
}

// ---- up-down ------------------------------------------------------------------------------

class SpinWidget : public QWidget {
public:
    explicit SpinWidget(QWidget* parent) : QWidget(parent)
    {
        // A click on the arrows leaves the keyboard focus where it is, for instance in the buddy.
        setFocusPolicy(Qt::NoFocus);
        repeat_.setInterval(100);
        // While the button is held, the timer repeats the step in the direction held_ gives.
        connect(&repeat_, &QTimer::timeout, this, [this] { Step(held_); });
    }

    // lower and upper name the ends, not the smaller and larger number. With these defaults the
    // upper end is 0, so the up arrow counts down until a range is set.
    int lower = 100, upper = 0, pos = 0, base = 10;
    // Not owned, and it can be destroyed at any time; ReadBuddy and WriteBuddy check it with
    // IsWindow before use.
    HWND buddy = nullptr;
    // Step takes its increment from the first entry.
    std::vector<UDACCEL> accel{UDACCEL{0, 1}};

    bool Horizontal() const { return (StyleOf(this) & UDS_HORZ) != 0; }

    // The buddy's number, when it shows one.
    bool ReadBuddy(int* value) const
    {
        // Any failure returns false and leaves *value as it was, so callers can pass in a
        // fallback.
        if (!buddy || !(StyleOf(this) & UDS_SETBUDDYINT) || !IsWindow(buddy))
            return false;
        wchar_t text[64] = {};
        ::GetWindowText(buddy, text, 64);
        // Separators are dropped, so the "1,234" that WriteBuddy puts there reads back as 1234.
        std::wstring digits;
        for (const wchar_t* c = text; *c; ++c)
            if (*c != L',' && *c != L' ')
                digits += *c;
        // An empty text is no number, and not 0.
        if (digits.empty())
            return false;
        wchar_t* end = nullptr;
        const long v = std::wcstol(digits.c_str(), &end, base == 16 ? 16 : 10);
        // The whole text has to be used up: "12a" fails in base 10 but reads as 298 in base 16.
        if (!end || *end)
            return false;
        *value = static_cast<int>(v);
        return true;
    }
    // Writes pos as text in the current base. Does nothing without a living buddy or without
    // UDS_SETBUDDYINT.
    void WriteBuddy()
    {
        if (!buddy || !(StyleOf(this) & UDS_SETBUDDYINT) || !IsWindow(buddy))
            return;
        std::wstring text;
        if (base == 16) {
            wchar_t buf[16];
            // Hexadecimal text has no sign: -1 shows as FFFFFFFF.
            std::swprintf(buf, 16, L"%X", static_cast<unsigned>(pos));
            text = buf;
        } else {
            // The digits are grouped without their sign, which is added last; otherwise -123 would
            // turn into "-,123". For 1234567 the commas go in at 4 and then at 1, giving
            // "1,234,567". Widening to long long lets the smallest int be negated without
            // overflow.
            text = std::to_wstring(pos < 0 ? -static_cast<long long>(pos) : pos);
            if (!(StyleOf(this) & UDS_NOTHOUSANDS))
                for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3)
                    text.insert(static_cast<std::size_t>(i), 1, L',');
            if (pos < 0)
                text.insert(text.begin(), L'-');
        }
        ::SetWindowText(buddy, text.c_str());
    }
    // Accepts the ends in either order, as the range may be reversed.
    int Clamp(int v) const { return std::clamp(v, std::min(lower, upper), std::max(lower, upper)); }

    // One step toward the upper end (dir 1) or the lower end (dir -1).
    void Step(int dir)
    {
        // The user may have typed into the buddy, so the step starts from that number, pulled into
        // the range. If the text is no number, the last position counts.
        int current = pos;
        if (ReadBuddy(&current))
            pos = Clamp(current);
        const int inc = accel.empty() ? 1 : static_cast<int>(accel.front().nInc);
        NMUPDOWN nm;
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = pos;
        // The sign follows the ends: with lower 100 and upper 0, direction 1 and increment 1 give
        // -1, which is still toward the upper end.
        nm.iDelta = dir * (upper >= lower ? inc : -inc);
        QPointer<QWidget> alive(this);
        // The parent is asked before anything changes. A non-zero answer refuses the step, and the
        // handler may also destroy the control.
        if (NotifyParentNotify(WndOf(this), nm.hdr) != 0 || !alive)
            return;
        const int lo = std::min(lower, upper), hi = std::max(lower, upper);
        // iDelta is read back from the structure, so the parent's handler can change the size of
        // the step.
        int next = pos + nm.iDelta;
        // Wrapping goes to the opposite end itself and drops the remainder: in 0 to 10, a step of
        // 5 from 9 gives 14 and lands on 0. Without UDS_WRAP it stops at 10.
        if (next < lo || next > hi) {
            if (StyleOf(this) & UDS_WRAP)
                next = next < lo ? hi : lo;
            else
                next = Clamp(next);
        }
        // At an end without wrapping nothing moves, so the buddy isn't written and no scroll
        // message is sent.
        if (next == pos)
            return;
        pos = next;
        // The buddy gets its text before the scroll message goes out, so a handler that reads the
        // buddy finds the new number.
        WriteBuddy();
        update();
        if (alive)
            NotifyParentScroll(WndOf(this), Horizontal() ? WM_HSCROLL : WM_VSCROLL, SB_THUMBPOSITION, pos);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool h = Horizontal();
        // The second half takes the odd pixel: a height of 21 splits into 10 and 11.
        const QRect first = h ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
        const QRect second = h ? QRect(width() / 2, 0, width() - width() / 2, height())
                               : QRect(0, height() / 2, width(), height() - height() / 2);
        // The direction of each half has to match mousePressEvent: the left half is -1, but the
        // upper half is 1.
        DrawHalf(painter, first, h ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp, held_ == (h ? -1 : 1));
        DrawHalf(painter, second, h ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown,
                 held_ == (h ? 1 : -1));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint p = e->position().toPoint();
        // Up (or right) moves toward the upper end.
        if (Horizontal())
            held_ = p.x() < width() / 2 ? -1 : 1;
        else
            held_ = p.y() < height() / 2 ? 1 : -1;
        update();
        // Step runs the parent's handlers. They may destroy the control, or the button may come up
        // while they run, which sets held_ to 0; in both cases the timer must not start.
        QPointer<QWidget> alive(this);
        Step(held_);
        if (alive && held_)
            repeat_.start(400);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A release counts only after a press that this control took.
        if (e->button() != Qt::LeftButton || !held_)
            return;
        held_ = 0;
        // The timer stops before the parent is told, so no step follows SB_ENDSCROLL.
        repeat_.stop();
        update();
        NotifyParentScroll(WndOf(this), Horizontal() ? WM_HSCROLL : WM_VSCROLL, SB_ENDSCROLL, pos);
    }

private:
    void DrawHalf(QPainter& painter, const QRect& r, QStyle::PrimitiveElement arrow, bool down)
    {
        QStyleOptionButton panel;
        panel.initFrom(this);
        panel.rect = r;
        panel.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &panel, &painter, this);
        QStyleOption opt;
        opt.initFrom(this);
        // The arrow gets a margin of a quarter on each side: a half of 16 by 10 leaves it 8 by 6.
        opt.rect = r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
        style()->drawPrimitive(arrow, &opt, &painter, this);
    }

    QTimer repeat_;
    // The direction of the pressed half, 1 toward the upper end and -1 toward the lower; 0 when no
    // button is held.
    int held_ = 0;
};

// Lays the up-down control against its buddy (UDS_ALIGNRIGHT / LEFT): the
// buddy gives up the width the control takes.
void AlignToBuddy(CWnd* spin, HWND buddy)
{
    // Without an alignment style, or with a null buddy, neither window moves.
    const DWORD style = StyleOf(spin);
    if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    CWnd* b = CWnd::FromHandle(buddy);
    CWnd* parent = spin->GetParent();
    if (!b || !parent)
        return;
    // Window rectangles come in screen coordinates, while MoveWindow takes the parent's. One
    // conversion serves for both windows, which presumes that they share this parent.
    CRect br;
    b->GetWindowRect(&br);
    parent->ScreenToClient(&br);
    CRect sr;
    spin->GetWindowRect(&sr);
    // The control is narrowed when needed, so that a buddy wider than one pixel keeps at least
    // one. With a control of 20 and a buddy of 100, the buddy becomes 80 wide and the control
    // takes the other 20.
    const int w = std::min(sr.Width(), std::max(br.Width() - 1, 1));
    if (style & UDS_ALIGNRIGHT) {
        b->MoveWindow(br.left, br.top, br.Width() - w, br.Height());
        spin->MoveWindow(br.right - w, br.top, w, br.Height());
    } else {
        b->MoveWindow(br.left + w, br.top, br.Width() - w, br.Height());
        spin->MoveWindow(br.left, br.top, w, br.Height());
    }
}

// Answers the UDM_ messages. The style is read anew through StyleOf where it matters, so later
// style changes count.
bool SpinProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* s = ControlWidget<SpinWidget>(wnd);
    if (!s)
        return false;
    switch (message) {
    case UDM_SETRANGE:
        // The upper end is in the low word here, the reverse of PBM_SETRANGE.
        s->upper = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        s->lower = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        s->pos = s->Clamp(s->pos);
        *result = 0;
        return true;
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->upper = static_cast<int>(lParam);
        // The position is pulled into the new range, but the buddy keeps its text until the next
        // write.
        s->pos = s->Clamp(s->pos);
        *result = 0;
        return true;
    case UDM_GETRANGE:
        *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower)));
        return true;
    case UDM_GETRANGE32:
        // Either pointer may be null when just one end is wanted.
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s->upper;
        *result = 0;
        return true;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int previous = s->pos;
        // UDM_SETPOS carries 16 bits with a sign, UDM_SETPOS32 the full number.
        const int wanted = message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)))
                                                 : static_cast<int>(lParam);
        s->pos = s->Clamp(wanted);
        // Written even if the position is the same, which replaces whatever the user had typed.
        s->WriteBuddy();
        *result = previous;
        return true;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        // With UDS_SETBUDDYINT the buddy's text decides, and reading it also updates pos. If it is
        // no number, the answer is the last position together with the error mark.
        int value = s->pos;
        bool error = false;
        if (s->buddy && (StyleOf(wnd) & UDS_SETBUDDYINT)) {
            if (s->ReadBuddy(&value))
                s->pos = value = s->Clamp(value);
            else
                error = true;
        }
        // The low word is the position and the high word 1 for an error.
        if (message == UDM_GETPOS) {
            *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(value), error ? 1 : 0));
        } else {
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
            *result = value;
        }
        return true;
    }
    case UDM_SETBUDDY: {
        *result = reinterpret_cast<LRESULT>(s->buddy);
        // Replaced after the old buddy went into the answer. Its text isn't touched here, but the
        // alignment may move both windows; a null handle just detaches the buddy.
        s->buddy = reinterpret_cast<HWND>(wParam);
        AlignToBuddy(wnd, s->buddy);
        return true;
    }
    case UDM_GETBUDDY:
        *result = reinterpret_cast<LRESULT>(s->buddy);
        return true;
    case UDM_SETBASE: {
        const int b = static_cast<int>(wParam);
        // Other bases are refused with 0, and the current one stays.
        if (b != 10 && b != 16) {
            *result = 0;
            return true;
        }
        *result = s->base;
        s->base = b;
        // Shows the same position in the new base: 255 becomes FF.
        s->WriteBuddy();
        return true;
    }
    case UDM_GETBASE:
        *result = s->base;
        return true;
    case UDM_SETACCEL: {
        const auto* a = reinterpret_cast<const UDACCEL*>(lParam);
        // An empty list is refused, so Step keeps an entry to read.
        if (!a || wParam == 0) {
            *result = FALSE;
            return true;
        }
        // The entries are copied; the caller's array isn't needed afterwards.
        s->accel.assign(a, a + wParam);
        *result = TRUE;
        return true;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(lParam);
        // Copies as many entries as fit but answers with the full count, so a call with a null
        // array asks for the size needed.
        const std::size_t n = std::min<std::size_t>(wParam, s->accel.size());
        for (std::size_t i = 0; a && i < n; ++i)
            a[i] = s->accel[i];
        *result = static_cast<LRESULT>(s->accel.size());
        return true;
    }
    default:
        return false;
    }
}

// ---- scroll bar --------------------------------------------------------------------------

UINT ScrollCode(int action)
{
    // As in TrackCode, Qt's "Add" is down for Windows. SliderNoAction and SliderMove don't get
    // here, since OnAction returns first.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    default:
        return SB_ENDSCROLL;
    }
}

// A scroll bar that doesn't move by itself: a user action is reported to the parent, which answers
// with SBM_SETPOS or SBM_SETSCROLLINFO. The fields hold the program's values, and Apply carries
// them over to Qt.
class ScrollWidget : public QScrollBar {
public:
    explicit ScrollWidget(QWidget* parent, DWORD style)
        : QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent)
    {
        // Without tracking, value() stays put during a drag, while sliderMoved still reports where
        // the thumb is.
        setTracking(false);
        setFocusPolicy(Qt::NoFocus);
        Apply();
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(action); });
        connect(this, &QAbstractSlider::sliderMoved, this, [this](int at) {
            NotifyParentScroll(WndOf(this), Message(), SB_THUMBTRACK, at);
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] { OnReleased(); });
    }

    // SCROLLINFO as the program set it; pos is the position the program
    // set, whatever the thumb shows while it is dragged.
    int min = 0, max = 100, pos = 0;
    // 0 means that no page was given: the position can then reach max, and Qt gets a page step of
    // 1.
    UINT page = 0;

    UINT Message() const { return orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL; }
    // The highest position at which the last page still fits: 0 to 99 with a page of 10 gives 90.
    // A page of 0 or 1 gives max, and the result is never below min, which the clamp in Apply
    // relies on.
    int Limit() const { return std::max(min, max - std::max(static_cast<int>(page) - 1, 0)); }
    void Apply()
    {
        // Has to run after each change of the fields. Signals are blocked because setting the
        // value while the thumb is held can emit sliderMoved, which would send SB_THUMBTRACK to
        // the parent from within its own handler.
        const QSignalBlocker quiet(this);
        pos = std::clamp(pos, min, Limit());
        setRange(min, Limit());
        setPageStep(page > 0 ? static_cast<int>(page) : 1);
        setSingleStep(1);
        if (!isSliderDown())
            setSliderPosition(pos);
        setValue(pos);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Starts a new press with nothing reported yet, so that a press without effect ends
        // without SB_ENDSCROLL.
        acted_ = false;
        QScrollBar::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QPointer<QScrollBar> alive(this);
        // For a drag this call runs OnReleased, which sends SB_THUMBPOSITION and sets acted_;
        // SB_ENDSCROLL therefore comes last. The parent may destroy the bar meanwhile.
        QScrollBar::mouseReleaseEvent(e);
        if (alive && acted_) {
            acted_ = false;
            NotifyParentScroll(WndOf(this), Message(), SB_ENDSCROLL, 0);
        }
    }

private:
    void OnAction(int action)
    {
        // Thumb moves reach the parent through sliderMoved.
        if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove)
            return;
        // The bar stays where the program put it; the parent moves it.
        {
            // Qt has already moved sliderPosition() and copies it into the value after this
            // signal. Taking it back prevents a double move: from 10 a line down proposes 11, this
            // restores 10, and the parent's SBM_SETPOS then makes it 11.
            const QSignalBlocker quiet(this);
            setSliderPosition(pos);
        }
        acted_ = true;
        NotifyParentScroll(WndOf(this), Message(), ScrollCode(action), 0);
    }
    void OnReleased()
    {
        // Read before the parent is told, since its handler may set another position.
        const int at = sliderPosition();
        acted_ = true;
        QPointer<QScrollBar> alive(this);
        NotifyParentScroll(WndOf(this), Message(), SB_THUMBPOSITION, at);
        if (alive) {
            // If the parent took the new position, pos equals it and nothing moves; if not, the
            // thumb goes back to where the program has it.
            const QSignalBlocker quiet(this);
            setSliderPosition(pos);
        }
    }

    // True once a step, a page or a thumb release has been reported, which means that the parent
    // is still to get SB_ENDSCROLL.
    bool acted_ = false;
};

// Answers the SBM_ messages from the fields, not from Qt's value; each setter ends in Apply, which
// brings the position into the allowed range.
bool ScrollProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* s = ControlWidget<ScrollWidget>(wnd);
    if (!s)
        return false;
    switch (message) {
    case SBM_SETPOS:
        *result = s->pos;
        s->pos = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->Apply();
        return true;
    case SBM_GETPOS:
        *result = s->pos;
        return true;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        *result = s->pos;
        s->min = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->max = static_cast<int>(lParam);
        s->Apply();
        return true;
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = s->min;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = s->max;
        *result = 0;
        return true;
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si) {
            *result = s->pos;
            return true;
        }
        // Range, page and position are taken in this order because the page is limited by the new
        // range, and the position by both in Apply. Fields not named in fMask keep their values.
        if (si->fMask & SIF_RANGE) {
            s->min = si->nMin;
            s->max = si->nMax;
        }
        // The page can't exceed the number of positions: for 0 to 99 a page of 500 becomes 100,
        // and the single position left is 0.
        if (si->fMask & SIF_PAGE)
            s->page = std::min<UINT>(si->nPage, static_cast<UINT>(std::max(s->max - s->min + 1, 0)));
        if (si->fMask & SIF_POS)
            s->pos = si->nPos;
        s->Apply();
        *result = s->pos;
        return true;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si) {
            *result = FALSE;
            return true;
        }
        if (si->fMask & SIF_RANGE) {
            si->nMin = s->min;
            si->nMax = s->max;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = s->page;
        if (si->fMask & SIF_POS)
            si->nPos = s->pos;
        // During a drag this is where the thumb is, while nPos stays at the program's position.
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = s->isSliderDown() ? s->sliderPosition() : s->pos;
        *result = TRUE;
        return true;
    }
    case SBM_ENABLE_ARROWS:
        s->setEnabled(wParam != ESB_DISABLE_BOTH);
        *result = TRUE;
        return true;
    default:
        return false;
    }
}

} // namespace

// Ties each class name to the widget it creates and to the procedure for its messages. The Create
// methods below use the same names, and each procedure looks for the widget type that its factory
// makes.
void RegisterRangeClasses()
{
    WindowClass progress;
    progress.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<ProgressWidget>(p.parentWidget, p.style); };
    progress.classProc = &ProgressProc;
    RegisterWindowClass(L"msctls_progress32", progress);

    WindowClass slider;
    slider.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<SliderWidget>(p.parentWidget, p.style); };
    slider.classProc = &SliderProc;
    RegisterWindowClass(L"msctls_trackbar32", slider);

    WindowClass spin;
    spin.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<SpinWidget>(p.parentWidget); };
    spin.classProc = &SpinProc;
    RegisterWindowClass(L"msctls_updown32", spin);

    WindowClass scroll;
    scroll.factory = [](const CreateParams& p) -> QWidget* { return new Bridged<ScrollWidget>(p.parentWidget, p.style); };
    scroll.classProc = &ScrollProc;
    scroll.ctlColor = CTLCOLOR_SCROLLBAR;
    RegisterWindowClass(L"ScrollBar", scroll);
}

// After creation: UDS_AUTOBUDDY takes the previous sibling as the buddy.
void SpinCreated(CWnd* wnd)
{
    // Sends the same message as SetBuddy, so the alignment happens here too. Without a previous
    // sibling the control stays without a buddy.
    auto* s = ControlWidget<SpinWidget>(wnd);
    if (!s || !(StyleOf(wnd) & UDS_AUTOBUDDY))
        return;
    if (CWnd* prev = wnd->GetWindow(GW_HWNDPREV))
        wnd->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(prev->m_hWnd));
}

} // namespace vl::ui::detail

using namespace vl::ui::detail;

namespace {
// The cast lets const getters send their messages.
LRESULT Send(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return const_cast<CWnd*>(wnd)->SendMessage(message, wParam, lParam);
}
// Widening through INT_PTR keeps the sign, so a negative number survives the trip through wParam.
WPARAM W(int v) { return static_cast<WPARAM>(static_cast<INT_PTR>(v)); }
// Keeps the low 16 bits of each number; -1 travels as 0xFFFF and becomes -1 again in the
// receiver's cast to short.
LPARAM Pair(int lo, int hi) { return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(lo), static_cast<WORD>(hi))); }
} // namespace

// ---- CProgressCtrl --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() { RegisterControlClasses(); }
CProgressCtrl::~CProgressCtrl() = default;
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short nLower, short nUpper) { Send(this, PBM_SETRANGE, 0, Pair(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { Send(this, PBM_SETRANGE32, W(nLower), nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE r;
    Send(this, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
// Returns the position before the change, as do OffsetPos and StepIt.
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(Send(this, PBM_SETPOS, W(nPos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(Send(this, PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(Send(this, PBM_DELTAPOS, W(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(Send(this, PBM_SETSTEP, W(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(Send(this, PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF c) { return static_cast<COLORREF>(Send(this, PBM_SETBARCOLOR, 0, c)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF c) { return static_cast<COLORREF>(Send(this, PBM_SETBKCOLOR, 0, c)); }

// ---- CSliderCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl() { RegisterControlClasses(); }
CSliderCtrl::~CSliderCtrl() = default;
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Either end may pass the other on the way: from 0 to 100 toward 200 to 300, the minimum first
// gives 200 to 200, then the maximum gives 200 to 300. The position is pulled along, here to 200.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    Send(this, TBM_SETRANGEMIN, FALSE, nMin);
    Send(this, TBM_SETRANGEMAX, bRedraw, nMax);
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { Send(this, TBM_SETRANGEMIN, bRedraw, nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { Send(this, TBM_SETRANGEMAX, bRedraw, nMax); }
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(Send(this, TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(Send(this, TBM_GETRANGEMAX)); }
int CSliderCtrl::GetPos() const { return static_cast<int>(Send(this, TBM_GETPOS)); }
void CSliderCtrl::SetPos(int nPos) { Send(this, TBM_SETPOS, TRUE, nPos); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(Send(this, TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int n) { return static_cast<int>(Send(this, TBM_SETLINESIZE, 0, n)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(Send(this, TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int n) { return static_cast<int>(Send(this, TBM_SETPAGESIZE, 0, n)); }
BOOL CSliderCtrl::SetTic(int nTic) { return static_cast<BOOL>(Send(this, TBM_SETTIC, 0, nTic)); }
void CSliderCtrl::SetTicFreq(int nFreq) { Send(this, TBM_SETTICFREQ, W(nFreq)); }
void CSliderCtrl::ClearTics(BOOL bRedraw) { Send(this, TBM_CLEARTICS, bRedraw); }
UINT CSliderCtrl::GetNumTics() const { return static_cast<UINT>(Send(this, TBM_GETNUMTICS)); }

// ---- CSpinButtonCtrl ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

CSpinButtonCtrl::CSpinButtonCtrl() { RegisterControlClasses(); }
CSpinButtonCtrl::~CSpinButtonCtrl() = default;
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(L"msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // Has to follow creation, since the search for a buddy needs the window and its siblings.
    SpinCreated(this);
    return TRUE;
}
// The upper end goes first, as UDM_SETRANGE expects it in the low word.
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { Send(this, UDM_SETRANGE, 0, Pair(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { Send(this, UDM_SETRANGE32, W(nLower), nUpper); }
void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    // Uses the 32-bit message, so ends beyond 16 bits come back whole.
    Send(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
// Carries 16 bits: 40000 would arrive as -25536. SetPos32 takes the full range.
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(Send(this, UDM_SETPOS, 0, Pair(nPos, 0))); }
// Returns the packed answer as it is, with the error mark in the high word; GetPos32 gives the
// full number and a separate flag.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(Send(this, UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(Send(this, UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const
{
    return static_cast<int>(Send(this, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // Returns the previous buddy; a null pointer detaches the current one.
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        Send(this, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, UDM_GETBUDDY))); }
// Returns the previous base, or 0 if nBase is neither 10 nor 16.
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(Send(this, UDM_SETBASE, W(nBase))); }
UINT CSpinButtonCtrl::GetBase() const { return static_cast<UINT>(Send(this, UDM_GETBASE)); }
BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel)
{
    return static_cast<BOOL>(Send(this, UDM_SETACCEL, W(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}
UINT CSpinButtonCtrl::GetAccel(int nAccel, UDACCEL* pAccel) const
{
    // The count returned is that of the whole list and may be larger than nAccel.
    return static_cast<UINT>(Send(this, UDM_GETACCEL, W(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}

// ---- CScrollBar ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() { RegisterControlClasses(); }
CScrollBar::~CScrollBar() = default;
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CScrollBar::GetScrollPos() const { return static_cast<int>(Send(this, SBM_GETPOS)); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return static_cast<int>(Send(this, SBM_SETPOS, W(nPos), bRedraw)); }
void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    Send(this, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    Send(this, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, W(nMinPos), nMaxPos);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // The position may have been limited on the way; GetScrollPos tells what it became.
    Send(this, SBM_SETSCROLLINFO, bRedraw, reinterpret_cast<LPARAM>(lpScrollInfo));
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    if (!lpScrollInfo)
        return FALSE;
    // Overwrites the caller's mask; fields that nMask doesn't name are left as they were.
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(Send(this, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}
int CScrollBar::GetScrollLimit() const
{
    SCROLLINFO si;
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    // The same rule as ScrollWidget::Limit, so the two must change together: 0 to 99 with a page
    // of 10 gives 90.
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return static_cast<BOOL>(Send(this, SBM_ENABLE_ARROWS, nArrowFlags)); }
