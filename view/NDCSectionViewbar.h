// Section view bar (frame mode 24, top): the cross-section during slope
// staking.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CNDCSectionViewbar : public CKWToolbar {
    DECLARE_DYNAMIC(CNDCSectionViewbar)
public:
    enum : UINT { IDD = 2636 };

    CNDCSectionViewbar();
    ~CNDCSectionViewbar() override;
    // Opens the section view; the frame hands the result back to its caller
    // (1 when shown, 0 when the bar's window does not exist).
    int Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
