// The frame window, its control bars and their layout.
#include "Frame.h"

#include "App.h"
#include "Dc.h"
#include "Dialog.h"
#include "DocView.h"
#include "Gdi.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "detail/WndInternal.h"

#include <QWidget>

using namespace vl::ui::detail;

namespace vl::ui::detail {

void ControlBarVisibilityChanged(CWnd* wnd)
{
    if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
        return;
    if (CFrameWnd* frame = static_cast<CControlBar*>(wnd)->GetDockingFrame())
        frame->DelayRecalcLayout();
}

} // namespace vl::ui::detail

namespace {

// Control bars of a frame in creation order.
std::vector<CControlBar*> BarsOf(const CWnd* frame)
{
    std::vector<CControlBar*> bars;
    for (CWnd* c = frame->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (c->IsKindOf(RUNTIME_CLASS(CControlBar)))
            bars.push_back(static_cast<CControlBar*>(c));
    return bars;
}

} // namespace

// ---- CFrameWnd ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR, DWORD dwExStyle, CCreateContext* pContext)
{
    m_strTitle = lpszWindowName;
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~WS_CHILD, rect, pParentWnd, 0, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    std::wstring title = vl::res::LoadText(nIDResource);
    if (const auto nl = title.find(L'\n'); nl != std::wstring::npos)
        title.erase(nl);
    if (title.empty())
        if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName)
            title = app->m_pszAppName;
    const CSize screen = vl::ui::GetScreenSize();
    return Create(nullptr, title.c_str(), dwDefaultStyle & ~FWS_ADDTOTITLE, CRect(0, 0, screen.cx, screen.cy),
                  pParentWnd, nullptr, 0, pContext);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    auto* context = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpCreateStruct, context))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST))
            return FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    if (!obj)
        return nullptr;
    if (!obj->IsKindOf(RUNTIME_CLASS(CWnd))) {
        delete obj;
        return nullptr;
    }
    auto* view = static_cast<CWnd*>(obj);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;   // a view that failed to create deletes itself (PostNcDestroy)
    if (!m_pViewActive && view->IsKindOf(RUNTIME_CLASS(CView)))
        m_pViewActive = static_cast<CView*>(view);
    return view;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = true;
    m_bLayoutPending = false;
    CRect rc;
    GetClientRect(&rc);
    for (CControlBar* bar : BarsOf(this)) {
        if (!(bar->GetStyle() & WS_VISIBLE))
            continue;
        const DWORD s = bar->GetBarStyle();
        if (s & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
            const CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
            const int h = std::min(static_cast<int>(sz.cy), rc.Height());
            if (s & CBRS_ALIGN_TOP) {
                bar->MoveWindow(rc.left, rc.top, rc.Width(), h);
                rc.top += h;
            } else {
                bar->MoveWindow(rc.left, rc.bottom - h, rc.Width(), h);
                rc.bottom -= h;
            }
        } else if (s & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
            const CSize sz = bar->CalcFixedLayout(TRUE, FALSE);
            const int w = std::min(static_cast<int>(sz.cx), rc.Width());
            if (s & CBRS_ALIGN_LEFT) {
                bar->MoveWindow(rc.left, rc.top, w, rc.Height());
                rc.left += w;
            } else {
                bar->MoveWindow(rc.right - w, rc.top, w, rc.Height());
                rc.right -= w;
            }
        }
    }
    if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)))
        pane->MoveWindow(rc.left, rc.top, std::max(0, rc.Width()), std::max(0, rc.Height()));
    m_bInRecalcLayout = false;
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    if (m_bLayoutPending)
        return;
    m_bLayoutPending = true;
    const HWND h = m_hWnd;
    RunSoon([h] {
        CWnd* w = CWnd::FromHandle(h);
        if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            auto* frame = static_cast<CFrameWnd*>(w);
            if (frame->m_bLayoutPending)
                frame->RecalcLayout();
        }
    });
    NoteActivity();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (!bDelay)
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* bar : BarsOf(this))
        if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID)
            return bar;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD) {}

void CFrameWnd::DockControlBar(CControlBar*, UINT, LPCRECT)
{
    DelayRecalcLayout();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    m_pViewActive = pViewNew;
    if (bNotify) {
        if (old && old->m_hWnd)
            old->OnActivateView(FALSE, pViewNew, old);
        if (pViewNew)
            pViewNew->OnActivateView(TRUE, pViewNew, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_pViewActive)
        if (CWnd* pane = GetDlgItem(static_cast<int>(AFX_IDW_PANE_FIRST)); pane && pane->IsKindOf(RUNTIME_CLASS(CView)))
            m_pViewActive = static_cast<CView*>(pane);
    std::vector<CView*> views;
    if (pDoc) {
        for (CView* v : pDoc->Views())
            if (v->GetParentFrame() == this)
                views.push_back(v);
    } else if (m_pViewActive) {
        views.push_back(m_pViewActive);
    }
    for (CView* v : views)
        v->OnInitialUpdate();
    if (bMakeVisible) {
        ActivateFrame();
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, nullptr);
    }
    RecalcLayout();
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE)
        BringWindowToTop();
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (!m_hWnd)
        return;
    if (m_bLayoutPending)
        RecalcLayout();
    for (CControlBar* bar : BarsOf(this))
        if (bar->GetStyle() & WS_VISIBLE)
            bar->OnUpdateCmdUI(this, m_bAutoMenuEnable);
}

void CFrameWnd::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    SetWindowText(lpszTitle);
}

CString CFrameWnd::GetTitle() const
{
    return m_strTitle;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* app = AfxGetApp())
        return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

void CFrameWnd::OnClose()
{
    const HWND h = m_hWnd;
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        if (!doc && !app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!IsWindow(h))
            return;
    } else if (doc && doc->m_bAutoDelete && doc->Views().size() == 1) {
        doc->OnCloseDocument();
        if (!IsWindow(h))
            return;
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

// ---- CControlBar ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    return m_sizeDefault;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return GetParentFrame();
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* owner = GetOwner();
    if (owner && owner != this)
        return owner->SendMessage(WM_COMMAND, wParam, lParam) != 0;
    return FALSE;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CWnd* owner = GetOwner();
    if (owner && owner != this) {
        *pResult = owner->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

// ---- CDialogBar --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() = default;
CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return CreateBarWindow(pParentWnd, nIDTemplate, nStyle, nID) && CreateBarControls();
}

BOOL CDialogBar::CreateBarWindow(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    const vl::res::DialogTemplate* t = FindDialogTemplate(nIDTemplate);
    if (!t || !pParentWnd || m_hWnd)
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    m_nCreateStyle = nStyle;
    m_dwStyle = nStyle & 0xFFFF;
    if (nStyle & CBRS_GRIPPER)
        m_dwStyle |= CBRS_GRIPPER;
    m_sizeDefault = CSize(vl::ui::ScaleForDpi(t->width), vl::ui::ScaleForDpi(t->height));
    if (!vl::ui::CreateFromTemplate(this, nIDTemplate, pParentWnd, WS_CHILD,
                                    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, nID, false))
        return FALSE;
    SetOwner(pParentWnd);
    return TRUE;
}

BOOL CDialogBar::CreateBarControls()
{
    if (!m_hWnd || !vl::ui::CreateTemplateControls(this, m_nIDTemplate))
        return FALSE;
    const HWND h = m_hWnd;
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!IsWindow(h))
        return FALSE;
    if (m_nCreateStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    if (CFrameWnd* frame = GetDockingFrame())
        frame->DelayRecalcLayout();
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CControlBar::CalcFixedLayout(bStretch, bHorz);
}

BOOL CDialogBar::OnEraseBkgnd(CDC* pDC)
{
    return CControlBar::OnEraseBkgnd(pDC);
}

LRESULT CDialogBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        UpdateData(FALSE);
        return TRUE;
    case WM_ERASEBKGND: {
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
        CRect rc;
        GetClientRect(&rc);
        auto dc = reinterpret_cast<HDC>(wParam);
        ::FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        // The border lines the bar's style asks for, on the edges facing the view.
        HBRUSH line = GetSysColorBrush(COLOR_BTNSHADOW);
        if (m_dwStyle & CBRS_BORDER_TOP)
            ::FillRect(dc, CRect(rc.left, rc.top, rc.right, rc.top + 1), line);
        if (m_dwStyle & CBRS_BORDER_BOTTOM)
            ::FillRect(dc, CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), line);
        if (m_dwStyle & CBRS_BORDER_LEFT)
            ::FillRect(dc, CRect(rc.left, rc.top, rc.left + 1, rc.bottom), line);
        if (m_dwStyle & CBRS_BORDER_RIGHT)
            ::FillRect(dc, CRect(rc.right - 1, rc.top, rc.right, rc.bottom), line);
        return TRUE;
    }
    case WM_CLOSE:
        return 0;
    default:
        return CControlBar::DefWindowProc(message, wParam, lParam);
    }
}
