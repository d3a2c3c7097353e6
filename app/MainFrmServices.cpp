#include "MainFrmServices.h"

#include "CgPoint.h"
#include "G2.h"
#include "SvPnts.h"
#include "LXDocVL.h"
#include "T2.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <atomic>

namespace frame_services {
namespace {
std::atomic<int> g_trackDataFeed{0};
} // namespace

int IsInstrumentConnected(CVeltranoApp* app)
{
    T2* t2 = app ? app->GetT2() : nullptr;
    return t2 && t2->IsConnected() ? 1 : 0;
}

// The driver has no laser devices, no layout mode and no auto-location yet.
int IsLaserRangefinder(CVeltranoApp*, int)
{
    return 0;
}

int IsDisto3DActive(CVeltranoApp*)
{
    return 0;
}

int IsAutoLocationEnabled(CVeltranoApp*)
{
    return 0;
}

void SetupAutoLocator(CVeltranoApp*, int, Object*, CgPoint*) {}

void SetTrackDataFeed(CVeltranoApp*, int on)
{
    g_trackDataFeed = on ? 1 : 0;
}

int GetTrackDataFeed()
{
    return g_trackDataFeed.load();
}

unsigned GetModelId(CVeltranoApp*)
{
    return 0;
}

void ApplyTargetToInstrument(CVeltranoApp*) {}

void SetTrackMapOn(CVeltranoApp*) {}

void StopInstrument(CVeltranoApp* app, int)
{
    if (!app)
        return;
    const int type = app->GetInstrumentType();
    if (type == 2) {
        // A running multi-set observation (mode 8) is stopped by the traverse
        // controller first, once it has one.
        if (T2* t2 = app->GetT2())
            t2->Disconnect(0);
    } else if (type == 4 || type == 16) {
        if (G2* g2 = app->GetG2())
            g2->Disconnect(0, 0);
    }
}

int IsStationPoint(CVeltranoApp*, const CString&)
{
    return 0;
}

CgPoint* FindPoint(CVeltranoApp* app, const CString& id)
{
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    return pnts ? pnts->FindPoint(id) : nullptr;
}

int ShowAveraging(CVeltranoApp*, CgPoint*)
{
    return 0;
}

void RefreshRoboticTarget(CVeltranoApp*) {}

// The open project document's current alignment.
void* GetCurrentRoad(CVeltranoApp* app)
{
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    return doc ? doc->GetActiveAlignment() : nullptr;
}

int GetParcelCollection(CVeltranoApp* app, void** parcels)
{
    CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
    LXDocVL* lx = doc ? doc->GetLXDoc() : nullptr;
    if (parcels)
        *parcels = lx ? lx->GetParcels() : nullptr;
    return lx ? 1 : 0;
}

void HandOverChosenLine(CVeltranoApp*, void*, Object*, Object*) {}

namespace {
int g_groupCodeBarOpen = 0;
}

void SetGroupCodeBarOpen(CVeltranoApp*, int open)
{
    g_groupCodeBarOpen = open;
}

int CurrentGroupShowsPanel(CVeltranoApp*)
{
    return 0;
}

void PanToGnssPosition(CVeltranoApp*) {}

void UpdateGnssTrack(CVeltranoApp*) {}

void CloseLocalisationControl(CVeltranoApp*) {}

void CloseLocalisationRtsControl(CVeltranoApp*) {}

} // namespace frame_services
