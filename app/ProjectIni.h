// The project settings file: "<project>.ini" in the project folder. It names
// the project's other files, holds the job information, the project's units
// and map grid, the map layers and the project's code groups.
//
// CVeltranoDoc::ReadProjectIni and CVeltranoDoc::WriteProjectIni collect the
// objects that hold these values (the holders) and call ReadProjectIniFile
// and WriteProjectIniFile, which own the file's format. A holder that is
// null is neither read nor written.
#pragma once

#include "WinString.h"

class C3DSettingsDlg;
class CBackGndMgrDlg;
class CGroupCodeEngine;
class CProjectFiles;
class CSurfaceMgrDlg;
class CSurveyUtilityBase;
class TscStat;

namespace vl::projini {

// Text numbers of the file's messages.
enum : unsigned {
    IDS_PROMPT_TITLE = 22111,       // title of every message
    IDS_OPEN_FOR_WRITE = 22112,     // the file cannot be opened for writing
    IDS_CANNOT_OPEN = 22116,        // the file cannot be opened for reading
    IDS_CANNOT_READ = 22118,        // first line of a reading failure
    IDS_NO_PROJECT_FOLDER = 16289,  // writing without a project
    IDS_FILE_NOT_SAVED = 60005,     // the file and why it could not be saved
    IDS_NAME_REPLACED = 62900,      // a file name from the file was refused
};

// The objects the file's values come from and go to.
struct Holders {
    CProjectFiles* files = nullptr;       // required
    TscStat* job = nullptr;               // the application's job information
    CSurveyUtilityBase* util = nullptr;   // units (the project set, index 0)
    C3DSettingsDlg* grid = nullptr;       // the main frame's map grid
    CBackGndMgrDlg* layers = nullptr;     // background layers
    CSurfaceMgrDlg* surfaces = nullptr;   // surface layers
    CGroupCodeEngine* groups = nullptr;   // the project's code groups
    CString version;                      // the program's version text, written as "VersionNumber"
};

// Reads the file of holders.files. Part 0: file names, raw file, units, job
// information and map grid; part 1: map layers. Both read the code groups.
// 1 when read; 0 after telling the user why not (no holder changed).
int ReadProjectIniFile(const Holders& holders, int part);

// Writes the whole file from the holders, replacing it. 1 when written; 0
// after telling the user why not.
int WriteProjectIniFile(const Holders& holders);

// Splits a code item "code,line,link" at its last two commas, so that a code
// holding commas stays whole; missing or unreadable numbers give 0.
void SplitCodeItem(const CString& text, CString& code, int& line, int& link);

} // namespace vl::projini
