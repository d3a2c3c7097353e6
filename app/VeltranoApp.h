// The program's one application object. It owns the long-lived managers of the
// run, keeps the program-wide settings as plain members (loaded from and saved
// to "Tessar.ini" in the program folder, see ProgramSettings.cpp) and hands out
// the objects that every subsystem reaches through it.
//
// This is the part of the application object that the settings store, the
// survey utility and the program settings file need; start-up, the user
// interface and the remaining services are added on top of it.
#pragma once

#include <vector>

#include "Pnt.h"
#include "TscStat.h"   // the job information record (project files block)
#include "VLBaseApp.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class CMainFrame;
struct DxfExportOptions;
class FeatureControl;
class G2DataStatistics;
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
class CMenuApp;
class CVeltranoDoc;
class CTransform;
class ConstInspManager;
class CHoopsAccess;
class HDB;
class CSingleDocTemplate;
namespace vl::res {
class ResourceLibrary;
}
class NDCModel;
class NDCView;

// ---- Application services (AppServices.cpp): types they hand out ----------
class CAreaCalcDlg;
class CDlgEditPnts;
class CSaveRawHelper;
struct Shot;
class CAutoLocator;
class CBackGndMgrDlg;
class CCoordAv_CollectionManager;
class CDlgAutomapList;
class CFigures;
class CFindDlg;
class CgPoint;
class CGroupCodeEngine;
class CKWDialog;
class CProgressWnd;
class COffsets;
class CPageRotTrans;
class CSettingsDlg;
class CStakeHgtDlg;
class CStakeListDlg;
class CSurfaceMgrDlg;
class CSurfaceVolumeDlg;
class CTapeDlg;
class CTopoToolbar1;
class CTriangleDlg;
class CTrilaterationDlg;
class StakingListVL;
class SurfaceVL;
#include "AppColours.h"
#include <atomic>
#include <functional>
// ---- end of the application services' types ---------------------------------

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
    CSurveyUtility* GetUtil() override;
    StkManager* GetStakeManager() override;
    TraverseCtrl* GetTraverseCtrl() override;
    void CreateStakeManager() override;
    void CreateTraverseCtrl() override;
    void CreateSurveyUtility() override;

    // The raw-file writer, made by the constructor.
    CTDSRaw* GetZIRRaw() override { return m_pRaw; }
    // The managers made at start-up (null before CreateManagers).
    T2* GetT2() override { return m_pT2; }
    G2* GetG2() override { return m_pG2; }
    void SetGnssDriverCancel(int cancel) override;
    virtual CKeyMapDlg* GetKeyMap() { return m_pKeyMap; }
    // Makes, each when missing, the total-station driver, the GNSS manager and
    // the keyboard shortcut map, as start-up does.
    void CreateManagers();
    // Deletes the managers made by start-up and on first request, drivers
    // first (the end of the run; the destructor does it too).
    void DeleteManagers();

    // The settings store "Settings.xml", made on first request.
    CSettingsXML* GetSettingsXML() override;

    // The open project's point store; null without an open project.
    CSvPnts* GetPnts() override { return m_pPnts; }
    CgPoint* FindPoint(const CString& id) override;
    // The point store the lookups use (not owned; null: none): the project
    // document hands over its store when it opens and takes it back when it
    // closes; tests and benchmarks hand one over without a project.
    void SetPnts(CSvPnts* pnts) { m_pPnts = pnts; }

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
    void SetCoordinatesOriented(double angle);
    void SetMapPointSelect(int value);
    void SetMapLineSelect(int value);
    void SetMapDxfSelect(int value);

    int GetInstrumentType() const override { return m_InstrumentType; }
    // A change reaches the frame's bars at once (the instrument bar is shown
    // only for an instrument).
    void SetInstrumentType(int type) override;
    int GetEncodingType() const { return m_EncodingType; }
    int GetAlphaNumericIds() const override { return m_AlphaNumericIds; }
    void SetAlphaNumericIds(int value) { m_AlphaNumericIds = value; }
    int GetAlphaNumericCaseSensitive() const override { return m_AlphaNumericCaseSensitive; }
    void SetAlphaNumericCaseSensitive(int value) { m_AlphaNumericCaseSensitive = value; }
    int GetStoreBaselinePnt() const { return m_StoreBaselinePnt; }
    void SetStoreBaselinePnt(int value) { m_StoreBaselinePnt = value; }
    int GetShowToolTips() const { return m_ShowToolTips; }
    int GetSipType() const override { return m_SIPType; }
    int IsLargeFont() const override { return m_LargeFont; }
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
    // 1 when GIS attributes are turned on (the figure list's GIS button).
    int m_UseGisAttributes = 0;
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
    // The main frame, or null when there is no main window; every caller
    // stops what it was doing then (any thread may ask). FindMainFrame: the same.
    CMainFrame* GetMainFrame();
    CMainFrame* FindMainFrame();
    // 1 when the device-type value of the base is 1947.
    int IsDevice1947() override { return GetDeviceType() == 1947 ? 1 : 0; }
    // Roads, profiles and map text are drawn in the map's foreground: black
    // (index 0) on the light map, white (index 7) on the dark one.
    int GetDrawingColourIndex() override { return m_MapColour == 1 ? 7 : 0; }
    // Screen size recorded by the main frame (320 x 240 until it does); the
    // landscape flag is 1 while the width is greater than the height.
    void SetScreenSize(int width, int height);
    int GetScreenWidth() const override { return m_ScreenWidth; }
    int GetScreenHeight() const override { return m_ScreenHeight; }
    int IsLandscape() const override { return m_Landscape; }
    // Copy of the help folder ("...\Help\"), searched while it is empty:
    // "Help*" in the program folder, then "\Tessarine\Help*", then
    // "\Tessarine Veltrano Help\Help*"; empty when none exists.
    CString GetHelpFolder() override;
    // Battery flag of the last power status (255: no status yet) and, when
    // text is given, the battery text of the header strip's status prompt.
    int GetBatteryState(CString* text = nullptr) override;
    // Last power status: battery flag (1 high, 2 low, 4 critical, 8
    // charging, 128 no battery, 255 unknown) and life in percent (255 unknown).
    void SetPowerStatus(BYTE batteryFlag, BYTE batteryLife);
    int m_DeviceFlag = 0;               // 1: text 16537 names the battery
    // The program's on-screen keypad for the edit control (or the focused
    // cell of a grid) given; after OK the control takes the text and an
    // Enter key. numeric: digits only; option 1: a password (shown as "*");
    // value: the length limit when above 0.
    void ShowKeypadFor(CWnd* control, int numeric, int option, int value) override;
    // Runs the stack calculator, starting with initial when not empty; the
    // result text (also stored in *result when given).
    CString RunCalculator(CString* result, LPCTSTR initial, int resultMode) override;
    // Icon or bitmap of the base resource library by image number; null when
    // it has none. The caller destroys it (DestroyIcon / DeleteObject).
    HICON LoadResIcon(UINT id) override;
    HBITMAP LoadResBitmap(UINT id) override;
    // Map redraws are suspended while 0 (ViewUpdateLock saves and restores it).
    int m_MapUpdatesEnabled = 0;
    int GetMapUpdatesEnabled() const override { return m_MapUpdatesEnabled; }
    void SetMapUpdatesEnabled(int enabled) override { m_MapUpdatesEnabled = enabled; }
    // Redraws the map view once (NDCView::Update); nothing without one.
    void UpdateMapView(int force) override;
    // The keyboard shortcut map's answer (0 without a map).
    int IsActionKey(int action, int key) override;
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
    // The scan wizard of the scanning total station on the project's scan
    // parameters (the measuring bar's scan mode).
    void RunScan();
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
    void PlayEventSound(int eventType) override;
    // ---- end of the wait dialog ----------------------------------------------

    // ---- Application services (AppServices.cpp) -------------------------------
    // The open project's figures; null without an open project. Until the
    // project document holds them, whoever loads a project's figures hands
    // them over here (not owned).
    CFigures* GetFigures() { return IsProjectOpen() ? m_pFigures : nullptr; }
    void SetFigures(CFigures* figures) { m_pFigures = figures; }
    // The open project's folder (ends with a backslash); empty without one.
    CString GetProjectFolder() override;
    // The main frame's topo tool bar (mode 3); null without a main frame.
    CTopoToolbar1* GetTopoToolbar() override;
    // Made on first request and kept to the end of the run; a failed
    // allocation gives null and the next request tries again.
    CCoordAv_CollectionManager* GetCoordAvManager() override;
    CAutoLocator* GetAutoLocator();
    // The open project's group-code engine, else the settings store's
    // group-code defaults.
    CGroupCodeEngine* GetGroupCodeEngine();
    // The settings store's offsets record.
    COffsets* GetOffsets();
    // Surface chosen for design elevations (cleared when the project closes)
    // and the surface built from the project's point database.
    SurfaceVL* GetActiveSurface() const { return m_pActiveSurface; }
    void SetActiveSurface(SurfaceVL* surface) { m_pActiveSurface = surface; }
    SurfaceVL* GetPointDBSurface() const { return m_pPointDBSurface; }
    void SetPointDBSurface(SurfaceVL* surface) { m_pPointDBSurface = surface; }

    // Dialogs made on first request and kept for the run (the same object on
    // every call; null when it cannot be made, the next call tries again).
    // The rotate/translate page and the find dialog take their landscape
    // template while the screen is wider than tall.
    CPageRotTrans* GetRotTransPage();
    // The page when it has been made, else null (nothing is made).
    CPageRotTrans* FindRotTransPage() const { return m_pRotTransPage; }
    CAreaCalcDlg* GetAreaCalcDlg();
    CTriangleDlg* GetTriangleDlg();
    CFindDlg* GetFindDlg();
    CSurfaceMgrDlg* GetSurfaceMgrDlg();
    CSurfaceVolumeDlg* GetSurfaceVolumeDlg();
    CBackGndMgrDlg* GetBackgroundMgrDlg();
    // The tape layout dialog and the trilateration list (bar mode 16), whose
    // base points and records outlive each run of the list.
    CTapeDlg* GetTapeDlg();
    CTrilaterationDlg* GetTrilaterationDlg();
    // Kept dialogs shown modeless on every call, then handed their data.
    // 1 when shown, 0 when the dialog cannot be made.
    int ShowStakeListDlg(StakingListVL* list, CgPoint* point);
    // The same with the window the list shows again when it closes.
    int ShowStakeListDlgFor(CWnd* owner, CgPoint* point);
    // The kept staking list and stake elevation dialogs (null before first use).
    CStakeListDlg* GetStakeListDlg() const { return m_pStakeListDlg; }
    CStakeHgtDlg* GetStakeHgtDlg() const { return m_pStakeHgtDlg; }
    int ShowStakeHeightDlg(double value);
    // The stake elevation dialog (kept), shown with the window to return to.
    int ShowStakeElevationDlg(CWnd* owner);
    // The staking list dialog, starting the area selection on the map.
    int ShowAreaStakeDlg(int flag);
    // Deletes the kept dialogs, each when present, in the order the end of
    // the run frees them: rotate/translate, area, triangle, automap list,
    // stake list, stake height, find, surface manager, surface volume,
    // background manager, trilateration list, tape layout (the wait dialog
    // is the wait service's own).
    void DeleteKeptDialogs();
    // Tests: while set, making a kept dialog or manager fails as it does when
    // the device runs out of memory (the next request tries again).
    static void FailKeptAllocationsForTests(bool fail);
    // Replaces the program settings dialog by a new one opened at the page
    // and shows it modeless: what the show returns, 0 when it cannot be made.
    int ShowSettingsDlg(int page);
    CSettingsDlg* GetSettingsDlg() const { return m_pSettingsDlg; }

    // ---- Settings accessors ----
    // Key of the open project's coordinate system: an empty key stays empty;
    // a key the dictionary does not define becomes "UTM83-11".
    CString GetProjectCoordSys();
    void SetProjectCoordSys(LPCTSTR key) { m_ProjectCoordSys = key ? key : L""; }
    // The project's vertical datum (type and geoid name).
    void SetProjectVerticalDatum(int type, LPCTSTR name) { SetDatumVert(type, name); }
    // The project's key as it stands, without the replacement above (the
    // project-open check must see a user system the dictionary has lost, to
    // offer its restore).
    CString GetProjectCoordSysKey() const { return m_ProjectCoordSys; }
    // The coordinate-system dialog on the project's system; OK makes the
    // choice the project's (raw file, converter, settings). 1 on OK.
    int SelectProjectCoordSys();
    // Map and observation font sizes: both go back to 10 and 11 when the
    // observation font is above 18 or the map's font above 25.
    void CheckFontSizes();
    // A new size sets the font-changed flag; the same size changes nothing.
    void SetHUDFontSize(int size);
    // Station labels along alignments (held for the run): any interval;
    // angle mode 0..3 (else 0); size mode 0..2 (else 2).
    int GetStationLabelInterval() const override { return m_StationLabelInterval; }
    void SetStationLabelInterval(int interval) { m_StationLabelInterval = interval; }
    int GetStationLabelAngleMode() const override { return m_StationLabelAngleMode; }
    void SetStationLabelAngleMode(int mode);
    int GetStationLabelSizeMode() const override { return m_StationLabelSizeMode; }
    void SetStationLabelSizeMode(int mode);
    // Held for the run, edited by the program settings dialog: the map's
    // scale bar is shown while 1.
    int m_ShowScaleBar = 1;
    // Key-station labels along alignments (1 on, held for the run).
    int GetShowStationLabels() const override { return m_ShowStationLabels; }
    void SetShowStationLabels(int on) { m_ShowStationLabels = on ? 1 : 0; }
    // The map scene's curve segment count (its default until set).
    int GetCurveSegmentCount() override;
    // The open project document's current alignment.
    Alignment* GetCurrentAlignment() override;
    // The layer manager adds a LandXML file the program has just written
    // (only while a project is open).
    void AddWrittenLandXML(const CString& path) override;

    // ---- Surface library settings (passed straight to mesaform) ----
    double GetContourInterval();
    void SetContourInterval(double value);
    double GetMinElev();
    void SetMinElev(double value);
    double GetMaxElev();
    void SetMaxElev(double value);
    int GetFilterElev();
    void SetFilterElev(int on);
    double GetGridSize();
    void SetGridSize(double value);
    double GetMaxside();
    void SetMaxside(double value);
    void SetTinOrTgrid(int value);
    // Contour interval 2, elevations 0 to 1000 unfiltered, no grid size, no
    // longest side, TIN.
    void SetSurfaceDefaults();

    // ---- Topo description and line coding ----
    // The topo tool bar's current description; Get gives 0 without a main
    // frame or tool bar.
    void SetTopoDescription(LPCTSTR text);
    int GetTopoDescription(CString& text);
    FeatureControl* GetTopoFeature() override;
    // Line commands 2332, 2333 and 2334 apply to the next stored point; any
    // other command ends the current figure (and the line command bar).
    void SetLineToggle(int command);
    int GetLineToggle() const { return m_LineToggle; }
    // ---- Retained note ----
    // While the keep-note flag is 1, new points take the retained note.
    int m_KeepNote = 0;
    void SetRetainedNote(LPCTSTR note) { m_RetainedNote = note ? note : _T(""); }
    CString GetRetainedNote() const { return m_RetainedNote; }
    CString m_RetainedNote;

    // ---- Points ----
    // Stores a measured point through the store-point dialog; with an
    // averaging record the store may turn into an averaging observation
    // (result 123456). -1 without a dialog, a project or its points.
    int StorePointWithAveraging(CSaveRawHelper* averaging, CDlgEditPnts* dialog, Pnt& point, int flags,
                                const Shot* shot, const G2DataStatistics* gnss, LPCTSTR description);
    // Stores a new point through the store-point dialog; 1 with its id in
    // the text, else 0.
    virtual int StorePointInteractive(CString& id);
    // Coordinates of the stored point with the point's id: 1 when found.
    virtual int LookupPointCoords(Pnt& point);
    // 0 with the point when the id exists, 1 when it does not.
    virtual int LookupCgPoint(LPCTSTR id, CgPoint** point);
    // The project's point of that name; null without a project.
    virtual CgPoint* FindCgPointByName(LPCTSTR name);

    // ---- Modeless dialogs for framekit code; both return 1 ----
    virtual int ShowModeless(CKWDialog* dialog);
    virtual int CloseDialog(CKWDialog* dialog);

    // ---- Display colours (start-up) ----
    void InitDisplayColours();
    virtual structAppColours* GetAppColours() { return &m_AppColours; }

    // ---- Memory check, calculation log, feature-code pickers, sockets ----
    // 1 when at least neededKb kilobytes of physical memory are free or the
    // check is off (memory-check flag not 1); else 0, after a prompt when ask
    // is 1 whose check box can switch the check off for the rest of the run.
    int CheckMemory(double neededKb, int ask) override;
    int GetMemoryCheck() const { return m_MemoryCheck; }
    void SetMemoryCheck(int on) { m_MemoryCheck = on; }
    // Appends a report (carriage returns removed) to the project's
    // "CogoCalcs.txt"; shows that file in the results viewer.
    void AppendCogoLog(LPCTSTR report);
    void ShowCogoLog(LPCTSTR title);
    // Feature code chosen from the automap list: the code is replaced only
    // when the user picked one (result 1).
    int PickFeatureCode(CString& code);
    // The same for the topo tool bar's description, on a list of its own.
    int PickFeatureCodeForTopo();
    // Counted start and stop of the socket library: Start counts a user on
    // success (1); Stop without a user returns 0 and cleans nothing up.
    int StartSockets();
    int StopSockets();
    int GetSocketUsers() const { return m_SocketUsers.load(); }
    // The socket library's start (0 success) and clean-up; Linux needs
    // neither, tests count the calls.
    void SetSocketLibrary(std::function<int()> startup, std::function<void()> cleanup);
    // Resource libraries for framekit code: the base library (the one the
    // program loaded, else the resource layer's); the language library while
    // one is loaded, else the base library; 1 while no language library is
    // loaded (the id is not used).
    virtual const vl::res::ResourceLibrary* GetBaseResourceLibrary();
    virtual const vl::res::ResourceLibrary* GetTextResourceLibrary();
    virtual int HasNoLanguageLibrary(UINT id);
    // Shows the main frame's raw-file editor modeless with its grid filled
    // again from the raw file; 0 without a main frame.
    int ShowRawEditor();
    // ---- end of the application services --------------------------------------


    // ---- Deferred start-up and the first project (DeferredStartup.cpp) ----
    // The new-or-open flow of the start page: 57600 when a project was
    // created, 57601 when one was opened, 0 when neither. mode 1 opens the
    // last project without showing the page (a failure returns 0); any other
    // mode shows the page again after a failed new or open.
    int ChooseStartProject(int mode);
    // Opens the project settings file at path: 1 on success; 0 on failure,
    // with an empty document open.
    int OpenProjectAtPath(LPCTSTR path);
    // Creates the project that a filled engine describes: 1 on success, 0 on
    // failure (an empty document is then open).
    int CreateProjectFromEngine(class CNewProjEngine* engine);
    // Common refresh after a project was opened (engine null) or created.
    void OnProjectLoaded(class CNewProjEngine* engine);
    // The start assistant: a menu page for the surveyor or the offer to
    // occupy a point, for total-station users only.
    void RunStartAssistant();
    // The occupation offer run by the menu system after connecting; 1.
    int OfferOccupation();
    // Stores a point with the store-point dialog and sets up on it with the
    // set-up action given; 1.
    int StoreAndOccupyPoint(int action);
    // The first-point flow of a setup on a project without points: asks
    // whether to store the station point, stores it through the store
    // dialog and starts the setup action on it; when nothing is stored the
    // instrument bar idles (mode 49). 1.
    int StartSetupWithoutPoints(int action);
    // The remembered descriptions of the room occupation's station, origin
    // and baseline point.
    CString GetRoomStationDescription() const { return m_RoomStationDescription; }
    void SetRoomStationDescription(const CString& text) { m_RoomStationDescription = text; }
    CString GetRoomOriginDescription() const { return m_RoomOriginDescription; }
    void SetRoomOriginDescription(const CString& text) { m_RoomOriginDescription = text; }
    CString GetRoomBaselineDescription() const { return m_RoomBaselineDescription; }
    void SetRoomBaselineDescription(const CString& text) { m_RoomBaselineDescription = text; }
    CString m_RoomStationDescription;
    CString m_RoomOriginDescription;
    CString m_RoomBaselineDescription;
    // The two set-up prompts of the station set-up check: use the last
    // set-up (text 32116) and resume the set-up (text 16660).
    void AskUseLastSetup();
    void AskResumeSetup();
    // Set by the start page when the user asks to review the project files;
    // the document reads it while it opens the project.
    int m_ReviewProjectFiles = 0;
    // Start-up check of the recently used coordinate systems against the
    // dictionary: repeated keys are dropped, missing ones are named to the
    // user (who may restore the user systems from their backup) and removed.
    void CheckRecentCoordSys();
    // Menu page chosen by the start assistant (18, 19 or 20); 0 until then.
    // The menu system clears it.
    int m_AssistantPage = 0;
    // The point the assistant stores and occupies.
    Pnt m_AssistantPnt;
    // Shared with the station set-up check (InstrumentServices.cpp): its
    // request R1, set by every project open, and the set-up-question-asked
    // flag, set by the two set-up prompts and by the check itself. The
    // no-setup-prompt flag is the base's m_NoSetupPrompt.
    int m_SetupCheckRequest = 0;
    int m_SetupDone = 0;
    // ---- end ----

    // ---- Administrator lock (AdminLock.cpp) ----
    // The administrator flag. With ask 1 and the flag off, tells the user
    // (text 15029) that the entry is locked; ask 0 never shows anything.
    int IsAdminMode(int ask);
    // Turns administrator mode on when text is the access word (letter case
    // ignored); returns the flag afterwards.
    int CheckAdminPassword(LPCTSTR text);
    // The access word is held as "<salt>:<hash>" (hex; the hash is SHA-256
    // over the salt and the lower-cased word), a setting of the program whose
    // default is the word the program ships with. Setting a new word makes a
    // fresh salt. An unreadable stored value means the default word.
    void SetAdminWord(LPCTSTR word);
    CString GetAdminWordHash() const { return m_AdminWordHash; }
    void SetAdminWordHash(LPCTSTR saltAndHash) { m_AdminWordHash = saltAndHash; }
    // The stored form of the word the program ships with.
    static const wchar_t* const kDefaultAdminWordHash;
    // Whether a stored "AdminWord" value is in a form CheckAdminPassword reads.
    static bool IsReadableAdminWordHash(const CString& stored);

    // Settings files found damaged by this start (each kept aside as a copy),
    // and whether the access word was lost with them; told once at start-up.
    struct DamagedSettingsFile {
        CString file;        // device path
        CString copy;        // device path of the kept copy, empty when none
        CString copyError;   // why no copy could be made
    };
    std::vector<DamagedSettingsFile> m_DamagedSettings;
    int m_AdminWordLost = 0;
    // The settings file whose "RawCipherKey" the cipher could not take (the
    // key in force stayed); empty when none. Told with them.
    CString m_CipherKeyRefused;
    // The start-up message about them; empty when nothing was damaged.
    CString DamagedSettingsMessage() const;
    // Tells the user that a settings file could not be saved, and why.
    static void ReportUnsavedFile(const CString& file, int error);
    void KeepDamagedSettingsFile(const CString& file);
    // Off until the access word is entered: nothing turns it off again.
    int m_AdminMode = 0;
    CString m_AdminWordHash = kDefaultAdminWordHash;
    // ---- end ----

    // ---- Project files dialog and new-project engine (NewProjEngine.cpp) ----
    // The job information record of the open project (crew, instrument,
    // atmosphere, notes): the document resets it for a new project, the
    // project settings file reads and writes it, the new-project engine starts
    // from it and commits into it.
    // The traverse controller's status record, which also holds the job
    // information texts.
    TscStat* GetJobInfo() override;
    // ---- end ----

    // ---- Application shell: what start-up, the main frame and the map view
    // ---- share (declared together; each definition lives with its owner) ---
    // The map scene, made by the constructor; the map view, made by the view
    // window on its first activation and owned by the application from then on.
    NDCModel* GetNDCModel() override { return m_pNDCModel; }
    NDCView* GetNDCView() override { return m_pNDCView; }
    void SetNDCView(NDCView* view) { m_pNDCView = view; }
    // The map-updates flag when the main frame's topo tool bar exists and is
    // initialised, else 0 (the map and view code test it before drawing).
    int IsViewReady() override;
    // 1 after a project has been opened (the view and the frame read it).
    int m_ProjectShown = 0;
    // Set by the exit routine just before it closes the main frame and by the
    // exit confirmation; the frame's close handling reads and clears it.
    int m_ConfirmedExit = 0;
    void SetConfirmedExit(int value) { m_ConfirmedExit = value; }
    // The view shrinks the frame by the input panel's height while it shows.
    int m_FitFrameAboveSip = 1;
    virtual int GetResizeForSip() { return m_FitFrameAboveSip; }
    // The program's document (VeltranoDoc.h), which holds the open project;
    // null only before start-up made it. IsProjectOpen tells whether it holds one.
    CVeltranoDoc* GetProjDoc();
    CVLBaseDoc* GetProjDocBase() override;
    // 1 while a project is open in the document.
    int IsProjectOpen() override;
    // The menu system, made again when missing.
    CMenuApp* GetMenuApp();
    // Deferred start-up, run by the frame's "VL_StartApp" handler once the
    // message loop runs.
    void RunDeferredStartup();
    // The ending routine of the program (closes the main frame).
    void ExitProgram();
    // ---- end of the application shell block ----------------------------------

    // ---- Application commands and prompts (AppCommands.cpp) ----
    // Asks whether to end the program; 1 when it is ending (the exit routine
    // ran), 0 when the user stayed.
    int ConfirmExit();
    // Scroll-bar width of the device: 2 wide, anything else normal. Takes
    // effect after a restart of the device (the user is told).
    void SetScrollbarWidth(int mode);
    // Edits the group-code collections on a copy of the current engine; 1
    // when the user confirmed (the project settings file is written).
    int EditGroupCodes();
    // The units command: the units and scale dialog on the open project's
    // units; OK applies them (with the raw file's units record) and writes
    // the project's ".ini". 1 after OK, else 0.
    int ShowUnitsDialog();
    // The job information page on the project's job record; OK logs the
    // change to the raw file, keeps it and writes the project's ".ini".
    // 1 after OK, else 0.
    int EditJobInfo();
    // The automap library list; 1 when it ended with OK.
    int ShowAutomapLibrary();
    // Writes the averaged-point report to a chosen HTML file; 1 when written.
    int ExportAveragePointReport();
    // The Home command: the menu system's main page (CMenuApp::GoHome).
    void GoHome();
    // The measuring worker started by the instrument drivers with the
    // application as argument: 0 without an application, 2 when a measurement
    // already runs, else 1 after the instrument bar measured. Without a main
    // window nothing is measured and the result is 0. Any thread.
    static int MeasureThreadProc(CVeltranoApp* app);
    // 1 while the measuring worker measures.
    int IsMeasureThreadBusy() const { return m_MeasureThreadBusy.load(); }
protected:
    // The measurement of the worker: the main frame's instrument bar measures
    // in its current measure mode; 1 when it measured. Runs on the worker's
    // thread while the busy flag is held.
    virtual int MeasureWithInstrumentBar(CMainFrame* frame);
private:
    // Guard of the measuring worker: taken by one compare-and-exchange, so
    // that of two workers started at the same moment only one measures, and
    // given back on every way out of the worker.
    std::atomic<int> m_MeasureThreadBusy{0};
public:
    // ---- end of the application commands ----

    // ---- User coordinate-system files (UserCoordSys.cpp) ----
    // Export to / import from a ".csmap" file the user picks; 1 when a file
    // was chosen, 0 when the chooser was cancelled.
    int ExportUserCoordSys();
    int ImportUserCoordSys();
    // Rewrites the program's backup of the user-defined systems,
    // "<program folder>\mapping\BackupUserCoordSys.csmap".
    void BackupUserCoordSys();
    // ---- end of the user coordinate-system files ----

    // ---- Import and export commands (ImportExport.cpp) ----
    // Each asks for the file (or runs its dialog), runs the format's engine
    // and reports; 1 when the user confirmed and the engine ran, 0 when the
    // user cancelled.
    int CmdExportAscii();
    int CmdExportLandXML();
    int CmdExportFieldBook();
    int CmdExportSdr();
    int CmdExportCR5();
    int CmdExportCR5Sequential();
    int CmdExportSima();
    int CmdExportKml();
    int CmdExportSurveyReport();
    int CmdImportShapefile();
    int CmdImportSima();
    int CmdImportAscii();
    int CmdExportDxf();
    // The DXF export options of the program settings, copied out and in.
    DxfExportOptions GetDxfExportOptions();
    void SetDxfExportOptions(const DxfExportOptions& options);
    int CmdExportShapefile();
    // The open project's feature attribute database; null without one.
    virtual class CFeatureDB* GetFeatureDB();
    // Resets the active map view, when there is one, to show the whole
    // project (after the ASCII import, whether it ran or was cancelled).
    virtual void ResetMapView();
    // ---- end of the import and export commands ----

    // ---- Instrument connection services (InstrumentServices.cpp) ----
    // Instrument types: 2 total station, 3 total-station demo, 4 GNSS rover,
    // 16 GNSS reference, 32 GNSS rover demo, 256 laser distance meter; 1 and
    // 64 have no instrument to connect.
    //
    // 1 for the total-station kinds 2, 3 and 256.
    int IsTotalStationType() const;
    // Records whether the instrument link is up (power transition kind 1,
    // the system's suspend state); the resume reads it.
    void UpdateInstrumentLinkState(int kind, DWORD state);
    int GetLinkWasUp() const { return m_LinkWasUp; }
    // Connects the instrument of the current type. Each failed attempt (and
    // the first one too unless AutoReconnect is 1) asks the reconnect
    // dialog: try again, open the instrument selection (selection, run
    // modally; null: none) or go on without an instrument. The loop ends only
    // by a connection or by the user. Afterwards the instrument bar is told
    // that the link state may have changed. progress: shown while connecting
    // (may be null).
    void ConnectInstrument(CKWDialog* selection, CProgressWnd* progress) override;
    // After the device resumed: brings a link that was up before the suspend
    // back, falling back to the connect loop with the instrument profile
    // dialog when that fails. A second resume while one runs does nothing.
    void ReconnectAfterResume();
    int IsReconnectBusy() const { return m_ReconnectBusy; }
    // Writes "Instrument Selected: Type=..,Profile=..,Model=.." as a comment
    // record into the raw file (nothing for a type without an instrument).
    void LogInstrumentSelected();
    // The station-setup check after a project or a link came up: ask flag,
    // menu flag, skip-ask flag.
    void CheckStationSetup(int ask, int menu, int skipAsk);
    // The two set-up questions without the once-per-run guard of
    // AskUseLastSetup and AskResumeSetup (DeferredStartup.cpp); the
    // station-setup check asks them after setting the flag itself.
    void PromptUseLastSetup();
    void PromptResumeSetup();

    // framekit's instrument services.
    int IsDistoConnected() override;
    void SetDistoNotifyWindow(CWnd* window) override;
    int MeasureGnssPoint(CString* pointId) override;
    int GetReadingDistanceText(CString* text) override;
    int GetReadingText(CString* text) override;
    int FillMeasureMenu(UINT bits, vl::res::Menu* menu) override;
    void TraceUserText(LPCTSTR text, int value) override;

    // Hands the application a total-station driver or a GNSS manager in
    // place of the one it holds (which is deleted); the application owns it
    // from then on. Start-up makes the standard ones; a driver of another
    // make (or a test's) comes in here.
    void SetT2(T2* driver);
    void SetG2(G2* manager);

    // Requests to the station-setup check besides R1 (m_SetupCheckRequest):
    // R2 the user chose to try again in the reconnect dialog; R3 and R5 the
    // instrument profile dialog's connect commands while the assistant is
    // on; R4 OK in the reconnect dialog while the assistant is on, and the
    // main menu after a project opened without a link. The check clears
    // what it handled.
    int m_RetryRequest = 0;            // R2
    int m_ProfileConnectRequest = 0;   // R3
    int m_AssistantRequest = 0;        // R4
    int m_ProfileAssistantRequest = 0; // R5
    // A controller that carries a total station and a GNSS receiver
    // together (DualInstrumentMode), and whether its instrument menu may
    // switch from the total station to the GNSS receiver. Both 0 from
    // construction: no setting of the program turns them on yet.
    int m_DualInstrumentMode = 0;
    int m_GnssSwitchAllowed = 0;

private:
    int m_LinkWasUp = 0;
    int m_ReconnectBusy = 0;

public:
    // ---- end of the instrument connection services ----

    // ---- Start-up, shut-down and language libraries (Startup.cpp,
    // ---- Language.cpp, VersionHelp.cpp) -------------------------------------
    // The framework's start-up hook: prepares the managers, the libraries
    // and the settings and has the framework make the empty document with
    // the main frame and the map view. FALSE ends the program at once.
    BOOL InitInstance() override;
    // The framework's end hook after the message loop: deletes the managers
    // (drivers first) and the objects kept for the run.
    int ExitInstance() override;
    // The application's commands: 46 runs the deferred start-up; the
    // framework's new-file command (57600) makes a new document. The
    // framework has no file-open default: the start page opens projects.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Records "StatusRunning" ("YES" for 1, else "NO") and "InstallLoc"
    // under the program's registry key; always 1.
    int WriteRunningStatus(int running);
    // Settings reset: asks, then moves "Settings.xml" and "Tessar.ini"
    // aside under time-stamped names and ends the program without saving.
    // 1 when both were moved or the user declined, 0 when a move failed.
    int BackupSettingsFiles();
    // The two backup names of the settings reset for a moment of local time
    // ("Settings_2026-12-14_170102.xml", "Tessar_2026-12-14_170102.ini").
    static void SettingsBackupNames(const SYSTEMTIME& time, CString* settingsXml, CString* tessarIni);
    // "InstallLoc" for a program folder: everything up to and including the
    // backslash that begins its first "\Programs\" (empty without one).
    static CString InstallLocationOf(LPCTSTR programFolder);

    // Loads "langbase.dll" and the chosen language library; 0 when the base
    // library is missing (after telling the user).
    int LoadLanguageResources();
    // fromFile 1: the "Language" value of the raw "tessar.ini" of the
    // program folder (and a "CheckLanguageVersion" of 0 or NO switches the
    // version checks off); 0: the Language member. Empty: English.
    CString ReadLanguageChoice(CString* language, int fromFile);
    // 1 when every library of the program has the program's version (or
    // the check is off); 0 at the first mismatch, told when message is 1.
    int CheckProgramVersions(int message);
    // The language chooser: 0 when left with its back button, else 1.
    int ChooseLanguage();
    // File chooser for a language library; on OK the picked file (full path)
    // becomes the chosen library.
    void BrowseLanguageLibrary();
    // When the chosen library differs from the language in effect, the
    // chosen one takes its place and the user is told that the change comes
    // with the next start. Always 1.
    int ConfirmLanguageChange();
    // The language library picked in the chooser and not yet in use.
    CString m_ChosenLanguage;
    // 1 when the named language library could not be loaded at this start:
    // English is then stored as the language, so that the failure is told once.
    int m_LanguageFellBack = 0;
    // The loaded libraries (null when not loaded): the base library and the
    // language library.
    const vl::res::ResourceLibrary* GetBaseLibrary() const { return m_pBaseLibrary.get(); }
    const vl::res::ResourceLibrary* GetLanguageLibrary() const { return m_pLanguageLibrary.get(); }

    // ---- Folders and objects of the run ----
    // Automap template file: when DefaultAutomap is empty it becomes the
    // default projects folder followed by "survey.csv". full 1: the whole
    // path, else the file name alone.
    void GetAutomapTemplatePath(CString* path, int full);
    // The data folder where projects are kept, with a trailing backslash;
    // before the start-up settled it, "\VL Projects\" beside the "\Programs"
    // folder that holds the program, or the program folder itself.
    CString GetDefaultProjectsFolder();
    // Where the last "\Programs" folder of a program folder begins; -1 when
    // the program does not live in one.
    static int FindProgramsFolder(const CString& folder);
    // Appends every alignment of the open project's documents to list and
    // returns the position at which alignment was appended, -1 when it was
    // not met. No LandXML documents exist yet, so nothing is appended.
    int CollectAlignments(CPtrArray* list, void* alignment);
    CTransform* GetTransform() override { return m_pTransform; }
    ConstInspManager* GetConstInspManager() { return m_pConstInsp; }
    // 1 while the program setting "Construction inspection" is on.
    int IsConstInspEnabled() const { return m_ConstInspEnable == 1 ? 1 : 0; }
    void SetConstInspManager(ConstInspManager* manager);
    CHoopsAccess* GetHoopsAccess() { return m_pHoopsAccess; }
    HDB* GetHDB() { return m_pHDB; }
    // Values framekit reads and nothing in the program changes.
    void GetPairValue(int* first, int* second) { *first = m_PairValue[0]; *second = m_PairValue[1]; }
    int GetFlagValue() const { return m_FlagValue; }
    double GetFactorValue() const { return m_FactorValue; }
    // ---- end of start-up, shut-down and language libraries -------------------

private:
    // Start-up, shut-down and language libraries.
    std::unique_ptr<vl::res::ResourceLibrary> m_pBaseLibrary;
    std::unique_ptr<vl::res::ResourceLibrary> m_pLanguageLibrary;
    CTransform* m_pTransform = nullptr;
    ConstInspManager* m_pConstInsp = nullptr;
    CHoopsAccess* m_pHoopsAccess = nullptr;
    HDB* m_pHDB = nullptr;
    HANDLE m_hRunningMutex = nullptr;
    // Deletes the map view, the map scene, the graphics database and the
    // drawing adapter, in that order (ExitInstance; the destructor when the
    // framework's end did not run).
    void DeleteMapObjects();
    int m_PairValue[2] = {-1, -1};
    int m_FlagValue = 1;
    double m_FactorValue = 1.0;

    NDCModel* m_pNDCModel = nullptr;
    NDCView* m_pNDCView = nullptr;
    CMenuApp* m_pMenuApp = nullptr;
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

    // Application services (AppServices.cpp).
    CCoordAv_CollectionManager* m_pCoordAvManager = nullptr;
    CAutoLocator* m_pAutoLocator = nullptr;
    CPageRotTrans* m_pRotTransPage = nullptr;
    CAreaCalcDlg* m_pAreaCalcDlg = nullptr;
    CTriangleDlg* m_pTriangleDlg = nullptr;
    CFindDlg* m_pFindDlg = nullptr;
    CSurfaceMgrDlg* m_pSurfaceMgrDlg = nullptr;
    CSurfaceVolumeDlg* m_pSurfaceVolumeDlg = nullptr;
    CBackGndMgrDlg* m_pBackGndMgrDlg = nullptr;
    CTrilaterationDlg* m_pTrilaterationDlg = nullptr;
    CTapeDlg* m_pTapeDlg = nullptr;
    CStakeListDlg* m_pStakeListDlg = nullptr;
    CStakeHgtDlg* m_pStakeHgtDlg = nullptr;
    CDlgAutomapList* m_pAutomapListDlg = nullptr;
    CSettingsDlg* m_pSettingsDlg = nullptr;
    SurfaceVL* m_pActiveSurface = nullptr;
    SurfaceVL* m_pPointDBSurface = nullptr;
    CFigures* m_pFigures = nullptr;
    CString m_ProjectCoordSys;
    int m_StationLabelInterval = 0;
    int m_StationLabelAngleMode = 0;
    int m_StationLabelSizeMode = 1;
    int m_ShowStationLabels = 1;
    int m_LineToggle = 0;
    int m_MemoryCheck = 1;
    structAppColours m_AppColours;
    std::atomic<int> m_SocketUsers{0};
    std::mutex m_SocketLock;
    std::function<int()> m_SocketStartup;
    std::function<void()> m_SocketCleanup;
    // Deletes the objects above when the application ends.
    struct AppServicesCleanup {
        CVeltranoApp* app;
        ~AppServicesCleanup();
    } m_AppServicesCleanup{this};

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
