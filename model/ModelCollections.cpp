/*
 * Looks point names up under three matching rules and manages the surface sets loaded from files.
 * A surface set is created on first use of its name and reused afterwards; the map owns it, while
 * its drawn segment is deleted separately through the set's key. Loading and removal also maintain
 * the flag that tells whether surfaces are present.
 */
#include "ModelCollections.h"

#include "CgPoint.h"
#include "CgPointsVL.h"
#include "Mesaform.h"
#include "RenderHull.h"
#include "SurfacesVL.h"
#include "VLBaseApp.h"

#include <vector>

// Deleting the points needs their full type, which the header only forward-declares, so the body
// stands here.
CgPointCollectionVL::~CgPointCollectionVL() { DeleteAll(); }

int LookupPointByName(const CgPointCollectionVL& map, CString name, CgPoint** found, int mode)
{
    CgPoint* point = nullptr;
    if (mode == 1) {
        const bool hit = map.Lookup(name, point);
        if (found)
            *found = hit ? point : nullptr;
        return hit ? 1 : 0;
    }
    if (mode == 2) {
        // Presence without regard to case: every key is compared.
        name.MakeLower();
        for (const auto& entry : map) {
            CString key = entry.first;
            key.MakeLower();
            if (key == name)
                return 1;
        }
        return 0;
    }
    // Without an application both settings count as 1, which gives the exact look-up.
    CVLBaseApp* app = GetVLBaseApp();
    const int alphaNumeric = app ? app->GetAlphaNumericIds() : 1;
    const int caseSensitive = app ? app->GetAlphaNumericCaseSensitive() : 1;
    bool hit = false;
    if (alphaNumeric == 1 && caseSensitive == 0) {
        // With these settings "Ab1" is tried as "AB1", then as "ab1".
        name.MakeUpper();
        hit = map.Lookup(name, point);
        if (!hit) {
            name.MakeLower();
            hit = map.Lookup(name, point);
        }
    } else {
        hit = map.Lookup(name, point);
    }
    if (found)
        *found = hit ? point : nullptr;
    return hit ? 1 : 0;
}

int MapRemoveKey(CgPointCollectionVL& map, CString key) { return map.RemoveKey(key) ? 1 : 0; }

// A point already under the name is neither destroyed nor returned, and it must still be alive
// here because its key name is released.
void MapSetPoint(CgPointCollectionVL& map, CString name, CgPoint* point) { map.SetAt(name, point); }

void CgPointsCollectionVL::UnloadFileCollections()
{
    for (auto& entry : m_Map) {
        CgPointsVL* points = entry.second;
        if (points && !points->IsDatabaseBacked() && points->isLoadedCache())
            points->CacheUnload();
    }
}

SurfacesVL* SurfacesCollectionVL::AddSurfaceFile(LPCTSTR path, LPCTSTR setName, int value1, int value2, int value3)
{
    const CString name = setName ? setName : L"";
    SurfacesVL* set = m_Map.Find(name);
    if (!set) {
        set = new SurfacesVL(this);
        set->SetName(name);
        m_Map.SetAt(name, set);
        set->CreateSegment(name);
        set->setCache();
        set->OrState(Object::STATE_DRAWN);
        set->setVisible(true);
    }
    if (set->LoadDfbFile(path, value1, value2, value3)) {
        m_SurfacesPresent = 1;
        return set;
    }
    // RemoveKey does not destroy the set, so the delete below must; an entry left behind would be
    // deleted again with the map.
    m_Map.RemoveKey(name);
    if (set->GetSegmentKey() != 0)
        rh::DeleteByKey(set->GetSegmentKey());
    delete set;
    return nullptr;
}

int SurfacesCollectionVL::RemoveFileSets(SurfacesVL* set)
{
    if (!set || set->GetFilePath().IsEmpty())
        return 0;
    CString name;
    bool found = false;
    // The map is keyed by name, so finding a set by its pointer takes a walk.
    for (auto& entry : m_Map)
        if (entry.second == set) {
            name = entry.first;
            found = true;
            break;
        }
    if (!found)
        return 0;
    // The library names are read through the set's elements, so this comes before the set is
    // emptied.
    for (int i = 0; i < set->GetCount(); ++i)
        dfClearSurface(set->GetAt(i)->LibraryName().c_str());
    set->RemoveAll();
    if (set->GetSegmentKey() != 0)
        rh::DeleteByKey(set->GetSegmentKey());
    m_Map.RemoveKey(name);
    delete set;
    // The flag is worked out afresh: one remaining set with a file path raises it again.
    m_SurfacesPresent = 0;
    for (auto& entry : m_Map)
        if (entry.second && !entry.second->GetFilePath().IsEmpty())
            m_SurfacesPresent = 1;
    return 1;
}
