// Stand-in for the multi-set observation control dialog until the set-up and
// multi-set subsystem is built: it keeps what the main frame hands it (the
// five set values, the observation of the last refresh, whether it is shown
// and active) and how often it was refreshed.
#pragma once

#include "Shot.h"

class CMultiSetObsCtlDlg {
public:
    CMultiSetObsCtlDlg() = default;
    virtual ~CMultiSetObsCtlDlg() = default;

    // Shown modelessly by mode 8, hidden when mode 8 closes.
    void ShowModeless() { m_Visible = 1; }
    void Hide() { m_Visible = 0; }
    int IsVisible() const { return m_Visible; }
    // Re-reads the current observation (none: clears the display).
    void Refresh(const Shot* observation)
    {
        ++m_Refreshes;
        m_HasObservation = observation ? 1 : 0;
        if (observation)
            m_Observation = *observation;
    }
    void SetActive(int active) { m_Active = active; }
    void RefreshTarget() { ++m_TargetRefreshes; }
    void SetValues(const double values[5])
    {
        for (int i = 0; i < 5; ++i)
            m_Values[i] = values[i];
    }

    int m_Visible = 0;
    int m_Active = 0;
    int m_Refreshes = 0;
    int m_TargetRefreshes = 0;
    int m_HasObservation = 0;
    Shot m_Observation;
    double m_Values[5] = {};
};
