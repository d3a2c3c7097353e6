// What the main frame asks of subsystems that are not built yet, in one
// place. Each function answers as the subsystem does when it has nothing to
// offer (no laser device, no auto-location, no averaging, ...), so that the
// frame's own rules run unchanged; each is replaced by the real call when its
// subsystem provides it.
#pragma once

#include "WinString.h"

class CVeltranoApp;
class CgPoint;
class Object;
class FigInfo;
struct SegmentPnt;

// Registered messages the frame posts to itself.
namespace FrameMessages {
UINT StartApp();
} // namespace FrameMessages

namespace frame_services {
// ---- Total-station driver ----
// 1 while the total-station driver reports the instrument connected.
int IsInstrumentConnected(CVeltranoApp* app);
// Laser rangefinder in use / 3D laser device active (layout mode).
int IsLaserRangefinder(CVeltranoApp* app, int strict);
int IsDisto3DActive(CVeltranoApp* app);
// Auto-location of the instrument is on.
int IsAutoLocationEnabled(CVeltranoApp* app);
// Sets the auto-locator up for staking with the method (1 to 5).
void SetupAutoLocator(CVeltranoApp* app, int method, Object* target, CgPoint* point);
// Continuous tracking data of the instrument on or off; the last state asked
// for is kept for whoever asks (GetTrackDataFeed).
void SetTrackDataFeed(CVeltranoApp* app, int on);
int GetTrackDataFeed();
// Model id of the active profile (make code in the high 16 bits); 0: none.
unsigned GetModelId(CVeltranoApp* app);
// Re-applies the current target to the instrument (Escape key).
void ApplyTargetToInstrument(CVeltranoApp* app);
// Continuous measuring under the driver's progress window.
void SetTrackMapOn(CVeltranoApp* app);
// Ends the instrument connection of the current instrument type.
void StopInstrument(CVeltranoApp* app, int frameMode);
// ---- Set-up, points, averaging ----
int IsStationPoint(CVeltranoApp* app, const CString& id);
CgPoint* FindPoint(CVeltranoApp* app, const CString& id);
// Shows the averaging of a point; 0 when the point has none.
int ShowAveraging(CVeltranoApp* app, CgPoint* point);
// The robotic multi-set dialog of the traverse controller refreshes its target.
void RefreshRoboticTarget(CVeltranoApp* app);
// The open project's current road (command 22), null when none.
void* GetCurrentRoad(CVeltranoApp* app);
// The project's LandXML parcel collection; 0 when the project has no LandXML
// document.
int GetParcelCollection(CVeltranoApp* app, void** parcels);
// ---- Line chooser requesters other than the offset tool and the stake manager ----
void HandOverChosenLine(CVeltranoApp* app, void* requester, FigInfo* figure, SegmentPnt* segment);
// ---- Group codes ----
void SetGroupCodeBarOpen(CVeltranoApp* app, int open);
int CurrentGroupShowsPanel(CVeltranoApp* app);
// ---- GNSS and localisation ----
void PanToGnssPosition(CVeltranoApp* app);
void UpdateGnssTrack(CVeltranoApp* app);
// "G2_AutoStore": the accepted automatic-recording epochs are stored.
void StoreGnssEpochs(CVeltranoApp* app);
// "G2_Sound": an event sound the reader thread asked for.
void PlayGnssSound(CVeltranoApp* app, int sound);
void CloseLocalisationControl(CVeltranoApp* app);
void CloseLocalisationRtsControl(CVeltranoApp* app);
} // namespace frame_services
