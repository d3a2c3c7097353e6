// Stand-in for the group-code button panel until the feature-code subsystem
// builds it: made with the frame as parent, shown and hidden by the frame.
#pragma once

class CWnd;

class CGroupCodePanel {
public:
    explicit CGroupCodePanel(CWnd* frame) : m_pFrame(frame) {}
    virtual ~CGroupCodePanel() = default;

    int Create() { return m_Created = 1; }
    void Show(int show) { m_Shown = show ? 1 : 0; }
    int IsShown() const { return m_Shown; }
    void Redraw() { ++m_Redraws; }

    CWnd* m_pFrame = nullptr;
    int m_Created = 0;
    int m_Shown = 0;
    int m_Redraws = 0;
};
