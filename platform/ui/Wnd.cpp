// CWnd, command targets, message maps and the window functions with Windows
// names, over the bridge to Qt widgets.
#include "Wnd.h"

#include "App.h"
#include "Dc.h"
#include "Frame.h"
#include "Gdi.h"
#include "MessageBox.h"
#include "SysMetrics.h"
#include "WinNumber.h"
#include "WinTime.h"
#include "detail/PaintBridge.h"
#include "detail/WndInternal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

using namespace vl::ui;
using namespace vl::ui::detail;

// ---- run-time classes -------------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const
{
    // The factory pointer may be null, as it is in the record of CObject below; callers then get
    // null instead of a new object and must check for it.
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// Classes are compared by the address of their CRuntimeClass record, so each class must have
// exactly one. The walk starts at the class itself, which means that a class counts as derived
// from itself.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // A null base function ends the chain; the root class has none, so the loop stops there after
    // comparing the root too.
    for (const CRuntimeClass* c = this; c; c = c->m_pfnGetBaseClass ? c->m_pfnGetBaseClass() : nullptr)
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CObject::GetThisClass()
{
    // A function-local static gives one record with a fixed address, which IsDerivedFrom relies
    // on, and builds it on first use, so it is ready even for code that runs during static
    // initialisation.
    static CRuntimeClass rc{"CObject", static_cast<int>(sizeof(CObject)), nullptr, nullptr};
    return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return GetThisClass();
}

// GetRuntimeClass is virtual, so the test uses the class of the actual object, not the type of the
// pointer it is called through.
BOOL CObject::IsKindOf(const CRuntimeClass* rc) const
{
    return GetRuntimeClass()->IsDerivedFrom(rc);
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

// ---- message maps -------------------------------------------------------------------

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    // The root map holds just the entry that ends a table. Its base pointer is null, so a search
    // that found nothing in the derived classes ends here.
    static const MessageMapEntry entries[] = {MessageMapEntry{}};
    static const MessageMap map{nullptr, entries};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

namespace {

// Both ends are included, so an entry for a single id has idFirst equal to idLast, and a range of
// 100 to 102 accepts 100, 101 and 102.
bool InRange(const MessageMapEntry& e, UINT id)
{
    return id >= e.idFirst && id <= e.idLast;
}

// Visits the entries of the most derived class first, then those of its bases, and stops as soon
// as fn returns true. A derived class thus overrides a base entry by having its own, and fn can
// return false to let the search go on.
template <class F>
bool ForEachEntry(const CCmdTarget* target, const MessageMap* map, F&& fn)
{
    for (; map; map = map->base ? map->base() : nullptr) {
        // The table carries no length; the End entry is what stops the scan, so a table without it
        // would be read past its end.
        for (const MessageMapEntry* e = map->entries; e && e->kind != MapEntryKind::End; ++e)
            if (fn(*e))
                return true;
    }
    (void)target;
    return false;
}

} // namespace

// Returns the first entry that fits, from the most derived class upwards, without running it.
// Which of message, code and id are compared depends on the kind; callers pass 0 for those that
// are not.
const MessageMapEntry* CCmdTarget::FindEntry(MapEntryKind kind, UINT message, UINT code, UINT id) const
{
    const MessageMapEntry* found = nullptr;
    ForEachEntry(this, GetMessageMap(), [&](const MessageMapEntry& e) {
        if (e.kind != kind)
            return false;
        bool match = false;
        switch (kind) {
        case MapEntryKind::Message: match = e.message == message; break;
        // The entry points at the variable that holds the registered number, and the variable is
        // read at search time. The number may therefore be assigned after the static table was
        // built.
        case MapEntryKind::Registered: match = e.registered && *e.registered == message; break;
        case MapEntryKind::Command:
        case MapEntryKind::UpdateUI: match = InRange(e, id); break;
        case MapEntryKind::Control:
        case MapEntryKind::Notify: match = e.code == code && InRange(e, id); break;
        case MapEntryKind::ReflectControl:
        case MapEntryKind::ReflectNotify: match = e.code == code; break;
        case MapEntryKind::ReflectMessage: match = e.message == message; break;
        default: break;
        }
        if (match)
            found = &e;
        return match;
    });
    return found;
}

// Routes one command, control notification or update request through the message maps of this
// object. The kind is worked out from nCode and pExtra first, then the maps are searched with it.
// The return value tells whether an entry accepted the command.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    MsgArgs a;
    a.id = nID;
    MapEntryKind kind;
    UINT code = 0;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        kind = MapEntryKind::UpdateUI;
        a.cmdUI = static_cast<CCmdUI*>(pExtra);
    } else if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY && pExtra) {
        // OnNotify packs WM_NOTIFY into the high word of nCode, which leaves 16 bits for the code.
        // The full code is read from the header instead: NM_CLICK is 0xFFFFFFFE, but only 0xFFFE
        // would be left of it in nCode.
        kind = MapEntryKind::Notify;
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        a.nmhdr = n->pNMHDR;
        a.result = n->pResult;
        code = n->pNMHDR ? n->pNMHDR->code : 0;
    } else {
        kind = MapEntryKind::Control;
        code = static_cast<UINT>(nCode);
    }
    a.code = code;
    const bool handled = ForEachEntry(this, GetMessageMap(), [&](const MessageMapEntry& e) {
        bool match = false;
        // A code of 0 also fits plain command entries, which is how a menu choice and a button
        // click (BN_CLICKED is 0) reach the same handler. Any other code, such as EN_CHANGE, fits
        // only a control entry with that very code.
        if (kind == MapEntryKind::Control)
            match = InRange(e, nID) && ((e.kind == MapEntryKind::Command && code == 0) ||
                                        (e.kind == MapEntryKind::Control && e.code == code));
        else if (kind == MapEntryKind::Notify)
            match = e.kind == kind && e.code == code && InRange(e, nID);
        else
            match = e.kind == kind && InRange(e, nID);
        if (!match)
            return false;
        // With pHandlerInfo the call is a question, not a command: the target is filled in and no
        // handler runs. DoUpdate uses this to learn whether a command has a handler.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            return true;
        }
        // A plain handler ends the search. An entry marked ex ends it only with a nonzero result;
        // on 0 the search goes on with later entries and the maps of the base classes.
        const LRESULT r = e.handler(this, a);
        return !e.ex || r != 0;
    });
    return handled ? TRUE : FALSE;
}

// The application object is told +1 here and -1 in EndWaitCursor, so the two calls must be paired.
// Without an application object the cursor is simply switched on or off, with no counting.
void CCmdTarget::BeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
    else
        vl::ui::SetWaitCursor(true);
}

void CCmdTarget::EndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
    else
        vl::ui::SetWaitCursor(false);
}

// Passes 0, which changes no count. Without an application object nothing is done.
void CCmdTarget::RestoreWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

// ---- CCmdUI -----------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pOther && m_pOther->m_hWnd) {
        // The focus is moved on before the control is disabled, since a disabled control would
        // otherwise keep the keyboard focus while taking no input.
        if (!bOn && CWnd::GetFocus() == m_pOther) {
            if (CWnd* parent = m_pOther->GetParent())
                if (CWnd* next = parent->GetNextDlgTabItem(m_pOther))
                    next->SetFocus();
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set even when there is no control to change, because DoUpdate reads it to see that an update
    // handler has decided on the state itself.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pOther && m_pOther->m_hWnd)
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (!m_pOther || !m_pOther->m_hWnd)
        return;
    // The text is compared first because updates are run again and again; writing the same text
    // each time would send WM_SETTEXT and repaint for nothing.
    CString current;
    m_pOther->GetWindowText(current);
    if (current != CString(lpszText))
        m_pOther->SetWindowText(lpszText);
}

// Runs the update handler for m_nID and, if asked, disables the control when nobody handles its
// command. The result tells only whether an update handler ran, not whether the control was
// disabled.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget)
        return FALSE;
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    const BOOL ran = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that called Enable, with either value, has the last word. Otherwise the target is
    // searched again for a command handler; the info argument makes that a search only, so the
    // command itself is not carried out.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info))
            Enable(FALSE);
    }
    return ran;
}

// ---- CWnd: basics -------------------------------------------------------------------------

const CWnd CWnd::wndTop;
// These four objects never get a window. SetWindowPos compares their addresses to recognise the
// special places in the stacking order, so a copy of one of them would not be recognised.
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

// Two cases: the object in charge of the window takes the window with it, while an object replaced
// by SubclassWindow just leaves the record and the window lives on.
CWnd::~CWnd()
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return;
    if (rec->wnd == this) {
        // The object goes before its window: end the window without calling
        // back into the (partly destroyed) object.
        DestroyWindow();
    } else {
        // Without this the record would keep a pointer to the dead object, and DestroyWindow would
        // later write its m_hWnd through it.
        std::erase(rec->retired, this);
    }
    m_hWnd = nullptr;
}

WindowRecord* CWnd::Record() const
{
    return RecordOf(m_hWnd);
}

// Gives the object now in charge of the window, which after SubclassWindow is not the one that
// created it. An unknown handle, or one whose window has ended, gives null.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    WindowRecord* rec = RecordOf(hWnd);
    return rec ? rec->wnd : nullptr;
}

// The same as FromHandle, which creates no temporary objects here: a handle either has a lasting
// CWnd or gives null.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return FromHandle(hWnd);
}

namespace {

QWidget* W(const CWnd* wnd)
{
    return WidgetOf(wnd);
}

// Looks for the nearest record from the widget upwards, so an inner widget of a composite control
// is reported as the control it belongs to.
CWnd* WndOfWidget(const QWidget* w)
{
    WindowRecord* rec = NearestRecord(w);
    return rec ? rec->wnd : nullptr;
}

// Sets a widget's geometry; a top-level window without a sizing frame
// (WS_THICKFRAME) keeps its size against the desktop's window manager.
void PlaceWidget(QWidget* w, const WindowRecord* rec, const QRect& r)
{
    if (w->isWindow() && rec && !(rec->style & WS_THICKFRAME)) {
        w->setMinimumSize(r.size());
        w->setMaximumSize(r.size());
    }
    w->setGeometry(r);
}

// Top-level windows are raised; the offscreen platform has no stacking.
void RaiseWindow(QWidget* w)
{
    if (!w->isWindow() || QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
}

// Whether the modal widget blocks input to the top-level widget w: w is not
// the modal widget and does not belong to it (as its child or a window it
// owns).
bool BlockedBy(const QWidget* modal, const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p == modal)
            return false;
    return true;
}

// The modal window that blocks input to the top-level widget w, if any.
QWidget* BlockingModal(const QWidget* w)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && w->isWindow() && BlockedBy(modal, w) ? modal : nullptr;
}

// Raises a window; a top-level window that a modal window blocks never
// comes above that modal window (as an owner stays below the windows it
// owns), so the modal window is raised after it.
void RaiseAboveBlocked(QWidget* w)
{
    RaiseWindow(w);
    if (QWidget* modal = BlockingModal(w))
        RaiseWindow(modal);
}

// Activates the top-level window of w, as the desktop does: a window that a
// modal window blocks cannot take the keyboard, so the modal window takes
// it (and comes up) instead.
void ActivateTop(QWidget* w, bool raise)
{
    QWidget* top = w->window();
    if (QWidget* modal = BlockingModal(top))
        top = modal;
    if (raise)
        RaiseWindow(top);
    top->activateWindow();
}

bool IsTopLevel(const WindowRecord* rec)
{
    return rec && rec->widget && rec->widget->isWindow();
}

// The active top-level window has been hidden or destroyed: as the desktop
// does, the keyboard goes to its owner (the window it was opened from) when
// no other window has taken it.
void ActivateOwner(HWND owner)
{
    WindowRecord* rec = RecordOf(owner);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w || QApplication::activeWindow() || !w->window()->isVisible())
        return;
    ActivateTop(w, false);
}

// The area a child gives up when it moves, hides or ends is uncovered in its parent, so the parent
// must erase before its next paint. Top-level windows uncover no parent and are skipped.
void NoteParentErase(QWidget* w)
{
    if (!w || w->isWindow())
        return;
    if (WindowRecord* pr = NearestRecord(w->parentWidget()))
        pr->erasePending = true;
}

// Children (windows) of a window in creation order.
std::vector<WindowRecord*> ChildRecords(const WindowRecord* rec)
{
    std::vector<WindowRecord*> out;
    if (!rec || !rec->widget)
        return out;
    // A child widget without a record is looked through, so windows placed inside a plain helper
    // widget are still found. The walk does not go below a widget that has a record: the result
    // holds direct children, not grandchildren.
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        for (QObject* o : parent->children()) {
            auto* cw = qobject_cast<QWidget*>(o);
            if (!cw || cw->isWindow())
                continue;
            if (WindowRecord* cr = RecordOf(cw))
                out.push_back(cr);
            else
                walk(cw);
        }
    };
    walk(rec->widget.data());
    return out;
}

// Sends WM_MOVE and WM_SIZE for what changed since the last report, and nothing when position and
// size are already known. The new value is stored before the message goes out, so a handler that
// moves or sizes the window again does not get the same report twice.
void SendSizeMove(CWnd* wnd, WindowRecord* rec)
{
    QWidget* w = rec->widget;
    if (!w)
        return;
    const HWND h = rec->handle;
    const QPoint p = w->geometry().topLeft();
    if (p != rec->reportedPos) {
        rec->reportedPos = p;
        // The position goes out as two signed 16-bit halves, since it can be negative: x = -5
        // becomes 0xFFFB in the low word, and PointOf turns it back into -5.
        CallWndProc(wnd, WM_MOVE, 0,
                    static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<short>(p.x())),
                                                 static_cast<WORD>(static_cast<short>(p.y())))));
    }
    // The WM_MOVE handler may have destroyed the window; rec and the widget must not be touched
    // after that.
    if (!RecordOf(h))
        return;
    const QSize s = w->size();
    if (s != rec->reportedSize) {
        rec->reportedSize = s;
        rec->erasePending = true;
        CallWndProc(wnd, WM_SIZE, SIZE_RESTORED,
                    static_cast<LPARAM>(MAKELONG(static_cast<WORD>(s.width()), static_cast<WORD>(s.height()))));
    }
}

void SetTextRaw(CWnd* wnd, WindowRecord* rec, LPCTSTR text)
{
    CallWndProc(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""));
    (void)rec;
}

} // namespace

// ---- creation ------------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

// Adds WS_CHILD whatever the caller passes, so a window made this way needs a parent with a
// widget; CreateEx fails without one.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, CRect(x, y, x + nWidth, y + nHeight),
                    FromHandle(hWndParent), nID, lpParam);
}

// Makes the record and the widget, then sends the creation messages in a fixed order: text,
// PreSubclassWindow, WM_CREATE, WM_MOVE and WM_SIZE, then showing. Fails when the object already
// has a window, off the user-interface thread, when PreCreateWindow refuses, or when a handler
// ends the window on the way.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    EnsureApplication();
    if (!OnUiThread())
        return FALSE;
    // Own copies keep the strings valid for the whole creation and turn null into empty text.
    std::wstring className = lpszClassName ? lpszClassName : L"";
    std::wstring title = lpszWindowName ? lpszWindowName : L"";
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = className.c_str();
    cs.lpszName = title.c_str();
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    // As on Windows, the menu field carries the control id of a child window; it is read back from
    // here after PreCreateWindow, which may change it.
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID));
    cs.lpCreateParams = lpParam;
    // PostNcDestroy runs even though no window was made, so that classes which free themselves
    // there do so on this path too.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // A changed pointer means that PreCreateWindow put in another name. It is copied into the
    // local string, which the rest of the creation uses.
    if (cs.lpszClass != className.c_str())
        className = cs.lpszClass ? cs.lpszClass : L"";
    if (cs.lpszName != title.c_str())
        title = cs.lpszName ? cs.lpszName : L"";
    const DWORD style = static_cast<DWORD>(cs.style);
    const bool child = (style & WS_CHILD) != 0;
    CWnd* parent = FromHandle(cs.hwndParent);
    QWidget* parentWidget = child && parent ? W(parent) : nullptr;
    // Checked before a record exists, so there is nothing to undo on this path.
    if (child && !parentWidget)
        return FALSE;

    WindowRecord* rec = NewRecord(this);
    rec->className = className;
    rec->style = style;
    rec->exStyle = cs.dwExStyle;
    rec->id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
    // The owner must be a top-level window. When the caller names a control, the loop climbs to
    // the window around it: a dialog opened with a button as its parent ends up owned by the frame
    // that holds the button.
    if (!child && parent) {
        WindowRecord* pr = RecordOf(parent);
        while (pr && !IsTopLevel(pr)) {
            QWidget* up = pr->widget ? pr->widget->parentWidget() : nullptr;
            pr = NearestRecord(up);
        }
        rec->owner = pr ? pr->handle : parent->m_hWnd;
    }
    const WindowClass* wc = FindWindowClass(className);
    // A registered class with a factory builds its own widget and supplies its default behaviour
    // through classProc and ctlColor. Any other class name, known or not, gets a plain bridged
    // widget.
    QWidget* w = nullptr;
    if (wc && wc->factory) {
        CreateParams p;
        p.wnd = this;
        p.className = className;
        p.text = title;
        p.style = style;
        p.exStyle = cs.dwExStyle;
        p.rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
        p.parent = parent;
        p.id = static_cast<UINT>(rec->id);
        p.parentWidget = parentWidget;
        w = wc->factory(p);
        rec->classProc = wc->classProc;
        rec->ctlColor = wc->ctlColor;
        rec->nativeControl = wc->nativeControl;
    } else {
        w = new Bridged<QWidget>(parentWidget);
    }
    // The factory gave no widget: the handle is cleared and the record dropped, so the object can
    // be used for another attempt.
    if (!w) {
        m_hWnd = nullptr;
        DropRecord(rec);
        return FALSE;
    }
    BindWidget(rec, w);
    // For widgets that are not native controls Qt must not fill the background, since erasing goes
    // through WM_ERASEBKGND. Mouse tracking is needed because Qt otherwise reports moves only
    // while a button is held.
    if (!rec->nativeControl) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setAttribute(Qt::WA_NoSystemBackground);
        w->setMouseTracking(true);
    }
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        // WS_CAPTION consists of two bits, one of which is WS_BORDER, so the whole mask is
        // compared. A window with WS_BORDER alone has no caption and is made frameless.
        if ((style & WS_CAPTION) != WS_CAPTION)
            flags |= Qt::FramelessWindowHint;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        // Changing the parent or the window flags hides a widget in Qt, so this comes before the
        // showing at the end. Deletion on close is switched off because DestroyWindow decides when
        // the widget goes.
        w->setParent(nullptr);
        w->setWindowFlags(flags);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    PlaceWidget(w, rec, QRect(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0)));
    if (style & WS_DISABLED)
        w->setEnabled(false);
    if (!child && rec->owner) {
        if (WindowRecord* orec = RecordOf(rec->owner); orec && orec->widget) {
            // Asking for winId makes Qt create the native window; before that windowHandle would
            // be null and the link to the owner could not be set.
            w->winId();
            if (QWindow* ow = orec->widget->window()->windowHandle(); ow && w->windowHandle())
                w->windowHandle()->setTransientParent(ow);
        }
    }
    // The handle is kept in a local because each of the following steps runs code of derived
    // classes that may destroy the window. RecordOf(h) then gives null, and rec must not be used
    // again without that check.
    const HWND h = m_hWnd;
    SetTextRaw(this, rec, title.c_str());
    PreSubclassWindow();
    if (!RecordOf(h))
        return FALSE;
    // A handler refuses the creation by returning -1. The window is then taken down in full, so
    // WM_DESTROY and WM_NCDESTROY are still sent.
    if (CallWndProc(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    rec = RecordOf(h);
    if (!rec)
        return FALSE;
    SendSizeMove(this, rec);
    if (!RecordOf(h))
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    // The show handlers may have ended the window too, hence the last look at the handle instead
    // of a plain TRUE.
    return m_hWnd != nullptr;
}

// Ends a window in the order owned windows, WM_DESTROY, children, WM_NCDESTROY, record, widget,
// PostNcDestroy. Handlers run between these steps and may end windows themselves, so the record is
// looked up by handle after each of them. TRUE is also returned when the window vanished on the
// way.
BOOL CWnd::DestroyWindow()
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return FALSE;
    // This object was replaced by SubclassWindow; the request goes to the object in charge, which
    // gets the messages.
    if (rec->wnd != this)
        return rec->wnd ? rec->wnd->DestroyWindow() : FALSE;
    // A handler of WM_DESTROY may call DestroyWindow again; the flag makes that inner call return
    // at once instead of starting a second round.
    if (rec->destroying)
        return FALSE;
    rec->destroying = true;
    const HWND h = m_hWnd;
    // A modal loop of this window would otherwise keep running with no window left. Its caller
    // gets -1.
    if (rec->modalLoop)
        EndModalLoop(-1);

    // Owned top-level windows go first, then the window itself, then its children.
    // They are collected by handle and looked up again one by one: destroying
    // one can destroy others (the windows it owns in turn), whose records are
    // then gone.
    std::vector<HWND> owned;
    for (WindowRecord* r : RecordsOwnedBy(h))
        if (IsTopLevel(r))
            owned.push_back(r->handle);
    for (HWND oh : owned)
        if (WindowRecord* r = RecordOf(oh); r && r->wnd && !r->destroying)
            r->wnd->DestroyWindow();
    CallWndProc(this, WM_DESTROY, 0, 0);
    rec = RecordOf(h);
    if (!rec)
        return TRUE;
    // The children are gathered only now, after WM_DESTROY, so handlers of the parent still find
    // all their controls, and controls added or removed by that handler are counted correctly.
    std::vector<HWND> children;
    for (WindowRecord* cr : ChildRecords(rec))
        children.push_back(cr->handle);
    for (HWND ch : children)
        if (WindowRecord* cr = RecordOf(ch); cr && cr->wnd && !cr->destroying)
            cr->wnd->DestroyWindow();
    rec = RecordOf(h);
    if (!rec)
        return TRUE;
    // Timers and the mouse grab refer to the window by handle and widget, so they are ended while
    // both still exist.
    StopAllTimers(rec);
    if (QWidget* w = rec->widget; w && QWidget::mouseGrabber() == w)
        w->releaseMouse();
    CallWndProc(this, WM_NCDESTROY, 0, 0);
    rec = RecordOf(h);
    if (!rec)
        return TRUE;

    // What is needed after DropRecord is copied out first, because rec is gone from then on.
    // Whether the window was active must also be read before its widget is hidden or deleted.
    QWidget* w = rec->widget;
    const bool active = w && w->isWindow() && QApplication::activeWindow() == w;
    const HWND owner = rec->owner;
    std::vector<CWnd*> retired = rec->retired;
    std::vector<CWnd*> layerOwned = rec->layerOwned;
    if (w)
        NoteParentErase(w);
    // Objects replaced by SubclassWindow still hold the handle; clearing it stops them from
    // referring to a window that has ended.
    for (CWnd* r : retired)
        r->m_hWnd = nullptr;
    m_hWnd = nullptr;
    DropRecord(rec);
    if (w) {
        // While EventDepth() is above zero, code of this very widget may still be on the call
        // stack, so it is hidden now and deleted later by the event loop. Otherwise it can go at
        // once.
        if (EventDepth() > 0) {
            w->hide();
            w->deleteLater();
        } else {
            delete w;
        }
        if (active)
            ActivateOwner(owner);
    }
    // Worked out before PostNcDestroy, because an override may delete this object. From there on
    // only local variables are used, and the address is compared but not followed.
    const bool selfOwned = std::find(layerOwned.begin(), layerOwned.end(), this) != layerOwned.end();
    PostNcDestroy();
    for (CWnd* o : layerOwned)
        if (o != this)
            delete o;
    // Must stay the last use of the object: when the record's layerOwned list contains this object
    // itself, it is freed here.
    if (selfOwned)
        delete this;
    return TRUE;
}

void vl::ui::detail::EndOpenWindows()
{
    if (!OnUiThread())
        return;
    // Top-level windows end with their children and the windows they own;
    // a window made while another ends is found in the next round.
    for (int round = 0; round < 8; ++round) {
        std::vector<HWND> open;
        // Records without a widget count as well; no parent window would take them along.
        for (WindowRecord* r : AllRecords())
            if (!r->destroying && (IsTopLevel(r) || !r->widget))
                open.push_back(r->handle);
        if (open.empty())
            break;
        // Ending one window can end others in the list, so each handle is looked up again before
        // use.
        for (HWND h : open)
            if (WindowRecord* r = RecordOf(h); r && r->wnd && !r->destroying)
                r->wnd->DestroyWindow();
    }
    // Widgets handed to deleteLater need an event loop to be deleted, and there may be none left
    // to run. The pending deletions are therefore carried out here, unless an event is still being
    // handled.
    if (EventDepth() == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Puts this object in charge of an existing window. The former object goes onto the retired list
// and keeps its handle, so that UnsubclassWindow can put it back. Refused when this object already
// has a window or the handle is unknown.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec || m_hWnd)
        return FALSE;
    if (rec->wnd && rec->wnd != this)
        rec->retired.push_back(rec->wnd);
    rec->wnd = this;
    m_hWnd = hWnd;
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    CWnd* item = pParent->GetDlgItem(static_cast<int>(nID));
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// Hands the window back to the object that was replaced last: after A, then B, then C took it
// over, C's call puts B in charge. Only the object in charge may do this; others get null and
// nothing changes. With no former object the window stays without one.
HWND CWnd::UnsubclassWindow()
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec || rec->wnd != this)
        return nullptr;
    const HWND h = m_hWnd;
    CWnd* previous = nullptr;
    if (!rec->retired.empty()) {
        previous = rec->retired.back();
        rec->retired.pop_back();
    }
    rec->wnd = previous;
    m_hWnd = nullptr;
    return h;
}

// ---- messages ------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// A missing control gives 0, which the caller cannot tell from a control that answered 0.
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* item = GetDlgItem(nID);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage()
{
    return CurrentMessage();
}

// Offers the message to the target window first, then to each parent up to and including hWndStop.
// The first one that returns TRUE has used it up. For pop-up windows GetParent gives the owner, so
// the walk can pass from a pop-up to the window that owns it.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* wnd = FromHandle(h))
            if (wnd->PreTranslateMessage(pMsg))
                return TRUE;
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

// The entry for messages to an object: OnWndMsg tries the handlers, and what they leave goes to
// DefWindowProc.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Repeats the default processing for the message now being handled, with its original parameters.
// Outside a message there is none, and the result is 0.
LRESULT CWnd::Default()
{
    const MSG* m = CurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

// Ordinary messages are looked up before registered ones. The entry found is run once and its
// result stored; the ex flag plays no part here.
BOOL CWnd::DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    MsgArgs a;
    a.message = message;
    a.wParam = wParam;
    a.lParam = lParam;
    const MessageMapEntry* e = FindEntry(MapEntryKind::Message, message, 0, 0);
    if (!e)
        e = FindEntry(MapEntryKind::Registered, message, 0, 0);
    if (!e)
        return FALSE;
    *pResult = e->handler(this, a);
    return TRUE;
}

// Commands and notifications have their own routes through OnCommand and OnNotify. For the rest
// the message map comes first and the virtual handlers second, so a map entry takes the place of
// the matching On... method unless it calls the method itself.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        *pResult = 0;
        return OnNotify(wParam, lParam, pResult);
    }
    if (DispatchMap(message, wParam, lParam, pResult))
        return TRUE;
    return DispatchStandard(message, wParam, lParam, pResult);
}

namespace {
// The halves are read as signed numbers, because the mouse can be left of or above the window
// while it is captured: 0xFFFB means -5, not 65531.
CPoint PointOf(LPARAM l)
{
    return CPoint(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l))),
                  static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l))));
}
} // namespace

// Unpacks the parameters and calls the virtual handler. A listed message counts as handled here
// even when nobody overrides its method: the base versions call Default, which brings it to
// DefWindowProc. Returning FALSE for the others lets WindowProc do that.
BOOL CWnd::DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT& r = *pResult;
    r = 0;
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;
    case WM_SIZE:
        OnSize(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_MOVE: {
        const CPoint p = PointOf(lParam);
        OnMove(p.x, p.y);
        return TRUE;
    }
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return TRUE;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(flags, PointOf(lParam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, PointOf(lParam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(flags, PointOf(lParam)); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, PointOf(lParam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, PointOf(lParam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(flags, PointOf(lParam)); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, PointOf(lParam)); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, PointOf(lParam)); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(flags, PointOf(lParam)); return TRUE;
    case WM_MBUTTONDBLCLK: OnMButtonDblClk(flags, PointOf(lParam)); return TRUE;
    case WM_MOUSEWHEEL:
        // The wheel distance is signed as well: turning back by one notch arrives as 0xFF88 and
        // must be read as -120.
        r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
        return TRUE;
    case WM_KEYDOWN:
        OnKeyDown(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_KEYUP:
        OnKeyUp(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_CHAR:
        OnChar(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(flags, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The colour messages are numbered in a row from WM_CTLCOLORMSGBOX (0x0132), so the
        // difference is the type the handler expects: WM_CTLCOLOREDIT (0x0133) gives 1 and
        // WM_CTLCOLORSTATIC (0x0138) gives 6.
        r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                 FromHandle(reinterpret_cast<HWND>(lParam)),
                                                 message - WM_CTLCOLORMSGBOX));
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // The control that sent the message gets the first chance to handle it through its
        // reflected entries; the parent's method runs only if it does not.
        CWnd* ctrl = FromHandle(reinterpret_cast<HWND>(lParam));
        if (ctrl && ctrl != this && ctrl->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
        // The sender is a scroll bar or slider; its class derives from CWnd alone.
        auto* bar = reinterpret_cast<CScrollBar*>(ctrl);
        if (message == WM_HSCROLL)
            OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
        else
            OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
        return TRUE;
    }
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        r = TRUE;
        return TRUE;
    case WM_GETDLGCODE: r = OnGetDlgCode(); return TRUE;
    case WM_SETTINGCHANGE: OnSettingChange(flags, reinterpret_cast<LPCTSTR>(lParam)); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(flags, lParam); return TRUE;
    default: return FALSE;
    }
}

// With a control handle in lParam the control itself is asked first, then the command is routed
// with the notification code from the high word. TRUE ends the matter; FALSE lets the message go
// on to DefWindowProc.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const auto ctrl = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (ctrl) {
        CWnd* child = FromHandle(ctrl);
        LRESULT r = 0;
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    } else {
        // Without a control the command comes from a menu or an accelerator. The high word, which
        // is 1 for accelerators, is no notification code then, so CN_COMMAND is used for both.
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Asks the sending control first, then routes through OnCmdMsg. The handler gets pResult in the
// AFX_NOTIFY, so its answer reaches the sender that way and not through the return value.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    if (CWnd* child = FromHandle(hdr->hwndFrom); child && child != this)
        if (child->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, pResult))
            return TRUE;
    AFX_NOTIFY notify{pResult, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(MAKELONG(LOWORD(hdr->code), WM_NOTIFY)),
                    &notify, nullptr);
}

// The virtual step between a parent and its control: overriding it lets a control class see its
// own notifications before the reflected map entries do.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs the entries by which a control handles messages it sent to its parent. Returns TRUE when
// the control dealt with the message, in which case the parent does not handle it.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    MsgArgs a;
    a.message = message;
    a.wParam = wParam;
    a.lParam = lParam;
    // Callers may pass no place for the result; the handlers get this local one, so they can write
    // to it without a check.
    LRESULT scratch = 0;
    a.result = pResult ? pResult : &scratch;
    switch (message) {
    case WM_COMMAND: {
        a.code = HIWORD(wParam);
        a.id = LOWORD(wParam);
        // As in OnCmdMsg, an ex entry that returns 0 does not end the matter: further entries are
        // tried, and if none accepts, the parent gets the message.
        return ForEachEntry(this, GetMessageMap(), [&](const MessageMapEntry& e) {
            if (e.kind != MapEntryKind::ReflectControl || e.code != a.code)
                return false;
            const LRESULT r = e.handler(this, a);
            return !e.ex || r != 0;
        });
    }
    case WM_NOTIFY: {
        a.nmhdr = reinterpret_cast<NMHDR*>(lParam);
        if (!a.nmhdr)
            return FALSE;
        a.code = a.nmhdr->code;
        a.id = static_cast<UINT>(a.nmhdr->idFrom);
        return ForEachEntry(this, GetMessageMap(), [&](const MessageMapEntry& e) {
            if (e.kind != MapEntryKind::ReflectNotify || e.code != a.code)
                return false;
            const LRESULT r = e.handler(this, a);
            return !e.ex || r != 0;
        });
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // One map entry serves all the colour messages; it is filed under WM_CTLCOLORSTATIC
        // whatever the control is. The actual type reaches the handler in a.code.
        const MessageMapEntry* e = FindEntry(MapEntryKind::ReflectMessage, WM_CTLCOLORSTATIC, 0, 0);
        if (!e)
            return FALSE;
        a.code = message - WM_CTLCOLORMSGBOX;
        a.dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        const LRESULT brush = e->handler(this, a);
        // A null brush means that the control does not want to choose, so the parent's own handler
        // decides the colours.
        if (!brush)
            return FALSE;
        *a.result = brush;
        return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const MessageMapEntry* e = FindEntry(MapEntryKind::ReflectMessage, message, 0, 0);
        if (!e)
            return FALSE;
        e->handler(this, a);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandle(hWndChild);
    const MSG* m = CurrentMessage();
    if (!child || !m)
        return FALSE;
    return child->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Default behaviour in layers, from special to general: the procedure of the window class, the
// rules for windows that are not native controls, Qt's own handling, and last the answers in the
// second switch. The first layer that takes the message ends the search.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return 0;
    if (rec->classProc) {
        LRESULT r = 0;
        if (rec->classProc(this, message, wParam, lParam, &r))
            return r;
    }
    if (!rec->nativeControl) {
        switch (message) {
        case WM_LBUTTONDBLCLK:
            // A window that does not handle double clicks gets the second press as an ordinary
            // one, so fast clicking on a drawn button still counts each click.
            return CallWndProc(this, WM_LBUTTONDOWN, wParam, lParam);
        case WM_RBUTTONDBLCLK:
            return CallWndProc(this, WM_RBUTTONDOWN, wParam, lParam);
        case WM_MBUTTONDBLCLK:
            return CallWndProc(this, WM_MBUTTONDOWN, wParam, lParam);
        case WM_MOUSEWHEEL:
            // Unhandled wheel turns go to the parent, as on Windows.
            if (!IsTopLevel(rec))
                if (CWnd* parent = GetParent())
                    return parent->SendMessage(WM_MOUSEWHEEL, wParam, lParam);
            return 0;
        default:
            break;
        }
    }
    // For messages that stand for a Qt event this lets the widget do what it does on its own; only
    // messages it does not take go on to the switch below.
    if (CallQtDefault(rec, message))
        return 0;
    switch (message) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCTSTR>(lParam);
        // The record holds the text, and the next two messages answer from it. The widget only
        // shows it, as a window title or by repainting.
        rec->text = text ? text : L"";
        if (QWidget* w = rec->widget) {
            if (w->isWindow())
                w->setWindowTitle(ToQt(rec->text));
            else if (!rec->nativeControl)
                w->update();
        }
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(rec->text.size());
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPTSTR>(lParam);
        const auto max = static_cast<std::size_t>(wParam);
        if (!buf || max == 0)
            return 0;
        // One place is kept for the closing zero: with room for 4 characters, the text "Hello" is
        // stored as "Hel" and the result is 3, without the zero.
        const std::size_t n = std::min(max - 1, rec->text.size());
        std::wmemcpy(buf, rec->text.data(), n);
        buf[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT: {
        // A null font clears the entry, so WM_GETFONT falls back to the window's own font or the
        // default one.
        auto font = reinterpret_cast<HFONT>(wParam);
        rec->font = font ? CFont::FromHandle(font) : nullptr;
        if (QWidget* w = rec->widget) {
            w->setFont(QFontOf(font));
            if (LOWORD(static_cast<DWORD_PTR>(lParam)))
                w->update();
        }
        return 0;
    }
    case WM_GETFONT:
        // The font that was set wins over the window's own font; a window with neither reports the
        // default, so the answer is not tied to a font having been set.
        if (rec->font)
            return reinterpret_cast<LRESULT>(static_cast<HFONT>(*rec->font));
        if (rec->ownFont)
            return reinterpret_cast<LRESULT>(static_cast<HFONT>(*rec->ownFont));
        return reinterpret_cast<LRESULT>(DefaultGuiFont());
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND: {
        // A negative colour index stands for no background; returning 0 tells the sender that
        // nothing was erased.
        if (rec->background < 0)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(rec->background));
        return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Edit fields and lists get the window colour, other controls the button-face colour. The
        // text background in the DC is set to the same colour as the brush, so text does not stand
        // on a differently coloured strip.
        const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        const int bg = field ? COLOR_WINDOW : COLOR_BTNFACE;
        auto dc = reinterpret_cast<HDC>(wParam);
        ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, GetSysColor(bg));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(bg));
    }
    default:
        return 0;
    }
}

// ---- default handlers ---------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// This and the plain handlers below pass on to Default, which uses the stored message and not the
// arguments. An override that calls its base method with changed arguments therefore does not
// change the default behaviour; one that does not call it suppresses that behaviour.
void CWnd::OnDestroy() { Default(); }
// The end of the main window ends the application. The pointer is cleared first, so code running
// later does not find a window that is going away. An override must call this version to keep that
// effect.
void CWnd::OnNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    Default();
}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    // The control is offered its own colour message before the parent's default applies. A parent
    // that overrides this method and does not call it takes the choice away from its controls.
    const MSG* m = CurrentMessage();
    if (pWnd && pWnd != this && m) {
        LRESULT r = 0;
        if (pWnd->OnChildNotify(m->message, m->wParam, m->lParam, &r))
            return reinterpret_cast<HBRUSH>(r);
    }
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const MSG* m = CurrentMessage();
    // Owner-drawn controls get the chance to draw themselves. Menu items are left out, since their
    // hwndItem names a menu and not a window.
    if (lpDrawItemStruct && m && lpDrawItemStruct->CtlType != ODT_MENU)
        if (CWnd* ctrl = FromHandle(lpDrawItemStruct->hwndItem); ctrl && ctrl != this) {
            LRESULT r = 0;
            if (ctrl->OnChildNotify(m->message, m->wParam, m->lParam, &r))
                return;
        }
    Default();
}

// ---- timers -----------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Without a window no timer is started and 0 is returned, the sign of failure.
    return m_hWnd ? StartTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return StopTimer(m_hWnd, nIDEvent) ? TRUE : FALSE;
}

// ---- state ----------------------------------------------------------------------------------

namespace {

// Undoes ShowOverModalWindow, and only that: a window made modal in another way has no
// modalOverModal mark and keeps its state.
void EndShowOverModalWindow(QWidget* w, WindowRecord* rec)
{
    if (!rec->modalOverModal)
        return;
    rec->modalOverModal = false;
    w->setWindowModality(Qt::NonModal);
}

// A window opened while a modal window runs (a tool window a command
// opened over a dialog) would stay behind the modal window's block: it
// could be seen but not used or closed. It runs modal itself, above the
// other one, until it is hidden; the main window is never made modal, and
// pop-ups (lists, menus, tips) take their input as pop-ups.
void ShowOverModalWindow(QWidget* w, WindowRecord* rec)
{
    EndShowOverModalWindow(w, rec);   // hidden the last time by other means
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !w->isWindow() || w->windowModality() != Qt::NonModal || !BlockedBy(modal, w))
        return;
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd == rec->handle)
        return;
    w->setWindowModality(Qt::ApplicationModal);
    rec->modalOverModal = true;
}

} // namespace

// Any value but SW_HIDE makes the window visible. The return value tells whether it was shown
// before, not whether the call worked, so FALSE is normal for the first showing.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w)
        return FALSE;
    const HWND h = m_hWnd;
    // isHidden looks at the window's own state. isVisible would also be false for a shown child in
    // a hidden parent, and a call to show it would then look like a change.
    const bool was = !w->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    if (show != was) {
        // Sent before the widget changes and only on a real change. The handler may destroy the
        // window, so its handle is checked again.
        CallWndProc(rec->wnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!RecordOf(h))
            return was;
    }
    if (!show)
        NoteParentErase(w);
    if (show && w->isWindow() && (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE)) {
        const CSize screen = GetScreenSize();
        PlaceWidget(w, rec, QRect(0, 0, screen.cx, screen.cy));
    }
    // The modality must be set while the widget is still hidden, since Qt applies a change only
    // when a window is shown.
    if (show && !was)
        ShowOverModalWindow(w, rec);
    // Both facts are read before the widget is hidden: hiding takes the activation away, and
    // EndShowOverModalWindow clears the mark.
    const bool overModal = rec->modalOverModal;
    const bool active = w->isWindow() && QApplication::activeWindow() == w;
    w->setVisible(show);
    if (!show && was) {
        EndShowOverModalWindow(w, rec);
        // The keyboard goes back to the modal window it was opened over.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && overModal && active)
            ActivateTop(modal, true);
        else if (active)
            ActivateOwner(rec->owner);
    }
    // The three excluded commands show a window without taking the keyboard from the one in use;
    // no raising is done for them either.
    if (show && w->isWindow() && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE &&
        nCmdShow != SW_SHOWMINNOACTIVE) {
        RaiseAboveBlocked(w);
        ActivateTop(w, false);
    }
    if (show != was) {
        if (WindowRecord* r = RecordOf(h)) {
            // Reports position and size now if they changed while the window was hidden. Its
            // handlers may end the window, hence the second look before the control-bar notice.
            if (show)
                SendSizeMove(r->wnd, r);
            if (RecordOf(h) && r->wnd)
                ControlBarVisibilityChanged(r->wnd);
        }
    }
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = W(this);
    return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // The message is sent only when the enabled state differs from the one asked for. As on
    // Windows, the result tells whether the window was disabled before the call.
    QWidget* w = W(this);
    if (!w)
        return FALSE;
    const bool wasDisabled = !w->isEnabled();
    const bool changed = (bEnable != FALSE) != w->isEnabled();
    w->setEnabled(bEnable != FALSE);
    if (changed)
        CallWndProc(FromHandle(m_hWnd), WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = W(this);
    return w && w->isEnabled();
}

DWORD CWnd::GetStyle() const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return 0;
    // The stored visible and disabled bits can be out of date, since the widget changes without
    // them; they are removed and worked out again from the widget.
    DWORD s = rec->style & ~(WS_VISIBLE | WS_DISABLED);
    if (QWidget* w = rec->widget) {
        if (!w->isHidden())
            s |= WS_VISIBLE;
        // This attribute marks a widget that was disabled itself. isEnabled would also be false
        // when only a parent is disabled, which is not part of this window's style.
        if (w->testAttribute(Qt::WA_ForceDisabled))
            s |= WS_DISABLED;
    }
    return s;
}

DWORD CWnd::GetExStyle() const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    return rec ? rec->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return FALSE;
    STYLESTRUCT ss;
    ss.styleOld = GetStyle();
    // Bits are removed first and then added, so a bit named in both ends up set. From 0x50000000
    // (child, visible), removing WS_VISIBLE and adding WS_DISABLED gives 0x48000000.
    ss.styleNew = (ss.styleOld & ~dwRemove) | dwAdd;
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    rec->style = ss.styleNew;
    if (QWidget* w = rec->widget) {
        // The exclusive-or leaves just the bits that changed, so the widget is touched only for
        // those two states and only when they differ.
        if ((ss.styleNew ^ ss.styleOld) & WS_VISIBLE)
            w->setVisible((ss.styleNew & WS_VISIBLE) != 0);
        if ((ss.styleNew ^ ss.styleOld) & WS_DISABLED)
            w->setEnabled((ss.styleNew & WS_DISABLED) == 0);
    }
    CallWndProc(FromHandle(m_hWnd), WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    // Extra flags ask for a SetWindowPos that neither moves, sizes nor restacks the window;
    // SWP_FRAMECHANGED, for example, makes it repaint with the new style.
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return FALSE;
    STYLESTRUCT ss;
    ss.styleOld = rec->exStyle;
    ss.styleNew = (rec->exStyle & ~dwRemove) | dwAdd;
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    rec->exStyle = ss.styleNew;
    CallWndProc(FromHandle(m_hWnd), WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE),
                reinterpret_cast<LPARAM>(&ss));
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// ---- size and position --------------------------------------------------------------------------

namespace {
// A window moved while something is painting: Qt paints the moved window at
// its new place in this pass; the place it left is painted again afterwards.
void RepaintAfterPaint(QWidget* w, const QRect& oldGeometry)
{
    if (EventDepth() == 0 || w->isWindow())
        return;
    // The guarded pointer becomes null if the parent is deleted before the delayed function runs,
    // so that case is simply skipped.
    QPointer<QWidget> parent = w->parentWidget();
    if (!parent)
        return;
    RunSoon([parent, oldGeometry] {
        if (parent) {
            if (WindowRecord* pr = RecordOf(parent.data()))
                pr->erasePending = true;
            parent->update(oldGeometry);
        }
    });
}
} // namespace

// Coordinates are relative to the parent for a child and to the screen for a top-level window. A
// negative size counts as 0.
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w)
        return;
    const QRect old = w->geometry();
    const QRect next(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    // The parent is marked and the old place remembered before or with the move, since both
    // concern the area the window leaves.
    if (old != next) {
        NoteParentErase(w);
        PlaceWidget(w, rec, next);
        RepaintAfterPaint(w, old);
    }
    // Called even when the geometry is unchanged, because an earlier change may not have been
    // reported yet; SendSizeMove sends nothing if it has.
    if (WindowRecord* r = RecordOf(m_hWnd))
        SendSizeMove(r->wnd, r);
    if (bRepaint && RecordOf(m_hWnd))
        w->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// Does its work in the order move, stack, show or hide, repaint. Values excluded by a flag are
// ignored, so callers may pass 0 for them.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w)
        return FALSE;
    const HWND h = m_hWnd;
    const QRect g = w->geometry();
    // A part that is not to change is filled in from the current geometry, so one MoveWindow call
    // covers moving, sizing or both.
    const int nx = (nFlags & SWP_NOMOVE) ? g.x() : x;
    const int ny = (nFlags & SWP_NOMOVE) ? g.y() : y;
    const int ncx = (nFlags & SWP_NOSIZE) ? g.width() : cx;
    const int ncy = (nFlags & SWP_NOSIZE) ? g.height() : cy;
    // True unless both SWP_NOMOVE and SWP_NOSIZE are given; with both there is nothing to move and
    // no messages are sent.
    if (!(nFlags & (SWP_NOMOVE | SWP_NOSIZE)) || (nFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        MoveWindow(nx, ny, ncx, ncy, !(nFlags & SWP_NOREDRAW));
    if (!RecordOf(h))
        return FALSE;
    if (!(nFlags & SWP_NOZORDER)) {
        // Null means the top, as HWND_TOP does on Windows, so callers that want the order
        // unchanged must pass SWP_NOZORDER. For wndNoTopMost nothing is restacked.
        if (pWndInsertAfter == &wndTop || pWndInsertAfter == &wndTopMost || pWndInsertAfter == nullptr) {
            RaiseAboveBlocked(w);
        } else if (pWndInsertAfter == &wndBottom) {
            w->lower();
        } else if (pWndInsertAfter != &wndNoTopMost) {
            // Places the window directly below the other one. This works only between widgets of
            // the same parent, so others are left alone.
            if (QWidget* after = W(pWndInsertAfter); after && after->parentWidget() == w->parentWidget())
                w->stackUnder(after);
        }
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    if ((nFlags & SWP_FRAMECHANGED) && RecordOf(h))
        Invalidate();
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = W(this)) {
        RaiseAboveBlocked(w);
        if (w->isWindow())
            ActivateTop(w, false);
    }
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    QWidget* w = W(this);
    if (!w) {
        *lpRect = RECT{};
        return;
    }
    // geometry excludes the frame drawn by the desktop, so for top-level windows the window
    // rectangle has the size of the client area.
    const QPoint tl = w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    QWidget* w = W(this);
    *lpRect = w ? RECT{0, 0, w->width(), w->height()} : RECT{};
}

namespace {
// The screen position of the client area's corner, found by the same rule as in GetWindowRect, so
// the conversions below agree with it. For a window at (100, 50) the client point (10, 5) is (110,
// 55) on the screen and back.
QPoint Origin(const QWidget* w)
{
    return w->isWindow() ? w->geometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
}
} // namespace

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* w = W(this);
    if (!w || !lpPoint)
        return;
    const QPoint o = Origin(w);
    lpPoint->x += o.x();
    lpPoint->y += o.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    QWidget* w = W(this);
    if (!w || !lpRect)
        return;
    const QPoint o = Origin(w);
    ::OffsetRect(lpRect, o.x(), o.y());
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* w = W(this);
    if (!w || !lpPoint)
        return;
    const QPoint o = Origin(w);
    lpPoint->x -= o.x();
    lpPoint->y -= o.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    QWidget* w = W(this);
    if (!w || !lpRect)
        return;
    const QPoint o = Origin(w);
    ::OffsetRect(lpRect, -o.x(), -o.y());
}

// Goes by way of screen coordinates. A null target leaves the result in them, which matches
// mapping to the desktop.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ClientToScreen(lpRect);
    if (pwndTo)
        pwndTo->ScreenToClient(lpRect);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; lpPoint && i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    QWidget* w = W(this);
    if (!w)
        return;
    CRect area;
    // A top-level window is centred on its owner, a child in its parent. When there is none, the
    // screen is used.
    CWnd* around = pAlternateOwner ? pAlternateOwner : (w->isWindow() ? GetOwner() : GetParent());
    if (around && W(around)) {
        around->GetWindowRect(&area);
        // A child is placed in its parent's coordinates, so the screen rectangle is converted
        // before the middle is worked out.
        if (!w->isWindow())
            GetParent()->ScreenToClient(&area);
    } else {
        const CSize s = GetScreenSize();
        area = CRect(0, 0, s.cx, s.cy);
    }
    // Half of the free space goes to each side: an area 800 wide starting at 100 and a window 300
    // wide give 100 + 250 = 350. A window larger than the area gets a negative offset and sticks
    // out on both sides.
    const int x = area.left + (area.Width() - w->width()) / 2;
    const int y = area.top + (area.Height() - w->height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- text and font ------------------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : L""));
}

// Goes through SendMessage, so a control that answers WM_GETTEXT itself gives its live text.
// nMaxCount includes the closing zero.
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    if (!lpszStringBuf || nMaxCount <= 0)
        return 0;
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                           reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    // One more character than the length makes room for the zero. The buffer is then cut to what
    // was really copied, which may be shorter than announced.
    std::wstring buf(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = GetWindowText(buf.data(), n + 1);
    buf.resize(static_cast<std::size_t>(std::max(got, 0)));
    rString = CString(std::move(buf));
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    auto h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

// Returns the icon that was in the slot, which the caller may want to free or restore. Big and
// small icon are stored apart, but either one becomes the widget's icon, so the last one set is
// shown. Null empties the slot and leaves the shown icon as it is.
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return nullptr;
    HICON& slot = bBigIcon ? rec->iconBig : rec->iconSmall;
    HICON old = slot;
    slot = hIcon;
    if (rec->widget && rec->widget->isWindow() && hIcon) {
        const QImage img = QImageOfIcon(hIcon);
        if (!img.isNull())
            rec->widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
    }
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    return rec ? (bBigIcon ? rec->iconBig : rec->iconSmall) : nullptr;
}

// ---- painting -------------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w)
        return;
    const QRect area = lpRect ? QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                                      lpRect->bottom - lpRect->top)
                              : w->rect();
    // With bErase the whole window is marked for erasing before the next paint; without it the
    // area is added to keepRegion instead. The repaint itself is only scheduled here, and Qt joins
    // several requests into one.
    if (bErase)
        rec->erasePending = true;
    else
        rec->keepRegion += area;
    w->update(area);
}

void CWnd::ValidateRect(LPCRECT)
{
    // Qt cannot withdraw a scheduled repaint; the window is simply painted.
}

void CWnd::UpdateWindow()
{
    QWidget* w = W(this);
    // Paints at once only while no event is being handled, since painting from inside a paint is
    // not allowed in Qt. In the other case a repaint already scheduled still comes later.
    if (w && w->isVisible() && EventDepth() == 0)
        w->repaint();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags)
{
    QWidget* w = W(this);
    if (!w)
        return FALSE;
    // The children are only marked: the flags for painting at once are taken off for them, and a
    // single UpdateWindow at the end does the painting. The region argument is not used.
    if (flags & RDW_INVALIDATE) {
        InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
        if (flags & RDW_ALLCHILDREN)
            for (WindowRecord* cr : ChildRecords(RecordOf(m_hWnd)))
                if (cr->wnd)
                    cr->wnd->RedrawWindow(nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    // Switching updates on again makes Qt repaint the widget, so what changed in between appears
    // without a separate Invalidate.
    if (QWidget* w = W(this))
        w->setUpdatesEnabled(bRedraw != FALSE);
}

// Each DC obtained here must be given back through ReleaseDC. Null is returned when there is no
// window.
CDC* CWnd::GetDC()
{
    QWidget* w = W(this);
    return w ? AcquireWindowDC(w) : nullptr;
}

// Window and client area are the same size here, as GetWindowRect shows, so the same DC serves
// both.
CDC* CWnd::GetWindowDC()
{
    return GetDC();
}

int CWnd::ReleaseDC(CDC* pDC)
{
    if (!pDC)
        return 0;
    ReleaseWindowDC(pDC);
    return 1;
}

// ---- focus and capture ---------------------------------------------------------------------------

CWnd* CWnd::SetFocus()
{
    CWnd* old = GetFocus();
    if (QWidget* w = W(this)) {
        if (w->isWindow())
            ActivateTop(w, false);
        w->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus()
{
    return WndOfWidget(QApplication::focusWidget());
}

CWnd* CWnd::SetCapture()
{
    CWnd* old = GetCapture();
    if (QWidget* w = W(this))
        w->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture()
{
    return WndOfWidget(QWidget::mouseGrabber());
}

CWnd* CWnd::GetActiveWindow()
{
    return WndOfWidget(QApplication::activeWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* old = GetActiveWindow();
    if (QWidget* w = W(this))
        ActivateTop(w, false);
    return old;
}

// Unlike SetActiveWindow this also raises the window. If a modal window blocks it, ActivateTop
// brings up the modal one instead.
BOOL CWnd::SetForegroundWindow()
{
    QWidget* w = W(this);
    if (!w)
        return FALSE;
    ActivateTop(w, true);
    return TRUE;
}

CWnd* CWnd::GetForegroundWindow()
{
    return GetActiveWindow();
}

// ---- relations ----------------------------------------------------------------------------------

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    QWidget* w = rec ? rec->widget.data() : nullptr;
    if (!w)
        return nullptr;
    CWnd* old = GetParent();
    // A top-level window stays one: only its owner changes, and null is allowed there. A child
    // must get a parent that has a widget, or nothing happens.
    if (w->isWindow()) {
        rec->owner = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
        return old;
    }
    QWidget* np = W(pWndNewParent);
    if (!np)
        return nullptr;
    // Qt hides a widget and moves it to the corner when its parent changes, so visibility and
    // geometry are saved and put back.
    const bool visible = !w->isHidden();
    const QRect g = w->geometry();
    w->setParent(np);
    w->setGeometry(g);
    w->setVisible(visible);
    return old;
}

// A window without an owner of its own reports its parent, so for a child this is usually the same
// as GetParent.
CWnd* CWnd::GetOwner() const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (rec && rec->owner)
        return FromHandle(rec->owner);
    return GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (WindowRecord* rec = RecordOf(m_hWnd))
        rec->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetParentOwner() const
{
    return GetParent();
}

// Follows GetParent, which gives the owner of a pop-up. From a control in an owned pop-up dialog
// the walk therefore goes on to the owning window.
CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    CWnd* top = FromHandle(m_hWnd);
    for (CWnd* p = top ? top->GetParent() : nullptr; p; p = p->GetParent())
        top = p;
    return top;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
    return nullptr;
}

// Starts with this window if it is a frame itself, then keeps the outermost frame found on the way
// up. Null when there is none.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = nullptr;
    if (IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame = static_cast<CFrameWnd*>(FromHandle(m_hWnd));
    for (CFrameWnd* f = frame ? frame->GetParentFrame() : GetParentFrame(); f; f = f->GetParentFrame())
        frame = f;
    return frame;
}

// Children and siblings come in the order that ChildRecords gives. The sibling commands return
// null for a top-level window and at either end of the row.
CWnd* CWnd::GetWindow(UINT nCmd) const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec || !rec->widget)
        return nullptr;
    switch (nCmd) {
    case GW_CHILD: {
        auto kids = ChildRecords(rec);
        return kids.empty() ? nullptr : kids.front()->wnd;
    }
    case GW_OWNER:
        return IsTopLevel(rec) && rec->owner ? FromHandle(rec->owner) : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        if (IsTopLevel(rec))
            return nullptr;
        WindowRecord* pr = NearestRecord(rec->widget->parentWidget());
        auto sibs = ChildRecords(pr);
        if (sibs.empty())
            return nullptr;
        if (nCmd == GW_HWNDFIRST)
            return sibs.front()->wnd;
        if (nCmd == GW_HWNDLAST)
            return sibs.back()->wnd;
        auto it = std::find(sibs.begin(), sibs.end(), rec);
        if (it == sibs.end())
            return nullptr;
        if (nCmd == GW_HWNDNEXT)
            return ++it == sibs.end() ? nullptr : (*it)->wnd;
        return it == sibs.begin() ? nullptr : (*--it)->wnd;
    }
    default:
        return nullptr;
    }
}

// Starts at the parent of pWnd, so a window is not its own child, and climbs through any number of
// levels.
BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    if (!pWnd || !m_hWnd)
        return FALSE;
    // Children only: the walk stops at a top-level window (owners do not count).
    for (WindowRecord* r = RecordOf(pWnd->m_hWnd); r && !IsTopLevel(r);) {
        const HWND parent = ::GetParent(r->handle);
        if (parent == m_hWnd)
            return TRUE;
        r = RecordOf(parent);
    }
    return FALSE;
}

// Looks at direct children only. When several have the same id, as static texts often do, the
// first one is returned.
CWnd* CWnd::GetDlgItem(int nID) const
{
    for (WindowRecord* cr : ChildRecords(RecordOf(m_hWnd)))
        if (cr->id == nID)
            return cr->wnd;
    return nullptr;
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd) {
        CWnd* item = GetDlgItem(nID);
        *phWnd = item ? item->m_hWnd : nullptr;
    }
}

int CWnd::GetDlgCtrlID() const
{
    WindowRecord* rec = RecordOf(m_hWnd);
    return rec ? rec->id : 0;
}

int CWnd::SetDlgCtrlID(int nID)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return 0;
    const int old = rec->id;
    rec->id = nID;
    return old;
}

namespace {
// A control is a stop if its style says so or if its widget takes the focus by the Tab key. Hidden
// and disabled ones are passed over.
bool Tabbable(WindowRecord* r)
{
    return r->widget && !r->widget->isHidden() && r->widget->isEnabled() &&
           ((r->style & WS_TABSTOP) || (r->widget->focusPolicy() & Qt::TabFocus));
}
} // namespace

// Walks round the children once and wraps at the ends. An unknown or null start begins at the
// first child, or at the last when going back. The last step comes to the start itself, so it is
// returned if it is the only stop.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    auto kids = ChildRecords(RecordOf(m_hWnd));
    if (kids.empty())
        return nullptr;
    const auto n = static_cast<int>(kids.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (pWndCtl && kids[static_cast<std::size_t>(i)]->handle == pWndCtl->m_hWnd)
            at = i;
    for (int step = 1; step <= n; ++step) {
        // Adding n before the last remainder keeps the index from going negative. With 4 children,
        // going back from 0 gives (0 - 1 + 4) % 4 = 3; going on from 3 gives (3 + 1 + 4) % 4 = 0.
        const int i = ((at < 0 ? (bPrevious ? n : -1) : at) + (bPrevious ? -step : step) % n + n) % n;
        WindowRecord* r = kids[static_cast<std::size_t>(i)];
        if (Tabbable(r))
            return r->wnd;
    }
    return nullptr;
}

// Moves within one group, as the arrow keys do in a set of radio buttons, and wraps inside it.
// Null when pWndCtl is no direct child; pWndCtl itself when no control of the group can be used.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    auto kids = ChildRecords(RecordOf(m_hWnd));
    auto it = std::find_if(kids.begin(), kids.end(),
                           [&](WindowRecord* r) { return pWndCtl && r->handle == pWndCtl->m_hWnd; });
    if (it == kids.end())
        return nullptr;
    // The group: from the nearest WS_GROUP control at or before it to the next WS_GROUP control.
    auto first = it;
    // With children A, B, C, D and WS_GROUP on A and C, starting at B gives the group A, B, so the
    // next one after B is A. Controls before the first WS_GROUP form a group of their own.
    while (first != kids.begin() && !((*first)->style & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != kids.end() && !((*last)->style & WS_GROUP))
        ++last;
    std::vector<WindowRecord*> group(first, last);
    const auto pos = std::find(group.begin(), group.end(), *it) - group.begin();
    const auto n = static_cast<long>(group.size());
    for (long step = 1; step <= n; ++step) {
        const long i = ((pos + (bPrevious ? -step : step)) % n + n) % n;
        WindowRecord* r = group[static_cast<std::size_t>(i)];
        if (r->widget && !r->widget->isHidden() && r->widget->isEnabled())
            return r->wnd;
    }
    return pWndCtl;
}

// ---- dialog item helpers -------------------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* item = GetDlgItem(nID))
        item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* item = GetDlgItem(nID))
        item->GetWindowText(rString);
    return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    CWnd* item = GetDlgItem(nID);
    if (!item) {
        if (lpStr && nMaxCount > 0)
            lpStr[0] = L'\0';
        return 0;
    }
    return item->GetWindowText(lpStr, nMaxCount);
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format(L"%d", static_cast<int>(nValue));
    else
        s.Format(L"%u", nValue);
    SetDlgItemText(nID, s);
}

// Reads a whole decimal number, with an optional sign and spaces around it. Anything else gives 0
// with *lpTrans FALSE; since 0 is also a proper value, callers need lpTrans to tell them apart.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    std::wstring t = s.wstr();
    bool ok = !t.empty();
    long long v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (ok && (t[0] == L'-' || t[0] == L'+')) {
        neg = t[0] == L'-';
        i = 1;
        // A minus sign is accepted only for signed numbers. The check after it rejects a sign with
        // no digits, and empty text.
        ok = bSigned || !neg;
    }
    if (i >= t.size())
        ok = false;
    for (; ok && i < t.size(); ++i) {
        if (t[i] < L'0' || t[i] > L'9') {
            ok = false;
            break;
        }
        v = v * 10 + (t[i] - L'0');
        // Stopping as soon as 32 bits are exceeded also keeps v from overflowing, however long the
        // text is.
        if (v > 0xFFFFFFFFLL)
            ok = false;
    }
    // The negative side reaches one further: -2147483648 is accepted but 2147483648 is not.
    // Unsigned numbers go up to 4294967295.
    if (ok && bSigned && (neg ? -v < INT32_MIN : v > INT32_MAX))
        ok = false;
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    if (!ok)
        return 0;
    // A negative number comes back in the bits of a UINT, so -1 is 0xFFFFFFFF, and the caller
    // casts it to int.
    return static_cast<UINT>(neg ? -v : v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* item = GetDlgItem(nIDButton);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

// Visits each id from first to last, so the ids must follow one another without foreign buttons in
// between. Ids with no control are skipped, and an nIDCheckButton outside the range clears them
// all.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

// Gives the lowest checked id, or 0 when none is checked; a button in the undetermined state does
// not count.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            return id;
    return 0;
}

// ---- modal loops -------------------------------------------------------------------------------

namespace {
constexpr int kContinueModal = 0x0010;
}

// Blocks until EndModalLoop is called or the application quits, while events go on being handled.
// BeginModalState must have been called first. The object must outlive the loop, since its flags
// and result are read afterwards.
int CWnd::RunModalLoop(DWORD)
{
    WindowRecord* rec = RecordOf(m_hWnd);
    if (!rec)
        return -1;
    // The dialog was already ended, for example while it was being set up; its result is returned
    // without starting a loop.
    if (!(m_nFlags & kContinueModal))
        return m_nModalResult;
    if (QuitRequested()) {
        m_nFlags &= ~kContinueModal;
        m_nModalResult = -1;
        return -1;
    }
    QEventLoop loop;
    // The pointer to an outer loop of the same window is kept and put back afterwards. Otherwise
    // the record would point at a local object that no longer exists.
    QEventLoop* outer = rec->modalLoop;
    rec->modalLoop = &loop;
    const HWND h = m_hWnd;
    const int code = loop.exec(QEventLoop::DialogExec);
    if (WindowRecord* r = RecordOf(h))
        r->modalLoop = outer;
    if (m_nFlags & kContinueModal) {
        // The loop ended without EndModalLoop: the application is quitting.
        m_nFlags &= ~kContinueModal;
        m_nModalResult = -1;
        (void)code;
    }
    return m_nModalResult;
}

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & kContinueModal) ? TRUE : FALSE;
}

// The result is stored first and the flag cleared before the loop is told to exit, so RunModalLoop
// sees a regular end. A further call replaces the result but does not end another loop.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & kContinueModal) {
        m_nFlags &= ~kContinueModal;
        if (WindowRecord* rec = RecordOf(m_hWnd); rec && rec->modalLoop)
            rec->modalLoop->exit(0);
    }
}

// Sets the flag before the window is set up, so that EndModalLoop called during the setup has
// something to clear and RunModalLoop returns at once.
void vl::ui::detail::BeginModalState(CWnd* wnd)
{
    wnd->m_nFlags |= kContinueModal;
    wnd->m_nModalResult = 0;
}

// ---- command updates ------------------------------------------------------------------------------

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (WindowRecord* cr : ChildRecords(RecordOf(m_hWnd))) {
        // Controls without an id of their own take no commands. 0xFFFF is the 16-bit form of
        // IDC_STATIC, which is -1.
        if (!cr->wnd || cr->id == 0 || cr->id == IDC_STATIC || cr->id == 0xFFFF)
            continue;
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(cr->id);
        ui.m_pOther = cr->wnd;
        // Only push buttons are disabled for want of a handler.
        const bool pushButton = vl::str::CompareNoCase(cr->className, L"Button") == 0 &&
                                ((cr->style & BS_TYPEMASK) == BS_PUSHBUTTON ||
                                 (cr->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        ui.DoUpdate(pTarget, bDisableIfNoHndler && pushButton);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    // Handles are kept instead of records because a handler may destroy any of the children; such
    // a handle simply finds no window afterwards.
    std::vector<HWND> kids;
    for (WindowRecord* cr : ChildRecords(RecordOf(m_hWnd)))
        kids.push_back(cr->handle);
    for (HWND h : kids) {
        CWnd* c = FromHandle(h);
        if (!c)
            continue;
        c->SendMessage(message, wParam, lParam);
        // The child may have ended itself in its handler, so it is checked once more before going
        // down to its own children.
        if (bDeep && RecordOf(h))
            c->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return vl::ui::ShowMessageBox(this, lpszText, lpszCaption, nType);
}

// ---- free functions -------------------------------------------------------------------------------

UINT RegisterWindowMessage(LPCTSTR lpString)
{
    static std::mutex mutex;
    // The map is never freed, so it can still be used by code that runs while static objects are
    // being destroyed.
    static std::map<std::wstring, UINT>* ids = new std::map<std::wstring, UINT>;
    if (!lpString || !*lpString)
        return 0;
    std::wstring key(lpString);
    // Names that differ only in the case of the letters A to Z get the same number. Other letters
    // are compared as they are.
    for (auto& c : key)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    // Any thread may ask for a number; the lock covers the search and the insertion, so two
    // threads with the same new name cannot get different ones.
    std::lock_guard lock(mutex);
    auto it = ids->find(key);
    if (it != ids->end())
        return it->second;
    // Numbers are given out in order from 0xC000, where Windows too places registered messages:
    // the first name gets 0xC000, the second 0xC001. They hold only for this process.
    const UINT id = 0xC000 + static_cast<UINT>(ids->size());
    (*ids)[key] = id;
    return id;
}

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is allowed and means a message to no window; any other handle must be known.
    // The message is queued, so pointers in its parameters must still be valid when it is handled.
    if (hWnd && !RecordOf(hWnd))
        return FALSE;
    MSG m;
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return PostToUi(m) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Window procedures run only on the user-interface thread, so a call from another thread is
    // handed over to it.
    if (!OnUiThread()) {
        if (!RecordOf(hWnd))
            return 0;
        MSG m;
        m.hwnd = hWnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        return SendAcrossThreads(m);
    }
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec || !rec->wnd)
        return 0;
    // On the user-interface thread the handler is called directly and has finished on return,
    // ahead of messages still queued.
    return CallWndProc(rec->wnd, msg, wParam, lParam);
}

BOOL IsWindow(HWND hWnd)
{
    return RecordOf(hWnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->IsWindowVisible() : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->ShowWindow(nCmdShow) : FALSE;
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->DestroyWindow() : FALSE;
}

// A child gives the nearest window around it. A top-level window gives its owner, but only with
// WS_POPUP; for other owned windows GetParent is null and CWnd::GetOwner must be asked.
HWND GetParent(HWND hWnd)
{
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec || !rec->widget)
        return nullptr;
    if (IsTopLevel(rec))
        return (rec->style & WS_POPUP) ? rec->owner : nullptr;
    WindowRecord* pr = NearestRecord(rec->widget->parentWidget());
    return pr ? pr->handle : nullptr;
}

HWND GetFocus()
{
    CWnd* w = CWnd::GetFocus();
    return w ? w->m_hWnd : nullptr;
}

HWND SetFocus(HWND hWnd)
{
    HWND old = GetFocus();
    if (CWnd* w = CWnd::FromHandle(hWnd))
        w->SetFocus();
    return old;
}

HWND GetDlgItem(HWND hDlg, int nID)
{
    CWnd* dlg = CWnd::FromHandle(hDlg);
    CWnd* item = dlg ? dlg->GetDlgItem(nID) : nullptr;
    return item ? item->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    WindowRecord* rec = RecordOf(hWnd);
    return rec ? rec->id : 0;
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpString)
{
    if (!RecordOf(hWnd))
        return FALSE;
    SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : L""));
    return TRUE;
}

int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->GetWindowText(lpString, nMaxCount) : 0;
}

int GetWindowTextLength(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->GetWindowTextLength() : 0;
}

int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount)
{
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec || !lpClassName || nMaxCount <= 0)
        return 0;
    // One place is kept for the zero: with nMaxCount 5 the name "Button" is cut to "Butt" and 4 is
    // returned.
    const std::size_t n = std::min(static_cast<std::size_t>(nMaxCount - 1), rec->className.size());
    std::wmemcpy(lpClassName, rec->className.data(), n);
    lpClassName[n] = L'\0';
    return static_cast<int>(n);
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec)
        return 0;
    switch (nIndex) {
    // GetStyle adds the current visible and disabled state, which the stored style may lack.
    case GWL_STYLE: return static_cast<LONG_PTR>(rec->wnd ? rec->wnd->GetStyle() : rec->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(rec->exStyle);
    case GWL_ID: return rec->id;
    case GWL_USERDATA: return rec->userData;
    default: return 0;
    }
}

// Returns the former value. 0 can mean that, an unknown window or an index that is not supported.
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    WindowRecord* rec = RecordOf(hWnd);
    if (!rec)
        return 0;
    const LONG_PTR old = GetWindowLongPtr(hWnd, nIndex);
    switch (nIndex) {
    case GWL_STYLE:
        // Removing all bits and then adding the new ones replaces the style as a whole, and
        // ModifyStyle brings the widget and the handlers up to date.
        if (rec->wnd)
            rec->wnd->ModifyStyle(0xFFFFFFFFu, static_cast<DWORD>(dwNewLong));
        break;
    case GWL_EXSTYLE:
        if (rec->wnd)
            rec->wnd->ModifyStyleEx(0xFFFFFFFFu, static_cast<DWORD>(dwNewLong));
        break;
    case GWL_ID: rec->id = static_cast<int>(dwNewLong); break;
    case GWL_USERDATA: rec->userData = dwNewLong; break;
    default: break;
    }
    return old;
}

// The value passes through LONG, so a pointer kept under GWL_USERDATA needs the Ptr functions
// where pointers are wider.
LONG GetWindowLong(HWND hWnd, int nIndex)
{
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, dwNewLong));
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->InvalidateRect(lpRect, bErase);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->UpdateWindow();
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->GetWindowRect(lpRect);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->GetClientRect(lpRect);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->MoveWindow(x, y, nWidth, nHeight, bRepaint);
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    const CWnd* after = nullptr;
    // The special handles are small constants and not windows, so they are compared before
    // FromHandle is asked, and turned into the marker objects the method knows.
    if (hWndInsertAfter == HWND_TOP)
        after = &CWnd::wndTop;
    else if (hWndInsertAfter == HWND_BOTTOM)
        after = &CWnd::wndBottom;
    else if (hWndInsertAfter == HWND_TOPMOST)
        after = &CWnd::wndTopMost;
    else if (hWndInsertAfter == HWND_NOTOPMOST)
        after = &CWnd::wndNoTopMost;
    else
        after = CWnd::FromHandle(hWndInsertAfter);
    return w->SetWindowPos(after, x, y, cx, cy, uFlags);
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->ClientToScreen(lpPoint);
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w)
        return FALSE;
    w->ScreenToClient(lpPoint);
    return TRUE;
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    // Unlike CWnd::SetTimer, a null window is not turned away here but passed on to StartTimer.
    return StartTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    return StopTimer(hWnd, uIDEvent) ? TRUE : FALSE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    const QPoint p = LastCursorPos();
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

SHORT GetKeyState(int nVirtKey)
{
    // The top bit makes the value negative, so both the test for less than 0 and the one with
    // 0x8000 work. The low bit, which on Windows tells whether a key such as Caps Lock is switched
    // on, is never set.
    return KeyIsDown(nVirtKey) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vKey)
{
    return GetKeyState(vKey);
}

HWND GetDesktopWindow()
{
    // The desktop has no window of its own here; callers must expect null.
    return nullptr;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    CWnd* w = CWnd::FromHandle(hDlg);
    if (!w)
        return FALSE;
    // A modal dialog ends its loop and hands over the result. A window that is not running modally
    // is only hidden, and nResult is dropped; in neither case is the window destroyed here.
    if (w->ContinueModal())
        w->EndModalLoop(static_cast<int>(nResult));
    else
        w->ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWndParent);
    CWnd* c = CWnd::FromHandle(hWnd);
    return p && c ? p->IsChild(c) : FALSE;
}

HWND WindowFromPoint(POINT point)
{
    QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
    // The widget under the point may be an inner part without a handle, so the nearest window
    // around it is given. Null over other programs or the bare desktop.
    WindowRecord* rec = NearestRecord(w);
    return rec ? rec->handle : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->SetForegroundWindow() : FALSE;
}

HWND GetForegroundWindow()
{
    CWnd* w = CWnd::GetForegroundWindow();
    return w ? w->m_hWnd : nullptr;
}

HWND GetActiveWindow()
{
    CWnd* w = CWnd::GetActiveWindow();
    return w ? w->m_hWnd : nullptr;
}

HWND SetCapture(HWND hWnd)
{
    HWND old = GetCapture();
    if (CWnd* w = CWnd::FromHandle(hWnd))
        w->SetCapture();
    return old;
}

BOOL ReleaseCapture()
{
    // Frees the mouse whichever window holds it, and succeeds when none does.
    if (QWidget* g = QWidget::mouseGrabber())
        g->releaseMouse();
    return TRUE;
}

HWND GetCapture()
{
    CWnd* w = CWnd::GetCapture();
    return w ? w->m_hWnd : nullptr;
}
