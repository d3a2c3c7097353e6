// Surface volume bar (frame mode 27).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CSurfaceToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CSurfaceToolbar)
public:
    enum : UINT { IDD = 2850 };

    CSurfaceToolbar();
    ~CSurfaceToolbar() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
