// The radio modem dialog against the simulator's radios on the
// pseudo-terminal "COM3:" reaches: the dialog reads the radio through the
// driver's operation 4 (selector 3), lays out the items of the radio's
// family, and writes the user's choice back (selector 4) so that the radio
// takes it; without a driver or a radio it ends with Cancel.
#include "GnssSim.h"
#include "GnssSimSetup.h"
#include "RadioSim.h"

#include "../../../gnss/tests/GnssTestSupport.h"
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "SysMetrics.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using gnsssim::RadioKind;
using gnsssim::RadioSettings;
using gnsssim::RadioSim;
using DlgItems = CGPSDlgRadio::Items;

// The driver base's radio routines behind operation 4: selector 3 reads the
// profile's radio, 4 writes it.
class ModemRadioDriver : public G2Base {
public:
    int InitConnection() override { return 1; }
    int ConfigureReceiver() override { return 1; }
    int SetupDataLink(int mode, int, const int*) override
    {
        const int radio = GetConfig()->CopyActiveProfile()->Radio.Model;
        return mode == 3 ? ReadRadioSettings(radio) : mode == 4 ? WriteRadioSettings(radio) : 0;
    }
};

long DataOf(COptionTreeItemComboBox* combo)
{
    return combo->GetCurSel() < 0 ? -1 : static_cast<long>(combo->GetItemData(combo->GetCurSel()));
}

class RadioModemDialogTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        config = g2->GetConfig();
    }
    void TearDown() override
    {
        if (g2)
            g2->SetDriver(nullptr);
        driver.StopThreads();
        GnssServices::Install(previous);
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    void Attach(int family, std::shared_ptr<gnsssim::Peripheral> device)
    {
        ASSERT_TRUE(sim.StartPty(link));
        ASSERT_TRUE(gnsssim::MapComPort(3, link));
        sim.SetPeripheral(std::move(device));
        clock = std::make_unique<vl::links::ScaledClock>(20);
        structProfileG2& p = *config->GetActiveProfile();
        p.Port.Port = 3;
        p.Port.Baud = 9600;
        p.Mode = 4;
        p.Correction.Mode = 4;
        p.Radio.Model = family;
        driver.SetClock(clock.get());
        driver.SetConfig(config);
        driver.SetProgramDir(L"");
        ASSERT_EQ(driver.Connect(), 1);
        g2->SetDriver(&driver);
    }
    // Runs the dialog; `steps` work on the open dialog, which then ends with
    // Cancel unless they ended it.
    INT_PTR RunDialog(std::function<void(CGPSDlgRadio&)> steps)
    {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* dialog = dynamic_cast<CGPSDlgRadio*>(w);
            ASSERT_NE(dialog, nullptr);
            steps(*dialog);
        }));
        CGPSDlgRadio dialog;
        return dialog.DoModal();
    }
    static void Choose(COptionTreeItemComboBox* combo, long data)
    {
        combo->Activate();
        combo->SelectByData(data);
        combo->CommitChanges();
    }

    std::string link = vl::test::DeviceRoot() + "/COM3";
    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    gnsssim::Simulator sim;
    std::unique_ptr<vl::links::ScaledClock> clock;
    G2* g2 = nullptr;
    CGPSConfig* config = nullptr;
    ModemRadioDriver driver;
};

// A Satel without channels: an editable "Frequency (MHz)", the spacings
// and powers the radio has; the typed frequency reaches the radio on OK.
TEST_F(RadioModemDialogTest, SatelFrequencyIsWrittenToTheRadio)
{
    auto radio = std::make_shared<RadioSim>(RadioKind::Satel);
    Attach(8, radio);
    const INT_PTR result = RunDialog([&](CGPSDlgRadio& dialog) {
        const DlgItems& it = dialog.GetItems();
        EXPECT_EQ(dialog.GetTitle(), CString(L"SATEL"));
        EXPECT_EQ(it.channel, nullptr);
        EXPECT_EQ(it.channelNumber, nullptr);
        ASSERT_NE(it.frequency, nullptr);
        EXPECT_EQ(it.frequency->GetLabelText(), CString(L"Frequency (MHz)"));
        EXPECT_EQ(it.frequency->GetEditText(), CString(L"438.1250"));
        ASSERT_NE(it.power, nullptr);
        EXPECT_EQ(DataOf(it.power), 500);
        it.frequency->SetWindowText(L"440.5");
        dialog.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_DOUBLE_EQ(radio->Settings().FrequencyMHz, 440.5);
}

// A Satel with one channel: the channel number is edited, the frequency
// only shown; with none the frequency is edited (above).
TEST_F(RadioModemDialogTest, SatelWithOneChannelEditsTheChannelNumber)
{
    RadioSettings settings;
    settings.ChannelsMHz = {438.25};
    settings.Channel = 1;
    auto radio = std::make_shared<RadioSim>(RadioKind::SatelEscape, settings);
    Attach(0x4000000, radio);
    RunDialog([&](CGPSDlgRadio& dialog) {
        const DlgItems& it = dialog.GetItems();
        EXPECT_EQ(it.channel, nullptr);
        ASSERT_NE(it.channelNumber, nullptr);
        EXPECT_EQ(it.channelNumber->GetEditText(), CString(L"1"));
        ASSERT_NE(it.frequency, nullptr);
        EXPECT_TRUE(it.frequency->IsReadOnly());
        EXPECT_EQ(it.frequency->GetEditText(), CString(L"438.2500MHz (CH 1)"));
    });
}

// The 55 AA radio (family 0x80000): its eight channels in the first list,
// the second list hidden while the protocol is not 99, no channel
// frequencies; the chosen channel reaches the radio.
TEST_F(RadioModemDialogTest, ChannelOfTheRadio55AAIsWritten)
{
    RadioSettings settings;
    settings.Channel = 3;
    auto radio = std::make_shared<RadioSim>(RadioKind::Radio55AA, settings);
    Attach(0x80000, radio);
    const INT_PTR result = RunDialog([&](CGPSDlgRadio& dialog) {
        const DlgItems& it = dialog.GetItems();
        ASSERT_NE(it.channel, nullptr);
        EXPECT_EQ(it.channel->GetCount(), 8);
        EXPECT_EQ(DataOf(it.channel), 3);
        EXPECT_FALSE(it.channel->IsHidden());
        ASSERT_NE(it.secondChannel, nullptr);
        EXPECT_TRUE(it.secondChannel->IsHidden());
        EXPECT_EQ(it.frequencies, nullptr);
        EXPECT_EQ(it.power, nullptr);   // a rover has no transmit power
        EXPECT_EQ(dialog.GetButtonMode(), 3);
        Choose(it.channel, 6);
        vl::ui::test::ProcessEvents();
        CWnd* ok = dialog.GetBottomButton(0);
        CRect okRect;
        ok->GetClientRect(&okRect);
        vl::ui::test::Tap(ok, okRect.CenterPoint());
        vl::ui::test::ProcessEvents();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(radio->Settings().Channel, 6);
}

// The first Tervane set (family 0x800): FEC shows only while the protocol
// is 12 or 13.
TEST_F(RadioModemDialogTest, TervaneFecFollowsTheProtocol)
{
    auto radio = std::make_shared<RadioSim>(RadioKind::Tervane1);
    Attach(0x800, radio);
    RunDialog([&](CGPSDlgRadio& dialog) {
        const DlgItems& it = dialog.GetItems();
        ASSERT_NE(it.protocol, nullptr);
        ASSERT_NE(it.fec, nullptr);
        ASSERT_NE(it.channel, nullptr);
        Choose(it.protocol, 14);
        EXPECT_TRUE(it.fec->IsHidden());
        Choose(it.protocol, 12);
        EXPECT_FALSE(it.fec->IsHidden());
        Choose(it.protocol, 13);
        EXPECT_FALSE(it.fec->IsHidden());
        Choose(it.protocol, 15);
        EXPECT_TRUE(it.fec->IsHidden());
    });
}

// Without a driver the dialog has no radio record: a fixed title and
// Cancel. A radio that does not answer ends it with Cancel too.
TEST_F(RadioModemDialogTest, NoDriverOrNoRadioEndsWithCancel)
{
    config->GetActiveProfile()->Radio.Model = 8;
    CString title;
    {
        CGPSDlgRadio dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        title = dialog.GetTitle();
    }
    EXPECT_EQ(title, CString(CLoadStr(CGPSDlgRadio::IDS_NO_RADIO_TITLE)));

    Attach(0x80000, nullptr);
    {
        CGPSDlgRadio dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST(RadioModemRange, FrequencyAtTheEndsIsInside)
{
    EXPECT_FALSE(CGPSDlgRadio::OutsideRange(403e6, 403e6, 473e6));
    EXPECT_FALSE(CGPSDlgRadio::OutsideRange(473e6, 403e6, 473e6));
    EXPECT_TRUE(CGPSDlgRadio::OutsideRange(402.99999e6, 403e6, 473e6));
    EXPECT_TRUE(CGPSDlgRadio::OutsideRange(473.00001e6, 403e6, 473e6));
}

TEST_F(RadioModemDialogTest, RendersAtBothSizes)
{
    RadioSettings settings;
    settings.Channel = 2;
    settings.Protocol = 1;
    settings.Spacing = 25000;
    auto radio = std::make_shared<RadioSim>(RadioKind::SatelEscape, settings);
    Attach(0x4000000, radio);
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        RunDialog([&](CGPSDlgRadio& dialog) {
            const DlgItems& it = dialog.GetItems();
            ASSERT_NE(it.channel, nullptr);
            EXPECT_EQ(DataOf(it.channel), 2);
            ASSERT_NE(it.protocol, nullptr);
            EXPECT_EQ(DataOf(it.protocol), 1);
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dialog, shots + "/gnss_radio_modem_" + std::to_string(size.first) + "x" +
                                                         std::to_string(size.second) + ".png"));
        });
    }
}

} // namespace
