// The program's collection templates with their Windows meanings, over the
// standard library: CArray (and the typed arrays), CList walked by POSITION,
// CMap, and the typed pointer wrappers CTypedPtrList, CTypedPtrArray and
// CTypedPtrMap.
//
// A POSITION names one element of a CList or CMap and stays valid until that
// element is removed, whatever else is inserted or removed. CMap visits its
// entries in the order they were first added. Growth and hash-table sizes
// given to the constructors are accepted and ignored.
//
// Indexes out of range: CArray's accessors throw std::out_of_range (the
// device's library would have stopped the program); RemoveAt and InsertAt
// clamp as noted.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

struct VlPositionTag;
using POSITION = VlPositionTag*;

// ---- CArray ------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_v.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_v.empty(); }
    // New elements are value-initialised (zero for numbers and pointers).
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        (void)growBy;
        m_v.resize(newSize < 0 ? 0 : static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_v.shrink_to_fit(); }

    const TYPE& GetAt(INT_PTR i) const { return m_v.at(Index(i)); }
    TYPE& GetAt(INT_PTR i) { return m_v.at(Index(i)); }
    TYPE& ElementAt(INT_PTR i) { return m_v.at(Index(i)); }
    const TYPE& ElementAt(INT_PTR i) const { return m_v.at(Index(i)); }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_v.at(Index(i)) = v; }
    // Sets element i, growing the array when i is past its end.
    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        if (i >= GetSize())
            SetSize(i + 1);
        SetAt(i, v);
    }
    TYPE& operator[](INT_PTR i) { return m_v.at(Index(i)); }
    const TYPE& operator[](INT_PTR i) const { return m_v.at(Index(i)); }
    TYPE* GetData() { return m_v.data(); }
    const TYPE* GetData() const { return m_v.data(); }

    // Returns the new element's index.
    INT_PTR Add(ARG_TYPE v)
    {
        m_v.push_back(v);
        return GetSize() - 1;
    }
    // Inserts count copies of v before index; an index past the end grows
    // the array first.
    void InsertAt(INT_PTR index, ARG_TYPE v, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0)
            return;
        const TYPE copy = v;
        if (index >= GetSize())
            SetSize(index);
        m_v.insert(m_v.begin() + index, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR index, const CArray* other)
    {
        if (!other || index < 0)
            return;
        const std::vector<TYPE> copy = other->m_v;
        if (index >= GetSize())
            SetSize(index);
        m_v.insert(m_v.begin() + index, copy.begin(), copy.end());
    }
    // Removes up to count elements from index; nothing outside the array.
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || index >= GetSize() || count <= 0)
            return;
        const INT_PTR n = std::min(count, GetSize() - index);
        m_v.erase(m_v.begin() + index, m_v.begin() + index + n);
    }
    void RemoveAll() { m_v.clear(); }
    // Appends other's elements; returns the index of the first one.
    INT_PTR Append(const CArray& other)
    {
        const INT_PTR first = GetSize();
        const std::vector<TYPE> copy = other.m_v;
        m_v.insert(m_v.end(), copy.begin(), copy.end());
        return first;
    }
    void Copy(const CArray& other)
    {
        if (this != &other)
            m_v = other.m_v;
    }

    auto begin() { return m_v.begin(); }
    auto end() { return m_v.end(); }
    auto begin() const { return m_v.begin(); }
    auto end() const { return m_v.end(); }

private:
    static size_t Index(INT_PTR i)
    {
        if (i < 0)
            throw std::out_of_range("CArray index");
        return static_cast<size_t>(i);
    }

    std::vector<TYPE> m_v;
};

using CStringArray = CArray<CString, const CString&>;
using CUIntArray = CArray<UINT, UINT>;
using CDWordArray = CArray<DWORD, DWORD>;
using CWordArray = CArray<WORD, WORD>;
using CByteArray = CArray<BYTE, BYTE>;
using CPtrArray = CArray<void*, void*>;

// ---- CList -------------------------------------------------------------------

namespace vl::coll {

// A doubly linked list of heap nodes; a node's address is its POSITION.
template <class T>
class NodeList {
public:
    struct Node {
        T value;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    NodeList(NodeList&& o) noexcept { Swap(o); }
    NodeList& operator=(NodeList&& o) noexcept
    {
        if (this != &o) {
            Clear();
            Swap(o);
        }
        return *this;
    }
    ~NodeList() { Clear(); }

    Node* Head() const { return m_head; }
    Node* Tail() const { return m_tail; }
    INT_PTR Count() const { return m_count; }

    // Links a new node before `at` (at the end when at is null).
    Node* InsertBefore(Node* at, T value)
    {
        Node* n = new Node{std::move(value)};
        n->next = at;
        n->prev = at ? at->prev : m_tail;
        (n->prev ? n->prev->next : m_head) = n;
        (at ? at->prev : m_tail) = n;
        ++m_count;
        return n;
    }
    Node* InsertAfter(Node* at, T value) { return InsertBefore(at ? at->next : m_head, std::move(value)); }

    void Erase(Node* n)
    {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        delete n;
        --m_count;
    }
    void Clear()
    {
        while (m_head)
            Erase(m_head);
    }

    static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* At(POSITION p) { return reinterpret_cast<Node*>(p); }

private:
    void Swap(NodeList& o) noexcept
    {
        std::swap(m_head, o.m_head);
        std::swap(m_tail, o.m_tail);
        std::swap(m_count, o.m_count);
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// Stands for an element of a typed pointer collection stored as void*:
// reads as TYPE, can be assigned a TYPE.
template <class TYPE>
class PtrRef {
public:
    explicit PtrRef(void*& slot) : m_slot(slot) {}
    PtrRef(const PtrRef&) = default;
    operator TYPE() const { return static_cast<TYPE>(m_slot); }
    TYPE operator->() const { return static_cast<TYPE>(m_slot); }
    PtrRef& operator=(TYPE v)
    {
        m_slot = v;
        return *this;
    }
    PtrRef& operator=(const PtrRef& o)
    {
        m_slot = o.m_slot;
        return *this;
    }

private:
    void*& m_slot;
};

} // namespace vl::coll

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
    using List = vl::coll::NodeList<TYPE>;

public:
    explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
    CList(const CList& o) { AddTail(&o); }
    CList& operator=(const CList& o)
    {
        if (this != &o) {
            RemoveAll();
            AddTail(&o);
        }
        return *this;
    }
    CList(CList&&) noexcept = default;
    CList& operator=(CList&&) noexcept = default;

    INT_PTR GetCount() const { return m_list.Count(); }
    INT_PTR GetSize() const { return m_list.Count(); }
    BOOL IsEmpty() const { return m_list.Count() == 0; }

    TYPE& GetHead() { return Checked(m_list.Head())->value; }
    const TYPE& GetHead() const { return Checked(m_list.Head())->value; }
    TYPE& GetTail() { return Checked(m_list.Tail())->value; }
    const TYPE& GetTail() const { return Checked(m_list.Tail())->value; }

    // Removes the first (last) element and returns it.
    TYPE RemoveHead()
    {
        auto* n = Checked(m_list.Head());
        TYPE v = std::move(n->value);
        m_list.Erase(n);
        return v;
    }
    TYPE RemoveTail()
    {
        auto* n = Checked(m_list.Tail());
        TYPE v = std::move(n->value);
        m_list.Erase(n);
        return v;
    }
    POSITION AddHead(ARG_TYPE v) { return List::Pos(m_list.InsertBefore(m_list.Head(), TYPE(v))); }
    POSITION AddTail(ARG_TYPE v) { return List::Pos(m_list.InsertBefore(nullptr, TYPE(v))); }
    void AddHead(const CList* other)
    {
        if (!other)
            return;
        std::vector<TYPE> copy;
        for (auto* n = other->m_list.Head(); n; n = n->next)
            copy.push_back(n->value);
        for (auto it = copy.rbegin(); it != copy.rend(); ++it)
            m_list.InsertBefore(m_list.Head(), *it);
    }
    void AddTail(const CList* other)
    {
        if (!other)
            return;
        std::vector<TYPE> copy;
        for (auto* n = other->m_list.Head(); n; n = n->next)
            copy.push_back(n->value);
        for (auto& v : copy)
            m_list.InsertBefore(nullptr, std::move(v));
    }
    void RemoveAll() { m_list.Clear(); }

    POSITION GetHeadPosition() const { return List::Pos(m_list.Head()); }
    POSITION GetTailPosition() const { return List::Pos(m_list.Tail()); }
    // Returns the element at pos and moves pos to the next (previous) one,
    // or to null past the end.
    TYPE& GetNext(POSITION& pos)
    {
        auto* n = Checked(List::At(pos));
        pos = List::Pos(n->next);
        return n->value;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        auto* n = Checked(List::At(pos));
        pos = List::Pos(n->next);
        return n->value;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        auto* n = Checked(List::At(pos));
        pos = List::Pos(n->prev);
        return n->value;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        auto* n = Checked(List::At(pos));
        pos = List::Pos(n->prev);
        return n->value;
    }
    TYPE& GetAt(POSITION pos) { return Checked(List::At(pos))->value; }
    const TYPE& GetAt(POSITION pos) const { return Checked(List::At(pos))->value; }
    void SetAt(POSITION pos, ARG_TYPE v) { Checked(List::At(pos))->value = v; }
    void RemoveAt(POSITION pos) { m_list.Erase(Checked(List::At(pos))); }
    // A null pos inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION pos, ARG_TYPE v)
    {
        return List::Pos(m_list.InsertBefore(pos ? List::At(pos) : m_list.Head(), TYPE(v)));
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v)
    {
        return List::Pos(pos ? m_list.InsertAfter(List::At(pos), TYPE(v)) : m_list.InsertBefore(nullptr, TYPE(v)));
    }
    // The first element equal to v after startAfter (from the head when null).
    POSITION Find(ARG_TYPE v, POSITION startAfter = nullptr) const
    {
        for (auto* n = startAfter ? List::At(startAfter)->next : m_list.Head(); n; n = n->next) {
            if (n->value == v)
                return List::Pos(n);
        }
        return nullptr;
    }
    // The position of the element with zero-based index, or null.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0)
            return nullptr;
        auto* n = m_list.Head();
        for (; n && index > 0; --index)
            n = n->next;
        return List::Pos(n);
    }

private:
    template <class N>
    static N* Checked(N* n)
    {
        if (!n)
            throw std::out_of_range("CList position");
        return n;
    }

    List m_list;
};

using CPtrList = CList<void*, void*>;
using CStringList = CList<CString, const CString&>;

// ---- CMap --------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    struct CPair {
        const KEY key;
        VALUE value;
    };

    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    CMap(const CMap& o) { CopyFrom(o); }
    CMap& operator=(const CMap& o)
    {
        if (this != &o) {
            RemoveAll();
            CopyFrom(o);
        }
        return *this;
    }
    CMap(CMap&&) noexcept = default;
    CMap& operator=(CMap&&) noexcept = default;

    void InitHashTable(UINT size, BOOL allocNow = TRUE) { (void)size; (void)allocNow; }

    INT_PTR GetCount() const { return m_list.Count(); }
    INT_PTR GetSize() const { return m_list.Count(); }
    BOOL IsEmpty() const { return m_list.Count() == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const CPair* p = PLookup(key);
        if (!p)
            return FALSE;
        value = p->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const
    {
        const auto it = m_index.find(KEY(key));
        return it == m_index.end() ? nullptr : &it->second->value;
    }
    CPair* PLookup(ARG_KEY key)
    {
        const auto it = m_index.find(KEY(key));
        return it == m_index.end() ? nullptr : &it->second->value;
    }
    // The value for key, added with a value-initialised VALUE when missing.
    VALUE& operator[](ARG_KEY key)
    {
        KEY k(key);
        const auto it = m_index.find(k);
        if (it != m_index.end())
            return it->second->value.value;
        auto* n = m_list.InsertBefore(nullptr, CPair{k, VALUE()});
        m_index.emplace(std::move(k), n);
        return n->value.value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        const auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        m_list.Erase(it->second);
        m_index.erase(it);
        return TRUE;
    }
    void RemoveAll()
    {
        m_index.clear();
        m_list.Clear();
    }

    // Iteration: pos = GetStartPosition(); while (pos) GetNextAssoc(pos, k, v);
    // The entry just returned may be removed before the next call.
    POSITION GetStartPosition() const { return List::Pos(m_list.Head()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        auto* n = List::At(pos);
        if (!n)
            throw std::out_of_range("CMap position");
        pos = List::Pos(n->next);
        key = n->value.key;
        value = n->value.value;
    }

private:
    using List = vl::coll::NodeList<CPair>;

    void CopyFrom(const CMap& o)
    {
        for (auto* n = o.m_list.Head(); n; n = n->next)
            SetAt(n->value.key, n->value.value);
    }

    List m_list;
    std::unordered_map<KEY, typename List::Node*> m_index;
};

using CMapStringToPtr = CMap<CString, LPCTSTR, void*, void*>;
using CMapStringToString = CMap<CString, LPCTSTR, CString, LPCTSTR>;
using CMapPtrToPtr = CMap<void*, void*, void*, void*>;
using CMapWordToPtr = CMap<WORD, WORD, void*, void*>;

// ---- Typed pointer wrappers --------------------------------------------------

// A list of TYPE pointers over a list of void* (BASE_CLASS: CPtrList or
// CList<void*, void*>).
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetNext(pos)); }
    TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(pos)); }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE_CLASS::GetAt(pos)); }
    void SetAt(POSITION pos, TYPE v) { BASE_CLASS::SetAt(pos, v); }
    POSITION AddHead(TYPE v) { return BASE_CLASS::AddHead(v); }
    POSITION AddTail(TYPE v) { return BASE_CLASS::AddTail(v); }
    void AddHead(const CTypedPtrList* other) { BASE_CLASS::AddHead(other); }
    void AddTail(const CTypedPtrList* other) { BASE_CLASS::AddTail(other); }
    POSITION InsertBefore(POSITION pos, TYPE v) { return BASE_CLASS::InsertBefore(pos, v); }
    POSITION InsertAfter(POSITION pos, TYPE v) { return BASE_CLASS::InsertAfter(pos, v); }
};

// An array of TYPE pointers over an array of void* (BASE_CLASS: CPtrArray).
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    vl::coll::PtrRef<TYPE> ElementAt(INT_PTR i) { return vl::coll::PtrRef<TYPE>(BASE_CLASS::ElementAt(i)); }
    void SetAt(INT_PTR i, TYPE v) { BASE_CLASS::SetAt(i, v); }
    void SetAtGrow(INT_PTR i, TYPE v) { BASE_CLASS::SetAtGrow(i, v); }
    INT_PTR Add(TYPE v) { return BASE_CLASS::Add(v); }
    void InsertAt(INT_PTR i, TYPE v, INT_PTR count = 1) { BASE_CLASS::InsertAt(i, v, count); }
    TYPE operator[](INT_PTR i) const { return GetAt(i); }
    vl::coll::PtrRef<TYPE> operator[](INT_PTR i) { return ElementAt(i); }
};

// A map with TYPE pointer values over a map of void* values (BASE_CLASS:
// CMapStringToPtr, CMapPtrToPtr, CMap<K, ARG_K, void*, void*>).
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
    using ArgKey = typename BASE_CLASS::BASE_ARG_KEY;

public:
    explicit CTypedPtrMap(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

    BOOL Lookup(ArgKey key, VALUE& value) const
    {
        void* v = nullptr;
        if (!BASE_CLASS::Lookup(key, v))
            return FALSE;
        value = static_cast<VALUE>(v);
        return TRUE;
    }
    void SetAt(ArgKey key, VALUE value) { BASE_CLASS::SetAt(key, value); }
    vl::coll::PtrRef<VALUE> operator[](ArgKey key) { return vl::coll::PtrRef<VALUE>(BASE_CLASS::operator[](key)); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        typename BASE_CLASS::BASE_KEY k;
        void* v = nullptr;
        BASE_CLASS::GetNextAssoc(pos, k, v);
        key = static_cast<KEY>(k);
        value = static_cast<VALUE>(v);
    }
};
