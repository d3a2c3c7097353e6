#include "BtnRotator.h"

#include "Rotator.h"

CBtnRotator::CBtnRotator(CRotator* rotator, int direction) : m_Rotator(rotator), m_Direction(direction) {}

CBtnRotator::~CBtnRotator()
{
    Stop();
    m_Rotator = nullptr;
}

void CBtnRotator::Start(unsigned speed)
{
    if (m_Rotator)
        m_Rotator->RequestStart(m_Direction, speed);
    m_Turning = 1;
}

void CBtnRotator::Stop()
{
    if (!m_Turning)
        return;
    m_Turning = 0;
    if (m_Rotator)
        m_Rotator->RequestStop();
}

bool CBtnRotator::Inside(LPARAM lParam)
{
    CRect rc;
    GetClientRect(&rc);
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return rc.PtInRect(point) != FALSE;
}

LRESULT CBtnRotator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        Start(kPressSpeed);
        SendMessage(BM_SETSTATE, 1, 0);
        break;
    case WM_LBUTTONDBLCLK:
        Start(kDoubleTapSpeed);
        SendMessage(BM_SETSTATE, 1, 0);
        // The second tap is handled as a press.
        return CBtn::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
    case WM_LBUTTONUP:
        Stop();
        break;
    case WM_MOUSEMOVE:
        if (m_Turning && !Inside(lParam))
            Stop();
        break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
    case WM_KILLFOCUS:
        Stop();
        break;
    case WM_SHOWWINDOW:
    case WM_ENABLE:
        if (wParam == 0)
            Stop();
        break;
    case WM_DESTROY:
        Stop();
        break;
    default:
        break;
    }
    return CBtn::WindowProc(message, wParam, lParam);
}
