// What the project data model asks of the rest of the program: the map's
// display settings, the program's text encoding, the open project's automap
// collection and the topo bar that lists the codes. The application installs
// its answers at start-up (ServiceSlot); without them the model draws with
// its own colours, writes its default encoding and finds no project objects.
#pragma once

#include "ServiceSlot.h"

class AutomapCollectionVL;
class CTopoToolbar1;

class CModelServices {
public:
    CModelServices() = default;
    CModelServices(const CModelServices&) = delete;
    CModelServices& operator=(const CModelServices&) = delete;
    virtual ~CModelServices() = default;

    // Map display settings: the map colour setting, the grey level of the
    // map background (-1: none) and the display theme (2: dark).
    virtual int GetMapColour() { return 0; }
    virtual int GetMapBackgroundLevel() { return -1; }
    virtual int GetDisplayTheme() { return 0; }
    // The map's foreground colour index (255 on the black background of
    // scheme 1, 0 on the white background of scheme 2); -1: none.
    virtual int GetMapForegroundLevel() { return -1; }
    // The program's text encoding for files it writes.
    virtual int GetEncodingType() { return 0; }
    // The open project's automap collection; null without a project document.
    virtual AutomapCollectionVL* GetProjectAutomapCollection() { return nullptr; }
    // The topo bar of the main frame; null when there is none.
    virtual CTopoToolbar1* GetTopoToolbar() { return nullptr; }
};

using ModelServices = ServiceSlot<CModelServices>;
