// The runners of the tolerance set page and of the radio set-up (the
// receiver radio page or the radio modem dialog).
#include "GPSProfilePages.h"

#include "GPSConfig.h"

#include "App.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSDlgRadio.h"
#include "GnssServices.h"
#include "PageGPSCfgRad.h"
#include "PageGPSCfgTol.h"

#include <algorithm>
#include <iterator>

namespace {

// Radio models whose settings the radio modem dialog reads from the modem.
constexpr int kModemRadios[] = {2, 8, 0x800, 0x1000, 0x10000, 0x40000, 0x80000, 0x1000000, 0x2000000, 0x4000000,
                                0x8000000};
// Compared as unsigned because 0x80210001 does not fit a signed 32-bit int.
constexpr unsigned kModemReceivers[] = {0x200001, 0x80210001, 0x100200};
constexpr int kRadioLink = 4;

} // namespace

// Validation, saving and the driver's elevation mask follow after Cancel as well as OK; only the
// return value tells them apart. The inner block destroys the page before any of that starts.
int CGPSProfilePages::ShowTolerancePage(int set, CWnd* parent)
{
    int result = 0;
    {
        CPageGPSCfgTol page(parent);
        page.SetConfig(&m_Config);
        result = page.Run(set) == IDOK ? 1 : 0;
    }
    m_Config.ValidateProfile();
    m_Config.SaveActiveProfile();
    GnssServices::Get().SaveSettings();
    G2* g2 = G2::GetActive();
    // The active manager may be working with another configuration. Its driver is called only when
    // it uses the one edited here.
    if (G2Base* driver = g2 && g2->GetConfig() == &m_Config ? g2->GetDriver() : nullptr) {
        CWaitCursor wait;
        driver->SetElevationMask();
    }
    return result;
}

int CGPSProfilePages::ShowRadioSetup(int kind, CWnd* parent)
{
    const structProfileG2& p = Profile();
    const int radio = p.Radio.Model;
    // Radio 0x2000 counts as a modem radio only while the correction port is not 2. On port 2 it
    // leads to the radio page, unless the receiver model is listed above.
    const bool modemRadio = std::find(std::begin(kModemRadios), std::end(kModemRadios), radio) != std::end(kModemRadios) ||
                            (radio == 0x2000 && p.Correction.Port.Port != 2);
    const bool modemReceiver = std::find(std::begin(kModemReceivers), std::end(kModemReceivers),
                                         static_cast<unsigned>(p.Model)) != std::end(kModemReceivers);
    // Kind 32 goes to the radio page whatever the radio and receiver are; the modem dialog is
    // considered for kind 4 alone.
    if (kind == kRadioLink && (modemRadio || modemReceiver)) {
        CGPSDlgRadio dialog(parent);
        return dialog.DoModal() == IDOK ? 1 : 0;
    }
    CPageGPSCfgRad page(parent);
    page.SetConfig(&m_Config);
    return page.Run(kind) == IDOK ? 1 : 0;
}
