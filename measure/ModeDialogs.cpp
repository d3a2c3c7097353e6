// Stand-in measuring-mode dialogs (see the header).
#include "ModeDialogs.h"

#include "LineModeDlg.h"
#include "PlanarProjDlg.h"
#include "VLBaseApp.h"

int CDlgMultiBacksight::ReferenceIndex() const
{
    const std::vector<int>& selected = m_MultiBacksight.m_Selected;
    for (std::size_t i = 0; i < selected.size() && i < m_BacksightPoints.size(); ++i)
        if (selected[i] == 1)
            return static_cast<int>(i);
    return -1;
}

CgPoint* CDlgMultiBacksight::GetStationPoint()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && !m_StationId.IsEmpty() ? app->FindPoint(m_StationId) : nullptr;
}

CgPoint* CDlgMultiBacksight::GetBacksightPoint()
{
    const int index = ReferenceIndex();
    CVLBaseApp* app = GetVLBaseApp();
    return app && index >= 0 ? app->FindPoint(m_BacksightPoints[index].GetIdTxt()) : nullptr;
}

void CDlgMultiBacksight::GetReferenceShot(Shot& shot)
{
    const int index = ReferenceIndex();
    if (index < 0 || index >= static_cast<int>(m_BacksightObs.size()))
        return;
    shot = m_BacksightObs[index];
    const std::vector<double>& residuals = m_MultiBacksight.m_Residuals;
    if (index < static_cast<int>(residuals.size()))
        shot.m_HzAngle -= residuals[index];
}

double CDlgMultiBacksight::GetReferenceAzimuth()
{
    const int index = ReferenceIndex();
    if (index < 0)
        return Pnt::kUnset;
    const Pnt& station = m_MultiBacksight.m_Station;
    const Pnt& point = m_BacksightPoints[index];
    return CMultiBacksight::Azimuth(station.x, station.y, point.x, point.y);
}

CLineIntersectDlg* CMeasureDialogFactory::NewLineIntersect()
{
    return new CLineIntersectDlg;
}

CLineAngOffsetDlg* CMeasureDialogFactory::NewLineAngOffset()
{
    return new CLineAngOffsetDlg;
}

CLineDistOffsetDlg* CMeasureDialogFactory::NewLineDistOffset()
{
    return new CLineDistOffsetDlg;
}

CLinePerpPntDlg* CMeasureDialogFactory::NewLinePerpPnt()
{
    return new CLinePerpPntDlg;
}

CPlanarProjDlg* CMeasureDialogFactory::NewPlanarProj()
{
    return new CPlanarProjDlg;
}
