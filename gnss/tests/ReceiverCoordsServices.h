// The coordinate systems' questions about the receiver answered from the
// active GNSS manager, as the program answers them: for the tests that run
// a manager's converter beside a driver.
#pragma once

#include "CoordsServices.h"
#include "G2.h"

namespace gnsstest {

class ReceiverCoordsServices : public CCoordsServices {
public:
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
        return manager && out ? manager->GetCurrentData(*out) : 0;
    }
};

} // namespace gnsstest
