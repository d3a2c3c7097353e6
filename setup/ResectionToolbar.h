// Reference-point measuring bar (frame mode 28): resection on known points.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CResectionToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CResectionToolbar)
public:
    enum : UINT { IDD = 2975 };

    CResectionToolbar();
    ~CResectionToolbar() override;
    void Start();
    void Close(int hide);

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
