// Stand-in until the points subsystem's averaging is built (see the header).
#include "CoordAvCollectionManager.h"

#include "CgPoint.h"

namespace {

// Mean of the defined values (the unset value never enters a mean); unset
// when none is defined.
double MeanOf(const std::vector<std::unique_ptr<CCoordAv_Point>>& obs, double (Pnt::*get)() const)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& p : obs) {
        const double v = (p->m_Pnt.*get)();
        if (p->m_Used != 1 || v == Pnt::kUnset)
            continue;
        sum += v;
        ++count;
    }
    return count ? sum / count : Pnt::kUnset;
}

} // namespace

CCoordAv_Point* CCoordAverager::AddObservation(const Pnt& point, int used, int source, LPCTSTR time)
{
    for (const auto& obs : m_Observations)
        if (obs->m_Pnt == point)
            return obs.get();
    auto obs = std::make_unique<CCoordAv_Point>();
    obs->Set(point, used, source, time);
    m_Observations.push_back(std::move(obs));
    return m_Observations.back().get();
}

int CCoordAverager::GetPointName(CString* name) const
{
    if (!m_pPoint)
        return 0;
    if (name)
        *name = m_pPoint->getName();
    return 1;
}

Pnt CCoordAverager::ComputeStandardMean() const
{
    Pnt mean;
    mean.SetCoords(MeanOf(m_Observations, &Pnt::getEasting), MeanOf(m_Observations, &Pnt::getNorthing),
                   MeanOf(m_Observations, &Pnt::getElevation));
    return mean;
}

int CCoordAv_CollectionManager::AverageInto(CgPoint* point)
{
    if (!point || !m_pPending)
        return 0;
    CCoordAverager* entry = nullptr;
    if (!FindByPoint(point, &entry)) {
        Pnt first;
        point->getPnt(first);
        AddReplayedAverager(point, first, 0, nullptr);
        FindByPoint(point, &entry);
    }
    entry->AddObservation(m_pPending->GetPoint(), 1, m_pPending->GetSource(), m_pPending->GetTime());
    m_pPending.reset();
    const Pnt mean = entry->ComputeStandardMean();
    point->setEasting(mean.getEasting());
    point->setNorthing(mean.getNorthing());
    point->setElevation(mean.getElevation());
    return 1;
}

int CCoordAv_CollectionManager::FindByName(const CString& name, CCoordAverager** entry) const
{
    for (const auto& e : m_Entries) {
        if (e->m_pPoint && e->m_pPoint->getName().CompareNoCase(name) == 0) {
            if (entry)
                *entry = e.get();
            return 1;
        }
    }
    return 0;
}

int CCoordAv_CollectionManager::FindByPoint(CgPoint* point, CCoordAverager** entry) const
{
    return point ? FindByName(point->getName(), entry) : 0;
}

CCoordAv_Point* CCoordAv_CollectionManager::AddReplayedAverager(CgPoint* point, const Pnt& value, int source,
                                                              LPCTSTR /*time*/)
{
    auto entry = std::make_unique<CCoordAverager>();
    entry->m_pPoint = point;
    auto obs = std::make_unique<CCoordAv_Point>();
    obs->Set(value, 1, source, point ? point->getTimeStamp().GetString() : L"");
    CCoordAv_Point* result = obs.get();
    entry->m_Observations.push_back(std::move(obs));
    m_Entries.push_back(std::move(entry));
    return result;
}

CString CCoordAv_CollectionManager::SourceToText(int source)
{
    return source == 1 ? CString(L"GNSS") : source == 2 ? CString(L"TS") : CString(L"User");
}

int CCoordAv_CollectionManager::TextToSource(const CString& text)
{
    if (text.CompareNoCase(L"GNSS") == 0)
        return 1;
    if (text.CompareNoCase(L"TS") == 0)
        return 2;
    return 0;
}
