// The records of point averaging: one observation of an averaged point, and
// the averaging entry of a point with its observations and means. The raw
// file writes them (PA records, the averaging note) and its output lists ask
// which points are averaged; the point store keeps the entries
// (CCoordAv_CollectionManager).
#pragma once

#include "Pnt.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CgPoint;

// Source codes of an observation.
enum : int {
    AVG_SOURCE_USER = 0,
    AVG_SOURCE_GNSS = 1,
    AVG_SOURCE_TS = 2,
};

// One observation of an averaged point.
class CCoordAv_Point {
public:
    CCoordAv_Point() = default;
    CCoordAv_Point(const CCoordAv_Point&) = default;
    CCoordAv_Point& operator=(const CCoordAv_Point&) = default;
    virtual ~CCoordAv_Point() = default;

    // Replaces the coordinates with a copy and sets used flag, source and time.
    void Set(const Pnt& point, int used, int source, LPCTSTR time);
    void SetGnssDetails(double pdop, int satellites, double sdN, double sdE, double sdZ, LPCTSTR solution);
    // The source's text in records and lists ("GNSS", "TS", else "User"),
    // and back (letter case ignored; anything else is the user).
    static CString SourceToText(int source);
    static int TextToSource(const CString& text);

    int IsUsed() const { return m_Used; }
    void SetUsed(int used) { m_Used = used; }
    CString GetTime() const { return m_Time; }
    int GetSource() const { return m_Source; }
    const Pnt* GetPnt() const { return &m_Pnt; }
    double GetPdop() const { return m_Pdop; }
    int GetSatellites() const { return m_Satellites; }
    double GetStdDevN() const { return m_SdN; }
    double GetStdDevE() const { return m_SdE; }
    double GetStdDevZ() const { return m_SdZ; }
    CString GetSolution() const { return m_Solution; }

    int m_Used = 1;
    CString m_Time;
    int m_Source = AVG_SOURCE_USER;
    Pnt m_Pnt;
    double m_Pdop = 0.0;
    int m_Satellites = 0;
    double m_SdN = 0.0, m_SdE = 0.0, m_SdZ = 0.0;
    CString m_Solution;
};

// The averaging entry of one point (or, without a point, a temporary set of
// points averaged into a new one).
class CCoordAverager {
public:
    CCoordAverager() = default;
    CCoordAverager(const CCoordAverager& other);
    CCoordAverager& operator=(const CCoordAverager& other);
    virtual ~CCoordAverager() = default;

    // The observation whose point value equals the given one, or a new one
    // appended.
    CCoordAv_Point* AddObservation(const Pnt& point, int used, int source, LPCTSTR time);
    int GetObservationCount() const { return static_cast<int>(m_Observations.size()); }
    CCoordAv_Point* GetObservation(int i) const
    {
        return i >= 0 && i < GetObservationCount() ? m_Observations[static_cast<std::size_t>(i)].get() : nullptr;
    }
    const Pnt* GetObservationPnt(int i) const;
    int IsObservationUsed(int i) const;
    void SetObservationUsed(int i, int used);
    void ClearObservations() { m_Observations.clear(); }

    // 0 without a point; else 1 and the point's name.
    int GetPointName(CString* name) const;
    CgPoint* GetPoint() const { return m_pPoint; }
    void SetPoint(CgPoint* point) { m_pPoint = point; }
    // The method field when every observation is a GNSS one (also with
    // none), else 0: only GNSS observations carry the deviations that weight.
    int GetMethod() const;
    void SetMethod(int method) { m_Method = method; }

    // Mean of the used observations; the count. Elevation is averaged over
    // the used observations that have one and stays unset when none has.
    // The mean takes the traverse controller's next point id.
    int ComputeStandardMean(Pnt& mean) const;
    // Mean weighted per component by 1/sigma over the used observations
    // whose three deviations are not zero; the count (0 and unset when no
    // weights can be formed). Elevation as above.
    int ComputeWeightedMean(Pnt& mean) const;
    // Population deviations of the used observations about the mean, in the
    // order north, east, elevation; the count (0 and nothing changed for a
    // missing output). The elevation deviation counts only observations with
    // an elevation.
    int ComputeStdDev(const Pnt& mean, double* north, double* east, double* elevation) const;
    // Plan distance (x) and height difference mean - observation (z) of a
    // used observation; 1, or 0 with the output unset.
    int ComputeResidual(const Pnt& mean, int i, Pnt& residual) const;

    CgPoint* m_pPoint = nullptr;   // not owned
    int m_Method = 0;              // 1 weighted
    int m_Stored = 0;              // the replay met the point's averaging note
    std::vector<std::unique_ptr<CCoordAv_Point>> m_Observations;
};

// The averaging entries as the raw file's outputs look them up by point name.
class CAveragedPoints {
public:
    virtual ~CAveragedPoints() = default;
    // 1 and the first entry whose point's name equals the name (letter case
    // ignored), else 0. Entries without a point never match.
    virtual int FindByName(const CString& name, CCoordAverager** entry = nullptr) const = 0;
};
