// Traverse intersection bar (frame mode 9).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CTravIntersect : public CKWToolbar {
    DECLARE_DYNAMIC(CTravIntersect)
public:
    enum : UINT { IDD = 2032 };

    CTravIntersect();
    ~CTravIntersect() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
