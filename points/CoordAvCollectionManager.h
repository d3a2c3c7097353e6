// Point averaging: when a measurement is stored under the id of a point that
// already exists, it can become one more observation of that point instead of
// replacing it. The manager (one per run, kept by the application and emptied
// with the project's contents) holds one entry per averaged point, each with
// its observations in the order they were added, and the held-back
// measurement whose own raw records wait for the surveyor's OK.
//
// Every observation added is logged as a PA record, every stored average with
// the averaging note, so that a replay of the raw file rebuilds the entries.
#pragma once

#include "Pnt.h"
#include "SaveRawHelper.h"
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

class CCoordAv_CollectionManager {
public:
    enum : int { PICK_SELECTED = 2382 };
    enum : UINT { IDS_NOTHING_TO_STORE = 16252 };

    CCoordAv_CollectionManager();
    virtual ~CCoordAv_CollectionManager();
    CCoordAv_CollectionManager(const CCoordAv_CollectionManager&) = delete;
    CCoordAv_CollectionManager& operator=(const CCoordAv_CollectionManager&) = delete;

    // Takes a held-back measurement (owned from now on), deleting the one
    // held before; null changes nothing.
    void SetSaveRawHelper(CSaveRawHelper* measurement);
    CSaveRawHelper* GetSaveRawHelper() const { return m_pPending.get(); }

    // 1 and the first entry whose point's name equals the name (letter case
    // ignored), else 0. Entries without a point never match.
    int FindByName(const CString& name, CCoordAverager** entry = nullptr) const;
    // FindByName with the point's name; 0 for no point.
    int FindByPoint(CgPoint* point, CCoordAverager** entry = nullptr) const;
    // Takes the entry and keeps the list in point-name order; 0 (the caller
    // keeps it) for null or when the point already has an entry.
    int AddAverager(CCoordAverager* entry);
    // The point's entry, created with the point's own coordinates as
    // observation 0 (and its PA record written) when missing; null for no point.
    CCoordAverager* GetOrCreateAverager(CgPoint* point);
    // A new entry for the point with one used observation of the value and
    // source (its time the point's own time stamp); the observation.
    CCoordAv_Point* AddReplayedAverager(CgPoint* point, const Pnt& value, int source, LPCTSTR time);

    // The store path's averaging road: the held-back measurement becomes an
    // observation of the point, shown in the averaging dialog; on OK its PA
    // and own records are written, and the store-average button stores the
    // mean. Nothing happens without a point or a held-back measurement.
    void AddMeasurement(CgPoint* point);
    // Runs the averaging dialog on a copy of the entry; on OK the entry takes
    // the copy and 1 is returned with the dialog's action (1: store the
    // average) and weighted flag; else 0 and the entry is unchanged.
    static int ReviewEntry(CCoordAverager& entry, int* action, int* weighted);
    // Reviews the point's entry in the averaging dialog (nothing without one).
    void EditAveraging(CgPoint* point);
    // Stores the mean of the entry as the point's coordinates through the
    // store dialog, then writes the averaging note; 1 when stored.
    int StoreAverage(CgPoint* point, int weighted, CCoordAverager* entry);
    // The map pick started by the store path: a picked point takes the
    // held-back measurement.
    void OnPointPicked(int code, CgPoint* point);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    CCoordAverager* GetAt(int i) const
    {
        return i >= 0 && i < GetCount() ? m_Entries[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // Deletes every entry and the held-back measurement.
    void Clear();

    static CString SourceToText(int source);
    static int TextToSource(const CString& text);
    // Negative when a's point name sorts before b's.
    static int CompareAveragers(const CCoordAverager& a, const CCoordAverager& b);
    // The manager that the map pick's callback uses (the last constructed).
    static CCoordAv_CollectionManager* GetPickInstance();

private:
    void SortEntries();

    std::unique_ptr<CSaveRawHelper> m_pPending;
    std::vector<std::unique_ptr<CCoordAverager>> m_Entries;
};
