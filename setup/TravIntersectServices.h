// What the traverse and intersection bar asks of the application: the
// project's calculation log. The application installs its answer at start-up
// (ServiceSlot); without it nothing is logged.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CTravIntersectServices {
public:
    CTravIntersectServices() = default;
    CTravIntersectServices(const CTravIntersectServices&) = delete;
    CTravIntersectServices& operator=(const CTravIntersectServices&) = delete;
    virtual ~CTravIntersectServices() = default;

    // Appends a report to the open project's calculation log.
    virtual void AppendCogoLog(LPCTSTR report) { (void)report; }
};

using TravIntersectServices = ServiceSlot<CTravIntersectServices>;
