// What the observation bar and the instrument dialog ask of the program
// beyond the application base: the program settings they keep and save, the
// station and offset of a point against the current alignment, the
// instrument bar and map marker they refresh, and the start assistant's
// flags. The application installs its answers at start-up (ServiceSlot);
// without them the defaults below answer (nothing saved, no alignment).
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"
#include "WinTypes.h"

class CWnd;
class Pnt;

class CMeasureUiServices {
public:
    CMeasureUiServices() = default;
    CMeasureUiServices(const CMeasureUiServices&) = delete;
    CMeasureUiServices& operator=(const CMeasureUiServices&) = delete;
    virtual ~CMeasureUiServices() = default;

    // ---- Program settings ("Tessar.ini") ----
    // The observation bar's text size (0: none kept yet) and its change,
    // saved with the program settings.
    virtual int GetObservationTextSize() { return 0; }
    virtual void SetObservationTextSize(int size) { (void)size; }
    // Saves the program settings file.
    virtual void SaveProgramSettings() {}
    // The instrument option the reconnect dialog also sets.
    virtual int GetInstrumentOption() { return 0; }
    virtual void SetInstrumentOption(int value) { (void)value; }
    // 1 while the administrator mode is on (profiles may be made and
    // deleted).
    virtual int IsAdminMode() { return 1; }
    // 1 when the program lays its dialogs out for a wide screen.
    virtual int IsAlternateLayout() { return 0; }

    // The main frame shows the observation bar.
    virtual void ShowObservationBar() {}

    // ---- Station and offset ----
    // The station, offset and cut or fill of a point against the reference
    // line being staked or, without one, the project's current alignment.
    // Cut or fill comes from the cross-section surface at the offset
    // (fromGnss 0) or from the vertical profile at the station (fromGnss 1).
    // 1 when the point has a station.
    virtual int GetStationOffsetTexts(const Pnt& point, int fromGnss, CString* station, CString* offset,
                                      CString* cutFill)
    {
        (void)point;
        (void)fromGnss;
        (void)station;
        (void)offset;
        (void)cutFill;
        return 0;
    }

    // ---- Instrument connection ----
    // Re-initialises the instrument bar for the instrument type (types
    // without an instrument only refresh the frame's bars).
    virtual void RefreshInstrumentBars(int type) { (void)type; }
    // The map's instrument marker on or off (reset first when asked).
    virtual void SetInstrumentMarker(int on, int reset)
    {
        (void)on;
        (void)reset;
    }
    // The instrument selection written to the raw file.
    virtual void LogInstrumentSelected() {}
    // Redraws the current setup in the map and tells the instrument bar
    // that the link state changed.
    virtual void OnLinkStateChanged() {}
    // The start assistant after a total-station connect, when the program
    // asks for it (and clears the request).
    virtual void RunRequestedStartAssistant() {}
    // Notes the dialog's ending for the start assistant (1 OK, 0 Cancel).
    virtual void NoteInstrumentDialogEnded(int ok) { (void)ok; }
    // Saves the settings store ("Settings.xml").
    virtual void SaveSettingsStore() {}
};

using MeasureUiServices = ServiceSlot<CMeasureUiServices>;
