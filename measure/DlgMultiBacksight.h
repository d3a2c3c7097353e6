// The multiple-backsight orientation dialog: a station oriented on several
// known backsight points at once.
//
// In the selection phase the surveyor names the station and the instrument
// height and picks the backsights on the map (the first one picked is the
// reference, whose shot becomes the setup's backsight shot; a tap on the
// reference column chooses another). OK hands over to the traverse
// controller, which observes each backsight from the measuring bar and shows
// the dialog again in the results phase: each backsight's own orientation,
// its residual against the distance-weighted mean and the check of its
// measured distance. A backsight can be left out of the mean (its Use box)
// or observed again; OK then hands the mean to the controller, which sets
// the orientation and writes the setup. The dialog is modeless, measures
// nothing itself, and is created, hidden, shown and deleted by the
// controller.
#pragma once

#include "GridCtrl.h"
#include "KWDialog.h"
#include "MultiBacksight.h"
#include "Pnt.h"
#include "Shot.h"
#include "WinString.h"

#include <memory>
#include <vector>

class CBtn;
class CEditEx;
class CgPoint;

class CDlgMultiBacksight : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 3409, IDD_LANDSCAPE = 3410 };
    enum : int {
        IDC_STATION = 2863,
        IDC_HEIGHT = 2657,
        IDC_MEAN = 744,
        IDC_RMS = 745,
        IDC_MEAN_LABEL = 821,
        IDC_RMS_LABEL = 3276,
        IDC_GRID = 1150,
        IDC_ADD = 1151,
        IDC_DELETE = 1158,
        IDC_REMEASURE = 1157,
        IDC_MEASURE_HEIGHT = 3855,
    };
    enum : UINT {
        IDS_ERROR_TITLE = 15981,
        IDS_STATION_IS_BACKSIGHT = 15982,
        IDS_TOO_FEW = 15983,
        IDS_NO_STATION = 15984,
        IDS_NO_HEIGHT = 15985,
        IDS_TITLE_SELECT = 15986,
        IDS_TITLE_RESULTS = 15987,
        IDS_REMEASURE_TITLE = 15988,
        IDS_REMEASURE_ONE_ROW = 15989,
        IDS_DELETE_ONE_ROW = 15995,
        IDS_STATION_UNKNOWN = 16000,
        IDS_PICK_PROMPT = 21841,
        IDS_COL_POINT = 15060,
        IDS_COL_REFERENCE = 15061,
        IDS_COL_NORTHING = 25069,
        IDS_COL_EASTING = 25070,
        IDS_COL_USE = 23245,
        IDS_COL_ORIENTATION = 23243,
        IDS_COL_RESIDUAL = 15990,
        IDS_COL_HZ = 15991,
        IDS_COL_DISTANCE = 24208,
        IDS_COL_DISTANCE_DIFF = 24209,
    };
    // Phases: picking the backsights, and the observed results.
    enum : int { kEntryState = 0, kResultState = 1 };
    // Command of a point picked on the map.
    enum : UINT { kPickedPoint = 2382 };

    explicit CDlgMultiBacksight(CWnd* parent = nullptr);
    ~CDlgMultiBacksight() override;

    // The open instance (the one the map's point pick reaches), or null.
    static CDlgMultiBacksight* Current();

    // Stores the phase, then shows the dialog without a modal loop.
    virtual int ShowModeless(int show, int phase);
    int ShowModeless(int show = 1) override { return ShowModeless(show, m_Phase); }
    // Arranges the controls for the phase, computes the mean in the results
    // phase, fills the grid and shows the texts.
    void UpdatePhase();
    // Releases the working set, then the window.
    BOOL DestroyWindow() override;

    // The project points of the station id and of the reference backsight
    // (null when there is none).
    CgPoint* GetStationPoint();
    CgPoint* GetReferencePoint();
    // The reference backsight's observation with its residual taken off the
    // horizontal reading: azimuth minus that reading is the mean
    // orientation. Left unchanged when no backsight is the reference.
    void GetReferenceShot(Shot& shot);
    // Grid azimuth from the station to the reference backsight, unset
    // (-99999999.0) when no backsight is the reference.
    double GetReferenceAzimuth();
    int GetPhase() const { return m_Phase; }
    int GetRowCount() const { return m_RowCount; }
    CGridCtrl& GetGrid() { return m_Grid; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

    // The map's answer to the point pick the add button starts.
    void OnPointPicked(UINT command, CgPoint* point);

    // Texts of the station, height, mean and RMS boxes.
    CString m_StationId, m_strHeight, m_strMean, m_strRms;
    double m_InstrumentHeight = 0.0;
    // The last mean orientation correction, degrees [0, 360).
    double m_CircleCorrection = 0.0;
    // The working set: backsight points, their shots, orientations,
    // residuals, use and reference flags, and the station.
    CMultiBacksight m_MultiBacksight;
    std::vector<Pnt>& m_BacksightPoints = m_MultiBacksight.m_BacksightPoints;
    std::vector<Shot>& m_BacksightObs = m_MultiBacksight.m_BacksightObs;
    // Re-measuring: 1 while one row is observed again, and that row.
    int m_ReplaceMode = 0;
    int m_ReplaceIndex = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnAddPoint();
    void OnDeletePoint();
    void OnRemeasure();
    void OnMeasureHeight();
    void OnHeightKillFocus();
    void OnGridClick(NMHDR* pNMHDR, LRESULT* pResult);

private:
    // The index of the first reference backsight, -1 when none.
    int ReferenceIndex() const;
    void ComputeMean();
    void SetupGridColumns();
    void FillGrid();
    // The row the grid's selection covers, -1 unless exactly one.
    int SelectedRow() const;
    void Message(UINT title, UINT text);

    CGridCtrl m_Grid;
    std::unique_ptr<CEditEx> m_Edits[4];
    std::unique_ptr<CBtn> m_HeightButton;
    int m_RowCount = 0;
    int m_Phase = kEntryState;
    int m_LayoutDone = 0;
};
