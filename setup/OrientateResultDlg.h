// The backsight summary dialog: the observation of a backsight shot, the
// check values the traverse controller computed from it (coloured when they
// exceed the instrument profile's tolerances) and the choice of what happens
// to the instrument's horizontal circle. The controller runs it modally on a
// copy of the setup being made and reads the record back; the end code says
// what follows: 1 accept, 2 cancel, 100 measure the backsight again, 2225
// back to the occupy-point dialog. Only the circle mode and the
// record-traverse-leg flag change in it.
#pragma once

#include "KWDialog.h"
#include "Orientate.h"

#include <memory>

class CComboEx;
class CStaticEx;
class CButton;

class COrientateResultDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2860, IDD_LANDSCAPE = 2862 };
    enum : int {
        IDC_SUMMARY = 1518,
        IDC_CIRCLE_VALUE = 2866,
        IDC_DISTANCE_RESIDUAL = 2874,
        IDC_ELEVATION_RESIDUAL = 2875,
        IDC_BACKSIGHT_DISTANCE = 1856,
        IDC_BACKSIGHT_ELEVATION = 2876,
        IDC_RECORD_LEG = 2877,
        IDC_CIRCLE_MODE = 2779,
    };
    enum : UINT {
        IDS_TITLE = 28719,
        IDS_ACCEPT = 28720,
        IDS_MEASURE_AGAIN = 28721,
        IDS_CIRCLE_AZIMUTH = 28722,
        IDS_CIRCLE_ZERO = 28723,
        IDS_CIRCLE_LEAVE = 28724,
        IDS_HZ = 28725,
        IDS_ZENITH = 28726,
        IDS_SLOPE = 28727,
        IDS_HORIZONTAL = 28728,
        IDS_INSTRUMENT_HEIGHT = 28729,
        IDS_TARGET_HEIGHT = 28730,
        IDS_CANCEL_MULTISET = 23213,
        IDS_BACK = 16462,
    };
    // End codes beyond OK and Cancel.
    enum : int { END_MEASURE_AGAIN = 100, END_BACK_TO_SETUP = 2225 };
    // Colour of an out-of-tolerance residual (red).
    enum : COLORREF { kAlarmColour = 255 };
    enum : int { IDI_MULTISET_BACK = 3790 };

    explicit COrientateResultDlg(CWnd* parent = nullptr);
    ~COrientateResultDlg() override;

    void SetSetupRecord(const structSetupRec& record);
    void SetSetupRecord(const structSetupRec* record);
    structSetupRec GetSetupRecord() const;
    structSetupRec* GetRecord() { return &m_SetupRec; }

    void UpdateDisplay();

    // Whether a residual is out of tolerance: the size of the distance
    // residual against the distance tolerance (both in the project length
    // unit), and the vertical angle of the elevation residual over the
    // horizontal distance (seconds of arc) against the angle tolerance.
    static bool DistanceOutOfTolerance(double residual, double tolerance);
    static bool ElevationOutOfTolerance(double residual, double distance, double toleranceSeconds);

    // The texts as shown (tests and screenshots read them).
    CString GetSummaryText() const { return m_strSummary; }
    int IsDistanceAlarm() const { return m_DistanceAlarm; }
    int IsElevationAlarm() const { return m_ElevationAlarm; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnCircleModeChange();
    void OnThirdButton();
    void OnFourthButton();
    void OnRecordLeg();

private:
    int InRoboticMultiSet() const;

    std::unique_ptr<CStaticEx> m_DistanceLabel;
    std::unique_ptr<CStaticEx> m_ElevationLabel;
    std::unique_ptr<CComboEx> m_CircleList;
    CString m_strSummary, m_strCircleValue, m_strDistanceResidual, m_strElevationResidual, m_strBacksightDistance,
        m_strBacksightElevation;
    int m_RecordLeg = 0;
    int m_DistanceAlarm = 0;
    COLORREF m_NormalColour = 0;
    int m_ElevationAlarm = 0;
    structSetupRec m_SetupRec;
};
