// Coordinate-system collection, as far as start-up needs it until the
// coordinate systems subsystem is built: checking a list of keys against
// the dictionary. Without a dictionary every named key counts as defined
// (as CGeoCoordSys says), so only empty keys are reported missing.
#pragma once

#include "GeoCoordSys.h"
#include "WinCollections.h"

class CGeocsCollection {
public:
    // Removes repeated keys from the list (the first of each is kept), then
    // looks every key up; the missing ones are appended to *missing when
    // given. 1 when the dictionary holds every key, else 0.
    static int CheckKeys(CStringArray& keys, CStringArray* missing)
    {
        for (INT_PTR i = 0; i < keys.GetSize(); ++i)
            for (INT_PTR j = keys.GetSize() - 1; j > i; --j)
                if (keys[j] == keys[i])
                    keys.RemoveAt(j);
        int all = 1;
        for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
            CGeoCoordSys cs;
            cs.SetKeyName(keys[i]);
            if (!cs.IsDefined()) {
                all = 0;
                if (missing)
                    missing->Add(keys[i]);
            }
        }
        return all;
    }
};
