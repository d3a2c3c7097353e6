/*
 * Keeps a tree of segments and two run-wide tables that lead from a key back to the segment or
 * item carrying it. Items lie by value in their segment's vector, and the item table records owner
 * and index rather than an address, so the vector may grow without the table being touched.
 * Inserting, deleting and flushing must therefore change the vector and the table together.
 * Children are owned in drawing order, with a name index beside them that has to follow additions,
 * removals and moves. Searches and bounds also follow includes, which are plain pointers, up to a
 * fixed depth. Neither table has a lock.
 */
#include "HScene.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace {
// Includes are followed at most this deep, so that a segment that ends up
// including itself cannot make a walk run away.
constexpr int kMaxIncludeDepth = 16;

// The key table of the run: every live segment by its key, and the segment
// holding every live item. The scene belongs to the user-interface thread.
std::unordered_map<HC_KEY, HSegment*>& SegmentTable()
{
    // Made on first use and never deleted, so a segment destroyed while the program exits still
    // finds the table to leave.
    static auto* table = new std::unordered_map<HC_KEY, HSegment*>;
    return *table;
}
} // namespace

// Gives a segment its number when its first item is placed, taking a released number before adding
// a new one. m_Owners starts with a null entry, so the first number is 1 and 0 can mean "none".
std::uint32_t HItemIndex::OwnerNumber(HSegment* owner)
{
    if (!owner->m_ItemOwner) {
        if (!m_FreeOwners.empty()) {
            owner->m_ItemOwner = m_FreeOwners.back();
            m_FreeOwners.pop_back();
            m_Owners[owner->m_ItemOwner] = owner;
        } else {
            // The new number will be the present size, which has to fit the 32 bits of a slot.
            if (m_Owners.size() > std::numeric_limits<std::uint32_t>::max())
                throw std::length_error("HItemIndex: too many segments");
            m_Owners.push_back(owner);
            m_FreeOwners.reserve(m_Owners.size());   // so that Forget cannot fail
            owner->m_ItemOwner = static_cast<std::uint32_t>(m_Owners.size() - 1);
        }
    }
    return owner->m_ItemOwner;
}

// Releases the number for another segment. The owner's items must be erased first: a slot left
// behind would name whichever segment gets the number next.
void HItemIndex::Forget(HSegment* owner) noexcept
{
    if (!owner->m_ItemOwner)
        return;
    m_Owners[owner->m_ItemOwner] = nullptr;
    m_FreeOwners.push_back(owner->m_ItemOwner);
    owner->m_ItemOwner = 0;
}

void HItemIndex::Set(HC_KEY key, HItemPlace place)
{
    if (place.at > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("HItemIndex: too many items in a segment");
    const std::uint32_t owner = OwnerNumber(place.owner);
    const auto k = static_cast<std::uint64_t>(key);
    // The upper bits choose the page and the low 11 the slot: key 5000 goes to page 2 (5000 /
    // 2048), slot 904 (5000 - 4096).
    const std::uint64_t page = k >> kPageBits;
    if (page >= m_Pages.size())
        m_Pages.resize(page + 1);
    std::unique_ptr<Page>& p = m_Pages[page];
    if (!p) {
        p = std::make_unique<Page>();
        ++m_LivePages;
    }
    Slot& slot = p->slots[k & (kPageSize - 1)];
    // Only a slot that was free counts as a new item; setting a held key again just replaces its
    // place.
    if (!slot.owner) {
        ++p->live;
        ++m_Count;
    }
    slot = Slot{owner, static_cast<std::uint32_t>(place.at)};
}

void HItemIndex::Move(HC_KEY key, std::size_t at) noexcept
{
    if (Slot* slot = SlotOf(key))
        slot->at = static_cast<std::uint32_t>(at);
}

bool HItemIndex::Erase(HC_KEY key) noexcept
{
    Slot* slot = SlotOf(key);
    if (!slot)
        return false;
    *slot = Slot{};
    --m_Count;
    std::unique_ptr<Page>& p = m_Pages[static_cast<std::uint64_t>(key) >> kPageBits];
    // The slot lies inside this page, so it must not be touched once the page is freed. The
    // directory entry stays, empty.
    if (--p->live == 0) {
        p.reset();
        --m_LivePages;
    }
    return true;
}

void HItemIndex::reserve(std::size_t items)
{
    // The items still to come take keys above the ones held so far.
    const std::size_t more = items > m_Count ? items - m_Count : 0;
    // Only the directory gets room; the pages themselves are still made by Set. For 5000 items in
    // an empty table this adds 5000 / 2048 + 1 = 3 entries.
    m_Pages.reserve(m_Pages.size() + more / kPageSize + 1);
}

HItemIndex& HItemTable()
{
    static auto* table = new HItemIndex;
    return *table;
}

HSegment* HFindSegmentByKey(HC_KEY key)
{
    const auto it = SegmentTable().find(key);
    return it == SegmentTable().end() ? nullptr : it->second;
}

HSegment* HFindItemOwner(HC_KEY key)
{
    return HItemTable().Find(key).owner;
}

HGeometry* HFindItemByKey(HC_KEY key)
{
    const HItemPlace place = HItemTable().Find(key);
    // The address points into the segment's vector, so it holds only until that segment's items
    // are next inserted or deleted.
    return place.owner ? &place.owner->m_Geometry[place.at] : nullptr;
}

HC_KEY HNewKey()
{
    // Segments and items draw from this one counter, so a key never names both. Starting at 1
    // keeps HC_NO_KEY (0) out.
    static std::atomic<HC_KEY> next{1};
    return next.fetch_add(1);
}

HSegment::HSegment(std::string name, HSegment* parent)
    : m_Name(std::move(name)), m_pParent(parent), m_Key(HNewKey())
{
    SegmentTable()[m_Key] = this;
}

HSegment::~HSegment()
{
    // The items leave the table before the segment gives up its number, as HItemIndex::Forget
    // requires.
    FlushGeometry();
    HItemTable().Forget(this);
    m_Children.clear();
    SegmentTable().erase(m_Key);
}

std::string HSegment::Path() const
{
    if (!m_pParent)
        return m_Name.empty() ? std::string("/") : "/" + m_Name;
    std::string parent = m_pParent->Path();
    // A nameless root yields "/", which already ends in a slash: its child "a" is "/a", not "//a".
    // A nameless segment further down likewise adds nothing visible to the paths below it.
    if (parent.empty() || parent.back() != '/')
        parent += '/';
    return parent + m_Name;
}

HSegment* HSegment::FirstChild(const std::string& name) const
{
    const auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second.first;
}

void HSegment::Remember(HSegment* child)
{
    // An existing entry keeps its first child, since a new child is added behind its namesakes;
    // only the count goes up.
    auto [it, added] = m_ByName.try_emplace(child->m_Name, child, 0);
    ++it->second.second;
}

// Looks up the first child of a name again by walking the children. The count is left alone, so a
// caller that removed a child lowers it beforehand.
void HSegment::Reindex(const std::string& name)
{
    const auto it = m_ByName.find(name);
    if (it == m_ByName.end())
        return;
    for (const auto& c : m_Children)
        if (c->m_Name == name) {
            it->second.first = c.get();
            return;
        }
    m_ByName.erase(it);
}

// The child must already be out of m_Children, or Reindex could pick it again, but still alive, as
// its name is read here.
void HSegment::Forget(const HSegment* child)
{
    const auto it = m_ByName.find(child->m_Name);
    if (it == m_ByName.end())
        return;
    if (--it->second.second <= 0) {
        m_ByName.erase(it);
        return;
    }
    if (it->second.first == child)
        Reindex(child->m_Name);
}

HSegment* HSegment::Open(const std::string& name)
{
    if (HSegment* child = FirstChild(name))
        return child;
    return AddChild(name);
}

HSegment* HSegment::AddChild(const std::string& name)
{
    m_Children.push_back(std::make_unique<HSegment>(name, this));
    Remember(m_Children.back().get());
    return m_Children.back().get();
}

void HSegment::BringToFront(const HSegment* child)
{
    auto it = std::find_if(m_Children.begin(), m_Children.end(),
                           [&](const std::unique_ptr<HSegment>& c) { return c.get() == child; });
    if (it == m_Children.end())
        return;
    // Taken out before the erase, which would otherwise destroy the segment. Children A, B, C
    // become B, C, A when A is moved.
    std::unique_ptr<HSegment> moved = std::move(*it);
    m_Children.erase(it);
    m_Children.push_back(std::move(moved));
    // Another child of the same name may now come first.
    if (FirstChild(child->m_Name) == child)
        Reindex(child->m_Name);
}

// Walks down one name at a time. Empty parts are skipped, so "/a", "a//b" and "a/" work and an
// empty path gives this segment; a leading slash does not restart at the root. Among namesakes
// only the first is entered, without trying the others.
HSegment* HSegment::Find(const std::string& path) const
{
    const HSegment* seg = this;
    std::size_t start = 0;
    while (seg && start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            seg = seg->FirstChild(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return const_cast<HSegment*>(seg);
}

bool HSegment::Delete(const std::string& name)
{
    auto it = std::find_if(m_Children.begin(), m_Children.end(),
                           [&](const std::unique_ptr<HSegment>& c) { return c->m_Name == name; });
    if (it == m_Children.end())
        return false;
    // Held until the return, so the name index is put right before the segment and its tree are
    // destroyed.
    std::unique_ptr<HSegment> gone = std::move(*it);
    m_Children.erase(it);
    Forget(gone.get());
    return true;
}

void HSegment::Include(HSegment* segment)
{
    // Null, the segment itself and repeats are ignored. Longer cycles (A includes B, B includes A)
    // are accepted here and cut off by the depth limit of the walks.
    if (segment && segment != this && std::find(m_Includes.begin(), m_Includes.end(), segment) == m_Includes.end())
        m_Includes.push_back(segment);
}

void HSegment::RemoveInclude(HSegment* segment)
{
    m_Includes.erase(std::remove(m_Includes.begin(), m_Includes.end(), segment), m_Includes.end());
}

void HSegment::Flush()
{
    FlushGeometry();
    m_Children.clear();
    // The index holds plain pointers to the children just destroyed, so it is emptied with them.
    m_ByName.clear();
    m_Includes.clear();
}

void HSegment::FlushGeometry()
{
    // The segment keeps its number in the item table, ready for when it is filled again.
    for (const HGeometry& g : m_Geometry)
        HItemTable().Erase(g.key);
    m_Geometry.clear();
}

void HSegment::FlushSegments()
{
    m_Children.clear();
    m_ByName.clear();
}

bool HSegment::DeleteChild(const HSegment* child)
{
    // From the back: segments made last are most often the first to go.
    auto rit = std::find_if(m_Children.rbegin(), m_Children.rend(),
                            [&](const std::unique_ptr<HSegment>& c) { return c.get() == child; });
    if (rit == m_Children.rend())
        return false;
    // A reverse iterator's base() is one past its element, so stepping on once first gives the
    // forward iterator to the same child.
    const auto it = std::next(rit).base();
    std::unique_ptr<HSegment> gone = std::move(*it);
    m_Children.erase(it);
    Forget(gone.get());
    return true;
}

bool HSegment::IsWithin(const HSegment* other) const
{
    for (const HSegment* s = this; s; s = s->m_pParent)
        if (s == other)
            return true;
    return false;
}

HC_KEY HSegment::InsertItem(HGeometry item)
{
    const HC_KEY key = item.key = HNewKey();
    HItemIndex& table = HItemTable();
    // The size before the push is the index the item will get. The table is set first, and the
    // entry is taken back if the push fails, so no key is left pointing past the end.
    table.Set(key, HItemPlace{this, m_Geometry.size()});
    try {
        m_Geometry.push_back(std::move(item));
    } catch (...) {
        table.Erase(key);
        throw;
    }
    return key;
}

HGeometry* HSegment::ItemByKey(HC_KEY key)
{
    const HItemPlace place = HItemTable().Find(key);
    // An unknown key gives a null owner, which never equals this, so the index is used only for an
    // item held here.
    return place.owner == this ? &m_Geometry[place.at] : nullptr;
}

HC_KEY HSegment::NewItem(HGeometry::Kind kind, HPoints points, std::wstring text, void* user)
{
    HGeometry g;
    g.kind = kind;
    g.points = std::move(points);
    g.text = std::move(text);
    g.user = user;
    return InsertItem(std::move(g));
}

HC_KEY HSegment::InsertMarker(const HPoint& at, void* user)
{
    return NewItem(HGeometry::Kind::Marker, {at}, {}, user);
}

HC_KEY HSegment::InsertPolyline(std::vector<HPoint> points, void* user)
{
    // Too few points insert nothing and give HC_NO_KEY; InsertPolygon does the same below three.
    if (points.size() < 2)
        return HC_NO_KEY;
    return NewItem(HGeometry::Kind::Polyline, HPoints(points), {}, user);
}

HC_KEY HSegment::InsertPolygon(std::vector<HPoint> points, void* user)
{
    if (points.size() < 3)
        return HC_NO_KEY;
    return NewItem(HGeometry::Kind::Polygon, HPoints(points), {}, user);
}

HC_KEY HSegment::InsertText(const HPoint& at, std::wstring text, void* user)
{
    return NewItem(HGeometry::Kind::Text, {at}, std::move(text), user);
}

bool HSegment::DeleteItem(HC_KEY key)
{
    HItemIndex& table = HItemTable();
    const HItemPlace place = table.Find(key);
    if (place.owner != this)
        return false;
    const std::size_t at = place.at;
    table.Erase(key);
    // The last item moves into the gap, so a delete costs the same among a
    // million items as among ten.
    if (at + 1 != m_Geometry.size()) {
        m_Geometry[at] = std::move(m_Geometry.back());
        table.Move(m_Geometry[at].key, at);
    }
    m_Geometry.pop_back();
    return true;
}

namespace {
const HGeometry* FindIn(const HSegment* seg, HC_KEY key, const HSegment** owner, int depth)
{
    // Depth counts includes only; going down to a child leaves it unchanged, so deep trees are
    // searched whole.
    if (depth > kMaxIncludeDepth)
        return nullptr;
    for (const HGeometry& g : seg->Geometry())
        if (g.key == key) {
            if (owner)
                *owner = seg;
            return &g;
        }
    for (const auto& child : seg->Children())
        if (const HGeometry* g = FindIn(child.get(), key, owner, depth))
            return g;
    for (const HSegment* inc : seg->Includes())
        if (const HGeometry* g = FindIn(inc, key, owner, depth + 1))
            return g;
    return nullptr;
}
} // namespace

const HGeometry* HSegment::FindItem(HC_KEY key, const HSegment** owner) const
{
    // The key table answers at once when the item lies in this tree; items
    // reached through includes are looked for by walking.
    HSegment* holder = HFindItemOwner(key);
    // No live item has the key, so the walk is spared. *owner is written only when an item is
    // found.
    if (!holder)
        return nullptr;
    if (holder->IsWithin(this)) {
        if (owner)
            *owner = holder;
        return holder->ItemByKey(key);
    }
    return FindIn(this, key, owner, 0);
}

void HSegment::AddBounds(bool& any, HPoint& min, HPoint& max, int depth) const
{
    // A window-fixed segment is left out with everything below it, since its coordinates are not
    // in the world frame.
    if (m_WindowFixed || depth > kMaxIncludeDepth)
        return;
    for (const HGeometry& g : m_Geometry)
        for (const HPoint& p : g.points) {
            // The first point sets both corners, so the box does not take in whatever the caller's
            // min and max held before.
            if (!any) {
                min = max = p;
                any = true;
                continue;
            }
            min.x = std::min(min.x, p.x);
            min.y = std::min(min.y, p.y);
            min.z = std::min(min.z, p.z);
            max.x = std::max(max.x, p.x);
            max.y = std::max(max.y, p.y);
            max.z = std::max(max.z, p.z);
        }
    for (const auto& child : m_Children)
        child->AddBounds(any, min, max, depth);
    for (const HSegment* inc : m_Includes)
        inc->AddBounds(any, min, max, depth + 1);
}

bool HSegment::GetBounds(HPoint& min, HPoint& max) const
{
    // Stays false when no point was met, and min and max are then left as the caller passed them.
    bool any = false;
    AddBounds(any, min, max, 0);
    return any;
}
