/*
 * Builds surfaces in the surface library from LandXML faces, project points or a surface file, and
 * draws the library's triangles and contours into the map. SurfaceVL::UpdateDisplay is the centre:
 * the display bits of the state decide whether the surface is built or dropped, then
 * RefreshDisplay replaces the drawing with what the library holds. The library knows a surface by
 * its UTF-8 name, and several of its calls take no name, so they must directly follow the call
 * that names the surface. SurfacesVL owns the surfaces by name.
 */
#include "SurfacesVL.h"

#include "AlignmentBase.h"
#include "CgPointsVL.h"
#include "DevicePath.h"
#include "Encoding.h"
#include "AutomapFile.h"
#include "FStream.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "Mesaform.h"
#include "ModelServices.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ProgressWnd.h"
#include "RenderHull.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace {

int g_SourceDataInstances = 0;

// A surface counts as wanted on the map while at least one of these bits is set; with none set,
// UpdateDisplay drops it.
constexpr unsigned kDisplayBits = SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE | SurfaceVL::STATE_CONTOUR;

HPoint SceneOrigin()
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCModel* scene = app->GetNDCModel())
            return scene->GetOrigin();
    return HPoint{};
}

void RedrawMap()
{
    if (CVLBaseApp* app = GetVLBaseApp())
        if (NDCView* view = app->GetNDCView())
            view->Redraw(0);
}

// Contour polylines go into the open segment, each into the sub-segment of
// its colour (the library's contour colour cycle, DXF colour numbering).
void ContourSink(void*, double, unsigned int count, const structDFPoint* vertices)
{
    // A single vertex makes no line.
    if (count < 2)
        return;
    // The vertices are used as they come, because dfContour was already given the scene origin.
    // RefreshDisplay subtracts it itself only for the TIN's points.
    std::vector<HPoint> points(count);
    for (unsigned int i = 0; i < count; ++i)
        points[i] = HPoint{vertices[i].x, vertices[i].y, vertices[i].z};
    const int colour = dfGetPolylineColour();
    char name[32];
    std::snprintf(name, sizeof name, "colour %d", colour);
    rh::OpenSegment(name);
    if (colour > 0)
        rh::SetColorByIndex("lines", colour);
    rh::InsertPolyline(static_cast<int>(count), points.data());
    rh::CloseSegment();
}

} // namespace

// ---- SourceDataVL ------------------------------------------------------------------

SourceDataVL::SourceDataVL(Object* owner) : Object(owner) { ++g_SourceDataInstances; }

SourceDataVL::~SourceDataVL() { m_Chains.DeleteAll(); }

int SourceDataVL::InstanceCount() { return g_SourceDataInstances; }

void SourceDataVL::OnStartElement(const char**)
{
    // The number in the name is the instance count at this moment, so it depends on how many
    // objects have been constructed so far.
    m_DisplayName.Format(CLoadStr(IDS_DISPLAY_NAME), g_SourceDataInstances);
    if (HasState(STATE_SHOWN) && GetSegmentKey() == 0) {
        CreateNDCSegment(m_DisplayName);
        if (GetSegmentKey() != 0 && rh::OpenSegmentByKey(GetSegmentKey())) {
            rh::SetColorByIndex("geometry", 64);
            rh::CloseSegment();
        }
    }
}

void SourceDataVL::OnEndElement()
{
    if (HasState(STATE_SHOWN)) {
        OrState(STATE_DRAWN);
        setVisible(true);
    }
    if (loadCache())
        setCache();
}

// Drops the chains and empties the segment but keeps the segment itself, so its key stays usable
// for a later load.
void SourceDataVL::CacheUnload()
{
    m_Chains.DeleteAll();
    if (GetSegmentKey() != 0 && rh::OpenSegmentByKey(GetSegmentKey())) {
        rh::FlushContents(".", "geometry,segments");
        rh::CloseSegment();
        RedrawMap();
    }
    resetCache();
}

void SourceDataVL::toXml(FStream& s) { s.write("<SourceData></SourceData>"); }

// ---- SurfaceVL ---------------------------------------------------------------------

SurfaceVL::SurfaceVL(Object* owner) : Object(owner) {}

SurfaceVL::~SurfaceVL()
{
    ReleaseDrawing();
    delete m_pSourceData;
    delete m_pDefinition;
}

// This is the key of the surface in the library, so the name must stay the same while the library
// holds data under it.
std::string SurfaceVL::LibraryName() const
{
    return vl::enc::ToUtf8(std::wstring_view(m_Name.GetString(), static_cast<std::size_t>(m_Name.GetLength())));
}

void SurfaceVL::ReleaseDrawing()
{
    if (m_TinMesh != 0)
        rh::DeleteByKey(m_TinMesh);
    if (m_Contours != 0)
        rh::DeleteByKey(m_Contours);
    // The keys are zeroed so that a second call, such as the destructor's after a refresh, does
    // not delete them again.
    m_TinMesh = 0;
    m_Contours = 0;
}

void SurfaceVL::OnStartElement(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        m_Name = value;
    if (xmlGetAttr(attributes, "desc", &value))
        SetDesc(value);
    if (xmlGetAttr(attributes, "OID", &value))
        SetOID(value);
    if (xmlGetAttr(attributes, "state", &value)) {
        const int state = EnumStateType::parseString(value);
        if (state >= 0)
            SetSurfState(state);
    }
}

void SurfaceVL::setDefinition(Definition* definition)
{
    // Setting the definition already held must not delete it. Otherwise the surface takes
    // ownership and the old definition goes.
    if (definition == m_pDefinition)
        return;
    delete m_pDefinition;
    m_pDefinition = definition;
}

void SurfaceVL::SetSourceData(SourceDataVL* data)
{
    if (data == m_pSourceData)
        return;
    delete m_pSourceData;
    m_pSourceData = data;
}

// The display bits are cleared here, so a caller that wants the surface shown must set them after
// this call, as LoadDfbFile does.
void SurfaceVL::CreateSegment(LPCTSTR name)
{
    CreateNDCSegment(name);
    ClearState(kDisplayBits | STATE_SEGMENT_MADE);
}

void SurfaceVL::getHUDInfo(CString& text)
{
    text = CLoadStr(IDS_HUD);
    text += m_Name;
}

// Brings library and map in line with the display bits. Wanted and not built, or force 1: build.
// Wanted and already built: only redraw. Not wanted but built: drop the library's data and mark it
// unbuilt. Returns false when a build fails or is cancelled, and then skips the redraw.
bool SurfaceVL::UpdateDisplay(int force, CWnd* parent)
{
    const bool requested = (GetState() & kDisplayBits) != 0;
    const std::string name = LibraryName();
    if (!requested || (m_Built && force != 1)) {
        // A surface from a surface file is only marked unbuilt; its data stays in the library,
        // since building that kind again reads nothing.
        if (!requested && m_Built) {
            if (m_SourceKind == SOURCE_LANDXML_TIN) {
                dfClearSurface(name.c_str());
            } else if (m_SourceKind == SOURCE_POINT_DATABASE) {
                dfClearSurface(name.c_str());
                ReleaseDrawing();
            }
            m_Built = 0;
        }
    } else {
        if (m_SourceKind == SOURCE_LANDXML_TIN) {
            // The alternate preparation is tried first. The plain one follows only if that fails,
            // and it starts over from the definition.
            if (!ImportLandXMLTin(1) && !ImportLandXMLTin(0))
                return false;
        } else if (m_SourceKind == SOURCE_POINT_DATABASE) {
            if (!BuildFromPoints(parent))
                return false;
        }
        m_Built = 1;
    }
    RefreshDisplay();
    UpdateVisibility();
    RedrawMap();
    return true;
}

void SurfaceVL::RefreshDisplay()
{
    // This must be noted before ReleaseDrawing zeroes the keys, or removing an old drawing would
    // go without a redraw.
    bool changed = m_TinMesh != 0 || m_Contours != 0;
    ReleaseDrawing();
    if (!m_Built) {
        if (changed)
            RedrawMap();
        return;
    }
    const std::string name = LibraryName();
    const HPoint origin = SceneOrigin();
    // dfGetPoints takes no name, so dfTinNew has to come first to choose the surface.
    if ((GetState() & (STATE_TIN | STATE_TINFACE)) && dfTinNew(name.c_str())) {
        unsigned int vertexCount = 0, listLength = 0;
        structDFPoint* vertices = nullptr;
        unsigned int* list = nullptr;
        if (dfGetPoints(&vertexCount, &vertices, &listLength, &list) && GetSegmentKey() != 0 &&
            rh::OpenSegmentByKey(GetSegmentKey())) {
            // The scene is drawn relative to its origin, so that is subtracted from each vertex.
            std::vector<HPoint> points(vertexCount);
            for (unsigned int i = 0; i < vertexCount; ++i)
                points[i] = HPoint{vertices[i].x - origin.x, vertices[i].y - origin.y, vertices[i].z - origin.z};
            // The shell wants each face as its corner count followed by the corners. Triangles 0 1
            // 2 and 1 3 2 become 3 0 1 2 3 1 3 2: 6 list entries give 8 numbers, hence the reserve
            // of a third times four.
            std::vector<int> faces;
            faces.reserve(listLength / 3 * 4);
            for (unsigned int i = 0; i + 2 < listLength; i += 3) {
                faces.push_back(3);
                faces.push_back(static_cast<int>(list[i]));
                faces.push_back(static_cast<int>(list[i + 1]));
                faces.push_back(static_cast<int>(list[i + 2]));
            }
            m_TinMesh = rh::InsertShell(static_cast<int>(vertexCount), points.data(), static_cast<int>(faces.size()),
                                        faces.data());
            // The colours are set while the surface's segment is still open, and only when the
            // shell was made.
            if (ModelServices::Get().GetSurfaceColours() == 1 && m_TinMesh != 0)
                ColourFaces(list, listLength);
            rh::CloseSegment();
            changed = true;
        }
    }
    if (GetState() & STATE_CONTOUR) {
        if (GetSegmentKey() == 0) {
            RedrawMap();
            return;
        }
        if (rh::OpenSegmentByKey(GetSegmentKey())) {
            // The key of this inner segment is kept so that ReleaseDrawing can remove the contours
            // with their colour sub-segments in one call.
            m_Contours = rh::OpenSegment("contours");
            // The sink is set only for the dfContour call, because ContourSink writes into
            // whichever segment is open. The two closes that follow end the contour segment and
            // then the surface's.
            dfSetPolylineSink(&ContourSink, nullptr);
            dfContour(name.c_str(), 0, origin.x, origin.y, origin.z, 0);
            dfSetPolylineSink(nullptr, nullptr);
            rh::CloseSegment();
            rh::CloseSegment();
            changed = true;
        }
    }
    if (changed)
        RedrawMap();
}

// Colours the shell from the library's list, which has one entry per triangle in the order of the
// vertex list: entry 2 belongs to corners list[6], list[7] and list[8]. The loop stops at the
// shorter of the two lists.
void SurfaceVL::ColourFaces(const unsigned int* list, unsigned int listLength)
{
    unsigned int count = 0;
    int* colours = nullptr;
    if (!dfGetFaceColorList(&count, &colours) || !rh::OpenGeometry(m_TinMesh))
        return;
    const bool edgesOnly = (GetState() & STATE_TIN) && !(GetState() & STATE_TINFACE);
    for (unsigned int i = 0; i < count && 3 * i + 2 < listLength; ++i) {
        // A negative entry leaves the triangle without a colour of its own.
        int c = colours[i];
        if (c < 0)
            continue;
        if (rh::OpenFace(static_cast<int>(i))) {
            rh::SetColorByIndex("faces", c);
            rh::CloseFace();
        }
        // When the triangles are shown without faces, the colour would not be seen on the face, so
        // the three edges get it as well.
        if (edgesOnly) {
            const int a = static_cast<int>(list[3 * i]), b = static_cast<int>(list[3 * i + 1]),
                      d = static_cast<int>(list[3 * i + 2]);
            for (const auto& edge : {std::pair{a, b}, std::pair{b, d}, std::pair{a, d}})
                if (rh::OpenEdge(edge.first, edge.second)) {
                    rh::SetColorByIndex("edges", c);
                    rh::CloseEdge();
                }
        }
    }
    rh::CloseGeometry();
}

// Puts the file's own triangulation into the library. The library first triangulates the points
// itself, which gives it arrays for this surface; these are then overwritten with the prepared
// neighbour lists and handed back through dfSetTIN. Returns false when a step fails, so
// UpdateDisplay can try the other preparation.
bool SurfaceVL::ImportLandXMLTin(int alternate)
{
    if (!m_pDefinition)
        return false;
    vl::tin::PreparedTin tin;
    if (!vl::tin::PrepareLandXMLTin(*m_pDefinition, alternate, tin))
        return false;
    const std::string name = LibraryName();
    // Three numbers make a point: 12 values are 4 points.
    const auto n = static_cast<unsigned int>(tin.xyz.size() / 3);
    dfClearSurface(name.c_str());
    std::vector<structDFPoint> points(n);
    for (unsigned int i = 0; i < n; ++i)
        points[i] = structDFPoint{tin.xyz[3 * i], tin.xyz[3 * i + 1], tin.xyz[3 * i + 2]};
    if (!dfSetPoints(name.c_str(), n, points.data()) || !dfCallTri())
        return false;
    unsigned int count = 0;
    structDFPoint* vertices = nullptr;
    unsigned int* neighbours = nullptr;
    unsigned int* endIndex = nullptr;
    unsigned int vertexCapacity = 0, neighbourCapacity = 0;
    // The prepared lists refer to points by index, so they fit only if the library kept exactly
    // the n points it was given.
    if (!dfGetTIN(&count, &vertices, &neighbours, &endIndex) || count != n ||
        !dfGetTINCapacity(&vertexCapacity, &neighbourCapacity))
        return false;
    // The fans must fit the library's arrays (a file with duplicated or
    // overlapping faces can hold more than any planar TIN of its points).
    if (n > vertexCapacity || tin.neighbours.size() > neighbourCapacity) {
        dfClearSurface(name.c_str());
        return false;
    }
    // These copies go straight into the library's memory, which is why the capacity check must
    // come before them.
    std::copy(points.begin(), points.end(), vertices);
    std::copy(tin.neighbours.begin(), tin.neighbours.end(), neighbours);
    std::copy(tin.endIndex.begin(), tin.endIndex.end(), endIndex);
    if (!dfSetTIN(n, static_cast<unsigned int>(tin.faceCount))) {
        dfClearSurface(name.c_str());
        return false;
    }
    return true;
}

// Feeds the project's points and then its break lines to the library. Each list that is started is
// also ended when the user cancels, and false is returned. With no project document the point list
// is simply empty.
bool SurfaceVL::BuildFromPoints(CWnd* parent)
{
    const std::string name = LibraryName();
    dfClearSurface(name.c_str());
    dfAddListStart(name.c_str());
    CgPointsVL* points = nullptr;
    if (auto* doc = dynamic_cast<LXDocVL*>(GetLXDocParent()))
        points = doc->GetProjectPoints();
    const std::size_t total = points ? points->GetCount() : 0;
    CProgressWnd progress;
    const bool shown = AfxGetMainWnd() && progress.Create(parent, CLoadStr(IDS_PROGRESS_TITLE), TRUE, TRUE);
    if (shown && total > 0) {
        progress.SetText(CLoadStr(IDS_PROGRESS_POINTS));
        // One step per started hundred: 250 points give 3 steps, two inside the loop and the last
        // after it.
        progress.SetRange(0, static_cast<int>((total + 99) / 100), 1);
    }
    std::size_t index = 0;
    if (points)
        for (const auto& entry : points->GetMap()) {
            const CgPoint* p = entry.second;
            // Points are counted before the filters below, so skipped ones move the progress too.
            if (++index % 100 == 0 && shown) {
                progress.StepIt();
                if (progress.PeekAndPump()) {
                    dfAddListEnd();
                    return false;
                }
            }
            if (!p || p->getElevation() == CgPoint::kUnset || p->getEasting() == CgPoint::kUnset ||
                p->getNorthing() == CgPoint::kUnset)
                continue;
            const int dtm = p->getDTMAttribute();
            const bool excludedCode = IsCodeExcludedFromDtm(p->getCode()) != 0;
            // Attribute 2 keeps a point out whatever its code. With 1 or a negative value the code
            // decides. Other values, such as 0, let the point in even when its code is excluded.
            if (dtm == 2 || ((dtm == 1 || dtm < 0) && excludedCode))
                continue;
            dfAddListPnt(p->getEasting(), p->getNorthing(), p->getElevation());
        }
    dfAddListEnd();
    if (shown) {
        progress.StepIt();
        if (progress.PeekAndPump())
            return false;
    }
    std::vector<BreaklineFigure> figures;
    ModelServices::Get().GetBreaklineFigures(figures);
    const int figureCount = static_cast<int>(figures.size());
    if (figureCount > 0) {
        dfAddBrkListStart_multiple(name.c_str(), 1000);
        if (shown) {
            progress.SetText(CLoadStr(IDS_PROGRESS_BREAKLINES));
            progress.SetRange(0, (figureCount + 9) / 10, 1);
        }
        // Every figure is a break line of its nodes with an elevation,
        // unless its code is kept out of surfaces.
        for (int fi = 0; fi < figureCount; ++fi) {
            if ((fi + 1) % 10 == 0 && shown) {
                progress.StepIt();
                if (progress.PeekAndPump()) {
                    dfAddBrkListEnd_multiple();
                    return false;
                }
            }
            const BreaklineFigure& figure = figures[fi];
            if (figure.excluded)
                continue;
            // The flag is 1 for the first node, which starts a new line. After that the library's
            // answer decides: a nonzero result makes the next node start a new line, zero
            // continues the current one. Resetting it per figure keeps figures from being joined.
            int newLine = 1;
            for (const BreaklineFigure::Node& v : figure.nodes)
                newLine = dfAddBrkListPnt_multiple(newLine, v.x, v.y, v.z, 1000) ? 1 : 0;
        }
        dfAddBrkListEnd_multiple();
    }
    return true;
}

// Gives the library's statistics as one labelled line per value, or an empty text when the surface
// is not built or has no statistics.
CString SurfaceVL::GetInfoText()
{
    CString text;
    if (!m_Built)
        return text;
    double extents[6] = {};
    unsigned int counts[3] = {};
    float values[6] = {};
    char description[256] = {};
    unsigned int breakLines = 0;
    if (!dfGetStats(LibraryName().c_str(), extents, counts, values, description, 256, &breakLines))
        return text;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    auto line = [&](UINT id, const CString& value) {
        CString l;
        l.Format(CLoadStr(id), value.GetString());
        text += l;
        text += L"\r\n";
    };
    auto number = [](double v, int decimals) {
        CString s;
        s.Format(L"%.*f", decimals, v);
        return s;
    };
    // Without the survey utility the values are shown as plain numbers with three decimals.
    auto distance = [&](double v) { return util ? util->FormatDistance(v, DistanceFormat{}) : number(v, 3); };
    // The labels are consecutive string ids, so the order of the lines below must match the order
    // of the strings; adding or moving a line shifts every label after it.
    UINT id = IDS_STATS_FIRST;
    line(id++, m_Name);
    line(id++, CString(vl::enc::FromUtf8(description).c_str()));
    for (double e : extents)
        line(id++, distance(e));
    for (unsigned int c : counts)
        line(id++, number(c, 0));
    // Slopes come in degrees (angle unit 1); areas and volumes in the
    // project's units.
    for (int i = 0; i < 2; ++i)
        line(id++, util ? util->FormatAngle(values[i], 0, 1, 0, -1) : number(values[i], 4));
    for (int i = 2; i < 4; ++i)
        line(id++, util ? util->FormatArea(values[i], 0, 0) : number(values[i], 3));
    for (int i = 4; i < 6; ++i)
        line(id++, util ? util->FormatVolume(values[i], 0, 0) : number(values[i], 3));
    line(id++, number(breakLines, 0));
    return text;
}

void SurfaceVL::toXml(FStream& s)
{
    // Surfaces made from points or a surface file write nothing.
    if (m_SourceKind != SOURCE_LANDXML_TIN)
        return;
    s.write("<Surface");
    WriteAttr(s, "name", m_Name);
    if (m_HasDesc)
        WriteAttr(s, "desc", m_Desc);
    if (m_HasOID)
        WriteAttr(s, "OID", m_OID);
    if (m_HasSurfState)
        WriteAttr(s, "state", CString(EnumStateType::toString(m_SurfState)));
    s.write(">");
    if (m_pSourceData)
        m_pSourceData->toXml(s);
    if (m_pDefinition)
        m_pDefinition->toXml(s);
    s.write("</Surface>");
}

// ---- SurfacesVL --------------------------------------------------------------------

SurfacesVL::~SurfacesVL() { m_Surfaces.DeleteAll(); }

void SurfacesVL::OnStartElement(const char** attributes)
{
    CString value;
    if (xmlGetAttr(attributes, "name", &value))
        SetName(value);
    if (xmlGetAttr(attributes, "desc", &value))
        SetDesc(value);
    if (xmlGetAttr(attributes, "state", &value)) {
        const int state = EnumStateType::parseString(value);
        if (state >= 0) {
            m_State = state;
            m_HasState = true;
        }
    }
}

void SurfacesVL::OnEndElement()
{
    if (loadCache())
        setCache();
}

// Takes ownership of the surface under its name, which must be set beforehand. If another surface
// already has that name, the new one is deleted and the existing one returned, so callers must go
// on with the result and not with their own pointer.
SurfaceVL* SurfacesVL::Adopt(SurfaceVL* surface)
{
    SurfaceVL*& slot = m_Surfaces.Slot(surface->GetName());
    if (slot && slot != surface) {
        delete surface;
        return slot;
    }
    slot = surface;
    surface->SetOwner(this);
    return surface;
}

// Walks the map from the start; an index outside it, negative ones included, gives null.
SurfaceVL* SurfacesVL::GetAt(int index) const
{
    int i = 0;
    for (const auto& entry : m_Surfaces)
        if (i++ == index)
            return entry.second;
    return nullptr;
}

void SurfacesVL::Remove(SurfaceVL* surface)
{
    for (const auto& entry : m_Surfaces)
        if (entry.second == surface) {
            // The key is copied because removing the entry would destroy the original. The loop
            // must also end here, as its iterator no longer holds.
            const CString key = entry.first;
            m_Surfaces.RemoveKey(key);
            delete surface;
            return;
        }
}

long SurfacesVL::CreateSegment(LPCTSTR name)
{
    const long key = CreateNDCSegment(name);
    if (key != 0 && rh::OpenSegmentByKey(key)) {
        rh::SetSelectability("off");
        rh::CloseSegment();
        OrState(SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
    }
    return key;
}

namespace {
// Callback for dfReadDfb: the context is the vector of names, and each name is copied into it.
void CollectName(void* context, const char* name) { static_cast<std::vector<std::string>*>(context)->push_back(name); }
} // namespace

std::wstring SurfacesVL::LibraryPath(LPCTSTR devicePath)
{
    if (!devicePath || !*devicePath)
        return std::wstring();
    const std::string host = vl::path::ToHost(devicePath);
    return host.empty() ? std::wstring() : vl::enc::FromUtf8(host);
}

// Reads a surface file into the library and makes one surface per name found in it. Returns 0,
// with the stored path unchanged, when the path cannot be converted or the file cannot be read.
int SurfacesVL::LoadDfbFile(LPCTSTR path, int tin, int face, int contour)
{
    std::vector<std::string> names;
    const std::wstring host = LibraryPath(path);
    if (host.empty() || !dfReadDfb(host.c_str(), &CollectName, &names))
        return 0;
    m_Path = path;
    for (const std::string& n : names) {
        if (n == "." || n == "DOT")
            continue;
        auto* surface = new SurfaceVL(this);
        surface->SetName(CString(vl::enc::FromUtf8(n).c_str()));
        surface->SetSourceKind(SurfaceVL::SOURCE_SURFACE_FILE);
        // The order matters: the name is needed for the segment, creating the segment clears the
        // display bits, and so the flags are set afterwards.
        surface->CreateSegment(surface->GetName());
        surface->OrState(STATE_DRAWN);
        surface->setVisible(true);
        // Only the value 1 switches a bit on; any other value clears it.
        auto flag = [&](unsigned bit, int on) {
            if (on == 1)
                surface->OrState(bit);
            else
                surface->ClearState(bit);
        };
        flag(SurfaceVL::STATE_TIN, tin);
        flag(SurfaceVL::STATE_TINFACE, face);
        flag(SurfaceVL::STATE_CONTOUR, contour);
        // Adopting comes last, since it deletes the surface if the name is already taken.
        Adopt(surface);
    }
    return 1;
}

// Reads the stored file into the library again without collecting names, so the surface objects
// and their drawings stay as they are.
bool SurfacesVL::ReloadFile()
{
    const std::wstring host = LibraryPath(m_Path);
    return !host.empty() && dfReadDfb(host.c_str(), nullptr, nullptr) != 0;
}

void SurfacesVL::toXml(FStream& s)
{
    // Only surfaces read from LandXML are written; a set without one is
    // left out (the schema wants at least one surface in a set).
    bool any = false;
    for (auto& entry : m_Surfaces)
        any = any || (entry.second && entry.second->GetSourceKind() == SurfaceVL::SOURCE_LANDXML_TIN);
    if (!any)
        return;
    s.write("<Surfaces");
    if (m_HasDesc)
        WriteAttr(s, "desc", m_Desc);
    if (m_HasName)
        WriteAttr(s, "name", m_Name);
    if (m_HasState)
        WriteAttr(s, "state", CString(EnumStateType::toString(m_State)));
    s.write(">");
    // Surfaces of other kinds are passed over by their own toXml.
    for (auto& entry : m_Surfaces)
        if (entry.second)
            entry.second->toXml(s);
    s.write("</Surfaces>");
}
