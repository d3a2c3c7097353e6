// The collections through which the model's objects hold their children,
// and the program's rule for looking a point name up.
//
// A map collection keeps its elements by name; a list collection in the
// order added. Both own their elements (the destructor destroys them) and
// write them to LandXML in turn: maps in the order the names were first
// entered (that is the "map order" of every walk over a map), lists in list
// order. Names are compared exactly; the map finds a name in constant time
// and removes one in constant time, whatever its size.
#pragma once

#include "FStream.h"
#include "Object.h"
#include "WinString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CgPoint;

// The node allocator of a map's entry list: nodes come from blocks (16
// nodes at first, doubling up to 1024) owned by the list, and freed nodes are
// reused. Nodes entered one after another lie one after another in memory,
// so a walk over a large map (the nearest point of a million) reads memory in
// order instead of jumping from one scattered node to the next. Copies of
// the allocator share the blocks; anything but single nodes of the first
// size asked for goes to the heap.
class MapNodePool {
public:
    void* Allocate(std::size_t size)
    {
        if (m_NodeSize == 0)
            m_NodeSize = size < sizeof(void*) ? sizeof(void*) : size;
        if (size > m_NodeSize)
            return ::operator new(size);
        if (m_Free) {
            void* node = m_Free;
            m_Free = *static_cast<void**>(m_Free);
            return node;
        }
        if (m_Used == m_BlockNodes) {
            m_BlockNodes = m_Blocks.empty() ? 16 : (m_BlockNodes < 1024 ? m_BlockNodes * 2 : 1024);
            m_Blocks.emplace_back(new std::max_align_t[(m_BlockNodes * m_NodeSize + sizeof(std::max_align_t) - 1) /
                                                       sizeof(std::max_align_t)]);
            m_Used = 0;
        }
        return reinterpret_cast<unsigned char*>(m_Blocks.back().get()) + m_NodeSize * m_Used++;
    }
    void Deallocate(void* node, std::size_t size)
    {
        if (size > m_NodeSize) {
            ::operator delete(node);
            return;
        }
        *static_cast<void**>(node) = m_Free;
        m_Free = node;
    }

private:
    std::list<std::unique_ptr<std::max_align_t[]>> m_Blocks;
    std::size_t m_NodeSize = 0;
    std::size_t m_BlockNodes = 0;
    std::size_t m_Used = 0;
    void* m_Free = nullptr;
};

template <class U>
class MapNodeAllocator {
public:
    using value_type = U;
    using propagate_on_container_swap = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_copy_assignment = std::true_type;

    MapNodeAllocator() : m_Pool(std::make_shared<MapNodePool>()) {}
    template <class V>
    MapNodeAllocator(const MapNodeAllocator<V>& other) : m_Pool(other.m_Pool)
    {
    }
    U* allocate(std::size_t n)
    {
        if (n != 1 || alignof(U) > alignof(std::max_align_t))
            return static_cast<U*>(::operator new(n * sizeof(U)));
        return static_cast<U*>(m_Pool->Allocate(sizeof(U)));
    }
    void deallocate(U* p, std::size_t n)
    {
        if (n != 1 || alignof(U) > alignof(std::max_align_t))
            ::operator delete(p);
        else
            m_Pool->Deallocate(p, sizeof(U));
    }
    template <class V>
    bool operator==(const MapNodeAllocator<V>& other) const
    {
        return m_Pool == other.m_Pool;
    }

    std::shared_ptr<MapNodePool> m_Pool;
};

// Frees slot at of a linearly probed table (a power of two in size) whose
// slots carry a hash (tagOf: 0 for a free slot, its low bits the slot the
// name probes from): the names probed past it move back into the gap, so
// that no slot is left marked deleted.
template <class Slot, class TagOf>
void ProbedTableErase(std::vector<Slot>& slots, std::size_t at, TagOf tagOf)
{
    const std::size_t mask = slots.size() - 1;
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; tagOf(slots[next]) != 0; next = (next + 1) & mask) {
        const std::size_t home = tagOf(slots[next]) & mask;
        // The name stays when its home lies cyclically after the gap, up
        // to its own slot.
        const bool stays = gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (stays)
            continue;
        slots[gap] = slots[next];
        gap = next;
    }
    slots[gap] = Slot{};
}

// A CString-keyed map of element pointers that walks in insertion order.
// Removing a key does not destroy its element; DeleteAll does.
//
// The name index is an open-addressing table of its own rather than a node
// hash map: a slot holds the name's hash and its entry, so a look-up reads
// the slot and the entry's name (a node map reads its bucket, the node
// before, the node and the name, and an erase the next node and its bucket
// as well), and nothing is allocated per name. Slots are probed linearly;
// the table is at most half full, and an erase moves the names after it
// back so that no slot is left marked deleted.
template <class T>
class OrderedPtrMap {
public:
    using Entry = std::pair<CString, T*>;
    using EntryList = std::list<Entry, MapNodeAllocator<Entry>>;
    using iterator = typename EntryList::iterator;
    using const_iterator = typename EntryList::const_iterator;

    OrderedPtrMap() = default;
    OrderedPtrMap(const OrderedPtrMap&) = delete;
    OrderedPtrMap& operator=(const OrderedPtrMap&) = delete;

    bool Lookup(const CString& key, T*& value) const
    {
        const std::size_t at = FindSlot(Key(key));
        if (at == kNone)
            return false;
        value = m_Slots[at].entry->second;
        return true;
    }
    T* Find(const CString& key) const
    {
        T* value = nullptr;
        return Lookup(key, value) ? value : nullptr;
    }
    T* FindView(std::wstring_view key) const
    {
        const std::size_t at = FindSlot(key);
        return at == kNone ? nullptr : m_Slots[at].entry->second;
    }
    // Adds the entry, or gives a present name its new element (in place).
    void SetAt(const CString& key, T* value)
    {
        Slot(key) = value;
    }
    // The element slot of a name, made (null) at the end when missing: one
    // look-up for a find-or-add.
    T*& Slot(const CString& key)
    {
        const std::size_t hash = Hash(Key(key));
        const std::size_t at = FindSlot(Key(key), hash);
        if (at != kNone)
            return m_Slots[at].entry->second;
        m_Entries.emplace_back(key, nullptr);
        const iterator entry = std::prev(m_Entries.end());
        Insert(hash, entry);
        return entry->second;
    }
    bool RemoveKey(const CString& key)
    {
        const std::size_t at = FindSlot(Key(key));
        if (at == kNone)
            return false;
        EraseAt(at);
        return true;
    }
    // Takes the named entry out of the map and gives its element (the
    // caller's to destroy), null when the name is not there: one look-up.
    T* Take(std::wstring_view key)
    {
        const std::size_t at = FindSlot(key);
        if (at == kNone)
            return nullptr;
        T* value = m_Slots[at].entry->second;
        EraseAt(at);
        return value;
    }
    // Removes the name only while it still names this element (one
    // look-up); false when it names another or none.
    bool RemoveIfSame(std::wstring_view key, const T* value)
    {
        const std::size_t at = FindSlot(key);
        if (at == kNone || m_Slots[at].entry->second != value)
            return false;
        EraseAt(at);
        return true;
    }
    // Asks the processor to fetch what a look-up of the name reads, one
    // step of it at a time, so that a walk that will look up many names can
    // ask for the same step of each before it waits for any: step 0 the
    // name's slot; step 1 (reading the slot) its entry; step 2 (reading the
    // entry) the entry's name and element. Steps 1 and 2 take the first
    // slot whose hash matches. Nothing is changed.
    void Prefetch(std::wstring_view key, int step) const
    {
        if (m_Slots.empty())
            return;
        const std::size_t hash = Hash(key);
        const std::size_t mask = m_Slots.size() - 1;
        if (step == 0) {
            __builtin_prefetch(&m_Slots[hash & mask]);
            return;
        }
        const std::size_t tag = hash | kUsedBit;
        for (std::size_t at = hash & mask; m_Slots[at].tag != 0; at = (at + 1) & mask) {
            if (m_Slots[at].tag != tag)
                continue;
            const Entry& entry = *m_Slots[at].entry;
            if (step == 1) {
                __builtin_prefetch(&entry);
            } else {
                __builtin_prefetch(entry.first.GetString());
                __builtin_prefetch(entry.second);
            }
            return;
        }
    }
    void RemoveAll()
    {
        m_Entries.clear();
        std::vector<IndexSlot>().swap(m_Slots);
        m_Used = 0;
    }
    // Destroys every element and empties the map.
    void DeleteAll()
    {
        EntryList entries(m_Entries.get_allocator());
        entries.swap(m_Entries);
        std::vector<IndexSlot>().swap(m_Slots);
        m_Used = 0;
        for (Entry& e : entries)
            delete e.second;
    }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    bool IsEmpty() const { return m_Entries.empty(); }
    void Reserve(std::size_t n)
    {
        if (n * 2 > m_Slots.size())
            Rehash(n > m_Used ? n : m_Used);
    }
    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

private:
    // A used slot's tag is its name's hash with the top bit set; 0 is free.
    struct IndexSlot {
        std::size_t tag = 0;
        iterator entry{};
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::size_t kUsedBit = ~(~std::size_t(0) >> 1);

    static std::wstring_view Key(const CString& s)
    {
        return std::wstring_view(s.GetString(), static_cast<std::size_t>(s.GetLength()));
    }
    static std::size_t Hash(std::wstring_view key) { return std::hash<std::wstring_view>()(key); }

    std::size_t FindSlot(std::wstring_view key) const { return FindSlot(key, Hash(key)); }
    std::size_t FindSlot(std::wstring_view key, std::size_t hash) const
    {
        if (m_Slots.empty())
            return kNone;
        const std::size_t mask = m_Slots.size() - 1;
        const std::size_t tag = hash | kUsedBit;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const IndexSlot& slot = m_Slots[at];
            if (slot.tag == 0)
                return kNone;
            if (slot.tag == tag && Key(slot.entry->first) == key)
                return at;
        }
    }
    void Insert(std::size_t hash, iterator entry)
    {
        if ((m_Used + 1) * 2 > m_Slots.size())
            Rehash(m_Used + 1);
        Place(hash | kUsedBit, entry);
        ++m_Used;
    }
    void Place(std::size_t tag, iterator entry)
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = tag & mask;
        while (m_Slots[at].tag != 0)
            at = (at + 1) & mask;
        m_Slots[at].tag = tag;
        m_Slots[at].entry = entry;
    }
    // Room for n names at most half full (at least 16 slots).
    void Rehash(std::size_t n)
    {
        std::size_t size = 16;
        while (size < n * 2)
            size *= 2;
        std::vector<IndexSlot> old(size);
        old.swap(m_Slots);
        for (const IndexSlot& slot : old)
            if (slot.tag != 0)
                Place(slot.tag, slot.entry);
    }
    // Removes the slot's entry from the list and the slot from the table;
    // the names probed past it move back into the gap.
    void EraseAt(std::size_t at)
    {
        m_Entries.erase(m_Slots[at].entry);
        ProbedTableErase(m_Slots, at, [](const IndexSlot& slot) { return slot.tag; });
        --m_Used;
    }

    EntryList m_Entries;
    std::vector<IndexSlot> m_Slots;   // size 0 or a power of two
    std::size_t m_Used = 0;
};

// A map of elements that carry their own names, walking in insertion
// order: the point name map of a point set, where a million names are
// usual.
//
// The elements are kept in a vector in the order their names were first
// entered; a removal leaves a hole there, and the holes are squeezed out
// when they outnumber the elements. The name index is an open-addressing
// table of 8-byte slots (the name's 32-bit hash and the element's place in
// the vector), at most 70 % full, probed linearly; an erase moves the names
// after it back so that no slot is left marked deleted. The key is read
// from the element itself (T::GetKeyName(), told by HoldKeyName and
// ReleaseKeyName while the map holds it so: an element renamed meanwhile
// keeps the name it was entered under for the map); the map holds a key of
// its own only for an entry whose key is not its element's (entered under
// another spelling, or with no element). So an element must stay alive while
// it is entered: take it out, or put its successor in its place, before
// destroying it.
template <class T>
class NamedPtrMap {
public:
    // What a walk gives: the entry's key and its element.
    struct EntryRef {
        const CString& first;
        T* second;
    };
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = EntryRef;
        using difference_type = std::ptrdiff_t;
        using reference = EntryRef;
        struct pointer {
            EntryRef ref;
            const EntryRef* operator->() const { return &ref; }
        };

        const_iterator() = default;
        const_iterator(const NamedPtrMap* map, std::size_t at) : m_pMap(map), m_At(at) { Skip(); }
        EntryRef operator*() const { return EntryRef{m_pMap->KeyAt(m_At), m_pMap->m_Items[m_At]}; }
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++()
        {
            ++m_At;
            Skip();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        // The end compares equal to every iterator past the last entry, so
        // that a walk also reaches the entries added while it runs.
        bool operator==(const const_iterator& other) const { return Place() == other.Place(); }

    private:
        std::size_t Place() const
        {
            const std::size_t size = m_pMap ? m_pMap->m_Items.size() : 0;
            return m_At < size ? m_At : size;
        }
        void Skip()
        {
            while (m_pMap && m_At < m_pMap->m_Items.size() && m_pMap->m_Items[m_At] == Hole())
                ++m_At;
        }
        const NamedPtrMap* m_pMap = nullptr;
        std::size_t m_At = 0;
    };
    using iterator = const_iterator;

    NamedPtrMap() = default;
    NamedPtrMap(const NamedPtrMap&) = delete;
    NamedPtrMap& operator=(const NamedPtrMap&) = delete;

    bool Lookup(const CString& key, T*& value) const
    {
        const std::size_t at = FindSlot(Key(key));
        if (at == kNone)
            return false;
        value = m_Items[m_Slots[at].index];
        return true;
    }
    T* Find(const CString& key) const { return FindView(Key(key)); }
    T* FindView(std::wstring_view key) const
    {
        const std::size_t at = FindSlot(key);
        return at == kNone ? nullptr : m_Items[m_Slots[at].index];
    }
    // Adds the entry, or gives a present key its new element (in place).
    void SetAt(const CString& key, T* value) { Put(Key(key), value); }
    // Enters the element under its own name; the element the name had
    // before (in place of which it now stands), or null.
    T* Put(T* value) { return Put(Key(value->getNameRef()), value); }
    bool RemoveKey(const CString& key)
    {
        const std::size_t at = FindSlot(Key(key));
        if (at == kNone)
            return false;
        EraseAt(at);
        return true;
    }
    // Takes the named entry out of the map and gives its element (the
    // caller's to destroy), null when the name is not there: one look-up.
    T* Take(std::wstring_view key)
    {
        const std::size_t at = FindSlot(key);
        if (at == kNone)
            return nullptr;
        T* value = m_Items[m_Slots[at].index];
        EraseAt(at);
        return value;
    }
    // Removes the key only while it names this element (one look-up);
    // false when it names another or none.
    bool RemoveIfSame(std::wstring_view key, const T* value)
    {
        const std::size_t at = FindSlot(key);
        if (at == kNone || m_Items[m_Slots[at].index] != value)
            return false;
        EraseAt(at);
        return true;
    }
    // Asks the processor to fetch what a look-up of the name reads, one
    // step of it at a time, so that a walk that will look up many names can
    // ask for the same step of each before it waits for any: step 0 the
    // name's slot; step 1 (reading the slot) its place in the element
    // vector; step 2 (reading that) the element. Steps 1 and 2 take the
    // first slot whose hash matches. Nothing is changed.
    void Prefetch(std::wstring_view key, int step) const
    {
        if (m_Slots.empty())
            return;
        const std::uint32_t hash = Hash(key);
        const std::size_t mask = m_Slots.size() - 1;
        if (step == 0) {
            __builtin_prefetch(&m_Slots[hash & mask]);
            return;
        }
        for (std::size_t at = hash & mask; m_Slots[at].hash != 0; at = (at + 1) & mask) {
            if (m_Slots[at].hash != hash)
                continue;
            if (step == 1)
                __builtin_prefetch(&m_Items[m_Slots[at].index]);
            else
                __builtin_prefetch(m_Items[m_Slots[at].index]);
            return;
        }
    }
    void RemoveAll()
    {
        for (std::size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i] != Hole() && !HasOwnKey(i))
                m_Items[i]->ReleaseKeyName();
        Clear();
    }
    // Destroys every element and empties the map.
    void DeleteAll()
    {
        std::vector<T*> items;
        items.swap(m_Items);
        Clear();
        for (T* e : items)
            if (e != Hole())
                delete e;
    }
    int GetCount() const { return static_cast<int>(m_Used); }
    bool IsEmpty() const { return m_Used == 0; }
    // Room for n names in all without growing.
    void Reserve(std::size_t n)
    {
        if (n < m_Used)
            n = m_Used;
        if (n > Capacity(m_Slots.size()))
            Rehash(n);
        if (m_Holes == 0)
            m_Items.reserve(n);
    }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_Items.size()); }

private:
    // A used slot holds its name's hash (never 0) and the element's place
    // in m_Items; hash 0 is a free slot.
    struct IndexSlot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    static T* Hole() { return reinterpret_cast<T*>(alignof(T)); }
    static std::wstring_view Key(const CString& s)
    {
        return std::wstring_view(s.GetString(), static_cast<std::size_t>(s.GetLength()));
    }
    static std::uint32_t Hash(std::wstring_view key)
    {
        const std::size_t h = std::hash<std::wstring_view>()(key);
        const auto folded = static_cast<std::uint32_t>(h ^ (h >> 32));
        return folded != 0 ? folded : 1;
    }
    // Names a table of this many slots holds (70 %).
    static std::size_t Capacity(std::size_t slots) { return slots / 10 * 7; }

    void Clear()
    {
        std::vector<T*>().swap(m_Items);
        std::vector<IndexSlot>().swap(m_Slots);
        m_OwnKeys.clear();
        m_Used = 0;
        m_Holes = 0;
    }
    bool HasOwnKey(std::size_t index) const { return !m_OwnKeys.empty() && m_OwnKeys.count(index) != 0; }
    const CString& KeyAt(std::size_t index) const
    {
        if (!m_OwnKeys.empty()) {
            const auto own = m_OwnKeys.find(index);
            if (own != m_OwnKeys.end())
                return own->second;
        }
        return m_Items[index]->GetKeyName();
    }
    std::size_t FindSlot(std::wstring_view key) const { return FindSlot(key, Hash(key)); }
    std::size_t FindSlot(std::wstring_view key, std::uint32_t hash) const
    {
        if (m_Slots.empty())
            return kNone;
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const IndexSlot& slot = m_Slots[at];
            if (slot.hash == 0)
                return kNone;
            if (slot.hash == hash && Key(KeyAt(slot.index)) == key)
                return at;
        }
    }
    // Gives the entry its element: the key is kept in the entry only when
    // the element does not carry it.
    void Enter(std::size_t index, std::wstring_view key, T* value)
    {
        m_Items[index] = value;
        if (value && Key(value->GetKeyName()) == key) {
            if (!m_OwnKeys.empty())
                m_OwnKeys.erase(index);
            value->HoldKeyName();
        } else {
            m_OwnKeys[index] = CString(key);
        }
    }
    T* Put(std::wstring_view key, T* value)
    {
        const std::uint32_t hash = Hash(key);
        const std::size_t at = FindSlot(key, hash);
        if (at != kNone) {
            const std::size_t index = m_Slots[at].index;
            T* old = m_Items[index];
            if (!HasOwnKey(index))
                old->ReleaseKeyName();
            Enter(index, key, value);
            return old;
        }
        if (m_Holes >= 64 && m_Holes > m_Used)
            Compact();
        if (m_Used + 1 > Capacity(m_Slots.size()))
            Rehash(m_Used + 1);
        const std::size_t index = m_Items.size();
        m_Items.push_back(nullptr);
        Enter(index, key, value);
        Place(IndexSlot{hash, static_cast<std::uint32_t>(index)});
        ++m_Used;
        return nullptr;
    }
    void Place(IndexSlot slot)
    {
        const std::size_t mask = m_Slots.size() - 1;
        std::size_t at = slot.hash & mask;
        while (m_Slots[at].hash != 0)
            at = (at + 1) & mask;
        m_Slots[at] = slot;
    }
    // Room for n names at most 70 % full (at least 16 slots).
    void Rehash(std::size_t n)
    {
        std::size_t size = 16;
        while (Capacity(size) < n)
            size *= 2;
        std::vector<IndexSlot> old(size);
        old.swap(m_Slots);
        for (const IndexSlot& slot : old)
            if (slot.hash != 0)
                Place(slot);
    }
    // Squeezes the holes out of the element vector (the order kept) and
    // gives each slot and own key its element's new place.
    void Compact()
    {
        std::vector<std::uint32_t> moved(m_Items.size());
        std::size_t to = 0;
        for (std::size_t from = 0; from < m_Items.size(); ++from) {
            moved[from] = static_cast<std::uint32_t>(to);
            if (m_Items[from] != Hole())
                m_Items[to++] = m_Items[from];
        }
        m_Items.resize(to);
        for (IndexSlot& slot : m_Slots)
            if (slot.hash != 0)
                slot.index = moved[slot.index];
        std::unordered_map<std::size_t, CString> keys;
        for (auto& [index, key] : m_OwnKeys)
            keys.emplace(moved[index], std::move(key));
        m_OwnKeys.swap(keys);
        m_Holes = 0;
    }
    // Leaves a hole for the slot's element and takes the slot out of the
    // table.
    void EraseAt(std::size_t at)
    {
        const std::size_t index = m_Slots[at].index;
        if (!HasOwnKey(index))
            m_Items[index]->ReleaseKeyName();
        else
            m_OwnKeys.erase(index);
        m_Items[index] = Hole();
        ++m_Holes;
        ProbedTableErase(m_Slots, at, [](const IndexSlot& slot) { return std::size_t(slot.hash); });
        --m_Used;
    }

    std::vector<T*> m_Items;            // in entry order; Hole() for a removed entry
    std::vector<IndexSlot> m_Slots;     // size 0 or a power of two
    std::unordered_map<std::size_t, CString> m_OwnKeys;   // by place in m_Items
    std::size_t m_Used = 0;
    std::size_t m_Holes = 0;
};

// The point name map of a point set (no Object part): it owns its points.
class CgPointCollectionVL : public NamedPtrMap<CgPoint> {
public:
    CgPointCollectionVL() = default;
    ~CgPointCollectionVL();
};

// Looks a point name up in a name map. Mode 1: exact. Mode 2: presence
// without regard to case (the out pointer is not written). Other modes (0):
// by the program's settings: with alphanumeric ids on and case sensitivity
// off, the name in upper case, then in lower case; otherwise exact. 1 when
// found (and *found set, except in mode 2).
int LookupPointByName(const CgPointCollectionVL& map, CString name, CgPoint** found, int mode);
// Removes a key (the element is not destroyed); 1 when it was there.
int MapRemoveKey(CgPointCollectionVL& map, CString key);
// Adds or replaces the entry under the name.
void MapSetPoint(CgPointCollectionVL& map, CString name, CgPoint* point);

// A map collection of model objects with an Object part.
template <class T>
class MapCollectionVL : public Object {
public:
    explicit MapCollectionVL(Object* owner = nullptr, int kind = -1) : Object(owner)
    {
        if (kind >= 0)
            SetKind(kind);
    }
    ~MapCollectionVL() override { m_Map.DeleteAll(); }
    OrderedPtrMap<T>& GetMap() { return m_Map; }
    const OrderedPtrMap<T>& GetMap() const { return m_Map; }
    // Each element's own element, in map order.
    void toXml(FStream& stream) override
    {
        for (auto& entry : m_Map)
            if (entry.second)
                entry.second->toXml(stream);
    }

protected:
    OrderedPtrMap<T> m_Map;
};

// A list collection of model objects with an Object part.
template <class T>
class ListCollectionVL : public Object {
public:
    explicit ListCollectionVL(Object* owner = nullptr, int kind = -1) : Object(owner)
    {
        if (kind >= 0)
            SetKind(kind);
    }
    ~ListCollectionVL() override { RemoveAll(); }
    std::list<T*>& GetList() { return m_List; }
    int GetCount() const { return static_cast<int>(m_List.size()); }
    void AddTail(T* element) { m_List.push_back(element); }
    // Destroys each element and empties the list.
    void RemoveAll()
    {
        std::list<T*> list;
        list.swap(m_List);
        for (T* e : list)
            delete e;
    }
    void toXml(FStream& stream) override
    {
        for (T* e : m_List)
            if (e)
                e->toXml(stream);
    }

protected:
    std::list<T*> m_List;
};

// Writes each non-null element of a bare list in order.
template <class T>
void ListWriteXml(const std::list<T*>& list, FStream& stream)
{
    for (T* e : list)
        if (e)
            e->toXml(stream);
}
