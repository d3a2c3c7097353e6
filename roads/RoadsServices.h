// What the road screens ask of the rest of the program beyond the staking
// manager: the menu system that handed over to the road list. The
// application installs its answers at start-up (ServiceSlot); without them
// there is no menu to resume.
#pragma once

#include "ServiceSlot.h"

class CRoadsServices {
public:
    CRoadsServices() = default;
    CRoadsServices(const CRoadsServices&) = delete;
    CRoadsServices& operator=(const CRoadsServices&) = delete;
    virtual ~CRoadsServices() = default;

    // The road list closed: the menu that handed over to it may run again
    // (its suspended flag is cleared).
    virtual void ClearMenuSuspended() {}
};

using RoadsServices = ServiceSlot<CRoadsServices>;
