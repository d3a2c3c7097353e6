// The LandXML definition of a surface (Definition): its surface type, its
// points (Pnts of P with an id and "northing easting elevation") and its
// named face lists (Faces of F with three or four point ids and an
// invisible flag). Points and faces are plain values in arrays, so a TIN of
// millions of faces costs a few words per point and face.
#pragma once

#include "ModelCollections.h"
#include "Object.h"
#include "WinString.h"

#include <cstddef>
#include <new>
#include <vector>

namespace vl {
// Memory of large point and face arrays: blocks of 4 MiB and more are
// mapped on 2 MiB boundaries and marked for huge pages, so that filling a
// TIN of millions of faces takes a few hundred page faults instead of tens
// of thousands; smaller blocks come from the usual heap.
void* BulkAllocate(std::size_t bytes);
void BulkFree(void* p, std::size_t bytes);

template <class T>
struct BulkAllocator {
    using value_type = T;
    BulkAllocator() = default;
    template <class U>
    BulkAllocator(const BulkAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BulkAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BulkFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BulkAllocator<U>&) const noexcept { return true; }
};
} // namespace vl

// One surface point (LandXML P).
struct LXP {
    static constexpr double kUnset = -99999999.0;
    long long id = 0;
    double northing = kUnset;
    double easting = kUnset;
    double elevation = kUnset;
    bool hasCoords = false;   // easting and northing were read
};

// One face (LandXML F): three or four point ids.
struct LXF {
    long long v[4] = {0, 0, 0, 0};
    int count = 0;
    bool hasInvisible = false;   // the attribute "i" was present
    int invisible = 0;           // its value (1: not part of the surface)
    void Add(long long id)
    {
        if (count < 4)
            v[count++] = id;
    }
};

// The points of a definition (LandXML Pnts).
class LXPnts : public Object {
public:
    explicit LXPnts(Object* owner = nullptr) : Object(owner) {}
    using List = std::vector<LXP, vl::BulkAllocator<LXP>>;
    List& GetList() { return m_Points; }
    const List& GetList() const { return m_Points; }
    int GetCount() const { return static_cast<int>(m_Points.size()); }
    void toXml(FStream& stream) override;

private:
    List m_Points;
};

// One face list of a definition (LandXML Faces).
class Faces : public Object {
public:
    explicit Faces(Object* owner = nullptr) : Object(owner) {}
    using List = std::vector<LXF, vl::BulkAllocator<LXF>>;
    List& GetList() { return m_Faces; }
    const List& GetList() const { return m_Faces; }
    CString GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    // The name attribute is written only when the file had one.
    void SetHasName(bool has) { m_HasName = has; }
    bool HasName() const { return m_HasName; }
    void toXml(FStream& stream) override;

private:
    List m_Faces;
    CString m_Name;
    bool m_HasName = false;
};

// A surface definition (LandXML Definition).
class Definition : public Object {
public:
    // Surface types: 1 TIN, 2 grid; 0 when the file named none we know.
    enum : int { SURF_NONE = 0, SURF_TIN = 1, SURF_GRID = 2 };

    explicit Definition(Object* owner = nullptr) : Object(owner) {}
    ~Definition() override;

    // surfType, area2DSurf, area3DSurf, elevMax, elevMin.
    void ReadAttributes(const char** attributes);
    int GetSurfType() const { return m_SurfType; }
    void SetSurfType(int type) { m_SurfType = type; }

    LXPnts* GetPnts() const { return m_pPnts; }
    // Takes the points (the old ones are deleted).
    void SetPnts(LXPnts* points);
    OrderedPtrMap<Faces>& GetFacesMap() { return m_Faces; }
    const OrderedPtrMap<Faces>& GetFacesMap() const { return m_Faces; }
    // The first face list, or null.
    Faces* GetFirstFaces() const;

    void OnEndElement() {}
    void toXml(FStream& stream) override;

private:
    int m_SurfType = SURF_NONE;
    LXPnts* m_pPnts = nullptr;
    OrderedPtrMap<Faces> m_Faces;
    // Optional attributes, kept to be written back.
    double m_Optional[4] = {0, 0, 0, 0};
    bool m_HasOptional[4] = {false, false, false, false};
};
