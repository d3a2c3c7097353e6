// The instrument menu and the instrument information: the entries each model
// and state offers (one table), the colons of the information lines, the
// profile dialog in place of the menu without a connection, and, against the
// simulated GeoCOM instrument, the pole entries, the identity text and the
// menu driven by taps; both screens rendered to PNG for two models.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../app/tests/AppDialogTest.h"
#include "../../../totalstation/tests/T2TestSupport.h"

#include "InstProfDlg.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "T2.h"
#include "T2Host.h"
#include "TextDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

using vl::t2::test::GeoComRecord;
using vl::t2::test::PrepareDriver;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

constexpr int kComNumberInstrumentMenu = 15;

// The application as the menu sees it; texts from the language library.
class MenuHost : public T2Host {
public:
    MenuHost() : m_previous(SetT2Host(this)) {}
    ~MenuHost() override { SetT2Host(m_previous); }
    int GetInstrumentMode() override { return mode; }
    int GetDualInstrumentMode() override { return dual; }
    int GetGnssSwitchAllowed() override { return gnssAllowed; }
    void SetInstrumentMode(int type) override { mode = type; }
    int mode = 2;
    int dual = 0;
    int gnssAllowed = 0;

private:
    T2Host* m_previous;
};

std::vector<int> Actions(const std::vector<T2::InstrumentMenuEntry>& entries)
{
    std::vector<int> out;
    for (const auto& e : entries)
        out.push_back(e.Action);
    return out;
}

InstrumentModelRecord FullGeoCom(std::uint32_t id)
{
    InstrumentModelRecord r = GeoComRecord(id);
    r.LevelReadCommand.Set("%R1Q,2003,2003:1\r\n");
    r.TurnCommand.Length = -1;
    r.SearchCommand.Length = -1;
    r.IdentityCommand.Set("%R1Q,5004,5004:\r\n%R1Q,5003,5003:\r\n%R1Q,110,110:\r\n%R1Q,5034,5034:\r\n"
                          "%R1Q,5039,5039:\r\n");
    r.IdentityTimeout = 2;
    r.SyncSettingsOnConnect = 1;
    return r;
}

InstrumentModelRecord TwoLetterRobotic()
{
    InstrumentModelRecord r;
    r.ModelId = 0x40001;
    std::wcsncpy(r.ModelName, L"Brundel two-letter protocol, motorised 1", kModelNameSize - 1);
    r.AtrOnCommand.Set("*ST0\r\n*/AT 1\r\n*ST1\r\n");
    r.AtrOffCommand.Set("*ST0\r\n*/AT 0\r\n*ST1\r\n");
    r.IsRobotic = 1;
    r.TurnCommand.Length = -1;
    return r;
}

InstrumentModelRecord AnglesOnly()
{
    InstrumentModelRecord r;
    r.ModelId = 0x20001;
    std::wcsncpy(r.ModelName, L"Marvesk code protocol, manual", kModelNameSize - 1);
    r.MeasureCommand.Set("C067\x03");
    return r;
}

class InstrumentMenu : public AppDialogTest {
protected:
    void Select(const InstrumentModelRecord& record)
    {
        PrepareDriver(driver, record, kComNumberInstrumentMenu);
        driver.GetProfile()->Model = static_cast<int>(record.ModelId);
    }
    void ConnectSimulator(const InstrumentModelRecord& record)
    {
        const std::string link = vl::test::DeviceRoot() + "/menu-tty";
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(tssim::MapComPort(kComNumberInstrumentMenu, link));
        Select(record);
        ASSERT_EQ(driver.Connect(nullptr, 0), 1);
    }
    void TearDown() override
    {
        driver.Disconnect(1);
        sim.Stop();
        AppDialogTest::TearDown();
    }
    static CString Text(unsigned id) { return CString(CLoadStr(id)); }

    MenuHost host;
    tssim::Simulator sim{tssim::MakeFamily("geocom")};
    T2 driver;
};

TEST_F(InstrumentMenu, EntriesPerModelAndState)
{
    struct Row {
        const char* name;
        InstrumentModelRecord record;
        int mode;
        int dual;
        int gnss;
        int tracking;
        std::vector<int> actions;
    };
    const Row rows[] = {
        {"GeoCOM robotic", FullGeoCom(0x10001), 2, 0, 0, 0, {9, 7, 2, 12, 14, 21, 0, 10, 13, 15, 16, 5, 17, 19, 3}},
        {"GeoCOM robotic, tracking on", FullGeoCom(0x10001), 2, 0, 0, 1,
         {9, 7, 2, 11, 14, 21, 0, 10, 13, 15, 16, 5, 17, 19, 3}},
        {"GeoCOM, demo type: no basic measure", FullGeoCom(0x10001), 3, 0, 0, 0,
         {9, 7, 2, 12, 14, 0, 10, 13, 15, 16, 5, 17, 3}},
        {"GeoCOM, laser layout: no level, no EDM page", FullGeoCom(0x10001), 256, 0, 0, 0,
         {9, 7, 2, 12, 0, 10, 13, 16, 5, 17, 19, 3}},
        {"two-letter robotic", TwoLetterRobotic(), 2, 0, 0, 0, {2, 0, 10, 15, 16, 19, 3}},
        {"angles only", AnglesOnly(), 2, 0, 0, 0, {15, 16, 3}},
        {"dual instrument, GNSS allowed", AnglesOnly(), 2, 1, 1, 0, {15, 16, 18}},
        {"dual instrument, GNSS not allowed", AnglesOnly(), 2, 1, 0, 0, {15, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.mode = row.mode;
        host.dual = row.dual;
        host.gnssAllowed = row.gnss;
        Select(row.record);
        driver.TrackingRequested = row.tracking;
        driver.PoleState.PoleFeature = 2;   // the pole entries are the simulator's cases
        const auto entries = driver.BuildInstrumentMenu();
        EXPECT_EQ(Actions(entries), row.actions);
        for (const auto& e : entries)
            EXPECT_FALSE(e.Text.IsEmpty()) << e.Action;
    }
    // The two-letter model names its ATR switch on its own terms.
    Select(TwoLetterRobotic());
    EXPECT_EQ(driver.BuildInstrumentMenu()[0].Text, Text(16695));
    Select(FullGeoCom(0x10001));
    EXPECT_EQ(driver.BuildInstrumentMenu()[2].Text, Text(25685));
    EXPECT_EQ(driver.BuildInstrumentMenu()[13].Text, CString(L"Enable Auto-Location"));
}

TEST_F(InstrumentMenu, InformationLinesHaveTheirColonsInOneColumn)
{
    std::vector<CString> lines = {L"Driver: GeoCOM", L"Serial Number: 1234567", L"", L"no colon here",
                                  L"Name:X", L"Time: 10:30"};
    T2::AlignAtColons(&lines);
    const std::vector<CString> expected = {L"Driver       : GeoCOM", L"Serial Number: 1234567", L"",
                                           L"no colon here", L"Name         :X", L"Time         : 10:30"};
    EXPECT_EQ(lines, expected);
}

TEST_F(InstrumentMenu, DisconnectedOpensTheProfileDialogInstead)
{
    Select(FullGeoCom(0x10001));
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(driver.ShowInstrumentMenu(), 0);
    // The instrument dialog first (its Cancel saves the settings, which
    // may report that the test's program folder cannot take them).
    const auto& log = vl::ui::test::ModalLog();
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].templateId, static_cast<UINT>(CInstProfDlg::IDD));
}

TEST_F(InstrumentMenu, PoleEntriesAndTheInformationOfAConnectedInstrument)
{
    ConnectSimulator(FullGeoCom(0x10080));
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.Features = {{46, 1}, {25, 1}};
        s.PoleConnected = true;
        s.PoleMode = 1;
        s.Name = "TS Sim 60";
    });
    // A pole of another type: only the pole dialog entry.
    driver.PoleState.PoleType = 1;
    std::vector<int> actions = Actions(driver.BuildInstrumentMenu());
    EXPECT_EQ(std::count(actions.begin(), actions.end(), 22), 1);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), 23), 0);
    driver.PoleState.PoleType = 3;
    const auto entries = driver.BuildInstrumentMenu();
    const auto mode = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.Action == 23; });
    ASSERT_NE(mode, entries.end());
    EXPECT_EQ(mode->Text, Text(16907) + L":\r\n" + Text(16909));

    const CString info = driver.BuildInstrumentInformation();
    std::vector<CString> lines;
    for (int start = 0; start < info.GetLength();) {
        int end = info.Find(L"\r\n", start);
        if (end < 0)
            end = info.GetLength();
        lines.push_back(info.Mid(start, end - start));
        start = end + 2;
    }
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0].Left(lines[0].Find(L':')).TrimRight(), CString(L"Driver"));
    const int column = lines[0].Find(L':');
    for (const CString& line : lines)
        EXPECT_EQ(line.Find(L':'), column) << line.ToUtf8();
    EXPECT_NE(info.Find(L"TS Sim 60"), -1);
    EXPECT_NE(info.Find(Text(15976).TrimRight(L": ")), -1);
    EXPECT_GE(sim.GetTranscript().Count('>', "%R1Q,5139,5139:25"), 1);

    sim.SetSilent(true);
    EXPECT_EQ(driver.BuildInstrumentInformation(), Text(15638));
}

TEST_F(InstrumentMenu, TheNameRefinesAModelOfTheMakeOnly)
{
    struct Row {
        std::uint32_t model;
        const wchar_t* name;
        std::uint32_t refined;
    };
    const Row rows[] = {
        {0x10000002, L"Name: KM2R 1042", 0x10000008},
        {0x10000002, L"Name: km2", 0x10000008},
        {0x10000002, L"Name: KM1", 0x10000002},
        {0x10000020, L"", 0x10000020},
        {0x10001, L"Name: KM2", 0x10001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CString(row.name).ToUtf8());
        InstrumentModelRecord record = FullGeoCom(row.model);
        Select(record);
        driver.GetStatus().InstrumentName = row.name;
        driver.RefineModelFromName();
        EXPECT_EQ(driver.GetModelId(), row.refined);
        EXPECT_EQ(static_cast<std::uint32_t>(driver.GetProfile()->Model), row.refined);
    }
    // A model without an identity query asks nothing.
    InstrumentModelRecord silent = AnglesOnly();
    Select(silent);
    CString name = L"kept";
    EXPECT_EQ(driver.QueryIdentity(&name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(name, CString(L"kept"));
}

// The menu of two models on both screens, then a tap on an entry runs it.
TEST_F(InstrumentMenu, RendersAndRunsTheTappedEntry)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    ConnectSimulator(FullGeoCom(0x10080));
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.Features = {{46, 1}};
        s.PoleConnected = true;
    });
    driver.PoleState.PoleType = 3;
    struct Shot {
        int cx;
        int cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot {480, 640, "480x640"}, Shot {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/instrument_menu_geocom_" + s.suffix + ".png"));
        }));
        EXPECT_EQ(driver.ShowInstrumentMenu(), CMenu1Dlg::RESULT_BACK);
        // The information text in the viewer.
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/instrument_information_" + s.suffix + ".png"));
        }));
        driver.RunInstrumentMenuAction(13);
    }

    // A tap on "Tracking On" switches the bar's tracking toggle on.
    Screen(480, 640);
    const auto entries = driver.BuildInstrumentMenu();
    const int slot = static_cast<int>(
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.Action == 12; }) - entries.begin());
    ASSERT_LT(slot, static_cast<int>(entries.size()));
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        CMenu2Dlg* grid = static_cast<CMenu1Dlg*>(dlg)->GetGrid();
        CMenuButton* button = grid->GetButton(grid->SlotOfEntry(slot));
        ASSERT_NE(button, nullptr);
        CRect r;
        button->GetClientRect(&r);
        vl::ui::test::Tap(button, r.CenterPoint());
        vl::ui::test::ProcessEvents();
    }));
    EXPECT_EQ(driver.ShowInstrumentMenu(), CMenu1Dlg::RESULT_PICKED);
    EXPECT_EQ(driver.TrackingRequested.load(), 1);
    driver.Disconnect(1);

    // The second model: a two-letter robotic instrument (not connected, the
    // entries as its page shows them).
    Select(TwoLetterRobotic());
    for (const Shot& s : {Shot {480, 640, "480x640"}, Shot {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        CMenu1Dlg page;
        page.SetTitle(static_cast<LPCTSTR>(Text(25677)));
        for (const auto& e : driver.BuildInstrumentMenu())
            page.AddItem(static_cast<LPCTSTR>(e.Text), e.Action, e.Icon, 0, 1);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/instrument_menu_two_letter_" + s.suffix + ".png"));
        }));
        page.ShowMenu(0);
    }
}

} // namespace
