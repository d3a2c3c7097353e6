// The modem and network page: the operating modes offered per link kind,
// which items each mode shows, the lists that depend on the receiver model,
// the secrets kept masked, ports beyond 16 bits refused, the address and
// base-id checks on closing, a caster picked from the server list, the
// receiver's Wi-Fi search, and the page rendered at both screen sizes.
#include "PageGPSCfgMod.h"

#include "../../../foundation/tests/FoundationTestApp.h"
#include "G2Base.h"
#include "G2CorrectionServerList.h"
#include "GPSConfig.h"
#include "GPSDlgCorrectionServers.h"
#include "GnssServices.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "ServiceSlot.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <tuple>

namespace {

using Page = CPageGPSCfgMod;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

class ModemPageSaves : public CGnssServices {
public:
    int SaveSettings() override
    {
        ++saves;
        return 1;
    }
    int saves = 0;
};

// A receiver whose Wi-Fi search fails first and then finds two networks.
class ModemPageWiFiDriver : public G2Base {
public:
    int SetWiFi() override
    {
        ++searches;
        if (searches == 1)
            return 0;
        GetWiFiList().RemoveAll();
        GetWiFiList().AddNetwork(L"site");
        GetWiFiList().AddNetwork(L"office");
        return 1;
    }
    int searches = 0;
};

GNSSModelRecord ModemModel(std::uint32_t id = 0x80000001)
{
    GNSSModelRecord model;
    model.ModelId = id;
    model.MobileModes = 0x3FFE;
    model.MobileCaps = 0xFFF & ~1;   // every capability but host names
    model.InternetModes = 8 | 16 | 512 | 4 | 128;
    model.InternetRover = 1;
    model.InternetReference = 1;
    model.WiFiModes = 8;
    return model;
}

class ModemPageTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest<CFoundationTestApp>::SetUp();
        m_previous = GnssServices::Install(&m_saves);
        Profile().Mode = 4;
        Profile().Correction.Mode = 8;
        Profile().Mobile.Model = 2;
        SetModel(ModemModel());
    }
    void TearDown() override
    {
        GnssServices::Install(m_previous);
        ScreenDialogTest<CFoundationTestApp>::TearDown();
    }
    structProfileG2& Profile() { return *m_config.GetActiveProfile(); }
    void SetModel(const GNSSModelRecord& model)
    {
        m_config.ChangeActiveModel([&](GNSSModelRecord& m) { m = model; });
    }
    // Runs the page; `steps` work inside its modal loop. The page's result.
    INT_PTR RunPage(const std::function<void(Page&)>& steps, G2Base* driver = nullptr)
    {
        Page page(&m_config);
        page.SetDriver(driver);
        page.SetServers(&m_servers);
        bool ran = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<Page*>(w);
            ASSERT_NE(shown, nullptr);
            ran = true;
            vl::ui::test::ProcessEvents();
            steps(*shown);
        }));
        const INT_PTR result = page.DoModal();
        EXPECT_TRUE(ran) << "the page did not open";
        return result;
    }
    // The modal loop of a page that was left open by its steps ends with
    // IDCANCEL from the script; one the page closed itself ends with IDOK.
    static void TapBottomButton(Page& page)
    {
        CWnd* button = page.GetBottomButton(1);
        ASSERT_NE(button, nullptr);
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // A tap on an item's value as a person gives it.
    static void TapItem(Page& page, Page::Item id)
    {
        COptionTreeItem* item = page.GetItem(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(page.IsShown(id));
        COptionTree& tree = page.Tree();
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tree.IsWindowVisible() && tree.IsItemDrawn(item); }));
        tree.EnsureVisible(item);
        vl::ui::test::ProcessEvents();
        const CRect value = item->GetAttributeRect();
        vl::ui::test::Tap(tree.GetListWnd(), value.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    static void TypeInto(Page& page, Page::Item id, const wchar_t* text)
    {
        auto* edit = dynamic_cast<COptionTreeItemEdit*>(page.GetItem(id));
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(text);
    }
    static std::vector<CString> Entries(Page& page, Page::Item id)
    {
        std::vector<CString> out;
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(id));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString text;
            list->GetLBText(i, text);
            out.push_back(text);
        }
        return out;
    }

    CGPSConfig m_config;
    G2CorrectionServerList m_servers;
    ModemPageSaves m_saves;
    CGnssServices* m_previous = nullptr;
};

TEST(ModemPageModes, OfferedPerLinkKindAndProfileMode)
{
    const GNSSModelRecord all = ModemModel();
    GNSSModelRecord some = all;
    some.MobileModes = 2 | 8 | 16 | 4096;
    some.InternetModes = 8;
    some.WiFiModes = 0;
    const struct {
        int link;
        const GNSSModelRecord* model;
        int profileMode;
        std::vector<int> modes;
    } rows[] = {
        {8, &all, 4, {8, 4, 32, 2, 64, 1024, 2048, 4096}},
        {8, &all, 16, {16, 512, 8192, 128, 32, 2, 64, 1024, 2048, 4096, 256}},
        {8, &some, 4, {8, 2, 4096}},
        {8, &some, 16, {16, 2, 4096}},
        {1024, &all, 4, {8, 4}},
        {1024, &all, 16, {16, 512, 128}},
        {1024, &some, 16, {}},
        {16384, &all, 4, {8}},
        {16384, &all, 16, {}},
        {16384, &some, 4, {}},
        {4, &all, 4, {}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Page::OfferedModes(r.link, *r.model, r.profileMode), r.modes)
            << "link " << r.link << " mode " << r.profileMode;
}

// Which endpoint items each operating mode shows; every other watched item
// is hidden.
TEST_F(ModemPageTest, VisibilityFollowsTheOperatingMode)
{
    using I = Page::Item;
    const std::vector<I> watched = {
        Page::NETWORK_TYPE,      Page::PPP_ADDRESS,    Page::PPP_PORT,          Page::DIAL_NUMBER,
        Page::DATA_RATE,         Page::NET_SETTINGS,   Page::NET_PORT,          Page::NTRIP_SETTINGS,
        Page::MOUNT_POINT_1,     Page::NTRIP_ADDRESS,  Page::MOUNT_POINT_2,     Page::NTRIP_USER,
        Page::NTRIP_PASSWORD,    Page::NETSERVER_ADDRESS, Page::NETSERVER_BASE_ID, Page::RTK_SETTINGS,
        Page::DDNS_HOST,         Page::DDNS_CONNECTIONS};
    const struct {
        int link;
        int profileMode;
        int mode;
        std::uint32_t model;
        std::set<I> shown;
    } rows[] = {
        {8, 4, 2, 0x80000001, {Page::DIAL_NUMBER, Page::DATA_RATE}},
        {8, 4, 4, 0x80000001, {Page::NET_SETTINGS}},
        {8, 4, 4, 0x100004, {Page::NET_SETTINGS, Page::NETWORK_TYPE}},
        {8, 4, 8, 0x80010008, {Page::NTRIP_SETTINGS, Page::MOUNT_POINT_1, Page::NETWORK_TYPE}},
        {8, 4, 32, 0x80000001, {Page::PPP_ADDRESS, Page::PPP_PORT}},
        {8, 16, 32, 0x80000001, {Page::PPP_PORT}},
        {8, 4, 64, 0x80000001, {Page::NETSERVER_ADDRESS, Page::NETSERVER_BASE_ID}},
        {8, 4, 1024, 0x80000001, {Page::NETSERVER_ADDRESS, Page::NETSERVER_BASE_ID}},
        {8, 16, 1024, 0x80000001, {Page::NETSERVER_ADDRESS}},
        {8, 16, 2048, 0x80000001, {Page::NETSERVER_ADDRESS, Page::NETSERVER_BASE_ID}},
        {8, 4, 4096, 0x80000001, {Page::RTK_SETTINGS}},
        {8, 16, 16, 0x80000001, {Page::NTRIP_ADDRESS, Page::MOUNT_POINT_2, Page::NTRIP_PASSWORD}},
        {8, 16, 512, 0x80000001,
         {Page::NTRIP_ADDRESS, Page::MOUNT_POINT_2, Page::NTRIP_PASSWORD, Page::NTRIP_USER}},
        {8, 16, 8192, 0x80000001, {Page::NTRIP_ADDRESS}},
        {8, 16, 128, 0x80000001, {Page::NET_PORT}},
        {8, 16, 256, 0x80000001, {Page::DDNS_HOST, Page::DDNS_CONNECTIONS}},
        {1024, 4, 8, 0x80000001, {Page::NTRIP_SETTINGS}},
        {1024, 4, 4, 0x100004, {Page::NET_SETTINGS, Page::NETWORK_TYPE}},
        {1024, 16, 512, 0x80000001,
         {Page::NTRIP_ADDRESS, Page::MOUNT_POINT_2, Page::NTRIP_PASSWORD, Page::NTRIP_USER}},
        {16384, 4, 8, 0x80000001, {Page::NTRIP_SETTINGS, Page::MOUNT_POINT_1}},
        {4, 4, 8, 0x80000001, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("link " + std::to_string(r.link) + " mode " + std::to_string(r.mode) + " profile " +
                     std::to_string(r.profileMode));
        Profile().Correction.Mode = r.link;
        Profile().Mode = r.profileMode;
        Profile().Mobile.Mode = Profile().Internet.Mode = Profile().WiFi.Mode = r.mode;
        SetModel(ModemModel(r.model));
        RunPage([&](Page& page) {
            EXPECT_EQ(page.IsShown(Page::MODE), true);
            for (I id : watched)
                EXPECT_EQ(page.IsShown(id), r.shown.count(id) == 1) << "item " << id;
        });
        // The stored mode was offered: nothing was rewritten.
        if (r.link == 8)
            EXPECT_EQ(Profile().Mobile.Mode, r.mode);
    }
}

// A changed mode list goes into the mode field of the link and re-applies
// the visibility; a model without modes for the link sets -1.
TEST_F(ModemPageTest, ModeListStoresItsChoiceAndNoModeGivesMinusOne)
{
    Profile().Mobile.Mode = 1;   // not offered: the first entry takes its place
    RunPage([&](Page& page) {
        EXPECT_EQ(Profile().Mobile.Mode, 8);
        EXPECT_TRUE(page.IsShown(Page::NTRIP_SETTINGS));
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(Page::MODE));
        ASSERT_NE(list, nullptr);
        list->SelectByData(32);
        list->CommitChanges();
        EXPECT_EQ(Profile().Mobile.Mode, 32);
        EXPECT_FALSE(page.IsShown(Page::NTRIP_SETTINGS));
        EXPECT_TRUE(page.IsShown(Page::PPP_PORT));
    });

    GNSSModelRecord none = ModemModel();
    none.MobileModes = 0;
    SetModel(none);
    RunPage([&](Page& page) {
        EXPECT_TRUE(Entries(page, Page::MODE).empty());
        EXPECT_FALSE(page.IsShown(Page::NTRIP_SETTINGS));
    });
    EXPECT_EQ(Profile().Mobile.Mode, -1);
}

// The model's lists: the controller's data ports leave out the receiver's
// port; model 0x80010001 has two protocols and ends its rates at 14400;
// the receiver's modem devices offer the listed ones and show the SIM
// settings only for a device that uses the SIM.
TEST_F(ModemPageTest, ListsFollowTheModel)
{
    Profile().Correction.Mode = 1024;
    Profile().Port.Port = 3;
    GNSSModelRecord internet = ModemModel();
    internet.InternetRover = 3;
    SetModel(internet);
    RunPage([&](Page& page) {
        const std::vector<CString> ports = Entries(page, Page::DATA_PORT);
        ASSERT_EQ(ports.size(), 10u);
        EXPECT_EQ(ports[0], CString(CLoadStr(15934)));
        EXPECT_EQ(ports[2], CString(L"COM2"));
        EXPECT_EQ(ports[3], CString(L"COM4"));
    });

    Profile().Correction.Mode = 8;
    Profile().Mobile.Mode = 2;
    SetModel(ModemModel(0x80010001));
    RunPage([&](Page& page) {
        EXPECT_EQ(Entries(page, Page::PROTOCOL).size(), 2u);
        EXPECT_EQ(Entries(page, Page::DATA_RATE).back(), CString(L"14400"));
    });
    SetModel(ModemModel(0x80000001));
    RunPage([&](Page& page) {
        EXPECT_EQ(Entries(page, Page::PROTOCOL).size(), 3u);
        EXPECT_EQ(Entries(page, Page::DATA_RATE).back(), CString(L"56000"));
    });

    SetModel(ModemModel(0x100040));
    G2Base driver;
    for (auto [name, listed, sim] :
         {std::tuple{L"GSM", 1, 1}, std::tuple{L"Hidden", 0, 1}, std::tuple{L"Radio", 1, 0}}) {
        G2DataMobileDeviceConfig device;
        device.m_Name = name;
        device.m_Value = listed;
        device.m_A = sim;
        driver.GetMobileConfig().m_Devices.Add(device);
    }
    driver.GetMobileConfig().SelectDeviceByIndex(2);
    RunPage(
        [&](Page& page) {
            EXPECT_EQ(Entries(page, Page::MODEM_DEVICE), (std::vector<CString>{L"GSM", L"Radio"}));
            EXPECT_FALSE(page.IsShown(Page::PIN));
            EXPECT_FALSE(page.IsShown(Page::APN));
            auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(Page::MODEM_DEVICE));
            list->SetCurSel(0);
            list->CommitChanges();
            EXPECT_EQ(driver.GetMobileConfig().GetSelectedDevice(), 0);
            EXPECT_TRUE(page.IsShown(Page::PIN));
            EXPECT_TRUE(page.IsShown(Page::APN));
        },
        &driver);
}

// PIN, PUK and passwords are typed into masked edits and shown as dots in
// the read-only rows; what is stored is what was typed.
TEST_F(ModemPageTest, SecretsAreMaskedAndStoredUnchanged)
{
    SetProfileText(Profile().NTRIP.Password, "caster-secret");
    SetProfileText(Profile().Network.Password, "net-secret");
    SetProfileText(Profile().GSM.PIN, "1234");
    Profile().Mobile.Mode = 8;
    const INT_PTR result = RunPage([&](Page& page) {
        for (Page::Item id : {Page::PIN, Page::PUK, Page::GSM_PASSWORD, Page::NTRIP_PASSWORD, Page::DDNS_PASSWORD}) {
            auto* edit = dynamic_cast<COptionTreeItemEdit*>(page.GetItem(id));
            ASSERT_NE(edit, nullptr) << id;
            EXPECT_TRUE(edit->GetOptions() & OTI_EDIT_PASSWORD) << id;
        }
        auto text = [&](Page::Item id) {
            return dynamic_cast<COptionTreeItemStatic*>(page.GetItem(id))->GetStaticText();
        };
        EXPECT_EQ(text(Page::NTRIP_PASSWORD_TEXT), CString(Page::kHiddenSecret));
        EXPECT_EQ(text(Page::NET_PASSWORD), CString(Page::kHiddenSecret));
        EXPECT_EQ(text(Page::NTRIP_USER_TEXT), CString());
        TypeInto(page, Page::GSM_PASSWORD, L"p,w \"x\"");
        TapBottomButton(page);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(Profile().GSM.Password, "p,w \"x\"");
    EXPECT_STREQ(Profile().GSM.PIN, "1234");
    EXPECT_STREQ(Profile().NTRIP.Password, "caster-secret");
    EXPECT_EQ(m_saves.saves, 1);
}

// A typed port beyond 16 bits is refused with a message and the page stays
// open; a fitting one is stored and the settings are saved.
TEST_F(ModemPageTest, PortAboveSixteenBitsIsRefused)
{
    Profile().Mobile.Mode = 32;
    Profile().PPP.Port = 2101;
    bool stayed = false;
    const INT_PTR result = RunPage([&](Page& page) {
        TypeInto(page, Page::PPP_PORT, L"70000");
        TapBottomButton(page);
        stayed = page.IsModalRunning() && page.ContinueModal();
        EXPECT_EQ(Profile().PPP.Port, 2101);
        TypeInto(page, Page::PPP_PORT, L"65535");
        TapBottomButton(page);
    });
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().front().message, CString(CLoadStr(72442)));
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Profile().PPP.Port, 65535);
    EXPECT_EQ(m_saves.saves, 1);
}

// Closing checks the address a modem without host-name support must reach
// (IPv4 only) and a base id starting with a digit; the first answer goes
// back to the page, the second accepts the values.
TEST_F(ModemPageTest, ClosingChecksAddressAndBaseId)
{
    const struct {
        int mode;
        int caps;
        Page::Item item;
        const wchar_t* typed;
        UINT message;   // 0: no question
    } rows[] = {
        {16, 0, Page::NTRIP_ADDRESS, L"caster.example.org", 15948},
        {16, 1, Page::NTRIP_ADDRESS, L"caster.example.org", 0},
        {16, 0, Page::NTRIP_ADDRESS, L"192.168.1.256", 15948},
        {16, 0, Page::NTRIP_ADDRESS, L"192.168.1.20", 0},
        {32, 0, Page::PPP_PORT, L"1", 0},
        {64, 0, Page::NETSERVER_BASE_ID, L"A12", 15949},
        {64, 0, Page::NETSERVER_BASE_ID, L"", 15949},
        {64, 0, Page::NETSERVER_BASE_ID, L"7B", 0},
    };
    Profile().Mode = 16;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        CPrompt::ResetTestHook();
        m_saves.saves = 0;
        Profile().Mobile.Mode = r.mode;
        GNSSModelRecord model = ModemModel();
        model.MobileCaps = (model.MobileCaps & ~1) | r.caps;
        SetModel(model);
        if (r.message)
            CPrompt::ScriptAnswer(1);   // back to the page
        const INT_PTR first = RunPage([&](Page& page) {
            TypeInto(page, r.item, r.typed);
            TapBottomButton(page);
            if (r.message) {
                EXPECT_TRUE(page.ContinueModal());
                CPrompt::ScriptAnswer(0);   // accept the values as typed
                TapBottomButton(page);
            }
        });
        EXPECT_EQ(first, IDOK);
        EXPECT_EQ(m_saves.saves, 1);
        if (r.message) {
            ASSERT_EQ(CPrompt::Shown().size(), 2u);
            EXPECT_EQ(CPrompt::Shown()[0].message.Find(CString(CLoadStr(r.message))), 0);
        } else {
            EXPECT_TRUE(CPrompt::Shown().empty());
        }
    }
    EXPECT_STREQ(Profile().NetServer.BaseID, "7B");
}

// A caster picked from the server list (tapped on the page and in the
// list) fills the NTRIP fields; the same address and port keep the mount
// point, another caster clears it.
TEST_F(ModemPageTest, PickedCasterKeepsTheMountPointOnlyOnTheSameCaster)
{
    G2CorrectionServer same;
    same.m_Type = 1;
    same.m_Description = L"Same";
    same.m_Address = L"10.0.0.1";
    same.m_Port = 2101;
    same.m_UserName = L"u";
    same.m_Password = L"pw";
    m_servers.AddCopy(same);
    G2CorrectionServer other = same;
    other.m_Description = L"Other";
    other.m_Port = 2102;
    m_servers.AddCopy(other);
    SetProfileText(Profile().NTRIP.IPAddress, "10.0.0.1");
    Profile().NTRIP.Port = 2101;
    SetProfileText(Profile().NTRIP.CasterMountpoint, "MOUNT");
    Profile().Mobile.Mode = 8;

    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        RunPage([&](Page& page) {
            AnswerNextModal(ModalScript().Run([&](CWnd* w) {
                auto* list = dynamic_cast<CGPSDlgCorrectionServers*>(w);
                ASSERT_NE(list, nullptr);
                list->OnGridClick(row);
                list->OnOK();
            }));
            TapItem(page, Page::NTRIP_SETTINGS);
            auto text = [&](Page::Item id) {
                return dynamic_cast<COptionTreeItemStatic*>(page.GetItem(id))->GetStaticText();
            };
            EXPECT_EQ(text(Page::NTRIP_DESCRIPTION), CString(row == 1 ? L"Same" : L"Other"));
            EXPECT_EQ(text(Page::NTRIP_PASSWORD_TEXT), CString(Page::kHiddenSecret));
            TapBottomButton(page);
        });
        EXPECT_STREQ(Profile().NTRIP.CasterMountpoint, row == 1 ? "MOUNT" : "");
        EXPECT_EQ(Profile().NTRIP.Port, row == 1 ? 2101 : 2102);
        EXPECT_STREQ(Profile().NTRIP.Password, "pw");
    }
}

// The receiver's Wi-Fi search: a failure is told; then the networks found
// are listed, the picked one asks for its password, and both are stored.
TEST_F(ModemPageTest, WiFiSearchThroughTheReceiver)
{
    Profile().Correction.Mode = 16384;
    ModemPageWiFiDriver driver;
    CPrompt::ScriptAnswer(0);                // the failed search is told
    CPrompt::ScriptAnswer(1, L"wpa-key");    // the password of the network
    RunPage(
        [&](Page& page) {
            TapItem(page, Page::WIFI_SEARCH);
            AnswerNextModal(ModalScript().Run([&](CWnd* w) {
                auto* menu = dynamic_cast<CMenu1Dlg*>(w);
                ASSERT_NE(menu, nullptr);
                ASSERT_EQ(menu->GetItemCount(), 2);
                EXPECT_EQ(menu->GetButtonLabel(0), CString(CLoadStr(27091)));
                menu->SelectItem(1);
            }));
            TapItem(page, Page::WIFI_SEARCH);
            EXPECT_EQ(dynamic_cast<COptionTreeItemStatic*>(page.GetItem(Page::WIFI_SSID))->GetStaticText(),
                      CString(L"office"));
            EXPECT_EQ(dynamic_cast<COptionTreeItemStatic*>(page.GetItem(Page::WIFI_PASSWORD))->GetStaticText(),
                      CString(Page::kHiddenSecret));
        },
        &driver);
    EXPECT_EQ(driver.searches, 2);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16720)));
    EXPECT_EQ(CPrompt::Shown()[1].title, CString(CLoadStr(16722)));
    EXPECT_STREQ(Profile().WiFi.SSID, "office");
    EXPECT_STREQ(Profile().WiFi.Password, "wpa-key");
    EXPECT_EQ(m_saves.saves, 2);
}

TEST_F(ModemPageTest, RendersAtBothScreenSizes)
{
    Profile().Mobile.Mode = 8;
    SetProfileText(Profile().NTRIP.Description, "Regional caster network");
    SetProfileText(Profile().NTRIP.IPAddress, "192.168.100.200");
    Profile().NTRIP.Port = 2101;
    SetProfileText(Profile().NTRIP.Password, "secret");
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        RunPage([&](Page& page) {
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return page.Tree().IsWindowVisible(); }));
            EXPECT_TRUE(vl::ui::RenderToPng(&page, shots + "/modem_page_" + std::to_string(size.first) + "x" +
                                                       std::to_string(size.second) + ".png"));
        });
    }
}

} // namespace
