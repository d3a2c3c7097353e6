// The staking information dialog: before a total station is turned to the
// point to be staked it shows the horizontal angle, zenith angle and
// distances under which the instrument will see the target, lets the
// surveyor choose whether the instrument turns there, and offers to set the
// horizontal circle so that the target direction reads zero (with a new
// setup record). The caller sets the shot, runs the dialog and, after OK
// (1), reads the possibly changed shot and the turn choice.
#pragma once

#include "KWDialog.h"
#include "Shot.h"
#include "StaticEx.h"

class T2;

class CStakeInfoDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2091, IDD_LANDSCAPE = 64790 };
    enum : int {
        IDC_TURN = 1413,
        IDC_HZ = 2883, IDC_HD = 2881, IDC_SD = 2009, IDC_ZENITH = 2882,
        IDC_HZ_LABEL = 2885, IDC_HD_LABEL = 2886, IDC_SD_LABEL = 2887, IDC_ZENITH_LABEL = 2884,
    };
    enum : UINT { IDS_TITLE = 24732, IDS_OK = 24733, IDS_SET_ZERO = 24734, IDS_CANCEL = 24735, IDS_ASK_ZERO = 24736 };

    explicit CStakeInfoDlg(CWnd* parent = nullptr);
    ~CStakeInfoDlg() override;

    void SetPointId(const CString& id) { m_PointId = id; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The third button: sets the circle so that the target reads zero.
    // 1 when the instrument took the new circle reading.
    int OnSetZero();
    // The value texts from m_Shot.
    void ShowShot();
    CString GetValueText(int id) const;

    Shot m_Shot{0.0, 0.0, 0.0, 0.0};
    int m_Turn = 1;

private:
    CString m_PointId;
    CStaticEx m_Texts[8];
    CString m_Values[4];   // horizontal angle, horizontal distance, slope distance, zenith angle
};
