// What the COGO tools ask of the application: the project's calculation
// log ("CogoCalcs.txt"), the menu and the start assistant's flag. The
// application installs its answer at start-up (ServiceSlot); without it
// nothing is logged, no menu resumes and no flag is set.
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
    // The menu's page stack is emptied (a calculation that has done its work
    // leaves no pages to go back through).
    virtual void ClearMenuPages() {}
    // Sets the application's start assistant flag.
    virtual void SetAssistantDone(int done) { (void)done; }
};

using CogoToolServices = ServiceSlot<CCogoToolServices>;
