// What the map view's files and dialogs ask of the rest of the program: the
// folder the surveyor's data files are offered from. The application
// installs its answers at start-up (ServiceSlot); without them there is no
// such folder.
#pragma once

#include "ServiceSlot.h"
#include "WinString.h"

class CViewServices {
public:
    CViewServices() = default;
    CViewServices(const CViewServices&) = delete;
    CViewServices& operator=(const CViewServices&) = delete;
    virtual ~CViewServices() = default;

    // The folder file choosers start in; false when there is no program.
    virtual bool GetDataPath(CString& path) { (void)path; return false; }
};

using ViewServices = ServiceSlot<CViewServices>;
