// The reference quality limits of the active GNSS profile: the elevation
// mask, the largest PDOP and the fewest satellites of its first tolerance
// set. Each edit goes into the profile when it loses the focus; OK closes
// the page only when all three lie within their limits.
#pragma once

#include "KWDialog.h"

class CGPSConfig;

class CPageGPSCfgRef : public CKWDialog {
public:
    enum : UINT { IDD = 349, IDD_LANDSCAPE = 64966 };
    enum : int { IDC_ELEVATION = 1284, IDC_PDOP = 755, IDC_SATELLITES = 775 };
    enum : UINT { IDS_TITLE = 27307, IDS_BAD_ELEVATION = 27309, IDS_BAD_PDOP = 27310, IDS_BAD_SATELLITES = 27311 };

    explicit CPageGPSCfgRef(CWnd* parent = nullptr);
    ~CPageGPSCfgRef() override;
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    // The edit of the first value outside its limits and its message; 0
    // when all three are within them.
    static int FirstFailure(int elevation, double pdop, int satellites, UINT* message);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();

private:
    void ReadEdit(int id);

    CGPSConfig* m_pConfig = nullptr;
    int m_Elevation = 0;
    double m_Pdop = 0.0;
    int m_Satellites = 0;
    int m_Filling = 0;
};
