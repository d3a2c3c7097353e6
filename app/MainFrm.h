// Stands in for the program's main frame until the application shell's main
// frame is built: a plain frame window with only the operations that the
// dialog base calls. The notification hooks are empty operations, as they are
// in the finished program; the map view is none until the view exists.
#pragma once

#include "Frame.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // A modeless dialog was shown, hidden or closed (index 0 or 1, the
    // dialog's window or none).
    void NotifyModeless(int /*index*/, CWnd* /*wnd*/) {}
    // The help image of a dialog's header was tapped (0 before the page opens).
    void OnHelpRequested(int /*code*/) {}
    // Re-applies the frame's window rectangle and raises the frame, except on
    // device type 1947.
    void ReapplyFrameRect();
    // The map view window, or null.
    CWnd* GetMapView() const { return m_pMapView; }
    void SetMapView(CWnd* view) { m_pMapView = view; }

private:
    CWnd* m_pMapView = nullptr;
};
