// The program settings file "Tessar.ini" in the program folder: the defaults
// of the values the application keeps, the load at start-up and the save that
// runs at exit and whenever one of the values changes.
//
// The file holds the groups VERSION, SETTINGS, DXF, DISPLAY, DEFAULTS,
// SHORTCUTS, STAKING, COORDSYSLIST and CONSTRUCTION INSPECTION, written in
// that order with their keys in a fixed order. The save never reads the file
// first, so groups and keys that it does not write (those of older versions)
// disappear with the next save. Each key is applied on load by a rule of its
// own; the rules rest on the absent results of the ini engine (text empty,
// bool and long -1, int 0, real the unset value):
//   if set        bool/long unless -1, real unless unset, text unless empty
//   if non-zero   int unless 0 (a stored 0 is never loaded)
//   if not -1     int unless -1 (an absent key gives 0 and is taken)
//   always        whatever was read, also for an absent key
//   text first    int, only when the key's text is there and reads as a number
#include "VeltranoApp.h"

#include "ConfigIni.h"
#include "Encoding.h"
#include "G2.h"
#include "GPSPosition.h"
#include "KeyMapDlg.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "Startup.h"
#include "StkManager.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "WinFile.h"
#include "WinNumber.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Texts of damaged and unsaved settings files.
enum : UINT {
    // The first two texts take the settings file and then the copy's name or the reason why there
    // is no copy. The unsaved text takes the file and the reason, the cipher text takes the file,
    // and the access word text takes nothing. A translated text has to keep to these values.
    IDS_SETTINGS_DAMAGED = 60002,
    IDS_SETTINGS_DAMAGED_NO_COPY = 60003,
    IDS_ADMIN_WORD_LOST = 60004,
    IDS_FILE_NOT_SAVED = 60005,
    IDS_CIPHER_KEY_REFUSED = 60012,
};

const wchar_t kVersion[] = L"VERSION";
const wchar_t kSettings[] = L"SETTINGS";
const wchar_t kDxf[] = L"DXF";
const wchar_t kDisplay[] = L"DISPLAY";
const wchar_t kDefaults[] = L"DEFAULTS";
const wchar_t kShortcuts[] = L"SHORTCUTS";
const wchar_t kStaking[] = L"STAKING";
const wchar_t kCoordSysList[] = L"COORDSYSLIST";
const wchar_t kInspection[] = L"CONSTRUCTION INSPECTION";

constexpr LONG kKeyPadBackGroundColor = 0x372F30;
constexpr LONG kKeyPadTextColor = 0xFFFFFF;
// Upper limit for a ViewRes from the file; a stored 300 is loaded as 96.
constexpr int kMaxViewRes = 96;
// Limits the point number step in both directions, as a negative step is allowed.
constexpr int kMaxPointIdInterval = 100000;
// More recent coordinate systems than anyone keeps; a larger count in the
// file is a damaged file, not a reason to look up billions of keys.
constexpr int kMaxCoordSysEntries = 10000;

// ---- Load rules --------------------------------------------------------------

bool BoolIfSet(LPCTSTR group, LPCTSTR key, int& value)
{
    // Like the other rules below, it leaves the caller's variable untouched when it returns false.
    // That is how a default outlives a missing key: a value of 1 stays 1 without the key and
    // becomes 0 only when the file says so.
    int v = config_getItemBoolValue(group, key);
    if (v == -1)
        return false;
    value = v;
    return true;
}

bool LongIfSet(LPCTSTR group, LPCTSTR key, LONG& value)
{
    // A stored -1 cannot be told from a missing key and is therefore not loaded.
    LONG v = config_getItemLongValue(group, key);
    if (v == -1)
        return false;
    value = v;
    return true;
}

bool RealIfSet(LPCTSTR group, LPCTSTR key, double& value)
{
    // The comparison is exact because the unset value is a marker, not a measured number. A stored
    // 0.0 passes and is loaded.
    double v = config_getItemDblValue(group, key);
    if (v == CONFIG_UNSET_DOUBLE)
        return false;
    value = v;
    return true;
}

bool TextIfSet(LPCTSTR group, LPCTSTR key, CString& value)
{
    // An empty text in the file cannot clear a value. A key saved as empty leaves whatever the
    // variable holds at the next load.
    CString v = config_getItemValue(group, key);
    if (v.IsEmpty())
        return false;
    value = v;
    return true;
}

bool IntIfNonZero(LPCTSTR group, LPCTSTR key, int& value)
{
    // Meant for values where 0 is no useful setting, since a 0 in the file is passed over just
    // like a missing key.
    int v = config_getItemIntValue(group, key);
    if (v == 0)
        return false;
    value = v;
    return true;
}

bool IntIfNotMinusOne(LPCTSTR group, LPCTSTR key, int& value)
{
    // Unlike the other rules, this one can overwrite the variable when the key is missing: a value
    // of 2 becomes 0. Use it only where 0 is the right result for an absent key.
    int v = config_getItemIntValue(group, key);
    if (v == -1)
        return false;
    value = v;
    return true;
}

bool IntTextFirst(LPCTSTR group, LPCTSTR key, int& value)
{
    // The text is tested first because the number alone cannot tell a missing key from a stored 0.
    // With this rule a stored 0 is loaded, an empty key and a text that is no number are not.
    if (config_getItemValue(group, key).IsEmpty())
        return false;
    int found = 0;
    int v = config_getItemIntValue(group, key, &found);
    if (!found)
        return false;
    value = v;
    return true;
}

// A shortcut value "0x" followed by hexadecimal digits: the characters after
// the first two are read as a hexadecimal number.
CString CoordSysKeyName(int index)
{
    // Load and save both build the key here, so the names cannot drift apart. The number is padded
    // to two digits but not cut: 0 gives CSList00, 7 gives CSList07 and 120 gives CSList120.
    CString key;
    key.Format(L"CSList%02d", index);
    return key;
}

} // namespace

// Sets the values that a load starts from. Under the "if set" rules a key missing from the file
// leaves the value given here, so changing a default here also changes what a file without that
// key leads to.
void CVeltranoApp::ResetProgramSettings()
{
    m_VersionNumber.Empty();

    m_DataPath.Empty();
    m_RecentProject.Empty();
    m_KeyPadBackGroundColor = kKeyPadBackGroundColor;
    m_KeyPadTextColor = kKeyPadTextColor;
    m_FirstLoadLanguage = 1;
    m_Language.Empty();
    m_CheckLanguageVersion = 1;
    m_TraceLog = 0;
    m_AutoReconnect = 0;
    m_PrefixCode = 0;
    m_AlphaNumericIds = 1;
    m_AlphaNumericCaseSensitive = 1;
    m_PointIDRangeMin = L"1";
    m_PointIDRangeMax.Empty();
    m_PointIDInterval = 1;
    m_PromptNewDesc = 1;
    m_ShowToolTips = 1;
    m_EncodingType = 0;
    m_ViewDebug = 0;
    m_LogAutoLocator = 0;
    m_ShowDatumWarnDlg = 1;
    m_AdminWordHash = kDefaultAdminWordHash;
    m_ScrollbarWidth = 1;
    m_StoreBaselinePnt = 1;

    m_DXFExportPoints = 1;
    m_DXFExportLines = 1;
    m_DXFExportContours = 1;
    m_DXFExportID = 0;
    m_DXFExportDesc = 0;
    m_DXFExportNote = 0;
    m_DXFExportElev = 0;
    m_DXFExportIDLayer = L"PNT_ID";
    m_DXFExportDescLayer = L"PNT_DESC";
    m_DXFExportNoteLayer = L"PNT_NOTE";
    m_DXFExportElevLayer = L"PNT_ELEV";
    m_DXFExportTextHgt = 0.2;

    m_DisplayTheme = 0;
    // The colour and the two levels belong together. The load derives the same levels, 255 and 0,
    // for a colour of 2, and the save writes only the colour.
    m_MapColour = 2;
    m_MapBackgroundLevel = 255;
    m_MapForegroundLevel = 0;
    m_ViewRes = 10;
    m_CoordinatesOriented = 0.0;
    m_HUDFontSize = 7;
    m_ObservationFontSize = 11;
    m_ObservationState = 0;
    m_LargeFont = 0;
    m_MenuShortcuts = 0;
    m_InstControls = 1;
    m_SIPType = 1;
    m_MapToolbar = 0;
    m_MapPointSelect = 1;
    m_MapLineSelect = 1;
    m_MapDxfSelect = 1;
    m_ExtendedEditEnable = 3;
    m_SurfaceColours = 1;
    m_LabelID = 1;
    m_LabelDesc = 0;
    m_LabelElev = 0;
    m_LabelLOD = 1;
    m_ResolutionTestH = 640;
    m_ResolutionTestV = 480;

    m_DefaultAutomap.Empty();
    // The starting occupied point has the id 1 and lies at 100, 100, 100. Clear comes first so
    // that nothing of an earlier point remains beside the fields set here.
    m_OcPnt.Clear();
    m_OcPnt.SetIdTxt(L"1");
    m_OcPnt.x = 100.0;
    m_OcPnt.y = 100.0;
    m_OcPnt.z = 100.0;
    m_BsPnt.Clear();
    m_DatumHorz = L"UTM83-11";
    m_ReferMeasPntDesc.Empty();
    m_DatumVertType = 0;
    m_DatumVertName.Empty();
    m_GeoCalcHorz1.Empty();
    m_GeoCalcHorz2.Empty();
    m_GeoCalcVert1.Empty();
    m_GeoCalcVert2.Empty();
    m_UseNewBrowse = 0;

    m_ConstInspEnable = 0;

    m_InstrumentType = 64;
    // The application owns this list. The pointer is set to null straight after the delete so that
    // no later use or second reset touches freed memory.
    delete m_pCoordSysList;
    m_pCoordSysList = nullptr;

    // The objects framekit code asks for exist from here on, each with the
    // defaults of its own constructor; the staking settings go back to
    // theirs.
    if (StkManager* stake = GetStakeManager())
        stake->ResetSettings();
    GetTraverseCtrl();
    GetUtil();
}

// Opens the file, applies its keys group by group to the application and its helper objects, and
// then releases the ini engine. The engine's functions take no handle and so share one set of
// groups: nothing called between loading and freeing the groups may itself load or save settings.
// A null path means the file in the program folder; another path is handed on to the save and to
// the profile migration.
void CVeltranoApp::LoadProgramSettings(LPCTSTR path, CSettingsXML* store)
{
    const CString file = path ? CString(path) : GetProgramDir() + L"\\Tessar.ini";
    // Saves that failed or were killed before their rename may have left
    // their temporary files beside the file.
    vl::file::RemoveStaleTemporaries(file);
    // Drops groups left from an earlier use, so that their keys cannot be taken for keys of this
    // file.
    config_freeAll();
    config_setIniFileName(file);
    if (config_openIniFile() != 1) {
        // No file yet: it is made at once from the values in memory.
        config_closeFile();
        // The save fills the same engine, so the file is closed first. Returning here skips the
        // migration below, which is reached only when a file could be opened.
        SaveProgramSettings(path);
        return;
    }

    if (config_loadAllGroups() == 1) {
        // A file with lines that cannot be read is kept aside before the
        // next save replaces it with what could be read.
        // An access word that cannot be read counts as damage too.
        const CString adminWord = config_getItemValue(kSettings, L"AdminWord");
        // An access word that is missing is not damage by itself, hence the two separate tests. A
        // file without the key and with no unreadable line loads quietly. With one unreadable line
        // and no key, the file counts as damaged and the word as lost. With one unreadable line
        // and a readable word, the file is copied aside but the word is still taken.
        const bool adminWordReadable = !adminWord.IsEmpty() && IsReadableAdminWordHash(adminWord);
        const bool damaged = config_unreadableLines() > 0 || (!adminWord.IsEmpty() && !adminWordReadable);
        // Has to run before anything can save, because a save rebuilds the file from memory and
        // the unreadable lines would be gone.
        if (damaged)
            KeepDamagedSettingsFile(file);
        // Each of these may be null, and the keys that belong to a missing object are then
        // skipped.
        CSurveyUtility* util = GetUtil();
        StkManager* stake = GetStakeManager();
        TraverseCtrl* traverse = GetTraverseCtrl();
        // Scratch variables for values that go through a setter. They are passed on only when a
        // rule has returned true or after a direct assignment, so what an earlier key left in them
        // is not used by mistake.
        int i = 0;
        double d = 0;
        LONG l = 0;
        CString text;

        // VERSION
        m_VersionNumber = config_getItemValue(kVersion, L"VersionNumber");

        // SETTINGS
        if (TextIfSet(kSettings, L"DataPath", text) || TextIfSet(kSettings, L"DataDir", text)) {
            if (text.Right(1) != L"\\")
                text += L"\\";
            m_DataPath = text;
        }
        TextIfSet(kSettings, L"RecentProject", m_RecentProject);
        LongIfSet(kSettings, L"KeyPadBackGroundColor", m_KeyPadBackGroundColor);
        LongIfSet(kSettings, L"KeyPadTextColor", m_KeyPadTextColor);
        // Two zeros would give text and background the same colour and so an unreadable key pad. A
        // single 0 is a valid choice and stays.
        if (m_KeyPadBackGroundColor == 0 && m_KeyPadTextColor == 0) {
            m_KeyPadBackGroundColor = kKeyPadBackGroundColor;
            m_KeyPadTextColor = kKeyPadTextColor;
        }
        BoolIfSet(kSettings, L"FirstLoadLanguage", m_FirstLoadLanguage);
        TextIfSet(kSettings, L"Language", m_Language);
        BoolIfSet(kSettings, L"CheckLanguageVersion", m_CheckLanguageVersion);
        BoolIfSet(kSettings, L"TraceLog", m_TraceLog);
        BoolIfSet(kSettings, L"AutoReconnect", m_AutoReconnect);
        BoolIfSet(kSettings, L"PrefixCode", m_PrefixCode);
        // Station format 0 is a value that can be stored, so the rule that looks at the text first
        // is used. The plain integer rule would pass over it.
        if (util && IntTextFirst(kSettings, L"StationFormat", i))
            util->SetStationFormat(i);
        if (stake) {
            RealIfSet(kSettings, L"StationInterval", stake->m_StationInterval);
            RealIfSet(kSettings, L"OffsetInterval", stake->m_OffsetInterval);
            BoolIfSet(kSettings, L"ForceTangential", stake->m_ForceTangential);
            BoolIfSet(kSettings, L"DynamicHorizontal", stake->m_DynamicHorizontal);
        }
        if (traverse) {
            i = config_getItemIntValue(kSettings, L"DefaultMeasureMode");
            // A missing key reads as 0 and is rejected here together with any other number, such
            // as 3; the mode in force then stays.
            if (i == 1 || i == 2)
                traverse->m_DefaultMeasureMode = i;
            BoolIfSet(kSettings, L"QuickMeasureMode", traverse->m_QuickMeasureMode);
            BoolIfSet(kSettings, L"TraverseReciprocate", traverse->m_TraverseReciprocate);
        }
        // The receiver settings are read only while their object exists. It must be created before
        // this load for the stored values to reach it.
        if (m_pG2) {
            BoolIfSet(kSettings, L"GPSOnPOZTagging", m_pG2->m_GPSOnPOZTagging);
            IntIfNonZero(kSettings, L"GPSLeapSecondValue", m_pG2->m_GPSLeapSecondValue);
            BoolIfSet(kSettings, L"GPSPromptRawLogging", m_pG2->m_GPSPromptRawLogging);
            BoolIfSet(kSettings, L"GPSSkipModemSetting", m_pG2->m_GPSSkipModemSetting);
            BoolIfSet(kSettings, L"GPSAdvancedSettings", m_pG2->m_GPSAdvancedSettings);
        }
        if (m_pRaw)
            BoolIfSet(kSettings, L"EP+Record", m_pRaw->m_EPRecord);
        if (m_pG2) {
            BoolIfSet(kSettings, L"ShowGPSRefSetup", m_pG2->m_ShowGPSRefSetup);
            BoolIfSet(kSettings, L"ShowGPSMeasureBtnDataAge", m_pG2->m_ShowGPSMeasureBtnDataAge);
        }
        if (util && IntIfNonZero(kSettings, L"CoordinateOrder", i))
            util->SetCoordinateOrder(i);
        BoolIfSet(kSettings, L"AlphaNumericIds", m_AlphaNumericIds);
        BoolIfSet(kSettings, L"AlphaNumericCaseSensitive", m_AlphaNumericCaseSensitive);
        {
            // Both ends start from the values in force and are handed over together, so a file
            // with only one of the keys still gives a complete range. With only PointIDRangeMin
            // stored, the present maximum goes along unchanged.
            CString rangeMin = m_PointIDRangeMin;
            CString rangeMax = m_PointIDRangeMax;
            TextIfSet(kSettings, L"PointIDRangeMin", rangeMin);
            TextIfSet(kSettings, L"PointIDRangeMax", rangeMax);
            SetPointIdRange(rangeMin, rangeMax, nullptr);
        }
        IntIfNonZero(kSettings, L"PointIDInterval", m_PointIDInterval);
        // 250000 becomes 100000 and -250000 becomes -100000. A 0 from the file never gets here
        // because of the rule above, so the test for 0 covers a value already held in memory. An
        // interval of 0 would give the same number again and again.
        m_PointIDInterval = std::clamp(m_PointIDInterval, -kMaxPointIdInterval, kMaxPointIdInterval);
        if (m_PointIDInterval == 0)
            m_PointIDInterval = 1;
        BoolIfSet(kSettings, L"PromptNewDesc", m_PromptNewDesc);
        if (m_pRaw) {
            BoolIfSet(kSettings, L"TimeStamp", m_pRaw->m_TimeStamp);
            BoolIfSet(kSettings, L"IncludeNotes", m_pRaw->m_IncludeNotes);
            // The raw file's cipher key (a file-format constant; never traced).
            // One the cipher cannot take is refused, and start-up says so.
            CString key;
            // The setter runs only for a key that is there; a missing or empty one leaves the
            // present key in force. On refusal just the file name is kept, which
            // DamagedSettingsMessage puts into its text.
            if (TextIfSet(kSettings, L"RawCipherKey", key) && !m_pRaw->SetCipherKey(key))
                m_CipherKeyRefused = file;
        }
        BoolIfSet(kSettings, L"ShowToolTips", m_ShowToolTips);
        // A missing key gives 0 here, which is also the value set by ResetProgramSettings.
        IntIfNotMinusOne(kSettings, L"EncodingType", m_EncodingType);
        BoolIfSet(kSettings, L"ViewDebug", m_ViewDebug);
        BoolIfSet(kSettings, L"LogAutoLocator", m_LogAutoLocator);
        if (traverse) {
            BoolIfSet(kSettings, L"ShowUseLastSetup", traverse->m_ShowUseLastSetup);
            if (BoolIfSet(kSettings, L"UseAssistantOnOpen", i))
                traverse->SetUseAssistantOnOpen(i);
        }
        BoolIfSet(kSettings, L"ShowDatumWarnDlg", m_ShowDatumWarnDlg);
        // The administrator's access word, kept only as its hash. One that
        // cannot be read, or is missing from a damaged file, is not taken:
        // the built-in word stays, and start-up says so.
        if (adminWordReadable)
            m_AdminWordHash = adminWord;
        else if (damaged)
            m_AdminWordLost = 1;
        IntIfNonZero(kSettings, L"ScrollbarWidth", m_ScrollbarWidth);
        // Taken without a test, so a file that lacks the key sets the check to 0.
        SetMemoryStatusCheck(config_getItemIntValue(kSettings, L"MemoryStatusCheck"));
        BoolIfSet(kSettings, L"StoreBaselinePnt", m_StoreBaselinePnt);

        // DXF
        BoolIfSet(kDxf, L"DXFExportPoints", m_DXFExportPoints);
        BoolIfSet(kDxf, L"DXFExportLines", m_DXFExportLines);
        BoolIfSet(kDxf, L"DXFExportContours", m_DXFExportContours);
        BoolIfSet(kDxf, L"DXFExportID", m_DXFExportID);
        BoolIfSet(kDxf, L"DXFExportDesc", m_DXFExportDesc);
        BoolIfSet(kDxf, L"DXFExportNote", m_DXFExportNote);
        BoolIfSet(kDxf, L"DXFExportElev", m_DXFExportElev);
        TextIfSet(kDxf, L"DXFExportIDLayer", m_DXFExportIDLayer);
        TextIfSet(kDxf, L"DXFExportDescLayer", m_DXFExportDescLayer);
        TextIfSet(kDxf, L"DXFExportNoteLayer", m_DXFExportNoteLayer);
        TextIfSet(kDxf, L"DXFExportElevLayer", m_DXFExportElevLayer);
        RealIfSet(kDxf, L"DXFExportTextHgt", m_DXFExportTextHgt);

        // DISPLAY
        m_DisplayTheme = config_getItemIntValue(kDisplay, L"DisplayTheme");
        // The older "WhiteBackground" comes first so that a "MapColour" wins.
        if (BoolIfSet(kDisplay, L"WhiteBackground", i)) {
            // A white background gives colour 2 with levels 255 and 0; any other stored value
            // gives colour 1 with the levels swapped.
            m_MapColour = i == 1 ? 2 : 1;
            m_MapBackgroundLevel = i == 1 ? 255 : 0;
            m_MapForegroundLevel = i == 1 ? 0 : 255;
        }
        // A colour found here replaces all three values set from the older key. Only 1 means a
        // dark background: 1 gives the levels 0 and 255, while 2 or any other number gives 255 and
        // 0.
        if (IntIfNonZero(kDisplay, L"MapColour", m_MapColour)) {
            m_MapBackgroundLevel = m_MapColour == 1 ? 0 : 255;
            m_MapForegroundLevel = m_MapColour == 1 ? 255 : 0;
        }
        if (IntIfNonZero(kDisplay, L"ViewRes", m_ViewRes))
            m_ViewRes = std::min(m_ViewRes, kMaxViewRes);
        // Goes through the setter rather than into the member, like the map selection switches
        // below; the rule still decides whether there is a value to set.
        if (RealIfSet(kDisplay, L"CoordinatesOriented", d))
            SetCoordinatesOriented(d);
        IntIfNonZero(kDisplay, L"HUDFontSize", m_HUDFontSize);
        IntIfNonZero(kDisplay, L"ObservationFontSize", m_ObservationFontSize);
        IntIfNotMinusOne(kDisplay, L"ObservationState", m_ObservationState);
        BoolIfSet(kDisplay, L"LargeFont", m_LargeFont);
        BoolIfSet(kDisplay, L"MenuShortcuts", m_MenuShortcuts);
        BoolIfSet(kDisplay, L"InstControls", m_InstControls);
        IntIfNonZero(kDisplay, L"SIPType", m_SIPType);
        BoolIfSet(kDisplay, L"MapToolbar", m_MapToolbar);
        if (BoolIfSet(kDisplay, L"MapPointSelect", i))
            SetMapPointSelect(i);
        if (BoolIfSet(kDisplay, L"MapLineSelect", i))
            SetMapLineSelect(i);
        if (BoolIfSet(kDisplay, L"MapDxfSelect", i))
            SetMapDxfSelect(i);
        IntIfNonZero(kDisplay, L"ExtendedEditEnable", m_ExtendedEditEnable);
        BoolIfSet(kDisplay, L"SurfaceColours", m_SurfaceColours);
        BoolIfSet(kDisplay, L"LabelID", m_LabelID);
        BoolIfSet(kDisplay, L"LabelDesc", m_LabelDesc);
        BoolIfSet(kDisplay, L"LabelElev", m_LabelElev);
        BoolIfSet(kDisplay, L"LabelLOD", m_LabelLOD);
        IntIfNonZero(kDisplay, L"ResolutionTestH", m_ResolutionTestH);
        IntIfNonZero(kDisplay, L"ResolutionTestV", m_ResolutionTestV);

        // DEFAULTS
        TextIfSet(kDefaults, L"DefaultAutomap", m_DefaultAutomap);
        if (util) {
            // The argument 1 addresses the program defaults. The set of the open project, number
            // 0, is not touched by the load. The integers use the rule that tests the text first,
            // so that a stored 0, for example a direction of 0, is taken.
            if (IntTextFirst(kDefaults, L"DefaultLengthUnit", i))
                util->SetUnitLen(i, 1);
            if (IntTextFirst(kDefaults, L"DefaultLengthPrec", i))
                util->SetPrecLen(i, 1);
            if (IntTextFirst(kDefaults, L"DefaultAngleUnit", i))
                util->SetUnitAng(i, 1);
            if (IntTextFirst(kDefaults, L"DefaultAnglePrec", i))
                util->SetPrecAng(i, 1);
            if (IntTextFirst(kDefaults, L"DefaultDirection", i))
                util->SetDirection(i, 1);
            if (BoolIfSet(kDefaults, L"DefaultCorr", i))
                util->SetRefractionCurvature(i, 1);
            if (RealIfSet(kDefaults, L"DefaultScale", d))
                util->SetScale(d, 1);
        }
        if (TextIfSet(kDefaults, L"OcID", text))
            m_OcPnt.SetIdTxt(text);
        // The description is taken even when the key is absent, so it becomes empty then, while
        // the id and the coordinates keep their values. For the backsight point below, the
        // description is read only together with an id, so a file without BsID leaves that point
        // as it was.
        m_OcPnt.SetDesc(config_getItemValue(kDefaults, L"OcDesc"));
        RealIfSet(kDefaults, L"OcX", m_OcPnt.x);
        RealIfSet(kDefaults, L"OcY", m_OcPnt.y);
        RealIfSet(kDefaults, L"OcZ", m_OcPnt.z);
        if (TextIfSet(kDefaults, L"BsID", text)) {
            m_BsPnt.SetIdTxt(text);
            m_BsPnt.SetDesc(config_getItemValue(kDefaults, L"BsDesc"));
        }
        if (TextIfSet(kDefaults, L"DatumHorz", text))
            SetDatumHorz(text);
        TextIfSet(kDefaults, L"ReferMeasPntDesc", m_ReferMeasPntDesc);
        if (TextIfSet(kDefaults, L"DatumVert", text)) {
            int type = 0;
            CString name;
            // Splits the stored text into a type and a name, the reverse of DescribeVerticalDatum
            // in the save. A change to the text's form has to be made on both sides.
            CGPSPosition::ParseVerticalDatum(text, &type, &name);
            SetDatumVert(type, name);
        }
        // The four calculator systems are set without a test: a missing key passes an empty text
        // on to the setter.
        SetGeoCalcHorz1(config_getItemValue(kDefaults, L"GeoCalcHorz1"));
        SetGeoCalcHorz2(config_getItemValue(kDefaults, L"GeoCalcHorz2"));
        SetGeoCalcVert1(config_getItemValue(kDefaults, L"GeoCalcVert1"));
        SetGeoCalcVert2(config_getItemValue(kDefaults, L"GeoCalcVert2"));
        BoolIfSet(kDefaults, L"UseNewBrowse", m_UseNewBrowse);
        // The heights use the real rule, so a stored height of 0.0 is loaded.
        if (m_pT2) {
            if (RealIfSet(kDefaults, L"HeightPrism", d))
                m_pT2->SetPrismHeight(d);
            if (RealIfSet(kDefaults, L"HeightRL", d))
                m_pT2->SetReflectorlessHeight(d);
            if (RealIfSet(kDefaults, L"HeightTemp", d))
                m_pT2->SetTemporaryHeight(d);
            if (IntIfNonZero(kDefaults, L"CurrentForesightIndex", i))
                m_pT2->SetForesightIndex(i);
            if (IntIfNonZero(kDefaults, L"CurrentBacksightIndex", i))
                m_pT2->SetBacksightIndex(i);
        }
        if (IntIfNonZero(kDefaults, L"DefaultRAWEncrypt", i))
            SetDefaultRawEncrypt(i);

        // SHORTCUTS
        if (m_pKeyMap) {
            BoolIfSet(kShortcuts, L"ShortcutsDisable", m_pKeyMap->m_ShortcutsDisable);
            // Only an action of the table may become the user button; a
            // hand-edited value that names none keeps the current action.
            if (IntIfNonZero(kShortcuts, L"UserButton", i) && CKeyMapDlg::IsTableAction(i))
                m_pKeyMap->m_UserButton = i;
            // A key's value is read from its last two characters; when they
            // are not hexadecimal the current key stays.
            for (int n = 0; n < CKeyMapDlg::GetActionCount(); ++n) {
                // The entry's name is also its key in the file. Renaming an entry of the table
                // therefore loses the user's stored key for that action, and the current one
                // stays.
                KeyMapEntry& entry = m_pKeyMap->m_LiveTable[n];
                if (TextIfSet(kShortcuts, entry.name, text))
                    CKeyMapDlg::ParseStoredKey(text, entry.key);
            }
        }

        // STAKING
        if (stake) {
            // These first six values are taken whatever the file holds. Without their keys the two
            // modes, the method and the added number fall to the engine's absent results, and the
            // prefix and suffix become empty.
            stake->m_RefModeTS = config_getItemIntValue(kStaking, L"RefModeTS");
            stake->m_RefModeGS = config_getItemIntValue(kStaking, L"RefModeGS");
            stake->SetStakeIDMethod(config_getItemIntValue(kStaking, L"StkPntIDMethod"));
            stake->SetStakeIDAdditiveNum(config_getItemLongValue(kStaking, L"StkPntIDAdditiveNum"));
            stake->SetStakeIDPrefix(config_getItemValue(kStaking, L"StkPntIDPrefixValue"));
            stake->SetStakeIDSuffix(config_getItemValue(kStaking, L"StkPntIDSuffixValue"));
            // The argument 1 has to be the same as in the getter calls of the save, for the
            // tolerance and for the compass threshold, so that the value read is the one that was
            // written.
            if (RealIfSet(kStaking, L"Tolerance", d))
                stake->SetTolerance(d, 1);
            if (RealIfSet(kStaking, L"CompassThreshold", d))
                stake->SetCompassThreshold(d, 1);
            i = config_getItemBoolValue(kStaking, L"AutoDisto");
            // The absent result -1 must not reach the member, which is used as a switch. Without a
            // key this one is off, whereas Turn3D and RoboticMode below are on.
            stake->m_AutoDisto = i == -1 ? 0 : i;
            if (RealIfSet(kStaking, L"CutSlope", d))
                stake->SetCutSlope(d);
            if (RealIfSet(kStaking, L"FillSlope", d))
                stake->SetFillSlope(d);
            stake->SetRefPnt(config_getItemValue(kStaking, L"RefPnt"));
            stake->SetRefLine1(config_getItemValue(kStaking, L"RefLine1"));
            stake->SetRefLine2(config_getItemValue(kStaking, L"RefLine2"));
            i = config_getItemBoolValue(kStaking, L"Turn3D");
            stake->m_Turn3D = i == -1 ? 1 : i;
            i = config_getItemBoolValue(kStaking, L"RoboticMode");
            stake->m_RoboticMode = i == -1 ? 1 : i;
            stake->m_LineMode = config_getItemIntValue(kStaking, L"LineMode");
            BoolIfSet(kStaking, L"FadeStakedOut", stake->m_FadeStakedOut);
            BoolIfSet(kStaking, L"ShowPointResultsDlg", stake->m_ShowPointResultsDlg);
            BoolIfSet(kStaking, L"ShowPointLayoutDlg", stake->m_ShowPointLayoutDlg);
            BoolIfSet(kStaking, L"StoreStakePoint", stake->m_StoreStakePoint);
            BoolIfSet(kStaking, L"ShowStakedStoredPoints", stake->m_ShowStakedStoredPoints);
            BoolIfSet(kStaking, L"UseStakeList", stake->m_UseStakeList);
            if (BoolIfSet(kStaking, L"SortStakeListById", i))
                stake->SetSortById(i);
            if (BoolIfSet(kStaking, L"SortStakeListByPath", i))
                stake->SetSortByPath(i);
            if (BoolIfSet(kStaking, L"FindNextNearest", i))
                stake->SetFindNextNearest(i);
            int found = 0;
            i = config_getItemIntValue(kStaking, L"StakeSystem", &found);
            // The found flag lets a stored 0 through, which the plain integer rule would skip. The
            // value -1 is excluded because the cast would turn it into the largest unsigned
            // number.
            if (found == 1 && i != -1)
                stake->SetStakeSystem(static_cast<unsigned>(i));
            // The three methods are stored as long values, so 0 can be loaded and -1 stands for a
            // missing key.
            if (LongIfSet(kStaking, L"StakeMethodPoint", l))
                stake->SetStakeMethodPoint(static_cast<int>(l));
            if (LongIfSet(kStaking, L"StakeMethodPointRoad", l))
                stake->SetStakeMethodPointRoad(static_cast<int>(l));
            if (LongIfSet(kStaking, L"StakeMethodLine", l))
                stake->SetStakeMethodLine(static_cast<int>(l));
        }

        // COORDSYSLIST
        {
            const int count = std::min(config_getItemIntValue(kCoordSysList, L"CSListCount"), kMaxCoordSysEntries);
            CStringArray* list = GetCoordSysList();
            // The list in memory is cleared only when the file announces entries. A missing count
            // reads as 0 and leaves the list alone.
            if (list && count > 0) {
                list->RemoveAll();
                for (int n = 0; n < count; ++n) {
                    // Gaps close up: with a count of 3 and an empty CSList01, the list gets two
                    // entries, and the next save writes them as CSList00 and CSList01 with a count
                    // of 2.
                    if (TextIfSet(kCoordSysList, CoordSysKeyName(n), text))
                        list->Add(text);
                }
            }
        }

        // CONSTRUCTION INSPECTION
        BoolIfSet(kInspection, L"Enable", m_ConstInspEnable);
    }
    // Reached also when the groups could not be loaded; the values in memory then stay as they
    // were. The engine is emptied so that the next load or save starts without these keys.
    config_freeAll();
    config_closeFile();

    // Profiles of the old GNSS groups move into the settings store, once.
    if (m_pG2)
        m_pG2->GetConfig()->MigrateIniProfiles(path, store ? store->GetBTDeviceCollection() : nullptr);
}

// Notes the file, its copy and the reason of a failed copy for the message shown later. Nothing is
// shown here, so the load goes on.
void CVeltranoApp::KeepDamagedSettingsFile(const CString& file)
{
    std::wstring why;
    const std::wstring copy = vl::file::KeepDamagedCopy(file, &why);
    m_DamagedSettings.push_back({file, CString(copy.c_str()), CString(why.c_str())});
}

CString CVeltranoApp::DamagedSettingsMessage() const
{
    // Collects one paragraph for each damaged file, then one for a lost access word and one for a
    // refused cipher key. The result is empty when there is nothing to report.
    std::wstring text;
    for (const DamagedSettingsFile& f : m_DamagedSettings) {
        // The blank line goes before a paragraph, and only when text is already there. Two damaged
        // files and a lost access word thus give three paragraphs with two separators, none at the
        // start or the end.
        if (!text.empty())
            text += L"\r\n\r\n";
        // An empty copy name marks a copy that failed; the text then gives the reason instead of
        // the name.
        if (!f.copy.IsEmpty())
            text += vl::app::FormatText(vl::res::LoadText(IDS_SETTINGS_DAMAGED), {f.file.GetString(), f.copy.GetString()});
        else
            text += vl::app::FormatText(vl::res::LoadText(IDS_SETTINGS_DAMAGED_NO_COPY),
                                        {f.file.GetString(), f.copyError.GetString()});
    }
    if (m_AdminWordLost) {
        if (!text.empty())
            text += L"\r\n\r\n";
        text += vl::res::LoadText(IDS_ADMIN_WORD_LOST);
    }
    if (!m_CipherKeyRefused.IsEmpty()) {
        if (!text.empty())
            text += L"\r\n\r\n";
        text += vl::app::FormatText(vl::res::LoadText(IDS_CIPHER_KEY_REFUSED), {m_CipherKeyRefused.GetString()});
    }
    return CString(text.c_str());
}

void CVeltranoApp::ReportUnsavedFile(const CString& file, int error)
{
    // An error number of 0 would make strerror describe success, so a failure that left no number
    // is reported as a general input/output error. The narrow text is converted to a wide one for
    // the message.
    const std::wstring reason = vl::enc::FromUtf8(std::strerror(error ? error : EIO));
    vl::app::ShowStartupMessage(vl::app::FormatText(vl::res::LoadText(IDS_FILE_NOT_SAVED), {file.GetString(), reason}),
                                MB_OK | MB_ICONERROR);
}

// Rebuilds the whole ini file from memory, then writes it in one go at the end. It also makes the
// settings store save its own file, and reports either file that could not be written. The given
// path applies to the ini file alone; Settings.xml always belongs to the program folder.
void CVeltranoApp::SaveProgramSettings(LPCTSTR path)
{
    const CString file = path ? CString(path) : GetProgramDir() + L"\\Tessar.ini";
    CSurveyUtility* util = GetUtil();
    StkManager* stake = GetStakeManager();
    TraverseCtrl* traverse = GetTraverseCtrl();
    // Keys still held from an earlier use would otherwise be written along with the new ones.
    config_freeAll();
    config_setIniFileName(file);

    // The text of the running program is written, not m_VersionNumber, which holds what the load
    // found. An unattended run leaves the key out altogether, and as the file is rebuilt, the next
    // load then finds an empty version.
    if (!m_bUnattended)
        config_setItemValue(kVersion, L"VersionNumber", GetVersionText());

    // SETTINGS
    config_setItemValue(kSettings, L"DataPath", m_DataPath);
    config_setItemValue(kSettings, L"RecentProject", m_RecentProject);
    config_setItemLongValue(kSettings, L"KeyPadBackGroundColor", m_KeyPadBackGroundColor);
    config_setItemLongValue(kSettings, L"KeyPadTextColor", m_KeyPadTextColor);
    config_setItemBoolValue(kSettings, L"FirstLoadLanguage", m_FirstLoadLanguage);
    config_setItemValue(kSettings, L"Language", m_Language);
    config_setItemBoolValue(kSettings, L"CheckLanguageVersion", m_CheckLanguageVersion);
    config_setItemBoolValue(kSettings, L"TraceLog", m_TraceLog);
    config_setItemBoolValue(kSettings, L"AutoReconnect", m_AutoReconnect);
    config_setItemBoolValue(kSettings, L"PrefixCode", m_PrefixCode);
    // Keys of an object that does not exist are left out. Since nothing is carried over from the
    // old file, their stored values are gone after this save; the helper objects should therefore
    // exist before it runs.
    if (util)
        config_setItemIntValue(kSettings, L"StationFormat", util->GetStationFormat());
    if (stake) {
        config_setItemDblValue(kSettings, L"StationInterval", stake->m_StationInterval);
        config_setItemDblValue(kSettings, L"OffsetInterval", stake->m_OffsetInterval);
        config_setItemBoolValue(kSettings, L"ForceTangential", stake->m_ForceTangential);
        config_setItemBoolValue(kSettings, L"DynamicHorizontal", stake->m_DynamicHorizontal);
    }
    if (traverse) {
        config_setItemIntValue(kSettings, L"DefaultMeasureMode", traverse->m_DefaultMeasureMode);
        config_setItemBoolValue(kSettings, L"QuickMeasureMode", traverse->m_QuickMeasureMode);
        config_setItemBoolValue(kSettings, L"TraverseReciprocate", traverse->m_TraverseReciprocate);
    }
    if (m_pG2) {
        config_setItemBoolValue(kSettings, L"GPSOnPOZTagging", m_pG2->m_GPSOnPOZTagging);
        config_setItemIntValue(kSettings, L"GPSLeapSecondValue", m_pG2->m_GPSLeapSecondValue);
        config_setItemBoolValue(kSettings, L"GPSPromptRawLogging", m_pG2->m_GPSPromptRawLogging);
        config_setItemBoolValue(kSettings, L"GPSSkipModemSetting", m_pG2->m_GPSSkipModemSetting);
        config_setItemBoolValue(kSettings, L"GPSAdvancedSettings", m_pG2->m_GPSAdvancedSettings);
    }
    if (m_pRaw)
        config_setItemBoolValue(kSettings, L"EP+Record", m_pRaw->m_EPRecord);
    if (m_pG2) {
        config_setItemBoolValue(kSettings, L"ShowGPSRefSetup", m_pG2->m_ShowGPSRefSetup);
        config_setItemBoolValue(kSettings, L"ShowGPSMeasureBtnDataAge", m_pG2->m_ShowGPSMeasureBtnDataAge);
    }
    if (util)
        config_setItemIntValue(kSettings, L"CoordinateOrder", util->GetCoordinateOrder());
    config_setItemBoolValue(kSettings, L"AlphaNumericIds", m_AlphaNumericIds);
    config_setItemBoolValue(kSettings, L"AlphaNumericCaseSensitive", m_AlphaNumericCaseSensitive);
    config_setItemValue(kSettings, L"PointIDRangeMin", m_PointIDRangeMin);
    config_setItemValue(kSettings, L"PointIDRangeMax", m_PointIDRangeMax);
    config_setItemIntValue(kSettings, L"PointIDInterval", m_PointIDInterval);
    config_setItemBoolValue(kSettings, L"PromptNewDesc", m_PromptNewDesc);
    if (m_pRaw) {
        config_setItemBoolValue(kSettings, L"TimeStamp", m_pRaw->m_TimeStamp);
        config_setItemBoolValue(kSettings, L"IncludeNotes", m_pRaw->m_IncludeNotes);
        config_setItemValue(kSettings, L"RawCipherKey", m_pRaw->GetCipherKey());
    }
    config_setItemBoolValue(kSettings, L"ShowToolTips", m_ShowToolTips);
    config_setItemIntValue(kSettings, L"EncodingType", m_EncodingType);
    config_setItemBoolValue(kSettings, L"ViewDebug", m_ViewDebug);
    config_setItemBoolValue(kSettings, L"LogAutoLocator", m_LogAutoLocator);
    if (traverse) {
        config_setItemBoolValue(kSettings, L"ShowUseLastSetup", traverse->m_ShowUseLastSetup);
        config_setItemBoolValue(kSettings, L"UseAssistantOnOpen", traverse->GetUseAssistantOnOpen());
    }
    config_setItemBoolValue(kSettings, L"ShowDatumWarnDlg", m_ShowDatumWarnDlg);
    // After an unreadable access word was refused, this writes the hash in force over it. The old
    // text then survives only in the copy kept by KeepDamagedSettingsFile.
    config_setItemValue(kSettings, L"AdminWord", m_AdminWordHash);
    config_setItemIntValue(kSettings, L"ScrollbarWidth", m_ScrollbarWidth);
    config_setItemIntValue(kSettings, L"MemoryStatusCheck", GetMemoryStatusCheck());
    config_setItemBoolValue(kSettings, L"StoreBaselinePnt", m_StoreBaselinePnt);

    // DXF
    config_setItemBoolValue(kDxf, L"DXFExportPoints", m_DXFExportPoints);
    config_setItemBoolValue(kDxf, L"DXFExportLines", m_DXFExportLines);
    config_setItemBoolValue(kDxf, L"DXFExportContours", m_DXFExportContours);
    config_setItemBoolValue(kDxf, L"DXFExportID", m_DXFExportID);
    config_setItemBoolValue(kDxf, L"DXFExportDesc", m_DXFExportDesc);
    config_setItemBoolValue(kDxf, L"DXFExportNote", m_DXFExportNote);
    config_setItemBoolValue(kDxf, L"DXFExportElev", m_DXFExportElev);
    config_setItemValue(kDxf, L"DXFExportIDLayer", m_DXFExportIDLayer);
    config_setItemValue(kDxf, L"DXFExportDescLayer", m_DXFExportDescLayer);
    config_setItemValue(kDxf, L"DXFExportNoteLayer", m_DXFExportNoteLayer);
    config_setItemValue(kDxf, L"DXFExportElevLayer", m_DXFExportElevLayer);
    config_setItemDblValue(kDxf, L"DXFExportTextHgt", m_DXFExportTextHgt);

    // DISPLAY
    config_setItemIntValue(kDisplay, L"DisplayTheme", m_DisplayTheme);
    // The two map levels are not stored, because the load derives them from this number.
    config_setItemIntValue(kDisplay, L"MapColour", m_MapColour);
    config_setItemIntValue(kDisplay, L"ViewRes", m_ViewRes);
    config_setItemDblValue(kDisplay, L"CoordinatesOriented", m_CoordinatesOriented);
    config_setItemIntValue(kDisplay, L"HUDFontSize", m_HUDFontSize);
    config_setItemIntValue(kDisplay, L"ObservationFontSize", m_ObservationFontSize);
    config_setItemIntValue(kDisplay, L"ObservationState", m_ObservationState);
    config_setItemBoolValue(kDisplay, L"LargeFont", m_LargeFont);
    config_setItemBoolValue(kDisplay, L"MenuShortcuts", m_MenuShortcuts);
    config_setItemBoolValue(kDisplay, L"InstControls", m_InstControls);
    config_setItemIntValue(kDisplay, L"SIPType", m_SIPType);
    config_setItemBoolValue(kDisplay, L"MapToolbar", m_MapToolbar);
    config_setItemBoolValue(kDisplay, L"MapPointSelect", m_MapPointSelect);
    config_setItemBoolValue(kDisplay, L"MapLineSelect", m_MapLineSelect);
    config_setItemBoolValue(kDisplay, L"MapDxfSelect", m_MapDxfSelect);
    config_setItemIntValue(kDisplay, L"ExtendedEditEnable", m_ExtendedEditEnable);
    config_setItemBoolValue(kDisplay, L"SurfaceColours", m_SurfaceColours);
    config_setItemBoolValue(kDisplay, L"LabelID", m_LabelID);
    config_setItemBoolValue(kDisplay, L"LabelDesc", m_LabelDesc);
    config_setItemBoolValue(kDisplay, L"LabelElev", m_LabelElev);
    config_setItemBoolValue(kDisplay, L"LabelLOD", m_LabelLOD);
    config_setItemIntValue(kDisplay, L"ResolutionTestH", m_ResolutionTestH);
    config_setItemIntValue(kDisplay, L"ResolutionTestV", m_ResolutionTestV);

    // DEFAULTS
    config_setItemValue(kDefaults, L"DefaultAutomap", m_DefaultAutomap);
    if (util) {
        // Set 1 again, the program defaults. Project units in set 0 are no part of this file.
        config_setItemIntValue(kDefaults, L"DefaultLengthUnit", util->GetUnitLen(1));
        config_setItemIntValue(kDefaults, L"DefaultLengthPrec", util->GetPrecLen(1));
        config_setItemIntValue(kDefaults, L"DefaultAngleUnit", util->GetUnitAng(1));
        config_setItemIntValue(kDefaults, L"DefaultAnglePrec", util->GetPrecAng(1));
        config_setItemIntValue(kDefaults, L"DefaultDirection", util->GetDirection(1));
        config_setItemBoolValue(kDefaults, L"DefaultCorr", util->GetRefractionCurvature(1));
        config_setItemDblValue(kDefaults, L"DefaultScale", util->GetScale(1));
    }
    config_setItemValue(kDefaults, L"OcID", m_OcPnt.GetIdTxt());
    config_setItemValue(kDefaults, L"OcDesc", m_OcPnt.GetDesc());
    config_setItemDblValue(kDefaults, L"OcX", m_OcPnt.x);
    config_setItemDblValue(kDefaults, L"OcY", m_OcPnt.y);
    config_setItemDblValue(kDefaults, L"OcZ", m_OcPnt.z);
    // With an empty id the key is written empty, and the next load then passes over both the id
    // and the description of the backsight point.
    config_setItemValue(kDefaults, L"BsID", m_BsPnt.GetIdTxt());
    config_setItemValue(kDefaults, L"BsDesc", m_BsPnt.GetDesc());
    config_setItemValue(kDefaults, L"DatumHorz", GetDefaultCoordSys());
    config_setItemValue(kDefaults, L"ReferMeasPntDesc", m_ReferMeasPntDesc);
    {
        // The type and the name are joined into a single text, since the file has one key for
        // both. ParseVerticalDatum takes it apart again on load.
        CString datumVert;
        CGPSPosition::DescribeVerticalDatum(m_DatumVertType, GetVerticalDatumName(), m_DatumHorz, 1, &datumVert);
        config_setItemValue(kDefaults, L"DatumVert", datumVert);
    }
    config_setItemValue(kDefaults, L"GeoCalcHorz1", GetGeoCalcCoordSys1());
    config_setItemValue(kDefaults, L"GeoCalcHorz2", GetGeoCalcCoordSys2());
    config_setItemValue(kDefaults, L"GeoCalcVert1", m_GeoCalcVert1);
    config_setItemValue(kDefaults, L"GeoCalcVert2", m_GeoCalcVert2);
    config_setItemBoolValue(kDefaults, L"UseNewBrowse", 0);
    if (m_pT2) {
        config_setItemDblValue(kDefaults, L"HeightPrism", m_pT2->GetPrismHeight());
        config_setItemDblValue(kDefaults, L"HeightRL", m_pT2->GetReflectorlessHeight());
        config_setItemDblValue(kDefaults, L"HeightTemp", m_pT2->GetTemporaryHeight());
        config_setItemIntValue(kDefaults, L"CurrentForesightIndex", m_pT2->GetForesightIndex());
        config_setItemIntValue(kDefaults, L"CurrentBacksightIndex", m_pT2->GetBacksightIndex());
    }
    config_setItemIntValue(kDefaults, L"DefaultRAWEncrypt", GetDefaultRawEncrypt());

    // SHORTCUTS
    if (m_pKeyMap) {
        config_setItemBoolValue(kShortcuts, L"ShortcutsDisable", m_pKeyMap->m_ShortcutsDisable);
        config_setItemIntValue(kShortcuts, L"UserButton", m_pKeyMap->m_UserButton);
        for (int n = 0; n < CKeyMapDlg::GetActionCount(); ++n) {
            const KeyMapEntry& entry = m_pKeyMap->m_LiveTable[n];
            CString code;
            // Two digits are needed because the load reads the last two characters. A key code of
            // 9 is written as 0x09; written as 0x9 it would end in x9, which is not hexadecimal,
            // and the key would not be taken back. For the same reason a code must not exceed
            // 0xFF.
            code.Format(L"0x%02X", entry.key);
            config_setItemValue(kShortcuts, entry.name, code);
        }
    }

    // STAKING
    if (stake) {
        config_setItemIntValue(kStaking, L"RefModeTS", stake->m_RefModeTS);
        config_setItemIntValue(kStaking, L"RefModeGS", stake->m_RefModeGS);
        config_setItemIntValue(kStaking, L"StkPntIDMethod", stake->GetStakeIDMethod());
        config_setItemLongValue(kStaking, L"StkPntIDAdditiveNum", stake->GetStakeIDAdditiveNum());
        config_setItemValue(kStaking, L"StkPntIDPrefixValue", stake->GetStakeIDPrefix());
        config_setItemValue(kStaking, L"StkPntIDSuffixValue", stake->GetStakeIDSuffix());
        // Reads the values with the argument 1 that the load passes to the setters.
        config_setItemDblValue(kStaking, L"Tolerance", stake->GetTolerance(1));
        config_setItemDblValue(kStaking, L"CompassThreshold", stake->GetCompassThreshold(1));
        config_setItemBoolValue(kStaking, L"AutoDisto", stake->m_AutoDisto);
        config_setItemDblValue(kStaking, L"CutSlope", stake->m_CutSlope);
        config_setItemDblValue(kStaking, L"FillSlope", stake->m_FillSlope);
        config_setItemValue(kStaking, L"RefPnt", stake->GetRefPnt());
        config_setItemValue(kStaking, L"RefLine1", stake->GetRefLine1());
        config_setItemValue(kStaking, L"RefLine2", stake->GetRefLine2());
        config_setItemBoolValue(kStaking, L"Turn3D", stake->m_Turn3D);
        config_setItemBoolValue(kStaking, L"RoboticMode", stake->m_RoboticMode);
        config_setItemIntValue(kStaking, L"LineMode", stake->m_LineMode);
        config_setItemBoolValue(kStaking, L"FadeStakedOut", stake->m_FadeStakedOut);
        config_setItemBoolValue(kStaking, L"ShowPointResultsDlg", stake->m_ShowPointResultsDlg);
        config_setItemBoolValue(kStaking, L"ShowPointLayoutDlg", stake->m_ShowPointLayoutDlg);
        config_setItemBoolValue(kStaking, L"StoreStakePoint", stake->m_StoreStakePoint);
        config_setItemBoolValue(kStaking, L"ShowStakedStoredPoints", stake->m_ShowStakedStoredPoints);
        config_setItemBoolValue(kStaking, L"UseStakeList", stake->m_UseStakeList);
        config_setItemBoolValue(kStaking, L"SortStakeListById", stake->m_SortStakeListById);
        config_setItemBoolValue(kStaking, L"SortStakeListByPath", stake->m_SortStakeListByPath);
        config_setItemBoolValue(kStaking, L"FindNextNearest", stake->m_FindNextNearest);
        config_setItemIntValue(kStaking, L"StakeSystem", stake->GetStakeSystem());
        config_setItemLongValue(kStaking, L"StakeMethodPoint", stake->m_StakeMethodPoint);
        config_setItemLongValue(kStaking, L"StakeMethodPointRoad", stake->m_StakeMethodPointRoad);
        config_setItemLongValue(kStaking, L"StakeMethodLine", stake->m_StakeMethodLine);
    }

    // COORDSYSLIST
    if (CStringArray* list = GetCoordSysList()) {
        // The count is the list's real size. Entries are numbered from 0 without gaps, as the load
        // looks up exactly the numbers below the count.
        const int count = static_cast<int>(list->GetSize());
        config_setItemIntValue(kCoordSysList, L"CSListCount", count);
        for (int n = 0; n < count; ++n)
            config_setItemValue(kCoordSysList, CoordSysKeyName(n), list->GetAt(n));
    }

    // CONSTRUCTION INSPECTION
    config_setItemBoolValue(kInspection, L"Enable", 0);

    // The driver hands its settings to the store and saves "Settings.xml".
    if (m_pT2)
        m_pT2->StoreSettings();
    else if (CSettingsXML* settings = GetSettingsXML())
        settings->Save();
    // The store is asked for its error after either way of saving above. A failure is reported and
    // the ini file is still written below.
    if (CSettingsXML* settings = GetSettingsXML(); settings && settings->GetLastSaveError() != 0)
        ReportUnsavedFile(GetProgramDir() + L"\\Settings.xml", settings->GetLastSaveError());

    // The groups are written only when the file could be opened for writing; either step can make
    // the save fail.
    const bool saved = config_openIniFileForWrite() == 1 && config_wrtAllGroupsToIniFile() == 1;
    // Fetched before the engine is emptied and closed, so that the number belongs to the write
    // itself and not to the cleaning up.
    const int error = config_lastWriteError();
    config_freeAll();
    config_closeFile();
    // Reported last, when the engine is already released, so the message does not appear while the
    // file is still open.
    if (!saved)
        ReportUnsavedFile(file, error);
}
