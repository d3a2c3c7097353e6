// The program's LandXML document: the project's object tree. Least form until
// the project data model is built: it owns the point collection and the
// surface collections made in it, keeps the project elements by name and
// counts how often its map segment tree was built. Reading and writing
// LandXML, alignments and the map graphics come with the project data model.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CProjectFiles;
class CgPointsVL;
class SurfacesVL;

class LXDocVL {
public:
    LXDocVL();
    virtual ~LXDocVL();
    LXDocVL(const LXDocVL&) = delete;
    LXDocVL& operator=(const LXDocVL&) = delete;

    // Builds the document's map segment tree (project files may be null;
    // flag 0). Called once after construction and at every project load.
    void BuildSegmentTree(const CProjectFiles* files, int flag);
    int GetSegmentTreeBuilds() const { return m_nSegmentTreeBuilds; }

    // Takes the point collection into the document's tree (it is deleted
    // with the document); returns it.
    CgPointsVL* AdoptPoints(CgPointsVL* points);
    // Takes a surface collection into the surfaces holder under its name
    // unless that name is already held (then the collection is deleted and
    // the held one returned).
    SurfacesVL* AdoptSurfaces(const CString& name, SurfacesVL* surfaces);
    SurfacesVL* FindSurfaces(const CString& name) const;
    int GetSurfacesCount() const { return static_cast<int>(m_surfaces.size()); }

    // Project elements of the document, in the order entered.
    int GetProjectCount() const { return static_cast<int>(m_projects.size()); }
    void AddProject(const CString& name) { m_projects.push_back(name); }
    CString GetProjectName(int index) const;
    void SetProjectName(int index, const CString& name);

    // Writes the document as a LandXML file at path with the seven output
    // options (the export passes 0, 1, 1, 0, 0, 0, 0). 1 when the file was
    // written, else 0. The LandXML writer comes with the project data model:
    // until then nothing is written and the result is 0.
    virtual int WriteLandXMLFile(LPCTSTR path, int option1, int option2, int option3, int option4, int option5,
                                 int option6, int option7);

private:
    int m_nSegmentTreeBuilds = 0;
    std::vector<std::unique_ptr<CgPointsVL>> m_points;
    std::vector<std::pair<CString, std::unique_ptr<SurfacesVL>>> m_surfaces;
    std::vector<CString> m_projects;
};
