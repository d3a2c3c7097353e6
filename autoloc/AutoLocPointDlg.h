// The floor and ceiling point layout dialog: the surveyor chooses the design
// point that the auto-locator lays out on a floor or on a ceiling, steps to
// the previous or next point to stake, jumps to the point nearest the
// instrument's last target or opens the staking list, and chooses whether
// the first shot is taken where the instrument points or after turning to
// the point. OK hands the point to the auto-locator's point run; Cancel
// tells the run that the layout was cancelled. Kept by the auto-locator and
// shown modeless.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"

#include <memory>

class CAutoLocator;
class CBtn;
class CEditEx;

class CAutoLocPointDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3471, IDD_LANDSCAPE = 3472 };
    enum : int {
        IDC_POINT = 772,
        IDC_PREVIOUS = 1151,
        IDC_NEXT = 1157,
        IDC_NEAREST = 1158,
        IDC_SHOOT_WHERE_POINTING = 1159,
        IDC_TURN_FIRST = 1153,
        IDC_STAKING_LIST = 1217,
        IDC_USE_LIST = 1416,
        IDC_POINT_LABEL = 823,
        IDC_EXPLANATION = 3276,
    };

    explicit CAutoLocPointDlg(CAutoLocator* locator = nullptr);
    ~CAutoLocPointDlg() override;

    // A new layout: floor 1 or ceiling 0, and the picked point (or none).
    void Init(int floor, const Pnt* point);
    void ShowLayoutDialog();

    int IsFloor() const { return m_Floor; }
    CString GetPointName() const { return m_PointName; }
    int GetFirstShotChoice() const { return m_FirstShotChoice; }
    int GetUseStakingList() const { return m_UseStakingList; }
    // The message when the point name names no stored point; true when it
    // does.
    bool Validate(CString* message) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool DataFromControls();
    void UpdateControls();
    void Step(int next);
    void ToggleNearest();
    void OpenStakingList();
    void Hide();

    int m_Initialised = 0;
    CAutoLocator* m_pLocator = nullptr;
    std::unique_ptr<CEditEx> m_pEdit;
    int m_FirstShotChoice = 0;
    std::unique_ptr<CBtn> m_Buttons[6];
    int m_Floor = 1;
    CString m_PointName;
    int m_UseStakingList = 0;
};
