// The LandXML documents loaded as background layers of the open project. The
// project document makes the manager on first use and deletes it (with its
// documents) when the project closes.
#pragma once

#include "WinString.h"

#include <memory>
#include <vector>

class CgPointsVL;
class LXDocVL;
class SurfacesVL;
class Units;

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
    // Removes one document: the project's active alignment and the active
    // surface are cleared first when they belong to it, then its graphics
    // leave the map and it is deleted. 1 when removed, 0 when out of range /
    // not in the list (the project's own document never is).
    int RemoveDocumentAt(int index);
    int RemoveDocument(LXDocVL* document);
    void RemoveAllDocuments();
    int GetNextDocumentNumber() const { return m_NextNumber; }

    // ---- Lookups over the documents
    // Surface sets (the entries of the documents' surface collections): the
    // project's LandXML document's first (when a project is open), then each
    // background document's in list order. GetSurface gives the n-th from 0
    // and its key name, or null past the end.
    int GetSurfaceCount() const;
    SurfacesVL* GetSurface(int n, CString* name = nullptr) const;
    // The same over the point collections of the background documents only.
    int GetPointCount() const;
    CgPointsVL* GetPoint(int n) const;

    // ---- Reading LandXML files (BackgroundLandXML.cpp)
    // Makes a background document of the file (its map branch numbered with
    // the next document number, used up even when the read fails) and
    // appends it; 1 and the document, else 0.
    int LoadDocument(const CString& path, LXDocVL** document);
    // Reads the file into the document with the notices of a failed read,
    // the unit question and the warnings; 1 or 0.
    int ReadLandXMLFile(const CString& path, LXDocVL* document);
    // 1 when the file's length unit is the project's or the user reads on.
    static int ConfirmLandXMLUnits(const Units* units, const CString& title);
    // Metres per unit of a project length unit code; 0 when unknown.
    static double ProjectUnitFactor(int unitCode);
    // Metres per unit of a LandXML linear unit code; 0 when unknown.
    static double LandXMLUnitFactor(int linearCode, bool metric);
    static int RebuildAlignments(LXDocVL* document);

private:
    // The project's own LandXML document, or null without an open project.
    static LXDocVL* ProjectDocument();
    // Clears what the program holds of the document before it goes.
    static void ReleaseDocument(LXDocVL* document);

    std::vector<std::unique_ptr<LXDocVL>> m_Documents;
    int m_NextNumber = 1;
};
