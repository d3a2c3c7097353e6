// Stand-in until the points subsystem is built (see the header).
#include "SvPnts.h"

#include "CgPointsVL.h"

#include <memory>

CgPoint* CSvPnts::FindPoint(const CString& id) const
{
    if (!m_pCollection || id.IsEmpty())
        return nullptr;
    return m_pCollection->FindByName(id.GetString());
}

int CSvPnts::StorePoint(const Pnt& point, int overwrite, int /*refreshSurface*/, int role, int dtmAttribute,
                        int pointType, int geometry, int zone, int /*lineCommand*/, int /*undo*/, int lookupMode,
                        LPCTSTR eventId)
{
    if (!m_pCollection || point.GetIdTxt().IsEmpty())
        return 0;
    CgPoint* stored = FindPoint(point.GetIdTxt());
    if (stored && overwrite != 1)
        return 0;
    std::unique_ptr<CgPoint> fresh;
    CgPoint* target = stored;
    if (!target) {
        fresh = std::make_unique<CgPoint>(m_pCollection);
        target = fresh.get();
    }
    target->Init(point, 1);
    if (role || !stored)
        target->setRole(role);
    if (dtmAttribute || !stored)
        target->setDTMAttribute(dtmAttribute);
    if (pointType || !stored)
        target->setPntSurv(pointType);
    if (geometry || !stored)
        target->setPointGeometry(geometry);
    if (zone > 0)
        target->setZoneNumber(zone);
    target->setEventID(eventId);
    if (!m_pCollection->IsDatabaseOpen()) {
        // A collection without database keeps the point in its map.
        if (fresh)
            m_pCollection->AddPoint(std::move(fresh));
        return 1;
    }
    const int saved = m_pCollection->SavePoint(target, 0, lookupMode);
    if (saved && fresh)
        fresh.release();   // the collection owns it now
    return saved ? 1 : 0;
}

int CSvPnts::DeletePoint(CgPoint* point, int /*confirm*/)
{
    if (!m_pCollection || !point)
        return 0;
    m_pCollection->DeletePoint(point);
    return 1;
}
