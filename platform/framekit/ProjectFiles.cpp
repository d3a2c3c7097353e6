/*
 * Splits a project path into folder, name and data path, and builds the project's other file names
 * from these parts. SetProjectFile sets the three together, so it has to run before any name that
 * includes the project folder can be accepted. Raw and automap names pass through ProjectLocalName
 * and are stored bare; their getters join them to whatever folder is current. The static helpers
 * check and complete typed names without touching an object.
 */
#include "ProjectFiles.h"

#include "DevicePath.h"
#include "WinFile.h"
#include "WinTime.h"

#include <cstdio>

namespace {

constexpr wchar_t kAutomapSuffix[] = L"_automap.csv";
constexpr wchar_t kRawExt[] = L".raw";
constexpr wchar_t kRaeExt[] = L".rae";
constexpr wchar_t kCsvExt[] = L".csv";

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Index of the last separator, or -1.
int LastSeparator(const CString& path)
{
    // Searching from the end finds the last name in one pass. The -1 for no separator lets callers
    // write Mid(sep + 1) and get the whole text.
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (IsSeparator(path[i]))
            return i;
    }
    return -1;
}

bool EndsWithNoCase(const CString& text, const wchar_t* ending)
{
    const CString end(ending);
    return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).CompareNoCase(end) == 0;
}

// The folder with exactly one trailing backslash; empty stays empty.
CString WithTrailingBackslash(CString folder)
{
    // Cuts a whole run of either separator, so "\Jobs//" and "\Jobs" both become "\Jobs\". A root
    // of separators alone comes back empty, which SetProjectFile has to allow for.
    folder.TrimRight(L"\\/");
    if (folder.IsEmpty())
        return CString();
    return folder + L"\\";
}

CString FullOrName(const CString& fullPath, int full)
{
    return full ? fullPath : CProjectFiles::GetFileNameFromPath(fullPath);
}

} // namespace

// Copies a fresh object over this one, so the reset values are the member initialisers in the
// class. A new member needs its own initialiser there to be reset too.
void CProjectFiles::InitProjectFiles()
{
    *this = CProjectFiles();
}

// ---- The project ----

int CProjectFiles::SetProjectFile(LPCTSTR path)
{
    CString p(path ? path : L"");
    // Remembers whether a path was given before it is normalised and trimmed. Without this, "\"
    // would shrink to an empty text and clear the project instead of being refused.
    const bool given = !p.IsEmpty();
    if (given)
        p = CString(vl::path::Normalize(p.GetString()));
    p.TrimRight(L"\\/");
    if (given && p.IsEmpty())
        return 0;   // the root itself is no project
    if (p.IsEmpty()) {
        m_strFolder.Empty();
        m_strName.Empty();
        m_strDataPath.Empty();
        return 1;
    }
    const int sep = LastSeparator(p);
    const CString name = p.Mid(sep + 1);
    // The name is checked before any member changes, so a refusal leaves the previous project
    // whole.
    if (!IsBareName(name))
        return 0;
    // For "\VL Projects\Job1\" the trimmed path has its last separator at index 12: the name is
    // "Job1", the data path "\VL Projects\" and the folder "\VL Projects\Job1\".
    m_strName = name;
    m_strDataPath = sep < 0 ? CString() : WithTrailingBackslash(p.Left(sep));
    // For "\Job1" the part left of the separator is empty, so the root has to be set by hand.
    if (sep == 0)
        m_strDataPath = L"\\";
    m_strFolder = p + L"\\";
    return 1;
}

CString CProjectFiles::GetProjectFile(int full) const
{
    return full ? m_strFolder : m_strName;
}

CString CProjectFiles::GetDataPath() const
{
    return m_strDataPath;
}

CString CProjectFiles::MakePathName(LPCTSTR ending) const
{
    if (m_strName.IsEmpty())
        return CString();
    // The ending is appended unchecked and with no dot added; null adds nothing.
    return m_strFolder + m_strName + (ending ? ending : L"");
}

int CProjectFiles::IsProjectFolderExist(CString* folder) const
{
    // Filled in before the tests, so the caller has the path even when the answer is 0.
    if (folder)
        *folder = m_strFolder;
    if (m_strFolder.IsEmpty())
        return 0;
    return vl::file::IsFolder(m_strFolder) ? 1 : 0;
}

int CProjectFiles::CreateProjectDirectory(CString& error) const
{
    error.Empty();
    if (m_strFolder.IsEmpty()) {
        error = L"No project folder is set.";
        return 0;
    }
    // The folder is looked up again after creation, so success means that it is really there.
    if (vl::file::CreateDirectories(m_strFolder) && vl::file::IsFolder(m_strFolder))
        return 1;
    error.Format(L"The project folder %s could not be created.", m_strFolder.GetString());
    return 0;
}

int CProjectFiles::Create_File(LPCTSTR path, CString& error)
{
    error.Empty();
    if (!path || !*path) {
        error = L"No file name is given.";
        return 0;
    }
    // Append mode creates a missing file and leaves an existing one as it is.
    FILE* f = _wfopen(path, L"ab");
    if (!f) {
        error.Format(L"The file %s could not be created.", path);
        return 0;
    }
    // A failing close also counts as failure, even though the file may exist by then.
    const bool ok = std::fclose(f) == 0;
    if (!ok)
        error.Format(L"The file %s could not be created.", path);
    return ok ? 1 : 0;
}

// ---- Files inside the project ----

CString CProjectFiles::ProjectLocalName(LPCTSTR name) const
{
    // A bare name is accepted even without a project; only a name with a separator is compared
    // with the folder.
    const CString n(name ? name : L"");
    const int sep = LastSeparator(n);
    if (sep < 0)
        return IsBareName(n) ? n : CString();
    // A path: its folder must be the project folder itself (compared as the
    // device compares names), with nothing such as ".." in between.
    if (m_strFolder.IsEmpty())
        return CString();
    const CString folder = n.Left(sep + 1);
    const CString file = n.Mid(sep + 1);
    // Equal lengths let the loop index both texts with one counter and rule out subfolders at
    // once. With the 18 characters of "\VL Projects\Job1\", the name "\VL Projects\Job1\sub\a.raw"
    // has a folder part of 22 and is refused.
    if (folder.GetLength() != m_strFolder.GetLength())
        return CString();
    for (int i = 0; i < folder.GetLength(); ++i) {
        const wchar_t a = folder[i];
        const wchar_t b = m_strFolder[i];
        if (IsSeparator(a) && IsSeparator(b))
            continue;
        if (vl::path::FoldCase(a) != vl::path::FoldCase(b))
            return CString();
    }
    return IsBareName(file) ? file : CString();
}

int CProjectFiles::SetRawFile(LPCTSTR name)
{
    if (!name || !*name) {
        m_strRawName.Empty();
        return 1;
    }
    const CString local = ProjectLocalName(name);
    // The empty name was dealt with above, so an empty result here can only mean a refusal.
    if (local.IsEmpty())
        return 0;
    m_strRawName = local;
    return 1;
}

CString CProjectFiles::GetRawFile(int full) const
{
    CString name = m_strRawName;
    if (name.IsEmpty()) {
        if (m_strName.IsEmpty())
            return CString();
        // Only the default name depends on the encryption kind. An assigned name keeps its own
        // extension, whatever SetRawEncrypt says.
        name = m_strName + (m_nRawEncrypt == RAW_ENCIPHERED ? kRaeExt : kRawExt);
    }
    // With a name assigned but no project set, the folder is empty and even the full form is just
    // the bare name.
    return full ? m_strFolder + name : name;
}

void CProjectFiles::SetCopyRawFile(LPCTSTR path)
{
    m_strCopyRawFile = path ? path : L"";
}

CString CProjectFiles::GetCopyRawFile(int full) const
{
    return FullOrName(m_strCopyRawFile, full);
}

int CProjectFiles::SetAutomapFile(LPCTSTR name)
{
    if (!name || !*name) {
        m_strAutomapName.Empty();
        return 1;
    }
    const CString local = ProjectLocalName(name);
    if (local.IsEmpty())
        return 0;
    m_strAutomapName = local;
    return 1;
}

CString CProjectFiles::GetAutomapFile(int full) const
{
    CString name = m_strAutomapName;
    if (name.IsEmpty()) {
        if (m_strName.IsEmpty())
            return CString();
        // Built on each call and not stored, so the default changes with the project name.
        name = m_strName + kAutomapSuffix;
    }
    return full ? m_strFolder + name : name;
}

CString CProjectFiles::GetAutomapTemplateFile(int full) const
{
    return FullOrName(m_strAutomapTemplate, full);
}

int CProjectFiles::SetFeatureFile(LPCTSTR path)
{
    const CString p(path ? path : L"");
    if (p.IsEmpty()) {
        m_strFeatureFile.Empty();
        return 1;
    }
    if (LastSeparator(p) < 0) {
        if (!IsBareName(p))
            return 0;
        // Joined to the folder now, unlike the raw and automap names, so a later project change
        // does not move the feature file.
        m_strFeatureFile = m_strFolder + p;
        return 1;
    }
    // A full device path: from the root, every name in it a plain name.
    if (p[0] != L'\\')
        return 0;
    // Checks name by name. In "\Lists\roads.fea" (16 characters) it takes 1 to 6, "Lists", then 7
    // to 16, "roads.fea", and stops at start 17. The <= lets a trailing separator be tested as an
    // empty last name.
    int start = 1;
    while (start <= p.GetLength()) {
        int end = start;
        while (end < p.GetLength() && !IsSeparator(p[end]))
            ++end;
        if (!IsBareName(p.Mid(start, end - start)))
            return 0;
        start = end + 1;
    }
    m_strFeatureFile = p;
    return 1;
}

CString CProjectFiles::GetFeatureFile(int full) const
{
    return FullOrName(m_strFeatureFile, full);
}

// ---- Names typed by the user ----

int CProjectFiles::MakeValidRawfileName(CString& name, int encipher, CString& error)
{
    error.Empty();
    // Works on a copy, so name is unchanged when an error is returned.
    CString n = name;
    n.Trim();
    if (n.IsEmpty()) {
        error = L"Enter a name for the raw file.";
        return 0;
    }
    if (!IsBareName(n)) {
        error = L"The raw file name must be a file name in the project folder, without a folder, a drive or any of "
                L"the characters \\ / : * ? \" < > |.";
        return 0;
    }
    // With encipher set, " site.RAW " becomes "site.rae", while "site.raw.old" has neither ending
    // and becomes "site.raw.old.rae".
    if (EndsWithNoCase(n, kRawExt) || EndsWithNoCase(n, kRaeExt))
        n = SwapRawExtension(n, encipher);
    else
        n += encipher ? kRaeExt : kRawExt;
    name = n;
    return 1;
}

int CProjectFiles::MakeValidAutomapName(CString& name, CString& error)
{
    error.Empty();
    CString n = name;
    n.Trim();
    if (n.IsEmpty()) {
        error = L"Enter a name for the automap file.";
        return 0;
    }
    if (!IsBareName(n)) {
        error = L"The automap file name must be a file name in the project folder, without a folder, a drive or any "
                L"of the characters \\ / : * ? \" < > |.";
        return 0;
    }
    if (!EndsWithNoCase(n, kCsvExt))
        n += kCsvExt;
    name = n;
    return 1;
}

CString CProjectFiles::SwapRawExtension(const CString& name, int encipher)
{
    // Only the ending is changed: a name such as "site.raw.old" is not a raw
    // file name of ours and stays as the user typed it.
    if (!EndsWithNoCase(name, kRawExt) && !EndsWithNoCase(name, kRaeExt))
        return name;
    // Both endings are 4 characters long, which the fixed cut relies on. The encipher argument is
    // a yes/no flag, not a kind from GetRawEncrypt: RAW_PLAIN is 1 and would select ".rae".
    return name.Left(name.GetLength() - 4) + (encipher ? kRaeExt : kRawExt);
}

CString CProjectFiles::MakeTimeStampedRawName(LPCTSTR projectName, int encipher, const SYSTEMTIME* t)
{
    CString name;
    if (t) {
        // Year first and zero padding make the names of one project sort by time as plain text.
        // The stamp goes down to seconds, so two calls within the same second give the same name.
        name.Format(L"%s_%04d-%02d-%02d_%02d%02d%02d", projectName ? projectName : L"", int(t->wYear),
                    int(t->wMonth), int(t->wDay), int(t->wHour), int(t->wMinute), int(t->wSecond));
    } else {
        // The padding counts the minus sign, so "Job1" gives "Job1_-001--1--1_-1-1-1" before the
        // extension.
        name.Format(L"%s_%04d-%02d-%02d_%02d%02d%02d", projectName ? projectName : L"", -1, -1, -1, -1, -1, -1);
    }
    name += encipher ? kRaeExt : kRawExt;
    return name;
}

CString CProjectFiles::MakeTimeStampedRawName(LPCTSTR projectName, int encipher)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MakeTimeStampedRawName(projectName, encipher, &now);
}

// ---- Helpers ----

int CProjectFiles::IsAsciiOnly(LPCTSTR text)
{
    if (!text)
        return 1;
    for (; *text; ++text) {
        // The unsigned cast keeps a character with a negative value from passing as below 128.
        if (static_cast<unsigned>(*text) > 127)
            return 0;
    }
    return 1;
}

int CProjectFiles::IsFileExist(LPCTSTR path)
{
    if (!path || !*path)
        return 0;
    const DWORD attributes = GetFileAttributes(path);
    // A failed query has every attribute bit set, so it is told apart before the folder bit is
    // read.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

CString CProjectFiles::GetFileNameFromPath(LPCTSTR path)
{
    CString p(path ? path : L"");
    // Trimming first makes "\Lists\" give "Lists"; a path of separators alone gives an empty name.
    p.TrimRight(L"\\/");
    return p.Mid(LastSeparator(p) + 1);
}

int CProjectFiles::AddExtension(CString& name, LPCTSTR ext, CString& error)
{
    error.Empty();
    CString e(ext ? ext : L"");
    // Drops all leading dots so that exactly one can be put back. An empty extension leaves the
    // name as it is, after the same checks.
    e.TrimLeft(L'.');
    if (name.IsEmpty()) {
        error = L"Enter a file name.";
        return 0;
    }
    if (!IsBareName(name)) {
        error = L"A file name may not contain a folder, a drive or any of the characters \\ / : * ? \" < > |.";
        return 0;
    }
    if (!e.IsEmpty() && !EndsWithNoCase(name, CString(L".") + e))
        name += CString(L".") + e;
    return 1;
}

bool CProjectFiles::IsBareName(LPCTSTR name)
{
    return name && vl::path::IsBareFileName(name);
}

int CProjectFiles::CheckBOM(LPCTSTR path)
{
    if (!path || !*path)
        return BOM_NONE;
    return vl::file::CheckBOM(path);
}
