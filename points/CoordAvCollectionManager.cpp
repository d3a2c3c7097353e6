/*
 * Keeps the averaging entries and turns a held-back measurement into one more observation of an
 * existing point. SetSaveRawHelper receives the measurement; AddMeasurement, called directly or
 * through a map pick, finds or creates the point's entry, lets the surveyor review a copy in the
 * averaging dialog, then writes the raw records and stores the mean if asked. EditAveraging joins
 * the same path at the review, and both reach StoreAverage, which goes through the point store
 * dialog. The list owns its entries, keeps them in point-name order and looks them up by name;
 * AddAverager refuses a second entry for a point.
 */
#include "CoordAvCollectionManager.h"

#include "CgPoint.h"
#include "CoordAveragerDlg.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "VLBaseMainFrame.h"
#include "NDCView.h"
#include "PntNames.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594;
constexpr UINT kIconOkDisabled = 628;
constexpr int kStoreFlags = 2;

// Not owned. The latest constructed manager registers itself here, and its destructor clears the
// pointer only while it still points to itself, so destroying an older manager leaves a newer one
// registered.
CCoordAv_CollectionManager* g_pickInstance = nullptr;

// The held-back measurement as the averaging road needs it: the point, its
// source, time text and side-shot choice.
struct Measurement {
    Pnt point;
    int source = AVG_SOURCE_USER;
    CString time;
    int sideShot = 1;
    // GNSS details of a GNSS measurement.
    double pdop = 0.0;
    int satellites = 0;
    double sdN = 0.0, sdE = 0.0, sdZ = 0.0;
    CString solution;
};

Measurement TakeMeasurement(const CSaveRawHelper& held)
{
    Measurement m;
    held.GetMeasurement(&m.point, &m.source, &m.time, &m.sideShot);
    // The statistics are fetched only for a GNSS source; for other sources the fields keep their
    // zero defaults, which AddMeasurement later copies into the logged observation.
    if (m.source == AVG_SOURCE_GNSS)
        held.GetStatistics(&m.pdop, &m.satellites, &m.sdN, &m.sdE, &m.sdZ, &m.solution);
    return m;
}

void WritePa(CTDSRaw* raw, const CString& name, int index, const CCoordAv_Point& obs)
{
    if (!raw)
        return;
    CString indexText;
    indexText.Format(L"%d", index);
    raw->WritePointAverage(name, indexText, obs.m_Source, obs.m_Pnt, obs.m_Time, obs.m_Pdop, obs.m_Satellites,
                           obs.m_SdN, obs.m_SdE, obs.m_SdZ, obs.m_Solution);
}

// Shows the averaging dialog on the copy; on OK the entry takes the copy and
// 1 is returned with the dialog's action and weighted flag.
int Review(CCoordAverager& entry, CCoordAverager copy, int* action, int* weighted)
{
    CCoordAveragerDlg dialog;
    dialog.SetAverager(&copy);
    if (dialog.DoModal() != IDOK)
        return 0;
    const int a = dialog.GetResult(weighted);
    if (action)
        *action = a;
    // The entry object stays where it is and only its contents change, so a caller's pointer to
    // the entry remains valid after the review.
    entry = copy;
    return 1;
}

void Tell(UINT text)
{
    CPrompt prompt(L"Veltrano", nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(CString(CLoadStr(text)), L"", nullptr, kIconOk, kIconOkDisabled);
}

} // namespace

// ---- CCoordAv_CollectionManager --------------------------------------------------------

CCoordAv_CollectionManager::CCoordAv_CollectionManager()
{
    g_pickInstance = this;
}

CCoordAv_CollectionManager::~CCoordAv_CollectionManager()
{
    if (g_pickInstance == this)
        g_pickInstance = nullptr;
}

CCoordAv_CollectionManager* CCoordAv_CollectionManager::GetPickInstance()
{
    return g_pickInstance;
}

void CCoordAv_CollectionManager::SetSaveRawHelper(CSaveRawHelper* measurement)
{
    // Handing in the helper that is already held must do nothing: resetting the unique_ptr to its
    // own pointer would delete the object and keep a dangling pointer.
    if (measurement && measurement != m_pPending.get())
        m_pPending.reset(measurement);
}

int CCoordAv_CollectionManager::FindByName(const CString& name, CCoordAverager** entry) const
{
    for (const auto& e : m_Entries) {
        if (e->m_pPoint && e->m_pPoint->getName().CompareNoCase(name) == 0) {
            if (entry)
                *entry = e.get();
            return 1;
        }
    }
    return 0;
}

int CCoordAv_CollectionManager::FindByPoint(CgPoint* point, CCoordAverager** entry) const
{
    return point ? FindByName(point->getName(), entry) : 0;
}

int CCoordAv_CollectionManager::CompareAveragers(const CCoordAverager& a, const CCoordAverager& b)
{
    CString na, nb;
    a.GetPointName(&na);
    b.GetPointName(&nb);
    return CPntNames::CompareNames(na, nb);
}

void CCoordAv_CollectionManager::SortEntries()
{
    // A stable sort keeps entries whose names compare equal, such as several entries without a
    // point, in the order they were added.
    std::stable_sort(m_Entries.begin(), m_Entries.end(),
                     [](const auto& a, const auto& b) { return CompareAveragers(*a, *b) < 0; });
}

int CCoordAv_CollectionManager::AddAverager(CCoordAverager* entry)
{
    // Ownership passes only on success. On 0 the raw pointer still belongs to the caller, so a
    // caller must check for a duplicate first or be ready to delete the entry.
    if (!entry || (entry->m_pPoint && FindByPoint(entry->m_pPoint)))
        return 0;
    m_Entries.emplace_back(entry);
    SortEntries();
    return 1;
}

CCoordAverager* CCoordAv_CollectionManager::GetOrCreateAverager(CgPoint* point)
{
    if (!point)
        return nullptr;
    CCoordAverager* entry = nullptr;
    if (FindByPoint(point, &entry))
        return entry;
    // Geodetic data decides before the role does: a point with geodetic data and role 1 starts as
    // a GNSS observation, role 1 without it as AVG_SOURCE_TS, and the rest as user input.
    const int source = point->HasGeodetic() ? AVG_SOURCE_GNSS : point->getRole() == 1 ? AVG_SOURCE_TS
                                                                                      : AVG_SOURCE_USER;
    auto created = std::make_unique<CCoordAverager>();
    created->m_pPoint = point;
    CCoordAv_Point* first = created->AddObservation(point->getPnt(), 1, source, point->getTimeStamp());
    // The release cannot leak here, because FindByPoint has just shown that the point has no entry
    // and AddAverager therefore accepts it.
    entry = created.release();
    AddAverager(entry);

    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (source == AVG_SOURCE_GNSS) {
        CString solution;
        int satellites = 0;
        double pdop = 0.0;
        if (raw) {
            // The quality figures come from the raw file: the query is set up for this point's
            // name, the file is processed, and the result is read only when processing returns 1.
            // Otherwise the observation keeps PDOP 0, 0 satellites and an empty solution, but
            // still gets the deviations held by the point.
            raw->BeginStatsQuery(point->getName());
            if (raw->ProcessFile(8, CString(), 1) == 1)
                raw->GetStatsQueryResult(solution, satellites, pdop);
        }
        first->SetGnssDetails(pdop, satellites, point->GetLatStdDev(), point->GetLonStdDev(),
                              point->GetHgtStdDev(), solution);
    }
    WritePa(raw, point->getName(), 0, *first);
    return entry;
}

CCoordAv_Point* CCoordAv_CollectionManager::AddReplayedAverager(CgPoint* point, const Pnt& value, int source,
                                                              LPCTSTR /*time*/)
{
    auto entry = std::make_unique<CCoordAverager>();
    entry->m_pPoint = point;
    auto obs = std::make_unique<CCoordAv_Point>();
    obs->Set(value, 1, source, point ? point->getTimeStamp().GetString() : L"");
    CCoordAv_Point* result = obs.get();
    entry->m_Observations.push_back(std::move(obs));
    // A second entry for the same point would never be found: the
    // observation joins the point's entry instead.
    CCoordAverager* existing = nullptr;
    // When the point already has an entry, the one built above is simply dropped by its
    // unique_ptr, and the returned observation belongs to the existing entry.
    if (FindByPoint(point, &existing))
        return existing->AddObservation(value, 1, source, point->getTimeStamp());
    AddAverager(entry.release());
    return result;
}

void CCoordAv_CollectionManager::AddMeasurement(CgPoint* point)
{
    if (!point || !m_pPending)
        return;
    Measurement m = TakeMeasurement(*m_pPending);
    m.point.SetIdTxt(point->getName());

    CCoordAverager* entry = GetOrCreateAverager(point);
    if (!entry)
        return;
    // The new observation goes into a copy, so cancelling the dialog drops it without touching the
    // entry. An entry created just above does stay, together with its record for observation 0.
    CCoordAverager copy(*entry);
    CCoordAv_Point* added = copy.AddObservation(m.point, 1, m.source, m.time);
    if (m.source == AVG_SOURCE_GNSS)
        added->SetGnssDetails(m.pdop, m.satellites, m.sdN, m.sdE, m.sdZ, m.solution);
    int action = 0, weighted = 0;
    if (!Review(*entry, copy, &action, &weighted))
        return;   // the entry keeps its observations; the measurement stays pending

    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    // Review has replaced the entry's contents, so the observation is fetched again by index
    // instead of using the pointer into the copy. With one earlier observation the count is now 2
    // and the record gets index 1.
    const int last = entry->GetObservationCount() - 1;
    if (const CCoordAv_Point* obs = entry->GetObservation(last)) {
        CCoordAv_Point logged(*obs);
        logged.m_Source = m.source;
        logged.SetGnssDetails(m.pdop, m.satellites, m.sdN, m.sdE, m.sdZ, m.solution);
        WritePa(raw, point->getName(), last, logged);
    }
    // The measurement's own records follow its PA record, under the point's id.
    m_pPending->WriteRaw(m.point, m.sideShot);
    if (action == 1)
        StoreAverage(point, weighted, entry);
}

int CCoordAv_CollectionManager::ReviewEntry(CCoordAverager& entry, int* action, int* weighted)
{
    return Review(entry, CCoordAverager(entry), action, weighted);
}

void CCoordAv_CollectionManager::EditAveraging(CgPoint* point)
{
    CCoordAverager* entry = nullptr;
    if (!FindByPoint(point, &entry))
        return;
    int action = 0, weighted = 0;
    if (ReviewEntry(*entry, &action, &weighted) && action == 1)
        StoreAverage(point, weighted, entry);
}

int CCoordAv_CollectionManager::StoreAverage(CgPoint* point, int weighted, CCoordAverager* entry)
{
    if (!point || !entry)
        return 0;
    Pnt mean;
    // A mean over no observations returns 0, for example after every row was switched off; the
    // point is then left as it was.
    const int count = weighted ? entry->ComputeWeightedMean(mean) : entry->ComputeStandardMean(mean);
    if (count == 0) {
        Tell(IDS_NOTHING_TO_STORE);
        return 0;
    }
    Pnt stored = point->getPnt();
    stored.SetCoords(mean.x, mean.y, mean.z);
    CDlgEditPnts dialog;
    // The store dialog's own averaging button would open a review of this same entry again, so it
    // is switched off for this call.
    dialog.SetAverageButtonAllowed(0);
    // StorePoint returns IDOK, which is 1, after storing. Anything else leaves the geodetic data,
    // the note and the map alone.
    if (dialog.StorePoint(&stored, kStoreFlags, nullptr, nullptr, L"") != 1)
        return 0;
    point->ClearGeodetic();
    CVLBaseApp* app = GetVLBaseApp();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr) {
        // StorePoint has written the surveyor's final values back into stored, so the note carries
        // what was really stored and not the bare mean.
        const Pnt note = stored;
        entry->m_Method = weighted ? 1 : 0;
        raw->WriteAveragingNote(note, entry);
    }
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    return 1;
}

void CCoordAv_CollectionManager::OnPointPicked(int code, CgPoint* point)
{
    CVLBaseApp* app = GetVLBaseApp();
    // The chooser is closed for every result code, also when the pick was cancelled; only
    // PICK_SELECTED goes on to the measurement.
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowPointChooser(0);
    if (code == PICK_SELECTED && g_pickInstance)
        g_pickInstance->AddMeasurement(point);
}

void CCoordAv_CollectionManager::Clear()
{
    m_Entries.clear();
    m_pPending.reset();
}
