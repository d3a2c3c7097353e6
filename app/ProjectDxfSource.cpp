#include "ProjectDxfSource.h"

#include "CgPointsVL.h"

CProjectDxfSource::CProjectDxfSource(CgPointsVL* points)
{
    if (!points)
        return;
    // The points in the order of the name map (the order they were loaded
    // and stored).
    for (const auto& entry : points->GetMap()) {
        const CgPoint* p = entry.second;
        if (!p)
            continue;
        Point out;
        out.id = p->getName();
        out.description = p->getDesc();
        out.note = p->getNote();
        out.easting = p->getEasting();
        out.northing = p->getNorthing();
        out.elevation = p->getElevation();
        m_Points.push_back(out);
    }
}

int CProjectDxfSource::GetPointCount()
{
    return static_cast<int>(m_Points.size());
}

bool CProjectDxfSource::GetPoint(int index, Point& out)
{
    if (index < 0 || index >= GetPointCount())
        return false;
    out = m_Points[static_cast<std::size_t>(index)];
    return true;
}
