// Stand-in until the points subsystem's averaging is built: the point-
// averaging manager kept by the application, with the entries (one per
// averaged point, each with its observations) that the raw file's replay and
// averaging note read and rebuild, and the one observation waiting to be
// averaged into a stored point. Averaging into a point adds the pending
// observation to the point's entry and sets the point to the mean of the
// entry's defined values.
#pragma once

#include "SaveRawHelper.h"

#include <memory>
#include <vector>

class CgPoint;

// One observation of an averaged point.
class CCoordAv_Point {
public:
    CCoordAv_Point() = default;
    virtual ~CCoordAv_Point() = default;

    void Set(const Pnt& point, int used, int source, LPCTSTR time)
    {
        m_Pnt = point;
        m_Used = used;
        m_Source = source;
        m_Time = time ? time : L"";
    }
    void SetGnssDetails(double pdop, int satellites, double sdN, double sdE, double sdZ, LPCTSTR solution)
    {
        m_Pdop = pdop;
        m_Satellites = satellites;
        m_SdN = sdN;
        m_SdE = sdE;
        m_SdZ = sdZ;
        m_Solution = solution ? solution : L"";
    }

    int m_Used = 1;
    CString m_Time;
    int m_Source = 0;   // 0 user, 1 GNSS, 2 total station
    Pnt m_Pnt;
    double m_Pdop = 0.0;
    int m_Satellites = 0;
    double m_SdN = 0.0, m_SdE = 0.0, m_SdZ = 0.0;
    CString m_Solution;
};

// The averaging entry of one point.
class CCoordAverager {
public:
    CCoordAverager() = default;
    virtual ~CCoordAverager() = default;

    // The observation equal to the point value, or a new one appended.
    CCoordAv_Point* AddObservation(const Pnt& point, int used, int source, LPCTSTR time);
    int GetObservationCount() const { return static_cast<int>(m_Observations.size()); }
    CCoordAv_Point* GetObservation(int i) const
    {
        return i >= 0 && i < GetObservationCount() ? m_Observations[static_cast<std::size_t>(i)].get() : nullptr;
    }
    // 0 without a point; else 1 and the point's name.
    int GetPointName(CString* name) const;
    // The mean of the used observations' defined values (unset where none).
    Pnt ComputeStandardMean() const;

    CgPoint* m_pPoint = nullptr;   // not owned
    int m_Method = 0;              // 1 weighted
    int m_Stored = 0;              // the replay met the point's averaging note
    std::vector<std::unique_ptr<CCoordAv_Point>> m_Observations;
};

class CCoordAv_CollectionManager {
public:
    CCoordAv_CollectionManager() = default;
    virtual ~CCoordAv_CollectionManager() = default;
    CCoordAv_CollectionManager(const CCoordAv_CollectionManager&) = delete;
    CCoordAv_CollectionManager& operator=(const CCoordAv_CollectionManager&) = delete;

    // Takes the observation (owned from now on), deleting the one held before.
    void SetPending(CSaveRawHelper* record) { m_pPending.reset(record); }
    CSaveRawHelper* GetPending() const { return m_pPending.get(); }
    // Averages the pending observation into the point: the point's entry is
    // made with its own coordinates as the first observation, the pending
    // one is added, and the point takes the mean of the defined values. 0
    // without a pending observation or a point.
    int AverageInto(CgPoint* point);
    // 1 and the entry whose point's name equals the name (letter case
    // ignored), else 0.
    int FindByName(const CString& name, CCoordAverager** entry = nullptr) const;
    // FindByName with the point's name; 0 for no point.
    int FindByPoint(CgPoint* point, CCoordAverager** entry = nullptr) const;
    // A new entry for the point with one used observation of the value and
    // source (its time the point's own time stamp); the observation.
    CCoordAv_Point* AddReplayedAverager(CgPoint* point, const Pnt& value, int source, LPCTSTR time);
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    CCoordAverager* GetAt(int i) const
    {
        return i >= 0 && i < GetCount() ? m_Entries[static_cast<std::size_t>(i)].get() : nullptr;
    }
    static CString SourceToText(int source);
    static int TextToSource(const CString& text);
    // Shows the averaging of the point (nothing to show in this form).
    void ShowPoint(CgPoint*) {}
    // Deletes every averaging entry.
    void RemoveAll() { m_Entries.clear(); }

private:
    std::unique_ptr<CSaveRawHelper> m_pPending;
    std::vector<std::unique_ptr<CCoordAverager>> m_Entries;
};
