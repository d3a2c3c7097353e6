// Construction inspection as the store paths see it, answered by the
// application: its setting and its inspection manager.
#include "ConstInspManager.h"
#include "InspectionServices.h"
#include "ServiceAdapters.h"
#include "VeltranoApp.h"

namespace {

// Passes store-path calls on to the inspection manager, which the methods get from Manager().
// While inspection is off that is null: the closing and info calls then do nothing, and the calls
// with a result return 0 or an empty id.
class CAppInspectionServices : public CInspectionServices {
public:
    // 1 needs both the setting and an existing manager, not the setting alone.
    int IsEnabled() override { return Manager() ? 1 : 0; }
    int EnsureCurrentEvent(int requireCode) override
    {
        ConstInspManager* manager = Manager();
        return manager ? manager->EnsureCurrentEvent(requireCode) : 0;
    }
    CString GetCurrentEventId() override
    {
        ConstInspManager* manager = Manager();
        const ConstInspEvents* events = manager ? manager->GetEvents() : nullptr;
        // An empty id covers three cases: there is no active manager, the manager has no event
        // list, or no event is current.
        return events && events->GetCurrent() ? events->GetCurrent()->GetId() : CString();
    }
    int StorePoint(Pnt& point, G2DataStatistics* statistics) override
    {
        ConstInspManager* manager = Manager();
        return manager ? manager->StorePoint(point, statistics) : 0;
    }
    void CloseFigureOnly(FigInfo* figure) override
    {
        if (ConstInspManager* manager = Manager())
            manager->CloseFigureOnly(figure);
    }
    void CloseFigureWithHeightVolume(FigInfo* figure) override
    {
        if (ConstInspManager* manager = Manager())
            manager->CloseFigureWithHeightVolume(figure);
    }
    void CloseFigureWithSurfaceVolume(FigInfo* figure) override
    {
        if (ConstInspManager* manager = Manager())
            manager->CloseFigureWithSurfaceVolume(figure);
    }
    void ShowFigureInfo(FigInfo* figure, const CString& text) override
    {
        if (ConstInspManager* manager = Manager())
            manager->ShowFigureInfo(figure, text);
    }

private:
    // The manager while the feature is on; null otherwise.
    static ConstInspManager* Manager()
    {
        // Asked anew on every call, so switching the setting takes effect with the next call and
        // no manager pointer is kept here.
        CVeltranoApp* app = GetVeltranoApp();
        return app && app->IsConstInspEnabled() ? app->GetConstInspManager() : nullptr;
    }
};

} // namespace

void InstallInspectionServices()
{
    static CAppInspectionServices services;
    InspectionServices::Install(&services);
}
