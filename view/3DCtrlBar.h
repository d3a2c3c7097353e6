// 3D view bar (frame mode 15): orbiting and 3D display of the map.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class C3DCtrlBar : public CKWToolbar {
    DECLARE_DYNAMIC(C3DCtrlBar)
public:
    enum : UINT { IDD = 2109 };

    C3DCtrlBar();
    ~C3DCtrlBar() override;
    void Start();
    // The frame hands the inverse of the view control bar's 3D flag.
    void SetOption(int option) { m_Option = option; }
    int GetOption() const { return m_Option; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    int m_Option = 0;
};
