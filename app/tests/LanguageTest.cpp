// The resource libraries of a run: loading the base and the language
// library by the raw "tessar.ini", the version checks of the program's
// libraries, and the language chooser.
#include "Encoding.h"
#include "Menu1Dlg.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

using namespace vl;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// Libraries built with this text pass the version check; those built with "0.9.9" fail it.
const std::wstring kVersion = VL_VERSION_TEXT;

// The folder as the host sees it. The program knows the same folder as "\Programs\Veltrano", the
// form used in the settings and version queries below.
std::string ProgramFolderLanguage() { return test::DeviceRoot() + "/Programs/Veltrano"; }

std::string BuildBin()
{
    // An empty build folder falls back to the one fixed at compile time.
    const std::string build = test::BuildDir();
    return build.empty() ? VL_BUILD_BIN_DIR : build + "/bin";
}

void InstallBuilt(const std::string& name)
{
    // A file without bytes counts as missing. The assertion leaves only this helper; its caller
    // goes on with the failure recorded.
    const std::string bytes = test::ReadHostFile(BuildBin() + "/" + name);
    ASSERT_FALSE(bytes.empty()) << "no " << name << " in " << BuildBin();
    test::WriteHostFile(ProgramFolderLanguage() + "/" + name, bytes);
}

// Compiles a resource source into the program folder with a version text.
void BuildLibrary(const std::string& source, const std::string& version, const std::string& name)
{
    // The quotes let paths with spaces through the shell, and the error output is joined to the
    // normal output so that a failed build can show both.
    const std::string command = std::string("'") + VLRC_PATH + "' --version " + version + " -o '" +
                                ProgramFolderLanguage() + "/" + name + "' '" + source + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[256];
    // Reads until the end of the output before pclose, so the compiler cannot stall on a full pipe
    // and the failure text is complete.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        output.append(buf, n);
    // pclose gives a wait status, not an exit code, so it has to be taken apart before it is
    // compared with 0.
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
}

std::string German() { return test::SourceDir() + "/testdata/language/german.vlr"; }

// Writes the low byte of each character first, so "L" becomes 4C 00; mark puts FF FE in front. One
// unit per character holds up to U+FFFF, enough for the settings text used here.
std::string Utf16le(const std::string& utf8, bool mark)
{
    const std::wstring w = enc::FromUtf8(utf8);
    std::string out = mark ? std::string("\xFF\xFE", 2) : std::string();
    for (wchar_t c : w) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

// The log grows from the last Reset or ClearModalLog, so a test clears it before the step whose
// boxes it wants to count.
std::vector<std::wstring> MessageBoxes()
{
    std::vector<std::wstring> texts;
    for (const auto& r : ui::test::ModalLog())
        if (r.kind == L"messagebox")
            texts.push_back(r.text);
    return texts;
}

// Counts the logged dialogs of template 555, the notice that the chooser tests expect after a
// changed language.
int PromptsShown()
{
    int n = 0;
    for (const auto& r : ui::test::ModalLog())
        if (r.kind == L"dialog" && r.templateId == 555)
            ++n;
    return n;
}

class LanguageTest : public ::testing::Test {
protected:
    // Each test gets its libraries anew, so one may delete or overwrite langbase.dll without harm
    // to the next. ResDEU.dll and ResOLD.dll come from the same source and differ only in their
    // version.
    void SetUp() override
    {
        ui::test::Reset();
        InstallBuilt("langbase.dll");
        BuildLibrary(German(), enc::ToUtf8(kVersion), "ResDEU.dll");
        BuildLibrary(German(), "0.9.9", "ResOLD.dll");
    }
    void TearDown() override
    {
        ui::SetScreenSize(480, 640);
        // The current and base libraries are global pointers; clearing them keeps a later test
        // from starting with the libraries of an application that is gone.
        res::SetCurrent(nullptr);
        res::SetBase(nullptr);
    }
};

} // namespace

// What the raw "tessar.ini" names decides the library of the texts; a
// library of another version or one that cannot be loaded leaves English.
TEST_F(LanguageTest, LoadsTheLanguageNamedInTheSettingsFile)
{
    const std::wstring otherVersion = L"The language resource file \"ResOLD.dll\" version number \"0.9.9\" does not "
                                      L"match the application version number \"" +
                                      kVersion + L"\".\r\n\r\nThe language will default to English.";
    const std::wstring failed = L"Failed to load the language resource. The language will default to English.";
    const std::string german = "[VERSION]\r\nVersion= 11\r\n[SETTINGS]\r\nLanguage=ResDEU.dll\r\nCheckLanguageVersion=YES\r\n";
    struct Case {
        const char* name;
        std::string ini;            // bytes of Tessar.ini; empty: no file
        bool languageLoaded;
        std::wstring message;       // the one message box, empty: none
        int checkVersion;           // CheckLanguageVersion afterwards
    };
    // CheckLanguageVersion counts wherever it stands: the two cases that turn it off have it
    // before and after the Language line, and both load the 0.9.9 library. Without that key the
    // check stays on. A space before the key hides the line, which leaves English without a
    // message, unlike a named library that is missing.
    const std::vector<Case> cases = {
        {"no settings file", "", false, L"", 1},
        {"German", german, true, L"", 1},
        {"German, UTF-8 with mark", "\xEF\xBB\xBF" + german, true, L"", 1},
        {"German, UTF-16LE with mark", Utf16le(german, true), true, L"", 1},
        {"full path", "Language=\\Programs\\Veltrano\\ResDEU.dll\n", true, L"", 1},
        {"empty value", "Language=\r\nCheckLanguageVersion=1\r\n", false, L"", 1},
        {"key not at the line start", " Language=ResDEU.dll\r\n", false, L"", 1},
        {"other version", "Language=ResOLD.dll\r\n", false, otherVersion, 1},
        {"other version, check NO", "CheckLanguageVersion=NO\r\nLanguage=ResOLD.dll\r\n", true, L"", 0},
        {"other version, check 0", "Language=ResOLD.dll\r\nCheckLanguageVersion=0\r\n", true, L"", 0},
        {"missing library", "Language=ResXYZ.dll\r\n", false, failed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before would otherwise still be read where this case wants none.
        std::filesystem::remove(ProgramFolderLanguage() + "/Tessar.ini");
        if (!c.ini.empty())
            test::WriteHostFile(ProgramFolderLanguage() + "/Tessar.ini", c.ini);
        ui::test::ClearModalLog();
        CVeltranoApp app;
        // 1 is expected even when the language library fails, since the start needs only the base
        // library.
        ASSERT_EQ(app.LoadLanguageResources(), 1);
        ASSERT_NE(app.GetBaseLibrary(), nullptr);
        EXPECT_EQ(res::Base(), app.GetBaseLibrary());
        EXPECT_EQ(app.GetLanguageLibrary() != nullptr, c.languageLoaded);
        // Without a language library the base library itself serves as the current one.
        EXPECT_EQ(res::Current(), c.languageLoaded ? app.GetLanguageLibrary() : app.GetBaseLibrary());
        // This text is in both libraries, so its wording tells which one answered.
        EXPECT_EQ(res::LoadText(16356), c.languageLoaded ? L"Sprache w\u00E4hlen" : L"Select Language");
        // Texts the language library lacks come from the base library.
        EXPECT_EQ(res::LoadText(21985).empty(), false);
        const auto boxes = MessageBoxes();
        if (c.message.empty()) {
            // The message after << is built only when the check fails, and then the list has a
            // first entry.
            EXPECT_TRUE(boxes.empty()) << enc::ToUtf8(boxes.front());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes.front(), c.message);
        }
        EXPECT_EQ(app.m_CheckLanguageVersion, c.checkVersion);
    }
    // The application releases its libraries.
    EXPECT_EQ(res::Base(), nullptr);
    EXPECT_EQ(res::Current(), nullptr);
}

// A language library that cannot be loaded is told about once: the start
// falls back to English and stores that, so the next start says nothing.
TEST_F(LanguageTest, AMissingLanguageLibraryIsToldOnce)
{
    unsetenv("VELTRANO_EXIT_WHEN_IDLE");
    // Written once, before the loop: the second start reads what the first one stored, and that is
    // the point of the test.
    test::WriteHostFile(ProgramFolderLanguage() + "/Tessar.ini",
                        "[SETTINGS]\r\nFirstLoadLanguage=0\r\nLanguage=ResXYZ.dll\r\n");
    const std::wstring failed = L"Failed to load the language resource. The language will default to English.";
    // The number of failure messages expected: one on the first start, none on the second.
    for (const std::size_t told : {1u, 0u}) {
        SCOPED_TRACE(told);
        ui::test::Reset();
        CVeltranoApp app;
        ASSERT_TRUE(app.InitInstance());
        const auto boxes = MessageBoxes();
        // Counts this one text, so other message boxes of the start do not matter.
        EXPECT_EQ(static_cast<std::size_t>(std::count(boxes.begin(), boxes.end(), failed)), told);
        EXPECT_TRUE(app.m_Language.IsEmpty());
        // Nobody answers the start page: the program ends.
        const HWND frame = app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr;
        // The wait is bounded and passes at once if no main window was left, since a null handle
        // is not a window.
        EXPECT_TRUE(ui::test::PumpUntil([&] { return !IsWindow(frame); }, 10000));
        // Called by hand because the test does not go through the application's Run. The settings
        // file is read only after it, when this start is over.
        app.ExitInstance();
        const std::string ini = test::ReadHostFile(ProgramFolderLanguage() + "/Tessar.ini");
        EXPECT_EQ(ini.find("ResXYZ"), std::string::npos) << ini;
    }
}

// A missing language falls back to the base library, but the base library has no substitute:
// loading returns 0 with one message.
TEST_F(LanguageTest, AMissingBaseLibraryEndsTheStart)
{
    std::filesystem::remove(ProgramFolderLanguage() + "/langbase.dll");
    CVeltranoApp app;
    EXPECT_EQ(app.LoadLanguageResources(), 0);
    EXPECT_EQ(app.GetBaseLibrary(), nullptr);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), L"Corrupt Installation, missing langbase.dll");
}

// Every library of the program must carry the program's version, unless
// the check is off; a library whose version cannot be read is not checked.
TEST_F(LanguageTest, ChecksTheVersionsOfTheProgramsLibraries)
{
    InstallBuilt("libmesaform.so");
    const std::wstring reinstall = L"The version number \"0.9.9\" of the application file \"langbase.dll\" does "
                                   L"not match the application version number \"" +
                                   kVersion + L"\".\r\n\r\nPlease re-install \"Tessarine Veltrano\".";
    {
        CVeltranoApp app;
        CString version;
        ASSERT_EQ(app.GetDllVersion(L"\\Programs\\Veltrano\\libmesaform.so", &version), 1);
        EXPECT_EQ(std::wstring(version), kVersion);
        ASSERT_EQ(app.GetDllVersion(L"\\Programs\\Veltrano\\langbase.dll", &version), 1);
        EXPECT_EQ(std::wstring(version), kVersion);
        EXPECT_EQ(app.GetDllVersion(L"\\Programs\\Veltrano\\missing.dll", &version), 0);
        // 1 asks for a message on a mismatch; with all versions equal the check passes and stays
        // quiet.
        EXPECT_EQ(app.CheckProgramVersions(1), 1);
        EXPECT_TRUE(MessageBoxes().empty());
    }
    // Replaces the base library with one of another version. libmesaform.so still matches, so the
    // message can name only langbase.dll.
    BuildLibrary(German(), "0.9.9", "langbase.dll");
    struct Case {
        const char* name;
        int checkVersion;
        int message;
        int result;
        bool told;
    };
    // "silent" still returns 0, so the message argument decides only whether the user is told.
    // With the check off the same mismatch gives 1 and no box.
    for (const Case& c : {Case{"told", 1, 1, 0, true}, Case{"silent", 1, 0, 0, false},
                          Case{"check off", 0, 1, 1, false}}) {
        SCOPED_TRACE(c.name);
        ui::test::ClearModalLog();
        CVeltranoApp app;
        app.m_CheckLanguageVersion = c.checkVersion;
        EXPECT_EQ(app.CheckProgramVersions(c.message), c.result);
        const auto boxes = MessageBoxes();
        ASSERT_EQ(boxes.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes.front(), reinstall);
        }
    }
}

// The chooser: a picked language becomes the Language setting with a notice
// when it differs from the one in effect; Back changes nothing.
TEST_F(LanguageTest, ChooserSetsTheLanguageForTheNextStart)
{
    // result is what ChooseLanguage returns; after, firstLoad and notices are the Language
    // setting, the first-load flag and the number of notices it leaves behind.
    struct Case {
        const char* name;
        const wchar_t* before;
        int entry;                  // entry to tap, -1: Back
        int result;
        const wchar_t* after;
        int firstLoad;
        int notices;
    };
    // The language before is the setting, not the loaded library, which is the same throughout:
    // "German while German" gives no notice, "English while German" gives one. A cancelled file
    // chooser still counts as a choice (result 1, flag 0) but keeps the setting. Entry 5 is
    // disabled, so its tap does nothing and the page ends like Back, with result 0 and the flag
    // still 1.
    const std::vector<Case> cases = {
        {"German while English", L"", 6, 1, L"ResDEU.dll", 0, 1},
        {"English while English", L"", 0, 1, L"", 0, 0},
        {"English while German", L"ResDEU.dll", 0, 1, L"", 0, 1},
        {"German while German", L"ResDEU.dll", 6, 1, L"ResDEU.dll", 0, 0},
        {"Dutch keeps its own action", L"", 4, 1, L"ResNLD.dll", 0, 1},
        {"Back", L"ResDEU.dll", -1, 0, L"ResDEU.dll", 1, 0},
        {"file chooser cancelled", L"", 19, 1, L"", 0, 0},
        {"French, not installed: the tap picks nothing", L"", 5, 0, L"", 1, 0},
    };
    // German texts under the Dutch name; the file has to be there for entry 4 to be enabled.
    BuildLibrary(German(), enc::ToUtf8(kVersion), "ResNLD.dll");
    CVeltranoApp app;
    ASSERT_EQ(app.LoadLanguageResources(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::test::ClearModalLog();
        app.m_Language = c.before;
        // Set to 1 before each case, so that a 0 afterwards can come only from the choice.
        app.m_FirstLoadLanguage = 1;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            ui::test::ProcessEvents();
            auto* page = static_cast<CMenu1Dlg*>(dlg);
            ASSERT_EQ(page->GetItemCount(), 20);
            EXPECT_EQ(page->GetTitle(), CString(L"Select Language"));
            // Only installed languages (and English, and the file chooser) can be picked.
            for (int e = 0; e < page->GetItemCount(); ++e)
                EXPECT_EQ(page->IsItemEnabled(e), e == 0 || e == 4 || e == 6 || e == 19 ? 1 : 0) << e;
            // Back is a direct call of the page's cancel handler; there is no entry to tap.
            if (c.entry < 0) {
                page->OnCancel();
                return;
            }
            CMenu2Dlg* grid = page->GetGrid();
            ASSERT_NE(grid, nullptr);
            // An entry number is not a button index, so SlotOfEntry finds the button that shows
            // the entry.
            CMenuButton* b = grid->GetButton(grid->SlotOfEntry(c.entry));
            ASSERT_NE(b, nullptr);
            CRect r;
            b->GetClientRect(&r);
            ui::test::Tap(b, r.CenterPoint());
        }));
        EXPECT_EQ(app.ChooseLanguage(), c.result);
        EXPECT_EQ(std::wstring(app.m_Language), c.after);
        EXPECT_EQ(app.m_FirstLoadLanguage, c.firstLoad);
        EXPECT_EQ(PromptsShown(), c.notices);
        // A second notice right after shows nothing.
        ui::test::ClearModalLog();
        // The choice above has already dealt with the change, so confirming again returns 1 and
        // asks nothing.
        EXPECT_EQ(app.ConfirmLanguageChange(), 1);
        EXPECT_EQ(PromptsShown(), 0);
    }
}

// The chooser as the user sees it on both screens.
TEST_F(LanguageTest, ChooserRendersAsHandheldScreens)
{
    const std::string folder = test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    CVeltranoApp app;
    ASSERT_EQ(app.LoadLanguageResources(), 1);
    struct Shot {
        int cx;
        int cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        // Both the system's screen size and the application's own are set, before the page is
        // created. TearDown puts the system's back to 480 by 640.
        ui::SetScreenSize(s.cx, s.cy);
        app.SetScreenSize(s.cx, s.cy);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            ui::test::ProcessEvents();
            auto* page = static_cast<CMenu1Dlg*>(dlg);
            // Every language fits without scrolling.
            ASSERT_NE(page->GetGrid(), nullptr);
            // Lays the buttons out before asking, so the answer about the scroll bar belongs to
            // this screen size.
            page->GetGrid()->LayoutButtons();
            EXPECT_FALSE(page->GetGrid()->IsScrollBarShown());
            EXPECT_TRUE(ui::RenderToPng(dlg, folder + "/language_chooser_" + s.suffix + ".png"));
            page->OnCancel();
        }));
        // The script cancelled the page, and leaving without a choice returns 0.
        EXPECT_EQ(app.ChooseLanguage(), 0);
    }
}
