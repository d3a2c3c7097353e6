// Stand-in for the graphic stake view dialog until the stakeout subsystem is
// built: caption, the last position values, shown state and repositions.
#pragma once

#include "WinString.h"

class CStakeViewDlg {
public:
    CStakeViewDlg() = default;
    virtual ~CStakeViewDlg() = default;

    void SetCaption(LPCTSTR text) { m_Caption = text ? text : L""; }
    void UpdateView(const double* values, int count)
    {
        m_Count = count < 0 ? 0 : (count > 8 ? 8 : count);
        for (int i = 0; i < m_Count; ++i)
            m_Values[i] = values[i];
        ++m_Updates;
    }
    void Reposition() { ++m_Repositions; }
    void Show(int show) { m_Shown = show ? 1 : 0; }
    void Raise() { ++m_Raises; }

    CString m_Caption;
    double m_Values[8] = {};
    int m_Count = 0;
    int m_Updates = 0;
    int m_Repositions = 0;
    int m_Raises = 0;
    int m_Shown = 0;
};
