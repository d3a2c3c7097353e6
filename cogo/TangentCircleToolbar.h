// Tangent circle bar (frame mode 10): circles tangent to picked lines.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CTangentCircleToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CTangentCircleToolbar)
public:
    enum : UINT { IDD = 3833 };

    CTangentCircleToolbar();
    ~CTangentCircleToolbar() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
