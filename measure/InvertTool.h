// Add-invert bar (frame mode 16): pipe inverts at picked points.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CInvertTool : public CKWToolbar {
    DECLARE_DYNAMIC(CInvertTool)
public:
    enum : UINT { IDD = 2113 };

    CInvertTool();
    ~CInvertTool() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
