// What the COGO tools ask of the application: its calculation log and its
// kept area calculation dialog.
#include "CogoServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

class CAppCogoServices : public CCogoServices {
public:
    void AppendCogoLog(LPCTSTR report) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->AppendCogoLog(report);
    }
    CAreaCalcDlg* GetAreaCalcDlg() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetAreaCalcDlg() : nullptr;
    }
};

} // namespace

void InstallCogoServices()
{
    static CAppCogoServices services;
    CogoServices::Install(&services);
}
