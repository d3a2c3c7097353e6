#include "LXDocVL.h"

#include "CgPointsVL.h"
#include "SurfacesVL.h"

LXDocVL::LXDocVL() = default;

LXDocVL::~LXDocVL()
{
    // The point collection goes before the surfaces, the reverse of the
    // order a project load makes them in.
    m_points.clear();
    m_surfaces.clear();
}

void LXDocVL::BuildSegmentTree(const CProjectFiles* /*files*/, int /*flag*/)
{
    ++m_nSegmentTreeBuilds;
}

CgPointsVL* LXDocVL::AdoptPoints(CgPointsVL* points)
{
    m_points.emplace_back(points);
    return points;
}

SurfacesVL* LXDocVL::AdoptSurfaces(const CString& name, SurfacesVL* surfaces)
{
    if (SurfacesVL* held = FindSurfaces(name)) {
        if (held != surfaces)
            delete surfaces;
        return held;
    }
    m_surfaces.emplace_back(name, std::unique_ptr<SurfacesVL>(surfaces));
    return surfaces;
}

SurfacesVL* LXDocVL::FindSurfaces(const CString& name) const
{
    for (const auto& entry : m_surfaces)
        if (entry.first == name)
            return entry.second.get();
    return nullptr;
}

CString LXDocVL::GetProjectName(int index) const
{
    if (index < 0 || index >= GetProjectCount())
        return CString();
    return m_projects[static_cast<size_t>(index)];
}

void LXDocVL::SetProjectName(int index, const CString& name)
{
    if (index >= 0 && index < GetProjectCount())
        m_projects[static_cast<size_t>(index)] = name;
}

int LXDocVL::WriteLandXMLFile(LPCTSTR /*path*/, int /*option1*/, int /*option2*/, int /*option3*/, int /*option4*/,
                              int /*option5*/, int /*option6*/, int /*option7*/)
{
    // No LandXML writer yet: no file is made.
    return 0;
}
