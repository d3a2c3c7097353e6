// The coordinate-system dialogs' services, answered by the application.
#include "CoordsServices.h"
#include "G2.h"
#include "GeoSelectDlg.h"
#include "MenuApp.h"
#include "RawLocalisation.h"
#include "ServiceAdapters.h"
#include "TDSRaw.h"
#include "VeltranoApp.h"

namespace {

// Receiver questions go to the active G2 manager, while settings, menu and raw-file requests go to
// the application object. Both are looked up on every call, so a change of active manager takes
// effect at once and a missing object gives a null, zero or empty answer, or no action. The
// coordinate system chooser is the exception: it runs its own dialog, filled from the
// application's list.
class CAppCoordsServices : public CCoordsServices {
public:
    // The receiver's answers come from the active GNSS manager, the one
    // whose converter is CGPSPosition::GetActive().
    int GetRtcmTransformationState(RtcmSwitches* switches, const CRTCMTransformaitonMessages** messages) override
    {
        G2* manager = G2::GetActive();
        return manager ? manager->GetRtcmTransformationState(switches, messages) : 0;
    }
    bool GetSounderDepth(double* depth, int* applyWaterElevation, double* waterElevation) override
    {
        G2* manager = G2::GetActive();
        return manager && manager->GetSounderDepth(depth, applyWaterElevation, waterElevation);
    }
    int GetCurrentFix(G2Data* out) override
    {
        G2* manager = G2::GetActive();
        // A null out is caught here, before it is dereferenced, and gives 0 just as a missing
        // manager does.
        return manager && out ? manager->GetCurrentData(*out) : 0;
    }
    int GetLeapSeconds() override
    {
        G2* manager = G2::GetActive();
        // Without a manager the base class supplies the value, so the fallback is kept in one
        // place.
        return manager ? manager->m_GPSLeapSecondValue : CCoordsServices::GetLeapSeconds();
    }
    const CMagneticModel* GetMagneticModel() override
    {
        G2* manager = G2::GetActive();
        return manager ? manager->GetMagneticModel() : nullptr;
    }
    int SelectCoordinateSystem(const CString& message, const CString& key, int verticalType,
                               const CString& verticalName) override
    {
        CGeoSelectDlg dialog;
        // The selection has to be set before DoModal, since the dialog opens with it.
        dialog.SetSelection(0, message, GetCoordSysList(), key, verticalType, verticalName);
        if (dialog.DoModal() != IDOK)
            return 0;
        // Reached only after OK; cancelling returns 0 without applying the choice.
        dialog.ApplySelection();
        return 1;
    }
    CStringArray* GetCoordSysList() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // This is the application's own list, not a copy, so changes made through the pointer are
        // seen by its other users.
        return app ? app->GetCoordSysList() : nullptr;
    }
    void SetDatumHorz(LPCTSTR key) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetDatumHorz(key);
    }
    void SetDatumVert(int type, LPCTSTR name) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetDatumVert(type, name);
    }
    void SetProjectCoordSys(LPCTSTR key) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SetProjectCoordSys(key);
    }
    CString GetProjectCoordSys() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetProjectCoordSys() : CString();
    }
    CString GetDefaultCoordSys() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetDefaultCoordSys() : CString();
    }
    void GetDefaultVerticalDatum(int* type, CString* name) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Without an application neither output is written, so callers should initialise both.
        // Either pointer may be null when only the other value is wanted.
        if (!app)
            return;
        if (type)
            *type = app->m_DatumVertType;
        if (name)
            *name = app->GetVerticalDatumName();
    }
    void SaveProgramSettings() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->SaveProgramSettings();
    }
    void BackupUserCoordSys() override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->BackupUserCoordSys();
    }
    void ClearMenuPages() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->ClearPages();
    }
    void SetMenuSuspended(int suspended) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (CMenuApp* menu = app ? app->GetMenuApp() : nullptr)
            menu->m_Suspend = suspended;
    }
    void ResumeSuspendedMenu() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CMenuApp* menu = app ? app->GetMenuApp() : nullptr;
        // Only a flag of exactly 1 resumes the menu: after SetMenuSuspended(1) the first call
        // resumes it, and a second finds 0 and returns.
        if (!menu || menu->m_Suspend != 1)
            return;
        // Cleared before Resume, so that the menu is no longer marked as suspended while it
        // resumes.
        menu->m_Suspend = 0;
        menu->Resume();
    }
    int HasRawFile() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app && app->GetZIRRaw() ? 1 : 0;
    }
    // The heading goes in as a plain comment; the lines, like every comment
    // made while no file is set, wait for the next job header.
    void WriteRawSummary(const CString& heading, const std::vector<CString>& lines, const RawLocalisation& values,
                         const CString& datum) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
        // With no raw file object the whole summary is skipped without notice; HasRawFile lets a
        // caller find out beforehand.
        if (!raw)
            return;
        raw->WriteComment(heading);
        for (const CString& line : lines)
            raw->WriteCommentString(line);
        // The adjustment records follow the comment lines, so the readable summary comes ahead of
        // the values it describes. Only the vertical record takes the datum.
        raw->WriteHorizontalAdjustmentRecord(values);
        raw->WriteVerticalAdjustmentRecord(values, datum);
    }
};

} // namespace

void InstallCoordsServices()
{
    // The single instance lives until the program ends, so the pointer passed to Install does not
    // dangle.
    static CAppCoordsServices services;
    CoordsServices::Install(&services);
}
