// The receiver's state the coordinate chain converts the fixes with: the
// received RTCM transformation messages and the echo sounder's depth.
#include "G2.h"

// Returns 0 when the configuration does not use RTCM transformation, 1 when it does but there is
// no driver or its data link is not set up, and 2 when the answers are filled in. Results 0 and 1
// leave both outputs untouched, so read them only after 2. Either pointer may be null.
int G2::GetRtcmTransformationState(RtcmSwitches* switches, const CRTCMTransformaitonMessages** messages)
{
    if (m_Config.UsesRTCMTransformation() != 1)
        return 0;
    G2Base* driver = m_pDriver;
    if (!driver || driver->GetDataLinkSetUp() != 1)
        return 1;
    if (switches) {
        const auto& profile = m_Config.GetActiveProfile()->RTCMTransformation;
        switches->UseTransformation = profile.UseTransformation == 1;
        switches->UseProjection = profile.UseProjection == 1;
        switches->UseGeoid = profile.UseGeoid == 1;
    }
    if (messages)
        *messages = driver->GetRtcmTransformationMessages();
    return 2;
}

bool G2::GetSounderDepth(double* depth, int* applyWaterElevation, double* waterElevation)
{
    G2Base* driver = m_pDriver;
    DepthSounder* sounder = driver ? driver->GetDepthSounder() : nullptr;
    double metres = 0.0;
    CString text;
    int status = 0;
    // The order matters: the null test must come before the calls. Failure leaves the outputs as
    // they were.
    if (!sounder || !sounder->IsRunning() || sounder->GetDepth(&metres, &text, &status) != 1)
        return false;
    const structProfileG2* profile = m_Config.GetActiveProfile();
    if (depth)
        *depth = metres;
    // Without an active profile the depth still counts, with the water elevation reported as off
    // and 0.0.
    if (applyWaterElevation)
        *applyWaterElevation = profile ? profile->DepthSounder.WaterElevationApply : 0;
    if (waterElevation)
        *waterElevation = profile ? profile->DepthSounder.WaterElevationValue : 0.0;
    return true;
}
