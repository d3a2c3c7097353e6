#include "FigureShots.h"

#include "CgPoint.h"
#include "DXFObject.h"
#include "Figures.h"
#include "Pnt.h"
#include "TscStat.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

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
    // The figure being measured shows dashed with its nodes marked.
    figures->DrawActiveFigure(figure->Last());
    return figure->number;
}
