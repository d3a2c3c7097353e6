// Stand-in for the multi-set observation control dialog until the set-up and
// multi-set subsystem is built: it keeps what the main frame hands it (the
// counters, the face, the point, the Turn state, whether it is shown).
#pragma once

#include "MultiSetRoboticRecords.h"

class CMultiSetObsCtlDlg {
public:
    CMultiSetObsCtlDlg() = default;
    virtual ~CMultiSetObsCtlDlg() = default;

    void Show(int show)
    {
        m_Created = 1;
        m_Visible = show ? 1 : 0;
    }
    int IsCreated() const { return m_Created; }
    int IsVisible() const { return m_Visible; }
    void SetPoint(structMSRoboticListRec* point) { m_pPoint = point; }
    structMSRoboticListRec* GetPoint() const { return m_pPoint; }
    void SetCounters(int set, int setCount, int position, int pointCount, int face)
    {
        m_Set = set;
        m_SetCount = setCount;
        m_Position = position;
        m_PointCount = pointCount;
        m_Face = face;
    }
    void EnableTurn(int noDirection) { m_TurnEnabled = noDirection ? 0 : 1; }

    int m_Created = 0;
    int m_Visible = 0;
    int m_TurnEnabled = 0;
    int m_Set = 1, m_SetCount = 1, m_Position = 1, m_PointCount = 1, m_Face = 1;
    structMSRoboticListRec* m_pPoint = nullptr;
};
