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
#include <list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// A CString-keyed map of element pointers that walks in insertion order.
// Removing a key does not destroy its element; DeleteAll does.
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
        const auto it = m_Index.find(Key(key));
        if (it == m_Index.end())
            return false;
        value = it->second->second;
        return true;
    }
    T* Find(const CString& key) const
    {
        T* value = nullptr;
        return Lookup(key, value) ? value : nullptr;
    }
    T* FindView(std::wstring_view key) const
    {
        const auto it = m_Index.find(key);
        return it == m_Index.end() ? nullptr : it->second->second;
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
        const auto it = m_Index.find(Key(key));
        if (it != m_Index.end())
            return it->second->second;
        // The index's key is a view of the entry's own name (entries never
        // move), so a name is stored once.
        m_Entries.emplace_back(key, nullptr);
        const auto entry = std::prev(m_Entries.end());
        m_Index.emplace(Key(entry->first), entry);
        return entry->second;
    }
    bool RemoveKey(const CString& key)
    {
        const auto it = m_Index.find(Key(key));
        if (it == m_Index.end())
            return false;
        const iterator entry = it->second;
        m_Index.erase(it);
        m_Entries.erase(entry);
        return true;
    }
    // Takes the named entry out of the map and gives its element (the
    // caller's to destroy), null when the name is not there: one look-up.
    T* Take(std::wstring_view key)
    {
        const auto it = m_Index.find(key);
        if (it == m_Index.end())
            return nullptr;
        const iterator entry = it->second;
        T* value = entry->second;
        m_Index.erase(it);
        m_Entries.erase(entry);
        return value;
    }
    // Removes the name only while it still names this element (one
    // look-up); false when it names another or none.
    bool RemoveIfSame(std::wstring_view key, const T* value)
    {
        const auto it = m_Index.find(key);
        if (it == m_Index.end() || it->second->second != value)
            return false;
        const iterator entry = it->second;
        m_Index.erase(it);
        m_Entries.erase(entry);
        return true;
    }
    void RemoveAll()
    {
        m_Entries.clear();
        m_Index.clear();
    }
    // Destroys every element and empties the map.
    void DeleteAll()
    {
        EntryList entries(m_Entries.get_allocator());
        entries.swap(m_Entries);
        m_Index.clear();
        for (Entry& e : entries)
            delete e.second;
    }
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    bool IsEmpty() const { return m_Entries.empty(); }
    void Reserve(std::size_t n) { m_Index.reserve(n); }
    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }

private:
    static std::wstring_view Key(const CString& s)
    {
        return std::wstring_view(s.GetString(), static_cast<std::size_t>(s.GetLength()));
    }

    EntryList m_Entries;
    std::unordered_map<std::wstring_view, iterator> m_Index;
};

// The point name map of a point set (no Object part): it owns its points.
class CgPointCollectionVL : public OrderedPtrMap<CgPoint> {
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
