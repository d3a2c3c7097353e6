// Minimal point collection until the project data model is built.
#include "CgPointsVL.h"

CgPointsVL::CgPointsVL(LXDocVL* /*parent*/)
{
}

CgPointsVL::~CgPointsVL() = default;

CgPoint* CgPointsVL::AddPoint(std::unique_ptr<CgPoint> point)
{
    if (!point)
        return nullptr;
    const CString name = point->getName();
    auto& slot = m_points[std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength()))];
    slot = std::move(point);
    return slot.get();
}

CgPoint* CgPointsVL::FindByName(LPCTSTR name) const
{
    if (!name)
        return nullptr;
    const auto it = m_points.find(name);
    return it == m_points.end() ? nullptr : it->second.get();
}

CgPoint* CgPointsVL::FindPoint(const Pnt& pnt) const
{
    const CString id = pnt.GetIdTxt();
    return FindByName(id.GetString());
}
