#include "CoordAvCollectionManager.h"

#include "CgPoint.h"

namespace {

// Mean of the defined values (the unset value never enters a mean); unset
// when none is defined.
double MeanOf(const std::vector<Pnt>& obs, double (Pnt::*get)() const)
{
    double sum = 0.0;
    int count = 0;
    for (const Pnt& p : obs) {
        const double v = (p.*get)();
        if (v == Pnt::kUnset)
            continue;
        sum += v;
        ++count;
    }
    return count ? sum / count : Pnt::kUnset;
}

} // namespace

int CCoordAv_CollectionManager::AverageInto(CgPoint* point)
{
    if (!point || !m_pPending)
        return 0;
    auto& obs = m_Collections[point];
    if (obs.empty()) {
        Pnt first;
        point->getPnt(first);
        obs.push_back(first);
    }
    obs.push_back(m_pPending->m_Point);
    m_pPending.reset();
    point->setEasting(MeanOf(obs, &Pnt::getEasting));
    point->setNorthing(MeanOf(obs, &Pnt::getNorthing));
    point->setElevation(MeanOf(obs, &Pnt::getElevation));
    return 1;
}

int CCoordAv_CollectionManager::FindByPoint(CgPoint* point, std::vector<Pnt>* entry) const
{
    auto it = m_Collections.find(point);
    if (it == m_Collections.end())
        return 0;
    if (entry)
        *entry = it->second;
    return 1;
}
