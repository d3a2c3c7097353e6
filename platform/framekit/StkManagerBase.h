// Base of the program's staking manager: how the ids of stored stake points
// are formed (method, additive number, prefix, suffix) and the reference
// point and reference line ids of the guidance modes.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class StkManagerBase {
public:
    StkManagerBase() = default;
    virtual ~StkManagerBase() = default;

    // Stake-point id method: 0 design id as a number, 1 next shot id, 2 design
    // id plus the additive number, 3 prefix + design id, 4 design id + suffix.
    void SetStakeIDMethod(int method) { m_StakeIDMethod = method; }
    int GetStakeIDMethod() const { return m_StakeIDMethod; }
    void SetStakeIDAdditiveNum(LONG number) { m_StakeIDAdditiveNum = number; }
    LONG GetStakeIDAdditiveNum() const { return m_StakeIDAdditiveNum; }
    void SetStakeIDPrefix(LPCTSTR prefix) { m_StakeIDPrefix = prefix; }
    CString GetStakeIDPrefix() const { return m_StakeIDPrefix; }
    void SetStakeIDSuffix(LPCTSTR suffix) { m_StakeIDSuffix = suffix; }
    CString GetStakeIDSuffix() const { return m_StakeIDSuffix; }

    void SetRefPnt(LPCTSTR id) { m_RefPnt = id; }
    CString GetRefPnt() const { return m_RefPnt; }
    void SetRefLine1(LPCTSTR id) { m_RefLine1 = id; }
    CString GetRefLine1() const { return m_RefLine1; }
    void SetRefLine2(LPCTSTR id) { m_RefLine2 = id; }
    CString GetRefLine2() const { return m_RefLine2; }

protected:
    int m_StakeIDMethod = 0;
    LONG m_StakeIDAdditiveNum = 0;
    CString m_StakeIDPrefix;
    CString m_StakeIDSuffix;
    CString m_RefPnt;
    CString m_RefLine1;
    CString m_RefLine2;
};
