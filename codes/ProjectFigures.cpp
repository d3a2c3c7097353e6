#include "ProjectFigures.h"

#include "AutomapFile.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "Figures.h"
#include "Pnt.h"
#include "TopoToolbar1.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <vector>

CFigures* ProjectFigures()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || !app->IsProjectOpen())
        return nullptr;
    CVLBaseDoc* doc = app->GetProjDocBase();
    return doc ? doc->GetFigures() : nullptr;
}

int AddShotToFigure(const Pnt& point, int lineCommand)
{
    CVLBaseApp* app = GetVLBaseApp();
    CFigures* figures = ProjectFigures();
    if (!app || !figures || lineCommand == 0)
        return 0;
    // The node holds the stored point itself, so that its figure follows
    // the point when it moves.
    Pnt node = point;
    if (!node.m_pPoint)
        node.m_pPoint = app->FindPoint(point.GetIdTxt());
    FigInfo* figure = figures->AddPointToFigure(node, lineCommand, app->GetTopoFeature(), figures->GetCurrentFigure(), 0);
    if (!figure)
        return 0;
    if (TscStat* job = app->GetJobInfo())
        job->m_CurrentFigure = figure->number;
    figures->SetCurrentFigure(figure->number);
    // The figure being measured shows dashed with its nodes marked; the
    // topo bar follows its last node.
    if (CTopoToolbar1* bar = app->GetTopoToolbar())
        bar->SetCurrentSegment(figure->Last());
    else
        figures->DrawActiveFigure(figure->Last());
    return figure->number;
}

int RemovePointFromFigures(const CString& id)
{
    CFigures* figures = ProjectFigures();
    if (!figures || id.IsEmpty())
        return 0;
    int removed = 0;
    std::vector<FigInfo*> emptied;
    for (int i = 0; i < figures->GetFigureCount(); ++i) {
        FigInfo* figure = figures->GetFigure(i);
        int here = 0;
        for (SegmentPnt* node = figure->First(); node;) {
            SegmentPnt* next = node->next;
            if (node->point.GetIdTxt() == id) {
                if (node == figure->First() || node == figure->Last())
                    figure->closed = 0;
                figures->RemoveNode(node, 1);
                ++here;
            }
            node = next;
        }
        if (here == 0)
            continue;
        removed += here;
        // A figure starts straight (or smooth): an arc's middle node left at
        // the front is a plain one now.
        if (SegmentPnt* first = figure->First(); first && first->nodeKind >= 1 && first->nodeKind <= 3)
            first->nodeKind = CFigures::SEG_STRAIGHT;
        if (figure->Count() < 2) {
            emptied.push_back(figure);
            continue;
        }
        figures->SaveFigure(figure);
        figures->DrawFigure(figure, 0, 0);
    }
    for (FigInfo* figure : emptied)
        figures->DeleteFigure(figure, 1);
    return removed;
}

int RenamePointInFigures(const CString& oldId, const CString& newId)
{
    CFigures* figures = ProjectFigures();
    if (!figures || oldId.IsEmpty())
        return 0;
    int renamed = 0;
    for (int i = 0; i < figures->GetFigureCount(); ++i) {
        FigInfo* figure = figures->GetFigure(i);
        int here = 0;
        for (SegmentPnt* node = figure->First(); node; node = node->next)
            if (node->point.GetIdTxt() == oldId) {
                node->point.SetIdTxt(newId);
                ++here;
            }
        if (here > 0)
            figures->SaveFigure(figure);
        renamed += here;
    }
    return renamed;
}
