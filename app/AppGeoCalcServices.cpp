// The geodetic calculator's saved choices, answered by the application.
#include "GeoCalcDlg.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

// Reads and writes two horizontal and two vertical choices held by the application object, which
// is looked up afresh on each call. Without an application both directions return quietly, so a
// caller should fill its variables before GetChoices.
class CAppGeoCalcServices : public CGeoCalcServices {
public:
    void GetChoices(CString* sourceKey, CString* targetKey, CString* sourceVert, CString* targetVert) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (!app)
            return;
        // Keys the dictionary does not know become the default system.
        if (sourceKey)
            *sourceKey = app->GetGeoCalcCoordSys1();
        if (targetKey)
            *targetKey = app->GetGeoCalcCoordSys2();
        if (sourceVert)
            *sourceVert = app->GetGeoCalcVert1();
        if (targetVert)
            *targetVert = app->GetGeoCalcVert2();
    }
    void SetChoices(LPCTSTR sourceKey, LPCTSTR targetKey, LPCTSTR sourceVert, LPCTSTR targetVert) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (!app)
            return;
        app->SetGeoCalcHorz1(sourceKey);
        app->SetGeoCalcHorz2(targetKey);
        app->SetGeoCalcVert1(sourceVert);
        app->SetGeoCalcVert2(targetVert);
        // One save after all four setters keeps the group together in the stored settings.
        app->SaveProgramSettings();
    }
};

} // namespace

void InstallGeoCalcServices()
{
    // Built on the first call and kept until the program ends, so the installed pointer stays
    // valid.
    static CAppGeoCalcServices services;
    GeoCalcServices::Install(&services);
}
