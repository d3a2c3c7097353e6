// Base of the program's traverse controller, through which code below the
// setup folder reaches it (CVLBaseApp::GetTraverseCtrlBase): the next point
// id of measured points, the setup in force and the setup being made, the
// traverse status record, a target point picked in the map, drawing of the
// setup in the map, the steps of the setup workflow, storing a shot and the
// map symbol of a project point. The defaults answer "nothing there": no
// id, no setup, no picked point, nothing drawn or stored.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CgPoint;
class COrientate;
class Pnt;
class TscStat;
struct Shot;
struct structSetupRec;

class TraverseCtrlBase {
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
    // Setup actions: 0 occupy point and backsight, 1 multiple backsights, 2
    // occupy point for the conventional multi-set, 3 the occupy dialog
    // closed (measure the backsight), 4 next backsight of several, 5
    // backsight shot measured, 6 one of several backsights measured, 7
    // several backsights complete, 8 cancel, 9 laser-meter setup, 10 the
    // laser-meter dialog closed, 11 its backsight measured.
    enum : int {
        kSetupOccupy = 0,
        kSetupMultiBacksight = 1,
        kSetupOccupyMultiSet = 2,
        kSetupMeasureBacksight = 3,
        kSetupNextBacksight = 4,
        kSetupBacksightShot = 5,
        kSetupMultiBacksightShot = 6,
        kSetupMultiBacksightDone = 7,
        kSetupCancel = 8,
        kSetupDisto = 9,
        kSetupDistoClosed = 10,
        kSetupDistoShot = 11,
    };

    TraverseCtrlBase() = default;
    virtual ~TraverseCtrlBase() = default;
    TraverseCtrlBase(const TraverseCtrlBase&) = delete;
    TraverseCtrlBase& operator=(const TraverseCtrlBase&) = delete;

    // The map symbol of a project point; -1 leaves the point's own symbol.
    virtual int GetPointSymbol(CgPoint* point) { (void)point; return -1; }

    // The next point id of measured points (empty: none kept), and its
    // change: refresh 1 shows it in the topo bar (bar flag 1 makes the bar
    // run its point-id command, 0 a plain refresh).
    virtual CString GetPointId() const { return CString(); }
    virtual void SetPointId(const CString& id, int barFlag, int refresh)
    {
        (void)id;
        (void)barFlag;
        (void)refresh;
    }

    // Starts the map's pick of a target point; the picked point while one
    // is valid, else null.
    virtual void PickPoint() {}
    virtual const Pnt* GetPickedPoint() const { return nullptr; }

    // Draws the occupied point, the backsight and the backsight line of the
    // orientation, or of the setup in force when null.
    virtual void DrawSetup(const COrientate* orientation = nullptr) { (void)orientation; }

    // The setup in force and the setup being made (null: none kept).
    virtual COrientate* GetOrientation() { return nullptr; }
    virtual structSetupRec* GetSetupRecord() { return nullptr; }
    // The traverse status record (null: none kept).
    virtual TscStat* GetTscStat() { return nullptr; }
    // 1 when the surveyor uses the setup assistant on every project open.
    virtual int GetUseAssistantOnOpen() const { return 0; }

    // One step of the setup workflow (the actions above); record is copied
    // into the setup being made, shot is the backsight shot, station and
    // backsight the points proposed to the setup dialog.
    virtual void DoSetupAction(int action, structSetupRec* record = nullptr, const Shot* shot = nullptr,
                               CgPoint* station = nullptr, CgPoint* backsight = nullptr)
    {
        (void)action;
        (void)record;
        (void)shot;
        (void)station;
        (void)backsight;
    }

    // Stores a measured shot under the next point id through the store
    // dialog, with its raw records (code: the store codes above). 1 when the
    // point was stored or the cancelled observation was logged, else 0.
    virtual int StoreObservation(const Shot& shot, int code)
    {
        (void)shot;
        (void)code;
        return 0;
    }
};
