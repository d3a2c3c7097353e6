/*
 * Builds, empties and searches the in-memory LandXML document. Construction makes empty
 * collections through lowInit; BuildSegmentTree then opens the document's segment in the scene and
 * hangs one child segment per collection under it. CacheUnload removes that branch and swaps the
 * collections for new ones, so pointers taken from the getters do not outlive it. Adopted project
 * points are held in a separate list that neither step touches, and they go only with the
 * document. Lookups search the project's points before the point groups and return null when
 * nothing matches.
 */
#include "LXDocVL.h"

#include "CgPointsVL.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "RenderHull.h"
#include "SurfacesVL.h"
#include "SurveyUtilityBase.h"
#include "VLBaseApp.h"

namespace {

// State bits the collections get when the tree is built.
constexpr unsigned kPointGroupBits = 0x8 | 0x1000 | 0x8000 | 0x2000 | 0x4000;
constexpr unsigned kSurfaceBits = 0x8 | 0x2000 | 0x200 | 0x1000;
constexpr unsigned kAlignmentBits = 0x8 | 0x200 | 0x2000;
constexpr unsigned kParcelBits = 0x8 | 0x2000 | 0x200 | 0x4000;
// Also part of each bit set above and below; on the document itself, BuildSegmentTree sets it and
// CacheUnload clears it.
constexpr unsigned kDrawnBit = 0x8;
constexpr unsigned kDxfBits = 0x8 | 0x2000 | 0x200 | 0x4000;
constexpr unsigned kFigureBits = 0x8 | 0x2000;
constexpr int kFigureColour = 62;

// The old object is deleted before the new one is made, so a pointer to it that a caller still
// keeps is dangling afterwards.
template <class T>
void Replace(T*& member, Object* owner)
{
    delete member;
    member = new T(owner);
}

// Nulling the member makes a second call harmless, since deleting null does nothing, and lets the
// null checks in the lookups work after DeleteInternals.
template <class T>
void Delete(T*& member)
{
    delete member;
    member = nullptr;
}

// Opens a child segment of the open one, sets its attributes, closes it;
// the collection keeps its key and gets its state bits and is shown.
template <class F>
void Child(const char* name, Object* collection, unsigned bits, F attributes)
{
    // The attributes callback runs while the child is open, so what it sets lands on the child and
    // it can read the child's key with OpenedKey. The segment is made even when there is no
    // collection to hold the key.
    const HC_KEY key = rh::OpenSegment(name);
    attributes();
    rh::CloseSegment();
    if (!collection)
        return;
    collection->SetSegmentKey(key);
    collection->OrState(bits);
    collection->setVisible(true);
}

} // namespace

LXDocVL::LXDocVL()
{
    // The virtual lowInit called from a constructor resolves to this class's own version, so an
    // override in a derived class does not run here.
    SetState(5);
    lowInit();
}

LXDocVL::~LXDocVL()
{
    // DeleteInternals leaves the adopted points alone, so they are released separately after the
    // collections.
    DeleteInternals();
    m_ProjectPoints.clear();
}

bool LXDocVL::BuildSegmentTree(int index, bool background)
{
    // The project's document draws under "lxdoc0"; a background document
    // under that number would take (and on unloading delete) the project's
    // graphics, so background documents are numbered from 1.
    if (background && index < 1)
        return false;
    // Unloading comes before anything is opened, because it deletes the document's old segment and
    // replaces the collections whose keys are set below.
    if (!background && isLoadedCache())
        CacheUnload();
    // The entry is filled only when it is created here; an existing one keeps its values.
    if (application().empty()) {
        application().push_back(std::make_unique<Application>(this));
        m_pApplication = application().back().get();
        SetApplicationInfo();
    }
    CVLBaseApp* app = GetVLBaseApp();
    NDCModel* scene = app ? app->GetNDCModel() : nullptr;
    // Only the project empties the scene; a background document is added beside what is already
    // drawn.
    if (!background && scene)
        scene->Flush();

    // Without a scene the tree is built under the renderer's root instead.
    const HC_KEY root = scene ? scene->GetModelKey() : rh::Root()->Key();
    rh::OpenSegmentByKey(root);
    if (!background) {
        rh::SetSelectability("geometry=on");
        rh::SetVisibility("on");
    }
    CString name;
    name.Format(kSegmentFormat, index);
    // The segment stays open until the closing calls at the end, which is what places each Child
    // below it. Index 3, for example, gives "lxdoc3".
    SetSegmentKey(rh::OpenSegment(vl::enc::ToUtf8(name.GetString()).c_str()));
    const int drawingColour = app ? app->GetDrawingColourIndex() : 7;
    if (!background) {
        const double ratio = app && app->IsDevice1947() ? 0.2 : 0.5;
        // Scales the marker with the display: if ScaleY(100) gives 150, the factor is 1.5 and a
        // ratio of 0.5 becomes a marker size of 0.75.
        const double scale = app ? app->GetHiDpi()->ScaleY(100) / 100.0 : 1.0;
        rh::SetMarkerSize(ratio * scale);
        rh::StyleSegment("?style library/mapfont");
        rh::SetColorByIndex("text", drawingColour);
    }

    Child("CgPoints Collection", m_pPointGroups, kPointGroupBits, [] { rh::SetMarkerSymbol("+"); });
    Child("Surface Collection", m_pSurfaces, kSurfaceBits, [] {
        rh::SetColorByIndex("lines", 1);
        rh::SetColorByIndex("edges", 8);
        rh::SetColorByIndex("faces", 62);
        rh::SetUserOptions("dftin=on");
    });
    Child("Alignment Collection", m_pAlignments, kAlignmentBits, [drawingColour] {
        rh::SetMarkerSymbol("x");
        rh::SetTextAlignment("<v");
        rh::SetColorByIndex("edges,lines,faces,markers", drawingColour);
    });
    Child("Parcel Collections", m_pParcels, kParcelBits, [] { rh::SetColorByIndex("edges,lines,faces", 68); });
    auto roadStyle = [] {
        rh::SetColorByIndex("lines", 92);
        rh::SetColorByIndex("edges", 92);
        rh::SetColorByIndex("markers", 3);
    };
    Child("GradeModel Collection", m_pGradeModels, kDrawnBit, roadStyle);
    Child("Roadway Collection", roadways(), kDrawnBit, roadStyle);
    if (!background) {
        // The background drawings' entities come with the DXF layers; the
        // segment is made for them now and handed to the map view.
        HC_KEY dxf = HC_NO_KEY;
        // No collection stands behind this segment, so its key is taken out through the captured
        // variable while the segment is open.
        Child("DXF layers", nullptr, kDxfBits, [&dxf] {
            dxf = rh::OpenedKey();
            rh::SetTextFont("name = tahoma, size = 1oru");
            rh::SetMarkerSymbol("+");
            rh::SetTextAlignment("<v");
            rh::OpenSegment("0");
            rh::CloseSegment();
        });
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->SetDxfLayerKey(dxf);
    }
    if (m_pFigures) {
        m_pFigures->SetColour(kFigureColour);
        m_pFigures->setCache();
    }
    Child("Figure Collections", m_pFigures, kFigureBits, [] {});

    // Two segments are still open here, and they are closed innermost first.
    rh::CloseSegment();   // lxdoc
    rh::CloseSegment();   // root
    setCache();
    m_TreeBuilt = 1;
    OrState(kDrawnBit);
    return true;
}

void LXDocVL::CacheUnload()
{
    // The segment is emptied while open and closed again before it is deleted by key. A document
    // without a segment skips this and only has its collections renewed.
    if (GetSegmentKey() != 0) {
        if (rh::OpenSegmentByKey(GetSegmentKey())) {
            FlushSegment(".", "everything");
            rh::CloseSegment();
        }
        DeleteSegmentByKey(GetSegmentKey());
    }
    SetSegmentKey(0);
    ClearState(kDrawnBit);
    lowInit();
    resetCache();
}

void LXDocVL::lowInit()
{
    LXDoc::lowInit();
    // This pointer does not own the entry, which lives in the application list, so it is cleared
    // rather than deleted.
    m_pApplication = nullptr;
    Replace(m_pAlignments, this);
    Replace(m_pGradeModels, this);
    Replace(m_pSurfaces, this);
    Replace(m_pPlanFeatures, this);
    Replace(m_pParcels, this);
    Replace(m_pPointGroups, this);
    Replace(m_pSurveyPoints, this);
    Replace(m_pSurvey, this);
    Replace(m_pFigures, this);
    m_pAlignments->setCache();
    m_pGradeModels->setCache();
    m_pSurfaces->setCache();
    m_pParcels->setCache();
    m_pPointGroups->setCache();
}

void LXDocVL::DeleteInternals()
{
    Delete(m_pAlignments);
    Delete(m_pGradeModels);
    Delete(m_pSurfaces);
    Delete(m_pPlanFeatures);
    Delete(m_pParcels);
    Delete(m_pPointGroups);
    Delete(m_pSurveyPoints);
    Delete(m_pSurvey);
    Delete(m_pFigures);
    m_pApplication = nullptr;
    LXDoc::DeleteInternals();
}

CgPoint* LXDocVL::FindCgPoint(LPCTSTR name)
{
    // A null name is searched as an empty one.
    const CString key = name ? name : L"";
    CgPoint* found = nullptr;
    // Only the point set adopted last is searched here, as GetProjectPoints returns the back of
    // the list.
    if (CgPointsVL* project = GetProjectPoints())
        if (LookupPointByName(project->GetMap(), key, &found, 0))
            return found;
    if (m_pPointGroups)
        for (auto& entry : m_pPointGroups->GetMap())
            if (entry.second && LookupPointByName(entry.second->GetMap(), key, &found, 0))
                return found;
    return nullptr;
}

AlignmentVL* LXDocVL::FindAlignment(LPCTSTR name)
{
    if (!m_pAlignments)
        return nullptr;
    const CString key = name ? name : L"";
    // When several sets hold the same name, the first set in map order wins.
    for (auto& entry : m_pAlignments->GetMap())
        if (entry.second)
            if (AlignmentVL* found = entry.second->GetAlignments().Find(key))
                return found;
    return nullptr;
}

COcSurvey* LXDocVL::ResetSurvey()
{
    Replace(m_pSurvey, this);
    return m_pSurvey;
}

void LXDocVL::EnsureUnits()
{
    if (!units().empty())
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtilityBase* util = app ? app->UtilBase() : nullptr;
    if (!util)
        return;
    // The base of the project's length unit picks the system: 1 gives Metric, 2 and 4 give
    // Imperial with linear unit 1 and 2 respectively. Any other base returns before an entry is
    // added, so the document stays without units.
    const int base = CSurveyUtilityBase::GetUnitLenBase(util->GetUnitLen(0));
    UnitSystem* system = nullptr;
    if (base == 1) {
        system = new Metric;
        system->setAreaUnit(1);
        system->setLinearUnit(3);
        system->setVolumeUnit(1);
        system->setPressureUnit(3);
    } else if (base == 2 || base == 4) {
        system = new Imperial;
        system->setAreaUnit(2);
        system->setLinearUnit(base == 2 ? 1 : 2);
        system->setVolumeUnit(5);
        system->setPressureUnit(2);
    } else {
        return;
    }
    system->setAngularUnit(3);
    system->setDirectionUnit(3);
    auto* entry = new Units(this);
    entry->setSelectedUnits(system);
    AddUnits(entry);
}

void LXDocVL::SetApplicationInfo()
{
    if (!m_pApplication)
        return;
    // All six fields are reset first, so the description and time stamp, which are not set again
    // below, do not keep earlier values.
    for (auto f : {Application::NAME, Application::VERSION, Application::DESC, Application::MANUFACTURER,
                   Application::MANUFACTURER_URL, Application::TIME_STAMP})
        m_pApplication->reset(f);
    m_pApplication->set(Application::NAME, L"Veltrano");
    m_pApplication->set(Application::MANUFACTURER, L"Tessarine Software, Inc.");
    m_pApplication->set(Application::MANUFACTURER_URL, kManufacturerUrl);
    // A blank, then major.minor.revision.build, with an empty suffix.
    m_pApplication->set(Application::VERSION, CString(L" ") + CString(VL_VERSION_TEXT));
}

CgPointsVL* LXDocVL::AdoptPoints(CgPointsVL* points)
{
    if (!points)
        return nullptr;
    // From here the document owns the set, and the caller must not delete it. Sets adopted earlier
    // stay alive in the list.
    points->SetOwner(this);
    m_ProjectPoints.emplace_back(points);
    return points;
}

// Callers must go on with the returned pointer, since the set passed in may have been deleted.
// Adopting a set again under the name it already holds just returns it. Without a surfaces
// collection the result is null and the caller still owns the set.
SurfacesVL* LXDocVL::AdoptSurfaces(const CString& name, SurfacesVL* surfaces)
{
    if (!m_pSurfaces)
        return nullptr;
    if (SurfacesVL* held = m_pSurfaces->GetMap().Find(name)) {
        if (held != surfaces)
            delete surfaces;
        return held;
    }
    surfaces->SetOwner(m_pSurfaces);
    m_pSurfaces->GetMap().SetAt(name, surfaces);
    return surfaces;
}

SurfacesVL* LXDocVL::FindSurfaces(const CString& name) const
{
    return m_pSurfaces ? m_pSurfaces->GetMap().Find(name) : nullptr;
}

int LXDocVL::GetProjectCount() const
{
    return static_cast<int>(project().size());
}

void LXDocVL::AddProject(const CString& name)
{
    // The new project goes to the end, so its index is the count before the call.
    project().push_back(std::make_unique<Project>(this));
    project().back()->setName(name);
}

CString LXDocVL::GetProjectName(int index) const
{
    // An index out of range, negative ones included, gives an empty name; SetProjectName ignores
    // such an index silently.
    if (index < 0 || index >= GetProjectCount())
        return CString();
    return project()[static_cast<std::size_t>(index)]->getName();
}

void LXDocVL::SetProjectName(int index, const CString& name)
{
    if (index >= 0 && index < GetProjectCount())
        project()[static_cast<std::size_t>(index)]->setName(name);
}
