// Stands in for the program's units page until the menus and program settings
// subsystem is built: it holds the units of a survey utility's project set
// (length and angle units and precisions, direction, refraction and
// curvature, scale), loads them from the program, its defaults or a given
// utility, shows the length and angle codes and the scale for editing, and
// writes them to the application or a given utility. The option tree of the
// real page comes with that subsystem.
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CSurveyUtility;

class CPageSettingsMisc : public CKWDialog {
public:
    enum : UINT { IDD = 62930, IDS_TITLE = 62930 };
    enum : int { IDC_LENGTH = 1001, IDC_ANGLE = 1002, IDC_SCALE = 1003 };

    explicit CPageSettingsMisc(CWnd* parent = nullptr);
    ~CPageSettingsMisc() override;

    // mode 0: applying to the application later also writes a units record to
    // the raw file; 1: it does not. With a utility and fromDefaults 1 the page
    // takes the program's default units (the application utility's second
    // set) and copies them into the utility's project set; with fromDefaults
    // 0 it takes the utility's project set; without a utility, the
    // application's project set.
    void Load(int mode, int fromDefaults, CSurveyUtility* utility);
    // The page's units into the application's survey utility (project set).
    void ApplyToApp();
    // The page's units into the utility's project set; nothing for null.
    void ApplyTo(CSurveyUtility* utility) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nMode = 0;
    int m_UnitLen = 1;
    int m_UnitAng = 8;
    int m_PrecLen = 3;
    int m_PrecAng = 0;
    int m_Direction = 0;
    int m_RefractionCurvature = 0;
    double m_Scale = 1.0;

private:
    void TakeProjectSet(const CSurveyUtility& utility, int which);
};
