// The NMEA output dialog on a driver that reports and takes the twelve
// values: the tree limited by the model (no version or baud rows for a
// model without them, sentences listed alphabetically, intervals offered by
// the model), the values sent in the driver's order, a reported interval
// the model does not offer left unselected, a failed read ending the
// dialog, and output on the controller's own port disconnecting only after
// the receiver took it.
#include "ReceiverConsoleTestSupport.h"

#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgNMEA.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <cwchar>
#include <functional>
#include <vector>

namespace {

class NmeaPortDriver : public G2Base {
public:
    int GetPortOutput(int& version, int& port, int& baud, int* intervals) override
    {
        version = reported[0];
        port = reported[1];
        baud = reported[2];
        for (int i = 0; i < 9; ++i)
            intervals[i] = reported[static_cast<std::size_t>(3 + i)];
        return readResult;
    }
    int ConfigurePortOutput(int version, int port, int baud, const int* intervals) override
    {
        std::array<int, 12> values = {version, port, baud};
        for (int i = 0; i < 9; ++i)
            values[static_cast<std::size_t>(3 + i)] = intervals[i];
        sent.push_back(values);
        return sendResult;
    }
    int Shutdown(int, int) override { return ++shutdowns; }
    int Connect() override { return 1; }
    int IsLinkAlive() override { return 1; }

    std::array<int, 12> reported = {};
    int readResult = 1;
    int sendResult = 1;
    std::vector<std::array<int, 12>> sent;
    int shutdowns = 0;
};

class NmeaDlgTest : public rxtoolstest::DriverDialogTest<NmeaPortDriver> {
protected:
    void SetUp() override
    {
        DriverDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        Offer();
    }
    // A model with two output ports (the first is the controller's), every
    // sentence and three intervals.
    void Offer()
    {
        GNSSModelRecord& m = Model();
        m.NmeaSentences = 0x1FF;
        m.NmeaVersions = 0;
        m.NmeaBaudRates = 0;
        m.NmeaPorts = 2 | 4;
        m.ControllerPort = 2;
        m.NmeaRates = 0x10 | 0x20 | 0x40;
        std::wcscpy(m.PortNames[0], L"Port A");
        std::wcscpy(m.PortNames[1], L"Port B");
    }
    GNSSModelRecord& Model() { return *g2->GetConfig()->GetActiveModel(); }
    INT_PTR Run(const std::function<void(CGPSDlgNMEA&)>& steps)
    {
        CGPSDlgNMEA dialog;
        return rxtoolstest::RunModal(dialog, steps);
    }
    static CString Label(COptionTreeItem* item) { return item ? item->GetLabelText() : CString(); }
};

TEST_F(NmeaDlgTest, TreeFollowsTheModelAndSendsInTheDriversOrder)
{
    // Port B; ZDA 1 s, GGA 2 s, GSA 5 s, GSV an interval the model does not
    // offer (10 s), the rest off.
    driver.reported = {0, 4, 0, 0x10, 0x20, 0x40, 0x80, 0, 0, 0, 0, 0};
    const INT_PTR result = Run([&](CGPSDlgNMEA& dlg) {
        const CGPSDlgNMEA::Items& it = dlg.GetItems();
        EXPECT_EQ(it.version, nullptr);
        EXPECT_EQ(it.baud, nullptr);
        ASSERT_NE(it.port, nullptr);
        EXPECT_EQ(it.port->GetCount(), 2);
        EXPECT_EQ(static_cast<int>(it.port->GetItemData(it.port->GetCurSel())), 4);
        // Listed alphabetically under the sentences group.
        std::vector<CString> listed;
        for (COptionTreeItem* item = it.sentences->GetChild(); item; item = item->GetNextSibling())
            listed.push_back(Label(item));
        EXPECT_EQ(listed, (std::vector<CString>{L"GGA", L"GLL", L"GNS", L"GSA", L"GST", L"GSV", L"RMC", L"VTG", L"ZDA"}));
        // "Off" first, then the offered intervals in list order.
        COptionTreeItemComboBox* zda = it.intervals[0];
        ASSERT_EQ(zda->GetCount(), 4);
        CString first;
        zda->GetLBText(0, first);
        EXPECT_EQ(first, CString(CLoadStr(CGPSDlgNMEA::IDS_OFF)));
        EXPECT_EQ(it.intervals[3]->GetCurSel(), -1) << "an interval the model does not offer selects nothing";
        dlg.OnOK();
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0], (std::array<int, 12>{0, 4, 0, 0x10, 0x20, 0x40, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(services.saves.load(), 1);
    EXPECT_EQ(driver.shutdowns, 0);
}

TEST_F(NmeaDlgTest, VersionAndBaudRowsOfferTheModelsEntries)
{
    Model().NmeaVersions = 2;
    Model().NmeaBaudRates = 0x800 | 0x20000;
    driver.reported = {2, 4, 0x20000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Run([&](CGPSDlgNMEA& dlg) {
        const CGPSDlgNMEA::Items& it = dlg.GetItems();
        ASSERT_NE(it.version, nullptr);
        ASSERT_NE(it.baud, nullptr);
        EXPECT_EQ(it.version->GetCount(), 1);
        EXPECT_EQ(it.baud->GetCount(), 2);
        CString baud;
        it.baud->GetLBText(it.baud->GetCurSel(), baud);
        EXPECT_EQ(baud, CString(L"115200"));
        dlg.OnOK();
    });
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0][0], 2);
    EXPECT_EQ(driver.sent[0][2], 0x20000);
}

// Settings the receiver does not report, and no driver at all, end the
// dialog with 15887.
TEST_F(NmeaDlgTest, UnreadSettingsEndTheDialog)
{
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        CPrompt::ResetTestHook();
        driver.readResult = 0;
        g2->SetDriver(connected ? &driver : nullptr);
        CPrompt::ScriptAnswer(1);
        CGPSDlgNMEA dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CGPSDlgNMEA::IDS_READ_FAILED)));
    }
    EXPECT_TRUE(driver.sent.empty());
}

// Output on the controller's port: declined sends nothing; confirmed sends
// and ends the session; a failed send keeps the session and the dialog.
TEST_F(NmeaDlgTest, ControllerPortDisconnectsOnlyAfterTheReceiverTookIt)
{
    driver.reported = {0, 2, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(g2->Connect(), 1);
    Offer();   // connecting takes the model's record afresh
    driver.sendResult = 0;
    Run([&](CGPSDlgNMEA& dlg) {
        CPrompt::ScriptAnswer(0);   // declined
        dlg.OnOK();
        EXPECT_TRUE(driver.sent.empty());
        CPrompt::ScriptAnswer(1);   // confirmed, the send fails
        CPrompt::ScriptAnswer(1);   // the failure message
        dlg.OnOK();
        EXPECT_EQ(driver.sent.size(), 1u);
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CGPSDlgNMEA::IDS_SEND_FAILED)));
        EXPECT_EQ(g2->IsConnected(), 1);
        EXPECT_EQ(driver.shutdowns, 0);
        EXPECT_TRUE(dlg.IsModalRunning());
        driver.sendResult = 1;
        CPrompt::ScriptAnswer(1);
        dlg.OnOK();
    });
    EXPECT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(driver.shutdowns, 1);
}

TEST_F(NmeaDlgTest, RendersAtBothSizes)
{
    Model().NmeaVersions = 3;
    Model().NmeaBaudRates = 0x800 | 0x20000;
    driver.reported = {1, 4, 0x800, 0x10, 0x10, 0, 0x20, 0, 0, 0, 0x40, 0};
    rxtoolstest::AtBothScreenSizes(m_app, [&](const std::string& shots, const std::string& suffix) {
        Run([&](CGPSDlgNMEA& dlg) {
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg.Tree()->IsWindowVisible(); }));
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&dlg, shots + "/nmea_output_" + suffix));
            dlg.OnCancel();
        });
    });
}

} // namespace
