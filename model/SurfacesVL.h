// A surface collection of the LandXML document and its surfaces. Least form
// until the project data model is built: names, object flags, visibility and
// the source kind; the collection owns its surfaces and finds them by name.
// Triangulation and map graphics come with the project data model.
#pragma once

#include "WinString.h"

#include <memory>
#include <utility>
#include <vector>

class SurfacesVL;

class SurfaceVL {
public:
    // Source kinds: 2 is the surface built from the project's point database.
    enum : int { SOURCE_POINT_DATABASE = 2 };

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

class SurfacesVL {
public:
    SurfacesVL() = default;
    virtual ~SurfacesVL() = default;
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

private:
    CString m_Name;
    std::vector<std::unique_ptr<SurfaceVL>> m_surfaces;
};
