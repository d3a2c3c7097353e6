// The project data model's services, answered by the application.
#include "CgPoint.h"
#include "EdFcfDocBase.h"
#include "Figures.h"
#include "FStream.h"
#include "ModelServices.h"
#include "ProjectFigures.h"
#include "ServiceAdapters.h"
#include "StationMultiPrompt.h"
#include "TopoToolbar1.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// Answers from three sources: the application for colours, levels and encoding, the open document
// for the automap collection, and ProjectFigures() for the figures. Each is looked up per call and
// may be missing; the answer is then a fixed fallback, null or an empty result.
class CAppModelServices : public CModelServices {
public:
    int GetMapColour() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_MapColour : 0;
    }
    int GetSurfaceColours() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_SurfaceColours : 1;
    }
    int GetMapBackgroundLevel() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // Without an application the level is -1, while colours and theme fall back to 0 or 1.
        return app ? app->m_MapBackgroundLevel : -1;
    }
    int GetMapForegroundLevel() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_MapForegroundLevel : -1;
    }
    int GetDisplayTheme() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->m_DisplayTheme : 0;
    }
    int GetEncodingType() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        return app ? app->GetEncodingType() : 0;
    }
    void SetEncodingType(int type) override
    {
        if (CVeltranoApp* app = GetVeltranoApp())
            app->m_EncodingType = type;
    }
    AutomapCollectionVL* GetProjectAutomapCollection() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        CVeltranoDoc* doc = app ? app->GetProjDoc() : nullptr;
        return doc ? doc->GetAutomapCollection() : nullptr;
    }

    void WriteFiguresXml(FStream& stream) override
    {
        // The list holds the newest figure first.
        if (CFigures* figures = ProjectFigures())
            for (int i = figures->GetFigureCount() - 1; i >= 0; --i)
                figures->WriteFigureXml(stream, figures->GetFigure(i));
    }
    // Skipped nodes leave no gap: a figure of four vertices whose second has no elevation yields
    // three nodes, and its first and third become neighbours.
    void GetBreaklineFigures(std::vector<BreaklineFigure>& out) override
    {
        // Clearing first matters: resize alone would keep old entries, and their nodes would be
        // mixed with the new ones.
        out.clear();
        CFigures* figures = ProjectFigures();
        const int count = figures ? figures->GetFigureCount() : 0;
        // One entry per figure, in list order, so entry i belongs to figure i even if it ends up
        // excluded or without nodes.
        out.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const FigInfo* figure = figures->GetFigure(i);
            BreaklineFigure& line = out[static_cast<std::size_t>(i)];
            // Excluded figures still get their nodes, so the receiver has to test the flag. A
            // figure without a feature is not excluded.
            line.excluded = figure->feature && figure->feature->m_nDtmExclude != 0;
            // Nodes without an elevation or a position are no part of a
            // break line.
            for (const SegmentPnt* v = figure->First(); v; v = v->next)
                if (v->point.z != CgPoint::kUnset && v->point.IsDefined())
                    line.nodes.push_back({v->point.x, v->point.y, v->point.z});
        }
    }

    bool AskStationOccurrence(AlignmentVL& alignment, double station, const std::vector<double>& places,
                              double& chosen) override
    {
        CStationMultiPrompt prompt;
        prompt.SetCandidates(station, places, &alignment);
        // The candidates must be set before the box runs. Any result but 1 counts as cancelled and
        // leaves chosen as it was.
        if (prompt.DoModal() != 1)
            return false;
        chosen = prompt.GetChosenDistance();
        return true;
    }

    void OnCodeListChanged() override
    {
        CVeltranoApp* app = GetVeltranoApp();
        // The refresh is posted, so this call returns without waiting for the toolbar to handle
        // it.
        if (CTopoToolbar1* bar = app ? app->GetTopoToolbar() : nullptr; bar && bar->GetSafeHwnd())
            bar->PostMessage(WM_COMMAND, CTopoToolbar1::CMD_REFRESH_ID, 0);
    }
};

} // namespace

void InstallModelServices()
{
    static CAppModelServices services;
    ModelServices::Install(&services);
}
