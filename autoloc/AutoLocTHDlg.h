// Stand-in: the auto-location target-height dialog of the auto-location
// subsystem. Until it is built the dialog answers as one the surveyor
// cancelled (IDCANCEL) and changes nothing.
#pragma once

struct CTH_Data;

class CAutoLocTHDlg {
public:
    explicit CAutoLocTHDlg(CTH_Data* presets = nullptr) : m_pPresets(presets) {}
    virtual ~CAutoLocTHDlg() = default;
    virtual int DoModal() { return 2; }

protected:
    CTH_Data* m_pPresets = nullptr;
};
