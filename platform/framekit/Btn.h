// The program's icon button: a CCeButtonST that is either created by the
// program (AddButton) or takes over a button of a dialog template
// (Initialize). Both set the icon, the text, the check mode and the icon size
// in one call:
//     m_btnStore.Initialize(this, IDC_STORE, 2653, CLoadStr(23205), 0, 32, 1);
#pragma once

#include "CeButtonST.h"

class CBtn : public CCeButtonST {
    DECLARE_DYNAMIC(CBtn)
public:
    CBtn();
    ~CBtn() override;

    // Creates the button as a visible child of parent with the id; style adds
    // window style bits. icon: image number (0: none) at iconSize by iconSize;
    // tooltip: the button's tooltip text (may be null); checkMode 1 makes a
    // click toggle the check state; repaint 1 draws it at once. The window
    // text stays empty (set it with SetWindowText). TRUE when created.
    BOOL AddButton(CWnd* parent, UINT id, DWORD style, const RECT& rect, int icon, LPCTSTR tooltip,
                   int checkMode, int iconSize, int repaint);
    // Takes over the template button id of parent. A label that is not null
    // becomes the window text. TRUE when the control exists.
    BOOL Initialize(CWnd* parent, UINT id, int icon, LPCTSTR label, int checkMode, int iconSize, int repaint);
    // Icon by image number at cx by cy (0 or less: none); 1 when the image
    // does not exist.
    DWORD SetIcon(int icon, int cx, int cy) { return CCeButtonST::SetIcon(icon, cx, cy); }
    // Releases the icons before the window goes.
    void Clear() { ReleaseIcons(); }
};
