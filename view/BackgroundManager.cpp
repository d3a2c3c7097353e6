/*
 * Owns the loaded documents and deletes each on removal; indexes close up afterwards, but numbers
 * keep counting, even past RemoveAllDocuments.
 */
#include "BackgroundManager.h"

#include "LXDocVL.h"

CBackgroundManager::CBackgroundManager() = default;

CBackgroundManager::~CBackgroundManager()
{
    RemoveAllDocuments();
}

int CBackgroundManager::AddDocument(std::unique_ptr<LXDocVL> document)
{
    // Null returns 0 and uses up no number; real numbers start at 1.
    if (!document)
        return 0;
    m_Documents.push_back(std::move(document));
    return m_NextNumber++;
}

LXDocVL* CBackgroundManager::GetDocument(int index) const
{
    return index >= 0 && index < GetDocumentCount() ? m_Documents[static_cast<size_t>(index)].get() : nullptr;
}

int CBackgroundManager::RemoveDocumentAt(int index)
{
    if (index < 0 || index >= GetDocumentCount())
        return 0;
    // Later documents move down one: after adding 1, 2 and 3, removing index 0 leaves 2 at index
    // 0, and the next gets 4.
    m_Documents.erase(m_Documents.begin() + index);
    return 1;
}

int CBackgroundManager::RemoveDocument(LXDocVL* document)
{
    for (int i = 0; i < GetDocumentCount(); ++i)
        if (m_Documents[static_cast<size_t>(i)].get() == document)
            return RemoveDocumentAt(i);
    return 0;
}

void CBackgroundManager::RemoveAllDocuments()
{
    m_Documents.clear();
}
