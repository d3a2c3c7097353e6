// The antenna page of the active GNSS profile: the antenna among the
// receiver model's, the measuring point the height is measured to, the
// height (typed in the project's length unit, kept in metres) and, for the
// user-defined antenna, its phase-centre offset and its measuring point's
// description and offsets. With the receiver online every change of
// antenna or measuring point, and OK, sends the antenna to the receiver; a
// typed height goes with the next of those.
#pragma once

#include "GNSSProfile.h"
#include "KWDialog.h"
#include "WinString.h"

class CGPSConfig;

class CPageGPSCfgAnt : public CKWDialog {
public:
    enum : UINT { IDD = 342, IDD_LANDSCAPE = 2133, IDS_TITLE = 27109, IDS_NOT_ACCEPTED = 27110 };
    enum : int {
        IDC_ANTENNA = 1240, IDC_MEASURED_TO = 1008, IDC_DESCRIPTION = 3024, IDC_HEIGHT = 1239,
        IDC_PHASE_CENTRE = 744, IDC_VERTICAL = 3023, IDC_RADIUS = 3022,
        IDC_LABEL_FIRST = 3391, IDC_LABEL_LAST = 3394,
    };
    // The text of a measuring point without a description.
    enum : UINT { IDS_TO_REFERENCE_POINT = 62980 };
    // The hint the user-defined antenna's empty measuring-point box shows.
    enum : UINT { IDS_MEASURED_TO_CUE = 62981 };
    // Makes whose antennas show no offsets.
    static constexpr unsigned kMakesWithoutOffsets[] = {0x80010000u, 0x80020000u};

    explicit CPageGPSCfgAnt(CWnd* parent = nullptr);
    ~CPageGPSCfgAnt() override;

    // The configuration edited (G2's when none is given before the run).
    void SetConfig(CGPSConfig* config) { m_pConfig = config; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The profile's antenna as the page found it.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void Refresh();
    // With the receiver online: has the driver set the antenna, a second
    // time when the first is refused, and tells the user when both are.
    void SendAntenna();

private:
    void ReadHeight();
    void ReadMillimetres(int id);

    CGPSConfig* m_pConfig = nullptr;
    ProfileAntenna m_AntennaAtStart;
    CString m_Height, m_PhaseCentre, m_Vertical, m_Radius, m_Description;
    int m_Filling = 0;
};
