#include "KWDialog.h"

#include "App.h"
#include "Btn.h"
#include "Dc.h"
#include "KWHeader.h"
#include "KeyRouting.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "Sip.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewUpdateLock.h"
#include "WndFind.h"

#include <memory>

namespace {

// Notification codes that hand the keyboard target to the control sending them.
enum : UINT { NOTIFY_EDIT_LOST_FOCUS = 0x200, NOTIFY_COMBO_CLOSED_LIST = 8 };
// Shell execute: no error interface of the shell; show maximised.
enum : ULONG { SHELL_FLAG_NO_UI = 0x400 };
enum : int { SHOW_MAXIMISED = 11 };

const wchar_t kProductTitle[] = L"Veltrano";
const wchar_t kBatteryStatusTitle[] = L"Battery Status";

CHiDpi Scaling()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

bool FileExistsOnDevice(const CString& path)
{
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    return util && util->FileExists(path);
}

CVLBaseMainFrame* MainFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

bool SameWindow(const CWnd* a, const CWnd* b)
{
    return a && b && a->GetSafeHwnd() && a->GetSafeHwnd() == b->GetSafeHwnd();
}

} // namespace

IMPLEMENT_DYNCREATE(CKWDialog, CDialog)

BEGIN_MESSAGE_MAP(CKWDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_USER, &CKWDialog::OnSetKeyboardTarget)
END_MESSAGE_MAP()

CKWDialog::CKWDialog() = default;

CKWDialog::CKWDialog(UINT templateId, CWnd* parent, int noCaption, int noHeader)
    : CDialog(templateId, parent)
    , m_nTemplateId(static_cast<UINT>(static_cast<WORD>(templateId)))
    , m_nNoCaption(noCaption)
    , m_nNoHeader(noHeader)
{
    m_strTitle = kProductTitle;
    m_strButtonLabels[0] = CLoadStr(IDS_OK_CAPTION);
    m_strButtonLabels[1] = CLoadStr(IDS_CANCEL_CAPTION);
    m_strStockCaptions[0] = CLoadStr(IDS_OK_CAPTION);
    m_strStockCaptions[1] = CLoadStr(IDS_CANCEL_CAPTION);
    m_strStockCaptions[2] = CLoadStr(IDS_STOCK_26296);
    m_strStockCaptions[3] = CLoadStr(IDS_STOCK_26297);
    m_nBarHeight = Scaling().ScaleY(32);
}

CKWDialog::~CKWDialog()
{
    delete m_pHeader;
    m_pHeader = nullptr;
    DeleteButtons();
}

// ---- Title, help and buttons ----------------------------------------------------

void CKWDialog::SetTitle(LPCTSTR title)
{
    m_strTitle = title ? title : L"";
    // The window's name is the title the header shows, so that the window
    // system (a task list, a screen reader) names the dialog as it reads.
    if (m_hWnd)
        SetWindowText(m_strTitle);
    if (m_pHeader && m_pHeader->GetSafeHwnd()) {
        m_pHeader->SetWindowText(m_strTitle);
        m_pHeader->Invalidate(TRUE);
    }
}

void CKWDialog::SetHelpTopic(LPCTSTR page)
{
    CString path = page ? page : L"";
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetHelpFolder() : CString();
    if (path.Find(folder) < 0)
        path = folder + path;
    m_strHelpPage = FileExistsOnDevice(path) ? path : CString();
}

void CKWDialog::SetButton(int index, LPCTSTR label, int icon, int disabledIcon)
{
    m_strButtonLabels[index] = label ? label : L"";
    if (icon != -1)
        m_nButtonIcons[2 * index] = icon;
    if (disabledIcon != -1)
        m_nButtonIcons[2 * index + 1] = disabledIcon;
}

void CKWDialog::SetOkButton(LPCTSTR label, int icon, int disabledIcon)
{
    SetButton(0, label, icon, disabledIcon);
}

void CKWDialog::SetCancelButton(LPCTSTR label, int icon, int disabledIcon)
{
    SetButton(1, label, icon, disabledIcon);
}

void CKWDialog::SetThirdButton(LPCTSTR label, int icon, int disabledIcon)
{
    SetButton(2, label, icon, disabledIcon);
}

void CKWDialog::SetFourthButton(LPCTSTR label, int icon, int disabledIcon)
{
    SetButton(3, label, icon, disabledIcon);
}

CBtn* CKWDialog::GetBottomButton(int index) const
{
    return index >= 0 && index < 4 ? m_pButtons[index] : nullptr;
}

CString CKWDialog::GetButtonLabel(int index) const
{
    return index >= 0 && index < 4 ? m_strButtonLabels[index] : CString();
}

void CKWDialog::SetHeaderImages(int help, int keyboard, int startMenu, int calculator, int battery)
{
    m_nHeaderOptions[0] = help;
    m_nHeaderOptions[1] = keyboard;
    m_nHeaderOptions[2] = startMenu;
    m_nHeaderOptions[3] = calculator;
    m_nHeaderOptions[4] = battery;
}

void CKWDialog::RefreshButtons()
{
    for (int i = 0; i < 4; ++i) {
        CBtn* b = m_pButtons[i];
        if (!b)
            continue;
        b->SetWindowText(m_strButtonLabels[i]);
        b->SetIcon(m_nButtonIcons[2 * i], 32, 32);
        b->SetTooltipText(m_strTooltips[i]);
        b->SetAlign(m_strButtonLabels[i].IsEmpty() ? 1 : 0, TRUE);
        b->SetDisabledIcon(m_nButtonIcons[2 * i + 1], 32, 32);
    }
}

void CKWDialog::CreateButtons()
{
    DeleteButtons();
    static const UINT kIds[4] = {IDC_FIRST_BUTTON, IDC_SECOND_BUTTON, IDC_THIRD_BUTTON, IDC_FOURTH_BUTTON};
    for (int i = 0; i < 4; ++i) {
        auto* b = new CBtn;
        if (!b->AddButton(this, kIds[i], 0, CRect(0, 0, 0, 0), m_nButtonIcons[2 * i], m_strTooltips[i], 0, 32, 1)) {
            delete b;
            continue;
        }
        b->EnableLargeFont();
        b->SetWindowText(m_strButtonLabels[i]);
        b->SetFlat(FALSE, TRUE);
        if (m_strButtonLabels[i].IsEmpty())
            b->SetAlign(1, TRUE);
        b->SetDisabledIcon(m_nButtonIcons[2 * i + 1], 32, 32);
        m_pButtons[i] = b;
    }
}

void CKWDialog::DeleteButtons()
{
    for (CBtn*& b : m_pButtons) {
        delete b;
        b = nullptr;
    }
}

// ---- Layout ---------------------------------------------------------------------

int CKWDialog::GetHeaderHeight() const
{
    return Scaling().ScaleY(20);
}

int CKWDialog::GetButtonBarHeight() const
{
    return Scaling().ScaleY(32);
}

void CKWDialog::ComputeButtonLayout(const CRect& client, int mode, int wideFirst, int fourButtonVariant,
                                    int landscape, const CHiDpi& dpi, KWButtonSlot slots[4])
{
    enum { First = 0, Second = 1, Third = 2, Fourth = 3 };
    const int L = client.left;
    const int R = client.right;
    const int B = client.bottom;
    const int W = R - L;
    const int u = W / 6;
    const int h = dpi.ScaleY(32);
    const int y = B - dpi.ScaleY(1) - h;
    const int s = dpi.ScaleX(1);
    const int x0 = L + s;
    for (int i = 0; i < 4; ++i) {
        slots[i].show = slots[i].hide = slots[i].place = false;
        slots[i].rect = CRect();
    }
    auto place = [&](int i, int x, int width) {
        if (!slots[i].exists)
            return;
        slots[i].place = true;
        slots[i].rect = CRect(x, y, x + width, y + h);
    };
    auto rest = [&](int i, int x) { place(i, x, R - s - x); };
    auto show = [&](int i, int x, int width) {
        if (!slots[i].exists)
            return;
        slots[i].show = true;
        place(i, x, width);
    };
    auto hide = [&](int i) {
        if (slots[i].exists)
            slots[i].hide = true;
    };
    const bool third = slots[Third].exists;
    const bool fourth = slots[Fourth].exists;

    switch (mode) {
    case 0:
        hide(First);
        hide(Third);
        hide(Fourth);
        hide(Second);
        break;
    case 1:
        place(First, x0, W - 2 * s);
        hide(Third);
        hide(Fourth);
        hide(Second);
        break;
    case 2:
        hide(First);
        hide(Third);
        hide(Fourth);
        place(Second, x0, W - 2 * s);
        break;
    case 3: {
        const int k = wideFirst ? 4 : 3;
        place(First, x0, k * u - 1);
        hide(Third);
        hide(Fourth);
        rest(Second, x0 + k * u);
        break;
    }
    case 4:
        place(First, x0, 2 * u - s);
        show(Third, x0 + 2 * u, 2 * u - s);
        hide(Fourth);
        rest(Second, third ? x0 + 4 * u : x0 + 2 * u);
        break;
    case 5: {
        const int w1 = static_cast<int>(0.4 * W);
        const int w2 = static_cast<int>(0.2 * W);
        place(First, x0, w1);
        const int x1 = x0 + s + w1;
        show(Third, x1, w2);
        hide(Fourth);
        rest(Second, third ? x1 + s + w2 : x1);
        break;
    }
    case 6:
        if (fourButtonVariant) {
            const float f1 = landscape ? 0.29f : 0.14f;
            const float f2 = landscape ? 0.23f : 0.30f;
            const float f3 = landscape ? 0.17f : 0.20f;
            const int w1 = static_cast<int>(f1 * static_cast<float>(W));
            const int w2 = static_cast<int>(f2 * static_cast<float>(W));
            const int w3 = static_cast<int>(f3 * static_cast<float>(W));
            place(First, x0, w1);
            const int x1 = x0 + w1 + s;
            show(Third, x1, w2);
            const int x2 = third ? x1 + w2 + s : x1;
            show(Fourth, x2, w3);
            rest(Second, fourth ? x2 + w3 + s : x2);
        } else {
            const int w = static_cast<int>(0.33 * W);
            place(First, x0, w);
            const int x1 = x0 + s + w;
            show(Third, x1, w);
            hide(Fourth);
            rest(Second, third ? x1 + s + w : x1);
        }
        break;
    default:
        break;
    }
}

CRect CKWDialog::ComputeContentRect(const CRect& client, int mode, const CHiDpi& dpi)
{
    CRect rc = client;
    rc.top = dpi.ScaleY(20);
    rc.bottom = mode != 0 ? client.bottom - dpi.ScaleY(32) : client.bottom;
    return rc;
}

CHiDpi CKWDialog::AppScaling()
{
    return Scaling();
}

CRect CKWDialog::GetContentRect(const CHiDpi& dpi)
{
    CRect client;
    GetClientRect(&client);
    return ComputeContentRect(client, GetButtonMode(), dpi);
}

void CKWDialog::LayoutFrame(CRect& rc)
{
    const CHiDpi dpi = Scaling();
    rc.top = 0;
    if (m_pHeader && m_pHeader->GetSafeHwnd())
        m_pHeader->SetWindowPos(nullptr, rc.left, 0, rc.Width(), dpi.ScaleY(20), SWP_NOZORDER | SWP_NOOWNERZORDER);

    KWButtonSlot slots[4];
    for (int i = 0; i < 4; ++i)
        slots[i].exists = m_pButtons[i] && m_pButtons[i]->GetSafeHwnd();
    CVLBaseApp* app = GetVLBaseApp();
    ComputeButtonLayout(rc, m_nButtonMode, m_nWideFirstButton, m_nFourButtonVariant, app ? app->IsLandscape() : 0,
                        dpi, slots);
    for (int i = 0; i < 4; ++i) {
        CBtn* b = m_pButtons[i];
        if (!slots[i].exists)
            continue;
        if (slots[i].hide)
            b->ShowWindow(SW_HIDE);
        if (slots[i].show)
            b->ShowWindow(SW_SHOW);
        if (slots[i].place) {
            const CRect& r = slots[i].rect;
            b->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOOWNERZORDER);
        }
    }
    // The buttons stay above the template's controls.
    static const int kRaiseOrder[4] = {1, 2, 3, 0};
    for (int i : kRaiseOrder) {
        if (slots[i].exists)
            m_pButtons[i]->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER);
    }
    rc = ComputeContentRect(rc, m_nButtonMode, dpi);
}

void CKWDialog::OnMoveOrSize()
{
    m_nLayoutPending = 1;
    if (m_hWnd)
        Invalidate(TRUE);
}

CRect CKWDialog::CentreOn(const CRect& area, int w, int h)
{
    const int left = (area.left + area.right) / 2 - w / 2;
    const int top = (area.top + area.bottom) / 2 - h / 2;
    return CRect(left, top, left + w, top + h);
}

void CKWDialog::PlaceDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    CWnd* main = AfxGetMainWnd();
    if (main && (!main->GetSafeHwnd() || SameWindow(main, this)))
        main = nullptr;
    CVLBaseMainFrame* frame = dynamic_cast<CVLBaseMainFrame*>(main);
    CWnd* mapView = frame ? frame->GetMapView() : nullptr;
    const int landscape = app ? app->IsLandscape() : 0;

    int mapWidth = 0;
    if (mapView && mapView->GetSafeHwnd()) {
        CRect rv;
        mapView->GetClientRect(&rv);
        mapWidth = rv.Width();
    }

    CRect area;
    if (main) {
        CRect client;
        main->GetClientRect(&client);
        if (m_nMapWidth) {
            int w = mapWidth;
            if (landscape)
                w += 2 * GetSystemMetrics(SM_CXDLGFRAME);
            area = CRect(0, 0, w, client.Height());
        } else {
            area = client;
        }
        main->ClientToScreen(&area);
    } else {
        // Before the main window exists the dialog covers the screen.
        const CSize screen = vl::ui::GetScreenSize();
        area = CRect(0, 0, screen.cx, screen.cy);
    }

    if (app && app->IsDevice1947()) {
        int w = 0;
        int h = 0;
        if (m_nMapWidth) {
            w = mapWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
            h = area.Height();
        } else {
            w = app->GetScreenWidth() + 2 * GetSystemMetrics(SM_CXDLGFRAME);
            h = app->GetScreenHeight() + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
        }
        m_rcWindow = CentreOn(area, w, h);
    } else {
        m_rcWindow = area;
    }

    const CHiDpi dpi = Scaling();
    if (m_pContent && m_nContentFill) {
        if (m_pContent->GetSafeHwnd())
            m_pContent->MoveWindow(1, m_nContentTop, m_rcWindow.Width() - dpi.ScaleX(3),
                                   m_rcWindow.Height() - m_nContentTop - dpi.ScaleY(6) - dpi.ScaleY(32));
    } else if (CWnd* placeholder = GetDlgItem(IDC_CONTENT)) {
        placeholder->ShowWindow(SW_HIDE);
    }
    if (m_hWnd)
        MoveWindow(&m_rcWindow, TRUE);
}

// ---- Running --------------------------------------------------------------------

bool CKWDialog::PrepareScaledTemplate()
{
    const vl::res::ResourceLibrary* library = vl::res::Current();
    const vl::res::DialogTemplate* tmpl = library ? library->Template(m_nTemplateId) : nullptr;
    if (!tmpl && vl::res::Base())
        tmpl = vl::res::Base()->Template(m_nTemplateId);
    if (!tmpl)
        return false;
    const int points = tmpl->fontSize > 0 ? tmpl->fontSize : 8;
    m_pTemplateFont = std::make_unique<CFont>();
    if (!m_pTemplateFont->CreatePointFont(Scaling().ScaleY2(points) * 10, L"Tahoma"))
        m_pTemplateFont.reset();
    return true;
}

INT_PTR CKWDialog::DoModal()
{
    ViewUpdateLock lock;
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->IsHD()) {
        if (!PrepareScaledTemplate())
            return -1;
        m_pParentWnd = nullptr;
    }
    m_nModalRunning = 1;
    const INT_PTR result = CDialog::DoModal();
    m_nModalRunning = 0;
    return result;
}

int CKWDialog::CreateModeless()
{
    CVLBaseApp* app = GetVLBaseApp();
    CWnd* parent = m_pParentWnd;
    if (app && app->IsHD()) {
        if (!PrepareScaledTemplate())
            return 0;
        parent = nullptr;
    }
    return CDialog::Create(m_nTemplateId, parent) ? 1 : 0;
}

int CKWDialog::ShowModeless(int show)
{
    if (m_nCreatedModeless) {
        m_nLayoutPending = 1;
        if (show && m_hWnd) {
            ShowWindow(SW_SHOW);
            SetFocus();
        }
    } else if (CreateModeless() == 1 && m_hWnd) {
        m_nCreatedModeless = 1;
        m_nLayoutPending = 1;
        if (show) {
            ShowWindow(SW_SHOW);
            SetFocus();
        }
    }
    if (show)
        StartBatteryTimer();
    if (CVLBaseMainFrame* frame = MainFrame()) {
        frame->NotifyModeless(0, nullptr);
        frame->NotifyModeless(1, this);
    }
    return 1;
}

void CKWDialog::HideModeless()
{
    if (CVLBaseMainFrame* frame = MainFrame()) {
        frame->NotifyModeless(0, this);
        frame->NotifyModeless(1, nullptr);
    }
    if (m_hWnd)
        ShowWindow(SW_HIDE);
    StopBatteryTimer();
    if (CVLBaseMainFrame* frame = MainFrame())
        frame->ReapplyFrameRect();
}

void CKWDialog::CloseModeless()
{
    if (!m_hWnd)
        return;
    m_nCreatedModeless = 0;
    DestroyWindow();
}

BOOL CKWDialog::DestroyWindow()
{
    DeleteButtons();
    return CDialog::DestroyWindow();
}

void CKWDialog::DoDataExchange(CDataExchange*) {}

void CKWDialog::PreSubclassWindow()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (app && app->IsDevice1947() && !m_nNoCaption)
        ModifyStyle(0, WS_CAPTION);
    CDialog::PreSubclassWindow();
}

BOOL CKWDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_pTemplateFont && m_pTemplateFont->GetSafeHandle()) {
        // The template's font, replaced by Tahoma at the scaled size.
        SetFont(m_pTemplateFont.get(), FALSE);
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(m_pTemplateFont->GetSafeHandle()), FALSE);
    }
    if (m_pContent && !m_pContent->GetSafeHwnd())
        m_pContent->SubclassDlgItem(IDC_CONTENT, this);

    int flags = 0;
    if (m_nHeaderOptions[0] && !m_strHelpPage.IsEmpty())
        flags |= HEADER_HELP;
    if (m_nHeaderOptions[3])
        flags |= HEADER_CALCULATOR;
    if (m_nHeaderOptions[2])
        flags |= HEADER_START;
    if (m_nHeaderOptions[1])
        flags |= HEADER_KEYBOARD;
    if (m_nHeaderOptions[4])
        flags |= HEADER_BATTERY;

    delete m_pHeader;
    m_pHeader = nullptr;
    SetWindowText(m_strTitle);
    if (!m_nNoHeader) {
        m_pHeader = new CKWHeader;
        if (m_pHeader->Create(m_strTitle, this)) {
            m_pHeader->SetWindowText(m_strTitle);
            m_pHeader->SetImageFlags(flags);
            m_pHeader->SetColours(RGB(146, 164, 176), RGB(255, 255, 255), RGB(0, 0, 0));
        } else {
            delete m_pHeader;
            m_pHeader = nullptr;
        }
    }

    CreateButtons();
    if (m_nModalRunning == 1)
        StartBatteryTimer();
    PlaceDialog();
    m_nInitialised = 1;
    SetForegroundWindow();
    return FALSE;
}

void CKWDialog::OnOK()
{
    StopBatteryTimer();
    if (m_nModalRunning == 1)
        CDialog::OnOK();
    else
        HideModeless();
    SIP_SetState(0);
}

void CKWDialog::OnCancel()
{
    StopBatteryTimer();
    if (m_nModalRunning == 1)
        CDialog::OnCancel();
    else
        HideModeless();
    SIP_SetState(0);
}

void CKWDialog::OnClose()
{
    StopBatteryTimer();
    if (CVLBaseMainFrame* frame = MainFrame()) {
        frame->NotifyModeless(0, this);
        frame->NotifyModeless(1, nullptr);
    }
    SIP_SetState(0);
    CDialog::OnClose();
}

// ---- Keys and taps ----------------------------------------------------------------

BOOL CKWDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_HOTKEY)
        return CDialog::PreTranslateMessage(pMsg);
    const int key = static_cast<int>(pMsg->wParam);
    if (key == static_cast<int>(VK_ESCAPE))
        return TRUE;
    if (key == static_cast<int>(VK_RETURN)) {
        // Enter presses a focused first or second bottom button and moves
        // the focus to the next control everywhere else (it becomes Tab).
        CWnd* focus = GetFocus();
        for (int i = 0; i < 2; ++i) {
            if (SameWindow(focus, m_pButtons[i])) {
                if (m_pButtons[i]->IsWindowEnabled())
                    SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(m_pButtons[i]->GetDlgCtrlID()), BN_CLICKED),
                                reinterpret_cast<LPARAM>(m_pButtons[i]->GetSafeHwnd()));
                return TRUE;
            }
        }
        pMsg->wParam = VK_TAB;
        if (focus && (focus == this || IsChild(focus)))
            NextDlgCtrl();
        return TRUE;
    }
    CVLBaseApp* app = GetVLBaseApp();
    // A key a focused text box takes is typed, never a command.
    if (app && !vl::ui::KeyBelongsToText(*pMsg)) {
        if (app->IsActionKey(ACTION_KEYBOARD, key)) {
            if (m_nHeaderOptions[1]) {
                m_pKeyboardTarget = GetFocus();
                ToggleKeyboard();
            }
            return TRUE;
        }
        if (app->IsActionKey(ACTION_OK, key)) {
            PostMessage(WM_COMMAND, IDC_FIRST_BUTTON, 0);
            return TRUE;
        }
        if (app->IsActionKey(ACTION_CANCEL, key)) {
            PostMessage(WM_COMMAND, IDC_SECOND_BUTTON, 0);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CKWDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if ((code == NOTIFY_EDIT_LOST_FOCUS || code == NOTIFY_COMBO_CLOSED_LIST) && m_nHeaderOptions[1])
        m_pKeyboardTarget = GetDlgItem(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CKWDialog::OnSetKeyboardTarget(WPARAM wParam, LPARAM)
{
    m_pKeyboardTarget = GetDlgItem(static_cast<int>(wParam));
    return 0;
}

void CKWDialog::ToggleKeyboard()
{
    CVLBaseApp* app = GetVLBaseApp();
    const int kind = app ? app->GetSipType() : 0;
    if (kind == 2 || kind == 3 || SIP_GetState() == 1) {
        SIP_SetState(SIP_GetState() == 1 ? 0 : 1);
    } else if (kind == 1 && m_pKeyboardTarget) {
        CWnd* target = m_pKeyboardTarget;
        const int numeric = (target->GetStyle() & ES_NUMBER) ? 1 : 0;
        if (app)
            app->ShowKeypadFor(target, numeric, 0, -1);
        m_pKeyboardTarget = nullptr;
    }
}

void CKWDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pHeader && m_pHeader->GetSafeHwnd()) {
        CPoint p = point;
        MapWindowPoints(m_pHeader, &p, 1);
        switch (m_pHeader->HitTest(p)) {
        case HEADER_HELP:
            if (CVLBaseMainFrame* frame = MainFrame())
                frame->OnHelpRequested(0);
            ShowHelp();
            break;
        case HEADER_CALCULATOR:
            if (CVLBaseApp* app = GetVLBaseApp())
                app->RunCalculator(nullptr, L"", 0);
            break;
        case HEADER_START:
            if (HWND tray = FindWindow(L"Shell_TrayWnd", nullptr)) {
                CWnd* trayWnd = CWnd::FromHandle(tray);
                CWnd* button = trayWnd ? trayWnd->GetWindow(GW_CHILD) : nullptr;
                if (button)
                    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
            }
            break;
        case HEADER_KEYBOARD:
            m_pKeyboardTarget = GetFocus();
            ToggleKeyboard();
            break;
        case HEADER_BATTERY:
            ShowBatteryStatus();
            break;
        default:
            break;
        }
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// ---- Help and battery --------------------------------------------------------------

void CKWDialog::ShowHelp()
{
    if (!m_strHelpPage.IsEmpty() && FileExistsOnDevice(m_strHelpPage)) {
        SHELLEXECUTEINFO info;
        info.fMask = SHELL_FLAG_NO_UI;
        info.hwnd = m_hWnd;
        info.lpVerb = L"open";
        info.lpFile = m_strHelpPage;
        info.nShow = SHOW_MAXIMISED;
        ShellExecuteEx(&info);
        return;
    }
    CPrompt prompt(kProductTitle, nullptr, 4, 0);
    prompt.ShowSingleButton(CString(CLoadStr(IDS_NO_HELP_PAGE)), CString(), L"", IDI_OK, IDI_OK_DISABLED);
}

void CKWDialog::ShowBatteryStatus()
{
    CString status;
    if (CVLBaseApp* app = GetVLBaseApp())
        app->GetBatteryState(&status);
    // A prompt shows no battery image of its own (the option is off by default).
    CPrompt prompt(kBatteryStatusTitle, nullptr, 4, 0);
    prompt.ShowOk(status, CString(), L"", IDI_OK, IDI_OK_DISABLED);
}

void CKWDialog::RefreshBattery()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (m_pHeader && app)
        m_pHeader->SetBatteryState(app->GetBatteryState());
}

void CKWDialog::StartBatteryTimer()
{
    if (!m_nHeaderOptions[4] || m_nBatteryTimer)
        return;
    const UINT_PTR id = m_hWnd ? SetTimer(BATTERY_TIMER_ID, BATTERY_TIMER_MS) : 0;
    if (!id) {
        m_nHeaderOptions[4] = 0;
        return;
    }
    m_nBatteryTimer = id;
    RefreshBattery();
}

void CKWDialog::StopBatteryTimer()
{
    if (!m_nHeaderOptions[4] || !m_nBatteryTimer)
        return;
    if (!m_hWnd || KillTimer(m_nBatteryTimer))
        m_nBatteryTimer = 0;
}

void CKWDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nBatteryTimer && m_pHeader)
        RefreshBattery();
    CDialog::OnTimer(nIDEvent);
}

// ---- Painting and window changes ---------------------------------------------------

void CKWDialog::OnPaint()
{
    CPaintDC dc(this);
    if (m_nLayoutPending) {
        CRect rc;
        GetClientRect(&rc);
        LayoutFrame(rc);
        m_nLayoutPending = 0;
    }
    OnPaintContent(&dc);
}

void CKWDialog::OnPaintContent(CDC*) {}

void CKWDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    OnMoveOrSize();
}

void CKWDialog::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    OnMoveOrSize();
}

void CKWDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        OnMoveOrSize();
}
