// Map viewing bar for a dialog (frame mode 23): the dialog steps aside while
// the surveyor looks at the map; the frame shows it again when the bar closes.
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CMapViewBar : public CKWToolbar {
    DECLARE_DYNAMIC(CMapViewBar)
public:
    enum : UINT { IDD = 2578 };

    CMapViewBar();
    ~CMapViewBar() override;
    // Opens for the calling dialog (may be none).
    void Start(CWnd* callingDialog);
    CWnd* GetCallingDialog() const { return m_pCaller; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;

private:
    CWnd* m_pCaller = nullptr;
};
