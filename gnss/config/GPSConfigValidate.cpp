// Bringing the active profile into line with its receiver model, and the
// values derived from the active profile: antenna heights and the use of
// RTCM transformation messages.
#include "GPSConfig.h"

#include "GnssServices.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// 1 when every bit of the value is allowed.
bool Allowed(int value, int capabilities)
{
    // With value 6 and capabilities 4, bit 2 is left over and the answer is false. A value of 0
    // passes for any capabilities.
    return (value & ~capabilities) == 0;
}

} // namespace

void CGPSConfig::ValidateProfile()
{
    auto lock = LockActive();
    const GNSSModelRecord& m = m_ActiveModel;
    structProfileG2& p = m_ActiveProfile;
    // A fixed port overwrites the line settings, but Flow and the Bluetooth texts keep the
    // profile's values.
    if (m.FixedPort == 1) {
        p.Port.Port = m.DefaultPort;
        p.Port.Baud = m.DefaultBaud;
        p.Port.DataBits = m.DefaultDataBits;
        p.Port.StopBits = m.DefaultStopBits;
        p.Port.Parity = m.DefaultParity;
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (m.ReferenceIdCapable == 0 && app && app->GetInstrumentType() == kKindRover)
        p.Reference.ID = -1;
    if (m.LogFormats == 0 && GnssServices::Get().GetViewDebug() == 0)
        for (ProfileTolerance& t : p.Tolerances)
            t.PostProcess = 0;
    // Reference profiles get 8. Others keep an allowed solution, else take the first supported of
    // 0x8000, 2048 and 32: with SolutionTypes 40, a Solution of 2048 becomes 32.
    for (ProfileTolerance& t : p.Tolerances) {
        if (p.Mode == kKindReference)
            t.Solution = 8;
        else if (!Allowed(t.Solution, m.SolutionTypes))
            t.Solution = (m.SolutionTypes & 0x8000) ? 0x8000 : (m.SolutionTypes & 2048) ? 2048
                                                          : (m.SolutionTypes & 32)     ? 32
                                                                                       : 8;
    }
    if (p.PositionUpdateRate == 4 && !(m.UpdateRates & 4))
        p.PositionUpdateRate = 1;
    if (p.PositionUpdateRate == 2 && !(m.UpdateRates & 2))
        p.PositionUpdateRate = 1;
    // A listed antenna is kept only when its number is 100 or more; otherwise the model's first
    // antenna replaces it.
    bool antennaKept = false;
    for (int a : m.Antennas)
        if (a == p.Antenna.Model && a >= 100)
            antennaKept = true;
    if (!antennaKept) {
        // The offset selects a point on one particular antenna, so it returns to 0 along with the
        // model.
        p.Antenna.ModelOffset = 0;
        p.Antenna.Model = m.Antennas[0];
    }
    // This comes before the tests on modes 0x8000 and 4, so they see a mode the receiver allows,
    // or 1.
    if (!Allowed(p.Correction.Mode, m.LinkModes))
        p.Correction.Mode = 1;
    if (p.Correction.Mode == 0x8000) {
        p.RTCMTransformation.Enable = 0;
        p.Correction.Message = 2048;
    } else if (p.Correction.Mode == 4 && !Allowed(p.Radio.Model, m.RadioModels)) {
        p.Correction.Mode = 1;
    }
    if (!Allowed(p.Mobile.Mode, m.MobileModes)) {
        // The last supported bit wins: MobileModes 6 gives 4, and a mask without 2, 4 or 8 gives
        // 1.
        int mode = 1;
        for (int bit : {2, 4, 8})
            if (m.MobileModes & bit)
                mode = bit;
        p.Mobile.Mode = mode;
    }
}

double CGPSConfig::GetAntennaHeight(int kind) const
{
    ProfileAntenna a;
    {
        // The antenna settings are copied out so that the active profile's lock is released before
        // the catalogue's is taken.
        auto lock = LockActive();
        a = m_ActiveProfile.Antenna;
    }
    // The guard stays until the return because antenna and point refer to what the catalogue
    // handed out.
    auto guard = m_AntennaCatalogue.Lock();
    const ::Antenna* antenna =
        m_AntennaCatalogue.GetAntenna(a.Model, a.User0APCL1, a.User0OffsetDesc, a.User0OffsetVert, a.User0OffsetHorz);
    const AntennaOffset* point = antenna ? antenna->GetOffsetAt(a.ModelOffset) : nullptr;
    if (!point)
        return 0.0;
    const double h = a.Height;
    if (kind == 0)
        return h;
    if (kind != 1 && kind != 2)
        return 0.0;
    // The entered height is the slant side of a right triangle. With h = 2.0, a radius of 100 mm
    // and VerticalToArp 50, kind 2 gives 0.05 + sqrt(3.99), about 2.0475; kind 1 also adds
    // L1Offset.
    const double radius = point->RadiusFromAxis / 1000.0;
    const double d = h * h - radius * radius;
    // A height shorter than the radius forms no triangle, so the answer is 0.
    if (d < 0.0)
        return 0.0;
    // Squaring loses the sign of h; it is put back on the whole sum, so -2.0 gives the mirrored
    // result.
    const double sign = h < 0.0 ? -1.0 : 1.0;
    const double millimetres = point->VerticalToArp + (kind == 1 ? antenna->L1Offset : 0.0);
    return sign * (millimetres / 1000.0 + std::sqrt(d));
}

int CGPSConfig::UsesRTCMTransformation() const
{
    auto lock = LockActive();
    const auto& t = m_ActiveProfile.RTCMTransformation;
    // Enable alone is not enough: at least one of the three uses must also be set.
    return t.Enable == 1 && (t.UseProjection == 1 || t.UseGeoid == 1 || t.UseTransformation == 1) ? 1 : 0;
}
