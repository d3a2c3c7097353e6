// The device dialog and the device list: what they show, what their buttons
// do, driven by taps and keys, and how they look.
#include "BTDeviceCollection.h"
#include "BTDeviceDlg.h"
#include "BTDeviceListDlg.h"
#include "LangbaseTestSupport.h"
#include "LinkTestSupport.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "OptionTreeItems.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "../../foundation/tests/FoundationTestApp.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace vl::links::test;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Runs the device dialog, the device list and the Bluetooth search as real modal loops and answers
// them by script. A test queues its dialog scripts with AnswerNextModal and its prompt answers
// with CPrompt::ScriptAnswer, then makes the call that opens the dialogs, which use up the scripts
// in the order queued. Where one dialog opens another, the outer one's script therefore comes
// first. Expected prompt texts are looked up by number through CLoadStr instead of being spelled
// out. The search tests put a loopback Bluetooth back-end in place of the current one and restore
// it at the end.
class LinksDialogTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        std::filesystem::create_directories(Shots());
    }
    void TearDown() override
    {
        // Two of the tests end at 640 by 480, and the size set through vl::ui outlives the
        // fixture, so portrait is put back for whatever runs next.
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    // The size is kept both by the UI layer and by the application object; the two are set
    // together so that they cannot disagree.
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    static std::string Shots() { return vl::test::BuildDir() + "/shots"; }
    // The tests pass the new device straight to AddDevice and keep no pointer of their own. The
    // check is an EXPECT because gtest's ASSERT macros compile only in functions that return void.
    static CBTDevice* Device(LPCTSTR user, LPCTSTR name, LPCTSTR address, LPCTSTR pin)
    {
        auto* d = new CBTDevice;
        EXPECT_EQ(d->SetValues(user, name, address, pin, L"", nullptr), 1);
        return d;
    }
    // Taps the middle of the client area and runs the pending events, so the tap has taken effect
    // on return. A null window fails the test but leaves only this helper: the caller's next lines
    // still run.
    static void TapCentre(CWnd* wnd)
    {
        ASSERT_NE(wnd, nullptr);
        CRect r;
        wnd->GetClientRect(&r);
        vl::ui::test::Tap(wnd, r.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    // Sends one key press per character, with key code 0 and the character itself, and handles the
    // events once after the last.
    static void Type(CWnd* wnd, const std::wstring& text)
    {
        for (wchar_t c : text)
            vl::ui::test::PressKey(wnd, 0, c);
        vl::ui::test::ProcessEvents();
    }

    CFoundationTestApp m_app;
};

// Add mode: a name already remembered and a PIN of 26 characters are refused
// with their texts and the dialog stays; typed values then close it.
TEST_F(LinksDialogTest, DeviceDialogChecksNameAndPin)
{
    CBTDeviceCollection devices(nullptr);
    // This remembered name is the one the dialog must refuse when it is entered again for another
    // device.
    devices.AddDevice(Device(L"Pole", L"GNSS 12", L"0x01", L"1"));
    CBTDevice found;
    found.SetValues(L"Echo 3", L"Echo 3", L"0x0000000000B2", L"", L"", nullptr);
    CBTDeviceDlg dlg;
    dlg.SetDevice(CBTDeviceDlg::MODE_ADD, &found, &devices);
    // One answer for each refused OK: first the name, then the PIN. An accepted OK shows no
    // prompt.
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(1);
    // OK is tried three times. "Pole" is already taken; 26 sevens are one more than the 25
    // characters a PIN may have; "Sounder" with "0000" passes. The name is made valid before the
    // long PIN is tried, so the second refusal can only be about the PIN.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(w->GetDlgItem(CBTDeviceDlg::IDC_PIN)->GetStyle() & ES_PASSWORD);
                            EXPECT_FALSE(w->GetDlgItem(CBTDeviceDlg::IDC_DEVICE_NAME)->IsWindowEnabled());
                            CString shown;
                            w->GetDlgItemText(CBTDeviceDlg::IDC_DEVICE_NAME, shown);
                            EXPECT_EQ(shown, CString(L"Echo 3"));
                            EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/bt_device_portrait.png"));
                        })
                        .SetText(CBTDeviceDlg::IDC_USER_NAME, L"Pole")
                        .Press(IDOK)
                        .SetText(CBTDeviceDlg::IDC_USER_NAME, L"")
                        .Run([&](CWnd* w) {
                            // The step before emptied this field, so the name read back later
                            // consists of the typed keys alone.
                            CWnd* name = w->GetDlgItem(CBTDeviceDlg::IDC_USER_NAME);
                            TapCentre(name);
                            Type(name, L"Sounder");
                        })
                        .SetText(CBTDeviceDlg::IDC_PIN, std::wstring(26, L'7'))
                        .Press(IDOK)
                        .SetText(CBTDeviceDlg::IDC_PIN, L"0000")
                        .Run([&](CWnd* w) { TapCentre(static_cast<CKWDialog*>(w)->GetBottomButton(0)); }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const auto& shown = CPrompt::Shown();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, CString(CLoadStr(15919)));
    EXPECT_EQ(shown[0].title, CString(CLoadStr(15908)));
    EXPECT_EQ(shown[1].message, CString(CLoadStr(15902)));
    CString user, pin;
    dlg.GetValues(&user, &pin);
    EXPECT_EQ(user, CString(L"Sounder"));
    EXPECT_EQ(pin, CString(L"0000"));

    Screen(640, 480);
    CBTDeviceDlg wide;
    // Edit mode works on the device already in the collection, so its own name "Pole" is the one
    // shown.
    wide.SetDevice(CBTDeviceDlg::MODE_EDIT, devices.GetAt(0), &devices);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/bt_device_landscape.png"));
    }));
    wide.DoModal();
}

// The list hides PINs, selects by taps, edits and deletes; a search adds the
// picked device; OK writes "Settings.xml" (owner-only) and a fresh store
// reads the device back.
TEST_F(LinksDialogTest, DeviceListSearchesNamesAndSaves)
{
    RecordingHost host;
    vl::links::LoopbackBluetooth loopback;
    // The back-end is set as a plain pointer to a local object, so the previous one is kept and
    // put back before this object goes.
    vl::links::BluetoothBackend* previous = vl::links::SetBluetoothBackend(&loopback);
    // The second device has no name, to show what the found list prints in its place.
    loopback.SetInquiry({BTFoundDevice{CString(L"Echo 3"), 0xB2}, BTFoundDevice{CString(), 0xC3}});
    // The folder has to exist before OK writes the settings file into it.
    std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
    CSettingsXML store;
    CBTDeviceCollection* devices = store.GetBTDeviceCollection();
    devices->AddDevice(Device(L"Pole", L"GNSS 12", L"0x0000000000A1", L"1234"));
    // One device with a PIN and one without: the grid must show the hiding text for the first and
    // an empty cell for the second.
    devices->AddDevice(Device(L"Spare", L"GNSS 13", L"0x0000000000A2", L""));
    vl::links::ScaledClock fast(1000);
    CGPSSerial searchPort;
    searchPort.SetClock(&fast);
    CBTDeviceListDlg dlg;
    // Index -1 means that no row is selected, which is why the edit button starts disabled.
    dlg.SetDevices(devices, -1, nullptr);
    dlg.SetSearchPort(&searchPort);

    // The search: the found list picks the first device, the device dialog
    // names it and takes a PIN.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* list = static_cast<CBTDeviceListDlg*>(w);
                            // Row 0 of the grid is not a device, so device n stands in row n + 1;
                            // column 2 holds the PIN.
                            EXPECT_EQ(list->Grid().GetItemText(1, 2), CString(CBTDeviceListDlg::kHiddenPin));
                            EXPECT_TRUE(list->Grid().GetItemText(2, 2).IsEmpty());
                            EXPECT_FALSE(w->GetDlgItem(CBTDeviceListDlg::IDC_EDIT)->IsWindowEnabled());
                            EXPECT_TRUE(list->Grid().IsWindowVisible());
                            EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/bt_device_list_portrait.png"));
                            // A tap on the second row selects it.
                            CGridCtrl& grid = list->Grid();
                            CRect cell;
                            // Row 2 is device index 1, the value GetSelectedIndex must give after
                            // the tap.
                            grid.GetCellRect(2, 0, &cell);
                            vl::ui::test::Tap(&grid, cell.CenterPoint());
                            vl::ui::test::ProcessEvents();
                            int index = -1;
                            list->GetSelectedIndex(&index);
                            EXPECT_EQ(index, 1);
                            EXPECT_TRUE(w->GetDlgItem(CBTDeviceListDlg::IDC_DELETE)->IsWindowEnabled());
                        })
                        .Press(CBTDeviceListDlg::IDC_DELETE)
                        .Run([&](CWnd* w) {
                            // The last row went: the new last one is selected.
                            int index = -1;
                            static_cast<CBTDeviceListDlg*>(w)->GetSelectedIndex(&index);
                            EXPECT_EQ(index, 0);
                            EXPECT_EQ(devices->GetCount(), 1);
                        })
                        .Press(CBTDeviceListDlg::IDC_SEARCH)
                        .Run([&](CWnd* w) {
                            auto* list = static_cast<CBTDeviceListDlg*>(w);
                            // "Spare" was deleted, so the device added by the search takes row 2
                            // again. Its PIN "4321" must be hidden like a remembered one.
                            EXPECT_EQ(list->Grid().GetItemText(2, 0), CString(L"Echo boat"));
                            EXPECT_EQ(list->Grid().GetItemText(2, 2), CString(CBTDeviceListDlg::kHiddenPin));
                        })
                        .Press(IDOK));
    // The found-devices page: pick the first entry.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        // The page shows the name, a line break and the address as 12 hexadecimal digits, so 0xB2
        // becomes 0000000000B2. Picking the entry is the last step here; the device dialog opens
        // next and takes the script below.
        auto* page = static_cast<CMenu1Dlg*>(w);
        EXPECT_EQ(page->GetItemCount(), 2);
        EXPECT_EQ(page->GetItemText(0), CString(L"Echo 3\n(0000000000B2)"));
        EXPECT_EQ(page->GetItemText(1), CString(L"<Empty>\n(0000000000C3)"));
        page->SelectItem(0);
    }));
    AnswerNextModal(ModalScript()
                        .SetText(CBTDeviceDlg::IDC_USER_NAME, L"Echo boat")
                        .SetText(CBTDeviceDlg::IDC_PIN, L"4321")
                        .Press(IDOK));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(devices->GetCount(), 2);
    // The number from the inquiry is stored as text with the 0x prefix, the form SetValues
    // accepts.
    EXPECT_EQ(devices->GetAt(1)->Address, CString(L"0x0000000000B2"));

    const std::string file = vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask 077 keeps the permission bits of group and others: mode 0600 gives 0, while 0644
    // would give 044 and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // A second store has none of the devices in memory, so what it returns must come from the
    // file.
    CSettingsXML fresh;
    fresh.Load(L"\\Programs\\Veltrano\\Settings.xml");
    ASSERT_EQ(fresh.GetBTDeviceCollection()->GetCount(), 2);
    EXPECT_EQ(fresh.GetBTDeviceCollection()->GetAt(1)->UserName, CString(L"Echo boat"));
    // The grid showed only the hiding text; the file must still give back the PIN as it was
    // entered.
    EXPECT_EQ(fresh.GetBTDeviceCollection()->GetAt(1)->PIN, CString(L"4321"));

    Screen(640, 480);
    CBTDeviceListDlg wide;
    wide.SetDevices(devices, 1, nullptr);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/bt_device_list_landscape.png"));
    }));
    wide.DoModal();
    vl::links::SetBluetoothBackend(previous);
}

// A search that finds nothing says so and still shows the (empty) list with
// its search-again button; a failed inquiry says that; Back ends the search.
TEST_F(LinksDialogTest, SearchWithoutDevicesStillShowsTheList)
{
    RecordingHost host;
    vl::links::LoopbackBluetooth loopback;
    vl::links::BluetoothBackend* previous = vl::links::SetBluetoothBackend(&loopback);
    vl::links::ScaledClock fast(1000);
    CGPSSerial port;
    port.SetClock(&fast);
    // The inquiry itself succeeds here and finds nothing, unlike the failed one further down.
    loopback.SetInquiry({});
    std::vector<int> counts;
    std::vector<CString> okLabels;
    // Notes the item count and the first button's label each time the page opens; the test checks
    // them once the search has returned.
    auto look = [&](CWnd* w) {
        auto* page = static_cast<CMenu1Dlg*>(w);
        counts.push_back(page->GetItemCount());
        okLabels.push_back(page->GetButtonLabel(0));
    };
    // Each empty inquiry shows one prompt, and the search runs twice: once at the start and once
    // more when OK is pressed on the page.
    CPrompt::ScriptAnswer(1);
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().Run(look).Press(IDOK));   // search again
    AnswerNextModal(ModalScript().Run(look).End(IDCANCEL));
    // A non-null value that is never dereferenced: finding nullptr afterwards proves that the
    // search cleared the pointer.
    CBTDevice* device = reinterpret_cast<CBTDevice*>(1);
    EXPECT_EQ(port.SearchBluetoothDevices(&device, 5, nullptr, nullptr), 0);
    EXPECT_EQ(device, nullptr);
    // Two entries mean the page opened twice, and the zeros that it was empty both times.
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    EXPECT_EQ(okLabels[0], CString(CLoadStr(27091)));
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(27088)));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(27086)));

    // The second argument makes the inquiry fail, which must bring a different text from finding
    // nothing.
    loopback.SetInquiry({}, true);
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().End(IDCANCEL));
    EXPECT_EQ(port.SearchBluetoothDevices(&device, 5, nullptr, nullptr), 0);
    // The shown prompts add up over the whole test, so the latest is taken from the back.
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(27089)));

    // A stack whose library cannot be loaded says so in place of the advice
    // to switch Bluetooth on.
    const std::string why = "The Bluetooth library libbluetooth.so.3 cannot be loaded (gone)";
    loopback.SetUnavailable(why);
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript().End(IDCANCEL));
    EXPECT_EQ(port.SearchBluetoothDevices(&device, 5, nullptr, nullptr), 0);
    // This text comes from the back-end itself and not from the string table, so it is compared
    // directly.
    EXPECT_EQ(CPrompt::Shown().back().message, CString(why.c_str()));
    vl::links::SetBluetoothBackend(previous);
}

} // namespace
