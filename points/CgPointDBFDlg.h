// Stand-in for the point database grid dialog until the point database
// subsystem is built: browse mode (0) and pick mode (1), a modeless show, and
// a modal pick run that chooses nothing (there is no point table yet).
#pragma once

#include "CgPoint.h"

class CCgPointDBFDlg {
public:
    CCgPointDBFDlg() = default;
    virtual ~CCgPointDBFDlg() = default;

    void SetMode(int mode, int extra)
    {
        m_Mode = mode;
        m_Extra = extra;
    }
    int GetMode() const { return m_Mode; }
    void ShowModeless(int /*show*/) { m_Shown = 1; }
    int IsShown() const { return m_Shown; }
    // Modal pick: 1 when a point was chosen (then GetChosenPoint), else 0.
    virtual int RunPick(int /*pickMode*/, int request, int /*option*/)
    {
        m_Request = request;
        return 0;
    }
    CgPoint* GetChosenPoint() { return nullptr; }

    int m_Mode = 0;
    int m_Extra = 0;
    int m_Shown = 0;
    int m_Request = 0;
};
