// What the coordinate systems ask of the rest of the program: the active
// GNSS receiver's state (RTCM transformation, depth sounder, latest fix,
// leap seconds, magnetic model), the selection dialog of a coordinate
// system, the recent coordinate-system list, the program's default system
// and datum, the project's coordinate system, the saving of the program
// settings, the menu's resumption after a modeless localisation dialog and
// the localisation's summary in the project's raw file.
// The application installs its answers at start-up (ServiceSlot); without
// them there is no receiver, no dialog, no list and the settings are left
// alone.
#pragma once

#include "G2Time.h"
#include "ServiceSlot.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

class CMagneticModel;
class CRTCMTransformaitonMessages;
class G2Data;
struct RawLocalisation;
struct RtcmSwitches;

class CCoordsServices {
public:
    CCoordsServices() = default;
    CCoordsServices(const CCoordsServices&) = delete;
    CCoordsServices& operator=(const CCoordsServices&) = delete;
    virtual ~CCoordsServices() = default;

    // ---- The active GNSS receiver ----
    // Whether the fixes of the active GNSS manager are converted with the
    // received RTCM transformation messages: 0 when its profile does not
    // take them; 1 when it does but the correction link that brings them is
    // not set up; 2 when they apply, with the profile's parts in *switches
    // and the driver's messages in *messages.
    virtual int GetRtcmTransformationState(RtcmSwitches* switches, const CRTCMTransformaitonMessages** messages)
    {
        (void)switches;
        (void)messages;
        return 0;
    }
    // The water depth (metres) of the receiver's running echo sounder, with
    // the active profile's water-level setting (*applyWaterElevation 1: the
    // elevation is *waterElevation less the depth); false when no sounder
    // gives a depth.
    virtual bool GetSounderDepth(double* depth, int* applyWaterElevation, double* waterElevation)
    {
        (void)depth;
        (void)applyWaterElevation;
        (void)waterElevation;
        return false;
    }
    // Copies the receiver's latest committed state; 1, or 0 without a
    // receiver or while its driver is busy.
    virtual int GetCurrentFix(G2Data* out)
    {
        (void)out;
        return 0;
    }
    // GPS time less UTC, in seconds.
    virtual int GetLeapSeconds() { return G2Time::kDefaultLeapSeconds; }
    // The magnetic model of the compass declination; null: the records' own.
    virtual const CMagneticModel* GetMagneticModel() { return nullptr; }

    // ---- Dialogs ----
    // Lets the surveyor choose the project's coordinate system after the
    // message (why the project's own cannot be set up), starting from key
    // and the vertical datum; 1 when a choice was applied, 0 when the
    // dialog was cancelled (or there is none).
    virtual int SelectCoordinateSystem(const CString& message, const CString& key, int verticalType,
                                       const CString& verticalName)
    {
        (void)message;
        (void)key;
        (void)verticalType;
        (void)verticalName;
        return 0;
    }

    // Recently used coordinate-system keys (the program's list, changed in place).
    virtual CStringArray* GetCoordSysList() { return nullptr; }
    // The horizontal datum key, and the vertical datum type and geoid name.
    virtual void SetDatumHorz(LPCTSTR key) { (void)key; }
    virtual void SetDatumVert(int type, LPCTSTR name) { (void)type; (void)name; }
    // The project's coordinate-system key.
    virtual void SetProjectCoordSys(LPCTSTR key) { (void)key; }
    virtual CString GetProjectCoordSys() { return CString(); }
    // The default system key and vertical datum of new projects.
    virtual CString GetDefaultCoordSys() { return CString(); }
    virtual void GetDefaultVerticalDatum(int* type, CString* name)
    {
        (void)type;
        (void)name;
    }
    // Writes the program settings file.
    virtual void SaveProgramSettings() {}
    // Rewrites the backup of the user-defined systems.
    virtual void BackupUserCoordSys() {}
    // Whether the pickers show the notice about the dictionary's GNSS
    // groups (on until the surveyor ticks the notice's check box).
    virtual int GetGnssGroupNotice() { return m_GnssGroupNotice; }
    virtual void SetGnssGroupNotice(int on) { m_GnssGroupNotice = on; }
    // The menu system a localisation dialog ends in: empties its page stack,
    // and sets its suspended flag (1 while a tool started from a page holds
    // the menu).
    virtual void ClearMenuPages() {}
    virtual void SetMenuSuspended(int suspended) { (void)suspended; }
    // A menu page suspended while a modeless localisation dialog ran: clears
    // the flag and resumes the menu; nothing when the menu is not suspended.
    virtual void ResumeSuspendedMenu() {}
    // The localisation's summary in the project's raw file. HasRawFile: 1
    // when the program has a raw file to write to. WriteRawSummary writes
    // the heading comment, the comment lines, then the HA and VA records of
    // the values (datum: the VA record's vertical datum text).
    virtual int HasRawFile() { return 0; }
    virtual void WriteRawSummary(const CString& heading, const std::vector<CString>& lines,
                                 const RawLocalisation& values, const CString& datum)
    {
        (void)heading;
        (void)lines;
        (void)values;
        (void)datum;
    }

private:
    int m_GnssGroupNotice = 1;
};

using CoordsServices = ServiceSlot<CCoordsServices>;
