// Minimal point store until the points subsystem is built.
#include "SvPnts.h"

#include "CgPointsVL.h"

CgPoint* CSvPnts::FindPoint(const CString& id) const
{
    if (!m_pCollection || id.IsEmpty())
        return nullptr;
    return m_pCollection->FindByName(id.GetString());
}
