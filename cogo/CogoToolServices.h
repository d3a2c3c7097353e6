// What the COGO tools ask of the application: the project's calculation
// log ("CogoCalcs.txt") and the menu. The application installs its answer at
// start-up (ServiceSlot); without it nothing is logged and no menu resumes.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CCogoToolServices {
public:
    CCogoToolServices() = default;
    CCogoToolServices(const CCogoToolServices&) = delete;
    CCogoToolServices& operator=(const CCogoToolServices&) = delete;
    virtual ~CCogoToolServices() = default;

    // Appends a report to the open project's calculation log.
    virtual void AppendCogoLog(LPCTSTR report) { (void)report; }
    // The menu shows its current page again.
    virtual void ResumeMenu() {}
};

using CogoToolServices = ServiceSlot<CCogoToolServices>;
