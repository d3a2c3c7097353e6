// What the point dialogs and bars ask of the rest of the program: the
// surveyor's point settings (point-ID range and step, kept note, line toggle, topo
// description, new-code prompt, id kinds), the feature list's state, the
// feature-code chooser, the points' surface, the staking list, the
// instrument bar, the wait window's error line, the program's
// vertical datum, storing a point with averaging, the project's alignments
// and the find and rotate/translate dialogs. The application installs its answers at start-up
// (ServiceSlot); without them there is no range, no kept note, no line
// toggle and no feature list.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinCollections.h"
#include "WinTypes.h"

class CDlgEditPnts;
class CFindDlg;
class CHeldPoints;
class CPageRotTrans;
class CSaveRawHelper;
class CT2DialogBar;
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
    // The instrument bar of the main frame; null when there is none.
    virtual CT2DialogBar* GetT2Bar() { return nullptr; }
    // The error line of the wait window.
    virtual void SetWaitError(LPCTSTR text) { (void)text; }
    // The vertical datum (type, name) and the default coordinate system.
    virtual int GetDatumVertType() { return 0; }
    virtual CString GetVerticalDatumName() { return CString(); }
    virtual CString GetDefaultCoordSys() { return CString(); }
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
    // The find dialog and the rotate/translate page, kept for the run (null
    // when they cannot be made).
    virtual CFindDlg* GetFindDlg() { return nullptr; }
    virtual CPageRotTrans* GetRotTransPage() { return nullptr; }
    // The copies of moved points the rotate/translate page restores (null
    // when the page cannot be made).
    virtual CHeldPoints* GetHeldPoints() { return nullptr; }
};

using PointsServices = ServiceSlot<CPointsServices>;
