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

#include "CoordAverager.h"
#include "Pnt.h"
#include "SaveRawHelper.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CgPoint;

class CCoordAv_CollectionManager : public CAveragedPoints {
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
    int FindByName(const CString& name, CCoordAverager** entry = nullptr) const override;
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

    // Negative when a's point name sorts before b's.
    static int CompareAveragers(const CCoordAverager& a, const CCoordAverager& b);
    // The manager that the map pick's callback uses (the last constructed).
    static CCoordAv_CollectionManager* GetPickInstance();

private:
    void SortEntries();

    std::unique_ptr<CSaveRawHelper> m_pPending;
    std::vector<std::unique_ptr<CCoordAverager>> m_Entries;
};
