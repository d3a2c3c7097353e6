// Message boxes: a small modal window with a caption strip, an icon, the
// text and a row of push buttons whose ids are the answers.
#include "MessageBox.h"

#include "App.h"
#include "Dc.h"
#include "Gdi.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "detail/PaintBridge.h"
#include "detail/WndInternal.h"

#include <QFontMetrics>
#include <QWidget>

using namespace vl::ui::detail;

namespace {

struct Button {
    int id;
    const wchar_t* text;
};

// The order is both the left-to-right order on screen and the numbering for the default button.
// The list is never empty, which the constructor and CancelAnswer rely on.
std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, L"Abort"}, {IDRETRY, L"Retry"}, {IDIGNORE, L"Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, L"Yes"}, {IDNO, L"No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO: return {{IDYES, L"Yes"}, {IDNO, L"No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, L"Retry"}, {IDCANCEL, L"Cancel"}};
    default: return {{IDOK, L"OK"}};
    }
}

// The answer of Escape, closing the box and an unattended run.
int CancelAnswer(const std::vector<Button>& buttons)
{
    // The order of preference matters: Yes/No/Cancel gives IDCANCEL, Yes/No gives IDNO.
    // Abort/Retry/Ignore has none of the three and falls through to its first button, IDABORT.
    for (int want : {IDCANCEL, IDNO, IDOK})
        for (const Button& b : buttons)
            if (b.id == want)
                return want;
    return buttons.front().id;
}

// The modal window behind ShowMessageBox. Layout can run before the window exists; MakeButtons
// needs the created window's client area. A button press, Escape, Enter or closing ends the modal
// loop with a button id, and the window itself stays until the caller destroys it.
class CMessageBoxWnd : public CWnd {
public:
    CMessageBoxWnd(std::wstring text, std::wstring caption, UINT type)
        : text_(std::move(text)), caption_(std::move(caption)), type_(type), buttons_(ButtonsOf(type))
    {
        // The default button's index sits in bits 8 and up: MB_DEFBUTTON2 is 0x100, giving 1,
        // which is No in a Yes/No box. An index past the end is held to the last button.
        const UINT def = (type & MB_DEFMASK) >> 8;
        defId_ = buttons_[std::min<std::size_t>(def, buttons_.size() - 1)].id;
    }

    int Answer() const { return CancelAnswer(buttons_); }
    int DefaultId() const { return defId_; }

    // Size of the box for the text: the caption strip, the icon beside the
    // wrapped text, the button row.
    CSize Layout(int width)
    {
        const int pad = vl::ui::ScaleForDpi(12);
        const int icon = vl::ui::ScaleForDpi(32);
        // Three pads: left edge, between icon and text, right edge. At a scale of 1 a 400 wide box
        // leaves 400 - 36 - 32 = 332. The icon's column is counted even without an icon, where
        // OnPaint lets the text run wider.
        const int textWidth = width - 3 * pad - icon;
        const QFontMetrics fm(QFontOf(DefaultGuiFont()));
        // The very tall rectangle lets the wrapped text grow freely; the minimum of 10 keeps the
        // width positive in a narrow box.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(textWidth, 10), 100000),
                                        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, ToQt(text_));
        const int body = std::max(r.height(), icon);
        // For one line of text shorter than the icon, at a scale of 1: 28 + 12 + 32 + 12 + 48 =
        // 132.
        const int height = Caption() + pad + body + pad + ButtonRow();
        return CSize(width, height);
    }

    void MakeButtons()
    {
        CRect rc;
        GetClientRect(&rc);
        const int bw = vl::ui::ScaleForDpi(96);
        const int bh = vl::ui::ScaleForDpi(32);
        const int gap = vl::ui::ScaleForDpi(8);
        const int n = static_cast<int>(buttons_.size());
        // Two buttons take 2 * 96 + 8 = 200 at a scale of 1, so in a client area 400 wide the row
        // starts at x = 100.
        const int total = n * bw + (n - 1) * gap;
        int x = (rc.Width() - total) / 2;
        const int y = rc.bottom - ButtonRow() + (ButtonRow() - bh) / 2;
        WindowRecord* rec = Record();
        for (const Button& b : buttons_) {
            auto* w = new CWnd;
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == defId_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            // The answer id doubles as the control id; OnCommand, the Enter key and the initial
            // focus all find the button by it.
            if (w->Create(L"Button", b.text, style, CRect(x, y, x + bw, y + bh), this, static_cast<UINT>(b.id))) {
                if (WindowRecord* br = w->Record())
                    br->layerOwned.push_back(w);
            } else {
                delete w;
            }
            x += bw + gap;
        }
        (void)rec;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        for (const Button& b : buttons_) {
            if (b.id == id) {
                EndModalLoop(id);
                return TRUE;
            }
        }
        // Ids that are not one of the box's buttons go to the base class and leave the box open.
        return CWnd::OnCommand(wParam, lParam);
    }

    // TRUE means the key is used up here and does not reach the focused button as well.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        if (pMsg->wParam == VK_ESCAPE) {
            EndModalLoop(Answer());
            return TRUE;
        }
        if (pMsg->wParam == VK_RETURN) {
            CWnd* focus = CWnd::FromHandle(pMsg->hwnd);
            int id = defId_;
            // Enter presses the focused button ahead of the default one: with Yes as default and
            // the focus moved to No, the answer is IDNO.
            if (focus && focus != this && IsChild(focus))
                for (const Button& b : buttons_)
                    if (b.id == focus->GetDlgCtrlID())
                        id = b.id;
            EndModalLoop(id);
            return TRUE;
        }
        return FALSE;
    }

    void OnClose() override { EndModalLoop(Answer()); }

    // OnPaint fills the whole client area, so erasing first would only add flicker.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        const int pad = vl::ui::ScaleForDpi(12);
        const int icon = vl::ui::ScaleForDpi(32);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));

        // Caption strip.
        TRIVERTEX v[2];
        // TRIVERTEX channels are 16 bits wide with the 8-bit value in the high byte, so 0x1E00 is
        // 30. The strip runs from RGB(30, 70, 130) at the left to RGB(100, 150, 210) at the right.
        v[0].x = 0;
        v[0].y = 0;
        v[0].Red = 0x1E00;
        v[0].Green = 0x4600;
        v[0].Blue = 0x8200;
        v[1].x = rc.right;
        v[1].y = Caption();
        v[1].Red = 0x6400;
        v[1].Green = 0x9600;
        v[1].Blue = 0xD200;
        GRADIENT_RECT g{0, 1};
        dc.GradientFill(v, 2, &g, 1, GRADIENT_FILL_RECT_H);
        LOGFONT lf{};
        CFont::FromHandle(DefaultGuiFont())->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        CFont bold;
        bold.CreateFontIndirect(&lf);
        // Kept so that the last line can put it back; bold must not be selected in the DC when it
        // is destroyed at the end of the method.
        CFont* oldFont = dc.SelectObject(&bold);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect cap(pad, 0, rc.right - pad, Caption());
        // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter.
        dc.DrawText(caption_.c_str(), -1, &cap, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);

        // Icon: a coloured disc with its sign.
        const UINT kind = type_ & MB_ICONMASK;
        if (kind) {
            // The information look is the starting point; a kind not matched below keeps it.
            COLORREF colour = RGB(0, 103, 192);
            const wchar_t* sign = L"i";
            if (kind == MB_ICONQUESTION) {
                sign = L"?";
            } else if (kind == MB_ICONEXCLAMATION) {
                colour = RGB(224, 150, 0);
                sign = L"!";
            } else if (kind == MB_ICONHAND) {
                colour = RGB(200, 36, 36);
                sign = L"X";
            }
            CBrush brush(colour);
            CPen pen(PS_SOLID, 1, colour);
            CBrush* oldBrush = dc.SelectObject(&brush);
            CPen* oldPen = dc.SelectObject(&pen);
            CRect disc(pad, Caption() + pad, pad + icon, Caption() + pad + icon);
            dc.Ellipse(&disc);
            // Pen and brush are deselected before they go out of scope at the end of this block.
            dc.SelectObject(oldPen);
            dc.SelectObject(oldBrush);
            LOGFONT big = lf;
            // A negative height asks for character height rather than cell height: an icon of 32
            // gives -21.
            big.lfHeight = -icon * 2 / 3;
            CFont signFont;
            signFont.CreateFontIndirect(&big);
            dc.SelectObject(&signFont);
            dc.DrawText(sign, -1, &disc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
            // signFont dies with this block, so another font has to be selected first.
            dc.SelectObject(&bold);
        }

        // Text.
        dc.SelectObject(CFont::FromHandle(DefaultGuiFont()));
        dc.SetTextColor(RGB(0, 0, 0));
        // With an icon this gives the same text width that Layout measured, so the lines wrap as
        // they were counted.
        const int left = kind ? pad + icon + pad : pad;
        CRect text(left, Caption() + pad, rc.right - pad, rc.bottom - ButtonRow());
        dc.DrawText(text_.c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX | DT_LEFT | DT_TOP);

        // Button row and frame.
        dc.FillSolidRect(0, rc.bottom - ButtonRow(), rc.Width(), ButtonRow(), RGB(236, 239, 243));
        dc.FillSolidRect(0, rc.bottom - ButtonRow(), rc.Width(), 1, RGB(200, 206, 214));
        // Drawn last, so the caption strip and the button row do not cover the frame.
        dc.Draw3dRect(&rc, RGB(40, 70, 110), RGB(40, 70, 110));
        dc.SelectObject(oldFont);
    }

private:
    // Layout, MakeButtons and OnPaint all take the strip and row heights from these two functions,
    // which keeps size, buttons and painting in step.
    static int Caption() { return vl::ui::ScaleForDpi(28); }
    static int ButtonRow() { return vl::ui::ScaleForDpi(48); }

    std::wstring text_;
    std::wstring caption_;
    UINT type_;
    std::vector<Button> buttons_;
    int defId_ = IDOK;
};

} // namespace

int vl::ui::ShowMessageBox(CWnd* owner, LPCTSTR text, LPCTSTR caption, UINT type)
{
    EnsureApplication();
    // 0 is no button's id, so callers can tell a box that was not shown from an answer; a failed
    // CreateEx gives the same.
    if (!OnUiThread())
        return 0;
    MessageBeep(type & MB_ICONMASK);
    // A child control is replaced by its top-level window, so the box is centred on the whole
    // window. Without an owner the active window stands in, then the main window.
    if (owner)
        owner = owner->GetTopLevelParent();
    if (!owner)
        owner = CWnd::GetActiveWindow();
    if (!owner)
        owner = AfxGetMainWnd();
    CMessageBoxWnd box(text ? text : L"", caption ? caption : L"Error", type);
    const CSize screen = GetScreenSize();
    // At a scale of 1 a 1024 wide screen gives 400, a 320 wide one 296.
    const int width = std::min(static_cast<int>(screen.cx) - ScaleForDpi(24), ScaleForDpi(400));
    const CSize size = box.Layout(width);
    CRect area = owner && owner->m_hWnd ? CRect() : CRect(CPoint(0, 0), screen);
    if (owner && owner->m_hWnd)
        owner->GetWindowRect(&area);
    const int x = area.left + (area.Width() - size.cx) / 2;
    // A box taller than its owner starts at the owner's top edge instead of above it.
    const int y = area.top + std::max(0, (area.Height() - size.cy) / 2);
    if (!box.CreateEx(0, L"#32770", caption ? caption : L"Error", WS_POPUP | WS_BORDER,
                      CRect(x, y, x + size.cx, y + size.cy), owner, 0))
        return 0;
    box.MakeButtons();
    // Set before ShowWindow, as Qt does not apply a change of modality to a window already
    // visible.
    if (QWidget* w = WidgetOf(&box))
        w->setWindowModality(Qt::ApplicationModal);
    BeginModalState(&box);
    box.ShowWindow(SW_SHOW);
    if (CWnd* def = box.GetDlgItem(box.DefaultId()))
        def->SetFocus();
    // The returned entry pairs this start with the ModalLoopFinished call below, which adds the
    // result to it.
    const std::size_t entry =
        ModalLoopStarting(&box, L"messagebox", 0, caption ? caption : L"", text ? text : L"", type, box.Answer());
    const int result = box.RunModalLoop();
    ModalLoopFinished(entry, result);
    // The box lives on the stack and its window outlasts the loop, so it is taken down here once
    // the answer is held.
    box.DestroyWindow();
    return result;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    CWinApp* app = AfxGetApp();
    return vl::ui::ShowMessageBox(nullptr, lpszText, app && app->m_pszAppName ? app->m_pszAppName : L"Veltrano",
                                  nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    // The local string keeps the text alive for the whole modal run, which works on its pointer.
    const std::wstring text = vl::res::LoadText(nIDPrompt);
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType)
{
    return vl::ui::ShowMessageBox(CWnd::FromHandle(hWnd), lpText, lpCaption ? lpCaption : L"Error", uType);
}
