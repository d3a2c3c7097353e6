// The administrator lock: the access word in any letter case, the flag that
// stays on once set, the locked-entry prompt, the stored salted hash, and
// the administrator dialog's two states (and how it looks).
#include "AdminDlg.h"

#include "App.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WinFile.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class AdminLockTest : public AppDialogTest {
protected:

    // Runs the dialog with fn called once it is shown; the script closes it.
    static void Run(CAdminDlg& dlg, std::function<void(CAdminDlg*)> fn)
    {
        AnswerNextModal(ModalScript().Run([fn](CWnd* wnd) {
            vl::ui::test::ProcessEvents();
            fn(static_cast<CAdminDlg*>(wnd));
        }));
        dlg.DoModal();
    }

};

TEST_F(AdminLockTest, AccessWordInAnyLetterCase)
{
    const struct {
        const wchar_t* typed;
        int admin;
    } cases[] = {
        {L"tundra", 1}, {L"TUNDRA", 1}, {L"TunDra", 1}, {L"tUNDRa", 1},
        {L"tundr", 0},  {L"tundra ", 0}, {L" tundra", 0}, {L"tundras", 0}, {L"", 0}, {L"t\u00fcndra", 0},
    };
    for (const auto& c : cases) {
        CVeltranoApp app;
        EXPECT_EQ(app.IsAdminMode(0), 0) << "the flag starts off";
        EXPECT_EQ(app.CheckAdminPassword(c.typed), c.admin) << vl::enc::ToUtf8(c.typed);
        EXPECT_EQ(app.IsAdminMode(0), c.admin);
    }
    CVeltranoApp app;
    EXPECT_EQ(app.CheckAdminPassword(nullptr), 0);
}

// Once the word matched, nothing turns the flag off: more characters, a
// cleared text or a wrong word all still answer 1.
TEST_F(AdminLockTest, FlagStaysOnOnceSet)
{
    for (const wchar_t* typed : {L"t", L"tu", L"tun", L"tund", L"tundr"})
        EXPECT_EQ(m_app.CheckAdminPassword(typed), 0);
    EXPECT_EQ(m_app.CheckAdminPassword(L"tundra"), 1);
    for (const wchar_t* typed : {L"tundrax", L"", L"wrong"})
        EXPECT_EQ(m_app.CheckAdminPassword(typed), 1);
    EXPECT_EQ(m_app.IsAdminMode(0), 1);
}

// The word is held as a salted hash, never as text; another word with a
// fresh salt replaces it; an unreadable stored value means the default.
TEST_F(AdminLockTest, WordIsAStoredSaltedHash)
{
    const CString stored = m_app.GetAdminWordHash();
    EXPECT_EQ(stored.Find(L"tundra"), -1);
    EXPECT_EQ(stored, CString(CVeltranoApp::kDefaultAdminWordHash));
    ASSERT_EQ(stored.GetLength(), 32 + 1 + 64);

    CVeltranoApp other;
    other.SetAdminWord(L"Glacier");
    const CString first = other.GetAdminWordHash();
    other.SetAdminWord(L"Glacier");
    EXPECT_NE(other.GetAdminWordHash(), first) << "every new word gets a fresh salt";
    EXPECT_EQ(other.CheckAdminPassword(L"tundra"), 0);
    EXPECT_EQ(other.CheckAdminPassword(L"GLACIER"), 1);

    for (const wchar_t* broken : {L"", L"nonsense", L"zz:zz", L"00:1234"}) {
        CVeltranoApp app;
        app.SetAdminWordHash(broken);
        EXPECT_EQ(app.CheckAdminPassword(L"Tundra"), 1) << vl::enc::ToUtf8(broken);
    }
}

// A new word is kept as a slow key derivation with its parameters; an older
// fast hash (the shipped default is one) still opens the lock and is replaced
// by the slow form of the same word on the first correct entry only.
TEST_F(AdminLockTest, WordsAreKeptAsASlowKeyDerivationAndOldHashesUpgraded)
{
    CVeltranoApp other;
    other.SetAdminWord(L"Glacier");
    const std::string stored = other.GetAdminWordHash().ToUtf8();
    ASSERT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u) << stored;
    const std::size_t iterationsEnd = stored.find('$', 14);
    ASSERT_NE(iterationsEnd, std::string::npos);
    EXPECT_GE(std::stoul(stored.substr(14, iterationsEnd - 14)), 100000u);
    EXPECT_EQ(stored.size() - stored.rfind('$') - 1, 64u) << "a 32-byte key in hexadecimal";

    const CString old(CVeltranoApp::kDefaultAdminWordHash);
    EXPECT_EQ(m_app.CheckAdminPassword(L"glacier"), 0);
    EXPECT_EQ(m_app.GetAdminWordHash(), old) << "a wrong word changes nothing";
    EXPECT_EQ(m_app.CheckAdminPassword(L"TUNDRA"), 1);
    const CString upgraded = m_app.GetAdminWordHash();
    EXPECT_EQ(upgraded.Find(L"pbkdf2-sha256$"), 0);

    CVeltranoApp next;
    next.SetAdminWordHash(upgraded);
    EXPECT_EQ(next.CheckAdminPassword(L"glacier"), 0);
    EXPECT_EQ(next.CheckAdminPassword(L"tundra"), 1);
    EXPECT_EQ(next.GetAdminWordHash(), upgraded);

    // Parameters out of reason are an unreadable value (the default applies).
    for (const char* broken : {"pbkdf2-sha256$1$00$", "pbkdf2-sha256$999999999$0011$00", "pbkdf2-sha256$$$"})
        EXPECT_FALSE(CVeltranoApp::IsReadableAdminWordHash(CString(broken))) << broken;
    EXPECT_TRUE(CVeltranoApp::IsReadableAdminWordHash(upgraded));
    EXPECT_TRUE(CVeltranoApp::IsReadableAdminWordHash(old));
}

// The word lives in "Tessar.ini" as its salted hash only, and a word set on
// the device survives the next start.
TEST_F(AdminLockTest, WordIsKeptInTheProgramSettingsFile)
{
    const wchar_t* path = L"\\Tessar.ini";
    m_app.SetAdminWord(L"Kestrel");
    m_app.SaveProgramSettings(path);
    std::wstring text;
    ASSERT_TRUE(vl::file::ReadAllText(path, text));
    EXPECT_EQ(text.find(L"Kestrel"), std::wstring::npos);
    EXPECT_NE(text.find(std::wstring(L"AdminWord=") + m_app.GetAdminWordHash().GetString()), std::wstring::npos);

    CVeltranoApp next;
    next.LoadProgramSettings(path);
    EXPECT_EQ(next.CheckAdminPassword(L"tundra"), 0);
    EXPECT_EQ(next.CheckAdminPassword(L"kESTREL"), 1);

    // Settings reset brings the shipped word back.
    next.ResetProgramSettings();
    EXPECT_EQ(next.GetAdminWordHash(), CString(CVeltranoApp::kDefaultAdminWordHash));
}

// Asking with 1 while locked tells the user once; with 0, or once the flag
// is on, nothing is shown.
TEST_F(AdminLockTest, LockedEntryPrompt)
{
    EXPECT_EQ(m_app.IsAdminMode(0), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
    EXPECT_EQ(m_app.IsAdminMode(1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown().front();
    EXPECT_EQ(shown.title, CString(L"Veltrano"));
    EXPECT_EQ(shown.message, CString(CLoadStr(15029)));
    EXPECT_EQ(shown.soundKind, 4);
    EXPECT_EQ(shown.autoCloseMs, 0);
    EXPECT_EQ(shown.buttonMode, 2);
    EXPECT_EQ(shown.icons[1], 594);
    EXPECT_EQ(shown.disabledIcons[1], 628);

    m_app.CheckAdminPassword(L"tundra");
    EXPECT_EQ(m_app.IsAdminMode(1), 1);
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
}

// Locked: red text 15002, the edit takes the word, the settings button is
// off. Typing the word (any case) switches at the keystroke that completes
// it: green text 15003, edit off, button on.
TEST_F(AdminLockTest, DialogSwitchesAtTheMatchingKeystroke)
{
    CAdminDlg dlg;
    Run(dlg, [&](CAdminDlg* d) {
        EXPECT_EQ(d->GetTitle(), CString(CLoadStr(CAdminDlg::IDS_TITLE)));
        EXPECT_EQ(d->GetButtonMode(), 2);
        EXPECT_EQ(d->GetStateText(), CString(CLoadStr(CAdminDlg::IDS_LOCKED)));
        EXPECT_EQ(d->GetStateColour(), RGB(255, 0, 0));
        EXPECT_TRUE(d->GetPasswordControl().IsWindowEnabled());
        EXPECT_FALSE(d->GetSettingsButton().IsWindowEnabled());
        EXPECT_EQ(d->GetPasswordControl().GetLimitText(), 256u);

        d->GetPasswordControl().SetWindowText(L"TUNDR");
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(m_app.IsAdminMode(0), 0);
        EXPECT_TRUE(d->GetPasswordControl().IsWindowEnabled());

        d->GetPasswordControl().SetWindowText(L"TUNDRa");
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(m_app.IsAdminMode(0), 1);
        EXPECT_EQ(d->GetStateText(), CString(CLoadStr(CAdminDlg::IDS_UNLOCKED)));
        EXPECT_EQ(d->GetStateColour(), RGB(0, 128, 0));
        EXPECT_FALSE(d->GetPasswordControl().IsWindowEnabled());
        EXPECT_TRUE(d->GetSettingsButton().IsWindowEnabled());
        CString shown;
        d->GetStateControl().GetWindowText(shown);
        EXPECT_EQ(shown, CString(CLoadStr(CAdminDlg::IDS_UNLOCKED)));
    });
    EXPECT_EQ(m_app.IsAdminMode(0), 1);
}

// Opened while the flag is on: green state, edit disabled, button enabled.
TEST_F(AdminLockTest, DialogOpenedInAdministratorMode)
{
    m_app.CheckAdminPassword(L"tundra");
    CAdminDlg dlg;
    Run(dlg, [&](CAdminDlg* d) {
        EXPECT_EQ(d->GetStateText(), CString(CLoadStr(CAdminDlg::IDS_UNLOCKED)));
        EXPECT_EQ(d->GetStateColour(), RGB(0, 128, 0));
        EXPECT_FALSE(d->GetPasswordControl().IsWindowEnabled());
        EXPECT_TRUE(d->GetSettingsButton().IsWindowEnabled());
    });
}

TEST_F(AdminLockTest, RendersAsHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    struct Shot {
        int cx;
        int cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        for (int unlocked : {0, 1}) {
            CVeltranoApp app;
            app.SetScreenSize(s.cx, s.cy);
            if (unlocked)
                app.CheckAdminPassword(L"tundra");
            CAdminDlg dlg;
            Run(dlg, [&](CAdminDlg* d) {
                if (!unlocked)
                    d->GetPasswordControl().SetWindowText(L"tun");
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(d, folder + "/admin_" + (unlocked ? "on_" : "off_") + s.suffix +
                                                       ".png"));
            });
        }
    }
}

} // namespace
