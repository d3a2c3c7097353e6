// The time-dependent Helmert step of the localisation.
#include "Transform.h"

#include "G2.h"
#include "G2Data.h"
#include "G2Time.h"
#include "GPSPosition.h"
#include "WinTime.h"

#include <cmath>
#include <memory>

namespace {

const double kDaysToYears = 0.0027397260273972603;   // 1/365, also in leap years
const double kDegreesToRadians = 3.14159265358979323846 / 180.0;

} // namespace

double CTransHelmert::CurrentEpoch()
{
    COleDateTime when;
    bool haveFix = false;
    if (G2* manager = G2::GetActive()) {
        auto data = std::make_unique<G2Data>();
        if (manager->GetCurrentData(*data) == 1) {
            when = data->m_Position.GetTime();
            // A snapshot before the receiver's first dated fix holds the GPS
            // epoch (or no date): the clock's date then, not 1980 or year -1,
            // which would move the position by decades of rates.
            haveFix = when.GetStatus() == COleDateTime::valid && !(when == G2GpsEpoch());
        }
    }
    if (!haveFix)
        when = COleDateTime::GetCurrentTime();
    const int year = when.GetYear();
    const int day = when.GetDayOfYear();
    return year + (day < 0 ? 0 : day) * kDaysToYears;
}

int CTransHelmert::Apply(double& latitude, double& longitude, double& height, int direction,
                         CGPSPosition& converter) const
{
    return ApplyAt(CurrentEpoch(), latitude, longitude, height, direction, converter);
}

int CTransHelmert::ApplyAt(double epoch, double& latitude, double& longitude, double& height, int direction,
                           CGPSPosition& converter) const
{
    double x = 0.0, y = 0.0, z = 0.0;
    if (converter.GeodeticToCartesian(latitude, longitude, height, &x, &y, &z) != CGPSPosition::CONVERTED)
        return 2;
    const double dt = epoch - ReferenceEpoch;
    const double w = direction == 1 ? -1.0 : 1.0;
    const double rx = (Rx + RateRx * dt) * w * kDegreesToRadians;
    const double ry = (Ry + RateRy * dt) * w * kDegreesToRadians;
    const double rz = (Rz + RateRz * dt) * w * kDegreesToRadians;
    const double k = (Scale + RateScale * dt) * w + 1.0;
    const double tx = (Tx + RateTx * dt) * w;
    const double ty = (Ty + RateTy * dt) * w;
    const double tz = (Tz + RateTz * dt) * w;
    // Coordinate-frame rotations.
    const double x2 = k * (x + rz * y - ry * z) + tx;
    const double y2 = k * (-rz * x + y + rx * z) + ty;
    const double z2 = k * (ry * x - rx * y + z) + tz;
    double la = 0.0, lo = 0.0, h = 0.0;
    if (converter.CartesianToGeodetic(x2, y2, z2, &la, &lo, &h) != CGPSPosition::CONVERTED)
        return 2;
    latitude = la;
    longitude = lo;
    height = h;
    return 0;
}

int CTransform::ApplyHelmert(double& latitude, double& longitude, double& height, int direction,
                             CGPSPosition* converter) const
{
    if (m_Method != METHOD_HELMERT)
        return 0;
    if (!converter) {
        G2* manager = G2::GetActive();
        converter = manager ? manager->GetPosition() : nullptr;
    }
    if (!converter)
        return 2;
    return m_Helmert.Apply(latitude, longitude, height, direction, *converter);
}
