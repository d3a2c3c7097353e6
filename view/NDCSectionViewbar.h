// Section view bar (frame mode 24, top): hosts a small map (CNDCControl)
// into whose driver segment the staking code draws a cross section.
#pragma once

#include "KWToolbar.h"
#include "NDCControl.h"

class CgPoint;
class Object;

class CNDCSectionViewbar : public CKWToolbar {
    DECLARE_DYNAMIC(CNDCSectionViewbar)
public:
    enum : UINT { IDD = 2636, IDC_SECTION = 2611 };

    CNDCSectionViewbar();
    ~CNDCSectionViewbar() override;
    // Opens the section view: attaches the control once and returns the
    // control's driver segment to draw into (HC_NO_KEY when the bar's window
    // or the map view does not exist).
    HC_KEY Activate();
    // The frame's start: 1 when the bar's window exists.
    int Start();
    CNDCControl* GetControl() { return &m_Control; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;

private:
    CNDCControl m_Control;
};
