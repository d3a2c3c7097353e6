// The receiver radio page: the power lists by the radio's limits, the
// nearest power selected, the frequency typed in megahertz kept in the
// profile and in hertz in the record, the radios read from the receiver
// (a scripted driver answers the read and records the write), the L-band
// form's beams and options, a failed read, the choice between the page and
// the radio modem dialog, and both forms rendered at both screen sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "Btn.h"
#include "ComboEx.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgRadio.h"
#include "GPSProfilePages.h"
#include "LinkClock.h"
#include "PageGPSCfgRad.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The WM_COMMAND parameter of a control's notification.
WPARAM RadCommand(int id, int code)
{
    return static_cast<WPARAM>(id) | (static_cast<WPARAM>(code) << 16);
}

using Record = CPageGPSCfgRad::InternalRadioSettings;

// Answers the radio read of operation 4 with a record (or fails it) and
// keeps the record the write was given.
class RadioPageDriver : public G2Base {
public:
    int InitConnection() override { return 1; }
    int SetupDataLink(int mode, int, const int*) override
    {
        modes.push_back(mode);
        if (mode == 3) {
            if (!readSucceeds)
                return 0;
            GetRadioState() = reply;
            return 1;
        }
        if (mode == 4) {
            written = GetRadioState();
            return 1;
        }
        return 0;
    }
    Record reply;
    Record written;
    bool readSucceeds = true;
    std::vector<int> modes;
};

std::vector<std::wstring> Texts(CComboBox* combo)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

class RadioPageTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        config = g2->GetConfig();
        driver.SetConfig(config);
        driver.SetClock(&clock);
    }
    void TearDown() override
    {
        if (g2)
            g2->SetDriver(nullptr);
        driver.JoinWorker();
        GnssServices::Install(previous);
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    structProfileG2& profile() { return *config->GetActiveProfile(); }
    // Runs the page for a link kind; `steps` work on the open page.
    INT_PTR RunPage(int mode, std::function<void(CPageGPSCfgRad&)> steps)
    {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* page = dynamic_cast<CPageGPSCfgRad*>(w);
            ASSERT_NE(page, nullptr);
            steps(*page);
        }));
        CPageGPSCfgRad page;
        page.SetConfig(config);
        return page.Run(mode);
    }
    static CComboBox* List(CPageGPSCfgRad& page, int id) { return static_cast<CComboBox*>(page.GetDlgItem(id)); }
    static bool Shown(CPageGPSCfgRad& page, int id) { return (page.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    G2* g2 = nullptr;
    CGPSConfig* config = nullptr;
    // The operation's pauses pass quickly.
    vl::links::ScaledClock clock{1000};
    RadioPageDriver driver;
};

TEST(RadioPagePowers, ListsFollowTheRadiosLimits)
{
    struct Case {
        int minimum, maximum;
        std::vector<int> values;
        const wchar_t* last;
    };
    const Case cases[] = {
        {30, 1000, {100, 250, 500, 1000}, L"1 W"},
        {30, 2000, {100, 250, 500, 1000, 2000}, L"2 W"},
        {100, 600, {100, 200, 300, 400, 600}, L"600 mW"},
        {320, 35000, {500, 1000, 5000, 10000, 15000, 20000, 35000}, L"35 W"},
        {10, 1000, {10, 20, 50, 100, 200, 500, 1000}, L"1 W"},
        {1000, 10000, {1000, 2000, 5000, 10000}, L"10 W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        const auto entries = CPageGPSCfgRad::PowerEntries(c.minimum, c.maximum);
        std::vector<int> values;
        for (const auto& e : entries)
            values.push_back(e.second);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(entries.back().first, CString(c.last));
    }
}

// A radio whose settings are the profile's: the typed frequency goes into
// the profile in MHz and the record in Hz; leaving it unchanged does
// nothing; the page has only its close button.
TEST_F(RadioPageTest, TypedFrequencyIsStoredInMegahertzAndHertz)
{
    profile().Radio.Model = 0x10;
    profile().Radio.Frequency = 450.0;
    RunPage(4, [&](CPageGPSCfgRad& page) {
        EXPECT_EQ(page.IsQuery(), 0);
        EXPECT_EQ(page.GetButtonMode(), 2);
        EXPECT_FALSE(Shown(page, CPageGPSCfgRad::IDC_CHANNEL));
        CString text;
        page.GetDlgItemText(CPageGPSCfgRad::IDC_FREQUENCY, text);
        EXPECT_EQ(text, CString(L"450.0000 MHz"));
        page.SendMessage(WM_COMMAND, RadCommand(CPageGPSCfgRad::IDC_FREQUENCY, EN_KILLFOCUS), 0);
        EXPECT_EQ(profile().Radio.Frequency, 450.0);
        page.SetDlgItemText(CPageGPSCfgRad::IDC_FREQUENCY, L"433.1250");
        page.SendMessage(WM_COMMAND, RadCommand(CPageGPSCfgRad::IDC_FREQUENCY, EN_KILLFOCUS), 0);
        EXPECT_DOUBLE_EQ(profile().Radio.Frequency, 433.125);
        EXPECT_DOUBLE_EQ(page.GetRadioRecord().Frequency, 433125000.0);
        page.GetDlgItemText(CPageGPSCfgRad::IDC_FREQUENCY, text);
        EXPECT_EQ(text, CString(L"433.1250 MHz"));
    });
    EXPECT_TRUE(driver.modes.empty());
}

// A radio read from the receiver: model 0x2000 on the second port shows the
// record's frequency without a channel list, offers only the protocols the
// record allows, selects the power nearest 300 mW (250 mW) and writes the
// chosen power back on OK.
TEST_F(RadioPageTest, ReceiverRadioIsReadAndWrittenBack)
{
    g2->SetDriver(&driver);
    profile().Radio.Model = 0x2000;
    profile().Correction.Port.Port = 2;
    Record& r = driver.reply;
    r.Frequency = 438125000.0;
    r.MinPower = 100;
    r.MaxPower = 1000;
    r.CurrentPower = 300;
    CPageGPSCfgRad::ProtocolCount(r) = 3;
    CPageGPSCfgRad::ProtocolCodes(r)[0] = 8;
    CPageGPSCfgRad::ProtocolCodes(r)[1] = 1;
    CPageGPSCfgRad::ProtocolCodes(r)[2] = 13;
    CPageGPSCfgRad::Protocol(r) = 13;
    CPageGPSCfgRad::ChannelSpacing(r) = 12500;
    const INT_PTR result = RunPage(4, [&](CPageGPSCfgRad& page) {
        EXPECT_EQ(page.IsQuery(), 1);
        EXPECT_FALSE(Shown(page, CPageGPSCfgRad::IDC_CHANNEL));
        CString text;
        page.GetDlgItemText(CPageGPSCfgRad::IDC_FREQUENCY, text);
        EXPECT_EQ(text, CString(L"438.1250 MHz"));
        EXPECT_EQ(Texts(List(page, CPageGPSCfgRad::IDC_PROTOCOL)),
                  (std::vector<std::wstring>{L"Simplex Rx", L"Trimble Tx", L"Transprnt w/EOT Tx"}));
        CComboBox* protocol = List(page, CPageGPSCfgRad::IDC_PROTOCOL);
        EXPECT_EQ(protocol->GetCurSel(), 2);
        CComboBox* spacing = List(page, CPageGPSCfgRad::IDC_SPACING);
        EXPECT_EQ(static_cast<int>(spacing->GetItemData(spacing->GetCurSel())), 12500);
        CComboBox* power = List(page, CPageGPSCfgRad::IDC_POWER);
        CString chosen;
        power->GetLBText(power->GetCurSel(), chosen);
        EXPECT_EQ(chosen, CString(L"250 mW"));
        power->SetCurSel(3);
        page.SendMessage(WM_COMMAND, RadCommand(CPageGPSCfgRad::IDC_POWER, CBN_SELCHANGE), 0);
        vl::ui::test::ProcessEvents();
        CWnd* ok = page.GetBottomButton(0);
        CRect okRect;
        ok->GetClientRect(&okRect);
        vl::ui::test::Tap(ok, okRect.CenterPoint());
        vl::ui::test::ProcessEvents();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(driver.modes, (std::vector<int>{3, 4}));
    EXPECT_EQ(driver.written.CurrentPower, 1000);
}

TEST_F(RadioPageTest, FailedReadOrNoDriverEndsWithCancel)
{
    profile().Radio.Model = 0x20000;
    {
        CPageGPSCfgRad page;
        page.SetConfig(config);
        EXPECT_EQ(page.Run(4), IDCANCEL);
    }
    g2->SetDriver(&driver);
    driver.readSucceeds = false;
    {
        CPageGPSCfgRad page;
        page.SetConfig(config);
        EXPECT_EQ(page.Run(0x20), IDCANCEL);
    }
    EXPECT_EQ(driver.modes, (std::vector<int>{3}));
    EXPECT_EQ(profile().OmniSTAR.Mode, 1);
}

// The L-band form: the ten beams with the record's selected, the data rate
// shown but disabled, and a model without the second option forcing
// OmniSTAR mode 2; model 0x40004 has no beams.
TEST_F(RadioPageTest, LBandFormOffersBeamsAndForcesTheMode)
{
    g2->SetDriver(&driver);
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.LBandOptions = 2; });
    profile().OmniSTAR.Mode = 5;
    driver.reply.Frequency = 1539952500.0;
    CPageGPSCfgRad::DataRate(driver.reply) = 1200;
    RunPage(0x20, [&](CPageGPSCfgRad& page) {
        EXPECT_EQ(page.GetForm(), 1);
        CComboBox* beams = List(page, CPageGPSCfgRad::IDC_BEAM);
        ASSERT_EQ(beams->GetCount(), 10);
        CString text;
        beams->GetLBText(beams->GetCurSel(), text);
        EXPECT_EQ(text, CString(L"1539.9525 MHz (PORL)"));
        EXPECT_TRUE(Shown(page, CPageGPSCfgRad::IDC_RATE));
        EXPECT_FALSE(page.GetDlgItem(CPageGPSCfgRad::IDC_RATE)->IsWindowEnabled());
        EXPECT_TRUE(Shown(page, CPageGPSCfgRad::IDC_OPTION1));
        EXPECT_FALSE(page.GetDlgItem(CPageGPSCfgRad::IDC_OPTION1)->IsWindowEnabled());
        EXPECT_FALSE(Shown(page, CPageGPSCfgRad::IDC_OPTION2));
        EXPECT_EQ(profile().OmniSTAR.Mode, 2);
        EXPECT_EQ(page.IsDlgButtonChecked(CPageGPSCfgRad::IDC_OPTION1), BST_CHECKED);
    });

    profile().Model = 0x40004;
    RunPage(0x20, [&](CPageGPSCfgRad& page) { EXPECT_EQ(List(page, CPageGPSCfgRad::IDC_BEAM)->GetCount(), 0); });
}

// The runner opens the radio modem dialog for the modem radios and the
// receivers that carry one, and the page for every other radio and for the
// L-band service whatever the radio.
TEST_F(RadioPageTest, RadioSetupChoosesThePageOrTheModemDialog)
{
    // The driver answers every read, so whichever opens stays open.
    g2->SetDriver(&driver);
    struct Case {
        int kind;
        int radio;
        unsigned model;
        int port;
        bool dialog;
    };
    const Case cases[] = {
        {4, 8, 0x800001, 1, true},     {4, 0x80000, 0x800001, 1, true}, {4, 0x2000, 0x800001, 1, true},
        {4, 0x2000, 0x800001, 2, false}, {4, 0x10, 0x800001, 1, false}, {4, 0x10, 0x80210001, 1, true},
        {32, 8, 0x800001, 1, false},   {32, 0x10, 0x200001, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.radio << " " << c.model << " " << c.port);
        profile().Radio.Model = c.radio;
        profile().Model = static_cast<int>(c.model);
        profile().Correction.Port.Port = c.port;
        bool dialog = false, page = false;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            dialog = dynamic_cast<CGPSDlgRadio*>(w) != nullptr;
            page = dynamic_cast<CPageGPSCfgRad*>(w) != nullptr;
        }));
        CGPSProfilePages(*config).ShowRadioSetup(c.kind, nullptr);
        EXPECT_EQ(dialog, c.dialog);
        EXPECT_EQ(page, !c.dialog);
    }
}

TEST_F(RadioPageTest, FormsRenderAtBothSizes)
{
    g2->SetDriver(&driver);
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    profile().Correction.Port.Port = 2;
    Record& r = driver.reply;
    r.MinPower = 30;
    r.MaxPower = 2000;
    r.CurrentPower = 500;
    CPageGPSCfgRad::ProtocolCount(r) = 8;
    const int codes[] = {1, 2, 7, 8, 14, 15, 12, 13};
    for (int i = 0; i < 8; ++i)
        CPageGPSCfgRad::ProtocolCodes(r)[i] = codes[i];
    CPageGPSCfgRad::Protocol(r) = 12;
    CPageGPSCfgRad::ChannelSpacing(r) = 12500;
    CPageGPSCfgRad::DataRate(r) = 1200;
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.LBandOptions = 6; });
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        profile().Radio.Model = 0x2000;
        r.Frequency = 438125000.0;
        RunPage(4, [&](CPageGPSCfgRad& page) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&page, shots + "/gnss_radio_" + suffix));
        });
        r.Frequency = 1557845000.0;
        RunPage(0x20, [&](CPageGPSCfgRad& page) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&page, shots + "/gnss_lband_" + suffix));
        });
    }
}

} // namespace
