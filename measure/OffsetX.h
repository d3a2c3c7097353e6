// Offset intersection bar (frame mode 13).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class COffsetX : public CKWToolbar {
    DECLARE_DYNAMIC(COffsetX)
public:
    enum : UINT { IDD = 2057 };

    COffsetX();
    ~COffsetX() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
