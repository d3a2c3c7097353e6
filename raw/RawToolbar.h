// Stand-in for the raw file viewer until the raw observation subsystem builds
// it: made once by the main frame and handed to callers; refill reloads it.
#pragma once

class CRawToolbar {
public:
    CRawToolbar() = default;
    virtual ~CRawToolbar() = default;
    void Refill() { ++m_Refills; }
    int m_Refills = 0;
};
