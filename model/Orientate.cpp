/*
 * Keeps the station and backsight of an instrument setup as pointers into the project's point
 * store and derives from them the angle that turns circle readings into azimuths. Ids are resolved
 * once, when set; coordinates are read through the pointers on each query.
 * GetOrientationCorrection works with the stored azimuth, so moved points count only after
 * ComputeBacksightAzimuth, which a successful IsComplete also runs.
 */
#include "Orientate.h"

#include "CgPoint.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// Instrument kinds of total stations: two total-station kinds and the
// layout kind with a laser device.
bool IsTotalStationKind(int kind)
{
    return kind == 2 || kind == 3 || kind == 256;
}

CgPoint* LookUp(const CString& id)
{
    if (id.IsEmpty())
        return nullptr;
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindPoint(id) : nullptr;
}

const Pnt* CopyOf(CgPoint* point, Pnt& copy)
{
    if (!point)
        return nullptr;
    point->getPnt(copy);
    return &copy;
}

int SameId(const CgPoint* point, const CString& id)
{
    if (!point)
        return 0;
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || !IsTotalStationKind(app->GetInstrumentType()))
        return 0;
    return point->getNameRef() == id ? 1 : 0;
}

// An angle in degrees brought into [0, 360).
double OneTurn(double degrees)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr)
        return util->NormalizeAngle(degrees, 6);
    // fmod keeps the sign of its argument: -30 stays -30 and is lifted to 330 below.
    double value = std::fmod(degrees, 360.0);
    if (value < 0.0)
        value += 360.0;
    // A tiny negative such as -1e-20 plus 360 rounds to exactly 360.0, which lies outside the
    // half-open range.
    return value >= 360.0 ? 0.0 : value;
}

} // namespace

void COrientate::Reset()
{
    m_pStation = nullptr;
    m_pBacksight = nullptr;
    m_AzimuthSet = 0;
    m_ObservationSet = 0;
    m_HeightSet = 0;
}

void COrientate::SetStationPoint(const CString& id)
{
    m_pStation = LookUp(id);
}

void COrientate::SetBacksightPoint(const CString& id)
{
    m_pBacksight = LookUp(id);
}

const Pnt* COrientate::GetStationPnt() const
{
    return CopyOf(m_pStation, m_StationPnt);
}

const Pnt* COrientate::GetBacksightPnt() const
{
    return CopyOf(m_pBacksight, m_BacksightPnt);
}

int COrientate::IsStationPoint(const CString& id) const
{
    return SameId(m_pStation, id);
}

int COrientate::IsBacksightPoint(const CString& id) const
{
    return SameId(m_pBacksight, id);
}

void COrientate::ComputeBacksightAzimuth()
{
    if (!m_pStation || !m_pBacksight)
        return;
    const double direction = m_pStation->Direction(*m_pBacksight);
    // Without a direction the previous azimuth stands, so the sentinel never enters the
    // correction.
    if (direction == Pnt::kUnset)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    m_BacksightAzimuth = util ? util->ApplyDirectionConvention(direction) : direction;
}

double COrientate::GetOrientationCorrection() const
{
    // Azimuth 10, circle 200 and vertical angle 270 give -190, then -10 with the half turn, and
    // 350 as the result.
    double correction = m_BacksightAzimuth - m_BacksightObs.m_HzAngle;
    // A face-II backsight reads half a turn away from its face-I reading.
    if (m_BacksightObs.m_VAngle > 180.0)
        correction += 180.0;
    return OneTurn(correction);
}

int COrientate::IsComplete(int requireObservation)
{
    if (!m_pStation || m_AzimuthSet != 1 || m_HeightSet != 1)
        return 0;
    if (requireObservation == 1 && m_ObservationSet != 1)
        return 0;
    // With both points present this replaces an azimuth entered by hand; without a backsight point
    // the entered one stays.
    ComputeBacksightAzimuth();
    return 1;
}
