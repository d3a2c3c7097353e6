// Dialogs from templates, modal and modeless, and data exchange.
#include "Dialog.h"

#include "App.h"
#include "Dc.h"
#include "Encoding.h"
#include "Gdi.h"
#include "MessageBox.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "WinNumber.h"
#include "detail/ControlFactory.h"
#include "detail/WndInternal.h"

#include <QWidget>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cwctype>

using namespace vl::ui::detail;

namespace vl::ui::detail {

// The current library is asked first, so its template hides one with the same id in the base
// library. The pointer is only borrowed: callers here read it and don't free it. It is null when
// neither library has the id.
const vl::res::DialogTemplate* FindDialogTemplate(UINT id)
{
    if (const vl::res::ResourceLibrary* cur = vl::res::Current())
        if (const vl::res::DialogTemplate* t = cur->Template(id))
            return t;
    if (const vl::res::ResourceLibrary* base = vl::res::Base())
        return base->Template(id);
    return nullptr;
}

CWnd* CreateTemplateControl(CWnd* parent, const vl::res::DialogControl& control)
{
    return CreateControlFromTemplate(parent, control);
}

} // namespace vl::ui::detail

namespace {

// The window class of dialogs, as GetClassName answers it.
constexpr wchar_t kDialogClass[] = L"#32770";

// The class is checked before the style because the low style bits have a different meaning in
// each window class.
bool IsButtonOfType(CWnd* wnd, std::initializer_list<DWORD> types)
{
    if (!wnd || !wnd->m_hWnd)
        return false;
    wchar_t cls[32];
    if (!GetClassName(wnd->m_hWnd, cls, 32) || vl::str::CompareNoCase(cls, L"Button") != 0)
        return false;
    // The type is a number held in these bits, not a set of flags, so it is compared whole.
    // BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1) and must not pass for it.
    const DWORD t = wnd->GetStyle() & BS_TYPEMASK;
    for (DWORD x : types)
        if (t == x)
            return true;
    return false;
}

// Standard buttons are known by their style. Any other window class can still count as a radio
// button by answering WM_GETDLGCODE with DLGC_RADIOBUTTON.
bool IsRadio(CWnd* wnd)
{
    if (IsButtonOfType(wnd, {BS_RADIOBUTTON, BS_AUTORADIOBUTTON}))
        return true;
    return wnd && (wnd->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON) != 0;
}

// Owner-drawn buttons have a type of their own and don't match, so Enter on one of them goes to
// the default button instead.
bool IsPushButton(CWnd* wnd)
{
    return IsButtonOfType(wnd, {BS_PUSHBUTTON, BS_DEFPUSHBUTTON});
}

// Tells whether Enter belongs to the control rather than to the default button. An edit control
// needs both ES_MULTILINE and ES_WANTRETURN; with only the first, Enter still presses the default
// button.
bool WantsReturn(CWnd* wnd)
{
    if (!wnd || !wnd->m_hWnd)
        return false;
    if (wnd->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS)
        return true;
    wchar_t cls[32];
    GetClassName(wnd->m_hWnd, cls, 32);
    const bool edit = vl::str::CompareNoCase(cls, L"Edit") == 0 || vl::str::CompareNoCase(cls, L"WCE_EDIT") == 0;
    const DWORD s = wnd->GetStyle();
    return edit && (s & ES_MULTILINE) && (s & ES_WANTRETURN);
}

// Without a parent the main window owns the dialog. The result is null when that would be the
// dialog itself, as when a dialog is the main window, since a window can't own itself.
CWnd* DefaultOwner(CWnd* parent, CWnd* self)
{
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    if (owner == self)
        return nullptr;
    return owner;
}

} // namespace

// ---- creation from a template ---------------------------------------------------------------

BOOL vl::ui::CreateFromTemplate(CWnd* wnd, UINT templateId, CWnd* parent, DWORD extraStyle, DWORD removeStyle,
                                UINT childId, bool withControls)
{
    const vl::res::DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !wnd)
        return FALSE;
    // removeStyle is applied last and so wins over both the template and extraStyle. DoModal
    // relies on this to turn a WS_CHILD template into a popup.
    DWORD style = (t->style | extraStyle) & ~removeStyle;
    const bool visible = (style & WS_VISIBLE) != 0;
    // The window is created hidden, so it isn't seen before its controls exist and WM_INITDIALOG
    // has run.
    style &= ~WS_VISIBLE;
    if (!(style & WS_CHILD))
        style |= WS_POPUP;
    const int width = ScaleForDpi(t->width);
    const int height = ScaleForDpi(t->height);
    CRect rc(0, 0, width, height);
    if (!(style & WS_CHILD)) {
        // Centred over the owner (or the screen), kept on the screen.
        CRect area;
        if (parent && parent->m_hWnd)
            parent->GetWindowRect(&area);
        else
            area = CRect(CPoint(0, 0), GetScreenSize());
        const CSize screen = GetScreenSize();
        // An owner with its left edge at 100 and a width of 800 puts a 300 pixel wide dialog at
        // 100 + (800 - 300) / 2 = 350.
        int x = area.left + (area.Width() - width) / 2;
        int y = area.top + (area.Height() - height) / 2;
        // The inner max covers a dialog larger than the screen: for a width of 1200 on a 1000
        // pixel screen the upper limit becomes 0 instead of -200, so the top left corner stays
        // visible.
        x = std::max(0, std::min(x, std::max(0, static_cast<int>(screen.cx) - width)));
        y = std::max(0, std::min(y, std::max(0, static_cast<int>(screen.cy) - height)));
        rc.OffsetRect(x, y);
    }
    if (!wnd->CreateEx(0, kDialogClass, t->title.c_str(), style, rc, parent, childId))
        return FALSE;
    WindowRecord* rec = RecordOf(wnd);
    if (!rec)
        return FALSE;
    std::shared_ptr<CFont> font;
    if (!t->fontName.empty() && t->fontSize > 0) {
        font = std::make_shared<CFont>();
        // CreatePointFont counts in tenths of a point, so size 9 is passed as 90. If the font
        // can't be made, creation goes on without it.
        if (!font->CreatePointFont(t->fontSize * 10, t->fontName.c_str()))
            font.reset();
    }
    if (font) {
        // The window record shares ownership of the font, so it outlives this function.
        // CreateTemplateControls takes it from there for the controls.
        rec->ownFont = font;
        wnd->SetFont(font.get(), FALSE);
    }
    (void)visible;   // the caller shows the window once it is initialised
    return withControls ? CreateTemplateControls(wnd, templateId) : TRUE;
}

// Needs a window that already exists, since the font comes from its record. It is a separate step
// so that a caller passing withControls as false can add the controls later.
BOOL vl::ui::CreateTemplateControls(CWnd* wnd, UINT templateId)
{
    const vl::res::DialogTemplate* t = FindDialogTemplate(templateId);
    WindowRecord* rec = t && wnd ? RecordOf(wnd) : nullptr;
    if (!rec)
        return FALSE;
    const std::shared_ptr<CFont> font = rec->ownFont;
    const HWND h = wnd->m_hWnd;
    for (const vl::res::DialogControl& c : t->controls) {
        // Scaling works on a copy because the template is shared; scaling it in place would
        // enlarge the controls again each time the dialog is opened.
        vl::res::DialogControl scaled = c;
        scaled.x = ScaleForDpi(c.x);
        scaled.y = ScaleForDpi(c.y);
        scaled.w = ScaleForDpi(c.w);
        scaled.h = ScaleForDpi(c.h);
        CWnd* ctrl = CreateTemplateControl(wnd, scaled);
        // Creating a control can run handlers that destroy the dialog. The saved handle is tested
        // because the wnd object may be gone by then.
        if (!IsWindow(h))
            return FALSE;
        // A control that could not be created is passed over and doesn't make the whole dialog
        // fail.
        if (ctrl && font)
            ctrl->SetFont(font.get(), FALSE);
    }
    return TRUE;
}

// ---- CDialog ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// Only stores the arguments. The window comes with Create or DoModal, so controls can't be used
// from a derived constructor.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_pParentWnd(pParentWnd), m_nIDTemplate(nIDTemplate) {}

// The derived part of the object is already gone here, so virtual calls made during this
// DestroyWindow reach no override of a derived class. A class that needs its own handlers to run
// has to destroy the window earlier.
CDialog::~CDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

// Creates the modeless form and returns once it is initialised. A zero id or a null parent keeps
// the value given to the constructor. It fails if the object already has a window.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (nIDTemplate)
        m_nIDTemplate = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const vl::res::DialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
    if (!t || m_hWnd)
        return FALSE;
    const bool visible = (t->style & WS_VISIBLE) != 0;
    // A child template gets exactly the parent it was given; only other templates fall back to the
    // main window.
    CWnd* owner = (t->style & WS_CHILD) ? m_pParentWnd : DefaultOwner(m_pParentWnd, this);
    if (!vl::ui::CreateFromTemplate(this, m_nIDTemplate, owner, 0, WS_VISIBLE))
        return FALSE;
    const HWND h = m_hWnd;
    // A nonzero answer to WM_INITDIALOG asks for the default focus; a handler that has set the
    // focus itself returns FALSE. IsWindow comes after the message because the handler may have
    // destroyed the dialog.
    if (SendMessage(WM_INITDIALOG, 0, 0) && IsWindow(h))
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    if (!IsWindow(h))
        return FALSE;
    // WS_VISIBLE was taken out for creation, so the template's wish to be visible is carried out
    // here, after initialisation.
    if (visible)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Takes only a numeric id packed into the pointer, as MAKEINTRESOURCE does. Real template names
// are refused.
BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (!IS_INTRESOURCE(lpszTemplateName))
        return FALSE;
    return Create(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszTemplateName)), pParentWnd);
}

// Returns the value given to EndDialog, or -1 if the object already has a window, the template is
// missing or creation fails.
INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    const vl::res::DialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
    if (!t)
        return -1;
    CWnd* owner = DefaultOwner(m_pParentWnd, this);
    // A child window can't own a popup, so the owner is raised to its top-level window.
    if (owner)
        owner = owner->GetTopLevelParent();
    // The modal state starts before the window exists, so that an EndDialog called while controls
    // are created or in OnInitDialog ends this run instead of merely hiding the window.
    BeginModalState(this);
    if (!vl::ui::CreateFromTemplate(this, m_nIDTemplate, owner, 0, WS_VISIBLE | WS_CHILD))
        return -1;
    const HWND h = m_hWnd;
    // Qt applies a change of modality only when the window is next shown, so it has to be set
    // before ShowWindow.
    if (QWidget* w = WidgetOf(this))
        w->setWindowModality(Qt::ApplicationModal);
    if (SendMessage(WM_INITDIALOG, 0, 0) && IsWindow(h) && ContinueModal())
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    int result = -1;
    if (IsWindow(h) && ContinueModal()) {
        ShowWindow(SW_SHOW);
        // The caption is read after WM_INITDIALOG, so a title set by the handler is the one passed
        // on.
        CString caption;
        GetWindowText(caption);
        const std::size_t entry = ModalLoopStarting(this, L"dialog", m_nIDTemplate, caption.wstr(), L"", 0, IDCANCEL);
        result = RunModalLoop();
        ModalLoopFinished(entry, result);
    } else if (IsWindow(h)) {
        result = RunModalLoop();   // ended while initialising: EndDialog's result
    }
    // Only the window is destroyed. The CDialog object stays, so the caller can still read the
    // members that the data exchange filled. A handler may already have destroyed the window
    // during the loop.
    if (IsWindow(h)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    return result;
}

// In a modal run this ends the loop and DoModal destroys the window. A modeless dialog is only
// hidden: nResult is dropped and the window lives on until someone destroys it.
void CDialog::EndDialog(int nResult)
{
    if (ContinueModal())
        EndModalLoop(nResult);
    else if (m_hWnd)
        ShowWindow(SW_HIDE);
}

// Fills the controls from the members. An override that doesn't call this has to run
// UpdateData(FALSE) itself. TRUE lets Create or DoModal focus the first tab stop.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// If the exchange fails, the dialog stays open; Fail has by then put the focus on the control at
// fault.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Leaves out UpdateData, so what was typed since the last exchange never reaches the members.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::NextDlgCtrl() const
{
    if (CWnd* next = GetNextDlgTabItem(GetFocus()))
        next->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE))
        prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl)
        pWndCtrl->SetFocus();
}

// Changes only which command Enter sends; the look of the buttons isn't touched.
void CDialog::SetDefID(UINT nID)
{
    m_nDefID = nID;
}

// The id goes in the low word and the DC_HASDEFID mark in the high word, the form in which
// PreTranslateMessage takes it apart. Ids are therefore cut to 16 bits.
DWORD CDialog::GetDefID() const
{
    return MAKELONG(static_cast<WORD>(m_nDefID), DC_HASDEFID);
}

// Uses the same DPI scaling as the template's controls, so a rectangle in template units lines up
// with them. The dialog's font has no influence.
void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    lpRect->left = vl::ui::ScaleForDpi(lpRect->left);
    lpRect->top = vl::ui::ScaleForDpi(lpRect->top);
    lpRect->right = vl::ui::ScaleForDpi(lpRect->right);
    lpRect->bottom = vl::ui::ScaleForDpi(lpRect->bottom);
}

// Turns Escape and Enter into commands before the focused control sees them. TRUE means the key is
// used up; every other key, Tab included, is passed on with FALSE.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    // Keys meant for windows outside this dialog are left alone.
    if (pMsg->hwnd != m_hWnd && !IsChild(CWnd::FromHandle(pMsg->hwnd)))
        return FALSE;
    CWnd* focus = CWnd::FromHandle(pMsg->hwnd);
    if (pMsg->wParam == VK_ESCAPE) {
        if (focus && focus != this && (focus->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
            return FALSE;
        // A disabled Cancel button swallows Escape. With no Cancel button at all the command is
        // still sent, with a null handle, so Escape works in such dialogs too.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return TRUE;
    }
    if (pMsg->wParam == VK_RETURN) {
        if (focus && focus != this && WantsReturn(focus))
            return FALSE;
        int id = 0;
        CWnd* button = nullptr;
        // A focused push button takes Enter ahead of the default button.
        if (focus && focus != this && IsPushButton(focus)) {
            button = focus;
            id = focus->GetDlgCtrlID();
        } else {
            // The id is asked for by message, so a dialog that handles DM_GETDEFID can answer with
            // its own. An answer without the DC_HASDEFID mark falls back to IDOK.
            const DWORD def = static_cast<DWORD>(SendMessage(DM_GETDEFID));
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            button = GetDlgItem(id);
        }
        // Enter on a disabled button is swallowed and doesn't reach the control.
        if (button && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
        return TRUE;
    }
    return FALSE;
}

// The message map goes first, so a map entry that handles WM_INITDIALOG replaces the call of the
// virtual OnInitDialog.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnWndMsg(message, wParam, lParam, pResult))
        return TRUE;
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Closing the window takes the same way as Escape: it sends IDCANCEL, so OnCancel decides what
    // happens. Nothing is destroyed here, and a disabled Cancel button blocks closing.
    case WM_CLOSE: {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return 0;
        SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
        return 0;
    }
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<HDC>(wParam);
        // A WM_CTLCOLORDLG handler can supply the background brush; without one the system button
        // colour is used. The brush isn't deleted here, so it stays with whoever supplied it.
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
        CRect rc;
        GetClientRect(&rc);
        ::FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    case DM_GETDEFID:
        return static_cast<LRESULT>(GetDefID());
    case DM_SETDEFID:
        SetDefID(static_cast<UINT>(wParam));
        return TRUE;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- exceptions -------------------------------------------------------------------------------

void AfxThrowUserException()
{
    // The exception is thrown as a pointer, so it has to be caught as a pointer and released with
    // Delete, as UpdateData does.
    throw new CUserException;
}

// ---- data exchange ------------------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    // Without a window there is nothing to exchange, and the result is FALSE in both directions.
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    // The first failure ends the exchange. Members that were saved before it keep their new
    // values, since nothing is rolled back.
    try {
        DoDataExchange(&dx);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Does nothing by default, so UpdateData succeeds for windows that exchange no data.
void CWnd::DoDataExchange(CDataExchange*) {}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Looks up the control and remembers it for Fail and the DDV checks. A missing control ends the
// exchange with an exception, so callers always get a handle that isn't null.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = nullptr;
    if (m_pDlgWnd)
        m_pDlgWnd->GetDlgItem(nIDC, &h);
    if (!h)
        Fail();
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

// Never returns. While saving, it first focuses the last prepared control and selects the text of
// an edit, ready to be typed over; while loading, it only throws. The exception also skips the
// rest of DoDataExchange.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        if (CWnd* c = CWnd::FromHandle(m_hWndLastControl)) {
            c->SetFocus();
            if (m_bEditLastControl)
                c->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw new CUserException;
}

namespace {

CString TextOf(HWND h)
{
    CString s;
    if (CWnd* w = CWnd::FromHandle(h))
        w->GetWindowText(s);
    return s;
}

// Text that is already right isn't set again, so a refresh neither moves the caret nor raises
// change notifications for it.
void SetText(HWND h, const CString& s)
{
    if (CWnd* w = CWnd::FromHandle(h)) {
        CString old;
        w->GetWindowText(old);
        if (old != s)
            w->SetWindowText(s);
    }
}

// The message comes first, because Fail throws and because the focus it sets should come after the
// box has closed.
[[noreturn]] void FailWith(CDataExchange* pDX, const wchar_t* message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Whole numbers in the C locale: optional sign, digits, surrounding blanks.
bool ParseInteger(const CString& text, long long& value)
{
    std::wstring t = text.wstr();
    std::size_t b = 0;
    std::size_t e = t.size();
    while (b < e && std::iswspace(t[b]))
        ++b;
    while (e > b && std::iswspace(t[e - 1]))
        --e;
    // Blank text is an error and isn't read as 0.
    if (b == e)
        return false;
    bool neg = false;
    if (t[b] == L'-' || t[b] == L'+') {
        neg = t[b] == L'-';
        ++b;
    }
    // A sign without digits is refused.
    if (b == e)
        return false;
    long long v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (t[i] < L'0' || t[i] > L'9')
            return false;
        // The limit is checked after each digit, so v can't overflow however long the text is:
        // 4294967295 passes, 4294967296 stops at its last digit. The limit applies before the
        // sign; callers narrow the range further.
        v = v * 10 + (t[i] - L'0');
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    value = neg ? -v : v;
    return true;
}

bool ParseReal(const CString& text, double& value)
{
    std::wstring t = text.wstr();
    std::size_t b = 0;
    std::size_t e = t.size();
    while (b < e && std::iswspace(t[b]))
        ++b;
    while (e > b && std::iswspace(t[e - 1]))
        --e;
    if (b == e)
        return false;
    const std::string s = vl::enc::ToUtf8(t.substr(b, e - b));
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // All of the text must be used: for 12abc strtod stops at the a, and the text is refused.
    // ERANGE catches values such as 1e999, and isfinite the words inf and nan, which strtod
    // accepts.
    if (!end || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    // strtod follows the C locale the program keeps; reject a locale comma.
    if (s.find(',') != std::string::npos)
        return false;
    value = v;
    return true;
}

// lo and hi must lie within the range of T, so that the cast after the check loses nothing. On bad
// input value keeps what it had.
template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long lo, long long hi)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(TextOf(h), v) || v < lo || v > hi)
            FailWith(pDX, L"Enter a whole number.");
        value = static_cast<T>(v);
    } else {
        CString s;
        // The lower limit also tells whether T is signed: a limit of 0 selects the unsigned
        // format.
        if (lo < 0)
            s.Format(L"%lld", static_cast<long long>(value));
        else
            s.Format(L"%llu", static_cast<unsigned long long>(value));
        SetText(h, s);
    }
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(h);
    else
        SetText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // nMaxLen counts the terminating zero, so at most nMaxLen - 1 characters are stored.
        if (value && nMaxLen > 0)
            GetWindowText(h, value, nMaxLen);
    } else {
        SetText(h, value);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { TextInteger(pDX, nIDC, value, 0, UINT32_MAX); }
// Keeps to 32 bits even on platforms where long has 64.
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { TextInteger(pDX, nIDC, value, INT32_MIN, INT32_MAX); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { TextInteger(pDX, nIDC, value, INT16_MIN, INT16_MAX); }
// The byte is exchanged as a number from 0 to 255, not as a character.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { TextInteger(pDX, nIDC, value, 0, 255); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        if (!ParseReal(TextOf(h), v))
            FailWith(pDX, L"Enter a number.");
        value = v;
    } else {
        CString s;
        // DBL_DIG (15) digits show 0.1 as 0.1; 17 digits would show 0.10000000000000001.
        s.Format(L"%.*g", DBL_DIG, value);
        SetText(h, s);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // The range is checked while the value is still a double, because converting one that is
        // too large for a float is undefined.
        if (!ParseReal(TextOf(h), v) || std::fabs(v) > FLT_MAX)
            FailWith(pDX, L"Enter a number.");
        value = static_cast<float>(v);
    } else {
        CString s;
        s.Format(L"%.*g", FLT_DIG, static_cast<double>(value));
        SetText(h, s);
    }
}

// value is the button's raw check state, so a three-state box can also give 2 (BST_INDETERMINATE).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(SendMessage(h, BM_GETCHECK, 0, 0));
    else
        SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// nIDC names the first button of the group, and value is the position of the checked one among the
// radio buttons, from 0, or -1 for none. The buttons must follow one another in window order.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND first = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* w = CWnd::FromHandle(first); w; w = w->GetWindow(GW_HWNDNEXT)) {
        // The next control with WS_GROUP starts another group. The first button is exempt because
        // it normally carries that style itself.
        if (w->m_hWnd != first && (w->GetStyle() & WS_GROUP))
            break;
        // Other controls inside the group are passed over without counting: with radio, label,
        // radio, the last one has index 1.
        if (!IsRadio(w))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK) == BST_CHECKED && value < 0)
                value = index;
        } else {
            // Every button is set, not just the chosen one, so the old choice is cleared; a value
            // of -1 leaves the whole group unchecked.
            w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

// An index of -1 stands for no selection in both directions, as CB_ERR has that value.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(h);
        return;
    }
    // CB_SELECTSTRING matches beginnings: Red also selects an entry Redwood if that comes first.
    // DDX_CBStringExact is the one for whole entries. The -1 starts the search at the top of the
    // list.
    if (SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
        CB_ERR) {
        CWnd* w = CWnd::FromHandle(h);
        // The two low style bits hold the combo box type. Text that isn't in the list can be put
        // into the edit field, which a CBS_DROPDOWNLIST box doesn't have.
        if (w && (w->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
            SetText(h, value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = TextOf(h);
        return;
    }
    const auto i = SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>(value.GetString()));
    // The entry is found first and then selected by its index, since the search alone changes no
    // selection.
    if (i != CB_ERR) {
        SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    } else {
        CWnd* w = CWnd::FromHandle(h);
        if (w && (w->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
            SetText(h, value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(SendMessage(h, LB_GETCURSEL, 0, 0));
    else
        SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The selected entry is fetched with list box messages, because the window text of a list box
// isn't its selection. With nothing selected, value ends up empty.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value.Empty();
        const auto i = SendMessage(h, LB_GETCURSEL, 0, 0);
        if (i != LB_ERR) {
            const auto n = SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
            if (n >= 0) {
                // LB_GETTEXT also writes a terminating zero that LB_GETTEXTLEN leaves out, so the
                // buffer has one place more and is cut back afterwards.
                std::wstring buf(static_cast<std::size_t>(n) + 1, L'\0');
                SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf.data()));
                buf.resize(static_cast<std::size_t>(n));
                value = CString(buf);
            }
        }
    } else {
        SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    }
}

// Attaches the member to its control at the first exchange, normally the one from OnInitDialog.
// Later exchanges find the handle set and do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
        pDX->Fail();
}

namespace {
// Checks only while saving, so a member outside the range can still be shown. Call it right after
// the DDX call of the same control, because Fail goes back to the last one prepared. fmt must take
// two values of type T.
template <class T>
void MinMax(CDataExchange* pDX, T value, T lo, T hi, const wchar_t* fmt)
{
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    CString s;
    s.Format(fmt, lo, hi);
    FailWith(pDX, s);
}
} // namespace

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Enter a whole number from %d to %d.");
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Enter a whole number from %u to %u.");
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Enter a whole number from %ld to %ld.");
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    MinMax(pDX, value, minVal, maxVal, L"Enter a number from %g to %g.");
}

void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    MinMax(pDX, static_cast<double>(value), static_cast<double>(minVal), static_cast<double>(maxVal),
           L"Enter a number from %g to %g.");
}

// While saving it checks the length; while loading it limits what can be typed into the last
// prepared control. Both need the matching DDX_Text call directly before it.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString s;
            s.Format(L"Enter no more than %d characters.", nChars);
            FailWith(pDX, s);
        }
    } else if (pDX->m_hWndLastControl) {
        SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
