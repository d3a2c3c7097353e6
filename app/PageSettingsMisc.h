// The units and scale dialog: one complete unit set (length unit and
// precision, angle unit with its display format and precision, direction
// type, scale factor, refraction and curvature correction) on ordinary
// dialog controls. Two callers use it: the units command edits the open
// project's units (mode 0: the unit families are fixed and every OK writes a
// units record to the raw file), and the new-project engine edits the unit
// set of the project being created (mode 1). A third button also makes the
// values the program defaults (saved in "Tessar.ini") and ends the dialog as
// OK.
//
// The unit lists follow CUnitLists: a family, then a unit or format inside
// it; the lists are refilled whenever a choice changes.
#pragma once

#include "ComboEx.h"
#include "EditEx.h"
#include "KWDialog.h"
#include "UnitLists.h"
#include "WinString.h"

class CSurveyUtility;
class CTDSRaw;

class CPageSettingsMisc : public CKWDialog {
public:
    // Portrait and landscape templates.
    enum : UINT { IDD = 138, IDD_LANDSCAPE = 2786 };
    enum : int {
        IDC_LEN_FAMILY = 897,
        IDC_LEN_UNIT = 2802,
        IDC_LEN_PREC = 2804,
        IDC_ANG_FAMILY = 2779,
        IDC_ANG_FORMAT = 2803,
        IDC_ANG_PREC = 2805,
        IDC_DIRECTION = 893,
        IDC_SCALE = 3038,
        IDC_CURVATURE = 1402,
        IDC_LABEL = 1049,
    };
    enum : UINT {
        IDS_TITLE = 23588,
        IDS_DEFAULTS_TITLE = 23597,
        IDS_DEFAULTS_SAVED = 23598,
        IDS_SAVE_DEFAULTS = 23599,
        IDS_BAD_SCALE = CUnitLists::IDS_BAD_SCALE,
        IDS_LABEL_PROJECT = 62941,
        IDS_LABEL_NEW_PROJECT = 62942,
    };
    // Modes: the open project's units (with a raw record), a new project's.
    enum : int { MODE_PROJECT = 0, MODE_NEW_PROJECT = 1 };

    explicit CPageSettingsMisc(CWnd* parent = nullptr);
    ~CPageSettingsMisc() override;

    // Stores the mode and loads the seven values: with a target and
    // fromDefaults 1 from the program defaults (the application utility's
    // set 1), which are also written into the target's current set; with a
    // target and fromDefaults 0 from the target's current set; without a
    // target from the application utility's current set.
    void Init(int mode, int fromDefaults, CSurveyUtility* target);
    // The seven values into the application utility's current set; in mode
    // 0 the raw-file writer then appends the units record.
    void Apply();
    // The seven values into the target's current set; nothing for null.
    void ApplyTo(CSurveyUtility* target) const;
    // Makes the values the program defaults, saves "Tessar.ini", tells the
    // user and ends the dialog as OK.
    void SaveAsDefault();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    int m_nMode = MODE_PROJECT;
    int m_UnitLen = 1;
    int m_PrecLen = 3;
    int m_UnitAng = 8;
    int m_PrecAng = 0;
    int m_Direction = 0;
    int m_RefractionCurvature = 0;
    double m_Scale = 1.0;
    CString m_strScale;

protected:
    // Refills the dependent lists (and, the first time, the family and
    // direction lists) from the values and moves the values into the controls.
    void FillLists(int first);
    // The values from the controls; FALSE when a control refused its value.
    BOOL ReadControls();

    CComboEx m_LenFamily;
    CComboEx m_LenUnit;
    CComboEx m_LenPrec;
    CComboEx m_AngFamily;
    CComboEx m_AngFormat;
    CComboEx m_AngPrec;
    CComboEx m_DirectionCombo;
    CEditEx m_ScaleEdit;

private:
    void WriteSet(CSurveyUtility& utility, int which) const;
    void ReadSet(const CSurveyUtility& utility, int which);
    // 1 while the lists are refilled: the selection notices that filling
    // causes are not the user's choices.
    int m_nFilling = 0;
};
