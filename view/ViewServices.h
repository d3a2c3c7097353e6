// What the map view's files, bars and dialogs ask of the rest of the
// program: the folder the surveyor's data files are offered from, the open
// project's background documents and active alignment and surface, the map
// and label settings, whether the connected instrument can search, the
// settings and manager windows, and the frame's bars beside the map. The application installs its answers at start-up
// (ServiceSlot); without them there is no such folder, no project object, no
// window and every setting is off.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

class AlignmentVL;
class C3DSettingsDlg;
class CBackGndMgrDlg;
class CBackgroundManager;
class CObservationToolbar;
class CViewControlDlg;
class DXFCollectionVL;
class LXDocVL;
class SurfaceVL;
struct PointLabelSettings;
struct PointLabelTargets;

class CViewServices {
public:
    CViewServices() = default;
    CViewServices(const CViewServices&) = delete;
    CViewServices& operator=(const CViewServices&) = delete;
    virtual ~CViewServices() = default;

    // The folder file choosers start in; false when there is no program.
    virtual bool GetDataPath(CString& path) { (void)path; return false; }

    // ---- The open project's documents (null without a project document)
    // Its own LandXML document, its background drawings and background
    // LandXML documents.
    virtual LXDocVL* GetProjectLXDoc() { return nullptr; }
    virtual DXFCollectionVL* GetDXFCollection() { return nullptr; }
    virtual CBackgroundManager* GetBackgroundManager() { return nullptr; }
    // Writes the project settings file; 1 when it was written.
    virtual int WriteProjectIni() { return 0; }
    // The active alignment and the active surface.
    virtual AlignmentVL* GetActiveAlignment() { return nullptr; }
    virtual void SetActiveAlignment(AlignmentVL* alignment) { (void)alignment; }
    // The road recorded by the last pick on the map (none after a pick of
    // anything else); the road tool starts on it.
    virtual AlignmentVL* GetPickedRoad() { return nullptr; }
    virtual void SetPickedRoad(AlignmentVL* road) { (void)road; }
    virtual SurfaceVL* GetActiveSurface() { return nullptr; }
    virtual void SetActiveSurface(SurfaceVL* surface) { (void)surface; }

    // ---- Map settings of the program settings (0: off)
    // Tapped map spots open the map toolbar; points, lines and background
    // drawing entities may be picked on the map.
    virtual int GetMapToolbar() { return 0; }
    virtual int GetMapPointSelect() { return 0; }
    virtual int GetMapLineSelect() { return 0; }
    virtual int GetMapDxfSelect() { return 0; }
    // The map colour setting and the grey levels of the map's background
    // and foreground.
    virtual int GetMapColour() { return 0; }
    virtual int GetMapBackgroundLevel() { return 255; }
    virtual int GetMapForegroundLevel() { return 0; }
    // The point labels' settings; without a program they keep their own.
    virtual void GetLabelSettings(PointLabelSettings& settings) { (void)settings; }
    // The points labelled outside the all-labels mode: the setup's occupied
    // station and backsight, the stake bar's point and the ends of the
    // auto-locator's line. Without a program none.
    virtual void GetLabelTargets(PointLabelTargets& targets) { (void)targets; }

    // ---- The connected instrument
    // 1 when the connected total station can search for its prism (the map
    // then skips positions that did not move); 0 without one.
    virtual int CanInstrumentSearch() { return 0; }

    // ---- Windows of the program (null when there is none)
    // Shows the program settings window modeless, opened at a page: what
    // the show returns, 0 when it cannot be made.
    virtual int ShowSettingsDlg(int page) { (void)page; return 0; }
    virtual CBackGndMgrDlg* GetBackgroundMgrDlg() { return nullptr; }
    // Shows the surface manager modeless beside the map (nothing when there
    // is none).
    virtual void ShowSurfaceManager() {}
    // The frame's view control bar, 3D settings dialog and observation bar,
    // and showing (1) or hiding (0) the observation bar.
    virtual CViewControlDlg* GetViewControlBar() { return nullptr; }
    virtual C3DSettingsDlg* Get3DSettingsDlg() { return nullptr; }
    virtual CObservationToolbar* GetObservationBar() { return nullptr; }
    virtual void ShowObservationToolbar(int on) { (void)on; }
};

using ViewServices = ServiceSlot<CViewServices>;
