// The point-averaging manager kept by the application: it holds the one
// observation waiting to be averaged into a stored point and the averaging
// collections of the points averaged so far. Until the points subsystem's
// averaging is built, averaging into a point records the observation in that
// point's collection and sets the point to the mean of its observations.
#pragma once

#include "SaveRawHelper.h"

#include <map>
#include <memory>
#include <vector>

class CgPoint;

class CCoordAv_CollectionManager {
public:
    CCoordAv_CollectionManager() = default;
    virtual ~CCoordAv_CollectionManager() = default;
    CCoordAv_CollectionManager(const CCoordAv_CollectionManager&) = delete;
    CCoordAv_CollectionManager& operator=(const CCoordAv_CollectionManager&) = delete;

    // Takes the observation (owned from now on), deleting the one held before.
    void SetPending(CSaveRawHelper* record) { m_pPending.reset(record); }
    CSaveRawHelper* GetPending() const { return m_pPending.get(); }
    // Averages the pending observation into the point: the point joins the
    // averaging collection (with its own coordinates as the first
    // observation) and takes the mean of the defined values. 0 without a
    // pending observation or a point.
    int AverageInto(CgPoint* point);
    // 1 when the point has an averaging collection; its observations are
    // copied out when asked.
    int FindByPoint(CgPoint* point, std::vector<Pnt>* entry = nullptr) const;
    // Shows the averaging of the point (nothing to show in this form).
    void ShowPoint(CgPoint*) {}
    // Deletes every averaging collection.
    void RemoveAll() { m_Collections.clear(); }

private:
    std::unique_ptr<CSaveRawHelper> m_pPending;
    std::map<CgPoint*, std::vector<Pnt>> m_Collections;
};
