// The traverse controller: the one holder of the setup in force, the setup
// being made and the traverse status record, and the services the rest of
// the program calls for total-station work: the next point id of measured
// points, a target point picked in the map, drawing of the setup in the map,
// the map symbols of the occupied and backsight points, and storing shots
// with their raw records (TraverseCtrlShots.cpp). It runs the setup
// workflow and the traverse legs (TraverseCtrlSetup.cpp) with the setup
// dialogs it owns (TraverseCtrlDialogs.cpp), the measuring-mode hand-offs,
// instrument moves and orientation checks (TraverseCtrlModes.cpp), and the
// conventional and robotic multi-set observations through their dispatchers
// and the list, review and settings dialogs they own (TraverseCtrlMultiSet.cpp).
//
// All operations run on the user-interface thread.
#pragma once

#include "Orientate.h"
#include "Pnt.h"
#include "Shot.h"
#include "TraverseCtrlBase.h"
#include "WinString.h"
#include "WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CAngleOffsetDlg;
class CDlgMultiBacksight;
class CTravDefineDlg;
class CgPoint;
class CLineAngOffsetDlg;
class CLineDistOffsetDlg;
class CLineIntersectDlg;
class CLinePerpPntDlg;
class CMultiSetListDlg;
class CMultiSetObsDlg;
class CMultiSetRoboticListDlg;
class CProgressWnd;
class COccupyRoomDlg;
class COrientateDistoSetupDlg;
class COrientateSetupDlg;
class CSaveRawHelper_TraverseCtrl;
class TscStat;

class TraverseCtrl : public TraverseCtrlBase {
public:
    // The store codes, the picked point's map command and the setup actions
    // are the base's.

    TraverseCtrl();
    ~TraverseCtrl() override;
    TraverseCtrl(const TraverseCtrl&) = delete;
    TraverseCtrl& operator=(const TraverseCtrl&) = delete;

    // The controller that map-pick callbacks reach (the last one made or
    // reset for a project); null when none exists.
    static TraverseCtrl* GetInstance();
    // The application's traverse controller; null when the application has
    // none (or another kind of controller).
    static TraverseCtrl* Current();

    // ---- Point ids ----
    // Sets the next point id: an invalid id counts as empty, an empty one
    // falls back to the current next id, then to the program's point-id
    // range minimum; an id the open project holds advances to the next free
    // one. Refresh 1 shows it in the topo bar (bar flag 1 makes the bar run
    // its point-id command, 0 a plain refresh).
    void SetPointId(const CString& id, int barFlag, int refresh) override;
    void GetPointId(CString& out) const;
    CString GetPointId() const override;
    // Empties the next id and sets it again (refresh 1).
    void ResetPointId();

    // ---- Picked target point ----
    // Starts the frame's point pick with the target prompt.
    void PickPoint() override;
    // The pick's answer: the map command and the picked project point.
    void OnPointPicked(UINT command, CgPoint* point);
    // The picked point while one is valid, else null.
    const Pnt* GetPickedPoint() const override;
    void ClearPickedPoint();

    // ---- Drawing ----
    // Draws the occupied point, the backsight and the backsight line (or
    // ray) of the orientation, or of the setup in force when null.
    void DrawSetup(const COrientate* orientation = nullptr) override;
    // Length of the ray of an azimuth-only setup: from the station along the
    // direction to the edge of the visible area (left, bottom, right, top),
    // at least the shortest length; the shortest when the station lies
    // outside or the area is empty.
    static double SetupRayLength(const Pnt& station, double direction, const double area[4], double shortest);
    // The map symbol of a project point (-1: the default).
    int GetPointSymbol(CgPoint* point) override;

    // ---- Accessors and settings ----
    COrientate* GetOrientation() override { return &m_Orientation; }     // setup in force
    structSetupRec* GetSetupRecord() override { return &m_SetupRec; }    // setup being made
    COrientate* GetMultiSetOrientation() { return &m_MultiSetOrientation; }
    TscStat* GetTscStat() override { return m_pTscStat.get(); }
    int GetCircleMode() const { return m_SetupRec.m_CircleMode; }
    double GetCircleReading() const { return m_SetupRec.m_CircleReading; }
    int GetUseAssistantOnOpen() const override { return m_UseAssistantOnOpen; }
    void SetUseAssistantOnOpen(int value) { m_UseAssistantOnOpen = value; }
    void SetRelockRequest(int value) { m_RelockRequest = value; }
    int GetRelockRequest() const { return m_RelockRequest; }
    int GetLockFlag() const { return m_LockFlag; }
    // A project was opened or created (and at start): the traverse status
    // starts again, the setup in force is reset.
    void ResetForProject();
    // The project's points are about to go (the project closes): no setup
    // may keep a reference to them.
    void ForgetProjectPoints();
    // Restores the settings' initial values.
    void ResetSettings();
    // Older names of the project reset and the point-id reset.
    void ResetSetupState() { ResetForProject(); }
    void ResetJobValues() { ResetPointId(); }

    // ---- Storing shots (TraverseCtrlShots.cpp) ----
    // Interactive store through the store dialog (or the averaging path
    // when a writer is given). 1 when the point was stored or the cancelled
    // observation was logged, 0 when averaged, without a project, or when
    // the shot gives no point. The id is the point's (empty: the next id);
    // the stored point and its project point are handed out.
    int StoreObservation(const Shot& shot, int code, CString id, Pnt* outPoint = nullptr, CgPoint** outRef = nullptr,
                         CSaveRawHelper_TraverseCtrl* averaging = nullptr);
    // The same under the next id through the store dialog.
    int StoreObservation(const Shot& shot, int code) override { return StoreObservation(shot, code, CString()); }
    // Silent topo store under the next point id with the topo bar's code and
    // linework. 1 when stored.
    int StoreTopoShot(const Shot& shot);
    // The raw records of a stored shot: the code's records, the offset
    // records, then SS (side shot 1) or TR with the traverse status update;
    // the heights record carries the shot's target height, and a shot whose
    // height differs from the measured one (targetHeight) sets the driver's.
    void WriteShotRecords(int code, const Shot& shot, double targetHeight, Pnt& point, int sideShot, int asComment);

    // ---- Setup workflow (TraverseCtrlSetup.cpp) ----
    // End codes of the backsight summary dialog besides OK and Cancel.
    enum : int { kSummaryMeasureAgain = 100, kSummaryRestart = 2225 };

    // One step of the setup workflow; record is copied into the setup being
    // made (actions 5, 7, 11), shot is the backsight shot (5, 6, 11),
    // station and backsight the points proposed to the dialog (0, 2, 9).
    void DoSetupAction(int action, structSetupRec* record = nullptr, const Shot* shot = nullptr,
                       CgPoint* station = nullptr, CgPoint* backsight = nullptr) override;
    // Fills the check values and the reciprocal traverse shot of a record.
    void ComputeSetupChecks(structSetupRec* record);
    // Makes the setup being made the setup in force: circle step 0 sets the
    // circle by the record's circle mode, 1 to the reading now plus the
    // circle value; skip turn check 1 accepts without checking that the
    // instrument still points at the backsight. 1 accepted, 0 refused (the
    // setup in force is unchanged).
    int AcceptSetup(int circleStep, double circleValue, int skipTurnCheck);
    // A setup computed by resection: 1 accepted, 0 cancelled, 2 any other
    // answer of the summary.
    int AcceptResectionSetup(structSetupRec* record, const Shot* shot);
    // Records the previous traverse leg from the traverse status and the
    // record's reciprocal shot.
    void RecordTraverseLeg(structSetupRec* record);
    // Before a backsight shot: switches the instrument's target lock off,
    // remembering that it was on.
    void ReleaseLockForBacksight();
    // The open setup dialogs (null when none).
    COrientateSetupDlg* GetSetupDialog() { return m_pSetupDlg; }
    COrientateDistoSetupDlg* GetDistoSetupDialog() { return m_pDistoSetupDlg; }
    CDlgMultiBacksight* GetMultiBacksightDialog() { return m_pMultiBacksightDlg; }
    // The next backsight of a multiple-backsight setup and the shots taken.
    int GetBacksightIndex() const { return m_BacksightIndex; }
    int GetMultiBacksightShots() const { return m_MultiBacksightShots; }

    // ---- Measuring modes (TraverseCtrlModes.cpp), moves and checks ----
    // Start and shot entries of the measuring-mode dialogs of bar modes 6, 7,
    // 12-15 and 22: 1 done, 0 cancelled.
    int StartModeDialog(int barMode, const CString& title);
    int ShotToModeDialog(int barMode, const Shot* shot, const CString& title);
    // Bar mode 16: the application's trilateration list (SetupServices),
    // shown without a modal loop; 1 when shown.
    int StartTrilateration();
    int StartPlanarProjection();
    // Gives an angle-only shot the distance to the vertical plane through the
    // planar reference points A and B; 1 when the shot now carries one.
    int ProjectShotOntoPlane(Shot* shot);
    int StartBenchmark();
    int ShootBenchmark(const Shot* shot);
    int CheckBacksight();
    int CheckBacksightShot(const Shot* shot);
    // ---- Multi-set (TraverseCtrlMultiSet.cpp) ----
    // The robotic and the conventional multi-set dispatchers; the shot is
    // used by action 2 only.
    void DoMultiSetAction(int action, const Shot* shot = nullptr);
    void DoConvMultiSetAction(int action, const Shot* shot = nullptr);
    void PassPointToMultiSet(CgPoint* point);
    CMultiSetListDlg* GetMultiSetListDialog() { return m_pMultiSetListDlg; }
    // The review that is storing its point: the store's raw block is its.
    void SetMultiSetReview(CMultiSetObsDlg* review) { m_pMultiSetReview = review; }
    // The robotic multi-set's list while the observation lives.
    CMultiSetRoboticListDlg* GetMultiSetRoboticList() { return m_pMultiSetRoboticDlg; }
    // Step 1 starts the move (bar mode 28), 2 follows the stored foresight,
    // 0 ends the move without one.
    void MoveInstrument(int step, const Pnt* foresight);
    // 1 when work may go on: a GNSS instrument, or an oriented station (else
    // the surveyor is offered a setup unless noOffer is 1).
    int EnsureStationOriented(int noOffer);
    // The traverse definition, made on first use and kept for the
    // controller's life (its list and closing data outlive each run).
    CTravDefineDlg* GetTraverseDefinition();
    CTravDefineDlg* GetTravDefineDlg() { return GetTraverseDefinition(); }
    int OpenTraverseDefinition();
    // The occupy-room dialog while the controller holds one.
    COccupyRoomDlg* GetOccupyRoomDialog() { return m_pOccupyRoomDlg; }

    // ---- Program settings ("SETTINGS" group of the older settings file) ----
    int m_DefaultMeasureMode = 2;
    int m_QuickMeasureMode = 0;
    int m_TraverseReciprocate = 0;
    int m_ShowUseLastSetup = 1;

    // ---- Workflow state read by the application and the driver ----
    int m_StartedByAssistant = 0;       // the assistant started the setup
    int m_SetupAction = -1;             // last setup action started, -1 none
    int m_SetupPending = 0;             // a station setup waits to be finished
    int m_State = 0;                    // 1: a setup is in force
    int m_ShotLocked = 0;               // the instrument was locked on the shot
    int m_PickStarts = 0;               // target picks started in this run
    int m_SetupDraws = 0;               // setup drawings asked for in this run

private:
    // Stores a computed point as the topo shot's point (with the current
    // group code while group codes are active); 1 when stored, and the
    // figure it went into (0 none).
    int StoreTopoPoint(const Shot& shot, Pnt& point, int* figure = nullptr);
    // Writes the offset records of the shot and ends a single-use offset.
    void WriteOffsetRecords();
    // Centres the map on a stored point when map tracking is on.
    void TrackPoint(const Pnt& point);
    // Ends the store: the topo bar's refresh command.
    void NotifyTopoBar();
    // The id itself (or, when empty, the next id, else the range minimum,
    // else "1"), moved on to the next free id when the project holds it.
    CString NextFreeId(const CString& id) const;
    // Draws the ray of an azimuth-only setup.
    void DrawAzimuthRay(const Pnt& station, double azimuth);

    Pnt m_PickedPoint;
    double m_PickedInstrumentHeight = 0.0;
    Shot m_SavedShot;
    int m_BacksightIndex = 0;
    std::unique_ptr<TscStat> m_pTscStat;
    structSetupRec m_SetupRec;
    int m_LockFlag = 0;
    int m_RelockRequest = 0;
    COrientate m_Orientation;
    COrientate m_MultiSetOrientation;
    CString m_NextPointId;
    int m_PickedFlag = 0;
    int m_MultiBacksightShots = 0;
    int m_UseAssistantOnOpen = 0;
    std::unique_ptr<CTravDefineDlg> m_pTravDefine;

    // ---- Setup workflow helpers (TraverseCtrlSetup.cpp) ----
    // Actions 0, 2 and 9: the instrument check and the proposed setup.
    void ProposeSetup(int action, CgPoint* station, CgPoint* backsight);
    // Actions 4, 6 and 7 of a multiple-backsight setup.
    void NextBacksight();
    void TakeMultiBacksightShot(const Shot* shot);
    void CompleteMultiBacksight(structSetupRec* record);
    // Action 8.
    void CancelSetup();
    // Clears the map prompt and arrow and returns the bar to its last
    // primary mode.
    void EndBacksightMode();
    // Draws the setup being made, clears the arrow and sets the bar's mode,
    // with map updates held.
    void DrawAndSetMode(int barMode);
    // AcceptSetup's circle setting: 0, or the text of the error.
    UINT SetCircle(int circleStep, double circleValue, int skipTurnCheck, CProgressWnd* progress);
    // AcceptSetup's check comments in the raw file.
    void WriteSetupComments(int backsightStored);
    // AcceptSetup's offer to store an azimuth-only backsight as a point; 1
    // when stored.
    int OfferBacksightPoint(const CString& title);

    // ---- The setup dialogs (TraverseCtrlDialogs.cpp) ----
    // Creates the occupy-point dialog (actions 0, 2) or the laser-meter
    // dialog (9), copies the setup being made into it and shows it
    // modeless; 0 when it cannot be created.
    int OpenSetupDialog(int action);
    // The record of the occupy-point / laser-meter dialog becomes the setup
    // being made and the dialog is retired; 0 when there is none.
    int TakeSetupDialogRecord();
    int TakeDistoDialogRecord();
    // The backsight summary on a copy of the record: its end code, the
    // record it leaves in *record.
    int RunSummaryDialog(structSetupRec* record);
    // A dialog may hand back to the controller from inside its own handler:
    // retiring clears the controller's reference and closes the window, the
    // object is deleted when the next setup starts (or with the
    // controller), never while its handler runs.
    void RetireSetupDialog();
    void RetireDistoSetupDialog();
    void RetireMultiBacksightDialog();
    void DeleteRetiredDialogs();
    // Deletes every dialog the controller still holds (at destruction).
    void ReleaseDialogs();
    // The occupy-room entries of bar mode 22.
    int StartOccupyRoom(const CString& title);
    int ShotToOccupyRoom(const Shot* shot, const CString& title);

    // ---- Measuring-mode helpers (TraverseCtrlModes.cpp) ----
    // After a mode dialog's answer: cancel returns the bar to its primary
    // mode (0), anything else measures at once in the quick measure mode (1).
    int AfterModeDialog(int answer);
    // Starts the map's point pick with the prompt; the callback gets the
    // picked point (null when the pick was abandoned) after the pick mode
    // ended and the selection was cleared.
    void PickForMode(UINT prompt, std::function<void(CgPoint*)> picked);

    COrientateSetupDlg* m_pSetupDlg = nullptr;
    COrientateDistoSetupDlg* m_pDistoSetupDlg = nullptr;
    CDlgMultiBacksight* m_pMultiBacksightDlg = nullptr;
    COccupyRoomDlg* m_pOccupyRoomDlg = nullptr;
    CAngleOffsetDlg* m_pAngleOffsetDlg = nullptr;
    CLineIntersectDlg* m_pLineIntersectDlg = nullptr;
    CLineAngOffsetDlg* m_pLineAngOffsetDlg = nullptr;
    CLineDistOffsetDlg* m_pLineDistOffsetDlg = nullptr;
    CLinePerpPntDlg* m_pLinePerpPntDlg = nullptr;
    CMultiSetListDlg* m_pMultiSetListDlg = nullptr;
    CMultiSetObsDlg* m_pMultiSetReview = nullptr;
    CMultiSetRoboticListDlg* m_pMultiSetRoboticDlg = nullptr;
    CMultiSetRoboticListDlg* RoboticMultiSetList();
    void ShowRoboticMultiSetList();
    void EndRoboticMultiSet();
    // The conventional list, made on first use; the robotic list goes.
    CMultiSetListDlg* ConvMultiSetList();
    // Action 3 of the conventional multi-set: the list, then measuring or
    // the end.
    void ShowConvMultiSetList();
    // The multi-set raw block of a stored point (store code 2005).
    void WriteMultiSetRecords(Pnt& point);
    std::vector<std::function<void()>> m_RetiredDialogs;
};
