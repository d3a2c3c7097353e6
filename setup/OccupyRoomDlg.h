// Room occupation: sets a total station up in a local frame without known
// control. The surveyor types the coordinates of an origin, measures the
// origin and a second point on a baseline from it, and chooses the grid
// azimuth the baseline is to have (0, 90, 180 or 270 degrees). The dialog
// computes the station, turns the frame so that the baseline gets that
// azimuth, stores the station, the origin and the baseline point, makes the
// station the setup in force oriented on the origin and records the work in
// the raw file. A typed tape distance can be checked against the computed
// baseline length.
//
// One modal dialog with three pages in one template (input, results,
// points). The traverse controller's occupy-room entries (measuring-bar mode
// 22) reset and show it, and pass it the two shots (TakeShot); after the
// second it shows the dialog again on its results page. End codes: 3 when
// the measure button closes it, 2 in every other way.
#pragma once

#include "KWDialog.h"
#include "Pnt.h"
#include "Shot.h"

#include <memory>

class CBtn;
class CComboEx;
class CEditEx;

class COccupyRoomDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2658 };
    enum : int {
        // input page
        IDC_DIRECTION = 2656,
        IDC_HEIGHT = 2657,
        IDC_MEASURE_HEIGHT = 3855,
        IDC_ORIGIN_EAST = 2658,
        IDC_ORIGIN_NORTH = 745,
        IDC_ORIGIN_ELEV = 746,
        // results page
        IDC_STATION_EAST = 3697,
        IDC_STATION_NORTH = 3698,
        IDC_STATION_ELEV = 3699,
        IDC_BASELINE_LENGTH = 3675,
        IDC_TAPE = 3686,
        IDC_CHECK = 3687,
        IDC_DIFFERENCE = 3678,
        // points page
        IDC_STATION_ID = 3688,
        IDC_STATION_DESC = 3689,
        IDC_STATION_CODE = 3690,
        IDC_ORIGIN_ID = 3691,
        IDC_ORIGIN_DESC = 3692,
        IDC_ORIGIN_CODE = 3693,
        IDC_BASELINE_ID = 3694,
        IDC_BASELINE_DESC = 3695,
        IDC_BASELINE_CODE = 3696,
        IDC_STORE_BASELINE = 3685,
    };
    enum : UINT {
        IDS_TITLE = 16583,
        IDS_DIRECTION_0 = 23325,   // 23325-23328: 0, 90, 180, 270 degrees
        IDS_MEASURE = 23321,
        IDS_PROMPT_MEASURE = 23329,
        IDS_PROMPT_SECOND = 23319,
        IDS_DIRECTION_COMMENT = 23336,
        IDS_ROOM_COMMENT = 16607,
        IDS_FINISH = 15269,
        IDS_REPLACE_SETUP = 16653,
    };
    enum : int { END_MEASURE = 3 };
    enum : int { PAGE_INPUT = 0, PAGE_RESULTS = 1, PAGE_POINTS = 2 };

    explicit COccupyRoomDlg(CWnd* parent = nullptr);
    ~COccupyRoomDlg() override;

    // reset 1: a new occupation (0 returned). Else the shot is held; once
    // two are held the occupation is computed and 1 returned, 0 while only
    // one is held. A shot that arrives while two are held (the bar stays in
    // the measuring mode until the dialog finishes) is ignored until the
    // next measure command, and 0 is returned.
    int TakeShot(const Shot* shot, int reset);

    void UpdateDisplay();
    int GetPage() const;

    // The computed occupation (tests and the results page read them).
    const Pnt& GetStation() const { return m_Station; }
    const Pnt& GetOrigin() const { return m_Origin; }
    const Pnt& GetBaselinePoint() const { return m_BaselinePnt; }
    double GetBaselineLength() const { return m_BaselineLength; }
    double GetInstrumentHeight() const { return m_InstrumentHeight; }
    int GetShotCount() const { return m_ShotCount; }
    int GetDirection() const { return m_Direction; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

protected:
    DECLARE_MESSAGE_MAP()

    void OnMeasure();
    void OnHeightKillFocus();
    void OnOriginEastKillFocus();
    void OnOriginNorthKillFocus();
    void OnOriginElevKillFocus();
    void OnDirectionChange();
    void OnStationDescChange();
    void OnOriginDescChange();
    void OnBaselineDescChange();
    void OnCheck();
    void OnStationCode();
    void OnOriginCode();
    void OnBaselineCode();
    void OnStoreBaseline();
    void OnMeasureHeight();

private:
    void SetPage(int page);
    void ShowPageControls();
    void ComputeOccupation();
    void StorePoint(Pnt& point);
    void PickCode(Pnt& point);
    void TakeDistance(int id, double& value);
    // Reads the input page's fields whose text differs from what they show.
    void TakeInputFields();
    void FinishOccupation();

    std::unique_ptr<CComboEx> m_DirectionList;
    std::unique_ptr<CEditEx> m_Edits[5];
    std::unique_ptr<CBtn> m_HeightButton;

    int m_Direction = 0;
    int m_ShotCount = 0;
    Shot m_Shots[2];
    double m_InstrumentHeight = 0.0;
    Pnt m_Origin;
    Pnt m_Station;
    Pnt m_BaselinePnt;
    int m_Ask = 1;
    int m_Pages[3] = {1, 0, 0};
    int m_ShownPage = -1;   // the page whose controls are shown
    int m_StoreBaselinePnt = 0;
    double m_BaselineLength = 0.0;
    double m_MeasuredDifference = 0.0;
    int m_DifferenceMeasured = 0;
    int m_HeightMeasurable = 0;
    CString m_strHeight, m_strOriginEast, m_strOriginNorth, m_strOriginElev;
    CString m_strStationEast, m_strStationNorth, m_strStationElev;
    CString m_strLength, m_strTape, m_strDifference;
    CString m_strStationId, m_strStationDesc, m_strOriginId, m_strOriginDesc, m_strBaselineId,
        m_strBaselineDesc;
};
