// Road staking dialog: the station, the offsets and the design elevation
// from the road's design source, the stepping through stations and section
// points, and the hand-over to the stake bar. The drawings are in
// AlignStakeGraphics.cpp.
#include "AlignStakeDlg.h"

#include "AlignmentVL.h"
#include "Btn.h"
#include "ControlsList.h"
#include "CrossSectsVL.h"
#include "EditEx.h"
#include "Encoding.h"
#include "GradeModelVL.h"
#include "HScene.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCControl.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "StakeBarServices.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>
#include <cmath>

// Turns a station, a side and offsets on a road into a stake point with a design elevation and
// hands it to the stake bar. SetAlignment takes the road and its design source, LoadSection finds
// or builds the section at the station, and ComputeDesignPoint derives the points from it. An edit
// is handled when its field loses the focus: Exchange(1) reads the fields, the handler adjusts the
// values that depend on the entry, and ComputeDesignPoint writes the result back through
// Exchange(0). Offsets are kept as a magnitude and m_Side, 1 for right and -1 for left, so a
// signed position is their product.
IMPLEMENT_DYNCREATE(CAlignStakeDlg, CKWDialog)

namespace {

constexpr const wchar_t* kHelpPage = L"alignment_staking_-_part_1.htm";
constexpr int kButtonModeCancel = 2;
constexpr int kEditLimit = 256;
// Two offsets are the same section point within this distance.
constexpr double kSameOffset = 0.0005;

// Stations and elevations are tested with this before arithmetic: an offset added to the unset
// marker would give a number that no longer compares equal to it and would pass for a real value.
// Infinity and NaN count as unset too.
bool IsSet(double v) { return v != CAlignStakeDlg::kUnset && std::isfinite(v); }

CVLBaseApp* App() { return GetVLBaseApp(); }

// Null without an application. The formatting methods then fall back to three plain decimals, and
// ReadDistance refuses the entry.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

bool Landscape()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape();
}

// The edits, with the kind each reads.
struct EditSpec {
    int id;
    DWORD kind;
};
// The station is read as text because the road parses it (ParseStation), not the distance parser
// that ReadDistance uses for the other fields.
constexpr EditSpec kEditSpecs[] = {
    {CAlignStakeDlg::IDC_STATION, EDK_TEXT},          {CAlignStakeDlg::IDC_OFFSET, EDK_DISTANCE},
    {CAlignStakeDlg::IDC_TOTAL_OFFSET, EDK_DISTANCE}, {CAlignStakeDlg::IDC_EXTRA_OFFSET, EDK_DISTANCE},
    {CAlignStakeDlg::IDC_VERT_OFFSET, EDK_DISTANCE},  {CAlignStakeDlg::IDC_DESIGN_ELEV, EDK_ELEVATION},
    {CAlignStakeDlg::IDC_INTERVAL, EDK_DISTANCE},
};

// The buttons: icon, first text, second text (the window text), and a small
// icon for the three view buttons.
struct ButtonSpec {
    int id;
    int icon;
    UINT text;
    UINT windowText;
    int smallIcon;
};
// A zero windowText leaves the first text on the button, and a zero smallIcon skips the icon and
// alignment step in OnInitDialog.
constexpr ButtonSpec kButtonSpecs[] = {
    {CAlignStakeDlg::IDC_STAKE_POINT, CAlignStakeDlg::IDI_STAKE, CAlignStakeDlg::IDS_STAKE,
     CAlignStakeDlg::IDS_STAKE_TEXT, 0},
    {CAlignStakeDlg::IDC_STAKE_SECTION, CAlignStakeDlg::IDI_STAKE, CAlignStakeDlg::IDS_STAKE_SECTION,
     CAlignStakeDlg::IDS_STAKE_SECTION_TEXT, 0},
    {CAlignStakeDlg::IDC_ROAD_SETTINGS, CAlignStakeDlg::IDI_SETTINGS, CAlignStakeDlg::IDS_SETTINGS,
     CAlignStakeDlg::IDS_SETTINGS_TEXT, 0},
    {CAlignStakeDlg::IDC_PREV_STATION, 0, CAlignStakeDlg::IDS_PREV_STATION, 0, 0},
    {CAlignStakeDlg::IDC_NEXT_STATION, 0, CAlignStakeDlg::IDS_NEXT_STATION, 0, 0},
    {CAlignStakeDlg::IDC_NEXT_RIGHT, 0, CAlignStakeDlg::IDS_NEXT_RIGHT, 0, 0},
    {CAlignStakeDlg::IDC_NEXT_LEFT, 0, CAlignStakeDlg::IDS_NEXT_LEFT, 0, 0},
    {CAlignStakeDlg::IDC_MAP, 0, CAlignStakeDlg::IDS_MAP, 0, 0},
    {CAlignStakeDlg::IDC_ZOOM_IN, 0, CAlignStakeDlg::IDS_ZOOM_IN, 0, CAlignStakeDlg::IDI_ZOOM_IN},
    {CAlignStakeDlg::IDC_ZOOM_OUT, 0, CAlignStakeDlg::IDS_ZOOM_OUT, 0, CAlignStakeDlg::IDI_ZOOM_OUT},
    {CAlignStakeDlg::IDC_RESET_VIEW, 0, CAlignStakeDlg::IDS_RESET_VIEW, 0, CAlignStakeDlg::IDI_RESET_VIEW},
};

} // namespace

// ---- Life ------------------------------------------------------------------------------

CAlignStakeDlg::CAlignStakeDlg()
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD, nullptr), m_SectionView(std::make_unique<CNDCControl>())
{
    // Ten metres in the current length unit, so about 32.8 when that unit is feet. Without the
    // utility the member keeps its initial value.
    if (CSurveyUtility* util = Util())
        m_HalfWidth = util->ConvertLength(10.0, LEN_METERS, kUnitCurrent);
    m_StakePoint.Clear();
    m_SectionPoint.Clear();
}

// Freeing the members alone would not be enough: the road may still point to the template section,
// and a built surface may still sit in one of the road's sections. Both links are undone here,
// which needs m_Alignment to be either a living road or null.
CAlignStakeDlg::~CAlignStakeDlg()
{
    ReplaceTemplateSection(nullptr);
}

StkManager* CAlignStakeDlg::Manager() const
{
    CVLBaseApp* app = App();
    return app ? app->GetStakeManager() : nullptr;
}

// The three modes are flags of the road and read as 0 without one. LoadSection tests cross
// sections before the template, so that order decides if more than one flag is set.
int CAlignStakeDlg::IsCrossSectionMode() const { return m_Alignment && m_Alignment->m_UseCrossSections ? 1 : 0; }
int CAlignStakeDlg::IsTemplateMode() const { return m_Alignment && m_Alignment->m_UseTemplate ? 1 : 0; }
int CAlignStakeDlg::IsSurfaceMode() const { return m_Alignment && m_Alignment->m_UseSurface ? 1 : 0; }

// Takes ownership of next and disposes of what the previous template build left, whether that was
// a whole section or a surface placed in a road's section. Pointers to the old objects are
// redirected or cleared before the delete, so callers set m_Section and m_SectionSurf after this
// call, not before. Null just disposes.
void CAlignStakeDlg::ReplaceTemplateSection(CrossSectVL* next)
{
    CrossSectVL* old = m_TemplateSection.get();
    if (old && old != next) {
        // The road's current section moves on to the replacement, or to null, so that it does not
        // point to the section deleted below.
        if (m_Alignment && m_Alignment->m_CurrentSection == old)
            m_Alignment->m_CurrentSection = next;
        if (m_Section == old) {
            m_Section = nullptr;
            m_SectionSurf = nullptr;
        }
        m_TemplateSection.reset();
    }
    // A surface put into one of the road's own sections goes from it.
    if (m_TemplateSurface) {
        // The surface has to leave its owner's list before it is deleted, or the section would
        // keep a dangling entry.
        if (auto* section = dynamic_cast<CrossSectVL*>(m_TemplateSurface->GetOwner())) {
            auto& surfaces = section->Surfaces();
            surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), m_TemplateSurface), surfaces.end());
        }
        if (m_SectionSurf == m_TemplateSurface)
            m_SectionSurf = nullptr;
        delete m_TemplateSurface;
        m_TemplateSurface = nullptr;
    }
    // When next is the section already held, nothing is reset: resetting a unique pointer to its
    // own object would delete that object.
    if (next != old)
        m_TemplateSection.reset(next);
}

// ---- The road --------------------------------------------------------------------------

void CAlignStakeDlg::SetAlignment(AlignmentVL* road, int reset)
{
    // Must run while m_Alignment is still the old road, because ReplaceTemplateSection clears that
    // road's current section through it.
    if (road != m_Alignment) {
        ReplaceTemplateSection(nullptr);
        m_Section = nullptr;
    }
    m_Alignment = road;
    // The road may have been edited since it was staked last.
    m_SectionIndex.clear();
    // A null set forces FindSection to rebuild its index at the next search, even if the section
    // count and the surface name are unchanged.
    m_IndexedSet = nullptr;
    if (!road)
        return;
    // With reset 1 the staking begins afresh at the road's start station, without offsets, on the
    // section's first point. Any other value resumes from what StoreStakeState and Exchange left
    // in the road.
    if (reset == 1) {
        m_Station = road->hasValue_StaStart() ? road->getStaStart() : 0.0;
        m_ExtraOffset = m_VertOffset = m_TotalOffset = 0.0;
        m_PointIndex = 0;
    } else {
        // Each remembered value is tested on its own, so a road with a stored extra offset but no
        // stored total still resumes with the one it has.
        m_ExtraOffset = IsSet(road->m_StakeExtraOffset) ? road->m_StakeExtraOffset : 0.0;
        m_VertOffset = IsSet(road->m_StakeVertOffset) ? road->m_StakeVertOffset : 0.0;
        m_TotalOffset = IsSet(road->m_StakeOffset) ? road->m_StakeOffset : 0.0;
        // A road never staked has no remembered station: it starts at its
        // start station rather than at the unset value.
        m_Station = IsSet(road->m_StakeStation) ? road->m_StakeStation
                    : road->hasValue_StaStart()   ? road->getStaStart()
                                                  : 0.0;
    }
    m_SectionSurf = nullptr;
    m_Section = nullptr;
    ReplaceTemplateSection(nullptr);
    // The elevations come from this road's design source: none of another
    // road's (or a made-up 0) is carried over.
    m_OffsetElev = m_DesignElev = kUnset;
    // The layout is done at the next paint, which also covers a call made before the window
    // exists.
    m_LayoutPending = 1;
    if (StkManager* stk = Manager())
        m_StationInterval = stk->m_StationInterval;
    // Cleared when the road names a cross section surface, or has both a profile and a template
    // name. OnTotalOffsetChanged looks for a matching section point only while this is 0.
    m_NoSectionSource = 1;
    if ((road->m_UseCrossSections && !road->m_CurrentCrossSectSurfName.IsEmpty()) ||
        (!road->m_UseCrossSections && road->m_pCurrentProfile && !road->m_TemplateName.IsEmpty()))
        m_NoSectionSource = 0;
    CString title;
    title.Format(L"%s%s", CLoadStr(IDS_ROAD_TITLE).GetString(), road->getName().GetString());
    SetTitle(title);
    m_SourceLabel.Empty();
    if (road->m_UseCrossSections) {
        if (reset == 1) {
            m_SourceLabel = CString(CLoadStr(IDS_SOURCE_SECTIONS)) + road->m_CurrentCrossSectSurfName;
            // The list exists only after OnInitDialog, and not at all if the dialog template has
            // no such control, so both the pointer and its window are tested.
            if (m_StationList && m_StationList->GetSafeHwnd()) {
                road->FillCrossSectStations(m_StationList.get(), road->m_CurrentCrossSectSurfName);
                if (m_StationList->GetCount() > 0) {
                    m_StationList->SetCurSel(0);
                    CString text;
                    m_StationList->GetLBText(0, text);
                    double station = m_Station;
                    CString error;
                    if (ReadStation(road, text, &station, &error))
                        m_Station = station;
                    else
                        ShowStationError(error);
                }
            } else if (CrossSectsVL* sections = road->GetCrossSects()) {
                // Without the list the first section of the surface gives
                // the station.
                for (CrossSectVL* section : sections->Sections())
                    if (section->FindSurface(road->m_CurrentCrossSectSurfName)) {
                        // Sections that lack the chosen surface are passed over, so with sections
                        // at 0, 20 and 40 and the surface present from 20 on, staking starts at
                        // 20.
                        m_Station = section->getSta();
                        break;
                    }
            }
        } else {
            m_SourceLabel = CString(CLoadStr(IDS_SOURCE_SECTIONS)) + road->m_CurrentCrossSectSurfName;
            // A dialog made for resuming has no stations listed yet: the list
            // is filled, on the entry of the remembered station.
            if (m_StationList && m_StationList->GetSafeHwnd() && m_StationList->GetCount() == 0) {
                road->FillCrossSectStations(m_StationList.get(), road->m_CurrentCrossSectSurfName);
                // Has to be set before FindSection, whose index holds the surface of this name for
                // each section. The surface it returns is then compared with the list entries'
                // data to select the right one.
                m_SectionName = road->m_CurrentCrossSectSurfName;
                CrossSectSurfVL* surface = nullptr;
                FindSection(m_Station, &surface);
                for (int i = 0; surface && i < m_StationList->GetCount(); ++i)
                    if (m_StationList->GetItemDataPtr(i) == surface)
                        m_StationList->SetCurSel(i);
            }
        }
    } else if (road->m_UseTemplate) {
        m_SourceLabel = CString(CLoadStr(IDS_SOURCE_TEMPLATE)) + road->m_TemplateName;
    } else if (road->m_UseSurface && road->m_Surface) {
        m_SourceLabel = CString(CLoadStr(IDS_SOURCE_SURFACE)) + road->m_Surface->GetName();
        // SurfaceElevationAt asks for the elevation of the active surface without naming one, so
        // the road's surface is made active here.
        ViewServices::Get().SetActiveSurface(road->m_Surface);
    }
    // LoadSection ends in ComputeDesignPoint itself. A surface road has no section to load and
    // goes straight to the computation.
    if (!road->m_UseSurface)
        LoadSection();
    else
        ComputeDesignPoint();
    UpdateControlStates();
    UpdateStationText();
    if (GetSafeHwnd())
        Invalidate();
}

// Called while the road still exists, so its links can be undone properly. Another road than the
// one being staked is ignored.
void CAlignStakeDlg::ForgetAlignment(const AlignmentVL* road)
{
    if (!road || road != m_Alignment)
        return;
    ClearMapMarkers();
    // Comes before m_Alignment is cleared, since it needs the road to reset its current section.
    ReplaceTemplateSection(nullptr);
    m_SectionIndex.clear();
    m_IndexedSet = nullptr;
    m_Alignment = nullptr;
    m_Section = nullptr;
    m_SectionSurf = nullptr;
    if (GetSafeHwnd())
        HideModeless();
}

int CAlignStakeDlg::IsStakingRoad(const AlignmentVL* road) const
{
    return road && road == m_Alignment && GetSafeHwnd() && IsWindowVisible() ? 1 : 0;
}

// Unlike ForgetAlignment, this runs when the road's objects are already gone. The pointers are
// therefore dropped without being followed; going through ReplaceTemplateSection would read the
// freed road and surface. Only the section owned by the dialog is still deleted.
void CAlignStakeDlg::OnModelFreed()
{
    m_SectionIndex.clear();
    m_IndexedSet = nullptr;
    m_TemplateSurface = nullptr;   // freed with the road's section
    m_TemplateSection.reset();
    m_Alignment = nullptr;
    m_Section = nullptr;
    m_SectionSurf = nullptr;
    if (GetSafeHwnd())
        HideModeless();
}

// ---- Sections and the design point ------------------------------------------------------

void CAlignStakeDlg::LoadSection()
{
    // Cleared first, so that a station without a section leaves no surface of the previous station
    // behind for ComputeDesignPoint.
    m_SectionSurf = nullptr;
    if (!m_Alignment)
        return;
    if (m_Alignment->m_UseCrossSections) {
        m_SectionName = m_Alignment->m_CurrentCrossSectSurfName;
        m_Section = FindSection(m_Station, &m_SectionSurf);
    } else if (m_Alignment->m_UseTemplate && m_Alignment->m_TemplateSet && IsSet(m_Station)) {
        // An unset station builds nothing and falls to the last branch, which leaves the dialog
        // without a section.
        CrossSectVL* created = nullptr;
        CrossSectSurfVL* built = m_Alignment->m_TemplateSet->BuildCrossSection(m_Station, 0, &created);
        // What the template set built for this station replaces what it
        // built before, which goes now: a section of its own, or a surface
        // it put into the road's section at the station.
        ReplaceTemplateSection(created);
        // Without a section of its own the template set has put the surface into one of the road's
        // sections. It is remembered so that the next replacement can take it out again.
        if (built && !created)
            m_TemplateSurface = built;
        m_SectionSurf = built;
        m_Section = built ? dynamic_cast<CrossSectVL*>(built->GetOwner()) : nullptr;
    } else {
        m_Section = nullptr;
    }
    // A section found at the station but lacking the chosen surface does not become the road's
    // current one.
    if (m_Section && m_SectionSurf)
        m_Alignment->m_CurrentSection = m_Section;
    ComputeDesignPoint();
    DrawMarkers(0);
    Exchange(0);
}

// Gives the section at the station and, through surface, its surface of the current name. The
// surface can be null although a section is returned, so callers test both.
CrossSectVL* CAlignStakeDlg::FindSection(double station, CrossSectSurfVL** surface)
{
    *surface = nullptr;
    CrossSectsVL* set = m_Alignment ? m_Alignment->GetCrossSects() : nullptr;
    if (!set || !IsSet(station))
        return nullptr;
    const std::vector<CrossSectVL*>& sections = set->Sections();
    // The index is rebuilt when the set, its number of sections or the surface name differs. A
    // section whose station was edited in place changes none of these, which is why SetAlignment
    // clears the index explicitly.
    if (m_IndexedSet != set || m_IndexedCount != sections.size() || m_IndexedName != m_SectionName) {
        m_SectionIndex.clear();
        for (CrossSectVL* section : sections)
            m_SectionIndex.push_back({section->getSta(), section, section->FindSurface(m_SectionName)});
        // The stable sort keeps sections of equal station in the set's order, so the first of them
        // is the one found.
        std::stable_sort(m_SectionIndex.begin(), m_SectionIndex.end(),
                         [](const SectionEntry& a, const SectionEntry& b) { return a.station < b.station; });
        m_IndexedSet = set;
        m_IndexedCount = sections.size();
        m_IndexedName = m_SectionName;
    }
    // The section within 0.001 of the station, as the road's own search.
    auto it = std::lower_bound(m_SectionIndex.begin(), m_SectionIndex.end(), station - 0.001,
                               [](const SectionEntry& e, double s) { return e.station <= s; });
    // The search gives the first entry above station - 0.001; this tests the upper side. For
    // station 100, sections at 99.9995 and 100.0005 both qualify and the lower is returned, while
    // one at 100.002 is not accepted.
    if (it == m_SectionIndex.end() || !(it->station < station + 0.001))
        return nullptr;
    *surface = it->surface;
    return it->section;
}

bool CAlignStakeDlg::SectionPointAt(int index, double* offset, double* elevation) const
{
    return m_SectionSurf && m_SectionSurf->getOffsetElevAt(index, offset, elevation);
}

// Finds the first point within the tolerance and gives -1 for a free offset between points. The
// loop ends when SectionPointAt refuses an index, which also covers a missing surface.
int CAlignStakeDlg::PointIndexAt(double signedOffset) const
{
    double o = 0.0, z = 0.0;
    for (int i = 0; SectionPointAt(i, &o, &z); ++i)
        if (std::fabs(o - signedOffset) <= kSameOffset)
            return i;
    return -1;
}

// Interpolates between neighbouring points of one list and never extrapolates or bridges two
// lists. The values are stored as offset, elevation, offset, elevation, so point i sits at 2i and
// 2i + 1. With points (-5, 101) and (0, 102), offset -2 gives 101 + 1 * 3 / 5 = 101.6.
bool CAlignStakeDlg::SectionElevationAt(double signedOffset, double* elevation) const
{
    if (!m_SectionSurf)
        return false;
    for (const PntList2D* list : m_SectionSurf->PointLists()) {
        const std::vector<double>& v = list->Values();
        const int n = list->getCount();
        for (int i = 0; i < n; ++i) {
            const double o1 = v[2 * i], z1 = v[2 * i + 1];
            // An exact hit takes the point's own elevation. On a vertical step, where two points
            // share an offset, this yields the first of them.
            if (std::fabs(o1 - signedOffset) <= 1e-9) {
                *elevation = z1;
                return true;
            }
            if (i + 1 >= n)
                break;
            const double o2 = v[2 * i + 2], z2 = v[2 * i + 3];
            const double lo = std::min(o1, o2), hi = std::max(o1, o2);
            // Requiring hi > lo skips vertical segments, which would divide by zero below.
            if (signedOffset >= lo && signedOffset <= hi && hi > lo) {
                *elevation = z1 + (z2 - z1) * (signedOffset - o1) / (o2 - o1);
                return true;
            }
        }
    }
    return false;
}

bool CAlignStakeDlg::SurfaceElevationAt(const Pnt& at, double* elevation) const
{
    // The road's surface is the active one while the road is staked.
    if (!m_Alignment || !m_Alignment->m_Surface || !IsSet(at.x) || !IsSet(at.y))
        return false;
    const double z = StakeBarServices::Get().SurfaceElevation(at, nullptr);
    if (!IsSet(z))
        return false;
    *elevation = z;
    return true;
}

// The returned value is meaningful only when found is true. The profile is read by distance along
// the road, so the station is converted first.
double CAlignStakeDlg::ProfileElevationAt(double station, bool* found) const
{
    *found = false;
    auto* profile = m_Alignment ? dynamic_cast<ProfAlignVL*>(m_Alignment->m_pCurrentProfile) : nullptr;
    double z = kUnset;
    if (profile && IsSet(station) && profile->ElevationAtStation(m_Alignment->StationToDistance(station), &z) &&
        IsSet(z))
        *found = true;
    return z;
}

// Works in two passes. The first takes offset and elevation from the section point, since the
// position depends on them; the second places the points in plan and then settles the elevation
// for the mode in use. Each way out writes the fields, which StartStakeBar relies on.
void CAlignStakeDlg::ComputeDesignPoint()
{
    const bool surfaceMode = IsSurfaceMode() != 0;
    const int count = m_SectionSurf ? m_SectionSurf->getCount() : 0;
    const bool sectionLoaded = m_SectionSurf != nullptr;
    if (!surfaceMode && sectionLoaded) {
        double o = 0.0, z = 0.0;
        // The free offset case also catches an index past the end, as when a step reaches a
        // section with fewer points. Index 0 is taken as the left end and count - 1 as the right.
        if (m_PointIndex == -1 || m_PointIndex >= count) {
            // Free offset: the outermost point on the side gives the
            // elevation (a section without points gives none).
            if (count > 0 && SectionPointAt(m_Side > 0.0 ? count - 1 : 0, &o, &z)) {
                m_OffsetElev = z;
                m_DesignElev = m_OffsetElev + m_VertOffset;
            }
        } else if (count > 0 && SectionPointAt(m_PointIndex, &o, &z)) {
            // A chosen point overrides the offset members. A point at -5 with an extra offset of 1
            // gives side -1, offset 5 and total 6, so the stake goes to -6 with the elevation of
            // the point at -5 plus the vertical offset.
            m_OffsetElev = z;
            m_DesignElev = m_OffsetElev + m_VertOffset;
            m_Side = o < 0.0 ? -1.0 : 1.0;
            m_Offset = std::fabs(o);
            m_TotalOffset = m_ExtraOffset + m_Offset;
        }
    }
    m_StakePoint.Clear();
    m_SectionPoint.Clear();
    // Without a position in plan there is nothing to stake: both points stay cleared and the
    // elevation steps are skipped.
    if (!m_Alignment || !IsSet(m_Station) ||
        !m_Alignment->PointAtStation(m_StakePoint, m_Station, m_TotalOffset * m_Side, 0, 0) ||
        !IsSet(m_StakePoint.x)) {
        m_StakePoint.Clear();
        Exchange(0);
        return;
    }
    // The stake point lies at the total offset, the section point at the offset without the extra.
    // Side -1, offset 5 and extra 1.5 give positions -6.5 and -5.
    if (!m_Alignment->PointAtStation(m_SectionPoint, m_Station, m_Offset * m_Side, 0, 0))
        m_SectionPoint.Clear();
    double z = 0.0;
    if (surfaceMode) {
        if (SurfaceElevationAt(m_StakePoint, &z)) {
            m_OffsetElev = z;
            m_DesignElev = z + m_VertOffset;
        }
        if (SurfaceElevationAt(m_SectionPoint, &z))
            m_SectionPoint.z = z;
    } else if (!sectionLoaded) {
        // A profile gives the elevation where it covers the station and none
        // elsewhere; a road without one keeps what the surveyor typed (if
        // anything): the point is then staked in plan only.
        bool found = false;
        const double profileZ = ProfileElevationAt(m_Station, &found);
        if (found)
            m_DesignElev = profileZ;
        else if (m_Alignment->m_pCurrentProfile)
            m_DesignElev = kUnset;
    } else if (m_PointIndex < 0) {
        // Between points the elevation is interpolated where the stake really goes. Beyond the
        // ends of the section this fails, and the outermost point's elevation from the first pass
        // stands.
        if (SectionElevationAt(m_TotalOffset * m_Side, &z)) {
            m_OffsetElev = z;
            m_DesignElev = z + m_VertOffset;
        }
        if (SectionElevationAt(m_Offset * m_Side, &z))
            m_SectionPoint.z = z;
    } else {
        double o = 0.0;
        if (SectionPointAt(m_PointIndex, &o, &z))
            m_OffsetElev = z;
        m_DesignElev = IsSet(m_OffsetElev) ? m_OffsetElev + m_VertOffset : kUnset;
        m_SectionPoint.z = m_DesignElev;
    }
    m_StakePoint.z = m_DesignElev;
    Exchange(0);
}

// The sign chooses the side: -3.5 gives side -1 and offset 3.5, while 3.5 and 0 both give side 1.
// With a section loaded, the index follows the new offset, or becomes -1 between points, so that
// ComputeDesignPoint does not put the old point's offset back.
void CAlignStakeDlg::SetTypedOffset(double signedOffset)
{
    m_Side = signedOffset < 0.0 ? -1.0 : 1.0;
    m_Offset = std::fabs(signedOffset);
    m_TotalOffset = m_ExtraOffset + m_Offset;
    if (m_SectionSurf)
        m_PointIndex = PointIndexAt(m_Offset * m_Side);
}

// Moves to the neighbouring section on a road with cross sections, otherwise by the interval.
// m_PointIndex is kept, so a point chosen by index carries over to the same index at the next
// station.
void CAlignStakeDlg::StepStation(int forward)
{
    if (!m_Alignment)
        return;
    if (m_Alignment->m_UseCrossSections) {
        CrossSectsVL* sections = m_Alignment->GetCrossSects();
        CrossSectVL* next = !sections ? nullptr
                            : forward ? sections->FindNextAfter(m_Station)
                                      : sections->FindPreviousBefore(m_Station);
        if (next) {
            if (CrossSectSurfVL* surface = next->FindSurface(m_SectionName)) {
                m_SectionSurf = surface;
                // LoadSection below searches again by this station, which is why the section's own
                // station is stored rather than a computed one.
                m_Station = next->getSta();
                Exchange(0);
                // The list's entry of that section (its surface is the
                // entry's data).
                if (m_StationList && m_StationList->GetSafeHwnd())
                    for (int i = 0; i < m_StationList->GetCount(); ++i)
                        if (m_StationList->GetItemDataPtr(i) == surface) {
                            m_StationList->SetCurSel(i);
                            break;
                        }
            }
        }
    } else if (IsSet(m_Station)) {
        // Stepping back stops at 0: from 10 with an interval of 25 the station becomes 0, not -15.
        m_Station = forward ? m_Station + m_StationInterval : std::max(0.0, m_Station - m_StationInterval);
    }
    LoadSection();
    UpdateStationText();
}

// Without a section view a step just changes the side. With one it moves the point index, after a
// free offset has been given an index to step from.
void CAlignStakeDlg::StepPoint(int right)
{
    if (!HasSectionView()) {
        m_Side = right ? 1.0 : -1.0;
    } else {
        const int count = m_SectionSurf ? m_SectionSurf->getCount() : 0;
        if (m_PointIndex < 0 && m_SectionSurf) {
            // Points are compared with the offset without the extra one, since the extra is added
            // to whichever point is chosen.
            const double here = m_Offset * m_Side;
            m_PointIndex = PointIndexAt(here);
            if (m_PointIndex == -1) {
                int base = 0;
                for (const PntList2D* list : m_SectionSurf->PointLists()) {
                    const std::vector<double>& v = list->Values();
                    const int n = list->getCount();
                    if (right) {
                        // The index is set one before the point found, because the common step
                        // below adds one. With points at -5, 0 and 5 and a free offset of 2, the
                        // point at 5 has index 2, so 1 is stored and the step makes it 2.
                        for (int i = 0; i < n; ++i)
                            if (v[2 * i] > here) {
                                m_Offset = std::fabs(v[2 * i]);
                                m_Side = v[2 * i] < 0.0 ? -1.0 : 1.0;
                                m_PointIndex = base + i - 1;
                                break;
                            }
                    } else {
                        // Mirrored for the left: from the same offset of 2 the point at 0 has
                        // index 1, so 2 is stored and the step takes it down to 1.
                        for (int i = n - 1; i >= 0; --i)
                            if (v[2 * i] < here) {
                                m_Offset = std::fabs(v[2 * i]);
                                m_Side = v[2 * i] < 0.0 ? -1.0 : 1.0;
                                m_PointIndex = base + i + 1;
                                break;
                            }
                    }
                    base += n;
                }
            }
        }
        // From a point at either end, a further step outwards stays on that point.
        if (right)
            m_PointIndex = std::min(m_PointIndex + 1, count - 1);
        else
            m_PointIndex = std::max(m_PointIndex - 1, 0);
    }
    ComputeDesignPoint();
    Exchange(0);
    DrawMarkers(0);
}

// Keeps in the road what SetAlignment needs to resume there. The total offset is stored as a
// magnitude, without the side.
void CAlignStakeDlg::StoreStakeState()
{
    if (!m_Alignment)
        return;
    m_Alignment->m_StakeVertOffset = m_VertOffset;
    m_Alignment->m_StakeExtraOffset = m_ExtraOffset;
    m_Alignment->m_StakeStation = m_Station;
    m_Alignment->m_StakeOffset = m_TotalOffset;
    // The profile takes precedence for the centre elevation; the section's elevation at offset 0
    // is used where no profile covers the station.
    bool found = false;
    const double profileZ = ProfileElevationAt(m_Station, &found);
    double z = 0.0;
    if (found)
        m_Alignment->m_StakeCentreElev = profileZ;
    else if (m_SectionSurf && SectionElevationAt(0.0, &z))
        m_Alignment->m_StakeCentreElev = z;
}

// ---- Typed values ----------------------------------------------------------------------

bool CAlignStakeDlg::ReadDistance(const CString& text, double* value)
{
    // Empty, malformed or unset entries return false and leave value untouched, so callers can
    // pass a scratch variable and keep their old number.
    CString t = text;
    t.Trim();
    CSurveyUtility* util = Util();
    if (t.IsEmpty() || !util)
        return false;
    CString error;
    const double v = util->ParseDistanceEntry(t, 0, 0, 0, &error, 0, 1);
    if (!error.IsEmpty() || !IsSet(v))
        return false;
    *value = v;
    return true;
}

// On failure the station is left as it was and error, if given, receives the road's message.
bool CAlignStakeDlg::ReadStation(AlignmentVL* road, const CString& text, double* station, CString* error)
{
    if (!road)
        return false;
    double value = 0.0;
    CString message;
    if (!road->ParseStation(text, &value, &message) || !IsSet(value)) {
        if (error)
            *error = message;
        return false;
    }
    *station = value;
    return true;
}

CString CAlignStakeDlg::FormatStation(double station) const
{
    if (!IsSet(station))
        return CString();
    // The member holds the road's internal station; the field shows the converted one, and
    // ParseStation is the way back for typed text.
    const double display = m_Alignment ? m_Alignment->ToDisplayStation(station, 0, nullptr) : station;
    DistanceFormat f;
    f.station = 1;
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(display, f);
    CString text;
    text.Format(L"%.3f", display);
    return text;
}

CString CAlignStakeDlg::FormatDistance(double value) const
{
    if (!IsSet(value))
        return CString();
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

// The offset field shows no sign, so this word is what tells the user the side. An offset of
// exactly 0 is on the line whatever m_Side holds.
CString CAlignStakeDlg::SideWord() const
{
    if (m_Offset == 0.0)
        return CString(CLoadStr(IDS_SIDE_ON_LINE));
    return CString(CLoadStr(m_Side > 0.0 ? IDS_SIDE_RIGHT : IDS_SIDE_LEFT));
}

// ---- Controls --------------------------------------------------------------------------

BOOL CAlignStakeDlg::OnInitDialog()
{
    // When a road was set before the window was made, SetAlignment has already given the title and
    // it must stay.
    if (!m_Alignment)
        SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonModeCancel);
    CKWDialog::OnInitDialog();
    m_Side = -1.0;
    if (!Landscape())
        if (CBtn* cancel = GetBottomButton(1)) {
            cancel->SetWindowText(L"");
            cancel->SetAlign(0);
        }
    m_Buttons.clear();
    for (const ButtonSpec& spec : kButtonSpecs) {
        auto button = std::make_unique<CBtn>();
        // A control that cannot be set up is skipped, so the landscape and portrait templates need
        // not hold the same ones.
        if (!button->Initialize(this, spec.id, spec.icon, CLoadStr(spec.text), 0, 32, 1))
            continue;
        // The landscape row is narrower per button: the short captions.
        if (spec.windowText && !Landscape())
            button->SetWindowText(CLoadStr(spec.windowText));
        if (spec.smallIcon) {
            button->SetIcon(spec.smallIcon, 16, 16);
            button->SetAlign(1);
        }
        m_Buttons.push_back(std::move(button));
    }
    m_Edits.clear();
    for (const EditSpec& spec : kEditSpecs) {
        auto edit = std::make_unique<CEditEx>();
        if (edit->SubclassDlgItem(spec.id, this)) {
            edit->Init(spec.kind);
            edit->SetLimitText(kEditLimit);
            m_Edits.push_back(std::move(edit));
        }
    }
    if (CWnd* side = GetDlgItem(IDC_SIDE))
        side->SendMessage(EM_SETREADONLY, TRUE, 0);
    m_StationList = std::make_unique<CComboBox>();
    // A null pointer marks a template without the list, and the other methods test for it.
    if (!m_StationList->SubclassDlgItem(IDC_STATION_LIST, this))
        m_StationList.reset();
    m_SectionView->SubclassDlgItem(IDC_SECTION_VIEW, this);
    // The section view shows offsets and elevations: the map's drawings and
    // work area, which the control's picture includes, are left out.
    if (HSegment* driver = HFindSegmentByKey(m_SectionView->GetDriverKey())) {
        // A copy is walked because RemoveInclude changes the segment's own list during the loop.
        const std::vector<HSegment*> includes = driver->Includes();
        for (HSegment* included : includes)
            driver->RemoveInclude(included);
    }
    m_LayoutPending = 1;
    UpdateControlStates();
    Exchange(0);
    return TRUE;
}

void CAlignStakeDlg::OnDestroy()
{
    // Done before the base class call, while the buttons still have windows from which their ids
    // can be read.
    for (const auto& button : m_Buttons) {
        const int id = button->GetDlgCtrlID();
        if (id == IDC_PREV_STATION || id == IDC_NEXT_STATION || id == IDC_NEXT_RIGHT || id == IDC_NEXT_LEFT)
            button->SetIcon(0, 0, 0);
    }
    CKWDialog::OnDestroy();
}

CString CAlignStakeDlg::Text(int id) const
{
    CString text;
    if (GetSafeHwnd())
        const_cast<CAlignStakeDlg*>(this)->GetDlgItemText(id, text);
    return text;
}

// Equal text is not written again, so a refresh leaves the caret and selection of an unchanged
// field alone.
void CAlignStakeDlg::SetText(int id, const CString& text)
{
    if (GetSafeHwnd() && GetDlgItem(id) && Text(id) != text)
        SetDlgItemText(id, text);
}

// With read 0 the members go to the fields, otherwise the fields go to the members. The flag makes
// a nested call return at once, for example when the station prompt shown below moves the focus
// and another handler runs.
void CAlignStakeDlg::Exchange(int read)
{
    if (!GetSafeHwnd() || m_Exchanging)
        return;
    m_Exchanging = 1;
    if (!read) {
        SetText(IDC_OFFSET, FormatDistance(m_Offset));
        SetText(IDC_TOTAL_OFFSET, FormatDistance(m_TotalOffset));
        SetText(IDC_EXTRA_OFFSET, FormatDistance(m_ExtraOffset));
        SetText(IDC_VERT_OFFSET, FormatDistance(m_VertOffset));
        SetText(IDC_DESIGN_ELEV, FormatDistance(m_DesignElev));
        SetText(IDC_INTERVAL, FormatDistance(m_StationInterval));
        SetText(IDC_SIDE, SideWord());
        SetText(IDC_SOURCE, m_SourceLabel);
    } else {
        // The offset edit shows the offset without its sign: only its own
        // handler reads it (a typed sign chooses the side).
        double v = 0.0;
        // A field that is empty or cannot be read keeps its member's old value. An unset design
        // elevation is shown as empty text and so stays unset when read back.
        if (ReadDistance(Text(IDC_TOTAL_OFFSET), &v))
            m_TotalOffset = v;
        if (ReadDistance(Text(IDC_EXTRA_OFFSET), &v))
            m_ExtraOffset = v;
        if (ReadDistance(Text(IDC_VERT_OFFSET), &v))
            m_VertOffset = v;
        if (ReadDistance(Text(IDC_DESIGN_ELEV), &v))
            m_DesignElev = v;
        if (ReadDistance(Text(IDC_INTERVAL), &v))
            m_StationInterval = v;
        // Stored in the road at each reading, so these two offsets survive for a resume even if
        // staking is never started.
        if (m_Alignment) {
            m_Alignment->m_StakeVertOffset = m_VertOffset;
            m_Alignment->m_StakeExtraOffset = m_ExtraOffset;
        }
        if (IsCrossSectionMode() && m_StationList && m_StationList->GetSafeHwnd()) {
            // While a selection change is being reported, the combo box's window text can still be
            // the former entry, so the selected list item is read instead.
            const int sel = m_StationList->GetCurSel();
            CString text;
            if (sel >= 0)
                m_StationList->GetLBText(sel, text);
            else
                m_StationList->GetWindowText(text);
            double station = m_Station;
            CString error;
            if (!text.IsEmpty()) {
                if (ReadStation(m_Alignment, text, &station, &error))
                    m_Station = station;
                else
                    ShowStationError(error);
            }
        }
    }
    m_Exchanging = 0;
}

void CAlignStakeDlg::ShowStationError(const CString& message)
{
    CPrompt prompt(CString(CLoadStr(IDS_STATION_ERROR)), this, 0, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, 594, 628);
}

// Exchange(0) leaves the station field alone, so code that changes the station calls this to show
// it in its normal form.
void CAlignStakeDlg::UpdateStationText()
{
    SetText(IDC_STATION, FormatStation(m_Station));
    SetText(IDC_SOURCE, m_SourceLabel);
    Exchange(0);
}

// Cross sections bring their own stations: the list replaces the station field and the interval is
// disabled. On other roads the previous and next buttons need an interval above 0, since a step of
// 0 would go nowhere. A surface has no section points to step through.
void CAlignStakeDlg::UpdateControlStates()
{
    if (!GetSafeHwnd())
        return;
    const int view = HasSectionView();
    for (int id : {IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_RESET_VIEW, IDC_MAP, IDC_SECTION_VIEW})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(view ? SW_SHOW : SW_HIDE);
    const int sections = IsCrossSectionMode();
    for (int id : {IDC_INTERVAL, IDC_INTERVAL_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sections ? FALSE : TRUE);
    for (int id : {IDC_NEXT_RIGHT, IDC_NEXT_LEFT})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(IsSurfaceMode() ? FALSE : TRUE);
    for (int id : {IDC_PREV_STATION, IDC_NEXT_STATION})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sections || m_StationInterval > 0.0 ? TRUE : FALSE);
    if (CWnd* list = GetDlgItem(IDC_STATION_LIST))
        list->ShowWindow(sections ? SW_SHOW : SW_HIDE);
    if (CWnd* edit = GetDlgItem(IDC_STATION))
        edit->ShowWindow(sections ? SW_HIDE : SW_SHOW);
}

// The buttons are placed here rather than in OnInitDialog, so a layout requested later by
// SetAlignment is picked up as well.
void CAlignStakeDlg::OnPaintContent(CDC* pDC)
{
    CKWDialog::OnPaintContent(pDC);
    if (m_LayoutPending)
        LayoutControls();
}

void CAlignStakeDlg::LayoutControls()
{
    // Returning here leaves m_LayoutPending set, so the layout is tried again at the next paint.
    if (!GetSafeHwnd() || !GetDlgItem(IDC_STAKE_POINT))
        return;
    const CHiDpi dpi = AppScaling();
    CRect client;
    GetClientRect(&client);
    const int width = std::min<int>(client.Width(), dpi.ScaleX(400));
    const int rowHeight = dpi.ScaleY(32);
    const int top = client.bottom - rowHeight;
    const bool landscape = Landscape();
    const int ids[3] = {IDC_STAKE_POINT, IDC_STAKE_SECTION, IDC_ROAD_SETTINGS};
    int x = 0;
    // Portrait keeps a scaled 32 for the cancel button; landscape uses four equal parts. At scale
    // 1 and a width of 240, each button gets (240 - 32) / 3 = 69 and cancel takes the remaining
    // 33, including the rounding.
    const int each = landscape ? width / 4 : (width - dpi.ScaleX(32)) / 3;
    for (int id : ids) {
        if (CWnd* w = GetDlgItem(id))
            w->MoveWindow(x, top, each, rowHeight);
        x += each;
    }
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->MoveWindow(x, top, client.Width() - x, rowHeight);
    UpdateControlStates();
    m_LayoutPending = 0;
}

// ---- Entries ---------------------------------------------------------------------------

void CAlignStakeDlg::AfterEntry()
{
    // Handlers must have brought the dependent values into line before this runs, because with a
    // point chosen the total offset and the design elevation are recomputed from their parts.
    ComputeDesignPoint();
    Exchange(0);
    DrawMarkers(0);
}

void CAlignStakeDlg::OnOffsetChanged()
{
    Exchange(1);
    double typed = 0.0;
    // The fallback passes the current signed offset again, so an unreadable entry keeps the
    // position and still refreshes the total and the point index.
    if (ReadDistance(Text(IDC_OFFSET), &typed))
        SetTypedOffset(typed);
    else
        SetTypedOffset(m_Offset * m_Side);
    AfterEntry();
}

void CAlignStakeDlg::OnTotalOffsetChanged()
{
    Exchange(1);
    // The extra offset absorbs the difference: offset 5 and a typed total of 6.5 give 1.5. Without
    // this, a chosen section point would reset the total to the old sum in ComputeDesignPoint.
    m_ExtraOffset = m_TotalOffset - m_Offset;
    if (!IsSurfaceMode() && !m_NoSectionSource && m_SectionSurf)
        m_PointIndex = PointIndexAt(m_Offset * m_Side);
    AfterEntry();
}

void CAlignStakeDlg::OnExtraOffsetChanged()
{
    Exchange(1);
    m_TotalOffset = m_ExtraOffset + m_Offset;
    AfterEntry();
}

void CAlignStakeDlg::OnVertOffsetChanged()
{
    Exchange(1);
    // No elevation at the offset: the vertical offset has nothing to add to.
    m_DesignElev = IsSet(m_OffsetElev) ? m_OffsetElev + m_VertOffset : m_DesignElev;
    AfterEntry();
}

void CAlignStakeDlg::OnDesignElevChanged()
{
    Exchange(1);
    // The typed elevation is turned into a vertical offset: 100.3 over 100 gives 0.3.
    // ComputeDesignPoint then arrives at the typed value again instead of overwriting it with the
    // section's.
    if (IsSet(m_DesignElev) && IsSet(m_OffsetElev))
        m_VertOffset = m_DesignElev - m_OffsetElev;
    AfterEntry();
}

void CAlignStakeDlg::OnStationIntervalChanged()
{
    Exchange(1);
    StkManager* stk = Manager();
    // The interval belongs to the stake manager and is shared between roads, so it is written back
    // there, and the settings are saved only on a real change.
    if (stk && stk->m_StationInterval != m_StationInterval) {
        stk->m_StationInterval = m_StationInterval;
        StakeServices::Get().SaveProgramSettings();
    }
    UpdateControlStates();
    AfterEntry();
}

void CAlignStakeDlg::OnStationChanged()
{
    Exchange(1);
    // Empty or unreadable text leaves the station unset. LoadSection then finds no section and
    // ComputeDesignPoint clears the stake point, so a former station is not staked by mistake.
    m_Station = kUnset;
    const CString text = Text(IDC_STATION).Trim();
    if (!text.IsEmpty()) {
        double station = kUnset;
        CString error;
        if (ReadStation(m_Alignment, text, &station, &error))
            m_Station = station;
        else
            ShowStationError(error);
    }
    UpdateStationText();
    LoadSection();
    DrawMarkers(0);
}

void CAlignStakeDlg::OnStationSelected()
{
    // The first call takes the station from the list's selection; LoadSection then searches for
    // its section.
    Exchange(1);
    Exchange(0);
    LoadSection();
}

void CAlignStakeDlg::OnPrevStation() { StepStation(0); }
void CAlignStakeDlg::OnNextStation() { StepStation(1); }
void CAlignStakeDlg::OnNextPointRight() { StepPoint(1); }
void CAlignStakeDlg::OnNextPointLeft() { StepPoint(0); }

// ---- Staking ---------------------------------------------------------------------------

int CAlignStakeDlg::ReadyToStake(int needInstrument)
{
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(0);
    if (StkManager* stk = Manager())
        stk->HideRoadList();
    StkManager* stk = Manager();
    // The map bar and the road list are already hidden at this point, also when the connection
    // fails and staking does not start.
    if (needInstrument && stk && !stk->EnsureInstrumentConnected())
        return 0;
    TraverseCtrl* traverse = app ? app->GetTraverseCtrl() : nullptr;
    // Without a traverse controller there is no orientation to check and the answer is ready.
    return !traverse || traverse->EnsureStationOriented(0) == 1 ? 1 : 0;
}

void CAlignStakeDlg::StartStakeBar(int bySection)
{
    // Reads the fields once more before the state is stored, so members changed by code must
    // already have been written to them, as ComputeDesignPoint does.
    Exchange(1);
    StoreStakeState();
    if (m_Alignment)
        m_Alignment->m_StakeBySection = bySection;
    // The section point goes with either button: on a road with cross
    // sections the bar stakes the road from it (the design point's extra
    // offset is the offset stake's, offered after a store).
    StakeServices::Get().ShowRoadStakeBar(m_Alignment, m_StakePoint, m_Station, m_TotalOffset * m_Side,
                                          &m_SectionPoint);
}

void CAlignStakeDlg::OnStakePoint()
{
    if (!m_Alignment)
        return;
    // Checked while the dialog is still visible. It is hidden either way, so a refusal also closes
    // it.
    const int ready = ReadyToStake(1);
    HideModeless();
    if (!ready)
        return;
    ComputeDesignPoint();
    StartStakeBar(0);
}

void CAlignStakeDlg::OnStakeSectionPoint()
{
    if (!m_Alignment)
        return;
    const int ready = ReadyToStake(0);
    HideModeless();
    if (!ready)
        return;
    // Stakes the section point itself, so the extra offset is dropped from both members: a total
    // left with the old extra would be restored by ComputeDesignPoint. That call also puts the new
    // values into the fields, from which StartStakeBar reads them back.
    m_TotalOffset = m_Offset;
    m_ExtraOffset = 0.0;
    ComputeDesignPoint();
    StartStakeBar(1);
}

void CAlignStakeDlg::OnRoadSettings()
{
    HideModeless();
    if (StkManager* stk = Manager())
        stk->ShowRoadSettings(m_Alignment, 0);
}

void CAlignStakeDlg::OnShowMap()
{
    HideModeless();
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(1, this);
}

void CAlignStakeDlg::OnCancel()
{
    // The dialog is hidden, not destroyed, so its values remain, but its markers must leave the
    // map.
    ClearMapMarkers();
    HideModeless();
}

BOOL CAlignStakeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Tested before the button switch because a click also has code 0. A zero lParam tells a
    // command sent by code from a control's notification, which carries the control's window.
    if (id == static_cast<int>(kClearMarkersCommand) && code == 0 && lParam == 0) {
        ClearMapMarkers();
        return TRUE;
    }
    // Entries are handled when the field is left, not per keystroke, so a half-typed number is
    // never parsed.
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_STATION: OnStationChanged(); return TRUE;
        case IDC_OFFSET: OnOffsetChanged(); return TRUE;
        case IDC_TOTAL_OFFSET: OnTotalOffsetChanged(); return TRUE;
        case IDC_EXTRA_OFFSET: OnExtraOffsetChanged(); return TRUE;
        case IDC_VERT_OFFSET: OnVertOffsetChanged(); return TRUE;
        case IDC_DESIGN_ELEV: OnDesignElevChanged(); return TRUE;
        case IDC_INTERVAL: OnStationIntervalChanged(); return TRUE;
        default: break;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_STATION_LIST) {
        OnStationSelected();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_STAKE_POINT: OnStakePoint(); return TRUE;
        case IDC_STAKE_SECTION: OnStakeSectionPoint(); return TRUE;
        case IDC_ROAD_SETTINGS: OnRoadSettings(); return TRUE;
        case IDC_PREV_STATION: OnPrevStation(); return TRUE;
        case IDC_NEXT_STATION: OnNextStation(); return TRUE;
        case IDC_NEXT_RIGHT: OnNextPointRight(); return TRUE;
        case IDC_NEXT_LEFT: OnNextPointLeft(); return TRUE;
        case IDC_MAP: OnShowMap(); return TRUE;
        case IDC_ZOOM_IN: ZoomSection(1.5); return TRUE;
        case IDC_ZOOM_OUT: ZoomSection(0.75); return TRUE;
        case IDC_RESET_VIEW: ResetSectionView(); return TRUE;
        default: break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
