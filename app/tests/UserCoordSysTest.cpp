// User coordinate-system files: export to and import from a ".csmap" file
// chosen by the surveyor, the count messages, and the backup in the
// program's mapping folder that an import rewrites and that restores the
// user systems after the dictionary lost them.
#include "VeltranoApp.h"

#include "DocFrame.h"
#include "OpenProjectDoc.h"
#include "Encoding.h"
#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "FileRefusal.h"
#include "GeocsCollection.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "LoadStr.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const size_t kRecordSize = CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED + CGeoCoordSys::ELLIPSOID_SIZE;
const std::string kHeader("\x01\x00\x00\x00\xFF", 5);
const wchar_t kMapping[] = L"\\Programs\\Veltrano\\mapping";
const wchar_t kBackup[] = L"\\Programs\\Veltrano\\mapping\\BackupUserCoordSys.csmap";

class UserCoordSysTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        CGeoCoordSys::ClearUserDictionary();
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        m_app.m_DataPath = L"\\VL Projects\\";
        std::filesystem::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
        std::filesystem::create_directories(vl::test::HostPath(kMapping));
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        CGeoCoordSys::ClearUserDictionary();
        LangbaseTest::TearDown();
    }

    static void MakeUserSystem(const wchar_t* key, const wchar_t* description)
    {
        CGeoCoordSys system;
        ASSERT_TRUE(system.CreateUserDefined(key, description));
        // A user system as the surveyor makes it has a projection.
        geoframe::SetText(system.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
        ASSERT_TRUE(system.WriteDefinitions());
    }
    static bool IsDefined(const wchar_t* key)
    {
        CGeoCoordSys system;
        system.SetKeyName(key);
        return system.IsDefined() == 1;
    }
    static std::string Read(const wchar_t* devicePath) { return vl::test::ReadHostFile(vl::test::HostPath(devicePath)); }
    static bool Exists(const wchar_t* devicePath) { return std::filesystem::exists(vl::test::HostPath(devicePath)); }

    // The count message: its title and text, a one-button prompt.
    static void ExpectCountMessage(const CPrompt::Record& shown, UINT title, UINT text, int count)
    {
        CString message;
        message.Format(CLoadStr(text), count);
        EXPECT_EQ(shown.title, CString(CLoadStr(title)));
        EXPECT_EQ(shown.message, message);
        EXPECT_EQ(shown.soundKind, 4);
        EXPECT_EQ(shown.icons[1], 594);
        EXPECT_EQ(shown.disabledIcons[1], 628);
    }

    CVeltranoApp m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

// Export to a file in the project folder, lose the user systems, import the
// file from the mapping folder: the systems come back and the backup holds
// them.
TEST_F(UserCoordSysTest, ExportImportRoundTripRewritesBackup)
{
    MakeUserSystem(L"SITE", L"Site grid");
    MakeUserSystem(L"MINE", L"Mine grid");

    AnswerNextModal(ChooseFileScript(L"crew"));
    EXPECT_EQ(m_app.ExportUserCoordSys(), 1);
    ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
    const CFileBrowse::Record& save = CFileBrowse::Shown()[0];
    EXPECT_EQ(save.title, CString(CLoadStr(15395)));
    EXPECT_EQ(save.mode, 20u);
    EXPECT_EQ(save.patterns, CString(L"*.csmap"));
    EXPECT_EQ(save.fileTypes, CString(L"User Coordinate System File (*.csmap)|*.csmap||"));
    EXPECT_EQ(save.initialPath, CString(L"\\VL Projects\\Job1\\"));
    EXPECT_EQ(save.path, CString(L"\\VL Projects\\Job1\\crew.csmap"));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ExpectCountMessage(CPrompt::Shown()[0], 15396, 15398, 2);
    const std::string exported = Read(L"\\VL Projects\\Job1\\crew.csmap");
    ASSERT_EQ(exported.size(), kHeader.size() + 2 * kRecordSize);
    EXPECT_EQ(exported.substr(0, 5), kHeader);
    EXPECT_FALSE(Exists(kBackup));   // an export makes no backup

    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kMapping) + L"\\crew.csmap"), exported);
    CGeoCoordSys::ClearUserDictionary();
    ASSERT_FALSE(IsDefined(L"SITE:"));
    CPrompt::ResetTestHook();
    CFileBrowse::ResetTestHook();

    AnswerNextModal(ChooseFileScript(L"crew.csmap"));
    EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
    ASSERT_EQ(CFileBrowse::Shown().size(), 1u);
    const CFileBrowse::Record& open = CFileBrowse::Shown()[0];
    EXPECT_EQ(open.title, CString(CLoadStr(15393)));
    EXPECT_EQ(open.mode, 2u);
    EXPECT_EQ(open.patterns, CString(L"*.csmap"));
    EXPECT_EQ(open.fileTypes, CString(L"User CoordSys (*.csmap)|*.csmap||"));
    EXPECT_EQ(open.initialPath, CString(kMapping));
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ExpectCountMessage(CPrompt::Shown()[0], 15394, 15397, 2);
    EXPECT_TRUE(IsDefined(L"SITE:"));
    EXPECT_TRUE(IsDefined(L"mine:"));
    // The backup holds what the dictionary now holds.
    EXPECT_EQ(Read(kBackup), exported);
}

// Exporting with no user-defined system: count 0 and no file. A cancelled
// chooser returns 0 and shows nothing.
TEST_F(UserCoordSysTest, ExportWithoutUserSystemsWritesNoFile)
{
    AnswerNextModal(ChooseFileScript(L"none"));
    EXPECT_EQ(m_app.ExportUserCoordSys(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ExpectCountMessage(CPrompt::Shown()[0], 15396, 15398, 0);
    EXPECT_FALSE(Exists(L"\\VL Projects\\Job1\\none.csmap"));

    CPrompt::ResetTestHook();
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(m_app.ExportUserCoordSys(), 0);
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(m_app.ImportUserCoordSys(), 0);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

// A file that cannot be read: count -1 and no backup; a readable file that
// holds no system is not worth a backup either.
TEST_F(UserCoordSysTest, UnreadableImportMakesNoBackup)
{
    MakeUserSystem(L"SITE", L"Site grid");
    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kMapping) + L"\\broken.csmap"), std::string("\x01", 1));
    vl::test::WriteHostFile(vl::test::HostPath(std::wstring(kMapping) + L"\\empty.csmap"), kHeader);

    AnswerNextModal(ChooseFileScript(L"broken.csmap"));
    EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ExpectCountMessage(CPrompt::Shown()[0], 15394, 15397, -1);
    EXPECT_FALSE(Exists(kBackup));

    AnswerNextModal(ChooseFileScript(L"empty.csmap"));
    EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    ExpectCountMessage(CPrompt::Shown()[1], 15394, 15397, 0);
    EXPECT_FALSE(Exists(kBackup));
}

// The backup: rewritten whole, header alone without user systems; after the
// dictionary lost its user systems, importing the backup itself brings them
// back and rewrites it with everything the dictionary holds then.
TEST_F(UserCoordSysTest, ImportingTheBackupRestoresLostSystems)
{
    m_app.BackupUserCoordSys();
    EXPECT_EQ(Read(kBackup), kHeader);

    MakeUserSystem(L"SITE", L"Site grid");
    MakeUserSystem(L"MINE", L"Mine grid");
    m_app.BackupUserCoordSys();
    ASSERT_EQ(Read(kBackup).size(), kHeader.size() + 2 * kRecordSize);

    // Lost, and one new system made since.
    CGeoCoordSys::ClearUserDictionary();
    MakeUserSystem(L"NEW", L"Made after the loss");
    AnswerNextModal(ChooseFileScript(L"BackupUserCoordSys.csmap"));
    EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    ExpectCountMessage(CPrompt::Shown()[0], 15394, 15397, 2);
    EXPECT_TRUE(IsDefined(L"SITE:"));
    EXPECT_TRUE(IsDefined(L"MINE:"));
    EXPECT_TRUE(IsDefined(L"NEW:"));
    const std::string backup = Read(kBackup);
    EXPECT_EQ(backup.substr(0, 5), kHeader);
    EXPECT_EQ(backup.size(), kHeader.size() + 3 * kRecordSize);
}

// The start-up check finds a recent user system missing, offers the backup,
// and importing it brings the system back.
TEST_F(UserCoordSysTest, StartUpCheckRestoresFromBackup)
{
    MakeUserSystem(L"SITE", L"Site grid");
    m_app.BackupUserCoordSys();
    CGeoCoordSys::ClearUserDictionary();
    CStringArray* recent = m_app.GetCoordSysList();
    recent->RemoveAll();
    recent->Add(L"UTM83-11");
    recent->Add(L"SITE:");

    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ChooseFileScript(L"BackupUserCoordSys.csmap"));
    m_app.CheckRecentCoordSys();
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[0].message.Find(L"SITE:\r\n"), -1);
    ExpectCountMessage(CPrompt::Shown()[1], 15394, 15397, 1);
    EXPECT_TRUE(IsDefined(L"SITE:"));
    EXPECT_EQ(Read(kBackup).size(), kHeader.size() + kRecordSize);
}

// The backup folder is made when the mapping folder is missing.
TEST_F(UserCoordSysTest, BackupMakesTheMappingFolder)
{
    MakeUserSystem(L"SITE", L"Site grid");
    std::filesystem::remove_all(vl::test::HostPath(kMapping));
    m_app.BackupUserCoordSys();
    EXPECT_EQ(Read(kBackup).size(), kHeader.size() + kRecordSize);
}

// The replace question and the count message of an import, on both
// handheld screens.
TEST_F(UserCoordSysTest, ImportPromptsRenderOnHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    MakeUserSystem(L"SITE", L"Site grid");
    m_app.BackupUserCoordSys();
    auto shoot = [](const std::string& path, int press) {
        return ModalScript()
            .Run([path](CWnd* wnd) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(wnd, path));
            })
            .Press(press);
    };
    for (const auto& [cx, cy, suffix] : {std::tuple{480, 640, "480x640"}, std::tuple{640, 480, "640x480"}}) {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
        CPrompt::ResetTestHook();
        AnswerNextModal(ChooseFileScript(L"BackupUserCoordSys.csmap"));
        AnswerNextModal(shoot(folder + "/usercs_replace_" + suffix + ".png", IDOK));
        AnswerNextModal(shoot(folder + "/usercs_count_" + suffix + ".png", IDCANCEL));
        EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 2u);
        EXPECT_EQ(CPrompt::Shown()[0].result, 1);   // replaced
        ExpectCountMessage(CPrompt::Shown()[1], 15394, 15397, 1);
    }
}

// A file of more records than any dictionary holds, in either layout, is
// refused whole by its name and the limit, without the count message, with
// nothing taken into the dictionary and no backup. The files are written a
// record at a time.
TEST_F(UserCoordSysTest, AFileOfTooManySystemsIsRefusedByName)
{
    MakeUserSystem(L"HERE", L"Held before");
    const struct {
        const wchar_t* name;
        std::string header;
        size_t record;
    } files[] = {{L"many.csmap", kHeader, kRecordSize},
                 {L"older.csmap", kHeader.substr(0, 4),
                  CGeoCoordSys::SYSTEM_SIZE + CGeoCoordSys::DATUM_STORED_OLD + CGeoCoordSys::ELLIPSOID_SIZE}};
    for (const auto& f : files) {
        SCOPED_TRACE(CStringA(f.name).GetString());
        CPrompt::ResetTestHook();
        const std::wstring path = std::wstring(kMapping) + L"\\" + f.name;
        {
            std::ofstream out(vl::test::HostPath(path), std::ios::binary | std::ios::trunc);
            out << f.header;
            const std::string record(f.record, 'U');
            for (size_t i = 0; i <= vl::limits::kUserSystems; ++i)
                out << record;
        }
        AnswerNextModal(ChooseFileScript(f.name));
        EXPECT_EQ(m_app.ImportUserCoordSys(), 1);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message,
                  vl::limits::RefusalText(vl::limits::Refusal::TooManyRecords, path.c_str(), vl::limits::kUserSystems));
        EXPECT_NE(CPrompt::Shown()[0].message.Find(f.name), -1);
        EXPECT_NE(CPrompt::Shown()[0].message.Find(L"10,000"), -1);
        CStringArray keys;
        CGeocsCollection::ListUserSystems(keys);
        ASSERT_EQ(keys.GetSize(), 1);
        EXPECT_EQ(keys[0], CString(L"HERE:"));
        EXPECT_FALSE(Exists(kBackup));
    }
}

} // namespace

// User-defined systems survive a new start of the program: they are kept in
// the dictionaries of the mapping folder. Those of the older user-dictionary
// file move into the dictionaries once, when the dictionaries are opened;
// the file is then kept as "UserDictionary.vud.moved".
TEST_F(UserCoordSysTest, UserSystemsSurviveARestartAndOlderOnesMoveIn)
{
    MakeUserSystem(L"SITE1", L"Site grid");
    CGeoCoordSys::ReloadUserDictionary();
    EXPECT_TRUE(IsDefined(L"SITE1:"));

    // An older file holding SITE2: (magic, version 1, count, whole records).
    CGeoCoordSys old;
    ASSERT_TRUE(old.CreateUserDefined(L"SITE2", L"Older grid"));
    std::string file("VLUD\x01\0\0\0\x01\0\0\0", 12);
    file.append(reinterpret_cast<const char*>(old.GetSystemRecord()), CGeoCoordSys::SYSTEM_SIZE);
    file.append(reinterpret_cast<const char*>(old.GetDatumRecord()), CGeoCoordSys::DATUM_SIZE);
    file.append(reinterpret_cast<const char*>(old.GetEllipsoidRecord()), CGeoCoordSys::ELLIPSOID_SIZE);
    const wchar_t kOlder[] = L"\\Programs\\Veltrano\\mapping\\UserDictionary.vud";
    ASSERT_TRUE(vl::file::WriteFileAtomically(kOlder, file));
    EXPECT_FALSE(IsDefined(L"SITE2:"));
    EXPECT_EQ(CGeoCoordSys::MoveOldUserSystems(), 1);
    EXPECT_TRUE(IsDefined(L"SITE2:"));
    EXPECT_FALSE(Exists(kOlder));
    EXPECT_EQ(Read(L"\\Programs\\Veltrano\\mapping\\UserDictionary.vud.moved"), file);
    EXPECT_EQ(CGeoCoordSys::MoveOldUserSystems(), 0);
    CGeoCoordSys::ReloadUserDictionary();
    EXPECT_TRUE(IsDefined(L"SITE1:"));
    EXPECT_TRUE(IsDefined(L"SITE2:"));
}
