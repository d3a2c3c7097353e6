// The runners of the profile pages (the model and communication, antenna,
// reference limits and automatic recording pages), the quick choice of the
// tolerance set in use, the configuration menu and the correction link
// editor.
#include "GPSProfilePages.h"

#include "GPSConfig.h"

#include "App.h"
#include "DepthSounderDlg.h"
#include "G2.h"
#include "GPSDlgLinkInfo.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "PageGPSCfgAnt.h"
#include "PageGPSCfgAuto.h"
#include "PageGPSCfgLnk.h"
#include "PageGPSCfgRef.h"
#include "PageGPSCfgSen.h"
#include "ProfilePageSupport.h"
#include "SettingsXML.h"
#include "VLBaseApp.h"

#include <atomic>

namespace {

enum : UINT {
    IDS_TOLERANCE_TITLE = 26528,
    IDS_MENU_TITLE = 26514,
    IDS_RECEIVER = 26515,
    IDS_TOLERANCE_SET = 26516,
    IDS_AUTO_RECORD = 26517,
    IDS_ANTENNA = 26519,
    IDS_REFERENCE = 26524,
    IDS_TOLERANCE_IN_USE = 26513,
    IDS_ECHO_SOUNDER = 16803,
    IDS_CLOSE = 26296,
};
enum : int { kIconInUse = 594, kIconOther = 561 };
enum : int { kElevationMaskOperation = 13 };

// Set while the correction link page is open, for the whole program.
std::atomic<int> g_LinkEditorOpen{0};

// Demo profiles count as rovers here, so they get the tolerance and automatic recording rows of
// the configuration menu as well.
bool IsRoverKind(int mode)
{
    return mode == CGPSConfig::kKindRover || mode == CGPSConfig::kKindDemo;
}

int AdminMode()
{
    return GnssServices::Get().IsAdminMode(1);
}

} // namespace

// Looks the active profile up on each call. Code that lets a page run in between should ask again
// rather than hold on to the reference.
structProfileG2& CGPSProfilePages::Profile()
{
    return *m_Config.GetActiveProfile();
}

int CGPSProfilePages::ShowSensorPage(CWnd* parent)
{
    CPageGPSCfgSen page(parent);
    page.SetConfig(&m_Config);
    return page.DoModal() == IDOK ? 1 : 0;
}

// The antenna page writes to the profile while it is open, and its Cancel writes the old antenna
// back. The profile is therefore validated and saved whatever the answer was; the result only
// tells the caller whether OK was chosen.
int CGPSProfilePages::ShowAntennaPage(CWnd* parent)
{
    CPageGPSCfgAnt page(parent);
    page.SetConfig(&m_Config);
    const int result = page.DoModal() == IDOK ? 1 : 0;
    gnsspage::ValidateAndSave(&m_Config);
    return result;
}

int CGPSProfilePages::ShowReferencePage(CWnd* parent)
{
    CPageGPSCfgRef page(parent);
    page.SetConfig(&m_Config);
    const int result = page.DoModal() == IDOK ? 1 : 0;
    gnsspage::ValidateAndSave(&m_Config);
    return result;
}

int CGPSProfilePages::ShowAutoRecordPage(CWnd* parent)
{
    CPageGPSCfgAuto page(parent);
    page.SetConfig(&m_Config);
    const int result = page.DoModal() == IDOK ? 1 : 0;
    gnsspage::ValidateAndSave(&m_Config);
    return result;
}

// Each menu item carries its set index as its action, so the picked action can be stored as
// Selected_Tolerance without translation. Picking the set already in use is not filtered out: it
// saves, runs the driver operation and returns 1 like any other pick.
int CGPSProfilePages::ChooseTolerance(CWnd* parent)
{
    CMenu1Dlg page(parent);
    page.SetTitle(CLoadStr(IDS_TOLERANCE_TITLE));
    page.SetHelpTopic(L"Tolerance_Modes.htm");
    for (int n = 0; n < structProfileG2::kToleranceSets; ++n)
        page.AddItem(Profile().Tolerances[n].Description, n,
                     n == Profile().Selected_Tolerance ? kIconInUse : kIconOther, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return 0;
    const int picked = page.GetSelectedAction();
    // The action becomes an index into Tolerances, so anything outside 0 to kToleranceSets - 1 is
    // dropped before the profile is touched.
    if (picked < 0 || picked >= structProfileG2::kToleranceSets)
        return 0;
    // The profile changes before the driver is called, so the operation below runs with the new
    // set already selected. Without a manager or driver the choice is still stored and saved.
    m_Config.ChangeActiveProfile([picked](structProfileG2& p) { p.Selected_Tolerance = picked; });
    GnssServices::Get().SaveSettings();
    G2* g2 = gnsspage::ManagerOf(&m_Config);
    if (G2Base* driver = g2 ? g2->GetDriver() : nullptr)
        driver->RunOperation(kElevationMaskOperation, L"");
    return 1;
}

// Builds a new menu on each pass, because the page run in the previous pass may have changed the
// profile or the connection, and both decide which rows appear. For example, an offline reference
// profile gets action 0 (if the variant flag is 0), 5 and 6, while a demo profile gets 1 to 4, 6
// and 7, plus 9 when online. The loop ends when the user goes back or when the sensor page has
// brought the receiver online.
int CGPSProfilePages::ShowConfigMenu(CWnd* parent)
{
    CGnssServices& services = GnssServices::Get();
    m_Config.ValidateProfile();
    for (;;) {
        const structProfileG2& p = Profile();
        const int online = gnsspage::IsOnline(&m_Config);
        CMenu1Dlg page(parent);
        page.SetTitle(CLoadStr(IDS_MENU_TITLE));
        page.SetCancelButton(CLoadStr(IDS_CLOSE));
        page.SetHelpTopic(p.Mode == CGPSConfig::kKindReference ? L"gps_configuration_reference_.htm"
                                                   : L"gps_configuration_rover_.htm");
        if (p.Mode != CGPSConfig::kKindDemo && !online && services.GetVariantFlag(0) == 0)
            page.AddItem(CString(CLoadStr(IDS_RECEIVER)), 0, 2913, 0, 1);
        if (IsRoverKind(p.Mode)) {
            for (int n = 0; n < structProfileG2::kToleranceSets; ++n) {
                CString text = CString(CLoadStr(IDS_TOLERANCE_SET)) + L"\n[" + p.Tolerances[n].Description + L"]";
                // Actions 1 to 3 stand for sets 0 to 2, and the switch below subtracts 1 again.
                // Action 4 is already taken by the quick choice, so a fourth set would need new
                // numbers.
                page.AddItem(text, 1 + n, 3513 + n, 0, 1);
            }
            const int inUse = p.Selected_Tolerance;
            CString text;
            text.Format(CString(CLoadStr(IDS_TOLERANCE_IN_USE)), p.GetTolerance().Description.GetString());
            // Shows the same icon as the row of the set in use: index 2 gives 3515. An index
            // outside the sets falls back to 3000.
            page.AddItem(text, 4, inUse >= 0 && inUse < structProfileG2::kToleranceSets ? 3513 + inUse : 3000, 0, 1);
        }
        if (p.Mode == CGPSConfig::kKindReference)
            page.AddItem(CString(CLoadStr(IDS_REFERENCE)), 5, 3000, 0, 1);
        page.AddItem(CString(CLoadStr(IDS_ANTENNA)), 6, 3505, 0, 1);
        if (IsRoverKind(p.Mode))
            page.AddItem(CString(CLoadStr(IDS_AUTO_RECORD)), 7, 3244, 0, 1);
        if (p.Mode != CGPSConfig::kKindReference && online)
            page.AddItem(CString(CLoadStr(IDS_ECHO_SOUNDER)), 9, 397, 0, 1);
        if (services.GetViewDebug() != 0)
            page.AddItem(L"Modem (Debug Only)", 10, 0, 0, 1);
        if (page.ShowMenu(0) == CMenu1Dlg::RESULT_BACK)
            return 0;
        const int action = page.GetSelectedAction();
        bool close = false;
        switch (action) {
        case 0:
            ShowSensorPage(parent);
            // Compares the state taken before the page opened with the state now, so the menu
            // closes only when this visit made the connection. The closing itself waits until the
            // profile has been saved below the switch.
            close = !online && gnsspage::IsOnline(&m_Config);
            break;
        case 1:
        case 2:
        case 3:
            // Without administrator mode the choice opens nothing, and the menu simply comes back.
            // The reference page in case 5 is guarded the same way.
            if (AdminMode())
                ShowTolerancePage(action - 1, parent);
            break;
        case 4:
            ChooseTolerance(parent);
            break;
        case 5:
            if (AdminMode())
                ShowReferencePage(parent);
            break;
        case 6:
            ShowAntennaPage(parent);
            break;
        case 7:
            ShowAutoRecordPage(parent);
            break;
        // The manager, driver, application and settings store can each be absent; every lookup
        // then hands the dialog a null pointer instead of being dereferenced. The sounder settings
        // are passed as a pointer into the active profile, not as a copy.
        case 9: {
            G2* g2 = gnsspage::ManagerOf(&m_Config);
            CVLBaseApp* app = GetVLBaseApp();
            CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
            CDepthSounderDlg sounder(&Profile().DepthSounder,
                                     g2 && g2->GetDriver() ? g2->GetDriver()->GetDepthSounder() : nullptr,
                                     store ? store->GetBTDeviceCollection() : nullptr, store,
                                     app ? app->GetT2() : nullptr, parent);
            sounder.DoModal();
            break;
        }
        case 10:
            EditCorrectionLink(0, parent);
            break;
        default:
            break;
        }
        // Runs after every choice, including those whose page has already saved, so changes made
        // by the sensor page or the sounder dialog are stored too.
        gnsspage::ValidateAndSave(&m_Config);
        if (close)
            return 1;
    }
}

int CGPSProfilePages::EditCorrectionLink(int stopLinkFirst, CWnd* parent)
{
    int expected = 0;
    // Only the caller that turns the flag from 0 to 1 goes on; a second one gets 0 at once, with
    // no page shown and the link untouched. Testing and setting in one atomic step keeps two
    // callers from both seeing 0.
    if (!g_LinkEditorOpen.compare_exchange_strong(expected, 1))
        return 0;
    m_Config.ValidateProfile();
    G2* g2 = gnsspage::ManagerOf(&m_Config);
    G2Base* driver = g2 ? g2->GetDriver() : nullptr;
    if (stopLinkFirst == 1 && driver && driver->GetDataLinkSetUp() == 1) {
        CWaitCursor wait;
        // The set-up mark is cleared only when the driver reports that the link stopped; otherwise
        // it stays as it was.
        if (driver->StopDataLink() == 1)
            driver->SetDataLinkSetUp(0);
    }
    CPageGPSCfgLnk page(parent);
    page.SetConfig(&m_Config);
    const INT_PTR result = page.DoModal();
    // Released as soon as the page closes, so the information list opened below does not block
    // another link editor.
    g_LinkEditorOpen = 0;
    // Cancel returns 0. OK without the RTCM transformation returns 1 here and skips the
    // information list, which follows only when Enable is 1.
    if (result != IDOK || Profile().RTCMTransformation.Enable != 1)
        return result == IDOK ? 1 : 0;
    // The page may have connected or let go of the receiver.
    if (G2Base* now = g2 ? g2->GetDriver() : nullptr)
        now->GetRtcmTransformationMessages()->Reset();
    CGPSDlgLinkInfo info(parent);
    info.Run(Profile().Correction.Mode, m_Config.UsesRTCMTransformation());
    return 1;
}
