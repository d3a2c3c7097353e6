// Map view bar (frame mode 23): a dialog steps aside while the surveyor
// looks at the map; the bar's one button brings the dialog back (the frame
// shows it again when the bar closes).
#pragma once

#include "KWToolbar.h"

class CgPoint;
class Object;

class CMapViewBar : public CKWToolbar {
    DECLARE_DYNAMIC(CMapViewBar)
public:
    enum : UINT { IDD = 2578, IDC_BACK = 52 };

    CMapViewBar();
    ~CMapViewBar() override;
    // Opens for the calling dialog (may be none).
    void Start(CWnd* callingDialog);
    void SetOwner(CWnd* dialog) { Start(dialog); }
    CWnd* GetCallingDialog() const { return m_pCaller; }

protected:
    void OnBarCreated() override;
    // The close button: the frame's show operation of this tool with 0.
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* m_pCaller = nullptr;
    CBtn m_Back;
    int m_Created = 0;
};
