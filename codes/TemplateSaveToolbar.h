// Template export bar (frame mode 30): picks the points and lines that go
// into a template. Its template number is shared with the selected-area bar.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CTemplateSaveToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CTemplateSaveToolbar)
public:
    enum : UINT { IDD = 2983 };

    CTemplateSaveToolbar();
    ~CTemplateSaveToolbar() override;
    void Start();
    void Close(int hide);

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
