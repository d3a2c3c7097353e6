/*
 * Keeps the background documents in one owning list and answers indexed lookups that run across
 * all of them. Every removal goes through RemoveDocumentAt, which first has ReleaseDocument clear
 * the references held elsewhere in the program and only then deletes the document. Lookups treat
 * the documents' map collections as one long sequence: NthEntry either finds the entry or reduces
 * the index for the next collection. Surface lookups put the open project's own document first,
 * though the list never owns it; point lookups leave it out.
 */
#include "BackgroundManager.h"

#include "RoadHolders.h"

#include "AlignmentVL.h"
#include "CgPointsVL.h"
#include "LXDocVL.h"
#include "StkManagerBase.h"
#include "SurfacesVL.h"
#include "VLBaseApp.h"
#include "ViewServices.h"

#include <iterator>
#include <utility>

namespace {

// The n-th entry (from 0) of a map collection; null when the collection
// has fewer, and n is then counted down by its size for the next one.
template <class Map>
const auto* NthEntry(const Map& map, int& n)
{
    // Expects n to be 0 or more; GetSurface and GetPoint turn negative values away before calling.
    if (n < map.GetCount()) {
        auto it = map.begin();
        std::advance(it, n);
        return &*it;
    }
    n -= map.GetCount();
    // The cast gives the null the same pointer type as the other return, which the deduced return
    // type requires. The begin() inside decltype is never run, so an empty map is fine.
    return static_cast<decltype(&*map.begin())>(nullptr);
}

} // namespace

CBackgroundManager::CBackgroundManager() = default;

CBackgroundManager::~CBackgroundManager()
{
    // Letting the vector delete the documents by itself would skip ReleaseDocument and leave the
    // active alignment, surface or road pointing at freed objects.
    RemoveAllDocuments();
}

int CBackgroundManager::AddDocument(std::unique_ptr<LXDocVL> document)
{
    if (!document)
        return 0;
    m_Documents.push_back(std::move(document));
    // Gives the number that GetNextDocumentNumber reported just before the call. Numbers start at
    // 1, so 0 can only mean a null document, and removing a document does not free its number.
    return m_NextNumber++;
}

LXDocVL* CBackgroundManager::GetDocument(int index) const
{
    return index >= 0 && index < GetDocumentCount() ? m_Documents[static_cast<size_t>(index)].get() : nullptr;
}

LXDocVL* CBackgroundManager::ProjectDocument()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsProjectOpen() ? ViewServices::Get().GetProjectLXDoc() : nullptr;
}

void CBackgroundManager::ReleaseDocument(LXDocVL* document)
{
    // Without an application object there are no active objects to clear, but the road holders
    // below are still notified.
    if (CVLBaseApp* app = GetVLBaseApp()) {
        CViewServices& services = ViewServices::Get();
        if (AlignmentVL* active = services.GetActiveAlignment(); active && active->GetLXDocParent() == document)
            services.SetActiveAlignment(nullptr);
        if (SurfaceVL* surface = services.GetActiveSurface(); surface && surface->GetLXDocParent() == document)
            services.SetActiveSurface(nullptr);
        // The staking's current road may be an alignment of the document
        // (the first one read becomes it): it must not outlive it.
        if (StkManagerBase* stake = app->GetStakeManagerBase(); stake && stake->m_pCurrentRoad &&
                                                                static_cast<AlignmentVL*>(stake->m_pCurrentRoad)
                                                                        ->GetLXDocParent() == document)
            stake->m_pCurrentRoad = nullptr;
    }
    // Whoever holds one of its roads lets go of it first.
    if (AlignmentsCollectionVL* sets = document->GetAlignments())
        for (auto& [setName, set] : sets->GetMap())
            if (set)
                for (auto& [name, road] : set->GetAlignments())
                    RoadHolder::NotifyRoadRemoved(road);
    document->setVisible(false);
    // The document's graphics carry its objects' addresses: they go with it.
    document->CacheUnload();
}

int CBackgroundManager::RemoveDocumentAt(int index)
{
    if (index < 0 || index >= GetDocumentCount())
        return 0;
    ReleaseDocument(m_Documents[static_cast<size_t>(index)].get());
    // Deletes the document and moves later ones down by one index, so an index kept from before
    // the call may now name another document.
    m_Documents.erase(m_Documents.begin() + index);
    return 1;
}

int CBackgroundManager::RemoveDocument(LXDocVL* document)
{
    // Only addresses are compared, so a pointer that is not in the list is never followed and
    // simply gives 0.
    for (int i = 0; i < GetDocumentCount(); ++i)
        if (m_Documents[static_cast<size_t>(i)].get() == document)
            return RemoveDocumentAt(i);
    return 0;
}

void CBackgroundManager::RemoveAllDocuments()
{
    // Removing from the end keeps the index valid and shifts no other document.
    while (!m_Documents.empty())
        RemoveDocumentAt(GetDocumentCount() - 1);
}

// Counts surface sets, not single surfaces. It must visit the same collections as GetSurface, so
// that 0 to count - 1 are exactly the indexes that GetSurface can answer.
int CBackgroundManager::GetSurfaceCount() const
{
    int count = 0;
    if (LXDocVL* project = ProjectDocument(); project && project->GetSurfaces())
        count += project->GetSurfaces()->GetMap().GetCount();
    for (const auto& document : m_Documents)
        if (SurfacesCollectionVL* sets = document->GetSurfaces())
            count += sets->GetMap().GetCount();
    return count;
}

SurfacesVL* CBackgroundManager::GetSurface(int n, CString* name) const
{
    if (n < 0)
        return nullptr;
    std::vector<LXDocVL*> documents;
    if (LXDocVL* project = ProjectDocument())
        documents.push_back(project);
    for (const auto& document : m_Documents)
        documents.push_back(document.get());
    // NthEntry changes n as the loop goes on. With collections of 2 and 3 sets, n = 3 misses the
    // first, becomes 1, and picks the second entry of the second collection.
    for (LXDocVL* document : documents) {
        SurfacesCollectionVL* sets = document->GetSurfaces();
        if (const auto* entry = sets ? NthEntry(std::as_const(*sets).GetMap(), n) : nullptr) {
            if (name)
                *name = entry->first;
            return entry->second;
        }
    }
    return nullptr;
}

int CBackgroundManager::GetPointCount() const
{
    int count = 0;
    for (const auto& document : m_Documents)
        if (CgPointsCollectionVL* sets = document->GetCgPointsCollection())
            count += sets->GetMap().GetCount();
    return count;
}

// Uses the same running index as GetSurface and must stay in step with GetPointCount.
CgPointsVL* CBackgroundManager::GetPoint(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto& document : m_Documents)
        if (CgPointsCollectionVL* sets = document->GetCgPointsCollection())
            if (const auto* entry = NthEntry(std::as_const(*sets).GetMap(), n))
                return entry->second;
    return nullptr;
}
