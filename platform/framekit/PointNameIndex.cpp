/*
 * Keeps record names end to end in one arena and finds records by name through a linear-probing
 * hash table. The two halves meet in Name(): an insertion hashes the name stored at that moment,
 * so SetName has to come before Insert. InsertSoon holds entries back in a small batch, and looks
 * and removals place that batch first, so even a const look may write to the table.
 */
#include "PointNameIndex.h"

#include <algorithm>

namespace {
constexpr std::uint64_t kLengthBits = 16;
constexpr std::uint64_t kLengthMask = (std::uint64_t(1) << kLengthBits) - 1;
} // namespace

void PointNameIndex::ReserveNames(std::size_t records)
{
    // Records count from 1, so place 0 stays unused and one more is needed.
    m_place.reserve(records + 1);
}

void PointNameIndex::SetName(long rec, std::string_view name)
{
    if (rec < 1)
        return;
    // An entry held back is placed under the name it was given for.
    for (std::size_t i = 0; i < m_soonCount; ++i)
        if (static_cast<long>(m_soon[i].rec) == rec) {
            Settle();
            break;
        }
    const auto at = static_cast<std::size_t>(rec);
    if (m_place.size() <= at)
        m_place.resize(at + 1, 0);
    const std::string_view old = Name(rec);
    if (old == name)
        return;
    // The old name's bytes stay in the arena and are only counted here, until a compaction drops
    // them.
    m_dead += old.size();
    if (name.size() > kLengthMask)
        name = name.substr(0, kLengthMask);
    // Names replaced by renames are dropped once they are most of the arena.
    if (m_dead > 4096 && m_dead > m_arena.size() / 2) {
        // The old name is already counted as dead, so the copy below must skip it. With 9000 arena
        // bytes and 5000 dead, 4000 are copied. Views handed out by Name() earlier do not survive
        // the swap.
        m_place[at] = 0;
        std::string arena;
        arena.reserve(m_arena.size() - m_dead + name.size());
        for (std::uint64_t& place : m_place) {
            if (place == 0)
                continue;
            const std::size_t length = place & kLengthMask;
            const std::size_t offset = place >> kLengthBits;
            const std::uint64_t moved = (static_cast<std::uint64_t>(arena.size()) << kLengthBits) | length;
            arena.append(m_arena, offset, length);
            place = moved;
        }
        m_arena.swap(arena);
        m_dead = 0;
    }
    if (name.empty()) {
        m_place[at] = 0;
        return;
    }
    // The offset is the arena's size before the append. A stored name has at least one byte, so
    // its place is never 0, even at offset 0: offset 100 and length 5 give 100 * 65536 + 5 =
    // 6553605.
    m_place[at] = (static_cast<std::uint64_t>(m_arena.size()) << kLengthBits) | name.size();
    m_arena.append(name);
}

std::string_view PointNameIndex::Name(long rec) const
{
    if (rec < 1 || static_cast<std::size_t>(rec) >= m_place.size())
        return std::string_view();
    const std::uint64_t place = m_place[static_cast<std::size_t>(rec)];
    return std::string_view(m_arena.data() + (place >> kLengthBits), place & kLengthMask);
}

void PointNameIndex::PrefetchName(long rec) const
{
    if (rec >= 1 && static_cast<std::size_t>(rec) < m_place.size())
        __builtin_prefetch(&m_place[static_cast<std::size_t>(rec)]);
}

void PointNameIndex::ClearNames()
{
    std::string().swap(m_arena);
    std::vector<std::uint64_t>().swap(m_place);
    m_dead = 0;
}

std::uint32_t PointNameIndex::Hash(std::string_view name)
{
    // FNV-1a, then mixed so that the low bits (the table place) depend on
    // every byte.
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
}

void PointNameIndex::ReserveIndex(std::size_t entries)
{
    Settle();
    // Sizes are powers of two so that a mask can replace the modulo. 11 entries fit 16 slots (110
    // <= 112), 12 need 32. The table never shrinks here.
    std::size_t size = 16;
    while (!Fits(entries, size))
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (const Slot& s : old) {
        if (s.rec == 0)
            continue;
        std::size_t at = s.hash & mask;
        while (m_slots[at].rec != 0)
            at = (at + 1) & mask;
        m_slots[at] = s;
    }
}

void PointNameIndex::Grow()
{
    // Asking for as many entries as there are slots always doubles the table, because a full one
    // breaks the 70 % limit. An empty table starts with 32 slots.
    ReserveIndex(std::max<std::size_t>(m_slots.size(), 16));
}

void PointNameIndex::Insert(long rec)
{
    Settle();
    if (rec >= 1 && static_cast<unsigned long>(rec) <= 0xffffffffUL)
        Place(Slot{static_cast<std::uint32_t>(rec), Hash(Name(rec))});
}

void PointNameIndex::InsertSoon(long rec)
{
    if (rec < 1 || static_cast<unsigned long>(rec) > 0xffffffffUL)
        return;
    const Slot slot{static_cast<std::uint32_t>(rec), Hash(Name(rec))};
    // The held-back entries count as if placed, so placing them later needs no growth and the
    // prefetched slots stay where they are. An empty table fails the test too, which keeps the
    // mask below valid.
    if (m_soonCount == kSoon || !Fits(m_used + m_soonCount + 1, m_slots.size())) {
        Settle();
        Place(slot);
        return;
    }
    __builtin_prefetch(&m_slots[slot.hash & (m_slots.size() - 1)], 1);
    m_soon[m_soonCount++] = slot;
}

void PointNameIndex::Settle() const
{
    // Held-back entries are part of the index in every look; placing them
    // changes no result.
    auto* self = const_cast<PointNameIndex*>(this);
    const std::size_t count = m_soonCount;
    // The count is zeroed first because Place may grow the table, and growing calls Settle again.
    self->m_soonCount = 0;
    for (std::size_t i = 0; i < count; ++i)
        self->Place(m_soon[i]);
}

void PointNameIndex::Place(Slot slot)
{
    if (!Fits(m_used + 1, m_slots.size()))
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = slot.hash & mask;
    // The fill limit leaves empty slots, so the probe ends. Duplicates are not looked for: a
    // record inserted twice has two entries.
    while (m_slots[at].rec != 0)
        at = (at + 1) & mask;
    m_slots[at] = slot;
    ++m_used;
}

bool PointNameIndex::Erase(std::string_view name, long rec)
{
    Settle();
    if (m_slots.empty())
        return false;
    const std::uint32_t hash = Hash(name);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask; m_slots[at].rec != 0; at = (at + 1) & mask)
        if (m_slots[at].hash == hash && static_cast<long>(m_slots[at].rec) == rec) {
            EraseSlot(at);
            return true;
        }
    return false;
}

void PointNameIndex::EraseSlot(std::size_t hole)
{
    // Linear probing without deletion marks: the entries after the hole
    // whose home place is not between the hole and them move back into it.
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hole;
    for (;;) {
        at = (at + 1) & mask;
        if (m_slots[at].rec == 0)
            break;
        const std::size_t home = m_slots[at].hash & mask;
        // The second case is a probe that wrapped round the table's end. With 8 slots, hole 6 and
        // an entry at 1, homes 7, 0 and 1 stay, while home 5 moves into the hole, since a probe
        // from 5 would stop at the empty slot 6.
        const bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (stays)
            continue;
        m_slots[hole] = m_slots[at];
        hole = at;
    }
    m_slots[hole] = Slot{};
    --m_used;
}

void PointNameIndex::ClearIndex()
{
    // Swapping with an empty vector gives the memory back. Entries still held back are dropped,
    // not placed.
    std::vector<Slot>().swap(m_slots);
    m_used = 0;
    m_soonCount = 0;
}
