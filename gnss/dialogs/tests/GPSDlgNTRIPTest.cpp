// The NTRIP mount-point dialog against the test caster (tools/ntripcaster) on
// 127.0.0.1 with crafted source tables, through a rover whose receiver part
// is scripted and whose controller-internet part is the real one: the grid's
// cells, duplicates, quoted separators, the preselected row, formats and
// their fallback, network-type receivers, the transformation's fixed upload,
// the fix check, refused names, the route question and a table that could
// not be read; both phases rendered at both sizes.
#include "GPSDlgNTRIP.h"

#include "../../../foundation/tests/FoundationTestApp.h"
#include "../../tests/GnssTestSupport.h"
#include "../../tests/NtripPeers.h"
#include "G2.h"
#include "G2Internet.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using NtripDlg = CGPSDlgNTRIP;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A rover whose receiver answers are scripted; the source table and the
// caster connection run through the driver base's controller internet.
class NtripTestRover : public G2Base {
public:
    struct Connection {
        CString mount;
        int format;
        int nmea;
    };
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }
    int Shutdown(int, int) override { return 1; }
    int SetRoverMode(int) override { return 1; }
    int AsksBeforeSourceTable() override { return ownLink; }
    int ConnectNtrip(LPCTSTR mount, int format, int nmea) override
    {
        connections.push_back({CString(mount), format, nmea});
        return 1;
    }
    void Fix(int solution)
    {
        GetWorkingData().m_Position.m_SolutionType = solution;
        CommitPosition(1, 0);
    }
    int ownLink = 0;
    std::vector<Connection> connections;
};

constexpr const char* kTable =
    "STR;MP1;Frankfurt;RTCM3 CMR;1004(1);2;GPS+GLO;NET;DEU;50.10;8.60;1;0;gen;none;B;N;9600;misc\r\n"
    "STR;MP1;Second of the same name;RTCM 2;;0;GPS;NET;DEU;0;0;0;0;gen;none;N;Y;;\r\n"
    "STR;LEICA;Quoted\";\"Semicolon;LEICA 4G;;1;GPS;NET;DEU;0;0;0;1;gen;none;D;N;;\r\n"
    "STR;MP3;Other;XYZ;;7;GPS;NET;DEU;-33.5;151.25;0;0;gen;none;X;Q;;\r\n"
    "ENDSOURCETABLE\r\n";

class NtripDialogTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        if (HasFatalFailure())
            return;
        if (!ntriptest::HaveTool("python3"))
            GTEST_SKIP() << "python3 is needed for the test caster";
        m_previous = GnssServices::Install(&m_services);
        m_services.yesNoAnswer = 1;   // the test caster offers no encryption
        m_g2 = std::make_unique<G2>();
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
        m_g2->GetConfig()->ChangeActiveModel([](GNSSModelRecord& m) {
            m.ModelId = 0x00400001;
            m.CorrectionFormats = 1 | 2 | 4 | 0x200;
        });
        Change([](structProfileG2& p) {
            p.Mode = 4;
            p.Correction.Mode = G2Base::LINK_INTERNET;
            p.Correction.Message = 4;
            p.Internet.Mode = 8;
            SetProfileText(p.NTRIP.IPAddress, "127.0.0.1");
            SetProfileText(p.NTRIP.Username, "user");
            SetProfileText(p.NTRIP.Password, "secret");
            SetProfileText(p.NTRIP.CasterMountpoint, "");
        });
        CPrompt::ResetTestHook();
        m_folder = vl::test::DeviceRoot() + "/caster";
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (m_g2) {
            m_driver.GetInternet()->Close();
            m_g2->SetDriver(nullptr);
            m_driver.StopThreads();
            m_g2.reset();
            GnssServices::Install(m_previous);
        }
        m_caster.Stop();
        ScreenDialogTest<CFoundationTestApp>::TearDown();
    }
    template <class F> void Change(F f) { m_g2->GetConfig()->ChangeActiveProfile(f); }
    structProfileG2 Profile() const { return *m_g2->GetConfig()->CopyActiveProfile(); }
    // The test caster serving the table (and MP1's data to user:secret).
    void StartCaster(const std::string& table = kTable)
    {
        const std::string file = m_folder + "/table.txt";
        std::ofstream(file, std::ios::binary) << table;
        const int port = ntriptest::StartTestCaster(
            m_caster, {"--mode", "basic", "--mount", "MP1", "--table", file, "--data",
                       ntriptest::RecordingHex("testglo.rtcm3.hex"), "--log", m_folder + "/caster.log"});
        ASSERT_NE(port, 0);
        Change([port](structProfileG2& p) { p.NTRIP.Port = static_cast<std::uint16_t>(port); });
    }
    // The next dialogs take the table already read: a link other than the
    // controller's internet has nothing to fetch.
    void KeepTable()
    {
        Change([](structProfileG2& p) { p.Correction.Mode = G2Base::LINK_RADIO; });
    }
    // Runs the dialog; `steps` run inside its modal loop. The end code.
    INT_PTR Run(const std::function<void(NtripDlg&)>& steps)
    {
        NtripDlg dialog(nullptr, m_g2.get());
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            steps(*static_cast<NtripDlg*>(w));
        }));
        return dialog.DoModal();
    }
    // Chooses the data row and goes on to the options.
    static void Choose(NtripDlg& dialog, int row)
    {
        dialog.Grid().SetSelectedRange(row, 0, row, NtripDlg::kColumns - 1);
        dialog.OnOK();
        ASSERT_EQ(dialog.GetPhase(), NtripDlg::PHASE_OPTIONS);
    }
    static bool PromptShown(UINT text)
    {
        for (const CPrompt::Record& r : CPrompt::Shown())
            if (r.message == CString(CLoadStr(text)))
                return true;
        return false;
    }
    int CasterRequests(const std::string& line)
    {
        return ntriptest::CountLines(m_folder + "/caster.log", line);
    }

    gnsstest::RecordingGnssServices m_services;
    CGnssServices* m_previous = nullptr;
    NtripTestRover m_driver;
    std::unique_ptr<G2> m_g2;
    ntriptest::Peer m_caster;
    std::string m_folder;
};

// Every cell of the crafted table as the grid shows it: the duplicate once,
// the quoted ";" read as ",", the value words, zero coordinates empty.
TEST_F(NtripDialogTest, GridShowsTheTableOnce)
{
    StartCaster();
    CSurveyUtility* util = m_app.GetUtil();
    Run([&](NtripDlg& dialog) {
        CGridCtrl& grid = dialog.Grid();
        ASSERT_EQ(grid.GetRowCount(), 4);   // header and three mount points
        ASSERT_EQ(grid.GetColumnCount(), 18);
        EXPECT_EQ(grid.GetItemText(0, 0), CString(L"Mount point"));
        EXPECT_EQ(grid.GetItemText(0, 11), CString(L"Solution"));
        EXPECT_EQ(grid.GetItemText(0, 17), CString(L"Miscellaneous"));
        struct Cell {
            int row, column;
            CString text;
        } cells[] = {
            {1, 0, L"MP1"}, {1, 1, L"Frankfurt"}, {1, 4, L"RTK L1&L2"}, {1, 10, L"Yes"}, {1, 11, L"Single base"},
            {1, 14, L"Basic"}, {1, 15, L"No"}, {1, 16, L"9600"}, {1, 17, L"misc"},
            {1, 8, util->FormatAngle(50.10, 0, ANG_DEGREES, ANG_LATITUDE, -1)},
            {1, 9, util->FormatAngle(8.60, 0, ANG_DEGREES, ANG_LONGITUDE, -1)},
            {2, 0, L"LEICA"}, {2, 1, L"Quoted,Semicolon"}, {2, 4, L"RTK L1"}, {2, 8, L""}, {2, 9, L""},
            // Solution 1 forces the upload on.
            {2, 10, L"Yes"}, {2, 11, L"Network"}, {2, 14, L"Digest"},
            {3, 0, L"MP3"}, {3, 4, L""}, {3, 10, L"No"}, {3, 14, L"X"}, {3, 15, L"Q"},
            {3, 8, util->FormatAngle(-33.5, 0, ANG_DEGREES, ANG_LATITUDE, -1)},
        };
        for (const Cell& c : cells)
            EXPECT_EQ(grid.GetItemText(c.row, c.column), c.text) << c.row << "," << c.column;
        EXPECT_NE(grid.GetItemText(1, 8).Find(L"N"), -1) << "a latitude word";
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(grid.GetItemData(r, 0), r - 1);
        dialog.OnCancel();
    });
    EXPECT_EQ(CasterRequests("GET / HTTP/1.0"), 1) << "the table is read from the caster";
}

// The profile's mount point is preselected wherever it stands; an unlisted
// one leaves row 1; an empty table shows the header only and OK and a double
// click do nothing.
TEST_F(NtripDialogTest, PreselectsTheProfilesMountPoint)
{
    StartCaster();
    struct Case {
        const char* current;
        int row;
    } cases[] = {{"MP3", 3}, {"LEICA", 2}, {"mp3", 1}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        Change([&](structProfileG2& p) { SetProfileText(p.NTRIP.CasterMountpoint, c.current); });
        Run([&](NtripDlg& dialog) {
            EXPECT_EQ(dialog.GetPreselectedRow(), c.row);
            const CCellRange range = dialog.Grid().GetSelectedCellRange();
            EXPECT_EQ(range.GetMinRow(), c.row);
            EXPECT_EQ(range.GetMaxRow(), c.row);
            EXPECT_EQ(range.GetColSpan(), 18);
            dialog.OnCancel();
        });
        KeepTable();
    }
    m_caster.Stop();
    Change([](structProfileG2& p) { p.Correction.Mode = G2Base::LINK_INTERNET; });
    StartCaster("ENDSOURCETABLE\r\n");
    const INT_PTR result = Run([&](NtripDlg& dialog) {
        EXPECT_EQ(dialog.Grid().GetRowCount(), 1);
        dialog.OnOK();
        dialog.OnGridDoubleClick(1);
        EXPECT_EQ(dialog.GetPhase(), NtripDlg::PHASE_ROWS);
        dialog.OnCancel();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_driver.connections.empty());
}

// Each row's format preselected; OK stores the choice, saves and connects; a
// format the receiver has no entry for falls back to the profile's
// correction message. MP1, last, is opened on the caster with the
// profile's log-in.
TEST_F(NtripDialogTest, FormatsAndTheConnection)
{
    StartCaster();
    m_driver.Fix(G2_SOLUTION_FIXED);
    struct Case {
        int row;
        const wchar_t* mount;
        long shownFormat;   // -1: nothing selected
        long shownNmea;
        int sentFormat;
    } cases[] = {
        {2, L"LEICA", 512, 1, 512},
        // A format none of the searched words names.
        {3, L"MP3", -1, 0, 4},
        {1, L"MP1", 2, 1, 2},
    };
    // The table read once; LEICA and MP3 are connected by the receiver
    // alone, MP1 over the controller's internet.
    Run([](NtripDlg& dialog) { dialog.OnCancel(); });
    KeepTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.row == 1)
            Change([](structProfileG2& p) { p.Correction.Mode = G2Base::LINK_INTERNET; });
        const int savesBefore = m_services.saves.load();
        const INT_PTR result = Run([&](NtripDlg& dialog) {
            Choose(dialog, c.row);
            EXPECT_EQ(dialog.GetChosenRecord()->m_Mountpoint, CString(c.mount));
            EXPECT_EQ(dialog.FormatCombo().GetSelectedData(), c.shownFormat);
            EXPECT_EQ(dialog.SecondCombo().GetSelectedData(), c.shownNmea);
            EXPECT_FALSE(dialog.Grid().IsWindowVisible());
            EXPECT_TRUE(dialog.FormatCombo().IsWindowVisible());
            CString label;
            dialog.GetDlgItemText(NtripDlg::IDC_MOUNT_LABEL, label);
            EXPECT_EQ(label, L"Mount point: " + CString(c.mount));
            dialog.OnOK();
        });
        KeepTable();
        EXPECT_EQ(result, IDOK);
        ASSERT_FALSE(m_driver.connections.empty());
        const NtripTestRover::Connection& sent = m_driver.connections.back();
        EXPECT_EQ(sent.mount, CString(c.mount));
        EXPECT_EQ(sent.format, c.sentFormat);
        EXPECT_EQ(sent.nmea, c.shownNmea);
        const structProfileG2 p = Profile();
        EXPECT_EQ(ProfileText(p.NTRIP.CasterMountpoint), CString(c.mount));
        EXPECT_EQ(p.NTRIP.CasterFormat, c.sentFormat);
        EXPECT_EQ(p.Correction.Message, c.sentFormat);
        EXPECT_EQ(p.NTRIP.CasterNMEA, c.shownNmea);
        EXPECT_GT(m_services.saves.load(), savesBefore);
        // The profile keeps the fallback format for the next row.
        Change([](structProfileG2& q) { q.Correction.Message = 4; });
    }
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return CasterRequests("GET /MP1 ") >= 1; }, 10000));
    EXPECT_GE(CasterRequests("Authorization: Basic dXNlcjpzZWNyZXQ="), 1);
    EXPECT_EQ(m_driver.GetInternet()->IsRunning(), 1);
}

TEST_F(NtripDialogTest, NetworkTypeReceivers)
{
    struct Model {
        unsigned id;
        int mode;
    } models[] = {{0x00100003, 1}, {0x80010002, 1}, {0x80010008, 1}, {0x80010020, 1}, {0x80010040, 1},
                  {0x80010004, 0}, {0x00400001, 0}, {0x80020002, 0}};
    for (const Model& m : models)
        EXPECT_EQ(NtripDlg::IsNetworkTypeModel(m.id), m.mode) << std::hex << m.id;

    StartCaster();
    m_driver.Fix(G2_SOLUTION_FIXED);
    m_g2->GetConfig()->ChangeActiveModel([](GNSSModelRecord& m) { m.ModelId = 0x80010008; });
    // Value 0 connects without the upload, any other with it; the choice is
    // the profile's network type.
    for (const long network : {0L, 4L}) {
        SCOPED_TRACE(network);
        Change([](structProfileG2& p) { p.Correction.Network = 2; });
        Run([&](NtripDlg& dialog) {
            EXPECT_EQ(dialog.GetNetworkTypeMode(), 1);
            Choose(dialog, 1);
            CString label;
            dialog.GetDlgItemText(NtripDlg::IDC_SECOND_LABEL, label);
            EXPECT_EQ(label, CString(L"Reference Network"));
            EXPECT_EQ(dialog.SecondCombo().GetCount(), 6);
            EXPECT_EQ(dialog.SecondCombo().GetSelectedData(), 2);
            dialog.SecondCombo().SelectByData(network, TRUE);
            dialog.OnOK();
        });
        KeepTable();
        ASSERT_FALSE(m_driver.connections.empty());
        EXPECT_EQ(m_driver.connections.back().nmea, network != 0 ? 1 : 0);
        EXPECT_EQ(Profile().Correction.Network, network);
    }
}

// With RTCM transformation messages in use the upload is fixed on, whatever
// the record says.
TEST_F(NtripDialogTest, TransformationFixesTheUploadOn)
{
    StartCaster();
    m_driver.Fix(G2_SOLUTION_FIXED);
    Change([](structProfileG2& p) {
        p.RTCMTransformation.Enable = 1;
        p.RTCMTransformation.UseProjection = 1;
    });
    Run([&](NtripDlg& dialog) {
        KeepTable();   // the receiver alone connects
        Choose(dialog, 3);   // MP3 needs no upload
        EXPECT_EQ(dialog.SecondCombo().GetSelectedData(), 1);
        EXPECT_FALSE(dialog.SecondCombo().IsWindowEnabled());
        dialog.OnOK();
    });
    ASSERT_EQ(m_driver.connections.size(), 1u);
    EXPECT_EQ(m_driver.connections[0].nmea, 1);
}

// An upload wanted without a position: the fix check says why, nothing is
// stored or connected, and the dialog still ends with OK.
TEST_F(NtripDialogTest, FixCheckRefusesWithoutAPosition)
{
    StartCaster();
    Change([](structProfileG2& p) { SetProfileText(p.NTRIP.CasterMountpoint, "OLD"); });
    const INT_PTR result = Run([&](NtripDlg& dialog) {
        Choose(dialog, 1);
        dialog.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(PromptShown(15620));
    EXPECT_TRUE(m_driver.connections.empty());
    EXPECT_EQ(ProfileText(Profile().NTRIP.CasterMountpoint), CString(L"OLD"));
    EXPECT_EQ(CasterRequests("GET /MP1 "), 0);
}

TEST_F(NtripDialogTest, UsableMountPointNames)
{
    struct Case {
        CString name;
        int usable;
    } cases[] = {
        {L"MP1", 1}, {CString(std::wstring(99, L'A').c_str()), 1}, {CString(std::wstring(100, L'A').c_str()), 0},
        {L"M\u00fcnchen", 1}, {CString(std::wstring(49, L'\u00fc').c_str()), 1},
        {CString(std::wstring(50, L'\u00fc').c_str()), 0},   // 100 bytes of UTF-8
        {L"MP 1", 0}, {L"MP\r1", 0}, {L"MP\n1", 0}, {L"MP\t1", 0}, {L"MP\x7f", 0}, {L"MP\x85", 0}, {L"", 0},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(NtripDlg::IsUsableMountpointName(c.name, &bytes), c.usable) << c.name.ToUtf8();
        if (c.usable)
            EXPECT_EQ(bytes, c.name.ToUtf8());
    }
}

// Names from the caster that the profile cannot hold or the request cannot
// carry: refused with a message, nothing stored or sent. (The table reader
// ends a line at a CR and drops other control characters before they reach
// a name; the check itself is tested with them above.)
TEST_F(NtripDialogTest, LongOrControlCharacterNamesAreRefused)
{
    const std::string longName(100, 'L');
    StartCaster("STR;" + longName + ";Long;RTCM 3;;2;GPS;NET;DEU;0;0;0;0;g;none;B;N;;\r\n" +
                "STR;SP ACE;Space;RTCM 3;;2;GPS;NET;DEU;0;0;0;0;g;none;B;N;;\r\n" + "ENDSOURCETABLE\r\n");
    m_driver.Fix(G2_SOLUTION_FIXED);
    Change([](structProfileG2& p) { SetProfileText(p.NTRIP.CasterMountpoint, "OLD"); });
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        CPrompt::ResetTestHook();
        int savesBefore = -1;
        const INT_PTR result = Run([&](NtripDlg& dialog) {
            ASSERT_EQ(dialog.Grid().GetRowCount(), 3);
            KeepTable();   // a name let through reaches the receiver alone
            savesBefore = m_services.saves.load();
            Choose(dialog, row);
            dialog.OnOK();
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(PromptShown(NtripDlg::IDS_NAME_REFUSED));
        EXPECT_EQ(m_services.saves.load(), savesBefore);
    }
    EXPECT_TRUE(m_driver.connections.empty());
    EXPECT_EQ(ProfileText(Profile().NTRIP.CasterMountpoint), CString(L"OLD"));
    EXPECT_EQ(CasterRequests("GET /L"), 0);
    EXPECT_EQ(CasterRequests("GET /SP"), 0);
}

// A receiver with a link of its own asks which way the table comes; the
// answer is the flag the table operation gets.
TEST_F(NtripDialogTest, RouteQuestionSetsTheFlag)
{
    KeepTable();
    struct Case {
        int ownLink, answer, flag;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownLink * 10 + c.answer);
        CPrompt::ResetTestHook();
        m_driver.ownLink = c.ownLink;
        m_driver.SetSourceTableRouteFlag(7);
        if (c.answer >= 0)
            CPrompt::ScriptAnswer(c.answer);
        Run([](NtripDlg& dialog) { dialog.OnCancel(); });
        EXPECT_EQ(m_driver.GetSourceTableRouteFlag(), c.flag);
        EXPECT_EQ(PromptShown(NtripDlg::IDS_ROUTE_QUESTION), c.ownLink == 1);
    }
}

// No caster answering: the dialog ends with Cancel before it is shown, and
// the operation has said why.
TEST_F(NtripDialogTest, UnreadTableCancels)
{
    Change([](structProfileG2& p) { p.NTRIP.Port = static_cast<std::uint16_t>(ntriptest::FreePort()); });
    bool shown = false;
    AnswerNextModal(ModalScript().Run([&](CWnd*) { shown = true; }).Press(IDCANCEL));
    EXPECT_EQ(RunNtripMountPointDialog(nullptr), IDCANCEL);
    vl::ui::test::ClearModalAnswers();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(m_services.Errors().empty());
}

TEST_F(NtripDialogTest, RendersBothPhasesAtBothSizes)
{
    StartCaster();
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        Run([&](NtripDlg& dialog) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/ntrip_mountpoints_" + suffix));
            Choose(dialog, 1);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/ntrip_options_" + suffix));
            dialog.OnCancel();
        });
        KeepTable();
    }
}

} // namespace
