// Template import bar (frame mode 31): places a saved template in the map.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CTemplateOpenToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CTemplateOpenToolbar)
public:
    enum : UINT { IDD = 2986 };

    CTemplateOpenToolbar();
    ~CTemplateOpenToolbar() override;
    // Starts the import; the frame hands the result back to its caller (1 when
    // the bar is ready to place a template, 0 when its window does not exist).
    int Start();
    void Close(int hide);

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
};
