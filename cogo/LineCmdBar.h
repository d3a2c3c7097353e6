// Line command bar (frame mode 6): commands on a line picked in the map.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CLineCmdBar : public CKWToolbar {
    DECLARE_DYNAMIC(CLineCmdBar)
public:
    enum : UINT { IDD = 2027 };

    CLineCmdBar();
    ~CLineCmdBar() override;
    // Opens for the caller's object (may be none).
    void Start(Object* caller);
    // The frame's line-command option (always 1 in this program).
    void SetOption(int option) { m_Option = option; }
    int GetOption() const { return m_Option; }
    Object* GetCaller() const { return m_pCaller; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    Object* m_pCaller = nullptr;
    int m_Option = 0;
};
