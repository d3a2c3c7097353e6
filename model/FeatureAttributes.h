// The project's feature attributes as the point and figure screens and the
// point collection see them: an attribute edit for a point id or a figure
// number, its storing once the point or figure is stored, and the removal of
// a deleted point's record. The feature database of the import and export
// layer implements it; the program hands out the open project's one through
// FeatureAttributeServices (none while no feature list is loaded).
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

struct FeatureDef;

class CFeatureAttributes {
public:
    virtual ~CFeatureAttributes() = default;
    // Forgets the edit in progress (the point dialog opens).
    virtual void ResetEdit() = 0;
    // Lets the surveyor choose the feature of the key and enter its values.
    // existing 1: the key names a stored point or figure whose record is
    // looked up; forPoints 1 for points, 0 for figures; preselect: the name
    // whose feature is offered first (the point's description or the
    // figure's code). slot (may be null) holds the feature chosen by an
    // earlier edit of the same key and receives the one chosen now (null on
    // Cancel). 1 when the surveyor pressed OK.
    virtual int EditAttributes(int existing, int forPoints, const CString& key, const CString& preselect,
                               FeatureDef** slot) = 0;
    // Writes, moves or deletes the key's record as the last edit chose.
    virtual void StoreAttributes(const CString& key, int forPoints) = 0;
    // Deletes the record of a point that is deleted.
    virtual void DeleteAttributes(const CString& key) = 0;
};

class CFeatureAttributeServices {
public:
    virtual ~CFeatureAttributeServices() = default;
    // The open project's feature attributes, or null when it has no loaded
    // feature list.
    virtual CFeatureAttributes* GetFeatureAttributes() { return nullptr; }
};

using FeatureAttributeServices = ServiceSlot<CFeatureAttributeServices>;
