// The project's file names. A project is addressed by its path, the projects
// folder followed by the project name ("\VL Projects\Job1"): the project
// folder is that path with a trailing backslash and every project file is
// named after the project inside it ("\VL Projects\Job1\Job1.ini").
//
// Besides the path, the object keeps the project's further files: the raw
// observation file (and whether it is enciphered, or an existing raw file to
// copy in with its reprocessing options), the automap file with the automap
// template it may start from, and the feature list. The getters take a flag:
// 1 gives the full device path, 0 the bare file name.
//
// Names of files inside the project (raw file, automap file) are kept as bare
// names and joined to the project folder only when asked for, so they follow
// the project when its path changes. Their setters take names from outside
// (the project ".ini", the project files dialog) and accept only a bare file
// name or the project folder followed by one: a name with a folder, "..", a
// drive or a character the file system refuses is refused (result 0, the
// previous name stays), so that no such name can create or append a file
// outside the project.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CProjectFiles {
public:
    // Encoding answers of CheckBOM; also the codes of the program's
    // text-file encoding setting.
    enum : int { BOM_NONE = 1, BOM_UTF8 = 2, BOM_UTF16LE = 3 };

    // Raw-file encryption kinds: 2 enciphered (".rae"); 1 (no raw file named,
    // the default name is used) and 3 (a named raw file) are both plain
    // (".raw").
    enum : int { RAW_PLAIN = 1, RAW_ENCIPHERED = 2, RAW_PLAIN_NAMED = 3 };

    CProjectFiles() = default;
    CProjectFiles(const CProjectFiles&) = default;
    CProjectFiles& operator=(const CProjectFiles&) = default;
    virtual ~CProjectFiles() = default;

    // Back to no project: every name empty, plain raw file (1), no copy, no
    // reprocessing, no template.
    void InitProjectFiles();

    // ---- The project ----
    // Sets the project from its path (projects folder followed by the name; a
    // trailing backslash is allowed). An empty path clears the project. A
    // path whose last name is not a usable folder name ("..", a drive), or
    // the root itself, is refused with 0 and the project stays.
    int SetProjectFile(LPCTSTR path);
    // 1: the project folder with its trailing backslash (empty without a
    // project); 0: the project name.
    CString GetProjectFile(int full) const;
    // The projects folder the project lies in, with a trailing backslash.
    CString GetDataPath() const;
    // The project folder, the project name and the given ending: ".ini",
    // ".dbf", "_figures.dbf". Empty without a project.
    CString MakePathName(LPCTSTR ending) const;
    // 1 when the project folder exists as a folder; *folder (may be null)
    // receives the folder path in either case.
    int IsProjectFolderExist(CString* folder = nullptr) const;
    // Creates the project folder and any missing parent. 1 when it exists
    // afterwards; else 0 and the reason in error.
    int CreateProjectDirectory(CString& error) const;
    // Creates an empty file when none exists (an existing file is kept as it
    // is). 1 on success; else 0 and the reason in error.
    static int Create_File(LPCTSTR path, CString& error);

    // ---- Raw file ----
    // Names the project's raw file: a bare name, or the project folder
    // followed by one. An empty name unassigns it (the default name is used).
    // Anything else is refused with 0.
    int SetRawFile(LPCTSTR name);
    // The raw file, or while none is assigned the default: the project name
    // with ".rae" when the encryption is 2, else ".raw".
    CString GetRawFile(int full) const;
    // 1 when a raw file was named with SetRawFile.
    int IsRawAssigned() const { return m_strRawName.IsEmpty() ? 0 : 1; }
    void SetRawEncrypt(int kind) { m_nRawEncrypt = kind; }
    int GetRawEncrypt() const { return m_nRawEncrypt; }
    // Reprocess the copied raw file (recompute points) and overwrite existing
    // points while doing so.
    void SetRawCalculate(int value) { m_nRawCalculate = value; }
    int GetRawCalculate() const { return m_nRawCalculate; }
    void SetRawOverwrite(int value) { m_nRawOverwrite = value; }
    int GetRawOverwrite() const { return m_nRawOverwrite; }
    // An existing raw file (full path, anywhere) to copy into the project; an
    // empty path cancels the copy. The file is only read.
    void SetCopyRawFile(LPCTSTR path);
    CString GetCopyRawFile(int full) const;
    int IsCopyRawFile() const { return m_strCopyRawFile.IsEmpty() ? 0 : 1; }

    // ---- Automap file and template ----
    // Names the automap file with the same rule as the raw file; an empty
    // name goes back to the default, the project name followed by
    // "_automap.csv".
    int SetAutomapFile(LPCTSTR name);
    CString GetAutomapFile(int full) const;
    // The automap template: a library file anywhere (full path) that is
    // copied over the project's automap file when the template flag is 1.
    void SetAutomapTemplateFile(LPCTSTR path) { m_strAutomapTemplate = path ? path : L""; }
    CString GetAutomapTemplateFile(int full) const;
    void SetUseTemplateFlag(int value) { m_nUseTemplate = value; }
    int GetUseTemplateFlag() const { return m_nUseTemplate; }

    // ---- Feature list ----
    // The feature list is a library file that is only read, so it may lie
    // anywhere: a full device path ("\Lists\roads.fea") is kept as it is and a
    // bare name is taken from the project folder. A relative path with a
    // folder or "..", a drive, or a path holding "." or ".." names is refused
    // with 0. An empty name clears it.
    int SetFeatureFile(LPCTSTR path);
    CString GetFeatureFile(int full) const;

    // ---- Names typed by the user ----
    // Checks and completes a raw file name: blanks around it are cut; it must
    // be a bare file name; its extension is made ".rae" when encipher is 1,
    // else ".raw" (a name ending in either has that ending replaced, any other
    // name gets it appended). 0 with the reason in error when refused.
    static int MakeValidRawfileName(CString& name, int encipher, CString& error);
    // Checks and completes an automap file name: bare file name, ending in
    // ".csv" (appended when missing). 0 with the reason in error.
    static int MakeValidAutomapName(CString& name, CString& error);
    // The raw file name with its ".raw" or ".rae" ending (any letter case)
    // made to suit the encipher flag; a name with neither ending is returned
    // unchanged.
    static CString SwapRawExtension(const CString& name, int encipher);
    // A new raw file name stamped with the local date and time:
    // "<project>_YYYY-MM-DD_hhmmss" and ".rae" or ".raw". With a null time
    // (no clock) every field is -1.
    static CString MakeTimeStampedRawName(LPCTSTR projectName, int encipher, const SYSTEMTIME* time);
    static CString MakeTimeStampedRawName(LPCTSTR projectName, int encipher);

    // ---- Helpers ----
    // 1 when every character is below 128 (an empty text too).
    static int IsAsciiOnly(LPCTSTR text);
    // 1 when a file (not a folder) exists at the path.
    static int IsFileExist(LPCTSTR path);
    // The last name of a path; for a path ending in a backslash, the name of
    // that folder.
    static CString GetFileNameFromPath(LPCTSTR path);
    // Gives a bare file name the extension ext ("xml" or ".xml") unless it
    // already ends with it (any letter case). 0 with the reason in error for
    // an empty or unusable name.
    static int AddExtension(CString& name, LPCTSTR ext, CString& error);
    // True for a bare file name: no "\" or "/", not "." or "..", no drive,
    // none of the characters the file system refuses.
    static bool IsBareName(LPCTSTR name);

    // Byte-order mark of a file: 1 none (also for a missing or unreadable
    // file), 2 UTF-8, 3 UTF-16LE.
    static int CheckBOM(LPCTSTR path);

private:
    // The bare name of a file that must lie in the project folder: name
    // itself when bare, the part after the project folder when name is the
    // folder followed by a bare name; empty when refused.
    CString ProjectLocalName(LPCTSTR name) const;

    CString m_strFolder;           // "\VL Projects\Job1\"; empty without a project
    CString m_strName;             // "Job1"
    CString m_strDataPath;         // "\VL Projects\"
    CString m_strRawName;          // bare; empty = not assigned
    int m_nRawEncrypt = RAW_PLAIN;
    int m_nRawCalculate = 0;
    int m_nRawOverwrite = 0;
    CString m_strCopyRawFile;      // full path; empty = no copy
    CString m_strAutomapName;      // bare; empty = the default name
    CString m_strAutomapTemplate;  // full path
    int m_nUseTemplate = 0;
    CString m_strFeatureFile;      // full path; empty = none
};
