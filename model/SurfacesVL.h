// Terrain surfaces in the model: LandXML Surfaces sets (SurfacesVL) of
// Surface elements (SurfaceVL) with their source data (SourceDataVL). A
// surface hands its points, break lines or triangles to the surface library
// under its name, has it build the surface, and draws what the library gives
// back (the TIN mesh with optional face colours, and contours) in its map
// segment. A surface comes from one of three sources, its kind: 0 a TIN
// definition read from LandXML, 1 a surface of a surface file (".dfb"), 2 the
// project's own point-database surface.
#pragma once

#include "ModelCollections.h"
#include "Object.h"
#include "SurfaceDefinition.h"
#include "WinString.h"

#include <string>
#include <vector>

class CWnd;
class SurfacesVL;

// The source data of a LandXML surface: its break lines (chains by name).
class SourceDataVL : public Object {
public:
    enum : UINT { IDS_DISPLAY_NAME = 28071 };
    explicit SourceDataVL(Object* owner = nullptr);
    ~SourceDataVL() override;
    // Break lines by name (owned).
    OrderedPtrMap<Object>& GetChains() { return m_Chains; }
    // Start of the element: the display name and the map segment.
    void OnStartElement(const char** attributes);
    // End of the element: drawn and shown, cache loaded.
    void OnEndElement();
    void CacheUnload() override;
    // An empty SourceData element (the break lines are not written).
    void toXml(FStream& stream) override;
    CString GetDisplayName() const { return m_DisplayName; }
    // Instances made in this run (they number the display names).
    static int InstanceCount();

private:
    OrderedPtrMap<Object> m_Chains;
    CString m_DisplayName;
};

class SurfaceVL : public Object {
public:
    // Kinds (sources).
    enum : int { SOURCE_LANDXML_TIN = 0, SOURCE_SURFACE_FILE = 1, SOURCE_POINT_DATABASE = 2 };
    // Display bits of the state word.
    enum : unsigned { STATE_TIN = 0x200, STATE_TINFACE = 0x1000, STATE_CONTOUR = 0x2000, STATE_SEGMENT_MADE = 0x4000 };
    // Texts: the head-up line and the statistics lines.
    enum : UINT { IDS_HUD = 28121, IDS_STATS_FIRST = 15115, IDS_PROGRESS_TITLE = 28117, IDS_PROGRESS_POINTS = 28118,
                  IDS_PROGRESS_BREAKLINES = 28221 };

    explicit SurfaceVL(Object* owner = nullptr);
    ~SurfaceVL() override;

    // ---- LandXML attributes
    CString GetName() const { return m_Name; }
    void SetName(const CString& name) { m_Name = name; }
    CString GetDesc() const { return m_Desc; }
    void SetDesc(const CString& desc) { m_Desc = desc; m_HasDesc = true; }
    bool HasDesc() const { return m_HasDesc; }
    CString GetOID() const { return m_OID; }
    void SetOID(const CString& oid) { m_OID = oid; m_HasOID = true; }
    int GetSurfState() const { return m_SurfState; }
    void SetSurfState(int state) { m_SurfState = state; m_HasSurfState = true; }
    bool HasSurfState() const { return m_HasSurfState; }
    // Reads name, desc, OID and state of a Surface element.
    void OnStartElement(const char** attributes);
    void OnEndElement() {}

    Definition* getDefinition() const { return m_pDefinition; }
    // Takes the definition (the old one is deleted).
    void setDefinition(Definition* definition);
    SourceDataVL* GetSourceData() const { return m_pSourceData; }
    // Takes the source data (the old one is deleted).
    void SetSourceData(SourceDataVL* data);

    int GetSourceKind() const { return m_SourceKind; }
    void SetSourceKind(int kind) { m_SourceKind = kind; }
    int IsBuilt() const { return m_Built; }
    // Marks the surface built or not (the surface manager marks a surface
    // unbuilt before it is read or built again).
    void SetBuilt(int built) { m_Built = built ? 1 : 0; }
    // The display state of the project's surface.
    void OrFlags(unsigned flags) { OrState(flags); }
    void SetVisible(int visible) { setVisible(visible != 0); }
    int IsVisible() const { return HasState(STATE_SHOWN) ? 1 : 0; }

    // ---- The surface library
    // Builds or clears the surface in the library by the display bits, then
    // redraws it; false when a build failed (or was cancelled).
    bool UpdateDisplay(int force, CWnd* parent);
    // Redraws the TIN mesh and contours of a built surface.
    void RefreshDisplay();
    // Kind 0: hands the definition's merged points and its faces in fan
    // order to the library; false when the TIN cannot be taken (see
    // PrepareLandXMLTin) or the library does not hold it.
    bool ImportLandXMLTin(int alternate);
    // Kind 2: streams the project's points and figure break lines in; false
    // on cancel.
    bool BuildFromPoints(CWnd* parent);
    // The statistics text of a built surface (empty otherwise).
    CString GetInfoText();
    void getHUDInfo(CString& text) override;
    // The map segment; clears the display bits.
    void CreateSegment(LPCTSTR name);
    // The LandXML form of a kind-0 surface (other kinds write nothing).
    void toXml(FStream& stream) override;

    // The library's 8-bit name of the surface.
    std::string LibraryName() const;

private:
    void ReleaseDrawing();
    void ColourFaces(const unsigned int* list, unsigned int listLength);

    CString m_Name, m_Desc, m_OID;
    bool m_HasDesc = false, m_HasOID = false, m_HasSurfState = false;
    int m_SurfState = 0;
    Definition* m_pDefinition = nullptr;
    int m_SourceKind = SOURCE_LANDXML_TIN;
    int m_Built = 0;
    long m_TinMesh = 0;
    long m_Contours = 0;
    SourceDataVL* m_pSourceData = nullptr;
};

class SurfacesVL : public Object {
public:
    explicit SurfacesVL(Object* owner = nullptr) : Object(owner) {}
    ~SurfacesVL() override;
    SurfacesVL(const SurfacesVL&) = delete;
    SurfacesVL& operator=(const SurfacesVL&) = delete;

    void SetName(const CString& name) { m_Name = name; m_HasName = true; }
    const CString& GetName() const { return m_Name; }
    void SetDesc(const CString& desc) { m_Desc = desc; m_HasDesc = true; }
    CString GetDesc() const { return m_Desc; }
    // Reads desc, name and state of a Surfaces element.
    void OnStartElement(const char** attributes);
    void OnEndElement();

    // The set's surfaces by name (owned).
    OrderedPtrMap<SurfaceVL>& GetMap() { return m_Surfaces; }
    // Takes the surface under its name unless the name is held already (the
    // surface is then deleted); returns the surface held under the name.
    SurfaceVL* Adopt(SurfaceVL* surface);
    SurfaceVL* Find(const CString& name) const { return m_Surfaces.Find(name); }
    int GetCount() const { return m_Surfaces.GetCount(); }
    // The surface at a position in map order (null when out of range).
    SurfaceVL* GetAt(int index) const;
    // Removes and destroys one surface.
    void Remove(SurfaceVL* surface);
    void RemoveAll() { m_Surfaces.DeleteAll(); }

    // The set's map segment, inside its owner's: not selectable, TIN edges
    // and faces on.
    long CreateSegment(LPCTSTR name);
    // Reads a surface file (device path) and lists its surfaces as kind-1
    // members with the display bits asked for; 1 on success.
    int LoadDfbFile(LPCTSTR path, int tin, int face, int contour);
    // Reads the set's surface file into the surface library again; true when
    // it was read.
    bool ReloadFile();
    // The host path of a device path for the surface library (empty when it
    // would leave the device root).
    static std::wstring LibraryPath(LPCTSTR devicePath);
    CString GetFilePath() const { return m_Path; }

    void toXml(FStream& stream) override;

private:
    CString m_Name, m_Desc;
    bool m_HasName = false, m_HasDesc = false, m_HasState = false;
    int m_State = 0;
    OrderedPtrMap<SurfaceVL> m_Surfaces;
    CString m_Path;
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
    // Removes the given set when it is one of this collection's sets read
    // from a surface file: its surfaces leave the surface library and the
    // map, then the set is deleted. 1 when removed.
    int RemoveFileSets(SurfacesVL* set);
    int HasSurfaces() const { return m_SurfacesPresent; }

private:
    int m_SurfacesPresent = 0;
};

namespace vl::tin {
// A LandXML TIN made ready for the surface library: the merged points and,
// for every point, its faces in fan order (each face's first index is the
// point).
struct PreparedTin {
    std::vector<double> xyz;             // x = easting, y = northing, z
    // The library's fan layout: neighbour entries vertex by vertex;
    // endIndex[v] is the end of v's entries.
    std::vector<unsigned int> neighbours;
    std::vector<unsigned int> endIndex;
    std::size_t faceCount = 0;
};
// Prepares the definition's TIN: points in file order (alternate: from both
// ends), points of visible faces only, duplicates of x and y merged into the
// first, faces mapped (a face with a missing id fails, a collapsed face is
// dropped), oriented counter-clockwise and chained into fans. False (and an
// empty result) when the TIN cannot be taken.
bool PrepareLandXMLTin(const Definition& definition, int alternate, PreparedTin& out);
} // namespace vl::tin
