// Road tool bar (frame mode 32).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CRoadTool : public CKWToolbar {
    DECLARE_DYNAMIC(CRoadTool)
public:
    enum : UINT { IDD = 3451 };

    CRoadTool();
    ~CRoadTool() override;
    void Start();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
