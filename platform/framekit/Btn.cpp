/*
 * Creates an icon button or takes over an existing one and applies check mode, text and icon in
 * one call, leaving painting and clicks to CCeButtonST.
 */
#include "Btn.h"

IMPLEMENT_DYNAMIC(CBtn, CCeButtonST)

CBtn::CBtn() = default;

CBtn::~CBtn() = default;

BOOL CBtn::AddButton(CWnd* parent, UINT id, DWORD style, const RECT& rect, int icon, LPCTSTR tooltip,
                     int checkMode, int iconSize, int repaint)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    SetCheckMode(checkMode ? TRUE : FALSE);
    SetTooltipText(tooltip);
    // The button type is a number in the low style bits, not a flag, so the caller's type is
    // masked out before BS_OWNERDRAW goes in.
    const DWORD fullStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | (style & ~BS_TYPEMASK);
    if (!Create(L"", fullStyle, rect, parent, id))
        return FALSE;
    SetIcon(icon, iconSize, iconSize);
    if (repaint)
        Invalidate();
    return TRUE;
}

BOOL CBtn::Initialize(CWnd* parent, UINT id, int icon, LPCTSTR label, int checkMode, int iconSize, int repaint)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    // A button that already has its window skips subclassing, so a repeated call just updates the
    // settings.
    if (!m_hWnd && !SubclassDlgItem(id, parent))
        return FALSE;
    SetCheckMode(checkMode ? TRUE : FALSE);
    if (label)
        SetWindowText(label);
    SetIcon(icon, iconSize, iconSize);
    if (repaint)
        Invalidate();
    return TRUE;
}
