#include "AppRawServices.h"

#include "Antenna.h"
#include "G2.h"
#include "GPSConfig.h"

#include "RawServices.h"
#include "T2.h"
#include "Transform.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// The driver's height kind that holds the instrument height.
constexpr int kInstrumentHeightKind = 4;

G2* ActiveGnss()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->GetG2() : nullptr;
}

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
    // The driver's instrument height (its kind-4 height, metres): the LS
    // record before a shot carries it, so that a replay of the raw file
    // computes the shot from the height it was measured with.
    double GetInstrumentHeight() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        T2* t2 = app ? app->GetT2() : nullptr;
        return t2 ? t2->GetTargetHeight(kInstrumentHeightKind) : 0.0;
    }
    // The GNSS profile's tolerance lines, written before a GNSS point when
    // they changed since the last ones.
    void WriteToleranceComments(CTDSRaw& raw) override
    {
        CVeltranoApp* app = GetVeltranoApp();
        if (G2* g2 = app ? app->GetG2() : nullptr)
            g2->GetConfig()->FormatToleranceText(raw);
    }
    // The GNSS profile's antenna from the catalogue, the user-defined one
    // with the surveyor's description and offsets, and the measuring point
    // its height is taken to.
    RawAntenna GetAntenna() override
    {
        RawAntenna raw;
        G2* g2 = ActiveGnss();
        const structProfileG2* profile = g2 ? g2->GetConfig()->GetActiveProfile() : nullptr;
        if (!profile)
            return raw;
        const ProfileAntenna& chosen = profile->Antenna;
        AntennaList& catalogue = g2->GetConfig()->GetAntennaList();
        const auto lock = catalogue.Lock();
        const Antenna* antenna = catalogue.GetAntenna(chosen.Model, chosen.User0APCL1, chosen.User0OffsetDesc,
                                                      chosen.User0OffsetVert, chosen.User0OffsetHorz);
        if (!antenna)
            return raw;
        raw.found = true;
        raw.name = antenna->DisplayName;
        raw.description = antenna->DisplayName;
        raw.igsName = antenna->NgsRecord.Left(20).TrimRight();
        raw.l1Mm = antenna->L1Offset;
        raw.l2Mm = antenna->L2Offset;
        if (const AntennaOffset* point = antenna->GetOffsetAt(chosen.ModelOffset)) {
            raw.hasReferencePoint = true;
            raw.arpVerticalMm = point->VerticalToArp;
            raw.arpHorizontalMm = point->RadiusFromAxis;
            if (antenna->UserEditable && !point->PointDescription.IsEmpty())
                raw.description = point->PointDescription;
        }
        return raw;
    }
    // The long text of the solution type, as the GNSS bar names it.
    CString GetSolutionTypeText(int solutionType) override
    {
        CString text;
        if (G2* g2 = ActiveGnss())
            g2->GetSolutionTypeText(text, static_cast<unsigned>(solutionType), 1);
        return text;
    }
    // The job localisation of the HA and VA records.
    RawLocalisation GetLocalisation() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CTransform* transform = app ? app->GetTransform() : nullptr;
        return transform ? transform->GetRawLocalisation() : RawLocalisation();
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
