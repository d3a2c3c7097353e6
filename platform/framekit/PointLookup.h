// Finding a point by its id: what readers of point ids (the parsing engine's
// point pairs) need of a point store, without knowing the store's class. The
// project's point store implements it.
#pragma once

#include "WinString.h"

class CgPoint;

class CPointLookup {
public:
    virtual ~CPointLookup() = default;
    // The point with the id (exact match); null when there is none.
    virtual CgPoint* FindPoint(const CString& id) const = 0;
};
