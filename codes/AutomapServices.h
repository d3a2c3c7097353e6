// What the feature-code library dialogs ask of the rest of the program: the
// topo bar's description, the "PromptNewDesc" setting, re-linking the
// project's points to their codes and the point-database surface. The
// application installs its answers at start-up; without them the dialogs
// change the library and its file only.
#pragma once

#include "ServiceSlot.h"
#include "WinTypes.h"

class CAutomapServices {
public:
    CAutomapServices() = default;
    CAutomapServices(const CAutomapServices&) = delete;
    CAutomapServices& operator=(const CAutomapServices&) = delete;
    virtual ~CAutomapServices() = default;

    // Makes the text the description of the next topo point.
    virtual void SetTopoDescription(LPCTSTR text) { (void)text; }
    // The "PromptNewDesc" setting: 1 asks whether a typed code that the
    // library does not hold is to be added.
    virtual int GetPromptNewDesc() { return 0; }
    // Re-resolves every project point's library entry from its code (after
    // a code was added or deleted).
    virtual void RelinkFeatures() {}
    // Rebuilds the point-database surface's display when it exists and is
    // shown (after a code's surface exclusion changed).
    virtual void RefreshPointDBSurface() {}
};

using AutomapServices = ServiceSlot<CAutomapServices>;
