// Minimal coordinate-system handle until the coordinate systems subsystem is
// built. There is no dictionary yet, so every named key counts as defined;
// an empty key never is.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CGeoCoordSys {
public:
    CGeoCoordSys() = default;
    virtual ~CGeoCoordSys() = default;

    int SetKeyName(LPCTSTR key)
    {
        m_Key = key ? key : _T("");
        return 1;
    }
    // 1 when the dictionary defines the key, 0 otherwise (also for an empty key).
    int IsDefined() const { return m_Key.IsEmpty() ? 0 : 1; }

private:
    CString m_Key;
};
