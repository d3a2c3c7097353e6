// The program's one application object. It owns the long-lived managers of the
// run, keeps the program-wide settings as plain members (loaded from and saved
// to "Tessar.ini" in the program folder, see ProgramSettings.cpp) and hands out
// the objects that every subsystem reaches through it.
//
// This is the part of the application object that the settings store, the
// survey utility and the program settings file need; start-up, the user
// interface and the remaining services are added on top of it.
#pragma once

#include "Pnt.h"
#include "VLBaseApp.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

class CSurveyUtility;
class StkManager;
class TraverseCtrl;
class CTDSRaw;
class T2;
class G2;
class CKeyMapDlg;
class CSettingsXML;
class CSvPnts;

class CVeltranoApp : public CVLBaseApp {
public:
    // Sets every program setting to its default (ResetProgramSettings) and
    // makes the raw-file writer.
    CVeltranoApp();
    ~CVeltranoApp() override;

    // ---- Program settings file "Tessar.ini" -------------------------------
    // Every program setting kept by the application to its default; the
    // instrument type becomes 64 and the recent coordinate-system list is
    // deleted (made again, seeded with "UTM83-11", on its next use).
    void ResetProgramSettings();
    // Reads the file (path null: the program folder's "Tessar.ini") into the
    // application and the managers it owns; a missing file is created from
    // the values in memory. With a store, the old GNSS profile groups are
    // migrated into it afterwards.
    void LoadProgramSettings(LPCTSTR path = nullptr, CSettingsXML* store = nullptr);
    // Writes the whole file from the values in memory (path as above) and
    // saves "Settings.xml" through the total-station driver's hand-over.
    void SaveProgramSettings(LPCTSTR path = nullptr);

    // ---- Owned objects ----------------------------------------------------
    // Made on first request through the creation hooks.
    CSurveyUtility* GetUtil();
    StkManager* GetStakeManager();
    TraverseCtrl* GetTraverseCtrl();
    void CreateStakeManager() override;
    void CreateTraverseCtrl() override;
    void CreateSurveyUtility() override;

    // The raw-file writer, made by the constructor.
    CTDSRaw* GetZIRRaw() { return m_pRaw; }
    // The managers made at start-up (null before CreateManagers).
    virtual T2* GetT2() { return m_pT2; }
    G2* GetG2() { return m_pG2; }
    virtual CKeyMapDlg* GetKeyMap() { return m_pKeyMap; }
    // Makes, each when missing, the total-station driver, the GNSS manager and
    // the keyboard shortcut map, as start-up does.
    void CreateManagers();
    // Deletes the managers made by start-up and on first request, drivers
    // first (the end of the run; the destructor does it too).
    void DeleteManagers();

    // The settings store "Settings.xml", made on first request.
    CSettingsXML* GetSettingsXML();

    // The open project's point store; null without an open project.
    CSvPnts* GetPnts() { return m_pPnts; }
    // ---- Point store hand-over (survey utility point lookups) ----
    // Until the project document is built, whoever opens a project's points
    // hands the store to the application here (not owned; null: none).
    void SetPnts(CSvPnts* pnts) { m_pPnts = pnts; }
    // ---- end of the point store hand-over ----

    // Recently used coordinate-system keys, never empty when handed out: the
    // first call makes the list with "UTM83-11", a later call that finds it
    // empty adds "UTM83-11" again.
    CStringArray* GetCoordSysList();

    // ---- Folders and identity ---------------------------------------------
    // Program folder, a device path without a trailing backslash
    // ("\Programs\Veltrano" until start-up records the executable's folder).
    CString GetExeDir() override { return m_ExeDir; }
    CString GetProgramDir() { return GetExeDir(); }
    void SetExeDir(LPCTSTR folder) { m_ExeDir = folder; }
    CString GetDataPath() const { return m_DataPath; }
    CString GetVersionText() override;
    CString GetProductName() override;

    // ---- Settings accessors -----------------------------------------------
    // Coordinate-system keys: a key that the coordinate-system dictionary
    // does not define (an empty one included) is replaced by "UTM83-11" in
    // the member itself; the result is a copy of the member.
    CString GetDefaultCoordSys();
    CString GetGeoCalcCoordSys1();
    CString GetGeoCalcCoordSys2();
    void SetDatumHorz(LPCTSTR key) { m_DatumHorz = key; }
    void SetDatumVert(int type, LPCTSTR name) { m_DatumVertType = type; m_DatumVertName = name; }
    void SetGeoCalcHorz1(LPCTSTR key) { m_GeoCalcHorz1 = key; }
    void SetGeoCalcHorz2(LPCTSTR key) { m_GeoCalcHorz2 = key; }
    void SetGeoCalcVert1(LPCTSTR key) { m_GeoCalcVert1 = key; }
    void SetGeoCalcVert2(LPCTSTR key) { m_GeoCalcVert2 = key; }
    CString GetGeoCalcVert1() const { return m_GeoCalcVert1; }
    CString GetGeoCalcVert2() const { return m_GeoCalcVert2; }
    // The geoid file name when the vertical datum type is 3, else empty.
    CString GetVerticalDatumName() const;

    // Point-id range: refused (1 to 0, error text 28971 when asked for) when
    // the maximum is not empty and the minimum does not sort before it.
    int SetPointIdRange(LPCTSTR minimum, LPCTSTR maximum, CString* error = nullptr);

    // Map display settings; the map view, once there is one, is told too.
    void SetCoordinatesOriented(double angle) { m_CoordinatesOriented = angle; }
    void SetMapPointSelect(int value) { m_MapPointSelect = value; }
    void SetMapLineSelect(int value) { m_MapLineSelect = value; }
    void SetMapDxfSelect(int value);

    int GetInstrumentType() const { return m_InstrumentType; }
    void SetInstrumentType(int type) { m_InstrumentType = type; }
    int GetEncodingType() const { return m_EncodingType; }
    int GetAlphaNumericIds() const { return m_AlphaNumericIds; }
    void SetAlphaNumericIds(int value) { m_AlphaNumericIds = value; }
    int GetAlphaNumericCaseSensitive() const { return m_AlphaNumericCaseSensitive; }
    void SetAlphaNumericCaseSensitive(int value) { m_AlphaNumericCaseSensitive = value; }
    int GetStoreBaselinePnt() const { return m_StoreBaselinePnt; }
    void SetStoreBaselinePnt(int value) { m_StoreBaselinePnt = value; }
    int GetShowToolTips() const { return m_ShowToolTips; }
    int GetSipType() const { return m_SIPType; }
    int IsLargeFont() const { return m_LargeFont; }
    int IsExtendedEditEnabled() const { return m_ExtendedEditEnable; }
    int GetViewDebug() const { return m_ViewDebug; }
    int GetLogAutoLocator() const { return m_LogAutoLocator; }
    void SetLanguage(LPCTSTR language) { m_Language = language; }
    void SetDefaultAutomapPath(LPCTSTR path) { m_DefaultAutomap = path; }

    // ---- Program settings (members named after their "Tessar.ini" keys) ---
    // VERSION
    CString m_VersionNumber;            // version text of the file as read
    // SETTINGS
    CString m_DataPath;                 // projects data folder, ends with "\"
    CString m_RecentProject;
    LONG m_KeyPadBackGroundColor = 0;
    LONG m_KeyPadTextColor = 0;
    int m_FirstLoadLanguage = 0;
    CString m_Language;
    int m_CheckLanguageVersion = 0;
    int m_TraceLog = 0;
    int m_AutoReconnect = 0;
    int m_PrefixCode = 0;
    int m_AlphaNumericIds = 0;
    int m_AlphaNumericCaseSensitive = 0;
    CString m_PointIDRangeMin;
    CString m_PointIDRangeMax;
    int m_PointIDInterval = 0;
    int m_PromptNewDesc = 0;
    int m_ShowToolTips = 0;
    int m_EncodingType = 0;
    int m_ViewDebug = 0;
    int m_LogAutoLocator = 0;
    int m_ShowDatumWarnDlg = 0;
    int m_ScrollbarWidth = 0;
    int m_StoreBaselinePnt = 0;
    // DXF
    int m_DXFExportPoints = 0;
    int m_DXFExportLines = 0;
    int m_DXFExportContours = 0;
    int m_DXFExportID = 0;
    int m_DXFExportDesc = 0;
    int m_DXFExportNote = 0;
    int m_DXFExportElev = 0;
    CString m_DXFExportIDLayer;
    CString m_DXFExportDescLayer;
    CString m_DXFExportNoteLayer;
    CString m_DXFExportElevLayer;
    double m_DXFExportTextHgt = 0.0;
    // DISPLAY
    int m_DisplayTheme = 0;
    int m_MapColour = 0;
    int m_MapBackgroundLevel = 255;     // not saved; follows MapColour
    int m_MapForegroundLevel = 0;       // not saved; follows MapColour
    int m_ViewRes = 0;
    double m_CoordinatesOriented = 0.0;
    int m_HUDFontSize = 0;
    int m_ObservationFontSize = 0;
    int m_ObservationState = 0;         // observation bar on or off
    int m_LargeFont = 0;
    int m_MenuShortcuts = 0;
    int m_InstControls = 0;
    int m_SIPType = 0;
    int m_MapToolbar = 0;
    int m_MapPointSelect = 0;
    int m_MapLineSelect = 0;
    int m_MapDxfSelect = 0;
    int m_ExtendedEditEnable = 0;
    int m_SurfaceColours = 0;
    int m_LabelID = 0;
    int m_LabelDesc = 0;
    int m_LabelElev = 0;
    int m_LabelLOD = 0;
    int m_ResolutionTestH = 0;
    int m_ResolutionTestV = 0;
    // DEFAULTS
    CString m_DefaultAutomap;
    Pnt m_OcPnt;                        // default occupied point (OcID, OcDesc, OcX, OcY, OcZ)
    Pnt m_BsPnt;                        // default backsight point (BsID, BsDesc)
    CString m_DatumHorz;
    CString m_ReferMeasPntDesc;
    int m_DatumVertType = 0;            // vertical datum type (3: geoid file)
    CString m_DatumVertName;            // geoid file name
    CString m_GeoCalcHorz1;
    CString m_GeoCalcHorz2;
    CString m_GeoCalcVert1;
    CString m_GeoCalcVert2;
    int m_UseNewBrowse = 0;
    // CONSTRUCTION INSPECTION
    int m_ConstInspEnable = 0;

    // ---- State ------------------------------------------------------------
    int m_InstrumentType = 64;
    int m_SaveSettingsOnExit = 1;       // the exit routine saves "Tessar.ini" while 1
    int m_HUDFontChanged = 0;

private:
    CString m_ExeDir;
    CTDSRaw* m_pRaw = nullptr;
    T2* m_pT2 = nullptr;
    G2* m_pG2 = nullptr;
    CKeyMapDlg* m_pKeyMap = nullptr;
    CSettingsXML* m_pSettingsXML = nullptr;
    CStringArray* m_pCoordSysList = nullptr;
    CSvPnts* m_pPnts = nullptr;   // point store hand-over, see SetPnts
};

// The program's one application object (the framework's current
// application); null when there is none.
CVeltranoApp* GetVeltranoApp();
