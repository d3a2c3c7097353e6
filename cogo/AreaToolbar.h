// Area bar (frame mode 25): area of points picked in order.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CAreaToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CAreaToolbar)
public:
    enum : UINT { IDD = 2696 };

    CAreaToolbar();
    ~CAreaToolbar() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
