// The radio modem dialog on radio records a scripted driver reads: the
// channel set-up of family 0x8000000 (Add, Edit, Delete only with more than
// one channel; no button without channel spacings), the 0x80000 family's
// two channel lists switched by protocol 99 with their frequency edits
// (none for a first list of 21), and the transmit power offered only to a
// reference station.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "LinkClock.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Fills the radio record on a read (selector 3) by the test's recipe.
class RecordRadioDriver : public G2Base {
public:
    // Requests other than a read succeed without touching the record. The test for an empty recipe
    // matters because calling an empty std::function throws.
    int SetupDataLink(int mode, int, const int*) override
    {
        if (mode == 3 && fill)
            fill(GetRadioConfig());
        return 1;
    }
    std::function<void(G2DataRadioConfig&)> fill;
};

// Copies the texts out, because the menu object is gone by the time the tests compare them.
std::vector<std::wstring> MenuTexts(CMenu1Dlg* menu)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < menu->GetItemCount(); ++i)
        texts.emplace_back(menu->GetItemText(i).GetString());
    return texts;
}

// Puts the scripted driver behind the application's own configuration, so the dialog finds its
// radio record by the usual route. The clock is declared before the driver and therefore outlives
// it.
class RadioDlgRecordTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone. Without this test
        // the lines below would work on an application that was not set up; g2 then stays null,
        // which TearDown allows for.
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        driver.SetConfig(g2->GetConfig());
        driver.SetClock(&clock);
        g2->SetDriver(&driver);
    }
    void TearDown() override
    {
        // The driver is detached first and its worker joined next, so no worker of it is running
        // when the recording services are replaced and the members destroyed.
        if (g2)
            g2->SetDriver(nullptr);
        driver.JoinWorker();
        GnssServices::Install(previous);
        InstrumentsTest::TearDown();
    }
    // Must come before Run, since the dialog builds its items for the family while it opens.
    void Family(int family) { g2->GetConfig()->GetActiveProfile()->Radio.Model = family; }
    // Opens a fresh dialog for the steps, so a second Run in the same test reads the record again
    // with whatever recipe is then in place. If another kind of window opens, the assertion ends
    // the script before the steps run.
    void Run(std::function<void(CGPSDlgRadio&)> steps)
    {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        }));
        CGPSDlgRadio dialog;
        dialog.DoModal();
    }

    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    G2* g2 = nullptr;
    vl::links::ScaledClock clock{1000};
    RecordRadioDriver driver;
};

// Follows the channel list through 1, 2 and 1 entries: channel 1 comes from the record, channel 7
// is added through two prompts and then deleted again.
TEST_F(RadioDlgRecordTest, ChannelSetupAddsEditsAndDeletesChannels)
{
    Family(0x8000000);
    driver.fill = [](G2DataRadioConfig& rc) {
        // The recipe runs on each read, so it empties the record first; otherwise a repeated read
        // would list channel 1 twice.
        rc.Reset();
        rc.m_Channels.RemoveAll();
        rc.SetTitle(L"Radio");
        rc.AddChannel(1, L"1 - 440.0000 MHz", 440e6, 0);
        rc.SelectChannel(1);
        // A single spacing is enough to bring up the set-up button: mode 4 here against mode 3 in
        // the second half, where the spacings are emptied.
        G2DataRadioConfig::AddValue(rc.m_ChannelSpacings, 12500, L"12.5 kHz");
    };
    Run([&](CGPSDlgRadio& dialog) {
        EXPECT_EQ(dialog.GetButtonMode(), 4);
        EXPECT_EQ(dialog.GetButtonLabel(2), CString(L"Channel Setup"));
        std::vector<std::wstring> first, second;
        // The menu script is queued before OnChannelSetup, which opens the menu and does not
        // return until it has closed.
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* menu = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(menu, nullptr);
            first = MenuTexts(menu);
            menu->SelectItem(0);
        }));
        // The answers are used in order: the channel number, then the frequency in MHz. Together
        // they give the entry "7 - 445.5000 MHz" checked below.
        CPrompt::ScriptAnswer(1, L"7");
        CPrompt::ScriptAnswer(1, L"445.5");
        dialog.OnChannelSetup();
        EXPECT_EQ(first, (std::vector<std::wstring>{L"Add Channel", L"Edit Current Channel"}));
        COptionTreeItemComboBox* channel = dialog.GetItems().channel;
        ASSERT_NE(channel, nullptr);
        ASSERT_EQ(channel->GetCount(), 2);
        // The item data is the channel number, not the position: the new channel sits at index 1
        // and carries 7.
        EXPECT_EQ(static_cast<int>(channel->GetItemData(channel->GetCurSel())), 7);
        CString text;
        channel->GetLBText(1, text);
        EXPECT_EQ(text, CString(L"7 - 445.5000 MHz"));

        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* menu = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(menu, nullptr);
            second = MenuTexts(menu);
            // Index 2 exists because the list now holds two channels; in the first menu, with one
            // channel, the entries ended at index 1.
            menu->SelectItem(2);
        }));
        CPrompt::ScriptAnswer(1);
        dialog.OnChannelSetup();
        EXPECT_EQ(second.size(), 3u);
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Delete \"7 - 445.5000 MHz\"?"));
        // The item is fetched again instead of using the earlier pointer, so the check does not
        // depend on the old item having survived the set-up.
        EXPECT_EQ(dialog.GetItems().channel->GetCount(), 1);
    });

    // Without channel spacings there is no channel set-up.
    driver.fill = [](G2DataRadioConfig& rc) {
        rc.Reset();
        rc.m_ChannelSpacings.RemoveAll();
        rc.AddChannel(1, L"1", 440e6, 0);
    };
    Run([&](CGPSDlgRadio& dialog) { EXPECT_EQ(dialog.GetButtonMode(), 3); });
}

TEST_F(RadioDlgRecordTest, Family80000SwitchesListsByProtocol)
{
    Family(0x80000);
    // Captured by reference in the recipe, so raising it to 21 further down changes the next read
    // without a new recipe.
    int firstCount = 4;
    driver.fill = [&](G2DataRadioConfig& rc) {
        rc.Reset();
        rc.m_Channels.RemoveAll();
        rc.m_SecondChannels.RemoveAll();
        for (int n = 1; n <= firstCount; ++n)
            rc.AddChannel(n, L"A", 440e6 + n * 12500.0, 1);
        // Frequencies are 12500 Hz apart. For the first list n = 4 gives 440 MHz + 50000 Hz, the
        // "440.050" expected at index 3, since the edits count from 0.
        for (int n = 1; n <= 3; ++n)
            rc.AddSecondChannel(n, L"B", 450e6 + n * 12500.0, 1);
        G2DataRadioConfig::AddValue(rc.m_Protocols, 1, L"Normal");
        G2DataRadioConfig::AddValue(rc.m_Protocols, 99, L"Second");
        rc.m_Protocols.SelectByValue(1);
        // The record offers a power in both runs, so whether the item appears depends on the
        // instrument type and not on missing data.
        G2DataRadioConfig::AddValue(rc.m_Powers, 1000, L"1 W");
    };
    Run([&](CGPSDlgRadio& dialog) {
        const CGPSDlgRadio::Items& it = dialog.GetItems();
        ASSERT_NE(it.secondChannel, nullptr);
        EXPECT_FALSE(it.channel->IsHidden());
        EXPECT_TRUE(it.secondChannel->IsHidden());
        ASSERT_NE(it.firstFrequencies[3], nullptr);
        EXPECT_EQ(it.firstFrequencies[3]->GetEditText(), CString(L"440.050"));
        ASSERT_NE(it.secondFrequencies[2], nullptr);
        EXPECT_TRUE(it.secondFrequencies[2]->IsHidden());
        EXPECT_EQ(it.power, nullptr);
        // Activate, select and commit together imitate a person's choice; it is after the commit
        // that the two lists are expected to have changed places.
        it.protocol->Activate();
        it.protocol->SelectByData(99);
        it.protocol->CommitChanges();
        EXPECT_TRUE(it.channel->IsHidden());
        EXPECT_FALSE(it.secondChannel->IsHidden());
        EXPECT_TRUE(it.firstFrequencies[0]->IsHidden());
        EXPECT_FALSE(it.secondFrequencies[0]->IsHidden());
    });

    firstCount = 21;
    // Type 16 makes this a reference station, which brings the power item that was null in the
    // first run.
    m_app.SetInstrumentType(16);
    Run([&](CGPSDlgRadio& dialog) {
        const CGPSDlgRadio::Items& it = dialog.GetItems();
        // With 21 channels the first list's edits are not created at all, so the pointers are null
        // and not merely hidden. The second list still has three channels and keeps its edits.
        EXPECT_EQ(it.firstFrequencies[0], nullptr);
        EXPECT_NE(it.secondFrequencies[0], nullptr);
        EXPECT_NE(it.power, nullptr);
    });
}

} // namespace
