// The surface settings: contour interval, the elevation filter and its
// bounds, the triangulated-grid mode and its grid size, the longest TIN side
// and the surface colours. The first five live in the surface library for
// the run; the colours are the program setting "SurfaceColours" (group
// "DISPLAY" of "Tessar.ini"). The surface manager runs it modally and
// rebuilds the shown surfaces after OK.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CSurfaceSettingDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2847, IDD_LANDSCAPE = 3804 };
    enum : UINT {
        IDC_CONTOUR_INTERVAL = 2838,
        IDC_MIN_ELEV = 745,
        IDC_MAX_ELEV = 2810,
        IDC_GRID_SIZE = 2842,
        IDC_MAX_SIDE = 2843,
        IDC_FILTER = 3803,
        IDC_TGRID = 2840,
        IDC_SIDE_LIMIT = 1402,
        IDC_COLOURS = 2841,
    };
    enum : UINT { IDS_TITLE = 15077 };
    static constexpr int kMaxEntry = 256;

    explicit CSurfaceSettingDlg(CWnd* parent = nullptr);
    ~CSurfaceSettingDlg() override;

    // The values the controls show (read back on each box tap and on OK).
    CString m_ContourInterval, m_MinElev, m_MaxElev, m_GridSize, m_MaxSide;
    int m_Filter = 0, m_Tgrid = 0, m_SideLimit = 0, m_Colours = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The edits enabled by their boxes.
    void EnableEdits();
};
