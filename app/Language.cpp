// The resource libraries of the run: the base library "langbase.dll" with the
// English texts, every image and sound, and an optional language library with
// translated texts; the version checks of the program's libraries; and the
// language chooser.
#include "DevicePath.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "MessageBox.h"
#include "ResourceLibrary.h"
#include "Startup.h"
#include "T2.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include <cwchar>
#include <iterator>

namespace {

// Texts.
enum : UINT {
    IDS_CHOOSER_TITLE = 16356,
    IDS_CHOOSER_BACK = 27610,
    IDS_BROWSE_LANGUAGE_TITLE = 28194,
};
// Images of the chooser's Back button (the dialog base's second button).
enum : int { IDI_BACK = 595, IDI_BACK_DISABLED = 3153 };
// The file chooser's mode for picking an existing file.
constexpr UINT kBrowseModeOpenFile = 258;
// Line length of the raw "tessar.ini" read.
constexpr int kLineChars = 2000;

// Keys are matched case by case at the very start of a line, so an indented key or one with a
// space before the "=" is not recognised.
constexpr wchar_t kLanguageKey[] = L"Language=";
constexpr wchar_t kCheckVersionKey[] = L"CheckLanguageVersion=";

// The language chooser's entries, in the order shown.
struct LanguageItem {
    const wchar_t* text;
    // Identifies the entry when the menu reports the pick; no two entries may share a number.
    int action;
    int icon;
    // Null marks the browse entry: it counts as installed, and ChooseLanguage skips it when it
    // turns an action back into a library name.
    const wchar_t* library;   // empty: English from the base library
};
constexpr int kBrowseAction = 18;
// The action numbers do not follow the display order (Dutch is 19, Spanish 6), so an entry is
// looked up by its action and not by its index.
constexpr LanguageItem kLanguages[] = {
    {L"English (Default)", 0, 3537, L""},
    {L"Chinese Simplified ", 1, 3538, L"ResCHS.dll"},
    {L"Chinese Traditional", 2, 3539, L"ResCHT.dll"},
    {L"Czech", 3, 3540, L"ResCKY.dll"},
    {L"Dutch", 19, 3561, L"ResNLD.dll"},
    {L"French", 7, 3542, L"ResFRA.dll"},
    {L"German", 4, 3541, L"ResDEU.dll"},
    {L"Greek", 5, 3543, L"ResELL.dll"},
    {L"Hungarian", 8, 3544, L"ResHUN.dll"},
    {L"Italian", 9, 3545, L"ResITA.dll"},
    {L"Japanese", 10, 3546, L"ResJPN.dll"},
    {L"Korean", 11, 3552, L"ResKOR.dll"},
    {L"Polish", 12, 3553, L"ResPLK.dll"},
    {L"Portuguese", 13, 3548, L"ResPTB.dll"},
    {L"Russian", 14, 3549, L"ResRUS.dll"},
    {L"Slovak", 15, 3550, L"ResSKY.dll"},
    {L"Spanish", 6, 3547, L"ResESM.dll"},
    {L"Swedish", 16, 3554, L"ResSVE.dll"},
    {L"Turkish", 17, 3551, L"ResTRK.dll"},
    {L"Select a Language Resource File", kBrowseAction, 3555, nullptr},
};

bool StartsWith(const std::wstring& line, const wchar_t* key)
{
    // A line shorter than the key compares as different, so short and empty lines need no check of
    // their own.
    return line.compare(0, std::wcslen(key), key) == 0;
}

// The device path of a library: a bare name lies in the program folder.
std::wstring LibraryPath(const CString& programFolder, const CString& name)
{
    // One backslash anywhere makes the name count as a complete path, as with a library picked in
    // the file chooser; "ResFRA.dll" has none and gets the program folder in front.
    if (name.Find(L'\\') >= 0)
        return std::wstring(name);
    return std::wstring(programFolder) + L"\\" + std::wstring(name);
}

void ShowMessage(const std::wstring& text)
{
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
}

} // namespace

// Returns 0 only when the base library cannot be loaded. Every problem with the language library
// ends with the base library as the current one and still returns 1.
int CVeltranoApp::LoadLanguageResources()
{
    // Whatever the framework used for texts before (the program's own module
    // has none here) is replaced below.
    const std::wstring basePath = std::wstring(GetExeDir()) + L"\\" + vl::app::kBaseLibraryName;
    std::wstring error;
    m_pBaseLibrary = vl::res::ResourceLibrary::Load(basePath, &error);
    if (!m_pBaseLibrary) {
        vl::app::ShowStartupMessage(std::wstring(L"Corrupt Installation, missing ") + vl::app::kBaseLibraryName,
                                    MB_OK | MB_ICONERROR);
        return 0;
    }
    // The raw pointers given out here and below leave the ownership with m_pBaseLibrary and
    // m_pLanguageLibrary.
    vl::res::SetBase(m_pBaseLibrary.get());
    if (m_pT2)
        m_pT2->LoadResourceData(m_pBaseLibrary.get());

    CString language;
    // Read from the file and not from m_Language. The same call can clear m_CheckLanguageVersion,
    // so it has to come before that flag is tested below.
    ReadLanguageChoice(&language, 1);
    if (language.IsEmpty()) {
        vl::res::SetCurrent(m_pBaseLibrary.get());
        return 1;
    }

    const std::wstring path = LibraryPath(GetExeDir(), language);
    if (m_CheckLanguageVersion == 1) {
        CString programVersion;
        CString libraryVersion;
        // A mismatch needs both versions: if either cannot be read, the library is loaded without
        // the comparison.
        if (GetExeVersion(&programVersion) && GetDllVersion(path.c_str(), &libraryVersion) &&
            !CompareFileVersions(programVersion, libraryVersion)) {
            ShowMessage(vl::app::FormatText(
                L"The language resource file \"%s\" version number \"%s\" does not match the application version "
                L"number \"%s\".\r\n\r\nThe language will default to English.",
                {std::wstring(language), std::wstring(libraryVersion), std::wstring(programVersion)}));
            vl::res::SetCurrent(m_pBaseLibrary.get());
            return 1;
        }
    }

    m_pLanguageLibrary = vl::res::ResourceLibrary::Load(path, &error);
    if (!m_pLanguageLibrary) {
        // Nothing but the program's own texts while the message shows.
        vl::res::SetCurrent(nullptr);
        ShowMessage(L"Failed to load the language resource. The language will default to English.");
        vl::res::SetCurrent(m_pBaseLibrary.get());
        m_LanguageFellBack = 1;
        return 1;
    }
    vl::res::SetCurrent(m_pLanguageLibrary.get());
    return 1;
}

// Gives the choice as the return value and, when the pointer is not null, through it as well. A
// missing file or key gives an empty text, which stands for English.
CString CVeltranoApp::ReadLanguageChoice(CString* language, int fromFile)
{
    CString result;
    if (!fromFile) {
        result = m_Language;
    } else {
        const CString path = GetExeDir() + L"\\tessar.ini";
        CString mode = L"r";
        // The byte order mark picks the conversion of the C runtime: 2 opens the file as UTF-8, 3
        // as UTF-16LE, and any other answer reads it in the locale's code page.
        switch (vl::file::CheckBOM(path)) {
        case 2:
            mode += L",ccs=UTF-8";
            break;
        case 3:
            mode += L",ccs=UTF-16LE";
            break;
        default:
            break;
        }
        if (FILE* f = _wfopen(path, mode)) {
            wchar_t buffer[kLineChars];
            bool languageSeen = false;
            bool checkSeen = false;
            // Reading ends as soon as both keys were met, so only the first line of each key
            // counts. A line longer than the buffer arrives in pieces, each treated as a line.
            while (!(languageSeen && checkSeen) && _fgetts(buffer, kLineChars, f)) {
                std::wstring line = buffer;
                if (!languageSeen && StartsWith(line, kLanguageKey)) {
                    languageSeen = true;
                    const std::wstring key = kLanguageKey;
                    // Takes out every occurrence of the key: "Language=Language=ResFRA.dll" also
                    // gives "ResFRA.dll".
                    for (std::size_t at; (at = line.find(key)) != std::wstring::npos;)
                        line.erase(at, key.size());
                    while (!line.empty() && line.back() == L'\n')
                        line.pop_back();
                    result = line.c_str();
                } else if (!checkSeen && StartsWith(line, kCheckVersionKey)) {
                    checkSeen = true;
                    // Only an upper-case "NO" or a "0" in the line turns the check off; any other
                    // value leaves the flag as it was.
                    if (line.find(L"NO") != std::wstring::npos || line.find(L"0") != std::wstring::npos)
                        m_CheckLanguageVersion = 0;
                }
            }
            fclose(f);
        }
    }
    if (language)
        *language = result;
    return result;
}

// Stops at the first library that does not match and returns 0. Returns 1 when none differs, when
// the check is switched off or when the program's own version cannot be read.
int CVeltranoApp::CheckProgramVersions(int message)
{
    if (m_CheckLanguageVersion == 0)
        return 1;
    CString programVersion;
    if (!GetExeVersion(&programVersion))
        return 1;
    CStringArray libraries;
    GetDllList(&libraries);
    for (int i = 0; i < libraries.GetSize(); ++i) {
        const CString path = libraries[i];
        CString version;
        // The base library is loaded already: its version is at hand.
        const vl::res::ResourceLibrary* base = GetBaseLibrary();
        // The listed path is converted to the form HostPath has before the two are compared;
        // without that the loaded library would not be recognised.
        if (base && !base->HostPath().empty() && vl::path::ToHost(std::wstring(path.GetString())) == base->HostPath())
            version = base->VersionText().c_str();
        else if (!GetDllVersion(path, &version))
            continue;   // a library whose version cannot be read is not checked
        if (CompareFileVersions(programVersion, version))
            continue;
        if (message == 1) {
            // Without a backslash ReverseFind gives -1, so Mid starts at 0 and the whole text is
            // the name.
            const CString name = path.Mid(path.ReverseFind(L'\\') + 1);
            vl::app::ShowStartupMessage(
                vl::app::FormatText(L"The version number \"%s\" of the application file \"%s\" does not match the "
                                    L"application version number \"%s\".\r\n\r\nPlease re-install \"%s\".",
                                    {std::wstring(version), std::wstring(name), std::wstring(programVersion),
                                     vl::app::kProductName}),
                MB_OK | MB_ICONERROR);
        }
        return 0;
    }
    return 1;
}

int CVeltranoApp::ChooseLanguage()
{
    // The chooser starts from the language in effect, so that leaving it
    // changes nothing.
    m_ChosenLanguage = m_Language;

    CMenu1Dlg page;
    page.SetTitle(CLoadStr(IDS_CHOOSER_TITLE));
    page.SetButtonMode(2);
    page.SetCancelButton(CLoadStr(IDS_CHOOSER_BACK), IDI_BACK, IDI_BACK_DISABLED);
    page.m_ShrinkToFit = 1;
    // A language whose library is not installed is shown, but cannot be picked.
    for (const LanguageItem& item : kLanguages) {
        const bool installed = !item.library || vl::file::Exists(LibraryPath(GetExeDir(), item.library).c_str());
        page.AddItem(item.text, item.action, item.icon, 0, installed ? 1 : 0);
    }

    const int result = page.ShowMenu(0);
    if (result == CMenu1Dlg::RESULT_PICKED) {
        m_FirstLoadLanguage = 0;
        const int action = page.GetSelectedAction();
        if (action == kBrowseAction) {
            BrowseLanguageLibrary();
        } else {
            // Action 7 finds "ResFRA.dll"; action 0 finds the empty name and so chooses English.
            for (const LanguageItem& item : kLanguages)
                if (item.action == action && item.library)
                    m_ChosenLanguage = item.library;
        }
    }
    // Also runs when the chooser was left without a pick; m_ChosenLanguage then still equals
    // m_Language.
    ConfirmLanguageChange();
    return result == CMenu1Dlg::RESULT_BACK ? 0 : 1;
}

void CVeltranoApp::BrowseLanguageLibrary()
{
    CFileBrowse browse;
    browse.SetTitle(CLoadStr(IDS_BROWSE_LANGUAGE_TITLE));
    browse.SetMode(kBrowseModeOpenFile);
    browse.SetInitialPath(GetExeDir());
    browse.SetFilter(L"res*.dll", L"Language Resource(res*.dll)|res*.dll||");
    // A cancelled file chooser leaves m_ChosenLanguage at the language in effect.
    if (browse.DoModal() == IDOK)
        m_ChosenLanguage = browse.GetPathName();
}
