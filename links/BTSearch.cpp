// The Bluetooth device search the user runs from the device list: inquiry,
// the list of devices found (with a button to search again), then the device
// dialog to name the picked device and give its PIN.
#include "GPSSerial.h"

#include "BTDeviceCollection.h"
#include "App.h"
#include "BTDeviceDlg.h"
#include "BluetoothBackend.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "ProgressWnd.h"
#include "Prompt.h"

namespace {
enum : UINT {
    IDS_SEARCHING = 16078,
    IDS_SEARCH_TITLE = 27086,
    IDS_NONE_FOUND = 27088,
    IDS_SEARCH_FAILED = 27089,
    IDS_FOUND_TITLE = 27090,
    IDS_SEARCH_AGAIN = 27091,
};
enum : int { IDI_OK = 594, IDI_OK_DISABLED = 628, IDI_DEVICE = 594 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;

void Tell(CWnd* parent, const CString& text)
{
    CPrompt prompt(CString(CLoadStr(IDS_SEARCH_TITLE)), parent, kPromptSound, 0);
    prompt.ShowOk(text, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

void Tell(CWnd* parent, UINT text)
{
    Tell(parent, CString(CLoadStr(text)));
}

// A failed search: why the stack cannot be used when that is known.
void TellFailed(CWnd* parent)
{
    const std::string why = vl::links::GetBluetoothBackend()->Unavailable();
    if (why.empty())
        Tell(parent, IDS_SEARCH_FAILED);
    else
        Tell(parent, CString(why.c_str()));
}
} // namespace

// Gives 1 with a new device in *device that the caller then owns, and 0 with *device null when the
// user cancels or a check fails. The device is not added to any collection here. The call blocks
// through inquiry, list and dialog.
int CGPSSerial::SearchBluetoothDevices(CBTDevice** device, int seconds, CProgressWnd* progress, CWnd* parent)
{
    if (!device)
        return 0;
    *device = nullptr;
    std::list<BTFoundDevice*> found;
    const BTFoundDevice* picked = nullptr;
    for (;;) {
        // Done in each round, as the progress window is hidden again after every inquiry.
        if (progress) {
            progress->SetText(CString(CLoadStr(IDS_SEARCHING)));
            progress->Show();
        }
        // Frees the results of the round before; the entries that pointed to them ended with that
        // round, and picked is still null whenever the loop repeats.
        ClearFoundDevices(found);
        int ok = 0;
        if (progress) {
            ok = DiscoverDevices(found, seconds);
            progress->Hide();
        } else {
            CWaitCursor wait;
            ok = DiscoverDevices(found, seconds);
        }
        // After either message the list opens all the same, empty, because its OK button is the
        // way to search again.
        if (!ok)
            TellFailed(parent);
        else if (found.empty())
            Tell(parent, IDS_NONE_FOUND);

        CMenu1Dlg list(parent);
        list.SetTitle(CLoadStr(IDS_FOUND_TITLE));
        list.SetButtonMode(kButtonsOkCancel);
        list.SetOkButton(CLoadStr(IDS_SEARCH_AGAIN), IDI_OK, IDI_OK_DISABLED);
        std::vector<const BTFoundDevice*> entries;
        for (const BTFoundDevice* f : found) {
            CString text;
            // Twelve hex digits with leading zeros: the address 0x1A2B3C4D5E is shown as
            // (001A2B3C4D5E).
            text.Format(L"%s\n(%012I64X)", static_cast<LPCTSTR>(f->m_Name), f->m_Address);
            if (list.AddItem(text, static_cast<int>(entries.size()), IDI_DEVICE, 0, 1) < 0)
                break;
            // Added after the list has taken the item, so that the action number equals the index
            // in entries.
            entries.push_back(f);
        }
        const int result = list.ShowMenu(1);
        if (result == CMenu1Dlg::RESULT_OK)
            continue;
        const int action = list.GetSelectedAction();
        if (result == CMenu1Dlg::RESULT_PICKED && action >= 0 && action < static_cast<int>(entries.size()))
            picked = entries[static_cast<std::size_t>(action)];
        break;
    }
    int result = 0;
    if (picked) {
        CString address;
        // Stored with the prefix, 14 characters for a 48-bit address and thus within kMaxAddress.
        address.Format(L"0x%012I64X", picked->m_Address);
        auto* fresh = new CBTDevice;
        if (fresh->SetValues(picked->m_Name, picked->m_Name, address, L"", L"", nullptr)) {
            CBTDeviceDlg dlg(parent);
            // The program's remembered devices are passed so that a user name already in use is
            // refused; when there are none, that comparison is left out.
            dlg.SetDevice(CBTDeviceDlg::MODE_ADD, fresh, CBTDeviceCollection::GetProgramDevices());
            CString userName, pin;
            if (dlg.DoModal() == IDOK) {
                dlg.GetValues(&userName, &pin);
                const CString name = fresh->Name, param = fresh->Param;
                if (fresh->SetValues(userName, name, address, pin, param, nullptr)) {
                    *device = fresh;
                    // Ownership has gone to the caller, and the delete below then does nothing. On
                    // the other paths it frees the unused device.
                    fresh = nullptr;
                    result = 1;
                }
            }
        }
        delete fresh;
    }
    // Has to wait until here, since picked points into this list.
    ClearFoundDevices(found);
    return result;
}
