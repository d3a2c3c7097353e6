// The point collection and the project's point database: opening creates a
// missing database, upgrades an older one and refuses a damaged one with a
// message; loading fills the collection from the records.
#include "CgPointsVL.h"

#include "CgPointDB.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "../../foundation/tests/FoundationTestApp.h"
#include "Vaultrec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Sets up one state of the .dbf file for each case (none, an older layout, a changed header, a
// folder that is not there), then opens it through OpenDatabase and judges the outcome by the
// return value, the prompts recorded and either the points loaded or the bytes on disk. The
// fixture installs the language resources that message texts come from and clears the recorded
// prompts. LoadPoints works only on an open database, so each test that expects points opens
// first. Blocks in braces end the first user of a file before the next one opens it.
constexpr double kUnsetDb = -99999999.0;
const wchar_t* const kPath = L"\\VL Projects\\Job1\\Job1.dbf";

// Maps a device path to the host's, so that a test reads and writes the same file that the
// collection opens by its device path.
std::string Host(const wchar_t* device) { return vl::path::ToHost(device); }

class CgPointsVLDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::wstring error;
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // without its message texts.
        m_langbase = vl::res::ResourceLibrary::LoadHost(vl::test::BuildDir() + "/bin/langbase.dll", &error);
        ASSERT_TRUE(m_langbase) << vl::enc::ToUtf8(error);
        vl::res::SetBase(m_langbase.get());
        CPrompt::ResetTestHook();
        vl::test::WriteHostFile(Host(L"\\VL Projects\\Job1\\Job1.ini"), "");
    }
    void TearDown() override
    {
        CPrompt::ResetTestHook();
        vl::ui::SetScreenSize(480, 640);
        // SetBase holds a plain pointer into m_langbase, so it is cleared here, before the
        // fixture's members are destroyed.
        vl::res::SetBase(nullptr);
    }

    std::unique_ptr<vl::res::ResourceLibrary> m_langbase;
};

TEST_F(CgPointsVLDatabaseTest, AMissingDatabaseIsCreatedAndLoadedPointsReachTheCollection)
{
    {
        CgPointsVL points;
        ASSERT_EQ(points.OpenDatabase(kPath), 1);
        EXPECT_TRUE(CPrompt::Shown().empty());
        EXPECT_EQ(points.LoadPoints(), 1);   // empty: nothing to load
        EXPECT_EQ(points.GetCount(), 0u);
        CCgPointDB* db = points.GetDatabase();
        // Added to the database directly, not through the collection, so the second collection
        // below can get these points only from the file.
        ASSERT_EQ(db->RecAdd(CgPoint(L"1", 100.0, 200.0, 10.0, L"start"), 1), 1);
        ASSERT_EQ(db->RecAdd(CgPoint(L"2", 110.0, 210.0, kUnsetDb), 1), 1);
        points.CloseDatabase();
        // Against the 1 for an empty database above: the result tells whether loading worked, not
        // whether points were found.
        EXPECT_EQ(points.LoadPoints(), 0);   // no database open
    }
    CgPointsVL points;
    ASSERT_EQ(points.OpenDatabase(kPath), 1);
    ASSERT_EQ(points.LoadPoints(), 1);
    ASSERT_EQ(points.GetCount(), 2u);
    const CgPoint* p = points.FindByName(L"1");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getDesc(), CString(L"start"));
    // The constructor takes easting before northing; the two values differ so that a swap on the
    // way through the record would show.
    EXPECT_DOUBLE_EQ(p->getEasting(), 100.0);
    EXPECT_DOUBLE_EQ(p->getNorthing(), 200.0);
    // Compared exactly: an unset elevation must survive storing and loading as the same sentinel,
    // not as 0 or a rounded number.
    EXPECT_EQ(points.FindByName(L"2")->getElevation(), kUnsetDb);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

TEST_F(CgPointsVLDatabaseTest, AnOlderDatabaseIsUpgradedThenLoaded)
{
    // The older layout has seven fields and no TIMESTAMP; the entry with a null name ends the
    // table.
    const FIELD4INFO v1[] = {
        {"NAME", 'C', 16, 0}, {"DESC", 'C', 32, 0}, {"NORTH", 'N', 16, 4}, {"EAST", 'N', 16, 4},
        {"ELEVATION", 'N', 16, 4}, {"CODE", 'C', 32, 0}, {"NOTE", 'C', 64, 0}, {nullptr, 0, 0, 0},
    };
    {
        Code4 cb;
        // The name has no extension because CodeBase adds .dbf itself, which gives the file that
        // kPath names.
        DATA4* d = d4create(&cb, "\\VL Projects\\Job1\\Job1", v1);
        ASSERT_NE(d, nullptr) << cb.errorText;
        // ELEVATION is never assigned in this record; after loading it must read as unset.
        d4appendStart(d, 0);
        f4assign(d4field(d, "NAME"), "7");
        f4assign(d4field(d, "DESC"), "Caf\xE9");   // Windows-1252
        f4assignDouble(d4field(d, "NORTH"), 1.5);
        f4assignDouble(d4field(d, "EAST"), 2.5);
        ASSERT_EQ(d4append(d), r4success);
        d4close(d);
    }
    CgPointsVL points;
    ASSERT_EQ(points.OpenDatabase(kPath), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());
    // Opening alone raised the version, and without a prompt: the user is not asked about an
    // upgrade.
    EXPECT_EQ(points.GetDatabase()->GetVersion(), 2);
    ASSERT_EQ(points.LoadPoints(), 1);
    const CgPoint* p = points.FindByName(L"7");
    ASSERT_NE(p, nullptr);
    // The single byte 0xE9 stored above must arrive as U+00E9, so text is converted from the code
    // page while loading.
    EXPECT_EQ(p->getDesc(), CString(L"Café"));
    EXPECT_DOUBLE_EQ(p->getNorthing(), 1.5);
    EXPECT_EQ(p->getElevation(), kUnsetDb);
}

TEST_F(CgPointsVLDatabaseTest, ADamagedDatabaseIsRefusedWithAMessageAndLeftAlone)
{
    {
        CgPointsVL points;
        ASSERT_EQ(points.OpenDatabase(kPath), 1);
        ASSERT_EQ(points.GetDatabase()->RecAdd(CgPoint(L"1", 1.0, 2.0, 3.0), 1), 1);
    }
    const std::string host = Host(kPath);
    std::string bytes = vl::test::ReadHostFile(host);
    // Byte 4 is the low byte of the dBASE header's little-endian record count: 1 becomes 50 while
    // the file still holds the data of one record.
    bytes[4] = 50;   // the header now promises 50 records
    vl::test::WriteHostFile(host, bytes);

    CgPointsVL points;
    EXPECT_EQ(points.OpenDatabase(kPath), 0);
    EXPECT_EQ(points.IsDatabaseOpen(), 0);
    EXPECT_EQ(points.LoadPoints(), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    const CPrompt::Record& shown = CPrompt::Shown().back();
    EXPECT_EQ(shown.title, CString(CLoadStr(CgPointsVL::IDS_DB_TITLE)));
    // Without this check a missing resource would pass the comparison above, as two empty strings
    // are equal.
    EXPECT_FALSE(shown.title.IsEmpty());
    EXPECT_NE(shown.message.Find(L"damaged"), -1) << vl::enc::ToUtf8(shown.message.GetString());
    EXPECT_EQ(shown.buttonMode, 2);
    EXPECT_EQ(shown.icons[1], 594);
    EXPECT_EQ(shown.disabledIcons[1], 628);
    EXPECT_EQ(vl::test::ReadHostFile(host), bytes);   // not replaced by an empty database
}

TEST_F(CgPointsVLDatabaseTest, ADatabaseThatCannotBeCreatedIsReported)
{
    CgPointsVL points;
    EXPECT_EQ(points.OpenDatabase(L"\\No Such Folder\\Job9\\Job9.dbf"), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"Job9.dbf"), -1);
}

// The message about a damaged database, to look at on both screens.
TEST_F(CgPointsVLDatabaseTest, DamagedDatabaseMessageRendersAsAHandheldScreen)
{
    CFoundationTestApp app;
    // Written once for both screens: a refused open leaves the file as it is, so the second pass
    // meets the same damage.
    vl::test::WriteHostFile(Host(kPath), std::string(40, '\x03'));
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    const struct {
        int cx, cy;
        const char* suffix;
    } screens[] = {{480, 640, "480x640"}, {640, 480, "640x480"}};
    for (const auto& s : screens) {
        vl::ui::SetScreenSize(s.cx, s.cy);
        app.SetScreenSize(s.cx, s.cy);
        const std::string png = folder + "/pointdb_damaged_" + s.suffix + ".png";
        // The script has to be queued before OpenDatabase, because the message is modal and the
        // call returns only after the script has pressed a button.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Run([&](CWnd* dlg) {
                                              // Pending events are handled first so that the
                                              // dialog has been laid out and painted when the
                                              // picture is taken.
                                              vl::ui::test::ProcessEvents();
                                              EXPECT_TRUE(vl::ui::RenderToPng(dlg, png));
                                          })
                                          .Press(IDCANCEL));
        CgPointsVL points;
        EXPECT_EQ(points.OpenDatabase(kPath), 0);
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

} // namespace
