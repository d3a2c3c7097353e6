// The robotic multi-set: the point list the surveyor builds after the setup
// (typed ids, the next free id, points from the database or tapped on the
// map) and, after the sets, the results with each point's face counts and
// tolerance image; and the engine that runs the sets.
//
// The engine aims the instrument at the backsight and every foresight in
// both faces, set after set, in one of four set orders, measures at once
// when the point's own prism is on the instrument, and attaches each reading
// to its point. Every completed shot arrives through OnShot; the sequence
// moves on (Advance) and the next point is aimed at (AimNext). A reading
// that does not fit (no distance, wrong face, zenith exactly 180) is dropped
// and the same point and face are expected again.
//
// An automatic reading is started by posting the bar's measure command, so
// that each reading begins from the message loop and not from inside the
// hand-off of the previous one: hundreds of readings never deepen the stack.
#pragma once

#include "KWDialog.h"
#include "MultiSetRoboticRecords.h"
#include "SetupServices.h"

#include <memory>
#include <vector>

class CCgPointDBFDlg;
class CGridCtrl;
class CImageList;
class CgPoint;

class CMultiSetRoboticListDlg : public CKWDialog {
public:
    enum : UINT { IDD = 3795 };
    enum : int {
        IDC_AUTO_TURN = 1402, IDC_ID = 1282, IDC_ADD = 1190, IDC_NEXT_ID = 1739, IDC_GRID = 1150,
        IDC_FROM_DATABASE = 3762, IDC_FROM_MAP = 3763, IDC_ENTRY_LABEL = 3779, IDC_MEASURE_COMMAND = 2587,
    };
    enum : UINT {
        IDS_TITLE = 23201, IDS_ADD = 23205, IDS_NEXT_ID = 23216, IDS_COLUMN_ID = 23206, IDS_COLUMN_KIND = 23207,
        IDS_ID_REFUSED = 23212, IDS_UNNAMED_BACKSIGHT = 23214, IDS_DELETE = 16780, IDS_REVIEW = 16770,
        IDS_ADD_SET = 16746, IDS_STORE_ALL = 16773, IDS_COLUMN_FACE_I = 16774, IDS_COLUMN_FACE_II = 16775,
        IDS_COLUMN_TOLERANCE = 16772, IDS_READING_REFUSED = 16781, IDS_OCCUPIED_POINT = 16783,
        IDS_AIM_BY_HAND = 16784, IDS_TAP_POINT = 15069, IDS_STORE_TITLE = 16767, IDS_DIRECTION_QUESTION = 16785,
        IDS_ZENITH_QUESTION = 16786, IDS_DISTANCE_QUESTION = 16787, IDS_SPREADS_COMMENT = 16799,
        IDS_ORDER_COMMENT = 16800, IDS_TOLERANCE_COMMENT = 16801, IDS_FROM_DATABASE = 65320, IDS_FROM_MAP = 65321, IDS_START = 65322,
    };
    enum : int { kIconOutOfTolerance = 12, kIconWithinTolerance = 13 };
    // The set orders ("MultiSetMethod"): B backsight, F foresights, 1 and 2
    // the faces.
    enum : int { kOrderAlternating = 0, kOrderPaired = 1, kOrderPasses = 2, kOrderPassesReversed = 3 };
    // The dispatcher's actions the list calls.
    enum : int { kActionMenu = 9, kActionAddSet = 10, kActionResults = 11, kActionFinish = 12, kActionEnd = 16 };

    // What GetPointDirection finds for a point.
    struct Direction {
        int isBacksight = 0;
        int noDirection = 1;
        int notComputed = 1;
        double hz = 0.0;
        double v = 0.0;
    };

    explicit CMultiSetRoboticListDlg(CWnd* parent = nullptr);
    ~CMultiSetRoboticListDlg() override;
    // The list of the run (null when there is none).
    static CMultiSetRoboticListDlg* GetInstance();
    // The name of the set order for the raw file ("B1-B2/F1-F2" for 1).
    static CString OrderName(int order);

    // ---- Records ----
    // Empties the list and makes the backsight record (kind "BS", done).
    void SetBacksightId(const CString& id);
    // None when the id is listed already; else a new foresight record.
    structMSRoboticListRec* AddPoint(const CString& id);
    // Removes a foresight (never the backsight); the backsight becomes current.
    void DeletePoint(const CString& id);
    // 1 when the point (the backsight for an empty id) took the reading.
    int AddObservation(const CString& id, const Shot& shot);
    structMSRoboticListRec* Find(const CString& id) const;
    int GetCount() const { return static_cast<int>(m_Points.size()); }
    structMSRoboticListRec* GetAt(int i) const { return m_Points[static_cast<std::size_t>(i)].get(); }
    structMSRoboticListRec* GetCurrent() const { return m_pCurrent; }
    void SetCurrent(structMSRoboticListRec* point) { m_pCurrent = point; }
    structMSRoboticListRec* GetBacksight() const { return m_pBacksight; }

    // ---- The engine ----
    // Hides the list, shows the panel over the map and starts set 1.
    void Start();
    void BeginObserving();
    void StartSet(int set);
    // Goes on with the sets added in the add-set dialog: manual 1 without
    // automatic turning.
    void StartObservation(int manual);
    void SetTurnMode(int manual);
    void SetFinished(int stop);
    void SetPage(int value) { m_Observing = value; }
    // A completed measurement of the bar's robotic multi-set mode; 1.
    int OnShot(const Shot& shot);
    // Takes the target for the current point (also when new targets were
    // chosen in the target manager).
    void PrepareCurrentTarget();
    // The direction and zenith to the point in circle readings: its first
    // reading, else computed from the project point and the setup.
    Direction GetPointDirection(structMSRoboticListRec& point);
    int GetCurrentIndex() const;
    int GetCurrentSet() const { return m_CurrentSet; }
    int GetSetCount() const { return m_NumSets; }
    int GetExpectedFace() const { return m_Face; }
    int IsObserving() const { return m_Observing; }
    int IsStopped() const { return m_Stop; }
    int GetAutoTurn() const { return m_AutoTurn; }

    // ---- Results and storing ----
    void ReducePoint(structMSRoboticListRec& point);
    // 1 stored, 0 not (declined, or the store did not complete).
    int StorePoint(structMSRoboticListRec& point);
    // Stores every foresight not stored yet; ends the run when all are.
    void StoreAll();
    // The raw block of the point being stored (the current point).
    void WriteRawRecords(Pnt& stored);

    // ---- The window ----
    int GetPhase() const { return m_Phase; }
    void ShowListPage(int phase);
    void UpdateView();
    void FillGrid();
    // A project point picked on the map or in the database: added unless it
    // is the occupied point; the list is shown again.
    void AddPickedPoint(CgPoint* point);
    int AddPointFromProject(CgPoint* point);
    CGridCtrl* GetGrid() const { return m_Grid.get(); }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaintContent(CDC* pDC) override;

    void OnAdd();
    void OnNextId();
    void OnThirdButton();
    void OnFromDatabase();
    void OnFromMap();

private:
    // ---- Sequencing ----
    int Advance();
    int AdvancePaired(int set);
    int AdvancePasses(int set);
    void EndOfSet(int set);
    void Move();
    int IsComplete(const structMSRoboticListRec& point, int set) const;
    void AimNext();
    void AimInFace(structMSRoboticListRec& point, int face);
    int AimAtPoint(const Direction& direction, int requestedFace, structMSRoboticListRec& point, int* chosenFace);
    void TurnToFirstReading(int face);
    void MeasureNow();
    void ShowAimPrompt();
    void ReportToPanel(structMSRoboticListRec& point, int face, int noDirection);
    // ---- Targets ----
    int ApplyPointRole(const structMSRoboticListRec& point);
    CTarget* ActiveTarget(int backsight);
    int IsPrismTarget();
    int IsTargetReady();
    void UpdateAtr();
    int RestoreTarget();
    // ---- Window ----
    void ReadControls();
    void SelectRow(int row, int lastColumn);
    void UpdateButtons();
    void Message(UINT text);
    void Layout();

    std::vector<std::unique_ptr<structMSRoboticListRec>> m_Points;
    structMSRoboticListRec* m_pCurrent = nullptr;
    structMSRoboticListRec* m_pBacksight = nullptr;
    int m_AutoTurn = 0;
    int m_Observing = 0;
    int m_RawOrder = 0;
    int m_CurrentPosition = 1;
    int m_NumSets = 1;
    int m_NumPoints = 0;
    int m_CurrentSet = 1;
    int m_Next = -1;   // index of the next position, -1 none
    int m_EndReached = 0;
    int m_Wrapped = 0;
    int m_Phase = 0;
    int m_Order = 0;
    int m_Stop = 0;
    int m_Face = 1;

    std::unique_ptr<CGridCtrl> m_Grid;
    std::unique_ptr<CImageList> m_pIcons;
    CCgPointDBFDlg* m_pDatabase = nullptr;
    CString m_TypedId;
    int m_RowToShow = -1;
    int m_LayoutPending = 0;
};
