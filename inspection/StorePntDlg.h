// The inspection store-point dialog: a measured GNSS point stored for the
// current inspection event. The surveyor confirms or changes the point id,
// picks a library code (completed from the code list while typing), may
// change the antenna height of the active GNSS profile (the point's
// elevation follows at once), sets the line command and can look at the
// measurement's statistics. OK checks the id and the code, stores the point
// tagged with the event, joins it into the current figure and moves the
// next point id on.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"

#include <memory>

class CBtn;
class G2DataStatistics;

class CStorePntDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3819, IDD_LANDSCAPE = 65319 };
    enum : int {
        IDC_ID = 1282,
        IDC_CODE = 1286,
        IDC_CODE_LIST = 1348,
        IDC_ANTENNA = 2926,
        IDC_CAPTION = 1101,
        IDC_DESCRIPTION = 3820,
        IDC_PICK_CODE = 1158,
        IDC_LINE = 2878,
        IDC_SPLINE = 2894,
        IDC_ARC = 2895,
        IDC_DETAILS = 2896,
    };
    enum : int { CMD_LINE = 2332, CMD_SPLINE = 2333, CMD_ARC = 2334 };
    enum : UINT {
        IDS_TITLE = 16865,
        IDS_CODE_CHARACTERS = 16866,
        IDS_CODE_UNKNOWN = 16867,
        IDS_NO_POSITION = 21262,
        IDS_NO_ID = 21266,
        IDS_BAD_ID = 21267,
        IDS_ID_RANGE = 21268,
        IDS_ID_BLANK = 21270,
        IDS_ALLOW_LETTERS = 23547,
        IDS_CAPTION = 21272,
        IDS_DETAILS_TITLE = 15024,
        IDS_NO_CODE = 22087,
        IDS_TAP_CODE = 22088,
    };
    // The hide timer of the code list.
    enum : UINT_PTR { HIDE_TIMER_ID = 7 };
    enum : UINT { HIDE_TIMER_MS = 250 };

    CStorePntDlg();
    ~CStorePntDlg() override;

    // 2 at once without a point, statistics or event id; else the modal
    // result (IDOK: stored, the point then holds what was stored).
    INT_PTR Run(Pnt* point, G2DataStatistics* statistics, const CString& eventId);

    const Pnt& GetPoint() const { return m_Point; }
    CString GetCodeText() const { return m_Code; }
    int IsCodeListShown() const;
    // The id checks of OK; 1 when the id may be stored under.
    int ValidatePointId();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;
    BOOL DestroyWindow() override;

private:
    void Refresh(int reformat);
    void UpdateCodeInfo();
    void FillCodeList();
    void ShowCodeList(bool show);
    void WriteTexts();
    void OnCodeChange();
    void OnCodeKillFocus();
    void OnCodeListSelChange();
    void OnIdKillFocus();
    void OnAntennaHeightChange(int showMessage);
    void OnPickCode();
    void OnShowGnssInfo();
    void ToggleLine(int command);
    void UpdateLineButtons();
    void Refuse(const CString& message);
    void Layout();

    Pnt m_Point;
    G2DataStatistics* m_pStatistics = nullptr;
    CString m_EventId;
    CString m_IdText;
    CString m_Code;
    CString m_AntennaText;
    CString m_DescriptionText;
    int m_Initialised = 0;
    int m_CompletionOn = 1;
    int m_HidePending = 0;
    int m_Writing = 0;
    int m_Overwrite = 0;
    int m_Role = 1;
    int m_Dtm = 1;
    int m_Kind = 0;
    int m_Geometry = 1;
    int m_Zone = 0;
    std::unique_ptr<CBtn> m_Buttons[5];
};
