// User coordinate-system files: export of the user-defined systems to a
// ".csmap" file, import from one, and the program's own backup of them in
// "<program folder>\mapping\BackupUserCoordSys.csmap", which the start-up
// check and the project open offer to restore when the dictionary lacks
// systems of the recent list.
#include "VeltranoApp.h"

#include "FileBrowse.h"
#include "FileBrowseVL.h"
#include "GeocsCollection.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "WinFile.h"

namespace {

enum : UINT {
    IDS_IMPORT_CHOOSER_TITLE = 15393,
    IDS_IMPORT_RESULT_TITLE = 15394,
    IDS_EXPORT_CHOOSER_TITLE = 15395,
    IDS_EXPORT_RESULT_TITLE = 15396,
    IDS_IMPORT_COUNT = 15397,   // "%d" systems imported (-1: file unreadable)
    IDS_EXPORT_COUNT = 15398,   // "%d" systems exported (-1: file not created)
    IDS_IMPORT_SKIPPED = 70700, // "%d" records of the file not imported
};
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
const int kPromptSound = 4;

const UINT kExportChooserMode = CFileBrowseVL::MODE_SAVE | CFileBrowseVL::MODE_OVERWRITE; // 20
const UINT kImportChooserMode = CFileBrowseVL::MODE_OPEN;                                  // 2
const wchar_t kPattern[] = L"*.csmap";
const wchar_t kExportFileTypes[] = L"User Coordinate System File (*.csmap)|*.csmap||";
const wchar_t kImportFileTypes[] = L"User CoordSys (*.csmap)|*.csmap||";
const wchar_t kMappingFolder[] = L"\\mapping";
const wchar_t kBackupName[] = L"\\BackupUserCoordSys.csmap";

void ShowCount(UINT titleId, UINT textId, int count, int skipped = 0)
{
    CString message;
    message.Format(CLoadStr(textId), count);
    if (skipped > 0) {
        CString more;
        more.Format(CLoadStr(IDS_IMPORT_SKIPPED), skipped);
        message += L"\r\n\r\n" + more;
    }
    CPrompt prompt(titleId, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(message, L"", nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}

} // namespace

int CVeltranoApp::ExportUserCoordSys()
{
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_EXPORT_CHOOSER_TITLE));
    browse.SetMode(kExportChooserMode);
    browse.SetFilter(kPattern, kExportFileTypes);
    browse.SetInitialPath(GetProjectFolder());
    if (browse.DoModal() != IDOK)
        return 0;

    int count = 0;
    CStringArray keys;
    CGeocsCollection collection;
    if (collection.ListUserSystems(keys) && collection.AddSystemsFromList(keys, nullptr))
        count = collection.WriteFile(browse.GetPathName());
    ShowCount(IDS_EXPORT_RESULT_TITLE, IDS_EXPORT_COUNT, count);
    return 1;
}

int CVeltranoApp::ImportUserCoordSys()
{
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_IMPORT_CHOOSER_TITLE));
    browse.SetMode(kImportChooserMode);
    browse.SetFilter(kPattern, kImportFileTypes);
    browse.SetInitialPath(GetProgramDir() + kMappingFolder);
    if (browse.DoModal() != IDOK)
        return 0;

    CGeocsCollection collection;
    int skipped = 0;
    const int count = collection.ImportFile(browse.GetPathName(), 0, &skipped);
    // A refused file has had its message.
    if (collection.WasRefused())
        return 1;
    if (count > 0)
        BackupUserCoordSys();
    ShowCount(IDS_IMPORT_RESULT_TITLE, IDS_IMPORT_COUNT, count, skipped);
    return 1;
}

void CVeltranoApp::BackupUserCoordSys()
{
    // The backup is written whatever the listing and the check found: with
    // no user system it holds the header alone. The mapping folder holds the
    // dictionaries and is normally there; it is made when missing so that
    // the backup is not lost. A failed write goes unnoticed.
    const CString folder = GetProgramDir() + kMappingFolder;
    vl::file::CreateDirectories(folder);
    CStringArray keys;
    CGeocsCollection collection;
    collection.ListUserSystems(keys);
    collection.AddSystemsFromList(keys, nullptr);
    collection.WriteFile(folder + kBackupName);
}
