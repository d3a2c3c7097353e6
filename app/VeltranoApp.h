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

#include <condition_variable>
#include <memory>
#include <mutex>

class CMainFrame;
class CWnd;
struct HICON__;
using HICON = HICON__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
class CSurveyUtility;
class CWaitDlg;
class CWaitState;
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

    // ---- Dialog base services (DialogServices.cpp) ------------------------------
    // What the dialogs on CKWDialog ask the application for: the main frame,
    // the screen, the device, the help folder, the battery text, the keypad,
    // the calculator and images of the base resource library. Until the
    // application shell is built these are the least each needs.
    //
    // The main frame; without a main window the process ends (exit code 0),
    // so callers never see null. FindMainFrame: the main frame or null.
    CMainFrame* GetMainFrame();
    CMainFrame* FindMainFrame();
    // 1 when the device-type value of the base is 1947.
    virtual int IsDevice1947() { return GetDeviceType() == 1947 ? 1 : 0; }
    // Screen size recorded by the main frame (320 x 240 until it does); the
    // landscape flag is 1 while the width is greater than the height.
    void SetScreenSize(int width, int height);
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    int IsLandscape() const { return m_Landscape; }
    // Copy of the help folder ("...\Help\"), searched while it is empty:
    // "Help*" in the program folder, then "\Tessarine\Help*", then
    // "\Tessarine Veltrano Help\Help*"; empty when none exists.
    CString GetHelpFolder();
    // Battery flag of the last power status (255: no status yet) and, when
    // text is given, the battery text of the header strip's status prompt.
    int GetBatteryState(CString* text = nullptr);
    // Last power status: battery flag (1 high, 2 low, 4 critical, 8
    // charging, 128 no battery, 255 unknown) and life in percent (255 unknown).
    void SetPowerStatus(BYTE batteryFlag, BYTE batteryLife);
    int m_DeviceFlag = 0;               // 1: text 16537 names the battery
    // The program's on-screen keypad for the edit control (or the focused
    // cell of a grid) given; after OK the control takes the text and an
    // Enter key. numeric: number layout; option and value go to the keypad.
    virtual void ShowKeypadFor(CWnd* control, int numeric, int option, int value);
    // Runs the stack calculator, starting with initial when not empty; the
    // result text (also stored in *result when given).
    CString RunCalculator(CString* result, LPCTSTR initial, int resultMode);
    // Icon or bitmap of the base resource library by image number; null when
    // it has none. The caller destroys it (DestroyIcon / DeleteObject).
    virtual HICON LoadResIcon(UINT id);
    virtual HBITMAP LoadResBitmap(UINT id);
    // Map redraws are suspended while 0 (ViewUpdateLock saves and restores it).
    int m_MapUpdatesEnabled = 0;
    // ---- end of the dialog base services ----------------------------------------

    // ---- Wait dialog of long receiver operations (WaitServices.cpp) ----------
    // The worker thread of a GNSS driver runs the operation and reports
    // through the setters; the user-interface thread shows the wait dialog.
    // Both sides share one CWaitState per operation, never the dialog object.
    //
    // User-interface thread: makes the wait dialog, runs it modally with the
    // title, the status text and the Cancel button when cancelAllowed is 1,
    // and deletes it. 1 when it ended with success, else 0 (also when a wait
    // dialog is already running).
    int RunWaitDialog(LPCTSTR title, LPCTSTR status, int cancelAllowed);
    // Opens the record of an operation about to start, so that whatever its
    // worker reports before the dialog opens reaches the dialog. Call it
    // before starting the worker; RunWaitDialog opens one itself otherwise.
    void BeginWaitOperation();
    // The running wait dialog, or null (user-interface thread).
    CWaitDlg* GetWaitDlg() const { return m_pWaitDlg; }
    // Worker thread. Without an open operation the setters do nothing.
    // Status: ignored once the user cancelled; the dialog refreshes.
    void SetWaitStatus(LPCTSTR text);
    // Error and completion texts: the first one set is kept.
    void SetWaitError(LPCTSTR text);
    void SetWaitResult(LPCTSTR text);
    // Sets the error text (empty: success) and ends the dialog. When no
    // operation is open yet, waits up to the grace time for one to open and
    // does nothing when none does; an end that arrives before the dialog's
    // window exists is applied when the window opens.
    void EndWaitWithError(LPCTSTR text);
    // Grace time of EndWaitWithError, 500 ms unless changed (tests).
    void SetWaitGraceMs(DWORD ms) { m_WaitGraceMs = ms; }
    // Event sounds: types 1 to 12 play the WAV resources 69, 72, 71, 74, 76,
    // 65, 614 to 619 of the base library, asynchronously, without a default
    // sound and without waiting for a sound that plays; any other type gives
    // the exclamation beep. Prompts play type 4.
    virtual void PlayEventSound(int eventType);
    // ---- end of the wait dialog ----------------------------------------------

private:
    // Dialog base services (DialogServices.cpp).
    int m_ScreenWidth = 320;
    int m_ScreenHeight = 240;
    int m_Landscape = 1;
    CString m_HelpFolder;
    BYTE m_BatteryFlag = 255;
    BYTE m_BatteryLife = 255;

    std::shared_ptr<CWaitState> OpenWaitState(bool waitForOne);

    // Wait dialog (see RunWaitDialog): the dialog lives on the user-interface
    // thread; the operation's record is shared with the worker under m_WaitLock.
    CWaitDlg* m_pWaitDlg = nullptr;
    std::shared_ptr<CWaitState> m_pWaitState;
    std::mutex m_WaitLock;
    std::condition_variable m_WaitOpened;
    DWORD m_WaitGraceMs = 500;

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
