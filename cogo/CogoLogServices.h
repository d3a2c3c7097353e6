// What the COGO tools ask of the application: the project's calculation
// log ("CogoCalcs.txt"). The application installs its answer at start-up
// (ServiceSlot); without it nothing is logged.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CCogoLogServices {
public:
    CCogoLogServices() = default;
    CCogoLogServices(const CCogoLogServices&) = delete;
    CCogoLogServices& operator=(const CCogoLogServices&) = delete;
    virtual ~CCogoLogServices() = default;

    // Appends a report to the open project's calculation log.
    virtual void AppendCogoLog(LPCTSTR report) { (void)report; }
};

using CogoLogServices = ServiceSlot<CCogoLogServices>;
