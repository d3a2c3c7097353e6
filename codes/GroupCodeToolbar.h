// Group-code bar (frame mode 34): measures a run of points whose codes follow
// the active code group.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CGroupCodeToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CGroupCodeToolbar)
public:
    enum : UINT { IDD = 3586 };

    CGroupCodeToolbar();
    ~CGroupCodeToolbar() override;
    void Start();
    void Close();

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
