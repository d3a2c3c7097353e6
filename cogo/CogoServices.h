// What the COGO tools ask of the application: the project's calculation
// log, the kept area calculation dialog and the legacy bitmap choice. The
// application installs its answer at start-up (ServiceSlot); without it
// nothing is logged and there is no area dialog.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CAreaCalcDlg;

class CCogoServices {
public:
    CCogoServices() = default;
    CCogoServices(const CCogoServices&) = delete;
    CCogoServices& operator=(const CCogoServices&) = delete;
    virtual ~CCogoServices() = default;

    // Appends a report to the open project's calculation log.
    virtual void AppendCogoLog(LPCTSTR report) { (void)report; }
    // The area calculation dialog the application keeps for the run.
    virtual CAreaCalcDlg* GetAreaCalcDlg() { return nullptr; }
    // 1 when the program draws its markers with the legacy high-density bitmaps.
    virtual int UsesLegacyBitmaps() { return 0; }
};

using CogoServices = ServiceSlot<CCogoServices>;
