// The traverse controller: the one holder of the setup in force, the setup
// being made and the traverse status record, and the services the rest of
// the program calls for total-station work: the next point id of measured
// points, a target point picked in the map, drawing of the setup in the map,
// the map symbols of the occupied and backsight points, and storing shots
// with their raw records (TraverseCtrlShots.cpp). The setup workflow, the
// measuring-mode dialogs, the multi-set flows and instrument moves have
// their entry points here; those whose dialogs are not built yet keep their
// names and do the least that leaves the program consistent.
//
// All operations run on the user-interface thread.
#pragma once

#include "Orientate.h"
#include "Pnt.h"
#include "Shot.h"
#include "TravDefineDlg.h"
#include "TraverseCtrlBase.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>

class CgPoint;
class CSaveRawHelper_TraverseCtrl;
class TscStat;

class TraverseCtrl : public TraverseCtrlBase {
public:
    // Store codes of the shots handed to the controller.
    enum : int {
        kStorePlain = 120,
        kStoreMultiSet = 2005,
        kStoreAngleOffset1 = 2006,
        kStoreAngleOffset2 = 2007,
        kStoreDistanceOffset = 2008,
        kStorePlanar = 2009,
        kStoreManualDistance = 2015,
    };
    // Map command of a picked point.
    enum : UINT { kPickedPointCommand = 2382 };

    TraverseCtrl();
    ~TraverseCtrl() override;
    TraverseCtrl(const TraverseCtrl&) = delete;
    TraverseCtrl& operator=(const TraverseCtrl&) = delete;

    // The controller that map-pick callbacks reach (the last one made or
    // reset for a project); null when none exists.
    static TraverseCtrl* GetInstance();

    // ---- Point ids ----
    // Sets the next point id: an invalid id counts as empty, an empty one
    // falls back to the current next id, then to the program's point-id
    // range minimum; an id the open project holds advances to the next free
    // one. Refresh 1 shows it in the topo bar (bar flag 1 makes the bar run
    // its point-id command, 0 a plain refresh).
    void SetPointId(const CString& id, int barFlag, int refresh);
    void GetPointId(CString& out) const;
    CString GetPointId() const;
    // Empties the next id and sets it again (refresh 1).
    void ResetPointId();

    // ---- Picked target point ----
    // Starts the frame's point pick with the target prompt.
    void PickPoint();
    // The pick's answer: the map command and the picked project point.
    void OnPointPicked(UINT command, CgPoint* point);
    // The picked point while one is valid, else null.
    const Pnt* GetPickedPoint() const;
    void ClearPickedPoint();

    // ---- Drawing ----
    // Draws the occupied point, the backsight and the backsight line (or
    // ray) of the orientation, or of the setup in force when null.
    void DrawSetup(const COrientate* orientation = nullptr);
    // The map symbol of a project point (-1: the default).
    int GetPointSymbol(CgPoint* point) override;

    // ---- Accessors and settings ----
    COrientate* GetOrientation() { return &m_Orientation; }          // setup in force
    structSetupRec* GetSetupRecord() { return &m_SetupRec; }         // setup being made
    COrientate* GetMultiSetOrientation() { return &m_MultiSetOrientation; }
    TscStat* GetTscStat() { return m_pTscStat.get(); }
    int GetCircleMode() const { return m_SetupRec.m_CircleMode; }
    double GetCircleReading() const { return m_SetupRec.m_CircleReading; }
    int GetUseAssistantOnOpen() const { return m_UseAssistantOnOpen; }
    void SetUseAssistantOnOpen(int value) { m_UseAssistantOnOpen = value; }
    void SetRelockRequest(int value) { m_RelockRequest = value; }
    int GetRelockRequest() const { return m_RelockRequest; }
    int GetLockFlag() const { return m_LockFlag; }
    // The tape dialog, made on first use (none until the tape tool is built).
    void* GetTapeDialog() { return nullptr; }
    // A project was opened or created (and at start): the traverse status
    // starts again, the setup in force is reset.
    void ResetForProject();
    // Restores the settings' initial values.
    void ResetSettings();
    // Older names of the project reset and the point-id reset.
    void ResetSetupState() { ResetForProject(); }
    void ResetJobValues() { ResetPointId(); }

    // ---- Storing shots (TraverseCtrlShots.cpp) ----
    // Interactive store through the store dialog (or the averaging path
    // when a writer is given). 1 when the point was stored or the cancelled
    // observation was logged, 0 when averaged, without a project, or when
    // the shot gives no point.
    int StoreObservation(const Shot& shot, int code, CString id = CString(), Pnt* outPoint = nullptr,
                         CgPoint** outRef = nullptr, CSaveRawHelper_TraverseCtrl* averaging = nullptr);
    // Silent topo store under the next point id with the topo bar's code and
    // linework. 1 when stored.
    int StoreTopoShot(const Shot& shot);
    // The raw records of a stored shot: the code's records, the offset
    // records, then SS (side shot 1) or TR with the traverse status update.
    void WriteShotRecords(int code, const Shot& shot, double targetHeight, Pnt& point, int sideShot, int asComment);

    // ---- Setup workflow ----
    void DoSetupAction(int action, structSetupRec* record = nullptr, const Shot* shot = nullptr,
                       CgPoint* station = nullptr, CgPoint* backsight = nullptr);
    void ComputeSetupChecks(structSetupRec* record);
    int AcceptSetup(int circleStep, double circleValue, int skipTurnCheck);
    int AcceptResectionSetup(structSetupRec* record, const Shot* shot);
    void RecordTraverseLeg(structSetupRec* record);
    void ReleaseLockForBacksight();

    // ---- Measuring modes, multi-set, moves and checks ----
    // Start and shot entries of the measuring-mode dialogs of bar modes 6, 7,
    // 12-15 and 22: 1 done, 0 cancelled.
    int StartModeDialog(int barMode, const CString& title);
    int ShotToModeDialog(int barMode, const Shot* shot, const CString& title);
    int StartTrilateration();
    int StartPlanarProjection();
    int ProjectShotOntoPlane(Shot* shot);
    int StartBenchmark();
    int ShootBenchmark(const Shot* shot);
    int CheckBacksight();
    int CheckBacksightShot(const Shot* shot);
    void DoMultiSetAction(int action, const Shot* shot = nullptr);
    void DoConvMultiSetAction(int action, const Shot* shot = nullptr);
    void PassPointToMultiSet(CgPoint* point);
    void MoveInstrument(int step, const Pnt* foresight);
    int EnsureStationOriented(int noOffer);
    CTravDefineDlg* GetTraverseDefinition() { return &m_TravDefine; }
    CTravDefineDlg* GetTravDefineDlg() { return &m_TravDefine; }
    int OpenTraverseDefinition();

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
    // Stores a computed point as the topo shot's point; 1 when stored.
    int StoreTopoPoint(const Shot& shot, Pnt& point);
    // Writes the offset records of the shot and ends a single-use offset.
    void WriteOffsetRecords();
    // Centres the map on a stored point when map tracking is on.
    void TrackPoint(const Pnt& point);
    // Ends the store: the topo bar's refresh command.
    void NotifyTopoBar();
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
    CTravDefineDlg m_TravDefine;
};
