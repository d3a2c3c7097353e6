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
#include "OcSurvey.h"
#include "ParcelsVL.h"
#include "SurfacesVL.h"
#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <vector>

class LXDocVL : public LXDoc {
public:
    // Name of the document's segment ("lxdoc%d" with its index).
    static constexpr const wchar_t* kSegmentFormat = L"lxdoc%d";
    // The maker's web address in the Application entry.
    static constexpr const wchar_t* kManufacturerUrl = L"https://www.veltrano.example";
    // The survey section's wrapper element, its namespace and schema.
    static constexpr const char* kOcXmlElement = "OctavelLandXML";
    static constexpr const char* kOcXmlNamespace = "https://www.veltrano.example/schema/OcXML-1.5";
    static constexpr const char* kOcXmlSchema = "https://www.veltrano.example/schema/OcXML-1.5.xsd";
    // The LandXML 1.0 namespace and schema the writer declares, and 1.2's
    // (the prefix landxml of the survey wrapper).
    static constexpr const char* kLandXml10Namespace = "http://www.landxml.org/schema/LandXML-1.0";
    static constexpr const char* kLandXml10Schema = "http://www.landxml.org/schema/LandXML-1.0/LandXML-1.0.xsd";
    static constexpr const char* kLandXml12Namespace = "http://www.landxml.org/schema/LandXML-1.2";
    // The root version written when the document has none (the schema
    // requires one).
    static constexpr const wchar_t* kDefaultVersion = L"1.0";
    // Texts: the writer's progress caption, the user XML file's suffix.
    enum : UINT { IDS_WRITE_PROGRESS = 27917 };
    static constexpr const wchar_t* kUserXmlSuffix = L"_User.xml";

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

    // Writes the document as a LandXML 1.0 file with the sections chosen
    // (the road tools: alignments, point groups, grade models and parcels
    // to the document's own file; the export: project points and figures).
    // An empty path takes the project's user XML file, which is added as a
    // background layer when this call created it. The file is written whole
    // or not at all (a temporary file renamed over it); before the program
    // first rewrites a file it did not create, the file is kept as
    // "<name>.bak". False, with nothing added, when the file could not be
    // written.
    virtual bool WriteLandXMLFile(CString path, int alignments, int projectPoints, int figures, int pointGroups,
                                  int gradeModels, int parcels);
    // Writes the root element with the sections whose write flags are set.
    void toXml(FStream& stream) override;
    // Writes the OcXML wrapper around the survey (nothing without a survey).
    void WriteOcXmlSection(FStream& stream);
    // Files this program wrote in this run (they need no backup).
    static bool IsOwnFile(const std::string& hostPath);
    // The project's user XML file (device path), the default of the writer.
    void SetUserXmlPath(const CString& path) { m_UserXmlPath = path; }
    CString GetUserXmlPath() const { return m_UserXmlPath; }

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
    CString m_UserXmlPath;
    std::vector<std::unique_ptr<CgPointsVL>> m_ProjectPoints;
};
