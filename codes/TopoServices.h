// What the topo bars and the figure list ask of the rest of the program: the
// menu's home page, the frame's topo modes (full bar 3, compact bar 4) and
// the compact bar's two flags, the keyboard actions, re-fitting the frame
// window, the GIS attribute switch and the project's attribute database,
// the group-code engine, the GNSS receiver's state, the offsets dialogs and
// the instrument bar's measure mode. The application installs its answers
// at start-up (ServiceSlot); without them nothing happens, there is no GIS
// database, no engine and no receiver online, and a dialog answers Cancel.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

class COffsets;
class CGroupCodeEngine;
class CGroupCodePanel;
class CGroupCodeToolbar;

class CTopoServices {
public:
    CTopoServices() = default;
    CTopoServices(const CTopoServices&) = delete;
    CTopoServices& operator=(const CTopoServices&) = delete;
    virtual ~CTopoServices() = default;

    // The menu system's home page.
    virtual void GoMenuHome() {}
    // 1: the compact bar (frame mode 4, the compact bar initialised from the
    // frame's flags); 0: the full bar (mode 3).
    virtual void SetTopoCompact(int compact) { (void)compact; }
    // The frame's mode-4 flags: the map view-control bar and the
    // total-station measuring bar shown beside the compact bar.
    virtual int GetTopoViewBarShown() { return 1; }
    virtual int GetTopoMeasureBarShown() { return 1; }
    virtual void SetTopoViewBarShown(int on) { (void)on; }
    virtual void SetTopoMeasureBarShown(int on) { (void)on; }
    // Runs a keyboard action (3 side shot) in the frame's current mode; 1
    // when it ran.
    virtual int RunKeyAction(int action) { (void)action; return 0; }
    // Re-applies the frame window's position and size.
    virtual void RefitWindow() {}
    // 1 while GIS attributes are turned on.
    virtual int IsGisOn() { return 0; }
    // The group-code engine in force: the open project's, else the program
    // defaults'; null without either.
    virtual CGroupCodeEngine* GetGroupCodeEngine() { return nullptr; }
    // The program defaults' engine (of "Settings.xml"), or null.
    virtual CGroupCodeEngine* GetDefaultGroupCodeEngine() { return nullptr; }
    // The frame's group-code bar, and its code panel (made on first use).
    virtual CGroupCodeToolbar* GetGroupCodeToolbar() { return nullptr; }
    virtual CGroupCodePanel* GetGroupCodePanel() { return nullptr; }
    virtual void ShowGroupCodePanel(int on) { (void)on; }
    // Writes the open project's settings file (nothing without a project).
    virtual void WriteProjectSettings() {}
    // Saves "Settings.xml".
    virtual void SaveProgramSettings() {}
    // The feature-code library list run with the code preset; 1 and the
    // picked code on OK.
    virtual int PickFeatureCode(CString& code) { (void)code; return 0; }
    // The open project's name; empty without a project.
    virtual CString GetProjectName() { return CString(); }
    // 1 while the screen is wider than high.
    virtual int IsLandscape() { return 0; }
    // Menu page push and resume (the third bar's staking button).
    virtual void PushMenuPage(int page) { (void)page; }
    // Empties the menu's page stack (a finished template save).
    virtual void ClearMenuPages() {}
    // 1 while a GNSS receiver is connected and online: the group-code
    // offsets are then GNSS direction offsets, else total-station distance
    // offsets.
    virtual int IsReceiverOnline() { return 0; }
    // The offsets dialog on the record (GNSS direction offsets when gnss is
    // 1, else total-station distance offsets): IDOK (1) when the surveyor
    // kept the edit, IDCANCEL (2) when the record stayed as it was.
    virtual int RunOffsetsDialog(COffsets* offsets, int gnss)
    {
        (void)offsets;
        (void)gnss;
        return 2;
    }
    // The group-code bar has closed: the instrument bar leaves a group-code
    // measure mode for the mode it had before (any other mode stays).
    virtual void RefreshInstrumentBar() {}
};

using TopoServices = ServiceSlot<CTopoServices>;
