// Trilateration: new points fixed by two distances, one from each of two
// known base points. Every new point is one record of the list; its
// position is the intersection of the circle of its first distance about
// base point 1 with the circle of its second distance about base point 2,
// and the record says which of the two intersections it means (the first
// lies right of the line from base point 1 to base point 2). Each record is
// solved on its own as soon as both base points and both of its distances
// are known; there is no adjustment.
//
// The surveyor adds records (CTrilaterationAddDlg), takes their distances
// through the manual-distance dialog (typed, or measured by the connected
// instrument), checks the circles on the map and stores each computed
// point with a raw comment and its SP record. The traverse controller makes
// the dialog once, shows it without a modal loop and calls Prepare; closing
// it keeps the records and returns the measuring bar to its primary mode.
//
// The dialog keeps the base points' ids, never pointers to stored points:
// a point may be deleted or another project opened while the dialog lives.
// Every show and every command looks both ids up again (ResolveBasePoints)
// and keeps copies of the points found; ComputePoint works on those copies.
#pragma once

#include "Cogo.h"
#include "KWDialog.h"
#include "Pnt.h"

#include <memory>
#include <vector>

class CBtn;
class CEditEx;
class CGridCtrl;

// One new point of the list. The distances and the solution come first:
// solving a record then reads and writes one cache line of it.
struct structObsRec {
    // From base point 1 and from base point 2, in the project's length
    // unit; unset (Pnt::kUnset) until taken.
    double m_Distance1 = 0.0;
    double m_Distance2 = 0.0;
    // 1: the first intersection (right of base 1 -> base 2); 0: the second.
    int m_Solution = 0;
    // 1 once stored; a stored record no longer changes.
    int m_Stored = 0;
    // Id and description of the new point; receives the computed easting
    // and northing and the elevation of base point 1.
    Pnt m_Point;
};

// Edits a new record: its id, its description (a feature code picked from
// the library) and which intersection it means.
class CTrilaterationAddDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2804, IDD_LANDSCAPE = 64860 };
    enum : int { IDC_ID = 1282, IDC_CODE = 1158, IDC_SOLUTION_SECOND = 1200, IDC_SOLUTION_FIRST = 1207 };
    enum : UINT { IDS_TITLE = 28750, IDS_CODE = 28751, IDS_NO_CODE = 28752 };

    // The record is edited in place; it must outlive the dialog.
    explicit CTrilaterationAddDlg(structObsRec* record, CWnd* parent = nullptr);
    ~CTrilaterationAddDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnIdEntered();
    void OnPickCode();
    void OnSolution1();
    void OnSolution2();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshFields();

    structObsRec* m_Record;
    std::unique_ptr<CEditEx> m_IdEdit;
    std::unique_ptr<CBtn> m_CodeButton;
};

class CTrilaterationDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2803, IDD_LANDSCAPE = 2805 };
    enum : int {
        IDC_BASE1 = 2753, IDC_BASE2 = 2754, IDC_GRID = 1150, IDC_ADD = 1190, IDC_STORE = 1263,
        IDC_SHOW_MAP = 1157, IDC_FLIP = 1151,
    };
    enum : UINT {
        IDS_TITLE = 28753, IDS_DISTANCE1_BUTTON = 28754, IDS_DISTANCE2_BUTTON = 28755, IDS_START_AFRESH = 28756,
        IDS_COLUMN_FIRST = 28757,   // to 28761
        IDS_NOT_FOUND = 28762, IDS_DISTANCE1_TITLE = 28764, IDS_DISTANCE2_TITLE = 16098, IDS_CLOSE_UNSTORED = 28766,
        IDS_FIRST_SOLUTION = 28767, IDS_SECOND_SOLUTION = 28768, IDS_NOT_STORED = 28769, IDS_STORED = 28770,
        IDS_ADD = 28771, IDS_STORE = 28772, IDS_SHOW_MAP = 28773, IDS_FLIP = 28774,
        IDS_COMMENT = 15109, IDS_COMMENT_FIRST = 15107, IDS_COMMENT_SECOND = 15108,
    };
    enum : int { kColumns = 5 };
    // Point markers of the map: base point 1, base point 2, the new point.
    enum : int { kMarkerBase1 = 0, kMarkerBase2 = 1, kMarkerPoint = 2 };

    explicit CTrilaterationDlg(CWnd* parent = nullptr);
    ~CTrilaterationDlg() override;

    // Before each start: with records in the list, asks whether to start
    // afresh (and then forgets base points and records); then sets the grid
    // up and fills it.
    void Prepare();
    // Shows the dialog (the base points looked up again).
    int ShowModeless(int show = 1) override;

    // ---- Records ----
    int GetRecordCount() const { return static_cast<int>(m_Records.size()); }
    structObsRec* GetRecord(int index) const;
    // Appends a copy of the record; it becomes the current one.
    structObsRec* AppendRecord(const structObsRec& record);
    void ClearRecords();
    // The current record (last added, changed, measured or stored); null
    // when none.
    structObsRec* GetCurrentRecord() const { return GetRecord(m_Current); }
    // The id of the next record: the traverse controller's next point id for
    // the first, else the last record's id advanced by the point-id interval
    // (0 counts as 1) past every id of the list; when that does not end in
    // as many steps as the list has records plus one, the controller's id.
    CString NextObservationId() const;

    // ---- Base points (which: 0 or 1) ----
    // Takes the id as typed (into its field too), without a message, and
    // looks both up.
    void SetBaseId(int which, const CString& id);
    CString GetBaseId(int which) const { return m_BaseId[which & 1]; }
    // Looks both ids up in the open project afresh.
    void ResolveBasePoints();
    // 1 when the base point's id was found at the last look-up.
    int IsBaseKnown(int which) const { return m_BaseKnown[which & 1] ? 1 : 0; }

    // Solves the record with the base points as last looked up, as
    // intersect kind 3 does: 1 with its easting and northing the chosen
    // intersection and its elevation base point 1's; 0 (record unchanged)
    // when a base point is missing, both are the same point, a distance is
    // unset or the circles do not meet.
    int ComputePoint(structObsRec* record) const;

    // ---- The window ----
    void FillGrid();
    // Draws the base points, their line, the circles of the selected record
    // and its computed point on the map; closing clears them only.
    void Refresh(bool closing);
    CGridCtrl* GetGrid() const { return m_Grid.get(); }
    // The grid row selected (1 for the first record), 0 when none.
    int GetSelectedRow() const;
    // The index of the distance being taken (0, 1; -1 none).
    int GetDistanceIndex() const { return m_DistanceIndex; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;

    void OnBase1Entered() { OnBaseEntered(0); }
    void OnBase2Entered() { OnBaseEntered(1); }
    void OnAdd();
    void OnShowMap();
    void OnStore();
    void OnMeasure2() { TakeDistance(1); }
    void OnFlipSolution();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnBaseEntered(int which);
    void TakeDistance(int which);
    void SetupGrid();
    void ReadBaseControls();
    void WriteBaseControls();
    void Close();
    // The record of the selected grid row; null when none is selected.
    structObsRec* SelectedRecord();
    int IndexOf(const structObsRec* record) const;

    std::vector<std::unique_ptr<structObsRec>> m_Records;
    int m_Current = -1;
    int m_DistanceIndex = -1;
    int m_LastSolution = 1;
    CString m_BaseId[2];
    // Copies of the points found for the ids at the last look-up.
    Pnt m_BasePnt[2];
    bool m_BaseKnown[2] = {false, false};
    // Both ids found one and the same point.
    bool m_SameBase = false;
    int m_LayoutPending = 1;
    std::unique_ptr<CGridCtrl> m_Grid;
    std::unique_ptr<CEditEx> m_BaseEdits[2];
    std::unique_ptr<CBtn> m_Buttons[4];
    // The base points as circle centres (intersect kind 3), prepared at
    // each look-up.
    CircleCentres m_Centres;
};
