// The correction server list: the grid of each kind (ports, GGA, hidden
// passwords), the checks of internet RTK servers, edits that only reach the
// listed server when they pass, adds and deletes kept and saved on Cancel,
// the buttons of an empty list, and both phases rendered at both sizes.
#include "GPSDlgCorrectionServers.h"

#include "../../../foundation/tests/FoundationTestApp.h"
#include "Btn.h"
#include "G2CorrectionServerList.h"
#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Dlg = CGPSDlgCorrectionServers;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Counts the calls of SaveSettings and writes nothing, so a case can tell how often the dialog
// saved. The fixture owns it, and gtest builds a new fixture for each case, so the count starts at
// 0.
class ServerListSaves : public CGnssServices {
public:
    int SaveSettings() override
    {
        ++saves;
        return 1;
    }
    int saves = 0;
};

// Fills the columns of every kind at once: kinds 1 and 2 show the user name, kind 3 the user and
// station ids. The ids 1234001 and 042 are also what the RTK case expects to find again after a
// cancelled edit.
G2CorrectionServer ServerOf(int kind, const wchar_t* description, unsigned short port)
{
    G2CorrectionServer s;
    s.m_Type = kind;
    s.m_Description = description;
    s.m_Address = L"caster.example.org";
    s.m_Port = port;
    s.m_UserName = L"surveyor";
    s.m_Password = L"hunter2";
    s.m_UserId = L"1234001";
    s.m_StationId = L"042";
    return s;
}

class ServerListTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        // The returned pointer is kept so that TearDown can install it again.
        m_previous = GnssServices::Install(&m_saves);
    }
    void TearDown() override
    {
        // Has to happen here, because m_saves dies with the fixture right after TearDown and the
        // installed pointer would dangle.
        GnssServices::Install(m_previous);
        ScreenDialogTest<CFoundationTestApp>::TearDown();
    }
    // Runs the dialog for a kind; `steps` work inside its modal loop.
    G2CorrectionServer* RunList(int kind, const std::function<void(Dlg&)>& steps)
    {
        Dlg dialog;
        // The dialog gets the address of the fixture's list, so the cases can look at m_servers
        // after this local dialog is gone.
        dialog.SetServerList(&m_servers);
        bool ran = false;
        // Queued before Run, which blocks in its modal loop until the dialog ends. The captures by
        // reference hold because Run returns within this function.
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<Dlg*>(w);
            // A failed ASSERT leaves just this lambda; `ran` then stays false and the check after
            // Run reports it as well.
            ASSERT_NE(shown, nullptr);
            ran = true;
            vl::ui::test::ProcessEvents();
            steps(*shown);
        }));
        // Run takes the kind by pointer; it points at this function's own copy, so the caller's
        // value cannot change.
        G2CorrectionServer* chosen = dialog.Run(&kind);
        EXPECT_TRUE(ran) << "the dialog did not open";
        return chosen;
    }
    // Taps the centre of the client area, in the window's own coordinates. Visibility is asserted
    // but not the enabled state, so a tap that had no effect shows up in the caller's next check
    // of the phase or the rows. A failed ASSERT returns from this helper, not from the steps that
    // called it.
    static void TapWindow(CWnd* window)
    {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->IsWindowVisible());
        CRect rc;
        window->GetClientRect(&rc);
        vl::ui::test::Tap(window, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // A tap on a row of the grid, as a person picks a server.
    static void TapRow(Dlg& dialog, int row)
    {
        CRect cell;
        // Row 0 is the header, so the first server is row 1. The cell rectangle is used as a
        // position inside the grid, hence the tap goes to the grid and not to the dialog.
        ASSERT_TRUE(dialog.Grid().GetCellRect(row, 0, &cell));
        vl::ui::test::Tap(&dialog.Grid(), cell.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // Reads as many cells as the grid has columns, so comparing the vectors also catches a missing
    // or extra column: kind 2 gives six cells, kinds 1 and 3 give five.
    static std::vector<CString> Row(Dlg& dialog, int row)
    {
        std::vector<CString> cells;
        for (int c = 0; c < dialog.Grid().GetColumnCount(); ++c)
            cells.push_back(dialog.Grid().GetItemText(row, c));
        return cells;
    }
    // The field number is the position in the edit tree and its meaning depends on the kind: 4 is
    // the password for kind 1 but the station id for kind 3. The text is set directly, without
    // activating the item.
    static void Type(Dlg& dialog, int field, const wchar_t* text)
    {
        ASSERT_NE(dialog.EditItem(field), nullptr);
        dialog.EditItem(field)->SetWindowText(text);
    }

    G2CorrectionServerList m_servers;
    ServerListSaves m_saves;
    CGnssServices* m_previous = nullptr;
};

TEST_F(ServerListTest, GridColumnsAndCellsByKind)
{
    // One server of each kind goes in, so a grid that did not filter by kind would show four rows
    // instead of the header and one server.
    m_servers.AddCopy(ServerOf(1, L"Caster", 2101));
    G2CorrectionServer network = ServerOf(2, L"Network", 0);
    // Fills the GGA column that only kind 2 has. The port 0 of this server must come out as an
    // empty cell, not as "0".
    network.m_SendGGA = 1;
    m_servers.AddCopy(network);
    m_servers.AddCopy(ServerOf(3, L"RTK", 9000));
    const CString dots(Dlg::kHiddenSecret);
    const struct {
        int kind;
        UINT title;
        std::vector<CString> header;
        std::vector<CString> row;
    } rows[] = {
        {1, 15950,
         {CLoadStr(15942), CLoadStr(15954), CLoadStr(15955), CLoadStr(15956), CLoadStr(15957)},
         {L"Caster", L"caster.example.org", L"2101", L"surveyor", dots}},
        {2, 15951,
         {CLoadStr(15942), CLoadStr(15954), CLoadStr(15955), L"GGA", CLoadStr(15956), CLoadStr(15957)},
         {L"Network", L"caster.example.org", L"", CLoadStr(15938), L"surveyor", dots}},
        {3, 16546,
         {CLoadStr(15942), CLoadStr(15954), CLoadStr(15955), CLoadStr(16544), CLoadStr(16545)},
         {L"RTK", L"caster.example.org", L"9000", L"1234001", L"042"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        RunList(r.kind, [&](Dlg& dialog) {
            EXPECT_EQ(dialog.GetTitle(), CString(CLoadStr(r.title)));
            ASSERT_EQ(dialog.Grid().GetRowCount(), 2);
            EXPECT_EQ(Row(dialog, 0), r.header);
            EXPECT_EQ(Row(dialog, 1), r.row);
        });
    }
}

// An empty list shows the header only, and only New and the second bottom
// button can be pressed; OK without a selection does nothing.
TEST_F(ServerListTest, EmptyListOffersOnlyNew)
{
    // The list holds a server of another kind, so the dialog has to treat it as empty by kind and
    // not by its total count.
    m_servers.AddCopy(ServerOf(2, L"Other kind", 1));
    G2CorrectionServer* chosen = RunList(1, [&](Dlg& dialog) {
        EXPECT_EQ(dialog.Grid().GetRowCount(), 1);
        EXPECT_TRUE(dialog.GetBottomButton(0)->IsWindowVisible());
        EXPECT_FALSE(dialog.GetBottomButton(0)->IsWindowEnabled());
        EXPECT_FALSE(dialog.ListButton(Dlg::IDC_EDIT)->IsWindowEnabled());
        EXPECT_FALSE(dialog.ListButton(Dlg::IDC_DELETE)->IsWindowEnabled());
        EXPECT_TRUE(dialog.ListButton(Dlg::IDC_NEW)->IsWindowEnabled());
        EXPECT_TRUE(dialog.GetBottomButton(1)->IsWindowEnabled());
        // Called directly because the disabled button cannot be used for it; ContinueModal shows
        // that the modal loop goes on.
        dialog.OnOK();
        EXPECT_TRUE(dialog.ContinueModal());
    });
    EXPECT_EQ(chosen, nullptr);
}

// The checks of an internet RTK server, in their order; a failed check
// keeps the edit phase, and Cancel then leaves the listed server as it was.
TEST_F(ServerListTest, RtkChecksRefuseAndCancelLeavesTheServer)
{
    // Points at the list's own entry and is used across all seven runs, so an accepted edit has to
    // change this object in place.
    G2CorrectionServer* listed = m_servers.AddCopy(ServerOf(3, L"RTK", 9000));
    // The rows sit on the edges of the checks: ids of 6 and 8 digits fail where 7 pass, station
    // 256 fails where 255 passes, and port 70000 fails where 65535 passes. The accepted row must
    // stay last, since it changes the server whose first values the refused rows compare with.
    const struct {
        const wchar_t* userId;
        const wchar_t* stationId;
        const wchar_t* port;
        UINT message;   // 0: accepted
    } rows[] = {
        {L"123456", L"001", L"9000", 16547},
        {L"12345678", L"001", L"9000", 16547},
        {L"1234567", L"01", L"9000", 16548},
        {L"1234567", L"256", L"9000", 16549},
        {L"1234999", L"255", L"9000", 16550},
        {L"1234567", L"255", L"70000", 72442},
        {L"1234255", L"255", L"65535", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.userId);
        // Without the reset, prompts of earlier rows would break the count of one below.
        CPrompt::ResetTestHook();
        RunList(3, [&](Dlg& dialog) {
            dialog.OnGridClick(1);
            TapWindow(dialog.ListButton(Dlg::IDC_EDIT));
            ASSERT_EQ(dialog.GetPhase(), Dlg::PHASE_EDIT);
            Type(dialog, 3, r.userId);
            Type(dialog, 4, r.stationId);
            Type(dialog, 2, r.port);
            TapWindow(dialog.GetBottomButton(0));
            if (r.message) {
                EXPECT_EQ(dialog.GetPhase(), Dlg::PHASE_EDIT);
                ASSERT_EQ(CPrompt::Shown().size(), 1u);
                EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(r.message)));
                // In the edit phase this button goes back to the list; it does not close the
                // dialog.
                TapWindow(dialog.GetBottomButton(1));
            } else {
                EXPECT_TRUE(CPrompt::Shown().empty());
            }
            EXPECT_EQ(dialog.GetPhase(), Dlg::PHASE_LIST);
        });
        if (r.message) {
            EXPECT_EQ(listed->m_UserId, CString(L"1234001"));
            EXPECT_EQ(listed->m_StationId, CString(L"042"));
            EXPECT_EQ(listed->m_Port, 9000);
        }
    }
    // The accepted row has reached the same object that the refused rows left alone.
    EXPECT_EQ(listed->m_UserId, CString(L"1234255"));
    EXPECT_EQ(listed->m_Port, 65535);
}

// Added and deleted servers stay when the list is left with Cancel, and the
// settings are saved; the value returned is the server selected then.
TEST_F(ServerListTest, AddAndDeleteSurviveCancelAndAreSaved)
{
    m_servers.AddCopy(ServerOf(1, L"Old", 2101));
    CPrompt::ScriptAnswer(1);   // yes, delete
    G2CorrectionServer* chosen = RunList(1, [&](Dlg& dialog) {
        TapWindow(dialog.ListButton(Dlg::IDC_NEW));
        ASSERT_EQ(dialog.GetPhase(), Dlg::PHASE_NEW);
        EXPECT_TRUE(dialog.EditItem(4)->GetOptions() & OTI_EDIT_PASSWORD);
        Type(dialog, 0, L"New caster");
        Type(dialog, 1, L"10.1.1.1");
        Type(dialog, 2, L"2102");
        Type(dialog, 4, L"pw");
        // Field 3 was not typed into, and the server is still accepted.
        TapWindow(dialog.GetBottomButton(0));
        ASSERT_EQ(dialog.GetPhase(), Dlg::PHASE_LIST);
        ASSERT_EQ(dialog.Grid().GetRowCount(), 3);
        // The new server is listed after the old one, so row 1 is still "Old".
        TapRow(dialog, 1);
        ASSERT_NE(dialog.GetSelectedServer(), nullptr);
        EXPECT_EQ(dialog.GetSelectedServer()->m_Description, CString(L"Old"));
        TapWindow(dialog.ListButton(Dlg::IDC_DELETE));
        ASSERT_EQ(dialog.Grid().GetRowCount(), 2);
        // After the delete, row 1 is the new server. It is picked again so that there is a
        // selection to return on Cancel.
        TapRow(dialog, 1);
        TapWindow(dialog.GetBottomButton(1));
    });
    ASSERT_EQ(m_servers.CountByType(1), 1);
    EXPECT_EQ(m_servers.GetAtByType(0, 1)->m_Description, CString(L"New caster"));
    EXPECT_EQ(m_servers.GetAtByType(0, 1)->m_Password, CString(L"pw"));
    // Compares addresses: the dialog returns the list's own entry, not a copy.
    EXPECT_EQ(chosen, m_servers.GetAtByType(0, 1));
    // The add and the delete together lead to one save.
    EXPECT_EQ(m_saves.saves, 1);
    EXPECT_EQ(CPrompt::Shown().at(0).message, CString(CLoadStr(15952)));
}

// Cancelling a new server drops it and selects nothing.
TEST_F(ServerListTest, CancelledNewServerIsDropped)
{
    G2CorrectionServer* chosen = RunList(2, [&](Dlg& dialog) {
        dialog.OnNew();
        Type(dialog, 0, L"Dropped");
        // The first Cancel ends the new phase, the second one below leaves the list.
        dialog.OnCancel();
        EXPECT_EQ(dialog.GetPhase(), Dlg::PHASE_LIST);
        EXPECT_EQ(dialog.Grid().GetRowCount(), 1);
        dialog.OnCancel();
    });
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(m_servers.CountByType(0), 0);
}

TEST_F(ServerListTest, RendersBothPhasesAtBothSizes)
{
    m_servers.AddCopy(ServerOf(2, L"Regional network server", 2101));
    m_servers.AddCopy(ServerOf(2, L"Office", 0));
    const std::string shots = vl::test::BuildDir() + "/shots";
    // Does nothing when the directory is already there, so repeated runs work.
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        RunList(2, [&](Dlg& dialog) {
            dialog.OnGridClick(1);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/correction_servers_list_" + suffix));
            dialog.OnEdit();
            // Waits until the edit tree is on screen; a picture taken earlier could still show the
            // list.
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog.Tree().IsWindowVisible(); }));
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/correction_servers_edit_" + suffix));
        });
    }
}

} // namespace
