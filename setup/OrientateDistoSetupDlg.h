// The quick setup used with a laser distance meter (a handheld rangefinder
// or a laser layout device of the instrument profile). The station is
// oriented by an azimuth, typed or one of four buttons for 0, 90, 180 and
// 270 degrees. The traverse controller opens it (setup action 9) modeless
// over the map with its setup record copied in. On OK the dialog makes the
// station and azimuth the setup in force, takes one measurement with the
// laser device when one is active and hands it to the controller's
// acceptance (action 11), then the controller closes the setup (action 10).
// The controller deletes the dialog, never the dialog itself: OK only hides
// its window and touches no member after handing over.
#pragma once

#include "KWDialog.h"
#include "Orientate.h"

#include <memory>

class CEditEx;
class CFont;

class COrientateDistoSetupDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3650, IDD_LANDSCAPE = 3651 };
    enum : int {
        IDC_STATION = 2863,
        IDC_HEIGHT = 2657,
        IDC_AZIMUTH = 746,
        IDC_AZIMUTH_0 = 3660,
        IDC_AZIMUTH_180 = 3661,
        IDC_AZIMUTH_270 = 3662,
        IDC_AZIMUTH_90 = 3663,
    };
    enum : UINT {
        IDS_TITLE = 16554,
        IDS_OK = 15051,
        IDS_REPLACE_SETUP = 16591,
        IDS_NO_STATION = 16673,
        IDS_BAD_STATION = 28715,
    };

    explicit COrientateDistoSetupDlg(CWnd* parent = nullptr);
    ~COrientateDistoSetupDlg() override;

    void SetSetupRecord(const structSetupRec& record);
    void SetSetupRecord(const structSetupRec* record);
    structSetupRec GetSetupRecord() const;
    structSetupRec* GetRecord() { return &m_SetupRec; }

    void UpdateDisplay();

    // Shows the dialog unless the surveyor declined to replace the setup in
    // force when it first opened.
    int ShowModeless(int show = 1) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnStationKillFocus();
    void OnHeightKillFocus();
    void OnAzimuthKillFocus();
    void OnAzimuth0();
    void OnAzimuth180();
    void OnAzimuth270();
    void OnAzimuth90();

private:
    void SetAzimuth(double degrees);
    // Takes an occupied point id typed but not yet left; false (with the
    // message) when it names no stored point.
    bool TakeStationId();

    std::unique_ptr<CEditEx> m_Edits[3];
    std::unique_ptr<CFont> m_LabelFont;
    CString m_strStation, m_strAzimuth, m_strHeight;
    structSetupRec m_SetupRec;
    int m_Ask = 1;
    int m_Declined = 0;   // the replace question was declined
};
