// What the point dialogs and bars ask of the rest of the program: the
// surveyor's point settings (point-ID range and step, kept note, line toggle, topo
// description, new-code prompt, id kinds), the feature list's state, the
// feature-code chooser, the points' surface, the staking list, the
// instrument bar, the wait window's error line, the program's
// vertical datum, the GNSS receiver's link and antenna height, storing a
// point with averaging, the project's alignments, the find and
// rotate/translate dialogs, what follows a point being stored, renamed or
// deleted (figures, group codes, the instrument bar), the state of the
// instruments, the camera of the note dialog and the map's highlight mode.
// The application installs its answers at start-up (ServiceSlot); without
// them there is no range, no kept note, no line toggle, no feature list, no
// instrument, no camera, and nothing follows a stored point.
#pragma once

#include "PointCamera.h"
#include "ServiceSlot.h"
#include "WinString.h"
#include "WinCollections.h"
#include "WinTypes.h"

#include <functional>
#include <memory>

class CDlgEditPnts;
class CGridCtrl;
class CFindDlg;
class CHeldPoints;
class CSaveRawHelper;
class G2DataStatistics;
class Pnt;
class StakingListVL;
class SurfaceVL;
struct Shot;

class CPointsServices {
public:
    CPointsServices() = default;
    CPointsServices(const CPointsServices&) = delete;
    CPointsServices& operator=(const CPointsServices&) = delete;
    virtual ~CPointsServices() = default;

    // The range new point ids must lie in (empty: no limit).
    virtual CString GetPointIDRangeMin() { return CString(); }
    virtual CString GetPointIDRangeMax() { return CString(); }
    // The step from one new point id to the next.
    virtual int GetPointIDInterval() { return 1; }
    // Whether the last note is kept for the next point (1), and that note.
    virtual int GetKeepNote() { return 0; }
    virtual void SetKeepNote(int keep) { (void)keep; }
    virtual CString GetRetainedNote() { return CString(); }
    virtual void SetRetainedNote(LPCTSTR note) { (void)note; }
    // The line command the next point starts with (0: none).
    virtual int GetLineToggle() { return 0; }
    virtual void SetLineToggle(int command) { (void)command; }
    // 1 when LandXML chains write each point's code before its id (the
    // program setting that prefixes descriptions with the code).
    virtual int GetChainPointCodes() { return 0; }
    // The description the next topo point gets; 1 when there is one.
    virtual int GetTopoDescription(CString& text) { (void)text; return 0; }
    virtual void SetTopoDescription(LPCTSTR text) { (void)text; }
    // Whether a description not in the feature list asks to add it (1).
    virtual int GetPromptNewDesc() { return 0; }
    // Whether the project's feature list has been read (1).
    virtual int IsFeatureListLoaded() { return 0; }
    // Lets the surveyor choose a feature code; 1 when one was chosen.
    virtual int PickFeatureCode(CString& code) { (void)code; return 0; }
    // Point ids that may hold letters, and whether case tells them apart.
    virtual void SetAlphaNumericIds(int value) { (void)value; }
    virtual void SetAlphaNumericCaseSensitive(int value) { (void)value; }
    // The surface the project's points are shown on; null when none is.
    virtual SurfaceVL* GetPointDBSurface() { return nullptr; }
    // The open project's staking list; null without a project document.
    virtual StakingListVL* GetStakingList() { return nullptr; }
    // The error line of the wait window.
    virtual void SetWaitError(LPCTSTR text) { (void)text; }
    // The vertical datum (type, name) and the default coordinate system.
    virtual int GetDatumVertType() { return 0; }
    virtual CString GetVerticalDatumName() { return CString(); }
    virtual CString GetDefaultCoordSys() { return CString(); }
    // The active GNSS profile's antenna height as entered (metres); false,
    // *metres unchanged, without a GNSS manager.
    virtual bool GetAntennaHeight(double* metres)
    {
        (void)metres;
        return false;
    }
    // Sets the active GNSS profile's antenna height (metres, as entered) and
    // saves the profile; *before and *after get the profile's vertical
    // antenna height for the record's height kind before and after.
    virtual void SetAntennaHeight(double metres, int heightKind, double* before, double* after)
    {
        (void)metres;
        (void)heightKind;
        (void)before;
        (void)after;
    }
    // Stores a measured point through the store-point dialog; with an
    // averaging record the store may turn into an averaging observation
    // (result 123456). -1 without a dialog, a project or its points.
    virtual int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                        const Shot* shot, const G2DataStatistics* gnss, LPCTSTR description)
    {
        (void)averaging; (void)dialog; (void)point; (void)flags; (void)shot; (void)gnss; (void)description;
        return -1;
    }
    // Appends every alignment of the open project's documents to list and
    // returns the position at which alignment was appended, -1 when it was
    // not met.
    virtual int CollectAlignments(CPtrArray* list, void* alignment) { (void)list; (void)alignment; return -1; }
    // The find dialog, kept for the run (null when it cannot be made).
    virtual CFindDlg* GetFindDlg() { return nullptr; }
    // The copies of moved points the rotate/translate page restores (null
    // when the page cannot be made).
    virtual CHeldPoints* GetHeldPoints() { return nullptr; }
    // The rotate/translate page on the grid's selected rows: the page is
    // prepared on the grid (it may ask whether to start afresh), then
    // beforeShow runs (the caller hides itself) and the page is shown
    // modeless. 0 when there is no page (nothing runs).
    virtual int RunRotateTranslate(CGridCtrl* grid, const std::function<void()>& beforeShow)
    {
        (void)grid; (void)beforeShow;
        return 0;
    }
    // The match-points (control) dialog on the grid's selected rows, after
    // beforeShow. 0 when there is no transformation (nothing runs).
    virtual int ShowRtsDialog(CGridCtrl* grid, const std::function<void()>& beforeShow)
    {
        (void)grid; (void)beforeShow;
        return 0;
    }

    // ---- What follows a point's life ----
    // A new point was stored with a line command (2332 straight, 2333
    // smooth, 2334 point on an arc): the project's figures take it. The
    // number of the figure it joined, 0 when none did.
    virtual int OnPointStored(const Pnt& point, int lineCommand) { (void)point; (void)lineCommand; return 0; }
    // A point was renamed or deleted: the figures' nodes follow.
    virtual void OnPointRenamed(const CString& oldId, const CString& newId) { (void)oldId; (void)newId; }
    virtual void OnPointDeleted(const CString& id) { (void)id; }
    // The station or backsight point was deleted and the setup cleared: the
    // instrument bar goes to its measure mode for a lost setup.
    virtual void OnSetupLost() {}
    // While the group-code bar is shown: its current code into description
    // and 1; else 0 and the description unchanged.
    virtual int GetGroupCodeDescription(CString& description) { (void)description; return 0; }
    // A new point was stored while the group-code bar may be shown: figure
    // (0: none) goes back to the group codes, which move on.
    virtual void OnGroupCodePointStored(int figure) { (void)figure; }
    // The point tool is about to key in a new point: the topo bar is told.
    virtual void OnKeyingNewPoint() {}

    // ---- The instruments ----
    // 1 while the total station is connected.
    virtual int IsInstrumentConnected() { return 0; }
    // 1 while the GNSS receiver's link is alive.
    virtual int IsReceiverOnline() { return 0; }
    // 1 while the total station locates the target by itself.
    virtual int IsAutoLocationOn() { return 0; }
    // The automatic pole model in use (0: none, the target height is typed).
    virtual int GetAutoPoleModel() { return 0; }
    // The point the shot observes from the current setup into point (its
    // coordinates); 1 when computed, 0 without an instrument or a setup.
    virtual int ComputeObservedPoint(const Shot& shot, Pnt* point) { (void)shot; (void)point; return 0; }

    // ---- The note dialog's camera and the map ----
    // A camera for one note dialog; null when the program has none.
    virtual std::unique_ptr<CPointCamera> CreateCamera() { return nullptr; }
    // The map bar's colour mode: normal drawing (1) or colours locked (0);
    // -1 without a map bar (setting it then does nothing).
    virtual int GetMapHighlightMode() { return -1; }
    virtual void SetMapHighlightMode(int mode) { (void)mode; }
};

using PointsServices = ServiceSlot<CPointsServices>;
