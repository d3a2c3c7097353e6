// A surface set of the LandXML document and its surfaces. Least form until
// the surfaces of the model are built: names, object flags, visibility and
// the source kind; the set owns its surfaces and finds them by name. Reading
// a surface file only notes the file (one surface of kind 1 named after it);
// triangulation and map graphics come with the surfaces.
#pragma once

#include "ModelCollections.h"
#include "Object.h"
#include "WinString.h"

#include <memory>
#include <utility>
#include <vector>

class SurfacesVL;

class SurfaceVL {
public:
    // Source kinds: 1 a surface file, 2 the surface built from the project's
    // point database.
    enum : int { SOURCE_SURFACE_FILE = 1, SOURCE_POINT_DATABASE = 2 };

    explicit SurfaceVL(SurfacesVL* parent = nullptr) : m_pParent(parent) {}
    virtual ~SurfaceVL() = default;
    SurfaceVL(const SurfaceVL&) = delete;
    SurfaceVL& operator=(const SurfaceVL&) = delete;

    void SetName(const CString& name) { m_Name = name; }
    const CString& GetName() const { return m_Name; }
    SurfacesVL* GetParent() const { return m_pParent; }
    unsigned GetFlags() const { return m_Flags; }
    void OrFlags(unsigned flags) { m_Flags |= flags; }
    void SetVisible(int visible) { m_Visible = visible; }
    int IsVisible() const { return m_Visible; }
    void SetSourceKind(int kind) { m_SourceKind = kind; }
    int GetSourceKind() const { return m_SourceKind; }

private:
    SurfacesVL* m_pParent;
    CString m_Name;
    unsigned m_Flags = 0;
    int m_Visible = 0;
    int m_SourceKind = 0;
};

class SurfacesVL : public Object {
public:
    explicit SurfacesVL(Object* owner = nullptr) : Object(owner) {}
    ~SurfacesVL() override = default;
    SurfacesVL(const SurfacesVL&) = delete;
    SurfacesVL& operator=(const SurfacesVL&) = delete;

    void SetName(const CString& name) { m_Name = name; }
    const CString& GetName() const { return m_Name; }

    // Takes the surface under its name unless the name is held already (the
    // surface is then deleted); returns the surface held under the name.
    SurfaceVL* Adopt(SurfaceVL* surface)
    {
        if (SurfaceVL* held = Find(surface->GetName())) {
            delete surface;
            return held;
        }
        m_surfaces.emplace_back(surface);
        return surface;
    }
    SurfaceVL* Find(const CString& name) const
    {
        for (const auto& s : m_surfaces)
            if (s->GetName() == name)
                return s.get();
        return nullptr;
    }
    int GetCount() const { return static_cast<int>(m_surfaces.size()); }
    SurfaceVL* GetAt(int index) const { return m_surfaces[static_cast<std::size_t>(index)].get(); }
    // Removes and destroys one surface.
    void Remove(SurfaceVL* surface)
    {
        for (auto it = m_surfaces.begin(); it != m_surfaces.end(); ++it)
            if (it->get() == surface) {
                m_surfaces.erase(it);
                return;
            }
    }
    void RemoveAll() { m_surfaces.clear(); }

    // The set's map segment, inside its owner's.
    long CreateSegment(LPCTSTR name) { return CreateNDCSegment(name); }
    // Reads a surface file (device path) into the set; 1 on success, 0 when
    // the file cannot be read.
    int LoadDfbFile(LPCTSTR path, int value1, int value2, int value3);

private:
    CString m_Name;
    std::vector<std::unique_ptr<SurfaceVL>> m_surfaces;
};

// The document's surface sets by name.
class SurfacesCollectionVL : public MapCollectionVL<SurfacesVL> {
public:
    explicit SurfacesCollectionVL(Object* owner = nullptr) : MapCollectionVL(owner) {}
    // Reads a surface file into the surface set of that name (made, drawn
    // and shown when missing); the set, or null when the file could not be
    // read (a set made for it is removed, and so is an existing set that
    // failed: it may hold part of the file).
    SurfacesVL* AddSurfaceFile(LPCTSTR path, LPCTSTR setName, int value1, int value2, int value3);
    // Removes every surface of the kind (from the map and the surface
    // library); the first set that loses one is removed whole.
    void RemoveSurfacesByKind(int kind);
    int HasSurfaces() const { return m_SurfacesPresent; }

private:
    int m_SurfacesPresent = 0;
};
