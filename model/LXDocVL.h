// The root of a LandXML model held in memory. The open project has one
// (made by the project document, kept until the project closes); every
// LandXML background layer has one of its own. The document owns the named
// collections of model objects and the survey section, gives each
// collection a segment under its own "lxdoc%d" segment of the map scene,
// keeps the document's Application entry and finds points and alignments by
// name across its collections.
#pragma once

#include "CgPointsVL.h"
#include "ModelBase.h"
#include "ModelCollections.h"
#include "AlignmentVL.h"
#include "GradeModelVL.h"
#include "ModelStandIns.h"
#include "OcSurvey.h"
#include "SurfacesVL.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class LXDocVL : public LXDoc {
public:
    // Name of the document's segment ("lxdoc%d" with its index).
    static constexpr const wchar_t* kSegmentFormat = L"lxdoc%d";

    LXDocVL();
    ~LXDocVL() override;

    // Builds the document's branch of the map scene: index 0 and background
    // false for the project (the map is emptied first, a loaded document is
    // unloaded first); the layer number (1 or more) and true for a
    // background document. False when a background document is given index 0
    // (that is the project's segment).
    bool BuildSegmentTree(int index, bool background);
    int IsTreeBuilt() const { return m_TreeBuilt; }

    // Empties the document: its segment goes, the collections are made new.
    void CacheUnload() override;
    // Replaces every owned collection by a new empty one.
    void lowInit() override;
    // Deletes every owned collection.
    void DeleteInternals() override;

    // The first point of that name: the project's points first (the
    // program's name rules), then each point set in map order.
    CgPoint* FindCgPoint(LPCTSTR name) override;
    // The first alignment of that name in any alignment set, or null.
    AlignmentVL* FindAlignment(LPCTSTR name);
    // A new empty survey in place of the old one.
    COcSurvey* ResetSurvey();
    // Adds a units entry from the project's length unit when there is none.
    void EnsureUnits();
    // Fills the Application entry (name, maker, version).
    void SetApplicationInfo();

    // Writes the document as a LandXML file at path with the seven output
    // options. The LandXML writer comes with the alignments: until then
    // nothing is written and the result is 0.
    virtual int WriteLandXMLFile(LPCTSTR path, int option1, int option2, int option3, int option4, int option5,
                                 int option6, int option7);

    Application* GetApplication() const { return m_pApplication; }
    AlignmentsCollectionVL* GetAlignments() const { return m_pAlignments; }
    GradeModelCollectionVL* GetGradeModels() const { return m_pGradeModels; }
    SurfacesCollectionVL* GetSurfaces() const { return m_pSurfaces; }
    PlanFeaturesCollectionVL* GetPlanFeatures() const { return m_pPlanFeatures; }
    ParcelsCollectionVL* GetParcels() const { return m_pParcels; }
    CgPointsCollectionVL* GetCgPointsCollection() const { return m_pPointGroups; }
    COcPointCollection* GetSurveyPoints() const { return m_pSurveyPoints; }
    COcSurvey* GetSurvey() const { return m_pSurvey; }
    FiguresCollectionVL* GetFigures() const { return m_pFigures; }

    // ---- The project's own objects in the document's tree
    // Takes the project's point set (deleted with the document); returns it.
    // The document finds points in it first.
    CgPointsVL* AdoptPoints(CgPointsVL* points);
    CgPointsVL* GetProjectPoints() const { return m_ProjectPoints.empty() ? nullptr : m_ProjectPoints.back().get(); }
    // Takes a surface set into the surfaces collection under its name unless
    // that name is held already (the set is then deleted and the held one
    // returned).
    SurfacesVL* AdoptSurfaces(const CString& name, SurfacesVL* surfaces);
    SurfacesVL* FindSurfaces(const CString& name) const;
    int GetSurfacesCount() const { return m_pSurfaces ? m_pSurfaces->GetMap().GetCount() : 0; }
    // Project elements of the document, in the order entered.
    int GetProjectCount() const;
    void AddProject(const CString& name);
    CString GetProjectName(int index) const;
    void SetProjectName(int index, const CString& name);

private:
    Application* m_pApplication = nullptr;
    AlignmentsCollectionVL* m_pAlignments = nullptr;
    GradeModelCollectionVL* m_pGradeModels = nullptr;
    SurfacesCollectionVL* m_pSurfaces = nullptr;
    PlanFeaturesCollectionVL* m_pPlanFeatures = nullptr;
    ParcelsCollectionVL* m_pParcels = nullptr;
    CgPointsCollectionVL* m_pPointGroups = nullptr;
    COcPointCollection* m_pSurveyPoints = nullptr;
    COcSurvey* m_pSurvey = nullptr;
    FiguresCollectionVL* m_pFigures = nullptr;
    int m_TreeBuilt = 0;
    std::vector<std::unique_ptr<CgPointsVL>> m_ProjectPoints;
};
