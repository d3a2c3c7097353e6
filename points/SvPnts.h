// Stand-in until the points subsystem is built: the point store of the open
// project in its least form. It finds stored points by id in the point
// collection it is given, stores a point (a new one, or an overwrite when
// allowed), and deletes one, without the id rules, undo history, surface or
// figure links of the full service.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CgPoint;
class CgPointsVL;
class Pnt;

class CSvPnts {
public:
    CSvPnts() = default;
    virtual ~CSvPnts() = default;
    CSvPnts(const CSvPnts&) = delete;
    CSvPnts& operator=(const CSvPnts&) = delete;

    // The store works on this collection from now on (not owned).
    void SetCollection(CgPointsVL* collection) { m_pCollection = collection; }
    CgPointsVL* GetCollection() const { return m_pCollection; }

    // The stored point with that id (exact match); null when the id is empty
    // or unknown or the store has no collection.
    CgPoint* FindPoint(const CString& id) const;
    CgPoint* LookupPoint(const CString& id) const { return FindPoint(id); }

    // Stores the point: its id, coordinates, description (also as code) and
    // note. An existing id is overwritten only with overwrite 1. Role, DTM
    // attribute, type, geometry and zone are kept on the stored point (0:
    // keep for an existing one); the other arguments are not used in this
    // form. 1 stored, 0 refused (no collection, empty id, refused overwrite)
    // or not written.
    int StorePoint(const Pnt& point, int overwrite, int refreshSurface, int role, int dtmAttribute, int pointType,
                   int geometry, int zone, int lineCommand, int undo, int lookupMode, LPCTSTR eventId);
    // Deletes the stored point (no confirmation in this form); 1 when deleted.
    int DeletePoint(CgPoint* point, int confirm);

    // Empties the undo history (there is none to keep in this form).
    void ClearUndoHistory() {}

private:
    CgPointsVL* m_pCollection = nullptr;
};
