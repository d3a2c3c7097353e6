#include "T2JoystickDlg.h"

#include "Dc.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

constexpr int kButtonModeCancelOnly = 2;

struct JoystickButton {
    int id;
    int direction;
    int speed;
    COLORREF colour;   // 0x00BBGGRR
};

// Slow to fast: the lighter blue moves slowest.
constexpr COLORREF kBlue1 = 0xFF6666, kBlue2 = 0xFF4040, kBlue3 = 0xFF0000;

constexpr JoystickButton kJoystickButtons[13] = {
    {CT2JoystickDlg::IDC_STOP, CT2JoystickDlg::kNone, 0, 0x0000FF},
    {CT2JoystickDlg::IDC_UP1, CT2JoystickDlg::kUp, 1, kBlue1},
    {CT2JoystickDlg::IDC_UP2, CT2JoystickDlg::kUp, 2, kBlue2},
    {CT2JoystickDlg::IDC_UP3, CT2JoystickDlg::kUp, 3, kBlue3},
    {CT2JoystickDlg::IDC_DOWN1, CT2JoystickDlg::kDown, 1, kBlue1},
    {CT2JoystickDlg::IDC_DOWN2, CT2JoystickDlg::kDown, 2, kBlue2},
    {CT2JoystickDlg::IDC_DOWN3, CT2JoystickDlg::kDown, 3, kBlue3},
    {CT2JoystickDlg::IDC_LEFT1, CT2JoystickDlg::kLeft, 1, kBlue1},
    {CT2JoystickDlg::IDC_LEFT2, CT2JoystickDlg::kLeft, 2, kBlue2},
    {CT2JoystickDlg::IDC_LEFT3, CT2JoystickDlg::kLeft, 3, kBlue3},
    {CT2JoystickDlg::IDC_RIGHT1, CT2JoystickDlg::kRight, 1, kBlue1},
    {CT2JoystickDlg::IDC_RIGHT2, CT2JoystickDlg::kRight, 2, kBlue2},
    {CT2JoystickDlg::IDC_RIGHT3, CT2JoystickDlg::kRight, 3, kBlue3},
};

UINT JoystickTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CT2JoystickDlg::IDD_LANDSCAPE : CT2JoystickDlg::IDD;
}

} // namespace

void CJoystickButton::DrawFace(CDC* dc, const CRect& rc, bool pressed, bool focus, bool disabled)
{
    if (disabled) {
        CBtn::DrawFace(dc, rc, pressed, focus, disabled);
        return;
    }
    // The colour, a darker frame, and a white frame inside for the focus
    // (the key's button shows which way and how fast it turns).
    const COLORREF dark = RGB(GetRValue(m_colour) / 2, GetGValue(m_colour) / 2, GetBValue(m_colour) / 2);
    dc->FillSolidRect(&rc, m_colour);
    CBrush frame(dark);
    dc->FrameRect(&rc, &frame);
    if (focus || pressed) {
        CRect inner = rc;
        inner.DeflateRect(3, 3);
        CBrush white(RGB(255, 255, 255));
        dc->FrameRect(&inner, &white);
        inner.DeflateRect(1, 1);
        dc->FrameRect(&inner, &white);
    }
}

CT2JoystickDlg::CT2JoystickDlg(T2* driver, CWnd* parent) : CKWDialog(JoystickTemplate(), parent), m_driver(driver)
{
}

CT2JoystickDlg::~CT2JoystickDlg() = default;

int CT2JoystickDlg::ButtonFor(int direction, int speed)
{
    for (const JoystickButton& b : kJoystickButtons)
        if (b.direction == direction && b.speed == speed && speed > 0)
            return b.id;
    return IDC_STOP;
}

bool CT2JoystickDlg::CommandOf(int id, int* direction, int* speed)
{
    for (const JoystickButton& b : kJoystickButtons) {
        if (b.id == id) {
            *direction = b.direction;
            *speed = b.speed;
            return true;
        }
    }
    return false;
}

void CT2JoystickDlg::NextForKey(int key, int direction, int speed, int* nextDirection, int* nextSpeed)
{
    if (direction == kNone) {
        *nextDirection = key;
        *nextSpeed = 1;
    } else if (key == direction) {
        *nextDirection = key;
        *nextSpeed = speed >= 3 ? 1 : speed + 1;
    } else {
        *nextDirection = kNone;
        *nextSpeed = 0;
    }
}

BOOL CT2JoystickDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonModeCancelOnly);
    SetCancelButton(GetStockCaption26296());
    CKWDialog::OnInitDialog();
    for (std::size_t i = 0; i < 13; ++i) {
        const JoystickButton& b = kJoystickButtons[i];
        m_buttons[i] = std::make_unique<CJoystickButton>();
        m_buttons[i]->SetFaceColour(b.colour);
        m_buttons[i]->Initialize(this, static_cast<UINT>(b.id), 0, L"", 0, 32, 1);
    }
    m_stopped = 1;
    return TRUE;
}

void CT2JoystickDlg::Move(int direction, int speed)
{
    speed = std::clamp(speed, 0, 3);
    BeginWaitCursor();
    if (m_driver)
        m_driver->Jog(direction, speed);
    EndWaitCursor();
    m_stopped = speed == 0 ? 1 : 0;
    m_stopsSent += m_stopped;
    m_direction = speed == 0 ? kNone : direction;
    m_speed = speed;
}

BOOL CT2JoystickDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    int direction = 0, speed = 0;
    if (HIWORD(wParam) == BN_CLICKED && CommandOf(id, &direction, &speed)) {
        Move(direction, speed);
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CT2JoystickDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const int key = static_cast<int>(pMsg->wParam);
        if (key == VK_RETURN) {
            if (CWnd* stop = GetDlgItem(IDC_STOP))
                stop->SetFocus();
            Move(kNone, 0);
            pMsg->message = 0;
        } else if (key == kLeft || key == kUp || key == kRight || key == kDown) {
            int direction = 0, speed = 0;
            NextForKey(key, m_direction, m_speed, &direction, &speed);
            if (CWnd* button = GetDlgItem(ButtonFor(direction, speed)))
                button->SetFocus();
            Move(direction, speed);
            pMsg->message = 0;
        }
        if (pMsg->message == 0) {
            // The key is spent: the base filter sees an empty message, and
            // the window system does not move the focus on with it.
            CKWDialog::PreTranslateMessage(pMsg);
            return TRUE;
        }
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

void CT2JoystickDlg::StopIfMoving()
{
    if (!m_stopped)
        Move(kNone, 0);
}

void CT2JoystickDlg::OnCancel()
{
    StopIfMoving();
    CKWDialog::OnCancel();
}

INT_PTR CT2JoystickDlg::DoModal()
{
    const INT_PTR result = CKWDialog::DoModal();
    // However the run ended (a close the window system sent, a run ended
    // from outside), the instrument does not go on turning.
    StopIfMoving();
    return result;
}
