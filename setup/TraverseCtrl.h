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
    // backsight); records the request.
    void DoSetupAction(int action, void* a, void* b, const Pnt* point, void* c)
    {
        (void)a;
        (void)b;
        (void)c;
        m_SetupAction = action;
        m_SetupPointId = point ? point->GetIdTxt() : CString();
    }
    COrientate* GetOrientation() { return &m_Orientation; }
    // The next point id of total-station shots. Setting it advances a name
    // that is already stored to the next free one when a checker is given
    // (the point store's lookup). (Least form: the name as given.)
    CString GetPointId() const { return m_NextPointId; }
    void SetPointId(const CString& name, int ask, int advance)
    {
        (void)ask;
        (void)advance;
        m_NextPointId = name;
    }
    // ---- Shot records (TraverseCtrlShots.cpp) ----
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
