// Copies of points as they were before a tool moved them. The rotate,
// translate and scale page holds the points it moves and the localisation's
// apply to points the ones it moves, in the same list; the page's restore
// stores them back. The application keeps one list for the run, reached
// through CPointsServices::GetHeldPoints.
#pragma once

#include "Pnt.h"

#include <cstddef>
#include <memory>
#include <vector>

class CHeldPoints {
public:
    CHeldPoints() = default;
    CHeldPoints(const CHeldPoints&) = delete;
    CHeldPoints& operator=(const CHeldPoints&) = delete;

    bool IsEmpty() const { return m_Points.empty(); }
    std::size_t GetCount() const { return m_Points.size(); }
    // The copy at an index below GetCount, in the order held.
    Pnt& GetAt(std::size_t index) { return *m_Points[index]; }
    const Pnt& GetAt(std::size_t index) const { return *m_Points[index]; }
    void Clear() { m_Points.clear(); }
    // Holds a copy of the point; short of memory the surveyor is warned
    // first and the copy is held all the same.
    void Hold(const Pnt& point);

private:
    std::vector<std::unique_ptr<Pnt>> m_Points;
};
