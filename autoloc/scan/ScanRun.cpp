/*
 * A loop shows one page at a time and lets its result pick the next: back goes one step down, any
 * other result one step on, and the loop ends at back on the settings or next on the control page.
 * The pages and the driver share one CScanParameters. Its result must be written out before it is
 * reset, and the driver must let go of it before it goes out of scope.
 */
#include "ScanRun.h"

#include "LoadStr.h"
#include "RawScanRecord.h"
#include "ScanCompleteDlg.h"
#include "ScanControlDlg.h"
#include "ScanDriver.h"
#include "ScanExtentsDlg.h"
#include "ScanManualDlg.h"
#include "ScanParameters.h"
#include "ScanPrompt.h"
#include "ScanSettingsDlg.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

namespace {

constexpr UINT kNotOnThisDevice = 70884;
constexpr UINT kNoResultTitle = 70885;
// A page's result 1 is its first button: back.
constexpr int kBack = 1;

enum Page { SettingsPage = 0, AreaPage = 1, ControlPage = 2 };

// The finished scan: its records into the raw file, then the completion
// page with the instrument's file name.
void FinishScan(CVLBaseApp& app, CScanParameters& scan, CScanDriver* driver)
{
    // FinishScan runs only on a ready result, which ToRawRecord needs. The raw file comes first,
    // so the record is written whatever the driver's status turns out to be.
    if (CTDSRaw* raw = app.GetZIRRaw())
        raw->WriteScan(scan.ToRawRecord());
    CString status;
    if (driver && driver->GetStatusText(&status) == 1) {
        CScanCompleteDlg complete;
        complete.Init(app.GetT2(), app.GetProjectFolder(), status);
        complete.DoModal();
    } else {
        ShowScanPrompt(kNoResultTitle, status);
    }
}

} // namespace

void RunScanWizard(CScanParameters* projectParameters)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || !projectParameters)
        return;
    if (app->GetDeviceType() == kNoScanDeviceType) {
        ShowScanPrompt(CString(L"Veltrano"), CString(CLoadStr(kNotOnThisDevice)));
        return;
    }
    CScanParameters scan(*projectParameters);
    T2* t2 = app->GetT2();
    CScanDriver* driver = t2 ? CScanDriver::Of(*t2) : nullptr;
    // The page objects outlive the loop, so going back shows the same object again, with the
    // record handed over anew before each DoModal.
    CScanSettingsDlg settings;
    CScanExtentsDlg extents;
    CScanManualDlg partialDome;
    CScanControlDlg control(driver);
    int page = SettingsPage;
    for (bool running = true; running;) {
        switch (page) {
        case SettingsPage:
            settings.SetParameters(&scan, 0);
            if (settings.DoModal() == kBack)
                running = false;
            else
                page = AreaPage;
            break;
        case AreaPage: {
            INT_PTR result;
            if (scan.GetType() == CScanParameters::TypePartialDome) {
                partialDome.SetParameters(&scan);
                result = partialDome.DoModal();
            } else {
                extents.SetParameters(&scan);
                result = extents.DoModal();
            }
            page = result == kBack ? SettingsPage : ControlPage;
            break;
        }
        default:
            control.SetParameters(&scan);
            if (control.DoModal() == kBack)
                page = AreaPage;
            else
                running = false;
            break;
        }
    }
    if (scan.IsResultReady())
        FinishScan(*app, scan, driver);
    // The driver no longer points at the copy that is about to go.
    if (driver && driver->GetParameters() == &scan)
        driver->SetParameters(nullptr);
    // Resetting before the copy back keeps a finished result out of the project's record, where
    // the next run's IsResultReady would take it for its own.
    scan.ResetResult();
    *projectParameters = scan;
}
