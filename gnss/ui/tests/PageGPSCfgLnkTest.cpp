// The correction link page: the link kinds offered per model and profile
// kind, the receiver ports per kind, which items each link hides, the
// station-id list kept while its range stays, the dependent profile fields
// it clears, the stop of a running link before any change, the first
// button's roles with a scripted receiver (operations 2, 3 and 6 as the
// driver sees them), the page without a receiver, and both screen sizes.
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "../../tests/GnssTestSupport.h"
#include "BTDeviceCollection.h"
#include "BTDeviceListDlg.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "LinkClock.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "PageGPSCfgLnk.h"
#include "SettingsXML.h"
#include "GPSDlgRadio.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using LnkPage = CPageGPSCfgLnk;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// A receiver that records the link operations as it receives them: the
// link set-up (operation 2) with its link mode, the rover mode and stop
// (operation 3), the transformation question and the caster connection.
class LnkScriptedDriver : public G2Base {
public:
    int InitConnection() override { return 1; }
    // The running flag is raised on success alone, so after a refused set-up the page still sees
    // an idle link. The recorded mode is 1 for a rover and 2 for a reference in the tests below.
    int SetupDataLink(int mode, int, const int*) override
    {
        setups.push_back(mode);
        if (setupSucceeds)
            SetDataLinkSetUp(1);
        return setupSucceeds ? 1 : 0;
    }
    // Clearing the flag is what lets the tests see that a second change finds nothing left to
    // stop.
    int StopDataLink() override
    {
        ++stops;
        SetDataLinkSetUp(0);
        return 1;
    }
    // Records stops as well as real formats: stopping a rover's link arrives here as -1.
    int SetRoverMode(int format) override
    {
        roverModes.push_back(format);
        return 1;
    }
    int SupportsRtcmTransformation(const structProfileG2*, int) override
    {
        // Counted so that a test can show the question was not asked, which the answer alone would
        // not tell.
        ++transformationAsks;
        return offersTransformation;
    }
    int ConnectNtrip(LPCTSTR mountPoint, int format, int sendNmea) override
    {
        // Joins the three arguments into one text, for example "NEAR01|2|0" for mount point
        // NEAR01, format 2 and no NMEA, so one comparison covers the whole call.
        connects.push_back(CString(mountPoint) + L"|" + std::to_wstring(format).c_str() + L"|"
                           + std::to_wstring(sendNmea).c_str());
        return 1;
    }
    std::vector<int> setups;
    std::vector<int> roverModes;
    std::vector<CString> connects;
    int stops = 0;
    int transformationAsks = 0;
    int offersTransformation = 1;
    bool setupSucceeds = true;
};

// A model offering every link kind and every serial setting.
GNSSModelRecord LnkModel()
{
    GNSSModelRecord m;
    m.ModelId = 0x100001;
    // The profile kinds the model supports: 4 is a rover and 16 a reference, as in the rows of the
    // tests.
    m.Modes = 4 | 16;
    // The top bit makes the whole expression unsigned; the cast brings it back to the signed field
    // with the same bits.
    m.LinkModes = static_cast<int>(0x80000000u | 0x4000 | 0x8000 | 0x40000 | 0x20000 | 0x2000 | 0x400 | 0x100 | 0x80
                                   | 0x20 | 0x10 | 8 | 4 | 2 | 1);
    m.RadioModels = 2 | 0x4000;
    m.MobileModels = 2 | 8;
    // For a reference the bit 16 counts: a model left with 8 alone loses its modem links for a
    // base, as the row "reference without base modes" shows.
    m.MobileModes = 8 | 16;
    m.InternetModes = 8 | 16;
    m.InternetRover = 1;
    m.InternetReference = 1;
    // In the port masks bit n + 1 stands for port index n: 2 | 4 means ports 0 and 1, and the
    // radio's 2 | 8 below means ports 0 and 2. Bit 0 names no port here.
    m.SerialPorts = 2 | 4;
    m.RadioPorts = 2 | 8;
    m.MobilePorts = 8;
    m.InternetPorts = 2 | 4;
    m.BaudRates = 0x800 | 0x2000 | 0x20000;
    // This and the next flags decide which serial items the page can show; the visibility row
    // "model sets nothing" clears them.
    m.ParitySettable = 1;
    m.DataBitsSettable = 1;
    m.StopBitsSettable = 1;
    m.FlowControls = 1 | 2;
    m.RtcmUsages = 1 | 2 | 4;
    m.CorrectionFormats = 1 | 2 | 4 | 8;
    m.ReferenceIdCapable = 1;
    m.ReferenceIdForBase = 1;
    // The array position is the port index, so index 2, the port that some tests declare internal,
    // is the one called Radio.
    CopyModelText(m.PortNames[0], L"Port A");
    CopyModelText(m.PortNames[1], L"Port B");
    CopyModelText(m.PortNames[2], L"Radio");
    return m;
}

// Keeps the order of the entries, so the comparisons below check the sequence of the list as well
// as its content.
std::vector<long> LnkData(const std::vector<LnkPage::LinkEntry>& entries)
{
    std::vector<long> data;
    for (const auto& e : entries)
        data.push_back(e.data);
    return data;
}

TEST(LinkPageKinds, OfferedByModelAndProfileKind)
{
    const GNSSModelRecord all = LnkModel();
    // Takes the modem's base mode away but leaves the internet one (0x10), so for a reference the
    // modem entries drop out while 0x400 stays.
    GNSSModelRecord baseModems = all;
    baseModems.MobileModes = 8;           // no mode a base can use
    baseModems.InternetModes = 0x10;
    GNSSModelRecord radios = all;
    // Two link kinds, radio and serial, leave the list to the radio models. Their expected order
    // is not numeric: 0x4000 comes before 0x1000.
    radios.LinkModes = 4 | 2;
    radios.RadioModels = 0x1000 | 2 | 0x80000 | 0x4000;
    const struct {
        const char* name;
        const GNSSModelRecord* model;
        int kind;
        std::uint32_t profileModel;
        // A plain link is listed under its own kind. Radio models have 0x10000000 added and modem
        // models 0x20000000, so 0x10004000 is the radio link with model 0x4000 and 0x20000008 the
        // modem link with model 8.
        std::vector<long> data;
    } rows[] = {
        {"rover, every kind", &all, 4, 0x100001,
         {0x20000002, 0x20000008, 0x10000002, 0x10004000, 0x4000, 0x400, 0x10, 0x20, 0x8000, 0x40000, 0x80, 0x2000,
          0x20000, 0x80000000L, 1, 0x100, 2}},
        {"beam kind refused for one model", &all, 4, 0x800008,
         {0x20000002, 0x20000008, 0x10000002, 0x10004000, 0x4000, 0x400, 0x10, 0x8000, 0x40000, 0x80, 0x2000,
          0x20000, 0x80000000L, 1, 0x100, 2}},
        {"reference: modem and internet by their modes", &all, 16, 0x100001,
         {0x20000002, 0x20000008, 0x10000002, 0x10004000, 0x400, 2}},
        {"reference without base modes", &baseModems, 16, 0x100001, {0x10000002, 0x10004000, 0x400, 2}},
        {"demo profile", &all, 32, 0x100001, {0x10000002, 0x10004000, 2}},
        {"radio models in catalogue order", &radios, 4, 0x100001,
         {0x10000002, 0x10004000, 0x10001000, 0x10080000, 2}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(LnkData(LnkPage::LinkEntries(*r.model, r.kind, r.profileModel)), r.data) << r.name;
    const auto entries = LnkPage::LinkEntries(radios, 4, 0x100001);
    // Index 2 is entry 0x10001000 of the last row, so this ties the label to its model after the
    // reordering.
    EXPECT_EQ(entries[2].label, CString(L"Tervane I"));
}

TEST(LinkPageKinds, ReceiverPortsPerKind)
{
    GNSSModelRecord m = LnkModel();
    m.InternalPorts = 8;              // port index 2 is the built-in radio's
    // Radio 0x4000 alone may use the internal port. Of the radio ports 0 and 2 it therefore gets
    // both, while radio 2 is left with port 0.
    m.InternalPortRadios = 0x4000;
    structProfileG2 p;
    const struct {
        const char* name;
        int kind;
        int radio;
        std::vector<int> ports;
    } rows[] = {
        {"serial", 2, 0, {0, 1}},
        {"modem", 8, 0, {2}},
        {"internet", 0x400, 0, {0, 1}},
        {"radio on the internal port", 4, 0x4000, {0, 2}},
        {"other radio: internal port refused", 4, 2, {0}},
        {"long-range radio: external ports refused", 4, 0x1000000, {}},
        {"no link", 1, 0, {}},
    };
    for (const auto& r : rows) {
        // Both fields that the port choice depends on are written for each row, so the shared
        // profile carries nothing over. Radio 0x1000000 ends with no port: port 0 is external, and
        // port 2 is not open to it.
        p.Correction.Mode = r.kind;
        p.Radio.Model = r.radio;
        EXPECT_EQ(LnkPage::ReceiverPorts(m, p), r.ports) << r.name;
    }
}

// Runs the real page on the application's configuration with a scripted receiver behind it. Tests
// arrange the profile, the model and the driver's flags first, then pass their steps to RunPage,
// and read the results from the same profile, which the page edits in place.
class LinkPageTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        // The base set-up may have failed and returned early; going on would use an application
        // that is not there. TearDown tests g2 for the same reason.
        if (HasFatalFailure())
            return;
        previous = GnssServices::Install(&services);
        g2 = m_app.GetG2();
        config = g2->GetConfig();
        driver.SetConfig(config);
        driver.SetClock(&clock);
        // Replaces the whole model record, so the tests do not depend on what the catalogue says
        // about this model. The profile's model number is then set to match the record's.
        config->ChangeActiveModel([](GNSSModelRecord& m) { m = LnkModel(); });
        profile().Model = 0x100001;
        profile().Mode = 4;
        profile().Correction.Mode = 2;
        profile().Correction.Message = 2;
        m_app.SetInstrumentType(4);
        // Connected last, when the driver already has its configuration and clock.
        Connect(true);
    }
    void TearDown() override
    {
        // The driver is a member of the fixture, so it is detached and its worker joined before it
        // is destroyed. The portrait size is restored because the rendering test ends in
        // landscape.
        if (g2)
            g2->SetDriver(nullptr);
        driver.JoinWorker();
        GnssServices::Install(previous);
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    // Without a driver the page behaves as if there were no receiver; the driver object itself
    // keeps its flags and records.
    void Connect(bool on) { g2->SetDriver(on ? &driver : nullptr); }
    // Fetched anew on each call and returned by reference, so a write goes straight into the
    // profile the page works on.
    structProfileG2& profile() { return *config->GetActiveProfile(); }
    // Runs the page; `steps` work on the open page, which then ends with
    // Cancel unless the steps ended it. The page's result.
    INT_PTR RunPage(const std::function<void(LnkPage&)>& steps)
    {
        // Guards against a silent pass: if DoModal came back without opening the page, the steps
        // with their checks would not have run and nothing else would report it.
        bool ran = false;
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* page = dynamic_cast<LnkPage*>(w);
            ASSERT_NE(page, nullptr);
            ran = true;
            // Lets the opening finish before the steps look at the page.
            vl::ui::test::ProcessEvents();
            steps(*page);
        }));
        LnkPage page;
        page.SetConfig(config);
        const INT_PTR result = page.DoModal();
        EXPECT_TRUE(ran) << "the page did not open";
        return result;
    }
    // Picks the entry with the data as a person's choice in the list.
    static void Choose(LnkPage& page, LnkPage::Item id, long data)
    {
        // The cast gives null both for a missing item and for an item of another kind, so one
        // assertion covers the two.
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(id));
        ASSERT_NE(list, nullptr);
        list->Activate();
        // Stops here when the list lacks the entry; otherwise the commit would take over whatever
        // was selected before.
        ASSERT_GE(list->SelectByData(data), 0) << "no entry " << data;
        list->CommitChanges();
    }
    static void Toggle(LnkPage& page, LnkPage::Item id, bool on)
    {
        auto* check = dynamic_cast<COptionTreeItemCheckBox*>(page.GetItem(id));
        ASSERT_NE(check, nullptr);
        check->Activate();
        check->SetCheck(on);
        check->CommitChanges();
    }
    // Returns an empty vector when the item is not a list, so a size check in the test fails
    // instead of a null pointer being used.
    static std::vector<CString> Entries(LnkPage& page, LnkPage::Item id)
    {
        std::vector<CString> texts;
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(id));
        for (int i = 0; list && i < list->GetCount(); ++i) {
            CString text;
            list->GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    static long Selected(LnkPage& page, LnkPage::Item id)
    {
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(id));
        const int index = list ? list->GetCurSel() : -1;
        // LONG_MIN means that nothing is selected. It differs from the values the tests look for,
        // among them 0, which is a valid station id and a valid device index.
        return index < 0 ? LONG_MIN : static_cast<long>(list->GetItemData(index));
    }
    // An absent button gives an empty text, which then fails the comparison with the expected
    // label.
    static CString FirstButton(LnkPage& page)
    {
        CString text;
        if (CWnd* button = page.GetBottomButton(0))
            button->GetWindowText(text);
        return text;
    }
    // Taps the button itself instead of calling its handler, so the route from the touch to the
    // page's command is covered too.
    static void TapFirstButton(LnkPage& page)
    {
        CWnd* button = page.GetBottomButton(0);
        ASSERT_NE(button, nullptr);
        CRect rc;
        button->GetClientRect(&rc);
        vl::ui::test::Tap(button, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    gnsstest::RecordingGnssServices services;
    CGnssServices* previous = nullptr;
    G2* g2 = nullptr;
    CGPSConfig* config = nullptr;
    // Declared before the driver that holds its address, so it is destroyed after it.
    vl::links::ScaledClock clock{1000};
    LnkScriptedDriver driver;
};

// Which items each link hides (a hidden group hides its items too); every
// other watched item is shown.
// The catalogue rows of the bracket-command receivers: the links their
// drivers set up and the receiver port each link uses (0 and 1 the serial
// ports, 2 the internal radio, 3 the Geozone's GSM modem).
TEST_F(LinkPageTest, BracketReceiverRowsOfferTheirLinksAndPorts)
{
    // Reads the program's own catalogue and not LnkModel, so this test fails when a row of the
    // catalogue changes.
    const ReceiverCatalogue& catalogue = ReceiverCatalogue::Program();
    ASSERT_TRUE(catalogue.IsLoaded());
    constexpr long kModem = LnkPage::kModemEntry + 2, kRadio = LnkPage::kRadioEntry + 0x1000000;
    const struct {
        std::uint32_t model;
        std::vector<long> entries;
        std::vector<int> serial, radio, modem;
    } rows[] = {
        {0x81000001, {kModem, kRadio, 0x4000, 0x400, 1, 2}, {0, 1}, {2}, {3}},
        {0x20000001, {kRadio, 0x400, 1, 2}, {0, 1}, {2}, {}},
        {0x20000002, {0x400, 1, 2}, {0, 1}, {}, {}},
    };
    for (const auto& r : rows) {
        // Looks the row up as a rover's. A negative index means the model is not listed, and it is
        // ruled out before it is converted to an unsigned one.
        const int index = catalogue.Find(r.model, 4);
        ASSERT_GE(index, 0) << std::hex << r.model;
        const GNSSModelRecord& m = catalogue.Models()[static_cast<std::size_t>(index)];
        EXPECT_EQ(m.ModelId, r.model);
        EXPECT_EQ(LnkData(LnkPage::LinkEntries(m, 4, r.model)), r.entries) << std::hex << r.model;
        // The record has this bit, yet no entry with the data 0x800 is expected in the list of
        // links above.
        EXPECT_NE(m.LinkModes & 0x800, 0) << "the satellite correction service";
        structProfileG2 p;
        // The same radio model as in kRadio, so that the receiver's internal radio port is the one
        // expected for link 4.
        p.Radio.Model = 0x1000000;
        // Pairs a link kind with the ports expected for it: 2 serial, 4 radio, 8 modem. An empty
        // vector states that the receiver has no port for that link.
        const std::pair<int, const std::vector<int>*> links[] = {{2, &r.serial}, {4, &r.radio}, {8, &r.modem}};
        for (const auto& [kind, ports] : links) {
            p.Correction.Mode = kind;
            EXPECT_EQ(LnkPage::ReceiverPorts(m, p), *ports) << std::hex << r.model << " link " << kind;
        }
    }
}

// Each row starts from the same rover, changes the profile or the model and names the items that
// must disappear. The check runs over the watched items in both directions, so an item shown by
// mistake fails like one hidden by mistake.
TEST_F(LinkPageTest, VisibilityRules)
{
    using I = LnkPage::Item;
    const std::vector<I> watched = {LnkPage::RECEIVER_PORT,    LnkPage::CONFIGURE,       LnkPage::PORT_GROUP,
                                    LnkPage::BAUD,             LnkPage::DATA_BITS,       LnkPage::PARITY,
                                    LnkPage::STOP_BITS,        LnkPage::FLOW,            LnkPage::CONTROLLER_GROUP,
                                    LnkPage::CONTROLLER_PORT,  LnkPage::CONTROLLER_BAUD, LnkPage::DEVICE,
                                    LnkPage::FORMAT_GROUP,     LnkPage::FORMAT,          LnkPage::RTCM_USE,
                                    LnkPage::STATION_ID,       LnkPage::TRANSFORMATION_GROUP, LnkPage::USE_GEOID,
                                    LnkPage::USE_PROJECTION,   LnkPage::LOGGING_GROUP,   LnkPage::LOG_ACTIVE,
                                    LnkPage::LOG_FILE};
    // Connects an item to the group it sits in. The rows can then name a group alone, and the loop
    // below adds its items to the expected set.
    const std::pair<I, I> groupOf[] = {
        {LnkPage::BAUD, LnkPage::PORT_GROUP},           {LnkPage::DATA_BITS, LnkPage::PORT_GROUP},
        {LnkPage::PARITY, LnkPage::PORT_GROUP},         {LnkPage::STOP_BITS, LnkPage::PORT_GROUP},
        {LnkPage::FLOW, LnkPage::PORT_GROUP},           {LnkPage::CONTROLLER_PORT, LnkPage::CONTROLLER_GROUP},
        {LnkPage::CONTROLLER_BAUD, LnkPage::CONTROLLER_GROUP}, {LnkPage::DEVICE, LnkPage::CONTROLLER_GROUP},
        {LnkPage::FORMAT, LnkPage::FORMAT_GROUP},       {LnkPage::RTCM_USE, LnkPage::FORMAT_GROUP},
        {LnkPage::STATION_ID, LnkPage::FORMAT_GROUP},   {LnkPage::USE_GEOID, LnkPage::TRANSFORMATION_GROUP},
        {LnkPage::USE_PROJECTION, LnkPage::TRANSFORMATION_GROUP}, {LnkPage::LOG_ACTIVE, LnkPage::LOGGING_GROUP},
        {LnkPage::LOG_FILE, LnkPage::LOGGING_GROUP}};
    // Rows that do not give the last field run with a receiver that offers transformation
    // messages.
    struct Row {
        const char* name;
        std::function<void(structProfileG2&, GNSSModelRecord&)> set;
        std::set<I> hidden;                 // what the rules hide themselves
        int offersTransformation = 1;
    };
    // A rover on default flags: no RTCM 2 use, no logging, transformation
    // messages off (their dependent boxes hidden).
    const std::set<I> rover = {LnkPage::RTCM_USE, LnkPage::LOGGING_GROUP, LnkPage::LOG_FILE, LnkPage::USE_GEOID,
                               LnkPage::USE_PROJECTION};
    const std::initializer_list<I> serial = {LnkPage::BAUD, LnkPage::DATA_BITS, LnkPage::PARITY, LnkPage::STOP_BITS, LnkPage::FLOW};
    // Works on a copy of the set. Removals come after additions, so an item named in both lists
    // ends up as shown.
    auto with = [](std::set<I> s, std::initializer_list<I> more, std::initializer_list<I> less = {}) {
        s.insert(more);
        for (I id : less)
            s.erase(id);
        return s;
    };
    const std::set<I> serialLink = with(rover, {LnkPage::CONFIGURE, LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT,
                                                LnkPage::TRANSFORMATION_GROUP});
    // Leaves CONFIGURE out on purpose: the row without a link adds it, while the L-band row
    // expects that item to stay.
    const std::set<I> noSettings = with(rover, {LnkPage::RECEIVER_PORT, LnkPage::PORT_GROUP, LnkPage::CONTROLLER_GROUP,
                                                LnkPage::CONTROLLER_PORT, LnkPage::FORMAT_GROUP, LnkPage::TRANSFORMATION_GROUP});
    const Row rows[] = {
        {"serial link", [](auto& p, auto&) { p.Correction.Mode = 2; }, serialLink},
        {"no link", [](auto& p, auto&) { p.Correction.Mode = 1; }, with(noSettings, {LnkPage::CONFIGURE})},
        {"L-band service: configure stays", [](auto& p, auto&) { p.Correction.Mode = 0x8000; }, noSettings},
        {"controller port on Bluetooth", [](auto& p, auto&) {
             // With port -1 the device list takes the place of the baud rate; the COM3 row is its
             // mirror image, with the rate shown and the device hidden.
             p.Correction.Mode = 0x100;
             p.SerialRTK.Port = -1;
         },
         with(with(rover, serial), {LnkPage::CONFIGURE, LnkPage::RECEIVER_PORT, LnkPage::PORT_GROUP, LnkPage::CONTROLLER_BAUD,
                                    LnkPage::TRANSFORMATION_GROUP})},
        {"controller port COM3", [](auto& p, auto&) {
             p.Correction.Mode = 0x100;
             p.SerialRTK.Port = 3;
         },
         with(with(rover, serial), {LnkPage::CONFIGURE, LnkPage::RECEIVER_PORT, LnkPage::PORT_GROUP, LnkPage::DEVICE,
                                    LnkPage::TRANSFORMATION_GROUP})},
        {"modem: the receiver offers transformation", [](auto& p, auto&) {
             // Enable brings the geoid and projection boxes back, so the row takes both out of the
             // rover's hidden set.
             p.Correction.Mode = 8;
             p.Mobile.Model = 2;
             p.RTCMTransformation.Enable = 1;
         },
         with(rover, {LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT}, {LnkPage::USE_GEOID, LnkPage::USE_PROJECTION})},
        {"modem: the receiver refuses transformation", [](auto& p, auto&) {
             // The same profile as the row before; the trailing 0 makes the driver refuse, and the
             // whole group goes although Enable is set.
             p.Correction.Mode = 8;
             p.Mobile.Model = 2;
             p.RTCMTransformation.Enable = 1;
         },
         with(rover, {LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT, LnkPage::TRANSFORMATION_GROUP}), 0},
        {"internet without a data port", [](auto& p, auto&) {
             // Data port 0 means that the corrections do not pass through a receiver port, so the
             // port and its settings disappear while the format stays.
             p.Correction.Mode = 0x400;
             p.Internet.DataPort = 0;
         },
         with(with(rover, serial), {LnkPage::RECEIVER_PORT, LnkPage::PORT_GROUP, LnkPage::CONTROLLER_GROUP,
                                    LnkPage::CONTROLLER_PORT})},
        {"internet over a receiver port", [](auto& p, auto&) {
             p.Correction.Mode = 0x400;
             p.Internet.DataPort = 2;
         },
         with(rover, {LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT})},
        {"internal radio port: baud settable", [](auto& p, auto& m) {
             // Mask 8 makes port index 2 internal and the radio mask admits model 0x4000 to it. Of
             // the serial settings just the rate is left, because RadioBaudSettable is on.
             p.Correction.Mode = 4;
             p.Radio.Model = 0x4000;
             p.Correction.Port.Port = 2;
             m.InternalPorts = 8;
             m.InternalPortRadios = 0x4000;
             m.RadioBaudSettable = 1;
         },
         with(serialLink, {LnkPage::DATA_BITS, LnkPage::PARITY, LnkPage::STOP_BITS, LnkPage::FLOW}, {LnkPage::CONFIGURE})},
        {"internal modem port: no serial settings", [](auto& p, auto& m) {
             // The model gives the modem port index 2 alone, and mask 8 turns that port into an
             // internal one, so the serial settings go as a group.
             p.Correction.Mode = 8;
             p.Mobile.Model = 2;
             m.InternalPorts = 8;
         },
         with(with(rover, serial), {LnkPage::PORT_GROUP, LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT})},
        {"model sets nothing", [](auto& p, auto& m) {
             // With none of the five settings available, the expected set names the group too: no
             // empty heading is left behind.
             p.Correction.Mode = 2;
             m.BaudRates = m.ParitySettable = m.DataBitsSettable = m.StopBitsSettable = m.FlowControls = 0;
         },
         with(with(serialLink, serial), {LnkPage::PORT_GROUP})},
        {"rover without station ids", [](auto& p, auto& m) {
             p.Correction.Mode = 2;
             m.ReferenceIdCapable = 0;
         },
         with(serialLink, {LnkPage::STATION_ID})},
        {"logging model: file name while logging", [](auto& p, auto& m) {
             p.Correction.Mode = 2;
             p.RawLogging.Active = 1;
             m.LogFormats = 8;
         },
         with(serialLink, {}, {LnkPage::LOGGING_GROUP, LnkPage::LOG_FILE})},
        {"logging model 16: no file name", [](auto& p, auto& m) {
             // The logging group appears as for format 8, but LOG_FILE is still in the rover's
             // hidden set and must stay there even though logging is active.
             p.Correction.Mode = 2;
             p.RawLogging.Active = 1;
             m.LogFormats = 16;
         },
         with(serialLink, {}, {LnkPage::LOGGING_GROUP})},
        {"reference sending RTCM 2: use shown, transformation hidden", [](auto& p, auto&) {
             // Message 1 on a reference brings up the RTCM 2 use. The transformation group stays
             // hidden although Enable is set and the driver would offer it, because of the
             // profile's kind.
             p.Mode = 16;
             p.Correction.Mode = 8;
             p.Mobile.Model = 2;
             p.Correction.Message = 1;
             p.RTCMTransformation.Enable = 1;
         },
         with(rover, {LnkPage::CONTROLLER_GROUP, LnkPage::CONTROLLER_PORT, LnkPage::TRANSFORMATION_GROUP}, {LnkPage::RTCM_USE})},
    };
    // Taken once before the loop and restored for each row; a page run also writes into the
    // profile, so rows would otherwise depend on their order.
    const structProfileG2 start = profile();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        profile() = start;
        GNSSModelRecord model = LnkModel();
        r.set(profile(), model);
        config->ChangeActiveModel([&](GNSSModelRecord& m) { m = model; });
        // Set before the page opens, since the page asks the receiver while it builds its items.
        driver.offersTransformation = r.offersTransformation;
        std::set<I> expected = r.hidden;
        // For a row that hides PORT_GROUP this adds the rate, data bits, parity, stop bits and
        // flow control.
        for (const auto& [item, group] : groupOf)
            if (expected.count(group))
                expected.insert(item);
        RunPage([&](LnkPage& page) {
            for (I id : watched)
                EXPECT_EQ(page.IsShown(id), expected.count(id) == 0) << "item " << id;
            EXPECT_TRUE(page.IsShown(LnkPage::LINK_KIND));
        });
    }
}

// Clearing a transformation flag clears and hides what depends on it; a
// reference profile never keeps transformation messages on.
TEST_F(LinkPageTest, ClearedBoxesHideAndClearTheirDependents)
{
    profile().Correction.Mode = 8;
    profile().Mobile.Model = 2;
    // Starts with the four flags on, on a modem link whose receiver offers transformation, so the
    // items that are to disappear are visible at first.
    profile().RTCMTransformation = {1, 1, 1, 1};
    RunPage([&](LnkPage& page) {
        EXPECT_TRUE(page.IsShown(LnkPage::USE_PROJECTION));
        // The item USE_DATUM writes the field UseTransformation. The projection depends on it and
        // goes too, while the geoid box stands on its own.
        Toggle(page, LnkPage::USE_DATUM, false);
        EXPECT_EQ(profile().RTCMTransformation.UseTransformation, 0);
        EXPECT_EQ(profile().RTCMTransformation.UseProjection, 0);
        EXPECT_FALSE(page.IsShown(LnkPage::USE_PROJECTION));
        EXPECT_TRUE(page.IsShown(LnkPage::USE_GEOID));
        // This item is the switch above the others: it hides the datum and geoid boxes and clears
        // the geoid flag.
        Toggle(page, LnkPage::USE_TRANSFORMATION, false);
        EXPECT_EQ(profile().RTCMTransformation.UseGeoid, 0);
        EXPECT_FALSE(page.IsShown(LnkPage::USE_GEOID));
        EXPECT_FALSE(page.IsShown(LnkPage::USE_DATUM));
        // Switching it on again brings the datum box back unchecked, so the earlier choice is lost
        // and not remembered.
        Toggle(page, LnkPage::USE_TRANSFORMATION, true);
        EXPECT_TRUE(page.IsShown(LnkPage::USE_DATUM));
        EXPECT_FALSE(dynamic_cast<COptionTreeItemCheckBox*>(page.GetItem(LnkPage::USE_DATUM))->GetCheck());
    });
    profile().Mode = 16;
    profile().RTCMTransformation.Enable = 1;
    // The steps are empty: opening the page on a reference profile is enough to clear Enable.
    RunPage([&](LnkPage&) {});
    EXPECT_EQ(profile().RTCMTransformation.Enable, 0);
}

// The station-id list follows the format's range: kept with its selection
// while the range stays, rebuilt on another range; a base has no "any".
TEST_F(LinkPageTest, StationIdsRebuiltOnlyOnARangeChange)
{
    profile().Reference.ID = 17;
    profile().Correction.Message = 2;
    RunPage([&](LnkPage& page) {
        auto entries = Entries(page, LnkPage::STATION_ID);
        // Ids 0 to 4095 make 4096 entries, plus the "any" entry in front.
        ASSERT_EQ(entries.size(), 4097u);
        EXPECT_EQ(entries[0], CString(CLoadStr(LnkPage::IDS_ANY_STATION)));
        // The comparison is by id: with "any" first, id 17 sits at index 18.
        EXPECT_EQ(Selected(page, LnkPage::STATION_ID), 17);
        auto* list = dynamic_cast<COptionTreeItemComboBox*>(page.GetItem(LnkPage::STATION_ID));
        // A marker that tells a kept list from a rebuilt one. A rebuilt list selects the stored id
        // 17 again, whereas a kept one would still stand at index 100.
        list->SetCurSel(100);   // shown, not yet committed
        Choose(page, LnkPage::FORMAT, 1);       // 0-1023: rebuilt, the stored id selected
        EXPECT_EQ(Entries(page, LnkPage::STATION_ID).size(), 1025u);
        EXPECT_EQ(Selected(page, LnkPage::STATION_ID), 17);
        list->SetCurSel(100);
        Choose(page, LnkPage::FORMAT, 4);       // 0-31
        EXPECT_EQ(Entries(page, LnkPage::STATION_ID).size(), 33u);
        Choose(page, LnkPage::STATION_ID, 30);
        EXPECT_EQ(profile().Reference.ID, 30);
        // The same marker the other way round: the stored id is 30, so index 5 can survive only if
        // the list was left alone.
        list->SetCurSel(5);
        Choose(page, LnkPage::RTCM_USE, 2);     // any refill with the same range keeps the list
        EXPECT_EQ(list->GetCurSel(), 5);
    });
    profile().Mode = 16;
    profile().Reference.ID = 4000;
    profile().Correction.Message = 4;
    RunPage([&](LnkPage& page) {
        auto entries = Entries(page, LnkPage::STATION_ID);
        // Ids 0 to 31 and no "any" entry, hence 32 entries where the rover's list for the same
        // format had 33.
        ASSERT_EQ(entries.size(), 32u);
        EXPECT_EQ(entries[0], CString(L"0"));
        EXPECT_EQ(Selected(page, LnkPage::STATION_ID), 0) << "an id outside the range shows the first";
    });
    EXPECT_EQ(LnkPage::StationIdRange(0x10), std::make_pair(1, 31));
    EXPECT_EQ(LnkPage::StationIdRange(0x80), std::make_pair(1, 1023));
    EXPECT_EQ(LnkPage::StationIdRange(0x400), std::make_pair(0, 0));
}

// The list entries store the kind with its radio or modem model; format 1
// sets the RTCM 2 use even while its list is hidden; the controller port
// switches between the rate and the Bluetooth device; two models take a
// rover's station id at once.
TEST_F(LinkPageTest, ChoicesGoIntoTheProfile)
{
    RunPage([&](LnkPage& page) {
        // The data is taken apart on storing: the part 0x10000000 becomes link mode 4 and the
        // rest, 0x4000, goes into the radio model.
        Choose(page, LnkPage::LINK_KIND, 0x10004000);
        EXPECT_EQ(profile().Correction.Mode, 4);
        EXPECT_EQ(profile().Radio.Model, 0x4000);
        Choose(page, LnkPage::LINK_KIND, 0x20000008);
        EXPECT_EQ(profile().Correction.Mode, 8);
        EXPECT_EQ(profile().Mobile.Model, 8);
        Choose(page, LnkPage::LINK_KIND, 0x80000000L);
        // The mode is a signed field, so the top bit makes it negative; comparing it as unsigned
        // avoids a mismatch with the positive constant.
        EXPECT_EQ(static_cast<std::uint32_t>(profile().Correction.Mode), 0x80000000u);
        EXPECT_FALSE(page.IsShown(LnkPage::FORMAT_GROUP));
        // Back to the serial link, because the choices that follow need its port settings.
        Choose(page, LnkPage::LINK_KIND, 2);
        Choose(page, LnkPage::RECEIVER_PORT, 1);
        Choose(page, LnkPage::BAUD, 19200);
        Choose(page, LnkPage::PARITY, 2);
        Choose(page, LnkPage::FLOW, 1);
        // Set to another value beforehand, so the 1 found after the page has closed must come from
        // choosing format 1.
        profile().Correction.MsgRTCM = 4;
        EXPECT_FALSE(page.IsShown(LnkPage::RTCM_USE));
        Choose(page, LnkPage::FORMAT, 1);
    });
    // Read after RunPage has ended the page with Cancel: the choices were stored as they were
    // made, and Cancel does not take them back.
    const structProfileG2& p = profile();
    EXPECT_EQ(p.Correction.Port.Port, 1);
    EXPECT_EQ(p.Correction.Port.Baud, 19200);
    EXPECT_EQ(p.Correction.Port.Parity, 2);
    EXPECT_EQ(p.Correction.Port.Flow, 1);
    EXPECT_EQ(p.Correction.Message, 1);
    EXPECT_EQ(p.Correction.MsgRTCM, 1);
    // The relay on a controller port: a COM port shows its rate, not the
    // Bluetooth device.
    profile().Correction.Mode = 0x100;
    profile().SerialRTK.Port = -1;
    RunPage([&](LnkPage& page) {
        EXPECT_TRUE(page.IsShown(LnkPage::DEVICE));
        Choose(page, LnkPage::CONTROLLER_PORT, 3);
        EXPECT_EQ(profile().SerialRTK.Port, 3);
        EXPECT_FALSE(page.IsShown(LnkPage::DEVICE));
        EXPECT_TRUE(page.IsShown(LnkPage::CONTROLLER_BAUD));
        Choose(page, LnkPage::CONTROLLER_BAUD, 38400);
        EXPECT_EQ(profile().SerialRTK.Baud, 38400);
    });
    // Two models take a rover's new station id at once.
    profile().Correction.Mode = 2;
    profile().Model = 0x20000001;
    RunPage([&](LnkPage& page) { Choose(page, LnkPage::STATION_ID, 7); });
    // A single call, and its argument equals the format 1 chosen in the first part. The earlier
    // choices on the other model sent no rover mode, or the vector would be longer.
    EXPECT_EQ(driver.roverModes, std::vector<int>{1});
    EXPECT_EQ(profile().Reference.ID, 7);
}

// A change while the receiver's link runs stops it first (operation 3);
// after the refill the first button applies again.
TEST_F(LinkPageTest, AChangeStopsARunningLinkFirst)
{
    // Raised before the page opens, so the page comes up in its stop role.
    driver.SetDataLinkSetUp(1);
    RunPage([&](LnkPage& page) {
        EXPECT_EQ(page.IsApplyRole(), 0);
        EXPECT_EQ(FirstButton(page), CString(CLoadStr(LnkPage::IDS_STOP)));
        // Filling the items while the page opens must not count as a change, or looking at the
        // page would already break a running link.
        EXPECT_EQ(driver.stops, 0) << "opening stopped the link";
        Choose(page, LnkPage::BAUD, 19200);
        // The stop reaches the driver as rover mode -1 together with one StopDataLink call, which
        // clears the running flag. The new rate is stored all the same, and the button turns to
        // Apply.
        EXPECT_EQ(driver.roverModes, std::vector<int>{-1});
        EXPECT_EQ(driver.stops, 1);
        EXPECT_EQ(profile().Correction.Port.Baud, 19200);
        EXPECT_EQ(page.IsApplyRole(), 1);
        EXPECT_EQ(FirstButton(page), CString(CLoadStr(LnkPage::IDS_APPLY)));
        Choose(page, LnkPage::BAUD, 9600);
        EXPECT_EQ(driver.stops, 1) << "nothing ran any more";
    });
}

// The first button's role by the receiver's state, and what it does.
TEST_F(LinkPageTest, FirstButtonRoles)
{
    struct Row {
        const char* name;
        int kind;
        int link;
        int linkStarted;
        int positionSet;
        bool connected;
        int applyRole;
        UINT label;
    };
    // Two rows stand out: a base without a confirmed position shows Stop although nothing runs,
    // and the same base without a receiver may apply, as there is no receiver whose position could
    // be unconfirmed.
    const Row rows[] = {
        {"rover, link idle", 4, 2, 0, 0, true, 1, LnkPage::IDS_APPLY},
        {"rover, no link", 4, 1, 0, 0, true, 1, LnkPage::IDS_CONTINUE},
        {"rover, link running", 4, 2, 1, 0, true, 0, LnkPage::IDS_STOP},
        {"base, no confirmed position", 16, 2, 0, 0, true, 0, LnkPage::IDS_STOP},
        {"base, position confirmed", 16, 2, 0, 1, true, 1, LnkPage::IDS_APPLY},
        {"base, no receiver", 16, 2, 0, 0, false, 1, LnkPage::IDS_APPLY},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        profile().Mode = r.kind;
        profile().Correction.Mode = r.link;
        // The receiver's state is written for each row, including the zeros, because the driver
        // object is shared by the rows.
        driver.SetDataLinkSetUp(r.linkStarted);
        driver.SetReferencePositionSet(r.positionSet);
        Connect(r.connected);
        RunPage([&](LnkPage& page) {
            EXPECT_EQ(page.IsApplyRole(), r.applyRole);
            EXPECT_EQ(FirstButton(page), CString(CLoadStr(r.label)));
        });
    }
    // A base without a confirmed position: the button stops nothing and the
    // page stays.
    profile().Mode = 16;
    profile().Correction.Mode = 2;
    driver.SetDataLinkSetUp(0);
    driver.SetReferencePositionSet(0);
    Connect(true);
    bool open = false;
    RunPage([&](LnkPage& page) {
        TapFirstButton(page);
        // Has to be read within the steps: RunPage ends the page afterwards, so a later look would
        // find it closed in either case.
        open = page.GetSafeHwnd() && page.IsWindowVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(driver.setups.empty());
    EXPECT_EQ(driver.stops, 0);
}

// Applying a base's serial link: validated, saved, set up once as a
// reference (link mode 2), and the page closes.
TEST_F(LinkPageTest, ApplyingSetsUpTheLinkOnce)
{
    profile().Mode = 16;
    // Without a confirmed position the button of a base would be in its stop role and the tap
    // would set nothing up.
    driver.SetReferencePositionSet(1);
    // The counter may already have moved during the set-up, so the test compares with its starting
    // value.
    const int saves = services.saves;
    const INT_PTR result = RunPage([&](LnkPage& page) { TapFirstButton(page); });
    // RunPage would end the page with Cancel, so OK shows that the button closed it.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(driver.setups, std::vector<int>{2});
    EXPECT_EQ(services.saves, saves + 1);
    EXPECT_EQ(driver.GetDataLinkSetUp(), 1);

    // A failed set-up leaves the page open with the settings saved.
    driver.setups.clear();
    driver.setupSucceeds = false;
    // The first half left the link marked as running; unless this is cleared, the tap would stop
    // the link instead of trying the set-up.
    driver.SetDataLinkSetUp(0);
    bool open = false;
    RunPage([&](LnkPage& page) {
        TapFirstButton(page);
        open = page.GetSafeHwnd() && page.IsWindowVisible();
        // The refused set-up did not raise the running flag, so the button offers another attempt.
        EXPECT_EQ(page.IsApplyRole(), 1);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(driver.setups, std::vector<int>{2});
}

// The relay's Bluetooth device: the remembered devices listed with the
// profile's one selected; the device list opened by the choose item starts
// on it and its OK copies the device into the relay port; a running link
// stops first.
TEST_F(LinkPageTest, RelayDeviceFromTheRememberedDevices)
{
    // This is the program's own collection, so it is emptied first; the indexes 0 and 1 used below
    // rely on it holding these two devices alone.
    CBTDeviceCollection* devices = m_app.GetSettingsXML()->GetBTDeviceCollection();
    devices->RemoveAll();
    for (const wchar_t* name : {L"Radio A", L"Radio B"}) {
        auto* device = new CBTDevice;
        device->UserName = name;
        device->Name = L"Modem";
        // Index 6 of "Radio A" is its last letter, which gives the two devices addresses that end
        // in 1 and 2.
        device->Address = CString(L"0x00000000000") + (name[6] == L'A' ? L"1" : L"2");
        // The collection takes the device over when it answers 1; on another result it is still
        // the test's to delete.
        if (devices->AddDevice(device) != 1)
            delete device;
    }
    ASSERT_EQ(devices->GetCount(), 2);
    profile().Correction.Mode = 0x100;
    profile().SerialRTK.Port = -1;
    profile().SerialRTK.BluetoothUserName = L"Radio B";
    driver.SetDataLinkSetUp(1);
    UINT listTemplate = 0;
    RunPage([&](LnkPage& page) {
        EXPECT_EQ(Entries(page, LnkPage::DEVICE), (std::vector<CString>{L"Radio A", L"Radio B"}));
        // The entry data is the position in the collection, so Radio B, found by its user name, is
        // 1.
        EXPECT_EQ(Selected(page, LnkPage::DEVICE), 1);
        Choose(page, LnkPage::DEVICE, 0);
        EXPECT_EQ(profile().SerialRTK.BluetoothAddress, CString(L"0x000000000001"));
        EXPECT_EQ(driver.stops, 1);
        // Queued before the click, because the click opens the list and returns after it has
        // closed. The newest record of the modal log is then the list itself.
        AnswerNextModal(ModalScript().Run([&](CWnd* list) {
            listTemplate = vl::ui::test::ModalLog().back().templateId;
            list->SendMessage(WM_COMMAND, IDOK, 0);
        }));
        // Reports the click to the page directly, without a tap on the drawn item.
        page.OnItemClicked(page.GetItem(LnkPage::CHOOSE_DEVICE));
    });
    EXPECT_TRUE(listTemplate == CBTDeviceListDlg::IDD_PORTRAIT || listTemplate == CBTDeviceListDlg::IDD_LANDSCAPE);
    // Nothing is picked in the list, so OK returns the device it started on: Radio A, stored by
    // the choice just before.
    EXPECT_EQ(profile().SerialRTK.BluetoothUserName, CString(L"Radio A")) << "the list's OK keeps the chosen device";
}

// Closed from the desktop, the page validates and saves as its Close
// button does; the profile keeps the page's changes.
TEST_F(LinkPageTest, DesktopCloseSavesLikeTheCloseButton)
{
    const int saves = services.saves;
    const INT_PTR result = RunPage([&](LnkPage& page) {
        Choose(page, LnkPage::BAUD, 115200);
        vl::ui::test::CloseFromDesktop(&page);
        vl::ui::test::ProcessEvents();
    });
    // The result is that of a cancelled page, yet the settings were saved once: whoever calls the
    // page cannot take IDCANCEL to mean that nothing changed.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(services.saves, saves + 1);
    EXPECT_EQ(profile().Correction.Port.Baud, 115200);
    EXPECT_TRUE(driver.setups.empty());
}

// Kind 1 (no link): applying runs the set-up once as a rover and leaves the
// link marked as not running.
TEST_F(LinkPageTest, NoLinkAppliesOnceAndClearsTheRunningFlag)
{
    profile().Correction.Mode = 1;
    const INT_PTR result = RunPage([&](LnkPage& page) {
        EXPECT_EQ(FirstButton(page), CString(CLoadStr(LnkPage::IDS_CONTINUE)));
        TapFirstButton(page);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(driver.setups, std::vector<int>{1});
    // The driver raises the flag when the set-up succeeds, so finding 0 here shows that the page
    // cleared it afterwards.
    EXPECT_EQ(driver.GetDataLinkSetUp(), 0);
}

// Opened without a receiver (the debug menu's entry): no transformation
// group, and the first button validates, saves and closes without asking
// anything of a receiver.
TEST_F(LinkPageTest, WithoutAReceiverTheButtonSavesAndCloses)
{
    Connect(false);
    profile().Correction.Mode = 8;
    profile().Mobile.Model = 2;
    // With a receiver this setting would show the transformation group, so its absence comes from
    // the missing receiver alone.
    profile().RTCMTransformation.Enable = 1;
    const int saves = services.saves;
    const INT_PTR result = RunPage([&](LnkPage& page) {
        EXPECT_FALSE(page.IsShown(LnkPage::TRANSFORMATION_GROUP));
        EXPECT_EQ(page.IsApplyRole(), 1);
        TapFirstButton(page);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(services.saves, saves + 1);
    EXPECT_EQ(driver.transformationAsks, 0);
    EXPECT_TRUE(driver.setups.empty());
}

// A rover's caster link through the receiver's modem offers the mount
// points after the set-up; the last
// mount point reconnects through operation 6 and closes the page.
TEST_F(LinkPageTest, CasterLinkReconnectsToTheLastMountPoint)
{
    // The mount point menu depends on this model flag, which LnkModel leaves alone.
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.MobileMountPointMenu = 1; });
    profile().Correction.Mode = 8;
    profile().Mobile.Model = 2;
    profile().Mobile.Mode = 8;
    SetProfileText(profile().NTRIP.CasterMountpoint, "NEAR01");
    profile().NTRIP.CasterFormat = 2;
    profile().NTRIP.CasterNMEA = 0;
    std::vector<CString> entries;
    const INT_PTR result = RunPage([&](LnkPage& page) {
        // The answer to the menu is prepared before the tap, since the menu opens while the tap is
        // being handled.
        AnswerNextModal(ModalScript().Run([&](CWnd* w) {
            auto* menu = dynamic_cast<CMenu1Dlg*>(w);
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < menu->GetItemCount(); ++i)
                entries.push_back(menu->GetItemText(i));
            menu->SelectItem(1);
        }));
        TapFirstButton(page);
    });
    EXPECT_EQ(result, IDOK);
    // The second label is the resource text with the stored mount point and a closing quote added
    // to it.
    EXPECT_EQ(entries, (std::vector<CString>{CString(CLoadStr(LnkPage::IDS_MOUNT_PICK)),
                                             CString(CLoadStr(LnkPage::IDS_MOUNT_LAST)) + L"NEAR01'"}));
    EXPECT_EQ(driver.setups, std::vector<int>{1});
    // The driver gets the stored mount point, format 2 and NMEA flag 0 exactly as the profile
    // holds them, and the link was set up once before, not again.
    EXPECT_EQ(driver.connects, std::vector<CString>{L"NEAR01|2|0"});

    // Back from the menu leaves the page open, link applied.
    driver.setups.clear();
    // The first run left the flag raised; it has to be down for the button to apply again.
    driver.SetDataLinkSetUp(0);
    bool open = false;
    RunPage([&](LnkPage& page) {
        AnswerNextModal(ModalScript().End(IDCANCEL));
        TapFirstButton(page);
        open = page.GetSafeHwnd() && page.IsWindowVisible();
        // The set-up went through before the menu was left, so the driver's flag is up and the
        // button now stops the link.
        EXPECT_EQ(page.IsApplyRole(), 0) << "the running link is offered for stopping";
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(driver.setups, std::vector<int>{1});
}

// The configure item of a radio link opens the radio set-up; afterwards the
// link counts as not running and the items are refilled.
TEST_F(LinkPageTest, ConfigureOpensTheRadioPage)
{
    profile().Correction.Mode = 4;
    profile().Radio.Model = 2;
    // The search at the end goes over the whole log, so entries of earlier modals must be gone.
    vl::ui::test::ClearModalLog();
    RunPage([&](LnkPage& page) {
        COptionTree& tree = page.Tree();
        COptionTreeItem* item = page.GetItem(LnkPage::CONFIGURE);
        ASSERT_TRUE(page.IsShown(LnkPage::CONFIGURE));
        // The item's rectangle means something only after the tree has drawn it; tapping earlier
        // could hit another place.
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tree.IsWindowVisible() && tree.IsItemDrawn(item); }));
        tree.EnsureVisible(item);
        vl::ui::test::ProcessEvents();
        // Raised after the page has opened, right before the tap, so that the 0 found later is the
        // result of the configuring.
        driver.SetDataLinkSetUp(1);
        AnswerNextModal(ModalScript().End(IDCANCEL));
        vl::ui::test::Tap(tree.GetListWnd(), item->GetAttributeRect().CenterPoint());
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(driver.GetDataLinkSetUp(), 0);
        EXPECT_EQ(page.IsApplyRole(), 1);
    });
    // This radio model is set up through the radio modem dialog.
    bool radioDialog = false;
    // Looks at all records, because the page itself is logged too, and accepts either orientation
    // of the dialog.
    for (const auto& record : vl::ui::test::ModalLog())
        radioDialog = radioDialog || record.templateId == CGPSDlgRadio::IDD
                      || record.templateId == CGPSDlgRadio::IDD_LANDSCAPE;
    EXPECT_TRUE(radioDialog);
}

TEST_F(LinkPageTest, RendersAtBothScreenSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    profile().Correction.Mode = 4;
    profile().Radio.Model = 2;
    profile().RTCMTransformation.Enable = 1;
    // Format 8 adds the logging group, which together with the radio link and the transformation
    // messages gives a well-filled page for the pictures.
    config->ChangeActiveModel([](GNSSModelRecord& m) { m.LogFormats = 8; });
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // Both sizes are set before RunPage constructs the page, so each picture shows a page
        // built for its screen.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        RunPage([&](LnkPage& page) {
            vl::ui::test::ProcessEvents();
            const std::string name =
                "/gnss_link_page_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
            // The size is part of the file name, so the second picture does not overwrite the
            // first.
            EXPECT_TRUE(vl::ui::RenderToPng(&page, shots + name));
        });
    }
}

} // namespace
