// The occupy point and backsight dialog: the first step of occupying a
// station. The traverse controller creates it, copies the setup being made
// into it and shows it without a modal loop over the map. The surveyor names
// the occupied point, types or measures the instrument height and orients
// the station on a backsight point (method 0) or by a typed azimuth
// (method 1); the backsight target and its height can be changed from it.
// While it is open the map shows the station, the backsight and the
// backsight line. Going on checks the entries, destroys the window and lets
// the controller measure the backsight (setup action 3); Cancel hands back
// with action 8. The dialog never deletes itself: the controller does.
//
// Inside the robotic multi-set flow (the measuring bar's multi-set marker 0)
// the bottom buttons are rearranged: the first cancels, the second goes on
// (ProceedInMultiSet) and the third steps back to the multi-set settings.
#pragma once

#include "KWDialog.h"
#include "Orientate.h"

#include <memory>

class CgPoint;
class CBtn;
class CEditEx;

class COrientateSetupDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2859, IDD_LANDSCAPE = 2861 };
    enum : int {
        IDC_STATION = 2863,
        IDC_BACKSIGHT = 772,
        IDC_TARGET_HEIGHT = 1235,
        IDC_HEIGHT = 2657,
        IDC_DISTANCE = 745,
        IDC_AZIMUTH = 746,
        IDC_METHOD_POINT = 2855,
        IDC_METHOD_AZIMUTH = 2862,
        IDC_TARGET = 1153,
        IDC_MEASURE_HEIGHT = 3854,
    };
    enum : UINT {
        IDS_TITLE = 28712,
        IDS_CONTINUE_MULTISET = 28714,
        IDS_BAD_STATION = 28715,
        IDS_BAD_BACKSIGHT = 28716,
        IDS_NO_STATION = 28717,
        IDS_NO_BACKSIGHT = 28718,
        IDS_SAME_POINTS = 26159,
        IDS_MULTISET_SETTINGS = 16462,
    };
    enum : int { IDI_MULTISET_SETTINGS = 3790 };

    explicit COrientateSetupDlg(CWnd* parent = nullptr);
    ~COrientateSetupDlg() override;

    // The setup being made, copied in before showing and out when the
    // controller takes the result.
    void SetSetupRecord(const structSetupRec& record);
    void SetSetupRecord(const structSetupRec* record);
    structSetupRec GetSetupRecord() const;
    // The record the handlers edit in place.
    structSetupRec* GetRecord() { return &m_SetupRec; }

    // Redraws the setup in the map and refills the controls from the record.
    void UpdateDisplay();
    // The multi-set arrangement's second button: checks, then action 3.
    void ProceedInMultiSet();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // 1 when the controller opened the dialog from the conventional
    // multi-set flow (setup action 2).
    int m_StartedByConvMultiSet = 0;

    // The message of the first check that fails (0: the entries go on).
    UINT CheckEntries() const;

protected:
    DECLARE_MESSAGE_MAP()

    void OnTarget();
    void OnMeasureHeight();
    void OnMethodAzimuth();
    void OnMethodPoint();
    void OnBackToMultiSet();
    void OnStationKillFocus();
    void OnBacksightKillFocus();
    void OnAzimuthKillFocus();
    void OnHeightKillFocus();
    void OnTargetHeightKillFocus();

private:
    // A typed backsight target height (project unit) becomes the height of
    // the driver's backsight target; false when the text is what it shows.
    bool TakeTargetHeight();
    // Resolves a typed point id into the station or the backsight; the
    // message when it names no stored point.
    void TakePointId(int id, bool station);
    // Asks whether the unknown backsight id is to be keyed in; the stored
    // point, or null when the surveyor declined or cancelled the store.
    CgPoint* OfferKeyedInBacksight(const CString& id);
    // Takes what the fields show but were not yet left (a tap on OK goes on
    // with the entries as typed).
    void TakeTypedEntries();

    std::unique_ptr<CEditEx> m_Edits[6];
    std::unique_ptr<CBtn> m_TargetButton;
    std::unique_ptr<CBtn> m_HeightButton;
    CString m_strAzimuth, m_strDistance, m_strHeight, m_strTargetHeight, m_strBacksight, m_strStation;
    structSetupRec m_SetupRec;
};
