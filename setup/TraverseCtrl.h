// Minimal traverse controller until the instrument setup and traverse
// subsystem is built: the settings that the program settings file keeps.
#pragma once

#include "Orientate.h"
#include "TravDefineDlg.h"
#include "Pnt.h"
#include "TraverseCtrlBase.h"

class TraverseCtrl : public TraverseCtrlBase {
public:
    TraverseCtrl() = default;
    ~TraverseCtrl() override = default;

    int GetUseAssistantOnOpen() const { return m_UseAssistantOnOpen; }
    void SetUseAssistantOnOpen(int value) { m_UseAssistantOnOpen = value; }

    // Settings kept in "Tessar.ini".
    int m_DefaultMeasureMode = 2;       // only 1 and 2 are taken from the file
    int m_QuickMeasureMode = 0;
    int m_TraverseReciprocate = 0;
    int m_ShowUseLastSetup = 1;         // ask again whether to use the last setup

    // ---- Station set-up state (start-up flow and start assistant) ----
    // Clears the set-up status and the orientation.
    void ResetSetupState()
    {
        m_Orientation.Reset();
        m_SetupAction = -1;
        ++m_SetupStateResets;
    }
    // Empties the per-project value for a new project.
    void ResetJobValues() { ++m_JobValueResets; }
    // Draws the set-up in the map (null: the current one); nothing is drawn
    // until set-ups exist.
    void DrawSetup(void* setup) { (void)setup; ++m_SetupDraws; }
    // Starts the set-up workflow on the point (action 0: occupy point and
    // backsight); records the request. Least form until the set-up workflow
    // is built: action 0 with a point occupies it with the instrument height
    // kept, orients the circle to azimuths (backsight azimuth 0 at circle
    // reading 0), writes the set-up records and rebinds the instrument bar.
    void DoSetupAction(int action, void* a, void* b, const Pnt* point, void* c);
    COrientate* GetOrientation() { return &m_Orientation; }
    // The next point id of total-station shots and of the store dialog: the
    // id kept, or the next free one after it when a point took it meanwhile
    // ("1" when nothing was kept yet). Never an id the project holds.
    CString GetPointId() const;
    // Sets the next point id from an id (a stored one advances to the next
    // free id); refresh 1 also shows it in the topo bar's point box.
    void SetPointId(const CString& name, int ask, int refresh);
    // ---- Shot records (TraverseCtrlShots.cpp) ----
    // Stores a measured shot (least form until the traverse subsystem is
    // built): the point from the shot and the current setup, offered in the
    // store dialog under the next point id; once stored, the shot's side-shot
    // or traverse record as the dialog chose. 1 when the point was stored.
    int StoreObservation(const Shot& shot, int recordCode);
    // Least form until the traverse subsystem is built: writes the stored
    // shot's SS record (side shot 1) or TR record from the current station,
    // without the record code's measure-mode, multi-set or comment records.
    // The raw writer's result (1, or 0 without a raw file).
    int WriteShotRecords(int recordCode, const Shot& shot, double targetValue, Pnt& point, int sideShot, int last);
    // Starts picking a point in the map; only counted in this form.
    void PickPoint() { ++m_PointPicks; }
    int m_PointPicks = 0;
    // ---- end of the shot records ----
    CTravDefineDlg* GetTravDefineDlg() { return &m_TravDefine; }
    CString m_NextPointId;
    CTravDefineDlg m_TravDefine;
    COrientate m_Orientation;
    int m_StartedByAssistant = 0;       // the assistant started the set-up
    int m_SetupAction = -1;             // last set-up action started, -1 none
    CString m_SetupPointId;
    int m_SetupStateResets = 0;
    int m_JobValueResets = 0;
    int m_SetupDraws = 0;
    int m_SetupPending = 0;             // a station setup waits to be finished
    int m_State = 0;                    // 1 and 2: a setup is in use
    int m_ShotLocked = 0;               // the instrument was locked on the shot
    // ---- end of the station set-up state ----

private:
    int m_UseAssistantOnOpen = 0;       // run the start assistant when a project opens
};
