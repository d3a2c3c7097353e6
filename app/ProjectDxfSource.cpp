#include "ProjectDxfSource.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "CgPointsVL.h"
#include "Figures.h"
#include "LXDocVL.h"
#include "Mesaform.h"
#include "DfSettings.h"
#include "SurfacesVL.h"
#include "VeltranoDoc.h"

#include <set>

CProjectDxfSource::Project CProjectDxfSource::FromDocument(CVeltranoDoc* doc)
{
    Project project;
    if (!doc)
        return project;
    project.points = doc->GetCgPoints();
    project.features = doc->GetFeatDoc();
    project.automap = doc->GetAutomapCollection();
    project.surfaces = doc->GetLXDoc() ? doc->GetLXDoc()->GetSurfaces() : nullptr;
    project.figures = doc->GetFigures();
    return project;
}

CProjectDxfSource::CProjectDxfSource(CVeltranoDoc* doc, double contourInterval)
    : CProjectDxfSource(FromDocument(doc), contourInterval)
{
}

CProjectDxfSource::CProjectDxfSource(const Project& project, double contourInterval)
    : m_Project(project), m_ContourInterval(contourInterval)
{
    if (!project.points)
        return;
    // The points in the order of the name map (the order they were loaded
    // and stored).
    for (const auto& entry : project.points->GetMap()) {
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

int CProjectDxfSource::GetFigureCount()
{
    return m_Project.figures ? m_Project.figures->GetFigureCount() : 0;
}

bool CProjectDxfSource::GetFigure(int index, Figure& out)
{
    const int count = GetFigureCount();
    if (index < 0 || index >= count)
        return false;
    // The list holds the newest figure first.
    const FigInfo* figure = m_Project.figures->GetFigure(count - 1 - index);
    out.code = figure->feature && !figure->feature->m_strCode.IsEmpty() ? figure->feature->m_strCode : figure->name;
    out.points.clear();
    for (const SegmentPnt* v = figure->First(); v; v = v->next) {
        FigurePoint point;
        point.point = v->point;
        point.kind = v->nodeKind;
        out.points.push_back(point);
    }
    return true;
}

bool CProjectDxfSource::FindFeature(const CString& description, Feature& out)
{
    const FeatureControl* feature = m_Project.features ? m_Project.features->FindFeatNotDefault(description) : nullptr;
    if (!feature)
        return false;
    out.layer = feature->m_strLineLayer;
    out.pointColour = feature->m_nMarkerColour;
    out.lineColour = feature->m_nLineColour;
    return true;
}

std::vector<NDCDxfExportSource::AutomapLayer> CProjectDxfSource::GetAutomapLayers()
{
    std::vector<AutomapLayer> out;
    if (!m_Project.automap)
        return out;
    std::set<std::wstring> seen{L"DEFAULT"};
    for (const auto& [code, entry] : m_Project.automap->GetMap()) {
        const FeatureControl* feature = entry ? entry->GetFeature() : nullptr;
        if (!feature || feature->m_strLineLayer.IsEmpty())
            continue;
        CString key = NDCDxf::ReplaceForbidden(feature->m_strLineLayer);
        key.MakeUpper();
        if (!seen.insert(std::wstring(key.GetString())).second)
            continue;
        out.push_back({feature->m_strLineLayer, feature->m_nLineColour});
    }
    return out;
}

int CProjectDxfSource::WriteContours(FILE* file, const char* headerFormat, const char* endFormat,
                                     const char* vertexFormat)
{
    if (!file || !m_Project.surfaces)
        return 0;
    const double kept = dfGetContourInterval();
    if (m_ContourInterval > 0)
        dfSetContourInterval(m_ContourInterval);
    int written = 0;
    for (const auto& set : m_Project.surfaces->GetMap()) {
        if (!set.second)
            continue;
        for (const auto& member : set.second->GetMap()) {
            SurfaceVL* surface = member.second;
            if (!surface || !surface->IsBuilt() || !(surface->GetState() & SurfaceVL::STATE_CONTOUR))
                continue;
            if (!dfContourDefineDXF(file, headerFormat, endFormat, vertexFormat))
                continue;
            // The surface holds project coordinates, as the points are
            // written: no offset (the map's local origin would move the
            // contours away from the points).
            if (dfContour(surface->LibraryName().c_str(), 0, 0.0, 0.0, 0.0, 1))
                ++written;
        }
    }
    vl::surf::restore_contour_interval(kept);   // automatic (0) too
    return written ? 1 : 0;
}
