/*
 * Shared helpers for the profile pages: they reach the program's objects through the application
 * and wrap common control handling. Lookups return null, and control helpers do nothing or return
 * a fallback, when something on the way is absent, so pages can chain them without testing each
 * step.
 */
#include "ProfilePageSupport.h"

#include "BTDeviceCollection.h"
#include "ControlsList.h"
#include "G2.h"
#include "GPSConfig.h"
#include "GnssServices.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

namespace gnsspage {

CGPSConfig* ProgramConfig()
{
    CVLBaseApp* app = GetVLBaseApp();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 ? g2->GetConfig() : nullptr;
}

// Yields the manager only if config is the very object it owns, compared by address. A separate
// copy gives null, and IsOnline then reports 0 for it.
G2* ManagerOf(const CGPSConfig* config)
{
    CVLBaseApp* app = GetVLBaseApp();
    G2* g2 = app ? app->GetG2() : nullptr;
    return g2 && config && g2->GetConfigConst() == config ? g2 : nullptr;
}

int IsOnline(const CGPSConfig* config)
{
    G2* g2 = ManagerOf(config);
    return g2 && g2->IsReceiverOnline() ? 1 : 0;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CBTDeviceCollection* RememberedDevices()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    return settings ? settings->GetBTDeviceCollection() : CBTDeviceCollection::GetProgramDevices();
}

UINT TemplateFor(UINT portrait, UINT landscape)
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? landscape : portrait;
}

// Validation runs first so that its result is what gets saved. With a null config the settings are
// still saved.
void ValidateAndSave(CGPSConfig* config)
{
    if (config)
        config->ValidateProfile();
    GnssServices::Get().SaveSettings();
}

// Null if the control is missing or its window object is not a CComboBox; the list helpers below
// accept that null.
CComboBox* Combo(CWnd* dialog, int id)
{
    return dialog ? dynamic_cast<CComboBox*>(dialog->GetDlgItem(id)) : nullptr;
}

int AddEntry(CComboBox* combo, const CString& text, long data)
{
    if (!combo)
        return -1;
    const int index = combo->AddString(text);
    if (index >= 0)
        combo->SetItemData(index, static_cast<DWORD_PTR>(data));
    return index;
}

// Clears the selection when no entry carries the value, so the list never shows a stale choice.
int SelectData(CComboBox* combo, long data)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<long>(combo->GetItemData(i)) == data) {
            combo->SetCurSel(i);
            return i;
        }
    combo->SetCurSel(-1);
    return -1;
}

// The caller picks the fallback because -1 can be real entry data, as with PORT_BLUETOOTH.
long SelectedData(CComboBox* combo, long fallback)
{
    const int at = combo ? combo->GetCurSel() : -1;
    return at >= 0 ? static_cast<long>(combo->GetItemData(at)) : fallback;
}

void Show(CWnd* dialog, int id, bool show)
{
    if (CWnd* w = dialog ? dialog->GetDlgItem(id) : nullptr)
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dialog, int id, bool enable)
{
    if (CWnd* w = dialog ? dialog->GetDlgItem(id) : nullptr)
        w->EnableWindow(enable ? TRUE : FALSE);
}

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

void TellUser(const CString& title, CWnd* parent, const CString& message)
{
    CPrompt prompt(title, parent, 4, 0);
    prompt.ShowOk(message, CString(), nullptr, 594, 628);
}

} // namespace gnsspage
