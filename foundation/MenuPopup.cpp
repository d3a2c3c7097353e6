#include "MenuPopup.h"

#include "App.h"
#include "Dc.h"

CMenuPopup::CMenuPopup()
{
    m_Menu.CreatePopupMenu();
}

CMenuPopup::~CMenuPopup()
{
    m_Menu.DestroyMenu();
}

int CMenuPopup::Fill(const CStringList& texts, int title, int checked)
{
    m_Title = title;
    m_Checked = checked;
    m_Width = 0;
    m_Height = 0;
    CWnd* main = AfxGetMainWnd();
    CClientDC dc(main);
    CFont* old = main ? dc.SelectObject(main->GetFont()) : nullptr;
    const int t = title ? 1 : 0;
    int i = 0;
    int result = 1;
    for (POSITION pos = texts.GetHeadPosition(); pos && i < MAX_TEXTS; ++i) {
        const CString text = texts.GetNext(pos);
        const bool titleRow = title && i == 0;
        UINT flags = MF_STRING;
        if (checked >= 0 && checked == i - t)
            flags |= MF_CHECKED;
        const UINT id = titleRow ? 0 : FIRST_COMMAND + static_cast<UINT>(i - t);
        if (!m_Menu.AppendMenu(flags, id, text) || (titleRow && !m_Menu.AppendMenu(MF_SEPARATOR))) {
            result = 0;
            break;
        }
        const CSize extent = dc.GetTextExtent(text);
        m_Width = std::max(m_Width, static_cast<int>(extent.cx));
        m_Height += extent.cy;
    }
    if (result)
        m_Width += WIDTH_PADDING;
    if (old)
        dc.SelectObject(old);
    return result;
}

int CMenuPopup::Show(int x, int y, CWnd* parent)
{
    CWnd* owner = parent ? parent : AfxGetMainWnd();
    CRect rc(0, 0, 0, 0);
    if (owner && owner->GetSafeHwnd())
        owner->GetWindowRect(&rc);
    if (x < 0)
        x = (rc.left + rc.right) / 2 - m_Width / 2;
    else if (x + m_Width > rc.right)
        x = rc.right - m_Width;
    if (y < 0) {
        y = (rc.top + rc.bottom) / 2;
    } else {
        const int half = m_Height - m_Height / 2;
        if (y + half > rc.bottom)
            y = rc.bottom - half;
        else if (y - half < rc.top)
            y = rc.top + half;
    }
    m_Menu.SetupOwnerDraw();
    const int command = m_Menu.TrackPopupMenu(TPM_RETURNCMD | TPM_VCENTERALIGN, x, y, owner);
    return command == 0 ? -1 : command - static_cast<int>(FIRST_COMMAND);
}

void CMenuPopup::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}
