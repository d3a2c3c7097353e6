// The point database's record names and its index by name, kept compact for
// tables of a million records: every name lives once, as UTF-8, in one
// arena (a record number gives its place there), and the index is an
// open-addressing table of record numbers with their names' hashes, so that
// neither keeps a heap object per record.
//
// Names are kept by engine record number (from 1). The index may hold a name
// more than once (records of the same name); it is told of every change of a
// record's name by the caller (Insert after SetName, Erase before it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PointNameIndex {
public:
    // ---- Names by record number
    // Room for records up to that number (no effect on what is kept).
    void ReserveNames(std::size_t records);
    void SetName(long rec, std::string_view name);
    // The record's name; empty for a record never named.
    std::string_view Name(long rec) const;
    // Asks the processor to fetch what Name(rec) reads first.
    void PrefetchName(long rec) const;
    void ClearNames();

    // ---- The index
    // Room for that many entries without growing.
    void ReserveIndex(std::size_t entries);
    // Adds the record under its current name.
    void Insert(long rec);
    // The same for a walk over many records: the entry is placed a few
    // calls later (or at any other call), so that the places of several
    // names are fetched from memory at once.
    void InsertSoon(long rec);
    // Removes the record's entry under that name (its name when it was
    // inserted); false when there is none.
    bool Erase(std::string_view name, long rec);
    // Calls visit(rec) for every entry of that name; an entry for which
    // visit returns true is removed.
    template <class Visit>
    void ForEach(std::string_view name, Visit&& visit);
    void ClearIndex();
    std::size_t IndexSize() const
    {
        Settle();
        return m_used;
    }

private:
    struct Slot {
        std::uint32_t rec = 0;    // 0: empty
        std::uint32_t hash = 0;
    };
    static std::uint32_t Hash(std::string_view name);
    // Whether n entries fit a table of that many slots: at most 70 % full,
    // where a probe for a name present reads about two slots, and a
    // million points' table takes 2^21 slots (16 MB) rather than 2^22.
    static bool Fits(std::size_t n, std::size_t slots) { return n * 10 <= slots * 7; }
    void Grow();
    void EraseSlot(std::size_t at);
    void Place(Slot slot);
    // Places the entries InsertSoon holds back.
    void Settle() const;

    std::string m_arena;
    // By record number: offset into the arena (high 48 bits) and length
    // (low 16 bits); 0 for no name.
    std::vector<std::uint64_t> m_place;
    std::size_t m_dead = 0;   // arena bytes of names since replaced
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    static constexpr std::size_t kSoon = 16;
    Slot m_soon[kSoon];
    std::size_t m_soonCount = 0;
};

template <class Visit>
void PointNameIndex::ForEach(std::string_view name, Visit&& visit)
{
    Settle();
    if (m_slots.empty())
        return;
    const std::uint32_t hash = Hash(name);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = hash & mask;
    while (m_slots[at].rec != 0) {
        const Slot slot = m_slots[at];
        if (slot.hash == hash && Name(static_cast<long>(slot.rec)) == name && visit(static_cast<long>(slot.rec))) {
            // The entries after it move back: the same place is read again.
            EraseSlot(at);
            continue;
        }
        at = (at + 1) & mask;
    }
}
