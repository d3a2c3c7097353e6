// The instrument station from observations to known points: horizontal
// readings with or without slope distances, a starting position from two
// distances or three directions, an iterated weighted least-squares
// adjustment of easting and northing, the precision, the station elevation
// and every observation's residuals.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinCollections.h"
#include "WinString.h"

class CgPoint;

struct structResectionObs {
    int m_Row = -1;                 // row in the point list; -1: none yet
    CgPoint* m_pPoint = nullptr;    // the known point (owned by the point store)
    CString m_Name;
    double m_Easting = 0.0, m_Northing = 0.0, m_Elevation = 0.0;
    Shot m_Shot;                    // slope distance unset for an angle-only shot
    int m_Backsight = 0;
    int m_UseHorizontal = 1;
    int m_UseVertical = 1;
    double m_HzResidual = -99999999.0;    // degrees, observed minus computed
    double m_DistResidual = -99999999.0;  // computed minus observed
    double m_ElevResidual = -99999999.0;
};

class CResection {
public:
    static constexpr double kUnset = -99999999.0;

    CResection();
    virtual ~CResection();
    CResection(const CResection&) = delete;
    CResection& operator=(const CResection&) = delete;

    POSITION AddObservation(CgPoint* point, Shot shot);
    void Clear();
    int GetCount() const { return static_cast<int>(m_Observations.GetCount()); }
    structResectionObs* GetFirst();
    structResectionObs* GetNext();
    // Each point that takes part (either use) once, in list order.
    structResectionObs* GetFirstDistinctUsed();
    structResectionObs* GetNextDistinctUsed();
    structResectionObs* FindBacksight();
    void ClearBacksight();
    void ResetRows();
    void GetStationPnt(Pnt& out) const;
    CString GetMessage() const { return m_Message; }
    int Compute();

    int m_Result = 0;
    CString m_Message;
    double m_StationEasting = 0.0, m_StationNorthing = 0.0, m_StationElevation = 0.0;
    double m_EastingPrecision = 0.0, m_NorthingPrecision = 0.0;
    double m_InstrumentHeight = 0.0;   // project length units

private:
    structResectionObs* NextDistinctUsedFrom();
    int Fail(UINT textId);
    int StartFromTwoDistances(double scale, double& e0, double& n0);
    int StartFromThreeDirections(double& e0, double& n0);

    CTypedPtrList<CPtrList, structResectionObs*> m_Observations{10};
    POSITION m_Cursor = nullptr;
};
