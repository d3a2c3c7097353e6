// The profile editor's pages, their runners and the configuration menu on a
// program's GNSS manager with a driver the test answers for: the model and
// communication page, the antenna page, the automatic recording and
// reference limits pages, the tolerance choice, the menu's entries and the
// correction link editor. Pages are driven through their controls; each is
// rendered at both screen sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../dialogs/tests/G2DialogHostTestSupport.h"
#include "BTDeviceCollection.h"
#include "ControlsList.h"
#include "CoordsServices.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "G2TaskMenu.h"
#include "GPSConfig.h"
#include "GPSProfilePages.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "PageGPSCfgAnt.h"
#include "PageGPSCfgAuto.h"
#include "PageGPSCfgLnk.h"
#include "PageGPSCfgRef.h"
#include "PageGPSCfgSen.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Answers the program's service calls from plain fields, so a test sets a field before opening a
// page and reads the counters afterwards. It is a member of the fixture and serves the program
// from SetUp to TearDown.
class PagesServices : public gnssdialogtest::HostedDialogs<CGnssServices> {
public:
    int SaveSettings() override
    {
        // The count rises before the hook runs, so a hook that reads `saves` finds the current
        // save already included. CorrectionLinkEditor relies on this when it measures what a
        // nested call adds.
        ++saves;
        if (onSave)
            onSave();
        return 1;
    }
    int IsAdminMode(int ask) override
    {
        // Adds the argument up instead of counting calls: a query with 0 leaves `asks` as it was,
        // and one with 1 raises it by one. ToleranceChoiceThroughTheMenu reads it to see that the
        // user was told once.
        asks += ask;
        return admin;
    }
    int GetViewDebug() override { return viewDebug; }
    // Flag 0 follows the `combined` field; every other flag reads as off, so a test changes one
    // property of the instrument at a time.
    int GetVariantFlag(int which) override { return which == 0 ? combined : 0; }
    int saves = 0;
    int asks = 0;
    int admin = 1;
    int viewDebug = 0;
    int combined = 0;
    // Runs inside SaveSettings, on the caller's stack. A hook that leads to another save is
    // entered again, so it needs a guard of its own such as the `once` flag in
    // CorrectionLinkEditor.
    std::function<void()> onSave;
};

// Gives a fixed coordinate system name, so what the pages do does not depend on a project being
// open.
class PagesCoords : public CCoordsServices {
public:
    CString GetProjectCoordSys() override { return L"UTM83-11"; }
};

// A receiver the test answers for: it connects at once and is online until
// it is shut down, and refuses the antenna while `refusals` lasts.
class PagesDriver : public G2Base {
public:
    int Connect() override
    {
        alive = 1;
        return 1;
    }
    int IsLinkAlive() override { return alive; }
    // Returns the running count, which is nonzero from the first call on. Tests compare
    // `shutdowns` before and after a choice to learn whether that choice ended the connection.
    int Shutdown(int, int) override
    {
        alive = 0;
        return ++shutdowns;
    }
    int SetAntenna(CString& text) override
    {
        // Counted before the refusal is decided, so a refused send counts as well. With `refusals`
        // at 2, one OK that tries twice adds 2 here.
        ++antennaSends;
        if (refusals > 0) {
            --refusals;
            // The caller's text is overwritten on a refusal, and an empty `refusalText` empties
            // it. That is how the antenna test reaches the page's own message.
            text = refusalText;
            return 0;
        }
        return 1;
    }
    // Counts the call and leaves the link's set-up flag alone; the cleared flag that
    // CorrectionLinkEditor checks is not this override's doing.
    int StopDataLink() override { return ++linkStops; }
    int alive = 0;
    int shutdowns = 0;
    int antennaSends = 0;
    int refusals = 0;
    int linkStops = 0;
    CString refusalText;
};

// Puts the program's GNSS manager on the test's services, coordinates and driver. All three are
// members of the fixture and are handed out by pointer, so TearDown has to take them out of the
// program before the fixture is destroyed.
class ProfilePagesTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here. Returning early leaves `m_g2` null, which TearDown tests before using
        // it.
        if (HasFatalFailure())
            return;
        // Install hands back the services in use until now; they are kept so that TearDown can put
        // them back.
        m_previous = GnssServices::Install(&m_services);
        m_previousCoords = CoordsServices::Install(&m_coords);
        vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
        m_app.CreateSurveyUtility();
        m_g2 = m_app.GetG2();
        // Waits that go through this hook return at once, so connecting and disconnecting cost the
        // tests no real time.
        m_g2->m_Pause = [](DWORD) {};
        // The driver gets the manager's own configuration before it is attached, so changes made
        // through Profile() are the ones it sees.
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
        Profile().Mode = CGPSConfig::kKindRover;
        // Clears the prompts recorded so far; tests that expect exactly one prompt count from
        // zero.
        CPrompt::ResetTestHook();
        Screen(480, 640);
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. Otherwise the manager disconnects while the driver is
        // still attached, and is then detached, because `m_driver` dies with the fixture and a
        // pointer left in the manager would dangle.
        if (m_g2) {
            m_g2->Disconnect(0, 0);
            m_g2->SetDriver(nullptr);
        }
        CoordsServices::Install(m_previousCoords);
        GnssServices::Install(m_previous);
        m_app.SetScreenSize(480, 640);
        vl::ui::SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    // Dereferences `m_g2` without a check, so it may be used only once SetUp has completed.
    // Profile() goes through it and has the same condition.
    CGPSConfig& Config() { return *m_g2->GetConfig(); }
    structProfileG2& Profile() { return *Config().GetActiveProfile(); }
    // The size is held in two places, the application and the user interface layer, and both have
    // to agree. A width greater than the height makes the model page use its landscape template,
    // as ModelPageAtBothSizes checks.
    void Screen(int cx, int cy)
    {
        m_app.SetScreenSize(cx, cy);
        vl::ui::SetScreenSize(cx, cy);
    }
    // The assertion returns from this helper alone: a failed connection is recorded as a fatal
    // failure, but the calling test goes on with its next line.
    void ConnectReceiver() { ASSERT_EQ(m_g2->Connect(), 1); }
    static void PagesShot(CWnd* w, const std::string& name)
    {
        const std::string dir = vl::test::BuildDir() + "/shots";
        // Does nothing when the directory is already there. The picture is not compared with a
        // stored one; the check is that rendering succeeds, and a later run overwrites the file of
        // the same name.
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + name));
    }
    // Runs a page on the program's configuration with the test's steps.
    template <class Page> INT_PTR RunPage(std::function<void(Page*)> steps)
    {
        // The answer is queued before DoModal because DoModal does not return until the page has
        // closed. The steps run from inside the modal loop, so they are the ones to close the
        // page, by IDOK or IDCANCEL.
        AnswerNextModal(ModalScript().Run([steps](CWnd* w) {
            vl::ui::test::ProcessEvents();
            // Proves that the dialog that opened is the page asked for. With another dialog the
            // cast gives null and the steps are not run on an object of the wrong type.
            auto* page = dynamic_cast<Page*>(w);
            ASSERT_NE(page, nullptr);
            steps(page);
        }));
        // The page object lives on this stack frame until DoModal returns, so steps can still read
        // its state after they have sent the message that closes it.
        Page page;
        page.SetConfig(&Config());
        return page.DoModal();
    }

    PagesServices m_services;
    PagesCoords m_coords;
    CGnssServices* m_previous = nullptr;
    CCoordsServices* m_previousCoords = nullptr;
    PagesDriver m_driver;
    G2* m_g2 = nullptr;
};

// Item data of a list, and whether a control shows.
std::vector<long> PagesListData(CWnd* dlg, int id)
{
    // Stays empty when the control does not exist, since the loop condition tests the pointer
    // first. The cast is unchecked, so the id has to belong to a combo box.
    std::vector<long> data;
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        data.push_back(static_cast<long>(combo->GetItemData(i)));
    return data;
}

bool PagesShown(CWnd* dlg, int id)
{
    // A control missing from the template reads as not shown, just like a hidden one. An
    // expectation of false therefore does not prove that the control exists.
    CWnd* w = dlg->GetDlgItem(id);
    return w && w->IsWindowVisible();
}

void PagesChoose(CWnd* dlg, int id, long data)
{
    // The entry is found by its item data, not its position, so tests keep working when a list
    // gains or loses rows, such as the automatic rate in the baud list.
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    ASSERT_NE(combo, nullptr);
    int index = -1;
    // The loop stops at the first match because `index` is then no longer negative; with
    // duplicates the earlier entry is taken.
    for (int i = 0; i < combo->GetCount() && index < 0; ++i)
        if (static_cast<long>(combo->GetItemData(i)) == data)
            index = i;
    ASSERT_GE(index, 0) << "list " << id << " has no entry " << data;
    combo->SetCurSel(index);
    // SetCurSel does not notify the parent, so the selection change is sent by hand; without it
    // the page would show the new entry but its handler would not run. SendMessage returns after
    // the handler has finished.
    dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

// Enters text the way a user leaving the field would: setting the text alone does not report lost
// focus, so EN_KILLFOCUS is sent by hand and the page takes the value over. Afterwards the field
// may hold the page's own format of it, as with "15 °".
void PagesType(CWnd* dlg, int id, const wchar_t* text)
{
    CWnd* field = dlg->GetDlgItem(id);
    ASSERT_NE(field, nullptr);
    field->SetWindowText(text);
    dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

CString PagesText(CWnd* dlg, int id)
{
    CString text;
    dlg->GetDlgItemText(id, text);
    return text;
}

// The catalogue's first model of a make serving a kind; 0 for none.
std::uint32_t FirstModelOf(std::uint32_t make, int kind, const std::function<bool(const GNSSModelRecord&)>& also = {})
{
    // Held for the whole walk, as the catalogue is shared. The upper 16 bits of an id are the
    // make: 0x00800004 masked with 0xFFFF0000 gives 0x00800000. Every bit of `kind` has to be
    // present in the modes. An empty `also` is tested before it is called, since calling an empty
    // std::function throws.
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    for (const GNSSModelRecord& m : ReceiverCatalogue::Program().Models())
        if ((m.ModelId & 0xFFFF0000u) == make && (m.Modes & kind) == kind && (!also || also(m)))
            return m.ModelId;
    return 0;
}

std::uint32_t AnyModel(const std::function<bool(const GNSSModelRecord&)>& test)
{
    // The predicate runs with this lock held and the mutex is not recursive, so it must not take
    // the catalogue lock itself. The first rover model in catalogue order that passes is returned;
    // 0 means none, and callers assert against it.
    std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
    for (const GNSSModelRecord& m : ReceiverCatalogue::Program().Models())
        if ((m.Modes & CGPSConfig::kKindRover) != 0 && test(m))
            return m.ModelId;
    return 0;
}

// The program's catalogue with fields added to rows (the row's first line,
// the lines to add) for a test's scope; the table it had comes back after.
class PagesCatalogue {
public:
    explicit PagesCatalogue(const std::vector<std::pair<std::string, std::string>>& additions)
    {
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        // Copied before the first possible return, so the destructor has the former table to put
        // back even when the resource or a row is not found.
        m_saved = ReceiverCatalogue::Program();
        const std::string* table = vl::res::Base()->Binary(L"BINARY", ReceiverCatalogue::kTableResource);
        if (!table)
            return;
        // The edits are made on a copy, so the resource keeps its text. When a row is missing the
        // constructor returns before Load: the program's table is untouched and `loaded` stays
        // false.
        std::string text = *table;
        for (const auto& [row, lines] : additions) {
            const std::size_t at = text.find(row);
            if (at == std::string::npos)
                return;
            // The position after the next line break is the start of the line below the row's
            // first one, so the added fields land inside that row. The key "model 0x00800004 "
            // ends in a space, which keeps it from matching a longer number.
            text.insert(text.find('\n', at) + 1, lines + "\n");
        }
        loaded = ReceiverCatalogue::Program().Load(text, error);
    }
    ~PagesCatalogue()
    {
        std::lock_guard<std::mutex> lock(ReceiverCatalogue::Lock());
        ReceiverCatalogue::Program() = m_saved;
    }
    // Has to be asserted by the test before it relies on the added fields; `error` then goes into
    // the failure message.
    bool loaded = false;
    std::string error;

private:
    ReceiverCatalogue m_saved;
};

// The fraction is cut off, not rounded: 12.9 gives 12. 0.5 lies below 1 and becomes 66 as 0 and -1
// do, 1 is the lowest number kept, and 1e12, which does not fit an int, gives 66 as well.
TEST_F(ProfilePagesTest, CustomPortNumbers)
{
    const struct {
        double typed;
        int port;
    } cases[] = {{12, 12}, {12.9, 12}, {0, 66}, {-1, 66}, {0.5, 66}, {1e12, 66}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CPageGPSCfgSen::CustomPortFromNumber(c.typed), c.port) << c.typed;
}

// A make brings its first model for the profile's kind and a fresh
// antenna; the port chosen decides which rows show; custom numbers below 1
// become 66; the data bits leave a running connection alone while the
// other serial settings end it.
TEST_F(ProfilePagesTest, ModelPageWritesEachChoice)
{
    const std::uint32_t make = 0x00800000u;
    const std::uint32_t expected = FirstModelOf(make, CGPSConfig::kKindRover);
    ASSERT_NE(expected, 0u);
    // Starts on a model of another make, 0x0040 in the upper half, so that choosing 0x0080 is a
    // real change. Antenna 101 and point 2 are start values too, which the checks at the end
    // expect to be replaced.
    Profile().Model = 0x00400001;
    Config().SelectReceiverModel();
    Profile().Antenna.Model = 101;
    Profile().Antenna.ModelOffset = 2;
    Profile().Port.Port = 3;
    // Online before the page opens, so the shutdown count shows which of the settings ends the
    // connection.
    ConnectReceiver();
    int shutdownsAfterBits = -1, shutdownsAfterParity = -1;
    bool bluetoothRows = false, serialRowsOnBluetooth = true;
    long customPort = 0;
    const INT_PTR result = RunPage<CPageGPSCfgSen>([&](CPageGPSCfgSen* page) {
        EXPECT_EQ(page->GetStatusColour(), CPageGPSCfgSen::kOnline);
        PagesChoose(page, CPageGPSCfgSen::IDC_DATA_BITS, 7);
        // Copied at once because the counter keeps running: 0 after the data bits, then 1 after
        // the parity. Choices made later in the steps cannot blur the two readings.
        shutdownsAfterBits = m_driver.shutdowns;
        EXPECT_EQ(Profile().Port.DataBits, 7);
        PagesChoose(page, CPageGPSCfgSen::IDC_PARITY, 2);
        shutdownsAfterParity = m_driver.shutdowns;
        EXPECT_EQ(page->GetStatusColour(), CPageGPSCfgSen::kOffline);
        PagesChoose(page, CPageGPSCfgSen::IDC_MAKE, static_cast<long>(make));
        PagesChoose(page, CPageGPSCfgSen::IDC_PORT, CPageGPSCfgSen::PORT_BLUETOOTH);
        bluetoothRows = PagesShown(page, CPageGPSCfgSen::IDC_DEVICE) && PagesShown(page, CPageGPSCfgSen::IDC_DEVICES);
        serialRowsOnBluetooth = PagesShown(page, CPageGPSCfgSen::IDC_BAUD) || PagesShown(page, CPageGPSCfgSen::IDC_STOP_BITS);
        // Chosen directly after Bluetooth, so the profile holds no usable custom number at this
        // point and 66 is what it receives. Typing 17 further down shows that a valid number is
        // then kept.
        PagesChoose(page, CPageGPSCfgSen::IDC_PORT, CPageGPSCfgSen::PORT_CUSTOM);
        customPort = Profile().Port.Port;
        PagesType(page, CPageGPSCfgSen::IDC_CUSTOM_PORT, L"-1");
        EXPECT_EQ(Profile().Port.Port, 66) << "-1 would be Bluetooth";
        PagesType(page, CPageGPSCfgSen::IDC_CUSTOM_PORT, L"17");
        EXPECT_EQ(Profile().Port.Port, 17);
        EXPECT_EQ(PagesText(page, CPageGPSCfgSen::IDC_CUSTOM_PORT), CString(L"17"));
        EXPECT_TRUE(PagesShown(page, CPageGPSCfgSen::IDC_BAUD));
        EXPECT_FALSE(PagesShown(page, CPageGPSCfgSen::IDC_DEVICE));
        page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shutdownsAfterBits, 0) << "the data bits ended the connection";
    EXPECT_EQ(shutdownsAfterParity, 1);
    EXPECT_EQ(Profile().Port.Parity, 2);
    EXPECT_EQ(Profile().Model, expected);
    EXPECT_EQ(Config().GetActiveModel()->ModelId, expected);
    EXPECT_EQ(Profile().Antenna.Model, Config().GetActiveModel()->Antennas[0]) << "validation gives the model's antenna";
    EXPECT_EQ(Profile().Antenna.ModelOffset, 0);
    EXPECT_TRUE(bluetoothRows);
    EXPECT_FALSE(serialRowsOnBluetooth);
    EXPECT_EQ(customPort, 66);
    EXPECT_GE(m_services.saves, 1) << "closing saves";
}

// What the model's record offers: "Auto Set" only with an automatic rate
// (item data 1), a fixed port greyed, no receiver-port list without names.
TEST_F(ProfilePagesTest, ModelPageFollowsTheModelRecord)
{
    // The program's table names no automatic rate and no fixed port: two
    // rows get them for this test.
    PagesCatalogue catalogue({{"model 0x00800004 ", "AutoBaudRate 115200"},
                              {"model 0x00800008 ", "FixedPort 1\nDefaultPort 3\nDefaultBaud 38400"}});
    ASSERT_TRUE(catalogue.loaded) << catalogue.error;
    // Looked up while the added fields are in force, so neither of the two altered rows can be
    // picked. The result is the contrast case: no automatic rate and controls enabled.
    const std::uint32_t plainBaud =
        AnyModel([](const GNSSModelRecord& m) { return m.AutoBaudRate == 0 && m.FixedPort == 0; });
    ASSERT_NE(plainBaud, 0u);
    const struct {
        std::uint32_t model;
        bool autoEntry, enabled;
    } cases[] = {{0x00800004u, true, true}, {plainBaud, false, true}, {0x00800008u, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Profile().Model = c.model;
        Profile().Port.Port = 2;
        Config().SelectReceiverModel();
        // A copy, not a reference, so the expected values below stay the same whatever the page
        // does with the active record.
        const GNSSModelRecord record = *Config().GetActiveModel();
        RunPage<CPageGPSCfgSen>([&](CPageGPSCfgSen* page) {
            const std::vector<long> bauds = PagesListData(page, CPageGPSCfgSen::IDC_BAUD);
            // Entry 0 comes first, then the automatic rate as 1 where the model has one, then the
            // six speeds. That makes eight entries with the automatic rate and seven without, and
            // the comparison checks their order too.
            std::vector<long> expected = {0};
            if (c.autoEntry)
                expected.push_back(1);
            for (long b : {4800, 9600, 19200, 38400, 57600, 115200})
                expected.push_back(b);
            EXPECT_EQ(bauds, expected);
            if (c.autoEntry) {
                auto* list = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgSen::IDC_BAUD));
                CString text;
                // Index 1 because the automatic entry follows entry 0. For model 0x00800004, which
                // was given 115200, the text is "Auto Set (115200)".
                list->GetLBText(1, text);
                CString want;
                want.Format(L"Auto Set (%d)", record.AutoBaudRate);
                EXPECT_EQ(text, want);
            }
            for (int id : {CPageGPSCfgSen::IDC_PORT, CPageGPSCfgSen::IDC_BAUD, CPageGPSCfgSen::IDC_PARITY,
                           CPageGPSCfgSen::IDC_DATA_BITS, CPageGPSCfgSen::IDC_STOP_BITS})
                EXPECT_EQ(page->GetDlgItem(id)->IsWindowEnabled() != FALSE, c.enabled) << id;
            // 0x1E covers bits 1 to 4. A mask of 0x02 gives a nonzero result and the list shows; a
            // mask of 0x01 gives 0 and it stays hidden.
            const bool names = (record.PortMask & 0x1E) != 0;
            EXPECT_EQ(PagesShown(page, CPageGPSCfgSen::IDC_RECEIVER_PORT), names);
            page->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
    }
}

// Connecting takes the device the list shows (the later of two of the same
// name; none clears the Bluetooth texts), connects, shows the status green
// and closes the page saved.
TEST_F(ProfilePagesTest, ModelPageConnectsAndCloses)
{
    CBTDeviceCollection* devices = m_app.GetSettingsXML()->GetBTDeviceCollection();
    ASSERT_NE(devices, nullptr);
    // Round 0 has no devices and uses port 4; round 1 has two devices named "Rover" and uses port
    // -1, Bluetooth. The same page steps serve both, and the checks at the end part by round.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        devices->RemoveAll();
        if (round == 1) {
            for (const wchar_t* address : {L"0x000000000001", L"0x000000000002"}) {
                auto* device = new CBTDevice;
                device->UserName = L"Rover";
                device->Name = L"GNSS";
                device->Address = address;
                device->PIN = L"1234";
                // The collection keeps the pointer when AddDevice returns 1; with another result
                // it stays with the test, which deletes it.
                if (devices->AddDevice(device) != 1)
                    delete device;
            }
            ASSERT_EQ(devices->GetCount(), 2);
        }
        Profile().Port.Port = round == 1 ? -1 : 4;
        Profile().Port.BluetoothUserName = L"Rover";
        // Matches neither device, so the checks can tell a written address from a leftover: round
        // 0 expects it emptied, round 1 expects the address of the second device.
        Profile().Port.BluetoothAddress = L"0x0000000000FF";
        // Round 0 ends connected. The driver is taken offline and the manager disconnected, so
        // round 1 also starts from the offline state its first expectations need.
        m_driver.alive = 0;
        m_g2->Disconnect(0, 0);
        // GetCurSel gives -1 for no selection, so -2 tells a reading that did not take place from
        // an empty list.
        int selectedDevice = -2;
        COLORREF colour = 0;
        CString statusText;
        const int savesBefore = m_services.saves;
        const INT_PTR result = RunPage<CPageGPSCfgSen>([&](CPageGPSCfgSen* page) {
            EXPECT_EQ(page->GetStatusColour(), CPageGPSCfgSen::kOffline);
            EXPECT_EQ(page->GetStatusText(), CString(CLoadStr(CPageGPSCfgSen::IDS_NOT_CONNECTED)));
            auto* list = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgSen::IDC_DEVICE));
            selectedDevice = list->GetCurSel();
            PagesShot(page, "profile_model_page_" + std::to_string(round) + ".png");
            // OK connects and ends the page within this call. The colour and text can still be
            // read because the page object belongs to RunPage; the page's result is IDCANCEL even
            // though the connection succeeded.
            page->SendMessage(WM_COMMAND, IDOK, 0);
            colour = page->GetStatusColour();
            statusText = page->GetStatusText();
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(m_g2->IsConnected(), 1);
        EXPECT_EQ(colour, CPageGPSCfgSen::kOnline);
        EXPECT_EQ(statusText, CString(CLoadStr(CPageGPSCfgSen::IDS_CONNECTED)));
        EXPECT_GE(m_services.saves - savesBefore, 2) << "saved before connecting and on closing";
        if (round == 0) {
            EXPECT_EQ(selectedDevice, -1);
            EXPECT_TRUE(Profile().Port.BluetoothUserName.IsEmpty());
            EXPECT_TRUE(Profile().Port.BluetoothAddress.IsEmpty());
        } else {
            EXPECT_EQ(selectedDevice, 1) << "the later device of the name";
            EXPECT_EQ(Profile().Port.BluetoothAddress, CString(L"0x000000000002"));
        }
    }
}

// The device button lets the receiver go and opens the device list on the
// device shown; the device it returns goes into the profile.
TEST_F(ProfilePagesTest, ModelPageDeviceButton)
{
    CBTDeviceCollection* devices = m_app.GetSettingsXML()->GetBTDeviceCollection();
    devices->RemoveAll();
    for (const wchar_t* name : {L"Base", L"Rover"}) {
        auto* device = new CBTDevice;
        device->UserName = name;
        device->Name = L"GNSS";
        // "Base" gets the address ending in 1 and "Rover" the one ending in 2, so the address
        // found in the profile afterwards names the device that was returned.
        device->Address = CString(L"0x00000000000") + (name[0] == L'B' ? L"1" : L"2");
        device->PIN = L"1234";
        if (devices->AddDevice(device) != 1)
            delete device;
    }
    ASSERT_EQ(devices->GetCount(), 2);
    Profile().Port.Port = -1;
    Profile().Port.BluetoothUserName = L"Rover";
    ConnectReceiver();
    UINT listTemplate = 0;
    RunPage<CPageGPSCfgSen>([&](CPageGPSCfgSen* page) {
        // Queued from within the page's steps: the page has already used up its own answer, so
        // this one goes to the device list that the button opens.
        AnswerNextModal(ModalScript().Run([&](CWnd* list) {
            listTemplate = vl::ui::test::ModalLog().back().templateId;
            // Accepted without touching the selection, so the device returned is the one the list
            // opened on. That is what proves it opened on "Rover".
            list->SendMessage(WM_COMMAND, IDOK, 0);
        }));
        CWnd* button = page->GetDlgItem(CPageGPSCfgSen::IDC_DEVICES);
        page->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(CPageGPSCfgSen::IDC_DEVICES), BN_CLICKED),
                          reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(listTemplate, 3403u);
    EXPECT_EQ(m_driver.shutdowns, 1);
    EXPECT_EQ(Profile().Port.BluetoothAddress, CString(L"0x000000000002"));
}

// Port 70 has no entry of its own in the port list, so the page has to show it as a custom number.
// The last modal record tells which template was used: 640x480 is wider than high and takes the
// landscape one.
TEST_F(ProfilePagesTest, ModelPageAtBothSizes)
{
    Profile().Model = FirstModelOf(0x00800000u, CGPSConfig::kKindRover);
    Profile().Port.Port = 70;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        RunPage<CPageGPSCfgSen>([&](CPageGPSCfgSen* page) {
            EXPECT_EQ(PagesText(page, CPageGPSCfgSen::IDC_CUSTOM_PORT), CString(L"70")) << "a port outside the list";
            PagesShot(page, "profile_model_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png");
            page->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  static_cast<UINT>(size.first > size.second ? CPageGPSCfgSen::IDD_LANDSCAPE : CPageGPSCfgSen::IDD));
    }
}

// The first catalogue antenna with the flag, 0 for none.
int PagesAntennaWhere(const AntennaList& list, const std::function<bool(const Antenna&)>& test)
{
    // Walks the ids from kFirstId up to, but not including, kFirstId + kRowCount and skips numbers
    // without an antenna. The lowest id that passes wins, and 0 stands for none, so callers assert
    // that the result is not 0.
    for (int id = AntennaList::kFirstId; id < AntennaList::kFirstId + AntennaList::kRowCount; ++id)
        if (const Antenna* a = list.FindById(id); a && test(*a))
            return id;
    return 0;
}

// A new antenna starts at its first measuring point and is sent; a typed
// height is not; offsets the receiver alone knows read "TBD" until it is
// online; two refusals are told with the driver's text, or the page's own.
TEST_F(ProfilePagesTest, AntennaPageSendsChoicesNotHeights)
{
    AntennaList& list = Config().GetAntennaList();
    const int fromReceiver = PagesAntennaWhere(list, [](const Antenna& a) { return a.FromReceiver == 1; });
    // Asks for more than one measuring point because the test later picks point 1, which an
    // antenna with a single point would not have.
    const int plain = PagesAntennaWhere(
        list, [](const Antenna& a) { return a.FromReceiver == 0 && a.UserEditable == 0 && a.GetOffsetCount() > 1; });
    ASSERT_NE(fromReceiver, 0);
    ASSERT_NE(plain, 0);
    // Writes the offered antennas straight into the active model's record, with 0 ending the list.
    // It is a lambda because it is needed twice.
    const auto offer = [&] {
        int* antennas = Config().GetActiveModel()->Antennas;
        antennas[0] = plain;
        antennas[1] = fromReceiver;
        antennas[2] = 100;
        antennas[3] = 0;
    };
    offer();
    Profile().Antenna.Model = fromReceiver;
    Profile().Antenna.ModelOffset = 1;
    CString offline;
    RunPage<CPageGPSCfgAnt>([&](CPageGPSCfgAnt* page) {
        offline = PagesText(page, CPageGPSCfgAnt::IDC_PHASE_CENTRE);
        page->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(offline, CString(L"TBD"));
    EXPECT_EQ(m_driver.antennaSends, 0) << "sent without a receiver online";

    ConnectReceiver();
    offer();   // connecting took the catalogue's record again
    CString online;
    int sendsAfterHeight = -1, sendsAfterAntenna = -1;
    RunPage<CPageGPSCfgAnt>([&](CPageGPSCfgAnt* page) {
        online = PagesText(page, CPageGPSCfgAnt::IDC_PHASE_CENTRE);
        PagesType(page, CPageGPSCfgAnt::IDC_HEIGHT, L"1.875");
        sendsAfterHeight = m_driver.antennaSends;
        PagesChoose(page, CPageGPSCfgAnt::IDC_ANTENNA, plain);
        sendsAfterAntenna = m_driver.antennaSends;
        EXPECT_EQ(Profile().Antenna.ModelOffset, 0);
        PagesChoose(page, CPageGPSCfgAnt::IDC_MEASURED_TO, 1);
        // Both tries made by one OK are refused. The sends add up to 4: one for the antenna, one
        // for the measuring point and two for OK, while the typed height added none.
        m_driver.refusals = 2;
        m_driver.refusalText = L"Antenna refused";
        // Queued before OK because the prompt comes up inside that call and needs its answer
        // ready.
        CPrompt::ScriptAnswer(0);
        page->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_NE(online, CString(L"TBD"));
    EXPECT_EQ(sendsAfterHeight, 0) << "a typed height went to the receiver";
    EXPECT_EQ(sendsAfterAntenna, 1);
    EXPECT_EQ(m_driver.antennaSends, 4) << "the point, then OK twice";
    EXPECT_DOUBLE_EQ(Profile().Antenna.Height, 1.875);
    EXPECT_EQ(Profile().Antenna.Model, plain);
    EXPECT_EQ(Profile().Antenna.ModelOffset, 1);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"Antenna refused"));

    // Without a text of the driver's the page says it.
    CPrompt::ResetTestHook();
    RunPage<CPageGPSCfgAnt>([&](CPageGPSCfgAnt* page) {
        m_driver.refusals = 2;
        // Both sends are refused again, this time with no text from the driver, so the expected
        // prompt is the page's own IDS_NOT_ACCEPTED.
        m_driver.refusalText.Empty();
        CPrompt::ScriptAnswer(0);
        page->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CPageGPSCfgAnt::IDS_NOT_ACCEPTED)));
}

// What shows: an antenna the model does not offer shows its first without
// changing the profile; two makes show no offsets; the user-defined
// antenna takes its offsets and description here.
TEST_F(ProfilePagesTest, AntennaPageShowsByModelAndAntenna)
{
    AntennaList& list = Config().GetAntennaList();
    const int plain = PagesAntennaWhere(list, [](const Antenna& a) { return a.FromReceiver == 0 && a.UserEditable == 0; });
    // Has to differ from `plain`, since the first case stores an antenna that the model does not
    // offer and expects the list to show `plain` in its place.
    const int other = PagesAntennaWhere(
        list, [plain](const Antenna& a) { return a.AntennaId != plain && a.FromReceiver == 0 && a.UserEditable == 0; });
    ASSERT_NE(other, 0);
    GNSSModelRecord& model = *Config().GetActiveModel();
    // The model offers `plain` and the user-defined antenna 100; the zeros end the list. This
    // holds for all four cases, which change the profile and not this record.
    model.Antennas[0] = plain;
    model.Antennas[1] = 100;
    model.Antennas[2] = model.Antennas[3] = 0;
    const struct {
        std::uint32_t model;
        int antenna;
        long shown;
        bool offsets, editable;
    } cases[] = {
        {0x00800004u, other, plain, true, false},
        {0x80010001u, plain, plain, false, false},
        {0x80020004u, plain, plain, false, false},
        {0x00800004u, 100, 100, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Even cases run in portrait and odd ones in landscape, so the four cases cover both sizes
        // without running twice.
        Screen(n % 2 ? 640 : 480, n % 2 ? 480 : 640);
        // Sets the number in the profile alone. SelectReceiverModel is not called here, as that
        // would take a record from the catalogue and lose the antennas written above.
        Profile().Model = c.model;
        Profile().Antenna.Model = c.antenna;
        RunPage<CPageGPSCfgAnt>([&](CPageGPSCfgAnt* page) {
            auto* antennas = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgAnt::IDC_ANTENNA));
            EXPECT_EQ(static_cast<long>(antennas->GetItemData(antennas->GetCurSel())), c.shown);
            for (int id : {static_cast<int>(CPageGPSCfgAnt::IDC_PHASE_CENTRE), static_cast<int>(CPageGPSCfgAnt::IDC_VERTICAL),
                           static_cast<int>(CPageGPSCfgAnt::IDC_RADIUS), static_cast<int>(CPageGPSCfgAnt::IDC_LABEL_FIRST)})
                EXPECT_EQ(PagesShown(page, id), c.offsets) << id;
            EXPECT_EQ(PagesShown(page, CPageGPSCfgAnt::IDC_DESCRIPTION), c.editable);
            EXPECT_EQ(PagesShown(page, CPageGPSCfgAnt::IDC_MEASURED_TO), !c.editable);
            if (c.editable) {
                PagesType(page, CPageGPSCfgAnt::IDC_PHASE_CENTRE, L"61.5");
                PagesType(page, CPageGPSCfgAnt::IDC_VERTICAL, L"25");
                PagesType(page, CPageGPSCfgAnt::IDC_DESCRIPTION, L"Bottom of mount");
                EXPECT_EQ(PagesText(page, CPageGPSCfgAnt::IDC_PHASE_CENTRE), CString(L"61.5"));
            }
            PagesShot(page, "profile_antenna_" + std::to_string(n) + ".png");
            page->SendMessage(WM_COMMAND, IDOK, 0);
        });
        // In the first case the list shows `plain` while the profile holds `other`. Even after OK
        // the stored antenna has to stay, because the user chose nothing.
        EXPECT_EQ(Profile().Antenna.Model, c.antenna) << "the page changed the profile's antenna";
        ++n;
    }
    // The last case is the one that types these values, so they are read once after the loop.
    EXPECT_DOUBLE_EQ(Profile().Antenna.User0APCL1, 61.5);
    EXPECT_DOUBLE_EQ(Profile().Antenna.User0OffsetVert, 25.0);
    EXPECT_EQ(Profile().Antenna.User0OffsetDesc, CString(L"Bottom of mount"));
}

// The trigger changes caption and value without converting one into the
// other; a distance is shown and typed in feet and kept in metres; a
// stored mode outside 0 and 1 selects nothing and reads as time.
TEST_F(ProfilePagesTest, AutoRecordPageKeepsDistanceAndTime)
{
    m_app.GetUtil()->SetUnitLen(2, 0);   // international feet
    Profile().AutoRecord.Mode = 1;
    // A foot is 0.3048 m, so 3.048 m has to be shown as 10 feet.
    Profile().AutoRecord.Distance = 3.048;
    Profile().AutoRecord.Time = 7;
    CString distance, caption, timeShown, timeCaption;
    // Both passes close with OK and nothing typed. The text kept is that of the second pass, so it
    // also shows that the first OK did not shift the stored distance.
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        RunPage<CPageGPSCfgAuto>([&](CPageGPSCfgAuto* page) {
            distance = PagesText(page, CPageGPSCfgAuto::IDC_INTERVAL);
            caption = PagesText(page, CPageGPSCfgAuto::IDC_CAPTION);
            PagesShot(page, "profile_autorecord_" + std::to_string(size.first) + ".png");
            page->SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    // Compares the first four characters, which leaves the number of further decimals and a unit
    // after them open.
    EXPECT_EQ(distance.Left(4), CString(L"10.0"));
    EXPECT_EQ(caption, CString(CLoadStr(CPageGPSCfgAuto::IDS_DISTANCE)));
    RunPage<CPageGPSCfgAuto>([&](CPageGPSCfgAuto* page) {
        // 20 feet times 0.3048 gives the 6.096 m expected in the profile. Switching to time
        // afterwards must show the stored 7, not a converted 20.
        PagesType(page, CPageGPSCfgAuto::IDC_INTERVAL, L"20");
        PagesChoose(page, CPageGPSCfgAuto::IDC_TRIGGER, CPageGPSCfgAuto::BY_TIME);
        timeShown = PagesText(page, CPageGPSCfgAuto::IDC_INTERVAL);
        timeCaption = PagesText(page, CPageGPSCfgAuto::IDC_CAPTION);
        // The unit after the number is ignored and the fraction is cut, not rounded, so 12 is
        // stored.
        PagesType(page, CPageGPSCfgAuto::IDC_INTERVAL, L"12.7 s");
        page->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_NEAR(Profile().AutoRecord.Distance, 6.096, 1e-9);
    EXPECT_EQ(timeShown, CString(L"7"));
    EXPECT_EQ(timeCaption, CString(CLoadStr(CPageGPSCfgAuto::IDS_TIME)));
    EXPECT_EQ(Profile().AutoRecord.Time, 12);
    EXPECT_EQ(Profile().AutoRecord.Mode, 0);
    EXPECT_NEAR(Profile().AutoRecord.Distance, 6.096, 1e-9) << "switching converted the distance";
    // Neither trigger has this number: the list selects nothing, yet the field shows the stored
    // time, 12 from the run before.
    Profile().AutoRecord.Mode = 5;
    int selection = 0;
    RunPage<CPageGPSCfgAuto>([&](CPageGPSCfgAuto* page) {
        selection = static_cast<CComboBox*>(page->GetDlgItem(CPageGPSCfgAuto::IDC_TRIGGER))->GetCurSel();
        timeShown = PagesText(page, CPageGPSCfgAuto::IDC_INTERVAL);
        page->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(selection, -1);
    EXPECT_EQ(timeShown, CString(L"12"));
    // Goes back to length unit 1 so that feet do not outlast the test. The checks above do not end
    // the test early, so this line is reached after a failed one too.
    m_app.GetUtil()->SetUnitLen(1, 0);
}

// Elevation passes from 0 to 89, PDOP from 1.0 and satellites from 3, with the limits themselves
// allowed. A result of 0 means all three pass; otherwise it is the id of the failing edit, with
// elevation checked before the others.
TEST_F(ProfilePagesTest, ReferenceLimits)
{
    const struct {
        int elevation;
        double pdop;
        int satellites;
        int failing;
        UINT message;
    } cases[] = {
        {0, 1.0, 3, 0, 0},
        {89, 4.0, 12, 0, 0},
        {90, 4.0, 5, CPageGPSCfgRef::IDC_ELEVATION, CPageGPSCfgRef::IDS_BAD_ELEVATION},
        {-1, 4.0, 5, CPageGPSCfgRef::IDC_ELEVATION, CPageGPSCfgRef::IDS_BAD_ELEVATION},
        {10, 0.99, 5, CPageGPSCfgRef::IDC_PDOP, CPageGPSCfgRef::IDS_BAD_PDOP},
        {10, 4.0, 2, CPageGPSCfgRef::IDC_SATELLITES, CPageGPSCfgRef::IDS_BAD_SATELLITES},
        {90, 0.5, 2, CPageGPSCfgRef::IDC_ELEVATION, CPageGPSCfgRef::IDS_BAD_ELEVATION},   // the first failure
    };
    for (const auto& c : cases) {
        // Starts at 1 so that the 0 expected in the passing cases proves the function wrote it.
        UINT message = 1;
        EXPECT_EQ(CPageGPSCfgRef::FirstFailure(c.elevation, c.pdop, c.satellites, &message), c.failing)
            << c.elevation << " " << c.pdop << " " << c.satellites;
        EXPECT_EQ(message, c.message);
    }
}

// Typed values go into the first tolerance set ("15°" is 15); OK with a
// value out of its limits tells it and stays open with that edit focused;
// the runner saves even when the page is left another way.
TEST_F(ProfilePagesTest, ReferencePageChecksOnOk)
{
    Profile().Mode = CGPSConfig::kKindReference;
    bool stayed = false;
    CWnd* focused = nullptr;
    CWnd* pdopEdit = nullptr;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        Screen(size.first, size.second);
        // Cleared for each size, since exactly one prompt is expected per pass.
        CPrompt::ResetTestHook();
        // Answered directly instead of through RunPage, because here the runner ShowReferencePage
        // creates the page and its saving is part of what is tested.
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            vl::ui::test::ProcessEvents();
            PagesType(w, CPageGPSCfgRef::IDC_ELEVATION, L"15\u00B0");
            PagesType(w, CPageGPSCfgRef::IDC_PDOP, L"0.99");
            PagesType(w, CPageGPSCfgRef::IDC_SATELLITES, L"4");
            EXPECT_EQ(PagesText(w, CPageGPSCfgRef::IDC_ELEVATION), CString(L"15 \u00B0"));
            CPrompt::ScriptAnswer(0);
            w->SendMessage(WM_COMMAND, IDOK, 0);
            stayed = w->IsWindowVisible() != 0;
            pdopEdit = w->GetDlgItem(CPageGPSCfgRef::IDC_PDOP);
            // Focus may arrive only after further events have been handled, so the test pumps them
            // until the PDOP edit has it, for at most two seconds.
            vl::ui::test::PumpUntil([&] { return CWnd::GetFocus() == pdopEdit; }, 2000);
            focused = CWnd::GetFocus();
            PagesShot(w, "profile_reference_" + std::to_string(size.first) + ".png");
            w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }));
        const int saves = m_services.saves;
        EXPECT_EQ(CGPSProfilePages(Config()).ShowReferencePage(nullptr), 0);
        EXPECT_EQ(m_services.saves, saves + 1) << "the runner saves after Cancel";
        EXPECT_TRUE(stayed);
        EXPECT_EQ(focused, pdopEdit);
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CPageGPSCfgRef::IDS_BAD_PDOP)));
    }
    EXPECT_EQ(Profile().Tolerances[0].SVElevation, 15);
    // The value that OK turned down is in the profile all the same: fields are taken over when
    // they are left, and neither the failed check nor Cancel puts the old value back.
    EXPECT_DOUBLE_EQ(Profile().Tolerances[0].PDOP, 0.99);
    EXPECT_EQ(Profile().Tolerances[0].SVComputed, 4);
}

// The menu's entries by kind, receiver, combined instrument and debug
// setting, in order.
TEST_F(ProfilePagesTest, MenuEntries)
{
    // Entry 0 appears only when offline and not combined; entry 9 when online, but not for mode
    // 16; entry 10 with the debug setting. The third case is offline yet lacks entry 0 because the
    // instrument is combined.
    const struct {
        int mode, online, combined, debug;
        std::vector<int> actions;
    } cases[] = {
        {4, 0, 0, 0, {0, 1, 2, 3, 4, 6, 7}},
        {4, 1, 0, 0, {1, 2, 3, 4, 6, 7, 9}},
        {4, 0, 1, 1, {1, 2, 3, 4, 6, 7, 10}},
        {32, 1, 0, 0, {1, 2, 3, 4, 6, 7, 9}},
        {16, 0, 0, 0, {0, 5, 6}},
        {16, 1, 0, 1, {5, 6, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.online * 10 + c.debug);
        Profile().Mode = c.mode;
        // Sets the driver's state directly, without the manager's Connect, so the menu has to ask
        // the driver whether the receiver is online.
        m_driver.alive = c.online;
        m_services.combined = c.combined;
        m_services.viewDebug = c.debug;
        std::vector<int> actions;
        CString help;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* page = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(page, nullptr);
            for (int e = 0; e < page->GetItemCount(); ++e)
                actions.push_back(page->GetItemAction(e));
            help = page->GetTitle();
            page->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }));
        const int saves = m_services.saves;
        EXPECT_EQ(CGPSProfilePages(Config()).ShowConfigMenu(nullptr), 0);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(help, CString(CLoadStr(26514)));
        EXPECT_EQ(m_services.saves, saves) << "leaving the menu saves nothing";
    }
}

// The tolerance choice marks the set in use; leaving it changes and writes
// nothing; a pick is saved, has the elevation mask set and shows in the
// menu's entry on its next pass. An entry locked by the administrator
// mode still validates and saves.
TEST_F(ProfilePagesTest, ToleranceChoiceThroughTheMenu)
{
    Profile().Mode = CGPSConfig::kKindRover;
    Profile().Tolerances[0].Description = L"Stakeout";
    Profile().Tolerances[1].Description = L"Topo";
    Profile().Tolerances[2].Description = L"Control";
    // Beyond the three sets listed, so no entry carries the mark of the set in use and all three
    // icons are the same. Leaving the dialog must keep the 7 and not correct it.
    Profile().Selected_Tolerance = 7;
    std::vector<int> icons;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        auto* page = dynamic_cast<CMenu1Dlg*>(w);
        for (int e = 0; e < page->GetItemCount(); ++e)
            icons.push_back(page->GetItemIcon(e));
        page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    }));
    EXPECT_EQ(CGPSProfilePages(Config()).ChooseTolerance(nullptr), 0);
    EXPECT_EQ(icons, (std::vector<int>{561, 561, 561}));
    EXPECT_EQ(m_services.saves, 0);
    EXPECT_EQ(Profile().Selected_Tolerance, 7);

    Profile().Selected_Tolerance = 0;
    m_driver.alive = 1;
    std::vector<CString> texts;
    std::vector<int> chooserIcons;
    // Menu: the quick choice; the choice: "Control"; menu again: an edit
    // entry while locked; menu again: back.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(3); }));
    // Answers are used in the order the dialogs open, so this one meets the tolerance choice that
    // entry 3 of the menu brings up.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        auto* page = static_cast<CMenu1Dlg*>(w);
        for (int e = 0; e < page->GetItemCount(); ++e)
            chooserIcons.push_back(page->GetItemIcon(e));
        page->SelectItem(2);
    }));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        auto* page = static_cast<CMenu1Dlg*>(w);
        for (int e = 0; e < page->GetItemCount(); ++e)
            texts.push_back(page->GetItemText(e));
        // Switched off here, after the tolerance has been picked, so the lock affects just the
        // edit entry selected on the next line.
        m_services.admin = 0;
        page->SelectItem(0);
    }));
    AnswerNextModal(ModalScript().Run([&](CWnd* w) { w->SendMessage(WM_COMMAND, IDCANCEL, 0); }));
    // This one call opens all four dialogs in turn: the menu, the choice and the menu twice more,
    // the last one cancelled.
    EXPECT_EQ(CGPSProfilePages(Config()).ShowConfigMenu(nullptr), 0);
    // Set 0 was in use when the choice opened, so its entry has the marking icon 594 and the other
    // two have 561.
    EXPECT_EQ(chooserIcons, (std::vector<int>{594, 561, 561}));
    EXPECT_EQ(Profile().Selected_Tolerance, 2);
    ASSERT_GE(texts.size(), 4u);
    CString entry;
    entry.Format(CString(CLoadStr(26513)), L"Control");
    EXPECT_EQ(texts[3], entry);
    EXPECT_EQ(texts[0], CString(CLoadStr(26516)) + L"\n[Stakeout]");
    EXPECT_EQ(m_services.asks, 1) << "the locked entry told the user";
    EXPECT_EQ(m_services.saves, 3) << "the choice, and after each of the two entries";
    // No answer is left over, which shows that every queued dialog really opened.
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
}

// The correction link editor stops a running link first when asked, does
// nothing when called again while open, and shows no link information
// after Cancel.
TEST_F(ProfilePagesTest, CorrectionLinkEditor)
{
    ConnectReceiver();
    // The check at the end walks the whole log, so dialogs recorded before this point must not be
    // in it.
    vl::ui::test::ClearModalLog();
    m_driver.SetDataLinkSetUp(1);
    Profile().RTCMTransformation.Enable = 1;
    // Values the nested call should not produce: if the hook did not run, both stay at -1 and the
    // checks for 0 fail.
    int nested = -1, savesInside = -1;
    bool once = true;
    m_services.onSave = [&] {
        if (!once)
            return;
        // Cleared before the nested call, so a save made by that call returns from the hook at
        // once instead of nesting further.
        once = false;
        // Taken inside the hook, after the current save was counted, so the difference holds just
        // what the nested editor saved; 0 means it returned without doing its work.
        const int before = m_services.saves;
        nested = CGPSProfilePages(Config()).EditCorrectionLink(0, nullptr);
        savesInside = m_services.saves - before;
    };
    AnswerNextModal(ModalScript().Press(IDCANCEL));   // the page's Close button
    EXPECT_EQ(CGPSProfilePages(Config()).EditCorrectionLink(1, nullptr), 0);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(savesInside, 0) << "the second editor ran";
    EXPECT_EQ(m_driver.linkStops, 1);
    EXPECT_EQ(m_driver.GetDataLinkSetUp(), 0);
    for (const auto& record : vl::ui::test::ModalLog())
        EXPECT_TRUE(record.templateId == CPageGPSCfgLnk::IDD || record.templateId == CPageGPSCfgLnk::IDD_LANDSCAPE)
            << "the link information opened after Cancel";
    // Closed again, the editor runs; without stopLinkFirst the link stays.
    m_services.onSave = nullptr;
    // Set up again because the first run cleared the flag. `linkStops` has to stay at 1, since
    // this call passes 0 for stopping the link first.
    m_driver.SetDataLinkSetUp(1);
    const int saves = m_services.saves;
    AnswerNextModal(ModalScript().Press(IDCANCEL));
    EXPECT_EQ(CGPSProfilePages(Config()).EditCorrectionLink(0, nullptr), 0);
    EXPECT_EQ(m_services.saves, saves + 1);
    EXPECT_EQ(m_driver.linkStops, 1);
}

// The task menu's correction link entry stops a running link first; its
// tolerance entry is the quick choice of the set in use.
TEST_F(ProfilePagesTest, TaskMenuEntriesReachTheEditor)
{
    ConnectReceiver();
    m_driver.SetDataLinkSetUp(1);
    CG2TaskMenu(*m_g2).RunTaskAction(8);
    EXPECT_EQ(m_driver.linkStops, 1);
    CString title;
    // Queued before the tolerance entry runs, since the choice opens inside that call. Picking
    // item 1, the second set, has to arrive in the profile as 1.
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        title = static_cast<CMenu1Dlg*>(w)->GetTitle();
        static_cast<CMenu1Dlg*>(w)->SelectItem(1);
    }));
    CG2TaskMenu(*m_g2).RunTaskAction(3);
    EXPECT_EQ(title, CString(CLoadStr(26528)));
    EXPECT_EQ(Profile().Selected_Tolerance, 1);
}

} // namespace
