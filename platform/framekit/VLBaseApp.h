// Application base of the maker's library, itself the framework's
// application (CWinApp): the program's application object derives from it and
// is the framework's current application; framekit code reaches the program
// through it. It holds the
// objects that framekit code asks the application for (survey utility, stake
// manager, traverse controller), made on first request through the virtual
// creation hooks that the program overrides, and a few program-wide values.
#pragma once

#include "App.h"
#include "HiDpi.h"
#include "WinCollections.h"
#include "WinString.h"
#include "WinTypes.h"

class Alignment;
class CImagingFactory;
class Code4;
class NDCModel;
class NDCView;
class CSurveyUtilityBase;
class StkManagerBase;
class TraverseCtrlBase;
class CWnd;
class CgPoint;
class CSurveyUtility;
class CSvPnts;
class CTDSRaw;
class T2;
class G2;
class TraverseCtrl;
class StkManager;
class CSettingsXML;
class CTransform;
class CCoordAv_CollectionManager;
class CVLBaseDoc;
class CVLBaseMainFrame;
class TscStat;
class CKWDialog;
class CProgressWnd;
class CTopoToolbar1;
class FeatureControl;
struct HICON__;
using HICON = HICON__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
namespace vl::res {
struct Menu;
}

class CVLBaseApp : public CWinApp {
public:
    CVLBaseApp();
    ~CVLBaseApp() override;
    CVLBaseApp(const CVLBaseApp&) = delete;
    CVLBaseApp& operator=(const CVLBaseApp&) = delete;

    // The framework's start-up and end hooks: the base prepares nothing the
    // program relies on and always succeeds; ExitInstance returns the
    // framework's exit code.
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Fonts of the big buttons for the screen in use (made on first use by
    // the buttons themselves; kept for the program's start-up order).
    void InitButtonFonts();

    // ---- Versions of the program and its libraries ----
    // The program's version text in *version; 1 when it could be read.
    virtual int GetExeVersion(CString* version);
    // The version text of a library of the program (device path) in
    // *version; 1 when it could be read: a resource library gives the
    // version text it was built with, the surface library its reported
    // version. 0 for a missing or unreadable file.
    virtual int GetDllVersion(LPCTSTR path, CString* version);
    // 0 when the two version texts differ, else 1 (blanks around the texts
    // do not count).
    virtual int CompareFileVersions(LPCTSTR first, LPCTSTR second);
    // The program's library files, full device paths, in check order: the
    // base resource library "langbase.dll" and the surface library
    // "libmesaform.so", both in the program folder.
    virtual void GetDllList(CStringArray* list);

    // Objects made on first request: each getter calls its creation hook when
    // the member is still empty (the hook may leave it empty; the getter then
    // returns null and the next call tries again).
    CSurveyUtilityBase* UtilBase();
    StkManagerBase* GetStakeManagerBase();
    TraverseCtrlBase* GetTraverseCtrlBase();

    // Creation hooks: make the object in the member when it is empty.
    virtual void CreateStakeManager() {}
    virtual void CreateTraverseCtrl() {}
    virtual void CreateSurveyUtility() {}

    // Program folder (device path, no trailing backslash), version text and
    // product name, as the program reports them.
    virtual CString GetExeDir() { return CString(); }
    virtual CString GetVersionText() { return CString(); }
    virtual CString GetProductName() { return CString(); }

    // Whether free memory is checked during long operations (0 = off).
    void SetMemoryStatusCheck(int value) { m_nMemoryStatusCheck = value; }
    int GetMemoryStatusCheck() const { return m_nMemoryStatusCheck; }

    // Raw-file encryption of new projects: 2 enciphered (".rae"), 1 and 3 plain.
    void SetDefaultRawEncrypt(int value) { m_nDefaultRawEncrypt = value; }
    int GetDefaultRawEncrypt() const { return m_nDefaultRawEncrypt; }

    // ---- Display and device ----
    // The display scaling of the screen in use (CHiDpi::InitScaling at
    // start-up; the standard density until then).
    CHiDpi* GetHiDpi() { return &m_HiDpi; }
    // 1 on a screen denser than the standard screen.
    int IsHD() const { return m_HiDpi.IsHighDensity() ? 1 : 0; }
    // Decodes image resources (PNG) for drawing; made on first use.
    CImagingFactory* GetImagingFactory();
    // The device-type value of the hardware the program runs on (0 unless
    // set; the program's dialogs float on device type 1947).
    void SetDeviceType(int type) { m_nDeviceType = type; }
    int GetDeviceType() const { return m_nDeviceType; }

    // Unattended runs skip interactive reviews and leave the version out of
    // the program settings file. Nothing in the program sets it.
    BOOL m_bUnattended = FALSE;

    // While not 0 the station-setup check and the set-up prompts ask nothing
    // and handle no request. Nothing in the program sets it.
    int m_NoSetupPrompt = 0;

    // ---- Instrument services the program provides ----
    // framekit code reaches the instrument drivers through these; the base
    // has no instrument and answers 0 (or does nothing).
    //
    // 1 when the instrument linked is a laser distance meter.
    virtual int IsDistoConnected() { return 0; }
    // The window that receives the distance notification of a laser
    // distance meter (null: none).
    virtual void SetDistoNotifyWindow(CWnd* window) { (void)window; }
    // Measures a point with the GNSS receiver; its id in *pointId. 1 when a
    // point was measured.
    virtual int MeasureGnssPoint(CString* pointId) { (void)pointId; return 0; }
    // The instrument's current reading: its distance in the current units,
    // or its text followed by "...". 1 when *text was set.
    virtual int GetReadingDistanceText(CString* text) { (void)text; return 0; }
    virtual int GetReadingText(CString* text) { (void)text; return 0; }
    // Appends the measure context menu's items chosen by the bits; 1 when
    // filled.
    virtual int FillMeasureMenu(UINT bits, vl::res::Menu* menu) { (void)bits; (void)menu; return 0; }
    // Writes a user line into the instrument link's trace (value unused).
    virtual void TraceUserText(LPCTSTR text, int value) { (void)text; (void)value; }

    // ---- Shared objects of the run ----
    // The program's subsystems reach the objects the application owns
    // through these, without knowing the application's class; the base has
    // none of them and answers null (or "none").
    //
    // The survey utility, made on first request.
    virtual CSurveyUtility* GetUtil() { return nullptr; }
    // The open project's point store; null without an open project.
    virtual CSvPnts* GetPnts() { return nullptr; }
    // The point of the open project's point store with the id; null
    // without a store or such a point.
    virtual CgPoint* FindPoint(const CString& id) { (void)id; return nullptr; }
    // The raw-file writer.
    virtual CTDSRaw* GetZIRRaw() { return nullptr; }
    // The total-station driver and the GNSS manager (null before start-up
    // made them).
    virtual T2* GetT2() { return nullptr; }
    virtual G2* GetG2() { return nullptr; }
    // Sets the cancel flag of the GNSS driver running an operation: 1 makes
    // a command that waits for the receiver give up at once.
    virtual void SetGnssDriverCancel(int cancel) { (void)cancel; }
    // The traverse controller and the stake manager, made on first request.
    virtual TraverseCtrl* GetTraverseCtrl() { return nullptr; }
    virtual StkManager* GetStakeManager() { return nullptr; }
    // The settings store "Settings.xml", made on first request.
    virtual CSettingsXML* GetSettingsXML() { return nullptr; }
    // The project's localisation transformation.
    virtual CTransform* GetTransform() { return nullptr; }
    // The point averaging manager, made on first request.
    virtual CCoordAv_CollectionManager* GetCoordAvManager() { return nullptr; }
    // The project document (null only before start-up made it), whether it
    // holds an open project, its folder with a trailing backslash (empty
    // without a project) and its job information.
    virtual CVLBaseDoc* GetProjDocBase() { return nullptr; }
    virtual int IsProjectOpen() { return 0; }
    virtual CString GetProjectFolder() { return CString(); }
    virtual TscStat* GetJobInfo() { return nullptr; }
    // 1 once the map view and its scene are ready to draw.
    virtual int IsViewReady() { return 0; }
    // The main window as the maker's frame; null when there is none or it
    // is no such frame.
    CVLBaseMainFrame* FindBaseFrame();
    // The instrument type of the program settings (64: none).
    virtual int GetInstrumentType() const { return 64; }
    // A change reaches the frame's bars at once.
    virtual void SetInstrumentType(int type) { (void)type; }
    // Connects the instrument of the current type, asking again through
    // selection (may be null) when it fails; nothing without a program.
    virtual void ConnectInstrument(CKWDialog* selection, CProgressWnd* progress)
    {
        (void)selection;
        (void)progress;
    }
    // The main frame's topo tool bar; null without a main frame.
    virtual CTopoToolbar1* GetTopoToolbar() { return nullptr; }
    // The feature of the topo tool bar's current code (the feature-code
    // library's default entry for a code it does not hold); null without a
    // project or tool bar.
    virtual FeatureControl* GetTopoFeature() { return nullptr; }

    // ---- Screen facts and dialog services the program provides ----
    // Screen size recorded by the main frame (320 x 240 until it does); 1
    // while the width is greater than the height.
    virtual int GetScreenWidth() const { return 320; }
    virtual int GetScreenHeight() const { return 240; }
    virtual int IsLandscape() const { return 0; }
    // The large-font setting and the soft input kind of the program settings.
    virtual int IsLargeFont() const { return 0; }
    virtual int GetSipType() const { return 0; }
    // The help folder ("...\Help\"); empty when there is none.
    virtual CString GetHelpFolder() { return CString(); }
    // Battery flag of the last power status (255: none yet) and, when text
    // is given, the battery text of the header strip.
    virtual int GetBatteryState(CString* text = nullptr) { (void)text; return 255; }
    // The on-screen keypad for an edit control; the stack calculator.
    virtual void ShowKeypadFor(CWnd* control, int numeric, int option, int value)
    {
        (void)control; (void)numeric; (void)option; (void)value;
    }
    virtual CString RunCalculator(CString* result, LPCTSTR initial, int resultMode)
    {
        (void)result; (void)initial; (void)resultMode;
        return CString();
    }
    // Icon or bitmap of the base resource library by image number; null when
    // there is none. The caller destroys it.
    virtual HICON LoadResIcon(UINT id) { (void)id; return nullptr; }
    virtual HBITMAP LoadResBitmap(UINT id) { (void)id; return nullptr; }
    // Plays the sound the program settings give an event type.
    virtual void PlayEventSound(int eventType) { (void)eventType; }
    // 1 when the key runs the keyboard shortcut action given.
    virtual int IsActionKey(int action, int key) { (void)action; (void)key; return 0; }
    // Map redraws are suspended while the flag is 0 (ViewUpdateLock saves
    // and restores it); UpdateMapView redraws the map view once.
    virtual int GetMapUpdatesEnabled() const { return 0; }
    virtual void SetMapUpdatesEnabled(int enabled) { (void)enabled; }
    virtual void UpdateMapView(int force) { (void)force; }

    // The xBase engine of the run (point databases and feature tables),
    // initialised on first use; the exit routine closes every table in it.
    Code4* GetCodebase();

    // ---- Services the project data model uses
    // Point-name settings "AlphaNumericIds" and "AlphaNumericCaseSensitive"
    // (both 1 unless the program says otherwise).
    virtual int GetAlphaNumericIds() const { return 1; }
    virtual int GetAlphaNumericCaseSensitive() const { return 1; }
    // The map scene and the map view (null when the program has none).
    virtual NDCModel* GetNDCModel() { return nullptr; }
    virtual NDCView* GetNDCView() { return nullptr; }
    // 1 on the device type whose map markers are drawn smaller.
    virtual int IsDevice1947() { return 0; }
    // 0 when free memory is short of the kilobytes needed (after asking the
    // user when allowed); the base has no check.
    virtual int CheckMemory(double neededKb, int ask) { (void)neededKb; (void)ask; return 1; }
    // The map's current drawing colour index.
    virtual int GetDrawingColourIndex() { return 7; }
    // ---- Map settings the alignment and profile graphics read (held for the
    // run by the program; the base gives their defaults)
    // Markers with station labels at the element ends of alignments (1 on).
    virtual int GetShowStationLabels() const { return 1; }
    // Station label interval (0 off), label angle mode (0 along the normal,
    // 1 90 degrees, 2 0 degrees, 3 45 degrees) and size mode (0, 1, 2 for
    // text sizes 6, 8, 10).
    virtual int GetStationLabelInterval() const { return 0; }
    virtual int GetStationLabelAngleMode() const { return 0; }
    virtual int GetStationLabelSizeMode() const { return 1; }
    // Steps in which a curve span is drawn (the map's setting).
    static constexpr int kDefaultCurveSegments = 20;
    virtual int GetCurveSegmentCount() { return kDefaultCurveSegments; }
    // 1 when the map uses the older high-density marker bitmaps.
    virtual int UsesLegacyBitmaps() const { return 0; }
    // The open project's current alignment (null without project or one).
    virtual Alignment* GetCurrentAlignment() { return nullptr; }
    // A LandXML file the program has just written for the first time
    // becomes a background layer of the open project (the base has none).
    virtual void AddWrittenLandXML(const CString& path) { (void)path; }
    // The graphics item picked last on the map (0 when nothing is picked);
    // the map's pick operators set it.
    long GetPickedKey() const { return m_PickedKey; }
    void SetPickedKey(long key) { m_PickedKey = key; }
    // Quiet mode: 1 while no interactive message may be shown.
    int GetQuietMode() const { return m_QuietMode; }
    void SetQuietMode(int quiet) { m_QuietMode = quiet; }
    // ---- Names of the point attribute codes (survey role, DTM attribute,
    // point type, point geometry), from the language library; empty for a
    // code without a name.
    static CString GetCgPntStringRole(int code);
    static CString GetCgPntStringDTM(int code);
    static CString GetCgPntStringPnt(int code);
    static CString GetCgPntStringGeometry(int code);

protected:
    CSurveyUtilityBase* m_pUtil = nullptr;
    StkManagerBase* m_pStakeManager = nullptr;
    TraverseCtrlBase* m_pTraverseCtrl = nullptr;

private:
    Code4* m_pCodebase = nullptr;
    CHiDpi m_HiDpi;
    CImagingFactory* m_pImagingFactory = nullptr;
    int m_nDeviceType = 0;
    int m_nMemoryStatusCheck = 0;
    int m_nDefaultRawEncrypt = 1;
    int m_QuietMode = 0;
    long m_PickedKey = 0;
};

// The current application object: the most recently constructed one that
// still exists (the program has exactly one; tests may make their own).
// Null when there is none.
CVLBaseApp* GetVLBaseApp();
