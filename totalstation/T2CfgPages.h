// The smaller pages of the instrument configuration sheet, each editing the
// total-station profile through the driver at once:
//   CT2CfgEDMDlg       guide-light level, EDM time-out, distance range;
//   CT2CfgSearchDlg    search mode and window, typed or aimed;
//   CT2CfgToleranceDlg the measurement (or multi-set) tolerances;
//   CT2CfgRadioDlg     cable, long-range Bluetooth or radio, and channel.
// Each takes the driver it edits (null: the application's) and picks its
// landscape template on a wide screen.
#pragma once

#include "KWDialog.h"
#include "ProfileT2.h"

class T2;

class CT2CfgEDMDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 531, IDD_LANDSCAPE = 63951 };
    enum : int {
        IDC_GUIDE_LIGHT = 1248, IDC_GUIDE_LABEL = 2980, IDC_TIMEOUT = 760, IDC_DEFAULT_TIMEOUT = 1706,
        IDC_MIN = 1676, IDC_MAX = 1677, IDC_STDDEV = 1708, IDC_STDDEV_LABEL = 2979, IDC_STDDEV_UNIT = 1707,
    };
    enum : UINT { IDS_TITLE = 25471, IDS_LEVEL1 = 25473 };

    explicit CT2CfgEDMDlg(CWnd* parent = nullptr, T2* driver = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();

private:
    T2* m_pDriver;
};

class CT2CfgSearchDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 533, IDD_LANDSCAPE = 63952 };
    enum : int {
        IDC_MODE = 1246, IDC_RANGE_H = 761, IDC_RANGE_V = 780, IDC_CENTRE_H = 790, IDC_CENTRE_V = 795,
        IDC_AUTO = 1510, IDC_AIM_CENTRE = 1684, IDC_AIM_CORNERS = 1687,
    };
    enum : UINT {
        IDS_TITLE = 25585, IDS_AIM = 25586, IDS_NO_MODES = 25597, IDS_PROMPT_TITLE = 25599,
        IDS_AIM_CENTRE = 25606, IDS_FIRST_CORNER = 25598, IDS_SECOND_CORNER = 25600, IDS_AIM_FAILED = 25602,
    };

    explicit CT2CfgSearchDlg(CWnd* parent = nullptr, T2* driver = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();
    void AimCentre();
    void AimCorners();
    // The window of two aimed corners (directions and zenith angles in
    // degrees, the first corner's first): the ranges and the centre.
    static void WindowFromCorners(double hzA, double vA, double hzB, double vB, SearchWindow* window);

private:
    void Store();
    bool Aim(UINT question, double* hz, double* v);

    T2* m_pDriver;
    SearchWindow m_Window;
};

class CT2CfgToleranceDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 717, IDD_LANDSCAPE = 63953 };
    enum : int { IDC_HZ = 1867, IDC_V = 1868, IDC_DISTANCE = 1870 };
    enum : UINT { IDS_TITLE = 25626 };

    explicit CT2CfgToleranceDlg(CWnd* parent = nullptr, T2* driver = nullptr);
    // 1: the page edits the multi-set tolerances; 0 (the default) the
    // measurement tolerances.
    void SetMultiSet(int multiSet) { m_MultiSet = multiSet; }
    int GetMultiSet() const { return m_MultiSet; }
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int Kind(int measurementKind) const { return m_MultiSet == 1 ? measurementKind + 3 : measurementKind; }

    T2* m_pDriver;
    int m_MultiSet = 0;
};

class CT2CfgRadioDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 532, IDD_LANDSCAPE = 63954 };
    enum : int {
        IDC_OPTION1 = 2911, IDC_OPTION2 = 2912, IDC_OPTION3 = 2913, IDC_OPTION4 = 2914, IDC_CHANNEL = 1242,
        IDC_CHANNEL_LABEL = 1555,
    };
    enum : UINT { IDS_TITLE = 25562, IDS_CHANNEL = 25569 };

    explicit CT2CfgRadioDlg(CWnd* parent = nullptr, T2* driver = nullptr);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Refresh();
    // The labels of the four options for a model (0: the option is hidden).
    static void OptionLabels(std::uint32_t model, UINT labels[4]);
    // Applies a tap on option 2911 + index.
    void ChooseOption(int index);

private:
    T2* m_pDriver;
};
