// What the traverse controller asks of the rest of the program beyond the
// application base and its frame: the map's visible area, the store through
// the point-averaging path, the current figure, the staking feature of a
// code, map tracking, the offsets of the next shot, the legacy-bitmap
// choice and the trilateration list. The application installs its answers
// at start-up (ServiceSlot); without them there is no visible area, no
// averaging, no figure, no offset and no list.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinTypes.h"

class CgPoint;
class CDlgEditPnts;
class CSaveRawHelper;
class Pnt;
struct Shot;
struct structMSRoboticListRec;

class CSetupServices {
public:
    CSetupServices() = default;
    CSetupServices(const CSetupServices&) = delete;
    CSetupServices& operator=(const CSetupServices&) = delete;
    virtual ~CSetupServices() = default;

    // The map's visible area in project coordinates; 0 when it is not known.
    virtual int GetViewExtents(double* left, double* bottom, double* right, double* top)
    {
        (void)left;
        (void)bottom;
        (void)right;
        (void)top;
        return 0;
    }
    // 1 when the backsight is drawn with the legacy image.
    virtual int IsHD_UseLegacyBitmap() { return 0; }
    // Stores a measured point through the averaging path: the store dialog,
    // or an averaging observation (123456). -1 without a project.
    virtual int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                        const Shot* shot, LPCTSTR description)
    {
        (void)averaging;
        (void)dialog;
        (void)point;
        (void)flags;
        (void)shot;
        (void)description;
        return -1;
    }
    // The current figure of the open project (0: none) and its change.
    virtual int GetCurrentFigure() { return 0; }
    virtual void SetCurrentFigure(int number) { (void)number; }
    // Whether the description's feature code makes the point a staking
    // point (point kind 2).
    virtual int IsStakingFeature(const CString& description) { (void)description; return 0; }
    // 1 when the map follows each stored point (the driver's map tracking).
    virtual int IsMapTracking() { return 0; }
    // The offsets of the next shot: 1 when an offset is set, 1 when it
    // applies to one shot only, and switching it off after that shot.
    virtual int HasOffset() { return 0; }
    virtual int IsSingleUseOffset() { return 0; }
    virtual void EndSingleUseOffset() {}

    // The application's assistant-done flag: 1 once a setup tool finished
    // the start assistant's setup (when UseAssistantOnOpen is on), 0 after
    // the laser-meter setup was cancelled.
    virtual int GetAssistantDone() { return 0; }
    virtual void SetAssistantDone(int done) { (void)done; }
    // The remembered descriptions of the room occupation's station, origin
    // and baseline point, and the StoreBaselinePnt setting.
    virtual CString GetRoomStationDescription() { return CString(); }
    virtual void SetRoomStationDescription(const CString& text) { (void)text; }
    virtual CString GetRoomOriginDescription() { return CString(); }
    virtual void SetRoomOriginDescription(const CString& text) { (void)text; }
    virtual CString GetRoomBaselineDescription() { return CString(); }
    virtual void SetRoomBaselineDescription(const CString& text) { (void)text; }
    virtual int GetStoreBaselinePnt() { return 1; }
    // The instrument profile dialog's connect: 1 when an instrument is
    // connected afterwards.
    virtual int ConnectInstrumentProfile() { return 0; }
    // The main frame's layout refresh.
    virtual void RefreshFrameLayout() {}
    // Posts the menu's resume command to the main frame.
    virtual void ResumeMenu() {}

    // The main frame's robotic multi-set panel: shown (1) or hidden (0),
    // with a text for the map's prompt line (empty: none); and the robotic
    // list's progress handed to it: set and set count, the point's position
    // and the point count (from 1, the backsight first), the face to observe
    // (1 or 2), the point (kept by the panel until the next update or until
    // it is hidden) and 1 when no direction to the point is known.
    virtual void ShowMultiSetPanel(int show, LPCTSTR text)
    {
        (void)show;
        (void)text;
    }
    virtual void UpdateMultiSetPanel(int set, int setCount, int position, int pointCount, int face,
                                     structMSRoboticListRec* point, int noDirection)
    {
        (void)set;
        (void)setCount;
        (void)position;
        (void)pointCount;
        (void)face;
        (void)point;
        (void)noDirection;
    }
    // 1 while the panel is shown.
    virtual int IsMultiSetPanelShown() { return 0; }
    // The frame's mode value (11: a point tapped on the map goes to the
    // multi-set list).
    virtual void SetFrameModeValue(int value) { (void)value; }
    // The menu with only the given page on its stack, resumed.
    virtual void ShowMenuPage(int page) { (void)page; }
    // The set-addition dialog over the map.
    virtual void ShowMultiSetAddSet() {}
    // The trilateration list of bar mode 16: made on first use and kept
    // (its base points and records outlive each run), shown without a modal
    // loop and prepared; 1 when shown, 0 when it cannot be made.
    virtual int StartTrilateration() { return 0; }
};

using SetupServices = ServiceSlot<CSetupServices>;
