// Minimal point store of the open project until the points subsystem is
// built: it finds stored points by id in the point collection it is given.
// Storing, deleting and undo come with the points subsystem.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CgPoint;
class CgPointsVL;

class CSvPnts {
public:
    CSvPnts() = default;
    virtual ~CSvPnts() = default;
    CSvPnts(const CSvPnts&) = delete;
    CSvPnts& operator=(const CSvPnts&) = delete;

    // The store works on this collection from now on (not owned).
    void SetCollection(CgPointsVL* collection) { m_pCollection = collection; }
    CgPointsVL* GetCollection() const { return m_pCollection; }

    // The stored point with that id; null when the id is empty or unknown or
    // the store has no collection.
    CgPoint* FindPoint(const CString& id) const;

    // Empties the undo history (there is none to keep in this form).
    void ClearUndoHistory() {}

private:
    CgPointsVL* m_pCollection = nullptr;
};
