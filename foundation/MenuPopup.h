// A small pop-up menu for picking one text out of a short list at a point of
// the screen, kept inside the window it belongs to; the map uses it when a
// tap hits several objects. Construct, Fill once, Show once, destroy.
#pragma once

#include "MenuOD.h"
#include "WinCollections.h"
#include "Wnd.h"

class CMenuPopup : public CWnd {
public:
    // Entry i (counted with the title row) gets command 2413 + i - t, t = 1
    // with a title row; the title row gets 0. At most 16 texts are taken.
    enum : UINT { FIRST_COMMAND = 2413 };
    enum : int { MAX_TEXTS = 16, WIDTH_PADDING = 12 };

    CMenuPopup();
    ~CMenuPopup() override;

    // Appends the entries; title 1: the first text is a title row followed
    // by a separator; checked: the entry (counted without the title row)
    // shown with a check mark, -1 none. 1, or 0 when an append failed.
    int Fill(const CStringList& texts, int title, int checked);
    // Runs the menu: x is its left edge (negative: centred on the window), y
    // its vertical centre (negative: the window's centre); it is kept inside
    // the rectangle of parent (null: the main window). The picked entry's
    // index counted without the title row, -1 when closed without a pick or
    // the title row was tapped.
    int Show(int x, int y, CWnd* parent);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    CMenuOD& GetMenu() { return m_Menu; }

protected:
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    CMenuOD m_Menu;
    int m_Title = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Checked = -1;
};
