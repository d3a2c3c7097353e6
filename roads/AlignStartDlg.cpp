/*
 * Edits where a road starts: its start station, and its start position given by coordinates, by a
 * typed point id or by a point picked in the chooser. LoadAlignment comes first; it fills in a
 * missing start, reads the values and keeps a snapshot of the road. After that, an entry changes
 * the road in memory as soon as its field loses focus: the Apply methods update the stored values
 * and the road's start point, MoveStart relocates the road and RefreshTexts rewrites the fields.
 * The stored field texts double as the baseline that tells typed entries from untouched ones. OK
 * applies what is still pending and refreshes the owner, while Cancel writes the snapshot back.
 */
#include "AlignStartDlg.h"

#include "AlignSettings.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "CgPoint.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "ProfileVL.h"
#include "Pnt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

IMPLEMENT_DYNAMIC(CAlignSettings_StartDlg, CKWDialog)

namespace {

// OK and Cancel.
constexpr int kStartButtonMode = 3;
constexpr int kEditLimit = 256;
// The two codes PickReceiver::Notify acts on: a point was chosen, or the choice was cancelled.
constexpr int kPickCode = 2382;
constexpr int kPickCancelled = 2472;
constexpr int kPickIconSize = 32;

CSurveyUtility* StartUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CVLBaseMainFrame* StartFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// Read once, in the constructor, to choose the template; turning the device later does not change
// the template of an existing dialog.
bool StartLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

// The finite test is needed besides kUnset because a NaN compares unequal to everything and would
// otherwise pass as a set value.
bool IsSet(double value) { return value != CAlignSettings_StartDlg::kUnset && std::isfinite(value); }

// A copy of an element of the kind T, and how to put it back.
template <class T>
bool KeepElement(CoordGeomType* element, std::vector<std::function<void()>>& restore)
{
    auto* typed = dynamic_cast<T*>(element);
    if (!typed)
        return false;
    // The copy has the concrete type T, so the assignment in the restorer puts back the whole
    // element and not just its CoordGeomType part. It is held by shared_ptr because std::function
    // needs a copyable callable.
    auto copy = std::make_shared<T>(*typed);
    restore.push_back([typed, copy] { *typed = *copy; });
    return true;
}

// Calls f for every vertical point of every profile the road holds.
template <class F>
void ForEachPvi(AlignmentVL& alignment, F&& f)
{
    // A missing collection and null profiles, alignments and points are skipped, so f never
    // receives a null pointer.
    if (ProfileCollection* profiles = alignment.GetProfiles())
        for (auto& entry : profiles->GetMap())
            if (entry.second)
                for (auto& pa : entry.second->ProfAlign()->GetMap())
                    if (pa.second)
                        for (PVI* v : pa.second->PVIElements())
                            if (v)
                                f(v);
}

} // namespace

// Snapshot of what a start edit can change on the road. The element, equation and point pointers
// are not owned; they serve as keys, and RestoreLoadedRoad looks each one up in the road before it
// writes through it.
struct CAlignSettings_StartDlg::Saved {
    // Keeps "no start station" apart from a start station of 0, so that a restore can reset the
    // value instead of writing 0.
    bool hasStation = false;
    double station = 0.0;
    std::unique_ptr<PointType> start;
    // The elements the copies belong to, in road order, and their restorers.
    std::vector<CoordGeomType*> elements;
    // Runs parallel to elements: restoreElements[i] puts back elements[i]. Adding to one list
    // without the other would restore the wrong element.
    std::vector<std::function<void()>> restoreElements;
    std::vector<std::pair<StaEquation*, double>> equations;
    std::vector<std::pair<PVI*, double>> pvis;
};

CAlignSettings_StartDlg::CAlignSettings_StartDlg(CAlignSettings* owner)
    : CKWDialog(StartLandscape() ? IDD_LANDSCAPE : IDD), m_Owner(owner), m_Receiver(this)
{
}

// Defined here, not in the header, because destroying m_Saved needs the complete Saved type.
CAlignSettings_StartDlg::~CAlignSettings_StartDlg() = default;

BOOL CAlignSettings_StartDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kStartButtonMode);
    CKWDialog::OnInitDialog();
    const UINT ids[4] = {IDC_STATION, IDC_COORD0, IDC_COORD1, IDC_POINT};
    const UINT kinds[4] = {EDK_DISTANCE, EDK_DISTANCE, EDK_DISTANCE, EDK_POINT | EDK_PICKABLE};
    for (int i = 0; i < 4; ++i) {
        auto edit = std::make_unique<CEditEx>();
        // An edit is kept only when it was attached to its control; otherwise its slot in m_Edits
        // stays null.
        if (edit->SubclassDlgItem(ids[i], this)) {
            edit->Init(kinds[i]);
            edit->LimitText(kEditLimit);
            m_Edits[i] = std::move(edit);
        }
    }
    auto button = std::make_unique<CBtn>();
    if (button->Initialize(this, IDC_PICK, IDI_PICK, CLoadStr(IDS_PICK), 0, kPickIconSize, 0)) {
        button->SetTooltipText(CLoadStr(IDS_PICK_CAPTION));
        m_PickButton = std::move(button);
    }
    // LoadAlignment may have run before the window existed, when RefreshTexts could only store the
    // texts; this puts them into the new controls.
    RefreshTexts();
    return TRUE;
}

// Returns the road's length, or 0 for a null road, which just clears the dialog's values. Loading
// can itself write to the road: a missing start station becomes 0, and a missing start point is
// created.
double CAlignSettings_StartDlg::LoadAlignment(AlignmentVL* alignment)
{
    m_Alignment = alignment;
    m_StationText.Empty();
    m_Coord0Text.Empty();
    m_Coord1Text.Empty();
    m_PointText.Empty();
    m_StartStation = 0.0;
    m_Northing = kUnset;
    m_Easting = kUnset;
    if (!alignment)
        return 0.0;
    if (alignment->hasValue_StaStart())
        m_StartStation = alignment->getStaStart();
    else
        alignment->setStaStart(0.0);
    if (PointType* start = alignment->getStart()) {
        // Coordinates on the start point win; its point reference is looked up only when one of
        // them is missing.
        if (start->hasNorthing() && start->hasEasting()) {
            m_Northing = start->getNorthing();
            m_Easting = start->getEasting();
        } else if (start->hasPntRef()) {
            m_PointText = start->getPntRef();
            CVLBaseApp* app = GetVLBaseApp();
            CgPoint* point = !m_PointText.IsEmpty() && app ? app->FindPoint(m_PointText) : nullptr;
            if (point) {
                m_Northing = point->getNorthing();
                m_Easting = point->getEasting();
                // The coordinates found are written onto the start as well, because MoveStart
                // reads the position from there and moves the road only when both are present.
                start->setNorthing(m_Northing);
                start->setEasting(m_Easting);
            } else {
                *start = PointType();
                m_PointText.Empty();
            }
        }
    } else {
        // A road without a start begins where its first element begins (or
        // at 0, 0); the fields stay empty until the surveyor types a start.
        auto* made = new PointType(0.0, 0.0, 0.0);
        // With no elements, or a first element of another kind or without both coordinates, the
        // new start keeps 0, 0.
        CoordGeomType* first = alignment->GetElementCount() > 0 ? alignment->GetElementAt(0) : nullptr;
        if (first && (first->GetKind() == 17 || first->GetKind() == 18 || first->GetKind() == 19))
            if (const PointType* from = first->getStart(); from && from->hasNorthing() && from->hasEasting()) {
                made->setNorthing(from->getNorthing());
                made->setEasting(from->getEasting());
            }
        alignment->setStart(made);
    }
    // Must follow the fill-ins above: Cancel then returns to the road as loaded, with its start
    // station and start point in place.
    KeepLoadedRoad();
    RefreshTexts();
    return alignment->GetLength();
}

// Replaces the earlier snapshot; with no road there is none, and RestoreLoadedRoad then does
// nothing.
void CAlignSettings_StartDlg::KeepLoadedRoad()
{
    m_Saved.reset();
    if (!m_Alignment)
        return;
    auto saved = std::make_unique<Saved>();
    saved->hasStation = m_Alignment->hasValue_StaStart();
    saved->station = m_Alignment->getStaStart();
    if (const PointType* start = m_Alignment->getStart())
        saved->start = std::make_unique<PointType>(*start);
    if (CoordGeomVL* geom = m_Alignment->GetGeometry())
        for (CoordGeomType* e : geom->GeomList())
            if (e && (KeepElement<LineVL>(e, saved->restoreElements) || KeepElement<CurveVL>(e, saved->restoreElements) ||
                      KeepElement<SpiralVL>(e, saved->restoreElements)))
                saved->elements.push_back(e);
    for (StaEquation* eq : m_Alignment->staequation()->List())
        if (eq)
            saved->equations.emplace_back(eq, eq->getStaInternal());
    ForEachPvi(*m_Alignment, [&](PVI* v) { saved->pvis.emplace_back(v, v->getStation()); });
    m_Saved = std::move(saved);
}

void CAlignSettings_StartDlg::RestoreLoadedRoad()
{
    if (!m_Alignment || !m_Saved)
        return;
    Saved& saved = *m_Saved;
    if (saved.hasStation)
        m_Alignment->setStaStart(saved.station);
    else
        m_Alignment->resetValue_StaStart();
    // The road gets a fresh copy, so the snapshot keeps its own start and stays usable for another
    // restore.
    m_Alignment->setStart(saved.start ? new PointType(*saved.start) : nullptr);
    // Only what the road still holds is put back (the entries add and
    // remove nothing, so that is everything).
    std::vector<CoordGeomType*> now;
    if (CoordGeomVL* geom = m_Alignment->GetGeometry())
        now.assign(geom->GeomList().begin(), geom->GeomList().end());
    for (std::size_t i = 0; i < saved.elements.size(); ++i)
        if (std::find(now.begin(), now.end(), saved.elements[i]) != now.end())
            saved.restoreElements[i]();
    const auto& equations = m_Alignment->staequation()->List();
    for (const auto& [eq, station] : saved.equations)
        if (std::find(equations.begin(), equations.end(), eq) != equations.end())
            eq->setStaInternal(station);
    // Walks the points the road has now and compares addresses only, so a saved pointer whose
    // point is gone is never followed.
    ForEachPvi(*m_Alignment, [&](PVI* v) {
        for (const auto& [kept, station] : saved.pvis)
            if (kept == v)
                v->setStation(station);
    });
    NotePlanGeometryEdit();
    // The dialog shows the road as it is again.
    m_StartStation = saved.hasStation ? saved.station : 0.0;
    m_Northing = m_Easting = kUnset;
    m_PointText.Empty();
    if (const PointType* start = m_Alignment->getStart()) {
        if (start->hasNorthing() && start->hasEasting()) {
            m_Northing = start->getNorthing();
            m_Easting = start->getEasting();
        }
        if (start->hasPntRef())
            m_PointText = start->getPntRef();
    }
    RefreshTexts();
}

// Rebuilds the texts from the stored values, and also writes them to the controls when the window
// exists. The Apply methods compare against these same strings, so a control and its stored text
// must be set together.
void CAlignSettings_StartDlg::RefreshTexts()
{
    CSurveyUtility* util = StartUtil();
    if (util) {
        DistanceFormat station;
        station.station = 1;
        m_StationText = util->FormatDistance(m_StartStation, station);
        // SetCoordValue must come before the GetCoordValue calls, which read back the pair it has
        // just stored in the shared utility.
        util->SetCoordValue(m_Northing, m_Easting, kUnset);
        m_Coord0Text = util->GetCoordValue(0);
        m_Coord1Text = util->GetCoordValue(1);
        m_Label0 = util->GetCoordLabel(0, 1, 1);
        m_Label1 = util->GetCoordLabel(1, 1, 1);
    } else {
        // Without the utility only the station can be shown, in plain form: 1234.5 becomes
        // "1234.500".
        m_StationText.Format(L"%.3f", m_StartStation);
    }
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_STATION, m_StationText);
    SetDlgItemText(IDC_COORD0, m_Coord0Text);
    SetDlgItemText(IDC_COORD1, m_Coord1Text);
    SetDlgItemText(IDC_POINT, m_PointText);
    SetDlgItemText(IDC_LABEL0, m_Label0);
    SetDlgItemText(IDC_LABEL1, m_Label1);
}

// Returns 0 also when there is no utility, so callers never receive kUnset or a non-finite value.
double CAlignSettings_StartDlg::ReadDistance(UINT id)
{
    CString text;
    GetDlgItemText(id, text);
    CSurveyUtility* util = StartUtil();
    if (!util)
        return 0.0;
    CString error;
    // An unreadable entry is reported by the reader and taken as 0.
    const double value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 0, 1);
    return IsSet(value) ? value : 0.0;
}

void CAlignSettings_StartDlg::MoveStart()
{
    if (!m_Alignment)
        return;
    // The road moves to its start point's own coordinates; a start point
    // without both leaves the road where it lies (only the stations follow).
    double easting = kUnset, northing = kUnset;
    if (const PointType* start = m_Alignment->getStart(); start && start->hasNorthing() && start->hasEasting()) {
        easting = start->getEasting();
        northing = start->getNorthing();
    }
    // Easting goes before northing here: station 100 with northing 5000 and easting 2000 is passed
    // as (100, 2000, 5000).
    m_Alignment->Relocate(m_StartStation, easting, northing);
}

void CAlignSettings_StartDlg::ApplyStation()
{
    if (!GetSafeHwnd())
        return;
    CString text;
    GetDlgItemText(IDC_STATION, text);
    // Leaving the field without typing changes nothing.
    if (text == m_StationText)
        return;
    m_StartStation = ReadDistance(IDC_STATION);
    MoveStart();
    RefreshTexts();
}

void CAlignSettings_StartDlg::ApplyCoordinate(int position)
{
    if (!GetSafeHwnd() || (position != 0 && position != 1))
        return;
    const UINT id = position == 0 ? IDC_COORD0 : IDC_COORD1;
    CString text;
    GetDlgItemText(id, text);
    // Leaving an empty or unchanged field changes nothing: an empty field
    // would otherwise read as 0 and move the road there.
    if (text == (position == 0 ? m_Coord0Text : m_Coord1Text))
        return;
    const double value = ReadDistance(id);
    Pnt p;
    p.y = m_Northing;
    p.x = m_Easting;
    // Both coordinates go in along with the field's position, so the utility settles which of them
    // the entry changes; this code does not tie field 0 to northing.
    if (CSurveyUtility* util = StartUtil()) {
        if (position == 0)
            util->UpdateCoordValue0(p, value);
        else
            util->UpdateCoordValue1(p, value);
    }
    m_Northing = p.y;
    m_Easting = p.x;
    if (PointType* start = m_Alignment ? m_Alignment->getStart() : nullptr) {
        // A point id holds only while the coordinates are still the point's. Retyping 5000 as
        // 5000.0 gives the same value and keeps the id; 5001 drops it.
        const bool same = start->hasNorthing() && start->hasEasting() && start->getNorthing() == m_Northing &&
                          start->getEasting() == m_Easting;
        if (!same) {
            start->resetPntRef();
            m_PointText.Empty();
        }
        // Only coordinates that are set reach the start point. While one is still missing,
        // MoveStart finds no full position and changes just the stations.
        if (IsSet(m_Northing))
            start->setNorthing(m_Northing);
        if (IsSet(m_Easting))
            start->setEasting(m_Easting);
    }
    MoveStart();
    RefreshTexts();
}

// Reads the id from the control, not from m_PointText. It has no check for an unchanged text,
// because OnPointPicked calls it with both already equal; the other callers compare first.
void CAlignSettings_StartDlg::ApplyPointId()
{
    if (!GetSafeHwnd())
        return;
    CString id;
    GetDlgItemText(IDC_POINT, id);
    id.Trim();
    m_PointText = id;
    CVLBaseApp* app = GetVLBaseApp();
    CgPoint* point = !id.IsEmpty() && app ? app->FindPoint(id) : nullptr;
    PointType* start = m_Alignment ? m_Alignment->getStart() : nullptr;
    if (point) {
        m_Northing = point->getNorthing();
        m_Easting = point->getEasting();
        if (start) {
            start->setPntRef(id);
            start->setNorthing(m_Northing);
            start->setEasting(m_Easting);
        }
    } else {
        // An empty or unknown id only removes the reference; the coordinates stay, so the road
        // keeps its position.
        if (start)
            start->resetPntRef();
        m_PointText.Empty();
    }
    MoveStart();
    RefreshTexts();
}

void CAlignSettings_StartDlg::OnPick()
{
    if (CVLBaseMainFrame* frame = StartFrame()) {
        // The chooser is handed a pointer to m_Receiver, a member of this dialog, so the dialog
        // must outlive the pick. It hides itself meanwhile, and OnPointPicked shows it again.
        frame->ShowPointChooser(1, CLoadStr(IDS_TITLE), CLoadStr(IDS_PICK_PROMPT), &m_Receiver, 0, nullptr, 0);
        ShowWindow(SW_HIDE);
    }
}

void CAlignSettings_StartDlg::OnPointPicked(CgPoint* point)
{
    if (point && GetSafeHwnd()) {
        m_PointText = point->getName();
        // The name has to be in the control before ApplyPointId runs, since that is where it reads
        // the id. A null point means a cancelled pick: nothing is applied and the dialog just
        // returns.
        SetDlgItemText(IDC_POINT, m_PointText);
        ApplyPointId();
    }
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

int CAlignSettings_StartDlg::PickReceiver::Notify(int code, void* thing, void* extra, int kind)
{
    (void)extra;
    (void)kind;
    if (code != kPickCode && code != kPickCancelled)
        return 0;
    // The chooser is closed before the dialog comes back.
    if (CVLBaseMainFrame* frame = StartFrame())
        frame->ShowPointChooser(0);
    // The pointer is taken as a CgPoint only with the picked code; on a cancel it is ignored.
    // Returns 1 for a handled code and 0 for any other.
    m_Dialog->OnPointPicked(code == kPickCode ? static_cast<CgPoint*>(thing) : nullptr);
    return 1;
}

void CAlignSettings_StartDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CKWDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        RefreshTexts();
}

BOOL CAlignSettings_StartDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_KILLFOCUS) {
        switch (id) {
        case IDC_STATION:
            ApplyStation();
            return TRUE;
        case IDC_COORD0:
            ApplyCoordinate(0);
            return TRUE;
        case IDC_COORD1:
            ApplyCoordinate(1);
            return TRUE;
        case IDC_POINT: {
            // The id applies when it was typed (not when the field is left
            // as it was).
            CString text;
            GetDlgItemText(IDC_POINT, text);
            if (text != m_PointText)
                ApplyPointId();
            return TRUE;
        }
        default:
            break;
        }
    }
    if (id == IDC_PICK && code == BN_CLICKED) {
        OnPick();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CAlignSettings_StartDlg::BackToOwner(int refreshOwner)
{
    // Calls the base class directly, for OK as well: this class's own OnCancel would restore the
    // snapshot and undo the accepted entries.
    CKWDialog::OnCancel();
    if (m_Owner && m_Owner->GetSafeHwnd()) {
        m_Owner->ShowWindow(SW_SHOW);
        if (refreshOwner)
            m_Owner->Refresh(0, 0);
    } else if (CVLBaseMainFrame* frame = StartFrame()) {
        frame->RecalcBars(1);
    }
}

void CAlignSettings_StartDlg::OnOK()
{
    // The Enter key can trigger OK while a field still has the focus, before any EN_KILLFOCUS has
    // applied it. Fields already applied match their stored texts and are skipped.
    ApplyStation();
    ApplyCoordinate(0);
    ApplyCoordinate(1);
    CString text;
    if (GetSafeHwnd())
        GetDlgItemText(IDC_POINT, text);
    if (text != m_PointText)
        ApplyPointId();
    BackToOwner(1);
}

void CAlignSettings_StartDlg::OnCancel()
{
    // Every entry was applied as it was typed: Cancel takes them all back.
    RestoreLoadedRoad();
    // The owner is shown without a refill, as the road is back to what it was when loaded.
    BackToOwner(0);
}
