// Stand-in body of the electronic bubble until its drawing is built: it
// keeps the snapshot's values and paints nothing.
#include "G2LevelCtrl.h"

#include "G2Data.h"
#include "STScreenBuffer.h"

G2LevelCtrl::G2LevelCtrl() = default;
G2LevelCtrl::~G2LevelCtrl() = default;

BOOL G2LevelCtrl::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style)
{
    return CWnd::Create(nullptr, L"", style, rect, parent, id);
}

int G2LevelCtrl::SetData(const G2Data& data, int tiltOn)
{
    (void)data;
    if (tiltOn != 1) {
        m_TiltValid = 0;
        m_HeadingValid = 0;
        m_HasWarning = 0;
        m_HasError = 0;
    }
    return 1;
}

LRESULT G2LevelCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::WindowProc(message, wParam, lParam);
}
