// The antenna page of the active GNSS profile, in its least form until the
// profile editor reaches the profiles: the antenna height, typed in the
// project's length unit and kept in metres, and the measuring point of the
// profile's catalogue antenna it was measured to (a point without a
// description, as the user-defined antenna's, shows as the antenna
// reference point). Both go into the active profile for the run. Left for
// the profile editor: the choice of the antenna among the receiver model's,
// the user-defined antenna's offsets, keeping the height in the saved
// profile, and sending the antenna to a connected receiver.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CGPSConfig;

class CPageGPSCfgAnt : public CKWDialog {
public:
    enum : UINT { IDD = 342, IDD_LANDSCAPE = 2133, IDS_TITLE = 27109 };
    enum : int { IDC_MEASURED_TO = 1008, IDC_HEIGHT = 1239 };
    // The text of a measuring point without a description.
    enum : UINT { IDS_TO_REFERENCE_POINT = 62980 };

    explicit CPageGPSCfgAnt(CWnd* parent = nullptr);
    ~CPageGPSCfgAnt() override;

    // The configuration edited (G2's when none is given before the run).
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Shows the profile's height and measuring point.
    void Refresh();
    // The typed height into the profile (a text that is not a
    // distance is reported by the entry reader and changes nothing).
    void ReadHeight();

    CGPSConfig* m_pConfig = nullptr;
};
