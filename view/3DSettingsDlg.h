// Stand-in for the map grid and 3D display settings dialog until the map
// subsystem builds it; the main frame owns one for the whole run.
#pragma once

class C3DSettingsDlg {
public:
    C3DSettingsDlg() = default;
    virtual ~C3DSettingsDlg() = default;
};
