// The owner-drawn pop-up menu of the program: a window-layer pop-up menu
// whose items are drawn large enough to be tapped with a finger on the
// handheld's screen (row height and font scaled for the screen density),
// in the program's menu colours.
#pragma once

#include "Menu.h"

class CMenuOD : public CMenu {
public:
    CMenuOD() = default;
    ~CMenuOD() override = default;

    // Marks every item owner-drawn and sets the look the items are drawn
    // with; call it after the items are appended, before tracking.
    void SetupOwnerDraw();
    // The row height and font height (pixels) the items are drawn with.
    static int RowHeight();
    static int FontHeight();
};
