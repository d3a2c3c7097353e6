// What the store paths ask of construction inspection (the GNSS point
// measurement, the drawing bar, the line command bar): whether it is on,
// that an event is current (asking the surveyor for one, and for a library
// code when one is required), the current event's ID, the inspection store
// of a measured point, closing a figure with or without a volume, and a
// figure's information. The application installs its answers at start-up;
// without them inspection is off and the callers go their ordinary way.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

class FigInfo;
class G2DataStatistics;
class Pnt;

class CInspectionServices {
public:
    CInspectionServices() = default;
    CInspectionServices(const CInspectionServices&) = delete;
    CInspectionServices& operator=(const CInspectionServices&) = delete;
    virtual ~CInspectionServices() = default;

    // 1 while the program setting "Construction inspection" is on.
    virtual int IsEnabled() { return 0; }
    // 1 when an event is current and, with requireCode 1, the topo bar's
    // code is a library code (the surveyor is asked for what is missing).
    virtual int EnsureCurrentEvent(int requireCode)
    {
        (void)requireCode;
        return 0;
    }
    // The current event's ID (empty without one).
    virtual CString GetCurrentEventId() { return CString(); }
    // The inspection store of a measured point with its statistics: 1 when
    // the point was stored (it then holds the stored id).
    virtual int StorePoint(Pnt& point, G2DataStatistics* statistics)
    {
        (void)point;
        (void)statistics;
        return 0;
    }
    // Closing a figure of more than two nodes: plainly, or after a volume
    // against a height or a surface (the figure stays open when that is
    // cancelled).
    virtual void CloseFigureOnly(FigInfo* figure) { (void)figure; }
    virtual void CloseFigureWithHeightVolume(FigInfo* figure) { (void)figure; }
    virtual void CloseFigureWithSurfaceVolume(FigInfo* figure) { (void)figure; }
    // A figure's information asked for on the line command bar while
    // inspection is on: the bar shows no window of its own.
    virtual void ShowFigureInfo(FigInfo* figure, const CString& text)
    {
        (void)figure;
        (void)text;
    }
};

using InspectionServices = ServiceSlot<CInspectionServices>;
