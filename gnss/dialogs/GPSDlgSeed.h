// The seed position: a known position (and, for the services that take
// one, its precision) with which the receiver's correction engine starts
// quickly. It is typed as geodetic latitude, longitude and ellipsoidal
// height or as project grid coordinates, which the dialog converts through
// the GNSS manager's coordinate chain, or taken from a stored point. The
// dialog only collects the position: its caller sends it.
#pragma once

#include "G2Data.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CComboBox;
class CEditEx;
class CGPSPosition;
class CSurveyUtility;

class CGPSDlgSeed : public CKWDialog {
public:
    enum : UINT { IDD = 3221, IDD_LANDSCAPE = 3254 };
    enum : int {
        IDC_MODE = 2650,
        IDC_VALUE_1 = 1275,
        IDC_VALUE_2 = 1277,
        IDC_VALUE_3 = 2659,
        IDC_LABEL_1 = 1512,
        IDC_LABEL_2 = 1513,
        IDC_LABEL_3 = 1515,
        IDC_PRECISION_1 = 3222,
        IDC_PRECISION_2 = 3223,
        IDC_PRECISION_3 = 3224,
        IDC_PRECISION_LABEL_1 = 3255,
        IDC_PRECISION_LABEL_2 = 3256,
        IDC_PRECISION_LABEL_3 = 3257,
        IDC_COORDSYS = 3258,
        CMD_CHOOSE_POINT = 2624,
    };
    enum : UINT {
        IDS_TITLE = 26496,
        IDS_OK = 26497,
        IDS_CHOOSE_POINT = 26498,
        IDS_LATITUDE = 26499,
        IDS_LONGITUDE = 26500,
        IDS_HEIGHT = 26501,
        IDS_SD_NORTH = 26502,
        IDS_SD_EAST = 26503,
        IDS_SD_HEIGHT = 26504,
        IDS_SD_PREFIX = 26505,
        IDS_NO_POSITION = 26506,
    };
    enum : int { MODE_GEODETIC = 0, MODE_CARTESIAN = 1 };

    explicit CGPSDlgSeed(CWnd* parent = nullptr);
    ~CGPSDlgSeed() override;

    // Stores whether the precision rows show and the title (empty: the
    // dialog's own), then runs the dialog: IDOK or IDCANCEL.
    INT_PTR DoModalWithTitle(int showPrecision, const CString& title);
    G2DataPosGeod GetSeedPosition() const { return m_Seed; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The mode combo's selection changed.
    void OnModeChanged();
    // An edit lost the focus: its typed text is taken.
    void OnEditDone(int id);
    // The third button: a stored point gives the seed.
    void OnChoosePoint();
    // Takes a point's values (geodetic ones when it has them, else its grid
    // coordinates with zero precisions).
    void TakePoint(bool hasGeodetic, const G2DataPosGeod& geodetic, double north, double east, double elevation);

    // Geodetic to grid; the grid values become 0 when it fails.
    void GeodeticToGrid();
    // Grid to geodetic; false (and zeros) when there is no grid position or
    // it does not convert.
    bool GridToGeodetic();
    void RefreshDisplay();

    int GetMode() const { return m_Mode; }
    const double* GetGrid() const { return m_Grid; }
    CString GetDisplayText(int index) const { return m_Texts[index]; }
    void SetSeed(const G2DataPosGeod& seed) { m_Seed = seed; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CGPSPosition* Position() const;
    CSurveyUtility* Util() const;

    G2DataPosGeod m_Seed;
    double m_Grid[3] = {0.0, 0.0, 0.0};
    int m_Mode = MODE_GEODETIC;
    int m_ShowPrecision = 1;
    CString m_Title;
    // Value labels, values, precision labels, precision values (three
    // each), the coordinate system's name.
    CString m_Texts[13];
    std::unique_ptr<CComboBox> m_pMode;
    std::unique_ptr<CEditEx> m_pEdits[6];
};
