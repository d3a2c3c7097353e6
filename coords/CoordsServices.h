// What the coordinate-system dialogs ask of the rest of the program: the
// recent coordinate-system list, the program's default system and datum, the
// project's coordinate system, the saving of the program settings and the
// menu's resumption after a modeless localisation dialog. The
// application installs its answers at start-up (ServiceSlot); without them
// there is no list and the settings are left alone.
#pragma once

#include "ServiceSlot.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <vector>

struct RawLocalisation;

class CCoordsServices {
public:
    CCoordsServices() = default;
    CCoordsServices(const CCoordsServices&) = delete;
    CCoordsServices& operator=(const CCoordsServices&) = delete;
    virtual ~CCoordsServices() = default;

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
