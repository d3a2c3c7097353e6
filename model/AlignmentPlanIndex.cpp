#include "AlignmentPlanIndex.h"

#include "AlignmentElementsVL.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <queue>
#include <utility>

namespace {
constexpr int kFanOut = 8;
constexpr double kInf = std::numeric_limits<double>::infinity();

double BoxDistance(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

void AlignmentPlanIndex::Refresh(CoordGeomVL* geom)
{
    const auto& list = geom->GeomList();
    if (m_Built && m_Geom == geom && m_ListData == list.data() && m_ListSize == list.size() &&
        m_Edits == PlanGeometryEditCount())
        return;
    Build(geom);
}

void AlignmentPlanIndex::Build(CoordGeomVL* geom)
{
    const auto& list = geom->GeomList();
    m_Items.clear();
    m_Nodes.clear();
    m_Count = static_cast<int>(list.size());
    // Running distances summed as the walk over every element sums them.
    double s = 0.0;
    int ordinal = 0;
    for (CoordGeomType* e : list) {
        if (!e)
            continue;
        Item item;
        item.element = e;
        item.s = s;
        item.length = e->getLength();
        item.ordinal = ordinal;
        item.line = e->GetKind() == 19;
        if (!e->FootBox(&item.x0, &item.y0, &item.x1, &item.y1)) {
            item.x0 = item.y0 = -kInf;
            item.x1 = item.y1 = kInf;
        }
        m_Items.push_back(item);
        s += item.length;
        ++ordinal;
    }
    // Leaves of eight elements, then levels of eight nodes up to one node.
    auto leafOf = [&](int first, int last) {
        Node n;
        n.first = first;
        n.last = last;
        n.x0 = n.y0 = n.d0 = kInf;
        n.x1 = n.y1 = n.d1 = -kInf;
        for (int i = first; i < last; ++i) {
            const Item& it = m_Items[i];
            n.x0 = std::min(n.x0, it.x0);
            n.y0 = std::min(n.y0, it.y0);
            n.x1 = std::max(n.x1, it.x1);
            n.y1 = std::max(n.y1, it.y1);
            n.d0 = std::min({n.d0, it.s, it.s + it.length});
            n.d1 = std::max({n.d1, it.s, it.s + it.length});
            n.endLine = n.endLine || (it.line && (it.ordinal == 0 || it.ordinal == m_Count - 1));
        }
        return n;
    };
    const int items = static_cast<int>(m_Items.size());
    for (int i = 0; i < items; i += kFanOut)
        m_Nodes.push_back(leafOf(i, std::min(items, i + kFanOut)));
    int levelFirst = 0, levelLast = static_cast<int>(m_Nodes.size());
    while (levelLast - levelFirst > kFanOut) {
        for (int i = levelFirst; i < levelLast; i += kFanOut) {
            Node n;
            n.leaf = false;
            n.first = i;
            n.last = std::min(levelLast, i + kFanOut);
            n.x0 = n.y0 = n.d0 = kInf;
            n.x1 = n.y1 = n.d1 = -kInf;
            for (int c = n.first; c < n.last; ++c) {
                const Node& child = m_Nodes[c];
                n.x0 = std::min(n.x0, child.x0);
                n.y0 = std::min(n.y0, child.y0);
                n.x1 = std::max(n.x1, child.x1);
                n.y1 = std::max(n.y1, child.y1);
                n.d0 = std::min(n.d0, child.d0);
                n.d1 = std::max(n.d1, child.d1);
                n.endLine = n.endLine || child.endLine;
            }
            m_Nodes.push_back(n);
        }
        levelFirst = levelLast;
        levelLast = static_cast<int>(m_Nodes.size());
    }
    m_RootFirst = levelFirst;
    m_RootLast = levelLast;
    m_Geom = geom;
    m_ListData = list.data();
    m_ListSize = list.size();
    // Taken after the element queries above, which may settle cached
    // geometry but edit nothing.
    m_Edits = PlanGeometryEditCount();
    m_Built = true;
    ++m_Builds;
}

bool AlignmentPlanIndex::Extends(const Query& q, const Item& item) const
{
    return !q.withinOnly && item.line && (item.ordinal == 0 || item.ordinal == m_Count - 1);
}

bool AlignmentPlanIndex::Project(const Item& item, const Query& q, double* distance, double* offset) const
{
    double dist = 0, off = 0;
    if (item.element->getDistanceOffsetAtPnt(&dist, &off, q.x, q.y, q.keepScale) != 1)
        return false;
    const double L = item.length;
    bool candidate = 0 <= dist && dist <= L;
    // A line at either end extends: before the start of the first element,
    // beyond the end of the last (one line is both).
    if (!candidate && Extends(q, item))
        candidate = (item.ordinal == 0 && dist <= L) || (item.ordinal == m_Count - 1 && dist >= 0);
    if (!candidate)
        return false;
    *distance = item.s + dist;
    *offset = off;
    return true;
}

// Whether an element or node inside the box, whose candidates lie between
// the distances d0 and d1, could replace the best answer: only one strictly
// nearer can, and with a reference station only one whose station is not
// farther from it (to 0.000001) than the best one's.
bool AlignmentPlanIndex::MayImprove(const Query& q, const Best& best, double x0, double y0, double x1, double y1,
                                    double d0, double d1) const
{
    if (!best.have)
        return true;
    if (BoxDistance(q.x, q.y, x0, y0, x1, y1) > std::fabs(best.offset))
        return false;
    if (q.reference) {
        const double ref = *q.reference;
        const double t0 = q.stations->DistanceToStation(d0), t1 = q.stations->DistanceToStation(d1);
        const double bestStation = q.stations->DistanceToStation(best.distance);
        const double nearest = ref >= t0 && ref <= t1 ? 0.0 : std::min(std::fabs(ref - t0), std::fabs(ref - t1));
        if (nearest - std::fabs(ref - bestStation) >= 0.000001)
            return false;
    }
    return true;
}

// Without a reference station the walk keeps the first element (in road
// order) of the least |offset|: the nearest boxes are tried first, and the
// search ends when the nearest box left is farther than the best offset.
void AlignmentPlanIndex::Nearest(const Query& q, Best& best) const
{
    auto consider = [&](const Item& item) {
        double distance = 0, offset = 0;
        if (!Project(item, q, &distance, &offset))
            return;
        const double a = std::fabs(offset), b = std::fabs(best.offset);
        if (!best.have || a < b || (a == b && item.ordinal < best.ordinal)) {
            best.have = true;
            best.distance = distance;
            best.offset = offset;
            best.ordinal = item.ordinal;
        }
    };
    // The lines that extend have feet outside their boxes: tried apart.
    if (Extends(q, m_Items.front()))
        consider(m_Items.front());
    if (m_Items.size() > 1 && Extends(q, m_Items.back()))
        consider(m_Items.back());
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (int n = m_RootFirst; n < m_RootLast; ++n) {
        const Node& node = m_Nodes[n];
        open.emplace(BoxDistance(q.x, q.y, node.x0, node.y0, node.x1, node.y1), n);
    }
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        if (best.have && d > std::fabs(best.offset))
            break;
        const Node& node = m_Nodes[n];
        if (node.leaf) {
            for (int i = node.first; i < node.last; ++i) {
                const Item& item = m_Items[i];
                if (Extends(q, item))
                    continue;
                if (best.have &&
                    BoxDistance(q.x, q.y, item.x0, item.y0, item.x1, item.y1) > std::fabs(best.offset))
                    continue;
                consider(item);
            }
            continue;
        }
        for (int c = node.first; c < node.last; ++c) {
            const Node& child = m_Nodes[c];
            const double dc = BoxDistance(q.x, q.y, child.x0, child.y0, child.x1, child.y1);
            if (!best.have || dc <= std::fabs(best.offset))
                open.emplace(dc, c);
        }
    }
}

// With a reference station the answer depends on the order of the walk, so
// the elements are taken in road order, skipping those (and whole nodes)
// that could not replace the best answer found so far.
void AlignmentPlanIndex::InOrder(const Query& q, int n, Best& best) const
{
    const Node& node = m_Nodes[n];
    if (!(node.endLine && !q.withinOnly) &&
        !MayImprove(q, best, node.x0, node.y0, node.x1, node.y1, node.d0, node.d1))
        return;
    if (!node.leaf) {
        for (int c = node.first; c < node.last; ++c)
            InOrder(q, c, best);
        return;
    }
    for (int i = node.first; i < node.last; ++i) {
        const Item& item = m_Items[i];
        if (!Extends(q, item) && !MayImprove(q, best, item.x0, item.y0, item.x1, item.y1,
                                             std::min(item.s, item.s + item.length),
                                             std::max(item.s, item.s + item.length)))
            continue;
        double distance = 0, offset = 0;
        if (!Project(item, q, &distance, &offset))
            continue;
        bool replace = !best.have;
        if (best.have && std::fabs(offset) < std::fabs(best.offset)) {
            const double t = q.stations->DistanceToStation(distance);
            const double bestStation = q.stations->DistanceToStation(best.distance);
            replace = std::fabs(*q.reference - t) - std::fabs(*q.reference - bestStation) < 0.000001;
        }
        if (replace) {
            best.have = true;
            best.distance = distance;
            best.offset = offset;
            best.ordinal = item.ordinal;
        }
    }
}

int AlignmentPlanIndex::StationOffset(CoordGeomVL* geom, const Alignment& stations, double x, double y,
                                      int withinOnly, const double* reference, int keepScale, double* station,
                                      double* offset)
{
    Refresh(geom);
    if (m_Items.empty())
        return 0;
    const Query q{&stations, x, y, withinOnly, reference, keepScale};
    Best best;
    if (reference) {
        for (int n = m_RootFirst; n < m_RootLast; ++n)
            InOrder(q, n, best);
    } else {
        Nearest(q, best);
    }
    if (!best.have)
        return 0;
    if (station)
        *station = stations.DistanceToStation(best.distance);
    if (offset)
        *offset = best.offset;
    return 1;
}
