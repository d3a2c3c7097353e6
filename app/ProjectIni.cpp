// The project settings file "<project>.ini": its reader and writer, and the
// document's operations that hand them the project's objects.
//
// The file is read and written through framekit's config_ functions, which
// hold one set of groups for one file at a time; every use below runs the
// whole sequence (name, open, read or set, free, close) before anything else
// can use them, and no message is shown in between.
#include "ProjectIni.h"

#include "3DSettingsDlg.h"
#include "BackGndMgrDlg.h"
#include "ConfigIni.h"
#include "Encoding.h"
#include "GroupCodeEngine.h"
#include "KWDialog.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "Startup.h"
#include "SurfaceMgrDlg.h"
#include "SurveyUtilityBase.h"
#include "TscStat.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace vl::projini {
namespace {

constexpr const wchar_t* kGroupVersion = L"VERSION";
constexpr const wchar_t* kGroupFiles = L"FILES";
constexpr const wchar_t* kGroupJob = L"JOB";
constexpr const wchar_t* kGroupSettings = L"SETTINGS";
constexpr const wchar_t* kGroupLayers = L"LAYERS";
constexpr const wchar_t* kGroupCodeGroups = L"CODEGROUPS";

// Project type written for every project.
constexpr const wchar_t* kProjectType = L"VL2004";

// The JOB keys, in the order of the job record's texts.
constexpr const wchar_t* kJobKeys[TscStat::JOB_TEXT_COUNT] = {
    L"CrewMembers", L"InstrumentName", L"InstrumentSN", L"Temperature",
    L"Pressure",    L"PPM",            L"Note1",        L"Note2",
};

// Older length-unit names of "Units" and the length unit each stands for.
struct OldUnit {
    const wchar_t* name;
    int unit;
};
constexpr OldUnit kOldUnits[] = {
    {L"METERS", 1},
    {L"FEET", 2},
    {L"USFEET", 4},
};

// Indexes 00 to 99 are read even when some are empty (older writers left
// gaps); past them the layers continue until the first missing index, so
// that a project with more than 100 layers keeps all of them.
constexpr int kLayerGapIndexes = 100;

// Extension of surface files; every other layer file is a background layer.
constexpr const wchar_t* kSurfaceExtension = L".dfb";

// Sound kind of the messages.
constexpr int kPromptSound = 4;

void ShowMessage(const CString& message)
{
    CPrompt prompt(IDS_PROMPT_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, CString(), L"", CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

void CloseIni()
{
    config_freeAll();
    config_closeFile();
}

CString IndexedKey(const wchar_t* prefix, int index)
{
    CString key;
    key.Format(L"%s%02d", prefix, index);
    return key;
}

CString CodeGroupName(int number)
{
    return IndexedKey(L"CODEGROUP", number);
}

// The file-name part of a path (after the last "\", "/" or ":").
CString FileNamePart(const CString& path)
{
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        const wchar_t c = path[i];
        if (c == L'\\' || c == L'/' || c == L':')
            cut = i;
    }
    return path.Mid(cut + 1);
}

// The extension of a file name with its dot, in lower case ("" without one).
CString LowerExtension(const CString& name)
{
    const int dot = name.ReverseFind(L'.');
    if (dot < 0)
        return CString();
    CString ext = name.Mid(dot);
    ext.MakeLower();
    return ext;
}

// Adds one map layer from the file: a bare name lies in the project folder;
// surface files go to the surface manager, all others are background layers.
void AddLayer(const Holders& holders, const CString& stored, const CString& config)
{
    // The feature-code group's entry is no file: it keeps its value.
    if (stored == CBackGndMgrDlg::kCodeGroupPath) {
        if (holders.layers)
            holders.layers->ReloadFile(stored, stored, L"", config);
        return;
    }
    // A bare name or a path relative to the project folder lies below it.
    CString path = stored;
    const CString name = FileNamePart(stored);
    const bool absolute = !stored.IsEmpty() && (stored[0] == L'\\' || stored[0] == L'/' || stored.Find(L':') >= 0);
    if (!absolute)
        path = holders.files->GetProjectFile(1) + stored;
    const CString ext = LowerExtension(name);
    if (ext == kSurfaceExtension) {
        if (holders.surfaces)
            holders.surfaces->LoadSurfaceFile(path, name, ext, config);
    } else if (holders.layers) {
        holders.layers->ReloadFile(path, name, ext, config);
    }
}

void ReadFilesPart(const Holders& holders, const CString& version, CString& refused)
{
    CProjectFiles& files = *holders.files;
    // Only files with a version name their automap file; older ones keep
    // the default name. A name that is not a bare file name in the project
    // folder is refused by CProjectFiles; the default name is used then.
    if (!version.IsEmpty()) {
        const CString automap = config_getItemValue(kGroupFiles, L"FCF");
        if (!files.SetAutomapFile(automap)) {
            files.SetAutomapFile(L"");
            refused += automap + L"\n";
        }
    }
    const CString feature = config_getItemValue(kGroupFiles, L"FEATURELIST");
    if (!files.SetFeatureFile(feature)) {
        files.SetFeatureFile(L"");
        refused += feature + L"\n";
    }
    const CString raw = config_getItemValue(kGroupFiles, L"RAW");
    const int rawRefused = files.SetRawFile(raw) ? 0 : 1;
    if (rawRefused)
        files.SetRawFile(L"");
    files.SetRawEncrypt(config_getItemIntValue(kGroupFiles, L"RAWEncrypt"));

    // A named raw file with no stored encryption is a plain named file (3);
    // without a named raw file the default plain file is used (1).
    if (files.IsRawAssigned()) {
        if (files.GetRawEncrypt() == 0)
            files.SetRawEncrypt(CProjectFiles::RAW_PLAIN_NAMED);
    } else {
        files.SetRawEncrypt(CProjectFiles::RAW_PLAIN);
    }
    if (rawRefused)
        refused += raw + L"\n";

    const CString units = config_getItemValue(kGroupFiles, L"Units");
    if (!units.IsEmpty() && holders.util) {
        for (const OldUnit& old : kOldUnits)
            if (units.CompareNoCase(old.name) == 0)
                holders.util->SetUnitLen(old.unit, 0);
    }
}

void ReadJob(const Holders& holders)
{
    if (!holders.job)
        return;
    for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i)
        holders.job->SetJobText(i, config_getItemValue(kGroupJob, kJobKeys[i]));
}

void ReadSettings(const Holders& holders)
{
    if (CSurveyUtilityBase* util = holders.util) {
        int found = 0;
        int value = config_getItemIntValue(kGroupSettings, L"LengthUnit", &found);
        if (found)
            util->SetUnitLen(value, 0);
        value = config_getItemIntValue(kGroupSettings, L"LengthPrec", &found);
        if (found)
            util->SetPrecLen(value, 0);
        value = config_getItemIntValue(kGroupSettings, L"AngleUnit", &found);
        if (found)
            util->SetUnitAng(value, 0);
        value = config_getItemIntValue(kGroupSettings, L"AnglePrec", &found);
        if (found)
            util->SetPrecAng(value, 0);
    }
    if (C3DSettingsDlg* grid = holders.grid) {
        const auto readGrid = [](const wchar_t* key, double& member) {
            const double value = config_getItemDblValue(kGroupSettings, key);
            if (value != CONFIG_UNSET_DOUBLE)
                member = value;
        };
        readGrid(L"GridHorzOriginX", grid->m_GridHorzOriginX);
        readGrid(L"GridHorzOriginY", grid->m_GridHorzOriginY);
        readGrid(L"GridHorzOriginZ", grid->m_GridHorzOriginZ);
        readGrid(L"GridHorzLengthX", grid->m_GridHorzLengthX);
        readGrid(L"GridHorzLengthY", grid->m_GridHorzLengthY);
        readGrid(L"GridHorzIntervalX", grid->m_GridHorzIntervalX);
        readGrid(L"GridHorzIntervalY", grid->m_GridHorzIntervalY);
    }
}

void ReadLayers(const Holders& holders)
{
    // Older files name one LandXML and one DXF background in FILES.
    CString landXml = config_getItemValue(kGroupFiles, L"LXML");
    if (landXml.IsEmpty())
        landXml = config_getItemValue(kGroupFiles, L"LandXML");
    if (!landXml.IsEmpty())
        AddLayer(holders, landXml, CString());
    const CString dxf = config_getItemValue(kGroupFiles, L"DXF");
    if (!dxf.IsEmpty())
        AddLayer(holders, dxf, CString());

    for (int index = 0;; ++index) {
        const CString file = config_getItemValue(kGroupLayers, IndexedKey(L"File", index));
        if (file.IsEmpty()) {
            if (index < kLayerGapIndexes)
                continue;
            break;
        }
        AddLayer(holders, file, config_getItemValue(kGroupLayers, IndexedKey(L"Conf", index)));
    }
}

void ReadCodeGroups(const Holders& holders)
{
    CGroupCodeEngine* engine = holders.groups;
    if (!engine)
        return;
    engine->Clear();
    int countFound = 0;
    const int count = config_getItemIntValue(kGroupCodeGroups, L"GroupCount", &countFound);
    // The counts come from the file: groups and items are read until one is
    // missing or the count is reached, whichever comes first, so an absurd
    // count never loops past what the file holds.
    for (int number = 1; number <= count; ++number) {
        const CString section = CodeGroupName(number);
        if (!config_hasGroup(section))
            break;
        const CString name = config_getItemValue(section, L"Name");
        const int pattern = config_getItemIntValue(section, L"Pattern");
        const int showPanel = config_getItemBoolValue(section, L"ShowPanel");
        const int currentItem = config_getItemIntValue(section, L"CurrentItem");
        CGroupCodeCollect& groups = engine->GetGroups();
        CGroupCodeGroup* group = nullptr;
        if (!groups.AddGroup(name, &group, nullptr, nullptr))
            continue;
        group->SetCodePattern(pattern);
        if (showPanel != -1)
            group->SetShowPanel(showPanel);
        const int items = config_getItemIntValue(section, L"ItemCount");
        for (int i = 1; i <= items; ++i) {
            const CString key = IndexedKey(L"Item", i);
            if (!config_hasItem(section, key))
                break;
            CString code;
            int line = 0;
            int figure = 0;
            SplitCodeItem(config_getItemValue(section, key), code, line, figure);
            CGroupCodeItem* item = nullptr;
            if (group->AddItem(code, line, &item, nullptr)) {
                CString refused;
                item->AssignFigure(group, figure, &refused);
            }
        }
        group->SetCurrentIndex(currentItem);
    }
    engine->GetGroups().SetCurrentGroup(config_getItemIntValue(kGroupCodeGroups, L"ActiveGroup"));
    if (!countFound)
        engine->SetDefaults();
}

void SetValues(const Holders& holders)
{
    const CProjectFiles& files = *holders.files;
    config_setItemValue(kGroupVersion, L"VersionNumber", holders.version);

    config_setItemValue(kGroupFiles, L"ProjectType", kProjectType);
    config_setItemValue(kGroupFiles, L"FCF", files.GetAutomapFile(0));
    config_setItemValue(kGroupFiles, L"FEATURELIST", files.GetFeatureFile(1));
    config_setItemValue(kGroupFiles, L"RAW", files.GetRawFile(0));
    config_setItemIntValue(kGroupFiles, L"RAWEncrypt", files.GetRawEncrypt());

    if (holders.job)
        for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i)
            config_setItemValue(kGroupJob, kJobKeys[i], holders.job->GetJobText(i));

    if (const CSurveyUtilityBase* util = holders.util) {
        config_setItemIntValue(kGroupSettings, L"LengthUnit", util->GetUnitLen(0));
        config_setItemIntValue(kGroupSettings, L"LengthPrec", util->GetPrecLen(0));
        config_setItemIntValue(kGroupSettings, L"AngleUnit", util->GetUnitAng(0));
        config_setItemIntValue(kGroupSettings, L"AnglePrec", util->GetPrecAng(0));
    }
    if (const C3DSettingsDlg* grid = holders.grid; grid && grid->m_GridHorzOriginX != CONFIG_UNSET_DOUBLE) {
        config_setItemDblValue(kGroupSettings, L"GridHorzOriginX", grid->m_GridHorzOriginX);
        config_setItemDblValue(kGroupSettings, L"GridHorzOriginY", grid->m_GridHorzOriginY);
        config_setItemDblValue(kGroupSettings, L"GridHorzOriginZ", grid->m_GridHorzOriginZ);
        config_setItemDblValue(kGroupSettings, L"GridHorzLengthX", grid->m_GridHorzLengthX);
        config_setItemDblValue(kGroupSettings, L"GridHorzLengthY", grid->m_GridHorzLengthY);
        config_setItemDblValue(kGroupSettings, L"GridHorzIntervalX", grid->m_GridHorzIntervalX);
        config_setItemDblValue(kGroupSettings, L"GridHorzIntervalY", grid->m_GridHorzIntervalY);
    }

    // Background layers first, then surfaces, one running index without gaps.
    int index = 0;
    const auto writeLayer = [&index](const CString& file, const CString& config) {
        config_setItemValue(kGroupLayers, IndexedKey(L"File", index), file);
        config_setItemValue(kGroupLayers, IndexedKey(L"Conf", index), config);
        ++index;
    };
    if (holders.layers)
        for (int i = 0; !holders.layers->GetLayerFile(i).IsEmpty(); ++i)
            writeLayer(holders.layers->GetLayerFile(i), holders.layers->GetLayerSettings(i));
    if (holders.surfaces)
        for (int i = 0; !holders.surfaces->GetSurfaceFileEntry(i).IsEmpty(); ++i)
            writeLayer(holders.surfaces->GetSurfaceFileEntry(i), holders.surfaces->GetSurfaceFileConf(i));

    if (CGroupCodeEngine* engine = holders.groups) {
        const CGroupCodeCollect& groups = engine->GetGroups();
        config_setItemIntValue(kGroupCodeGroups, L"GroupCount", groups.GetGroupCount());
        config_setItemIntValue(kGroupCodeGroups, L"ActiveGroup", groups.GetCurrentIndex());
        for (int g = 0; g < groups.GetGroupCount(); ++g) {
            CGroupCodeGroup* group = groups.GetGroup(g);
            const CString section = CodeGroupName(g + 1);
            config_setItemValue(section, L"Name", group->GetName());
            config_setItemIntValue(section, L"Pattern", group->GetCodePattern());
            config_setItemBoolValue(section, L"ShowPanel", group->GetShowPanel());
            config_setItemIntValue(section, L"CurrentItem", group->GetCurrentIndex());
            config_setItemIntValue(section, L"ItemCount", group->GetItemCount());
            for (int i = 0; i < group->GetItemCount(); ++i) {
                const CGroupCodeItem* item = group->GetItem(i);
                CString text;
                text.Format(L"%s,%d,%d", static_cast<LPCTSTR>(item->GetName()), item->GetLineToggle(),
                            item->GetFigure());
                config_setItemValue(section, IndexedKey(L"Item", i + 1), text);
            }
        }
    }
}

// A decimal integer at the start of text (after blanks); 0 when none.
int ReadInt(const CString& text)
{
    return static_cast<int>(std::wcstol(static_cast<LPCTSTR>(text), nullptr, 10));
}

} // namespace

void SplitCodeItem(const CString& text, CString& code, int& line, int& link)
{
    line = 0;
    link = 0;
    const int last = text.ReverseFind(L',');
    if (last < 0) {
        code = text;
        return;
    }
    const CString head = text.Left(last);
    const int first = head.ReverseFind(L',');
    if (first < 0) {
        code = head;
        line = ReadInt(text.Mid(last + 1));
        return;
    }
    code = head.Left(first);
    line = ReadInt(head.Mid(first + 1));
    link = ReadInt(text.Mid(last + 1));
}

int ReadProjectIniFile(const Holders& holders, int part)
{
    if (!holders.files)
        return 0;
    CString folder;
    if (!holders.files->IsProjectFolderExist(&folder)) {
        ShowMessage(CString(CLoadStr(IDS_CANNOT_READ)) + folder);
        return 0;
    }
    config_freeAll();
    // Saves that failed or were killed before their rename may have left
    // their temporary files beside the file.
    vl::file::RemoveStaleTemporaries(holders.files->MakePathName(L".ini"));
    config_setIniFileName(holders.files->MakePathName(L".ini"));
    if (!config_openIniFile() || !config_loadAllGroups()) {
        CloseIni();
        ShowMessage(CString(CLoadStr(IDS_CANNOT_READ)) + CString(CLoadStr(IDS_CANNOT_OPEN)));
        return 0;
    }

    const CString version = config_getItemValue(kGroupVersion, L"VersionNumber");
    CString refused;
    if (part == 0) {
        ReadFilesPart(holders, version, refused);
        ReadJob(holders);
        ReadSettings(holders);
    } else if (part == 1) {
        ReadLayers(holders);
    }
    ReadCodeGroups(holders);
    CloseIni();

    // Told only now: nothing may come between the config_ calls above.
    if (!refused.IsEmpty()) {
        CString message;
        message.Format(CLoadStr(IDS_NAME_REPLACED), static_cast<LPCTSTR>(refused));
        ShowMessage(message);
    }
    return 1;
}

int WriteProjectIniFile(const Holders& holders)
{
    if (!holders.files || holders.files->GetProjectFile(1).IsEmpty()) {
        ShowMessage(CString(CLoadStr(IDS_NO_PROJECT_FOLDER)));
        return 0;
    }
    const CString path = holders.files->MakePathName(L".ini");
    config_freeAll();
    config_setIniFileName(path);
    if (!config_openIniFile()) {
        config_closeFile();
        CString error;
        if (!holders.files->CreateProjectDirectory(error) || !CProjectFiles::Create_File(path, error)) {
            ShowMessage(error);
            return 0;
        }
        config_setIniFileName(path);
        if (!config_openIniFile()) {
            CloseIni();
            ShowMessage(CString(CLoadStr(IDS_OPEN_FOR_WRITE)));
            return 0;
        }
    }
    // The file is written from the holders alone: keys and groups this
    // writer does not set (older keys, foreign groups) are dropped.
    config_freeAll();
    SetValues(holders);
    const int written = config_openIniFileForWrite() && config_wrtAllGroupsToIniFile();
    const int error = config_lastWriteError();
    CloseIni();
    if (!written) {
        // A failed replacement leaves the old file; the caller must not take
        // the settings as saved. The message names the file and the
        // system's reason (a full disk, no permission).
        const std::wstring reason = vl::enc::FromUtf8(std::strerror(error ? error : EIO));
        ShowMessage(CString(vl::app::FormatText(vl::res::LoadText(IDS_FILE_NOT_SAVED), {path.GetString(), reason}).c_str()));
        return 0;
    }
    return 1;
}

} // namespace vl::projini

// ---- The document's operations ----------------------------------------------------------

namespace {

// The objects of the open project and of the application that the settings
// file reads into and writes from.
vl::projini::Holders CollectHolders(CVeltranoDoc& doc)
{
    vl::projini::Holders holders;
    holders.files = doc.GetProjectFiles();
    holders.groups = doc.GetGroupCodeEngine();
    if (CVeltranoApp* app = GetVeltranoApp()) {
        holders.job = app->GetJobInfo();
        holders.util = app->UtilBase();
        if (CMainFrame* frame = app->GetMainFrame())
            holders.grid = frame->Get3DSettingsDlg();
        holders.layers = app->GetBackgroundMgrDlg();
        holders.surfaces = app->GetSurfaceMgrDlg();
        holders.version = app->GetVersionText();
    }
    return holders;
}

} // namespace

BOOL CVeltranoDoc::ReadProjectIni(int part)
{
    return vl::projini::ReadProjectIniFile(CollectHolders(*this), part) ? TRUE : FALSE;
}

BOOL CVeltranoDoc::WriteProjectIni()
{
    return vl::projini::WriteProjectIniFile(CollectHolders(*this)) ? TRUE : FALSE;
}
