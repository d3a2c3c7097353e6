// One station orientation and a setup under construction.
//
// COrientate tells which project point the instrument occupies, which point
// (or only which azimuth) it is oriented on, the backsight observation and
// the instrument height. The points are references into the project's point
// store, not owned; the copies of their coordinates are refreshed on every
// GetStationPnt / GetBacksightPnt. Copying shares the point references.
//
// structSetupRec is a setup being made: an orientation plus the setup
// method, what is done with the instrument's circle on acceptance, the check
// values of the backsight shot and the reciprocal traverse shot rebuilt
// from it.
#pragma once

#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

class CgPoint;

class COrientate {
public:
    COrientate() = default;
    COrientate(const COrientate&) = default;
    COrientate& operator=(const COrientate&) = default;
    virtual ~COrientate() = default;

    // Clears station and backsight and the three flags; the azimuth, the
    // height and the observation keep their values.
    void Reset();

    // Looks the id up in the open project's point store; null (unset) when
    // the id is empty or not found.
    void SetStationPoint(const CString& id);
    void SetBacksightPoint(const CString& id);
    // Takes a project point already found (null clears).
    void SetStationPoint(CgPoint* point) { m_pStation = point; }
    void SetBacksightPoint(CgPoint* point) { m_pBacksight = point; }
    CgPoint* GetStationPoint() const { return m_pStation; }
    CgPoint* GetBacksightPoint() const { return m_pBacksight; }
    int HasStationPoint() const { return m_pStation ? 1 : 0; }
    int HasBacksightPoint() const { return m_pBacksight ? 1 : 0; }

    // Null when the point is not set; else the point's current coordinates
    // copied into this record. The returned value is overwritten by the next
    // call.
    const Pnt* GetStationPnt() const;
    const Pnt* GetBacksightPnt() const;

    // 1 only with a total-station instrument kind (2, 3 or 256), the point
    // set and its id equal to the given id.
    int IsStationPoint(const CString& id) const;
    int IsBacksightPoint(const CString& id) const;

    // With both points set: the grid direction station to backsight (after
    // the project's direction convention) becomes the backsight azimuth.
    void ComputeBacksightAzimuth();

    // Backsight azimuth minus the backsight's circle reading (plus 180
    // degrees for a face-II backsight), within one turn. The driver adds it
    // to every circle reading to get an azimuth.
    double GetOrientationCorrection() const;

    // 1 when the station, the azimuth and the height are set (and, with
    // requireObservation 1, the observation); the backsight azimuth is then
    // recomputed from the points when both exist.
    int IsComplete(int requireObservation);

    CgPoint* m_pStation = nullptr;     // occupied point, not owned
    CgPoint* m_pBacksight = nullptr;   // backsight point, not owned; null: azimuth only
    mutable Pnt m_StationPnt;          // coordinates of the station (GetStationPnt)
    mutable Pnt m_BacksightPnt;        // coordinates of the backsight (GetBacksightPnt)
    double m_BacksightAzimuth = 0.0;   // decimal degrees
    Shot m_BacksightObs;               // the reading on the backsight
    double m_InstrumentHeight = 0.0;   // project length unit
    int m_AzimuthSet = 0;
    int m_ObservationSet = 0;
    int m_HeightSet = 0;
};

struct structSetupRec {
    // Circle modes: what accepting the setup does with the instrument's circle.
    enum : int { kCircleToAzimuth = 0, kCircleToZero = 1, kCircleLeave = 2 };
    // Methods: backsight on a point, or station and azimuth kept from the
    // setup in force.
    enum : int { kMethodBacksight = 0, kMethodKeptAzimuth = 1 };

    int m_Method = kMethodBacksight;
    COrientate m_Orientation;
    int m_CircleMode = kCircleLeave;
    double m_BacksightDistance = Pnt::kUnset;   // from the coordinates
    double m_DistanceResidual = 0.0;            // measured minus coordinates
    double m_BacksightElevation = Pnt::kUnset;  // as observed
    double m_ElevationResidual = Pnt::kUnset;   // observed minus stored
    double m_HeightDifference = Pnt::kUnset;    // station to backsight, measured
    int m_ForwardTraverse = 0;
    int m_RecordTraverseLeg = 0;
    Shot m_ReciprocalShot;
    double m_CircleReading = 0.0;
};
