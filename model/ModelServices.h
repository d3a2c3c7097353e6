// What the project data model asks of the rest of the program: the map's
// display settings, the program's text encoding, the open project's automap
// collection and figures (written as LandXML chains, taken as surface break
// lines), the surveyor's choice where a typed station occurs more than once
// on an alignment, and the news that the code list may have changed. The application
// installs its answers at start-up (ServiceSlot); without them the model
// draws with its own colours, writes its default encoding, finds no project
// objects, has nobody to ask and tells nobody.
#pragma once

#include "ServiceSlot.h"

#include <vector>

class AlignmentVL;
class AutomapCollectionVL;
class FStream;

// A figure of the project as a surface takes it for a break line: the
// positions of its nodes that have an elevation, in the figure's order.
struct BreaklineFigure {
    struct Node {
        double x = 0.0;   // easting
        double y = 0.0;   // northing
        double z = 0.0;   // elevation
    };
    std::vector<Node> nodes;
    // The figure's feature code keeps it out of surfaces.
    bool excluded = false;
};

class CModelServices {
public:
    CModelServices() = default;
    CModelServices(const CModelServices&) = delete;
    CModelServices& operator=(const CModelServices&) = delete;
    virtual ~CModelServices() = default;

    // Map display settings: the map colour setting, the grey level of the
    // map background (-1: none) and the display theme (2: dark).
    virtual int GetMapColour() { return 0; }
    // The surface colours setting: 1 (the default) drawn TIN faces take the
    // surface library's face colours; 0 they keep the mesh's own colour.
    virtual int GetSurfaceColours() { return 1; }
    virtual int GetMapBackgroundLevel() { return -1; }
    virtual int GetDisplayTheme() { return 0; }
    // The map's foreground colour index (255 on the black background of
    // scheme 1, 0 on the white background of scheme 2); -1: none.
    virtual int GetMapForegroundLevel() { return -1; }
    // The program's text encoding for files it writes.
    virtual int GetEncodingType() { return 0; }
    // Changes that setting (the ASCII export settings dialog edits it).
    virtual void SetEncodingType(int type) { (void)type; }
    // The open project's automap collection; null without a project document.
    virtual AutomapCollectionVL* GetProjectAutomapCollection() { return nullptr; }

    // ---- The open project's figures (none without a project)
    // Writes each figure as a LandXML chain of its point names, oldest first.
    virtual void WriteFiguresXml(FStream& stream) { (void)stream; }
    // Every figure, in the project's order, as a break line.
    virtual void GetBreaklineFigures(std::vector<BreaklineFigure>& figures) { figures.clear(); }

    // A typed station occurs at several places (internal stations) of the
    // alignment: asks the surveyor which one is meant. True with the place
    // chosen; false when the question was cancelled or there is nobody to
    // ask.
    virtual bool AskStationOccurrence(AlignmentVL& alignment, double station, const std::vector<double>& places,
                                      double& chosen)
    {
        (void)alignment;
        (void)station;
        (void)places;
        (void)chosen;
        return false;
    }

    // A code was looked up or added for a point, so the project's code list
    // may have changed: what lists the codes refreshes.
    virtual void OnCodeListChanged() {}
};

using ModelServices = ServiceSlot<CModelServices>;
