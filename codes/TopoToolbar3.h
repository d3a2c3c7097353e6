// The third topo bar: six shortcut buttons (menu, drawing, staking, inverse,
// offsets, patterns). The frame creates and initialises it but its layout
// never shows it.
#pragma once

#include "KWToolbar.h"

class CTopoToolbar3 : public CKWToolbar {
    DECLARE_DYNAMIC(CTopoToolbar3)
public:
    enum : UINT { IDD = 2901 };

    CTopoToolbar3();
    ~CTopoToolbar3() override;

    void Init();
    int IsInitialised() const { return m_Initialised; }

protected:
    void OnBarCreated() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The drawing button: the drawing bar from the last point, or after
    // storing a first point when the project has none.
    void StartDrawing();

    CBtn m_btn[6];
    int m_Initialised = 0;
};
