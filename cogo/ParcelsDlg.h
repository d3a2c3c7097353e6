// Stand-in for the parcels dialog until the COGO subsystem is built: it keeps
// the parcel collection it was given and whether it is shown.
#pragma once

class CParcelsDlg {
public:
    CParcelsDlg() = default;
    virtual ~CParcelsDlg() = default;

    void SetParcels(void* parcels, void* current)
    {
        m_pParcels = parcels;
        m_pCurrent = current;
    }
    void ShowModeless(int /*show*/) { m_Shown = 1; }

    void* m_pParcels = nullptr;
    void* m_pCurrent = nullptr;
    int m_Shown = 0;
};
