// Minimal traverse definition of the traverse controller until the traverse
// subsystem is built: the stations of the traverse being replayed, in order.
// Starting a traverse or resetting it empties the list.
#pragma once

#include "Pnt.h"
#include "Shot.h"

#include <vector>

struct structTravRec {
    Pnt m_Point;
    int m_HasShot = 0;
    Shot m_Shot;
    int m_Kind = 0;
};

class CTravDefineDlg {
public:
    // The definition's dialog is not built yet: a run answers as a dialog
    // the surveyor closed (IDCANCEL).
    virtual ~CTravDefineDlg() = default;
    virtual int DoModal() { return 2; }
    // The known closing coordinates of the foresight point and of the
    // occupied point (null leaves one as it is).
    void SetClosingPoints(const Pnt* station, const Pnt* point)
    {
        if (station)
            m_ClosingStation = *station;
        if (point)
            m_ClosingPoint = *point;
    }
    Pnt m_ClosingStation;
    Pnt m_ClosingPoint;

    void ResetTraverse()
    {
        m_Stations.clear();
        ++m_Resets;
    }
    void StartTraverse()
    {
        m_Stations.clear();
        ++m_Starts;
    }
    void AddTraverseStation(const Pnt& point, const Shot* shot, int kind)
    {
        structTravRec rec;
        rec.m_Point = point;
        rec.m_HasShot = shot ? 1 : 0;
        if (shot)
            rec.m_Shot = *shot;
        rec.m_Kind = kind;
        m_Stations.push_back(rec);
    }
    std::vector<structTravRec> m_Stations;
    int m_Resets = 0;
    int m_Starts = 0;
};
