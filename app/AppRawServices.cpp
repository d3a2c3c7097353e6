#include "AppRawServices.h"

#include "RawServices.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

class CAppRawServices : public CRawServices {
public:
    CString GetProjectName() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        return doc ? doc->GetProjectName() : CString();
    }
    int GetEncoding() override
    {
        const CVeltranoApp* app = GetVeltranoApp();
        return app && app->GetEncodingType() == 3 ? 3 : 2;
    }
    CSvPnts* GetPointStore() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetPnts() : nullptr;
    }
    // The traverse controller's station setup (false without an occupied
    // station).
    bool GetCurrentSetup(RawSetup& setup) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
        COrientate* orientation = traverse ? traverse->GetOrientation() : nullptr;
        const Pnt* station = orientation ? orientation->GetStationPnt() : nullptr;
        if (!station)
            return false;
        setup.station = *station;
        const Pnt* backsight = orientation->GetBacksightPnt();
        setup.hasBacksight = backsight != nullptr;
        if (backsight)
            setup.backsight = *backsight;
        if (orientation->m_AzimuthSet)
            setup.backsightAzimuth = orientation->m_BacksightAzimuth;
        if (orientation->m_ObservationSet) {
            setup.shot[0] = orientation->m_BacksightObs.m_HzAngle;
            setup.shot[1] = orientation->m_BacksightObs.m_VAngle;
            setup.shot[2] = orientation->m_BacksightObs.m_SlopeDist;
            setup.shot[3] = orientation->m_BacksightObs.m_TargetHeight;
        }
        return true;
    }
};

} // namespace

CRawServices* GetAppRawServices()
{
    static CAppRawServices services;
    return &services;
}
