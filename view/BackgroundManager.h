// The LandXML documents loaded as background layers of the open project. The
// project document makes the manager on first use and deletes it (with its
// documents) when the project closes.
#pragma once

#include <memory>
#include <vector>

class LXDocVL;

class CBackgroundManager {
public:
    CBackgroundManager();
    virtual ~CBackgroundManager();
    CBackgroundManager(const CBackgroundManager&) = delete;
    CBackgroundManager& operator=(const CBackgroundManager&) = delete;

    // Takes a loaded document into the list; its number names its map
    // segment tree.
    int AddDocument(std::unique_ptr<LXDocVL> document);
    int GetDocumentCount() const { return static_cast<int>(m_Documents.size()); }
    // The document of that index, or null past the end.
    LXDocVL* GetDocument(int index) const;
    // 1 when removed (and deleted), 0 when out of range / not in the list.
    int RemoveDocumentAt(int index);
    int RemoveDocument(LXDocVL* document);
    void RemoveAllDocuments();
    int GetNextDocumentNumber() const { return m_NextNumber; }

private:
    std::vector<std::unique_ptr<LXDocVL>> m_Documents;
    int m_NextNumber = 1;
};
